#pragma once
// SDL2, SDL2_mixer and FluidSynth, loaded with dlopen when the sound first opens instead of by the
// dynamic linker when the program starts. SDL2_mixer opens the device, plays the move sound and mixes;
// the music is FluidSynth's, driven by the game itself so that it chooses what the synthesizer holds. With
// their decoders and sound-server clients they bring in some 46 shared libraries, and resolving those took
// about 7 ms of every start before main ran; loaded on the sound's opening thread, that time runs beside the
// building of the window. A machine where the libraries cannot be loaded gets a game without sound rather
// than no game.

#include <QString>

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

// The calls the game makes, resolved from the loaded libraries.
struct SdlMixerApi {
    decltype(&::SDL_SetHint) SetHint;
    decltype(&::SDL_InitSubSystem) InitSubSystem;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem;
    decltype(&::SDL_GetError) GetError;
    decltype(&::SDL_GetCurrentAudioDriver) GetCurrentAudioDriver;
    decltype(&::SDL_RWFromConstMem) RWFromConstMem;
    decltype(&::SDL_TLSCleanup) TLSCleanup;
    decltype(&::Mix_Init) Init;
    decltype(&::Mix_Quit) Quit;
    decltype(&::Mix_OpenAudio) OpenAudio;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_AllocateChannels) AllocateChannels;
    decltype(&::Mix_LoadWAV) LoadWAV;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&::Mix_FreeChunk) FreeChunk;
    decltype(&::Mix_PlayChannel) PlayChannel;
    decltype(&::Mix_HaltChannel) HaltChannel;
    decltype(&::Mix_PlayingMusic) PlayingMusic; // SDL2_mixer's own music, never started
    decltype(&::Mix_HookMusic) HookMusic;
    decltype(&::Mix_QuerySpec) QuerySpec;
    decltype(&::SDL_NewAudioStream) NewAudioStream;
    decltype(&::SDL_AudioStreamPut) AudioStreamPut;
    decltype(&::SDL_AudioStreamGet) AudioStreamGet;
    decltype(&::SDL_AudioStreamClear) AudioStreamClear;
    decltype(&::SDL_FreeAudioStream) FreeAudioStream;
    // FluidSynth, loaded with SDL2_mixer (which depends on it).
    decltype(&::fluid_set_log_function) FluidSetLogFunction;
    decltype(&::new_fluid_settings) NewFluidSettings;
    decltype(&::delete_fluid_settings) DeleteFluidSettings;
    decltype(&::fluid_settings_setnum) FluidSettingsSetNum;
    decltype(&::fluid_settings_setint) FluidSettingsSetInt;
    decltype(&::new_fluid_synth) NewFluidSynth;
    decltype(&::delete_fluid_synth) DeleteFluidSynth;
    decltype(&::fluid_synth_set_gain) FluidSynthSetGain;
    decltype(&::fluid_synth_sfload) FluidSynthSfload;
    decltype(&::fluid_synth_write_s16) FluidSynthWriteS16;
    decltype(&::new_fluid_player) NewFluidPlayer;
    decltype(&::delete_fluid_player) DeleteFluidPlayer;
    decltype(&::fluid_player_add_mem) FluidPlayerAddMem;
    decltype(&::fluid_player_play) FluidPlayerPlay;
    decltype(&::fluid_player_stop) FluidPlayerStop;
    decltype(&::fluid_player_seek) FluidPlayerSeek;
    decltype(&::fluid_player_get_status) FluidPlayerGetStatus;
};

// The file names dlopen is given: SDL2_mixer's soname, which brings SDL2 with it, and FluidSynth's.
inline constexpr const char* SdlMixerLibrary = "libSDL2_mixer-2.0.so.0";
inline constexpr const char* FluidSynthLibrary = "libfluidsynth.so.3";

struct SdlMixerLoad {
    SdlMixerApi api{};
    bool ok = false;
    QString error; // when not ok: dlopen's message, or dlsym's for the first call missing
};

// Loads `file`, then `fluidSynthFile`, and resolves every call from them and what they depend on.
// Not cached; the libraries stay loaded whatever the outcome.
SdlMixerLoad LoadSdlMixerLibrary(const char* file, const char* fluidSynthFile = FluidSynthLibrary);

// Loads the libraries the first time it is called, on any thread, and returns the same answer
// every time after: the calls, or null with the reason (dlopen's or dlsym's message) in *error.
// The libraries stay loaded until the process ends.
const SdlMixerApi* LoadSdlMixer(QString* error);
