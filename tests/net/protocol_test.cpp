// The lock-step protocols against scripted peers: this process is one real
// machine; each other player is a session object whose script answers (or
// keeps silent) from the pump's per-pass hook, so every wait runs exactly as
// in the game. The packet lists each peer saw are compared whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/core.h"
#include "core/shell.h"
#include "map/characters.h"
#include "net/net.h"
#include "net/qnlm.h"
#include "net_fixture.h"
#include "records/action_code.h"
#include "records/game_tables.h"
#include "records/item_codec.h"
#include "records/soldier_codec.h"
#include "records/team.h"
#include "net/install.h"
#include "support/recorders.h"
#include "support/net_doubles.h"

namespace {

using nettest::NetTest;
using Clock = std::chrono::steady_clock;
using Packet = std::vector<uint8_t>;

struct Peer;
using Script = std::function<void(Peer&, const Packet&)>;

// A scripted player: its session's thread queues what arrives; the script
// runs on the main thread, once per pump pass. Its sign of life comes from a
// thread of its own, as from another machine's main loop: a pass of this
// machine that stalls (a busy, sanitized run) holds it up no more than it
// would hold up a real peer.
struct Peer {
    std::unique_ptr<plat::NetSession> session;
    int32_t slot = 0;
    std::mutex mu;
    std::deque<Packet> inbox;
    std::vector<Packet> seen;
    Script script;
    // Runs on every pump pass (the player's own time).
    std::function<void(Peer&)> tick;
    std::atomic<int32_t> sequence{0};
    // Whether its main loop runs: it then sends its sign of life now and then
    // (saying, while `waits`, that its answers wait for a player).
    std::atomic<bool> alive{false};
    std::atomic<bool> waits{false};
    // Why this machine dropped it, when it did (its session was told).
    std::atomic<int32_t> droppedBy{0};

    void Send(const Packet& p) { session->Send(kHostId, p.data(), p.size()); }
    void Generic(int32_t sub) { Send(NetMakeGeneric(sub, slot, ++sequence)); }
    static constexpr int32_t kHostId = 2;

