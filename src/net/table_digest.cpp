// Digests of the tables a mission plays on, as every machine of a network
// game must hold them: each table's own FNV-1a digest, so a difference names
// its table. The fields that are each machine's own (who plays a side here,
// what this machine's view shows) are left out.
#include <cstddef>
#include <cstring>
#include <vector>

#include "core/chance.h"
#include "map/cells.h"
#include "map/vehicles.h"
#include "net/net.h"
#include "records/game_tables.h"
#include "records/item_codec.h"
#include "records/soldier.h"
#include "records/soldier_codec.h"
#include "records/team.h"

namespace {

// A cell's flags that are each machine's own: the occupied mark follows what
// the local side sees, the path marks are the local player's path display and
// a search's scratch. So are the layer marks: what this machine's viewer has
// uncovered of a hidden inside, read only by the drawing.
constexpr uint32_t kLocalCellFlags = CELL_OCCUPIED | CELL_PATH_SHOWN | CELL_PATH_VISITED;

void PutWord(uint32_t v, uint8_t out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(v >> (8 * i));
}

}  // namespace

uint64_t NetFnv(const uint8_t* p, size_t n, uint64_t h) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

TeamRecord NetSharedTeamRecord(const TeamRecord& record) {
    // The control word says who plays the side here; the seen mask and the
    // order in which enemies were first seen are what this machine's view
    // notes for the side it shows. Nothing but the display reads those; the
    // owner's next order carries his to every machine.
    TeamRecord t = record;
    t.control = 0;
    t.seenMask = 0;
    t.nextSighting = 0;
    for (int16_t& o : t.sightingOrder) o = -1;
    return t;
}

void NetSharedCellBytes(const MapCell& c, uint8_t out[16]) {
    for (int i = 0; i < 4; ++i) {
        out[2 * i] = uint8_t(c.slot[i]);
        out[2 * i + 1] = uint8_t(c.slot[i] >> 8);
    }
    out[8] = 0;
    for (int i = 0; i < 3; ++i) out[9 + i] = c.reserved[i];
    PutWord(c.flags & ~kLocalCellFlags, out + 12);
}

uint64_t NetTableDigest::All() const {
    const uint64_t parts[kNetDigestTables] = {teams, soldiers, items, placements, generator, cells, vehicles};
    return NetFnv(reinterpret_cast<const uint8_t*>(parts), sizeof parts);
}

NetTableDigest NetDigestTables(int32_t mainDraws) {
    NetTableDigest d;
    uint64_t h = kNetFnvBasis;
    for (int32_t s = 0; s < kSides; ++s) {
        uint8_t b[kTeamRecordBytes];
        EncodeTeamRecord(NetSharedTeamRecord(g_TeamTable[s]), b);
        h = NetFnv(b, sizeof b, h);
    }
    d.teams = h;
    std::vector<uint8_t> soldiers(kSoldierBlockBytes);
    EncodeSoldierBlock(soldiers.data());
    // Each machine picks its soldiers' voices from its own stream of what
    // is heard: what it plays, not what the game is.
    for (int32_t s = 0; s < kMissionSlots; ++s)
        std::memset(&soldiers[size_t(s) * kMsnCharBytes + offsetof(MsnChar, voice)], 0, sizeof(MsnChar::voice));
    d.soldiers = NetFnv(soldiers.data(), soldiers.size());
    std::vector<uint8_t> items(kItemTableBytes);
    EncodeItemTable(items.data());
    d.items = NetFnv(items.data(), items.size());
    h = kNetFnvBasis;
    for (int32_t i = 0; i < kMissionSlots; ++i) {
        uint8_t p[kPlacementSize];
        NetEncodePlacement(i, p);
        h = NetFnv(p, sizeof p, h);
    }
    d.placements = h;
    const int32_t* table = RandomTable();
    h = NetFnv(reinterpret_cast<const uint8_t*>(table), sizeof(int32_t) * kRandomTableSize);
    const int32_t extra[3] = {RandomIndex(), mainDraws, int32_t(g_TurnState.turn)};
    d.generator = NetFnv(reinterpret_cast<const uint8_t*>(extra), sizeof extra, h);
    h = kNetFnvBasis;
    for (const auto& level : g_MapCells)
        for (const auto& row : level)
            for (const MapCell& c : row) {
                uint8_t b[16];
                NetSharedCellBytes(c, b);
                h = NetFnv(b, sizeof b, h);
            }
    d.cells = h;
    h = kNetFnvBasis;
    for (const Vehicle& v : g_Vehicles) {
        std::vector<int32_t> fields = {v.inUse, v.ammo, v.crewCount, v.resetWord, v.crewPercent, v.facing, v.loaded,
                                       v.disabled};
        for (int16_t m : v.crew) fields.push_back(m);
        for (const VehicleCell& c : v.cells) fields.push_back(c.cell), fields.push_back(c.sprite);
        for (int32_t f : fields) {
            uint8_t b[4];
            PutWord(uint32_t(f), b);
            h = NetFnv(b, sizeof b, h);
        }
    }
    d.vehicles = h;
    return d;
}
