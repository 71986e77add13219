// CoreDD: the wrapper around the display device for the exclusive
// full-screen mode. One record owns the device for the game window, the mode
// it sets, a primary surface with a back buffer, up to 24 registered
// off-screen surfaces, a palette record and a clipper record. Surfaces are
// named by one index: -1 the primary, 0 the back buffer, 1 to 25 off-screen.
//
// At run time only creation, the display mode and destruction are used; the
// surface operations work once the device's second interface is obtained
// (CoreDD_GetDirectDraw2), which the game never does.
#pragma once
#include <cstdint>

#include "core/types.h"
#include "platform/messages.h"
#include "platform/surface.h"

struct DDPal;
struct DDClip;

struct SurfaceInfo {
    int32_t index = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t systemMemory = 0;
};

// One palette entry as a bitmap colour table holds it: blue, green, red.
struct BgrEntry {
    uint8_t blue = 0, green = 0, red = 0, reserved = 0;
};

constexpr int kCoreDDSlots = 26;        // slot i holds the surface of index i (1 to 25)
constexpr uint32_t kCoreDDMaxOffScreens = 24;

struct CoreDD {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    int32_t backBufferCount = 0;
    plat::SurfRect rect;                  // full screen: the display; windowed: the client area on the screen
    plat::SurfaceDesc primaryDesc;
    plat::DisplayDevice* directDraw = nullptr;
    plat::DisplayDevice* directDraw2 = nullptr;
    plat::Surface* newSurface = nullptr;  // a surface just created, until its second interface is taken
    plat::Surface* primary = nullptr;
    plat::Surface* backBuffer = nullptr;
    SurfaceInfo primaryInfo;
    SurfaceInfo backInfo;
    uint32_t offScreenCount = 0;
    plat::Surface* offScreens[kCoreDDSlots] = {};
    int32_t keyed[kCoreDDSlots] = {};     // 1 once a source colour key is set (0 the back buffer)
    SurfaceInfo offScreenInfo[kCoreDDSlots];
    uint8_t* primaryPixels = nullptr;     // while locked
    uint8_t* backPixels = nullptr;
    uint8_t* offScreenPixels[kCoreDDSlots] = {};
    plat::Wnd window = 0;
    int32_t fullScreen = 0;
    DDPal* palette = nullptr;
    DDClip* clipper = nullptr;
    int32_t keySuccessShown = 0;          // the colour key's success box is shown once
};

// The wrapper of the game window (null until CoreDD_Create succeeds), the
// second wrapper of CreateTileObject, and the switch that puts every
// off-screen surface and the windowed back buffer into system memory.
extern CoreDD* g_CoreDD;
extern CoreDD* g_CoreDDTile;
extern int32_t g_CoreDDForceSystemMemory;

// Copy flags of CoreDD_BlitRect.
constexpr uint32_t DDBLTFAST_SRCCOLORKEY = 0x01;
constexpr uint32_t DDBLTFAST_WAIT = 0x10;

// ---- Creation, display mode, destruction --------------------------------------
CoreDD* CoreDD_Create(plat::Wnd window, int32_t width, int32_t height, int32_t bitsPerPixel, int32_t fullScreen,
                      int32_t backBuffers);
int32_t CoreDD_SetDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel);
void CoreDD_Destroy(CoreDD* dd);
int32_t CoreDD_Init(CoreDD* dd);
// Takes the device's second interface, which every surface, palette and
// clipper operation needs. 1 or 0.
int32_t CoreDD_GetDirectDraw2(CoreDD* dd);

// ---- Accessors -------------------------------------------------------------------
int32_t CoreDD_IsFullScreen(CoreDD* dd);
int32_t CoreDD_GetWidth(CoreDD* dd);
int32_t CoreDD_GetHeight(CoreDD* dd);
int32_t CoreDD_GetBitDepth(CoreDD* dd);
plat::Wnd CoreDD_GetWindow(CoreDD* dd);
int32_t CoreDD_GetOffScreenCount(CoreDD* dd);
int32_t CoreDD_GetNumOffScreens(CoreDD* dd);
int32_t CoreDD_HasPalette(CoreDD* dd);
int32_t CoreDD_IsInitialized(CoreDD* dd);
int32_t CoreDD_IsSurfaceSlotUsed(CoreDD* dd, int32_t index);
const SurfaceInfo* CoreDD_GetSurfaceInfo(CoreDD* dd, int32_t index);
int32_t CoreDD_GetSurfaceIndex(CoreDD* dd, int32_t index);
int32_t CoreDD_GetSurfaceWidth(CoreDD* dd, int32_t index);
int32_t CoreDD_GetSurfaceHeight(CoreDD* dd, int32_t index);
int32_t CoreDD_IsSurfaceInSystemMemory(CoreDD* dd, int32_t index);

