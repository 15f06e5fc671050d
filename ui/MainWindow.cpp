// The main window itself: its controls and menu, the texts of the current language, and the menu
// commands.

#include "ui/MainWindow.h"

#include "session/GameSession.h"
#include "session/GameTexts.h"
#include "session/Prompt.h"
#include "ui/BoardArea.h"
#include "ui/BoardGeometry.h"
#include "ui/BoardRenderer.h"
#include "session/GameTexts.h"
#include "ui/GameAccessibility.h"
#include "ui/Fonts.h"
#include "ui/GameOptions.h"
#include "ui/Mnemonics.h"
#include "ui/PictureControl.h"
#include "ui/QtTexts.h"
#include "ui/ReviewWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QTimer>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

using tarvelo::PanelLabel;
namespace Text = tarvelo::Text;

namespace {

// The channels are passed as they are, with full opacity.
QColor ToQColor(tarvelo::Rgb c) {
    return QColor(c.r, c.g, c.b);
}

// Only the WindowText role of a copy of the label's palette changes; the other roles stay as they
// were.
void SetTextColor(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

MainWindow::MainWindow(GameSession& session, GameFolders folders)
    : session_(session), folders_(std::move(folders)) {
    RegisterGameFonts();
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // Installed before the board area exists, so the factory and the event filter are in place for
    // every interface Qt makes for this window.
    InstallGameAccessibility();
    boardArea_ = new BoardArea(this);
    boardArea_->setObjectName(QStringLiteral("boardArea"));
    GameAccessibility::Window lent;
    // Each lambda reads the window's state at the moment it is called, so the accessible tree
    // always sees the current cursor and frame.
    lent.keysCell = [this] { return keyboardCell_; };
    lent.galleryFocus = [this] { return galleryFocus_; };
    // renderer_ is read when the lambda runs; it is set a few steps below, so the lambda must not
    // be called before then.
    lent.cellRect = [this](tarvelo::Cell cell) { return renderer_->CellRect(cell); };
    lent.takeCell = [this](tarvelo::Cell cell) { ClickBoardWithKeys(cell); };
    lent.choosePicture = [this](int picture) { ThumbnailClicked(picture); };
    // Made right after the board area and before any other child of it, since its interface looks
    // for this object among the area's children.
    accessibility_ = new GameAccessibility(*boardArea_, session_, std::move(lent));
    setCentralWidget(boardArea_);
    connect(boardArea_, &BoardArea::pointerMoved, this, &MainWindow::PointerMoved);
    connect(boardArea_, &BoardArea::clicked, this, &MainWindow::BoardAreaClicked);
    renderer_ = new BoardRenderer(*boardArea_, session_, folders_, this);
    connect(renderer_, &BoardRenderer::moverNameBlinks, this, &MainWindow::MoverNameBlinks);
    BuildScorePanel();
    BuildGallery();
    BuildMenu();
    statusLine_ = new QLabel(boardArea_);
    statusLine_->setObjectName(QStringLiteral("statusLine"));
    // Low and thin: over the lowest row of a board it leaves the digits clear.
    PlaceInLayout(statusLine_, QRect(40, 493, 480, 19));
    statusLine_->setAlignment(Qt::AlignCenter);
    statusLine_->setTextFormat(Qt::PlainText);
    statusLine_->setFont(PanelNameFont(10));
    statusLine_->setAttribute(Qt::WA_TransparentForMouseEvents); // a click there is a click on the board
    // The fill with alpha 170 draws a translucent dark band, so the board shows faintly under the
    // white text.
    statusLine_->setAutoFillBackground(true);
    {
        QPalette palette = statusLine_->palette();
        palette.setColor(QPalette::Window, QColor(0, 0, 0, 170));
        palette.setColor(QPalette::WindowText, Qt::white);
        statusLine_->setPalette(palette);
    }
    // Hidden until StatusLineFollows gives it text.
    statusLine_->hide();
    // Called only after the score panel and the gallery are built, because the labels and
    // thumbnails must exist; the labels are passed in the order the tree lists them.
    accessibility_->SetControls(scorePanel_,
                                {firstNameLabel_, secondNameLabel_, firstTotalLabel_, secondTotalLabel_,
                                 differenceHeading_, differenceLabel_},
                                thumbnails_);

    // The window opens at the default size, the 560 x 514 client area under its menu bar, and can
    // be made larger, maximized or full screen: everything in it is scaled by one factor.
    connect(boardArea_, &BoardArea::stageChanged, this, &MainWindow::ApplyStage);
    resize(sizeHint());
    move(231, 76);
    // Registered only once every control exists; the destructor clears it again, so the session
    // does not keep a pointer past the window's life.
    session_.SetView(this);
}

MainWindow::~MainWindow() {
    session_.SetView(nullptr);
}

void MainWindow::BuildScorePanel() {
    // Names, totals and the difference over the header picture.
    scorePanel_ = new QFrame(boardArea_);
    scorePanel_->setObjectName(QStringLiteral("scorePanel"));
    // The panel takes the full client width across the top; its children's rectangles below are in
    // the same client coordinates.
    PlaceInLayout(scorePanel_, QRect(0, 0, board::ClientWidth, board::PanelHeight));
    scorePanel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    scorePanel_->setLineWidth(1);
    headerPicture_ = new PictureControl(scorePanel_, PictureControl::Placement::Center);
    headerPicture_->setObjectName(QStringLiteral("headerPicture"));
    PlaceInLayout(headerPicture_, QRect(1, 1, 558, 46));

    // Every panel label shares plain text, a translucent background and a text colour set through
    // its palette, which ShowLabel later makes see-through to hide it.
    auto makeLabel = [this](const char* name, QRect geometry, const QFont& font, const QColor& color,
                            Qt::Alignment align) {
        auto* label = new QLabel(scorePanel_);
        label->setObjectName(QLatin1String(name));
        PlaceInLayout(label, geometry);
        label->setFont(font);
        label->setAlignment(align);
        // Names are shown as they were typed: "<b>Ann</b>" is a name, not markup.
        label->setTextFormat(Qt::PlainText);
        label->setAttribute(Qt::WA_TranslucentBackground);
        SetTextColor(label, color);
        return label;
    };
    const QFont names = PanelNameFont(11);
    const Qt::Alignment topCentre = Qt::AlignHCenter | Qt::AlignTop;
    firstNameLabel_ =
        makeLabel("firstNameLabel", {23, 1, 137, 13}, names, ToQColor(tarvelo::LimeColor), topCentre);
    secondNameLabel_ =
        makeLabel("secondNameLabel", {407, 1, 137, 13}, names, ToQColor(tarvelo::AquaColor), topCentre);
    differenceHeading_ = makeLabel("differenceHeading", {223, 1, 120, 13}, names, Qt::white, topCentre);
    const QFont totals = PanelNumberFont(28, false);
    firstTotalLabel_ =
        makeLabel("firstTotalLabel", {7, 15, 164, 28}, totals, ToQColor(tarvelo::LimeColor), topCentre);
    secondTotalLabel_ = makeLabel("secondTotalLabel", {391, 13, 164, 28}, totals,
                                  ToQColor(tarvelo::AquaColor), Qt::AlignCenter);
    differenceFrame_ = new QFrame(scorePanel_);
    differenceFrame_->setObjectName(QStringLiteral("differenceFrame"));
    PlaceInLayout(differenceFrame_, QRect(239, 14, 89, 26));
    differenceFrame_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A click on the frame reaches whatever lies beneath it.
    differenceFrame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    differenceLabel_ =
        makeLabel("differenceLabel", {255, 12, 57, 26}, PanelNumberFont(32, true), Qt::white, topCentre);
    // The 57-wide label sits inside the 89-wide sunken frame and is kept above it.
    differenceLabel_->raise();
}

// Thumbnails are numbered 1..24 by category*6+place, so category 2, place 3 is picture 15;
// thumbnails_[0] stays empty. Each column steps down by 72, so place 6 sits at y 448. All start
// hidden and disabled.
void MainWindow::BuildGallery() {
    // A heading and six thumbnails per category, one column each.
    static constexpr int ColumnX[tarvelo::CategoryCount] = {40, 168, 296, 424};
    for (int category = 0; category < tarvelo::CategoryCount; ++category) {
        auto* heading = new QLabel(boardArea_);
        heading->setObjectName(QStringLiteral("galleryHeading%1").arg(category + 1));
        PlaceInLayout(heading, QRect(ColumnX[category], 56, 97, 25));
        heading->setFont(HeadingFont(20));
        heading->setAlignment(Qt::AlignCenter);
        heading->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        heading->setAutoFillBackground(true);
        heading->setBackgroundRole(QPalette::ToolTipBase);
        heading->setForegroundRole(QPalette::ToolTipText);
        heading->hide();
        galleryHeadings_[category] = heading;
        for (int place = 1; place <= tarvelo::PicturesPerCategory; ++place) {
            const int picture = category * tarvelo::PicturesPerCategory + place;
            // The first column's thumbnails 2..6 stretch their picture to the control; the others
            // show it unscaled.
            const bool stretch = picture >= 2 && picture <= 6;
            auto* thumbnail = new PictureControl(boardArea_, stretch ? PictureControl::Placement::Stretch
                                                                     : PictureControl::Placement::TopLeft);
            thumbnail->setObjectName(QStringLiteral("thumbnail%1").arg(picture));
            PlaceInLayout(thumbnail, QRect(ColumnX[category], 88 + 72 * (place - 1), 97, 57));
            thumbnail->hide();
            thumbnail->setEnabled(false);
            // The same ThumbnailClicked path that the accessible choosePicture command takes, with
            // the keyboard marks hidden first.
            connect(thumbnail, &PictureControl::clicked, this, [this, picture] {
                HideKeyboardMarks();
                ThumbnailClicked(picture);
            });
            thumbnails_[picture] = thumbnail;
        }
    }
}

// The English captions set here stand until ApplyLanguage replaces them with the current
// language's texts and mnemonics.
void MainWindow::BuildMenu() {
    auto addAction = [this](QMenu* menu, const char* name, const QString& text,
                            void (MainWindow::*handler)()) {
        // Each menu action calls its handler through triggered; the object name lets tests find
        // it.
        QAction* action = menu->addAction(text, this, handler);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    auto addMenu = [](QMenu* parent, const char* name, const QString& title) {
        QMenu* menu = parent->addMenu(title);
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    QMenuBar* bar = menuBar();
    gameMenu_ = bar->addMenu(QStringLiteral("Game"));
    gameMenu_->setObjectName(QStringLiteral("gameMenu"));
    connect(gameMenu_, &QMenu::aboutToShow, this, &MainWindow::GameMenuOpening);
    newPlayerAction_ =
        addAction(gameMenu_, "newPlayerAction", QStringLiteral("New player"), &MainWindow::NewPlayerCommand);
    gameMenu_->addSeparator();
    singleGameAction_ = addAction(gameMenu_, "singleGameAction", QStringLiteral("Single game"),
                                  &MainWindow::SingleGameCommand);
    twoPlayersAction_ = addAction(gameMenu_, "twoPlayersAction", QStringLiteral("Two players"),
                                  &MainWindow::TwoPlayersCommand);
    gameMenu_->addSeparator();
    undoAction_ = addAction(gameMenu_, "undoAction", QStringLiteral("Undo"), &MainWindow::UndoCommand);
    undoAction_->setShortcut(QKeySequence::Undo);
    // Undo, Hint and Review start disabled; CoachCommandsFollow enables them from the session's
    // state each time the Game menu opens.
    undoAction_->setEnabled(false);
    hintAction_ = addAction(gameMenu_, "hintAction", QStringLiteral("Hint"), &MainWindow::HintCommand);
    hintAction_->setShortcut(QKeySequence(Qt::Key_H));
    hintAction_->setEnabled(false);
    reviewAction_ = addAction(gameMenu_, "reviewAction", QStringLiteral("Review"), &MainWindow::ReviewCommand);
    reviewAction_->setShortcut(QKeySequence(Qt::Key_R));
    reviewAction_->setEnabled(false);
    gameMenu_->addSeparator();
    recordsAction_ =
        addAction(gameMenu_, "recordsAction", QStringLiteral("Records"), &MainWindow::RecordsCommand);
    gameMenu_->addSeparator();
    // Exit goes through close(), and so through closeEvent and Shutdown like any other way of
    // closing.
    exitAction_ = gameMenu_->addAction(QStringLiteral("Exit"), this, &QWidget::close);
    exitAction_->setObjectName(QStringLiteral("exitAction"));

    optionsMenu_ = bar->addMenu(QStringLiteral("Options"));
    optionsMenu_->setObjectName(QStringLiteral("optionsMenu"));
    connect(optionsMenu_, &QMenu::aboutToShow, this, &MainWindow::OptionsMenuOpening);
    languageMenu_ = addMenu(optionsMenu_, "languageMenu", QStringLiteral("Language"));
    auto* languages = new QActionGroup(this);
    languages->setExclusive(true);
    // 1 and 2 are the language indexes: 1 English, 2 Russian.
    englishAction_ =
        languageMenu_->addAction(gametext::EnglishItem(), this, [this] { session_.ChooseLanguage(1); });
    englishAction_->setObjectName(QStringLiteral("englishAction"));
    russianAction_ =
        languageMenu_->addAction(gametext::RussianItem(), this, [this] { session_.ChooseLanguage(2); });
    russianAction_->setObjectName(QStringLiteral("russianAction"));
    for (QAction* item : {englishAction_, russianAction_}) {
        item->setCheckable(true);
        languages->addAction(item);
    }
    // A starting check only; ApplyLanguage and ShowSkinInUse later move the checks to the language
    // and the skin in use.
    englishAction_->setChecked(true);
    skinsMenu_ = addMenu(optionsMenu_, "skinsMenu", QStringLiteral("Skins"));
    skinOneAction_ = skinsMenu_->addAction(gametext::SkinItem(1), this, [this] { SkinCommand(1); });
    skinOneAction_->setObjectName(QStringLiteral("skinOneAction"));
    skinTwoAction_ = skinsMenu_->addAction(gametext::SkinItem(2), this, [this] { SkinCommand(2); });
    skinTwoAction_->setObjectName(QStringLiteral("skinTwoAction"));
    auto* skins = new QActionGroup(this);
    skins->setExclusive(true);
    for (QAction* item : {skinOneAction_, skinTwoAction_}) {
        item->setCheckable(true);
        skins->addAction(item);
    }
    skinOneAction_->setChecked(true);
    computerMenu_ = addMenu(optionsMenu_, "computerMenu", QStringLiteral("Computer"));
    pictureStrengthAction_ = computerMenu_->addAction(QStringLiteral("As the picture sets it"), this,
                                                      [this] { StrengthCommand(false); });
    pictureStrengthAction_->setObjectName(QStringLiteral("pictureStrengthAction"));
    strongAction_ = computerMenu_->addAction(QStringLiteral("Strong"), this, [this] { StrengthCommand(true); });
    strongAction_->setObjectName(QStringLiteral("strongAction"));
    auto* strengths = new QActionGroup(this);
    strengths->setExclusive(true);
    for (QAction* item : {pictureStrengthAction_, strongAction_}) {
        item->setCheckable(true);
        strengths->addAction(item);
    }
    {
        // Read once at start-up and handed to the session; StrengthCommand writes it back whenever
        // the player changes it.
        const bool strong = ReadGameOptions(folders_.gameOptions).strongComputer;
        session_.SetStrongComputer(strong);
        (strong ? strongAction_ : pictureStrengthAction_)->setChecked(true);
    }
    soundMenu_ = addMenu(optionsMenu_, "soundMenu", QStringLiteral("Sound"));
    sfxAction_ = soundMenu_->addAction(QStringLiteral("SFX"));
    sfxAction_->setObjectName(QStringLiteral("sfxAction"));
    musicAction_ = soundMenu_->addAction(QStringLiteral("Music"));
    musicAction_->setObjectName(QStringLiteral("musicAction"));
    // Both switches are on at every start and never saved; each click flips its check mark. Every
    // move reads the SFX mark; the music follows its mark at once.
    for (QAction* item : {sfxAction_, musicAction_}) {
        item->setCheckable(true);
        item->setChecked(true);
    }
    // Connected after the initial setChecked(true), so building the menu does not switch the
    // session's sound.
    connect(sfxAction_, &QAction::toggled, this, [this](bool on) { session_.SwitchSfx(on); });
    connect(musicAction_, &QAction::toggled, this, [this](bool on) { session_.SwitchMusic(on); });
    optionsMenu_->addSeparator();
    // Created with the English text; ApplyLanguage gives it the current language's caption with
    // its mnemonic.
    fullScreenAction_ = optionsMenu_->addAction(gametext::FullScreenItem(gametext::Language::English));
    fullScreenAction_->setObjectName(QStringLiteral("fullScreenAction"));
    fullScreenAction_->setCheckable(true);
    fullScreenAction_->setShortcut(QKeySequence(Qt::Key_F11));
    connect(fullScreenAction_, &QAction::triggered, this, &MainWindow::FullScreenCommand);

    helpMenu_ = bar->addMenu(QStringLiteral("Help"));
    helpMenu_->setObjectName(QStringLiteral("helpMenu"));
    rulesAction_ =
        addAction(helpMenu_, "rulesAction", QStringLiteral("Game rules"), &MainWindow::RulesCommand);
    shortcutsAction_ = addAction(helpMenu_, "shortcutsAction", gametext::ShortcutsItem(gametext::Language::English),
                                 &MainWindow::ShortcutsCommand);
    helpMenu_->addSeparator();
    aboutAction_ =
        addAction(helpMenu_, "aboutAction", QStringLiteral("About ..."), &MainWindow::AboutCommand);

    // The standard keys of the commands a player uses most, shown beside them in the menus; F10
    // opens the menu bar, where the arrows and Enter work.
    rulesAction_->setShortcut(QKeySequence(Qt::Key_F1));
    // Ctrl+? as the desktops' own games have it: on most keyboards Ctrl+Shift and the key of "/".
    shortcutsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Question));
    singleGameAction_->setShortcut(QKeySequence(Qt::Key_F2));
    exitAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    UnderlineMnemonicsAtOnce(
        {bar, gameMenu_, optionsMenu_, languageMenu_, skinsMenu_, soundMenu_, helpMenu_});
    auto* openMenuBar = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(openMenuBar, &QShortcut::activated, this,
            [this] { menuBar()->setActiveAction(gameMenu_->menuAction()); });
    // The computer opponent's work bench, for whoever works on the search: no menu names it. It is
    // built the first time this key asks for it; until then the searches make no account for it.
    auto* showAnalysis = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_A), this);
    showAnalysis->setObjectName(QStringLiteral("showAnalysisShortcut"));
    // The builder makes the window on the first press and returns it after; analysisShown_ keeps
    // it so WindowActivated can hide it when the main window is activated.
    connect(showAnalysis, &QShortcut::activated, this, [this] {
        if (analysisWindow_)
            if ((analysisShown_ = analysisWindow_()) != nullptr)
                analysisShown_->show();
    });
}

