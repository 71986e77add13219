// What a peer may send during a network mission: for every kind of packet
// (type and sub-code) who may send it, in which phase of the mission and
// which records it may touch. The table is the check: a packet of a kind
// it does not hold, from a sender or in a phase it does not allow, or whose
// records are not the sender's own, drops its sender. Every machine decides
// on the same facts (the packet, the seats, its own phase, tables that an
// honest game keeps equal), so every honest machine drops the same peer
// and their tables stay alike.
#include <cstring>
#include <iterator>

#include "map/characters.h"
#include "net/net.h"
#include "net/qndplay.h"
#include "records/item_codec.h"
#include "records/items.h"
#include "records/game_state.h"
#include "records/packed_cell.h"
#include "records/soldier_codec.h"
#include "records/team.h"

namespace {

constexpr int32_t kSoldiers = kMissionSlots;
constexpr int32_t kItems = kItemInstances;
constexpr int32_t kSoldiersPerPlayer = 8;
// More orders of one side than a turn gives are never waiting honestly.
constexpr int32_t kPendingActionsMax = 256;
// The exchange marks the cell it drops an item on with this code group.
constexpr int32_t kCanisterCodeGroup = 3;

NetPhase g_phase = kNetPhaseSetup;
bool g_ownOrderOpen = false;

bool SoldierOk(int32_t v) { return v >= 0 && v < kSoldiers; }
bool ItemOk(int32_t v) { return v >= 0 && v < kItems; }
bool CellOk(int32_t x, int32_t y, int32_t l) {
    return x >= 0 && x < kMapWidth && y >= 0 && y < kMapHeight && l >= 0 && l < kMapLevels;
}
bool FlagOk(int32_t v) { return v == 0 || v == 1; }

// ---- Whose a record is ---------------------------------------------------------------

// While the mission state is handed round, player n's soldiers are the
// mission slots 8n to 8n+7: the slots fix the sides only when the mission
// is set up.
int32_t RelayOwner(int32_t soldier) {
    return soldier >= 0 && soldier < kNetSlots * kSoldiersPerPlayer ? soldier / kSoldiersPerPlayer : -1;
}
// In play a soldier is his side's, and the sides are the player slots.
int32_t PlayOwner(int32_t soldier) {
    const MsnChar* c = MsnCharAt(soldier);
    return c && c->team >= 0 && c->team < kNetSlots ? c->team : -1;
}
// The soldier who carries an item, or -1 when it is free or on the ground.
int32_t Carrier(const ItemInstance& it) {
    return it.locKind == kItemCarried && SoldierOk(it.location) ? it.location : -1;
}

// An item another side's soldier carries is not the sender's to move: free
// items and those on the ground (or in a hand that took them from there)
// are anybody's.
bool ItemNotForeign(int32_t item, int32_t sender) {
    const ItemInstance* it = ItemAt(item);
    if (!it) return false;
    const int32_t carrier = Carrier(*it);
    return carrier < 0 || PlayOwner(carrier) == sender;
}

using Why = const char**;

bool Refuse(Why why, const char* reason) {
    *why = reason;
    return false;
}

// ---- The records' own rules ----------------------------------------------------------

bool CheckAction(const uint8_t* p, int32_t sender, Why why) {
    const int32_t side = NetGetS32(p + 16);
    // A later side's ACTION may come before this machine saw the current
    // one (the sender heard the current side first); it is queued per
    // side, so only the sender's own side is required here.
    if (side != sender) return Refuse(why, "action for another side");
    TeamRecord t{};
    DecodeTeamRecord(p + 24, &t);
    if (!ValidateTeamRecord(t, side)) return Refuse(why, "side record refused");
    if (!ActionTravels(t.action)) return Refuse(why, "an order no machine sends");
    // While this machine chooses its own order every other one waits for
    // it (a re-sent order may still come late where sends are repeated).
    if (g_ownOrderOpen && side != g_NetOwnSlot && QNDPlayGetState()->setup.noResend)
        return Refuse(why, "an order outside its side's turn");
    if (NetPendingActionCountOf(side) >= kPendingActionsMax) return Refuse(why, "more orders waiting than a turn holds");
    // Whose soldiers it orders is checked when its turn applies it: only
    // then do all machines hold the same teams.
    return true;
}

// One of the sender's own soldiers, handed round with the mission state: it
// stays a player's soldier, and what it holds is what it carries.
bool CheckCharacter(const uint8_t* p, int32_t sender, Why why) {
    const int32_t index = NetGetS32(p + 16);
    if (!SoldierOk(index)) return Refuse(why, "character index");
    if (RelayOwner(index) != sender) return Refuse(why, "another side's soldier");
    MsnChar c{};
    DecodeMsnChar(p + 24, &c);
    if (!ValidateMsnChar(c, index, kItemLimitSaved)) return Refuse(why, "soldier record refused");
    uint8_t now[kMsnCharBytes];
    EncodeMsnChar(g_MsnChar[index], now);
    if (std::memcmp(now, p + 24, kMsnCharBytes) == 0) return true;
    // The mission's set-up makes a soldier of the player's slots the
    // player's only when he comes from the player's roster.
    if (c.rosterLink < 0) return Refuse(why, "a record that gives the soldier up");
    auto carried = [&](int32_t item) {
        const ItemInstance* it = ItemAt(item);
        return it && Carrier(*it) == index;
    };
    if (c.heldItem >= 0 && !carried(c.heldItem)) return Refuse(why, "a held item the soldier does not carry");
    for (const auto& location : c.mesh)
        for (const auto& column : location)
            for (int16_t cell : column)
                if (cell >= 0 && !carried(cell)) return Refuse(why, "an item in the mesh the soldier does not carry");
    return true;
}

// The whole item table is handed round in blocks: every record either is
// unchanged here or was free or the sender's before and is so after.
bool CheckItems(const uint8_t* p, int32_t sender, Why why) {
    const int32_t first = NetGetS32(p + 16), count = NetGetS32(p + 20);
    if (first < 0 || first >= kItems || count < 0 || count > kItemBlockMax || first + count > kItems)
        return Refuse(why, "item block range");
    auto senders = [&](const ItemInstance& it) {
        return it.locKind == kItemFree || RelayOwner(Carrier(it)) == sender;
    };
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* rec = p + 24 + size_t(i) * kItemRecordBytes;
        ItemInstance item{};
        DecodeItemRecord(rec, &item);
        if (!ItemRecordValid(item)) return Refuse(why, "item record refused");
        uint8_t now[kItemRecordBytes];
        EncodeItemRecord(g_ItemTable[first + i], now);
        if (std::memcmp(now, rec, kItemRecordBytes) == 0) continue;
        if (!senders(g_ItemTable[first + i]) || !senders(item)) return Refuse(why, "another side's item");
    }
    return true;
}

