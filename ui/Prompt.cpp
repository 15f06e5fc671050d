#include "ui/Prompt.h"

#include <QMessageBox>

namespace {
const QString AppTitle = QStringLiteral("Tarvelo");
}

void QtPrompt::info(const QString& text) { QMessageBox::information(parent_, AppTitle, text); }

void QtPrompt::error(const QString& text) { QMessageBox::critical(parent_, AppTitle, text); }
