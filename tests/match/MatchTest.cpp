// Whole matches through the rules' public entry points, with a recording window.

#include "match/Match.h"
#include "tests/match/Fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace tarvelo::testing {
namespace {

using Events = std::vector<std::string>;

const std::string Lime = "0,255,0";
const std::string Aqua = "0,255,255";
const std::string White = "255,255,255";

class MatchTest : public ::testing::Test {
protected:
    // Points at the middle of cell (c, r) with 100-pixel cells, then clicks.
    void ClickCell(int c, int r) {
        match->FormMouseMove((c - 1) * 100 + 50, 50 + (r - 1) * 100 + 50);
        match->FormClick();
    }
    // Every cell of the n x n board taken, then the given free cells.
    void SetBoard(int n, const std::vector<std::array<int, 3>>& freeCells) {
        for (int c = 1; c <= n; ++c)
            for (int r = 1; r <= n; ++r)
                match->board[c][r] = CellTaken;
        for (const auto& [c, r, digit] : freeCells)
            match->board[c][r] = digit;
    }
    // The recorded events since the last call.
    Events TakeEvents() {
        Events events;
        events.swap(view.events);
        return events;
    }
    Events Tail(const Events& events, std::size_t count) const {
        return Events(events.end() - static_cast<std::ptrdiff_t>(std::min(count, events.size())),
                      events.end());
    }

