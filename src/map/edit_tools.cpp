// The edit tools over the selection rectangle, and vehicles on their
// footprint.
#include <algorithm>
#include <cstdio>
#include <string>

#include "core/chance.h"
#include "core/core.h"
#include "core/texts.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/edit.h"
#include "map/map.h"
#include "map/upward.h"
#include "map/object_sets.h"
#include "map/queries.h"
#include "map/tiles.h"
#include "map/tokens.h"
#include "map/undo.h"
#include "map/vehicles.h"
#include "map/view.h"
#include "platform/platform.h"
#include "records/mission.h"
#include "sprite/sprite_sets.h"

int16_t g_EditTool = 0;
int16_t g_LockableCount = 0;
// Another name for the field in the cursor block, not a copy: a write to either is seen through
// both.
int16_t& g_SelectionAnchorSet = g_ViewState.cursor.anchorSet;

namespace {

// Indexed by tool number. The compiler refuses a name too many, but one too few would leave a null
// pointer at the end.
const char* const kToolNames[kEditTools] = {
    "Tile",        "Left Object", "Right Object", "Center Object", "ALL Object",   "Character",  "Relocate Char.",
    "-",           "-",           "Item",         "Info",          "Land Mine",    "Mission Exit", "Multiplayer",
    "A Reinforce", "G Reinforce", "N Reinforce",  "Medical",       "Canister",     "Nothing",    "-",
    "Black Out",   "Turrent",     "Lockable",     "-",             "-",            "-",          "-",
    "-",
};

void Beep() { plat::MessageBeep(plat::MB_ICONEXCLAMATION); }

// A limit box: caption text 101, text n formatted with the limit; our own
// wording where the text table lacks them.
void LimitBox(int16_t n, int limit, const char* fallback) {
    // The count is tested before the text is fetched, so a short table falls through to the
    // built-in wording.
    std::string caption, format, text;
    if (TextCount() <= 101 || !GetTextString(101, &caption)) caption = "Map Editor";
    if (TextCount() <= n || !GetTextString(n, &format) || !FormatText(&text, format.c_str(), {limit})) {
        char buffer[96];
        // The fallback must hold exactly one %d for the limit; text beyond 95 characters is cut.
        std::snprintf(buffer, sizeof buffer, fallback, limit);
        text = buffer;
    }
    // Line breaks at the end of either text are taken off before the box shows them.
    for (std::string* t : {&caption, &text})
        while (!t->empty() && (t->back() == '\n' || t->back() == '\r')) t->pop_back();
    ShowErrorBox(caption.c_str(), text.c_str());
}

// Both ends belong to the rectangle, so one cell has x0 equal to x1 and y0 equal to y1.
struct Selection {
    int16_t x0, x1, y0, y1, level;
};

// The rectangle from the anchor (used once) to the cursor cell.
Selection TakeSelection() {
    CursorBlock& c = g_ViewState.cursor;
    int16_t ax = c.x, ay = c.y;
    if (c.anchorSet) {
        // The anchor is used up here: a second apply or delete works on the cursor cell alone
        // unless a new anchor is set.
        c.anchorSet = 0;
        ax = c.anchorX;
        ay = c.anchorY;
    }
    // Sorting lets the anchor lie on any side. Anchor 10,5 and cursor 7,9 give x 7 to 10 and y 5
    // to 9, on the cursor's level.
    return {std::min(ax, c.x), std::max(ax, c.x), std::min(ay, c.y), std::max(ay, c.y), c.level};
}

void SetEditCell(int16_t x, int16_t y, int16_t level) {
    g_ViewState.cursor.editX = x;
    g_ViewState.cursor.editY = y;
    g_ViewState.cursor.editLevel = level;
}

bool Walkable(int16_t x, int16_t y, int16_t l) { return IsCellWalkable(x, y, l) > 0; }

// Places the brush tile, or one picked at random when the brush has variants. DropAnObject takes
// slot, set and index from the shared tool and cursor block, so the choice is written there and
// the caller's values are put back afterwards.
void DropWithVariant(int16_t x, int16_t y, int16_t l) {
    const int16_t n = MapEditor().BrushVariantCount();
    if (n <= 0) {
        DropAnObject(x, y, l);
        return;
    }
    CursorBlock& c = g_ViewState.cursor;
    const int16_t keepTool = g_EditTool, keepIndex = c.brushIndex;
    const uint8_t keepSet = c.brushSet;
    int16_t set = keepSet, index = keepIndex, tool = keepTool;
    // With n variants the number passed runs from 0 to n: for n = 3 it is 0, 1, 2 or 3. The three
    // outputs start as the brush's own values, which stand if the call leaves them alone.
    MapEditor().BrushVariant(int16_t(CrtRand() % (n + 1)), &set, &index, &tool);
    c.brushSet = uint8_t(set);
    c.brushIndex = index;
    g_EditTool = tool;
    DropAnObject(x, y, l);
    g_EditTool = keepTool;
    c.brushSet = keepSet;
    c.brushIndex = keepIndex;
}

// The centre of the tank body whose hull covers the cell: a ring of
// vehicle tiles in the centre slot over a 3 x 3 block, the vehicle's own
// footprint. False when the cell holds no such body.
bool BodyCentreAt(int16_t x, int16_t y, int16_t l, int16_t* cx, int16_t* cy) {
    const MapCell* cell = CellAt(x, y, l);
    if (!cell || !SlotPresent(cell->slot[3]) || SlotDefinition(cell->slot[3]).type != kClassVehicle) return false;
    int16_t px = x, py = y, pl = l, x0 = x, x1 = x, y0 = y, y1 = y;
    // Follows the ring from linked tile to linked tile, widening the bounds until it is back at
    // the start. The limit ends the walk on links that never return, and a link to another level
    // refuses the body.
    for (int n = 0; n < kMacroRingLimit; ++n) {
        int16_t index = -1, set = -1;
        if (GetMacroLinkedTile(&px, &py, &pl, 3, &index, &set) < 0 || pl != l) return false;
        x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
        if (px == x && py == y) {
            // A difference of 2 both ways means three cells each way. For a hull on x 10 to 12 and
            // y 20 to 22 the centre is 11,21 from whichever ring cell the walk began. On a refusal
            // the outputs stay untouched, and tool 22 relies on that.
            if (x1 - x0 != 2 || y1 - y0 != 2) return false;
            *cx = int16_t(x0 + 1);
            *cy = int16_t(y0 + 1);
            return true;
        }
    }
    return false;
}

// One cell of a non-tile tool; false ends the whole operation.
bool ApplyAt(int16_t tool, int16_t x, int16_t y, int16_t l) {
    MapCell* cell = CellAt(x, y, l);
    // A cell that cannot be used answers true, so the rest of the rectangle is still worked
    // through.
    if (!cell) return true;
    // Blacking out, vehicles and tool 24 work without a ground tile; everything else needs one in
    // slot 0.
    if (tool != 21 && tool != 22 && tool != 24 && !SlotPresent(cell->slot[0])) return true;
    const int32_t packed = PackCellIndex(x, y, l);
    const CursorBlock& c = g_ViewState.cursor;
    switch (tool) {
    case 5: {
        if ((cell->flags & CELL_VEHICLE) || !Walkable(x, y, l)) return true;
        // A character already standing here keeps his slot and only gets the new class code; the
        // soldier record is set up only for a newly taken slot.
        int16_t n = FindCharacterAtCell(x, y, l);
        if (n < 0) {
            // The bit without a character standing here can mean someone's second start, which
            // tool 7 marks the same way.
            if (cell->flags & CELL_OCCUPIED) return true;
            n = FindFreePlacementSlot();
            if (n < 0) {
                LimitBox(104, kMissionSlots, "No more than %d characters can be placed on a map.");
                return false;
            }
            MapRules().InitSoldierByClass(n, c.brushIndex);
        }
        cell->flags |= CELL_OCCUPIED;
        // secondCell is not written, so a character already here keeps his other start.
        CharacterPlacement& p = g_CharacterPlacements[n];
        p.cell = packed;
        p.type = kPlacementOnMap;
        p.classCode = c.brushIndex;
        p.link = -1;
        return true;
    }
    case 6: {
        // The brush names a character by his slot; once he was deleted the
        // slot is free and there is no one to move (setting it on the map
        // would bring back a cleared soldier under the deleted one's figure).
        CharacterPlacement* p = PlacementAt(c.brushIndex);
        if (!p || p->type == kPlacementFree) return true;
        if (!Walkable(x, y, l) || (cell->flags & (CELL_OCCUPIED | CELL_VEHICLE))) return true;
        int16_t ox, oy, ol;
        // Only for a character on the map does the cell field hold a packed cell; for a carried
        // one or one in a vehicle it is a carrier or vehicle number, and no occupied bit may be
        // cleared from it.
        if (p->type == kPlacementOnMap && UnpackCellIndex(p->cell, &ox, &oy, &ol)) SetCellOccupied(ox, oy, ol, 0);
        cell->flags |= CELL_OCCUPIED;
        p->cell = packed;
        p->type = kPlacementOnMap;
        return true;
    }
    case 7: {
        // A deleted character has no second start to give: the cell would
        // be marked taken by no one.
        CharacterPlacement* p = PlacementAt(c.brushIndex);
        if (!p || p->type == kPlacementFree || !Walkable(x, y, l)) return true;
        int16_t ox, oy, ol;
        const bool hasSecond = UnpackCellIndex(p->secondCell, &ox, &oy, &ol) != 0;
        // A free cell becomes the second start and the former one is released. Choosing the cell
        // where he already stands takes the second start away, and a cell held by another changes
        // nothing.
        if (!(cell->flags & CELL_OCCUPIED)) {
            if (hasSecond) SetCellOccupied(ox, oy, ol, 0);
            cell->flags |= CELL_OCCUPIED;
            p->secondCell = packed;
        } else if (FindCharacterAtCell(x, y, l) == c.brushIndex) {
            if (hasSecond) SetCellOccupied(ox, oy, ol, 0);
            p->secondCell = -1;
        }
        return true;
    }
    case 9:
        if (!CanPlaceOnCell(x, y, l)) return true;
        // A negative answer ends the whole operation with a beep; items already dropped in earlier
        // cells stay.
        if (MapRules().DropItemIntoCanister(c.brushSet, c.brushIndex, x, y, l) < 0) {
            plat::SetSystemPointer(plat::IDC_ARROW);
            Beep();
            return false;
        }
        return true;
    case 10: {
        // A token already on the cell is used again, so repeating the tool does not take up a
        // second entry.
        int16_t t = FindInfoTokenAtCell(x, y, l);
        if (t < 0) t = FindFreeInfoToken();
        if (t < 0) {
            Beep();
            LimitBox(102, kInfoTokens, "No more than %d information tokens can be placed on a map.");
            return false;
        }
        InfoToken& k = g_InfoTokens[t];
        // Only an entry without a cell is filled in. An existing token keeps its settings, and
        // just the cell's bit is set again.
        if (k.tokenCell < 0) {
            k.location = packed;
            k.tokenCell = packed;
            k.mode = k.range = k.spare = k.condition = k.cause = 0;
        }
        cell->flags |= CELL_INFO_TOK;
        return true;
    }
    case 11: cell->flags |= CELL_MINE; return true;
    case 12: cell->flags |= CELL_MSN_EXIT; return true;
    case 14:
    case 15:
    case 16: {
        if (!Walkable(x, y, l)) return true;
        // The point already on the cell is preferred to a free one, so using another reinforcement
        // tool here changes its side instead of adding a second point.
        int16_t p = FindReinforcementPointAtCell(x, y, l);
        if (p < 0) p = FindFreeReinforcementPoint();
        if (p < 0) {
            LimitBox(103, kReinforcementPoints, "No more than %d reinforcement points can be placed on a map.");
            return false;
        }
        // Tools 14, 15 and 16 give sides 7, 8 and 9. The defaults for the side are set again even
        // on an existing point.
        const int16_t side = int16_t(tool - 7);
        g_ReinforcementPoints[p].cell = packed;
        g_ReinforcementPoints[p].side = side;
        SetReinforcementDefaults(p, side);
        cell->flags |= CELL_REINFORCE;
        return true;
    }
    case 17: {
        int16_t e = FindPointInList(g_MedicalList, kPointsPerList, x, y, l);
        if (e < 0) e = FindFreePointInList(g_MedicalList, kPointsPerList);
        // With the list full the cell is left unmarked and the operation goes on, so this tool
        // sets no medical bit without an entry behind it.
        if (e < 0) return true;
        g_MedicalList[e].cell = packed;
        g_MedicalList[e].used = 1;
        cell->flags |= CELL_MEDICAL;
        return true;
    }
    case 18:
        if (!CanPlaceOnCell(x, y, l)) return true;
        cell->flags |= CELL_CANISTER;
        // The code keeps the low six bits of the brush index: 70 is stored as 6.
        SetCellField(cell, CELL_CODE, CELL_CODE_SHIFT, uint32_t(c.brushIndex & 63));
        return true;
    // Zero clears bit 0 of the layer, which GetSelectionContents reports as blacked out; deleting
    // with this tool writes 0xFF.
    case 21: cell->layer = 0; return true;
    case 22: {
        // A turret laid on any cell of a body sits on the body: centred on
        // the cell clicked, its footprint would take a row of grass beside
        // the hull and leave a row of the hull without it.
        int16_t cx = x, cy = y;
        BodyCentreAt(x, y, l, &cx, &cy);
        // The result is not looked at: where the vehicle cannot stand, the cell is passed over and
        // the operation continues.
        PlaceVehicleAt(cx, cy, l);
        return true;
    }
    case 23:
        // A cell already marked must not be counted twice, since the count is checked against the
        // limit.
        if (cell->flags & CELL_LOCKED_DOOR) return true;
        if (g_LockableCount >= kMaxLockableCells) {
            Beep();
            LimitBox(100, kMaxLockableCells, "No more than %d cells can be lockable.");
            return false;
        }
        cell->flags |= CELL_LOCKED_DOOR;
        ++g_LockableCount;
        return true;
    case 24: SetCellField(cell, CELL_BURN_SMOKE, CELL_BURN_SMOKE_SHIFT, 5); return true;
    case 25:
    case 26:
    case 27:
    case 28: {
        if (!Walkable(x, y, l)) return true;
        // Tools 25 to 28 stand for start players 1 to 4, and list k - 1 holds the cells of player
        // k.
        const int16_t k = int16_t(tool - 24);
        // The cell holds one player number, so the former player's entry is released before a new
        // one is taken. Placing the same player again therefore frees his entry first and cannot
        // fail for want of room if it was found.
        const int16_t old = int16_t((cell->flags & CELL_START_PLAYER) >> CELL_START_PLAYER_SHIFT);
        SetCellField(cell, CELL_START_PLAYER, CELL_START_PLAYER_SHIFT, 0);
        if (old >= 1 && old <= 4) {
            const int16_t e = FindPointInList(g_StartLists[old - 1], kPointsPerList, x, y, l);
            if (e >= 0) g_StartLists[old - 1][e].used = 0;
        } else if (old >= 5) {
            plat::MessageBox("nettok error", "error", plat::MB_OK);
        }
        const int16_t e = FindFreePointInList(g_StartLists[k - 1], kPointsPerList);
        // The number was cleared above, so with the new player's list full the cell ends up with
        // no start at all.
        if (e < 0) return true;
        g_StartLists[k - 1][e].cell = packed;
        g_StartLists[k - 1][e].used = 1;
        SetCellField(cell, CELL_START_PLAYER, CELL_START_PLAYER_SHIFT, uint32_t(k));
        return true;
    }
    default: return true;   // 8, 13, 19, 20: nothing to place
    }
}

// Any of these on a cell keeps tool 0 from deleting the ground under it.
constexpr uint32_t kMarkerBits = CELL_REINFORCE | CELL_CANISTER | CELL_MINE | CELL_INFO_TOK | CELL_MSN_EXIT |
                                 CELL_START_PLAYER | CELL_MEDICAL;

// One cell of the delete; false ends the whole operation.
bool DeleteAt(int16_t* tool, int16_t x, int16_t y, int16_t l) {
    MapCell* cell = CellAt(x, y, l);
    if (!cell) return true;
    if (*tool == 13) {
        const int16_t n = int16_t((cell->flags & CELL_START_PLAYER) >> CELL_START_PLAYER_SHIFT);
        // Tool 13 stands for any start player. The first cell with a number 1 to 4 turns it into
        // 25 to 28, for the rest of the operation and in g_EditTool as well, which is why the tool
        // is passed by pointer.
        if (n >= 1 && n <= 4) *tool = g_EditTool = int16_t(24 + n);
    }
    const CursorBlock& c = g_ViewState.cursor;
    switch (*tool) {
    case 0:
        // Ground on level 0 is never deleted, and above it only where no character stands and no
        // marker is set.
        if (l > 0 && FindCharacterAtCell(x, y, l) < 0 && !(cell->flags & kMarkerBits)) {
            SaveMacroToStack(x, y, l, 0, 0);
            RemoveObjectAt(x, y, l, 0);
        }
        return true;
    case 1:
    case 2:
    case 3:
        SaveMacroToStack(x, y, l, *tool, 0);
        RemoveObjectAt(x, y, l, *tool);
        return true;
    case 4:
        // All four slots are saved before the first one is removed, so the undo record is taken
        // from the whole cell.
        for (int16_t s = 0; s < 4; ++s) SaveMacroToStack(x, y, l, s, 0);
        for (int16_t s = 0; s < 4; ++s) RemoveObjectAt(x, y, l, s);
        return true;
    case 5:
        // Clears both uses of the cell, as a standing place and as a second start. Tokens are
        // released last, once the targets are gone.
        RemoveCharacterAtCell(x, y, l);
        ClearSecondCellAt(x, y, l);
        ReleaseTokensOfRemovedTargets();
        return true;
    case 9:
        MapRules().TakeItemFromCell(c.brushSet, c.brushIndex, x, y, l);
        ReleaseTokensOfRemovedTargets();
        return true;
    case 10: {
        // The bit goes even when no token entry is found; the editor is told only about a real
        // one.
        cell->flags &= ~CELL_INFO_TOK;
        const int16_t n = FindInfoTokenAtCell(x, y, l);
        ClearInfoToken(n);
        if (n >= 0) MapEditor().InfoTokenDeleted(n);
        return true;
    }
    case 11: cell->flags &= ~CELL_MINE; return true;
    case 12: cell->flags &= ~CELL_MSN_EXIT; return true;
    case 14:
    case 15:
    case 16: {
        cell->flags &= ~CELL_REINFORCE;
        const int16_t p = FindReinforcementPointAtCell(x, y, l);
        // A reinforcement point is freed by cell -1, whereas the medical and start lists are freed
        // through their used field.
        if (p >= 0) g_ReinforcementPoints[p].cell = -1;
        return true;
    }
    case 17: {
        const int16_t e = FindPointInList(g_MedicalList, kPointsPerList, x, y, l);
        if (e >= 0) g_MedicalList[e].used = 0;
        cell->flags &= ~CELL_MEDICAL;
        return true;
    }
    case 18:
        MapRules().RemoveCellItems(x, y, l);
        ReleaseTokensOfRemovedTargets();
        return true;
    // Tool 19 deletes nothing and stops at the first cell of the map it meets.
    case 19: return false;
    case 21: cell->layer = 0xFF; return true;
    case 22: RemoveVehicleAt(x, y, l); return true;
    case 23:
        if (cell->flags & CELL_LOCKED_DOOR) {
            cell->flags &= ~CELL_LOCKED_DOOR;
            // Counted down only where the bit was set, and held at 0 in case the saved count was
            // too low.
            if (g_LockableCount > 0) --g_LockableCount;
        }
        return true;
    case 24: SetCellField(cell, CELL_BURN_SMOKE, CELL_BURN_SMOKE_SHIFT, 0); return true;
    case 25:
    case 26:
    case 27:
    case 28: {
        const int16_t k = int16_t(*tool - 24);
        const int16_t e = FindPointInList(g_StartLists[k - 1], kPointsPerList, x, y, l);
        if (e >= 0) g_StartLists[k - 1][e].used = 0;
        SetCellField(cell, CELL_START_PLAYER, CELL_START_PLAYER_SHIFT, 0);
        return true;
    }
    default: return true;
    }
}

// The footprint x - 1..x + 1, y - 1..y + 1 inside the playable area.
bool FootprintInside(int16_t x, int16_t y) {
    // The upper bounds are exclusive: with x_max 100 the centre may be at most 98, which puts the
    // last cell on 99.
    return x - 1 >= 0 && y - 1 >= 0 && x + 1 < g_MapBounds.x_max && y + 1 < g_MapBounds.y_max;
}

// Takes the vehicle centred on the cell off its footprint and frees its slot; 1 when done, else
// -1. All checks come before the first change, so a refusal leaves map and vehicle as they were.
int16_t FreeVehicle(int16_t x, int16_t y, int16_t level, bool takeCrewOff) {
    if (!FootprintInside(x, y) || level < 0 || level >= kMapLevels) return -1;
    // All nine cells must carry the vehicle bit, so calling this on an edge cell of a lone vehicle
    // is refused.
    for (int16_t dy = -1; dy <= 1; ++dy)
        for (int16_t dx = -1; dx <= 1; ++dx)
            if (!(CellFlagsAt(x + dx, y + dy, level) & CELL_VEHICLE)) return -1;
    const int16_t v = FindVehicleAtCell(x, y, level);
    Vehicle* p = VehicleInUse(v);
    if (!p) return -1;
    // The field reads the other way round from its name: 1 marks the slot free, and PlaceVehicleAt
    // writes 0 for a vehicle in use.
    p->inUse = 1;
    for (int16_t dy = -1; dy <= 1; ++dy)
        for (int16_t dx = -1; dx <= 1; ++dx) SetCellVehicle(int16_t(x + dx), int16_t(y + dy), level, 0);
    // Only the entries the count covers are crew; the others may hold
    // anything a file left there (0 is a soldier's number).
    const int16_t crew = VehicleCrewCount(*p);
    for (int16_t i = 0; i < kVehicleCrewEntries; ++i) {
        if (takeCrewOff && i < crew && p->crew[i] >= 0) RemoveCharacterFromMap(p->crew[i]);
        p->crew[i] = -1;
    }
    p->crewCount = 0;
    return 1;
}

}  // namespace

