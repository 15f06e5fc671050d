#include "session/GameSession.h"

#include "data/PlayerFiles.h"
#include "match/Progression.h"
#include "media/audio/GameAudio.h"
#include "session/GameTexts.h"
#include "session/Prompt.h"
#include "session/SessionView.h"

#include <QFile>
#include <QThread>
#include <QTimer>

#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <utility>

using tarvelo::MatchOutcome;
using tarvelo::MatchResult;
using tarvelo::PanelLabel;
using tarvelo::Side;
namespace Text = tarvelo::Text;

namespace {

bool ValidSlot(int slot) {
    return slot >= 1 && slot <= tarvelo::MaxPlayers;
}

std::size_t LabelIndex(PanelLabel label) {
    return static_cast<std::size_t>(label);
}

QString PathText(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

// "<folder>/Opt.dat: File not found": the file with the folder it was looked for in.
QString FileMessage(const tarvelo::FileError& failure) {
    return QStringLiteral("%1: %2").arg(PathText(failure.file()), QString::fromStdString(failure.what()));
}

// The file system's bytes of a path the session was given: never a conversion of the text.
std::filesystem::path NativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

GameSession::GameSession(QString playerFolder, Prompt& prompt, GameAudio* audio,
                         tarvelo::RandomSource* random)
    : playerFolder_(std::move(playerFolder)), prompt_(prompt), audio_(audio),
      ownRandom_(random ? nullptr : std::make_unique<tarvelo::ClockRandom>()),
      match_(random ? *random : *ownRandom_) {
    labelColors_.fill(tarvelo::WhiteColor);
    labelColors_[LabelIndex(PanelLabel::FirstName)] = tarvelo::LimeColor;
    labelColors_[LabelIndex(PanelLabel::FirstTotal)] = tarvelo::LimeColor;
    labelColors_[LabelIndex(PanelLabel::SecondName)] = tarvelo::AquaColor;
    labelColors_[LabelIndex(PanelLabel::SecondTotal)] = tarvelo::AquaColor;
    writer_ = std::make_unique<session::PlayerFileWriter>(
        NativePath(playerFolder_),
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
    const std::string folder = NativePath(playerFolder_);
    tarvelo::RemoveSaveLeftovers(folder);
    const std::vector<tarvelo::FileError> failures = tarvelo::LoadPlayerFiles(settings_, registry_, folder);
    ReportFileErrors(failures);
    KeepUnreadableFiles(failures);
    if (view_)
        view_->PlayersChanged();

    // The score panel before any match: three noughts, the difference in white, no names.
    SetColor(PanelLabel::Difference, tarvelo::WhiteColor);
    for (const PanelLabel label : {PanelLabel::Difference, PanelLabel::FirstTotal, PanelLabel::SecondTotal})
        SetLabel(label, QStringLiteral("0"));
    SetLabel(PanelLabel::FirstName, {});
    SetLabel(PanelLabel::SecondName, {});
}

void GameSession::KeepUnreadableFiles(const std::vector<tarvelo::FileError>& failures) {
    const std::filesystem::path folder = NativePath(playerFolder_);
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

void GameSession::Confirm() {
    using namespace std::chrono_literals;
    if (writer_->FinishWithin(40ms))
        return;
    if (busy_)
        busy_(true);
    writer_->FinishWithin(10s);
    if (busy_)
        busy_(false);
}

void GameSession::Told(const session::WriteOutcome& outcome) {
    const gametext::Language language = TextLanguage();
    if (!outcome.movedAside.empty())
        prompt_.info(gametext::KeptAside(language, PathText(outcome.path), PathText(outcome.movedAside)));
    if (!outcome.asideFailure.empty())
        prompt_.error(
            gametext::NotKept(language, PathText(outcome.path), QString::fromStdString(outcome.asideFailure)));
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
    // A search still running is let go: its answer would change a match nobody sees any more.
    search_.Abandon();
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

bool GameSession::PictureLocked(int picture) const {
    return ValidSlot(values_.CurrentPlayer) && picture >= 1 && picture <= tarvelo::PictureCount &&
           registry_.OpenedRow(values_.CurrentPlayer)[picture - 1] == 0;
}

void GameSession::LanguageShown() {
    // The second side's name of a single game is the language's own word for the computer, during
    // the game and after it until the next match.
    if (computerNamed_)
        SetLabel(PanelLabel::SecondName, LanguageText(Text::Computer));
    if (view_)
        view_->LanguageChanged();
}

void GameSession::ChooseLanguage(int languageIndex) {
    settings_.SetLanguageIndex(languageIndex);
    SaveSettingsSoon();
    Confirm();
    LanguageShown();
}

void GameSession::SkinChosen(int skin, bool remember) {
    skinInUse_ = skin;
    if (!remember || registry_.SkinNumber() == skin)
        return;
    registry_.SetSkinNumber(skin);
    SaveRegistrySoon();
    Confirm();
}

void GameSession::ShowGallery() {
    values_.CurrentPicture = 0;
    galleryShown_ = true;
    if (view_) {
        view_->ResetWorkingPicture();
        view_->ShowGallery();
    }
}

void GameSession::HideGallery() {
    galleryShown_ = false;
    if (view_)
        view_->HideGallery();
}

void GameSession::EndMatchShown(bool dropPendingWin) {
    ForgetHint();
    RunRule([this, dropPendingWin] {
        match_.EndMatchWithoutResult();
        if (dropPendingWin)
            match_.DropPendingWin();
        return MatchOutcome{};
    });
    // Nothing of the match that has ended comes any more: its search's answer, its result box.
    search_.Abandon();
    ++resultShowing_;
    if (view_)
        view_->StopAnimation();
}

void GameSession::PrepareSingleGame() {
    EndMatchShown(false);
    HideGallery();
    SetColor(PanelLabel::DifferenceHeading, tarvelo::WhiteColor);
    if (view_) {
        view_->ResetWorkingPicture();
        view_->ShowWorkingPicture();
    }
}

void GameSession::PrepareTwoPlayers() {
    EndMatchShown(false);
    if (view_)
        view_->ResetWorkingPicture();
    SetColor(PanelLabel::DifferenceHeading, tarvelo::WhiteColor);
    HideGallery();
}

void GameSession::PictureChosen(int picture) {
    values_.CurrentPicture = picture;
    if (!PictureOpen(picture))
        return;
    computerNamed_ = true;
    const std::string name = registry_.PlayerName(values_.CurrentPlayer);
    Apply(RunRule([&] { return match_.StartSingleGame(picture, name); }));
}

void GameSession::BoardClick(std::optional<tarvelo::Cell> cell) {
    Apply(RunRule([&] { return match_.Click(cell); }));
}

void GameSession::Undo() {
    Apply(RunRule([&] { return match_.Undo(); }));
}

void GameSession::ForgetHint() {
    ++position_;
    if (hintShown_ && view_)
        view_->ShowHint(std::nullopt, {}); // a hint holds for the position it was asked for
    hintShown_ = false;
}

bool GameSession::CanReview() const {
    const int size = match_.State().ColCount;
    return !match_.InPlay() && !match_.ComputerThinking() && !match_.History().empty() && size >= 3 &&
           size <= tarvelo::BestPlayMaxSide;
}

void GameSession::Review(std::function<void(std::shared_ptr<const tarvelo::MatchReview>)> done) {
    if (!CanReview())
        return;
    const tarvelo::Board board = match_.CurrentBoard();
    const int size = match_.State().ColCount;
    const std::vector<tarvelo::MoveRecord> history = match_.History();
    search_.Start([board, size, history, done](session::SearchTools& tools) -> std::function<void()> {
        auto review = std::make_shared<const tarvelo::MatchReview>(
            tarvelo::ReviewMatch(tools.Engine(), board, size, history));
        return [done, review] { done(review); };
    });
}

bool GameSession::CanHint() const {
    const int size = match_.State().ColCount;
    return match_.TakesMoves() && size >= 3 && size <= tarvelo::BestPlayMaxSide;
}

void GameSession::Hint() {
    if (!CanHint())
        return;
    const tarvelo::MatchState& state = match_.State();
    const tarvelo::Line line = match_.MoverLine();
    const tarvelo::PlaySide side = line.side == Side::First ? tarvelo::PlaySide::First : tarvelo::PlaySide::Second;
    const int lead = side == tarvelo::PlaySide::First ? state.Difference : -state.Difference;
    const tarvelo::PlayPosition position =
        tarvelo::PlayPosition::FromBoard(match_.CurrentBoard(), state.ColCount, side, line.index, lead);
    const unsigned asked = position_;
    search_.Start([this, position, asked](session::SearchTools& tools) -> std::function<void()> {
        const tarvelo::BestPlay best = tools.Engine().Solve(position);
        return [this, position, asked, best] {
            if (asked != position_ || best.optimal == 0 || !view_)
                return; // the position has changed meanwhile
            hintShown_ = true;
            view_->ShowHint(position.CellOf(best.FirstOptimal()),
                            gametext::BestPlayOutcome(TextLanguage(), best.value, best.exact));
        };
    });
}

template <typename Command> MatchOutcome GameSession::RunRule(Command command) {
    if (QThread::currentThread()->loopLevel() > ruleLoopLevel_) {
        ++nestedRuleCommands_;
        qWarning("tarvelo: a rule command ran inside a nested event loop");
    }
    return command();
}

void GameSession::Later(std::function<void()> step) {
    ++stepsWaiting_;
    QMetaObject::invokeMethod(
        &later_, [this, step = std::move(step)]() mutable { RunWhenUnwound(std::move(step)); },
        Qt::QueuedConnection);
}

void GameSession::RunWhenUnwound(std::function<void()> step) {
    if (QThread::currentThread()->loopLevel() > ruleLoopLevel_) {
        // A box or dialog runs its own loop (Qt delivers queued calls there too): look again shortly,
        // until it has closed.
        QTimer::singleShot(20, &later_, [this, step = std::move(step)]() mutable { RunWhenUnwound(std::move(step)); });
        return;
    }
    --stepsWaiting_;
    step();
}

void GameSession::SetLabel(PanelLabel label, const QString& text) {
    labelTexts_[LabelIndex(label)] = text;
    if (view_)
        view_->SetLabelText(label, text);
}

void GameSession::SetColor(PanelLabel label, tarvelo::Rgb color) {
    labelColors_[LabelIndex(label)] = color;
    if (view_)
        view_->SetLabelColor(label, color);
}

// Totals and difference back to zero, the difference shown white and "0".
void GameSession::ResetScorePanel() {
    SetLabel(PanelLabel::FirstTotal, QStringLiteral("0"));
    SetLabel(PanelLabel::SecondTotal, QStringLiteral("0"));
    SetLabel(PanelLabel::DifferenceHeading, LanguageText(Text::Difference));
    SetLabel(PanelLabel::Difference, QStringLiteral("0"));
    LanguageShown();
    SetColor(PanelLabel::Difference, tarvelo::WhiteColor);
    SetLabel(PanelLabel::Difference, QStringLiteral("0"));
}

void GameSession::Apply(const MatchOutcome& outcome) {
    if (outcome.started != MatchOutcome::Start::None || !outcome.moves.empty() || !outcome.undone.empty())
        ForgetHint();
    if (outcome.started != MatchOutcome::Start::None)
        ShowStart(outcome.started, values_.CurrentPicture);
    for (const tarvelo::MoveRecord& move : outcome.moves) {
        // The player's move in a single game is laid down cell by cell; the others reach the screen
        // with the next animation tick or repaint.
        const bool playerInSingleGame = move.side == Side::First && match_.State().SingleGameActive;
        ShowMove(move, playerInSingleGame);
    }
    if (!outcome.undone.empty())
        ShowPosition();
    if (outcome.wonGameClosed) {
        // The won picture was opened and saved when the game was won: this only changes the screen.
        if (view_) {
            view_->ResetWorkingPicture();
            view_->ShowWorkingPicture();
        }
        ShowGallery();
    }
    if (outcome.result) {
        CommitResult(*outcome.result);
        ShowResult(*outcome.result);
    }
    if (view_ && (outcome.Changed()))
        view_->MoverChanged();
    if (outcome.computerToMove)
        AskComputer();
}

void GameSession::ShowStart(MatchOutcome::Start start, int picture) {
    ++resultShowing_;
    if (start == MatchOutcome::Start::TwoPlayerMatch) {
        SetLabel(PanelLabel::FirstName, QString::fromStdString(match_.FirstName()));
        SetLabel(PanelLabel::SecondName, QString::fromStdString(match_.SecondName()));
        ResetScorePanel();
        if (view_) {
            view_->ResetAnimationPhase();
            view_->LayoutBoard();
            view_->PaintBoard();
            view_->StartAnimation();
        }
        return;
    }
    HideGallery();
    SetLabel(PanelLabel::SecondName, LanguageText(Text::Computer));
    ResetScorePanel();
    SetLabel(PanelLabel::FirstName, QString::fromStdString(match_.FirstName()));
    if (view_) {
        view_->FitPicture(picture);
        view_->ResetAnimationPhase();
        view_->StartAnimation();
        view_->LayoutBoard();
        view_->PaintBoard();
    }
}

void GameSession::ShowMove(const tarvelo::MoveRecord& move, bool repaintEachCell) {
    if (move.fromClick && sfxOn_ && audio_ != nullptr)
        audio_->PlayMoveEffect();
    if (view_) {
        // The name blinking restarts from visible.
        view_->SetLabelVisible(PanelLabel::FirstName, true);
        view_->SetLabelVisible(PanelLabel::SecondName, true);
    }
    const int difference = move.FirstTotal - move.SecondTotal;
    SetLabel(PanelLabel::Difference, QString::number(std::abs(difference)));
    if (move.side == Side::First)
        SetLabel(PanelLabel::FirstTotal, QString::number(move.FirstTotal));
    else
        SetLabel(PanelLabel::SecondTotal, QString::number(move.SecondTotal));
    const tarvelo::Rgb leader = difference > 0   ? tarvelo::LimeColor
                                : difference < 0 ? tarvelo::AquaColor
                                                 : tarvelo::WhiteColor;
    SetColor(PanelLabel::DifferenceHeading, leader);
    SetColor(PanelLabel::Difference, leader);
    if (view_)
        view_->ComposeBoard(repaintEachCell);
}

void GameSession::ShowPosition() {
    const tarvelo::MatchState& state = match_.State();
    if (view_) {
        view_->SetLabelVisible(PanelLabel::FirstName, true);
        view_->SetLabelVisible(PanelLabel::SecondName, true);
    }
    SetLabel(PanelLabel::FirstTotal, QString::number(state.FirstTotal));
    SetLabel(PanelLabel::SecondTotal, QString::number(state.SecondTotal));
    SetLabel(PanelLabel::Difference, QString::number(std::abs(state.Difference)));
    const tarvelo::Rgb leader = state.Difference > 0   ? tarvelo::LimeColor
                                : state.Difference < 0 ? tarvelo::AquaColor
                                                       : tarvelo::WhiteColor;
    // Before any move the heading is white, as at the start of a match.
    SetColor(PanelLabel::DifferenceHeading, match_.History().empty() ? tarvelo::WhiteColor : leader);
    SetColor(PanelLabel::Difference, leader);
    if (view_) {
        view_->ComposeBoard(false);
        view_->PaintBoard();
    }
}

void GameSession::CommitResult(MatchResult result) {
    // Only a single game changes the player's pictures, and it does so now, before anything is shown:
    // a game ended by a logout or a crash while its result is on screen keeps what it won or lost.
    if (match_.State().TwoPlayerActive || !computerNamed_ || !ValidSlot(values_.CurrentPlayer))
        return;
    if (result == MatchResult::FirstSideWon)
        tarvelo::CompleteWonGamePictureStep(registry_.OpenedRow(values_.CurrentPlayer), values_.CurrentPicture);
    else if (result == MatchResult::SecondSideWon)
        tarvelo::RelockAfterLoss(registry_.OpenedRow(values_.CurrentPlayer), values_.CurrentPicture);
    else
        return;
    SaveRegistrySoon();
    Confirm(); // on disk before the whole picture or the box says it
}

void GameSession::ShowResult(MatchResult result) {
    if (view_)
        view_->MatchEnding();
    const bool single = computerNamed_;
    const QString first = QString::fromStdString(match_.FirstName());
    const QString second = QString::fromStdString(match_.SecondName());
    QString text;
    if (result == MatchResult::FirstSideWon)
        text = first + LanguageText(Text::Winner);
    else if (result == MatchResult::SecondSideWon)
        text = single ? first + LanguageText(Text::Lost) : second + LanguageText(Text::Winner);
    else
        text = LanguageText(Text::Draw);

    if (single && view_) {
        view_->StopAnimation();
        if (result == MatchResult::FirstSideWon)
            view_->ShowWorkingPicture(); // the whole picture, until the closing click
        else
            view_->PaintBoard(); // the computer's last move, under the result box
    }
    // The box comes once this command has unwound; what follows it is only a change of the screen,
    // made unless another match has begun or the game is ending meanwhile.
    const unsigned showing = resultShowing_;
    Later([this, text, single, result, showing] {
        if (shutdownStarted_ || showing != resultShowing_)
            return;
        prompt_.info(text);
        if (shutdownStarted_ || showing != resultShowing_)
            return;
        if (!single) {
            // The two-player board stays as it is; its animation ran while the box was open.
            if (view_)
                view_->StopAnimation();
            return;
        }
        if (result == MatchResult::FirstSideWon)
            return; // the whole picture stays until the closing click
        if (view_) {
            view_->ResetWorkingPicture();
            view_->ShowWorkingPicture();
        }
        ShowGallery();
    });
}

void GameSession::AskComputer() {
    const tarvelo::SearchRequest request = match_.ComputerRequest();
    const bool keepAccount = analysisSink_ != nullptr && !strongComputer_;
    const bool strong = strongComputer_;
    search_.Start([this, request, keepAccount, strong](session::SearchTools& tools) -> std::function<void()> {
        int row = 0;
        std::shared_ptr<tarvelo::RecordedAccount> account;
        if (strong) {
            // Best play for the computer's side: the row of an optimal cell of its column.
            try {
                const tarvelo::PlayPosition position = tarvelo::PlayPosition::FromBoard(
                    request.board, request.colCount, tarvelo::PlaySide::Second, request.column, request.lead);
                row = tools.Engine().Solve(position).FirstOptimal();
            } catch (const std::invalid_argument&) {
                row = 0; // a board the engine does not play: the match ends as the totals stand
            }
        } else {
            if (keepAccount)
                account = std::make_shared<tarvelo::RecordedAccount>();
            row = tools.Opponent().ComputerMove(request.board, request.colCount, request.rowCount,
                                                request.searchDepth, request.column, request.lead,
                                                account.get());
        }
        return [this, row, account] {
            if (account && analysisSink_ != nullptr)
                account->ReplayInto(*analysisSink_);
            // The answer may come while a box or dialog is open: it is applied once that has closed.
            Later([this, row] { Apply(RunRule([&] { return match_.ComputerReply(row); })); });
        };
    });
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
    if (registry_.Bytes() != before) {
        SaveRegistrySoon(); // a clear-text password now stored as a digest
        Confirm();
    }
    return accepted;
}

int GameSession::AddPlayer(const std::string& name, const std::string& password) {
    // With every slot taken, the registry drops slot 1 and moves every other player up one slot.
    const bool full = !registry_.PlayerName(tarvelo::MaxPlayers).empty();
    const int slot = registry_.AddPlayer(name, password);
    if (full)
        PlayersMovedUp();
    SaveRegistrySoon();
    Confirm(); // the dialog closes with the new name once it is on disk
    if (view_)
        view_->PlayersChanged();
    return slot;
}

void GameSession::PlayersMovedUp() {
    // The player signed in moves with their slot, or has gone.
    if (signedIn_ >= 1)
        --signedIn_;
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
    // The new-player dialog calls from inside its own loop: the game of the player who has gone ends
    // once that loop has ended.
    Later([this] {
        const tarvelo::MatchState& state = match_.State();
        if (shutdownStarted_ || values_.CurrentPlayer != 0 || !(state.SingleGameActive || state.PendingWin))
            return;
        EndMatchShown(true);
        if (view_) {
            view_->ResetWorkingPicture();
            view_->ShowWorkingPicture();
        }
    });
    HideGallery();
}

void GameSession::SinglePlayerChosen(int slot, const QString& name) {
    signedIn_ = slot;
    values_.FirstPlayerName = name;
    values_.CurrentPlayer = slot;
    ShowGallery();
}

void GameSession::TwoPlayersChosen(const QString& firstName, const QString& secondName) {
    values_.FirstPlayerName = firstName;
    values_.SecondPlayerName = secondName;
    // The dialog calls from inside its own loop: the match starts once that loop has ended.
    Later([this, first = firstName.toStdString(), second = secondName.toStdString()] {
        if (shutdownStarted_)
            return;
        computerNamed_ = false;
        Apply(RunRule([&] { return match_.StartTwoPlayerMatch(first, second); }));
    });
}
