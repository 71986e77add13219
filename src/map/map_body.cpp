// The map-file body and the saved-game engine block.
#include "map/map_body.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstring>
#include <memory>

#include "core/arch.h"
#include "core/log.h"
#include "core/no_coverage.h"
#include "display/ports.h"
#include "map/block_index.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/map.h"
#include "map/map_hooks.h"
#include "map/mine_settings.h"
#include "map/object_sets.h"
#include "map/switches.h"
#include "map/tiles.h"
#include "map/tokens.h"
#include "map/vehicles.h"
#include "map/view.h"
#include "records/byte_codec.h"
#include "records/game_tables.h"
#include "records/refusal.h"
#include "records/roster.h"
#include "records/team.h"
#include "platform/platform.h"

uint8_t g_SparePoints[kSparePointBytes];

namespace {

constexpr int kMaxLockable = 64;
constexpr int kMapItems = 500;   // item slots a map carries
constexpr size_t kMapCellBytes = 13;   // a cell in a map: four slots, the layer byte, the flags

// Every table either file touches, as one copy: the decoders fill a copy
// taken from the engine, the checks run over it, and only a copy that passed
// goes back into the engine.
struct EngineImage {
    char name[kMapNameSize];
    CursorBlock cursor;
    ViewBlock view;
    uint16_t displayOptions;
    int16_t editTool, detonation, arming;
    uint8_t layerFilter;
    // The cells as the data holds them: nothing checks their content, so
    // they are decoded once, straight into the engine's cells, when the
    // image is applied (the bytes a map does not carry stay; a saved game
    // holds the cells' own image).
    const uint8_t* mapCells = nullptr;
    const uint8_t* savedCells = nullptr;
    InfoToken tokens[kInfoTokens];
    ReinforcementPoint points[kReinforcementPoints];
    CharacterPlacement placements[kMissionSlots];
    Vehicle vehicles[kVehicleSlots];
    MapBounds bounds;
    int16_t lockable;
    uint8_t spare[kSparePointBytes];
    MapPoint medical[kPointsPerList];
    CellCursor current;
    MsnChar chars[kMissionSlots];
    int16_t presence[kMissionSlots];
    int16_t rosterFlags[kMissionSlots];
    Reinforcement reinforcements[kMissionSlots];
    MissionRecord mission;
    EquipPoolEntry pools[kEquipPools][kPoolEntries];
    ItemInstance items[kItemInstances];
    MapPoint startLists[kStartPlayers][kPointsPerList];
    // The saved game only.
    struct {
        int16_t flag, character;
    } marker;
    MsnChar roster[kRosterRecords];
    TeamRecord teams[kSides];
    TurnState turn;
    SupportQueue support;
    uint8_t flagsBackup[kMissionSlots];
    uint8_t flags[kMissionSlots];
    GameFlowBlock flow;
    SquadSelectionBlock squad;
};

// The image every load and save of this thread fills from the engine first:
// one allocation kept, as fresh megabytes for each file cost more than the
// copy itself. No caller holds it across another load or save.
EngineImage* Scratch() {
    thread_local std::unique_ptr<EngineImage> image(new EngineImage);
    return image.get();
}

// Every table but the cells, which the encoders read from the engine and
// the decoders keep as data.
void Capture(EngineImage* e, bool saved) {
    e->mapCells = e->savedCells = nullptr;
    GetMapName(e->name, sizeof(e->name));
    e->cursor = g_ViewState.cursor;
    e->view = g_ViewState.view;
    e->displayOptions = DisplayOptions;
    e->editTool = g_EditTool;
    e->detonation = GetMineDetonationChance();
    e->arming = GetMineArmingChance();
    e->layerFilter = uint8_t(GetLayerFilter());
    std::memcpy(e->tokens, g_InfoTokens, sizeof(e->tokens));
    std::memcpy(e->points, g_ReinforcementPoints, sizeof(e->points));
    std::memcpy(e->placements, g_CharacterPlacements, sizeof(e->placements));
    std::memcpy(e->vehicles, g_Vehicles, sizeof(e->vehicles));
    e->bounds = g_MapBounds;
    e->lockable = g_LockableCount;
    std::memcpy(e->spare, g_SparePoints, sizeof(e->spare));
    std::memcpy(e->medical, g_MedicalList, sizeof(e->medical));
    e->current = g_CurrentCell;
    std::memcpy(e->chars, g_MsnChar, sizeof(e->chars));
    std::memcpy(e->presence, g_PresenceChance, sizeof(e->presence));
    std::memcpy(e->rosterFlags, g_PlayerRosterFlags, sizeof(e->rosterFlags));
    std::memcpy(e->reinforcements, g_ReinforcementTable, sizeof(e->reinforcements));
    e->mission = g_MissionRecord;
    std::memcpy(e->pools, g_EquipPools, sizeof(e->pools));
    std::memcpy(e->items, g_ItemTable, sizeof(e->items));
    std::memcpy(e->startLists, g_StartLists, sizeof(e->startLists));
    if (!saved) return;   // the rest only a saved game carries
    e->marker.flag = g_RedrawSpriteFlag;
    e->marker.character = g_RedrawSpriteChar;
    std::memcpy(e->roster, g_Platoon, sizeof(e->roster));
    std::memcpy(e->teams, g_TeamTable, sizeof(e->teams));
    e->turn = g_TurnState;
    // The sides in play are the rules' own; the block carries them.
    e->turn.currentSide = CurrentSide;
    e->turn.viewingSide = ViewingSide;
    e->support = g_SupportQueue;
    std::memcpy(e->flagsBackup, g_SoldierFlagsBackup, sizeof(e->flagsBackup));
    std::memcpy(e->flags, g_SoldierFlags, sizeof(e->flags));
    e->flow = g_GameFlowBlock;
    e->squad = g_SquadSelectionBlock;
}

void GetMapCells(const uint8_t* p, MapCell* c);

void Apply(const EngineImage& e, bool saved) {
    SetMapName(e.name);
    g_ViewState.cursor = e.cursor;
    g_ViewState.view = e.view;
    DisplayOptions = e.displayOptions;
    g_EditTool = e.editTool;
    SetMineDetonationChance(e.detonation);
    SetMineArmingChance(e.arming);
    SetLayerFilter(e.layerFilter);
    if (e.mapCells) {
        GetMapCells(e.mapCells, &g_MapCells[0][0][0]);
    } else {
        std::memcpy(g_MapCells, e.savedCells, sizeof(g_MapCells));
        g_MapCellsReservedClear = false;   // a saved game's cells carry their kept bytes as they were
    }
    StepCellsChanged();
    std::memcpy(g_InfoTokens, e.tokens, sizeof(e.tokens));
    std::memcpy(g_ReinforcementPoints, e.points, sizeof(e.points));
    std::memcpy(g_CharacterPlacements, e.placements, sizeof(e.placements));
    std::memcpy(g_Vehicles, e.vehicles, sizeof(e.vehicles));
    g_MapBounds = e.bounds;
    g_LockableCount = e.lockable;
    std::memcpy(g_SparePoints, e.spare, sizeof(e.spare));
    std::memcpy(g_MedicalList, e.medical, sizeof(e.medical));
    g_CurrentCell = e.current;
    std::memcpy(g_MsnChar, e.chars, sizeof(e.chars));
    std::memcpy(g_PresenceChance, e.presence, sizeof(e.presence));
    std::memcpy(g_PlayerRosterFlags, e.rosterFlags, sizeof(e.rosterFlags));
    std::memcpy(g_ReinforcementTable, e.reinforcements, sizeof(e.reinforcements));
    g_MissionRecord = e.mission;
    std::memcpy(g_EquipPools, e.pools, sizeof(e.pools));
    std::memcpy(g_ItemTable, e.items, sizeof(e.items));
    std::memcpy(g_StartLists, e.startLists, sizeof(e.startLists));
    if (!saved) return;
    g_RedrawSpriteFlag = e.marker.flag;
    g_RedrawSpriteChar = e.marker.character;
    std::memcpy(g_Platoon, e.roster, sizeof(e.roster));
    std::memcpy(g_TeamTable, e.teams, sizeof(e.teams));
    g_TurnState = e.turn;
    CurrentSide = int16_t(e.turn.currentSide);
    ViewingSide = int16_t(e.turn.viewingSide);
    g_SupportQueue = e.support;
    std::memcpy(g_SoldierFlagsBackup, e.flagsBackup, sizeof(e.flagsBackup));
    std::memcpy(g_SoldierFlags, e.flags, sizeof(e.flags));
    g_GameFlowBlock = e.flow;
    g_SquadSelectionBlock = e.squad;
}

// ---- Checks ------------------------------------------------------------------------
bool CellRef(int32_t packed) { return packed == kNoCell || (packed >= 0 && packed < kMapCellCount); }
bool InMap(int32_t x, int32_t y, int32_t level) { return CellAt(x, y, level) != nullptr; }

const char* CheckToken(const InfoToken& t) {
    if (t.tokenCell == kNoCell) return nullptr;
    if (!CellRef(t.tokenCell)) return "information token outside the map";
    switch (t.mode) {
    case kTokenModeCell:
        return CellRef(t.location) ? nullptr : "information token names a cell outside the map";
    case kTokenModeCharacter:
        return t.location >= 0 && t.location < kMissionSlots ? nullptr : "information token names no character";
    case kTokenModeItem:
        return t.location >= 0 && t.location < kItemInstances ? nullptr : "information token names no item";
    default:
        return "information token mode unknown";
    }
}

const char* CheckPlacement(const CharacterPlacement& p) {
    if (!CellRef(p.secondCell)) return "second cell outside the map";
    if (p.link < -1 || p.link >= kMissionSlots) return "carried character out of range";
    switch (p.type) {
    case kPlacementFree:
    case kPlacementDead:
        return nullptr;
    case kPlacementOnMap:
        return p.cell >= 0 && p.cell < kMapCellCount ? nullptr : "character outside the map";
    case kPlacementCarried:
        return p.cell >= 0 && p.cell < kMissionSlots ? nullptr : "carrier out of range";
    case kPlacementInVehicle:
        return p.cell >= 0 && p.cell < kVehicleSlots ? nullptr : "vehicle number out of range";
    default:
        return "placement type unknown";
    }
}

const char* CheckVehicle(const Vehicle& v) {
    if (v.inUse != 0 && v.inUse != 1) return "vehicle in-use word out of range";
    if (v.crewCount < 0 || v.crewCount > kVehicleMaxCrew) return "vehicle crew count out of range";
    if (v.inUse != 0) return nullptr;
    for (int i = 0; i < v.crewCount; ++i)
        if (v.crew[i] < 0 || v.crew[i] >= kMissionSlots) return "vehicle crew names no character";
    if (v.facing < 0 || v.facing > 7) return "vehicle facing out of range";
    for (int i = 0; i < 9; ++i)
        if (!CellRef(v.cells[i].cell)) return "vehicle footprint outside the map";
    return nullptr;
}

const char* CheckImage(const EngineImage& e, bool saved) {
    const CursorBlock& c = e.cursor;
    if (!InMap(c.x, c.y, c.level)) return "cursor cell outside the map";
    if (c.anchorSet && !InMap(c.anchorX, c.anchorY, 0)) return "selection anchor outside the map";
    if (c.brushSet >= kTileSets) return "brush tile set out of range";
    if (c.shape < 0 || c.shape > 7) return "cursor shape out of range";
    if (saved) {
        if (c.extentX < 0 || c.extentX > 2 || c.extentY < 0 || c.extentY > 2 || c.extentLevel < 0 ||
            c.extentLevel > 2)
            return "cursor footprint out of range";
        const ViewBlock& v = e.view;
        if (v.left < 0 || v.top < 0 || v.right <= v.left || v.bottom <= v.top || v.right > kPortBufferWidth ||
            v.bottom > kPortBufferHeight)
            return "view rectangle out of range";
    }
    if (e.view.topLevel < 0 || e.view.topLevel >= kMapLevels) return "top visible level out of range";
    if (e.editTool < 0 || e.editTool >= kEditTools) return "edit tool out of range";
    if (e.detonation < 0 || e.detonation > 100 || e.arming < 0 || e.arming > 100) return "mine chance out of range";
    if (e.layerFilter > 8) return "layer filter out of range";
    for (const InfoToken& t : e.tokens)
        if (const char* why = CheckToken(t)) return why;
    for (const ReinforcementPoint& p : e.points) {
        if (!CellRef(p.cell)) return "reinforcement point outside the map";
        if (p.cell != kNoCell && (p.side < 7 || p.side > 9)) return "reinforcement point side unknown";
    }
    for (const CharacterPlacement& p : e.placements)
        if (const char* why = CheckPlacement(p)) return why;
    for (const Vehicle& v : e.vehicles)
        if (const char* why = CheckVehicle(v)) return why;
    const MapBounds& b = e.bounds;
    if (b.x_min < 0 || b.x_min >= b.x_max || b.x_max > kMapWidth || b.y_min < 0 || b.y_min >= b.y_max ||
        b.y_max > kMapHeight)
        return "playable bounds out of range";
    if (e.lockable < 0 || e.lockable > kMaxLockable) return "lockable count out of range";
    for (const MapPoint& p : e.medical)
        if (!CellRef(p.cell)) return "medical entry outside the map";
    for (const auto& list : e.startLists)
        for (const MapPoint& p : list)
            if (!CellRef(p.cell)) return "start point outside the map";
    if (!InMap(e.current.x, e.current.y, e.current.level)) return "current cell outside the map";
    for (int s = 0; s < kMissionSlots; ++s)
        if (const char* why = CheckMsnChar(e.chars[s], s, saved)) return why;
    for (int16_t p : e.presence)
        if (p < -1 || p > 100) return "presence chance out of range";
    for (int r = 0; r < kReinforcements; ++r)
        if (const char* why = CheckReinforcementEntry(e.reinforcements[r], r)) return why;
    if (const char* why = CheckMissionRecord(e.mission)) return why;
    for (const auto& pool : e.pools)
        for (const EquipPoolEntry& p : pool)
            if (const char* why = CheckPoolEntry(p)) return why;
    // A map carries the first 500 items; the others are the engine's own.
    for (int i = 0; i < (saved ? kItemInstances : kMapItems); ++i)
        if (const char* why = CheckItem(e.items[i])) return why;
    if (saved) {
        if (e.marker.character < -1 || e.marker.character >= kMissionSlots) return "marker flag character out of range";
        for (const MsnChar& ch : e.roster)
            if (const char* why = CheckRosterChar(ch)) return why;
        for (int s = 0; s < kSides; ++s)
            if (!ValidateTeamRecord(e.teams[s], s)) return RecordRefusal();
        if (const char* why = CheckTurnState(e.turn)) return why;
        if (const char* why = CheckSupportQueue(e.support)) return why;
        if (const char* why = CheckGameFlowBlock(e.flow)) return why;
        if (const char* why = CheckSquadSelectionBlock(e.squad)) return why;
    }
    return nullptr;
}

// ---- The map body ----------------------------------------------------------------
// The cells, nine tenths of either file, are plain data with no branch.
// On a little-endian machine a cell's slots and flags are its file bytes,
// and a cell's flags with the next cell's slots and layer are 13 bytes in a
// row in both forms (the data packs them; the table puts the 3 kept bytes
// only between a layer and its own flags). Written out, one 13-byte copy a
// cell, made of two overlapping 8-byte moves, takes two stores where a
// field at a time takes three. Read in, a cell is one 16-byte move where the
// processor has them. The loops touch exactly the cell table and the cells'
// bytes in the data, checked as two ranges.
constexpr size_t kCellHeadBytes = 9;   // slots and layer; in the data the flags follow
constexpr size_t kCellFlagsAt = offsetof(MapCell, flags);
static_assert(kMapCellBytes == kCellHeadBytes + sizeof(uint32_t));

// Copies the count - 1 seams between count cells, each 13 bytes, from one
// form's stride to the other's.
inline void CopyCellSeams(uint8_t* to, size_t toStride, const uint8_t* from, size_t fromStride, int32_t count) {
    for (int32_t i = 1; i < count; ++i, to += toStride, from += fromStride) {
        uint64_t a, b;
        std::memcpy(&a, from, 8);
        std::memcpy(&b, from + 5, 8);
        std::memcpy(to, &a, 8);
        std::memcpy(to + 5, &b, 8);
    }
}

KEZ_RANGE_CHECKED void PutMapCellsIn(uint8_t* p, const MapCell* c) {
    if constexpr (std::endian::native == std::endian::little) {
        const uint8_t* const cells = reinterpret_cast<const uint8_t*>(c);
        const size_t last = size_t(kMapCellCount - 1);
        std::memcpy(p, cells, kCellHeadBytes);
        CopyCellSeams(p + kCellHeadBytes, kMapCellBytes, cells + kCellFlagsAt, sizeof(MapCell), kMapCellCount);
        std::memcpy(p + last * kMapCellBytes + kCellHeadBytes, cells + last * sizeof(MapCell) + kCellFlagsAt, 4);
    } else {
        for (int32_t i = 0; i < kMapCellCount; ++i, ++c, p += kMapCellBytes) {
            for (int s = 0; s < 4; ++s) {
                p[2 * s] = uint8_t(c->slot[s]);
                p[2 * s + 1] = uint8_t(c->slot[s] >> 8);
            }
            p[8] = c->layer;
            for (int k = 0; k < 4; ++k) p[9 + k] = uint8_t(c->flags >> (8 * k));
        }
    }
}

KEZ_RANGE_CHECKED void GetMapCellsIn(const uint8_t* p, MapCell* c) {
    if constexpr (std::endian::native == std::endian::little) {
#if defined(__SSE2__)
        // One 16-byte store a cell: the slots and layer where they are, the
        // flags moved up by the 3 kept bytes. While those bytes are known to
        // be zero the table is written without being read, past the caches:
        // the load then moves the table's bytes once, where reading each
        // line before writing it moves them twice. Otherwise each cell's kept
        // bytes are read and written back, and found zero or not on the way.
        const __m128i head = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0);
        const __m128i kept = _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, 0, 0, 0, 0);
        const __m128i tail = _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1);
        const int32_t last = kMapCellCount - 1;   // the last cell's 16 bytes would read past the data
        auto cell = [&](const uint8_t* from) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            return _mm_or_si128(_mm_and_si128(v, head), _mm_and_si128(_mm_slli_si128(v, 3), tail));
        };
        const bool table = c == &g_MapCells[0][0][0];   // the flag speaks for the engine's table only
        if (table && g_MapCellsReservedClear && reinterpret_cast<uintptr_t>(c) % 16 == 0) {
            for (int32_t i = 0; i < last; ++i, p += kMapCellBytes)
                _mm_stream_si128(reinterpret_cast<__m128i*>(c + i), cell(p));
            _mm_sfence();
        } else {
            __m128i found = _mm_setzero_si128();
            for (int32_t i = 0; i < last; ++i, p += kMapCellBytes) {
                __m128i* const to = reinterpret_cast<__m128i*>(c + i);
                const __m128i old = _mm_and_si128(_mm_loadu_si128(to), kept);
                found = _mm_or_si128(found, old);
                _mm_storeu_si128(to, _mm_or_si128(cell(p), old));
            }
            const MapCell& end = c[last];
            if (table)
                g_MapCellsReservedClear = _mm_movemask_epi8(_mm_cmpeq_epi8(found, _mm_setzero_si128())) == 0xFFFF &&
                                          !(end.reserved[0] | end.reserved[1] | end.reserved[2]);
        }
        std::memcpy(&c[last], p, kCellHeadBytes);
        std::memcpy(&c[last].flags, p + kCellHeadBytes, 4);
