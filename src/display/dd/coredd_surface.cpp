// The wrapper's surface operations: the primary and back buffer, off-screen
// surfaces registered under an index, fills, copies with and without a
// source colour key, copies of memory pixels, locks, restores, the palette,
// the present and the release of everything.
#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "display/dd/coredd.h"
#include "display/dd/coredd_internal.h"
#include "display/dd/ddclip.h"
#include "display/dd/dderr.h"
#include "display/dd/ddpal.h"
#include "platform/platform.h"

namespace {

// The description's flags name the fields that carry a value, here the caps and the back buffer
// count. A full-screen primary has no size of its own, since it takes that of the display mode.
constexpr uint32_t kDescPrimaryChain = plat::kDescCaps | plat::kDescBackBufferCount;            // 0x21
constexpr uint32_t kCapsPrimaryChain = plat::kCapsPrimary | plat::kCapsFlip | plat::kCapsComplex;  // 0x218
// Width and height count only when flagged, so the descriptions that set them, for the windowed
// back buffer and off-screen surfaces, use this mask.
constexpr uint32_t kDescSized = plat::kDescCaps | plat::kDescHeight | plat::kDescWidth;          // 7
// A lost surface is restored and the operation tried again while the
// restore succeeds; a device that keeps losing it is given up on.
constexpr int kLostRetries = 8;

// Guard for the operations that need the second interface. It returns true when the caller must
// stop and has already reported the error, so callers just return their own failure value, which
// is 0, null or DDERR_GENERIC depending on the function.
bool NoDevice(CoreDD* dd) {
    if (dd && dd->directDraw2) return false;
    DD_ERROR();
    return true;
}

// DirectDraw identifies a description by its size field, so descriptions start here both before a
// create and before a query that fills them in.
plat::SurfaceDesc EmptyDesc() {
    plat::SurfaceDesc d;
    d.size = plat::kSurfaceDescSize;
    return d;
}

// The surface of an index, or null after the box with the fetch caption.
plat::Surface* Fetch(CoreDD* dd, int32_t index, const char* caption) {
    plat::Surface* s = CoreDD_FetchSurface(dd, index);
    // An empty slot has no error code of its own, so DD_OK is passed along with the caption. An
    // index outside -1 to 25 has also been reported by CoreDD_FetchSurface by this point.
    if (!s) ShowDDError(caption, DD_OK);
    return s;
}

// Creates a surface and takes its second interface; the first is given up.
int32_t CreateAndQuery(CoreDD* dd, plat::SurfaceDesc* desc, plat::Surface** into, const char* createCaption,
                       const char* queryCaption) {
    int32_t r = plat::SurfaceCreate(dd->directDraw2, desc, &dd->newSurface);
    if (r != DD_OK) {
        ShowDDError(createCaption, r);
        dd->newSurface = nullptr;
        return r;
    }
    // The second interface holds its own reference, so the first can be released whether or not
    // the query worked. When the query fails, that release drops the only reference and the new
    // surface goes away with it.
    r = plat::SurfaceQuerySecond(dd->newSurface, into);
    plat::SurfaceRelease(dd->newSurface);
    dd->newSurface = nullptr;
    if (r != DD_OK) {
        *into = nullptr;
        ShowDDError(queryCaption, r);
    }
    return r;
}

// Reads the size back from the surface instead of trusting the requested one, because a primary is
// created without a width or height. When the description can't be had, the info keeps its former
// values.
void StoreInfo(CoreDD* dd, int32_t index, SurfaceInfo* info) {
    plat::SurfaceDesc desc = EmptyDesc();
    if (!CoreDD_GetSurfaceDesc(dd, index, &desc)) return;
    info->width = int32_t(desc.width);
    info->height = int32_t(desc.height);
    info->systemMemory = 0;
}

// The fill loop of the four fill operations.
int32_t Fill(CoreDD* dd, int32_t index, const plat::SurfRect* rect, uint32_t colour, const char* name,
             const char* fetchCaption, const char* restoreCaption) {
    if (!dd) {
        DD_ERROR();
        return 0;
    }
    plat::Surface* s = Fetch(dd, index, fetchCaption);
    if (!s) return 0;
    plat::BltEffects fx;
    fx.size = 100;
    fx.fillColour = colour;
    // One restore is allowed per fill. If the surface is lost a second time, the loop falls
    // through to the error box and returns 0.
    bool restored = false;
    for (;;) {
        int32_t r = plat::SurfaceBlt(s, rect, nullptr, nullptr, plat::kBltColourFill, &fx);
        if (r == DD_OK) return 1;
        // A busy device is polled without a limit or a pause; the call returns only once the fill
        // is accepted or fails with another code.
        if (r == DDERR_WASSTILLDRAWING) continue;
        if (r == DDERR_SURFACELOST && !restored) {
            // The fill is made again on the restored memory: a fill that did
            // not happen is not reported as done.
            int32_t restore = CoreDD_RestoreSurface(dd, index);
            if (restore != DD_OK) {
                ShowDDError(restoreCaption, restore);
                return 0;
            }
            restored = true;
            continue;
        }
        char caption[64];
        std::snprintf(caption, sizeof(caption), "CoreDD - %s()", name);
        ShowDDError(caption, r);
        return 0;
    }
}

// Runs a copy again after restoring every surface, while the restore works.
template <typename Copy>
int32_t WithRestore(CoreDD* dd, Copy copy) {
    // The copy runs at most nine times with eight restores between the runs: attempts 0 to 7 may
    // restore, attempt 8 returns the loss. Every surface is restored, not just one, because the
    // code doesn't tell whether the source or the destination was lost. Any other error goes
    // straight back to the caller.
    for (int attempt = 0;; ++attempt) {
        int32_t r = copy();
        if (r != DDERR_SURFACELOST) return r;
        if (attempt == kLostRetries || CoreDD_RestoreAll(dd) != DD_OK) return r;
    }
}

// Shared body of the two image copies, with the back buffer as the fixed destination. The
// rectangles are passed on as given, so source and destination may differ in size. A failed copy
// shows no box of its own; the caller sees only 0.
int32_t BlitToBack(CoreDD* dd, const plat::SurfRect* destination, int32_t index, const plat::SurfRect* sourceRect,
                   const char* fetchCaption) {
    if (!dd) {
        DD_ERROR();
        return 0;
    }
    plat::Surface* s = Fetch(dd, index, fetchCaption);
    if (!s) return 0;
    uint32_t flags = plat::kBltWait;
    // The primary, index -1, has no entry in keyed, so the index is tested before the array is
    // read. A key set on a surface therefore applies to its later image copies without the caller
    // asking for it.
    if (index >= 0 && dd->keyed[index] == 1) flags |= plat::kBltKeySource;
    int32_t r = WithRestore(dd, [&] { return plat::SurfaceBlt(dd->backBuffer, destination, s, sourceRect, flags, nullptr); });
    return r == DD_OK ? 1 : 0;
}

// Locks or unlocks the memory pages of a surface, which is different from locking its pixels for
// access. Page locking makes sense only for system memory, so a surface recorded as lying
// elsewhere is refused before the device is called.
int32_t PageOperation(CoreDD* dd, int32_t index, bool lock) {
    if (NoDevice(dd)) return 0;
    plat::Surface* s = Fetch(dd, index, lock ? "PageLockSurface() - FetchSurface" : "PageUnlockSurface() - FetchSurface");
    if (!s) return 0;
    if (!CoreDD_IsSurfaceInSystemMemory(dd, index)) {
        LogErr("Surface is NOT in SYSTEM MEMORY!", __FILE__, __LINE__);
        return 0;
    }
    int32_t r = lock ? plat::SurfacePageLock(s, 0) : plat::SurfacePageUnlock(s, 0);
    if (r != DD_OK) {
        ShowDDError(lock ? "CoreDD - PageLock()" : "CoreDD - PageUnlock()", r);
        return 0;
    }
    return 1;
}

}  // namespace

