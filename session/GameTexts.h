#pragma once
// The game's own texts that Opt.dat's language table does not hold, in one place for the session,
// the windows and the program entry: those in both languages take the language, the others are
// shown as they are in every language.

#include "data/Settings.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace gametext {

using tarvelo::Language;
using tarvelo::LanguageOf;

// One text in both languages.
inline QString Pick(Language language, const char* english, const char* russian) {
    return language == Language::Russian ? QString::fromUtf8(russian) : QString::fromUtf8(english);
}

// ---- the coach: the Game menu's commands and the Options menu's choice of the computer's strength
inline QString UndoItem(Language l) {
    return Pick(l, "Undo", "Отменить ход");
}
inline QString HintItem(Language l) {
    return Pick(l, "Hint", "Подсказка");
}
inline QString ReviewItem(Language l) {
    return Pick(l, "Review", "Разбор партии");
}
// Offered with the result of a match.
inline QString ReviewOffer(Language l) {
    return Pick(l, "R: review the match", "R: разбор партии");
}
inline QString ComputerMenu(Language l) {
    return Pick(l, "Computer", "Компьютер");
}
inline QString PictureStrengthItem(Language l) {
    return Pick(l, "As the picture sets it", "Как задано картинкой");
}
inline QString StrongItem(Language l) {
    return Pick(l, "Strong", "Сильный");
}

// What best play leads to for the side to move, from its own view: its final lead `value`; an
// estimate (a look-ahead that did not reach the end) reads "about".
inline QString BestPlayOutcome(Language l, int value, bool exact) {
    if (!exact)
        return Pick(l, "Best play: about %1", "Лучшая игра: примерно %1")
            .arg(value > 0 ? QStringLiteral("+%1").arg(value) : QString::number(value));
    if (value > 0)
        return Pick(l, "Best play: you win by %1", "Лучшая игра: вы выигрываете на %1").arg(value);
    if (value < 0)
        return Pick(l, "Best play: you lose by %1", "Лучшая игра: вы проигрываете на %1").arg(-value);
    return Pick(l, "Best play: ends level", "Лучшая игра: ничья");
}

// ---- the review of a match
inline QString ReviewTitle(Language l) {
    return Pick(l, "Review of the match", "Разбор партии");
}
inline QString ReviewColumns(Language l, int column) {
    static const char* const english[] = {"Move", "Player", "Cell", "Digit", "Cost", "Best cell"};
    static const char* const russian[] = {"Ход", "Игрок", "Клетка", "Цифра", "Потеря", "Лучшая клетка"};
    return Pick(l, english[column], russian[column]);
}
inline QString CellName(Language l, int column, int row) {
    return Pick(l, "column %1, row %2", "столбец %1, строка %2").arg(column).arg(row);
}
// The value from the first side's view, signed; an estimate marked with "≈".
inline QString ReviewValue(int value, bool exact) {
    const QString number = value > 0 ? QStringLiteral("+%1").arg(value) : QString::number(value);
    return exact ? number : QStringLiteral("≈") + number;
}
inline QString ReviewSummary(Language l, const QString& first, const QString& opening, const QString& final) {
    return Pick(l, "Best play at the start: %2 for %1. The match ended %3.",
                "Лучшая игра в начале: %2 для игрока %1. Партия окончилась: %3.")
        .arg(first, opening, final);
}
inline QString ReviewKeys(Language l) {
    return Pick(l, "The arrows step through the match; the costliest moves are marked.",
                "Стрелки ведут по ходам партии; самые дорогие ошибки отмечены.");
}
inline QString ReviewLegend(Language l) {
    return Pick(l, "Blue: the move played. Green: a best move.", "Синим: сделанный ход. Зелёным: лучший ход.");
}
inline QString ReviewThinking(Language l) {
    return Pick(l, "Reviewing the match…", "Разбор партии…");
}

// ---- signing in
// The password field while the player signed in earlier in this run is chosen again.
inline QString SignedIn(Language l) {
    return Pick(l, "Signed in", "Вход выполнен");
}

