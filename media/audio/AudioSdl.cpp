#include "media/audio/AudioSdl.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include "media/audio/SdlLibrary.h"
#include "media/audio/SoundFontSubset.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <system_error>

namespace {

// SDL's audio is process-wide.
std::atomic<bool> g_deviceInUse{false};
std::atomic<SdlSound::MixTap> g_mixTap{nullptr};
std::atomic<bool> g_mixing{false}; // the device is open and not resting

// The effect is mixed in at SDL's full volume, unchanged, as the game has always played it.
constexpr int FullVolume = SDL_MIX_MAXVOLUME;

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
const SoundLibraryApi& Sdl() {
    return *LoadSoundLibraries(nullptr);
}

} // namespace

void SdlSound::SetMixTap(MixTap tap) {
    g_mixTap = tap;
}

bool SdlSound::Mixing() {
    return g_mixing;
}

SdlSound::DeviceResult SdlSound::OpenDevice() {
    auto failed = [](const char* error) {
        g_deviceInUse = false;
        return DeviceResult{
            false, QStringLiteral("No audio device could be opened (%1). The game runs without sound.")
                       .arg(QString::fromUtf8(error))};
    };
    QString loadError;
    const SoundLibraryApi* sdl = LoadSoundLibraries(&loadError);
    if (sdl == nullptr)
        return failed(loadError.toUtf8().constData());
    // SDL's audio alone, with the driver SDL_AUDIODRIVER names or SDL's first that works: what
    // SDL_InitSubSystem(SDL_INIT_AUDIO) does without starting SDL's event subsystem as well, which the
    // game does not use (Qt has the events) and which costs some 400 kB. Should a later change start
    // it, it must not catch SIGINT/SIGTERM: they would become events nobody reads, and the game would
    // ignore being told to quit.
    sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl->AudioInit(nullptr) != 0)
        return failed(sdl->GetError());
    // The device the game has always asked for: 44.1 kHz 16-bit stereo in buffers of 1024 frames,
    // taking another rate or channel count when the device has no other.
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &SdlSound::Mix;
    wanted.userdata = this;
    device_ = sdl->OpenAudioDevice(nullptr, 0, &wanted, &spec_,
                                   SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        const QByteArray error = sdl->GetError();
        sdl->AudioQuit();
        return failed(error.constData());
    }
    g_mixing = true;
    sdl->PauseAudioDevice(device_, 0); // the callback runs from here on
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
    if (const SoundLibraryApi* sdl = LoadSoundLibraries(nullptr))
        sdl->TLSCleanup();
    // Run on the user-interface thread; dropped with ready_ if the sound is destroyed first (its
    // destructor waits for this thread before that).
    ready_.Post([this, result] { Settle(result); });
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
    if (closer_.joinable())
        closer_.join();
    if (!resting_)
        Sdl().CloseAudioDevice(device_); // the callback has ended when it returns
    g_mixing = false;
    Sdl().AudioQuit();
    g_deviceInUse = false;
}

bool SdlSound::Wake() {
    if (!resting_)
        return true;
    if (!open_)
        return false; // lost at an earlier waking
    if (closer_.joinable())
        closer_.join();
    // The format the device had: nothing may change, so that the effects and the synthesizer made
    // for it stay right.
    SDL_AudioSpec wanted = spec_;
    wanted.callback = &SdlSound::Mix;
    wanted.userdata = this;
    SDL_AudioSpec got{};
    device_ = Sdl().OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (device_ == 0) {
        // The device is gone (unplugged, taken): the game goes on silently, as when it never
        // opened, and the device stays closed.
        open_ = false;
        status_ =
            QStringLiteral("The audio device could not be opened again (%1). The game runs without sound.")
                .arg(QString::fromUtf8(Sdl().GetError()));
        return false;
    }
    resting_ = false;
    restAsked_ = false;
    g_mixing = true;
    Sdl().PauseAudioDevice(device_, 0);
    return true;
}

void SdlSound::RestIfSilent() {
    if (opening_) {
        // Opened in the background and not yet settled here: asked again at a later buffer.
        restAsked_ = false;
        return;
    }
    if (!deviceOpened_ || resting_)
        return;
    Sdl().LockAudioDevice(device_);
    const bool silent = music_ == nullptr && effectLeft_ == 0;
    restAsked_ = false; // from here on the callback asks again when it finds silence
    Sdl().UnlockAudioDevice(device_);
    if (!silent)
        return;
    resting_ = true;
    g_mixing = false;
    const SDL_AudioDeviceID device = device_;
    device_ = 0;
    try {
        closer_ = std::thread([device] {
            Sdl().CloseAudioDevice(device);
            Sdl().TLSCleanup();
        });
    } catch (const std::system_error&) {
        Sdl().CloseAudioDevice(device); // no thread to be had: here, waiting for the audio thread
    }
}

