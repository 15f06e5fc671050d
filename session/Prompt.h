#pragma once
// Every message box of the game goes through this sink, so tests can record and answer without a
// modal loop. Every box is captioned with the application title "Tarvelo". The windows show real
// boxes (QtPrompt in ui/Prompt.h); the game session only asks for them.

#include <QString>

class Prompt {
public:
    virtual ~Prompt() = default;
    // An information box with one OK button; returns when it is closed.
    virtual void info(const QString& text) = 0;
    // An error box with one OK button (failed files, pictures, tracks).
    virtual void error(const QString& text) = 0;
};
