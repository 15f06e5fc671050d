#include "match/BestPlay.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tarvelo {

namespace {

// Above every value a remainder can have (64 cells of 9 at most).
constexpr int Infinity = 1000;
// The depth stored for a result that no ply limit cut: usable at any depth.
constexpr std::uint8_t ResolvedDepth = 255;
// The ply limit of a search that must reach the end of every line: longer than any match.
constexpr int UnlimitedDepth = 100;
// Boards up to this side are always solved to the end.
constexpr int ExactSide = 6;
// Free cells up to which a board larger than ExactSide is first tried to the end of the match: an
// 8 x 8 position with 38 free cells takes some 100 ms, one with 40 up to a second.
constexpr int ExactAttemptFree = 40;
// How many positions the search visits between two looks at the clock (a power of two).
constexpr std::uint64_t ClockInterval = 4096;

// How promising a move looks before it is searched.
constexpr int OrderKey(int digit, int answer, unsigned replies) {
    return 3 * digit - answer - 7 * std::popcount(replies);
}

enum Bound : std::uint8_t { ExactBound, LowerBound, UpperBound };

} // namespace

// One remembered position: 16 bytes. A position is named by its free cells and its line and side,
// which within one set of digits determine the rest of the match.
struct BestPlayEngine::Entry {
    std::uint64_t freeCells;
    std::int16_t value;    // remainder value, mover's view, of the kind `bound` says
    std::uint8_t lineSide; // line (0-based) | 8 for the second side
    std::uint8_t bound;
    std::uint8_t depth;      // ply limit it was searched to, ResolvedDepth when no limit cut it
    std::uint8_t move;       // best or refuting choice (0-based)
    std::uint8_t generation; // 0: never written; other than generation_: left over, empty
    std::uint8_t weight;     // free cells: the size of the work the entry saves
};

// Four entries in one line of the processor's cache: one memory access per look-up.
struct alignas(64) BestPlayEngine::Bucket {
    Entry entries[BucketSize];
};

// What one look-ahead of the root found, and the order in which the next one tries the choices.
struct BestPlayEngine::Outcome {
    std::array<int, BestPlayMaxSide> score{}; // by choice - 1: exact, or an upper bound for a refuted one
    std::array<std::uint8_t, BestPlayMaxSide> order{};
    int count = 0;
    int value = 0; // remainder value
    unsigned optimal = 0;
    bool resolved = false;
    int depth = 0;
};

// --- PlayPosition --------------------------------------------------------------------------------

PlayPosition PlayPosition::FromBoard(const Board& board, int size, PlaySide side, int line, int lead) {
    if (size < 3 || size > BestPlayMaxSide)
        throw std::invalid_argument("board size " + std::to_string(size) + " is outside 3..8");
    if (line < 1 || line > size)
        throw std::invalid_argument("line " + std::to_string(line) + " is outside 1.." +
                                    std::to_string(size));
    PlayPosition position;
    position.size = size;
    position.side = side;
    position.line = line;
    position.lead = lead;
    for (int c = 1; c <= size; ++c) {
        for (int r = 1; r <= size; ++r) {
            const std::int32_t value = board[c][r];
            if (!IsFreeCell(value))
                continue;
            position.freeCells |= std::uint64_t{1} << CellBit(c, r);
            position.digits[CellBit(c, r)] = static_cast<std::uint8_t>(value);
        }
    }
    return position;
}

PlayPosition PlayPosition::FromMatch(const Board& board, const MatchState& state, PlaySide side) {
    const bool first = side == PlaySide::First;
    const int lead = first ? state.FirstTotal - state.SecondTotal : state.SecondTotal - state.FirstTotal;
    return FromBoard(board, state.ColCount, side, first ? state.CursorRow : state.CursorCol, lead);
}

unsigned PlayPosition::Choices() const {
    if (line < 1 || line > size)
        return 0;
    unsigned mask = 0;
    for (int choice = 1; choice <= size; ++choice) {
        const Cell cell = CellOf(choice);
        if (IsFree(cell.column, cell.row))
            mask |= 1u << (choice - 1);
    }
    return mask;
}

