/*
 * Paints one picture in a widget and emits clicked for a left press and release over it. A scaled
 * copy in shown_ is cached; SetPicture and SetScale drop it, and paintEvent rebuilds it only when
 * the device size or pixel ratio it needs has changed.
 */
#include "ui/PictureControl.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

PictureControl::PictureControl(QWidget* parent, Placement placement)
    : QWidget(parent), placement_(placement) {}

void PictureControl::SetPicture(const QImage& picture) {
    picture_ = picture;
    shown_ = QImage();
    update();
}

void PictureControl::SetScale(double scale) {
    if (scale == scale_)
        return;
    scale_ = scale;
    shown_ = QImage();
    update();
}

void PictureControl::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    QPainter painter(this);
    const double ratio = devicePixelRatioF();
    if (ratio == 1 && scale_ == 1 && picture_.devicePixelRatio() == 1) {
        // The default size on a 1x screen: the picture as it is, pixel for pixel.
        switch (placement_) {
        case Placement::Stretch:
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(rect(), picture_);
            break;
        case Placement::Center:
            // Integer halves: a picture larger than the control gets a negative offset and is cut
            // off evenly on both sides.
            painter.drawImage((width() - picture_.width()) / 2, (height() - picture_.height()) / 2, picture_);
            break;
        case Placement::TopLeft:
            painter.drawImage(0, 0, picture_);
            break;
        }
        return;
    }
    const QSizeF layoutSize = picture_.deviceIndependentSize();
    // Stretch fills the control; the others use the layout size times the scale. A 100x50 picture
    // with ratio 2 is 50x25; at scale 1.5 that is 75x37.5, and on a 2x screen 150x75 device
    // pixels.
    const QSizeF logical = placement_ == Placement::Stretch ? QSizeF(size()) : layoutSize * scale_;
    const QSize device(static_cast<int>(std::lround(logical.width() * ratio)),
                       static_cast<int>(std::lround(logical.height() * ratio)));
    if (shown_.size() != device || shown_.devicePixelRatio() != ratio) {
        // A picture already at the needed device size is used as it is, with no resampling.
        shown_ = picture_.size() == device
                     ? picture_
                     : picture_.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        shown_.setDevicePixelRatio(ratio);
    }
    QPointF at(0, 0);
    if (placement_ == Placement::Center)
        at = QPointF((width() - logical.width()) / 2, (height() - logical.height()) / 2);
    // Whole device pixels, so that the picture is not resampled on the way to the screen.
    at = QPointF(std::round(at.x() * ratio) / ratio, std::round(at.y() * ratio) / ratio);
    painter.drawImage(at, shown_);
}

void PictureControl::mousePressEvent(QMouseEvent* event) {
    // A press of any other button clears the flag, so the release that follows is no click.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void PictureControl::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the control cancels the click.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click)
        emit clicked();
}

void PictureControl::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double-click: its first click has already been counted.
    pressed_ = false;
    event->accept();
}
