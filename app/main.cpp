// Tarvelo: the program entry. Reads the command line, finds the game's files and the player's files
// (GameLocations.h), creates the main window (the seven others follow in their order once it is on
// screen), runs its start-up and the event loop until the main window is closed. The pictures are
// decoded on threads of their own meanwhile, and the sound device opens on another once the window
// is on screen, so that the window is there sooner.

#include "app/CommandLine.h"
#include "app/GameLocations.h"
#include "match/Random.h"
#include "ui/DialogKeys.h"
#include "ui/FixedTexts.h"
#include "ui/Fonts.h"
#include "ui/GameWindows.h"
#include "ui/Prompt.h"
#include "media/pictures/StartupPictures.h"
#include "media/audio/AudioSdl.h"
#include "media/audio/MusicController.h"

#include <QApplication>
#include <QFileInfo>

#include <memory>

namespace {

// The executable's folder, known before the QApplication exists: the link Qt reads for it too.
QString ExecutableFolder() {
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
}

} // namespace

int main(int argc, char** argv) {
    const CommandLine options = ReadCommandLine(argc, argv); // --help and --version end the program here
    const GameLocations locations =
        FindGameLocations(ExecutableFolder(), qEnvironmentVariable("XDG_DATA_HOME"), UserHomeFolder());
    // Decoding starts before Qt does; the main window takes the pictures during its start-up.
    StartupPictures pictures(locations.gameFiles);
    QApplication app(argc, argv);
    // The sound device opens in the background when the music is first asked for, once the window is
    // on screen; a failure is reported then.
    SdlSound sound(SdlSound::Opening::OnFirstUse);
    QApplication::setApplicationName(fixedtext::ApplicationTitle());
    QGuiApplication::setDesktopFileName(QStringLiteral(TARVELO_APP_ID)); // the desktop's menu entry and icon
    RegisterGameFonts();
    InstallContextMenuKey(); // Shift+F10 opens a context menu wherever the Menu key does

    // Boxes shown during start-up (a missing folder, a failed file) come before the main window is
    // on screen; they are parented to it as soon as it exists.
    QtPrompt prompt;
    for (const QString& problem : PrepareGameLocations(locations))
        prompt.error(problem);
    if (locations.playerFiles.isEmpty())
        return 1; // never the working directory
    const GameFolders folders{locations.gameFiles, locations.playerFiles};
    SdlMusicPlayer player(sound);
    MusicController audio(
        sound, player, [&prompt](const QString& text) { prompt.error(text); }, folders.gameFiles);
    // Boards from the clock, or replayable from the seed given.
    std::unique_ptr<tarvelo::RandomSource> seeded;
    if (options.seed)
        seeded = std::make_unique<tarvelo::SeededRandom>(*options.seed);
    GameWindows windows(folders, prompt, &audio, seeded.get());
    prompt.setParent(&windows.Main());
    windows.StartAndShow(&pictures);
    return app.exec();
}
