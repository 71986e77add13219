// Session objects on 127.0.0.1: mesh, order, joining rules, leaving, host
// migration, faults and malformed frames. This file also builds into a
// ThreadSanitizer test of its own, so it uses nothing but the session layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/net.h"
#include "support/raw_peer.h"

namespace {

using Clock = std::chrono::steady_clock;
using plat::NetRecord;
using plat::NetRecordKind;
using plat::NetSession;
using rawpeer::Get32;
using rawpeer::NextFrame;
using rawpeer::Put32;
using rawpeer::SendFrame;

constexpr plat::NetGuid kApp{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};

// Collects what a session delivers; with a limit it refuses records beyond
// it, as a full queue does.
struct Inbox {
    std::mutex mu;
    std::condition_variable cv;
    std::deque<NetRecord> records;
    size_t limit = SIZE_MAX;

    static bool Sink(void* ctx, const NetRecord& r) {
        auto* self = static_cast<Inbox*>(ctx);
        std::lock_guard<std::mutex> lock(self->mu);
        if (self->records.size() >= self->limit) return false;
        self->records.push_back(r);
        self->cv.notify_all();
        return true;
    }
    // Waits (bounded) until pred holds over the records.
    template <class Pred>
    bool WaitFor(Pred pred, int ms = 5000) {
        std::unique_lock<std::mutex> lock(mu);
        return cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return pred(records); });
    }
    size_t Count(NetRecordKind k, int32_t player = -1) {
        std::lock_guard<std::mutex> lock(mu);
        size_t n = 0;
        for (auto& r : records)
            if (r.kind == k && (player < 0 || r.player == player)) ++n;
        return n;
    }
    bool WaitCount(NetRecordKind k, size_t n, int32_t player = -1) {
        return WaitFor([&](const std::deque<NetRecord>& rs) {
            size_t c = 0;
            for (auto& r : rs)
                if (r.kind == k && (player < 0 || r.player == player)) ++c;
            return c >= n;
        });
    }
    std::vector<NetRecord> Users() {
        std::lock_guard<std::mutex> lock(mu);
        std::vector<NetRecord> out;
        for (auto& r : records)
            if (r.kind == NetRecordKind::User) out.push_back(r);
        return out;
    }
};

struct Peer {
    Inbox inbox;
    std::unique_ptr<NetSession> session;
    explicit Peer(plat::NetOptions o = {}) {
        o.application = kApp;
        session = std::make_unique<NetSession>(o);
        session->SetSink(Inbox::Sink, &inbox);
    }
};

std::string Addr(const Peer& p) { return "127.0.0.1:" + std::to_string(p.session->ListenPort()); }

std::vector<uint8_t> Payload(uint32_t n, size_t size) {
    std::vector<uint8_t> v(std::max<size_t>(size, 4));
    std::memcpy(v.data(), &n, 4);
    for (size_t i = 4; i < v.size(); ++i) v[i] = uint8_t(n + i);
    return v;
}
uint32_t Number(const NetRecord& r) {
    uint32_t n;
    std::memcpy(&n, r.data.data(), 4);
    return n;
}


class NetSessionTest : public ::testing::Test {
protected:
    void SetUp() override { plat::NetSetLoopbackOnly(true); }
    void TearDown() override { plat::NetSetLoopbackOnly(false); }

    // A host and n-1 joiners, each waiting until it sees everyone.
    std::vector<std::unique_ptr<Peer>> Mesh(int n, plat::NetOptions o = {}) {
        std::vector<std::unique_ptr<Peer>> peers;
        peers.push_back(std::make_unique<Peer>(o));
        EXPECT_EQ(peers[0]->session->Host("Game", "P1", false, 0), 0);
        for (int i = 1; i < n; ++i) {
            peers.push_back(std::make_unique<Peer>(o));
            EXPECT_EQ(peers[i]->session->Join(Addr(*peers[0]), nullptr, "P" + std::to_string(i + 1), 5000), 0);
            // Everyone already there is told of the newcomer.
            for (int j = 0; j < i; ++j)
                EXPECT_TRUE(peers[j]->inbox.WaitCount(NetRecordKind::PlayerCreated, 1, peers[i]->session->LocalId()));
        }
        return peers;
    }
};

TEST_F(NetSessionTest, FourPlayersFormAMeshAndReachEachOther) {
    auto p = Mesh(4);
    for (auto& a : p) EXPECT_EQ(a->session->Players().size(), 4u);
    EXPECT_EQ(p[0]->session->LocalId(), 2);
    EXPECT_TRUE(p[0]->session->IsHost());
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(p[i]->session->IsHost());
    // Every pair has its own link: each sends to each.
    for (auto& a : p)
        for (auto& b : p)
            if (a != b) {
                auto m = Payload(uint32_t(a->session->LocalId() * 100 + b->session->LocalId()), 16);
                EXPECT_EQ(a->session->Send(b->session->LocalId(), m.data(), m.size()), 0);
            }
    for (auto& b : p) {
        ASSERT_TRUE(b->inbox.WaitFor([](auto& rs) {
            int n = 0;
            for (auto& r : rs) n += r.kind == NetRecordKind::User;
            return n == 3;
        }));
        for (auto& r : b->inbox.Users()) {
            EXPECT_EQ(Number(r), uint32_t(r.from * 100 + b->session->LocalId()));
            EXPECT_EQ(r.to, b->session->LocalId());
        }
    }
}

