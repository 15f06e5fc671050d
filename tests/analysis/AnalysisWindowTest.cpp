// The analysis window: loading the board, the user's double-click, the search's reply in the same
// column, the end test on the user's row and the three result texts.

#include "ui/AnalysisWindow.h"
#include "match/Board.h"
#include "match/Match.h"
#include "tests/support/Hosts.h"
#include "tests/support/MatchFakes.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using tarvelo::testing::DigitsOf;

const QString Lost = QStringLiteral("Вы проиграли");
const QString Won = QStringLiteral("Вы выйграли");
const QString Drawn = QStringLiteral("Ничья");

class AnalysisWindowTest : public ::testing::Test {
protected:
    AnalysisWindowTest() {
        support::EnsureApplication();
        window = std::make_unique<AnalysisWindow>(host);
        match = std::make_unique<tarvelo::Match>(random);
        host.match = match.get();
    }

    // Rows of a 4 x 4 board from row 1 down, one character per column: a digit, or 'x' for a taken
    // cell. The board is the one of picture 2, searched one ply deep: the computer takes the largest
    // digit of the column unless even that leaves it behind, then the smallest; the highest row among
    // equal digits.
    void setBoard(const std::vector<std::string>& rows) {
        match->StartSingleGame(2, "Ann");
        tarvelo::Board shaped;
        const std::vector<int> digits = DigitsOf(rows); // column by column
        for (int c = 1; c <= 4; ++c)
            for (int r = 1; r <= 4; ++r)
                shaped[c][r] = digits[static_cast<std::size_t>((c - 1) * 4 + (r - 1))];
        match->LoadPosition(shaped, match->State());
    }
    const tarvelo::Board& board() const { return match->CurrentBoard(); }

    template <typename T> T* child(const char* name) const {
        return window->findChild<T*>(QLatin1String(name));
    }
    QTableWidget* playGrid() const { return child<QTableWidget>("playGrid"); }
    QTableWidget* workGrid() const { return child<QTableWidget>("workGrid"); }
    QLabel* label(const char* name) const { return child<QLabel>(name); }
    QPlainTextEdit* log() const { return child<QPlainTextEdit>("analysisLog"); }
    void load() { QTest::mouseClick(child<QPushButton>("loadButton"), Qt::LeftButton); }

    // The real double-click on cell (c, r) of the play grid: its first click makes the cell current.
    void doubleClick(int column, int row) {
        if (!window->isVisible()) {
            window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        }
        QTableWidget* grid = playGrid();
        const QPoint at = grid->visualRect(grid->model()->index(row - 1, column - 1)).center();
        QWidget* viewport = grid->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    }
    QString gridText(int column, int row) const {
        const QTableWidgetItem* item = playGrid()->item(row - 1, column - 1);
        return item ? item->text() : QString();
    }
    QStringList labels() const {
        return {label("userTotalLabel")->text(), label("computerTotalLabel")->text(),
                label("differenceLabel")->text()};
    }
    int memoLines() const { return log()->document()->blockCount(); }

    tarvelo::testing::ScriptedRandom random;
    support::FakeHost host;
    std::unique_ptr<AnalysisWindow> window;
    std::unique_ptr<tarvelo::Match> match;
};

TEST_F(AnalysisWindowTest, StartsWithItsDesignTexts) {
    EXPECT_EQ(window->windowTitle(), "Form1");
    EXPECT_EQ(log()->toPlainText(), "Memo1");
    EXPECT_EQ(labels(), (QStringList{"Label1", "Label2", "Label3"}));
    EXPECT_EQ(playGrid()->columnCount(), 5);
    EXPECT_EQ(playGrid()->columnWidth(0), 24);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(AnalysisWindowTest, LoadingWritesTheUntakenCellsAndKeepsTheTextOfTakenOnes) {
    setBoard({"x123", "4567", "891x", "2345"});
    playGrid()->setRowCount(1);
    playGrid()->setItem(0, 0, new QTableWidgetItem("earlier"));
    load();

    EXPECT_EQ(playGrid()->columnCount(), 4);
    EXPECT_EQ(playGrid()->rowCount(), 4);
    EXPECT_EQ(gridText(1, 1), "earlier");
    EXPECT_EQ(gridText(4, 3), "");
    EXPECT_EQ(gridText(2, 1), "1");
    EXPECT_EQ(gridText(1, 2), "4");
    EXPECT_EQ(gridText(4, 4), "5");
    EXPECT_EQ(labels(), (QStringList{"0", "0", "0"}));
}

TEST_F(AnalysisWindowTest, DoubleClickPlaysTheUserThenTheComputerInTheSameColumn) {
    setBoard({"1311", "1511", "1211", "1911"});
    load();
    doubleClick(2, 1);

    EXPECT_EQ(labels(), (QStringList{"3", "9", "-6"}));
    // The play is the window's own: the match's board is only read.
    EXPECT_EQ(board()[2][1], 3);
    EXPECT_EQ(board()[2][4], 9);
    EXPECT_EQ(gridText(2, 1), "");
    EXPECT_EQ(gridText(2, 4), "");
    EXPECT_EQ(gridText(2, 2), "5");
    // The search wrote its work board, with the user's cell already taken, and its account.
    EXPECT_EQ(workGrid()->columnCount(), 4);
    EXPECT_EQ(workGrid()->item(0, 1)->text(), "100");
    EXPECT_EQ(workGrid()->item(3, 1)->text(), "9");
    EXPECT_GT(memoLines(), 1);
    EXPECT_EQ(log()->document()->firstBlock().text(), "Memo1");
    EXPECT_EQ(log()->document()->lastBlock().text(), QStringLiteral("Вариант хода=4"));
}

struct EndCase {
    const char* what;
    std::vector<std::string> board;
    int column, row; // the user's double-click
    QStringList labels;
};
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.what;
}

