// The strong computer (best play) against the computer of the pictures playing the player's side:
// GAMES games (200 unless given) on each board size 3 x 3 .. 8 x 8, with the digits, look-ahead and
// opener of the picture level of that size. Prints, per size, the strong side's wins, draws and
// losses, its mean margin, and the time of its moves. Not a Google Benchmark: it plays whole games.
// usage: bench_strength [GAMES] [BUDGET_MS]

#include "match/BestPlay.h"
#include "match/Board.h"
#include "match/Levels.h"
#include "match/Search.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

using tarvelo::Board;
using tarvelo::IsFreeCell;

struct Tally {
    int wins = 0, draws = 0, losses = 0;
    long long margin = 0;
    long long strongMoves = 0;
    double strongSeconds = 0;
};

// One game: the first side is the pictures' computer (its search sees the board transposed, so that
// its choice of a column in a row is the search's choice of a row in a column), the second side
// plays best play.
// strong: the second side plays best play; else it is the pictures' computer too, for the baseline.
void PlayGame(int n, std::mt19937& random, tarvelo::ComputerOpponent& pictures, tarvelo::BestPlayEngine& engine,
              std::chrono::milliseconds budget, bool strong, Tally& tally) {
    int level = n - 2;
    const tarvelo::LevelInfo info = tarvelo::LevelTable(level);
    Board board;
    for (int c = 1; c <= n; ++c)
        for (int r = 1; r <= n; ++r)
            board[c][r] = std::uniform_int_distribution<int>(1, info.highestDigit)(random);
    int row = n / 2 + 1, column = n / 2 + 1;
    bool firstToMove = !info.computerOpens;
    int first = 0, second = 0;
    for (;;) {
        if (firstToMove) {
            bool any = false;
            for (int c = 1; c <= n; ++c)
                any = any || IsFreeCell(board[c][row]);
            if (!any)
                break;
            Board transposed;
            for (int c = 1; c <= n; ++c)
                for (int r = 1; r <= n; ++r)
                    transposed[r][c] = board[c][r];
            column = pictures.ComputerMove(transposed, n, n, info.searchDepth, row, first - second, nullptr);
            if (column == 0)
                break;
            first += board[column][row];
            board[column][row] = tarvelo::CellTaken;
        } else {
            bool any = false;
            for (int r = 1; r <= n; ++r)
                any = any || IsFreeCell(board[column][r]);
            if (!any)
                break;
            if (strong) {
                const auto start = std::chrono::steady_clock::now();
                const tarvelo::BestPlay best = engine.Solve(
                    tarvelo::PlayPosition::FromBoard(board, n, tarvelo::PlaySide::Second, column, second - first),
                    budget);
                tally.strongSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                ++tally.strongMoves;
                row = best.FirstOptimal();
            } else {
                row = pictures.ComputerMove(board, n, n, info.searchDepth, column, second - first, nullptr);
                if (row == 0)
                    break;
            }
            second += board[column][row];
            board[column][row] = tarvelo::CellTaken;
        }
        firstToMove = !firstToMove;
    }
    const int margin = second - first;
    tally.margin += margin;
    (margin > 0 ? tally.wins : margin < 0 ? tally.losses : tally.draws) += 1;
}

} // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 200;
    const std::chrono::milliseconds budget(argc > 2 ? std::atoi(argv[2]) : tarvelo::BestPlayDefaultBudget.count());
    const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::printf("%d games a size, %u threads, the strong side's budget %lld ms on 7 x 7 and 8 x 8\n", games, threads,
                static_cast<long long>(budget.count()));
    std::printf("the second side against the pictures' computer on the first side, on the same boards:\n");
    std::printf("size   second side     wins draws losses   mean margin   its move: mean ms\n");
    for (int n = 3; n <= 8; ++n)
        for (const bool strong : {false, true}) {
        Tally total;
        std::mutex mutex;
        std::atomic<int> next{0};
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                auto pictures = std::make_unique<tarvelo::ComputerOpponent>();
                tarvelo::BestPlayEngine engine(18);
                Tally tally;
                for (int game = next++; game < games; game = next++) {
                    std::mt19937 random(static_cast<unsigned>(n * 100000 + game));
                    PlayGame(n, random, *pictures, engine, budget, strong, tally);
                }
                const std::lock_guard lock(mutex);
                total.wins += tally.wins;
                total.draws += tally.draws;
                total.losses += tally.losses;
                total.margin += tally.margin;
                total.strongMoves += tally.strongMoves;
                total.strongSeconds += tally.strongSeconds;
                (void)t;
            });
        for (std::thread& w : workers)
            w.join();
        std::printf("%d x %d  %-14s  %4d %5d %6d   %+11.2f   %8.1f\n", n, n, strong ? "strong" : "the pictures'",
                    total.wins, total.draws, total.losses, double(total.margin) / games,
                    total.strongMoves ? 1000.0 * total.strongSeconds / double(total.strongMoves) : 0.0);
        std::fflush(stdout);
        }
    return 0;
}
