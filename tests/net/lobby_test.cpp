// The connection screen and the lobby on the sample root, this process one
// real machine, every other player a scripted session on 127.0.0.1 whose
// script runs once per pump pass. Clicks go through the menu system at the
// items' own places; each pump pass moves the fake clock 100 ms.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <chrono>
#include <vector>

#include "core/hooks.h"
#include "core/texts.h"
#include "game/screens_fixture.h"
#include "net/connect_screen.h"
#include "net/lobby.h"
#include "net/net.h"
#include "net/qndplay.h"
#include "net/qnnet.h"
#include "platform/net.h"
#include "rules/mapfiles.h"
#include "rules/rules.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A scripted player: its session's thread queues what arrives; the script
// runs on the main thread.
struct Peer {
    std::unique_ptr<plat::NetSession> session;
    std::mutex mu;
    std::deque<plat::NetRecord> inbox;
    std::vector<Bytes> seen;          // lobby records and chat, in order
    std::vector<int32_t> created;     // players it saw arrive
    std::function<void(Peer&, const plat::NetRecord&)> script;
    bool answerMap = true;
    int32_t slot = 0;
    int32_t Id() const { return session->LocalId(); }
    void Send(int32_t to, const LobbyRecord& r) { session->Send(to, r.data(), r.size()); }
    std::vector<int32_t> Types() const {
        std::vector<int32_t> out;
        for (const Bytes& b : seen) out.push_back(NetGetS32(b.data()));
        return out;
    }
};

bool Has(const Peer& p, int32_t type) {
    for (int32_t t : p.Types())
        if (t == type) return true;
    return false;
}

std::vector<Peer*> g_peers;
int g_passes = 0;
std::function<void(int)> g_watch;
constexpr int kPassLimit = 3000;   // five minutes on the fake clock: a hang fails instead of stalling

struct PendingClick {
    int x, y, step;
};
std::deque<PendingClick> g_clicks;
// Typed keys, one a pass once the clicks are done: a character, or '\n' for
// the Enter key.
std::deque<char> g_keys;
// Passes still to run after the last key before the screen has acted on it.
int g_settle = 0;

void StepPeers() {
    for (Peer* p : g_peers) {
        for (;;) {
            plat::NetRecord r;
            {
                std::lock_guard<std::mutex> lock(p->mu);
                if (p->inbox.empty()) break;
                r = std::move(p->inbox.front());
                p->inbox.pop_front();
            }
            if (r.kind == plat::NetRecordKind::User) p->seen.push_back(r.data);
            if (r.kind == plat::NetRecordKind::PlayerCreated) p->created.push_back(r.player);
            if (p->script) p->script(*p, r);
        }
    }
}

void Pass() {
    // The peers answer in real time while the screens count fake time: a
    // pass gives the loopback a millisecond.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    plat::AdvanceFakeTime(100);
    StepPeers();
    if (g_watch) g_watch(g_passes);
    if (g_settle > 0 && g_keys.empty()) --g_settle;
    if (g_clicks.empty() && !g_keys.empty()) {
        g_settle = 2;
        const char k = g_keys.front();
        g_keys.pop_front();
        if (k == '\n') {
            plat::InjectKey(plat::VK_RETURN, 28, true);
            plat::InjectKey(plat::VK_RETURN, 28, false);
        } else {
            plat::InjectText(std::string(1, k));
        }
    }
    if (!g_clicks.empty()) {
        PendingClick& c = g_clicks.front();
        if (c.step == 0) plat::InjectMouseButton(1, true, c.x, c.y, 1);
        if (c.step == 2) plat::InjectMouseButton(1, false, c.x, c.y, 1);
        if (++c.step == 4) g_clicks.pop_front();
    }
    if (++g_passes == kPassLimit) {
        ADD_FAILURE() << "the screen did not end";
        // Ends any screen: the host's game is cancelled for a guest, the
        // leave button for the host.
        NetLobbyHostLeft();
    }
}

// A click on an item at its centre, through the menu system.
void Click(int16_t menu, int16_t item) {
    int16_t x = 0, y = 0, w = 0, h = 0;
    MenuGetAttr(menu, item, 12, &x);
    MenuGetAttr(menu, item, 13, &y);
    MenuGetAttr(menu, item, 14, &w);
    MenuGetAttr(menu, item, 15, &h);
    g_clicks.push_back({x + w / 2, y + h / 2, 0});
}

// A click into a text field, then the text typed key by key and Enter.
void Type(int16_t menu, int16_t item, const std::string& text) {
    Click(menu, item);
    for (char c : text) g_keys.push_back(c);
    g_keys.push_back('\n');
}
bool Idle() { return g_clicks.empty() && g_keys.empty() && g_settle == 0; }
std::string FieldText(int16_t menu, int16_t item) {
    char text[kMenuTextSize] = {};
    MenuGetItemText(menu, item, text, sizeof text);
    return text;
}

