// The network as the game sees it during a game: the player slots, the
// game packets with their exact layouts and checks, the receive dispatch,
// the system-message and chat handlers, the seed broadcast, and the start
// and close of the network.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/seat.h"
#include "platform/net.h"
#include "records/game_state.h"
#include "records/item_codec.h"
#include "records/net_slots.h"

// Closes the network game (g_NetGameOpen: records/game_state.h).
void NetClose();
// The connection screen's texts, read once at start-up.
void LoadNetworkTexts();

// ---- Player slots (the slots themselves: records/net_slots.h) ------------------
struct NetGameState {
    char mapName[32] = {};
    int32_t netGame = 0;      // a network game is set up or played
    int32_t netMission = 0;   // packets are applied only while set
    // The own player slot is g_NetOwnSlot (records/game_state.h).
};
extern NetGameState g_NetGameState;
// The slot holding that player id (the last one should two match), or -1.
int32_t NetFindSlotById(int32_t playerId);
// Marks a slot 0-3 dropped (every wait then counts it as answered); 1, or 0
// for any other slot number.
int32_t NetMarkSlotDropped(int32_t slot);
// Whether the player's slot was dropped in this network game (what he sent
// before his link closed is then let go without a word).
bool NetPlayerGone(int32_t playerId);
void NetForgetGonePlayers();
// Sends GENERIC {sub-code} from the own slot to the slot's player; 1.
int32_t NetSendReply(int32_t slot, int32_t subCode);

// ---- Digests of the shared tables ------------------------------------------------
// The tables every machine of a network game holds alike, each with its own
// FNV-1a digest (64-bit) so that a difference names its table.
constexpr uint64_t kNetFnvBasis = 0x14650fb0739d0383ull;   // the replay's golden digests start from it
constexpr int kNetDigestTables = 7;
uint64_t NetFnv(const uint8_t* p, size_t n, uint64_t h = kNetFnvBasis);
struct NetTableDigest {
    uint64_t teams = 0;        // the side records, each machine's own view fields left out
    uint64_t soldiers = 0;     // the soldier block
    uint64_t items = 0;        // the item table
    uint64_t placements = 0;   // the placement records as the network sends them
    uint64_t generator = 0;    // the main stream's table, index and draw count, and the game turn
    uint64_t cells = 0;        // the map's cells: tiles and the shared flags
    uint64_t vehicles = 0;     // the vehicle table: crews, guns, footprints
    uint64_t All() const;
};
// The digests as they stand, with the main stream's draw count given: of
// the fields that make the game, which the machines of a network game share
// and two runs of one game hold alike. The soldiers' voices, what each
// machine plays (drawn from the stream of what is heard), are left out.
NetTableDigest NetDigestTables(int32_t mainDraws);
// A side record and a cell as every machine holds them: the fields each
// machine keeps for itself alone are blanked.
struct TeamRecord;
struct MapCell;
TeamRecord NetSharedTeamRecord(const TeamRecord& record);
void NetSharedCellBytes(const MapCell& cell, uint8_t out[16]);

