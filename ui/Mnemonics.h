#pragma once
// Underlined letters (mnemonics) for the captions of one menu level or one dialog, chosen so that no
// two captions share one, in whichever language the captions are.

#include <QString>
#include <QStringList>

#include <initializer_list>

class QLabel;
class QWidget;

// The captions, each with a mnemonic letter (an "&" before it) that no other caption of the list
// uses: the first free letter that starts a word, else the first free letter or digit anywhere in it,
// else none. An "&" of the caption itself is a character, so it is doubled.
QStringList WithMnemonics(const QStringList& captions);

// One caption of a dialog: a label and the field it names (its buddy, which the letter focuses), or
// a button (label nullptr, the letter presses it).
struct Captioned {
    QWidget* control; // a QLabel with a buddy, or a QAbstractButton
    QString caption;
};

// Gives every control of a dialog its caption with a mnemonic no other control of the dialog uses.
void SetCaptionsWithMnemonics(std::initializer_list<Captioned> controls);

// The menu bar and its menus show their underlined letters at once, before Alt is pressed, in every
// language and whatever the desktop's style would do: a style may hide them until Alt, or decide by
// the letter (a Latin mnemonic is seen, a Cyrillic one waits), and the game is played from the keys.
void UnderlineMnemonicsAtOnce(std::initializer_list<QWidget*> menus);
