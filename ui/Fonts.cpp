#include "ui/Fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QResource>

#include <algorithm>

namespace {

// Family names of the bundled files (see assets/fonts/) and of the system stand-ins.
const char* const NameFamily = "DejaVu Sans";
const char* const NumberFamily = "Noto Serif Display";
const char* const DialogFamily = "MS Sans Serif";
const char* const HeadingFamily = "Liberation Sans";

} // namespace

void RegisterGameFonts() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // The font files are compiled into this static library from assets/fonts/fonts.qrc; naming the
    // resource here makes the linker keep it in every program that registers the fonts.
    Q_INIT_RESOURCE(fonts);
    const QDir fonts(QStringLiteral(":/fonts"));
    // Each font is registered from the resource's own bytes, which stay in the executable for the
    // whole run: read through a file they would take 1.7 MB of memory more.
    // Picked by their suffix here rather than by name filters, which Qt matches with a compiled
    // regular expression: the first would load PCRE2's compiler and its JIT, 450 kB of memory that
    // nothing else in the game needs.
    for (const QString& file : fonts.entryList(QDir::Files)) {
        if (!file.endsWith(QLatin1String(".ttf")) && !file.endsWith(QLatin1String(".otf")))
            continue;
        const QResource resource(fonts.filePath(file));
        const QByteArray data =
            resource.compressionAlgorithm() == QResource::NoCompression
                ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size())
                : resource.uncompressedData();
        QFontDatabase::addApplicationFontFromData(data);
    }
    QFont::insertSubstitution(QStringLiteral("Verdana"), QString::fromLatin1(NameFamily));
    QFont::insertSubstitution(QStringLiteral("Elephant"), QString::fromLatin1(NumberFamily));
    QFont::insertSubstitution(QStringLiteral("Arial"), QString::fromLatin1(HeadingFamily));
    QFont::insertSubstitutions(QString::fromLatin1(DialogFamily),
                               {QString::fromLatin1(HeadingFamily), QStringLiteral("DejaVu Sans")});
}

QFont PanelNameFont(int pixels) {
    QFont font(QString::fromLatin1(NameFamily));
    font.setBold(true);
    font.setItalic(true);
    font.setPixelSize(pixels);
    return font;
}

QFont PanelNumberFont(int cellHeight, bool bold) {
    QFont font(QString::fromLatin1(NumberFamily));
    font.setWeight(bold ? QFont::Black : QFont::ExtraBold);
    // The layout gives the character cell (ascent plus descent); take the largest size, from 7 up
    // to the cell's height, whose cell fits (or 6 when none does). Every size measured loads a font
    // engine, a fontconfig match each, so the cell is measured at full size once, the size scaled
    // from it, and only the sizes next to that one are measured to settle the rounding.
    constexpr int Smallest = 6;
    const auto fits = [&font, cellHeight](int pixels) {
        font.setPixelSize(pixels);
        return QFontMetrics(font).height() <= cellHeight;
    };
    int pixels = cellHeight;
    if (pixels > Smallest && !fits(pixels)) {
        const int full = QFontMetrics(font).height();
        pixels = std::clamp(cellHeight * cellHeight / full, Smallest, cellHeight - 1);
        if (pixels == Smallest || fits(pixels)) {
            while (pixels + 1 < cellHeight && fits(pixels + 1))
                ++pixels;
        } else {
            do
                --pixels;
            while (pixels > Smallest && !fits(pixels));
        }
    }
    font.setPixelSize(pixels);
    return font;
}

QFont HeadingFont(int pixels) {
    QFont font(QString::fromLatin1(HeadingFamily));
    font.setBold(true);
    font.setPixelSize(pixels);
    return font;
}