void SdlSound::Mix(void* self, std::uint8_t* stream, int length) {
    auto* sound = static_cast<SdlSound*>(self);
    std::memset(stream, sound->spec_.silence, size_t(length));
    if (sound->music_)
        sound->music_->Render(stream, length);
    if (sound->effectLeft_ > 0) {
        const std::size_t bytes = std::min(sound->effectLeft_, size_t(length));
        Sdl().MixAudioFormat(stream, sound->effectAt_, sound->spec_.format, Uint32(bytes), FullVolume);
        sound->effectAt_ += bytes;
        sound->effectLeft_ -= bytes;
    }
    if (const MixTap tap = g_mixTap)
        tap(stream, length);
    // Nothing left to play: the user-interface thread is asked, once, to let the device rest.
    if (!sound->music_ && sound->effectLeft_ == 0 && !sound->restAsked_.exchange(true))
        sound->rest_.Wake(); // no allocation here, with the device locked
}

SdlSound::Chunk SdlSound::LoadChunk(SDL_RWops* source) const {
    const SoundLibraryApi& sdl = Sdl();
    SDL_AudioSpec wav{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!sdl.LoadWAV_RW(source, 1, &wav, &samples, &length)) // closes the source, or a null one
        return {};
    // Converted once, on loading, by SDL's converter, over whole frames of the file: the samples the
    // game has always played.
    const int frameBytes = ((wav.format & 0xFF) / 8) * wav.channels;
    Chunk chunk;
    if (wav.format == spec_.format && wav.channels == spec_.channels && wav.freq == spec_.freq) {
        chunk.assign(samples, samples + length);
    } else {
        SDL_AudioCVT converter{};
        if (sdl.BuildAudioCVT(&converter, wav.format, wav.channels, wav.freq, spec_.format, spec_.channels,
                              spec_.freq) >= 0) {
            converter.len = int(length & ~Uint32(frameBytes - 1));
            chunk.assign(size_t(converter.len) * size_t(converter.len_mult), 0);
            std::memcpy(chunk.data(), samples, size_t(converter.len));
            converter.buf = chunk.data();
            if (sdl.ConvertAudio(&converter) == 0)
                chunk.resize(size_t(converter.len_cvt));
            else
                chunk.clear();
        }
    }
    sdl.FreeWAV(samples);
    // Only whole frames of the device are played.
    const std::size_t deviceFrame = size_t(SDL_AUDIO_BITSIZE(spec_.format) / 8) * spec_.channels;
    chunk.resize(chunk.size() - chunk.size() % deviceFrame);
    return chunk;
}

const SdlSound::Chunk& SdlSound::AlertChunk() {
    if (alert_.empty()) {
        const QByteArray wav = AlertWav();
        alert_ = LoadChunk(Sdl().RWFromConstMem(wav.constData(), int(wav.size())));
    }
    return alert_;
}

void SdlSound::StartEffect(const Chunk* chunk) {
    if (resting_ && (chunk == nullptr || !Wake()))
        return; // nothing plays on a resting device
    Sdl().LockAudioDevice(device_);
    effectAt_ = chunk ? chunk->data() : nullptr;
    effectLeft_ = chunk ? chunk->size() : 0;
    Sdl().UnlockAudioDevice(device_);
}

void SdlSound::SetMusic(SdlMusicPlayer* player) {
    if (resting_ && (player == nullptr || !Wake()))
        return;
    Sdl().LockAudioDevice(device_);
    music_ = player;
    Sdl().UnlockAudioDevice(device_);
}

void SdlSound::PlayEffect(const QString& wavPath) {
    if (!open_)
        return;
    // The effect still playing is cut short, and its samples are let go only once the callback no
    // longer reads them.
    StartEffect(nullptr);
    effect_ = LoadChunk(Sdl().RWFromFile(QFile::encodeName(wavPath).constData(), "rb"));
    const Chunk& chunk = effect_.empty() ? AlertChunk() : effect_;
    if (!chunk.empty())
        StartEffect(&chunk);
}

void SdlSound::StopEffects() {
    if (open_)
        StartEffect(nullptr);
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
    std::vector<std::uint8_t> ring; // the rendered track in the device's format, read by the callback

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
    StopRenderer(); // a play that a device lost meanwhile never took
    device_->player_ = nullptr;
    device_ = nullptr;
}

