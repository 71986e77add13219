// The game packets: their exact layouts, the checks of every field a peer
// controls, and the dispatch that applies them on the main thread.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <cstring>
#include <deque>
#include <vector>

#include "core/chance.h"
#include "core/log.h"
#include "core/texts.h"
#include "map/cells.h"
#include "net/net.h"
#include "net/lobby.h"
#include "net/qndplay.h"
#include "net/qnlm.h"
#include "net/qnnet.h"
#include "platform/platform.h"
#include "records/item_codec.h"
#include "records/items.h"
#include "records/packed_cell.h"
#include "records/refusal.h"
#include "records/soldier.h"
#include "records/soldier_codec.h"
#include "records/team.h"
#include "rules/item_rules.h"
#include "rules/mesh.h"
#include "rules/tactical_screen.h"

NetReplyState g_NetReply;

namespace {


// Orders and the exchange's remote events of each sender keep the order in
// which they came: an event is applied where its sender stood when it sent
// it, after the order before it and before the next (every machine then
// judges it on the same tables).
uint64_t g_arrivals = 0;
struct PendingAction {
    int32_t side;
    std::vector<uint8_t> record;
    uint64_t arrival;
};
struct PendingEvent {
    int32_t slot;
    int32_t code;
    int32_t args[5];
    uint64_t arrival;
};

int32_t g_sequence = 0;
int32_t g_unrecognised = 0;
int32_t g_droppedPeers = 0;
int32_t g_localPlayer = 0;
int32_t g_lastSequence[kNetSlots] = {};
std::deque<PendingAction> g_actions;
std::deque<PendingEvent> g_events;
struct PendingStep {
    int32_t slot;
    int16_t value;
};
std::deque<PendingStep> g_steps;
// Each sender has its own budget of queued records, so that no sender's
// flood costs another his place: the one who floods is the one dropped.
// A machine runs ahead of another by at most one game turn (the turn's
// table check holds it), and a side's soldiers take fewer steps in a turn
// than their action points allow: 8 soldiers of at most 90 points.
constexpr size_t kStepBudget = 1024;
// An exchange sends a few events per item moved: far fewer in a turn.
constexpr size_t kEventBudget = 1024;
// The table checks of each kind (a point's digests, its second round) of
// the turn this machine is in and of the next.
constexpr size_t kTableCheckBudget = 2;
// One player's records of the hand-round: 34 item blocks, 8 soldiers, 8
// placements, the roster flags and the end of his records.
constexpr size_t kDeferredBudget = 52;
struct PendingTableCheck {
    int32_t slot;
    int32_t point;
    int32_t turn;
    NetTableCheck check;
};
std::deque<PendingTableCheck> g_tableChecks;
// Slots this machine dropped because it refused what they sent.
bool g_refused[kNetSlots] = {};
// What each player said he refused (bit n: slot n): his word, taken note
// of and held against what his table checks say, never obeyed.
int32_t g_told[kNetSlots] = {};
// The reason a player gave when he dropped this machine (0: none did).
int32_t g_droppedMe = 0;
// The end of the network game on this machine.
struct GameEnd {
    int32_t reason = NET_END_NONE;
    int32_t value = 0;
    bool shown = false;
};
GameEnd g_end;
// When this machine last sent its sign of life.
uint64_t g_lastSign = 0;
// Set while a message box waits for this machine's player.
bool g_inBox = false;
// The hand-round: whose records this machine takes now; the records of a
// player whose turn has not come here yet, kept back in the order they
// came; whose records have all come (the end of his records); and each
// player's word on each owner's records (0 none yet, 1 lacks some, 2 holds
// them all).
int32_t g_handTurn = -1;
int32_t g_handTurnsTaken = -1;
struct DeferredRecord {
    int32_t from;
    int32_t slot;   // his seat when it came: he may leave before his turn
    std::vector<uint8_t> bytes;
};
std::deque<DeferredRecord> g_deferred;
bool g_handEnded[kNetSlots] = {};
int16_t g_handReports[kNetSlots][kNetSlots] = {};

int32_t Dispatch(const uint8_t* buffer, int32_t length, int32_t from, int32_t keptFor = -1);
bool DeferRecord(const uint8_t* p, int32_t length, int32_t from);

template <typename Queue, typename Pred>
size_t CountIf(const Queue& q, Pred pred) {
    size_t n = 0;
    for (const auto& e : q) n += pred(e) ? 1 : 0;
    return n;
}
// The draw counts of the random checks each slot sent, oldest first. A check
// is compared where this machine stands where its sender stood when it sent
// it (after the wait for the order that follows it), not in whichever wait
// happens to take the packet: a machine still finishing the turn before has
// not yet drawn what the sender drew.
struct PendingCheck {
    int32_t slot;
    int32_t count;
};
std::deque<PendingCheck> g_checks;
// A check goes with each due support order, a few a turn at most.
constexpr size_t kMaxPendingChecks = 256;

struct TypeSize {
    int32_t type;
    size_t size;
};
constexpr TypeSize kTypes[] = {
    {PKT_GENERIC, 16},  {PKT_ACTION, 976},   {PKT_AI, 16},        {PKT_ANIMATION, 16},   {PKT_CELL, 48},
    {PKT_CHARACTER, 1784}, {PKT_CHARACTER_CRITICAL, 20}, {PKT_GLOBAL, 24}, {PKT_OBJECT, 16}, {PKT_RANDNUM, 20},
    {PKT_TURRET, 356},  {PKT_ITEMS, 1424},   {PKT_PLACEMENT, 36}, {PKT_ROSTERFLAGS, 96}, {PKT_RANDOMCHECK, 16},
    {PKT_EVENT, 36}, {PKT_TABLECHECK, 24 + 8 * kNetDigestTables}, {PKT_REFUSAL, 24 + kRefusalReasonSize},
    {PKT_HANDROUND, 24}, {PKT_GAMEEND, 24},
};

const TypeSize* Rule(int32_t type) {
    for (const auto& r : kTypes)
        if (r.type == type) return &r;
    return nullptr;
}

std::vector<uint8_t> Make(int32_t type, int32_t sub, int32_t slot, int32_t sequence) {
    std::vector<uint8_t> p(NetPacketSize(type), 0);
    NetPutHeader(p.data(), {type, sub, slot, sequence});
    return p;
}

// A peer that broke the rules loses its link; its slot becomes a dropped one
// and the game goes on with the others.
void DropPeer(int32_t from, int32_t type, const char* why) { NetDropPeer(from, type, why); }

// Closes the link to a player, telling him why, unless there is none left
// (he may have left already: then there is nobody to tell).
void CloseLink(int32_t playerId, plat::NetDropReason reason) {
    if (playerId == 0) return;
    if (plat::NetSession* session = QNDPlaySession()) session->DropPlayer(playerId, reason);
}

// What this machine dropped a slot for goes with it: what he queued and had
// not been applied yet.
void ForgetQueuedOf(int32_t slot) {
    std::erase_if(g_actions, [slot](const PendingAction& a) { return a.side == slot; });
    std::erase_if(g_events, [slot](const PendingEvent& e) { return e.slot == slot; });
    std::erase_if(g_steps, [slot](const PendingStep& e) { return e.slot == slot; });
    std::erase_if(g_checks, [slot](const PendingCheck& c) { return c.slot == slot; });
    std::erase_if(g_tableChecks, [slot](const PendingTableCheck& c) { return c.slot == slot; });
    std::erase_if(g_deferred, [slot](const DeferredRecord& d) { return d.slot == slot; });
}

void Say(const char* line) {
    std::fprintf(stderr, "%s\n", line);
    LOG_MSG(line);
}

}  // namespace

