// The sound device opening in the background when the game first asks for sound, on real SDL2
// output: what is asked for before it is open waits for it, a device that fails is reported once and
// only when the window is on screen, and the end-of-track notice still arrives on the user-interface
// thread. What was heard is read from the final mix; nothing asserts on time.

#include "data/RuntimeFiles.h"
#include "media/audio/AudioSdl.h"
#include "media/audio/MusicController.h"
#include "tests/support/AudioSupport.h"
#include "tests/support/MatchFakes.h"
#include "tests/support/WindowSupport.h"
#include "ui/BoardArea.h"
#include "ui/GameWindows.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace support;

// The game's sound with the device opening in the background on first use, as the program entry
// makes it, over a folder with the four tracks. Nothing is asked of it while it is built.
struct OpeningRig : AudioRig {
    explicit OpeningRig(Driver driver) : AudioRig(driver, SdlSound::Opening::OnFirstUse) { WriteTracks(1); }
};

TEST(SoundDeviceOpening, AMoveEffectAskedForMeanwhileIsHeardOnceTheDeviceIsOpen) {
    OpeningRig rig(Driver::Dummy);
    WriteFile(rig.dir.filePath(QString::fromLatin1(tarvelo::files::MoveSound)), ToneWav(2.0));
    // No event has been handled since the sound was made: from this thread it is still opening.
    ASSERT_TRUE(rig.sound->IsOpening());
    EXPECT_FALSE(rig.sound->Available());
    rig.controller->PlayMoveEffect();

    ASSERT_TRUE(rig.WaitUntilOpened());
    ASSERT_TRUE(rig.sound->Available()) << rig.sound->Status().toStdString();
    ASSERT_TRUE(MixMoreBuffers(10));
    EXPECT_GT(MixPeak(), Audible);
    EXPECT_TRUE(rig.errors.isEmpty()) << rig.errors.join("; ").toStdString();
}

TEST(SoundDeviceOpening, ShutdownBeforeTheDeviceIsOpenDropsWhatWaited) {
    OpeningRig rig(Driver::Dummy);
    WriteFile(rig.dir.filePath(QString::fromLatin1(tarvelo::files::MoveSound)), ToneWav(2.0));
    ASSERT_TRUE(rig.sound->IsOpening());
    rig.controller->PlayMoveEffect();
    rig.controller->StartMusic(true);
    rig.controller->StopAll();

    ASSERT_TRUE(rig.WaitUntilOpened());
    ASSERT_TRUE(rig.sound->Available()) << rig.sound->Status().toStdString();
    ASSERT_TRUE(MixMoreBuffers(20));
    EXPECT_LT(MixPeak(), Silent);
    EXPECT_TRUE(rig.recorder->opened.isEmpty());
    EXPECT_TRUE(rig.errors.isEmpty()) << rig.errors.join("; ").toStdString();
}

TEST(SoundDeviceOpening, MusicAskedForMeanwhileStartsOnceOpenAndEachEndArrivesOnTheUserInterfaceThread) {
    OpeningRig rig(Driver::Disk);
    ASSERT_TRUE(rig.sound->IsOpening());
    rig.controller->StartMusic(true);
    EXPECT_TRUE(rig.recorder->opened.isEmpty());
    EXPECT_EQ(rig.controller->MusicTrack(), 1);

    ASSERT_TRUE(rig.WaitUntilOpened());
    ASSERT_TRUE(rig.sound->Available()) << rig.sound->Status().toStdString();
    EXPECT_EQ(rig.recorder->opened, QStringList{QString::fromLatin1(tarvelo::files::MusicTracks[0])});
    EXPECT_FALSE(rig.recorder->IsStopped());
    // The first track ends by itself (about 3.5 s of sound): its notice starts the second.
    ASSERT_TRUE(WaitFor([&rig] { return rig.recorder->opened.size() >= 2; }, 20000));
    EXPECT_EQ(rig.recorder->opened[1], QString::fromLatin1(tarvelo::files::MusicTracks[1]));
    EXPECT_GE(rig.recorder->notices, 1);
    EXPECT_EQ(rig.recorder->foreignThreadNotices, 0);
    EXPECT_GT(MixPeak(), Audible) << "the tracks were not heard (soundfont?)";
    EXPECT_TRUE(rig.errors.isEmpty()) << rig.errors.join("; ").toStdString();
}

