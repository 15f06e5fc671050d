/*
 * Runs the game's main window: it builds the score panel, the four gallery columns of thumbnails,
 * the timer and the menu, and leaves the rules of play to match_. match_ acts on the window only
 * through WindowView, which turns std::string and Rgb values into Qt ones and calls the form's own
 * operations, while mouse moves and clicks on the board area are handed straight to match_. Texts
 * come from numbered entries of the language table in settings_ and are applied again by
 * ApplyLanguage whenever the window becomes active. Dialogs and the analysis sink are set from
 * outside; menu commands run the dialogs through runModal_ and do nothing while a dialog is unset.
 * The game's own startup runs only in Start(), and closing runs FormDestroy.
 */
#include "ui/Unit3.h"

#include "ui/BoardGeometry.h"
#include "ui/Fonts.h"
#include "ui/GameAudio.h"
#include "ui/Prompt.h"
#include "ui/Unit3Widgets.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>

using tarvelo::PanelLabel;

namespace {

// Channels are copied as they are; ToRgb drops alpha.
QColor ToQColor(tarvelo::Rgb c) { return QColor(c.r, c.g, c.b); }
tarvelo::Rgb ToRgb(const QColor& c) {
    // QColor channels are 0..255, so the casts lose nothing.
    return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
            static_cast<std::uint8_t>(c.blue())};
}
// fromStdString reads the bytes as UTF-8, and toStdString writes UTF-8 back, so label texts
// round-trip.
QString FromUtf8(const std::string& s) { return QString::fromStdString(s); }

// Menu texts come from the language table; an ampersand there is a character, not a mnemonic.
QString MenuText(const QString& text) {
    QString escaped = text;
    // Example: "Save & Load" becomes "Save && Load", shown with a literal ampersand and no
    // underlined letter.
    escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
    return escaped;
}

