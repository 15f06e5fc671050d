#include "ui/Prompt.h"

#include "ui/FixedTexts.h"

#include <QApplication>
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

QWidget* QtPrompt::BoxParent() const {
    // A box asked for by a dialog that is open (a refused name, a wrong password) belongs to that
    // dialog: it opens over it, and the focus goes back into it when the box closes.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal->isVisible())
        return modal;
    return boxParent_;
}

void QtPrompt::info(const QString& text) {
    ShowBox(BoxParent(), QMessageBox::Information, text);
}

void QtPrompt::error(const QString& text) {
    ShowBox(BoxParent(), QMessageBox::Critical, text);
}
