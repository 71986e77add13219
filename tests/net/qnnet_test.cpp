// The facade over the session layer: start and close through a scripted
// connection screen, the receive path into the in-queue and the chat queue,
// the error tables, the command-line switch and the player list.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/core.h"
#include "net_fixture.h"
#include "net/install.h"
#include "support/net_doubles.h"

namespace {

using nettest::NetTest;
using Clock = std::chrono::steady_clock;

// The connect step is handed nothing but the setup, so a test leaves the address to join here
// before it calls the start.
std::string g_joinAddress;
std::vector<std::string> g_status;
// One message as a handler saw it. Chat and system notices share the list, so their positions show
// the order in which they were handed over.
struct Handled { int32_t type, from, size; std::string text; };
std::vector<Handled> g_handled;

int32_t HostHere(ConnectionSetup*) { return SessionHost("Game", "Host", 0) == 0 ? 1 : 0; }
int32_t JoinThere(ConnectionSetup* s) {
    s->address = g_joinAddress;
    // The search fills the session list for the address just set. Both a failed search and an
    // empty list count as not connected, and otherwise the first session found is joined.
    if (SessionEnum(s) != 0 || s->sessions.empty()) return 0;
    return SessionJoin(s->address, &s->sessions[0].instance, "Guest") == 0 ? 1 : 0;
}
int32_t Cancel(ConnectionSetup*) { return 0; }
void Status(const char* line) { g_status.push_back(line); }
int32_t Record(const uint8_t* m, int32_t size, int32_t from, int32_t) {
    Handled h{};
    std::memcpy(&h.type, m, 4);
    h.from = from;
    h.size = size;
    // Text exists only beyond the four bytes of the type, and it is read up to its closing zero. A
    // bare type leaves the text empty.
    if (size > 4) h.text = reinterpret_cast<const char*>(m + 4);
    g_handled.push_back(h);
    return 1;
}
// This stands in as the gate that lets the pump hand over system notices; 1 means open.
int32_t Open() { return 1; }

// A peer of our own making with the game's application id.
struct Peer {
    std::unique_ptr<plat::NetSession> session;
    Peer() {
        plat::NetOptions o;
        o.application = QNDPlayApplicationGuid();
        session = std::make_unique<plat::NetSession>(o);
        session->SetSink([](void*, const plat::NetRecord&) { return true; }, nullptr);
    }
};

// The size must be at least 4, because the type is copied into the front. The rest stays zero,
// which also ends any text placed there.
std::vector<uint8_t> Message(int32_t type, size_t size) {
    std::vector<uint8_t> m(size, 0);
    std::memcpy(m.data(), &type, 4);
    return m;
}

// Takes the next in-queue message (the cap only a hang reaches); its first word.
bool Receive(int32_t* type, int32_t* from, int ms = 120000) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    std::vector<uint8_t> buf(4096);
    while (Clock::now() < end) {
        // The length is set anew on each round because the call may overwrite it. Any result other
        // than 0 is treated as nothing there yet and tried again.
        int32_t length = 4096, to, stamp;
        if (QNNetReceive(buf.data(), &length, from, &to, &stamp) == 0) {
            std::memcpy(type, buf.data(), 4);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

class Facade : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        g_status.clear();
        g_handled.clear();
        testsupport::ScriptedConnection().status = Status;
    }
    // The facade hosts; a peer joins it.
    void HostWithPeer(Peer* peer) {
        testsupport::ScriptedConnection().connect = HostHere;
        ASSERT_EQ(QNNetStart(plat::kMainWindow, 0), 2);
        uint16_t port = QNDPlaySession()->ListenPort();
        // The join puts a create-player notice into the in-queue. Tests that look for other
        // messages therefore have to take that notice first.
        ASSERT_EQ(peer->session->Join("127.0.0.1:" + std::to_string(port), nullptr, "Peer", 3000), 0);
    }
};

TEST_F(Facade, ErrorTablesCoverEveryCode) {
    // Codes 0 and -2 to -42, apart from -15, -20, -33 and -40, must survive the way there and
    // back. The rest fall together on DP_E_FAIL, so -15 goes out as DP_E_FAIL and would come back
    // as -12.
    for (int32_t code = 0; code >= -60; --code) {
        int32_t dp = NetErrorToDP(code);
        bool listed = code == 0 || (code >= -42 && code != -1 && code != -15 && code != -20 && code != -33 &&
                                    code != -40);
        if (listed) {
            EXPECT_EQ(NetErrorFromDP(dp), code) << code;
        } else {
            EXPECT_EQ(dp, DP_E_FAIL) << code;
        }
    }
    // A value the table does not know becomes -50, which keeps it apart from the listed general
    // failure, -12.
    EXPECT_EQ(NetErrorFromDP(0x12345), -50);
    EXPECT_EQ(NetErrorFromDP(DP_E_FAIL), -12);

    // The player sees only the plain sentence. The log line adds the call's name in front and the
    // layer's own code, here -6, behind.
    ShowNetError("QNDPlay - SessionHost()", DPERR_CANTADDPLAYER);
    ASSERT_EQ(g_status.size(), 1u);
    EXPECT_EQ(g_status[0], "The connection failed.");
    EXPECT_EQ(NetLastErrorLog(), "QNDPlay - SessionHost(): The connection failed. (-6)");
}

TEST_F(Facade, ServerSwitchOnlyAsAnExactWord) {
    struct Case { std::vector<const char*> argv; int32_t server; } cases[] = {
        {{"KEZRel", "-SERVER"}, 1},
        {{"KEZRel", "-x", "-SERVER"}, 1},
        {{"KEZRel", "-server"}, 0},
        {{"KEZRel", "-SERVERX"}, 0},
        {{"KEZRel", "-SERVER "}, 0},
        {{"KEZRel"}, 0},
    };
    for (auto& c : cases) {
        // The switch has to match a whole argument, including its case. A longer word or a
        // trailing space is therefore not enough, while its position after other arguments does
        // not matter.
        plat::ProcessInit(int(c.argv.size()), const_cast<char**>(c.argv.data()));
        EXPECT_EQ(QNNetIsServerCommandLine(), c.server) << c.argv.back();
    }
    plat::ProcessInit(0, nullptr);
}

TEST_F(Facade, ProvidersAreTcpAlone) {
    ConnectionSetup s;
    ConnectionEnum(&s);
    ASSERT_EQ(s.services.size(), 1u);
    EXPECT_STREQ(s.services[0].name, "TCP/IP Connection");
    EXPECT_EQ(s.noResend, 1);
    EXPECT_EQ(s.addressKind, 3);
}

TEST_F(Facade, LocalAddressComesFromTheInterfaces) {
    // The text and the -1 are markers. If no address is found the call still returns 1 and leaves
    // both alone, so the length tells the two outcomes apart.
    char buffer[32] = "untouched";
    int32_t length = -1;
    EXPECT_EQ(GetLocalAddress(buffer, &length), 1);
    std::string a = buffer;
    if (length >= 0) {
        // Searching backwards from position 0 can match only at the very start, so this rejects
        // loopback addresses without scanning the rest.
        EXPECT_EQ(a.rfind("127.", 0), std::string::npos) << a;
        EXPECT_EQ(int32_t(a.size()), length);
    } else {
        EXPECT_EQ(a, "untouched");   // a machine with loopback alone
    }
}

TEST_F(Facade, StartFailsWithoutAConnectionAndStartsAgainAfterClosing) {
    testsupport::ScriptedConnection().connect = Cancel;
    // A cancelled screen ends the start with 0 and leaves no session. The rounds below then show
    // that neither this nor a full close stands in the way of another start.
    EXPECT_EQ(QNNetStart(plat::kMainWindow, 0), 0);
    EXPECT_EQ(QNDPlaySession(), nullptr);
    for (int round = 0; round < 2; ++round) {
        Peer peer;
        HostWithPeer(&peer);
        EXPECT_EQ(QNDPlayIsHost(), 1);
        int32_t type, from;
        ASSERT_TRUE(Receive(&type, &from));
        EXPECT_EQ(type, kNetSysCreatePlayer);
        // System notices come from sender 0, which is no player's id.
        EXPECT_EQ(from, 0);
        QNNetClose();
        QNNetClose();   // twice is harmless
        EXPECT_EQ(QNDPlayIsHost(), 0);
    }
}

TEST_F(Facade, JoiningThroughTheScreenAndThePlayerList) {
    Peer host;
    ASSERT_EQ(host.session->Host("Their game", "Boss", false, 0), 0);
    g_joinAddress = "127.0.0.1:" + std::to_string(host.session->ListenPort());
    testsupport::ScriptedConnection().connect = JoinThere;
    int32_t id = QNNetStart(plat::kMainWindow, 0);
    // The host holds 2, so the first to join gets 3.
    ASSERT_EQ(id, 3);
    EXPECT_EQ(QNDPlayIsHost(), 0);
    // The list is built by this call and read afterwards. The local player stands first, although
    // its id 3 is higher than the host's 2.
    ASSERT_EQ(QNNPlayerEnumList(), 0);
    ASSERT_EQ(NetPlayerList().size(), 2u);
    EXPECT_EQ(NetPlayerList()[0].local, 1);
    EXPECT_EQ(NetPlayerList()[0].id, 3);
    EXPECT_STREQ(NetPlayerList()[0].shortName, "Guest");
    EXPECT_EQ(NetPlayerList()[1].local, 0);
    EXPECT_STREQ(NetPlayerList()[1].shortName, "Boss");

    // Not the host: the description stays as it is.
    EXPECT_EQ(QNNetSetJoin(0), -3);
    // The refusal adds one status line, and the successful join before it added none.
    EXPECT_EQ(g_status.size(), 1u);
}

TEST_F(Facade, AServersListLeavesTheServerOut) {
    const char* argv[] = {"KEZRel", "-SERVER"};
    plat::ProcessInit(2, const_cast<char**>(argv));
    testsupport::ScriptedConnection().connect = HostHere;
    // The ordinary start reads the command line itself: with the switch present it returns the
    // server's id and names the player "SERVER".
    ASSERT_EQ(QNNetStart(plat::kMainWindow, 0), plat::kNetServerPlayerId);
    EXPECT_STREQ(QNDPlayGetState()->connection.shortName, "SERVER");
    Peer peer;
    ASSERT_EQ(peer.session->Join("127.0.0.1:" + std::to_string(QNDPlaySession()->ListenPort()), nullptr, "P", 3000), 0);
    int32_t type, from;
    // Once the join notice has been received, the layer knows the peer. Listing the players
    // earlier could miss it.
    ASSERT_TRUE(Receive(&type, &from));
    ASSERT_EQ(QNNPlayerEnumList(), 0);
    ASSERT_EQ(NetPlayerList().size(), 1u);
    EXPECT_STREQ(NetPlayerList()[0].shortName, "P");
    // The switch is taken away again, so that a later start in this process is not turned into a
    // server.
    plat::ProcessInit(0, nullptr);
}

TEST_F(Facade, SessionSettingsAndChatLimits) {
    Peer peer;
    HostWithPeer(&peer);
    // The maximum is fixed while the session runs. Asking for 8 gives -15 and a box naming both
    // numbers, while asking for the 16 already in force succeeds.
    EXPECT_EQ(QNNetSetMaxPlayers(8), -15);
    EXPECT_EQ(plat::MessageBoxLog().back().text, "SetMaxPlayers - IN SESSION 16 - Attempted 8");
    EXPECT_EQ(QNNetSetMaxPlayers(16), 0);
    EXPECT_EQ(QNNetSetJoin(0), 0);
    plat::NetSessionInfo d;
    ASSERT_EQ(SessionGetDesc(&d), 0);
    // Closing the session to newcomers sets the bit 0x20 on top of 0x44, giving 0x64. Opening it
    // again clears just that bit.
    EXPECT_EQ(d.flags, 0x64u);
    EXPECT_EQ(QNNetSetJoin(1), 0);
    ASSERT_EQ(SessionGetDesc(&d), 0);
    EXPECT_EQ(d.flags, 0x44u);

    // A chat message has room for 512 bytes of text including the closing zero, so 511 characters
    // are the most that fit.
    std::string text(512, 'a');
    EXPECT_EQ(QNNetSendChat(2, 0, text.c_str(), 512, 1), -36);
    EXPECT_EQ(QNNetSendChat(2, 0, text.c_str(), 511, 1), 0);
    std::vector<uint8_t> big(4097);
    // One byte above 4096 gives -26. The call after it has a fitting size but an unknown receiver,
    // 77, and gives -17.
    EXPECT_EQ(QNNetSend(2, 0, big.data(), 4097, 5, 1), -26);
    EXPECT_EQ(QNNetSend(2, 77, big.data(), 16, 5, 1), -17);
}

TEST_F(Facade, ReceivedMessagesSystemNoticesAndChatReachTheMainThread) {
    // The handler is in place before the session starts, so an empty g_handled later cannot be due
    // to a missing handler.
    g_QNDPlayCallbackTable.chatHandler = Record;
    Peer peer;
    HostWithPeer(&peer);
    int32_t peerId = peer.session->LocalId();
    for (int32_t t : {100, 1, 4100}) {
        auto m = Message(t, 16);
        ASSERT_EQ(peer.session->Send(2, m.data(), m.size()), 0);
    }
    // Type 2 marks chat, and 516 bytes are the 4 of the type plus the 512 of the text.
    auto chat = Message(2, 516);
    // The 11 bytes are "hello", one control byte and "there". The control byte arrives as a
    // question mark, and the zeros behind the text end it.
    std::memcpy(chat.data() + 4, "hello\x01there", 11);
    ASSERT_EQ(peer.session->Send(2, chat.data(), chat.size()), 0);

    // The notice comes first, then the messages in order; no chat among them.
    int32_t type, from;
    ASSERT_TRUE(Receive(&type, &from));
    EXPECT_EQ(type, kNetSysCreatePlayer);
    for (int32_t t : {100, 1, 4100}) {
        ASSERT_TRUE(Receive(&type, &from));
        EXPECT_EQ(type, t);
        EXPECT_EQ(from, peerId);
    }
    // Chat has a queue of its own, filled by the receive side, so its arrival is polled for
    // separately from the messages above.
    auto end = Clock::now() + std::chrono::seconds(120);
    while (QNDPlayChatCount() == 0 && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The receive side woke the main window.
    plat::Msg msg;
    // The last argument removes the wake message as it is found.
    EXPECT_TRUE(plat::PeekMessage(&msg, 0, plat::WM_NETRECEIVED, plat::WM_NETRECEIVED, true));
    EXPECT_TRUE(g_handled.empty());   // only the main thread hands chat over
    // The game's pump pass hands it over.
    testsupport::InstallNetPump();
    // A single pass is enough to empty the chat queue into the handler.
    CorePumpMessage();
    ASSERT_EQ(g_handled.size(), 1u);
    EXPECT_EQ(g_handled[0].from, peerId);
    EXPECT_EQ(g_handled[0].text, "hello?there");
    EXPECT_EQ(QNDPlayChatCount(), 0);

    // With the gate open the pump hands system notices at the head over.
    g_QNDPlayCallbackTable.systemHandler = Record;
    g_QNDPlayCallbackTable.pumpSystemGate = Open;
    // Closing the peer makes the layer put a destroy-player notice from sender 0 into the
    // in-queue. It may take a moment, so the pump is ticked until a second entry has been handled.
    peer.session->Close();
    end = Clock::now() + std::chrono::seconds(120);
    while (g_handled.size() < 2 && Clock::now() < end) {
        QNDPlayPumpTick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(g_handled.size(), 2u);
    EXPECT_EQ(g_handled[1].type, kNetSysDestroyPlayer);
    EXPECT_EQ(g_handled[1].from, 0);
}

TEST_F(Facade, AFullInQueueHoldsTheRestBackWithNothingLost) {
    Peer peer;
    HostWithPeer(&peer);
    int32_t type, from;
    ASSERT_TRUE(Receive(&type, &from));   // the join notice
    // The 150 messages are more than twice what the in-queue holds. With 69 inside and none taken,
    // 81 are still waiting in front of it.
    for (int32_t i = 0; i < 150; ++i) {
        auto m = Message(1000 + i, 64);
        ASSERT_EQ(peer.session->Send(2, m.data(), m.size()), 0);
    }
    // Wait until the queue is full; it never takes more.
    int32_t count = 0;
    auto end = Clock::now() + std::chrono::seconds(120);
    while (count < 69 && Clock::now() < end) {
        QNNetInCount(&count);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(count, 69);
    // Each take frees a slot for one that was held back. The types must run from 1000 to 1149
    // without a gap or a swap.
    for (int32_t i = 0; i < 150; ++i) {
        ASSERT_TRUE(Receive(&type, &from)) << i;
        EXPECT_EQ(type, 1000 + i);
    }
    // A refused add would have put up the queue-full box. Its absence shows that the receive side
    // waited and did not run into the limit.
    EXPECT_TRUE(plat::MessageBoxLog().empty());
}

// The pump sleeps until a message comes: whenever a record waits in the
// in-queue, a wake message must wait too, whichever loop took the last one.
TEST_F(Facade, AWaitingRecordAlwaysHasAWakeMessage) {
    Peer peer;
    HostWithPeer(&peer);
    int32_t type, from;
    ASSERT_TRUE(Receive(&type, &from));   // the join notice
    plat::Msg msg;
    // This one only looks and leaves the message queued, so asking does not change the answer to
    // the next question.
    auto wakeQueued = [&] { return plat::PeekMessage(&msg, 0, plat::WM_NETRECEIVED, plat::WM_NETRECEIVED, false); };
    auto takeWakes = [&] {   // a pass of some loop takes what is queued
        while (plat::PeekMessage(&msg, 0, plat::WM_NETRECEIVED, plat::WM_NETRECEIVED, true)) {}
    };
    // The exact count is awaited because records arrive on their own time. Looking for a wake
    // message before the record is in the queue would prove nothing.
    auto waitQueued = [](int32_t n) {
        int32_t count = 0;
        auto end = Clock::now() + std::chrono::seconds(120);
        while (count != n && Clock::now() < end) {
            QNNetInCount(&count);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return count == n;
    };
    auto send = [&](int32_t t) {
        auto m = Message(t, 16);
        return peer.session->Send(2, m.data(), m.size()) == 0;
    };

    // The notice's wake message went to a loop that never read the queue.
    takeWakes();
    ASSERT_TRUE(send(100));
    ASSERT_TRUE(waitQueued(1));
    EXPECT_TRUE(wakeQueued());

    // Two records, the one wake message between them taken: the record left
    // after the first is taken gets its own.
    takeWakes();
    ASSERT_TRUE(send(101));
    // Two are expected because record 100 was never taken and still stands ahead of 101.
    ASSERT_TRUE(waitQueued(2));
    takeWakes();
    ASSERT_TRUE(Receive(&type, &from));
    EXPECT_EQ(type, 100);
    // All wake messages had been removed before the take and nothing was sent since. This one can
    // only come from taking a record while another still waited.
    EXPECT_TRUE(wakeQueued());

    // Nothing left: no needless wake.
    takeWakes();
    ASSERT_TRUE(Receive(&type, &from));
    EXPECT_EQ(type, 101);
    // The last record has gone, so the take must not post a wake message this time.
    EXPECT_FALSE(wakeQueued());
}

}  // namespace
