// The network's costs against baselines of the same run. "net_rtt_loopback":
// a 16-byte message and its answer between two session objects on
// 127.0.0.1, through the game's in-queue on one side and a receiving
// thread's queue on the other, against a raw TCP ping-pong of the same size
// (aim: ratio at most 1.5). "net_frame_parse": the frame parser on a stream
// of mixed frames against a memcpy of the stream (aim: at most 3).
// "net_event_ack" and "net_relay_4p": one acknowledged event, and a player's
// records of the hand-round handed to three players, each packet acknowledged, against
// as many raw TCP ping-pongs (aim for the relay: at most 2); the relay also
// counts the process's context switches per packet ("switches") against the
// ping-pong's ("raw_switches").
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bench_peer.h"
#include "bench_support.h"
#include "core/texts.h"
#include "mkdata/mkdata.h"
#include "net/net.h"
#include "net/qndplay.h"
#include "net/qnlm.h"
#include "platform/net.h"

namespace {

void BM_net_rtt_loopback(benchmark::State& state) {
    plat::NetSetLoopbackOnly(true);
    QNLMResetForTests();
    QNDPlayResetForTests();
    QNLMQueueInit();
    QNDPlayConnection* c = &QNDPlayGetState()->connection;
    QNDPlayStartReceiveThread(c, 1);
    if (SessionHost("Bench", "A", 0) != 0) {
        state.SkipWithError("no session");
        return;
    }
    // The answering side sends every record back.
    bench::BenchPeer echo(QNDPlayApplicationGuid());
    echo.answer = [](bench::BenchPeer& p, const plat::NetRecord& r) { p.session->Send(r.from, r.data.data(), r.data.size()); };
    std::string address = "127.0.0.1:" + std::to_string(QNDPlaySession()->ListenPort());
    if (echo.session->Join(address, nullptr, "B", 3000) != 0) {
        state.SkipWithError("no join");
        return;
    }
    // The host knows the joiner once its LINKED arrived.
    while (QNDPlaySession()->Players().size() < 2) std::this_thread::yield();
    echo.Start();
    int32_t self = QNDPlaySession()->LocalId(), other = echo.session->LocalId();
    uint8_t msg[16] = {1, 0, 0, 0};
    uint8_t buf[4096];
    auto take = [&] {
        for (;;) {
            int32_t length = sizeof buf, from, to, stamp;
            if (QNLMMQGetNext(buf, &length, &from, &to, &stamp) == 0 && from == other) return;
        }
    };

    // The raw baseline: a thread answering every 16 bytes.
    uint16_t port = 0;
    int listener = plat::NetRawListen(&port);
    int client = plat::NetRawConnect(port);
    int server = plat::NetRawAccept(listener, 2000);
    std::atomic<bool> rawStop{false};
    std::thread rawEcho([&] {
        uint8_t b[16];
        while (!rawStop)
            if (plat::NetRawRecv(server, b, 16, 100)) plat::NetRawSend(server, b, 16);
    });

    bench::RunWithBaseline(
        state, 32,
        [&] {
            QNLMSend(self, other, msg, sizeof msg, 5, 1);
            take();
        },
        [&] {
            uint8_t b[16] = {};
            plat::NetRawSend(client, b, 16);
            plat::NetRawRecv(client, b, 16, 1000);
        });

    rawStop = true;
    plat::NetRawClose(client);
    rawEcho.join();
    plat::NetRawClose(server);
    plat::NetRawClose(listener);
    echo.Stop();
    echo.session->Close();
    QNDPlayResetForTests();
    QNLMResetForTests();
    plat::NetSetLoopbackOnly(false);
}
BENCHMARK(BM_net_rtt_loopback)->UseRealTime();

void BM_net_frame_parse(benchmark::State& state) {
    std::vector<uint8_t> stream;
    std::vector<uint8_t> body(8 + 4096, 7);
    for (int i = 0; stream.size() < (1u << 20); ++i) {
        switch (i % 4) {
            case 0: plat::NetAppendFrame(&stream, plat::kFramePing, nullptr, 0); break;
            case 1: plat::NetAppendFrame(&stream, plat::kFrameUser, body.data(), 8 + 16); break;
            case 2: plat::NetAppendFrame(&stream, plat::kFrameUser, body.data(), 8 + 976 + (i % 800)); break;
            default: plat::NetAppendFrame(&stream, plat::kFramePlayerAdded, body.data(), 40); break;
        }
    }
    std::vector<uint8_t> copy(stream.size());
    size_t frames = 0;
    bench::RunWithBaseline(
        state, stream.size(),
        [&] {
            plat::NetFrameParser parser;
            for (size_t at = 0; at < stream.size(); at += 16384) {
                parser.Feed(stream.data() + at, std::min<size_t>(16384, stream.size() - at));
                uint8_t kind;
                const uint8_t* b;
                size_t n;
                while (parser.Next(&kind, &b, &n) == plat::NetFrameParser::kFrame) ++frames;
            }
            benchmark::DoNotOptimize(frames);
        },
        [&] {
            std::memcpy(copy.data(), stream.data(), stream.size());
            benchmark::DoNotOptimize(copy.data());
        });
}
BENCHMARK(BM_net_frame_parse);

// A scripted player that acknowledges every game packet from its slot, as
// honest receivers do; like the game in its waits, it reads its links itself.
std::unique_ptr<bench::BenchPeer> Acker(int32_t slot) {
    auto a = std::make_unique<bench::BenchPeer>(QNDPlayApplicationGuid());
    a->readsItself = true;
    a->answer = [slot, sequence = int32_t(0)](bench::BenchPeer& p, const plat::NetRecord& r) mutable {
        if (r.data.size() < 16) return;
        const int32_t type = NetGetS32(r.data.data());
        if (type == PKT_GENERIC || type == PKT_RANDOMCHECK) return;
        const std::vector<uint8_t> ack =
            NetMakeGeneric(type == PKT_ACTION ? NET_GEN_ACTIONACK : NET_GEN_ACK, slot, ++sequence);
        p.session->Send(r.from, ack.data(), ack.size());
    };
    return a;
}

// The text table as the game loads it at start: hosting names the provider
// from it.
bool LoadTexts() {
    static const bool loaded = [] {
        const std::string texts = mkdata::TextTableFile();
        const std::filesystem::path table = std::filesystem::temp_directory_path() / "kez-bench-net" / "KEZ.TXT";
        bench::WriteFile(table, std::vector<uint8_t>(texts.begin(), texts.end()));
        return LoadTextList(table.string()) == 1;
    }();
    return loaded;
}

// Context switches of the whole process (every thread, both ends of each
// link) so far.
long Switches() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw + u.ru_nivcsw;
}

