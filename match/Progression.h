#pragma once
// Which pictures a player may play, what a won game opens and what a lost one closes.
// A player's row holds OpenedRowSize bytes: byte k - 1 belongs to picture k (1 open, anything else
// closed); the last byte belongs to no picture and is never read or written here.

#include "match/Levels.h"

#include <cstdint>
#include <span>

namespace tarvelo {

// True when picture 1..24 is open (its byte is exactly 1); false for any other picture number.
bool IsPictureOpen(std::span<const std::uint8_t, OpenedRowSize> row, int picture);

// The picture step of completing a won single game on currentPicture: opens the next picture of the
// category, unless currentPicture is the last of its category. currentPicture 0 (the gallery was shown
// again before the closing click) writes the byte of picture 1, which every player has open anyway.
// Any other out-of-range number changes nothing.
void CompleteWonGamePictureStep(std::span<std::uint8_t, OpenedRowSize> row, int currentPicture);

// After a lost single game: closes currentPicture again when it is neither the first nor the last of
// its category and the picture after it is not open. Out-of-range numbers (0 included) change nothing.
void RelockAfterLoss(std::span<std::uint8_t, OpenedRowSize> row, int currentPicture);

} // namespace tarvelo
