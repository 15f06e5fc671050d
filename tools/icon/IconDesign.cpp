/*
 * Builds the app icon as a list of flat shapes in a square of abstract units, then writes that
 * list out either as SVG text or as a rendered QImage. MakeDesign turns a Board record into
 * shapes: the wooden frame, tile shadows, tiles with block digits, and, for taken cells, a sky,
 * sun and hills picture clipped to the cell. Four tuned Boards cover 16, 32, 48 and 256 units, and
 * DesignForSize picks one. SvgText and Render both walk the shapes in list order, so later shapes
 * paint over earlier ones. Both resolve a shape's clip as an index into the design's clip list and
 * draw two-colour fills as top-to-bottom gradients.
 */
#include "tools/icon/IconDesign.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <utility>

namespace icon {

namespace {

// The board's colours follow the game's digit sheet: a wooden frame, cream tiles, digits in the
// sheet's ink colours; the picture is a sunny landscape.
constexpr QRgb FrameEdge = 0xff7b4a20;
// WoodTop and WoodBottom are the two ends of the board's vertical wood gradient, as are SkyTop and
// SkyBottom for the picture.
constexpr QRgb WoodTop = 0xffdda866;
constexpr QRgb WoodBottom = 0xffa96d34;
constexpr QRgb TileShadow = 0xff87532a;
constexpr QRgb TileFace = 0xfffbf2dc;
constexpr QRgb TileEdge = 0xffd7b27c;
constexpr QRgb SkyTop = 0xff3d8fe0;
constexpr QRgb SkyBottom = 0xffb3e2f8;
constexpr QRgb Sun = 0xffffd23c;
constexpr QRgb FarHills = 0xff72c452;
constexpr QRgb NearHills = 0xff2e8a3a;
// Indexed by digit value, so each digit 0 to 9 has its own colour.
constexpr QRgb Ink[10] = {0xff3a3a3a, 0xffa3262a, 0xff1d6b36, 0xff1f4fa3, 0xffc0521b,
                          0xff6a2c9a, 0xff1f7a7a, 0xff8e1f4f, 0xff2a4f9e, 0xff7a3f12};

// Digits of 3 x 5 cells, one string per row, '#' for a filled cell: bold shapes that stay legible
// down to one pixel per cell.
constexpr const char* DigitRows[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", "###", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", "..#", "..#"},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"},
};

// A shape whose fill equals fillBottom is solid; clip -1 means unclipped and radius 0 means square
// corners.
Shape Box(const QRectF& rect, QRgb fill, qreal radius = 0, int clip = -1) {
    Shape shape;
    shape.kind = Shape::Kind::Rect;
    shape.rect = rect;
    shape.radius = radius;
    shape.fill = shape.fillBottom = fill;
    shape.clip = clip;
    return shape;
}

// Takes the shape by value and changes only the bottom colour, which makes both outputs draw it as
// a vertical gradient.
Shape Gradient(Shape shape, QRgb bottom) {
    shape.fillBottom = bottom;
    return shape;
}

// rect is the ellipse's bounding box, as in QPainter::drawEllipse.
Shape Oval(const QRectF& rect, QRgb fill, int clip) {
    Shape shape = Box(rect, fill, 0, clip);
    shape.kind = Shape::Kind::Ellipse;
    return shape;
}

// A row of runs per digit row: one rectangle for each stretch of filled cells.
void AddDigit(QList<Shape>& shapes, int digit, QPointF origin, qreal cell) {
    // Each row becomes one rectangle per run of '#'. For digit 7, row 0 "###" gives one rect three
    // cells wide, and row 1 "..#" skips two cells and gives a one-cell rect at column 2. digit
    // must be 0 to 9.
    for (int row = 0; row < 5; ++row) {
        const char* cells = DigitRows[digit][row];
        for (int col = 0; col < 3;) {
            if (cells[col] != '#') {
                ++col;
                continue;
            }
            int end = col;
            while (end < 3 && cells[end] == '#')
                ++end;
            shapes << Box(QRectF(origin.x() + col * cell, origin.y() + row * cell, (end - col) * cell, cell),
                          Ink[digit]);
            col = end;
        }
    }
}

// A hill line across [left, right]: base + amplitude * sin(frequency * x + phase), closed along
// `bottom`. Points are rounded to a tenth of a unit so that the SVG text holds them exactly.
Shape Hills(qreal left, qreal right, qreal bottom, qreal base, qreal amplitude, qreal frequency, qreal phase,
            QRgb fill, int clip) {
    // A polygon uses only points; rect stays empty.
    Shape shape = Box(QRectF(), fill, 0, clip);
    shape.kind = Shape::Kind::Polygon;
    // steps + 1 = 25 points along the curve, then two bottom corners, give 27 points in all.
    const int steps = 24;
    auto tenth = [](qreal v) { return std::round(v * 10) / 10; };
    for (int i = 0; i <= steps; ++i) {
        const qreal x = left + (right - left) * i / steps;
        shape.points << QPointF(tenth(x), tenth(base + amplitude * std::sin(frequency * x + phase)));
    }
    // The bottom corners run right then left, closing the shape along `bottom` so the hill is
    // filled down to the area's lower edge.
    shape.points << QPointF(right, bottom) << QPointF(left, bottom);
    return shape;
}

// digits must hold cells * cells entries, since MakeDesign reads every index up to cells * cells -
// 1.
struct Board {
    int units = 0;
    qreal edge = 0;       // width of the dark frame edge; 0 for none
    qreal radius = 0;     // of the board's outer corners
    int cells = 3;        // per side
    qreal first = 0;      // where the first tile starts, on both axes
    qreal tile = 0;       // tile size
    qreal gap = 0;        // between tiles
    qreal tileRadius = 0; //
    qreal shadow = 0;     // drop of the tile's shadow onto the wood, 0 for none
    qreal bevel = 0;      // darker right and bottom edge inside the tile, 0 for none
    qreal digitCell = 0;  // 0 for no digits
    QPointF digitOffset;  // from the tile's corner
    QList<int> digits;    // row by row; -1 for a taken cell
    // The picture beneath, in fractions of the tile area: the sun's centre and radius, and the
    // two hill lines' base heights.
    QPointF sun;
    qreal sunRadius = 0;
    qreal farBase = 0;
    qreal nearBase = 0;
};

Design MakeDesign(const Board& b) {
    Design design;
    design.units = b.units;
    const QRectF canvas(0, 0, b.units, b.units);
    // With an edge, a dark rect fills the canvas and the wood is inset by `edge` with its radius
    // cut by the same amount, keeping the corners concentric. For the large design that gives a
    // radius of 36 - 4 = 32 over 4..252. The max keeps the radius from going negative.
    if (b.edge > 0) {
        design.shapes << Box(canvas, FrameEdge, b.radius);
        design.shapes << Gradient(Box(canvas.adjusted(b.edge, b.edge, -b.edge, -b.edge), WoodTop,
                                      std::max<qreal>(0, b.radius - b.edge)),
                                  WoodBottom);
    } else {
        design.shapes << Gradient(Box(canvas, WoodTop, b.radius), WoodBottom);
    }

    // For the large board the step is 48 + 8 = 56, so column 1 of row 2 is the 48 x 48 square at
    // (76, 132).
    auto tileRect = [&](int col, int row) {
        const qreal step = b.tile + b.gap;
        return QRectF(b.first + col * step, b.first + row * step, b.tile, b.tile);
    };
    // All shadows come before any tile, so each tile face covers its shadow except a strip
    // `shadow` units deep below it. Taken cells get no shadow.
    if (b.shadow > 0)
        for (int i = 0; i < b.cells * b.cells; ++i)
            if (b.digits[i] >= 0)
                design.shapes << Box(tileRect(i % b.cells, i / b.cells).translated(0, b.shadow), TileShadow,
                                     b.tileRadius);

    // The tile area's side: 4 * 48 + 3 * 8 = 216 for the large board, so the area spans 20..236.
    const qreal span = b.cells * b.tile + (b.cells - 1) * b.gap;
    const QRectF area(b.first, b.first, span, span);
    for (int i = 0; i < b.cells * b.cells; ++i) {
        const QRectF rect = tileRect(i % b.cells, i / b.cells);
        // Each taken cell adds its own clip at the next index and draws the whole landscape across
        // the tile area inside it. The taken cells therefore show different parts of one picture.
        // Large example: the sun's centre x is 20 + 0.88 * 216 = 210.08, with radius 0.07 * 216 =
        // 15.12.
        if (b.digits[i] < 0) {
            // A taken cell: the picture beneath, cut to the cell.
            const int clip = static_cast<int>(design.clips.size());
            design.clips << rect;
            design.shapes << Gradient(Box(area, SkyTop, 0, clip), SkyBottom);
            const QPointF sun(area.left() + b.sun.x() * span, area.top() + b.sun.y() * span);
            const qreal r = b.sunRadius * span;
            design.shapes << Oval(QRectF(sun.x() - r, sun.y() - r, 2 * r, 2 * r), Sun, clip);
            design.shapes << Hills(area.left(), area.right(), area.bottom(), area.top() + b.farBase * span,
                                   span * 0.05, 6.0 / span, 0.6, FarHills, clip);
            design.shapes << Hills(area.left(), area.right(), area.bottom(), area.top() + b.nearBase * span,
                                   span * 0.07, 4.5 / span, 5.8, NearHills, clip);
            continue;
        }
        // The edge colour fills the whole tile, and the face is shrunk by `bevel` on the right and
        // bottom only, leaving a darker L-shaped rim.
        if (b.bevel > 0) {
            design.shapes << Box(rect, TileEdge, b.tileRadius);
            design.shapes << Box(rect.adjusted(0, 0, -b.bevel, -b.bevel), TileFace, b.tileRadius);
        } else {
            design.shapes << Box(rect, TileFace, b.tileRadius);
        }
        // Large example: 3 x 5 cells of 8 make a 24 x 40 digit at offset (12, 4), centred across
        // the 48-unit tile.
        if (b.digitCell > 0)
            AddDigit(design.shapes, b.digits[i], rect.topLeft() + b.digitOffset, b.digitCell);
    }
    return design;
}

// Up to 8 significant digits, enough to print the hill points, which are rounded to tenths,
// without trailing noise.
QString Number(qreal v) {
    return QString::number(v, 'g', 8);
}
// name() gives "#rrggbb", so the alpha byte is not written.
QString Colour(QRgb c) {
    return QColor::fromRgb(c).name();
}

} // namespace

Design LargeDesign() {
    Board b;
    b.units = 256;
    b.edge = 4;
    b.radius = 36;
    b.cells = 4;
    b.first = 20;
    b.tile = 48;
    b.gap = 8;
    b.tileRadius = 8;
    b.shadow = 4;
    b.digitCell = 8;
    b.digitOffset = QPointF(12, 4);
    // Taken along the rules: a cell of the top row, then one of its column, one of that cell's
    // row, and one of that cell's column.
    b.digits = {7, 2, 5, -1, 3, -1, 8, -1, 6, 1, 9, 4, 2, -1, 4, 7};
    b.sun = QPointF(0.88, 0.13);
    b.sunRadius = 0.07;
    b.farBase = 0.43;
    b.nearBase = 0.8;
    return MakeDesign(b);
}

// No frame edge or shadow. One-unit digit cells make 3 x 5 digits that sit above the one-unit
// bevel of each 6-unit tile.
Design Design16() {
    Board b;
    b.units = 16;
    b.radius = 3;
    b.cells = 2;
    b.first = 1;
    b.tile = 6;
    b.gap = 2;
    b.tileRadius = 1;
    b.bevel = 1;
    b.digitCell = 1;
    b.digitOffset = QPointF(1, 0);
    b.digits = {7, -1, 2, 5};
    b.sun = QPointF(0.78, 0.2);
    b.sunRadius = 0.13;
    b.farBase = 0.42;
    b.nearBase = 0.62;
    return MakeDesign(b);
}

// The area here is 3 * 8 + 2 * 1 = 26 units wide, spanning 3..29.
Design Design32() {
    Board b;
    b.units = 32;
    b.edge = 1;
    b.radius = 5;
    b.cells = 3;
    b.first = 3;
    b.tile = 8;
    b.gap = 1;
    b.tileRadius = 1;
    b.bevel = 1;
    b.digitCell = 1;
    b.digitOffset = QPointF(2, 1);
    b.digits = {4, 7, -1, -1, 2, -1, 9, 5, 3};
    b.sun = QPointF(0.86, 0.15);
    b.sunRadius = 0.08;
    b.farBase = 0.5;
    b.nearBase = 0.72;
    return MakeDesign(b);
}

// The same board and picture as Design32, but with a one-unit shadow instead of a bevel and
// two-unit digit cells.
Design Design48() {
    Board b;
    b.units = 48;
    b.edge = 1;
    b.radius = 7;
    b.cells = 3;
    b.first = 4;
    b.tile = 12;
    b.gap = 2;
    b.tileRadius = 2;
    b.shadow = 1;
    b.digitCell = 2;
    b.digitOffset = QPointF(3, 1);
    b.digits = {4, 7, -1, -1, 2, -1, 9, 5, 3};
    b.sun = QPointF(0.86, 0.15);
    b.sunRadius = 0.08;
    b.farBase = 0.5;
    b.nearBase = 0.72;
    return MakeDesign(b);
}

// Any size up to 16, zero and negatives included, gets Design16. Sizes 17 to 32 get Design32, 33
// to 48 get Design48, and anything larger gets LargeDesign.
Design DesignForSize(int size) {
    if (size <= 16)
        return Design16();
    if (size <= 32)
        return Design32();
    if (size <= 48)
        return Design48();
    return LargeDesign();
}

QString SvgText(const Design& design) {
    // Gradients are shared by every shape with the same pair of colours.
    QList<std::pair<QRgb, QRgb>> gradients;
    for (const Shape& shape : design.shapes)
        if (shape.fill != shape.fillBottom && !gradients.contains({shape.fill, shape.fillBottom}))
            gradients << std::pair(shape.fill, shape.fillBottom);

    const QString n = QString::number(design.units);
    QString svg;
    svg += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    svg +=
        QStringLiteral(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n")
            .arg(n);
    svg += QStringLiteral("  <title>Tarvelo</title>\n  <defs>\n");
    // Clip ids are "cell" plus the shape's clip index, which keeps every shape.clip reference
    // valid.
    for (int i = 0; i < design.clips.size(); ++i) {
        const QRectF& r = design.clips[i];
        svg += QStringLiteral("    <clipPath id=\"cell%1\"><rect x=\"%2\" y=\"%3\" width=\"%4\" "
                              "height=\"%5\"/></clipPath>\n")
                   .arg(i)
                   .arg(Number(r.x()), Number(r.y()), Number(r.width()), Number(r.height()));
    }
    for (int i = 0; i < gradients.size(); ++i)
        svg += QStringLiteral("    <linearGradient id=\"fill%1\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
                              "<stop offset=\"0\" stop-color=\"%2\"/><stop offset=\"1\" stop-color=\"%3\"/>"
                              "</linearGradient>\n")
                   .arg(i)
                   .arg(Colour(gradients[i].first), Colour(gradients[i].second));
    svg += QStringLiteral("  </defs>\n");

    for (const Shape& shape : design.shapes) {
        QString attributes;
        if (shape.fill != shape.fillBottom)
            attributes += QStringLiteral(" fill=\"url(#fill%1)\"")
                              .arg(gradients.indexOf({shape.fill, shape.fillBottom}));
        else
            attributes += QStringLiteral(" fill=\"%1\"").arg(Colour(shape.fill));
        if (shape.clip >= 0)
            attributes += QStringLiteral(" clip-path=\"url(#cell%1)\"").arg(shape.clip);
        const QRectF& r = shape.rect;
        switch (shape.kind) {
        case Shape::Kind::Rect:
            svg += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"")
                       .arg(Number(r.x()), Number(r.y()), Number(r.width()), Number(r.height()));
            // Only rx is written, and SVG then uses the same value for ry, matching
            // drawRoundedRect's equal radii.
            if (shape.radius > 0)
                svg += QStringLiteral(" rx=\"%1\"").arg(Number(shape.radius));
            break;
        case Shape::Kind::Ellipse:
            svg += QStringLiteral("  <ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\"")
                       .arg(Number(r.center().x()), Number(r.center().y()), Number(r.width() / 2),
                            Number(r.height() / 2));
            break;
        case Shape::Kind::Polygon: {
            QStringList points;
            for (const QPointF& p : shape.points)
                points << Number(p.x()) + QLatin1Char(',') + Number(p.y());
            svg += QStringLiteral("  <polygon points=\"%1\"").arg(points.join(QLatin1Char(' ')));
            break;
        }
        }
        svg += attributes + QStringLiteral("/>\n");
    }
    svg += QStringLiteral("</svg>\n");
    return svg;
}

// Draws the shapes in unit coordinates scaled to the pixel size, so a 256-unit design at 128 px is
// drawn at 0.5.
QImage Render(const Design& design, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.scale(qreal(size) / design.units, qreal(size) / design.units);
    for (const Shape& shape : design.shapes) {
        // The clip is set or cleared for every shape, so a clipped cell picture never cuts the
        // shapes drawn after it.
        if (shape.clip >= 0)
            p.setClipRect(design.clips[shape.clip]);
        else
            p.setClipping(false);
        if (shape.fill != shape.fillBottom) {
            // Top to bottom of the shape's own bounds, as the SVG's objectBoundingBox gradient.
            QLinearGradient gradient(0, 0, 0, 1);
            // ObjectMode maps 0..1 to the shape's own bounds, as the SVG gradient's default
            // objectBoundingBox does.
            gradient.setCoordinateMode(QGradient::ObjectMode);
            gradient.setColorAt(0, QColor::fromRgb(shape.fill));
            gradient.setColorAt(1, QColor::fromRgb(shape.fillBottom));
            p.setBrush(gradient);
        } else {
            p.setBrush(QColor::fromRgb(shape.fill));
        }
        switch (shape.kind) {
        case Shape::Kind::Rect:
            if (shape.radius > 0)
                p.drawRoundedRect(shape.rect, shape.radius, shape.radius);
            else
                p.drawRect(shape.rect);
            break;
        case Shape::Kind::Ellipse:
            p.drawEllipse(shape.rect);
            break;
        case Shape::Kind::Polygon:
            p.drawPolygon(QPolygonF(shape.points));
            break;
        }
    }
    p.end();
    // Painting is done in premultiplied form; the result is handed back as straight ARGB32.
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace icon
