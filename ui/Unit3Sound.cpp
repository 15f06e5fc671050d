// The move sound and the music switches of the Options > Sound submenu.

#include "ui/Unit3.h"

#include "ui/GameAudio.h"

#include <QAction>

void TForm3::PlayMoveEffect() {
    if (N20->isChecked() && audio_ != nullptr)
        audio_->PlayMoveEffect();
}

void TForm3::N20Click() { N20->setChecked(!N20->isChecked()); }

void TForm3::N22Click() {
    N22->setChecked(!N22->isChecked());
    if (audio_ != nullptr)
        audio_->MusicSwitched(N22->isChecked());
}
