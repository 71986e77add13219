// The spine of both programs: WinMain, the core start-up in its fixed order,
// and CoreExitGame, the one way out.
#include "startup/startup.h"

#include <atomic>

#include "core/chance.h"
#include "core/chance_shown.h"
#include "core/core.h"
#include "core/dataroot.h"
#include "core/display.h"
#include "core/filedialog.h"
#include "core/files.h"
#include "core/identity.h"
#include "core/shell.h"
#include "core/log.h"
#include "core/settings.h"
#include "display/display.h"
#include "display/hotzone_dialogs.h"
#include "platform/platform.h"
#include "sound/sound_device.h"
#include "sound/sound.h"
#include "sprite/cursor.h"
#include "sprite/window_screen.h"
#include "sprite/sprite.h"
#include "sprite/spritefont.h"
#include "startup/options.h"

namespace {

ProgramInfo g_program;
WindowClass g_windowClass;
std::atomic<bool> g_exiting{false};

constexpr uint32_t kClassStyle = 0x102B;   // vertical and horizontal redraw, double clicks, own DC, byte-aligned client

// The one way out, and the CD device opened again when the window goes.
class StartupExit final : public IProgramExit {
public:
    void ExitGame() override { CoreExitGame(); }
    void CdRestart() override { CdCommand(1, 0, 0, 0); }
};

StartupExit g_startupExit;
GraphicsWindowScreen g_windowScreen;
EngineSoundDevice g_soundDevice;

// A termination signal is no person's close: nothing is asked and nothing
// is saved; the program ends through its exit routine with code 0, from
// whichever loop, box or dialog the main thread was in.
void EndOnTerminationSignal(int sig) {
    if (g_exiting.load()) return;   // the exit routine runs already
    Shell().TerminationSignalled(sig);
    CoreSetExitCode(kExitNormal);
    CoreExitGame();
}

}  // namespace

void InstallCoreInterfaces() {
    g_ProgramExitSeat.Use(&g_startupExit);
    g_WindowScreenSeat.Use(&g_windowScreen);
    g_SoundDeviceSeat.Use(&g_soundDevice);
    g_ShellSeat.Use(&Program().ProgramShell());
    // The movies switch and the music volume of the options file (the
    // builder plays no movies).
    if (!CoreIsBuilder()) g_MovieOptions = MovieOptionSource{&GameOptions.movies, &GameOptions.musicVolume};
}

const plat::AccelTable g_GameAccelerators{{{plat::VK_F10, 40001}, {plat::VK_F11, 40002}, {plat::VK_F12, 40003}}};

uint16_t g_CdDeviceId = 0;
std::string g_DataRootPath;
Instance g_Instance = nullptr;

StartupSteps g_StartupSteps;

void ResetStartupSteps() {
    g_StartupSteps = StartupSteps{CreateLog,         EnumDrives,   FindDataRoot,     PatchDataDriveLetter,
                                  InitSettingsNames, ReadDisplaySettings, CreateGamePalette, CoreAllocScreenBuffers,
                                  LoadFonts,         CdOpen,       InitSpriteTables, PresetCursors,
                                  Load_Asc2Map};
}

namespace {
struct StepsInit {
    StepsInit() { ResetStartupSteps(); }
} g_stepsInit;
}  // namespace
KEZ_REGISTER_TEST_RESET(g_startupStepsResetRegistered, Startup, &ResetStartupSteps);

void SetProgramInfo(const ProgramInfo& info) {
    g_program = info;
    CoreSetBuilder(info.builder);
}
const ProgramInfo& GetProgramInfo() { return g_program; }
KEZ_REGISTER_TEST_RESET(g_programInfoResetRegistered, Startup, [] { g_program = ProgramInfo{}; });

