#pragma once
// Choose-player dialog: signs a registered player in with the password before a single game.

#include <QDialog>

class GameHost;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm7 : public QDialog {
    Q_OBJECT
public:
    explicit TForm7(GameHost& host, QWidget* parent = nullptr);

    // Runs at every showing: texts of the current language, the list rebuilt from the registry,
    // the password emptied and Start disabled until a name is chosen.
    void FormActivate();
    void ComboBox1Change();
    // Start: a right password closes the dialog and hands the player to the main window.
    void Button1Click();
    // Enter in the password field acts as Start, but only while Start is enabled.
    void Edit1KeyPress();

    // Slot of the chosen name in this showing, 0 before a choice.
    int chosenSlot() const { return chosenSlot_; }

    QLabel* Label1;       // "Choose player"
    QComboBox* ComboBox1; // registered names in slot order
    QLabel* Label2;       // "Password"
    QLineEdit* Edit1;     // password, echoed as "*"
    QPushButton* Button1; // "Start"

protected:
    void showEvent(QShowEvent* event) override;

private:
    GameHost& host_;
    int chosenSlot_ = 0;
};