#else
        uint8_t* const cells = reinterpret_cast<uint8_t*>(c);
        const size_t last = size_t(kMapCellCount - 1);
        std::memcpy(cells, p, kCellHeadBytes);
        CopyCellSeams(cells + kCellFlagsAt, sizeof(MapCell), p + kCellHeadBytes, kMapCellBytes, kMapCellCount);
        std::memcpy(cells + last * sizeof(MapCell) + kCellFlagsAt, p + last * kMapCellBytes + kCellHeadBytes, 4);
#endif
    } else {
        for (int32_t i = 0; i < kMapCellCount; ++i, ++c, p += kMapCellBytes) {
            for (int s = 0; s < 4; ++s) c->slot[s] = uint16_t(p[2 * s] | (p[2 * s + 1] << 8));
            c->layer = p[8];
            c->flags = uint32_t(p[9]) | (uint32_t(p[10]) << 8) | (uint32_t(p[11]) << 16) | (uint32_t(p[12]) << 24);
        }
    }
}

void PutMapCells(uint8_t* p, const MapCell* c) {
    CheckWholeRange(p, size_t(kMapCellCount) * kMapCellBytes);
    CheckWholeRange(c, sizeof(MapCell) * size_t(kMapCellCount));
    PutMapCellsIn(p, c);
}