TEST_F(NetSessionTest, AddressingEveryoneSelfAndNobody) {
    auto p = Mesh(3);
    auto m = Payload(7, 8);
    // 0 is every other player; the own id comes back here.
    EXPECT_EQ(p[1]->session->Send(0, m.data(), m.size()), 0);
    EXPECT_EQ(p[1]->session->Send(p[1]->session->LocalId(), m.data(), m.size()), 0);
    for (auto& a : p) EXPECT_TRUE(a->inbox.WaitFor([](auto& rs) { return !rs.empty() && rs.back().kind == NetRecordKind::User; }));
    EXPECT_EQ(p[0]->inbox.Users().size(), 1u);
    EXPECT_EQ(p[2]->inbox.Users().size(), 1u);
    ASSERT_EQ(p[1]->inbox.Users().size(), 1u);
    EXPECT_EQ(p[1]->inbox.Users()[0].from, p[1]->session->LocalId());

    std::vector<uint8_t> big(plat::kNetMaxPayload + 1, 1), tiny(3, 1);
    struct Case { int32_t to; const std::vector<uint8_t>* data; int32_t result; } cases[] = {
        {99, &m, plat::kNetInvalidPlayer},
        {0, &big, plat::kNetSendTooBig},
        {0, &tiny, plat::kNetInvalidParams},
    };
    for (auto& c : cases) EXPECT_EQ(p[0]->session->Send(c.to, c.data->data(), c.data->size()), c.result) << c.to;
}

TEST_F(NetSessionTest, EachSenderKeepsItsOrderOverManyMixedMessages) {
    // Senders never wait; the whole burst may sit in their buffers at once.
    plat::NetOptions o;
    o.outLimit = 64u << 20;
    auto p = Mesh(3, o);
    constexpr uint32_t kCount = 10000;
    int failures = 0;
    std::thread other([&] {
        for (uint32_t i = 0; i < kCount; ++i) {
            auto m = Payload(i, 4 + (i * 37) % 600);
            if (p[2]->session->Send(p[1]->session->LocalId(), m.data(), m.size()) != 0) ++failures;
        }
    });
    for (uint32_t i = 0; i < kCount; ++i) {
        auto m = Payload(i, 4 + (i * 53) % 4093);
        EXPECT_EQ(p[0]->session->Send(p[1]->session->LocalId(), m.data(), m.size()), 0);
    }
    other.join();
    EXPECT_EQ(failures, 0);
    ASSERT_TRUE(p[1]->inbox.WaitFor(
        [&](auto& rs) { return std::count_if(rs.begin(), rs.end(), [](auto& r) { return r.kind == NetRecordKind::User; }) == 2 * kCount; },
        20000));
    uint32_t next[2] = {0, 0};
    for (auto& r : p[1]->inbox.Users()) {
        int who = r.from == p[0]->session->LocalId() ? 0 : 1;
        ASSERT_EQ(Number(r), next[who]);
        ASSERT_EQ(r.data, Payload(next[who], who == 0 ? 4 + (next[who] * 53) % 4093 : 4 + (next[who] * 37) % 600));
        ++next[who];
    }
    EXPECT_EQ(next[0], kCount);
    EXPECT_EQ(next[1], kCount);
}

TEST_F(NetSessionTest, JoiningIsRefusedWhenSwitchedOffFullOrForeign) {
    Peer host;
    ASSERT_EQ(host.session->Host("Game", "H", false, 0, 2), 0);
    ASSERT_EQ(host.session->SetFlags(plat::kNetFlagKeepAlive | plat::kNetFlagMigrateHost | plat::kNetFlagJoinDisabled), 0);
    Peer j1, j2;
    EXPECT_EQ(j1.session->Join(Addr(host), nullptr, "J1", 3000), plat::kNetCantAddPlayer);
    ASSERT_EQ(host.session->SetFlags(plat::kNetFlagKeepAlive | plat::kNetFlagMigrateHost), 0);
    EXPECT_EQ(j1.session->Join(Addr(host), nullptr, "J1", 3000), 0);
    EXPECT_EQ(j2.session->Join(Addr(host), nullptr, "J2", 3000), plat::kNetCantAddPlayer);   // 2 of 2

    plat::NetOptions other;
    other.application.b[0] = 0xEE;
    auto foreign = std::make_unique<NetSession>(other);
    EXPECT_EQ(foreign->Join(Addr(host), nullptr, "X", 3000), plat::kNetInvalidInterface);
    std::vector<plat::NetSessionInfo> found;
    EXPECT_EQ(foreign->Enumerate(Addr(host), 3000, &found), plat::kNetInvalidInterface);
    EXPECT_TRUE(found.empty());
    plat::NetGuid wrong{};
    wrong.b[3] = 9;
    EXPECT_EQ(j2.session->Join(Addr(host), &wrong, "J2", 3000), plat::kNetInvalidPlayer);
}

TEST_F(NetSessionTest, EnumerationListsTheSessionAndRefusesOtherAddresses) {
    Peer host, asker;
    ASSERT_EQ(host.session->Host("Evening game", "H", false, 0, 4), 0);
    std::vector<plat::NetSessionInfo> found;
    ASSERT_EQ(asker.session->Enumerate(Addr(host), 3000, &found), 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "Evening game");
    EXPECT_EQ(found[0].maxPlayers, 4);
    EXPECT_EQ(found[0].currentPlayers, 1);
    EXPECT_EQ(found[0].flags, plat::kNetFlagKeepAlive | plat::kNetFlagMigrateHost);

    uint16_t freePort = 0;
    int l = plat::NetRawListen(&freePort);
    plat::NetRawClose(l);
    struct Case { std::string address; int32_t result; } cases[] = {
        {"10.1.2.3:5000", plat::kNetInvalidParams},   // only loopback under test
        {"127.0.0.1:" + std::to_string(freePort), plat::kNetNoConnection},
        {"127.0.0.1:99999", plat::kNetInvalidParams},
        {"127.0.0.1:", plat::kNetInvalidParams},
        {":80", plat::kNetInvalidParams},
    };
    for (auto& c : cases) EXPECT_EQ(asker.session->Enumerate(c.address, 2000, &found), c.result) << c.address;
    EXPECT_EQ(asker.session->Join("10.0.0.1", nullptr, "J", 1000), plat::kNetInvalidParams);
}

