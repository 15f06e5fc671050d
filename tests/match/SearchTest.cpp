// The computer opponent: line counts, the tuned enumeration against the plain one, the filters and
// their ties, the exact analysis output.

#include "match/Search.h"
#include "tests/match/PlainSearch.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/MatchFakes.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace tarvelo::testing {
namespace {

// A board of n x n digits 1..maxDigit; each cell is taken with probability takenShare.
std::unique_ptr<Board> RandomBoard(int n, std::uint32_t seed, int maxDigit = 9, double takenShare = 0.0) {
    auto board = std::make_unique<Board>();
    std::mt19937 engine(seed);
    std::uniform_int_distribution<int> digit(1, maxDigit);
    std::bernoulli_distribution taken(takenShare);
    for (int c = 1; c <= n; ++c)
        for (int r = 1; r <= n; ++r)
            (*board)[c][r] = taken(engine) ? CellTaken : digit(engine);
    return board;
}

// Sets column `column` of the board to the given values, rows from 1.
void SetColumn(Board& board, int column, const std::vector<int>& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        board[column][static_cast<int>(i) + 1] = values[i];
}

struct SearchRun {
    int row = 0;
    RecordingSink sink;
};

class SearchTest : public ::testing::Test {
protected:
    SearchRun Run(const Board& board, int n, int depth, int column, int lead) {
        SearchRun run;
        run.row =
            opponent->ComputerMove(board, n, n, static_cast<std::uint8_t>(depth), column, lead, &run.sink);
        return run;
    }
    std::int64_t TotalLines(int rows) const {
        std::int64_t lines = 0;
        for (int r = 1; r <= rows; ++r)
            lines += opponent->Tally(r).LineCount;
        return lines;
    }

