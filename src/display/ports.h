// The drawing ports: seven 8-bit ports for the whole run, the work buffers
// of the display layer, the clip rectangle and the port primitives (copies,
// fills, pixels, rectangle helpers, hot-zone drawing and short waits).
#pragma once
#include <cstdint>

#include "core/types.h"
#include "platform/messages.h"

struct CoreDD;

struct Point16 {
    int16_t x = 0, y = 0;
};

// The sign-extended rectangle of the window system.
struct Rect32 {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct Port {
    int32_t id = 0;                 // -1 display, 0 screen, 1 to 5 off-screen
    int32_t lockCount = 0;          // DirectDraw back end only
    CoreDD* wrapper = nullptr;      // DirectDraw back end only
    plat::Wnd window = 0;           // the game window: the display port only
    Rect16 bounds;
    int16_t width = 0;
    int16_t height = 0;
    int16_t font = -1;              // text font last used on the port
    int16_t pitch = 0;              // bytes a row
    uint8_t* pixels = nullptr;      // top-down rows; null for the display port
    int16_t rows = 0;               // rows of the pixel buffer (pitch x rows bytes)
};

// Port numbers
constexpr int32_t kDisplayPortId = -1;
constexpr int32_t kScreenPortId = 0;
constexpr int32_t kPristinePortId = 1;
constexpr int32_t kPicPortId = 2;
constexpr int32_t kButtonPortId = 3;
constexpr int32_t kGeneralPortId = 4;
constexpr int32_t kScreenBufferPortId = 5;

constexpr int kPortBufferWidth = 1024;
constexpr int kPortBufferHeight = 768;

extern Port DisplayPort;       // -1: the window
extern Port ScreenPort;        // 0: each frame is composed here
extern Port PristinePort;      // 1: a clean copy of the background
extern Port PicPort;           // 2: pictures
extern Port ButtonPort;        // 3: button and hot-zone pictures
extern Port GeneralPort;       // 4: work port
extern Port ScreenBufferPort;  // 5: the game keeps its whole-map picture here
Port* PortById(int32_t id);    // null for an unknown number
// The part of a port that may be drawn: its width and height, never beyond
// its pixel buffer.
int PortDrawWidth(const Port* port);
int PortDrawHeight(const Port* port);

// The header every off-screen bitmap was made from: its colour table (blue,
// green, red, reserved 1) is the live palette that presents use.
struct DibHeader {
    int32_t size = 40;
    int32_t width = 0;
    int32_t height = 0;             // negative: top-down rows
    int16_t planes = 1;
    int16_t bitCount = 8;
    int32_t compression = 0;
    int32_t sizeImage = 307200;
    int32_t xPelsPerMeter = 0, yPelsPerMeter = 0;
    int32_t clrUsed = 256, clrImportant = 256;
    uint8_t colours[256][4] = {};
};
extern DibHeader g_DibHeader;
extern int16_t g_DibOrientation;   // -1 top-down, 1 bottom-up

extern Rect16 ClipRect;            // read by the sprite blitters only
extern uint8_t* ScratchPixels;     // the GENERAL port's pixels
// Whether the current hot-zone screen is composed in PIC (set) or in the
// screen port with its pictures in BUTTON (clear).
extern int16_t g_HotZoneScreenInPic;

// The display layer's work buffers, in the order they are allocated.
enum WorkBuffer : int {
    kWorkObjAreas = 0,        // 8,600,000 bytes: object-area memory
    kWorkFonts = 1,           // 120,000: the five text fonts
    kWorkMiscAreas = 12,      // 100,000: misc-area memory
    kWorkScaledSaves = 13,    // 400,000: save buffers of the scaled save-under list
    kWorkSpriteAreas = 14,    // 1,024: sprite-area memory, sprite-file builder
    kWorkSaveList = 15,       // 1,024: the full-size save-under list
    kWorkBufferCount = 16,
};
extern void* g_WorkBuffers[kWorkBufferCount];
int32_t WorkBufferSize(int index);
// Changes whenever the work buffers are made again or freed, so what keeps
// pointers into them (the reduced images of area sprites) can tell that
// they are gone.
uint32_t WorkBuffersGeneration();

// The window set-up: the display port stands for the window at the display size.
void InitDisplayPort(plat::Wnd window, int16_t width, int16_t height);
int32_t CoreAllocScreenBuffers();
// Releases the six off-screen ports (5, 0, 2, 1, 3, 4), each only when it exists.
void CoreReleaseScreenPorts();
// Frees the work buffers of CoreAllocScreenBuffers, each only when set.
void CoreFreeWorkBuffers();
// Sets the display and screen ports' size and bounds after a client-size
// change, never beyond the ports' buffers.
void SetScreenPortSize(int16_t width, int16_t height);
// Copies the whole screen port to the display (painting the window).
void PaintScreenToDisplay();

uint8_t* PortLock(Port* port);
int32_t PortUnlock(Port* port);
int32_t PortBlit(Port* dst, int32_t dx, int32_t dy, int32_t width, int32_t height, Port* src, int32_t sx, int32_t sy);
void PortCopyRect(Port* src, Port* dst, const Rect16* srcRect, const Rect16* dstRect);
void PortCopyRectKeyed(Port* src, Port* dst, const Rect16* srcRect, const Rect16* dstRect, uint8_t key);
void PortCopyBlock(Port* src, Port* dst, int16_t width, int16_t height, int16_t sx, int16_t sy, int16_t dx, int16_t dy);
void PortCopyBlockTopDown(Port* src, Port* dst, int16_t width, int16_t height, int16_t sx, int16_t sy, int16_t dx,
                          int16_t dy);
void PortCopyBlockBottomUp(Port* src, Port* dst, int16_t width, int16_t height, int16_t sx, int16_t sy, int16_t dx,
                           int16_t dy);
void PortFillRect(Port* port, const Rect16* rect, uint8_t colour);
void PortClear(Port* port, uint8_t colour);
void PortPutPixel(Port* port, int16_t x, int16_t y, uint8_t colour);
uint8_t PortGetPixel(Port* port, int16_t x, int16_t y);
void PortSetFont(Port* port, int16_t font);

void SetRect16(Rect16* rect, int16_t left, int16_t top, int16_t right, int16_t bottom);
void OffsetRect16(Rect16* rect, int16_t dx, int16_t dy);
int16_t PointInRect16(Point16 point, const Rect16* rect);
int32_t Rect16ToRect(Rect32* out, const Rect16* rect);
void CentreRect16(const Rect16* outer, Rect16* inner);
int16_t ClampShort(int16_t value, int16_t low, int16_t high);
int16_t ClampShortAdd(int16_t value, int16_t delta, int16_t low, int16_t high);
int16_t ClampShortSub(int16_t value, int16_t delta, int16_t low, int16_t high);
int16_t CheckRect(const Port* port, Rect16* rect);

void DrawHotspot(int zone, int state);
void DrawAllHotspots();

void WaitTicks(int32_t ticks);
int16_t WaitTicksOrClick(int16_t steps, int16_t ticksPerStep);
int16_t PollLeftButtonUp();
int16_t PollLeftButtonDown();
void RestoreRectFromPristine(const Rect16* rect);
void PresentRect(const Rect16* rect);
int32_t MemMoveBytes(const void* src, void* dst, int32_t count);
void ActivateGameWindow();
// Tries "\tarrow\Tarrow.pal" on the drive letters C onwards; the first that
// opens becomes the probed drive prefix ("E:"), none leaves it empty.
extern char g_ProbedDrivePrefix[3];
void ProbeDataDrive();

// The DirectDraw back end of the primitives, taken while the DirectDraw
// drawing flag (g_UseDirDraw) is set; the window set-up clears it before any
// port exists.
int32_t CreatePorts();
uint8_t* PortLockDD(Port* port);
int32_t PortUnlockDD(Port* port);
int32_t PortBlitDD(Port* dst, int32_t dx, int32_t dy, int32_t width, int32_t height, Port* src, int32_t sx, int32_t sy);
int32_t PortFillRectDD(Port* port, const Rect16* rect, int16_t colour);
int32_t PortClearDD(Port* port, uint8_t colour);
void PortBlitRectDD(Port* src, int16_t sx, int16_t sy, Port* dst, int16_t dx, int16_t dy, int16_t width, int16_t height);
void PortBlitRectKeyedDD(Port* src, int16_t sx, int16_t sy, Port* dst, int16_t dx, int16_t dy, int16_t width,
                         int16_t height, uint8_t key);
void PortBlitBlockDD(Port* src, Port* dst, int16_t width, int16_t height, int16_t sx, int16_t sy, int16_t dx,
                     int16_t dy);

// Resets the ports, work buffers and flags (tests).
void PortsResetForTests();