    // Its main loop's pace: a sign of life every 20 ms while alive.
    void StartLoop() {
        loop = std::thread([this] {
            std::unique_lock<std::mutex> lock(loopMu);
            while (!loopCv.wait_for(lock, std::chrono::milliseconds(20), [this] { return stop; }))
                if (alive) Generic(waits ? NET_GEN_WAITING : NET_GEN_ALIVE);
        });
    }
    void StopLoop() {
        {
            std::lock_guard<std::mutex> lock(loopMu);
            stop = true;
        }
        loopCv.notify_all();
        if (loop.joinable()) loop.join();
    }
    std::thread loop;
    std::mutex loopMu;
    std::condition_variable loopCv;
    bool stop = false;
};

std::vector<Peer*> g_peers;
int32_t g_passes = 0;
// A hang fails the test instead of stalling the run: a cap in real time
// that a busy machine never reaches.
constexpr auto kHangCap = std::chrono::seconds(120);
Clock::time_point g_deadline;
bool g_hung = false;

// The acknowledgements an honest receiver sends.
void Acknowledge(Peer& p, const Packet& m) {
    const int32_t type = NetGetS32(m.data());
    if (type == PKT_ACTION) p.Generic(NET_GEN_ACTIONACK);
    else if (type == PKT_EVENT || type == PKT_CHARACTER || type == PKT_ITEMS || type == PKT_PLACEMENT ||
             type == PKT_ROSTERFLAGS)
        p.Generic(NET_GEN_ACK);
}

void StepPeers() {
    for (Peer* p : g_peers) {
        for (;;) {
            Packet m;
            {
                std::lock_guard<std::mutex> lock(p->mu);
                if (p->inbox.empty()) break;
                m = std::move(p->inbox.front());
                p->inbox.pop_front();
            }
            p->seen.push_back(m);
            if (p->script) p->script(*p, m);
        }
        if (p->tick) p->tick(*p);
    }
    ++g_passes;
    if (!g_hung && Clock::now() > g_deadline) {
        g_hung = true;
        ADD_FAILURE() << "a wait did not end";
        for (int32_t i = 0; i < kNetSlots; ++i) NetMarkSlotDropped(i);
    }
}

// The type (and for GENERIC the sub-code) of each packet, as "1100" or "1/5".
std::vector<std::string> Kinds(const std::vector<Packet>& list) {
    std::vector<std::string> out;
    for (const Packet& p : list) {
        const NetPacketHeader h = NetGetHeader(p.data());
        out.push_back(h.type == PKT_GENERIC ? "1/" + std::to_string(h.sub) : std::to_string(h.type));
    }
    return out;
}

std::string Str(const std::vector<std::string>& v) {
    std::string out;
    std::string last;
    int n = 0;
    for (size_t i = 0; i <= v.size(); ++i) {
        if (i < v.size() && v[i] == last) {
            ++n;
            continue;
        }
        if (n) out += std::to_string(n) + "x" + last + " ";
        if (i < v.size()) last = v[i], n = 1;
    }
    return out;
}

std::vector<std::string> Repeat(const std::string& kind, int n) { return std::vector<std::string>(size_t(n), kind); }

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

void FreeItems() {
    for (auto& it : g_ItemTable) {
        it = ItemInstance{};
        it.locKind = -1;
        it.location = -1;
        it.category = -1;
        it.def = -1;
    }
}

void EmptySoldiers() {
    for (auto& c : g_MsnChar) {
        c = MsnChar{};
        c.heldItem = c.rosterLink = c.portrait = -1;
        for (auto& l : c.mesh)
            for (auto& col : l)
                for (auto& cell : col) cell = -1;
    }
    ClearCharacterPlacements();
}

void EmptySides() {
    for (auto& t : g_TeamTable) {
        t = TeamRecord{};
        t.soldier = t.targetSoldier = -1;
        for (auto& m : t.members) m = {-1, -1, 0};
        for (auto& d : t.lockedDoors) d = -1;
        for (auto& s : t.sightingOrder) s = -1;
    }
}

class Protocol : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        g_peers.clear();
        g_passes = 0;
        g_hung = false;
        g_deadline = Clock::now() + kHangCap;
        FreeItems();
        EmptySoldiers();
        EmptySides();
        testsupport::ScriptedConnection().connect = [](ConnectionSetup* s) {
            s->noResend = 1;
            return SessionHost("Game", "Host", 0) == 0 ? 1 : 0;
        };
        ASSERT_EQ(QNNetSpy(), Peer::kHostId);
        QNDPlayGetState()->setup.noResend = 1;
        g_TestPumpPass = StepPeers;
        testsupport::InstallNetPump();
    }
    void TearDown() override {
        g_TestPumpPass = nullptr;
        NetClose();
        for (auto& p : peers_) {
            p->StopLoop();
            p->session->Close();
        }
        g_peers.clear();
        peers_.clear();
        NetTest::TearDown();
    }

    // Seats this machine in `own` and a scripted peer in each other listed
    // slot, as the lobby leaves them.
    void Seat(int32_t own, const std::vector<int32_t>& others, Script script = Acknowledge) {
        g_NetOwnSlot = own;
        g_NetGameState.netGame = g_NetGameState.netMission = 1;
        // The turns, unless a test puts it elsewhere.
        NetSetMissionPhase(kNetPhasePlay);
        g_NetPlayerSlot[own].playerId = Peer::kHostId;
        g_NetPlayerSlot[own].state = kSlotOccupied;
        for (int32_t slot : others) {
            auto p = std::make_unique<Peer>();
            p->slot = slot;
            p->script = script;
            plat::NetOptions o;
            o.application = QNDPlayApplicationGuid();
            // Its links' keep-alive, as any machine's, well within the
            // shortened silence limits of the tests.
            o.pingIdleMs = 20;
            p->session = std::make_unique<plat::NetSession>(o);
            p->session->SetSink([](void* ctx, const plat::NetRecord& r) {
                if (r.kind == plat::NetRecordKind::DroppedBy) static_cast<Peer*>(ctx)->droppedBy = r.value;
                if (r.kind == plat::NetRecordKind::User) {
                    auto* peer = static_cast<Peer*>(ctx);
                    std::lock_guard<std::mutex> lock(peer->mu);
                    peer->inbox.push_back(r.data);
                    // The script runs on the main thread: wake its wait.
                    plat::PostMessage(plat::kMainWindow, plat::WM_NULL, 0, 0);
                }
                return true;
            }, p.get());
            ASSERT_EQ(p->session->Join("127.0.0.1:" + std::to_string(QNDPlaySession()->ListenPort()), nullptr,
                                       "P" + std::to_string(slot), 3000), 0);
            g_NetPlayerSlot[slot].playerId = p->session->LocalId();
            g_NetPlayerSlot[slot].state = kSlotOccupied;
            std::snprintf(g_NetPlayerSlot[slot].name, sizeof g_NetPlayerSlot[slot].name, "P%d", int(slot));
            p->StartLoop();
            g_peers.push_back(p.get());
            peers_.push_back(std::move(p));
        }
        // Every peer must be linked to every other before the mesh is used.
        for (auto end = Clock::now() + std::chrono::seconds(120); Clock::now() < end;) {
            if (NetPlayerList().size() >= peers_.size() + 1 || QNNPlayerEnumList() != 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // A row of a wait's test from a fresh start: this machine in `own`, one
    // other player (the slot returned) with no script, the silence limit
    // given, whom the waits show recorded.
    int32_t StartWaitRow(int32_t own, uint32_t silenceMs) {
        TearDown();
        SetUp();
        NetSetTimeouts({silenceMs});
        testsupport::RecordTacticalViewCalls({"ShowAwaited"});
        const int32_t other = 1 - own;
        Seat(own, {other}, nullptr);
        return other;
    }
    Peer& At(int32_t slot) {
        for (auto& p : peers_)
            if (p->slot == slot) return *p;
        return *peers_.front();
    }
    // Pumps until `done` or the pass limit.
    void PumpUntil(const std::function<bool()>& done) {
        while (!done() && !g_hung) {
            CorePumpMessage();
            NetReceivePacket();
        }
    }

    std::vector<std::unique_ptr<Peer>> peers_;
};

// ---- The hand-round ----------------------------------------------------------------------

// A scripted player's part in the hand-round: its own records (handed to
// this machine in its turn, which comes once it has heard this machine's
// word on the player before it); after how many of them it leaves (-1
// never); its word on each owner's records (holds them all unless said);
// and its answer to a table check (this machine's own digests, so its
// tables agree, unless told to differ).
struct HandPart {
    int32_t before = -1;
    std::vector<Packet> records;
    int dieAfter = -1;
    std::vector<std::pair<int32_t, int32_t>> words;   // owner, word (1 holds, 0 lacks)
    bool differs = false;
    bool started = false;
    int32_t Word(int32_t owner) const {
        for (const auto& [o, w] : words)
            if (o == owner) return w;
        return 1;
    }
};

void OwnTurn(Peer& p, HandPart& part) {
    part.started = true;
    for (size_t i = 0; i < part.records.size(); ++i) {
        if (part.dieAfter == int(i)) {
            p.session->Close();
            return;
        }
        p.Send(part.records[i]);
    }
    if (part.dieAfter == int(part.records.size())) {
        p.session->Close();
        return;
    }
    p.Generic(NET_GEN_STATEPASSED);
    p.Send(NetMakeHandRound(p.slot, ++p.sequence, p.slot, 1));
    if (part.dieAfter > int(part.records.size())) p.session->Close();
}

Script HandRoundPlayer(HandPart* part) {
    return [part](Peer& p, const Packet& m) {
        Acknowledge(p, m);
        const NetPacketHeader h = NetGetHeader(m.data());
        if (h.type == PKT_HANDROUND) {
            const int32_t owner = NetGetS32(&m[16]);
            if (owner != p.slot) p.Send(NetMakeHandRound(p.slot, ++p.sequence, owner, part->Word(owner)));
            if (owner == part->before && !part->started) OwnTurn(p, *part);
        }
        if (h.type == PKT_TABLECHECK) {
            Packet answer = m;
            NetPutS32(&answer[8], p.slot);
            if (part->differs) answer[24] ^= 1;
            p.Send(answer);
        }
    };
}

// A player's own records of the hand-round as an honest machine sends them:
// the item table as it stands here, his eight soldiers from his roster (an
// American private as the roster rolls him, with the name given), their
// placements and the roster flags as they stand.
std::vector<Packet> OwnRecords(int32_t slot, char name) {
    std::vector<Packet> out;
    int32_t sequence = 100;
    for (int32_t first = 0; first < kItemInstances; first += kItemBlockMax) {
        uint8_t items[kItemBlockMax * kItemRecordBytes];
        EncodeItemBlock(first, kItemBlockMax, items, sizeof items);
        out.push_back(NetMakeItemBlock(slot, ++sequence, first, kItemBlockMax, items));
    }
    for (int32_t i = 8 * slot; i < 8 * slot + 8; ++i) {
        MsnChar c = g_MsnChar[i];
        c.rosterLink = int16_t(i - 8 * slot);
        c.nationBit = 1;
        c.PT = 5;
        c.ST = 1;
        c.name[0] = name;
        uint8_t rec[kMsnCharSize];
        EncodeMsnChar(c, rec);
        out.push_back(NetMakeCharacter(slot, ++sequence, i, rec));
    }
    for (int32_t i = 8 * slot; i < 8 * slot + 8; ++i) {
        uint8_t placement[kPlacementSize];
        NetEncodePlacement(i, placement);
        out.push_back(NetMakePlacement(slot, ++sequence, i, placement));
    }
    out.push_back(NetMakeRosterFlags(slot, ++sequence, g_PlayerRosterFlags));
    return out;
}

// The host and one guest: the host hands its records to the guest, ends
// them and gives its word; the guest's turn follows with his own, taken and
// answered one by one, the host's word on them; last the tables are
// compared.
TEST_F(Protocol, EachPlayerHandsItsOwnRecordsToEveryOtherInHisTurn) {
    HandPart guest;
    guest.before = 0;
    Seat(0, {1}, HandRoundPlayer(&guest));
    NetSetMissionPhase(kNetPhaseRelay);
    g_MsnChar[3].name[0] = 'A';
    g_ItemTable[1699] = ItemInstance{5, {}, 3, 0, 2, 7, 0, 0, 0, {}, 0};
    g_PlayerRosterFlags[2] = 1;
    guest.records = OwnRecords(1, 'Z');
    guest.records.front() = [] {
        // The guest's soldier 12 took item 7.
        uint8_t items[kItemBlockMax * kItemRecordBytes];
        EncodeItemBlock(0, kItemBlockMax, items, sizeof items);
        ItemInstance it{5, {}, 12, 0, 1, 4, 0, 0, 0, {}, 0};
        EncodeItemRecord(it, items + 7 * kItemRecordBytes);
        return NetMakeItemBlock(1, 1, 0, kItemBlockMax, items);
    }();
    ASSERT_EQ(NetPassMissionState(), 1);
    EXPECT_EQ(NetMissionPhase(), kNetPhaseFinal);
    const auto expected = Join({Repeat("1100", 34), Repeat("500", 8), Repeat("1200", 8), {"1300", "1/5", "4700"},
                                Repeat("1/3", 51), {"4700", "4500", "4500"}});
    PumpUntil([&] { return At(1).seen.size() >= expected.size(); });
    EXPECT_EQ(Str(Kinds(At(1).seen)), Str(expected));
    // What travelled is the records' own encoding.
    const Packet& ch = At(1).seen[34 + 3];
    EXPECT_EQ(NetGetS32(&ch[16]), 3);
    EXPECT_EQ(ch[24 + 24], 'A');
    EXPECT_EQ(NetGetS32(&At(1).seen[33][24 + 49 * 28 + 4]), 3);   // item 1699 carried by soldier 3
    EXPECT_EQ(At(1).seen[50][16 + 4], 1);                           // roster flag 2
    // The guest's are applied.
    EXPECT_EQ(g_ItemTable[7].location, 12);
    EXPECT_EQ(g_MsnChar[12].name[0], 'Z');
    EXPECT_EQ(g_MsnChar[3].name[0], 'A');
    EXPECT_EQ(NetDroppedPeerCount(), 0);
}

// Three players, this machine the host; slot 2 hands its records round in
// the last turn. A player lost before all of his records reached every
// machine is left out on every machine alike: none of his records stay,
// and the tables are as the turn before him left them. One whose records
// all came stays, even when he leaves right after. A machine that says it
// lacks the records of a player still here (or of this machine itself)
// ends the network game for all, naming him: the word is compared, never
// obeyed.
TEST_F(Protocol, APlayersRecordsStayWholeOrNotAtAll) {
    enum class Outcome { Kept, LeftOut, Ended };
    struct Row {
        const char* what;
        int dieAfter;       // of slot 2's own records, -1 never
        int32_t owner;      // whose records slot 1 has a word on
        int32_t otherWord;  // that word
        Outcome outcome;
    };
    const Row rows[] = {
        {"it leaves after its items and two soldiers; the other machine has none", 36, 2, 0, Outcome::LeftOut},
        {"it leaves once all of them came everywhere", 52, 2, 1, Outcome::Kept},
        {"all came here but the other machine lacks some", -1, 2, 0, Outcome::Ended},
        {"the other machine says it lacks this machine's", -1, 0, 0, Outcome::Ended},
        {"all came everywhere", -1, 2, 1, Outcome::Kept},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        // A player still here is given this long to leave.
        NetSetTimeouts({300});
        HandPart one, two;
        one.before = 0;
        two.before = 1;
        two.dieAfter = row.dieAfter;
        one.words = {{row.owner, row.otherWord}};
        Seat(0, {1, 2}, nullptr);
        At(1).script = HandRoundPlayer(&one);
        At(2).script = HandRoundPlayer(&two);
        // Their main loops run: a player still here is not silent.
        At(1).alive = At(2).alive = true;
        NetSetMissionPhase(kNetPhaseRelay);
        two.records = OwnRecords(2, 'Z');
        std::vector<uint8_t> before(kSoldierBlockBytes);
        EncodeSoldierBlock(before.data());
        EXPECT_EQ(NetPassMissionState(), row.outcome == Outcome::Ended ? 0 : 1);
        std::vector<std::string> boxes;
        for (const plat::BoxRecord& b : plat::MessageBoxLog()) boxes.push_back(b.caption + ": " + b.text);
        if (row.outcome == Outcome::Ended) {
            EXPECT_EQ(boxes, std::vector<std::string>{"Network Message!: The players' records of player " +
                                                      std::to_string(row.owner) +
                                                      "'s soldiers differ. The network game ends."});
            // Every other machine is told, and the network is closed.
            EXPECT_EQ(NetLocalPlayerId(), 0);
            for (int32_t slot : {1, 2}) {
                const auto told = [&] {
                    const auto& seen = At(slot).seen;
                    return std::any_of(seen.begin(), seen.end(), [&](const Packet& p) {
                        return NetGetS32(p.data()) == PKT_GAMEEND && NetGetS32(&p[4]) == NET_END_RECORDS &&
                               NetGetS32(&p[16]) == row.owner;
                    });
                };
                PumpUntil(told);
                EXPECT_TRUE(told()) << slot;
            }
            continue;
        }
        EXPECT_TRUE(boxes.empty());
        const bool kept = row.outcome == Outcome::Kept;
        EXPECT_EQ(g_MsnChar[16].name[0], kept ? 'Z' : 0);
        EXPECT_EQ(g_MsnChar[17].name[0], kept ? 'Z' : 0);
        std::vector<uint8_t> after(kSoldierBlockBytes);
        EncodeSoldierBlock(after.data());
        if (!kept) {
            EXPECT_EQ(after, before);
        }
        EXPECT_EQ(NetSlotLive(2), kept && row.dieAfter < 0);
        EXPECT_TRUE(NetSlotLive(1));
    }
}

// A player may begin his turn before this machine has heard every word on
// the turn before (the others were quicker): his records wait, unanswered,
// until this machine has decided on that turn, and are then taken in order.
TEST_F(Protocol, RecordsOfALaterTurnWaitForIt) {
    HandPart host, two;
    host.before = -2;   // the host's turn is started below
    two.before = 1;
    Seat(1, {0, 2}, nullptr);
    At(0).script = HandRoundPlayer(&host);
    At(2).script = HandRoundPlayer(&two);
    NetSetMissionPhase(kNetPhaseRelay);
    host.records = OwnRecords(0, 'H');
    two.records = OwnRecords(2, 'Z');
    // Slot 2 starts at once; the host a little later.
    OwnTurn(At(2), two);
    PumpUntil([] { return g_passes > 50; });
    EXPECT_TRUE(At(2).seen.empty()) << "answered before its turn";
    OwnTurn(At(0), host);
    ASSERT_EQ(NetWaitStatePassed(0), -1);
    EXPECT_EQ(g_MsnChar[0].name[0], 'H');
    EXPECT_EQ(g_MsnChar[16].name[0], 0);   // not before this machine's own turn
    EXPECT_EQ(NetPassMissionState(), 1);
    EXPECT_EQ(g_MsnChar[16].name[0], 'Z');
    // Slot 2 heard this machine's word on slot 1 before any answer to its own.
    const std::vector<std::string> kinds = Kinds(At(2).seen);
    const auto firstAnswer = std::find(kinds.begin(), kinds.end(), "1/3");
    const auto wordOnOne = std::find_if(At(2).seen.begin(), At(2).seen.end(), [](const Packet& m) {
        return NetGetS32(m.data()) == PKT_HANDROUND && NetGetS32(&m[16]) == 1;
    });
    ASSERT_NE(firstAnswer, kinds.end());
    EXPECT_LT(wordOnOne - At(2).seen.begin(), firstAnswer - kinds.begin());
}

// The tables compared at a game turn's end: the digests of every machine,
// this one's among them, the players each plays with, and whom each said it
// refused against what its check says; any that differs ends the game
// alike everywhere, with the same box, and every other machine is told. A
// check that came counts even when its sender left since. Only once every
// machine said it found them alike does this one go on; a word that came
// counts too when its sender left right after it (a quicker machine whose
// mission ended there), so the slower one goes on to the same end.
TEST_F(Protocol, TheTablesAreComparedAtEachGameTurnsEnd) {
    struct Row {
        const char* what;
        bool differs;
        bool leaves;
        bool saysItRefused;   // slot 1 says it refused slot 2, and plays on with him
        int32_t result;
        bool allLeaveAfterWord = false;
    };
    const Row rows[] = {
        {"alike", false, false, false, 1},
        {"one differs", true, false, false, 0},
        {"one differs and leaves", true, true, false, 0},
        {"one says it refused a player it plays on with", false, false, true, 0},
        {"alike, every other leaving right after his word", false, false, false, 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        HandPart one, two;
        two.differs = row.differs;
        Seat(0, {1, 2}, nullptr);
        // Slot 1's word comes before its check.
        const auto word = [](const Packet& m) {
            return NetGetS32(m.data()) == PKT_TABLECHECK && NetGetS32(&m[4]) == NET_CHECK_TURN_ALIKE;
        };
        At(1).script = [&one, &row, word](Peer& p, const Packet& m) {
            if (row.saysItRefused && NetGetS32(m.data()) == PKT_TABLECHECK && NetGetS32(&m[4]) == NET_CHECK_TURN)
                p.Send(NetMakeRefusal(1, ++p.sequence, 2, PKT_EVENT, "an item taken from afar"));
            HandRoundPlayer(&one)(p, m);
            if (row.allLeaveAfterWord && word(m)) p.session->Close();
        };
        At(2).script = [&two, &row, word](Peer& p, const Packet& m) {
            HandRoundPlayer(&two)(p, m);
            if (row.leaves && NetGetS32(m.data()) == PKT_TABLECHECK) p.session->Close();
            if (row.allLeaveAfterWord && word(m)) p.session->Close();
        };
        g_TurnState.turn = 4;
        EXPECT_EQ(NetCompareTables(NET_CHECK_TURN), row.result);
        std::vector<std::string> boxes;
        for (const plat::BoxRecord& b : plat::MessageBoxLog()) boxes.push_back(b.caption + ": " + b.text);
        EXPECT_EQ(boxes, row.result ? std::vector<std::string>{}
                                    : std::vector<std::string>{"Network Message!: The players' games differ after game "
                                                               "turn 4. The network game ends."});
        // The second round, or the end told.
        const int32_t last = row.result ? PKT_TABLECHECK : PKT_GAMEEND;
        PumpUntil([&] { return !At(1).seen.empty() && NetGetS32(At(1).seen.back().data()) == last; });
        ASSERT_FALSE(At(1).seen.empty());
        const Packet& check = At(1).seen.front();
        EXPECT_EQ(NetGetS32(check.data()), PKT_TABLECHECK);
        EXPECT_EQ(NetGetS32(&check[4]), NET_CHECK_TURN);
        EXPECT_EQ(NetGetS32(&check[16]), 4);
        EXPECT_EQ(check[20], 7);   // slots 0, 1 and 2 play
        EXPECT_EQ(check[21], 0);   // none refused
        const NetTableDigest mine = NetDigestTables(0);
        EXPECT_EQ(uint32_t(NetGetS32(&check[24 + 16])), uint32_t(mine.items));
        const Packet& second = At(1).seen.back();
        EXPECT_EQ(NetGetS32(&second[4]), row.result ? int32_t(NET_CHECK_TURN_ALIKE) : int32_t(NET_END_TURN));
        EXPECT_EQ(NetGetS32(&second[16]), 4);
    }
}

// A machine goes past a check only once every other found the tables alike
// too: one told something else (or lied to) ends the game for all there.
// The end is the one word obeyed: a machine told of it ends the game with
// the same box, and tells every other machine in turn.
TEST_F(Protocol, AGameEndToldByOneMachineEndsItOnEveryMachineAtTheSameCheck) {
    // The end may come in place of the host's answer, or only after this
    // machine found every answer alike and said so to all: either way this
    // machine goes no further than this check, shows the one box, and tells
    // slot 2 last. (The host's packets come in the order it sent them; each
    // row fixes that order, not the pace of two links.)
    struct Row {
        const char* what;
        bool afterAlike;
    };
    for (const Row row : {Row{"in place of the host's answer", false}, Row{"after this machine's word", true}}) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        Seat(1, {0, 2}, nullptr);
        const int32_t kTurn = 3;
        g_TurnState.turn = kTurn;
        HandPart two;
        At(2).script = HandRoundPlayer(&two);
        // The host finds slot 2's tables apart (it was told other digests).
        At(0).script = [row](Peer& p, const Packet& m) {
            if (NetGetS32(m.data()) != PKT_TABLECHECK) return;
            const int32_t kind = NetGetS32(&m[4]);
            if (kind == NET_CHECK_TURN && row.afterAlike) {
                Packet answer = m;
                NetPutS32(&answer[8], p.slot);
                p.Send(answer);
            } else if (kind == (row.afterAlike ? NET_CHECK_TURN_ALIKE : NET_CHECK_TURN)) {
                p.Send(NetMakeGameEnd(p.slot, ++p.sequence, NET_END_TURN, kTurn));
            }
        };
        EXPECT_EQ(NetCompareTables(NET_CHECK_TURN), 0);
        std::vector<std::string> boxes;
        for (const plat::BoxRecord& b : plat::MessageBoxLog()) boxes.push_back(b.caption + ": " + b.text);
        EXPECT_EQ(boxes, std::vector<std::string>{"Network Message!: The players' games differ after game turn 3. "
                                                  "The network game ends."});
        // Slot 2 is told last; before it, this machine's check and, only where
        // it found every answer alike, its word on it.
        PumpUntil([&] { return !At(2).seen.empty() && NetGetS32(At(2).seen.back().data()) == PKT_GAMEEND; });
        const std::vector<Packet>& told = At(2).seen;
        ASSERT_GE(told.size(), row.afterAlike ? 3u : 2u);
        EXPECT_EQ(NetGetS32(told.back().data()), PKT_GAMEEND);
        EXPECT_EQ(NetGetS32(&told.back()[16]), kTurn);
        std::vector<int32_t> kinds;
        for (size_t i = 0; i + 1 < told.size(); ++i) {
            EXPECT_EQ(NetGetS32(told[i].data()), PKT_TABLECHECK);
            kinds.push_back(NetGetS32(&told[i][4]));
        }
        EXPECT_EQ(kinds.front(), NET_CHECK_TURN);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), NET_CHECK_TURN_ALIKE), row.afterAlike ? 1 : 0);
        if (row.afterAlike) EXPECT_EQ(kinds.back(), NET_CHECK_TURN_ALIKE);
        // Ended, every wait ends at once and nothing more is sent.
        EXPECT_EQ(NetWaitRemoteAction(0), 0);
        EXPECT_EQ(NetSendActionAll(1), -1);
        EXPECT_EQ(NetCompareTables(NET_CHECK_TURN), 0);
        EXPECT_EQ(plat::MessageBoxLog().size(), 1u);
    }
}

