#pragma once
// Shared by the RTF suites: a GUI application for QTextDocument's fonts, and readable summaries of
// what the reader produced.

#include "tests/support/BuildPaths.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <string>

inline void EnsureGuiApp() {
    if (QGuiApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) // also when run by hand, without a display
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_rtf";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv); // lives for the whole test run
}

// The document's paragraphs joined by '\n'; line breaks inside a paragraph stay U+2028.
inline QString BlockTexts(const QTextDocument& doc) {
    QStringList texts;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        texts << block.text();
    return texts.join('\n');
}

// The character format of the first character of the first occurrence of probe, as a short text:
// "b i u s" for the flags set, then "<size>pt", then the family and the colours when the file set
// them. Empty when the probe is not in the document.
inline std::string CharSummary(const QTextDocument& doc, const QString& probe) {
    const QString all = doc.toRawText();
    const int at = all.indexOf(probe);
    if (at < 0)
        return "<missing>";
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (at < fragment.position() || at >= fragment.position() + fragment.length())
                continue;
            const QTextCharFormat f = fragment.charFormat();
            QStringList parts;
            if (f.fontWeight() >= QFont::Bold)
                parts << "b";
            if (f.fontItalic())
                parts << "i";
            if (f.fontUnderline())
                parts << "u";
            if (f.fontStrikeOut())
                parts << "s";
            parts << QString::number(f.fontPointSize()) + "pt";
            if (!f.fontFamilies().toStringList().isEmpty())
                parts << f.fontFamilies().toStringList().join(',');
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                parts << "fg" + f.foreground().color().name();
            if (f.hasProperty(QTextFormat::BackgroundBrush))
                parts << "bg" + f.background().color().name();
            return parts.join(' ').toStdString();
        }
    }
    return "<no fragment>";
}

// The paragraph format of the block holding the first occurrence of probe: the alignment ("unset"
// when the block has none of its own) and the non-zero margins in pixels.
inline std::string BlockSummary(const QTextDocument& doc, const QString& probe) {
    const int at = doc.toRawText().indexOf(probe);
    if (at < 0)
        return "<missing>";
    const QTextBlockFormat f = doc.findBlock(at).blockFormat();
    QStringList parts;
    if (!f.hasProperty(QTextFormat::BlockAlignment))
        parts << "unset";
    else if (f.alignment() & Qt::AlignHCenter)
        parts << "center";
    else if (f.alignment() & Qt::AlignRight)
        parts << "right";
    else if (f.alignment() & Qt::AlignJustify)
        parts << "justify";
    else
        parts << "left";
    auto margin = [&](const char* name, double value) {
        if (value != 0)
            parts << QString("%1=%2").arg(name).arg(value);
    };
    margin("left", f.leftMargin());
    margin("right", f.rightMargin());
    margin("indent", f.textIndent());
    margin("top", f.topMargin());
    margin("bottom", f.bottomMargin());
    return parts.join(' ').toStdString();
}

inline QByteArray ReadFixture(const QString& name) {
    QFile file(QString::fromUtf8(buildpaths::SourceDir()) + "/tests/rtf/" + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
