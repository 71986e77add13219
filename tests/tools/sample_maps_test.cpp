// Every map of the sample data root holds only what the scenario builder's
// tools and dialogs make: each cell flag agrees with the table it stands
// for, the tokens, points and soldier records are as the tools and dialogs
// set them, and no cell carries a mark only the game sets while a mission
// is played. Every map is read with the game's loader from the root the
// build wrote, the sample sets loaded, so tiles, walkability and cover
// levels are the engine's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "core/core.h"
#include "core/dataroot.h"
#include "display/display.h"
#include "display/ports.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/edit.h"
#include "map/map.h"
#include "map/object_sets.h"
#include "map/queries.h"
#include "map/tiles.h"
#include "map/tokens.h"
#include "map/vehicles.h"
#include "menu/menu.h"
#include "mkdata/mkdata.h"
#include "platform/platform.h"
#include "records/items.h"
#include "records/mission.h"
#include "records/packed_cell.h"
#include "records/pools.h"
#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mapfiles.h"
#include "rules/mesh.h"
#include "rules/mission.h"
#include "sprite/sprite.h"
#include "support/fixture.h"
#include "support/sample_root.h"

namespace {

namespace fs = std::filesystem;

// The maps of the three mission folders, below the data root.
std::vector<std::string> SampleMaps() {
    // The names returned are folder plus file, such as Msn_G/X.MAP, without the root; both the
    // loader call and the companion text lookup put KEZ_SAMPLE_ROOT in front again.
    std::vector<std::string> out;
    for (const char* folder : {"Msn_G", "Single_G", "Custom_G", "Maps"})
        for (const auto& e : fs::directory_iterator(std::string(KEZ_SAMPLE_ROOT) + "/" + folder)) {
            const std::string name = e.path().filename().string();
            // The length test keeps substr from starting before the string on names shorter than
            // the extension, and a file named just ".MAP" is left out too. The comparison is
            // case-sensitive, so a name ending in ".map" is not picked up.
            if (name.size() > 4 && name.substr(name.size() - 4) == ".MAP") out.push_back(std::string(folder) + "/" + name);
        }
    // directory_iterator gives entries in no fixed order; sorting makes the maps run, and fail, in
    // the same order on every machine.
    std::sort(out.begin(), out.end());
    return out;
}

// What one map breaks, each fault once with where.
class Faults {
public:
    void Add(const std::string& what) {
        // insert reports through second whether the text is new, so the set filters repeats while
        // the list keeps the order in which faults were found. Two faults count as the same when
        // their texts match exactly, which is why callers put the cell or slot number into the
        // text.
        if (seen_.insert(what).second) list_.push_back(what);
    }
    std::string Text() const {
        std::string t;
        // At most 12 faults are printed, so one badly broken map does not flood the log: with 15
        // in the list the text has 12 lines and then "... 3 more".
        for (size_t i = 0; i < list_.size() && i < 12; ++i) t += "\n  " + list_[i];
        if (list_.size() > 12) t += "\n  ... " + std::to_string(list_.size() - 12) + " more";
        return t;
    }
    bool Empty() const { return list_.empty(); }

private:
    std::set<std::string> seen_;
    std::vector<std::string> list_;
};

std::string At(int x, int y, int l) {
    return "(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(l) + ")";
}

// Prepares display, sprite tables and equipment definitions once per test and gives Load, which
// swaps in one map at a time. The checks below read the global tables Load leaves filled, so they
// are meaningful only after it.
class SampleMapRules : public testsupport::FreshTest {
protected:
    void SetUp() override {
        // The base fixture's set-up runs before anything here touches the globals. A failed ASSERT
        // in SetUp makes googletest skip the test body, so no map is read without a display or
        // equipment table.
        FreshTest::SetUp();
        ASSERT_EQ(DisplayOpenForTests(640, 480), 1);
        InitSpriteTables();
        g_StartDirectory = testsupport::ProgramFolder();
        std::string equip = "equip.def";
        // The bare file name is passed by address and rewritten in place to the full path that
        // ReadInEquipDefs then opens.
        ASSERT_EQ(MakeDataPath(&equip, 3), 1);
        ASSERT_EQ(ReadInEquipDefs(equip.c_str()), 1);
        LoadMasterDefs();
    }
    // The map and its sets, as the game has them after its loader.
    void Load(const std::string& map) {
        // One test loads many maps in the same process, so the mission files and soldier records
        // of the previous map are reset first; otherwise they could show up as faults of the next
        // one.
        ResetMapFilesForTests();
        ResetAllMsnChars();
        ASSERT_EQ(LoadMAP((std::string(KEZ_SAMPLE_ROOT) + "/" + map).c_str()), 1);
        // The sets are read by the loaded map's own name, so this has to follow LoadMAP. The token
        // set number checked next shows that they really arrived.
        ReadInMissionFlcs(MapName());
        ASSERT_GT(GetTokenSetNumber(), 0);
    }
};

