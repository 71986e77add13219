// The start-up movies: the player is made as the game uses it, then the logo
// plays and, only when it ran to its end, the opening.
#include "core/core.h"
#include "display/display.h"
#include "game/gameflow.h"
#include "platform/platform.h"
#include "sound/sound.h"

namespace {
constexpr uint32_t kPauseBetweenMoviesMs = 125;
}

int16_t PlayStartupMovies() {
    const MovieParams params = GameMovieParams(g_MainWindow, CS_GetDirectSound());
    CreateMoviePlayer(&params);
    if (PlayMovieAndWait("qenlogo.smk") != 0) return 1;
    plat::SleepMs(kPauseBetweenMoviesMs);
    return PlayMovieAndWait("openmov.smk");
}
