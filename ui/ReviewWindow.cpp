/*
 * Shows a finished match's review in a dialog: summary, value graph, small board, legend and move
 * table, all reading one shared MatchReview. SetReview fills the texts and table and resets the
 * step; SetStep is where the shown step changes, syncing the table's current row and repainting
 * graph and board. Graph and SmallBoard keep only a reference to the window and read Review() and
 * Step() at each paint. Keys reach StepKey both directly and through an event filter on the table.
 */
#include "ui/ReviewWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor PlayedColor(40, 110, 230);
const QColor BestColor(30, 170, 70);
const QColor CostlyColor(210, 50, 40);

// True when the 0-based move index is listed among the review's costliest moves.
bool IsCostliest(const tarvelo::MatchReview& review, int move) {
    return std::find(review.costliest.begin(), review.costliest.end(), move) != review.costliest.end();
}

} // namespace

// The value after each move as a line over the moves, zero across the middle.
class ReviewWindow::Graph : public QWidget {
public:
    explicit Graph(ReviewWindow& window) : QWidget(&window), window_(window) {
        setObjectName(QStringLiteral("reviewGraph"));
        setMinimumSize(420, 150);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(250, 248, 240));
        const tarvelo::MatchReview* review = window_.Review();
        if (review == nullptr || review->values.empty())
            return;
        const std::vector<int>& values = review->values;
        // Largest absolute value, at least 1 so y never divides by zero; values {-3, 5, 2} give
        // top 5, so +5 sits at the area's top edge and -5 at its bottom.
        const int top = std::max(1, std::max(std::abs(*std::max_element(values.begin(), values.end())),
                                             std::abs(*std::min_element(values.begin(), values.end()))));
        // The left margin leaves room for the 28-pixel scale labels, the bottom one for the move
        // numbers under the rings.
        const QRectF area = QRectF(rect()).adjusted(30, 10, -10, -18);
        const auto x = [&](int step) {
            // Spreads the points evenly over the width; with one value the max with 1 avoids a
            // division by zero and the point sits at the left edge. With 5 values, step 2 lands in
            // the middle.
            return area.left() + area.width() * step / std::max<std::size_t>(1, values.size() - 1);
        };
        // Value 0 maps to the vertical centre, +top to the top edge and -top to the bottom; Qt's y
        // grows downward, hence the minus.
        const auto y = [&](int value) { return area.center().y() - area.height() / 2 * value / top; };
        p.setPen(QPen(QColor(160, 160, 160), 1, Qt::DashLine));
        p.drawLine(QPointF(area.left(), y(0)), QPointF(area.right(), y(0)));
        p.setPen(QColor(90, 90, 90));
        p.drawText(QRectF(0, y(top) - 8, 28, 16), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("+%1").arg(top));
        p.drawText(QRectF(0, y(-top) - 8, 28, 16), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("-%1").arg(top));
        p.drawText(QRectF(0, y(0) - 8, 28, 16), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
        // The current step.
        p.setPen(QPen(PlayedColor, 1));
        // Drawn on the same horizontal scale as the points, so it passes through point Step().
        p.drawLine(QPointF(x(window_.Step()), area.top()), QPointF(x(window_.Step()), area.bottom()));
        for (std::size_t k = 1; k < values.size(); ++k) {
            // An estimate's part of the line is dashed.
            const bool exact = review->exact[k - 1] && review->exact[k];
            p.setPen(QPen(QColor(30, 30, 30), 2, exact ? Qt::SolidLine : Qt::DashLine));
            p.drawLine(QPointF(x(int(k - 1)), y(values[k - 1])), QPointF(x(int(k)), y(values[k])));
        }
        for (std::size_t k = 0; k < values.size(); ++k) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(30, 30, 30));
            p.drawEllipse(QPointF(x(int(k)), y(values[k])), 2.5, 2.5);
        }
        // The costliest moves: a ring on the point they left, with their number.
        int rank = 1;
        for (const int move : review->costliest) {
            // Move m leaves the position whose value is values[m + 1], so the ring sits on that
            // point and is labelled with the 1-based number m + 1.
            const QPointF at(x(move + 1), y(values[move + 1]));
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(CostlyColor, 2));
            p.drawEllipse(at, 6, 6);
            p.drawText(QRectF(at.x() - 10, area.bottom() + 2, 20, 14), Qt::AlignCenter, QString::number(move + 1));
            ++rank;
        }
    }

