#include "session/GameSession.h"

#include "data/PlayerFiles.h"
#include "match/Progression.h"
#include "media/audio/GameAudio.h"
#include "session/Prompt.h"
#include "session/SessionView.h"

#include <system_error>
#include <utility>

using tarvelo::PanelLabel;
using tarvelo::RulesText;
namespace Text = tarvelo::Text;

namespace {

bool ValidSlot(int slot) {
    return slot >= 1 && slot <= tarvelo::MaxPlayers;
}

std::size_t LabelIndex(PanelLabel label) {
    return static_cast<std::size_t>(label);
}

// "<folder>/Opt.dat: File not found": the file with the folder it was looked for in.
QString FileMessage(const tarvelo::FileError& failure) {
    return QStringLiteral("%1: %2").arg(QString::fromStdString(failure.file().string()),
                                        QString::fromStdString(failure.what()));
}

QString PathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// The player's messages about keeping their files, in the language of the settings.
QString KeptAsideText(int language, const std::filesystem::path& file, const std::filesystem::path& kept) {
    return (language == 2 ? QString::fromUtf8("Файл %1 не удалось прочитать. Он сохранён как %2, "
                                              "игра записывает новый.")
                          : QStringLiteral("%1 could not be read. It has been kept as %2, and the game "
                                           "writes a new one."))
        .arg(PathText(file), PathText(kept));
}

QString NotKeptText(int language, const std::filesystem::path& file, const std::string& why) {
    return (language == 2 ? QString::fromUtf8("Файл %1 не удалось прочитать, и его нельзя сохранить "
                                              "рядом (%2). В этот раз игра его не записывает.")
                          : QStringLiteral("%1 could not be read, and it could not be kept beside itself "
                                           "(%2). The game does not write it in this run."))
        .arg(PathText(file), QString::fromStdString(why));
}

} // namespace

// What the rules of a match do: the score panel and the picture progression are kept here, the
// pictures and the gallery are the main window's to show.
class GameSession::Rules final : public tarvelo::MatchView {
public:
    explicit Rules(GameSession& session) : s_(session) {}

    void SetLabelText(PanelLabel label, const std::string& text) override {
        s_.labelTexts_[LabelIndex(label)] = QString::fromStdString(text);
        if (s_.view_)
            s_.view_->SetLabelText(label, s_.labelTexts_[LabelIndex(label)]);
    }
    std::string LabelText(PanelLabel label) const override { return s_.LabelText(label).toStdString(); }
    void SetLabelColor(PanelLabel label, tarvelo::Rgb color) override {
        s_.labelColors_[LabelIndex(label)] = color;
        if (s_.view_)
            s_.view_->SetLabelColor(label, color);
    }
    tarvelo::Rgb LabelColor(PanelLabel label) const override { return s_.LabelColor(label); }
    void SetLabelVisible(PanelLabel label, bool visible) override {
        if (s_.view_)
            s_.view_->SetLabelVisible(label, visible);
    }
    // The rules show a message only for the result of a match.
    void ShowMessage(const std::string& text) override {
        Show(&SessionView::MatchEnding);
        s_.prompt_.info(QString::fromStdString(text));
    }
    std::string Text(RulesText text) const override {
        switch (text) {
        case RulesText::Difference:
            return s_.settings_.LanguageText(Text::Difference);
        case RulesText::Winner:
            return s_.settings_.LanguageText(Text::Winner);
        case RulesText::Draw:
            return s_.settings_.LanguageText(Text::Draw);
        case RulesText::Computer:
            return s_.settings_.LanguageText(Text::Computer);
        case RulesText::Lost:
            return s_.settings_.LanguageText(Text::Lost);
        }
        return {};
    }
    void ApplyLanguage() override { s_.LanguageShown(); }
    void ComposeBoard(bool repaintEachCell) override { Show(&SessionView::ComposeBoard, repaintEachCell); }
    void ResetWorkingPicture() override { Show(&SessionView::ResetWorkingPicture); }
    void FitPicture(int pictureNumber) override { Show(&SessionView::FitPicture, pictureNumber); }
    void ShowWorkingPicture() override { Show(&SessionView::ShowWorkingPicture); }
    void LayoutBoard() override { Show(&SessionView::LayoutBoard); }
    void PaintBoard() override { Show(&SessionView::PaintBoard); }
    void ResetAnimationPhase() override { Show(&SessionView::ResetAnimationPhase); }
    void StartAnimation() override { Show(&SessionView::StartAnimation); }
    void StopAnimation() override { Show(&SessionView::StopAnimation); }
    void PlayMoveEffect() override {
        if (s_.sfxOn_ && s_.audio_ != nullptr)
            s_.audio_->PlayMoveEffect();
    }
    void ShowGallery() override { s_.ShowGallery(); }
    void HideGallery() override { Show(&SessionView::HideGallery); }
    void CompleteWonGame() override {
        if (!ValidSlot(s_.values_.CurrentPlayer))
            return;
        tarvelo::CompleteWonGamePictureStep(s_.registry_.OpenedRow(s_.values_.CurrentPlayer),
                                            s_.values_.CurrentPicture);
        s_.SaveRegistrySoon();
    }
    void RelockAfterLoss() override {
        if (!ValidSlot(s_.values_.CurrentPlayer))
            return;
        tarvelo::RelockAfterLoss(s_.registry_.OpenedRow(s_.values_.CurrentPlayer), s_.values_.CurrentPicture);
        s_.SaveRegistrySoon();
    }

private:
    // A change told to the main window, when there is one.
    template <typename Class, typename... Args, typename... Given>
    void Show(void (Class::*change)(Args...), Given... given) {
        if (s_.view_)
            (s_.view_->*change)(given...);
    }

