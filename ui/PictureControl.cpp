#include "ui/PictureControl.h"

#include <QMouseEvent>
#include <QPainter>

PictureControl::PictureControl(QWidget* parent, Placement placement)
    : QWidget(parent), placement_(placement) {}

void PictureControl::SetPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void PictureControl::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    QPainter painter(this);
    switch (placement_) {
    case Placement::Stretch:
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), picture_);
        break;
    case Placement::Center:
        painter.drawImage((width() - picture_.width()) / 2, (height() - picture_.height()) / 2, picture_);
        break;
    case Placement::TopLeft:
        painter.drawImage(0, 0, picture_);
        break;
    }
}

void PictureControl::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void PictureControl::mouseReleaseEvent(QMouseEvent* event) {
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
