// Whole matches through the rules' commands: what each command returns, and the position it leaves.

#include "match/Match.h"
#include "match/Search.h"
#include "tests/support/MatchFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvelo::testing {
namespace {

// Each test gets a fresh Match that draws its board digits from random. The test runs the
// computer's search itself through ComputerAnswers, with the analysis going to sink. Members are
// built in declaration order, so random exists before match is constructed from it.
class MatchTest : public ::testing::Test {
protected:
    // Click also accepts no cell at all (std::nullopt); this helper always passes one.
    MatchOutcome ClickCell(int c, int r) { return match->Click(Cell{c, r}); }
    // The board of the match in play replaced by an n x n one on which only the given cells are
    // free, with their digits; the cursor on the centre cell, the totals kept.
    void SetBoard(int n, const std::vector<std::array<int, 3>>& freeCells) {
        // Every cell of the n x n square starts taken and only the listed cells get digits, so the
        // legal cells are exactly the listed ones on the mover's line.
        Board board;
        for (int c = 1; c <= n; ++c)
            for (int r = 1; r <= n; ++r)
                board[c][r] = CellTaken;
        for (const auto& [c, r, digit] : freeCells)
            board[c][r] = digit;
        MatchState state = match->State();
        state.ColCount = state.RowCount = n;
        // The centre is n / 2 + 1: 2 on a 3 x 3 board, 3 on 4 x 4 and on 5 x 5.
        state.CursorCol = state.CursorRow = n / 2 + 1;
        // History and names are passed through unchanged, so only the board, its size and the
        // cursor change.
        match->LoadPosition(board, state, match->History(), match->FirstName(), match->SecondName());
    }
    // The computer's reply as the game's search chooses it.
    MatchOutcome ComputerAnswers() {
        // EXPECT, not ASSERT, so the helper still runs the search and hands its row back when no
        // search was pending.
        EXPECT_TRUE(match->ComputerThinking());
        const SearchRequest request = match->ComputerRequest();
        // The search writes its analysis to sink; the row it returns is the one the match is told
        // to play.
        const int row = opponent->ComputerMove(request.board, request.colCount, request.rowCount,
                                               request.searchDepth, request.column, request.lead, &sink);
        return match->ComputerReply(row);
    }

