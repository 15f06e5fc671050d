// The main window at any size: the controls, their fonts and the board scaled by one factor with
// the client area; full screen; the window's size and state kept for the next run.

#include "ui/MainWindow.h"

#include "session/GameSession.h"
#include "ui/BoardArea.h"
#include "ui/BoardGeometry.h"
#include "ui/BoardRenderer.h"
#include "ui/Fonts.h"
#include "ui/PictureControl.h"
#include "ui/WindowPlacement.h"

#include <QAction>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// How long after the last change of size the window's placement is written: a drag of the
// window's edge gives many sizes, and only the last one matters.
constexpr int PlacementDelay = 500; // ms

} // namespace

void MainWindow::ApplyStage() {
    const board::Stage& stage = boardArea_->CurrentStage();
    for (const LayoutPlace& place : layoutPlaces_) {
        QRect rect = stage.LogicalRect(place.rect);
        if (place.widget->parentWidget() != boardArea_)
            rect.translate(-place.widget->parentWidget()->pos());
        place.widget->setGeometry(rect);
    }
    const double s = stage.scale;
    if (s != layoutScale_) {
        layoutScale_ = s;
        const auto scaled = [s](int pixels) { return static_cast<int>(std::lround(pixels * s)); };
        const int line = std::max(1, scaled(1));
        const QFont names = PanelNameFont(scaled(11));
        for (QLabel* label : {firstNameLabel_, secondNameLabel_, differenceHeading_})
            label->setFont(names);
        const QFont totals = PanelNumberFont(scaled(28), false);
        firstTotalLabel_->setFont(totals);
        secondTotalLabel_->setFont(totals);
        differenceLabel_->setFont(PanelNumberFont(scaled(32), true));
        const QFont headings = HeadingFont(scaled(20));
        for (QLabel* heading : galleryHeadings_) {
            heading->setFont(headings);
            heading->setLineWidth(line);
        }
        scorePanel_->setLineWidth(line);
        differenceFrame_->setLineWidth(line);
        headerPicture_->SetScale(s);
        for (int k = 1; k <= tarvelo::PictureCount; ++k)
            thumbnails_[k]->SetScale(s);
    }
    if (renderer_->FollowStage())
        ShowPicturesAgain();
    // The keys' marks follow their cell or thumbnail.
    if (keyboardCell_)
        renderer_->MarkCell(keyboardCell_);
    if (galleryFocus_ != 0)
        MarkGalleryFocus();
    PlacementChanged();
}

void MainWindow::ShowPicturesAgain() {
    headerPicture_->SetPicture(renderer_->KeyedHeader());
    if (thumbnails_[1]->isVisible()) {
        const int focus = galleryFocus_;
        ShowGallery();
        galleryFocus_ = focus;
    }
}

void MainWindow::MarkGalleryFocus() {
    const int margin = boardArea_->CurrentStage().Logical(8);
    renderer_->MarkRect(thumbnails_[galleryFocus_]->geometry().adjusted(-margin, -margin, margin, margin),
                        !session_.PictureOpen(galleryFocus_));
}

void MainWindow::FullScreenCommand(bool on) {
    if (on == isFullScreen())
        return;
    if (on)
        setWindowState(windowState() | Qt::WindowFullScreen);
    else
        setWindowState(windowState() & ~Qt::WindowFullScreen);
}

QSize MainWindow::ClientRoom() const {
    const QScreen* screen = this->screen();
    if (screen == nullptr)
        return {};
    const QSize menu = sizeHint() - boardArea_->sizeHint(); // the menu bar
    if (isFullScreen())
        return screen->geometry().size() - menu;
    // The window's frame is known once a window manager has framed the window; before that, none
    // is counted (a frameless window, as without a window manager).
    const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize(0, 0);
    return screen->availableGeometry().size() - frame - menu;
}

void MainWindow::FitToScreen() {
    const QSize room = ClientRoom();
    if (room.isEmpty())
        return;
    const QSize smallest = board::SmallestClientSize(room);
    if (boardArea_->minimumSize() != smallest) {
        boardArea_->setMinimumSize(smallest);
        // The window's own smallest size follows at once, not at the layout's next pass, so that a
        // resize that comes next is not held to the old one.
        if (layout() != nullptr)
            layout()->activate();
    }
}