const char* GetEditToolName(int16_t tool) { return tool >= 0 && tool < kEditTools ? kToolNames[tool] : ""; }

// The number is stored unchecked; ApplyAt and DeleteAt do nothing for one they do not know.
int16_t SetEditMode(int16_t tool) {
    g_EditTool = tool;
    return 1;
}

// The index goes back to 0 because the old one belonged to another set. Sets are kept in 8 bits.
int16_t SetBrushTileSet(int16_t set) {
    g_ViewState.cursor.brushSet = uint8_t(set);
    g_ViewState.cursor.brushIndex = 0;
    return 1;
}

int16_t SetBrushTileIndex(int16_t n) {
    if (n < 0) return -1;
    // For the four tile tools the index must name an image of the current set with a kind above 2,
    // so the set has to be chosen first. For other tools the index can be a class code, a
    // character slot or a vehicle sprite and is only checked for being negative.
    if (g_EditTool >= 0 && g_EditTool <= 3) {
        const SpriteSet images = ObjAreaSet(g_ViewState.cursor.brushSet);
        if (n >= images.count || GetSpriteKind(&images, n) <= 2) return -1;
    }
    g_ViewState.cursor.brushIndex = n;
    g_ViewState.cursor.brushSetFlag = 1;
    return 1;
}

