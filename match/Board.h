#pragma once
// The board of digits and the state of a match. Value types only: no Qt, no I/O.

#include <array>
#include <cstdint>

namespace tarvelo {

// A cell holding 1..9 is free and shows that digit; a taken cell holds CellTaken.
// Every freedom test asks for 1..9, so any other value (0 before the first match) counts as taken.
inline constexpr std::int32_t CellTaken = 100;
inline constexpr int BoardCapacity = 100;

constexpr bool IsFreeCell(std::int32_t value) {
    return value >= 1 && value <= 9;
}

// Board[c][r], column first, both counted from 1. Storage for 100 columns of 100 rows;
// index 0 of each dimension exists only so that the 1-based indices need no offset.
struct Board {
    std::array<std::array<std::int32_t, BoardCapacity + 1>, BoardCapacity + 1> cells{};

    std::int32_t* operator[](int column) { return cells[column].data(); }
    const std::int32_t* operator[](int column) const { return cells[column].data(); }
    bool operator==(const Board&) const = default;
};

// A cell of the board, counted from 1.
struct Cell {
    int column = 0;
    int row = 0;
    bool operator==(const Cell&) const = default;
};

// The state of the match in play; one instance lives in the Match for the whole run.
struct MatchState {
    std::int32_t ColCount = 5;
    std::int32_t RowCount = 5;   // always equal to ColCount
    std::int32_t CursorCol = 2;  // column fixed by the first side's last move: the second side's line
    std::int32_t CursorRow = 2;  // row fixed by the second side's last move: the first side's line
    bool FirstSideToMove = true; // flipped by two-player moves only
    std::int32_t FirstTotal = 0;
    std::int32_t SecondTotal = 0;
    std::int32_t Difference = 0;   // FirstTotal - SecondTotal
    bool SingleGameActive = false; // running, or won and waiting for its closing click
    bool TwoPlayerActive = false;
    std::int32_t MatchOver = 1;   // 1: no match in progress, or the side to move has no free cell
    std::uint8_t SearchDepth = 7; // ply limit of the computer's search
    bool PendingWin = false;      // a won picture is on show; the next board click completes the game
};

} // namespace tarvelo
