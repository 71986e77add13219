// The map model: 130 x 100 cells on 7 levels, each with four tile slots, a
// layer byte and a flag word; the playable bounds, the map name and the
// current-cell cursor; and the accessors through which everything else
// reaches a cell.
//
// Every accessor checks its cell: outside the array a getter answers its
// "nothing" value (0, or -1 where said) and a setter changes nothing. The
// checks are inline and cheap, because the renderer and the path search call
// these for every cell they visit.
#pragma once
#include <cstddef>
#include <cstdint>

#include "records/packed_cell.h"

// ---- The cell ---------------------------------------------------------------
struct MapCell {
    uint16_t slot[4];      // ground, left wall, right wall, centre object
    uint8_t layer;         // eight layer marks
    uint8_t reserved[3];   // kept: a saved game carries them, and only its load writes them
    uint32_t flags;        // CellFlags
};
static_assert(sizeof(MapCell) == 16);
static_assert(offsetof(MapCell, layer) == 8 && offsetof(MapCell, flags) == 12);

// TileSlot: tile set (bits 0-6), tile index (bits 7-14), present (bit 15).
constexpr uint16_t kSlotSetMask = 0x007F;
constexpr uint16_t kSlotIndexShift = 7;
constexpr uint16_t kSlotIndexMask = 0x7F80;
constexpr uint16_t kSlotPresent = 0x8000;
inline int16_t SlotSet(uint16_t slot) { return int16_t(slot & kSlotSetMask); }
inline int16_t SlotIndex(uint16_t slot) { return int16_t((slot & kSlotIndexMask) >> kSlotIndexShift); }
inline bool SlotPresent(uint16_t slot) { return (slot & kSlotPresent) != 0; }

// CellFlags
constexpr uint32_t CELL_MSN_EXIT = 1u << 0;
constexpr uint32_t CELL_PATH_SHOWN = 1u << 1;
constexpr uint32_t CELL_UNUSED2 = 1u << 2;
constexpr uint32_t CELL_TRACK = 1u << 3;
constexpr uint32_t CELL_CANISTER = 1u << 4;
constexpr uint32_t CELL_OCCUPIED = 1u << 5;
constexpr uint32_t CELL_VEHICLE = 1u << 6;
constexpr uint32_t CELL_INFO_TOK = 1u << 7;
constexpr uint32_t CELL_ALT_WALLS = 1u << 8;
constexpr uint32_t CELL_MINE = 1u << 9;
constexpr uint32_t CELL_REINFORCE = 1u << 10;
constexpr uint32_t CELL_BUILDING = 1u << 11;
constexpr int CELL_CODE_SHIFT = 12;
constexpr uint32_t CELL_CODE = 63u << CELL_CODE_SHIFT;
constexpr int CELL_OCCLUSION_SHIFT = 18;
constexpr uint32_t CELL_OCCLUSION = 7u << CELL_OCCLUSION_SHIFT;
constexpr uint32_t CELL_PATH_VISITED = 1u << 21;
constexpr uint32_t CELL_SIDE_WALL = 1u << 22;
constexpr uint32_t CELL_LOCKED_DOOR = 1u << 23;
constexpr int CELL_START_PLAYER_SHIFT = 24;
constexpr uint32_t CELL_START_PLAYER = 7u << CELL_START_PLAYER_SHIFT;
constexpr uint32_t CELL_MINE_FOUND = 1u << 27;
constexpr int CELL_BURN_SMOKE_SHIFT = 28;
constexpr uint32_t CELL_BURN_SMOKE = 7u << CELL_BURN_SMOKE_SHIFT;
constexpr uint32_t CELL_MEDICAL = 1u << 31;
// Bits 16 to 20: canister group 3, variant 0 (code 48) and cover level 7.
constexpr uint32_t kCellFlagsReset = 0x1Fu << 16;

// ---- The array and its state -----------------------------------------------
// Level by level, row by row, column by column: the order the map body and
// the saved game store.
extern MapCell g_MapCells[kMapLevels][kMapHeight][kMapWidth];
// True while every cell's reserved bytes are known to be zero: from the
// start, after a reset, and after a map load that found them so. Only a
// saved game's load writes those bytes (and clears this); a map load keeps
// them, and while this holds it writes whole cells without reading the old.
extern bool g_MapCellsReservedClear;

struct MapBounds {
    int32_t x_min = 0, x_max = kMapWidth, y_min = 0, y_max = kMapHeight;
};
extern MapBounds g_MapBounds;   // playable: x_min <= x < x_max, y_min <= y < y_max

constexpr size_t kMapNameSize = 128;

