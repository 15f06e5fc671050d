#include "tools/assets/Pictures.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRawFont>

#include <array>
#include <cmath>
#include <functional>

namespace genassets {

namespace {

// Glyph outlines come straight from the font files through QRawFont, so no font matching by
// family name (and thus no installed system font) can change the result.
QRawFont g_serifBlack; // Noto Serif Display Black: the warm skin's digits and the word mark
QRawFont g_sansBold;   // Liberation Sans Bold: the cool skin's digits

constexpr int kTile = 235;
constexpr int kPitch = 236;
constexpr int kSheet = 707;
constexpr int kBackgroundWidth = 566; // the outer window size the board image is composed in
constexpr int kBackgroundHeight = 558;

QPainterPath TextPath(const QRawFont& font, const QString& text, qreal pixelSize) {
    QRawFont sized = font;
    sized.setPixelSize(pixelSize);
    const QList<quint32> glyphs = sized.glyphIndexesForString(text);
    const QList<QPointF> advances = sized.advancesForGlyphIndexes(glyphs);
    QPainterPath path;
    QPointF pen(0, 0);
    for (int i = 0; i < glyphs.size(); ++i) {
        path.addPath(sized.pathForGlyph(glyphs[i]).translated(pen));
        pen += advances[i];
    }
    return path;
}

// The path moved so that its ink is centred on `centre`.
QPainterPath Centred(const QPainterPath& path, QPointF centre) {
    return path.translated(centre - path.boundingRect().center());
}

// A small integer hash for the grain and dither; fixed, so pictures repeat exactly.
quint32 Hash(quint32 x, quint32 y, quint32 seed) {
    quint32 h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Adds +-1 of noise to every channel: smooth gradients then survive JPEG without bands.
void Dither(QImage& image, quint32 seed) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int d = int(Hash(quint32(x), quint32(y), seed) % 3) - 1;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + d, 255), qBound(0, qGreen(c) + d, 255),
                           qBound(0, qBlue(c) + d, 255));
        }
    }
}

// Draws a w x h drawing at `scale` times its size (the picture's own scale, 1 or 2), over-sampled
// `samples` times more in each direction with anti-aliasing, then turns every block of samples into
// one pixel: opaque (the average colour of its covered samples) when at least half of it is covered,
// otherwise `key`. The result has smooth shading inside and hard edges: no pixel blends into the
// key colour. Opaque pixels never equal the key or any colour in `avoid`.
QImage HardEdge(int w, int h, int scale, int samples, QRgb key, const std::function<void(QPainter&)>& draw,
                std::initializer_list<QRgb> avoid = {}) {
    const int outWidth = w * scale;
    const int outHeight = h * scale;
    QImage big(outWidth * samples, outHeight * samples, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    {
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale * samples, scale * samples);
        draw(p);
    }
    QImage out(outWidth, outHeight, QImage::Format_RGB32);
    const int perPixel = samples * samples;
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            int a = 0, r = 0, g = 0, b = 0;
            for (int sy = 0; sy < samples; ++sy) {
                const auto* line = reinterpret_cast<const QRgb*>(big.constScanLine(y * samples + sy));
                for (int sx = 0; sx < samples; ++sx) {
                    const QRgb c = line[x * samples + sx];
                    a += qAlpha(c);
                    r += qRed(c);
                    g += qGreen(c);
                    b += qBlue(c);
                }
            }
            if (a * 2 < perPixel * 255) {
                out.setPixel(x, y, key);
                continue;
            }
            // Premultiplied sums divided by the coverage give the colour of the covered part.
            QRgb c = qRgb(qBound(0, (r * 255 + a / 2) / a, 255), qBound(0, (g * 255 + a / 2) / a, 255),
                          qBound(0, (b * 255 + a / 2) / a, 255));
            auto clash = [&](QRgb v) {
                if (qRgb(qRed(v), qGreen(v), qBlue(v)) == qRgb(qRed(key), qGreen(key), qBlue(key)))
                    return true;
                for (QRgb z : avoid)
                    if (qRgb(qRed(v), qGreen(v), qBlue(v)) == qRgb(qRed(z), qGreen(z), qBlue(z)))
                        return true;
                return false;
            };
            while (clash(c)) // step one unit toward mid grey until it is a colour of its own
                c = qRgb(qRed(c) + (qRed(c) > 127 ? -1 : 1), qGreen(c) + (qGreen(c) > 127 ? -1 : 1),
                         qBlue(c) + (qBlue(c) > 127 ? -1 : 1));
            out.setPixel(x, y, c);
        }
    }
    return out;
}

