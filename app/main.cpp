// Tarvelo: the program entry. Reads the command line, finds the game's files and the player's files
// (GameLocations.h), creates the game session and the main window (each of the seven other windows
// is built when it is first needed), runs its start-up and the event loop until the main window is
// closed. The pictures are decoded on threads of their own meanwhile, and the sound device opens
// on another once the window is on screen, so that the window is there sooner.

#include "app/CommandLine.h"
#include "app/GameEnding.h"
#include "app/GameLocations.h"
#include "app/SingleInstance.h"
#include "app/X11Transport.h"
#include "match/Random.h"
#include "media/audio/AudioSdl.h"
#include "media/audio/MusicController.h"
#include "media/pictures/StartupPictures.h"
#include "ui/DialogKeys.h"
#include "session/GameTexts.h"
#include "ui/Fonts.h"
#include "ui/GameOptions.h"
#include "ui/GameWindows.h"
#include "ui/Prompt.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QScopeGuard>

#include <climits>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// The executable's folder, known before the QApplication exists: the link Qt reads for it too, read
// as the bytes it holds (a Qt string would lose those that are not UTF-8).
QByteArray ExecutableFolder() {
    char target[PATH_MAX + 1] = {};
    const ssize_t length = ::readlink("/proc/self/exe", target, PATH_MAX);
    if (length <= 0)
        return {};
    const QByteArray program(target, length);
    const qsizetype slash = program.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : program.left(slash);
}

} // namespace

int main(int argc, char** argv) {
    const CommandLine options = ReadCommandLine(argc, argv); // --help and --version end the program here
    // The launcher's token for bringing a window to the front, handed to a copy already running.
    const QVariantMap launch = SingleInstance::PlatformDataOfThisStart();
    const GameLocations locations =
        FindGameLocationsNative(ExecutableFolder(), qgetenv("XDG_DATA_HOME"), UserHomeFolderNative());
    // Decoding starts before Qt does; the main window takes the pictures during its start-up. They
    // are those drawn at twice the pixels when the window will surely be drawn above 1x.
    const QString windowPlacement =
        WindowPlacementFile(UsablePath(qgetenv("XDG_CONFIG_HOME")), UserHomeFolder());
    std::optional<StartupPictures> pictures(
        std::in_place, locations.gameFiles,
        StartupPictureScale(ReadWindowPlacement(windowPlacement), qEnvironmentVariable("QT_SCALE_FACTOR"),
                            qEnvironmentVariable("QT_SCREEN_SCALE_FACTORS")));
    PreferSocketTransport();
    QApplication app(argc, argv);
    FinishSocketTransport(app);
    // The picture threads end before the application does, on every way out of main: made after
    // the application, this guard runs before it is torn down.
    const auto endPictures = qScopeGuard([&pictures] { pictures.reset(); });
    // Made once the windows exist; kept until everything else of the game is gone, so that its
    // watchdog bounds the whole of an ending by a signal (see QuitSignals).
    std::optional<GameEnding> ending;
    // The sound device opens in the background when the music is first asked for, once the window is
    // on screen; a failure is reported then.
    SdlSound sound(SdlSound::Opening::OnFirstUse);
    QApplication::setApplicationName(gametext::ApplicationTitle());
    QGuiApplication::setDesktopFileName(QStringLiteral(TARVELO_APP_ID)); // the desktop's menu entry and icon
    RegisterGameFonts();
    InstallContextMenuKey(); // Shift+F10 opens a context menu wherever the Menu key does

    // Boxes shown during start-up (a missing folder, a failed file) come before the main window is
    // on screen; they are shown over it as soon as it exists.
    QtPrompt prompt;
    for (const QString& problem : PrepareGameLocations(locations))
        prompt.error(problem);
    if (locations.playerFiles.isEmpty())
        return 1; // never the working directory
    // One copy per player folder: a second start brings the first window to the front and ends.
    SingleInstance instance(QStringLiteral(TARVELO_APP_ID), locations.playerFiles);
    switch (instance.ClaimPlayerFolder(launch)) {
    case SingleInstance::Claim::First:
        break;
    case SingleInstance::Claim::Activated:
    case SingleInstance::Claim::Unreachable: // said on the standard error: no box where there is a bus
        return 0;
    case SingleInstance::Claim::AlreadyRunning:
        prompt.info(gametext::AlreadyRunning(gametext::DesktopLanguage(), locations.playerFiles));
        return 0;
    }
    // A folder where the game can keep nothing: said once, and the game runs all the same.
    if (const QString problem = instance.SaveProblem(); !problem.isEmpty())
        prompt.error(problem);
    const GameFolders folders{locations.gameFiles, locations.playerFiles, windowPlacement,
                              GameOptionsFile(windowPlacement)};
    SdlMusicPlayer player(sound);
    MusicController audio(
        sound, player, [&prompt](const QString& text) { prompt.error(text); }, folders.gameFiles);
    audio.SetPlayerFolder(folders.playerFiles); // a machine without sound is told so once, not at every start
    // Boards from the clock, or replayable from the seed given.
    std::unique_ptr<tarvelo::RandomSource> seeded;
    if (options.seed)
        seeded = std::make_unique<tarvelo::SeededRandom>(*options.seed);
    GameWindows windows(folders, prompt, &audio, seeded.get());
    // The rules run under app.exec(): a command deeper than that would be inside a box or dialog.
    windows.Session().SetRuleLoopLevel(1);
    prompt.ShowBoxesOver(&windows.Main());
    instance.SetWindow(&windows.Main());
    // A logout, a shutdown, Ctrl+C or a closed terminal end the game as Exit does, at once: the
    // boxes and dialogs close, the main window closes (its files are written) and the program ends
    // with status 0. So does a session manager that ends the desktop session; its request to save
    // only waits for the saves.
    ending.emplace(prompt, windows);
    windows.StartAndShow(&*pictures);
    if (ending->Ended())
        return 0; // ended while a box of the start-up was open
    return app.exec();
}
