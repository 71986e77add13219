// The connection screen and the lobby on the sample root, this process one
// real machine, every other player a scripted session on 127.0.0.1 whose
// script runs once per pump pass. Clicks go through the menu system at the
// items' own places; each pump pass moves the fake clock 100 ms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "core/core.h"
#include "core/dataroot.h"
#include "core/shell.h"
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
#include "sprite/cursor.h"
#include "support/net_doubles.h"
#include "support/raw_peer.h"
#include "support/test_support.h"
#include "net/install.h"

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
// A hang fails instead of stalling: a cap in real time that a busy machine
// never reaches (the screens' own time-outs count the fake clock).
constexpr auto kHangCap = std::chrono::seconds(60);
std::chrono::steady_clock::time_point g_deadline;
bool g_hung = false;
// While this holds, a pass leaves the fake clock alone: a screen's time-out
// must not run out while a peer's answer is on its way in real time.
std::function<bool()> g_holdClock;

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

// A pass is a millisecond of real time but 100 ms on the screens' clock, so
// on a busy machine a peer's answer can come later than a 10-second wait
// on the fake clock allows. The clock stands still while a seated guest
// whose script answers is still awaited (a guest without a script stays
// silent, and his wait runs out), and while this guest's lobby awaits the
// burst of a scripted host: those waits end on the answer, not on time.
bool AnswerOnItsWay() {
    auto scripted = [](int32_t id, bool host) {
        for (const Peer* p : g_peers)
            if (p->script && p->session->IsHost() == host && (host || p->Id() == id)) return true;
        return false;
    };
    for (int s = 1; s < kNetSlots; ++s) {
        const NetPlayerSlot& slot = g_NetPlayerSlot[s];
        if (slot.state == kSlotOccupied && slot.awaitingAnswer && scripted(slot.playerId, false)) return true;
    }
    return NetLobbyAwaitingBurst() && scripted(0, true);
}

// Where a test stood when the hang cap ended it: the pass, the screen's
// clock, the lobby's seats and what each scripted player has heard.
std::string Where() {
    std::string w = "pass " + std::to_string(g_passes) + ", clock " + std::to_string(plat::GetTime()) +
                    " ms, lobby " + (NetLobbyRunning() ? "running" : "not running") +
                    (NetLobbyAwaitingBurst() ? ", awaiting the burst" : "");
    int16_t start = 0;
    MenuGetAttr(2, 2, kAttrEnabled, &start);
    w += ", start " + std::string(start ? "on" : "off") + ", clicks " + std::to_string(g_clicks.size()) +
         ", keys " + std::to_string(g_keys.size());
    for (int s = 0; s < kNetSlots; ++s) {
        const NetPlayerSlot& slot = g_NetPlayerSlot[s];
        w += "\n slot " + std::to_string(s) + ": state " + std::to_string(slot.state) + " player " +
             std::to_string(slot.playerId) + " awaiting " + std::to_string(slot.awaitingAnswer) + " dropped " +
             std::to_string(slot.dropped) + " side " + std::to_string(slot.side);
    }
    for (const Peer* p : g_peers) {
        w += "\n peer " + std::to_string(p->Id()) + " slot " + std::to_string(p->slot) + " heard " +
             std::to_string(p->seen.size()) + ":";
        const std::vector<int32_t> types = p->Types();
        for (size_t k = types.size() > 16 ? types.size() - 16 : 0; k < types.size(); ++k)
            w += " " + std::to_string(types[k]);
    }
    return w;
}

bool AwaitingGuests() {
    for (int s = 1; s < kNetSlots; ++s)
        if (g_NetPlayerSlot[s].state == kSlotOccupied && g_NetPlayerSlot[s].awaitingAnswer) return true;
    return false;
}

void HangCap() {
    if (g_hung || std::chrono::steady_clock::now() <= g_deadline) return;
    g_hung = true;
    ADD_FAILURE() << "the screen did not end; " << Where();
    // Ends any screen: the host's game is cancelled for a guest, the leave
    // button for the host.
    NetLobbyHostLeft();
}

void ScriptAndInput() {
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
        if (++c.step == 4) {
            g_clicks.pop_front();
            // The release reaches the screen's next frame, and what the click
            // changed is drawn in the frame after it.
            g_settle = 3;
        }
    }
}

void Pass() {
    // The peers answer in real time while the screens count fake time: a
    // pass gives the loopback a millisecond.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!g_holdClock || !g_holdClock()) plat::AdvanceFakeTime(100);
    StepPeers();
    // While the host waits for its guests' answers (the map check, the roll
    // call) it pumps without a frame: a press or key given then would reach
    // no screen, and a start button seen then may be the last check's. The
    // script and its input wait for the screen's next frame.
    if (!AwaitingGuests()) ScriptAndInput();
    ++g_passes;
    HangCap();
}

// A click on an item at its centre, through the menu system.
void Click(int16_t menu, int16_t item) {
    int16_t x = 0, y = 0, w = 0, h = 0;
    MenuGetAttr(menu, item, kAttrX, &x);
    MenuGetAttr(menu, item, kAttrY, &y);
    MenuGetAttr(menu, item, kAttrWidth, &w);
    MenuGetAttr(menu, item, kAttrHeight, &h);
    g_clicks.push_back({x + w / 2, y + h / 2, 0});
}

// A click into a text field, then the text typed key by key and Enter.
void Type(int16_t menu, int16_t item, const std::string& text) {
    Click(menu, item);
    for (char c : text) g_keys.push_back(c);
    g_keys.push_back('\n');
}
bool Idle() { return g_clicks.empty() && g_keys.empty() && g_settle == 0; }

