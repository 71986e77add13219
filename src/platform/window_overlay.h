// Inside the platform layer: how the dialog layer reaches the window.
#pragma once
#include <SDL.h>

#include "platform/messages.h"

namespace plat {

struct WindowOverlay {
    void (*draw)(SDL_Renderer* renderer) = nullptr;           // over the picture, before each present
    void (*rendererGone)(SDL_Renderer* renderer) = nullptr;   // the renderer is about to be destroyed
    bool (*takeInput)(const Msg& m) = nullptr;                // set while a modal dialog is open
};
extern WindowOverlay g_WindowOverlay;

SDL_Renderer* WindowRenderer();   // null when headless
// Draws the picture and the overlay; RepaintWindow also presents it.
void ComposeWindow();
void RepaintWindow();
bool WindowSystemActive();

}  // namespace plat
