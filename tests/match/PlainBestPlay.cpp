#include "tests/match/PlainBestPlay.h"

#include <algorithm>
#include <memory>

namespace tarvelo::testing {

namespace {

// The cell the mover takes when it chooses `choice` in `line`.
Cell CellOf(bool firstToMove, int line, int choice) {
    return firstToMove ? Cell{choice, line} : Cell{line, choice};
}

// What the mover gains over the other side from here to the end of the match.
int Remainder(Board& work, int n, bool firstToMove, int line) {
    bool anyMove = false;
    int best = 0;
    for (int choice = 1; choice <= n; ++choice) {
        const Cell cell = CellOf(firstToMove, line, choice);
        const std::int32_t digit = work[cell.column][cell.row];
        if (!IsFreeCell(digit))
            continue;
        work[cell.column][cell.row] = CellTaken;
        // The other side moves next, in the line this choice fixed.
        const int value = digit - Remainder(work, n, !firstToMove, choice);
        work[cell.column][cell.row] = digit;
        best = anyMove ? std::max(best, value) : value;
        anyMove = true;
    }
    return best; // 0 when the mover has nothing in its line: the match is over
}

} // namespace

std::vector<std::optional<int>> PlainChoiceValues(const Board& board, int n, bool firstToMove, int line,
                                                  int lead) {
    auto work = std::make_unique<Board>(board);
    std::vector<std::optional<int>> values(n);
    for (int choice = 1; choice <= n; ++choice) {
        const Cell cell = CellOf(firstToMove, line, choice);
        const std::int32_t digit = (*work)[cell.column][cell.row];
        if (!IsFreeCell(digit))
            continue;
        (*work)[cell.column][cell.row] = CellTaken;
        values[choice - 1] = lead + digit - Remainder(*work, n, !firstToMove, choice);
        (*work)[cell.column][cell.row] = digit;
    }
    return values;
}

int PlainBestValue(const Board& board, int n, bool firstToMove, int line, int lead) {
    std::optional<int> best;
    for (const std::optional<int>& value : PlainChoiceValues(board, n, firstToMove, line, lead))
        if (value && (!best || *value > *best))
            best = value;
    return best.value_or(lead);
}

} // namespace tarvelo::testing
