#pragma once
// SDL2's audio and FluidSynth, loaded with dlopen when the sound first opens instead of by the dynamic
// linker when the program starts. SDL2 opens the device and reads the move sound's WAV file; the game
// mixes the move sound and FluidSynth's music into the device's buffers itself, and drives FluidSynth
// so that it chooses what the synthesizer holds. With what they depend on they bring in some 40 shared
// libraries, and resolving those at start-up took milliseconds of every start before main ran; loaded
// on the sound's opening thread, that time runs beside the building of the window. A machine where the
// libraries cannot be loaded gets a game without sound rather than no game.

#include <QString>

#include <SDL.h>
#include <fluidsynth.h>

// The calls the game makes, resolved from the loaded libraries.
struct SoundLibraryApi {
    decltype(&::SDL_SetHint) SetHint;
    decltype(&::SDL_AudioInit) AudioInit;
    decltype(&::SDL_AudioQuit) AudioQuit;
    decltype(&::SDL_GetError) GetError;
    decltype(&::SDL_GetCurrentAudioDriver) GetCurrentAudioDriver;
    decltype(&::SDL_TLSCleanup) TLSCleanup;
    decltype(&::SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&::SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&::SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&::SDL_LockAudioDevice) LockAudioDevice;
    decltype(&::SDL_UnlockAudioDevice) UnlockAudioDevice;
    decltype(&::SDL_MixAudioFormat) MixAudioFormat;
    decltype(&::SDL_RWFromFile) RWFromFile;
    decltype(&::SDL_RWFromConstMem) RWFromConstMem;
    decltype(&::SDL_LoadWAV_RW) LoadWAV_RW;
    decltype(&::SDL_FreeWAV) FreeWAV;
    decltype(&::SDL_BuildAudioCVT) BuildAudioCVT;
    decltype(&::SDL_ConvertAudio) ConvertAudio;
    decltype(&::SDL_NewAudioStream) NewAudioStream;
    decltype(&::SDL_AudioStreamPut) AudioStreamPut;
    decltype(&::SDL_AudioStreamGet) AudioStreamGet;
    decltype(&::SDL_AudioStreamClear) AudioStreamClear;
    decltype(&::SDL_FreeAudioStream) FreeAudioStream;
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
    // OpenMP's thread count for the parallel regions the calling thread starts, from the OpenMP
    // runtime FluidSynth is built with; null when it is built without one. FluidSynth reads a
    // soundfont's samples in such a region, which would otherwise keep a pool of one idle thread per
    // processor for the rest of the run (each with its stack and its own allocator arena).
    int (*OmpGetMaxThreads)() = nullptr;
    void (*OmpSetNumThreads)(int) = nullptr;
};

// The file names dlopen is given: SDL2's soname and FluidSynth's.
inline constexpr const char* SdlLibrary = "libSDL2-2.0.so.0";
inline constexpr const char* FluidSynthLibrary = "libfluidsynth.so.3";

struct SoundLibraryLoad {
    SoundLibraryApi api{};
    bool ok = false;
    QString error; // when not ok: dlopen's message, or dlsym's for the first call missing
};

// Loads `sdlFile`, then `fluidSynthFile`, and resolves every call from them.
// Not cached; the libraries stay loaded whatever the outcome.
SoundLibraryLoad LoadSoundLibraryFiles(const char* sdlFile, const char* fluidSynthFile = FluidSynthLibrary);

// Loads the libraries the first time it is called, on any thread, and returns the same answer
// every time after: the calls, or null with the reason (dlopen's or dlsym's message) in *error.
// The libraries stay loaded until the process ends.
const SoundLibraryApi* LoadSoundLibraries(QString* error);