// ---- Primary and back buffer ------------------------------------------------------------

int32_t CoreDD_InitPrimAndBack(CoreDD* dd, int32_t width, int32_t height, int32_t backBuffers) {
    // Unlike most operations here, this one returns a DirectDraw code, so success is DD_OK and not
    // 1. An early return leaves the surfaces created so far in the record, where CoreDD_ReleaseAll
    // finds them.
    if (NoDevice(dd)) return DDERR_GENERIC;
    plat::SurfaceDesc local = EmptyDesc();
    dd->primaryDesc = EmptyDesc();
    int32_t r;
    // Full screen creates one flipping chain and asks it for its back buffer; width and height go
    // unused because the display mode decides them. Windowed mode can't flip, so it creates a
    // plain primary and a separate back buffer of the requested size, which CoreDD_Present copies
    // across.
    if (dd->fullScreen) {
        dd->primaryDesc.flags = kDescPrimaryChain;
        dd->primaryDesc.backBufferCount = uint32_t(backBuffers);
        dd->primaryDesc.caps = kCapsPrimaryChain;
        r = CreateAndQuery(dd, &dd->primaryDesc, &dd->primary, "Create primary Surface Failure",
                           "Get Primary Surface2 Failure");
        if (r != DD_OK) return r;
        r = plat::SurfaceGetAttached(dd->primary, plat::kCapsBackBuffer, &dd->backBuffer);
        if (r != DD_OK) {
            ShowDDError("GetBackBuffer Failure", r);
            return r;
        }
    } else {
        int w = 0, h = 0;
        plat::GetClientSize(dd->window, &w, &h);
        // The present copies to this rectangle, which starts at the screen's origin and has the
        // size of the client area.
        dd->rect = plat::SurfRect{0, 0, w, h};
        dd->primaryDesc.flags = plat::kDescCaps;
        dd->primaryDesc.caps = plat::kCapsPrimary;
        r = CreateAndQuery(dd, &dd->primaryDesc, &dd->primary, "Create primary Surface Failure",
                           "Get Primary Surface2 Failure");
        if (r != DD_OK) return r;
        local.flags = kDescSized;
        local.width = uint32_t(width);
        local.height = uint32_t(height);
        local.caps = plat::kCapsOffScreenPlain | (g_CoreDDForceSystemMemory ? plat::kCapsSystemMemory : 0);
        r = CreateAndQuery(dd, &local, &dd->backBuffer, "Create BackBuffer Surface Failure",
                           "Get BackBuf Surface2 Failure");
        if (r != DD_OK) return r;
        // The clipper needs the primary and the window, so it comes after both surfaces. Failing
        // to get one is logged but doesn't fail the initialisation.
        dd->clipper = DDClip_CreateClipper(dd->directDraw2, dd->primary, dd->window);
        if (!dd->clipper) LogErr("Failed to creat Clipper Class!", __FILE__, __LINE__);
    }
    // Both surfaces must be in the record by now, since the description is fetched by index.
    StoreInfo(dd, 0, &dd->backInfo);
    StoreInfo(dd, -1, &dd->primaryInfo);
    return DD_OK;
}

