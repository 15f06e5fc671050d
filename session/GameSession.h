#pragma once
// The game session: everything a run of the game holds beneath its windows. The settings record with
// the language tables, the player registry, the run-time values, the match and the picture
// progression live here, with the operations the windows ask for. What changes on screen is told to
// the main window through SessionView; the other windows see the narrow interfaces of GameHost.h.
// No widget lives here.
//
// How a move travels: a command of the window reaches the match, which returns what happened; the
// session commits that at once (a won picture opened, a lost one closed, handed to the file writer)
// and only then tells the view. The computer's reply is searched on a thread of its own and comes
// back as another outcome. A result box is shown after the command's call stack has unwound, when
// nothing of a rule is left half-applied; no rule command runs inside the nested loop of a box or
// dialog (NestedRuleCommands counts any that would).

#include "data/FileError.h"
#include "data/PlayerRegistry.h"
#include "data/Settings.h"
#include "match/Match.h"
#include "match/Random.h"
#include "match/Review.h"
#include "match/Search.h"
#include "base/ThreadHandover.h"
#include "session/GameHost.h"
#include "session/PlayerFileWriter.h"
#include "session/SearchWorker.h"
#include "session/SessionView.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class GameAudio;
class Prompt;
class SessionView;

// The values of a run that no file keeps.
struct RunValues {
    int CurrentPlayer = 0;    // slot of the single-game player; 0 before one is chosen
    int CurrentPicture = 0;   // picture of the single game; 0 while the gallery is freshly shown
    QString FirstPlayerName;  // shown for the first side
    QString SecondPlayerName; // shown for the second side in a two-player match
};

