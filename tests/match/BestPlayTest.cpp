// The best-play engine: positions solved by hand, the engine against a plain minimax on random small
// positions, estimates on the large boards, the review of a match and the position's own rules.

#include "match/BestPlay.h"
#include "tests/match/PlainBestPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvelo::testing {
namespace {

using std::chrono::milliseconds;

// A board from its rows, top row first, cells left to right: a digit is free, "." is taken.
std::unique_ptr<Board> BoardFromRows(const std::vector<std::string>& rows) {
    auto board = std::make_unique<Board>();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::istringstream cells(rows[r]);
        std::string cell;
        for (int c = 1; cells >> cell; ++c)
            (*board)[c][static_cast<int>(r) + 1] = cell == "." ? CellTaken : std::stoi(cell);
    }
    return board;
}

// The choices of `values` that reach the largest value, as a choice mask; 0 when none is free.
unsigned BestChoices(const std::vector<std::optional<int>>& values) {
    std::optional<int> best;
    for (const auto& value : values)
        if (value && (!best || *value > *best))
            best = value;
    unsigned mask = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] && *values[i] == best)
            mask |= 1u << i;
    return mask;
}

bool AnyFree(const std::vector<std::optional<int>>& values) {
    return std::any_of(values.begin(), values.end(), [](const auto& v) { return v.has_value(); });
}

// The engine's value of every choice against the expected ones (nullopt: a taken cell).
void ExpectChoiceValues(const ChoiceValues& values, const std::vector<std::optional<int>>& expected) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const bool free = (values.choices >> i) & 1u;
        ASSERT_EQ(free, expected[i].has_value()) << "choice " << i + 1;
        if (free) {
            EXPECT_EQ(values.value[i], *expected[i]) << "choice " << i + 1;
        }
    }
}

struct HandCase {
    const char* name;
    std::vector<std::string> rows;
    PlaySide side;
    int line;
    int lead;
    int value;
    unsigned optimal;                        // choice mask
    std::vector<std::optional<int>> choices; // the value of each choice, nullopt for a taken cell
};

// Each row: name; board; side, line, lead; value, optimal choices; the value of each choice.
// clang-format off
const HandCase HandCases[] = {
    // Row 2 is all taken: the match is over and the lead stands.
    {"a line with no free cell keeps the lead", {"5 5 5", ". . .", "5 5 5"},
     PlaySide::First, 2, 4, 4, 0, {std::nullopt, std::nullopt, std::nullopt}},
    // The 7 leaves column 2 empty for the second side.
    {"the only free cell ends the match", {". 7 .", ". . .", ". . ."},
     PlaySide::First, 1, -3, 4, 0b010, {std::nullopt, 4, std::nullopt}},
    // The 9 gives the second side the 9 below it (9 - 9); the 1 ends the match at once (+1).
    {"greed loses for the first side", {"9 1 .", "9 . .", ". . ."},
     PlaySide::First, 1, 0, 1, 0b010, {0, 1, std::nullopt}},
    // The 8 lets the first side answer with the 9 (8 - 9); the 2 ends the match (+2).
    {"greed loses for the second side", {"8 9 .", "2 . .", ". . ."},
     PlaySide::Second, 1, 3, 5, 0b010, {2, 5, std::nullopt}},
    // Either 4 ends the match.
    {"two cells of the second side tie", {". . 4", ". . 4", ". . ."},
     PlaySide::Second, 3, -2, 2, 0b011, {2, 2, std::nullopt}},
    // The 2 ends the match (+2); the 5 starts a forced chain 5 - 3 + 6 - 1 = 7.
    {"a forced chain of four moves beats ending the match", {"2 5 .", ". 3 6", ". . 1"},
     PlaySide::First, 1, 0, 7, 0b010, {2, 7, std::nullopt}},
    // The only move hands the second side a 9.
    {"a forced loss", {"1 . .", "9 . .", ". . ."},
     PlaySide::First, 1, 0, -8, 0b001, {-8, std::nullopt, std::nullopt}},
    // 4 x 4, second side in column 2. Row 1: 6 - 9 + 3 (the first side takes the 9 in row 1, the
    // second side the 3 below it, and row 2 is empty); row 3: 1, and row 3 is empty; row 4: 5 - 2,
    // and column 3 is empty.
    {"a longer answer on four by four", {". 6 . 9", ". . . 3", ". 1 . .", ". 5 2 ."},
     PlaySide::Second, 2, 0, 3, 0b1000, {0, std::nullopt, 1, 3}},
};
// clang-format on

