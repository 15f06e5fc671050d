// The board area: where a pointer position lies on the board, the cell geometry, the six line
// frames, the composition of the board image over the working picture, painting, and the animation
// tick. Everything is composed off-screen; the window gets one draw per change.

#include "ui/MainWindow.h"

#include "ui/BoardArea.h"
#include "ui/BoardGeometry.h"
#include "media/pictures/ImageFiles.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace {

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

} // namespace

void MainWindow::PointerMoved(int clientX, int clientY) {
    pointerX_ = clientX;
    pointerY_ = clientY - board::BoardTop;
}

void MainWindow::BoardAreaClicked() {
    HideKeyboardMarks(); // a mouse player does not see the keys' cursor
    std::optional<tarvelo::Cell> cell;
    if (images_.CellWidth > 0 && images_.CellHeight > 0) {
        // Truncating division: the two pixel rows between the score panel and the board area
        // (y -2 and -1) still map to row 1.
        cell = tarvelo::Cell{pointerX_ / images_.CellWidth + 1, pointerY_ / images_.CellHeight + 1};
    }
    match_.BoardClick(cell);
}

void MainWindow::ResetWorkingPicture() {
    images_.WorkingPicture = images_.BackgroundImage.isNull()
                                 ? QImage()
                                 : images_.BackgroundImage.convertToFormat(QImage::Format_RGB32);
}

void MainWindow::DrawOnWindow(const QImage& image, bool immediately) {
    QImage& screen = boardArea_->Screen();
    Blit(screen, image);
    const QRect area(0, board::BoardTop, screen.width(), screen.height());
    if (immediately)
        boardArea_->repaint(area);
    else
        boardArea_->update(area);
}

void MainWindow::PaintBoard() {
    DrawOnWindow(images_.BoardImage);
}

void MainWindow::CutDigitTiles() {
    for (int d = 1; d <= 9; ++d) {
        const QRect cell = board::DigitTileRect(d);
        const QImage& sheet = images_.DigitSheet;
        images_.DigitTiles[d] = (!sheet.isNull() && sheet.depth() % 8 == 0 && sheet.rect().contains(cell))
                                    ? SheetPart(sheet, cell)
                                    : QImage();
        scaledTiles_[d] = QImage();
    }
}

const QImage& MainWindow::ScaledTile(int digit) {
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

void MainWindow::RebuildLineFrames() {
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

void MainWindow::LayoutBoard() {
    if (ShutdownStarted)
        return;
    const tarvelo::MatchState& state = match_.State();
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

void MainWindow::ComposeBoard(bool repaintEachCell) {
    if (images_.BoardImage.isNull())
        images_.BoardImage = Surface(board::OuterWidth, board::OuterHeight);
    QPainter painter(&images_.BoardImage);
    if (!images_.WorkingPicture.isNull())
        painter.drawImage(0, 0, images_.WorkingPicture);
    const tarvelo::Board& board = match_.CurrentBoard();
    const tarvelo::MatchState& state = match_.State();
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

void MainWindow::ShowWorkingPicture() {
    if (images_.BoardImage.isNull())
        images_.BoardImage = Surface(board::OuterWidth, board::OuterHeight);
    Blit(images_.BoardImage, images_.WorkingPicture);
    PaintBoard();
}

void MainWindow::AnimationTick() {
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
    const tarvelo::MatchState& state = match_.State();
    const tarvelo::Board& board = match_.CurrentBoard();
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
    // The mover's name blinks: hidden at the first phase, shown again at the fifth.
    if (images_.AnimationPhase == 1 || images_.AnimationPhase == 5) {
        QLabel* name = state.FirstSideToMove ? firstNameLabel_ : secondNameLabel_;
        name->setVisible(name->isHidden());
    }
    DrawOnWindow(shown);
}
