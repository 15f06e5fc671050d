#include "ui/Prompt.h"

#include "ui/FixedTexts.h"

#include <QMessageBox>

#include <cstdio>

namespace {

// A box with one OK button. Its text is plain: a player's name in it ("<b>Ann</b>. You are the
// winner!") or a file name is shown as it is, never read as markup.
void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, fixedtext::ApplicationTitle(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void WriteLine(const QString& text) {
    const QByteArray line = (fixedtext::ApplicationTitle() + QStringLiteral(": ") + text + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace

void QtPrompt::info(const QString& text) {
    if (!boxesShown_)
        return WriteLine(text);
    ShowBox(boxParent_, QMessageBox::Information, text);
}

void QtPrompt::error(const QString& text) {
    if (!boxesShown_)
        return WriteLine(text);
    ShowBox(boxParent_, QMessageBox::Critical, text);
}