// ---- Packets -----------------------------------------------------------------
enum NetPacketType : int32_t {
    PKT_GENERIC = 1, PKT_ACTION = 100, PKT_AI = 200, PKT_ANIMATION = 300, PKT_CELL = 400, PKT_CHARACTER = 500,
    PKT_CHARACTER_CRITICAL = 600, PKT_GLOBAL = 700, PKT_OBJECT = 800, PKT_RANDNUM = 900, PKT_TURRET = 1000,
    PKT_ITEMS = 1100, PKT_PLACEMENT = 1200, PKT_ROSTERFLAGS = 1300, PKT_RANDOMCHECK = 4000, PKT_EVENT = 4100,
    // Between copies of this program only: the digests of the shared tables
    // at a game turn's end and at the hand-round's, with who the sender
    // still plays with and whom it refused; a peer refused by the sender;
    // the sender's word whether it holds a player's records; the end of the
    // network game.
    PKT_TABLECHECK = 4500, PKT_REFUSAL = 4600, PKT_HANDROUND = 4700, PKT_GAMEEND = 4800,
};
// Sub-codes of the table check: where the tables are compared (the digests),
// and the sender's word that it found every machine's alike there (the
// comparison's second round: a machine goes on only once every other said so).
enum NetCheckPoint : int32_t {
    NET_CHECK_TURN = 1, NET_CHECK_HANDROUND = 2, NET_CHECK_TURN_ALIKE = 3, NET_CHECK_HANDROUND_ALIKE = 4,
};
// The second round's sub-code of a check point.
constexpr int32_t NetCheckAlike(int32_t point) { return point + 2; }
enum NetGenericCode : int32_t {
    // NET_GEN_ALIVE: the sender's main loop runs (a sign of life it sends
    // every few seconds while a network game runs); nothing is applied.
    // NET_GEN_ARRIVED: the sender, not a barrier's master, reached it (sent
    // to the other players who are not the master).
    // NET_GEN_WAITING: a sign of life from a machine whose own answers wait
    // for a player meanwhile (its own, choosing his order, squad or kit or
    // answering a box, or another machine's it waits for): its answers'
    // time-outs do not run while it says so (a word that can only make the
    // others wait longer, never drop anyone); its silence still counts.
    NET_GEN_ARRIVED = 1, NET_GEN_ALIVE = 2, NET_GEN_ACK = 3, NET_GEN_START = 4, NET_GEN_STATEPASSED = 5,
    NET_GEN_ACTIONACK = 6, NET_GEN_BARRIER = 7, NET_GEN_WAITING = 8,
};
// Why the network game ends (the sub-code of PKT_GAMEEND for the first three,
// which every machine is told; the others are this machine's own).
enum NetEndReason : int32_t {
    NET_END_NONE = 0,
    NET_END_TURN = 1,        // the games differ at a game turn's end (value: the turn)
    NET_END_HANDROUND = 2,   // the games differ as the mission starts
    NET_END_RECORDS = 3,     // the players' records of a player's soldiers differ (value: his slot)
    NET_END_LEFT_OUT = 4,    // the others dropped this machine (value: plat::NetDropReason)
    NET_END_ALONE = 5,       // no other player is left where they were awaited
};
enum NetEventCode : int32_t {
    NET_EV_CLEARMESHITEM = 1, NET_EV_SETHELDITEM = 2, NET_EV_CANISTERFLAG = 3, NET_EV_CELLCANISTER = 4,
    NET_EV_ITEMLOCKIND = 5, NET_EV_ITEMLOCATION = 6, NET_EV_PLACECANISTER = 7, NET_EV_ACKONLY = 8,
    NET_EV_PLACEINMESH = 9, NET_EV_CELLCODEGROUP = 10, NET_EV_STEPRESULT = 11,
};

constexpr size_t kNetHeaderSize = 16;
constexpr size_t kTeamRecordSize = 952;
constexpr size_t kMsnCharSize = 1760;
constexpr size_t kItemRecordSize = 28;
constexpr size_t kPlacementSize = 16;
constexpr int32_t kRosterFlagCount = 40;
constexpr size_t kLobbyRecordSize = 68;

struct NetPacketHeader {
    int32_t type = 0;
    int32_t sub = 0;
    int32_t slot = 0;       // 4000: the sender's draw count; 900: 0
    int32_t sequence = 0;
};
// The exact size of a packet of that type, 0 for a type that is not known.
size_t NetPacketSize(int32_t type);
void NetPutHeader(uint8_t* out, const NetPacketHeader& h);
NetPacketHeader NetGetHeader(const uint8_t* in);
int32_t NetGetS32(const uint8_t* in);
void NetPutS32(uint8_t* out, int32_t v);

// Packets as sent, every unused byte zero.
std::vector<uint8_t> NetMakeGeneric(int32_t subCode, int32_t slot, int32_t sequence);
std::vector<uint8_t> NetMakeRandNum(int32_t seed, int32_t sequence);
std::vector<uint8_t> NetMakeRandomCheck(int32_t drawCount, int32_t sequence);
std::vector<uint8_t> NetMakeEvent(int32_t code, int32_t slot, int32_t sequence, const int32_t args[5]);
// The record bytes are the records' own encodings.
std::vector<uint8_t> NetMakeAction(int32_t slot, int32_t sequence, int32_t side, const uint8_t* teamRecord);
std::vector<uint8_t> NetMakeCharacter(int32_t slot, int32_t sequence, int32_t index, const uint8_t* msnChar);
std::vector<uint8_t> NetMakeItemBlock(int32_t slot, int32_t sequence, int32_t first, int32_t count,
                                      const uint8_t* items);
