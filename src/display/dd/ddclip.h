// DDClip: a clipper that ties a surface to a window, so that writes to the
// surface stay inside the window's client area.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/messages.h"
#include "platform/surface.h"

struct DDClip {
    plat::DisplayDevice* owner = nullptr;
    plat::Surface* surface = nullptr;
    plat::Clipper* clipper = nullptr;
    plat::Wnd window = 0;   // as given at creation
};

DDClip* DDClip_CreateClipper(plat::DisplayDevice* owner, plat::Surface* surface, plat::Wnd window);
int32_t DDClip_Release(DDClip* clip);
int32_t DDClip_SetHWnd(DDClip* clip, plat::Wnd window);
int32_t DDClip_GetHWnd(DDClip* clip, plat::Wnd* window);
int32_t DDClip_SetClipList(DDClip* clip, const std::vector<plat::SurfRect>* list);
// *count: the room of rects on entry, the number of rectangles on return; a
// null rects only asks for the number.
int32_t DDClip_GetClipList(DDClip* clip, const plat::SurfRect* limit, plat::SurfRect* rects, uint32_t* count);
int32_t DDClip_IsClipChanged(DDClip* clip);