int WinMain(Instance instance, Instance prevInstance, const char*, int) {
    plat::InstallTerminationSignals(EndOnTerminationSignal);
    // One instance at a time.
    if (!plat::AcquireInstanceLock(g_program.mutexName)) {
        plat::MessageBox("There is already an instance of this application running.", "Error!",
                         plat::MB_OK | plat::MB_ICONERROR);
        plat::ExitProcess(kExitOtherInstance);
    }
    // The log, the drive table and the start directory.
    g_StartupSteps.CreateLog();
    g_StartupSteps.EnumDrives();
    g_StartDirectory = plat::CurrentDirectory();

    // The data root, with up to three retries the user agrees to.
    int failures = 0;
    while (!g_StartupSteps.FindDataRoot(&g_DataRootPath, 0, ".pal", "Tarrow")) {
        ++failures;
        int answer = plat::MessageBox("Morvane CD not found. Try Again?", "CDROM Error", plat::MB_YESNO);
        if (answer == plat::IDNO || failures > 3) {
            LogMsg("Failed To Initialize CD", __FILE__, __LINE__);
            DestroyLog();
            plat::ReleaseInstanceLock();
            plat::ExitProcess(kExitNormal);
        }
    }

    // Help wants the folder of the data root, not the marker file found in it.
    {
        std::string drive, folder;
        SplitFilePath(g_DataRootPath, &drive, &folder, nullptr, nullptr);
        HelpSetDataRoot(drive.empty() && folder.empty() ? std::string(".") : drive + folder);
    }

    // The data drive's letter, the core (settings, window, display), the
    // cursors and the character map; then the program runs and ends.
    g_StartupSteps.PatchDataDriveLetter(0x1F);
    CoreStartup(instance, prevInstance);
    g_StartupSteps.PresetCursors(nullptr);
    g_StartupSteps.Load_Asc2Map("Asc2Map");
    Program().RunGame();
    CoreExitGame();
}

void CoreStartup(Instance instance, Instance prevInstance) {
    g_PlatformId = GetWindowsPlatform();
    g_StartupSteps.InitSettingsNames();
    g_StartupSteps.ReadDisplaySettings();
    CoreResetClocks();
    CoreRegisterWindowClass(instance, prevInstance);
    g_Instance = instance;
    InstallCoreInterfaces();
    CoreInitInstance(instance, prevInstance, 1);

    uint32_t interval = g_PlatformId == 2 ? 50 : 10;
    if (!plat::SetTimer(g_MainWindow, 1, interval, CoreTimerProc)) {
        LogErr("Too many clocks or timers!", __FILE__, __LINE__);
        plat::ExitProcess(kExitOtherInstance);
    }
    CoreCenterWindow();
    plat::ShowWindow(g_MainWindow, true);

    int16_t width, height;
    CoreReadClientRect(&width, &height);
    SetScreenPortSize(width, height);

    g_CdDeviceId = g_StartupSteps.CdOpen();

    if (!g_StartupSteps.InitSpriteTables()) {
        LogErr("Failed to Init Sprites", __FILE__, __LINE__);
        CoreSetExitCode(kExitFatal);
        CoreExitGame();
    }
}

int32_t FillWindowClass(WindowClass* wc, plat::WndProc proc, Instance instance) {
    wc->style = kClassStyle;
    wc->proc = proc;
    wc->classExtra = 0;
    wc->windowExtra = 0;
    wc->instance = instance;
    wc->icon = g_program.iconId;
    wc->accelerators = g_program.accelId;
    wc->menu = CoreIsBuilder() ? 101 : 0;
    wc->className = "KEZClass";
    return 1;
}

void CoreRegisterWindowClass(Instance instance, Instance prevInstance) {
    if (prevInstance) return;
    FillWindowClass(&g_windowClass, CoreWindowProc, instance);
}

int16_t CoreInitInstance(Instance instance, Instance prevInstance, int16_t show) {
    g_StartupSteps.CreateGamePalette();
    CoreCreateMainWindow();
    if (prevInstance) {
        LogErr("Sorry! Only one game at a time!", __FILE__, __LINE__);
        return 0;
    }
    CoreCenterWindow();
    if (show == 1) plat::ShowWindow(g_MainWindow, true);
    g_AccelTable = LoadGameAccelerators(instance);
    // The run-time generator (the builder's chances; the game seeds it
    // again with its own streams) and the stream of what is shown and heard,
    // which nothing seeds again.
    const uint32_t now = CoreGetTime();
    CrtSrand(now);
    SeedShownRandom(now);
    g_StartupSteps.LoadFonts();
    return 1;
}

