// Tarvelo: the program entry. Reads the command line, finds the game's files and the player's files
// (GameLocations.h), creates the game session and the main window (each of the seven other windows
// is built when it is first needed), runs its start-up and the event loop until the main window is
// closed. The pictures are decoded on threads of their own meanwhile, and the sound device opens
// on another once the window is on screen, so that the window is there sooner.

#include "app/CommandLine.h"
#include "app/GameLocations.h"
#include "app/QuitSignals.h"
#include "app/SingleInstance.h"
#include "app/X11Transport.h"
#include "match/Random.h"
#include "media/audio/AudioSdl.h"
#include "media/audio/MusicController.h"
#include "media/pictures/StartupPictures.h"
#include "ui/DialogKeys.h"
#include "ui/FixedTexts.h"
#include "ui/Fonts.h"
#include "ui/GameWindows.h"
#include "ui/Prompt.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QFileInfo>
#include <QScopeGuard>

#include <memory>
#include <optional>

namespace {

// The executable's folder, known before the QApplication exists: the link Qt reads for it too.
QString ExecutableFolder() {
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
}

// Said by a second start that could not ask the running copy to come to the front (no session bus).
QString AlreadyRunningText(const QString& playerFolder) {
    const QString locale = qEnvironmentVariable("LANGUAGE") + qEnvironmentVariable("LC_ALL") +
                           qEnvironmentVariable("LC_MESSAGES") + qEnvironmentVariable("LANG");
    return (locale.startsWith(QLatin1String("ru"))
                ? QString::fromUtf8("Tarvelo уже запущена для файлов игрока в %1.")
                : QStringLiteral("Tarvelo is already running for the player files in %1."))
        .arg(playerFolder);
}

} // namespace

int main(int argc, char** argv) {
    const CommandLine options = ReadCommandLine(argc, argv); // --help and --version end the program here
    const GameLocations locations =
        FindGameLocations(ExecutableFolder(), qEnvironmentVariable("XDG_DATA_HOME"), UserHomeFolder());
    // Decoding starts before Qt does; the main window takes the pictures during its start-up. They
    // are those drawn at twice the pixels when the window will surely be drawn above 1x.
    const QString windowPlacement =
        WindowPlacementFile(qEnvironmentVariable("XDG_CONFIG_HOME"), UserHomeFolder());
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
    // The sound device opens in the background when the music is first asked for, once the window is
    // on screen; a failure is reported then.
    SdlSound sound(SdlSound::Opening::OnFirstUse);
    QApplication::setApplicationName(fixedtext::ApplicationTitle());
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
    switch (instance.ClaimPlayerFolder()) {
    case SingleInstance::Claim::First:
        break;
    case SingleInstance::Claim::Activated:
        return 0;
    case SingleInstance::Claim::AlreadyRunning:
        prompt.info(AlreadyRunningText(locations.playerFiles));
        return 0;
    }
    const GameFolders folders{locations.gameFiles, locations.playerFiles, windowPlacement};
    SdlMusicPlayer player(sound);
    MusicController audio(
        sound, player, [&prompt](const QString& text) { prompt.error(text); }, folders.gameFiles);
    audio.SetPlayerFolder(folders.playerFiles); // a machine without sound is told so once, not at every start
    // Boards from the clock, or replayable from the seed given.
    std::unique_ptr<tarvelo::RandomSource> seeded;
    if (options.seed)
        seeded = std::make_unique<tarvelo::SeededRandom>(*options.seed);
    GameWindows windows(folders, prompt, &audio, seeded.get());
    prompt.ShowBoxesOver(&windows.Main());
    instance.SetWindow(&windows.Main());
    // A logout, a shutdown, Ctrl+C or a closed terminal end the game as Exit does: the main window
    // closes (its files are written) and the program ends with status 0, dialogs open or not. So
    // does a session manager that ends the desktop session.
    const auto quit = [&windows] {
        windows.Main().close();
        QCoreApplication::exit(0);
    };
    QuitSignals quitSignals(quit);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, quit);
    windows.StartAndShow(&*pictures);
    return app.exec();
}
