// A scripted player of the network benchmarks: its session's I/O thread
// queues the user records that arrive, its own thread hands each to the
// answer routine, so the answers never run on the I/O thread. With
// readsItself, its own thread reads the links while it waits, as the game's
// main thread does in its waits for packets.
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "core/shell.h"
#include "net/net.h"
#include "net/qndplay.h"
#include "platform/net.h"

namespace bench {

// The connection screen as a benchmark's host leaves it: a session hosted
// under the player's name, without resends.
class HostingScreen final : public MenuConnectionScreen {
public:
    explicit HostingScreen(const char* player) : player_(player) {}
    int32_t ConnectGetInfo(ConnectionSetup* setup) override {
        setup->noResend = 1;
        return SessionHost("Bench", player_, 0) == 0 ? 1 : 0;
    }

private:
    const char* player_;
};

// The game's pump pass for the network: received notices and chat reach the
// main thread once per pass.
class NetPumpShell final : public HeadlessShell {
public:
    void NetPumpTick() override { QNDPlayPumpTick(); }
};

struct BenchPeer {
    std::unique_ptr<plat::NetSession> session;
    std::function<void(BenchPeer&, const plat::NetRecord&)> answer;
    std::mutex mu;
    std::condition_variable cv;
    std::deque<plat::NetRecord> queue;
    std::atomic<bool> stop{false};
    bool readsItself = false;   // set before Start
    std::thread worker;

    // A session of the given application whose user records reach the queue.
    explicit BenchPeer(const plat::NetGuid& application) {
        plat::NetOptions o;
        o.application = application;
        session = std::make_unique<plat::NetSession>(o);
        session->SetSink(Sink, this);
    }
    ~BenchPeer() { Stop(); }
    void Start() { worker = std::thread([this] { Run(); }); }
    void Stop() {
        stop = true;
        cv.notify_all();
        if (worker.joinable()) worker.join();
    }

private:
    static bool Sink(void* ctx, const plat::NetRecord& r) {
        auto* p = static_cast<BenchPeer*>(ctx);
        if (r.kind != plat::NetRecordKind::User) return true;
        {
            std::lock_guard<std::mutex> lock(p->mu);
            p->queue.push_back(r);
        }
        p->cv.notify_one();
        return true;
    }
    void Run() {
        while (!stop) {
            plat::NetRecord r;
            if (readsItself) {
                bool empty;
                {
                    std::lock_guard<std::mutex> lock(mu);
                    empty = queue.empty();
                }
                if (empty) session->ReadHere(50);
            }
            {
                std::unique_lock<std::mutex> lock(mu);
                if (readsItself) {
                    if (queue.empty()) continue;
                } else {
                    cv.wait(lock, [&] { return stop || !queue.empty(); });
                }
                if (queue.empty()) continue;
                r = std::move(queue.front());
                queue.pop_front();
            }
            if (answer) answer(*this, r);
        }
    }
};

}  // namespace bench
