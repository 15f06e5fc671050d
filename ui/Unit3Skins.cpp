// The two skins: each a digit sheet, a background, a dot picture and a header picture.

#include "ui/Unit3.h"

#include "ui/Unit3Widgets.h"
#include "ui/media/ImageFiles.h"

#include <QMenu>

namespace {

struct SkinFiles {
    const char* sheet;
    const char* background;
    const char* dot;
    const char* header;
};

SkinFiles FilesOfSkin(int skin) {
    if (skin == 2)
        return {"datas/NumbersS.jpg", "datas/fonS.jpg", "datas/BorderS.bmp", "datas/BorderupS.bmp"};
    return {"datas/Numbers.jpg", "datas/fon.jpg", "datas/Border.bmp", "datas/Borderup.bmp"};
}

} // namespace

void TForm3::N7Click() { N17->setEnabled(match_.state.MatchOver == 1); }

void TForm3::N18Click() { ApplySkin(1); }

void TForm3::N21Click() { ApplySkin(2); }

void TForm3::ApplySkin(int skin) {
    // All four files are read before anything is replaced: a skin that fails to load leaves the
    // skin in use, its pictures and the stored choice as they were.
    const SkinFiles files = FilesOfSkin(skin);
    PictureLoad loads[4];
    const char* const paths[4] = {files.sheet, files.background, files.dot, files.header};
    for (int i = 0; i < 4; ++i) {
        loads[i] = LoadPictureFile(folders_.GameFile(QString::fromLatin1(paths[i])));
        if (!loads[i].ok()) {
            ReportError(loads[i].error);
            return;
        }
    }
    registry_.SetSkinNumber(skin);
    DigitSheet = loads[0].image;
    BackgroundImage = loads[1].image;
    ResetWorkingPicture();
    DotImage = loads[2].image;
    dotKeyed_ = KeyedImage(DotImage, BottomLeftKey(DotImage));
    HeaderImage = loads[3].image;
    Image1->setPicture(KeyedImage(HeaderImage, BottomLeftKey(HeaderImage)));
    CutDigitTiles();
    DrawOnWindow(WorkingPicture);
}