PlayPosition PlayPosition::After(int choice) const {
    if (choice < 1 || choice > size || !((Choices() >> (choice - 1)) & 1u))
        throw std::invalid_argument("choice " + std::to_string(choice) + " names no free cell of the line");
    const Cell cell = CellOf(choice);
    PlayPosition next = *this;
    const int bit = CellBit(cell.column, cell.row);
    next.lead = -(lead + digits[bit]);
    next.freeCells &= ~(std::uint64_t{1} << bit);
    next.digits[bit] = 0;
    next.side = Other(side);
    next.line = choice;
    return next;
}

int BestPlay::FirstOptimal() const {
    return optimal == 0 ? 0 : std::countr_zero(optimal) + 1;
}

// --- BestPlayEngine ------------------------------------------------------------------------------

BestPlayEngine::BestPlayEngine(int tableBits) {
    static_assert(sizeof(Entry) == 16 && sizeof(Bucket) == 64);
    tableBits = std::clamp(tableBits, 10, 26);
    const std::size_t buckets = (std::size_t{1} << tableBits) / BucketSize;
    table_ = std::make_unique<Bucket[]>(buckets); // value-initialised: generation 0, empty
    tableMask_ = buckets - 1;
    tableShift_ = 64 - std::countr_zero(buckets);
}

BestPlayEngine::~BestPlayEngine() = default;

void BestPlayEngine::Load(const PlayPosition& position) {
    // Entries of the table hold the digits seen at their free cells; every position a search can
    // reach from here has a subset of these free cells, so the table stays valid as long as these
    // cells keep the digits seen there before.
    bool compatible = true;
    for (std::uint64_t cells = position.freeCells; cells != 0; cells &= cells - 1) {
        const int bit = std::countr_zero(cells);
        compatible = compatible && (seenDigits_[bit] == 0 || seenDigits_[bit] == position.digits[bit]);
    }
    if (!compatible) {
        seenDigits_.fill(0);
        if (++generation_ == 0) {
            std::memset(static_cast<void*>(table_.get()), 0, (tableMask_ + 1) * sizeof(Bucket));
            generation_ = 1;
        }
    }

    rowFree_.fill(0);
    colFree_.fill(0);
    for (auto& column : digit_)
        column.fill(0);
    free_ = position.freeCells;
    for (std::uint64_t cells = position.freeCells; cells != 0; cells &= cells - 1) {
        const int bit = std::countr_zero(cells);
        const int c = bit / 8;
        const int r = bit % 8;
        seenDigits_[bit] = position.digits[bit];
        digit_[c][r] = position.digits[bit];
        colFree_[c] |= 1u << r;
        rowFree_[r] |= 1u << c;
    }
    for (int line = 0; line < BestPlayMaxSide; ++line) {
        rowMax_[line][0] = 0;
        colMax_[line][0] = 0;
        for (unsigned set = 1; set < (1u << BestPlayMaxSide); ++set) {
            const int cell = std::countr_zero(set);
            const unsigned rest = set & (set - 1);
            rowMax_[line][set] = std::max(rowMax_[line][rest], digit_[cell][line]);
            colMax_[line][set] = std::max(colMax_[line][rest], digit_[line][cell]);
        }
    }
    rootSide_ = position.side;
    rootLine_ = position.line - 1;
}

