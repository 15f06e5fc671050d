#pragma once
// TForm3, the main window: score panel, menu, board area, gallery. It owns every piece of state of
// a run (board and match, settings, player registry, pictures) and implements what the rules of a
// match and the dialogs ask of the window.
//
// The class is split into files by concern:
//   Unit3.cpp         window, menu and panel construction, language, pointer and clicks
//   Unit3Startup.cpp  start-up (FormCreate) and shutdown (FormDestroy), picture files
//   Unit3Board.cpp    board images, composition, line frames, animation tick
//   Unit3Gallery.cpp  picture gallery, match start, Single game and Two players commands
//   Unit3Skins.cpp    the two skins
//   Unit3Sound.cpp    move sound and music switches

#include "data/PlayerRegistry.h"
#include "data/Settings.h"
#include "match/Match.h"
#include "match/MatchView.h"
#include "match/Random.h"
#include "ui/GameFolders.h"
#include "ui/GameHost.h"

#include <QColor>
#include <QImage>
#include <QMainWindow>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QDialog;
class QFrame;
class QLabel;
class QMenu;
class BoardArea;
class GameAudio;
class PictureControl;
class Prompt;

// The file of picture 1..24 under datas/: the full picture or its thumbnail.
QString PictureFileName(int picture, bool thumbnail);

class TForm3 : public QMainWindow, public tarvelo::AnalysisSink, public GameHost {
    Q_OBJECT
public:
    // folders: where the game's own files are read and the player's files read and written.
    // prompt: nullptr for real message boxes. audio: nullptr for a silent game.
    // random: nullptr for the clock-seeded generator. Nothing is read until Start().
    explicit TForm3(GameFolders folders, Prompt* prompt = nullptr, GameAudio* audio = nullptr,
                    tarvelo::RandomSource* random = nullptr);
    ~TForm3() override;

    // The other windows, created by the program entry after this one.
    void setAnalysisWindow(QWidget* window, tarvelo::AnalysisSink* sink);
    void setNewPlayerDialog(QDialog* dialog, std::function<void()> applyLanguage);
    void setRecordsDialog(QDialog* dialog) { recordsDialog_ = dialog; }
    void setTwoPlayerDialog(QDialog* dialog) { twoPlayerDialog_ = dialog; }
    void setChoosePlayerDialog(QDialog* dialog) { choosePlayerDialog_ = dialog; }
    void setAboutBox(QDialog* dialog) { aboutBox_ = dialog; }
    void setRulesViewer(QDialog* dialog) { rulesViewer_ = dialog; }
    // How a modal dialog is shown; exec() by default, replaced by tests.
    void setModalRunner(std::function<void(QDialog*)> runner) { runModal_ = std::move(runner); }

    // ---- start-up and shutdown
    // The start-up sequence: both data files, every picture, the start-up state. Run once.
    void Start();
    void FormCreate();
    void FormDestroy();
    void FormActivate();

    // ---- menu handlers
    void N1Click();        // Game menu opens
    void N2Click();        // New player
    void N3Click();        // Single game
    void N4Click();        // Two players
    void N5Click();        // Records
    void N6Click();        // Exit
    void N7Click();        // Options menu opens
    void Englich1Click();  // Language > English
    void N9Click();        // Language > Русский
    void N18Click();       // Skins > 1
    void N21Click();       // Skins > 2
    void N20Click();       // Sound > SFX
    void N22Click();       // Sound > Music
    void N11Click();       // Help > Game rules
    void N12Click();       // Help > About ...
    void ApplyLanguage();

    // ---- board area
    void FormMouseMove(int x, int y);
    void FormClick();
    void FormResize();
    void FormPaint();
    void Timer1Timer();
    void ComposeBoard(bool repaintEachCell);
    void ShowWorkingPicture();

    // ---- gallery and skins
    void ShowGallery();
    void HideGallery();
    void ImageClick(int picture); // Image2Click .. Image25Click: picture 1..24
    void StartSingleGame();
    void ApplySkin(int skin);

    // ---- state, read by tests and the other windows
    tarvelo::Match& match() override { return match_; }
    tarvelo::PlayerRegistry& registry() override { return registry_; }
    tarvelo::SettingsRecord& settings() override { return settings_; }
    Prompt& prompt() override { return *prompt_; }
    QString languageText(int entry) const override;
    int languageIndex() const override { return settings_.LanguageIndex(); }
    int CurrentPlayer = 0;
    int CurrentPicture = 0;
    QString FirstPlayerName;
    QString SecondPlayerName;
    bool ShutdownStarted = false;
    int AnimationPhase = 0;
    int CellWidth = 0;
    int CellHeight = 0;

    // ---- controls (form names kept; see the constructor for what each is)
    BoardArea* client() const { return client_; }
    QFrame* Panel1 = nullptr;
    PictureControl* Image1 = nullptr; // header picture behind the score labels
    QLabel* Label1 = nullptr;         // first side's name
    QLabel* Label2 = nullptr;         // second side's name
    QLabel* Label3 = nullptr;         // first side's total
    QLabel* Label4 = nullptr;         // second side's total
    QLabel* Label5 = nullptr;         // "Difference"
    QLabel* Label6 = nullptr;         // |Difference|
    QFrame* Bevel1 = nullptr;         // sunken frame around Label6
    std::array<QLabel*, 4> StaticTexts{};          // StaticText2..5: gallery headings
    std::array<PictureControl*, 25> Images{};      // Images[k] is Image(k+1): picture k, k = 1..24
    QTimer* Timer1 = nullptr;                      // the line animation, 80 ms