QColor Rgba(QRgb rgb, int alpha) {
    QColor c = QColor::fromRgb(rgb);
    c.setAlpha(alpha);
    return c;
}

// ---------------------------------------------------------------------------------------------
// Digit tiles. A tile is opaque and is stretched to the cell (187 x 152 down to 70 x 57), so the
// digit is large, heavy and set off from its face by strong contrast and an outline.

void DrawWarmTile(QPainter& p, int digit) {
    // A caramel wooden frame with a bevel...
    QLinearGradient wood(0, 0, 0, kTile);
    wood.setColorAt(0, QColor(0xdd, 0xa8, 0x5c));
    wood.setColorAt(1, QColor(0xa3, 0x63, 0x27));
    p.fillRect(QRectF(0, 0, kTile, kTile), wood);
    for (int i = 0; i < 22; ++i) { // faint grain lines
        const qreal y = 6 + i * 10.3 + 3 * std::sin(i * 1.7);
        p.setPen(QPen(Rgba(0x6b3a12, 18 + (i % 3) * 8), 1.2));
        p.drawLine(QPointF(0, y), QPointF(kTile, y + 4 * std::sin(i * 0.9)));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Rgba(0xffe2a8, 150));
    p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(kTile, 0), QPointF(kTile - 5, 5), QPointF(5, 5),
                             QPointF(5, kTile - 5), QPointF(0, kTile)}));
    p.setBrush(Rgba(0x4a2408, 150));
    p.drawPolygon(QPolygonF({QPointF(kTile, kTile), QPointF(0, kTile), QPointF(5, kTile - 5),
                             QPointF(kTile - 5, kTile - 5), QPointF(kTile - 5, 5), QPointF(kTile, 0)}));

    // ...around an ivory face with a soft light from the upper left.
    const QRectF face(15, 15, kTile - 30, kTile - 30);
    QPainterPath facePath;
    facePath.addRoundedRect(face, 26, 26);
    p.setBrush(Rgba(0x3d1e06, 110)); // the face's shadow on the wood
    p.drawPath(facePath.translated(2.5, 3.5));
    QRadialGradient ivory(QPointF(95, 80), 190);
    ivory.setColorAt(0, QColor(0xff, 0xfb, 0xef));
    ivory.setColorAt(0.6, QColor(0xf8, 0xea, 0xc8));
    ivory.setColorAt(1, QColor(0xe6, 0xcc, 0x98));
    p.setBrush(ivory);
    p.setPen(QPen(QColor(0x7a, 0x4a, 0x1c), 2.5));
    p.drawPath(facePath);

    static constexpr std::array<QRgb, 9> kInk = {0xb3201c, 0x1d6b37, 0x1f4fa3, 0xc2531a, 0x6b2a8e,
                                                 0x0d7373, 0x8c1c4b, 0x2c3a90, 0x7a3a0e};
    const QRgb ink = kInk[size_t(digit - 1)];
    const QPainterPath glyph =
        Centred(TextPath(g_serifBlack, QString::number(digit), 182), QPointF(117.5, 119));
    p.setPen(Qt::NoPen);
    p.setBrush(Rgba(0x5a3210, 95));
    p.drawPath(glyph.translated(3, 4));
    p.setBrush(QColor::fromRgb(ink));
    p.setPen(QPen(QColor::fromRgb(ink).darker(160), 2.2));
    p.drawPath(glyph);
}

