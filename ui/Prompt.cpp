#include "ui/Prompt.h"

#include "ui/FixedTexts.h"

#include <QMessageBox>

void QtPrompt::info(const QString& text) {
    QMessageBox::information(parent_, fixedtext::ApplicationTitle(), text);
}

void QtPrompt::error(const QString& text) {
    QMessageBox::critical(parent_, fixedtext::ApplicationTitle(), text);
}
