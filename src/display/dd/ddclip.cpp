/*
 * Keeps a device clipper and the surface and window it was made for in one record. Creation
 * allocates the record, makes the clipper, gives it the window and only then attaches it to the
 * surface; a failure at any step undoes the earlier ones and yields null. The other calls pass
 * through to the clipper, show a failed result in an error box and still return it to the caller.
 */
#include "display/dd/ddclip.h"

#include "display/dd/dderr.h"

namespace {
// A missing record or clipper object.
bool Missing(DDClip* clip) {
    if (clip && clip->clipper) return false;
    DD_ERROR();
    return true;
}

// Needs a non-null record; the clipper may still be null if its creation failed.
DDClip* Fail(DDClip* clip) {
    if (clip->clipper) plat::ClipperRelease(clip->clipper);
    DDFreeRecord(clip);
    return nullptr;
}
}  // namespace

DDClip* DDClip_CreateClipper(plat::DisplayDevice* owner, plat::Surface* surface, plat::Wnd window) {
    DDClip* clip = DDAllocRecord<DDClip>();
    if (!clip) {
        DD_ERROR();
        return nullptr;
    }
    clip->owner = owner;
    clip->surface = surface;
    clip->window = window;
    int32_t r = plat::ClipperCreate(owner, 0, &clip->clipper);
    if (r != DD_OK) {
        ShowDDError("DDClip - CreateClipper()", r);
        // Cleared so that Fail does not release a clipper that was never made.
        clip->clipper = nullptr;
        return Fail(clip);
    }
    // DDClip_SetHWnd has already shown its own error, so nothing more is reported here.
    if (DDClip_SetHWnd(clip, window) != DD_OK) return Fail(clip);
    r = plat::SurfaceSetClipper(surface, clip->clipper);
    if (r != DD_OK) {
        ShowDDError("DDClip - SetClipper()", r);
        return Fail(clip);
    }
    return clip;
}

int32_t DDClip_Release(DDClip* clip) {
    if (!clip) {
        DD_ERROR();
        return 0;
    }
    if (clip->clipper) plat::ClipperRelease(clip->clipper);
    DDFreeRecord(clip);
    return 1;
}

int32_t DDClip_SetHWnd(DDClip* clip, plat::Wnd window) {
    if (Missing(clip)) return DDERR_GENERIC;
    int32_t r = plat::ClipperSetWindow(clip->clipper, 0, window);
    if (r != DD_OK) ShowDDError("DDClip - SetHWnd", r);
    return r;
}

int32_t DDClip_GetHWnd(DDClip* clip, plat::Wnd* window) {
    if (Missing(clip)) return DDERR_GENERIC;
    int32_t r = plat::ClipperGetWindow(clip->clipper, window);
    if (r != DD_OK) ShowDDError("DDClip - GetHWnd", r);
    return r;
}

int32_t DDClip_SetClipList(DDClip* clip, const std::vector<plat::SurfRect>* list) {
    if (Missing(clip)) return DDERR_GENERIC;
    int32_t r = plat::ClipperSetClipList(clip->clipper, list, 0);
    if (r != DD_OK) ShowDDError("DDClip - SetClipList()", r);
    return r;
}

int32_t DDClip_GetClipList(DDClip* clip, const plat::SurfRect* limit, plat::SurfRect* rects, uint32_t* count) {
    if (Missing(clip)) return DDERR_GENERIC;
    int32_t r = plat::ClipperGetClipList(clip->clipper, limit, rects, count);
    if (r != DD_OK) ShowDDError("DDClip - GetClipList()", r);
    return r;
}

// Returns 0 for a missing clipper or a failed query too, so 0 alone does not prove that the list
// is unchanged.
int32_t DDClip_IsClipChanged(DDClip* clip) {
    if (Missing(clip)) return 0;
    int32_t changed = 0;
    int32_t r = plat::ClipperIsClipListChanged(clip->clipper, &changed);
    if (r != DD_OK) {
        ShowDDError("DDClip - IsClipChanged()", r);
        return 0;
    }
    return changed ? 1 : 0;
}
