// The game packets: exact layouts, the checks of every field a peer
// controls, and the dispatch on the main thread with its acknowledgements,
// seeds, random check, system notices and chat.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/chance.h"
#include "map/cells.h"
#include "map/characters.h"
#include "net/lobby.h"
#include "net/net.h"
#include "net/qnlm.h"
#include "net_fixture.h"
#include "records/game_tables.h"
#include "records/item_codec.h"
#include "records/items.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "records/soldier_codec.h"
#include "records/team.h"
#include "rules/stats.h"
#include "support/recorders.h"
#include "support/net_doubles.h"

namespace {

using nettest::NetTest;
using Clock = std::chrono::steady_clock;

constexpr int32_t kHost = 2, kGuest = 3;

// The receiver's view when the host (slot 0, this machine) and one guest
// (slot 1) are seated and a mission runs.
void Seat() {
    // The player id and the slot number are two different things: a packet's header carries the
    // slot, while the queue carries the sender's id. The checks hold one against the other, so
    // both must be filled in here.
    g_NetPlayerSlot[0].playerId = kHost;
    g_NetPlayerSlot[0].state = kSlotOccupied;
    g_NetPlayerSlot[1].playerId = kGuest;
    g_NetPlayerSlot[1].state = kSlotOccupied;
    g_NetOwnSlot = 0;
    // Both flags are needed: with netMission at 0 the dispatch leaves packets lying in the queue.
    g_NetGameState.netGame = 1;
    g_NetGameState.netMission = 1;
    // The turns; soldiers 8n to 8n+7 are side n's.
    NetSetMissionPhase(kNetPhasePlay);
    // Eight soldiers go to a side: 7 gives side 0, 12 gives side 1, 31 gives side 3. From 32 on
    // the team is -1, so soldier 39 exists but belongs to no player.
    for (int32_t n = 0; n < kMissionSlots; ++n) g_MsnChar[n].team = int16_t(n < 32 ? n / 8 : -1);
}

// A soldier standing on the map at the cell.
void Stand(int16_t soldier, int16_t x, int16_t y, int16_t l) {
    // The cell is written into the soldier's own record as well as through the placement call, so
    // the two agree for whichever one a rule reads.
    PlaceCharacterAtCell(soldier, x, y, l);
    g_MsnChar[soldier].cell[0] = x;
    g_MsnChar[soldier].cell[1] = y;
    g_MsnChar[soldier].cell[2] = l;
}

// Builds an event from up to five arguments and fills the rest with zeros: {0, 12, -1} goes out as
// 0, 12, -1, 0, 0. More than five would write past the array. The header's last word is fixed at
// 1.
std::vector<uint8_t> Args(int32_t code, int32_t slot, std::initializer_list<int32_t> a) {
    int32_t v[5] = {};
    int i = 0;
    for (int32_t x : a) v[i++] = x;
    return NetMakeEvent(code, slot, 1, v);
}

// Records the receivers' validators take: a side record acting with nobody,
// a soldier with a name and empty hands, free items and placements.
std::vector<uint8_t> ValidTeam(uint8_t mark) {
    TeamRecord t{};
    t.soldier = -1;
    t.targetSoldier = -1;
    // The mark travels in a field that no other helper sets, so a test can find it again in the
    // record it takes: it comes back at byte 26.
    t.fuse = int16_t(mark);
    // The lists are filled with -1 because 0 is a real index: a zeroed record would name soldier 0
    // and door 0.
    for (auto& m : t.members) m = {-1, -1, 0};
    for (auto& d : t.lockedDoors) d = -1;
    for (auto& s : t.sightingOrder) s = -1;
    std::vector<uint8_t> out(kTeamRecordSize);
    EncodeTeamRecord(t, out.data());
    return out;
}

// A soldier as the roster rolls him with no statistics read: an American
// private with the least training.
std::vector<uint8_t> ValidCharacter(char mark) {
    MsnChar c{};
    // A mark of 0 leaves the name empty. The rest of the name stays zero, so it is terminated,
    // which the checker demands.
    c.name[0] = mark;
    c.nationBit = 1;
    c.PT = 5;
    c.ST = 1;
    c.heldItem = -1;
    // No roster link: a guest's record may carry this only when it repeats what the receiver
    // already has. Tests that send a changed soldier must set a link first.
    c.rosterLink = -1;
    c.portrait = -1;
    // Item 0 exists, so an empty mesh cell must be -1 and not the zero left by the initialiser.
    for (auto& l : c.mesh)
        for (auto& col : l)
            for (auto& cell : col) cell = -1;
    std::vector<uint8_t> out(kMsnCharSize);
    EncodeMsnChar(c, out.data());
    return out;
}

// Gives a full block of free records. The packet builder takes its own count, so callers may send
// fewer from the front or write a changed record over one of them.
std::vector<uint8_t> FreeItems() {
    std::vector<uint8_t> out(kItemBlockMax * kItemRecordSize);
    ItemInstance free{};
    free.locKind = -1;
    free.location = -1;
    free.category = -1;
    free.def = -1;
    for (int i = 0; i < kItemBlockMax; ++i) EncodeItemRecord(free, &out[size_t(i) * kItemRecordSize]);
    return out;
}

// Filling with 0xff makes the second cell, class, type, cell and link all read as -1 whatever
// their width. The last two bytes are spare and have to be zero.
std::vector<uint8_t> FreePlacement() {
    std::vector<uint8_t> out(kPlacementSize, 0xff);
    out[14] = out[15] = 0;
    return out;
}

// Adds the receive queue to the network fixture. The base is set up first, since it resets the
// network layers, and only then is the queue made that QNLMPostReceived fills and NetReceivePacket
// empties.
class Packets : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        ASSERT_EQ(QNLMQueueInit(), 1);
    }
};

// Compares whole packets byte for byte, so a field that moves, changes width or swaps its byte
// order shows up here before two machines disagree over it.
TEST_F(Packets, LayoutsAreLittleEndianWithEveryUnusedByteZero) {
    // The header is four 32-bit words: type, sub-code, slot and a last word, here 0x01020304,
    // which must come out as 4, 3, 2, 1. The condition ties the test to the constant: were
    // PKT_GENERIC not 1, sub-code 0 would be built and the comparison would fail.
    const std::vector<uint8_t> g = NetMakeGeneric(PKT_GENERIC == 1 ? 6 : 0, 2, 0x01020304);
    EXPECT_EQ(g, (std::vector<uint8_t>{1, 0, 0, 0, 6, 0, 0, 0, 2, 0, 0, 0, 4, 3, 2, 1}));
    const std::vector<uint8_t> r = NetMakeRandNum(-2, 7);
    // 900 is 0x384, hence 0x84, 3 in front. The seed -2 follows the 16 header bytes in two's
    // complement, as fe ff ff ff.
    EXPECT_EQ(r, (std::vector<uint8_t>{0x84, 3, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0xfe, 0xff, 0xff, 0xff}));
    const std::vector<uint8_t> e = Args(NET_EV_CELLCODEGROUP, 1, {129, 99, 6, 3, 15});
    // 16 header bytes and five arguments of 4 bytes make 36, so the last argument starts at byte
    // 32.
    ASSERT_EQ(e.size(), 36u);
    EXPECT_EQ(NetGetS32(&e[0]), 4100);
    EXPECT_EQ(NetGetS32(&e[4]), 10);
    EXPECT_EQ(NetGetS32(&e[32]), 15);

    std::vector<uint8_t> items(2 * kItemRecordSize, 0xab);
    const std::vector<uint8_t> b = NetMakeItemBlock(1, 9, 1698, 2, items.data());
    // The block has its full size whatever the count: 24 bytes in front and 50 records of 28 make
    // 1424. With two records sent, the data ends at 24 + 55 and the remaining bytes must be zero
    // and not leftover memory.
    ASSERT_EQ(b.size(), 1424u);
    EXPECT_EQ(NetGetS32(&b[16]), 1698);
    EXPECT_EQ(NetGetS32(&b[20]), 2);
    EXPECT_EQ(b[24 + 55], 0xab);
    for (size_t i = 24 + 56; i < b.size(); ++i) ASSERT_EQ(b[i], 0) << i;

    const int16_t flags[kRosterFlagCount] = {1, 0, 1};
    const std::vector<uint8_t> f = NetMakeRosterFlags(1, 1, flags);
    ASSERT_EQ(f.size(), 96u);
    // Each flag takes two bytes from byte 16 on, so flag 0 is at 16 and flag 2 at 20. Forty of
    // them after the header make 96 bytes.
    EXPECT_EQ(f[16], 1);
    EXPECT_EQ(f[20], 1);
    struct Size { int32_t type; size_t size; } const sizes[] = {
        {1, 16}, {100, 976}, {200, 16}, {300, 16}, {400, 48}, {500, 1784}, {600, 20}, {700, 24}, {800, 16},
        {900, 20}, {1000, 356}, {1100, 1424}, {1200, 36}, {1300, 96}, {4000, 16}, {4100, 36}, {2, 0}, {101, 0}};
    // The last two rows, types 2 and 101, are no packet types, and their size is 0.
    for (const Size& s : sizes) EXPECT_EQ(NetPacketSize(s.type), s.size) << s.type;
}

