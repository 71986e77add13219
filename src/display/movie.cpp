// The movie player: the Smacker player over the movie library, its free
// forwarders and the presentation routines.
#include "display/movie.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/core.h"
#include "core/dataroot.h"
#include "core/display.h"
#include "display/palette.h"
#include "display/ports.h"
#include "platform/platform.h"

// Owned here: CreateMoviePlayer deletes the previous player before making a new one, and
// MovieResetForTests deletes the last.
MoviePlayer* g_MoviePlayer = nullptr;
Rect16 g_MovieRect;
MovieOptionSource g_MovieOptions;

namespace {

constexpr int16_t kSmkFolder = 26;
constexpr uint32_t kOpenFlags = plat::kSmackAllTracks | plat::kSmackNeedVolume;
constexpr uint32_t kAllTracks = 0x7F;
constexpr int32_t kVolumeStep = 327;   // volume 0..100 to the library's 0..32700

// Present uses this position only when both values differ from -1, so -1 in either one centres the
// movie on both axes.
int16_t g_positionX = -1, g_positionY = -1;
int16_t g_frameMode = 1;

// The game's colours while a movie has replaced them.
PalEntry g_savedGamePalette[256];
// True from a movie's first palette until MovieRestoreGamePalette; while it is set,
// g_savedGamePalette must not be overwritten.
bool g_gamePaletteSaved = false;

// The movie's path in the data root; false (nothing to open) when it is not
// there or the name would leave the data root.
bool MoviePath(const char* name, std::string* path) {
    *path = name ? name : "";
    return MakeDataPath(path, kSmkFolder) != 0;
}

// Reads the header from disk on each call, so it needs no open movie. A missing or unreadable file
// gives 0, and the cap keeps large unsigned values from turning negative in the cast.
int32_t MovieInfoField(const char* name, uint32_t SmackInfo::*field) {
    SmackInfo info;
    std::string path;
    if (!MoviePath(name, &path) || !SmackReadInfo(path.c_str(), &info)) return 0;
    return int32_t(std::min<uint32_t>(info.*field, INT32_MAX));
}

// Mode 1: the movie's colours become the game palette (the game's own are
// kept until MovieRestoreGamePalette) and go live.
void ApplyMoviePalette(const uint8_t* rgb) {
    // Only the first palette change saves. A movie may change colours again, and a second save
    // would store movie colours as the game's own.
    if (!g_gamePaletteSaved) {
        std::memcpy(g_savedGamePalette, GamePalette, sizeof(g_savedGamePalette));
        g_gamePaletteSaved = true;
    }
    for (int i = 0; i < 256; ++i) {
        GamePalette[i].red = rgb[i * 3];
        GamePalette[i].green = rgb[i * 3 + 1];
        GamePalette[i].blue = rgb[i * 3 + 2];
    }
    FillGodPalette(GamePalette);
}

int32_t OptionMoviesOn() { return g_MovieOptions.moviesOn ? *g_MovieOptions.moviesOn : 1; }
int32_t OptionMusicVolume() { return g_MovieOptions.musicVolume ? *g_MovieOptions.musicVolume : 80; }

// The player, when it exists and is open.
MoviePlayer* OpenPlayer() { return g_MoviePlayer && g_MoviePlayer->open ? g_MoviePlayer : nullptr; }

// The clear changes only the screen port; the copy is what blanks the display.
void BlankScreen() {
    PortClear(&ScreenPort, 0);
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
}

// Opens the movie, then blocks while the pump drives it: CorePumpMessage reaches MovieTick through
// the core's table, and this loop only watches for input or the end. The clean-up afterwards is
// the same for both outcomes.
int16_t Present(const char* name, bool onBlack) {
    const int32_t w = std::clamp(MovieGetWidth(name), 0, 32767);
    const int32_t h = std::clamp(MovieGetHeight(name), 0, 32767);
    // Centres the movie: a 320 x 200 movie on a 640 x 480 display lands at 320 - 160 = 160 and 240
    // - 100 = 140.
    const int32_t x = g_DisplayWidth / 2 - w / 2;
    const int32_t y = g_DisplayHeight / 2 - h / 2;
    int32_t left = x, top = y;
    if (g_positionX != -1 && g_positionY != -1) {
        left = g_positionX;
        top = g_positionY;
    }
    if (onBlack) BlankScreen();
    MoviePlay(name, left, top);
    // Setting the rectangle after MoviePlay is early enough: MoviePlay only opens the movie, and
    // the frame callback first needs the rectangle when the pump ticks.
    SetRect16(&g_MovieRect, int16_t(std::clamp(left, -32768, 32767)), int16_t(std::clamp(top, -32768, 32767)),
              int16_t(std::clamp(left + w, -32768, 32767)), int16_t(std::clamp(top + h, -32768, 32767)));
    // Must follow MoviePlay, since SetVolume does nothing without a movie. The option's 0 to 100
    // is mapped to 50 to 100, so the default 80 plays at 90.
    MovieSetVolume(onBlack ? 100 : OptionMusicVolume() / 2 + 50);

    int16_t result = 0;
    for (;;) {
        CorePumpMessage();
        // Input is tested before the end of the movie, so a key that arrives in the same pass as
        // the last frame still gives 1.
        if (CoreInput.keyCode != 0 || CoreInput.leftPressed != 0) {
            result = 1;
            break;
        }
        // Also the way out when the movie could not be opened: nothing is playing, so the loop
        // ends after one pump with result 0.
        if (!IsMoviePlaying()) break;
    }

    if (onBlack) BlankScreen();
    // The order matters: fade out under the movie's colours, swap the palette and clear the last
    // frame while dark, then fade in. Restoring earlier would show the movie's pixels in the
    // game's colours.
    PaletteFadeOut(0);
    MovieRestoreGamePalette();
    BlankScreen();
    // A movie that ran to its end was already closed by ShowFrame; one ended by the user is still
    // open here.
    if (IsMoviePlaying()) MovieStop();
    PaletteFadeIn(0);

    // Consumes the key or click that ended the movie, so the caller does not act on it too.
    CoreInput.keyCode = 0;
    CoreInput.leftPressed = 0;
    // Position and frame mode hold for one movie only; a caller must set them again before the
    // next.
    g_positionX = g_positionY = -1;
    g_frameMode = 1;
    return result;
}

}  // namespace

