// Start-up and shutdown of the main window: the player's files and every picture of the game, the
// stored skin, and the session's save when the window closes.

#include "ui/MainWindow.h"

#include "media/pictures/StartupPictures.h"
#include "session/GameSession.h"
#include "session/Prompt.h"
#include "ui/BoardArea.h"
#include "ui/BoardRenderer.h"
#include "ui/PictureControl.h"

#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <optional>

void MainWindow::Start(StartupPictures* pictures) {
    // The pictures decode on other threads while the player's files are read.
    std::optional<StartupPictures> ownPictures;
    if (pictures == nullptr)
        pictures = &ownPictures.emplace(folders_.gameFiles);
    session_.LoadPlayerFiles();

    const QString pictureFailure = renderer_->TakeStartupPictures(*pictures);
    if (!pictureFailure.isEmpty())
        session_.Messages().error(pictureFailure);
    headerPicture_->SetPicture(renderer_->KeyedHeader());
    ApplySkinAtStartup();
    // The layout at the window's scale: on a screen of more than 1x, the pictures drawn for it.
    boardArea_->UpdateStage();
    ApplyStage();

    // The window gets its size now: cell geometry, frames and the first (empty) board.
    renderer_->LayoutBoard();
    ApplyLanguage();
    boardArea_->setFocus(); // the keys play the board and the gallery
#ifdef __GLIBC__
    // Start-up's decoded files are gone; what they took goes back to the system before the sound
    // takes its own.
    malloc_trim(0);
#endif

    // The music is the last step of start-up. Opening the first track loads the soundfont, which
    // takes longer than decoding every picture, so it waits until the window is on screen (or a
    // second at most, for a window that is not painted).
    const auto startMusic = [this] { session_.StartMusic(); };
    connect(boardArea_, &BoardArea::firstPainted, this, startMusic, Qt::QueuedConnection);
    QTimer::singleShot(1000, this, startMusic);
    // On screen, the window has the size it opens with: the pictures of its scale are settled then.
    connect(boardArea_, &BoardArea::firstPainted, this, &MainWindow::ApplyStage, Qt::QueuedConnection);
    // Framed by now, where a window manager frames it: the room for the client area is known.
    connect(boardArea_, &BoardArea::firstPainted, this, &MainWindow::FitFramedWindow, Qt::QueuedConnection);
}

void MainWindow::ApplySkinAtStartup() {
    if (session_.Registry().SkinNumber() == 2)
        SkinCommand(2);
}

void MainWindow::Shutdown() {
    if (session_.ShutdownStarted())
        return;
    renderer_->StopAnimation();
    KeepPlacement();
    session_.Shutdown();
}