void GetMapCells(const uint8_t* p, MapCell* c) {
    CheckWholeRange(p, size_t(kMapCellCount) * kMapCellBytes);
    CheckWholeRange(c, sizeof(MapCell) * size_t(kMapCellCount));
    GetMapCellsIn(p, c);
}

// A shown path is never saved, whatever the caller cleared.
KEZ_NO_COVERAGE void ClearShownPaths(uint8_t* cells) {
    for (int32_t i = 0; i < kMapCellCount; ++i)
        cells[size_t(i) * sizeof(MapCell) + offsetof(MapCell, flags)] &= uint8_t(~CELL_PATH_SHOWN);
}

void PutMapCursor(ByteWriter& w, const CursorBlock& c) {
    w.S16(c.x);
    w.S16(c.y);
    w.S16(c.level);
    w.S16(c.editX);
    w.S16(c.editY);
    w.S32(c.editViewX);
    w.S32(c.editViewY);
    w.S16(c.shape);
    w.S16(c.anchorX);
    w.S16(c.anchorY);
    w.S16(c.spareFlag);
    w.S16(c.anchorSet);
    w.S16(c.brushIndex);
    w.U8(c.brushSet);
    w.U16(c.spareBytes);
    w.S16(c.brushSetFlag);
}

void GetMapCursor(ByteReader& r, CursorBlock* c) {
    c->x = r.S16();
    c->y = r.S16();
    c->level = r.S16();
    c->editX = r.S16();
    c->editY = r.S16();
    c->editViewX = r.S32();
    c->editViewY = r.S32();
    c->shape = r.S16();
    c->anchorX = r.S16();
    c->anchorY = r.S16();
    c->spareFlag = r.S16();
    c->anchorSet = r.S16();
    c->brushIndex = r.S16();
    c->brushSet = r.U8();
    c->spareBytes = r.U16();
    c->brushSetFlag = r.S16();
}

