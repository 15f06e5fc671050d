#include "media/audio/AudioSdl.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include "media/audio/SdlLibrary.h"
#include "media/audio/SoundFontSubset.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <system_error>

namespace {

constexpr int EffectChannel = 0;

// SDL's audio is process-wide.
std::atomic<bool> g_deviceInUse{false};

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

// One track's synthesizer, its MIDI player and the conversion of its output to the device's format.
struct SdlMusicPlayer::Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    SDL_AudioStream* stream = nullptr;

    ~Synth() {
        if (player)
            Sdl().DeleteFluidPlayer(player);
        if (synth)
            Sdl().DeleteFluidSynth(synth);
        if (settings)
            Sdl().DeleteFluidSettings(settings);
        if (stream)
            Sdl().FreeAudioStream(stream);
    }
};

SdlMusicPlayer::SdlMusicPlayer(SdlSound& device, QStringList soundFonts)
    : device_(&device), soundFonts_(std::move(soundFonts)) {
    if (device.player_) {
        // One player per device: a second one stays closed and reports why on Open.
        device_ = nullptr;
        return;
    }
    device.player_ = this;
}

SdlMusicPlayer::~SdlMusicPlayer() {
    Detach();
}

void SdlMusicPlayer::Detach() {
    if (!device_)
        return;
    if (device_->open_)
        Close();
    device_->player_ = nullptr;
    device_ = nullptr;
}

