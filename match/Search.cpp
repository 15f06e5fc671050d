#include "match/Search.h"

#include <bit>
#include <charconv>
#include <string>

namespace tarvelo {

namespace {

constexpr const char* CounterLabels[9] = {
    " - Проигрыш полн.",      " - Ничья полн.",        " - Выигрыш полн",
    " - Проигрыш по очкам",   " - Ничья по очкам",     " - Выигрыш по очкам",
    " - Сумма проигр. очков", " - Сумма выигр. очков", " - Кол. вар.",
};

// C's "%.15g" in the "C" locale, whatever locale the program runs in.
std::string FormatBound(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

// The 32-bit counter shown for a 64-bit accumulator: its low 32 bits.
std::int32_t Low32(std::int64_t value) {
    return static_cast<std::int32_t>(value);
}

// Both ratios divide in extended precision, the inner quotient first, and store the result as a
// double; later comparisons are between the stored doubles.
double LossRatio(std::int32_t losses, std::int32_t wins, std::int32_t draws, std::int32_t lineCount) {
    using Extended = long double;
    if (wins == 0)
        return static_cast<double>(Extended(losses) / Extended(lineCount));
    const Extended inner = Extended(losses) / Extended(std::int64_t(wins) + std::int64_t(draws));
    return static_cast<double>(inner / Extended(lineCount));
}

int Clamp09(std::int64_t value) {
    return value < 0 ? 0 : value > 9 ? 9 : static_cast<int>(value);
}

} // namespace

ComputerOpponent::ComputerOpponent() = default;

int ComputerOpponent::ComputerMove(const Board& board, int colCount, int rowCount, std::uint8_t searchDepth,
                                   int column, int lead, AnalysisSink* sink) {
    if (searchDepth == 0 || colCount < 1 || colCount > SearchMaxSide || rowCount < 1 ||
        rowCount > SearchMaxSide || column < 1 || column > colCount)
        return 0;
    bool anyFree = false;
    for (int r = 1; r <= rowCount; ++r)
        anyFree = anyFree || IsFreeCell(board[column][r]);
    if (!anyFree)
        return 0;

    depth_ = searchDepth;
    Prepare(board, colCount, rowCount);
    if (sink != nullptr)
        for (int c = 1; c <= colCount; ++c)
            for (int r = 1; r <= rowCount; ++r)
                sink->SetWorkCell(c - 1, r - 1, std::to_string(board[c][r]));
    Enumerate(column - 1, lead);
    return SelectAndReport(board, column, sink);
}

void ComputerOpponent::Prepare(const Board& board, int colCount, int rowCount) {
    colCount_ = colCount;
    rowCount_ = rowCount;
    colFree_.fill(0);
    rowFree_.fill(0);
    for (auto& column : colDigits_)
        column.fill(0);
    for (auto& row : rowDigits_)
        row.fill(0);
    for (int c = 0; c < colCount; ++c) {
        for (int r = 0; r < rowCount; ++r) {
            const std::int32_t value = board[c + 1][r + 1];
            if (!IsFreeCell(value))
                continue;
            colFree_[c] |= 1u << r;
            rowFree_[r] |= 1u << c;
            colDigits_[c][r] = static_cast<std::uint8_t>(value);
            rowDigits_[r][c] = static_cast<std::uint8_t>(value);
        }
    }
    for (int c = 0; c < colCount; ++c)
        BuildTable(columnTables_[c], colDigits_[c].data(), rowCount);
    for (int r = 0; r < rowCount; ++r)
        BuildTable(rowTables_[r], rowDigits_[r].data(), colCount);
    accumulators_.fill(Accumulator{});
    tallies_.fill(RowTally{});
    fullLossRatio_.fill(0.0);
    pointLossRatio_.fill(0.0);
    candidate_.fill(0);
}

void ComputerOpponent::BuildTable(LineTable& table, const std::uint8_t* digits, int cellCount) {
    table[0].fill(PrefixEntry{0, 0});
    // Every set extends the set without its lowest cell by that cell. Taken cells (digit 0) never
    // occur in a set of free cells; they are given no weight all the same.
    for (unsigned set = 1; set < (1u << cellCount); ++set) {
        const int cell = std::countr_zero(set);
        const int digit = digits[cell];
        const auto& smaller = table[set & (set - 1)];
        auto& entry = table[set];
        for (int t = 0; t <= 9; ++t) {
            const bool counted = digit != 0 && digit <= t;
            entry[t].count = static_cast<std::uint8_t>(smaller[t].count + (counted ? 1 : 0));
            entry[t].sum = static_cast<std::uint8_t>(smaller[t].sum + (counted ? digit : 0));
        }
    }
}

void ComputerOpponent::Enumerate(int column, std::int64_t lead) {
    unsigned rows = colFree_[column];
    while (rows != 0) {
        const int row = std::countr_zero(rows);
        rows &= rows - 1;
        current_ = &accumulators_[row];
        if (depth_ == 1)
            TallyCut(lead + colDigits_[column][row]);
        else if (depth_ == 2)
            LastTwoPlies<true>(column, 1u << row, lead);
        else
            Step<true>(column, row, 0, lead);
    }
    for (int r = 0; r < rowCount_; ++r) {
        const Accumulator& a = accumulators_[r];
        RowTally& t = tallies_[r];
        t.FullLosses = Low32(a.fullLosses);
        t.FullDraws = Low32(a.fullDraws);
        t.FullWins = Low32(a.fullWins);
        t.PointLosses = Low32(a.pointLosses);
        t.PointDraws = Low32(a.pointDraws);
        t.PointWins = Low32(a.pointWins);
        t.LostPointSum = Low32(a.lostPointSum);
        t.WonPointSum = Low32(a.wonPointSum);
        // Every line falls in exactly one of the six kinds.
        t.LineCount =
            Low32(a.fullLosses + a.fullDraws + a.fullWins + a.pointLosses + a.pointDraws + a.pointWins);
    }
}

// One move of a line at ply `ply` (< depth - 2): the mover takes `cell` of `line` (a column for the
// computer, a row for the player) and the line goes on in the crossing line of the other side.
template <bool ComputerSide> void ComputerOpponent::Step(int line, int cell, int ply, std::int64_t score) {
    const int digit = ComputerSide ? colDigits_[line][cell] : rowDigits_[line][cell];
    unsigned& own = ComputerSide ? colFree_[line] : rowFree_[line];
    unsigned& crossing = ComputerSide ? rowFree_[cell] : colFree_[cell];
    own &= ~(1u << cell);
    crossing &= ~(1u << line);
    Explore<!ComputerSide>(cell, ply + 1, ComputerSide ? score + digit : score - digit);
    crossing |= 1u << line;
    own |= 1u << cell;
}

// The side to move at ply `ply` (< depth - 1) plays every free cell of its line.
template <bool ComputerSide> void ComputerOpponent::Explore(int line, int ply, std::int64_t score) {
    unsigned cells = ComputerSide ? colFree_[line] : rowFree_[line];
    if (cells == 0) {
        TallyFinished(score);
        return;
    }
    if (ply + 2 == depth_) {
        LastTwoPlies<ComputerSide>(line, cells, score);
        return;
    }
    while (cells != 0) {
        const int cell = std::countr_zero(cells);
        cells &= cells - 1;
        Step<ComputerSide>(line, cell, ply, score);
    }
}

// The mover takes each of `cells` of `line` at ply depth - 2; the other side's replies at the last
// ply are tallied from the table instead of being played, and nothing is marked on the bit sets.
// The counts gather in locals and reach the accumulator once.
template <bool ComputerSide>
void ComputerOpponent::LastTwoPlies(int line, unsigned cells, std::int64_t score) {
    Accumulator sum{};
    while (cells != 0) {
        const int cell = std::countr_zero(cells);
        cells &= cells - 1;
        const int digit = ComputerSide ? colDigits_[line][cell] : rowDigits_[line][cell];
        const std::int64_t next = ComputerSide ? score + digit : score - digit;
        const unsigned replies = (ComputerSide ? rowFree_[cell] : colFree_[cell]) & ~(1u << line);
        if (replies == 0) {
            // The other side has no free cell one ply before the limit: a finished line.
            sum.fullLosses += next < 0;
            sum.fullDraws += next == 0;
            sum.fullWins += next > 0;
        } else {
            TallyLastPly<!ComputerSide>(sum, cell, replies, next);
        }
    }
    Accumulator& a = *current_;
    a.fullLosses += sum.fullLosses;
    a.fullDraws += sum.fullDraws;
    a.fullWins += sum.fullWins;
    a.pointLosses += sum.pointLosses;
    a.pointDraws += sum.pointDraws;
    a.pointWins += sum.pointWins;
    a.lostPointSum += sum.lostPointSum;
    a.wonPointSum += sum.wonPointSum;
}

// The last ply: every free cell of the line ends a cut line with score +/- its digit.
template <bool ComputerSide>
void ComputerOpponent::TallyLastPly(Accumulator& a, int line, unsigned freeCells, std::int64_t score) const {
    const auto& entries = (ComputerSide ? columnTables_[line] : rowTables_[line])[freeCells];
    const std::int64_t allCount = entries[9].count;
    const std::int64_t allSum = entries[9].sum;
    if constexpr (ComputerSide) {
        // Final score + d: a loss when d <= -score - 1, a draw when d == -score.
        const auto& below = entries[Clamp09(-score - 1)];
        const auto& upTo = entries[Clamp09(-score)];
        const std::int64_t wins = allCount - upTo.count;
        a.pointLosses += below.count;
        a.lostPointSum += below.count * score + below.sum;
        a.pointDraws += upTo.count - below.count;
        a.pointWins += wins;
        a.wonPointSum += wins * score + (allSum - upTo.sum);
    } else {
        // Final score - d: a win when d <= score - 1, a draw when d == score.
        const auto& below = entries[Clamp09(score - 1)];
        const auto& upTo = entries[Clamp09(score)];
        const std::int64_t losses = allCount - upTo.count;
        a.pointWins += below.count;
        a.wonPointSum += below.count * score - below.sum;
        a.pointDraws += upTo.count - below.count;
        a.pointLosses += losses;
        a.lostPointSum += losses * score - (allSum - upTo.sum);
    }
}

void ComputerOpponent::TallyFinished(std::int64_t score) {
    Accumulator& a = *current_;
    if (score < 0)
        ++a.fullLosses;
    else if (score == 0)
        ++a.fullDraws;
    else
        ++a.fullWins;
}

void ComputerOpponent::TallyCut(std::int64_t score) {
    Accumulator& a = *current_;
    if (score < 0) {
        ++a.pointLosses;
        a.lostPointSum += score;
    } else if (score == 0) {
        ++a.pointDraws;
    } else {
        ++a.pointWins;
        a.wonPointSum += score;
    }
}

int ComputerOpponent::SelectAndReport(const Board& board, int column, AnalysisSink* sink) {
    const int rows = rowCount_;
    std::array<bool, SearchMaxSide> free{};
    for (int r = 0; r < rows; ++r)
        free[r] = IsFreeCell(board[column][r + 1]);

    for (int r = 0; r < rows; ++r) {
        const RowTally& t = tallies_[r];
        const std::int32_t values[9] = {t.FullLosses,   t.FullDraws,   t.FullWins,
                                        t.PointLosses,  t.PointDraws,  t.PointWins,
                                        t.LostPointSum, t.WonPointSum, t.LineCount};
        if (sink != nullptr) {
            const std::string prefix = std::to_string(r + 1) + "/ ";
            for (int k = 0; k < 9; ++k)
                sink->AddLine(prefix + std::to_string(values[k]) + CounterLabels[k]);
            sink->AddLine("");
        }
        if (free[r]) {
            fullLossRatio_[r] = LossRatio(t.FullLosses, t.FullWins, t.FullDraws, t.LineCount);
            pointLossRatio_[r] = LossRatio(t.PointLosses, t.PointWins, t.PointDraws, t.LineCount);
        }
    }

    // One mark line: a character per row, or per free row only.
    const auto marks = [&](bool freeRowsOnly) {
        std::string line;
        for (int r = 0; r < rows; ++r)
            if (!freeRowsOnly || free[r])
                line += candidate_[r] != 0 ? '1' : '0';
        return line;
    };
    // Keeps marked the rows whose value equals the best one among the marked rows; every filter keeps
    // at least the row that gave the bound.
    const auto filter = [&](auto valueOf, bool lowest, bool freeRowsOnly) {
        bool first = true;
        double bound = 0.0;
        for (int r = 0; r < rows; ++r) {
            if (candidate_[r] == 0)
                continue;
            const double value = valueOf(r);
            if (first || (lowest ? value < bound : value > bound))
                bound = value;
            first = false;
        }
        for (int r = 0; r < rows; ++r)
            if (candidate_[r] != 0 && valueOf(r) != bound)
                candidate_[r] = 0;
        if (sink != nullptr) {
            sink->AddLine(FormatBound(bound));
            sink->AddLine(marks(freeRowsOnly));
        }
    };

    for (int r = 0; r < rows; ++r)
        candidate_[r] = free[r] ? 1 : 0;
    filter([&](int r) { return fullLossRatio_[r]; }, true, false);
    filter([&](int r) { return pointLossRatio_[r]; }, true, false);
    filter([&](int r) { return double(tallies_[r].LostPointSum); }, true, true);
    filter([&](int r) { return double(tallies_[r].WonPointSum); }, false, false);

    int chosen = 0;
    for (int r = 0; r < rows; ++r) {
        if (candidate_[r] == 0)
            continue;
        chosen = r + 1;
        if (sink != nullptr)
            sink->AddLine("Вариант хода=" + std::to_string(chosen));
    }
    return chosen;
}

} // namespace tarvelo
