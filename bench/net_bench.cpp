// The network's costs against baselines of the same run. "net_rtt_loopback":
// a 16-byte message and its answer between two session objects on
// 127.0.0.1, through the game's in-queue on one side and a receiving
// thread's queue on the other, against a raw TCP ping-pong of the same size
// (aim: ratio at most 1.5). "net_frame_parse": the frame parser on a stream
// of mixed frames against a memcpy of the stream (aim: at most 3).
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "net/qndplay.h"
#include "net/qnlm.h"
#include "platform/net.h"

namespace {

// The answering side: its I/O thread queues, its own thread takes and answers.
struct Echo {
    std::unique_ptr<plat::NetSession> session;
    std::mutex mu;
    std::condition_variable cv;
    std::deque<plat::NetRecord> queue;
    std::atomic<bool> stop{false};
    std::thread worker;

    static bool Sink(void* ctx, const plat::NetRecord& r) {
        auto* e = static_cast<Echo*>(ctx);
        if (r.kind != plat::NetRecordKind::User) return true;
        std::lock_guard<std::mutex> lock(e->mu);
        e->queue.push_back(r);
        e->cv.notify_one();
        return true;
    }
    void Run() {
        while (!stop) {
            plat::NetRecord r;
            {
                std::unique_lock<std::mutex> lock(mu);
                cv.wait(lock, [&] { return stop || !queue.empty(); });
                if (queue.empty()) continue;
                r = std::move(queue.front());
                queue.pop_front();
            }
            session->Send(r.from, r.data.data(), r.data.size());
        }
    }
};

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
    Echo echo;
    plat::NetOptions o;
    o.application = QNDPlayApplicationGuid();
    echo.session = std::make_unique<plat::NetSession>(o);
    echo.session->SetSink(Echo::Sink, &echo);
    std::string address = "127.0.0.1:" + std::to_string(QNDPlaySession()->ListenPort());
    if (echo.session->Join(address, nullptr, "B", 3000) != 0) {
        state.SkipWithError("no join");
        return;
    }
    // The host knows the joiner once its LINKED arrived.
    while (QNDPlaySession()->Players().size() < 2) std::this_thread::yield();
    echo.worker = std::thread([&] { echo.Run(); });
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
        while (!rawStop && plat::NetRawRecv(server, b, 16, 1000)) plat::NetRawSend(server, b, 16);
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
    echo.stop = true;
    echo.cv.notify_all();
    echo.worker.join();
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

}  // namespace