private:
    ReviewWindow& window_;
};

// The position after Step() moves: digits of the free cells, the mover's next move in blue, a best
// one in green.
class ReviewWindow::SmallBoard : public QWidget {
public:
    explicit SmallBoard(ReviewWindow& window) : QWidget(&window), window_(window) {
        setObjectName(QStringLiteral("reviewBoard"));
        setFixedSize(200, 200);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(60, 45, 35));
        const tarvelo::MatchReview* review = window_.Review();
        if (review == nullptr || review->size == 0)
            return;
        const int n = review->size;
        const int step = window_.Step();
        // Replays the first `step` moves on a copy of the start board, marking each played cell
        // taken; the bound on moves.size() keeps a step past the end from reading outside moves.
        tarvelo::Board board = review->start;
        for (int k = 0; k < step && k < int(review->moves.size()); ++k)
            board[review->moves[k].move.cell.column][review->moves[k].move.cell.row] = tarvelo::CellTaken;
        // The board's width less a 4-pixel margin on each side, split into n cells: 200 pixels and
        // size 6 give 32-pixel cells.
        const double cell = double(width() - 8) / n;
        const auto rectOf = [&](tarvelo::Cell c) {
            return QRectF(4 + (c.column - 1) * cell, 4 + (c.row - 1) * cell, cell, cell);
        };
        QFont font = p.font();
        // Digits are 45% of a cell high: 14 pixels for a 32-pixel cell.
        font.setPixelSize(int(cell * 0.45));
        font.setBold(true);
        p.setFont(font);
        for (int c = 1; c <= n; ++c)
            for (int r = 1; r <= n; ++r) {
                const QRectF box = rectOf({c, r}).adjusted(1, 1, -1, -1);
                if (tarvelo::IsFreeCell(board[c][r])) {
                    p.fillRect(box, QColor(240, 228, 200));
                    p.setPen(QColor(40, 30, 20));
                    p.drawText(box, Qt::AlignCenter, QString::number(board[c][r]));
                } else {
                    p.fillRect(box, QColor(90, 75, 60));
                }
            }
        // At step == moves the match is over and no move is marked.
        if (step < int(review->moves.size())) {
            const tarvelo::ReviewedMove& move = review->moves[step];
            p.setBrush(Qt::NoBrush);
            // The green frame is inset further than the blue one, so when the played cell is the
            // best one both frames stay visible, green inside blue.
            if (move.best) {
                p.setPen(QPen(BestColor, 4));
                p.drawRect(rectOf(*move.best).adjusted(3, 3, -3, -3));
            }
            p.setPen(QPen(PlayedColor, 3));
            p.drawRect(rectOf(move.move.cell).adjusted(2, 2, -2, -2));
        }
    }

private:
    ReviewWindow& window_;
};

ReviewWindow::ReviewWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("reviewWindow"));
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("reviewSummary"));
    summary_->setWordWrap(true);
    graph_ = new Graph(*this);
    board_ = new SmallBoard(*this);
    legend_ = new QLabel(this);
    legend_->setWordWrap(true);
    legend_->setMaximumWidth(200);
    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("reviewTable"));
    table_->setColumnCount(6);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    keysLabel_ = new QLabel(this);
    // The filter lets the arrow, Home and End keys step the match while the table has focus
    // instead of moving its current cell.
    table_->installEventFilter(this);

    auto* side = new QVBoxLayout;
    side->addWidget(board_);
    side->addWidget(legend_);
    side->addStretch();
    auto* upper = new QHBoxLayout;
    upper->addWidget(graph_, 1);
    upper->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addLayout(upper);
    layout->addWidget(table_, 1);
    layout->addWidget(keysLabel_);
    resize(680, 560);

    // Choosing a row steps to that move; row -1 (no current row, as while the table is refilled)
    // is ignored, and the check against step_ stops a loop with SetStep, which sets the current
    // cell itself.
    connect(table_, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) {
                if (row >= 0 && row != step_)
                    SetStep(row);
            });
}

