// What a peer may send during a network mission: for every kind of packet
// (type and sub-code) who may send it, in which phase of the mission and
// which records it may touch. The table is the check: a packet of a kind
// it does not hold, from a sender or in a phase it does not allow, or whose
// records are not the sender's own, drops its sender. Every machine decides
// on the same facts (the packet, the seats, its own phase, tables that an
// honest game keeps equal); a packet that reached one machine only is
// refused there; that machine tells the others, who take note. What leaves
// the machines apart (different packets to different machines, a peer
// dropped on one only) the table check at each game turn's end finds.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "map/characters.h"
#include "net/net.h"
#include "net/qndplay.h"
#include "records/item_codec.h"
#include "records/items.h"
#include "records/game_state.h"
#include "records/game_tables.h"
#include "records/packed_cell.h"
#include "records/soldier_codec.h"
#include "records/team.h"
#include "rules/platoon.h"
#include "rules/stats.h"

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

// The values a player's soldier can hold in a game: the ranks his
// nationality's roster knows; the statistics his nationality and rank roll
// ("Stats.txt"), the training bonuses every roll gives; action points no
// higher than the set-up's best skill band; a carrying capacity within what
// the reset (32), the class set-up (30), promotion (up to 30) and the
// statistics' own range give; damage from unhurt to dead.
constexpr int16_t kBestSkillBand = 90;
constexpr int16_t kResetENC = 32;

bool SoldierValuesPossible(const MsnChar& c, Why why) {
    if (c.rank < 0 || c.rank >= PlatoonRankCount(c.nationBit)) return Refuse(why, "a rank his nationality lacks");
    const StatRangeRecord& r = StatRecordFor(NationNumberOfBit(c.nationBit), c.rank);
    auto within = [](int16_t v, const StatRange& range) { return v >= range.low && v <= range.high; };
    if (!within(c.BS, r.BS) || !within(c.INT, r.INT) || !within(c.AG, r.AG) || !within(c.ER, r.ER) ||
        !within(c.MR, c.medic == 0 ? r.MR : r.MRMedic) || c.BSINT != c.BS + c.INT)
        return Refuse(why, "statistics his rank never rolls");
    if (c.PT < 5 || c.PT > 10 || c.ST < 1 || c.ST > 6) return Refuse(why, "training a roll never gives");
    if (c.baseAP < 0 || c.baseAP > kBestSkillBand || c.ap > kBestSkillBand) return Refuse(why, "action points");
    if (c.ENC < 0 || c.ENC > std::max(kResetENC, r.ENC.high)) return Refuse(why, "carrying capacity");
    if (c.damage < 0 || c.damage > 100) return Refuse(why, "damage");
    return true;
}

// One of the sender's own soldiers, handed round with the mission state: it
// stays a player's soldier, holds what a soldier can hold, and what it holds
// is what it carries.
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
    if (!SoldierValuesPossible(c, why)) return false;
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

// Remote events are checked twice: their arguments as they come, and
// against the tables when they are applied, where their sender stood when he
// sent them (NetAdmitEvent).
bool CheckEvent(const uint8_t* p, int32_t, Why why) {
    const int32_t code = NetGetS32(p + 4);
    int32_t a[5];
    for (int i = 0; i < 5; ++i) a[i] = NetGetS32(p + 16 + 4 * i);
    return NetEventArgsValid(code, a) || Refuse(why, "event code or arguments");
}

// The table checks: the game turn this machine is in or the next (a quicker
// machine's), or 0 for the hand-round's end; with whom the sender plays (he
// among them) and whom he refused. Their second round carries no more.
bool CheckTableCheck(const uint8_t* p, int32_t sender, Why why) {
    const int32_t point = NetGetS32(p + 4), turn = NetGetS32(p + 16), now = g_TurnState.turn;
    const bool digests = point == NET_CHECK_TURN || point == NET_CHECK_HANDROUND;
    if (digests ? (p[20] > 15 || !(p[20] & (1 << sender)) || p[21] > 15) : (p[20] != 0 || p[21] != 0))
        return Refuse(why, "the players of a table check");
    if (p[22] != 0 || p[23] != 0) return Refuse(why, "a table check's spare bytes");
    if (point == NET_CHECK_HANDROUND || point == NET_CHECK_HANDROUND_ALIKE)
        return turn == 0 || Refuse(why, "a hand-round check with a turn");
    return turn == now || turn == now + 1 || Refuse(why, "a table check of another turn");
}

