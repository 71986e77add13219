// What the window procedure and the message pump reach above the core: the
// program itself (the game or the builder, installed by its main before
// start-up), the exit routine (the start-up library's), the program's shell,
// the screen the window shows (the graphics library) and the sound device
// whose notices arrive as window messages (the sound library). Start-up
// installs the last four for both programs (InstallCoreInterfaces); until
// then, and in tests of the core alone, the headless implementations answer
// (nothing done, nothing ready, a failed mode switch, no movie waiting),
// but for the screen: the core's own reports through the log.
#pragma once
#include <cstdint>

#include "core/seat.h"
#include "platform/messages.h"

class IShell;

// ---- The program -------------------------------------------------------------
// What shared code asks of the program as a whole. Each program implements
// it and its main installs it before anything else; a test program installs
// its recorder or the program it tests, and the tools, benchmarks and fuzz
// targets the headless one. The seat holds no program of its own: a process
// that calls one of these with none installed ends at once, saying so,
// rather than running on with answers nobody chose. The resets for tests
// leave it as installed.
class IProgram {
public:
    // Right after the main window and its DC exist.
    virtual int32_t GameWindowCreated() = 0;
    // Offered every message first. Non-zero: handled; then *useDefault asks
    // for the default window procedure, else *result is the message result.
    virtual int32_t GameMessageFilter(plat::Wnd w, uint32_t msg, uintptr_t wparam, intptr_t lparam,
                                      int32_t* useDefault, intptr_t* result) = 0;
    // Each message taken while paused: non-zero dispatches it, 0 drops it.
    virtual int32_t GamePauseFilter() = 0;
    // After a successful switch to display mode 1..3.
    virtual int32_t GameDisplayModeChanged(int32_t mode) = 0;
    // The program's main routine, once start-up is done.
    virtual void RunGame() = 0;
    // The program's part of the one exit routine.
    virtual void GameShutdown() = 0;
    // The program's shell, which start-up installs (InstallCoreInterfaces).
    virtual IShell& ProgramShell() = 0;

protected:
    ~IProgram() = default;
};

extern ImplSeat<IProgram> g_ProgramSeat;
inline IProgram& Program() { return g_ProgramSeat.Get(); }

// ---- The exit routine --------------------------------------------------------
class IProgramExit {
public:
    // Ends the program through its exit routine: does not return.
    virtual void ExitGame() = 0;
    // Stops, closes and reopens the CD device (the window is destroyed).
    virtual void CdRestart() = 0;

protected:
    ~IProgramExit() = default;
};

class HeadlessProgramExit : public IProgramExit {
public:
    void ExitGame() override {}
    void CdRestart() override {}
};

extern ImplSeat<IProgramExit> g_ProgramExitSeat;
inline IProgramExit& ProgramExit() { return g_ProgramExitSeat.Get(); }

// ---- The program's shell ---------------------------------------------------
class IShell {
public:
    // Each pump pass: the storm's flashes and sounds, received network
    // notices and chat.
    virtual void StormEffectsTick() = 0;
    virtual void NetPumpTick() = 0;
    // The pump's idle step for a playing movie, how long that step may sleep,
    // and the palette a movie realises when the window asks.
    virtual void MovieTick() = 0;
    virtual uint32_t MovieIdleMs() = 0;
    virtual int32_t MovieRealizePalette() = 0;
    // A termination signal ends the program: what it says before its exit
    // routine runs.
    virtual void TerminationSignalled(int sig) = 0;

protected:
    ~IShell() = default;
};

class HeadlessShell : public IShell {
public:
    void StormEffectsTick() override {}
    void NetPumpTick() override {}
    void MovieTick() override {}
    uint32_t MovieIdleMs() override { return UINT32_MAX; }
    int32_t MovieRealizePalette() override { return 0; }
    void TerminationSignalled(int) override {}
};

extern ImplSeat<IShell> g_ShellSeat;
inline IShell& Shell() { return g_ShellSeat.Get(); }