// ---- The cells ------------------------------------------------------------------------------
// Bits the builder never sets: the shown path and the path search's mark,
// the unused bit 2, the stippled walls nothing sets, the side walls of a
// mission's set-up, a mine a soldier stepped onto.
constexpr uint32_t kGameOnlyBits =
    CELL_PATH_SHOWN | (1u << 2) | CELL_ALT_WALLS | CELL_PATH_VISITED | CELL_SIDE_WALL | CELL_MINE_FOUND;

// Works in two passes: first it tallies each table by packed cell number, then it walks every cell
// and compares its flag bits with the tallies. Cover levels are copied during the walk and
// compared at the end, because recomputing them overwrites the bits in g_MapCells.
void CheckCells(Faults* f) {
    std::map<int32_t, int> tokens, points, medical, occupants, vehicleCells;
    std::map<int32_t, int> starts;   // cell -> group 1..4
    for (int16_t t = 0; t < kInfoTokens; ++t)
        if (g_InfoTokens[t].tokenCell >= 0) ++tokens[g_InfoTokens[t].tokenCell];
    for (const ReinforcementPoint& p : g_ReinforcementPoints)
        if (p.cell >= 0) ++points[p.cell];
    for (const MapPoint& p : g_MedicalList)
        if (p.used) ++medical[p.cell];
    for (int16_t g = 0; g < kStartPlayers; ++g)
        for (const MapPoint& p : g_StartLists[g])
            if (p.used) {
                // The map holds one group per cell, so a second entry is reported here and then
                // replaces the first. The stored value is the list index plus 1, because 0 in a
                // cell's start field stands for no start point.
                if (starts.count(p.cell)) f->Add("a cell in two start lists or twice in one");
                starts[p.cell] = g + 1;
            }
    // The cell field counts only for characters on the map; for one in a vehicle it holds the
    // vehicle's number, as CheckCharacters relies on. A second cell counts for any placement that
    // is not free.
    for (const CharacterPlacement& p : g_CharacterPlacements) {
        if (p.type == kPlacementOnMap) ++occupants[p.cell];
        if (p.type != kPlacementFree && p.secondCell >= 0) ++occupants[p.secondCell];
    }
    // A vehicle slot holds a vehicle when inUse is 0; other values are passed over. All nine cells
    // of the footprint are tallied, since each must carry CELL_VEHICLE.
    for (const Vehicle& v : g_Vehicles)
        if (v.inUse == 0)
            for (int k = 0; k < 9; ++k) ++vehicleCells[v.cells[k].cell];
    // CELL_OCCUPIED is one bit and looks the same for one character or two, so doubling can be
    // seen only in this tally.
    for (const auto& [cell, n] : occupants)
        if (n > 1) f->Add("two characters hold the cell " + std::to_string(cell));

    int lockable = 0;
    // One entry per cell, laid out level by level and row by row: cell (x, y, l) sits at (l *
    // kMapHeight + y) * kMapWidth + x. The comparison at the end must use the same formula.
    std::vector<uint32_t> occlusion(size_t(kMapLevels) * kMapHeight * kMapWidth);
    for (int16_t l = 0; l < kMapLevels; ++l)
        for (int16_t y = 0; y < kMapHeight; ++y)
            for (int16_t x = 0; x < kMapWidth; ++x) {
                const MapCell& c = g_MapCells[l][y][x];
                occlusion[(size_t(l) * kMapHeight + size_t(y)) * kMapWidth + size_t(x)] = c.flags & CELL_OCCLUSION;
                const int32_t packed = PackCellIndex(x, y, l);
                const std::string at = At(x, y, l);
                const uint32_t fl = c.flags;
                if (fl & kGameOnlyBits) f->Add("a mark only the game sets at " + at);
                // The field is shifted down to a plain number so it can be compared with the two
                // values a built map may have: 0 for none and 5 for the fog tool's smoke.
                const uint32_t smoke = (fl & CELL_BURN_SMOKE) >> CELL_BURN_SMOKE_SHIFT;
                if (smoke != 0 && smoke != 5) f->Add("fire or thick smoke (the fog tool lays 5) at " + at);
                if (c.layer != 0 && c.layer != 0xFF) f->Add("layer marks a nation saw at " + at);
                // Comparing the two as bools catches both directions: a flag with no token behind
                // it, and a token whose cell lacks the flag. The tests for points, medical cells,
                // characters and vehicles work the same way.
                if (bool(fl & CELL_INFO_TOK) != (tokens.count(packed) > 0))
                    f->Add("CELL_INFO_TOK and the token table disagree at " + at);
                if (bool(fl & CELL_REINFORCE) != (points.count(packed) > 0))
                    f->Add("CELL_REINFORCE and the reinforcement points disagree at " + at);
                if (bool(fl & CELL_MEDICAL) != (medical.count(packed) > 0))
                    f->Add("CELL_MEDICAL and the medical list disagree at " + at);
                // This field holds a number rather than a yes or no. A cell in g_StartLists[2]
                // must read 3, and a cell in no list must read 0.
                const uint32_t start = (fl & CELL_START_PLAYER) >> CELL_START_PLAYER_SHIFT;
                const auto s = starts.find(packed);
                if (start != (s == starts.end() ? 0u : uint32_t(s->second)))
                    f->Add("the start field and the start lists disagree at " + at);
                if (bool(fl & CELL_OCCUPIED) != (occupants.count(packed) > 0))
                    f->Add("CELL_OCCUPIED without a character, or a character without it, at " + at);
                if (bool(fl & CELL_VEHICLE) != (vehicleCells.count(packed) > 0))
                    f->Add("CELL_VEHICLE and the vehicle table disagree at " + at);
                if (fl & CELL_LOCKED_DOOR) ++lockable;
                // CountCanisterItems takes no cell, so the current cell has to be set before it is
                // called.
                SetCurrentCell(x, y, l);
                const int16_t items = CountCanisterItems();
                if (items > 0 && !(fl & CELL_CANISTER)) f->Add("items lie without CELL_CANISTER at " + at);
                // Codes fall into groups of 16, so codes 48 to 63 give group 3. An empty canister
                // is a fault for that group alone; the other groups may have the flag with no
                // items.
                const uint32_t group = ((fl & CELL_CODE) >> CELL_CODE_SHIFT) / 16;
                if ((fl & CELL_CANISTER) && group == 3 && items == 0) f->Add("an empty heap of items at " + at);
                // Every tile is one of its set's, and a macro's ring is whole.
                for (int16_t s = 0; s < 4; ++s) {
                    const uint16_t slot = c.slot[s];
                    if (!SlotPresent(slot)) continue;
                    // An index past the end of the set is reported and the slot left at once,
                    // because the definition lookup below needs a tile that exists.
                    if (SlotIndex(slot) >= TileSetImageCount(SlotSet(slot))) {
                        f->Add("a tile its set lacks at " + at);
                        continue;
                    }
                    // A negative macroNext marks a tile that belongs to no macro, so there is no
                    // ring to follow.
                    if (SlotDefinition(slot).macroNext < 0) continue;
                    // The ring is followed from this cell: each call moves rx, ry and rl on to the
                    // linked cell and gives the tile expected there. The ring is whole when the
                    // walk is back at its start. It stays in the same slot s throughout.
                    int16_t rx = x, ry = y, rl = l;
                    // The limit stops the walk on links that run in a loop without passing through
                    // the starting cell.
                    for (int step = 0; step < kMacroRingLimit; ++step) {
                        int16_t index = -1, set = -1;
                        // The expected slot word is rebuilt from present bit, shifted index and
                        // set number, then compared whole with what the linked cell holds. A right
                        // tile from a wrong set therefore fails as well.
                        if (GetMacroLinkedTile(&rx, &ry, &rl, s, &index, &set) < 0 ||
                            CellSlotAt(rx, ry, rl, s) != uint16_t(kSlotPresent | (index << kSlotIndexShift) | set)) {
                            f->Add("a broken macro ring from " + at);
                            break;
                        }
                        if (rx == x && ry == y && rl == l) break;
                    }
                }
                // Outside the playable area the builder's tokens, points and
                // characters are cleared.
                if (!InPlayableArea(x, y) &&
                    (fl & (CELL_INFO_TOK | CELL_REINFORCE | CELL_OCCUPIED | CELL_START_PLAYER | CELL_MEDICAL |
                           CELL_MSN_EXIT | CELL_MINE | CELL_CANISTER)))
                    f->Add("a token outside the playable area at " + at);
            }
    // The loader's total must match the flags counted in the walk, so a change to CELL_LOCKED_DOOR
    // has to keep g_LockableCount in step.
    if (lockable != g_LockableCount) f->Add("the lockable count is not the number of lockable cells");
    // The cover levels are those the builder keeps (it computes them anew
    // before every display).
    RecomputeOcclusion();
    // The flags now hold fresh cover levels, while the vector holds those the file came with. Only
    // the CELL_OCCLUSION bits are compared.
    for (int16_t l = 0; l < kMapLevels; ++l)
        for (int16_t y = 0; y < kMapHeight; ++y)
            for (int16_t x = 0; x < kMapWidth; ++x)
                if ((g_MapCells[l][y][x].flags & CELL_OCCLUSION) !=
                    occlusion[(size_t(l) * kMapHeight + size_t(y)) * kMapWidth + size_t(x)])
                    f->Add("a cover level the builder would not keep at " + At(x, y, l));
}

