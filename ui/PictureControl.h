#pragma once
// A picture control of the score panel and the gallery: shows its picture stretched to the control,
// unscaled from the top-left corner, or unscaled and centred, and reports clicks while it is enabled:
// a left button pressed and released over it, a double-click counting as one click.
//
// "Unscaled" means at the size the picture has in the game's default layout, times the layout's
// scale: a picture's device-independent size is its size in that layout (a picture drawn at twice
// the pixels has a device pixel ratio of 2). The picture is drawn at the screen's device pixels,
// scaled smoothly once per size.

#include <QImage>
#include <QWidget>

class PictureControl : public QWidget {
    Q_OBJECT
public:
    enum class Placement { TopLeft, Stretch, Center };
    explicit PictureControl(QWidget* parent = nullptr, Placement placement = Placement::TopLeft);
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }
    // The layout's scale: logical pixels per pixel of the default layout.
    void SetScale(double scale);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
    QImage picture_;
    QImage shown_; // picture_ at the device pixels it is drawn at
    double scale_ = 1;
    Placement placement_;
};
