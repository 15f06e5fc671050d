#pragma once
// The main window's size and state as the player left it, kept for the next start in a small file
// of its own beside the user's other settings ($XDG_CONFIG_HOME/tarvelo/window.conf). The player's
// data files are not touched by it.
//
// The file is a few "key=value" lines, one group for each device pixel ratio the game has run at
// (a desktop's scale: 100 %, 150 %, 200 %). The group of 1x comes first and has no heading; every
// other one follows under the heading of its ratio:
//   width=1120
//   height=1028
//   maximized=0
//   fullscreen=0
//   [2x]
//   width=600
//   height=440
//   maximized=1
//   fullscreen=0
// width and height are the client area's (below the menu bar), in logical pixels, as the window had
// them when it was last neither maximized nor full screen. A size and a state are kept for each
// ratio, since a size that suits one scale is no size for another: a window left maximized at 2x,
// or as large as a 2x screen allows, says nothing of how the player wants it at 1x.

#include <QSize>
#include <QString>

struct WindowPlacement {
    QSize clientSize; // empty: the default size
    bool maximized = false;
    bool fullScreen = false;

    bool operator==(const WindowPlacement&) const = default;
};

// The placement kept in `path` for a screen of `deviceRatio`; the default one when the file is
// missing, unreadable or damaged, or keeps nothing for that ratio. A size below the smallest client
// area a screen may give (the default layout at its smallest factor) counts as none. Ratios that
// round to the same hundredth are one. Only a regular file of at most a few kilobytes is read: a
// named pipe, a device, a folder or a larger file in its place gives the default at once, with one
// line on the standard error that names it and says what it is.
WindowPlacement ReadWindowPlacement(const QString& path, double deviceRatio = 1);

// Writes `placement` for `deviceRatio` to `path` at once and atomically (a crash leaves the old
// file or the new one), keeping what the file holds for the other ratios, creating the folder (mode
// 0700) where missing. False, with `error` set, when it cannot.
bool WriteWindowPlacement(const QString& path, const WindowPlacement& placement, double deviceRatio = 1,
                          QString* error = nullptr);

// The placement file of a user whose XDG_CONFIG_HOME and home folder are given: the config folder
// is $XDG_CONFIG_HOME when it is an absolute path, else <home>/.config; empty when neither is.
QString WindowPlacementFile(const QString& xdgConfigHome, const QString& home);

// The scale of the pictures a start-up should decode, known before the window exists: 2 when the
// window will be drawn at more than 1x, because it was left larger than its default size,
// maximized or full screen, or the environment sets a Qt scale above 1 (QT_SCALE_FACTOR, or any
// screen of QT_SCREEN_SCALE_FACTORS); 1 otherwise. A screen that Qt finds to be of more than 1x
// by itself is seen only once the window exists; its pictures are loaded then.
int StartupPictureScale(const WindowPlacement& kept, const QString& qtScaleFactor,
                        const QString& qtScreenScaleFactors);
