// tarvelo_genicon: writes the game's icon into an icon-theme folder, the same bytes on every run.
//
//   tarvelo_genicon OUT_DIR NAME
//
// Writes OUT_DIR/hicolor/scalable/apps/NAME.svg and OUT_DIR/hicolor/<n>x<n>/apps/NAME.png for n =
// 16, 32, 48, 64, 128 and 256; OUT_DIR is then installed as share/icons. Each file is replaced
// atomically.

#include "tools/icon/IconDesign.h"

#include <QBuffer>
#include <QDir>
#include <QSaveFile>

#include <cstdio>

namespace {

bool Write(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        std::fprintf(stderr, "tarvelo_genicon: cannot create the folder of %s\n", qPrintable(path));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "tarvelo_genicon: %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

QByteArray Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarvelo_genicon OUT_DIR NAME\n");
        return 2;
    }
    const QString out = QFile::decodeName(argv[1]) + QStringLiteral("/hicolor");
    const QString name = QFile::decodeName(argv[2]);
    bool ok = Write(QStringLiteral("%1/scalable/apps/%2.svg").arg(out, name),
                    icon::SvgText(icon::LargeDesign()).toUtf8());
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QByteArray png = Png(icon::Render(icon::DesignForSize(size), size));
        ok = !png.isEmpty() &&
             Write(QStringLiteral("%1/%2x%2/apps/%3.png").arg(out).arg(size).arg(name), png) && ok;
    }
    return ok ? 0 : 1;
}