void SetSelectionAnchor() {
    const ViewBlock& v = g_ViewState.view;
    const int16_t px = CoreInput.mouseX, py = CoreInput.mouseY;
    // A mouse on or outside the view's border leaves any earlier anchor as it was.
    if (!(v.left < px && px < v.right && v.top < py && py < v.bottom)) return;
    CursorBlock& c = g_ViewState.cursor;
    int16_t cx = c.x, cy = c.y;
    ViewToCell(px + v.originX, py + v.originY, &cx, &cy, c.level);
    // Each coordinate outside the playable area falls back to the cursor's by itself, so a click
    // beyond the right edge still keeps its row.
    c.anchorX = cx >= g_MapBounds.x_min && cx < g_MapBounds.x_max ? cx : c.x;
    c.anchorY = cy >= g_MapBounds.y_min && cy < g_MapBounds.y_max ? cy : c.y;
    c.anchorSet = 1;
}

void ClearSelectionAnchor() { g_ViewState.cursor.anchorSet = 0; }
int16_t IsSelectionAnchorSet() { return g_ViewState.cursor.anchorSet ? 1 : 0; }

void ApplyToolToSelection() {
    const Selection r = TakeSelection();
    const int16_t tool = g_EditTool;
    // The all-slots tool only deletes: there is no fifth slot to place into.
    if (tool == 4) {
        // The anchor is already used up at this point, though nothing was placed.
        Beep();
        return;
    }
    plat::SetSystemPointer(plat::IDC_WAIT);
    for (int16_t y = r.y0; y <= r.y1; ++y)
        for (int16_t x = r.x0; x <= r.x1; ++x) {
            SetEditCell(x, y, r.level);
            if (tool >= 0 && tool <= 3) {
                DropWithVariant(x, y, r.level);
            } else if (!ApplyAt(tool, x, y, r.level)) {
                // Cells done before the stop keep their changes. The tile tools never come this
                // way, so no undo step is left open by it.
                plat::SetSystemPointer(plat::IDC_ARROW);
                return;
            }
        }
    // Closed once after the loops, so the whole rectangle is a single undo step; the other tools
    // close none.
    if (tool >= 0 && tool <= 3) EndUndoStep();
    plat::SetSystemPointer(plat::IDC_ARROW);
}

