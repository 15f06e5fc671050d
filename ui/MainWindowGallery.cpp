// The picture gallery, the start of a single game on a picture, what a won or lost game does to the
// player's pictures, and the Game menu commands that lead to a match.

#include "ui/MainWindow.h"

#include "match/Progression.h"
#include "ui/BoardGeometry.h"
#include "ui/PictureControl.h"

#include <QAction>
#include <QLabel>
#include <QPainter>

namespace {
bool ValidSlot(int slot) {
    return slot >= 1 && slot <= tarvelo::MaxPlayers;
}
} // namespace

void MainWindow::ShowGallery() {
    ResetWorkingPicture();
    const int player = session_.CurrentPlayer;
    for (int k = 1; k <= tarvelo::PictureCount; ++k) {
        const QImage& thumbnail = images_.Thumbnails[k];
        QImage shown = thumbnail.isNull() ? QImage() : thumbnail.convertToFormat(QImage::Format_RGB32);
        // The lock goes only over a 0: a hand-edited flag of another value shows no lock.
        if (!shown.isNull() && !images_.LockedOverlay.isNull() && ValidSlot(player) &&
            registry_.OpenedRow(player)[k - 1] == 0) {
            QPainter painter(&shown);
            painter.drawImage(0, 0, images_.LockedOverlay);
        }
        thumbnails_[k]->SetPicture(shown);
    }
    session_.CurrentPicture = 0;
    HideKeyboardMarks(); // until the first key press of this showing
    for (QLabel* heading : galleryHeadings_)
        heading->show();
    for (int k = 1; k <= tarvelo::PictureCount; ++k) {
        thumbnails_[k]->show();
        thumbnails_[k]->setEnabled(true);
    }
}

void MainWindow::HideGallery() {
    HideKeyboardMarks();
    for (QLabel* heading : galleryHeadings_)
        heading->hide();
    for (int k = 1; k <= tarvelo::PictureCount; ++k) {
        thumbnails_[k]->hide();
        thumbnails_[k]->setEnabled(false);
    }
}

void MainWindow::ThumbnailClicked(int picture) {
    session_.CurrentPicture = picture;
    const int player = session_.CurrentPlayer;
    if (ValidSlot(player) && tarvelo::IsPictureOpen(registry_.OpenedRow(player), picture))
        StartSingleGame();
}

void MainWindow::StartSingleGame() {
    match_.StartSingleGame(session_.CurrentPicture, registry_.PlayerName(session_.CurrentPlayer));
}

void MainWindow::FitPicture(int pictureNumber) {
    if (pictureNumber < 1 || pictureNumber > tarvelo::PictureCount ||
        images_.FullPictures[pictureNumber].isNull())
        return;
    QImage& working = images_.WorkingPicture;
    if (working.isNull()) {
        working = QImage(board::BoardAreaWidth(), board::BoardAreaHeight(), QImage::Format_RGB32);
        working.fill(Qt::black);
    }
    const QImage picture = images_.FullPictures[pictureNumber].Decode();
    const board::Fit fit = board::PictureFit(picture.width(), picture.height());
    QPainter painter(&working);
    if (fit.scaled) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(fit.target, picture);
    } else {
        painter.drawImage(fit.target.topLeft(), picture);
    }
}

void MainWindow::CompleteWonGame() {
    if (ValidSlot(session_.CurrentPlayer))
        tarvelo::CompleteWonGamePictureStep(registry_.OpenedRow(session_.CurrentPlayer),
                                            session_.CurrentPicture);
}

void MainWindow::RelockAfterLoss() {
    if (ValidSlot(session_.CurrentPlayer))
        tarvelo::RelockAfterLoss(registry_.OpenedRow(session_.CurrentPlayer), session_.CurrentPicture);
}

void MainWindow::SingleGameCommand() {
    match_.EndMatchWithoutResult();
    HideGallery();
    SetLabelColor(tarvelo::PanelLabel::DifferenceHeading, tarvelo::WhiteColor);
    ResetWorkingPicture();
    ShowWorkingPicture();
    ShowModal(&MainWindow::choosePlayerDialog_);
}

void MainWindow::TwoPlayersCommand() {
    match_.EndMatchWithoutResult();
    ResetWorkingPicture();
    SetLabelColor(tarvelo::PanelLabel::DifferenceHeading, tarvelo::WhiteColor);
    HideGallery();
    ShowModal(&MainWindow::twoPlayerDialog_);
}
