#include "ui/BoardRenderer.h"

#include "data/RuntimeFiles.h"
#include "media/pictures/ImageFiles.h"
#include "session/GameSession.h"
#include "ui/BoardArea.h"
#include "ui/BoardGeometry.h"
#include "ui/GameFolders.h"

#include <QPainter>
#include <QTimer>

namespace {

constexpr int AnimationInterval = 80; // ms between two frames of the line animation

QImage Surface(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// `part` of `sheet` as an image of its own that reads the sheet's pixels in place: cutting copies
// nothing, and the sheet's pixels live as long as any part of them does.
QImage SheetPart(const QImage& sheet, const QRect& part) {
    auto* kept = new QImage(sheet); // shares the pixels
    const uchar* first = kept->constScanLine(part.y()) + part.x() * (kept->depth() / 8);
    return QImage(
        first, part.width(), part.height(), kept->bytesPerLine(), kept->format(),
        [](void* image) { delete static_cast<QImage*>(image); }, kept);
}

void Blit(QImage& target, const QImage& source, int x = 0, int y = 0) {
    if (source.isNull() || target.isNull())
        return;
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(x, y, source);
}

QImage KeyedAtBottomLeft(const QImage& image) {
    return image.isNull() ? QImage() : KeyedImage(image, BottomLeftKey(image));
}

} // namespace

BoardRenderer::BoardRenderer(BoardArea& area, const GameSession& session, QObject* parent)
    : QObject(parent), area_(area), session_(session), animationTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("boardRenderer"));
    animationTimer_->setObjectName(QStringLiteral("animationTimer"));
    animationTimer_->setInterval(AnimationInterval);
    connect(animationTimer_, &QTimer::timeout, this, &BoardRenderer::AnimationTick);
}

QString BoardRenderer::TakeStartupPictures(StartupPictures& pictures) {
    StartupPictureSet set = pictures.Take();
    images_.BackgroundImage = set.background;
    ResetWorkingPicture();
    images_.LockedOverlay = set.lock.isNull() ? QImage() : KeyedImage(set.lock, qRgb(255, 255, 255));
    SetDot(set.dot);
    images_.HeaderImage = set.header;
    images_.FullPictures = std::move(set.fullPictures);
    images_.Thumbnails = std::move(set.thumbnails);
    CutDigitTiles(set.digitSheet); // the tiles keep the pixels they show; the sheet goes with `set`
    return set.firstError;
}

QString BoardRenderer::LoadSkin(int skin, const GameFolders& folders) {
    const tarvelo::files::SkinPictures& files = tarvelo::files::SkinPicturesOf(skin);
    PictureLoad loads[4];
    const char* const paths[4] = {files.digitSheet, files.background, files.dot, files.header};
    for (int i = 0; i < 4; ++i) {
        loads[i] = LoadPictureFile(folders.GameFile(QString::fromLatin1(paths[i])));
        if (!loads[i].ok())
            return loads[i].error;
    }
    images_.BackgroundImage = loads[1].image;
    ResetWorkingPicture();
    SetDot(loads[2].image);
    images_.HeaderImage = loads[3].image;
    CutDigitTiles(loads[0].image);
    skin_ = skin;
    return {};
}

QImage BoardRenderer::KeyedHeader() const {
    return KeyedAtBottomLeft(images_.HeaderImage);
}

void BoardRenderer::SetDot(const QImage& dot) {
    images_.DotImage = dot;
    dotKeyed_ = KeyedAtBottomLeft(dot);
    lineFramesStale_ = true; // made of the dot
}

QImage BoardRenderer::GalleryThumbnail(int picture, bool locked) const {
    const QImage& thumbnail = images_.Thumbnails[picture];
    QImage shown = thumbnail.isNull() ? QImage() : thumbnail.convertToFormat(QImage::Format_RGB32);
    if (locked && !shown.isNull() && !images_.LockedOverlay.isNull()) {
        QPainter painter(&shown);
        painter.drawImage(0, 0, images_.LockedOverlay);
    }
    return shown;
}