// The cell, or null outside the array.
inline MapCell* CellAt(int32_t x, int32_t y, int32_t level) {
    if (uint32_t(x) >= uint32_t(kMapWidth) || uint32_t(y) >= uint32_t(kMapHeight) ||
        uint32_t(level) >= uint32_t(kMapLevels))
        return nullptr;
    return &g_MapCells[level][y][x];
}
inline uint32_t CellFlagsAt(int32_t x, int32_t y, int32_t level) {
    const MapCell* c = CellAt(x, y, level);
    return c ? c->flags : 0;
}
inline uint16_t CellSlotAt(int32_t x, int32_t y, int32_t level, int32_t slot) {
    const MapCell* c = CellAt(x, y, level);
    return c && uint32_t(slot) < 4 ? c->slot[slot] : 0;
}
inline bool InPlayableArea(int32_t x, int32_t y) {
    return x >= g_MapBounds.x_min && x < g_MapBounds.x_max && y >= g_MapBounds.y_min && y < g_MapBounds.y_max;
}

// ---- What a step into a cell asks of it --------------------------------------
// The path search asks the same few things of every cell it reaches; a
// 4,000-node search reaches far more 16-byte cells than the first-level
// cache holds, so the answers are kept beside the map, two bytes a cell in
// the cells' own order, and a search reads only those.
//
// They must never be stale: every store into a cell's slots or into the
// flag bits of kStepCellFlags calls StepCellChanged for the cell (the
// setters here do it); whatever rewrites many cells at once or the tile
// tables the answers come from (a map load, the tables' loaders, a reset,
// a copy of the whole array) calls StepCellsChanged, and the next StepCells
// builds them all again.
constexpr uint16_t kStepEnter = 15;          // 0 entry barred, else the ground class + 2:
                                             // 1 no ground, 15 a class above 12
constexpr uint16_t kStepSideWall = 1u << 4;  // CELL_SIDE_WALL
constexpr uint16_t kStepBurning = 1u << 5;   // burning ground: smoke state 1..4
constexpr int kStepCostShift = 8;            // bits 8-11: the ground's MOVECOST
constexpr uint32_t kStepCellFlags = CELL_PATH_VISITED | CELL_SIDE_WALL | CELL_BURN_SMOKE;

// A cell of g_MapCells changed (any other cell is ignored).
void StepCellChanged(const MapCell* c);
// Any cell, or the tile tables, may have changed.
void StepCellsChanged();
// The answers of every cell, up to date: element level x 13,000 + y x 130 + x.
const uint16_t* StepCells();
// Kept beside them in the same way, for the refresh of a body's cells in
// the blocking grid that every search makes for every soldier: each cell's
// tiles' STOPMOVE masks or'ed (TileStopMask), in the same order.
const uint32_t* CellTileMoveMasks();

// ---- Bit helpers shared by the accessors -------------------------------------
inline int16_t CellBit(int16_t x, int16_t y, int16_t level, uint32_t bit) {
    return (CellFlagsAt(x, y, level) & bit) ? 1 : 0;
}
// The flag word of c set to `flags`, keeping the step answers in step.
inline void StoreCellFlags(MapCell* c, uint32_t touched, uint32_t flags) {
    const uint32_t was = c->flags;
    c->flags = flags;
    if ((touched & kStepCellFlags) && ((was ^ flags) & kStepCellFlags)) StepCellChanged(c);
}
inline int16_t SetCellBit(int16_t x, int16_t y, int16_t level, uint32_t bit, int16_t value) {
    MapCell* c = CellAt(x, y, level);
    if (!c) return 0;
    StoreCellFlags(c, bit, (value & 1) ? (c->flags | bit) : (c->flags & ~bit));
    return 1;
}
inline void SetCellField(MapCell* c, uint32_t mask, int shift, uint32_t value) {
    StoreCellFlags(c, mask, (c->flags & ~mask) | ((value << shift) & mask));
}
// Slot k of c set to `slot`, keeping the step answers in step.
inline void StoreCellSlot(MapCell* c, int32_t k, uint16_t slot) {
    if (c->slot[k] == slot) return;
    c->slot[k] = slot;
    StepCellChanged(c);
}
inline uint32_t CellFieldAt(int16_t x, int16_t y, int16_t level, uint32_t mask, int shift) {
    return (CellFlagsAt(x, y, level) & mask) >> shift;
}
inline int16_t SetCellFieldAt(int16_t x, int16_t y, int16_t level, uint32_t mask, int shift, uint32_t value) {
    MapCell* c = CellAt(x, y, level);
    if (!c) return 0;
    SetCellField(c, mask, shift, value);
    return 1;
}

