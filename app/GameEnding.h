#pragma once
// How the game ends when nobody may be there to answer: a quit signal (a logout or a shutdown,
// Ctrl+C, a closed terminal), or the desktop session ending through its session manager. The game
// then ends at once, boxes and dialogs open or not, and its progress is written once more.

#include "app/QuitSignals.h"

#include <QObject>

class GameWindows;
class QtPrompt;

class GameEnding : public QObject {
public:
    // Ends the game of `windows`, whose boxes `prompt` shows, on SIGTERM, SIGINT and SIGHUP (see
    // QuitSignals) and when the application is told to quit (the session manager's end of the
    // session, which closes every window) or leaves its event loop; keeps the saves when a session
    // manager asks the game to save its data. Made once the windows exist, before the event loop
    // runs; one per process.
    GameEnding(QtPrompt& prompt, GameWindows& windows);
    ~GameEnding() override;
    GameEnding(const GameEnding&) = delete;
    GameEnding& operator=(const GameEnding&) = delete;

    // The end, at once: from now on every box is written to standard error instead of shown, every
    // box, dialog and menu on screen closes, the main window closes (its shutdown tries each save
    // once more and stops the sound) and every event loop ends, the application's with status 0.
    // Code that waited under a box goes on without an answer and opens no other. Runs once.
    void EndNow();
    // Whether EndNow() has run: a quit signal that comes while a box of the start-up is open ends
    // the game before the application's event loop has begun, and that loop must then not begin.
    bool Ended() const { return ending_; }
    // A session manager's request to save (it allows no box, and the logout may still be
    // cancelled): waits until every change so far is on disk, and the game goes on. A failure is
    // said afterwards, as during play.
    void SaveForSession();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QtPrompt& prompt_;
    GameWindows& windows_;
    bool ending_ = false;
    QuitSignals signals_;
};
