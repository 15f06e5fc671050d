#include "ui/Fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>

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
    for (const QString& file :
         fonts.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files))
        QFontDatabase::addApplicationFont(fonts.filePath(file));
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
    // The layout gives the character cell (ascent plus descent); take the largest size that fits.
    int pixels = cellHeight;
    for (; pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).height() <= cellHeight)
            break;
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
