// The new-player dialog: who gets created, which message is shown when, and what the fields keep.

#include "data/PlayerRegistry.h"
#include "tests/fixtures/FullRegistry.h"
#include "tests/support/Hosts.h"
#include "ui/NewPlayerDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The four English refusals the dialog passes to the host's prompt as info messages. Each refusal
// case below expects exactly one of them, so the texts must match the dialog's word for word.
const QString NameTaken = QStringLiteral("Such name already exists. Try once again.");
const QString PasswordsDiffer = QStringLiteral("Passwords does not coincide. Repeat.");
const QString BadName =
    QStringLiteral("The name may use only Latin and Cyrillic letters, digits and common signs.");
const QString BadPassword =
    QStringLiteral("The password may use only Latin and Cyrillic letters, digits and common signs.");

// Each test gets a fresh FakeHost and its own dialog, so the registry, the recorded messages and
// the record of added players all start empty.
class NewPlayerTest : public ::testing::Test {
protected:
    NewPlayerTest() {
        // A QApplication has to exist before any widget is built. EnsureApplication creates it
        // once for the whole test program and then reuses it.
        support::EnsureApplication();
        dialog = std::make_unique<NewPlayerDialog>(host);
    }

    // The dialog is shown first and the recorded info messages are cleared afterwards, so later
    // assertions see only what the following clicks or keys produced.
    void open() {
        dialog->show();
        host.prompt.infos.clear();
    }
    // The helpers find children by object name. Their results are dereferenced without a check, so
    // these names must match the object names the dialog gives its widgets.
    QLineEdit* edit(const char* name) { return dialog->findChild<QLineEdit*>(QLatin1String(name)); }
    QLabel* label(const char* name) { return dialog->findChild<QLabel*>(QLatin1String(name)); }
    QPushButton* button(const char* name) { return dialog->findChild<QPushButton*>(QLatin1String(name)); }
    // Fills the three fields with setText, which sends no key events. Nothing is confirmed until
    // clickOk or a Return key.
    void type(const QString& name, const QString& password, const QString& repeat) {
        edit("nameEdit")->setText(name);
        edit("passwordEdit")->setText(password);
        edit("repeatEdit")->setText(repeat);
    }
    void clickOk() { QTest::mouseClick(button("okButton"), Qt::LeftButton); }
    // Counts occupied slots by a non-empty name, with slots numbered from 1 to MaxPlayers. For
    // example, with Anna in slot 1 and anna accepted into slot 2, the count is 2.
    int playerCount() {
        int count = 0;
        for (int slot = 1; slot <= tarvelo::MaxPlayers; ++slot)
            count += host.registry.PlayerName(slot).empty() ? 0 : 1;
        return count;
    }

    support::FakeHost host;
    std::unique_ptr<NewPlayerDialog> dialog;
};

// A new player starts with four pictures open. After a successful OK the dialog hides itself and
// clears the name field, so the next showing starts blank.
TEST_F(NewPlayerTest, FirstPlayerIsStoredWithADigestAndTheDialogClosesEmptied) {
    open();
    EXPECT_EQ(dialog->windowTitle(), "New player");
    type("Anna", "secret", "secret");
    clickOk();

    EXPECT_TRUE(host.prompt.infos.isEmpty());
    EXPECT_EQ(host.registry.PlayerName(1), "Anna");
    EXPECT_TRUE(host.registry.CheckPassword(1, "secret"));
    EXPECT_EQ(host.registry.CountOpenedPictures(1), 4);
    EXPECT_EQ(host.added.size(), 1u);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(edit("nameEdit")->text().isEmpty());
}

// One refusal case: the three typed texts and the single message they must cause. The field `what`
// names the case, both in failure output and in the generated test name.
struct RefusalCase {
    const char* what;
    QString name, password, repeat;
    QString message; // the one message expected; empty: the player is accepted
};
// Lets gtest print a failing case by its name rather than dumping its QString fields.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.what;
}

class NewPlayerRefusal : public NewPlayerTest, public ::testing::WithParamInterface<RefusalCase> {};