TEST_F(NetSessionTest, LeavingIsReportedOnceOnEveryOtherPlayer) {
    auto p = Mesh(4);
    int32_t leaver = p[2]->session->LocalId();
    p[2]->session->Close();
    for (int i : {0, 1, 3}) ASSERT_TRUE(p[i]->inbox.WaitCount(NetRecordKind::PlayerDestroyed, 1, leaver));
    // Whatever comes after shows nothing more was posted for the leaver.
    auto m = Payload(1, 8);
    p[0]->session->Send(0, m.data(), m.size());
    for (int i : {1, 3}) ASSERT_TRUE(p[i]->inbox.WaitFor([](auto& rs) { return rs.back().kind == NetRecordKind::User; }));
    for (int i : {0, 1, 3}) {
        EXPECT_EQ(p[i]->inbox.Count(NetRecordKind::PlayerDestroyed), 1u);
        EXPECT_EQ(p[i]->inbox.Count(NetRecordKind::SessionLost), 0u);
        EXPECT_EQ(p[i]->session->Players().size(), 3u);
    }
}

TEST_F(NetSessionTest, TheLowestRemainingIdBecomesHostAndAdmitsJoiners) {
    auto p = Mesh(3);
    int32_t next = p[1]->session->LocalId();
    p[0]->session->Close();
    ASSERT_TRUE(p[1]->inbox.WaitCount(NetRecordKind::HostMigrated, 1));
    ASSERT_TRUE(p[2]->inbox.WaitCount(NetRecordKind::PlayerDestroyed, 1));
    EXPECT_TRUE(p[1]->session->IsHost());
    EXPECT_FALSE(p[2]->session->IsHost());
    EXPECT_EQ(p[2]->inbox.Count(NetRecordKind::HostMigrated), 0u);

    Peer late;
    ASSERT_EQ(late.session->Join(Addr(*p[1]), nullptr, "Late", 5000), 0);
    EXPECT_GT(late.session->LocalId(), p[2]->session->LocalId());
    ASSERT_TRUE(p[2]->inbox.WaitCount(NetRecordKind::PlayerCreated, 1, late.session->LocalId()));
    auto m = Payload(5, 8);
    EXPECT_EQ(late.session->Send(p[2]->session->LocalId(), m.data(), m.size()), 0);
    EXPECT_TRUE(p[2]->inbox.WaitFor([](auto& rs) { return rs.back().kind == NetRecordKind::User; }));
    EXPECT_EQ(next, p[1]->session->LocalId());
}

// The machine that loses its last link without a goodbye has lost the
// session; the one at the other end sees the connection closed: its player
// left, and the session stays with it.
TEST_F(NetSessionTest, ALinkLostWithoutGoodbyeEndsTheSessionOnlyWhereItWasLost) {
    auto p = Mesh(2);
    int32_t guest = p[1]->session->LocalId();
    auto m = Payload(1, 8);
    p[0]->session->InjectFault(guest, plat::NetFault::Disconnect, 1);
    p[0]->session->Send(guest, m.data(), m.size());
    ASSERT_TRUE(p[0]->inbox.WaitCount(NetRecordKind::SessionLost, 1));
    EXPECT_EQ(p[0]->inbox.Count(NetRecordKind::PlayerDestroyed, guest), 1u);
    ASSERT_TRUE(p[1]->inbox.WaitCount(NetRecordKind::PlayerDestroyed, 1, p[0]->session->LocalId()));
    // Whatever the guest is told after the leave shows nothing else came.
    ASSERT_TRUE(p[1]->inbox.WaitCount(NetRecordKind::HostMigrated, 1));
    EXPECT_EQ(p[1]->inbox.Count(NetRecordKind::SessionLost), 0u);
    EXPECT_TRUE(p[1]->session->IsHost());
}

TEST_F(NetSessionTest, InjectedFaultsDropDuplicateAndDelayOneFrame) {
    struct Case { plat::NetFault fault; std::vector<uint32_t> expected; } cases[] = {
        {plat::NetFault::Drop, {1, 3}},
        {plat::NetFault::Duplicate, {1, 2, 2, 3}},
        {plat::NetFault::Delay, {1, 2, 3}},
    };
    for (auto& c : cases) {
        auto p = Mesh(2);
        int32_t to = p[1]->session->LocalId();
        p[0]->session->InjectFault(to, c.fault, 2, 100);
        for (uint32_t i = 1; i <= 3; ++i) {
            auto m = Payload(i, 8);
            ASSERT_EQ(p[0]->session->Send(to, m.data(), m.size()), 0);
        }
        // A marker after them tells when everything that will come has come.
        auto end = Payload(99, 8);
        p[0]->session->Send(to, end.data(), end.size());
        ASSERT_TRUE(p[1]->inbox.WaitFor([](auto& rs) { return !rs.empty() && rs.back().kind == NetRecordKind::User && rs.back().data[0] == 99; }));
        std::vector<uint32_t> got;
        for (auto& r : p[1]->inbox.Users())
            if (Number(r) != 99) got.push_back(Number(r));
        EXPECT_EQ(got, c.expected) << int(c.fault);
    }
}

TEST_F(NetSessionTest, MalformedFramesCloseOnlyThatLink) {
    auto p = Mesh(2);
    auto frame = [](uint32_t length, uint8_t kind, size_t body) {
        std::vector<uint8_t> f(4 + 1 + body, 0);
        std::memcpy(f.data(), &length, 4);
        f[4] = kind;
        return f;
    };
    struct Case { const char* what; std::vector<uint8_t> bytes; } cases[] = {
        {"zero length", frame(0, 1, 0)},
        {"length over the limit", frame(5000, 9, 0)},
        {"unknown kind", frame(1, 77, 0)},
        {"HELLO of the wrong size", frame(10, plat::kFrameHello, 9)},
        {"USER before HELLO", frame(13, plat::kFrameUser, 12)},
        {"HELLO with a bad magic", frame(89, plat::kFrameHello, 88)},
    };
    for (auto& c : cases) {
        int raw = plat::NetRawConnect(p[0]->session->ListenPort());
        ASSERT_GE(raw, 0);
        ASSERT_TRUE(plat::NetRawSend(raw, c.bytes.data(), c.bytes.size()));
        EXPECT_TRUE(plat::NetRawWaitClosed(raw, 3000)) << c.what;
        plat::NetRawClose(raw);
    }
    // The players play on.
    auto m = Payload(42, 8);
    ASSERT_EQ(p[1]->session->Send(p[0]->session->LocalId(), m.data(), m.size()), 0);
    EXPECT_TRUE(p[0]->inbox.WaitFor([](auto& rs) { return rs.back().kind == NetRecordKind::User; }));
    EXPECT_EQ(p[0]->session->Players().size(), 2u);
    EXPECT_EQ(p[0]->inbox.Count(NetRecordKind::PlayerDestroyed), 0u);
    EXPECT_GE(p[0]->session->BadFrames(), 4);
}

