#pragma once
// The texts the windows show that are not in the language tables of Opt.dat, in one place.

#include <QString>

namespace fixedtext {

// The application title: the taskbar entry and the caption of every message box.
inline QString ApplicationTitle() {
    return QStringLiteral("Tarvelo");
}

// Items of the Options menu that keep their texts in every language.
inline QString EnglishItem() {
    return QStringLiteral("English");
}
inline QString RussianItem() {
    return QStringLiteral("Русский");
}
inline QString SkinItem(int skin) {
    return QString::number(skin);
}
// The Options menu's full-screen switch, in the window's language: 2 Russian, anything else
// English.
inline QString FullScreenItem(int languageIndex) {
    return languageIndex == 2 ? QStringLiteral("Во весь экран") : QStringLiteral("Full screen");
}

// The about box's button.
inline QString AboutOk() {
    return QStringLiteral("Ok");
}

// A file of the game that cannot be opened, with the path as it was looked for.
inline QString CannotOpenFile(const QString& path) {
    return QStringLiteral("Cannot open file %1").arg(path);
}
// A rules file far larger than any rules text.
inline QString FileTooLarge(const QString& path) {
    return QStringLiteral("The file %1 is too large to show").arg(path);
}

// The new-player dialog's refusals of characters that the registry cannot store (Windows-1251 has
// no form for them), in the dialog's language: 2 Russian, anything else English.
inline QString NameNotStorable(int languageIndex) {
    return languageIndex == 2
               ? QStringLiteral(
                     "Имя может содержать только латинские и русские буквы, цифры и обычные знаки.")
               : QStringLiteral("The name may use only Latin and Cyrillic letters, digits and common signs.");
}
inline QString PasswordNotStorable(int languageIndex) {
    return languageIndex == 2
               ? QStringLiteral(
                     "Пароль может содержать только латинские и русские буквы, цифры и обычные знаки.")
               : QStringLiteral(
                     "The password may use only Latin and Cyrillic letters, digits and common signs.");
}

// The analysis window: its captions before the first use, the results of its play, and a total
// that cannot be read back.
inline QString AnalysisCaption() {
    return QStringLiteral("Form1");
}
inline QString AnalysisLogStart() {
    return QStringLiteral("Memo1");
}
inline QString AnalysisUserTotalStart() {
    return QStringLiteral("Label1");
}
inline QString AnalysisComputerTotalStart() {
    return QStringLiteral("Label2");
}
inline QString AnalysisDifferenceStart() {
    return QStringLiteral("Label3");
}
inline QString AnalysisLoadButton() {
    return QStringLiteral("Button1");
}
inline QString AnalysisLost() {
    return QStringLiteral("Вы проиграли");
}
inline QString AnalysisWon() {
    return QStringLiteral("Вы выйграли");
}
inline QString AnalysisDrawn() {
    return QStringLiteral("Ничья");
}
inline QString NotAnInteger(const QString& text) {
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

} // namespace fixedtext
