// Routines that shared code calls by name and each program defines in its
// own folder (the game in src/game, the builder in src/builder, tests in
// tests/support), and the hook pointers through which lower layers reach
// higher ones; start-up installs those.
#pragma once
#include <cstdint>

#include "platform/messages.h"

// ---- Hook routines, one version per program --------------------------------
int32_t GameWindowCreated();
// Offered every message first. Non-zero: handled; then *useDefault asks for
// the default window procedure, else *result is the message result.
int32_t GameMessageFilter(plat::Wnd w, uint32_t msg, uintptr_t wparam, intptr_t lparam, int32_t* useDefault,
                          intptr_t* result);
int32_t GamePauseFilter();
int32_t GameDisplayModeChanged(int32_t mode);
void RunGame();
void GameShutdown();
// The game's chance draw: 0 to n - 1 from the main-thread stream (0 for n of
// 0 or less). The engine's own draws never come from here.
int32_t Random(int32_t n);
// Names the caller of the next draws for the log of chance draws.
void RandomSetTag(const char* text);
// The sight hand-off's state for the draws that follow: 0 none, 1 a pass
// handed to the sight worker is running (the main thread must not draw; a
// draw it makes all the same stays its own and is reported), 2 a
// handed-over pass runs on the calling thread. The worker's draws and those
// during 2 come from the worker's stream and are counted as the worker's.
void RandomSetHandOver(int32_t state);

// ---- Hook pointers installed at start-up -----------------------------------
// Each entry starts as the neutral answer (nothing done, nothing ready, a
// failed mode switch, no movie waiting; the reports go to the log), so the
// core runs on its own in its tests; both programs install theirs
// (InstallCoreHooks, the game's and the builder's wiring) and their start-up
// checks name an entry left so. The test pass hook stays null by design.
// The plain report through the log (core/reports.h): the neutral report.
int32_t CoreLogReport(const char* text, const char* suffix, int16_t type);

struct CoreHookTable {
    // pump
    void (*StormEffectsTick)() = [] {};      // game only
    void (*NetPumpTick)() = [] {};           // game only: received network notices and chat
    void (*CyclePaletteTick)() = [] {};
    void (*SoundPumpTick)() = [] {};         // the sound engine's step when it has no thread
    void (*MovieTick)() = [] {};             // game only: the idle step
    uint32_t (*MovieIdleMs)() = [] { return UINT32_MAX; };       // how long the idle step may sleep for a playing movie
    void (*ExitGame)() = [] {};              // CoreExitGame: does not return
    // window procedure
    void (*PaintWindow)() = [] {};           // copy the screen port to the display
    void (*ShowCurrentCursor)() = [] {};
    void (*ForceCursorRedraw)() = [] {};
    int32_t (*MovieRealizePalette)() = [] { return int32_t(0); };  // game only
    int32_t (*IsSoundReady)() = [] { return int32_t(0); };
    void (*OnMIDINotify)() = [] {};
    void (*OnSoundDone)(int32_t handle, int32_t soundIndex) = [](int32_t, int32_t) {};   // WM_SOUNDDONE
    void (*CdRestart)() = [] {};             // stop, close and reopen the CD device
    void (*DrawHotspot)(int zone, int state) = [](int, int) {};
    void (*HotZoneScreenRefresh)() = [] {};  // the hot-zone screen step of WM_ACTIVATE
    // display-mode switch: clear the screen port and give the ports the new
    // client size
    void (*DisplayModeSwitched)(int16_t width, int16_t height) = [](int16_t, int16_t) {};
    // the full-screen wrapper's display mode (CoreDD_SetDisplayMode): 1 done, 0 failed
    int32_t (*FullScreenSetMode)(int32_t width, int32_t height, int32_t bits) = [](int32_t, int32_t, int32_t) { return int32_t(0); };
    // reports of the core's loaders (the display layer's typed box; without
    // it the core reports through LogErr and ends the program for type 1)
    int32_t (*MessageBoxTyped)(const char* text, const char* suffix, int16_t type) = CoreLogReport;
    // every file the file wrappers open becomes the one a fatal graphics
    // report names
    int16_t (*SetErrorFileName)(const char* name) = [](const char*) { return int16_t(0); };
    // a termination signal ends the program: what the program says before
    // its exit routine runs (the builder's log line)
    void (*TerminationSignalled)(int sig) = [](int) {};
    // tests only: run at the end of every pump pass (the shipped programs
    // never set it)
    void (*TestPumpPass)() = nullptr;
};

extern CoreHookTable CoreHooks;
