#pragma once
// The game's small files in the user's configuration folder (the window's placement, the game's
// options): read as the game reads all its files, written atomically.

#include <QByteArray>
#include <QString>

// The text of `path`, at most 4 kB; empty when it is missing, unreadable or not a regular file. A
// named pipe or a device in its place is refused at once, never waited on; anything but a missing
// file is said once a run on the standard error, with `consequence` ("the window opens at its
// default size").
QByteArray ReadConfigFile(const QString& path, const char* consequence);

// Writes `text` to `path` at once and atomically (a crash leaves the old file or the new one),
// making its folder (mode 0700, as the XDG folders are) where missing. False with the reason in
// `error` when it cannot; `what` names the file in that reason when there is no path.
bool WriteConfigFile(const QString& path, const QByteArray& text, const char* what, QString* error);
