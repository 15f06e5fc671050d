// The new-player dialog: who gets created, which message is shown when, and what the fields keep.

#include "tests/dialogs/FakeHost.h"
#include "ui/Unit4.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString NameTaken = QStringLiteral("Such name already exists. Try once again.");
const QString PasswordsDiffer = QStringLiteral("Passwords does not coincide. Repeat.");
const QString BadName =
    QStringLiteral("The name may use only Latin and Cyrillic letters, digits and common signs.");
const QString BadPassword =
    QStringLiteral("The password may use only Latin and Cyrillic letters, digits and common signs.");

class NewPlayerDialog : public ::testing::Test {
protected:
    NewPlayerDialog() {
        EnsureApplication();
        dialog = std::make_unique<TForm4>(host);
    }

    void open() {
        dialog->show();
        host.prompt_.infos.clear();
    }
    void type(const QString& name, const QString& password, const QString& repeat) {
        dialog->Edit1->setText(name);
        dialog->Edit2->setText(password);
        dialog->Edit3->setText(repeat);
    }
    int playerCount() {
        int count = 0;
        for (int slot = 1; slot <= tarvelo::MaxPlayers; ++slot)
            count += host.registry().PlayerName(slot).empty() ? 0 : 1;
        return count;
    }

    FakeHost host;
    std::unique_ptr<TForm4> dialog;
};

TEST_F(NewPlayerDialog, FirstPlayerIsStoredEnablesTheGameCommandsAndCloses) {
    open();
    EXPECT_EQ(dialog->windowTitle(), "New player");
    type("Anna", "secret", "secret");
    dialog->Button1Click();

    EXPECT_TRUE(host.prompt_.infos.isEmpty());
    EXPECT_EQ(host.registry().PlayerName(1), "Anna");
    EXPECT_TRUE(host.registry().CheckPassword(1, "secret"));
    EXPECT_EQ(host.registry().CountOpenedPictures(1), 4);
    EXPECT_EQ(host.commandsEnabled, 1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->Edit1->text().isEmpty());
}

struct RefusalCase {
    const char* what;
    QString name, password, repeat;
    QString message; // the one message expected; empty: the player is accepted
};
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.what;
}

class NewPlayerRefusal : public NewPlayerDialog, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(NewPlayerRefusal, ShowsOneMessageKeepsTheNameAndEmptiesThePasswords) {
    const RefusalCase& c = GetParam();
    host.registry().AddPlayer("Anna", "pw");
    open();
    type(c.name, c.password, c.repeat);
    dialog->Button1Click();

    if (c.message.isEmpty()) {
        EXPECT_TRUE(host.prompt_.infos.isEmpty()) << host.prompt_.infos.join('|').toStdString();
        EXPECT_EQ(playerCount(), 2);
        EXPECT_EQ(host.registry().PlayerName(2), c.name.toStdString());
        EXPECT_FALSE(dialog->isVisible());
        return;
    }
    EXPECT_EQ(host.prompt_.infos, QStringList{c.message});
    EXPECT_EQ(playerCount(), 1);
    EXPECT_EQ(host.commandsEnabled, 0);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->Edit1->text(), c.name);
    EXPECT_TRUE(dialog->Edit2->text().isEmpty());
    EXPECT_TRUE(dialog->Edit3->text().isEmpty());
}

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

TEST_F(NewPlayerDialog, EmptyNameIsRefusedAlsoWhenEverySlotIsTaken) {
    for (int i = 1; i <= tarvelo::MaxPlayers; ++i)
        host.registry().AddPlayer("P" + std::to_string(i), "pw");
    open();
    type("", "x", "x");
    dialog->Button1Click();

    EXPECT_EQ(host.prompt_.infos, QStringList{NameTaken});
    // Nobody was dropped to make room for a nameless player.
    EXPECT_EQ(host.registry().PlayerName(1), "P1");
    EXPECT_EQ(host.registry().PlayerName(50), "P50");
    EXPECT_EQ(host.commandsEnabled, 0);
}

