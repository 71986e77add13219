// "lobby_idle_cpu": a two-player lobby that waits, on the real clock, for
// one second with nothing to do: the host's screen in this process, the
// guest a session with its own thread that answers the map check. The
// counter "cpu_ratio" is the process's CPU time (every thread of both
// sides) over the wall time of that second (aim: under 0.05). The waits
// must sleep, not spin.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <sys/resource.h>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_peer.h"
#include "bench_support.h"
#include "core/core.h"
#include "core/shell.h"
#include "core/texts.h"
#include "menu/menu.h"
#include "mkdata/mkdata.h"
#include "net/lobby.h"
#include "net/net.h"
#include "net/qndplay.h"
#include "net/qnlm.h"
#include "platform/net.h"
#include "platform/platform.h"
#include "sprite/sprite.h"

namespace {

namespace fs = std::filesystem;

// The lobby's screen, its fonts and the custom maps in a data root of its own.
bool WriteLobbyRoot() {
    const fs::path root = fs::temp_directory_path() / "kez-bench-lobby";
    std::vector<mkdata::NamedFile> files = mkdata::SpriteFonts();
    if (!mkdata::MakeMenus(&files) || !mkdata::MakeMissions(&files)) return false;
    for (const mkdata::NamedFile& f : files)
        if (f.name.rfind("Msn_G/", 0) != 0 && f.name.rfind("Single_G/", 0) != 0) bench::WriteFile(root / "tarrow" / f.name, f.bytes);
    const std::string texts = mkdata::TextTableFile();
    const fs::path table = root / "tarrow" / "Data" / "KEZ.TXT";
    bench::WriteFile(table, std::vector<uint8_t>(texts.begin(), texts.end()));
    g_StartDirectory = root.string();
    return LoadTextList(table.string()) == 1;
}

// The lobby's screen on the bench display, network on the loopback only.
void OpenLobbyBench() {
    bench::OpenDisplay(640, 480);
    InitSpriteTables();
    MenuResetForTests();
    MenuUseProfile(MenuProfileKind::Game);
    plat::NetSetLoopbackOnly(true);
}

void CloseLobbyBench() {
    plat::NetSetLoopbackOnly(false);
    QNDPlayResetForTests();
    QNLMResetForTests();
    NetPacketsResetForTests();
    MenuResetForTests();
}

// This process hosts a fresh session, as the connection screen leaves it.
bool HostSession() {
    NetPacketsResetForTests();
    QNLMResetForTests();
    QNDPlayResetForTests();
    static bench::HostingScreen screen("Anna");
    static bench::NetPumpShell shell;
    g_ConnectionScreenSeat.Use(&screen);
    const bool up = QNNetSpy() != 0;
    g_ConnectionScreenSeat.Reset();
    if (up) g_ShellSeat.Use(&shell);
    return up;
}

bool JoinHost(bench::BenchPeer& guest) {
    return guest.session->Join("127.0.0.1:" + std::to_string(QNDPlaySession()->ListenPort()), nullptr, "Bert", 3000) == 0;
}

// Runs the host's lobby with the pump hook given until it ends.
int32_t RunHostLobby(void (*pass)(), bench::BenchPeer& guest) {
    guest.Start();
    g_TestPumpPass = pass;
    const int32_t result = RunNetLobby();
    g_TestPumpPass = nullptr;
    g_ShellSeat.Reset();
    guest.Stop();
    guest.session->Close();
    NetClose();
    return result;
}

// Presses and releases the leave button, one step a pass.
struct LeaveClick {
    int step = -1;
    int16_t x = 0, y = 0;
    void Pass() {
        if (step < 0) {
            int16_t ix = 0, iy = 0, iw = 0, ih = 0;
            MenuGetAttr(2, 3, 12, &ix);
            MenuGetAttr(2, 3, 13, &iy);
            MenuGetAttr(2, 3, 14, &iw);
            MenuGetAttr(2, 3, 15, &ih);
            x = int16_t(ix + iw / 2);
            y = int16_t(iy + ih / 2);
            step = 0;
        }
        if (step == 0) plat::InjectMouseButton(1, true, x, y, 1);
        if (step == 2) plat::InjectMouseButton(1, false, x, y, 1);
        ++step;
    }
};

// What the pump hook watches: the guest seated and checked, then one
// second measured, then the leave button clicked.
struct Watch {
    std::atomic<int>* checks = nullptr;
    int stage = 0;
    double wall0 = 0, cpu0 = 0, ratio = -1;
    LeaveClick leave;
};
Watch* g_watch = nullptr;

void WatchPass() {
    Watch& w = *g_watch;
    if (w.stage == 0 && g_NetPlayerSlot[1].state == kSlotOccupied && *w.checks > 0) {
        w.wall0 = bench::WallSeconds();
        w.cpu0 = bench::CpuSeconds();
        w.stage = 1;
    } else if (w.stage == 1 && bench::WallSeconds() - w.wall0 >= 1.0) {
        const double wall = bench::WallSeconds() - w.wall0, cpu = bench::CpuSeconds() - w.cpu0;
        w.ratio = cpu / wall;
        w.stage = 2;
    } else if (w.stage == 2) {
        w.leave.Pass();
    }
}

void BM_lobby_idle_cpu(benchmark::State& state) {
    if (!WriteLobbyRoot()) {
        state.SkipWithError("no lobby data");
        return;
    }
    OpenLobbyBench();
    double ratioSum = 0;
    int runs = 0;
    for (auto _ : state) {
        if (!HostSession()) {
            state.SkipWithError("no session");
            break;
        }
        // An honest guest: he answers the map check with the map.
        std::atomic<int> checks{0};
        bench::BenchPeer guest(QNDPlayApplicationGuid());
        guest.answer = [&checks, slot = int32_t(0)](bench::BenchPeer& p, const plat::NetRecord& r) mutable {
            if (r.data.size() != kLobbyRecordSize) return;
            const int32_t type = NetGetS32(r.data.data());
            if (type == LOBBY_YOURSLOT) slot = NetGetS32(r.data.data() + 4);
            if (type == LOBBY_MAPCHECK) {
                const LobbyRecord a = NetLobbyValueRecord(LOBBY_MAPANSWER, slot, 1, 1);
                p.session->Send(r.from, a.data(), a.size());
                ++checks;
            }
        };
        if (!JoinHost(guest)) {
            state.SkipWithError("the guest did not join");
            break;
        }
        Watch w;
        w.checks = &checks;
        g_watch = &w;
        const int32_t result = RunHostLobby(WatchPass, guest);
        g_watch = nullptr;
        if (result != 1 || w.ratio < 0) {
            state.SkipWithError("the lobby did not wait");
            break;
        }
        ratioSum += w.ratio;
        ++runs;
    }
    CloseLobbyBench();
    if (runs > 0) state.counters["cpu_ratio"] = ratioSum / runs;
}
BENCHMARK(BM_lobby_idle_cpu)->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// "lobby_wait_cpu": the host's start test waits for the map check's answer
// of a guest who never gives it, while the pointer moves every 20 ms. With
// the program's 10 ms clock running, one second of that wait is measured:
// "ratio" is the process's CPU time (getrusage, every thread) over the wall
// time (aim: well under 0.05; a wait that spins is near 1).
double RusageSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

struct WaitWatch {
    plat::NetSession* guest = nullptr;
    int stage = 0;
    double wall0 = 0, cpu0 = 0, ratio = -1;
    int moves = 0;   // pointer moves given so far
    LeaveClick leave;
};
WaitWatch* g_wait = nullptr;

bool GuestAwaited() { return g_NetPlayerSlot[1].state == kSlotOccupied && g_NetPlayerSlot[1].awaitingAnswer; }

void WaitPass() {
    WaitWatch& w = *g_wait;
    if (w.stage == 0 && GuestAwaited()) {
        w.wall0 = bench::WallSeconds();
        w.cpu0 = RusageSeconds();
        w.stage = 1;
    } else if (w.stage == 1) {
        const double wall = bench::WallSeconds() - w.wall0;
        // The pointer moves every 20 ms, as a hand moving it steadily.
        if (wall >= 0.02 * w.moves) {
            ++w.moves;
            plat::InjectMouseMove(100 + (w.moves * 7) % 400, 100 + (w.moves * 3) % 300);
        }
        if (wall >= 1.0) {
            w.ratio = (RusageSeconds() - w.cpu0) / wall;
            // The silent guest goes: the wait ends on his leave.
            w.guest->Close();
            w.stage = 2;
        }
    } else if (w.stage == 2 && g_NetPlayerSlot[1].state != kSlotOccupied) {
        w.leave.Pass();
    }
}

void BM_lobby_wait_cpu(benchmark::State& state) {
    if (!WriteLobbyRoot()) {
        state.SkipWithError("no lobby data");
        return;
    }
    OpenLobbyBench();
    // The program's own clock: timer 1 every 10 ms.
    plat::SetTimer(g_MainWindow, 1, 10, CoreTimerProc);
    double ratioSum = 0;
    int runs = 0;
    for (auto _ : state) {
        if (!HostSession()) {
            state.SkipWithError("no session");
            break;
        }
        bench::BenchPeer guest(QNDPlayApplicationGuid());
        if (!JoinHost(guest)) {
            state.SkipWithError("the guest did not join");
            break;
        }
        WaitWatch w;
        w.guest = guest.session.get();
        g_wait = &w;
        const int32_t result = RunHostLobby(WaitPass, guest);
        g_wait = nullptr;
        if (result != 1 || w.ratio < 0) {
            state.SkipWithError("the host did not wait for the guest");
            break;
        }
        ratioSum += w.ratio;
        ++runs;
    }
    plat::KillTimer(g_MainWindow, 1);
    CloseLobbyBench();
    if (runs > 0) state.counters["ratio"] = ratioSum / runs;
}
BENCHMARK(BM_lobby_wait_cpu)->UseRealTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
