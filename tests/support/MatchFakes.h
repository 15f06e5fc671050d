#pragma once
// Recording stand-ins for what the match engine talks to: the search's account and the random
// source. No Qt, so the engine's suites run without it.

#include "match/Board.h"
#include "match/Random.h"
#include "match/Search.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tarvelo::testing {

class RecordingSink : public AnalysisSink {
public:
    void SetWorkCell(int gridColumn, int gridRow, const std::string& text) override {
        cells[{gridColumn, gridRow}] = text;
    }
    void AddLine(const std::string& text) override { lines.push_back(text); }

    std::map<std::pair<int, int>, std::string> cells;
    std::vector<std::string> lines;
};

// Hands out the given values in turn, over and over (clamped to the range asked for); counts the
// seedings. A new board of n x n draws its digits column by column, so the values can lay a board
// out cell by cell. CellTaken is handed out as it is: a test's board may begin with taken cells,
// dealt by the match's own start of a game.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<int> values = {1}) : values_(std::move(values)) {}
    void SeedFromClock() override { ++seeds; }
    int Uniform(int lo, int hi) override {
        const int v = values_[next_++ % values_.size()];
        if (v == CellTaken)
            return v;
        return v < lo ? lo : v > hi ? hi : v;
    }
    // The values from here on, starting with the first.
    void Script(std::vector<int> values) {
        values_ = std::move(values);
        next_ = 0;
    }
    int seeds = 0;

private:
    std::vector<int> values_;
    std::size_t next_ = 0;
};

// The digits of an n x n board drawn column by column, from rows written top-down, one character
// per column: '1'..'9', or 'x' for a cell taken from the start (any other character draws 1).
inline std::vector<int> DigitsOf(const std::vector<std::string>& rows) {
    const std::size_t n = rows.size();
    std::vector<int> digits;
    for (std::size_t c = 0; c < n; ++c)
        for (std::size_t r = 0; r < n; ++r) {
            const char cell = rows[r][c];
            digits.push_back(cell >= '1' && cell <= '9' ? cell - '0' : cell == 'x' ? CellTaken : 1);
        }
    return digits;
}

} // namespace tarvelo::testing
