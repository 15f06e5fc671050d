#include "ui/BoardArea.h"

#include "ui/BoardGeometry.h"

#include <QMouseEvent>
#include <QPainter>

BoardArea::BoardArea(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // The board and the gallery are played from the keyboard too: the area takes the keys.
    setFocusPolicy(Qt::StrongFocus);
    screen_ = QImage(board::ClientWidth, board::ClientHeight - board::BoardTop, QImage::Format_RGB32);
    screen_.fill(Qt::black);
}

void BoardArea::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area(0, board::BoardTop, screen_.width(), screen_.height());
    const QRect dirty = event->rect() & area;
    if (!dirty.isEmpty())
        painter.drawImage(dirty, screen_, dirty.translated(0, -board::BoardTop));
    if (!mark_.isEmpty() && event->rect().intersects(mark_)) {
        // A light line inside a dark one: seen on the pale and the dark skin and over a picture, and
        // unlike the dots of the mover's line, which are small squares.
        const QRect outline = mark_.adjusted(4, 4, -5, -5);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(20, 20, 20), 8, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(outline);
        if (markLocked_)
            painter.setPen(QPen(QColor(170, 170, 170), 4, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin));
        else
            painter.setPen(QPen(QColor(255, 225, 0), 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(outline);
    }
    if (!painted_) {
        painted_ = true;
        emit firstPainted();
    }
}

void BoardArea::SetKeyboardMark(const QRect& rect, bool locked) {
    if (rect == mark_ && locked == markLocked_)
        return;
    // The old outline and the new one are painted again.
    update(mark_);
    mark_ = rect;
    markLocked_ = locked;
    update(mark_);
}

bool BoardArea::OverChildControl(const QMouseEvent* event) const {
    return childAt(event->position().toPoint()) != nullptr;
}

void BoardArea::mouseMoveEvent(QMouseEvent* event) {
    if (OverChildControl(event))
        return;
    const QPoint p = event->position().toPoint();
    emit pointerMoved(p.x(), p.y());
}

void BoardArea::mousePressEvent(QMouseEvent* event) {
    pressed_ = false;
    if (OverChildControl(event))
        return;
    // A press is also a pointer position; clicks without a move before them still land right.
    const QPoint p = event->position().toPoint();
    emit pointerMoved(p.x(), p.y());
    pressed_ = event->button() == Qt::LeftButton;
}

void BoardArea::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint()) && !OverChildControl(event);
    pressed_ = false;
    if (click)
        emit clicked();
}

void BoardArea::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double-click: its first click has already been counted.
    pressed_ = false;
    event->accept();
}
