#pragma once
// Two-player dialog: picks two different registered players for a match against each other.

#include <QDialog>

class GameHost;
class QComboBox;
class QLabel;
class QPushButton;

class TForm6 : public QDialog {
    Q_OBJECT
public:
    explicit TForm6(GameHost& host, QWidget* parent = nullptr);

    // Runs at every showing: both lists rebuilt from the registry, nothing chosen, Start disabled.
    void FormActivate();
    // A choice in one list that leaves the two lists with the same (or no) name clears the
    // other list's choice; Start is enabled only while two different names are shown.
    void ComboBox1Change();
    void ComboBox2Change();
    // Start: closes the dialog and starts the match of the two shown players.
    void Button1Click();

    QLabel* Label3; // bold title "Choose players"
    QLabel* Label1; // "The first player"
    QComboBox* ComboBox1;
    QLabel* Label2; // "The second player"
    QComboBox* ComboBox2;
    QPushButton* Button1; // "Start"

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool twoDifferentPlayers() const;

    GameHost& host_;
};