void DeleteInSelection() {
    const Selection r = TakeSelection();
    // A local copy that DeleteAt may change from 13 to a player's tool, which then holds for the
    // cells that follow.
    int16_t tool = g_EditTool;
    plat::SetSystemPointer(plat::IDC_WAIT);
    for (int16_t y = r.y0; y <= r.y1; ++y)
        for (int16_t x = r.x0; x <= r.x1; ++x) {
            SetEditCell(x, y, r.level);
            if (!DeleteAt(&tool, x, y, r.level)) {
                plat::SetSystemPointer(plat::IDC_ARROW);
                return;
            }
        }
    // The range reaches 4 here, unlike in ApplyToolToSelection, because the all-slots tool can
    // delete.
    if (tool >= 0 && tool <= 4) EndUndoStep();
    plat::SetSystemPointer(plat::IDC_ARROW);
}

uint16_t GetSelectionContents() {
    const CursorBlock& c = g_ViewState.cursor;
    // Reads the anchor without using it up, so asking for the contents leaves the selection in
    // place for the tool.
    const int16_t ax = c.anchorSet ? c.anchorX : c.x, ay = c.anchorSet ? c.anchorY : c.y;
    const int16_t l = c.level;
    // The vehicle is looked up at the cursor cell only; bit 5 needs that and a vehicle bit
    // somewhere in the rectangle.
    const bool vehicleHere = FindVehicleAtCell(c.x, c.y, l) >= 0;
    uint16_t m = 0;
    for (int16_t y = std::min(ay, c.y); y <= std::max(ay, c.y); ++y)
        for (int16_t x = std::min(ax, c.x); x <= std::max(ax, c.x); ++x) {
            const MapCell* cell = CellAt(x, y, l);
            if (!cell) continue;
            const uint32_t f = cell->flags;
            for (int s = 0; s < 4; ++s)
                if (SlotPresent(cell->slot[s])) m |= uint16_t(1u << s);
            if (FindCharacterAtCell(x, y, l) >= 0 || FindCharacterBySecondCell(x, y, l) >= 0) m |= 1u << 4;
            if ((f & CELL_VEHICLE) && vehicleHere) m |= 1u << 5;
            if (f & CELL_CANISTER) m |= 1u << 6;
            if (FindInfoTokenAtCell(x, y, l) >= 0) m |= 1u << 7;
            if (f & CELL_MINE) m |= 1u << 8;
            if (f & CELL_BURN_SMOKE) m |= 1u << 9;
            if (FindReinforcementPointAtCell(x, y, l) >= 0) m |= 1u << 10;
            if (f & CELL_MSN_EXIT) m |= 1u << 11;
            if (f & CELL_START_PLAYER) m |= 1u << 12;
            if (f & CELL_MEDICAL) m |= 1u << 13;
            if (!(cell->layer & 1)) m |= 1u << 14;
            if (f & CELL_LOCKED_DOOR) m |= 1u << 15;
        }
    return m;
}

