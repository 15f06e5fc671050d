#pragma once
// What the dialogs and the help windows need from the main window: the data it owns, the texts of
// the current language, the message sink and the calls that lead into a match.

#include <QString>

class Prompt;

namespace tarvelo {
class PlayerRegistry;
class SettingsRecord;
class Match;
} // namespace tarvelo

class GameHost {
public:
    virtual ~GameHost() = default;

    virtual tarvelo::PlayerRegistry& registry() = 0;
    virtual tarvelo::SettingsRecord& settings() = 0;
    virtual tarvelo::Match& match() = 0;
    // Entry 1..50 of the current language's table.
    virtual QString languageText(int entry) const = 0;
    // LanguageIndex of the settings record: 1 English, 2 Russian. The rules viewer reads the file
    // "help." followed by it.
    virtual int languageIndex() const = 0;
    virtual Prompt& prompt() = 0;

    // The first player exists: Single game, Two players and Records become available.
    virtual void enableGameCommands() = 0;
    // The choose-player dialog accepted a player (it has already closed itself):
    // FirstPlayerName := name, CurrentPlayer := slot, then the gallery is shown for that player.
    virtual void singlePlayerChosen(int slot, const QString& name) = 0;
    // The two-player dialog pressed Start (it has already closed itself):
    // FirstPlayerName and SecondPlayerName are stored, then the two-player match starts.
    virtual void twoPlayersChosen(const QString& firstName, const QString& secondName) = 0;
};