TEST(BestPlayTest, HandSolvedPositionsHaveTheirValueAndOptimalCells) {
    BestPlayEngine engine(12);
    for (const HandCase& c : HandCases) {
        SCOPED_TRACE(c.name);
        auto board = BoardFromRows(c.rows);
        const int n = static_cast<int>(c.rows.size());
        const PlayPosition position = PlayPosition::FromBoard(*board, n, c.side, c.line, c.lead);
        const BestPlay best = engine.Solve(position);
        EXPECT_EQ(best.value, c.value);
        EXPECT_EQ(best.optimal, c.optimal);
        EXPECT_TRUE(best.exact);

        const ChoiceValues values = engine.ValuesOfChoices(position);
        EXPECT_TRUE(values.exact);
        ExpectChoiceValues(values, c.choices);
        // The oracle agrees with the paper, so that the random comparison below rests on it.
        const bool first = c.side == PlaySide::First;
        EXPECT_EQ(PlainChoiceValues(*board, n, first, c.line, c.lead), c.choices);
    }
}

// A random board of n x n digits 1..9 with some cells taken, and at most maxFree free cells.
std::unique_ptr<Board> RandomSmallBoard(std::mt19937& engine, int n, int maxFree) {
    auto board = std::make_unique<Board>();
    const double shares[] = {0.0, 0.2, 0.45};
    std::bernoulli_distribution taken(shares[engine() % 3]);
    std::uniform_int_distribution<int> digit(1, 9);
    std::vector<Cell> free;
    for (int c = 1; c <= n; ++c) {
        for (int r = 1; r <= n; ++r) {
            (*board)[c][r] = taken(engine) ? CellTaken : digit(engine);
            if (IsFreeCell((*board)[c][r]))
                free.push_back({c, r});
        }
    }
    std::shuffle(free.begin(), free.end(), engine);
    for (std::size_t i = static_cast<std::size_t>(maxFree); i < free.size(); ++i)
        (*board)[free[i].column][free[i].row] = CellTaken;
    return board;
}

// One engine serves every position, so that what its table keeps from one board must never leak
// into another; a second one has a table so small that entries are replaced all the time.
TEST(BestPlayTest, EngineMatchesPlainMinimaxOnRandomSmallPositions) {
    std::mt19937 random(31);
    BestPlayEngine engine;
    BestPlayEngine crowded(10);
    const int maxFree[] = {0, 0, 0, 9, 16, 16};
    int playable = 0;
    for (int i = 0; i < 300; ++i) {
        const int n = 3 + i % 3;
        auto board = RandomSmallBoard(random, n, maxFree[n]);
        const bool first = random() % 2 == 0;
        const int line = 1 + static_cast<int>(random() % n);
        const int lead = static_cast<int>(random() % 31) - 15;
        SCOPED_TRACE("position " + std::to_string(i) + ": n " + std::to_string(n) +
                     (first ? " first" : " second") + " line " + std::to_string(line) + " lead " +
                     std::to_string(lead));
        const auto expected = PlainChoiceValues(*board, n, first, line, lead);
        const PlayPosition position =
            PlayPosition::FromBoard(*board, n, first ? PlaySide::First : PlaySide::Second, line, lead);

        const BestPlay best = engine.Solve(position);
        EXPECT_TRUE(best.exact);
        EXPECT_EQ(best.value, PlainBestValue(*board, n, first, line, lead));
        EXPECT_EQ(best.optimal, BestChoices(expected));
        playable += AnyFree(expected) ? 1 : 0;
        const BestPlay one = engine.Solve(position, BestPlayDefaultBudget, OptimalCells::One);
        EXPECT_EQ(one.value, best.value);
        EXPECT_EQ(std::popcount(one.optimal), AnyFree(expected) ? 1 : 0);
        EXPECT_EQ(one.optimal & ~best.optimal, 0u);

        const ChoiceValues values = crowded.ValuesOfChoices(position);
        EXPECT_TRUE(values.exact);
        ExpectChoiceValues(values, expected);
    }
    EXPECT_GT(playable, 200);
}

