// The two skins: each a digit sheet, a background, a dot picture and a header picture.

#include "ui/MainWindow.h"

#include "data/RuntimeFiles.h"
#include "ui/PictureControl.h"
#include "media/pictures/ImageFiles.h"

#include <QMenu>

void MainWindow::OptionsMenuOpening() {
    skinsMenu_->setEnabled(match_.State().MatchOver == 1);
}

void MainWindow::ApplySkin(int skin) {
    // All four files are read before anything is replaced: a skin that fails to load leaves the
    // skin in use, its pictures and the stored choice as they were.
    const tarvelo::files::SkinPictures& files = tarvelo::files::SkinPicturesOf(skin);
    PictureLoad loads[4];
    const char* const paths[4] = {files.digitSheet, files.background, files.dot, files.header};
    for (int i = 0; i < 4; ++i) {
        loads[i] = LoadPictureFile(folders_.GameFile(QString::fromLatin1(paths[i])));
        if (!loads[i].ok()) {
            ReportError(loads[i].error);
            return;
        }
    }
    registry_.SetSkinNumber(skin);
    images_.DigitSheet = loads[0].image;
    images_.BackgroundImage = loads[1].image;
    ResetWorkingPicture();
    images_.DotImage = loads[2].image;
    dotKeyed_ = KeyedImage(images_.DotImage, BottomLeftKey(images_.DotImage));
    lineFramesStale_ = true; // made of the dot
    images_.HeaderImage = loads[3].image;
    headerPicture_->SetPicture(KeyedImage(images_.HeaderImage, BottomLeftKey(images_.HeaderImage)));
    CutDigitTiles();
    images_.DigitSheet = QImage(); // the tiles keep the pixels they show
    DrawOnWindow(images_.WorkingPicture);
}