// ---- Tokens and points ------------------------------------------------------------------------
void CheckTokens(Faults* f) {
    for (int16_t n = 0; n < kInfoTokens; ++n) {
        const InfoToken& t = g_InfoTokens[n];
        const std::string which = "token " + std::to_string(n);
        // A negative tokenCell marks a free table entry. Its other fields must all be -1, so that
        // nothing of a removed token stays behind.
        if (t.tokenCell < 0) {
            // A free token holds its reset values.
            if (t.location != -1 || t.mode != -1 || t.range != -1 || t.spare != -1 || t.condition != -1 || t.cause != -1)
                f->Add(which + " is free but not reset");
            continue;
        }
        int16_t x = 0, y = 0, l = 0;
        // The rest of the checks compare against the token's cell, so a token whose cell cannot be
        // unpacked or found is reported once and left.
        if (UnpackCellIndex(t.tokenCell, &x, &y, &l) != 1 || !CellAt(x, y, l)) {
            f->Add(which + " stands on no cell");
            continue;
        }
        // The token tool zeroes the spare word; the dialog stores the rest.
        if (t.spare != 0) f->Add(which + ": spare word " + std::to_string(t.spare) + ", the token tool sets 0");
        if (t.range < 0) f->Add(which + ": no radius");
        if (t.condition < 0 || t.condition > 4 || t.cause < 0 || t.cause > 3)
            f->Add(which + ": a condition or cause the lists do not hold");
        // Condition 0 and cause 0 both mean none chosen. The rule runs one way: condition 2 with
        // cause 0 is a fault, while cause 2 with condition 0 passes.
        if (t.condition > 0 && t.cause == 0) f->Add(which + ": a condition without a cause");
        // The mode decides what location means: a packed cell number, a character's slot number or
        // an item's table index. Each case must tie back to the token's own cell.
        switch (t.mode) {
        case kTokenModeCell:
            if (t.location != t.tokenCell) f->Add(which + ": bound to a cell it does not stand on");
            break;
        case kTokenModeCharacter: {
            // Bound to the character standing on the token's cell.
            const CharacterPlacement* p = PlacementAt(t.location);
            // The placement type is tested before the cell is trusted as a map position, because
            // for a character in a vehicle that field is a vehicle number.
            if (!p || p->type != kPlacementOnMap || p->cell != t.tokenCell)
                f->Add(which + ": bound to no character on its cell");
            break;
        }
        case kTokenModeItem: {
            const ItemInstance* it = ItemAt(t.location);
            // An item may leave its canister by being carried, and location is then a character's
            // number; testing locKind first keeps such a number from passing as a cell.
            if (!it || it->locKind != kItemOnCell || it->location != t.tokenCell)
                f->Add(which + ": bound to no item of its cell's canister");
            break;
        }
        default: f->Add(which + ": mode " + std::to_string(t.mode));
        }
    }
}

