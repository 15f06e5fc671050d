#pragma once
// Analysis window: the computer opponent's work bench. Every search writes its copy of the board and
// its counters here; the user may play moves against the search on a grid copy of the current board.
// The game creates it hidden and never shows it.

#include "match/MatchView.h"

#include <QDialog>

class GameHost;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class TForm1 : public QDialog, public tarvelo::AnalysisSink {
    Q_OBJECT
public:
    explicit TForm1(GameHost& host, QWidget* parent = nullptr);

    // AnalysisSink: the search's work board (grid column c - 1, row r - 1 for cell (c, r)) and its log.
    void setWorkCell(int gridColumn, int gridRow, const std::string& text) override;
    void addLine(const std::string& text) override;

    // Loads the current board into StringGrid1 and sets the three totals to 0.
    void Button1Click();
    // Plays the user's move on the grid's current cell, then the computer's reply in that column,
    // and shows the result once the user's row or the column is used up.
    void StringGrid1DblClick();

    QPlainTextEdit* Memo1;     // the search's analysis lines, newest 20000 kept
    QTableWidget* StringGrid1; // play board: grid (c - 1, r - 1) is Board cell (c, r)
    QTableWidget* StringGrid2; // the search's work board; the top-left 3 x 3 cells are in view
    QLabel* Label1;            // user's total
    QLabel* Label2;            // computer's total
    QLabel* Label3;            // Label1 - Label2, or the result text
    QPushButton* Button1;      // loads the board

private:
    void takeGridCell(int gridColumn, int gridRow);
    void showResult(int userTotal, int computerTotal);

    GameHost& host_;
};