// Runs one packet per row through NetCheckPacket, which gives a verdict and applies nothing, so
// the rows share one set of tables prepared below. Most refused rows differ from an accepted one
// in a single field, which ties the refusal to that field.
TEST_F(Packets, EveryFieldAPeerControlsIsChecked) {
    Seat();
    std::vector<uint8_t> team = ValidTeam(0), character = ValidCharacter(0), placement = FreePlacement();
    std::vector<uint8_t> items = FreeItems();
    int16_t flags[kRosterFlagCount] = {};
    int16_t badFlags[kRosterFlagCount] = {};
    // The last flag is the bad one, so a check that stops early along the array would miss it.
    badFlags[39] = 2;
    std::vector<uint8_t> shortAction = NetMakeAction(1, 1, 1, team.data());
    shortAction.pop_back();
    std::vector<uint8_t> lobby(kLobbyRecordSize, 0);
    // A lobby record can start with the same word as an ACTION, 100. Its different length is what
    // tells the two apart, and the verdict for it is LobbyRecord and not a drop.
    NetPutS32(lobby.data(), 100);
    std::vector<uint8_t> unknown(16, 0);
    NetPutS32(unknown.data(), 4200);
    // One bad field inside each record a peer sends.
    auto teamWith = [](auto change) {
        // Starts from a record that passes, changes one field and encodes it again, so the rows
        // name fields and do not depend on byte offsets.
        TeamRecord t{};
        DecodeTeamRecord(ValidTeam(0).data(), &t);
        change(t);
        std::vector<uint8_t> out(kTeamRecordSize);
        EncodeTeamRecord(t, out.data());
        return NetMakeAction(1, 1, 1, out.data());
    };
    // The default soldier 13 is one of the guest's, 8 to 15, and a roster link is set before the
    // change. Without these two the record would be refused for its index or its missing link,
    // whatever the row meant to test.
    auto characterWith = [](auto change, int32_t index = 13) {
        MsnChar c{};
        DecodeMsnChar(ValidCharacter(0).data(), &c);
        c.rosterLink = 4;
        change(c);
        std::vector<uint8_t> out(kMsnCharSize);
        EncodeMsnChar(c, out.data());
        return NetMakeCharacter(1, 1, index, out.data());
    };
    // Puts the item in as the last of four records starting at 100, so it is item 103. The free
    // records before it make sure the check goes through the whole count and not just the first
    // record.
    auto itemsWith = [](int32_t locKind, int32_t location, int16_t category, int16_t def) {
        std::vector<uint8_t> block = FreeItems();
        ItemInstance it{};
        it.locKind = int16_t(locKind);
        it.location = location;
        it.category = category;
        it.def = def;
        EncodeItemRecord(it, &block[3 * kItemRecordSize]);
        return NetMakeItemBlock(1, 1, 100, 4, block.data());
    };
    auto placementWith = [](int32_t second, int16_t classCode, int16_t type, int32_t cell, int16_t link,
                            int32_t index = 15) {
        // Writes the record by hand, low byte first. The 16-bit values are made unsigned before
        // the shift, so that -1 gives ff ff, while 168 gives a8 00.
        std::vector<uint8_t> rec(kPlacementSize, 0);
        NetPutS32(&rec[0], second);
        rec[4] = uint8_t(classCode), rec[5] = uint8_t(uint16_t(classCode) >> 8);
        rec[6] = uint8_t(type), rec[7] = uint8_t(uint16_t(type) >> 8);
        NetPutS32(&rec[8], cell);
        rec[12] = uint8_t(link), rec[13] = uint8_t(uint16_t(link) >> 8);
        return NetMakePlacement(1, 1, index, rec.data());
    };
    int16_t hostFlag[kRosterFlagCount] = {}, ownFlag[kRosterFlagCount] = {};
    // Flag 3 belongs to one of the host's soldiers and flag 9 to one of the guest's, so the same
    // packet from the same sender is refused with the first and taken with the second.
    hostFlag[3] = 1;
    ownFlag[9] = 1;
    std::vector<uint8_t> stateOfOwn = NetMakeGeneric(NET_GEN_STATEPASSED, 1, 1);
    // Spoils one byte of a finished copy, for values the builder has no argument for. In a table
    // check byte 20 holds the players and byte 21 the refusals as bits per slot: 0x13 sets bits 0,
    // 1 and 4, and 16 sets bit 4, which is past the last slot, 3.
    auto withByte = [](std::vector<uint8_t> p, size_t at, uint8_t value) {
        p[at] = value;
        return p;
    };
    // The builder is given sub-code 1, so the 0 is written over it afterwards at byte 4.
    std::vector<uint8_t> actionSub0 = NetMakeAction(1, 1, 1, team.data());
    NetPutS32(&actionSub0[4], 0);

    struct Row {
        const char* what;
        std::vector<uint8_t> packet;
        // The id the packet arrived under, separate from the slot its header claims. Id 9 is
        // seated nowhere, so even a sound header does not help its packet.
        int32_t from;
        NetVerdict verdict;
        // Where this machine stands: the turns unless said; in the relay the
        // state's records come.
        NetPhase phase = kNetPhasePlay;
    };
    constexpr NetPhase kRelay = kNetPhaseRelay, kSetup = kNetPhaseSetup;
    // The phase decides as much as the content: the same item block is taken in the relay and
    // drops its sender in the turns, and the other way round for an ACTION. Ignore is for packets
    // that do no harm, such as an unknown type; their sender stays.
    const std::vector<Row> rows = {
        {"acknowledgement", NetMakeGeneric(3, 1, 1), kGuest, NetVerdict::Apply},
        {"generic code 0", NetMakeGeneric(0, 1, 1), kGuest, NetVerdict::DropPeer},
        {"generic code 8, a sign of life that waits for a player", NetMakeGeneric(8, 1, 1), kGuest, NetVerdict::Apply},
        {"generic code 9", NetMakeGeneric(9, 1, 1), kGuest, NetVerdict::DropPeer},
        {"header slot of another player", NetMakeGeneric(3, 0, 1), kGuest, NetVerdict::DropPeer},
        {"header slot 4", NetMakeGeneric(3, 4, 1), kGuest, NetVerdict::DropPeer},
        {"sender not seated", NetMakeGeneric(3, 1, 1), 9, NetVerdict::DropPeer},
        {"action of the sender's side", NetMakeAction(1, 1, 1, team.data()), kGuest, NetVerdict::Apply},
        {"action for another side", NetMakeAction(1, 1, 0, team.data()), kGuest, NetVerdict::DropPeer},
        {"action with sub-code 0", actionSub0, kGuest, NetVerdict::DropPeer},
        {"action a byte short", shortAction, kGuest, NetVerdict::DropPeer},
        {"character 15 as it stands", NetMakeCharacter(1, 1, 15, character.data()), kGuest, NetVerdict::Apply, kRelay},
        {"character 15 from the roster", characterWith([](MsnChar&) {}, 15), kGuest, NetVerdict::Apply, kRelay},
        {"character 8 from the roster", characterWith([](MsnChar&) {}, 8), kGuest, NetVerdict::Apply, kRelay},
        {"character 7, the host's", characterWith([](MsnChar&) {}, 7), kGuest, NetVerdict::DropPeer, kRelay},
        {"character 16, another side's", characterWith([](MsnChar&) {}, 16), kGuest, NetVerdict::DropPeer, kRelay},
        {"character 39", characterWith([](MsnChar&) {}, 39), kGuest, NetVerdict::DropPeer, kRelay},
        {"character 40", NetMakeCharacter(1, 1, 40, character.data()), kGuest, NetVerdict::DropPeer, kRelay},
        {"character -1", NetMakeCharacter(1, 1, -1, character.data()), kGuest, NetVerdict::DropPeer, kRelay},
        {"character given up (no roster link)", characterWith([](MsnChar& c) { c.rosterLink = -1, c.name[0] = 'x'; }),
         kGuest, NetVerdict::DropPeer, kRelay},
        {"character holding the host's item", characterWith([](MsnChar& c) { c.heldItem = 20; }), kGuest,
         NetVerdict::DropPeer, kRelay},
        {"character with the host's item in its mesh", characterWith([](MsnChar& c) { c.mesh[1][0][0] = 20; }), kGuest,
         NetVerdict::DropPeer, kRelay},
        {"character holding its own item",
         characterWith([](MsnChar& c) { c.heldItem = 21, c.mesh[1][0][0] = 21; }, 12), kGuest, NetVerdict::Apply,
         kRelay},
        {"character holding a soldier mate's item",
         characterWith([](MsnChar& c) { c.heldItem = 21, c.mesh[1][0][0] = 21; }, 13), kGuest, NetVerdict::DropPeer,
         kRelay},
        {"character in the turns", characterWith([](MsnChar&) {}), kGuest, NetVerdict::DropPeer},
        {"character before the relay", characterWith([](MsnChar&) {}), kGuest, NetVerdict::DropPeer, kSetup},
        {"items 1600 + 50 as they stand", NetMakeItemBlock(1, 1, 1600, 50, items.data()), kGuest, NetVerdict::Apply,
         kRelay},
        {"items in the turns", NetMakeItemBlock(1, 1, 1600, 50, items.data()), kGuest, NetVerdict::DropPeer},
        {"items 1690 + 50", [&] {
             // The packet is built with a count that fits, and the count at byte 20 is raised
             // afterwards. Items 1690 to 1739 would run past the last one, 1699, even though 50
             // records are allowed in a block.
             std::vector<uint8_t> p = NetMakeItemBlock(1, 1, 1690, 10, items.data());
             NetPutS32(&p[20], 50);
             return p;
         }(), kGuest, NetVerdict::DropPeer, kRelay},
        {"items count 51", [&] {
             // One more than the 50 records a block has room for: a receiver that believed the
             // count would read past the end of the packet.
             std::vector<uint8_t> p = NetMakeItemBlock(1, 1, 0, 1, items.data());
             NetPutS32(&p[20], 51);
             return p;
         }(), kGuest, NetVerdict::DropPeer, kRelay},
        {"items first -1", NetMakeItemBlock(1, 1, -1, 1, items.data()), kGuest, NetVerdict::DropPeer, kRelay},
        {"placement 40", NetMakePlacement(1, 1, 40, placement.data()), kGuest, NetVerdict::DropPeer, kRelay},
        {"action soldier 40", teamWith([](TeamRecord& t) { t.soldier = 40; }), kGuest, NetVerdict::DropPeer},
        {"action direction 8", teamWith([](TeamRecord& t) { t.direction = 8; }), kGuest, NetVerdict::DropPeer},
        {"action member soldier 40", teamWith([](TeamRecord& t) { t.memberCount = 1, t.members[0] = {0, 40, 1}; }),
         kGuest, NetVerdict::DropPeer},
        {"action seen bit 40", teamWith([](TeamRecord& t) { t.seenMask = uint64_t(1) << 40; }), kGuest,
         NetVerdict::DropPeer},
        {"action, another control word", teamWith([](TeamRecord& t) { t.control = kControlHuman; }), kGuest, NetVerdict::Apply},
        {"character held item 1700", characterWith([](MsnChar& c) { c.heldItem = 1700; }), kGuest,
         NetVerdict::DropPeer, kRelay},
        {"character mesh item -2", characterWith([](MsnChar& c) { c.mesh[2][1][1] = -2; }), kGuest,
         NetVerdict::DropPeer, kRelay},
        {"character roster link 89", characterWith([](MsnChar& c) { c.rosterLink = 89; }), kGuest,
         NetVerdict::DropPeer, kRelay},
        {"character name unterminated", characterWith([](MsnChar& c) { std::memset(c.name, 'a', sizeof c.name); }),
         kGuest, NetVerdict::DropPeer, kRelay},
        {"item carried by its own 15", itemsWith(5, 15, 1, 0), kGuest, NetVerdict::Apply, kRelay},
        {"item carried by the host's 7", itemsWith(5, 7, 1, 0), kGuest, NetVerdict::DropPeer, kRelay},
        {"item carried by 39", itemsWith(5, 39, 1, 0), kGuest, NetVerdict::DropPeer, kRelay},
        {"item put on the last cell", itemsWith(0, 90999, 5, 99), kGuest, NetVerdict::DropPeer, kRelay},
        {"item kind 3", itemsWith(3, 0, 1, 0), kGuest, NetVerdict::DropPeer, kRelay},
        {"item carried by 40", itemsWith(5, 40, 1, 0), kGuest, NetVerdict::DropPeer, kRelay},
        {"item off the map", itemsWith(0, 91000, 1, 0), kGuest, NetVerdict::DropPeer, kRelay},
        {"item category 6", itemsWith(5, 1, 6, 0), kGuest, NetVerdict::DropPeer, kRelay},
        {"placement on a cell", placementWith(-1, 167, 0, 90999, -1), kGuest, NetVerdict::Apply, kRelay},
        {"placement carrying its own 9", placementWith(-1, 167, 0, 90999, 9), kGuest, NetVerdict::Apply, kRelay},
        {"placement carrying the host's 3", placementWith(-1, 167, 0, 90999, 3), kGuest, NetVerdict::DropPeer, kRelay},
        {"placement carried by its own 8", placementWith(-1, -1, 5, 8, -1), kGuest, NetVerdict::Apply, kRelay},
        {"placement carried by the host's 0", placementWith(-1, -1, 5, 0, -1), kGuest, NetVerdict::DropPeer, kRelay},
        {"placement of the host's 7", placementWith(-1, 167, 0, 90999, -1, 7), kGuest, NetVerdict::DropPeer, kRelay},
        {"placement in vehicle 9", placementWith(-1, -1, 8, 9, -1), kGuest, NetVerdict::DropPeer, kRelay},
        {"placement in the turns", placementWith(-1, 167, 0, 90999, -1), kGuest, NetVerdict::DropPeer},
        {"placement type 7", placementWith(-1, -1, 7, -1, -1), kGuest, NetVerdict::DropPeer, kRelay},
        {"placement carried by 40", placementWith(-1, -1, 5, 40, -1), kGuest, NetVerdict::DropPeer, kRelay},
        {"placement vehicle 10", placementWith(-1, -1, 8, 10, -1), kGuest, NetVerdict::DropPeer, kRelay},
        {"placement second cell off the map", placementWith(91000, -1, 0, 0, -1), kGuest, NetVerdict::DropPeer, kRelay},
        {"placement link 40", placementWith(-1, -1, 0, 0, 40), kGuest, NetVerdict::DropPeer, kRelay},
        {"placement class 168", placementWith(-1, 168, 0, 0, -1), kGuest, NetVerdict::DropPeer, kRelay},
        {"roster flags as they stand", NetMakeRosterFlags(1, 1, flags), kGuest, NetVerdict::Apply, kRelay},
        {"roster flags of its own soldier", NetMakeRosterFlags(1, 1, ownFlag), kGuest, NetVerdict::Apply, kRelay},
        {"roster flag of the host's soldier", NetMakeRosterFlags(1, 1, hostFlag), kGuest, NetVerdict::DropPeer, kRelay},
        {"roster flag 2", NetMakeRosterFlags(1, 1, badFlags), kGuest, NetVerdict::DropPeer, kRelay},
        {"roster flags in the turns", NetMakeRosterFlags(1, 1, flags), kGuest, NetVerdict::DropPeer},
        {"seed from the host", NetMakeRandNum(5, 1), kHost, NetVerdict::Apply, kSetup},
        {"seed from the host in the relay", NetMakeRandNum(5, 1), kHost, NetVerdict::Apply, kRelay},
        {"seed from the host in the turns", NetMakeRandNum(5, 1), kHost, NetVerdict::DropPeer},
        {"seed from a guest", NetMakeRandNum(5, 1), kGuest, NetVerdict::DropPeer, kSetup},
        {"the end of a player's records", stateOfOwn, kGuest, NetVerdict::Apply, kRelay},
        {"the end of a player's records in the turns", stateOfOwn, kGuest, NetVerdict::DropPeer},
        {"acknowledgement before the first barrier", NetMakeGeneric(3, 1, 1), kGuest, NetVerdict::DropPeer, kSetup},
        {"barrier arrival before this machine's", NetMakeGeneric(7, 1, 1), kGuest, NetVerdict::Apply, kSetup},
        {"action in the relay", NetMakeAction(1, 1, 1, team.data()), kGuest, NetVerdict::DropPeer, kRelay},
        {"random check, any count", NetMakeRandomCheck(123456, 1), kGuest, NetVerdict::Apply},
        {"self-test packet", NetMakeBlank(PKT_TURRET, 1), kGuest, NetVerdict::Ignore},
        {"self-test's blank packet before the first barrier", NetMakeBlank(PKT_AI, 1), kGuest, NetVerdict::Apply, kSetup},
        {"self-test's blank packet in the relay", NetMakeBlank(PKT_OBJECT, 1), kGuest, NetVerdict::DropPeer, kRelay},
        {"self-test's blank packet in the turns", NetMakeBlank(PKT_CELL, 1), kGuest, NetVerdict::DropPeer},
        {"a stale lobby record", lobby, kGuest, NetVerdict::LobbyRecord},
        {"an unknown type", unknown, kGuest, NetVerdict::Ignore},
        {"event 1", Args(1, 1, {0, 9, 7, 1699}), kGuest, NetVerdict::Apply},
        {"event 1 before the turns", Args(1, 1, {0, 9, 7, 1699}), kGuest, NetVerdict::DropPeer, kRelay},
        {"event 1 soldier 40", Args(1, 1, {0, 40, 0, 0}), kGuest, NetVerdict::DropPeer},
        {"event 1 location 8", Args(1, 1, {0, 0, 8, 0}), kGuest, NetVerdict::DropPeer},
        {"event 1 item 1700", Args(1, 1, {0, 0, 0, 1700}), kGuest, NetVerdict::DropPeer},
        {"event 2 no item", Args(2, 1, {0, 12, -1}), kGuest, NetVerdict::Apply},
        {"event 2 an item in hand", Args(2, 1, {0, 12, 21}), kGuest, NetVerdict::DropPeer},
        {"event 2 item -2", Args(2, 1, {0, 12, -2}), kGuest, NetVerdict::DropPeer},
        {"event 3 a mark set", Args(3, 1, {1, 1, 1, 1}), kGuest, NetVerdict::DropPeer},
        {"event 3 a mark cleared", Args(3, 1, {1, 1, 1, 0}), kGuest, NetVerdict::Apply},
        {"event 3 cell off the map", Args(3, 1, {130, 0, 0, 1}), kGuest, NetVerdict::DropPeer},
        {"event 4 level 7", Args(4, 1, {0, 0, 7, 1}), kGuest, NetVerdict::DropPeer},
        {"event 4 flag 2", Args(4, 1, {1, 1, 1, 2}), kGuest, NetVerdict::DropPeer},
        {"event 5 kind 3", Args(5, 1, {0, 10, 3}), kGuest, NetVerdict::DropPeer},
        {"event 6 a cell's number", Args(6, 1, {0, 10, 32767}), kGuest, NetVerdict::DropPeer},
        {"event 6 into a hand", Args(6, 1, {0, 10, -1}), kGuest, NetVerdict::Apply},
        {"event 6 to a soldier", Args(6, 1, {0, 10, 39}), kGuest, NetVerdict::Apply},
        {"event 5 made carried", Args(5, 1, {0, 10, 5}), kGuest, NetVerdict::Apply},
        {"table check of this turn", NetMakeTableCheck(1, 1, NET_CHECK_TURN, 6, {}, 3, 4), kGuest, NetVerdict::Apply},
        {"table check of the next turn", NetMakeTableCheck(1, 1, NET_CHECK_TURN, 7, {}, 3), kGuest, NetVerdict::Apply},
        {"table check two turns on", NetMakeTableCheck(1, 1, NET_CHECK_TURN, 8, {}, 3), kGuest, NetVerdict::DropPeer},
        {"table check of the turn before", NetMakeTableCheck(1, 1, NET_CHECK_TURN, 5, {}, 3), kGuest,
         NetVerdict::DropPeer},
        {"table check without its sender among the players", NetMakeTableCheck(1, 1, NET_CHECK_TURN, 6, {}, 1), kGuest,
         NetVerdict::DropPeer},
        {"table check with players beyond the slots", withByte(NetMakeTableCheck(1, 1, NET_CHECK_TURN, 6, {}, 3), 20, 0x13),
         kGuest, NetVerdict::DropPeer},
        {"table check with refusals beyond the slots", withByte(NetMakeTableCheck(1, 1, NET_CHECK_TURN, 6, {}, 3), 21, 16),
         kGuest, NetVerdict::DropPeer},
        {"table check with a spare byte set", withByte(NetMakeTableCheck(1, 1, NET_CHECK_TURN, 6, {}, 3), 23, 1), kGuest,
         NetVerdict::DropPeer},
        {"second round of this turn's check", NetMakeTableCheck(1, 1, NET_CHECK_TURN_ALIKE, 6, {}), kGuest,
         NetVerdict::Apply},
        {"second round with players", NetMakeTableCheck(1, 1, NET_CHECK_TURN_ALIKE, 6, {}, 3), kGuest,
         NetVerdict::DropPeer},
        {"second round of the hand-round's check", NetMakeTableCheck(1, 1, NET_CHECK_HANDROUND_ALIKE, 0, {}), kGuest,
         NetVerdict::Apply, kRelay},
        {"second round of the hand-round's check in the turns", NetMakeTableCheck(1, 1, NET_CHECK_HANDROUND_ALIKE, 0, {}),
         kGuest, NetVerdict::DropPeer},
        {"game end at this turn's end", NetMakeGameEnd(1, 1, NET_END_TURN, 6), kGuest, NetVerdict::Apply},
        {"game end at the next turn's end", NetMakeGameEnd(1, 1, NET_END_TURN, 7), kGuest, NetVerdict::Apply},
        {"game end at an earlier turn's end", NetMakeGameEnd(1, 1, NET_END_TURN, 5), kGuest, NetVerdict::DropPeer},
        {"game end at a turn's end in the relay", NetMakeGameEnd(1, 1, NET_END_TURN, 0), kGuest, NetVerdict::DropPeer,
         kRelay},
        {"game end at the hand-round's end", NetMakeGameEnd(1, 1, NET_END_HANDROUND, 0), kGuest, NetVerdict::Apply,
         kRelay},
        {"game end at the hand-round's end with a turn", NetMakeGameEnd(1, 1, NET_END_HANDROUND, 6), kGuest,
         NetVerdict::DropPeer, kRelay},
        {"game end for the host's records", NetMakeGameEnd(1, 1, NET_END_RECORDS, 0), kGuest, NetVerdict::Apply, kRelay},
        {"game end for the records of slot 4", NetMakeGameEnd(1, 1, NET_END_RECORDS, 4), kGuest, NetVerdict::DropPeer,
         kRelay},
        {"game end for records in the turns", NetMakeGameEnd(1, 1, NET_END_RECORDS, 0), kGuest, NetVerdict::DropPeer},
        {"game end 4", NetMakeGameEnd(1, 1, NET_END_LEFT_OUT, 0), kGuest, NetVerdict::DropPeer},
        {"table check of the hand-round", NetMakeTableCheck(1, 1, NET_CHECK_HANDROUND, 0, {}, 3), kGuest, NetVerdict::Apply,
         kRelay},
        {"table check of the hand-round with a turn", NetMakeTableCheck(1, 1, NET_CHECK_HANDROUND, 3, {}), kGuest,
         NetVerdict::DropPeer, kRelay},
        {"table check of the hand-round in the turns", NetMakeTableCheck(1, 1, NET_CHECK_HANDROUND, 0, {}), kGuest,
         NetVerdict::DropPeer},
        {"table check 5", NetMakeTableCheck(1, 1, 5, 6, {}), kGuest, NetVerdict::DropPeer},
        {"refusal of the host", NetMakeRefusal(1, 1, 0, 100, "why"), kGuest, NetVerdict::Apply},
        {"refusal before the first barrier", NetMakeRefusal(1, 1, 0, 100, "why"), kGuest, NetVerdict::Apply, kSetup},
        {"refusal of itself", NetMakeRefusal(1, 1, 1, 100, "why"), kGuest, NetVerdict::DropPeer},
        {"refusal of slot 4", NetMakeRefusal(1, 1, 4, 100, "why"), kGuest, NetVerdict::DropPeer},
        {"word on the host's records", NetMakeHandRound(1, 1, 0, 1), kGuest, NetVerdict::Apply, kRelay},
        {"word before the first barrier", NetMakeHandRound(1, 1, 0, 0), kGuest, NetVerdict::Apply, kSetup},
        {"word 2", NetMakeHandRound(1, 1, 0, 2), kGuest, NetVerdict::DropPeer, kRelay},
        {"word on slot 4", NetMakeHandRound(1, 1, 4, 1), kGuest, NetVerdict::DropPeer, kRelay},
        {"word in the turns", NetMakeHandRound(1, 1, 0, 1), kGuest, NetVerdict::DropPeer},
        {"character a German of rank 18", characterWith([](MsnChar& c) { c.nationBit = 2, c.rank = 18; }), kGuest,
         NetVerdict::Apply, kRelay},
        {"character an American of rank 9", characterWith([](MsnChar& c) { c.rank = 9; }), kGuest,
         NetVerdict::DropPeer, kRelay},
        {"character a corporal's BS at the top of his range",
         characterWith([](MsnChar& c) { c.rank = 1, c.BS = 4, c.BSINT = 4; }), kGuest, NetVerdict::Apply, kRelay},
        {"character a corporal's BS above his range",
         characterWith([](MsnChar& c) { c.rank = 1, c.BS = 5, c.BSINT = 5; }), kGuest, NetVerdict::DropPeer, kRelay},
        {"character a corporal's BS below his range", characterWith([](MsnChar& c) { c.rank = 1; }), kGuest,
         NetVerdict::DropPeer, kRelay},
        {"character BS 255", characterWith([](MsnChar& c) { c.BS = 255, c.BSINT = 255; }), kGuest, NetVerdict::DropPeer,
         kRelay},
        {"character AG 255", characterWith([](MsnChar& c) { c.AG = 255; }), kGuest, NetVerdict::DropPeer, kRelay},
        {"character BSINT not BS + INT", characterWith([](MsnChar& c) { c.BSINT = 1; }), kGuest, NetVerdict::DropPeer,
         kRelay},
        {"character training 11", characterWith([](MsnChar& c) { c.PT = 11; }), kGuest, NetVerdict::DropPeer, kRelay},
        {"character second training 0", characterWith([](MsnChar& c) { c.ST = 0; }), kGuest, NetVerdict::DropPeer,
         kRelay},
        {"character base action points 90", characterWith([](MsnChar& c) { c.baseAP = 90, c.ap = 90; }), kGuest,
         NetVerdict::Apply, kRelay},
        {"character base action points 255", characterWith([](MsnChar& c) { c.baseAP = 255; }), kGuest,
         NetVerdict::DropPeer, kRelay},
        {"character action points 91", characterWith([](MsnChar& c) { c.ap = 91; }), kGuest, NetVerdict::DropPeer,
         kRelay},
        {"character ENC 32", characterWith([](MsnChar& c) { c.ENC = 32; }), kGuest, NetVerdict::Apply, kRelay},
        {"character ENC 999", characterWith([](MsnChar& c) { c.ENC = 999; }), kGuest, NetVerdict::DropPeer, kRelay},
        {"character dead", characterWith([](MsnChar& c) { c.damage = 100; }), kGuest, NetVerdict::Apply, kRelay},
        {"character damage -500", characterWith([](MsnChar& c) { c.damage = -500; }), kGuest, NetVerdict::DropPeer,
         kRelay},
        {"character damage 101", characterWith([](MsnChar& c) { c.damage = 101; }), kGuest, NetVerdict::DropPeer, kRelay},
        {"event 6 location -2", Args(6, 1, {0, 10, -2}), kGuest, NetVerdict::DropPeer},
        {"event 7 cell y 100", Args(7, 1, {10, 0, 100, 0}), kGuest, NetVerdict::DropPeer},
        {"event 8", Args(8, 1, {-5, -5, -5, -5, -5}), kGuest, NetVerdict::Apply},
        {"event 9 location 8", Args(9, 1, {0, 8, 0, 0, 1}), kGuest, NetVerdict::DropPeer},
        {"event 10 the item group", Args(10, 1, {0, 0, 0, 3, 0}), kGuest, NetVerdict::Apply},
        {"event 10 group 2", Args(10, 1, {0, 0, 0, 2, 0}), kGuest, NetVerdict::DropPeer},
        {"event 10 value 1", Args(10, 1, {0, 0, 0, 3, 1}), kGuest, NetVerdict::DropPeer},
        {"event 11 result -1", Args(11, 1, {-1}), kGuest, NetVerdict::DropPeer},
        {"event 12", Args(12, 1, {}), kGuest, NetVerdict::DropPeer},
        {"event 0", Args(0, 1, {}), kGuest, NetVerdict::DropPeer},
    };
    // The host's soldier 2 carries item 20, the guest's 12 item 21; 1699
    // lies on the ground.
    g_ItemTable[20] = ItemInstance{kItemCarried, {}, 2, 0, 1, 1, 0, 0, 0, {}, 0};
    // Soldier 12 is the carrier, so the record of 12 may show item 21 in hand and mesh, while the
    // same record sent for 13, also the guest's, is refused.
    g_ItemTable[21] = ItemInstance{kItemCarried, {}, 12, 0, 1, 1, 0, 0, 0, {}, 0};
    g_ItemTable[1699] = ItemInstance{kItemOnCell, {}, 100, 0, 1, 1, 0, 0, 0, {}, 0};
    // Ground items whose location an earlier event set to a soldier's slot.
    g_ItemTable[1698] = ItemInstance{kItemOnCell, {}, 3, 0, 1, 1, 0, 0, 0, {}, 0};
    g_ItemTable[1697] = ItemInstance{kItemOnCell, {}, 11, 0, 1, 1, 0, 0, 0, {}, 0};
    // These items are free here already, so the block of free records for 1600 to 1649 changes
    // nothing when the guest sends it.
    for (int32_t i = 1600; i < 1650; ++i) g_ItemTable[i] = ItemInstance{kItemFree, {}, -1, 0, -1, -1, 0, 0, 0, {}, 0};
    // Items 100 to 103 are the four that itemsWith sends. They start free, so a refusal comes from
    // what the row claims about the item and not from an earlier owner.
    for (int32_t i = 100; i < 104; ++i) g_ItemTable[i] = ItemInstance{kItemFree, {}, -1, 0, -1, -1, 0, 0, 0, {}, 0};
    // Soldier 15 here equals the unchanged record, so the guest may send it though it has no
    // roster link. The row that gives up soldier 13 also has no link, but differs from the table
    // and is refused.
    DecodeMsnChar(character.data(), &g_MsnChar[15]);
    // An American corporal rolls BS from 2 to 4; the game is in its sixth turn.
    g_StatRangeTable[0][1].BS = {2, 4};
    // The turn number is the measure for table checks and game ends: 6 and 7 are accepted because
    // a sender may be one turn ahead, while 5 is over and a check for 8 is too far on.
    g_TurnState.turn = 6;
    for (const Row& r : rows) {
        // Set afresh for each row, since a row before it may have left another phase behind.
        NetSetMissionPhase(r.phase);
        const char* why = nullptr;
        EXPECT_EQ(NetCheckPacket(r.packet.data(), r.packet.size(), r.from, &why), r.verdict) << r.what << ": " << why;
    }

    // The next side's ACTION and events may come while this machine still
    // waits for the current side: they are taken, not refused.
    CurrentSide = 0;
    EXPECT_EQ(NetCheckPacket(rows[6].packet.data(), rows[6].packet.size(), kGuest, nullptr), NetVerdict::Apply);
    // An event is admitted only in the turns; the last row left the phase there, so this still
    // holds. The null reason pointer shows that a caller may ask for the verdict alone.
    const std::vector<uint8_t> ev = Args(8, 1, {});
    EXPECT_EQ(NetCheckPacket(ev.data(), ev.size(), kGuest, nullptr), NetVerdict::Apply);
}

