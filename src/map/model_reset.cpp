// The reset of the whole model for tests.
#include <cstring>

#include "map/block_index.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/object_sets.h"
#include "map/upward.h"
#include "map/occlusion.h"
#include "map/objset_files.h"
#include "map/renderer.h"
#include "map/tiles.h"
#include "map/tokens.h"
#include "map/vehicles.h"
#include "map/view.h"
#include "map/mine_settings.h"
#include "map/edit.h"
#include "map/engine_reset.h"
#include "map/cell_dialog.h"
#include "map/map_body.h"
#include "map/minimap.h"
#include "map/switches.h"

// Puts the map's shared state back so that one test cannot affect the next. The mine settings,
// view and minimap resets called here are also registered on their own, so they must bear running
// twice.
void ResetMapModelForTests() {
    ResetMapCellsForTests();
    ResetTilesForTests();
    ResetObjectSetsForTests();
    ResetDefinitionSetsForTests();
    ClearCharacterPlacements();
    // Zeroed before ClearVehicles, which therefore works on blank records.
    std::memset(g_Vehicles, 0, sizeof(g_Vehicles));
    ClearVehicles();
    ResetMapTokensForTests();
    // These two redraw globals are set here directly, not through a reset function.
    g_RedrawSpriteFlag = 0;
    g_RedrawSpriteChar = 0;
    ResetViewForTests();
    ResetBlockIndexForTests();
    ResetMineSettingsForTests();
    ResetOcclusionListForTests();
    ResetRendererForTests();
    ResetEditForTests();
    ResetEngineForTests();
    ResetSwitchesForTests();
    ResetMapBodyForTests();
    // Leaves no minimap port, so the drawing calls without a port do nothing until one is set.
    ResetMinimapForTests();
    ResetCellInspectorForTests();
}
