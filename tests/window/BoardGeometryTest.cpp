// Cell sizes, line-frame dots and picture placement, checked to the pixel for the 566 x 558 window.

#include "ui/BoardGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(BoardGeometry, CellSizesOfEveryBoard) {
    struct Case {
        int n, w, h;
    };
    for (const Case& c : {Case{3, 187, 152}, Case{5, 112, 91}, Case{8, 70, 57}}) {
        const QSize cell = board::CellSize(c.n, c.n);
        EXPECT_EQ(cell, QSize(c.w, c.h)) << c.n;
    }
}

TEST(BoardGeometry, PercentRoundsHalfToEven) {
    // 3.5 -> 4, 2.5 -> 2, 4.5 -> 4, 13.44 -> 13, 10.92 -> 11
    EXPECT_EQ(board::PercentRounded(70, 5), 4);
    EXPECT_EQ(board::PercentRounded(50, 5), 2);
    EXPECT_EQ(board::PercentRounded(50, 7), 4);
    EXPECT_EQ(board::PercentRounded(50, 9), 4);
    EXPECT_EQ(board::PercentRounded(50, 12), 6);
    EXPECT_EQ(board::PercentRounded(112, 12), 13);
    EXPECT_EQ(board::PercentRounded(91, 12), 11);
}

TEST(BoardGeometry, FrameZeroOnFiveByFiveCells) {
    const auto dots = board::FrameDots(112, 91, 0);
    // Top-left corner dot: 12 %, x 5..17, y 3..13.
    EXPECT_EQ(dots[0].percent, 12);
    EXPECT_EQ(dots[0].rect, QRect(QPoint(5, 3), QPoint(17, 13)));
    // Top-right corner: x 95..107 (corners stand at 5 x sw, not at cw - sw).
    EXPECT_EQ(dots[5].rect.left(), 95);
    EXPECT_EQ(dots[5].rect.right(), 107);
    // Bottom-left corner: y 79..89.
    EXPECT_EQ(dots[15].rect.top(), 79);
    EXPECT_EQ(dots[15].rect.bottom(), 89);
    // Right column sub-cells start at 97 = 112 - 18 + 3; a 5 % dot (6 wide) is centred by 6.
    EXPECT_EQ(dots[6].percent, 5);
    EXPECT_EQ(dots[6].rect, QRect(97 + 6, 1 * 15 + 1 + 5, 6, 5));
    // Sizes of frame 0 around the ring.
    const int expected[20] = {12, 5, 5, 7, 9, 12, 5, 5, 7, 9, 12, 5, 5, 7, 9, 12, 5, 5, 7, 9};
    for (int q = 0; q < 20; ++q)
        EXPECT_EQ(dots[q].percent, expected[q]) << q;
}

TEST(BoardGeometry, FramesMoveClockwiseAndFiveEqualsZero) {
    const auto f0 = board::FrameDots(112, 91, 0);
    const auto f1 = board::FrameDots(112, 91, 1);
    const auto f5 = board::FrameDots(112, 91, 5);
    for (int q = 0; q < 20; ++q) {
        EXPECT_EQ(f5[q].rect, f0[q].rect);
        EXPECT_EQ(f1[(q + 1) % 20].percent, f0[q].percent);
    }
}

TEST(BoardGeometry, DotSizesOfSmallCells) {
    // 8 x 8 board: the 5 % dots are 4 wide (3.5 to the even 4) and 3 high.
    const auto dots = board::FrameDots(70, 57, 0);
    EXPECT_EQ(dots[1].rect.size(), QSize(4, 3));
    // A 50-pixel cell: 2, 4, 4 and 6 wide.
    const auto small = board::FrameDots(50, 50, 0);
    EXPECT_EQ(small[1].rect.width(), 2);
    EXPECT_EQ(small[3].rect.width(), 4);
    EXPECT_EQ(small[4].rect.width(), 4);
    EXPECT_EQ(small[0].rect.width(), 6);
}

TEST(BoardGeometry, PictureFitCases) {
    struct Case {
        int pw, ph;
        QRect target;
        bool scaled;
    };
    const Case cases[] = {
        {400, 300, QRect(81, 79, 400, 300), false},
        {300, 400, QRect(131, 27, 300, 400), false},
        {800, 600, QRect(QPoint(0, 18), QPoint(561, 439)), true},
        {600, 800, QRect(QPoint(109, 0), QPoint(452, 457)), true},
        {500, 480, QRect(31, -11, 500, 480), false},
        {562, 458, QRect(0, 0, 562, 458), true},
    };
    for (const Case& c : cases) {
        const board::Fit fit = board::PictureFit(c.pw, c.ph);
        EXPECT_EQ(fit.target, c.target) << c.pw << "x" << c.ph;
        EXPECT_EQ(fit.scaled, c.scaled) << c.pw << "x" << c.ph;
    }
}

} // namespace