// The lobby answers an honest guest gives: the map check with the map.
void HonestGuest(Peer& p, const plat::NetRecord& r) {
    if (r.kind != plat::NetRecordKind::User || r.data.size() != kLobbyRecordSize) return;
    const int32_t type = NetGetS32(r.data.data());
    if (type == LOBBY_YOURSLOT) p.slot = NetGetS32(r.data.data() + 4);
    if (type == LOBBY_MAPCHECK && p.answerMap) p.Send(r.from, NetLobbyValueRecord(LOBBY_MAPANSWER, p.slot, 1, 1));
}

std::string Str(const std::vector<int32_t>& v) {
    std::string s;
    for (int32_t x : v) s += std::to_string(x) + " ";
    return s;
}

class Lobby : public screentest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        QNNetResetForTests();
        NetPacketsResetForTests();
        plat::NetSetLoopbackOnly(true);
        ASSERT_EQ(LoadTextList(testsupport::SampleRoot() + "/Data/KEZ.TXT"), 1);
        LoadNetworkTexts();
        plat::ClearMessageBoxLog();
        g_peers.clear();
        g_passes = 0;
        g_clicks.clear();
        g_keys.clear();
        g_settle = 0;
        g_watch = nullptr;
        CoreHooks.TestPumpPass = Pass;
        CoreHooks.NetPumpTick = QNDPlayPumpTick;
    }
    void TearDown() override {
        CoreHooks.TestPumpPass = nullptr;
        CoreHooks.NetPumpTick = nullptr;
        g_watch = nullptr;
        g_clicks.clear();
        g_keys.clear();
        NetClose();
        for (auto& p : peers_) p->session->Close();
        g_peers.clear();
        peers_.clear();
        NetPacketsResetForTests();
        QNNetResetForTests();
        plat::NetSetLoopbackOnly(false);
        ScreenTest::TearDown();
    }
    Peer& NewPeer() {
        auto p = std::make_unique<Peer>();
        plat::NetOptions o;
        o.application = QNDPlayApplicationGuid();
        p->session = std::make_unique<plat::NetSession>(o);
        p->session->SetSink([](void* ctx, const plat::NetRecord& r) {
            auto* peer = static_cast<Peer*>(ctx);
            std::lock_guard<std::mutex> lock(peer->mu);
            peer->inbox.push_back(r);
            plat::PostMessage(plat::kMainWindow, plat::WM_NULL, 0, 0);
            return true;
        }, p.get());
        g_peers.push_back(p.get());
        peers_.push_back(std::move(p));
        return *peers_.back();
    }
    // This machine hosts (as the connection screen would leave it).
    void Host() {
        NetScreens.ConnectGetInfo = [](ConnectionSetup* s) {
            s->noResend = 1;
            return SessionHost("Game", "Anna", 0) == 0 ? 1 : 0;
        };
        ASSERT_NE(QNNetSpy(), 0);
        NetScreens.ConnectGetInfo = nullptr;
    }
    Peer& Guest(const std::string& name) {
        Peer& p = NewPeer();
        p.script = HonestGuest;
        EXPECT_EQ(p.session->Join("127.0.0.1:" + std::to_string(QNDPlaySession()->ListenPort()), nullptr, name, 3000), 0);
        return p;
    }
    // A scripted host for this machine to join.
    Peer& ScriptedHost() {
        Peer& p = NewPeer();
        EXPECT_EQ(p.session->Host("Their game", "Hugo", false, 0), 0);
        return p;
    }
    void Join(Peer& host) {
        static std::string address;
        address = "127.0.0.1:" + std::to_string(host.session->ListenPort());
        NetScreens.ConnectGetInfo = [](ConnectionSetup* s) {
            s->noResend = 1;
            return SessionJoin(address, nullptr, "Bert") == 0 ? 1 : 0;
        };
        ASSERT_NE(QNNetSpy(), 0);
        NetScreens.ConnectGetInfo = nullptr;
    }
    std::vector<std::string> Boxes() {
        std::vector<std::string> out;
        for (const auto& b : plat::MessageBoxLog()) out.push_back(b.caption + ": " + b.text);
        return out;
    }
    std::vector<std::unique_ptr<Peer>> peers_;
};

// The join burst a new guest in slot 1 gets while the host sits alone.
const std::vector<int32_t> kBurst = {LOBBY_YOURSLOT, LOBBY_PLAYER,    LOBBY_MAPNAME,   LOBBY_SIDERELAY,
                                     LOBBY_SIDERELAY, LOBBY_PLAYER,   LOBBY_SLOTSTATE, LOBBY_SLOTSTATE,
                                     LOBBY_SLOTSTATE, LOBBY_BURSTEND};