    QMenu* N1 = nullptr;       // Game
    QAction* N2 = nullptr;     // Game > New player
    QAction* N3 = nullptr;     // Game > Single game
    QAction* N4 = nullptr;     // Game > Two players
    QAction* N5 = nullptr;     // Game > Records
    QAction* N6 = nullptr;     // Game > Exit
    QMenu* N7 = nullptr;       // Options
    QMenu* N8 = nullptr;       // Options > Language
    QAction* Englich1 = nullptr; // Options > Language > English
    QAction* N9 = nullptr;     // Options > Language > Русский
    QMenu* N17 = nullptr;      // Options > Skins
    QAction* N18 = nullptr;    // Options > Skins > 1
    QAction* N21 = nullptr;    // Options > Skins > 2
    QMenu* N19 = nullptr;      // Options > Sound
    QAction* N20 = nullptr;    // Options > Sound > SFX
    QAction* N22 = nullptr;    // Options > Sound > Music
    QMenu* N10 = nullptr;      // Help
    QAction* N11 = nullptr;    // Help > Game rules
    QAction* N12 = nullptr;    // Help > About ...

    // ---- images (24-bit pictures as loaded; composition surfaces are 32-bit for speed)
    QImage DigitSheet;
    std::array<QImage, 10> DigitTiles;   // 1..9
    QImage BackgroundImage;
    QImage WorkingPicture;
    QImage LockedOverlay;                // keyed: white see-through
    QImage DotImage;                     // as loaded
    QImage HeaderImage;                  // as loaded
    std::array<QImage, 25> FullPictures; // 1..24
    std::array<QImage, 25> Thumbnails;   // 1..24
    QImage BoardImage;
    QImage AnimationImage;
    QImage CellScratch;
    QImage FrameScratch;
    std::array<QImage, 6> LineFrames;    // keyed: white see-through

    // ---- what the rules of a match do to the window (through the MatchView adapter)
    void SetLabelText(tarvelo::PanelLabel label, const QString& text);
    QString LabelText(tarvelo::PanelLabel label) const;
    void SetLabelColor(tarvelo::PanelLabel label, QColor color);
    QColor LabelColor(tarvelo::PanelLabel label) const;
    void SetLabelVisible(tarvelo::PanelLabel label, bool visible);
    void ResetWorkingPicture();
    void FitPicture(int pictureNumber);
    void StartTimer1();
    void StopTimer1();
    void PlayMoveEffect();
    // The last step of start-up, run once the window is on screen (see FormCreate).
    void StartMusicOnce();
    void CompleteWonGame();
    void RelockAfterLoss();

    // ---- AnalysisSink: forwarded to the analysis window
    void setWorkCell(int gridColumn, int gridRow, const std::string& text) override;
    void addLine(const std::string& text) override;

    // ---- GameHost
    void enableGameCommands() override;
    void singlePlayerChosen(int slot, const QString& name) override;
    void twoPlayersChosen(const QString& firstName, const QString& secondName) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class WindowView;
    void BuildControls();
    void BuildMenu();
    QLabel* label(tarvelo::PanelLabel which) const;
    // Reports a failure in an error box captioned "Tarvelo".
    void ReportError(const QString& text);
    // Draws an image on the board area of the window at client (0, 50).
    void DrawOnWindow(const QImage& image, bool immediately = false);
    void CutDigitTiles();
    void ScaleTilesForCells();
    void RebuildLineFrames();
    void LoadPicturesAtStartup();
    void ShowModal(QDialog* dialog);
    void SetPictureSkinImages(const QImage& sheet, const QImage& background, const QImage& dot, const QImage& header);

    GameFolders folders_;
    std::unique_ptr<Prompt> ownPrompt_;
    Prompt* prompt_ = nullptr;
    GameAudio* audio_ = nullptr;
    std::unique_ptr<tarvelo::RandomSource> ownRandom_;
    tarvelo::SettingsRecord settings_;
    tarvelo::PlayerRegistry registry_;
    std::unique_ptr<WindowView> view_;
    tarvelo::Match match_;
    BoardArea* client_ = nullptr;
    QActionGroup* languageGroup_ = nullptr;

    QWidget* analysisWindow_ = nullptr;
    tarvelo::AnalysisSink* analysisSink_ = nullptr;
    QDialog* newPlayerDialog_ = nullptr;
    std::function<void()> newPlayerApplyLanguage_;
    QDialog* recordsDialog_ = nullptr;
    QDialog* twoPlayerDialog_ = nullptr;
    QDialog* choosePlayerDialog_ = nullptr;
    QDialog* aboutBox_ = nullptr;
    QDialog* rulesViewer_ = nullptr;
    std::function<void(QDialog*)> runModal_;

    std::array<QImage, 10> scaledTiles_; // DigitTiles stretched to the current cell size
    QImage dotKeyed_;                    // DotImage with its key colour see-through
    bool destroyed_ = false;
    bool pictureErrorShown_ = false;     // only the first failing picture of a start-up is reported
    bool musicStarted_ = false;
};