MovieParams GameMovieParams(plat::Wnd window, plat::MovieSound* sound) {
    MovieParams p;
    p.window = window;
    p.playerKind = 0;
    p.mode = 1;
    p.directSound = sound;
    p.destPixels = ScreenPort.pixels;
    p.secondPixels = PristinePort.pixels;
    p.destPort = &ScreenPort;
    p.copyPort = &PristinePort;
    p.pitch = kPortBufferWidth;
    p.height = kPortBufferHeight;
    p.frameCallback = MovieFrameCallback;
    return p;
}

// ---- MoviePlayer --------------------------------------------------------------
int32_t MoviePlayer::OpenPlayer(const MovieParams& p) {
    // Stores the block and opens nothing. The sound output is not kept here, and setting the open
    // flag is left to the derived class.
    window = p.window;
    playerKind = p.playerKind;
    mode = p.mode;
    destPixels = p.destPixels;
    secondPixels = p.secondPixels;
    destPort = p.destPort;
    copyPort = p.copyPort;
    pitch = p.pitch;
    height = p.height;
    frameCallback = p.frameCallback;
    status = 1;
    return 1;
}

// The answer is 1 even when no movie was open, because CloseMovie's result is dropped.
int32_t MoviePlayer::ClosePlayer() {
    CloseMovie();
    return 1;
}

int32_t MoviePlayer::PlayMovie(const char* name, int32_t x, int32_t y) {
    // The position must be stored before OpenMovie, which in mode 1 hands it to the library as the
    // place to decode to.
    movieX = x;
    movieY = y;
    return OpenMovie(name) ? 1 : 0;
}

