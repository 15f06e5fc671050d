#pragma once
// The rules of a match as a state machine with no view. Each command changes the board and the
// MatchState and returns what happened (a MatchOutcome): the moves made, whether the computer is to
// reply, whether the match ended and how. The caller shows and saves that; the match never calls out.
// It also answers every question the windows ask about the position (the mover's line, the legal
// cells, the players' names) so that no window repeats a rule.
//
// The computer's reply is asked for, not made: after the player's move the match waits for
// ComputerReply(row), with the row the caller's search chose for ComputerRequest(). While it waits,
// clicks change nothing.

#include "match/Board.h"
#include "match/Random.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvelo {

enum class Side { First, Second };

enum class MatchResult { FirstSideWon, SecondSideWon, Drawn };

// One move of the match, with the totals after it.
struct MoveRecord {
    Side side = Side::First;
    Cell cell;
    std::int32_t digit = 0;
    std::int32_t FirstTotal = 0;
    std::int32_t SecondTotal = 0;
    bool fromClick = false; // a player's move (clicked or keyed); the computer's are not
    bool operator==(const MoveRecord&) const = default;
};

// What one command did, in the order it happened.
struct MatchOutcome {
    enum class Start { None, SingleGame, TwoPlayerMatch };
    Start started = Start::None;             // a new match began: board, totals and names are new
    std::vector<MoveRecord> moves;           // the moves made, in order
    std::vector<MoveRecord> undone;          // the moves taken back, the latest first
    bool computerToMove = false;             // the match now waits for ComputerReply
    std::optional<MatchResult> result;       // the match ended with this result
    bool wonGameClosed = false;              // the closing click after a won single game
    bool Changed() const {
        return started != Start::None || !moves.empty() || !undone.empty() || computerToMove || result ||
               wonGameClosed;
    }
};

// The line the side to move must take in: a row for the first side, a column for the second.
struct Line {
    Side side = Side::First;
    bool isRow = true;
    int index = 0; // the row or column, from 1
    bool operator==(const Line&) const = default;
};

// What the computer's search needs to choose its row: a copy, so that it can run on another thread.
struct SearchRequest {
    Board board;
    int colCount = 0;
    int rowCount = 0;
    std::uint8_t searchDepth = 0;
    int column = 0; // the computer takes a cell of this column
    int lead = 0;   // the computer's total minus the player's
};

class Match {
public:
    explicit Match(RandomSource& random);
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;

    const Board& CurrentBoard() const { return board_; }
    const MatchState& State() const { return state_; }
    // Every move of the match in play (or of the last one), from its first.
    const std::vector<MoveRecord>& History() const { return history_; }
    // The names the match was started with; a single game's second side is the computer (empty).
    const std::string& FirstName() const { return firstName_; }
    const std::string& SecondName() const { return secondName_; }

    // ---- questions about the position
    // Whether a match is being played: started, not ended, no won picture on show.
    bool InPlay() const;
    // Whether its side to move may take a cell now: in play, and the computer not thinking.
    bool TakesMoves() const;
    bool ComputerThinking() const { return computerThinking_; }
    // The side to move: the computer while it is thinking, else the first side in a single game and
    // the side whose turn it is in a two-player match.
    Side Mover() const;
    // The line of the side to move, whether or not a match runs.
    Line MoverLine() const;
    // The free cells of the mover's line while a match is in play (the computer's while it thinks),
    // in line order; none otherwise. The board's animation frames these.
    std::vector<Cell> MoverLineFreeCells() const;
    // The cells the side to move may take now: MoverLineFreeCells() while TakesMoves(), else none.
    std::vector<Cell> LegalCells() const;
    // Whether `cell` is one of LegalCells(); any value is asked safely.
    bool IsLegal(Cell cell) const;

    // ---- commands
    // A click on the board area with the cell under the pointer (values outside the board are
    // possible and are not moves), or nullopt while the window cannot map pointer positions. It
    // closes a won game on show, makes the mover's move when the cell is legal, and ends the match
    // when the next mover has no free cell left.
    MatchOutcome Click(std::optional<Cell> clicked);
    // Starts a single game for playerName on picture 1..24; any other number starts nothing.
    MatchOutcome StartSingleGame(int pictureNumber, const std::string& playerName);
    MatchOutcome StartTwoPlayerMatch(const std::string& firstName, const std::string& secondName);
    // What the search needs for the computer's reply; meaningful while ComputerThinking().
    SearchRequest ComputerRequest() const;
    // The computer takes row `row` of column CursorCol. A row that is not a free cell of that column
    // (0: the search could not choose) ends the match with the totals as they are, rather than
    // letting the player move twice. Changes nothing unless the computer is thinking.
    MatchOutcome ComputerReply(int row);
    // Whether Undo() can take a move back now: while the side to move may move, in a two-player match
    // its last move, in a single game the player's last move with the computer's reply.
    bool CanUndo() const;
    // Takes back what CanUndo() names: the cells hold their digits again, and the totals, the cursor
    // and the turn are as they were before. Changes nothing when CanUndo() is false.
    MatchOutcome Undo();
    // The Single game and Two players commands, and a player who is no longer there: the running
    // match ends without a result. PendingWin keeps its value, so a won picture on show is still
    // closed by the next click.
    void EndMatchWithoutResult();
    // A won picture on show is dropped without its closing click (its player has gone).
    void DropPendingWin() { state_.PendingWin = false; }

    // A new n x n board of digits 1..k with the cursor on its centre cell (n in 1..BoardCapacity;
    // anything else changes nothing). Cells outside the square keep what they held.
    void GenerateBoard(int n, int k);
    // Continues from a position made elsewhere (a test's board, a replayed match): the board, the
    // state and the moves that led to it, taken as they are.
    void LoadPosition(const Board& board, const MatchState& state, std::vector<MoveRecord> history = {},
                      std::string firstName = {}, std::string secondName = {});

private:
    bool IsLegalFor(Side side, Cell cell) const;
    // Takes the cell for `side`: cursor, turn, totals, the cell itself; recorded in `outcome`.
    void TakeCell(Cell cell, Side side, bool fromClick, MatchOutcome& outcome);
    bool ColumnHasFreeCell(int column) const;
    bool RowHasFreeCell(int row) const;
    void ResetTotals();
    // The single game ends by the sign of Difference; a win waits for its closing click.
    void EndSingleGame(MatchOutcome& outcome);
    void EndTwoPlayerMatch(MatchOutcome& outcome);

    RandomSource& random_;
    Board board_;
    MatchState state_;
    std::vector<MoveRecord> history_;
    std::vector<MatchState> before_; // the state before each move of history_ from undoFloor_ on
    std::size_t undoFloor_ = 0;      // moves before this one cannot be taken back (a loaded position)
    std::string firstName_;
    std::string secondName_;
    bool computerThinking_ = false;
};

// The result of a match by the sign of the difference.
constexpr MatchResult ResultOf(std::int32_t difference) {
    return difference > 0 ? MatchResult::FirstSideWon
           : difference < 0 ? MatchResult::SecondSideWon
                            : MatchResult::Drawn;
}

} // namespace tarvelo