void DrawCoolTile(QPainter& p, int digit) {
    QLinearGradient steel(0, 0, 0, kTile);
    steel.setColorAt(0, QColor(0x2b, 0x40, 0x58));
    steel.setColorAt(1, QColor(0x0f, 0x19, 0x26));
    p.fillRect(QRectF(0, 0, kTile, kTile), steel);
    p.setPen(Qt::NoPen);
    p.setBrush(Rgba(0x7fa6c8, 120));
    p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(kTile, 0), QPointF(kTile - 4, 4), QPointF(4, 4),
                             QPointF(4, kTile - 4), QPointF(0, kTile)}));
    p.setBrush(Rgba(0x000000, 150));
    p.drawPolygon(QPolygonF({QPointF(kTile, kTile), QPointF(0, kTile), QPointF(4, kTile - 4),
                             QPointF(kTile - 4, kTile - 4), QPointF(kTile - 4, 4), QPointF(kTile, 0)}));

    const QRectF face(13, 13, kTile - 26, kTile - 26);
    QPainterPath facePath;
    facePath.addRoundedRect(face, 30, 30);
    QLinearGradient deep(0, face.top(), 0, face.bottom());
    deep.setColorAt(0, QColor(0x1f, 0x47, 0x6e));
    deep.setColorAt(0.55, QColor(0x12, 0x2c, 0x4a));
    deep.setColorAt(1, QColor(0x09, 0x18, 0x2c));
    p.setBrush(deep);
    p.drawPath(facePath);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Rgba(0x35c8f5, 45), 12)); // a glow just inside the rim
    p.drawPath(facePath);
    p.setPen(QPen(Rgba(0x42cff7, 230), 3.5));
    p.drawPath(facePath);

    // Glass: a pale sheen over the upper part of the face.
    QPainterPath sheen;
    sheen.addEllipse(QRectF(-40, -150, kTile + 80, 255));
    QLinearGradient sheenFill(0, 13, 0, 105);
    sheenFill.setColorAt(0, Rgba(0xffffff, 46));
    sheenFill.setColorAt(1, Rgba(0xffffff, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(sheenFill);
    p.drawPath(sheen.intersected(facePath));

    const QPainterPath glyph =
        Centred(TextPath(g_sansBold, QString::number(digit), 178), QPointF(117.5, 119));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Rgba(0x30c4ff, 50), 16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(glyph);
    p.setPen(QPen(Rgba(0x30c4ff, 110), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(glyph);
    p.setPen(QPen(QColor(0x06, 0x2a, 0x45), 3));
    p.setBrush(QColor(0xf2, 0xfb, 0xff));
    p.drawPath(glyph);
}

// ---------------------------------------------------------------------------------------------
// Backgrounds: calm, with a faint word mark; the pictures and tiles go over them.

void DrawWordMark(QPainter& p, QRectF area, QRgb shade, QRgb light, int alpha) {
    const QPainterPath mark = Centred(TextPath(g_serifBlack, QStringLiteral("Tarvelo"), 92), area.center());
    p.setPen(Qt::NoPen);
    p.setBrush(Rgba(light, alpha));
    p.drawPath(mark.translated(1.5, 1.5));
    p.setBrush(Rgba(shade, alpha));
    p.drawPath(mark);
}

QImage WarmBackground(int scale) {
    QImage img(kBackgroundWidth * scale, kBackgroundHeight * scale, QImage::Format_RGB32);
    const QRect area(0, 0, kBackgroundWidth, kBackgroundHeight);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    QLinearGradient base(0, 0, 0, area.height());
    base.setColorAt(0, QColor(0xf7, 0xe9, 0xcb));
    base.setColorAt(1, QColor(0xe6, 0xbf, 0x94));
    p.fillRect(area, base);
    // A loose linen weave: faint crossing diagonals.
    for (int i = -600; i < 1200; i += 14) {
        p.setPen(QPen(Rgba(0x9b6a3a, 14), 1));
        p.drawLine(QPointF(i, 0), QPointF(i + 558, 558));
        p.setPen(QPen(Rgba(0xffffff, 22), 1));
        p.drawLine(QPointF(i, 558), QPointF(i + 558, 0));
    }
    QRadialGradient light(QPointF(150, 120), 420);
    light.setColorAt(0, Rgba(0xfffaf0, 120));
    light.setColorAt(1, Rgba(0xfffaf0, 0));
    p.fillRect(area, light);
    QRadialGradient vignette(QPointF(283, 279), 420);
    vignette.setColorAt(0.55, Rgba(0x6b3c14, 0));
    vignette.setColorAt(1, Rgba(0x6b3c14, 70));
    p.fillRect(area, vignette);
    DrawWordMark(p, QRectF(0, 0, 562, 458), 0x9c6a38, 0xfff6e4, 40);
    p.end();
    Dither(img, 11);
    return img;
}

QImage CoolBackground(int scale) {
    QImage img(kBackgroundWidth * scale, kBackgroundHeight * scale, QImage::Format_RGB32);
    const QRect area(0, 0, kBackgroundWidth, kBackgroundHeight);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    QLinearGradient base(0, 0, 0, area.height());
    base.setColorAt(0, QColor(0x0c, 0x1a, 0x2f));
    base.setColorAt(1, QColor(0x0f, 0x35, 0x4c));
    p.fillRect(area, base);
    // Soft out-of-focus lights.
    struct Glow {
        qreal x, y, r;
        QRgb c;
        int a;
    };
    static constexpr Glow kGlows[] = {
        {90, 90, 140, 0x2a8fd0, 55},  {470, 140, 180, 0x3a4fd0, 45}, {300, 420, 220, 0x1fb6c0, 40},
        {60, 470, 120, 0x5a3fc8, 35}, {520, 500, 110, 0x23c3e8, 40}, {250, 200, 90, 0x8fd8ff, 25},
    };
    for (const Glow& g : kGlows) {
        QRadialGradient rg(QPointF(g.x, g.y), g.r);
        rg.setColorAt(0, Rgba(g.c, g.a));
        rg.setColorAt(1, Rgba(g.c, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(rg);
        p.drawEllipse(QPointF(g.x, g.y), g.r, g.r);
    }
    // A fine hexagonal net.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Rgba(0x9fdcff, 13), 1));
    const qreal r = 18;
    const qreal dx = r * std::sqrt(3.0);
    for (int row = -1; row * r * 1.5 < 600; ++row) {
        for (int col = -1; col * dx < 620; ++col) {
            const QPointF c(col * dx + (row % 2 ? dx / 2 : 0), row * r * 1.5);
            QPolygonF hex;
            for (int k = 0; k < 6; ++k) {
                const qreal a = (60.0 * k - 30.0) * M_PI / 180.0;
                hex << c + QPointF(r * std::cos(a), r * std::sin(a));
            }
            p.drawPolygon(hex);
        }
    }
    QRadialGradient vignette(QPointF(283, 279), 430);
    vignette.setColorAt(0.5, Rgba(0x000000, 0));
    vignette.setColorAt(1, Rgba(0x000000, 90));
    p.fillRect(area, vignette);
    DrawWordMark(p, QRectF(0, 0, 562, 458), 0x8fd0ff, 0x000000, 26);
    p.end();
    Dither(img, 23);
    return img;
}

// ---------------------------------------------------------------------------------------------
// Header strip, 558 x 46, behind the score labels (lime and aqua names and totals, the white
// "Difference"). Three dark recessed panels sit under the label groups of the score panel:
// left x 6..172, middle 222..345, right 390..556 (image coordinates).

struct HeaderStyle {
    QRgb top, bottom, rim, panel, panelEdgeDark, panelEdgeLight, ornament;
};

QImage Header(const HeaderStyle& s, int scale) {
    constexpr int w = 558, h = 46;
    return HardEdge(w, h, scale, 4, kKeyColor, [&](QPainter& p) {
        QPainterPath body;
        body.addRoundedRect(QRectF(0, 0, w, h), 7, 7);
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, QColor::fromRgb(s.top));
        g.setColorAt(1, QColor::fromRgb(s.bottom));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(body);
        QLinearGradient gloss(0, 0, 0, h / 2.0);
        gloss.setColorAt(0, Rgba(0xffffff, 34));
        gloss.setColorAt(1, Rgba(0xffffff, 0));
        p.setBrush(gloss);
        p.drawPath(body.intersected([&] {
            QPainterPath top;
            top.addRect(QRectF(0, 0, w, h / 2.0));
            return top;
        }()));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgb(s.rim), 1.5));
        p.drawRoundedRect(QRectF(1.75, 1.75, w - 3.5, h - 3.5), 5.5, 5.5);

        for (const QRectF& r :
             {QRectF(6, 3.5, 166, 39), QRectF(222, 3.5, 123, 39), QRectF(390, 3.5, 166, 39)}) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgb(s.panelEdgeLight));
            p.drawRoundedRect(r.translated(0, 1), 5, 5);
            p.setBrush(QColor::fromRgb(s.panelEdgeDark));
            p.drawRoundedRect(r.translated(0, -1), 5, 5);
            QLinearGradient pg(0, r.top(), 0, r.bottom());
            pg.setColorAt(0, QColor::fromRgb(s.panel).darker(125));
            pg.setColorAt(1, QColor::fromRgb(s.panel));
            p.setBrush(pg);
            p.drawRoundedRect(r, 5, 5);
        }
        // Small diamonds between the panels.
        for (qreal cx : {197.0, 367.5}) {
            p.setBrush(QColor::fromRgb(s.ornament));
            p.setPen(QPen(QColor::fromRgb(s.panelEdgeDark), 1));
            p.drawPolygon(
                QPolygonF({QPointF(cx, 15), QPointF(cx + 8, 23), QPointF(cx, 31), QPointF(cx - 8, 23)}));
            p.setBrush(Rgba(0xffffff, 60));
            p.setPen(Qt::NoPen);
            p.drawPolygon(QPolygonF(
                {QPointF(cx, 17.5), QPointF(cx + 3, 20.5), QPointF(cx, 23), QPointF(cx - 3, 20.5)}));
        }
    });
}

} // namespace

