#pragma once
// The rules viewer: the rules of the game from the rich-text file of the chosen language.

#include <QDialog>
#include <QString>

class LanguageSource;
class Prompt;
class QTextEdit;

class RulesViewer : public QDialog {
    Q_OBJECT
public:
    // rulesFolder: where "help.1" and "help.2" are read (the game's own files).
    RulesViewer(const LanguageSource& texts, Prompt& prompt, QString rulesFolder, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    // Arrows, Page Up/Down (and Space), Home and End scroll the text.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Caption from the language table, then the rules file of the current language replaces the
    // whole text. A file that cannot be read is reported and the text held before stays.
    // Runs at every showing and whenever the window becomes active again after another window.
    void LoadRules();
    void ReportError(const QString& text);

    const LanguageSource& texts_;
    Prompt& prompt_;
    QString rulesFolder_;
    // The rules, wrapped at the window's width, centred where the file sets no alignment, with a
    // vertical scroll bar while the text is taller than the window.
    // Read-only, with no text cursor: the keys scroll it.
    QTextEdit* text_;
    // Activation bookkeeping. Showing loads the file, so the activation that follows a showing
    // does not load it again; the window's own error box takes the activation away and gives it
    // back, and that return must not reload (and report) again either.
    bool deactivatedSinceShown_ = false;
    bool reporting_ = false;
    bool deactivatedByReport_ = false;
};