// Runs the delete once for each listed tool on the cursor cell alone, so the caller moves the
// cursor first. The tool in use is kept aside, since DeleteInSelection reads g_EditTool and tool
// 13 may overwrite it.
void ClearCellTokens() {
    static const int16_t kTools[] = {5, 10, 12, 13, 14, 15, 16, 18, 22, 23};
    const int16_t keep = g_EditTool;
    plat::SetSystemPointer(plat::IDC_WAIT);
    for (int16_t t : kTools) {
        g_EditTool = t;
        // An anchor left set would stretch the first delete from there to the cursor.
        g_ViewState.cursor.anchorSet = 0;
        DeleteInSelection();
    }
    g_EditTool = keep;
}

void ClearTokensOutsidePlayArea() {
    CursorBlock& c = g_ViewState.cursor;
    const int16_t keepX = c.x, keepY = c.y, keepL = c.level;
    const MapBounds b = g_MapBounds;
    auto clearAt = [&](int16_t x, int16_t y, int16_t l) {
        c.x = x, c.y = y, c.level = l;
        ClearCellTokens();
    };
    // Two passes per level: first the full rows above and below the playable area, then the parts
    // left and right of it in the remaining rows. With x_min 10 and x_max 90, the second pass
    // clears x 0 to 9 and from 90 on.
    for (int16_t l = 0; l < kMapLevels; ++l) {
        for (int16_t y = 0; y < kMapHeight; ++y) {
            if (y >= b.y_min && y < b.y_max) continue;
            for (int16_t x = 0; x < kMapWidth; ++x) clearAt(x, y, l);
        }
        for (int16_t y = int16_t(b.y_min); y < b.y_max; ++y)
            for (int16_t x = 0; x < kMapWidth; ++x)
                if (x < b.x_min || x >= b.x_max) clearAt(x, y, l);
    }
    plat::SetSystemPointer(plat::IDC_ARROW);
    // The cursor was moved over the map for the deletes and returns here; the anchor is set on the
    // same cell, so the next selection starts as one cell unless the cursor moves.
    c.x = keepX, c.y = keepY, c.level = keepL;
    c.anchorX = keepX, c.anchorY = keepY;
    c.anchorSet = 1;
    CentreViewOnCell(65, 50, 0);
}