bool LoadPictureFonts(const QString& fontsDir, QString* error) {
    const QString serif = fontsDir + QStringLiteral("/NotoSerifDisplay-Black.ttf");
    const QString sans = fontsDir + QStringLiteral("/LiberationSans-Bold.ttf");
    g_serifBlack = QRawFont(serif, 100);
    g_sansBold = QRawFont(sans, 100);
    if (!g_serifBlack.isValid() || !g_sansBold.isValid()) {
        *error = QStringLiteral("cannot load the fonts %1 and %2").arg(serif, sans);
        return false;
    }
    return true;
}

QImage MakeDigitSheet(int skin, int scale) {
    QImage sheet(kSheet * scale, kSheet * scale, QImage::Format_RGB32);
    sheet.fill(skin == 1 ? QColor(0x4a, 0x2c, 0x10) : QColor(0x02, 0x05, 0x0a)); // the separators
    for (int digit = 1; digit <= 9; ++digit) {
        QImage tile(kTile * scale, kTile * scale, QImage::Format_RGB32);
        QPainter p(&tile);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        if (skin == 1)
            DrawWarmTile(p, digit);
        else
            DrawCoolTile(p, digit);
        p.end();
        QPainter s(&sheet);
        s.drawImage(kPitch * scale * ((digit - 1) % 3), kPitch * scale * ((digit - 1) / 3), tile);
    }
    return sheet;
}