// A shorter way to a flipping chain: one back buffer, whatever the record's fullScreen says, with
// no clipper and no stored surface info. It returns 1 or 0, not a DirectDraw code.
int32_t CoreDD_InitMainSurfaces(CoreDD* dd) {
    if (NoDevice(dd)) return 0;
    dd->primaryDesc = EmptyDesc();
    dd->primaryDesc.flags = kDescPrimaryChain;
    dd->primaryDesc.backBufferCount = 1;
    dd->primaryDesc.caps = kCapsPrimaryChain;
    if (CreateAndQuery(dd, &dd->primaryDesc, &dd->primary, "InitMainSurfaces() - CreateSurface",
                       "Get Primary Surface2 Failure") != DD_OK)
        return 0;
    int32_t r = plat::SurfaceGetAttached(dd->primary, plat::kCapsBackBuffer, &dd->backBuffer);
    if (r != DD_OK) {
        ShowDDError("InitMainSurfaces() - GetAttachedSurface", r);
        return 0;
    }
    return 1;
}

int32_t CoreDD_SetClientRect(CoreDD* dd, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!dd) {
        DD_ERROR();
        return 0;
    }
    // Negative arguments are defaults, but not the same ones on each side: a negative left or top
    // keeps the current value, while a negative right or bottom becomes the record's width or
    // height. With a 640 by 480 record, (10, -1, -1, 300) gives left 10, the old top, right 640
    // and bottom 300.
    plat::SurfRect r = dd->rect;
    if (left >= 0) r.left = left;
    if (top >= 0) r.top = top;
    r.right = right < 0 ? dd->width : right;
    r.bottom = bottom < 0 ? dd->height : bottom;
    // The client area lies at the screen's origin: the conversion keeps it.
    dd->rect = r;
    if (!dd->fullScreen) {
        // The windowed back buffer has to match the rectangle's size, so it is replaced. Its
        // pointer and locked pixels are cleared first, so that an empty rectangle or a failed
        // creation leaves null and not a released surface. Pointers to the old back buffer held by
        // callers are invalid after this.
        if (dd->backBuffer) plat::SurfaceRelease(dd->backBuffer);
        dd->backBuffer = nullptr;
        dd->backPixels = nullptr;
        int32_t w = r.right - r.left, h = r.bottom - r.top;
        if (w > 0 && h > 0) dd->backBuffer = CoreDD_CreateOffScreenSurface(dd, uint32_t(w), uint32_t(h));
        if (!dd->backBuffer) {
            LogErr("Failed to re-create back buffer!", __FILE__, __LINE__);
        } else {
            // The info gives the stride of copies into the back buffer.
            StoreInfo(dd, 0, &dd->backInfo);
        }
    }
    return 1;
}

