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

void PictureControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