void NetDropPeer(int32_t from, int32_t type, const char* why) {
    const int32_t slot = from != 0 ? NetFindSlotById(from) : -1;
    if (slot >= 0 && NetSlotLive(slot)) {
        NetRefuseSlot(slot, type, why);
        return;
    }
    char line[160];
    std::snprintf(line, sizeof line, "net: desync: packet %d from player %d refused (%s); the player is dropped", type,
                  from, why ? why : "");
    Say(line);
    ++g_droppedPeers;
    CloseLink(from, plat::kNetDropRefused);
}

void NetRefuseSlot(int32_t slot, int32_t type, const char* why) {
    if (slot < 0 || slot >= kNetSlots) return;
    const int32_t player = g_NetPlayerSlot[slot].playerId;
    const bool live = NetSlotLive(slot);
    char line[160];
    std::snprintf(line, sizeof line, "net: desync: packet %d from player %d refused (%s); the player is dropped", type,
                  player, why ? why : "");
    Say(line);
    ++g_droppedPeers;
    g_refused[slot] = true;
    NetMarkSlotDropped(slot);
    ForgetQueuedOf(slot);
    // Every other machine hears why: it takes note, and holds it against
    // this machine's next table check (which names whom it refused); it
    // drops the player only on what it got itself.
    if (live) {
        const std::vector<uint8_t> p = NetMakeRefusal(g_NetOwnSlot, NetNextSequence(), slot, type, why);
        for (int32_t i = 0; i < kNetSlots; ++i)
            if (i != g_NetOwnSlot && NetSlotLive(i))
                NetSendPacket(g_localPlayer, g_NetPlayerSlot[i].playerId, p.data(), int32_t(p.size()));
    }
    CloseLink(player, plat::kNetDropRefused);
}

bool NetSlotRefused(int32_t slot) { return slot >= 0 && slot < kNetSlots && g_refused[slot]; }

int32_t NetRefusalsTold(int32_t slot) { return slot >= 0 && slot < kNetSlots ? g_told[slot] : 0; }

void NetDropUnanswered(int32_t slot, const char* what) {
    if (!NetSlotLive(slot)) return;
    const int32_t player = g_NetPlayerSlot[slot].playerId;
    char line[200];
    std::snprintf(line, sizeof line, "net: player %d (slot %d) did not answer in time (%s): the player is dropped",
                  player, slot, what);
    Say(line);
    std::snprintf(line, sizeof line, "%s did not answer in time and is left out.", NetSlotName(slot).c_str());
    TacticalView().ShowAwaited(line);
    ++g_droppedPeers;
    NetMarkSlotDropped(slot);
    ForgetQueuedOf(slot);
    CloseLink(player, plat::kNetDropUnanswered);
}

// ---- The end of the network game --------------------------------------------------

void NetEndGame(int32_t reason, int32_t value) {
    if (g_end.reason != NET_END_NONE || reason == NET_END_NONE) return;
    g_end = GameEnd{reason, value, false};
    const std::string text = NetEndText();
    Say(("net: the network game ends: " + text).c_str());
    if (reason > NET_END_RECORDS) return;
    // The one word every machine obeys: each that ends tells every other.
    const std::vector<uint8_t> p = NetMakeGameEnd(g_NetOwnSlot, NetNextSequence(), reason, value);
    for (int32_t i = 0; i < kNetSlots; ++i)
        if (i != g_NetOwnSlot && NetSlotLive(i))
            NetSendPacket(g_localPlayer, g_NetPlayerSlot[i].playerId, p.data(), int32_t(p.size()));
}

bool NetGameEnded() { return g_end.reason != NET_END_NONE; }
int32_t NetEndReasonNow() { return g_end.reason; }
int32_t NetDroppedByOthers() { return g_droppedMe; }

std::string NetEndText() {
    char text[256] = {};
    switch (g_end.reason) {
    case NET_END_TURN:
        std::snprintf(text, sizeof text, "The players' games differ after game turn %d. The network game ends.",
                      g_end.value);
        break;
    case NET_END_HANDROUND:
        std::snprintf(text, sizeof text, "The players' games differ as the mission starts. The network game ends.");
        break;
    case NET_END_RECORDS:
        // What happened, not whom to blame: the player named may be the
        // one a liar said he lacked.
        std::snprintf(text, sizeof text,
                      "The players' records of player %d's soldiers differ. The network game ends.", g_end.value);
        break;
    case NET_END_LEFT_OUT:
        std::snprintf(text, sizeof text, "%s: they went on without it, and no other player is left. The network game ends.",
                      g_end.value == plat::kNetDropRefused ? "The other players refused what this machine sent"
                                                           : "This machine did not answer the other players in time");
        break;
    case NET_END_ALONE: std::snprintf(text, sizeof text, "No other player is left. The network game ends."); break;
    default: break;
    }
    return text;
}