void MainWindow::PlaceInLayout(QWidget* widget, const QRect& layoutRect) {
    // The rectangle is in client coordinates; the score panel, the only parent between, lies at
    // the client's top-left corner at the default size.
    widget->setGeometry(layoutRect);
    // Each widget's default-size rectangle is recorded in layoutPlaces_, so it can be placed again
    // when the window's scale changes.
    layoutPlaces_.push_back({widget, layoutRect});
}

QLabel* MainWindow::PanelLabelWidget(PanelLabel which) const {
    switch (which) {
    case PanelLabel::FirstName:
        return firstNameLabel_;
    case PanelLabel::SecondName:
        return secondNameLabel_;
    case PanelLabel::FirstTotal:
        return firstTotalLabel_;
    case PanelLabel::SecondTotal:
        return secondTotalLabel_;
    case PanelLabel::DifferenceHeading:
        return differenceHeading_;
    case PanelLabel::Difference:
        return differenceLabel_;
    }
    // Reached only for a value outside the enumerators; it falls back to the first name's label.
    return firstNameLabel_;
}

void MainWindow::SetLabelText(PanelLabel label, const QString& text) {
    PanelLabelWidget(label)->setText(text);
    // Every text change refreshes the labels' accessible names.
    accessibility_->ScoreChanged();
}

