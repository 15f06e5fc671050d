#pragma once
// The main window: menu, score panel, board area and picture gallery. It is a view of the game
// session: it forwards the player's commands, clicks and keys to the session and shows what the
// session tells it (SessionView). The board's drawing is the BoardRenderer's.
//
// The class is split into files by concern:
//   MainWindow.cpp         the window, its menu and score panel; language; the menu commands
//   MainWindowStartup.cpp  start-up and shutdown
//   MainWindowBoard.cpp    pointer and clicks on the board area; what the session asks of the board
//   MainWindowGallery.cpp  picture gallery
//   MainWindowKeyboard.cpp the cursor of keyboard play on the board and the gallery
//   MainWindowLayout.cpp   the layout scaled with the window's size; full screen; the size kept

#include "match/Board.h"
#include "match/Levels.h"
#include "session/SessionView.h"
#include "ui/GameFolders.h"

#include <QMainWindow>
#include <QRect>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class BoardArea;
class BoardRenderer;
class GameAccessibility;
class GameSession;
class PictureControl;
class Prompt;
class QAction;
class QDialog;
class QFrame;
class QLabel;
class QMenu;
class QTimer;
class StartupPictures;

class MainWindow : public QMainWindow, private SessionView {
    Q_OBJECT
public:
    // session: the game this window shows; it outlives the window. folders: where the game's own
    // pictures are read (the skins). Nothing is read until Start().
    MainWindow(GameSession& session, GameFolders folders);
    ~MainWindow() override;

    // The dialogs the menu commands show.
    enum class Dialog { NewPlayer, Records, TwoPlayers, ChoosePlayer, About, Rules, Shortcuts, Review };
    // Where a command gets its dialog: `dialog` builds it the first time it is asked for and returns
    // the same one after that (nullptr: the command shows nothing). A dialog a player never opens is
    // never built, and its widgets, fonts and texts take no memory.
    void SetDialogs(std::function<QDialog*(Dialog)> dialog) { dialogs_ = std::move(dialog); }
    // The analysis window, built and shown by its hidden key (Ctrl+Alt+Shift+A): `show` builds it the
    // first time. It is hidden whenever this window is activated.
    void SetAnalysisWindow(std::function<QWidget*()> show) { analysisWindow_ = std::move(show); }

    // The start-up sequence: the player's files, every picture, the stored skin; the music follows
    // once the window is on screen. Run once, before show(). pictures: the start-up pictures,
    // already being decoded for the program; nullptr: they are decoded here.
    void Start(StartupPictures* pictures = nullptr);
    // Shows the window with the size and state kept from the last run (the default size when none
    // was kept or it no longer fits the screen).
    void ShowAsLeft();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // ---- what the session tells the window (SessionView)
    void SetLabelText(tarvelo::PanelLabel label, const QString& text) override;
    void SetLabelColor(tarvelo::PanelLabel label, tarvelo::Rgb color) override;
    void SetLabelVisible(tarvelo::PanelLabel label, bool visible) override;
    void LanguageChanged() override { ApplyLanguage(); }
    void PlayersChanged() override;
    void ComposeBoard(bool repaintEachCell) override;
    void ResetWorkingPicture() override;
    void FitPicture(int pictureNumber) override;
    void ShowWorkingPicture() override;
    void LayoutBoard() override;
    void PaintBoard() override;
    void ResetAnimationPhase() override;
    void StartAnimation() override;
    void StopAnimation() override;
    void MatchEnding() override;
    void ShowHint(std::optional<tarvelo::Cell> cell, const QString& text) override;
    void MoverChanged() override;
    void ShowGallery() override;
    void HideGallery() override;

    // ---- construction (MainWindow.cpp)
    void BuildScorePanel();
    void BuildGallery();
    void BuildMenu();
    QLabel* PanelLabelWidget(tarvelo::PanelLabel which) const;
    // Places `widget` at `layoutRect` of the default layout (client coordinates) now, and at its
    // scaled place whenever the layout is scaled.
    void PlaceInLayout(QWidget* widget, const QRect& layoutRect);

    // ---- the layout at any size (MainWindowLayout.cpp)
    void ApplyStage(); // the controls, fonts and board at the board area's present scale
    void ShowPicturesAgain(); // the header and the gallery's thumbnails after the pictures changed
    void MarkGalleryFocus();
    void FullScreenCommand(bool on);
    // The room the screen leaves for the client area (its available geometry less the window's
    // frame and the menu bar), in logical pixels; empty before the window has a screen.
    QSize ClientRoom() const;
    // The smallest size follows the screen: the default one, or smaller on a screen too small for
    // it, so that the window fits whole in every mode.
    void FitToScreen();
    void FitFramedWindow(); // once framed by a window manager: the frame counts too
    // Follows the screen the window is on (and the room it gives) from the time it is shown.
    void FollowScreen();
    void PlacementChanged(); // keeps the window's size and state shortly after a change
    void KeepPlacement();

