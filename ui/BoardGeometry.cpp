#include "ui/BoardGeometry.h"

#include <algorithm>
#include <cmath>

namespace board {

QSize CellSize(int colCount, int rowCount, int outerWidth, int outerHeight) {
    if (colCount <= 0 || rowCount <= 0)
        return {0, 0};
    return {BoardAreaWidth(outerWidth) / colCount, BoardAreaHeight(outerHeight) / rowCount};
}

int PercentRounded(int length, int percent) {
    const int scaled = length * percent;
    const int whole = scaled / 100;
    const int rest = scaled % 100;
    if (rest * 2 > 100)
        return whole + 1;
    if (rest * 2 == 100)
        return whole + (whole % 2);
    return whole;
}

std::array<Dot, 20> FrameDots(int cw, int ch, int frame) {
    static constexpr int Sizes[5] = {12, 5, 5, 7, 9};
    const int sw = cw / 6;
    const int sh = ch / 6;
    const int mx = (cw - 6 * sw) / 2 + 1;
    const int my = (ch - 6 * sh) / 2 + 1;

    std::array<Dot, 20> dots{};
    for (int q = 0; q < 20; ++q) {
        int i = 0, j = 0;
        if (q <= 5) {
            i = q;
            j = 0;
        } else if (q <= 9) {
            i = 5;
            j = q - 5;
        } else if (q <= 15) {
            i = 15 - q;
            j = 5;
        } else {
            i = 0;
            j = 20 - q;
        }
        const int p = Sizes[((q - frame) % 5 + 5) % 5];
        const int w = PercentRounded(cw, p);
        const int h = PercentRounded(ch, p);
        const int ix = (sw - w) / 2;
        const int iy = (sh - h) / 2;
        // The right column is measured from the right edge of the cell, the corners are not, so
        // the right column's dots may stand a few pixels further right than the corner dots.
        const int left = (q >= 6 && q <= 9) ? cw - sw + mx + ix : i * sw + mx + ix;
        const int top = (q >= 10 && q <= 15) ? ch - sh + my + iy : j * sh + my + iy;
        dots[q] = Dot{QRect(left, top, w, h), p};
    }
    return dots;
}

Fit PictureFit(int pw, int ph, int outerWidth, int outerHeight) {
    const int areaW = BoardAreaWidth(outerWidth);
    const int areaH = BoardAreaHeight(outerHeight);
    if (pw >= ph) {
        if (pw < areaW)
            return {QRect((areaW - pw) / 2, (areaH - ph) / 2, pw, ph), false};
        const double f = static_cast<double>(pw) / areaW;
        const int h = static_cast<int>(ph / f);
        const int y = (areaH - h) / 2;
        return {QRect(0, y, areaW, areaH - 2 * y), true};
    }
    if (ph < areaH)
        // An upright picture smaller than the area is centred four pixels higher than a wide one.
        return {QRect((areaW - pw) / 2, (areaH - 4 - ph) / 2, pw, ph), false};
    const double f = static_cast<double>(ph) / areaH;
    const int w = static_cast<int>(pw / f);
    const int x = (areaW - w) / 2;
    return {QRect(x, 0, areaW - 2 * x, areaH), true};
}

int Stage::Device(int layoutLength) const {
    return static_cast<int>(std::lround(layoutLength * Factor()));
}

int Stage::Logical(int layoutLength) const {
    return static_cast<int>(std::lround(layoutLength * scale));
}

QRect Stage::LogicalRect(const QRect& r) const {
    // Each edge is placed in device pixels first, as the board's image is, then given in logical
    // pixels; edges that meet in the layout meet after scaling too.
    const auto edgeX = [this](int x) {
        return static_cast<int>(std::lround((deviceOrigin.x() + x * Factor()) / deviceRatio));
    };
    const auto edgeY = [this](int y) {
        return static_cast<int>(std::lround((deviceOrigin.y() + y * Factor()) / deviceRatio));
    };
    const int left = edgeX(r.x());
    const int top = edgeY(r.y());
    return {left, top, edgeX(r.x() + r.width()) - left, edgeY(r.y() + r.height()) - top};
}

Stage FitStage(QSize client, double deviceRatio) {
    Stage stage;
    stage.deviceRatio = deviceRatio > 0 ? deviceRatio : 1;
    stage.scale = std::max(SmallestScale, std::min(static_cast<double>(client.width()) / ClientWidth,
                                                   static_cast<double>(client.height()) / ClientHeight));
    const double deviceWidth = client.width() * stage.deviceRatio;
    const double deviceHeight = client.height() * stage.deviceRatio;
    stage.deviceOrigin = QPoint(std::max(0, static_cast<int>((deviceWidth - stage.Device(ClientWidth)) / 2)),
                                std::max(0, static_cast<int>((deviceHeight - stage.Device(ClientHeight)) / 2)));
    return stage;
}

QSize SmallestClientSize(QSize room) {
    const double fit = std::min(static_cast<double>(room.width()) / ClientWidth,
                                static_cast<double>(room.height()) / ClientHeight);
    const double scale = std::clamp(fit, SmallestScale, 1.0);
    if (scale >= 1)
        return {ClientWidth, ClientHeight};
    // The factor FitStage finds for this size is at least `scale`: both sides are rounded up.
    return {static_cast<int>(std::ceil(ClientWidth * scale - 1e-9)),
            static_cast<int>(std::ceil(ClientHeight * scale - 1e-9))};
}

} // namespace board