// Whichever thread reads (the I/O thread, or a thread that waits for
// records and reads the links itself), a full sink stops the reading and the
// held record is handed over first once there is room.
TEST_F(NetSessionTest, AFullSinkStopsReadingAndLosesNothing) {
    for (const bool readHere : {false, true}) {
        auto p = Mesh(2);
        p[1]->inbox.limit = p[1]->inbox.records.size() + 5;
        int32_t to = p[1]->session->LocalId();
        for (uint32_t i = 0; i < 200; ++i) {
            auto m = Payload(i, 64);
            ASSERT_EQ(p[0]->session->Send(to, m.data(), m.size()), 0);
        }
        std::vector<uint32_t> got;
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (got.size() < 200 && Clock::now() < deadline) {
            if (readHere)
                EXPECT_TRUE(p[1]->session->ReadHere(200));
            else
                p[1]->inbox.WaitFor([](auto& rs) { return !rs.empty() && rs.back().kind == NetRecordKind::User; }, 200);
            {
                std::lock_guard<std::mutex> lock(p[1]->inbox.mu);
                EXPECT_LE(p[1]->inbox.records.size(), p[1]->inbox.limit);
                for (auto& r : p[1]->inbox.records)
                    if (r.kind == NetRecordKind::User) got.push_back(Number(r));
                p[1]->inbox.records.clear();
                p[1]->inbox.limit = 5;
            }
            p[1]->session->Wake();
        }
        ASSERT_EQ(got.size(), 200u) << (readHere ? "read here" : "read by the I/O thread");
        for (uint32_t i = 0; i < 200; ++i) EXPECT_EQ(got[i], i);
    }
}

// A thread that waits for records may read the links itself; the I/O
// thread reads whenever it stops. Records cross from one reader to the other
// many times over a stream of mixed sizes: none is lost, doubled or moved.
TEST_F(NetSessionTest, ARecordReaderOfItsOwnKeepsTheOrderWithTheIOThread) {
    // The guest's sink notes which thread delivered each record.
    struct Seen {
        std::mutex mu;
        std::vector<std::pair<uint32_t, std::thread::id>> users;
    } seen;
    Peer host, guest;
    ASSERT_EQ(host.session->Host("Game", "H", false, 0), 0);
    auto sink = [](void* ctx, const NetRecord& r) {
        auto* s = static_cast<Seen*>(ctx);
        if (r.kind != NetRecordKind::User) return true;
        std::lock_guard<std::mutex> lock(s->mu);
        s->users.push_back({Number(r), std::this_thread::get_id()});
        return true;
    };
    guest.session->SetSink(sink, &seen);
    ASSERT_EQ(guest.session->Join(Addr(host), nullptr, "G", 5000), 0);
    ASSERT_TRUE(host.inbox.WaitCount(NetRecordKind::PlayerCreated, 1));
    const int32_t to = guest.session->LocalId();
    // At least kCount records cross; the stream goes on in batches, each sent
    // once the last is delivered (the host drops a guest that falls too far
    // behind), until each reader has delivered some, so a busy machine on
    // which one thread happens to win every early round still sees both.
    constexpr uint32_t kCount = 3000, kBatch = 500, kMost = 40 * kBatch;
    std::atomic<bool> enough{false}, finished{false};
    std::atomic<uint32_t> sent{0};
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    std::thread sender([&] {
        for (uint32_t i = 0; i < kMost && (i < kCount || !enough); ++i) {
            if (i % kBatch == 0)
                while (Clock::now() < deadline) {
                    {
                        std::lock_guard<std::mutex> lock(seen.mu);
                        if (seen.users.size() >= i) break;
                    }
                    std::this_thread::yield();
                }
            auto m = Payload(i, 4 + (i * 97) % 3000);
            EXPECT_EQ(host.session->Send(to, m.data(), m.size()), 0);
            sent = i + 1;
            if (i % 64 == 0) std::this_thread::yield();
        }
        finished = true;
    });
    auto count = [&] {
        std::lock_guard<std::mutex> lock(seen.mu);
        return seen.users.size();
    };
    bool here = false, there = false;
    auto readers = [&] {
        std::lock_guard<std::mutex> lock(seen.mu);
        for (auto& u : seen.users) (u.second == std::this_thread::get_id() ? here : there) = true;
    };
    auto done = [&] { return finished && count() == sent; };
    // Rounds of reading here, each followed by a stretch in which only the
    // I/O thread reads (it takes over once the lease ran out).
    while (!done() && Clock::now() < deadline) {
        for (int i = 0; i < 40 && !done(); ++i) EXPECT_TRUE(guest.session->ReadHere(20));
        const size_t before = count();
        while (count() == before && !done() && Clock::now() < deadline) std::this_thread::yield();
        readers();
        if (here && there) enough = true;
    }
    enough = true;
    sender.join();
    while (count() < sent && Clock::now() < deadline) EXPECT_TRUE(guest.session->ReadHere(20));
    ASSERT_EQ(count(), size_t(sent));
    ASSERT_GE(sent, kCount);
    for (uint32_t i = 0; i < sent; ++i) ASSERT_EQ(seen.users[i].first, i);
    readers();
    EXPECT_TRUE(here) << "none was read by the waiting thread";
    EXPECT_TRUE(there) << "none was read by the I/O thread";
    guest.session->Close();
}

TEST_F(NetSessionTest, AClosedSessionIsNotReadHere) {
    Peer a;
    EXPECT_FALSE(a.session->ReadHere(60000)) << "never opened";
    ASSERT_EQ(a.session->Host("Game", "H", false, 0), 0);
    a.session->Close();
    EXPECT_FALSE(a.session->ReadHere(60000)) << "closed";
}

