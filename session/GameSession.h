#pragma once
// The game session: everything a run of the game holds beneath its windows. The settings record with
// the language tables, the player registry, the run-time values, the match and the picture
// progression live here, with the operations the windows ask for. What changes on screen is told to
// the main window through SessionView; the other windows see the narrow interfaces of GameHost.h.
// No widget lives here.

#include "data/FileError.h"
#include "data/PlayerRegistry.h"
#include "data/Settings.h"
#include "match/Match.h"
#include "match/MatchView.h"
#include "match/Random.h"
#include "media/ThreadHandover.h"
#include "session/GameHost.h"
#include "session/PlayerFileWriter.h"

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
    // Where the computer's searches write their account (the analysis window): `sink` is asked for
    // it when the first search reports, so that a game in which the computer never moves never
    // builds it; it may return nullptr, which drops the account. An empty function drops it too.
    void SetAnalysisSink(std::function<tarvelo::AnalysisSink*()> sink) {
        analysisRelay_.target = nullptr;
        analysisRelay_.make = std::move(sink);
    }

    // ---- start-up and shutdown
    // Removes what an interrupted save left, reads both player files and reports each failure; the
    // game goes on with what could be read (readable built-in texts, an empty registry). Then the
    // score panel's start-up look: three noughts, the difference in white, no names.
    void LoadPlayerFiles();
    // Saves both files (each failure reported; a failed settings file must not cost the players
    // their progress) and stops the sound. Runs once; later calls do nothing.
    void Shutdown();
    // Every change that a later run would see is written as it happens, in the background (see
    // PlayerFileWriter). This waits until what has been changed so far is on disk, and says what
    // failed.
    void FinishSaves();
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
    // The score panel as the rules have set it.
    QString LabelText(tarvelo::PanelLabel label) const;
    tarvelo::Rgb LabelColor(tarvelo::PanelLabel label) const;
    // Whether the skins may change now: only between matches.
    bool SkinsCanChange() const { return match_.State().MatchOver == 1; }
    // Whether picture 1..24 is open to the current player.
    bool PictureOpen(int picture) const;
    bool SfxOn() const { return sfxOn_; }
    bool MusicOn() const { return musicOn_; }

    // ---- commands
    void ChooseLanguage(int languageIndex);
    // The skin in use has changed to `skin` (its pictures are loaded): the stored choice follows.
    void SkinChosen(int skin);
    // Game > Single game and Game > Two players, before their dialog: the running match ends
    // without a result and the board shows the plain background.
    void PrepareSingleGame();
    void PrepareTwoPlayers();
    // A thumbnail of the gallery was chosen: the game of an open picture starts.
    void PictureChosen(int picture);
    // A click on the board area; `cell` as tarvelo::Match::BoardClick takes it.
    void BoardClick(std::optional<tarvelo::Cell> cell);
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
    void TwoPlayersChosen(const QString& firstName, const QString& secondName) override;
    tarvelo::Match& MatchInPlay() override { return match_; }

private:
    class Rules;
    // Passes the searches' account on to the analysis window, asking for it at the first report.
    struct AnalysisRelay final : tarvelo::AnalysisSink {
        void SetWorkCell(int gridColumn, int gridRow, const std::string& text) override;
        void AddLine(const std::string& text) override;
        tarvelo::AnalysisSink* Target();
        tarvelo::AnalysisSink* target = nullptr;
        std::function<tarvelo::AnalysisSink*()> make; // emptied once asked
    };

    // The registry has dropped slot 1 and moved every player up one slot: CurrentPlayer follows its
    // player, or is gone with it.
    void PlayersMovedUp();
    void ReportFileErrors(const std::vector<tarvelo::FileError>& failures);
    // The files could not be read: each that is there is kept before it is first written over.
    void KeepUnreadableFiles(const std::vector<tarvelo::FileError>& failures);
    void SaveRegistrySoon();
    void SaveSettingsSoon();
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
    std::unique_ptr<Rules> rules_;
    AnalysisRelay analysisRelay_;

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
    bool failureSaid_[2] = {false, false}; // indexed by session::PlayerFile
    media::ThreadHandover replies_;        // the writing thread's outcomes arrive here, on this thread
    std::unique_ptr<session::PlayerFileWriter> writer_; // after replies_: ends first
    tarvelo::Match match_;                              // last: it is made with the members above
};
