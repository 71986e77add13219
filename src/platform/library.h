// Libraries loaded by name at run time (the sound kit's back end asks for
// its library this way). A name must be a plain file name: no folder, no "..".
#pragma once

namespace plat {

// The library's handle, null when it cannot be loaded.
void* OpenSharedLibrary(const char* name);
// An entry point of a loaded library, null when it lacks it.
void* SharedLibrarySymbol(void* library, const char* name);
void CloseSharedLibrary(void* library);

}  // namespace plat
