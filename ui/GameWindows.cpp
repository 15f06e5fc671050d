/*
 * Owns the game session, the main window and every secondary window, and wires them together. The
 * constructor hands the main window two builders: one makes the dialog asked for on its first
 * request, the other the analysis window, and both return that same object on every later request.
 * The session gets a hook that shows the busy pointer. The analysis window becomes the session's
 * analysis sink when it is built, and the destructor detaches it before any member is destroyed.
 */
#include "ui/GameWindows.h"

#include "data/RuntimeFiles.h"

#include <QGuiApplication>

GameWindows::GameWindows(const GameFolders& folders, Prompt& prompt, GameAudio* audio,
                         tarvelo::RandomSource* random, std::function<bool(const QUrl&)> openUrl)
    : folders_(folders), prompt_(prompt), openUrl_(std::move(openUrl)),
      session_(folders.playerFiles, prompt, audio, random), main_(session_, folders) {
    // Both builders capture this; main_ is a member, so they cannot outlive this object.
    main_.SetDialogs([this](MainWindow::Dialog which) { return Dialog(which); });
    main_.SetAnalysisWindow([this]() -> QWidget* { return Analysis(); });
    // A change waits for the disk before the screen confirms it: a slow disk shows the busy pointer.
    session_.SetBusyIndicator([](bool busy) {
        // Qt keeps override cursors on a stack: each busy=true pushes one and each false pops one,
        // so the session's calls must come in pairs.
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
}

GameWindows::~GameWindows() {
    // The searches' account has nowhere to go once the analysis window is gone.
    session_.SetAnalysisSink(nullptr);
}

namespace {

// `window`, made by `make` unless it is there already.
template <typename Window, typename Make> Window* Built(std::unique_ptr<Window>& window, Make make) {
    // The builder runs only on the first request; a window once made keeps its state between
    // showings.
    if (!window)
        window = make();
    return window.get();
}

} // namespace

QDialog* GameWindows::Dialog(MainWindow::Dialog which) {
    using D = MainWindow::Dialog;
    switch (which) {
    case D::NewPlayer:
        return Built(newPlayer_, [this] { return std::make_unique<NewPlayerDialog>(session_, &main_); });
    case D::Records:
        return Built(records_, [this] { return std::make_unique<RecordsDialog>(session_, &main_); });
    case D::TwoPlayers:
        return Built(twoPlayers_, [this] { return std::make_unique<TwoPlayerDialog>(session_, &main_); });
    case D::ChoosePlayer:
        return Built(choosePlayer_,
                     [this] { return std::make_unique<ChoosePlayerDialog>(session_, &main_); });
    case D::About:
        return Built(about_, [this] {
            return std::make_unique<AboutBox>(
                session_, folders_.GameFile(QString::fromLatin1(tarvelo::files::AboutPicture)),
                AboutBox::CreditsFile(folders_.gameFiles), openUrl_, &main_);
        });
    case D::Review:
        return Built(review_, [this] { return std::make_unique<ReviewWindow>(&main_); });
    case D::Rules:
        return Built(rules_, [this] {
            return std::make_unique<RulesViewer>(session_, prompt_, folders_.gameFiles, &main_);
        });
    case D::Shortcuts:
        return Built(shortcuts_, [this] { return std::make_unique<ShortcutsWindow>(session_, &main_); });
    }
    // Reached only for a value outside the enumerators; ShowModal then shows nothing.
    return nullptr;
}

AnalysisWindow* GameWindows::Analysis() {
    return Built(analysis_, [this] {
        auto window = std::make_unique<AnalysisWindow>(session_);
        // The sink is set only here, so until the hidden key first asks for the window the session
        // has no sink.
        session_.SetAnalysisSink(window.get());
        return window;
    });
}

void GameWindows::StartAndShow(StartupPictures* pictures) {
    main_.Start(pictures);
    main_.ShowAsLeft();
}