void SetTextColor(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    // WindowText is the colour QLabel draws its text in.
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

// What the rules of a match do to the window, forwarded to the window's own operations.
class TForm3::WindowView : public tarvelo::MatchView {
public:
    explicit WindowView(TForm3& form) : form_(form) {}
    void setLabelText(PanelLabel label, const std::string& text) override {
        form_.SetLabelText(label, FromUtf8(text));
    }
    std::string labelText(PanelLabel label) const override { return form_.LabelText(label).toStdString(); }
    void setLabelColor(PanelLabel label, tarvelo::Rgb color) override {
        form_.SetLabelColor(label, ToQColor(color));
    }
    tarvelo::Rgb labelColor(PanelLabel label) const override { return ToRgb(form_.LabelColor(label)); }
    void setLabelVisible(PanelLabel label, bool visible) override { form_.SetLabelVisible(label, visible); }
    // Goes through prompt_, which the constructor never leaves null.
    void showMessage(const std::string& text) override { form_.prompt().info(FromUtf8(text)); }
    std::string languageText(int entry) const override { return form_.settings_.LanguageText(entry); }
    void applyLanguage() override { form_.ApplyLanguage(); }
    int cellWidth() const override { return form_.CellWidth; }
    int cellHeight() const override { return form_.CellHeight; }
    void composeBoard(bool repaintEachCell) override { form_.ComposeBoard(repaintEachCell); }
    void resetWorkingPicture() override { form_.ResetWorkingPicture(); }
    void fitPicture(int pictureNumber) override { form_.FitPicture(pictureNumber); }
    void showWorkingPicture() override { form_.ShowWorkingPicture(); }
    void formResize() override { form_.FormResize(); }
    void formPaint() override { form_.FormPaint(); }
    // The view sets the animation counter directly, with no window method in between.
    void resetAnimationPhase() override { form_.AnimationPhase = 0; }
    void startTimer() override { form_.StartTimer1(); }
    void stopTimer() override { form_.StopTimer1(); }
    void playMoveEffect() override { form_.PlayMoveEffect(); }
    void showGallery() override { form_.ShowGallery(); }
    void hideGallery() override { form_.HideGallery(); }
    void completeWonGame() override { form_.CompleteWonGame(); }
    void relockAfterLoss() override { form_.RelockAfterLoss(); }

private:
    TForm3& form_;
};

// match_ is given *view_ and, when no random source is passed, *ownRandom_, so members are
// initialized in declaration order and both must be declared before match_.
TForm3::TForm3(GameFolders folders, Prompt* prompt, GameAudio* audio, tarvelo::RandomSource* random)
    : folders_(std::move(folders)), prompt_(prompt), audio_(audio), ownRandom_(random ? nullptr : std::make_unique<tarvelo::ClockRandom>()),
      view_(std::make_unique<WindowView>(*this)), match_(*view_, *this, random ? *random : *ownRandom_) {
    // Without a given prompt the window makes its own, parented to itself and owned by ownPrompt_.
    if (prompt_ == nullptr) {
        ownPrompt_ = std::make_unique<QtPrompt>(this);
        prompt_ = ownPrompt_.get();
    }
    // exec() blocks until the dialog closes; runModal_ is a member, so this default can be
    // replaced.
    runModal_ = [](QDialog* dialog) { dialog->exec(); };
    RegisterGameFonts();
    BuildControls();
    BuildMenu();
    // A fixed single border: the window always wraps the 560 x 514 client area and its menu bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// The constructor only builds widgets; the game's own startup, FormCreate, waits for this call.
void TForm3::Start() { FormCreate(); }

// Defined here, where WindowView is complete, so the unique_ptr holding it can be destroyed.
TForm3::~TForm3() = default;

void TForm3::BuildControls() {
    // No maximize hint is given, which together with the fixed size keeps the window at one size.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    client_ = new BoardArea(this);
    client_->setFixedSize(board::ClientWidth, board::ClientHeight);
    setCentralWidget(client_);
    // BoardArea's pointer moves and clicks reach match_ through FormMouseMove and FormClick.
    connect(client_, &BoardArea::pointerMoved, this, &TForm3::FormMouseMove);
    connect(client_, &BoardArea::clicked, this, &TForm3::FormClick);

    // The score panel: names, totals and the difference over the header picture.
    Panel1 = new QFrame(client_);
    Panel1->setGeometry(0, 0, 560, 48);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Image1 = new PictureControl(Panel1, PictureControl::Placement::Center);
    // Image1 fills the 560 x 48 panel inside its 1-pixel frame.
    Image1->setGeometry(1, 1, 558, 46);

    auto makeLabel = [this](int x, int y, int w, int h, const QFont& font, const QColor& color,
                            Qt::Alignment align) {
        auto* label = new QLabel(Panel1);
        label->setGeometry(x, y, w, h);
        label->setFont(font);
        label->setAlignment(align);
        // The labels are see-through so the header picture shows around their text.
        label->setAttribute(Qt::WA_TranslucentBackground);
        SetTextColor(label, color);
        return label;
    };
    const QFont names = PanelNameFont(11);
    // Label1 and Label3 sit on the left in lime, Label2 and Label4 on the right in aqua, and
    // Label5 and Label6 in the middle in white.
    Label1 = makeLabel(23, 1, 137, 13, names, ToQColor(tarvelo::LimeColor), Qt::AlignHCenter | Qt::AlignTop);
    Label2 = makeLabel(407, 1, 137, 13, names, ToQColor(tarvelo::AquaColor), Qt::AlignHCenter | Qt::AlignTop);
    Label5 = makeLabel(223, 1, 120, 13, names, Qt::white, Qt::AlignHCenter | Qt::AlignTop);
    const QFont totals = PanelNumberFont(28, false);
    Label3 = makeLabel(7, 15, 164, 28, totals, ToQColor(tarvelo::LimeColor), Qt::AlignHCenter | Qt::AlignTop);
    Label4 = makeLabel(391, 13, 164, 28, totals, ToQColor(tarvelo::AquaColor), Qt::AlignCenter);
    Bevel1 = new QFrame(Panel1);
    Bevel1->setGeometry(239, 14, 89, 26);
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The sunken frame lets mouse events through to what lies beneath it.
    Bevel1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label6 = makeLabel(255, 12, 57, 26, PanelNumberFont(32, true), Qt::white, Qt::AlignHCenter | Qt::AlignTop);
    Label6->raise();

    // The gallery: a heading and six thumbnails per category.
    static constexpr int ColumnX[4] = {40, 168, 296, 424};
    for (int category = 0; category < 4; ++category) {
        auto* heading = new QLabel(client_);
        heading->setGeometry(ColumnX[category], 56, 97, 25);
        heading->setFont(HeadingFont(20));
        heading->setAlignment(Qt::AlignCenter);
        heading->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        heading->setAutoFillBackground(true);
        heading->setBackgroundRole(QPalette::ToolTipBase);
        heading->setForegroundRole(QPalette::ToolTipText);
        heading->hide();
        StaticTexts[category] = heading;
        for (int place = 0; place < 6; ++place) {
            // Pictures are numbered 1..24, category 0 holding 1..6 and category 3 holding 19..24,
            // so Images is written up to index 24 and index 0 is never used.
            const int picture = category * 6 + place + 1;
            // Image3..Image7 stretch their picture to the control; the others show it unscaled.
            const bool stretch = picture >= 2 && picture <= 6;
            auto* image = new PictureControl(client_, stretch ? PictureControl::Placement::Stretch
                                                              : PictureControl::Placement::TopLeft);
            // Thumbnails are 72 pixels apart from y 88, so the sixth spans y 448 to 505.
            image->setGeometry(ColumnX[category], 88 + 72 * place, 97, 57);
            image->hide();
            // Each thumbnail starts hidden and disabled; its click passes its own picture number
            // to ImageClick.
            image->setEnabled(false);
            connect(image, &PictureControl::clicked, this, [this, picture] { ImageClick(picture); });
            Images[picture] = image;
        }
    }

    Timer1 = new QTimer(this);
    // 80 ms ticks, about 12 a second; the match starts and stops the timer through the view.
    Timer1->setInterval(80);
    connect(Timer1, &QTimer::timeout, this, &TForm3::Timer1Timer);

    move(231, 76);
}

void TForm3::BuildMenu() {
    QMenuBar* bar = menuBar();
    N1 = bar->addMenu(QStringLiteral("Game"));
    // N1Click runs each time the Game menu is about to open, before it is drawn.
    connect(N1, &QMenu::aboutToShow, this, &TForm3::N1Click);
    N2 = N1->addAction(QStringLiteral("New player"), this, &TForm3::N2Click);
    N1->addSeparator(); // N15
    N3 = N1->addAction(QStringLiteral("Single game"), this, &TForm3::N3Click);
    N4 = N1->addAction(QStringLiteral("Two players"), this, &TForm3::N4Click);
    N1->addSeparator(); // N14
    N5 = N1->addAction(QStringLiteral("Records"), this, &TForm3::N5Click);
    N1->addSeparator(); // N13
    N6 = N1->addAction(QStringLiteral("Exit"), this, &TForm3::N6Click);

    N7 = bar->addMenu(QStringLiteral("Options"));
    connect(N7, &QMenu::aboutToShow, this, &TForm3::N7Click);
    N8 = N7->addMenu(QStringLiteral("Language"));
    languageGroup_ = new QActionGroup(this);
    // In an exclusive group, checking one language unchecks the other.
    languageGroup_->setExclusive(true);
    Englich1 = N8->addAction(QStringLiteral("English"), this, &TForm3::Englich1Click);
    N9 = N8->addAction(QString::fromUtf8("Русский"), this, &TForm3::N9Click);
    for (QAction* item : {Englich1, N9}) {
        item->setCheckable(true);
        languageGroup_->addAction(item);
    }
    // English starts checked; ApplyLanguage later sets the check from the stored language.
    Englich1->setChecked(true);
    N17 = N7->addMenu(QStringLiteral("Skins"));
    N18 = N17->addAction(QStringLiteral("1"), this, &TForm3::N18Click);
    N21 = N17->addAction(QStringLiteral("2"), this, &TForm3::N21Click);
    N19 = N7->addMenu(QStringLiteral("Sound"));
    N20 = N19->addAction(QStringLiteral("SFX"));
    N22 = N19->addAction(QStringLiteral("Music"));
    for (QAction* item : {N20, N22}) {
        item->setCheckable(true);
        item->setChecked(true);
    }
    // The handlers flip the check marks themselves, so Qt's own toggling is kept out of the way.
    connect(N20, &QAction::triggered, this, [this] {
        // Qt has already flipped a checkable action before triggered, so flipping it back leaves
        // the click handler to read the old state and set the new one itself.
        N20->setChecked(!N20->isChecked());
        N20Click();
    });
    connect(N22, &QAction::triggered, this, [this] {
        N22->setChecked(!N22->isChecked());
        N22Click();
    });

    N10 = bar->addMenu(QStringLiteral("Help"));
    N11 = N10->addAction(QStringLiteral("Game rules"), this, &TForm3::N11Click);
    N10->addSeparator(); // N16
    N12 = N10->addAction(QStringLiteral("About ..."), this, &TForm3::N12Click);
}

QString TForm3::languageText(int entry) const { return FromUtf8(settings_.LanguageText(entry)); }

void TForm3::ApplyLanguage() {
    const int index = settings_.LanguageIndex();
    // Only indexes 1 and 2 move the check; any other value leaves the menu as it is.
    if (index == 1)
        Englich1->setChecked(true);
    else if (index == 2)
        N9->setChecked(true);
    // During a single game Label2 holds entry 32, so it is re-read on a language change.
    if (match_.state.SingleGameActive)
        Label2->setText(languageText(32));
    const std::pair<QMenu*, int> menus[] = {{N7, 7}, {N8, 8}, {N10, 11}, {N17, 41}, {N19, 42}};
    const std::pair<QAction*, int> items[] = {{N2, 2}, {N3, 3}, {N4, 4},   {N5, 5},   {N6, 6},
                                              {N11, 12}, {N12, 13}, {N20, 43}, {N22, 44}};
    // The Game menu is set on its own, from entry 1; the two tables pair each other menu or item
    // with its entry.
    N1->setTitle(MenuText(languageText(1)));
    for (const auto& [item, entry] : items)
        item->setText(MenuText(languageText(entry)));
    for (const auto& [menu, entry] : menus)
        menu->setTitle(MenuText(languageText(entry)));
    setWindowTitle(languageText(45));
    // A registered new-player dialog relabels itself in the same language.
    if (newPlayerApplyLanguage_)
        newPlayerApplyLanguage_();
    Label5->setText(languageText(26));
    // Entry 32 is skipped here; it is used for Label2 instead.
    static constexpr int HeadingEntries[4] = {31, 33, 34, 35};
    for (int i = 0; i < 4; ++i)
        StaticTexts[i]->setText(languageText(HeadingEntries[i]));
}

void TForm3::FormActivate() {
    // Each activation reapplies every text and hides the analysis window.
    ApplyLanguage();
    if (analysisWindow_ != nullptr)
        analysisWindow_->hide();
}

void TForm3::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // ActivationChange comes both on gaining and on losing focus; only gaining it is acted on.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TForm3::Englich1Click() {
    // The index is stored first, because ApplyLanguage reads it back from settings_.
    settings_.SetLanguageIndex(1);
    ApplyLanguage();
}

void TForm3::N9Click() {
    settings_.SetLanguageIndex(2);
    ApplyLanguage();
}

void TForm3::FormMouseMove(int x, int y) { match_.FormMouseMove(x, y); }

void TForm3::FormClick() { match_.FormClick(); }

QLabel* TForm3::label(PanelLabel which) const {
    switch (which) {
    case PanelLabel::Label1: return Label1;
    case PanelLabel::Label2: return Label2;
    case PanelLabel::Label3: return Label3;
    case PanelLabel::Label4: return Label4;
    case PanelLabel::Label5: return Label5;
    case PanelLabel::Label6: return Label6;
    }
    // Reached only by a value outside the enum; it falls back to Label1 instead of returning null.
    return Label1;
}

void TForm3::SetLabelText(PanelLabel which, const QString& text) { label(which)->setText(text); }
QString TForm3::LabelText(PanelLabel which) const { return label(which)->text(); }
void TForm3::SetLabelColor(PanelLabel which, QColor color) { SetTextColor(label(which), color); }
QColor TForm3::LabelColor(PanelLabel which) const { return label(which)->palette().color(QPalette::WindowText); }
void TForm3::SetLabelVisible(PanelLabel which, bool visible) { label(which)->setVisible(visible); }

void TForm3::ReportError(const QString& text) { prompt_->error(text); }

// Either may be null; setWorkCell and addLine then drop the search's output.
void TForm3::setAnalysisWindow(QWidget* window, tarvelo::AnalysisSink* sink) {
    analysisWindow_ = window;
    analysisSink_ = sink;
}

void TForm3::setNewPlayerDialog(QDialog* dialog, std::function<void()> applyLanguage) {
    newPlayerDialog_ = dialog;
    newPlayerApplyLanguage_ = std::move(applyLanguage);
    // Applied at once so the dialog matches the current language before the next activation.
    if (newPlayerApplyLanguage_)
        newPlayerApplyLanguage_();
}

void TForm3::setWorkCell(int gridColumn, int gridRow, const std::string& text) {
    if (analysisSink_ != nullptr)
        analysisSink_->setWorkCell(gridColumn, gridRow, text);
}

void TForm3::addLine(const std::string& text) {
    if (analysisSink_ != nullptr)
        analysisSink_->addLine(text);
}

void TForm3::ShowModal(QDialog* dialog) {
    // A dialog that has not been set makes its menu command do nothing.
    if (dialog != nullptr && runModal_)
        runModal_(dialog);
}

// Turns on Single game, Two players and Records.
void TForm3::enableGameCommands() {
    N3->setEnabled(true);
    N4->setEnabled(true);
    N5->setEnabled(true);
}

void TForm3::singlePlayerChosen(int slot, const QString& name) {
    FirstPlayerName = name;
    CurrentPlayer = slot;
    ShowGallery();
}

void TForm3::twoPlayersChosen(const QString& firstName, const QString& secondName) {
    FirstPlayerName = firstName;
    SecondPlayerName = secondName;
    // The names go to the match as UTF-8 std::strings.
    match_.StartTwoPlayerMatch(firstName.toStdString(), secondName.toStdString());
}

void TForm3::N2Click() {
    // A running match is left as it is: the dialog only adds a player.
    ShowModal(newPlayerDialog_);
}

void TForm3::N5Click() { ShowModal(recordsDialog_); }

// close() sends a close event, so FormDestroy runs through closeEvent.
void TForm3::N6Click() { close(); }

void TForm3::N11Click() { ShowModal(rulesViewer_); }

void TForm3::N12Click() { ShowModal(aboutBox_); }

void TForm3::closeEvent(QCloseEvent* event) {
    // FormDestroy runs before the base handler, on every close request that reaches this window.
    FormDestroy();
    QMainWindow::closeEvent(event);
}
