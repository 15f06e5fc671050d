// Whole matches through the rules' public entry points, with a recording window.

#include "match/Match.h"
#include "tests/support/MatchFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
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
    void ClickCell(int c, int r) { match->BoardClick(Cell{c, r}); }
    // A new n x n board on which only the given cells are free, with their digits; every other
    // cell is taken. The cursor is back on the centre cell.
    void SetBoard(int n, const std::vector<std::array<int, 3>>& freeCells) {
        std::vector<int> digits(static_cast<std::size_t>(n * n), 1);
        for (const auto& [c, r, digit] : freeCells)
            digits[static_cast<std::size_t>((c - 1) * n + (r - 1))] = digit;
        random.Script(digits);
        match->GenerateBoard(n, 9);
        for (int c = 1; c <= n; ++c)
            for (int r = 1; r <= n; ++r)
                if (std::none_of(freeCells.begin(), freeCells.end(),
                                 [c, r](const std::array<int, 3>& f) { return f[0] == c && f[1] == r; }))
                    match->MarkCellTaken(Cell{c, r});
    }
    // The recorded events since the last call.
    Events TakeEvents() {
        Events events;
        events.swap(view.events);
        return events;
    }
    // Whether `wanted` occur in `events` in this order (others may come between them).
    static bool InOrder(const Events& events, const Events& wanted) {
        auto at = events.begin();
        for (const std::string& event : wanted) {
            at = std::find(at, events.end(), event);
            if (at == events.end())
                return false;
        }
        return true;
    }
    // The score panel at the start of a match: the names given, noughts, the difference in white.
    void ExpectPanel(std::initializer_list<std::pair<PanelLabel, std::string>> names) {
        for (const auto& [label, name] : names)
            EXPECT_EQ(view.texts[label], name);
        for (const PanelLabel total :
             {PanelLabel::FirstTotal, PanelLabel::SecondTotal, PanelLabel::Difference})
            EXPECT_EQ(view.texts[total], "0");
        EXPECT_EQ(view.texts[PanelLabel::DifferenceHeading], "Difference");
        EXPECT_EQ(view.colors[PanelLabel::Difference], WhiteColor);
    }
    Events Tail(const Events& events, std::size_t count) const {
        return Events(events.end() - static_cast<std::ptrdiff_t>(std::min(count, events.size())),
                      events.end());
    }

    FakeMatchView view;
    RecordingSink sink;
    ScriptedRandom random{{1, 2, 3, 3, 2, 1, 2}};
    std::unique_ptr<Match> match = std::make_unique<Match>(view, sink, random);
};

TEST_F(MatchTest, SingleGameOnPictureOneStartsInOrderAndWaitsForThePlayer) {
    match->StartSingleGame(1, "Ann");
    // The panel shows the two sides with noughts; the board is laid over the fitted picture, with
    // the gallery gone.
    const Events events = TakeEvents();
    ExpectPanel({{PanelLabel::FirstName, "Ann"}, {PanelLabel::SecondName, "Computer"}});
    EXPECT_TRUE(InOrder(events, {"hideGallery", "fitPicture 1", "layoutBoard", "paintBoard"}));
    EXPECT_EQ(std::count(events.begin(), events.end(), "startAnimation"), 1);
    const MatchState& s = match->State();
    EXPECT_EQ(s.ColCount, 3);
    EXPECT_EQ(s.RowCount, 3);
    EXPECT_EQ(s.CursorCol, 2);
    EXPECT_EQ(s.CursorRow, 2);
    EXPECT_EQ(s.SearchDepth, 15);
    EXPECT_TRUE(s.SingleGameActive);
    EXPECT_EQ(s.MatchOver, 0);
    EXPECT_EQ(random.seeds, 1);
    EXPECT_EQ(match->CurrentBoard()[1][1], 1); // digits column by column
    EXPECT_EQ(match->CurrentBoard()[1][3], 3);
    EXPECT_EQ(match->CurrentBoard()[2][1], 3);
    EXPECT_EQ(match->CurrentBoard()[3][3], 2); // the ninth draw: the given values wrap round
    EXPECT_TRUE(sink.lines.empty());           // the player opens
}