plat::Wnd CreateGameWindow(Instance, int32_t width, int32_t height) {
    plat::WindowDesc desc;
    desc.title = g_program.windowTitle;
    desc.width = width;
    desc.height = height;
    desc.resizable = CoreIsBuilder();
    desc.proc = g_windowClass.proc ? g_windowClass.proc : CoreWindowProc;
    return plat::CreateMainWindow(desc);
}

void CoreCreateMainWindow() {
    g_MainWindow = CreateGameWindow(g_Instance, g_DisplayWidth, g_DisplayHeight);
    Program().GameWindowCreated();
    InitDisplayPort(g_MainWindow, g_DisplayWidth, g_DisplayHeight);
    if (g_UseDirDraw) {
        g_CoreDD = CoreDD_Create(g_MainWindow, g_DisplayWidth, g_DisplayHeight, g_DisplayDepth, g_DirDrawFullScreen, 1);
        if (!g_CoreDD) {
            LogErr("Unable to create DirDraw object!!!", __FILE__, __LINE__);
            CoreSetExitCode(kExitFatal);
            CoreExitGame();
        }
        // Every port stays a plain 8-bit port; the wrapper only holds the
        // full-screen mode.
        g_UseDirDraw = 0;
    }
    if (plat::GetDesktopDepth() != 8) GraphicsFatal(1, 0, 0);
    if (!g_StartupSteps.CoreAllocScreenBuffers()) GraphicsFatal(1, 0, 0);
}

void CoreCenterWindow() {
    // The platform centres the real window; the system sees its window at
    // the desktop's centre, which for a window of the desktop's size is 0, 0.
}

int32_t GetPlatformId() { return 2; }
int32_t IsPlatformId(int32_t id) { return GetPlatformId() == id ? 1 : 0; }

int32_t GetWindowsPlatform() {
    if (IsPlatformId(0)) return 0;
    if (IsPlatformId(2)) return 2;
    if (IsPlatformId(1)) return 1;
    return 0;
}

const plat::AccelTable* LoadGameAccelerators(Instance) {
    if (g_program.accelerators) return g_program.accelerators;
    // The table the program's accelerator id names: the game's own; the
    // builder hands its table 151 in with the program's information.
    return g_program.accelId == kGameAcceleratorsId ? &g_GameAccelerators : nullptr;
}

void CoreExitGame() {
    // A second entry (a fatal report from inside the exit) ends at once.
    if (g_exiting.exchange(true)) plat::ExitProcess(CoreExitCode());

    plat::ConfinePointer(false);
    FreeCursorBuffers();
    if (!g_DirDrawFullScreen) RestoreDisplayMode();
    if (CursorHidWindowsCursor()) ShowCursorOn();
    if (g_DirDrawFullScreen && g_CoreDD) {
        CoreDD_Destroy(g_CoreDD);
    }
    CoreReleaseScreenPorts();
    CoreFreeWorkBuffers();
    DeleteGamePalette();
    CdCommand(8, 0, 0, 0);
    g_CdDeviceId = 0;
    plat::CapturePointer(false);
    Program().GameShutdown();
    CS_CloseSoundEngine();
    DestroyLog();
    plat::ReleaseInstanceLock();
    plat::ExitProcess(CoreExitCode());
}

void CoreFreeScreenBuffers() {
    CoreReleaseScreenPorts();
    CoreFreeWorkBuffers();
    plat::CapturePointer(false);
}

namespace {
plat::RGB g_systemColours[256];
}

void SaveSystemColours() { plat::GetPalette(g_systemColours); }
void RestoreSystemColours() { plat::SetPalette(0, 256, g_systemColours); }