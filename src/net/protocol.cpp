// The lock-step protocols on top of the game packets: acknowledged sends and
// their waits, the all-players barrier, the mission-state relay at the start
// of a network mission, the ACTION exchange, remote events and the random
// check. Everything runs on the main thread; every wait pumps and takes all
// the packets that came on each pass, and a dropped peer ends every wait
// that depends on it. A machine that falls silent for the silence limit is
// dropped on this machine's own evidence; one that does not give its own
// answer within that answer's time-out too; a player who takes his time over
// his order, squad or kit is awaited as long as his machine lives. The table
// checks settle what the machines then hold.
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

NetTimeouts g_timeouts;
uint32_t g_longestOverrun = 0;

}  // namespace

void NetSetTimeouts(const NetTimeouts& timeouts) {
    g_timeouts = timeouts;
    if (g_timeouts.silenceMs == 0) g_timeouts.silenceMs = 1;
    // The links follow the one limit (a session made later takes it too).
    if (plat::NetSession* session = QNDPlaySession()) session->SetSilenceLimit(g_timeouts.silenceMs);
}
const NetTimeouts& NetGetTimeouts() { return g_timeouts; }
uint32_t NetSignOfLifeMs() { return std::max<uint32_t>(g_timeouts.silenceMs / 8, 1); }
uint32_t NetLongestOverrunMs() { return g_longestOverrun; }

void NetProtocolResetForTests() {
    g_timeouts = NetTimeouts{};
    g_longestOverrun = 0;
}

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

// A machine's own answers come as soon as it runs; one may first wait out
// another machine that falls silent (which takes at most twice the silence
// limit: the wait's own clock and the silence both run it out), so the
// answer's own time-out leaves room for that. A machine that falls silent
// is caught sooner, by silence.
uint32_t AnswerLimit() { return g_timeouts.silenceMs * uint32_t(kNetSlots); }
// What waits for a player (his order, his squad and his kit) has no limit
// but his machine's silence.
constexpr uint32_t kPlayersPace = UINT32_MAX;

// One wait on other machines, with its clock: the real milliseconds of its
// passes, each counted at most kPassCountMs, so that time in which this
// machine itself stood still (stopped, or busy outside the wait) is no
// peer's silence, and a machine that wakes up reads what came meanwhile
// before it judges anyone.
constexpr uint64_t kPassCountMs = 250;

class PeerWait;
const PeerWait* g_innermostWait = nullptr;
// The waits for a player's pace that run now (nested waits count each).
int32_t g_playersPaceWaits = 0;

class PeerWait {
public:
    // `what` names what is awaited as the player is told ("his order");
    // `limitMs` is the answer's own time-out (kPlayersPace: none).
    PeerWait(const char* what, uint32_t limitMs)
        : what_(what), limit_(limitMs), last_(plat::NetNowMs()), outer_(g_innermostWait) {
        g_innermostWait = this;
        if (limitMs == kPlayersPace) ++g_playersPaceWaits;
    }
    ~PeerWait() {
        g_innermostWait = outer_;
        if (limit_ == kPlayersPace) --g_playersPaceWaits;
    }
    const char* What() const { return what_; }
    PeerWait(const PeerWait&) = delete;
    PeerWait& operator=(const PeerWait&) = delete;