TEST_F(MatchTest, ComputerOpensOnPictureFourInTheCentreColumn) {
    // A won picture still on show: the new start drops it.
    match->StartSingleGame(1, "Ann");
    SetBoard(3, {{1, 2, 3}, {1, 1, 1}});
    ClickCell(1, 2);
    ASSERT_TRUE(match->State().PendingWin);
    view.events.clear();
    random.Script({1, 2, 3, 3, 2, 1, 2});
    match->StartSingleGame(4, "Ann");
    const MatchState& s = match->State();
    EXPECT_FALSE(s.PendingWin);
    EXPECT_EQ(s.ColCount, 6);
    EXPECT_EQ(s.SearchDepth, 9);
    EXPECT_EQ(s.CursorCol, 4);
    ASSERT_FALSE(sink.lines.empty());
    EXPECT_EQ(sink.lines.back(), "Вариант хода=" + std::to_string(s.CursorRow));
    EXPECT_EQ(match->CurrentBoard()[4][s.CursorRow], CellTaken);
    EXPECT_GT(s.SecondTotal, 0);
    EXPECT_EQ(s.Difference, -s.SecondTotal);
    EXPECT_EQ(s.MatchOver, 0);
    EXPECT_EQ(view.texts[PanelLabel::SecondTotal], std::to_string(s.SecondTotal));
    EXPECT_EQ(view.colors[PanelLabel::Difference], AquaColor);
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
         {"stopAnimation", "showWorkingPicture", "message Ann. You are the winner! We congratulate you!"},
         true,
         true},
        {"lost",
         1,
         3,
         3,
         "Ann. You lost.",
         Aqua,
         {"stopAnimation", "paintBoard", "message Ann. You lost.", "resetWorkingPicture",
          "showWorkingPicture", "relockAfterLoss", "showGallery"},
         false,
         false},
        {"drawn",
         2,
         1,
         2,
         "Drawn game!",
         White,
         {"stopAnimation", "paintBoard", "message Drawn game!", "resetWorkingPicture", "showWorkingPicture",
          "showGallery"},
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
        const MatchState& s = match->State();
        EXPECT_EQ(s.FirstTotal, c.playerDigit);
        EXPECT_EQ(s.SecondTotal, c.computerDigit);
        EXPECT_EQ(s.Difference, c.playerDigit - c.computerDigit);
        EXPECT_EQ(s.MatchOver, 1);
        EXPECT_EQ(s.PendingWin, c.pendingWin);
        EXPECT_EQ(s.SingleGameActive, c.singleGameActive);
        EXPECT_EQ(view.messages.back(), c.message);
        EXPECT_EQ(view.texts[PanelLabel::FirstTotal], std::to_string(c.playerDigit));
        EXPECT_EQ(view.texts[PanelLabel::SecondTotal], std::to_string(c.computerDigit));
        EXPECT_EQ(view.texts[PanelLabel::Difference],
                  std::to_string(std::abs(c.playerDigit - c.computerDigit)));
        EXPECT_EQ(events[0], "playMoveEffect");
        EXPECT_EQ(Tail(events, 2 + c.tail.size()).front(), "color difference " + c.leaderColor);
        EXPECT_EQ(Tail(events, c.tail.size()), c.tail);
        EXPECT_EQ(std::count(events.begin(), events.end(), "composeBoard 1"),
                  1); // the player's, cell by cell
        EXPECT_EQ(std::count(events.begin(), events.end(), "composeBoard 0"), 1); // the computer's
        EXPECT_EQ(std::count(events.begin(), events.end(), "completeWonGame"), 0);
        EXPECT_EQ(match->CurrentBoard()[1][2], CellTaken);
        EXPECT_EQ(match->CurrentBoard()[1][c.computerRow], CellTaken);
    }
}