std::vector<uint8_t> NetMakePlacement(int32_t slot, int32_t sequence, int32_t index, const uint8_t* placement);
std::vector<uint8_t> NetMakeRosterFlags(int32_t slot, int32_t sequence, const int16_t flags[kRosterFlagCount]);
// The digests at a check point (the game turn, or 0 for the hand-round's end),
// with the slots the sender still plays with and those it refused itself
// (bit n: slot n); the second round's word carries no digest.
std::vector<uint8_t> NetMakeTableCheck(int32_t slot, int32_t sequence, int32_t point, int32_t turn,
                                       const NetTableDigest& digest, int32_t liveMask = 0, int32_t refusedMask = 0);
// The end of the network game: why (NET_END_TURN..NET_END_RECORDS) and its value.
std::vector<uint8_t> NetMakeGameEnd(int32_t slot, int32_t sequence, int32_t reason, int32_t value);
// A peer the sender refused: its slot, the type of the packet refused and
// why (a text of at most 63 characters, zero-padded).
constexpr size_t kRefusalReasonSize = 64;
std::vector<uint8_t> NetMakeRefusal(int32_t slot, int32_t sequence, int32_t refused, int32_t type, const char* why);
// Whether the sender holds every record the owner's slot handed round (1) or not (0).
std::vector<uint8_t> NetMakeHandRound(int32_t slot, int32_t sequence, int32_t owner, int32_t holds);
// Zero-filled but for the type, at the type's size (the self-test's packets).
std::vector<uint8_t> NetMakeBlank(int32_t type, int32_t sequence);

// ---- Who may send what, and when ----------------------------------------------
// Where this machine stands in a network mission: from the mission's set-up
// (the squad and outfitting screens) to the first barrier of the start;
// from there until its own turn of the relay has handed its records round;
// from then on until the barrier that ends the start; the turns.
enum NetPhase : uint32_t { kNetPhaseSetup = 1, kNetPhaseRelay = 2, kNetPhaseFinal = 4, kNetPhasePlay = 8 };
NetPhase NetMissionPhase();
// Set by the barriers and the relay as the start goes on, and by NetClose.
void NetSetMissionPhase(NetPhase phase);
enum class NetSender : uint8_t {
    Anyone,        // any seated player who is still in the game
    Host,          // slot 0
    Owner,         // any seated player, whose own records alone it may touch
};
// One kind of packet (type and sub-code): who sends it, in which phases,
// whether it is taken at all (false: counted and dropped), what it may
// touch on the receiving machine, and its budget: the most packets of the
// kind one sender may send in one game turn (the whole of a mission's
// start counts as one), past which an honest game never goes.
// NetCheckPacket and NetChargeBudget go by these rows.
struct NetPacketRule {
    int32_t type;
    int32_t sub;
    uint32_t phases;   // NetPhase bits
    NetSender who;
    bool taken;
    const char* touches;
    uint32_t budget;
};
// The rows in order; null past the last.
const NetPacketRule* NetPacketRuleAt(size_t index);
// What is left of the rows' kinds (types no row knows, a known type with a
// sub-code no row has, a lobby record still queued): one budget together.
constexpr uint32_t kNetOtherKindsBudget = 16;
// A sign of life is heard by the session's sink and queued nowhere: at most
// this many from one player within the silence limit; past that they are
// queued like any packet, and the dispatch counts them against the same
// budget again for its game turn.
constexpr uint32_t kNetSignsOfLifeBudget = 64;
// Counts a packet from the slot's player against its kind's budget for the
// game turn this machine is in; false (why names the kind) once he sent
// more of it than the budget allows.
bool NetChargeBudget(const uint8_t* packet, size_t size, int32_t slot, const char** why);
// A new mission: every budget full again.
void NetResetBudgets();
void NetRulesResetForTests();

// What the receiver does with a packet from a peer.
enum class NetVerdict {
    Apply,          // every field checked
    Ignore,         // the game's own rule: taken, counted, nothing applied
    DropPeer,       // structurally invalid: the sender's link is closed
    LobbyRecord,    // a lobby message still queued: not a game packet
};
// Checks a received packet from the player `from`: its kind, sender and
// phase against the rows above, then every field and whose records it
// touches. `why` (optional) names the failed check.
NetVerdict NetCheckPacket(const uint8_t* packet, size_t size, int32_t from, const char** why);
// The same check of a hand-round record kept back for its owner's turn here,
// by his seat: it came before his leave, if he left since.
NetVerdict NetCheckKeptRecord(const uint8_t* packet, size_t size, int32_t slot, const char** why);
// A remote event's arguments for its code.
bool NetEventArgsValid(int32_t code, const int32_t args[5]);