void PutMapPoint(ByteWriter& w, const MapPoint& p) {
    w.S32(p.cell);
    w.S16(p.used);
    w.Zeros(2);
}

void GetMapPoint(ByteReader& r, MapPoint* p) {
    p->cell = r.S32();
    p->used = r.S16();
    r.Skip(2);
}

void PutVehicleMap(ByteWriter& w, const Vehicle& v) {
    for (int16_t x : {v.inUse, v.spare1, v.ammo, v.crewCount, v.resetWord, v.crewPercent}) w.S16(x);
    for (int16_t x : v.crew) w.S16(x);
    for (int16_t x : {v.facing, v.spare2, v.disabled, v.loaded}) w.S16(x);
    for (const VehicleCell& c : v.cells) {
        w.S32(c.cell);
        w.S16(c.sprite);
    }
}

void GetVehicleMap(ByteReader& r, Vehicle* v) {
    for (int16_t* x : {&v->inUse, &v->spare1, &v->ammo, &v->crewCount, &v->resetWord, &v->crewPercent}) *x = r.S16();
    for (int16_t& x : v->crew) x = r.S16();
    for (int16_t* x : {&v->facing, &v->spare2, &v->disabled, &v->loaded}) *x = r.S16();
    for (VehicleCell& c : v->cells) {
        c.cell = r.S32();
        c.sprite = r.S16();
    }
}

