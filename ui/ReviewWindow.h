#pragma once
// The review of a finished match: a graph of the best-play value after each move (from the first
// side's view), a table of the moves with what each cost and the best cell, the three costliest
// marked, and a small board that steps through the match with the arrow keys, showing at each move
// the move played (blue) and a best one (green). Estimates are marked "≈".

#include "match/Review.h"
#include "session/GameTexts.h"

#include <QDialog>

#include <memory>

class QLabel;
class QTableWidget;

class ReviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReviewWindow(QWidget* parent = nullptr);

    // The review to show, with the two sides' names, in `language`; the first move is selected.
    void SetReview(std::shared_ptr<const tarvelo::MatchReview> review, const QString& firstName,
                   const QString& secondName, gametext::Language language);
    // The position shown: after `step` moves (0..moves), the move made from it marked.
    int Step() const { return step_; }
    void SetStep(int step);
    const tarvelo::MatchReview* Review() const { return review_.get(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The arrows step through the match wherever the focus is in the window (the table's included).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool StepKey(int key);

    class Graph;
    class SmallBoard;

    std::shared_ptr<const tarvelo::MatchReview> review_;
    int step_ = 0;
    QLabel* summary_;
    QLabel* keysLabel_;
    QLabel* legend_;
    Graph* graph_;
    SmallBoard* board_;
    QTableWidget* table_;
};