TEST_F(Lobby, TwoPlayersMeetCheckTheMapAndStart) {
    Host();
    Peer& bert = Guest("Bert");
    g_watch = [&](int) {
        int16_t on = 0;
        MenuGetAttr(2, 2, 0, &on);

        if (on && g_clicks.empty() && g_NetPlayerSlot[1].state == kSlotOccupied) Click(2, 2);
    };
    ASSERT_EQ(RunNetLobby(), 3);
    EXPECT_EQ(g_NetGameState.netGame, 1);
    EXPECT_EQ(g_NetGameState.netMission, 0);
    EXPECT_STREQ(g_NetGameState.mapName, "Corners.map");
    EXPECT_STREQ(g_NetPlayerSlot[0].name, "Anna");
    EXPECT_STREQ(g_NetPlayerSlot[1].name, "Bert");
    EXPECT_EQ(g_NetPlayerSlot[1].playerId, bert.Id());
    NetLobbyStartGame();
    // Loopback delivery: bounded by seconds, not by a count a busy machine misses.
    for (int i = 0; i < 10000 && !Has(bert, LOBBY_START); ++i) CorePumpMessage(), plat::SleepMs(1);
    // The start test ran once when Bert was seated and again on the click.
    std::vector<int32_t> expected = kBurst;
    expected.push_back(LOBBY_MAPCHECK);
    expected.push_back(LOBBY_MAPCHECK);
    expected.push_back(LOBBY_START);
    EXPECT_EQ(Str(bert.Types()), Str(expected));
    // The burst's records say what they carry.
    const Bytes& me = bert.seen[1];
    EXPECT_STREQ(reinterpret_cast<const char*>(&me[4]), "Bert");
    EXPECT_EQ(NetGetS32(&me[36]), bert.Id());
    EXPECT_EQ(NetGetS32(&me[40]), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(&bert.seen[2][4]), "Corners.MAP") << "the file's own name";
    EXPECT_STREQ(reinterpret_cast<const char*>(&bert.seen[5][4]), "Anna");
    EXPECT_EQ(NetGetS32(&bert.seen[6][4]), 1);
    EXPECT_EQ(NetGetS32(&bert.seen[6][8]), kSlotOccupied);
    EXPECT_EQ(NetGetS32(&bert.seen[7][8]), kSlotOpen);
    EXPECT_EQ(NetGetS32(&bert.seen[10][4]), 12345) << "the map check carries the chosen map's stamp";
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Lobby, LeavingClosesTheNetworkAndCancelsTheGuests) {
    Host();
    Peer& bert = Guest("Bert");
    g_watch = [&](int) {
        if (g_clicks.empty() && g_NetPlayerSlot[1].state == kSlotOccupied && bert.seen.size() >= kBurst.size()) Click(2, 3);
    };
    EXPECT_EQ(RunNetLobby(), 1);
    EXPECT_EQ(g_NetGameState.netGame, 0);
    EXPECT_EQ(QNDPlaySession(), nullptr) << "the network is closed";
    for (int i = 0; i < 10000 && bert.Types().back() != LOBBY_CANCELLED; ++i) StepPeers(), plat::SleepMs(1);
    EXPECT_EQ(bert.Types().back(), LOBBY_CANCELLED);
}

TEST_F(Lobby, ChatSidesAndALeaverReachTheHostsSlots) {
    Host();
    Peer& bert = Guest("Bert");
    Peer& carl = Guest("Carl");
    int stage = 0;
    g_watch = [&](int) {
        if (stage == 0 && carl.slot == 2 && Has(carl, LOBBY_BURSTEND) && bert.Types().size() > kBurst.size()) {
            // Chat and a side change from Bert, then Bert leaves.
            uint8_t chat[kChatMessageSize] = {};
            NetPutS32(chat, 3);
            std::snprintf(reinterpret_cast<char*>(chat + 4), 64, "hello\x01there");
            bert.session->Send(0, chat, sizeof chat);
            bert.Send(g_NetPlayerSlot[0].playerId, NetLobbyValueRecord(LOBBY_SIDECHANGE, 1, 2, 0));
            // A forged side change for another slot is ignored.
            bert.Send(g_NetPlayerSlot[0].playerId, NetLobbyValueRecord(LOBBY_SIDECHANGE, 2, 3, 0));
            stage = 1;
        } else if (stage == 1 && g_NetPlayerSlot[1].side == 2 && NetLobbyChatCount(1) == 1) {
            EXPECT_EQ(g_NetPlayerSlot[2].side, 0);
            char row[kMenuTextSize] = {};
            MenuListGetText(13, 1, row, sizeof row);
            EXPECT_STREQ(row, "hello?there") << "control bytes are not drawn";
            bert.session->Close();
            stage = 2;
        } else if (stage == 2 && g_NetPlayerSlot[1].state == kSlotOpen && g_clicks.empty()) {
            EXPECT_EQ(g_NetPlayerSlot[1].playerId, 0);
            EXPECT_EQ(g_NetPlayerSlot[2].state, kSlotOccupied);
            stage = 3;
            Click(2, 3);
        }
    };
    EXPECT_EQ(RunNetLobby(), 1);
    EXPECT_EQ(stage, 3);
    // Carl heard of Bert's side (relayed) and of the free slot.
    bool relay = false, freed = false;
    for (const Bytes& b : carl.seen) {
        const int32_t t = NetGetS32(b.data());
        relay = relay || (t == LOBBY_SIDERELAY && NetGetS32(&b[4]) == 1 && NetGetS32(&b[8]) == 2);
        freed = freed || (t == LOBBY_SLOTSTATE && NetGetS32(&b[4]) == 1 && NetGetS32(&b[8]) == kSlotOpen);
    }
    EXPECT_TRUE(relay);
    EXPECT_TRUE(freed);
}

