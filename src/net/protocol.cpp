// The lock-step protocols on top of the game packets: acknowledged sends and
// their waits, the all-players barrier, the mission-state relay at the start
// of a network mission, the ACTION exchange, remote events and the random
// check. Everything runs on the main thread; every wait pumps and takes
// packets on each pass, and a dropped peer ends every wait that depends on it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/chance.h"
#include "core/core.h"
#include "core/log.h"
#include "map/characters.h"
#include "net/net.h"
#include "net/qndplay.h"
#include "net/qnnet.h"
#include "records/bytes.h"
#include "platform/platform.h"
#include "records/game_state.h"
#include "records/game_tables.h"
#include "records/items.h"
#include "records/soldier.h"
#include "records/item_codec.h"
#include "records/packed_cell.h"
#include "records/refusal.h"
#include "records/soldier_codec.h"
#include "records/team.h"
#include "rules/tactical_screen.h"
#include "sprite/cursor.h"

namespace {

// The reply clock: clock 0 belongs to the tick waits.
constexpr int kReplyClock = 2;
constexpr int32_t kAckTicks = 845;
constexpr int32_t kBarrierResendTicks = 50;
constexpr int32_t kStartBarrierResendTicks = 850;
constexpr int32_t kSoldiersPerPlayer = 8;

bool NoResend() { return QNDPlayGetState()->setup.noResend != 0; }

bool SlotGone(int32_t slot) {
    return slot < 0 || slot >= kNetSlots || g_NetPlayerSlot[slot].dropped || g_NetPlayerSlot[slot].playerId == 0;
}

int32_t ProtocolOwnSlot() { return g_NetOwnSlot; }

}  // namespace

int32_t NetPumpOnce() {
    CorePumpMessage();
    return 0;
}

