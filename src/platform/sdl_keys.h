// SDL key events to virtual-key codes and keyboard scan codes.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace plat {

struct KeyInfo {
    int vk = 0;          // 0: a key the system has no code for
    uint8_t scan = 0;    // the PC keyboard's scan code
    bool extended = false;
};

KeyInfo TranslateSdlKey(SDL_Scancode sc, SDL_Keycode sym);

}  // namespace plat
