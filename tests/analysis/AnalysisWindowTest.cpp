// The analysis window: loading the board, the user's double-click, the search's reply in the same
// column, the end test on the user's row and the three result texts.

#include "tests/dialogs/FakeHost.h"
#include "ui/Unit2.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const QString Lost = QStringLiteral("Вы проиграли");
const QString Won = QStringLiteral("Вы выйграли");
const QString Drawn = QStringLiteral("Ничья");

// The analysis window plays on the board alone; the score panel and the board images of the main
// window take no part, so the match draws nowhere.
class SilentView : public tarvelo::MatchView {
public:
    void setLabelText(tarvelo::PanelLabel, const std::string&) override {}
    std::string labelText(tarvelo::PanelLabel) const override { return {}; }
    void setLabelColor(tarvelo::PanelLabel, tarvelo::Rgb) override {}
    tarvelo::Rgb labelColor(tarvelo::PanelLabel) const override { return {}; }
    void setLabelVisible(tarvelo::PanelLabel, bool) override {}
    void showMessage(const std::string&) override {}
    std::string languageText(int) const override { return {}; }
    void applyLanguage() override {}
    int cellWidth() const override { return 0; }
    int cellHeight() const override { return 0; }
    void composeBoard(bool) override {}
    void resetWorkingPicture() override {}
    void fitPicture(int) override {}
    void showWorkingPicture() override {}
    void formResize() override {}
    void formPaint() override {}
    void resetAnimationPhase() override {}
    void startTimer() override {}
    void stopTimer() override {}
    void playMoveEffect() override {}
    void showGallery() override {}
    void hideGallery() override {}
    void completeWonGame() override {}
    void relockAfterLoss() override {}
};

class FixedRandom : public tarvelo::RandomSource {
public:
    void SeedFromClock() override {}
    int Uniform(int lo, int) override { return lo; }
};

class AnalysisWindow : public ::testing::Test {
protected:
    AnalysisWindow() {
        EnsureApplication();
        window = std::make_unique<TForm1>(host);
        match = std::make_unique<tarvelo::Match>(view, *window, random);
        host.setMatch(match.get());
    }

    // Rows of the board from row 1 down, one character per column: a digit, or 'x' for a taken cell.
    // A 4 x 4 board is searched one ply deep: the computer takes the largest digit of the column
    // unless even that leaves it behind, then the smallest; the highest row among equal digits.
    void setBoard(const std::vector<std::string>& rows, int depth = 1) {
        const int size = static_cast<int>(rows.size());
        match->state.ColCount = size;
        match->state.RowCount = size;
        match->state.SearchDepth = static_cast<std::uint8_t>(depth);
        for (int r = 1; r <= size; ++r)
            for (int c = 1; c <= size; ++c) {
                const char cell = rows[r - 1][c - 1];
                match->board[c][r] = cell == 'x' ? tarvelo::CellTaken : cell - '0';
            }
    }

    void doubleClick(int column, int row) {
        window->StringGrid1->setCurrentCell(row - 1, column - 1);
        window->StringGrid1DblClick();
    }
    QString gridText(int column, int row) const {
        const QTableWidgetItem* item = window->StringGrid1->item(row - 1, column - 1);
        return item ? item->text() : QString();
    }
    QStringList labels() const {
        return {window->Label1->text(), window->Label2->text(), window->Label3->text()};
    }
    int memoLines() const { return window->Memo1->document()->blockCount(); }

    SilentView view;
    FixedRandom random;
    FakeHost host;
    std::unique_ptr<TForm1> window;
    std::unique_ptr<tarvelo::Match> match;
};

TEST_F(AnalysisWindow, StartsWithItsDesignTexts) {
    EXPECT_EQ(window->windowTitle(), "Form1");
    EXPECT_EQ(window->Memo1->toPlainText(), "Memo1");
    EXPECT_EQ(labels(), (QStringList{"Label1", "Label2", "Label3"}));
    EXPECT_EQ(window->StringGrid1->columnCount(), 5);
    EXPECT_EQ(window->StringGrid1->columnWidth(0), 24);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(AnalysisWindow, LoadingWritesTheUntakenCellsAndKeepsTheTextOfTakenOnes) {
    setBoard({"x123", "4567", "891x", "2345"});
    window->StringGrid1->setRowCount(1);
    window->StringGrid1->setItem(0, 0, new QTableWidgetItem("earlier"));
    window->Button1Click();

    EXPECT_EQ(window->StringGrid1->columnCount(), 4);
    EXPECT_EQ(window->StringGrid1->rowCount(), 4);
    EXPECT_EQ(gridText(1, 1), "earlier");
    EXPECT_EQ(gridText(4, 3), "");
    EXPECT_EQ(gridText(2, 1), "1");
    EXPECT_EQ(gridText(1, 2), "4");
    EXPECT_EQ(gridText(4, 4), "5");
    EXPECT_EQ(labels(), (QStringList{"0", "0", "0"}));
}

TEST_F(AnalysisWindow, DoubleClickPlaysTheUserThenTheComputerInTheSameColumn) {
    setBoard({"1311", "1511", "1211", "1911"});
    window->Button1Click();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The real double-click: its first click makes the cell current.
    const QRect cell = window->StringGrid1->visualRect(window->StringGrid1->model()->index(0, 1));
    QWidget* viewport = window->StringGrid1->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, cell.center());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, cell.center());

    EXPECT_EQ(labels(), (QStringList{"3", "9", "-6"}));
    EXPECT_EQ(match->board[2][1], tarvelo::CellTaken);
    EXPECT_EQ(match->board[2][4], tarvelo::CellTaken);
    EXPECT_EQ(gridText(2, 1), "");
    EXPECT_EQ(gridText(2, 4), "");
    EXPECT_EQ(gridText(2, 2), "5");
    // The search wrote its work board, with the user's cell already taken, and its account.
    EXPECT_EQ(window->StringGrid2->columnCount(), 4);
    EXPECT_EQ(window->StringGrid2->item(0, 1)->text(), "100");
    EXPECT_EQ(window->StringGrid2->item(3, 1)->text(), "9");
    EXPECT_GT(memoLines(), 1);
    EXPECT_EQ(window->Memo1->document()->firstBlock().text(), "Memo1");
    EXPECT_EQ(window->Memo1->document()->lastBlock().text(), QStringLiteral("Вариант хода=4"));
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