// The layout scaled to a client area: one factor for both directions, the smaller of the two, never
// below the smallest factor; centred on whole device pixels; the board's formulas applied to the
// scaled board area.
TEST(BoardGeometry, StageOfAClientArea) {
    struct Case {
        QSize client;
        double ratio;
        double scale;
        QPoint origin;    // device pixels
        QSize threeCells; // cells of a 3 x 3 board, device pixels
    };
    const Case cases[] = {
        {{560, 514}, 1, 1, {0, 0}, {187, 152}},      // the default size: as always
        {{1120, 1028}, 1, 2, {0, 0}, {374, 305}},    // twice the size
        {{1400, 1028}, 1, 2, {140, 0}, {374, 305}},  // wider: centred across
        {{1120, 1200}, 1, 2, {0, 86}, {374, 305}},   // taller: centred down
        {{560, 514}, 2, 1, {0, 0}, {374, 305}},      // a 2x screen: the same device pixels
        {{560, 514}, 1.5, 1, {0, 0}, {281, 229}},    // 150 %: 843 x 687 device pixels of board
        {{500, 400}, 1, 400.0 / 514, {32, 0}, {145, 118}}, // smaller: shrunk to fit, centred
        {{522, 479}, 2, 479.0 / 514, {0, 0}, {349, 284}},  // 1600 x 1000 at 200 %, maximized
        {{200, 150}, 1, 0.6, {0, 0}, {112, 91}},            // below the smallest factor: cut off
        {{1920, 1060}, 1, 2.06226, {382, 0}, {386, 315}}, // a maximized window on a 1080p screen
    };
    for (const Case& c : cases) {
        const board::Stage stage = board::FitStage(c.client, c.ratio);
        SCOPED_TRACE(testing::Message() << c.client.width() << "x" << c.client.height() << " @" << c.ratio);
        EXPECT_NEAR(stage.scale, c.scale, 0.0001);
        EXPECT_EQ(stage.deviceOrigin, c.origin);
        EXPECT_EQ(board::CellSize(3, 3, stage.OuterWidth(), stage.OuterHeight()), c.threeCells);
    }
    // At the default size the layout's rectangles are where they always were, on any screen.
    for (const double ratio : {1.0, 1.5, 2.0}) {
        const board::Stage stage = board::FitStage({560, 514}, ratio);
        EXPECT_EQ(stage.LogicalRect({40, 88, 97, 57}), QRect(40, 88, 97, 57)) << ratio;
        EXPECT_EQ(stage.OuterWidth(), static_cast<int>(std::lround(566 * ratio - 4 * (ratio - 1)))) << ratio;
    }
    // Twice the size, centred across: a thumbnail is twice as large and twice as far from the
    // layout's corner, which stands 140 pixels in.
    const board::Stage wide = board::FitStage({1400, 1028}, 1);
    EXPECT_EQ(wide.LogicalRect({40, 88, 97, 57}), QRect(140 + 80, 176, 194, 114));
    // A screen too small for the default size: the smallest client area is the layout shrunk to
    // the room, rounded up, and its stage fits the layout whole into it.
    struct Room {
        QSize room;
        QSize smallest;
    };
    for (const Room& r :
         {Room{{800, 600}, {560, 514}}, Room{{560, 514}, {560, 514}}, Room{{798, 479}, {522, 479}},
          Room{{960, 450}, {491, 450}}, Room{{500, 800}, {500, 459}}, Room{{100, 100}, {336, 309}}}) {
        const QSize smallest = board::SmallestClientSize(r.room);
        EXPECT_EQ(smallest, r.smallest) << r.room.width() << "x" << r.room.height();
        for (const double ratio : {1.0, 2.0}) {
            const board::Stage stage = board::FitStage(smallest, ratio);
            EXPECT_LE(stage.Logical(560), smallest.width());
            EXPECT_LE(stage.Logical(514), smallest.height());
            EXPECT_TRUE(QRect(QPoint(0, 0), smallest * ratio).contains(stage.DeviceRect()));
        }
    }
    // Rectangles that meet in the layout still meet at an uneven scale.
    const board::Stage uneven = board::FitStage({700, 642}, 1.5);
    const QRect left = uneven.LogicalRect({40, 88, 97, 57});
    const QRect right = uneven.LogicalRect({137, 88, 97, 57});
    EXPECT_EQ(left.right() + 1, right.left());
}
