#pragma once
// The rules of a match: pointer and clicks, legal moves, taking a cell, the computer's reply,
// the end of a match and its result, the start of a two-player match or a single game.
// Everything shown goes through MatchView; the computer's account goes to the AnalysisSink.

#include "match/Board.h"
#include "match/MatchView.h"
#include "match/Random.h"
#include "match/Search.h"

#include <string>

namespace tarvelo {

class Match {
public:
    Match(MatchView& view, AnalysisSink& analysis, RandomSource& random);

    Board board;
    MatchState state;

    // Pointer position over the client area; y is stored relative to the top of the board area.
    void FormMouseMove(int clientX, int clientY);
    // A click on the board area, at the last pointer position.
    void FormClick();
    // Lets the computer take a cell of column CursorCol, or ends the match when it has none.
    void ComputerReply();
    // A new n x n board of digits 1..k with the cursor on its centre cell (n in 1..BoardCapacity;
    // anything else changes nothing).
    void GenerateBoard(int n, int k);
    void StartTwoPlayerMatch(const std::string& firstName, const std::string& secondName);
    // Starts a single game for playerName on picture 1..24; any other number starts nothing.
    void StartSingleGame(int pictureNumber, const std::string& playerName);
    // The Single game and Two players commands: the running match ends without a result.
    // PendingWin keeps its value, so a won picture on show is still completed by the next click.
    void EndMatchWithoutResult();
    // The computer's choice of a row in `column` for the current board; 0 when it cannot choose
    // (no free cell in the column, or SearchDepth 0).
    int ComputerMove(int column, int lead);

private:
    enum class Mover { FirstSide, SecondSide };

    bool IsLegalFirstSideMove(int column, int row) const;
    bool IsLegalSecondSideMove(int column, int row) const;
    // The clicked cell; false when the cell size is not known yet.
    bool ClickedCell(int& column, int& row) const;
    void TakeCell(int column, int row, Mover mover, bool fromClick, bool playerMoveInSingleGame);
    bool ColumnHasFreeCell(int column) const;
    bool RowHasFreeCell(int row) const;
    void ResetScorePanel();
    void EndSingleGame();
    void EndTwoPlayerMatch();

    MatchView& view_;
    AnalysisSink& analysis_;
    RandomSource& random_;
    ComputerOpponent opponent_;
};

} // namespace tarvelo
