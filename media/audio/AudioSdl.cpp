#include "media/audio/AudioSdl.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include "media/audio/SdlLibrary.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <system_error>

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

// The loaded libraries. Only called once an opening has loaded them: every call below is reached
// through an open device.
const SdlMixerApi& Sdl() {
    return *LoadSdlMixer(nullptr);
}

} // namespace

SdlSound::DeviceResult SdlSound::OpenDevice() {
    auto failed = [](const char* error) {
        g_deviceInUse = false;
        return DeviceResult{
            false, QStringLiteral("No audio device could be opened (%1). The game runs without sound.")
                       .arg(QString::fromUtf8(error))};
    };
    QString loadError;
    const SdlMixerApi* sdl = LoadSdlMixer(&loadError);
    if (sdl == nullptr)
        return failed(loadError.toUtf8().constData());
    // SDL's event subsystem, which the audio init starts, would otherwise catch SIGINT/SIGTERM
    // and turn them into events nobody reads: the game would ignore being told to quit.
    sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0)
        return failed(sdl->GetError());
    sdl->Init(MIX_INIT_MID);
    if (sdl->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        const QByteArray error = sdl->GetError();
        sdl->Quit();
        sdl->QuitSubSystem(SDL_INIT_AUDIO);
        return failed(error.constData());
    }
    sdl->AllocateChannels(1);
    return {true, QStringLiteral("Audio driver %1").arg(QString::fromUtf8(sdl->GetCurrentAudioDriver()))};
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
    opening_ = true;
    status_ = QStringLiteral("The audio device is still being opened.");
    if (opening == Opening::InBackground)
        BeginOpening();
}

void SdlSound::BeginOpening() {
    if (!opening_ || begun_)
        return;
    begun_ = true;
    try {
        opener_ = std::thread(&SdlSound::OpenInBackground, this);
    } catch (const std::system_error&) {
        OpenInBackground(); // no thread to be had: here, still settled between events
    }
}

void SdlSound::OpenInBackground() {
    const DeviceResult result = OpenDevice();
    deviceOpened_ = result.open;
    // SDL keeps the text of its last error for each thread and frees it only for its own threads.
    if (const SdlMixerApi* sdl = LoadSdlMixer(nullptr))
        sdl->TLSCleanup();
    // Queued to the user-interface thread; dropped with readyContext_ if the sound is destroyed
    // first (its destructor waits for this thread before that).
    QMetaObject::invokeMethod(
        &readyContext_, [this, result] { Settle(result); }, Qt::QueuedConnection);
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
    if (opener_.joinable())
        opener_.join();
    if (player_)
        player_->Detach();
    if (opening_ && !begun_) // never asked for: the device is free for the next sound
        g_deviceInUse = false;
    if (!deviceOpened_)
        return;
    Sdl().HaltChannel(-1);
    if (effect_)
        Sdl().FreeChunk(effect_);
    if (alert_)
        Sdl().FreeChunk(alert_);
    Sdl().CloseAudio();
    Sdl().Quit();
    Sdl().QuitSubSystem(SDL_INIT_AUDIO);
    g_deviceInUse = false;
}

Mix_Chunk* SdlSound::AlertChunk() {
    if (!alert_) {
        const QByteArray wav = AlertWav();
        alert_ = Sdl().LoadWAV_RW(Sdl().RWFromConstMem(wav.constData(), int(wav.size())), 1);
    }
    return alert_;
}

void SdlSound::PlayEffect(const QString& wavPath) {
    if (!open_)
        return;
    // The channel may still be playing the old chunk: halt it before the chunk is freed.
    Sdl().HaltChannel(EffectChannel);
    if (effect_) {
        Sdl().FreeChunk(effect_);
        effect_ = nullptr;
    }
    effect_ = Sdl().LoadWAV(QFile::encodeName(wavPath).constData());
    if (Mix_Chunk* chunk = effect_ ? effect_ : AlertChunk())
        Sdl().PlayChannel(EffectChannel, chunk, 0);
}

void SdlSound::StopEffects() {
    if (open_)
        Sdl().HaltChannel(-1);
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
    Sdl().HookMusicFinished(&SdlMusicPlayer::MusicFinishedHook);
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
        Sdl().HookMusicFinished(nullptr);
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
    Sdl().SetSoundFonts(QFile::encodeName(soundFont).constData());
    music_ = Sdl().LoadMUS(QFile::encodeName(path).constData());
    if (!music_)
        return fail(QStringLiteral("Cannot play %1: %2").arg(path, QString::fromUtf8(Sdl().GetError())));
    fileName_ = path;
    return true;
}

void SdlMusicPlayer::Play() {
    if (!music_)
        return;
    Stop();
    ++playSerial_;
    // A failed start leaves the player stopped without a notice.
    Sdl().PlayMusic(music_, 0);
}

void SdlMusicPlayer::Stop() {
    ++playSerial_;
    if (!music_)
        return;
    g_halting = true;
    Sdl().HaltMusic();
    g_halting = false;
}

bool SdlMusicPlayer::IsStopped() const {
    return !music_ || Sdl().PlayingMusic() == 0;
}

void SdlMusicPlayer::Close() {
    Stop();
    if (music_) {
        Sdl().FreeMusic(music_);
        music_ = nullptr;
    }
    fileName_.clear();
}
