// The ports on the wrapper's surfaces: the screen port is the back buffer,
// the display port the primary, the five off-screen ports off-screen
// surfaces 1 to 5. Pixels exist only between the first lock and the last
// unlock; copies and fills are surface operations.
#include "display/dd/core2dd.h"

#include <algorithm>

#include "core/display.h"
#include "core/log.h"
#include "display/dd/coredd.h"
#include "display/dd/dderr.h"
#include "platform/platform.h"

namespace {

// Puts the drawing ports on top of DirectDraw surfaces held by a CoreDD wrapper. A port carries a
// wrapper pointer and a surface number, by which its surface is looked up. CreatePorts needs
// g_CoreDD in place, because it copies that pointer into the ports. Copies and fills are handed to
// the wrapper; code that draws pixels itself brackets its work with PortLockDD and PortUnlockDD,
// which nest by a count kept in the port.
const Rect16 kOffScreenBounds{0, 0, kPortBufferWidth, kPortBufferHeight};

// The pitch and the 0 rows are provisional: PortLockDD sets both from the real surface when the
// pixels are first locked.
void SetUpPort(Port* p, int32_t id, const Rect16& bounds) {
    p->id = id;
    p->lockCount = 0;
    p->wrapper = g_CoreDD;
    p->window = 0;
    p->font = -1;
    p->width = int16_t(bounds.right - bounds.left);
    p->height = int16_t(bounds.bottom - bounds.top);
    p->pitch = p->width;
    p->bounds = bounds;
    p->pixels = nullptr;
    p->rows = 0;
}

bool MakeOffScreenPort(Port* p, int32_t id, const char* failure) {
    // The fields come first, since CreatePortSurface reads the wrapper, the size and the number
    // from the port.
    SetUpPort(p, id, kOffScreenBounds);
    if (CreatePortSurface(p)) return true;
    LogErr(failure, __FILE__, __LINE__);
    DD_ERROR();
    return false;
}

// The two surfaces of a copy; a missing one is reported and copies nothing.
bool FetchPair(Port* src, Port* dst, plat::Surface** s, plat::Surface** d) {
    *s = CoreDD_FetchSurface(src->wrapper, src->id);
    *d = CoreDD_FetchSurface(dst->wrapper, dst->id);
    if (*s && *d) return true;
    DD_ERROR();
    return false;
}

// Right and bottom lie one past the last pixel: 32 by 24 from (16, 8) gives {16, 8, 48, 32}.
plat::SurfRect SourceRect(int32_t sx, int32_t sy, int32_t width, int32_t height) {
    return plat::SurfRect{sx, sy, sx + width, sy + height};
}

}  // namespace

int32_t CreatePortSurface(Port* port) {
    if (!port) return 0;
    // A negative size becomes 0; converted as it is, -1 would ask for 4294967295 pixels.
    plat::Surface* s = CoreDD_CreateOffScreenSurface(port->wrapper, uint32_t(std::max<int16_t>(port->width, 0)),
                                                     uint32_t(std::max<int16_t>(port->height, 0)));
    if (!s) {
        DD_ERROR();
        return 0;
    }
    // Once registered, the surface belongs to the wrapper, and CoreDD_Destroy releases it with the
    // other off-screen slots.
    int32_t r = CoreDD_AddOffScreen(port->wrapper, s, port->id);
    if (!r) plat::SurfaceRelease(s);   // not registered: nothing else would release it
    return r;
}

int32_t CreatePorts() {
    // The display port takes only its wrapper here; its other fields stay as they were.
    DisplayPort.wrapper = g_CoreDD;
    // Only the fields are set; the surface behind this port is not created here.
    SetUpPort(&ScreenPort, kScreenPortId, Rect16{0, 0, g_DisplayWidth, g_DisplayHeight});
    PortClear(&ScreenPort, 0);
    // The first failure ends the set-up with 0. Surfaces made before it stay registered with the
    // wrapper.
    if (!MakeOffScreenPort(&PristinePort, kPristinePortId, "Failed to creat PRISTINE port")) return 0;
    if (!MakeOffScreenPort(&PicPort, kPicPortId, "Unable to create PIC port!!!")) return 0;
    if (!MakeOffScreenPort(&ScreenBufferPort, kScreenBufferPortId, "Failed to create SCREEN BUFFER port!!!")) return 0;
    PortClear(&ScreenBufferPort, 0);
    if (!MakeOffScreenPort(&ButtonPort, kButtonPortId, "Failed to create BUTTON port")) return 0;
    ScratchPixels = nullptr;
    if (!MakeOffScreenPort(&GeneralPort, kGeneralPortId, "Failed to create GENERAL port")) return 0;
    SetRect16(&ClipRect, 0, 0, 1344, 672);
    return 1;
}

uint8_t* PortLockDD(Port* port) {
    // Only the first lock reaches the surface; nested ones return the same pointer and raise the
    // count. A failed lock leaves the count alone, so it must not be paired with an unlock.
    if (!port->pixels) {
        uint8_t* pixels = CoreDD_LockSurface(port->wrapper, port->id, nullptr, 1);
        if (!pixels) {
            DD_ERROR();
            return nullptr;
        }
        port->pixels = pixels;
        // Drawing stays inside the surface: its own size bounds the port's
        // rows and stride, whatever the port's size says.
        if (const SurfaceInfo* info = CoreDD_GetSurfaceInfo(port->wrapper, port->id)) {
            // Without a usable size, pitch and rows keep their earlier values.
            if (info->width > 0 && info->height > 0) {
                port->pitch = int16_t(std::min(info->width, int32_t(kPortBufferWidth)));
                port->rows = int16_t(std::min(info->height, int32_t(kPortBufferHeight)));
            }
        }
    }
    ++port->lockCount;
    return port->pixels;
}