// Each machine gives its soldiers voices from its own stream of what is heard:
// another machine whose soldiers speak with other voices holds the same
// game; one whose soldier is hurt does not.
TEST_F(Protocol, TheVoicesAreEachMachinesOwnTheDamageIsNot) {
    struct Row {
        const char* what;
        void (*differ)(MsnChar&);
        int32_t result;
    };
    const Row rows[] = {
        {"another voice", [](MsnChar& c) { std::snprintf(c.voice, sizeof c.voice, "Other"); }, 1},
        {"hurt", [](MsnChar& c) { c.damage = 30; }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        Seat(0, {1}, nullptr);
        std::snprintf(g_MsnChar[4].voice, sizeof g_MsnChar[4].voice, "Gruff");
        // The guest's tables: this machine's, but for one soldier.
        const MsnChar mine = g_MsnChar[4];
        row.differ(g_MsnChar[4]);
        const NetTableDigest theirs = NetDigestTables(0);
        g_MsnChar[4] = mine;
        At(1).script = [&theirs](Peer& p, const Packet& m) {
            if (NetGetS32(m.data()) != PKT_TABLECHECK) return;
            if (NetGetS32(&m[4]) == NET_CHECK_TURN)
                p.Send(NetMakeTableCheck(1, ++p.sequence, NET_CHECK_TURN, 0, theirs, 3));
            else
                p.Send(NetMakeTableCheck(1, ++p.sequence, NET_CHECK_TURN_ALIKE, 0, {}));
        };
        g_TurnState.turn = 0;
        EXPECT_EQ(NetCompareTables(NET_CHECK_TURN), row.result);
    }
}

// The machine that refuses a peer tells him and every other machine why; a
// machine told so takes note and drops nobody: another machine's word about
// a player, this one's own included, is no evidence of its own.
TEST_F(Protocol, ARefusalIsToldToEveryOtherMachineWhichOnlyTakesNote) {
    Seat(0, {1, 2}, nullptr);
    // Slot 2 sends an order outside the turns: refused here, slot 1 told.
    NetSetMissionPhase(kNetPhaseRelay);
    TeamRecord t = g_TeamTable[2];
    uint8_t record[kTeamRecordSize];
    EncodeTeamRecord(t, record);
    At(2).Send(NetMakeAction(2, 1, 2, record));
    PumpUntil([] { return NetDroppedPeerCount() == 1; });
    EXPECT_FALSE(NetSlotLive(2));
    EXPECT_TRUE(NetSlotRefused(2));
    PumpUntil([&] { return !At(1).seen.empty(); });
    ASSERT_EQ(Kinds(At(1).seen), std::vector<std::string>{"4600"});
    EXPECT_EQ(NetGetS32(&At(1).seen[0][16]), 2);
    EXPECT_EQ(NetGetS32(&At(1).seen[0][20]), PKT_ACTION);
    EXPECT_STREQ(reinterpret_cast<const char*>(&At(1).seen[0][24]), "out of its phase");

    TearDown();
    SetUp();
    Seat(0, {1, 2, 3}, nullptr);
    At(1).Send(NetMakeRefusal(1, 1, 0, PKT_ACTION, "a lie"));
    At(1).Send(NetMakeRefusal(1, 2, 3, PKT_EVENT, "an item taken from afar"));
    PumpUntil([] { return NetRefusalsTold(1) == 9; });
    EXPECT_EQ(NetRefusalsTold(1), 9);
    for (int32_t slot : {1, 2, 3}) {
        EXPECT_TRUE(NetSlotLive(slot)) << slot;
        EXPECT_FALSE(NetSlotRefused(slot)) << slot;
    }
    EXPECT_EQ(NetDroppedPeerCount(), 0);
    EXPECT_FALSE(NetGameEnded());
}

// Every wait on another machine ends: once a machine's own answer has not
// come within its time-out, or the machine awaited has fallen silent (its
// sign of life included) for the silence limit, this machine drops him on
// its own evidence, telling him why, and goes on; the player is shown whom
// he waits for meanwhile, and no wait runs past its time-out by more than a
// pass. A machine that plays on without sending its table check or its
// soldiers is given its answer's time-out (which leaves room for every other
// machine's reply before it); one that waits for its player (his order, his
// squad and his kit) only its silence's.
TEST_F(Protocol, EveryWaitEndsAtItsTimeOutAndDropsTheMachineItAwaited) {
    constexpr uint32_t kSilence = 300;
    struct Row {
        const char* what;
        bool alive;                  // the awaited machine's main loop runs
        int32_t own;                 // this machine's slot; the awaited one is the other
        int32_t (*wait)();
        int32_t result;
        uint32_t atLeastMs;          // the wait lasts at least this long
    };
    const auto firstBarrier = [] { return (NetSetMissionPhase(kNetPhaseSetup), NetBarrier()); };
    const Row rows[] = {
        {"his answer", false, 0, [] { return NetSendEventWait(1, NET_EV_ACKONLY, 0, 0, 0, 0, 0); }, -3, kSilence},
        {"his order", false, 0, [] { return (CurrentSide = 1, NetWaitRemoteAction(1)); }, 0, kSilence},
        {"his step", false, 0, [] { return (CurrentSide = 1, NetWaitReplyInLoop()); }, 0, kSilence},
        {"his table check", false, 0, [] { return NetCompareTables(NET_CHECK_TURN); }, 0, kSilence},
        {"his table check", true, 0, [] { return NetCompareTables(NET_CHECK_TURN); }, 0, kNetSlots * kSilence},
        {"him at the barrier", false, 0, [] { return NetBarrier(); }, 1, kSilence},
        {"his word that all came to the barrier", false, 1, [] { return NetBarrier(); }, 1, kSilence},
        {"his squad and his kit", false, 0, firstBarrier, 1, kSilence},
        {"his squad and his kit", false, 1, firstBarrier, 1, kSilence},
        {"his soldiers", false, 1, [] { return (NetSetMissionPhase(kNetPhaseRelay), NetWaitStatePassed(0)); }, -1,
         kSilence},
        {"his soldiers", true, 1, [] { return (NetSetMissionPhase(kNetPhaseRelay), NetWaitStatePassed(0)); }, -1,
         kNetSlots * kSilence},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.what) + (row.alive ? ", alive" : "") + ", own slot " + std::to_string(row.own));
        const int32_t other = StartWaitRow(row.own, kSilence);
        At(other).alive = row.alive;
        const auto start = Clock::now();
        EXPECT_EQ(row.wait(), row.result);
        // (The waits count whole milliseconds.)
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(row.atLeastMs - 2));
        EXPECT_FALSE(NetSlotLive(other));
        EXPECT_LE(NetLongestOverrunMs(), 250u);
        EXPECT_EQ(testsupport::HookCalls("ShowAwaited").front(),
                  "ShowAwaited:Waiting for P" + std::to_string(other) + " (player " + std::to_string(other) + "): " +
                      row.what + ".");
        EXPECT_EQ(testsupport::HookCalls("ShowAwaited").back(),
                  "ShowAwaited:P" + std::to_string(other) + " did not answer in time and is left out.");
        // He is told why before his link closes.
        PumpUntil([&] { return At(other).droppedBy != 0; });
        EXPECT_EQ(At(other).droppedBy, int32_t(plat::kNetDropUnanswered));
    }
}