// ---- The waits ----------------------------------------------------------------
// One pass of a wait outside the tactical screen: the pump, no scroll (0).
// In the tactical screen a pass is its input sample and edge scroll, and the
// control panel stays live (rules/tactical_screen.h).
int32_t NetPumpOnce();
// The pump's network step: the session's notices and chat lines, and while
// a network game's mission runs this machine's sign of life to every other
// player (so a wait on a player who is still choosing is not taken for one
// on a machine that hangs).
void NetPumpTick();
// This machine's sign of life alone, while a network game's mission runs:
// also from the loops that do not pump (a message box waiting for its
// answer). It says whether this machine's answers wait for a player.
void NetSendSignOfLife();
// Whether this machine's own answers wait for a player now: its player
// chooses his squad, his kit or his order, or a wait for another player's
// runs here.
bool NetWaitingForAPlayer();
// Whether the slot's machine said last that its answers wait for a player.
bool NetSlotWaitsForAPlayer(int32_t slot);
// Takes and applies every packet that waits (a pass of a wait reads all
// that came, so that one sender's flood never holds another's answer back):
// how many were taken. At most kNetReceiveAllMax in one call.
constexpr int32_t kNetReceiveAllMax = 4096;
int32_t NetReceiveAll();

// ---- Time-outs ------------------------------------------------------------------
// How long a machine waits on another before it drops him on its own
// evidence, in real milliseconds (the tests shorten them).
struct NetTimeouts {
    // The one silence limit: an awaited machine that sends nothing for this
    // long, its sign of life included, is dropped; the links follow it
    // (plat::NetLinkTimeoutMs closes a link that carried nothing at all a
    // quarter later, so the waits judge first). A machine's own answers
    // (acknowledgements, table checks, hand-round records and words,
    // arrivals at the barriers no player holds up) are given kNetSlots
    // times as long, so that the machine answering may first wait out
    // another one that falls silent. What waits for a player (his order,
    // his squad and his kit) ends only with his silence, his leave or a
    // closed link: a machine whose sign of life comes is never dropped for
    // its player's pace.
    uint32_t silenceMs = plat::kNetSilenceMs;
};
void NetSetTimeouts(const NetTimeouts& timeouts);
const NetTimeouts& NetGetTimeouts();
// How often a machine sends its sign of life: often enough that one that
// stood still for less than the silence limit is never taken for silent.
uint32_t NetSignOfLifeMs();
// How far the longest wait went past its own time-out, in ms (tests).
uint32_t NetLongestOverrunMs();
// What the innermost wait on other machines awaits ("his order", "his table
// check", "his soldiers", ...), or null when none runs.
const char* NetAwaiting();

// ---- The end of the network game ---------------------------------------------------
// Ends the network game on this machine for that reason; the reasons every
// machine shares are told to every other player (each tells the others in
// turn, once). The first end stands.
void NetEndGame(int32_t reason, int32_t value);
bool NetGameEnded();
int32_t NetEndReasonNow();
// The box's text, the same on every machine for a shared reason.
std::string NetEndText();
// Shows the end's box, once; true when the network game has ended.
bool NetShowEnd();
// Why another player said he dropped this machine (a plat::NetDropReason;
// 0 when none did).
int32_t NetDroppedByOthers();


// ---- Replies -------------------------------------------------------------------
struct NetReplyState {
    int16_t statePassed = -1;    // GENERIC 5
    // The acknowledgements each slot sent that no wait has taken yet (a
    // pass takes every packet that came, so two slots' answers may come in
    // one pass): GENERIC 3 and GENERIC 6.
    int16_t eventAnswers[kNetSlots] = {};
    int16_t actionAnswers[kNetSlots] = {};
    int16_t arrived[kNetSlots] = {};
    int16_t startBarrier[kNetSlots] = {};
    int16_t barrier[kNetSlots] = {};
    int32_t barrierCounter = 0;
};
extern NetReplyState g_NetReply;