bool NetShowEnd() {
    if (g_end.reason == NET_END_NONE) return false;
    if (!g_end.shown) {
        g_end.shown = true;
        plat::MessageBox(NetEndText(), "Network Message!", plat::MB_OK);
    }
    return true;
}

namespace {

void ApplyGeneric(const NetPacketHeader& h) {
    const int16_t slot = int16_t(h.slot);
    switch (h.sub) {
    case NET_GEN_ARRIVED: g_NetReply.arrived[slot] = 1; break;
    case NET_GEN_ACK:
        if (g_NetReply.eventAnswers[slot] < INT16_MAX) ++g_NetReply.eventAnswers[slot];
        break;
    case NET_GEN_START: g_NetReply.startBarrier[slot] = 1; break;
    case NET_GEN_STATEPASSED:
        // The end of the sender's own records of the hand-round.
        g_NetReply.statePassed = slot;
        g_handEnded[slot] = true;
        break;
    case NET_GEN_ACTIONACK:
        if (g_NetReply.actionAnswers[slot] < INT16_MAX) ++g_NetReply.actionAnswers[slot];
        break;
    case NET_GEN_BARRIER: g_NetReply.barrier[slot] = 1; break;
    default: break;
    }
}

bool g_applyingEvent = false;

void ApplyEvent(int32_t code, const int32_t a[5]) {
    // What an event runs may want to tell the others itself; that must not
    // nest an acknowledged exchange inside this dispatch.
    const bool outer = g_applyingEvent;
    g_applyingEvent = true;
    // NetAdmitEvent checked every number against the tables before this runs.
    const auto s = [&](int i) { return int16_t(a[i]); };
    switch (code) {
    case NET_EV_CLEARMESHITEM: ClearMeshItemAt(s(1), s(2), s(3)); break;
    case NET_EV_SETHELDITEM: SetCharHeldItem(s(1), s(2)); break;
    case NET_EV_CANISTERFLAG: UpdateCanisterFlag(s(0), s(1), s(2), s(3)); break;
    case NET_EV_CELLCANISTER: SetCellCanister(s(0), s(1), s(2), s(3)); break;
    case NET_EV_ITEMLOCKIND: SetItemLocKind(s(1), s(2)); break;
    case NET_EV_ITEMLOCATION: SetItemLocation(s(1), int16_t(a[2] & 0xffff)); break;
    case NET_EV_PLACECANISTER: ExchangeScreen().PlaceCanister(a[0], a[1], a[2], a[3]); break;
    case NET_EV_PLACEINMESH: PlaceItemInMeshChecked(s(0), s(1), s(2), s(3), s(4)); break;
    case NET_EV_CELLCODEGROUP: SetCellCodeGroup(s(0), s(1), s(2), s(3), s(4)); break;
    default: break;
    }
    g_applyingEvent = outer;
}

// Set when this machine's generator took the mission seed (the host's own
// broadcast or its RANDNUM): a joiner that passes the first barrier without
// it would play on with its start-up seed and drift apart unnoticed.
bool g_seedReceived = false;

void ReSeed(int32_t seed) {
    SeedGameRandom(seed);
    g_seedReceived = true;
}

// Applies a checked packet from the sender's slot (-1 when unseated);
// false when the game refused its record.
bool ApplyPacket(const uint8_t* p, const NetPacketHeader& h, int32_t sender) {
    switch (h.type) {
    case PKT_GENERIC: ApplyGeneric(h); return true;
    case PKT_ACTION:
        // Acknowledged at once; only the action wait applies it, so a nested
        // loop that takes it loses nothing.
        g_actions.push_back({NetGetS32(p + 16), std::vector<uint8_t>(p + 24, p + 24 + kTeamRecordSize), ++g_arrivals});
        NetSendReply(h.slot, NET_GEN_ACTIONACK);
        return true;
    case PKT_CHARACTER:
        if (!ApplyCharacterPayload(p + 16, kCharacterPayloadBytes)) return false;
        NetSendReply(h.slot, NET_GEN_ACK);
        return true;
    case PKT_ITEMS: {
        const int32_t count = NetGetS32(p + 20);
        if (!DecodeItemBlock(NetGetS32(p + 16), count, p + 24, size_t(count) * kItemRecordBytes)) return false;
        NetSendReply(h.slot, NET_GEN_ACK);
        return true;
    }
    case PKT_PLACEMENT:
        if (!NetApplyPlacement(NetGetS32(p + 16), p + 20)) return false;
        NetSendReply(h.slot, NET_GEN_ACK);
        return true;
    case PKT_ROSTERFLAGS: {
        if (!ApplyRosterFlagsPayload(p + 16, kSideTableBytes)) return false;
        NetSendReply(h.slot, NET_GEN_ACK);
        return true;
    }
    case PKT_RANDNUM: ReSeed(NetGetS32(p + 16)); return true;
    case PKT_RANDOMCHECK: {
        // The header's slot field carries the sender's draw count.
        if (sender < 0) return true;
        size_t queued = 0;
        for (const PendingCheck& c : g_checks) queued += c.slot == sender ? 1 : 0;
        if (queued >= kMaxPendingChecks) {
            NetRefuseSlot(sender, h.type, "more random checks than his orders use");
            return true;
        }
        g_checks.push_back({sender, h.slot});
        return true;
    }
    case PKT_EVENT: {
        PendingEvent e{sender, h.sub, {}, 0};
        for (int i = 0; i < 5; ++i) e.args[i] = NetGetS32(p + 16 + 4 * i);
        if (h.sub == NET_EV_STEPRESULT) {
            if (CountIf(g_steps, [sender](const PendingStep& q) { return q.slot == sender; }) >= kStepBudget) {
                NetRefuseSlot(sender, h.type, "more step results than a turn has");
                return true;
            }
            g_steps.push_back({sender, int16_t(e.args[0])});
        } else if (h.sub != NET_EV_ACKONLY) {
            if (CountIf(g_events, [sender](const PendingEvent& q) { return q.slot == sender; }) >= kEventBudget) {
                NetRefuseSlot(sender, h.type, "more remote events than an exchange sends");
                return true;
            }
            e.arrival = ++g_arrivals;
            g_events.push_back(e);
        }
        NetSendReply(h.slot, NET_GEN_ACK);
        return true;
    }
    case PKT_TABLECHECK: {
        if (CountIf(g_tableChecks, [sender, &h](const PendingTableCheck& c) {
                return c.slot == sender && c.point == h.sub;
            }) >= kTableCheckBudget) {
            NetRefuseSlot(sender, h.type, "more table checks than two turns have");
            return true;
        }
        // What the sender had said he refused when it came: he said it
        // before this check, on the same link.
        PendingTableCheck c{sender, h.sub, NetGetS32(p + 16), {}};
        c.check.live = p[20];
        c.check.refused = p[21];
        c.check.told = g_told[sender];
        NetTableDigest& d = c.check.digest;
        uint64_t* parts[kNetDigestTables] = {&d.teams, &d.soldiers, &d.items, &d.placements,
                                             &d.generator, &d.cells, &d.vehicles};
        for (int i = 0; i < kNetDigestTables; ++i)
            *parts[i] = uint64_t(uint32_t(NetGetS32(p + 24 + 8 * i))) |
                        uint64_t(uint32_t(NetGetS32(p + 28 + 8 * i))) << 32;
        g_tableChecks.push_back(c);
        return true;
    }
    case PKT_REFUSAL: {
        // Another machine's word: noted (and held against its next table
        // check), never obeyed: this machine judges what it got itself.
        const int32_t refused = NetGetS32(p + 16);
        char why[kRefusalReasonSize + 1] = {};
        std::memcpy(why, p + 24, kRefusalReasonSize);
        for (char& ch : why)
            if (ch && (ch < ' ' || ch > '~')) ch = '?';
        char line[200];
        std::snprintf(line, sizeof line, "net: slot %d says it refused what slot %d sent (packet %d: %s)", sender,
                      refused, NetGetS32(p + 20), why);
        Say(line);
        g_told[sender] |= 1 << refused;
        return true;
    }
    case PKT_HANDROUND: {
        int16_t& word = g_handReports[NetGetS32(p + 16)][sender];
        if (word != 0) {
            char line[120];
            std::snprintf(line, sizeof line, "net: a second word of slot %d on the records of slot %d is not taken",
                          sender, NetGetS32(p + 16));
            LOG_MSG(line);
            return true;
        }
        word = int16_t(NetGetS32(p + 20) + 1);
        return true;
    }
    case PKT_GAMEEND: {
        char line[96];
        std::snprintf(line, sizeof line, "net: slot %d ends the network game", sender);
        Say(line);
        NetEndGame(h.sub, NetGetS32(p + 16));
        return true;
    }
    default: return true;   // the self-test's blank types carry nothing
    }
}

}  // namespace

