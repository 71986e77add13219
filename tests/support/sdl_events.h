// Window-system events as SDL delivers them to a window of its (dummy)
// desktop: pushed on SDL's own queue, they reach the program through the
// platform layer's translation like a person's input.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include <SDL.h>

namespace testsupport {

inline void PushSdlEvent(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }

inline void SdlPointerTo(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    PushSdlEvent(e);
}

inline void SdlLeftButton(int x, int y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    PushSdlEvent(e);
}

inline void SdlWindowEvent(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = uint8_t(what);
    PushSdlEvent(e);
}

}  // namespace testsupport
