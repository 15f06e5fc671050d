/*
 * Rebuilds the board from before the first move and names each move by its index in its mover's
 * line. The engine then solves every position along the played path. From those solutions it
 * derives each position's value in the first side's view, each move's cost and best cell, and up
 * to three costliest moves.
 */
#include "match/Review.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace tarvelo {

bool MatchReview::AllExact() const {
    return std::all_of(exact.begin(), exact.end(), [](bool e) { return e; });
}

MatchReview ReviewMatch(BestPlayEngine& engine, const Board& finalBoard, int size,
                        const std::vector<MoveRecord>& history, std::chrono::milliseconds budget) {
    MatchReview review;
    if (history.empty() || size < 3 || size > BestPlayMaxSide)
        return review;
    review.size = size;
    review.start = finalBoard;
    for (const MoveRecord& move : history)
        review.start[move.cell.column][move.cell.row] = move.digit;

    // The first mover's line holds its first cell: a row for the first side, a column for the second.
    const MoveRecord& first = history.front();
    const PlaySide startSide = first.side == Side::First ? PlaySide::First : PlaySide::Second;
    const int startLine = startSide == PlaySide::First ? first.cell.row : first.cell.column;
    std::vector<int> choices;
    choices.reserve(history.size());
    // The first side moves along a row, so its choice is the column it took; the second side moves
    // along a column, so its choice is the row.
    for (const MoveRecord& move : history)
        choices.push_back(move.side == Side::First ? move.cell.column : move.cell.row);

    std::vector<BestPlay> solved;
    PlayPosition position;
    try {
        position = PlayPosition::FromBoard(review.start, size, startSide, startLine, 0);
        solved = engine.Review(position, choices, budget);
    } catch (const std::invalid_argument&) {
        return MatchReview{}; // a history that is not a match of this board
    }

    // Mover of position k: the side of move k; after the last move, the other side.
    PlaySide mover = startSide;
    for (std::size_t k = 0; k < solved.size(); ++k) {
        if (k < history.size())
            mover = history[k].side == Side::First ? PlaySide::First : PlaySide::Second;
        else
            mover = Other(mover);
        review.values.push_back(FirstSideValue(solved[k].value, mover));
        review.exact.push_back(solved[k].exact);
    }
    for (std::size_t k = 0; k < history.size(); ++k) {
        ReviewedMove reviewed;
        reviewed.move = history[k];
        // Each solved value is in its own mover's view, so when the next mover is the other side
        // the sum is what best play kept less what the move left: best 5, opponent then at -3,
        // cost 2.
        reviewed.cost = solved[k].value + solved[k + 1].value;
        reviewed.exact = solved[k].exact && solved[k + 1].exact;
        if (solved[k].optimal != 0)
            reviewed.best = position.CellOf(solved[k].FirstOptimal());
        review.moves.push_back(reviewed);
        // Advances along the played choice so that CellOf in the next pass maps the engine's index
        // within the line of that position.
        position = position.After(choices[k]);
    }
    std::vector<int> order(review.moves.size());
    std::iota(order.begin(), order.end(), 0);
    // A stable sort by falling cost keeps earlier moves first among equal costs; moves with cost 0
    // or less never enter costliest.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return review.moves[a].cost > review.moves[b].cost; });
    for (const int index : order)
        if (review.costliest.size() < 3 && review.moves[index].cost > 0)
            review.costliest.push_back(index);
    return review;
}

} // namespace tarvelo
