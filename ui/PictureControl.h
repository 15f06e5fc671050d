#pragma once
// A picture control of the score panel and the gallery: shows its picture stretched to the control,
// unscaled from the top-left corner, or unscaled and centred, and reports clicks while it is enabled:
// a left button pressed and released over it, a double-click counting as one click.

#include <QImage>
#include <QWidget>

class PictureControl : public QWidget {
    Q_OBJECT
public:
    enum class Placement { TopLeft, Stretch, Center };
    explicit PictureControl(QWidget* parent = nullptr, Placement placement = Placement::TopLeft);
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }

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
    Placement placement_;
};