QImage MakeBackground(int skin, int scale) {
    return skin == 1 ? WarmBackground(scale) : CoolBackground(scale);
}

QImage MakeDot(int skin, int scale) {
    // A glossy ball; its brightest point stays well below white, the key of the line frames.
    const QRgb rim = skin == 1 ? 0x9e1c10 : 0x0a5fa8;
    const QRgb body = skin == 1 ? 0xe8501a : 0x1fb8f0;
    const QRgb shine = skin == 1 ? 0xffc27a : 0xb8f4ff;
    return HardEdge(16, 16, scale, 8, kKeyColor,
                    [&](QPainter& p) {
                        QRadialGradient g(QPointF(6.2, 5.8), 9.5);
                        g.setColorAt(0, QColor::fromRgb(shine));
                        g.setColorAt(0.45, QColor::fromRgb(body));
                        g.setColorAt(1, QColor::fromRgb(rim));
                        p.setPen(QPen(QColor::fromRgb(rim).darker(140), 0.9));
                        p.setBrush(g);
                        p.drawEllipse(QRectF(0.6, 0.6, 14.8, 14.8));
                    },
                    {0xffffffff});
}

QImage MakeHeader(int skin, int scale) {
    if (skin == 1)
        return Header({0x5a2616, 0x2a0d07, 0xc99a45, 0x33150b, 0x0d0301, 0x8a5a30, 0xd9a94e}, scale);
    return Header({0x12263d, 0x050c17, 0x3fb0dc, 0x0a1b30, 0x000000, 0x2a5a80, 0x3fc6f0}, scale);
}

