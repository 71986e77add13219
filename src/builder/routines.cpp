// The builder as shared code asks for it (its window created, message
// pre-filter, display mode changed, main routine and shutdown), and what it
// draws in a cell of the map.
#include "builder/builder.h"
#include "builder/commands.h"
#include "builder/wiring.h"
#include "builder/palettes.h"
#include "core/log.h"
#include "platform/platform.h"
#include "records/game_tables.h"
#include "records/mission.h"
#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mapfiles.h"
#include "rules/rules.h"
#include "map/renderer.h"

void InstallBuilderProgram() {
    // Built on the first call and kept until the program ends, so the pointer in the seat stays
    // good; a repeat call seats the same object.
    static BuilderProgram program;
    g_ProgramSeat.Use(&program);
}

int32_t BuilderProgram::GameWindowCreated() { return BuilderWindowCreated(); }

int32_t BuilderProgram::GameMessageFilter(plat::Wnd w, uint32_t msg, uintptr_t wparam, intptr_t lparam,
                                          int32_t* useDefault, intptr_t* result) {
    return BuilderMessageFilter(w, msg, wparam, lparam, useDefault, result);
}

int32_t BuilderProgram::GamePauseFilter() { return 0; }
int32_t BuilderProgram::GameDisplayModeChanged(int32_t mode) { return BuilderDisplayModeChanged(mode); }
IShell& BuilderProgram::ProgramShell() {
    static BuilderShell shell;
    return shell;
}

void BuilderProgram::RunGame() {
    // The wiring goes first, so what the refresh reaches through the seats is the builder's.
    InstallBuilderInterfaces();
    RefreshDisplay();
}
void BuilderProgram::GameShutdown() { BuilderShutdown(); }

// ---- What stands on the map: still images from the people set ----------------
#include "map/cells.h"
#include "map/characters.h"
#include "map/object_sets.h"
#include "map/renderer.h"
#include "map/view.h"
#include "builder/frame.h"
#include "sprite/rle_remap.h"
#include "sprite/sprite_sets.h"

void BuilderMapProgram::DrawCharacterAtCell(int16_t x, int16_t y, int16_t level, int32_t sx, int32_t sy) {
    const int32_t lift = CharacterLift(x, y, level);
    const int16_t n = PlacedCharacterAtCell(x, y, level);
    // A negative n cannot index the placements: picture 11 of the token set stands in, raised by
    // the same lift.
    if (n < 0) {
        DrawTileSprite(GetTokenSetNumber(), 11, sx, sy + lift);
        return;
    }
    const uint8_t* table = HighlightRemap();
    const SpriteSet people = ObjAreaSet(GetPeopleSetNumber());
    const Sprite* sprite = SpriteSetImage(&people, g_CharacterPlacements[n].classCode);
    // Only the selected character is drawn through the remap, and only when both the table and the
    // picture exist; otherwise the plain drawing serves.
    if (n != BuilderSelectedCharacter() || !table || !sprite) {
        DrawTileSprite(GetPeopleSetNumber(), g_CharacterPlacements[n].classCode, sx, sy + lift);
        return;
    }
    // The zoom is a divisor here, so values below 1 count as 1. At zoom 2 a picture offset of 10
    // becomes 5.
    const int32_t z = g_Projection.zoom > 1 ? g_Projection.zoom : 1;
    SetSpriteRemap(table);
    int32_t top = sy + lift + sprite->y / z;
    // Division rounds toward zero: at zoom 4 an offset of -10 gives -2, and this step makes it -3.
    if (z > 2 && sprite->y < 0) --top;   // as the plain tile drawing places it
    RleRemapDrawScaled(MapPort(), sprite, sx + sprite->x / z, top, z - 1);
    // Pairs with SetSpriteRemap above, so the highlight stays with this one picture.
    ClearSpriteRemap();
}

void BuilderMapProgram::DrawNetPlayerMarker(int32_t, int32_t, int16_t, int16_t, int16_t, int16_t, int16_t) {}

void BuilderMapProgram::DrawCursorShape() {
    const int16_t s = g_ViewState.cursor.shape;
    // Shapes 1 to 4 select pieces 37 to 40; any other shape draws nothing.
    if (s >= 1 && s <= 4) DrawEditCursor(int16_t(36 + s));
}