// The end of the network game: at a game turn's end, the turn this machine
// is in or the next; at the hand-round's, none; a player's records, his slot.
bool CheckGameEnd(const uint8_t* p, int32_t, Why why) {
    const int32_t reason = NetGetS32(p + 4), value = NetGetS32(p + 16), now = g_TurnState.turn;
    switch (reason) {
    case NET_END_TURN: return value == now || value == now + 1 || Refuse(why, "a game end of another turn");
    case NET_END_HANDROUND: return value == 0 || Refuse(why, "a hand-round's end with a turn");
    default: return (value >= 0 && value < kNetSlots) || Refuse(why, "a game end naming no slot");
    }
}

bool CheckRefusal(const uint8_t* p, int32_t sender, Why why) {
    const int32_t refused = NetGetS32(p + 16);
    if (refused < 0 || refused >= kNetSlots || refused == sender) return Refuse(why, "refused slot");
    return true;
}

bool CheckHandRound(const uint8_t* p, int32_t, Why why) {
    const int32_t owner = NetGetS32(p + 16), holds = NetGetS32(p + 20);
    if (owner < 0 || owner >= kNetSlots) return Refuse(why, "hand-round owner");
    return FlagOk(holds) || Refuse(why, "hand-round word");
}

// ---- Remote events against the tables --------------------------------------------------

// Where each item lifted from the ground lay (-1 none), and who lifted it:
// it may go only to a soldier within a cell of there.
struct Lifts {
    int32_t from[kItems];
    int8_t who[kItems];
    Lifts() { Forget(); }
    void Forget() {
        for (int32_t& c : from) c = -1;
        for (int8_t& w : who) w = -1;
    }
};
Lifts g_lifts;
int32_t (&g_liftedFrom)[kItems] = g_lifts.from;
int8_t (&g_lifter)[kItems] = g_lifts.who;

bool Near(int32_t x1, int32_t y1, int32_t l1, int32_t x2, int32_t y2, int32_t l2) {
    return std::abs(x1 - x2) <= 1 && std::abs(y1 - y2) <= 1 && std::abs(l1 - l2) <= 1;
}

// A soldier of the sender's side who is still in the mission and alive.
bool Acting(int32_t soldier, int32_t sender) {
    const MsnChar* c = MsnCharAt(soldier);
    return c && c->team == sender && !c->removed && c->damage < 100;
}

// Whether one of the sender's soldiers stands on the cell (exactly, or
// within a cell of it).
bool SenderSoldierAt(int32_t sender, int32_t x, int32_t y, int32_t l, bool nearEnough) {
    for (int32_t s = 0; s < kSoldiers; ++s) {
        if (!Acting(s, sender)) continue;
        const MsnChar& c = g_MsnChar[s];
        if (nearEnough ? Near(c.cell[0], c.cell[1], c.cell[2], x, y, l)
                       : c.cell[0] == x && c.cell[1] == y && c.cell[2] == l)
            return true;
    }
    return false;
}

bool SoldierNear(int32_t a, int32_t b) {
    const MsnChar* p = MsnCharAt(a);
    const MsnChar* q = MsnCharAt(b);
    return p && q && Near(p->cell[0], p->cell[1], p->cell[2], q->cell[0], q->cell[1], q->cell[2]);
}

bool NearCell(int32_t soldier, int32_t packed) {
    const MsnChar* c = MsnCharAt(soldier);
    int16_t x = 0, y = 0, l = 0;
    return c && UnpackCellIndex(packed, &x, &y, &l) && Near(c->cell[0], c->cell[1], c->cell[2], x, y, l);
}

