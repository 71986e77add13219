// The window procedure's input block, key codes and hot zones, fed with the
// message records the platform layer produces.
#include <gtest/gtest.h>

#include "core/core.h"
#include "platform/platform.h"
#include "support/fixture.h"

namespace {

// Gives each test a main window whose procedure is CoreWindowProc. Pump feeds it what was injected
// into the queue, while Send calls the procedure directly, past the queue, the accelerators and
// the translation, for tests that need exact message parameters.
class InputTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        plat::WindowDesc d;
        d.proc = CoreWindowProc;
        g_MainWindow = plat::CreateMainWindow(d);
        // Empties the queue after the window is made, so that a later Pump handles only what the
        // test itself injects.
        plat::FlushMessages();
    }
    // Everything queued goes through the pump's translate-and-dispatch path.
    void Pump() {
        plat::Msg m;
        while (plat::PeekMessage(&m, 0, 0, 0, true)) {
            // A key the accelerator table takes is finished here. It must come before translation
            // and dispatch, or the window would see the key down as well as the command.
            if (plat::TranslateAccelerator(g_MainWindow, g_AccelTable, m)) continue;
            plat::TranslateMessage(m);
            plat::DispatchMessage(m);
        }
    }
    void Send(uint32_t msg, uintptr_t wp, intptr_t lp) { CoreWindowProc(g_MainWindow, msg, wp, lp); }
};

// Code 0 means the key is not in the table. The keypad digits 1 to 9 run from 12 to 20 and its 0
// follows them at 21; F1 to F12 run from 30 to 41.
TEST_F(InputTest, KeyCodeTable) {
    struct {
        int vk;
        uint8_t code;
    } table[] = {
        {plat::VK_UP, 1},      {plat::VK_DOWN, 2},       {plat::VK_LEFT, 3},       {plat::VK_RIGHT, 4},
        {plat::VK_DELETE, 5},  {plat::VK_SHIFT, 6},      {plat::VK_CONTROL, 7},    {plat::VK_ESCAPE, 8},
        {plat::VK_SPACE, 9},   {plat::VK_RETURN, 11},    {plat::VK_NUMPAD0 + 1, 12}, {plat::VK_NUMPAD9, 20},
        {plat::VK_NUMPAD0, 21}, {plat::VK_MENU, 22},     {plat::VK_F1, 30},        {plat::VK_F12, 41},
        {'A', 0},              {plat::VK_TAB, 0},        {plat::VK_HOME, 0},       {plat::VK_BACK, 0},
    };
    for (const auto& row : table) EXPECT_EQ(KeyCodeFromVirtualKey(row.vk), row.code) << "vk " << row.vk;
}

// The key code and the scan code are kept apart: Q leaves the code of the left arrow in place but
// still stores its own scan code, 0x10.
TEST_F(InputTest, KeyOutsideTheTableKeepsTheLastCodeAndReleasesChangeNothing) {
    plat::InjectKey(plat::VK_SHIFT, 0x2A, true);
    plat::InjectKey(plat::VK_LEFT, 0x4B, true);
    Pump();
    EXPECT_EQ(CoreInput.keyCode, KC_LEFT);
    EXPECT_EQ(CoreInput.scanCode, 0x4B);
    plat::InjectKey('Q', 0x10, true);
    Pump();
    EXPECT_EQ(CoreInput.keyCode, KC_LEFT);   // Q is not in the table
    EXPECT_EQ(CoreInput.scanCode, 0x10);
    plat::InjectKey(plat::VK_LEFT, 0x4B, false);
    plat::InjectKey(plat::VK_SHIFT, 0x2A, false);
    Pump();
    EXPECT_EQ(CoreInput.keyCode, KC_LEFT);   // the pre-filter consumes releases
}

// Past a filter that lets releases through, the window procedure clears the
// key code on the release of a held movement or modifier key, and only then.
TEST_F(InputTest, ReleasingAMovementOrModifierKeyClearsTheKeyCode) {
    testsupport::Hooks().keyUpsReachTheWindow = true;
    struct {
        int vk;
        bool clears;
    } keys[] = {
        {plat::VK_SHIFT, true},  {plat::VK_CONTROL, true}, {plat::VK_UP, true},     {plat::VK_DOWN, true},
        {plat::VK_LEFT, true},   {plat::VK_RIGHT, true},   {plat::VK_DELETE, true}, {plat::VK_ESCAPE, false},
        {plat::VK_SPACE, false}, {plat::VK_F1, false},     {'Q', false},
    };
    for (const auto& k : keys) {
        // Every row starts from a pressed left arrow, so a clear shows whichever key is released:
        // letting go of Shift also wipes the code of the arrow.
        plat::InjectKey(plat::VK_LEFT, 0x4B, true);
        Pump();
        ASSERT_EQ(CoreInput.keyCode, KC_LEFT);
        plat::InjectKey(k.vk, 0x10, false);
        Pump();
        EXPECT_EQ(CoreInput.keyCode, k.clears ? KC_NONE : KC_LEFT) << "vk " << k.vk;
    }
}

