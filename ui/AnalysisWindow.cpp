#include "ui/AnalysisWindow.h"

#include "match/Board.h"
#include "match/Match.h"
#include "session/GameHost.h"
#include "session/GameTexts.h"
#include "ui/Prompt.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <optional>

namespace {

// The log is never shown, and a line costs it nearly 1 kB: it keeps the newest lines only, about
// two hundred searches' accounts, rather than growing for the whole run.
constexpr int LogLineLimit = 20000;
constexpr int GridCellSize = 24;

void SetupGrid(QTableWidget* grid, int columns, int rows) {
    grid->setColumnCount(columns);
    grid->setRowCount(rows);
    grid->horizontalHeader()->setVisible(false);
    grid->verticalHeader()->setVisible(false);
    for (QHeaderView* header : {grid->horizontalHeader(), grid->verticalHeader()}) {
        header->setMinimumSectionSize(1);
        header->setDefaultSectionSize(GridCellSize);
    }
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void SetCellText(QTableWidget* grid, int column, int row, const QString& text) {
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

} // namespace

AnalysisWindow::AnalysisWindow(AnalysisHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("analysisWindow"));
    setWindowTitle(gametext::AnalysisCaption());
    resize(696, 480);

    log_ = new QPlainTextEdit(this);
    log_->setObjectName(QStringLiteral("analysisLog"));
    log_->setGeometry(0, 0, 217, 417);
    log_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log_->setLineWrapMode(QPlainTextEdit::NoWrap);
    log_->setUndoRedoEnabled(false);
    log_->setMaximumBlockCount(LogLineLimit);
    log_->setPlainText(gametext::AnalysisLogStart());

    playGrid_ = new QTableWidget(this);
    playGrid_->setObjectName(QStringLiteral("playGrid"));
    playGrid_->setGeometry(240, 8, 433, 321);
    SetupGrid(playGrid_, 5, 5);

    workGrid_ = new QTableWidget(this);
    workGrid_->setObjectName(QStringLiteral("workGrid"));
    workGrid_->setGeometry(240, 340, 217, 89);
    SetupGrid(workGrid_, 3, 3);

    const auto makeLabel = [this](const char* name, const QString& text, int y) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(480, y, 190, 18);
        return label;
    };
    userTotalLabel_ = makeLabel("userTotalLabel", gametext::AnalysisUserTotalStart(), 340);
    computerTotalLabel_ = makeLabel("computerTotalLabel", gametext::AnalysisComputerTotalStart(), 362);
    differenceLabel_ = makeLabel("differenceLabel", gametext::AnalysisDifferenceStart(), 384);

    loadButton_ = new QPushButton(gametext::AnalysisLoadButton(), this);
    loadButton_->setObjectName(QStringLiteral("loadButton"));
    loadButton_->setGeometry(480, 420, 90, 28);
    loadButton_->setAutoDefault(false);

    connect(loadButton_, &QPushButton::clicked, this, &AnalysisWindow::LoadBoard);
    // The double-click acts on the current cell, which its first click has selected.
    connect(playGrid_, &QTableWidget::cellDoubleClicked, this, &AnalysisWindow::PlayGridCell);
}

void AnalysisWindow::SetWorkCell(int gridColumn, int gridRow, const std::string& text) {
    if (gridColumn < 0 || gridRow < 0)
        return;
    // The grid grows to hold the whole work board; only its top-left corner is in view.
    if (gridColumn >= workGrid_->columnCount())
        workGrid_->setColumnCount(gridColumn + 1);
    if (gridRow >= workGrid_->rowCount())
        workGrid_->setRowCount(gridRow + 1);
    SetCellText(workGrid_, gridColumn, gridRow, QString::fromStdString(text));
}

void AnalysisWindow::AddLine(const std::string& text) {
    log_->appendPlainText(QString::fromStdString(text));
}

