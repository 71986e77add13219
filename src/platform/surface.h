// The display device: what the system's exclusive full-screen back end needs
// of a display driver. A device takes the game window at a cooperative level
// (normal, or exclusive full screen), sets one of the three 8-bit display
// modes (SDL's desktop full screen with the picture scaled: the real desktop
// mode never changes), and owns 8-bit surfaces in memory: a primary with a
// flipping back buffer, off-screen surfaces, palettes and clippers. The
// primary is the picture of the game window: whatever reaches it is
// presented through the layer's presenter.
//
// Every operation returns a result code: 0 for success, else one of the
// failure codes below (the values the display layer keys its texts by).
// Objects are counted references; the last release frees them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/messages.h"

namespace plat {

// ---- Result codes ----------------------------------------------------------
constexpr int32_t SurfaceCode(uint32_t n) { return int32_t(0x88760000u | n); }
constexpr int32_t kSurfOk = 0;
constexpr int32_t kSurfGeneric = int32_t(0x80004005u);
constexpr int32_t kSurfInvalidParams = int32_t(0x80070057u);
constexpr int32_t kSurfOutOfMemory = int32_t(0x8007000Eu);
constexpr int32_t kSurfUnsupported = int32_t(0x80004001u);
constexpr int32_t kSurfInvalidCaps = SurfaceCode(100);
constexpr int32_t kSurfInvalidMode = SurfaceCode(120);
constexpr int32_t kSurfInvalidObject = SurfaceCode(130);
constexpr int32_t kSurfInvalidRect = SurfaceCode(150);
constexpr int32_t kSurfNoClipList = SurfaceCode(205);
constexpr int32_t kSurfNoCooperativeLevel = SurfaceCode(212);
constexpr int32_t kSurfNoExclusiveMode = SurfaceCode(225);
constexpr int32_t kSurfNotFound = SurfaceCode(255);
constexpr int32_t kSurfColorKeyNotSet = SurfaceCode(400);
constexpr int32_t kSurfBusy = SurfaceCode(430);
constexpr int32_t kSurfLost = SurfaceCode(450);
constexpr int32_t kSurfTooBigHeight = SurfaceCode(470);
constexpr int32_t kSurfTooBigWidth = SurfaceCode(490);
constexpr int32_t kSurfStillDrawing = SurfaceCode(540);
constexpr int32_t kSurfPrimaryExists = SurfaceCode(564);
constexpr int32_t kSurfRegionTooSmall = SurfaceCode(566);
constexpr int32_t kSurfClipperUsingWindow = SurfaceCode(567);
constexpr int32_t kSurfNoWindow = SurfaceCode(569);
constexpr int32_t kSurfNoPaletteAttached = SurfaceCode(572);
constexpr int32_t kSurfNotFlippable = SurfaceCode(582);
constexpr int32_t kSurfNotLocked = SurfaceCode(584);
constexpr int32_t kSurfNotPageLocked = SurfaceCode(600);

// ---- Flags -----------------------------------------------------------------
// Cooperative level
constexpr uint32_t kCoopFullScreen = 0x01;
constexpr uint32_t kCoopAllowReboot = 0x02;
constexpr uint32_t kCoopNormal = 0x08;
constexpr uint32_t kCoopExclusive = 0x10;
constexpr uint32_t kCoopAllowModeX = 0x40;

// Surface description: which fields are valid
constexpr uint32_t kDescCaps = 0x01;
constexpr uint32_t kDescHeight = 0x02;
constexpr uint32_t kDescWidth = 0x04;
constexpr uint32_t kDescPitch = 0x08;
constexpr uint32_t kDescBackBufferCount = 0x20;
constexpr uint32_t kDescPixels = 0x800;
constexpr uint32_t kDescPixelFormat = 0x1000;

// Surface capabilities
constexpr uint32_t kCapsBackBuffer = 0x04;
constexpr uint32_t kCapsComplex = 0x08;
constexpr uint32_t kCapsFlip = 0x10;
constexpr uint32_t kCapsFrontBuffer = 0x20;
constexpr uint32_t kCapsOffScreenPlain = 0x40;
constexpr uint32_t kCapsPrimary = 0x200;
constexpr uint32_t kCapsSystemMemory = 0x800;
constexpr uint32_t kCapsVideoMemory = 0x4000;

// Blit
constexpr uint32_t kBltColourFill = 0x400;
constexpr uint32_t kBltKeySource = 0x8000;
constexpr uint32_t kBltWait = 0x1000000;
// Flip and lock
constexpr uint32_t kFlipWait = 0x01;
constexpr uint32_t kLockWait = 0x01;
// Colour key
constexpr uint32_t kKeySourceBlt = 0x08;
// Palette capabilities and entry flags
constexpr uint32_t kPalCaps8Bit = 0x04;
constexpr uint32_t kPalCapsAllow256 = 0x40;

// The size field every surface description carries.
constexpr uint32_t kSurfaceDescSize = 108;

// ---- Records ---------------------------------------------------------------
struct SurfRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct SurfaceDesc {
    uint32_t size = 0;           // kSurfaceDescSize, set by the caller
    uint32_t flags = 0;          // kDesc... bits: which fields below are valid
    uint32_t width = 0, height = 0;
    int32_t pitch = 0;           // bytes from one row to the next
    uint32_t backBufferCount = 0;
    uint32_t caps = 0;
    uint8_t* pixels = nullptr;   // after a lock: the first pixel of the locked rectangle
    uint32_t bitsPerPixel = 0;
};

struct BltEffects {
    uint32_t size = 0;           // 100
    uint32_t fillColour = 0;     // palette index of a colour fill (low byte)
};

struct PaletteEntry {
    uint8_t red = 0, green = 0, blue = 0, flags = 0;
};

struct DisplayDevice;
struct Surface;
struct DevicePalette;
struct Clipper;

// ---- Display device ----------------------------------------------------------
int32_t DisplayCreate(DisplayDevice** out);
// The device's second interface: the same object, one more reference.
int32_t DisplayQuerySecond(DisplayDevice* d, DisplayDevice** out);
uint32_t DisplayRelease(DisplayDevice* d);   // references left
int32_t DisplaySetCooperativeLevel(DisplayDevice* d, Wnd window, uint32_t flags);
int32_t DisplaySetMode(DisplayDevice* d, int32_t width, int32_t height, int32_t bitsPerPixel);
int32_t DisplayRestoreMode(DisplayDevice* d);
// Display memory for surfaces of the given capabilities (off-screen surfaces
// that do not ask for system memory are placed there while it lasts).
int32_t DisplayGetAvailableMemory(DisplayDevice* d, uint32_t caps, uint32_t* total, uint32_t* free);
int32_t DisplayFlipToDesktop(DisplayDevice* d);

// ---- Surfaces ------------------------------------------------------------------
int32_t SurfaceCreate(DisplayDevice* d, const SurfaceDesc* desc, Surface** out);
int32_t SurfaceQuerySecond(Surface* s, Surface** out);
uint32_t SurfaceRelease(Surface* s);
int32_t SurfaceGetAttached(Surface* s, uint32_t caps, Surface** out);
int32_t SurfaceGetDesc(Surface* s, SurfaceDesc* out);
// Copies (stretching when the rectangles differ in size) or fills; null
// rectangles mean the whole surface. A destination with a clipper is clipped
// to it; without one both rectangles must lie inside their surfaces.
int32_t SurfaceBlt(Surface* dst, const SurfRect* dstRect, Surface* src, const SurfRect* srcRect, uint32_t flags,
                   const BltEffects* fx);
int32_t SurfaceFlip(Surface* front, Surface* target, uint32_t flags);
int32_t SurfaceLock(Surface* s, const SurfRect* rect, SurfaceDesc* out, uint32_t flags);
int32_t SurfaceUnlock(Surface* s, void* pixels);
int32_t SurfaceRestore(Surface* s);
int32_t SurfaceSetColourKey(Surface* s, uint32_t flags, uint32_t low, uint32_t high);
int32_t SurfaceSetPalette(Surface* s, DevicePalette* p);
int32_t SurfaceSetClipper(Surface* s, Clipper* c);
int32_t SurfacePageLock(Surface* s, uint32_t flags);
int32_t SurfacePageUnlock(Surface* s, uint32_t flags);

// ---- Palettes --------------------------------------------------------------------
// Reads all 256 entries of the table. Without kPalCapsAllow256 entries 0 and
// 255 stay black and white.
int32_t PaletteCreate(DisplayDevice* d, uint32_t caps, const PaletteEntry* table, DevicePalette** out);
uint32_t PaletteRelease(DevicePalette* p);
int32_t PaletteGetCaps(DevicePalette* p, uint32_t* caps);
int32_t PaletteSetEntries(DevicePalette* p, uint32_t flags, uint32_t start, uint32_t count, const PaletteEntry* entries);
int32_t PaletteGetEntries(DevicePalette* p, uint32_t flags, uint32_t start, uint32_t count, PaletteEntry* entries);

// ---- Clippers ----------------------------------------------------------------------
int32_t ClipperCreate(DisplayDevice* d, uint32_t flags, Clipper** out);
uint32_t ClipperRelease(Clipper* c);
// A clipper on a window clips to the window's client area.
int32_t ClipperSetWindow(Clipper* c, uint32_t flags, Wnd window);
int32_t ClipperGetWindow(Clipper* c, Wnd* window);
// A clip list of rectangles; null or an empty list clears it.
int32_t ClipperSetClipList(Clipper* c, const std::vector<SurfRect>* list, uint32_t flags);
// The clip list, cut to the limit when one is given. *count holds the room of
// out on entry and the number of rectangles on return; a null out only asks
// for the number.
int32_t ClipperGetClipList(Clipper* c, const SurfRect* limit, SurfRect* out, uint32_t* count);
int32_t ClipperIsClipListChanged(Clipper* c, int32_t* changed);

// ---- Tests --------------------------------------------------------------------------
// The calls made, one line each ("DisplayCreate", "SetCooperativeLevel 0x53",
// "SetMode 640x480x8", "Release primary", ...).
const std::vector<std::string>& DisplayCallLog();
void ClearDisplayCallLog();
// A later call of the named operation ("DisplayCreate", "SetCooperativeLevel",
// "SetMode", "SurfaceCreate", "Blt", "Lock", "Restore", ...) fails with the
// code: the next one, or the one after `after` calls that pass.
void FailNextDisplayCall(const std::string& operation, int32_t result, int after = 0);
// The surface loses its memory: operations report kSurfLost until restored.
void LoseSurface(Surface* s);
// The next n calls on the surface that do not ask to wait report kSurfStillDrawing.
void SetSurfaceBusy(Surface* s, int n);
void SetDisplayMemoryForTests(uint32_t bytes);
// The pixels of a surface, without a lock.
const uint8_t* SurfacePixelsForTests(Surface* s, int32_t* pitch);
int LiveDisplayObjects();   // devices, surfaces, palettes and clippers not yet freed
void ResetDisplayDeviceForTests();

}  // namespace plat
