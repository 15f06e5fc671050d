#include "ui/RecordsDialog.h"

#include "data/PlayerRegistry.h"
#include "data/Settings.h"
#include "session/GameHost.h"
#include "ui/DialogKeys.h"
#include "ui/Mnemonics.h"

#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>

namespace Text = tarvelo::Text;

RecordsDialog::RecordsDialog(const PlayerListSource& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("recordsDialog"));
    // The table, and under it the button that closes the dialog.
    setFixedSize(434, 346 + 40);
    InstallContextMenuKey();

    table_ = new QTableWidget(0, 2, this);
    table_->setObjectName(QStringLiteral("recordsTable"));
    table_->setGeometry(0, 0, 434, 346);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSortingEnabled(false);
    // The header row stands for the grid's fixed row; there is no fixed column.
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(18);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setStretchLastSection(false);
    table_->setColumnWidth(0, 347);
    table_->setColumnWidth(1, 64);

    // The default button: Enter closes the dialog, as Escape does.
    auto* okButton = new QPushButton(this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry((434 - 90) / 2, 346 + 7, 90, 27);
    okButton->setAutoDefault(false);
    okButton->setDefault(true);
    EnterPressesButton(okButton);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void RecordsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Fill();
}

void RecordsDialog::Fill() {
    setWindowTitle(host_.LanguageText(Text::Records));
    // The button says what the other dialogs' confirm buttons say, in the same language.
    SetCaptionsWithMnemonics(
        {{findChild<QPushButton*>(QStringLiteral("okButton")), host_.LanguageText(Text::Ok)}});
    // Every showing starts in the table, where the arrows move through the players.
    table_->setFocus();
    table_->setHorizontalHeaderLabels(
        {host_.LanguageText(Text::Name), host_.LanguageText(Text::OpenPictures)});

    const tarvelo::PlayerRegistry& registry = host_.Players();
    table_->clearContents();
    table_->setRowCount(0);
    for (int slot = 1; slot <= tarvelo::MaxPlayers; ++slot) {
        const std::string name = registry.PlayerName(slot);
        if (name.empty())
            continue;
        const int row = table_->rowCount();
        table_->insertRow(row);
        table_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(name)));
        table_->setItem(row, 1, new QTableWidgetItem(QString::number(registry.CountOpenedPictures(slot))));
    }
}
