// The main window itself: its controls and menu, the texts of the current language, the menu
// commands that open the other windows, and what those windows call back.

#include "ui/MainWindow.h"

#include "ui/BoardArea.h"
#include "ui/BoardGeometry.h"
#include "ui/FixedTexts.h"
#include "ui/Fonts.h"
#include "ui/Mnemonics.h"
#include "media/audio/GameAudio.h"
#include "ui/PictureControl.h"
#include "ui/Prompt.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>

using tarvelo::PanelLabel;
using tarvelo::RulesText;
namespace Text = tarvelo::Text;

namespace {

constexpr int AnimationInterval = 80; // ms between two frames of the line animation

QColor ToQColor(tarvelo::Rgb c) {
    return QColor(c.r, c.g, c.b);
}
tarvelo::Rgb ToRgb(const QColor& c) {
    return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
            static_cast<std::uint8_t>(c.blue())};
}
QString FromUtf8(const std::string& s) {
    return QString::fromStdString(s);
}

void SetTextColor(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

// What the rules of a match do to the window, forwarded to the window's own operations.
class MainWindow::WindowView : public tarvelo::MatchView {
public:
    explicit WindowView(MainWindow& window) : window_(window) {}
    void SetLabelText(PanelLabel label, const std::string& text) override {
        window_.PanelLabelWidget(label)->setText(FromUtf8(text));
    }
    std::string LabelText(PanelLabel label) const override {
        return window_.PanelLabelWidget(label)->text().toStdString();
    }
    void SetLabelColor(PanelLabel label, tarvelo::Rgb color) override { window_.SetLabelColor(label, color); }
    tarvelo::Rgb LabelColor(PanelLabel label) const override {
        return ToRgb(window_.PanelLabelWidget(label)->palette().color(QPalette::WindowText));
    }
    void SetLabelVisible(PanelLabel label, bool visible) override {
        window_.PanelLabelWidget(label)->setVisible(visible);
    }
    void ShowMessage(const std::string& text) override { window_.prompt_->info(FromUtf8(text)); }
    std::string Text(RulesText text) const override {
        switch (text) {
        case RulesText::Difference:
            return window_.settings_.LanguageText(Text::Difference);
        case RulesText::Winner:
            return window_.settings_.LanguageText(Text::Winner);
        case RulesText::Draw:
            return window_.settings_.LanguageText(Text::Draw);
        case RulesText::Computer:
            return window_.settings_.LanguageText(Text::Computer);
        case RulesText::Lost:
            return window_.settings_.LanguageText(Text::Lost);
        }
        return {};
    }
    void ApplyLanguage() override { window_.ApplyLanguage(); }
    void ComposeBoard(bool repaintEachCell) override { window_.ComposeBoard(repaintEachCell); }
    void ResetWorkingPicture() override { window_.ResetWorkingPicture(); }
    void FitPicture(int pictureNumber) override { window_.FitPicture(pictureNumber); }
    void ShowWorkingPicture() override { window_.ShowWorkingPicture(); }
    void LayoutBoard() override { window_.LayoutBoard(); }
    void PaintBoard() override { window_.PaintBoard(); }
    void ResetAnimationPhase() override { window_.images_.AnimationPhase = 0; }
    void StartAnimation() override { window_.animationTimer_->start(); }
    void StopAnimation() override { window_.animationTimer_->stop(); }
    void PlayMoveEffect() override { window_.PlayMoveEffect(); }
    void ShowGallery() override { window_.ShowGallery(); }
    void HideGallery() override { window_.HideGallery(); }
    void CompleteWonGame() override { window_.CompleteWonGame(); }
    void RelockAfterLoss() override { window_.RelockAfterLoss(); }

private:
    MainWindow& window_;
};

// The searches' account goes to the analysis window, which is built at the first line if it is
// not yet.
class MainWindow::AnalysisForwarder : public tarvelo::AnalysisSink {
public:
    explicit AnalysisForwarder(MainWindow& window) : window_(window) {}
    void SetWorkCell(int gridColumn, int gridRow, const std::string& text) override {
        if (Target() != nullptr)
            target->SetWorkCell(gridColumn, gridRow, text);
    }
    void AddLine(const std::string& text) override {
        if (Target() != nullptr)
            target->AddLine(text);
    }
    tarvelo::AnalysisSink* target = nullptr;

private:
    // The search writes thousands of lines; only the first can find the window not yet built.
    tarvelo::AnalysisSink* Target() {
        if (target == nullptr)
            window_.BuildOtherWindows();
        return target;
    }

    MainWindow& window_;
};

MainWindow::MainWindow(GameFolders folders, Prompt* prompt, GameAudio* audio, tarvelo::RandomSource* random)
    : folders_(std::move(folders)), prompt_(prompt), audio_(audio),
      ownRandom_(random ? nullptr : std::make_unique<tarvelo::ClockRandom>()),
      view_(std::make_unique<WindowView>(*this)), analysis_(std::make_unique<AnalysisForwarder>(*this)),
      match_(*view_, *analysis_, random ? *random : *ownRandom_) {
    if (prompt_ == nullptr) {
        ownPrompt_ = std::make_unique<QtPrompt>(this);
        prompt_ = ownPrompt_.get();
    }
    RegisterGameFonts();
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    boardArea_ = new BoardArea(this);
    boardArea_->setObjectName(QStringLiteral("boardArea"));
    boardArea_->setFixedSize(board::ClientWidth, board::ClientHeight);
    setCentralWidget(boardArea_);
    connect(boardArea_, &BoardArea::pointerMoved, this, &MainWindow::PointerMoved);
    connect(boardArea_, &BoardArea::clicked, this, &MainWindow::BoardAreaClicked);
    BuildScorePanel();
    BuildGallery();
    BuildMenu();

    animationTimer_ = new QTimer(this);
    animationTimer_->setObjectName(QStringLiteral("animationTimer"));
    animationTimer_->setInterval(AnimationInterval);
    connect(animationTimer_, &QTimer::timeout, this, &MainWindow::AnimationTick);

    // A fixed single border: the window always wraps the 560 x 514 client area and its menu bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(231, 76);
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildScorePanel() {
    // Names, totals and the difference over the header picture.
    scorePanel_ = new QFrame(boardArea_);
    scorePanel_->setObjectName(QStringLiteral("scorePanel"));
    scorePanel_->setGeometry(0, 0, board::ClientWidth, board::PanelHeight);
    scorePanel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    scorePanel_->setLineWidth(1);
    headerPicture_ = new PictureControl(scorePanel_, PictureControl::Placement::Center);
    headerPicture_->setObjectName(QStringLiteral("headerPicture"));
    headerPicture_->setGeometry(1, 1, 558, 46);

    auto makeLabel = [this](const char* name, QRect geometry, const QFont& font, const QColor& color,
                            Qt::Alignment align) {
        auto* label = new QLabel(scorePanel_);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(geometry);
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
    differenceFrame_->setGeometry(239, 14, 89, 26);
    differenceFrame_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    differenceFrame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    differenceLabel_ =
        makeLabel("differenceLabel", {255, 12, 57, 26}, PanelNumberFont(32, true), Qt::white, topCentre);
    differenceLabel_->raise();
}

void MainWindow::BuildGallery() {
    // A heading and six thumbnails per category, one column each.
    static constexpr int ColumnX[tarvelo::CategoryCount] = {40, 168, 296, 424};
    for (int category = 0; category < tarvelo::CategoryCount; ++category) {
        auto* heading = new QLabel(boardArea_);
        heading->setObjectName(QStringLiteral("galleryHeading%1").arg(category + 1));
        heading->setGeometry(ColumnX[category], 56, 97, 25);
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
            thumbnail->setGeometry(ColumnX[category], 88 + 72 * (place - 1), 97, 57);
            thumbnail->hide();
            thumbnail->setEnabled(false);
            connect(thumbnail, &PictureControl::clicked, this, [this, picture] {
                HideKeyboardMarks();
                ThumbnailClicked(picture);
            });
            thumbnails_[picture] = thumbnail;
        }
    }
}

void MainWindow::BuildMenu() {
    auto addAction = [this](QMenu* menu, const char* name, const QString& text,
                            void (MainWindow::*handler)()) {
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
    recordsAction_ =
        addAction(gameMenu_, "recordsAction", QStringLiteral("Records"), &MainWindow::RecordsCommand);
    gameMenu_->addSeparator();
    exitAction_ = gameMenu_->addAction(QStringLiteral("Exit"), this, &QWidget::close);
    exitAction_->setObjectName(QStringLiteral("exitAction"));

    optionsMenu_ = bar->addMenu(QStringLiteral("Options"));
    optionsMenu_->setObjectName(QStringLiteral("optionsMenu"));
    connect(optionsMenu_, &QMenu::aboutToShow, this, &MainWindow::OptionsMenuOpening);
    languageMenu_ = addMenu(optionsMenu_, "languageMenu", QStringLiteral("Language"));
    auto* languages = new QActionGroup(this);
    languages->setExclusive(true);
    englishAction_ = languageMenu_->addAction(fixedtext::EnglishItem(), this, [this] { ChooseLanguage(1); });
    englishAction_->setObjectName(QStringLiteral("englishAction"));
    russianAction_ = languageMenu_->addAction(fixedtext::RussianItem(), this, [this] { ChooseLanguage(2); });
    russianAction_->setObjectName(QStringLiteral("russianAction"));
    for (QAction* item : {englishAction_, russianAction_}) {
        item->setCheckable(true);
        languages->addAction(item);
    }
    englishAction_->setChecked(true);
    skinsMenu_ = addMenu(optionsMenu_, "skinsMenu", QStringLiteral("Skins"));
    skinOneAction_ = skinsMenu_->addAction(fixedtext::SkinItem(1), this, [this] { ApplySkin(1); });
    skinOneAction_->setObjectName(QStringLiteral("skinOneAction"));
    skinTwoAction_ = skinsMenu_->addAction(fixedtext::SkinItem(2), this, [this] { ApplySkin(2); });
    skinTwoAction_->setObjectName(QStringLiteral("skinTwoAction"));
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
    connect(musicAction_, &QAction::toggled, this, &MainWindow::MusicSwitched);

    helpMenu_ = bar->addMenu(QStringLiteral("Help"));
    helpMenu_->setObjectName(QStringLiteral("helpMenu"));
    rulesAction_ =
        addAction(helpMenu_, "rulesAction", QStringLiteral("Game rules"), &MainWindow::RulesCommand);
    helpMenu_->addSeparator();
    aboutAction_ =
        addAction(helpMenu_, "aboutAction", QStringLiteral("About ..."), &MainWindow::AboutCommand);

    // The standard keys of the commands a player uses most, shown beside them in the menus; F10
    // opens the menu bar, where the arrows and Enter work.
    rulesAction_->setShortcut(QKeySequence(Qt::Key_F1));
    singleGameAction_->setShortcut(QKeySequence(Qt::Key_F2));
    exitAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    auto* openMenuBar = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(openMenuBar, &QShortcut::activated, this,
            [this] { menuBar()->setActiveAction(gameMenu_->menuAction()); });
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
    return firstNameLabel_;
}

void MainWindow::SetLabelColor(PanelLabel which, tarvelo::Rgb color) {
    SetTextColor(PanelLabelWidget(which), ToQColor(color));
}

QString MainWindow::LanguageText(int entry) const {
    return FromUtf8(settings_.LanguageText(entry));
}

void MainWindow::ApplyLanguage() {
    const int index = settings_.LanguageIndex();
    if (index == 1)
        englishAction_->setChecked(true);
    else if (index == 2)
        russianAction_->setChecked(true);
    if (match_.State().SingleGameActive)
        secondNameLabel_->setText(LanguageText(Text::Computer));

    // The captions of each menu level get their mnemonic letters here; the texts of the language
    // table themselves stay as they are.
    const auto titled = [this](std::initializer_list<std::pair<QMenu*, int>> menus) {
        QStringList captions;
        for (const auto& [menu, entry] : menus)
            captions << LanguageText(entry);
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
    const auto text = [this](int entry) { return LanguageText(entry); };
    titled({{gameMenu_, Text::GameMenu}, {optionsMenu_, Text::OptionsMenu}, {helpMenu_, Text::HelpMenu}});
    named({{newPlayerAction_, text(Text::NewPlayer)},
           {singleGameAction_, text(Text::SingleGame)},
           {twoPlayersAction_, text(Text::TwoPlayers)},
           {recordsAction_, text(Text::Records)},
           {exitAction_, text(Text::Exit)}});
    titled(
        {{languageMenu_, Text::LanguageMenu}, {skinsMenu_, Text::SkinsMenu}, {soundMenu_, Text::SoundMenu}});
    named({{englishAction_, fixedtext::EnglishItem()}, {russianAction_, fixedtext::RussianItem()}});
    named({{skinOneAction_, fixedtext::SkinItem(1)}, {skinTwoAction_, fixedtext::SkinItem(2)}});
    named({{sfxAction_, text(Text::Sfx)}, {musicAction_, text(Text::Music)}});
    named({{rulesAction_, text(Text::GameRules)}, {aboutAction_, text(Text::About)}});

    setWindowTitle(LanguageText(Text::WindowTitle));
    differenceHeading_->setText(LanguageText(Text::Difference));
    static constexpr int HeadingEntries[tarvelo::CategoryCount] = {Text::Cars, Text::Buildings, Text::Nature,
                                                                   Text::Girls};
    for (int i = 0; i < tarvelo::CategoryCount; ++i)
        galleryHeadings_[i]->setText(LanguageText(HeadingEntries[i]));
}

void MainWindow::WindowActivated() {
    ApplyLanguage();
    if (analysisWindow_ != nullptr)
        analysisWindow_->hide();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        WindowActivated();
}

void MainWindow::ChooseLanguage(int languageIndex) {
    settings_.SetLanguageIndex(languageIndex);
    ApplyLanguage();
}

void MainWindow::ReportError(const QString& text) {
    prompt_->error(text);
}

void MainWindow::SetAnalysisWindow(QWidget* window, tarvelo::AnalysisSink* sink) {
    analysisWindow_ = window;
    analysis_->target = sink;
}

void MainWindow::BuildOtherWindows() {
    if (!buildOtherWindows_)
        return;
    const std::function<void()> build = std::move(buildOtherWindows_);
    buildOtherWindows_ = nullptr;
    build();
}

void MainWindow::ShowModal(QDialog* MainWindow::*dialog) {
    BuildOtherWindows();
    if (this->*dialog != nullptr)
        (this->*dialog)->exec();
}

bool MainWindow::CheckPassword(int slot, const std::string& typed) {
    return registry_.CheckPassword(slot, typed);
}

int MainWindow::AddPlayer(const std::string& name, const std::string& password) {
    // With every slot taken, the registry drops slot 1 and moves every other player up one slot.
    const bool full = !registry_.PlayerName(tarvelo::MaxPlayers).empty();
    const int slot = registry_.AddPlayer(name, password);
    if (full)
        PlayersMovedUp();
    singleGameAction_->setEnabled(true);
    twoPlayersAction_->setEnabled(true);
    recordsAction_->setEnabled(true);
    return slot;
}

void MainWindow::PlayersMovedUp() {
    if (session_.CurrentPlayer > 1) {
        // The single-game player now sits one slot lower.
        --session_.CurrentPlayer;
        return;
    }
    if (session_.CurrentPlayer != 1)
        return;
    // The single-game player is gone: as if no player had been chosen. A game of theirs ends without
    // a result (a won picture on show is dropped), and their gallery closes.
    session_.CurrentPlayer = 0;
    const tarvelo::MatchState& state = match_.State();
    if (state.SingleGameActive || state.PendingWin) {
        match_.EndMatchWithoutResult();
        match_.DropPendingWin();
        ResetWorkingPicture();
        ShowWorkingPicture();
    }
    HideGallery();
}

void MainWindow::SinglePlayerChosen(int slot, const QString& name) {
    session_.FirstPlayerName = name;
    session_.CurrentPlayer = slot;
    ShowGallery();
}

void MainWindow::TwoPlayersChosen(const QString& firstName, const QString& secondName) {
    session_.FirstPlayerName = firstName;
    session_.SecondPlayerName = secondName;
    HideKeyboardMarks(); // until the first key press of the match
    match_.StartTwoPlayerMatch(firstName.toStdString(), secondName.toStdString());
}

void MainWindow::GameMenuOpening() {
    const bool players = registry_.HasPlayers();
    singleGameAction_->setEnabled(players);
    twoPlayersAction_->setEnabled(players);
}

void MainWindow::NewPlayerCommand() {
    // A running match is left as it is: the dialog only adds a player.
    ShowModal(&MainWindow::newPlayerDialog_);
}

void MainWindow::RecordsCommand() {
    ShowModal(&MainWindow::recordsDialog_);
}

void MainWindow::RulesCommand() {
    ShowModal(&MainWindow::rulesViewer_);
}

void MainWindow::AboutCommand() {
    ShowModal(&MainWindow::aboutBox_);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    Shutdown();
    QMainWindow::closeEvent(event);
}
