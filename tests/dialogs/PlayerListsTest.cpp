// The dialogs that list the registered players: choose player, two players and records.

#include "tests/dialogs/FakeHost.h"
#include "ui/Unit5.h"
#include "ui/Unit6.h"
#include "ui/Unit7.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What a player's choice in a drop-down list does: the list shows the item, then reports it.
void Choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    Q_EMIT list->activated(index);
}

QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->itemText(i));
    return items;
}

class PlayerLists : public ::testing::Test {
protected:
    PlayerLists() { EnsureApplication(); }
    void addPlayers(std::initializer_list<const char*> names) {
        for (const char* name : names)
            host.registry().AddPlayer(name, std::string(name) + "-pw");
    }
    FakeHost host;
};

// ---- choose player ----

TEST_F(PlayerLists, ChoosePlayerOffersEveryNameInSlotOrderWithStartDisabled) {
    addPlayers({"Zed", "amy", "Amy"});
    TForm7 dialog(host);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Single game");
    EXPECT_EQ(dialog.Label1->text(), "Choose player");
    EXPECT_EQ(dialog.Label2->text(), "Password");
    EXPECT_EQ(dialog.Button1->text(), "Start");
    EXPECT_EQ(Items(dialog.ComboBox1), (QStringList{"Zed", "amy", "Amy"}));
    EXPECT_EQ(dialog.ComboBox1->currentIndex(), -1);
    EXPECT_FALSE(dialog.Button1->isEnabled());
    EXPECT_EQ(dialog.Edit1->echoMode(), QLineEdit::Password);
}

TEST_F(PlayerLists, ChoosePlayerIgnoresEnterBeforeANameIsChosenInThisShowing) {
    addPlayers({"Zed", "Amy"});
    TForm7 dialog(host);
    dialog.show();
    Choose(dialog.ComboBox1, 0);
    dialog.hide();

    // A choice of an earlier showing does not carry over.
    dialog.show();
    QTest::keyClicks(dialog.Edit1, "Zed-pw");
    QTest::keyClick(dialog.Edit1, Qt::Key_Return);
    EXPECT_TRUE(host.prompt_.infos.isEmpty());
    EXPECT_TRUE(host.singleChoices.empty());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PlayerLists, ChoosePlayerRefusesAWrongPasswordThenAcceptsTheRightOne) {
    addPlayers({"Zed", "Amy", "Bob"});
    TForm7 dialog(host);
    dialog.show();
    Choose(dialog.ComboBox1, 1);
    EXPECT_TRUE(dialog.Button1->isEnabled());

    dialog.Edit1->setText("Zed-pw");
    dialog.Button1Click();
    EXPECT_EQ(host.prompt_.infos, QStringList{"Wrong password!"});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Edit1->text(), "Zed-pw");
    EXPECT_TRUE(host.singleChoices.empty());

    dialog.Edit1->setText("Amy-pw");
    QTest::keyClick(dialog.Edit1, Qt::Key_Return);
    EXPECT_EQ(host.prompt_.infos.size(), 1);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(host.singleChoices.size(), 1u);
    EXPECT_EQ(host.singleChoices[0].first, 2);
    EXPECT_EQ(host.singleChoices[0].second, "Amy");
}

TEST_F(PlayerLists, ChoosePlayerEmptiesThePasswordAtEveryShowing) {
    addPlayers({"Zed"});
    TForm7 dialog(host);
    dialog.show();
    dialog.Edit1->setText("typed");
    dialog.hide();
    addPlayers({"Amy"});
    dialog.show();
    EXPECT_TRUE(dialog.Edit1->text().isEmpty());
    EXPECT_EQ(Items(dialog.ComboBox1), (QStringList{"Zed", "Amy"}));
}

TEST_F(PlayerLists, ChoosePlayerTextsFollowTheLanguage) {
    addPlayers({"Zed"});
    host.settings().SetLanguageIndex(2);
    TForm7 dialog(host);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Одиночная игра");
    EXPECT_EQ(dialog.Label1->text(), "Выберите игрока");
    EXPECT_EQ(dialog.Button1->text(), "Начать");
    Choose(dialog.ComboBox1, 0);
    dialog.Edit1->setText("wrong");
    dialog.Button1Click();
    EXPECT_EQ(host.prompt_.infos, QStringList{"Неверный пароль!"});
}

// ---- two players ----

