// tarvelo-search: reads one position from standard input, runs one computer search on it and prints
// the account the search writes (not the work-board grid), one line each, in UTF-8.
//
// Input:
//   n depth lead column      board side 3..8, ply limit 1..255, the computer's lead, column 1..n
//   n lines of n numbers     line r holds row r, columns 1..n: 1..9 a free digit, anything else taken
// Blank lines are ignored. Malformed input gets a one-line message on standard error and exit status 2.

#include "match/Board.h"
#include "match/Search.h"
#include "match/Search.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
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

struct NumberLine {
    int lineNumber;
    std::vector<std::int32_t> numbers;
};

std::vector<NumberLine> ReadNumberLines(std::istream& in) {
    std::vector<NumberLine> lines;
    std::string text;
    int lineNumber = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        std::istringstream words(text);
        std::string word;
        NumberLine line{lineNumber, {}};
        while (words >> word) {
            std::int32_t value = 0;
            const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
            if (error == std::errc::result_out_of_range)
                throw InputError{"line " + std::to_string(lineNumber) + ": number out of range: " + word};
            if (error != std::errc() || end != word.data() + word.size())
                throw InputError{"line " + std::to_string(lineNumber) + ": not a whole number: " + word};
            line.numbers.push_back(value);
        }
        if (!line.numbers.empty())
            lines.push_back(std::move(line));
    }
    return lines;
}

struct Position {
    int size = 0;
    int depth = 0;
    int lead = 0;
    int column = 0;
    std::unique_ptr<tarvelo::Board> board = std::make_unique<tarvelo::Board>();
};

Position ParsePosition(const std::vector<NumberLine>& lines) {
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
    if (p.size < 3 || p.size > 8)
        throw InputError{"board size " + std::to_string(p.size) + " is outside 3..8"};
    if (p.depth == 0)
        throw InputError{"search depth 0: the search needs at least one ply"};
    if (p.depth < 1 || p.depth > 255)
        throw InputError{"search depth " + std::to_string(p.depth) + " is outside 1..255"};
    if (p.column < 1 || p.column > p.size)
        throw InputError{"column " + std::to_string(p.column) + " is outside 1.." + std::to_string(p.size)};

    const int rowLines = static_cast<int>(lines.size()) - 1;
    if (rowLines < p.size)
        throw InputError{"expected " + std::to_string(p.size) + " board rows, found " +
                         std::to_string(rowLines)};
    if (rowLines > p.size)
        throw InputError{"line " + std::to_string(lines[p.size + 1].lineNumber) +
                         ": extra numbers after the " + std::to_string(p.size) + " board rows"};
    for (int r = 1; r <= p.size; ++r) {
        const NumberLine& row = lines[r];
        if (static_cast<int>(row.numbers.size()) != p.size)
            throw InputError{"line " + std::to_string(row.lineNumber) + ": board row " + std::to_string(r) +
                             " needs " + std::to_string(p.size) + " numbers, found " +
                             std::to_string(row.numbers.size())};
        for (int c = 1; c <= p.size; ++c)
            (*p.board)[c][r] = row.numbers[c - 1];
    }
    bool columnHasFreeCell = false;
    for (int r = 1; r <= p.size; ++r)
        columnHasFreeCell = columnHasFreeCell || tarvelo::IsFreeCell((*p.board)[p.column][r]);
    if (!columnHasFreeCell)
        throw InputError{"column " + std::to_string(p.column) + " has no free cell"};
    return p;
}

} // namespace

int main() {
    Position position;
    try {
        position = ParsePosition(ReadNumberLines(std::cin));
    } catch (const InputError& error) {
        std::fprintf(stderr, "tarvelo-search: %s\n", error.message.c_str());
        return ExitMalformed;
    }

    StdoutSink sink;
    auto opponent = std::make_unique<tarvelo::ComputerOpponent>();
    opponent->ComputerMove(*position.board, position.size, position.size,
                           static_cast<std::uint8_t>(position.depth), position.column, position.lead, &sink);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "tarvelo-search: cannot write the output\n");
        return 1;
    }
    return 0;
}
