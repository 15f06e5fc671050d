// Start-up and shutdown of the main window: the data files, every picture of the game, the
// start-up state of a match, and the saving of both data files when the window closes.

#include "ui/Unit3.h"

#include "data/GameFiles.h"
#include "ui/GameAudio.h"
#include "ui/Prompt.h"
#include "ui/Unit3Widgets.h"
#include "ui/media/ImageFiles.h"

#include <QLabel>
#include <QMenu>
#include <QTimer>

namespace {

// The folder of picture k's category and the two file names of the picture.
struct PictureFiles {
    QString full;
    QString thumbnail;
};

PictureFiles FilesOfPicture(int picture) {
    static const char* const Folders[4] = {"cars", "bulding", "nature", "girls"};
    static const char* const ThumbPrefix[4] = {"car", "bulding", "nature", "girls"};
    const int category = (picture - 1) / 6;
    const int place = (picture - 1) % 6 + 1;
    const QString folder = QStringLiteral("datas/%1/").arg(QLatin1String(Folders[category]));
    return {folder + QStringLiteral("%1.jpg").arg(place),
            folder + QStringLiteral("%1%2.jpg").arg(QLatin1String(ThumbPrefix[category])).arg(place)};
}

} // namespace

QString PictureFileName(int picture, bool thumbnail) {
    const PictureFiles files = FilesOfPicture(picture);
    return thumbnail ? files.thumbnail : files.full;
}

void TForm3::FormCreate() {
    ShutdownStarted = false;
    match_.state.TwoPlayerActive = false;

    // A failed data file is reported and the game goes on with what the loader could read
    // (readable built-in texts, an empty registry), so it can always be played.
    for (const tarvelo::FileError& failure :
         tarvelo::LoadGameFiles(settings_, registry_, folders_.playerFiles.toStdString()))
        ReportError(QStringLiteral("%1: %2").arg(QString::fromStdString(failure.file().string()),
                                                 QString::fromStdString(failure.what())));
    if (!registry_.HasPlayers()) {
        N3->setEnabled(false);
        N4->setEnabled(false);
        N5->setEnabled(false);
    }

    LoadPicturesAtStartup();

    match_.state.ColCount = 5;
    match_.state.RowCount = 5;
    match_.state.SearchDepth = 7;
    match_.state.CursorCol = 2;
    match_.state.CursorRow = 2;
    AnimationPhase = 0;
    match_.state.Difference = 0;
    SetLabelColor(tarvelo::PanelLabel::Label6, Qt::white);
    Label6->setText(QStringLiteral("0"));
    Label3->setText(QStringLiteral("0"));
    Label4->setText(QStringLiteral("0"));
    Label1->clear();
    Label2->clear();
    match_.state.MatchOver = 1;

    if (registry_.SkinNumber() == 2)
        ApplySkin(2);

    // The window gets its size now: cell geometry, frames and the first (empty) board.
    FormResize();
    ApplyLanguage();

    // The music is the last step of start-up. Opening the first track loads the soundfont, which
    // takes longer than decoding every picture, so it waits until the window is on screen (or a
    // second at most, for a window that is not painted).
    connect(client_, &BoardArea::firstPainted, this, &TForm3::StartMusicOnce, Qt::QueuedConnection);
    QTimer::singleShot(1000, this, &TForm3::StartMusicOnce);
}

void TForm3::StartMusicOnce() {
    if (musicStarted_ || ShutdownStarted)
        return;
    musicStarted_ = true;
    if (audio_ != nullptr)
        audio_->StartMusic(N22->isChecked());
}

void TForm3::LoadPicturesAtStartup() {
    pictureErrorShown_ = false;
    auto load = [this](const QString& relative) -> QImage {
        PictureLoad result = LoadPictureFile(folders_.GameFile(relative));
        if (!result.ok() && !pictureErrorShown_) {
            // One box for the first failure: a missing folder would otherwise give fifty.
            pictureErrorShown_ = true;
            ReportError(result.error);
        }
        return result.image;
    };

    DigitSheet = load(QStringLiteral("datas/Numbers.jpg"));
    BackgroundImage = load(QStringLiteral("datas/fon.jpg"));
    ResetWorkingPicture();
    const QImage lock = load(QStringLiteral("datas/close.bmp"));
    LockedOverlay = lock.isNull() ? QImage() : KeyedImage(lock, qRgb(255, 255, 255));
    DotImage = load(QStringLiteral("datas/Border.bmp"));
    dotKeyed_ = DotImage.isNull() ? QImage() : KeyedImage(DotImage, BottomLeftKey(DotImage));
    HeaderImage = load(QStringLiteral("datas/Borderup.bmp"));
    Image1->setPicture(HeaderImage.isNull() ? QImage() : KeyedImage(HeaderImage, BottomLeftKey(HeaderImage)));

    for (int k = 1; k <= 24; ++k)
        FullPictures[k] = load(PictureFileName(k, false));
    for (int k = 1; k <= 24; ++k)
        Thumbnails[k] = load(PictureFileName(k, true));
    CutDigitTiles();
}

void TForm3::CutDigitTiles() {
    for (int d = 1; d <= 9; ++d) {
        const int column = (d - 1) % 3;
        const int row = (d - 1) / 3;
        const QRect cell(236 * column, 236 * row, 235, 235);
        DigitTiles[d] = (!DigitSheet.isNull() && DigitSheet.rect().contains(cell)) ? DigitSheet.copy(cell) : QImage();
        scaledTiles_[d] = QImage();
    }
}

void TForm3::FormDestroy() {
    if (destroyed_)
        return;
    destroyed_ = true;
    ShutdownStarted = true;
    Timer1->stop();
    // Both files are attempted and each failure reported: a failed settings save must not cost
    // the players their progress.
    for (const tarvelo::FileError& failure :
         tarvelo::SaveGameFiles(settings_, registry_, folders_.playerFiles.toStdString()))
        ReportError(QStringLiteral("%1: %2").arg(QString::fromStdString(failure.file().string()),
                                                 QString::fromStdString(failure.what())));
    if (audio_ != nullptr)
        audio_->StopAll();
}