int32_t CoreDD_GetAvailableMemory(CoreDD* dd, uint32_t* total, uint32_t* free) {
    if (NoDevice(dd)) return 0;
    if (!total || !free) {
        DD_ERROR();
        return 0;
    }
    // The question is asked for the caps of the primary's description, so the answer depends on
    // how the primary was last set up.
    int32_t r = plat::DisplayGetAvailableMemory(dd->directDraw2, dd->primaryDesc.caps, total, free);
    if (r != DD_OK) {
        ShowDDError("Get Available memory", r);
        return 0;
    }
    return 1;
}

// The caller must have set the description's size field, as EmptyDesc does, before passing it in.
int32_t CoreDD_GetSurfaceDesc(CoreDD* dd, int32_t index, plat::SurfaceDesc* desc) {
    if (!dd || !desc) {
        DD_ERROR();
        return 0;
    }
    plat::Surface* s = Fetch(dd, index, "GetSurfaceDesc() - FetchSurface");
    if (!s) return 0;
    int32_t r = plat::SurfaceGetDesc(s, desc);
    if (r != DD_OK) {
        ShowDDError("CoreDD - GetSurfaceDesc()", r);
        return 0;
    }
    return 1;
}

// ---- Off-screen surfaces -----------------------------------------------------------------

plat::Surface* CoreDD_CreateOffScreenSurface(CoreDD* dd, uint32_t width, uint32_t height) {
    if (NoDevice(dd)) return nullptr;
    uint32_t total = 0, free = 0;
    int32_t r = plat::DisplayGetAvailableMemory(dd->directDraw2, dd->primaryDesc.caps, &total, &free);
    if (r != DD_OK) {
        ShowDDError("CreateOffScreenSurface", r);
        // With no free memory known, every surface that isn't empty counts as too large and goes
        // to system memory.
        free = 0;
    }
    plat::SurfaceDesc desc = EmptyDesc();
    desc.flags = kDescSized;
    desc.width = width;
    desc.height = height;
    // The need is counted as one byte per pixel: 640 by 480 is 307200, so with 300000 bytes free
    // the surface goes to system memory. The product is taken in 64 bits because 65536 by 65536
    // would wrap to 0 in 32 bits and seem to fit.
    bool system = uint64_t(width) * height > free || g_CoreDDForceSystemMemory;
    desc.caps = plat::kCapsOffScreenPlain | (system ? plat::kCapsSystemMemory : 0);
    r = plat::SurfaceCreate(dd->directDraw2, &desc, &dd->newSurface);
    if (r != DD_OK) {
        dd->newSurface = nullptr;
        LogErr("Failed to create surface", __FILE__, __LINE__);
        ShowDDError("CreateOffScreenSurface()", r);
        return nullptr;
    }
    plat::Surface* second = nullptr;
    r = plat::SurfaceQuerySecond(dd->newSurface, &second);
    plat::SurfaceRelease(dd->newSurface);
    dd->newSurface = nullptr;
    if (r != DD_OK) {
        ShowDDError("Get Offscreen Surface2 Failure", r);
        return nullptr;
    }
    return second;
}