// The neutral program: a window created, no message taken, messages while
// paused dropped, a display mode accepted, no main routine, nothing to shut
// down, the headless shell. What the tools, the benchmarks and the fuzz
// targets install: they run the libraries, never a program.
class HeadlessProgram : public IProgram {
public:
    int32_t GameWindowCreated() override { return 1; }
    int32_t GameMessageFilter(plat::Wnd, uint32_t, uintptr_t, intptr_t, int32_t*, intptr_t*) override { return 0; }
    int32_t GamePauseFilter() override { return 0; }
    int32_t GameDisplayModeChanged(int32_t) override { return 1; }
    void RunGame() override {}
    void GameShutdown() override {}
    IShell& ProgramShell() override { return shell_; }

private:
    HeadlessShell shell_;
};

// ---- The screen the window shows -------------------------------------------
// The plain report through the log (core/reports.h): the headless report.
int32_t CoreLogReport(const char* text, const char* suffix, int16_t type);

class IWindowScreen {
public:
    // Each pump pass with an 8-bit display: the palette's colour cycling.
    virtual void CyclePaletteTick() = 0;
    // WM_PAINT: the screen port copied to the display.
    virtual void PaintWindow() = 0;
    virtual void ShowCurrentCursor() = 0;
    virtual void ForceCursorRedraw() = 0;
    // A hot zone drawn in a state, and the hot-zone screen's step of WM_ACTIVATE.
    virtual void DrawHotspot(int zone, int state) = 0;
    virtual void HotZoneScreenRefresh() = 0;
    // A display-mode switch: the screen port cleared and given the new
    // client size.
    virtual void DisplayModeSwitched(int16_t width, int16_t height) = 0;
    // The full-screen wrapper's display mode: 1 done, 0 failed.
    virtual int32_t FullScreenSetMode(int32_t width, int32_t height, int32_t bits) = 0;
    // Reports of the core's loaders (a typed box).
    virtual int32_t MessageBoxTyped(const char* text, const char* suffix, int16_t type) = 0;
    // Every file the file wrappers open becomes the one a fatal graphics
    // report names.
    virtual int16_t SetErrorFileName(const char* name) = 0;

protected:
    ~IWindowScreen() = default;
};

// Nothing drawn, no box shown, nothing asked (0).
class HeadlessWindowScreen : public IWindowScreen {
public:
    void CyclePaletteTick() override {}
    void PaintWindow() override {}
    void ShowCurrentCursor() override {}
    void ForceCursorRedraw() override {}
    void DrawHotspot(int, int) override {}
    void HotZoneScreenRefresh() override {}
    void DisplayModeSwitched(int16_t, int16_t) override {}
    int32_t FullScreenSetMode(int32_t, int32_t, int32_t) override { return 0; }
    int32_t MessageBoxTyped(const char*, const char*, int16_t) override { return 0; }
    int16_t SetErrorFileName(const char*) override { return 0; }
};

// The core's own screen until start-up installs the graphics' (and in tests
// of the core alone): the loaders' reports through the log, a fatal one
// ending the program.
class LogWindowScreen final : public HeadlessWindowScreen {
public:
    int32_t MessageBoxTyped(const char* text, const char* suffix, int16_t type) override {
        return CoreLogReport(text, suffix, type);
    }
};

extern ImplSeat<IWindowScreen> g_WindowScreenSeat;
inline IWindowScreen& WindowScreen() { return g_WindowScreenSeat.Get(); }

// ---- The sound device ------------------------------------------------------
class ISoundDevice {
public:
    // The engine's step when it has no thread of its own (each pump pass).
    virtual void SoundPumpTick() = 0;
    virtual int32_t IsSoundReady() = 0;
    // MM_MCINOTIFY: a song ended; WM_SOUNDDONE: a sound ended.
    virtual void OnMIDINotify() = 0;
    virtual void OnSoundDone(int32_t handle, int32_t soundIndex) = 0;

protected:
    ~ISoundDevice() = default;
};

class HeadlessSoundDevice : public ISoundDevice {
public:
    void SoundPumpTick() override {}
    int32_t IsSoundReady() override { return 0; }
    void OnMIDINotify() override {}
    void OnSoundDone(int32_t, int32_t) override {}
};

extern ImplSeat<ISoundDevice> g_SoundDeviceSeat;
inline ISoundDevice& SoundDevice() { return g_SoundDeviceSeat.Get(); }

// ---- Tests only --------------------------------------------------------------
// Run at the end of every pump pass (the shipped programs never set it).
extern void (*g_TestPumpPass)();
