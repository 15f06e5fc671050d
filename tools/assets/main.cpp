// tarvelo_genassets: writes the generated runtime files of the game into a runtime folder.
//
//   tarvelo_genassets FONTS_DIR GAME_DIR [CONTACT_SHEET.png]
//
// FONTS_DIR holds the bundled fonts (assets/fonts). The pictures go to GAME_DIR/datas, each at 1x and
// drawn again at 2x beside it, the sound and music files to GAME_DIR itself, where the game looks for
// them. Every file is written atomically and comes out byte for byte the same on every run. The
// optional third argument also writes a PNG that shows all generated pictures side by side, for
// looking at them.

#include "data/RuntimeFiles.h"
#include "tools/assets/FileOut.h"
#include "tools/assets/Music.h"
#include "tools/assets/Pictures.h"
#include "tools/assets/Sound.h"

#include <QGuiApplication>
#include <QPainter>

#include <cstdio>

using namespace genassets;

namespace {

bool Write(const QString& path, const QByteArray& bytes) {
    QString error;
    if (!WriteFileAtomic(path, bytes, &error)) {
        std::fprintf(stderr, "tarvelo_genassets: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

QImage ContactSheet(const QList<QPair<QString, QImage>>& pictures) {
    // Pictures in rows, each under its name; small ones are shown four times enlarged as well.
    const int width = 1500;
    QList<QRect> places;
    int x = 10, y = 24, rowHeight = 0;
    for (const auto& [name, image] : pictures) {
        const int scale = image.width() < 64 ? 4 : 1;
        const QSize size = image.size() * scale;
        if (x + size.width() > width - 10) {
            x = 10;
            y += rowHeight + 30;
            rowHeight = 0;
        }
        places << QRect(QPoint(x, y), size);
        x += size.width() + 16;
        rowHeight = std::max(rowHeight, size.height());
    }
    QImage sheet(width, y + rowHeight + 10, QImage::Format_RGB32);
    sheet.fill(QColor(0x80, 0x80, 0x80));
    QPainter p(&sheet);
    for (int i = 0; i < pictures.size(); ++i) {
        p.drawImage(places[i], pictures[i].second);
        p.setPen(Qt::black);
        p.drawText(places[i].topLeft() + QPoint(0, -6), pictures[i].first);
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv) {
    // Only off-screen drawing is needed; no display is used even where one exists.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: tarvelo_genassets FONTS_DIR GAME_DIR [CONTACT_SHEET.png]\n");
        return 2;
    }
    const QString fonts = QString::fromLocal8Bit(argv[1]);
    const QString game = QString::fromLocal8Bit(argv[2]);
    QString error;
    if (!LoadPictureFonts(fonts, &error)) {
        std::fprintf(stderr, "tarvelo_genassets: %s\n", qPrintable(error));
        return 1;
    }

    namespace files = tarvelo::files;
    // Every picture twice: at 1x under its own name, and drawn again at 2x under its double-size name.
    const auto name = [](const char* picture, int scale) {
        return QString::fromStdString(scale == 1 ? std::string(picture) : files::DoubleSizeFile(picture));
    };
    const auto path = [&game](const QString& relative) { return game + "/" + relative; };
    QList<QPair<QString, QImage>> shown;
    bool ok = true;
    for (int scale = 1; scale <= 2; ++scale) {
        for (int skin = 1; skin <= 2; ++skin) {
            const files::SkinPictures& names = files::SkinPicturesOf(skin);
            const QImage sheet = MakeDigitSheet(skin, scale);
            const QImage background = MakeBackground(skin, scale);
            const QImage dot = MakeDot(skin, scale);
            const QImage header = MakeHeader(skin, scale);
            ok = Write(path(name(names.digitSheet, scale)), EncodeJpeg(sheet, 93)) && ok;
            ok = Write(path(name(names.background, scale)), EncodeJpeg(background, 92)) && ok;
            ok = Write(path(name(names.dot, scale)), EncodeBmp24(dot)) && ok;
            ok = Write(path(name(names.header, scale)), EncodeBmp24(header)) && ok;
            shown << qMakePair(name(names.digitSheet, scale), sheet)
                  << qMakePair(name(names.background, scale), background)
                  << qMakePair(name(names.header, scale), header) << qMakePair(name(names.dot, scale), dot);
        }
        const QImage lock = MakeLock(scale);
        const QImage about = MakeAboutPicture(scale);
        ok = Write(path(name(files::LockPicture, scale)), EncodeBmp24(lock)) && ok;
        ok = Write(path(name(files::AboutPicture, scale)), EncodeBmp24(about)) && ok;
        shown << qMakePair(name(files::LockPicture, scale), lock)
              << qMakePair(name(files::AboutPicture, scale), about);
    }

    ok = Write(path(QString::fromLatin1(files::MoveSound)), MakeDropWav()) && ok;
    try {
        for (const MusicFile& m : MakeMusic())
            ok =
                Write(path(QString::fromStdString(m.fileName)),
                      QByteArray(reinterpret_cast<const char*>(m.bytes.data()), qsizetype(m.bytes.size()))) &&
                ok;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvelo_genassets: music: %s\n", e.what());
        ok = false;
    }

    if (argc == 4 && !ContactSheet(shown).save(QString::fromLocal8Bit(argv[3]))) {
        std::fprintf(stderr, "tarvelo_genassets: cannot write %s\n", argv[3]);
        ok = false;
    }
    return ok ? 0 : 1;
}
