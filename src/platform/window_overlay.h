// Inside the platform layer: how the dialog layer reaches the window.
#pragma once
#include <SDL.h>

#include "platform/messages.h"

namespace plat {

struct WindowOverlay {
    void (*draw)(SDL_Renderer* renderer) = nullptr;           // over the picture, before each present
    void (*rendererGone)(SDL_Renderer* renderer) = nullptr;   // the renderer is about to be destroyed
    bool (*takeInput)(const Msg& m) = nullptr;                // true: the message was a dialog's input
    bool (*ownsKeys)() = nullptr;                             // true: accelerators are off
    // Called by each flush before it presents (picturePending: the picture
    // will be presented): the overlay may build a new frame of its windows;
    // true when it did, so that it is presented.
    bool (*beforePresent)(bool picturePending) = nullptr;
    bool (*frameWanted)() = nullptr;   // true: waits end soon, so the overlay's next frame comes
    // While true, FlushPresent waits: a modal dialog presents its pass
    // once, at its end. Waits still flush.
    bool holdPresents = false;
};
extern WindowOverlay g_WindowOverlay;

SDL_Renderer* WindowRenderer();   // null when headless
// Draws the picture and the overlay; the caller presents, then says so.
void ComposeWindow();
void WindowComposedAndPresented();
// The picture and the overlay are presented again (at once unless held).
void RepaintWindow();
bool WindowSystemActive();

}  // namespace plat
