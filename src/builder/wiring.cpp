#include "builder/wiring.h"

#include <string>

#include "builder/builder.h"
#include "builder/commands.h"
#include "builder/frame.h"
#include "builder/map_dialogs.h"
#include "builder/menu_state.h"
#include "builder/minimap.h"
#include "builder/palettes.h"
#include "core/log.h"
#include "map/object_sets.h"
#include "menu/game_dialog.h"
#include "platform/platform.h"
#include "records/mission.h"
#include "rules/mapfiles.h"

// No storms, no network, no movies.
void BuilderShell::StormEffectsTick() {}
void BuilderShell::NetPumpTick() {}
void BuilderShell::MovieTick() {}
uint32_t BuilderShell::MovieIdleMs() { return UINT32_MAX; }
int32_t BuilderShell::MovieRealizePalette() { return 0; }

// A termination signal ends the builder without the Exit question: the
// designer's files stay as last saved, and the log says so.
void BuilderShell::TerminationSignalled(int sig) {
    const BuilderDocument& doc = GetBuilderDocument();
    const std::string line = "Ended on " + plat::SignalName(sig) + " without saving the map: " +
                             (doc.named ? doc.path + " is as it was last saved" : std::string("it had no file"));
    LogMsg(line.c_str(), __FILE__, __LINE__);
}

int16_t BuilderGameFlow::ShowGameDialog(const char* text, int16_t type, int16_t tactical) {
    return ::ShowGameDialog(text, type, tactical);
}
void BuilderGameFlow::FitViewAfterLoad() { FitViewToClientArea(); }

void InstallBuilderMapProgram() {
    static BuilderMapProgram program;
    g_MapProgramSeat.Use(&program);
}

// The progress dialog while a map's sets load, the status bar after every
// copy of the view, the menus' ticks after a reset.
void BuilderMapProgram::ProgressOpen(const char* text, int32_t range) { ::ProgressOpen(0, range, text); }
void BuilderMapProgram::ProgressAdvance(int32_t delta) { ::ProgressAdvance(delta); }
void BuilderMapProgram::ProgressClose() { ::ProgressClose(); }
void BuilderMapProgram::StatusBarUpdate() { ViewBlitted(); }
void BuilderMapProgram::RefreshMenuState() { ::RefreshMenuState(); }
// A new or loaded map starts from empty game data; the builder's maps carry
// the weapons locker as well, so the pools are emptied with it.
void BuilderMapProgram::ResetGameData() { ResetBuilderGameData(); }
// The builder loads a new map's sets when the engine is reset with its name,
// and its own pictures after them.
void BuilderMapProgram::LoadMapSets(const char* mapName) { ReadInMissionFlcs(mapName ? mapName : ""); }
void BuilderMapProgram::LoadMiscSprites() { LoadBuilderMiscSprites(); }
int16_t BuilderMapProgram::BrushVariantCount() { return GetBrushVariantCount(); }
void BuilderMapProgram::BrushVariant(int16_t k, int16_t* set, int16_t* index, int16_t* tool) {
    GetBrushVariant(k, set, index, tool);
}

// The next token laid takes the freed entry: it must not show the deleted
// token's message, nor bring in the reinforcements that waited for the
// deleted one.
void BuilderMapProgram::InfoTokenDeleted(int16_t n) {
    if (n >= 0 && n < kMissionTokenTexts) g_MissionText.tokenText[n].clear();
    DropTokenTriggers(n);
}

void BuilderMapProgram::MinimapWindowRepaint() { RepaintMiniMapWindow(); }
// No marker flag, overview, path or ambient sound in the builder.
void BuilderMapProgram::DrawMarkerFlag() {}
void BuilderMapProgram::RenderZoomedOutMap() {}
void BuilderMapProgram::ClearPathMarks() {}
void BuilderMapProgram::UpdateAmbientSound() {}
