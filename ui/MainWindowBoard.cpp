// The board area: where a pointer position lies on the board, the clicks on it, and what the
// session asks of the board, which the renderer draws.

#include "ui/MainWindow.h"

#include "session/GameSession.h"
#include "ui/BoardArea.h"
#include "ui/BoardRenderer.h"
#include "ui/GameAccessibility.h"

#include <QLabel>

void MainWindow::PointerMoved(QPointF clientPoint) {
    pointer_ = boardArea_->BoardPoint(clientPoint);
}

void MainWindow::BoardAreaClicked() {
    HideKeyboardMarks(); // a mouse player does not see the keys' cursor
    session_.BoardClick(renderer_->CellAt(pointer_));
}

void MainWindow::MoverNameBlinks(bool firstSide) {
    QLabel* name = firstSide ? firstNameLabel_ : secondNameLabel_;
    ShowLabel(name, !LabelShown(name));
}

void MainWindow::ComposeBoard(bool repaintEachCell) {
    renderer_->ComposeBoard(repaintEachCell);
}

void MainWindow::ResetWorkingPicture() {
    reviewOffered_ = false;
    renderer_->ResetWorkingPicture();
}

void MainWindow::FitPicture(int pictureNumber) {
    renderer_->FitPicture(pictureNumber);
}

void MainWindow::ShowWorkingPicture() {
    renderer_->ShowWorkingPicture();
}

void MainWindow::LayoutBoard() {
    reviewOffered_ = false;
    HideKeyboardMarks(); // a new board: until the first key press of its match
    renderer_->LayoutBoard();
    accessibility_->BoardLaidOut();
}

void MainWindow::PaintBoard() {
    renderer_->PaintBoard();
}

void MainWindow::ResetAnimationPhase() {
    renderer_->ResetAnimationPhase();
}

void MainWindow::StartAnimation() {
    renderer_->StartAnimation();
}

void MainWindow::StopAnimation() {
    renderer_->StopAnimation();
}

void MainWindow::MatchEnding() {
    HideKeyboardMarks(); // the result is seen without the keys' mark
    reviewOffered_ = true;
    accessibility_->MatchEnding();
}

void MainWindow::MoverChanged() {
    accessibility_->MoverChanged(); // what the moves did, before the focus goes to the next line
    KeyboardFollowsTheMatch();
    CoachCommandsFollow();
    StatusLineFollows();
}
