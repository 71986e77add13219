// The process-wide state that start-up fills in and every layer reads: the
// window, its accelerators, the start directory, the screen rectangles and
// the implementations start-up installs.
#include "core/core.h"
#include "core/shell.h"
#include "platform/platform.h"

namespace {
HeadlessProgramExit g_headlessProgramExit;
HeadlessShell g_headlessShell;
LogWindowScreen g_logWindowScreen;
HeadlessSoundDevice g_headlessSoundDevice;
}  // namespace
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
