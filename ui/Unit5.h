#pragma once
// Records dialog: every registered player with the number of pictures open to that player.

#include <QDialog>

class GameHost;
class QTableWidget;

class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(GameHost& host, QWidget* parent = nullptr);

    // Runs at every showing: one row per player, in slot order (oldest first), no sorting.
    void FormActivate();

    QTableWidget* StringGrid1; // columns "Name" (347 px) and "Open" (64 px)

protected:
    void showEvent(QShowEvent* event) override;

private:
    GameHost& host_;
};
