#pragma once
// The game session and its windows: what the program entry runs, and what the window tests drive.
// The session and the main window are made at once. Each of the other windows is built the first
// time it is needed (a dialog when a command first shows it, the analysis window when its hidden key
// first shows it), since none is on screen before a player asks for it: a window never opened costs
// neither start-up time nor memory.

#include "session/GameSession.h"
#include "ui/AboutBox.h"
#include "ui/AnalysisWindow.h"
#include "ui/ChoosePlayerDialog.h"
#include "ui/MainWindow.h"
#include "ui/NewPlayerDialog.h"
#include "ui/RecordsDialog.h"
#include "ui/ReviewWindow.h"
#include "ui/RulesViewer.h"
#include "ui/ShortcutsWindow.h"
#include "ui/TwoPlayerDialog.h"

#include <functional>
#include <memory>

class GameWindows {
public:
    // prompt: every message box. audio: nullptr for a silent game. random: nullptr for the
    // clock-seeded generator. openUrl: how the about box opens the credits file (the desktop's
    // default handler when empty). Nothing is read until StartAndShow().
    GameWindows(const GameFolders& folders, Prompt& prompt, GameAudio* audio,
                tarvelo::RandomSource* random = nullptr, std::function<bool(const QUrl&)> openUrl = {});
    ~GameWindows();
    GameWindows(const GameWindows&) = delete;
    GameWindows& operator=(const GameWindows&) = delete;

    // The main window's start-up sequence, then the window on screen. pictures: the start-up
    // pictures already being decoded (see MainWindow::Start).
    void StartAndShow(StartupPictures* pictures = nullptr);

    GameSession& Session() { return session_; }
    MainWindow& Main() { return main_; }

private:
    // The dialog, built now if it is not yet.
    QDialog* Dialog(MainWindow::Dialog which);
    AnalysisWindow* Analysis();

    GameFolders folders_;
    Prompt& prompt_;
    std::function<bool(const QUrl&)> openUrl_;
    // Destroyed in the reverse order: the other windows first, then the main window, then the
    // session they all show.
    GameSession session_;
    MainWindow main_;
    std::unique_ptr<AnalysisWindow> analysis_;
    std::unique_ptr<NewPlayerDialog> newPlayer_;
    std::unique_ptr<RecordsDialog> records_;
    std::unique_ptr<TwoPlayerDialog> twoPlayers_;
    std::unique_ptr<ChoosePlayerDialog> choosePlayer_;
    std::unique_ptr<AboutBox> about_;
    std::unique_ptr<RulesViewer> rules_;
    std::unique_ptr<ReviewWindow> review_;
    std::unique_ptr<ShortcutsWindow> shortcuts_;
};