    // ---- menu commands (MainWindow.cpp)
    void GameMenuOpening(); // Single game and Two players follow whether there are players
    void NewPlayerCommand();
    void SingleGameCommand();
    void TwoPlayersCommand();
    void RecordsCommand();
    void UndoCommand();
    void HintCommand();
    void ReviewCommand();
    // The coach's commands are enabled where they can act: after every move and as the menu opens.
    void CoachCommandsFollow();
    // The line at the foot of the board area: how to begin while there is no player, how to go on
    // while a won picture is on show; hidden otherwise.
    void StatusLineFollows();
    void OptionsMenuOpening(); // the skins can change only between matches
    void SkinCommand(int skin);
    // Options > Computer: the choice goes to the session and is kept for the next runs.
    void StrengthCommand(bool strong);
    void ShowSkinInUse(); // the Skins submenu checks the skin in use
    void RulesCommand();
    void ShortcutsCommand();
    void AboutCommand();
    void ShowModal(Dialog dialog);

    // ---- language (MainWindow.cpp): every visible text from the table of the current language
    void ApplyLanguage();
    void WindowActivated();

    // ---- start-up and shutdown (MainWindowStartup.cpp)
    void ApplySkinAtStartup();
    void Shutdown();

    // ---- board area (MainWindowBoard.cpp)
    void PointerMoved(QPointF clientPoint);
    void BoardAreaClicked();
    void MoverNameBlinks(bool firstSide);
    static void ShowLabel(QLabel* label, bool shown);

public:
    // Whether a label of the score panel shows its text (a blinking name is see-through at times).
    static bool LabelShown(const QLabel* label);

private:

    // ---- gallery (MainWindowGallery.cpp)
    void ThumbnailClicked(int picture);

    // ---- keyboard play (MainWindowKeyboard.cpp)
    std::optional<tarvelo::Cell> NearestLegalCell() const;
    void BoardKey(int key);
    void ClickBoardWithKeys(std::optional<tarvelo::Cell> cell);
    void KeyboardFollowsTheMatch();
    void HideKeyboardMarks();
    int NewestOpenPicture() const;
    void GalleryKey(int key);

    // ---- collaborators
    GameSession& session_;
    GameFolders folders_;
    BoardRenderer* renderer_ = nullptr;
    GameAccessibility* accessibility_ = nullptr; // what a screen reader reads of the board area

    // ---- what the player's hand is on
    QPoint pointer_; // last pointer position over the board, in device pixels of the board's image
    std::optional<tarvelo::Cell> keyboardCell_; // the keys' cell on the board; none while hidden
    int galleryFocus_ = 0;                      // the keys' thumbnail; 0 while hidden

    // ---- the other windows
    std::function<QDialog*(Dialog)> dialogs_;
    std::function<QWidget*()> analysisWindow_;
    QWidget* analysisShown_ = nullptr; // once built

    // ---- the layout: each control's place at the default size, in client coordinates
    struct LayoutPlace {
        QWidget* widget;
        QRect rect;
    };
    std::vector<LayoutPlace> layoutPlaces_;
    double layoutScale_ = 1; // the scale the controls and fonts were last laid out for
    QTimer* placementTimer_ = nullptr;
    QSize normalClientSize_; // the client area's size when last neither maximized nor full screen
    QMetaObject::Connection roomChanges_; // the room of the screen the window is on
    QSize openedClientSize_;              // the client area's size when the window was shown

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
    QLabel* statusLine_ = nullptr;      // at the foot of the board area
    QString hintText_;                  // what the hint on show says; empty: none
    bool reviewOffered_ = false;        // the board of a match that has ended is on show
    bool reviewing_ = false;            // a review asked for is being made
    std::array<QLabel*, tarvelo::CategoryCount> galleryHeadings_{};
    std::array<PictureControl*, tarvelo::PictureCount + 1> thumbnails_{}; // thumbnails_[k]: picture k, 1..24

    QMenu* gameMenu_ = nullptr;
    QAction* newPlayerAction_ = nullptr;
    QAction* singleGameAction_ = nullptr;
    QAction* twoPlayersAction_ = nullptr;
    QAction* recordsAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* hintAction_ = nullptr;
    QAction* reviewAction_ = nullptr;
    QAction* exitAction_ = nullptr;
    QMenu* optionsMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    QAction* englishAction_ = nullptr;
    QAction* russianAction_ = nullptr;
    QMenu* skinsMenu_ = nullptr;
    QAction* skinOneAction_ = nullptr;
    QAction* skinTwoAction_ = nullptr;
    QMenu* computerMenu_ = nullptr;
    QAction* pictureStrengthAction_ = nullptr;
    QAction* strongAction_ = nullptr;
    QMenu* soundMenu_ = nullptr;
    QAction* sfxAction_ = nullptr;
    QAction* musicAction_ = nullptr;
    QAction* fullScreenAction_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QAction* rulesAction_ = nullptr;
    QAction* shortcutsAction_ = nullptr;
    QAction* aboutAction_ = nullptr;
};
