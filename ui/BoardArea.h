#pragma once
// The main window's client area below the menu bar. It shows the board area's picture below the
// score panel and reports the pointer moves and clicks on itself: those over one of its child
// controls (the score panel and its labels, the gallery) are not the board's, and a double-click
// counts as one click.

#include <QImage>
#include <QWidget>

class BoardArea : public QWidget {
    Q_OBJECT
public:
    explicit BoardArea(QWidget* parent = nullptr);

    // What has last been drawn on the board area: 560 x 464 pixels, shown at client (0, 50).
    QImage& Screen() { return screen_; }
    const QImage& Screen() const { return screen_; }

    // The keyboard's mark: an outline drawn round `rect` (client coordinates) over whatever the area
    // shows, or none for an empty rectangle. It marks the keys' cell on the board or the focused
    // thumbnail of the gallery; round a locked picture it is grey and broken, not yellow.
    void SetKeyboardMark(const QRect& rect, bool locked = false);
    QRect KeyboardMark() const { return mark_; }
    bool KeyboardMarkLocked() const { return markLocked_; }

signals:
    // Client coordinates of the pointer.
    void pointerMoved(int x, int y);
    // A left click, pressed and released over the area.
    void clicked();
    // The board area has reached the screen for the first time.
    void firstPainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Whether a mouse event at `event`'s position lies over one of the child controls. Such events
    // reach this widget only because the control passed them on to its parent.
    bool OverChildControl(const QMouseEvent* event) const;

    QImage screen_;
    QRect mark_;
    bool markLocked_ = false;
    bool pressed_ = false;
    bool painted_ = false;
};
