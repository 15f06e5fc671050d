#include "ui/media/AudioSdl.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr int EffectChannel = 0;

// SDL's audio is process-wide, and its music hook takes no user data.
std::atomic<bool> g_deviceInUse{false};
std::atomic<SdlMusicPlayer*> g_player{nullptr};
// Mix_HaltMusic runs the music-finished hook synchronously on the caller's thread; while this is
// set the hook knows the track was stopped rather than played to its end.
std::atomic<bool> g_halting{false};

void PutLe(QByteArray& bytes, int offset, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

// The built-in alert: 150 ms of an 880 Hz tone, mono 16-bit, with short fades so it does not
// click, as a complete WAV file in memory (SDL converts it to the device format on load).
QByteArray AlertWav() {
    constexpr int rate = 22050;
    constexpr int frames = rate * 150 / 1000;
    constexpr int fade = rate * 5 / 1000;
    constexpr std::uint32_t dataBytes = frames * 2;
    QByteArray wav(44 + int(dataBytes), '\0');
    wav.replace(0, 4, "RIFF");
    PutLe(wav, 4, 36 + dataBytes, 4);
    wav.replace(8, 8, "WAVEfmt ");
    PutLe(wav, 16, 16, 4);       // size of the fmt chunk
    PutLe(wav, 20, 1, 2);        // PCM
    PutLe(wav, 22, 1, 2);        // mono
    PutLe(wav, 24, rate, 4);     // frames per second
    PutLe(wav, 28, rate * 2, 4); // bytes per second
    PutLe(wav, 32, 2, 2);        // bytes per frame
    PutLe(wav, 34, 16, 2);       // bits per sample
    wav.replace(36, 4, "data");
    PutLe(wav, 40, dataBytes, 4);
    for (int i = 0; i < frames; ++i) {
        const double envelope = std::min({1.0, double(i) / fade, double(frames - 1 - i) / fade});
        const double sample = 12000.0 * envelope * std::sin(2.0 * std::numbers::pi * 880.0 * i / rate);
        PutLe(wav, 44 + 2 * i, std::uint16_t(std::int16_t(std::lround(sample))), 2);
    }
    return wav;
}

} // namespace

SdlSound::DeviceResult SdlSound::OpenDevice() {
    auto failed = [](const char* error) {
        g_deviceInUse = false;
        return DeviceResult{
            false, QStringLiteral("No audio device could be opened (%1). The game runs without sound.")
                       .arg(QString::fromUtf8(error))};
    };
    // SDL's event subsystem, which the audio init starts, would otherwise catch SIGINT/SIGTERM
    // and turn them into events nobody reads: the game would ignore being told to quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return failed(SDL_GetError());
    Mix_Init(MIX_INIT_MID);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        const QByteArray error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return failed(error.constData());
    }
    Mix_AllocateChannels(1);
    return {true, QStringLiteral("Audio driver %1").arg(QString::fromUtf8(SDL_GetCurrentAudioDriver()))};
}

SdlSound::SdlSound(Opening opening) {
    if (g_deviceInUse.exchange(true)) {
        status_ =
            QStringLiteral("The audio device is already open in this program. The game runs without sound.");
        return;
    }
    if (opening == Opening::Now) {
        const DeviceResult result = OpenDevice();
        deviceOpened_ = result.open;
        open_ = result.open;
        status_ = result.status;
        return;
    }
    // An SDL thread: SDL frees what it keeps for each of its threads (the text of its last error)
    // when one ends, and not for other threads.
    opener_ = SDL_CreateThread(&SdlSound::OpenInBackground, "AudioOpening", this);
    if (opener_ == nullptr) {
        const DeviceResult result = OpenDevice();
        deviceOpened_ = result.open;
        open_ = result.open;
        status_ = result.status;
        return;
    }
    opening_ = true;
    status_ = QStringLiteral("The audio device is still being opened.");
}

int SdlSound::OpenInBackground(void* sound) {
    auto* self = static_cast<SdlSound*>(sound);
    const DeviceResult result = OpenDevice();
    self->deviceOpened_ = result.open;
    // Queued to the user-interface thread; dropped with readyContext_ if the sound is destroyed
    // first (its destructor waits for this thread before that).
    QMetaObject::invokeMethod(
        &self->readyContext_, [self, result] { self->Settle(result); }, Qt::QueuedConnection);
    return 0;
}

void SdlSound::Settle(const DeviceResult& result) {
    opening_ = false;
    open_ = result.open;
    status_ = result.status;
    if (open_ && player_)
        player_->Attach();
    if (readyNotice_) {
        const std::function<void()> notice = readyNotice_;
        notice();
    }
}

SdlSound::~SdlSound() {
    if (opener_ != nullptr)
        SDL_WaitThread(opener_, nullptr);
    if (player_)
        player_->Detach();
    if (!deviceOpened_)
        return;
    Mix_HaltChannel(-1);
    if (effect_)
        Mix_FreeChunk(effect_);
    if (alert_)
        Mix_FreeChunk(alert_);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_deviceInUse = false;
}

