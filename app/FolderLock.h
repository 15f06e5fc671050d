#pragma once
// The lock that stands for the running copy of the game in a player folder: the file .tarvelo.lock
// there, locked with flock() for as long as the copy runs. The system lets the lock go when the
// process ends, however it ends, so "locked" always means "a live process holds it": a file left by
// a copy that was killed, one copied along with the folder from a game that runs elsewhere, an empty
// or a garbage file are not held by anyone and are taken as they are. What is in the way instead of
// a lock file (a folder, a named pipe, a symbolic link, a file this user cannot open) is taken over:
// removed, or for a folder with something in it moved aside, and a fresh lock file made in its place.
// No content of the file is ever read.

#include <QString>

class PlayerFolderLock {
public:
    enum class State {
        Held,        // this process holds the lock
        HeldByOther, // a live process holds it: another copy of the game runs for this folder
        Unavailable, // no lock can be made in the folder (see Error)
    };

    // The name of the lock file inside the player folder.
    static constexpr const char* FileName = ".tarvelo.lock";

    // `folder` is the player folder; nothing happens until Take.
    explicit PlayerFolderLock(const QString& folder);
    // Removes the lock file and lets the lock go, when it is held.
    ~PlayerFolderLock();
    PlayerFolderLock(const PlayerFolderLock&) = delete;
    PlayerFolderLock& operator=(const PlayerFolderLock&) = delete;

    // Tries to take the lock without waiting for another holder; may be called again after
    // HeldByOther or Unavailable (a holder that has ended meanwhile has let it go).
    State Take();
    State state() const { return state_; }
    // For Unavailable: the system's error number of the step that failed.
    int Error() const { return error_; }
    // For Unavailable: true when the reason also stops the game's saves in the folder (it is missing,
    // read-only, not this user's to write, or the disk is full), false when only the lock is missing
    // (a file system without locks).
    bool SavesFailToo() const;
    // The lock file's path.
    QString Path() const { return path_; }

private:
    // Removes what is in the way of the lock file, with the folder locked against other starts doing
    // the same. False with error_ set when it cannot be removed.
    bool TakeOver();

    QString folder_;
    QString path_;
    int fd_ = -1;
    State state_ = State::Unavailable;
    int error_ = 0;
};
