// The best-play engine: the best move of an opening (exact on 6 x 6, an estimate within the default
// budget on 8 x 8) and the review of whole matches (the value of every position of a match).
// Every iteration takes another board, so that nothing the engine's table kept from the previous
// one helps it.

#include "match/BestPlay.h"
#include "match/Board.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using tarvelo::BestPlay;
using tarvelo::BestPlayEngine;
using tarvelo::PlayPosition;
using tarvelo::PlaySide;

constexpr int BoardCount = 8;

// The opening of an n x n board of digits 1..9: the first side in the centre row (or the second
// side in the centre column), no lead.
PlayPosition Opening(int n, std::uint32_t seed) {
    auto board = std::make_unique<tarvelo::Board>();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> digit(1, 9);
    for (int c = 1; c <= n; ++c)
        for (int r = 1; r <= n; ++r)
            (*board)[c][r] = digit(random);
    return PlayPosition::FromBoard(*board, n, PlaySide::First, n / 2 + 1, 0);
}

// The choices of a match from `start` to its end, each side taking the largest digit of its line
// (the lowest choice among equal ones), or, with `bestPlay`, an optimal cell.
std::vector<int> PlayMatch(PlayPosition position, bool bestPlay, BestPlayEngine& engine) {
    std::vector<int> played;
    while (!position.IsOver()) {
        int choice = 0;
        if (bestPlay) {
            choice = engine.Solve(position).FirstOptimal();
        } else {
            int largest = 0;
            for (int k = 1; k <= position.size; ++k) {
                const tarvelo::Cell cell = position.CellOf(k);
                if (position.IsFree(cell.column, cell.row) &&
                    position.Digit(cell.column, cell.row) > largest) {
                    largest = position.Digit(cell.column, cell.row);
                    choice = k;
                }
            }
        }
        played.push_back(choice);
        position = position.After(choice);
    }
    return played;
}

// One optimal cell (as a hint or the work bench asks), or every one (all_optimal).
void BestMoveOfOpening(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto cells = state.range(1) != 0 ? tarvelo::OptimalCells::All : tarvelo::OptimalCells::One;
    const auto side = state.range(2) != 0 ? PlaySide::Second : PlaySide::First;
    std::vector<PlayPosition> openings;
    for (int i = 0; i < BoardCount; ++i) {
        PlayPosition opening = Opening(n, 1000u + static_cast<std::uint32_t>(i));
        opening.side = side;
        openings.push_back(opening);
    }
    auto engine = std::make_unique<BestPlayEngine>();
    std::size_t next = 0;
    std::uint64_t nodes = 0;
    int depthSum = 0, exactCount = 0;
    for (auto _ : state) {
        const BestPlay best =
            engine->Solve(openings[next++ % openings.size()], tarvelo::BestPlayDefaultBudget, cells);
        benchmark::DoNotOptimize(best.value);
        nodes += best.nodes;
        depthSum += best.depth;
        exactCount += best.exact ? 1 : 0;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["nodes"] = static_cast<double>(nodes) / iterations;
    state.counters["nodes_per_s"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    state.counters["depth"] = depthSum / iterations;
    state.counters["exact_share"] = exactCount / iterations;
}

void ReviewOfMatch(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool bestPlay = state.range(1) != 0;
    auto engine = std::make_unique<BestPlayEngine>();
    std::vector<PlayPosition> openings;
    std::vector<std::vector<int>> matches;
    for (int i = 0; i < BoardCount; ++i) {
        openings.push_back(Opening(n, 2000u + static_cast<std::uint32_t>(i)));
        matches.push_back(PlayMatch(openings.back(), bestPlay, *engine));
    }
    std::size_t next = 0;
    double positions = 0, exact = 0, moves = 0;
    for (auto _ : state) {
        const std::size_t k = next++ % openings.size();
        const std::vector<BestPlay> review = engine->Review(openings[k], matches[k]);
        benchmark::DoNotOptimize(review.data());
        moves += static_cast<double>(matches[k].size());
        for (const BestPlay& value : review) {
            positions += 1;
            exact += value.exact ? 1 : 0;
        }
    }
    state.counters["moves"] = moves / static_cast<double>(state.iterations());
    state.counters["exact_share"] = exact / positions;
}

} // namespace

// 6 x 6 is solved to the end; 8 x 8 deepens for the default budget (BestPlayDefaultBudget).
BENCHMARK(BestMoveOfOpening)
    ->ArgNames({"n", "all_optimal", "second_side"})
    ->Args({6, 0, 0})
    ->Args({6, 0, 1})
    ->Args({6, 1, 0})
    ->Args({6, 1, 1})
    ->Args({8, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(16);

// Matches played greedily (opening 0) or by the engine on both sides (1); the 8 x 8 review shares
// BestPlayReviewBudget among its positions.
BENCHMARK(ReviewOfMatch)
    ->ArgNames({"n", "engine_play"})
    ->Args({6, 0})
    ->Args({6, 1})
    ->Args({8, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

BENCHMARK_MAIN();