// The encoders take the cells from the engine itself: the image's copy
// would only be copied again.
void PutMapBody(ByteWriter& w, const EngineImage& e, const MapCell* cells) {
    w.Bytes(e.name, sizeof(e.name));
    PutMapCursor(w, e.cursor);
    w.S32(e.view.originX);
    w.S32(e.view.originY);
    w.U8(e.view.tileOverlay);
    w.S16(e.view.topLevel);
    w.U16(e.displayOptions);
    w.S16(e.editTool);
    w.S16(e.detonation);
    w.S16(e.arming);
    w.U8(e.layerFilter);
    PutMapCells(w.Grow(size_t(kMapCellCount) * kMapCellBytes), cells);
    for (const InfoToken& t : e.tokens) {
        w.S32(t.location);
        for (int16_t x : {t.mode, t.range, t.spare, t.condition, t.cause}) w.S16(x);
        w.S32(t.tokenCell);
    }
    for (const ReinforcementPoint& p : e.points) {
        w.S32(p.cell);
        w.S16(p.side);
    }
    for (const CharacterPlacement& p : e.placements) {
        w.S32(p.cell);
        w.S16(p.type);
        w.S16(p.link);
        w.S32(p.secondCell);
        w.S16(p.classCode);
    }
    for (const Vehicle& v : e.vehicles) PutVehicleMap(w, v);
    for (int32_t x : {e.bounds.x_max, e.bounds.y_max, e.bounds.x_min, e.bounds.y_min}) w.S32(x);
    w.S16(e.lockable);
    w.Bytes(e.spare, sizeof(e.spare));
    for (const MapPoint& p : e.medical) PutMapPoint(w, p);
    for (int16_t x : {e.current.x, e.current.y, e.current.level}) w.S16(x);
    for (const MsnChar& c : e.chars) PutMsnCharMapSubset(w, c);
    for (int16_t x : e.presence) w.S16(x);
    for (int16_t x : e.rosterFlags) w.S16(x);
    for (const Reinforcement& r : e.reinforcements) PutReinforcementEntry(w, r);
    PutMissionMapSubset(w, e.mission);
    for (const EquipPoolEntry& p : e.pools[0]) PutPoolEntry(w, p);
    for (int i = 0; i < kMapItems; ++i) PutItemMapSubset(w, e.items[i]);
    for (int k = 0; k < kPointsPerList; ++k)
        for (int list = 0; list < kStartPlayers; ++list) PutMapPoint(w, e.startLists[list][k]);
}