void ReviewWindow::SetReview(std::shared_ptr<const tarvelo::MatchReview> review, const QString& firstName,
                             const QString& secondName, gametext::Language language) {
    review_ = std::move(review);
    setWindowTitle(gametext::ReviewTitle(language));
    keysLabel_->setText(gametext::ReviewKeys(language));
    legend_->setText(gametext::ReviewLegend(language));
    QStringList headers;
    for (int column = 0; column < 6; ++column)
        headers << gametext::ReviewColumns(language, column);
    table_->setHorizontalHeaderLabels(headers);
    // A null review gives an empty table.
    const int moves = review_ ? int(review_->moves.size()) : 0;
    table_->setRowCount(moves);
    // With no values the summary keeps the text it had.
    if (review_ && !review_->values.empty())
        summary_->setText(gametext::ReviewSummary(
            language, firstName, gametext::ReviewValue(review_->values.front(), review_->exact.front()),
            gametext::ReviewValue(review_->values.back(), review_->exact.back())));
    for (int k = 0; k < moves; ++k) {
        const tarvelo::ReviewedMove& move = review_->moves[k];
        // A nonzero estimated cost gets the "≈" prefix (cost 4 inexact shows "≈4"); a zero cost is
        // shown plainly either way.
        const QString cost = move.cost == 0 ? QStringLiteral("0")
                                            : (move.exact ? QString() : QStringLiteral("≈")) + QString::number(move.cost);
        // A costliest move's number gets a trailing " !", e.g. "3 !", and its whole row is drawn
        // red below.
        const QString texts[6] = {
            QString::number(k + 1) + (IsCostliest(*review_, k) ? QStringLiteral(" !") : QString()),
            move.move.side == tarvelo::Side::First ? firstName : secondName,
            gametext::CellName(language, move.move.cell.column, move.move.cell.row),
            QString::number(move.move.digit),
            cost,
            move.best ? gametext::CellName(language, move.best->column, move.best->row) : QString(),
        };
        for (int column = 0; column < 6; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            if (IsCostliest(*review_, k))
                item->setForeground(CostlyColor);
            table_->setItem(k, column, item);
        }
    }
    table_->resizeColumnsToContents();
    // Forces SetStep(0) past its equality check, so the table, graph and board refresh for the new
    // review even when the step was already 0.
    step_ = -1;
    SetStep(0);
}

void ReviewWindow::SetStep(int step) {
    const int moves = review_ ? int(review_->moves.size()) : 0;
    // Clamped to 0..moves; step == moves is the final position, which has no table row, so the
    // current row is left as it was.
    step = std::clamp(step, 0, moves);
    if (step == step_)
        return;
    step_ = step;
    if (step < moves && table_->currentRow() != step)
        table_->setCurrentCell(step, 0);
    graph_->update();
    board_->update();
}

// Returns true for the four stepping keys so callers swallow them; Left at 0 or Right at the end
// is still consumed, and the clamp in SetStep makes it change nothing.
bool ReviewWindow::StepKey(int key) {
    switch (key) {
    case Qt::Key_Left:
        SetStep(step_ - 1);
        return true;
    case Qt::Key_Right:
        SetStep(step_ + 1);
        return true;
    case Qt::Key_Home:
        SetStep(0);
        return true;
    case Qt::Key_End:
        SetStep(review_ ? int(review_->moves.size()) : 0);
        return true;
    default:
        return false;
    }
}

void ReviewWindow::keyPressEvent(QKeyEvent* event) {
    if (!StepKey(event->key()))
        QDialog::keyPressEvent(event);
}

// Only the table is filtered; a stepping key it would get is consumed here, and every other event
// goes on as usual.
bool ReviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && StepKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}
