#pragma once
// Everything the rules of a match do to the window goes through this interface.
// The game session implements it; tests use a recording fake, so a whole match runs without Qt.

#include <cstdint>
#include <string>

namespace tarvelo {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb LimeColor{0, 255, 0};   // first side: its name and total
inline constexpr Rgb AquaColor{0, 255, 255}; // second side: its name and total
inline constexpr Rgb WhiteColor{255, 255, 255};

// The six labels of the score panel.
enum class PanelLabel {
    FirstName = 1,     // first side's name
    SecondName,        // second side's name ("Computer" in a single game)
    FirstTotal,        // first side's total
    SecondTotal,       // second side's total
    DifferenceHeading, // the heading "Difference"
    Difference,        // |Difference|, in the leader's colour
};

// The texts the rules show, in the current language; the window takes them from the language table.
enum class RulesText {
    Difference, // the heading "Difference"
    Winner,     // ". You are the winner! We congratulate you!", after the winner's name
    Draw,       // "Drawn game!"
    Computer,   // the second side's name in a single game
    Lost,       // ". You lost.", after the player's name
};

// The board's pictures: what the rules ask of whatever draws the board.
class BoardPictures {
public:
    virtual ~BoardPictures() = default;

    // Board images: compose the digit tiles over the working picture (optionally repainting
    // the window after every cell), reset the working picture to the plain background,
    // fit picture 1..24 onto the working picture, show the working picture alone.
    virtual void ComposeBoard(bool repaintEachCell) = 0;
    virtual void ResetWorkingPicture() = 0;
    virtual void FitPicture(int pictureNumber) = 0;
    virtual void ShowWorkingPicture() = 0;
    // Cell size and line frames for the board's current size, then composition and repaint.
    virtual void LayoutBoard() = 0;
    // The board image drawn on the window.
    virtual void PaintBoard() = 0;

    // The line animation.
    virtual void ResetAnimationPhase() = 0;
    virtual void StartAnimation() = 0;
    virtual void StopAnimation() = 0;
};

class MatchView : public BoardPictures {
public:
    // Score panel. Texts are UTF-8 and shown as plain text.
    virtual void SetLabelText(PanelLabel label, const std::string& text) = 0;
    virtual std::string LabelText(PanelLabel label) const = 0;
    virtual void SetLabelColor(PanelLabel label, Rgb color) = 0;
    virtual Rgb LabelColor(PanelLabel label) const = 0;
    virtual void SetLabelVisible(PanelLabel label, bool visible) = 0;

    // An information message box with one OK button; returns when it is closed.
    virtual void ShowMessage(const std::string& text) = 0;

    // The text in the current language, UTF-8.
    virtual std::string Text(RulesText text) const = 0;
    virtual void ApplyLanguage() = 0;

    // The move sound of a move made by a click; played only while SFX is switched on.
    virtual void PlayMoveEffect() = 0;

    // Gallery and picture progression of the current player and picture.
    virtual void ShowGallery() = 0;
    virtual void HideGallery() = 0;
    virtual void CompleteWonGame() = 0;
    virtual void RelockAfterLoss() = 0;
};

// Where each search writes its account: the analysis window, or the command-line work bench.
class AnalysisSink {
public:
    virtual ~AnalysisSink() = default;
    // Work-board view: grid column c - 1, grid row r - 1 gets the text of WorkBoard cell (c, r).
    virtual void SetWorkCell(int gridColumn, int gridRow, const std::string& text) = 0;
    virtual void AddLine(const std::string& text) = 0;
};

} // namespace tarvelo
