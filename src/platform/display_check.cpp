// Whether a person can see what the program shows. SDL falls back on its
// offscreen video driver when no display is there, so without this check a
// program started on a machine without a desktop runs on unseen for ever.
#include <SDL.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace plat {

namespace {
bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}
}  // namespace

bool InvisibleVideoDriver(const char* name) {
    return name && (strcasecmp(name, "dummy") == 0 || strcasecmp(name, "offscreen") == 0);
}

bool DisplayThere() {
    if (InvisibleVideoDriver(std::getenv("SDL_VIDEODRIVER"))) return false;
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

std::string NoDisplayReason(const char* chosen, const char* requested, const std::string& sdlError) {
    if (InvisibleVideoDriver(requested)) return "";
    if (!chosen) return "no window system could be started (" + (sdlError.empty() ? std::string("no reason given") : sdlError) + ")";
    if (InvisibleVideoDriver(chosen))
        return std::string("no display was found (SDL chose its \"") + chosen + "\" video driver, which shows nothing)";
    return "";
}

void EndUnlessSeen(const char* chosen, const std::string& sdlError) {
    std::string why = NoDisplayReason(chosen, std::getenv("SDL_VIDEODRIVER"), sdlError);
    if (why.empty()) return;
    const std::string& name = ProgramBaseName();
    std::fprintf(stderr,
                 "%s: %s.\n"
                 "%s needs a display: start it from a desktop session (X11 or Wayland, with DISPLAY or\n"
                 "WAYLAND_DISPLAY set), or on a machine without one under a virtual X server:\n"
                 "    xvfb-run -a %s/%s\n"
                 "(KEZ_HEADLESS=1 runs it with no window at all, as the tests do.)\n",
                 name.c_str(), why.c_str(), name.c_str(), ProgramFolder().c_str(), name.c_str());
    ExitProcess(kExitNoDisplay);
}

}  // namespace plat