// A remote event of the guest's (slot 1) against the tables where he stood
// when he sent it: his own soldiers, items none of the host's carries, an
// item taken only from his soldier's cell or the one beside and handed only
// to a soldier of his within a cell, an item mark only where one of his
// soldiers stands.
TEST_F(Packets, ARemoteEventIsJudgedOnTheTablesWhereItsSenderStood) {
    // Asks NetAdmitEvent directly, without queue or dispatch, so the rows do not change the tables
    // and each is judged on the same positions.
    Seat();
    // The guest's 9 on (20, 20, 0) carrying 21, his 10 beside him, his 11
    // five cells away; the host's 2 on (40, 40, 0) carrying 20. Items lie
    // on 9's cell (1699), beside it (1698) and eleven cells away (1697);
    // 1696 is free.
    Stand(9, 20, 20, 0);
    // One cell from 9 in x, which makes 10 the soldier an item may be handed to. Soldier 11
    // belongs to the same side but is out of reach, so the rows can tell distance from ownership.
    Stand(10, 21, 20, 0);
    Stand(11, 25, 20, 0);
    Stand(2, 40, 40, 0);
    g_ItemTable[20] = ItemInstance{kItemCarried, {}, 2, 0, 1, 1, 0, 0, 0, {}, 0};
    g_ItemTable[21] = ItemInstance{kItemCarried, {}, 9, 0, 1, 1, 0, 0, 0, {}, 0};
    // A ground item's location is the cell packed into one number, while a carried item's is the
    // soldier's number; the kind says which of the two it is.
    g_ItemTable[1699] = ItemInstance{kItemOnCell, {}, PackCellIndex(20, 20, 0), 0, 1, 1, 0, 0, 0, {}, 0};
    // (21, 21) touches the cells of both 9 and 10, so the guest may take the item without standing
    // on it.
    g_ItemTable[1698] = ItemInstance{kItemOnCell, {}, PackCellIndex(21, 21, 0), 0, 1, 1, 0, 0, 0, {}, 0};
    // Eleven cells from 9 and still six from 11 at (25, 20), so none of the guest's soldiers is
    // near enough.
    g_ItemTable[1697] = ItemInstance{kItemOnCell, {}, PackCellIndex(31, 20, 0), 0, 1, 1, 0, 0, 0, {}, 0};
    g_ItemTable[1696] = ItemInstance{kItemFree, {}, -1, 0, -1, -1, 0, 0, 0, {}, 0};
    struct Row {
        const char* what;
        int32_t code;
        std::vector<int32_t> args;
        bool admitted;
    };
    // The arguments depend on the code. ITEMLOCATION has the item second and the new location
    // third, where -1 is a hand and another number a soldier; PLACEINMESH has the soldier first
    // and the item last; the cell events begin with x, y and level. In most cases an accepted row
    // stands near one that differs only in owner or distance.
    const Row rows[] = {
        {"his soldier's item lifted from his mesh", NET_EV_CLEARMESHITEM, {0, 9, 0, 21}, true},
        {"the host's soldier's mesh", NET_EV_CLEARMESHITEM, {0, 2, 0, 20}, false},
        {"the host's item from his soldier's mesh", NET_EV_CLEARMESHITEM, {0, 9, 0, 20}, false},
        {"his soldier's hand emptied", NET_EV_SETHELDITEM, {0, 9, -1}, true},
        {"the host's soldier's hand emptied", NET_EV_SETHELDITEM, {0, 2, -1}, false},
        {"an item taken from his soldier's cell", NET_EV_ITEMLOCATION, {0, 1699, -1}, true},
        {"an item taken from the cell beside", NET_EV_ITEMLOCATION, {0, 1698, -1}, true},
        {"an item taken eleven cells away", NET_EV_ITEMLOCATION, {0, 1697, -1}, false},
        {"an item on the ground given to his soldier", NET_EV_ITEMLOCATION, {0, 1697, 9}, false},
        {"an item on the ground made carried", NET_EV_ITEMLOCKIND, {0, 1697, 5}, false},
        {"a free item given to his soldier", NET_EV_ITEMLOCATION, {0, 1696, 9}, false},
        {"his item handed to his soldier beside", NET_EV_ITEMLOCATION, {0, 21, 10}, true},
        {"his item handed to his soldier five cells away", NET_EV_ITEMLOCATION, {0, 21, 11}, false},
        {"his item handed to the host's soldier", NET_EV_ITEMLOCATION, {0, 21, 2}, false},
        {"the host's item given to his soldier", NET_EV_ITEMLOCATION, {0, 20, 9}, false},
        {"his item into the mesh of his soldier beside", NET_EV_PLACEINMESH, {10, 0, 0, 0, 21}, true},
        {"his item into the mesh of his soldier five cells away", NET_EV_PLACEINMESH, {11, 0, 0, 0, 21}, false},
        {"his item into the host's soldier's mesh", NET_EV_PLACEINMESH, {2, 0, 0, 0, 21}, false},
        {"the host's item into his soldier's mesh", NET_EV_PLACEINMESH, {9, 0, 0, 0, 20}, false},
        {"his carried item made carried again", NET_EV_ITEMLOCKIND, {0, 21, 5}, true},
        {"his carried item put on the ground kind", NET_EV_ITEMLOCKIND, {0, 21, 0}, false},
        {"his item put down on his soldier's cell", NET_EV_PLACECANISTER, {21, 20, 20, 0}, true},
        {"his item put down on an empty cell beside", NET_EV_PLACECANISTER, {21, 20, 21, 0}, false},
        {"the host's item put down by the host's soldier", NET_EV_PLACECANISTER, {20, 40, 40, 0}, false},
        {"an item mark on his soldier's cell", NET_EV_CELLCANISTER, {20, 20, 0, 1}, true},
        {"an item mark eleven cells away", NET_EV_CELLCANISTER, {31, 20, 0, 1}, false},
        {"an item mark on the host's soldier's cell", NET_EV_CELLCANISTER, {40, 40, 0, 1}, false},
        {"a mark cleared on his soldier's cell", NET_EV_CANISTERFLAG, {20, 20, 0, 0}, true},
        {"a mark cleared far away", NET_EV_CANISTERFLAG, {31, 20, 0, 0}, false},
        {"the item code on his soldier's cell", NET_EV_CELLCODEGROUP, {21, 20, 0, 3, 0}, true},
        {"the item code far away", NET_EV_CELLCODEGROUP, {31, 20, 0, 3, 0}, false},
    };
    for (const Row& r : rows) {
        // The call reads five arguments, so the shorter rows are filled up with zeros.
        int32_t a[5] = {};
        for (size_t i = 0; i < r.args.size(); ++i) a[i] = r.args[i];
        const char* why = nullptr;
        EXPECT_EQ(NetAdmitEvent(1, r.code, a, &why), r.admitted) << r.what << ": " << (why ? why : "");
        // Taking an item from the ground lets its sender pass that item on afterwards. Such a
        // taking must not carry over, or a later row would be judged by what an earlier one was
        // allowed.
        NetRulesForgetLifts();
    }
}