void GetMapBody(ByteReader& r, EngineImage* e) {
    r.Bytes(e->name, sizeof(e->name));
    e->name[kMapNameSize - 1] = 0;
    GetMapCursor(r, &e->cursor);
    e->view.originX = r.S32();
    e->view.originY = r.S32();
    e->view.tileOverlay = r.U8();
    e->view.topLevel = r.S16();
    e->displayOptions = r.U16();
    e->editTool = r.S16();
    e->detonation = r.S16();
    e->arming = r.S16();
    e->layerFilter = r.U8();
    // The cells are nine tenths of the body: decoded straight from memory
    // into the engine when the image is applied.
    e->mapCells = r.Take(size_t(kMapCellCount) * kMapCellBytes);
    for (InfoToken& t : e->tokens) {
        t.location = r.S32();
        for (int16_t* x : {&t.mode, &t.range, &t.spare, &t.condition, &t.cause}) *x = r.S16();
        t.tokenCell = r.S32();
    }
    for (ReinforcementPoint& p : e->points) {
        p.cell = r.S32();
        p.side = r.S16();
    }
    for (CharacterPlacement& p : e->placements) {
        p.cell = r.S32();
        p.type = r.S16();
        p.link = r.S16();
        p.secondCell = r.S32();
        p.classCode = r.S16();
    }
    for (Vehicle& v : e->vehicles) GetVehicleMap(r, &v);
    for (int32_t* x : {&e->bounds.x_max, &e->bounds.y_max, &e->bounds.x_min, &e->bounds.y_min}) *x = r.S32();
    e->lockable = r.S16();
    r.Bytes(e->spare, sizeof(e->spare));
    for (MapPoint& p : e->medical) GetMapPoint(r, &p);
    for (int16_t* x : {&e->current.x, &e->current.y, &e->current.level}) *x = r.S16();
    // A map's soldiers belong to no roster record: only the transfers into
    // the mission link a slot to one, after the map is in.
    for (MsnChar& c : e->chars) {
        GetMsnCharMapSubset(r, &c);
        c.rosterLink = -1;
    }
    for (int16_t& x : e->presence) x = r.S16();
    for (int16_t& x : e->rosterFlags) x = r.S16();
    for (Reinforcement& re : e->reinforcements) GetReinforcementEntry(r, &re);
    GetMissionMapSubset(r, &e->mission);
    for (EquipPoolEntry& p : e->pools[0]) GetPoolEntry(r, &p);
    for (int i = 0; i < kMapItems; ++i) GetItemMapSubset(r, &e->items[i]);
    for (int k = 0; k < kPointsPerList; ++k)
        for (int list = 0; list < kStartPlayers; ++list) GetMapPoint(r, &e->startLists[list][k]);
}

// ---- The saved-game block ------------------------------------------------------------
template <typename T>
void PutImage(ByteWriter& w, const T& t) {
    w.Bytes(&t, sizeof(t));
}
template <typename T>
void GetImage(ByteReader& r, T* t) {
    r.Bytes(t, sizeof(*t));
}

void PutEngineBlock(ByteWriter& w, const EngineImage& e, const MapCell* cells) {
    w.Bytes(e.name, sizeof(e.name));
    PutCursorBlockImage(w, e.cursor);
    PutViewBlockImage(w, e.view);
    w.U16(e.displayOptions);
    w.S16(e.editTool);
    w.S16(e.detonation);
    w.S16(e.arming);
    w.U8(e.layerFilter);
    uint8_t* image = w.Grow(sizeof(g_MapCells));
    std::memcpy(image, cells, sizeof(g_MapCells));
    ClearShownPaths(image);
    PutImage(w, e.tokens);
    PutImage(w, e.points);
    PutImage(w, e.placements);
    PutImage(w, e.vehicles);
    for (int32_t x : {e.bounds.x_max, e.bounds.y_max, e.bounds.x_min, e.bounds.y_min}) w.S32(x);
    w.S16(e.lockable);
    w.Bytes(e.spare, sizeof(e.spare));
    PutImage(w, e.medical);
    for (int16_t x : {e.current.x, e.current.y, e.current.level}) w.S16(x);
    for (const MsnChar& c : e.chars) PutMsnCharImage(w, c);
    for (int16_t x : e.presence) w.S16(x);
    for (int16_t x : e.rosterFlags) w.S16(x);
    for (const Reinforcement& r : e.reinforcements) PutReinforcementEntry(w, r);
    PutMissionImage(w, e.mission);
    for (const auto& pool : e.pools)
        for (const EquipPoolEntry& p : pool) PutPoolEntry(w, p);
    for (const ItemInstance& it : e.items) PutItemImage(w, it);
    w.S16(e.marker.flag);
    w.S16(e.marker.character);
    for (const MsnChar& c : e.roster) PutMsnCharImage(w, c);
    PutImage(w, e.teams);
    for (int16_t x : e.turn.objectiveFlags) w.S16(x);
    w.S32(e.turn.currentSide);
    w.S32(e.turn.turn);
    w.S32(e.turn.viewingSide);
    w.U64(e.turn.localSeenMask);
    w.U64(e.turn.currentSeenMask);
    w.S32(e.turn.playerNationPresent);
    PutImage(w, e.support);
    w.Bytes(e.flagsBackup, sizeof(e.flagsBackup));
    w.Bytes(e.flags, sizeof(e.flags));
    for (int16_t x : {e.flow.gameMode, e.flow.difficulty, e.flow.campaignStage, e.flow.spareWord}) w.S16(x);
    w.S32(e.flow.specialMissionState);
    w.Bytes(e.flow.customMapName, sizeof(e.flow.customMapName));
    w.Bytes(e.flow.spare, sizeof(e.flow.spare));
    PutImage(w, e.squad);
}

