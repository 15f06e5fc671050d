#pragma once
// The game's own texts that Opt.dat's language table does not hold, in both languages, for the
// session and the windows alike; and the language as a type.

#include <QString>

namespace gametext {

// LanguageIndex of the settings record: 1 English, 2 Russian; any other value reads English.
enum class Language { English = 1, Russian = 2 };

constexpr Language LanguageOf(int languageIndex) {
    return languageIndex == 2 ? Language::Russian : Language::English;
}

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

} // namespace gametext
