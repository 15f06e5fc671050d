#pragma once
// Pictures, their levels and the board each level is played on.

#include <cstddef>
#include <cstdint>

namespace tarvelo {

inline constexpr int PictureCount = 24;
inline constexpr int PicturesPerCategory = 6;
inline constexpr int CategoryCount = PictureCount / PicturesPerCategory;

// A player's row of opened-picture flags: one byte per picture, then one that belongs to no picture.
inline constexpr std::size_t OpenedRowSize = PictureCount + 1;

struct LevelInfo {
    int boardSize;            // n of an n x n board
    int highestDigit;         // digits are drawn from 1..highestDigit
    std::uint8_t searchDepth; // ply limit of the computer's look-ahead
    bool computerOpens;       // the computer takes the first cell
};

// Place 1..6 of picture 1..24 within its category.
constexpr int PictureLevel(int pictureNumber) {
    return (pictureNumber - 1) % PicturesPerCategory + 1;
}

// Level 1..6.
constexpr LevelInfo LevelTable(int level) {
    constexpr LevelInfo levels[6] = {
        {3, 3, 15, false}, {4, 4, 1, false}, {5, 7, 9, false},
        {6, 9, 9, true},   {7, 9, 7, false}, {8, 9, 7, true},
    };
    return levels[level - 1];
}

// A two-player match is always 5 x 5 with digits 1..9.
inline constexpr int TwoPlayerBoardSize = 5;
inline constexpr int TwoPlayerHighestDigit = 9;

} // namespace tarvelo
