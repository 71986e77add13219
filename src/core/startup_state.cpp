// The process-wide state that start-up fills in and every layer reads: the
// window, its accelerators, the start directory, the screen rectangles and
// the hooks start-up installs.
#include "core/core.h"
#include "core/hooks.h"
#include "platform/platform.h"

CoreHookTable CoreHooks;

plat::Wnd g_MainWindow = 0;
const plat::AccelTable* g_AccelTable = nullptr;
int32_t g_PlatformId = 2;
std::string g_StartDirectory;
Rect16 ScreenRect;
Rect16 FullScreenRect;

void StartupStateResetForTests() {
    CoreHooks = CoreHookTable{};
    g_MainWindow = 0;
    g_AccelTable = nullptr;
    g_PlatformId = 2;
    g_StartDirectory.clear();
    ScreenRect = Rect16{};
    FullScreenRect = Rect16{};
}
KEZ_REGISTER_TEST_RESET(g_startupStateResetRegistered, Core, &StartupStateResetForTests);
