// The platform layer: the services the system needs from the machine it runs
// on (process, time, the one window and its messages, the indexed display,
// message boxes). Only code in src/platform includes SDL or POSIX headers.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/messages.h"

namespace plat {

// ---- Process -------------------------------------------------------------
// Records the command-line words, the program's base name and folder and the
// start directory. Called once by each program's main().
void ProcessInit(int argc, char** argv);
const std::vector<std::string>& CommandWords();   // words after the program name
const std::string& ProgramBaseName();             // "KEZRel"
const std::string& ProgramFolder();               // folder that holds the program
std::string CurrentDirectory();
bool IsHeadless();                                // KEZ_HEADLESS set: no window system is used

// Single-instance guard: a lock file held with flock for the life of the
// process. Returns true when this process holds the lock, false when another
// process does. The lock lies in KEZ_LOCK_DIR, else $XDG_RUNTIME_DIR, else
// the user's own folder kez-<uid> in $TMPDIR or /tmp; a missing folder is
// made (mode 0700). When no lock can be had the program still runs: the
// reason goes to standard error and InstanceLockProblem() keeps it.
bool AcquireInstanceLock(const std::string& name);
std::string InstanceLockFolder();
std::string InstanceLockPath(const std::string& name);
const std::string& InstanceLockProblem();   // "" when the last try held the lock
void ReleaseInstanceLock();

// Ends the process at once with the code: flushes standard streams, runs no
// static destructors, so other threads may still be running.
[[noreturn]] void ExitProcess(int code);
// Tests may install a handler that runs in place of the process end (it must
// not return); nullptr restores the real exit.
void SetExitHandler(void (*handler)(int code));

bool IsMainThread();

// ---- Termination signals ------------------------------------------------------
// SIGTERM, SIGINT and SIGHUP ask the program to end (a logout, a service
// manager, Ctrl+C in its terminal): no person closed it, so nothing is asked.
// Once installed, a signal is noted and the main thread woken wherever it
// waits; its next look at the queue (PeekMessage, which every loop, box and
// dialog makes), or the end of a box it waited in, runs the handler, once,
// which ends the process. A main thread
// that has not ended the process kTerminationGraceMs after the signal (held in
// the window system's own box, or in a long step that does not look at the
// queue) is ended from a watching thread: the temporary files of unfinished
// writes are removed, a line on standard error says so, and the exit code is
// 0. A signal the program was started to ignore (nohup) stays ignored.
// Installing again in the same process only changes the handler.
constexpr uint32_t kTerminationGraceMs = 1000;
void InstallTerminationSignals(void (*handler)(int sig));
int TerminationSignal();        // the first signal that asked; 0 none
bool TerminationUnderWay();     // the handler has been called
std::string SignalName(int sig);   // "SIGTERM"
// Runs the handler when a signal asked and it has not run yet (main thread).
void TerminateIfAsked();

// ---- Time ----------------------------------------------------------------
// 32-bit wrapping millisecond clock.
uint32_t GetTime();
// Tests: a fake clock that only moves when told to.
void UseFakeClock(bool on, uint32_t start = 0);
void SetFakeTime(uint32_t ms);
void AdvanceFakeTime(uint32_t ms);
bool FakeClockInUse();
// Tests: the real clock from now on, going on from the fake clock's time
// (a program driven fast to a screen then waits there as it would live).
void ContinueOnRealClock();

struct LocalTime { int year, month, day, hour, minute, second, millisecond; };
LocalTime GetLocalTime();
void SleepMs(uint32_t ms);

// ---- Window and messages --------------------------------------------------
using WndProc = intptr_t (*)(Wnd, uint32_t, uintptr_t, intptr_t);
using TimerProc = void (*)(Wnd, uint32_t, uintptr_t, uint32_t);

struct WindowDesc {
    std::string title;
    int width = 640, height = 480;    // the logical display mode
    // The builder's framed window: its client rectangle follows the window's
    // size (WM_SIZE after each change) and is shown 1:1. Otherwise the
    // client stays the logical display size and the picture is scaled.
    bool resizable = false;
    WndProc proc = nullptr;
};

// Creates the one window. Without a window system (headless) the window is
// virtual: messages, the presenter and the client rectangle all work.
Wnd CreateMainWindow(const WindowDesc& desc);
void DestroyWindow(Wnd w);            // sends WM_DESTROY to the window procedure
bool WindowExists(Wnd w);
void ShowWindow(Wnd w, bool show);
void SetWindowTitle(Wnd w, const std::string& utf8);
// The title the window shows, as the window system holds it (UTF-8).
std::string WindowTitle(Wnd w);
// The client rectangle: the logical display size, which a resizable window
// changes to its own size (shown 1:1, WM_SIZE sent); in any other window
// the real window only scales the picture.
void GetClientSize(Wnd w, int* width, int* height);
// A resizable window's client is kept within these sizes (0: no bound);
// the window system is told, and a size it gives beyond them is clamped.
void SetClientSizeLimits(Wnd w, int minWidth, int minHeight, int maxWidth, int maxHeight);
// Asks the window system for this window size, as a user dragging the
// frame would: the new client size arrives with the window's events. Does
// nothing headless.
void SetWindowSize(Wnd w, int width, int height);
// The virtual desktop: the display mode the system asked for, at 8 bits.
void GetDesktopSize(int* width, int* height);
int GetDesktopDepth();
// Changes the logical display size (a display-mode switch).
void SetLogicalSize(int width, int height);
void SetFullScreen(bool on);
bool IsFullScreen();

void PostMessage(Wnd w, uint32_t message, uintptr_t wparam, intptr_t lparam);   // any thread
void PostQuitMessage(int code);
// Takes the next message within [first, last] (both 0: any) off the queue,
// or only looks at it when remove is false. Never blocks.
bool PeekMessage(Msg* out, Wnd w, uint32_t first, uint32_t last, bool remove);
// Blocks until a message waits, but at most the given milliseconds.
void WaitMessage(uint32_t maxMs);
intptr_t DispatchMessage(const Msg& m);
intptr_t SendMessage(Wnd w, uint32_t message, uintptr_t wparam, intptr_t lparam);
intptr_t DefWindowProc(Wnd w, uint32_t message, uintptr_t wparam, intptr_t lparam);
bool TranslateMessage(const Msg& m);  // typed characters arrive as their own WM_CHAR records
// Drops every queued message (tests).
void FlushMessages();

// Timers: one WM_TIMER is delivered when due and the queue holds nothing
// else; missed intervals merge into one message.
bool SetTimer(Wnd w, uint32_t id, uint32_t intervalMs, TimerProc proc);
bool KillTimer(Wnd w, uint32_t id);
// Milliseconds until the next timer is due (UINT32_MAX when none).
uint32_t NextTimerDue();
// Tests: make the next SetTimer call fail.
void FailNextSetTimer();

// Accelerator table: a key-down of one of its keys, with exactly the
// modifier keys its flags name, becomes WM_COMMAND with its command id,
// dispatched at once; the key-down itself is consumed, and so is the
// character the key typed. Keys are virtual keys: letters follow the
// keyboard layout, the top-row digits are '0'..'9' by position on every
// layout, keypad digits are VK_NUMPAD0..9.
constexpr uint8_t FVIRTKEY = 0x01;   // the only kind of entry kept
constexpr uint8_t FSHIFT = 0x04;
constexpr uint8_t FCONTROL = 0x08;
constexpr uint8_t FALT = 0x10;
struct Accel {
    int vk;
    uint16_t command;
    uint8_t flags = FVIRTKEY;
};
struct AccelTable { std::vector<Accel> entries; };
// The command of a key pressed with the modifiers (kModShift...), 0 none.
uint16_t AcceleratorCommand(const AccelTable* table, int vk, uint8_t modifiers);
bool TranslateAccelerator(Wnd w, const AccelTable* table, const Msg& m);
// The modifier keys held now (kModShift...), as the key events left them;
// none after the window lost the focus.
uint8_t HeldModifiers();

// Mouse pointer
void ShowPointer(bool show);
// The system pointer shapes, by the window system's cursor identifiers;
// any other identifier shows the arrow.
constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_SIZEALL = 32646;
constexpr int IDC_NO = 32648;
constexpr int IDC_HAND = 32649;
constexpr int IDC_APPSTARTING = 32650;
void SetSystemPointer(int id);
int SystemPointer();          // the shape set last
constexpr int kSystemPointerSize = 32;   // width and height of a system pointer
// Where the last mouse message (or a warp) put the pointer, in the window's
// logical coordinates.
void GetPointerPosition(int* x, int* y);
void WarpPointer(int x, int y);
void ConfinePointer(bool on);
// Holds the pointer inside a rectangle of the window's logical coordinates
// (right and bottom exclusive); ConfinePointer(false) lets it go.
void ConfinePointerTo(int left, int top, int right, int bottom);
void CapturePointer(bool on);

// Input translation is tested through these: SDL events are turned into
// message records by the layer.
// repeat: a press that the key's auto-repeat sends while it is held.
void InjectKey(int vk, uint8_t scan, bool down, bool alt = false, bool repeat = false);
void InjectText(const std::string& latin1);
void InjectMouseButton(int button, bool down, int x, int y, int clicks);   // 1 left, 2 middle, 3 right
void InjectMouseMove(int x, int y);
void InjectCloseRequest();

// ---- Indexed display ------------------------------------------------------
struct RGB {
    uint8_t r, g, b;
    bool operator==(const RGB&) const = default;
};
// A block of 8-bit pixels: width x height, rows pitch bytes apart.
struct IndexedImage {
    const uint8_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
};
// Clips a copy of w x h pixels from (sx, sy) of a source of srcW x srcH to
// (dx, dy) of a destination of dstW x dstH, moving both corners together.
// False when nothing is left to copy.
bool ClipBlit(int srcW, int srcH, int dstW, int dstH, int* sx, int* sy, int* dx, int* dy, int* w, int* h);
// Presents w x h pixels from (sx, sy) of the image at (x, y) of the logical
// display, clipped to the image and to the display. They are in the kept
// frame at once; the window shows them at the next flush (FlushPresent),
// or at once when the window was last presented a display refresh ago.
void PresentRect(const IndexedImage& src, int sx, int sy, int x, int y, int w, int h);
// Replaces palette entries first..first+count-1; the last frame is shown
// through them at the next flush, and at once when a change before this one
// was not shown yet. With a window, palette presents are paced to the
// display's refresh (a 62-step fade lasts about a second); headless,
// nothing waits.
void SetPalette(int first, int count, const RGB* colours);
void GetPalette(RGB out[256]);
// Shows plain black in the window (the kept frame is untouched).
void FillWindowBlack();
// The window shows the rectangles presented since the last flush: its
// picture is drawn and presented once, however many rectangles came in, and
// not at all when nothing changed. The pump flushes at the end of each pass;
// every wait (WaitMessage, SleepMs, a message box, closing the window)
// flushes first; a palette change not yet shown is shown before the next
// one. Main thread only (elsewhere it does nothing).
void FlushPresent();
// How many times the window's picture was presented (headless: would have
// been); PresentCount counts the rectangles handed in.
int ScreenPresentCount();
// The part of the picture the next present brings to the window (right and
// bottom exclusive); false when none.
bool WindowChangedArea(int* left, int* top, int* right, int* bottom);
// The last presented frame (logical size, 8-bit) for screen shots and tests.
const std::vector<uint8_t>& PresentedFrame();
int PresentCount();
// Writes the window's picture (what the user sees) as RGB rows: with a
// window, the rendered window at its real size; headless, the last frame
// through the palette at the logical size.
bool ReadWindowRGB(std::vector<uint8_t>* rgb, int* width, int* height);
// Tests: every palette set while recording is kept, whole, in order.
void RecordPalettes(bool on);
const std::vector<std::vector<RGB>>& RecordedPalettes();
// Makes the window the active one with the input focus, when it is not.
void ActivateWindow(Wnd w);

// ---- Display -------------------------------------------------------------
// A display a person can see: $DISPLAY or $WAYLAND_DISPLAY is set and SDL was
// not told to use a driver that shows nothing (SDL_VIDEODRIVER dummy or
// offscreen, which tests pick on purpose).
bool DisplayThere();
bool InvisibleVideoDriver(const char* name);   // "dummy" or "offscreen"
// Why a window made through the chosen video driver would be seen by no one,
// or "" when it would be seen or an invisible driver was asked for on
// purpose. chosen is SDL's current driver, null when none could be started
// (sdlError then says why); requested is SDL_VIDEODRIVER.
std::string NoDisplayReason(const char* chosen, const char* requested, const std::string& sdlError);
// The code the program ends with when it needs a display and has none.
constexpr int kExitNoDisplay = 2;
// Outside KEZ_HEADLESS a program that opens its window where no one can see
// it would run on for ever unseen: with a reason from NoDisplayReason this
// says so on standard error, with what to do, and ends the process.
void EndUnlessSeen(const char* chosen, const std::string& sdlError);

// ---- Message boxes --------------------------------------------------------
// Shows an OK or Yes/No box with an icon and waits for the answer. Without a
// display the text goes to standard error and the answer comes from the
// script; a box is only ever shown from the main thread.
int MessageBox(const std::string& text, const std::string& caption, unsigned flags);
struct BoxRecord { std::string text, caption; unsigned flags; int answer; };
void SetMessageBoxScript(const std::vector<int>& answers);   // answers in order; then the default
const std::vector<BoxRecord>& MessageBoxLog();
void ClearMessageBoxLog();
// What goes on while a box drawn in the window waits for its answer, once
// a pass of its loop (a network game's sign of life); null: nothing.
void SetBoxTick(void (*tick)());
// Whether a box that goes to standard error (or is answered by the script)
// is written there; on unless a fuzz target, which refuses thousands of
// files a second on purpose, turns it off. The log keeps every box either way.
void SetMessageBoxEcho(bool on);
// How a box reaches the user: a scripted answer first; a real box on the
// main thread whenever a display is there, with or without the window (boxes
// before the window exists say why the program ends); else standard error.
enum class BoxWay { Script, RealBox, StandardError };
struct BoxSituation {
    bool scripted = false;        // the script holds an answer
    bool mainThread = true;
    bool headless = false;        // KEZ_HEADLESS
    bool display = false;         // DisplayThere()
};
BoxWay ChooseBoxWay(const BoxSituation& now);
// Tests: stands in for the window system's own box, with a display or not
// (called as that box is, in its place; -1 when no answer came, as when the
// box's process was ended); nullptr puts the real box back.
using WindowSystemBox = int (*)(const std::string& text, const std::string& caption, unsigned flags);
void SetWindowSystemBoxForTests(WindowSystemBox box);
// The system's notification sound of a kind (MB_ICON... values); recorded.
void MessageBeep(unsigned kind);
const std::vector<unsigned>& BeepLog();

// Resets every piece of layer state (tests), and then every reset that a
// module linked into the program registered with RegisterTestReset.
void ResetForTests();
// The layer a registered reset belongs to, as the libraries are layered:
// the resets run from the lowest layer up, so a module's reset finds the
// layers below it already fresh; within one layer in the order they were
// registered, which follows the link order, so no reset may rely on another
// of its own layer.
enum class ResetLayer : int {
    Platform = 0,
    Core = 1,
    Graphics = 2,
    Sound = 2,
    Records = 2,
    Menu = 3,
    Map = 3,
    Startup = 4,
    Rules = 5,
    Anim = 5,
    Combat = 6,
    AI = 6,
    Net = 6,
    Game = 7,
    Builder = 7,
};
// Adds a reset to those ResetForTests runs. A module registers from a
// static initialiser in its own unit, so only modules that the program
// links take part: a program that never decodes a movie does not pull in
// the movie player (and its libraries) to reset it.
void RegisterTestReset(ResetLayer layer, void (*reset)());
// Runs the registered resets, lowest layer first (ResetForTests ends so).
void RunRegisteredResets();
// Makes `name` a static object whose construction registers `reset`.
#define KEZ_REGISTER_TEST_RESET(name, layer, reset) \
    static const bool name = (::plat::RegisterTestReset(::plat::ResetLayer::layer, reset), true)

}  // namespace plat
