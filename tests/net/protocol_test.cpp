// The lock-step protocols against scripted peers: this process is one real
// machine; each other player is a session object whose script answers (or
// keeps silent) from the pump's per-pass hook, so every wait runs exactly as
// in the game. The packet lists each peer saw are compared whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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
#include "core/hooks.h"
#include "core/shell.h"
#include "map/characters.h"
#include "net/net.h"
#include "net_fixture.h"
#include "records/item_codec.h"
#include "records/soldier_codec.h"
#include "records/team.h"
#include "net/install.h"
#include "support/net_doubles.h"

namespace {

using nettest::NetTest;
using Clock = std::chrono::steady_clock;
using Packet = std::vector<uint8_t>;

struct Peer;
using Script = std::function<void(Peer&, const Packet&)>;

// A scripted player: its session's thread queues what arrives; the script
// runs on the main thread, once per pump pass.
struct Peer {
    std::unique_ptr<plat::NetSession> session;
    int32_t slot = 0;
    std::mutex mu;
    std::deque<Packet> inbox;
    std::vector<Packet> seen;
    Script script;
    int32_t sequence = 0;

    void Send(const Packet& p) { session->Send(kHostId, p.data(), p.size()); }
    void Generic(int32_t sub) { Send(NetMakeGeneric(sub, slot, ++sequence)); }
    static constexpr int32_t kHostId = 2;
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
        for (auto& p : peers_) p->session->Close();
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
            p->session = std::make_unique<plat::NetSession>(o);
            p->session->SetSink([](void* ctx, const plat::NetRecord& r) {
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
            g_peers.push_back(p.get());
            peers_.push_back(std::move(p));
        }
        // Every peer must be linked to every other before the mesh is used.
        for (auto end = Clock::now() + std::chrono::seconds(120); Clock::now() < end;) {
            if (NetPlayerList().size() >= peers_.size() + 1 || QNNPlayerEnumList() != 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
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

// Every player hands his own records to every other player himself, then
// the signal to the next: the host its items, its soldiers 0 to 7 with
// their placements and the roster flags; slot 1, the last, the same of its
// own, each record applied and acknowledged.
TEST_F(Protocol, EachPlayerHandsItsOwnStateToEveryOtherAndSignalsTheNext) {
    Seat(0, {1});
    g_MsnChar[3].name[0] = 'A';
    g_ItemTable[1699] = ItemInstance{5, {}, 3, 0, 2, 7, 0, 0, 0, {}, 0};
    g_PlayerRosterFlags[2] = 1;
    ASSERT_EQ(NetPassMissionState(), 1);
    EXPECT_EQ(NetMissionPhase(), kNetPhaseFinal);
    const auto expected = Join({Repeat("1100", 34), Repeat("500", 8), Repeat("1200", 8), {"1300", "1/5"}});
    PumpUntil([&] { return At(1).seen.size() >= expected.size(); });
    EXPECT_EQ(Str(Kinds(At(1).seen)), Str(expected));
    // What travelled is the records' own encoding.
    const Packet& ch = At(1).seen[34 + 3];
    EXPECT_EQ(NetGetS32(&ch[16]), 3);
    EXPECT_EQ(ch[24 + 24], 'A');
    const Packet& lastBlock = At(1).seen[33];
    EXPECT_EQ(NetGetS32(&lastBlock[16]), 1650);
    EXPECT_EQ(NetGetS32(&lastBlock[20]), 50);
    EXPECT_EQ(NetGetS32(&lastBlock[24 + 49 * 28 + 4]), 3);   // item 1699 carried by soldier 3
    EXPECT_EQ(At(1).seen[50][16 + 4], 1);                      // roster flag 2

    // Slot 1's own: the whole item table with the item its soldier 12 took,
    // its soldiers 8 to 15 from its roster, their placements, the flags.
    Peer& guest = At(1);
    guest.script = nullptr;
    ItemInstance table[kItemInstances];
    std::copy(std::begin(g_ItemTable), std::end(g_ItemTable), table);
    table[1600] = ItemInstance{5, {}, 12, 0, 1, 4, 0, 0, 0, {}, 0};
    for (int32_t first = 0; first < 1700; first += 50) {
        uint8_t items[50 * 28];
        for (int32_t i = 0; i < 50; ++i) EncodeItemRecord(table[first + i], items + 28 * i);
        guest.Send(NetMakeItemBlock(1, ++guest.sequence, first, 50, items));
    }
    for (int32_t i = 8; i < 16; ++i) {
        MsnChar c = g_MsnChar[i];
        c.rosterLink = int16_t(i - 8);
        if (i == 12) {
            c.name[0] = 'Z';
            c.heldItem = 1600;
            c.mesh[0][0][0] = 1600;
        }
        uint8_t rec[kMsnCharSize];
        EncodeMsnChar(c, rec);
        guest.Send(NetMakeCharacter(1, ++guest.sequence, i, rec));
    }
    uint8_t placement[kPlacementSize];
    PlaceCharacterAtCell(4, 10, 20, 1);
    NetEncodePlacement(4, placement);
    const int32_t cell = g_CharacterPlacements[4].cell;
    ClearCharacterPlacements();
    for (int32_t i = 8; i < 16; ++i) guest.Send(NetMakePlacement(1, ++guest.sequence, i, placement));
    int16_t flags[kRosterFlagCount] = {};
    flags[2] = 1;   // the host's, as it stands
    flags[9] = 1;
    guest.Send(NetMakeRosterFlags(1, ++guest.sequence, flags));
    const size_t before = guest.seen.size();
    PumpUntil([&] { return guest.seen.size() >= before + 51; });
    ASSERT_EQ(guest.seen.size(), before + 51);
    for (size_t i = before; i < guest.seen.size(); ++i) EXPECT_EQ(Kinds({guest.seen[i]})[0], "1/3");
    EXPECT_EQ(g_ItemTable[1600].location, 12);
    EXPECT_EQ(g_MsnChar[12].name[0], 'Z');
    EXPECT_EQ(g_MsnChar[12].heldItem, 1600);
    EXPECT_EQ(g_CharacterPlacements[15].cell, cell);
    EXPECT_EQ(GetCharacterPlacementType(15), kPlacementOnMap);
    EXPECT_EQ(GetCharacterPlacementType(4), kPlacementFree);   // only its own came
    EXPECT_EQ(g_PlayerRosterFlags[9], 1);
    EXPECT_EQ(g_PlayerRosterFlags[2], 1);
    EXPECT_EQ(NetDroppedPeerCount(), 0);
}

TEST_F(Protocol, TheSignalGoesToTheNextLivePlayerPastAnOpenSlot) {
    // Slots 0, 2 and 3 (slot 1 open): both get the host's own state, slot 2
    // the signal.
    Seat(0, {2, 3});
    ASSERT_EQ(NetPassMissionState(), 1);
    PumpUntil([&] { return At(2).seen.size() >= 34 + 8 + 8 + 2 && At(3).seen.size() >= 34 + 8 + 8 + 1; });
    EXPECT_EQ(Str(Kinds(At(2).seen)), "34x1100 8x500 8x1200 1x1300 1x1/5 ");
    EXPECT_EQ(Str(Kinds(At(3).seen)), "34x1100 8x500 8x1200 1x1300 ");
    EXPECT_EQ(NetGetS32(&At(3).seen[34][16]), 0);   // the host's soldiers 0 to 7
}

TEST_F(Protocol, TheLastPlayerHandsItsOwnStateRoundAndSignalsNobody) {
    Seat(3, {0, 2});
    ASSERT_EQ(NetPassMissionState(), 1);
    const auto own = Join({Repeat("1100", 34), Repeat("500", 8), Repeat("1200", 8), {"1300"}});
    EXPECT_EQ(Str(Kinds(At(0).seen)), Str(own));
    EXPECT_EQ(Str(Kinds(At(2).seen)), Str(own));
    EXPECT_EQ(NetGetS32(&At(0).seen[34][16]), 24);   // its soldiers 24 to 31
    EXPECT_EQ(NetGetS32(&At(0).seen[34 + 7][16]), 31);
}

TEST_F(Protocol, AReceiverThatDropsMidRelayEndsTheWaitAndTheNextOneGetsTheSignal) {
    // Slot 1 stops answering after two item blocks and leaves; slot 2 gets
    // the state and the signal.
    Seat(0, {1, 2});
    At(1).script = [](Peer& p, const Packet& m) {
        if (p.seen.size() <= 2) Acknowledge(p, m);
        else p.session->Close();
    };
    ASSERT_EQ(NetPassMissionState(), 1);
    EXPECT_EQ(g_NetPlayerSlot[1].dropped, 1);
    PumpUntil([&] { return At(2).seen.size() >= 34 + 8 + 8 + 2; });
    EXPECT_EQ(Str(Kinds(At(2).seen)), "34x1100 8x500 8x1200 1x1300 1x1/5 ");
}

TEST_F(Protocol, StatePassedWaitsOnTheNearestLivePlayerBelow) {
    // Own slot 3, slot 2 open, slot 1 passes the state: the wait ends on its
    // signal; when slot 1 drops instead, the wait ends with -3.
    Seat(3, {0, 1}, nullptr);
    NetSetMissionPhase(kNetPhaseRelay);
    At(1).Generic(NET_GEN_STATEPASSED);
    EXPECT_EQ(NetWaitStatePassed(2), -1);
    At(1).session->Close();
    EXPECT_EQ(NetWaitStatePassed(2), -3);
    EXPECT_EQ(g_NetPlayerSlot[1].dropped, 1);
}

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
        {"this machine follows", 2, {0, 1}, -1, {{"1/7"}, {}}},
        {"after the host left, slot 1 leads", 2, {1, 3}, 0, {{"1/7"}, {}}},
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
    g_NetReply.eventReply = 2;
    EXPECT_EQ(NetWaitReplyEvent(1), -1);
    EXPECT_EQ(g_NetReply.eventReply, -1);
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
    g_NetReply.eventReply = 1;
    g_NetReply.barrier[2] = 1;
    NetResetReplies();
    EXPECT_EQ(g_NetReply.eventReply, -1);
    EXPECT_EQ(g_NetReply.barrier[2], 0);
    EXPECT_EQ(NetDropPlayer(9999), 0);
    EXPECT_EQ(NetDropPlayer(g_NetPlayerSlot[1].playerId), 1);
    EXPECT_FALSE(NetSlotLive(1));
    EXPECT_EQ(NetSendEventWait(1, NET_EV_ACKONLY, 0, 0, 0, 0, 0), -3);
    EXPECT_EQ(NetWaitReplyEvent(1), -3);
}

}  // namespace