TEST_F(Lobby, AFifthPlayerIsNotSeatedAndTheLobbyGoesOn) {
    Host();
    Peer& a = Guest("A");
    Peer& b = Guest("B");
    Peer& c = Guest("C");
    Peer* fifth = nullptr;
    int stage = 0;
    int waitFrom = 0;
    g_watch = [&](int pass) {
        if (stage == 0 && c.slot == 3 && Has(c, LOBBY_BURSTEND)) {
            // Joining is off with every slot taken: the session refuses him.
            Peer& e = NewPeer();
            fifth = &e;
            e.session->Join("127.0.0.1:" + std::to_string(QNDPlaySession()->ListenPort()), nullptr, "E", 500);
            stage = 1;
            waitFrom = pass;
        } else if (stage == 1 && pass > waitFrom + 30 && g_clicks.empty()) {
            stage = 2;
            Click(2, 3);
        }
    };
    EXPECT_EQ(RunNetLobby(), 1);
    EXPECT_EQ(stage, 2);
    ASSERT_NE(fifth, nullptr);
    EXPECT_TRUE(fifth->seen.empty()) << "no burst for a player without a seat";
    for (int s = 1; s < 4; ++s) EXPECT_EQ(g_NetPlayerSlot[s].state, kSlotOccupied) << s;
    (void)a, (void)b;
}

TEST_F(Lobby, AGuestWithoutTheMapOrWithAnotherStampBlocksTheStart) {
    Host();
    Peer& bert = Guest("Bert");
    struct Case {
        int32_t has, matches;
        bool box;
    };
    for (const Case& k : {Case{0, 0, false}, Case{1, 0, true}}) {
        SCOPED_TRACE(k.has);
        plat::ClearMessageBoxLog();
        bert.script = [k](Peer& p, const plat::NetRecord& r) {
            if (r.kind != plat::NetRecordKind::User || r.data.size() != kLobbyRecordSize) return;
            const int32_t type = NetGetS32(r.data.data());
            if (type == LOBBY_YOURSLOT) p.slot = NetGetS32(r.data.data() + 4);
            if (type == LOBBY_MAPCHECK) p.Send(r.from, NetLobbyValueRecord(LOBBY_MAPANSWER, p.slot, k.has, k.matches));
        };
        int checks = 0;
        g_watch = [&](int) {
            int n = 0;
            for (int32_t t : bert.Types()) n += t == LOBBY_MAPCHECK;
            if (n > checks) checks = n;
            if (checks >= 1 && g_clicks.empty()) Click(2, 3);
        };
        if (k.has == 0) {
            EXPECT_EQ(RunNetLobby(), 1);
            int16_t on = 1;
            EXPECT_TRUE(Boxes().empty()) << "a missing map blocks silently";
            (void)on;
        } else {
            // A second host for the second case.
            Host();
            Peer& again = Guest("Bert");
            again.script = bert.script;
            g_watch = [&](int) {
                int n = 0;
                for (int32_t t : again.Types()) n += t == LOBBY_MAPCHECK;
                if (n >= 1 && g_clicks.empty()) Click(2, 3);
            };
            EXPECT_EQ(RunNetLobby(), 1);
            ASSERT_FALSE(Boxes().empty());
            EXPECT_EQ(Boxes().front(), "Map!: Bert: Does have not have correct map version!");
        }
    }
}

// ---- The guest's lobby against a scripted host --------------------------------------

void SendBurst(Peer& host, int32_t joiner, const char* map) {
    host.Send(joiner, NetLobbyValueRecord(LOBBY_YOURSLOT, 1, 0, 0));
    host.Send(0, NetLobbyPlayerRecord("Bert", joiner, 1));
    host.Send(joiner, NetLobbyMapRecord(map));
    host.Send(joiner, NetLobbyValueRecord(LOBBY_SIDERELAY, 0, 1, 0));
    host.Send(joiner, NetLobbyPlayerRecord("Hugo", host.Id(), 0));
    host.Send(joiner, NetLobbyValueRecord(LOBBY_SLOTSTATE, 1, kSlotOccupied, 0));
    host.Send(joiner, NetLobbyValueRecord(LOBBY_SLOTSTATE, 2, kSlotOpen, 0));
    host.Send(joiner, NetLobbyValueRecord(LOBBY_SLOTSTATE, 3, kSlotClosed, 0));
    host.Send(joiner, NetLobbyValueRecord(LOBBY_BURSTEND, 0, 0, 0));
}

