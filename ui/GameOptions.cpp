/*
 * Reads and writes the one option this file keeps, the computer's strength, as a single
 * "key=value" line, and places that file beside the window-placement file.
 */
#include "ui/GameOptions.h"

#include "ui/ConfigFile.h"

#include <QDir>
#include <QFileInfo>

GameOptions ReadGameOptions(const QString& path) {
    GameOptions options;
    // Each line is trimmed and only the two exact lines change the option, so any other line is
    // skipped; when both appear the last wins.
    for (const QByteArray& raw : ReadConfigFile(path, "the game's options are the defaults").split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line == "computer=strong")
            options.strongComputer = true;
        else if (line == "computer=picture")
            options.strongComputer = false;
    }
    return options;
}

bool WriteGameOptions(const QString& path, const GameOptions& options, QString* error) {
    return WriteConfigFile(path, options.strongComputer ? "computer=strong\n" : "computer=picture\n",
                           "the game's options", error);
}

QString GameOptionsFile(const QString& windowPlacement) {
    if (windowPlacement.isEmpty())
        return {};
    // For a placement file "cfg/window.conf" this gives "cfg/options.conf".
    return QFileInfo(windowPlacement).dir().filePath(QStringLiteral("options.conf"));
}
