#pragma once
// Everything the rules of a match do to the window goes through this interface.
// The main window implements it; tests use a recording fake, so a whole match runs without Qt.

#include <cstdint>
#include <string>

namespace tarvelo {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb LimeColor{0, 255, 0};    // first side: Label1, Label3
inline constexpr Rgb AquaColor{0, 255, 255};  // second side: Label2, Label4
inline constexpr Rgb WhiteColor{255, 255, 255};

// The six labels of the score panel.
enum class PanelLabel {
    Label1 = 1,  // first side's name
    Label2,      // second side's name ("Computer" in a single game)
    Label3,      // first side's total
    Label4,      // second side's total
    Label5,      // the heading "Difference"
    Label6,      // |Difference|
};

class MatchView {
public:
    virtual ~MatchView() = default;

    // Score panel. Texts are UTF-8.
    virtual void setLabelText(PanelLabel label, const std::string& text) = 0;
    virtual std::string labelText(PanelLabel label) const = 0;
    virtual void setLabelColor(PanelLabel label, Rgb color) = 0;
    virtual Rgb labelColor(PanelLabel label) const = 0;
    virtual void setLabelVisible(PanelLabel label, bool visible) = 0;

    // An information message box with one OK button; returns when it is closed.
    virtual void showMessage(const std::string& text) = 0;

    // Entry 1..50 of the current language's table, UTF-8.
    virtual std::string languageText(int entry) const = 0;
    virtual void applyLanguage() = 0;

    // Cell size of the board area, set by formResize().
    virtual int cellWidth() const = 0;
    virtual int cellHeight() const = 0;

    // Board images: compose the digit tiles over the working picture (optionally repainting
    // the window after every cell), reset the working picture to the plain background,
    // fit picture 1..24 onto the working picture, show the working picture alone.
    virtual void composeBoard(bool repaintEachCell) = 0;
    virtual void resetWorkingPicture() = 0;
    virtual void fitPicture(int pictureNumber) = 0;
    virtual void showWorkingPicture() = 0;
    virtual void formResize() = 0;
    virtual void formPaint() = 0;

    // The line animation.
    virtual void resetAnimationPhase() = 0;
    virtual void startTimer() = 0;
    virtual void stopTimer() = 0;

    // The move sound; the window plays it only while SFX is switched on.
    virtual void playMoveEffect() = 0;

    // Gallery and picture progression of the current player and picture.
    virtual void showGallery() = 0;
    virtual void hideGallery() = 0;
    virtual void completeWonGame() = 0;
    virtual void relockAfterLoss() = 0;
};

// Where each search writes its account: the analysis window, or the command-line work bench.
class AnalysisSink {
public:
    virtual ~AnalysisSink() = default;
    // Work-board view: grid column c - 1, grid row r - 1 gets the text of WorkBoard cell (c, r).
    virtual void setWorkCell(int gridColumn, int gridRow, const std::string& text) = 0;
    virtual void addLine(const std::string& text) = 0;
};

} // namespace tarvelo