TEST_F(Lobby, AGuestIsSeatedAnswersTheMapCheckAndStartsWithTheHost) {
    struct Case {
        const char* map;
        int32_t stamp;
        int32_t has, matches;
        const char* chosen;
    };
    for (const Case& k : {Case{"Sample.map", 12345, 1, 1, "Sample.map"}, Case{"SAMPLE.MAP", 999, 1, 0, "SAMPLE.MAP"},
                          Case{"Elsewhere.map", 12345, 0, 0, "MAP_NOT_FOUND"},
                          Case{"../Msn_G/Kasserin.map", 12345, 0, 0, "MAP_NOT_FOUND"}}) {
        SCOPED_TRACE(k.map);
        Peer& hugo = ScriptedHost();
        static Case c;
        c = k;
        hugo.script = [](Peer& p, const plat::NetRecord& r) {
            if (r.kind == plat::NetRecordKind::PlayerCreated) SendBurst(p, r.player, c.map);
            if (r.kind != plat::NetRecordKind::User || r.data.size() != kLobbyRecordSize) return;
            if (NetGetS32(r.data.data()) == LOBBY_MAPANSWER) p.Send(0, NetLobbyValueRecord(LOBBY_START, 0, 0, 0));
        };
        Join(hugo);
        bool asked = false;
        g_watch = [&](int) {
            if (!asked && g_NetGameState.ownSlot == 1 && !hugo.created.empty()) {
                int16_t shown = 0;
                if (MenuGetAttr(24, 0, 0, &shown) && shown && g_NetPlayerSlot[0].state == kSlotOccupied) {
                    hugo.Send(g_NetPlayerSlot[1].playerId, NetLobbyValueRecord(LOBBY_MAPCHECK, c.stamp, 0, 0));
                    asked = true;
                }
            }
        };
        EXPECT_EQ(RunNetLobby(), 3);
        EXPECT_EQ(g_NetGameState.ownSlot, 1);
        EXPECT_STREQ(g_NetGameState.mapName, k.chosen);
        EXPECT_STREQ(g_NetPlayerSlot[0].name, "Hugo");
        EXPECT_EQ(g_NetPlayerSlot[0].side, 1);
        EXPECT_EQ(g_NetPlayerSlot[3].state, kSlotClosed);
        bool answered = false;
        for (int i = 0; i < 10000 && !answered; ++i) {
            StepPeers();
            for (const Bytes& b : hugo.seen)
                if (NetGetS32(b.data()) == LOBBY_MAPANSWER) {
                    answered = true;
                    EXPECT_EQ(NetGetS32(&b[4]), 1);
                    EXPECT_EQ(NetGetS32(&b[8]), k.has);
                    EXPECT_EQ(NetGetS32(&b[12]), k.matches);
                }
            plat::SleepMs(1);
        }
        EXPECT_TRUE(answered);
        NetClose();
        hugo.session->Close();
        NetPacketsResetForTests();
        QNNetResetForTests();
        g_passes = 0;
    }
}

TEST_F(Lobby, AGuestLeavesWhenKickedCancelledOrTheHostIsGone) {
    struct Case {
        int32_t type;   // 0: the host's session closes
        const char* box;
    };
    for (const Case& k : {Case{LOBBY_KICKED, "Network Message!: You have been kicked out by the host!"},
                          Case{LOBBY_CANCELLED, "Network Message!: The host has canceled the game!"},
                          Case{0, "Network Message!: The host has canceled the game!"}}) {
        SCOPED_TRACE(k.type);
        plat::ClearMessageBoxLog();
        Peer& hugo = ScriptedHost();
        hugo.script = [](Peer& p, const plat::NetRecord& r) {
            if (r.kind == plat::NetRecordKind::PlayerCreated) SendBurst(p, r.player, "Sample.map");
        };
        Join(hugo);
        bool done = false;
        g_watch = [&](int) {
            if (!done && g_NetPlayerSlot[0].state == kSlotOccupied && g_NetGameState.ownSlot == 1 &&
                NetLobbyRunning()) {
                done = true;
                if (k.type) hugo.Send(0, NetLobbyValueRecord(k.type, 0, 0, 0));
                else hugo.session->Close();
            }
        };
        EXPECT_EQ(RunNetLobby(), 1);
        ASSERT_FALSE(Boxes().empty());
        EXPECT_EQ(Boxes().back(), k.box);
        EXPECT_EQ(QNDPlaySession(), nullptr);
        hugo.session->Close();
        NetPacketsResetForTests();
        QNNetResetForTests();
        g_passes = 0;
    }
}

TEST_F(Lobby, AGuestWithoutTheBurstTimesOutAfterSevenSeconds) {
    Peer& hugo = ScriptedHost();   // seats nobody
    Join(hugo);
    const uint32_t start = plat::GetTime();
    EXPECT_EQ(RunNetLobby(), 1);
    const uint32_t waited = plat::GetTime() - start;
    EXPECT_GT(waited, kLobbyBurstWaitMs);
    EXPECT_LT(waited, kLobbyBurstWaitMs + 1000);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("Network Error!: The connection has timed out (", 0), 0u) << Boxes()[0];
    EXPECT_EQ(QNDPlaySession(), nullptr);
}

// ---- Records from peers ---------------------------------------------------------------

