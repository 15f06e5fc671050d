// Picture progression: what a won game opens and what a lost one closes, on one player's row.

#include "match/Progression.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace tarvelo {
namespace {

using Row = std::array<std::uint8_t, 25>;

Row RowWithOpen(std::initializer_list<int> pictures) {
    Row row{};
    for (int p : pictures)
        row[p - 1] = 1;
    row[24] = 0xAB; // the byte that belongs to no picture: must stay as it is
    return row;
}

// A new player's row: the first picture of each category.
Row NewPlayer() {
    return RowWithOpen({1, 7, 13, 19});
}

enum class Outcome { Win, Loss };

TEST(Progression, WinsOpenAndLossesCloseByTheRunOfOpenPictures) {
    struct Case {
        const char* what;
        Row before;
        Outcome outcome;
        int picture;
        Row after;
    };
    const Case cases[] = {
        {"win on 1 opens 2", NewPlayer(), Outcome::Win, 1, RowWithOpen({1, 2, 7, 13, 19})},
        {"win on 6 opens nothing", RowWithOpen({1, 2, 3, 4, 5, 6, 7, 13, 19}), Outcome::Win, 6,
         RowWithOpen({1, 2, 3, 4, 5, 6, 7, 13, 19})},
        {"win on 24 opens nothing", RowWithOpen({1, 7, 13, 19, 20, 21, 22, 23, 24}), Outcome::Win, 24,
         RowWithOpen({1, 7, 13, 19, 20, 21, 22, 23, 24})},
        {"win on 2 with 3 open leaves it open", RowWithOpen({1, 2, 3, 7, 13, 19}), Outcome::Win, 2,
         RowWithOpen({1, 2, 3, 7, 13, 19})},
        {"win on 17 opens 18", RowWithOpen({1, 7, 13, 14, 15, 16, 17, 19}), Outcome::Win, 17,
         RowWithOpen({1, 7, 13, 14, 15, 16, 17, 18, 19})},
        {"closing click after the gallery (picture 0) writes picture 1", RowWithOpen({7, 13, 19}),
         Outcome::Win, 0, RowWithOpen({1, 7, 13, 19})},
        {"win on an impossible picture changes nothing", NewPlayer(), Outcome::Win, 25, NewPlayer()},
        {"win on a negative picture changes nothing", NewPlayer(), Outcome::Win, -1, NewPlayer()},
        {"loss on 3 with 4 closed closes 3", RowWithOpen({1, 2, 3, 7, 13, 19}), Outcome::Loss, 3,
         RowWithOpen({1, 2, 7, 13, 19})},
        {"loss on 3 with 4 open changes nothing", RowWithOpen({1, 2, 3, 4, 7, 13, 19}), Outcome::Loss, 3,
         RowWithOpen({1, 2, 3, 4, 7, 13, 19})},
        {"loss on 0 changes nothing", NewPlayer(), Outcome::Loss, 0, NewPlayer()},
        {"loss on 25 changes nothing", NewPlayer(), Outcome::Loss, 25, NewPlayer()},
    };
    for (const Case& c : cases) {
        Row row = c.before;
        if (c.outcome == Outcome::Win)
            CompleteWonGamePictureStep(row, c.picture);
        else
            RelockAfterLoss(row, c.picture);
        EXPECT_EQ(row, c.after) << c.what;
    }
}

TEST(Progression, LossOnFirstOrLastPictureOfACategoryChangesNothing) {
    for (int picture : {1, 6, 7, 12, 13, 18, 19, 24}) {
        Row row = RowWithOpen({1, 6, 7, 12, 13, 18, 19, 24}); // every neighbour after them closed
        const Row before = row;
        RelockAfterLoss(row, picture);
        EXPECT_EQ(row, before) << "picture " << picture;
    }
}

// A byte other than 1, which only a hand-edited file holds, counts as closed: a loss before it closes
// the picture, and the open test says no.
TEST(Progression, OnlyAOneCountsAsOpen) {
    Row row = RowWithOpen({1, 2, 3, 7, 13, 19});
    row[3] = 2; // picture 4
    EXPECT_FALSE(IsPictureOpen(row, 4));
    EXPECT_TRUE(IsPictureOpen(row, 3));
    EXPECT_FALSE(IsPictureOpen(row, 0));
    EXPECT_FALSE(IsPictureOpen(row, 25));
    RelockAfterLoss(row, 3);
    EXPECT_FALSE(IsPictureOpen(row, 3));
    CompleteWonGamePictureStep(row, 3);
    EXPECT_EQ(row[3], 1);
}

} // namespace
} // namespace tarvelo