    RecordingSink sink;
    // Seven values for the nine cells of picture 1's 3 x 3 board. Drawn column by column, column 1
    // gets 1, 2, 3 and column 2 gets 3, 2, 1.
    ScriptedRandom random{{1, 2, 3, 3, 2, 1, 2}};
    std::unique_ptr<ComputerOpponent> opponent = std::make_unique<ComputerOpponent>();
    std::unique_ptr<Match> match = std::make_unique<Match>(random);
};

TEST_F(MatchTest, SingleGameOnPictureOneStartsAndWaitsForThePlayer) {
    const MatchOutcome started = match->StartSingleGame(1, "Ann");
    EXPECT_EQ(started.started, MatchOutcome::Start::SingleGame);
    EXPECT_FALSE(started.computerToMove); // the player opens
    EXPECT_TRUE(started.moves.empty());
    const MatchState& s = match->State();
    EXPECT_EQ(s.ColCount, 3);
    EXPECT_EQ(s.CursorCol, 2);
    EXPECT_EQ(s.CursorRow, 2);
    EXPECT_EQ(s.SearchDepth, 15);
    EXPECT_TRUE(s.SingleGameActive);
    EXPECT_EQ(s.MatchOver, 0);
    // Starting the game seeds the random source from the clock once.
    EXPECT_EQ(random.seeds, 1);
    EXPECT_EQ(match->CurrentBoard()[1][1], 1); // digits column by column
    EXPECT_EQ(match->CurrentBoard()[2][1], 3);
    EXPECT_EQ(match->CurrentBoard()[3][3], 2); // the ninth draw: the given values wrap round
    EXPECT_EQ(match->FirstName(), "Ann");
    EXPECT_EQ(match->SecondName(), "");
    // The first side plays along a row, here cursor row 2, so the legal cells are that row's free
    // cells in column order.
    EXPECT_EQ(match->MoverLine(), (Line{Side::First, true, 2}));
    EXPECT_EQ(match->LegalCells(), (std::vector<Cell>{{1, 2}, {2, 2}, {3, 2}}));
}

TEST_F(MatchTest, ComputerOpensOnPictureFourInTheCentreColumnOnceItsSearchAnswers) {
    const MatchOutcome started = match->StartSingleGame(4, "Ann");
    EXPECT_TRUE(started.computerToMove);
    EXPECT_TRUE(match->ComputerThinking());
    EXPECT_TRUE(match->LegalCells().empty()); // the player waits
    EXPECT_EQ(match->MoverLine(), (Line{Side::Second, false, 4}));
    const SearchRequest request = match->ComputerRequest();
    // The computer plays along the cursor column, 6 / 2 + 1 = 4. With no move made, both totals
    // are 0, so the lead is 0.
    EXPECT_EQ(request.column, 4);
    EXPECT_EQ(request.lead, 0);
    EXPECT_EQ(request.searchDepth, 9);
    EXPECT_EQ(request.colCount, 6);

    // A click while the computer thinks is no move.
    const Board before = match->CurrentBoard();
    EXPECT_FALSE(ClickCell(1, 4).Changed());
    EXPECT_EQ(match->CurrentBoard(), before);

    const MatchOutcome reply = ComputerAnswers();
    ASSERT_EQ(reply.moves.size(), 1u);
    const MatchState& s = match->State();
    // The search's last analysis line ends with the row it chose. That row becomes the cursor row,
    // which the player must then play along.
    EXPECT_EQ(sink.lines.back(), "Вариант хода=" + std::to_string(s.CursorRow));
    EXPECT_EQ(reply.moves[0].side, Side::Second);
    EXPECT_EQ(reply.moves[0].cell, (Cell{4, s.CursorRow}));
    EXPECT_FALSE(reply.moves[0].fromClick); // the computer's moves are silent
    EXPECT_EQ(match->CurrentBoard()[4][s.CursorRow], CellTaken);
    EXPECT_EQ(s.SecondTotal, reply.moves[0].digit);
    // The difference is the first total minus the second, here 0 minus the computer's digit.
    EXPECT_EQ(s.Difference, -s.SecondTotal);
    EXPECT_EQ(s.MatchOver, 0);
    EXPECT_FALSE(match->ComputerThinking());
    EXPECT_EQ(match->MoverLine(), (Line{Side::First, true, s.CursorRow}));
}

// Each board leaves the player one cell in row 2 (column 1) and the computer one cell in column 1;
// after that the player's new row is empty and the game ends by the sign of the difference.
TEST_F(MatchTest, SingleGameEndsWonLostOrDrawnWhenThePlayersNextRowIsEmpty) {
    struct Case {
        const char* what;
        int playerDigit, computerRow, computerDigit;
        MatchResult result;
        bool pendingWin, singleGameActive;
    };
    // In "won" the player takes 3 at (1, 2) and the computer 1 at (1, 1), after which row 1 has no
    // free cell: 3 - 1 = 2 > 0. In "lost", 1 - 3 < 0 with row 3 emptied. In "drawn", 2 - 2 = 0.
    const Case cases[] = {
        {"won", 3, 1, 1, MatchResult::FirstSideWon, true, true},
        {"lost", 1, 3, 3, MatchResult::SecondSideWon, false, false},
        {"drawn", 2, 1, 2, MatchResult::Drawn, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restarting clears the previous case's history, which SetBoard carries over, so the
        // history check sees only this case's two moves.
        match->StartSingleGame(1, "Ann");
        SetBoard(3, {{1, 2, c.playerDigit}, {1, c.computerRow, c.computerDigit}});
        const MatchOutcome move = ClickCell(1, 2);
        ASSERT_EQ(move.moves.size(), 1u);
        EXPECT_TRUE(move.moves[0].fromClick);
        // The click leaves the computer a cell in column 1, so no result yet: it waits for the
        // reply.
        EXPECT_TRUE(move.computerToMove);
        EXPECT_FALSE(move.result);
        const MatchOutcome reply = ComputerAnswers();
        ASSERT_EQ(reply.moves.size(), 1u);
        EXPECT_EQ(reply.moves[0].cell, (Cell{1, c.computerRow}));
        EXPECT_EQ(reply.result, c.result);
        const MatchState& s = match->State();
        EXPECT_EQ(s.FirstTotal, c.playerDigit);
        EXPECT_EQ(s.SecondTotal, c.computerDigit);
        EXPECT_EQ(s.MatchOver, 1);
        // Only a win stays pending and keeps the single game active until a closing click; a loss
        // or draw ends the game at once.
        EXPECT_EQ(s.PendingWin, c.pendingWin);
        EXPECT_EQ(s.SingleGameActive, c.singleGameActive);
        EXPECT_FALSE(match->InPlay());
        EXPECT_TRUE(match->LegalCells().empty());
        // The history holds both moves with the totals after each.
        const std::vector<MoveRecord> expected = {
            {Side::First, {1, 2}, c.playerDigit, c.playerDigit, 0, true},
            {Side::Second, {1, c.computerRow}, c.computerDigit, c.playerDigit, c.computerDigit, false}};
        EXPECT_EQ(match->History(), expected);
    }
}

// A whole game on picture 8 (4 x 4, look-ahead of one ply), the player always taking the first legal
// cell. With one ply the computer takes the largest digit of the column when its lead plus that digit
// is 0 or more, else the smallest, the highest row among equals: so the lead it is asked with must
// have the right sign on every move.
TEST_F(MatchTest, SingleGamePlaysToItsEndWithTheComputerAnsweringEveryMove) {
    // Sixteen values, one per cell of the 4 x 4 board; their sum, 42, is 22 + 20, so every cell
    // ends up taken.
    random = ScriptedRandom({3, 4, 1, 4, 3, 4, 1, 4, 1, 2, 2, 1, 2, 4, 3, 3}); // won 22 : 20
    match->StartSingleGame(8, "Ann");
    const MatchState& s = match->State();
    int moves = 0, replies = 0;
    std::optional<MatchResult> result;
    // The bound of 16 clicks stops the loop even if the game never ends.
    while (match->TakesMoves() && moves < 16) {
        const Cell cell = match->LegalCells().front();
        // A reference read before the click, so the clicked cell still holds its digit and the
        // loop below skips it by row.
        const Board& board = match->CurrentBoard();
        // The lead the computer should see: its total minus the player's total after the clicked
        // digit. E.g. totals 5 : 7 and a clicked 4 give 7 - 9 = -2.
        const int lead = s.SecondTotal - (s.FirstTotal + board[cell.column][cell.row]);
        int largest = 0, smallest = 0;
        for (int r = 1; r <= 4; ++r) {
            const int v = board[cell.column][r];
            if (r == cell.row || !IsFreeCell(v))
                continue;
            // >= and <= let a later row replace an equal digit, so ties go to the highest row
            // number.
            if (largest == 0 || v >= board[cell.column][largest])
                largest = r;
            if (smallest == 0 || v <= board[cell.column][smallest])
                smallest = r;
        }
        // Row 0 when the column has no other free cell; the click then ends the game and no reply
        // is checked. E.g. lead -2 with column digits 1 and 4 gives -2 + 4 = 2 >= 0, the row of
        // the 4; lead -5 gives -1, the row of the 1.
        const int expectedRow = largest == 0 ? 0 : lead + board[cell.column][largest] >= 0 ? largest : smallest;
        const MatchOutcome move = ClickCell(cell.column, cell.row);
        ++moves;
        result = move.result;
        if (move.computerToMove) {
            // The request's lead is the negated difference after the player's move.
            EXPECT_EQ(match->ComputerRequest().lead, -s.Difference);
            const MatchOutcome reply = ComputerAnswers();
            replies += static_cast<int>(reply.moves.size());
            EXPECT_EQ(s.CursorRow, expectedRow) << "move " << moves;
            result = reply.result;
        }
    }
    // Eight clicks and eight replies fill all sixteen cells, hence moves + replies history
    // records.
    EXPECT_EQ(moves, 8);
    EXPECT_EQ(s.FirstTotal, 22);
    EXPECT_EQ(s.SecondTotal, 20);
    EXPECT_EQ(result, MatchResult::FirstSideWon);
    EXPECT_EQ(match->History().size(), static_cast<std::size_t>(moves + replies));
    EXPECT_EQ(match->History().back().FirstTotal, 22);
}

TEST_F(MatchTest, ClickAfterAWinOnlyClosesTheGame) {
    match->StartSingleGame(1, "Ann");
    // The player takes the 3 and the computer the 1, emptying row 1: won 3 : 1. Cell (3, 3) stays
    // free so the closing click lands on a free cell and still takes nothing.
    SetBoard(3, {{1, 2, 3}, {1, 1, 1}, {3, 3, 2}});
    ClickCell(1, 2);
    ComputerAnswers();
    ASSERT_TRUE(match->State().PendingWin);

    const MatchOutcome closing = ClickCell(3, 3);
    EXPECT_TRUE(closing.wonGameClosed);
    EXPECT_TRUE(closing.moves.empty());
    EXPECT_FALSE(match->State().PendingWin);
    EXPECT_FALSE(match->State().SingleGameActive);
    EXPECT_EQ(match->State().MatchOver, 1);
    EXPECT_EQ(match->CurrentBoard()[3][3], 2);

    EXPECT_FALSE(ClickCell(3, 3).Changed()); // idle now: nothing at all
}

TEST_F(MatchTest, PlayerEmptyingHisColumnEndsTheGameWithoutAskingTheComputer) {
    match->StartSingleGame(1, "Ann");
    // After the player takes (1, 2), column 1 has no free cell, so the computer cannot move and
    // the totals 3 : 0 decide.
    SetBoard(3, {{1, 2, 3}, {2, 1, 1}, {3, 3, 1}});
    const MatchOutcome move = ClickCell(1, 2);
    EXPECT_FALSE(move.computerToMove);
    EXPECT_FALSE(match->ComputerThinking());
    EXPECT_EQ(move.result, MatchResult::FirstSideWon);
    EXPECT_EQ(match->State().SecondTotal, 0);
    EXPECT_TRUE(match->State().PendingWin);
}

TEST_F(MatchTest, ASearchThatCannotChooseEndsTheGameWithTheTotalsAsTheyAre) {
    for (const int row : {0, 2, 4}) { // no choice; the cell just taken; outside the board
        SCOPED_TRACE(row);
        match->StartSingleGame(1, "Ann");
        // The player's 1 at (1, 2) leaves the computer (1, 3). Each rejected row leaves that cell
        // untaken and ends the game at 1 : 0.
        SetBoard(3, {{1, 2, 1}, {1, 3, 3}});
        ClickCell(1, 2);
        const MatchOutcome reply = match->ComputerReply(row);
        EXPECT_TRUE(reply.moves.empty());
        EXPECT_EQ(reply.result, MatchResult::FirstSideWon);
        EXPECT_EQ(match->CurrentBoard()[1][3], 3);
    }
    EXPECT_FALSE(match->ComputerReply(3).Changed()); // nobody asked
}

// First player (row 3) and second player: 9, 9, 3, 6: 12 : 15 with cells still free elsewhere.
TEST_F(MatchTest, TwoPlayerMatchAlternatesToItsResult) {
    const MatchOutcome started = match->StartTwoPlayerMatch("Ann", "Bob");
    EXPECT_EQ(started.started, MatchOutcome::Start::TwoPlayerMatch);
    EXPECT_EQ(match->State().ColCount, 5);
    EXPECT_EQ(match->State().CursorRow, 3);
    EXPECT_TRUE(match->State().TwoPlayerActive);
    EXPECT_EQ(match->FirstName(), "Ann");
    EXPECT_EQ(match->SecondName(), "Bob");

    // Row 3 holds only (1, 3); then column 1 holds only (1, 1); row 1 then holds (2, 1) and (3,
    // 1). After (2, 1), column 2 holds only (2, 5), and after it row 5 is empty: 9 + 3 : 9 + 6.
    SetBoard(5, {{1, 3, 9}, {1, 1, 9}, {2, 1, 3}, {2, 5, 6}, {3, 1, 4}, {4, 4, 5}});
    EXPECT_EQ(match->LegalCells(), (std::vector<Cell>{{1, 3}}));
    ClickCell(1, 3);
    EXPECT_EQ(match->MoverLine(), (Line{Side::Second, false, 1}));
    EXPECT_EQ(match->LegalCells(), (std::vector<Cell>{{1, 1}}));
    ClickCell(1, 1);
    EXPECT_EQ(match->MoverLine(), (Line{Side::First, true, 1}));
    EXPECT_EQ(match->LegalCells(), (std::vector<Cell>{{2, 1}, {3, 1}}));
    EXPECT_FALSE(ClickCell(2, 1).result);
    const MatchOutcome last = ClickCell(2, 5);

    const MatchState& s = match->State();
    EXPECT_EQ(s.FirstTotal, 12);
    EXPECT_EQ(s.SecondTotal, 15);
    EXPECT_EQ(last.result, MatchResult::SecondSideWon);
    EXPECT_FALSE(last.computerToMove);
    EXPECT_FALSE(s.TwoPlayerActive);
    EXPECT_EQ(s.MatchOver, 1);
    EXPECT_EQ(match->History().size(), 4u);
    EXPECT_EQ(match->History()[1].side, Side::Second);

    // (4, 4) is still free, but the match is over.
    EXPECT_FALSE(ClickCell(4, 4).Changed());
    EXPECT_EQ(match->CurrentBoard()[4][4], 5);
}

TEST_F(MatchTest, ClicksThatAreNotMovesChangeNothing) {
    match->StartTwoPlayerMatch("Ann", "Bob");
    // Cursor on (3, 3): the first side's row 3 has only (2, 3) free, while (3, 1) lies in column
    // 3, the line the second side would play.
    SetBoard(5, {{3, 1, 4}, {4, 4, 5}, {2, 3, 7}});
    const Board board = match->CurrentBoard();

    struct Case {
        const char* what;
        std::optional<Cell> cell;
    };
    const Case cases[] = {
        {"second side's cell while the first side moves", Cell{3, 1}},
        {"free cell of another line", Cell{4, 4}},
        {"taken cell of the right line", Cell{5, 3}},
        {"right of the board", Cell{101, 3}},
        {"below the board", Cell{2, 100}},
        {"left of the board", Cell{-1, 3}},
        {"above the board", Cell{2, -9}},
        {"cell not known (the window has no cell size yet)", std::nullopt},
    };
    // Each case checks the position right after its click, so a click that moved anything fails
    // its own case, not a later one.
    for (const Case& c : cases) {
        if (c.cell) {
            EXPECT_FALSE(match->IsLegal(*c.cell)) << c.what;
        }
        EXPECT_FALSE(match->Click(c.cell).Changed()) << c.what;
        EXPECT_EQ(match->CurrentBoard(), board) << c.what;
        EXPECT_TRUE(match->State().FirstSideToMove) << c.what;
        EXPECT_EQ(match->State().MatchOver, 0) << c.what;
    }
    // The one free cell of row 3 is legal, so the cases above fail for their own reason and not
    // because nothing is legal.
    EXPECT_TRUE(match->IsLegal({2, 3}));
}

// The mover's line and its legal cells on a table of positions, against a plain reading of the rules.
TEST_F(MatchTest, LegalCellsAreTheFreeCellsOfTheMoversLine) {
    struct Case {
        const char* what;
        bool twoPlayers, firstToMove;
        int cursorCol, cursorRow;
        std::vector<Cell> legal;
    };
    // A 4 x 4 board: free cells on the diagonal and on row 2.
    const std::vector<std::array<int, 3>> free = {{1, 1, 5}, {2, 2, 3}, {3, 3, 7}, {4, 4, 1},
                                                  {1, 2, 2}, {4, 2, 9}};
    // Rows list their cells by column and columns by row; taken cells and free cells of other
    // lines never appear.
    const Case cases[] = {
        {"first side, row 2", false, true, 1, 2, {{1, 2}, {2, 2}, {4, 2}}},
        {"first side, row 3", true, true, 4, 3, {{3, 3}}},
        {"second side, column 4", true, false, 4, 2, {{4, 2}, {4, 4}}},
        {"second side, column 1", true, false, 1, 3, {{1, 1}, {1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.twoPlayers) {
            match->StartTwoPlayerMatch("Ann", "Bob");
        } else {
            // Picture 2 only supplies a single game; SetBoard replaces its board.
            match->StartSingleGame(2, "Ann");
        }
        SetBoard(4, free);
        MatchState state = match->State();
        state.FirstSideToMove = c.firstToMove;
        state.CursorCol = c.cursorCol;
        state.CursorRow = c.cursorRow;
        // The side to move and the cursor come from the case; the board is the one SetBoard made.
        match->LoadPosition(match->CurrentBoard(), state);
        EXPECT_EQ(match->LegalCells(), c.legal);
        // Indices 0 and 5 ring the 4 x 4 board, so IsLegal is also checked just outside it.
        for (int col = 0; col <= 5; ++col)
            for (int row = 0; row <= 5; ++row)
                EXPECT_EQ(match->IsLegal({col, row}),
                          std::find(c.legal.begin(), c.legal.end(), Cell{col, row}) != c.legal.end());
    }
}

TEST_F(MatchTest, MatchCommandsKeepAPendingWinUntilAMatchStarts) {
    match->StartSingleGame(1, "Ann");
    SetBoard(3, {{1, 2, 3}, {1, 1, 1}});
    ClickCell(1, 2);
    ComputerAnswers();
    ASSERT_TRUE(match->State().PendingWin);

    // Ending the match clears the active game but keeps the pending win, so the closing click
    // still reports it.
    match->EndMatchWithoutResult();
    EXPECT_TRUE(match->State().PendingWin);
    EXPECT_FALSE(match->State().SingleGameActive);
    EXPECT_EQ(match->State().MatchOver, 1);
    EXPECT_TRUE(ClickCell(1, 1).wonGameClosed);
    EXPECT_FALSE(match->State().PendingWin);

    // A match started before the closing click drops the win.
    match->StartSingleGame(1, "Ann");
    SetBoard(3, {{1, 2, 3}, {1, 1, 1}});
    ClickCell(1, 2);
    ComputerAnswers();
    match->EndMatchWithoutResult();
    // Starting any match, here a two-player one, drops the pending win, so a later click reports
    // no closed game.
    match->StartTwoPlayerMatch("Ann", "Bob");
    EXPECT_FALSE(match->State().PendingWin);
    EXPECT_FALSE(match->Click(std::nullopt).wonGameClosed);
}

TEST_F(MatchTest, UndoTakesBackTheLastMoveOfATwoPlayerMatch) {
    match->StartTwoPlayerMatch("Ann", "Bob");
    SetBoard(5, {{1, 3, 9}, {1, 1, 9}, {2, 1, 3}, {2, 5, 6}, {3, 1, 4}});
    EXPECT_FALSE(match->CanUndo()); // nothing played yet
    const Board start = match->CurrentBoard();
    const MatchState startState = match->State();
    ClickCell(1, 3);
    const Board afterOne = match->CurrentBoard();
    const MatchState afterOneState = match->State();
    ClickCell(1, 1);
    ASSERT_TRUE(match->CanUndo());
    // Undo reports each move it takes back; in a two-player match that is the one last move.
    const MatchOutcome undone = match->Undo();
    ASSERT_EQ(undone.undone.size(), 1u);
    EXPECT_EQ(undone.undone[0].cell, (Cell{1, 1}));
    EXPECT_EQ(match->CurrentBoard(), afterOne);
    EXPECT_EQ(match->State().SecondTotal, afterOneState.SecondTotal);
    EXPECT_EQ(match->State().CursorRow, afterOneState.CursorRow);
    // The second side, whose move was undone, is to move again.
    EXPECT_FALSE(match->State().FirstSideToMove);
    match->Undo();
    EXPECT_EQ(match->CurrentBoard(), start);
    EXPECT_EQ(match->State().FirstTotal, startState.FirstTotal);
    EXPECT_EQ(match->State().CursorCol, startState.CursorCol);
    EXPECT_TRUE(match->State().FirstSideToMove);
    EXPECT_TRUE(match->History().empty());
    EXPECT_FALSE(match->CanUndo());

    // Played on again, to its end: the result stands.
    ClickCell(1, 3);
    ClickCell(1, 1);
    ClickCell(2, 1);
    ASSERT_TRUE(ClickCell(2, 5).result);
    EXPECT_FALSE(match->CanUndo());
    EXPECT_FALSE(match->Undo().Changed());
}

TEST_F(MatchTest, UndoInASingleGameTakesBackThePlayersMoveWithTheComputersReply) {
    // Thirty-six values, one per cell of picture 4's 6 x 6 board.
    random.Script({3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2, 3, 8, 4, 6, 2, 6, 4, 3, 3, 8, 3, 2, 7, 9, 5, 0, 2,
                   8, 8});
    match->StartSingleGame(4, "Ann"); // 6 x 6: the computer opens
    ComputerAnswers();
    EXPECT_FALSE(match->CanUndo()) << "the computer's opening is no move of the player";
    const Board opened = match->CurrentBoard();
    const MatchState openedState = match->State();
    const Cell cell = match->LegalCells().front();
    ClickCell(cell.column, cell.row);
    EXPECT_FALSE(match->CanUndo()) << "not while the computer thinks";
    ComputerAnswers();
    ASSERT_TRUE(match->TakesMoves());
    ASSERT_TRUE(match->CanUndo());
    const MatchOutcome undone = match->Undo();
    // The records come back newest first: the computer's reply, then the player's click.
    ASSERT_EQ(undone.undone.size(), 2u);
    EXPECT_EQ(undone.undone[0].side, Side::Second);
    EXPECT_EQ(undone.undone[1].cell, cell);
    EXPECT_EQ(match->CurrentBoard(), opened);
    EXPECT_EQ(match->State().FirstTotal, openedState.FirstTotal);
    EXPECT_EQ(match->State().SecondTotal, openedState.SecondTotal);
    EXPECT_EQ(match->State().CursorRow, openedState.CursorRow);
    EXPECT_EQ(match->State().CursorCol, openedState.CursorCol);
    // Only the computer's opening move remains in the history.
    EXPECT_EQ(match->History().size(), 1u);
    EXPECT_FALSE(match->CanUndo());
}

TEST(GenerateBoard, PutsTheCursorOnTheCentreAndTouchesOnlyTheSquare) {
    // nines hands out 9 until rescripted. clock gives varying digits, so the main board is checked
    // only for range.
    ScriptedRandom nines({9});
    ClockRandom clock;
    // Index n holds the centre n / 2 + 1 of an n x n board; entries below 3 are unused.
    const int centre[] = {0, 0, 0, 2, 3, 3, 4, 4, 5};
    for (int n = 3; n <= 8; ++n) {
        Match outside(nines);
        // A board one size larger, all 9s, to be partly redrawn below.
        outside.GenerateBoard(n + 1, 9);
        Match match(clock);
        match.GenerateBoard(n, n + 1);
        EXPECT_EQ(match.State().ColCount, n);
        EXPECT_EQ(match.State().RowCount, n);
        EXPECT_EQ(match.State().CursorCol, centre[n]);
        EXPECT_EQ(match.State().CursorRow, centre[n]);
        for (int c = 1; c <= n; ++c)
            for (int r = 1; r <= n; ++r)
                EXPECT_TRUE(match.CurrentBoard()[c][r] >= 1 && match.CurrentBoard()[c][r] <= n + 1);
        // A smaller board drawn over a larger one leaves the cells outside its square as they were.
        nines.Script({1});
        outside.GenerateBoard(n, 9);
        EXPECT_EQ(outside.CurrentBoard()[n + 1][1], 9);
        EXPECT_EQ(outside.CurrentBoard()[1][n + 1], 9);
        EXPECT_EQ(outside.CurrentBoard()[n][n], 1);
        // Back to 9 for the next size's larger board.
        nines.Script({9});
    }
}

} // namespace
} // namespace tarvelo::testing
