// Stand-ins for the renderers of the list rows, the scroll bar and sliders,
// the text-entry field and the animated, travelling and spot items until
// they are built: they draw nothing, so such items are offered again in
// every frame.
#include "menu/menu.h"
#include "menu/menu_internal.h"

namespace menu_internal {

int16_t RenderListRow(Port*, Port*, Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, void*, int16_t*) { return 0; }
int16_t RenderSlider(Port*, Port*, Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, void*, int16_t*) { return 0; }
int16_t RenderTextEntry(Port*, Port*, Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, void*, int16_t*) { return 0; }
int16_t RenderAnimated(Port*, Port*, Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, void*, int16_t*) { return 0; }
int16_t RenderTravelling(Port*, Port*, Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, void*, int16_t*) {
    return 0;
}
int16_t RenderSpot(Port*, Port*, Port*, int16_t, int16_t, int16_t, int16_t*, int16_t*, void*, int16_t*) { return 0; }

}  // namespace menu_internal
// Until the message dialog exists every question is answered with its first
// button and nothing is shown.
int16_t ShowGameDialog(const char*, int16_t, int16_t) { return 1; }
