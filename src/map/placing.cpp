// Placing and removing objects: single tiles and macro rings.
//
// A macro ring comes from a set's assignment file and may be damaged: every
// walk along one checks each cell it reaches against the map and gives up
// after kMacroRingLimit steps, so a ring that never comes back to its start
// is refused (with the box a broken link gets) instead of hanging or
// reaching outside the cell array.
#include <cstdio>
#include <string>

#include "core/texts.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/edit.h"
#include "map/upward.h"
#include "map/queries.h"
#include "map/tiles.h"
#include "map/undo.h"
#include "map/view.h"
#include "platform/platform.h"

namespace {

struct Cell3 {
    int16_t x, y, l;
    bool operator==(const Cell3&) const = default;
};

bool InMap(const Cell3& p) { return CellAt(p.x, p.y, p.l) != nullptr; }

const TileDefinition* Definition(int16_t set, int16_t index) {
    if (set < 0 || set >= kTileSets || index < 0 || index >= kTilesPerSet) return nullptr;
    return &g_TileDefinitions[set][index];
}

// The next index of a definition, -1 for none or for a value no set holds.
int16_t NextIndex(int16_t set, int16_t index) {
    const TileDefinition* d = Definition(set, index);
    return d && d->macroNext >= 0 && d->macroNext < kTilesPerSet ? d->macroNext : -1;
}

// p moved by the definition's offset; false when the offset does not
// unpack or the sum leaves the map.
bool Step(Cell3* p, int16_t set, int16_t index) {
    const TileDefinition* d = Definition(set, index);
    int16_t dx = 0, dy = 0, dl = 0;
    if (!d || (d->macroOffset != 0 && !UnpackCellIndex(d->macroOffset, &dx, &dy, &dl))) return false;
    const Cell3 q{int16_t(p->x + dx), int16_t(p->y + dy), int16_t(p->l + dl)};
    if (!InMap(q)) return false;
    *p = q;
    return true;
}

uint16_t SlotAt(const Cell3& p, int16_t slot) { return g_MapCells[p.l][p.y][p.x].slot[slot]; }
void SetSlot(const Cell3& p, int16_t slot, uint16_t value) { StoreCellSlot(&g_MapCells[p.l][p.y][p.x], slot, value); }

uint16_t MakeSlot(int16_t set, int16_t index, int16_t present) {
    return uint16_t((present & 1 ? kSlotPresent : 0) | ((index & 0xFF) << kSlotIndexShift) | (set & kSlotSetMask));
}

std::string Format(const char* format, int a, int b) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

void BadLinkWhilePlacing(int16_t set, int16_t index) {
    ShowErrorBox("Engine:DropAnObject()", Format("Error: Bad Macro Link. flc:%d spr:%d", set, index).c_str());
}

constexpr uint32_t kTokenMarkers = CELL_REINFORCE | CELL_INFO_TOK | CELL_MSN_EXIT | CELL_START_PLAYER | CELL_MEDICAL;
constexpr uint32_t kAllMarkers = kTokenMarkers | CELL_CANISTER | CELL_MINE;

// The slope rule of ground tiles: 1 when the tile may go into the cell.
bool SlopeAllows(const Cell3& p, int16_t gradient) {
    const uint32_t f = CellFlagsAt(p.x, p.y, p.l);
    if (gradient == 1 || gradient == 3 || gradient == 5 || gradient == 7)
        return FindCharacterAtCell(p.x, p.y, p.l) < 0 && !(f & kAllMarkers);
    if (gradient > 0) return !(f & kTokenMarkers);
    return true;
}

// The fit walk of a macro brush: every further ring cell inside the map and
// free of characters the tile would block. -1 refused quietly, -2 refused
// as a broken ring, 1 fits.
int16_t FitWalk(const Cell3& start, int16_t set, int16_t index) {
    Cell3 p = start;
    if (!Step(&p, set, index)) return -1;
    int16_t idx = NextIndex(set, index);
    for (int n = 0; n < kMacroRingLimit; ++n) {
        if (TileHitsCharacter(p.x, p.y, p.l, set, idx)) return -1;
        const int16_t at = idx;
        if (!Step(&p, set, at)) return -1;
        idx = NextIndex(set, at);
        if (p == start) return 1;
        if (idx < 0) return -2;
    }
    return -2;
}

// Every cell of the ring with the slot empty (the start cell included).
bool RingSlotsEmpty(const Cell3& start, int16_t slot, int16_t set, int16_t index) {
    if (SlotPresent(SlotAt(start, slot))) return false;
    Cell3 p = start;
    if (!Step(&p, set, index)) return false;
    int16_t idx = NextIndex(set, index);
    for (int n = 0; n < kMacroRingLimit && !(p == start); ++n) {
        if (idx < 0 || SlotPresent(SlotAt(p, slot))) return false;
        const int16_t at = idx;
        if (!Step(&p, set, at)) return false;
        idx = NextIndex(set, at);
    }
    return p == start;
}

void CoverFrom(const Cell3& p) {
    ComputeCoverLevel(p.x, p.y, p.l);
    UpdateCoverLevelsBelow(p.x, p.y, p.l);
}

}  // namespace

