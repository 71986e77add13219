// PCX pictures: 8-bit run-length pictures with a 256-colour palette at the
// end. Pictures are decoded into the PIC port and their palette into
// GamePalette; screen shots write a rectangle of a port in the same format.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/types.h"

struct Port;

constexpr int32_t kPcxHeaderSize = 128;
constexpr int32_t kPcxPaletteSize = 769;   // the byte 12, then 256 RGB triples
constexpr uint8_t kPcxPaletteMarker = 12;
// The work buffer of a picture load holds the largest file a full-screen
// picture can take: every pixel a two-byte run.
constexpr int32_t kPcxWorkBufferSize = 1024 * 768 * 2 + kPcxHeaderSize + kPcxPaletteSize;

// The header fields the reader uses.
struct PcxHeader {
    uint8_t manufacturer = 0, version = 0, encoding = 0, bitsPerPixel = 0, planes = 0;
    uint16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0, bytesPerLine = 0;
    int32_t width = 0, height = 0;   // from the maxima and minima
};

enum class PcxStatus {
    Ok,
    TooShort,       // shorter than header and palette
    TooLarge,       // larger than the work buffer
    NotPcx,         // not an 8-bit, one-plane run-length picture with a palette
    DoesNotFit,     // wider or taller than the port
    Truncated,      // the rows end before the picture does
    NoPixels,       // the port has no pixel memory (or cannot be locked)
    CannotRead,
};
const char* PcxStatusText(PcxStatus status);

// Reads and checks the header of a file of size bytes.
PcxStatus PcxReadHeader(const uint8_t* data, size_t size, PcxHeader* header);
// Decodes a whole file held in memory into the port's top-left corner (rows
// from the bottom of the port when the bitmaps are bottom-up) and, when
// palette is given, its colours into palette (flags set to 1). With overlay,
// index 0 leaves the port's pixel as it was. Writes nothing outside the
// picture's rectangle and reads nothing beyond size bytes; the palette is
// taken only from a picture decoded whole.
PcxStatus PcxDecodeImage(const uint8_t* data, size_t size, Port* port, PalEntry* palette, bool overlay = false);

// Decodes runs from the current read position of the picture being decoded
// until count pixels are written; runs stop at the row's end.
void PcxDecodeRow(uint8_t* destination, int32_t count);

// Decodes the file at path into the port and its palette into GamePalette.
// buffer holds bufferSize bytes; a larger file is refused. A file that does
// not open ends the program with the fatal report. 1, or 0 when the picture
// was refused or the port has no pixels.
int32_t PcxDecodeToPort(const char* path, Port* port, uint8_t* buffer, int32_t bufferSize);
// The picture name with ".PCX", from the Pic folder, into PIC, then the
// full-screen rectangle copied to port. 0 when the work buffer cannot be had
// or the picture was refused.
int16_t LoadPcxToPort(const char* name, Port* port);
// The current picture name with ".pcx", relative to the current directory,
// into PIC, then copied by mode: 0 the 640 x 480 corner to the display, 1 the
// same and PIC to PRISTINE and the screen, 2 to the screen, 3 to PRISTINE,
// 4 to BUTTON, any other PIC only.
int16_t LoadPcxScreen(int16_t mode);
int16_t LoadScreenPictureMode(int16_t picture, int16_t mode);
void LoadScreenPicture(int16_t picture);
void ShowScreenPicture(int16_t picture);
void LoadButtonPicture(int16_t picture);
// Reads the file into buffer and draws it onto the port with index 0
// transparent; the palette is not used.
void LoadPcxOverlay(const char* path, Port* port, uint8_t* buffer, int32_t bufferSize);

// Writes the rectangle of the port (clamped to it) as a PCX file with
// GamePalette; the old file stays unless every write succeeded. 1 when
// written.
int32_t SavePcx(const char* path, Port* port, int32_t x, int32_t y, int32_t width, int32_t height);
// A screen shot the user named: the port's top left width x height written
// as SavePcx writes it; a file that could not be written is said in a box,
// with its name and why. 1 when written.
int32_t SaveScreenShotPcx(const char* path, Port* port, int32_t width, int32_t height);
// Encodes one row; out holds at least 2 x count bytes. The bytes written.
int32_t PcxEncodeRow(const uint8_t* pixels, int32_t count, uint8_t* out);

// The picture-name table and the pictures last used.
constexpr int kPictureNames = 25;
extern std::string g_PictureNames[kPictureNames];
extern std::string g_CurrentPictureName;
extern int16_t g_CurrentScreenPicture;
extern int16_t g_LastShownPicture;
extern int16_t g_CurrentButtonPicture;

void PcxResetForTests();
