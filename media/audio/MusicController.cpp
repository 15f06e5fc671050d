#include "media/audio/MusicController.h"

#include "data/RuntimeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

MusicController::MusicController(SoundBackend& sound, MusicPlayer& player, ErrorSink onError, QString folder,
                                 TrackPicker pickTrack)
    : sound_(sound), player_(player), onError_(std::move(onError)), folder_(std::move(folder)) {
    const int first = pickTrack ? pickTrack(1, 4) : QRandomGenerator::global()->bounded(1, 5);
    // A source that strays outside 1..4 must not index past the track table.
    musicTrack_ = (first - 1) % 4 >= 0 ? (first - 1) % 4 + 1 : (first - 1) % 4 + 5;
    player_.SetEndNotice([this] { TrackEnded(); });
    sound_.SetReadyNotice([this] { DeviceReady(); });
}

MusicController::~MusicController() {
    player_.SetEndNotice({});
    sound_.SetReadyNotice({});
}

QString MusicController::FilePath(const char* name) const {
    const QString file = QString::fromLatin1(name);
    return folder_.isEmpty() ? file : QDir(folder_).filePath(file);
}

void MusicController::PlayMoveEffect() {
    if (shutDown_)
        return;
    sound_.BeginOpening();
    if (sound_.IsOpening()) {
        effectWaiting_ = true;
    } else {
        ForgetDeviceFailure();
        sound_.PlayEffect(FilePath(tarvelo::files::MoveSound));
    }
}

void MusicController::ReportDeviceFailure() {
    const QString text = sound_.Status();
    const QString path = QDir(playerFolder_).filePath(QString::fromLatin1(SilenceNoteFile));
    // Only a regular file is read or written: opening anything else (a FIFO) could block for ever.
    // The game is no worse off for a note that cannot be kept: the failure is said again.
    const QFileInfo info(path);
    if (!playerFolder_.isEmpty() && (info.isFile() || !info.exists())) {
        QFile note(path);
        if (info.isFile() && note.open(QIODevice::ReadOnly) && QString::fromUtf8(note.read(4096)) == text)
            return; // said at an earlier start, and nothing has changed since
        note.close();
        if (note.open(QIODevice::WriteOnly | QIODevice::Truncate))
            note.write(text.toUtf8());
    }
    if (onError_)
        onError_(text);
}

void MusicController::ForgetDeviceFailure() {
    if (deviceWorked_ || !sound_.Available())
        return;
    deviceWorked_ = true;
    if (!playerFolder_.isEmpty())
        QFile::remove(QDir(playerFolder_).filePath(QString::fromLatin1(SilenceNoteFile)));
}

void MusicController::DeviceReady() {
    if (shutDown_)
        return;
    ForgetDeviceFailure();
    if (effectWaiting_) {
        effectWaiting_ = false;
        sound_.PlayEffect(FilePath(tarvelo::files::MoveSound));
    }
    if (musicWaiting_) {
        musicWaiting_ = false;
        PlayCurrentTrack();
    }
}

void MusicController::PlayCurrentTrack() {
    if (shutDown_)
        return;
    if (!sound_.Available()) {
        // A machine without sound says so once; every track after that is silently skipped.
        if (!deviceReported_) {
            deviceReported_ = true;
            ReportDeviceFailure();
        }
        return;
    }
    ForgetDeviceFailure();
    if (!musicOn_)
        return;
    QString error;
    if (!player_.Open(FilePath(tarvelo::files::MusicTracks[musicTrack_ - 1]), &error)) {
        if (onError_)
            onError_(error);
        return;
    }
    player_.Play();
    musicTrack_ = musicTrack_ == 4 ? 1 : musicTrack_ + 1;
}

void MusicController::TrackEnded() {
    if (player_.IsStopped())
        PlayCurrentTrack();
}

void MusicController::StartMusic(bool musicChecked) {
    musicOn_ = musicChecked;
    sound_.BeginOpening();
    if (sound_.IsOpening())
        musicWaiting_ = true;
    else
        PlayCurrentTrack();
}

void MusicController::MusicSwitched(bool checked) {
    musicOn_ = checked;
    sound_.BeginOpening();
    if (sound_.IsOpening())
        musicWaiting_ = musicWaiting_ || checked;
    else if (musicOn_)
        PlayCurrentTrack();
    else
        player_.Release(); // stops the track, and the synthesizer's memory goes back
}

void MusicController::StopAll() {
    shutDown_ = true;
    effectWaiting_ = musicWaiting_ = false;
    sound_.StopEffects();
    player_.Stop();
}