std::optional<tarvelo::Cell> BoardRenderer::CellAt(int x, int y) const {
    if (images_.CellWidth <= 0 || images_.CellHeight <= 0)
        return std::nullopt;
    // Truncating division: the two pixel rows between the score panel and the board area
    // (y -2 and -1) still map to row 1.
    return tarvelo::Cell{x / images_.CellWidth + 1, y / images_.CellHeight + 1};
}

void BoardRenderer::ResetWorkingPicture() {
    images_.WorkingPicture = images_.BackgroundImage.isNull()
                                 ? QImage()
                                 : images_.BackgroundImage.convertToFormat(QImage::Format_RGB32);
}

void BoardRenderer::DrawOnWindow(const QImage& image, bool immediately) {
    QImage& screen = area_.Screen();
    Blit(screen, image);
    const QRect shown(0, board::BoardTop, screen.width(), screen.height());
    if (immediately)
        area_.repaint(shown);
    else
        area_.update(shown);
}

void BoardRenderer::PaintBoard() {
    DrawOnWindow(images_.BoardImage);
}

void BoardRenderer::ShowBackground() {
    DrawOnWindow(images_.WorkingPicture);
}

void BoardRenderer::CutDigitTiles(const QImage& sheet) {
    for (int d = 1; d <= 9; ++d) {
        const QRect cell = board::DigitTileRect(d);
        images_.DigitTiles[d] = (!sheet.isNull() && sheet.depth() % 8 == 0 && sheet.rect().contains(cell))
                                    ? SheetPart(sheet, cell)
                                    : QImage();
        scaledTiles_[d] = QImage();
    }
}

const QImage& BoardRenderer::ScaledTile(int digit) {
    // Stretched when a board first shows the digit at this cell size: the board before any match
    // shows none, and start-up need not stretch nine tiles.
    const QSize cell(images_.CellWidth, images_.CellHeight);
    QImage& scaled = scaledTiles_[digit];
    if (images_.DigitTiles[digit].isNull() || cell.isEmpty())
        scaled = QImage();
    else if (scaled.size() != cell)
        scaled = images_.DigitTiles[digit]
                     .scaled(cell, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_RGB32);
    return scaled;
}

void BoardRenderer::RebuildLineFrames() {
    const int w = images_.CellWidth;
    const int h = images_.CellHeight;
    for (int k = 0; k < 6; ++k) {
        // Each frame is drawn on a white cell; white is then made see-through.
        QImage frame = Surface(w, h);
        frame.fill(Qt::white);
        if (!dotKeyed_.isNull()) {
            QPainter painter(&frame);
            // Nearest-pixel stretching keeps the dot's edges hard, so no blend of the key colour
            // with the dot survives around it.
            for (const board::Dot& dot : board::FrameDots(w, h, k))
                painter.drawImage(dot.rect, dotKeyed_);
        }
        images_.LineFrames[k] = KeyedImage(frame, qRgb(255, 255, 255));
    }
}

void BoardRenderer::LayoutBoard() {
    if (session_.ShutdownStarted())
        return;
    const tarvelo::MatchState& state = session_.CurrentMatch().State();
    const QSize cell = board::CellSize(state.ColCount, state.RowCount);
    images_.CellWidth = cell.width();
    images_.CellHeight = cell.height();
    images_.BoardImage = Surface(board::OuterWidth, board::OuterHeight);
    Blit(images_.BoardImage, images_.WorkingPicture);
    lineFramesStale_ = true; // drawn at the animation's next tick, for the new cell size
    ComposeBoard(false);
    // The animation draws the whole board image into its own each tick; a new layout only drops
    // the old one, which may have the old size.
    images_.AnimationImage = QImage();
    PaintBoard();
}