int32_t CoreDD_AddOffScreen(CoreDD* dd, plat::Surface* surface, int32_t index) {
    if (NoDevice(dd) || !surface) {
        // NoDevice has already reported a missing record or device, so only a null surface is
        // reported here, and each mistake gives one report.
        if (dd && dd->directDraw2) DD_ERROR();
        return 0;
    }
    // Only an off-screen index whose slot is free: anything else would write
    // outside the slots or lose the surface already there.
    if (!CoreDDIsOffScreenIndex(index) || dd->offScreens[index]) {
        DD_ERROR();
        return 0;
    }
    // The slots for 1 to 25 outnumber the allowed surfaces, so a free slot isn't enough. With 23
    // registered the test is 24 >= 25 and passes; with 24 it is 25 >= 25 and the surface is
    // refused.
    if (dd->offScreenCount + 1 >= kCoreDDMaxOffScreens + 1) {
        LogErr("Too many OffScreens!", __FILE__, __LINE__);
        return 0;
    }
    ++dd->offScreenCount;
    dd->offScreens[index] = surface;
    // A colour key belongs to the surface, not to the index, so a newcomer starts without one.
    dd->keyed[index] = 0;
    plat::SurfaceDesc desc = EmptyDesc();
    int32_t r = plat::SurfaceGetDesc(surface, &desc);
    if (r != DD_OK) {
        ShowDDError("GetSurfaceDesc", r);
        // The surface is already registered, so this still counts as success; only its info is not
        // filled in.
        return 1;
    }
    dd->offScreenInfo[index] = SurfaceInfo{index, int32_t(desc.width), int32_t(desc.height),
                                           (desc.caps & plat::kCapsSystemMemory) ? 1 : 0};
    return 1;
}

// Null has two meanings here: an index outside the range, which is reported, or a valid index with
// no surface, which is not. Fetch adds the box for both.
plat::Surface* CoreDD_FetchSurface(CoreDD* dd, int32_t index) {
    if (!dd) {
        DD_ERROR();
        return nullptr;
    }
    plat::Surface** field = CoreDDSurfaceField(dd, index);
    if (!field) {
        DD_ERROR();
        return nullptr;
    }
    return *field;
}

void CoreDD_ReleaseSurface(CoreDD* dd, int32_t index) {
    plat::Surface** field = dd ? CoreDDSurfaceField(dd, index) : nullptr;
    if (!field) {
        DD_ERROR();
        return;
    }
    // Releasing an empty slot is allowed and does nothing. Returning here also keeps
    // offScreenCount from being lowered for a surface that was never counted.
    if (!*field) return;
    // The pointer goes with the surface: a second release or a later use
    // would reach freed memory.
    plat::SurfaceRelease(*field);
    *field = nullptr;
    *CoreDDPixelsField(dd, index) = nullptr;
    if (CoreDDIsOffScreenIndex(index)) {
        --dd->offScreenCount;
        dd->keyed[index] = 0;
    }
}

// ---- Palette -----------------------------------------------------------------------------------

int32_t CoreDD_CreatePalette(CoreDD* dd, const PalEntry* table, int32_t count, int32_t apply) {
    if (NoDevice(dd)) return 0;
    // The old palette is released before the new one is made, and the result is assigned even when
    // it is null, so a failure leaves the record with no palette and never with the released one.
    if (dd->palette) DDPal_Release(dd->palette);
    dd->palette = DDPal_CreatePalette(dd->directDraw2, table, count, dd->fullScreen, apply);
    if (!dd->palette) {
        LogErr("Failed to Create Palette", __FILE__, __LINE__);
        return 0;
    }
    return 1;
}

int32_t CoreDD_SetSurfacePalette(CoreDD* dd, int32_t index) {
    if (NoDevice(dd) || !dd->palette) {
        if (dd && dd->directDraw2) DD_ERROR();
        return 0;
    }
    plat::Surface* s = Fetch(dd, index, "SetPalette() - FetchSurface");
    if (!s) return 0;
    int32_t r = DDPal_SetSurfacePalette(dd->palette, s);
    if (r != DD_OK) {
        ShowDDError("SetPalette() - lpSurface->SetPalette", r);
        return 0;
    }
    return 1;
}

// Announces the palette of the primary and the back buffer; it sets neither.
int32_t CoreDD_SetPalette(CoreDD* dd, int32_t, const BgrEntry* table) {
    if (!dd || !table) {
        DD_ERROR();
        return 0;
    }
    plat::MessageBox("About to Set Primary Palette", "SetPalette()", plat::MB_OK);
    plat::MessageBox("About to Set Back Buffer Palette", "SetPalette()", plat::MB_OK);
    plat::MessageBox("Set Palette for Back Buf", "SetPalette()", plat::MB_OK);
    return 1;
}

// ---- Fills and colour key -------------------------------------------------------------------------

int32_t CoreDD_ClearSurface(CoreDD* dd, int32_t index) {
    return Fill(dd, index, nullptr, 0, "ClearSurface", "ClearSurface() - FetchSurface",
                "ClearSurface() - RestoreSurface");
}

int32_t CoreDD_FillSurface(CoreDD* dd, int32_t index, uint32_t colour) {
    return Fill(dd, index, nullptr, colour, "FillSurface", "FillSurface() - FetchSurface",
                "FillSurface() - RestoreSurface");
}

