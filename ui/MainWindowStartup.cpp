// Start-up and shutdown of the main window: the data files, every picture of the game, the
// start-up look of the score panel, and the saving of both data files when the window closes.

#include "ui/MainWindow.h"

#include "data/GameFiles.h"
#include "ui/BoardArea.h"
#include "media/audio/GameAudio.h"
#include "ui/PictureControl.h"
#include "ui/Prompt.h"
#include "media/pictures/ImageFiles.h"

#include <QAction>
#include <QLabel>
#include <QTimer>

#include <optional>

namespace {

// "<folder>/Opt.dat: File not found": the file with the folder it was looked for in.
QString DataFileMessage(const tarvelo::FileError& failure) {
    return QStringLiteral("%1: %2").arg(QString::fromStdString(failure.file().string()),
                                        QString::fromStdString(failure.what()));
}

} // namespace

void MainWindow::Start(StartupPictures* pictures) {
    // The pictures decode on other threads while the data files are read.
    std::optional<StartupPictures> ownPictures;
    if (pictures == nullptr)
        pictures = &ownPictures.emplace(folders_.gameFiles);
    tarvelo::RemoveSaveLeftovers(folders_.playerFiles.toStdString());
    // A failed data file is reported and the game goes on with what the loader could read
    // (readable built-in texts, an empty registry), so it can always be played.
    for (const tarvelo::FileError& failure :
         tarvelo::LoadGameFiles(settings_, registry_, folders_.playerFiles.toStdString()))
        ReportError(DataFileMessage(failure));
    if (!registry_.HasPlayers()) {
        singleGameAction_->setEnabled(false);
        twoPlayersAction_->setEnabled(false);
        recordsAction_->setEnabled(false);
    }

    LoadPicturesAtStartup(*pictures);

    // The score panel before any match: three noughts, the difference in white, no names.
    SetLabelColor(tarvelo::PanelLabel::Difference, tarvelo::WhiteColor);
    for (QLabel* label : {differenceLabel_, firstTotalLabel_, secondTotalLabel_})
        label->setText(QStringLiteral("0"));
    firstNameLabel_->clear();
    secondNameLabel_->clear();

    if (registry_.SkinNumber() == 2)
        ApplySkin(2);

    // The window gets its size now: cell geometry, frames and the first (empty) board.
    LayoutBoard();
    ApplyLanguage();
    boardArea_->setFocus(); // the keys play the board and the gallery

    // The music is the last step of start-up. Opening the first track loads the soundfont, which
    // takes longer than decoding every picture, so it waits until the window is on screen (or a
    // second at most, for a window that is not painted).
    connect(boardArea_, &BoardArea::firstPainted, this, &MainWindow::StartMusicOnce, Qt::QueuedConnection);
    QTimer::singleShot(1000, this, &MainWindow::StartMusicOnce);
    // The other windows are built once the first paint is on screen, while the sound opens.
    connect(boardArea_, &BoardArea::firstPainted, this, &MainWindow::BuildOtherWindows, Qt::QueuedConnection);
}

void MainWindow::StartMusicOnce() {
    if (musicStarted_ || ShutdownStarted)
        return;
    musicStarted_ = true;
    if (audio_ != nullptr)
        audio_->StartMusic(musicAction_->isChecked());
}

void MainWindow::LoadPicturesAtStartup(StartupPictures& pictures) {
    StartupPictureSet set = pictures.Take();
    if (!set.firstError.isEmpty())
        ReportError(set.firstError);

    images_.DigitSheet = set.digitSheet;
    images_.BackgroundImage = set.background;
    ResetWorkingPicture();
    images_.LockedOverlay = set.lock.isNull() ? QImage() : KeyedImage(set.lock, qRgb(255, 255, 255));
    images_.DotImage = set.dot;
    dotKeyed_ =
        images_.DotImage.isNull() ? QImage() : KeyedImage(images_.DotImage, BottomLeftKey(images_.DotImage));
    images_.HeaderImage = set.header;
    headerPicture_->SetPicture(images_.HeaderImage.isNull()
                                   ? QImage()
                                   : KeyedImage(images_.HeaderImage, BottomLeftKey(images_.HeaderImage)));
    images_.FullPictures = std::move(set.fullPictures);
    images_.Thumbnails = std::move(set.thumbnails);
    CutDigitTiles();
    images_.DigitSheet = QImage(); // the tiles keep the pixels they show
}

void MainWindow::Shutdown() {
    if (ShutdownStarted)
        return;
    ShutdownStarted = true;
    animationTimer_->stop();
    // Both files are attempted and each failure reported: a failed settings save must not cost
    // the players their progress.
    for (const tarvelo::FileError& failure :
         tarvelo::SaveGameFiles(settings_, registry_, folders_.playerFiles.toStdString()))
        ReportError(DataFileMessage(failure));
    if (audio_ != nullptr)
        audio_->StopAll();
}