// ---- Layouts -------------------------------------------------------------------

size_t NetPacketSize(int32_t type) {
    const TypeSize* r = Rule(type);
    return r ? r->size : 0;
}

void NetPutS32(uint8_t* out, int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(u >> (8 * i));
}

int32_t NetGetS32(const uint8_t* in) {
    return int32_t(uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24);
}

void NetPutHeader(uint8_t* out, const NetPacketHeader& h) {
    NetPutS32(out, h.type);
    NetPutS32(out + 4, h.sub);
    NetPutS32(out + 8, h.slot);
    NetPutS32(out + 12, h.sequence);
}

NetPacketHeader NetGetHeader(const uint8_t* in) {
    return {NetGetS32(in), NetGetS32(in + 4), NetGetS32(in + 8), NetGetS32(in + 12)};
}

std::vector<uint8_t> NetMakeGeneric(int32_t subCode, int32_t slot, int32_t sequence) {
    return Make(PKT_GENERIC, subCode, slot, sequence);
}

std::vector<uint8_t> NetMakeRandNum(int32_t seed, int32_t sequence) {
    std::vector<uint8_t> p = Make(PKT_RANDNUM, 1, 0, sequence);
    NetPutS32(&p[16], seed);
    return p;
}

std::vector<uint8_t> NetMakeRandomCheck(int32_t drawCount, int32_t sequence) {
    return Make(PKT_RANDOMCHECK, 1, drawCount, sequence);
}

std::vector<uint8_t> NetMakeEvent(int32_t code, int32_t slot, int32_t sequence, const int32_t args[5]) {
    std::vector<uint8_t> p = Make(PKT_EVENT, code, slot, sequence);
    for (int i = 0; i < 5; ++i) NetPutS32(&p[16 + 4 * size_t(i)], args[i]);
    return p;
}

std::vector<uint8_t> NetMakeAction(int32_t slot, int32_t sequence, int32_t side, const uint8_t* teamRecord) {
    std::vector<uint8_t> p = Make(PKT_ACTION, 1, slot, sequence);
    NetPutS32(&p[16], side);
    std::memcpy(&p[24], teamRecord, kTeamRecordSize);
    return p;
}

std::vector<uint8_t> NetMakeCharacter(int32_t slot, int32_t sequence, int32_t index, const uint8_t* msnChar) {
    std::vector<uint8_t> p = Make(PKT_CHARACTER, 0, slot, sequence);
    NetPutS32(&p[16], index);
    std::memcpy(&p[24], msnChar, kMsnCharSize);
    return p;
}

std::vector<uint8_t> NetMakeItemBlock(int32_t slot, int32_t sequence, int32_t first, int32_t count,
                                      const uint8_t* items) {
    std::vector<uint8_t> p = Make(PKT_ITEMS, 0, slot, sequence);
    const int32_t n = count < 0 ? 0 : count > kItemBlockMax ? kItemBlockMax : count;
    NetPutS32(&p[16], first);
    NetPutS32(&p[20], n);
    if (n > 0) std::memcpy(&p[24], items, size_t(n) * kItemRecordSize);
    return p;
}

std::vector<uint8_t> NetMakePlacement(int32_t slot, int32_t sequence, int32_t index, const uint8_t* placement) {
    std::vector<uint8_t> p = Make(PKT_PLACEMENT, 0, slot, sequence);
    NetPutS32(&p[16], index);
    std::memcpy(&p[20], placement, kPlacementSize);
    return p;
}

std::vector<uint8_t> NetMakeRosterFlags(int32_t slot, int32_t sequence, const int16_t flags[kRosterFlagCount]) {
    std::vector<uint8_t> p = Make(PKT_ROSTERFLAGS, 0, slot, sequence);
    for (int32_t i = 0; i < kRosterFlagCount; ++i) {
        p[16 + 2 * size_t(i)] = uint8_t(uint16_t(flags[i]));
        p[17 + 2 * size_t(i)] = uint8_t(uint16_t(flags[i]) >> 8);
    }
    return p;
}