// What the exchange sends to take an item from the ground into a mesh,
// through the dispatch and the guest's turn here: taken from his soldier's
// cell, it may go to the soldier beside, but not to one two cells from
// where it lay; that drops the guest, with the item still in a hand.
TEST_F(Packets, AnItemTakenFromTheGroundGoesOnlyToASoldierBesideWhereItLay) {
    for (const int16_t to : {10, 11}) {
        SCOPED_TRACE(to);
        // The second pass ends with the guest dropped and the item half moved, so each pass starts
        // from a clean state and seats the players again.
        StartAgain();
        Seat();
        Stand(9, 20, 20, 0);
        // The item lies at (20, 20): 10 is one cell away and 11 two. Soldier 11 does stand beside
        // 10, so the distance has to be measured from where the item lay.
        Stand(10, 21, 20, 0);
        Stand(11, 22, 20, 0);
        g_ItemTable[1699] = ItemInstance{kItemOnCell, {}, PackCellIndex(20, 20, 0), 0, 1, 1, 0, 0, 0, {}, 0};
        // Four events make one exchange: the item goes to a hand (-1), into the soldier's mesh,
        // becomes carried, and gets the soldier as its location. The second needs the first,
        // because an item still on the ground may not be put into a mesh.
        const std::vector<std::vector<uint8_t>> exchange = {
            Args(NET_EV_ITEMLOCATION, 1, {0, 1699, -1}), Args(NET_EV_PLACEINMESH, 1, {to, 0, 0, 0, 1699}),
            Args(NET_EV_ITEMLOCKIND, 1, {0, 1699, kItemCarried}), Args(NET_EV_ITEMLOCATION, 1, {0, 1699, to})};
        for (const std::vector<uint8_t>& p : exchange) {
            ASSERT_EQ(QNLMPostReceived(p.data(), int32_t(p.size()), kGuest, kHost), 0);
            // All four are accepted on arrival even for soldier 11. The distance is judged only
            // when the events are applied, on the tables as they are at that point.
            EXPECT_EQ(NetReceivePacket(), PKT_EVENT);
        }
        // Applies the waiting events in order, as the guest's turn would. One that is refused
        // drops him and takes the rest of his events with it.
        NetApplyEventsOf(1);
        if (to == 10) {
            EXPECT_EQ(NetDroppedPeerCount(), 0);
            EXPECT_EQ(GetItemLocKind(1699), kItemCarried);
            EXPECT_EQ(GetItemLocation(1699), 10);
        } else {
            EXPECT_EQ(NetDroppedPeerCount(), 1);
            EXPECT_FALSE(NetSlotLive(1));
            // The state shows where it stopped: the first event set the location to -1, the second
            // was refused, so the kind was never changed to carried and the two events left over
            // are gone.
            EXPECT_EQ(GetItemLocKind(1699), kItemOnCell);
            EXPECT_EQ(GetItemLocation(1699), -1);
            EXPECT_EQ(NetPendingEventCount(), 0);
        }
    }
}

