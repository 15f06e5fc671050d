// Tarvelo: the program entry. Creates the eight windows in their order, runs the start-up of the
// main window and the event loop until the main window is closed. The game's files and the
// player's files are read beside the executable.

#include "ui/FixedTexts.h"
#include "ui/Fonts.h"
#include "ui/GameWindows.h"
#include "ui/Prompt.h"
#include "ui/media/AudioSdl.h"
#include "ui/media/MusicController.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(fixedtext::ApplicationTitle());
    RegisterGameFonts();

    const QString here = QCoreApplication::applicationDirPath();
    const GameFolders folders{here, here};

    // Boxes shown during start-up (a failed file, a silent sound device) come before the main
    // window is on screen; they are parented to it as soon as it exists.
    QtPrompt prompt;
    SdlSound sound;
    SdlMusicPlayer player(sound);
    MusicController audio(
        sound, player, [&prompt](const QString& text) { prompt.error(text); }, folders.gameFiles);
    GameWindows windows(folders, prompt, &audio);
    prompt.setParent(&windows.Main());
    windows.StartAndShow();
    return app.exec();
}
