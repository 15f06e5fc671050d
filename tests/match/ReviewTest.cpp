// The review of whole matches: its values and costs against best play and against each other.

#include "match/Match.h"
#include "match/Review.h"
#include "tests/support/MatchFakes.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

namespace tarvelo::testing {
namespace {

// A two-player match on an n x n board of random digits, each move a random legal cell, to its end.
Match& PlayRandomMatch(Match& match, ScriptedRandom& digits, int n, std::mt19937& random) {
    std::vector<int> values(static_cast<std::size_t>(n * n));
    for (int& v : values)
        v = std::uniform_int_distribution<int>(1, 9)(random);
    digits.Script(values);
    match.StartTwoPlayerMatch("Ann", "Bob"); // 5 x 5: the board of other sizes is laid over it
    Board board;
    for (int c = 1; c <= n; ++c)
        for (int r = 1; r <= n; ++r)
            board[c][r] = values[static_cast<std::size_t>((c - 1) * n + (r - 1))];
    MatchState state = match.State();
    state.ColCount = state.RowCount = n;
    state.CursorCol = state.CursorRow = n / 2 + 1;
    match.LoadPosition(board, state, {}, "Ann", "Bob");
    while (match.TakesMoves()) {
        const std::vector<Cell> legal = match.LegalCells();
        match.Click(legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(random)]);
    }
    return match;
}

// Where every value is exact, the first side's costs less the second side's equal the opening's
// best-play value less the final difference; no cost is negative, and the last value is the final
// difference itself.
TEST(ReviewMatch, CostsAddUpToWhatTheOpeningPromisedLessWhatCame) {
    std::mt19937 random(2024);
    ScriptedRandom digits;
    BestPlayEngine engine(16);
    for (int n = 3; n <= 6; ++n)
        for (int game = 0; game < (n < 6 ? 6 : 2); ++game) {
            SCOPED_TRACE(::testing::Message() << n << " x " << n << ", game " << game);
            Match match(digits);
            PlayRandomMatch(match, digits, n, random);
            const MatchReview review = ReviewMatch(engine, match.CurrentBoard(), n, match.History());
            ASSERT_EQ(review.values.size(), match.History().size() + 1);
            ASSERT_TRUE(review.AllExact());
            EXPECT_EQ(review.values.back(), match.State().Difference);
            int firstCosts = 0, secondCosts = 0;
            for (const ReviewedMove& move : review.moves) {
                EXPECT_GE(move.cost, 0);
                (move.move.side == Side::First ? firstCosts : secondCosts) += move.cost;
                ASSERT_TRUE(move.best.has_value());
            }
            EXPECT_EQ(firstCosts - secondCosts, review.values.front() - review.values.back());
            // The costliest moves, costliest first, are the moves with the largest costs.
            for (std::size_t i = 1; i < review.costliest.size(); ++i)
                EXPECT_GE(review.moves[review.costliest[i - 1]].cost, review.moves[review.costliest[i]].cost);
            for (const int index : review.costliest)
                EXPECT_GT(review.moves[index].cost, 0);
        }
}

// A move that keeps the value of best play costs nothing; the best cell named at each position keeps
// it: played from there, the value does not change.
TEST(ReviewMatch, TheBestCellOfAPositionKeepsItsValue) {
    std::mt19937 random(7);
    ScriptedRandom digits;
    BestPlayEngine engine(16);
    Match match(digits);
    PlayRandomMatch(match, digits, 5, random);
    const MatchReview review = ReviewMatch(engine, match.CurrentBoard(), 5, match.History());
    ASSERT_FALSE(review.moves.empty());
    for (std::size_t k = 0; k < review.moves.size(); ++k) {
        const ReviewedMove& move = review.moves[k];
        if (move.best == move.move.cell) {
            EXPECT_EQ(move.cost, 0) << "move " << k;
        }
        if (move.cost == 0) {
            EXPECT_EQ(review.values[k], review.values[k + 1]) << "move " << k;
        }
    }
}

TEST(ReviewMatch, NothingToReviewWithoutMoves) {
    BestPlayEngine engine(12);
    EXPECT_TRUE(ReviewMatch(engine, Board{}, 5, {}).values.empty());
}

} // namespace
} // namespace tarvelo::testing
