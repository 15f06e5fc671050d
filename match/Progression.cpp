/*
 * Updates a player's opened-picture row after single games. A win sets the byte just after the
 * current picture's, a loss clears the current picture's own byte, and both guard against
 * out-of-range numbers and category ends.
 */
#include "match/Progression.h"

#include "match/Levels.h"

namespace tarvelo {

namespace {

bool IsPictureNumber(int picture) {
    return picture >= 1 && picture <= PictureCount;
}

} // namespace

bool IsPictureOpen(std::span<const std::uint8_t, OpenedRowSize> row, int picture) {
    return IsPictureNumber(picture) && row[picture - 1] == 1;
}

void CompleteWonGamePictureStep(std::span<std::uint8_t, OpenedRowSize> row, int currentPicture) {
    if (currentPicture == 0) {
        row[0] = 1;
        return;
    }
    if (!IsPictureNumber(currentPicture) || PictureLevel(currentPicture) == PicturesPerCategory)
        return;
    // For example, winning picture 3 sets row[3] and opens picture 4.
    row[currentPicture] = 1; // the byte of picture currentPicture + 1
}

void RelockAfterLoss(std::span<std::uint8_t, OpenedRowSize> row, int currentPicture) {
    if (!IsPictureNumber(currentPicture))
        return;
    const int level = PictureLevel(currentPicture);
    if (level == 1 || level == PicturesPerCategory)
        return;
    if (row[currentPicture] == 1) // the next picture is open: the run goes on past this one
        return;
    // For example, losing picture 8 (place 2) while picture 9 is closed clears row[7].
    row[currentPicture - 1] = 0;
}

} // namespace tarvelo