    GameSession& s_;
};

tarvelo::AnalysisSink* GameSession::AnalysisRelay::Target() {
    if (target == nullptr && make)
        target = std::exchange(make, nullptr)();
    return target;
}

void GameSession::AnalysisRelay::SetWorkCell(int gridColumn, int gridRow, const std::string& text) {
    if (tarvelo::AnalysisSink* sink = Target())
        sink->SetWorkCell(gridColumn, gridRow, text);
}

void GameSession::AnalysisRelay::AddLine(const std::string& text) {
    if (tarvelo::AnalysisSink* sink = Target())
        sink->AddLine(text);
}

GameSession::GameSession(QString playerFolder, Prompt& prompt, GameAudio* audio,
                         tarvelo::RandomSource* random)
    : playerFolder_(std::move(playerFolder)), prompt_(prompt), audio_(audio),
      ownRandom_(random ? nullptr : std::make_unique<tarvelo::ClockRandom>()),
      rules_(std::make_unique<Rules>(*this)),
      match_(*rules_, analysisRelay_, random ? *random : *ownRandom_) {
    labelColors_.fill(tarvelo::WhiteColor);
    labelColors_[LabelIndex(PanelLabel::FirstName)] = tarvelo::LimeColor;
    labelColors_[LabelIndex(PanelLabel::FirstTotal)] = tarvelo::LimeColor;
    labelColors_[LabelIndex(PanelLabel::SecondName)] = tarvelo::AquaColor;
    labelColors_[LabelIndex(PanelLabel::SecondTotal)] = tarvelo::AquaColor;
    writer_ = std::make_unique<session::PlayerFileWriter>(
        playerFolder_.toStdString(),
        [this](const session::WriteOutcome& outcome) { replies_.Post([this, outcome] { Told(outcome); }); });
}

GameSession::~GameSession() = default;

void GameSession::SetView(SessionView* view) {
    view_ = view;
}

QString GameSession::LabelText(PanelLabel label) const {
    return labelTexts_[LabelIndex(label)];
}

tarvelo::Rgb GameSession::LabelColor(PanelLabel label) const {
    return labelColors_[LabelIndex(label)];
}