int32_t CoreDD_FillSurfaceRect(CoreDD* dd, int32_t index, int32_t left, int32_t top, int32_t right, int32_t bottom,
                               uint32_t colour) {
    plat::SurfRect rect{left, top, right, bottom};
    return Fill(dd, index, &rect, colour, "FillSurfaceRect", "FillSurfaceRect() - FetchSurface",
                "FillSurfaceRect() - RestoreSurface");
}

int32_t CoreDD_FillSurfaceRGB(CoreDD* dd, int32_t index, uint32_t colorref) {
    // A COLORREF holds red in its low byte, while the fill value needs red in the high one, so the
    // two are swapped. For 0xFF8040, red is 0x40, green 0x80 and blue 0xFF, which gives 0x4080FF.
    uint32_t red = colorref & 0xFF, green = (colorref >> 8) & 0xFF, blue = (colorref >> 16) & 0xFF;
    return Fill(dd, index, nullptr, red * 65536 + green * 256 + blue, "FillSurfaceRGB",
                "FillSurfaceRGB() - FetchSurface", "FillSurfaceRGB - RestoreSurface");
}

int32_t CoreDD_SetTransparentColor(CoreDD* dd, int32_t index, uint32_t colour) {
    if (NoDevice(dd)) return 0;
    plat::Surface* s = Fetch(dd, index, "SetTransparentColor() - FetchSurface");
    if (!s) return 0;
    // The key is a range from low to high; the same colour at both ends makes exactly one colour
    // transparent.
    int32_t r = plat::SurfaceSetColourKey(s, plat::kKeySourceBlt, colour, colour);
    if (r != DD_OK) {
        ShowDDError("SetTransparentColor() - SetColorKey", r);
        return 0;
    }
    // The primary has no entry in keyed, so writing at index -1 would land in front of the array.
    if (index != -1) dd->keyed[index] = 1;
    // Every keyed copy sets the key: the notice comes once, not per copy.
    if (!dd->keySuccessShown) {
        dd->keySuccessShown = 1;
        plat::MessageBox("SetColorKey - SUCCESS", "SetTransparentColor()", plat::MB_OK);
    }
    return 1;
}

// ---- Copies -------------------------------------------------------------------------------------------

int32_t CoreDD_BlitRect(CoreDD* dd, plat::Surface* source, plat::Surface* destination, int32_t x, int32_t y,
                        const plat::SurfRect* sourceRect, uint32_t flags) {
    if (NoDevice(dd)) return 0;
    if (!source || !destination || !sourceRect) {
        DD_ERROR();
        return 0;
    }
    // The destination takes the source's size, so nothing is stretched: a source from 5 to 25
    // drawn at x 10 covers 10 to 30.
    plat::SurfRect d{x, y, x + (sourceRect->right - sourceRect->left), y + (sourceRect->bottom - sourceRect->top)};
    // This copy works on surface pointers, so keyed isn't consulted and the caller asks for
    // transparency by flag. It waits for the device whether or not DDBLTFAST_WAIT is given.
    uint32_t bltFlags = plat::kBltWait | ((flags & DDBLTFAST_SRCCOLORKEY) ? plat::kBltKeySource : 0);
    int32_t r = WithRestore(dd, [&] { return plat::SurfaceBlt(destination, &d, source, sourceRect, bltFlags, nullptr); });
    return r == DD_OK ? 1 : 0;
}

int32_t CoreDD_BlitImage(CoreDD* dd, int32_t x, int32_t y, int32_t index, const plat::SurfRect* sourceRect) {
    if (!sourceRect) {
        DD_ERROR();
        return 0;
    }
    plat::SurfRect d{x, y, x + (sourceRect->right - sourceRect->left), y + (sourceRect->bottom - sourceRect->top)};
    return BlitToBack(dd, &d, index, sourceRect, "BlitImage() - FetchSurface");
}

// Both rectangles come from the caller, so this is the copy that can scale, whereas
// CoreDD_BlitImage derives a destination of the source's size.
int32_t CoreDD_BlitImageRect(CoreDD* dd, const plat::SurfRect* destinationRect, int32_t index,
                             const plat::SurfRect* sourceRect) {
    return BlitToBack(dd, destinationRect, index, sourceRect, "BlitImageRect() - FetchSurface");
}

