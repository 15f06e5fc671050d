#pragma once
// What the game session tells the main window: the score panel's labels, the board's pictures to
// compose and show, the gallery, and the changes every window follows (the language, whether there
// are players). The main window implements it; the session never reads anything back from it. Every
// call comes after the session has changed and saved what it shows.

#include "match/Board.h"

#include <QString>

#include <cstdint>
#include <optional>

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

} // namespace tarvelo

class SessionView {
public:
    virtual ~SessionView() = default;

    // Score panel. Texts are shown as plain text.
    virtual void SetLabelText(tarvelo::PanelLabel label, const QString& text) = 0;
    virtual void SetLabelColor(tarvelo::PanelLabel label, tarvelo::Rgb color) = 0;
    virtual void SetLabelVisible(tarvelo::PanelLabel label, bool visible) = 0;

    // Board images: compose the digit tiles over the working picture (optionally repainting the
    // window after every cell), reset the working picture to the plain background, fit picture
    // 1..24 onto the working picture, show the working picture alone.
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

    // The language has changed (or is to be shown again): every text on screen follows it.
    virtual void LanguageChanged() = 0;
    // Players were added or loaded: the commands that need a player follow.
    virtual void PlayersChanged() = 0;
    // The side to move has changed, or the match has ended: marks that follow the mover follow.
    virtual void MoverChanged() = 0;
    // The coach's hint for the side to move: the best cell and what best play leads to; none (and an
    // empty text) once the position has changed.
    virtual void ShowHint(std::optional<tarvelo::Cell> cell, const QString& text) = 0;
    // A match has ended and its result is about to be shown.
    virtual void MatchEnding() = 0;

    // The gallery of the current player's pictures (GameSession::Values().CurrentPlayer), shown or
    // hidden; GameSession::GalleryShown() tells which.
    virtual void ShowGallery() = 0;
    virtual void HideGallery() = 0;
};