// An item held in the exchange may go to a soldier of the sender's within
// a cell of where it was: beside its carrier, or beside the cell it was
// lifted from.
bool MayReach(int32_t item, int32_t soldier, int32_t sender) {
    const ItemInstance* it = ItemAt(item);
    if (!it || !Acting(soldier, sender)) return false;
    if (it->locKind == kItemCarried && SoldierOk(it->location))
        return PlayOwner(it->location) == sender && SoldierNear(it->location, soldier);
    if (g_liftedFrom[item] >= 0 && g_lifter[item] == sender && it->location == -1)
        return NearCell(soldier, g_liftedFrom[item]);
    return false;
}

}  // namespace

void NetRulesForgetLifts() { g_lifts.Forget(); }

bool NetAdmitEvent(int32_t sender, int32_t code, const int32_t a[5], const char** why) {
    const char* dummy = nullptr;
    Why w = why ? why : &dummy;
    if (!NetEventArgsValid(code, a)) return Refuse(w, "event code or arguments");
    auto own = [&](int32_t soldier) { return PlayOwner(soldier) == sender; };
    switch (code) {
    case NET_EV_CLEARMESHITEM:
        if (!own(a[1])) return Refuse(w, "another side's soldier");
        return ItemNotForeign(a[3], sender) || Refuse(w, "another side's item");
    case NET_EV_SETHELDITEM: return own(a[1]) || Refuse(w, "another side's soldier");
    // An item mark only where one of the sender's soldiers stands.
    case NET_EV_CANISTERFLAG:
    case NET_EV_CELLCANISTER:
    case NET_EV_CELLCODEGROUP:
        return SenderSoldierAt(sender, a[0], a[1], a[2], false) || Refuse(w, "an item mark where no soldier of his is");
    case NET_EV_ITEMLOCKIND: {
        // The exchange marks an item carried once it lies in a mesh of his.
        const ItemInstance* it = ItemAt(a[1]);
        if (a[2] != kItemCarried) return Refuse(w, "an item kind the exchange never sets");
        if (it->locKind == kItemCarried) return ItemNotForeign(a[1], sender) || Refuse(w, "another side's item");
        if (it->locKind == kItemOnCell && it->location == -1 && g_liftedFrom[a[1]] >= 0 && g_lifter[a[1]] == sender)
            return true;
        return Refuse(w, "an item made carried that nobody of his took");
    }
    case NET_EV_ITEMLOCATION: {
        const ItemInstance* it = ItemAt(a[1]);
        const int16_t to = int16_t(a[2] & 0xffff);
        if (it->locKind == kItemOnCell) {
            // Taken from the ground: from the cell of one of his soldiers or
            // the cell beside him.
            int16_t x = 0, y = 0, l = 0;
            if (to != -1 || it->location < 0 || !UnpackCellIndex(it->location, &x, &y, &l))
                return Refuse(w, "an item on the ground put elsewhere than in a hand");
            if (!SenderSoldierAt(sender, x, y, l, true)) return Refuse(w, "an item taken from afar");
            g_liftedFrom[a[1]] = it->location;
            g_lifter[a[1]] = int8_t(sender);
            return true;
        }
        if (it->locKind != kItemCarried) return Refuse(w, "an item nobody holds");
        if (!MayReach(a[1], to, sender)) return Refuse(w, "an item handed beyond a soldier's reach");
        g_liftedFrom[a[1]] = -1;
        return true;
    }
    case NET_EV_PLACECANISTER: {
        // Put on the ground where one of his soldiers stands, from a hand
        // within a cell of there.
        if (!SenderSoldierAt(sender, a[1], a[2], a[3], false)) return Refuse(w, "an item put where no soldier of his is");
        const ItemInstance* it = ItemAt(a[0]);
        const int32_t cell = PackCellIndex(int16_t(a[1]), int16_t(a[2]), int16_t(a[3]));
        bool reach = false;
        if (it->locKind == kItemCarried && SoldierOk(it->location))
            reach = PlayOwner(it->location) == sender && NearCell(it->location, cell);
        else if (it->location == -1 && g_liftedFrom[a[0]] >= 0 && g_lifter[a[0]] == sender) {
            int16_t x = 0, y = 0, l = 0;
            reach = UnpackCellIndex(g_liftedFrom[a[0]], &x, &y, &l) && Near(x, y, l, a[1], a[2], a[3]);
        }
        if (!reach) return Refuse(w, "an item put down out of reach");
        g_liftedFrom[a[0]] = -1;
        return true;
    }
    case NET_EV_PLACEINMESH:
        if (!own(a[0])) return Refuse(w, "another side's soldier");
        return MayReach(a[4], a[0], sender) || Refuse(w, "an item handed beyond a soldier's reach");
    default: return true;
    }
}