    std::unique_ptr<ComputerOpponent> opponent = std::make_unique<ComputerOpponent>();
};

// The first search of a match on every level: the computer's opening move, or its answer to the
// player's first move in the centre row. The count does not depend on the digits.
TEST_F(SearchTest, FirstSearchOfEachLevelCountsItsLines) {
    struct Case {
        int n, depth;
        bool computerOpens;
        std::int64_t lines;
    };
    const Case cases[] = {
        {3, 15, false, 24},      {4, 1, false, 3},       {5, 9, false, 83'712},
        {6, 9, true, 1'396'800}, {7, 7, false, 219'600}, {8, 7, true, 842'016},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("board " + std::to_string(c.n));
        auto board = RandomBoard(c.n, 100u + c.n);
        const int centre = c.n / 2 + 1;
        int column = centre;
        if (!c.computerOpens) {
            column = 2; // the player took a cell of the centre row in column 2
            (*board)[column][centre] = CellTaken;
        }
        const SearchRun run = Run(*board, c.n, c.depth, column, 0);
        EXPECT_EQ(TotalLines(c.n), c.lines);
        EXPECT_GE(run.row, 1);
        EXPECT_TRUE(IsFreeCell((*board)[column][run.row]));
    }
}

// The tuned enumeration (bit sets, last ply from a table) must count exactly what playing out every
// line counts, on every board size, over depths that reach past the end of the match and with taken
// cells anywhere.
TEST_F(SearchTest, TunedEnumerationMatchesPlainEnumeration) {
    const int maxDepth[] = {0, 0, 0, 15, 16, 10, 9, 7, 7};
    const int leads[] = {-40, -9, -1, 0, 1, 3, 12, 500};
    const double takenShares[] = {0.0, 0.15, 0.4};
    std::mt19937 engine(2024);
    int compared = 0;
    for (int n = 3; n <= 8; ++n) {
        for (int depth = 1; depth <= maxDepth[n]; ++depth) {
            for (int k = 0; k < 6; ++k) {
                const double share = takenShares[k % 3];
                auto board = RandomBoard(n, engine(), 9, share);
                const int column = std::uniform_int_distribution<int>(1, n)(engine);
                const int lead = leads[std::uniform_int_distribution<int>(0, 7)(engine)];
                bool free = false;
                for (int r = 1; r <= n; ++r)
                    free = free || IsFreeCell((*board)[column][r]);
                if (!free)
                    continue;
                SCOPED_TRACE("n " + std::to_string(n) + " depth " + std::to_string(depth) + " lead " +
                             std::to_string(lead) + " taken " + std::to_string(share));
                const std::vector<RowTally> expected = PlainTallies(*board, n, n, depth, column, lead);
                Run(*board, n, depth, column, lead);
                for (int r = 1; r <= n; ++r)
                    ASSERT_EQ(opponent->Tally(r), expected[r - 1]) << "row " << r;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 100);
}

TEST_F(SearchTest, ColumnWithOneFreeCellYieldsItsRow) {
    auto board = RandomBoard(5, 7);
    SetColumn(*board, 2, {CellTaken, CellTaken, CellTaken, 1, CellTaken});
    EXPECT_EQ(Run(*board, 5, 9, 2, -20).row, 4);
}

// On 3 x 3 every line ends before 15 plies: no cut lines, so the choice is the smallest FullLossRatio,
// the highest row among equals.
TEST_F(SearchTest, ThreeByThreeHasOnlyFinishedLines) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        auto board = RandomBoard(3, seed, 3);
        const int column = static_cast<int>(seed % 3) + 1;
        (*board)[column][2] = CellTaken;
        const int lead = static_cast<int>(seed % 5) - 2;
        const int row = Run(*board, 3, 15, column, lead).row;
        double best = 2.0;
        int expected = 0;
        for (int r = 1; r <= 3; ++r) {
            const RowTally& t = opponent->Tally(r);
            EXPECT_EQ(t.PointLosses + t.PointDraws + t.PointWins + t.LostPointSum + t.WonPointSum, 0);
            EXPECT_EQ(opponent->PointLossRatio(r), 0.0);
            if (r != 2 && opponent->FullLossRatio(r) <= best) {
                best = opponent->FullLossRatio(r);
                expected = r;
            }
        }
        EXPECT_EQ(row, expected) << "seed " << seed;
    }
}

// Depth 1: every line is the computer's single move. It takes the largest digit when that still
// leaves it level or ahead, else the smallest; the highest row among equal digits.
TEST_F(SearchTest, DepthOneTakesLargestOrSmallestDigitByLead) {
    struct Case {
        std::vector<int> column;
        int lead;
        int row;
    };
    const Case cases[] = {
        {{2, 4, 1, 4}, 0, 4},
        {{2, 4, 1, 4}, -4, 4},  // lead plus the largest digit is 0: still the largest
        {{2, 4, 1, 4}, -5, 3},  // behind whatever it takes: the smallest
        {{1, 3, 1, 2}, -10, 3}, // smallest digit twice: the higher row
        {{CellTaken, 4, 2, CellTaken}, 0, 2},
        {{3, 3, 3, 3}, 7, 4},
    };
    for (const Case& c : cases) {
        auto board = RandomBoard(4, 3, 4);
        SetColumn(*board, 3, c.column);
        EXPECT_EQ(Run(*board, 4, 1, 3, c.lead).row, c.row) << "lead " << c.lead;
    }
}

// Column 1 holds one free cell, row 1 one more; after those two moves the computer has no free cell
// in column 2. With a ply limit of 2 that line is cut; with 3 it is finished.
TEST_F(SearchTest, LineEndingAtThePlyLimitCountsAsCut) {
    auto board = std::make_unique<Board>();
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 3; ++r)
            (*board)[c][r] = CellTaken;
    (*board)[1][1] = 5;
    (*board)[2][1] = 3;

    Run(*board, 3, 2, 1, 0);
    RowTally cut;
    cut.PointWins = 1;
    cut.WonPointSum = 2;
    cut.LineCount = 1;
    EXPECT_EQ(opponent->Tally(1), cut);

    Run(*board, 3, 3, 1, 0);
    RowTally finished;
    finished.FullWins = 1;
    finished.LineCount = 1;
    EXPECT_EQ(opponent->Tally(1), finished);
}

// With every line ending ahead, both ratios are 0 for every row and WonPointSum decides; without
// any cut line, the highest free row is chosen.
TEST_F(SearchTest, HugeLeadFallsThroughToWonPointSum) {
    auto board = RandomBoard(5, 11, 9, 0.2);
    (*board)[3][1] = 9;
    const int row = Run(*board, 5, 3, 3, 1000).row;
    int expected = 0;
    std::int32_t best = -1;
    for (int r = 1; r <= 5; ++r) {
        if (!IsFreeCell((*board)[3][r]))
            continue;
        EXPECT_EQ(opponent->FullLossRatio(r), 0.0);
        EXPECT_EQ(opponent->PointLossRatio(r), 0.0);
        if (opponent->Tally(r).WonPointSum >= best) {
            best = opponent->Tally(r).WonPointSum;
            expected = r;
        }
    }
    EXPECT_GT(best, 0);
    EXPECT_EQ(row, expected);

    auto small = RandomBoard(3, 5, 3);
    SetColumn(*small, 1, {2, 3, CellTaken});
    EXPECT_EQ(Run(*small, 3, 15, 1, 1000).row, 2);
}

TEST_F(SearchTest, BoardIsUnchangedAndSameInputGivesSameOutput) {
    auto board = RandomBoard(6, 77, 9, 0.1);
    (*board)[7][7] = 42; // outside the playing area: never read nor written
    (*board)[4][1] = 5;
    const Board before = *board;
    const SearchRun first = Run(*board, 6, 7, 4, -3);
    EXPECT_EQ(*board, before);
    const SearchRun second = Run(*board, 6, 7, 4, -3);
    EXPECT_EQ(second.row, first.row);
    EXPECT_EQ(second.sink.lines, first.sink.lines);
    EXPECT_EQ(first.sink.cells.size(), 36u);
}

TEST_F(SearchTest, CallsItCannotServeReturnZeroAndWriteNothing) {
    auto board = RandomBoard(5, 9);
    SetColumn(*board, 2, {CellTaken, 0, -3, 10, CellTaken}); // none of them 1..9
    struct Case {
        int depth, column;
    };
    const Case cases[] = {{9, 2}, {0, 1}, {9, 0}, {9, 6}, {9, -1}};
    for (const Case& c : cases) {
        const SearchRun run = Run(*board, 5, c.depth, c.column, 0);
        EXPECT_EQ(run.row, 0) << "depth " << c.depth << " column " << c.column;
        EXPECT_TRUE(run.sink.lines.empty());
        EXPECT_TRUE(run.sink.cells.empty());
    }
    RecordingSink sink;
    EXPECT_EQ(opponent->ComputerMove(*board, 9, 9, 3, 1, 0, &sink), 0); // larger than any board played
    EXPECT_TRUE(sink.lines.empty());
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A position computed independently, in the work bench's input format, and its exact account.
// Run after another search, so that nothing of a previous call may leak into it.
TEST_F(SearchTest, GoldenAnalysisOutputMatchesLineByLine) {
    auto warmUp = RandomBoard(6, 5);
    Run(*warmUp, 6, 5, 4, 17);

    std::istringstream in([] {
        std::ifstream file(std::string(buildpaths::SourceDir()) + "/tests/match/fixtures/search-4x4.in");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }());
    int n = 0, depth = 0, lead = 0, column = 0;
    ASSERT_TRUE(in >> n >> depth >> lead >> column);
    auto board = std::make_unique<Board>();
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= n; ++c)
            ASSERT_TRUE(in >> (*board)[c][r]);

    const SearchRun run = Run(*board, n, depth, column, lead);
    const std::vector<std::string> expected =
        ReadLines(std::string(buildpaths::SourceDir()) + "/tests/match/fixtures/search-4x4.out");
    ASSERT_EQ(run.sink.lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(run.sink.lines[i], expected[i]) << "line " << i + 1;
    EXPECT_EQ(run.row, 2);

    ASSERT_EQ(run.sink.cells.size(), 16u);
    EXPECT_EQ(run.sink.cells.at({2, 2}), "100");
    EXPECT_EQ(run.sink.cells.at({0, 3}), "4");
}

} // namespace
} // namespace tarvelo::testing