// A player whose machine's sign of life comes is waited for as long as he
// takes: his order, and his squad and his kit at a mission's first barrier
// (whether this machine leads the barrier or waits for the one that does),
// are not given up after three times the old order time-out (ten times the
// silence limit here). The waiting player is shown whom he waits for, and
// the wait ends with what the other player sends.
TEST_F(Protocol, AWaitForAPlayerWhoseMachineLivesHasNoTimeOut) {
    // The order was given up after three times the silence limit: the
    // player waits three times that; a squad and a kit, three silence limits.
    constexpr uint32_t kSilence = 300, kOldOrderWait = 3 * kSilence;
    struct Row {
        const char* what;
        int32_t own;
        int32_t (*wait)();
        Packet (*sent)();   // what the player sends once he is done
        int32_t result;
    };
    const auto firstBarrier = [] { return (NetSetMissionPhase(kNetPhaseSetup), NetBarrier()); };
    const Row rows[] = {
        {"his order", 0, [] { return (CurrentSide = 1, NetWaitRemoteAction(1)); },
         [] {
             TeamRecord t = g_TeamTable[1];
             t.action = ACTION_ENDTURN;
             t.soldier = 9;
             uint8_t rec[kTeamRecordSize];
             EncodeTeamRecord(t, rec);
             return NetMakeAction(1, 50, 1, rec);
         },
         1},
        {"his squad and his kit", 0, firstBarrier, [] { return NetMakeGeneric(NET_GEN_BARRIER, 1, 50); }, 1},
        {"his squad and his kit", 1, firstBarrier, [] { return NetMakeGeneric(NET_GEN_BARRIER, 0, 50); }, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.what) + ", own slot " + std::to_string(row.own));
        const int32_t other = StartWaitRow(row.own, kSilence);
        // The program's own pump step, this machine's sign of life with it.
        static struct : HeadlessShell {
            void NetPumpTick() override { ::NetPumpTick(); }
        } programPump;
        g_ShellSeat.Use(&programPump);
        g_MsnChar[9].team = 1;
        At(other).alive = true;
        const uint32_t thinks = std::string(row.what) == "his order" ? 3 * kOldOrderWait : 3 * kSilence;
        const auto done = Clock::now() + std::chrono::milliseconds(thinks);
        At(other).tick = [&row, done](Peer& p) {
            if (Clock::now() < done) return;
            p.Send(row.sent());
            p.tick = nullptr;
        };
        const auto start = Clock::now();
        EXPECT_EQ(row.wait(), row.result);
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(thinks));
        EXPECT_TRUE(NetSlotLive(other));
        EXPECT_EQ(At(other).droppedBy, 0);
        // Meanwhile this machine's sign of life said that it waited for a player.
        const std::vector<std::string> seen = Kinds(At(other).seen);
        EXPECT_NE(std::find(seen.begin(), seen.end(), "1/8"), seen.end()) << Str(seen);
        EXPECT_EQ(testsupport::HookCalls("ShowAwaited"),
                  std::vector<std::string>{"ShowAwaited:Waiting for P" + std::to_string(other) + " (player " +
                                           std::to_string(other) + "): " + row.what + "."});
    }
}

