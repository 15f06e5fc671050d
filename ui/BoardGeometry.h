#pragma once
// Geometry of the board area: cell sizes, the dots of the six line frames and the placement of a
// match picture. Pure arithmetic on the outer window size, so that it can be checked to the pixel.

#include <QRect>
#include <QSize>

#include <array>

namespace board {

// Outer size of a classic window around the 560 x 514 client area with its menu bar. The formulas
// of the board use these constants rather than asking the window manager, so the board, the frames
// and the fitted pictures are the same on every desktop.
inline constexpr int OuterWidth = 566;   // W
inline constexpr int OuterHeight = 558;  // H
inline constexpr int BoardTop = 50;      // the board area starts at client y 50
inline constexpr int ClientWidth = 560;
inline constexpr int ClientHeight = 514;

QSize CellSize(int colCount, int rowCount, int outerWidth = OuterWidth, int outerHeight = OuterHeight);

// p percent of a length, rounded to the nearest integer with a half going to the even neighbour.
int PercentRounded(int length, int percent);

struct Dot {
    QRect rect;   // within the cell
    int percent;  // 5, 7, 9 or 12
};

// The twenty dots of frame k (0..5) in ring order q = 0..19, clockwise from the top-left corner.
std::array<Dot, 20> FrameDots(int cellWidth, int cellHeight, int frame);

// Where a pw x ph picture goes on the working picture: the target rectangle, and whether it is
// stretched into it (otherwise drawn unscaled at its top-left corner).
struct Fit {
    QRect target;
    bool scaled;
};
Fit PictureFit(int pictureWidth, int pictureHeight, int outerWidth = OuterWidth, int outerHeight = OuterHeight);

} // namespace board