// ---- Receive and send ----------------------------------------------------------
int32_t QNNetSpy();
// The lobby-launch start (nothing calls it); the player id or 0.
int32_t NetCheckLobbyLaunch();
int32_t NetLocalPlayerId();
int32_t NetSendPacket(int32_t from, int32_t to, const void* packet, int32_t size);
int32_t NetNextSequence();
// Takes and applies at most one packet: its type; 0 outside a network
// mission and for a record that is no game packet; -22 when nothing waits.
int32_t NetReceivePacket();
int32_t NetSystemMessageHandler(const uint8_t* message, int32_t size, int32_t from, int32_t to);
int32_t NetChatHandler(const uint8_t* message, int32_t size, int32_t from, int32_t to);
int32_t NetBroadcastSeed();
// The mission seed: forgotten before a mission starts; a joiner checks after
// the first barrier that it arrived, else the network game is left with a
// box that says why (returns 0): the host left, or "Net Seed Error".
void NetForgetSeed();
bool NetSeedReceived();
int32_t NetCheckSeedReceived();
// A guest's network game whose host has left: the seed, the mission state
// and the first turn would have come from him, so no mission can start.
bool NetHostLeft();
// Tells the player so, in the words the lobby uses for its own ends.
void NetShowHostLeft();
int32_t NetGetPlayerName(int32_t playerId, char* buffer, int32_t length);
// The self-test: one blank packet of each test type to every player.
// Started only locally (a received TURRET is ignored).
int32_t NetSendTestPackets(uint32_t pauseMs);
// ACTION packets taken and acknowledged, oldest first, for the action wait.
int32_t NetPendingActionCount();
bool NetTakePendingAction(int32_t* side, uint8_t teamRecord[kTeamRecordSize]);
// The same for one side only (an ACTION of a later side may come early).
int32_t NetPendingActionCountOf(int32_t side);
bool NetTakePendingActionOf(int32_t side, uint8_t teamRecord[kTeamRecordSize]);
// The step results (remote event 11) a slot sent, oldest first: any wait may
// take the packets, and a mover's machine runs ahead of the others by as
// many steps as they acknowledge, so none may be lost to the next.
bool NetTakeStepResultOf(int32_t slot, int16_t* value);
int32_t NetPendingStepResultCount();
// Takes the oldest random check the slot sent and compares its draw count
// with this machine's own now: 1 alike; 0 apart (the sender is refused on
// this machine, said once in the log); -1 none waiting. Called where this
// machine stands where the sender stood when it sent the check.
int32_t NetCompareRandomCheck(int32_t slot);
int32_t NetUnrecognisedCount();
int32_t NetDroppedPeerCount();
// Closes the link of a peer that broke the rules: its slot becomes a dropped
// one on this machine, which tells him and every other machine why (the
// others only take note: each judges what it got itself), and the game goes
// on with the others; the table checks compare who plays on.
void NetDropPeer(int32_t playerId, int32_t type, const char* why);
void NetRefuseSlot(int32_t slot, int32_t type, const char* why);
// Whether this machine refused what the slot's player sent.
bool NetSlotRefused(int32_t slot);
// The slots the slot's player said (PKT_REFUSAL) he refused, as a mask.
int32_t NetRefusalsTold(int32_t slot);
// Drops a player this machine waited on past its time-out: told why, his
// link closed; `what` names what did not come.
void NetDropUnanswered(int32_t slot, const char* what);
// Applies the acting player's remote events that came before his next
// order (all of them when none waits): each is checked against the tables
// as they stand then, and one refused drops him. The count applied.
int32_t NetApplyEventsOf(int32_t slot);
int32_t NetPendingEventCount();
// Whether a remote event of the sender's may be applied to the tables as
// they stand: his own soldiers, items none of another side carries, taken
// from the ground or handed over only within a cell of his soldier, an item
// mark only on his soldier's cell. Admitted, what it starts is noted (an
// item lifted from the ground is remembered with its cell).
bool NetAdmitEvent(int32_t sender, int32_t code, const int32_t args[5], const char** why);
void NetRulesForgetLifts();
// Forgets every queued order, event, step, check and hand-round record.
void NetForgetMissionQueues();

