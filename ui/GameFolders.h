#pragma once
// The two folders a run of the game works with. The game's own files are read-only and come with the
// game; the player's files are read at start-up and written at exit. Neither is the working
// directory unless the program entry chooses so.

#include <QDir>
#include <QString>

struct GameFolders {
    QString gameFiles;   // datas/, the move sound, the four tracks, help.1 and help.2
    QString playerFiles; // Opt.dat and Rec.dat
    // The file that keeps the main window's size between runs; empty: it is not kept.
    QString windowPlacement = {};
    // The game's own options beside it (the computer's strength); empty: they are not kept.
    QString gameOptions = {};

    // `relative` (such as "datas/fon.jpg") inside the game's own files.
    QString GameFile(const QString& relative) const { return QDir(gameFiles).filePath(relative); }
    QString PlayerFile(const QString& name) const { return QDir(playerFiles).filePath(name); }
};
