#pragma once
// The rules of a match: clicks on the board, legal moves, taking a cell, the computer's reply,
// the end of a match and its result, the start of a two-player match or a single game.
// Everything shown goes through MatchView; the computer's account goes to the AnalysisSink.
// The Match owns its board and state: others read them and change them only through the
// operations below.

#include "match/Board.h"
#include "match/MatchView.h"
#include "match/Random.h"
#include "match/Search.h"

#include <optional>
#include <string>

namespace tarvelo {

class Match {
public:
    Match(MatchView& view, AnalysisSink& analysis, RandomSource& random);
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;

    const Board& CurrentBoard() const { return board_; }
    const MatchState& State() const { return state_; }

    // A click on the board area. `clicked` is the cell under the pointer, as the window maps it
    // (columns and rows from 1; values outside the board are possible and are not moves), or
    // nullopt while the window cannot map pointer positions yet. The click completes a won game
    // on show, makes a move when the cell is a legal one for the side to move, and ends the match
    // when the next mover has no free cell left.
    void BoardClick(std::optional<Cell> clicked);
    // A new n x n board of digits 1..k with the cursor on its centre cell (n in 1..BoardCapacity;
    // anything else changes nothing). Cells outside the square keep what they held.
    void GenerateBoard(int n, int k);
    void StartTwoPlayerMatch(const std::string& firstName, const std::string& secondName);
    // Starts a single game for playerName on picture 1..24; any other number starts nothing.
    void StartSingleGame(int pictureNumber, const std::string& playerName);
    // The Single game and Two players commands, and a player who is no longer there: the running
    // match ends without a result. PendingWin keeps its value, so a won picture on show is still
    // completed by the next click.
    void EndMatchWithoutResult();
    // A won picture on show is dropped without completing the game (its player has gone).
    void DropPendingWin() { state_.PendingWin = false; }

    // The analysis window's play on the real board. ComputerMove is the computer's choice of a row
    // in `column` for the current board, 0 when it cannot choose (no free cell in the column, or
    // SearchDepth 0); MarkCellTaken marks a cell of the playing area taken without a move (no
    // totals, nothing shown). Cells outside the playing area are left alone.
    int ComputerMove(int column, int lead);
    void MarkCellTaken(Cell cell);

private:
    enum class Mover { FirstSide, SecondSide };

    bool IsLegalFirstSideMove(Cell cell) const;
    bool IsLegalSecondSideMove(Cell cell) const;
    void TakeCell(Cell cell, Mover mover, bool fromClick, bool playerMoveInSingleGame);
    // Lets the computer take a cell of column CursorCol, or ends the match when it has none.
    void ComputerReply();
    bool ColumnHasFreeCell(int column) const;
    bool RowHasFreeCell(int row) const;
    void ResetScorePanel();
    void EndSingleGame();
    void EndTwoPlayerMatch();

    MatchView& view_;
    AnalysisSink& analysis_;
    RandomSource& random_;
    ComputerOpponent opponent_;
    Board board_;
    MatchState state_;
};

} // namespace tarvelo