std::vector<uint8_t> NetMakeTableCheck(int32_t slot, int32_t sequence, int32_t point, int32_t turn,
                                       const NetTableDigest& d, int32_t liveMask, int32_t refusedMask) {
    std::vector<uint8_t> p = Make(PKT_TABLECHECK, point, slot, sequence);
    NetPutS32(&p[16], turn);
    p[20] = uint8_t(liveMask & 15);
    p[21] = uint8_t(refusedMask & 15);
    const uint64_t parts[kNetDigestTables] = {d.teams, d.soldiers, d.items, d.placements, d.generator, d.cells, d.vehicles};
    for (int i = 0; i < kNetDigestTables; ++i) {
        NetPutS32(&p[24 + 8 * size_t(i)], int32_t(uint32_t(parts[i])));
        NetPutS32(&p[28 + 8 * size_t(i)], int32_t(uint32_t(parts[i] >> 32)));
    }
    return p;
}

std::vector<uint8_t> NetMakeRefusal(int32_t slot, int32_t sequence, int32_t refused, int32_t type, const char* why) {
    std::vector<uint8_t> p = Make(PKT_REFUSAL, 1, slot, sequence);
    NetPutS32(&p[16], refused);
    NetPutS32(&p[20], type);
    const size_t n = why ? strnlen(why, kRefusalReasonSize - 1) : 0;
    if (n) std::memcpy(&p[24], why, n);
    return p;
}

std::vector<uint8_t> NetMakeHandRound(int32_t slot, int32_t sequence, int32_t owner, int32_t holds) {
    std::vector<uint8_t> p = Make(PKT_HANDROUND, 1, slot, sequence);
    NetPutS32(&p[16], owner);
    NetPutS32(&p[20], holds);
    return p;
}

std::vector<uint8_t> NetMakeGameEnd(int32_t slot, int32_t sequence, int32_t reason, int32_t value) {
    std::vector<uint8_t> p = Make(PKT_GAMEEND, reason, slot, sequence);
    NetPutS32(&p[16], value);
    return p;
}

std::vector<uint8_t> NetMakeBlank(int32_t type, int32_t sequence) { return Make(type, 0, 0, sequence); }

// ---- Receive, send and start ----------------------------------------------------

int32_t NetReceivePacket() {
    if (!g_NetGameState.netMission) return 0;
    // Its own buffer per call: an operation a packet runs may wait and take
    // packets itself. Nothing reads past the length taken, so it is not
    // cleared (a wait takes nothing on most of its passes).
    uint8_t buffer[kLinkPayloadSize];
    int32_t length = sizeof buffer, from = 0, to = 0, stamp = 0;
    const int32_t rc = QNNetReceive(buffer, &length, &from, &to, &stamp);
    if (rc == -22) return rc;
    if (rc != 0) {
        ShowNetError("TESTING", NetErrorToDP(rc));
        return rc;
    }
    if (from == 0) {   // a system notice that reached the head of the queue
        NetSystemMessageHandler(buffer, length, 0, to);
        return 0;
    }
    // Every kind has its budget: a sender who floods one is refused as it
    // comes, whatever the kind (a record kept back for its turn counts now).
    const int32_t slot = NetFindSlotById(from);
    const char* why = nullptr;
    if (slot >= 0 && NetSlotLive(slot) && !NetChargeBudget(buffer, size_t(length), slot, &why)) {
        NetRefuseSlot(slot, length >= 4 ? NetGetS32(buffer) : 0, why);
        return 0;
    }
    if (DeferRecord(buffer, length, from)) return 0;
    return Dispatch(buffer, length, from);
}

int32_t NetReceiveAll() {
    if (!g_NetGameState.netMission) return 0;
    int32_t taken = 0;
    while (taken < kNetReceiveAllMax) {
        const int32_t rc = NetReceivePacket();
        if (rc < 0) break;   // nothing waits, or the take failed
        ++taken;
        if (!g_NetGameState.netMission) break;   // a packet ended the mission's network
    }
    return taken;
}

namespace {

// The hand-round's records and the end of them, which a player sends only
// in his own turn of it.
bool HandRoundRecord(const uint8_t* p, int32_t length) {
    if (length < int32_t(kNetHeaderSize)) return false;
    const int32_t type = NetGetS32(p);
    if (size_t(length) != NetPacketSize(type)) return false;
    return type == PKT_ITEMS || type == PKT_CHARACTER || type == PKT_PLACEMENT || type == PKT_ROSTERFLAGS ||
           (type == PKT_GENERIC && NetGetS32(p + 4) == NET_GEN_STATEPASSED);
}

// A player whose turn of the hand-round has not come on this machine yet
// (he saw the turn before his end sooner) waits: his records are taken, and
// answered, when it comes. Each player's are checked against the tables as
// the players before him left them.
bool DeferRecord(const uint8_t* p, int32_t length, int32_t from) {
    if (!(NetMissionPhase() & (kNetPhaseRelay | kNetPhaseFinal)) || !HandRoundRecord(p, length)) return false;
    const int32_t slot = NetFindSlotById(from);
    if (slot < 0 || !NetSlotLive(slot) || slot == g_handTurn) return false;
    if (CountIf(g_deferred, [from](const DeferredRecord& d) { return d.from == from; }) >= kDeferredBudget) {
        NetRefuseSlot(slot, NetGetS32(p), "more hand-round records than a player has");
        return true;
    }
    g_deferred.push_back({from, slot, std::vector<uint8_t>(p, p + length)});
    return true;
}

// Applies a packet from the player; `keptFor`: a record of the hand-round
// kept back for that slot's turn, which counts even when he left after
// sending it (his leave came after it).
int32_t Dispatch(const uint8_t* buffer, int32_t length, int32_t from, int32_t keptFor) {
    // What a dropped player sent before his link closed is his no more.
    if (keptFor < 0 && NetFindSlotById(from) < 0 && NetPlayerGone(from)) {
        ++g_unrecognised;
        return 0;
    }
    const char* why = nullptr;
    const NetVerdict verdict = keptFor >= 0 ? NetCheckKeptRecord(buffer, size_t(length), keptFor, &why)
                                            : NetCheckPacket(buffer, size_t(length), from, &why);
    const int32_t type = length >= 4 ? NetGetS32(buffer) : 0;
    switch (verdict) {
    case NetVerdict::LobbyRecord: return 0;
    case NetVerdict::Ignore:
        ++g_unrecognised;
        // A peer's type of 0 or below must not read as "nothing waits" or a
        // failed take.
        return type > 0 ? type : 0;
    case NetVerdict::DropPeer: DropPeer(from, type, why); return 0;
    case NetVerdict::Apply: break;
    }
    const NetPacketHeader h = NetGetHeader(buffer);
    const int32_t slot = keptFor >= 0 ? keptFor : NetFindSlotById(from);
    if (slot >= 0) {
        // Nothing depends on the numbers; one that does not grow is worth a line.
        if (h.sequence <= g_lastSequence[slot]) {
            char line[96];
            std::snprintf(line, sizeof line, "net: packet %d from slot %d numbered %d after %d", type, slot, h.sequence,
                          g_lastSequence[slot]);
            LOG_MSG(line);
        }
        g_lastSequence[slot] = h.sequence;
    }
    if (!ApplyPacket(buffer, h, slot)) {
        DropPeer(from, type, "record refused");
        return 0;
    }
    return type;
}

}  // namespace