QString GameSession::LanguageText(int entry) const {
    return QString::fromStdString(settings_.LanguageText(entry));
}

void GameSession::ReportFileErrors(const std::vector<tarvelo::FileError>& failures) {
    for (const tarvelo::FileError& failure : failures)
        prompt_.error(FileMessage(failure));
}

void GameSession::LoadPlayerFiles() {
    const std::string folder = playerFolder_.toStdString();
    tarvelo::RemoveSaveLeftovers(folder);
    const std::vector<tarvelo::FileError> failures = tarvelo::LoadPlayerFiles(settings_, registry_, folder);
    ReportFileErrors(failures);
    KeepUnreadableFiles(failures);
    if (view_)
        view_->PlayersChanged();

    // The score panel before any match: three noughts, the difference in white, no names.
    rules_->SetLabelColor(PanelLabel::Difference, tarvelo::WhiteColor);
    for (const PanelLabel label : {PanelLabel::Difference, PanelLabel::FirstTotal, PanelLabel::SecondTotal})
        rules_->SetLabelText(label, "0");
    rules_->SetLabelText(PanelLabel::FirstName, {});
    rules_->SetLabelText(PanelLabel::SecondName, {});
}

void GameSession::KeepUnreadableFiles(const std::vector<tarvelo::FileError>& failures) {
    const std::filesystem::path folder = playerFolder_.toStdString();
    const struct {
        session::PlayerFile file;
        const char* name;
        std::uintmax_t size;
    } files[] = {{session::PlayerFile::Settings, tarvelo::files::Settings, tarvelo::SettingsRecordSize},
                 {session::PlayerFile::Registry, tarvelo::files::Registry, tarvelo::PlayerRegistrySize}};
    for (const auto& f : files) {
        const std::filesystem::path path = folder / f.name;
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
            continue; // nothing there to keep
        bool failed = false;
        for (const tarvelo::FileError& failure : failures)
            failed = failed || failure.file() == path;
        // A file of another size is damaged even when its first bytes could be read.
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        if (failed || ec || size != f.size)
            writer_->KeepBeforeWriting(f.file);
    }
}

void GameSession::SaveRegistrySoon() {
    writer_->Put(registry_);
}

void GameSession::SaveSettingsSoon() {
    writer_->Put(settings_);
}

void GameSession::Told(const session::WriteOutcome& outcome) {
    const int language = settings_.LanguageIndex();
    if (!outcome.movedAside.empty())
        prompt_.info(KeptAsideText(language, outcome.path, outcome.movedAside));
    if (!outcome.asideFailure.empty())
        prompt_.error(NotKeptText(language, outcome.path, outcome.asideFailure));
    bool& said = failureSaid_[static_cast<int>(outcome.file)];
    if (outcome.failure) {
        if (!said)
            prompt_.error(FileMessage(*outcome.failure));
        said = true;
    } else if (!outcome.skipped) {
        said = false;
    }
}

void GameSession::FinishSaves() {
    writer_->Finish();
    // The outcomes are on their way to this thread: say them now.
    replies_.RunWaiting();
}

void GameSession::FlushSaves() {
    writer_->Finish();
}

void GameSession::Shutdown() {
    if (shutdownStarted_)
        return;
    shutdownStarted_ = true;
    FinishSaves();
    // Both files are written once more, the settings first: a failed settings file must not cost
    // the players their progress.
    Told(writer_->WriteNow(settings_));
    Told(writer_->WriteNow(registry_));
    if (audio_ != nullptr)
        audio_->StopAll();
}

bool GameSession::PictureOpen(int picture) const {
    return ValidSlot(values_.CurrentPlayer) &&
           tarvelo::IsPictureOpen(registry_.OpenedRow(values_.CurrentPlayer), picture);
}

void GameSession::LanguageShown() {
    // The second side's name of a single game is the language's own word for the computer, during
    // the game and after it until the next match.
    if (computerNamed_)
        rules_->SetLabelText(PanelLabel::SecondName, settings_.LanguageText(Text::Computer));
    if (view_)
        view_->LanguageChanged();
}

