// The game around the map engine: its game data's reset; and the mission
// played on the map: the action-point marker flag, the overview picture of
// a loaded map, the path marks taken away, and the ambient sound following
// the view. (What the game draws in a cell is in routines/.)
#include "display/ports.h"
#include "game/manflag.h"
#include "game/mission.h"
#include "game/wiring.h"
#include "map/minimap.h"
#include "map/view.h"
#include "records/game_tables.h"
#include "sound/ambient.h"

void GameMapProgram::ResetGameData() { ::ResetGameData(); }

// The marker flag floats over the soldier.
void GameMapMission::DrawMarkerFlag() { DrawGameMarkerFlag(); }
// A loaded map or saved game draws the overview picture the m key and the
// panel's map button show.
void GameMapMission::RenderZoomedOutMap() { ::RenderZoomedOutMap(); }
// A saved game is written without the marks of a shown path.
void GameMapMission::ClearPathMarks() { ::ClearPathMarks(); }
void GameMapMission::UpdateAmbientSound() { UpdateAmbientVolumes(GameAmbientView()); }

AmbientView GameAmbientView() {
    AmbientView v;
    v.zoom = GetZoomScale();
    Rect16 r;
    ComputeMinimapViewBox(&r);
    v.box = SoundRect{r.left, r.top, r.right, r.bottom};
    v.hasBox = r.right > r.left && r.bottom > r.top;
    // The minimap is drawn in the general port (the control panel's picture).
    v.port = SoundPortPixels{GeneralPort.pixels, GeneralPort.width, GeneralPort.rows, GeneralPort.pitch};
    return v;
}