TEST_F(NetSessionTest, ASessionObjectHostsAgainAfterClosing) {
    Peer a, b;
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(a.session->Host("G", "A", false, 0), 0);
        ASSERT_EQ(b.session->Join(Addr(a), nullptr, "B", 3000), 0);
        auto m = Payload(uint32_t(round), 8);
        ASSERT_EQ(b.session->Send(0, m.data(), m.size()), 0);
        ASSERT_TRUE(a.inbox.WaitFor([&](auto& rs) {
            return !rs.empty() && rs.back().kind == NetRecordKind::User && Number(rs.back()) == uint32_t(round);
        }));
        b.session->Close();
        a.session->Close();
        a.session->Close();   // twice is harmless
        EXPECT_FALSE(a.session->IsOpen());
        EXPECT_EQ(a.session->LocalId(), 0);
    }
}

TEST_F(NetSessionTest, AServerPlayerHasIdOneAndNoMigration) {
    Peer server, guest;
    ASSERT_EQ(server.session->Host("G", "SERVER", true, 0), 0);
    EXPECT_EQ(server.session->LocalId(), plat::kNetServerPlayerId);
    ASSERT_EQ(guest.session->Join(Addr(server), nullptr, "G1", 3000), 0);
    EXPECT_EQ(guest.session->LocalId(), 2);
    auto players = guest.session->Players();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[1].flags & 1u, 1u);
}

// A joiner that speaks the protocol by hand, then breaks a rule on its
// open link: that link closes, the player is reported gone, the rest play on.
TEST_F(NetSessionTest, RuleBreakersOnAnOpenLinkAreDropped) {
    auto p = Mesh(2);
    struct Case { const char* what; uint8_t kind; int32_t from; int32_t to; size_t size; } cases[] = {
        {"USER with a false sender", plat::kFrameUser, 77, 2, 16},
        {"USER for another player", plat::kFrameUser, 0, 55, 16},
        {"PEER_JOINING from a guest", plat::kFramePeerJoining, 0, 0, 48},
        {"SESSION on an open link", plat::kFrameSession, 0, 0, 60},
        {"PEER_LINKED to a player who is not the host", plat::kFramePeerLinked, 0, 0, 4},
    };
    for (auto& c : cases) {
        rawpeer::RawJoiner raw;
        ASSERT_TRUE(raw.Ask(kApp, p[0]->session->ListenPort(), "Raw")) << c.what;
        ASSERT_TRUE(raw.LinkToEveryone()) << c.what;
        std::vector<uint8_t> answer;
        ASSERT_EQ(raw.Linked(&answer), plat::kFrameSeated) << c.what;
        const int32_t id = raw.welcome.myId;
        ASSERT_TRUE(p[0]->inbox.WaitCount(NetRecordKind::PlayerCreated, 1, id)) << c.what;
        ASSERT_TRUE(p[1]->inbox.WaitCount(NetRecordKind::PlayerCreated, 1, id)) << c.what;

        std::vector<uint8_t> body(c.size, 0);
        if (c.kind == plat::kFrameUser) {
            Put32(body, 0, uint32_t(c.from ? c.from : id));
            Put32(body, 4, uint32_t(c.to));
        }
        // PEER_LINKED goes to the guest, whose link it breaks; the rest to the host.
        const bool toGuest = c.kind == plat::kFramePeerLinked;
        const int fd = toGuest ? raw.links[0] : raw.host;
        ASSERT_TRUE(SendFrame(fd, c.kind, body));
        Peer& judge = *p[toGuest ? 1 : 0];
        EXPECT_TRUE(judge.inbox.WaitCount(NetRecordKind::PlayerDestroyed, 1, id)) << c.what;
        EXPECT_TRUE(plat::NetRawWaitClosed(fd, 3000)) << c.what;
    }
    auto m = Payload(3, 8);
    ASSERT_EQ(p[1]->session->Send(0, m.data(), m.size()), 0);
    // (The last breaker's link to the host may close after it.)
    EXPECT_TRUE(p[0]->inbox.WaitFor([](auto& rs) {
        return std::any_of(rs.begin(), rs.end(), [](const NetRecord& r) { return r.kind == NetRecordKind::User; });
    }));
    EXPECT_TRUE(p[0]->inbox.WaitFor([&](auto& rs) {
        return std::count_if(rs.begin(), rs.end(), [](const NetRecord& r) { return r.kind == NetRecordKind::PlayerDestroyed; }) ==
               std::ptrdiff_t(std::size(cases));
    }));
    EXPECT_EQ(p[0]->session->Players().size(), 2u);
    // Dropping a rule breaker, even the last other player, is no time-out
    // of the others.
    const int32_t guest = p[1]->session->LocalId();
    ASSERT_TRUE(p[0]->session->DropPlayer(guest));
    ASSERT_TRUE(p[0]->inbox.WaitCount(NetRecordKind::PlayerDestroyed, 1, guest));
    ASSERT_TRUE(p[1]->inbox.WaitCount(NetRecordKind::PlayerDestroyed, 1, p[0]->session->LocalId()));
    EXPECT_EQ(p[0]->inbox.Count(NetRecordKind::SessionLost), 0u);
    EXPECT_EQ(p[0]->session->Players().size(), 1u);
}