int32_t CoreDD_BlitBits(CoreDD* dd, int32_t x, int32_t y, int32_t index, const uint8_t* pixels, uint32_t byteCount,
                        int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t sourcePitch) {
    // Pixels are one byte each, and byteCount is the size of the rectangle, not of the whole
    // source. For left 10, top 2, right 42, bottom 18 the rectangle is 32 by 16, byteCount must be
    // 512, and reading starts at 2 * sourcePitch + 10.
    int32_t w = right - left, h = bottom - top;
    // Beyond the byte count: a rectangle that reads before the pixels or
    // rows that overlap are refused too.
    if (NoDevice(dd) || !pixels || w <= 0 || h <= 0 || left < 0 || top < 0 || sourcePitch < right ||
        uint64_t(byteCount) != uint64_t(w) * uint64_t(h)) {
        if (dd && dd->directDraw2) DD_ERROR();
        return 0;
    }
    if (!Fetch(dd, index, "BlitBits() - FetchSurface")) return 0;
    const SurfaceInfo* info = CoreDD_GetSurfaceInfo(dd, index);
    if (!info) {
        ShowDDError("CoreDD - CoreDDBlitBits() - Unable to get SurfaceDesc", DDERR_GENERIC);
        return 0;
    }
    int32_t stride = info->width;
    // Locking just this area yields the address of its top left pixel, which is why the row copy
    // adds neither x nor y to the pointer.
    plat::SurfRect area{x, y, x + w, y + h};
    uint8_t* to = CoreDD_GetSurfaceMemory(dd, index, &area);
    if (!to) {
        ShowDDError("CoreDD - BlitBits() - Failed to get mem ptr!", DDERR_GENERIC);
        return 0;
    }
    for (int32_t row = 0; row < h; ++row)
        std::memcpy(to + size_t(row) * stride, pixels + size_t(top + row) * sourcePitch + left, size_t(w));
    if (!CoreDD_ReleaseSurfaceMemory(dd, index)) {
        ShowDDError("CoreDD - BlitBits() - Failed to release mem ptr!", DDERR_GENERIC);
        return 0;
    }
    return 1;
}

// ---- Locks ---------------------------------------------------------------------------------------------

uint8_t* CoreDD_LockSurface(CoreDD* dd, int32_t index, const plat::SurfRect* rect, int32_t wait) {
    if (NoDevice(dd)) return nullptr;
    plat::Surface* s = Fetch(dd, index, "LockSurface() - FetchSurface");
    if (!s) return nullptr;
    plat::SurfaceDesc desc = EmptyDesc();
    uint32_t flags = wait ? plat::kLockWait : 0;
    int32_t r;
    // A busy surface is tried again even when wait is 0; the flag only decides whether the device
    // itself does the waiting.
    do {
        r = plat::SurfaceLock(s, rect, &desc, flags);
    } while (r == DDERR_WASSTILLDRAWING);
    // The restore readies the surface for a later call, but this lock still fails with the box and
    // null. Its pixels have to be drawn anew in any case.
    if (r == DDERR_SURFACELOST) CoreDD_RestoreSurface(dd, index);
    if (r != DD_OK) {
        ShowDDError("CoreDD - LockSurface()", r);
        return nullptr;
    }
    *CoreDDPixelsField(dd, index) = desc.pixels;
    return desc.pixels;
}

int32_t CoreDD_UnlockSurface(CoreDD* dd, int32_t index) {
    if (NoDevice(dd)) return 0;
    plat::Surface* s = Fetch(dd, index, "UnlockSurface() - FetchSurface");
    if (!s) return 0;
    uint8_t** pixels = CoreDDPixelsField(dd, index);
    // The stored address shows that the surface is locked, so an unlock without a lock returns 0
    // without a box. It is cleared only after a successful unlock, so a failed one can be tried
    // again.
    if (!*pixels) return 0;
    int32_t r = plat::SurfaceUnlock(s, *pixels);
    if (r != DD_OK) {
        ShowDDError("CoreDD - UnlockSurface()", r);
        return 0;
    }
    *pixels = nullptr;
    return 1;
}

uint8_t* CoreDD_GetSurfaceMemory(CoreDD* dd, int32_t index, const plat::SurfRect* rect) {
    return CoreDD_LockSurface(dd, index, rect, 1);
}

int32_t CoreDD_ReleaseSurfaceMemory(CoreDD* dd, int32_t index) { return CoreDD_UnlockSurface(dd, index); }