// ---- Per-cell accessors ------------------------------------------------------
inline int16_t IsCellCanister(int16_t x, int16_t y, int16_t l) { return CellBit(x, y, l, CELL_CANISTER); }
inline int16_t SetCellCanister(int16_t x, int16_t y, int16_t l, int16_t v) { return SetCellBit(x, y, l, CELL_CANISTER, v); }
inline int16_t IsCellOccupied(int16_t x, int16_t y, int16_t l) { return CellBit(x, y, l, CELL_OCCUPIED); }
// The new flag word (0 outside the array).
inline uint32_t SetCellOccupied(int16_t x, int16_t y, int16_t l, int16_t v) {
    SetCellBit(x, y, l, CELL_OCCUPIED, v);
    return CellFlagsAt(x, y, l);
}
inline int16_t SetCellVehicle(int16_t x, int16_t y, int16_t l, int16_t v) { return SetCellBit(x, y, l, CELL_VEHICLE, v); }
inline int16_t SetCellMine(int16_t x, int16_t y, int16_t l, int16_t v) { return SetCellBit(x, y, l, CELL_MINE, v); }
inline int16_t IsCellMsnExit(int16_t x, int16_t y, int16_t l) { return CellBit(x, y, l, CELL_MSN_EXIT); }
inline int16_t SetCellPathShown(int16_t x, int16_t y, int16_t l, int16_t v) { return SetCellBit(x, y, l, CELL_PATH_SHOWN, v); }
inline int16_t IsCellPathVisited(int16_t x, int16_t y, int16_t l) { return CellBit(x, y, l, CELL_PATH_VISITED); }
inline int16_t SetCellPathVisited(int16_t x, int16_t y, int16_t l, int16_t v) { return SetCellBit(x, y, l, CELL_PATH_VISITED, v); }
inline int16_t IsCellSideWall(int16_t x, int16_t y, int16_t l) { return CellBit(x, y, l, CELL_SIDE_WALL); }
inline int16_t IsCellLockedDoor(int16_t x, int16_t y, int16_t l) { return CellBit(x, y, l, CELL_LOCKED_DOOR); }
inline int16_t GetCellCode(int16_t x, int16_t y, int16_t l) { return int16_t(CellFieldAt(x, y, l, CELL_CODE, CELL_CODE_SHIFT)); }
inline int16_t GetCellCodeGroup(int16_t x, int16_t y, int16_t l) { return int16_t(GetCellCode(x, y, l) >> 4); }
inline int16_t GetCellSmoke(int16_t x, int16_t y, int16_t l) {
    return int16_t(CellFieldAt(x, y, l, CELL_BURN_SMOKE, CELL_BURN_SMOKE_SHIFT));
}
inline int16_t SetCellSmokeRaw(int16_t x, int16_t y, int16_t l, int16_t v) {
    return SetCellFieldAt(x, y, l, CELL_BURN_SMOKE, CELL_BURN_SMOKE_SHIFT, uint32_t(v & 7));
}
// Smoke density: state 5 gives 2, 6 gives 3, 7 gives 4, any other 0.
inline int16_t SmokeLevelOfFlags(uint32_t flags) {
    const int16_t s = int16_t((flags & CELL_BURN_SMOKE) >> CELL_BURN_SMOKE_SHIFT);
    return s >= 5 ? int16_t(s - 3) : 0;
}
inline int16_t GetCellSmokeLevel(int16_t x, int16_t y, int16_t l) { return SmokeLevelOfFlags(CellFlagsAt(x, y, l)); }
inline int16_t ResetCellFlags(int16_t x, int16_t y, int16_t l) {
    return SetCellFieldAt(x, y, l, 0xFFFFFFFFu, 0, kCellFlagsReset);
}
inline int16_t GetCellCoverLevel(int16_t x, int16_t y, int16_t l) {
    return int16_t(CellFieldAt(x, y, l, CELL_OCCLUSION, CELL_OCCLUSION_SHIFT));
}
inline int16_t SetCellCoverLevel(int16_t x, int16_t y, int16_t l, int16_t v) {
    return SetCellFieldAt(x, y, l, CELL_OCCLUSION, CELL_OCCLUSION_SHIFT, uint32_t(v & 7));
}

// Canister codes: group x 16 + variant, the variant replaced on sloped ground.
int16_t SetCellCode(int16_t x, int16_t y, int16_t l, int16_t variant);
int16_t SetCellCodeGroup(int16_t x, int16_t y, int16_t l, int16_t group, int16_t variant);
int16_t SetCellCodeFull(int16_t x, int16_t y, int16_t l, int16_t value);
// Value 6 thickens smoke already there (5 or 7 gives 7); any other value
// sets the state value & 7.
int16_t SetCellSmoke(int16_t x, int16_t y, int16_t l, int16_t value);

// ---- Current-cell cursor -----------------------------------------------------
struct CellCursor {
    int16_t x = 0, y = 0, level = 0;
};
extern CellCursor g_CurrentCell;