TEST_F(Lobby, MapNamesFromPeersAreCheckedBeforeUse) {
    struct Case {
        const char* name;
        bool ok;
    };
    for (const Case& k : {Case{"Sample.map", true}, Case{"a", true}, Case{"", false}, Case{"../Sample.map", false},
                          Case{"Custom_G/Sample.map", false}, Case{"C:Sample.map", false}, Case{"x\\y.map", false},
                          Case{"ThisNameIsLongerThanThirtyOneChars.map", false}})
        EXPECT_EQ(NetLobbyMapNameValid(k.name, 36), k.ok) << k.name;
    char unterminated[36];
    std::memset(unterminated, 'a', sizeof unterminated);
    EXPECT_FALSE(NetLobbyMapNameValid(unterminated, 36));
}

TEST_F(Lobby, RecordsOfTheWrongSizeOrFromTheWrongSenderAreRefused) {
    Host();
    Peer& bert = Guest("Bert");
    int stage = 0;
    g_watch = [&](int) {
        if (stage == 0 && bert.slot == 1 && Has(bert, LOBBY_BURSTEND)) {
            // A guest may not send host records, nor a slot he does not hold.
            bert.Send(0, NetLobbyValueRecord(LOBBY_START, 0, 0, 0));
            bert.Send(0, NetLobbyValueRecord(LOBBY_SLOTSTATE, 2, kSlotClosed, 0));
            bert.Send(g_NetPlayerSlot[0].playerId, NetLobbyValueRecord(LOBBY_SIDECHANGE, 1, 9, 0));
            stage = 1;
        } else if (stage == 1 && g_passes % 20 == 0) {
            EXPECT_EQ(g_NetPlayerSlot[2].state, kSlotOpen);
            EXPECT_EQ(g_NetPlayerSlot[1].side, 0);
            // A record of another size drops its sender.
            const uint8_t shortRecord[40] = {100};
            bert.session->Send(g_NetPlayerSlot[0].playerId, shortRecord, sizeof shortRecord);
            stage = 2;
        } else if (stage == 2 && g_NetPlayerSlot[1].state == kSlotOpen && g_clicks.empty()) {
            stage = 3;
            Click(2, 3);
        }
    };
    EXPECT_EQ(RunNetLobby(), 1) << "a guest's start record does not start the host";
    EXPECT_EQ(stage, 3);
}

// A line typed into the own chat field goes out on Enter to every player,
// shows in the own chat window and leaves the field empty.
TEST_F(Lobby, ATypedChatLineGoesOutOnEnter) {
    Host();
    Peer& bert = Guest("Bert");
    int stage = 0;
    auto chatOf = [](const Peer& p) {
        for (const Bytes& b : p.seen)
            if (b.size() > 4 && NetGetS32(b.data()) == 3) return std::string(reinterpret_cast<const char*>(&b[4]), strnlen(reinterpret_cast<const char*>(&b[4]), b.size() - 4));
        return std::string();
    };
    g_watch = [&](int) {
        if (!Idle()) return;
        if (stage == 0 && bert.slot == 1 && Has(bert, LOBBY_BURSTEND)) {
            Type(4, 1, "Hi Bert");
            stage = 1;
        } else if (stage == 1 && !chatOf(bert).empty()) {
            char row[kMenuTextSize] = {};
            MenuListGetText(5, 1, row, sizeof row);
            EXPECT_STREQ(row, "Hi Bert");
            EXPECT_EQ(NetLobbyChatCount(0), 1);
            EXPECT_EQ(FieldText(4, 1), "");
            stage = 2;
            Click(2, 3);
        }
    };
    EXPECT_EQ(RunNetLobby(), 1);
    EXPECT_EQ(stage, 2);
    EXPECT_EQ(chatOf(bert), "Hi Bert");
}

TEST_F(Lobby, TheHundredAndFirstChatLineDropsTheFiveOldest) {
    ASSERT_EQ(MenuLoad("Config.mnu"), 1);
    MenuBuildDrawStack();
    for (int i = 1; i <= 100; ++i) NetLobbyAddChatLine(5, ("line " + std::to_string(i)).c_str());
    EXPECT_EQ(NetLobbyChatCount(0), 100);
    char first[kMenuTextSize] = {};
    MenuListGetText(5, 1, first, sizeof first);
    EXPECT_STREQ(first, "line 1");
    NetLobbyAddChatLine(5, "line 101");
    EXPECT_EQ(NetLobbyChatCount(0), 96);
    MenuListGetText(5, 1, first, sizeof first);
    EXPECT_STREQ(first, "line 6");
    MenuUnload();
}