bool CheckPlacement(const uint8_t* p, int32_t sender, Why why) {
    const int32_t index = NetGetS32(p + 16);
    if (!SoldierOk(index)) return Refuse(why, "placement index");
    if (RelayOwner(index) != sender) return Refuse(why, "another side's placement");
    const uint8_t* rec = p + 20;
    if (!NetPlacementValid(rec)) return Refuse(why, "placement record refused");
    uint8_t now[kPlacementSize];
    NetEncodePlacement(index, now);
    if (std::memcmp(now, rec, kPlacementSize) == 0) return true;
    const int16_t type = int16_t(rec[6] | rec[7] << 8), link = int16_t(rec[12] | rec[13] << 8);
    const int32_t cell = NetGetS32(rec + 8);
    if (link != -1 && RelayOwner(link) != sender) return Refuse(why, "a link to another side's soldier");
    if (type == kPlacementCarried && RelayOwner(cell) != sender) return Refuse(why, "carried by another side's soldier");
    if (type == kPlacementInVehicle) return Refuse(why, "a soldier put into a vehicle");
    return true;
}

bool CheckRosterFlags(const uint8_t* p, int32_t sender, Why why) {
    for (int32_t i = 0; i < kRosterFlagCount; ++i) {
        const int16_t flag = int16_t(p[16 + 2 * i] | p[17 + 2 * i] << 8);
        if (!FlagOk(flag)) return Refuse(why, "roster flag");
        if (RelayOwner(i) != sender && flag != g_PlayerRosterFlags[i]) return Refuse(why, "another side's roster flag");
    }
    return true;
}

