/*
 * Two small widgets of the main window. BoardArea keeps an image of the board region and paints it
 * below BoardTop. It forwards pointer positions and left-button clicks as signals. PictureControl
 * paints one image in one of three placements and signals a left-button release inside itself.
 */
#include "ui/Unit3Widgets.h"

#include "ui/BoardGeometry.h"

#include <QMouseEvent>
#include <QPainter>

BoardArea::BoardArea(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // The image covers the client area minus the band above BoardTop, and paintEvent shifts it
    // down by BoardTop. So image row 0 lands on client row BoardTop, and the image stays black
    // until something draws into it.
    screen = QImage(board::ClientWidth, board::ClientHeight - board::BoardTop, QImage::Format_RGB32);
    screen.fill(Qt::black);
}

void BoardArea::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area(0, board::BoardTop, screen.width(), screen.height());
    // Only the part of the repaint rectangle that lies on the board region is drawn. The source
    // rectangle is moved up by BoardTop, so client y = BoardTop + 10 reads image row 10.
    const QRect dirty = event->rect() & area;
    if (!dirty.isEmpty())
        painter.drawImage(dirty, screen, dirty.translated(0, -board::BoardTop));
    // Emitted on the first paint event, even when that event's rectangle missed the board region.
    if (!painted_) {
        painted_ = true;
        emit firstPainted();
    }
}

void BoardArea::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit pointerMoved(p.x(), p.y());
}

void BoardArea::mousePressEvent(QMouseEvent* event) {
    // A press is also a pointer position; clicks synthesised without a move still land right.
    const QPoint p = event->position().toPoint();
    emit pointerMoved(p.x(), p.y());
    // Remembers whether a left press began here; a press of any other button clears it.
    pressed_ = event->button() == Qt::LeftButton;
}

void BoardArea::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs a left press and a left release inside the widget, so releasing after dragging
    // outside cancels it. pressed_ is cleared on every release.
    if (pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        pressed_ = false;
        emit clicked();
    }
    pressed_ = false;
}

PictureControl::PictureControl(QWidget* parent, Placement placement) : QWidget(parent), placement_(placement) {}

void PictureControl::setPicture(const QImage& picture) {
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
        // The offsets are halved size differences and go negative for a picture larger than the
        // control, clipping it evenly. For example, a 100-wide control and a 120-wide picture give
        // x = -10.
        painter.drawImage((width() - picture_.width()) / 2, (height() - picture_.height()) / 2, picture_);
        break;
    case Placement::TopLeft:
        painter.drawImage(0, 0, picture_);
        break;
    }
}

void PictureControl::mouseReleaseEvent(QMouseEvent* event) {
    // No press state is kept here; any left release inside the control counts.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
