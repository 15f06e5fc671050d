#pragma once
// The main window: score panel, menu, board area and picture gallery. It owns every piece of state
// of a run (the match, the settings, the player registry, the pictures) and implements what the
// rules of a match and the other windows ask of it.
//
// The class is split into files by concern:
//   MainWindow.cpp         the window, its menu and score panel; language; the menu commands and
//                          what the other windows call
//   MainWindowStartup.cpp  start-up and shutdown: the data files and every picture
//   MainWindowBoard.cpp    pointer and clicks on the board area, board images, composition, line
//                          frames and the animation tick
//   MainWindowGallery.cpp  picture gallery and the start of a single game
//   MainWindowKeyboard.cpp the cursor of keyboard play on the board and the gallery
//   MainWindowSkins.cpp    the two skins
//   MainWindowSound.cpp    move sound and music switches

#include "data/PlayerRegistry.h"
#include "data/Settings.h"
#include "match/Levels.h"
#include "match/Match.h"
#include "match/MatchView.h"
#include "match/Random.h"
#include "ui/GameFolders.h"
#include "ui/GameHost.h"
#include "media/pictures/StartupPictures.h"

#include <QImage>
#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class BoardArea;
class GameAudio;
class PictureControl;
class Prompt;
class QAction;
class QDialog;
class QFrame;
class QLabel;
class QMenu;
class QTimer;

// The run-time values of the main window that no file keeps.
struct SessionState {
    int CurrentPlayer = 0;    // slot of the single-game player; 0 before one is chosen
    int CurrentPicture = 0;   // picture of the single game; 0 while the gallery is freshly shown
    QString FirstPlayerName;  // shown for the first side
    QString SecondPlayerName; // shown for the second side in a two-player match
};

// The pictures of the game as loaded, the surfaces the board is composed on (all 32-bit RGB, so
// drawing one on another converts nothing), and the geometry of the current board.
struct BoardImages {
    QImage DigitSheet;                 // held only until its tiles are cut
    std::array<QImage, 10> DigitTiles; // 1..9, read in place from the sheet's pixels
    QImage BackgroundImage;
    QImage WorkingPicture; // the background with the match picture fitted on it
    QImage LockedOverlay;  // white see-through
    QImage DotImage;
    QImage HeaderImage;
    std::array<StoredPicture, tarvelo::PictureCount + 1> FullPictures; // 1..24, decoded when shown
    std::array<QImage, tarvelo::PictureCount + 1> Thumbnails;          // 1..24
    QImage BoardImage;                // the working picture with a tile on every free cell
    QImage AnimationImage;            // the board image with the mover's line frames
    std::array<QImage, 6> LineFrames; // white see-through
    int CellWidth = 0;
    int CellHeight = 0;
    int AnimationPhase = 0;
};

