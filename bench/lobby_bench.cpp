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
#include "core/hooks.h"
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

// What the pump hook watches: the guest seated and checked, then one
// second measured, then the leave button clicked.
struct Watch {
    std::atomic<int>* checks = nullptr;
    int stage = 0;
    double wall0 = 0, cpu0 = 0, ratio = -1;
    int clickStep = 0;
    int16_t x = 0, y = 0;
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
        int16_t ix = 0, iy = 0, iw = 0, ih = 0;
        MenuGetAttr(2, 3, 12, &ix);
        MenuGetAttr(2, 3, 13, &iy);
        MenuGetAttr(2, 3, 14, &iw);
        MenuGetAttr(2, 3, 15, &ih);
        w.x = int16_t(ix + iw / 2);
        w.y = int16_t(iy + ih / 2);
        w.stage = 2;
    } else if (w.stage == 2) {
        // Press, then release on a later pass: the leave button.
        if (w.clickStep == 0) plat::InjectMouseButton(1, true, w.x, w.y, 1);
        if (w.clickStep == 2) plat::InjectMouseButton(1, false, w.x, w.y, 1);
        ++w.clickStep;
    }
}

void BM_lobby_idle_cpu(benchmark::State& state) {
    if (!WriteLobbyRoot()) {
        state.SkipWithError("no lobby data");
        return;
    }
    bench::OpenDisplay(640, 480);
    InitSpriteTables();
    MenuResetForTests();
    MenuUseProfile(MenuProfileKind::Game);
    plat::NetSetLoopbackOnly(true);
    double ratioSum = 0;
    int runs = 0;
    for (auto _ : state) {
        NetPacketsResetForTests();
        QNLMResetForTests();
        QNDPlayResetForTests();
        g_NetScreens.ConnectGetInfo = [](ConnectionSetup* s) {
            s->noResend = 1;
            return SessionHost("Bench", "Anna", 0) == 0 ? 1 : 0;
        };
        if (QNNetSpy() == 0) {
            state.SkipWithError("no session");
            break;
        }
        g_NetScreens.ConnectGetInfo = nullptr;
        CoreHooks.NetPumpTick = QNDPlayPumpTick;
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
        if (guest.session->Join("127.0.0.1:" + std::to_string(QNDPlaySession()->ListenPort()), nullptr, "Bert", 3000) != 0) {
            state.SkipWithError("the guest did not join");
            break;
        }
        guest.Start();
        Watch w;
        w.checks = &checks;
        g_watch = &w;
        CoreHooks.TestPumpPass = WatchPass;
        const int32_t result = RunNetLobby();
        CoreHooks.TestPumpPass = nullptr;
        CoreHooks.NetPumpTick = nullptr;
        g_watch = nullptr;
        guest.Stop();
        guest.session->Close();
        NetClose();
        if (result != 1 || w.ratio < 0) {
            state.SkipWithError("the lobby did not wait");
            break;
        }
        ratioSum += w.ratio;
        ++runs;
    }
    plat::NetSetLoopbackOnly(false);
    QNDPlayResetForTests();
    QNLMResetForTests();
    NetPacketsResetForTests();
    MenuResetForTests();
    if (runs > 0) state.counters["cpu_ratio"] = ratioSum / runs;
}
BENCHMARK(BM_lobby_idle_cpu)->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
