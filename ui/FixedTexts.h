#pragma once
// The texts the windows show that are not in the language tables of Opt.dat, in one place.

#include <QList>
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

// The Help menu's item that lists the keys, and the caption of its window, in the window's
// language: 2 Russian, anything else English.
inline QString ShortcutsItem(int languageIndex) {
    return languageIndex == 2 ? QStringLiteral("Сочетания клавиш") : QStringLiteral("Keyboard shortcuts");
}
// The headings of the window's two columns.
inline QString ShortcutsKeyHeading(int languageIndex) {
    return languageIndex == 2 ? QStringLiteral("Клавиши") : QStringLiteral("Keys");
}
inline QString ShortcutsActionHeading(int languageIndex) {
    return languageIndex == 2 ? QStringLiteral("Действие") : QStringLiteral("What they do");
}

// Every key of the game, by where it works: a heading, then the keys with what they do.
struct ShortcutLine {
    QString keys;
    QString action;
};
struct ShortcutGroup {
    QString heading;
    QList<ShortcutLine> lines;
};
inline QList<ShortcutGroup> Shortcuts(int languageIndex) {
    if (languageIndex == 2)
        return {
            {QStringLiteral("Везде"),
             {{QStringLiteral("F2"), QStringLiteral("Одиночная игра")},
              {QStringLiteral("F1"), QStringLiteral("Правила игры")},
              {QStringLiteral("Ctrl+?"), QStringLiteral("Сочетания клавиш (это окно)")},
              {QStringLiteral("F11"), QStringLiteral("Во весь экран и обратно")},
              {QStringLiteral("Escape"), QStringLiteral("Выйти из полного экрана")},
              {QStringLiteral("F10"), QStringLiteral("Открыть меню")},
              {QStringLiteral("Alt+подчёркнутая буква"), QStringLiteral("Открыть меню, выбрать пункт")},
              {QStringLiteral("Ctrl+Q"), QStringLiteral("Выйти из игры")}}},
            {QStringLiteral("На доске"),
             {{QStringLiteral("Стрелки"), QStringLiteral("Двигать курсор вдоль строки или столбца хода")},
              {QStringLiteral("Enter, пробел"), QStringLiteral("Взять клетку под курсором")},
              {QStringLiteral("Enter, пробел"), QStringLiteral("После выигрыша: показать галерею")},
              {QStringLiteral("H"), QStringLiteral("Подсказка: лучшая клетка для того, кто ходит")},
              {QStringLiteral("Ctrl+Z"), QStringLiteral("Отменить ход")},
              {QStringLiteral("R"), QStringLiteral("Разбор законченной партии")}}},
            {QStringLiteral("В галерее"),
             {{QStringLiteral("Стрелки"), QStringLiteral("Двигать рамку по картинкам")},
              {QStringLiteral("Enter, пробел"), QStringLiteral("Открыть картинку в рамке")}}},
            {QStringLiteral("В окнах"),
             {{QStringLiteral("Tab, Shift+Tab"), QStringLiteral("Перейти к следующему или предыдущему полю")},
              {QStringLiteral("Alt+подчёркнутая буква"), QStringLiteral("Перейти к полю, нажать кнопку")},
              {QStringLiteral("Enter"), QStringLiteral("Нажать кнопку по умолчанию")},
              {QStringLiteral("Escape"), QStringLiteral("Закрыть окно")},
              {QStringLiteral("Shift+F10"), QStringLiteral("Контекстное меню поля")}}},
            {QStringLiteral("В правилах"),
             {{QStringLiteral("Стрелки, Page Up, Page Down, Home, End"), QStringLiteral("Прокрутка")}}},
        };
    return {
        {QStringLiteral("Everywhere"),
         {{QStringLiteral("F2"), QStringLiteral("Single game")},
          {QStringLiteral("F1"), QStringLiteral("Game rules")},
          {QStringLiteral("Ctrl+?"), QStringLiteral("Keyboard shortcuts (this window)")},
          {QStringLiteral("F11"), QStringLiteral("Full screen and back")},
          {QStringLiteral("Escape"), QStringLiteral("Leave full screen")},
          {QStringLiteral("F10"), QStringLiteral("Open the menus")},
          {QStringLiteral("Alt+underlined letter"), QStringLiteral("Open a menu, choose an item")},
          {QStringLiteral("Ctrl+Q"), QStringLiteral("Leave the game")}}},
        {QStringLiteral("On the board"),
         {{QStringLiteral("Arrows"), QStringLiteral("Move the cursor along the mover's row or column")},
          {QStringLiteral("Enter, Space"), QStringLiteral("Take the cell under the cursor")},
          {QStringLiteral("Enter, Space"), QStringLiteral("After a won game: show the gallery")},
          {QStringLiteral("H"), QStringLiteral("Hint: the best cell for the side to move")},
          {QStringLiteral("Ctrl+Z"), QStringLiteral("Undo")},
          {QStringLiteral("R"), QStringLiteral("Review of a finished match")}}},
        {QStringLiteral("In the gallery"),
         {{QStringLiteral("Arrows"), QStringLiteral("Move the frame over the pictures")},
          {QStringLiteral("Enter, Space"), QStringLiteral("Open the framed picture")}}},
        {QStringLiteral("In the dialogs"),
         {{QStringLiteral("Tab, Shift+Tab"), QStringLiteral("Go to the next or the previous field")},
          {QStringLiteral("Alt+underlined letter"), QStringLiteral("Go to a field, press a button")},
          {QStringLiteral("Enter"), QStringLiteral("Press the default button")},
          {QStringLiteral("Escape"), QStringLiteral("Close the dialog")},
          {QStringLiteral("Shift+F10"), QStringLiteral("A field's context menu")}}},
        {QStringLiteral("In the rules"),
         {{QStringLiteral("Arrows, Page Up, Page Down, Home, End"), QStringLiteral("Scroll")}}},
    };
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
