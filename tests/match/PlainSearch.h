#pragma once
// The search's enumeration written directly as the rules read: a work board, one move made and undone
// per step, every line played out to its end. Slow but plain; the oracle for the tuned enumeration.

#include "match/Board.h"
#include "match/Search.h"

#include <cstdint>
#include <vector>

namespace tarvelo::testing {

// Counters of rows 1..rowCount (index 0 is row 1) for a search of `column` with the computer's `lead`.
std::vector<RowTally> PlainTallies(const Board& board, int colCount, int rowCount, int searchDepth,
                                   int column, int lead);

} // namespace tarvelo::testing
