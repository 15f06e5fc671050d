#pragma once
// The main window's client area below the menu bar. It shows the board area's picture below the
// score panel and reports the pointer moves and clicks on itself: those over one of its child
// controls (the score panel and its labels, the gallery) are not the board's, and a double-click
// counts as one click.
//
// The area takes any size from its minimum up: 560 x 514, or less on a screen too small for that
// (the main window sets it). It shows the default layout scaled by one factor and centred (its
// stage); the margin around it takes the colour of the skin's background.

#include "ui/BoardGeometry.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <QWindow>

class BoardArea : public QWidget {
    Q_OBJECT
public:
    explicit BoardArea(QWidget* parent = nullptr);
    // The default size: the 560 x 514 client area.
    QSize sizeHint() const override { return {board::ClientWidth, board::ClientHeight}; }
    // Takes the stage of the present size and screen; true when it changed (stageChanged is not
    // sent for it).
    bool UpdateStage();

    // What has last been drawn on the board area, in device pixels: 560 x 464 at the default size,
    // shown at client (0, 50).
    QImage& Screen() { return screen_; }
    const QImage& Screen() const { return screen_; }

    // How the default layout lies on the area at its present size and screen.
    const board::Stage& CurrentStage() const { return stage_; }
    // A point of the area in device pixels of the board's image (its top-left corner is 0, 0).
    QPoint BoardPoint(QPointF clientPoint) const;
    // The colour of the margin around the stage.
    void SetMarginColor(const QColor& color);

    // The keyboard's mark: an outline drawn round `rect` (client coordinates) over whatever the area
    // shows, or none for an empty rectangle. It marks the keys' cell on the board or the focused
    // thumbnail of the gallery; round a locked picture it is grey and broken, not yellow.
    void SetKeyboardMark(const QRect& rect, bool locked = false);
    QRect KeyboardMark() const { return mark_; }
    // The coach's hint: a green glow inside `rect` (client coordinates), or none for an empty one.
    void SetHintMark(const QRect& rect);
    QRect HintMark() const { return hint_; }
    bool KeyboardMarkLocked() const { return markLocked_; }

    // Whether the window the area is in is on the screen: exposed (as its window system says: not
    // hidden, not unmapped, and, where the system reports it, not wholly covered) and not minimized.
    bool OnScreen() const { return onScreen_; }

signals:
    // Client coordinates of the pointer.
    void pointerMoved(QPointF position);
    // A left click, pressed and released over the area.
    void clicked();
    // The board area has reached the screen for the first time.
    void firstPainted();
    // The stage has changed: a new size of the area, or a screen of another device pixel ratio.
    void stageChanged();
    // OnScreen() has changed.
    void onScreenChanged(bool onScreen);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Takes OnScreen() from the window's present state.
    void FollowWindow();
    // Whether a mouse event at `event`'s position lies over one of the child controls. Such events
    // reach this widget only because the control passed them on to its parent.
    bool OverChildControl(const QMouseEvent* event) const;
    board::Stage stage_;
    QImage screen_;
    QColor marginColor_ = Qt::black;
    QRect mark_;
    QRect hint_;
    bool markLocked_ = false;
    bool pressed_ = false;
    bool painted_ = false;
    QPointer<QWindow> window_; // the window whose exposure and state are followed
    bool onScreen_ = false;
};
