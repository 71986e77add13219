/*
 * Loads shared libraries through dlopen and lets null handles pass without effect.
 */
#include "platform/library.h"

#include <dlfcn.h>

#include <cstring>

namespace plat {

void* OpenSharedLibrary(const char* name) {
    if (!name || !*name || std::strchr(name, '/') || std::strchr(name, '\\') || std::strstr(name, "..")) return nullptr;
    // RTLD_NOW makes an unresolved function fail here, not at its first call.
    return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

void* SharedLibrarySymbol(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

void CloseSharedLibrary(void* library) {
    if (library) dlclose(library);
}

}  // namespace plat
