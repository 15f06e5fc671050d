#include "ui/BoardArea.h"

#include <QMouseEvent>
#include <QRegion>
#include <QPainter>
#include <QTimer>

#include <cmath>

BoardArea::BoardArea(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // The board and the gallery are played from the keyboard too: the area takes the keys.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(board::ClientWidth, board::ClientHeight);
    resize(board::ClientWidth, board::ClientHeight);
    UpdateStage();
    screen_ = QImage(board::ClientWidth, board::ClientHeight - board::BoardTop, QImage::Format_RGB32);
    screen_.fill(Qt::black);
}

bool BoardArea::UpdateStage() {
    const board::Stage stage = board::FitStage(size(), devicePixelRatioF());
    if (stage == stage_)
        return false;
    stage_ = stage;
    return true;
}

QPoint BoardArea::BoardPoint(QPointF clientPoint) const {
    const QPointF device = clientPoint * stage_.deviceRatio - QPointF(stage_.BoardOrigin());
    return {static_cast<int>(std::floor(device.x())), static_cast<int>(std::floor(device.y()))};
}

void BoardArea::SetMarginColor(const QColor& color) {
    if (color == marginColor_)
        return;
    marginColor_ = color;
    update();
}

void BoardArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (UpdateStage())
        emit stageChanged();
}

void BoardArea::paintEvent(QPaintEvent* event) {
    // A move to a screen of another pixel ratio reaches the widget as a repaint at the same size.
    if (UpdateStage()) {
        QTimer::singleShot(0, this, &BoardArea::stageChanged);
    }
    QPainter painter(this);
    const double ratio = stage_.deviceRatio;
    // Whatever the board's image does not cover takes the margin colour: the margins round the
    // stage, and the rows between the score panel and the board. The score panel's own rectangle
    // is left to it. The colour goes under the board's edges too, and the board is drawn over it
    // afterwards, so that a device pixel at the stage's edge, where a logical pixel is only partly
    // the board's (at 150 %), is never left unpainted. Each rectangle is filled on its own: a clip
    // of several would send the painter to Qt's thread pool.
    const QSize board(stage_.Device(board::ClientWidth),
                      stage_.Device(board::ClientHeight - board::BoardTop));
    const QRect source(QPoint(0, 0), board.boundedTo(screen_.size()));
    const QRectF target(QPointF(stage_.BoardOrigin()) / ratio, QSizeF(source.size()) / ratio);
    const QRegion margin = (QRegion(rect()) -
                            QRegion(stage_.LogicalRect({0, 0, board::ClientWidth, board::PanelHeight})) -
                            QRegion(target.toAlignedRect().adjusted(1, 1, -1, -1))) &
                           event->region();
    for (const QRect& part : margin)
        painter.fillRect(part, marginColor_);
    // The screen is kept in device pixels and drawn pixel for pixel: its top-left part that the
    // board area covers (it may share a larger picture's pixels). It is drawn one rectangle of the
    // region to paint at a time: clipped to a rectangle, the painter copies the pixels straight; to a
    // region of several, it would draw them span by span, on Qt's thread pool.
    for (const QRect& part : event->region()) {
        if (!target.intersects(part))
            continue;
        painter.setClipRect(part);
        painter.drawImage(target, screen_, source);
    }
    painter.setClipping(false);
    if (!hint_.isEmpty() && event->rect().intersects(hint_)) {
        // A soft green glow, unlike the keys' yellow outline: the cell best play takes.
        const double s = stage_.scale;
        const QRectF glow = QRectF(hint_).adjusted(6 * s, 6 * s, -7 * s, -7 * s);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(40, 220, 90, 110), 10 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawRoundedRect(glow, 6 * s, 6 * s);
        painter.setPen(QPen(QColor(120, 255, 150), 3 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawRoundedRect(glow, 6 * s, 6 * s);
    }
    if (!mark_.isEmpty() && event->rect().intersects(mark_)) {
        // A light line inside a dark one: seen on the pale and the dark skin and over a picture, and
        // unlike the dots of the mover's line, which are small squares.
        // Its lengths are those of the default layout, scaled.
        const double s = stage_.scale;
        const QRectF path = QRectF(mark_).adjusted(4 * s, 4 * s, -5 * s, -5 * s);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(20, 20, 20), 8 * s, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(path);
        if (markLocked_)
            painter.setPen(QPen(QColor(170, 170, 170), 4 * s, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin));
        else
            painter.setPen(QPen(QColor(255, 225, 0), 4 * s, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(path);
    }
    if (!painted_) {
        painted_ = true;
        emit firstPainted();
    }
}

void BoardArea::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The top-level window has its native window once it is shown.
    if (window_ == nullptr && window()->windowHandle() != nullptr) {
        window_ = window()->windowHandle();
        window_->installEventFilter(this);
    }
    FollowWindow();
}

bool BoardArea::eventFilter(QObject* watched, QEvent* event) {
    // The window's exposure and state are already changed when these reach it.
    if (watched == window_ &&
        (event->type() == QEvent::Expose || event->type() == QEvent::WindowStateChange ||
         event->type() == QEvent::Hide || event->type() == QEvent::Show))
        FollowWindow();
    return QWidget::eventFilter(watched, event);
}

void BoardArea::FollowWindow() {
    const bool onScreen =
        window_ != nullptr && window_->isExposed() && !(window_->windowStates() & Qt::WindowMinimized);
    if (onScreen == onScreen_)
        return;
    onScreen_ = onScreen;
    emit onScreenChanged(onScreen);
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

void BoardArea::SetHintMark(const QRect& rect) {
    if (rect == hint_)
        return;
    update(hint_);
    hint_ = rect;
    update(hint_);
}

bool BoardArea::OverChildControl(const QMouseEvent* event) const {
    return childAt(event->position().toPoint()) != nullptr;
}

void BoardArea::mouseMoveEvent(QMouseEvent* event) {
    if (OverChildControl(event))
        return;
    emit pointerMoved(event->position());
}

void BoardArea::mousePressEvent(QMouseEvent* event) {
    pressed_ = false;
    if (OverChildControl(event))
        return;
    // A press is also a pointer position; clicks without a move before them still land right.
    emit pointerMoved(event->position());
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