class GameSession final : public TwoPlayerHost,
                          public ChoosePlayerHost,
                          public NewPlayerHost,
                          public AnalysisHost {
public:
    // playerFolder: where Opt.dat and Rec.dat are read and written. prompt: every message box.
    // audio: nullptr for a silent game. random: nullptr for the clock-seeded generator. Nothing is
    // read until LoadPlayerFiles().
    GameSession(QString playerFolder, Prompt& prompt, GameAudio* audio = nullptr,
                tarvelo::RandomSource* random = nullptr);
    ~GameSession() override;
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The main window, told of every change from now on; nullptr while there is none.
    void SetView(SessionView* view);
    // Where the computer's searches write their account: the analysis window once it has been built
    // (it is built only when it is shown). nullptr: nowhere, and the searches make no account.
    void SetAnalysisSink(tarvelo::AnalysisSink* sink) { analysisSink_ = sink; }
    // The depth of event loops the rule commands run at: 1 under the program's own loop, 0 (the
    // default) where a test drives the session without one. A command that runs deeper, inside a box
    // or dialog's loop, is counted.
    void SetRuleLoopLevel(int level) { ruleLoopLevel_ = level; }
    int NestedRuleCommands() const { return nestedRuleCommands_; }

    // ---- start-up and shutdown
    // Removes what an interrupted save left, reads both player files and reports each failure; the
    // game goes on with what could be read (readable built-in texts, an empty registry). Then the
    // score panel's start-up look: three noughts, the difference in white, no names.
    void LoadPlayerFiles();
    // Saves both files (each failure reported; a failed settings file must not cost the players
    // their progress) and stops the sound. Runs once; later calls do nothing.
    void Shutdown();
    // Every change that a later run would see is written as it happens, by the file writer's thread
    // (see PlayerFileWriter), and what the screen shows as done waits until it is on disk (a new
    // player, a stored digest, a won or lost picture, the skin, the language): a kill at any moment
    // never loses a change the player has seen. The wait is the disk's (some milliseconds); while it
    // lasts longer, `busy` shows it (the window's pointer). This waits until what has been changed so
    // far is on disk, and says what failed.
    void FinishSaves();
    void SetBusyIndicator(std::function<void(bool)> busy) { busy_ = std::move(busy); }
    // Called on the writing thread before each write: tests and benchmarks make the disk slow with
    // it. Set before the first change.
    void SetBeforeWrite(std::function<void()> hook) { writer_->SetBeforeWrite(std::move(hook)); }
    // Waits until what has been changed so far is on disk (or has failed), and says nothing here:
    // what the writes did is said later on this thread, as during play. For a session manager's
    // request to save, which allows no box and may still let the game run on.
    void FlushSaves();
    bool ShutdownStarted() const { return shutdownStarted_; }

    // ---- what the windows read
    const tarvelo::SettingsRecord& Settings() const { return settings_; }
    const tarvelo::PlayerRegistry& Registry() const { return registry_; }
    const RunValues& Values() const { return values_; }
    const tarvelo::Match& CurrentMatch() const { return match_; }
    // Whether the computer is thinking or a shown step (a result box, a deferred command) is still to
    // come: what a test waits for before it looks.
    bool Busy() const { return search_.Busy() || stepsWaiting_ > 0; }
    // Whether the gallery is on show.
    bool GalleryShown() const { return galleryShown_; }
    // The skin whose pictures are in use (1 until another has loaded).
    int SkinInUse() const { return skinInUse_; }
    // The score panel as the session has set it.
    QString LabelText(tarvelo::PanelLabel label) const;
    tarvelo::Rgb LabelColor(tarvelo::PanelLabel label) const;
    // The computer's strength: false, the look-ahead its picture sets (the default); true, best play.
    bool StrongComputer() const { return strongComputer_; }
    // Whether the skins may change now: only between matches.
    bool SkinsCanChange() const { return match_.State().MatchOver == 1; }
    // Whether picture 1..24 is open to the current player.
    bool PictureOpen(int picture) const;
    // Whether the gallery shows the lock over picture 1..24: only over a closed flag (0); a
    // hand-edited flag of another value shows no lock, though the picture is not open either.
    bool PictureLocked(int picture) const;
    bool SfxOn() const { return sfxOn_; }
    bool MusicOn() const { return musicOn_; }

    // ---- commands
    void ChooseLanguage(int languageIndex);
    // The skin in use has changed to `skin` (its pictures are loaded). remember: the stored choice
    // follows (not at start-up, where the stored choice is what was loaded).
    void SkinChosen(int skin, bool remember = true);
    // Game > Single game and Game > Two players, before their dialog: the running match ends
    // without a result and the board shows the plain background.
    void PrepareSingleGame();
    void PrepareTwoPlayers();
    // A thumbnail of the gallery was chosen: the game of an open picture starts.
    void PictureChosen(int picture);
    // A click on the board area; `cell` as tarvelo::Match::Click takes it.
    void BoardClick(std::optional<tarvelo::Cell> cell);
    // Game > Undo: what tarvelo::Match::Undo takes back (CurrentMatch().CanUndo() says whether it can).
    void Undo();
    // Game > Hint: best play for the side to move is searched on the searches' thread; the view is
    // shown its best cell and what it leads to (SessionView::ShowHint), until the position changes.
    // Does nothing unless CanHint().
    void Hint();
    bool CanHint() const;
    // Game > Review: the review of the match that has ended, made on the searches' thread; `done`
    // runs on this thread with it (nothing when the game ends first). Does nothing unless CanReview().
    void Review(std::function<void(std::shared_ptr<const tarvelo::MatchReview>)> done);
    bool CanReview() const;
    // Options > Computer. Never changes how pictures open.
    void SetStrongComputer(bool strong) { strongComputer_ = strong; }
    // The Options > Sound switches; both are on at every start and never saved.
    void SwitchSfx(bool on) { sfxOn_ = on; }
    void SwitchMusic(bool on);
    // The end of start-up, once the window is on screen: the music starts if it is switched on.
    // Runs once; nothing after shutdown.
    void StartMusic();

    // ---- the other windows' interfaces (GameHost.h)
    QString LanguageText(int entry) const override;
    int LanguageIndex() const override { return settings_.LanguageIndex(); }
    const tarvelo::PlayerRegistry& Players() const override { return registry_; }
    Prompt& Messages() override { return prompt_; }
    bool CheckPassword(int slot, const std::string& typed) override;
    int AddPlayer(const std::string& name, const std::string& password) override;
    void SinglePlayerChosen(int slot, const QString& name) override;
    int SignedInPlayer() const override { return signedIn_; }
    void TwoPlayersChosen(const QString& firstName, const QString& secondName) override;
    const tarvelo::Match& MatchInPlay() const override { return match_; }

private:
    // Every rule command goes through here: counts one run inside a nested loop, then the command.
    template <typename Command> tarvelo::MatchOutcome RunRule(Command command);
    // What a command did: committed (pictures, files) at once, then shown, the result box later.
    void Apply(const tarvelo::MatchOutcome& outcome);
    void ShowMove(const tarvelo::MoveRecord& move, bool repaintEachCell);
    // The score panel and the board as the match stands (after moves were taken back).
    void ShowPosition();
    void ShowStart(tarvelo::MatchOutcome::Start start, int picture);
    void CommitResult(tarvelo::MatchResult result);
    void ShowResult(tarvelo::MatchResult result);
    // The position has changed: a hint on show or on its way no longer holds.
    void ForgetHint();
    // The match in play ends without a result (a won picture on show dropped too when asked), and
    // the animation stops.
    void EndMatchShown(bool dropPendingWin);
    // The computer's reply is searched now, on the search's thread.
    void AskComputer();
    // `step` runs on this thread once the present call stack has unwound.
    void Later(std::function<void()> step);
    void RunWhenUnwound(std::function<void()> step);
    void SetLabel(tarvelo::PanelLabel label, const QString& text);
    void SetColor(tarvelo::PanelLabel label, tarvelo::Rgb color);
    void HideGallery();
    void ResetScorePanel();

    // The registry has dropped slot 1 and moved every player up one slot: CurrentPlayer follows its
    // player, or is gone with it.
    void PlayersMovedUp();
    void ReportFileErrors(const std::vector<tarvelo::FileError>& failures);
    // The files could not be read: each that is there is kept before it is first written over.
    void KeepUnreadableFiles(const std::vector<tarvelo::FileError>& failures);
    void SaveRegistrySoon();
    void SaveSettingsSoon();
    // Waits until the changes put so far are on disk (see FinishSaves), the busy pointer shown after
    // a moment; a disk that does not answer in 10 s is left to finish in the background.
    void Confirm();
    // What a write did, said to the player on this thread: a kept file once, a failure once until a
    // write of that file succeeds again.
    void Told(const session::WriteOutcome& outcome);
    // The texts of the language on screen again: the computer's name on the score panel follows it.
    void LanguageShown();
    // The gallery of the current player, with no picture chosen yet.
    void ShowGallery();

    QString playerFolder_;
    Prompt& prompt_;
    GameAudio* audio_;
    std::unique_ptr<tarvelo::RandomSource> ownRandom_;
    SessionView* view_ = nullptr;
    tarvelo::AnalysisSink* analysisSink_ = nullptr;
    std::function<void(bool)> busy_;

    tarvelo::SettingsRecord settings_;
    tarvelo::PlayerRegistry registry_;
    RunValues values_;
    // The score panel's texts and colours as the rules set them, indexed by tarvelo::PanelLabel.
    std::array<QString, 7> labelTexts_;
    std::array<tarvelo::Rgb, 7> labelColors_;
    bool sfxOn_ = true;
    bool musicOn_ = true;
    bool musicStarted_ = false;
    bool computerNamed_ = false; // the score panel's second name is the computer's, from a single game
    bool shutdownStarted_ = false;
    bool galleryShown_ = false;
    bool strongComputer_ = false;
    int signedIn_ = 0; // the slot of the player signed in during this run; 0: nobody
    int skinInUse_ = 1;
    int ruleLoopLevel_ = 0;
    int nestedRuleCommands_ = 0;
    int stepsWaiting_ = 0;
    unsigned position_ = 0;  // counts the changes of the position: a hint for an older one is dropped
    bool hintShown_ = false;
    unsigned resultShowing_ = 0; // counts the matches started: a result box of an older one only shows
    bool failureSaid_[2] = {false, false}; // indexed by session::PlayerFile
    base::ThreadHandover replies_;        // the writing thread's outcomes arrive here, on this thread
    std::unique_ptr<session::PlayerFileWriter> writer_; // after replies_: ends first
    tarvelo::Match match_;
    QObject later_;              // the steps shown after the call stack has unwound; dropped with it
    session::SearchWorker search_; // last: its thread ends first
};
