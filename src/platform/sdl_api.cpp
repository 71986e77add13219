/*
 * Opens SDL at run time, resolves its functions into one table and publishes that through an
 * atomic pointer. LoadSdl tries the pointer first and goes through LoadApiOnce only while it is
 * null; Sdl builds on it and ends the process on failure. Hints wait in a list until the load
 * hands them over, and go straight to SDL afterwards.
 */
#include "platform/sdl_api.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/library.h"
#include "platform/platform.h"

namespace plat {

namespace {

// The library of the interface this program was compiled against.
static_assert(SDL_MAJOR_VERSION == 2, "the library name below is SDL 2's");
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

const char* g_sdlLibrary = kSdlLibrary;
std::atomic<const SdlApi*> g_sdlLoaded{nullptr};

// Hints given before SDL was loaded, and SDL's own setter once it is.
std::mutex g_sdlHintMutex;
// Guarded, like g_setHint, by g_sdlHintMutex.
std::vector<std::pair<std::string, std::string>> g_pendingHints;
decltype(&::SDL_SetHint) g_setHint = nullptr;

using SdlLoaded = LoadedApi<SdlApi>;

// l.ok is set last, so a return on the way leaves it unset with l.error filled in.
SdlLoaded LoadSdlOnce() {
    SdlLoaded l;
    const std::string name = g_sdlLibrary;
    // Kept open for the life of the process: windows, textures and the audio
    // thread live in it.
    void* handle = OpenSharedLibrary(name.c_str());
    if (!handle) {
        l.error = "cannot load " + name;
        // The loader's reason without the name it starts with again.
        if (const char* why = dlerror()) {
            std::string reason = why;
            if (reason.rfind(name + ": ", 0) == 0) reason.erase(0, name.size() + 2);
            l.error += " (" + reason + ")";
        }
        return l;
    }
#define KEZ_SDL_FIND(fn)                                                                         \
    l.api.fn = reinterpret_cast<decltype(l.api.fn)>(SharedLibrarySymbol(handle, #fn));           \
    if (!l.api.fn) {                                                                             \
        l.error = name + " lacks " #fn;                                                          \
        return l;                                                                                \
    }
    KEZ_SDL_FUNCTIONS(KEZ_SDL_FIND)
#undef KEZ_SDL_FIND
    std::lock_guard<std::mutex> lock(g_sdlHintMutex);
    // Replaying the hints and setting g_setHint happen under one lock, so a hint from another
    // thread is either in the list or goes to SDL directly, and none is lost between the two.
    for (const auto& [hint, value] : g_pendingHints) l.api.SDL_SetHint(hint.c_str(), value.c_str());
    g_pendingHints.clear();
    g_setHint = l.api.SDL_SetHint;
    l.ok = true;
    return l;
}

}  // namespace

const SdlApi* LoadSdl(std::string* error) {
    if (const SdlApi* api = g_sdlLoaded.load(std::memory_order_acquire)) return api;
    const SdlApi* api = LoadApiOnce(&LoadSdlOnce, error);
    // The release pairs with the acquire loads: a thread that sees the pointer also sees the
    // filled table.
    if (api) g_sdlLoaded.store(api, std::memory_order_release);
    return api;
}

const SdlApi& Sdl() {
    if (const SdlApi* api = g_sdlLoaded.load(std::memory_order_acquire)) return *api;
    std::string why;
    if (const SdlApi* api = LoadSdl(&why)) return *api;
    std::fprintf(stderr, "%s: %s.\n", ProgramBaseName().c_str(), why.c_str());
    ExitProcess(1);
}

const SdlApi* LoadedSdl() { return g_sdlLoaded.load(std::memory_order_acquire); }

void SetSdlHint(const char* name, const char* value) {
    std::lock_guard<std::mutex> lock(g_sdlHintMutex);
    if (g_setHint) {
        g_setHint(name, value);
        return;
    }
    // A hint given twice keeps one entry with the later value.
    for (auto& pending : g_pendingHints)
        if (pending.first == name) {
            pending.second = value;
            return;
        }
    g_pendingHints.emplace_back(name, value);
}

void SetSdlLibraryForTests(const char* name) {
    // The pointer is kept, not the text, so name must stay valid until the load. Null brings back
    // the usual library.
    if (!g_sdlLoaded.load()) g_sdlLibrary = name ? name : kSdlLibrary;
}

}  // namespace plat