Mix_Chunk* SdlSound::AlertChunk() {
    if (!alert_) {
        const QByteArray wav = AlertWav();
        alert_ = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.constData(), int(wav.size())), 1);
    }
    return alert_;
}

void SdlSound::PlayEffect(const QString& wavPath) {
    if (!open_)
        return;
    // The channel may still be playing the old chunk: halt it before the chunk is freed.
    Mix_HaltChannel(EffectChannel);
    if (effect_) {
        Mix_FreeChunk(effect_);
        effect_ = nullptr;
    }
    effect_ = Mix_LoadWAV(QFile::encodeName(wavPath).constData());
    if (Mix_Chunk* chunk = effect_ ? effect_ : AlertChunk())
        Mix_PlayChannel(EffectChannel, chunk, 0);
}

void SdlSound::StopEffects() {
    if (open_)
        Mix_HaltChannel(-1);
}

QStringList SdlMusicPlayer::DefaultSoundFonts() {
    // TimGM6mb is small (6 MB, about 25 ms per track load); the Debian default-GM link is the
    // fall-back and may point to the much larger FluidR3.
    return {QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2"),
            QStringLiteral("/usr/share/sounds/sf3/default-GM.sf3"),
            QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2")};
}

SdlMusicPlayer::SdlMusicPlayer(SdlSound& device, QStringList soundFonts)
    : device_(&device), soundFonts_(std::move(soundFonts)) {
    if (device.player_) {
        // One player per device: a second one stays closed and reports why on Open.
        device_ = nullptr;
        return;
    }
    device.player_ = this;
    if (device.open_)
        Attach();
}

void SdlMusicPlayer::Attach() {
    g_player = this;
    Mix_HookMusicFinished(&SdlMusicPlayer::MusicFinishedHook);
}

SdlMusicPlayer::~SdlMusicPlayer() {
    Detach();
}

void SdlMusicPlayer::Detach() {
    if (!device_)
        return;
    if (device_->open_) {
        Close();
        // Takes the audio lock, so no hook is running once it returns.
        Mix_HookMusicFinished(nullptr);
        g_player = nullptr;
    }
    device_->player_ = nullptr;
    device_ = nullptr;
}

void SdlMusicPlayer::MusicFinishedHook() {
    // Runs on SDL's audio thread with the device locked when a track ends by itself: no Mix_*
    // calls here, only a notice queued to the user-interface thread.
    if (g_halting)
        return;
    SdlMusicPlayer* player = g_player;
    if (!player)
        return;
    const unsigned serial = player->playSerial_;
    QMetaObject::invokeMethod(
        &player->noticeContext_,
        [player, serial] {
            if (serial != player->playSerial_ || !player->notice_)
                return;
            const std::function<void()> notice = player->notice_;
            notice();
        },
        Qt::QueuedConnection);
}

bool SdlMusicPlayer::Open(const QString& path, QString* error) {
    Close();
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!device_)
        return fail(QStringLiteral("The audio device already has a music player."));
    if (!device_->open_)
        return fail(device_->status_);

    QString soundFont;
    for (const QString& candidate : soundFonts_)
        if (QFileInfo(candidate).isFile()) {
            soundFont = candidate;
            break;
        }
    if (soundFont.isEmpty())
        return fail(QStringLiteral("Cannot find the MIDI soundfont %1")
                        .arg(soundFonts_.isEmpty() ? QString() : soundFonts_.first()));

    // SDL2_mixer "loads" any bytes as a MIDI file and then ends it at once; checking the header
    // ourselves turns a damaged file into an open error instead of a track that ends unheard.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot open file %1: %2").arg(path, file.errorString()));
    const QByteArray head = file.read(4);
    file.close();
    if (head != "MThd" && head != "RIFF")
        return fail(QStringLiteral("%1 is not a MIDI file").arg(path));

    // Set on every open: a missing soundfont here would not fail the load but play silence.
    Mix_SetSoundFonts(QFile::encodeName(soundFont).constData());
    music_ = Mix_LoadMUS(QFile::encodeName(path).constData());
    if (!music_)
        return fail(QStringLiteral("Cannot play %1: %2").arg(path, QString::fromUtf8(Mix_GetError())));
    fileName_ = path;
    return true;
}

void SdlMusicPlayer::Play() {
    if (!music_)
        return;
    Stop();
    ++playSerial_;
    // A failed start leaves the player stopped without a notice.
    Mix_PlayMusic(music_, 0);
}

void SdlMusicPlayer::Stop() {
    ++playSerial_;
    if (!music_)
        return;
    g_halting = true;
    Mix_HaltMusic();
    g_halting = false;
}

bool SdlMusicPlayer::IsStopped() const {
    return !music_ || Mix_PlayingMusic() == 0;
}

void SdlMusicPlayer::Close() {
    Stop();
    if (music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    fileName_.clear();
}