// A machine whose sign of life says that its answers wait for a player (it
// waits for another machine's player itself) owes no answer meanwhile: it is
// not dropped for its table check however long that lasts, and once it says
// so no more, its answer's time-out runs from then.
TEST_F(Protocol, AnAnswerIsNotOwedWhileItsMachineWaitsForAPlayer) {
    constexpr uint32_t kSilence = 300, kAnswer = kNetSlots * kSilence;
    NetSetTimeouts({kSilence});
    Seat(0, {1}, nullptr);
    At(1).alive = true;
    At(1).waits = true;
    const auto waitsUntil = Clock::now() + std::chrono::milliseconds(3 * kAnswer / 2);
    At(1).tick = [waitsUntil](Peer& p) {
        if (Clock::now() >= waitsUntil) p.waits = false;
    };
    const auto start = Clock::now();
    EXPECT_EQ(NetCompareTables(NET_CHECK_TURN), 0);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(3 * kAnswer / 2 + kAnswer - 2));
    EXPECT_FALSE(NetSlotLive(1));
    PumpUntil([&] { return At(1).droppedBy != 0; });
    EXPECT_EQ(At(1).droppedBy, int32_t(plat::kNetDropUnanswered));
    // This machine's own answers wait for its player while it waits for
    // his order, and its sign of life says so.
    EXPECT_FALSE(NetWaitingForAPlayer());
    NetSetOwnOrderOpen(true);
    EXPECT_TRUE(NetWaitingForAPlayer());
    NetSetOwnOrderOpen(false);
}

