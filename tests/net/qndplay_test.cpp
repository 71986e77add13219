// The layer's lobby-launch start, its remaining wrappers (player data and
// names, groups, caps, message count and receive) and the address helpers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net_fixture.h"
#include "support/net_doubles.h"

namespace {

using nettest::NetTest;

// Lines the layer reports come in through Status. SetUp empties the list, so a check that it is
// empty speaks for the running test alone.
std::vector<std::string> g_status;
void Status(const char* line) { g_status.push_back(line); }
// SessionHost answers 0 for success, while a connect step answers 1 for connected and 0 for not,
// so the result is turned round here.
int32_t HostHere(ConnectionSetup*) { return SessionHost("Game", "Host", 0) == 0 ? 1 : 0; }

// A second session in the same process, outside the layer. It carries the layer's own application
// id, and its sink answers true to each record without keeping it, so tests look only at what the
// layer does.
struct Peer {
    std::unique_ptr<plat::NetSession> session;
    Peer() {
        plat::NetOptions o;
        o.application = QNDPlayApplicationGuid();
        session = std::make_unique<plat::NetSession>(o);
        session->SetSink([](void*, const plat::NetRecord&) { return true; }, nullptr);
    }
};

// Waits for the layer's session to list this many players (the cap only a
// hang reaches).
bool AwaitPlayers(size_t count) {
    // A peer's Join can return before the layer's own list shows the newcomer, so the list is
    // polled every millisecond. The session pointer is tested first because it is null while
    // nothing is started.
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
         std::chrono::steady_clock::now() < end;) {
        if (QNDPlaySession() && QNDPlaySession()->Players().size() == count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

class Layer : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        g_status.clear();
        // Set for each test after the base set-up, so that the status lines of a scripted start
        // reach g_status.
        testsupport::ScriptedConnection().status = Status;
    }
    void TearDown() override {
        // The process arguments are emptied before the base tear-down, so no command line carries
        // over into the next test.
        plat::ProcessInit(0, nullptr);
        NetTest::TearDown();
    }
};

TEST_F(Layer, WithoutALobbyLaunchTheLobbyStartsFindNothingAndLeaveNoTrace) {
    using Start = int32_t (*)(plat::Wnd, int32_t, int32_t, int32_t);
    // Both starts are cast to one pointer type, which lets the same checks run on each. The second
    // pass also shows that the first left nothing behind.
    for (Start start : {Start(QNNetStartLobby), Start(QNNetStartLobbyServer)}) {
        EXPECT_EQ(start(plat::kMainWindow, 7, 0, 0), 0);
        // Not being launched by a lobby is no failure: no box, no status line.
        EXPECT_TRUE(plat::MessageBoxLog().empty());
        EXPECT_TRUE(g_status.empty());
        EXPECT_EQ(QNDPlaySession(), nullptr);
        EXPECT_EQ(QNDPlayLobbyExists(), 0);
        // The count begins at -1, so reading 0 proves that the call wrote it. The in-queue can be
        // asked even though no session was ever made.
        int32_t count = -1;
        EXPECT_EQ(QNLMInCount(&count), 0);
        EXPECT_EQ(count, 0);
    }
    // The ordinary start still works afterwards.
    testsupport::ScriptedConnection().connect = HostHere;
    // A successful start returns the local player's id, and 2 is the id of an ordinary host. A
    // failed start returns 0.
    EXPECT_EQ(QNNetStart(plat::kMainWindow, 0), 2);
    EXPECT_EQ(QNNetClose(), 1);
}

TEST_F(Layer, ALobbyLaunchHostsOrJoinsAsItsSettingsSay) {
    plat::NetLobbySettings host;
    host.host = true;
    host.sessionName = "Lobby game";
    host.playerName = "Anna";
    host.flags = 0;        // the start forces its own flags and maximum
    host.maxPlayers = 4;
    // The settings take the place of a real lobby launch. They have to be placed before the start,
    // which finds nothing to do without them.
    plat::NetLobbyPlaceSettings(&host);
    // The 3 passed here is kept as the user value and read back two lines below. The returned 2 is
    // the host's player id.
    ASSERT_EQ(QNNetStartLobby(plat::kMainWindow, 3, 0, 0), 2);
    EXPECT_EQ(QNDPlayIsHost(), 1);
    EXPECT_EQ(QNDPlayGetUserValue(), 3);
    EXPECT_STREQ(QNDPlayGetConnection()->shortName, "Anna");
    const plat::NetSessionInfo* d = QNDPlayGetSessionDesc(1);
    // The lobby asked for flags 0 and 4 players, but the session runs with 0x44 and 16. The name
    // is taken over from the lobby unchanged.
    EXPECT_EQ(d->flags, 0x44u);
    EXPECT_EQ(d->maxPlayers, 16);
    EXPECT_EQ(d->name, "Lobby game");
    // The forced values must also reach the lobby's own copy of the settings. Otherwise the lobby
    // would go on describing a session of 4 players with flags 0.
    plat::NetLobbySettings written;
    ASSERT_EQ(plat::NetLobbyGetSettings(&written), 0);
    EXPECT_EQ(written.flags, 0x44u);
    EXPECT_EQ(written.maxPlayers, 16);

    // A second launch while connected is refused and the session goes on.
    EXPECT_EQ(QNNetStartLobby(plat::kMainWindow, 3, 0, 0), 0);
    ASSERT_FALSE(plat::MessageBoxLog().empty());
    EXPECT_EQ(plat::MessageBoxLog().back().text, "QNDPlay - Already Initialized?");
    ASSERT_NE(QNDPlaySession(), nullptr);
    EXPECT_TRUE(QNDPlaySession()->IsOpen());
    // Called directly, the lower step gives its own code, -2, where the start around it only gives
    // 0.
    EXPECT_EQ(ConnectViaLobby(), -2);

    // A peer joins the lobby-hosted session like any other.
    Peer peer;
    ASSERT_EQ(peer.session->Join("127.0.0.1:" + std::to_string(QNDPlaySession()->ListenPort()), nullptr, "Ben",
                                 3000), 0);
    // The host itself counts as a player, so one guest makes two.
    ASSERT_TRUE(AwaitPlayers(2));
    EXPECT_EQ(QNNetClose(), 1);
    EXPECT_EQ(QNDPlayLobbyExists(), 0);
}

TEST_F(Layer, ALobbyLaunchJoinsAndADedicatedServerPlaysAsServer) {
    Peer host;
    ASSERT_EQ(host.session->Host("Game", "Host", false, 0), 0);
    // The host field is left at its default here, and the address of a running session is given
    // instead. That makes the launch a join.
    plat::NetLobbySettings join;
    join.address = "127.0.0.1:" + std::to_string(host.session->ListenPort());
    join.playerName = "Carl";
    plat::NetLobbyPlaceSettings(&join);
    const int32_t id = QNNetStartLobby(plat::kMainWindow, 0, 0, 0);
    // The host already holds id 2, so a joining player has to get a higher one. The same id must
    // appear in the layer's connection record.
    EXPECT_GT(id, 2);
    EXPECT_EQ(QNDPlayIsHost(), 0);
    EXPECT_EQ(QNDPlayGetConnection()->playerId, id);
    QNNetClose();

    // A dedicated server's launch: the server player, named "SERVER".
    plat::NetLobbySettings server;
    // The lobby's player name "Dora" is there to be overridden: the server start puts "SERVER" in
    // its place and marks the connection as dedicated.
    server.host = true;
    server.playerName = "Dora";
    plat::NetLobbyPlaceSettings(&server);
    EXPECT_EQ(QNNetStartLobbyServer(plat::kMainWindow, 0, 0, 0), plat::kNetServerPlayerId);
    EXPECT_STREQ(QNDPlayGetConnection()->shortName, "SERVER");
    EXPECT_EQ(QNDPlayGetConnection()->dedicatedServer, 1);
    QNNetClose();

    // A launch whose session cannot be reached fails cleanly, with its line.
    uint16_t closedPort = 0;
    int listener = plat::NetRawListen(&closedPort);
    plat::NetRawClose(listener);
    join.address = "127.0.0.1:" + std::to_string(closedPort);
    plat::NetLobbyPlaceSettings(&join);
    EXPECT_EQ(QNNetStartLobby(plat::kMainWindow, 0, 0, 0), 0);
    EXPECT_EQ(QNDPlaySession(), nullptr);
    // The log must name the step that failed. The null session above shows that the failed attempt
    // was taken down again.
    EXPECT_NE(NetLastErrorLog().find("ConnectViaLobby() - Connect"), std::string::npos);
}

TEST_F(Layer, TheServerStartIgnoresTheCommandLine) {
    testsupport::ScriptedConnection().connect = HostHere;
    // No server switch is on the command line, and the start still returns the server's id. The
    // role comes from which start is called.
    EXPECT_EQ(QNNetStartServer(plat::kMainWindow, 0), plat::kNetServerPlayerId);
    QNNetClose();
    // The dedicated mark is cleared by hand between the two starts, so that the second one is
    // judged as an ordinary host and returns 2.
    QNDPlayGetState()->connection.dedicatedServer = 0;
    EXPECT_EQ(QNNetStart(plat::kMainWindow, 0), 2);
}

TEST_F(Layer, TheReservedEntriesDoNothing) {
    testsupport::ScriptedConnection().connect = HostHere;
    ASSERT_EQ(QNNetStart(plat::kMainWindow, 0), 2);
    // Each index from 0 up to the last reserved one must answer 0. The session staying open and
    // the empty status list show that none of them had a side effect.
    for (int32_t e = 0; e < kQNNetReservedEntries; ++e) EXPECT_EQ(QNNetReservedEntry(e), 0);
    EXPECT_TRUE(QNDPlaySession()->IsOpen());
    EXPECT_TRUE(g_status.empty());
}

TEST_F(Layer, PlayerDataNamesAndCaps) {
    testsupport::ScriptedConnection().connect = HostHere;
    ASSERT_EQ(QNNetStart(plat::kMainWindow, 0), 2);
    Peer peer;
    ASSERT_EQ(peer.session->Join("127.0.0.1:" + std::to_string(QNDPlaySession()->ListenPort()), nullptr, "Guest",
                                 3000), 0);
    ASSERT_TRUE(AwaitPlayers(2));
    // The peer's own id is also the id the layer knows it by, so it can be passed straight to the
    // layer's calls.
    const int32_t guest = peer.session->LocalId();

    const uint8_t data[5] = {1, 2, 3, 4, 5};
    ASSERT_EQ(PlayerSetData(guest, data, 5), 0);
    uint8_t got[8] = {};
    // The size goes in as room and comes out as need. With room for 4 and 5 bytes stored the call
    // gives -5 and sets 5; with room for 8 it copies, and again sets 5.
    int32_t size = 4;
    EXPECT_EQ(PlayerGetData(guest, got, &size), -5);
    EXPECT_EQ(size, 5);
    size = 8;
    ASSERT_EQ(PlayerGetData(guest, got, &size), 0);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(std::memcmp(got, data, 5), 0);
    // The array holds just 5 bytes, so a length one above the payload limit has to be turned down
    // before any byte is read.
    EXPECT_EQ(PlayerSetData(guest, data, kLinkPayloadSize + 1), -16);
    // Id 99 belongs to nobody, and both directions answer -17 for it. An oversized block for a
    // known player gives -16, so the two mistakes can be told apart.
    EXPECT_EQ(PlayerSetData(99, data, 5), -17);
    EXPECT_EQ(PlayerGetData(99, got, &size), -17);

    QNDPlayConnection names;
    ASSERT_EQ(PlayerGetName(guest, &names), 0);
    EXPECT_STREQ(names.shortName, "Guest");
    // The stored lengths count characters without the closing zero: 5 for "Guest", and 11 for "The
    // hostess" further down.
    EXPECT_EQ(names.shortNameLength, 5);
    EXPECT_EQ(PlayerSetName(guest, "Other", ""), -3);   // not ours to rename
    // Player 2 is the layer's own, so here the rename goes through, where the one for the guest
    // was refused.
    ASSERT_EQ(PlayerSetName(2, "Hostess", "The hostess"), 0);
    ASSERT_EQ(PlayerGetName(2, &names), 0);
    EXPECT_STREQ(names.shortName, "Hostess");
    EXPECT_STREQ(names.longName, "The hostess");
    EXPECT_EQ(names.longNameLength, 11);

    NetCaps caps;
    // The capabilities repeat the limits kept elsewhere: 4096 bytes is the largest message the
    // in-queue takes, and 16 is the session's player maximum.
    ASSERT_EQ(SessionGetCaps(&caps, 0), 0);
    EXPECT_EQ(caps.maxBufferSize, 4096);
    EXPECT_EQ(caps.maxPlayers, 16);
    EXPECT_TRUE(caps.flags & kNetCapsGuaranteed);
    EXPECT_EQ(PlayerGetCaps(guest, &caps, 0), 0);
    EXPECT_EQ(PlayerGetCaps(77, &caps, 0), -17);

    // The guest's address is where its session listens.
    std::vector<uint8_t> address;
    ASSERT_EQ(PlayerGetAddress(guest, &address), 0);
    std::vector<AddressElement> elements;
    ASSERT_TRUE(UnpackAddress(address.data(), address.size(), &elements));
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_TRUE(elements[1].type == kAddrInet);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(elements[1].data.data())),
              "127.0.0.1:" + std::to_string(peer.session->ListenPort()));

    // Closing the layer forgets what it kept.
    QNNetClose();
    // The answer is -14, not the -17 of an unknown player: without a session the id is not even
    // looked up.
    EXPECT_EQ(PlayerGetData(guest, got, &size), -14);
}