// Remote events: the arguments as the exchange screen and the moves send
// them, the soldiers the sender's, the items none another side carries.
bool CheckEvent(const uint8_t* p, int32_t sender, Why why) {
    const int32_t code = NetGetS32(p + 4);
    int32_t a[5];
    for (int i = 0; i < 5; ++i) a[i] = NetGetS32(p + 16 + 4 * i);
    if (!NetEventArgsValid(code, a)) return Refuse(why, "event code or arguments");
    auto own = [&](int32_t soldier) { return PlayOwner(soldier) == sender; };
    switch (code) {
    case NET_EV_CLEARMESHITEM:
        if (!own(a[1])) return Refuse(why, "another side's soldier");
        if (!ItemNotForeign(a[3], sender)) return Refuse(why, "another side's item");
        return true;
    case NET_EV_SETHELDITEM: return own(a[1]) || Refuse(why, "another side's soldier");
    case NET_EV_ITEMLOCKIND:
    case NET_EV_ITEMLOCATION:
        if (!ItemNotForeign(a[1], sender)) return Refuse(why, "another side's item");
        // Made carried: the soldier its location names becomes its carrier,
        // so a location set while it lay on a cell cannot hand it over.
        if (code == NET_EV_ITEMLOCKIND && a[2] == kItemCarried && SoldierOk(ItemAt(a[1])->location) &&
            !own(ItemAt(a[1])->location))
            return Refuse(why, "an item handed to another side's soldier");
        // Put into a mesh: the mesh is the sender's soldier's.
        if (code == NET_EV_ITEMLOCATION && ItemAt(a[1])->locKind == kItemCarried && int16_t(a[2] & 0xffff) >= 0 &&
            !own(int16_t(a[2] & 0xffff)))
            return Refuse(why, "an item handed to another side's soldier");
        return true;
    case NET_EV_PLACECANISTER: return ItemNotForeign(a[0], sender) || Refuse(why, "another side's item");
    case NET_EV_PLACEINMESH:
        if (!own(a[0])) return Refuse(why, "another side's soldier");
        if (!ItemNotForeign(a[4], sender)) return Refuse(why, "another side's item");
        return true;
    default: return true;
    }
}

// ---- The table -------------------------------------------------------------------------

constexpr uint32_t kAnyPhase = kNetPhaseSetup | kNetPhaseRelay | kNetPhaseFinal | kNetPhasePlay;
// Answers flow once the first barrier has been reached.
constexpr uint32_t kAnswering = kNetPhaseRelay | kNetPhaseFinal | kNetPhasePlay;
// The mission state is handed round between the two barriers of the start;
// a player after this one in the chain still sends while this one waits
// at the second.
constexpr uint32_t kRelaying = kNetPhaseRelay | kNetPhaseFinal;
// Turns: a player let go by the second barrier plays while this machine
// may still wait for the barrier's end.
constexpr uint32_t kPlaying = kNetPhaseFinal | kNetPhasePlay;

struct Rule {
    NetPacketRule rule;
    bool (*check)(const uint8_t* packet, int32_t sender, Why why);
};

// The packets whose header does not name the sender's slot: the seed, the
// random check (the draw count) and the self-test's (zero but the type).
bool HeaderNamesSender(int32_t type) {
    switch (type) {
    case PKT_RANDNUM: case PKT_RANDOMCHECK: case PKT_AI: case PKT_ANIMATION: case PKT_CELL:
    case PKT_CHARACTER_CRITICAL: case PKT_GLOBAL: case PKT_OBJECT: case PKT_TURRET: return false;
    default: return true;
    }
}