int32_t MoviePlayer::StopMovie() {
    CloseMovie();
    return 1;
}

// ---- SmackPlayer --------------------------------------------------------------
int32_t SmackPlayer::OpenPlayer(const MovieParams& p) {
    MoviePlayer::OpenPlayer(p);
    plat::SmackSoundUseOutput(p.directSound);
    open = 1;
    playerStatus = 1;
    return 1;
}

// The gate in front of most operations. It records the reason as it refuses: status for a closed
// player, playerStatus for a missing movie.
bool SmackPlayer::Refused(bool needMovie) {
    if (!open) {
        status = 2;
        return true;
    }
    if (needMovie && (!playing || !movie)) {
        playerStatus = 5;
        return true;
    }
    return false;
}

int32_t SmackPlayer::ClosePlayer() {
    if (Refused(false)) return 0;
    return MoviePlayer::ClosePlayer();
}

int32_t SmackPlayer::OpenMovie(const char* name) {
    std::string path;
    const bool found = MoviePath(name, &path);
    if (Refused(false)) return 0;
    // A movie left open (a mode the player cannot show) goes first.
    ReleaseMovie();
    // A path that was not found takes the same exit as a file that would not open. By then the
    // previous movie has been released, so a failed open leaves none.
    movie = found ? plat::SmackOpen(path, kOpenFlags, -1) : nullptr;
    if (!movie) {
        playerStatus = 2;
        return 0;
    }
    movieWidth = int32_t(movie->Width);
    movieHeight = int32_t(movie->Height);
    // Mode 0 decodes at 0, 0 into a buffer of the movie's own size; movieX and movieY are applied
    // later, when ShowFrame blits to the window.
    if (mode == 0) {
        buffer = plat::SmackBufferOpen(window, 0, movie->Width, movie->Height, 0, 0);
        if (!buffer) {
            // Without a buffer the movie is closed again, so the failure leaves nothing half open.
            plat::SmackClose(movie);
            movie = nullptr;
            playerStatus = 4;
            return 0;
        }
        plat::SmackToBuffer(movie, 0, 0, int32_t(buffer->Pitch), int32_t(buffer->Height), buffer->Buffer,
                            buffer->Reversed);
    } else if (mode == 1) {
        // The library never writes outside pitch x height, so a movie larger
        // than the port is clipped to it; a named port bounds the area by its
        // own buffer, whatever the parameter block said.
        uint8_t* pixels = destPixels;
        // The port's pitch replaces the block's, while its rows can only lower the height: a
        // height of 768 with a port of 480 rows gives 480.
        int32_t rowBytes = pitch, rows = height;
        if (destPort && destPort->pixels) {
            pixels = destPort->pixels;
            rowBytes = destPort->pitch;
            rows = std::min<int32_t>(rows, destPort->rows);
        }
        plat::SmackToBuffer(movie, movieX, movieY, rowBytes, rows, pixels, 0);
    } else {
        return 0;
    }
    playerStatus = 1;
    // Set last, after each step that can fail, because Refused and IsMoviePlaying take it as proof
    // of a usable movie.
    playing = 1;
    return 1;
}

int32_t SmackPlayer::CloseMovie() {
    if (Refused(true)) return 0;
    ReleaseMovie();
    return 1;
}

// Does not go through Refused, so OpenMovie and the destructor can call it in any state. Clearing
// both pointers keeps a second call from closing the same objects twice.
void SmackPlayer::ReleaseMovie() {
    plat::SmackBufferClose(buffer);
    plat::SmackClose(movie);
    buffer = nullptr;
    movie = nullptr;
    playing = 0;
}

SmackPlayer::~SmackPlayer() { ReleaseMovie(); }