// This machine hosts in slot `own`; the others are ackers in the other slots.
struct Table {
    std::vector<std::unique_ptr<bench::BenchPeer>> peers;
    bool ok = false;
    Table(int32_t players, int32_t own) {
        if (!LoadTexts()) return;
        plat::NetSetLoopbackOnly(true);
        NetPacketsResetForTests();
        QNLMResetForTests();
        QNDPlayResetForTests();
        static bench::HostingScreen screen("A");
        static bench::NetPumpShell shell;
        g_ConnectionScreenSeat.Use(&screen);
        if (QNNetSpy() == 0) return;
        g_ShellSeat.Use(&shell);   // as the game's shell pumps it
        QNDPlayGetState()->setup.noResend = 1;
        g_NetOwnSlot = own;
        g_NetGameState.netGame = g_NetGameState.netMission = 1;
        NetSetMissionPhase(kNetPhasePlay);
        g_NetPlayerSlot[own].playerId = QNDPlaySession()->LocalId();
        g_NetPlayerSlot[own].state = kSlotOccupied;
        const std::string address = "127.0.0.1:" + std::to_string(QNDPlaySession()->ListenPort());
        for (int32_t slot = 0; slot < players; ++slot) {
            if (slot == own) continue;
            auto a = Acker(slot);
            if (a->session->Join(address, nullptr, "P", 3000) != 0) return;
            g_NetPlayerSlot[slot].playerId = a->session->LocalId();
            g_NetPlayerSlot[slot].state = kSlotOccupied;
            a->Start();
            peers.push_back(std::move(a));
        }
        while (QNDPlaySession()->Players().size() < size_t(players)) std::this_thread::yield();
        ok = true;
    }
    ~Table() {
        for (auto& a : peers) {
            a->Stop();
            a->session->Close();
        }
        NetClose();
        QNDPlayResetForTests();
        QNLMResetForTests();
        NetPacketsResetForTests();
        g_ConnectionScreenSeat.Reset();
        g_ShellSeat.Reset();
        plat::NetSetLoopbackOnly(false);
    }
};

