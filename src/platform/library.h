// Libraries loaded by name at run time (SDL, FFmpeg and FluidSynth are
// loaded this way). A name must be a plain file name: no folder, no "..".
#pragma once
#include <mutex>
#include <string>

namespace plat {

// The library's handle, null when it cannot be loaded.
void* OpenSharedLibrary(const char* name);
// An entry point of a loaded library, null when it lacks it.
void* SharedLibrarySymbol(void* library, const char* name);
void CloseSharedLibrary(void* library);

// A library's functions as a loader found them, or why it could not.
template <class Api>
struct LoadedApi {
    Api api;
    bool ok = false;
    std::string error;
};
// Runs the loader once in the process (each Api type its own); every call
// gives the same answer: the functions, or null with *error set.
template <class Api>
const Api* LoadApiOnce(LoadedApi<Api> (*load)(), std::string* error) {
    static std::once_flag once;
    static LoadedApi<Api> loaded;
    std::call_once(once, [load] { loaded = load(); });
    if (!loaded.ok) {
        if (error) *error = loaded.error;
        return nullptr;
    }
    return &loaded.api;
}

}  // namespace plat