void MainWindow::SetLabelColor(PanelLabel label, tarvelo::Rgb color) {
    QLabel* widget = PanelLabelWidget(label);
    QColor shown = ToQColor(color);
    // A label hidden at that moment keeps alpha 0 under its new colour: setting lime while a name
    // is blinked off leaves it invisible until ShowLabel restores alpha 255.
    if (widget->palette().color(QPalette::WindowText).alpha() == 0)
        shown.setAlpha(0); // a blinking name stays see-through until it shows again
    SetTextColor(widget, shown);
}

void MainWindow::SetLabelVisible(PanelLabel label, bool visible) {
    ShowLabel(PanelLabelWidget(label), visible);
}

// A label of the score panel is hidden by drawing its text see-through, not by hiding the widget:
// the mover's name blinks twice a second, and a widget shown again under the pointer costs a round
// trip to the X server for where the pointer is.
void MainWindow::ShowLabel(QLabel* label, bool shown) {
    QPalette palette = label->palette();
    QColor color = palette.color(QPalette::WindowText);
    // Nothing is done when the label is already in the state asked for, so the palette is not set
    // again on every blink.
    if ((color.alpha() != 0) == shown)
        return;
    // Showing restores full opacity, 255, whatever the alpha was before it was hidden.
    color.setAlpha(shown ? 255 : 0);
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

bool MainWindow::LabelShown(const QLabel* label) {
    // A label counts as shown only when its widget is visible and its text is not see-through.
    return label->isVisible() && label->palette().color(QPalette::WindowText).alpha() != 0;
}

void MainWindow::ApplyLanguage() {
    const gametext::Language language = session_.TextLanguage();
    UseQtTextsOf(language);
    // Dialog buttons get the language's OK text with its mnemonic marked.
    UseOkText(WithMnemonics({session_.LanguageText(Text::Ok)}).front());
    (language == gametext::Language::Russian ? russianAction_ : englishAction_)->setChecked(true);

    // The captions of each menu level get their mnemonic letters here; the texts of the language
    // table themselves stay as they are.
    const auto titled = [this](std::initializer_list<std::pair<QMenu*, int>> menus) {
        QStringList captions;
        for (const auto& [menu, entry] : menus)
            captions << session_.LanguageText(entry);
        // WithMnemonics sees the whole group at once, so no two captions of one menu level share a
        // letter. It returns the captions in the same order, which is why index i pairs them back
        // to their menus.
        const QStringList marked = WithMnemonics(captions);
        int i = 0;
        for (const auto& [menu, entry] : menus)
            menu->setTitle(marked[i++]);
    };
    const auto named = [](std::initializer_list<std::pair<QAction*, QString>> items) {
        QStringList captions;
        for (const auto& [item, caption] : items)
            captions << caption;
        const QStringList marked = WithMnemonics(captions);
        int i = 0;
        for (const auto& [item, caption] : items)
            item->setText(marked[i++]);
    };
    const auto text = [this](int entry) { return session_.LanguageText(entry); };
    // The three top-level menus form one group, since Alt+letter picks among them in the bar.
    titled({{gameMenu_, Text::GameMenu}, {optionsMenu_, Text::OptionsMenu}, {helpMenu_, Text::HelpMenu}});
    // The coach's items come last in the choice of letters: the older items keep theirs.
    named({{newPlayerAction_, text(Text::NewPlayer)},
           {singleGameAction_, text(Text::SingleGame)},
           {twoPlayersAction_, text(Text::TwoPlayers)},
           {recordsAction_, text(Text::Records)},
           {exitAction_, text(Text::Exit)},
           {undoAction_, gametext::UndoItem(language)},
           {hintAction_, gametext::HintItem(language)},
           {reviewAction_, gametext::ReviewItem(language)}});
    {
        // The Options menu's four submenus and its full-screen item share one set of letters.
        const QStringList marked =
            WithMnemonics({text(Text::LanguageMenu), text(Text::SkinsMenu), text(Text::SoundMenu),
                           gametext::FullScreenItem(language), gametext::ComputerMenu(language)});
        languageMenu_->setTitle(marked[0]);
        skinsMenu_->setTitle(marked[1]);
        soundMenu_->setTitle(marked[2]);
        fullScreenAction_->setText(marked[3]);
        computerMenu_->setTitle(marked[4]);
    }
    // Each submenu's items are marked as their own group, since their letters only need to differ
    // within that submenu.
    named({{englishAction_, gametext::EnglishItem()}, {russianAction_, gametext::RussianItem()}});
    named({{skinOneAction_, gametext::SkinItem(1)}, {skinTwoAction_, gametext::SkinItem(2)}});
    named({{sfxAction_, text(Text::Sfx)}, {musicAction_, text(Text::Music)}});
    named({{pictureStrengthAction_, gametext::PictureStrengthItem(language)},
           {strongAction_, gametext::StrongItem(language)}});
    named({{rulesAction_, text(Text::GameRules)},
           {shortcutsAction_, gametext::ShortcutsItem(language)},
           {aboutAction_, text(Text::About)}});

    setWindowTitle(session_.LanguageText(Text::WindowTitle));
    // The status line's texts depend on the language, so they are redone with it.
    StatusLineFollows();
    differenceHeading_->setText(session_.LanguageText(Text::Difference));
    static constexpr int HeadingEntries[tarvelo::CategoryCount] = {Text::Cars, Text::Buildings, Text::Nature,
                                                                   Text::Girls};
    for (int i = 0; i < tarvelo::CategoryCount; ++i)
        galleryHeadings_[i]->setText(session_.LanguageText(HeadingEntries[i]));
    // The gallery headings and the difference heading have new texts, so the accessible names
    // follow them.
    accessibility_->ScoreChanged();
}

void MainWindow::WindowActivated() {
    // Texts are redone on every activation, so a language change made while another window was
    // active shows when the player returns to this one.
    ApplyLanguage();
    if (analysisShown_ != nullptr)
        analysisShown_->hide();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // ActivationChange comes on both gaining and losing focus; isActiveWindow keeps only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        WindowActivated();
    // Maximizing, restoring or going full screen changes the placement that is kept between runs.
    if (event->type() == QEvent::WindowStateChange)
        PlacementChanged();
}

void MainWindow::ShowModal(Dialog dialog) {
    // Nothing is shown when no builder is set or it returns nothing; exec() blocks until the
    // dialog closes.
    if (QDialog* shown = dialogs_ ? dialogs_(dialog) : nullptr)
        shown->exec();
}

void MainWindow::PlayersChanged() {
    // F2 is given to exactly one of the two actions, so the key is never bound twice: with no
    // players it is New player, and once one exists it is Single game.
    const bool players = session_.Registry().HasPlayers();
    singleGameAction_->setEnabled(players);
    twoPlayersAction_->setEnabled(players);
    recordsAction_->setEnabled(players);
    // F2 begins: a single game once there are players, the first player before.
    singleGameAction_->setShortcut(players ? QKeySequence(Qt::Key_F2) : QKeySequence());
    newPlayerAction_->setShortcut(players ? QKeySequence() : QKeySequence(Qt::Key_F2));
    StatusLineFollows();
}

// The first case that holds wins, in this order: the review thinking, a hint during play, a single
// game's pending win, the first-start guide, the review offer after a finished match. When none
// holds the text is empty and the line is hidden; for example, with no players and no match in
// play the guide names the Game menu and its New player item.
void MainWindow::StatusLineFollows() {
    const tarvelo::Match& match = session_.CurrentMatch();
    const gametext::Language language = session_.TextLanguage();
    QString text;
    const bool boardShown = !session_.GalleryShown();
    if (reviewing_ && session_.Busy())
        text = gametext::ReviewThinking(language);
    else if (!hintText_.isEmpty() && match.InPlay())
        text = hintText_;
    else if (match.State().PendingWin && match.State().SingleGameActive && boardShown)
        text = gametext::GoOnAfterWin(language) + QStringLiteral("   ·   ") + gametext::ReviewOffer(language);
    else if (!session_.Registry().HasPlayers() && !match.InPlay())
        text = gametext::FirstStartGuide(language, session_.LanguageText(Text::GameMenu),
                                         session_.LanguageText(Text::NewPlayer));
    else if (boardShown && session_.CanReview() && match.State().MatchOver == 1 &&
             !match.State().SingleGameActive && !match.State().TwoPlayerActive && !match.History().empty() &&
             reviewOffered_)
        text = gametext::ReviewOffer(language);
    statusLine_->setText(text);
    statusLine_->setVisible(!text.isEmpty());
    // Raised on each update so it stays above its sibling widgets on the board area.
    statusLine_->raise();
}

void MainWindow::GameMenuOpening() {
    const bool players = session_.Registry().HasPlayers();
    // Read from the session each time the menu opens, so the items match the state at that moment.
    singleGameAction_->setEnabled(players);
    twoPlayersAction_->setEnabled(players);
    CoachCommandsFollow();
}

void MainWindow::CoachCommandsFollow() {
    undoAction_->setEnabled(session_.CurrentMatch().CanUndo());
    hintAction_->setEnabled(session_.CanHint());
    reviewAction_->setEnabled(session_.CanReview());
}

void MainWindow::ReviewCommand() {
    if (!session_.CanReview())
        return;
    // The names are taken now and carried into the callback; an empty second name means the
    // computer was the opponent, and the language's word for it is used.
    const QString first = QString::fromStdString(session_.CurrentMatch().FirstName());
    const QString second = session_.CurrentMatch().SecondName().empty()
                               ? session_.LanguageText(Text::Computer)
                               : QString::fromStdString(session_.CurrentMatch().SecondName());
    // While this is set and the session is busy, StatusLineFollows shows the thinking text.
    reviewing_ = true;
    StatusLineFollows();
    session_.Review([this, first, second](std::shared_ptr<const tarvelo::MatchReview> review) {
        reviewing_ = false;
        StatusLineFollows();
        // Shown once this answer has returned: the window's own loop runs outside the hand-over.
        QTimer::singleShot(0, this, [this, review, first, second] {
            // The window is built or fetched inside the timer; nothing is shown when no dialog
            // builder is set.
            auto* window = dialogs_ ? qobject_cast<ReviewWindow*>(dialogs_(Dialog::Review)) : nullptr;
            if (window == nullptr)
                return;
            window->SetReview(review, first, second, session_.TextLanguage());
            window->exec();
        });
    });
}

void MainWindow::HintCommand() {
    session_.Hint();
}

void MainWindow::ShowHint(std::optional<tarvelo::Cell> cell, const QString& text) {
    // The hint's text shows in the status line only while the match is in play.
    hintText_ = text;
    // An empty rectangle when the hint names no cell.
    boardArea_->SetHintMark(cell ? renderer_->CellRect(*cell) : QRect());
    StatusLineFollows();
    if (!text.isEmpty())
        accessibility_->Announce(text); // a screen reader says the hint as it shows
}

void MainWindow::UndoCommand() {
    if (!session_.CurrentMatch().CanUndo())
        return;
    HideKeyboardMarks(); // the line is another one: the cursor comes back with the next key press
    session_.Undo();
}

void MainWindow::NewPlayerCommand() {
    // A running match is left as it is: the dialog only adds a player.
    ShowModal(Dialog::NewPlayer);
}

void MainWindow::SingleGameCommand() {
    // The session is prepared before the dialog opens, so the dialog starts from that state.
    session_.PrepareSingleGame();
    ShowModal(Dialog::ChoosePlayer);
}

void MainWindow::TwoPlayersCommand() {
    session_.PrepareTwoPlayers();
    ShowModal(Dialog::TwoPlayers);
}

void MainWindow::RecordsCommand() {
    ShowModal(Dialog::Records);
}

void MainWindow::RulesCommand() {
    ShowModal(Dialog::Rules);
}

void MainWindow::ShortcutsCommand() {
    ShowModal(Dialog::Shortcuts);
}

void MainWindow::AboutCommand() {
    ShowModal(Dialog::About);
}

void MainWindow::ShowSkinInUse() {
    (session_.SkinInUse() == 2 ? skinTwoAction_ : skinOneAction_)->setChecked(true);
}

void MainWindow::OptionsMenuOpening() {
    // Whether skins may change is asked each time the menu opens.
    skinsMenu_->setEnabled(session_.SkinsCanChange());
}

void MainWindow::SkinCommand(int skin) {
    // LoadSkin returns an empty string on success and the reason on failure.
    const QString failure = renderer_->LoadSkin(skin);
    if (!failure.isEmpty()) {
        ShowSkinInUse(); // the item chosen took the check; the skin in use keeps it
        session_.Messages().error(failure);
        return;
    }
    // The session hears of the skin only after it loaded; then the header, the margin colour and
    // the background are drawn again from it.
    session_.SkinChosen(skin);
    ShowSkinInUse();
    headerPicture_->SetPicture(renderer_->KeyedHeader());
    boardArea_->SetMarginColor(renderer_->MarginColor());
    renderer_->ShowBackground();
}

void MainWindow::StrengthCommand(bool strong) {
    // The session takes the new strength at once even when saving fails; a failed write only logs
    // a warning, and with no options file nothing is written.
    session_.SetStrongComputer(strong);
    GameOptions options;
    options.strongComputer = strong;
    QString why;
    if (!folders_.gameOptions.isEmpty() && !WriteGameOptions(folders_.gameOptions, options, &why))
        qWarning("tarvelo: the computer's strength is not kept for the next run: %s", qPrintable(why));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Runs on every close, the Exit command included, before the base class handles the event.
    Shutdown();
    QMainWindow::closeEvent(event);
}