TEST_F(NewPlayerDialog, EnterInTheRepeatFieldConfirmsOnceAndEnterElsewhereDoesNothing) {
    open();
    type("Anna", "pw", "pw");
    QTest::keyClick(dialog->Edit1, Qt::Key_Return);
    QTest::keyClick(dialog->Edit2, Qt::Key_Return);
    EXPECT_EQ(playerCount(), 0);
    EXPECT_TRUE(host.prompt_.infos.isEmpty());

    QTest::keyClick(dialog->Edit3, Qt::Key_Return);
    EXPECT_EQ(playerCount(), 1);
    EXPECT_EQ(host.commandsEnabled, 1);
    EXPECT_TRUE(host.prompt_.infos.isEmpty());
}

TEST_F(NewPlayerDialog, EnterWithDifferentPasswordsShowsTheMessageOnce) {
    open();
    type("Anna", "pw", "wp");
    QTest::keyClick(dialog->Edit3, Qt::Key_Return);
    EXPECT_EQ(host.prompt_.infos, QStringList{PasswordsDiffer});
}

TEST_F(NewPlayerDialog, EveryWayOfClosingEmptiesTheFields) {
    const auto closers = std::vector<std::pair<const char*, std::function<void()>>>{
        {"Cancel", [&] { dialog->Button2Click(); }},
        {"close box", [&] { dialog->close(); }},
        {"Escape", [&] { QTest::keyClick(dialog->Edit1, Qt::Key_Escape); }},
    };
    for (const auto& [how, closeIt] : closers) {
        open();
        type("Anna", "pw", "p");
        closeIt();
        EXPECT_FALSE(dialog->isVisible()) << how;
        open();
        EXPECT_TRUE(dialog->Edit1->text().isEmpty()) << how;
        EXPECT_TRUE(dialog->Edit2->text().isEmpty()) << how;
        EXPECT_TRUE(dialog->Edit3->text().isEmpty()) << how;
        dialog->hide();
    }
    EXPECT_EQ(playerCount(), 0);
}

TEST_F(NewPlayerDialog, FieldsHoldTwentyCharactersAndPasswordsShowStars) {
    open();
    for (QLineEdit* edit : {dialog->Edit1, dialog->Edit2, dialog->Edit3}) {
        QTest::keyClicks(edit, "abcdefghijklmnopqrstuvwxyz");
        EXPECT_EQ(edit->text(), "abcdefghijklmnopqrst");
    }
    EXPECT_EQ(dialog->Edit1->displayText(), "abcdefghijklmnopqrst");
    EXPECT_EQ(dialog->Edit2->displayText(), QString(20, '*'));
    EXPECT_EQ(dialog->Edit3->displayText(), QString(20, '*'));
}

TEST_F(NewPlayerDialog, TextsFollowTheLanguage) {
    host.settings().SetLanguageIndex(2);
    dialog->ApplyLanguageTexts();
    open();
    EXPECT_EQ(dialog->windowTitle(), "Новый игрок");
    EXPECT_EQ(dialog->Label1->text(), "Имя");
    EXPECT_EQ(dialog->Label2->text(), "Пароль");
    EXPECT_EQ(dialog->Label3->text(), "Повторите пароль");
    EXPECT_EQ(dialog->Button1->text(), "Да");
    EXPECT_EQ(dialog->Button2->text(), "Отмена");

    type(QStringLiteral("\u65E5"), "x", "x");
    dialog->Button1Click();
    type("Bob", QStringLiteral("\u65E5"), QStringLiteral("\u65E5"));
    dialog->Button1Click();
    type("Bob", "a", "b");
    dialog->Button1Click();
    EXPECT_EQ(host.prompt_.infos,
              (QStringList{"Имя может содержать только латинские и русские буквы, цифры и обычные знаки.",
                           "Пароль может содержать только латинские и русские буквы, цифры и обычные знаки.",
                           "Пароли не совпадают. Повторите."}));
}

} // namespace
