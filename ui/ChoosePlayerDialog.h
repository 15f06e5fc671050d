#pragma once
// The choose-player dialog: signs a registered player in with the password before a single game.

#include <QDialog>

class ChoosePlayerHost;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ChoosePlayerDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChoosePlayerDialog(ChoosePlayerHost& host, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // At every showing: texts of the current language, the list rebuilt from the registry, the
    // password emptied and Start disabled until a name is chosen.
    void Prepare();
    void PlayerPicked();
    // The player signed in earlier in this run needs no password: the field says so.
    void PasswordFollowsChoice();
    // Start, or Enter in the password field while Start is enabled: a right password closes the
    // dialog and hands the player to the main window.
    void SignIn();

    ChoosePlayerHost& host_;
    int chosenSlot_ = 0; // slot of the chosen name in this showing, 0 before a choice
    QLabel* titleLabel_;
    QComboBox* playerList_; // registered names in slot order, each with its slot
    QLabel* passwordLabel_;
    QLineEdit* passwordEdit_; // echoed as "*"
    QPushButton* startButton_;
};
