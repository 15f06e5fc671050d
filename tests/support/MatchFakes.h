#pragma once
// Recording stand-ins for what the rules of a match talk to: the window, the analysis sink and the
// random source. No Qt, so the engine's suites run without it.

#include "match/MatchView.h"
#include "match/Random.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tarvelo::testing {

inline const char* LabelName(PanelLabel label) {
    switch (label) {
    case PanelLabel::FirstName:
        return "firstName";
    case PanelLabel::SecondName:
        return "secondName";
    case PanelLabel::FirstTotal:
        return "firstTotal";
    case PanelLabel::SecondTotal:
        return "secondTotal";
    case PanelLabel::DifferenceHeading:
        return "differenceHeading";
    case PanelLabel::Difference:
        return "difference";
    }
    return "?";
}

// Keeps the score panel like the window does and records every call, in order, as one line of text.
class FakeMatchView : public MatchView {
public:
    FakeMatchView() {
        colors[PanelLabel::FirstName] = LimeColor;
        colors[PanelLabel::SecondName] = AquaColor;
        colors[PanelLabel::FirstTotal] = LimeColor;
        colors[PanelLabel::SecondTotal] = AquaColor;
        colors[PanelLabel::DifferenceHeading] = WhiteColor;
        colors[PanelLabel::Difference] = WhiteColor;
    }

    void SetLabelText(PanelLabel label, const std::string& text) override {
        texts[label] = text;
        Record(std::string("text ") + LabelName(label) + " " + text);
    }
    std::string LabelText(PanelLabel label) const override {
        const auto it = texts.find(label);
        return it == texts.end() ? std::string() : it->second;
    }
    void SetLabelColor(PanelLabel label, Rgb color) override {
        colors[label] = color;
        Record(std::string("color ") + LabelName(label) + " " + std::to_string(color.r) + "," +
               std::to_string(color.g) + "," + std::to_string(color.b));
    }
    Rgb LabelColor(PanelLabel label) const override { return colors.at(label); }
    void SetLabelVisible(PanelLabel label, bool visible) override {
        Record(std::string("visible ") + LabelName(label) + " " + (visible ? "1" : "0"));
    }

    void ShowMessage(const std::string& text) override {
        messages.push_back(text);
        Record("message " + text);
    }
    std::string Text(RulesText text) const override {
        switch (text) {
        case RulesText::Difference:
            return "Difference";
        case RulesText::Winner:
            return ". You are the winner! We congratulate you!";
        case RulesText::Draw:
            return "Drawn game!";
        case RulesText::Computer:
            return "Computer";
        case RulesText::Lost:
            return ". You lost.";
        }
        return "?";
    }
    void ApplyLanguage() override { Record("applyLanguage"); }

    void ComposeBoard(bool repaintEachCell) override {
        Record(std::string("composeBoard ") + (repaintEachCell ? "1" : "0"));
    }
    void ResetWorkingPicture() override { Record("resetWorkingPicture"); }
    void FitPicture(int pictureNumber) override { Record("fitPicture " + std::to_string(pictureNumber)); }
    void ShowWorkingPicture() override { Record("showWorkingPicture"); }
    void LayoutBoard() override { Record("layoutBoard"); }
    void PaintBoard() override { Record("paintBoard"); }
    void ResetAnimationPhase() override { Record("resetAnimationPhase"); }
    void StartAnimation() override { Record("startAnimation"); }
    void StopAnimation() override { Record("stopAnimation"); }
    void PlayMoveEffect() override { Record("playMoveEffect"); }
    void ShowGallery() override { Record("showGallery"); }
    void HideGallery() override { Record("hideGallery"); }
    void CompleteWonGame() override { Record("completeWonGame"); }
    void RelockAfterLoss() override { Record("relockAfterLoss"); }

    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events)
            n += e == event ? 1 : 0;
        return n;
    }

    std::map<PanelLabel, std::string> texts;
    std::map<PanelLabel, Rgb> colors;
    std::vector<std::string> messages;
    std::vector<std::string> events;

private:
    void Record(std::string event) { events.push_back(std::move(event)); }
};

class RecordingSink : public AnalysisSink {
public:
    void SetWorkCell(int gridColumn, int gridRow, const std::string& text) override {
        cells[{gridColumn, gridRow}] = text;
    }
    void AddLine(const std::string& text) override { lines.push_back(text); }

    std::map<std::pair<int, int>, std::string> cells;
    std::vector<std::string> lines;
};

// Hands out the given values in turn, over and over (clamped to the range asked for); counts the
// seedings. A new board of n x n draws its digits column by column, so the values can lay a board
// out cell by cell.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<int> values = {1}) : values_(std::move(values)) {}
    void SeedFromClock() override { ++seeds; }
    int Uniform(int lo, int hi) override {
        const int v = values_[next_++ % values_.size()];
        return v < lo ? lo : v > hi ? hi : v;
    }
    // The values from here on, starting with the first.
    void Script(std::vector<int> values) {
        values_ = std::move(values);
        next_ = 0;
    }
    int seeds = 0;

private:
    std::vector<int> values_;
    std::size_t next_ = 0;
};

// The digits of an n x n board drawn column by column, from rows written top-down, one character
// per column ('1'..'9'; any other character draws 1 and is meant to be taken afterwards).
inline std::vector<int> DigitsOf(const std::vector<std::string>& rows) {
    const std::size_t n = rows.size();
    std::vector<int> digits;
    for (std::size_t c = 0; c < n; ++c)
        for (std::size_t r = 0; r < n; ++r) {
            const char cell = rows[r][c];
            digits.push_back(cell >= '1' && cell <= '9' ? cell - '0' : 1);
        }
    return digits;
}

} // namespace tarvelo::testing