// ---- The hand-round's bookkeeping ------------------------------------------------

void NetSetHandTurn(int32_t slot) { g_handTurn = slot; }
int32_t NetHandTurn() { return g_handTurn; }
bool NetHandRecordsEnded(int32_t slot) { return slot >= 0 && slot < kNetSlots && g_handEnded[slot]; }

int32_t NetHandReport(int32_t owner, int32_t from) {
    if (owner < 0 || owner >= kNetSlots || from < 0 || from >= kNetSlots) return -1;
    return g_handReports[owner][from] - 1;
}

void NetTakeDeferredRecords(int32_t slot) {
    for (;;) {
        auto it = std::find_if(g_deferred.begin(), g_deferred.end(), [slot](const DeferredRecord& d) { return d.slot == slot; });
        if (it == g_deferred.end()) return;
        const DeferredRecord d = std::move(*it);
        g_deferred.erase(it);
        Dispatch(d.bytes.data(), int32_t(d.bytes.size()), d.from, slot);
    }
}

int32_t NetHandTurnsTaken() { return g_handTurnsTaken; }
void NetSetHandTurnsTaken(int32_t slot) { g_handTurnsTaken = slot; }

void NetEndHandRound() {
    g_handTurn = -1;
    g_handTurnsTaken = -1;
    g_deferred.clear();
}

void NetResetHandRound() {
    NetEndHandRound();
    for (int32_t i = 0; i < kNetSlots; ++i) {
        g_handEnded[i] = false;
        for (int32_t j = 0; j < kNetSlots; ++j) g_handReports[i][j] = 0;
    }
}

// ---- Table checks ------------------------------------------------------------------

bool NetTakeTableCheck(int32_t slot, int32_t point, int32_t turn, NetTableCheck* out) {
    for (auto it = g_tableChecks.begin(); it != g_tableChecks.end(); ++it)
        if (it->slot == slot && it->point == point && it->turn == turn) {
            if (out) *out = it->check;
            g_tableChecks.erase(it);
            return true;
        }
    return false;
}

int32_t NetSendPacket(int32_t from, int32_t to, const void* packet, int32_t size) {
    return QNNetSend(from, to, packet, size, 5, 1) == 0 ? 1 : 0;
}

int32_t NetNextSequence() { return ++g_sequence; }
int32_t NetLocalPlayerId() { return g_localPlayer; }
int32_t NetUnrecognisedCount() { return g_unrecognised; }
int32_t NetDroppedPeerCount() { return g_droppedPeers; }
bool NetApplyingEvent() { return g_applyingEvent; }
void NetSetApplyingEvent(bool on) { g_applyingEvent = on; }

int32_t NetPendingActionCount() { return int32_t(g_actions.size()); }

bool NetTakeStepResultOf(int32_t slot, int16_t* value) {
    for (auto it = g_steps.begin(); it != g_steps.end(); ++it)
        if (it->slot == slot) {
            *value = it->value;
            g_steps.erase(it);
            return true;
        }
    return false;
}

int32_t NetPendingStepResultCount() { return int32_t(g_steps.size()); }

int32_t NetCompareRandomCheck(int32_t slot) {
    for (auto it = g_checks.begin(); it != g_checks.end(); ++it) {
        if (it->slot != slot) continue;
        const int32_t sent = it->count;
        g_checks.erase(it);
        const int32_t own = RandomMainDrawCount();
        if (sent == own) return 1;
        // The sender's count is not where his orders put it: his refusal on
        // this machine, said once; a real divergence the tables' comparison
        // shows.
        char why[kRefusalReasonSize];
        std::snprintf(why, sizeof why, "random numbers out of step (%d against %d)", sent, own);
        if (NetSlotLive(slot)) NetRefuseSlot(slot, PKT_RANDOMCHECK, why);
        return 0;
    }
    return -1;
}

int32_t NetPendingActionCountOf(int32_t side) {
    int32_t n = 0;
    for (const PendingAction& a : g_actions) n += a.side == side ? 1 : 0;
    return n;
}

bool NetTakePendingActionOf(int32_t side, uint8_t teamRecord[kTeamRecordSize]) {
    for (auto it = g_actions.begin(); it != g_actions.end(); ++it)
        if (it->side == side) {
            std::memcpy(teamRecord, it->record.data(), kTeamRecordSize);
            g_actions.erase(it);
            return true;
        }
    return false;
}

int32_t NetApplyEventsOf(int32_t slot) {
    // Up to the slot's next order: what comes after it belongs after it.
    uint64_t limit = UINT64_MAX;
    for (const PendingAction& a : g_actions)
        if (a.side == slot) {
            limit = a.arrival;
            break;
        }
    int32_t applied = 0;
    for (;;) {
        auto it = std::find_if(g_events.begin(), g_events.end(),
                               [slot](const PendingEvent& e) { return e.slot == slot; });
        if (it == g_events.end() || it->arrival > limit) return applied;
        const PendingEvent e = *it;
        g_events.erase(it);
        const char* why = nullptr;
        if (!NetAdmitEvent(slot, e.code, e.args, &why)) {
            NetRefuseSlot(slot, PKT_EVENT, why);
            return applied;
        }
        ApplyEvent(e.code, e.args);
        ++applied;
    }
}