// Placement records at the edges of each kind, from the guest (slot 1) for
// his soldier 12 during the relay, through the receive dispatch: a record
// taken is the soldier's placement afterwards; a refused one leaves it as
// it was and drops the guest.
TEST_F(Packets, APlacementAtTheEdgeOfItsKindIsTakenWholeOrLeavesThePlacementAsItWas) {
    // The map has 130 by 100 cells on 7 levels, 91000 in all, so the last cell is 90999.
    constexpr int32_t kLastCell = kMapCellCount - 1;
    struct Row {
        const char* what;
        int16_t type;
        int32_t cell;
        bool taken;
        // These defaults are values every kind accepts, so a row gives only the field it is about
        // and a refusal can be put down to that field.
        int32_t second = -1;
        int16_t classCode = 0;
        int16_t link = -1;
    };
    // The limits are tried from both sides where there are two: carriers 8 and 15 are the guest's
    // first and last, while 7 and 16 belong to his neighbours. A vehicle is refused whatever its
    // number, even 0.
    const Row rows[] = {
        {"free", kPlacementFree, -1, true},
        {"free on a cell", kPlacementFree, 0, false},
        {"on the first cell", kPlacementOnMap, 0, true},
        {"on the last cell", kPlacementOnMap, kLastCell, true},
        {"on the map, no cell", kPlacementOnMap, -1, false},
        {"on the map past the last cell", kPlacementOnMap, kMapCellCount, false},
        {"carried by his own first soldier", kPlacementCarried, 8, true},
        {"carried by his own last soldier", kPlacementCarried, 15, true},
        {"carried by the host's last soldier", kPlacementCarried, 7, false},
        {"carried by the next player's first", kPlacementCarried, 16, false},
        {"carried by nobody", kPlacementCarried, -1, false},
        {"carried by soldier 40", kPlacementCarried, 40, false},
        {"put into vehicle 0", kPlacementInVehicle, 0, false},
        {"put into vehicle 9", kPlacementInVehicle, 9, false},
        {"put into vehicle 10", kPlacementInVehicle, 10, false},
        {"dead, nowhere", kPlacementDead, -1, true},
        {"dead on the last cell", kPlacementDead, kLastCell, true},
        {"dead past the last cell", kPlacementDead, kMapCellCount, false},
        {"kind 1", 1, 0, false},
        {"kind 7", 7, 0, false},
        {"kind 998", 998, -1, false},
        {"kind -2", -2, -1, false},
        {"second cell the last", kPlacementOnMap, 100, true, kLastCell},
        {"second cell past the last", kPlacementOnMap, 100, false, kMapCellCount},
        {"second cell -2", kPlacementOnMap, 100, false, -2},
        {"class -1", kPlacementOnMap, 100, true, -1, -1},
        {"class 167", kPlacementOnMap, 100, true, -1, 167},
        {"class 168", kPlacementOnMap, 100, false, -1, 168},
        {"class -2", kPlacementOnMap, 100, false, -1, -2},
        {"carrying his own 9", kPlacementOnMap, 100, true, -1, 0, 9},
        {"carrying the host's 7", kPlacementOnMap, 100, false, -1, 0, 7},
        {"carrying soldier 40", kPlacementOnMap, 100, false, -1, 0, 40},
        {"link -2", kPlacementOnMap, 100, false, -1, 0, -2},
    };
    // No row sends second cell 200, class 8 or cell 300, so if a refused record were written in
    // part, or a taken one not in full, the comparison would show it.
    const CharacterPlacement before{200, 8, kPlacementOnMap, 300, -1, {0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        StartAgain();
        Seat();
        // Has to follow Seat, which sets the turns, where a placement would be refused whatever it
        // holds.
        NetSetMissionPhase(kNetPhaseRelay);
        // Records are taken at once only from the player whose turn it is in the hand-round. In
        // another player's turn the guest's record would be held back, and the placement could not
        // be compared straight after the receive.
        NetSetHandTurn(1);
        *PlacementAt(12) = before;
        uint8_t rec[kPlacementSize] = {};
        NetPutS32(rec, r.second);
        rec[4] = uint8_t(r.classCode), rec[5] = uint8_t(uint16_t(r.classCode) >> 8);
        rec[6] = uint8_t(r.type), rec[7] = uint8_t(uint16_t(r.type) >> 8);
        NetPutS32(rec + 8, r.cell);
        rec[12] = uint8_t(r.link), rec[13] = uint8_t(uint16_t(r.link) >> 8);
        const std::vector<uint8_t> packet = NetMakePlacement(1, 1, 12, rec);
        ASSERT_EQ(QNLMPostReceived(packet.data(), int32_t(packet.size()), kGuest, kHost), 0);
        NetReceivePacket();
        const CharacterPlacement& now = *PlacementAt(12);
        // A taken record must replace the placement as a whole, including fields the row left at
        // their defaults, so the expected value is built from the row alone and not from the old
        // placement.
        const CharacterPlacement& expected =
            r.taken ? CharacterPlacement{r.second, r.classCode, r.type, r.cell, r.link, {0, 0}} : before;
        // Compares the bytes of the whole structure, the two spare ones included, which is why
        // both expected values spell them out as zero.
        EXPECT_EQ(std::memcmp(&now, &expected, sizeof now), 0)
            << "placement now " << now.secondCell << " " << now.classCode << " " << now.type << " " << now.cell << " "
            << now.link;
        EXPECT_EQ(NetDroppedPeerCount(), r.taken ? 0 : 1);
    }
}

// Shows that the dispatch touches the queue only during a mission, and how its results read: 0 can
// mean that nothing was taken or that a packet was taken and passed over, while -22 means the
// queue is empty.
TEST_F(Packets, OutsideAMissionPacketsWaitInTheQueue) {
    Seat();
    g_NetGameState.netMission = 0;
    const std::vector<uint8_t> g = NetMakeGeneric(7, 1, 1);
    ASSERT_EQ(QNLMPostReceived(g.data(), int32_t(g.size()), kGuest, kHost), 0);
    // The packet is a barrier arrival. The 0 alone does not say whether it was lost, so the queue
    // is counted: it still holds one.
    EXPECT_EQ(NetReceivePacket(), 0);
    int32_t count = 0;
    QNLMInCount(&count);
    EXPECT_EQ(count, 1);
    g_NetGameState.netMission = 1;
    EXPECT_EQ(NetReceivePacket(), 1);
    // Generic code 7 sets the barrier mark of the slot in the header. The packet that waited has
    // its full effect once the mission runs.
    EXPECT_EQ(g_NetReply.barrier[1], 1);
    EXPECT_EQ(NetReceivePacket(), -22);

    // A type that reads like a result code is just an unknown type.
    for (int32_t type : {-22, -5, 0}) {
        std::vector<uint8_t> odd(16, 0);
        // Were the type handed back as it came, -22 would look like an empty queue and a caller's
        // receive loop would stop early. The result is 0 instead, and the packet is counted as
        // unrecognised.
        NetPutS32(odd.data(), type);
        ASSERT_EQ(QNLMPostReceived(odd.data(), 16, kGuest, kHost), 0);
        EXPECT_EQ(NetReceivePacket(), 0) << type;
    }
    EXPECT_EQ(NetUnrecognisedCount(), 3);
    // The queue is empty, so the three odd packets were really removed, unlike the one that waited
    // outside the mission.
    EXPECT_EQ(NetReceivePacket(), -22);
}

// Sends one packet of several kinds and follows where each ends up: replies are set at once, the
// character goes straight into its table, and the order and the events around it wait. Then a
// refused record shows what dropping the sender leaves behind.
TEST_F(Packets, DispatchSetsRepliesAndTheRecordsTheGameTakes) {
    Seat();
    std::vector<uint8_t> team = ValidTeam(0x5a), character = ValidCharacter(7);
    {
        MsnChar c{};   // from the guest's roster
        DecodeMsnChar(character.data(), &c);
        // The helper leaves the link at -1, which a guest may not send for a soldier that differs
        // from the host's table.
        c.rosterLink = 2;
        EncodeMsnChar(c, character.data());
    }
    MsnChar refusedChar{};
    DecodeMsnChar(character.data(), &refusedChar);
    // Item numbers end at 1699, so 1700 is the first one out of range. The rest of the record
    // stays acceptable.
    refusedChar.heldItem = 1700;   // the records' validator refuses it
    std::vector<uint8_t> bad(kMsnCharSize);
    EncodeMsnChar(refusedChar, bad.data());
    struct Step {
        // The result is the packet's type, also for the TURRET at the end, which is passed over
        // and only counted as unrecognised.
        std::vector<uint8_t> packet;
        int32_t result;
    } const steps[] = {
        {NetMakeCharacter(1, 5, 11, character.data()), 500},   // in the guest's turn of the hand-round
        {NetMakeGeneric(3, 1, 1), 1},
        {NetMakeGeneric(6, 1, 3), 1},
        {Args(10, 1, {5, 6, 1, 3, 0}), 4100},
        {Args(6, 1, {0, 44, 0x1000a}), 4100},   // the low 16 bits of the location
        {Args(11, 1, {1}), 4100},
        {NetMakeAction(1, 4, 1, team.data()), 100},
        {Args(2, 1, {0, 10, -1}), 4100},        // after the order
        {NetMakeBlank(PKT_TURRET, 6), 1000},
    };
    // The guest's soldier 9 stands on (5, 6, 1), carrying item 44, with 10
    // beside him.
    Stand(9, 5, 6, 1);
    Stand(10, 6, 6, 1);
    // Item 44 is carried by 9, so the event for it may hand it to 10 beside him. The location sent
    // is 0x1000a, whose low 16 bits are 10.
    g_ItemTable[44] = ItemInstance{kItemCarried, {}, 9, 0, 1, 1, 0, 0, 0, {}, 0};
    // A value to watch: it must still be 3 after the events before the order, and become -1 only
    // with the event that came after it.
    g_MsnChar[10].heldItem = 3;
    // The first step, a character, is accepted only in the relay and in the guest's own turn of
    // the hand-round. The loop then switches to the turns, which the events and the order need.
    NetSetMissionPhase(kNetPhaseRelay);
    NetSetHandTurn(1);
    for (const Step& s : steps) {
        ASSERT_EQ(QNLMPostReceived(s.packet.data(), int32_t(s.packet.size()), kGuest, kHost), 0);
        EXPECT_EQ(NetReceivePacket(), s.result);
        NetSetMissionPhase(kNetPhasePlay);
    }
    EXPECT_EQ(g_NetReply.actionAnswers[1], 1);
    EXPECT_EQ(g_NetReply.eventAnswers[1], 1);
    int16_t step = -1;
    // Event 11 does not wait with the other events: its result can be taken as soon as the packet
    // has been received.
    EXPECT_TRUE(NetTakeStepResultOf(1, &step));
    EXPECT_EQ(step, 1);
    // The remote events wait for the guest's turn here: those before his
    // order change the cell's code and the item's location; the one after
    // it waits for the order after.
    EXPECT_EQ(GetCellCode(5, 6, 1), 0);
    // Two are applied, the cell's code and the item's location. The step result is not among them,
    // and the event sent after the order stays behind.
    EXPECT_EQ(NetApplyEventsOf(1), 2);
    // Group 3 with value 0 makes 3 * 16 = 48.
    EXPECT_EQ(GetCellCode(5, 6, 1), 3 * 16);
    EXPECT_EQ(GetItemLocation(44), 10);
    EXPECT_EQ(g_MsnChar[10].heldItem, 3);
    EXPECT_EQ(NetPendingEventCount(), 1);
    EXPECT_EQ(g_MsnChar[11].name[0], 7);
    EXPECT_EQ(NetUnrecognisedCount(), 1);   // the TURRET, and no self-test started
    ASSERT_EQ(NetPendingActionCount(), 1);
    int32_t side = -1;
    uint8_t record[kTeamRecordSize];
    // Taking the order is also what releases the event behind it: the next call to
    // NetApplyEventsOf applies that one. In this way events keep their place relative to the
    // orders of the same sender.
    ASSERT_TRUE(NetTakePendingAction(&side, record));
    EXPECT_EQ(side, 1);
    EXPECT_EQ(record[26], 0x5a);   // the fuse word
    EXPECT_EQ(NetApplyEventsOf(1), 1);
    EXPECT_EQ(g_MsnChar[10].heldItem, -1);

    // A stale lobby record is no action; a refused record drops the sender.
    std::vector<uint8_t> lobby(kLobbyRecordSize, 0);
    NetPutS32(lobby.data(), 100);
    ASSERT_EQ(QNLMPostReceived(lobby.data(), int32_t(lobby.size()), kGuest, kHost), 0);
    // The first word says 100, as an ACTION's does, but the length is that of a lobby record, so
    // nothing is queued as an order.
    EXPECT_EQ(NetReceivePacket(), 0);
    EXPECT_EQ(NetPendingActionCount(), 0);
    const std::vector<uint8_t> refused = NetMakeCharacter(1, 7, 12, bad.data());
    // Puts the phase and the turn back to where a character may be sent, so that the held item is
    // the only reason left to refuse it.
    NetSetMissionPhase(kNetPhaseRelay);
    NetSetHandTurn(1);
    ASSERT_EQ(QNLMPostReceived(refused.data(), int32_t(refused.size()), kGuest, kHost), 0);
    EXPECT_EQ(NetReceivePacket(), 0);
    EXPECT_EQ(NetDroppedPeerCount(), 1);
    EXPECT_NE(g_MsnChar[12].heldItem, 1700);   // nothing of the refused record written
    EXPECT_EQ(g_NetPlayerSlot[1].dropped, 1);
    EXPECT_EQ(g_NetPlayerSlot[1].state, kSlotClosed);
    EXPECT_EQ(g_NetReply.barrier[1], 1);   // every wait now counts the slot as arrived
}

// Takes the same path twice, first with a seed from the wrong sender and then with one from the
// host. NetCheckSeedReceived gives 0 and leaves the network game in the first case and gives 1 in
// the second.
TEST_F(Packets, AJoinerWithoutTheHostsSeedLeavesTheNetworkGame) {
    Seat();
    NetSetMissionPhase(kNetPhaseSetup);
    // Whether a seed has arrived is remembered between missions, so it is cleared for the test to
    // start from a known state.
    NetForgetSeed();
    // A seed from a guest is no mission seed.
    const std::vector<uint8_t> fromGuest = NetMakeRandNum(7, 1);
    ASSERT_EQ(QNLMPostReceived(fromGuest.data(), int32_t(fromGuest.size()), kGuest, kHost), 0);
    NetReceivePacket();
    EXPECT_FALSE(NetSeedReceived());
    EXPECT_EQ(NetCheckSeedReceived(), 0);
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].text, "Net Seed Error");
    EXPECT_EQ(NetLocalPlayerId(), 0);   // the network game was left

    plat::ClearMessageBoxLog();
    // The first half left the network game, so the slots and the mission flags have to be set
    // again before the dispatch will take the host's seed.
    Seat();
    NetSetMissionPhase(kNetPhaseSetup);
    const std::vector<uint8_t> fromHost = NetMakeRandNum(8, 2);
    // The host's id is both sender and receiver here. What counts for the check is that the seed
    // comes from the player in slot 0.
    ASSERT_EQ(QNLMPostReceived(fromHost.data(), int32_t(fromHost.size()), kHost, kHost), 0);
    EXPECT_EQ(NetReceivePacket(), 900);
    EXPECT_EQ(NetCheckSeedReceived(), 1);
    EXPECT_TRUE(plat::MessageBoxLog().empty());
    NetForgetSeed();   // the next mission needs its own seed
    EXPECT_FALSE(NetSeedReceived());
}