    void Step(bool tactical) {
        WaitStep(tactical);
        const uint64_t now = plat::NetNowMs();
        const uint64_t pass = std::min<uint64_t>(now - last_, kPassCountMs);
        waited_ += pass;
        last_ = now;
        // A machine whose answers wait for a player meanwhile owes none:
        // its answer's clock starts once it says it no longer waits.
        for (int32_t i = 0; i < kNetSlots; ++i) owed_[i] = NetSlotWaitsForAPlayer(i) ? 0 : owed_[i] + pass;
    }
    bool Expired() const { return waited_ >= limit_; }
    // Drops the awaited slot (true) once its answer did not come within the
    // limit, or it fell silent (nothing came from it, not even its sign of
    // life) for the silence limit. Until then the player is shown, once a
    // while has passed, whom he waits for.
    bool DropWhenOverdue(int32_t slot, bool show = true) {
        if (!NetSlotLive(slot) || slot == ProtocolOwnSlot() || NetGameEnded()) return false;
        if (show) Show(slot);
        const bool overdue = owed_[slot] >= limit_;
        if (!overdue && !Silent(slot)) return false;
        if (overdue) g_longestOverrun = std::max(g_longestOverrun, uint32_t(owed_[slot] - limit_));
        NetDropUnanswered(slot, what_);
        return true;
    }
    // The wait's own clock, in ms.
    uint64_t Waited() const { return waited_; }
    // Tells the player, once a while has passed (since `from` on the wait's
    // clock), that he waits for the slot.
    void Show(int32_t slot, uint64_t from = 0) {
        if (slot < 0 || slot >= kNetSlots || shown_[slot] || !NetSlotLive(slot) ||
            waited_ < from + std::min<uint64_t>(limit_, g_timeouts.silenceMs) / 4)
            return;
        shown_[slot] = true;
        char line[160];
        std::snprintf(line, sizeof line, "Waiting for %s (player %d): %s.", NetSlotName(slot).c_str(), slot, what_);
        TacticalView().ShowAwaited(line);
        std::snprintf(line, sizeof line, "net: waiting for slot %d: %s", slot, what_);
        LOG_MSG(line);
        std::fprintf(stderr, "%s\n", line);
    }
    // Drops the slot (true) once it fell silent for the silence limit,
    // however long its answer may take.
    bool DropWhenSilent(int32_t slot) {
        if (!NetSlotLive(slot) || slot == ProtocolOwnSlot() || NetGameEnded() || !Silent(slot)) return false;
        NetDropUnanswered(slot, what_);
        return true;
    }

private:
    // Silent for the silence limit; a player whose link has just closed is
    // not silent: his leave is on its way.
    bool Silent(int32_t slot) const {
        const plat::NetSession* session = QNDPlaySession();
        const uint64_t limit = g_timeouts.silenceMs;
        if (waited_ < limit || !session) return false;
        const uint64_t silence = session->PayloadSilenceMs(g_NetPlayerSlot[slot].playerId);
        return silence >= limit && silence != UINT64_MAX;
    }
    const char* what_;
    uint64_t limit_;
    uint64_t waited_ = 0;
    uint64_t owed_[kNetSlots] = {};   // how long each slot's answer has been owed
    uint64_t last_;
    const PeerWait* outer_;
    bool shown_[kNetSlots] = {};
};

bool SendTo(int32_t slot, const std::vector<uint8_t>& p) {
    if (SlotGone(slot)) return false;
    return NetSendPacket(NetLocalPlayerId(), g_NetPlayerSlot[slot].playerId, p.data(), int32_t(p.size())) == 1;
}

}  // namespace

const char* NetAwaiting() { return g_innermostWait ? g_innermostWait->What() : nullptr; }

bool NetWaitingForAPlayer() {
    return g_playersPaceWaits > 0 || NetOwnOrderOpen() ||
           (g_NetGameState.netMission && NetMissionPhase() == kNetPhaseSetup);
}

bool NetSlotWaitsForAPlayer(int32_t slot) {
    return slot >= 0 && slot < kNetSlots && g_NetPlayerSlot[slot].playerId != 0 &&
           QNDPlayPlayerWaits(g_NetPlayerSlot[slot].playerId);
}

