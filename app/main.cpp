// Tarvelo: the program entry. Creates the eight windows in their order and runs the event loop
// until the main window is closed. Where the game's files and the player's files are is decided in
// GameLocations.h.

#include "app/CommandLine.h"
#include "app/GameLocations.h"
#include "ui/Fonts.h"
#include "ui/media/AudioSdl.h"
#include "ui/media/MusicController.h"
#include "ui/Prompt.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"
#include "ui/Unit6.h"
#include "ui/Unit7.h"
#include "ui/Unit8.h"
#include "ui/Unit9.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
    ReadCommandLine(argc, argv); // --help and --version end the program here, before any window
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    QGuiApplication::setDesktopFileName(QStringLiteral(TARVELO_APP_ID)); // the desktop's menu entry and icon
    RegisterGameFonts();

    // Boxes shown during start-up (a failed file, a silent sound device) come before the main
    // window is on screen; they are parented to it as soon as it exists.
    QtPrompt prompt;
    const GameLocations locations = FindGameLocations(
        QCoreApplication::applicationDirPath(), qEnvironmentVariable("XDG_DATA_HOME"), UserHomeFolder());
    for (const QString& problem : PrepareGameLocations(locations))
        prompt.error(problem);
    if (locations.playerFiles.isEmpty())
        return 1; // never the working directory
    const GameFolders folders{locations.gameFiles, locations.playerFiles};
    SdlSound sound;
    SdlMusicPlayer player(sound);
    MusicController audio(sound, player, [&prompt](const QString& text) { prompt.error(text); },
                          folders.gameFiles);
    TForm3 form3(folders, &prompt, &audio);
    prompt.setParent(&form3);
    TForm1 form1(form3);
    form3.setAnalysisWindow(&form1, &form1);
    TForm4 form4(form3, &form3);
    form3.setNewPlayerDialog(&form4, [&form4] { form4.ApplyLanguageTexts(); });
    TForm5 form5(form3, &form3);
    form3.setRecordsDialog(&form5);
    TForm6 form6(form3, &form3);
    form3.setTwoPlayerDialog(&form6);
    TForm7 form7(form3, &form3);
    form3.setChoosePlayerDialog(&form7);
    TForm8 form8(form3, &form3);
    form8.loadImage(folders.GameFile(QStringLiteral("datas/about.bmp")));
    form3.setAboutBox(&form8);
    TForm9 form9(form3, &form3);
    form9.setRulesFolder(folders.gameFiles);
    form3.setRulesViewer(&form9);

    form3.Start();
    form3.show();
    return app.exec();
}