// On 7 x 7 and 8 x 8 the look-ahead reaches the end of the match once few cells are free.
TEST(BestPlayTest, LargeBoardsWithFewFreeCellsAreExact) {
    std::mt19937 random(77);
    BestPlayEngine engine;
    for (int i = 0; i < 40; ++i) {
        const int n = 7 + i % 2;
        auto board = RandomSmallBoard(random, n, 12);
        const bool first = i % 4 < 2;
        const int line = 1 + static_cast<int>(random() % n);
        SCOPED_TRACE("position " + std::to_string(i));
        const PlayPosition position =
            PlayPosition::FromBoard(*board, n, first ? PlaySide::First : PlaySide::Second, line, 2);
        // A budget far beyond what the search needs: exactness, not speed, is checked here.
        const BestPlay best = engine.Solve(position, milliseconds{20000});
        EXPECT_TRUE(best.exact);
        EXPECT_EQ(best.value, PlainBestValue(*board, n, first, line, 2));
        const auto expected = PlainChoiceValues(*board, n, first, line, 2);
        EXPECT_EQ(best.optimal, BestChoices(expected));
    }
}

std::unique_ptr<Board> FullBoard(int n, std::uint32_t seed) {
    auto board = std::make_unique<Board>();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> digit(1, 9);
    for (int c = 1; c <= n; ++c)
        for (int r = 1; r <= n; ++r)
            (*board)[c][r] = digit(random);
    return board;
}

// The same free cells with other digits: what the table keeps from one board must not answer for
// the other. An engine that goes back and forth between pairs of 5 x 5 boards, the second one of
// each pair the first one with its digits turned around (d becomes 10 - d) and a few cells taken,
// answers as fresh engines do.
TEST(BestPlayTest, SameFreeCellsWithOtherDigitsAreSolvedAfresh) {
    BestPlayEngine engine(16);
    int differing = 0;
    for (std::uint32_t seed = 40; seed < 50; ++seed) {
        auto one = FullBoard(5, seed);
        auto other = std::make_unique<Board>(*one);
        for (int c = 1; c <= 5; ++c)
            for (int r = 1; r <= 5; ++r)
                (*other)[c][r] = (c + r) % 4 == 0 ? CellTaken : 10 - (*one)[c][r];
        const PlayPosition positions[] = {PlayPosition::FromBoard(*one, 5, PlaySide::Second, 2, 0),
                                          PlayPosition::FromBoard(*other, 5, PlaySide::Second, 2, 0)};
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round));
            const PlayPosition& position = positions[round % 2];
            const ChoiceValues fresh = BestPlayEngine(12).ValuesOfChoices(position);
            const ChoiceValues values = engine.ValuesOfChoices(position);
            EXPECT_EQ(values.choices, fresh.choices);
            EXPECT_EQ(values.value, fresh.value);
            const BestPlay best = engine.Solve(position);
            EXPECT_EQ(best.optimal, BestPlayEngine(12).Solve(position).optimal);
        }
        differing +=
            BestPlayEngine(12).Solve(positions[0]).value != BestPlayEngine(12).Solve(positions[1]).value;
    }
    EXPECT_GT(differing, 5);
}

// An 8 x 8 opening cannot be solved in a millisecond: the engine still names a free cell of the
// line, from the one-ply look-ahead at least, and says that its value is an estimate.
TEST(BestPlayTest, OpeningOfTheLargestBoardAtATinyBudgetIsAnEstimateWithALegalCell) {
    BestPlayEngine engine;
    for (const PlaySide side : {PlaySide::First, PlaySide::Second}) {
        auto board = FullBoard(8, side == PlaySide::First ? 5 : 6);
        (*board)[3][5] = CellTaken;
        const PlayPosition position = PlayPosition::FromBoard(*board, 8, side, 5, 0);
        const BestPlay best = engine.Solve(position, milliseconds{1});
        EXPECT_FALSE(best.exact);
        EXPECT_GE(best.depth, 1);
        ASSERT_NE(best.optimal, 0u);
        EXPECT_EQ(best.optimal & ~position.Choices(), 0u);
        EXPECT_EQ(position.Choices(), side == PlaySide::First ? 0b11111011u : 0b11111111u);

        const ChoiceValues values = engine.ValuesOfChoices(position, milliseconds{1});
        EXPECT_FALSE(values.exact);
        EXPECT_EQ(values.choices, position.Choices());
    }
}