class MainWindow : public QMainWindow,
                   public TwoPlayerHost,
                   public ChoosePlayerHost,
                   public NewPlayerHost,
                   public AnalysisHost {
    Q_OBJECT
public:
    // folders: where the game's own files are read and the player's files read and written.
    // prompt: nullptr for real message boxes. audio: nullptr for a silent game.
    // random: nullptr for the clock-seeded generator. Nothing is read until Start().
    explicit MainWindow(GameFolders folders, Prompt* prompt = nullptr, GameAudio* audio = nullptr,
                        tarvelo::RandomSource* random = nullptr);
    ~MainWindow() override;

    // The other windows, created after this one by `build`, which calls the setters below. It runs
    // once: after the window's first paint, so that they do not delay it, or before, when one is
    // first needed (a command that shows a dialog, a search's account). The analysis window is kept
    // hidden and receives every search's account.
    void SetOtherWindowsBuilder(std::function<void()> build) { buildOtherWindows_ = std::move(build); }
    void SetAnalysisWindow(QWidget* window, tarvelo::AnalysisSink* sink);
    void SetNewPlayerDialog(QDialog* dialog) { newPlayerDialog_ = dialog; }
    void SetRecordsDialog(QDialog* dialog) { recordsDialog_ = dialog; }
    void SetTwoPlayerDialog(QDialog* dialog) { twoPlayerDialog_ = dialog; }
    void SetChoosePlayerDialog(QDialog* dialog) { choosePlayerDialog_ = dialog; }
    void SetAboutBox(QDialog* dialog) { aboutBox_ = dialog; }
    void SetRulesViewer(QDialog* dialog) { rulesViewer_ = dialog; }

    // The start-up sequence: both data files, every picture, the start-up state of the window, the
    // stored skin; the music follows once the window is on screen. Run once, before show().
    // pictures: the start-up pictures, already being decoded for the program; nullptr: they are
    // decoded here.
    void Start(StartupPictures* pictures = nullptr);

    // What the window holds, for reading.
    const tarvelo::Match& CurrentMatch() const { return match_; }
    const tarvelo::PlayerRegistry& Registry() const { return registry_; }
    const SessionState& Session() const { return session_; }
    const BoardImages& Images() const { return images_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class WindowView;
    class AnalysisForwarder;

    // ---- the other windows' interfaces
    QString LanguageText(int entry) const override;
    int LanguageIndex() const override { return settings_.LanguageIndex(); }
    const tarvelo::PlayerRegistry& Players() const override { return registry_; }
    Prompt& Messages() override { return *prompt_; }
    bool CheckPassword(int slot, const std::string& typed) override;
    int AddPlayer(const std::string& name, const std::string& password) override;
    void SinglePlayerChosen(int slot, const QString& name) override;
    void TwoPlayersChosen(const QString& firstName, const QString& secondName) override;
    tarvelo::Match& MatchInPlay() override { return match_; }
    // The registry has dropped slot 1 and moved every player up one slot: CurrentPlayer follows its
    // player, or is gone with it.
    void PlayersMovedUp();

    // ---- construction (MainWindow.cpp)
    void BuildScorePanel();
    void BuildGallery();
    void BuildMenu();
    QLabel* PanelLabelWidget(tarvelo::PanelLabel which) const;
    void SetLabelColor(tarvelo::PanelLabel which, tarvelo::Rgb color);

    // ---- menu commands (MainWindow.cpp, MainWindowGallery.cpp, MainWindowSkins.cpp, MainWindowSound.cpp)
    void GameMenuOpening(); // Single game and Two players follow whether there are players
    void NewPlayerCommand();
    void SingleGameCommand();
    void TwoPlayersCommand();
    void RecordsCommand();
    void OptionsMenuOpening(); // the skins can change only between matches
    void ChooseLanguage(int languageIndex);
    void MusicSwitched(bool on);
    void RulesCommand();
    void AboutCommand();
    // The dialog a member names, built first when the other windows are not yet.
    void ShowModal(QDialog* MainWindow::*dialog);
    void BuildOtherWindows();

    // ---- language (MainWindow.cpp): every visible text from the table of the current language
    void ApplyLanguage();
    void WindowActivated();

    // ---- start-up and shutdown (MainWindowStartup.cpp)
    void LoadPicturesAtStartup(StartupPictures& pictures);
    void StartMusicOnce();
    void Shutdown();
    void ReportError(const QString& text);

    // ---- board area (MainWindowBoard.cpp)
    void PointerMoved(int clientX, int clientY);
    void BoardAreaClicked();
    void LayoutBoard();
    void PaintBoard();
    void ComposeBoard(bool repaintEachCell);
    void ShowWorkingPicture();
    void ResetWorkingPicture();
    void AnimationTick();
    void DrawOnWindow(const QImage& image, bool immediately = false);
    void CutDigitTiles();
    const QImage& ScaledTile(int digit); // DigitTiles[digit] at the current cell size
    void RebuildLineFrames();

    // ---- gallery and single game (MainWindowGallery.cpp)
    void ShowGallery();
    void HideGallery();
    void ThumbnailClicked(int picture);
    void StartSingleGame();
    void FitPicture(int pictureNumber);
    void CompleteWonGame();
    void RelockAfterLoss();

    // ---- keyboard play (MainWindowKeyboard.cpp)
    bool MatchTakesKeys() const;
    bool KeyboardLineIsRow() const;         // the mover's line is a row (else a column)
    bool KeyboardCellFree(int index) const; // cell `index` of the mover's line
    tarvelo::Cell KeyboardCellAt(int index) const;
    std::optional<tarvelo::Cell> NearestFreeCellOfLine() const;
    void BoardKey(int key);
    void ClickBoardWithKeys(std::optional<tarvelo::Cell> cell);
    void KeyboardFollowsTheMatch();
    void ShowKeyboardMark();
    void HideKeyboardMarks();
    int NewestOpenPicture() const;
    void GalleryKey(int key);

    // ---- skins (MainWindowSkins.cpp)
    void ApplySkin(int skin);

    // ---- sound (MainWindowSound.cpp)
    void PlayMoveEffect();

    // ---- collaborators
    GameFolders folders_;
    std::unique_ptr<Prompt> ownPrompt_;
    Prompt* prompt_ = nullptr;
    GameAudio* audio_ = nullptr;
    std::unique_ptr<tarvelo::RandomSource> ownRandom_;
    std::unique_ptr<WindowView> view_;
    std::unique_ptr<AnalysisForwarder> analysis_;

    // ---- the state of the run
    tarvelo::SettingsRecord settings_;
    tarvelo::PlayerRegistry registry_;
    tarvelo::Match match_;
    SessionState session_;
    BoardImages images_;
    int pointerX_ = 0; // last pointer position over the client area
    int pointerY_ = 0; // ... measured from the top of the board area (client y 50)
    bool ShutdownStarted = false;
    bool musicStarted_ = false;
    std::optional<tarvelo::Cell> keyboardCell_; // the keys' cell on the board; none while hidden
    int galleryFocus_ = 0;                      // the keys' thumbnail; 0 while hidden
    std::array<QImage, 10> scaledTiles_;        // DigitTiles stretched to the current cell size
    QImage dotKeyed_;                           // DotImage with its key colour see-through
    bool lineFramesStale_ = true;               // LineFrames are not yet made for this layout and dot

    // ---- the other windows
    std::function<void()> buildOtherWindows_; // emptied once it has run
    QWidget* analysisWindow_ = nullptr;
    QDialog* newPlayerDialog_ = nullptr;
    QDialog* recordsDialog_ = nullptr;
    QDialog* twoPlayerDialog_ = nullptr;
    QDialog* choosePlayerDialog_ = nullptr;
    QDialog* aboutBox_ = nullptr;
    QDialog* rulesViewer_ = nullptr;

    // ---- controls
    BoardArea* boardArea_ = nullptr; // the client area below the menu bar
    QFrame* scorePanel_ = nullptr;
    PictureControl* headerPicture_ = nullptr; // behind the score labels
    QLabel* firstNameLabel_ = nullptr;
    QLabel* secondNameLabel_ = nullptr;
    QLabel* firstTotalLabel_ = nullptr;
    QLabel* secondTotalLabel_ = nullptr;
    QLabel* differenceHeading_ = nullptr;
    QLabel* differenceLabel_ = nullptr;
    QFrame* differenceFrame_ = nullptr; // sunken frame around the difference
    std::array<QLabel*, tarvelo::CategoryCount> galleryHeadings_{};
    std::array<PictureControl*, tarvelo::PictureCount + 1> thumbnails_{}; // thumbnails_[k]: picture k, 1..24
    QTimer* animationTimer_ = nullptr;

    QMenu* gameMenu_ = nullptr;
    QAction* newPlayerAction_ = nullptr;
    QAction* singleGameAction_ = nullptr;
    QAction* twoPlayersAction_ = nullptr;
    QAction* recordsAction_ = nullptr;
    QAction* exitAction_ = nullptr;
    QMenu* optionsMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    QAction* englishAction_ = nullptr;
    QAction* russianAction_ = nullptr;
    QMenu* skinsMenu_ = nullptr;
    QAction* skinOneAction_ = nullptr;
    QAction* skinTwoAction_ = nullptr;
    QMenu* soundMenu_ = nullptr;
    QAction* sfxAction_ = nullptr;
    QAction* musicAction_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QAction* rulesAction_ = nullptr;
    QAction* aboutAction_ = nullptr;
};
