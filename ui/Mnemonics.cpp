/*
 * Chooses underlined letters for a list of captions so that no two share one, puts them on a
 * dialog's labels and buttons, and gives menus one shared style that always underlines them.
 * WithMnemonics handles the whole list in order, so an earlier caption takes a letter before a
 * later one can. SetCaptionsWithMnemonics passes every caption of a dialog in one call, which
 * keeps the letters unique across that dialog, and writes each result back by position.
 */
#include "ui/Mnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QProxyStyle>

QStringList WithMnemonics(const QStringList& captions) {
    QList<QChar> used;
    QStringList marked;
    for (const QString& caption : captions) {
        qsizetype chosen = -1;
        // A first pass takes only letters or digits that start a word, a second any of them. For
        // "Name" then "New": "&Name" uses n, so "New" finds no free word start and becomes "N&ew".
        for (const bool wordStartsOnly : {true, false}) {
            for (qsizetype i = 0; i < caption.size() && chosen < 0; ++i) {
                const QChar c = caption[i];
                const bool wordStart = i == 0 || !caption[i - 1].isLetterOrNumber();
                // Letters are compared lowercased, so "A" and "a" count as one.
                if (c.isLetterOrNumber() && (wordStart || !wordStartsOnly) && !used.contains(c.toLower()))
                    chosen = i;
            }
            if (chosen >= 0)
                break;
        }
        QString text;
        for (qsizetype i = 0; i < caption.size(); ++i) {
            if (i == chosen) {
                text += QLatin1Char('&');
                used << caption[i].toLower();
            }
            // An "&" is never a letter or digit, so it is never chosen itself.
            text += caption[i] == QLatin1Char('&') ? QStringLiteral("&&") : QString(caption[i]);
        }
        marked << text;
    }
    return marked;
}

void SetCaptionsWithMnemonics(std::initializer_list<Captioned> controls) {
    QStringList captions;
    for (const Captioned& control : controls)
        captions << control.caption;
    const QStringList marked = WithMnemonics(captions);
    // Indexes follow the list's order, so marked[i] is the caption of the i-th control; a control
    // of another type keeps its text but still takes its index.
    qsizetype i = 0;
    for (const Captioned& control : controls) {
        if (auto* label = qobject_cast<QLabel*>(control.control))
            label->setText(marked[i]);
        else if (auto* button = qobject_cast<QAbstractButton*>(control.control))
            button->setText(marked[i]);
        ++i;
    }
}

namespace {

// The application's style, except that mnemonics are always underlined.
class UnderlinedMnemonicsStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_UnderlineShortcut)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void UnderlineMnemonicsAtOnce(std::initializer_list<QWidget*> menus) {
    // One style for every menu, owned by the application (a widget never owns its style).
    static QPointer<QStyle> style;
    if (style.isNull()) {
        style = new UnderlinedMnemonicsStyle;
        style->setParent(QApplication::instance());
    }
    for (QWidget* menu : menus)
        menu->setStyle(style);
}