namespace {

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

// Budgets: the most packets of a kind one sender may send in one game turn
// (a mission's whole start counting as one). An honest machine answers each
// packet of this machine's that asks for it once, sends each record of the
// hand-round once (twice where sends are repeated), arrives once at each
// barrier (re-sending where sends are repeated), and a quicker machine's
// packets of the next game turn count in this machine's turn too.
constexpr uint32_t kFew = 4;           // a word, a signal or an end, once or twice in a turn or a start
constexpr uint32_t kSelfTest = 2;      // the self-test sends one of each of its kinds
constexpr uint32_t kAnswers = 4096;    // acknowledgements of the events, step results and records sent him
constexpr uint32_t kArrivals = 1024;   // barrier arrivals, re-sent now and then where sends are repeated
constexpr uint32_t kOrders = 1024;     // orders of his side's turn
constexpr uint32_t kExchange = 2048;   // one kind of an exchange's remote events, or his steps' results
constexpr uint32_t kRandomChecks = 256;   // one with each support order that comes due
constexpr uint32_t kTableChecks = 4;   // one of each kind a game turn
constexpr uint32_t kRefusals = 8;      // one for each player he refused
constexpr uint32_t kHandWords = 8;     // one word on each player's records

const Rule kRules[] = {
    // A player who is not a barrier's master tells the others who are not
    // that he reached it, once a barrier.
    {{PKT_GENERIC, NET_GEN_ARRIVED, kAnyPhase, NetSender::Anyone, true, "the sender's own arrival flag", 8}, nullptr},
    // Heard and counted by the session's sink, which queues only what goes
    // past its own budget: an honest machine's never reach the dispatch.
    {{PKT_GENERIC, NET_GEN_ALIVE, kAnyPhase, NetSender::Anyone, true, "nothing (the sender's sign of life)",
      kNetSignsOfLifeBudget}, nullptr},
    {{PKT_GENERIC, NET_GEN_WAITING, kAnyPhase, NetSender::Anyone, true,
      "nothing (the sender's sign of life, its answers waiting for a player)", kNetSignsOfLifeBudget}, nullptr},
    {{PKT_GENERIC, NET_GEN_ACK, kAnswering, NetSender::Anyone, true, "the answer its addressee's wait takes",
      kAnswers}, nullptr},
    {{PKT_GENERIC, NET_GEN_START, kAnyPhase, NetSender::Anyone, true, "the sender's own start-barrier flag", kArrivals},
     nullptr},
    {{PKT_GENERIC, NET_GEN_STATEPASSED, kRelaying, NetSender::Anyone, true,
      "the end of the sender's own records of the hand-round", kFew}, nullptr},
    {{PKT_GENERIC, NET_GEN_ACTIONACK, kAnswering, NetSender::Anyone, true, "the answer its addressee's wait takes",
      kOrders}, nullptr},
    {{PKT_GENERIC, NET_GEN_BARRIER, kAnyPhase, NetSender::Anyone, true, "the sender's own barrier flag", kArrivals},
     nullptr},
    {{PKT_ACTION, 1, kPlaying, NetSender::Owner, true, "the sender's side record, ordering its own soldiers", kOrders},
     CheckAction},
    // The self-test's blank kinds check the links before a mission's state
    // is handed round; from then on every packet counts.
    {{PKT_AI, 0, kNetPhaseSetup, NetSender::Anyone, true, "nothing (the self-test)", kSelfTest}, nullptr},
    {{PKT_ANIMATION, 0, kNetPhaseSetup, NetSender::Anyone, true, "nothing (the self-test)", kSelfTest}, nullptr},
    {{PKT_CELL, 0, kNetPhaseSetup, NetSender::Anyone, true, "nothing (the self-test)", kSelfTest}, nullptr},
    {{PKT_CHARACTER_CRITICAL, 0, kNetPhaseSetup, NetSender::Anyone, true, "nothing (the self-test)", kSelfTest},
     nullptr},
    {{PKT_GLOBAL, 0, kNetPhaseSetup, NetSender::Anyone, true, "nothing (the self-test)", kSelfTest}, nullptr},
    {{PKT_OBJECT, 0, kNetPhaseSetup, NetSender::Anyone, true, "nothing (the self-test)", kSelfTest}, nullptr},
    // Answered, it would start a self-test on every machine: counted only.
    {{PKT_TURRET, 0, kNetPhaseSetup, NetSender::Anyone, false, "nothing (the self-test)", kSelfTest}, nullptr},
    {{PKT_RANDNUM, 1, kNetPhaseSetup | kNetPhaseRelay, NetSender::Host, true, "the generators' seed", kFew}, nullptr},
    {{PKT_CHARACTER, 0, kRelaying, NetSender::Owner, true, "one of the sender's own soldiers", 16}, CheckCharacter},
    {{PKT_ITEMS, 0, kRelaying, NetSender::Owner, true, "free items and those the sender's soldiers carry", 68},
     CheckItems},
    {{PKT_PLACEMENT, 0, kRelaying, NetSender::Owner, true, "one of the sender's soldiers' placements", 16},
     CheckPlacement},
    {{PKT_ROSTERFLAGS, 0, kRelaying, NetSender::Owner, true, "the sender's soldiers' roster flags", kFew},
     CheckRosterFlags},
    {{PKT_RANDOMCHECK, 1, kPlaying, NetSender::Anyone, true, "the sender's own queue of random checks", kRandomChecks},
     nullptr},
    {{PKT_EVENT, NET_EV_CLEARMESHITEM, kPlaying, NetSender::Owner, true, "a mesh of the sender's soldier", kExchange},
     CheckEvent},
    {{PKT_EVENT, NET_EV_SETHELDITEM, kPlaying, NetSender::Owner, true, "the item in hand of the sender's soldier",
      kExchange}, CheckEvent},
    {{PKT_EVENT, NET_EV_CANISTERFLAG, kPlaying, NetSender::Anyone, true,
      "the item mark, cleared, of a cell the sender's soldier stands on", kExchange},
     CheckEvent},
    {{PKT_EVENT, NET_EV_CELLCANISTER, kPlaying, NetSender::Anyone, true,
      "the item mark of a cell the sender's soldier stands on", kExchange}, CheckEvent},
    {{PKT_EVENT, NET_EV_ITEMLOCKIND, kPlaying, NetSender::Owner, true, "an item the sender's soldiers hold, made carried",
      kExchange}, CheckEvent},
    {{PKT_EVENT, NET_EV_ITEMLOCATION, kPlaying, NetSender::Owner, true,
      "an item taken from beside the sender's soldier, or handed within a cell to his soldier", kExchange}, CheckEvent},
    {{PKT_EVENT, NET_EV_PLACECANISTER, kPlaying, NetSender::Owner, true,
      "an item the sender's soldiers hold, put down where one of them stands", kExchange},
     CheckEvent},
    // No machine of this game sends one: acknowledged, it only costs.
    {{PKT_EVENT, NET_EV_ACKONLY, kPlaying, NetSender::Anyone, true, "nothing", kFew}, CheckEvent},
    {{PKT_EVENT, NET_EV_PLACEINMESH, kPlaying, NetSender::Owner, true,
      "an item within a cell of the sender's soldier, into his mesh", kExchange}, CheckEvent},
    {{PKT_EVENT, NET_EV_CELLCODEGROUP, kPlaying, NetSender::Anyone, true,
      "the item code group of a cell the sender's soldier stands on", kExchange}, CheckEvent},
    {{PKT_EVENT, NET_EV_STEPRESULT, kPlaying, NetSender::Anyone, true, "the sender's own queue of step results",
      kExchange}, CheckEvent},
    {{PKT_TABLECHECK, NET_CHECK_TURN, kPlaying, NetSender::Anyone, true,
      "the sender's own queue of table checks (a game turn's end)", kTableChecks}, CheckTableCheck},
    {{PKT_TABLECHECK, NET_CHECK_HANDROUND, kRelaying, NetSender::Anyone, true,
      "the sender's own queue of table checks (the hand-round's end)", kTableChecks}, CheckTableCheck},
    {{PKT_TABLECHECK, NET_CHECK_TURN_ALIKE, kPlaying, NetSender::Anyone, true,
      "the sender's own queue of words that the tables are alike (a game turn's end)", kTableChecks}, CheckTableCheck},
    {{PKT_TABLECHECK, NET_CHECK_HANDROUND_ALIKE, kRelaying, NetSender::Anyone, true,
      "the sender's own queue of words that the tables are alike (the hand-round's end)", kTableChecks},
     CheckTableCheck},
    // A machine hears of a refusal whenever the refusing one does: noted,
    // and held against the sender's next table check.
    {{PKT_REFUSAL, 1, kAnyPhase, NetSender::Anyone, true, "the sender's word whom he refused, noted", kRefusals},
     CheckRefusal},
    // A quicker machine's word may come before this one has left the first
    // barrier.
    {{PKT_HANDROUND, 1, kNetPhaseSetup | kRelaying, NetSender::Anyone, true,
      "the sender's own word on a player's records", kHandWords}, CheckHandRound},
    // The one word every machine obeys: the game ends (and is ended in turn
    // on every machine this one still plays with).
    {{PKT_GAMEEND, NET_END_TURN, kPlaying, NetSender::Anyone, true, "the network game, ended at a game turn's end",
      kFew}, CheckGameEnd},
    {{PKT_GAMEEND, NET_END_HANDROUND, kRelaying, NetSender::Anyone, true,
      "the network game, ended at the hand-round's end", kFew}, CheckGameEnd},
    {{PKT_GAMEEND, NET_END_RECORDS, kRelaying, NetSender::Anyone, true,
      "the network game, ended for a player's records", kFew}, CheckGameEnd},
};

const Rule* Find(int32_t type, int32_t sub) {
    for (const Rule& r : kRules)
        if (r.rule.type == type && r.rule.sub == sub) return &r;
    return nullptr;
}

}  // namespace

