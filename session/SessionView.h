#pragma once
// What the game session tells the main window: the score panel's labels as the rules set them, the
// board's pictures to compose and show, the gallery, and the changes every window follows (the
// language, whether there are players). The main window implements it; the session never reads
// anything back from it.

#include "match/MatchView.h"

#include <QString>

class SessionView : public tarvelo::BoardPictures {
public:
    // Score panel. Texts are shown as plain text.
    virtual void SetLabelText(tarvelo::PanelLabel label, const QString& text) = 0;
    virtual void SetLabelColor(tarvelo::PanelLabel label, tarvelo::Rgb color) = 0;
    virtual void SetLabelVisible(tarvelo::PanelLabel label, bool visible) = 0;

    // The language has changed (or is to be shown again): every text on screen follows it.
    virtual void LanguageChanged() = 0;
    // Players were added or loaded: the commands that need a player follow.
    virtual void PlayersChanged() = 0;

    // A match has ended and its result is about to be shown.
    virtual void MatchEnding() = 0;

    // The gallery of the current player's pictures (GameSession::Values().CurrentPlayer).
    virtual void ShowGallery() = 0;
    virtual void HideGallery() = 0;
};
