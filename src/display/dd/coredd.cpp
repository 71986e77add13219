// The wrapper record: creation for the game window, the display mode, the
// release at exit and the accessors.
#include "display/dd/coredd.h"

#include "core/core.h"
#include "core/log.h"
#include "display/dd/coredd_internal.h"
#include "display/dd/ddclip.h"
#include "display/dd/dderr.h"
#include "display/dd/ddpal.h"
#include "platform/platform.h"

// Creates, restarts and tears down the record that holds a DirectDraw device with its surfaces,
// palette and clipper, and gives read access to it. CoreDD_Create returns a new record and leaves
// storing it to the caller; CoreDD_GetDirectDraw2 then obtains the second interface, without which
// CoreDD_Destroy releases nothing. Surfaces go by number: -1 is the primary, 0 the back buffer, 1
// and up the off-screen slots, and small helpers turn a number into its field. Accessors given a
// null record answer 0 or null.
CoreDD* g_CoreDD = nullptr;
// The second record, which CreateTileObject makes for the window of a port.
CoreDD* g_CoreDDTile = nullptr;
int32_t g_CoreDDForceSystemMemory = 1;

namespace {
constexpr uint32_t kCoopFullScreen = 0x53;   // mode X allowed, exclusive, reboot allowed, full screen
constexpr uint32_t kCoopWindowed = 0x08;     // normal
// The full-screen value without the bit that allows mode X: 0x53 - 0x40 = 0x13.
constexpr uint32_t kCoopInit = 0x13;         // exclusive, reboot allowed, full screen

plat::SurfRect ClientOnScreen(plat::Wnd window) {
    // The window's client area starts at the screen's origin: the layer
    // scales the picture to the real window, whatever its place.
    int w = 0, h = 0;
    plat::GetClientSize(window, &w, &h);
    return plat::SurfRect{0, 0, w, h};
}
}  // namespace

// ---- Index helpers shared by the surface operations ----------------------------------

bool CoreDDValidIndex(int32_t index) { return index >= -1 && index < kCoreDDSlots; }

// Returns the address of the field, so a caller can replace the surface as well as read it. dd
// must not be null. offScreens[0] is never reached this way, since 0 means the back buffer.
plat::Surface** CoreDDSurfaceField(CoreDD* dd, int32_t index) {
    if (!CoreDDValidIndex(index)) return nullptr;
    if (index == -1) return &dd->primary;
    if (index == 0) return &dd->backBuffer;
    return &dd->offScreens[index];
}

// Uses the same numbering as CoreDDSurfaceField, so one index gives a surface and its pixels. The
// two must change together.
uint8_t** CoreDDPixelsField(CoreDD* dd, int32_t index) {
    if (!CoreDDValidIndex(index)) return nullptr;
    if (index == -1) return &dd->primaryPixels;
    if (index == 0) return &dd->backPixels;
    return &dd->offScreenPixels[index];
}

// Leaves out -1 and 0, which CoreDDValidIndex accepts.
bool CoreDDIsOffScreenIndex(int32_t index) { return index >= 1 && index < kCoreDDSlots; }

// ---- Creation and destruction --------------------------------------------------------

CoreDD* CoreDD_Create(plat::Wnd window, int32_t width, int32_t height, int32_t bits, int32_t fullScreen,
                      int32_t backBuffers) {
    if (!window) {
        DD_ERROR();
        return nullptr;
    }
    CoreDD* dd = DDAllocRecord<CoreDD>();
    if (!dd) {
        DD_ERROR();
        return nullptr;
    }
    dd->width = width;
    dd->height = height;
    dd->bitsPerPixel = bits;
    dd->backBufferCount = backBuffers;
    dd->window = window;
    dd->fullScreen = fullScreen;
    // Full screen takes the requested size; a window takes the size of its client area, which may
    // differ from width and height.
    dd->rect = fullScreen ? plat::SurfRect{0, 0, width, height} : ClientOnScreen(window);

    int32_t r = plat::DisplayCreate(&dd->directDraw);
    if (r != DD_OK) {
        ShowDDError("Init() - DirectDrawCreate", r);
        DDFreeRecord(dd);
        return nullptr;
    }
    // The level comes before the mode, because DirectDraw expects exclusive full-screen control
    // before the display is switched.
    r = plat::DisplaySetCooperativeLevel(dd->directDraw, window, fullScreen ? kCoopFullScreen : kCoopWindowed);
    if (r != DD_OK) {
        ShowDDError("SetCooperativeLevel Failure - Initialized Constructor!", r);
        // The device goes first, since the record holds the pointer to it.
        plat::DisplayRelease(dd->directDraw);
        DDFreeRecord(dd);
        return nullptr;
    }
    if (fullScreen) {
        // Only full screen switches the mode. If that fails, width, height and bitsPerPixel still
        // hold the requested values.
        r = plat::DisplaySetMode(dd->directDraw, width, height, bits);
        // The game runs on in the current mode.
        if (r != DD_OK) ShowDDError("SetDisplaymode Failure - Initialized Constructor", r);
    }
    return dd;
}

