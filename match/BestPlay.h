#pragma once
// The best-play engine: the value of a position when both sides play to maximise their own final
// lead, and every cell of the mover's line that keeps that value.
//
// Views. Every value this file returns is from the MOVER's view unless its name says otherwise:
// the final lead of the side to move (its final total minus the other's), the lead it already has
// included. FirstSideValue turns a mover's value into the first side's view.
//
// Exactness. Boards up to 6 x 6 are always solved to the end of the match, whatever budget is
// passed. On 7 x 7 and 8 x 8 the engine deepens ply by ply until the time budget runs out and
// reports the value of the deepest complete look-ahead as an estimate (the rest of a line cut at
// the ply limit counts half the largest digit the side to move there could take); it is exact as
// soon as a search reached the end of every line it needed. With up to 40 free cells the engine
// first tries the whole rest of the match with half the budget: within the default budget that
// succeeds from about 36 free cells down on 8 x 8 and 38 on 7 x 7.

#include "match/Board.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tarvelo {

inline constexpr int BestPlayMaxSide = 8;

// Time budget of a search on 7 x 7 and 8 x 8 when the caller gives none. Enough for 14 to 16 plies
// of look-ahead on an 8 x 8 opening (17 on 7 x 7) on one core, and short enough for a hint to feel
// immediate.
inline constexpr std::chrono::milliseconds BestPlayDefaultBudget{300};
// Time budget of a whole review when the caller gives none: the review of an 8 x 8 match stays
// under 3 s. A review of a board up to 6 x 6 is exact and does not use it.
inline constexpr std::chrono::milliseconds BestPlayReviewBudget{2500};

enum class PlaySide : std::uint8_t {
    First,  // takes in row `line`, chooses the column
    Second, // takes in column `line`, chooses the row
};

constexpr PlaySide Other(PlaySide side) {
    return side == PlaySide::First ? PlaySide::Second : PlaySide::First;
}

// A value from `mover`'s view, seen from the first side.
constexpr int FirstSideValue(int moverValue, PlaySide mover) {
    return mover == PlaySide::First ? moverValue : -moverValue;
}

// A position as the engine reads it: a plain value, safe to copy to another thread. Made by
// FromBoard, FromMatch or After, which keep every free cell inside the board with a digit 1..9.
//
// A move is named by its CHOICE, 1..size: the column the first side takes in row `line`, or the
// row the second side takes in column `line`. Bit choice - 1 of a choice mask stands for it.
struct PlayPosition {
    int size = 0;                          // board side, 3..BestPlayMaxSide
    PlaySide side = PlaySide::First;       // the side to move
    int line = 0;                          // 1..size: its row (first side) or column (second side)
    int lead = 0;                          // the mover's total minus the other side's
    std::uint64_t freeCells = 0;           // bit CellBit(column, row) for every free cell
    std::array<std::uint8_t, 64> digits{}; // the digit of each free cell by CellBit, 0 when taken

    static constexpr int CellBit(int column, int row) { return (column - 1) * 8 + (row - 1); }

    // Columns 1..size and rows 1..size of `board` (Board[column][row]); a cell holding 1..9 is free.
    // Throws std::invalid_argument for a size outside 3..BestPlayMaxSide or a line outside 1..size.
    static PlayPosition FromBoard(const Board& board, int size, PlaySide side, int line, int lead);
    // The position of a match in play with `side` to move: the board of state.ColCount, the line
    // state.CursorRow (first side) or state.CursorCol (second side), the lead from the two totals.
    static PlayPosition FromMatch(const Board& board, const MatchState& state, PlaySide side);

    bool IsFree(int column, int row) const { return (freeCells >> CellBit(column, row)) & 1u; }
    int Digit(int column, int row) const { return digits[CellBit(column, row)]; }
    // The cell a choice names.
    Cell CellOf(int choice) const {
        return side == PlaySide::First ? Cell{choice, line} : Cell{line, choice};
    }
    // The free choices of the mover's line; 0 when the match is over.
    unsigned Choices() const;
    bool IsOver() const { return Choices() == 0; }
    // The position after the mover takes `choice`: the other side moves, in the crossing line, with
    // the lead -(lead + digit). Throws std::invalid_argument when that cell is not free.
    PlayPosition After(int choice) const;

    bool operator==(const PlayPosition&) const = default;
};

// Which of the choices keeping the value a Solve names.
enum class OptimalCells : std::uint8_t { All, One };

// The best-play value of a position and the choices that keep it.
struct BestPlay {
    int value = 0;           // mover's view: its final lead under best play by both sides
    bool exact = true;       // false: the value of a look-ahead of `depth` plies
    int depth = 0;           // plies of the look-ahead behind the value (the free cells when exact)
    unsigned optimal = 0;    // choice mask of the cells reaching `value`; 0 when the match is over
    std::uint64_t nodes = 0; // positions the call visited

    // The lowest optimal choice, 0 when there is none.
    int FirstOptimal() const;
};

