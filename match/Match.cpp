#include "match/Match.h"

#include "match/Levels.h"

#include <cstdlib>

namespace tarvelo {

namespace {

// Entries of the language table used by the rules.
constexpr int TextDifference = 26;
constexpr int TextWinner = 27;
constexpr int TextDraw = 28;
constexpr int TextComputer = 32;
constexpr int TextLost = 36;

bool InBoardStorage(int index) {
    return index >= 1 && index <= BoardCapacity;
}

} // namespace

Match::Match(MatchView& view, AnalysisSink& analysis, RandomSource& random)
    : view_(view), analysis_(analysis), random_(random) {}

void Match::FormMouseMove(int clientX, int clientY) {
    state.PointerX = clientX;
    state.PointerY = clientY - 50;
}

bool Match::ClickedCell(int& column, int& row) const {
    const int width = view_.cellWidth();
    const int height = view_.cellHeight();
    if (width <= 0 || height <= 0)
        return false;
    // Truncating division: the two pixel rows above the board area (y -1 and -2) still map to row 1.
    column = state.PointerX / width + 1;
    row = state.PointerY / height + 1;
    return true;
}

// Coordinates left of or above the board (possible with negative pointer positions) are rejected
// here too, so no test reads outside the board's storage.
bool Match::IsLegalFirstSideMove(int column, int row) const {
    return column >= 1 && column <= state.ColCount && InBoardStorage(column) && row == state.CursorRow &&
           InBoardStorage(row) && IsFreeCell(board[column][row]);
}

bool Match::IsLegalSecondSideMove(int column, int row) const {
    return row >= 1 && row <= state.RowCount && InBoardStorage(row) && column == state.CursorCol &&
           InBoardStorage(column) && IsFreeCell(board[column][row]);
}

bool Match::ColumnHasFreeCell(int column) const {
    if (!InBoardStorage(column))
        return false;
    for (int r = 1; r <= state.RowCount && r <= BoardCapacity; ++r)
        if (IsFreeCell(board[column][r]))
            return true;
    return false;
}

bool Match::RowHasFreeCell(int row) const {
    if (!InBoardStorage(row))
        return false;
    for (int c = 1; c <= state.ColCount && c <= BoardCapacity; ++c)
        if (IsFreeCell(board[c][row]))
            return true;
    return false;
}

void Match::TakeCell(int column, int row, Mover mover, bool fromClick, bool playerMoveInSingleGame) {
    if (fromClick)
        view_.playMoveEffect();
    view_.setLabelVisible(PanelLabel::Label1, true);
    view_.setLabelVisible(PanelLabel::Label2, true);

    if (mover == Mover::FirstSide)
        state.CursorCol = column;
    else
        state.CursorRow = row;
    if (state.TwoPlayerActive)
        state.FirstSideToMove = !state.FirstSideToMove;

    const std::int32_t digit = board[column][row];
    std::int32_t& total = mover == Mover::FirstSide ? state.FirstTotal : state.SecondTotal;
    total += digit;
    state.Difference = state.FirstTotal - state.SecondTotal;

    view_.setLabelText(PanelLabel::Label6, std::to_string(std::abs(state.Difference)));
    view_.setLabelText(mover == Mover::FirstSide ? PanelLabel::Label3 : PanelLabel::Label4,
                       std::to_string(total));

    const Rgb leader = state.Difference > 0   ? view_.labelColor(PanelLabel::Label1)
                       : state.Difference < 0 ? view_.labelColor(PanelLabel::Label2)
                                              : WhiteColor;
    view_.setLabelColor(PanelLabel::Label5, leader);
    view_.setLabelColor(PanelLabel::Label6, leader);

    board[column][row] = CellTaken;
    view_.composeBoard(playerMoveInSingleGame);

    // The player's move in a single game leaves this to ComputerReply.
    if (playerMoveInSingleGame)
        return;
    const bool nextLineHasFreeCell =
        mover == Mover::FirstSide ? ColumnHasFreeCell(state.CursorCol) : RowHasFreeCell(state.CursorRow);
    state.MatchOver = nextLineHasFreeCell ? 0 : 1;
}

void Match::ComputerReply() {
    if (!ColumnHasFreeCell(state.CursorCol)) {
        state.MatchOver = 1;
        return;
    }
    state.MatchOver = 0;
    const int row = ComputerMove(state.CursorCol, -state.Difference);
    if (row == 0) {
        // The search could not choose (SearchDepth 0): the computer cannot move, so the match ends
        // with the current totals rather than letting the player move twice.
        state.MatchOver = 1;
        return;
    }
    state.CursorRow = row;
    TakeCell(state.CursorCol, row, Mover::SecondSide, false, false);
}

int Match::ComputerMove(int column, int lead) {
    return opponent_.ComputerMove(board, state.ColCount, state.RowCount, state.SearchDepth, column, lead,
                                  analysis_);
}

void Match::FormClick() {
    if (state.TwoPlayerActive) {
        int column = 0, row = 0;
        if (ClickedCell(column, row)) {
            if (state.FirstSideToMove && IsLegalFirstSideMove(column, row))
                TakeCell(column, row, Mover::FirstSide, true, false);
            // Cannot take a second move in the same click: the clicked cell is taken now.
            if (!state.FirstSideToMove && IsLegalSecondSideMove(column, row))
                TakeCell(column, row, Mover::SecondSide, true, false);
        }
    }

    if (state.PendingWin) {
        state.SingleGameActive = false;
        state.MatchOver = 1;
        view_.resetWorkingPicture();
        view_.showWorkingPicture();
        view_.completeWonGame();
        view_.showGallery();
        state.PendingWin = false;
    }

    if (state.SingleGameActive) {
        int column = 0, row = 0;
        if (ClickedCell(column, row) && IsLegalFirstSideMove(column, row)) {
            TakeCell(column, row, Mover::FirstSide, true, true);
            ComputerReply();
        }
        if (state.MatchOver == 1)
            EndSingleGame();
    }

    if (state.MatchOver == 1 && state.TwoPlayerActive)
        EndTwoPlayerMatch();
}

void Match::EndSingleGame() {
    view_.stopTimer();
    if (state.Difference > 0) {
        // The whole picture stays on show; the next click completes the game.
        view_.showWorkingPicture();
        state.PendingWin = true;
        view_.showMessage(view_.labelText(PanelLabel::Label1) + view_.languageText(TextWinner));
        return;
    }
    state.SingleGameActive = false;
    const bool lost = state.Difference < 0;
    view_.showMessage(lost ? view_.labelText(PanelLabel::Label1) + view_.languageText(TextLost)
                           : view_.languageText(TextDraw));
    view_.resetWorkingPicture();
    view_.showWorkingPicture();
    if (lost)
        view_.relockAfterLoss();
    state.PendingWin = false;
    view_.showGallery();
}

void Match::EndTwoPlayerMatch() {
    if (state.Difference > 0)
        view_.showMessage(view_.labelText(PanelLabel::Label1) + view_.languageText(TextWinner));
    else if (state.Difference < 0)
        view_.showMessage(view_.labelText(PanelLabel::Label2) + view_.languageText(TextWinner));
    else
        view_.showMessage(view_.languageText(TextDraw));
    state.TwoPlayerActive = false;
    // The animation keeps running while the message is open, unlike a single game.
    view_.stopTimer();
}

void Match::GenerateBoard(int n, int k) {
    if (n < 1 || n > BoardCapacity)
        return;
    state.ColCount = n;
    state.RowCount = n;
    state.CursorCol = n / 2 + 1;
    state.CursorRow = n / 2 + 1;
    random_.SeedFromClock();
    for (int c = 1; c <= n; ++c)
        for (int r = 1; r <= n; ++r)
            board[c][r] = random_.Uniform(1, k);
}

// Totals and difference back to zero, with Label6 white and "0".
void Match::ResetScorePanel() {
    state.FirstTotal = 0;
    state.SecondTotal = 0;
    state.Difference = 0;
    state.FirstSideToMove = true;
    view_.setLabelColor(PanelLabel::Label6, WhiteColor);
    view_.setLabelText(PanelLabel::Label6, "0");
}

void Match::StartTwoPlayerMatch(const std::string& firstName, const std::string& secondName) {
    view_.setLabelText(PanelLabel::Label1, firstName);
    view_.setLabelText(PanelLabel::Label2, secondName);
    view_.setLabelText(PanelLabel::Label3, "0");
    view_.setLabelText(PanelLabel::Label4, "0");
    view_.setLabelText(PanelLabel::Label5, view_.languageText(TextDifference));
    view_.setLabelText(PanelLabel::Label6, "0");
    view_.applyLanguage();

    state.TwoPlayerActive = true;
    state.PendingWin = false;
    ResetScorePanel();

    GenerateBoard(TwoPlayerBoardSize, TwoPlayerHighestDigit);
    view_.resetAnimationPhase();
    state.MatchOver = 0;

    view_.formResize();
    view_.formPaint();
    view_.startTimer();
}

void Match::StartSingleGame(int pictureNumber, const std::string& playerName) {
    if (pictureNumber < 1 || pictureNumber > PictureCount)
        return;
    state.PendingWin = false;
    view_.hideGallery();

    view_.setLabelText(PanelLabel::Label2, view_.languageText(TextComputer));
    view_.setLabelText(PanelLabel::Label3, "0");
    view_.setLabelText(PanelLabel::Label4, "0");
    view_.setLabelText(PanelLabel::Label5, view_.languageText(TextDifference));
    view_.setLabelText(PanelLabel::Label6, "0");
    view_.applyLanguage();

    ResetScorePanel();
    view_.setLabelText(PanelLabel::Label1, playerName);
    state.SingleGameActive = true;

    view_.fitPicture(pictureNumber);
    view_.resetAnimationPhase();
    state.MatchOver = 0;

    const LevelInfo level = LevelTable(PictureLevel(pictureNumber));
    state.SearchDepth = level.searchDepth;
    GenerateBoard(level.boardSize, level.highestDigit);

    view_.startTimer();
    view_.formResize();
    view_.formPaint();

    // On these levels the computer opens, in the centre column, with a lead of 0.
    if (level.computerOpens)
        ComputerReply();
}

void Match::EndMatchWithoutResult() {
    state.MatchOver = 1;
    state.SingleGameActive = false;
    state.TwoPlayerActive = false;
    view_.stopTimer();
}

} // namespace tarvelo
