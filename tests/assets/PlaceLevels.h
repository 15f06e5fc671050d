#pragma once
// The level of each place 1..6 in a picture group, as match/Levels.h gives it, for the checks of the
// rules texts. In a file of its own: match/Levels.h and data/PlayerRegistry.h (which the main
// window's header brings in) both define tarvelo::PictureCount, so they cannot meet in one source.

#include <vector>

struct PlaceLevel {
    int boardSize;
    int highestDigit;
    int searchDepth; // moves the computer looks ahead
    bool computerOpens;
};

// Places 1..6 in order.
std::vector<PlaceLevel> PlaceLevels();
