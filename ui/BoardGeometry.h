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

// How a client area of any size shows the game: the 560 x 514 layout of the default size, scaled
// by one factor so that it fits whole, centred, and drawn at the screen's device pixels. The
// layout's formulas (cells, frames, the picture fit) are applied to its scaled size in device
// pixels, so at the default size on a 1x screen everything is exactly as at a fixed size.
struct Stage {
    double scale = 1;       // logical pixels per pixel of the default layout (SmallestScale at least)
    double deviceRatio = 1; // device pixels per logical pixel, as the screen gives it
    QPoint deviceOrigin;    // the layout's top-left corner in device pixels of the client area

    // Device pixels per pixel of the default layout.
    double Factor() const { return scale * deviceRatio; }
    // A length of the default layout in device pixels.
    int Device(int layoutLength) const;
    // A length of the default layout in logical pixels.
    int Logical(int layoutLength) const;
    // A rectangle of the default layout in logical client coordinates.
    QRect LogicalRect(const QRect& layoutRect) const;
    // The outer size whose board area is the scaled board area, for the layout's formulas: at the
    // default size 566 x 558.
    int OuterWidth() const { return Device(BoardAreaWidth()) + (board::OuterWidth - BoardAreaWidth()); }
    int OuterHeight() const { return Device(BoardAreaHeight()) + (board::OuterHeight - BoardAreaHeight()); }
    // Where the board area's image begins, in device pixels of the client area.
    QPoint BoardOrigin() const { return deviceOrigin + QPoint(0, Device(BoardTop)); }
    // The device-pixel rectangle of the client area the layout covers.
    QRect DeviceRect() const { return {deviceOrigin, QSize(Device(ClientWidth), Device(ClientHeight))}; }

    bool operator==(const Stage&) const = default;
};

// The smallest factor of the layout: below it the names, totals and headings would no longer be
// legible (the names' 11-pixel font becomes 7 pixels at 0.6). A screen too small for the default
// size shows the layout shrunk down to this factor; one smaller still cuts the layout off.
inline constexpr double SmallestScale = 0.6;

// The stage of a client area of `client` logical pixels on a screen of `deviceRatio`: the largest
// factor at which 560 x 514 fits (never below SmallestScale), centred on whole device pixels.
Stage FitStage(QSize client, double deviceRatio);

// The smallest client area a window needs where `room` logical pixels are free for its client area:
// the default 560 x 514 when it fits, else the default layout shrunk to fit the room, down to
// SmallestScale. Rounded up, so that the layout at that factor fits the area whole.
QSize SmallestClientSize(QSize room);

} // namespace board
