// The game's message pre-filter: what it takes over from the shared window
// procedure and the three-key chord.
#include <gtest/gtest.h>

#include "core/core.h"
#include "core/display.h"
#include "core/shell.h"
#include "game/gameflow.h"
#include "map/engine_reset.h"
#include "map/map.h"
#include "platform/dialog.h"
#include "platform/platform.h"
#include "support/fixture.h"

namespace {

// Sends window messages through the program's filter and checks its return value (1 handled, 0
// passed on), its two output values and the globals it changes. SetUp gives each test a main
// window using the shared window procedure and an event log that is off, so a test sees only the
// changes its own messages make.
class PreFilterTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        g_EventLogOn = 0;
        plat::WindowDesc d;
        d.proc = CoreWindowProc;
        g_MainWindow = plat::CreateMainWindow(d);
    }
    int32_t Filter(uint32_t msg, uintptr_t wp, intptr_t lp = 0) {
        // No row of the tests expects a handled message to give 7, so a 7 left afterwards shows
        // that the filter did not write the value.
        useDefault_ = 7;
        result_ = 7;
        return Program().GameMessageFilter(g_MainWindow, msg, wp, lp, &useDefault_, &result_);
    }
    int32_t useDefault_ = 0;
    intptr_t result_ = 0;
};

TEST_F(PreFilterTest, ChordKeysHeldTogetherOpenTheCheatDialog) {
    // The answer must be queued before the keys are sent, because the dialog runs inside the
    // Filter call that completes the chord.
    plat::SetDialogScript({{false, ""}});   // the dialog, cancelled
    for (char c : {'z', 'k', 'e'}) EXPECT_EQ(Filter(plat::WM_CHAR, uintptr_t(c)), 0);
    EXPECT_EQ(g_EventLogOn, 1);   // the dialog starts the event log

    g_EventLogOn = 0;
    Filter(plat::WM_CHAR, 'k');
    Filter(plat::WM_CHAR, 'e');
    // WM_KEYUP carries a virtual key code, which is the capital letter, while WM_CHAR carries the
    // typed character; the release of 'E' therefore has to cancel the typed 'e'.
    EXPECT_EQ(Filter(plat::WM_KEYUP, 'E'), 1);   // a release in between
    Filter(plat::WM_CHAR, 'z');
    EXPECT_EQ(g_EventLogOn, 0);

    for (char c : {'K', 'E', 'Z'}) Filter(plat::WM_CHAR, uintptr_t(c));   // shifted letters do not count
    EXPECT_EQ(g_EventLogOn, 0);
}

TEST_F(PreFilterTest, AltTwoStopsTheEventLog) {
    g_EventLogOn = 1;
    // The message is acted on and still passed on, hence 0.
    EXPECT_EQ(Filter(plat::WM_SYSCHAR, '2'), 0);
    EXPECT_EQ(g_EventLogOn, 0);
}

TEST_F(PreFilterTest, HandledMessagesAndTheirResults) {
    struct {
        uint32_t msg;
        uintptr_t wp;
        int32_t handled;
        intptr_t result;
    } table[] = {
        {plat::WM_KEYUP, 'A', 1, 0},
        {plat::WM_COMMAND, 40001, 1, 0},
        {plat::WM_HSCROLL, 0, 1, 0},
        {plat::WM_VSCROLL, plat::SB_LINEDOWN, 1, 1},
        {plat::WM_VSCROLL, plat::SB_PAGEUP, 1, 1},
        {plat::WM_VSCROLL, 8, 1, 0},
        {plat::WM_SIZING, 0, 1, 1},
        {plat::WM_LBUTTONDBLCLK, 0, 1, 0},
        {plat::WM_PAINT, 0, 0, 7},
        {plat::WM_KEYDOWN, plat::VK_UP, 0, 7},
    };
    for (const auto& row : table) {
        EXPECT_EQ(Filter(row.msg, row.wp), row.handled) << std::hex << row.msg;
        EXPECT_EQ(result_, row.result) << std::hex << row.msg;
        // An unhandled message leaves useDefault_ at its marker, so only handled rows are held to
        // 0.
        if (row.handled) {
            EXPECT_EQ(useDefault_, 0) << std::hex << row.msg;
        }
    }
}

// The F10 to F12 commands clear the anchor and leave the display mode alone.
TEST_F(PreFilterTest, CommandsClearTheSelectionAnchorAndSwitchNoMode) {
    g_DisplayWidth = 800;
    g_DisplayHeight = 600;
    for (uintptr_t command : {40001u, 40002u, 40003u}) {
        // Set again for each command; otherwise the first one would clear it and the later checks
        // would prove nothing.
        g_SelectionAnchorSet = 1;
        Filter(plat::WM_COMMAND, command);
        EXPECT_EQ(g_SelectionAnchorSet, 0) << command;
        EXPECT_EQ(g_DisplayWidth, 800) << command;
        EXPECT_EQ(g_DisplayHeight, 600) << command;
    }
}

TEST_F(PreFilterTest, SizeBeforeTheMapEngineIsReadyChangesNoRectangle) {
    ScreenRect = Rect16{0, 0, 1, 1};
    // The message counts as handled even though the rectangle stays as it was.
    EXPECT_EQ(Filter(plat::WM_SIZE, 0), 1);
    EXPECT_EQ(ScreenRect.right, 1);
}

TEST_F(PreFilterTest, MouseMoveKeepsTheInputBlock) {
    // The button state comes from the move message's own flags: leftDown becomes 1 with no button
    // message sent.
    Filter(plat::WM_MOUSEMOVE, plat::MK_LBUTTON, plat::MakeLParam(12, 34));
    EXPECT_EQ(CoreInput.mouseX, 12);
    EXPECT_EQ(CoreInput.mouseY, 34);
    EXPECT_EQ(CoreInput.leftDown, 1);
    EXPECT_EQ(CoreInput.mouseMoved, 1);
}

}  // namespace
