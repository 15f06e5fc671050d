#include "ui/GameWindows.h"

#include "data/RuntimeFiles.h"

GameWindows::GameWindows(const GameFolders& folders, Prompt& prompt, GameAudio* audio,
                         tarvelo::RandomSource* random, std::function<bool(const QUrl&)> openUrl)
    : main_(folders, &prompt, audio, random), analysis_(main_), newPlayer_(main_, &main_),
      records_(main_, &main_), twoPlayers_(main_, &main_), choosePlayer_(main_, &main_),
      about_(main_, folders.GameFile(QString::fromLatin1(tarvelo::files::AboutPicture)), std::move(openUrl),
             &main_),
      rules_(main_, prompt, folders.gameFiles, &main_) {
    main_.SetAnalysisWindow(&analysis_, &analysis_);
    main_.SetNewPlayerDialog(&newPlayer_);
    main_.SetRecordsDialog(&records_);
    main_.SetTwoPlayerDialog(&twoPlayers_);
    main_.SetChoosePlayerDialog(&choosePlayer_);
    main_.SetAboutBox(&about_);
    main_.SetRulesViewer(&rules_);
}

void GameWindows::StartAndShow(StartupPictures* pictures) {
    main_.Start(pictures);
    main_.show();
}
