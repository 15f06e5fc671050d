// The end of the game when nobody is there to answer, on the real windows with real boxes: a quit
// signal raised in this process, or the application's quit as a session manager sends it at the end
// of the session, comes while a real modal box or dialog runs its own event loop. The box closes, the
// shutdown saves what it can (a box it would open goes to standard error), and the application's
// event loop ends with status 0. A recorder that never blocks could not show any of this.

#include "app/GameEnding.h"
#include "data/PlayerRegistry.h"
#include "data/Settings.h"
#include "tests/support/MatchFakes.h"
#include "tests/support/WindowSupport.h"
#include "ui/GameWindows.h"
#include "ui/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace support;

// Runs `act` once on the first modal window that is open, from inside its event loop.
void WhenModalOpens(std::function<void(QWidget* modal)> act) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(modal);
    });
    poll->start();
}

class GameEndingTest : public ::testing::Test {
protected:
    GameEndingTest() { EnsureApplication(); }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        WriteRuntimeFolder(dir.path());
        windows = std::make_unique<GameWindows>(GameFolders{dir.path(), dir.path()}, prompt, &audio, &random);
        ending.emplace(prompt, *windows);
        windows->StartAndShow();
        prompt.ShowBoxesOver(&windows->Main());
    }
    void TearDown() override {
        ending.reset();
        windows.reset();
    }

    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    MainWindow& Main() { return windows->Main(); }
    void Trigger(const char* action) {
        ASSERT_TRUE(ChooseFromMenus(&Main(), ActionNamed(&Main(), action))) << action;
    }
    // Opt.dat can no longer be written: every save of the settings fails from now on.
    void BreakSettingsFile() {
        QFile::remove(Path("Opt.dat"));
        QDir().mkdir(Path("Opt.dat"));
    }
    int SkinOnDisk() {
        tarvelo::PlayerRegistry registry;
        tarvelo::LoadPlayerRegistry(registry, Path("Rec.dat").toStdString());
        return registry.SkinNumber();
    }

    QTemporaryDir dir;
    QtPrompt prompt;
    RecordingAudio audio;
    tarvelo::testing::ScriptedRandom random;
    std::unique_ptr<GameWindows> windows;
    std::optional<GameEnding> ending;
};

// ---- a quit signal or the session's end while a box or dialog waits

struct Waiting {
    const char* name;
    const char* command;     // the menu command that opens what waits
    const char* waitingName; // its object name; empty for a message box
};
struct Ender {
    const char* name;
    int signal; // 0: the application's quit, sent as the session manager sends it
};
struct EndingCase {
    Waiting waiting;
    Ender ender;
};

class EndingWhileWaiting : public GameEndingTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingWhileWaiting, ClosesWhatWaitsSavesTheProgressAndEndsWithStatusZero) {
    const EndingCase& c = GetParam();
    Trigger("skinTwoAction"); // the progress the ending must keep
    BreakSettingsFile();

    // A message box is gone once its exec() has returned; a dialog stays, hidden.
    QPointer<QWidget> waiting;
    bool waited = false;
    QString waitingName, boxText;
    WhenModalOpens([&](QWidget* modal) {
        waiting = modal;
        waited = true;
        waitingName = modal->objectName();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            boxText = box->text();
        if (c.ender.signal != 0) {
            ::raise(c.ender.signal);
        } else {
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
        }
    });
    QTimer::singleShot(0, &Main(), [this, &c] { Trigger(c.waiting.command); });
    ::testing::internal::CaptureStderr();
    const int status = QApplication::exec();
    const std::string said = ::testing::internal::GetCapturedStderr();
    ending.reset(); // no watchdog from here on

    EXPECT_EQ(status, 0);
    ASSERT_TRUE(waited) << "nothing waited";
    EXPECT_EQ(waitingName, QLatin1String(c.waiting.waitingName));
    if (*c.waiting.waitingName == '\0') {
        EXPECT_TRUE(boxText.startsWith(Path("Opt.dat") + ": ")) << boxText.toStdString();
    }
    EXPECT_TRUE(waiting.isNull() || !waiting->isVisible()) << "what waited is still on screen";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(Main().isVisible());
    EXPECT_TRUE(windows->Session().ShutdownStarted());
    EXPECT_EQ(audio.stops, 1);
    EXPECT_EQ(SkinOnDisk(), 2);
    // The shutdown's own failure to write Opt.dat is said where nobody has to answer it.
    const std::string failure = "Tarvelo: " + Path("Opt.dat").toStdString() + ": ";
    EXPECT_NE(said.find(failure), std::string::npos) << said;
}

constexpr Waiting ErrorBox{"ErrorBox", "russianAction", ""}; // the failed save of the language
constexpr Waiting NewPlayer{"NewPlayerDialog", "newPlayerAction", "newPlayerDialog"};
constexpr Waiting About{"AboutBox", "aboutAction", "aboutBox"};

INSTANTIATE_TEST_SUITE_P(Cases, EndingWhileWaiting,
                         ::testing::Values(EndingCase{ErrorBox, {"Sigterm", SIGTERM}},
                                           EndingCase{ErrorBox, {"SessionEnd", 0}},
                                           EndingCase{NewPlayer, {"Sigint", SIGINT}},
                                           EndingCase{NewPlayer, {"SessionEnd", 0}},
                                           EndingCase{About, {"Sighup", SIGHUP}}),
                         [](const ::testing::TestParamInfo<EndingCase>& info) {
                             return std::string(info.param.waiting.name) + "Then" + info.param.ender.name;
                         });

// ---- a session manager's request to save

TEST_F(GameEndingTest, ASessionManagersRequestToSaveOnlyWaitsForTheSaves) {
    BreakSettingsFile();
    Trigger("skinTwoAction");
    Trigger("russianAction"); // its save fails
    bool boxDuringTheSave = false;
    bool saving = true;
    QString said;
    WhenModalOpens([&](QWidget* modal) {
        boxDuringTheSave = saving;
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            said = box->text();
        modal->close();
    });
    ending->SaveForSession();
    saving = false;
    // On disk when the request returns, without the event loop having run.
    EXPECT_EQ(SkinOnDisk(), 2);
    EXPECT_FALSE(boxDuringTheSave);
    // The game goes on: the logout may still be cancelled.
    EXPECT_TRUE(Main().isVisible());
    EXPECT_FALSE(windows->Session().ShutdownStarted());
    EXPECT_EQ(audio.stops, 0);
    // The failure is said afterwards, from the event loop, as during play.
    ASSERT_TRUE(WaitFor([&] { return !said.isEmpty(); }));
    EXPECT_TRUE(said.startsWith(Path("Opt.dat") + ": ")) << said.toStdString();
}

} // namespace
