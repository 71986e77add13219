// The game around the map engine: the action-point marker flag, the overview
// picture of a loaded map, the path marks taken away, and the ambient sound
// following the view. The builder's entries (progress, status bar, brushes,
// tokens, sets) have nothing to do in the game.
#include "display/ports.h"
#include "game/manflag.h"
#include "game/mission.h"
#include "game/wiring.h"
#include "map/minimap.h"
#include "map/view.h"
#include "records/game_tables.h"
#include "sound/ambient.h"

void GameMapProgram::ProgressOpen(const char*, int32_t) {}
void GameMapProgram::ProgressAdvance(int32_t) {}
void GameMapProgram::ProgressClose() {}
void GameMapProgram::StatusBarUpdate() {}
void GameMapProgram::ResetGameData() { ::ResetGameData(); }
void GameMapProgram::RefreshMenuState() {}
void GameMapProgram::LoadMapSets(const char*) {}
void GameMapProgram::LoadMiscSprites() {}
int16_t GameMapProgram::BrushVariantCount() { return 0; }
void GameMapProgram::BrushVariant(int16_t, int16_t*, int16_t*, int16_t*) {}
void GameMapProgram::InfoTokenDeleted(int16_t) {}
void GameMapProgram::MinimapWindowRepaint() {}

// The marker flag floats over the soldier.
void GameMapProgram::DrawMarkerFlag() { DrawGameMarkerFlag(); }
// A loaded map or saved game draws the overview picture the m key and the
// panel's map button show.
void GameMapProgram::RenderZoomedOutMap() { ::RenderZoomedOutMap(); }
// A saved game is written without the marks of a shown path.
void GameMapProgram::ClearPathMarks() { ::ClearPathMarks(); }
void GameMapProgram::UpdateAmbientSound() { UpdateAmbientVolumes(GameAmbientView()); }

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
