/*
 * Resolves SDL2's audio calls and FluidSynth's calls by name into one SoundLibraryApi table.
 * LoadSoundLibraryFiles opens SDL first and binds FluidSynth only once every SDL call has
 * resolved, stopping at the first failure so the error text is that step's message. The OpenMP
 * thread-count calls are optional and kept only as a pair. LoadSoundLibraries runs that load once
 * per process and gives every caller the same table, or null with the same reason.
 */
#include "media/audio/SdlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace {

template <typename Function> bool Resolve(void* library, const char* name, Function& slot, QString& error) {
    // A null symbol means the name is missing here; dlerror is read at once, because a later dl
    // call would replace its message.
    void* symbol = dlsym(library, name);
    if (symbol == nullptr) {
        error = QString::fromUtf8(dlerror());
        return false;
    }
    // On failure the slot keeps its earlier value, which is null because SoundLibraryLoad
    // value-initialises api.
    slot = reinterpret_cast<Function>(symbol);
    return true;
}

// Never closed: SDL's threads and atexit handlers may outlive any owner here.
// Bound lazily: of the thousands of calls these libraries and theirs make to one another, the sound
// uses a few, and binding them all up front costs memory the game never uses.
void* Open(const char* file, QString& error) {
    // RTLD_LOCAL keeps these symbols out of the global namespace, so libraries loaded later do not
    // bind to them.
    void* library = dlopen(file, RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr)
        error = QString::fromUtf8(dlerror());
    return library;
}

} // namespace

SoundLibraryLoad LoadSoundLibraryFiles(const char* sdlFile, const char* fluidSynthFile) {
    SoundLibraryLoad loaded;
    SoundLibraryApi& a = loaded.api;
    QString& e = loaded.error;
    void* sdl = Open(sdlFile, e);
    // ok is still false here, and e holds dlopen's message.
    if (sdl == nullptr)
        return loaded;
    // The && chain stops at the first missing call: e names that one, and every slot after it
    // stays null.
    loaded.ok =
        Resolve(sdl, "SDL_SetHint", a.SetHint, e) && Resolve(sdl, "SDL_AudioInit", a.AudioInit, e) &&
        Resolve(sdl, "SDL_AudioQuit", a.AudioQuit, e) && Resolve(sdl, "SDL_GetError", a.GetError, e) &&
        Resolve(sdl, "SDL_GetCurrentAudioDriver", a.GetCurrentAudioDriver, e) &&
        Resolve(sdl, "SDL_TLSCleanup", a.TLSCleanup, e) &&
        Resolve(sdl, "SDL_OpenAudioDevice", a.OpenAudioDevice, e) &&
        Resolve(sdl, "SDL_CloseAudioDevice", a.CloseAudioDevice, e) &&
        Resolve(sdl, "SDL_PauseAudioDevice", a.PauseAudioDevice, e) &&
        Resolve(sdl, "SDL_LockAudioDevice", a.LockAudioDevice, e) &&
        Resolve(sdl, "SDL_UnlockAudioDevice", a.UnlockAudioDevice, e) &&
        Resolve(sdl, "SDL_MixAudioFormat", a.MixAudioFormat, e) &&
        Resolve(sdl, "SDL_RWFromFile", a.RWFromFile, e) &&
        Resolve(sdl, "SDL_RWFromConstMem", a.RWFromConstMem, e) &&
        Resolve(sdl, "SDL_LoadWAV_RW", a.LoadWAV_RW, e) && Resolve(sdl, "SDL_FreeWAV", a.FreeWAV, e) &&
        Resolve(sdl, "SDL_BuildAudioCVT", a.BuildAudioCVT, e) &&
        Resolve(sdl, "SDL_ConvertAudio", a.ConvertAudio, e) &&
        Resolve(sdl, "SDL_NewAudioStream", a.NewAudioStream, e) &&
        Resolve(sdl, "SDL_AudioStreamPut", a.AudioStreamPut, e) &&
        Resolve(sdl, "SDL_AudioStreamGet", a.AudioStreamGet, e) &&
        Resolve(sdl, "SDL_AudioStreamClear", a.AudioStreamClear, e) &&
        Resolve(sdl, "SDL_FreeAudioStream", a.FreeAudioStream, e);
    if (!loaded.ok)
        return loaded;
    // A failed FluidSynth open leaves SDL loaded; ok turns false with dlopen's message in e.
    void* fluid = Open(fluidSynthFile, e);
    loaded.ok = fluid != nullptr && Resolve(fluid, "fluid_set_log_function", a.FluidSetLogFunction, e) &&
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
    if (loaded.ok) {
        // Looked up in FluidSynth and the libraries it depends on; a FluidSynth without OpenMP has
        // neither, and needs neither.
        a.OmpGetMaxThreads = reinterpret_cast<int (*)()>(dlsym(fluid, "omp_get_max_threads"));
        a.OmpSetNumThreads = reinterpret_cast<void (*)(int)>(dlsym(fluid, "omp_set_num_threads"));
        // Both or neither: with only omp_get_max_threads found, both end null, so a caller need
        // test one pointer.
        if (!a.OmpGetMaxThreads || !a.OmpSetNumThreads) {
            a.OmpGetMaxThreads = nullptr;
            a.OmpSetNumThreads = nullptr;
        }
    }
    return loaded;
}

const SoundLibraryApi* LoadSoundLibraries(QString* error) {
    static std::once_flag once;
    static SoundLibraryLoad loaded;
    // Concurrent first callers wait for this single load; a failure is kept and never retried.
    std::call_once(once, [] { loaded = LoadSoundLibraryFiles(SdlLibrary, FluidSynthLibrary); });
    if (!loaded.ok && error)
        *error = loaded.error;
    // Points into a function-local static, valid until the process ends.
    return loaded.ok ? &loaded.api : nullptr;
}
