#include "platform/ffmpeg_api.h"

#include <dlfcn.h>

#include "platform/library.h"

namespace plat {

namespace {

// The libraries of the major versions the program was compiled against: a
// different major version has a different interface.
std::string LibraryName(const char* base, int major) { return std::string(base) + ".so." + std::to_string(major); }

using Loaded = LoadedApi<FfmpegApi>;

Loaded LoadOnce() {
    Loaded l;
    const std::string names[] = {LibraryName("libavutil", LIBAVUTIL_VERSION_MAJOR),
                                 LibraryName("libavcodec", LIBAVCODEC_VERSION_MAJOR),
                                 LibraryName("libavformat", LIBAVFORMAT_VERSION_MAJOR)};
    void* handles[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Kept open for the life of the process: decoders hold pointers into them.
        handles[i] = dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            const char* why = dlerror();
            l.error = "cannot load " + names[i] + (why ? std::string(": ") + why : std::string());
            return l;
        }
    }
    auto find = [&](const char* name) -> void* {
        for (void* h : handles)
            if (void* p = dlsym(h, name)) return p;
        return nullptr;
    };
#define KEZ_FFMPEG_FIND(name)                                                 \
    l.api.name = reinterpret_cast<decltype(l.api.name)>(find(#name));        \
    if (!l.api.name) {                                                        \
        l.error = "FFmpeg lacks " #name;                                      \
        return l;                                                             \
    }
    KEZ_FFMPEG_FUNCTIONS(KEZ_FFMPEG_FIND)
#undef KEZ_FFMPEG_FIND
    l.ok = true;
    return l;
}

}  // namespace

const FfmpegApi* LoadFfmpeg(std::string* error) { return LoadApiOnce(&LoadOnce, error); }

}  // namespace plat
