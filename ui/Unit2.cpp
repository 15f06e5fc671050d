#include "ui/Unit2.h"

#include "match/Board.h"
#include "match/Match.h"
#include "ui/GameHost.h"
#include "ui/Prompt.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <optional>

namespace {

// Memo1 is never shown, and a line costs it nearly 1 kB: it keeps the newest lines only, about
// two hundred searches' accounts, rather than growing for the whole run.
constexpr int MemoLineLimit = 20000;

void SetupGrid(QTableWidget* grid, int columns, int rows) {
    grid->setColumnCount(columns);
    grid->setRowCount(rows);
    grid->horizontalHeader()->setVisible(false);
    grid->verticalHeader()->setVisible(false);
    for (QHeaderView* header : {grid->horizontalHeader(), grid->verticalHeader()}) {
        header->setMinimumSectionSize(1);
        header->setDefaultSectionSize(24);
    }
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void SetCellText(QTableWidget* grid, int column, int row, const QString& text) {
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

// The labels are the only record of the totals; a text that is not a decimal integer is an error.
std::optional<int> ReadTotal(const QLabel* label) {
    bool ok = false;
    const int value = label->text().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

TForm1::TForm1(GameHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    resize(696, 480);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(0, 0, 217, 417);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setUndoRedoEnabled(false);
    Memo1->setMaximumBlockCount(MemoLineLimit);
    Memo1->setPlainText(QStringLiteral("Memo1"));

    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(240, 8, 433, 321);
    SetupGrid(StringGrid1, 5, 5);

    StringGrid2 = new QTableWidget(this);
    StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
    StringGrid2->setGeometry(240, 340, 217, 89);
    SetupGrid(StringGrid2, 3, 3);

    const auto makeLabel = [this](const char* name, int y) {
        auto* label = new QLabel(QLatin1String(name), this);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(480, y, 190, 18);
        return label;
    };
    Label1 = makeLabel("Label1", 340);
    Label2 = makeLabel("Label2", 362);
    Label3 = makeLabel("Label3", 384);

    Button1 = new QPushButton(QStringLiteral("Button1"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(480, 420, 90, 28);
    Button1->setAutoDefault(false);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    // The double-click acts on the current cell, which its first click has selected.
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, &TForm1::StringGrid1DblClick);
}

void TForm1::setWorkCell(int gridColumn, int gridRow, const std::string& text) {
    if (gridColumn < 0 || gridRow < 0)
        return;
    // The grid grows to hold the whole work board; only its top-left corner is in view.
    if (gridColumn >= StringGrid2->columnCount())
        StringGrid2->setColumnCount(gridColumn + 1);
    if (gridRow >= StringGrid2->rowCount())
        StringGrid2->setRowCount(gridRow + 1);
    SetCellText(StringGrid2, gridColumn, gridRow, QString::fromStdString(text));
}

void TForm1::addLine(const std::string& text) {
    Memo1->appendPlainText(QString::fromStdString(text));
}

void TForm1::Button1Click() {
    const tarvelo::Match& match = host_.match();
    const int columns = match.state.ColCount;
    const int rows = match.state.RowCount;
    StringGrid1->setRowCount(rows);
    StringGrid1->setColumnCount(columns);
    // Taken cells are not written: their grid cells keep whatever text they held.
    for (int c = 1; c <= columns; ++c)
        for (int r = 1; r <= rows; ++r)
            if (match.board[c][r] != tarvelo::CellTaken)
                SetCellText(StringGrid1, c - 1, r - 1, QString::number(match.board[c][r]));
    Label1->setText(QStringLiteral("0"));
    Label2->setText(QStringLiteral("0"));
    Label3->setText(QStringLiteral("0"));
}

void TForm1::takeGridCell(int gridColumn, int gridRow) {
    SetCellText(StringGrid1, gridColumn, gridRow, QString());
    host_.match().board[gridColumn + 1][gridRow + 1] = tarvelo::CellTaken;
}

void TForm1::StringGrid1DblClick() {
    tarvelo::Match& match = host_.match();
    const int gc = StringGrid1->currentColumn();
    const int gr = StringGrid1->currentRow();
    const int columns = match.state.ColCount;
    const int rows = match.state.RowCount;
    // A grid loaded for an earlier, larger board can reach past the current playing area; those
    // cells belong to no match and the search could not answer there.
    if (gc < 0 || gr < 0 || gc >= columns || gr >= rows)
        return;
    const int column = gc + 1;
    const int row = gr + 1;
    tarvelo::Board& board = match.board;
    if (board[column][row] == tarvelo::CellTaken)
        return;

    // Both totals are read before anything changes, so a bad label leaves the play untouched.
    const std::optional<int> user = ReadTotal(Label1);
    const std::optional<int> computer = ReadTotal(Label2);
    if (!user || !computer) {
        const QLabel* bad = user ? Label2 : Label1;
        host_.prompt().error(QStringLiteral("'%1' is not a valid integer value").arg(bad->text()));
        return;
    }
    int userTotal = *user + board[column][row];
    int computerTotal = *computer;
    Label1->setText(QString::number(userTotal));
    Label3->setText(QString::number(userTotal - computerTotal));
    takeGridCell(gc, gr);

    // This window counts every cell that is not CellTaken as untaken, but the search plays only the
    // digits 1..9: a column of 0 cells (before the first match) gets no computer move.
    bool untakenInColumn = false;
    bool freeInColumn = false;
    for (int r = 1; r <= rows; ++r) {
        untakenInColumn = untakenInColumn || board[column][r] != tarvelo::CellTaken;
        freeInColumn = freeInColumn || tarvelo::IsFreeCell(board[column][r]);
    }
    if (!untakenInColumn || !freeInColumn) {
        showResult(userTotal, computerTotal);
        return;
    }

    const int reply = match.ComputerMove(column, computerTotal - userTotal);
    if (reply < 1 || reply > rows) { // no search was made (a depth of 0)
        showResult(userTotal, computerTotal);
        return;
    }
    computerTotal += board[column][reply];
    Label2->setText(QString::number(computerTotal));
    Label3->setText(QString::number(userTotal - computerTotal));
    takeGridCell(gc, reply - 1);

    // The end test looks at the user's row, not at the row the computer has just taken.
    for (int c = 1; c <= columns; ++c)
        if (board[c][row] != tarvelo::CellTaken)
            return;
    showResult(userTotal, computerTotal);
}

void TForm1::showResult(int userTotal, int computerTotal) {
    if (userTotal < computerTotal)
        Label3->setText(QStringLiteral("Вы проиграли"));
    else if (userTotal > computerTotal)
        Label3->setText(QStringLiteral("Вы выйграли"));
    else
        Label3->setText(QStringLiteral("Ничья"));
}
