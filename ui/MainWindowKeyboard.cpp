// Keyboard play: a cursor on the cells of the mover's line and a focus frame on the gallery's
// thumbnails, moved with the arrow keys; Enter or Space does what a click there does. Both marks
// are hidden until the first key press (of a match, or of a showing of the gallery) and hide again
// at a mouse click, so a mouse player sees the game as it always was.

#include "ui/MainWindow.h"

#include "match/Match.h"
#include "match/Progression.h"
#include "session/GameSession.h"
#include "ui/BoardRenderer.h"
#include "ui/GameAccessibility.h"
#include "ui/PictureControl.h"

#include <QKeyEvent>

#include <cstdlib>

namespace {

bool IsConfirmKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

// Where a cell lies along a line: its column along a row, its row along a column.
int IndexAlong(const tarvelo::Line& line, tarvelo::Cell cell) {
    return line.isRow ? cell.column : cell.row;
}

bool IsArrowKey(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

void MainWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Escape && isFullScreen()) {
        // Escape leaves full screen, as F11 does.
        FullScreenCommand(false);
        event->accept();
        return;
    }
    if (event->modifiers() & ~Qt::KeypadModifier || !(IsArrowKey(key) || IsConfirmKey(key))) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    if (session_.GalleryShown())
        GalleryKey(key);
    else
        BoardKey(key);
    event->accept();
}

std::optional<tarvelo::Cell> MainWindow::NearestLegalCell() const {
    const tarvelo::Match& match = session_.CurrentMatch();
    const std::vector<tarvelo::Cell> legal = match.LegalCells();
    if (legal.empty())
        return std::nullopt;
    // The cell last taken is where the two cursor lines cross; at the start of a match, the centre.
    const tarvelo::Line line = match.MoverLine();
    const int from = line.isRow ? match.State().CursorCol : match.State().CursorRow;
    // The nearest by distance, the earlier one of two at the same distance.
    std::optional<tarvelo::Cell> nearest;
    int best = 0;
    for (const tarvelo::Cell cell : legal) {
        const int distance = std::abs(IndexAlong(line, cell) - from);
        if (!nearest || distance < best) {
            nearest = cell;
            best = distance;
        }
    }
    return nearest;
}

void MainWindow::BoardKey(int key) {
    const tarvelo::Match& match = session_.CurrentMatch();
    if (match.State().PendingWin) {
        // The won picture is on show: Enter or Space is the closing click.
        if (IsConfirmKey(key))
            ClickBoardWithKeys(std::nullopt);
        return;
    }
    if (!match.TakesMoves())
        return;
    if (!keyboardCell_ || !match.IsLegal(*keyboardCell_)) {
        // The first key press of the match only shows where the keys are.
        keyboardCell_ = NearestLegalCell();
        renderer_->MarkCell(keyboardCell_);
        accessibility_->KeysCellMoved();
        return;
    }
    if (IsConfirmKey(key)) {
        ClickBoardWithKeys(keyboardCell_);
        return;
    }
    // Along the mover's line only, skipping taken cells, stopping at the ends.
    const tarvelo::Line line = match.MoverLine();
    int step = 0;
    if (line.isRow && (key == Qt::Key_Left || key == Qt::Key_Right))
        step = key == Qt::Key_Left ? -1 : 1;
    if (!line.isRow && (key == Qt::Key_Up || key == Qt::Key_Down))
        step = key == Qt::Key_Up ? -1 : 1;
    if (step == 0)
        return;
    const int here = IndexAlong(line, *keyboardCell_);
    std::optional<tarvelo::Cell> next;
    for (const tarvelo::Cell cell : match.LegalCells()) {
        const int at = IndexAlong(line, cell);
        if ((at - here) * step > 0 && (!next || std::abs(at - here) < std::abs(IndexAlong(line, *next) - here)))
            next = cell;
    }
    if (next) {
        keyboardCell_ = next;
        renderer_->MarkCell(keyboardCell_);
    }
    accessibility_->KeysCellMoved(); // at an end too: the reader says where the cursor stays
}

void MainWindow::ClickBoardWithKeys(std::optional<tarvelo::Cell> cell) {
    session_.BoardClick(cell);
}

void MainWindow::KeyboardFollowsTheMatch() {
    if (!keyboardCell_)
        return;
    // After a move the line is another one: the cursor goes to its legal cell nearest to the cell
    // just taken. While the computer thinks there is none, and the cursor comes back with the
    // player's next line; it goes when the match has ended.
    const tarvelo::Match& match = session_.CurrentMatch();
    if (match.ComputerThinking()) {
        renderer_->HideMark();
        return;
    }
    keyboardCell_ = NearestLegalCell();
    renderer_->MarkCell(keyboardCell_);
    accessibility_->KeysCellMoved();
}

void MainWindow::HideKeyboardMarks() {
    keyboardCell_.reset();
    galleryFocus_ = 0;
    renderer_->HideMark();
}

int MainWindow::NewestOpenPicture() const {
    // The open picture furthest into its category; the first category wins a tie.
    int newest = 1;
    for (int picture = 1; picture <= tarvelo::PictureCount; ++picture)
        if (session_.PictureOpen(picture) && tarvelo::PictureLevel(picture) > tarvelo::PictureLevel(newest))
            newest = picture;
    return newest;
}

void MainWindow::GalleryKey(int key) {
    if (galleryFocus_ == 0) {
        // The first key press of this showing of the gallery only shows where the keys are.
        galleryFocus_ = NewestOpenPicture();
    } else if (IsConfirmKey(key)) {
        const int picture = galleryFocus_;
        ThumbnailClicked(picture); // as a click on it, a locked one included
        return;
    } else {
        // Columns are the categories, rows the places within them.
        const int per = tarvelo::PicturesPerCategory;
        int category = (galleryFocus_ - 1) / per;
        int place = (galleryFocus_ - 1) % per;
        if (key == Qt::Key_Left && category > 0)
            --category;
        if (key == Qt::Key_Right && category + 1 < tarvelo::CategoryCount)
            ++category;
        if (key == Qt::Key_Up && place > 0)
            --place;
        if (key == Qt::Key_Down && place + 1 < per)
            ++place;
        galleryFocus_ = category * per + place + 1;
    }
    MarkGalleryFocus();
    accessibility_->GalleryFocusMoved();
}