TEST_F(Lobby, OnlyMapsWithTwoOrMoreStartGroupsAndTheirTextAreListed) {
    // A second fixed drive holds a map without its mission text.
    const std::string extra = dir.path() + "/drive2";
    testsupport::WriteFile(extra + "/tarrow/Custom_G/Broken.MAP",
                           testsupport::ReadFile(testsupport::SampleRoot() + "/Custom_G/Sample.MAP"));
    fixed_.push_back(extra);
    plat::SetFixedDrivesForTests(&fixed_);
    ASSERT_EQ(MenuLoad("Config.mnu"), 1);
    MenuBuildDrawStack();
    testing::internal::CaptureStderr();
    const int32_t n = NetLobbyListMaps();
    const std::string err = testing::internal::GetCapturedStderr();
    std::vector<std::string> listed;
    for (int32_t k = 1; k <= n; ++k) listed.push_back(NetLobbyMapFile(k));
    // Lone.MAP has its text but one start group: it is not offered.
    EXPECT_EQ(listed, (std::vector<std::string>{"Corners.MAP", "Melee.MAP", "Sample.MAP"}));
    EXPECT_NE(err.find("no mission text"), std::string::npos) << err;
    EXPECT_NE(err.find("Broken.MAP"), std::string::npos) << err;
    char row[kMenuTextSize] = {};
    MenuListGetText(7, 1, row, sizeof row);
    EXPECT_STREQ(row, "Corners (4)");
    MenuListGetText(7, 2, row, sizeof row);
    EXPECT_STREQ(row, "Melee (4)");
    // The lists' own counts: eight points in each of Melee's four groups,
    // Lone's one group of four.
    const std::string custom = testsupport::SampleRoot() + "/Custom_G/";
    ASSERT_EQ(ReadMissionText((custom + "Melee.txt").c_str()), 1);
    EXPECT_EQ(std::vector<int16_t>(g_MissionText.startCounts, g_MissionText.startCounts + 4),
              (std::vector<int16_t>{8, 8, 8, 8}));
    ASSERT_EQ(ReadMissionText((custom + "Lone.txt").c_str()), 1);
    EXPECT_EQ(std::vector<int16_t>(g_MissionText.startCounts, g_MissionText.startCounts + 4),
              (std::vector<int16_t>{4, 0, 0, 0}));
    EXPECT_EQ(CountMapStartGroups(), 1);
    MenuUnload();
}

// ---- The connection screen ---------------------------------------------------------------

class Connect : public Lobby {};

TEST_F(Connect, HostingNeedsANameThenOpensASessionAtTheTypedPort) {
    int stage = 0;
    g_watch = [&](int) {
        if (!g_clicks.empty()) return;
        char row[kMenuTextSize] = {};
        switch (stage++) {
        case 0: Click(10, 1); break;   // TCP/IP
        case 1:
            MenuSetItemText(13, 2, "127.0.0.1:0");
            Click(24, 1);   // no name yet
            break;
        case 2:
            MenuListGetText(56, 1, row, sizeof row);
            EXPECT_STREQ(row, "Please enter a player name.");
            Click(56, 15);   // the box's button hides it
            break;
        case 3:
            MenuSetItemText(5, 2, "Anna");
            Click(4, 1);
            break;
        case 4: Click(24, 1); break;   // no session name
        case 5:
            MenuListGetText(56, 1, row, sizeof row);
            EXPECT_STREQ(row, "Please enter a session name.");
            Click(56, 15);
            break;
        case 6:
            MenuSetItemText(6, 2, "Game");
            Click(24, 1);
            break;
        default: break;
        }
    };
    ASSERT_NE(QNNetSpy(), 0);
    EXPECT_EQ(QNDPlayIsHost(), 1);
    EXPECT_NE(QNDPlaySession()->ListenPort(), 0);
    EXPECT_STREQ(QNDPlayGetConnection()->shortName, "Anna");
    plat::NetSessionInfo info;
    ASSERT_EQ(QNDPlaySession()->GetInfo(&info), 0);
    EXPECT_EQ(info.name, "Game");
    EXPECT_EQ(info.flags & 0x44u, 0x44u);
    EXPECT_EQ(QNDPlayGetState()->setup.noResend, 1);
}

TEST_F(Connect, JoiningFindsTheSessionAtTheAddressOrSaysWhatIsMissing) {
    Peer& hugo = ScriptedHost();
    static std::string address;
    address = "127.0.0.1:" + std::to_string(hugo.session->ListenPort());
    int stage = 0;
    g_watch = [&](int) {
        if (!g_clicks.empty()) return;
        char row[kMenuTextSize] = {};
        switch (stage++) {
        case 0:
            MenuSetItemText(5, 2, "Bert");
            MenuSetItemText(13, 2, "no address!");
            Click(10, 1);   // the search at that address fails
            break;
        case 1:
            MenuListGetText(56, 1, row, sizeof row);
            EXPECT_STREQ(row, "The connection failed.");
            Click(56, 15);
            break;
        case 2: Click(24, 1); break;
        case 3:
            MenuListGetText(56, 1, row, sizeof row);
            EXPECT_STREQ(row, "Please enter an Internet Address.");
            Click(56, 15);
            break;
        case 4:
            MenuSetItemText(13, 2, address.c_str());
            Click(10, 1);   // the provider again: the sessions are searched
            break;
        case 5: {
            MenuListGetText(20, 1, row, sizeof row);
            EXPECT_STREQ(row, "Their game");
            // The first session found is the chosen one, drawn in its colour.
            int16_t slot = -1;
            ASSERT_EQ(MenuListFind(20, &slot, 1), 1);
            ASSERT_NE(MenuListSlot(slot), nullptr);
            EXPECT_EQ(MenuListSlot(slot)->textColour, 203);
            Click(24, 1);
            break;
        }
        default: break;
        }
    };
    const int32_t id = QNNetSpy();
    ASSERT_NE(id, 0);
    EXPECT_EQ(QNDPlayIsHost(), 0);
    EXPECT_EQ(id, QNDPlaySession()->LocalId());
}

