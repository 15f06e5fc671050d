// Keyboard play: a cursor on the cells of the mover's line and a focus frame on the gallery's
// thumbnails, moved with the arrow keys; Enter or Space does what a click there does. Both marks
// are hidden until the first key press (of a match, or of a showing of the gallery) and hide again
// at a mouse click, so a mouse player sees the game as it always was.

#include "ui/MainWindow.h"

#include "match/Progression.h"
#include "session/GameSession.h"
#include "ui/BoardRenderer.h"
#include "ui/PictureControl.h"

#include <QKeyEvent>

namespace {

bool IsConfirmKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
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
    if (thumbnails_[1]->isVisible())
        GalleryKey(key);
    else
        BoardKey(key);
    event->accept();
}

bool MainWindow::KeyboardLineIsRow() const {
    const tarvelo::MatchState& state = session_.CurrentMatch().State();
    return !state.TwoPlayerActive || state.FirstSideToMove;
}

bool MainWindow::KeyboardCellFree(int index) const {
    const tarvelo::MatchState& state = session_.CurrentMatch().State();
    const tarvelo::Board& board = session_.CurrentMatch().CurrentBoard();
    if (KeyboardLineIsRow())
        return index >= 1 && index <= state.ColCount && tarvelo::IsFreeCell(board[index][state.CursorRow]);
    return index >= 1 && index <= state.RowCount && tarvelo::IsFreeCell(board[state.CursorCol][index]);
}

tarvelo::Cell MainWindow::KeyboardCellAt(int index) const {
    const tarvelo::MatchState& state = session_.CurrentMatch().State();
    return KeyboardLineIsRow() ? tarvelo::Cell{index, state.CursorRow}
                               : tarvelo::Cell{state.CursorCol, index};
}

std::optional<tarvelo::Cell> MainWindow::NearestFreeCellOfLine() const {
    const tarvelo::MatchState& state = session_.CurrentMatch().State();
    // The cell last taken is where the two cursor lines cross; at the start of a match, the centre.
    const int from = KeyboardLineIsRow() ? state.CursorCol : state.CursorRow;
    const int length = KeyboardLineIsRow() ? state.ColCount : state.RowCount;
    for (int distance = 0; distance < length; ++distance)
        for (const int index : {from - distance, from + distance})
            if (KeyboardCellFree(index))
                return KeyboardCellAt(index);
    return std::nullopt;
}

bool MainWindow::MatchTakesKeys() const {
    const tarvelo::MatchState& state = session_.CurrentMatch().State();
    return state.MatchOver == 0 && (state.SingleGameActive || state.TwoPlayerActive);
}

void MainWindow::BoardKey(int key) {
    if (session_.CurrentMatch().State().PendingWin) {
        // The won picture is on show: Enter or Space is the closing click.
        if (IsConfirmKey(key))
            ClickBoardWithKeys(std::nullopt);
        return;
    }
    if (!MatchTakesKeys())
        return;
    if (!keyboardCell_) {
        // The first key press of the match only shows where the keys are.
        keyboardCell_ = NearestFreeCellOfLine();
        renderer_->MarkCell(keyboardCell_);
        return;
    }
    if (IsConfirmKey(key)) {
        ClickBoardWithKeys(keyboardCell_);
        return;
    }
    // Along the mover's line only, skipping taken cells, stopping at the ends.
    const bool row = KeyboardLineIsRow();
    int step = 0;
    if (row && (key == Qt::Key_Left || key == Qt::Key_Right))
        step = key == Qt::Key_Left ? -1 : 1;
    if (!row && (key == Qt::Key_Up || key == Qt::Key_Down))
        step = key == Qt::Key_Up ? -1 : 1;
    if (step == 0)
        return;
    const int length =
        row ? session_.CurrentMatch().State().ColCount : session_.CurrentMatch().State().RowCount;
    for (int index = (row ? keyboardCell_->column : keyboardCell_->row) + step; index >= 1 && index <= length;
         index += step) {
        if (KeyboardCellFree(index)) {
            keyboardCell_ = KeyboardCellAt(index);
            renderer_->MarkCell(keyboardCell_);
            return;
        }
    }
}

void MainWindow::ClickBoardWithKeys(std::optional<tarvelo::Cell> cell) {
    session_.BoardClick(cell);
    KeyboardFollowsTheMatch();
}

void MainWindow::KeyboardFollowsTheMatch() {
    if (!keyboardCell_)
        return;
    // After a move the line is another one: the cursor goes to its free cell nearest to the cell
    // just taken, or away when the match has ended.
    keyboardCell_ = MatchTakesKeys() ? NearestFreeCellOfLine() : std::nullopt;
    renderer_->MarkCell(keyboardCell_);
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
}