void GameSession::ChooseLanguage(int languageIndex) {
    settings_.SetLanguageIndex(languageIndex);
    SaveSettingsSoon();
    LanguageShown();
}

void GameSession::SkinChosen(int skin) {
    if (registry_.SkinNumber() == skin)
        return;
    registry_.SetSkinNumber(skin);
    SaveRegistrySoon();
}

void GameSession::ShowGallery() {
    values_.CurrentPicture = 0;
    if (view_) {
        view_->ResetWorkingPicture();
        view_->ShowGallery();
    }
}

void GameSession::PrepareSingleGame() {
    match_.EndMatchWithoutResult();
    rules_->HideGallery();
    rules_->SetLabelColor(PanelLabel::DifferenceHeading, tarvelo::WhiteColor);
    rules_->ResetWorkingPicture();
    rules_->ShowWorkingPicture();
}

void GameSession::PrepareTwoPlayers() {
    match_.EndMatchWithoutResult();
    rules_->ResetWorkingPicture();
    rules_->SetLabelColor(PanelLabel::DifferenceHeading, tarvelo::WhiteColor);
    rules_->HideGallery();
}

void GameSession::PictureChosen(int picture) {
    values_.CurrentPicture = picture;
    if (!PictureOpen(picture))
        return;
    computerNamed_ = true;
    match_.StartSingleGame(picture, registry_.PlayerName(values_.CurrentPlayer));
}

void GameSession::BoardClick(std::optional<tarvelo::Cell> cell) {
    match_.BoardClick(cell);
}

void GameSession::SwitchMusic(bool on) {
    musicOn_ = on;
    if (audio_ != nullptr)
        audio_->MusicSwitched(on);
}

void GameSession::StartMusic() {
    if (musicStarted_ || shutdownStarted_)
        return;
    musicStarted_ = true;
    if (audio_ != nullptr)
        audio_->StartMusic(musicOn_);
}

bool GameSession::CheckPassword(int slot, const std::string& typed) {
    const auto before = registry_.Bytes();
    const bool accepted = registry_.CheckPassword(slot, typed);
    if (registry_.Bytes() != before)
        SaveRegistrySoon(); // a clear-text password now stored as a digest
    return accepted;
}

int GameSession::AddPlayer(const std::string& name, const std::string& password) {
    // With every slot taken, the registry drops slot 1 and moves every other player up one slot.
    const bool full = !registry_.PlayerName(tarvelo::MaxPlayers).empty();
    const int slot = registry_.AddPlayer(name, password);
    if (full)
        PlayersMovedUp();
    SaveRegistrySoon();
    if (view_)
        view_->PlayersChanged();
    return slot;
}

void GameSession::PlayersMovedUp() {
    if (values_.CurrentPlayer > 1) {
        // The single-game player now sits one slot lower.
        --values_.CurrentPlayer;
        return;
    }
    if (values_.CurrentPlayer != 1)
        return;
    // The single-game player is gone: as if no player had been chosen. A game of theirs ends without
    // a result (a won picture on show is dropped), and their gallery closes.
    values_.CurrentPlayer = 0;
    const tarvelo::MatchState& state = match_.State();
    if (state.SingleGameActive || state.PendingWin) {
        match_.EndMatchWithoutResult();
        match_.DropPendingWin();
        rules_->ResetWorkingPicture();
        rules_->ShowWorkingPicture();
    }
    rules_->HideGallery();
}

void GameSession::SinglePlayerChosen(int slot, const QString& name) {
    values_.FirstPlayerName = name;
    values_.CurrentPlayer = slot;
    ShowGallery();
}

void GameSession::TwoPlayersChosen(const QString& firstName, const QString& secondName) {
    values_.FirstPlayerName = firstName;
    values_.SecondPlayerName = secondName;
    computerNamed_ = false;
    match_.StartTwoPlayerMatch(firstName.toStdString(), secondName.toStdString());
}