int16_t PlaceVehicleAt(int16_t x, int16_t y, int16_t level) {
    if (!FootprintInside(x, y) || level < 0 || level >= kMapLevels) return -1;
    // Counts footprint cells that already carry a vehicle: none means a new vehicle, all nine a
    // new look for the one centred here, and 1 to 8 an overlap that is refused. A character on any
    // of the nine refuses it as well.
    int marked = 0;
    for (int16_t dy = -1; dy <= 1; ++dy)
        for (int16_t dx = -1; dx <= 1; ++dx) {
            if (CellFlagsAt(x + dx, y + dy, level) & CELL_VEHICLE) ++marked;
            if (FindCharacterAtCell(int16_t(x + dx), int16_t(y + dy), level) >= 0) return -1;
        }
    int16_t v;
    const bool fresh = marked == 0;
    if (marked == 9) {
        // The existing vehicle keeps its crew and crewPercent; only its sprites and perhaps its
        // facing change.
        v = FindVehicleAtCell(x, y, level);
        if (v < 0) return -1;
    } else if (marked == 0) {
        v = FindFreeVehicleSlot();
        if (v < 0) return -1;
        g_Vehicles[v].inUse = 0;
        // A new vehicle has no crew.
        g_Vehicles[v].crewCount = 0;
        for (int16_t& m : g_Vehicles[v].crew) m = -1;
    } else {
        return -1;
    }
    Vehicle& p = g_Vehicles[v];
    const int16_t base = g_ViewState.cursor.brushIndex;
    int k = 0;
    for (int16_t dy = -1; dy <= 1; ++dy)
        for (int16_t dx = -1; dx <= 1; ++dx, ++k) {
            SetCellVehicle(int16_t(x + dx), int16_t(y + dy), level, 1);
            p.cells[k].cell = PackCellIndex(int16_t(x + dx), int16_t(y + dy), level);
            // Row by row from the low x, low y corner, the cells take nine sprites in sequence:
            // brush index 11 gives 11 to 19, with 15 in the centre.
            p.cells[k].sprite = int16_t(base + k);
        }
    static const int16_t kFacingOf[8] = {4, 5, 6, 7, 0, 1, 2, 3};   // sprite base 1, 11, ... 71
    // Adding 80 and taking the remainder again keeps a negative index in 0..79. Index 91 gives 11,
    // so entry 1 and facing 5; when the last digit is not 1 the facing stays as it was.
    const int16_t m = int16_t(((base % 80) + 80) % 80);
    if (m % 10 == 1) p.facing = kFacingOf[m / 10];
    if (fresh) p.crewPercent = 100;
    return 1;
}

// Takes the crew out of the mission too, while DestroyVehicleAt only empties the seats and leaves
// the characters to its caller.
int16_t RemoveVehicleAt(int16_t x, int16_t y, int16_t level) { return FreeVehicle(x, y, level, true); }
int16_t DestroyVehicleAt(int16_t x, int16_t y, int16_t level) { return FreeVehicle(x, y, level, false); }

void ResetEditForTests() {
    g_EditTool = 0;
    g_LockableCount = 0;
    // The ring goes back with the tool and the count, so no step recorded by one test can be
    // undone in the next.
    g_UndoRing = UndoRing{};
}
KEZ_REGISTER_TEST_RESET(g_editResetRegistered, Map, &ResetEditForTests);
