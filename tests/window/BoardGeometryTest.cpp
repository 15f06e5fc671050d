// Cell sizes, line-frame dots and picture placement, checked to the pixel for the 566 x 558 window.

#include "ui/BoardGeometry.h"

#include <gtest/gtest.h>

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
