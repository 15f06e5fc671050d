#pragma once
// The game's eight windows on a small runtime folder made by the test, driven as a player drives
// them: mouse clicks at points of the main window (delivered to the widget under the point), menu
// commands through their actions, and the modal dialogs answered with key presses.

#include "data/PlayerRegistry.h"
#include "match/Match.h"
#include "tests/support/MatchFakes.h"
#include "tests/support/Settle.h"
#include "tests/support/WindowSupport.h"
#include "ui/BoardArea.h"
#include "ui/BoardRenderer.h"
#include "ui/GameWindows.h"
#include "ui/MainWindow.h"
#include "ui/PictureControl.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace windowtest {

using namespace support;

class GameWindowTest : public ::testing::Test {
protected:
    GameWindowTest() { EnsureApplication(); }
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override {
        // No rule command ran inside a box's or dialog's own event loop.
        if (windows) {
            EXPECT_EQ(Game().NestedRuleCommands(), 0);
        }
        windows.reset();
    }

    QString Path(const QString& relative) const { return dir.filePath(relative); }

    // The eight windows on the test's folder; nothing is read yet.
    void Create() {
        windows = std::make_unique<GameWindows>(
            GameFolders{dir.path(), dir.path(), {}, Path(QStringLiteral("config/tarvelo/options.conf"))}, prompt,
            &audio, &random);
    }
    // Start-up and the main window on screen.
    void Start() {
        Create();
        windows->StartAndShow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
    }
    // A new run on the same folder, as after a restart of the game.
    void Restart() {
        windows.reset();
        Start();
    }

    MainWindow& Main() { return windows->Main(); }
    GameSession& Game() { return windows->Session(); }
    const tarvelo::MatchState& State() { return Game().CurrentMatch().State(); }
    const tarvelo::Board& Board() { return Game().CurrentMatch().CurrentBoard(); }
    const BoardImages& Images() {
        return Main().findChild<BoardRenderer*>(QStringLiteral("boardRenderer"))->Images();
    }
    BoardArea* Area() { return Main().findChild<BoardArea*>(QStringLiteral("boardArea")); }
    QLabel* Label(const char* name) { return Main().findChild<QLabel*>(QLatin1String(name)); }
    PictureControl* Thumbnail(int picture) {
        return Main().findChild<PictureControl*>(QStringLiteral("thumbnail%1").arg(picture));
    }
    QTimer* AnimationTimer() { return Main().findChild<QTimer*>(QStringLiteral("animationTimer")); }
    QAction* Action(const char* name) { return ActionNamed(&Main(), name); }
    // The menu command `name`, chosen from the keyboard as a player does.
    void Trigger(const char* name) {
        ASSERT_TRUE(ChooseFromMenus(&Main(), Action(name))) << name;
        EXPECT_TRUE(Settle());
    }

    // A point of the client area (below the menu bar) in the main window's coordinates.
    QPoint ClientPoint(QPoint client) { return Area()->mapTo(&Main(), client); }
    // A click, and what follows it shown: the computer's answer, a result box.
    void ClickClient(QPoint client) {
        ClickAt(&Main(), ClientPoint(client));
        EXPECT_TRUE(Settle());
    }
    // Waits until the session has shown everything its commands asked for; inside a box's or
    // dialog's loop that waits until the loop has ended, so there it returns at once.
    bool Settle() {
        if (QThread::currentThread()->loopLevel() > 0)
            return true;
        return support::Settle(Game());
    }
    // Client-area centre of board cell (c, r).
    QPoint CellCentre(int c, int r) {
        const int w = Images().CellWidth, h = Images().CellHeight;
        return {(c - 1) * w + w / 2, 50 + (r - 1) * h + h / 2};
    }
    void ClickCell(int c, int r) { ClickClient(CellCentre(c, r)); }
    void ClickThumbnail(int picture) { ClickClient(Thumbnail(picture)->geometry().center()); }
    // What the window shows at the centre of cell (c, r).
    QColor ShownAt(int c, int r) { return Area()->grab().toImage().pixelColor(CellCentre(c, r)); }

    // Game > Single game, the choose-player dialog answered: the player in row `row` of the list,
    // the password, Enter.
    void SignIn(const QString& password = QStringLiteral("secret"), int row = 0) {
        AnswerNextModal([password, row](QWidget* modal) {
            ASSERT_EQ(modal->objectName(), "choosePlayerDialog");
            auto* list = modal->findChild<QComboBox*>(QStringLiteral("playerList"));
            for (int i = 0; i <= row; ++i)
                QTest::keyClick(list, Qt::Key_Down);
            auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("passwordEdit"));
            QTest::keyClicks(edit, password);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        Trigger("singleGameAction");
    }
    // Signs Anna in and starts the game of `picture` from the gallery, its board drawn from `digits`
    // (column by column).
    void StartPicture(int picture, std::vector<int> digits = {1}) {
        SignIn();
        random.Script(std::move(digits));
        ClickThumbnail(picture);
    }
    // Game > Two players, the dialog answered: Anna in the first list, Boris (found by his first
    // letter) in the second, Start. Both must be registered (WritePlayers).
    void StartTwoPlayers() {
        AnswerNextModal(AnswerTwoPlayers);
        Trigger("twoPlayersAction");
    }
    // The two-player dialog answered: Anna in the first list, Boris in the second, Start.
    static void AnswerTwoPlayers(QWidget* modal) {
        QTest::keyClick(modal->findChild<QComboBox*>(QStringLiteral("firstList")), Qt::Key_Down);
        QTest::keyClick(modal->findChild<QComboBox*>(QStringLiteral("secondList")), Qt::Key_B);
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("startButton")), Qt::LeftButton);
    }
    // Rec.dat with the given players, each with the password "secret".
    void WritePlayers(std::initializer_list<const char*> names) {
        tarvelo::PlayerRegistry registry;
        for (const char* name : names)
            registry.AddPlayer(name, "secret");
        tarvelo::SavePlayerRegistry(registry, Path("Rec.dat").toStdString());
    }
    // Rec.dat with Anna, and the given pictures open to her beside her first ones.
    void WriteRegistry(std::initializer_list<int> open, int skin = 1) {
        tarvelo::PlayerRegistry registry;
        registry.AddPlayer("Anna", "secret");
        for (const int picture : open)
            registry.SetPictureOpened(1, picture, true);
        registry.SetSkinNumber(skin);
        tarvelo::SavePlayerRegistry(registry, Path("Rec.dat").toStdString());
    }

    QTemporaryDir dir;
    RecordingPrompt prompt;
    RecordingAudio audio;
    tarvelo::testing::ScriptedRandom random;
    std::unique_ptr<GameWindows> windows;
};

} // namespace windowtest