// ---- The hand-round's bookkeeping -------------------------------------------------
// The player whose records of the hand-round this machine takes now (-1
// none): another's are kept back until his turn comes here.
void NetSetHandTurn(int32_t slot);
int32_t NetHandTurn();
// The last slot whose turn of the hand-round this machine has taken (-1
// none yet).
int32_t NetHandTurnsTaken();
void NetSetHandTurnsTaken(int32_t slot);
// Whether the end of the slot's records came.
bool NetHandRecordsEnded(int32_t slot);
// The word of player `from` on the records of `owner`: 1 holds them all,
// 0 lacks some, -1 none yet. A player's first word on an owner stands.
int32_t NetHandReport(int32_t owner, int32_t from);
// Takes the records kept back for the slot, in the order they came.
void NetTakeDeferredRecords(int32_t slot);
// The hand-round is over: nothing more is kept back, no turn is taken.
void NetEndHandRound();
void NetResetHandRound();
// A table check as it came: the digests, whom its sender still played with
// and whom he refused, and what he had said he refused before it came.
struct NetTableCheck {
    NetTableDigest digest;
    int32_t live = 0;
    int32_t refused = 0;
    int32_t told = 0;
};
// Takes the table check (or its second round) the slot sent for that point and turn.
bool NetTakeTableCheck(int32_t slot, int32_t point, int32_t turn, NetTableCheck* out);
// Set while this machine chooses its own side's order, before it is sent:
// every other machine then waits for it, so an ACTION of another side that
// arrives meanwhile is out of its turn.
void NetSetOwnOrderOpen(bool open);
bool NetOwnOrderOpen();

// ---- Placement records on the wire (16 bytes) ----------------------------------
// 1 when the type and its cells, the link and the class code are usable.
bool NetPlacementValid(const uint8_t* placement);
void NetEncodePlacement(int32_t index, uint8_t* out);
// Checks, then copies over the placement [index]: 1, or 0 (nothing changed).
int32_t NetApplyPlacement(int32_t index, const uint8_t* placement);

// ---- Acknowledgements, waits, barriers, relay and actions ---------------------------
// A slot that is occupied (neither open nor closed) and not dropped.
bool NetSlotLive(int32_t slot);
int32_t NetDropPlayer(int32_t playerId);
void NetResetReplies();
int32_t NetSendGenericTo(int32_t subCode, int32_t slot);
int32_t NetBroadcastGeneric(int32_t subCode);
// -1 answered, -2 time-out (only with re-sending), -3 the slot dropped (also
// when this machine dropped it for not answering, or the game ended).
int32_t NetWaitReplyEvent(int32_t slot);
int32_t NetWaitReplyAction(int32_t slot);
// The hand-round's turns of the players up to `slot` (this machine's own
// excepted): -1 when the last one's records stay in the mission, -3 when
// they were left out.
int32_t NetWaitStatePassed(int32_t slot);
// 1 when an ACTION was applied over the acting side's record, 0 when the
// acting side's player dropped.
int32_t NetWaitRemoteAction(int32_t tactical);
// The step result (remote event 11) or the acknowledging slot; 0 when the
// acting side's player dropped.
int32_t NetWaitReplyInLoop();
// Remote events: arguments travel as s32.
int32_t NetSendEventWait(int32_t slot, int32_t code, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5);
int32_t NetSendEventAll(int32_t code, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5);
int32_t NetSendItemBlock(int32_t slot, int32_t first, int32_t count);
int32_t NetSendAllItems(int32_t slot);
int32_t NetSendCharacter(int32_t slot, int32_t index);
int32_t NetSendCharacters(int32_t slot);
int32_t NetSendObjects(int32_t slot);
int32_t NetSendGlobals(int32_t slot);
// The hand-round: this machine's records to every other player, after the
// turns of the players before it, then the turns of those after; then the
// tables compared. 1 when every machine holds the same mission, 0 when not
// (this machine has left the network game after a box that says so).
int32_t NetPassMissionState();
// Every machine's digest of the shared tables and of who plays on at a
// check point (the end of a game turn, the end of the hand-round) compared
// with this machine's, then every machine's word that it found them alike:
// 1 alike; 0 when the network game ended, after its box (every machine shows
// the same one).
int32_t NetCompareTables(int32_t point);
// The dropped slot met while sending, or -1.
int32_t NetSendActionAll(int32_t subCode);
int32_t NetSendSyncCheck(int32_t slot, int32_t subCode, int32_t drawCount);
int32_t NetSendSyncCheckAll(int32_t subCode, int32_t drawCount);
int32_t NetBarrier();
int32_t NetWaitStartBarrier();
int32_t NetWaitSyncCheck();
// Set while a received remote event is applied: sends of remote events are
// refused then (an event must not start an acknowledged exchange inside the
// receiver's dispatch).
bool NetApplyingEvent();
void NetSetApplyingEvent(bool on);

void NetPacketsResetForTests();
// The time-outs back to their defaults, the wait figures cleared.
void NetProtocolResetForTests();
