#include "ui/GameWindows.h"

#include "data/RuntimeFiles.h"

GameWindows::GameWindows(const GameFolders& folders, Prompt& prompt, GameAudio* audio,
                         tarvelo::RandomSource* random, std::function<bool(const QUrl&)> openUrl)
    : main_(folders, &prompt, audio, random) {
    main_.SetOtherWindowsBuilder([this, folders, &prompt, openUrl = std::move(openUrl)]() mutable {
        BuildOtherWindows(folders, prompt, std::move(openUrl));
    });
}

void GameWindows::BuildOtherWindows(const GameFolders& folders, Prompt& prompt,
                                    std::function<bool(const QUrl&)> openUrl) {
    analysis_ = std::make_unique<AnalysisWindow>(main_);
    newPlayer_ = std::make_unique<NewPlayerDialog>(main_, &main_);
    records_ = std::make_unique<RecordsDialog>(main_, &main_);
    twoPlayers_ = std::make_unique<TwoPlayerDialog>(main_, &main_);
    choosePlayer_ = std::make_unique<ChoosePlayerDialog>(main_, &main_);
    about_ =
        std::make_unique<AboutBox>(main_, folders.GameFile(QString::fromLatin1(tarvelo::files::AboutPicture)),
                                   std::move(openUrl), &main_);
    rules_ = std::make_unique<RulesViewer>(main_, prompt, folders.gameFiles, &main_);
    main_.SetAnalysisWindow(analysis_.get(), analysis_.get());
    main_.SetNewPlayerDialog(newPlayer_.get());
    main_.SetRecordsDialog(records_.get());
    main_.SetTwoPlayerDialog(twoPlayers_.get());
    main_.SetChoosePlayerDialog(choosePlayer_.get());
    main_.SetAboutBox(about_.get());
    main_.SetRulesViewer(rules_.get());
}

void GameWindows::StartAndShow(StartupPictures* pictures) {
    main_.Start(pictures);
    main_.show();
}
