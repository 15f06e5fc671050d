#include "media/audio/SdlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace {

template <typename Function> bool Resolve(void* library, const char* name, Function& slot, QString& error) {
    void* symbol = dlsym(library, name);
    if (symbol == nullptr) {
        error = QString::fromUtf8(dlerror());
        return false;
    }
    slot = reinterpret_cast<Function>(symbol);
    return true;
}

} // namespace

SdlMixerLoad LoadSdlMixerLibrary(const char* file) {
    SdlMixerLoad loaded;
    // Never closed: SDL's threads and atexit handlers may outlive any owner here.
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        loaded.error = QString::fromUtf8(dlerror());
        return loaded;
    }
    // dlsym on the mixer's handle also searches what it depends on, SDL2 among them.
    SdlMixerApi& a = loaded.api;
    QString& e = loaded.error;
    loaded.ok = Resolve(library, "SDL_SetHint", a.SetHint, e) &&
                Resolve(library, "SDL_InitSubSystem", a.InitSubSystem, e) &&
                Resolve(library, "SDL_QuitSubSystem", a.QuitSubSystem, e) &&
                Resolve(library, "SDL_GetError", a.GetError, e) &&
                Resolve(library, "SDL_GetCurrentAudioDriver", a.GetCurrentAudioDriver, e) &&
                Resolve(library, "SDL_RWFromConstMem", a.RWFromConstMem, e) &&
                Resolve(library, "SDL_TLSCleanup", a.TLSCleanup, e) &&
                Resolve(library, "Mix_Init", a.Init, e) && Resolve(library, "Mix_Quit", a.Quit, e) &&
                Resolve(library, "Mix_OpenAudio", a.OpenAudio, e) &&
                Resolve(library, "Mix_CloseAudio", a.CloseAudio, e) &&
                Resolve(library, "Mix_AllocateChannels", a.AllocateChannels, e) &&
                Resolve(library, "Mix_LoadWAV", a.LoadWAV, e) &&
                Resolve(library, "Mix_LoadWAV_RW", a.LoadWAV_RW, e) &&
                Resolve(library, "Mix_FreeChunk", a.FreeChunk, e) &&
                Resolve(library, "Mix_PlayChannel", a.PlayChannel, e) &&
                Resolve(library, "Mix_HaltChannel", a.HaltChannel, e) &&
                Resolve(library, "Mix_SetSoundFonts", a.SetSoundFonts, e) &&
                Resolve(library, "Mix_LoadMUS", a.LoadMUS, e) &&
                Resolve(library, "Mix_FreeMusic", a.FreeMusic, e) &&
                Resolve(library, "Mix_PlayMusic", a.PlayMusic, e) &&
                Resolve(library, "Mix_HaltMusic", a.HaltMusic, e) &&
                Resolve(library, "Mix_PlayingMusic", a.PlayingMusic, e) &&
                Resolve(library, "Mix_HookMusicFinished", a.HookMusicFinished, e);
    return loaded;
}

const SdlMixerApi* LoadSdlMixer(QString* error) {
    static std::once_flag once;
    static SdlMixerLoad loaded;
    std::call_once(once, [] { loaded = LoadSdlMixerLibrary(SdlMixerLibrary); });
    if (!loaded.ok && error)
        *error = loaded.error;
    return loaded.ok ? &loaded.api : nullptr;
}