namespace {

// One pass of a wait: in the tactical screen the edge scroll, whose input
// sample is the pass's one pump, else (or with no tactical screen to sample)
// the pump; it keeps the window, the
// timers and the session's notices moving. One pump a pass: a second one
// would take a click's press and its release in the same pass, and the
// control panel, run once a pass, would see only the release. The pump's
// idle wait reads the links itself, so a packet wakes this thread at once.
void WaitStep(bool tactical) {
    const bool was = QNDPlayReadWhileWaiting(true);
    const int16_t scrolled = tactical ? TacticalView().EdgeScroll() : kNoTacticalScreen;
    if (scrolled == kNoTacticalScreen) {
        NetPumpOnce();
    } else if (scrolled) {
        TacticalView().BlitView();
    }
    QNDPlayReadWhileWaiting(was);
}

void PanelStep() { TacticalView().RunControlPanel(); }

bool SendTo(int32_t slot, const std::vector<uint8_t>& p) {
    if (SlotGone(slot)) return false;
    return NetSendPacket(NetLocalPlayerId(), g_NetPlayerSlot[slot].playerId, p.data(), int32_t(p.size())) == 1;
}

// Waits for an acknowledgement from `slot` in *value; one from another slot
// is not this wait's answer and is let go.
int32_t WaitReply(int16_t* value, int32_t slot) {
    ShowBusyCursor();
    CountdownClocks[kReplyClock] = kAckTicks;
    for (;;) {
        if (*value != -1 && *value != slot) *value = -1;
        if (*value != -1 || SlotGone(slot) || (!NoResend() && CountdownClocks[kReplyClock] <= 0)) break;
        WaitStep(false);
        NetReceivePacket();
    }
    const bool answered = *value == slot;
    *value = -1;
    ShowArrowCursor();
    if (answered) return -1;
    if (SlotGone(slot)) return -3;
    return -2;
}

// Sends, waits, and sends the same packet again after each time-out.
int32_t SendAcked(int32_t slot, const std::vector<uint8_t>& p, int32_t (*wait)(int32_t)) {
    for (;;) {
        if (!SendTo(slot, p)) return -3;
        const int32_t r = wait(slot);
        if (r != -2) return r;
    }
}

// The side whose turn it is, as a slot; -1 when none or not a player's
// (a side beyond the four slots is never in play in a network game).
int32_t ActingSlot() {
    const int32_t side = CurrentSide;
    if (side >= kNetSlots) {
        static bool told = false;
        if (!told) {
            told = true;
            LOG_MSG("net: a side beyond the four player slots is not in play in a network game");
        }
        return -1;
    }
    return side;
}

// Copies the oldest queued ACTION over its side's record. The receiving
// machine keeps its own control word: who plays a side here is local.
bool ApplyOldestAction(int32_t side) {
    uint8_t record[kTeamRecordSize];
    if (!NetTakePendingActionOf(side, record)) return false;
    TeamRecord* target = TeamAt(side);
    if (!target) return false;
    TeamRecord t{};
    DecodeTeamRecord(record, &t);
    if (!ValidateTeamRecord(t, side)) return false;   // checked on arrival; never half-applied
    // Every machine holds the same teams when the side's turn applies its
    // order, so every one refuses a foreign soldier alike.
    if (!TeamRecordOrdersOwnSoldiers(t, side)) {
        NetRefuseSlot(side, PKT_ACTION, RecordRefusal());
        return false;
    }
    const int16_t control = target->control;
    *target = t;
    target->control = control;
    return true;
}

// This machine's records of the hand-round, to one slot, then the end of
// them; false when it dropped.
bool SendState(int32_t slot) {
    if (NetSendAllItems(slot) == -3 || NetSendCharacters(slot) == -3 || NetSendObjects(slot) == -3 ||
        NetSendGlobals(slot) == -3)
        return false;
    NetSendReply(slot, NET_GEN_STATEPASSED);
    return true;
}

// Sends a packet to every other live player.
void SendToOthers(const std::vector<uint8_t>& p) {
    for (int32_t i = 0; i < kNetSlots; ++i)
        if (i != ProtocolOwnSlot() && NetSlotLive(i)) SendTo(i, p);
}

// The tables a player's records of the hand-round change, as they stood
// before his turn of it.
struct HandTables {
    std::vector<ItemInstance> items;
    std::vector<MsnChar> soldiers;
    std::vector<CharacterPlacement> placements;
    std::vector<int16_t> flags;
};

HandTables SaveHandTables() {
    return {std::vector<ItemInstance>(std::begin(g_ItemTable), std::end(g_ItemTable)),
            std::vector<MsnChar>(std::begin(g_MsnChar), std::end(g_MsnChar)),
            std::vector<CharacterPlacement>(std::begin(g_CharacterPlacements), std::end(g_CharacterPlacements)),
            std::vector<int16_t>(std::begin(g_PlayerRosterFlags), std::end(g_PlayerRosterFlags))};
}

void RestoreHandTables(const HandTables& t) {
    std::copy(t.items.begin(), t.items.end(), g_ItemTable);
    std::copy(t.soldiers.begin(), t.soldiers.end(), g_MsnChar);
    std::copy(t.placements.begin(), t.placements.end(), g_CharacterPlacements);
    std::copy(t.flags.begin(), t.flags.end(), g_PlayerRosterFlags);
}

// Every machine says whether it holds all of the owner's records and hears
// every other's word: the owner's records stay in the mission only when
// every machine holds them all. Every machine decides on the same words, so
// none keeps a half of them. A word counts once it came, even from a
// machine that left after sending it.
bool AgreeOnHandTurn(int32_t owner, int32_t holds) {
    SendToOthers(NetMakeHandRound(ProtocolOwnSlot(), NetNextSequence(), owner, holds));
    auto heardAll = [owner] {
        for (int32_t i = 0; i < kNetSlots; ++i)
            if (i != ProtocolOwnSlot() && NetSlotLive(i) && NetHandReport(owner, i) < 0) return false;
        return true;
    };
    while (!heardAll()) {
        WaitStep(false);
        NetReceivePacket();
    }
    bool all = holds == 1;
    for (int32_t i = 0; i < kNetSlots; ++i)
        if (i != ProtocolOwnSlot() && NetHandReport(owner, i) == 0) all = false;
    return all;
}

// Another player's turn of the hand-round on this machine: his records come
// (those that came early first), then the end of them or his leave; then
// every machine's word decides. Left out, the player is dropped and the
// tables are as they were before his turn.
bool TakeHandTurn(int32_t owner) {
    const HandTables before = SaveHandTables();
    ShowBusyCursor();
    NetSetHandTurn(owner);
    NetTakeDeferredRecords(owner);
    while (!NetHandRecordsEnded(owner) && NetSlotLive(owner)) {
        WaitStep(false);
        NetReceivePacket();
    }
    const bool kept = AgreeOnHandTurn(owner, NetHandRecordsEnded(owner) ? 1 : 0);
    NetSetHandTurn(-1);
    if (!kept) {
        RestoreHandTables(before);
        char line[120];
        std::snprintf(line, sizeof line, "net: the records of slot %d did not reach every player: it is left out", owner);
        LOG_MSG(line);
        std::fprintf(stderr, "%s\n", line);
        const int32_t player = g_NetPlayerSlot[owner].playerId;
        if (NetSlotLive(owner)) {
            NetMarkSlotDropped(owner);
            if (player != 0) QNNetPlayerDestroy(player);
        }
    }
    ShowArrowCursor();
    return kept;
}

// The turns of the hand-round up to that slot that this machine has not
// taken yet (the own slot's turn is its own sending); whether the last one
// taken kept its player's records.
bool TakeHandTurnsUpTo(int32_t last) {
    bool kept = true;
    for (int32_t owner = NetHandTurnsTaken() + 1; owner <= last && owner < kNetSlots; ++owner) {
        NetSetHandTurnsTaken(owner);
        if (owner == ProtocolOwnSlot()) continue;
        // Open and closed seats hand nothing round. A player who left before
        // his turn takes it as one whose records never came.
        const NetPlayerSlot& p = g_NetPlayerSlot[owner];
        if (p.state == kSlotOpen || (p.state == kSlotClosed && !p.dropped)) continue;
        kept = TakeHandTurn(owner);
    }
    return kept;
}

}  // namespace

