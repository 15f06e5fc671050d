#pragma once
// Keyboard use of the dialogs whose buttons are not default buttons (so that Enter in their text
// fields does not press one): Enter or Return on such a button, once it has the focus, presses it,
// as Space already does.

class QPushButton;

void EnterPressesButton(QPushButton* button);
