/*
 * Redraws the map and, on request, the panel, then drops any pending right-button press.
 */
#include "game/tactical_redraw.h"

#include "core/core.h"
#include "game/mission.h"
#include "map/view.h"

void RedrawViewAndPanel(bool panel) {
    PresentFrame();
    FlipView();
    RedrawView();
    if (panel) InterfaceMenuRefresh(0);
    CoreInput.rightPressed = 0;
}