namespace {

// Waits for an acknowledgement from `slot` (its count in answers[], one
// taken); one from another slot is not this wait's answer and waits for its
// own.
int32_t WaitReply(int16_t* answers, int32_t slot) {
    if (slot < 0 || slot >= kNetSlots) return -3;
    ShowBusyCursor();
    CountdownClocks[kReplyClock] = kAckTicks;
    PeerWait wait("his answer", AnswerLimit());
    for (;;) {
        if (answers[slot] > 0 || SlotGone(slot) || NetGameEnded() ||
            (!NoResend() && CountdownClocks[kReplyClock] <= 0))
            break;
        wait.Step(false);
        NetReceiveAll();
        wait.DropWhenOverdue(slot);
    }
    const bool answered = answers[slot] > 0;
    if (answered) --answers[slot];
    ShowArrowCursor();
    if (answered) return -1;
    if (SlotGone(slot) || NetGameEnded()) return -3;
    return -2;
}

// Sends, waits, and sends the same packet again after each time-out. An
// answer the slot sent before this packet answers something else.
int32_t SendAcked(int32_t slot, const std::vector<uint8_t>& p, int32_t (*wait)(int32_t)) {
    if (slot >= 0 && slot < kNetSlots)
        g_NetReply.eventAnswers[slot] = g_NetReply.actionAnswers[slot] = 0;
    for (;;) {
        if (NetGameEnded() || !SendTo(slot, p)) return -3;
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

// How a player's turn of the hand-round ends on this machine.
enum class HandOutcome {
    Kept,      // every machine holds all of his records
    LeftOut,   // he left before they reached every machine: left out everywhere
    Ended,     // a machine lacks the records of a player still here: the network game ends
};

// Every machine says whether it holds all of the owner's records and hears
// every other's word (the first word of each counts; a word counts once it
// came, even from a machine that left after sending it). The words are
// compared, never obeyed: when every machine holds them all the owner's
// records stay. When one lacks some, the owner must have left before they
// reached it, and he is left out, on every machine that sees him gone; a
// machine where he is still here gives him a while to leave, then ends the
// network game for all, naming him. The owner himself ends it at once.
HandOutcome AgreeOnHandTurn(int32_t owner, int32_t holds) {
    const int32_t own = ProtocolOwnSlot();
    SendToOthers(NetMakeHandRound(own, NetNextSequence(), owner, holds));
    auto heardAll = [owner, own] {
        for (int32_t i = 0; i < kNetSlots; ++i)
            if (i != own && NetSlotLive(i) && NetHandReport(owner, i) < 0) return false;
        return true;
    };
    {
        PeerWait wait("his word on the soldiers handed round", AnswerLimit() + g_timeouts.silenceMs);
        while (!heardAll() && !NetGameEnded()) {
            wait.Step(false);
            NetReceiveAll();
            for (int32_t i = 0; i < kNetSlots; ++i)
                if (i != own && NetHandReport(owner, i) < 0) wait.DropWhenOverdue(i);
        }
    }
    if (NetGameEnded()) return HandOutcome::Ended;
    bool all = holds == 1;
    for (int32_t i = 0; i < kNetSlots; ++i)
        if (i != own && NetHandReport(owner, i) == 0) all = false;
    if (all) return HandOutcome::Kept;
    if (owner == own) {
        NetEndGame(NET_END_RECORDS, owner);
        return HandOutcome::Ended;
    }
    // His leave may be on its way here (he left half-way through, or his
    // machine stands still): it is given the silence limit to come.
    PeerWait grace("his leave", g_timeouts.silenceMs);
    while (!NetGameEnded() && NetSlotLive(owner) && !grace.Expired()) {
        grace.Step(false);
        NetReceiveAll();
        grace.DropWhenSilent(owner);
    }
    grace.DropWhenSilent(owner);
    if (NetGameEnded()) return HandOutcome::Ended;
    if (!NetSlotLive(owner)) return HandOutcome::LeftOut;
    NetEndGame(NET_END_RECORDS, owner);
    return HandOutcome::Ended;
}

// Another player's turn of the hand-round on this machine: his records come
// (those that came early first), then the end of them or his leave; then
// every machine's word decides. Left out, the player is dropped and the
// tables are as they were before his turn.
HandOutcome TakeHandTurn(int32_t owner) {
    const HandTables before = SaveHandTables();
    ShowBusyCursor();
    NetSetHandTurn(owner);
    NetTakeDeferredRecords(owner);
    {
        // He may first hand his records to the players before this one.
        PeerWait wait("his soldiers", AnswerLimit());
        while (!NetHandRecordsEnded(owner) && NetSlotLive(owner) && !NetGameEnded()) {
            wait.Step(false);
            NetReceiveAll();
            wait.DropWhenOverdue(owner);
        }
    }
    const HandOutcome outcome = AgreeOnHandTurn(owner, NetHandRecordsEnded(owner) ? 1 : 0);
    NetSetHandTurn(-1);
    if (outcome == HandOutcome::LeftOut) {
        RestoreHandTables(before);
        char line[120];
        std::snprintf(line, sizeof line, "net: the records of slot %d did not reach every player: it is left out", owner);
        LOG_MSG(line);
        std::fprintf(stderr, "%s\n", line);
    }
    ShowArrowCursor();
    return outcome;
}

// The turns of the hand-round up to that slot that this machine has not
// taken yet (the own slot's turn is its own sending); false once the
// network game ended.
bool TakeHandTurnsUpTo(int32_t last) {
    for (int32_t owner = NetHandTurnsTaken() + 1; owner <= last && owner < kNetSlots; ++owner) {
        if (NetGameEnded()) return false;
        NetSetHandTurnsTaken(owner);
        if (owner == ProtocolOwnSlot()) continue;
        // Open and closed seats hand nothing round. A player who left before
        // his turn takes it as one whose records never came.
        const NetPlayerSlot& p = g_NetPlayerSlot[owner];
        if (p.state == kSlotOpen || (p.state == kSlotClosed && !p.dropped)) continue;
        if (TakeHandTurn(owner) == HandOutcome::Ended) return false;
    }
    return !NetGameEnded();
}

// The network game ended in the hand-round: the box, and the network closed
// (no mission starts).
int32_t EndHandRound() {
    NetShowEnd();
    NetClose();
    return 0;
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
    for (int32_t i = 0; i < kNetSlots; ++i) {
        g_NetReply.arrived[i] = g_NetReply.startBarrier[i] = g_NetReply.barrier[i] = 0;
        g_NetReply.eventAnswers[i] = g_NetReply.actionAnswers[i] = 0;
    }
    g_NetReply.statePassed = -1;
}

int32_t NetSendGenericTo(int32_t subCode, int32_t slot) {
    return SendTo(slot, NetMakeGeneric(subCode, ProtocolOwnSlot(), NetNextSequence())) ? 1 : 0;
}

int32_t NetBroadcastGeneric(int32_t subCode) {
    const std::vector<uint8_t> p = NetMakeGeneric(subCode, ProtocolOwnSlot(), NetNextSequence());
    return NetSendPacket(NetLocalPlayerId(), 0, p.data(), int32_t(p.size()));
}

// ---- Waits ------------------------------------------------------------------------------

int32_t NetWaitReplyEvent(int32_t slot) { return WaitReply(g_NetReply.eventAnswers, slot); }
int32_t NetWaitReplyAction(int32_t slot) { return WaitReply(g_NetReply.actionAnswers, slot); }

int32_t NetWaitStatePassed(int32_t slot) { return TakeHandTurnsUpTo(slot) ? -1 : -3; }

int32_t NetWaitRemoteAction(int32_t tactical) {
    const int32_t acting = ActingSlot();
    const int32_t own = ProtocolOwnSlot();
    if (own >= 0 && own < kNetSlots) g_NetPlayerSlot[own].awaitingAnswer = 1;
    // An ACTION taken in a nested loop is already waiting. The acting
    // player's remote events that came before it are applied first, where
    // he stood when he sent them; those of a player who left still count.
    // His player takes as long as he likes: only his machine's silence, or
    // his leave, ends the wait without his order.
    PeerWait wait("his order", kPlayersPace);
    for (;;) {
        if (acting >= 0) NetApplyEventsOf(acting);
        if (NetPendingActionCountOf(acting) > 0 || SlotGone(acting) || NetGameEnded()) break;
        wait.Step(tactical != 0);
        NetReceiveAll();
        PanelStep();
        if (acting >= 0) wait.DropWhenOverdue(acting);
    }
    if (own >= 0 && own < kNetSlots) g_NetPlayerSlot[own].awaitingAnswer = 0;
    if (NetGameEnded()) return 0;
    return ApplyOldestAction(acting) ? 1 : 0;
}

int32_t NetWaitReplyInLoop() {
    const int32_t acting = ActingSlot();
    // Only the mover's step result ends the wait: an acknowledgement of
    // something else is no step's outcome. One that came early, taken by
    // another wait, is already queued.
    int16_t value = 0;
    PeerWait wait("his step", AnswerLimit());
    while (!NetTakeStepResultOf(acting, &value)) {
        if (SlotGone(acting) || NetGameEnded()) return 0;
        wait.Step(true);
        NetReceiveAll();
        PanelStep();
        wait.DropWhenOverdue(acting);
    }
    return value;
}

int32_t NetWaitSyncCheck() {
    // Nobody in particular is awaited: the wait ends with its time-out.
    PeerWait wait("a random check", g_timeouts.silenceMs);
    while (!wait.Expired() && !NetGameEnded()) {
        bool anyone = false;
        for (int32_t i = 0; i < kNetSlots; ++i) anyone = anyone || (i != ProtocolOwnSlot() && NetSlotLive(i));
        if (!anyone) return 0;
        wait.Step(false);
        if (NetReceivePacket() == PKT_RANDOMCHECK) return 1;
    }
    return 0;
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
    if (!TakeHandTurnsUpTo(own - 1)) return EndHandRound();
    NetSetHandTurn(own);
    for (int32_t i = 0; i < kNetSlots; ++i)
        if (i != own && NetSlotLive(i)) SendState(i);
    // Another machine that lacks some of them ends the network game: every
    // other one would leave this player out.
    const HandOutcome outcome = AgreeOnHandTurn(own, 1);
    NetSetHandTurn(-1);
    NetSetHandTurnsTaken(own);
    NetSetMissionPhase(kNetPhaseFinal);
    if (outcome != HandOutcome::Kept || !TakeHandTurnsUpTo(kNetSlots - 1)) return EndHandRound();
    NetEndHandRound();
    return NetCompareTables(NET_CHECK_HANDROUND);
}

namespace {

// The slots this machine plays with, itself included, and those it refused.
int32_t LiveMask() {
    int32_t mask = 0;
    for (int32_t i = 0; i < kNetSlots; ++i)
        if (i == ProtocolOwnSlot() || NetSlotLive(i)) mask |= 1 << i;
    return mask;
}
int32_t RefusedMask() {
    int32_t mask = 0;
    for (int32_t i = 0; i < kNetSlots; ++i)
        if (NetSlotRefused(i)) mask |= 1 << i;
    return mask;
}

// Takes every other live player's check of that kind, or his leave; one
// that does not come within the time-out is his drop. False when the network
// game ended meanwhile.
bool HearEveryCheck(int32_t point, int32_t turn, const char* what, uint32_t limitMs, NetTableCheck* theirs, bool* have) {
    const int32_t own = ProtocolOwnSlot();
    auto heardAll = [&] {
        for (int32_t i = 0; i < kNetSlots; ++i) {
            if (i == own || have[i]) continue;
            if (NetTakeTableCheck(i, point, turn, theirs ? &theirs[i] : nullptr)) {
                have[i] = true;
                continue;
            }
            if (NetSlotLive(i)) return false;
        }
        return true;
    };
    ShowBusyCursor();
    PeerWait wait(what, limitMs);
    while (!heardAll() && !NetGameEnded()) {
        wait.Step(point == NET_CHECK_TURN || point == NET_CHECK_TURN_ALIKE);
        NetReceiveAll();
        for (int32_t i = 0; i < kNetSlots; ++i)
            if (i != own && !have[i]) wait.DropWhenOverdue(i);
    }
    ShowArrowCursor();
    return !NetGameEnded();
}

// The network game ended at a check point: its box, and at the hand-round's
// end the network closed (no mission starts).
int32_t EndAtCheck(int32_t point) {
    NetShowEnd();
    if (point == NET_CHECK_HANDROUND) NetClose();
    return 0;
}

}  // namespace

int32_t NetCompareTables(int32_t point) {
    const int32_t own = ProtocolOwnSlot();
    const int32_t turn = point == NET_CHECK_TURN ? int32_t(g_TurnState.turn) : 0;
    if (NetGameEnded()) return EndAtCheck(point);
    bool expected = false;
    for (int32_t i = 0; i < kNetSlots; ++i) expected = expected || (i != own && NetSlotLive(i));
    // A game turn that ends with nobody else in the game ends as the mission
    // says (the players who stay win), unless the others dropped this
    // machine; a mission is never started alone.
    if (!expected) {
        if (point == NET_CHECK_TURN && !NetDroppedByOthers()) return 1;
        NetEndGame(NetDroppedByOthers() ? NET_END_LEFT_OUT : NET_END_ALONE, NetDroppedByOthers());
        return EndAtCheck(point);
    }
    const NetTableDigest mine = NetDigestTables(RandomMainDrawCount());
    const int32_t live = LiveMask(), refused = RefusedMask();
    SendToOthers(NetMakeTableCheck(own, NetNextSequence(), point, turn, mine, live, refused));
    // Every other player's check, or his leave without one.
    NetTableCheck theirs[kNetSlots];
    bool have[kNetSlots] = {};
    if (!HearEveryCheck(point, turn, "his table check", AnswerLimit(), theirs, have)) return EndAtCheck(point);
    // Each check that came counts, also of a player who left since (he sent
    // it to everyone); only a player this machine refused has no say. A
    // machine's tables, the players it plays with, whom it refused and what
    // it said before it refused are compared.
    int32_t apart = -1;
    std::string tables;
    for (int32_t i = 0; i < kNetSlots && apart < 0; ++i) {
        if (!have[i] || NetSlotRefused(i)) continue;
        const NetTableCheck& c = theirs[i];
        static const char* const kNames[kNetDigestTables] = {"teams", "soldiers", "items", "placements", "generator",
                                                             "cells", "vehicles"};
        const uint64_t a[kNetDigestTables] = {mine.teams, mine.soldiers, mine.items, mine.placements, mine.generator,
                                              mine.cells, mine.vehicles};
        const NetTableDigest& t = c.digest;
        const uint64_t b[kNetDigestTables] = {t.teams, t.soldiers, t.items, t.placements, t.generator, t.cells,
                                              t.vehicles};
        for (int k = 0; k < kNetDigestTables; ++k)
            if (a[k] != b[k]) tables += std::string(tables.empty() ? "" : ", ") + kNames[k];
        if (c.live != live) tables += std::string(tables.empty() ? "" : ", ") + "the players in the game";
        if (c.told != (c.refused & c.told) || (c.refused & c.live) != 0)
            tables += std::string(tables.empty() ? "" : ", ") + "the players refused";
        if (!tables.empty()) apart = i;
    }
    if (apart >= 0) {
        char line[240];
        std::snprintf(line, sizeof line, "net: desync: slot %d's check differs from this machine's (%s) at %s %d",
                      apart, tables.c_str(), point == NET_CHECK_TURN ? "the end of game turn" : "the hand-round's end",
                      turn);
        LOG_MSG(line);
        std::fprintf(stderr, "%s\n", line);
        // Every other machine is told, and every one shows the same box.
        NetEndGame(point == NET_CHECK_TURN ? NET_END_TURN : NET_END_HANDROUND, turn);
        return EndAtCheck(point);
    }
    // Every machine goes on only once every other found them alike too: a
    // machine told something else than the others ends the game for all
    // here, in the same turn.
    SendToOthers(NetMakeTableCheck(own, NetNextSequence(), NetCheckAlike(point), turn, {}));
    bool alike[kNetSlots] = {};
    if (!HearEveryCheck(NetCheckAlike(point), turn, "his word on the table check", AnswerLimit() + g_timeouts.silenceMs,
                        nullptr, alike))
        return EndAtCheck(point);
    // The others this machine awaited here all went: it is left with nobody.
    // At a game turn's end one who gave his word and went right after it
    // counts: a quicker machine whose mission ended with this turn leaves
    // at once, and this one ends the mission as the rules say, as it did
    // (before a mission nobody may start it alone).
    bool anyone = false;
    for (int32_t i = 0; i < kNetSlots; ++i)
        anyone = anyone || (i != own && (NetSlotLive(i) || (point == NET_CHECK_TURN && alike[i])));
    if (!anyone) {
        NetEndGame(NET_END_ALONE, 0);
        return EndAtCheck(point);
    }
    return 1;
}

int32_t NetSendActionAll(int32_t subCode) {
    if (NetGameEnded()) return -1;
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
    // The first barrier of a mission's start awaits the players who still
    // choose their squads and their kit: for as long as they take, while
    // their machines' sign of life comes. It opens the relay.
    const bool first = NetMissionPhase() == kNetPhaseSetup;
    if (first) NetSetMissionPhase(kNetPhaseRelay);
    ++g_NetReply.barrierCounter;
    // An arrival may be taken before this machine reaches the barrier (by
    // the wait that ran just before): it is kept, never cleared here.
    int16_t early[kNetSlots], earlyHere[kNetSlots];
    std::memcpy(early, g_NetReply.barrier, sizeof early);
    std::memcpy(earlyHere, g_NetReply.arrived, sizeof earlyHere);
    NetResetReplies();
    std::memcpy(g_NetReply.barrier, early, sizeof early);
    std::memcpy(g_NetReply.arrived, earlyHere, sizeof earlyHere);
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
    const char* what = first ? "his squad and his kit" : "him at the barrier";
    const uint32_t limit = first ? kPlayersPace : AnswerLimit();
    if (master < 0 || master == own) {
        // The master releases the others once all came: it may first wait
        // out one that falls silent.
        PeerWait wait(what, limit);
        while (!all() && !NetGameEnded()) {
            wait.Step(true);
            NetReceiveAll();
            for (int32_t i = 0; i < kNetSlots; ++i)
                if (!g_NetReply.barrier[i]) wait.DropWhenOverdue(i);
            markGone();
        }
        NetBroadcastGeneric(NET_GEN_BARRIER);
    } else {
        g_NetReply.barrier[master] = 0;
        CountdownClocks[kReplyClock] = 0;
        if (NoResend()) NetSendGenericTo(NET_GEN_BARRIER, master);
        // The other players who are not the master hear that this one came,
        // so each can tell his player whom the master still awaits.
        for (int32_t i = 0; i < kNetSlots; ++i)
            if (i != own && i != master && NetSlotLive(i)) NetSendGenericTo(NET_GEN_ARRIVED, i);
        // Past the first barrier the master's word is a machine's answer;
        // at the first it may wait for a player who still chooses.
        PeerWait wait(first ? what : "his word that all came to the barrier",
                      first ? kPlayersPace : limit + g_timeouts.silenceMs);
        int32_t lastAwaited = -1;
        uint64_t awaitedSince = 0;
        while (!g_NetReply.barrier[master] && !NetGameEnded()) {
            wait.Step(true);
            NetReceiveAll();
            if (!NoResend() && CountdownClocks[kReplyClock] <= 0 && !g_NetReply.barrier[master]) {
                NetSendGenericTo(NET_GEN_BARRIER, master);
                CountdownClocks[kReplyClock] = kBarrierResendTicks;
            }
            // Whom the master still awaits, as far as this machine heard:
            // a player whose arrival did not come here, else the master.
            int32_t awaited = master;
            for (int32_t i = 0; i < kNetSlots && awaited == master; ++i)
                if (i != own && i != master && NetSlotLive(i) && !g_NetReply.arrived[i]) awaited = i;
            if (awaited != lastAwaited) lastAwaited = awaited, awaitedSince = wait.Waited();
            if (first || awaited == master) wait.Show(awaited, awaitedSince);
            // A player who falls silent is dropped here as well, on this
            // machine's own evidence.
            for (int32_t i = 0; i < kNetSlots; ++i)
                if (i != own && i != master && !g_NetReply.arrived[i]) wait.DropWhenSilent(i);
            wait.DropWhenOverdue(master, false);
            markGone();
        }
    }
    for (auto& f : g_NetReply.barrier) f = 0;
    for (auto& f : g_NetReply.arrived) f = 0;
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
    PeerWait wait("his squad and his kit", kPlayersPace);
    while (!all() && !NetGameEnded()) {
        wait.Step(false);
        NetReceiveAll();
        for (int32_t i = 0; i < kNetSlots; ++i)
            if (!g_NetReply.startBarrier[i]) wait.DropWhenOverdue(i);
        if (!NoResend() && CountdownClocks[kReplyClock] <= 0) {
            NetBroadcastGeneric(NET_GEN_START);
            CountdownClocks[kReplyClock] = kStartBarrierResendTicks;
        }
    }
    ShowArrowCursor();
    return 1;
}