// ---- Placement records -----------------------------------------------------------

void NetEncodePlacement(int32_t index, uint8_t* out) {
    std::memset(out, 0, kPlacementSize);
    const CharacterPlacement* c = PlacementAt(index);
    if (!c) return;
    recbytes::PutS32(out, c->secondCell);
    recbytes::PutS16(out + 4, c->classCode);
    recbytes::PutS16(out + 6, c->type);
    recbytes::PutS32(out + 8, c->cell);
    recbytes::PutS16(out + 12, c->link);
}

bool NetPlacementValid(const uint8_t* in) {
    const int32_t second = recbytes::GetS32(in), cell = recbytes::GetS32(in + 8);
    const int16_t classCode = recbytes::GetS16(in + 4), type = recbytes::GetS16(in + 6), link = recbytes::GetS16(in + 12);
    auto onMap = [](int32_t v) { return v >= 0 && v < kMapCellCount; };
    bool cellOk = false;
    switch (type) {
    case kPlacementFree: cellOk = cell == -1; break;
    case kPlacementOnMap: cellOk = onMap(cell); break;
    case kPlacementCarried: cellOk = cell >= 0 && cell < kMissionSlots; break;
    case kPlacementInVehicle: cellOk = cell >= 0 && cell <= 9; break;
    case kPlacementDead: cellOk = cell == -1 || onMap(cell); break;
    default: return false;
    }
    return cellOk && (second == -1 || onMap(second)) && link >= -1 && link < kMissionSlots && classCode >= -1 &&
           classCode <= 167;
}

int32_t NetApplyPlacement(int32_t index, const uint8_t* in) {
    CharacterPlacement* c = PlacementAt(index);
    if (!c || !NetPlacementValid(in)) return 0;
    c->secondCell = recbytes::GetS32(in);
    c->classCode = recbytes::GetS16(in + 4);
    c->type = recbytes::GetS16(in + 6);
    c->cell = recbytes::GetS32(in + 8);
    c->link = recbytes::GetS16(in + 12);
    c->reserved[0] = c->reserved[1] = 0;
    return 1;
}

// ---- Slots and replies --------------------------------------------------------------

int32_t NetFindSlotById(int32_t playerId) {
    int32_t found = -1;
    for (int32_t i = 0; i < kNetSlots; ++i)
        if (g_NetPlayerSlot[i].playerId == playerId) found = i;
    return found;
}

namespace {
// The players whose slots were dropped in this network game: what they sent
// before their links closed may still be on its way, and is let go quietly.
std::vector<int32_t> g_gonePlayers;
}  // namespace

bool NetPlayerGone(int32_t playerId) {
    return playerId != 0 && std::find(g_gonePlayers.begin(), g_gonePlayers.end(), playerId) != g_gonePlayers.end();
}

void NetForgetGonePlayers() { g_gonePlayers.clear(); }

