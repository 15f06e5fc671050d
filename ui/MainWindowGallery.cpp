// The picture gallery of the current player: each thumbnail with the lock over a closed picture;
// a chosen thumbnail goes to the session, which starts the game of an open one.

#include "ui/MainWindow.h"

#include "session/GameSession.h"
#include "ui/BoardRenderer.h"
#include "ui/GameAccessibility.h"
#include "ui/PictureControl.h"

#include <QLabel>

void MainWindow::ShowGallery() {
    for (int k = 1; k <= tarvelo::PictureCount; ++k)
        thumbnails_[k]->SetPicture(renderer_->GalleryThumbnail(k, session_.PictureLocked(k)));
    HideKeyboardMarks(); // until the first key press of this showing
    for (QLabel* heading : galleryHeadings_)
        heading->show();
    for (int k = 1; k <= tarvelo::PictureCount; ++k) {
        thumbnails_[k]->show();
        thumbnails_[k]->setEnabled(true);
    }
    StatusLineFollows();
    accessibility_->GalleryChanged();
}

void MainWindow::HideGallery() {
    HideKeyboardMarks();
    for (QLabel* heading : galleryHeadings_)
        heading->hide();
    for (int k = 1; k <= tarvelo::PictureCount; ++k) {
        thumbnails_[k]->hide();
        thumbnails_[k]->setEnabled(false);
    }
    StatusLineFollows();
    accessibility_->GalleryChanged();
}

void MainWindow::ThumbnailClicked(int picture) {
    if (!session_.PictureOpen(picture))
        accessibility_->LockedPictureChosen(picture); // nothing happens on screen: the reader says why
    session_.PictureChosen(picture);
}
