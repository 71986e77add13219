// Core services shared by both programs: process-wide state of the start-up,
// the message pump with its countdown clocks, and the window procedure with
// the shared input block and hot zones.
#pragma once
#include <cstdint>
#include <string>

#include "core/types.h"
#include "platform/platform.h"

// ---- Process-wide state kept by start-up -----------------------------------
extern plat::Wnd g_MainWindow;             // 0 until the window exists
extern const plat::AccelTable* g_AccelTable;
extern int32_t g_PlatformId;               // 0 Win32s, 1 Windows 95, 2 Windows NT
extern std::string g_StartDirectory;
extern Rect16 ScreenRect;
extern Rect16 FullScreenRect;

// ---- Message pump, timer and countdown clocks -------------------------------
constexpr int kCountdownClocks = 8;
extern int32_t CountdownClocks[kCountdownClocks];
extern uint32_t g_CoreCurrentTime;
extern uint32_t g_CoreLastTickTime;
extern int16_t g_CorePauseFlag;
extern plat::Msg g_CorePumpMsg;            // the message taken by the last pass

void CorePumpMessage();
void CorePauseLoop();
void CoreTimerProc(plat::Wnd w, uint32_t msg, uintptr_t id, uint32_t sysTime);
void CoreTickClocks();
void CoreWaitForMessage(uint32_t messageId);
uint32_t CoreGetTime();
// Does nothing: the step a wait loop, or a copy whose source is a window
// port, leaves empty.
void CoreEmptyStep();
void CoreResetClocks();   // start-up's time base: the first pass ticks at once

// A pass that finds nothing queued sleeps until the next tick or timer
// message is due, which is all a loop waiting for input or for its countdown
// clock needs. A loop paced by the millisecond clock says, while it runs,
// when its next step is due; the passes it makes then sleep no longer than
// that, and not at all once it is due (a loop that a message of one of its
// passes opens, a dialog, waits as before). The scope puts back what was in
// force before it.
class CorePumpPacing {
public:
    CorePumpPacing();
    ~CorePumpPacing();
    CorePumpPacing(const CorePumpPacing&) = delete;
    CorePumpPacing& operator=(const CorePumpPacing&) = delete;
    void DueAt(uint32_t ms);   // the loop's next step, on the millisecond clock
    void DueNow();             // the loop has a step to make at once

private:
    bool savedSet_;
    uint32_t savedAt_;
    int savedDepth_;
};
// One pass that waits for nothing: for code that pumps once on its way, to
// let a message through, rather than to wait for one.
void CorePumpPass();

// The exit code of the next CoreExitGame: the parameter of WM_QUIT when the
// pump took one, else what was set here (0 unless a fatal report set it).
void CoreSetExitCode(int code);
int CoreExitCode();
// Sets the code and runs the exit routine; for layers below start-up.
[[noreturn]] void CoreExitWithCode(int code);

// ---- Window procedure, input block and hot zones ----------------------------
enum KeyCode : uint8_t {
    KC_NONE = 0,
    KC_UP = 1,
    KC_DOWN = 2,
    KC_LEFT = 3,
    KC_RIGHT = 4,
    KC_DELETE = 5,
    KC_SHIFT = 6,
    KC_CTRL = 7,
    KC_ESC = 8,
    KC_SPACE = 9,
    KC_ENTER = 11,
    KC_PAD1 = 12,   // numeric pad 1 to 9: 12 to 20
    KC_PAD0 = 21,
    KC_ALT = 22,
    KC_F1 = 30,     // F1 to F12: 30 to 41
};

struct CoreInputBlock {
    int16_t mouseX = 0, mouseY = 0;
    int16_t anyDown = 0, leftDown = 0, rightDown = 0;
    int16_t leftPressed = 0, leftReleased = 0, rightPressed = 0, rightReleased = 0;
    int16_t doubleClick = 0, mouseMoved = 0;
    uint8_t keyCode = 0;
    uint8_t scanCode = 0;
    // 1 when the last key press was sent by a held key's auto-repeat.
    uint8_t keyRepeat = 0;
    uint8_t lastChar = 0;
    uint8_t lastTextChar = 0;
    // Left presses the window has taken, counting on (and wrapping): a
    // screen tells by it whether a release or double click it meets began
    // with a press of its own, however many messages a frame took.
    uint16_t leftPresses = 0;
    // Left double clicks the window has taken, counting on (and wrapping):
    // the second press of a double click comes as one and is no press.
    uint16_t leftDoubleClicks = 0;
    // Right presses the window has taken, counting on (and wrapping): a
    // waiting loop that samples the input now and then tells by it whether
    // a right click came in between, however few of its messages it saw.
    uint16_t rightPresses = 0;
    // Where the left button last went down and last came up: a screen that
    // samples the input now and then still knows where its click was made.
    int16_t leftPressX = 0, leftPressY = 0, leftReleaseX = 0, leftReleaseY = 0;
};
extern CoreInputBlock CoreInput;

// The key code for a virtual key, 0 for a key outside the table.
uint8_t KeyCodeFromVirtualKey(int vk);

struct HotZone {
    int16_t disabled = 0;
    int16_t singlePicture = 0;
    int16_t kind = 0;           // 0: push zone
    int16_t value = 0;
    Rect16 screen;
    Rect16 pictures[4];
    uint8_t flags[2] = {0, 0};
    void* data = nullptr;
    int16_t state = 0;
};
constexpr int kMaxHotZones = 64;
extern HotZone g_HotZones[kMaxHotZones];
extern int16_t g_HotZoneCount;
extern int16_t g_HotZoneLeftPressed, g_HotZoneRightPressed;   // 1-based, 0 none
extern int16_t g_HotZoneLeftClicked, g_HotZoneRightClicked;   // 1-based, 0 none

intptr_t CoreWindowProc(plat::Wnd w, uint32_t msg, uintptr_t wparam, intptr_t lparam);
// The shared handling of mouse and button messages, also run by the
// programs' pre-filters for the messages they take over.
void CoreHandleMouseMove(uintptr_t wparam, intptr_t lparam);
void CoreHandleDoubleClick(intptr_t lparam);
void CoreHotZoneLeftDown();
void CoreHotZoneLeftUp();
void CoreHotZoneRightDown();
void CoreHotZoneRightUp();
void CoreClearWindow();
// Reads the client rectangle into ScreenRect and FullScreenRect.
void CoreReadClientRect(int16_t* width, int16_t* height);

// Each module's reset (tests): the start-up state and the seats, the
// pump's clocks and exit code, the window procedure's input block and zones.
void StartupStateResetForTests();
void PumpResetForTests();
void WindowProcResetForTests();