void GetEngineBlock(ByteReader& r, EngineImage* e) {
    r.Bytes(e->name, sizeof(e->name));
    e->name[kMapNameSize - 1] = 0;
    GetCursorBlockImage(r, &e->cursor);
    GetViewBlockImage(r, &e->view);
    e->displayOptions = r.U16();
    e->editTool = r.S16();
    e->detonation = r.S16();
    e->arming = r.S16();
    e->layerFilter = r.U8();
    e->savedCells = r.Take(sizeof(g_MapCells));
    GetImage(r, &e->tokens);
    GetImage(r, &e->points);
    GetImage(r, &e->placements);
    GetImage(r, &e->vehicles);
    for (int32_t* x : {&e->bounds.x_max, &e->bounds.y_max, &e->bounds.x_min, &e->bounds.y_min}) *x = r.S32();
    e->lockable = r.S16();
    r.Bytes(e->spare, sizeof(e->spare));
    GetImage(r, &e->medical);
    for (int16_t* x : {&e->current.x, &e->current.y, &e->current.level}) *x = r.S16();
    for (MsnChar& c : e->chars) GetMsnCharImage(r, &c);
    for (int16_t& x : e->presence) x = r.S16();
    for (int16_t& x : e->rosterFlags) x = r.S16();
    for (Reinforcement& re : e->reinforcements) GetReinforcementEntry(r, &re);
    GetMissionImage(r, &e->mission);
    for (auto& pool : e->pools)
        for (EquipPoolEntry& p : pool) GetPoolEntry(r, &p);
    for (ItemInstance& it : e->items) GetItemImage(r, &it);
    e->marker.flag = r.S16();
    e->marker.character = r.S16();
    for (MsnChar& c : e->roster) GetMsnCharImage(r, &c);
    GetImage(r, &e->teams);
    for (int16_t& x : e->turn.objectiveFlags) x = r.S16();
    e->turn.currentSide = r.S32();
    e->turn.turn = r.S32();
    e->turn.viewingSide = r.S32();
    e->turn.localSeenMask = r.U64();
    e->turn.currentSeenMask = r.U64();
    e->turn.playerNationPresent = r.S32();
    GetImage(r, &e->support);
    r.Bytes(e->flagsBackup, sizeof(e->flagsBackup));
    r.Bytes(e->flags, sizeof(e->flags));
    for (int16_t* x : {&e->flow.gameMode, &e->flow.difficulty, &e->flow.campaignStage, &e->flow.spareWord}) *x = r.S16();
    e->flow.specialMissionState = r.S32();
    r.Bytes(e->flow.customMapName, sizeof(e->flow.customMapName));
    r.Bytes(e->flow.spare, sizeof(e->flow.spare));
    GetImage(r, &e->squad);
}

// Decodes into a copy of the engine, checks it, and applies it only whole.
int16_t DecodeInto(const uint8_t* data, size_t size, size_t expected, bool saved, std::string* why,
                   bool apply = true) {
    const char* fault = nullptr;
    EngineImage* const image = Scratch();
    if (!data || size != expected) {
        fault = size < expected ? "the data ends early" : "the data is longer than its format";
    } else {
        Capture(image, saved);
        ByteReader r(data, size);
        if (saved) {
            const int16_t difficulty = image->flow.difficulty;
            GetEngineBlock(r, image);
            image->flow.difficulty = difficulty;
        } else {
            // A map body replaces items 0 to 499; the rest stay as the reset left them.
            GetMapBody(r, image);
        }
        if (!r.Ok() || !r.AtEnd()) fault = "the data does not match its format";
        if (!fault) fault = CheckImage(*image, saved);
    }
    if (fault) {
        if (why) *why = fault;
        return 0;
    }
    if (!apply) return 1;
    if (!saved) {
        for (int i = 0; i < kMapItems; ++i) {
            ItemInstance& it = image->items[i];
            if (it.locKind != kItemFree && it.category == 1 && MapHooks.FirearmFireMode)
                it.fireMode = MapHooks.FirearmFireMode(it.def);
        }
    }
    Apply(*image, saved);
    return 1;
}

void AfterLoad(bool saved) {
    ReadInMissionFlcs(MapName());
    if (MapHooks.RenderZoomedOutMap) MapHooks.RenderZoomedOutMap();
    ResetBlockIndex();
    if (saved && MapHooks.PlayAmbientByTime) MapHooks.PlayAmbientByTime();
}

int16_t LoadFromMemory(const uint8_t* data, size_t size, bool saved) {
    std::string why;
    const int16_t ok = saved ? DecodeEngineBlock(data, size, &why) : DecodeMapBody(data, size, &why);
    if (!ok) {
        const std::string text = std::string(saved ? "Saved game refused: " : "Map refused: ") + why;
        LogErr(text.c_str(), __FILE__, __LINE__);
        return 0;
    }
    AfterLoad(saved);
    return 1;
}

