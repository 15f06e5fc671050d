/*
 * Shows a read-only two-column grid of registered players and how many pictures each has opened.
 * The grid is rebuilt from the registry whenever the program shows the dialog.
 */
#include "ui/Unit5.h"

#include "data/PlayerRegistry.h"
#include "ui/GameHost.h"

#include <QHeaderView>
#include <QShowEvent>
#include <QTableWidget>

TForm5::TForm5(GameHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("Form5"));
    setFixedSize(434, 346);

    StringGrid1 = new QTableWidget(0, 2, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(0, 0, 434, 346);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSortingEnabled(false);
    // The header row stands for the grid's fixed row; there is no fixed column.
    StringGrid1->verticalHeader()->setVisible(false);
    // Rows are 18 px high and columns keep their fixed widths, since neither header resizes its
    // sections.
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->verticalHeader()->setDefaultSectionSize(18);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->horizontalHeader()->setStretchLastSection(false);
    StringGrid1->setColumnWidth(0, 347);
    StringGrid1->setColumnWidth(1, 64);
}

void TForm5::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising, so
    // only a show by the program refreshes the grid.
    if (!event->spontaneous())
        FormActivate();
}

void TForm5::FormActivate() {
    setWindowTitle(host_.languageText(5));
    StringGrid1->setHorizontalHeaderLabels({host_.languageText(15), host_.languageText(37)});

    const tarvelo::PlayerRegistry& registry = host_.registry();
    // The rows are dropped first, so a player gone since the last showing does not linger.
    StringGrid1->clearContents();
    StringGrid1->setRowCount(0);
    // Slots run from 1 to MaxPlayers. Empty names are skipped and rows are appended, so the grid
    // has no gaps even when the used slots are scattered.
    for (int slot = 1; slot <= tarvelo::MaxPlayers; ++slot) {
        const std::string name = registry.PlayerName(slot);
        if (name.empty())
            continue;
        const int row = StringGrid1->rowCount();
        StringGrid1->insertRow(row);
        StringGrid1->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(name)));
        StringGrid1->setItem(row, 1,
                             new QTableWidgetItem(QString::number(registry.CountOpenedPictures(slot))));
    }
}