class AnalysisEnd : public AnalysisWindowTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(AnalysisEnd, PlayEndsOnlyWhenTheUsersRowOrColumnIsUsedUp) {
    const EndCase& c = GetParam();
    setBoard(c.board);
    load();
    doubleClick(c.column, c.row);
    EXPECT_EQ(labels(), c.labels);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnalysisEnd,
    ::testing::Values(
        // The computer answers with the 9 of row 4; the user's row 1 is used up, row 4 is not.
        EndCase{"users_row_used_up", {"x3xx", "1511", "1211", "1911"}, 2, 1, {"3", "9", Lost}},
        // The computer's row 4 is used up by its move, the user's row 1 still holds cells.
        EndCase{"computers_row_used_up", {"1311", "1511", "1211", "x9xx"}, 2, 1, {"3", "9", "-6"}},
        // Ahead: the computer is left behind even by its largest digit and takes the smallest.
        EndCase{"user_ahead", {"x9xx", "1211", "1111", "1311"}, 2, 1, {"9", "1", Won}},
        EndCase{"level", {"x4xx", "1111", "1411", "1211"}, 2, 1, {"4", "4", Drawn}},
        // The user's move takes the last cell of the column: no computer move at all.
        EndCase{"column_used_up", {"1x11", "1x11", "1711", "1x11"}, 2, 3, {"7", "0", Won}}),
    [](const auto& info) { return std::string(info.param.what); });

struct ResultCase {
    const char* what;
    std::string userDigit, computerDigit;
    QString result;
};
void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << c.what;
}

class AnalysisResult : public AnalysisWindowTest, public ::testing::WithParamInterface<ResultCase> {};

// The user's cell (1, 1) and the computer's only answer below it leave the user's row used up.
TEST_P(AnalysisResult, ComparesTheTotalsOfThePlay) {
    const ResultCase& c = GetParam();
    setBoard({c.userDigit + std::string("xxx"), c.computerDigit + std::string("xxx"), "xxxx", "xxxx"});
    load();
    doubleClick(1, 1);
    EXPECT_EQ(labels(), (QStringList{QString::fromStdString(c.userDigit), QString::fromStdString(c.computerDigit),
                                     c.result}));
}

INSTANTIATE_TEST_SUITE_P(Cases, AnalysisResult,
                         ::testing::Values(ResultCase{"ahead_by_three", "6", "3", Won},
                                           ResultCase{"behind", "1", "9", Lost},
                                           ResultCase{"level", "5", "5", Drawn}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(AnalysisWindowTest, PlayGoesOnAfterAResult) {
    setBoard({"1x11", "1x11", "1211", "1x11"});
    load();
    doubleClick(2, 3);
    EXPECT_EQ(labels(), (QStringList{"2", "0", Won}));
    doubleClick(1, 1); // the computer answers with column 1's largest digit
    EXPECT_EQ(labels(), (QStringList{"3", "1", "2"}));
}

TEST_F(AnalysisWindowTest, DoubleClickOnATakenCellChangesNothing) {
    setBoard({"x311", "1511", "1211", "1911"});
    load();
    label("userTotalLabel")->setText("not a number");
    const int linesBefore = memoLines();
    doubleClick(1, 1);
    EXPECT_EQ(labels(), (QStringList{"not a number", "0", "0"}));
    EXPECT_TRUE(host.prompt.errors.isEmpty());
    EXPECT_EQ(memoLines(), linesBefore);
}

TEST_F(AnalysisWindowTest, BeforeTheFirstLoadAMoveStopsAndAfterItTheWindowKeepsItsOwnTotals) {
    setBoard({"1311", "1511", "1211", "1911"});
    doubleClick(2, 1); // before the first loading the labels hold their design texts
    EXPECT_EQ(host.prompt.errors, QStringList{"'Label1' is not a valid integer value"});

    EXPECT_EQ(labels(), (QStringList{"Label1", "Label2", "Label3"}));
    EXPECT_EQ(gridText(2, 1), "");

    // Once loaded the window keeps the totals itself: what a label says does not count.
    load();
    label("computerTotalLabel")->setText("Label2");
    doubleClick(2, 1);
    EXPECT_EQ(host.prompt.errors.size(), 1);
    EXPECT_EQ(labels(), (QStringList{"3", "9", "-6"}));
}

TEST_F(AnalysisWindowTest, BoardOfZerosBeforeTheFirstMatchGetsNoComputerMove) {
    // Every cell holds 0: untaken for this window, but nothing the search could take.
    load();
    EXPECT_EQ(gridText(1, 1), "0");
    const int linesBefore = memoLines();
    doubleClick(3, 2);
    EXPECT_EQ(labels(), (QStringList{"0", "0", Drawn}));
    EXPECT_EQ(gridText(3, 2), "");
    EXPECT_EQ(board()[3][2], 0);
    EXPECT_EQ(memoLines(), linesBefore);
}

TEST_F(AnalysisWindowTest, SearchLinesAndWorkBoardArriveThroughTheSink) {
    tarvelo::AnalysisSink& sink = *window;
    sink.AddLine("first");
    sink.AddLine("second");
    sink.SetWorkCell(7, 6, "100");
    EXPECT_EQ(log()->toPlainText(), "Memo1\nfirst\nsecond");
    EXPECT_EQ(workGrid()->columnCount(), 8);
    EXPECT_EQ(workGrid()->rowCount(), 7);
    EXPECT_EQ(workGrid()->item(6, 7)->text(), "100");
}

} // namespace
