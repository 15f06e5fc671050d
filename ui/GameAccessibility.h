#pragma once
// The main window as a screen reader sees it. The board area is drawn, not built of widgets, so its
// accessible tree is made here: the score panel's labels, the board as a table of cells (while a
// match's board is on show) or the gallery as a list of 24 pictures (while it is shown), and a status
// line that says what each move did. Everything is read from the session's match and the window's
// keys when it is asked for; nothing of a rule is repeated here.
//
// The keys' cursor on the board and the frame in the gallery are the accessible focus: the window
// calls KeysCellMoved() and GalleryFocusMoved() where it moves them, and each sends a focus event
// with the cell or the picture.
//
// InstallGameAccessibility() (once per program, before the first window) installs the interfaces'
// factory and a filter on every accessibility event: it replaces the text of a password field by as
// many asterisks (Qt's line edit sends the typed characters in its text events whatever its echo
// mode, and the whole password when the field is cleared), and drops the blinks of the mover's name.

#include "match/Board.h"
#include "match/Levels.h"
#include "match/Match.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class GameSession;
class PictureControl;
class QAccessibleEvent;
class QAccessibleInterface;
class QLabel;
class QWidget;

void InstallGameAccessibility();
// What the filter hands on to the bridge for `event`: nullptr when it is dropped, `event` itself, or
// a masked copy of it, kept in `copy`.
QAccessibleEvent* EventForTheBus(QAccessibleEvent* event, std::unique_ptr<QAccessibleEvent>& copy);

class GameAccessibility : public QObject {
    Q_OBJECT
public:
    // What the window lends: the keys' cell and frame, a cell's place, and the commands of a cell and
    // a picture (as a press of Enter on them).
    struct Window {
        std::function<std::optional<tarvelo::Cell>()> keysCell;
        std::function<int()> galleryFocus;            // 0: no frame
        std::function<QRect(tarvelo::Cell)> cellRect; // in the board area's coordinates
        std::function<void(tarvelo::Cell)> takeCell;
        std::function<void(int)> choosePicture;
    };
    // Lives as a child of the board area, made right after it (its interface finds this object among
    // the area's children).
    GameAccessibility(QWidget& boardArea, const GameSession& session, Window window);
    ~GameAccessibility() override;
    // The controls the tree lists, once they are built.
    void SetControls(QWidget* scorePanel, std::vector<QLabel*> scoreLabels,
                     std::array<PictureControl*, tarvelo::PictureCount + 1> thumbnails);

    // ---- what the window tells
    void KeysCellMoved();
    void GalleryFocusMoved();
    // A new board (a match has started): it is announced, and its moves from the first.
    void BoardLaidOut();
    // The gallery was shown or hidden.
    void GalleryChanged();
    // The side to move changed or the match ended: the moves not yet said are said, once the
    // computer has replied, with the totals and the result.
    void MoverChanged();
    void MatchEnding() { resultToSay_ = true; }
    // The score panel's texts changed: the labels' accessible names follow.
    void ScoreChanged();
    // A picture that is not open was chosen: why it does not open.
    void LockedPictureChosen(int picture);
    // Says `text` through the status line.
    void Announce(const QString& text);

    // ---- what the interfaces read
    const GameSession& Session() const { return session_; }
    const Window& Lent() const { return window_; }
    QWidget* Area() const { return &area_; }
    QLabel* Announcer() const { return announcer_; }
    bool BoardShown() const;
    bool GalleryShown() const;
    QString TableName() const;
    QString CellName(tarvelo::Cell cell) const;
    QString PictureName(int picture) const;
    QString LastAnnouncement() const { return announced_; }
    // The interfaces the area lists, in order.
    std::vector<QAccessibleInterface*> AreaChildren() const;
    std::vector<QAccessibleInterface*> ScoreChildren() const;
    QAccessibleInterface* Table() const;
    QAccessibleInterface* Gallery() const;
    // Cell (column, row) of the board on show, created the first time it is asked for.
    QAccessibleInterface* CellInterface(tarvelo::Cell cell) const;
    QAccessibleInterface* Thumbnail(int picture) const;
    int Size() const; // the board's side

private:
    QString MoveText(const tarvelo::MoveRecord& move) const;
    QString SideName(bool first) const;

    QWidget& area_;
    const GameSession& session_;
    Window window_;
    QWidget* scorePanel_ = nullptr;
    std::vector<QLabel*> scoreLabels_;
    std::array<PictureControl*, tarvelo::PictureCount + 1> thumbnails_{};
    QLabel* announcer_ = nullptr;
    QString announced_;
    std::size_t movesSaid_ = 0;
    bool resultToSay_ = false;
    // The objectless interfaces this object made, registered with Qt's cache; deleted with it.
    mutable unsigned tableId_ = 0;
    mutable unsigned galleryId_ = 0;
    mutable std::map<std::pair<int, int>, unsigned> cellIds_;
};