// Anna is registered first so that the name_in_use cases collide with her. It also means any
// accepted player must land in slot 2.
TEST_P(NewPlayerRefusal, ShowsOneMessageKeepsTheNameAndEmptiesThePasswords) {
    const RefusalCase& c = GetParam();
    host.registry.AddPlayer("Anna", "pw");
    open();
    type(c.name, c.password, c.repeat);
    clickOk();

    // An empty expected message means the player is accepted. Then no message appears, there are
    // two players, the new one is in slot 2, and the dialog has closed.
    if (c.message.isEmpty()) {
        EXPECT_TRUE(host.prompt.infos.isEmpty()) << host.prompt.infos.join('|').toStdString();
        EXPECT_EQ(playerCount(), 2);
        EXPECT_EQ(host.registry.PlayerName(2), c.name.toStdString());
        EXPECT_FALSE(dialog->isVisible());
        return;
    }
    // On a refusal exactly one message appears, nobody is added and the dialog stays open. The
    // name is kept, but both password fields are emptied, so the passwords must be typed again.
    EXPECT_EQ(host.prompt.infos, QStringList{c.message});
    EXPECT_EQ(playerCount(), 1);
    EXPECT_TRUE(host.added.empty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(edit("nameEdit")->text(), c.name);
    EXPECT_TRUE(edit("passwordEdit")->text().isEmpty());
    EXPECT_TRUE(edit("repeatEdit")->text().isEmpty());
}

// The cases fix the order of checks: a name in use is reported before differing passwords, and an
// empty name is reported as taken. Names compare case-sensitively, so anna is accepted next to
// Anna, and so do passwords. A character outside windows-1251 is refused in the name, the password
// or the repeat, while Cyrillic letters and № pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewPlayerRefusal,
    ::testing::Values(RefusalCase{"name_in_use", "Anna", "x", "x", NameTaken},
                      RefusalCase{"name_in_use_and_passwords_differ", "Anna", "a", "b", NameTaken},
                      RefusalCase{"empty_name_while_slots_are_free", "", "x", "x", NameTaken},
                      RefusalCase{"empty_name_and_empty_passwords", "", "", "", NameTaken},
                      RefusalCase{"passwords_differ", "Bob", "abc", "abd", PasswordsDiffer},
                      RefusalCase{"passwords_differ_in_case", "Bob", "abc", "ABC", PasswordsDiffer},
                      RefusalCase{"empty_password_pair", "Bob", "", "", PasswordsDiffer},
                      RefusalCase{"name_outside_windows_1251", QStringLiteral("Bob\u65E5"), "x", "x",
                                  BadName},
                      RefusalCase{"password_outside_windows_1251", "Bob", QStringLiteral("p\u00E4ss"),
                                  QStringLiteral("p\u00E4ss"), BadPassword},
                      RefusalCase{"repeat_outside_windows_1251", "Bob", "pass",
                                  QStringLiteral("pass\U0001F600"), BadPassword},
                      RefusalCase{"same_name_in_other_case_is_accepted", "anna", "x", "x", {}},
                      RefusalCase{"cyrillic_name_and_password_are_accepted",
                                  QStringLiteral("Иван Грозный"),
                                  QStringLiteral("пароль№1"),
                                  QStringLiteral("пароль№1"),
                                  {}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(NewPlayerTest, EmptyNameIsRefusedAlsoWhenEverySlotIsTaken) {
    // The fixture fills all fifty slots. The empty name must be refused as taken, and every
    // existing player must still be in place afterwards.
    tarvelo::LoadPlayerRegistry(host.registry, fixtures::FullRegistryFile()); // P1 .. P50
    open();
    type("", "x", "x");
    clickOk();

    EXPECT_EQ(host.prompt.infos, QStringList{NameTaken});
    // Nobody was dropped to make room for a nameless player.
    EXPECT_EQ(host.registry.PlayerName(1), "P1");
    EXPECT_EQ(host.registry.PlayerName(50), "P50");
    EXPECT_TRUE(host.added.empty());
}

// The confirm button is the dialog's default button: Enter in any field confirms, once.
TEST_F(NewPlayerTest, EnterInAnyFieldConfirmsOnce) {
    // The counter gives each attempt a different name (Anna0, Anna1, Anna2), so none collides with
    // a player added earlier in the loop.
    int expected = 0;
    for (const char* field : {"nameEdit", "passwordEdit", "repeatEdit"}) {
        SCOPED_TRACE(field);
        open();
        type(QStringLiteral("Anna%1").arg(expected), "pw", "pw");
        // Return in any of the three fields confirms. The size of host.added must grow by exactly
        // one per key press, which shows the confirmation runs once.
        QTest::keyClick(edit(field), Qt::Key_Return);
        EXPECT_EQ(playerCount(), ++expected);
        EXPECT_EQ(host.added.size(), std::size_t(expected));
        EXPECT_TRUE(host.prompt.infos.isEmpty());
        EXPECT_FALSE(dialog->isVisible());
    }
    // Enter on Cancel, once it has the focus, cancels.
    open();
    type("Bob", "pw", "pw");
    // Focus is moved to Cancel first, so Return acts on the focused button instead of the default
    // OK button. The player count must stay unchanged.
    button("cancelButton")->setFocus();
    QTest::keyClick(button("cancelButton"), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(playerCount(), expected);
}

TEST_F(NewPlayerTest, EnterWithDifferentPasswordsShowsTheMessageOnce) {
    open();
    type("Anna", "pw", "wp");
    // Return in the repeat field with differing passwords must produce the refusal exactly once,
    // not once per confirming path.
    QTest::keyClick(edit("repeatEdit"), Qt::Key_Return);
    EXPECT_EQ(host.prompt.infos, QStringList{PasswordsDiffer});
}

TEST_F(NewPlayerTest, EveryWayOfClosingEmptiesTheFields) {
    // Three ways to close: clicking Cancel, close() as the window's close box does, and Escape
    // typed in a field. After each one the dialog is shown again and all three fields must be
    // empty; hide() resets things for the next way.
    const auto closers = std::vector<std::pair<const char*, std::function<void()>>>{
        {"Cancel", [&] { QTest::mouseClick(button("cancelButton"), Qt::LeftButton); }},
        {"close box", [&] { dialog->close(); }},
        {"Escape", [&] { QTest::keyClick(edit("nameEdit"), Qt::Key_Escape); }},
    };
    for (const auto& [how, closeIt] : closers) {
        open();
        type("Anna", "pw", "p");
        closeIt();
        EXPECT_FALSE(dialog->isVisible()) << how;
        open();
        EXPECT_TRUE(edit("nameEdit")->text().isEmpty()) << how;
        EXPECT_TRUE(edit("passwordEdit")->text().isEmpty()) << how;
        EXPECT_TRUE(edit("repeatEdit")->text().isEmpty()) << how;
        dialog->hide();
    }
    // No way of closing adds a player. The typed passwords differ anyway, so even a confirmation
    // would have been refused.
    EXPECT_EQ(playerCount(), 0);
}

TEST_F(NewPlayerTest, FieldsHoldTwentyCharactersAndPasswordsShowStars) {
    open();
    // Twenty-six letters are typed key by key into each field, and only the first twenty are kept.
    for (QLineEdit* edit : {edit("nameEdit"), edit("passwordEdit"), edit("repeatEdit")}) {
        QTest::keyClicks(edit, "abcdefghijklmnopqrstuvwxyz");
        EXPECT_EQ(edit->text(), "abcdefghijklmnopqrst");
    }
    EXPECT_EQ(edit("nameEdit")->displayText(), "abcdefghijklmnopqrst");
    // The password fields echo one star per character, so twenty stars for the twenty kept
    // letters.
    EXPECT_EQ(edit("passwordEdit")->displayText(), QString(20, '*'));
    EXPECT_EQ(edit("repeatEdit")->displayText(), QString(20, '*'));
}

// The dialog's own texts are in the table of tests/dialogs/DialogTextsTest; its refusals follow the
// language too.
TEST_F(NewPlayerTest, RefusalsAreSaidInTheLanguageOfTheSettings) {
    // Language index 2 gives the Russian texts. After each refusal the dialog stays open, so the
    // three attempts run in one showing and yield the messages for the name, the password and the
    // differing pair, in that order.
    host.settings.SetLanguageIndex(2);
    open();
    type(QStringLiteral("\u65E5"), "x", "x");
    clickOk();
    type("Bob", QStringLiteral("\u65E5"), QStringLiteral("\u65E5"));
    clickOk();
    type("Bob", "a", "b");
    clickOk();
    EXPECT_EQ(host.prompt.infos,
              (QStringList{"Имя может содержать только латинские и русские буквы, цифры и обычные знаки.",
                           "Пароль может содержать только латинские и русские буквы, цифры и обычные знаки.",
                           "Пароли не совпадают. Повторите."}));
}

} // namespace
