/*
 * Lets the user pick two different registered players and hands their names, not their slots, to
 * the host. FormActivate fills both lists with the same names in slot order and leaves both
 * unselected. When one list is used and the pair is then empty or equal, the other list's choice
 * is cleared. Start is enabled only while the two shown names differ.
 */
#include "ui/Unit6.h"

#include "data/PlayerRegistry.h"
#include "ui/GameHost.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

TForm6::TForm6(GameHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("Form6"));
    setFixedSize(273, 129);

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(8, 6, 257, 20);
    Label3->setAlignment(Qt::AlignCenter);
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);

    const auto makeList = [this](const char* labelName, const char* listName, int x, QLabel*& label,
                                 QComboBox*& list) {
        label = new QLabel(this);
        label->setObjectName(QLatin1String(labelName));
        label->setGeometry(x, 32, 121, 18);
        list = new QComboBox(this);
        list->setObjectName(QLatin1String(listName));
        list->setEditable(false);
        list->setGeometry(x, 52, 121, 24);
    };
    makeList("Label1", "ComboBox1", 8, Label1, ComboBox1);
    makeList("Label2", "ComboBox2", 144, Label2, ComboBox2);

    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(92, 90, 90, 28);
    Button1->setAutoDefault(false);
    Button1->setDefault(false);

    // activated fires only on a user choice, not on setCurrentIndex, so the clearings in
    // FormActivate and the change handlers do not call these handlers again.
    connect(ComboBox1, &QComboBox::activated, this, &TForm6::ComboBox1Change);
    connect(ComboBox2, &QComboBox::activated, this, &TForm6::ComboBox2Change);
    connect(Button1, &QPushButton::clicked, this, &TForm6::Button1Click);
}

void TForm6::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormActivate();
}

void TForm6::FormActivate() {
    ComboBox1->clear();
    ComboBox2->clear();
    // Start is disabled before the lists are rebuilt, so it cannot stay enabled from an earlier
    // showing.
    Button1->setEnabled(false);
    setWindowTitle(host_.languageText(4));
    Label3->setText(host_.languageText(21));
    Label1->setText(host_.languageText(23));
    Label2->setText(host_.languageText(24));
    Button1->setText(host_.languageText(22));

    const tarvelo::PlayerRegistry& registry = host_.registry();
    for (int slot = 1; slot <= tarvelo::MaxPlayers; ++slot) {
        const QString name = QString::fromStdString(registry.PlayerName(slot));
        if (!name.isEmpty()) {
            ComboBox1->addItem(name);
            ComboBox2->addItem(name);
        }
    }
    // Adding items to an empty combo box selects the first one; index -1 undoes that, so neither
    // list shows a name until the user picks.
    ComboBox1->setCurrentIndex(-1);
    ComboBox2->setCurrentIndex(-1);
}

bool TForm6::twoDifferentPlayers() const {
    const QString first = ComboBox1->currentText();
    const QString second = ComboBox2->currentText();
    // currentText is empty at index -1, so an unselected list never makes a pair. The names are
    // compared as displayed.
    return !first.isEmpty() && !second.isEmpty() && first != second;
}

void TForm6::ComboBox1Change() {
    const bool ok = twoDifferentPlayers();
    // For example, if the user picks Ann here while the second list also shows Ann, the second
    // list is cleared and Start is disabled until another name is picked there.
    if (!ok)
        ComboBox2->setCurrentIndex(-1);
    Button1->setEnabled(ok);
}

void TForm6::ComboBox2Change() {
    const bool ok = twoDifferentPlayers();
    if (!ok)
        ComboBox1->setCurrentIndex(-1);
    Button1->setEnabled(ok);
}

void TForm6::Button1Click() {
    // Start is enabled only for two different names; a direct call without them starts nothing.
    if (!twoDifferentPlayers())
        return;
    // The names are read before accept(), and the dialog is closed before the host starts the
    // match.
    const QString first = ComboBox1->currentText();
    const QString second = ComboBox2->currentText();
    accept();
    host_.twoPlayersChosen(first, second);
}
