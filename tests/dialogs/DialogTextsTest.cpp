// Every dialog takes the texts of the language in the settings each time it is shown: one table of
// the dialogs, each shown in English and then in Russian.

#include "tests/support/Hosts.h"
#include "ui/AboutBox.h"
#include "ui/ChoosePlayerDialog.h"
#include "ui/NewPlayerDialog.h"
#include "ui/RecordsDialog.h"
#include "ui/TwoPlayerDialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A text the dialog shows: what a child named `child` reads ("" for the window title).
struct Shown {
    // Object name of the child; an empty name stands for the window title.
    const char* child;
    QString english, russian;
};

// A dialog factory built around the host, with the texts expected in each language.
struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(support::FakeHost&)> make;
    std::vector<Shown> texts;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const DialogCase& c, std::ostream* os) {
    *os << c.name;
}

// Strips the mnemonic from a label or a button and reads the first column header of a table. An
// unknown child, or one of another type, gives "<no name>", so the test fails with the name in the
// message.
QString TextOf(QWidget* dialog, const char* child) {
    if (*child == '\0')
        return dialog->windowTitle();
    QObject* found = dialog->findChild<QObject*>(QLatin1String(child));
    if (auto* label = qobject_cast<QLabel*>(found))
        return support::WithoutMnemonic(label->text());
    if (auto* button = qobject_cast<QPushButton*>(found))
        return support::WithoutMnemonic(button->text());
    if (auto* table = qobject_cast<QTableWidget*>(found))
        return table->horizontalHeaderItem(0)->text();
    return QStringLiteral("<no %1>").arg(QLatin1String(child));
}

// Each case gets a fresh fixture; the application must exist before any widget is built.
class DialogTexts : public ::testing::TestWithParam<DialogCase> {
protected:
    DialogTexts() { support::EnsureApplication(); }
    support::FakeHost host;
};

// One dialog object is shown twice and the language changes while it is hidden, so the texts must
// be set at each showing and not only when the dialog is built.
TEST_P(DialogTexts, FollowTheLanguageAtEveryShowing) {
    const DialogCase& c = GetParam();
    // The registry holds one player before the dialog is built.
    host.registry.AddPlayer("Zed", "pw");
    const std::unique_ptr<QWidget> dialog = c.make(host);
    for (const int language : {1, 2}) {
        host.settings.SetLanguageIndex(language);
        dialog->show();
        for (const Shown& shown : c.texts)
            EXPECT_EQ(TextOf(dialog.get(), shown.child), language == 1 ? shown.english : shown.russian)
                << "'" << shown.child << "' in language " << language;
        dialog->hide();
    }
}

// The last argument names each instance by its case, for example
// Cases/DialogTexts.FollowTheLanguageAtEveryShowing/Records.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogTexts,
    ::testing::Values(
        DialogCase{"NewPlayer",
                   [](support::FakeHost& host) { return std::make_unique<NewPlayerDialog>(host); },
                   {{"", "New player", "Новый игрок"},
                    {"nameLabel", "Name", "Имя"},
                    {"passwordLabel", "Password", "Пароль"},
                    {"repeatLabel", "Repeat password", "Повторите пароль"},
                    {"okButton", "Ok", "Да"},
                    {"cancelButton", "Cancel", "Отмена"}}},
        DialogCase{"ChoosePlayer",
                   [](support::FakeHost& host) { return std::make_unique<ChoosePlayerDialog>(host); },
                   {{"", "Single game", "Одиночная игра"},
                    {"titleLabel", "Choose player", "Выберите игрока"},
                    {"startButton", "Start", "Начать"}}},
        DialogCase{"TwoPlayers",
                   [](support::FakeHost& host) { return std::make_unique<TwoPlayerDialog>(host); },
                   {{"", "Two players", "Два игрока"}, {"startButton", "Start", "Начать"}}},
        DialogCase{"Records",
                   [](support::FakeHost& host) { return std::make_unique<RecordsDialog>(host); },
                   {{"", "Records", "Рекорды"}, {"recordsTable", "Name", "Имя"}, {"okButton", "Ok", "Да"}}},
        DialogCase{"About",
                   [](support::FakeHost& host) { return std::make_unique<AboutBox>(host); },
                   {{"", "About ...", "Об игре"},
                    {"versionLabel", "Version 1.0", "Версия 1.0"},
                    {"authorLabel", "The Tarvelo developers", "Разработчики Tarvelo"},
                    {"rightsLabel", "Licence: GNU GPL v3 or later", "Лицензия: GNU GPL v3 или новее"},
                    {"creditsLabel", "Credits and licences", "Авторы и лицензии"},
                    {"okButton", "Ok", "Да"}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