const Rule kRules[] = {
    {{PKT_GENERIC, NET_GEN_ARRIVED, kAnyPhase, NetSender::Anyone, true, "the sender's own arrival flag"}, nullptr},
    {{PKT_GENERIC, NET_GEN_UNUSED, kAnyPhase, NetSender::Anyone, true, "nothing"}, nullptr},
    {{PKT_GENERIC, NET_GEN_ACK, kAnswering, NetSender::Anyone, true, "the answer its addressee's wait takes"}, nullptr},
    {{PKT_GENERIC, NET_GEN_START, kAnyPhase, NetSender::Anyone, true, "the sender's own start-barrier flag"}, nullptr},
    {{PKT_GENERIC, NET_GEN_STATEPASSED, kNetPhaseRelay, NetSender::Predecessor, true,
      "the signal this machine's turn of the relay waits for"}, nullptr},
    {{PKT_GENERIC, NET_GEN_ACTIONACK, kAnswering, NetSender::Anyone, true, "the answer its addressee's wait takes"},
     nullptr},
    {{PKT_GENERIC, NET_GEN_BARRIER, kAnyPhase, NetSender::Anyone, true, "the sender's own barrier flag"}, nullptr},
    {{PKT_ACTION, 1, kPlaying, NetSender::Owner, true, "the sender's side record, ordering its own soldiers"},
     CheckAction},
    {{PKT_AI, 0, kAnyPhase, NetSender::Anyone, true, "nothing (the self-test)"}, nullptr},
    {{PKT_ANIMATION, 0, kAnyPhase, NetSender::Anyone, true, "nothing (the self-test)"}, nullptr},
    {{PKT_CELL, 0, kAnyPhase, NetSender::Anyone, true, "nothing (the self-test)"}, nullptr},
    {{PKT_CHARACTER_CRITICAL, 0, kAnyPhase, NetSender::Anyone, true, "nothing (the self-test)"}, nullptr},
    {{PKT_GLOBAL, 0, kAnyPhase, NetSender::Anyone, true, "nothing (the self-test)"}, nullptr},
    {{PKT_OBJECT, 0, kAnyPhase, NetSender::Anyone, true, "nothing (the self-test)"}, nullptr},
    // Answered, it would start a self-test on every machine: counted only.
    {{PKT_TURRET, 0, kAnyPhase, NetSender::Anyone, false, "nothing (the self-test)"}, nullptr},
    {{PKT_RANDNUM, 1, kNetPhaseSetup | kNetPhaseRelay, NetSender::Host, true, "the generators' seed"}, nullptr},
    {{PKT_CHARACTER, 0, kRelaying, NetSender::Owner, true, "one of the sender's own soldiers"}, CheckCharacter},
    {{PKT_ITEMS, 0, kRelaying, NetSender::Owner, true, "free items and those the sender's soldiers carry"},
     CheckItems},
    {{PKT_PLACEMENT, 0, kRelaying, NetSender::Owner, true, "one of the sender's soldiers' placements"},
     CheckPlacement},
    {{PKT_ROSTERFLAGS, 0, kRelaying, NetSender::Owner, true, "the sender's soldiers' roster flags"},
     CheckRosterFlags},
    {{PKT_RANDOMCHECK, 1, kPlaying, NetSender::Anyone, true, "the sender's own queue of random checks"}, nullptr},
    {{PKT_EVENT, NET_EV_CLEARMESHITEM, kPlaying, NetSender::Owner, true, "a mesh of the sender's soldier"},
     CheckEvent},
    {{PKT_EVENT, NET_EV_SETHELDITEM, kPlaying, NetSender::Owner, true, "the item in hand of the sender's soldier"},
     CheckEvent},
    {{PKT_EVENT, NET_EV_CANISTERFLAG, kPlaying, NetSender::Anyone, true, "a cell's item mark, cleared"},
     CheckEvent},
    {{PKT_EVENT, NET_EV_CELLCANISTER, kPlaying, NetSender::Anyone, true, "a cell's item mark"}, CheckEvent},
    {{PKT_EVENT, NET_EV_ITEMLOCKIND, kPlaying, NetSender::Owner, true, "an item no other side carries"},
     CheckEvent},
    {{PKT_EVENT, NET_EV_ITEMLOCATION, kPlaying, NetSender::Owner, true,
      "an item no other side carries, to the ground or the sender's soldier"}, CheckEvent},
    {{PKT_EVENT, NET_EV_PLACECANISTER, kPlaying, NetSender::Owner, true, "an item no other side carries, to a cell"},
     CheckEvent},
    {{PKT_EVENT, NET_EV_ACKONLY, kPlaying, NetSender::Anyone, true, "nothing"}, CheckEvent},
    {{PKT_EVENT, NET_EV_PLACEINMESH, kPlaying, NetSender::Owner, true,
      "an item no other side carries, into the sender's soldier's mesh"}, CheckEvent},
    {{PKT_EVENT, NET_EV_CELLCODEGROUP, kPlaying, NetSender::Anyone, true, "a cell's item code group"}, CheckEvent},
    {{PKT_EVENT, NET_EV_STEPRESULT, kPlaying, NetSender::Anyone, true, "the sender's own queue of step results"},
     CheckEvent},
};

const Rule* Find(int32_t type, int32_t sub) {
    for (const Rule& r : kRules)
        if (r.rule.type == type && r.rule.sub == sub) return &r;
    return nullptr;
}

// The slot whose relay turn comes just before this machine's: the nearest
// live slot below the own one.
int32_t Predecessor() {
    for (int32_t i = g_NetOwnSlot - 1; i >= 0; --i)
        if (NetSlotLive(i)) return i;
    return -1;
}

}  // namespace