void BoardRenderer::ComposeBoard(bool repaintEachCell) {
    if (images_.BoardImage.isNull())
        images_.BoardImage = Surface(board::OuterWidth, board::OuterHeight);
    QPainter painter(&images_.BoardImage);
    if (!images_.WorkingPicture.isNull())
        painter.drawImage(0, 0, images_.WorkingPicture);
    const tarvelo::Board& board = session_.CurrentMatch().CurrentBoard();
    const tarvelo::MatchState& state = session_.CurrentMatch().State();
    for (int c = 1; c <= state.ColCount; ++c) {
        for (int r = 1; r <= state.RowCount; ++r) {
            const std::int32_t value = board[c][r];
            if (tarvelo::IsFreeCell(value))
                painter.drawImage((c - 1) * images_.CellWidth, (r - 1) * images_.CellHeight,
                                  ScaledTile(value));
            if (repaintEachCell) {
                // The digits are laid down again cell by cell on the window.
                painter.end();
                DrawOnWindow(images_.BoardImage, true);
                painter.begin(&images_.BoardImage);
            }
        }
    }
}

void BoardRenderer::ShowWorkingPicture() {
    if (images_.BoardImage.isNull())
        images_.BoardImage = Surface(board::OuterWidth, board::OuterHeight);
    Blit(images_.BoardImage, images_.WorkingPicture);
    PaintBoard();
}

void BoardRenderer::FitPicture(int pictureNumber) {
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

void BoardRenderer::StartAnimation() {
    animationTimer_->start();
}

void BoardRenderer::StopAnimation() {
    animationTimer_->stop();
}

void BoardRenderer::AnimationTick() {
    QImage& shown = images_.AnimationImage;
    if (shown.size() != images_.BoardImage.size())
        shown = Surface(images_.BoardImage.width(), images_.BoardImage.height());
    Blit(shown, images_.BoardImage);
    // Phases 1..6 show frames 0..5 once; from then on frames 1..5 go round.
    images_.AnimationPhase += 1;
    if (images_.AnimationPhase == 7)
        images_.AnimationPhase = 2;
    const int frame = images_.AnimationPhase - 1;
    if (lineFramesStale_) {
        RebuildLineFrames();
        lineFramesStale_ = false;
    }
    const tarvelo::MatchState& state = session_.CurrentMatch().State();
    const tarvelo::Board& board = session_.CurrentMatch().CurrentBoard();
    const int w = images_.CellWidth;
    const int h = images_.CellHeight;
    if (frame >= 0 && frame < 6 && !images_.LineFrames[frame].isNull()) {
        QPainter painter(&shown);
        if (state.FirstSideToMove) {
            for (int c = 1; c <= state.ColCount; ++c)
                if (tarvelo::IsFreeCell(board[c][state.CursorRow]))
                    painter.drawImage((c - 1) * w, (state.CursorRow - 1) * h, images_.LineFrames[frame]);
        } else {
            for (int r = 1; r <= state.RowCount; ++r)
                if (tarvelo::IsFreeCell(board[state.CursorCol][r]))
                    painter.drawImage((state.CursorCol - 1) * w, (r - 1) * h, images_.LineFrames[frame]);
        }
    }
    if (images_.AnimationPhase == 1 || images_.AnimationPhase == 5)
        emit moverNameBlinks(state.FirstSideToMove);
    DrawOnWindow(shown);
}

void BoardRenderer::MarkCell(std::optional<tarvelo::Cell> cell) {
    if (!cell) {
        HideMark();
        return;
    }
    const int w = images_.CellWidth;
    const int h = images_.CellHeight;
    area_.SetKeyboardMark(QRect((cell->column - 1) * w, board::BoardTop + (cell->row - 1) * h, w, h));
}

void BoardRenderer::MarkRect(const QRect& clientRect, bool locked) {
    area_.SetKeyboardMark(clientRect, locked);
}

void BoardRenderer::HideMark() {
    area_.SetKeyboardMark({});
}