// ---- the line at the foot of the board area
// With no player yet: how to begin, with the menu path (in the language table's words) and key.
inline QString FirstStartGuide(Language l, const QString& gameMenu, const QString& newPlayer) {
    return Pick(l, "To begin, create a player: %1 > %2 (F2)", "Чтобы начать, создайте игрока: %1 > %2 (F2)")
        .arg(gameMenu, newPlayer);
}
// The whole picture of a won game is on show until the closing click.
inline QString GoOnAfterWin(Language l) {
    return Pick(l, "Click or press Enter to go on", "Щёлкните или нажмите Enter, чтобы продолжить");
}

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
// The Options menu's full-screen switch, in the window's language.
inline QString FullScreenItem(Language language) {
    return language == Language::Russian ? QStringLiteral("Во весь экран") : QStringLiteral("Full screen");
}

// The Help menu's item that lists the keys, and the caption of its window.
inline QString ShortcutsItem(Language language) {
    return language == Language::Russian ? QStringLiteral("Сочетания клавиш") : QStringLiteral("Keyboard shortcuts");
}
// The headings of the window's two columns.
inline QString ShortcutsKeyHeading(Language language) {
    return language == Language::Russian ? QStringLiteral("Клавиши") : QStringLiteral("Keys");
}
inline QString ShortcutsActionHeading(Language language) {
    return language == Language::Russian ? QStringLiteral("Действие") : QStringLiteral("What they do");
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
inline QList<ShortcutGroup> Shortcuts(Language language) {
    if (language == Language::Russian)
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
// no form for them), in the dialog's language.
inline QString NameNotStorable(Language language) {
    return language == Language::Russian
               ? QStringLiteral(
                     "Имя может содержать только латинские и русские буквы, цифры и обычные знаки.")
               : QStringLiteral("The name may use only Latin and Cyrillic letters, digits and common signs.");
}
inline QString PasswordNotStorable(Language language) {
    return language == Language::Russian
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

// ---- before the player's files are read: in the desktop's language
// Russian when LANGUAGE, LC_ALL, LC_MESSAGES or LANG (all of them, in that order) begin with "ru".
inline Language DesktopLanguage() {
    const QString locale = qEnvironmentVariable("LANGUAGE") + qEnvironmentVariable("LC_ALL") +
                           qEnvironmentVariable("LC_MESSAGES") + qEnvironmentVariable("LANG");
    return locale.startsWith(QLatin1String("ru")) ? Language::Russian : Language::English;
}
// Said by a second start that could not ask the running copy to come to the front (no session bus).
inline QString AlreadyRunning(Language l, const QString& playerFolder) {
    return Pick(l, "Tarvelo is already running for the player files in %1.",
                "Tarvelo уже запущена для файлов игрока в %1.")
        .arg(playerFolder);
}
// A player folder where no lock can be made: said once, at the start.
inline QString ProgressNotKept(Language l, const QString& folder, const QString& reason) {
    return Pick(l, "Your progress cannot be saved in %1 (%2). The game runs, but nothing you do in it is kept.",
                "Успехи игры не могут быть сохранены в %1 (%2). Игра идёт, но ничего из сделанного в ней не "
                "будет записано.")
        .arg(folder, reason);
}

// ---- the about box
inline QString CreditsLink(Language l) {
    return Pick(l, "Credits and licences", "Авторы и лицензии");
}

// ---- the player's files, as the session says what happened to them
inline QString KeptAside(Language l, const QString& file, const QString& kept) {
    return Pick(l, "%1 could not be read. It has been kept as %2, and the game writes a new one.",
                "Файл %1 не удалось прочитать. Он сохранён как %2, игра записывает новый.")
        .arg(file, kept);
}
inline QString NotKept(Language l, const QString& file, const QString& why) {
    return Pick(l,
                "%1 could not be read, and it could not be kept beside itself (%2). The game does not "
                "write it in this run.",
                "Файл %1 не удалось прочитать, и его нельзя сохранить рядом (%2). В этот раз игра его не "
                "записывает.")
        .arg(file, why);
}

// ---- what a screen reader says of the board area (ui/GameAccessibility)
// "column 3", "row 2", "column 3, row 2"
inline QString ColumnName(Language l, int column) {
    return Pick(l, "column %1", "столбец %1").arg(column);
}
inline QString RowName(Language l, int row) {
    return Pick(l, "row %1", "строка %1").arg(row);
}
inline QString CellPlace(Language l, int column, int row) {
    return ColumnName(l, column) + QStringLiteral(", ") + RowName(l, row);
}
// A cell: "7, column 3, row 2, available"; "taken, column 1, row 1".
inline QString CellName(Language l, int digit, bool free, int column, int row, bool legal) {
    QString name = (free ? QString::number(digit) : Pick(l, "taken", "занято")) + QStringLiteral(", ") +
                   CellPlace(l, column, row);
    if (legal)
        name += QStringLiteral(", ") + Pick(l, "available", "можно взять");
    return name;
}
inline QString BoardSize(Language l, int n) {
    return Pick(l, "Board, %1 by %1", "Доска %1 на %1").arg(n);
}
// The line of the side to move: "in row 3" / "in column 2".
inline QString LineName(Language l, bool isRow, int index) {
    return (isRow ? Pick(l, "in row %1", "в строке %1") : Pick(l, "in column %1", "в столбце %1")).arg(index);
}
inline QString YourMove(Language l, const QString& line) {
    return Pick(l, "your move %1", "ваш ход %1").arg(line);
}
inline QString NamedMove(Language l, const QString& name, const QString& line) {
    return Pick(l, "%1 to move %2", "ходит %1 %2").arg(name, line);
}
inline QString ComputerThinking(Language l) {
    return Pick(l, "the computer is thinking", "компьютер думает");
}
inline QString PictureWon(Language l) {
    return Pick(l, "the picture is won, Enter shows the gallery", "картина выиграна, Enter открывает галерею");
}
inline QString MatchOver(Language l) {
    return Pick(l, "the match is over", "партия окончена");
}
// After a move: "You took 7 in column 2, row 1." / "Computer took 4 in column 2, row 3."
inline QString PlayerTook(Language l, int digit, const QString& place) {
    return Pick(l, "You took %1 in %2.", "Вы взяли %1, %2.").arg(digit).arg(place);
}
inline QString SideTook(Language l, const QString& name, int digit, const QString& place) {
    return Pick(l, "%1 took %2 in %3.", "%1 берёт %2, %3.").arg(name).arg(digit).arg(place);
}
inline QString You(Language l) {
    return Pick(l, "You", "Вы");
}
// "You 12, Computer 9."
inline QString Totals(const QString& first, int firstTotal, const QString& second, int secondTotal) {
    return QStringLiteral("%1 %2, %3 %4.").arg(first).arg(firstTotal).arg(second).arg(secondTotal);
}
// After Undo: "Taken back: 2 moves."
inline QString TakenBack(Language l, int moves) {
    if (l == Language::Russian)
        return QStringLiteral("Отменено ходов: %1.").arg(moves);
    return moves == 1 ? QStringLiteral("Taken back: 1 move.") : QStringLiteral("Taken back: %1 moves.").arg(moves);
}
inline QString YouWon(Language l) {
    return Pick(l, "You won.", "Вы выиграли.");
}
inline QString YouLost(Language l) {
    return Pick(l, "You lost.", "Вы проиграли.");
}
inline QString SideWon(Language l, const QString& name) {
    return Pick(l, "%1 won.", "Победа: %1.").arg(name);
}
inline QString Drawn(Language l) {
    return Pick(l, "A draw.", "Ничья.");
}
inline QString GalleryName(Language l) {
    return Pick(l, "Gallery", "Галерея");
}
// A picture of the gallery: "Cars 3, open" / "Nature 5, locked".
inline QString PictureItem(Language l, const QString& category, int place, bool open) {
    return QStringLiteral("%1 %2, %3")
        .arg(category)
        .arg(place)
        .arg(open ? Pick(l, "open", "открыта") : Pick(l, "locked", "закрыта"));
}
// Why a locked picture does not open: the one before it in its category is to be won first.
inline QString PictureLockedWhy(Language l, const QString& category, int place) {
    return Pick(l, "%1 %2 is locked: win %1 %3 to open it.", "%1 %2 закрыта: выиграйте %1 %3, чтобы её открыть.")
        .arg(category)
        .arg(place)
        .arg(place - 1);
}
// The score panel: "Computer: 9"; "Difference 3, Anna leads" / "Difference 0".
inline QString TotalOf(const QString& name, const QString& total) {
    return name.isEmpty() ? total : QStringLiteral("%1: %2").arg(name, total);
}
inline QString DifferenceOf(Language l, const QString& heading, const QString& value, const QString& leader) {
    if (leader.isEmpty())
        return QStringLiteral("%1 %2").arg(heading, value);
    return Pick(l, "%1 %2, %3 leads", "%1 %2, впереди %3").arg(heading, value, leader);
}
inline QString ScoreName(Language l) {
    return Pick(l, "Score", "Счёт");
}

} // namespace gametext
