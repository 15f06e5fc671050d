#pragma once
// The two-player dialog: picks two different registered players for a match against each other.

#include <QDialog>

class TwoPlayerHost;
class QComboBox;
class QLabel;
class QPushButton;

class TwoPlayerDialog : public QDialog {
    Q_OBJECT
public:
    explicit TwoPlayerDialog(TwoPlayerHost& host, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // At every showing: both lists rebuilt from the registry, nothing chosen, Start disabled.
    void Prepare();
    // A choice in one list that leaves the two lists with the same (or no) name clears the other
    // list's choice; Start is enabled only while two different names are shown.
    void ListChanged(QComboBox* other);
    // Start: closes the dialog and starts the match of the two shown players.
    void StartMatch();
    bool TwoDifferentPlayers() const;
    // The arrows, Home, End, Page Up and Page Down in `list` go from name to name as ever, but step
    // over the name chosen in `other`: a player moving through one list never lands on the other
    // list's player, which would clear it. True when the key was such a move.
    bool MoveByKey(QComboBox* list, const QComboBox* other, int key);

    TwoPlayerHost& host_;
    QLabel* titleLabel_; // bold "Choose players"
    QLabel* firstLabel_;
    QComboBox* firstList_;
    QLabel* secondLabel_;
    QComboBox* secondList_;
    QPushButton* startButton_;
};