int16_t IsMacroDefinition(int16_t set, int16_t index) {
    const TileDefinition* d = Definition(set, index);
    return d && d->macroNext >= 0 && !(d->flags & TD_TREATASNONMACRO) ? 1 : 0;
}

int16_t DropAnObject(int16_t x, int16_t y, int16_t level) {
    const int16_t slot = g_EditTool;
    const CursorBlock& c = g_ViewState.cursor;
    const int16_t set = c.brushSet, index = c.brushIndex, present = c.brushSetFlag;
    const Cell3 start{x, y, level};
    // Only the four slots take tiles; a brush outside the tables names nothing.
    if (slot < 0 || slot > 3 || !Definition(set, index) || !InMap(start)) return -1;
    const int16_t next = g_TileDefinitions[set][index].macroNext;
    const int16_t gradient = GetTileGradient(set, index);
    if (slot == 0 && !SlopeAllows(start, gradient)) return -1;
    if (TileHitsCharacter(x, y, level, set, index)) {
        const bool exempt = IsCellOccupied(x, y, level) && slot == 0 && gradient > 0 &&
                            (level == kMapLevels - 1 || !(GetCellSubMask(x, y, int16_t(level + 1), kStopMove) & kSubTop));
        if (!exempt) return -1;
    }
    if (next >= 0) {
        const int16_t fit = FitWalk(start, set, index);
        if (fit == -2) BadLinkWhilePlacing(set, index);
        if (fit < 0 || !RingSlotsEmpty(start, slot, set, index)) return -1;
        // The ring's cells in order, recorded as one drop group, then written.
        Cell3 ring[kMacroRingLimit + 1];
        int count = 0;
        Cell3 p = start;
        int16_t idx = index;
        int16_t indices[kMacroRingLimit + 1];
        do {
            ring[count] = p;
            indices[count++] = idx;
            const int16_t at = idx;
            Step(&p, set, at);
            idx = NextIndex(set, at);
        } while (!(p == start) && count <= kMacroRingLimit);
        for (int k = 0; k < count; ++k) {
            SaveMacroToStack(ring[k].x, ring[k].y, ring[k].l, slot, k + 1 < count ? 1 : 0);
            RemoveObjectAt(ring[k].x, ring[k].y, ring[k].l, slot);
        }
        for (int k = 0; k < count; ++k) SetSlot(ring[k], slot, MakeSlot(set, indices[k], present));
    } else {
        SaveMacroToStack(x, y, level, slot, 0);
        RemoveObjectAt(x, y, level, slot);
        SetSlot(start, slot, MakeSlot(set, index, present));
    }
    if (slot == 0) CoverFrom(start);
    RefreshObjectCells(x, y, level, slot, set, index);
    return 1;
}

void RemoveObjectAt(int16_t x, int16_t y, int16_t level, int16_t slot) {
    const Cell3 start{x, y, level};
    if (slot < 0 || slot > 3 || !InMap(start)) return;
    const uint16_t first = SlotAt(start, slot);
    const int16_t set = SlotSet(first), startIndex = SlotIndex(first);
    Cell3 p = start;
    int16_t i = startIndex;
    for (int n = 0; n < kMacroRingLimit && SlotPresent(SlotAt(p, slot)); ++n) {
        const int16_t at = i;
        i = NextIndex(set, at);
        SetSlot(p, slot, uint16_t(SlotAt(p, slot) & ~kSlotPresent));
        if (slot == 0) CoverFrom(p);
        if (!Step(&p, set, at) || i < 0) break;
    }
    RefreshObjectCells(x, y, level, slot, set, startIndex);
}

