// tarvelo-search: the search work bench. Reads one position from standard input and prints, in UTF-8:
//
//   tarvelo-search                the computer opponent's account of its search (not the work-board
//                                 grid), one line each
//   tarvelo-search --best [--budget MS]
//                                 one line naming an optimal cell under best play by both sides:
//                                 "move C R value V exact", or "move C R value V estimate D" when the
//                                 value is a look-ahead of D plies (7 x 7 and 8 x 8 only, within MS
//                                 milliseconds, 300 by default), or "none value LEAD exact" when the
//                                 line has no free cell. C is the column and R the row of the cell,
//                                 the first optimal one the search finds; V is the mover's final lead.
//   tarvelo-search --help         this usage on standard output
//
// Input of the account:
//   n depth lead column      board side 3..8, ply limit 1..255, the computer's lead, column 1..n
//   n lines of n numbers     line r holds row r, columns 1..n: 1..9 a free digit, anything else taken
// Input of --best:
//   n side line lead         board side 3..8; side "first" (takes in row `line`, chooses the column)
//                            or "second" (takes in column `line`, chooses the row); line 1..n; the
//                            mover's total minus the other side's
//   n lines of n numbers     as above
// Blank lines are ignored. Malformed input or arguments get a one-line message on standard error and
// exit status 2.

#include "match/BestPlay.h"
#include "match/Board.h"
#include "match/Search.h"
#include "match/Search.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int ExitMalformed = 2;

struct InputError {
    std::string message;
};

class StdoutSink final : public tarvelo::AnalysisSink {
public:
    void SetWorkCell(int, int, const std::string&) override {}
    void AddLine(const std::string& text) override {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
    }
};

constexpr const char* Usage =
    "usage: tarvelo-search [--best [--budget MS]] < position\n"
    "  without options: the computer opponent's account of its search on the position\n"
    "    input: \"n depth lead column\", then n lines of n numbers (row by row; 1..9 free)\n"
    "  --best: an optimal cell under best play: \"move C R value V exact\" or\n"
    "    \"move C R value V estimate D\" (a look-ahead of D plies), or \"none value LEAD exact\"\n"
    "    input: \"n side line lead\" (side first or second), then the n board lines\n"
    "  --budget MS: time for a best-play estimate on 7 x 7 and 8 x 8 (default 300)\n";

struct WordLine {
    int lineNumber;
    std::vector<std::string> words;
};

struct NumberLine {
    int lineNumber;
    std::vector<std::int32_t> numbers;
};

std::vector<WordLine> ReadWordLines(std::istream& in) {
    std::vector<WordLine> lines;
    std::string text;
    int lineNumber = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        std::istringstream words(text);
        WordLine line{lineNumber, {}};
        for (std::string word; words >> word;)
            line.words.push_back(word);
        if (!line.words.empty())
            lines.push_back(std::move(line));
    }
    return lines;
}

std::int32_t ParseNumber(const std::string& word, int lineNumber) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error == std::errc::result_out_of_range)
        throw InputError{"line " + std::to_string(lineNumber) + ": number out of range: " + word};
    if (error != std::errc() || end != word.data() + word.size())
        throw InputError{"line " + std::to_string(lineNumber) + ": not a whole number: " + word};
    return value;
}

// Every word of the lines from `first` on as a number, in reading order.
std::vector<NumberLine> ToNumberLines(const std::vector<WordLine>& lines, std::size_t first = 0) {
    std::vector<NumberLine> numbers;
    for (std::size_t i = first; i < lines.size(); ++i) {
        NumberLine line{lines[i].lineNumber, {}};
        for (const std::string& word : lines[i].words)
            line.numbers.push_back(ParseNumber(word, lines[i].lineNumber));
        numbers.push_back(std::move(line));
    }
    return numbers;
}

// Board rows 1..size from `rows` (line r holds row r, columns 1..size) into Board[column][row].
void ReadBoardRows(const std::vector<NumberLine>& rows, int size, tarvelo::Board& board) {
    const int rowLines = static_cast<int>(rows.size());
    if (rowLines < size)
        throw InputError{"expected " + std::to_string(size) + " board rows, found " +
                         std::to_string(rowLines)};
    if (rowLines > size)
        throw InputError{"line " + std::to_string(rows[size].lineNumber) + ": extra numbers after the " +
                         std::to_string(size) + " board rows"};
    for (int r = 1; r <= size; ++r) {
        const NumberLine& row = rows[r - 1];
        if (static_cast<int>(row.numbers.size()) != size)
            throw InputError{"line " + std::to_string(row.lineNumber) + ": board row " + std::to_string(r) +
                             " needs " + std::to_string(size) + " numbers, found " +
                             std::to_string(row.numbers.size())};
        for (int c = 1; c <= size; ++c)
            board[c][r] = row.numbers[c - 1];
    }
}

void CheckSize(int size) {
    if (size < 3 || size > 8)
        throw InputError{"board size " + std::to_string(size) + " is outside 3..8"};
}

struct Position {
    int size = 0;
    int depth = 0;
    int lead = 0;
    int column = 0;
    std::unique_ptr<tarvelo::Board> board = std::make_unique<tarvelo::Board>();
};

