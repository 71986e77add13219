// Opening URLs through SDL, which hands them to the desktop's opener as one
// argument.
#include <SDL.h>

#include <cstdio>

#include "platform/platform.h"
#include <SDL.h>
#include "platform/shell.h"

namespace plat {
namespace {
// Sends a URL to the replacement opener when one is set, before even the headless check, and
// otherwise to SDL; FileUrl builds such URLs from paths.
bool (*g_opener)(const std::string&) = nullptr;
}

bool OpenURL(const std::string& url) {
    if (g_opener) return g_opener(url);
    if (IsHeadless()) {
        std::fprintf(stderr, "[OpenURL] no window system: not opened: %s\n", url.c_str());
        return false;
    }
    return SDL_OpenURL(url.c_str()) == 0;
}

void SetUrlOpener(bool (*opener)(const std::string&)) { g_opener = opener; }

std::string FileUrl(const std::string& absolutePath) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : absolutePath) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace plat