const NetPacketRule* NetPacketRuleAt(size_t index) {
    return index < std::size(kRules) ? &kRules[index].rule : nullptr;
}

NetPhase NetMissionPhase() { return g_phase; }
void NetSetMissionPhase(NetPhase phase) { g_phase = phase; }
void NetSetOwnOrderOpen(bool open) { g_ownOrderOpen = open; }

bool NetEventArgsValid(int32_t code, const int32_t a[5]) {
    switch (code) {
    case NET_EV_CLEARMESHITEM: return SoldierOk(a[1]) && a[2] >= 0 && a[2] <= 7 && ItemOk(a[3]);
    // The exchange only ever empties a hand.
    case NET_EV_SETHELDITEM: return SoldierOk(a[1]) && a[2] == -1;
    case NET_EV_CANISTERFLAG: return CellOk(a[0], a[1], a[2]) && a[3] == 0;
    case NET_EV_CELLCANISTER: return CellOk(a[0], a[1], a[2]) && FlagOk(a[3]);
    case NET_EV_ITEMLOCKIND: return ItemOk(a[1]) && (a[2] == -1 || a[2] == 0 || a[2] == 5);
    case NET_EV_ITEMLOCATION: {
        if (!ItemOk(a[1])) return false;
        const int16_t location = int16_t(a[2] & 0xffff);
        if (location == -1) return true;
        const ItemInstance* it = ItemAt(a[1]);
        if (it->locKind == kItemCarried) return SoldierOk(location);
        return location >= 0;   // a cell: a 16-bit value never passes the cell count
    }
    case NET_EV_PLACECANISTER: return ItemOk(a[0]) && CellOk(a[1], a[2], a[3]);
    case NET_EV_ACKONLY: return true;
    case NET_EV_PLACEINMESH: return SoldierOk(a[0]) && a[1] >= 0 && a[1] <= 7 && ItemOk(a[4]);
    case NET_EV_CELLCODEGROUP: return CellOk(a[0], a[1], a[2]) && a[3] == kCanisterCodeGroup && a[4] == 0;
    case NET_EV_STEPRESULT: return FlagOk(a[0]);
    default: return false;
    }
}

NetVerdict NetCheckPacket(const uint8_t* p, size_t size, int32_t from, const char** why) {
    const char* dummy = nullptr;
    const char*& reason = why ? *why : dummy;
    reason = "";
    if (size < 4) {
        reason = "shorter than a type";
        return NetVerdict::DropPeer;
    }
    const int32_t type = NetGetS32(p);
    if (size == kLobbyRecordSize && type >= 100 && type <= 114) return NetVerdict::LobbyRecord;
    const size_t typeSize = NetPacketSize(type);
    if (typeSize == 0) {
        reason = "unknown type";
        return NetVerdict::Ignore;
    }
    if (size != typeSize) {
        reason = "wrong size for its type";
        return NetVerdict::DropPeer;
    }
    const NetPacketHeader h = NetGetHeader(p);
    const Rule* rule = Find(type, h.sub);
    if (!rule) {
        reason = "wrong sub-code";
        return NetVerdict::DropPeer;
    }
    const NetPacketRule& r = rule->rule;
    if (!r.taken) {
        reason = r.touches;
        return NetVerdict::Ignore;
    }
    const int32_t sender = NetFindSlotById(from);
    if (sender < 0 || !NetSlotLive(sender)) {
        reason = "a sender in no seat";
        return NetVerdict::DropPeer;
    }
    if (HeaderNamesSender(type) && h.slot != sender) {
        reason = "header slot is not the sender's";
        return NetVerdict::DropPeer;
    }
    if (!(r.phases & g_phase)) {
        reason = "out of its phase";
        return NetVerdict::DropPeer;
    }
    if ((r.who == NetSender::Host && sender != 0) || (r.who == NetSender::Predecessor && sender != Predecessor())) {
        reason = r.who == NetSender::Host ? "only the host sends it" : "not from the player before this one";
        return NetVerdict::DropPeer;
    }
    if (rule->check && !rule->check(p, sender, &reason)) return NetVerdict::DropPeer;
    return NetVerdict::Apply;
}

void NetRulesResetForTests() {
    g_phase = kNetPhaseSetup;
    g_ownOrderOpen = false;
}