// A whole game on picture 8 (4 x 4, look-ahead of one ply), the player always taking the first free
// cell of its row. With one ply the computer must take the largest digit of the column when its lead
// plus that digit is 0 or more, else the smallest, the highest row among equals: this checks that
// ComputerReply passes the computer's lead with the right sign on every move.
TEST_F(MatchTest, SingleGamePlaysToItsEndWithTheComputerAnswering) {
    random = ScriptedRandom({3, 4, 1, 4, 3, 4, 1, 4, 1, 2, 2, 1, 2, 4, 3, 3}); // won 22 : 20
    match->StartSingleGame(8, "Ann");
    const MatchState& s = match->State();
    ASSERT_EQ(s.ColCount, 4);
    int playerSum = 0, computerSum = 0, moves = 0;
    while (s.SingleGameActive && !s.PendingWin && moves < 16) {
        int column = 0;
        for (int c = 1; c <= 4 && column == 0; ++c)
            if (IsFreeCell(match->CurrentBoard()[c][s.CursorRow]))
                column = c;
        ASSERT_NE(column, 0) << "the game should have ended";
        const int digit = match->CurrentBoard()[column][s.CursorRow];
        const int lead = s.SecondTotal - (s.FirstTotal + digit);
        int largest = 0, smallest = 0;
        for (int r = 1; r <= 4; ++r) {
            const int v = match->CurrentBoard()[column][r];
            if (r == s.CursorRow || !IsFreeCell(v))
                continue;
            if (largest == 0 || v >= match->CurrentBoard()[column][largest])
                largest = r;
            if (smallest == 0 || v <= match->CurrentBoard()[column][smallest])
                smallest = r;
        }
        int expectedRow = 0, expectedDigit = 0;
        if (largest != 0) {
            expectedRow = lead + match->CurrentBoard()[column][largest] >= 0 ? largest : smallest;
            expectedDigit = match->CurrentBoard()[column][expectedRow];
        }
        const int playerRow = s.CursorRow;
        ClickCell(column, playerRow);
        ++moves;
        playerSum += digit;
        computerSum += expectedDigit;
        EXPECT_EQ(match->CurrentBoard()[column][playerRow], CellTaken);
        if (expectedRow != 0) {
            EXPECT_EQ(s.CursorRow, expectedRow) << "move " << moves;
            EXPECT_EQ(match->CurrentBoard()[column][expectedRow], CellTaken);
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
    ASSERT_TRUE(match->State().PendingWin);
    TakeEvents();

    ClickCell(3, 3);
    const Events expected = {"resetWorkingPicture", "showWorkingPicture", "completeWonGame", "showGallery"};
    EXPECT_EQ(TakeEvents(), expected);
    EXPECT_FALSE(match->State().PendingWin);
    EXPECT_FALSE(match->State().SingleGameActive);
    EXPECT_EQ(match->State().MatchOver, 1);
    EXPECT_EQ(match->CurrentBoard()[3][3], 2);

    ClickCell(3, 3); // idle now: nothing at all
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(MatchTest, PlayerEmptyingHisColumnEndsTheGameWithoutAskingTheComputer) {
    match->StartSingleGame(1, "Ann");
    SetBoard(3, {{1, 2, 3}, {2, 1, 1}, {3, 3, 1}});
    ClickCell(1, 2);
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(match->State().SecondTotal, 0);
    EXPECT_EQ(match->State().MatchOver, 1);
    EXPECT_TRUE(match->State().PendingWin);
}

// First player (row 3) and second player: 9, 9, 3, 6: 12 : 15 with cells still free elsewhere.
TEST_F(MatchTest, TwoPlayerMatchRunsToItsResult) {
    match->StartTwoPlayerMatch("Ann", "Bob");
    const Events start = TakeEvents();
    ExpectPanel({{PanelLabel::FirstName, "Ann"}, {PanelLabel::SecondName, "Bob"}});
    EXPECT_TRUE(InOrder(start, {"layoutBoard", "paintBoard"}));
    EXPECT_EQ(std::count(start.begin(), start.end(), "startAnimation"), 1);
    EXPECT_TRUE(std::none_of(start.begin(), start.end(), [](const std::string& e) {
        return e.starts_with("fitPicture"); // two players play on the plain background
    }));
    EXPECT_EQ(match->State().ColCount, 5);
    EXPECT_EQ(match->State().CursorRow, 3);
    EXPECT_EQ(match->State().MatchOver, 0);
    EXPECT_TRUE(match->State().TwoPlayerActive);

    SetBoard(5, {{1, 3, 9}, {1, 1, 9}, {2, 1, 3}, {2, 5, 6}, {3, 1, 4}, {4, 4, 5}});
    ClickCell(1, 3);
    EXPECT_FALSE(match->State().FirstSideToMove);
    EXPECT_EQ(match->State().CursorCol, 1);
    ClickCell(1, 1);
    EXPECT_EQ(match->State().CursorRow, 1);
    ClickCell(2, 1);
    EXPECT_EQ(match->State().MatchOver, 0);
    TakeEvents();
    ClickCell(2, 5);

    const MatchState& s = match->State();
    EXPECT_EQ(s.FirstTotal, 12);
    EXPECT_EQ(s.SecondTotal, 15);
    EXPECT_EQ(view.texts[PanelLabel::Difference], "3");
    EXPECT_EQ(view.colors[PanelLabel::Difference], AquaColor);
    EXPECT_EQ(view.colors[PanelLabel::DifferenceHeading], AquaColor);
    // The timer keeps running while the result is on show.
    EXPECT_EQ(Tail(TakeEvents(), 2),
              (Events{"message Bob. You are the winner! We congratulate you!", "stopAnimation"}));
    EXPECT_FALSE(s.TwoPlayerActive);
    EXPECT_EQ(s.MatchOver, 1);
    EXPECT_EQ(view.Count("showGallery"), 0);

    ClickCell(4, 4);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(match->CurrentBoard()[4][4], 5);
}

TEST_F(MatchTest, ClicksThatAreNotMovesChangeNothing) {
    match->StartTwoPlayerMatch("Ann", "Bob");
    SetBoard(5, {{3, 1, 4}, {4, 4, 5}, {2, 3, 7}});
    const Board board = match->CurrentBoard();
    TakeEvents();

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
    for (const Case& c : cases) {
        match->BoardClick(c.cell);
        EXPECT_TRUE(TakeEvents().empty()) << c.what;
        EXPECT_EQ(match->CurrentBoard(), board) << c.what;
        EXPECT_TRUE(match->State().FirstSideToMove) << c.what;
        EXPECT_EQ(match->State().MatchOver, 0) << c.what;
    }
}

TEST_F(MatchTest, MatchCommandsKeepAPendingWin) {
    match->StartSingleGame(1, "Ann");
    SetBoard(3, {{1, 2, 3}, {1, 1, 1}});
    ClickCell(1, 2);
    ASSERT_TRUE(match->State().PendingWin);
    TakeEvents();

    match->EndMatchWithoutResult();
    EXPECT_EQ(TakeEvents(), Events{"stopAnimation"});
    EXPECT_TRUE(match->State().PendingWin);
    EXPECT_FALSE(match->State().SingleGameActive);
    EXPECT_FALSE(match->State().TwoPlayerActive);
    EXPECT_EQ(match->State().MatchOver, 1);
    ClickCell(1, 1);
    EXPECT_EQ(view.Count("completeWonGame"), 1);
    EXPECT_FALSE(match->State().PendingWin);

    // A match started before the closing click drops the win.
    match->StartSingleGame(1, "Ann");
    SetBoard(3, {{1, 2, 3}, {1, 1, 1}});
    ClickCell(1, 2);
    match->EndMatchWithoutResult();
    match->StartTwoPlayerMatch("Ann", "Bob");
    EXPECT_FALSE(match->State().PendingWin);
    TakeEvents();
    match->BoardClick(std::nullopt);
    EXPECT_EQ(view.Count("completeWonGame"), 0);
}

TEST(GenerateBoard, PutsTheCursorOnTheCentreAndTouchesOnlyTheSquare) {
    FakeMatchView view;
    RecordingSink sink;
    ScriptedRandom nines({9});
    ClockRandom clock;
    const int centre[] = {0, 0, 0, 2, 3, 3, 4, 4, 5};
    for (int n = 3; n <= 8; ++n) {
        Match outside(view, sink, nines);
        outside.GenerateBoard(n + 1, 9);
        Match match(view, sink, clock);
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
        nines.Script({9});
    }
}

} // namespace
} // namespace tarvelo::testing
