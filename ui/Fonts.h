#pragma once
// The fonts of the window layout. The layout names Windows fonts; the game bundles free stand-ins
// and pins the names to them, so the look does not depend on which fonts a machine has.

#include <QFont>

// Registers the bundled font files and the name substitutions. Safe to call more than once.
void RegisterGameFonts();

// Verdana bold italic with characters `pixels` high: the names and the "Difference" heading.
QFont PanelNameFont(int pixels = 11);
// The heavy display serif ("Elephant") whose character cell is at most `cellHeight` pixels high.
QFont PanelNumberFont(int cellHeight, bool bold);
// Arial bold, `pixels` high: the gallery headings.
QFont HeadingFont(int pixels = 20);