int32_t CoreDD_SetDisplayMode(int32_t width, int32_t height, int32_t bits) {
    if (!g_CoreDD) return 0;
    // Works on the game window's device only. The size and depth stored in the record are not
    // updated.
    int32_t r = plat::DisplaySetMode(g_CoreDD->directDraw, width, height, bits);
    if (r != DD_OK) {
        ShowDDError("SetDisplaymode Failure - Initialized Constructor", r);
        return 0;
    }
    return 1;
}

int32_t CoreDD_GetDirectDraw2(CoreDD* dd) {
    if (!dd || !dd->directDraw) {
        DD_ERROR();
        return 0;
    }
    // The interface is asked for once; later calls find it here and return 1.
    if (dd->directDraw2) return 1;
    int32_t r = plat::DisplayQuerySecond(dd->directDraw, &dd->directDraw2);
    if (r != DD_OK) {
        ShowDDError("CoreDD - QueryInterface()", r);
        // Null again, so that CoreDD_IsInitialized answers 0 and a later call asks anew.
        dd->directDraw2 = nullptr;
        return 0;
    }
    return 1;
}

void CoreDD_Destroy(CoreDD* dd) {
    if (!dd) {
        DD_ERROR();
        return;
    }
    plat::MessageBeep(plat::MB_ICONEXCLAMATION);
    // Without the second interface nothing was built on the device; the
    // process end gives it up.
    if (!dd->directDraw2) return;
    // The order from here on matters: the mode is restored while the interface is alive, then
    // surfaces, palette and clipper go, then the two interfaces, and last the record that holds
    // all these pointers.
    if (dd->fullScreen) plat::DisplayRestoreMode(dd->directDraw2);
    // Slot 0 is skipped because the back buffer has a field of its own.
    for (int i = 1; i < kCoreDDSlots; ++i) {
        if (!dd->offScreens[i]) continue;
        plat::SurfaceRelease(dd->offScreens[i]);
        dd->offScreens[i] = nullptr;
    }
    dd->offScreenCount = 0;
    if (dd->backBuffer) plat::SurfaceRelease(dd->backBuffer);
    dd->backBuffer = nullptr;
    if (dd->primary) plat::SurfaceRelease(dd->primary);
    dd->primary = nullptr;
    if (dd->newSurface) plat::SurfaceRelease(dd->newSurface);
    dd->newSurface = nullptr;
    if (dd->palette) DDPal_Release(dd->palette);
    dd->palette = nullptr;
    if (dd->clipper) DDClip_Release(dd->clipper);
    dd->clipper = nullptr;
    plat::DisplayRelease(dd->directDraw2);
    dd->directDraw2 = nullptr;
    if (dd->directDraw) plat::DisplayRelease(dd->directDraw);
    dd->directDraw = nullptr;
    // The record is freed below, so neither global may go on pointing at it.
    // CoreDD_SetDisplayMode, for one, then finds null and returns 0.
    if (g_CoreDD == dd) g_CoreDD = nullptr;
    if (g_CoreDDTile == dd) g_CoreDDTile = nullptr;
    DDFreeRecord(dd);
}

// Starts an existing record over with a new device instead of allocating one. Palette, clipper,
// newSurface and the stored width and height are left alone. A failure after the device is created
// returns 0 and leaves that device in the record.
int32_t CoreDD_Init(CoreDD* dd) {
    if (!dd) {
        DD_ERROR();
        return 0;
    }
    // What the record held is given up before it is forgotten.
    for (int i = 1; i < kCoreDDSlots; ++i) {
        if (dd->offScreens[i]) plat::SurfaceRelease(dd->offScreens[i]);
        dd->offScreens[i] = nullptr;
        // A pixel pointer means nothing without its surface. offScreenInfo is not cleared, but
        // UsedOffScreenInfo checks the surface pointer first and gives out no info for an empty
        // slot.
        dd->offScreenPixels[i] = nullptr;
    }
    if (dd->backBuffer) plat::SurfaceRelease(dd->backBuffer);
    if (dd->primary) plat::SurfaceRelease(dd->primary);
    if (dd->directDraw2) plat::DisplayRelease(dd->directDraw2);
    if (dd->directDraw) plat::DisplayRelease(dd->directDraw);
    dd->directDraw = nullptr;
    // From here CoreDD_IsInitialized answers 0 until CoreDD_GetDirectDraw2 is called again.
    dd->directDraw2 = nullptr;
    dd->primary = nullptr;
    dd->backBuffer = nullptr;
    dd->primaryPixels = nullptr;
    dd->backPixels = nullptr;
    dd->offScreenCount = 0;
    for (int32_t& k : dd->keyed) k = 0;
    dd->window = 0;

    int32_t r = plat::DisplayCreate(&dd->directDraw);
    if (r != DD_OK) {
        ShowDDError("Init() - DirectDrawCreate", r);
        return 0;
    }
    // Binds the device to g_MainWindow, since the record's own window has just been set to 0.
    r = plat::DisplaySetCooperativeLevel(dd->directDraw, g_MainWindow, kCoopInit);
    if (r != DD_OK) {
        ShowDDError("Init() - SetCooperativeLevel", r);
        return 0;
    }
    r = plat::DisplaySetMode(dd->directDraw, 640, 480, 8);
    if (r != DD_OK) {
        ShowDDError("Init() - SetDisplayMode", r);
        return 0;
    }
    return 1;
}

