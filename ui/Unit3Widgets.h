#pragma once
// Small widgets of the main window: the client area that shows the board and takes the pointer,
// and the picture controls of the score panel and the gallery.

#include <QImage>
#include <QWidget>

// The main window's client area. It shows `screen` (what has last been drawn on the board area)
// below the score panel and reports pointer moves and clicks that reach it, that is, those outside
// the child controls.
class BoardArea : public QWidget {
    Q_OBJECT
public:
    explicit BoardArea(QWidget* parent = nullptr);
    QImage screen; // the board area's pixels, 560 x 464, drawn at client (0, 50)

signals:
    void pointerMoved(int x, int y);
    void clicked();
    // The board area has reached the screen for the first time.
    void firstPainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
    bool painted_ = false;
};

// A picture control: shows its picture stretched to the control, unscaled from the top-left
// corner, or unscaled and centred, and reports clicks while it is enabled.
class PictureControl : public QWidget {
    Q_OBJECT
public:
    enum class Placement { TopLeft, Stretch, Center };
    explicit PictureControl(QWidget* parent = nullptr, Placement placement = Placement::TopLeft);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    Placement placement() const { return placement_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    Placement placement_;
};
