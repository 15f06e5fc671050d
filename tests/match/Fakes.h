/*
 * Test doubles for MatchView, AnalysisSink and RandomSource. FakeMatchView keeps label texts and
 * colours in maps, so each getter returns what its setter wrote. Every override returning void
 * appends one line of text to events, in call order, so a test can compare the whole sequence or
 * count one event. RecordingSink keeps the analysis cells by (column, row) and keeps the lines in
 * order. FixedRandom replays a fixed list of values in a cycle, clamped into each requested range,
 * and only counts clock seedings.
 */
#pragma once
// Recording stand-ins for the window, the analysis window and the random source.

#include "match/MatchView.h"
#include "match/Random.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tarvelo::testing {

// The name at index i is written into events for the label whose integer value is i; index 0
// yields "?".
inline const char* LabelName(PanelLabel label) {
    static const char* names[] = {"?", "Label1", "Label2", "Label3", "Label4", "Label5", "Label6"};
    return names[static_cast<int>(label)];
}

// Keeps the score panel like the window does and records every call, in order, as one line of text.
class FakeMatchView : public MatchView {
public:
    // Gives all six labels a starting colour, so labelColor answers before any setLabelColor. It
    // reads with map::at, which throws for a label absent from colors.
    FakeMatchView() {
        colors[PanelLabel::Label1] = LimeColor;
        colors[PanelLabel::Label2] = AquaColor;
        colors[PanelLabel::Label3] = LimeColor;
        colors[PanelLabel::Label4] = AquaColor;
        colors[PanelLabel::Label5] = WhiteColor;
        colors[PanelLabel::Label6] = WhiteColor;
    }

    void setLabelText(PanelLabel label, const std::string& text) override {
        texts[label] = text;
        Record(std::string("text ") + LabelName(label) + " " + text);
    }
    // A label never given text reads as the empty string, and no entry is added to texts.
    std::string labelText(PanelLabel label) const override {
        const auto it = texts.find(label);
        return it == texts.end() ? std::string() : it->second;
    }
    void setLabelColor(PanelLabel label, Rgb color) override {
        colors[label] = color;
        Record(std::string("color ") + LabelName(label) + " " + std::to_string(color.r) + "," +
               std::to_string(color.g) + "," + std::to_string(color.b));
    }
    Rgb labelColor(PanelLabel label) const override { return colors.at(label); }
    // Visibility is only recorded, not kept: no getter reads it back.
    void setLabelVisible(PanelLabel label, bool visible) override {
        Record(std::string("visible ") + LabelName(label) + " " + (visible ? "1" : "0"));
    }

    void showMessage(const std::string& text) override {
        messages.push_back(text);
        Record("message " + text);
    }
    // A handful of entries get fixed texts. Any other entry comes back as "entry N", e.g. "entry
    // 5", so a test can still tell which entry was asked for.
    std::string languageText(int entry) const override {
        switch (entry) {
        case 26:
            return "Difference";
        case 27:
            return ". You are the winner! We congratulate you!";
        case 28:
            return "Drawn game!";
        case 32:
            return "Computer";
        case 36:
            return ". You lost.";
        default:
            return "entry " + std::to_string(entry);
        }
    }
    void applyLanguage() override { Record("applyLanguage"); }

    // Both dimensions come from cellSize, so cells are square; a test sets cellSize to change
    // them.
    int cellWidth() const override { return cellSize; }
    int cellHeight() const override { return cellSize; }

    void composeBoard(bool repaintEachCell) override {
        Record(std::string("composeBoard ") + (repaintEachCell ? "1" : "0"));
    }
    void resetWorkingPicture() override { Record("resetWorkingPicture"); }
    void fitPicture(int pictureNumber) override { Record("fitPicture " + std::to_string(pictureNumber)); }
    void showWorkingPicture() override { Record("showWorkingPicture"); }
    void formResize() override { Record("formResize"); }
    void formPaint() override { Record("formPaint"); }
    void resetAnimationPhase() override { Record("resetAnimationPhase"); }
    void startTimer() override { Record("startTimer"); }
    void stopTimer() override { Record("stopTimer"); }
    void playMoveEffect() override { Record("playMoveEffect"); }
    void showGallery() override { Record("showGallery"); }
    void hideGallery() override { Record("hideGallery"); }
    void completeWonGame() override { Record("completeWonGame"); }
    void relockAfterLoss() override { Record("relockAfterLoss"); }

    // Matches whole lines only, so Count("stopTimer") counts that exact text and not longer lines
    // that contain it.
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events)
            n += e == event ? 1 : 0;
        return n;
    }

    int cellSize = 100;
    std::map<PanelLabel, std::string> texts;
    std::map<PanelLabel, Rgb> colors;
    std::vector<std::string> messages;
    // One line per command, in call order, e.g. "text Label1 12", "visible Label3 0" or
    // "composeBoard 1".
    std::vector<std::string> events;

private:
    void Record(std::string event) { events.push_back(std::move(event)); }
};

// A later write to the same (column, row) replaces the earlier text; lines are appended in order.
class RecordingSink : public AnalysisSink {
public:
    void setWorkCell(int gridColumn, int gridRow, const std::string& text) override {
        cells[{gridColumn, gridRow}] = text;
    }
    void addLine(const std::string& text) override { lines.push_back(text); }

    std::map<std::pair<int, int>, std::string> cells;
    std::vector<std::string> lines;
};

// Hands out the given values in turn, over and over; counts the seedings.
class FixedRandom : public RandomSource {
public:
    explicit FixedRandom(std::vector<int> values = {1}) : values_(std::move(values)) {}
    // Seeding only counts; the sequence of values carries on where it was.
    void SeedFromClock() override { ++seeds; }
    // Takes the next value, wrapping to the first after the last, and clamps it into [lo, hi]:
    // with values {7, 2}, three calls of Uniform(1, 6) give 6, 2, 6.
    int Uniform(int lo, int hi) override {
        const int v = values_[next_++ % values_.size()];
        return v < lo ? lo : v > hi ? hi : v;
    }
    int seeds = 0;

private:
    std::vector<int> values_;
    // Only grows; the modulo in Uniform does the wrap.
    std::size_t next_ = 0;
};

} // namespace tarvelo::testing
