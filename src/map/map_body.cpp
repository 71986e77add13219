// The map-file body and the saved-game engine block.
#include "map/map_body.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstring>
#include <memory>
#include <utility>

#include "core/arch.h"
#include "core/log.h"
#include "core/no_coverage.h"
#include "display/ports.h"
#include "map/block_index.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/map.h"
#include "map/upward.h"
#include "map/mine_settings.h"
#include "map/object_sets.h"
#include "map/switches.h"
#include "map/tiles.h"
#include "map/tokens.h"
#include "map/vehicles.h"
#include "map/view.h"
#include "records/bytes.h"
#include "records/item_codec.h"
#include "records/soldier_codec.h"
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
    const MapCell* cells = nullptr;   // the engine's, which the encoders read in place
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
    e->cells = &g_MapCells[0][0][0];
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
    ViewingSide = g_PlayerViewSide = int16_t(e.turn.viewingSide);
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
KEZ_RANGE_CHECKED inline void CopyCellSeams(uint8_t* to, size_t toStride, const uint8_t* from, size_t fromStride, int32_t count) {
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
        auto cell = [&](const uint8_t* from) KEZ_RANGE_CHECKED {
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

// ---- Field tables ---------------------------------------------------------------------
// Each block is one table of its fields in file order: the encoder and the
// decoder both run it (recbytes::Put, recbytes::Get), so they cannot drift
// apart, and Tiles checks at compile time that it covers its bytes.
using recbytes::Coded;
using recbytes::Gap;
using recbytes::Image;
using recbytes::Packed;

// The cursor block as a map carries it: no footprint, no gaps (35 bytes).
constexpr auto kMapCursorFields = [](auto& c, const auto& f) {
    f(0, c.x);
    f(2, c.y);
    f(4, c.level);
    f(6, c.editX);
    f(8, c.editY);
    f(10, c.editViewX);
    f(14, c.editViewY);
    f(18, c.shape);
    f(20, c.anchorX);
    f(22, c.anchorY);
    f(24, c.spareFlag);
    f(26, c.anchorSet);
    f(28, c.brushIndex);
    f(30, c.brushSet);
    f(31, c.spareBytes);
    f(33, c.brushSetFlag);
};

// The cursor block whole, as a saved game carries it.
constexpr auto kCursorBlockFields = [](auto& c, const auto& f) {
    f(0, c.x);
    f(2, c.y);
    f(4, c.level);
    f(6, c.editX);
    f(8, c.editY);
    f(10, c.editLevel);
    f(12, c.extentX);
    f(14, c.extentY);
    f(16, c.extentLevel);
    f(18, Gap<2>{});
    f(20, c.editViewX);
    f(24, c.editViewY);
    f(28, c.shape);
    f(30, c.anchorX);
    f(32, c.anchorY);
    f(34, c.spareFlag);
    f(36, c.anchorSet);
    f(38, c.brushIndex);
    f(40, c.brushSet);
    f(41, Gap<1>{});
    f(42, c.spareBytes);
    f(44, c.brushSetFlag);
    f(46, Gap<2>{});
};

// The view: a map keeps its origin, overlay and top level (11 bytes); a
// saved game the whole block.
constexpr auto kMapViewFields = [](auto& v, const auto& f) {
    f(0, v.originX);
    f(4, v.originY);
    f(8, v.tileOverlay);
    f(9, v.topLevel);
};

constexpr auto kViewBlockFields = [](auto& v, const auto& f) {
    f(0, v.originX);
    f(4, v.originY);
    f(8, v.tileOverlay);
    f(9, Gap<1>{});
    f(10, v.left);
    f(12, v.top);
    f(14, v.right);
    f(16, v.bottom);
    f(18, v.width);
    f(20, v.height);
    f(22, v.topLevel);
};

// The map's forms of the tables a saved game keeps as memory images: packed,
// without the flags and reserved bytes play adds.
constexpr auto kTokenMapFields = [](auto& t, const auto& f) {
    f(0, t.location);
    f(4, t.mode);
    f(6, t.range);
    f(8, t.spare);
    f(10, t.condition);
    f(12, t.cause);
    f(14, t.tokenCell);
};

constexpr auto kPointMapFields = [](auto& p, const auto& f) {
    f(0, p.cell);
    f(4, p.side);
};

constexpr auto kPlacementMapFields = [](auto& p, const auto& f) {
    f(0, p.cell);
    f(4, p.type);
    f(6, p.link);
    f(8, p.secondCell);
    f(12, p.classCode);
};

constexpr auto kVehicleCellMapFields = [](auto& c, const auto& f) {
    f(0, c.cell);
    f(4, c.sprite);
};

// Facing, spare, disabled, rounds loaded: not the order they have in memory.
constexpr auto kVehicleMapFields = [](auto& v, const auto& f) {
    f(0, v.inUse);
    f(2, v.spare1);
    f(4, v.ammo);
    f(6, v.crewCount);
    f(8, v.resetWord);
    f(10, v.crewPercent);
    f(12, v.crew);
    f(52, v.facing);
    f(54, v.spare2);
    f(56, v.disabled);
    f(58, v.loaded);
    f(60, Packed<6>(v.cells, kVehicleCellMapFields));
};

// A map point keeps its two reserved bytes in memory: a map holds zeros there.
constexpr auto kMapPointFields = [](auto& p, const auto& f) {
    f(0, p.cell);
    f(4, p.used);
    f(6, Gap<2>{});
};

// Both files: the playable bounds (maxima first) and the current cell.
constexpr auto kBoundsFields = [](auto& b, const auto& f) {
    f(0, b.x_max);
    f(4, b.y_max);
    f(8, b.x_min);
    f(12, b.y_min);
};

constexpr auto kCurrentCellFields = [](auto& c, const auto& f) {
    f(0, c.x);
    f(2, c.y);
    f(4, c.level);
};

// The saved game's turn state (packed) and game-flow block.
constexpr auto kTurnStateFields = [](auto& t, const auto& f) {
    f(0, t.objectiveFlags);
    f(10, t.currentSide);
    f(14, t.turn);
    f(18, t.viewingSide);
    f(22, t.localSeenMask);
    f(30, t.currentSeenMask);
    f(38, t.playerNationPresent);
};

constexpr auto kGameFlowFields = [](auto& g, const auto& f) {
    f(0, g.gameMode);
    f(2, g.difficulty);
    f(4, g.campaignStage);
    f(6, g.spareWord);
    f(8, g.specialMissionState);
    f(12, g.customMapName);
    f(268, g.spare);
};

// The cells, as a map packs them: written from the engine's table, read as
// the place in the data they are applied from once the image has passed.
template <class Data>
struct MapCellsField {
    static constexpr size_t kBytes = size_t(kMapCellCount) * kMapCellBytes;
    const MapCell* cells;
    Data* data;
    void Write(uint8_t* out) const { PutMapCells(out, cells); }
    void Read(const uint8_t* in) const { *data = in; }
};
template <class Data>
MapCellsField(const MapCell*, Data*) -> MapCellsField<Data>;

// The cells as a saved game holds them, their own image: a shown path is
// never saved, whatever the caller cleared.
template <class Data>
struct SavedCellsField {
    static constexpr size_t kBytes = sizeof(g_MapCells);
    const MapCell* cells;
    Data* data;
    void Write(uint8_t* out) const {
        std::memcpy(out, cells, kBytes);
        ClearShownPaths(out);
    }
    void Read(const uint8_t* in) const { *data = in; }
};
template <class Data>
SavedCellsField(const MapCell*, Data*) -> SavedCellsField<Data>;

// The map body. Items 0 to 499 only; the start lists entry by entry (entry
// 0 of every list, then entry 1, ...).
template <class E, class F>
constexpr void MapBodyFields(E& e, const F& f) {
    recbytes::Seq s(f);
    s(e.name);
    s(Packed<35>(e.cursor, kMapCursorFields));
    s(Packed<11>(e.view, kMapViewFields));
    s(e.displayOptions);
    s(e.editTool);
    s(e.detonation);
    s(e.arming);
    s(e.layerFilter);
    s(MapCellsField{e.cells, &e.mapCells});
    s(Packed<18>(e.tokens, kTokenMapFields));
    s(Packed<6>(e.points, kPointMapFields));
    s(Packed<14>(e.placements, kPlacementMapFields));
    s(Packed<180>(e.vehicles, kVehicleMapFields));
    s(Packed<16>(e.bounds, kBoundsFields));
    s(e.lockable);
    s(e.spare);
    s(Packed<8>(e.medical, kMapPointFields));
    s(Packed<6>(e.current, kCurrentCellFields));
    s(Coded<kMsnCharMapBytes, EncodeMsnCharMap, DecodeMsnCharMap>(e.chars));
    s(e.presence);
    s(e.rosterFlags);
    s(Coded<kReinforcementBytes, EncodeReinforcement, DecodeReinforcement>(e.reinforcements));
    s(Coded<kMissionRecordMapBytes, EncodeMissionRecordMap, DecodeMissionRecordMap>(e.mission));
    s(Coded<kPoolEntryBytes, EncodePoolEntry, DecodePoolEntry>(e.pools[0]));
    s(Coded<kMapItemBytes, EncodeItemMapRecord, DecodeItemMapRecord, kMapItems>(e.items));
    for (int k = 0; k < kPointsPerList; ++k)
        for (int list = 0; list < kStartPlayers; ++list) s(Packed<8>(e.startLists[list][k], kMapPointFields));
}

// The saved-game block: whole records, as their codecs or memory hold them.
template <class E, class F>
constexpr void EngineBlockFields(E& e, const F& f) {
    recbytes::Seq s(f);
    s(e.name);
    s(Packed<kCursorBlockBytes>(e.cursor, kCursorBlockFields));
    s(Packed<kViewBlockBytes>(e.view, kViewBlockFields));
    s(e.displayOptions);
    s(e.editTool);
    s(e.detonation);
    s(e.arming);
    s(e.layerFilter);
    s(SavedCellsField{e.cells, &e.savedCells});
    s(Image(e.tokens));
    s(Image(e.points));
    s(Image(e.placements));
    s(Image(e.vehicles));
    s(Packed<16>(e.bounds, kBoundsFields));
    s(e.lockable);
    s(e.spare);
    s(Image(e.medical));
    s(Packed<6>(e.current, kCurrentCellFields));
    s(Coded<kMsnCharBytes, EncodeMsnChar, DecodeMsnChar>(e.chars));
    s(e.presence);
    s(e.rosterFlags);
    s(Coded<kReinforcementBytes, EncodeReinforcement, DecodeReinforcement>(e.reinforcements));
    s(Coded<kMissionRecordBytes, EncodeMissionRecord, DecodeMissionRecord>(e.mission));
    for (auto& pool : e.pools) s(Coded<kPoolEntryBytes, EncodePoolEntry, DecodePoolEntry>(pool));
    s(Coded<kItemRecordBytes, EncodeItemRecord, DecodeItemRecord>(e.items));
    s(e.marker.flag);
    s(e.marker.character);
    s(Coded<kMsnCharBytes, EncodeMsnChar, DecodeMsnChar>(e.roster));
    s(Image(e.teams));
    s(Packed<42>(e.turn, kTurnStateFields));
    s(Image(e.support));
    s(e.flagsBackup);
    s(e.flags);
    s(Packed<sizeof(GameFlowBlock)>(e.flow, kGameFlowFields));
    s(Image(e.squad));
}

// Each table covers its file to the byte.
template <class Table>
constexpr size_t TableBytes(Table table) {
    EngineImage* e = new EngineImage{};
    size_t end = 0;
    bool ok = true;
    table(*e, recbytes::Tiling{&end, &ok});
    delete e;
    return ok ? end : 0;
}
static_assert(TableBytes([](auto& e, const auto& f) { MapBodyFields(e, f); }) == kMapBodySize);
static_assert(TableBytes([](auto& e, const auto& f) { EngineBlockFields(e, f); }) == kEngineBlockSize);

// Decodes into a copy of the engine, checks it, and applies it only whole.
int16_t DecodeInto(const uint8_t* data, size_t size, size_t expected, bool saved, std::string* why,
                   bool apply = true) {
    const char* fault = nullptr;
    EngineImage* const image = Scratch();
    if (!data || size != expected) {
        fault = size < expected ? "the data ends early" : "the data is longer than its format";
    } else {
        Capture(image, saved);
        if (saved) {
            const int16_t difficulty = image->flow.difficulty;
            EngineBlockFields(*image, recbytes::Get{data});
            image->flow.difficulty = difficulty;
        } else {
            // A map body replaces items 0 to 499; the rest stay as the reset left them.
            MapBodyFields(*image, recbytes::Get{data});
            // A map's soldiers belong to no roster record: only the transfers
            // into the mission link a slot to one, after the map is in.
            for (MsnChar& c : image->chars) c.rosterLink = -1;
        }
        image->name[kMapNameSize - 1] = 0;
        fault = CheckImage(*image, saved);
    }
    if (fault) {
        if (why) *why = fault;
        return 0;
    }
    if (!apply) return 1;
    if (!saved) {
        for (int i = 0; i < kMapItems; ++i) {
            ItemInstance& it = image->items[i];
            if (it.locKind != kItemFree && it.category == 1) it.fireMode = MapRules().FirearmFireMode(it.def, it.fireMode);
        }
    }
    Apply(*image, saved);
    return 1;
}

void AfterLoad(bool saved) {
    ReadInMissionFlcs(MapName());
    MapMission().RenderZoomedOutMap();
    ResetBlockIndex();
    if (saved) MapRules().PlayAmbientByTime();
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
void EncodeCursorBlock(const CursorBlock& c, uint8_t* out) {
    Packed<kCursorBlockBytes>(c, kCursorBlockFields).Write(out);
}

void EncodeViewBlock(const ViewBlock& v, uint8_t* out) { Packed<kViewBlockBytes>(v, kViewBlockFields).Write(out); }

// ---- Entry points ---------------------------------------------------------------------
void EncodeMapBody(std::vector<uint8_t>* out) {
    out->clear();
    AppendMapBody(out);
}

void AppendMapBody(std::vector<uint8_t>* out) {
    EngineImage* const image = Scratch();
    Capture(image, false);
    const size_t at = out->size();
    out->resize(at + kMapBodySize);
    MapBodyFields(std::as_const(*image), recbytes::Put{out->data() + at});
}

void EncodeMapBodyContent(std::vector<uint8_t>* out) {
    EngineImage* const image = Scratch();
    Capture(image, false);
    image->cursor = CursorBlock{};
    image->view = ViewBlock{};
    image->displayOptions = 0;
    image->editTool = 0;
    image->current = CellCursor{};
    out->clear();
    out->resize(kMapBodySize);
    MapBodyFields(std::as_const(*image), recbytes::Put{out->data()});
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
    const size_t at = out->size();
    out->resize(at + kEngineBlockSize);
    EngineBlockFields(std::as_const(*image), recbytes::Put{out->data() + at});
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
    MapMission().ClearPathMarks();
    std::vector<uint8_t> data;
    EncodeEngineBlock(&data);
    const int16_t ok = stream && ArchWrite(data.data(), int32_t(data.size()), stream) ? 1 : 0;
    MapRules().PlayAmbientByTime();
    return ok;
}

int16_t LoadEngineState(ArchStream* stream) { return LoadFromStream(stream, kEngineBlockSize, true); }

int16_t LoadMapBodyFromMemory(const uint8_t* data, size_t size) { return LoadFromMemory(data, size, false); }
int16_t LoadEngineBlockFromMemory(const uint8_t* data, size_t size) { return LoadFromMemory(data, size, true); }

void ResetMapBodyForTests() {
    std::memset(g_SparePoints, 0, sizeof(g_SparePoints));
}
KEZ_REGISTER_TEST_RESET(g_mapBodyResetRegistered, Map, &ResetMapBodyForTests);
