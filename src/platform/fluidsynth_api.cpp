#include "platform/fluidsynth_api.h"

#include "platform/library.h"

namespace plat {

namespace {

// The library of the interface this program was compiled against: FluidSynth
// 2 is the library's third binary interface.
static_assert(FLUIDSYNTH_VERSION_MAJOR == 2, "the library name below is FluidSynth 2's");
constexpr const char* kLibrary = "libfluidsynth.so.3";

using Loaded = LoadedApi<FluidApi>;

Loaded LoadOnce() {
    Loaded l;
    // Kept open for the life of the process: synthesizers hold pointers into it.
    void* handle = OpenSharedLibrary(kLibrary);
    if (!handle) {
        l.error = std::string("cannot load ") + kLibrary;
        return l;
    }
#define KEZ_FLUID_FIND(name)                                                                        \
    l.api.name = reinterpret_cast<decltype(l.api.name)>(SharedLibrarySymbol(handle, #name));        \
    if (!l.api.name) {                                                                              \
        l.error = std::string(kLibrary) + " lacks " #name;                                          \
        return l;                                                                                   \
    }
    KEZ_FLUID_FUNCTIONS(KEZ_FLUID_FIND)
#undef KEZ_FLUID_FIND
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) l.api.fluid_set_log_function(level, nullptr, nullptr);
    // FluidSynth reads a sound font's samples with OpenMP tasks: on this
    // (the loading) thread alone, so no pool of threads is left spinning
    // beside the program after a load.
    using SetThreads = void (*)(int);
    if (auto setThreads = reinterpret_cast<SetThreads>(SharedLibrarySymbol(handle, "omp_set_num_threads")))
        setThreads(1);
    l.ok = true;
    return l;
}

}  // namespace

const FluidApi* LoadFluidSynth(std::string* error) { return LoadApiOnce(&LoadOnce, error); }

}  // namespace plat