// A match played greedily to its end, reviewed: every value is the plain minimax of its position,
// no move costs less than nothing, and a move costs nothing exactly when it was an optimal one.
TEST(BestPlayTest, ReviewGivesTheValueOfEveryPositionOfAMatch) {
    std::mt19937 random(8);
    BestPlayEngine engine;
    for (int game = 0; game < 6; ++game) {
        const int n = 4 + game % 2;
        auto board = RandomSmallBoard(random, n, 12);
        PlayPosition position = PlayPosition::FromBoard(*board, n, PlaySide::First, n / 2 + 1, 0);
        std::vector<PlayPosition> positions{position};
        std::vector<int> played;
        while (!position.IsOver()) {
            int choice = 0, digit = 0;
            for (int k = 1; k <= n; ++k) {
                const Cell cell = position.CellOf(k);
                if (position.IsFree(cell.column, cell.row) && position.Digit(cell.column, cell.row) > digit) {
                    digit = position.Digit(cell.column, cell.row);
                    choice = k;
                }
            }
            played.push_back(choice);
            position = position.After(choice);
            positions.push_back(position);
        }
        SCOPED_TRACE("game " + std::to_string(game) + ", " + std::to_string(played.size()) + " moves");
        const std::vector<BestPlay> review = engine.Review(positions[0], played);
        ASSERT_EQ(review.size(), positions.size());
        for (std::size_t k = 0; k < positions.size(); ++k) {
            const PlayPosition& p = positions[k];
            auto work = std::make_unique<Board>();
            for (int c = 1; c <= n; ++c)
                for (int r = 1; r <= n; ++r)
                    (*work)[c][r] = p.IsFree(c, r) ? p.Digit(c, r) : CellTaken;
            EXPECT_TRUE(review[k].exact);
            EXPECT_EQ(review[k].value, PlainBestValue(*work, n, p.side == PlaySide::First, p.line, p.lead))
                << "position " << k;
            if (k + 1 < positions.size()) {
                const int cost = review[k].value + review[k + 1].value;
                EXPECT_GE(cost, 0) << "move " << k;
                EXPECT_EQ(cost == 0, ((review[k].optimal >> (played[k] - 1)) & 1u) != 0) << "move " << k;
            }
        }
        EXPECT_EQ(review.back().value, positions.back().lead);
        EXPECT_EQ(review.back().optimal, 0u);
    }
}

TEST(BestPlayTest, PositionKeepsTheBoardAndFollowsTheMoves) {
    auto board = BoardFromRows({"9 1 .", "9 . 4", ". 2 ."});
    (*board)[4][1] = 9; // outside the 3 x 3 playing area: never part of the position
    const PlayPosition position = PlayPosition::FromBoard(*board, 3, PlaySide::First, 1, 5);
    EXPECT_EQ(std::popcount(position.freeCells), 5);
    EXPECT_EQ(position.Choices(), 0b011u);
    EXPECT_EQ(position.Digit(3, 2), 4);

    const PlayPosition next = position.After(2);
    EXPECT_EQ(next.side, PlaySide::Second);
    EXPECT_EQ(next.line, 2);
    EXPECT_EQ(next.lead, -6);
    EXPECT_FALSE(next.IsFree(2, 1));
    EXPECT_EQ(next.Choices(), 0b100u); // column 2 still holds the 2 in row 3
    EXPECT_EQ(next.CellOf(3), (Cell{2, 3}));
    EXPECT_EQ(FirstSideValue(7, PlaySide::Second), -7);

    EXPECT_THROW(position.After(3), std::invalid_argument); // taken
    EXPECT_THROW(position.After(0), std::invalid_argument);
    EXPECT_THROW(PlayPosition::FromBoard(*board, 2, PlaySide::First, 1, 0), std::invalid_argument);
    EXPECT_THROW(PlayPosition::FromBoard(*board, 9, PlaySide::First, 1, 0), std::invalid_argument);
    EXPECT_THROW(PlayPosition::FromBoard(*board, 3, PlaySide::Second, 4, 0), std::invalid_argument);
    EXPECT_THROW(PlayPosition::FromBoard(*board, 3, PlaySide::Second, 0, 0), std::invalid_argument);

    MatchState state;
    state.ColCount = state.RowCount = 3;
    state.CursorRow = 1;
    state.CursorCol = 3;
    state.FirstTotal = 12;
    state.SecondTotal = 7;
    EXPECT_EQ(PlayPosition::FromMatch(*board, state, PlaySide::First), position);
    const PlayPosition second = PlayPosition::FromMatch(*board, state, PlaySide::Second);
    EXPECT_EQ(second.line, 3);
    EXPECT_EQ(second.lead, -5);
    EXPECT_EQ(second.Choices(), 0b010u);

    BestPlayEngine engine(12);
    const std::vector<int> illegal{2, 1};
    EXPECT_THROW(engine.Review(position, illegal), std::invalid_argument);
}

} // namespace
} // namespace tarvelo::testing
