/*
 * Implements the match rules over a Board and a MatchState. Click, for a player's move, and
 * ComputerReply, for the computer's, both route a legal move into TakeCell. TakeCell saves the
 * prior state, moves the cursor, adds the digit to the mover's total, marks the cell taken and
 * decides from the next mover's line whether the match is over. In a single game computerThinking_
 * sits between Click and ComputerReply and blocks clicks. Undo pops history_ and before_ together,
 * so the two vectors must grow and shrink in step above undoFloor_.
 */
#include "match/Match.h"

#include "match/Levels.h"

#include <utility>

namespace tarvelo {

namespace {

// A 1-based index into Board storage: 0 and anything above BoardCapacity fail, whatever the
// current board size.
bool InBoardStorage(int index) {
    return index >= 1 && index <= BoardCapacity;
}

} // namespace

Match::Match(RandomSource& random) : random_(random) {}

// MatchOver must be 0. A single game with a won picture on show is not in play, while a two-player
// match needs only its flag.
bool Match::InPlay() const {
    return state_.MatchOver == 0 &&
           ((state_.SingleGameActive && !state_.PendingWin) || state_.TwoPlayerActive);
}

bool Match::TakesMoves() const {
    return InPlay() && !computerThinking_;
}

// While the computer thinks, the mover is Second even in a single game, so MoverLine and the
// animation follow the computer's column.
Side Match::Mover() const {
    if (computerThinking_)
        return Side::Second;
    if (state_.TwoPlayerActive && !state_.FirstSideToMove)
        return Side::Second;
    return Side::First;
}

Line Match::MoverLine() const {
    const Side side = Mover();
    // For example, on a fresh 5 x 5 board the first side's row and the second side's column are
    // both 3.
    return side == Side::First ? Line{side, true, state_.CursorRow} : Line{side, false, state_.CursorCol};
}

std::vector<Cell> Match::MoverLineFreeCells() const {
    std::vector<Cell> cells;
    if (!InPlay())
        return cells;
    const Line line = MoverLine();
    // A row is ColCount cells long and a column RowCount cells; the BoardCapacity bound keeps a
    // loaded state with oversized counts inside storage.
    const int length = line.isRow ? state_.ColCount : state_.RowCount;
    for (int i = 1; i <= length && i <= BoardCapacity; ++i) {
        const Cell cell = line.isRow ? Cell{i, line.index} : Cell{line.index, i};
        if (IsLegalFor(line.side, cell))
            cells.push_back(cell);
    }
    return cells;
}

std::vector<Cell> Match::LegalCells() const {
    return TakesMoves() ? MoverLineFreeCells() : std::vector<Cell>{};
}

bool Match::IsLegal(Cell cell) const {
    return TakesMoves() && IsLegalFor(Mover(), cell);
}

// Cells left of or above the board (the window maps any pointer position) are rejected here too,
// so no test reads outside the board's storage.
bool Match::IsLegalFor(Side side, Cell cell) const {
    // The storage test runs first, so the read of board_[column][row] stays in bounds; a value
    // outside 1..9 means the cell is taken.
    if (!InBoardStorage(cell.column) || !InBoardStorage(cell.row) || !IsFreeCell(board_[cell.column][cell.row]))
        return false;
    if (side == Side::First)
        return cell.column <= state_.ColCount && cell.row == state_.CursorRow;
    return cell.row <= state_.RowCount && cell.column == state_.CursorCol;
}

bool Match::ColumnHasFreeCell(int column) const {
    if (!InBoardStorage(column))
        return false;
    // Only rows 1..RowCount are scanned, so cells outside the square are ignored whatever they
    // hold.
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

void Match::TakeCell(Cell cell, Side side, bool fromClick, MatchOutcome& outcome) {
    const auto [column, row] = cell;
    // The state is saved before any change, so Undo restores exactly what held before this move.
    before_.push_back(state_);
    // Each move fixes the opponent's line: the first side's column becomes CursorCol and the
    // second side's row becomes CursorRow.
    if (side == Side::First)
        state_.CursorCol = column;
    else
        state_.CursorRow = row;
    if (state_.TwoPlayerActive)
        state_.FirstSideToMove = !state_.FirstSideToMove;

    // The digit is read before CellTaken overwrites it and is kept in the MoveRecord, so Undo can
    // write it back.
    const std::int32_t digit = board_[column][row];
    (side == Side::First ? state_.FirstTotal : state_.SecondTotal) += digit;
    state_.Difference = state_.FirstTotal - state_.SecondTotal;
    board_[column][row] = CellTaken;

    const MoveRecord move{side, cell, digit, state_.FirstTotal, state_.SecondTotal, fromClick};
    history_.push_back(move);
    outcome.moves.push_back(move);

    // The next mover's line: the column just chosen after a first-side move, the row after a
    // second-side move.
    const bool nextLineHasFreeCell =
        side == Side::First ? ColumnHasFreeCell(state_.CursorCol) : RowHasFreeCell(state_.CursorRow);
    // For example, after the first side takes (2, 3), the second side must play in column 2; if
    // every cell there is taken, MatchOver becomes 1.
    state_.MatchOver = nextLineHasFreeCell ? 0 : 1;
}

MatchOutcome Match::Click(std::optional<Cell> clicked) {
    MatchOutcome outcome;
    // A click while the computer is thinking changes nothing and returns an empty outcome.
    if (computerThinking_)
        return outcome;

    if (state_.TwoPlayerActive) {
        const Side side = state_.FirstSideToMove ? Side::First : Side::Second;
        if (clicked && IsLegalFor(side, *clicked))
            TakeCell(*clicked, side, true, outcome);
        // This runs whenever MatchOver is 1 after the click, whether or not a move was made.
        if (state_.MatchOver == 1)
            EndTwoPlayerMatch(outcome);
        return outcome;
    }

    // This is tested before any move, so the closing click can never count as a move.
    if (state_.PendingWin) {
        // The click only closes the won game: it is never taken as a move.
        state_.SingleGameActive = false;
        state_.MatchOver = 1;
        state_.PendingWin = false;
        outcome.wonGameClosed = true;
        return outcome;
    }

    if (state_.SingleGameActive && state_.MatchOver == 0 && clicked && IsLegalFor(Side::First, *clicked)) {
        TakeCell(*clicked, Side::First, true, outcome);
        // The computer replies in the column just chosen, when it has a free cell there.
        if (state_.MatchOver == 0)
            computerThinking_ = true;
        // This is false when the chosen column had no free cell, and in that case the game ends on
        // the next lines.
        outcome.computerToMove = computerThinking_;
        if (state_.MatchOver == 1)
            EndSingleGame(outcome);
    }
    return outcome;
}

SearchRequest Match::ComputerRequest() const {
    // Difference is first minus second, so negating it gives the computer's lead; totals of 12 and
    // 9 give a lead of -3.
    return SearchRequest{board_, state_.ColCount, state_.RowCount, state_.SearchDepth, state_.CursorCol,
                         -state_.Difference};
}

MatchOutcome Match::ComputerReply(int row) {
    MatchOutcome outcome;
    if (!computerThinking_)
        return outcome;
    // The flag is cleared before the move is tested, so a rejected row leaves no waiting state
    // behind.
    computerThinking_ = false;
    const Cell cell{state_.CursorCol, row};
    if (row >= 1 && row <= state_.RowCount && IsLegalFor(Side::Second, cell)) {
        TakeCell(cell, Side::Second, false, outcome);
    } else {
        // The search could not choose (a depth of 0): the computer cannot move, so the match ends
        // with the current totals rather than letting the player move twice.
        state_.MatchOver = 1;
    }
    if (state_.MatchOver == 1)
        EndSingleGame(outcome);
    return outcome;
}

void Match::EndSingleGame(MatchOutcome& outcome) {
    // A positive Difference is the player's win, which keeps SingleGameActive with PendingWin; a
    // loss or a draw closes the game at once.
    outcome.result = ResultOf(state_.Difference);
    if (state_.Difference > 0) {
        // The whole picture stays on show; the next click closes the game.
        state_.PendingWin = true;
        return;
    }
    state_.SingleGameActive = false;
    state_.PendingWin = false;
}

void Match::EndTwoPlayerMatch(MatchOutcome& outcome) {
    outcome.result = ResultOf(state_.Difference);
    state_.TwoPlayerActive = false;
}

void Match::GenerateBoard(int n, int k) {
    if (n < 1 || n > BoardCapacity)
        return;
    state_.ColCount = n;
    state_.RowCount = n;
    // The cursor starts at the centre: n of 5 gives 3, and n of 4 gives 3 as well. The generator
    // is reseeded for every board.
    state_.CursorCol = n / 2 + 1;
    state_.CursorRow = n / 2 + 1;
    random_.SeedFromClock();
    for (int c = 1; c <= n; ++c)
        for (int r = 1; r <= n; ++r)
            board_[c][r] = random_.Uniform(1, k);
}

void Match::ResetTotals() {
    before_.clear();
    // The floor is 0, so every move of the new match can be taken back.
    undoFloor_ = 0;
    state_.FirstTotal = 0;
    state_.SecondTotal = 0;
    state_.Difference = 0;
    state_.FirstSideToMove = true;
    history_.clear();
    computerThinking_ = false;
}

MatchOutcome Match::StartTwoPlayerMatch(const std::string& firstName, const std::string& secondName) {
    MatchOutcome outcome;
    outcome.started = MatchOutcome::Start::TwoPlayerMatch;
    firstName_ = firstName;
    secondName_ = secondName;
    state_.SingleGameActive = false;
    state_.TwoPlayerActive = true;
    state_.PendingWin = false;
    ResetTotals();
    GenerateBoard(TwoPlayerBoardSize, TwoPlayerHighestDigit);
    state_.MatchOver = 0;
    return outcome;
}

MatchOutcome Match::StartSingleGame(int pictureNumber, const std::string& playerName) {
    MatchOutcome outcome;
    // An invalid picture returns an outcome with started None and touches no state.
    if (pictureNumber < 1 || pictureNumber > PictureCount)
        return outcome;
    outcome.started = MatchOutcome::Start::SingleGame;
    firstName_ = playerName;
    secondName_.clear();
    state_.TwoPlayerActive = false;
    state_.PendingWin = false;
    ResetTotals();
    state_.SingleGameActive = true;
    state_.MatchOver = 0;

    // For example, picture 10 is place 4: a 6 x 6 board, digits 1..9, depth 9, and the computer
    // opens.
    const LevelInfo level = LevelTable(PictureLevel(pictureNumber));
    state_.SearchDepth = level.searchDepth;
    GenerateBoard(level.boardSize, level.highestDigit);

    // On these levels the computer opens, in the centre column, with a lead of 0.
    if (level.computerOpens) {
        // The computer only waits to move when the centre column has a free cell.
        computerThinking_ = ColumnHasFreeCell(state_.CursorCol);
        outcome.computerToMove = computerThinking_;
    }
    return outcome;
}

bool Match::CanUndo() const {
    if (!TakesMoves() || history_.size() <= undoFloor_)
        return false;
    if (state_.TwoPlayerActive)
        return true;
    // The computer's opening move stays: there must be a move of the player to take back.
    for (std::size_t i = history_.size(); i > undoFloor_; --i)
        if (history_[i - 1].side == Side::First)
            return true;
    return false;
}

MatchOutcome Match::Undo() {
    MatchOutcome outcome;
    if (!CanUndo())
        return outcome;
    // Restores the cell's digit and the state saved before the move, pops both vectors, and
    // returns the move so the loop can test its side.
    const auto takeBack = [&] {
        const MoveRecord move = history_.back();
        board_[move.cell.column][move.cell.row] = move.digit;
        state_ = before_.back();
        history_.pop_back();
        before_.pop_back();
        outcome.undone.push_back(move);
        return move;
    };
    if (state_.TwoPlayerActive) {
        takeBack();
        return outcome;
    }
    // The computer's reply, then the player's move it answered.
    while (takeBack().side != Side::First) {
    }
    return outcome;
}

void Match::EndMatchWithoutResult() {
    // PendingWin is left untouched here.
    state_.MatchOver = 1;
    state_.SingleGameActive = false;
    state_.TwoPlayerActive = false;
    computerThinking_ = false;
}

void Match::LoadPosition(const Board& board, const MatchState& state, std::vector<MoveRecord> history,
                         std::string firstName, std::string secondName) {
    board_ = board;
    state_ = state;
    history_ = std::move(history);
    // No saved states exist for loaded moves, so the floor is set to their count and they can
    // never be taken back.
    before_.clear();
    undoFloor_ = history_.size();
    firstName_ = std::move(firstName);
    secondName_ = std::move(secondName);
    computerThinking_ = false;
}

} // namespace tarvelo
