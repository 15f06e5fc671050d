#pragma once
// The game's real message boxes.

#include "session/Prompt.h"

#include <QPointer>
#include <QWidget>

// Real, blocking QMessageBox boxes over the modal dialog that is open, else over the window given,
// or with no parent while there is none (the window is only tracked, never owned: a box asked for
// after it is gone has no parent).
class QtPrompt : public Prompt {
public:
    explicit QtPrompt(QWidget* boxParent = nullptr) : boxParent_(boxParent) {}
    // The window the boxes are shown over, once it exists.
    void ShowBoxesOver(QWidget* window) { boxParent_ = window; }
    void info(const QString& text) override;
    void error(const QString& text) override;

    // The game is ending with nobody to answer (a quit signal, the end of the desktop session):
    // from now on each box asked for is written to standard error instead, one line
    // "Tarvelo: <text>", and returns at once, so that the ending never waits for a click. A box
    // open now is not closed here; its owner closes it.
    void WriteBoxesToStandardError() { boxesShown_ = false; }

private:
    QWidget* BoxParent() const;
    QPointer<QWidget> boxParent_;
    bool boxesShown_ = true;
};