// A joiner that tells the host it has linked while it never linked to the
// seated guest is not seated: the guest hears nothing of it, the joiner is
// told whom it did not reach, and the next honest joiner is seated.
TEST_F(NetSessionTest, AJoinerIsSeatedOnlyOnceEverySeatedPlayerConfirmedItsLink) {
    plat::NetOptions o;
    o.joinTimeoutMs = 300;
    auto p = Mesh(2, o);
    rawpeer::RawJoiner liar;
    ASSERT_TRUE(liar.Ask(kApp, p[0]->session->ListenPort(), "Liar"));
    ASSERT_EQ(liar.welcome.entries.size(), 2u);
    std::vector<uint8_t> answer;
    ASSERT_EQ(liar.Linked(&answer), plat::kFrameRefuse);
    ASSERT_EQ(answer.size(), 8u);
    EXPECT_EQ(int32_t(Get32(answer, 0)), plat::kNetNoConnection);
    EXPECT_EQ(int32_t(Get32(answer, 4)), p[1]->session->LocalId());
    EXPECT_TRUE(plat::NetRawWaitClosed(liar.host, 3000));

    Peer honest(o);
    ASSERT_EQ(honest.session->Join(Addr(*p[0]), nullptr, "Honest", 5000), 0);
    for (auto& q : p) ASSERT_TRUE(q->inbox.WaitCount(NetRecordKind::PlayerCreated, 1, honest.session->LocalId()));
    for (auto& q : p) {
        EXPECT_EQ(q->inbox.Count(NetRecordKind::PlayerCreated, liar.welcome.myId), 0u);
        EXPECT_EQ(q->inbox.Count(NetRecordKind::PlayerDestroyed), 0u);
        EXPECT_EQ(q->session->Players().size(), 3u);
    }
}

// A seated player learns only the token it checks itself: taken to another
// player in the joiner's name it opens nothing, and the joiner links to
// everyone and is seated after all.
TEST_F(NetSessionTest, ASeatedPlayerCannotLinkToAnotherInAJoinersName) {
    auto p = Mesh(2);
    // The impostor, seated by hand.
    rawpeer::RawJoiner impostor;
    ASSERT_TRUE(impostor.Ask(kApp, p[0]->session->ListenPort(), "Imp"));
    ASSERT_TRUE(impostor.LinkToEveryone());
    std::vector<uint8_t> body;
    ASSERT_EQ(impostor.Linked(&body), plat::kFrameSeated);
    const plat::NetWelcomeEntry guest = impostor.welcome.entries[1];

    rawpeer::RawJoiner joiner;
    ASSERT_TRUE(joiner.Ask(kApp, p[0]->session->ListenPort(), "Joy"));
    ASSERT_EQ(joiner.welcome.entries.size(), 3u);
    // The host tells the impostor of the joiner, with the token it is to expect.
    ASSERT_EQ(NextFrame(impostor.host, &body), plat::kFramePeerJoining);
    ASSERT_EQ(int32_t(Get32(body, 0)), joiner.welcome.myId);
    const uint64_t theirs = uint64_t(Get32(body, 8)) | uint64_t(Get32(body, 12)) << 32;
    // The impostor takes it to the guest in the joiner's name: refused.
    const int fake = plat::NetRawConnect(guest.port);
    ASSERT_GE(fake, 0);
    const std::vector<uint8_t> hello = rawpeer::Hello(kApp, 3, joiner.welcome.myId, theirs, impostor.port, "Joy");
    ASSERT_TRUE(plat::NetRawSend(fake, hello.data(), hello.size()));
    ASSERT_EQ(NextFrame(fake, &body), plat::kFrameRefuse);
    EXPECT_EQ(int32_t(Get32(body, 0)), plat::kNetAccessDenied);
    plat::NetRawClose(fake);

    // The real joiner: the guest takes its own token; the impostor, honest
    // for once, answers and confirms.
    ASSERT_EQ(joiner.LinkTo(joiner.welcome.entries[1], joiner.welcome.entries[1].token), plat::kFrameLinkOk);
    const int toImpostor = plat::NetRawConnect(impostor.port);
    ASSERT_GE(toImpostor, 0);
    joiner.links.push_back(toImpostor);
    const std::vector<uint8_t> mine = rawpeer::Hello(kApp, 3, joiner.welcome.myId, joiner.welcome.entries[2].token, joiner.port, "Joy");
    ASSERT_TRUE(plat::NetRawSend(toImpostor, mine.data(), mine.size()));
    const int accepted = plat::NetRawAccept(impostor.listener, 3000);
    ASSERT_GE(accepted, 0);
    ASSERT_EQ(NextFrame(accepted, &body), plat::kFrameHello);
    EXPECT_EQ(uint64_t(Get32(body, 44)) | uint64_t(Get32(body, 48)) << 32, theirs);
    ASSERT_TRUE(SendFrame(accepted, plat::kFrameLinkOk));
    std::vector<uint8_t> id(4);
    Put32(id, 0, uint32_t(joiner.welcome.myId));
    ASSERT_TRUE(SendFrame(impostor.host, plat::kFramePeerLinked, id));
    ASSERT_EQ(joiner.Linked(&body), plat::kFrameSeated);
    for (auto& q : p) EXPECT_TRUE(q->inbox.WaitCount(NetRecordKind::PlayerCreated, 1, joiner.welcome.myId));
    plat::NetRawClose(accepted);
}

// A seated player that cannot be reached (its port is dead, or it takes the
// link and never confirms it) is named to the joiner, whose join fails;
// nobody is made to leave.
TEST_F(NetSessionTest, AJoinerNamesThePlayerItCouldNotReach) {
    plat::NetOptions o;
    o.joinTimeoutMs = 400;
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "it never confirms" : "its port is dead");
        auto p = Mesh(2, o);
        uint16_t dead = 0;
        plat::NetRawClose(plat::NetRawListen(&dead));
        rawpeer::RawJoiner odd;
        ASSERT_TRUE(odd.Ask(kApp, p[0]->session->ListenPort(), "Oddie", silent ? 0 : dead));
        ASSERT_TRUE(odd.LinkToEveryone());
        std::vector<uint8_t> body;
        ASSERT_EQ(odd.Linked(&body), plat::kFrameSeated);
        std::thread answer;
        if (silent)
            answer = std::thread([&] {
                const int fd = plat::NetRawAccept(odd.listener, 5000);
                std::vector<uint8_t> hello;
                if (fd >= 0 && NextFrame(fd, &hello) == plat::kFrameHello) SendFrame(fd, plat::kFrameLinkOk);
                // Keeps the link open until the join is over.
                plat::NetRawWaitClosed(fd, 5000);
                plat::NetRawClose(fd);
            });
        Peer late(o);
        EXPECT_EQ(late.session->Join(Addr(*p[0]), nullptr, "Late", 5000), plat::kNetNoConnection);
        EXPECT_EQ(late.session->JoinUnreached(), "Oddie");
        if (answer.joinable()) answer.join();
        // Still there, all of them.
        for (auto& q : p) {
            EXPECT_EQ(q->inbox.Count(NetRecordKind::PlayerDestroyed), 0u);
            EXPECT_EQ(q->session->Players().size(), 3u);
        }
    }
}

