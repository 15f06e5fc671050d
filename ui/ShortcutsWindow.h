#pragma once
// The keyboard shortcuts window (Help > Keyboard shortcuts, Ctrl+?): every key of the game, by where
// it works, in the game's language. Escape, Enter or its button closes it.

#include <QDialog>

class LanguageSource;
class QPushButton;
class QTableWidget;

class ShortcutsWindow : public QDialog {
    Q_OBJECT
public:
    explicit ShortcutsWindow(const LanguageSource& texts, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // At every showing: the caption, the headings and the keys in the language of the moment.
    void Fill();

    const LanguageSource& texts_;
    QTableWidget* table_;
    QPushButton* closeButton_;
};