const NetPacketRule* NetPacketRuleAt(size_t index) {
    return index < std::size(kRules) ? &kRules[index].rule : nullptr;
}

namespace {
// What each slot's player has sent of each kind (the rows, then the other
// kinds) in the game turn the counts are for.
uint32_t g_spent[kNetSlots][std::size(kRules) + 1] = {};
int64_t g_budgetTurn = INT64_MIN;
}  // namespace

bool NetChargeBudget(const uint8_t* p, size_t size, int32_t slot, const char** why) {
    if (slot < 0 || slot >= kNetSlots) return true;
    // A mission's start is one span; each game turn of its play another.
    const int64_t turn = g_phase == kNetPhasePlay ? int64_t(g_TurnState.turn) : -1;
    if (turn != g_budgetTurn) NetResetBudgets(), g_budgetTurn = turn;
    size_t kind = std::size(kRules);
    uint32_t budget = kNetOtherKindsBudget;
    if (size >= kNetHeaderSize && !(size == kLobbyRecordSize && NetGetS32(p) >= 100 && NetGetS32(p) <= 114)) {
        const NetPacketHeader h = NetGetHeader(p);
        for (size_t i = 0; i < std::size(kRules); ++i)
            if (kRules[i].rule.type == h.type && kRules[i].rule.sub == h.sub) {
                kind = i;
                budget = kRules[i].rule.budget;
                break;
            }
    }
    if (++g_spent[slot][kind] <= budget) return true;
    if (why) *why = kind < std::size(kRules) ? "more packets of one kind than a game turn has"
                                             : "more packets of no known kind than a game turn has";
    return false;
}

