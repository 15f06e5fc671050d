/*
 * Signs one registered player in before a single game. The list stores each name with its slot
 * number, and a choice records that slot in chosenSlot_. Start checks the typed password against
 * the recorded slot, then closes the dialog and hands slot and name to the host. Each showing by
 * the program resets the list, the password, the choice and Start.
 */
#include "ui/Unit7.h"

#include "data/PlayerRegistry.h"
#include "ui/GameHost.h"
#include "ui/Prompt.h"
#include "ui/Unit4.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

TForm7::TForm7(GameHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("Form7"));
    setFixedSize(211, 172);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 10, 180, 18);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->setGeometry(16, 30, 180, 24);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(16, 64, 180, 18);

    // No length limit here: a longer text simply never matches a stored password.
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(16, 84, 180, 22);
    SetStarEcho(Edit1);

    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(60, 126, 90, 28);
    Button1->setAutoDefault(false);
    Button1->setDefault(false);

    connect(ComboBox1, &QComboBox::activated, this, &TForm7::ComboBox1Change);
    connect(Button1, &QPushButton::clicked, this, &TForm7::Button1Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &TForm7::Edit1KeyPress);
}

void TForm7::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormActivate();
}

void TForm7::FormActivate() {
    setWindowTitle(host_.languageText(3));
    Label1->setText(host_.languageText(29));
    Label2->setText(host_.languageText(16));
    Button1->setText(host_.languageText(22));
    ComboBox1->clear();
    Edit1->clear();
    Button1->setEnabled(false);
    // Reset so that a slot chosen in an earlier showing cannot be used against the rebuilt list.
    chosenSlot_ = 0;

    const tarvelo::PlayerRegistry& registry = host_.registry();
    for (int slot = 1; slot <= tarvelo::MaxPlayers; ++slot) {
        const std::string name = registry.PlayerName(slot);
        // The slot travels with its name, so a choice never depends on the names being contiguous.
        if (!name.empty())
            ComboBox1->addItem(QString::fromStdString(name), slot);
    }
    // Undoes the automatic selection of the first added item, so no name shows until the user
    // picks one.
    ComboBox1->setCurrentIndex(-1);
}

void TForm7::ComboBox1Change() {
    const int index = ComboBox1->currentIndex();
    // The index is -1 only when nothing is chosen. Once a name is chosen, Start stays enabled for
    // the rest of the showing.
    if (index < 0)
        return;
    // The slot comes from the item data, not the index. With slots 1 and 3 in use, indices 0 and 1
    // give slots 1 and 3.
    chosenSlot_ = ComboBox1->itemData(index).toInt();
    Button1->setEnabled(true);
}

void TForm7::Button1Click() {
    if (chosenSlot_ < 1)
        return;
    tarvelo::PlayerRegistry& registry = host_.registry();
    // A wrong password leaves the dialog open with the typed text kept in the field.
    if (!registry.CheckPassword(chosenSlot_, Edit1->text().toStdString())) {
        host_.prompt().info(host_.languageText(30));
        return;
    }
    // Slot and name are taken before accept() hides the dialog and the host takes over.
    const int slot = chosenSlot_;
    const QString name = QString::fromStdString(registry.PlayerName(slot));
    accept();
    host_.singlePlayerChosen(slot, name);
}

void TForm7::Edit1KeyPress() {
    if (Button1->isEnabled())
        Button1Click();
}