TEST_F(PlayerLists, TwoPlayersNeverEnablesStartWithOnlyOnePlayer) {
    addPlayers({"Zed"});
    TForm6 dialog(host);
    dialog.show();
    EXPECT_EQ(Items(dialog.ComboBox1), QStringList{"Zed"});
    EXPECT_EQ(Items(dialog.ComboBox2), QStringList{"Zed"});
    Choose(dialog.ComboBox1, 0);
    EXPECT_FALSE(dialog.Button1->isEnabled());
    Choose(dialog.ComboBox2, 0);
    EXPECT_FALSE(dialog.Button1->isEnabled());
    EXPECT_EQ(dialog.ComboBox1->currentIndex(), -1);
    dialog.Button1Click();
    EXPECT_TRUE(host.twoChoices.empty());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PlayerLists, TwoPlayersClearsTheOtherListWhenTheSameNameIsChosen) {
    addPlayers({"Zed", "Amy", "Bob"});
    TForm6 dialog(host);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Two players");
    EXPECT_EQ(dialog.Label3->text(), "Choose players");
    EXPECT_TRUE(dialog.Label3->font().bold());
    EXPECT_EQ(dialog.Label1->text(), "The first player");
    EXPECT_EQ(dialog.Label2->text(), "The second player");

    Choose(dialog.ComboBox1, 1);
    EXPECT_FALSE(dialog.Button1->isEnabled());
    Choose(dialog.ComboBox2, 2);
    EXPECT_TRUE(dialog.Button1->isEnabled());

    Choose(dialog.ComboBox2, 1); // Amy in both: the first list lets go
    EXPECT_EQ(dialog.ComboBox1->currentIndex(), -1);
    EXPECT_EQ(dialog.ComboBox2->currentText(), "Amy");
    EXPECT_FALSE(dialog.Button1->isEnabled());

    Choose(dialog.ComboBox1, 0);
    EXPECT_TRUE(dialog.Button1->isEnabled());
    Choose(dialog.ComboBox1, 1); // Amy in both again: now the second list lets go
    EXPECT_EQ(dialog.ComboBox2->currentIndex(), -1);
    EXPECT_FALSE(dialog.Button1->isEnabled());
}

TEST_F(PlayerLists, TwoPlayersStartClosesAndHandsOverBothNames) {
    addPlayers({"Zed", "Amy", "Bob"});
    TForm6 dialog(host);
    dialog.show();
    Choose(dialog.ComboBox1, 2);
    Choose(dialog.ComboBox2, 0);
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(host.twoChoices.size(), 1u);
    EXPECT_EQ(host.twoChoices[0].first, "Bob");
    EXPECT_EQ(host.twoChoices[0].second, "Zed");

    // The next showing starts over from the registry with nothing chosen.
    dialog.show();
    EXPECT_EQ(dialog.ComboBox1->currentIndex(), -1);
    EXPECT_EQ(dialog.ComboBox2->currentIndex(), -1);
    EXPECT_FALSE(dialog.Button1->isEnabled());
    EXPECT_EQ(dialog.ComboBox1->count(), 3);
}

// ---- records ----

TEST_F(PlayerLists, RecordsListPlayersInSlotOrderWithTheirOpenPictures) {
    addPlayers({"Zed", "Amy", "Bob"});
    host.registry().SetPictureOpened(2, 2, true);
    host.registry().SetPictureOpened(2, 3, true);
    TForm5 dialog(host);
    dialog.show();

    EXPECT_EQ(dialog.windowTitle(), "Records");
    QTableWidget* grid = dialog.StringGrid1;
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Name");
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Open");
    EXPECT_EQ(grid->columnWidth(0), 347);
    EXPECT_EQ(grid->columnWidth(1), 64);
    const std::vector<std::pair<QString, QString>> expected{{"Zed", "4"}, {"Amy", "6"}, {"Bob", "4"}};
    ASSERT_EQ(grid->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(grid->item(row, 0)->text(), expected[row].first);
        EXPECT_EQ(grid->item(row, 1)->text(), expected[row].second);
    }
}

TEST_F(PlayerLists, RecordsAreRebuiltAtEveryShowingInTheCurrentLanguage) {
    TForm5 dialog(host);
    dialog.show();
    EXPECT_EQ(dialog.StringGrid1->rowCount(), 0);
    dialog.hide();

    addPlayers({"Zed"});
    host.settings().SetLanguageIndex(2);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Рекорды");
    EXPECT_EQ(dialog.StringGrid1->horizontalHeaderItem(0)->text(), "Имя");
    EXPECT_EQ(dialog.StringGrid1->horizontalHeaderItem(1)->text(), "Открыто");
    ASSERT_EQ(dialog.StringGrid1->rowCount(), 1);
    EXPECT_EQ(dialog.StringGrid1->item(0, 0)->text(), "Zed");
}

} // namespace
