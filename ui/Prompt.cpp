#include "ui/Prompt.h"

#include "ui/FixedTexts.h"

#include <QMessageBox>

namespace {

// A box with one OK button. Its text is plain: a player's name in it ("<b>Ann</b>. You are the
// winner!") or a file name is shown as it is, never read as markup.
void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, fixedtext::ApplicationTitle(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void QtPrompt::info(const QString& text) {
    ShowBox(boxParent_, QMessageBox::Information, text);
}

void QtPrompt::error(const QString& text) {
    ShowBox(boxParent_, QMessageBox::Critical, text);
}