void AnalysisWindow::LoadBoard() {
    const tarvelo::Match& match = host_.MatchInPlay();
    board_ = match.CurrentBoard();
    columns_ = match.State().ColCount;
    rows_ = match.State().RowCount;
    searchDepth_ = match.State().SearchDepth;
    playGrid_->setRowCount(rows_);
    playGrid_->setColumnCount(columns_);
    // Taken cells are not written: their grid cells keep whatever text they held.
    for (int c = 1; c <= columns_; ++c)
        for (int r = 1; r <= rows_; ++r)
            if (board_[c][r] != tarvelo::CellTaken)
                SetCellText(playGrid_, c - 1, r - 1, QString::number(board_[c][r]));
    loaded_ = true;
    userTotal_ = 0;
    computerTotal_ = 0;
    for (QLabel* label : {userTotalLabel_, computerTotalLabel_, differenceLabel_})
        label->setText(QStringLiteral("0"));
}

void AnalysisWindow::TakeGridCell(int gridColumn, int gridRow) {
    SetCellText(playGrid_, gridColumn, gridRow, QString());
    board_[gridColumn + 1][gridRow + 1] = tarvelo::CellTaken;
}

void AnalysisWindow::PlayGridCell() {
    const int gc = playGrid_->currentColumn();
    const int gr = playGrid_->currentRow();
    // A grid loaded for an earlier, larger board can reach past the loaded playing area; those
    // cells belong to no board and the search could not answer there.
    if (gc < 0 || gr < 0 || gc >= columns_ || gr >= rows_)
        return;
    const int column = gc + 1;
    const int row = gr + 1;
    if (board_[column][row] == tarvelo::CellTaken)
        return;

    // Before the first load the labels hold no totals: the move stops before anything changes.
    if (!loaded_) {
        host_.Messages().error(gametext::NotAnInteger(userTotalLabel_->text()));
        return;
    }
    userTotal_ += board_[column][row];
    userTotalLabel_->setText(QString::number(userTotal_));
    differenceLabel_->setText(QString::number(userTotal_ - computerTotal_));
    TakeGridCell(gc, gr);

    // This window counts every cell that is not CellTaken as untaken, but the search plays only the
    // digits 1..9: a column of 0 cells (before the first match) gets no computer move.
    bool untakenInColumn = false;
    bool freeInColumn = false;
    for (int r = 1; r <= rows_; ++r) {
        untakenInColumn = untakenInColumn || board_[column][r] != tarvelo::CellTaken;
        freeInColumn = freeInColumn || tarvelo::IsFreeCell(board_[column][r]);
    }
    if (!untakenInColumn || !freeInColumn) {
        ShowResult(userTotal_, computerTotal_);
        return;
    }

    if (!opponent_)
        opponent_ = std::make_unique<tarvelo::ComputerOpponent>();
    const int reply = opponent_->ComputerMove(board_, columns_, rows_, searchDepth_, column,
                                              computerTotal_ - userTotal_, this);
    if (reply < 1 || reply > rows_) { // no search was made (a depth of 0)
        ShowResult(userTotal_, computerTotal_);
        return;
    }
    computerTotal_ += board_[column][reply];
    computerTotalLabel_->setText(QString::number(computerTotal_));
    differenceLabel_->setText(QString::number(userTotal_ - computerTotal_));
    TakeGridCell(gc, reply - 1);

    // The end test looks at the user's row, not at the row the computer has just taken.
    for (int c = 1; c <= columns_; ++c)
        if (board_[c][row] != tarvelo::CellTaken)
            return;
    ShowResult(userTotal_, computerTotal_);
}

void AnalysisWindow::ShowResult(int userTotal, int computerTotal) {
    if (userTotal < computerTotal)
        differenceLabel_->setText(gametext::AnalysisLost());
    else if (userTotal > computerTotal)
        differenceLabel_->setText(gametext::AnalysisWon());
    else
        differenceLabel_->setText(gametext::AnalysisDrawn());
}