int16_t LoadFromStream(ArchStream* stream, size_t size, bool saved) {
    std::vector<uint8_t> data(size);
    if (!stream || !ArchRead(data.data(), int32_t(size), stream)) return 0;   // the stream reported it
    return LoadFromMemory(data.data(), size, saved);
}

}  // namespace


// ---- Cursor and view block images ----------------------------------------------------
void PutCursorBlockImage(ByteWriter& w, const CursorBlock& c) {
    for (int16_t x : {c.x, c.y, c.level, c.editX, c.editY, c.editLevel, c.extentX, c.extentY, c.extentLevel})
        w.S16(x);
    w.Zeros(2);
    w.S32(c.editViewX);
    w.S32(c.editViewY);
    for (int16_t x : {c.shape, c.anchorX, c.anchorY, c.spareFlag, c.anchorSet, c.brushIndex}) w.S16(x);
    w.U8(c.brushSet);
    w.Zeros(1);
    w.U16(c.spareBytes);
    w.S16(c.brushSetFlag);
    w.Zeros(2);
}

void GetCursorBlockImage(ByteReader& r, CursorBlock* c) {
    for (int16_t* x : {&c->x, &c->y, &c->level, &c->editX, &c->editY, &c->editLevel, &c->extentX, &c->extentY,
                       &c->extentLevel})
        *x = r.S16();
    r.Skip(2);
    c->editViewX = r.S32();
    c->editViewY = r.S32();
    for (int16_t* x : {&c->shape, &c->anchorX, &c->anchorY, &c->spareFlag, &c->anchorSet, &c->brushIndex}) *x = r.S16();
    c->brushSet = r.U8();
    r.Skip(1);
    c->spareBytes = r.U16();
    c->brushSetFlag = r.S16();
    r.Skip(2);
}

void PutViewBlockImage(ByteWriter& w, const ViewBlock& v) {
    w.S32(v.originX);
    w.S32(v.originY);
    w.U8(v.tileOverlay);
    w.Zeros(1);
    for (int16_t x : {v.left, v.top, v.right, v.bottom, v.width, v.height, v.topLevel}) w.S16(x);
}

void GetViewBlockImage(ByteReader& r, ViewBlock* v) {
    v->originX = r.S32();
    v->originY = r.S32();
    v->tileOverlay = r.U8();
    r.Skip(1);
    for (int16_t* x : {&v->left, &v->top, &v->right, &v->bottom, &v->width, &v->height, &v->topLevel}) *x = r.S16();
}

// ---- Entry points ---------------------------------------------------------------------
void EncodeMapBody(std::vector<uint8_t>* out) {
    out->clear();
    AppendMapBody(out);
}

void AppendMapBody(std::vector<uint8_t>* out) {
    EngineImage* const image = Scratch();
    Capture(image, false);
    out->reserve(out->size() + kMapBodySize);
    ByteWriter w(out);
    PutMapBody(w, *image, &g_MapCells[0][0][0]);
}

int16_t DecodeMapBody(const uint8_t* data, size_t size, std::string* why) {
    return DecodeInto(data, size, kMapBodySize, false, why);
}

int16_t CheckMapBody(const uint8_t* data, size_t size, std::string* why) {
    return DecodeInto(data, size, kMapBodySize, false, why, false);
}

void EncodeEngineBlock(std::vector<uint8_t>* out) {
    out->clear();
    AppendEngineBlock(out);
}

void AppendEngineBlock(std::vector<uint8_t>* out) {
    EngineImage* const image = Scratch();
    Capture(image, true);
    out->reserve(out->size() + kEngineBlockSize);
    ByteWriter w(out);
    PutEngineBlock(w, *image, &g_MapCells[0][0][0]);
}

int16_t DecodeEngineBlock(const uint8_t* data, size_t size, std::string* why) {
    return DecodeInto(data, size, kEngineBlockSize, true, why);
}

int16_t CheckEngineBlock(const uint8_t* data, size_t size, std::string* why) {
    return DecodeInto(data, size, kEngineBlockSize, true, why, false);
}

int16_t SaveMapTables(ArchStream* stream) {
    std::vector<uint8_t> data;
    EncodeMapBody(&data);
    return stream && ArchWrite(data.data(), int32_t(data.size()), stream) ? 1 : 0;
}

int16_t LoadMapTables(ArchStream* stream) { return LoadFromStream(stream, kMapBodySize, false); }
int16_t LoadMapTablesEntry(ArchStream* stream) { return LoadMapTables(stream); }

int16_t SaveEngineState(ArchStream* stream) {
    if (MapHooks.ClearPathMarks) MapHooks.ClearPathMarks();
    std::vector<uint8_t> data;
    EncodeEngineBlock(&data);
    const int16_t ok = stream && ArchWrite(data.data(), int32_t(data.size()), stream) ? 1 : 0;
    if (MapHooks.PlayAmbientByTime) MapHooks.PlayAmbientByTime();
    return ok;
}

int16_t LoadEngineState(ArchStream* stream) { return LoadFromStream(stream, kEngineBlockSize, true); }

int16_t LoadMapBodyFromMemory(const uint8_t* data, size_t size) { return LoadFromMemory(data, size, false); }
int16_t LoadEngineBlockFromMemory(const uint8_t* data, size_t size) { return LoadFromMemory(data, size, true); }

void ResetMapBodyForTests() {
    std::memset(g_SparePoints, 0, sizeof(g_SparePoints));
}
KEZ_REGISTER_TEST_RESET(g_mapBodyResetRegistered, Map, &ResetMapBodyForTests);
