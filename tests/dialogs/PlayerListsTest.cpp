// The dialogs that list the registered players: choose player, two players and records.

#include "data/PlayerRegistry.h"
#include "tests/support/Hosts.h"
#include "ui/ChoosePlayerDialog.h"
#include "ui/RecordsDialog.h"
#include "ui/TwoPlayerDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A player's choice in a drop-down list: the list opened and the name clicked in it.
void Choose(QComboBox* list, const QString& name) {
    // Fails the test when the name is not in the list. An ASSERT inside this void helper returns
    // only from the helper, so the calling test goes on with its own checks.
    const int index = list->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    // The popup is opened and the item is clicked at the centre of its rectangle, so the combo box
    // sees a user choice. Signals such as activated, which setCurrentIndex does not emit, then
    // fire as they would for a player's click.
    list->showPopup();
    QAbstractItemView* view = list->view();
    const QRect item = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    // Confirms the click landed on the intended row and not on a neighbour.
    ASSERT_EQ(list->currentText(), name);
}

// A missing child is recorded as a failure, but the null pointer is still returned to the caller.
template <typename T> T* Child(QWidget* parent, const char* name) {
    T* child = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Returns the texts in list order, so comparisons also check the order in which the dialogs fill
// the lists.
QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->itemText(i));
    return items;
}

class PlayerLists : public ::testing::Test {
protected:
    PlayerLists() { support::EnsureApplication(); }
    // Each player's password is the name plus "-pw", for example "Zed-pw" for Zed. The tests type
    // these to sign players in.
    void addPlayers(std::initializer_list<const char*> names) {
        for (const char* name : names)
            host.registry.AddPlayer(name, std::string(name) + "-pw");
    }
    support::FakeHost host;
};

// ---- choose player ----

TEST_F(PlayerLists, ChoosePlayerOffersEveryNameInSlotOrderWithStartDisabled) {
    // The names come in slot order, not sorted: Zed, amy, Amy. It also shows that names differing
    // only in case register as separate players.
    addPlayers({"Zed", "amy", "Amy"});
    ChoosePlayerDialog dialog(host);
    auto* list = Child<QComboBox>(&dialog, "playerList");
    auto* password = Child<QLineEdit>(&dialog, "passwordEdit");
    auto* start = Child<QPushButton>(&dialog, "startButton");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Single game");
    EXPECT_EQ(support::WithoutMnemonic(Child<QLabel>(&dialog, "titleLabel")->text()), "Choose player");
    EXPECT_EQ(support::WithoutMnemonic(Child<QLabel>(&dialog, "passwordLabel")->text()), "Password");
    EXPECT_EQ(support::WithoutMnemonic(start->text()), "Start");
    EXPECT_EQ(Items(list), (QStringList{"Zed", "amy", "Amy"}));
    // Index -1 means no name is preselected. Start stays disabled until one is chosen.
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_FALSE(start->isEnabled());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
}

TEST_F(PlayerLists, ChoosePlayerIgnoresEnterBeforeANameIsChosenInThisShowing) {
    addPlayers({"Zed", "Amy"});
    ChoosePlayerDialog dialog(host);
    auto* list = Child<QComboBox>(&dialog, "playerList");
    auto* password = Child<QLineEdit>(&dialog, "passwordEdit");
    auto* start = Child<QPushButton>(&dialog, "startButton");
    dialog.show();
    Choose(list, "Zed");
    dialog.hide();

    // A choice of an earlier showing does not carry over.
    dialog.show();
    EXPECT_FALSE(start->isEnabled());
    QTest::keyClicks(password, "Zed-pw");
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_TRUE(host.prompt.infos.isEmpty());
    EXPECT_TRUE(host.singleChoices.empty());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PlayerLists, ChoosePlayerRefusesAWrongPasswordThenAcceptsTheRightOne) {
    addPlayers({"Zed", "Amy", "Bob"});
    ChoosePlayerDialog dialog(host);
    auto* list = Child<QComboBox>(&dialog, "playerList");
    auto* password = Child<QLineEdit>(&dialog, "passwordEdit");
    auto* start = Child<QPushButton>(&dialog, "startButton");
    dialog.show();
    Choose(list, "Amy");
    EXPECT_TRUE(start->isEnabled());

    // Zed's password does not open Amy. The refusal keeps the typed password, unlike the
    // new-player dialog, and reports no choice.
    password->setText("Zed-pw");
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(host.prompt.infos, QStringList{"Wrong password!"});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(password->text(), "Zed-pw");
    EXPECT_TRUE(host.singleChoices.empty());

    password->setText("Amy-pw");
    // Return in the password field also confirms. The message count stays at 1, and the choice is
    // reported as slot 2, because Amy was the second player added.
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(host.prompt.infos.size(), 1);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(host.singleChoices.size(), 1u);
    EXPECT_EQ(host.singleChoices[0].first, 2);
    EXPECT_EQ(host.singleChoices[0].second, "Amy");
}

