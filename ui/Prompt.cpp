#include "ui/Prompt.h"

#include "data/NativePaths.h"
#include "session/GameTexts.h"
#include "ui/QtTexts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace {

// A box with one OK button. Its text is plain: a player's name in it ("<b>Ann</b>. You are the
// winner!") or a file name is shown as it is, never read as markup.
void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    // A folder whose name is not UTF-8 is named in the game by a link (data/NativePaths.h); the
    // player reads the folder's own name, its other bytes as the replacement character.
    const QString shown = QString::fromUtf8(tarvelo::ShownPaths(text.toStdString()));
    const QString ok = OkText();
    QMessageBox box(icon, gametext::ApplicationTitle(), shown,
                    ok.isEmpty() ? QMessageBox::Ok : QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    if (!ok.isEmpty()) {
        // A button of the game's own text: Qt would give a standard one its own text again at the
        // next change of language.
        QPushButton* button = box.addButton(ok, QMessageBox::AcceptRole);
        box.setDefaultButton(button);
        box.setEscapeButton(button);
    }
    box.exec();
}

void WriteLine(const QString& text) {
    const QByteArray line = (gametext::ApplicationTitle() + QStringLiteral(": ") + text + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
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
    if (!boxesShown_)
        return WriteLine(text);
    ShowBox(BoxParent(), QMessageBox::Information, text);
}

void QtPrompt::error(const QString& text) {
    if (!boxesShown_)
        return WriteLine(text);
    ShowBox(BoxParent(), QMessageBox::Critical, text);
}