QImage MakeLock(int scale) {
    // White is the see-through colour, so no opaque pixel may be white.
    return HardEdge(24, 28, scale, 8, 0xffffffff, [](QPainter& p) {
        // Shackle: a steel arch.
        QPainterPath shackle;
        shackle.moveTo(6.5, 14);
        shackle.lineTo(6.5, 8.5);
        shackle.arcTo(QRectF(6.5, 2.2, 11, 12.5), 180, -180);
        shackle.lineTo(17.5, 14);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x2a, 0x2a, 0x2e), 4.6, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        p.drawPath(shackle);
        p.setPen(QPen(QColor(0xa8, 0xb0, 0xb8), 2.6, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        p.drawPath(shackle);
        // Body: brass with a dark outline.
        const QRectF body(2.2, 12.5, 19.6, 14.2);
        QLinearGradient brass(0, body.top(), 0, body.bottom());
        brass.setColorAt(0, QColor(0xf6, 0xd0, 0x5a));
        brass.setColorAt(0.5, QColor(0xd9, 0xa1, 0x2a));
        brass.setColorAt(1, QColor(0x9c, 0x66, 0x12));
        p.setPen(QPen(QColor(0x3a, 0x24, 0x06), 1.3));
        p.setBrush(brass);
        p.drawRoundedRect(body, 2.5, 2.5);
        // Keyhole.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2a, 0x18, 0x04));
        p.drawEllipse(QPointF(12, 18), 2.1, 2.1);
        p.drawPolygon(
            QPolygonF({QPointF(11, 18.5), QPointF(13, 18.5), QPointF(13.8, 23.5), QPointF(10.2, 23.5)}));
    });
}

QImage MakeAboutPicture(int scale) {
    // A little board: three digit tiles and one taken cell that shows a landscape. Drawn four
    // times larger and scaled down; the picture is opaque, so smoothing is welcome here.
    QImage big(132 * scale, 132 * scale, QImage::Format_RGB32);
    big.fill(QColor(0x4a, 0x2c, 0x10));
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    const QRectF cells[4] = {QRectF(4, 4, 60, 60), QRectF(68, 4, 60, 60), QRectF(4, 68, 60, 60),
                             QRectF(68, 68, 60, 60)};
    const QString digits[4] = {QStringLiteral("7"), QStringLiteral("3"), QString(), QStringLiteral("9")};
    const QRgb inks[4] = {0x8c1c4b, 0x1f4fa3, 0, 0x7a3a0e};
    for (int i = 0; i < 4; ++i) {
        const QRectF c = cells[i];
        if (digits[i].isEmpty()) {
            QLinearGradient sky(0, c.top(), 0, c.bottom());
            sky.setColorAt(0, QColor(0x3d, 0x8b, 0xe0));
            sky.setColorAt(1, QColor(0xa8, 0xd8, 0xf5));
            p.fillRect(c, sky);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xff, 0xd6, 0x4a));
            p.drawEllipse(QPointF(c.left() + 40, c.top() + 18), 9, 9);
            QPainterPath hill;
            hill.moveTo(c.left(), c.bottom());
            hill.lineTo(c.left(), c.top() + 42);
            hill.quadTo(c.left() + 25, c.top() + 26, c.right(), c.top() + 44);
            hill.lineTo(c.right(), c.bottom());
            p.setBrush(QColor(0x3f, 0x9a, 0x3a));
            p.drawPath(hill);
            continue;
        }
        QRadialGradient ivory(c.topLeft() + QPointF(20, 18), 70);
        ivory.setColorAt(0, QColor(0xff, 0xfb, 0xef));
        ivory.setColorAt(1, QColor(0xe6, 0xcc, 0x98));
        p.setPen(QPen(QColor(0x7a, 0x4a, 0x1c), 2));
        p.setBrush(ivory);
        p.drawRoundedRect(c.adjusted(1, 1, -1, -1), 8, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgb(inks[i]));
        p.drawPath(Centred(TextPath(g_sansBold, digits[i], 58), c.center()));
    }
    p.end();
    return big.scaled(33 * scale, 33 * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace genassets