TEST_F(Layer, GroupsKeepTheirMembersDataAndNames) {
    testsupport::ScriptedConnection().connect = HostHere;
    ASSERT_EQ(QNNetStart(plat::kMainWindow, 0), 2);
    QNDPlayConnection g;
    std::snprintf(g.shortName, sizeof g.shortName, "Red");
    ASSERT_EQ(GroupCreate(&g), 0);
    // GroupCreate hands the new id back in the record it was given. The id has to be copied out
    // before the same record is filled again for the second group.
    const int32_t red = g.playerId;
    std::snprintf(g.shortName, sizeof g.shortName, "Blue");
    ASSERT_EQ(GroupCreate(&g), 0);
    const int32_t blue = g.playerId;
    EXPECT_NE(red, blue);
    EXPECT_GT(red, 16);   // never mistaken for a player

    EXPECT_EQ(GroupAddPlayer(red, 2), 0);
    // Adding a member again succeeds but stores nothing new. The enumeration below finds player 2
    // just once, and a single delete is enough to remove it.
    EXPECT_EQ(GroupAddPlayer(red, 2), 0);   // once only
    // An unknown player and an unknown group give the same code, -17.
    EXPECT_EQ(GroupAddPlayer(red, 55), -17);
    EXPECT_EQ(GroupAddPlayer(999, 2), -17);
    std::vector<int32_t> members;
    // The lambda captures nothing, so it can serve as a plain callback. The vector reaches it
    // through the context pointer, which has to be cast back to the right type.
    GroupEnumPlayers(red, [](int32_t id, int32_t, const char*, uint32_t, void* c) {
        static_cast<std::vector<int32_t>*>(c)->push_back(id);
        return int32_t(1);
    }, &members);
    EXPECT_EQ(members, std::vector<int32_t>{2});
    EXPECT_EQ(GroupDeletePlayer(red, 2), 0);
    EXPECT_EQ(GroupDeletePlayer(red, 2), -17);

    ASSERT_EQ(GroupSetName(blue, "Navy", "Navy blue"), 0);
    QNDPlayConnection n;
    ASSERT_EQ(GroupGetName(blue, &n), 0);
    EXPECT_STREQ(n.shortName, "Navy");
    EXPECT_STREQ(n.longName, "Navy blue");
    const uint8_t data[3] = {9, 8, 7};
    ASSERT_EQ(GroupSetData(blue, data, 3), 0);
    // The buffer is exactly as long as the data: a size equal to the need is enough.
    uint8_t got[3] = {};
    int32_t size = 3;
    ASSERT_EQ(GroupGetData(blue, got, &size), 0);
    EXPECT_EQ(got[2], 7);

    std::vector<std::string> names;
    // The callback returns 1 each time and both groups are visited. They come in the order of
    // creation, and the second already shows its new name.
    GroupEnum([](int32_t, const char* name, void* c) {
        static_cast<std::vector<std::string>*>(c)->push_back(name);
        return int32_t(1);
    }, &names);
    EXPECT_EQ(names, (std::vector<std::string>{"Red", "Navy"}));
    EXPECT_EQ(GroupDestroy(red), 0);
    // A destroyed id is treated like one that never existed, both by a second destroy and by the
    // name lookup.
    EXPECT_EQ(GroupDestroy(red), -17);
    EXPECT_EQ(GroupGetName(red, &n), -17);
}