void SdlMusicPlayer::Render(std::uint8_t* stream, int length) {
    // SDL's audio thread, with the device locked: the user-interface thread changes nothing here
    // without taking that lock (by starting or stopping the rendering).
    Synth* synth = synth_;
    if (!synth || !playing_)
        return; // the mix is silence already
    if (!renderAhead_)
        while (rendered_ == Rendered::More &&
               ringWritten_.load(std::memory_order_relaxed) - ringRead_.load(std::memory_order_relaxed) <
                   std::uint64_t(length))
            rendered_ = RenderChunk();
    // The end is read before what was written: once it is set, all up to it is in the ring.
    const std::uint64_t end = ringEnd_.load(std::memory_order_acquire);
    const std::uint64_t written = ringWritten_.load(std::memory_order_acquire);
    const std::uint64_t from = ringRead_.load(std::memory_order_relaxed);
    std::uint64_t read = from;
    const std::size_t size = synth->ring.size();
    // Less than a buffer in hand (the renderer held up) leaves the rest of this one silent.
    for (std::size_t copied = 0, wanted = std::min<std::uint64_t>(written - read, std::uint64_t(length));
         copied < wanted;) {
        const std::size_t at = std::size_t(read % size);
        const std::size_t part = std::min(wanted - copied, size - at);
        std::memcpy(stream + copied, synth->ring.data() + at, part);
        copied += part;
        read += part;
    }
    // Played down past the refill mark: the renderer is woken, once a pass (a wake that cannot block).
    const std::uint64_t refill = RingBytes(RefillMilliseconds);
    if (renderAhead_ && written - from >= refill && written - read < refill)
        rendererWake_.release();
    ringRead_.store(read, std::memory_order_release);
    // The track has played to its end (FluidSynth lets the last notes ring out first): a notice goes
    // to the user-interface thread.
    if (read >= end) {
        playing_ = false;
        endedSerial_.store(playSerial_, std::memory_order_release);
        ended_.Wake(); // no allocation here, with the device locked
    }
}

SdlMusicPlayer::Rendered SdlMusicPlayer::RenderChunk() {
    // FluidSynth's music as the game has always rendered it, RenderFrames of 16-bit stereo at a
    // time, converted to the device's format.
    static thread_local std::array<std::int16_t, 2 * RenderFrames> rendered;
    const SoundLibraryApi& sdl = Sdl();
    const bool made = sdl.FluidSynthWriteS16(synth_->synth, RenderFrames, rendered.data(), 0, 2,
                                             rendered.data(), 1, 2) == FLUID_OK &&
                      sdl.AudioStreamPut(synth_->stream, rendered.data(), int(sizeof rendered)) == 0;
    std::vector<std::uint8_t>& ring = synth_->ring;
    std::uint64_t written = ringWritten_.load(std::memory_order_relaxed);
    const std::uint64_t read = ringRead_.load(std::memory_order_acquire);
    // What does not fit stays in the conversion for the next chunk.
    while (written - read < ring.size()) {
        const std::size_t at = std::size_t(written % ring.size());
        const std::size_t room = std::min<std::uint64_t>(ring.size() - (written - read), ring.size() - at);
        const int got = sdl.AudioStreamGet(synth_->stream, ring.data() + at, int(room));
        if (got <= 0)
            break;
        written += std::uint64_t(got);
        ringWritten_.store(written, std::memory_order_release);
    }
    // A synthesizer that fails stays silent, with no end to tell of, as a track that does not play.
    if (!made)
        return Rendered::Failed;
    if (sdl.FluidPlayerGetStatus(synth_->player) != FLUID_PLAYER_PLAYING) {
        ringEnd_.store(written, std::memory_order_release);
        return Rendered::Ended;
    }
    return Rendered::More;
}

void SdlMusicPlayer::RenderAhead() {
    pthread_setname_np(pthread_self(), "MusicRenderer"); // as the thread lists show it
    const std::uint64_t perSecond = RingBytes(1000);
    const std::uint64_t ahead = RingBytes(AheadMilliseconds);
    const std::uint64_t refill = RingBytes(RefillMilliseconds);
    auto inHand = [this] {
        return ringWritten_.load(std::memory_order_relaxed) - ringRead_.load(std::memory_order_acquire);
    };
    while (!rendererQuit_) {
        if (rendered_ == Rendered::More && inHand() < refill) {
            while (rendered_ == Rendered::More && inHand() < ahead && !rendererQuit_)
                rendered_ = RenderChunk();
        } else if (rendered_ != Rendered::More) {
            rendererWake_.acquire(); // the track is all in the ring: only the stop is awaited
        } else {
            // The callback wakes it at the refill mark; should that be missed, the device's own
            // pace does, at least a tenth of a second on, so that a stalled device is not polled.
            rendererWake_.try_acquire_for(std::chrono::milliseconds(
                std::max<std::uint64_t>(100, (inHand() - refill) * 1000 / perSecond + 20)));
        }
    }
    // SDL keeps the text of its last error for each thread and frees it only for its own threads.
    Sdl().TLSCleanup();
}

