// The movie library: Smacker movies opened, decoded frame by frame into 8-bit
// memory that the caller names (its own port pixels or one of the library's
// buffers), with the palette of each frame, the rectangles each frame
// changed, the frame timing of the movie's header and its sound. Written over
// FFmpeg's Smacker demuxer and decoder; the operations keep the names and
// results the movie player relies on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/messages.h"

namespace plat {

// Where movie sound goes: the platform's audio output, which the sound
// subsystem provides. Samples are signed 16-bit, interleaved by channel.
class MovieSound {
public:
    virtual ~MovieSound() = default;
    virtual void Queue(int track, const int16_t* samples, size_t frames, int channels, int rate) = 0;
    // volume 0 (silent) to 32768 (full); pan -32768 (left) to 32767 (right), 0 centre.
    virtual void SetVolume(int track, int volume, int pan) = 0;
    virtual void Stop(int track) = 0;
};

// SmackOpen flags: bit 13 + t decodes sound track t; volume control.
constexpr uint32_t kSmackTrack0 = 0x2000;
constexpr uint32_t kSmackAllTracks = 0xFE000;
constexpr uint32_t kSmackNeedVolume = 0x40;
// SmackToBuffer flag: the destination's rows run bottom-up.
constexpr uint32_t kSmackBufferReversed = 0x80000000;

constexpr int kSmackTracks = 7;
// The largest movie the library opens (stored size, before line doubling).
constexpr uint32_t kSmackMaxSide = 4096;

struct SmackState;

// An open movie. The fields are read by the caller; the library writes them.
struct Smack {
    uint32_t Width = 0;
    uint32_t Height = 0;            // doubled for an interlaced or line-doubled movie
    uint32_t Frames = 0;
    uint32_t FrameNum = 0;          // the current frame: the next SmackDoFrame shows it
    uint32_t NewPalette = 0;        // the current frame brings a palette
    uint8_t Palette[768] = {};      // the current frame's palette: red, green, blue 0..255
    uint32_t PalType = 0;
    // The last changed rectangle SmackToBufferRect reported, in the
    // destination's coordinates.
    int32_t LastRectx = 0, LastRecty = 0, LastRectw = 0, LastRecth = 0;
    uint32_t PeriodUs = 0;          // microseconds a frame (a rate of 0 plays at 10 a second)
    SmackState* state = nullptr;
};

// The library's own off-screen buffer (the mode that blits to the window).
struct SmackBuf {
    uint32_t Reversed = 0;          // orientation flags for SmackToBuffer: rows top-down here
    uint32_t SurfaceType = 0;
    uint32_t MaxPalColors = 256;
    uint32_t PalColorsInUse = 256;
    uint8_t Palette[768] = {};
    uint32_t PalType = 0;
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t Pitch = 0;
    uint8_t* Buffer = nullptr;
    Wnd window = 0;
};

// Sound output for movies opened from now on; null: movies play silently.
void SmackSoundUseOutput(MovieSound* output);

// Opens a movie file (the path is already resolved); null when the file
// cannot be read or is no Smacker movie the library can play. The first
// frame is current and its palette is known when this returns.
Smack* SmackOpen(const std::string& path, uint32_t flags, int32_t extraBuffer);
// The same from bytes in memory (copied).
Smack* SmackOpenMemory(const uint8_t* data, size_t size, uint32_t flags);
void SmackClose(Smack* movie);
// Why the last open failed.
const std::string& SmackLastError();

// Later frames are decoded into buf, the movie's top-left corner at left,
// top; only the part inside pitch x height is ever written.
void SmackToBuffer(Smack* movie, int32_t left, int32_t top, int32_t pitch, int32_t height, uint8_t* buf,
                   uint32_t flags);
// Shows the current frame: writes what changed into the destination and
// hands its sound to the output. 0 on success.
uint32_t SmackDoFrame(Smack* movie);
// Non-zero while changed rectangles of the last SmackDoFrame remain; each
// call leaves the next one in LastRect*.
uint32_t SmackToBufferRect(Smack* movie, uint32_t surfaceType);
// Advances to the next frame. A movie that cannot be read further ends: its
// current frame becomes the last.
void SmackNextFrame(Smack* movie);
// Non-zero while the current frame is not yet due.
uint32_t SmackWait(Smack* movie);
// Milliseconds until the current frame is due; 0 when it is due (or no movie).
uint32_t SmackMsUntilDue(Smack* movie);
uint32_t SmackSoundOnOff(Smack* movie, uint32_t on);
// trackMask: bit t for track t; volume 0 to 32768.
void SmackVolumePan(Smack* movie, uint32_t trackMask, uint32_t volume, uint32_t pan);
// Maps the movie's colours to the nearest of the first count entries of a
// palette (for buffers that use fewer than 256 colours).
void SmackColorRemap(Smack* movie, const uint8_t* palette, uint32_t count, uint32_t palType);

SmackBuf* SmackBufferOpen(Wnd window, uint32_t blitType, uint32_t width, uint32_t height, uint32_t zoomWidth,
                          uint32_t zoomHeight);
void SmackBufferClose(SmackBuf* buffer);
// Takes the movie's new palette into the buffer (and onto the display).
void SmackBufferNewPalette(SmackBuf* buffer, const uint8_t* palette, uint32_t palType);
// Shows the rectangle sx, sy, w, h of the buffer at x + sx, y + sy of the
// window. Non-zero: stop blitting.
uint32_t SmackBufferBlit(SmackBuf* buffer, Wnd window, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w,
                         int32_t h);
// Puts the buffer's palette on the display again.
uint32_t SmackBufferSetPalette(SmackBuf* buffer);

// Tests: forget the sound output and the last error.
void SmackResetForTests();

}  // namespace plat