void CheckReinforcements(Faults* f) {
    for (int16_t p = 0; p < kReinforcementPoints; ++p) {
        // Point and table entry belong together by index: entry p describes who arrives at point
        // p, so the two tables must be filled and cleared together.
        const ReinforcementPoint& rp = g_ReinforcementPoints[p];
        const Reinforcement& e = g_ReinforcementTable[p];
        const std::string which = "reinforcement point " + std::to_string(p);
        if (rp.cell < 0) {
            if (e.nation != -1) f->Add(which + " is free but its entry is not");
            continue;
        }
        int16_t x = 0, y = 0, l = 0;
        if (UnpackCellIndex(rp.cell, &x, &y, &l) != 1 || IsCellWalkable(x, y, l) != 1)
            f->Add(which + " on a cell a soldier cannot stand on");
        // The side is used below as an index into a table of three, so any other value has to
        // leave the loop here.
        if (rp.side < 7 || rp.side > 9) {
            f->Add(which + ": side " + std::to_string(rp.side));
            continue;
        }
        // The entry as the side's dialog writes it: the side's nation code,
        // AI role 5 or 7, the lists' entries, the Turn/Token value only for
        // the kinds that take one.
        static const int16_t kNation[3] = {1, 2, 4};
        // Sides 7, 8 and 9 map to entries 0, 1 and 2; side 9 must have nation code 4.
        if (e.nation != kNation[rp.side - 7]) f->Add(which + ": nation " + std::to_string(e.nation));
        if (e.word8 != 5 && e.word8 != 7) f->Add(which + ": AI role " + std::to_string(e.word8) + ", the dialog stores 5 or 7");
        if (e.squadIndex < 0 || e.squadIndex > 7 || e.playerControlled < 0 || e.playerControlled > 1)
            f->Add(which + ": a character type or controller the lists do not hold");
        if (e.presence < 0 || e.presence > 100 || e.remaining < 0 || e.remaining > 100) f->Add(which + ": out of range");
        if (e.triggerKind < 0 || e.triggerKind > 6) f->Add(which + ": trigger kind " + std::to_string(e.triggerKind));
        // Kinds 5 and 6 may have a value from 0 to 100, and for the other kinds it must be 0. Kind
        // 1 with value 10 is a fault, kind 5 with value 10 is not.
        const bool takesValue = e.triggerKind == 5 || e.triggerKind == 6;
        if ((!takesValue && e.triggerValue != 0) || e.triggerValue < 0 || e.triggerValue > 100)
            f->Add(which + ": trigger value " + std::to_string(e.triggerValue));
        // For kind 6 the value is a token's number, and that token must be placed: value 3 needs
        // g_InfoTokens[3].tokenCell to be 0 or more. Removing a token from a map can therefore
        // break a reinforcement entry.
        if (e.triggerKind == 6 && (e.triggerValue >= kInfoTokens || g_InfoTokens[e.triggerValue].tokenCell < 0))
            f->Add(which + ": waits for a token the map does not hold");
        if (e.triggered != 0) f->Add(which + ": already triggered");
    }
    for (int16_t g = 0; g < kStartPlayers; ++g)
        for (const MapPoint& p : g_StartLists[g]) {
            if (!p.used) continue;
            int16_t x = 0, y = 0, l = 0;
            // Unpacking comes first in the condition, so walkability is asked only for coordinates
            // that were really filled in.
            if (UnpackCellIndex(p.cell, &x, &y, &l) != 1 || IsCellWalkable(x, y, l) != 1)
                f->Add("a start point of group " + std::to_string(g + 1) + " on a cell a soldier cannot stand on");
        }
}