int32_t PortUnlockDD(Port* port) {
    if (port->lockCount <= 0) return 0;
    // After two locks, the first unlock takes the count from 2 to 1 and returns 1 with the pixels
    // still valid; the second one reaches the surface.
    if (--port->lockCount > 0) return 1;
    int32_t r = CoreDD_UnlockSurface(port->wrapper, port->id);
    // A surface's pointer is good only while it is locked, so the next lock has to fetch a new
    // one. If the unlock fails, the pointer stays and the next lock reuses it.
    if (r == 1) port->pixels = nullptr;
    return r;
}

int32_t PortBlitDD(Port* dst, int32_t dx, int32_t dy, int32_t width, int32_t height, Port* src, int32_t sx,
                   int32_t sy) {
    // Both surfaces come from the wrapper of the game window, not from the
    // ports; a missing one copies nothing.
    if (!g_CoreDD) return 0;
    plat::Surface* s = CoreDD_FetchSurface(g_CoreDD, src->id);
    plat::Surface* d = CoreDD_FetchSurface(g_CoreDD, dst->id);
    if (!s || !d) return 0;
    plat::SurfRect from = SourceRect(sx, sy, width, height);
    // The flags are 0 here, where the other copies pass DDBLTFAST_WAIT, and the result goes back
    // to the caller without a report.
    return CoreDD_BlitRect(g_CoreDD, s, d, dx, dy, &from, 0);
}

int32_t PortFillRectDD(Port* port, const Rect16* rect, int16_t colour) {
    int32_t x = rect->left, y = rect->top;
    int32_t w = rect->right - rect->left, h = rect->bottom - rect->top;
    // Right and bottom are cut first, while x and y are still the original ones. On a port 640
    // wide, left -10 and right 700 give w 710, cut to 650 here; the left cut then makes x 0 and w
    // 640.
    if (x + w > port->width) w = port->width - x;
    if (y + h > port->height) h = port->height - y;
    // A left or top edge before the port is cut off: nothing is filled
    // outside it.
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    // Nothing left to fill counts as success.
    if (w <= 0 || h <= 0) return 1;
    // The step through uint16_t keeps a negative colour from being sign-extended: -1 is passed on
    // as 65535.
    int32_t r = CoreDD_FillSurfaceRect(port->wrapper, port->id, x, y, x + w, y + h, uint32_t(uint16_t(colour)));
    if (!r) DD_ERROR();
    return r;
}

int32_t PortClearDD(Port* port, uint8_t colour) {
    // Fills the whole surface, whatever the port's width, height and bounds say.
    int32_t r = CoreDD_FillSurface(port->wrapper, port->id, colour);
    if (!r) DD_ERROR();
    return r;
}

void PortBlitRectDD(Port* src, int16_t sx, int16_t sy, Port* dst, int16_t dx, int16_t dy, int16_t width,
                    int16_t height) {
    plat::Surface *s, *d;
    if (!FetchPair(src, dst, &s, &d)) return;
    plat::SurfRect from = SourceRect(sx, sy, width, height);
    // The result is dropped here; PortBlitBlockDD makes the same copy and reports a failure.
    CoreDD_BlitRect(dst->wrapper, s, d, dx, dy, &from, DDBLTFAST_WAIT);
}

void PortBlitRectKeyedDD(Port* src, int16_t sx, int16_t sy, Port* dst, int16_t dx, int16_t dy, int16_t width,
                         int16_t height, uint8_t key) {
    plat::Surface *s, *d;
    if (!FetchPair(src, dst, &s, &d)) return;
    // The key is a property of the source surface and DDBLTFAST_SRCCOLORKEY makes the copy use it,
    // so it must be set first. When that fails nothing is copied, as the surface could still hold
    // another key.
    if (!CoreDD_SetTransparentColor(src->wrapper, src->id, key)) {
        DD_ERROR();
        return;
    }
    plat::SurfRect from = SourceRect(sx, sy, width, height);
    if (!CoreDD_BlitRect(dst->wrapper, s, d, dx, dy, &from, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY)) DD_ERROR();
}

void PortBlitBlockDD(Port* src, Port* dst, int16_t width, int16_t height, int16_t sx, int16_t sy, int16_t dx,
                     int16_t dy) {
    plat::Surface *s, *d;
    if (!FetchPair(src, dst, &s, &d)) return;
    plat::SurfRect from = SourceRect(sx, sy, width, height);
    if (!CoreDD_BlitRect(dst->wrapper, s, d, dx, dy, &from, DDBLTFAST_WAIT)) DD_ERROR();
}

int32_t CreateTileObject(Port* windowPort, int32_t bitsPerPixel) {
    if (!windowPort || !plat::WindowExists(windowPort->window)) return 0;
    int w = 0, h = 0;
    plat::GetClientSize(windowPort->window, &w, &h);
    // A windowed wrapper with one back buffer, as large as the client area is now. g_CoreDD is not
    // touched.
    g_CoreDDTile = CoreDD_Create(windowPort->window, w, h, bitsPerPixel, 0, 1);
    if (!g_CoreDDTile) {
        LogErr("Unable to create DirDraw tile object!!!", __FILE__, __LINE__);
        return 0;
    }
    return 1;
}

void DDShowScreenPort() {
    // The display port's size decides how much is copied, from (0, 0) to (0, 0).
    PortBlitBlockDD(&ScreenPort, &DisplayPort, DisplayPort.width, DisplayPort.height, 0, 0, 0, 0);
}
