#include "ui/GameWindows.h"

#include "data/RuntimeFiles.h"

GameWindows::GameWindows(const GameFolders& folders, Prompt& prompt, GameAudio* audio,
                         tarvelo::RandomSource* random, std::function<bool(const QUrl&)> openUrl)
    : session_(folders.playerFiles, prompt, audio, random), main_(session_, folders) {
    main_.SetOtherWindowsBuilder([this, folders, &prompt, openUrl = std::move(openUrl)]() mutable {
        BuildOtherWindows(folders, prompt, std::move(openUrl));
    });
}

GameWindows::~GameWindows() {
    // The searches' account has nowhere to go once the analysis window is gone.
    session_.SetAnalysisSink(nullptr);
}

void GameWindows::BuildOtherWindows(const GameFolders& folders, Prompt& prompt,
                                    std::function<bool(const QUrl&)> openUrl) {
    analysis_ = std::make_unique<AnalysisWindow>(session_);
    newPlayer_ = std::make_unique<NewPlayerDialog>(session_, &main_);
    records_ = std::make_unique<RecordsDialog>(session_, &main_);
    twoPlayers_ = std::make_unique<TwoPlayerDialog>(session_, &main_);
    choosePlayer_ = std::make_unique<ChoosePlayerDialog>(session_, &main_);
    about_ = std::make_unique<AboutBox>(session_,
                                        folders.GameFile(QString::fromLatin1(tarvelo::files::AboutPicture)),
                                        std::move(openUrl), &main_);
    rules_ = std::make_unique<RulesViewer>(session_, prompt, folders.gameFiles, &main_);
    session_.SetAnalysisSink(analysis_.get());
    main_.SetAnalysisWindow(analysis_.get());
    main_.SetNewPlayerDialog(newPlayer_.get());
    main_.SetRecordsDialog(records_.get());
    main_.SetTwoPlayerDialog(twoPlayers_.get());
    main_.SetChoosePlayerDialog(choosePlayer_.get());
    main_.SetAboutBox(about_.get());
    main_.SetRulesViewer(rules_.get());
}

void GameWindows::StartAndShow(StartupPictures* pictures) {
    main_.Start(pictures);
    main_.ShowAsLeft();
}
