#pragma once
// Best play written directly as the rules read: a work board, every move made and undone, every
// line played out to the end of the match, nothing remembered. Slow but plain; the oracle for the
// best-play engine on small positions.

#include "match/Board.h"

#include <optional>
#include <vector>

namespace tarvelo::testing {

// For each choice 1..n of the mover's line (index 0 is choice 1): the mover's final lead when it
// takes that cell and both sides then play to maximise their own final lead; nullopt for a taken
// cell. The first side (firstToMove) takes in row `line` and chooses the column, the second side
// takes in column `line` and chooses the row; `lead` is the mover's total minus the other's.
std::vector<std::optional<int>> PlainChoiceValues(const Board& board, int n, bool firstToMove, int line,
                                                  int lead);

// The mover's final lead under best play; `lead` itself when the line has no free cell.
int PlainBestValue(const Board& board, int n, bool firstToMove, int line, int lead);

} // namespace tarvelo::testing