void SaveMacroToStack(int16_t x, int16_t y, int16_t level, int16_t slot, int16_t chained) {
    const Cell3 start{x, y, level};
    if (slot < 0 || slot > 3 || !InMap(start)) return;
    CursorBlock& c = g_ViewState.cursor;
    const int16_t keepX = c.editX, keepY = c.editY, keepL = c.editLevel;
    int16_t present = SlotPresent(SlotAt(start, slot)) ? 1 : 0;
    int16_t i = SlotIndex(SlotAt(start, slot));
    Cell3 p = start;
    for (int n = 0; n < kMacroRingLimit; ++n) {
        c.editX = p.x, c.editY = p.y, c.editLevel = p.l;
        const int16_t set = SlotSet(SlotAt(p, slot));
        const bool moved = Step(&p, set, i);
        const bool ends = !moved || p == start || present == 0;
        RecordUndoEntryFor(kUndoTileSlot, slot, 1, chained == 1 ? 1 : ends ? 0 : 1);
        c.editX = keepX, c.editY = keepY, c.editLevel = keepL;
        if (p == start || present == 0) return;
        i = NextIndex(set, i);
        present = SlotPresent(SlotAt(p, slot)) ? 1 : 0;
        if (!moved || i < 0) break;
    }
    ShowErrorBox("Engine:SaveMacroToStack()", Format("Error: Bad Macro Link in flc:%d", SlotSet(SlotAt(start, slot)), 0).c_str());
}

void RefreshObjectCells(int16_t x, int16_t y, int16_t level, int16_t slot, int16_t set, int16_t index) {
    (void)slot;
    // The builder keeps no blocking or visibility grids: nothing to reload.
    IMapCombat& combat = MapCombat();
    if (!combat.KeepsGrids()) return;
    combat.MarkCharsToRedraw();
    const Cell3 start{x, y, level};
    Cell3 p = start;
    int16_t i = index;
    for (int n = 0; n < kMacroRingLimit && InMap(p); ++n) {
        for (const bool blocking : {true, false}) {
            const auto reload = [&](int16_t cx, int16_t cy, int16_t cl) {
                if (blocking) combat.RefreshBlockingCell(cx, cy, cl);
                else combat.RefreshVisibilityCell(cx, cy, cl);
            };
            reload(p.x, p.y, p.l);
            if (p.x > 0) reload(int16_t(p.x - 1), p.y, p.l);
            if (p.y > 0) reload(p.x, int16_t(p.y - 1), p.l);
            if (p.l > 0) reload(p.x, p.y, int16_t(p.l - 1));
        }
        const int16_t at = i;
        const bool moved = Step(&p, set, at);
        i = NextIndex(set, at);
        if (moved && p == start) break;
        if (!moved || i < 0) {
            plat::MessageBox(Format("Error: Bad Macro Link. See flc:%d spr:%d", set, i).c_str(), "MACRO ERROR",
                             plat::MB_OK);
            break;
        }
    }
    combat.RedrawMarkedChars();
}

int16_t GetMacroLinkedTile(int16_t* x, int16_t* y, int16_t* level, int16_t slot, int16_t* index, int16_t* set) {
    *index = -1;
    *set = -1;
    Cell3 p{*x, *y, *level};
    if (slot < 0 || slot > 3 || !InMap(p)) return -1;
    const uint16_t s = SlotAt(p, slot);
    const int16_t next = NextIndex(SlotSet(s), SlotIndex(s));
    if (!SlotPresent(s) || next < 0 || !Step(&p, SlotSet(s), SlotIndex(s)) || !SlotPresent(SlotAt(p, slot))) return -1;
    *x = p.x, *y = p.y, *level = p.l;
    *index = next;
    *set = SlotSet(s);
    return 1;
}
