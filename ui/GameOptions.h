#pragma once
// The game's own options that neither Opt.dat nor Rec.dat holds (their layouts are fixed): a small
// "key=value" file in the user's configuration folder, beside the window's placement.

#include <QString>

struct GameOptions {
    bool strongComputer = false; // Options > Computer: best play rather than the picture's look-ahead
};

// The options kept in `path`; the defaults for a missing, unreadable or strange file (a named pipe,
// a device or a huge file is never waited on or read whole).
GameOptions ReadGameOptions(const QString& path);
// Writes the options atomically, making the folder (mode 0700) when it is missing. False with the
// reason in `error` when it cannot.
bool WriteGameOptions(const QString& path, const GameOptions& options, QString* error = nullptr);
// The options file beside the window's placement file `windowPlacement`; empty when that is.
QString GameOptionsFile(const QString& windowPlacement);