// The value of each choice of the mover's line: the mover's final lead (its view) when it takes
// that cell and both sides play best afterwards.
struct ChoiceValues {
    unsigned choices = 0;                     // choice mask of the free cells of the line
    std::array<int, BestPlayMaxSide> value{}; // value[choice - 1], meaningful for the free choices
    bool exact = true;                        // false: every value is a look-ahead of `depth` plies
    int depth = 0;
    std::uint64_t nodes = 0;
};

// Holds the transposition table, allocated once in the constructor, and every other piece of
// working storage, so that no call allocates per position visited. Not thread-safe: use one
// engine per thread. Results carried over in the table from earlier calls stay valid: the table
// is emptied whenever a position names another digit for a cell than the engine has seen there.
class BestPlayEngine {
public:
    // A table of 2^tableBits entries of 16 bytes, clamped to 10..26. The default, 2^18 (4 MiB), was
    // the fastest on the 6 x 6 opening and on reviews: the search waits on memory more than it
    // computes, and a larger table saves a few positions at the price of slower look-ups.
    explicit BestPlayEngine(int tableBits = 18);
    ~BestPlayEngine();
    BestPlayEngine(const BestPlayEngine&) = delete;
    BestPlayEngine& operator=(const BestPlayEngine&) = delete;

    // The value of `position` and every choice reaching it, or with OptimalCells::One a single one
    // (the first found; cheaper when many choices tie). The budget bounds the time spent on 7 x 7
    // and 8 x 8 (a search of one ply always completes); boards up to 6 x 6 ignore it.
    BestPlay Solve(const PlayPosition& position, std::chrono::milliseconds budget = BestPlayDefaultBudget,
                   OptimalCells cells = OptimalCells::All);

    // The value of every choice of `position`, under the same budget rules as Solve.
    ChoiceValues ValuesOfChoices(const PlayPosition& position,
                                 std::chrono::milliseconds budget = BestPlayDefaultBudget);

    // The review of a match: the best play of `start` and of the position after each of `played`
    // (choices, in the order of the match), so the result has played.size() + 1 entries. The last
    // positions are solved first, so that what they leave in the table speeds up the earlier ones;
    // `budget` is shared among the positions that are not solved exactly (the positions of boards up
    // to 6 x 6 are all exact). Throws std::invalid_argument when a choice names no free cell.
    //
    // The cost of move k (its mover's view) is result[k].value + result[k + 1].value: the value the
    // best move keeps minus the value left after the move played, -result[k + 1].value. Between
    // exact values it is never below 0, and 0 exactly when the move played is among result[k]'s
    // optimal ones; between estimates of different depths it can come out below 0.
    std::vector<BestPlay> Review(const PlayPosition& start, std::span<const int> played,
                                 std::chrono::milliseconds budget = BestPlayReviewBudget);

private:
    struct Entry;
    struct Bucket;
    enum class RootMode : std::uint8_t { AllOptimal, OneOptimal, AllValues };
    static constexpr int BucketSize = 4;
    struct Outcome;

    void Load(const PlayPosition& position);
    template <bool First> int Search(int line, int alpha, int beta, int depth, bool& resolved);
    template <bool First>
    int ScoreChoice(int line, int choice, int alpha, int beta, int depth, bool& resolved);
    int RootScore(int choice, int alpha, int beta, int depth, bool& resolved);
    bool Deepen(const PlayPosition& position, std::chrono::milliseconds budget, RootMode mode, Outcome& out);
    bool RootIteration(int depth, RootMode mode, Outcome& out);
    bool TimeIsUp();
    void Store(Entry* bucket, Entry* found, std::uint8_t lineSide, int freeCount, int value,
               std::uint8_t bound, int depth, int move);
    std::uint64_t BucketIndex(std::uint64_t freeCells, unsigned lineSide) const;

    std::unique_ptr<Bucket[]> table_;
    std::uint64_t tableMask_ = 0; // buckets - 1
    int tableShift_ = 64;         // 64 - log2(buckets)
    std::uint8_t generation_ = 1;
    std::array<std::uint8_t, 64> seenDigits_{}; // the digit each cell had when last seen free (0: never)

    PlaySide rootSide_ = PlaySide::First;
    int rootLine_ = 0; // 0-based
    // Free cells, 0-based: bit c of rowFree_[r] and bit r of colFree_[c] is the cell (c + 1, r + 1);
    // bit c * 8 + r of free_ the same cell, for the table's key.
    std::array<unsigned, BestPlayMaxSide> rowFree_{};
    std::array<unsigned, BestPlayMaxSide> colFree_{};
    std::uint64_t free_ = 0;
    std::array<std::array<std::uint8_t, BestPlayMaxSide>, BestPlayMaxSide> digit_{}; // digit_[c][r]
    // The largest digit among a set of free cells of a line, indexed by the set.
    std::array<std::array<std::uint8_t, 1u << BestPlayMaxSide>, BestPlayMaxSide> rowMax_{};
    std::array<std::array<std::uint8_t, 1u << BestPlayMaxSide>, BestPlayMaxSide> colMax_{};

    std::uint64_t nodes_ = 0;
    bool timed_ = false;
    bool aborted_ = false;
    std::chrono::steady_clock::time_point deadline_{};
};

} // namespace tarvelo
