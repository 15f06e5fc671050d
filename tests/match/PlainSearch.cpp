/*
 * Counts every line of play that starts from one column, tallied under the row the computer takes
 * first. Turns alternate: the computer takes a free cell of the current column and gains its
 * digit, then the player takes a free cell of that row and the computer loses it. The two turn
 * methods call each other recursively on a copy of the board, marking each cell taken and
 * restoring it and the score on the way back. A line ends at the ply limit or when the mover has
 * no free cell.
 */
#include "tests/match/PlainSearch.h"

#include <memory>

namespace tarvelo::testing {

namespace {

class PlainSearch {
public:
    PlainSearch(const Board& board, int colCount, int rowCount, int depth)
        : work_(std::make_unique<Board>(board)), colCount_(colCount), rowCount_(rowCount), depth_(depth),
          tallies_(rowCount) {}

    std::vector<RowTally> Run(int column, int lead) {
        plies_ = 0;
        score_ = lead;
        ExploreComputerTurn(column);
        return tallies_;
    }

private:
    void EndLine() {
        RowTally& t = tallies_[firstRow_ - 1];
        // A line that stops before the limit ran out of moves and counts by its sign only; a line
        // that reaches the limit, even with no move left, is cut and also adds its score to a sum.
        if (plies_ < depth_) {
            if (score_ < 0)
                ++t.FullLosses;
            else if (score_ == 0)
                ++t.FullDraws;
            else
                ++t.FullWins;
        } else if (score_ < 0) {
            ++t.PointLosses;
            t.LostPointSum += score_;
        } else if (score_ == 0) {
            ++t.PointDraws;
        } else {
            ++t.PointWins;
            t.WonPointSum += score_;
        }
        ++t.LineCount;
    }

    void ExploreComputerTurn(int c) {
        if (plies_ >= depth_) {
            EndLine();
            return;
        }
        bool moved = false;
        for (int r = 1; r <= rowCount_; ++r) {
            if (!IsFreeCell((*work_)[c][r]))
                continue;
            moved = true;
            // Set only at the root, so every line below this move is tallied under row r.
            if (plies_ == 0)
                firstRow_ = r;
            const int d = (*work_)[c][r];
            score_ += d;
            (*work_)[c][r] = CellTaken;
            ++plies_;
            ExplorePlayerTurn(r);
            --plies_;
            (*work_)[c][r] = d;
            score_ -= d;
        }
        if (!moved)
            EndLine();
    }

    void ExplorePlayerTurn(int r) {
        if (plies_ >= depth_) {
            EndLine();
            return;
        }
        bool moved = false;
        for (int c = 1; c <= colCount_; ++c) {
            if (!IsFreeCell((*work_)[c][r]))
                continue;
            moved = true;
            const int d = (*work_)[c][r];
            score_ -= d;
            (*work_)[c][r] = CellTaken;
            ++plies_;
            ExploreComputerTurn(c);
            --plies_;
            (*work_)[c][r] = d;
            score_ += d;
        }
        if (!moved)
            EndLine();
    }

    std::unique_ptr<Board> work_;
    int colCount_, rowCount_, depth_;
    int plies_ = 0;
    // The computer's total less the player's, starting from the lead.
    int score_ = 0;
    int firstRow_ = 0;
    std::vector<RowTally> tallies_;
};

} // namespace

std::vector<RowTally> PlainTallies(const Board& board, int colCount, int rowCount, int searchDepth,
                                   int column, int lead) {
    return PlainSearch(board, colCount, rowCount, searchDepth).Run(column, lead);
}

} // namespace tarvelo::testing
