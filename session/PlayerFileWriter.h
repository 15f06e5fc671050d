#pragma once
// Writes the player's two files (Opt.dat, Rec.dat) as the game changes them, on a thread of its own:
// a write with its flush to disk takes several milliseconds, which the player must not feel. One
// write of a file at a time, in the order asked; a state that is still waiting when a newer one is
// put is replaced by it, so the last state wins.
//
// A file that the game could not read at start-up is never written over: before its first write it
// is moved aside beside itself ("Rec.dat.damaged-<date>-<time>", never replacing an earlier one).
// When it cannot be moved aside, this run never writes it.

#include "data/FileError.h"
#include "data/PlayerRegistry.h"
#include "data/RuntimeFiles.h"
#include "data/Settings.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace session {

enum class PlayerFile { Settings = 0, Registry = 1 };

// What one write of a file did.
struct WriteOutcome {
    PlayerFile file = PlayerFile::Settings;
    std::filesystem::path path;
    std::optional<tarvelo::FileError> failure; // the write failed; the file on disk is whole
    std::filesystem::path movedAside;          // where the unreadable file went, when it went now
    std::string asideFailure;                  // the unreadable file could not be moved: why
    bool skipped = false;                      // not written: the unreadable file is still there
};

class PlayerFileWriter {
public:
    // folder: where the files are. told: called with every outcome, on the writing thread.
    PlayerFileWriter(std::filesystem::path folder, std::function<void(const WriteOutcome&)> told);
    // Finishes the writes still waiting, then ends its thread.
    ~PlayerFileWriter();
    PlayerFileWriter(const PlayerFileWriter&) = delete;
    PlayerFileWriter& operator=(const PlayerFileWriter&) = delete;

    // The file could not be read at start-up: keep it before the first write (see above).
    void KeepBeforeWriting(PlayerFile file);

    // The state to be written next, in the background.
    void Put(const tarvelo::SettingsRecord& settings);
    void Put(const tarvelo::PlayerRegistry& registry);

    // Waits until every state put so far has been written (or has failed).
    void Finish();
    // As Finish, for at most `limit`; true when everything was written by then.
    bool FinishWithin(std::chrono::milliseconds limit);
    // Called on the writing thread before each background write: a test or benchmark makes the disk
    // slow with it. Set before anything is put.
    void SetBeforeWrite(std::function<void()> hook) { beforeWrite_ = std::move(hook); }

    // Writes now, on the calling thread, after the background writes have finished; the outcome is
    // returned rather than told. For the shutdown, which must know before the program ends.
    WriteOutcome WriteNow(tarvelo::SettingsRecord& settings);
    WriteOutcome WriteNow(const tarvelo::PlayerRegistry& registry);

private:
    struct Slot {
        std::filesystem::path path;
        bool keep = false;    // an unreadable file is still in place
        bool refused = false; // it could not be moved aside: never written in this run
    };
    void Run();
    // Moves an unreadable file aside when one is in place; false when the file must not be written.
    bool MakeRoom(Slot& slot, WriteOutcome& outcome);
    WriteOutcome Write(PlayerFile which, const std::function<void(const std::filesystem::path&)>& write);

    std::function<void(const WriteOutcome&)> told_;
    std::function<void()> beforeWrite_;
    Slot slots_[2];
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<tarvelo::SettingsRecord> settings_; // waiting to be written
    std::optional<tarvelo::PlayerRegistry> registry_;
    int writing_ = 0; // states taken by the thread and not yet written
    bool stop_ = false;
    std::thread thread_; // last: it starts once everything above is made
};

// A free name beside `file` for keeping it: "<name>.damaged-YYYYMMDD-HHMMSS", with "-2", "-3", ...
// after it when that is taken. Moves the file there without ever replacing another file.
// Returns the new path, or the reason it could not be moved.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string& why);

} // namespace session
