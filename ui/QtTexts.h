#pragma once
// Qt's own texts (the edit fields' context menu, standard buttons) in the game's language, from the
// translations Debian ships with Qt. English is Qt's own.

// Uses Qt's texts of languageIndex (1 English, 2 Russian; any other reads English). Needs the
// QApplication; switching again to the same language does nothing.
void UseQtTextsOf(int languageIndex);