// ---- Accessors -------------------------------------------------------------------

namespace {
// Reads one member through a pointer to member. A null record is reported and gives T{}, so
// numbers come back as 0 and pointers as null.
template <typename T>
T Field(CoreDD* dd, T CoreDD::*field) {
    if (!dd) {
        DD_ERROR();
        return T{};
    }
    return dd->*field;
}

// Only a null record is reported; an empty slot or a number outside the off-screen range is an
// ordinary null answer.
const SurfaceInfo* UsedOffScreenInfo(CoreDD* dd, int32_t index) {
    if (!dd) {
        DD_ERROR();
        return nullptr;
    }
    if (!CoreDDIsOffScreenIndex(index) || !dd->offScreens[index]) return nullptr;
    return &dd->offScreenInfo[index];
}
}  // namespace

int32_t CoreDD_IsFullScreen(CoreDD* dd) { return Field(dd, &CoreDD::fullScreen); }
int32_t CoreDD_GetWidth(CoreDD* dd) { return Field(dd, &CoreDD::width); }
int32_t CoreDD_GetHeight(CoreDD* dd) { return Field(dd, &CoreDD::height); }
int32_t CoreDD_GetBitDepth(CoreDD* dd) { return Field(dd, &CoreDD::bitsPerPixel); }
plat::Wnd CoreDD_GetWindow(CoreDD* dd) { return Field(dd, &CoreDD::window); }
int32_t CoreDD_GetOffScreenCount(CoreDD* dd) { return int32_t(Field(dd, &CoreDD::offScreenCount)); }
int32_t CoreDD_GetNumOffScreens(CoreDD* dd) { return CoreDD_GetOffScreenCount(dd); }
int32_t CoreDD_HasPalette(CoreDD* dd) { return Field(dd, &CoreDD::palette) ? 1 : 0; }
// Tests the second interface, not the first, and accepts a null record without a report.
int32_t CoreDD_IsInitialized(CoreDD* dd) { return dd && dd->directDraw2 ? 1 : 0; }

// Answers 0 for the primary and the back buffer even when they exist, as only off-screen slots
// count.
int32_t CoreDD_IsSurfaceSlotUsed(CoreDD* dd, int32_t index) { return UsedOffScreenInfo(dd, index) ? 1 : 0; }

const SurfaceInfo* CoreDD_GetSurfaceInfo(CoreDD* dd, int32_t index) {
    if (!dd) {
        DD_ERROR();
        return nullptr;
    }
    // The info of the primary and the back buffer is given out without a check that the surface
    // exists, unlike that of an off-screen slot.
    if (index == -1) return &dd->primaryInfo;
    if (index == 0) return &dd->backInfo;
    // Slot 25 is a valid index but has no info to give.
    if (index >= kCoreDDSlots - 1) return nullptr;
    return UsedOffScreenInfo(dd, index);
}

namespace {
// A field of the info of a registered off-screen surface, else 0.
int32_t InfoField(CoreDD* dd, int32_t index, int32_t SurfaceInfo::*field) {
    // A 0 can be the stored value or mean an empty slot; CoreDD_IsSurfaceSlotUsed tells the two
    // apart.
    const SurfaceInfo* info = UsedOffScreenInfo(dd, index);
    return info ? info->*field : 0;
}
}  // namespace

// This getter and the three after it see off-screen slots only: index 0 gives 0 here, while
// CoreDD_GetSurfaceInfo with index 0 returns the back buffer's info.
int32_t CoreDD_GetSurfaceIndex(CoreDD* dd, int32_t index) { return InfoField(dd, index, &SurfaceInfo::index); }
int32_t CoreDD_GetSurfaceWidth(CoreDD* dd, int32_t index) { return InfoField(dd, index, &SurfaceInfo::width); }
int32_t CoreDD_GetSurfaceHeight(CoreDD* dd, int32_t index) { return InfoField(dd, index, &SurfaceInfo::height); }
int32_t CoreDD_IsSurfaceInSystemMemory(CoreDD* dd, int32_t index) {
    return InfoField(dd, index, &SurfaceInfo::systemMemory);
}

// Frees the records with their palette and clipper records. Unlike CoreDD_Destroy it releases no
// surfaces or interfaces and restores no display mode.
void CoreDDResetForTests() {
    auto forget = [](CoreDD* dd) {
        if (!dd) return;
        DDFreeRecord(dd->palette);
        DDFreeRecord(dd->clipper);
        DDFreeRecord(dd);
    };
    // Both globals may hold the same record; this test keeps it from being freed twice.
    if (g_CoreDDTile != g_CoreDD) forget(g_CoreDDTile);
    forget(g_CoreDD);
    g_CoreDD = nullptr;
    g_CoreDDTile = nullptr;
    g_CoreDDForceSystemMemory = 1;
}
KEZ_REGISTER_TEST_RESET(g_coreDDResetRegistered, Graphics, &CoreDDResetForTests);