// A joiner's way through the connection screen: TCP/IP, his name, the typed
// address searched; then `between` runs once with the first session row as
// the search left it, and the screen joins "Their game" once a later search
// lists it. A hang cancels. `stage` ends at 6.
std::function<void(int)> SearchThenJoin(const std::string& address, int& stage,
                                        std::function<void(const std::string& row)> between) {
    return [&address, &stage, between](int) {
        if (!Idle()) return;
        char row[kMenuTextSize] = {};
        MenuListGetText(20, 1, row, sizeof row);
        if (g_hung && stage < 6) {
            Click(24, 2);   // cancel: the failure is told by the caller's checks
            stage = 6;
            return;
        }
        switch (stage) {
        case 0: Click(10, 1); break;   // TCP/IP: its page
        case 1: Type(5, 2, "Bert"); break;
        case 2: Type(13, 2, address); break;
        case 3: Click(10, 1); break;   // again: the typed address is searched
        case 4: between(row); break;
        case 5:
            // The screen searches again every three seconds.
            if (std::string(row) != "Their game") return;
            Click(24, 1);
            break;
        default: return;
        }
        ++stage;
    };
}
// Pumps (each pass a real millisecond, then the peers' step) until `done`;
// false when only the hang cap ended it.
template <typename Done>
bool PumpUntil(Done done) {
    while (!done()) {
        if (std::chrono::steady_clock::now() > g_deadline) {
            ADD_FAILURE() << "the awaited event did not come; " << Where();
            return false;
        }
        CorePumpMessage();
    }
    return true;
}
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
        plat::NetSetLoopbackOnly(true);
        ASSERT_EQ(LoadTextList(testsupport::SampleRoot() + "/Data/KEZ.TXT"), 1);
        LoadNetworkTexts();
        plat::ClearMessageBoxLog();
        g_peers.clear();
        g_passes = 0;
        g_hung = false;
        g_deadline = std::chrono::steady_clock::now() + kHangCap;
        g_holdClock = AnswerOnItsWay;
        g_clicks.clear();
        g_keys.clear();
        g_settle = 0;
        g_watch = nullptr;
        g_TestPumpPass = Pass;
        testsupport::InstallNetPump();
    }
    void TearDown() override {
        g_TestPumpPass = nullptr;
        g_watch = nullptr;
        g_holdClock = nullptr;
        g_clicks.clear();
        g_keys.clear();
        CloseNetwork();
        plat::NetSetLoopbackOnly(false);
        ScreenTest::TearDown();
    }
    // This machine's session and every scripted player gone.
    void CloseNetwork() {
        NetClose();
        for (auto& p : peers_) p->session->Close();
        g_peers.clear();
        peers_.clear();
    }
    // The next case starts with no session, as a test does.
    void NextCase() {
        CloseNetwork();
        StartAgain();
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
        testsupport::ScriptedConnection().connect = [](ConnectionSetup* s) {
            s->noResend = 1;
            return SessionHost("Game", "Anna", 0) == 0 ? 1 : 0;
        };
        ASSERT_NE(QNNetSpy(), 0);
        g_ConnectionScreenSeat.Reset();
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
        testsupport::ScriptedConnection().connect = [](ConnectionSetup* s) {
            s->noResend = 1;
            return SessionJoin(address, nullptr, "Bert") == 0 ? 1 : 0;
        };
        ASSERT_NE(QNNetSpy(), 0);
        g_ConnectionScreenSeat.Reset();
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
        MenuGetAttr(2, 2, kAttrEnabled, &on);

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
    PumpUntil([&] { return Has(bert, LOBBY_START); });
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

// Four players: three guests seated in the order they came, each told of
// the others, the map check answered by all three, and every guest hears
// the start.
TEST_F(Lobby, FourPlayersMeetAndAllStart) {
    Host();
    Peer& bert = Guest("Bert");
    Peer& carl = Guest("Carl");
    Peer& dora = Guest("Dora");
    int clicks = 0;
    g_watch = [&](int) {
        int16_t on = 0;
        MenuGetAttr(2, 2, kAttrEnabled, &on);
        bool seated = true;
        for (int s = 1; s < 4; ++s) seated = seated && g_NetPlayerSlot[s].state == kSlotOccupied;
        if (on && seated && g_clicks.empty() && clicks == 0) {
            ++clicks;
            Click(2, 2);
        }
    };
    ASSERT_EQ(RunNetLobby(), 3);
    EXPECT_EQ(clicks, 1);
    const Peer* guests[3] = {&bert, &carl, &dora};
    for (int s = 1; s < 4; ++s) {
        EXPECT_EQ(g_NetPlayerSlot[s].playerId, guests[s - 1]->Id()) << s;
        EXPECT_EQ(guests[s - 1]->slot, s);
    }
    EXPECT_STREQ(g_NetGameState.mapName, "Corners.map") << "four start groups for four players";
    NetLobbyStartGame();
    auto allStarted = [&] {
        for (const Peer* p : guests)
            if (!Has(*p, LOBBY_START)) return false;
        return true;
    };
    PumpUntil(allStarted);
    for (const Peer* p : guests) {
        SCOPED_TRACE(p->slot);
        ASSERT_FALSE(p->seen.empty());
        EXPECT_EQ(NetGetS32(p->seen.back().data()), LOBBY_START);
        // The last start test (the click's) asked every guest once more.
        int checks = 0;
        for (int32_t t : p->Types()) checks += t == LOBBY_MAPCHECK;
        EXPECT_GE(checks, 2);
    }
    // The last guest's burst names every seat: himself to all, the map, the
    // four sides, the three others, the three guest slots, the end.
    // Before her burst she heard the earlier guests arrive, as every player
    // in the session does.
    const std::vector<int32_t> doraTypes = dora.Types();
    const size_t from = size_t(std::find(doraTypes.begin(), doraTypes.end(), LOBBY_YOURSLOT) - doraTypes.begin());
    ASSERT_GE(doraTypes.size(), from + 14);
    const std::vector<int32_t> burst(doraTypes.begin() + long(from), doraTypes.begin() + long(from) + 14);
    EXPECT_EQ(Str(burst), Str({LOBBY_YOURSLOT, LOBBY_PLAYER, LOBBY_MAPNAME, LOBBY_SIDERELAY, LOBBY_SIDERELAY,
                               LOBBY_SIDERELAY, LOBBY_SIDERELAY, LOBBY_PLAYER, LOBBY_PLAYER, LOBBY_PLAYER,
                               LOBBY_SLOTSTATE, LOBBY_SLOTSTATE, LOBBY_SLOTSTATE, LOBBY_BURSTEND}));
    std::vector<int32_t> others;
    for (size_t k = from + 7; k < from + 10; ++k) others.push_back(NetGetS32(&dora.seen[k][40]));
    EXPECT_EQ(others, (std::vector<int32_t>{0, 1, 2}));
    for (size_t k = from + 10; k < from + 13; ++k) EXPECT_EQ(NetGetS32(&dora.seen[k][8]), kSlotOccupied) << k;
    // The first guest heard of each later one.
    int players = 0;
    for (int32_t t : bert.Types()) players += t == LOBBY_PLAYER;
    EXPECT_EQ(players, 4) << "himself, the host, Carl, Dora";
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
    while (bert.Types().back() != LOBBY_CANCELLED && std::chrono::steady_clock::now() < g_deadline)
        StepPeers(), plat::SleepMs(1);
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

// A joiner who comes while the last free seat is held by one still on his
// way is refused at the door, not let into the session without a seat; the
// one on his way is seated.
TEST_F(Lobby, AJoinerWhoWouldFindNoSeatIsRefusedWhileTheLastOneIsOnHisWay) {
    Host();
    Peer& a = Guest("A");
    Peer& b = Guest("B");
    rawpeer::RawJoiner c;
    int32_t refused = 1;
    int stage = 0;
    g_watch = [&](int) {
        if (stage == 0 && a.slot == 1 && b.slot == 2 && Has(b, LOBBY_BURSTEND)) {
            // C asks to join and is welcomed, but has not linked yet.
            ASSERT_TRUE(c.Ask(QNDPlayApplicationGuid(), QNDPlaySession()->ListenPort(), "C"));
            Peer& e = NewPeer();
            refused = e.session->Join("127.0.0.1:" + std::to_string(QNDPlaySession()->ListenPort()), nullptr, "E", 3000);
            ASSERT_TRUE(c.LinkToEveryone());
            std::vector<uint8_t> answer;
            ASSERT_EQ(c.Linked(&answer), plat::kFrameSeated);
            stage = 1;
        } else if (stage == 1 && g_NetPlayerSlot[3].state == kSlotOccupied && g_clicks.empty()) {
            stage = 2;
            Click(2, 3);
        }
    };
    EXPECT_EQ(RunNetLobby(), 1);
    EXPECT_EQ(stage, 2);
    EXPECT_EQ(refused, plat::kNetCantAddPlayer);
    EXPECT_EQ(g_NetPlayerSlot[3].playerId, c.welcome.myId);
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

// ---- The host's menus: slots, kicks, maps ----------------------------------------------

bool StartActive() {
    int16_t on = 0;
    MenuGetAttr(2, 2, kAttrEnabled, &on);
    return on != 0;
}
// The value records of one type a peer saw, as (first, second) pairs.
std::vector<std::pair<int32_t, int32_t>> Values(const Peer& p, int32_t type) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const Bytes& b : p.seen)
        if (b.size() == kLobbyRecordSize && NetGetS32(b.data()) == type) out.push_back({NetGetS32(&b[4]), NetGetS32(&b[8])});
    return out;
}

// The host closes and opens an empty slot, then closes Carl's: Carl is
// kicked, the start stays off (a click on it starts nothing) until he has
// gone, and his slot stays closed after he left.
TEST_F(Lobby, TheHostClosesOpensAndKicksThroughTheSlotMenus) {
    Host();
    Peer& bert = Guest("Bert");
    Peer& carl = Guest("Carl");
    carl.script = [](Peer& p, const plat::NetRecord& r) {
        HonestGuest(p, r);   // and stays when kicked, until told to go
    };
    int stage = 0, wait = 0;
    g_watch = [&](int pass) {
        if (!Idle()) return;
        switch (stage) {
        case 0:
            if (carl.slot == 2 && Has(carl, LOBBY_BURSTEND) && StartActive()) {
                Click(19, 2);   // close the empty slot 3
                stage = 1;
            }
            break;
        case 1:
            if (g_NetPlayerSlot[3].state != kSlotClosed) break;
            EXPECT_EQ(g_NetPlayerSlot[3].dropped, 0) << "nobody to kick";
            EXPECT_TRUE(StartActive());
            Click(19, 1);   // and open it again
            stage = 2;
            break;
        case 2:
            if (g_NetPlayerSlot[3].state != kSlotOpen) break;
            Click(15, 2);   // close Carl's slot: a kick
            stage = 3;
            break;
        case 3:
            if (!Has(carl, LOBBY_KICKED) || StartActive()) break;
            EXPECT_EQ(g_NetPlayerSlot[2].state, kSlotClosed);
            EXPECT_EQ(g_NetPlayerSlot[2].dropped, 1);
            {
                int16_t on = 1;
                MenuGetAttr(14, 2, kAttrEnabled, &on);
                EXPECT_EQ(on, 0) << "the kicked slot's setting waits for the leave";
            }
            Click(2, 2);   // refused while the kick is pending
            wait = pass;
            stage = 4;
            break;
        case 4:
            if (pass < wait + 10) break;
            EXPECT_EQ(g_NetPlayerSlot[2].playerId, carl.Id()) << "Carl has not gone yet";
            EXPECT_FALSE(StartActive()) << "the kick is still pending";
            carl.session->Close();
            stage = 5;
            break;
        case 5:
            if (g_NetPlayerSlot[2].dropped || !StartActive()) break;
            EXPECT_EQ(g_NetPlayerSlot[2].state, kSlotClosed) << "the slot stays closed after the leave";
            EXPECT_EQ(g_NetPlayerSlot[2].playerId, 0);
            {
                int16_t on = 0;
                MenuGetAttr(14, 2, kAttrEnabled, &on);
                EXPECT_EQ(on, 1);
            }
            Click(2, 3);
            stage = 6;
            break;
        default: break;
        }
    };
    EXPECT_EQ(RunNetLobby(), 1) << "the start click during the kick started nothing";
    EXPECT_EQ(stage, 6);
    // Bert heard each change: slot 3 closed and opened (from the setting and
    // again to all), slot 2 closed; Carl alone was kicked.
    const auto states = Values(bert, LOBBY_SLOTSTATE);
    const std::vector<std::pair<int32_t, int32_t>> after(states.begin() + 3, states.end());
    EXPECT_EQ(after, (std::vector<std::pair<int32_t, int32_t>>{
                         {3, kSlotClosed}, {3, kSlotClosed}, {3, kSlotOpen}, {3, kSlotOpen}, {2, kSlotClosed}, {2, kSlotClosed}}));
    EXPECT_FALSE(Has(bert, LOBBY_KICKED));
    EXPECT_EQ(Values(carl, LOBBY_KICKED).size(), 1u);
}

// A map with two start groups holds the host and one guest: with two
// guests the start test fails on it and passes again on a four-group map.
TEST_F(Lobby, ATwoGroupMapRefusesASecondGuest) {
    Host();
    Peer& bert = Guest("Bert");
    Peer& carl = Guest("Carl");
    auto rowOf = [](const char* file) {
        for (int16_t row = 1; row <= 3; ++row) {
            int16_t entry = 0;
            MenuGetAttr(7, row, kAttrState, &entry);
            if (std::string(NetLobbyMapFile(entry)) == file) return row;
        }
        return int16_t(0);
    };
    int stage = 0;
    g_watch = [&](int) {
        if (!Idle()) return;
        if (stage == 0 && carl.slot == 2 && Has(carl, LOBBY_BURSTEND) && StartActive()) {
            // Sample.MAP is the third row of three.
            const int16_t row = rowOf("Sample.MAP");
            ASSERT_NE(row, 0);
            Click(7, row);
            stage = 1;
        } else if (stage == 1 && std::string(g_NetGameState.mapName) == "Sample.map" && !StartActive()) {
            // Two groups, three players: the start went off.
            Click(7, rowOf("Corners.MAP"));
            stage = 2;
        } else if (stage == 2 && std::string(g_NetGameState.mapName) == "Corners.map" && StartActive()) {
            stage = 3;
            Click(2, 3);
        }
    };
    EXPECT_EQ(RunNetLobby(), 1);
    EXPECT_EQ(stage, 3);
    // Both guests were told of each pick.
    for (const Peer* p : {&bert, &carl}) {
        std::vector<std::string> names;
        for (const Bytes& b : p->seen)
            if (NetGetS32(b.data()) == LOBBY_MAPNAME) names.push_back(reinterpret_cast<const char*>(&b[4]));
        ASSERT_GE(names.size(), 2u);
        EXPECT_EQ(names[names.size() - 2], "Sample.MAP");
        EXPECT_EQ(names.back(), "Corners.MAP");
    }
}

// A guest who leaves instead of answering the map check ends the host's
// wait for him at once (not after the check's time-out). With another
// guest seated the start goes on; when he was the only one, the start the
// check belonged to is refused.
TEST_F(Lobby, AGuestLeavingDuringTheMapCheckEndsTheWait) {
    struct Case {
        bool second;   // Bert stays seated beside the leaver
        int32_t result;
    };
    for (const Case& k : {Case{true, 3}, Case{false, 1}}) {
        SCOPED_TRACE(k.second);
        Host();
        Peer* bert = k.second ? &Guest("Bert") : nullptr;
        Peer& carl = Guest("Carl");
        int checksAnswered = 0;
        int leftAt = -1;
        int clicked = -1;
        // Carl answers the checks that run when players are seated and
        // leaves on the one the start click runs.
        carl.script = [&](Peer& p, const plat::NetRecord& r) {
            const bool check = r.kind == plat::NetRecordKind::User && r.data.size() == kLobbyRecordSize &&
                               NetGetS32(r.data.data()) == LOBBY_MAPCHECK;
            if (check && clicked >= 0 && leftAt < 0) {
                leftAt = g_passes;
                p.session->Close();
                return;
            }
            HonestGuest(p, r);
            if (check) ++checksAnswered;
        };
        bool left = false;
        g_watch = [&](int pass) {
            if (!Idle()) return;
            const bool seated = g_NetPlayerSlot[k.second ? 2 : 1].state == kSlotOccupied;
            if (clicked < 0 && seated && checksAnswered > 0 && StartActive() && (!bert || bert->slot == 1)) {
                clicked = pass;
                Click(2, 2);
            } else if (clicked >= 0 && leftAt >= 0 && !left && pass > leftAt + 5) {
                left = true;
                Click(2, 3);   // reached only when the start was refused
            }
        };
        EXPECT_EQ(RunNetLobby(), k.result);
        ASSERT_GE(leftAt, 0) << "Carl left during a check";
        // The check's own time-out is 100 passes; the wait ended far sooner.
        EXPECT_LT(g_passes - leftAt, 40);
        if (k.result == 3) {
            EXPECT_EQ(g_NetPlayerSlot[1].state, kSlotOccupied);
            EXPECT_NE(g_NetPlayerSlot[2].state, kSlotOccupied);
        }
        NextCase();
    }
}

// Every row of a list, in order (a wrapped line's rows keep its blanks).
std::string ListText(int16_t list) {
    int16_t count = 0;
    MenuListGetAttr(list, 1, kListAttrCount, &count);
    std::string out;
    for (int16_t e = 1; e <= count; ++e) {
        char text[kMenuTextSize] = {};
        if (MenuListGetText(list, e, text, sizeof text)) out += text;
    }
    return out;
}

// What reached the host while it waited for a silent guest.
struct SilentWait {
    int passes = 0;
    bool moved = false;
};
SilentWait g_silent;

// A guest who never answers the map check holds the host's start test up
// until the wait runs out and no longer; the host's own chat window then
// names him, and the start stays off. While it waits the host still takes
// the window's messages: the pointer's moves reach it.
TEST_F(Lobby, ASilentGuestIsNamedToTheHostWhenTheMapCheckRunsOut) {
    Host();
    Peer& bert = Guest("Bert");
    bert.script = nullptr;   // seated by the host, he answers nothing
    g_silent = SilentWait{};
    g_TestPumpPass = [] {
        if (AwaitingGuests()) {
            if (g_silent.passes == 0) plat::InjectMouseMove(321, 123);
            else g_silent.moved = g_silent.moved || (CoreInput.mouseX == 321 && CoreInput.mouseY == 123);
            ++g_silent.passes;
        }
        Pass();
    };
    std::string told;
    bool startOff = false;
    int toldAt = -1;
    g_watch = [&](int pass) {
        if (!Idle()) return;
        if (told.empty()) {
            const std::string chat = ListText(5);
            if (chat.find("did not answer") == std::string::npos) return;
            told = chat;
            toldAt = pass;
            startOff = !StartActive();
        } else if (pass == toldAt + 3) {
            // The frames after it have drawn the line.
            Shoot("lobby_silent_guest.png");
            Click(2, 3);
        }
    };
    EXPECT_EQ(RunNetLobby(), 1);
    EXPECT_EQ(told, "Bert did not answer the map check.");
    EXPECT_TRUE(startOff);
    // Each pass is 100 ms on the screen's clock: the wait ran its time out.
    EXPECT_GE(g_silent.passes * 100, int(kLobbyMapCheckWaitMs));
    EXPECT_LT(g_silent.passes * 100, int(kLobbyMapCheckWaitMs) + 1000);
    EXPECT_TRUE(g_silent.moved) << "the pointer's move reached the host while it waited";
}

// The roll call asks every player for his side, waits for the seated
// guests' answers and then tells each guest the side held for his slot. A
// guest who never answers holds it up only until the wait runs out.
TEST_F(Lobby, TheRollCallCollectsTheSidesAndAnswersEachGuest) {
    Host();
    Peer& bert = Guest("Bert");
    Peer& carl = Guest("Carl");
    Peer& dora = Guest("Dora");
    // The host knows a joiner once his link is up.
    PumpUntil([] { return QNDPlaySession()->Players().size() >= 4; });
    ASSERT_EQ(QNDPlaySession()->Players().size(), 4u);
    // Each answers the query with a side of his own; Dora stays silent.
    auto answering = [](int32_t side) {
        return [side](Peer& p, const plat::NetRecord& r) {
            if (r.kind == plat::NetRecordKind::User && r.data.size() == kLobbyRecordSize &&
                NetGetS32(r.data.data()) == LOBBY_SIDEQUERY)
                p.Send(r.from, NetLobbyValueRecord(LOBBY_SIDEANSWER, p.slot, side, 0));
        };
    };
    struct Case {
        bool doraAnswers;
        int32_t result;
        uint32_t maxWaitMs;
    };
    for (const Case& k : {Case{true, 1, 3000}, Case{false, 0, kLobbyRollCallWaitMs + 1000}}) {
        SCOPED_TRACE(k.doraAnswers);
        bert.script = answering(2);
        carl.script = answering(3);
        dora.script = nullptr;
        if (k.doraAnswers) dora.script = answering(1);
        for (Peer* p : {&bert, &carl, &dora}) p->seen.clear();
        // The lobby's table as the joins left it, the screen not drawn.
        NetLobbyEnterForTests(true, 0);
        g_NetPlayerSlot[0] = NetPlayerSlot{};
        g_NetPlayerSlot[0].state = kSlotOccupied;
        g_NetPlayerSlot[0].playerId = QNDPlaySession()->LocalId();
        Peer* guests[3] = {&bert, &carl, &dora};
        for (int s = 1; s < 4; ++s) {
            g_NetPlayerSlot[s] = NetPlayerSlot{};
            g_NetPlayerSlot[s].state = kSlotOccupied;
            g_NetPlayerSlot[s].playerId = guests[s - 1]->Id();
            g_NetPlayerSlot[s].side = 0;
            guests[s - 1]->slot = s;
        }
        // The wait runs out on the fake clock only once every guest that
        // answers has been heard.
        g_holdClock = [&k] {
            return g_NetPlayerSlot[1].awaitingAnswer || g_NetPlayerSlot[2].awaitingAnswer ||
                   (k.doraAnswers && g_NetPlayerSlot[3].awaitingAnswer);
        };
        const uint32_t start = plat::GetTime();
        EXPECT_EQ(NetLobbyRollCall(), k.result);
        g_holdClock = AnswerOnItsWay;
        EXPECT_LT(plat::GetTime() - start, k.maxWaitMs);
        EXPECT_EQ(g_NetPlayerSlot[1].side, 2);
        EXPECT_EQ(g_NetPlayerSlot[2].side, 3);
        EXPECT_EQ(g_NetPlayerSlot[3].side, k.doraAnswers ? 1 : 0);
        for (int s = 1; s < 4; ++s) EXPECT_EQ(g_NetPlayerSlot[s].awaitingAnswer, 0) << s;
        // Each guest: the query, then the side set for his own slot alone.
        PumpUntil([&] {
            bool all = true;
            for (Peer* p : guests) all = all && Has(*p, LOBBY_SIDESET);
            return all;
        });
        for (int s = 1; s < 4; ++s) {
            const Peer& p = *guests[s - 1];
            EXPECT_EQ(Str(p.Types()), Str({LOBBY_SIDEQUERY, LOBBY_SIDESET})) << s;
            EXPECT_EQ(Values(p, LOBBY_SIDESET), (std::vector<std::pair<int32_t, int32_t>>{{s, g_NetPlayerSlot[s].side}}));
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
            if (!asked && g_NetOwnSlot == 1 && !hugo.created.empty()) {
                int16_t shown = 0;
                if (MenuGetAttr(24, 0, kMenuAttrShown, &shown) && shown && g_NetPlayerSlot[0].state == kSlotOccupied) {
                    hugo.Send(g_NetPlayerSlot[1].playerId, NetLobbyValueRecord(LOBBY_MAPCHECK, c.stamp, 0, 0));
                    asked = true;
                }
            }
        };
        EXPECT_EQ(RunNetLobby(), 3);
        EXPECT_EQ(g_NetOwnSlot, 1);
        EXPECT_STREQ(g_NetGameState.mapName, k.chosen);
        EXPECT_STREQ(g_NetPlayerSlot[0].name, "Hugo");
        EXPECT_EQ(g_NetPlayerSlot[0].side, 1);
        EXPECT_EQ(g_NetPlayerSlot[3].state, kSlotClosed);
        bool answered = false;
        while (!answered && std::chrono::steady_clock::now() < g_deadline) {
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
        NextCase();
    }
}

// This machine as the third guest of four: seated in slot 3 beside two
// guests already there, it answers the map check with the map and ends its
// lobby with the start like every other player.
TEST_F(Lobby, TheThirdGuestOfFourIsSeatedAndStarts) {
    Peer& hugo = ScriptedHost();
    const std::string address = "127.0.0.1:" + std::to_string(hugo.session->ListenPort());
    Peer& bert = NewPeer();
    Peer& carl = NewPeer();
    ASSERT_EQ(bert.session->Join(address, nullptr, "Bert", 3000), 0);
    ASSERT_EQ(carl.session->Join(address, nullptr, "Carl", 3000), 0);
    int32_t joiner = 0;
    hugo.script = [&](Peer& h, const plat::NetRecord& r) {
        if (r.kind == plat::NetRecordKind::PlayerCreated && r.player != bert.Id() && r.player != carl.Id()) {
            joiner = r.player;
            h.Send(joiner, NetLobbyValueRecord(LOBBY_YOURSLOT, 3, 0, 0));
            h.Send(0, NetLobbyPlayerRecord("Dora", joiner, 3));
            h.Send(joiner, NetLobbyMapRecord("Corners.MAP"));
            for (int32_t s = 0; s < 4; ++s) h.Send(joiner, NetLobbyValueRecord(LOBBY_SIDERELAY, s, s, 0));
            h.Send(joiner, NetLobbyPlayerRecord("Hugo", h.Id(), 0));
            h.Send(joiner, NetLobbyPlayerRecord("Bert", bert.Id(), 1));
            h.Send(joiner, NetLobbyPlayerRecord("Carl", carl.Id(), 2));
            for (int32_t s = 1; s < 4; ++s) h.Send(joiner, NetLobbyValueRecord(LOBBY_SLOTSTATE, s, kSlotOccupied, 0));
            h.Send(joiner, NetLobbyValueRecord(LOBBY_BURSTEND, 0, 0, 0));
            h.Send(joiner, NetLobbyValueRecord(LOBBY_MAPCHECK, 12345, 0, 0));
        }
        if (r.kind == plat::NetRecordKind::User && r.data.size() == kLobbyRecordSize &&
            NetGetS32(r.data.data()) == LOBBY_MAPANSWER)
            h.Send(0, NetLobbyValueRecord(LOBBY_START, 0, 0, 0));
    };
    Join(hugo);
    EXPECT_EQ(RunNetLobby(), 3);
    EXPECT_EQ(g_NetOwnSlot, 3);
    const char* names[4] = {"Hugo", "Bert", "Carl", "Dora"};
    for (int s = 0; s < 4; ++s) {
        EXPECT_STREQ(g_NetPlayerSlot[s].name, names[s]) << s;
        EXPECT_EQ(g_NetPlayerSlot[s].state, kSlotOccupied) << s;
        EXPECT_EQ(g_NetPlayerSlot[s].side, s) << s;
    }
    EXPECT_STREQ(g_NetGameState.mapName, "Corners.MAP");
    const auto answers = Values(hugo, LOBBY_MAPANSWER);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (std::pair<int32_t, int32_t>{3, 1}));
    for (const Bytes& b : hugo.seen)
        if (NetGetS32(b.data()) == LOBBY_MAPANSWER) {
            EXPECT_EQ(NetGetS32(&b[12]), 1) << "the stamps match";
        }
    // The other guests heard the same start.
    PumpUntil([&] { return Has(bert, LOBBY_START) && Has(carl, LOBBY_START); });
    EXPECT_TRUE(Has(bert, LOBBY_START));
    EXPECT_TRUE(Has(carl, LOBBY_START));
    EXPECT_TRUE(Boxes().empty()) << (Boxes().empty() ? "" : Boxes()[0]);
}

// Another guest who speaks before the host is not taken for the host: his
// "your slot" and "end of burst" are ignored, the burst is the host's, and
// the lobby starts on the host's word.
TEST_F(Lobby, AGuestTakesItsHostFromTheSessionNotFromTheFirstSender) {
    Peer& hugo = ScriptedHost();
    Peer& carl = NewPeer();
    ASSERT_EQ(carl.session->Join("127.0.0.1:" + std::to_string(hugo.session->ListenPort()), nullptr, "Carl", 3000), 0);
    int32_t joiner = 0;
    hugo.script = [&](Peer&, const plat::NetRecord& r) {
        if (r.kind == plat::NetRecordKind::PlayerCreated && r.player != carl.Id()) joiner = r.player;
    };
    Join(hugo);
    int stage = 0, forgedAt = 0;
    g_watch = [&](int pass) {
        if (stage == 0 && joiner != 0) {
            carl.Send(joiner, NetLobbyValueRecord(LOBBY_YOURSLOT, 3, 0, 0));
            carl.Send(joiner, NetLobbyValueRecord(LOBBY_BURSTEND, 0, 0, 0));
            carl.Send(joiner, NetLobbyValueRecord(LOBBY_START, 0, 0, 0));
            forgedAt = pass;
            stage = 1;
        } else if (stage == 1 && pass > forgedAt + 10) {
            EXPECT_EQ(g_NetOwnSlot, 0) << "no slot from a guest";
            SendBurst(hugo, joiner, "Sample.map");
            stage = 2;
        } else if (stage == 2 && NetLobbyRunning() && g_NetOwnSlot == 1 &&
                   g_NetPlayerSlot[0].state == kSlotOccupied) {
            hugo.Send(joiner, NetLobbyValueRecord(LOBBY_START, 0, 0, 0));
            stage = 3;
        }
    };
    EXPECT_EQ(RunNetLobby(), 3);
    EXPECT_EQ(stage, 3);
    EXPECT_EQ(g_NetOwnSlot, 1);
    EXPECT_EQ(g_NetPlayerSlot[0].playerId, hugo.Id());
    EXPECT_STREQ(g_NetPlayerSlot[0].name, "Hugo");
    EXPECT_TRUE(Boxes().empty()) << (Boxes().empty() ? "" : Boxes()[0]);
}

// The host's record of a new player may reach a guest before its link to
// him is there: the guest seats him once it is, and stays in the game (it
// took the record for the host breaking the rules and left).
TEST_F(Lobby, AGuestSeatsAPlayerItHasNoLinkToYetOnceTheLinkIsThere) {
    Peer& hugo = ScriptedHost();
    hugo.script = [](Peer& p, const plat::NetRecord& r) {
        if (r.kind == plat::NetRecordKind::PlayerCreated && p.slot == 0) {
            p.slot = 1;
            SendBurst(p, r.player, "Sample.map");
        }
    };
    Join(hugo);
    int32_t next = 0;
    Peer* dora = nullptr;
    int stage = 0;
    g_watch = [&](int) {
        if (stage == 0 && g_NetOwnSlot == 1 && NetLobbyRunning() && !NetLobbyAwaitingBurst()) {
            // The next joiner's id, before he has joined.
            next = QNDPlaySession()->LocalId() + 1;
            hugo.Send(0, NetLobbyPlayerRecord("Dora", next, 2));
            stage = 1;
        } else if (stage == 1 && g_passes % 10 == 0) {
            EXPECT_EQ(g_NetPlayerSlot[2].playerId, 0) << "seated before the link is there";
            Peer& d = NewPeer();
            dora = &d;
            ASSERT_EQ(d.session->Join("127.0.0.1:" + std::to_string(hugo.session->ListenPort()), nullptr, "Dora", 3000), 0);
            ASSERT_EQ(d.Id(), next);
            stage = 2;
        } else if (stage == 2 && g_NetPlayerSlot[2].playerId == next) {
            hugo.Send(0, NetLobbyValueRecord(LOBBY_START, 0, 0, 0));
            stage = 3;
        }
    };
    EXPECT_EQ(RunNetLobby(), 3);
    EXPECT_EQ(stage, 3);
    EXPECT_STREQ(g_NetPlayerSlot[2].name, "Dora");
    EXPECT_TRUE(Boxes().empty()) << (Boxes().empty() ? "" : Boxes()[0]);
    ASSERT_NE(dora, nullptr);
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
            if (!done && g_NetPlayerSlot[0].state == kSlotOccupied && g_NetOwnSlot == 1 &&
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
        NextCase();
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

// A guest that speaks the wire format itself floods the host's lobby with
// 1,400 chat lines of 511 characters (the 516-byte chat message: type 3,
// then the text), each wrapping into several rows, then its link drops
// without a goodbye. The host's chat window stays bounded in entries, no
// box comes up, and the host is told that the guest left.
TEST_F(Lobby, AGuestsChatFloodAndDropLeaveTheHostsLobbyRunning) {
    Host();
    Peer& bert = Guest("Bert");
    constexpr int kLines = 1400;
    int stage = 0;
    auto lastRow = [](int16_t list, int32_t slot) {
        char row[kMenuTextSize] = {};
        MenuListGetText(list, int16_t(NetLobbyChatCount(slot)), row, sizeof row);
        return std::string(row);
    };
    int32_t most = 0;
    g_watch = [&](int) {
        most = std::max(most, NetLobbyChatCount(1));
        if (!Idle()) return;
        if (stage == 0 && bert.slot == 1 && Has(bert, LOBBY_BURSTEND)) {
            for (int i = 0; i < kLines; ++i) {
                std::vector<uint8_t> m(516, 0);
                NetPutS32(m.data(), 3);
                std::string text;
                while (text.size() < 505) text += "flood" + std::to_string(i % 10) + " ";
                if (i == kLines - 1) text = "the last line";
                std::memcpy(&m[4], text.data(), std::min<size_t>(text.size(), 511));
                ASSERT_EQ(bert.session->Send(g_NetPlayerSlot[0].playerId, m.data(), m.size()), 0);
            }
            stage = 1;
        } else if (stage == 1 && lastRow(13, 1) == "the last line") {
            // The guest's link ends without a goodbye on its next frame.
            bert.session->InjectFault(g_NetPlayerSlot[0].playerId, plat::NetFault::Disconnect, 1);
            const LobbyRecord side = NetLobbyValueRecord(LOBBY_SIDECHANGE, 1, 1, 0);
            bert.session->Send(g_NetPlayerSlot[0].playerId, side.data(), side.size());
            stage = 2;
        } else if (stage == 2 && g_NetPlayerSlot[1].state == kSlotOpen && lastRow(5, 0) == "Bert has left the game.") {
            stage = 3;
            Click(2, 3);
        }
    };
    EXPECT_EQ(RunNetLobby(), 1);
    EXPECT_EQ(stage, 3);
    // Ninety-nine entries and the rows of one more line at the most.
    EXPECT_GE(most, 95);
    EXPECT_LT(most, 100 + 32);
    for (const std::string& b : Boxes()) ADD_FAILURE() << "a box: " << b;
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

// The data root as a copy on a CD-ROM drive: its Custom_G holds the sample
// maps and one without its mission text. Another folder named Custom_G on a
// fixed drive holds a map too; it is not the data's, so neither the host's
// list nor a guest's lookup sees it.
TEST_F(Lobby, MapsAreListedAndLookedUpInTheOneCustomMapFolder) {
    namespace fs = std::filesystem;
    const std::string cd = dir.path() + "/cd", custom = cd + "/tarrow/Custom_G";
    fs::create_directories(custom);
    fs::copy_file(testsupport::SampleRoot() + "/Tarrow.pal", cd + "/tarrow/Tarrow.pal");
    for (const auto& e : fs::directory_iterator(testsupport::SampleRoot() + "/Custom_G"))
        fs::copy_file(e.path(), custom + "/" + e.path().filename().string());
    testsupport::WriteFile(custom + "/Broken.MAP", testsupport::ReadFile(custom + "/Sample.MAP"));
    // A name the system spells in UTF-8 is shown in the font's Latin-1.
    for (const char* ext : {".MAP", ".txt"})
        fs::copy_file(custom + "/Corners" + ext, custom + "/Corn\xC3\xA9rs" + ext);
    const std::string stray = dir.path() + "/drive2";
    testsupport::WriteFile(stray + "/Custom_G/Stray.MAP", testsupport::ReadFile(custom + "/Corners.MAP"));
    testsupport::WriteFile(stray + "/Custom_G/Stray.txt", testsupport::ReadFile(custom + "/Corners.txt"));
    fs::create_directories(dir.path() + "/prog");
    // The screen's menus come from the sample root, loaded before the switch.
    ASSERT_EQ(MenuLoad("Config.mnu"), 1);
    MenuBuildDrawStack();
    g_StartDirectory = dir.path() + "/prog";   // no data beside the program
    fixed_ = {stray};
    plat::SetFixedDrivesForTests(&fixed_);
    setenv("KEZ_CDROM", cd.c_str(), 1);
    std::string found;
    ASSERT_EQ(FindDataRoot(&found, 0, ".pal", "Tarrow"), 1);
    EXPECT_NE(NetLobbyCustomMapFolder().find("Custom_G"), std::string::npos);
    testing::internal::CaptureStderr();
    const int32_t n = NetLobbyListMaps();
    const std::string err = testing::internal::GetCapturedStderr();
    std::vector<std::string> listed;
    for (int32_t k = 1; k <= n; ++k) listed.push_back(NetLobbyMapFile(k));
    // Lone.MAP has its text but one start group: it is not offered; the map
    // without a text is skipped with a line and the list goes on.
    EXPECT_EQ(listed, (std::vector<std::string>{"Corners.MAP", "Corn\xC3\xA9rs.MAP", "Melee.MAP", "Sample.MAP"}));
    EXPECT_NE(err.find("no mission text"), std::string::npos) << err;
    EXPECT_NE(err.find("Broken.MAP"), std::string::npos) << err;
    char row[kMenuTextSize] = {};
    MenuListGetText(7, 1, row, sizeof row);
    EXPECT_STREQ(row, "Corners (4)");
    MenuListGetText(7, 2, row, sizeof row);
    EXPECT_STREQ(row, "Corn\xE9rs (4)");
    MenuListGetText(7, 3, row, sizeof row);
    EXPECT_STREQ(row, "Melee (4)");
    // A guest finds what the host lists, in the same folder, and nothing else.
    struct Case {
        const char* name;
        const char* chosen;
    };
    for (const Case& k : {Case{"Corners.MAP", "Corners.MAP"}, Case{"melee.map", "melee.map"},
                          Case{"Broken.MAP", "Broken.MAP"}, Case{"Stray.MAP", "MAP_NOT_FOUND"}}) {
        NetLobbySelectMapName(k.name);
        EXPECT_STREQ(g_NetGameState.mapName, k.chosen) << k.name;
    }
    // The lists' own counts: eight points in each of Melee's four groups,
    // Lone's one group of four.
    ASSERT_EQ(ReadMissionText((custom + "/Melee.txt").c_str()), 1);
    EXPECT_EQ(std::vector<int16_t>(g_MissionText.startCounts, g_MissionText.startCounts + 4),
              (std::vector<int16_t>{8, 8, 8, 8}));
    ASSERT_EQ(ReadMissionText((custom + "/Lone.txt").c_str()), 1);
    EXPECT_EQ(std::vector<int16_t>(g_MissionText.startCounts, g_MissionText.startCounts + 4),
              (std::vector<int16_t>{4, 0, 0, 0}));
    EXPECT_EQ(CountMapStartGroups(), 1);
    MenuUnload();
}

// The host lists what opens as a map, as the custom chooser does: a link to
// a map is one, and a guest finds it by its name; a folder, a FIFO and a
// dangling link named like a map are not, even with a mission text beside.
TEST_F(Lobby, OnlyFilesThatOpenAsMapsAreListed) {
    namespace fs = std::filesystem;
    const std::string root = dir.path() + "/start/tarrow", custom = root + "/Custom_G/";
    fs::create_directories(custom);
    for (const auto& e : fs::directory_iterator(testsupport::SampleRoot()))
        if (e.path().filename() != "Custom_G") fs::create_symlink(e.path(), root + "/" + e.path().filename().string());
    const std::string sample = testsupport::SampleRoot() + "/Custom_G/Corners";
    fs::copy_file(sample + ".MAP", custom + "Corners.MAP");
    fs::create_symlink(sample + ".MAP", custom + "Linked.MAP");
    fs::create_directory(custom + "Folder.MAP");
    ASSERT_EQ(mkfifo((custom + "Pipe.MAP").c_str(), 0600), 0);
    fs::create_symlink(custom + "Nowhere.MAP", custom + "Gone.MAP");
    for (const char* name : {"Corners", "Linked", "Folder", "Pipe", "Gone"})
        fs::copy_file(sample + ".txt", custom + name + ".txt");
    ASSERT_EQ(MenuLoad("Config.mnu"), 1);
    MenuBuildDrawStack();
    g_StartDirectory = dir.path() + "/start";
    const int32_t n = NetLobbyListMaps();
    std::vector<std::string> listed;
    for (int32_t k = 1; k <= n; ++k) listed.push_back(NetLobbyMapFile(k));
    EXPECT_EQ(listed, (std::vector<std::string>{"Corners.MAP", "Linked.MAP"}));
    for (const auto& [name, chosen] : {std::pair{"Linked.MAP", "Linked.MAP"}, {"Pipe.MAP", "MAP_NOT_FOUND"},
                                       {"Folder.MAP", "MAP_NOT_FOUND"}, {"Gone.MAP", "MAP_NOT_FOUND"}}) {
        NetLobbySelectMapName(name);
        EXPECT_STREQ(g_NetGameState.mapName, chosen) << name;
    }
    MenuUnload();
}

// A text's words joined by single blanks: rows cut a line at any blank.
std::string Words(const std::string& text) {
    std::string out, word;
    for (const char c : text + " ") {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            word += c;
        } else if (!word.empty()) {
            out += (out.empty() ? "" : " ") + word;
            word.clear();
        }
    }
    return out;
}

// The line over a map's description that gives its start groups and the
// size of the last mission text read.
std::string GroupsLine(int groups) {
    std::string format, line;
    GetTextString(247, &format);
    FormatText(&line, format.c_str(), {groups, int(GetMissionPlayableWidth()), int(GetMissionPlayableHeight())});
    return line;
}

// Each map the host lists, picked through its row: the four rows of the
// description show its start groups and its whole description line, with
// nothing of it left below the last row, and the rows and their scroll
// buttons stand on the screen clear of every other item.
TEST_F(Lobby, EveryMapsDescriptionIsShownWholeInItsRows) {
    Host();
    struct Shown {
        std::string file, rows;
        int16_t entries = 0;
    };
    // What each description item stands on, while the screen is up: all of
    // it inside the screen, none of it under another menu's item.
    auto checkLayout = [] {
        struct Box {
            int16_t x = 0, y = 0, w = 0, h = 0;
        };
        auto boxOf = [](int16_t menu, int16_t item) {
            Box b;
            MenuGetAttr(menu, item, kAttrX, &b.x);
            MenuGetAttr(menu, item, kAttrY, &b.y);
            MenuGetAttr(menu, item, kAttrWidth, &b.w);
            MenuGetAttr(menu, item, kAttrHeight, &b.h);
            return b;
        };
        for (int16_t item = 1; item <= 6; ++item) {
            const Box d = boxOf(9, item);
            EXPECT_TRUE(d.w > 0 && d.h > 0 && d.x >= 0 && d.y >= 0 && d.x + d.w <= 640 && d.y + d.h <= 480)
                << "description item " << item << " at " << d.x << "," << d.y << " " << d.w << "x" << d.h;
            for (int16_t menu = 2; menu <= 30; ++menu) {
                int16_t items = 0;
                if (menu == 9 || !MenuGetAttr(menu, 0, kMenuAttrItemCount, &items)) continue;
                for (int16_t i = 1; i <= items; ++i) {
                    const Box o = boxOf(menu, i);
                    const bool apart = o.x + o.w <= d.x || d.x + d.w <= o.x || o.y + o.h <= d.y || d.y + d.h <= o.y;
                    EXPECT_TRUE(apart) << "description item " << item << " under menu " << menu << " item " << i;
                }
            }
        }
    };
    std::vector<Shown> shown;
    int32_t next = 1;
    bool picked = false, left = false;
    g_watch = [&](int) {
        if (!Idle() || left) return;
        if (picked) {
            const std::string file = NetLobbyMapFile(next);
            if (std::string(g_NetGameState.mapName) != file.substr(0, file.rfind('.')) + ".map") return;
            Shown s{file, "", 0};
            MenuListGetAttr(9, 1, kListAttrCount, &s.entries);
            for (int16_t row = 1; row <= 4; ++row) {
                int16_t entry = 0;
                char text[kMenuTextSize] = {};
                MenuGetAttr(9, row, kAttrState, &entry);
                if (entry > 0 && MenuListGetText(9, entry, text, sizeof text)) s.rows += std::string(text) + " ";
            }
            shown.push_back(s);
            picked = false;
            ++next;
        }
        if (next > NetLobbyMapCount()) {
            checkLayout();
            Click(2, 3);
            left = true;
            return;
        }
        for (int16_t row = 1; row <= 3; ++row) {
            int16_t entry = 0;
            MenuGetAttr(7, row, kAttrState, &entry);
            if (entry == next) {
                Click(7, row);
                picked = true;
                return;
            }
        }
        Click(7, 5);   // the map list down a row
    };
    EXPECT_EQ(RunNetLobby(), 1);
    // The maps of two and of four groups, each shown by its rows.
    ASSERT_EQ(int32_t(shown.size()), NetLobbyMapCount());
    ASSERT_GE(shown.size(), 2u);
    for (const Shown& s : shown) {
        const std::string path = NetLobbyCustomMapFolder() + s.file;
        ASSERT_EQ(ReadMissionText(CompanionTextPath(path).c_str()), 1) << path;
        EXPECT_LE(s.entries, 4) << s.file;
        const std::string whole = GroupsLine(CountMapStartGroups()) + " " + GetMissionDescriptionLine();
        EXPECT_EQ(Words(s.rows), Words(whole)) << s.file;
    }
}

// A map whose description runs past the four rows: the rows' down button
// brings the rest up row by row to the last, the up button takes them back
// to the first, and every row of it is seen on the way.
TEST_F(Lobby, TheDescriptionsButtonsScrollALongDescriptionThroughItsRows) {
    namespace fs = std::filesystem;
    // The sample root with one map of its own in the custom-map folder.
    const std::string root = dir.path() + "/start/tarrow";
    fs::create_directories(root + "/Custom_G");
    for (const auto& e : fs::directory_iterator(testsupport::SampleRoot()))
        if (e.path().filename() != "Custom_G")
            fs::create_symlink(e.path(), root + "/" + e.path().filename().string());
    const std::string sample = testsupport::SampleRoot() + "/Custom_G/Sample";
    ASSERT_EQ(ReadMissionText((sample + ".txt").c_str()), 1);
    const std::string line = GetMissionDescriptionLine();
    std::string longLine;
    for (int n = 1; n <= 12; ++n)
        longLine += "Point " + std::to_string(n) + " of the briefing: hold the crossing until the relief comes. ";
    std::string text = testsupport::ReadFile(sample + ".txt");
    ASSERT_NE(text.find(line), std::string::npos);
    text.replace(text.find(line), line.size(), longLine);
    testsupport::WriteFile(root + "/Custom_G/Long.txt", text);
    testsupport::WriteFile(root + "/Custom_G/Long.MAP", testsupport::ReadFile(sample + ".MAP"));
    g_StartDirectory = dir.path() + "/start";
    Host();
    std::vector<std::string> rows;   // each entry's text, by entry
    int16_t entries = 0, lastFirst = 0;
    bool up = false, left = false;
    auto leave = [&] {
        Click(2, 3);
        left = true;
    };
    g_watch = [&](int) {
        if (!Idle() || left) return;
        MenuListGetAttr(9, 1, kListAttrCount, &entries);
        if (entries <= 4) {
            ADD_FAILURE() << "the description has " << entries << " rows";
            return leave();
        }
        rows.resize(size_t(entries));
        int16_t first = 0, last = 0;
        for (int16_t row = 1; row <= 4; ++row) {
            int16_t entry = 0;
            char t[kMenuTextSize] = {};
            MenuGetAttr(9, row, kAttrState, &entry);
            if (entry > 0 && MenuListGetText(9, entry, t, sizeof t)) rows[size_t(entry - 1)] = t;
            if (row == 1) first = entry;
            if (row == 4) last = entry;
        }
        if (lastFirst != 0 && first != lastFirst + (up ? -1 : 1)) {
            ADD_FAILURE() << "a press " << (up ? "up" : "down") << " moved the rows from " << lastFirst << " to "
                          << first;
            return leave();
        }
        if (!up && last == entries) up = true;
        if (up && first == 1) return leave();
        lastFirst = first;
        Click(9, up ? 5 : 6);
    };
    EXPECT_EQ(RunNetLobby(), 1);
    std::string seen;
    for (const std::string& r : rows) seen += r + " ";
    EXPECT_EQ(Words(seen), Words(GroupsLine(2) + " " + longLine));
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

// A seated player who cannot be reached fails the join, and the screen
// names him; nobody in the session is made to leave.
TEST_F(Connect, AJoinThatCannotReachAPlayerNamesHim) {
    Peer& hugo = ScriptedHost();
    uint16_t dead = 0;
    plat::NetRawClose(plat::NetRawListen(&dead));
    rawpeer::RawJoiner odd;
    ASSERT_TRUE(odd.Ask(QNDPlayApplicationGuid(), hugo.session->ListenPort(), "Oddie", dead));
    std::vector<uint8_t> answer;
    ASSERT_EQ(odd.Linked(&answer), plat::kFrameSeated);
    static std::string address;
    address = "127.0.0.1:" + std::to_string(hugo.session->ListenPort());
    int stage = 0;
    std::string status;
    g_watch = [&](int) {
        if (!Idle()) return;
        switch (stage++) {
        case 0:
            MenuSetItemText(5, 2, "Bert");
            MenuSetItemText(13, 2, address.c_str());
            Click(10, 1);
            break;
        case 1: Click(24, 1); break;
        case 2:
            for (int16_t e = 1;; ++e) {
                char row[kMenuTextSize] = {};
                if (MenuListGetText(56, e, row, sizeof row) != 1) break;
                // The rows wrap the text: their words, one blank apart.
                for (const char* w = std::strtok(row, " "); w; w = std::strtok(nullptr, " "))
                    status += (status.empty() ? "" : " ") + std::string(w);
            }
            Click(56, 15);   // the box's button hides it
            break;
        case 3: Click(24, 2); break;
        default: break;
        }
    };
    EXPECT_EQ(QNNetSpy(), 0);
    EXPECT_EQ(stage, 4);
    EXPECT_EQ(status, "The connection failed. Could not reach player Oddie.");
    EXPECT_EQ(hugo.session->Players().size(), 2u);
}

// Hosts through the screen: the provider chosen, the player's name, the
// session's name and the address typed, the host toggle and the connect
// button clicked. `typed` runs once the typing is done.
void HostByTyping(const char* session, const std::string& address, const std::function<void()>& typed = {}) {
    int stage = 0;
    g_watch = [&](int) {
        if (!Idle()) return;
        switch (stage++) {
        case 0: Click(10, 1); break;   // TCP/IP
        case 1: Type(5, 2, "Anna"); break;
        case 2: Type(6, 2, session); break;
        case 3: Type(13, 2, address); break;
        case 4:
            if (typed) typed();
            Click(4, 1);
            break;
        case 5: Click(24, 1); break;
        default: break;
        }
    };
    const int32_t id = QNNetSpy();
    g_watch = nullptr;
    EXPECT_NE(id, 0);
    EXPECT_EQ(stage, 6);
}

// The fields take what is typed into them through the window's keys; Enter
// ends the entry and the typed texts are what the host opens.
TEST_F(Connect, TypedNameSessionAndAddressHostTheGame) {
    HostByTyping("Typed game", "127.0.0.1:0", [] {
        EXPECT_EQ(FieldText(5, 2), "Anna");
        EXPECT_EQ(FieldText(6, 2), "Typed game");
        EXPECT_EQ(FieldText(13, 2), "127.0.0.1:0");
    });
    ASSERT_NE(QNDPlaySession(), nullptr);
    EXPECT_EQ(QNDPlayIsHost(), 1);
    EXPECT_STREQ(QNDPlayGetConnection()->shortName, "Anna");
    plat::NetSessionInfo info;
    ASSERT_EQ(QNDPlaySession()->GetInfo(&info), 0);
    EXPECT_EQ(info.name, "Typed game");
}

// A host types the port to listen on as the address: alone, behind a colon,
// or behind a host name; the session listens on that port, never on the
// default one instead.
TEST_F(Connect, TheHostListensOnTheTypedPort) {
    for (const char* form : {"%u", ":%u", "127.0.0.1:%u"}) {
        SCOPED_TRACE(form);
        // A port that was free a moment ago.
        uint16_t port = 0;
        const int probe = plat::NetRawListen(&port);
        ASSERT_GE(probe, 0);
        plat::NetRawClose(probe);
        char typed[32];
        std::snprintf(typed, sizeof typed, form, unsigned(port));
        HostByTyping("Game", typed);
        EXPECT_EQ(QNDPlayIsHost(), 1);
        ASSERT_NE(QNDPlaySession(), nullptr);
        EXPECT_EQ(QNDPlaySession()->ListenPort(), port);
        NextCase();
    }
}

// The refresh button searches again at most once in ten seconds: the local
// address it writes on each search shows whether one ran.
TEST_F(Connect, RefreshPressedTwiceWithinTenSecondsRefreshesOnce) {
    Peer& hugo = ScriptedHost();
    static std::string address;
    address = "127.0.0.1:" + std::to_string(hugo.session->ListenPort());
    int stage = 0, at = 0;
    std::vector<bool> refreshed;
    const char* kMark = "(mark)";
    g_watch = [&](int pass) {
        if (!Idle()) return;
        switch (stage) {
        case 0:
            MenuSetItemText(5, 2, "Bert");
            MenuSetItemText(13, 2, address.c_str());
            Click(10, 1);
            stage = 1;
            break;
        case 1:
            // Ten seconds after the screen opened the first refresh is allowed.
            if (pass < 110) break;
            MenuSetItemText(13, 4, kMark);
            Click(24, 3);
            stage = 2;
            break;
        case 2:
        case 3:
        case 4:
            refreshed.push_back(FieldText(13, 4) != kMark);
            MenuSetItemText(13, 4, kMark);
            at = pass;
            if (stage == 2) Click(24, 3);   // again at once
            stage = stage == 2 ? 3 : stage == 3 ? 5 : 6;
            break;
        case 5:
            if (pass < at + 105) break;   // ten seconds later
            MenuSetItemText(13, 4, kMark);
            Click(24, 3);
            stage = 4;
            break;
        case 6:
            Click(24, 2);
            stage = 7;
            break;
        default: break;
        }
    };
    EXPECT_EQ(QNNetSpy(), 0);
    EXPECT_EQ(stage, 7);
    EXPECT_EQ(refreshed, (std::vector<bool>{true, false, true}));
}

// A session that would refuse a player is not offered: one whose host has
// switched joining off (no open guest slot, or the game under way) and one
// that is full. Once the host takes players again, the screen's next search
// lists it and the join goes through.
TEST_F(Connect, OnlyASessionThatTakesPlayersIsListed) {
    struct Case {
        const char* what;
        uint32_t flags;
        int32_t maxPlayers;
    };
    for (const Case& c : {Case{"joining switched off", 0x64u, 16}, Case{"full", 0x44u, 1}}) {
        SCOPED_TRACE(c.what);
        Peer& hugo = NewPeer();
        ASSERT_EQ(hugo.session->Host("Their game", "Hugo", false, 0, c.maxPlayers), 0);
        ASSERT_EQ(hugo.session->SetFlags(c.flags), 0);
        static std::string address;
        address = "127.0.0.1:" + std::to_string(hugo.session->ListenPort());
        int stage = 0;
        std::string shownWhileRefusing = "(not looked)";
        int16_t joinWhileRefusing = -1;
        g_watch = SearchThenJoin(address, stage, [&](const std::string& row) {
            shownWhileRefusing = row;
            MenuGetAttr(4, 2, kAttrState, &joinWhileRefusing);
            // The host takes players again.
            hugo.session->SetFlags(0x44);
            hugo.session->SetMaxPlayers(16);
        });
        const int32_t id = QNNetSpy();
        EXPECT_EQ(shownWhileRefusing, "");
        EXPECT_EQ(joinWhileRefusing, 0);
        EXPECT_EQ(stage, 6);
        EXPECT_FALSE(g_hung);
        EXPECT_NE(id, 0);
        EXPECT_EQ(QNDPlayIsHost(), 0);
        NextCase();
    }
}

// A guest that came back to the screen before its host is up again finds
// nobody at the address; the screen goes on searching every three seconds
// and lists the session once the host opens it, with no Refresh pressed.
TEST_F(Connect, AHostThatOpensAfterTheFirstSearchIsListedByTheNextOne) {
    Peer& hugo = ScriptedHost();
    const uint16_t port = hugo.session->ListenPort();
    hugo.session->Close();
    static std::string address;
    address = "127.0.0.1:" + std::to_string(port);
    int stage = 0;
    std::string shownBeforeTheHost = "(not looked)";
    g_watch = SearchThenJoin(address, stage, [&](const std::string& row) {
        shownBeforeTheHost = row;
        ASSERT_EQ(hugo.session->Host("Their game", "Hugo", false, port), 0);
    });
    const int32_t id = QNNetSpy();
    EXPECT_EQ(shownBeforeTheHost, "");
    EXPECT_EQ(stage, 6);
    EXPECT_FALSE(g_hung);
    EXPECT_NE(id, 0);
}

TEST_F(Connect, CancelLeavesWithoutASession) {
    g_watch = [&](int) {
        if (g_clicks.empty()) Click(24, 2);
    };
    EXPECT_EQ(QNNetSpy(), 0);
    EXPECT_EQ(QNDPlaySession(), nullptr);
}

// However the screen ends (cancelled, or a game hosted), the pointer's
// sprites are there afresh from "cursors.cur" for the screens that follow.
TEST_F(Connect, TheScreenEndsWithTheCursorSpritesLoadedAgain) {
    for (const bool hosting : {false, true}) {
        SCOPED_TRACE(hosting ? "hosted" : "cancelled");
        NextCase();
        ASSERT_EQ(g_CursorCount, 0);
        if (hosting) {
            HostByTyping("Game", "127.0.0.1:0");
        } else {
            g_watch = [&](int) {
                if (g_clicks.empty()) Click(24, 2);
            };
            EXPECT_EQ(QNNetSpy(), 0);
        }
        EXPECT_GT(g_CursorCount, 0);
        EXPECT_NE(CursorSprite(0), nullptr);
    }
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
    // Hosting reads the same field for the port alone.
    for (const Case& k : {Case{"", true, plat::kNetDefaultPort}, Case{"2300", true, 2300}, Case{":2300", true, 2300},
                          Case{"host-1.example:2300", true, 2300}, Case{"localhost", true, plat::kNetDefaultPort},
                          Case{":0", true, 0}, Case{":", false, 0}, Case{"70000", false, 0}, Case{":123456", false, 0},
                          Case{"123456", false, 0},
                          Case{"a b", false, 0}}) {
        int32_t port = -1;
        EXPECT_EQ(ParseHostPort(k.text, &port), k.ok) << k.text;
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
        MenuGetAttr(menu, i, kAttrSprite2, &v);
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
        MenuGetAttr(menu, i, kAttrSprite2, &v);
        out.push_back(int16_t(v - base[size_t(i - 1)]));
    }
    return out;
}

using Looks = std::vector<int16_t>;

// The chosen plate shows on the own slot's side and on each other player's
// side; the others' unchosen buttons are disabled and keep their base
// plate. A click on an own button moves the plate and tells the others.
TEST_F(Lobby, SideButtonsShowTheChosenPlate) {
    const std::vector<int16_t> hostBase = FilePlates("Config.mnu", 27, 4);
    const std::vector<int16_t> bertBase = FilePlates("Config.mnu", 24, 4);
    ASSERT_EQ(hostBase.size(), 4u);
    ASSERT_EQ(bertBase.size(), 4u);
    Host();
    Peer& bert = Guest("Bert");
    int stage = 0, seenAt = -1;
    Looks hostLit, bertLit, bertOn, hostAfter;
    // A change is drawn by the frame after the one that made it.
    auto drawn = [&](bool changed, int pass) {
        if (!changed) return false;
        if (seenAt < 0) seenAt = pass;
        if (pass < seenAt + 3) return false;
        seenAt = -1;
        return true;
    };
    g_watch = [&](int pass) {
        if (!Idle()) return;
        if (stage == 0 && bert.slot == 1 && Has(bert, LOBBY_BURSTEND)) {
            bert.Send(g_NetPlayerSlot[0].playerId, NetLobbyValueRecord(LOBBY_SIDECHANGE, 1, 2, 0));
            stage = 1;
        } else if (stage == 1 && drawn(g_NetPlayerSlot[1].side == 2, pass)) {
            hostLit = Lit(27, hostBase);
            bertLit = Lit(24, bertBase);
            for (int16_t b = 1; b <= 4; ++b) {
                int16_t on = 0;
                MenuGetAttr(24, b, kAttrEnabled, &on);
                bertOn.push_back(on);
            }
            Click(27, 4);
            stage = 2;
        } else if (stage == 2 && drawn(g_NetPlayerSlot[0].side == 3, pass)) {
            hostAfter = Lit(27, hostBase);
            stage = 3;
            Click(2, 3);
        }
    };
    EXPECT_EQ(RunNetLobby(), 1);
    EXPECT_EQ(stage, 3);
    EXPECT_EQ(hostLit, (Looks{1, 0, 0, 0}));
    EXPECT_EQ(bertLit, (Looks{0, 0, 1, 0}));
    EXPECT_EQ(bertOn, (Looks{0, 0, 1, 0})) << "another player's buttons take no clicks";
    EXPECT_EQ(hostAfter, (Looks{0, 0, 0, 1}));
    // Bert hears the host's new side in real time.
    const std::pair<int32_t, int32_t> relayed{0, 3};
    PumpUntil([&] { return Values(bert, LOBBY_SIDERELAY).back() == relayed; });
    EXPECT_EQ(Values(bert, LOBBY_SIDERELAY).back(), relayed);
}

// The host and join toggles: the chosen one shows its chosen plate.
TEST_F(Connect, TheChosenToggleShowsItsPlate) {
    const std::vector<int16_t> base = FilePlates("QNNet.mnu", 4, 2);
    ASSERT_EQ(base.size(), 2u);
    Peer& hugo = ScriptedHost();
    static std::string address;
    address = "127.0.0.1:" + std::to_string(hugo.session->ListenPort());
    std::vector<Looks> seen;
    int stage = 0;
    g_watch = [&](int) {
        if (!Idle()) return;
        switch (stage++) {
        case 0:
            MenuSetItemText(13, 2, "");   // no address: hosting
            Click(10, 1);
            break;
        case 1:
            seen.push_back(Lit(4, base));
            MenuSetItemText(13, 2, address.c_str());
            Click(10, 1);   // a session there: joining
            break;
        case 2:
            seen.push_back(Lit(4, base));
            Click(4, 1);
            break;
        case 3:
            seen.push_back(Lit(4, base));
            Click(24, 2);
            break;
        default: break;
        }
    };
    EXPECT_EQ(QNNetSpy(), 0);
    EXPECT_EQ(seen, (std::vector<Looks>{{1, 0}, {0, 1}, {1, 0}}));
}

// ---- Screen shots under a display server ------------------------------------------------------

TEST_F(Lobby, ScreenShotLobbyWithThreePlayers) {
    Host();
    Peer& bert = Guest("Bert");
    Peer& carl = Guest("Carl");
    bool shot = false;
    int chatAt = -1;
    g_watch = [&](int pass) {
        if (chatAt < 0 && carl.slot == 2 && Has(carl, LOBBY_BURSTEND) && bert.Types().size() > kBurst.size()) {
            NetLobbyAddChatLine(5, "Anna: ready when you are");
            uint8_t chat[kChatMessageSize] = {};
            NetPutS32(chat, 3);
            std::snprintf(reinterpret_cast<char*>(chat + 4), 64, "Bert: a moment, choosing a side");
            bert.session->Send(0, chat, sizeof chat);
            chatAt = pass;
        } else if (!shot && chatAt >= 0 && pass > chatAt + 10 && NetLobbyChatCount(1) >= 1) {
            // Drawn by the frames since.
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