int32_t NetMarkSlotDropped(int32_t slot) {
    if (slot < 0 || slot >= kNetSlots) return 0;
    NetPlayerSlot& s = g_NetPlayerSlot[slot];
    if (s.playerId != 0 && !NetPlayerGone(s.playerId)) g_gonePlayers.push_back(s.playerId);
    s.dropped = 1;
    s.awaitingAnswer = 0;
    s.state = kSlotClosed;
    s.playerId = 0;
    g_NetReply.arrived[slot] = g_NetReply.startBarrier[slot] = g_NetReply.barrier[slot] = 1;
    return 1;
}

int32_t NetSendReply(int32_t slot, int32_t subCode) {
    // An empty slot has no player: addressee 0 would mean everyone.
    if (slot < 0 || slot >= kNetSlots || g_NetPlayerSlot[slot].playerId == 0) return 1;
    const std::vector<uint8_t> p = NetMakeGeneric(subCode, g_NetOwnSlot, NetNextSequence());
    NetSendPacket(NetLocalPlayerId(), g_NetPlayerSlot[slot].playerId, p.data(), int32_t(p.size()));
    return 1;
}

bool NetSlotLive(int32_t slot) {
    if (slot < 0 || slot >= kNetSlots) return false;
    const NetPlayerSlot& s = g_NetPlayerSlot[slot];
    return s.state != kSlotOpen && s.state != kSlotClosed && !s.dropped;
}

int32_t NetDropPlayer(int32_t playerId) { return NetMarkSlotDropped(NetFindSlotById(playerId)); }

void NetResetReplies() {
    for (int32_t i = 0; i < kNetSlots; ++i)
        g_NetReply.arrived[i] = g_NetReply.startBarrier[i] = g_NetReply.barrier[i] = 0;
    g_NetReply.eventReply = g_NetReply.actionReply = g_NetReply.statePassed = -1;
}

int32_t NetSendGenericTo(int32_t subCode, int32_t slot) {
    return SendTo(slot, NetMakeGeneric(subCode, ProtocolOwnSlot(), NetNextSequence())) ? 1 : 0;
}

int32_t NetBroadcastGeneric(int32_t subCode) {
    const std::vector<uint8_t> p = NetMakeGeneric(subCode, ProtocolOwnSlot(), NetNextSequence());
    return NetSendPacket(NetLocalPlayerId(), 0, p.data(), int32_t(p.size()));
}

// ---- Waits ------------------------------------------------------------------------------

int32_t NetWaitReplyEvent(int32_t slot) { return WaitReply(&g_NetReply.eventReply, slot); }
int32_t NetWaitReplyAction(int32_t slot) { return WaitReply(&g_NetReply.actionReply, slot); }

int32_t NetWaitStatePassed(int32_t slot) { return TakeHandTurnsUpTo(slot) ? -1 : -3; }

int32_t NetWaitRemoteAction(int32_t tactical) {
    const int32_t acting = ActingSlot();
    const int32_t own = ProtocolOwnSlot();
    if (own >= 0 && own < kNetSlots) g_NetPlayerSlot[own].awaitingAnswer = 1;
    // An ACTION taken in a nested loop is already waiting. The acting
    // player's remote events that came before it are applied first, where
    // he stood when he sent them; those of a player who left still count.
    for (;;) {
        if (acting >= 0) NetApplyEventsOf(acting);
        if (NetPendingActionCountOf(acting) > 0 || SlotGone(acting)) break;
        WaitStep(tactical != 0);
        NetReceivePacket();
        PanelStep();
    }
    if (own >= 0 && own < kNetSlots) g_NetPlayerSlot[own].awaitingAnswer = 0;
    return ApplyOldestAction(acting) ? 1 : 0;
}

int32_t NetWaitReplyInLoop() {
    const int32_t acting = ActingSlot();
    // Only the mover's step result ends the wait: an acknowledgement of
    // something else is no step's outcome. One that came early, taken by
    // another wait, is already queued.
    int16_t value = 0;
    while (!NetTakeStepResultOf(acting, &value)) {
        if (SlotGone(acting)) return 0;
        WaitStep(true);
        NetReceivePacket();
        PanelStep();
    }
    return value;
}