    FakeMatchView view;
    RecordingSink sink;
    FixedRandom random{{1, 2, 3, 3, 2, 1, 2}};
    std::unique_ptr<Match> match = std::make_unique<Match>(view, sink, random);
};

TEST_F(MatchTest, SingleGameOnPictureOneStartsInOrderAndWaitsForThePlayer) {
    match->StartSingleGame(1, "Ann");
    const Events expected = {
        "hideGallery",
        "text Label2 Computer",
        "text Label3 0",
        "text Label4 0",
        "text Label5 Difference",
        "text Label6 0",
        "applyLanguage",
        "color Label6 " + White,
        "text Label6 0",
        "text Label1 Ann",
        "fitPicture 1",
        "resetAnimationPhase",
        "startTimer",
        "formResize",
        "formPaint",
    };
    EXPECT_EQ(TakeEvents(), expected);
    const MatchState& s = match->state;
    EXPECT_EQ(s.ColCount, 3);
    EXPECT_EQ(s.RowCount, 3);
    EXPECT_EQ(s.CursorCol, 2);
    EXPECT_EQ(s.CursorRow, 2);
    EXPECT_EQ(s.SearchDepth, 15);
    EXPECT_TRUE(s.SingleGameActive);
    EXPECT_EQ(s.MatchOver, 0);
    EXPECT_EQ(random.seeds, 1);
    EXPECT_EQ(match->board[1][1], 1); // digits column by column
    EXPECT_EQ(match->board[1][3], 3);
    EXPECT_EQ(match->board[2][1], 3);
    EXPECT_EQ(match->board[3][3], 2); // the ninth draw: the given values wrap round
    EXPECT_TRUE(sink.lines.empty());  // the player opens
}

TEST_F(MatchTest, ComputerOpensOnPictureFourInTheCentreColumn) {
    match->state.PendingWin = true;
    match->StartSingleGame(4, "Ann");
    const MatchState& s = match->state;
    EXPECT_FALSE(s.PendingWin);
    EXPECT_EQ(s.ColCount, 6);
    EXPECT_EQ(s.SearchDepth, 9);
    EXPECT_EQ(s.CursorCol, 4);
    ASSERT_FALSE(sink.lines.empty());
    EXPECT_EQ(sink.lines.back(), "Вариант хода=" + std::to_string(s.CursorRow));
    EXPECT_EQ(match->board[4][s.CursorRow], CellTaken);
    EXPECT_GT(s.SecondTotal, 0);
    EXPECT_EQ(s.Difference, -s.SecondTotal);
    EXPECT_EQ(s.MatchOver, 0);
    EXPECT_EQ(view.texts[PanelLabel::Label4], std::to_string(s.SecondTotal));
    EXPECT_EQ(view.colors[PanelLabel::Label6], AquaColor);
    EXPECT_EQ(view.Count("playMoveEffect"), 0); // the computer's moves are silent
    EXPECT_EQ(view.events.back(), "composeBoard 0");
}

// Each board leaves the player one cell in row 2 (column 1) and the computer one cell in column 1;
// after that the player's new row is empty and the game ends by the sign of the difference.
TEST_F(MatchTest, SingleGameEndsWonLostOrDrawn) {
    struct Case {
        const char* what;
        int playerDigit, computerRow, computerDigit;
        std::string message, leaderColor;
        Events tail;
        bool pendingWin, singleGameActive;
    };
    const Case cases[] = {
        {"won",
         3,
         1,
         1,
         "Ann. You are the winner! We congratulate you!",
         Lime,
         {"stopTimer", "showWorkingPicture", "message Ann. You are the winner! We congratulate you!"},
         true,
         true},
        {"lost",
         1,
         3,
         3,
         "Ann. You lost.",
         Aqua,
         {"stopTimer", "message Ann. You lost.", "resetWorkingPicture", "showWorkingPicture",
          "relockAfterLoss", "showGallery"},
         false,
         false},
        {"drawn",
         2,
         1,
         2,
         "Drawn game!",
         White,
         {"stopTimer", "message Drawn game!", "resetWorkingPicture", "showWorkingPicture", "showGallery"},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        match->StartSingleGame(1, "Ann");
        SetBoard(3, {{1, 2, c.playerDigit}, {1, c.computerRow, c.computerDigit}});
        TakeEvents();
        ClickCell(1, 2);
        const Events events = TakeEvents();
        const MatchState& s = match->state;
        EXPECT_EQ(s.FirstTotal, c.playerDigit);
        EXPECT_EQ(s.SecondTotal, c.computerDigit);
        EXPECT_EQ(s.Difference, c.playerDigit - c.computerDigit);
        EXPECT_EQ(s.MatchOver, 1);
        EXPECT_EQ(s.PendingWin, c.pendingWin);
        EXPECT_EQ(s.SingleGameActive, c.singleGameActive);
        EXPECT_EQ(view.messages.back(), c.message);
        EXPECT_EQ(view.texts[PanelLabel::Label3], std::to_string(c.playerDigit));
        EXPECT_EQ(view.texts[PanelLabel::Label4], std::to_string(c.computerDigit));
        EXPECT_EQ(view.texts[PanelLabel::Label6], std::to_string(std::abs(c.playerDigit - c.computerDigit)));
        EXPECT_EQ(events[0], "playMoveEffect");
        EXPECT_EQ(Tail(events, 2 + c.tail.size()).front(), "color Label6 " + c.leaderColor);
        EXPECT_EQ(Tail(events, c.tail.size()), c.tail);
        EXPECT_EQ(std::count(events.begin(), events.end(), "composeBoard 1"),
                  1); // the player's, cell by cell
        EXPECT_EQ(std::count(events.begin(), events.end(), "composeBoard 0"), 1); // the computer's
        EXPECT_EQ(std::count(events.begin(), events.end(), "completeWonGame"), 0);
        EXPECT_EQ(match->board[1][2], CellTaken);
        EXPECT_EQ(match->board[1][c.computerRow], CellTaken);
    }
}

// A whole game on picture 8 (4 x 4, look-ahead of one ply), the player always taking the first free
// cell of its row. With one ply the computer must take the largest digit of the column when its lead
// plus that digit is 0 or more, else the smallest, the highest row among equals: this checks that
// ComputerReply passes the computer's lead with the right sign on every move.
TEST_F(MatchTest, SingleGamePlaysToItsEndWithTheComputerAnswering) {
    random = FixedRandom({3, 4, 1, 4, 3, 4, 1, 4, 1, 2, 2, 1, 2, 4, 3, 3}); // won 22 : 20
    match->StartSingleGame(8, "Ann");
    MatchState& s = match->state;
    ASSERT_EQ(s.ColCount, 4);
    int playerSum = 0, computerSum = 0, moves = 0;
    while (s.SingleGameActive && !s.PendingWin && moves < 16) {
        int column = 0;
        for (int c = 1; c <= 4 && column == 0; ++c)
            if (IsFreeCell(match->board[c][s.CursorRow]))
                column = c;
        ASSERT_NE(column, 0) << "the game should have ended";
        const int digit = match->board[column][s.CursorRow];
        const int lead = s.SecondTotal - (s.FirstTotal + digit);
        int largest = 0, smallest = 0;
        for (int r = 1; r <= 4; ++r) {
            const int v = match->board[column][r];
            if (r == s.CursorRow || !IsFreeCell(v))
                continue;
            if (largest == 0 || v >= match->board[column][largest])
                largest = r;
            if (smallest == 0 || v <= match->board[column][smallest])
                smallest = r;
        }
        int expectedRow = 0, expectedDigit = 0;
        if (largest != 0) {
            expectedRow = lead + match->board[column][largest] >= 0 ? largest : smallest;
            expectedDigit = match->board[column][expectedRow];
        }
        const int playerRow = s.CursorRow;
        ClickCell(column, playerRow);
        ++moves;
        playerSum += digit;
        computerSum += expectedDigit;
        EXPECT_EQ(match->board[column][playerRow], CellTaken);
        if (expectedRow != 0) {
            EXPECT_EQ(s.CursorRow, expectedRow) << "move " << moves;
            EXPECT_EQ(match->board[column][expectedRow], CellTaken);
        }
        EXPECT_EQ(s.FirstTotal, playerSum);
        EXPECT_EQ(s.SecondTotal, computerSum);
        EXPECT_EQ(s.Difference, playerSum - computerSum);
    }
    EXPECT_EQ(moves, 8);
    EXPECT_EQ(s.FirstTotal, 22);
    EXPECT_EQ(s.SecondTotal, 20);
    EXPECT_EQ(s.MatchOver, 1);
    ASSERT_EQ(view.messages.size(), 1u);
    const std::string expected = s.Difference > 0   ? "Ann. You are the winner! We congratulate you!"
                                 : s.Difference < 0 ? "Ann. You lost."
                                                    : "Drawn game!";
    EXPECT_EQ(view.messages[0], expected);
    EXPECT_EQ(view.Count("playMoveEffect"), moves);
}

TEST_F(MatchTest, ClickAfterAWinOnlyCompletesTheGame) {
    match->StartSingleGame(1, "Ann");
    SetBoard(3, {{1, 2, 3}, {1, 1, 1}, {3, 3, 2}});
    ClickCell(1, 2);
    ASSERT_TRUE(match->state.PendingWin);
    TakeEvents();

    ClickCell(3, 3);
    const Events expected = {"resetWorkingPicture", "showWorkingPicture", "completeWonGame", "showGallery"};
    EXPECT_EQ(TakeEvents(), expected);
    EXPECT_FALSE(match->state.PendingWin);
    EXPECT_FALSE(match->state.SingleGameActive);
    EXPECT_EQ(match->state.MatchOver, 1);
    EXPECT_EQ(match->board[3][3], 2);

    ClickCell(3, 3); // idle now: nothing at all
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(MatchTest, PlayerEmptyingHisColumnEndsTheGameWithoutAskingTheComputer) {
    match->StartSingleGame(1, "Ann");
    SetBoard(3, {{1, 2, 3}, {2, 1, 1}, {3, 3, 1}});
    ClickCell(1, 2);
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(match->state.SecondTotal, 0);
    EXPECT_EQ(match->state.MatchOver, 1);
    EXPECT_TRUE(match->state.PendingWin);
}

// First player (row 3) and second player: 9, 9, 3, 6: 12 : 15 with cells still free elsewhere.
TEST_F(MatchTest, TwoPlayerMatchRunsToItsResult) {
    match->StartTwoPlayerMatch("Ann", "Bob");
    const Events start = {
        "text Label1 Ann",
        "text Label2 Bob",
        "text Label3 0",
        "text Label4 0",
        "text Label5 Difference",
        "text Label6 0",
        "applyLanguage",
        "color Label6 " + White,
        "text Label6 0",
        "resetAnimationPhase",
        "formResize",
        "formPaint",
        "startTimer",
    };
    EXPECT_EQ(TakeEvents(), start);
    EXPECT_EQ(match->state.ColCount, 5);
    EXPECT_EQ(match->state.CursorRow, 3);
    EXPECT_EQ(match->state.MatchOver, 0);
    EXPECT_TRUE(match->state.TwoPlayerActive);

    SetBoard(5, {{1, 3, 9}, {1, 1, 9}, {2, 1, 3}, {2, 5, 6}, {3, 1, 4}, {4, 4, 5}});
    ClickCell(1, 3);
    EXPECT_FALSE(match->state.FirstSideToMove);
    EXPECT_EQ(match->state.CursorCol, 1);
    match->FormMouseMove(50, 49); // one pixel above the board area still maps to row 1
    match->FormClick();
    EXPECT_EQ(match->state.CursorRow, 1);
    ClickCell(2, 1);
    EXPECT_EQ(match->state.MatchOver, 0);
    TakeEvents();
    ClickCell(2, 5);

    const MatchState& s = match->state;
    EXPECT_EQ(s.FirstTotal, 12);
    EXPECT_EQ(s.SecondTotal, 15);
    EXPECT_EQ(view.texts[PanelLabel::Label6], "3");
    EXPECT_EQ(view.colors[PanelLabel::Label6], AquaColor);
    EXPECT_EQ(view.colors[PanelLabel::Label5], AquaColor);
    // The timer keeps running while the result is on show.
    EXPECT_EQ(Tail(TakeEvents(), 2),
              (Events{"message Bob. You are the winner! We congratulate you!", "stopTimer"}));
    EXPECT_FALSE(s.TwoPlayerActive);
    EXPECT_EQ(s.MatchOver, 1);
    EXPECT_EQ(view.Count("showGallery"), 0);

    ClickCell(4, 4);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(match->board[4][4], 5);
}

TEST_F(MatchTest, ClicksThatAreNotMovesChangeNothing) {
    match->StartTwoPlayerMatch("Ann", "Bob");
    SetBoard(5, {{3, 1, 4}, {4, 4, 5}, {2, 3, 7}});
    const Board board = match->board;
    TakeEvents();

    struct Case {
        const char* what;
        int x, y, cellSize;
    };
    const Case cases[] = {
        {"second side's cell while the first side moves", 250, 50 + 50, 100},
        {"free cell of another line", 350, 50 + 350, 100},
        {"taken cell of the right line", 450, 50 + 250, 100},
        {"right of the board", 10000, 50 + 250, 100},
        {"below the board", 150, 10000, 100},
        {"left of the board", -250, 50 + 250, 100},
        {"above the board", 150, -1000, 100},
        {"cell size not known yet", 150, 50 + 250, 0},
    };
    for (const Case& c : cases) {
        view.cellSize = c.cellSize;
        match->FormMouseMove(c.x, c.y);
        match->FormClick();
        EXPECT_TRUE(TakeEvents().empty()) << c.what;
        EXPECT_EQ(match->board, board) << c.what;
        EXPECT_TRUE(match->state.FirstSideToMove) << c.what;
        EXPECT_EQ(match->state.MatchOver, 0) << c.what;
    }
}

TEST_F(MatchTest, MatchCommandsKeepAPendingWin) {
    match->StartSingleGame(1, "Ann");
    SetBoard(3, {{1, 2, 3}, {1, 1, 1}});
    ClickCell(1, 2);
    ASSERT_TRUE(match->state.PendingWin);
    TakeEvents();

    match->EndMatchWithoutResult();
    EXPECT_EQ(TakeEvents(), Events{"stopTimer"});
    EXPECT_TRUE(match->state.PendingWin);
    EXPECT_FALSE(match->state.SingleGameActive);
    EXPECT_FALSE(match->state.TwoPlayerActive);
    EXPECT_EQ(match->state.MatchOver, 1);
    match->FormMouseMove(10, 60);
    match->FormClick();
    EXPECT_EQ(view.Count("completeWonGame"), 1);
    EXPECT_FALSE(match->state.PendingWin);

    // A match started before the closing click drops the win.
    match->StartSingleGame(1, "Ann");
    SetBoard(3, {{1, 2, 3}, {1, 1, 1}});
    ClickCell(1, 2);
    match->EndMatchWithoutResult();
    match->StartTwoPlayerMatch("Ann", "Bob");
    EXPECT_FALSE(match->state.PendingWin);
    TakeEvents();
    match->FormClick();
    EXPECT_EQ(view.Count("completeWonGame"), 0);
}

TEST_F(MatchTest, ComputerThatCannotSearchEndsTheGame) {
    match->StartSingleGame(1, "Ann");
    match->state.SearchDepth = 0;
    SetBoard(3, {{1, 2, 3}, {1, 1, 1}, {2, 1, 2}});
    ClickCell(1, 2);
    EXPECT_EQ(match->state.SecondTotal, 0);
    EXPECT_EQ(match->board[1][1], 1);
    EXPECT_EQ(match->state.MatchOver, 1);
    EXPECT_TRUE(match->state.PendingWin);
}

TEST(GenerateBoard, PutsTheCursorOnTheCentreAndTouchesOnlyTheSquare) {
    FakeMatchView view;
    RecordingSink sink;
    ClockRandom random;
    auto match = std::make_unique<Match>(view, sink, random);
    const int centre[] = {0, 0, 0, 2, 3, 3, 4, 4, 5};
    for (int n = 3; n <= 8; ++n) {
        match->board[n + 1][1] = -7;
        match->board[1][n + 1] = -7;
        match->GenerateBoard(n, n + 1);
        EXPECT_EQ(match->state.ColCount, n);
        EXPECT_EQ(match->state.RowCount, n);
        EXPECT_EQ(match->state.CursorCol, centre[n]);
        EXPECT_EQ(match->state.CursorRow, centre[n]);
        for (int c = 1; c <= n; ++c)
            for (int r = 1; r <= n; ++r)
                EXPECT_TRUE(match->board[c][r] >= 1 && match->board[c][r] <= n + 1);
        EXPECT_EQ(match->board[n + 1][1], -7);
        EXPECT_EQ(match->board[1][n + 1], -7);
    }
}

} // namespace
} // namespace tarvelo::testing
