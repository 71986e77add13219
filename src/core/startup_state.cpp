// The process-wide state that start-up fills in and every layer reads: the
// window, its accelerators, the start directory, the screen rectangles and
// the implementations start-up installs.
#include <cstdio>
#include <cstdlib>

#include "core/core.h"
#include "core/shell.h"
#include "platform/platform.h"

namespace {
// The program seat's occupant until a program is installed: every call ends
// the process, naming the routine, so a process that forgot to install its
// program fails at the first call instead of running on neutral answers.
class NoProgram final : public IProgram {
public:
    int32_t GameWindowCreated() override { Missing("GameWindowCreated"); }
    int32_t GameMessageFilter(plat::Wnd, uint32_t, uintptr_t, intptr_t, int32_t*, intptr_t*) override {
        Missing("GameMessageFilter");
    }
    int32_t GamePauseFilter() override { Missing("GamePauseFilter"); }
    int32_t GameDisplayModeChanged(int32_t) override { Missing("GameDisplayModeChanged"); }
    void RunGame() override { Missing("RunGame"); }
    void GameShutdown() override { Missing("GameShutdown"); }
    IShell& ProgramShell() override { Missing("ProgramShell"); }

private:
    [[noreturn]] static void Missing(const char* routine) {
        std::fprintf(stderr, "%s: no program is installed (g_ProgramSeat)\n", routine);
        std::fflush(stderr);
        std::abort();
    }
};

NoProgram g_noProgram;
HeadlessProgramExit g_headlessProgramExit;
HeadlessShell g_headlessShell;
LogWindowScreen g_logWindowScreen;
HeadlessSoundDevice g_headlessSoundDevice;
}  // namespace
ImplSeat<IProgram> g_ProgramSeat{g_noProgram};
ImplSeat<IProgramExit> g_ProgramExitSeat{g_headlessProgramExit};
ImplSeat<IShell> g_ShellSeat{g_headlessShell};
ImplSeat<IWindowScreen> g_WindowScreenSeat{g_logWindowScreen};
ImplSeat<ISoundDevice> g_SoundDeviceSeat{g_headlessSoundDevice};
void (*g_TestPumpPass)() = nullptr;

plat::Wnd g_MainWindow = 0;
const plat::AccelTable* g_AccelTable = nullptr;
int32_t g_PlatformId = 2;
std::string g_StartDirectory;
Rect16 ScreenRect;
Rect16 FullScreenRect;

// (The program seat stays as installed: a test program installs its own at
// every reset.)
void StartupStateResetForTests() {
    g_ProgramExitSeat.Reset();
    g_ShellSeat.Reset();
    g_WindowScreenSeat.Reset();
    g_SoundDeviceSeat.Reset();
    g_TestPumpPass = nullptr;
    g_MainWindow = 0;
    g_AccelTable = nullptr;
    g_PlatformId = 2;
    g_StartDirectory.clear();
    ScreenRect = Rect16{};
    FullScreenRect = Rect16{};
}
KEZ_REGISTER_TEST_RESET(g_startupStateResetRegistered, Core, &StartupStateResetForTests);