void SdlMusicPlayer::Render(void* self, unsigned char* stream, int length) {
    // SDL's audio thread, with the device locked: the user-interface thread changes nothing here
    // without taking that lock (by setting or clearing the hook).
    auto* player = static_cast<SdlMusicPlayer*>(self);
    Synth* synth = player->synth_;
    int filled = 0;
    if (synth && player->playing_) {
        // As SDL2_mixer plays FluidSynth's music: 4096 frames of 16-bit stereo at a time, converted
        // to the device's format.
        constexpr int Frames = 4096;
        static thread_local std::array<std::int16_t, 2 * Frames> rendered;
        while (filled < length) {
            const int got = Sdl().AudioStreamGet(synth->stream, stream + filled, length - filled);
            if (got < 0)
                break;
            filled += got;
            if (filled == length)
                break;
            if (Sdl().FluidSynthWriteS16(synth->synth, Frames, rendered.data(), 0, 2, rendered.data(), 1,
                                         2) != FLUID_OK ||
                Sdl().AudioStreamPut(synth->stream, rendered.data(), int(sizeof rendered)) != 0)
                break;
        }
        // The player has ended (FluidSynth lets the last notes ring out first): what remains of the
        // rendered sound is dropped, and a notice goes to the user-interface thread.
        if (Sdl().FluidPlayerGetStatus(synth->player) != FLUID_PLAYER_PLAYING) {
            player->playing_ = false;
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
    }
    if (filled < length)
        std::memset(stream + filled, 0, size_t(length - filled));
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

    // FluidSynth's player takes any bytes and then ends at once; checking the header ourselves
    // turns a damaged file into an open error instead of a track that ends unheard.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot open file %1: %2").arg(path, file.errorString()));
    constexpr qint64 LargestTrack = 4 * 1024 * 1024;
    const QByteArray midi = file.read(LargestTrack + 1);
    file.close();
    if (!midi.startsWith("MThd") && !midi.startsWith("RIFF"))
        return fail(QStringLiteral("%1 is not a MIDI file").arg(path));
    if (midi.size() > LargestTrack)
        return fail(QStringLiteral("%1 is too large for a MIDI track").arg(path));
    if (!Load(soundFont, midi, error)) {
        delete synth_;
        synth_ = nullptr;
        soundFontBytes_ = 0;
        if (error)
            *error = QStringLiteral("Cannot play %1: %2").arg(path, *error);
        return false;
    }
    fileName_ = path;
    // What the loading freed (the cut soundfont, the synthesizer's reading of it) goes back to the
    // system rather than staying with the allocator.
    malloc_trim(0);
    return true;
}

bool SdlMusicPlayer::Load(const QString& soundFont, const QByteArray& midi, QString* error) {
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const SdlMixerApi& sdl = Sdl();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (sdl.QuerySpec(&rate, &format, &channels) == 0)
        return fail(QString::fromUtf8(sdl.GetError()));
    // FluidSynth's warnings (a channel without an instrument) would go to the standard error.
    sdl.FluidSetLogFunction(FLUID_WARN, nullptr, nullptr);
    synth_ = new Synth;
    synth_->settings = sdl.NewFluidSettings();
    if (!synth_->settings)
        return fail(QStringLiteral("FluidSynth could not be set up"));
    sdl.FluidSettingsSetNum(synth_->settings, "synth.sample-rate", rate);
    sdl.FluidSettingsSetInt(synth_->settings, "synth.polyphony", Polyphony);
    synth_->synth = sdl.NewFluidSynth(synth_->settings);
    if (!synth_->synth)
        return fail(QStringLiteral("FluidSynth could not make a synthesizer"));
    // The gain SDL2_mixer gives FluidSynth's music at full volume.
    sdl.FluidSynthSetGain(synth_->synth, 1.0f);

    // The soundfont cut down to the track's instruments, handed over in a memory file that is gone
    // once the synthesizer has read it; the whole soundfont when it cannot be cut.
    QString subsetError;
    QByteArray subset;
    {
        QFile sf2(soundFont);
        if (sf2.open(QIODevice::ReadOnly))
            subset = soundfont::SubsetOf(sf2, soundfont::PresetsPlayed(midi), &subsetError);
    }
    int loaded = FLUID_FAILED;
    const int memory = subset.isEmpty() ? -1 : memfd_create("tarvelo-soundfont", MFD_CLOEXEC);
    if (memory >= 0 && write(memory, subset.constData(), size_t(subset.size())) == subset.size()) {
        soundFontBytes_ = subset.size();
        subset = QByteArray();
        const QByteArray name = "/proc/self/fd/" + QByteArray::number(memory);
        loaded = sdl.FluidSynthSfload(synth_->synth, name.constData(), 1);
    }
    if (memory >= 0)
        close(memory);
    if (loaded == FLUID_FAILED) {
        soundFontBytes_ = QFileInfo(soundFont).size();
        loaded = sdl.FluidSynthSfload(synth_->synth, QFile::encodeName(soundFont).constData(), 1);
    }
    if (loaded == FLUID_FAILED)
        return fail(QStringLiteral("FluidSynth cannot read the soundfont %1").arg(soundFont));

    synth_->player = sdl.NewFluidPlayer(synth_->synth);
    if (!synth_->player ||
        sdl.FluidPlayerAddMem(synth_->player, midi.constData(), size_t(midi.size())) != FLUID_OK)
        return fail(QStringLiteral("FluidSynth cannot read the track"));
    synth_->stream = sdl.NewAudioStream(AUDIO_S16SYS, 2, rate, format, Uint8(channels), rate);
    if (!synth_->stream)
        return fail(QString::fromUtf8(sdl.GetError()));
    return true;
}

void SdlMusicPlayer::Play() {
    if (!synth_)
        return;
    Stop();
    ++playSerial_;
    Sdl().FluidPlayerSeek(synth_->player, 0);
    // A failed start leaves the player stopped without a notice.
    if (Sdl().FluidPlayerPlay(synth_->player) != FLUID_OK)
        return;
    playing_ = true;
    Sdl().HookMusic(&SdlMusicPlayer::Render, this); // from here on the audio thread renders
    hooked_ = true;
}

void SdlMusicPlayer::Stop() {
    ++playSerial_;
    if (!synth_)
        return;
    if (hooked_) {
        // Takes the audio lock: once it returns, Render is not running and will not run again.
        Sdl().HookMusic(nullptr, nullptr);
        hooked_ = false;
    }
    playing_ = false;
    Sdl().FluidPlayerStop(synth_->player);
    Sdl().AudioStreamClear(synth_->stream);
}

void SdlMusicPlayer::Close() {
    Stop();
    delete synth_;
    synth_ = nullptr;
    soundFontBytes_ = 0;
    fileName_.clear();
}

void SdlMusicPlayer::Release() {
    const bool held = synth_ != nullptr;
    Close();
    // The synthesizer's blocks were freed to the allocator, which keeps them; the system gets them back.
    if (held)
        malloc_trim(0);
}