// Draw counts stand in for the generators' state: machines with one seed that have drawn equally
// often are in step. The test takes a seed, queues counts from the guest and compares them with
// its own.
TEST_F(Packets, OneSeedKeepsDrawsInStepAndAnExtraDrawRefusesTheSender) {
    Seat();
    // The seed is small enough to come through the reduction unchanged, so the table's first entry
    // can be compared with it directly.
    const std::vector<uint8_t> seed = NetMakeRandNum(424242, 1);
    // A seed is refused in the turns, so it has to be taken first and the phase moved on
    // afterwards.
    NetSetMissionPhase(kNetPhaseSetup);
    ASSERT_EQ(QNLMPostReceived(seed.data(), int32_t(seed.size()), kHost, kHost), 0);
    EXPECT_EQ(NetReceivePacket(), 900);
    NetSetMissionPhase(kNetPhasePlay);
    // The game's streams start from the host's seed.
    EXPECT_EQ(RandomTable()[0], 424242);
    EXPECT_EQ(RandomIndex(), 0);
    EXPECT_EQ(RandomWorkerIndex(), 0);

    // A check waits, taken, until the game compares it where the sender
    // stood: the oldest of its sender's first.
    const std::vector<uint8_t> same = NetMakeRandomCheck(17, 2), ahead = NetMakeRandomCheck(18, 3);
    // The counts are 17 and 18. They are posted in that order and must be compared in that order,
    // the oldest first.
    ASSERT_EQ(QNLMPostReceived(same.data(), int32_t(same.size()), kGuest, kHost), 0);
    ASSERT_EQ(QNLMPostReceived(ahead.data(), int32_t(ahead.size()), kGuest, kHost), 0);
    EXPECT_EQ(NetReceivePacket(), 4000);
    EXPECT_EQ(NetReceivePacket(), 4000);
    EXPECT_TRUE(plat::MessageBoxLog().empty());
    // Sets the counter to zero and then draws 17 times, so this machine's count matches the
    // guest's first check and is one short of his second.
    RandomResetDrawCounts();
    for (int i = 0; i < 17; ++i) Random(10);
    // The three results: -1 when no check of that slot waits, 1 when the counts agree, 0 when they
    // differ and the sender is refused.
    EXPECT_EQ(NetCompareRandomCheck(0), -1);   // none from the host
    EXPECT_EQ(NetCompareRandomCheck(1), 1);
    EXPECT_TRUE(NetSlotLive(1));
    // A check that differs is its sender's refusal here, said once: no box,
    // and the checks he sent after it go with him.
    const std::vector<uint8_t> later = NetMakeRandomCheck(99, 4);
    ASSERT_EQ(QNLMPostReceived(later.data(), int32_t(later.size()), kGuest, kHost), 0);
    EXPECT_EQ(NetReceivePacket(), 4000);
    EXPECT_EQ(NetCompareRandomCheck(1), 0);
    // The check with 99 was still queued when the 18 failed. The -1 shows that it was thrown away
    // with its sender and cannot refuse him a second time.
    EXPECT_EQ(NetCompareRandomCheck(1), -1);
    EXPECT_FALSE(NetSlotLive(1));
    EXPECT_TRUE(NetSlotRefused(1));
    EXPECT_EQ(NetDroppedPeerCount(), 1);
    EXPECT_TRUE(plat::MessageBoxLog().empty());
}

// Each sender has a budget of what waits queued for the game, every kind
// of his own: a flood past it refuses him (and only him) on this machine;
// up to it nothing happens. Another sender of the same kind is untouched.
TEST_F(Packets, EachSendersBudgetRefusesOnlyHimOnceFull) {
    // Fills each kind of queue exactly to its budget with packets that are sound in themselves,
    // then sends one more. Only the count can be the cause of the refusal.
    const std::vector<uint8_t> team = ValidTeam(0);
    struct Row {
        const char* what;
        // The number of packets that may wait without harm. With 52, the fifty-second is still
        // taken and the fifty-third refuses the sender.
        int budget;
        NetPhase phase;
        // Builds the n-th packet for a slot. The slot is an argument because the same row also
        // makes the other player's packet, which must name his own side.
        std::function<std::vector<uint8_t>(int32_t slot, int32_t n)> make;
    };
    const std::vector<Row> rows = {
        {"remote events", 1024, kNetPhasePlay, [](int32_t slot, int32_t n) {
             // Keeps every event valid: the soldier is one of the sender's, 9 for slot 1 and 17
             // for slot 2, and n % 8 stays within the mesh locations 0 to 7.
             const int32_t a[5] = {0, 8 * slot + 1, n % 8, 1699, 0};
             return NetMakeEvent(NET_EV_CLEARMESHITEM, slot, n, a);
         }},
        {"orders", 256, kNetPhasePlay, [&team](int32_t slot, int32_t n) { return NetMakeAction(slot, n, slot, team.data()); }},
        {"table checks of a kind", 2, kNetPhasePlay,
         [](int32_t slot, int32_t n) { return NetMakeTableCheck(slot, n, NET_CHECK_TURN, 6, {}, 7); }},
        // The host's turn of the hand-round: the guests' records wait.
        {"held-back hand-round records", 52, kNetPhaseRelay,
         [](int32_t slot, int32_t n) { return NetMakeItemBlock(slot, n, 0, 0, nullptr); }},
        {"random checks", 256, kNetPhasePlay, [](int32_t, int32_t n) { return NetMakeRandomCheck(n, n); }},
        // Kinds that wait in no queue have a budget of a game turn.
        {"acknowledgement-only events", 4, kNetPhasePlay, [](int32_t slot, int32_t n) {
             const int32_t a[5] = {};
             return NetMakeEvent(NET_EV_ACKONLY, slot, n, a);
         }},
        {"acknowledgements", 4096, kNetPhasePlay,
         [](int32_t slot, int32_t n) { return NetMakeGeneric(NET_GEN_ACK, slot, n); }},
        {"blank packets of the self-test", 2, kNetPhaseSetup, [](int32_t, int32_t n) { return NetMakeBlank(PKT_AI, n); }},
        // The session's sink counts them and queues only those past its own
        // budget: the dispatch counts those again.
        {"signs of life past the session's count", int(kNetSignsOfLifeBudget), kNetPhasePlay,
         [](int32_t slot, int32_t n) { return NetMakeGeneric(NET_GEN_WAITING, slot, n); }},
    };
    constexpr int32_t kOther = 5;
    // Posts packets from a player and takes them, a queue's worth at a time.
    auto flood = [](int32_t from, const std::vector<std::vector<uint8_t>>& packets) {
        // The packets go in by fifties, and the queue is emptied after each batch, so it is the
        // budget that fills up and not the receive queue itself.
        for (size_t at = 0; at < packets.size();) {
            for (int k = 0; k < 50 && at < packets.size(); ++k, ++at)
                ASSERT_EQ(QNLMPostReceived(packets[at].data(), int32_t(packets[at].size()), from, kHost), 0);
            // Goes on until the queue reports empty. A result of 0 must not end the loop, since it
            // also comes back for packets that are passed over or refused.
            while (NetReceivePacket() != -22) {}
        }
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StartAgain();
        Seat();
        // A third player, needed to show that the budget belongs to the sender and is not shared
        // among all who send the same kind.
        g_NetPlayerSlot[2].playerId = kOther;
        g_NetPlayerSlot[2].state = kSlotOccupied;
        NetSetMissionPhase(row.phase);
        // Turn 0 of the hand-round is the host's, so the guests' records are held back and count
        // against the budget instead of being applied.
        NetSetHandTurn(0);
        // The table checks in the rows are for turn 6. At another turn they could be refused for
        // their turn number before the budget plays a part.
        g_TurnState.turn = 6;
        std::vector<std::vector<uint8_t>> full;
        for (int32_t n = 1; n <= row.budget; ++n) full.push_back(row.make(1, n));
        flood(kGuest, full);
        EXPECT_TRUE(NetSlotLive(1));
        // One past the budget. Until here the guest was live, which the line before makes sure of,
        // so this single packet is what refuses him.
        flood(kGuest, {row.make(1, row.budget + 1)});
        EXPECT_FALSE(NetSlotLive(1));
        EXPECT_TRUE(NetSlotRefused(1));
        flood(kOther, {row.make(2, 1)});
        EXPECT_TRUE(NetSlotLive(2));
        // One drop in all, although the other player has sent the same kind of packet just now.
        EXPECT_EQ(NetDroppedPeerCount(), 1);
    }
}