int32_t NetWaitSyncCheck() {
    for (;;) {
        bool anyone = false;
        for (int32_t i = 0; i < kNetSlots; ++i) anyone = anyone || (i != ProtocolOwnSlot() && NetSlotLive(i));
        if (!anyone) return 0;
        WaitStep(false);
        if (NetReceivePacket() == PKT_RANDOMCHECK) return 1;
    }
}

// ---- Acknowledged senders ------------------------------------------------------------

int32_t NetSendEventWait(int32_t slot, int32_t code, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
    if (NetApplyingEvent()) {
        char line[96];
        std::snprintf(line, sizeof line, "net: event %d not sent: a received event is being applied", code);
        LOG_MSG(line);
        return -1;
    }
    const int32_t args[5] = {a1, a2, a3, a4, a5};
    return SendAcked(slot, NetMakeEvent(code, ProtocolOwnSlot(), NetNextSequence(), args), NetWaitReplyEvent);
}

int32_t NetSendEventAll(int32_t code, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
    int32_t r = -1;
    for (int32_t i = 0; i < kNetSlots; ++i)
        if (i != ProtocolOwnSlot() && NetSlotLive(i)) r = NetSendEventWait(i, code, a1, a2, a3, a4, a5);
    return r;
}

int32_t NetSendItemBlock(int32_t slot, int32_t first, int32_t count) {
    uint8_t items[kItemBlockMax * kItemRecordBytes] = {};
    if (count < 0 || count > kItemBlockMax ||
        !EncodeItemBlock(first, count, items, size_t(count) * kItemRecordBytes))
        return 0;
    return SendAcked(slot, NetMakeItemBlock(ProtocolOwnSlot(), NetNextSequence(), first, count, items), NetWaitReplyEvent);
}

int32_t NetSendAllItems(int32_t slot) {
    int32_t r = -1;
    for (int32_t first = 0; first < kItemInstances && r != -3; first += kItemBlockMax)
        r = NetSendItemBlock(slot, first, kItemBlockMax);
    return r;
}

int32_t NetSendCharacter(int32_t slot, int32_t index) {
    uint8_t payload[kCharacterPayloadBytes];
    if (!EncodeCharacterPayload(int16_t(index), payload)) return 0;
    return SendAcked(slot, NetMakeCharacter(ProtocolOwnSlot(), NetNextSequence(), index, payload + 8), NetWaitReplyEvent);
}

// This machine's own soldiers: player n's are the mission slots 8n to 8n+7.
int32_t NetSendCharacters(int32_t slot) {
    int32_t r = -1;
    const int32_t first = kSoldiersPerPlayer * ProtocolOwnSlot();
    for (int32_t i = first; i < first + kSoldiersPerPlayer && i < kMissionSlots && r != -3; ++i)
        r = NetSendCharacter(slot, i);
    return r;
}

int32_t NetSendObjects(int32_t slot) {
    int32_t r = -1;
    const int32_t first = kSoldiersPerPlayer * ProtocolOwnSlot();
    for (int32_t i = first; i < first + kSoldiersPerPlayer && i < kMissionSlots && r != -3; ++i) {
        uint8_t placement[kPlacementSize];
        NetEncodePlacement(i, placement);
        r = SendAcked(slot, NetMakePlacement(ProtocolOwnSlot(), NetNextSequence(), i, placement), NetWaitReplyEvent);
    }
    return r;
}

int32_t NetSendGlobals(int32_t slot) {
    uint8_t flags[kSideTableBytes];
    EncodeRosterFlagsPayload(flags);
    std::vector<uint8_t> p = NetMakeRosterFlags(ProtocolOwnSlot(), NetNextSequence(), g_PlayerRosterFlags);
    std::memcpy(&p[kNetHeaderSize], flags, sizeof flags);
    return SendAcked(slot, p, NetWaitReplyEvent);
}

