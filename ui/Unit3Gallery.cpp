// The picture gallery, the start of a single game on a picture, and the Game menu commands that
// lead to a match.

#include "ui/Unit3.h"

#include "match/Progression.h"
#include "ui/BoardGeometry.h"
#include "ui/Unit3Widgets.h"

#include <QAction>
#include <QLabel>
#include <QPainter>

namespace {
// Shows the picture gallery, locking pictures the current player has not opened, and starts a
// single game when an open one is clicked. FitPicture draws the chosen full picture into the
// working picture. CompleteWonGame and RelockAfterLoss update the player's row of opened pictures.
// ValidSlot guards every registry row access against a CurrentPlayer outside 1..MaxPlayers. The
// Game menu handlers end any running match before opening the player dialogs.
bool ValidSlot(int slot) { return slot >= 1 && slot <= tarvelo::MaxPlayers; }
} // namespace

void TForm3::ShowGallery() {
    ResetWorkingPicture();
    for (int k = 1; k <= 24; ++k) {
        // The overlay is drawn on a converted copy, so the stored thumbnail stays unlocked.
        QImage copy = Thumbnails[k].isNull() ? QImage() : Thumbnails[k].convertToFormat(QImage::Format_RGB32);
        // The lock goes only over a 0: a hand-edited flag of another value shows no lock.
        if (!copy.isNull() && !LockedOverlay.isNull() && ValidSlot(CurrentPlayer) &&
            registry_.OpenedRow(CurrentPlayer)[k - 1] == 0) {
            QPainter painter(&copy);
            painter.drawImage(0, 0, LockedOverlay);
        }
        Images[k]->setPicture(copy);
    }
    // No picture is chosen while the gallery is up.
    CurrentPicture = 0;
    for (QLabel* heading : StaticTexts)
        heading->show();
    for (int k = 1; k <= 24; ++k) {
        Images[k]->show();
        Images[k]->setEnabled(true);
    }
}

void TForm3::HideGallery() {
    for (QLabel* heading : StaticTexts)
        heading->hide();
    for (int k = 1; k <= 24; ++k) {
        Images[k]->hide();
        Images[k]->setEnabled(false);
    }
}

void TForm3::ImageClick(int picture) {
    CurrentPicture = picture;
    // A click on a locked picture only records CurrentPicture and starts nothing.
    if (ValidSlot(CurrentPlayer) && tarvelo::IsPictureOpen(registry_.OpenedRow(CurrentPlayer), picture))
        StartSingleGame();
}

void TForm3::StartSingleGame() {
    const QString name = QString::fromStdString(registry_.PlayerName(CurrentPlayer));
    match_.StartSingleGame(CurrentPicture, name.toStdString());
}

void TForm3::FitPicture(int pictureNumber) {
    if (pictureNumber < 1 || pictureNumber > 24 || FullPictures[pictureNumber].isNull())
        return;
    if (WorkingPicture.isNull()) {
        // With no background, a black surface 4 pixels narrower and 100 pixels shorter than the
        // outer board receives the picture.
        WorkingPicture = QImage(board::OuterWidth - 4, board::OuterHeight - 100, QImage::Format_RGB32);
        WorkingPicture.fill(Qt::black);
    }
    const QImage& picture = FullPictures[pictureNumber];
    const board::Fit fit = board::PictureFit(picture.width(), picture.height());
    QPainter painter(&WorkingPicture);
    // PictureFit decides between a smooth stretch into the target rectangle and an unscaled copy
    // at its top-left.
    if (fit.scaled) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(fit.target, picture);
    } else {
        painter.drawImage(fit.target.topLeft(), picture);
    }
}

void TForm3::CompleteWonGame() {
    if (ValidSlot(CurrentPlayer))
        tarvelo::CompleteWonGamePictureStep(registry_.OpenedRow(CurrentPlayer), CurrentPicture);
}

void TForm3::RelockAfterLoss() {
    if (ValidSlot(CurrentPlayer))
        tarvelo::RelockAfterLoss(registry_.OpenedRow(CurrentPlayer), CurrentPicture);
}

void TForm3::N1Click() {
    // Both match commands need at least one registered player.
    const bool players = registry_.HasPlayers();
    N3->setEnabled(players);
    N4->setEnabled(players);
}

void TForm3::N3Click() {
    match_.EndMatchWithoutResult();
    HideGallery();
    SetLabelColor(tarvelo::PanelLabel::Label5, Qt::white);
    // Unlike N4Click, the emptied working picture is also painted before the dialog opens.
    ResetWorkingPicture();
    ShowWorkingPicture();
    ShowModal(choosePlayerDialog_);
}

void TForm3::N4Click() {
    match_.EndMatchWithoutResult();
    ResetWorkingPicture();
    SetLabelColor(tarvelo::PanelLabel::Label5, Qt::white);
    HideGallery();
    ShowModal(twoPlayerDialog_);
}