Position ParsePosition(const std::vector<WordLine>& words) {
    const std::vector<NumberLine> lines = ToNumberLines(words);
    if (lines.empty())
        throw InputError{"empty input: expected the line \"n depth lead column\""};
    const NumberLine& head = lines[0];
    if (head.numbers.size() != 4)
        throw InputError{"line " + std::to_string(head.lineNumber) +
                         ": expected 4 numbers (n depth lead column), found " +
                         std::to_string(head.numbers.size())};
    Position p;
    p.size = head.numbers[0];
    p.depth = head.numbers[1];
    p.lead = head.numbers[2];
    p.column = head.numbers[3];
    CheckSize(p.size);
    if (p.depth == 0)
        throw InputError{"search depth 0: the search needs at least one ply"};
    if (p.depth < 1 || p.depth > 255)
        throw InputError{"search depth " + std::to_string(p.depth) + " is outside 1..255"};
    if (p.column < 1 || p.column > p.size)
        throw InputError{"column " + std::to_string(p.column) + " is outside 1.." + std::to_string(p.size)};

    ReadBoardRows({lines.begin() + 1, lines.end()}, p.size, *p.board);
    bool columnHasFreeCell = false;
    for (int r = 1; r <= p.size; ++r)
        columnHasFreeCell = columnHasFreeCell || tarvelo::IsFreeCell((*p.board)[p.column][r]);
    if (!columnHasFreeCell)
        throw InputError{"column " + std::to_string(p.column) + " has no free cell"};
    return p;
}

// A lead far beyond any match's keeps the engine's sums inside an int.
constexpr std::int32_t LeadLimit = 1'000'000;

tarvelo::PlayPosition ParseBestPlayPosition(const std::vector<WordLine>& words) {
    if (words.empty())
        throw InputError{"empty input: expected the line \"n side line lead\""};
    const WordLine& head = words[0];
    if (head.words.size() != 4)
        throw InputError{"line " + std::to_string(head.lineNumber) +
                         ": expected 4 fields (n side line lead), found " +
                         std::to_string(head.words.size())};
    const int size = ParseNumber(head.words[0], head.lineNumber);
    const std::string& sideWord = head.words[1];
    if (sideWord != "first" && sideWord != "second")
        throw InputError{"line " + std::to_string(head.lineNumber) + ": side must be first or second, not " +
                         sideWord};
    const auto side = sideWord == "first" ? tarvelo::PlaySide::First : tarvelo::PlaySide::Second;
    const int line = ParseNumber(head.words[2], head.lineNumber);
    const int lead = ParseNumber(head.words[3], head.lineNumber);
    const std::vector<NumberLine> rows = ToNumberLines(words, 1);
    CheckSize(size);
    const char* lineName = side == tarvelo::PlaySide::First ? "row " : "column ";
    if (line < 1 || line > size)
        throw InputError{lineName + std::to_string(line) + " is outside 1.." + std::to_string(size)};
    if (lead < -LeadLimit || lead > LeadLimit)
        throw InputError{"lead " + std::to_string(lead) + " is outside -1000000..1000000"};
    auto board = std::make_unique<tarvelo::Board>();
    ReadBoardRows(rows, size, *board);
    return tarvelo::PlayPosition::FromBoard(*board, size, side, line, lead);
}

std::string BestPlayLine(const tarvelo::PlayPosition& position, const tarvelo::BestPlay& best) {
    std::string text;
    if (best.optimal == 0) {
        text = "none";
    } else {
        const tarvelo::Cell cell = position.CellOf(best.FirstOptimal());
        text = "move " + std::to_string(cell.column) + " " + std::to_string(cell.row);
    }
    text += " value " + std::to_string(best.value);
    text += best.exact ? std::string(" exact") : " estimate " + std::to_string(best.depth);
    return text;
}

struct Options {
    bool best = false;
    bool help = false;
    std::chrono::milliseconds budget = tarvelo::BestPlayDefaultBudget;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    bool budgetGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--best") {
            options.best = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--budget") {
            if (i + 1 >= argc)
                throw InputError{"--budget needs a number of milliseconds"};
            const std::string value = argv[++i];
            std::int32_t ms = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), ms);
            if (error != std::errc() || end != value.data() + value.size() || ms < 1)
                throw InputError{"--budget needs a number of milliseconds from 1, not " + value};
            options.budget = std::chrono::milliseconds{ms};
            budgetGiven = true;
        } else {
            throw InputError{"unknown argument " + std::string(arg) + " (--help for the usage)"};
        }
    }
    if (budgetGiven && !options.best)
        throw InputError{"--budget goes with --best"};
    return options;
}

bool FlushOutput() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "tarvelo-search: cannot write the output\n");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = ParseOptions(argc, argv);
    } catch (const InputError& error) {
        std::fprintf(stderr, "tarvelo-search: %s\n", error.message.c_str());
        return ExitMalformed;
    }
    if (options.help) {
        std::fputs(Usage, stdout);
        return FlushOutput() ? 0 : 1;
    }

    if (options.best) {
        tarvelo::PlayPosition position;
        try {
            position = ParseBestPlayPosition(ReadWordLines(std::cin));
        } catch (const InputError& error) {
            std::fprintf(stderr, "tarvelo-search: %s\n", error.message.c_str());
            return ExitMalformed;
        }
        auto engine = std::make_unique<tarvelo::BestPlayEngine>();
        const std::string line =
            BestPlayLine(position, engine->Solve(position, options.budget, tarvelo::OptimalCells::One));
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        return FlushOutput() ? 0 : 1;
    }

    Position position;
    try {
        position = ParsePosition(ReadWordLines(std::cin));
    } catch (const InputError& error) {
        std::fprintf(stderr, "tarvelo-search: %s\n", error.message.c_str());
        return ExitMalformed;
    }

    StdoutSink sink;
    auto opponent = std::make_unique<tarvelo::ComputerOpponent>();
    opponent->ComputerMove(*position.board, position.size, position.size,
                           static_cast<std::uint8_t>(position.depth), position.column, position.lead, &sink);
    return FlushOutput() ? 0 : 1;
}