// The raw baseline: a thread answering every 16 bytes.
struct RawPingPong {
    uint16_t port = 0;
    int listener, client, server;
    std::atomic<bool> stop{false};
    std::thread echo;
    RawPingPong() {
        listener = plat::NetRawListen(&port);
        client = plat::NetRawConnect(port);
        server = plat::NetRawAccept(listener, 2000);
        echo = std::thread([this] {
            uint8_t b[16];
            // It answers until told to stop, however long the subject ran before.
        while (!stop)
            if (plat::NetRawRecv(server, b, 16, 100)) plat::NetRawSend(server, b, 16);
        });
    }
    void Once() {
        uint8_t b[16] = {};
        plat::NetRawSend(client, b, 16);
        plat::NetRawRecv(client, b, 16, 1000);
    }
    ~RawPingPong() {
        stop = true;
        plat::NetRawClose(client);
        echo.join();
        plat::NetRawClose(server);
        plat::NetRawClose(listener);
    }
};

void BM_net_event_ack(benchmark::State& state) {
    Table table(2, 0);
    if (!table.ok) {
        state.SkipWithError("no session");
        return;
    }
    RawPingPong raw;
    bench::RunWithBaseline(
        state, 36, [] { NetSendEventWait(1, NET_EV_ACKONLY, 0, 0, 0, 0, 0); }, [&] { raw.Once(); });
}
BENCHMARK(BM_net_event_ack)->UseRealTime();

void BM_net_relay_4p(benchmark::State& state) {
    Table table(4, 3);
    if (!table.ok) {
        state.SkipWithError("no session");
        return;
    }
    RawPingPong raw;
    // Slot 3's turn of the hand-round: its own records to the three others,
    // 3 x (34 + 8 + 8 + 1) packets, each acknowledged.
    constexpr int kPackets = 3 * (34 + 8 + 8 + 1);
    long relaySwitches = 0, rawSwitches = 0;
    bench::RunWithBaseline(
        state, 0,
        [&] {
            const long before = Switches();
            for (int32_t slot = 0; slot < 3; ++slot) {
                NetSendAllItems(slot);
                NetSendCharacters(slot);
                NetSendObjects(slot);
                NetSendGlobals(slot);
            }
            relaySwitches += Switches() - before;
        },
        [&] {
            const long before = Switches();
            for (int i = 0; i < kPackets; ++i) raw.Once();
            rawSwitches += Switches() - before;
        });
    // Per packet and its answer: the relay's and the raw ping-pong's.
    const double packets = double(state.iterations()) * kPackets;
    state.counters["switches"] = double(relaySwitches) / packets;
    state.counters["raw_switches"] = double(rawSwitches) / packets;
}
BENCHMARK(BM_net_relay_4p)->UseRealTime()->Iterations(5);

}  // namespace
