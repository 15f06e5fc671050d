#pragma once
// The main window's size and state as the player left it, kept for the next start in a small file
// of its own beside the user's other settings ($XDG_CONFIG_HOME/tarvelo/window.conf). The player's
// data files are not touched by it.
//
// The file is a few "key=value" lines:
//   width=1120
//   height=1028
//   maximized=0
//   fullscreen=0
// width and height are the client area's (below the menu bar), in logical pixels, as the window had
// them when it was last neither maximized nor full screen.

#include <QSize>
#include <QString>

struct WindowPlacement {
    QSize clientSize; // empty: the default size
    bool maximized = false;
    bool fullScreen = false;

    bool operator==(const WindowPlacement&) const = default;
};

// The placement kept in `path`; the default one when the file is missing, unreadable or damaged.
// A size below the smallest client area counts as none. Only a regular file of at most a few
// kilobytes is read: a named pipe, a device, a folder or a larger file in its place gives the
// default at once, with one line on the standard error that names it and says what it is.
WindowPlacement ReadWindowPlacement(const QString& path);

// Writes `placement` to `path` at once and atomically (a crash leaves the old file or the new one),
// creating the folder (mode 0700) where missing. False, with `error` set, when it cannot.
bool WriteWindowPlacement(const QString& path, const WindowPlacement& placement, QString* error = nullptr);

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
