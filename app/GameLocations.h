#pragma once
// Where a run of the game finds its own read-only files and keeps the player's files, whatever its
// working directory, and the first-run preparation of the per-user folder.
//
// The game's own files (datas/, the move sound, the four tracks, help.1, help.2) are looked for in
//   1. the executable's folder, when it holds datas/: the build's runtime folder or a copy of it;
//   2. ../share/tarvelo from the executable's folder: an installed tree under any prefix.
// The player's files (Opt.dat, Rec.dat) stay beside the game's files in case 1, as they always did
// there; otherwise they live in the per-user data folder $XDG_DATA_HOME/tarvelo, whose first run
// starts from the templates installed with the game. Nothing is ever put in the working directory.

#include <QString>
#include <QStringList>

// The folder of the shipped player-file templates inside the game's own files, and the name of the
// per-user folder inside the XDG data folder.
inline const QString TemplatesFolderName = QStringLiteral("templates");
inline const QString UserFolderName = QStringLiteral("tarvelo");

struct GameLocations {
    // The folder holding datas/; when no candidate holds it, the executable's folder, so that the
    // main window's messages about missing pictures name a real place.
    QString gameFiles;
    // The folder of Opt.dat and Rec.dat; empty only when no per-user folder can be named (neither
    // XDG_DATA_HOME nor the home folder is an absolute path).
    QString playerFiles;
    bool gameFilesFound = false;
    // True when the player's files belong in the per-user folder, which PrepareGameLocations creates
    // and fills; false when they stay beside the game's files.
    bool perUserFolder = false;
    // The folders looked in for the game's files, in order, as absolute clean paths.
    QStringList searched;
    // The LanguageIndex of an Opt.dat that a first run makes from the template: 2 (Russian) when
    // the desktop's locale asks for Russian (see LocaleLanguageIndex), 1 (English) otherwise.
    int firstRunLanguage = 1;
};

// The language the locale asks for, from the values of LANGUAGE, LC_ALL, LC_MESSAGES and LANG: the
// first entry of LANGUAGE when it is set, else the first of the others that is set. 2 (Russian) for
// "ru" and "ru_RU.UTF-8" and the like, 1 (English) for anything else.
int LocaleLanguageIndex(const QString& language, const QString& lcAll, const QString& lcMessages,
                        const QString& lang);

// Decides both folders from the executable's folder (absolute) and the values of XDG_DATA_HOME and
// of the home folder. It reads only whether a candidate holds datas/; it creates nothing. An empty
// or relative XDG_DATA_HOME is ignored, as the XDG base directory rules say: the data folder is then
// <home>/.local/share. The first run's language comes from the locale variables of the environment.
GameLocations FindGameLocations(const QString& executableFolder, const QString& xdgDataHome,
                                const QString& home);
// The same from the bytes of the three folders, as the system and the environment give them: the
// folders found are usable whatever bytes their names hold (see UsablePath).
GameLocations FindGameLocationsNative(const QByteArray& executableFolder, const QByteArray& xdgDataHome,
                                      const QByteArray& home);

// The home folder: $HOME when it is an absolute path, otherwise the one the password database gives.
QString UserHomeFolder();
QByteArray UserHomeFolderNative();

// A path, for the game's Qt strings, that leads where the bytes `native` lead. A name that is UTF-8
// is itself. One with bytes that are not (which a Qt string cannot hold) is named through the link
// to the deepest existing folder that holds them (tarvelo::FolderLink), followed by the rest of the
// name, when that rest is UTF-8; the game's messages show the folder's own name there. Otherwise
// the name as Qt reads it, with the replacement character.
QString UsablePath(const QByteArray& native);

// Gets the folders ready for a run and returns every problem as a message for the player, each
// naming the files or folders concerned; empty when all is well.
//  - Game files not found: a message naming every folder looked in.
//  - Per-user folder: created where missing (mode 0700, like the XDG folders, since Rec.dat holds
//    the players' password digests); then Opt.dat and Rec.dat that are missing there are copied
//    from gameFiles/templates/, Opt.dat with firstRunLanguage as its LanguageIndex. An existing
//    file is never replaced.
QStringList PrepareGameLocations(const GameLocations& locations);

enum class CopyResult {
    Copied, // `target` now holds the bytes of `source`
    Kept,   // `target` already existed and is untouched
    Failed, // see the message
};

struct CopyOutcome {
    CopyResult result = CopyResult::Failed;
    QString message; // for Failed: names the file concerned with its folder and says what went wrong
};

// Copies `source` to `target` unless `target` exists, even when another start of the game creates
// it meanwhile: the copy is written to a temporary name beside `target`, flushed to disk, and then
// hard-linked to `target`, which fails rather than replaces. `target` thus never holds a partial copy.
// A languageIndex of 2 makes a copy of a settings record (5208 bytes) Russian; 1 copies as it is.
// The copy is readable by its owner only (0600). `source` is read only when it is a regular file.
CopyOutcome CopyIfAbsent(const QString& source, const QString& target, int languageIndex = 1);