int32_t NetPendingEventCount() { return int32_t(g_events.size()); }

bool NetTakePendingAction(int32_t* side, uint8_t teamRecord[kTeamRecordSize]) {
    if (g_actions.empty()) return false;
    if (side) *side = g_actions.front().side;
    std::memcpy(teamRecord, g_actions.front().record.data(), kTeamRecordSize);
    g_actions.pop_front();
    return true;
}

int32_t NetBroadcastSeed() {
    const int32_t seed = int32_t(plat::GetTime());
    ReSeed(seed);
    const std::vector<uint8_t> p = NetMakeRandNum(seed, NetNextSequence());
    return NetSendPacket(g_localPlayer, 0, p.data(), int32_t(p.size()));
}

// System notices are handled from the pump while a network game runs.
int32_t SystemGate() { return g_NetGameState.netGame || g_NetGameState.netMission; }

void NetPumpTick() {
    QNDPlayPumpTick();
    NetSendSignOfLife();
}

void NetSendSignOfLife() {
    if (!g_NetGameState.netGame || !g_NetGameState.netMission || g_localPlayer == 0 || NetLobbyRunning() ||
        NetGameEnded())
        return;
    const uint64_t now = plat::NetNowMs();
    if (g_lastSign != 0 && now - g_lastSign < NetSignOfLifeMs()) return;
    plat::NetSession* session = QNDPlaySession();
    if (!session || !session->IsOpen()) return;
    g_lastSign = now;
    const std::vector<uint8_t> p =
        NetMakeGeneric(NetWaitingForAPlayer() || g_inBox ? NET_GEN_WAITING : NET_GEN_ALIVE, g_NetOwnSlot, NetNextSequence());
    NetSendPacket(g_localPlayer, 0, p.data(), int32_t(p.size()));
}

namespace {
// While a message box waits for its player's answer: the sign of life, and
// the game packets that came (answered as any wait answers them, so nobody
// waits on this machine's acknowledgements meanwhile); the session's
// notices wait for the pump.
void NetBoxTick() {
    g_inBox = true;
    NetSendSignOfLife();
    g_inBox = false;
    if (!g_NetGameState.netMission) return;
    for (int32_t n = 0; n < kNetReceiveAllMax; ++n) {
        int32_t from = 0, type = 0, size = 0;
        if (QNLMMQPeekHead(&from, &type, &size) != 0 || from == 0) break;
        if (NetReceivePacket() < 0) break;
    }
}
}  // namespace

// A lobby record that comes once the lobby has ended (every player sends
// the start to all, and the first start ends the others' lobbies) is taken
// by no screen before the mission: the host's leave behind it would be heard
// only when the mission starts.
bool StaleLobbyRecord(int32_t type, int32_t size) {
    return g_NetGameState.netGame && !NetLobbyRunning() && size == int32_t(kLobbyRecordSize) && type >= LOBBY_PLAYER &&
           type <= LOBBY_SIDERELAY;
}

int32_t QNNetSpy() {
    g_QNDPlayCallbackTable.systemHandler = NetSystemMessageHandler;
    g_QNDPlayCallbackTable.chatHandler = NetChatHandler;
    g_QNDPlayCallbackTable.pumpSystemGate = SystemGate;
    g_QNDPlayCallbackTable.pumpDiscards = StaleLobbyRecord;
    plat::SetBoxTick(NetBoxTick);
    g_localPlayer = QNNetStart(plat::kMainWindow, 0);
    // Shutdown closes a network game that is still open.
    if (g_localPlayer != 0) g_NetGameOpen = 1;
    return g_localPlayer;
}

int32_t NetCheckLobbyLaunch() {
    const int32_t id = QNNetStartLobby(plat::kMainWindow, 0, 0, 0);
    if (id == 0) return 0;
    g_localPlayer = id;
    g_NetGameOpen = 1;
    plat::MessageBox(id == 1 ? "Application - Lobby Launched - Server Mode!" : "Application - Lobby Launched - Player Mode!",
                     "NETWORK MESSAGE", plat::MB_OK);
    return id;
}

void NetClose() {
    // Safe to run twice: a kick and then a time-out may both close.
    QNNetClose();
    NetSetMissionPhase(kNetPhaseSetup);
    g_NetGameOpen = 0;
    g_localPlayer = 0;
    NetForgetMissionQueues();
    g_seedReceived = false;
}

void NetForgetMissionQueues() {
    NetForgetGonePlayers();
    g_actions.clear();
    g_events.clear();
    g_steps.clear();
    g_checks.clear();
    g_tableChecks.clear();
    for (bool& r : g_refused) r = false;
    for (int32_t& t : g_told) t = 0;
    g_droppedMe = 0;
    g_end = GameEnd{};
    g_lastSign = 0;
    NetResetHandRound();
    NetRulesForgetLifts();
    NetResetBudgets();
}

void NetForgetSeed() { g_seedReceived = false; }
bool NetSeedReceived() { return g_seedReceived; }

int32_t NetCheckSeedReceived() {
    if (g_seedReceived) return 1;
    if (NetGameEnded()) NetShowEnd();
    else if (NetHostLeft()) NetShowHostLeft();
    else plat::MessageBox("Net Seed Error", "*ERROR*", plat::MB_OK);
    NetClose();
    return 0;
}

bool NetHostLeft() {
    const int32_t own = g_NetOwnSlot;
    return g_NetGameState.netGame && own > 0 && own < kNetSlots && g_NetPlayerSlot[0].dropped != 0;
}

void NetShowHostLeft() { plat::MessageBox("The host has left the game!", "Network Message!", plat::MB_OK); }

int32_t NetGetPlayerName(int32_t playerId, char* buffer, int32_t length) {
    if (QNNPlayerEnumList() != 0 || !buffer || length <= 0) return 0;
    for (const auto& e : NetPlayerList())
        if (e.id == playerId) {
            std::snprintf(buffer, size_t(length), "%.*s", int(sizeof e.shortName), e.shortName);
            return 1;
        }
    return 0;
}

// ---- System messages and chat (main thread) --------------------------------------