// The failure waits for the music to be asked for, and is said once however often it is asked.
TEST(SoundDeviceOpening, AFailedDeviceIsReportedOnceWhenTheMusicWouldStart) {
    OpeningRig rig(Driver::None);
    rig.controller->PlayMoveEffect(); // the first use: the opening begins, and fails
    ASSERT_TRUE(WaitFor([&rig] { return !rig.sound->IsOpening(); }, 20000));
    EXPECT_FALSE(rig.sound->Available());
    EXPECT_TRUE(rig.errors.isEmpty()) << "reported before the music was asked for";
    rig.controller->PlayMoveEffect();
    EXPECT_TRUE(rig.errors.isEmpty());

    rig.controller->StartMusic(true);
    ASSERT_EQ(rig.errors.size(), 1);
    EXPECT_TRUE(rig.errors[0].contains("No audio device")) << rig.errors[0].toStdString();
    rig.controller->MusicSwitched(false);
    rig.controller->MusicSwitched(true);
    EXPECT_EQ(rig.errors.size(), 1);
}

// Whether the opening is under way or was never asked for, the device is free for the next sound.
TEST(SoundDeviceOpening, ADeviceStillOpeningWhenDestroyedIsClosedForTheNextOne) {
    EnsureApplication();
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    for (SdlSound::Opening opening :
         {SdlSound::Opening::InBackground, SdlSound::Opening::OnFirstUse, SdlSound::Opening::InBackground}) {
        SdlSound sound(opening);
        SdlMusicPlayer player(sound);
    }
    SdlSound sound;
    EXPECT_TRUE(sound.Available()) << sound.Status().toStdString();
}

// The program entry's order: the device opens in the background when the music is first asked for,
// once the window is painted; a device that cannot open is said in one box, with the window already
// on screen.
TEST(SoundDeviceOpening, TheWindowShowsAFailedDeviceOnceItIsOnScreen) {
    EnsureApplication();
    QTemporaryDir dir;
    WriteRuntimeFolder(dir.path());
    ScopedEnv driver("SDL_AUDIODRIVER", "nosuch");
    RecordingPrompt prompt;
    tarvelo::testing::ScriptedRandom random;
    SdlSound sound(SdlSound::Opening::OnFirstUse);
    SdlMusicPlayer player(sound);
    MusicController audio(
        sound, player, [&prompt](const QString& text) { prompt.error(text); }, dir.path(),
        [](int lo, int) { return lo; });
    GameWindows windows(GameFolders{dir.path(), dir.path()}, prompt, &audio, &random);
    bool painted = false;
    QObject::connect(windows.Main().findChild<BoardArea*>(QStringLiteral("boardArea")),
                     &BoardArea::firstPainted, [&painted] { painted = true; });
    std::vector<bool> shownAtBox, paintedAtBox;
    prompt.duringError = [&] {
        shownAtBox.push_back(windows.Main().isVisible());
        paintedAtBox.push_back(painted);
    };

    windows.StartAndShow();
    ASSERT_TRUE(WaitFor([&prompt] { return !prompt.errors.isEmpty(); }));
    ASSERT_EQ(prompt.errors.size(), 1);
    EXPECT_TRUE(prompt.errors[0].contains("No audio device")) << prompt.errors[0].toStdString();
    EXPECT_EQ(shownAtBox, std::vector<bool>{true});
    EXPECT_EQ(paintedAtBox, std::vector<bool>{true});

    QAction* music = ActionNamed(&windows.Main(), "musicAction");
    ASSERT_TRUE(ChooseFromMenus(&windows.Main(), music));
    ASSERT_TRUE(ChooseFromMenus(&windows.Main(), music));
    EXPECT_TRUE(music->isChecked()); // off and on again
    EXPECT_EQ(prompt.errors.size(), 1);
    windows.Main().close();
}

} // namespace

int main(int argc, char** argv) {
    support::EnsureApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
