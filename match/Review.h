#pragma once
// The review of a match: after each move, the best-play value of the rest of the match from the
// first side's view; each move's cost (what the best move would have kept, less what the move played
// left, in its mover's view); the best cell at each position; and the costliest moves. No Qt.

#include "match/BestPlay.h"
#include "match/Board.h"
#include "match/Match.h"

#include <chrono>
#include <optional>
#include <vector>

namespace tarvelo {

struct ReviewedMove {
    MoveRecord move;        // as played, with the totals after it
    int cost = 0;           // its mover's view; 0 for a best move
    bool exact = true;      // the cost is exact (both positions around it were solved to the end)
    std::optional<Cell> best; // a cell best play takes in the position the move was made in
};

struct MatchReview {
    int size = 0;
    Board start;                   // the board before the first move
    std::vector<int> values;       // first side's view: values[k] after k moves, k = 0..moves
    std::vector<bool> exact;       // per value
    std::vector<ReviewedMove> moves;
    std::vector<int> costliest;    // indices into moves of the (at most three) costliest moves, costliest first
    bool AllExact() const;
};

// Reviews the match that ended on `finalBoard` (columns and rows 1..size) after `history`. The
// board before it is the final one with the cells of the history given back their digits. Empty
// (no values) when there is nothing to review: no move, or a board the engine does not play.
MatchReview ReviewMatch(BestPlayEngine& engine, const Board& finalBoard, int size,
                        const std::vector<MoveRecord>& history,
                        std::chrono::milliseconds budget = std::chrono::milliseconds(2500));

} // namespace tarvelo