TEST_F(Layer, MessageCountAndReceiveTakeFromTheInQueue) {
    testsupport::ScriptedConnection().connect = HostHere;
    ASSERT_EQ(QNNetStart(plat::kMainWindow, 0), 2);
    uint8_t m[20] = {};
    int32_t type = 700;
    std::memcpy(m, &type, 4);
    // The message is put straight into the in-queue, so no peer is needed. The last two arguments
    // are sender 3 and receiver 2, as the receive below confirms.
    ASSERT_EQ(QNLMPostReceived(m, 20, 3, 2), 0);
    int32_t count = -1;
    ASSERT_EQ(MessageGetCount(2, &count), 0);
    EXPECT_EQ(count, 1);
    uint8_t buffer[32];
    // Room for 8 bytes is too little for the 20 waiting. The call answers -5, sets the size to 20
    // and leaves the message in the queue for the second try.
    int32_t size = 8, from = 0, to = 0;
    EXPECT_EQ(MessageReceive(&from, &to, 0, buffer, &size), -5);
    EXPECT_EQ(size, 20);
    size = sizeof buffer;
    ASSERT_EQ(MessageReceive(&from, &to, 0, buffer, &size), 0);
    EXPECT_EQ(from, 3);
    EXPECT_EQ(to, 2);
    // An empty queue has its own code, -22, different from the -5 of a short buffer, so a caller
    // can tell waiting from retrying.
    EXPECT_EQ(MessageReceive(&from, &to, 0, buffer, &size), -22);
    ASSERT_EQ(MessageGetCount(2, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(g_status.empty());   // nothing waiting is no failure
}

TEST_F(Layer, AddressesOfTheOneProvider) {
    // The address helpers work on the layer's state alone, so creating it is enough and no session
    // is started.
    ASSERT_EQ(QNDPlayCreate(), 0);
    const plat::NetGuid& tcp = QNDPlayTcpProvider();
    ASSERT_EQ(DeterminAddressInfo(tcp), 0);
    // This is a reference into the layer's own state, so later calls change what is read through
    // it.
    ConnectionSetup& setup = QNDPlayGetState()->setup;
    EXPECT_EQ(setup.addressKind, 3);
    EXPECT_EQ(setup.addressFlags, 1);
    EXPECT_EQ(setup.addressTypes.size(), 1u);
    EXPECT_EQ(QNDPlayLobbyExists(), 1);
    EXPECT_EQ(GetModemList(tcp), 0);
    EXPECT_TRUE(setup.modems.empty());   // TCP/IP has no modems

    // The typed address goes out in a compound address and comes back.
    setup.address = "127.0.0.1:4000";
    std::vector<uint8_t> address;
    int32_t size = 0;
    ASSERT_EQ(CreateAddress(tcp, &address, &size), 0);
    EXPECT_EQ(size_t(size), address.size());
    // The stored address is emptied first. Finding it again afterwards proves that it came out of
    // the packed bytes.
    setup.address.clear();
    ASSERT_EQ(ConnectionInitialize(address), 0);
    EXPECT_EQ(setup.address, "127.0.0.1:4000");

    // A provider that is not offered, and addresses that are not whole.
    plat::NetGuid other{};
    // One byte that differs is enough to make this id another provider.
    other.b[0] = 1;
    EXPECT_EQ(DeterminAddressInfo(other), -16);
    EXPECT_EQ(CreateAddress(other, &address, &size), -16);
    // With 3 bytes missing, the last element's stated size reaches past the end of the buffer.
    std::vector<uint8_t> cut(address.begin(), address.end() - 3);
    EXPECT_EQ(ConnectionInitialize(cut), -16);
    std::vector<uint8_t> huge = address;
    huge[16] = 0xff;   // first element's size far beyond the bytes
    // This is the top byte of the little-endian size, so the element now claims at least
    // 0x7f0000ff bytes. The reader has to compare that with what is left before it moves on.
    huge[19] = 0x7f;
    EXPECT_EQ(ConnectionInitialize(huge), -16);
    EXPECT_EQ(ConnectionInitialize({}), -16);
    // These bytes are well formed but name a provider that is not offered. That gives -28, while
    // damaged or empty input gives -16.
    EXPECT_EQ(ConnectionInitialize(PackAddress({{kAddrServiceProvider, std::vector<uint8_t>(other.b, other.b + 16)}})),
              -28);
    // None of the failed calls may touch the stored address, so it still holds the value from the
    // successful round trip.
    EXPECT_EQ(setup.address, "127.0.0.1:4000");

    // The machine's own address, one box per address.
    ASSERT_EQ(GetINetAddress(tcp), 0);
    // The result depends on the machine, so the expected number of boxes follows from the address
    // found here. With none there must be no box.
    const std::string local = plat::NetLocalAddress();
    if (local.empty()) {
        EXPECT_TRUE(plat::MessageBoxLog().empty());
    } else {
        ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
        EXPECT_EQ(plat::MessageBoxLog()[0].text, local);
        EXPECT_EQ(plat::MessageBoxLog()[0].caption, "INET ADDRESS???");
    }
}

TEST_F(Layer, StoppingWhatNeverOpenedReleasesNothing) {
    // Stopping before anything was created still answers 1, so callers need no check of their own.
    EXPECT_EQ(QNDPlayStop(), 1);
    EXPECT_EQ(QNDPlayCreate(), 0);
    ConnectionSetup dialog;
    // An entry and a set toggle are planted in a local setup, so that the call below has something
    // to reset.
    dialog.sessions.push_back({});
    dialog.joinToggle = 1;
    EXPECT_EQ(DestroyDirectPlayInterface(&dialog), 0);
    EXPECT_TRUE(dialog.sessions.empty());
    EXPECT_EQ(dialog.joinToggle, 0);
    // Clearing the dialog's setup leaves the created layer standing, and the query still succeeds.
    // Only after QNDPlayStop does it answer -14.
    EXPECT_EQ(QNDPlayQueryInterface(), 0);
    EXPECT_EQ(QNDPlayStop(), 1);
    EXPECT_EQ(QNDPlayQueryInterface(), -14);
    // The link manager's open and close answer 1 for success, unlike the calls above that answer
    // 0.
    EXPECT_EQ(QNLMInitDefault(), 1);
    EXPECT_EQ(QNLMClose(), 1);
}

}  // namespace