TEST_F(InputTest, ControlKeysTypeTheirCharacters) {
    struct {
        int vk;
        uint8_t ch;
    } keys[] = {{plat::VK_RETURN, 13}, {plat::VK_BACK, 8}, {plat::VK_ESCAPE, 27}, {plat::VK_TAB, 9}};
    for (const auto& k : keys) {
        // Both fields are zeroed for each key, so that a character left from the row before cannot
        // pass the check.
        CoreInput.lastChar = CoreInput.lastTextChar = 0;
        plat::InjectKey(k.vk, 0x1C, true);
        Pump();
        EXPECT_EQ(CoreInput.lastChar, k.ch) << k.vk;
        EXPECT_EQ(CoreInput.lastTextChar, k.ch) << k.vk;
    }
    plat::InjectText("\xe9");   // an 8-bit character arrives as it is
    Pump();
    EXPECT_EQ(CoreInput.lastChar, 0xE9);
}

// The pump turns F10 to F12 into WM_COMMAND, with the table's id in the low word of wparam, before
// dispatch. F9 is not in the table and arrives as an ordinary key down.
TEST_F(InputTest, FunctionKeysTenToTwelveBecomeCommandsWithoutAKeyDown) {
    static const plat::AccelTable accel{{{plat::VK_F10, 40001}, {plat::VK_F11, 40002}, {plat::VK_F12, 40003}}};
    struct Seen {
        std::vector<std::pair<uint32_t, uintptr_t>> msgs;
    };
    static Seen seen;
    // The lambda captures nothing, so it records into a static, which outlives one run of the test
    // and has to be emptied first.
    seen.msgs.clear();
    plat::WindowDesc d;
    d.proc = [](plat::Wnd w, uint32_t msg, uintptr_t wp, intptr_t lp) -> intptr_t {
        seen.msgs.push_back({msg, wp});
        return CoreWindowProc(w, msg, wp, lp);
    };
    // A window of its own: everything afresh, the table set after.
    testsupport::ResetAll();
    g_AccelTable = &accel;
    g_MainWindow = plat::CreateMainWindow(d);
    plat::FlushMessages();
    CoreInput.keyCode = 0;
    for (int vk : {plat::VK_F10, plat::VK_F11, plat::VK_F12}) plat::InjectKey(vk, 0x44, true);
    plat::InjectKey(plat::VK_F9, 0x43, true);
    Pump();
    ASSERT_EQ(seen.msgs.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(seen.msgs[size_t(i)].first, plat::WM_COMMAND);
        EXPECT_EQ(plat::LoWord(seen.msgs[size_t(i)].second), 40001 + i);
    }
    EXPECT_EQ(seen.msgs[3].first, plat::WM_KEYDOWN);
    EXPECT_EQ(CoreInput.keyCode, KC_F1 + 8);   // only F9 reached the key handling
}

// The down fields follow the held state, while the pressed and released fields note the events: a
// release sets released and clears pressed. The last argument of the injection is the click count,
// and a press with count 2 sets doubleClick and leaves leftDown at 0.
TEST_F(InputTest, MouseButtonsAndDoubleClicks) {
    plat::InjectMouseButton(1, true, 100, 50, 1);
    Pump();
    EXPECT_EQ(CoreInput.mouseX, 100);
    EXPECT_EQ(CoreInput.mouseY, 50);
    EXPECT_EQ(CoreInput.leftDown, 1);
    EXPECT_EQ(CoreInput.anyDown, 1);
    EXPECT_EQ(CoreInput.leftPressed, 1);
    plat::InjectMouseButton(1, false, 101, 51, 1);
    Pump();
    EXPECT_EQ(CoreInput.leftDown, 0);
    EXPECT_EQ(CoreInput.leftReleased, 1);
    EXPECT_EQ(CoreInput.leftPressed, 0);
    plat::InjectMouseButton(1, true, 101, 51, 2);   // the second click of a double click
    Pump();
    EXPECT_EQ(CoreInput.doubleClick, 1);
    EXPECT_EQ(CoreInput.leftDown, 0);
    plat::InjectMouseButton(1, false, 101, 51, 2);
    Pump();

    plat::InjectMouseButton(3, true, 5, 6, 1);
    Pump();
    EXPECT_EQ(CoreInput.rightDown, 1);
    EXPECT_EQ(CoreInput.rightPressed, 1);
    plat::InjectMouseButton(3, false, 5, 6, 1);
    Pump();
    EXPECT_EQ(CoreInput.rightReleased, 1);
    EXPECT_EQ(CoreInput.rightPressed, 0);

    // Moving with the right button held sets the button state from the move.
    plat::InjectMouseButton(3, true, 5, 6, 1);
    // The move is queued behind the press, so it is handled last and its own button state is what
    // remains. x 700 becomes 639 and y -3 becomes 0.
    plat::InjectMouseMove(700, -3);   // clamped to the client area
    Pump();
    EXPECT_EQ(CoreInput.mouseX, 639);
    EXPECT_EQ(CoreInput.mouseY, 0);
    EXPECT_EQ(CoreInput.rightDown, 1);
    EXPECT_EQ(CoreInput.leftDown, 0);
    EXPECT_EQ(CoreInput.mouseMoved, 1);
}