// The fields take what is typed into them through the window's keys; Enter
// ends the entry and the typed texts are what the host opens.
TEST_F(Connect, TypedNameSessionAndAddressHostTheGame) {
    int stage = 0;
    g_watch = [&](int) {
        if (!Idle()) return;
        switch (stage++) {
        case 0: Click(10, 1); break;   // TCP/IP
        case 1: Type(5, 2, "Anna"); break;
        case 2: Type(6, 2, "Typed game"); break;
        case 3: Type(13, 2, "127.0.0.1:0"); break;
        case 4:
            EXPECT_EQ(FieldText(5, 2), "Anna");
            EXPECT_EQ(FieldText(6, 2), "Typed game");
            EXPECT_EQ(FieldText(13, 2), "127.0.0.1:0");
            Click(4, 1);
            break;
        case 5: Click(24, 1); break;
        default: break;
        }
    };
    ASSERT_NE(QNNetSpy(), 0);
    EXPECT_EQ(stage, 6);
    EXPECT_EQ(QNDPlayIsHost(), 1);
    EXPECT_STREQ(QNDPlayGetConnection()->shortName, "Anna");
    plat::NetSessionInfo info;
    ASSERT_EQ(QNDPlaySession()->GetInfo(&info), 0);
    EXPECT_EQ(info.name, "Typed game");
}

TEST_F(Connect, CancelLeavesWithoutASession) {
    g_watch = [&](int) {
        if (g_clicks.empty()) Click(24, 2);
    };
    EXPECT_EQ(QNNetSpy(), 0);
    EXPECT_EQ(QNDPlaySession(), nullptr);
}

TEST_F(Connect, AddressesAreReadAsHostAndPort) {
    struct Case {
        const char* text;
        bool ok;
        int32_t port;
    };
    for (const Case& k : {Case{"127.0.0.1", true, plat::kNetDefaultPort}, Case{"host-1.example:2300", true, 2300},
                          Case{"localhost:0", true, 0}, Case{"", false, 0}, Case{":80", false, 0},
                          Case{"a:", false, 0}, Case{"a:70000", false, 0}, Case{"a b", false, 0},
                          Case{"a:12x", false, 0}}) {
        std::string host;
        int32_t port = -1;
        EXPECT_EQ(ParseNetAddress(k.text, &host, &port), k.ok) << k.text;
        if (k.ok) {
            EXPECT_EQ(port, k.port) << k.text;
        }
    }
}

// ---- The chosen looks ---------------------------------------------------------------------------

// The plates of a menu file's items as the file gives them.
std::vector<int16_t> FilePlates(const char* file, int16_t menu, int16_t items) {
    std::vector<int16_t> out;
    if (!MenuLoad(file)) return out;
    MenuBuildDrawStack();
    for (int16_t i = 1; i <= items; ++i) {
        int16_t v = -1;
        MenuGetAttr(menu, i, 7, &v);
        out.push_back(v);
    }
    MenuUnload();
    return out;
}

// Which of a menu's choice items show their chosen plate (1), their base (0).
std::vector<int16_t> Lit(int16_t menu, const std::vector<int16_t>& base) {
    std::vector<int16_t> out;
    for (int16_t i = 1; i <= int16_t(base.size()); ++i) {
        int16_t v = -1;
        MenuGetAttr(menu, i, 7, &v);
        out.push_back(int16_t(v - base[size_t(i - 1)]));
    }
    return out;
}

using Looks = std::vector<int16_t>;

// ---- Screen shots under a display server ------------------------------------------------------

TEST_F(Lobby, ScreenShotLobbyWithThreePlayers) {
    Host();
    Peer& bert = Guest("Bert");
    Peer& carl = Guest("Carl");
    bool shot = false;
    g_watch = [&](int) {
        if (!shot && carl.slot == 2 && Has(carl, LOBBY_BURSTEND) &&
            bert.Types().size() > kBurst.size() && g_passes > 30) {
            NetLobbyAddChatLine(5, "Anna: ready when you are");
            Shoot("net_lobby.png");
            shot = true;
            Click(2, 3);
        }
    };
    EXPECT_EQ(RunNetLobby(), 1);
    EXPECT_TRUE(shot);
}

TEST_F(Connect, ScreenShotConnectionWithOneGame) {
    Peer& hugo = ScriptedHost();
    static std::string address;
    address = "127.0.0.1:" + std::to_string(hugo.session->ListenPort());
    int stage = 0;
    g_watch = [&](int) {
        if (!g_clicks.empty()) return;
        if (stage == 0) {
            MenuSetItemText(5, 2, "Bert");
            MenuSetItemText(13, 2, address.c_str());
            Click(10, 1);
            stage = 1;
        } else if (stage == 1 && g_passes > 20) {
            Shoot("net_connect.png");
            Click(24, 2);
            stage = 2;
        }
    };
    EXPECT_EQ(QNNetSpy(), 0);
    EXPECT_EQ(stage, 2);
}

}  // namespace
