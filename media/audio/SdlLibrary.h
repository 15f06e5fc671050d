#pragma once
// SDL2 and SDL2_mixer, loaded with dlopen when the sound first opens instead of by the dynamic
// linker when the program starts. With their decoders and sound-server clients they bring in some
// 46 shared libraries, and resolving those took about 7 ms of every start before main ran; loaded
// on the sound's opening thread, that time runs beside the building of the window. A machine where
// the libraries cannot be loaded gets a game without sound rather than no game.

#include <QString>

#include <SDL.h>
#include <SDL_mixer.h>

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
    decltype(&::Mix_SetSoundFonts) SetSoundFonts;
    decltype(&::Mix_LoadMUS) LoadMUS;
    decltype(&::Mix_FreeMusic) FreeMusic;
    decltype(&::Mix_PlayMusic) PlayMusic;
    decltype(&::Mix_HaltMusic) HaltMusic;
    decltype(&::Mix_PlayingMusic) PlayingMusic;
    decltype(&::Mix_HookMusicFinished) HookMusicFinished;
};

// The file name dlopen is given: SDL2_mixer's soname, which brings SDL2 with it.
inline constexpr const char* SdlMixerLibrary = "libSDL2_mixer-2.0.so.0";

struct SdlMixerLoad {
    SdlMixerApi api{};
    bool ok = false;
    QString error; // when not ok: dlopen's message, or dlsym's for the first call missing
};

// Loads `file` and resolves every call from it and what it depends on. Not cached; the library
// stays loaded whatever the outcome.
SdlMixerLoad LoadSdlMixerLibrary(const char* file);

// Loads the libraries the first time it is called, on any thread, and returns the same answer
// every time after: the calls, or null with the reason (dlopen's or dlsym's message) in *error.
// The libraries stay loaded until the process ends.
const SdlMixerApi* LoadSdlMixer(QString* error);
