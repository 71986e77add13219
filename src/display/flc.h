// FLC animations, palette files and two inspection helpers of the tools
// that convert animations. One FLC is open at a time; its frames decode into
// the screen port, its colour chunks into GamePalette.
#pragma once
#include <cstdint>
#include <string>

#include "core/types.h"

struct Port;

constexpr int32_t kFlcHeaderSize = 128;
constexpr int32_t kFlcFrameHeaderSize = 16;
constexpr int32_t kFlcChunkHeaderSize = 6;
// A LITERAL chunk holds this many bytes more than its size field says.
constexpr int32_t kFlcLiteralSizeShortfall = 2;
constexpr uint16_t kFlcMagic = 0xAF12;
constexpr uint16_t kFlcFrameMagic = 0xF1FA;

// Chunk types
constexpr uint16_t kFlcColor256 = 4;
constexpr uint16_t kFlcDeltaFlc = 7;
constexpr uint16_t kFlcColor64 = 11;
constexpr uint16_t kFlcDeltaFli = 12;
constexpr uint16_t kFlcBlack = 13;
constexpr uint16_t kFlcByteRun = 15;
constexpr uint16_t kFlcLiteral = 16;
constexpr uint16_t kFlcPostageStamp = 18;
// The name of a chunk type, null for a type the player does not know.
const char* FlcChunkName(uint16_t type);

// The open animation.
struct FlcState {
    int32_t file = -1;
    uint16_t frameCount = 0;
    int32_t nextFrame = 0;
    int32_t width = 0, height = 0;      // of the animation
    int32_t speed = 0;                  // milliseconds a frame
    int32_t targetWidth = 0, targetHeight = 0, targetPitch = 0;
    int32_t slack = 0;                  // target width - animation width
    int32_t centreX = 0, centreY = 0;
    uint8_t* chunkBuffer = nullptr;     // the GENERAL port's pixels
    int32_t chunkCapacity = 0;
    uint8_t staging[768] = {};          // RGB, kept between chunks and files
    int16_t boxMinX = 0, boxMaxX = 0, boxMinY = 0, boxMaxY = 0;   // changed area
};
extern FlcState g_Flc;

// Opens the file and reads its header: 1, or 0 when it does not open, is not
// an FLC file or is larger than the target ports.
int16_t FlcOpen(const char* path, int32_t* file);
// Decodes the next frames up to last (exclusive, at most the frame count)
// into the screen port. 1; 0 when a frame or chunk is refused (the next
// frame then stays where the call started).
int16_t FlcPlayFrames(int32_t file, int32_t last);
void FlcClose(int32_t file);
// The frame count of the animation name (".FLC" in the Anim folder); 0 when
// it does not open.
int32_t GetFlcFrameCount(const char* name);
// Plays the whole file centred on the display, a frame a tick; a left click
// ends it early. 1, or 0 on a refused frame or a file that does not open.
int32_t PlayFlcToDisplay(const char* path);
// Shows the first two frames on the display and inspects them.
int32_t FlcPreview(const char* path, int16_t* shown, int16_t* frameCount, int16_t* colour);

// Decodes one chunk's data (size bytes) of the open animation. 1, or 0 when
// a run, packet or offset breaks a bound (what was decoded before stays).
int16_t FlcDecodeChunk(uint16_t type, const uint8_t* data, int32_t size);

// The palette index among 1 to 253 that occurs most in the port; the lowest
// on a tie; 1 when none occurs.
int16_t PortMostCommonColour(const Port* port);
// Reads the 768 RGB bytes at offset 8 into red, green and blue of the 256
// entries (the flags stay). 1; 0 after a box when the file does not open or
// is shorter than 776 bytes.
int32_t LoadPaletteFile(const char* path, PalEntry* palette);
// The same without a box, for a caller that says it once itself: 0 and why
// when the file does not open, is shorter than 776 bytes, is far larger
// than any palette file or holds nothing but zeros.
int32_t ReadPaletteFile(const char* path, PalEntry* palette, std::string* why);
void ShowPortOnDisplay(Port* port);

void FlcResetForTests();