inline int16_t SetCurrentCell(int16_t x, int16_t y, int16_t l) {
    g_CurrentCell = {x, y, l};
    return 1;
}
inline MapCell* CurrentCell() { return CellAt(g_CurrentCell.x, g_CurrentCell.y, g_CurrentCell.level); }
inline int16_t CurCellBit(uint32_t bit) {
    const MapCell* c = CurrentCell();
    return c && (c->flags & bit) ? 1 : 0;
}
inline int16_t SetCurCellBit(uint32_t bit, int16_t v) {
    return SetCellBit(g_CurrentCell.x, g_CurrentCell.y, g_CurrentCell.level, bit, v);
}

int16_t GetCurCellSlotSet(int16_t slot);
int16_t GetCurCellSlotIndex(int16_t slot);
int16_t IsCurCellSlotPresent(int16_t slot);
int16_t SetCurCellSlotSet(int16_t slot, int16_t value);
int16_t SetCurCellSlotIndex(int16_t slot, int16_t value);
int16_t SetCurCellSlotPresent(int16_t slot, int16_t value);
inline int16_t IsCurCellMsnExit() { return CurCellBit(CELL_MSN_EXIT); }
inline int16_t SetCurCellMsnExit(int16_t v) { return SetCurCellBit(CELL_MSN_EXIT, v); }
inline int16_t IsCurCellTrack() { return CurCellBit(CELL_TRACK); }
inline int16_t SetCurCellTrack(int16_t v) { return SetCurCellBit(CELL_TRACK, v); }
inline int16_t IsCurCellCanister() { return CurCellBit(CELL_CANISTER); }
inline int16_t SetCurCellCanister(int16_t v) { return SetCurCellBit(CELL_CANISTER, v); }
inline int16_t IsCurCellInfoTok() { return CurCellBit(CELL_INFO_TOK); }
inline int16_t SetCurCellInfoTok(int16_t v) { return SetCurCellBit(CELL_INFO_TOK, v); }
inline int16_t IsCurCellMine() { return CurCellBit(CELL_MINE); }
inline int16_t SetCurCellMine(int16_t v) { return SetCurCellBit(CELL_MINE, v); }
inline int16_t IsCurCellReinforce() { return CurCellBit(CELL_REINFORCE); }
inline int16_t SetCurCellReinforce(int16_t v) { return SetCurCellBit(CELL_REINFORCE, v); }
inline int16_t IsCurCellBuilding() { return CurCellBit(CELL_BUILDING); }
inline int16_t SetCurCellBuilding(int16_t v) { return SetCurCellBit(CELL_BUILDING, v); }
inline int16_t GetCurCellCode() { return GetCellCode(g_CurrentCell.x, g_CurrentCell.y, g_CurrentCell.level); }
inline int16_t SetCurCellCode(int16_t value) {
    return SetCellCodeFull(g_CurrentCell.x, g_CurrentCell.y, g_CurrentCell.level, value);
}
inline int16_t GetCurCellSmoke() { return GetCellSmoke(g_CurrentCell.x, g_CurrentCell.y, g_CurrentCell.level); }
inline int16_t SetCurCellSmoke(int16_t v) {
    return SetCellSmokeRaw(g_CurrentCell.x, g_CurrentCell.y, g_CurrentCell.level, v);
}
// Thick smoke (7) on half the draws of the game's chance, else smoke 6.
int16_t U_SetSmokeTok();
// No flag bit exists for a network start: always 0, and the setter does
// nothing.
inline int16_t IsCurCellNetStart() { return 0; }
inline int16_t SetCurCellNetStart(int16_t) { return 1; }
int16_t GetCurCellExtra(int16_t, int16_t, int16_t, int16_t* out1, int16_t* out2);
inline int16_t SetCurCellExtra(int16_t) { return 1; }

// ---- Mission-wide operations ---------------------------------------------------
// Bit 22 on every cell whose left or right wall slot holds a wall or door.
void MarkSideWalls();
// Cover level 7, then recomputed, for every cell of the playable area.
void RecomputeOcclusion();
// Clears the start-player field and the medical bit of every cell and empties
// the start and medical lists.
void ClearStartAndMedicalTokens();

// The map name: at most 127 characters and a terminator, always terminated.
void GetMapName(char* dst, size_t dstSize);
const char* MapName();
void SetMapName(const char* src);

// Every cell of the grid empty, tile numbers and all, as at the program's start.
void ClearMapCells();
// Program-start state of the whole model: every cell zero, default bounds,
// empty name, cursor at (0, 0, 0), remembered code group 0.
void ResetMapCellsForTests();

// Later parts of the engine, until they are built (src/map/pending.cpp).
void ComputeCoverLevel(int16_t x, int16_t y, int16_t level);

// Every table of the model and of the placed things (cells, tiles,
// placements, vehicles, tokens) back to a known state: cells zero, tile
// attributes zero and definitions cleared, every placement, vehicle, token
// and point free. The implementations in the map engine's seats are left
// as they are.
void ResetMapModelForTests();