int32_t CoreDD_PageLock(CoreDD* dd, int32_t index) { return PageOperation(dd, index, true); }
int32_t CoreDD_PageUnlock(CoreDD* dd, int32_t index) { return PageOperation(dd, index, false); }

// ---- Restore, present, release ------------------------------------------------------------------------

int32_t CoreDD_RestoreSurface(CoreDD* dd, int32_t index) {
    if (NoDevice(dd)) return DDERR_GENERIC;
    plat::Surface** field = CoreDDSurfaceField(dd, index);
    int32_t r = (field && *field) ? plat::SurfaceRestore(*field) : DDERR_INVALIDPARAMS;
    if (r != DD_OK) ShowDDError("RestoreSurface() - Restore", r);
    return r;
}

// Stops at the first failure: the off-screen surfaces are tried only once the primary and the back
// buffer are back.
int32_t CoreDD_RestoreAll(CoreDD* dd) {
    int32_t r = CoreDD_RestoreSurface(dd, -1);
    if (r == DD_OK) r = CoreDD_RestoreSurface(dd, 0);
    if (r == DD_OK) r = CoreDD_RestoreOffScreens(dd);
    return r;
}

int32_t CoreDD_RestoreOffScreens(CoreDD* dd) {
    if (NoDevice(dd)) return DDERR_GENERIC;
    // Only registered surfaces: an empty slot has nothing to restore, and
    // counting it as a failure would fail every restore.
    int32_t last = DD_OK;
    for (int32_t i = 1; i < kCoreDDSlots; ++i) {
        if (!dd->offScreens[i]) continue;
        int32_t r = CoreDD_RestoreSurface(dd, i);
        // A failure doesn't end the loop, so the other surfaces still get their restore. If slots
        // 3 and 7 fail, the code of slot 7 is returned; if only slot 3 fails, its code survives
        // the later successes.
        if (r != DD_OK) last = r;
    }
    return last;
}

int32_t CoreDD_Present(CoreDD* dd) {
    if (NoDevice(dd)) return 0;
    int32_t r;
    for (int attempt = 0;; ++attempt) {
        // Full screen swaps the buffers of the chain, so the back buffer's contents change with
        // each present. Windowed mode copies the whole back buffer into the rectangle, scaling it
        // if the sizes differ, and leaves it intact.
        if (dd->fullScreen)
            r = plat::SurfaceFlip(dd->primary, nullptr, 0);
        else
            r = plat::SurfaceBlt(dd->primary, &dd->rect, dd->backBuffer, nullptr, plat::kBltWait, nullptr);
        if (r == DDERR_WASSTILLDRAWING) continue;
        if (r != DDERR_SURFACELOST || attempt == kLostRetries) break;
        if (CoreDD_RestoreAll(dd) != DD_OK) break;
    }
    return r == DD_OK ? 1 : 0;
}

int32_t CoreDD_FlipToGDISurface(CoreDD* dd) {
    if (NoDevice(dd)) return 0;
    // In a window the desktop surface is already the visible one, so there is nothing to do and
    // the call succeeds.
    if (dd->fullScreen != 1) return 1;
    int32_t r = plat::DisplayFlipToDesktop(dd->directDraw2);
    if (r != DD_OK) {
        ShowDDError("FlipToGDISurface", r);
        return 0;
    }
    return 1;
}

// Releases everything built on the device but not the device itself: its second interface is still
// needed afterwards to restore the display mode, so the device must be released later. The
// record's pointers are cleared along the way, so a second call finds no surfaces, palette or
// clipper left to release.
void CoreDD_ReleaseAll(CoreDD* dd) {
    if (NoDevice(dd)) return;
    if (dd->palette) DDPal_Release(dd->palette);
    dd->palette = nullptr;
    if (dd->clipper) DDClip_Release(dd->clipper);
    dd->clipper = nullptr;
    // Runs from the primary at -1 through the back buffer at 0 to slot 25. Empty slots are skipped
    // by CoreDD_ReleaseSurface, which also brings offScreenCount down with each registered
    // surface.
    for (int32_t i = -1; i < kCoreDDSlots; ++i) CoreDD_ReleaseSurface(dd, i);
    int32_t r = plat::DisplayRestoreMode(dd->directDraw2);
    if (r != DD_OK) {
        ShowDDError("ReleaseAll() - RestoreDisplayMode", r);
        return;
    }
    plat::MessageBox("RestoreDisplayMode - SUCCESS", "ReleaseAll()", plat::MB_OK);
}