// The master (the lowest live slot) hears every other player's arrival and
// releases them all; a player who follows tells the other followers that he
// came (GENERIC 1), so each can say whom the master still awaits.
TEST_F(Protocol, BarrierMasterIsTheLowestLivePlayer) {
    struct Case {
        const char* what;
        int32_t own;
        std::vector<int32_t> others;
        int32_t closed;   // a slot left by a player before the barrier, -1 none
        std::vector<std::vector<std::string>> seen;   // per entry of `others`
    };
    const std::vector<Case> cases = {
        {"this machine leads", 0, {1, 2}, -1, {{"1/7"}, {"1/7"}}},
        {"this machine follows", 2, {0, 1}, -1, {{"1/7"}, {"1/1"}}},
        {"after the host left, slot 1 leads", 2, {1, 3}, 0, {{"1/7"}, {"1/1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Seat(c.own, c.others, nullptr);
        if (c.closed >= 0) g_NetPlayerSlot[c.closed].state = kSlotClosed;
        int32_t master = -1;
        for (int32_t i = 0; i < kNetSlots && master < 0; ++i)
            if (NetSlotLive(i)) master = i;
        for (int32_t s : c.others) {
            Peer& p = At(s);
            if (s == master) {
                // The master waits for every other arrival, then releases.
                p.script = [](Peer& me, const Packet& m) {
                    const NetPacketHeader h = NetGetHeader(m.data());
                    if (h.type == PKT_GENERIC && h.sub == NET_GEN_BARRIER) me.Generic(NET_GEN_BARRIER);
                };
            } else {
                p.Generic(NET_GEN_BARRIER);   // its arrival, sent once
            }
        }
        EXPECT_EQ(NetBarrier(), 1);
        PumpUntil([&] {
            for (size_t i = 0; i < c.others.size(); ++i)
                if (At(c.others[i]).seen.size() < c.seen[i].size()) return false;
            return true;
        });
        for (size_t i = 0; i < c.others.size(); ++i) EXPECT_EQ(Kinds(At(c.others[i]).seen), c.seen[i]) << i;
        for (int32_t i = 0; i < kNetSlots; ++i) EXPECT_EQ(g_NetReply.barrier[i], 0);
    }
}

TEST_F(Protocol, ActionGoesToEveryLivePlayerAndExchangeOrdersStayLocal) {
    Seat(0, {1, 2});
    CurrentSide = 0;
    g_TeamTable[0].action = 57;   // inspect: nothing sent, nothing awaited
    EXPECT_EQ(NetSendActionAll(1), -1);
    for (int32_t code : {21, 22, 23}) {
        g_TeamTable[0].action = int16_t(code);
        EXPECT_EQ(NetSendActionAll(1), -1);
    }
    const int32_t start = g_passes;
    PumpUntil([start] { return g_passes > start + 20; });
    EXPECT_TRUE(At(1).seen.empty());

    g_TeamTable[0].action = 5;
    g_TeamTable[0].soldier = 3;
    g_TeamTable[0].control = kControlHuman;
    // Slot 1 takes it and leaves without an answer: skipped, slot 2 still gets it.
    At(1).script = [](Peer& p, const Packet&) { p.session->Close(); };
    EXPECT_EQ(NetSendActionAll(1), 1);
    PumpUntil([&] { return !At(2).seen.empty(); });
    ASSERT_EQ(Kinds(At(2).seen), std::vector<std::string>{"100"});
    const Packet& a = At(2).seen[0];
    EXPECT_EQ(NetGetS32(&a[4]), 1);
    EXPECT_EQ(NetGetS32(&a[16]), 0);
    EXPECT_EQ(NetGetS32(&a[20]), 0);   // the unused word is zero
    TeamRecord t{};
    DecodeTeamRecord(&a[24], &t);
    EXPECT_EQ(t.action, 5);
    EXPECT_EQ(t.soldier, 3);
}

TEST_F(Protocol, RemoteActionIsAppliedOnceAndKeepsTheLocalControlWord) {
    Seat(0, {1}, nullptr);
    CurrentSide = 1;
    g_TeamTable[1].control = kControlRemote;   // played at another machine
    g_MsnChar[9].team = 1;        // side 1's own soldier
    TeamRecord t = g_TeamTable[1];
    t.action = 5;
    t.soldier = 9;
    t.control = kControlHuman;   // as the sender sees its own side
    uint8_t rec[kTeamRecordSize];
    EncodeTeamRecord(t, rec);
    Peer& guest = At(1);
    guest.Send(NetMakeAction(1, 1, 1, rec));
    EXPECT_EQ(NetWaitRemoteAction(0), 1);
    EXPECT_EQ(g_TeamTable[1].action, 5);
    EXPECT_EQ(g_TeamTable[1].soldier, 9);
    EXPECT_EQ(g_TeamTable[1].control, 2);
    PumpUntil([&] { return !guest.seen.empty(); });
    EXPECT_EQ(Kinds(guest.seen), std::vector<std::string>{"1/6"});
    EXPECT_EQ(g_NetPlayerSlot[0].awaitingAnswer, 0);

    // An ACTION taken by a nested wait (here an event's acknowledgement
    // wait) is acknowledged at once and waits for the action wait.
    t.action = 8;
    EncodeTeamRecord(t, rec);
    guest.script = [&rec](Peer& p, const Packet& m) {
        if (NetGetS32(m.data()) == PKT_EVENT) {
            p.Send(NetMakeAction(1, ++p.sequence, 1, rec));
            p.Generic(NET_GEN_ACK);
        }
    };
    EXPECT_EQ(NetSendEventWait(1, NET_EV_ACKONLY, 0, 0, 0, 0, 0), -1);
    PumpUntil([] { return NetPendingActionCount() == 1; });
    EXPECT_EQ(g_TeamTable[1].action, 5);   // not yet applied
    EXPECT_EQ(NetWaitRemoteAction(1), 1);
    EXPECT_EQ(g_TeamTable[1].action, 8);

    // The acting player leaving ends the wait with 0.
    guest.session->Close();
    EXPECT_EQ(NetWaitRemoteAction(0), 0);
    EXPECT_EQ(g_NetPlayerSlot[0].awaitingAnswer, 0);
}

TEST_F(Protocol, EventsCarryFullArgumentsAndWaitForTheirOwnAnswer) {
    Seat(0, {1, 2}, nullptr);
    // An answer from another slot is not the awaited one.
    At(1).Generic(NET_GEN_ACK);
    g_NetReply.eventAnswers[2] = 1;
    EXPECT_EQ(NetWaitReplyEvent(1), -1);
    EXPECT_EQ(g_NetReply.eventAnswers[1], 0);
    EXPECT_EQ(g_NetReply.eventAnswers[2], 1);
    // A cell of level 6 does not fit 16 bits and must arrive whole.
    const int32_t cell = 6 * 13000 + 99 * 130 + 129;
    At(1).script = Acknowledge;
    EXPECT_EQ(NetSendEventWait(1, NET_EV_ITEMLOCATION, 0, 12, cell, 0, 0), -1);
    ASSERT_EQ(At(1).seen.size(), 1u);
    EXPECT_EQ(NetGetS32(&At(1).seen[0][24]), cell);
    // Every other live player gets the event.
    At(2).script = Acknowledge;
    EXPECT_EQ(NetSendEventAll(NET_EV_ACKONLY, 1, 2, 3, 4, 5), -1);
    EXPECT_EQ(Kinds(At(1).seen).back(), "4100");
    EXPECT_EQ(Kinds(At(2).seen).back(), "4100");
    // While a received event is applied, sending one is refused.
    NetSetApplyingEvent(true);
    const size_t n = At(1).seen.size();
    EXPECT_EQ(NetSendEventAll(NET_EV_ACKONLY, 0, 0, 0, 0, 0), -1);
    NetSetApplyingEvent(false);
    const int32_t start = g_passes;
    PumpUntil([start] { return g_passes > start + 20; });
    EXPECT_EQ(At(1).seen.size(), n);
}

TEST_F(Protocol, StepResultIsKeptApartFromAcknowledgements) {
    Seat(1, {0}, nullptr);
    CurrentSide = 0;
    int32_t a[5] = {0};
    At(0).Send(NetMakeEvent(NET_EV_STEPRESULT, 0, 1, a));
    EXPECT_EQ(NetWaitReplyInLoop(), 0);
    a[0] = 1;
    At(0).Send(NetMakeEvent(NET_EV_STEPRESULT, 0, 2, a));
    EXPECT_EQ(NetWaitReplyInLoop(), 1);
    At(0).session->Close();
    EXPECT_EQ(NetWaitReplyInLoop(), 0);
}

// The mover's machine goes on once each step result is acknowledged, and
// the others acknowledge in whatever wait takes the packet: several results
// (and an acknowledgement of something else between them) may be taken
// before the step wait runs. Each step gets its own, in order; results that
// came before the mover left still count.
TEST_F(Protocol, StepResultsTakenEarlyWaitInOrderForTheirSteps) {
    Seat(1, {0, 2}, nullptr);
    CurrentSide = 0;
    const int16_t values[] = {1, 0, 0, 1};
    int32_t a[5] = {0};
    for (int16_t v : values) {
        a[0] = v;
        At(0).Send(NetMakeEvent(NET_EV_STEPRESULT, 0, ++At(0).sequence, a));
        At(0).Generic(NET_GEN_ACK);
    }
    // Another slot's result belongs to its own mover's steps.
    a[0] = 1;
    At(2).Send(NetMakeEvent(NET_EV_STEPRESULT, 2, ++At(2).sequence, a));
    PumpUntil([] { return NetPendingStepResultCount() == 5; });
    At(0).session->Close();
    for (int16_t v : values) EXPECT_EQ(NetWaitReplyInLoop(), v);
    EXPECT_EQ(NetWaitReplyInLoop(), 0);   // the mover left: no more steps
    EXPECT_EQ(NetPendingStepResultCount(), 1);
}

// A pass of a wait reads every packet that came: another player's burst
// queued ahead of the awaited answer holds it up by no pass, and each
// answer is its own slot's, however many came in one pass.
TEST_F(Protocol, APassOfAWaitReadsEverythingThatCame) {
    Seat(0, {1, 2}, nullptr);
    CurrentSide = 2;
    const int32_t a[5] = {1};
    for (int i = 0; i < 60; ++i) At(2).Send(NetMakeEvent(NET_EV_STEPRESULT, 2, ++At(2).sequence, a));
    At(2).Generic(NET_GEN_ACK);
    At(1).Generic(NET_GEN_ACK);
    for (auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end;) {
        int32_t queued = 0;
        QNLMInCount(&queued);
        if (queued >= 62) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const int32_t before = g_passes;
    EXPECT_EQ(NetWaitReplyEvent(1), -1);
    EXPECT_LE(g_passes - before, 2);
    EXPECT_EQ(NetPendingStepResultCount(), 60);
    // Slot 2's answer waits for a wait on slot 2.
    EXPECT_EQ(NetWaitReplyEvent(2), -1);
    EXPECT_LE(g_passes - before, 3);
}

TEST_F(Protocol, WithoutTheNoResendFlagALostAnswerMeansOneResend) {
    Seat(0, {1}, nullptr);
    QNDPlayGetState()->setup.noResend = 0;
    // The first acknowledgement is "lost": the peer keeps silent, the reply
    // clock runs out, the same packet goes again and is applied again.
    At(1).script = [](Peer& p, const Packet& m) {
        if (p.seen.size() == 1) {
            CountdownClocks[2] = 0;
            return;
        }
        Acknowledge(p, m);
    };
    EXPECT_EQ(NetSendCharacter(1, 5), -1);
    ASSERT_EQ(At(1).seen.size(), 2u);
    EXPECT_EQ(At(1).seen[0], At(1).seen[1]);

    // The random check is never acknowledged.
    At(1).script = nullptr;
    QNDPlayGetState()->setup.noResend = 1;
    EXPECT_EQ(NetSendSyncCheckAll(1, 77), 1);
    PumpUntil([&] { return At(1).seen.size() == 3; });
    EXPECT_EQ(Kinds({At(1).seen[2]})[0], "4000");
    EXPECT_EQ(NetGetS32(&At(1).seen[2][8]), 77);
}

TEST_F(Protocol, ResetRepliesAndDropPlayer) {
    Seat(0, {1}, nullptr);
    g_NetReply.eventAnswers[1] = 1;
    g_NetReply.barrier[2] = 1;
    NetResetReplies();
    EXPECT_EQ(g_NetReply.eventAnswers[1], 0);
    EXPECT_EQ(g_NetReply.barrier[2], 0);
    EXPECT_EQ(NetDropPlayer(9999), 0);
    EXPECT_EQ(NetDropPlayer(g_NetPlayerSlot[1].playerId), 1);
    EXPECT_FALSE(NetSlotLive(1));
    EXPECT_EQ(NetSendEventWait(1, NET_EV_ACKONLY, 0, 0, 0, 0, 0), -3);
    EXPECT_EQ(NetWaitReplyEvent(1), -3);
}

}  // namespace