class AnalysisEnd : public AnalysisWindow, public ::testing::WithParamInterface<EndCase> {};

TEST_P(AnalysisEnd, PlayEndsOnlyWhenTheUsersRowOrColumnIsUsedUp) {
    const EndCase& c = GetParam();
    setBoard(c.board);
    window->Button1Click();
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
    QString userTotal, computerTotal;
    QString result;
};
void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << c.what;
}

class AnalysisResult : public AnalysisWindow, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(AnalysisResult, ComparesTheTotalsInTheLabels) {
    const ResultCase& c = GetParam();
    setBoard({"1x11", "1x11", "1211", "1x11"});
    window->Button1Click();
    window->Label1->setText(c.userTotal);
    window->Label2->setText(c.computerTotal);
    const int linesBefore = memoLines();
    doubleClick(2, 3);

    EXPECT_EQ(window->Label3->text(), c.result);
    EXPECT_EQ(window->Label2->text(), c.computerTotal);
    EXPECT_EQ(memoLines(), linesBefore); // no search for a used-up column
}

INSTANTIATE_TEST_SUITE_P(Cases, AnalysisResult,
                         ::testing::Values(ResultCase{"ahead_by_three", "6", "5", Won},
                                           ResultCase{"behind", "1", "5", Lost},
                                           ResultCase{"level", "3", "5", Drawn}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(AnalysisWindow, PlayGoesOnAfterAResult) {
    setBoard({"1x11", "1x11", "1211", "1x11"});
    window->Button1Click();
    doubleClick(2, 3);
    EXPECT_EQ(labels(), (QStringList{"2", "0", Won}));
    doubleClick(1, 1); // the computer answers with column 1's largest digit
    EXPECT_EQ(labels(), (QStringList{"3", "1", "2"}));
}

TEST_F(AnalysisWindow, DoubleClickOnATakenCellChangesNothing) {
    setBoard({"x311", "1511", "1211", "1911"});
    window->Button1Click();
    window->Label1->setText("not a number");
    const int linesBefore = memoLines();
    doubleClick(1, 1);
    EXPECT_EQ(labels(), (QStringList{"not a number", "0", "0"}));
    EXPECT_TRUE(host.prompt_.errors.isEmpty());
    EXPECT_EQ(memoLines(), linesBefore);
}

TEST_F(AnalysisWindow, LabelsThatAreNotNumbersStopTheMoveBeforeAnythingChanges) {
    setBoard({"1311", "1511", "1211", "1911"});
    window->StringGrid1->setRowCount(4);
    window->StringGrid1->setColumnCount(4);
    doubleClick(2, 1); // before the first loading the labels hold their design texts
    EXPECT_EQ(host.prompt_.errors, QStringList{"'Label1' is not a valid integer value"});

    window->Button1Click();
    window->Label2->setText("Label2");
    doubleClick(2, 1);
    EXPECT_EQ(host.prompt_.errors.last(), "'Label2' is not a valid integer value");
    EXPECT_EQ(labels(), (QStringList{"0", "Label2", "0"}));
    EXPECT_EQ(match->board[2][1], 3);
    EXPECT_EQ(gridText(2, 1), "3");
}

TEST_F(AnalysisWindow, BoardOfZerosBeforeTheFirstMatchGetsNoComputerMove) {
    // Every cell holds 0: untaken for this window, but nothing the search could take.
    window->Button1Click();
    EXPECT_EQ(gridText(1, 1), "0");
    const int linesBefore = memoLines();
    doubleClick(3, 2);
    EXPECT_EQ(labels(), (QStringList{"0", "0", Drawn}));
    EXPECT_EQ(match->board[3][2], tarvelo::CellTaken);
    EXPECT_EQ(memoLines(), linesBefore);
}

TEST_F(AnalysisWindow, SearchLinesAndWorkBoardArriveThroughTheSink) {
    tarvelo::AnalysisSink& sink = *window;
    sink.addLine("first");
    sink.addLine("second");
    sink.setWorkCell(7, 6, "100");
    EXPECT_EQ(window->Memo1->toPlainText(), "Memo1\nfirst\nsecond");
    EXPECT_EQ(window->StringGrid2->columnCount(), 8);
    EXPECT_EQ(window->StringGrid2->rowCount(), 7);
    EXPECT_EQ(window->StringGrid2->item(6, 7)->text(), "100");
}

} // namespace
