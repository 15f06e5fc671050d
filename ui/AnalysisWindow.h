#pragma once
// The analysis window: the computer opponent's work bench. While it exists, every search of the game
// writes its copy of the board and its counters here; the user may play moves against the search on
// a copy of the current board, which the window loads and keeps for itself: the real match is only
// read. It is built only when its hidden key shows it, so a normal game never has it.

#include "match/Board.h"
#include "match/Search.h"

#include <QDialog>

#include <memory>

class AnalysisHost;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class AnalysisWindow : public QDialog, public tarvelo::AnalysisSink {
    Q_OBJECT
public:
    explicit AnalysisWindow(AnalysisHost& host, QWidget* parent = nullptr);

    // AnalysisSink: the search's work board (grid column c - 1, row r - 1 for cell (c, r)) and its log.
    void SetWorkCell(int gridColumn, int gridRow, const std::string& text) override;
    void AddLine(const std::string& text) override;

private:
    // The load button: the current board into the play grid, the three totals to 0.
    void LoadBoard();
    // A double-click on the play grid: the user's move on the grid's current cell, then the
    // computer's reply in that column, and the result once the user's row or the column is used up.
    void PlayGridCell();
    void TakeGridCell(int gridColumn, int gridRow);
    void ShowResult(int userTotal, int computerTotal);

    AnalysisHost& host_;
    // The play's own board, loaded from the match, with its size; its totals, shown in the labels.
    tarvelo::Board board_;
    int columns_ = 5;
    int rows_ = 5;
    std::uint8_t searchDepth_ = 7;
    bool loaded_ = false; // until the first load, the labels hold their design texts, not numbers
    int userTotal_ = 0;
    int computerTotal_ = 0;
    std::unique_ptr<tarvelo::ComputerOpponent> opponent_; // made by the first search here
    QPlainTextEdit* log_;    // the search's account, newest 20000 lines kept
    QTableWidget* playGrid_; // grid (c - 1, r - 1) is board cell (c, r)
    QTableWidget* workGrid_; // the search's work board; the top-left 3 x 3 cells are in view
    QLabel* userTotalLabel_;
    QLabel* computerTotalLabel_;
    QLabel* differenceLabel_; // user's total less the computer's, or the result text
    QPushButton* loadButton_;
};