// ---- Surfaces --------------------------------------------------------------------
int32_t CoreDD_InitPrimAndBack(CoreDD* dd, int32_t width, int32_t height, int32_t backBuffers);
int32_t CoreDD_InitMainSurfaces(CoreDD* dd);
int32_t CoreDD_SetClientRect(CoreDD* dd, int32_t left, int32_t top, int32_t right, int32_t bottom);
int32_t CoreDD_GetAvailableMemory(CoreDD* dd, uint32_t* total, uint32_t* free);
int32_t CoreDD_GetSurfaceDesc(CoreDD* dd, int32_t index, plat::SurfaceDesc* desc);
plat::Surface* CoreDD_CreateOffScreenSurface(CoreDD* dd, uint32_t width, uint32_t height);
int32_t CoreDD_AddOffScreen(CoreDD* dd, plat::Surface* surface, int32_t index);
plat::Surface* CoreDD_FetchSurface(CoreDD* dd, int32_t index);
void CoreDD_ReleaseSurface(CoreDD* dd, int32_t index);

int32_t CoreDD_CreatePalette(CoreDD* dd, const PalEntry* table, int32_t count, int32_t apply);
int32_t CoreDD_SetSurfacePalette(CoreDD* dd, int32_t index);
int32_t CoreDD_SetPalette(CoreDD* dd, int32_t unused, const BgrEntry* table);

int32_t CoreDD_ClearSurface(CoreDD* dd, int32_t index);
int32_t CoreDD_FillSurface(CoreDD* dd, int32_t index, uint32_t colour);
int32_t CoreDD_FillSurfaceRect(CoreDD* dd, int32_t index, int32_t left, int32_t top, int32_t right, int32_t bottom,
                               uint32_t colour);
int32_t CoreDD_FillSurfaceRGB(CoreDD* dd, int32_t index, uint32_t colorref);
int32_t CoreDD_SetTransparentColor(CoreDD* dd, int32_t index, uint32_t colour);

int32_t CoreDD_BlitRect(CoreDD* dd, plat::Surface* source, plat::Surface* destination, int32_t x, int32_t y,
                        const plat::SurfRect* sourceRect, uint32_t flags);
int32_t CoreDD_BlitImage(CoreDD* dd, int32_t x, int32_t y, int32_t index, const plat::SurfRect* sourceRect);
int32_t CoreDD_BlitImageRect(CoreDD* dd, const plat::SurfRect* destinationRect, int32_t index,
                             const plat::SurfRect* sourceRect);
int32_t CoreDD_BlitBits(CoreDD* dd, int32_t x, int32_t y, int32_t index, const uint8_t* pixels, uint32_t byteCount,
                        int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t sourcePitch);

uint8_t* CoreDD_LockSurface(CoreDD* dd, int32_t index, const plat::SurfRect* rect, int32_t wait);
int32_t CoreDD_UnlockSurface(CoreDD* dd, int32_t index);
uint8_t* CoreDD_GetSurfaceMemory(CoreDD* dd, int32_t index, const plat::SurfRect* rect);
int32_t CoreDD_ReleaseSurfaceMemory(CoreDD* dd, int32_t index);
int32_t CoreDD_PageLock(CoreDD* dd, int32_t index);
int32_t CoreDD_PageUnlock(CoreDD* dd, int32_t index);

int32_t CoreDD_RestoreSurface(CoreDD* dd, int32_t index);
int32_t CoreDD_RestoreAll(CoreDD* dd);
int32_t CoreDD_RestoreOffScreens(CoreDD* dd);
int32_t CoreDD_Present(CoreDD* dd);
int32_t CoreDD_FlipToGDISurface(CoreDD* dd);
void CoreDD_ReleaseAll(CoreDD* dd);

// Tests: forgets the wrapper pointers and frees their records without any
// device call.
void CoreDDResetForTests();
