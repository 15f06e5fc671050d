#pragma once

#include "data/Settings.h"
// Qt's own texts (the edit fields' context menu, standard buttons) in the game's language, from the
// translations Debian ships with Qt. English is Qt's own.

// Uses Qt's texts of languageIndex (1 English, 2 Russian; any other reads English). Needs the
// QApplication; switching again to the same language does nothing.
void UseQtTextsOf(tarvelo::Language language);

class QString;

// The confirm button of the game's message boxes says what its dialogs' confirm buttons say, in the
// game's language ("Ok", "Да"), where Qt's own box would say "OK" in every language. Set with the
// language; `ok` may carry its mnemonic.
void UseOkText(const QString& ok);
// The text last set; empty before the first.
QString OkText();
