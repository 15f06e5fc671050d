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

SdlMixerLoad LoadSdlMixerLibrary(const char* file, const char* fluidSynthFile) {
    SdlMixerLoad loaded;
    // Never closed: SDL's threads and atexit handlers may outlive any owner here.
    // Bound lazily: of the thousands of calls these libraries and theirs make to one another, the
    // sound uses a few, and binding them all up front costs memory the game never uses.
    void* library = dlopen(file, RTLD_LAZY | RTLD_LOCAL);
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
                Resolve(library, "Mix_PlayingMusic", a.PlayingMusic, e) &&
                Resolve(library, "Mix_HookMusic", a.HookMusic, e) &&
                Resolve(library, "Mix_QuerySpec", a.QuerySpec, e) &&
                Resolve(library, "SDL_NewAudioStream", a.NewAudioStream, e) &&
                Resolve(library, "SDL_AudioStreamPut", a.AudioStreamPut, e) &&
                Resolve(library, "SDL_AudioStreamGet", a.AudioStreamGet, e) &&
                Resolve(library, "SDL_AudioStreamClear", a.AudioStreamClear, e) &&
                Resolve(library, "SDL_FreeAudioStream", a.FreeAudioStream, e);
    if (!loaded.ok)
        return loaded;
    void* fluid = dlopen(fluidSynthFile, RTLD_LAZY | RTLD_LOCAL);
    if (fluid == nullptr) {
        loaded.ok = false;
        loaded.error = QString::fromUtf8(dlerror());
        return loaded;
    }
    loaded.ok = Resolve(fluid, "fluid_set_log_function", a.FluidSetLogFunction, e) &&
                Resolve(fluid, "new_fluid_settings", a.NewFluidSettings, e) &&
                Resolve(fluid, "delete_fluid_settings", a.DeleteFluidSettings, e) &&
                Resolve(fluid, "fluid_settings_setnum", a.FluidSettingsSetNum, e) &&
                Resolve(fluid, "fluid_settings_setint", a.FluidSettingsSetInt, e) &&
                Resolve(fluid, "new_fluid_synth", a.NewFluidSynth, e) &&
                Resolve(fluid, "delete_fluid_synth", a.DeleteFluidSynth, e) &&
                Resolve(fluid, "fluid_synth_set_gain", a.FluidSynthSetGain, e) &&
                Resolve(fluid, "fluid_synth_sfload", a.FluidSynthSfload, e) &&
                Resolve(fluid, "fluid_synth_write_s16", a.FluidSynthWriteS16, e) &&
                Resolve(fluid, "new_fluid_player", a.NewFluidPlayer, e) &&
                Resolve(fluid, "delete_fluid_player", a.DeleteFluidPlayer, e) &&
                Resolve(fluid, "fluid_player_add_mem", a.FluidPlayerAddMem, e) &&
                Resolve(fluid, "fluid_player_play", a.FluidPlayerPlay, e) &&
                Resolve(fluid, "fluid_player_stop", a.FluidPlayerStop, e) &&
                Resolve(fluid, "fluid_player_seek", a.FluidPlayerSeek, e) &&
                Resolve(fluid, "fluid_player_get_status", a.FluidPlayerGetStatus, e);
    return loaded;
}

const SdlMixerApi* LoadSdlMixer(QString* error) {
    static std::once_flag once;
    static SdlMixerLoad loaded;
    std::call_once(once, [] { loaded = LoadSdlMixerLibrary(SdlMixerLibrary, FluidSynthLibrary); });
    if (!loaded.ok && error)
        *error = loaded.error;
    return loaded.ok ? &loaded.api : nullptr;
}