int32_t NetPassMissionState() {
    const int32_t own = ProtocolOwnSlot();
    // Every player hands only his own records round, to every other player
    // himself: none passes on what another sent, so each record comes from
    // its owner and from nobody else. The turns keep the order in which the
    // players add their soldiers (and take their items from the free ones):
    // each takes his once every machine has decided on the one before.
    TakeHandTurnsUpTo(own - 1);
    NetSetHandTurn(own);
    for (int32_t i = 0; i < kNetSlots; ++i)
        if (i != own && NetSlotLive(i)) SendState(i);
    const bool kept = AgreeOnHandTurn(own, 1);
    NetSetHandTurn(-1);
    NetSetHandTurnsTaken(own);
    NetSetMissionPhase(kNetPhaseFinal);
    if (!kept) {
        // Another machine lacks some of them: every other one leaves this
        // player out, so this machine cannot play the mission.
        LOG_MSG("net: the own records did not reach every player");
        plat::MessageBox("Your soldiers did not reach every player. The network game ends.", "Network Message!",
                         plat::MB_OK);
        NetClose();
        return 0;
    }
    TakeHandTurnsUpTo(kNetSlots - 1);
    NetEndHandRound();
    return NetCompareTables(NET_CHECK_HANDROUND);
}

int32_t NetCompareTables(int32_t point) {
    const int32_t own = ProtocolOwnSlot();
    const int32_t turn = point == NET_CHECK_TURN ? int32_t(g_TurnState.turn) : 0;
    const NetTableDigest mine = NetDigestTables(RandomMainDrawCount(), NetDigestOf::SharedFields);
    SendToOthers(NetMakeTableCheck(own, NetNextSequence(), point, turn, mine));
    // Every other player's digest, or his leave without one.
    NetTableDigest theirs[kNetSlots];
    bool have[kNetSlots] = {};
    auto heardAll = [&] {
        for (int32_t i = 0; i < kNetSlots; ++i) {
            if (i == own || have[i]) continue;
            if (NetTakeTableCheck(i, point, turn, &theirs[i])) {
                have[i] = true;
                continue;
            }
            if (NetSlotLive(i)) return false;
        }
        return true;
    };
    ShowBusyCursor();
    while (!heardAll()) {
        WaitStep(point == NET_CHECK_TURN);
        NetReceivePacket();
    }
    ShowArrowCursor();
    // Each digest that came counts, also of a player who left since (he
    // sent it to everyone); only a player some machine refused has no say.
    int32_t apart = -1;
    for (int32_t i = 0; i < kNetSlots && apart < 0; ++i)
        if (have[i] && !NetSlotRefused(i) && theirs[i].All() != mine.All()) apart = i;
    if (apart < 0) return 1;
    static const char* const kNames[kNetDigestTables] = {"teams", "soldiers", "items", "placements", "generator",
                                                         "cells", "vehicles"};
    const uint64_t a[kNetDigestTables] = {mine.teams, mine.soldiers, mine.items, mine.placements, mine.generator,
                                          mine.cells, mine.vehicles};
    const NetTableDigest& t = theirs[apart];
    const uint64_t b[kNetDigestTables] = {t.teams, t.soldiers, t.items, t.placements, t.generator, t.cells, t.vehicles};
    std::string tables;
    for (int i = 0; i < kNetDigestTables; ++i)
        if (a[i] != b[i]) tables += std::string(tables.empty() ? "" : ", ") + kNames[i];
    char line[200];
    std::snprintf(line, sizeof line, "net: desync: the tables of slot %d differ from this machine's (%s) at %s %d",
                  apart, tables.c_str(), point == NET_CHECK_TURN ? "the end of game turn" : "the hand-round's end", turn);
    LOG_MSG(line);
    std::fprintf(stderr, "%s\n", line);
    // Every machine saw the same digests and says the same.
    char text[160];
    if (point == NET_CHECK_TURN)
        std::snprintf(text, sizeof text, "The players' games differ after game turn %d. The network game ends.", turn);
    else
        std::snprintf(text, sizeof text, "The players' games differ as the mission starts. The network game ends.");
    plat::MessageBox(text, "Network Message!", plat::MB_OK);
    if (point == NET_CHECK_HANDROUND) NetClose();
    return 0;
}

int32_t NetSendActionAll(int32_t subCode) {
    const int32_t side = CurrentSide;
    const TeamRecord* t = TeamAt(side);
    if (!t) return -1;
    // Orders that work through the exchange screens travel as remote events.
    if (!ActionTravels(t->action)) return -1;
    uint8_t record[kTeamRecordSize];
    EncodeTeamRecord(*t, record);
    std::vector<uint8_t> p = NetMakeAction(ProtocolOwnSlot(), NetNextSequence(), side, record);
    NetPutS32(&p[4], subCode);
    int32_t dropped = -1;
    for (int32_t i = 0; i < kNetSlots; ++i) {
        if (i == ProtocolOwnSlot() || !NetSlotLive(i)) continue;
        if (SendAcked(i, p, NetWaitReplyAction) == -3) dropped = i;
    }
    return dropped;
}

