// The start-up movies: the player is made as the game uses it (decoding into
// the screen port, every changed rectangle copied to PRISTINE, each frame
// copied to the display), then the logo plays and, only when it ran to its
// end, the opening.
#include "core/core.h"
#include "display/display.h"
#include "game/gameflow.h"
#include "platform/platform.h"
#include "sound/sound.h"

namespace {
constexpr uint32_t kPauseBetweenMoviesMs = 125;
}

int16_t PlayStartupMovies() {
    MovieParams params;
    params.window = g_MainWindow;
    params.playerKind = 0;
    params.mode = 1;
    params.directSound = CS_GetDirectSound();
    params.destPixels = ScreenPort.pixels;
    params.secondPixels = PristinePort.pixels;
    params.destPort = &ScreenPort;
    params.copyPort = &PristinePort;
    params.pitch = kPortBufferWidth;
    params.height = kPortBufferHeight;
    params.frameCallback = MovieFrameCallback;
    CreateMoviePlayer(&params);
    if (PlayMovieAndWait("qenlogo.smk") != 0) return 1;
    plat::SleepMs(kPauseBetweenMoviesMs);
    return PlayMovieAndWait("openmov.smk");
}