// Shows the current frame and moves to the next. Returns 1 when that was the last frame and the
// movie is now closed, else 0, which is also the answer when refused.
int32_t SmackPlayer::ShowFrame() {
    if (Refused(true)) return 0;
    if (mode == 0 && buffer) {
        if (movie->NewPalette) {
            plat::SmackBufferNewPalette(buffer, movie->Palette, movie->PalType);
            if (buffer->PalColorsInUse < 256)
                plat::SmackColorRemap(movie, buffer->Palette, buffer->MaxPalColors, buffer->PalType);
        }
        plat::SmackDoFrame(movie);
        // The library hands out the changed rectangles one at a time until none are left; a
        // non-zero blit result ends the frame's drawing early.
        while (plat::SmackToBufferRect(movie, buffer->SurfaceType))
            if (plat::SmackBufferBlit(buffer, window, movieX, movieY, movie->LastRectx, movie->LastRecty,
                                      movie->LastRectw, movie->LastRecth))
                break;
    } else if (mode == 1) {
        // The new colours are installed before the frame that needs them is decoded.
        if (movie->NewPalette) ApplyMoviePalette(movie->Palette);
        plat::SmackDoFrame(movie);
        while (plat::SmackToBufferRect(movie, 0)) {
            Rect16 r;
            SetRect16(&r, int16_t(movie->LastRectx), int16_t(movie->LastRecty),
                      int16_t(movie->LastRectx + movie->LastRectw), int16_t(movie->LastRecty + movie->LastRecth));
            if (destPort && copyPort) PortCopyRect(destPort, copyPort, &r, &r);
        }
    }
    // FrameNum counts from 0: in a movie of 100 frames, 99 is the last. CloseMovie sets movie to
    // null, so the return must come before SmackNextFrame.
    if (movie->FrameNum + 1 >= movie->Frames) {
        CloseMovie();
        return 1;
    }
    plat::SmackNextFrame(movie);
    return 0;
}

int32_t SmackPlayer::RealizePalette() {
    if (mode == 0 && buffer) return int32_t(plat::SmackBufferSetPalette(buffer));
    return 0;
}

int32_t SmackPlayer::Tick() {
    if (!movie) return 0;
    // Non-zero means the next frame is not due yet; the tick ends at once instead of waiting.
    if (plat::SmackWait(movie)) return 1;
    ShowFrame();
    // Runs after the last frame too, when ShowFrame has already closed the movie, so a callback
    // must not rely on an open one.
    if (frameCallback) frameCallback();
    return 1;
}

int32_t SmackPlayer::GetMovieWidth(const char* name) { return MovieInfoField(name, &SmackInfo::width); }
int32_t SmackPlayer::GetMovieHeight(const char* name) { return MovieInfoField(name, &SmackInfo::height); }

int32_t SmackPlayer::SetSoundOn(int32_t on) {
    plat::SmackSoundOnOff(movie, uint32_t(on));
    return 1;
}

int32_t SmackPlayer::SetVolume(int32_t volume) {
    if (!movie) return 0;
    // Out-of-range volumes are clamped before scaling: 50 becomes 16350, and 150 is treated as 100
    // and becomes 32700.
    plat::SmackVolumePan(movie, kAllTracks, uint32_t(std::clamp(volume, 0, 100) * kVolumeStep), 0);
    return 1;
}

// ---- The one player -----------------------------------------------------------
int32_t CreateMoviePlayer(const MovieParams* params) {
    // Checked before the delete, so a rejected block leaves the existing player untouched.
    if (!params || params->playerKind != 0) return 0;
    delete g_MoviePlayer;
    g_MoviePlayer = new SmackPlayer;
    return g_MoviePlayer->OpenPlayer(*params);
}

int32_t IsMoviePlayerOpen() { return g_MoviePlayer ? g_MoviePlayer->open : 0; }

int32_t MovieClosePlayer() {
    MoviePlayer* p = OpenPlayer();
    return p ? p->ClosePlayer() : 0;
}

int32_t IsMoviePlaying() {
    MoviePlayer* p = OpenPlayer();
    return p ? p->playing : 0;
}

