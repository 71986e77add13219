/*
 * Turns an SDL key, given by its position and its symbol in the current layout, into a
 * Windows-style virtual key, a scan code and the extended flag. TranslateSdlKey looks in kRows
 * first, where a match is the whole answer. Other keys get their scan code from MainBlockScan by
 * position, and their virtual key from a chain of cases that weighs position against symbol.
 * Nothing here keeps state, so the result depends on the two arguments alone.
 */
#include "platform/sdl_keys.h"

#include "platform/messages.h"

namespace plat {
namespace {

// extended tells apart keys that share a scan code: Home and keypad 7 are both 0x47, and only Home
// has it set. The two Control keys share even the virtual key, so the flag is their one
// difference; the Shift keys differ by scan code instead.
struct Row {
    SDL_Scancode sc;
    int vk;
    uint8_t scan;
    bool extended;
};

// Keys by position; letters are handled below by their symbol so that the
// keyboard layout decides which letter a key is, the top-row digits by
// position (on some layouts they type punctuation unshifted).
const Row kRows[] = {
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false},
    {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},
    {SDL_SCANCODE_LALT, VK_MENU, 0x38, false},
    {SDL_SCANCODE_RALT, VK_MENU, 0x38, true},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false},
    {SDL_SCANCODE_F1, VK_F1, 0x3B, false},
    {SDL_SCANCODE_F2, VK_F1 + 1, 0x3C, false},
    {SDL_SCANCODE_F3, VK_F1 + 2, 0x3D, false},
    {SDL_SCANCODE_F4, VK_F1 + 3, 0x3E, false},
    {SDL_SCANCODE_F5, VK_F1 + 4, 0x3F, false},
    {SDL_SCANCODE_F6, VK_F1 + 5, 0x40, false},
    {SDL_SCANCODE_F7, VK_F1 + 6, 0x41, false},
    {SDL_SCANCODE_F8, VK_F1 + 7, 0x42, false},
    {SDL_SCANCODE_F9, VK_F1 + 8, 0x43, false},
    {SDL_SCANCODE_F10, VK_F10, 0x44, false},
    {SDL_SCANCODE_F11, VK_F11, 0x57, false},
    {SDL_SCANCODE_F12, VK_F12, 0x58, false},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, false},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false},
    {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, 0x47, false},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, 0x48, false},
    {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, 0x49, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, 0x4B, false},
    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, 0x4C, false},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, 0x4D, false},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false},
    {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, 0x4F, false},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, 0x50, false},
    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, 0x51, false},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0x53, false},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true},
    {SDL_SCANCODE_HOME, VK_HOME, 0x47, true},
    {SDL_SCANCODE_UP, VK_UP, 0x48, true},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true},
    {SDL_SCANCODE_END, VK_END, 0x4F, true},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true},
};

// Scan codes of the main block by position (set 1).
uint8_t MainBlockScan(SDL_Scancode sc) {
    // The codes run along each row of the keyboard: 0x02 from the 1 key, 0x10 from Q, 0x1E from A,
    // 0x2C from Z. Codes skipped between the rows, such as 0x1C for Return, belong to kRows. The 0
    // of the default tells TranslateSdlKey that the key is not in this block.
    switch (sc) {
        case SDL_SCANCODE_1: return 0x02; case SDL_SCANCODE_2: return 0x03; case SDL_SCANCODE_3: return 0x04;
        case SDL_SCANCODE_4: return 0x05; case SDL_SCANCODE_5: return 0x06; case SDL_SCANCODE_6: return 0x07;
        case SDL_SCANCODE_7: return 0x08; case SDL_SCANCODE_8: return 0x09; case SDL_SCANCODE_9: return 0x0A;
        case SDL_SCANCODE_0: return 0x0B; case SDL_SCANCODE_MINUS: return 0x0C; case SDL_SCANCODE_EQUALS: return 0x0D;
        // The names are positions on a US keyboard, not what the key types. On a French layout the
        // key at Q types an a: it keeps scan code 0x10 here, while its virtual key becomes 'A'.
        case SDL_SCANCODE_Q: return 0x10; case SDL_SCANCODE_W: return 0x11; case SDL_SCANCODE_E: return 0x12;
        case SDL_SCANCODE_R: return 0x13; case SDL_SCANCODE_T: return 0x14; case SDL_SCANCODE_Y: return 0x15;
        case SDL_SCANCODE_U: return 0x16; case SDL_SCANCODE_I: return 0x17; case SDL_SCANCODE_O: return 0x18;
        case SDL_SCANCODE_P: return 0x19; case SDL_SCANCODE_LEFTBRACKET: return 0x1A; case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
        case SDL_SCANCODE_A: return 0x1E; case SDL_SCANCODE_S: return 0x1F; case SDL_SCANCODE_D: return 0x20;
        case SDL_SCANCODE_F: return 0x21; case SDL_SCANCODE_G: return 0x22; case SDL_SCANCODE_H: return 0x23;
        case SDL_SCANCODE_J: return 0x24; case SDL_SCANCODE_K: return 0x25; case SDL_SCANCODE_L: return 0x26;
        case SDL_SCANCODE_SEMICOLON: return 0x27; case SDL_SCANCODE_APOSTROPHE: return 0x28; case SDL_SCANCODE_GRAVE: return 0x29;
        case SDL_SCANCODE_BACKSLASH: return 0x2B; case SDL_SCANCODE_Z: return 0x2C; case SDL_SCANCODE_X: return 0x2D;
        case SDL_SCANCODE_C: return 0x2E; case SDL_SCANCODE_V: return 0x2F; case SDL_SCANCODE_B: return 0x30;
        case SDL_SCANCODE_N: return 0x31; case SDL_SCANCODE_M: return 0x32; case SDL_SCANCODE_COMMA: return 0x33;
        case SDL_SCANCODE_PERIOD: return 0x34; case SDL_SCANCODE_SLASH: return 0x35;
        default: return 0;
    }
}

}  // namespace

KeyInfo TranslateSdlKey(SDL_Scancode sc, SDL_Keycode sym) {
    // At most one row fits a position, so the order of the table does not matter. The symbol is
    // ignored for these keys.
    for (const Row& r : kRows)
        if (r.sc == sc) return KeyInfo{r.vk, r.scan, r.extended};
    KeyInfo k;
    // Set before the cases below, as the last of them tests it.
    k.scan = MainBlockScan(sc);
    // SDL numbers the positions 1 to 9 in a row with 0 after 9, so 0 needs its own case: position
    // 3 gives '1' + 2, or '3'. Digits come before the symbol tests, so a layout that types é on
    // the 2 key still gives '2'. For letters the symbol wins; a Cyrillic one, above 0x7F, falls
    // back to position, so the key at A gives 'A'. The mask test keeps out symbols that SDL builds
    // from a scan code.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) k.vk = '1' + (sc - SDL_SCANCODE_1);
    else if (sc == SDL_SCANCODE_0) k.vk = '0';
    else if (sym >= SDLK_a && sym <= SDLK_z) k.vk = 'A' + (sym - SDLK_a);
    // A layout without Latin letters: the letter keys keep their places.
    else if (sym > 0x7F && !(sym & SDLK_SCANCODE_MASK) && sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        k.vk = 'A' + (sc - SDL_SCANCODE_A);
    else if (k.scan != 0) k.vk = 0xBA;   // a punctuation key: an OEM code, never in the key table
    // A key that no case took, such as F13, leaves with scan code 0 and the virtual key that
    // KeyInfo starts with.
    return k;
}

}  // namespace plat
