// The board area: cell geometry, the six line frames, the composition of the board image over the
// working picture, painting, and the animation tick. Everything is composed off-screen; the
// window gets one draw per change.

#include "ui/Unit3.h"

#include "ui/BoardGeometry.h"
#include "ui/Unit3Widgets.h"
#include "ui/media/ImageFiles.h"

#include <QLabel>
#include <QPainter>

namespace {

// Composes the board area off-screen and hands each finished image to the window. FormResize
// derives the cell size from the match's column and row counts, then rescales the digit tiles,
// rebuilds the six line frames and composes the board, so it must run before ComposeBoard or the
// timer have usable sizes. ComposeBoard lays the working picture and then a digit tile per free
// cell onto BoardImage. Each Timer1Timer tick copies BoardImage into AnimationImage, draws one
// line frame over the cursor's line and blinks the mover's name. DrawOnWindow copies the result
// into the client's screen image and asks for a repaint.
QImage Surface(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// Does nothing if either image is null, so a picture that failed to load leaves the target as it
// was.
void Blit(QImage& target, const QImage& source, int x = 0, int y = 0) {
    if (source.isNull() || target.isNull())
        return;
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(x, y, source);
}

} // namespace

void TForm3::ResetWorkingPicture() {
    // A null background gives a null working picture, which ComposeBoard and Blit then skip.
    WorkingPicture = BackgroundImage.isNull() ? QImage() : BackgroundImage.convertToFormat(QImage::Format_RGB32);
}

void TForm3::DrawOnWindow(const QImage& image, bool immediately) {
    if (client_ == nullptr)
        return;
    Blit(client_->screen, image);
    // Only the area from board::BoardTop down is repainted.
    const QRect area(0, board::BoardTop, client_->screen.width(), client_->screen.height());
    // Immediate repaint lets ComposeBoard show cells one at a time; otherwise Qt merges the update
    // with later ones.
    if (immediately)
        client_->repaint(area);
    else
        client_->update(area);
}

void TForm3::FormPaint() { DrawOnWindow(BoardImage); }

void TForm3::ScaleTilesForCells() {
    for (int d = 1; d <= 9; ++d) {
        // A missing tile or a zero cell size leaves an empty tile, which ComposeBoard then skips.
        if (DigitTiles[d].isNull() || CellWidth <= 0 || CellHeight <= 0) {
            scaledTiles_[d] = QImage();
            continue;
        }
        // Tiles already at the cell size are kept, so repeated composition does not rescale them.
        if (scaledTiles_[d].size() == QSize(CellWidth, CellHeight))
            continue;
        scaledTiles_[d] = DigitTiles[d]
                              .scaled(CellWidth, CellHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    }
}

void TForm3::RebuildLineFrames() {
    FrameScratch = Surface(CellWidth, CellHeight);
    FrameScratch.fill(Qt::white);
    // Each frame starts on a white surface and gets the dots for step k. White is keyed out at
    // 323, so only the dots show. The refill at 324 clears the surface for the next frame.
    for (int k = 0; k < 6; ++k) {
        if (!dotKeyed_.isNull()) {
            QPainter painter(&FrameScratch);
            // Nearest-pixel stretching keeps the dot's edges hard, so no blend of the key colour
            // with the dot survives around it.
            for (const board::Dot& dot : board::FrameDots(CellWidth, CellHeight, k))
                painter.drawImage(dot.rect, dotKeyed_);
        }
        LineFrames[k] = KeyedImage(FrameScratch, qRgb(255, 255, 255));
        FrameScratch.fill(Qt::white);
    }
}

void TForm3::FormResize() {
    if (ShutdownStarted)
        return;
    const QSize cell = board::CellSize(match_.state.ColCount, match_.state.RowCount);
    CellWidth = cell.width();
    CellHeight = cell.height();
    CellScratch = Surface(CellWidth, CellHeight);
    ScaleTilesForCells();
    // A fresh black surface at the outer size, with the working picture over it, so no image of
    // the previous size survives.
    BoardImage = Surface(board::OuterWidth, board::OuterHeight);
    Blit(BoardImage, WorkingPicture);
    RebuildLineFrames();
    ComposeBoard(false);
    // Starting AnimationImage as a copy gives the first tick a matching size.
    AnimationImage = BoardImage.copy();
    FormPaint();
}

void TForm3::ComposeBoard(bool repaintEachCell) {
    if (BoardImage.isNull())
        BoardImage = Surface(board::OuterWidth, board::OuterHeight);
    ScaleTilesForCells();
    QPainter painter(&BoardImage);
    if (!WorkingPicture.isNull())
        painter.drawImage(0, 0, WorkingPicture);
    const tarvelo::Board& board = match_.board;
    for (int c = 1; c <= match_.state.ColCount; ++c) {
        for (int r = 1; r <= match_.state.RowCount; ++r) {
            const std::int32_t value = board[c][r];
            // Cells that are not free, or that have no tile, show the working picture through.
            if (tarvelo::IsFreeCell(value) && !scaledTiles_[value].isNull())
                painter.drawImage((c - 1) * CellWidth, (r - 1) * CellHeight, scaledTiles_[value]);
            // The painter is ended so the cell just drawn is finished in BoardImage before it is
            // copied to the window, then reopened.
            if (repaintEachCell) {
                // The digits are laid down again cell by cell on the window.
                painter.end();
                DrawOnWindow(BoardImage, true);
                painter.begin(&BoardImage);
            }
        }
    }
}

void TForm3::ShowWorkingPicture() {
    if (BoardImage.isNull())
        BoardImage = Surface(board::OuterWidth, board::OuterHeight);
    Blit(BoardImage, WorkingPicture);
    FormPaint();
}

void TForm3::StartTimer1() { Timer1->start(); }

void TForm3::StopTimer1() { Timer1->stop(); }

void TForm3::Timer1Timer() {
    // The animation surface follows the board's size if a resize changed it.
    if (AnimationImage.size() != BoardImage.size())
        AnimationImage = Surface(BoardImage.width(), BoardImage.height());
    Blit(AnimationImage, BoardImage);
    // From 0 the phases run 1..6 and then 2..6 again. Frame 0 appears only on the first tick after
    // a reset, and after that frames 1..5 cycle.
    AnimationPhase += 1;
    if (AnimationPhase == 7)
        AnimationPhase = 2;
    const int frame = AnimationPhase - 1;
    const tarvelo::MatchState& state = match_.state;
    const tarvelo::Board& board = match_.board;
    if (frame >= 0 && frame < 6 && !LineFrames[frame].isNull()) {
        QPainter painter(&AnimationImage);
        // The first side's frames run along the cursor row, the second side's down the cursor
        // column, over free cells only.
        if (state.FirstSideToMove) {
            for (int c = 1; c <= state.ColCount; ++c)
                if (tarvelo::IsFreeCell(board[c][state.CursorRow]))
                    painter.drawImage((c - 1) * CellWidth, (state.CursorRow - 1) * CellHeight, LineFrames[frame]);
        } else {
            for (int r = 1; r <= state.RowCount; ++r)
                if (tarvelo::IsFreeCell(board[state.CursorCol][r]))
                    painter.drawImage((state.CursorCol - 1) * CellWidth, (r - 1) * CellHeight, LineFrames[frame]);
        }
    }
    // Phase 5 comes once per five-tick cycle, so the name toggles every fifth tick. Phase 1 adds
    // one toggle after a reset to 0.
    if (AnimationPhase == 1 || AnimationPhase == 5) {
        QLabel* name = state.FirstSideToMove ? Label1 : Label2;
        name->setVisible(name->isHidden());
    }
    DrawOnWindow(AnimationImage);
}
