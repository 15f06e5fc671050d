#pragma once
// The computer opponent: an exhaustive look-ahead over every line of alternating moves up to a ply
// limit, nine counters per candidate row, and four ordered filters that pick the row.

#include "match/Board.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tarvelo {

// Where a search writes its account: the analysis window, or the command-line work bench.
class AnalysisSink {
public:
    virtual ~AnalysisSink() = default;
    // Work-board view: grid column c - 1, grid row r - 1 gets the text of WorkBoard cell (c, r).
    virtual void SetWorkCell(int gridColumn, int gridRow, const std::string& text) = 0;
    virtual void AddLine(const std::string& text) = 0;
};

// An account kept to be written elsewhere later: a search on another thread records here, and the
// thread that owns the analysis window replays it there.
class RecordedAccount final : public AnalysisSink {
public:
    void SetWorkCell(int gridColumn, int gridRow, const std::string& text) override {
        cells_.push_back({gridColumn, gridRow, text});
    }
    void AddLine(const std::string& text) override { lines_.push_back(text); }
    // Everything recorded, in the order it came (work cells first, as the search writes them).
    void ReplayInto(AnalysisSink& sink) const {
        for (const WorkCell& cell : cells_)
            sink.SetWorkCell(cell.column, cell.row, cell.text);
        for (const std::string& line : lines_)
            sink.AddLine(line);
    }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    struct WorkCell {
        int column, row;
        std::string text;
    };
    std::vector<WorkCell> cells_;
    std::vector<std::string> lines_;
};

// Counters of the lines whose first move is the computer taking one row. A finished line ends
// before the ply limit because the side to move has no free cell ("полн."); a cut line reaches
// the ply limit ("по очкам"). Losses, draws and wins are by the sign of the computer's final score.
struct RowTally {
    std::int32_t FullLosses = 0;
    std::int32_t FullDraws = 0;
    std::int32_t FullWins = 0;
    std::int32_t PointLosses = 0;
    std::int32_t PointDraws = 0;
    std::int32_t PointWins = 0;
    std::int32_t LostPointSum = 0; // sum of the negative final scores of cut lines (never positive)
    std::int32_t WonPointSum = 0;  // sum of the positive final scores of cut lines (never negative)
    std::int32_t LineCount = 0;
    bool operator==(const RowTally&) const = default;
};

// Largest board side the search handles; the game plays 3 x 3 up to 8 x 8.
inline constexpr int SearchMaxSide = 8;

// Holds all working storage of the search, sized once for the largest board, so that a call
// allocates nothing. One search at a time: the object must not be re-entered.
class ComputerOpponent {
public:
    ComputerOpponent();

    // Chooses the row of a free cell in `column` for the computer, whose lead (its total minus the
    // player's) is `lead`. Reads only columns 1..colCount and rows 1..rowCount of `board` and changes
    // nothing of it. Writes the playing area to sink->SetWorkCell, then the account of the counters
    // and filters to sink->AddLine, the last line naming the chosen row; with no sink (nullptr) no
    // account is made at all.
    //
    // Returns 0 and writes nothing when the call cannot be served: searchDepth 0, `column` outside
    // 1..colCount, a side outside 1..SearchMaxSide, or a column with no free cell.
    int ComputerMove(const Board& board, int colCount, int rowCount, std::uint8_t searchDepth, int column,
                     int lead, AnalysisSink* sink);

    // Results of the last served call, for rows 1..rowCount of that call (rows whose cell in the
    // column was taken read zeros).
    const RowTally& Tally(int row) const { return tallies_[row - 1]; }
    double FullLossRatio(int row) const { return fullLossRatio_[row - 1]; }
    double PointLossRatio(int row) const { return pointLossRatio_[row - 1]; }

private:
    // Final-score accumulators of one first row during the enumeration. Kept in 64 bits so that no
    // lead can overflow them; the counters shown keep the low 32 bits, as the 32-bit counters would.
    struct Accumulator {
        std::int64_t fullLosses, fullDraws, fullWins;
        std::int64_t pointLosses, pointDraws, pointWins;
        std::int64_t lostPointSum, wonPointSum;
    };

    // How many free cells of a line hold a digit <= t, and their digit sum, for t = 0..9; indexed by
    // the set of free cells of the line. Lets the last ply of a line be tallied without playing it.
    struct PrefixEntry {
        std::uint8_t count;
        std::uint8_t sum;
    };
    using LineTable = std::array<std::array<PrefixEntry, 10>, 1u << SearchMaxSide>;

    void Prepare(const Board& board, int colCount, int rowCount);
    void BuildTable(LineTable& table, const std::uint8_t* digits, int cellCount);
    void Enumerate(int column, std::int64_t lead);
    template <bool ComputerSide> void Explore(int line, int ply, std::int64_t score);
    template <bool ComputerSide> void Step(int line, int cell, int ply, std::int64_t score);
    template <bool ComputerSide> void LastTwoPlies(int line, unsigned cells, std::int64_t score);
    template <bool ComputerSide>
    void TallyLastPly(Accumulator& into, int line, unsigned freeCells, std::int64_t score) const;
    void TallyFinished(std::int64_t score);
    void TallyCut(std::int64_t score);
    int SelectAndReport(const Board& board, int column, AnalysisSink* sink);

    int colCount_ = 0;
    int rowCount_ = 0;
    int depth_ = 0;
    // Free cells as bitmasks: bit r of colFree_[c] is the cell (c + 1, r + 1), bit c of rowFree_[r]
    // the same cell. Moves clear a bit in both and put it back when undone.
    std::array<unsigned, SearchMaxSide> colFree_{};
    std::array<unsigned, SearchMaxSide> rowFree_{};
    // Digits of the free cells (0 for taken ones), by column and by row, 0-based.
    std::array<std::array<std::uint8_t, SearchMaxSide>, SearchMaxSide> colDigits_{};
    std::array<std::array<std::uint8_t, SearchMaxSide>, SearchMaxSide> rowDigits_{};
    std::array<LineTable, SearchMaxSide> columnTables_{};
    std::array<LineTable, SearchMaxSide> rowTables_{};

    Accumulator* current_ = nullptr; // accumulator of the first row of the line being played out
    std::array<Accumulator, SearchMaxSide> accumulators_{};
    std::array<RowTally, SearchMaxSide> tallies_{};
    std::array<double, SearchMaxSide> fullLossRatio_{};
    std::array<double, SearchMaxSide> pointLossRatio_{};
    std::array<std::int32_t, SearchMaxSide> candidate_{};
};

} // namespace tarvelo