void MainWindow::FitFramedWindow() {
    FitToScreen();
    // A window opened before a window manager framed it was fitted to the room without its frame:
    // framed, it may stand out of the room, and is made to fit once, unless it has been given
    // another size since.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize room = ClientRoom();
    const QSize client = boardArea_->size();
    const bool normal =
        (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) == 0;
    if (frame == QSize(0, 0) || room.isEmpty() || !normal || client != openedClientSize_ ||
        (client.width() <= room.width() && client.height() <= room.height()))
        return;
    const QSize windowSize = boardArea_->minimumSize() + (size() - client);
    resize(windowSize);
    // And it is moved, frame and all, into the room where the window manager put it partly out.
    const QRect available = screen()->availableGeometry();
    const QSize framed = windowSize + frame;
    const QPoint at = frameGeometry().topLeft();
    move(std::clamp(at.x(), available.left(),
                    std::max(available.left(), available.right() + 1 - framed.width())),
         std::clamp(at.y(), available.top(),
                    std::max(available.top(), available.bottom() + 1 - framed.height())));
}

void MainWindow::FollowScreen() {
    QWindow* window = windowHandle();
    if (window == nullptr)
        return;
    const auto followRoom = [this](QScreen* screen) {
        disconnect(roomChanges_);
        if (screen != nullptr)
            roomChanges_ =
                connect(screen, &QScreen::availableGeometryChanged, this, &MainWindow::FitToScreen);
        FitToScreen();
    };
    connect(window, &QWindow::screenChanged, this, followRoom);
    followRoom(window->screen());
}

void MainWindow::ShowAsLeft() {
    const double ratio = screen() != nullptr ? screen()->devicePixelRatio() : 1;
    const WindowPlacement kept = ReadWindowPlacement(folders_.windowPlacement, ratio);
    FitToScreen();
    const QSize room = ClientRoom();
    const QSize smallest = boardArea_->minimumSize();
    QSize client = kept.clientSize;
    // A size kept on a larger screen than this one's room for windows falls back to the default;
    // the default, on a screen too small for it, is the smallest size the screen allows.
    if (!room.isEmpty() && (client.width() > room.width() || client.height() > room.height()))
        client = QSize();
    if (client.isEmpty() && smallest != boardArea_->sizeHint())
        client = smallest;
    if (!client.isEmpty()) {
        resize(client.expandedTo(smallest) + (sizeHint() - boardArea_->sizeHint()));
        normalClientSize_ = client.expandedTo(smallest);
    }
    openedClientSize_ = client.isEmpty() ? boardArea_->sizeHint() : client.expandedTo(smallest);
    // A window that would stand out of the screen's room from where it opens starts at the room's
    // corner instead.
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        if (!available.contains(QRect(pos(), size())))
            move(available.topLeft());
    }
    Qt::WindowStates state = Qt::WindowNoState;
    if (kept.maximized)
        state |= Qt::WindowMaximized;
    if (kept.fullScreen)
        state |= Qt::WindowFullScreen;
    setWindowState(state);
    show();
    FollowScreen();
}

void MainWindow::PlacementChanged() {
    fullScreenAction_->setChecked(isFullScreen());
    if (!isMaximized() && !isFullScreen() && isVisible())
        normalClientSize_ = boardArea_->size();
    if (folders_.windowPlacement.isEmpty() || !isVisible())
        return;
    if (placementTimer_ == nullptr) {
        placementTimer_ = new QTimer(this);
        placementTimer_->setSingleShot(true);
        placementTimer_->setInterval(PlacementDelay);
        connect(placementTimer_, &QTimer::timeout, this, &MainWindow::KeepPlacement);
    }
    placementTimer_->start();
}

void MainWindow::KeepPlacement() {
    if (placementTimer_ != nullptr)
        placementTimer_->stop();
    if (folders_.windowPlacement.isEmpty())
        return;
    WindowPlacement placement;
    placement.clientSize = normalClientSize_;
    placement.maximized = isMaximized();
    placement.fullScreen = isFullScreen();
    // Kept for the scale of the screen the window is on: another scale keeps its own.
    const double ratio = devicePixelRatioF();
    if (placement == ReadWindowPlacement(folders_.windowPlacement, ratio))
        return;
    QString error;
    // Only the window's size is lost when this fails; the player is not bothered with it.
    if (!WriteWindowPlacement(folders_.windowPlacement, placement, ratio, &error))
        qWarning("tarvelo: the window's size is not kept: %s", qPrintable(error));
}
