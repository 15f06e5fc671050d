#pragma once
// What the window suites share: the application object, recording message boxes and sound, a
// runtime folder of flat recognisable pictures, real mouse clicks at a point of a window, and the
// answering of modal windows.

#include "media/audio/GameAudio.h"
#include "ui/Prompt.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>

class QAction;
class QMainWindow;
class QWidget;

// Readable texts in test failures.
void PrintTo(const QString& text, std::ostream* os);

namespace support {

// One QApplication for the whole test program, created on first use, on Qt's offscreen platform
// unless the environment names another.
void EnsureApplication();

class RecordingPrompt : public Prompt {
public:
    void info(const QString& text) override;
    void error(const QString& text) override;
    QStringList infos, errors;
    // What happens while the real box would be open (it takes the activation away from the window;
    // the window is seen under it).
    std::function<void()> duringInfo, duringError;
};

class RecordingAudio : public GameAudio {
public:
    void PlayMoveEffect() override { ++effects; }
    void StartMusic(bool checked) override { starts << checked; }
    void MusicSwitched(bool checked) override { switches << checked; }
    void StopAll() override { ++stops; }
    int effects = 0, stops = 0;
    QList<bool> starts, switches;
};

// The flat colours of the test pictures: digit tile d, picture k, the two backgrounds. The
// backgrounds drawn at twice the pixels have a shade of their own, so that a test sees which of the
// two files is shown.
QColor TileColor(int digit, int skin = 1);
QColor PictureColor(int picture);
QColor BackgroundColor(int skin, int pictureScale = 1);
// The dark band down the left of every digit tile in a folder written WithDoubleSize: as wide as
// TileBandPart of the tile's width, an edge inside the tile that does not fall on a cell's pixel.
inline constexpr double TileBandPart = 100.0 / 235;
inline const QColor TileBandColor(0, 0, 0);
bool Near(const QColor& a, const QColor& b, int tolerance = 12);

// A complete folder of the game's own files with flat pictures (every file of data/RuntimeFiles.h
// that the windows read), plus Opt.dat (English) and a Rec.dat with the player "Anna" (password
// "secret") in slot 1 using `skin`.
// WithDoubleSize adds every picture at twice the pixels, and the band to the digit tiles.
enum class RuntimeArt { Plain, WithDoubleSize };
void WriteRuntimeFolder(const QString& root, int skin = 1, RuntimeArt art = RuntimeArt::Plain);

// A left click at `point` of `window` (a top-level window's coordinates), delivered to the widget
// under the point as the window system would: a press and a release, or a press, a release, a
// double-click press and a release.
void ClickAt(QWidget* window, QPoint point);
void DoubleClickAt(QWidget* window, QPoint point);
// A key press and release on the widget that has the keyboard focus in `window` (or the window).
void KeyOn(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A caption as it reads on screen: the "&" that marks its underlined letter dropped, "&&" read as "&".
inline QString WithoutMnemonic(const QString& caption) {
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        plain += caption[i];
    }
    return plain;
}

// The action called `name` among the window's children.
QAction* ActionNamed(QWidget* window, const char* name);
// Runs `action` of `window`'s menu bar as a player does from the keyboard: Alt and the menu's
// underlined letter, then the underlined letters of the submenus and of the item, each typed on the
// menu that is open. Returns false when a menu did not open. A disabled item does nothing.
bool ChooseFromMenus(QMainWindow* window, QAction* action);

// Makes `window` the application's active window, as a window manager does for a window shown or
// uncovered, and waits until the application has taken it (QApplication::activeWindow(); the
// window's QWindow::isActive() also holds while a dialog over it is the active one).
bool ActivateAndWait(QWidget* window, int ms = 1000);

// Runs `act` on the next modal window once it is open, from inside its event loop, then closes it
// if `act` left it open, so a failing check never leaves a test hanging. Call before the step that
// opens the window.
void AnswerNextModal(std::function<void(QWidget* modal)> act);
// Waits (running the event loop) until `done` is true, at most `ms` milliseconds.
bool WaitFor(const std::function<bool()>& done, int ms = 5000);

} // namespace support