std::uint64_t BestPlayEngine::BucketIndex(std::uint64_t freeCells, unsigned lineSide) const {
    // The high bits of a product depend on every bit of the key; the low ones only on the low bits.
    const std::uint64_t hash =
        (freeCells ^ (std::uint64_t{lineSide} * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
    return hash >> tableShift_;
}

bool BestPlayEngine::TimeIsUp() {
    return std::chrono::steady_clock::now() >= deadline_;
}

void BestPlayEngine::Store(Entry* bucket, Entry* found, std::uint8_t lineSide, int freeCount, int value,
                           std::uint8_t bound, int depth, int move) {
    Entry* slot = found;
    if (slot == nullptr) {
        // Over an entry left from an emptied table, else over the one that saves the least work.
        slot = &bucket[0];
        for (int i = 0; i < BucketSize && slot->generation == generation_; ++i) {
            Entry& e = bucket[i];
            if (e.generation != generation_ || e.weight < slot->weight)
                slot = &e;
        }
    }
    slot->freeCells = free_;
    slot->value = static_cast<std::int16_t>(value);
    slot->lineSide = lineSide;
    slot->bound = bound;
    slot->depth = static_cast<std::uint8_t>(std::min(depth, int{ResolvedDepth}));
    slot->move = static_cast<std::uint8_t>(move);
    slot->generation = generation_;
    slot->weight = static_cast<std::uint8_t>(freeCount);
}

// The mover takes `choice` (0-based) of `line`; returns the remainder value of that move from the
// mover's view: the digit minus what the other side makes of the rest.
template <bool First>
int BestPlayEngine::ScoreChoice(int line, int choice, int alpha, int beta, int depth, bool& resolved) {
    const int digit = First ? digit_[choice][line] : digit_[line][choice];
    unsigned& own = First ? rowFree_[line] : colFree_[line];
    unsigned& crossing = First ? colFree_[choice] : rowFree_[choice];
    const unsigned replies = crossing & ~(1u << line);
    if (replies == 0) {
        resolved = true; // the other side has nothing in its line: the match ends here
        return digit;
    }
    if (depth == 1) {
        // The reply lies beyond the ply limit: estimated, as at every cut line, at half the largest
        // digit the side to move there could take (an estimate of 0 would favour whoever moves
        // last before the limit, and make the values of odd and even limits swing apart).
        resolved = false;
        return digit - (First ? colMax_[choice][replies] : rowMax_[choice][replies]) / 2;
    }
    const int bit = First ? choice * 8 + line : line * 8 + choice;
    own &= ~(1u << choice);
    crossing = replies;
    free_ &= ~(std::uint64_t{1} << bit);
    const int value = digit - Search<!First>(choice, digit - beta, digit - alpha, depth - 1, resolved);
    free_ |= std::uint64_t{1} << bit;
    crossing |= 1u << line;
    own |= 1u << choice;
    return value;
}

// Fail-soft negamax with alpha-beta: the remainder value of the position from the mover's view
// when it lies inside (alpha, beta), otherwise a bound on the far side of the window. `resolved`
// says whether the result holds whatever the ply limit.
template <bool First> int BestPlayEngine::Search(int line, int alpha, int beta, int depth, bool& resolved) {
    const unsigned cells = First ? rowFree_[line] : colFree_[line];
    if (cells == 0) {
        resolved = true;
        return 0;
    }
    if (depth <= 0) {
        resolved = false;
        return (First ? rowMax_[line][cells] : colMax_[line][cells]) / 2;
    }
    if ((++nodes_ & (ClockInterval - 1)) == 0 && timed_ && TimeIsUp())
        aborted_ = true;
    if (aborted_) {
        resolved = false;
        return 0;
    }

    // A forced move costs less to play than to look up.
    if ((cells & (cells - 1)) == 0)
        return ScoreChoice<First>(line, std::countr_zero(cells), alpha, beta, depth, resolved);

    const std::uint8_t lineSide = static_cast<std::uint8_t>(line | (First ? 0 : 8));
    const int freeCount = std::popcount(free_);
    Entry* const bucket = table_[BucketIndex(free_, lineSide)].entries;
    Entry* found = nullptr;
    for (int i = 0; i < BucketSize; ++i) {
        Entry& e = bucket[i];
        if (e.generation == generation_ && e.freeCells == free_ && e.lineSide == lineSide)
            found = &e;
    }
    int tableMove = -1;
    if (found != nullptr) {
        tableMove = found->move;
        if (found->depth >= depth) {
            const int v = found->value;
            if (found->bound == ExactBound || (found->bound == LowerBound && v >= beta) ||
                (found->bound == UpperBound && v <= alpha)) {
                resolved = found->depth == ResolvedDepth;
                return v;
            }
        }
    }

    // Moves: the remembered best first, then the ones that leave the other side the fewest cells
    // to choose from (they prove a bound with the smallest trees), weighed against the digit taken
    // and the best digit left to the other side.
    std::array<std::int8_t, BestPlayMaxSide> moves{};
    std::array<int, BestPlayMaxSide> keys{};
    int count = 0;
    for (unsigned rest = cells; rest != 0; rest &= rest - 1) {
        const int choice = std::countr_zero(rest);
        const int digit = First ? digit_[choice][line] : digit_[line][choice];
        const unsigned replies = (First ? colFree_[choice] : rowFree_[choice]) & ~(1u << line);
        const int answer = First ? colMax_[choice][replies] : rowMax_[choice][replies];
        const int key = choice == tableMove ? Infinity : OrderKey(digit, answer, replies);
        int i = count++;
        for (; i > 0 && keys[i - 1] < key; --i) {
            keys[i] = keys[i - 1];
            moves[i] = moves[i - 1];
        }
        keys[i] = key;
        moves[i] = static_cast<std::int8_t>(choice);
    }

    // The table's lines of the positions after each move are fetched at once rather than one by one.
    for (int i = 0; i < count; ++i) {
        const int choice = moves[i];
        const int bit = First ? choice * 8 + line : line * 8 + choice;
        __builtin_prefetch(
            &table_[BucketIndex(free_ & ~(std::uint64_t{1} << bit), choice | (First ? 8 : 0))]);
    }

    int best = -Infinity;
    int bestMove = moves[0];
    int a = alpha;
    bool allResolved = true;
    Bound bound = UpperBound;
    for (int i = 0; i < count; ++i) {
        bool childResolved = false;
        int score = 0;
        if (i == 0 || a + 1 >= beta) {
            score = ScoreChoice<First>(line, moves[i], a, beta, depth, childResolved);
        } else {
            // Principal variation search: the later moves only have to be shown no better.
            score = ScoreChoice<First>(line, moves[i], a, a + 1, depth, childResolved);
            if (!aborted_ && score > a && score < beta)
                score = ScoreChoice<First>(line, moves[i], score - 1, beta, depth, childResolved);
        }
        if (aborted_) {
            resolved = false;
            return 0;
        }
        if (score > best) {
            best = score;
            bestMove = moves[i];
        }
        if (score >= beta) {
            // One move proves the bound: its own resolution is the node's.
            allResolved = childResolved;
            bound = LowerBound;
            break;
        }
        allResolved = allResolved && childResolved;
        if (score > a) {
            a = score;
            bound = ExactBound;
        }
    }
    resolved = allResolved;

    Store(bucket, found, lineSide, freeCount, best, bound, allResolved ? ResolvedDepth : depth, bestMove);
    return best;
}

int BestPlayEngine::RootScore(int choice, int alpha, int beta, int depth, bool& resolved) {
    return rootSide_ == PlaySide::First ? ScoreChoice<true>(rootLine_, choice, alpha, beta, depth, resolved)
                                        : ScoreChoice<false>(rootLine_, choice, alpha, beta, depth, resolved);
}

// One look-ahead of `depth` plies from the root. For AllValues every choice gets the full window.
// Otherwise the first choice does, and each other one null windows at the best value so far,
// searched again in full only when it beats it: for AllOptimal a tie is told apart too, so that
// every choice keeping the value is found; for OneOptimal the first choice reaching it is kept.
// Returns false when the clock stopped it.
bool BestPlayEngine::RootIteration(int depth, RootMode mode, Outcome& out) {
    int best = -Infinity;
    unsigned optimal = 0;
    bool allResolved = true;
    for (int i = 0; i < out.count; ++i) {
        const int choice = out.order[i];
        bool resolved = false;
        int score = 0;
        if (mode == RootMode::AllValues || i == 0) {
            score = RootScore(choice, -Infinity, Infinity, depth, resolved);
        } else if (mode == RootMode::OneOptimal) {
            // Only a better choice matters: a null window above the best so far.
            score = RootScore(choice, best, best + 1, depth, resolved);
            if (!aborted_ && score > best)
                score = RootScore(choice, best, Infinity, depth, resolved);
        } else {
            // Below the best so far, equal to it (a null window above it fails), or better.
            score = RootScore(choice, best - 1, best, depth, resolved);
            if (!aborted_ && score >= best) {
                bool above = false;
                score = RootScore(choice, best, best + 1, depth, above);
                resolved = resolved && above;
                if (!aborted_ && score > best)
                    score = RootScore(choice, best, Infinity, depth, resolved);
                else
                    score = best;
            }
        }
        if (aborted_)
            return false;
        allResolved = allResolved && resolved;
        out.score[choice] = score;
        if (score > best) {
            best = score;
            optimal = 1u << choice;
        } else if (score == best && mode != RootMode::OneOptimal) {
            optimal |= 1u << choice;
        }
    }
    std::stable_sort(out.order.begin(), out.order.begin() + out.count,
                     [&](std::uint8_t x, std::uint8_t y) { return out.score[x] > out.score[y]; });
    out.value = best;
    out.optimal = optimal;
    out.resolved = allResolved;
    out.depth = depth;
    return true;
}

// Runs the look-aheads of `position` (which has a free cell in its line) into `out`; returns whether
// the result is exact.
bool BestPlayEngine::Deepen(const PlayPosition& position, std::chrono::milliseconds budget, RootMode mode,
                            Outcome& out) {
    Load(position);
    nodes_ = 0;
    aborted_ = false;
    timed_ = false;
    const auto start = std::chrono::steady_clock::now();

    // First order: as inside the search.
    const bool first = rootSide_ == PlaySide::First;
    const unsigned cells = first ? rowFree_[rootLine_] : colFree_[rootLine_];
    out = Outcome{};
    for (unsigned rest = cells; rest != 0; rest &= rest - 1) {
        const int choice = std::countr_zero(rest);
        const int digit = first ? digit_[choice][rootLine_] : digit_[rootLine_][choice];
        const unsigned replies = (first ? colFree_[choice] : rowFree_[choice]) & ~(1u << rootLine_);
        out.score[choice] =
            OrderKey(digit, first ? colMax_[choice][replies] : rowMax_[choice][replies], replies);
        out.order[out.count++] = static_cast<std::uint8_t>(choice);
    }
    std::stable_sort(out.order.begin(), out.order.begin() + out.count,
                     [&](std::uint8_t x, std::uint8_t y) { return out.score[x] > out.score[y]; });

    if (position.size <= ExactSide) {
        RootIteration(UnlimitedDepth, mode, out);
        return true;
    }
    // The one-ply look-ahead always completes, so that a move is always named.
    RootIteration(1, mode, out);
    if (out.resolved)
        return true;
    timed_ = true;
    // A search to the end of every line costs about as much as the deepest look-aheads, and with few
    // enough free cells it fits the budget: it gets the first half, and what it leaves in the table
    // stays valid for the look-aheads that follow when it does not finish.
    const int freeCount = std::popcount(free_);
    if (freeCount <= ExactAttemptFree) {
        deadline_ = start + budget / 2;
        Outcome trial = out;
        if (RootIteration(UnlimitedDepth, mode, trial)) {
            out = trial;
            return true;
        }
        aborted_ = false;
    }
    deadline_ = start + budget;
    for (int depth = 2; depth <= freeCount && !TimeIsUp(); ++depth) {
        Outcome trial = out;
        if (!RootIteration(depth, mode, trial))
            break;
        out = trial;
        if (out.resolved)
            return true;
    }
    return out.resolved;
}

BestPlay BestPlayEngine::Solve(const PlayPosition& position, std::chrono::milliseconds budget,
                               OptimalCells cells) {
    BestPlay result;
    if (position.IsOver()) {
        result.value = position.lead;
        return result;
    }
    Outcome out;
    result.exact = Deepen(position, budget,
                          cells == OptimalCells::One ? RootMode::OneOptimal : RootMode::AllOptimal, out);
    result.value = position.lead + out.value;
    result.depth = result.exact ? std::popcount(position.freeCells) : out.depth;
    // Choices are 0-based inside the engine and the line's bit order is the choice order.
    result.optimal = out.optimal;
    result.nodes = nodes_;
    return result;
}

ChoiceValues BestPlayEngine::ValuesOfChoices(const PlayPosition& position, std::chrono::milliseconds budget) {
    ChoiceValues result;
    if (position.IsOver())
        return result;
    Outcome out;
    result.exact = Deepen(position, budget, RootMode::AllValues, out);
    result.choices = position.Choices();
    for (unsigned rest = result.choices; rest != 0; rest &= rest - 1) {
        const int choice = std::countr_zero(rest);
        result.value[choice] = position.lead + out.score[choice];
    }
    result.depth = result.exact ? std::popcount(position.freeCells) : out.depth;
    result.nodes = nodes_;
    return result;
}

std::vector<BestPlay> BestPlayEngine::Review(const PlayPosition& start, std::span<const int> played,
                                             std::chrono::milliseconds budget) {
    std::vector<PlayPosition> positions;
    positions.reserve(played.size() + 1);
    positions.push_back(start);
    for (const int choice : played)
        positions.push_back(positions.back().After(choice));

    using Clock = std::chrono::steady_clock;
    std::vector<BestPlay> results(positions.size());
    const Clock::time_point end = Clock::now() + budget;
    for (std::size_t k = positions.size(); k-- > 0;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        const auto share = std::max(std::chrono::milliseconds{1}, left / static_cast<long>(k + 1));
        results[k] = Solve(positions[k], share);
    }
    return results;
}

} // namespace tarvelo
