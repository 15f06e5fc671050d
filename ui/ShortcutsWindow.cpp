#include "ui/ShortcutsWindow.h"

#include "data/Settings.h"
#include "session/GameHost.h"
#include "ui/DialogKeys.h"
#include "session/GameTexts.h"
#include "ui/Mnemonics.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Text = tarvelo::Text;

ShortcutsWindow::ShortcutsWindow(const LanguageSource& texts, QWidget* parent)
    : QDialog(parent), texts_(texts) {
    setObjectName(QStringLiteral("shortcutsWindow"));
    InstallContextMenuKey();

    table_ = new QTableWidget(0, 2, this);
    table_->setObjectName(QStringLiteral("shortcutsTable"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::StrongFocus); // the arrows scroll through the keys
    table_->setWordWrap(true);
    table_->setTextElideMode(Qt::ElideNone); // a line is wrapped, never cut short
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // A line that wraps is as tall as its text at the column's width of the moment.
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, table_,
            [this] { table_->resizeRowsToContents(); });

    closeButton_ = new QPushButton(this);
    closeButton_->setObjectName(QStringLiteral("okButton"));
    closeButton_->setAutoDefault(false);
    closeButton_->setDefault(true);
    EnterPressesButton(closeButton_);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(closeButton_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(buttons);
    // Room for every line on the smallest screen the main window fits (the layout at its smallest
    // factor); larger, the player may make it.
    resize(520, 430);
    setMinimumSize(360, 240);
}

void ShortcutsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Fill();
}

void ShortcutsWindow::Fill() {
    const gametext::Language language = texts_.TextLanguage();
    setWindowTitle(gametext::ShortcutsItem(language));
    closeButton_->setText(WithMnemonics({texts_.LanguageText(Text::Ok)}).front());
    table_->setHorizontalHeaderLabels(
        {gametext::ShortcutsKeyHeading(language), gametext::ShortcutsActionHeading(language)});
    table_->clearSpans();
    table_->setRowCount(0);
    QFont bold = table_->font();
    bold.setBold(true);
    for (const gametext::ShortcutGroup& group : gametext::Shortcuts(language)) {
        // A heading across both columns, then one row per key.
        const int heading = table_->rowCount();
        table_->insertRow(heading);
        auto* item = new QTableWidgetItem(group.heading);
        item->setFont(bold);
        table_->setItem(heading, 0, item);
        table_->setSpan(heading, 0, 1, 2);
        for (const gametext::ShortcutLine& line : group.lines) {
            const int row = table_->rowCount();
            table_->insertRow(row);
            table_->setItem(row, 0, new QTableWidgetItem(line.keys));
            table_->setItem(row, 1, new QTableWidgetItem(line.action));
        }
    }
    table_->resizeRowsToContents();
    table_->scrollToTop();
    table_->setFocus();
}
