#pragma once
// The game's icon as lists of plain shapes: a wooden board of digit tiles, a few of them taken so
// that a piece of the picture beneath shows through. One list is written out as SVG text and drawn
// with QPainter into PNGs, so both come from the same geometry.
//
// Small sizes get lists of their own, laid out on whole pixels with fewer, bolder shapes (the way
// icon designers hint small sizes): at 16 px a 3 x 3 board without digits and one bright taken cell.

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QString>

namespace icon {

struct Shape {
    enum class Kind { Rect, Ellipse, Polygon };
    Kind kind = Kind::Rect;
    QRectF rect;           // Rect and Ellipse: the bounds
    qreal radius = 0;      // Rect: corner radius
    QList<QPointF> points; // Polygon
    QRgb fill = 0;
    // When different from `fill`: a vertical gradient from `fill` at the top of the shape's bounds
    // to `fillBottom` at their bottom.
    QRgb fillBottom = 0;
    int clip = -1; // index into Design::clips, or -1
};

struct Design {
    int units = 0;       // the square canvas is units x units
    QList<QRectF> clips; // clip rectangles (the taken cells)
    QList<Shape> shapes; // in painting order
};

// The detailed design on a 256-unit canvas: the SVG, and the PNGs of 64 px and up. Every coordinate
// is a multiple of 4, so it falls on whole pixels at 64 px.
Design LargeDesign();
// Hinted designs, one unit per pixel: 16 and 32 px, and 48 px.
Design Design16();
Design Design32();
Design Design48();

// The design for a PNG of `size` pixels.
Design DesignForSize(int size);

QString SvgText(const Design& design);
QImage Render(const Design& design, int size);

} // namespace icon
