/*
 * Builds every text the game hands to a screen reader, as stateless inline functions that choose a
 * Russian or an English literal through Russian() and fill in numbers and caller-given names with
 * QString::arg. The functions feed one another: ColumnName and RowName make CellPlace, which
 * CellName and the move announcements take as their place text, and LineName's result goes into
 * YourMove or NamedMove. Totals, TotalOf and PictureItem never translate their names; the caller
 * supplies them in the right language.
 */
#pragma once
// What the game says to a screen reader: the board's cells and its table, the gallery's items, the
// score panel's meaning and the announcement after each move. In the window's language: 2 Russian,
// anything else English. The players' names and the categories come from the caller (the language
// table holds the categories and the computer's name).

#include <QString>

namespace spoken {

// Only index 2 selects Russian; every other value, including 0 or a negative one, gives English.
inline bool Russian(int languageIndex) {
    return languageIndex == 2;
}

// ---- the board
inline QString ColumnName(int languageIndex, int column) {
    // The number is put in as given, so the caller decides whether columns count from 0 or 1.
    return Russian(languageIndex) ? QStringLiteral("столбец %1").arg(column)
                                  : QStringLiteral("column %1").arg(column);
}
inline QString RowName(int languageIndex, int row) {
    return Russian(languageIndex) ? QStringLiteral("строка %1").arg(row) : QStringLiteral("row %1").arg(row);
}
// "column 3, row 2"
inline QString CellPlace(int languageIndex, int column, int row) {
    // Example: language 1, column 3, row 2 gives "column 3, row 2"; language 2 gives "столбец 3,
    // строка 2".
    return ColumnName(languageIndex, column) + QStringLiteral(", ") + RowName(languageIndex, row);
}
inline QString Taken(int languageIndex) {
    return Russian(languageIndex) ? QStringLiteral("занято") : QStringLiteral("taken");
}
inline QString Available(int languageIndex) {
    return Russian(languageIndex) ? QStringLiteral("можно взять") : QStringLiteral("available");
}
// "7, column 3, row 2, available"; "taken, column 1, row 1".
inline QString CellName(int languageIndex, int digit, bool free, int column, int row, bool legal) {
    // A cell that is not free is read as "taken" and its digit is ignored; `legal` only appends
    // the word and does not depend on `free`.
    QString name = (free ? QString::number(digit) : Taken(languageIndex)) + QStringLiteral(", ") +
                   CellPlace(languageIndex, column, row);
    if (legal)
        name += QStringLiteral(", ") + Available(languageIndex);
    return name;
}
inline QString BoardSize(int languageIndex, int n) {
    // Both %1 markers take the same n, so n = 5 gives "Board, 5 by 5".
    return Russian(languageIndex) ? QStringLiteral("Доска %1 на %1").arg(n)
                                  : QStringLiteral("Board, %1 by %1").arg(n);
}
// The line of the side to move: "row 3" / "column 2".
inline QString LineName(int languageIndex, bool isRow, int index) {
    if (Russian(languageIndex))
        return isRow ? QStringLiteral("в строке %1").arg(index) : QStringLiteral("в столбце %1").arg(index);
    return isRow ? QStringLiteral("in row %1").arg(index) : QStringLiteral("in column %1").arg(index);
}
inline QString YourMove(int languageIndex, const QString& line) {
    return Russian(languageIndex) ? QStringLiteral("ваш ход %1").arg(line)
                                  : QStringLiteral("your move %1").arg(line);
}
inline QString NamedMove(int languageIndex, const QString& name, const QString& line) {
    // The two-argument arg fills %1 and %2 in one pass, so a name that itself contains "%2" is
    // left as written.
    return Russian(languageIndex) ? QStringLiteral("ходит %1 %2").arg(name, line)
                                  : QStringLiteral("%1 to move %2").arg(name, line);
}
inline QString ComputerThinking(int languageIndex) {
    return Russian(languageIndex) ? QStringLiteral("компьютер думает")
                                  : QStringLiteral("the computer is thinking");
}
inline QString PictureWon(int languageIndex) {
    return Russian(languageIndex) ? QStringLiteral("картина выиграна, Enter открывает галерею")
                                  : QStringLiteral("the picture is won, Enter shows the gallery");
}
inline QString MatchOver(int languageIndex) {
    return Russian(languageIndex) ? QStringLiteral("партия окончена") : QStringLiteral("the match is over");
}

// ---- the announcement after a move
// "You took 7 in column 2, row 1." / "Computer took 4 in column 2, row 3."
inline QString PlayerTook(int languageIndex, int digit, const QString& place) {
    // The Russian form has no word for "in" and uses a comma instead, e.g. "Вы взяли 7, столбец 2,
    // строка 1."
    return Russian(languageIndex) ? QStringLiteral("Вы взяли %1, %2.").arg(digit).arg(place)
                                  : QStringLiteral("You took %1 in %2.").arg(digit).arg(place);
}
inline QString SideTook(int languageIndex, const QString& name, int digit, const QString& place) {
    return Russian(languageIndex) ? QStringLiteral("%1 берёт %2, %3.").arg(name).arg(digit).arg(place)
                                  : QStringLiteral("%1 took %2 in %3.").arg(name).arg(digit).arg(place);
}
inline QString You(int languageIndex) {
    return Russian(languageIndex) ? QStringLiteral("Вы") : QStringLiteral("You");
}
// "You 12, Computer 9."
inline QString Totals(const QString& first, int firstTotal, const QString& second, int secondTotal) {
    // There is no language index: the caller passes both names (e.g. You() for the human player),
    // so only the order and punctuation are fixed here.
    return QStringLiteral("%1 %2, %3 %4.").arg(first).arg(firstTotal).arg(second).arg(secondTotal);
}
// After Undo: "Taken back: 2 moves." ("1 move").
inline QString TakenBack(int languageIndex, int moves) {
    // Russian uses the single form "Отменено ходов: N." for any count; English is singular only
    // for exactly 1, so 0 gives "Taken back: 0 moves."
    if (Russian(languageIndex))
        return QStringLiteral("Отменено ходов: %1.").arg(moves);
    return moves == 1 ? QStringLiteral("Taken back: 1 move.") : QStringLiteral("Taken back: %1 moves.").arg(moves);
}
inline QString YouWon(int languageIndex) {
    return Russian(languageIndex) ? QStringLiteral("Вы выиграли.") : QStringLiteral("You won.");
}
inline QString YouLost(int languageIndex) {
    return Russian(languageIndex) ? QStringLiteral("Вы проиграли.") : QStringLiteral("You lost.");
}
inline QString SideWon(int languageIndex, const QString& name) {
    return Russian(languageIndex) ? QStringLiteral("Победа: %1.").arg(name)
                                  : QStringLiteral("%1 won.").arg(name);
}
inline QString Drawn(int languageIndex) {
    return Russian(languageIndex) ? QStringLiteral("Ничья.") : QStringLiteral("A draw.");
}

// ---- the gallery
inline QString GalleryName(int languageIndex) {
    return Russian(languageIndex) ? QStringLiteral("Галерея") : QStringLiteral("Gallery");
}
// "Cars 3, open" / "Nature 5, locked".
inline QString PictureItem(int languageIndex, const QString& category, int place, bool open) {
    // The state word is chosen first so the one format below serves both languages.
    const QString state = Russian(languageIndex)
                              ? (open ? QStringLiteral("открыта") : QStringLiteral("закрыта"))
                              : (open ? QStringLiteral("open") : QStringLiteral("locked"));
    return QStringLiteral("%1 %2, %3").arg(category).arg(place).arg(state);
}
// Why a locked picture does not open: the one before it in its category is to be won first.
inline QString PictureLockedWhy(int languageIndex, const QString& category, int place) {
    // %1 appears twice and both take the category; %3 is place - 1, so "Cars", 3 gives "Cars 3 is
    // locked: win Cars 2 to open it."
    return Russian(languageIndex) ? QStringLiteral("%1 %2 закрыта: выиграйте %1 %3, чтобы её открыть.")
                                        .arg(category)
                                        .arg(place)
                                        .arg(place - 1)
                                  : QStringLiteral("%1 %2 is locked: win %1 %3 to open it.")
                                        .arg(category)
                                        .arg(place)
                                        .arg(place - 1);
}

// ---- the score panel
// "Computer: 9"
inline QString TotalOf(const QString& name, const QString& total) {
    // An empty name leaves just the total, with no colon.
    return name.isEmpty() ? total : QStringLiteral("%1: %2").arg(name, total);
}
// "Difference 3, Anna leads" / "Difference 0".
inline QString DifferenceOf(int languageIndex, const QString& heading, const QString& value,
                            const QString& leader) {
    // An empty leader means no one leads, as at a difference of 0: only heading and value are
    // read.
    if (leader.isEmpty())
        return QStringLiteral("%1 %2").arg(heading, value);
    return Russian(languageIndex) ? QStringLiteral("%1 %2, впереди %3").arg(heading, value, leader)
                                  : QStringLiteral("%1 %2, %3 leads").arg(heading, value, leader);
}
// Name the score panel is announced under.
inline QString ScoreName(int languageIndex) {
    return Russian(languageIndex) ? QStringLiteral("Счёт") : QStringLiteral("Score");
}
inline QString AnnouncementName(int languageIndex) {
    return Russian(languageIndex) ? QStringLiteral("Ход игры") : QStringLiteral("Game news");
}

} // namespace spoken