// Builds a notice: the type at byte 0, the player's id at 4 and the name from 8. The buffer must
// hold kNetSysMessageSize bytes. At most 31 characters of the name are copied, so the zeros
// written first keep it terminated. Returning the buffer lets the call stand inside another one.
uint8_t* SysMessage(uint8_t* m, int32_t type, int32_t id, const char* name) {
    std::memset(m, 0, kNetSysMessageSize);
    NetPutS32(m, type);
    NetPutS32(m + 4, id);
    std::strncpy(reinterpret_cast<char*>(m + 8), name, 31);
    return m;
}

// Sends the same notices to the game in the lobby, in the mission and before its start, and
// compares what reaches the panel, the slots and the message boxes. A player who leaves frees his
// slot in the lobby, but is marked as dropped in the mission.
TEST_F(Packets, SystemNoticesAndChatGoWhereTheGameIs) {
    // What reaches the panel.
    auto watchPanel = [] { testsupport::RecordTacticalViewCalls({"ChatLine", "SetPanelInputEnabled"}); };
    // Keeps only the two panel calls out of all that were recorded. Looking backwards from
    // position 0 finds the word only at the very start, so this is a test for a prefix.
    auto seen = [] {
        std::vector<std::string> out;
        for (const std::string& c : testsupport::Calls())
            if (c.rfind("ChatLine", 0) == 0 || c.rfind("SetPanelInputEnabled", 0) == 0) out.push_back(c);
        return out;
    };
    watchPanel();
    uint8_t m[kNetSysMessageSize];

    // The host in the lobby seats and frees, and chat before the mission is
    // the lobby's: none of it reaches the panel.
    QNDPlayGetState()->host = 1;
    NetLobbyEnterForTests(true, 0);
    // Only netGame is set and netMission is not, which is what makes the notices below the lobby's
    // business.
    g_NetGameState.netGame = 1;
    NetSystemMessageHandler(SysMessage(m, kNetSysCreatePlayer, 5, ""), kNetSysMessageSize, 0, 0);
    EXPECT_EQ(g_NetPlayerSlot[1].playerId, 5);
    EXPECT_STREQ(g_NetPlayerSlot[1].name, "Unknown");
    // A chat message starts with a 4-byte word and the text follows from byte 4; the rest is zero,
    // which ends the text.
    uint8_t chat[kChatMessageSize] = {3, 0, 0, 0, 'h', 'i'};
    NetChatHandler(chat, kChatMessageSize, 5, 0);
    NetSystemMessageHandler(SysMessage(m, kNetSysDestroyPlayer, 5, "Eve"), kNetSysMessageSize, 0, 0);
    EXPECT_EQ(g_NetPlayerSlot[1].playerId, 0);
    EXPECT_TRUE(seen().empty());

    // The same player leaving during a mission drops his slot, with text 266.
    // The lobby has ended: the mission starts on the host from a fresh start.
    StartAgain();
    // Recording is set up again after the fresh start, so that what follows is caught and nothing
    // from the lobby part is counted.
    watchPanel();
    QNDPlayGetState()->host = 1;
    Seat();
    g_NetPlayerSlot[2].playerId = 5;
    g_NetPlayerSlot[2].state = kSlotOccupied;
    NetSystemMessageHandler(SysMessage(m, kNetSysDestroyPlayer, 5, "Eve"), kNetSysMessageSize, 0, 0);
    // Player 77 sits in no slot. His notice must add nothing, which the exact list of three calls
    // below confirms.
    NetSystemMessageHandler(SysMessage(m, kNetSysDestroyPlayer, 77, "Nobody"), kNetSysMessageSize, 0, 0);
    NetChatHandler(chat, kChatMessageSize, 3, 0);
    EXPECT_EQ(seen(), (std::vector<std::string>{"ChatLine:text 266,-1", "SetPanelInputEnabled:1",
                                                "ChatLine:hi,-1"}));
    EXPECT_EQ(g_NetPlayerSlot[2].dropped, 1);
    EXPECT_EQ(g_NetPlayerSlot[2].playerId, 0);

    // Host migration makes this machine the host.
    QNDPlayGetState()->host = 0;
    NetSystemMessageHandler(SysMessage(m, kNetSysHost, 0, ""), kNetSysMessageSize, 0, 0);
    EXPECT_EQ(QNDPlayGetState()->host, 1);
    // The guest in slot 1 is still there, so losing the player in slot 2 and taking over as host
    // does not end the game.
    EXPECT_FALSE(NetGameEnded());

    // The last other player tells this machine he drops it: it has nobody
    // to play with, and knows it was the one left out. The box comes once,
    // where the mission stops.
    SysMessage(m, kNetSysDroppedBy, kGuest, "");
    // In this notice the bytes from 8 on hold the reason as a number, where other notices hold a
    // name.
    NetPutS32(m + 8, plat::kNetDropUnanswered);
    NetSystemMessageHandler(m, kNetSysMessageSize, 0, 0);
    EXPECT_EQ(g_NetPlayerSlot[1].dropped, 1);
    EXPECT_EQ(NetEndReasonNow(), NET_END_LEFT_OUT);
    EXPECT_TRUE(plat::MessageBoxLog().empty());
    // Asked twice on purpose: the answer is the same both times, but the list of boxes below must
    // hold just one.
    EXPECT_TRUE(NetShowEnd());
    EXPECT_TRUE(NetShowEnd());
    std::vector<std::string> boxes;
    for (const plat::BoxRecord& b : plat::MessageBoxLog()) boxes.push_back(b.caption + ": " + b.text);
    EXPECT_EQ(boxes, std::vector<std::string>{"Network Message!: This machine did not answer the other players in time: "
                                              "they went on without it, and no other player is left. The network "
                                              "game ends."});

    // A lost session: before the mission a box says so; in the mission the
    // network game ends, nobody else being left.
    for (const NetPhase phase : {kNetPhaseSetup, kNetPhasePlay}) {
        // Each phase gets its own fresh start, because the end reason from the pass before would
        // otherwise still stand.
        StartAgain();
        Seat();
        NetSetMissionPhase(phase);
        NetSystemMessageHandler(SysMessage(m, kNetSysSessionLost, 0, ""), kNetSysMessageSize, 0, 0);
        boxes.clear();
        for (const plat::BoxRecord& b : plat::MessageBoxLog()) boxes.push_back(b.caption + ": " + b.text);
        // The fixture's table gives text 267 as the words \"text 267\", so the box also shows
        // which text was looked up. In the turns no box appears at this point; the end is only
        // noted as a reason.
        EXPECT_EQ(boxes, phase == kNetPhaseSetup ? std::vector<std::string>{"Timeout: text 267"} : std::vector<std::string>{});
        EXPECT_EQ(NetEndReasonNow(), phase == kNetPhaseSetup ? NET_END_NONE : NET_END_ALONE);
    }
    EXPECT_EQ(NetEndText(), "No other player is left. The network game ends.");
}

