#pragma once
// What the dialogs share: Enter on a button that has the focus presses it; Shift+F10 opens a context
// menu wherever the Menu key does; the width a dialog needs for its title; password fields.

#include <initializer_list>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Password fields (the new-player and the choose-player dialog's) show every typed character as "*"
// (the platform style would use a bullet).
void SetStarEcho(QLineEdit* edit);

// Enter or Return on `button`, once it has the focus, presses it, as Space already does, also when
// another button of the dialog is the default one.
void EnterPressesButton(QPushButton* button);

// Installs, once for the whole application, the filter that makes Shift+F10 open the context menu
// of the widget with the focus, as the Menu key does. Every later call does nothing.
void InstallContextMenuKey();

// The width `dialog` needs for the window manager to show its whole title: the title in a bold form
// of the application's font, with room for the frame's icon and buttons.
int MinimumWidthForTitle(const QWidget* dialog);

// Gives a dialog of fixed size the room its texts need, once they are set: at least its usual width,
// and wider when its title (MinimumWidthForTitle) or a `spanning` label (one across the whole dialog,
// such as a heading) needs more, with every control moved to stay centred; each of `labels` is
// widened to its text. Called again with other texts, it grows or shrinks back as they need.
void FitDialogTexts(QDialog& dialog, std::initializer_list<QLabel*> spanning,
                    std::initializer_list<QLabel*> labels);