namespace {

// A mission under way (its hand-round or its turns).
bool InMission() { return g_NetGameState.netMission && NetMissionPhase() != kNetPhaseSetup; }

// The leave of a player as this machine sees it, on the panel's list.
void SayLeft(int32_t slot) {
    if (!g_NetGameState.netGame) return;
    char format[256] = {};
    NetTableText(266, format, sizeof format);
    std::string line;
    FormatText(&line, format, {slot});
    TacticalView().ChatLine(line.c_str(), -1);
}

// A machine whose every other player has dropped it plays on with nobody:
// it ends the network game, whatever its tables say (a machine that saw the
// others leave plays on: the mission decides who is left to win). Left out
// while its player still chose his squad or his kit, it has no mission to
// start either.
void CheckLeftAlone() {
    if (!g_NetGameState.netMission || NetGameEnded() || g_droppedMe == 0) return;
    for (int32_t i = 0; i < kNetSlots; ++i)
        if (i != g_NetOwnSlot && NetSlotLive(i)) return;
    NetEndGame(NET_END_LEFT_OUT, g_droppedMe);
}

}  // namespace

int32_t NetSystemMessageHandler(const uint8_t* m, int32_t size, int32_t, int32_t) {
    if (size < int32_t(kNetSysMessageSize)) return 0;
    const int32_t type = NetGetS32(m), player = NetGetS32(m + 4);
    char name[32] = {};
    std::memcpy(name, m + 8, 31);
    const char* shown = name[0] ? name : "Unknown";
    // A running lobby hears of every leave: a guest whose host left ends it.
    const bool hostInLobby = (QNDPlayIsHost() || NetLobbyRunning()) && !g_NetGameState.netMission;
    switch (type) {
    case kNetSysCreatePlayer:
        if (hostInLobby) NetLobbyPlayerJoined(shown, player);
        break;
    case kNetSysDestroyPlayer: {
        if (hostInLobby) {
            NetLobbyPlayerLeft(shown, player);
            break;
        }
        const int32_t slot = NetFindSlotById(player);
        if (slot < 0) break;   // nobody seated under that id: nothing to show
        if (InMission()) {
            char line[64];
            std::snprintf(line, sizeof line, "net: slot %d has left", slot);
            Say(line);
        }
        NetMarkSlotDropped(slot);
        SayLeft(slot);
        CheckLeftAlone();
        break;
    }
    case kNetSysDroppedBy: {
        // The player closes his link to this machine on his own evidence:
        // he has left this machine's game, and this machine knows it was the
        // one dropped. In the lobby his leave is told as any leave.
        const int32_t slot = NetFindSlotById(player);
        if (slot < 0 || hostInLobby || NetLobbyRunning()) break;
        const int32_t reason = NetGetS32(m + 8);
        char line[120];
        std::snprintf(line, sizeof line, "net: slot %d drops this machine (%s)", slot,
                      reason == plat::kNetDropRefused ? "it refused what this machine sent" : "this machine did not answer");
        Say(line);
        g_droppedMe = reason;
        NetMarkSlotDropped(slot);
        SayLeft(slot);
        CheckLeftAlone();
        break;
    }
    case kNetSysSessionLost:
        // In a mission this machine has lost the last other player: it
        // plays with nobody, and says so once, when the game ends.
        if (InMission()) {
            NetEndGame(NET_END_ALONE, 0);
            break;
        }
        // In the lobby no game has started: the leave was told as a leave.
        if (g_NetGameState.netGame && !NetLobbyRunning()) {
            char text[256] = {};
            NetTableText(267, text, sizeof text);
            plat::MessageBox(text, "Timeout", plat::MB_OK);
        }
        break;
    case kNetSysHost: QNDPlayGetState()->host = 1; break;
    default: break;
    }
    return 1;
}

int32_t NetChatHandler(const uint8_t* m, int32_t size, int32_t from, int32_t) {
    char text[kChatTextSize + 1] = {};
    if (size > 4) std::memcpy(text, m + 4, size_t(std::min<int32_t>(size - 4, kChatTextSize)));
    if (g_NetGameState.netMission) {
        TacticalView().SetPanelInputEnabled(1);
        TacticalView().ChatLine(text, -1);
    } else {
        NetLobbyShowChat(from, text);   // drawn only while the lobby runs
    }
    return 1;
}

// ---- Self-test -------------------------------------------------------------------

int32_t NetSendTestPackets(uint32_t pauseMs) {
    if (!QNDPlaySession()) return 0;
    struct Test {
        int32_t type;
        const char* name;
    } const tests[] = {{PKT_GENERIC, "GENERIC"}, {PKT_ACTION, "ACTION"},   {PKT_AI, "AI"},
                       {PKT_ANIMATION, "ANIMATION"}, {PKT_CELL, "CELL"},   {PKT_CHARACTER, "CHARACTER"},
                       {PKT_CHARACTER_CRITICAL, "CHARCRTCL"}, {PKT_GLOBAL, "GLOBAL"}, {PKT_OBJECT, "OBJECT"},
                       {PKT_RANDNUM, "RANDNUM"}, {PKT_TURRET, "TURRET"}};
    int32_t sent = 0;
    for (const Test& t : tests) {
        const std::vector<uint8_t> p = NetMakeBlank(t.type, 0);
        const bool ok = NetSendPacket(g_localPlayer, 0, p.data(), int32_t(p.size())) == 1;
        std::printf(ok ? "Successfully sent %s message\n" : "Failed to send %s message\n", t.name);
        sent += ok ? 1 : 0;
        if (pauseMs) plat::SleepMs(pauseMs);
    }
    return sent;
}

void NetPacketsResetForTests() {
    g_sequence = 0;
    g_unrecognised = 0;
    g_droppedPeers = 0;
    g_localPlayer = 0;
    g_seedReceived = false;
    for (auto& q : g_lastSequence) q = 0;
    NetForgetMissionQueues();
    g_arrivals = 0;
    g_applyingEvent = false;
    NetRulesResetForTests();
    NetProtocolResetForTests();
    g_NetReply = NetReplyState{};
    NetLobbyResetForTests();
    g_NetGameOpen = 0;
    plat::SetBoxTick(nullptr);
}
KEZ_REGISTER_TEST_RESET(g_netPacketsResetRegistered, Net, &NetPacketsResetForTests);