// The player signed in earlier in this run is chosen already and starts with Enter, with no password
// asked; another player still needs theirs.
TEST_F(PlayerLists, ChoosePlayerOffersThePlayerSignedInWithoutAskingAgain) {
    addPlayers({"Zed", "Amy", "Bob"});
    // Marks slot 2, Amy, as signed in earlier in this run.
    host.signedIn = 2;
    ChoosePlayerDialog dialog(host);
    auto* list = Child<QComboBox>(&dialog, "playerList");
    auto* password = Child<QLineEdit>(&dialog, "passwordEdit");
    auto* start = Child<QPushButton>(&dialog, "startButton");
    dialog.show();
    EXPECT_EQ(list->currentText(), "Amy");
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(password->isEnabled());
    EXPECT_EQ(password->placeholderText(), "Signed in");
    // Return on the list starts the game at once, because the signed-in player needs no password.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(host.singleChoices.size(), 1u);
    EXPECT_EQ(host.singleChoices[0].first, 2);
    EXPECT_TRUE(host.prompt.infos.isEmpty());

    dialog.show();
    // Moves from Amy at index 1 to Bob at index 2. Bob is not signed in, so the password field is
    // enabled again.
    QTest::keyClick(list, Qt::Key_Down); // Bob
    EXPECT_EQ(list->currentText(), "Bob");
    EXPECT_TRUE(password->isEnabled());
    // Bob's empty password is refused as wrong, and no second choice is recorded.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(host.prompt.infos, QStringList{"Wrong password!"});
    EXPECT_EQ(host.singleChoices.size(), 1u);
    password->setFocus();
    QTest::keyClicks(password, "Bob-pw");
    QTest::keyClick(password, Qt::Key_Return);
    ASSERT_EQ(host.singleChoices.size(), 2u);
    EXPECT_EQ(host.singleChoices[1].first, 3);
}

// A password that cannot be checked (libcrypto missing) is said as the reason, not as a wrong
// password; nobody is signed in and the dialog stays open.
TEST_F(PlayerLists, ChoosePlayerSaysWhyAPasswordCannotBeChecked) {
    addPlayers({"Zed"});
    // The host reports that a password check could not run. The dialog must pass this text
    // verbatim to prompt.errors, not to infos.
    host.checkFailure = "libcrypto could not be loaded: libcrypto.so.3: cannot open shared object file";
    ChoosePlayerDialog dialog(host);
    auto* password = Child<QLineEdit>(&dialog, "passwordEdit");
    dialog.show();
    Choose(Child<QComboBox>(&dialog, "playerList"), "Zed");
    password->setText("Zed-pw");
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(host.prompt.errors, QStringList{QString::fromStdString(host.checkFailure)});
    EXPECT_TRUE(host.prompt.infos.isEmpty());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(host.singleChoices.empty());
}

// Each showing empties the password field and refills the list from the registry. Amy, added while
// the dialog was hidden, therefore appears after Zed.
TEST_F(PlayerLists, ChoosePlayerEmptiesThePasswordAtEveryShowing) {
    addPlayers({"Zed"});
    ChoosePlayerDialog dialog(host);
    auto* list = Child<QComboBox>(&dialog, "playerList");
    auto* password = Child<QLineEdit>(&dialog, "passwordEdit");
    dialog.show();
    password->setText("typed");
    dialog.hide();
    addPlayers({"Amy"});
    dialog.show();
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_EQ(Items(list), (QStringList{"Zed", "Amy"}));
}

TEST_F(PlayerLists, ChoosePlayerSaysAWrongPasswordInTheLanguageOfTheSettings) {
    addPlayers({"Zed"});
    // Language index 2 gives the Russian text for a wrong password.
    host.settings.SetLanguageIndex(2);
    ChoosePlayerDialog dialog(host);
    auto* list = Child<QComboBox>(&dialog, "playerList");
    auto* password = Child<QLineEdit>(&dialog, "passwordEdit");
    auto* start = Child<QPushButton>(&dialog, "startButton");
    dialog.show();
    Choose(list, "Zed");
    password->setText("wrong");
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(host.prompt.infos, QStringList{"Неверный пароль!"});
}

// ---- two players ----

