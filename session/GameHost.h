#pragma once
// What the other windows need from the game session, one interface for each kind of window so that
// each sees only what it uses. GameSession implements all of them; tests implement the one of the
// window they drive.

#include "data/Settings.h"

#include <QString>

#include <string>

class Prompt;

namespace tarvelo {
class PlayerRegistry;
class Match;
} // namespace tarvelo

// The texts of the current language: the about box and the rules viewer.
class LanguageSource {
public:
    virtual ~LanguageSource() = default;
    // Entry 1..50 of the current language's table (tarvelo::Text names them).
    virtual QString LanguageText(int entry) const = 0;
    // LanguageIndex of the settings: 1 English, 2 Russian (any other value reads English).
    virtual int LanguageIndex() const = 0;
    // The same, as the language the texts are shown in.
    tarvelo::Language TextLanguage() const { return tarvelo::LanguageOf(LanguageIndex()); }
};

// The registered players, to be listed: the records dialog.
class PlayerListSource : public virtual LanguageSource {
public:
    virtual const tarvelo::PlayerRegistry& Players() const = 0;
};

// The two-player dialog.
class TwoPlayerHost : public virtual PlayerListSource {
public:
    // Start was pressed for two different players (the dialog has already closed itself):
    // FirstPlayerName and SecondPlayerName are stored, then the two-player match starts.
    virtual void TwoPlayersChosen(const QString& firstName, const QString& secondName) = 0;
};

// The choose-player dialog of a single game.
class ChoosePlayerHost : public virtual PlayerListSource {
public:
    virtual Prompt& Messages() = 0;
    // Whether `typed` is the password of `slot`; an accepted clear-text password is stored as a
    // digest from then on. Throws std::runtime_error when no digest can be made.
    virtual bool CheckPassword(int slot, const std::string& typed) = 0;
    // The player signed in (the dialog has already closed itself): FirstPlayerName := name,
    // CurrentPlayer := slot, then the gallery is shown for that player.
    virtual void SinglePlayerChosen(int slot, const QString& name) = 0;
    // The slot of the player who has signed in during this run (0: nobody): the dialog offers that
    // player again without asking for the password.
    virtual int SignedInPlayer() const = 0;
};

// The new-player dialog.
class NewPlayerHost : public virtual PlayerListSource {
public:
    virtual Prompt& Messages() = 0;
    // Adds the player as tarvelo::PlayerRegistry::AddPlayer does (and throws as it does); the
    // game commands become available. Returns the slot used.
    virtual int AddPlayer(const std::string& name, const std::string& password) = 0;
};

// The analysis window: the match in play, whose board it copies for its own play, and message boxes.
class AnalysisHost {
public:
    virtual ~AnalysisHost() = default;
    virtual const tarvelo::Match& MatchInPlay() const = 0;
    virtual Prompt& Messages() = 0;
};