// While paused, a move to (30, 40) with the left button held stores neither the position nor the
// button. Activating the window ends the pause.
TEST_F(InputTest, PausedMovesOnlyFlagTheMove) {
    g_CorePauseFlag = 1;
    Send(plat::WM_MOUSEMOVE, plat::MK_LBUTTON, plat::MakeLParam(30, 40));
    EXPECT_EQ(CoreInput.mouseX, 0);
    EXPECT_EQ(CoreInput.leftDown, 0);
    EXPECT_EQ(CoreInput.mouseMoved, 1);
    Send(plat::WM_ACTIVATE, plat::WA_ACTIVE, 0);
    EXPECT_EQ(g_CorePauseFlag, 0);
}

// Results number the zones from 1, and 0 means none, so g_HotZones[1] is reported as 2. The point
// (65, 65) lies in all three rectangles.
TEST_F(InputTest, HotZonesLastEnabledHitWinsAndClicksNeedPressAndReleaseOnOneZone) {
    g_HotZoneCount = 3;
    g_HotZones[0].screen = Rect16{0, 0, 100, 100};
    g_HotZones[1].screen = Rect16{50, 50, 150, 150};
    g_HotZones[2].screen = Rect16{60, 60, 70, 70};
    g_HotZones[2].disabled = 1;

    Send(plat::WM_LBUTTONDOWN, 0, plat::MakeLParam(65, 65));
    EXPECT_EQ(g_HotZoneLeftPressed, 2);   // zone 3 is disabled, zone 2 is later than zone 1
    Send(plat::WM_LBUTTONUP, 0, plat::MakeLParam(70, 70));
    EXPECT_EQ(g_HotZoneLeftClicked, 2);
    EXPECT_EQ(g_HotZoneLeftPressed, 0);

    // Cleared by hand, so that the 2 from the click above cannot be mistaken for the result of the
    // next one.
    g_HotZoneLeftClicked = 0;
    Send(plat::WM_LBUTTONDOWN, 0, plat::MakeLParam(10, 10));
    EXPECT_EQ(g_HotZoneLeftPressed, 1);
    // (120, 120) is inside zone 2 only, while the press was on zone 1, so no click is recorded.
    Send(plat::WM_LBUTTONUP, 0, plat::MakeLParam(120, 120));   // released over another zone
    EXPECT_EQ(g_HotZoneLeftClicked, 0);

    // Left and top edges belong to a zone, right and bottom do not. (100, 100) is therefore
    // outside zone 1, which ends there, and inside zone 2, which spans 50 to 150.
    Send(plat::WM_RBUTTONDOWN, 0, plat::MakeLParam(100, 100));   // right and bottom are outside zone 1
    EXPECT_EQ(g_HotZoneRightPressed, 2);
    Send(plat::WM_RBUTTONUP, 0, plat::MakeLParam(300, 300));
    EXPECT_EQ(g_HotZoneRightClicked, 0);
}

// An accepted change shows as one WM_SIZE reaching the window's own procedure, which the wrapper
// counts. The depth travels in wparam and the width in the low word of lparam. The two refused
// rows each break one condition: 16 bits at width 800, and 8 bits at width 1152.
TEST_F(InputTest, DisplayChangeOnlyForEightBitsAndTheThreeWidths) {
    struct Seen {
        int sizes = 0;
    };
    static Seen seen;
    seen.sizes = 0;
    plat::WindowDesc d;
    d.proc = [](plat::Wnd w, uint32_t msg, uintptr_t wp, intptr_t lp) -> intptr_t {
        if (msg == plat::WM_SIZE) ++seen.sizes;
        return CoreWindowProc(w, msg, wp, lp);
    };
    testsupport::ResetAll();
    testsupport::Hooks().messageFilterResult = 0;
    g_MainWindow = plat::CreateMainWindow(d);
    struct {
        int depth, width, sizes;
    } cases[] = {{8, 640, 1}, {8, 800, 1}, {8, 1024, 1}, {16, 800, 0}, {8, 1152, 0}};
    for (const auto& c : cases) {
        seen.sizes = 0;
        CoreWindowProc(g_MainWindow, plat::WM_DISPLAYCHANGE, uintptr_t(c.depth), plat::MakeLParam(c.width, 600));
        EXPECT_EQ(seen.sizes, c.sizes) << c.depth << " " << c.width;
    }
}

TEST_F(InputTest, DestroyingTheWindowPostsQuitWithZero) {
    // The timer is set before the window goes, so that the failing KillTimer at the end shows it
    // was removed along with the window.
    plat::SetTimer(g_MainWindow, 1, 50, CoreTimerProc);
    plat::DestroyWindow(g_MainWindow);
    plat::Msg m;
    // The quit message has to be the first one waiting in the queue, with exit code 0 in wparam.
    ASSERT_TRUE(plat::PeekMessage(&m, 0, 0, 0, true));
    EXPECT_EQ(m.message, plat::WM_QUIT);
    EXPECT_EQ(m.wparam, 0u);
    EXPECT_FALSE(plat::KillTimer(g_MainWindow, 1));   // timer 1 went with the window
}

}  // namespace