TEST_F(PlayerLists, TwoPlayersNeverEnablesStartWithOnlyOnePlayer) {
    // With one player both lists hold the same name. Choosing it in the second list clears the
    // first (index -1), so Start never becomes enabled, and a click on it records nothing.
    addPlayers({"Zed"});
    TwoPlayerDialog dialog(host);
    auto* first = Child<QComboBox>(&dialog, "firstList");
    auto* second = Child<QComboBox>(&dialog, "secondList");
    auto* start = Child<QPushButton>(&dialog, "startButton");
    dialog.show();
    EXPECT_EQ(Items(first), QStringList{"Zed"});
    EXPECT_EQ(Items(second), QStringList{"Zed"});
    Choose(first, "Zed");
    EXPECT_FALSE(start->isEnabled());
    Choose(second, "Zed");
    EXPECT_FALSE(start->isEnabled());
    EXPECT_EQ(first->currentIndex(), -1);
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_TRUE(host.twoChoices.empty());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PlayerLists, TwoPlayersClearsTheOtherListWhenTheSameNameIsChosen) {
    addPlayers({"Zed", "Amy", "Bob"});
    TwoPlayerDialog dialog(host);
    auto* first = Child<QComboBox>(&dialog, "firstList");
    auto* second = Child<QComboBox>(&dialog, "secondList");
    auto* start = Child<QPushButton>(&dialog, "startButton");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Two players");
    EXPECT_EQ(support::WithoutMnemonic(Child<QLabel>(&dialog, "titleLabel")->text()), "Choose players");
    EXPECT_TRUE(Child<QLabel>(&dialog, "titleLabel")->font().bold());
    EXPECT_EQ(support::WithoutMnemonic(Child<QLabel>(&dialog, "firstLabel")->text()), "The first player");
    EXPECT_EQ(support::WithoutMnemonic(Child<QLabel>(&dialog, "secondLabel")->text()), "The second player");

    Choose(first, "Amy");
    EXPECT_FALSE(start->isEnabled());
    Choose(second, "Bob");
    EXPECT_TRUE(start->isEnabled());

    // When both lists hold the same name, the list just changed keeps it and the other list is
    // cleared. Start then needs a new second name.
    Choose(second, "Amy"); // Amy in both: the first list lets go
    EXPECT_EQ(first->currentIndex(), -1);
    EXPECT_EQ(second->currentText(), "Amy");
    EXPECT_FALSE(start->isEnabled());

    Choose(first, "Zed");
    EXPECT_TRUE(start->isEnabled());
    Choose(first, "Amy"); // Amy in both again: now the second list lets go
    EXPECT_EQ(second->currentIndex(), -1);
    EXPECT_FALSE(start->isEnabled());
}

// Start hands over the names as first and second. The next showing refills both lists from the
// registry with nothing chosen.
TEST_F(PlayerLists, TwoPlayersStartClosesAndHandsOverBothNames) {
    addPlayers({"Zed", "Amy", "Bob"});
    TwoPlayerDialog dialog(host);
    auto* first = Child<QComboBox>(&dialog, "firstList");
    auto* second = Child<QComboBox>(&dialog, "secondList");
    auto* start = Child<QPushButton>(&dialog, "startButton");
    dialog.show();
    Choose(first, "Bob");
    Choose(second, "Zed");
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(host.twoChoices.size(), 1u);
    EXPECT_EQ(host.twoChoices[0].first, "Bob");
    EXPECT_EQ(host.twoChoices[0].second, "Zed");

    // The next showing starts over from the registry with nothing chosen.
    dialog.show();
    EXPECT_EQ(first->currentIndex(), -1);
    EXPECT_EQ(second->currentIndex(), -1);
    EXPECT_FALSE(start->isEnabled());
    EXPECT_EQ(first->count(), 3);
}

// ---- records ----

TEST_F(PlayerLists, RecordsListPlayersInSlotOrderWithTheirOpenPictures) {
    addPlayers({"Zed", "Amy", "Bob"});
    // Opening pictures 2 and 3 for Amy (slot 2) adds to her starting four, so her Open column
    // reads 6 while the others read 4.
    host.registry.SetPictureOpened(2, 2, true);
    host.registry.SetPictureOpened(2, 3, true);
    RecordsDialog dialog(host);
    auto* grid = Child<QTableWidget>(&dialog, "recordsTable");
    dialog.show();

    EXPECT_EQ(dialog.windowTitle(), "Records");
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Name");
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Open");
    // The column widths are fixed at 347 and 64 pixels.
    EXPECT_EQ(grid->columnWidth(0), 347);
    EXPECT_EQ(grid->columnWidth(1), 64);
    const std::vector<std::pair<QString, QString>> expected{{"Zed", "4"}, {"Amy", "6"}, {"Bob", "4"}};
    ASSERT_EQ(grid->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(grid->item(row, 0)->text(), expected[row].first);
        EXPECT_EQ(grid->item(row, 1)->text(), expected[row].second);
    }
}

// With an empty registry the table has no rows. Showing it again after a player is added and the
// language switched rebuilds both the rows and the headers.
TEST_F(PlayerLists, RecordsAreRebuiltAtEveryShowing) {
    RecordsDialog dialog(host);
    auto* grid = Child<QTableWidget>(&dialog, "recordsTable");
    dialog.show();
    EXPECT_EQ(grid->rowCount(), 0);
    dialog.hide();

    addPlayers({"Zed"});
    host.settings.SetLanguageIndex(2);
    dialog.show();
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Открыто");
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 0)->text(), "Zed");
}

} // namespace