// Two machines: a guest's packets reach the host's dispatch, the host's
// acknowledgements reach the guest, and a guest that breaks the rules is
// dropped while the host goes on.
TEST_F(Packets, AcknowledgementsTravelBackAndAHostilePeerIsDropped) {
    // The scripted step answers 1 for success, while SessionHost answers 0, hence the turned-round
    // result.
    testsupport::ScriptedConnection().connect = [](ConnectionSetup*) { return SessionHost("Game", "Host", 0) == 0 ? 1 : 0; };
    // The host's own id must be 2, the value kHost was given, since the guest below sends to that
    // id.
    ASSERT_EQ(QNNetSpy(), kHost);
    // The sink is a plain function without captures, so what it fills must be static. The mutex
    // guards the list because the sink can run while the test reads it, and the list is emptied
    // first because statics outlive one run of the test.
    static std::mutex mu;
    static std::vector<std::vector<uint8_t>> got;
    {
        std::lock_guard<std::mutex> lock(mu);
        got.clear();
    }
    plat::NetOptions o;
    o.application = QNDPlayApplicationGuid();
    plat::NetSession guest(o);
    guest.SetSink([](void*, const plat::NetRecord& r) {
        if (r.kind == plat::NetRecordKind::User) {
            std::lock_guard<std::mutex> lock(mu);
            got.push_back(r.data);
        }
        return true;
    }, nullptr);
    ASSERT_EQ(guest.Join("127.0.0.1:" + std::to_string(QNDPlaySession()->ListenPort()), nullptr, "G", 3000), 0);
    Seat();
    // Seat filled in a made-up id. The session gives the guest a real one, and without it his
    // packets would come from a sender seated nowhere.
    g_NetPlayerSlot[1].playerId = guest.LocalId();

    // Takes packets until one of the wanted type has been handled. Other results, an empty queue
    // among them, are passed over, and the time limit turns a hang into a failure.
    auto pumpUntil = [](int32_t type) {
        for (auto end = Clock::now() + std::chrono::seconds(120); Clock::now() < end;) {
            int32_t r = NetReceivePacket();
            if (r == type) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    const std::vector<uint8_t> ev = Args(8, 1, {});
    ASSERT_EQ(guest.Send(kHost, ev.data(), ev.size()), 0);
    ASSERT_TRUE(pumpUntil(4100));
    bool acked = false;
    for (auto end = Clock::now() + std::chrono::seconds(120); !acked && Clock::now() < end;) {
        // Sleeps before taking the lock and gives it up at the end of each round, so the sink can
        // add the packet in between.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::lock_guard<std::mutex> lock(mu);
        acked = !got.empty();
    }
    ASSERT_TRUE(acked);
    {
        std::lock_guard<std::mutex> lock(mu);
        ASSERT_EQ(got[0].size(), 16u);
        // The answer to an event is a generic packet with code 3, and its slot is that of the
        // machine that answers, here the host's 0.
        const NetPacketHeader h = NetGetHeader(got[0].data());
        EXPECT_EQ(h.type, 1);
        EXPECT_EQ(h.sub, 3);
        EXPECT_EQ(h.slot, 0);
    }

    // An item block that would write past the table: the guest is dropped.
    std::vector<uint8_t> block = NetMakeItemBlock(1, 9, 1690, 0, nullptr);
    NetPutS32(&block[20], 50);
    ASSERT_EQ(guest.Send(kHost, block.data(), block.size()), 0);
    for (auto end = Clock::now() + std::chrono::seconds(120); NetDroppedPeerCount() == 0 && Clock::now() < end;) {
        NetReceivePacket();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(NetDroppedPeerCount(), 1);
    EXPECT_EQ(g_NetPlayerSlot[1].state, kSlotClosed);
    // Dropping the guest closes his slot but not the host's session, so other players could go on.
    EXPECT_TRUE(QNDPlaySession()->IsOpen());
    NetClose();
    NetClose();   // twice is harmless
    EXPECT_EQ(NetLocalPlayerId(), 0);
}

// Follows what a host sends of its own accord: the guest's sink collects the seed and then the
// test packets, and their order, types and sizes are checked against the size table.
TEST_F(Packets, TheHostsSeedNamesAndTheSelfTestReachTheOthers) {
    testsupport::ScriptedConnection().connect = [](ConnectionSetup*) { return SessionHost("Game", "Host", 0) == 0 ? 1 : 0; };
    ASSERT_EQ(QNNetSpy(), kHost);
    static std::mutex mu;
    static std::vector<std::vector<uint8_t>> got;
    {
        std::lock_guard<std::mutex> lock(mu);
        got.clear();
    }
    plat::NetOptions o;
    o.application = QNDPlayApplicationGuid();
    plat::NetSession guest(o);
    guest.SetSink([](void*, const plat::NetRecord& r) {
        if (r.kind == plat::NetRecordKind::User) {
            std::lock_guard<std::mutex> lock(mu);
            got.push_back(r.data);
        }
        return true;
    }, nullptr);
    ASSERT_EQ(guest.Join("127.0.0.1:" + std::to_string(QNDPlaySession()->ListenPort()), nullptr, "Gus", 3000), 0);
    char name[32] = {};
    // The guest's name may reach the host after Join has returned, so the lookup is repeated until
    // it succeeds. It gives 0 while a player is unknown, as for id 99 below.
    for (auto end = Clock::now() + std::chrono::seconds(120); !NetGetPlayerName(guest.LocalId(), name, sizeof name) &&
                                                             Clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_STREQ(name, "Gus");
    EXPECT_EQ(NetGetPlayerName(99, name, sizeof name), 0);

    ASSERT_EQ(NetBroadcastSeed(), 1);
    // The table holds the seed in its reduced form, while the packet carries it as drawn. That is
    // why the value from the packet is put through RandomReduceSeed before the two are compared.
    const int32_t seeded = RandomTable()[0];
    EXPECT_EQ(NetSendTestPackets(0), 11);
    // Takes the lock itself, so it may be called only while the test does not hold it: the mutex
    // cannot be locked twice by one thread. The lock for the final checks is therefore taken after
    // the waiting loop.
    auto count = [] {
        std::lock_guard<std::mutex> lock(mu);
        return got.size();
    };
    for (auto end = Clock::now() + std::chrono::seconds(120); count() < 12 && Clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard<std::mutex> lock(mu);
    // One seed and eleven test packets make twelve.
    ASSERT_EQ(got.size(), 12u);
    ASSERT_EQ(got[0].size(), 20u);
    EXPECT_EQ(NetGetHeader(got[0].data()).type, 900);
    // The host's own streams start from the seed it sent.
    EXPECT_EQ(RandomReduceSeed(NetGetS32(&got[0][16])), seeded);
    const int32_t order[] = {1, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
    // Entry 0 is the seed, so test packet i is found at 1 + i. This also checks that the packets
    // arrive in the order they were sent.
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(NetGetHeader(got[1 + size_t(i)].data()).type, order[i]);
        EXPECT_EQ(got[1 + size_t(i)].size(), NetPacketSize(order[i]));
    }
}

// A hostile guest that speaks the wire format itself: each case joins a new
// guest in slot 1 (side 1: soldiers 8 to 15; the host's side 0: 0 to 7),
// sends one packet built byte by byte, and the host either takes it or drops
// the guest, leaving its tables as they were.
TEST_F(Packets, AHostileGuestOrdersOnlyItsOwnSoldiersInItsTurn) {
    testsupport::ScriptedConnection().connect = [](ConnectionSetup* s) {
        s->noResend = 1;
        return SessionHost("Game", "Host", 0) == 0 ? 1 : 0;
    };
    ASSERT_EQ(QNNetSpy(), kHost);
    for (int32_t n = 0; n < kMissionSlots; ++n) g_MsnChar[n].team = int16_t(n < 8 ? 0 : n < 16 ? 1 : -1);
    // Soldier 9 carries item 5. Soldier 12 stands diagonally beside him and 13 two cells away,
    // which is the whole difference between the event that is taken and the one that is not.
    g_ItemTable[5].locKind = kItemCarried;
    g_ItemTable[5].location = 9;
    Stand(9, 20, 20, 0);
    Stand(12, 21, 21, 0);
    Stand(13, 22, 20, 0);
    // The host waits for side 1, so NetWaitRemoteAction below looks for the guest's order.
    CurrentSide = 1;
    // An ACTION packet of side 1: header, side, an unread word, the record
    // with the acting soldier at byte 4 and the order at byte 6.
    auto action = [](int16_t soldier, int16_t code, int16_t member) {
        // 976 bytes are the 16 of the header, 8 for the side and the unread word, and the record
        // from byte 24 on. The offsets are written out here and not taken from the builders, so a
        // mistake shared by builder and reader would still show.
        std::vector<uint8_t> p(976, 0);
        NetPutS32(&p[0], 100);
        NetPutS32(&p[4], 1);
        NetPutS32(&p[8], 1);
        NetPutS32(&p[12], 7);
        NetPutS32(&p[16], 1);
        const std::vector<uint8_t> record = ValidTeam(0);
        std::memcpy(&p[24], record.data(), record.size());
        // The acting soldier and the order are written over a record that is otherwise acceptable,
        // low byte first.
        p[24 + 4] = uint8_t(soldier), p[24 + 5] = uint8_t(uint16_t(soldier) >> 8);
        p[24 + 6] = uint8_t(code), p[24 + 7] = uint8_t(uint16_t(code) >> 8);
        // With -1 the order has no members and the list stays empty. Otherwise the count at byte
        // 32 of the record is 1 and the first member follows from byte 36.
        if (member >= 0) {
            NetPutS32(&p[24 + 32], 1);              // one member
            NetPutS32(&p[24 + 36], 0);              // its priority
            NetPutS32(&p[24 + 40], member);         // its soldier
        }
        return p;
    };
    auto event = [](int32_t code, std::initializer_list<int32_t> a) {
        std::vector<uint8_t> p(36, 0);
        NetPutS32(&p[0], 4100);
        NetPutS32(&p[4], code);
        NetPutS32(&p[8], 1);
        NetPutS32(&p[12], 7);
        int i = 0;
        // The arguments start at byte 16, four bytes each, so at most five fit into the 36 bytes.
        for (int32_t v : a) NetPutS32(&p[16 + 4 * size_t(i++)], v);
        return p;
    };
    // A refusal can come at two points. What the packet alone or the moment shows to be wrong is
    // refused on arrival; whose soldier it is and how far away he stands is judged only when the
    // order or event is applied.
    enum class Then { Taken, DroppedOnArrival, DroppedWhenApplied };
    struct Case {
        const char* what;
        std::vector<uint8_t> packet;
        bool ownOrderOpen;   // the host is choosing its own order
        Then then;
    };
    // The order codes from 7 to 100 are refused on arrival although soldier 9 is the guest's own.
    // The orders naming soldiers 0 and 3 use the accepted code 9, so they get as far as being
    // applied and fail there on the owner.
    const Case cases[] = {
        {"its own soldier moves", action(9, 9, 10), false, Then::Taken},
        {"the host's soldier 0", action(0, 9, -1), false, Then::DroppedWhenApplied},
        {"the host's soldier as a member", action(9, 9, 3), false, Then::DroppedWhenApplied},
        {"an item order (21)", action(9, 21, -1), false, Then::DroppedOnArrival},
        {"man to man (22)", action(9, 22, -1), false, Then::DroppedOnArrival},
        {"man to canister (23)", action(9, 23, -1), false, Then::DroppedOnArrival},
        {"inspect (57)", action(9, 57, -1), false, Then::DroppedOnArrival},
        {"debug action points (80)", action(9, 80, -1), false, Then::DroppedOnArrival},
        {"debug ammunition (81)", action(9, 81, -1), false, Then::DroppedOnArrival},
        {"debug uniform (82)", action(9, 82, -1), false, Then::DroppedOnArrival},
        {"its own order while the host chooses", action(9, 9, -1), true, Then::DroppedOnArrival},
        {"save (7)", action(9, 7, -1), false, Then::DroppedOnArrival},
        {"end game (56)", action(9, 56, -1), false, Then::DroppedOnArrival},
        {"load (58)", action(9, 58, -1), false, Then::DroppedOnArrival},
        {"restart (60)", action(9, 60, -1), false, Then::DroppedOnArrival},
        {"next mission (97)", action(9, 97, -1), false, Then::DroppedOnArrival},
        {"game over (98)", action(9, 98, -1), false, Then::DroppedOnArrival},
        {"game menu (99)", action(9, 99, -1), false, Then::DroppedOnArrival},
        {"popup closed (100)", action(9, 100, -1), false, Then::DroppedOnArrival},
        {"the host's soldier's hand emptied", event(2, {0, 0, -1}), false, Then::DroppedWhenApplied},
        {"a carried item handed to soldier 12 beside him", event(6, {0, 5, 12}), false, Then::Taken},
        {"a carried item handed to soldier 13 two cells away", event(6, {0, 5, 13}), false, Then::DroppedWhenApplied},
        {"a carried item's location 22136", event(6, {0, 5, 22136}), false, Then::DroppedOnArrival},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The counter keeps growing from case to case, so the checks look at the difference.
        const int32_t droppedBefore = NetDroppedPeerCount();
        plat::NetOptions o;
        o.application = QNDPlayApplicationGuid();
        plat::NetSession guest(o);
        ASSERT_EQ(guest.Join("127.0.0.1:" + std::to_string(QNDPlaySession()->ListenPort()), nullptr, "G", 30000), 0);
        Seat();
        g_NetPlayerSlot[1].playerId = guest.LocalId();
        // Seat opens the slot again but does not touch this mark, which a case that dropped its
        // guest leaves set.
        g_NetPlayerSlot[1].dropped = 0;
        NetSetOwnOrderOpen(k.ownOrderOpen);
        // Kept for two uses: to show that a refused order left the side's record alone, and to put
        // the record back for the next case.
        const TeamRecord sideBefore = g_TeamTable[1];
        ASSERT_EQ(guest.Send(kHost, k.packet.data(), k.packet.size()), 0);
        const int32_t type = NetGetS32(k.packet.data());
        // Until the packet is taken or its sender dropped; the cap only a hang reaches.
        for (auto end = Clock::now() + std::chrono::seconds(120);
             NetDroppedPeerCount() == droppedBefore && NetPendingActionCountOf(1) == 0 && Clock::now() < end;) {
            // An order ends the wait by showing up as pending, but an event is not counted there,
            // so its type is the sign that it has been taken. A packet refused on arrival ends the
            // wait through the drop counter.
            if (NetReceivePacket() == type && type == 4100) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        NetSetOwnOrderOpen(false);
        // A remote event waits for its sender's turn to come here.
        if (type == 4100 && k.then != Then::DroppedOnArrival) {
            EXPECT_EQ(NetDroppedPeerCount(), droppedBefore);
            // The event was only queued until now, with nobody dropped. Applying it gives 1 when
            // it is taken and 0 when it is refused, which also drops the guest.
            EXPECT_EQ(NetApplyEventsOf(1), k.then == Then::Taken ? 1 : 0);
        }
        if (k.then == Then::DroppedOnArrival) {
            EXPECT_EQ(NetDroppedPeerCount(), droppedBefore + 1);
            EXPECT_EQ(NetPendingActionCountOf(1), 0);
        } else if (type == 100) {
            EXPECT_EQ(NetDroppedPeerCount(), droppedBefore);
        }
        if (type == 100 && k.then != Then::DroppedOnArrival) {
            // Takes the pending order and judges it. The result 0 stands for an order that was
            // refused and cost the guest his slot.
            const int32_t applied = NetWaitRemoteAction(0);
            EXPECT_EQ(applied, k.then == Then::Taken ? 1 : 0);
            EXPECT_EQ(NetDroppedPeerCount(), droppedBefore + (k.then == Then::Taken ? 0 : 1));
        }
        if (k.then == Then::Taken && type == 100) {
            EXPECT_EQ(g_TeamTable[1].soldier, 9);
        }
        if (type == 4100 && k.then != Then::DroppedOnArrival) {
            EXPECT_EQ(NetDroppedPeerCount(), droppedBefore + (k.then == Then::Taken ? 0 : 1));
            EXPECT_EQ(g_ItemTable[5].location, k.then == Then::Taken ? 12 : 9);
            // Item 5 goes back to soldier 9, or the next event case would find it with 12.
            g_ItemTable[5].location = 9;
        }
        if (k.then != Then::Taken) {
            EXPECT_EQ(g_TeamTable[1].soldier, sideBefore.soldier) << "nothing of the refused order applied";
            EXPECT_EQ(g_NetPlayerSlot[1].state, kSlotClosed);
        }
        // Nothing the guest sent raised a box, nor did dropping it, the
        // host's last guest, tell of a time-out.
        for (const auto& box : plat::MessageBoxLog()) ADD_FAILURE() << box.caption << ": " << box.text;
        plat::ClearMessageBoxLog();
        guest.Close();
        // Restored because an accepted order has changed side 1's record, and the following cases
        // compare against the state before them.
        g_TeamTable[1] = sideBefore;
    }
    NetClose();
}

// Without settings from a lobby the check gives 0 and stays silent. With settings placed it opens
// the session itself and gives the local player's id.
TEST_F(Packets, NoLobbyLaunchMeansNoNetworkAndNoBox) {
    EXPECT_EQ(NetCheckLobbyLaunch(), 0);
    EXPECT_TRUE(plat::MessageBoxLog().empty());
    plat::NetLobbySettings host;
    host.host = true;
    host.playerName = "Lee";
    // Places the settings as a lobby would before starting the game. They name this machine as the
    // host, so the id that comes back is the host's.
    plat::NetLobbyPlaceSettings(&host);
    EXPECT_EQ(NetCheckLobbyLaunch(), kHost);
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].text, "Application - Lobby Launched - Player Mode!");
    EXPECT_EQ(plat::MessageBoxLog()[0].caption, "NETWORK MESSAGE");
    // Closing is part of the test: afterwards there is no local player any more, and no session is
    // left open for the tests that follow.
    NetClose();
    EXPECT_EQ(NetLocalPlayerId(), 0);
}

}  // namespace
