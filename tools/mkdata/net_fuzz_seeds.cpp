// The packet fuzz target's world and seeds: four seated players, each with
// its eight soldiers, each soldier carrying one item, and one packet of
// every kind the receive rules hold, made by the game's own packet makers
// in a phase in which that kind is taken and from a sender who may send it.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "map/characters.h"
#include "mkdata/encoders.h"
#include "mkdata/mkdata.h"
#include "net/lobby.h"
#include "net/net.h"
#include "records/action_code.h"
#include "records/item_codec.h"
#include "records/items.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "records/soldier_codec.h"
#include "records/team.h"

namespace mkdata {

namespace {

constexpr NetPhase kPhases[4] = {kNetPhaseSetup, kNetPhaseRelay, kNetPhaseFinal, kNetPhasePlay};
// The seeds' machine sits in slot 2: slot 1 is the player before it in the
// relay, slot 0 the host.
constexpr int32_t kOwnSlot = 2;
constexpr int32_t kSender = 1;
constexpr int32_t kFirstItem = 100;

// The input's first byte: the phase's index, the own slot above it, the
// slot whose turn of the hand-round it is above that.
uint8_t Mode(NetPhase phase, int32_t own, int32_t handTurn) {
    uint8_t index = 0;
    while (kPhases[index] != phase) ++index;
    return uint8_t(index | own << 2 | handTurn << 4);
}

Bytes Input(NetPhase phase, const std::vector<std::pair<int32_t, std::vector<uint8_t>>>& packets) {
    Bytes out{Mode(phase, kOwnSlot, kSender)};
    for (const auto& [slot, p] : packets) {
        AppendLE16(out, uint32_t(p.size()));
        out.push_back(uint8_t(1 + slot));
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// The first phase of the rule's that comes at or after `from`.
NetPhase PhaseOf(const NetPacketRule& r, NetPhase from) {
    for (NetPhase p : kPhases)
        if (p >= from && (r.phases & p)) return p;
    for (NetPhase p : kPhases)
        if (r.phases & p) return p;
    return kNetPhasePlay;
}

// Soldier 9 (the sender's) as it stands, from the sender's roster: an
// American private as a roll with no statistics read gives him.
std::vector<uint8_t> OwnSoldier() {
    MsnChar c = g_MsnChar[9];
    c.rosterLink = 3;
    c.nationBit = 1;
    c.PT = 5;
    c.ST = 1;
    std::snprintf(c.name, sizeof c.name, "Relayed");
    std::vector<uint8_t> rec(kMsnCharBytes);
    EncodeMsnChar(c, rec.data());
    return rec;
}

std::vector<uint8_t> OwnOrder() {
    TeamRecord t = g_TeamTable[kSender];
    t.action = ACTION_MOVE;
    t.soldier = 9;
    t.targetX = 20;
    t.targetY = 21;
    std::vector<uint8_t> rec(kTeamRecordSize);
    EncodeTeamRecord(t, rec.data());
    return rec;
}

std::vector<uint8_t> Packet(const NetPacketRule& r) {
    const int32_t slot = r.who == NetSender::Host ? 0 : kSender;
    auto event = [&](std::initializer_list<int32_t> args) {
        int32_t a[5] = {};
        int i = 0;
        for (int32_t v : args) a[i++] = v;
        return NetMakeEvent(r.sub, slot, 1, a);
    };
    const int32_t item = kFirstItem + 9;   // the one soldier 9 carries
    switch (r.type) {
    case PKT_GENERIC: return NetMakeGeneric(r.sub, slot, 1);
    case PKT_ACTION: return NetMakeAction(slot, 1, slot, OwnOrder().data());
    case PKT_RANDNUM: return NetMakeRandNum(4711, 1);
    case PKT_RANDOMCHECK: return NetMakeRandomCheck(0, 1);
    case PKT_CHARACTER: return NetMakeCharacter(slot, 1, 9, OwnSoldier().data());
    case PKT_ITEMS: {
        uint8_t items[kItemBlockMax * kItemRecordBytes];
        EncodeItemBlock(kFirstItem, kItemBlockMax, items, sizeof items);
        ItemInstance it = g_ItemTable[item];
        it.rounds = 3;
        EncodeItemRecord(it, items + 9 * kItemRecordBytes);
        return NetMakeItemBlock(slot, 1, kFirstItem, kItemBlockMax, items);
    }
    case PKT_PLACEMENT: {
        uint8_t p[kPlacementSize];
        NetEncodePlacement(9, p);
        p[8] = uint8_t(p[8] + 1);   // a cell further on
        return NetMakePlacement(slot, 1, 9, p);
    }
    case PKT_ROSTERFLAGS: {
        int16_t flags[kRosterFlagCount] = {};
        flags[9] = 1;
        return NetMakeRosterFlags(slot, 1, flags);
    }
    // The check of a point names the four players; its second round nobody.
    case PKT_TABLECHECK:
        return NetMakeTableCheck(slot, 1, r.sub, 0, {},
                                 r.sub == NET_CHECK_TURN || r.sub == NET_CHECK_HANDROUND ? 15 : 0, 0);
    // The end for the records of the player after this machine.
    case PKT_GAMEEND: return NetMakeGameEnd(slot, 1, r.sub, r.sub == NET_END_RECORDS ? 3 : 0);
    // The player after this machine refused the last one.
    case PKT_REFUSAL: return NetMakeRefusal(slot, 1, 3, PKT_EVENT, "an item taken from afar");
    case PKT_HANDROUND: return NetMakeHandRound(slot, 1, slot, 1);
    case PKT_EVENT:
        switch (r.sub) {
        case NET_EV_CLEARMESHITEM: return event({0, 9, 0, item});
        case NET_EV_SETHELDITEM: return event({0, 9, -1});
        // Soldier 9 stands on (19, 11, 0), his mate 10 beside him.
        case NET_EV_CANISTERFLAG: return event({19, 11, 0, 0});
        case NET_EV_CELLCANISTER: return event({19, 11, 0, 1});
        case NET_EV_ITEMLOCKIND: return event({0, item, kItemCarried});
        case NET_EV_ITEMLOCATION: return event({0, item, 10});
        case NET_EV_PLACECANISTER: return event({item, 19, 11, 0});
        case NET_EV_PLACEINMESH: return event({10, 1, 0, 0, item});
        case NET_EV_CELLCODEGROUP: return event({19, 11, 0, 3, 0});
        case NET_EV_STEPRESULT: return event({1});
        default: return event({});
        }
    default: return NetMakeBlank(r.type, 1);
    }
}

std::string Name(const NetPacketRule& r) {
    std::string n = "type_" + std::to_string(r.type) + "_sub_" + std::to_string(r.sub) + "_";
    for (const char* c = r.touches; *c && n.size() < 60; ++c) {
        const bool letter = std::isalnum(static_cast<unsigned char>(*c));
        if (letter) n.push_back(char(std::tolower(static_cast<unsigned char>(*c))));
        else if (n.back() != '_') n.push_back('_');
    }
    while (n.back() == '_') n.pop_back();
    return n;
}

}  // namespace

void NetPacketWorld() {
    for (int32_t i = 0; i < kItemInstances; ++i) g_ItemTable[i] = ItemInstance{kItemFree, {}, -1, 0, -1, -1, 0, 0, 0, {}, 0};
    ClearCharacterPlacements();
    for (int32_t k = 0; k < kMissionSlots; ++k) {
        MsnChar& c = g_MsnChar[k];
        c = MsnChar{};
        c.heldItem = c.rosterLink = c.portrait = -1;
        for (auto& location : c.mesh)
            for (auto& column : location)
                for (auto& cell : column) cell = -1;
        c.team = int16_t(k < 32 ? k / 8 : -1);
        std::snprintf(c.name, sizeof c.name, "S%d", int(k));
        if (k >= 32) continue;
        g_ItemTable[kFirstItem + k] = ItemInstance{kItemCarried, {}, k, 0, 1, int16_t(k % 10), 0, 0, 0, {}, 0};
        c.mesh[0][0][0] = int16_t(kFirstItem + k);
        c.heldItem = int16_t(kFirstItem + k);
        PlaceCharacterAtCell(int16_t(k), int16_t(10 + k), int16_t(10 + k % 8), 0);
        c.cell[0] = int16_t(10 + k);
        c.cell[1] = int16_t(10 + k % 8);
    }
    // An item on the ground beside soldier 9, on soldier 10's cell.
    g_ItemTable[kItemInstances - 1] = ItemInstance{kItemOnCell, {}, PackCellIndex(20, 12, 0), 0, 2, 1, 0, 0, 0, {}, 0};
    for (int16_t& f : g_PlayerRosterFlags) f = 0;
    for (TeamRecord& t : g_TeamTable) {
        t = TeamRecord{};
        t.soldier = t.targetSoldier = -1;
        for (auto& m : t.members) m = {-1, -1, 0};
        for (auto& d : t.lockedDoors) d = -1;
        for (auto& s : t.sightingOrder) s = -1;
    }
}

NetPhase NetPacketInputPhase(uint8_t mode) { return kPhases[mode & 3]; }
int32_t NetPacketInputOwnSlot(uint8_t mode) { return (mode >> 2) & 3; }
int32_t NetPacketInputHandTurn(uint8_t mode) { return (mode >> 4) & 3; }

void AddNetPacketSeeds(std::vector<NamedFile>* out) {
    // The packets are made from the world's records; the tables are put
    // back as they were afterwards.
    const std::vector<ItemInstance> items(std::begin(g_ItemTable), std::end(g_ItemTable));
    const std::vector<MsnChar> soldiers(std::begin(g_MsnChar), std::end(g_MsnChar));
    const std::vector<CharacterPlacement> placements(std::begin(g_CharacterPlacements), std::end(g_CharacterPlacements));
    const std::vector<int16_t> flags(std::begin(g_PlayerRosterFlags), std::end(g_PlayerRosterFlags));
    const std::vector<TeamRecord> sides(std::begin(g_TeamTable), std::end(g_TeamTable));
    NetPacketWorld();
    for (size_t i = 0; const NetPacketRule* r = NetPacketRuleAt(i); ++i)
        out->push_back({"fuzz_net_packets/" + Name(*r), Input(PhaseOf(*r, kNetPhaseSetup), {{r->who == NetSender::Host ? 0 : kSender, Packet(*r)}})});
    // The relay as one player hands its own state round, then its signal.
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> relay;
    for (int32_t type : {PKT_ITEMS, PKT_CHARACTER, PKT_PLACEMENT, PKT_ROSTERFLAGS})
        for (size_t i = 0; const NetPacketRule* r = NetPacketRuleAt(i); ++i)
            if (r->type == type) relay.push_back({kSender, Packet(*r)});
    relay.push_back({kSender, NetMakeGeneric(NET_GEN_STATEPASSED, kSender, 9)});
    out->push_back({"fuzz_net_packets/relay_of_the_player_before", Input(kNetPhaseRelay, relay)});
    // A turn: the order, a step and its answer, a random check.
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> turn;
    for (int32_t type : {PKT_RANDOMCHECK, PKT_ACTION})
        for (size_t i = 0; const NetPacketRule* r = NetPacketRuleAt(i); ++i)
            if (r->type == type) turn.push_back({kSender, Packet(*r)});
    int32_t step[5] = {1};
    turn.push_back({kSender, NetMakeEvent(NET_EV_STEPRESULT, kSender, 3, step)});
    // The exchange: soldier 9 takes the item beside him off the ground.
    const int32_t lift[5] = {0, kItemInstances - 1, -1};
    turn.push_back({kSender, NetMakeEvent(NET_EV_ITEMLOCATION, kSender, 4, lift)});
    const int32_t into[5] = {9, 1, 0, 0, kItemInstances - 1};
    turn.push_back({kSender, NetMakeEvent(NET_EV_PLACEINMESH, kSender, 5, into)});
    turn.push_back({0, NetMakeGeneric(NET_GEN_ACTIONACK, 0, 4)});
    out->push_back({"fuzz_net_packets/a_turn_of_the_player_before", Input(kNetPhasePlay, turn)});
    // A game turn's end: every other player's digests of the tables and the
    // players, then each one's word that he found them alike.
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> check;
    for (int32_t slot : {0, 1, 3}) check.push_back({slot, NetMakeTableCheck(slot, 5, NET_CHECK_TURN, 0, {}, 15, 0)});
    for (int32_t slot : {0, 1, 3}) check.push_back({slot, NetMakeTableCheck(slot, 6, NET_CHECK_TURN_ALIKE, 0, {})});
    out->push_back({"fuzz_net_packets/a_game_turns_end", Input(kNetPhasePlay, check)});
    // A player says he refused the last one, then checks the tables without
    // him; the host ends the game.
    out->push_back({"fuzz_net_packets/a_refusal_told_before_a_check",
                    Input(kNetPhasePlay, {{kSender, NetMakeRefusal(kSender, 7, 3, PKT_EVENT, "an item taken from afar")},
                                          {kSender, NetMakeTableCheck(kSender, 8, NET_CHECK_TURN, 0, {}, 7, 8)},
                                          {0, NetMakeGameEnd(0, 9, NET_END_TURN, 0)}})});
    // Every player's word on every player's records of the hand-round.
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> words;
    for (int32_t slot : {0, 1, 3})
        for (int32_t owner = 0; owner < 4; ++owner) words.push_back({slot, NetMakeHandRound(slot, 6 + owner, owner, 1)});
    out->push_back({"fuzz_net_packets/the_words_on_the_hand_round", Input(kNetPhaseRelay, words)});
    // A player sends events that only ask for an acknowledgement, as many as
    // a game turn's budget allows (one more refuses him).
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> acks;
    const int32_t none[5] = {};
    for (size_t i = 0; const NetPacketRule* r = NetPacketRuleAt(i); ++i)
        if (r->type == PKT_EVENT && r->sub == NET_EV_ACKONLY)
            for (uint32_t n = 0; n < r->budget; ++n)
                acks.push_back({kSender, NetMakeEvent(NET_EV_ACKONLY, kSender, 10 + int32_t(n), none)});
    out->push_back({"fuzz_net_packets/acknowledgement_only_events_up_to_their_budget", Input(kNetPhasePlay, acks)});
    std::copy(items.begin(), items.end(), g_ItemTable);
    std::copy(soldiers.begin(), soldiers.end(), g_MsnChar);
    std::copy(placements.begin(), placements.end(), g_CharacterPlacements);
    std::copy(flags.begin(), flags.end(), g_PlayerRosterFlags);
    std::copy(sides.begin(), sides.end(), g_TeamTable);
}

void AddLobbySeeds(std::vector<NamedFile>* out) {
    // The lobby target's input: a mode byte (even: the host), then records
    // of a size byte (68 is 60 + 8), a sender byte (1 the host, 2 the guest
    // in slot 1, 3 the other guest, in slot 2) and the record.
    enum : uint8_t { kHostMode = 0, kGuestMode = 1, kRecordSize = 8, kFromHost = 1, kFromGuest = 2 };
    auto input = [](uint8_t mode, const std::vector<std::pair<uint8_t, LobbyRecord>>& records) {
        Bytes b{mode};
        for (const auto& [from, r] : records) {
            b.push_back(kRecordSize);
            b.push_back(from);
            b.insert(b.end(), r.begin(), r.end());
        }
        return b;
    };
    const std::string folder = "fuzz_lobby_records/";
    out->push_back({folder + "the_host_seats_a_player_the_guest_knows",
                    input(kGuestMode, {{kFromHost, NetLobbyPlayerRecord("Other", 4, 3)}})});
    out->push_back({folder + "the_host_seats_a_player_the_guest_does_not_know_yet",
                    input(kGuestMode, {{kFromHost, NetLobbyPlayerRecord("Joiner", 5, 3)}})});
    out->push_back({folder + "the_hosts_burst_to_a_joiner",
                    input(kGuestMode, {{kFromHost, NetLobbyValueRecord(LOBBY_YOURSLOT, 1, 0, 0)},
                                       {kFromHost, NetLobbyMapRecord("Melee.map")},
                                       {kFromHost, NetLobbyValueRecord(LOBBY_SLOTSTATE, 2, kSlotOccupied, 0)},
                                       {kFromHost, NetLobbyPlayerRecord("Host", 2, 0)},
                                       {kFromHost, NetLobbyPlayerRecord("Other", 4, 2)},
                                       {kFromHost, NetLobbyValueRecord(LOBBY_SIDESET, 2, 1, 0)},
                                       {kFromHost, NetLobbyValueRecord(LOBBY_BURSTEND, 0, 0, 0)}})});
    out->push_back({folder + "a_guest_answers_the_host",
                    input(kHostMode, {{kFromGuest, NetLobbyValueRecord(LOBBY_MAPANSWER, 1, 1, 1)},
                                      {kFromGuest, NetLobbyValueRecord(LOBBY_SIDEANSWER, 1, 2, 0)},
                                      {kFromGuest, NetLobbyValueRecord(LOBBY_SIDECHANGE, 1, 3, 0)}})});
    out->push_back({folder + "the_host_asks_and_starts",
                    input(kGuestMode, {{kFromHost, NetLobbyValueRecord(LOBBY_MAPCHECK, 7, 0, 0)},
                                       {kFromHost, NetLobbyValueRecord(LOBBY_SIDEQUERY, 0, 0, 0)},
                                       {kFromHost, NetLobbyValueRecord(LOBBY_START, 0, 0, 0)}})});
}

}  // namespace mkdata
