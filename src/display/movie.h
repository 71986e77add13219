// The movie player: one Smacker player for the whole run, driven by the
// pump's idle step (MovieTick), decoding into the screen port; the free
// functions that forward to it; and the presentation routines that centre a
// movie, wait for its end or for a key or click, and restore the screen.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/types.h"
#include "platform/messages.h"
#include "platform/movie.h"

struct Port;

// The parameter block of CreateMoviePlayer.
struct MovieParams {
    plat::Wnd window = 0;
    int32_t playerKind = 0;                 // 0 Smacker; any other value creates no player
    int32_t mode = 1;                       // 0 the library's buffer blitted to the window, 1 our memory
    plat::MovieSound* directSound = nullptr;   // movie sound output, or null
    uint8_t* destPixels = nullptr;          // mode 1 decodes here
    uint8_t* secondPixels = nullptr;        // stored, not used
    Port* destPort = nullptr;               // the port that holds destPixels
    Port* copyPort = nullptr;               // receives every changed rectangle in mode 1
    int32_t pitch = 1024;
    int32_t height = 768;
    int32_t (*frameCallback)() = nullptr;   // after every shown frame
};

// The block the game opens its player with: decode into the screen port,
// every changed rectangle copied to PRISTINE, each frame copied to the
// display by MovieFrameCallback.
MovieParams GameMovieParams(plat::Wnd window, plat::MovieSound* sound);

// The player's operations, in the order of its operation table.
class MoviePlayer {
public:
    virtual ~MoviePlayer() = default;
    virtual int32_t OpenPlayer(const MovieParams& params);             // 0
    virtual int32_t ClosePlayer();                                     // 1
    virtual int32_t PlayMovie(const char* name, int32_t x, int32_t y);  // 2
    virtual int32_t StopMovie();                                       // 3
    virtual int32_t OpenMovie(const char* name) = 0;                   // 4
    virtual int32_t CloseMovie() = 0;                                  // 5
    virtual int32_t ShowFrame() = 0;                                   // 6
    virtual int32_t RealizePalette() = 0;                              // 7
    virtual int32_t Tick() = 0;                                        // 8
    virtual int32_t GetMovieWidth(const char* name) = 0;               // 9
    virtual int32_t GetMovieHeight(const char* name) = 0;              // 10
    virtual int32_t SetSoundOn(int32_t on) = 0;                        // 11
    virtual int32_t SetVolume(int32_t volume) = 0;                     // 12

    plat::Wnd window = 0;
    int32_t playerKind = 0;
    int32_t mode = 0;
    uint8_t* destPixels = nullptr;
    uint8_t* secondPixels = nullptr;
    int32_t status = 2;       // 1 opened; 2 constructed, or an operation refused on a closed player
    int32_t playing = 0;      // a movie is open
    int32_t open = 0;         // the player is open
    int32_t movieX = 0, movieY = 0;
    int32_t movieWidth = 0, movieHeight = 0;
    int32_t pitch = 0;
    int32_t height = 0;
    Port* destPort = nullptr;
    Port* copyPort = nullptr;
    int32_t (*frameCallback)() = nullptr;
};

class SmackPlayer : public MoviePlayer {
public:
    ~SmackPlayer() override;
    int32_t OpenPlayer(const MovieParams& params) override;
    int32_t ClosePlayer() override;
    int32_t OpenMovie(const char* name) override;
    int32_t CloseMovie() override;
    int32_t ShowFrame() override;
    int32_t RealizePalette() override;
    int32_t Tick() override;
    int32_t GetMovieWidth(const char* name) override;
    int32_t GetMovieHeight(const char* name) override;
    int32_t SetSoundOn(int32_t on) override;
    int32_t SetVolume(int32_t volume) override;

    // 3 constructed; 1 opened or a movie opened; 2 the file did not open;
    // 4 no buffer; 5 a movie operation found no movie.
    int32_t playerStatus = 3;
    plat::Smack* movie = nullptr;
    plat::SmackBuf* buffer = nullptr;   // mode 0 only

private:
    // Refuses an operation on a closed player (status 2) or, when it needs a
    // movie, with none playing (player status 5).
    bool Refused(bool needMovie);
    void ReleaseMovie();   // closes the buffer and the movie, clears the playing flag
};

// The one player; null until CreateMoviePlayer made it.
extern MoviePlayer* g_MoviePlayer;

// Null block or a kind other than 0: 0. Else makes the player and opens it.
int32_t CreateMoviePlayer(const MovieParams* params);

int32_t IsMoviePlayerOpen();
int32_t MovieClosePlayer();
int32_t IsMoviePlaying();
// How long the pump's idle step may sleep for the movie: until its next frame
// is due; 0xFFFFFFFF when no movie plays.
uint32_t MovieIdleMs();
int32_t MoviePlay(const char* name, int32_t x, int32_t y);
int32_t MovieStop();
int32_t MovieOpen(const char* name);
int32_t MovieClose();
int32_t MovieShowFrame();
int32_t MovieRealizePalette();
int32_t MovieTick();
int32_t MovieGetWidth(const char* name);
int32_t MovieGetHeight(const char* name);
int32_t MovieSoundOnOff(int32_t on);
int32_t MovieSetVolume(int32_t volume);

// What SmackReadInfo fills: 144 bytes of 32-bit fields.
struct SmackInfo {
    char signature[4];        // "SMK2"; "SMK1" for files signed "SMKa" or "SMKb" (all else 0)
    uint32_t width;
    uint32_t height;          // doubled for an interlaced or line-doubled movie
    uint32_t frames;
    uint32_t fpsWhole, fpsTenths;
    uint32_t msWhole, msTenths;
    uint32_t averageFrameSize;
    uint32_t largestFrameSize;
    uint32_t dataRate;        // bytes a second
    uint32_t ringFrame;
    uint32_t interlaced;
    uint32_t lineDoubled;
    uint32_t fileSize;
    int32_t audioRate[7];     // 0 no track; -1 a track without data
    uint32_t audioBits[7];    // 8 or 16
    uint32_t audioStereo[7];
};
static_assert(sizeof(SmackInfo) == 144, "SmackInfo is the 144-byte record");

// 1 when the header was read (also for "SMKa"/"SMKb" files); 0 when the file
// cannot be opened, has another signature or is shorter than its header and
// frame-size table.
int SmackReadInfo(const char* path, SmackInfo* info);
int SmackReadInfoFromMemory(const uint8_t* data, size_t size, SmackInfo* info);

// ---- Presentation ---------------------------------------------------------------
void SetMoviePosition(int16_t x, int16_t y);   // -1, -1: centred
void SetMovieFrameMode(int16_t mode);          // 1 or 2: each frame is copied to the display
int16_t GetMovieFrameMode();
int32_t MovieFrameCallback();
// 1: the user ended the movie with a key or a click; 0: it ran to its end.
int16_t PlayMovieAndWait(const char* name);
int16_t PlayMovieOnBlack(const char* name);
// The rectangle the frame callback copies.
extern Rect16 g_MovieRect;

// The options the presentation routines read: the movies switch (0 skips
// movies) and the music volume (0 to 100). The options block lives above
// this layer; start-up points these at its fields. Unset: on, 80.
struct MovieOptionSource {
    const int32_t* moviesOn = nullptr;
    const int32_t* musicVolume = nullptr;
};
extern MovieOptionSource g_MovieOptions;

// Movies in mode 1 replace the game palette while they play, so a fade after
// a movie starts from its last colours; the presentation routines put the
// game's own colours back (this) once the screen is dark.
void MovieRestoreGamePalette();

// Tests: deletes the player and resets the presentation state.
void MovieResetForTests();