void SdlMusicPlayer::StopRenderer() {
    if (!renderer_.joinable())
        return;
    rendererQuit_ = true;
    rendererWake_.release();
    renderer_.join(); // within a chunk: it looks at rendererQuit_ after each
    renderAhead_ = false;
}

std::uint64_t SdlMusicPlayer::RingBytes(int milliseconds) const {
    const SDL_AudioSpec& played = device_->spec_;
    return std::uint64_t(played.freq) * std::uint64_t(SDL_AUDIO_BITSIZE(played.format) / 8) *
           played.channels * std::uint64_t(milliseconds) / 1000;
}

void SdlMusicPlayer::EndArrived() {
    const unsigned serial = endedSerial_.load(std::memory_order_acquire);
    if (serial != playSerial_ || !notice_)
        return;
    const std::function<void()> notice = notice_;
    notice();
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
    const SoundLibraryApi& sdl = Sdl();
    const int rate = device_->spec_.freq;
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
    // The gain at which the game's music has always played (SDL2_mixer's for FluidSynth at full volume).
    sdl.FluidSynthSetGain(synth_->synth, 1.0f);

    // The soundfont cut down to the track's instruments, handed over in a memory file that is gone
    // once the synthesizer has read it; the whole soundfont when it cannot be cut.
    QString subsetError;
    QByteArray subset;
    {
        QFile sf2(soundFont);
        if (sf2.open(QIODevice::ReadOnly))
            subset = soundfont::SubsetOf(sf2, soundfont::NotesPlayed(midi), &subsetError);
    }
    int loaded = FLUID_FAILED;
    const int memory = subset.isEmpty() ? -1 : memfd_create("tarvelo-soundfont", MFD_CLOEXEC);
    // FluidSynth reads the samples in an OpenMP parallel region: on this thread alone, since a track's
    // few samples take no time to read, and a team of threads would stay idle in the process for the
    // rest of the run, one per processor. The count is set back afterwards.
    const int ompThreads = sdl.OmpGetMaxThreads ? sdl.OmpGetMaxThreads() : 0;
    if (ompThreads > 1)
        sdl.OmpSetNumThreads(1);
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
    if (ompThreads > 1)
        sdl.OmpSetNumThreads(ompThreads);
    if (loaded == FLUID_FAILED)
        return fail(QStringLiteral("FluidSynth cannot read the soundfont %1").arg(soundFont));

    synth_->player = sdl.NewFluidPlayer(synth_->synth);
    if (!synth_->player ||
        sdl.FluidPlayerAddMem(synth_->player, midi.constData(), size_t(midi.size())) != FLUID_OK)
        return fail(QStringLiteral("FluidSynth cannot read the track"));
    synth_->stream =
        sdl.NewAudioStream(AUDIO_S16SYS, 2, rate, device_->spec_.format, device_->spec_.channels, rate);
    if (!synth_->stream)
        return fail(QString::fromUtf8(sdl.GetError()));
    // What the renderer keeps in hand, and half a second more for its last chunk's overshoot.
    const std::size_t perSecond = std::size_t(rate) *
                                  std::size_t(SDL_AUDIO_BITSIZE(device_->spec_.format) / 8) *
                                  device_->spec_.channels;
    synth_->ring.assign(perSecond * (AheadMilliseconds + 500) / 1000, 0);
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
    ringWritten_ = 0;
    ringRead_ = 0;
    ringEnd_ = NoEnd;
    playing_ = true;
    // The first chunk is rendered here, so that the device's next buffer has the music; the
    // renderer takes it from there.
    rendered_ = RenderChunk();
    rendererQuit_ = false;
    if (rendered_ == Rendered::More) {
        try {
            renderer_ = std::thread(&SdlMusicPlayer::RenderAhead, this);
            renderAhead_ = true;
        } catch (const std::system_error&) {
            // No thread to be had: the callback renders as it goes.
        }
    }
    device_->SetMusic(this); // from here on the audio thread plays it
    if (device_->music_ != this)
        StopRenderer(); // the device could not wake: nothing plays
    rendering_ = true;
}

void SdlMusicPlayer::Stop() {
    if (!synth_ || !rendering_) {
        ++playSerial_; // nothing renders: no end can be under way
    } else {
        // With the device locked: Render, which leaves the count of the play whose end it saw, has
        // either finished its last pass (and left the count of this play, which the new count makes
        // old) or will not run again. Counted before the lock, a pass running meanwhile would leave
        // the new count and tell of the end of the play stopped here.
        SDL_AudioDeviceID device = device_->device_;
        Sdl().LockAudioDevice(device);
        device_->music_ = nullptr;
        ++playSerial_;
        Sdl().UnlockAudioDevice(device);
        rendering_ = false;
    }
    StopRenderer();
    if (!synth_)
        return;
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
