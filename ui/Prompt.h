#pragma once
// Every message box of the game goes through this sink, so tests can record and answer
// without a modal loop. Every box is captioned with the application title "Tarvelo".

#include <QString>

class QWidget;

class Prompt {
public:
    virtual ~Prompt() = default;
    // An information box with one OK button; returns when it is closed.
    virtual void info(const QString& text) = 0;
    // An error box with one OK button (failed files, pictures, tracks).
    virtual void error(const QString& text) = 0;
};

// Production: real, blocking QMessageBox boxes over the given parent.
class QtPrompt : public Prompt {
public:
    explicit QtPrompt(QWidget* parent = nullptr) : parent_(parent) {}
    // The window the boxes are shown over, once it exists.
    void setParent(QWidget* parent) { parent_ = parent; }
    void info(const QString& text) override;
    void error(const QString& text) override;

private:
    QWidget* parent_;
};