// ---- Characters, soldiers, vehicles and items ----------------------------------------------------
void CheckCharacters(Faults* f) {
    for (int16_t n = 0; n < kMissionSlots; ++n) {
        // The character's number n indexes several parallel tables: placement, soldier record,
        // presence chance and roster mark. It is also the owner number stored in carried items.
        const CharacterPlacement& p = g_CharacterPlacements[n];
        const MsnChar& c = g_MsnChar[n];
        const std::string which = "character " + std::to_string(n);
        if (p.type == kPlacementFree) {
            // An empty slot: nobody set up, nothing carried.
            if (c.spriteType != -1 || c.nationBit != -1) f->Add(which + ": a free slot with a soldier's record");
            for (int l = 0; l < kMeshLocations; ++l)
                for (int col = 0; col < kMeshColumns; ++col)
                    for (int row = 0; row < kMeshRows; ++row)
                        if (c.mesh[l][col][row] != -1) f->Add(which + ": a free slot carries items");
            continue;
        }
        // The checks below know two kinds of placement, on the map and in a vehicle; another type
        // is reported and its record left unexamined.
        if (p.type != kPlacementOnMap && p.type != kPlacementInVehicle) {
            f->Add(which + ": placement type " + std::to_string(p.type) + " only the game sets");
            continue;
        }
        if (p.link != -1) f->Add(which + " carries someone");
        // Only an on-map placement has a packed cell to unpack. For a crew member the cell field
        // is matched against the vehicle number in the vehicle loop further down.
        if (p.type == kPlacementOnMap) {
            int16_t x = 0, y = 0, l = 0;
            if (UnpackCellIndex(p.cell, &x, &y, &l) != 1 || !InPlayableArea(x, y)) {
                f->Add(which + " stands outside the playable area");
            } else {
                // The character tool places on a ground tile a soldier can
                // stand on, outside a vehicle's footprint.
                if (!SlotPresent(CellSlotAt(x, y, l, 0)) || CellHasNotEnterableTile(x, y, l) ||
                    (CellFlagsAt(x, y, l) & CELL_VEHICLE))
                    f->Add(which + " stands where the character tool places no one " + At(x, y, l));
            }
        }
        // The record as its class code set it up: the fields only the class
        // gives, and the rest within what Character Stats stores.
        const int16_t code = p.classCode;
        // 168 codes are 21 sprite types with 8 facings each, so the division below gives sprite
        // types 0 to 20.
        if (code < 0 || code >= 168) {
            f->Add(which + ": class code " + std::to_string(code));
            continue;
        }
        // The code packs sprite type and direction, and the record's facing is turned by half a
        // circle. Code 13 gives sprite type 13 / 8 = 1 and facing (13 % 8 + 4) % 8 = 1.
        if (c.spriteType != code / 8 || c.facing != (code % 8 + 4) % 8 || c.animAction != 1 || c.animWeapon != 0 ||
            c.animMode != 0)
            f->Add(which + ": a record not set up from its class code");
        // The nationality is a single bit, so combinations such as 3 are faults even though they
        // lie within the range.
        if (c.nationBit != 1 && c.nationBit != 2 && c.nationBit != 4 && c.nationBit != 8 && c.nationBit != 16)
            f->Add(which + ": nationality " + std::to_string(c.nationBit));
        if (c.rank < 0 || c.aiType < 0 || c.aiType > 7 || c.primaryClass < 0 || c.primaryClass > 6 ||
            c.secondaryClass < 0 || c.secondaryClass > 6 || c.playerControlled < 0 || c.playerControlled > 1 ||
            (c.medic != 0 && c.medic != 1))
            f->Add(which + ": a value Character Stats does not store");
        if (g_PresenceChance[n] < 0 || g_PresenceChance[n] > 100 || g_PlayerRosterFlags[n] < 0 ||
            g_PlayerRosterFlags[n] > 1)
            f->Add(which + ": presence chance or roster mark out of range");
        // The lower bound is what he carries now, so adding items to a soldier without raising ENC
        // fails here; the upper bound is 30.
        if (c.ENC < GetCharLoad(n) || c.ENC > 30) f->Add(which + ": encumbrance " + std::to_string(c.ENC));
        // What he carries is his: every mesh cell names an item he carries.
        for (int l = 0; l < kMeshLocations; ++l)
            for (int col = 0; col < kMeshColumns; ++col)
                for (int row = 0; row < kMeshRows; ++row) {
                    // A mesh value is an item's table index, with -1 for an empty cell. This
                    // checks mesh to item; the item loop below checks item to mesh, and together
                    // they keep both sides in agreement.
                    const ItemInstance* it = ItemAt(c.mesh[l][col][row]);
                    if (c.mesh[l][col][row] != -1 && (!it || it->locKind != kItemCarried || it->location != n))
                        f->Add(which + ": a mesh cell names an item he does not carry");
                }
    }
    for (int16_t v = 0; v < kVehicleSlots; ++v) {
        const Vehicle& vh = g_Vehicles[v];
        if (vh.inUse != 0) continue;
        const std::string which = "vehicle " + std::to_string(v);
        int16_t cx = 0, cy = 0, cl = 0;
        // Entry 4 is the middle of the 3 by 3 footprint, and the other eight cells are checked
        // relative to it.
        UnpackCellIndex(vh.cells[4].cell, &cx, &cy, &cl);
        // k runs row by row: k = 0 is (cx - 1, cy - 1) and k = 5 is (cx + 1, cy). The sprites must
        // run on from the first cell's in the same order, so k = 5 needs its number plus 5.
        for (int k = 0; k < 9; ++k)
            if (vh.cells[k].cell != PackCellIndex(int16_t(cx - 1 + k % 3), int16_t(cy - 1 + k / 3), cl) ||
                vh.cells[k].sprite != vh.cells[0].sprite + k)
                f->Add(which + ": a footprint the turret tool does not lay");
        if (vh.crewCount < 0 || vh.crewCount > 3) f->Add(which + ": crew " + std::to_string(vh.crewCount));
        // The second bound keeps the loop inside three crew places even when the count just
        // reported is too large.
        for (int16_t i = 0; i < vh.crewCount && i < 3; ++i) {
            const CharacterPlacement* p = PlacementAt(vh.crew[i]);
            // The link must hold from both ends: the vehicle lists the character, and the
            // character's cell field holds the vehicle's number v.
            if (!p || p->type != kPlacementInVehicle || p->cell != v) f->Add(which + ": crew outside it");
        }
    }
    for (int16_t i = 0; i < kItemInstances; ++i) {
        const ItemInstance& it = g_ItemTable[i];
        if (it.locKind == kItemFree) continue;
        const std::string which = "item " + std::to_string(i);
        // locKind says how to read location: a packed cell for an item lying on the map, a
        // character's number for one being carried.
        if (it.locKind == kItemOnCell) {
            int16_t x = 0, y = 0, l = 0;
            if (UnpackCellIndex(it.location, &x, &y, &l) != 1 || !(CellFlagsAt(x, y, l) & CELL_CANISTER))
                f->Add(which + " lies on a cell without a canister");
        } else if (it.locKind == kItemCarried) {
            const CharacterPlacement* p = PlacementAt(it.location);
            int16_t col = -1, row = -1;
            bool inMesh = false;
            // Searches the soldier's mesh one location at a time for this item's index and stops
            // at the first hit. A hit needs both a return of 1 and a column of 0 or more.
            for (int16_t l = 0; l < kMeshLocations && !inMesh; ++l)
                inMesh = FindMeshCellOfValue(int16_t(it.location), l, i, &col, &row) == 1 && col >= 0;
            if (!p || p->type == kPlacementFree || !inMesh) f->Add(which + " is carried by no soldier's mesh");
        } else {
            f->Add(which + ": location kind " + std::to_string(it.locKind));
        }
        // An item's kind is the pair of category and definition number, so a change to equip.def
        // can make items in existing maps fail here.
        if (!EquipDefAt(it.category, it.def)) f->Add(which + ": no such equipment");
    }
}

