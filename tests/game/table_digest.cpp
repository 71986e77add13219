/*
 * Reduces the mission's tables to hash values and prints the fields behind them, so two runs can
 * be compared as text. Hashing and the reduction to shared fields are handed to the network code,
 * so the dumps and its digests see the same bytes. The table dump encodes a record before hashing
 * it, and lists map cells against a snapshot held in this file, which has to be taken before the
 * changes of interest. The last two functions read and write numbered lines of text and touch no
 * game state.
 */
#include "table_digest.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "combat/sight.h"
#include "core/chance.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/vehicles.h"
#include "net/net.h"
#include "records/item_codec.h"
#include "records/items.h"
#include "records/soldier_codec.h"
#include "records/team.h"

namespace tabledigest {

// The result can be passed back as h to continue the same hash over further bytes, as SightDigest
// does.
uint64_t Fnv(const uint8_t* p, size_t n, uint64_t h) { return NetFnv(p, n, h); }

namespace {

TeamRecord Shared(const TeamRecord& record) { return NetSharedTeamRecord(record); }
void SharedCell(const MapCell& c, uint8_t out[16]) { NetSharedCellBytes(c, out); }
// What the dump leaves out of a cell's flags: the bytes every machine shares.
uint32_t SharedFlags(const MapCell& c) {
    uint8_t b[16];
    SharedCell(c, b);
    // The flags sit in bytes 12 to 15, lowest first: 01 02 00 80 gives 0x80000201.
    return uint32_t(b[12]) | uint32_t(b[13]) << 8 | uint32_t(b[14]) << 16 | uint32_t(b[15]) << 24;
}

// Empty means that no snapshot has been taken yet; DumpTables tests for that.
std::vector<MapCell> g_rememberedCells;

}  // namespace

void RememberCells() {
    const MapCell* first = &g_MapCells[0][0][0];
    g_rememberedCells.assign(first, first + kMapCellCount);
}

// The call goes to a copy of the base type, because a bare All() here would call itself.
uint64_t Digests::All() const { return NetTableDigest(*this).All(); }

Digests DigestTables() { return Digests(NetDigestTables(RandomMainDrawCount())); }

std::string Line(const Digests& d) {
    // Seven labels with their spaces take 63 characters and seven 16-digit values 112, so 175 plus
    // the terminator fit. A further table needs this size checked again, since snprintf would cut
    // the line short.
    char line[224];
    std::snprintf(line, sizeof line,
                  "teams %016llx soldiers %016llx items %016llx placements %016llx generator %016llx cells %016llx "
                  "vehicles %016llx",
                  (unsigned long long)d.teams, (unsigned long long)d.soldiers, (unsigned long long)d.items,
                  (unsigned long long)d.placements, (unsigned long long)d.generator, (unsigned long long)d.cells,
                  (unsigned long long)d.vehicles);
    return line;
}

uint64_t SightDigest() {
    uint64_t h = 1469598103934665603ull;
    for (const auto& row : SightMatrix)
        for (int16_t v : row) {
            // Splitting the value by shifts fixes the byte order whatever the machine: 0x0102 is
            // hashed as 02, 01.
            const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
            h = Fnv(b, sizeof b, h);
        }
    const int32_t reacting = ReactingSoldier;
    const uint8_t b[4] = {uint8_t(reacting), uint8_t(reacting >> 8), uint8_t(reacting >> 16), uint8_t(reacting >> 24)};
    return Fnv(b, sizeof b, h);
}

void DumpSight(int turn) {
    for (int v = 0; v < 40; ++v) {
        std::string row;
        bool any = false;
        for (int t = 0; t < 40; ++t) {
            any = any || SightMatrix[v][t] != 0;
            row += " " + std::to_string(SightMatrix[v][t]);
        }
        // A row of zeros is left out, while the reacting line below is printed on every call.
        if (any) std::printf("REC %d sight %d:%s\n", turn, v, row.c_str());
    }
    std::printf("REC %d reacting %d\n", turn, int(ReactingSoldier));
}

void DumpTables(int turn) {
    for (int32_t s = 0; s < 4 && s < kSides; ++s) {
        const TeamRecord t = Shared(g_TeamTable[s]);
        uint8_t b[kTeamRecordBytes];
        EncodeTeamRecord(t, b);
        // The ident digest skips the first 36 encoded bytes. If two runs differ in the first
        // digest but agree in ident, the difference lies in those 36 bytes.
        std::printf("REC %d team %d %016llx in play %d soldier %d action %d dir %d target %d,%d,%d/%d "
                    "reaction %d n %d members %d noticed %llx ident %016llx\n",
                    turn, s, (unsigned long long)Fnv(b, sizeof b), t.inPlay, t.soldier, t.action, t.direction,
                    t.targetX, t.targetY, t.targetZ, t.targetSoldier, t.reactionTurn, t.number, t.memberCount,
                    (unsigned long long)t.noticedMask, (unsigned long long)Fnv(b + 36, kTeamRecordBytes - 36));
    }
    for (int32_t s = 0; s < kMissionSlots; ++s) {
        // Without the voice, as the digests take a soldier: what this run
        // plays, not what the game is.
        MsnChar c = g_MsnChar[s];
        // This clears a local copy; the live soldier keeps his voice.
        std::memset(c.voice, 0, sizeof c.voice);
        uint8_t b[kMsnCharBytes];
        EncodeMsnChar(c, b);
        std::printf("REC %d char %d %016llx team %d used %d at %d,%d,%d ap %d damage %d facing %d held %d seen %llx "
                    "may act %d reacted %016llx %s\n",
                    turn, s, (unsigned long long)Fnv(b, sizeof b), c.team, IsPlacementSlotUsed(int16_t(s)) ? 1 : 0,
                    c.cell[0], c.cell[1], c.cell[2], c.ap, c.damage, c.facing, c.heldItem,
                    (unsigned long long)c.seenMask, c.mayAct,
                    (unsigned long long)Fnv(reinterpret_cast<const uint8_t*>(c.reactedTo), sizeof c.reactedTo), c.name);
    }
    std::vector<uint8_t> items(kItemTableBytes);
    EncodeItemTable(items.data());
    std::printf("REC %d items %016llx gen %d draws %d\n", turn, (unsigned long long)Fnv(items.data(), items.size()),
                RandomIndex(), RandomMainDrawCount());
    for (int32_t v = 0; v < kVehicleSlots; ++v) {
        const Vehicle& p = g_Vehicles[v];
        if (p.inUse != 0) continue;
        std::printf("REC %d vehicle %d at %d crew %d: %d %d %d ammo %d loaded %d facing %d disabled %d\n", turn, v,
                    p.cells[kVehicleCentre].cell, p.crewCount, p.crew[0], p.crew[1], p.crew[2], p.ammo, p.loaded,
                    p.facing, p.disabled);
    }
    // The cells the game changed, each with its fields as every machine
    // has them (a remembered cell is compared by those fields too).
    if (g_rememberedCells.empty()) RememberCells();
    const MapCell* now = &g_MapCells[0][0][0];
    for (int32_t i = 0; i < kMapCellCount; ++i) {
        uint8_t b[16], was[16];
        SharedCell(now[i], b);
        SharedCell(g_rememberedCells[size_t(i)], was);
        if (std::memcmp(b, was, sizeof b) == 0) continue;
        const MapCell& c = now[i];
        // The index runs along x first, then y, then level, and the divisions undo that order.
        std::printf("REC %d cell %d,%d,%d slots %04x %04x %04x %04x flags %08x\n", turn, int(i % kMapWidth),
                    int(i / kMapWidth % kMapHeight), int(i / kCellsPerLevel), c.slot[0], c.slot[1], c.slot[2],
                    c.slot[3], unsigned(SharedFlags(c)));
    }
}

// With the word "turn ", the line "turn 12 teams ab" is stored as 12 with "teams ab". Lines that
// lack the word or a number after it are skipped, which lets a header pass, and a repeated number
// keeps its last line.
std::map<int, std::string> NumberedLines(const std::string& text, const char* word) {
    std::map<int, std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(word, 0) != 0) continue;
        std::istringstream fields(line.substr(std::strlen(word)));
        int n = 0;
        if (!(fields >> n)) continue;
        std::string rest;
        std::getline(fields, rest);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        out[n] = rest;
    }
    return out;
}

bool WriteGolden(const std::string& path, const std::string& header, const char* word,
                 const std::map<int, std::string>& lines) {
    std::string file = header + "\n";
    for (const auto& [n, line] : lines) file += word + std::to_string(n) + " " + line + "\n";
    const std::string temp = path + ".new";
    {
        // Binary mode keeps the line ends as plain newlines on every platform. The inner block
        // closes the stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << file;
        if (!out.good()) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace tabledigest
