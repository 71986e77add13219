/*
 * Fills two sound-table entries with functions that query the map anew on each call.
 */
#include "map/install.h"

#include "core/types.h"
#include "map/minimap.h"
#include "map/view.h"
#include "sound/hooks.h"

void InstallMapInto(SoundHookTable& sound) {
    sound.GetZoomScale = [] { return int32_t(GetZoomScale()); };
    sound.ComputeMinimapViewBox = [](SoundRect* box) -> int32_t {
        Rect16 r;
        ComputeMinimapViewBox(&r);
        *box = SoundRect{r.left, r.top, r.right, r.bottom};
        // An empty or inverted box gives 0, its edges already written.
        return r.right > r.left && r.bottom > r.top ? 1 : 0;
    };
}