// ---- The mission's settings ---------------------------------------------------------------------
void CheckMission(Faults* f) {
    const MissionRecord& m = g_MissionRecord;
    if (m.playerNation < 0 || m.playerNation > 4) f->Add("victory perspective " + std::to_string(m.playerNation));
    if (m.turnLimit < 0 || m.turnLimit > 1000) f->Add("turn limit " + std::to_string(m.turnLimit));
    if ((m.exitCondition != 0 && m.exitCondition != 1) || (m.killAllCondition != 0 && m.killAllCondition != 1))
        f->Add("an ending condition the check boxes do not store");
    int weather = 0;
    for (int16_t w : m.weatherChance) {
        if (w < 0) f->Add("a negative weather chance");
        // The chances are summed because each may be in order while the total is not: 60 and 50
        // make 110 and fail. A sum below 100 passes.
        weather += w;
    }
    if (weather > 100) f->Add("weather chances above 100 in all");
    if (m.month < 1 || m.month > 12 || m.year < 1940 || m.year > 1945 || m.timeCode < 1 || m.timeCode > 24)
        f->Add("a date or time Mission Setup does not store");
    for (int16_t side : {int16_t(1), int16_t(2)})
        for (int16_t kind = 0; kind < 3; ++kind) {
            int16_t pct = 0, attacks = 0;
            GetSideSupport(side, kind, &pct, &attacks);
            if (pct < 0 || pct > 100 || attacks < 0 || attacks > 10) f->Add("radio support out of range");
        }
    // The companion text's counts and size are the body's.
    for (int16_t p = 0; p < kStartPlayers; ++p)
        if (g_MissionText.startCounts[p] != CountStartPoints(p)) f->Add("the text's start counts are not the map's");
    // Width and height are plain differences of the bounds, without adding 1: x_min 10 and x_max
    // 50 must give 40.
    if (g_MissionText.width != g_MapBounds.x_max - g_MapBounds.x_min ||
        g_MissionText.height != g_MapBounds.y_max - g_MapBounds.y_min)
        f->Add("the text's size is not the map's");
}

