#pragma once
// The eight windows of the game, created in their order and handed to the main window: what the
// program entry runs, and what the window tests drive.

#include "ui/AboutBox.h"
#include "ui/AnalysisWindow.h"
#include "ui/ChoosePlayerDialog.h"
#include "ui/MainWindow.h"
#include "ui/NewPlayerDialog.h"
#include "ui/RecordsDialog.h"
#include "ui/RulesViewer.h"
#include "ui/TwoPlayerDialog.h"

#include <functional>

class GameWindows {
public:
    // prompt: every message box. audio: nullptr for a silent game. random: nullptr for the
    // clock-seeded generator. openUrl: how the about box opens the web page (the desktop's default
    // handler when empty). Nothing is read until Start().
    GameWindows(const GameFolders& folders, Prompt& prompt, GameAudio* audio,
                tarvelo::RandomSource* random = nullptr, std::function<bool(const QUrl&)> openUrl = {});
    GameWindows(const GameWindows&) = delete;
    GameWindows& operator=(const GameWindows&) = delete;

    // The main window's start-up sequence, then the window on screen. pictures: the start-up
    // pictures already being decoded (see MainWindow::Start).
    void StartAndShow(StartupPictures* pictures = nullptr);

    MainWindow& Main() { return main_; }

private:
    MainWindow main_;
    AnalysisWindow analysis_;
    NewPlayerDialog newPlayer_;
    RecordsDialog records_;
    TwoPlayerDialog twoPlayers_;
    ChoosePlayerDialog choosePlayer_;
    AboutBox about_;
    RulesViewer rules_;
};
