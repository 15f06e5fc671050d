/*
 * Carries out the background writes of the player's two files. Put stores the newest state under
 * the mutex and wakes the thread; Run takes both waiting states together, marks them in writing_,
 * and writes them outside the lock, settings before registry, telling each outcome. Finish and
 * FinishWithin wait on the same condition variable until nothing is waiting and writing_ is zero.
 * Each write first goes through MakeRoom, which moves a file marked as unreadable aside once, or
 * refuses that file for the rest of the run.
 */
#include "session/PlayerFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace session {

namespace {

std::size_t Index(PlayerFile file) {
    return static_cast<std::size_t>(file);
}

} // namespace

// The name carries local time to the second. When it is taken, the loop tries "-2" up to "-999".
// Any error other than EEXIST stops at once, with its text in why.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string& why) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = file.string() + ".damaged-" + stamp;
    for (int n = 1; n < 1000; ++n) {
        const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        // RENAME_NOREPLACE: an earlier kept file of the same second is never replaced.
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return std::filesystem::path(target);
        if (errno != EEXIST) {
            why = std::strerror(errno);
            return std::nullopt;
        }
    }
    why = "no free name";
    return std::nullopt;
}

PlayerFileWriter::PlayerFileWriter(std::filesystem::path folder,
                                   std::function<void(const WriteOutcome&)> told)
    : told_(std::move(told)) {
    slots_[Index(PlayerFile::Settings)].path = folder / tarvelo::files::Settings;
    slots_[Index(PlayerFile::Registry)].path = folder / tarvelo::files::Registry;
    // Started only after both slot paths are set, because Run reads the slots without the lock.
    thread_ = std::thread([this] { Run(); });
}

PlayerFileWriter::~PlayerFileWriter() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so Run's wait cannot miss it. Run returns only once both waiting
        // states are empty, so the join below waits for pending writes.
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void PlayerFileWriter::KeepBeforeWriting(PlayerFile file) {
    std::lock_guard lock(mutex_);
    slots_[Index(file)].keep = true;
}

void PlayerFileWriter::Put(const tarvelo::SettingsRecord& settings) {
    {
        std::lock_guard lock(mutex_);
        settings_ = settings;
    }
    changed_.notify_all();
}

void PlayerFileWriter::Put(const tarvelo::PlayerRegistry& registry) {
    {
        std::lock_guard lock(mutex_);
        registry_ = registry;
    }
    changed_.notify_all();
}

void PlayerFileWriter::Finish() {
    std::unique_lock lock(mutex_);
    // writing_ is part of the test because states taken by Run have already left settings_ and
    // registry_ while they are still being written.
    changed_.wait(lock, [this] { return !settings_ && !registry_ && writing_ == 0; });
}

bool PlayerFileWriter::FinishWithin(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return !settings_ && !registry_ && writing_ == 0; });
}

void PlayerFileWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || settings_ || registry_; });
        if (!settings_ && !registry_)
            return; // stopping, and nothing waits
        std::optional<tarvelo::SettingsRecord> settings = std::move(settings_);
        std::optional<tarvelo::PlayerRegistry> registry = std::move(registry_);
        settings_.reset();
        registry_.reset();
        // Only zero is ever tested, so any nonzero value keeps Finish waiting until both writes
        // are done.
        writing_ = 2;
        lock.unlock();
        if (beforeWrite_)
            beforeWrite_();
        // The outcomes are told outside the lock: the listener may put the next state at once.
        if (settings) {
            const WriteOutcome outcome =
                Write(PlayerFile::Settings,
                      [&settings](const std::filesystem::path& p) { tarvelo::SaveSettings(*settings, p); });
            told_(outcome);
        }
        if (registry) {
            const WriteOutcome outcome =
                Write(PlayerFile::Registry, [&registry](const std::filesystem::path& p) {
                    tarvelo::SavePlayerRegistry(*registry, p);
                });
            told_(outcome);
        }
        // Relocked before clearing writing_ and notifying, so a waiter wakes to a consistent
        // state.
        lock.lock();
        writing_ = 0;
        changed_.notify_all();
    }
}

bool PlayerFileWriter::MakeRoom(Slot& slot, WriteOutcome& outcome) {
    // Called with the slot owned by the calling thread: the writing thread, or the shutdown once the
    // writing thread has finished.
    if (slot.refused) {
        outcome.skipped = true;
        return false;
    }
    if (!slot.keep)
        return true;
    std::error_code ec;
    // symlink_status counts a link itself as present, so the link is moved rather than its target.
    // An error here yields no status and counts as gone.
    if (!std::filesystem::exists(std::filesystem::symlink_status(slot.path, ec))) {
        slot.keep = false; // gone meanwhile: nothing to keep
        return true;
    }
    std::string why;
    if (const auto aside = MoveAside(slot.path, why)) {
        slot.keep = false;
        outcome.movedAside = *aside;
        return true;
    }
    // Sticky: every later write of this file returns at the first check with skipped set but no
    // asideFailure.
    slot.refused = true;
    outcome.asideFailure = why;
    outcome.skipped = true;
    return false;
}

WriteOutcome PlayerFileWriter::Write(PlayerFile which,
                                     const std::function<void(const std::filesystem::path&)>& write) {
    Slot& slot = slots_[Index(which)];
    WriteOutcome outcome;
    outcome.file = which;
    outcome.path = slot.path;
    if (!MakeRoom(slot, outcome))
        return outcome;
    try {
        write(slot.path);
    } catch (const tarvelo::FileError& failure) {
        outcome.failure = failure;
    }
    return outcome;
}

WriteOutcome PlayerFileWriter::WriteNow(tarvelo::SettingsRecord& settings) {
    Finish();
    // Holding the mutex keeps Run from taking a new state and touching the slots while this write
    // runs.
    std::lock_guard lock(mutex_); // the writing thread waits meanwhile
    return Write(PlayerFile::Settings,
                 [&settings](const std::filesystem::path& p) { tarvelo::SaveSettings(settings, p); });
}

WriteOutcome PlayerFileWriter::WriteNow(const tarvelo::PlayerRegistry& registry) {
    Finish();
    std::lock_guard lock(mutex_);
    return Write(PlayerFile::Registry,
                 [&registry](const std::filesystem::path& p) { tarvelo::SavePlayerRegistry(registry, p); });
}

} // namespace session
