#pragma once
// The rules viewer: the rules of the game from the rich-text file of the chosen language.

#include <QDialog>
#include <QString>

class GameHost;
class QTextEdit;

class TForm9 : public QDialog {
    Q_OBJECT
public:
    explicit TForm9(GameHost& host, QWidget* parent = nullptr);

    // Where "help.1" and "help.2" are looked for; empty (the default) is the working directory.
    void setRulesFolder(const QString& folder) { rulesFolder_ = folder; }

    // Caption from the language table, then the rules file of the current language replaces the
    // whole text. A file that cannot be read is reported and the text held before stays.
    // Runs at every showing and whenever the window becomes active again after another window.
    void FormActivate();

    // The rules, wrapped at the window's width, centred where the file sets no alignment.
    // The player may type into it; nothing typed is saved, the next activation reads the file again.
    QTextEdit* RichEdit1;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void reportError(const QString& text);

    GameHost& host_;
    QString rulesFolder_;
    // Activation bookkeeping. Showing loads the file, so the activation that follows a showing
    // does not load it again; the window's own error box takes the activation away and gives it
    // back, and that return must not reload (and report) again either.
    bool deactivatedSinceShown_ = false;
    bool reporting_ = false;
    bool deactivatedByReport_ = false;
};
