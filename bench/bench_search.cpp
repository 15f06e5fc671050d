// Time of one whole ComputerMove (enumeration, counters, filters and account) for the first search
// of a match on each level: the largest search that level plays.

#include "match/Board.h"
#include "match/Search.h"
#include "match/Search.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

namespace {

class DiscardingSink final : public tarvelo::AnalysisSink {
public:
    void SetWorkCell(int, int, const std::string& text) override { benchmark::DoNotOptimize(text.data()); }
    void AddLine(const std::string& text) override { benchmark::DoNotOptimize(text.data()); }
};

// The board of a level with its first search ready: the computer's opening in the centre column, or
// its answer after the player has taken the cell of column 2 in the centre row.
void FirstSearch(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto depth = static_cast<std::uint8_t>(state.range(1));
    const bool computerOpens = state.range(2) != 0;

    auto board = std::make_unique<tarvelo::Board>();
    std::mt19937 engine(12345);
    std::uniform_int_distribution<int> digit(1, n <= 4 ? n : 9);
    for (int c = 1; c <= n; ++c)
        for (int r = 1; r <= n; ++r)
            (*board)[c][r] = digit(engine);
    const int centre = n / 2 + 1;
    int column = centre;
    if (!computerOpens) {
        column = 2;
        (*board)[column][centre] = tarvelo::CellTaken;
    }

    auto opponent = std::make_unique<tarvelo::ComputerOpponent>();
    DiscardingSink sink;
    for (auto _ : state)
        benchmark::DoNotOptimize(opponent->ComputerMove(*board, n, n, depth, column, 0, &sink));

    std::int64_t lines = 0;
    for (int r = 1; r <= n; ++r)
        lines += opponent->Tally(r).LineCount;
    state.counters["lines"] = static_cast<double>(lines);
}

} // namespace

BENCHMARK(FirstSearch)
    ->ArgNames({"n", "depth", "opening"})
    ->Args({3, 15, 0})
    ->Args({4, 1, 0})
    ->Args({5, 9, 0})
    ->Args({6, 9, 1})
    ->Args({7, 7, 0})
    ->Args({8, 7, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
