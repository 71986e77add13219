// The map cursor's shape as the game draws it: the edit pieces, the target
// pieces with the hit-chance caption, the vehicle pieces.
#include <algorithm>
#include <cstdio>

#include "combat/attack_choice.h"
#include "game/manflag.h"
#include "game/mission.h"
#include "game/wiring.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/map.h"
#include "map/object_sets.h"
#include "map/renderer.h"
#include "map/sprite_access.h"
#include "map/tiles.h"
#include "map/view.h"
#include "records/options_block.h"
#include "records/soldier.h"
#include "records/team.h"
#include "sprite/save_list.h"

CursorTarget CursorTargetAt(int16_t shape, int16_t x, int16_t y, int16_t level) {
    CursorTarget r;
    const TeamRecord* t = TeamAt(CurrentSide);
    const int16_t p = t && MsnCharAt(t->soldier) ? t->soldier : int16_t(-1);
    // The estimate only reads the map and the soldiers: it draws no random
    // number, so drawing the cursor keeps the machines of a network game
    // in step.
    const auto estimate = [&](int16_t colour, int16_t box) {
        if (!GameOptions.toggle5 || p < 0) return;
        const int16_t chance = Target_CheckLineOfFire(p, x, y, level);
        if (chance < 0) return;
        r.chance = std::min<int16_t>(chance, 99);
        r.colour = colour;
        r.box = box;
    };
    if (shape == 5) {
        r.piece = VisibleCharacterAtCell(x, y, level) >= 0 ? 42 : 41;
        estimate(249, 41);
    } else if (shape == 7 && p >= 0) {
        int16_t v = VisibleCharacterAtCell(x, y, level);
        if (v >= 0) {
            r.piece = 42;
        } else if (GetCharacterPlacementType(p) == 8) {
            // From inside a vehicle the gun may aim at anyone not of his side.
            v = CharacterAtCell(x, y, level);
            if (v < 0 || MsnCharAt(v)->team != CurrentSide) r.piece = 41;
        } else {
            v = EnemyCharacterAtCell(x, y, level);
            if (v >= 0) r.piece = 41;
        }
        if (v >= 0) estimate(246, 42);
    }
    return r;
}

namespace {
// The estimate in the box of the target piece, 4 pixels down, on the flag
// set's label box. Full-size view only: the label font does not scale.
void DrawCursorCaption(const CursorTarget& r) {
    if (r.chance < 0 || GetZoomScale() != 1) return;
    const SpriteSet set = MiscAreaSet(0);
    const int16_t w = GetSpriteWidth(&set, r.box), h = GetSpriteHeight(&set, r.box);
    if (w <= 0 || h <= 0) return;
    const CursorBlock& c = g_ViewState.cursor;
    Rect16 box;
    box.left = int16_t(c.editViewX + GetSpriteOffsetX(&set, r.box));
    box.top = int16_t(c.editViewY + GetSpriteOffsetY(&set, r.box) + 4);
    box.right = int16_t(box.left + w);
    box.bottom = int16_t(box.top + h);
    // What lies under the label box goes onto the cursor's save list, so
    // the next move of the cursor takes the caption off with the pieces.
    if (Sprite* label = ManFlag_Sprite(1)) {
        const int16_t lx = int16_t(box.left + (w / 2 - label->width / 2));
        if (ScaledSaveListAdd(MapPort(), label, lx, box.top, 1, 0)) ++ScaledSaveCount;
    }
    char text[8];
    std::snprintf(text, sizeof text, "%d", int(r.chance));
    ManFlag_DrawCaption(MapPort(), &box, text, r.colour, 1);
}
}  // namespace

void GameMapProgram::DrawCursorShape() {
    const CursorBlock& c = g_ViewState.cursor;
    const int16_t s = c.shape;
    if (s >= 1 && s <= 4) {
        DrawEditCursor(int16_t(36 + s));
    } else if (s == 5 || s == 7) {
        const CursorTarget r = CursorTargetAt(s, c.editX, c.editY, c.editLevel);
        if (r.piece >= 0) DrawEditCursor(r.piece);
        DrawCursorCaption(r);
    } else if (s == 6) {
        const uint16_t o = CellSlotAt(c.editX, c.editY, c.editLevel, 3);
        bool vehicle = VisibleCharacterAtCell(c.editX, c.editY, c.editLevel) >= 0;
        if (!vehicle && SlotPresent(o) && SlotIndex(o) < kTilesPerSet)
            vehicle = g_TileDefinitions[SlotSet(o)][SlotIndex(o)].type == 37;
        DrawEditCursor(vehicle ? 44 : 43);
    }
}