int32_t NetSendSyncCheck(int32_t slot, int32_t subCode, int32_t drawCount) {
    std::vector<uint8_t> p = NetMakeRandomCheck(drawCount, NetNextSequence());
    NetPutS32(&p[4], subCode);
    return SendTo(slot, p) ? 1 : 0;
}

int32_t NetSendSyncCheckAll(int32_t subCode, int32_t drawCount) {
    int32_t sent = 0;
    for (int32_t i = 0; i < kNetSlots; ++i)
        if (i != ProtocolOwnSlot() && NetSlotLive(i)) sent += NetSendSyncCheck(i, subCode, drawCount);
    return sent;
}

// ---- Barriers ----------------------------------------------------------------------------

int32_t NetBarrier() {
    ShowBusyCursor();
    // The first barrier of a mission's start opens the relay.
    if (NetMissionPhase() == kNetPhaseSetup) NetSetMissionPhase(kNetPhaseRelay);
    ++g_NetReply.barrierCounter;
    // An arrival may be taken before this machine reaches the barrier (by
    // the wait that ran just before): it is kept, never cleared here.
    int16_t early[kNetSlots];
    std::memcpy(early, g_NetReply.barrier, sizeof early);
    NetResetReplies();
    std::memcpy(g_NetReply.barrier, early, sizeof early);
    const int32_t own = ProtocolOwnSlot();
    int32_t master = -1;
    for (int32_t i = 0; i < kNetSlots; ++i) {
        if (!NetSlotLive(i)) g_NetReply.barrier[i] = 1;
        else if (master < 0) master = i;
    }
    if (own >= 0 && own < kNetSlots) g_NetReply.barrier[own] = 1;
    auto markGone = [] {
        for (int32_t i = 0; i < kNetSlots; ++i)
            if (!NetSlotLive(i)) g_NetReply.barrier[i] = 1;
    };
    auto all = [] {
        for (int32_t i = 0; i < kNetSlots; ++i)
            if (!g_NetReply.barrier[i]) return false;
        return true;
    };
    if (master < 0 || master == own) {
        while (!all()) {
            WaitStep(true);
            NetReceivePacket();
            markGone();
        }
        NetBroadcastGeneric(NET_GEN_BARRIER);
    } else {
        g_NetReply.barrier[master] = 0;
        CountdownClocks[kReplyClock] = 0;
        if (NoResend()) NetSendGenericTo(NET_GEN_BARRIER, master);
        while (!g_NetReply.barrier[master]) {
            WaitStep(true);
            NetReceivePacket();
            if (!NoResend() && CountdownClocks[kReplyClock] <= 0 && !g_NetReply.barrier[master]) {
                NetSendGenericTo(NET_GEN_BARRIER, master);
                CountdownClocks[kReplyClock] = kBarrierResendTicks;
            }
            markGone();
        }
    }
    for (auto& f : g_NetReply.barrier) f = 0;
    // The barrier after this machine's relay ends the start: the turns begin.
    if (NetMissionPhase() == kNetPhaseFinal) NetSetMissionPhase(kNetPhasePlay);
    ShowArrowCursor();
    return 1;
}

int32_t NetWaitStartBarrier() {
    for (int32_t i = 0; i < kNetSlots; ++i) g_NetReply.startBarrier[i] = NetSlotLive(i) ? 0 : 1;
    const int32_t own = ProtocolOwnSlot();
    if (own >= 0 && own < kNetSlots) g_NetReply.startBarrier[own] = 1;
    auto all = [] {
        for (int32_t i = 0; i < kNetSlots; ++i)
            if (!g_NetReply.startBarrier[i] && NetSlotLive(i)) return false;
        return true;
    };
    ShowBusyCursor();
    NetBroadcastGeneric(NET_GEN_START);
    CountdownClocks[kReplyClock] = kStartBarrierResendTicks;
    while (!all()) {
        WaitStep(false);
        NetReceivePacket();
        if (!NoResend() && CountdownClocks[kReplyClock] <= 0) {
            NetBroadcastGeneric(NET_GEN_START);
            CountdownClocks[kReplyClock] = kStartBarrierResendTicks;
        }
    }
    ShowArrowCursor();
    return 1;
}
