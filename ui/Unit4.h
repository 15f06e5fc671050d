#pragma once
// New-player dialog: a name and a password typed twice create a player in the registry.

#include <QDialog>

class GameHost;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Password fields show every typed character as "*" (the platform style would use a bullet).
void SetStarEcho(QLineEdit* edit);

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(GameHost& host, QWidget* parent = nullptr);

    // Runs at every showing: focus to the name field, caption from the current language.
    void FormActivate();
    // Ok: adds the player when the name is new and the two passwords agree, else explains why.
    void Button1Click();
    // Enter in the repeat field confirms like Ok.
    void Edit3KeyPress();
    void Button2Click();
    // Every way of closing ends here: nothing typed survives to the next showing.
    void FormClose();
    // Labels and buttons follow the language; the main window calls this from its ApplyLanguage.
    void ApplyLanguageTexts();

    QFrame* Panel1;
    QLabel* Label1;       // "Name"
    QLineEdit* Edit1;     // name
    QLabel* Label2;       // "Password"
    QLineEdit* Edit2;     // password, echoed as "*"
    QLabel* Label3;       // "Repeat password"
    QLineEdit* Edit3;     // password again, echoed as "*"
    QPushButton* Button1; // "Ok"
    QPushButton* Button2; // "Cancel"

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    GameHost& host_;
};
