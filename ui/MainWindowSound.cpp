// The move sound and the switches of the Options > Sound submenu. Both switches are on at every
// start and are never saved.

#include "ui/MainWindow.h"

#include "media/audio/GameAudio.h"

#include <QAction>

void MainWindow::PlayMoveEffect() {
    if (sfxAction_->isChecked() && audio_ != nullptr)
        audio_->PlayMoveEffect();
}

void MainWindow::MusicSwitched(bool on) {
    if (audio_ != nullptr)
        audio_->MusicSwitched(on);
}