void NetResetBudgets() {
    for (auto& row : g_spent)
        for (uint32_t& n : row) n = 0;
    g_budgetTurn = INT64_MIN;
}

NetPhase NetMissionPhase() { return g_phase; }
void NetSetMissionPhase(NetPhase phase) { g_phase = phase; }
void NetSetOwnOrderOpen(bool open) { g_ownOrderOpen = open; }
bool NetOwnOrderOpen() { return g_ownOrderOpen; }

bool NetEventArgsValid(int32_t code, const int32_t a[5]) {
    switch (code) {
    case NET_EV_CLEARMESHITEM: return SoldierOk(a[1]) && a[2] >= 0 && a[2] <= 7 && ItemOk(a[3]);
    // The exchange only ever empties a hand.
    case NET_EV_SETHELDITEM: return SoldierOk(a[1]) && a[2] == -1;
    case NET_EV_CANISTERFLAG: return CellOk(a[0], a[1], a[2]) && a[3] == 0;
    case NET_EV_CELLCANISTER: return CellOk(a[0], a[1], a[2]) && FlagOk(a[3]);
    case NET_EV_ITEMLOCKIND: return ItemOk(a[1]) && (a[2] == -1 || a[2] == 0 || a[2] == 5);
    // -1 (taken in hand) or a soldier: the exchange sets nothing else.
    case NET_EV_ITEMLOCATION: return ItemOk(a[1]) && (int16_t(a[2] & 0xffff) == -1 || SoldierOk(int16_t(a[2] & 0xffff)));
    case NET_EV_PLACECANISTER: return ItemOk(a[0]) && CellOk(a[1], a[2], a[3]);
    case NET_EV_ACKONLY: return true;
    case NET_EV_PLACEINMESH: return SoldierOk(a[0]) && a[1] >= 0 && a[1] <= 7 && ItemOk(a[4]);
    case NET_EV_CELLCODEGROUP: return CellOk(a[0], a[1], a[2]) && a[3] == kCanisterCodeGroup && a[4] == 0;
    case NET_EV_STEPRESULT: return FlagOk(a[0]);
    default: return false;
    }
}