uint32_t MovieIdleMs() {
    if (!IsMoviePlaying()) return 0xFFFFFFFFu;
    auto* smack = dynamic_cast<SmackPlayer*>(g_MoviePlayer);
    // The library's movie handle lives in SmackPlayer, hence the cast; without one the answer is
    // 0, no sleep.
    return smack && smack->movie ? plat::SmackMsUntilDue(smack->movie) : 0;
}

int32_t MoviePlay(const char* name, int32_t x, int32_t y) {
    MoviePlayer* p = OpenPlayer();
    return p ? p->PlayMovie(name, x, y) : 0;
}

int32_t MovieStop() {
    MoviePlayer* p = OpenPlayer();
    return p ? p->StopMovie() : 0;
}

// Unlike MoviePlay, this keeps the position already stored in the player.
int32_t MovieOpen(const char* name) {
    MoviePlayer* p = OpenPlayer();
    return p ? p->OpenMovie(name) : 0;
}

int32_t MovieClose() {
    MoviePlayer* p = OpenPlayer();
    return p ? p->CloseMovie() : 0;
}

int32_t MovieShowFrame() {
    MoviePlayer* p = OpenPlayer();
    return p ? p->ShowFrame() : 0;
}

int32_t MovieRealizePalette() {
    MoviePlayer* p = OpenPlayer();
    return p ? p->RealizePalette() : 0;
}

int32_t MovieTick() {
    MoviePlayer* p = OpenPlayer();
    return p ? p->Tick() : 0;
}

int32_t MovieGetWidth(const char* name) {
    MoviePlayer* p = OpenPlayer();
    return p ? p->GetMovieWidth(name) : 0;
}

int32_t MovieGetHeight(const char* name) {
    MoviePlayer* p = OpenPlayer();
    return p ? p->GetMovieHeight(name) : 0;
}

int32_t MovieSoundOnOff(int32_t on) {
    MoviePlayer* p = OpenPlayer();
    return p ? p->SetSoundOn(on) : 0;
}

int32_t MovieSetVolume(int32_t volume) {
    MoviePlayer* p = OpenPlayer();
    return p ? p->SetVolume(volume) : 0;
}

// ---- Presentation --------------------------------------------------------------
void SetMoviePosition(int16_t x, int16_t y) {
    g_positionX = x;
    g_positionY = y;
}

void SetMovieFrameMode(int16_t mode) { g_frameMode = mode; }
int16_t GetMovieFrameMode() { return g_frameMode; }

int32_t MovieFrameCallback() {
    // Copies the whole movie rectangle, not just what changed. In other frame modes the movie
    // decodes into the screen port but the display is left alone.
    if (g_frameMode == 1 || g_frameMode == 2) PortCopyRect(&ScreenPort, &DisplayPort, &g_MovieRect, &g_MovieRect);
    return 1;
}

int16_t PlayMovieAndWait(const char* name) {
    // With movies switched off the answer is 1, the same as a movie the user skipped.
    // PlayMovieOnBlack does not consult the switch.
    if (!OptionMoviesOn()) return 1;
    return Present(name, false);
}

int16_t PlayMovieOnBlack(const char* name) { return Present(name, true); }

// Changes only the GamePalette array and does not call FillGodPalette. Without saved colours it
// does nothing, so repeated calls do no harm.
void MovieRestoreGamePalette() {
    if (!g_gamePaletteSaved) return;
    std::memcpy(GamePalette, g_savedGamePalette, sizeof(g_savedGamePalette));
    g_gamePaletteSaved = false;
}

void MovieResetForTests() {
    if (g_MoviePlayer) {
        g_MoviePlayer->ClosePlayer();
        delete g_MoviePlayer;
        g_MoviePlayer = nullptr;
    }
    g_positionX = g_positionY = -1;
    g_frameMode = 1;
    g_MovieRect = Rect16{};
    // The saved colours are dropped, not copied back to GamePalette.
    g_gamePaletteSaved = false;
    g_MovieOptions = MovieOptionSource{};
    plat::SmackSoundUseOutput(nullptr);
}
KEZ_REGISTER_TEST_RESET(g_movieResetRegistered, Graphics, &MovieResetForTests);
