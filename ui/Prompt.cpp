#include "ui/Prompt.h"

#include "data/NativePaths.h"
#include "ui/FixedTexts.h"

#include <QMessageBox>

namespace {

// A box with one OK button. Its text is plain: a player's name in it ("<b>Ann</b>. You are the
// winner!") or a file name is shown as it is, never read as markup.
void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    // A folder whose name is not UTF-8 is named in the game by a link (data/NativePaths.h); the
    // player reads the folder's own name, its other bytes as the replacement character.
    const QString shown = QString::fromUtf8(tarvelo::ShownPaths(text.toStdString()));
    QMessageBox box(icon, fixedtext::ApplicationTitle(), shown, QMessageBox::Ok, parent);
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
