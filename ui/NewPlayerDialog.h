#pragma once
// The new-player dialog: a name and a password typed twice create a player in the registry.

#include <QDialog>

class NewPlayerHost;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class NewPlayerDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewPlayerDialog(NewPlayerHost& host, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // At every showing: the texts of the current language, focus to the name field.
    void Prepare();
    // Gives the labels, the buttons and the dialog the room the texts of the language shown need.
    void FitTexts();
    // Ok, or Enter in any field: adds the player when the name is new and the two passwords
    // agree, else explains why.
    void Confirm();

    NewPlayerHost& host_;
    QFrame* panel_;
    QLabel* nameLabel_;
    QLineEdit* nameEdit_;
    QLabel* passwordLabel_;
    QLineEdit* passwordEdit_; // echoed as "*"
    QLabel* repeatLabel_;
    QLineEdit* repeatEdit_; // echoed as "*"
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};
