#include "ui/BoardArea.h"

#include "ui/BoardGeometry.h"

#include <QMouseEvent>
#include <QPainter>

BoardArea::BoardArea(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    screen_ = QImage(board::ClientWidth, board::ClientHeight - board::BoardTop, QImage::Format_RGB32);
    screen_.fill(Qt::black);
}

void BoardArea::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area(0, board::BoardTop, screen_.width(), screen_.height());
    const QRect dirty = event->rect() & area;
    if (!dirty.isEmpty())
        painter.drawImage(dirty, screen_, dirty.translated(0, -board::BoardTop));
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
    // A press is also a pointer position; clicks without a move before them still land right.
    const QPoint p = event->position().toPoint();
    emit pointerMoved(p.x(), p.y());
    pressed_ = event->button() == Qt::LeftButton;
}

void BoardArea::mouseReleaseEvent(QMouseEvent* event) {
    if (pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        pressed_ = false;
        emit clicked();
    }
    pressed_ = false;
}
