// The game packets: their exact layouts, the checks of every field a peer
// controls, and the dispatch that applies them on the main thread.
#include <algorithm>
#include <cstdio>
#include <string>
#include <cstring>
#include <deque>
#include <vector>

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

namespace {
HeadlessNetGame g_headlessNetGame;
}  // namespace
ImplSeat<INetGame> g_NetGameSeat{g_headlessNetGame};
NetReplyState g_NetReply;

namespace {


struct PendingAction {
    int32_t side;
    std::vector<uint8_t> record;
};

int32_t g_sequence = 0;
int32_t g_unrecognised = 0;
int32_t g_droppedPeers = 0;
int32_t g_localPlayer = 0;
int32_t g_lastSequence[kNetSlots] = {};
std::deque<PendingAction> g_actions;
struct PendingStep {
    int32_t slot;
    int16_t value;
};
std::deque<PendingStep> g_steps;
// More step results than any path has steps: a peer that sends them is not
// playing.
constexpr size_t kMaxPendingSteps = 4096;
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
    {PKT_EVENT, 36},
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

}  // namespace

void NetDropPeer(int32_t from, int32_t type, const char* why) {
    char line[160];
    std::snprintf(line, sizeof line, "net: desync: packet %d from player %d refused (%s); the player is dropped", type,
                  from, why ? why : "");
    std::fprintf(stderr, "%s\n", line);
    LOG_MSG(line);
    ++g_droppedPeers;
    NetMarkSlotDropped(NetFindSlotById(from));
    // The host may have dropped him for everyone already: then there is no
    // link left to close, and no failure to tell.
    bool linked = false;
    if (const plat::NetSession* session = QNDPlaySession())
        for (const plat::NetPlayerInfo& p : session->Players()) linked = linked || (p.id == from && !p.local);
    if (linked) QNNetPlayerDestroy(from);
}

namespace {

void ApplyGeneric(const NetPacketHeader& h) {
    const int16_t slot = int16_t(h.slot);
    switch (h.sub) {
    case NET_GEN_ARRIVED: g_NetReply.arrived[slot] = 1; break;
    case NET_GEN_ACK: g_NetReply.eventReply = slot; break;
    case NET_GEN_START: g_NetReply.startBarrier[slot] = 1; break;
    case NET_GEN_STATEPASSED: g_NetReply.statePassed = slot; break;
    case NET_GEN_ACTIONACK: g_NetReply.actionReply = slot; break;
    case NET_GEN_BARRIER: g_NetReply.barrier[slot] = 1; break;
    default: break;
    }
}

bool g_applyingEvent = false;

void ApplyEvent(const NetPacketHeader& h, const int32_t a[5]) {
    // What an event runs may want to tell the others itself; that must not
    // nest an acknowledged exchange inside this dispatch.
    const bool outer = g_applyingEvent;
    g_applyingEvent = true;
    // NetCheckPacket checked every number against its table before this runs.
    const auto s = [&](int i) { return int16_t(a[i]); };
    switch (h.sub) {
    case NET_EV_CLEARMESHITEM: ClearMeshItemAt(s(1), s(2), s(3)); break;
    case NET_EV_SETHELDITEM: SetCharHeldItem(s(1), s(2)); break;
    case NET_EV_CANISTERFLAG: UpdateCanisterFlag(s(0), s(1), s(2), s(3)); break;
    case NET_EV_CELLCANISTER: SetCellCanister(s(0), s(1), s(2), s(3)); break;
    case NET_EV_ITEMLOCKIND: SetItemLocKind(s(1), s(2)); break;
    case NET_EV_ITEMLOCATION: SetItemLocation(s(1), int16_t(a[2] & 0xffff)); break;
    case NET_EV_PLACECANISTER: NetGame().Man2Man_PlaceCanister(a[0], a[1], a[2], a[3]); break;
    case NET_EV_PLACEINMESH: PlaceItemInMeshChecked(s(0), s(1), s(2), s(3), s(4)); break;
    case NET_EV_CELLCODEGROUP: SetCellCodeGroup(s(0), s(1), s(2), s(3), s(4)); break;
    default: break;
    }
    g_applyingEvent = outer;
    NetSendReply(h.slot, NET_GEN_ACK);
    if (h.sub == NET_EV_STEPRESULT) g_steps.push_back({h.slot, int16_t(a[0])});
}

// Set when this machine's generator took the mission seed (the host's own
// broadcast or its RANDNUM): a joiner that passes the first barrier without
// it would play on with its start-up seed and drift apart unnoticed.
bool g_seedReceived = false;

void ReSeed(int32_t seed) {
    NetGame().SeedRandom(seed);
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
        g_actions.push_back({NetGetS32(p + 16), std::vector<uint8_t>(p + 24, p + 24 + kTeamRecordSize)});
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
        if (queued >= kMaxPendingChecks) return false;
        g_checks.push_back({sender, h.slot});
        return true;
    }
    case PKT_EVENT: {
        if (h.sub == NET_EV_STEPRESULT && g_steps.size() >= kMaxPendingSteps) return false;
        int32_t a[5];
        for (int i = 0; i < 5; ++i) a[i] = NetGetS32(p + 16 + 4 * i);
        ApplyEvent(h, a);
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
    const char* why = nullptr;
    const NetVerdict verdict = NetCheckPacket(buffer, size_t(length), from, &why);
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
    const int32_t slot = NetFindSlotById(from);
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
        const int32_t own = NetGame().MainDrawCount();
        if (sent == own) return 1;
        char text[96];
        std::snprintf(text, sizeof text, "random Numbers out of sync Host %d Player %d", sent, own);
        plat::MessageBox(text, "*ERROR*", plat::MB_OK);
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
    g_actions.clear();
    g_steps.clear();
    g_checks.clear();
    g_seedReceived = false;
}

void NetForgetSeed() { g_seedReceived = false; }
bool NetSeedReceived() { return g_seedReceived; }

int32_t NetCheckSeedReceived() {
    if (g_seedReceived) return 1;
    if (NetHostLeft()) NetShowHostLeft();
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
        NetMarkSlotDropped(slot);
        if (g_NetGameState.netGame) {
            char format[256] = {};
            NetTableText(266, format, sizeof format);
            std::string line;
            FormatText(&line, format, {slot});
            NetGame().HandleChatMacro(line.c_str());
        }
        break;
    }
    case kNetSysSessionLost:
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
        NetGame().SetPanelInputEnabled(1);
        NetGame().HandleChatMacro(text);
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
    g_actions.clear();
    g_steps.clear();
    g_checks.clear();
    g_applyingEvent = false;
    NetRulesResetForTests();
    g_NetReply = NetReplyState{};
    g_NetGameSeat.Reset();
    NetLobbyResetForTests();
    g_NetGameOpen = 0;
}
KEZ_REGISTER_TEST_RESET(g_netPacketsResetRegistered, Net, &NetPacketsResetForTests);
