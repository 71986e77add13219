// SDL 2, loaded when the program first needs it (its window, its sound
// device, a box of the window system's, a link opened) rather than linked
// into every program: it brings some forty-five shared libraries (X11,
// Wayland, the sound servers) that every test process would load at each
// start, and a headless one never uses. Its headers stay for the types and
// constants. The platform layer calls it; tests that drive a window of SDL's
// dummy desktop call it through the same table.
#pragma once
#include <SDL.h>

#include <string>

namespace plat {

#define KEZ_SDL_FUNCTIONS(X)                                                                                   \
    X(SDL_CaptureMouse) X(SDL_CloseAudioDevice) X(SDL_CreateRenderer) X(SDL_CreateSystemCursor)                \
    X(SDL_CreateTexture) X(SDL_CreateWindow) X(SDL_DestroyRenderer) X(SDL_DestroyTexture) X(SDL_DestroyWindow) \
    X(SDL_GL_GetProcAddress) X(SDL_GetClipboardText) X(SDL_GetCurrentDisplayMode) X(SDL_GetCurrentVideoDriver) \
    X(SDL_GetDisplayBounds) X(SDL_GetDisplayUsableBounds) X(SDL_GetError) X(SDL_GetGlobalMouseState)           \
    X(SDL_GetHint) X(SDL_GetMouseFocus) X(SDL_GetMouseState) X(SDL_GetRenderDrawBlendMode)                     \
    X(SDL_GetRendererInfo) X(SDL_GetRendererOutputSize) X(SDL_GetTicks) X(SDL_GetWindowDisplayIndex)           \
    X(SDL_GetWindowFlags) X(SDL_GetWindowPosition) X(SDL_GetWindowSize) X(SDL_HideWindow) X(SDL_InitSubSystem) \
    X(SDL_OpenAudioDevice) X(SDL_OpenURL) X(SDL_PauseAudioDevice) X(SDL_PeepEvents) X(SDL_PollEvent)           \
    X(SDL_PushEvent) X(SDL_QuitSubSystem) X(SDL_RaiseWindow) X(SDL_RenderClear) X(SDL_RenderCopy)             \
    X(SDL_RenderGeometryRaw) X(SDL_RenderGetScale) X(SDL_RenderGetViewport) X(SDL_RenderPresent)              \
    X(SDL_RenderReadPixels) X(SDL_RenderSetClipRect) X(SDL_RenderSetLogicalSize) X(SDL_RenderWindowToLogical) \
    X(SDL_ResetHint) X(SDL_SetClipboardText) X(SDL_SetCursor) X(SDL_SetHint) X(SDL_SetRenderDrawBlendMode)    \
    X(SDL_SetRenderDrawColor) X(SDL_SetTextureBlendMode) X(SDL_SetWindowFullscreen) X(SDL_SetWindowGrab)      \
    X(SDL_SetWindowMaximumSize) X(SDL_SetWindowMinimumSize) X(SDL_SetWindowMouseRect)                         \
    X(SDL_SetWindowPosition) X(SDL_SetWindowSize) X(SDL_SetWindowTitle) X(SDL_ShowCursor)                     \
    X(SDL_ShowMessageBox) X(SDL_ShowWindow) X(SDL_StartTextInput) X(SDL_UpdateTexture) X(SDL_WaitEventTimeout) \
    X(SDL_WarpMouseGlobal) X(SDL_WarpMouseInWindow) X(SDL_WasInit) X(SDL_free)

// The functions, each with SDL's own signature.
struct SdlApi {
#define KEZ_SDL_MEMBER(name) decltype(&::name) name = nullptr;
    KEZ_SDL_FUNCTIONS(KEZ_SDL_MEMBER)
#undef KEZ_SDL_MEMBER
};

// The loaded functions, or null with *error saying which library or function
// is missing. Loads once; later calls return the same answer.
const SdlApi* LoadSdl(std::string* error);

// The functions where SDL is in use already (a window, a device or a box it
// made): code that only runs then calls SDL through this. A process that
// gets here without it loads it now, or ends saying in one line why it
// cannot.
const SdlApi& Sdl();

// The functions when SDL has been loaded, else null (nothing is loaded).
const SdlApi* LoadedSdl();

// A hint to SDL that must be in place before it starts any part of itself:
// given to SDL now when it is loaded, else as it loads.
void SetSdlHint(const char* name, const char* value);

// Tests: the library loaded in its place (before the first load only), so
// that a process can be shown without it.
void SetSdlLibraryForTests(const char* name);

}  // namespace plat
