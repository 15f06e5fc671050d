/*
 * Copies the board size, highest digit, search depth and whether the computer opens from
 * tarvelo::LevelTable for each place, in place order.
 */
#include "tests/assets/PlaceLevels.h"

#include "match/Levels.h"

std::vector<PlaceLevel> PlaceLevels() {
    std::vector<PlaceLevel> levels;
    for (int place = 1; place <= tarvelo::PicturesPerCategory; ++place) {
        const tarvelo::LevelInfo level = tarvelo::LevelTable(place);
        levels.push_back({level.boardSize, level.highestDigit, level.searchDepth, level.computerOpens});
    }
    return levels;
}