// A joiner's link may reach a seated player before the host's word of the
// joiner does: the player takes it once the word comes (with the token it
// names), and tells the host.
TEST_F(NetSessionTest, AJoinerQuickerThanTheHostsWordIsTakenWhenTheWordComes) {
    plat::NetOptions o;
    std::memset(o.application.b, 'K', sizeof o.application.b);
    const uint64_t token = 0x1122334455667788ull;
    std::vector<uint8_t> joining(48, 0);
    Put32(joining, 0, 5);
    Put32(joining, 8, uint32_t(token));
    Put32(joining, 12, uint32_t(token >> 32));
    std::memcpy(&joining[16], "Joy", 3);
    struct Case { const char* what; uint64_t presented; uint8_t answer; } cases[] = {
        {"its token", token, plat::kFrameLinkOk},
        {"another token", token + 1, plat::kFrameRefuse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<plat::NetFeedChunk> chunks = {
            {plat::kFeedNewLink, rawpeer::Hello(o.application, 3, 5, c.presented, 40005, "Joy")},
            {plat::kFeedFirstPeer, rawpeer::Frame(plat::kFramePeerJoining, joining)},
        };
        const plat::NetFeedOutcome out = plat::NetSessionFeedForTests(o, false, chunks);
        plat::NetFrameParser in;
        in.Feed(out.queued.data(), out.queued.size());
        std::vector<uint8_t> kinds;
        uint8_t kind;
        const uint8_t* body;
        size_t size;
        while (in.Next(&kind, &body, &size) == plat::NetFrameParser::kFrame) kinds.push_back(kind);
        // The answer on the joiner's link, the word to the host on its own.
        std::sort(kinds.begin(), kinds.end());
        const std::vector<uint8_t> expected = c.answer == plat::kFrameLinkOk
                                                  ? std::vector<uint8_t>{plat::kFrameLinkOk, plat::kFramePeerLinked}
                                                  : std::vector<uint8_t>{plat::kFrameRefuse};
        EXPECT_EQ(kinds, expected);
    }
}

// Joining switched off turns back a joiner still on his way.
TEST_F(NetSessionTest, SwitchingJoiningOffTurnsBackAJoinerOnHisWay) {
    auto p = Mesh(2);
    rawpeer::RawJoiner late;
    ASSERT_TRUE(late.Ask(kApp, p[0]->session->ListenPort(), "Late"));
    ASSERT_EQ(p[0]->session->SetFlags(plat::kNetFlagKeepAlive | plat::kNetFlagJoinDisabled), 0);
    std::vector<uint8_t> body;
    ASSERT_EQ(NextFrame(late.host, &body), plat::kFrameRefuse);
    EXPECT_EQ(int32_t(Get32(body, 0)), plat::kNetCantAddPlayer);
    EXPECT_TRUE(plat::NetRawWaitClosed(late.host, 3000));
    EXPECT_EQ(p[0]->session->Players().size(), 2u);
}

// Idle links live on PINGs; a link that says nothing at all is dropped.
// The pings go on while both players' own threads read their links in waits
// far longer than the timeout.
TEST_F(NetSessionTest, KeepAliveHoldsIdleLinksAndSilenceEndsThem) {
    plat::NetOptions o;
    // The timeout leaves room for a loaded machine: the peers' pings must
    // hold their link across more than one timeout of silence elsewhere.
    o.pingIdleMs = 10;
    o.linkTimeoutMs = 1200;
    for (const bool readHere : {false, true}) {
        auto p = Mesh(2, o);
        int raw = plat::NetRawConnect(p[0]->session->ListenPort());
        ASSERT_GE(raw, 0);
        uint8_t ping[5] = {1, 0, 0, 0, plat::kFramePing};
        ASSERT_TRUE(plat::NetRawSend(raw, ping, 5));   // then silence
        EXPECT_TRUE(plat::NetRawWaitClosed(raw, 8000));
        plat::NetRawClose(raw);
        std::atomic<bool> done{false};
        std::vector<std::thread> readers;
        if (readHere)
            for (auto& peer : p)
                readers.emplace_back([&done, s = peer->session.get()] {
                    while (!done) EXPECT_TRUE(s->ReadHere(60000));
                });
        // A ping heard by each player once more than a timeout has passed
        // shows the links lived through it.
        const auto mark = Clock::now() + std::chrono::milliseconds(o.linkTimeoutMs * 3 / 2);
        const auto deadline = mark + std::chrono::seconds(60);
        int32_t at0 = -1, at1 = -1;
        const auto heardAfter = [&] {
            return at0 >= 0 && p[0]->session->PingsHeard() > at0 && p[1]->session->PingsHeard() > at1;
        };
        while (!heardAfter() && Clock::now() < deadline) {
            if (at0 < 0 && Clock::now() >= mark) {
                at0 = p[0]->session->PingsHeard();
                at1 = p[1]->session->PingsHeard();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(heardAfter());
        done = true;
        for (auto& t : readers) t.join();
        EXPECT_EQ(p[0]->inbox.Count(NetRecordKind::PlayerDestroyed), 0u) << (readHere ? "read here" : "read by the I/O thread");
        EXPECT_EQ(p[1]->session->Players().size(), 2u) << (readHere ? "read here" : "read by the I/O thread");
    }
}

// A player this machine drops, for silence or on its game's word, is told
// why before his link closes (one that was only stopped learns it when it
// wakes), and the dropping machine has lost no session. The host's word
// that a seated player was removed closes no other machine's link to him:
// each judges its own.
TEST_F(NetSessionTest, ADroppedPlayerIsToldWhyAndTheHostsWordClosesNoOtherLink) {
    plat::NetOptions o;
    o.pingIdleMs = 10;
    o.linkTimeoutMs = 1200;
    Peer host(o);
    ASSERT_EQ(host.session->Host("Game", "P1", false, 0), 0);
    rawpeer::RawJoiner silent;
    ASSERT_TRUE(silent.Ask(kApp, host.session->ListenPort(), "Silent"));
    ASSERT_TRUE(silent.LinkToEveryone());
    std::vector<uint8_t> body;
    ASSERT_EQ(silent.Linked(&body), plat::kFrameSeated);
    // It answers nothing from here on.
    ASSERT_EQ(NextFrame(silent.host, &body, 10000), plat::kFrameDropped);
    ASSERT_EQ(body.size(), 4u);
    EXPECT_EQ(Get32(body, 0), uint32_t(plat::kNetDropSilent));
    EXPECT_TRUE(plat::NetRawWaitClosed(silent.host, 5000));
    ASSERT_TRUE(host.inbox.WaitCount(NetRecordKind::PlayerDestroyed, 1, silent.welcome.myId));
    EXPECT_EQ(host.inbox.Count(NetRecordKind::SessionLost), 0u);

    auto p = Mesh(3);
    const int32_t id0 = p[0]->session->LocalId(), id1 = p[1]->session->LocalId(), id2 = p[2]->session->LocalId();
    EXPECT_EQ(p[2]->session->PayloadSilenceMs(77), UINT64_MAX);
    ASSERT_TRUE(p[0]->session->DropPlayer(id1, plat::kNetDropUnanswered));
    EXPECT_FALSE(p[0]->session->DropPlayer(id1));   // gone here at once: nothing more goes to him
    ASSERT_TRUE(p[1]->inbox.WaitCount(NetRecordKind::DroppedBy, 1, id0));
    ASSERT_TRUE(p[1]->inbox.WaitCount(NetRecordKind::PlayerDestroyed, 1, id0));
    {
        std::lock_guard<std::mutex> lock(p[1]->inbox.mu);
        const auto told = std::find_if(p[1]->inbox.records.begin(), p[1]->inbox.records.end(),
                                       [](const NetRecord& r) { return r.kind == NetRecordKind::DroppedBy; });
        EXPECT_EQ(told->value, int32_t(plat::kNetDropUnanswered));
        // Told first, then gone.
        const auto gone = std::find_if(p[1]->inbox.records.begin(), p[1]->inbox.records.end(),
                                       [](const NetRecord& r) { return r.kind == NetRecordKind::PlayerDestroyed; });
        EXPECT_LT(told - p[1]->inbox.records.begin(), gone - p[1]->inbox.records.begin());
    }
    ASSERT_TRUE(p[0]->inbox.WaitCount(NetRecordKind::PlayerDestroyed, 1, id1));
    // The host's word on him reached the third player before this payload.
    auto m = Payload(9, 8);
    ASSERT_EQ(p[0]->session->Send(id2, m.data(), m.size()), 0);
    ASSERT_TRUE(p[2]->inbox.WaitFor([](auto& rs) { return !rs.empty() && rs.back().kind == NetRecordKind::User; }));
    auto n = Payload(10, 8);
    ASSERT_EQ(p[1]->session->Send(id2, n.data(), n.size()), 0);
    ASSERT_TRUE(p[2]->inbox.WaitFor([](auto& rs) {
        return std::any_of(rs.begin(), rs.end(), [](const NetRecord& r) { return r.kind == NetRecordKind::User && Number(r) == 10; });
    }));
    EXPECT_EQ(p[2]->inbox.Count(NetRecordKind::PlayerDestroyed, id1), 0u);
    EXPECT_EQ(p[2]->session->Players().size(), 3u);
    EXPECT_LT(p[2]->session->PayloadSilenceMs(id1), 60000u);
}

TEST(NetFrames, TheParserTakesFramesAcrossFeedsAndRefusesBadOnes) {
    std::vector<uint8_t> stream;
    uint8_t user[20] = {};
    plat::NetAppendFrame(&stream, plat::kFramePing, nullptr, 0);
    plat::NetAppendFrame(&stream, plat::kFrameUser, user, sizeof user);
    plat::NetAppendFrame(&stream, plat::kFrameBye, nullptr, 0);
    plat::NetFrameParser parser;
    std::vector<uint8_t> kinds;
    for (uint8_t b : stream) {   // one byte at a time
        parser.Feed(&b, 1);
        uint8_t kind;
        const uint8_t* body;
        size_t size;
        while (parser.Next(&kind, &body, &size) == plat::NetFrameParser::kFrame) kinds.push_back(kind);
    }
    EXPECT_EQ(kinds, (std::vector<uint8_t>{plat::kFramePing, plat::kFrameUser, plat::kFrameBye}));

    struct Case { uint8_t kind; size_t size; bool valid; } cases[] = {
        {plat::kFrameHello, 88, true},    {plat::kFrameHello, 87, false},  {plat::kFrameUser, 11, false},
        {plat::kFrameUser, 12, true},     {plat::kFrameUser, 4104, true},  {plat::kFrameUser, 4105, false},
        {plat::kFrameWelcome, 76, true},  {plat::kFrameWelcome, 76 + 56 * 15, true},
        {plat::kFrameWelcome, 76 + 56 * 16, false}, {plat::kFrameWelcome, 76 + 48, false},
        {plat::kFrameWelcome, 77, false}, {plat::kFrameRefuse, 4, true},   {plat::kFrameRefuse, 8, true},
        {plat::kFrameRefuse, 6, false},   {plat::kFramePeerLinked, 4, true}, {plat::kFramePeerLinked, 0, false},
        {plat::kFrameSeated, 0, true},    {plat::kFrameSeated, 4, false},
        {plat::kFrameDropped, 4, true},   {plat::kFrameDropped, 0, false}, {plat::kFramePing, 1, false},
        {0, 0, false},                    {16, 0, false},
    };
    for (auto& c : cases) EXPECT_EQ(plat::NetFrameSizeValid(c.kind, c.size), c.valid) << int(c.kind) << " " << c.size;
}

}  // namespace
