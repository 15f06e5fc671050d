#include "app/GameEnding.h"

#include "ui/GameWindows.h"
#include "ui/Prompt.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>

namespace {

// Every message box, dialog and menu on screen closes; each one's event loop was already told to
// end, but a window stays on screen until it is hidden. Boxes are dialogs too.
void CloseEveryDialog() {
    // A menu that is closed leaves the stack of popups; a bounded loop all the same.
    for (int i = 0; i < 16 && QApplication::activePopupWidget() != nullptr; ++i)
        QApplication::activePopupWidget()->close();
    QList<QPointer<QDialog>> open;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog != nullptr && dialog->isVisible())
            open << dialog;
    for (const QPointer<QDialog>& dialog : open)
        if (dialog)
            dialog->done(QDialog::Rejected);
}

} // namespace

GameEnding::GameEnding(QtPrompt& prompt, GameWindows& windows)
    : prompt_(prompt), windows_(windows), signals_([this] { EndNow(); }) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // The session manager ends the session with a quit of the application, which closes every
    // window, the main window's shutdown included: the boxes stop before that (eventFilter).
    app->installEventFilter(this);
    connect(app, &QCoreApplication::aboutToQuit, this, &GameEnding::EndNow);
    connect(app, &QGuiApplication::commitDataRequest, this, &GameEnding::SaveForSession);
}

GameEnding::~GameEnding() = default;

bool GameEnding::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance())
        EndNow();
    return false;
}

void GameEnding::EndNow() {
    if (ending_)
        return;
    ending_ = true;
    prompt_.WriteBoxesToStandardError();
    // Every event loop ends, the nested ones of open boxes and dialogs too, and none that starts
    // from now on waits: the code under them unwinds once this returns.
    QCoreApplication::exit(0);
    CloseEveryDialog();
    windows_.Main().close();
}

void GameEnding::SaveForSession() {
    windows_.Session().FlushSaves();
}
