#pragma once
// The records dialog: every registered player with the number of pictures open to that player.

#include <QDialog>

class PlayerListSource;
class QTableWidget;

class RecordsDialog : public QDialog {
    Q_OBJECT
public:
    explicit RecordsDialog(const PlayerListSource& host, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // At every showing: one row per player, in slot order (oldest first), no sorting.
    void Fill();

    const PlayerListSource& host_;
    QTableWidget* table_; // columns "Name" (347 px) and "Open" (64 px)
};
