#include "match/Match.h"

#include "match/Levels.h"

#include <cstdlib>

namespace tarvelo {

namespace {

bool InBoardStorage(int index) {
    return index >= 1 && index <= BoardCapacity;
}

} // namespace

Match::Match(MatchView& view, AnalysisSink& analysis, RandomSource& random)
    : view_(view), analysis_(analysis), random_(random) {}

// Cells left of or above the board (the window maps any pointer position) are rejected here too,
// so no test reads outside the board's storage.
bool Match::IsLegalFirstSideMove(Cell cell) const {
    return cell.column >= 1 && cell.column <= state_.ColCount && InBoardStorage(cell.column) &&
           cell.row == state_.CursorRow && InBoardStorage(cell.row) &&
           IsFreeCell(board_[cell.column][cell.row]);
}

bool Match::IsLegalSecondSideMove(Cell cell) const {
    return cell.row >= 1 && cell.row <= state_.RowCount && InBoardStorage(cell.row) &&
           cell.column == state_.CursorCol && InBoardStorage(cell.column) &&
           IsFreeCell(board_[cell.column][cell.row]);
}

bool Match::ColumnHasFreeCell(int column) const {
    if (!InBoardStorage(column))
        return false;
    for (int r = 1; r <= state_.RowCount && r <= BoardCapacity; ++r)
        if (IsFreeCell(board_[column][r]))
            return true;
    return false;
}

bool Match::RowHasFreeCell(int row) const {
    if (!InBoardStorage(row))
        return false;
    for (int c = 1; c <= state_.ColCount && c <= BoardCapacity; ++c)
        if (IsFreeCell(board_[c][row]))
            return true;
    return false;
}

void Match::TakeCell(Cell cell, Mover mover, bool fromClick, bool playerMoveInSingleGame) {
    const auto [column, row] = cell;
    if (fromClick)
        view_.PlayMoveEffect();
    view_.SetLabelVisible(PanelLabel::FirstName, true);
    view_.SetLabelVisible(PanelLabel::SecondName, true);

    if (mover == Mover::FirstSide)
        state_.CursorCol = column;
    else
        state_.CursorRow = row;
    if (state_.TwoPlayerActive)
        state_.FirstSideToMove = !state_.FirstSideToMove;

    const std::int32_t digit = board_[column][row];
    std::int32_t& total = mover == Mover::FirstSide ? state_.FirstTotal : state_.SecondTotal;
    total += digit;
    state_.Difference = state_.FirstTotal - state_.SecondTotal;

    view_.SetLabelText(PanelLabel::Difference, std::to_string(std::abs(state_.Difference)));
    view_.SetLabelText(mover == Mover::FirstSide ? PanelLabel::FirstTotal : PanelLabel::SecondTotal,
                       std::to_string(total));

    const Rgb leader = state_.Difference > 0   ? view_.LabelColor(PanelLabel::FirstName)
                       : state_.Difference < 0 ? view_.LabelColor(PanelLabel::SecondName)
                                               : WhiteColor;
    view_.SetLabelColor(PanelLabel::DifferenceHeading, leader);
    view_.SetLabelColor(PanelLabel::Difference, leader);

    board_[column][row] = CellTaken;
    view_.ComposeBoard(playerMoveInSingleGame);

    // The player's move in a single game leaves this to ComputerReply.
    if (playerMoveInSingleGame)
        return;
    const bool nextLineHasFreeCell =
        mover == Mover::FirstSide ? ColumnHasFreeCell(state_.CursorCol) : RowHasFreeCell(state_.CursorRow);
    state_.MatchOver = nextLineHasFreeCell ? 0 : 1;
}

void Match::ComputerReply() {
    if (!ColumnHasFreeCell(state_.CursorCol)) {
        state_.MatchOver = 1;
        return;
    }
    state_.MatchOver = 0;
    const int row = ComputerMove(state_.CursorCol, -state_.Difference);
    if (row == 0) {
        // The search could not choose (SearchDepth 0): the computer cannot move, so the match ends
        // with the current totals rather than letting the player move twice.
        state_.MatchOver = 1;
        return;
    }
    state_.CursorRow = row;
    TakeCell({state_.CursorCol, row}, Mover::SecondSide, false, false);
}

int Match::ComputerMove(int column, int lead) {
    return opponent_.ComputerMove(board_, state_.ColCount, state_.RowCount, state_.SearchDepth, column, lead,
                                  analysis_);
}

void Match::MarkCellTaken(Cell cell) {
    if (cell.column >= 1 && cell.column <= state_.ColCount && cell.row >= 1 && cell.row <= state_.RowCount &&
        InBoardStorage(cell.column) && InBoardStorage(cell.row))
        board_[cell.column][cell.row] = CellTaken;
}

void Match::BoardClick(std::optional<Cell> clicked) {
    if (state_.TwoPlayerActive && clicked) {
        if (state_.FirstSideToMove && IsLegalFirstSideMove(*clicked))
            TakeCell(*clicked, Mover::FirstSide, true, false);
        // Cannot take a second move in the same click: the clicked cell is taken now.
        if (!state_.FirstSideToMove && IsLegalSecondSideMove(*clicked))
            TakeCell(*clicked, Mover::SecondSide, true, false);
    }

    if (state_.PendingWin) {
        state_.SingleGameActive = false;
        state_.MatchOver = 1;
        view_.ResetWorkingPicture();
        view_.ShowWorkingPicture();
        view_.CompleteWonGame();
        view_.ShowGallery();
        state_.PendingWin = false;
    }

    if (state_.SingleGameActive) {
        if (clicked && IsLegalFirstSideMove(*clicked)) {
            TakeCell(*clicked, Mover::FirstSide, true, true);
            ComputerReply();
        }
        if (state_.MatchOver == 1)
            EndSingleGame();
    }

    if (state_.MatchOver == 1 && state_.TwoPlayerActive)
        EndTwoPlayerMatch();
}

void Match::EndSingleGame() {
    view_.StopAnimation();
    if (state_.Difference > 0) {
        // The whole picture stays on show; the next click completes the game.
        view_.ShowWorkingPicture();
        state_.PendingWin = true;
        view_.ShowMessage(view_.LabelText(PanelLabel::FirstName) + view_.Text(RulesText::Winner));
        return;
    }
    state_.SingleGameActive = false;
    const bool lost = state_.Difference < 0;
    // The computer's last move was composed without a repaint: the board as it stands is drawn
    // before the result box stands over it.
    view_.PaintBoard();
    view_.ShowMessage(lost ? view_.LabelText(PanelLabel::FirstName) + view_.Text(RulesText::Lost)
                           : view_.Text(RulesText::Draw));
    view_.ResetWorkingPicture();
    view_.ShowWorkingPicture();
    if (lost)
        view_.RelockAfterLoss();
    state_.PendingWin = false;
    view_.ShowGallery();
}

void Match::EndTwoPlayerMatch() {
    if (state_.Difference > 0)
        view_.ShowMessage(view_.LabelText(PanelLabel::FirstName) + view_.Text(RulesText::Winner));
    else if (state_.Difference < 0)
        view_.ShowMessage(view_.LabelText(PanelLabel::SecondName) + view_.Text(RulesText::Winner));
    else
        view_.ShowMessage(view_.Text(RulesText::Draw));
    state_.TwoPlayerActive = false;
    // The animation keeps running while the message is open, unlike a single game.
    view_.StopAnimation();
}

void Match::GenerateBoard(int n, int k) {
    if (n < 1 || n > BoardCapacity)
        return;
    state_.ColCount = n;
    state_.RowCount = n;
    state_.CursorCol = n / 2 + 1;
    state_.CursorRow = n / 2 + 1;
    random_.SeedFromClock();
    for (int c = 1; c <= n; ++c)
        for (int r = 1; r <= n; ++r)
            board_[c][r] = random_.Uniform(1, k);
}

// Totals and difference back to zero, the difference shown white and "0".
void Match::ResetScorePanel() {
    state_.FirstTotal = 0;
    state_.SecondTotal = 0;
    state_.Difference = 0;
    state_.FirstSideToMove = true;
    view_.SetLabelColor(PanelLabel::Difference, WhiteColor);
    view_.SetLabelText(PanelLabel::Difference, "0");
}

void Match::StartTwoPlayerMatch(const std::string& firstName, const std::string& secondName) {
    view_.SetLabelText(PanelLabel::FirstName, firstName);
    view_.SetLabelText(PanelLabel::SecondName, secondName);
    view_.SetLabelText(PanelLabel::FirstTotal, "0");
    view_.SetLabelText(PanelLabel::SecondTotal, "0");
    view_.SetLabelText(PanelLabel::DifferenceHeading, view_.Text(RulesText::Difference));
    view_.SetLabelText(PanelLabel::Difference, "0");
    view_.ApplyLanguage();

    state_.TwoPlayerActive = true;
    state_.PendingWin = false;
    ResetScorePanel();

    GenerateBoard(TwoPlayerBoardSize, TwoPlayerHighestDigit);
    view_.ResetAnimationPhase();
    state_.MatchOver = 0;

    view_.LayoutBoard();
    view_.PaintBoard();
    view_.StartAnimation();
}

void Match::StartSingleGame(int pictureNumber, const std::string& playerName) {
    if (pictureNumber < 1 || pictureNumber > PictureCount)
        return;
    state_.PendingWin = false;
    view_.HideGallery();

    view_.SetLabelText(PanelLabel::SecondName, view_.Text(RulesText::Computer));
    view_.SetLabelText(PanelLabel::FirstTotal, "0");
    view_.SetLabelText(PanelLabel::SecondTotal, "0");
    view_.SetLabelText(PanelLabel::DifferenceHeading, view_.Text(RulesText::Difference));
    view_.SetLabelText(PanelLabel::Difference, "0");
    view_.ApplyLanguage();

    ResetScorePanel();
    view_.SetLabelText(PanelLabel::FirstName, playerName);
    state_.SingleGameActive = true;

    view_.FitPicture(pictureNumber);
    view_.ResetAnimationPhase();
    state_.MatchOver = 0;

    const LevelInfo level = LevelTable(PictureLevel(pictureNumber));
    state_.SearchDepth = level.searchDepth;
    GenerateBoard(level.boardSize, level.highestDigit);

    view_.StartAnimation();
    view_.LayoutBoard();
    view_.PaintBoard();

    // On these levels the computer opens, in the centre column, with a lead of 0.
    if (level.computerOpens)
        ComputerReply();
}

void Match::EndMatchWithoutResult() {
    state_.MatchOver = 1;
    state_.SingleGameActive = false;
    state_.TwoPlayerActive = false;
    view_.StopAnimation();
}

} // namespace tarvelo