TEST_F(SampleMapRules, EveryMapHoldsWhatTheBuildersToolsMake) {
    const std::vector<std::string> maps = SampleMaps();
    // Guards against a pass with nothing tested: if the build wrote few or no maps, the loop below
    // would find no faults.
    ASSERT_GT(maps.size(), 40u);
    for (const std::string& map : maps) {
        SCOPED_TRACE(map);
        // Every map comes with its companion text, as the builder's save writes it.
        EXPECT_TRUE(fs::exists(CompanionTextPath(std::string(KEZ_SAMPLE_ROOT) + "/" + map)));
        Load(map);
        // A new collector per map keeps the faults of one map out of the next one's report. EXPECT
        // rather than ASSERT is used on it, so a faulty map does not hide those after it.
        Faults f;
        CheckTokens(&f);
        CheckReinforcements(&f);
        CheckCharacters(&f);
        CheckMission(&f);
        // Runs last because it changes shared state: it moves the current cell and has the cover
        // levels in g_MapCells recomputed.
        CheckCells(&f);
        EXPECT_TRUE(f.Empty()) << map << ":" << f.Text();
    }
}

// ---- The single scenarios' previews ------------------------------------------------------------
// The single-scenario chooser shows each scenario's own map: the picture it
// draws for scenario k (menu 4's picture item with sprite 58 + k, as the
// chooser sets it) is, pixel for pixel, the map of the file it plays for
// that scenario as the map renderer draws it from above.
TEST_F(SampleMapRules, EveryScenarioPreviewShowsItsOwnMap) {
    // The chooser's scenarios in its order, by their map files.
    const char* const scenarios[15] = {"Kasserin", "Maltese",  "Messina",  "Cassino", "Anzio",
                                       "Normandy", "Compound", "AlliedHQ", "Cherbourg", "Paris",
                                       "Vineyard", "Airfield", "Rhine",    "Dresden", "Mansion"};
    for (int16_t k = 0; k < 15; ++k) {
        const std::string name = scenarios[k];
        SCOPED_TRACE(name);
        Load("Single_G/" + name + ".MAP");
        // The reference picture is made from the map just loaded, so Load must come first. Its
        // pixels are stored row after row, 280 to a row.
        const mkdata::MapPicture map = mkdata::DrawMapFromAbove(280, 180);
        ASSERT_EQ(map.pixels.size(), size_t(280 * 180));
        // The menu is loaded afresh for each scenario and unloaded at the end of the round, so
        // every preview starts from the menu file's own state.
        ASSERT_EQ(MenuLoad("snglscno.mnu"), 1);
        ASSERT_EQ(MenuBuildDrawStack(), 1);
        // The sprite has to be set before MenuUpdate, which draws the menu to the screen port.
        // Scenario 0 uses sprite 58 and scenario 14 sprite 72.
        MenuSetAttr(4, 1, kAttrSprite, int16_t(58 + k));
        int16_t menu = 0, item = 0;
        MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
        int16_t x = 0, y = 0;
        // Where the item's picture stands on the screen.
        MenuGetAttr(4, 1, kAttrFirstX, &x);
        MenuGetAttr(4, 1, kAttrFirstY, &y);
        const int w = 280, h = 180;
        // The pixels may be read only between PortLock and PortUnlock, so the whole comparison
        // happens inside that pair.
        const uint8_t* pixels = PortLock(&ScreenPort);
        ASSERT_NE(pixels, nullptr);
        int differ = 0;
        // Each side has its own row length: the screen's pitch and the picture's 280. With the
        // item at x = 10, y = 20, row 1 and column 2 compare screen byte 21 * pitch + 12 with
        // picture byte 282.
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                differ += pixels[size_t(y + row) * size_t(ScreenPort.pitch) + size_t(x + col)] !=
                          map.pixels[size_t(row) * 280 + size_t(col)];
        PortUnlock(&ScreenPort);
        // Differences are counted first and judged once, so a wrong preview gives one message with
        // the number of wrong pixels instead of up to 50400 messages.
        EXPECT_EQ(differ, 0) << "pixels of the preview at " << x << "," << y << " are not the map's";
        MenuUnload();
    }
}

}  // namespace