namespace {
// The check of a packet from the player `from`, or (seat 0 and up) of a
// record kept back for that seat's turn of the hand-round.
NetVerdict Check(const uint8_t* p, size_t size, int32_t from, int32_t seat, const char** why) {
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
    const int32_t sender = seat >= 0 ? seat : NetFindSlotById(from);
    if (sender < 0 || sender >= kNetSlots || (seat < 0 && !NetSlotLive(sender))) {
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
    if (r.who == NetSender::Host && sender != 0) {
        reason = "only the host sends it";
        return NetVerdict::DropPeer;
    }
    if (rule->check && !rule->check(p, sender, &reason)) return NetVerdict::DropPeer;
    return NetVerdict::Apply;
}
}  // namespace

NetVerdict NetCheckPacket(const uint8_t* p, size_t size, int32_t from, const char** why) {
    return Check(p, size, from, -1, why);
}

NetVerdict NetCheckKeptRecord(const uint8_t* p, size_t size, int32_t slot, const char** why) {
    return slot >= 0 && slot < kNetSlots ? Check(p, size, 0, slot, why) : NetVerdict::DropPeer;
}

void NetRulesResetForTests() {
    NetResetBudgets();
    g_phase = kNetPhaseSetup;
    g_ownOrderOpen = false;
}
