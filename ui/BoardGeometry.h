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
inline constexpr int OuterWidth = 566;  // W
inline constexpr int OuterHeight = 558; // H
inline constexpr int BoardTop = 50;     // the board area starts at client y 50
inline constexpr int PanelHeight = 48;  // the score panel, above the board area
inline constexpr int ClientWidth = 560;
inline constexpr int ClientHeight = 514;

// The area the board and the match picture take: the outer size less the frame (4 pixels across)
// and the caption, menu bar and score panel (100 pixels down).
constexpr int BoardAreaWidth(int outerWidth = OuterWidth) {
    return outerWidth - 4;
}
constexpr int BoardAreaHeight(int outerHeight = OuterHeight) {
    return outerHeight - 100;
}

// The digit sheet: nine square tiles in three rows of three, a one-pixel line between neighbours.
inline constexpr int DigitTileSize = 235;
inline constexpr int DigitTilePitch = 236;
inline constexpr int DigitSheetSize = 2 * DigitTilePitch + DigitTileSize; // 707
// The tile of digit 1..9 in the sheet: 1, 2, 3 on the top row, 7, 8, 9 on the bottom one.
constexpr QRect DigitTileRect(int digit) {
    return {DigitTilePitch * ((digit - 1) % 3), DigitTilePitch * ((digit - 1) / 3), DigitTileSize,
            DigitTileSize};
}

QSize CellSize(int colCount, int rowCount, int outerWidth = OuterWidth, int outerHeight = OuterHeight);

// p percent of a length, rounded to the nearest integer with a half going to the even neighbour.
int PercentRounded(int length, int percent);

struct Dot {
    QRect rect;  // within the cell
    int percent; // 5, 7, 9 or 12
};

// The twenty dots of frame k (0..5) in ring order q = 0..19, clockwise from the top-left corner.
std::array<Dot, 20> FrameDots(int cellWidth, int cellHeight, int frame);

// Where a pw x ph picture goes on the working picture: the target rectangle, and whether it is
// stretched into it (otherwise drawn unscaled at its top-left corner).
struct Fit {
    QRect target;
    bool scaled;
};
Fit PictureFit(int pictureWidth, int pictureHeight, int outerWidth = OuterWidth,
               int outerHeight = OuterHeight);

} // namespace board
