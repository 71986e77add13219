// Hot-spot buttons: the colour under the pointer names the button; presses
// pick its actions, a held repeat button fires on the clock.
#include <string>
#include <vector>

#include "interact_fixture.h"
#include "menu/hotspot.h"

namespace {

using namespace menutest;
using HotSpotTest = InteractTest;

// The log outlives a single test, so the tests that install these actions clear it before they
// start.
std::vector<std::string> g_calls;
// Both actions return their argument, so the result of HotSpotTrack tells which action of which
// button ran.
int16_t Left(int16_t a) {
    g_calls.push_back("left " + std::to_string(a));
    return a;
}
int16_t Right(int16_t a) {
    g_calls.push_back("right " + std::to_string(a));
    return a;
}

// A picture of two colour areas: 7 on the left half, 200 on the right.
void Paint() {
    PortClear(&PicPort, 0);
    const Rect16 left{0, 0, 320, 480}, right{320, 0, 640, 480};
    PortFillRect(&PicPort, &left, 7);
    PortFillRect(&PicPort, &right, 200);
}

TEST_F(HotSpotTest, TheColourUnderThePointerPicksTheButton) {
    g_calls.clear();
    Paint();
    // The colour found under the pointer is the index into this array, and 256 entries cover every
    // value an 8-bit pixel can have.
    std::vector<HotSpotButton> buttons(256);
    buttons[7].onLeft = Left, buttons[7].leftArgument = 70;
    buttons[7].onRight = Right, buttons[7].rightArgument = 71;
    buttons[7].onNone = HotSpotNone;
    buttons[200].onLeft = Left, buttons[200].leftArgument = 20;
    buttons[200].onNone = HotSpotCancel;
    int16_t delay = 0;
    // The count is part of each case because it bounds the lookup: with 10 entries, colour 200 has
    // no button and the answer is 0. Without a press the button's onNone decides, giving 0 for
    // HotSpotNone and -1 for HotSpotCancel.
    struct Case {
        const char* name;
        int16_t x, y, left, right;
        size_t count;
        int16_t result;
    } cases[] = {
        {"left press on 7", 10, 10, 1, 0, 256, 70},
        {"right press on 7", 10, 10, 0, 1, 256, 71},
        {"no press on 7", 10, 10, 0, 0, 256, 0},
        {"left press on 200", 400, 10, 1, 0, 256, 20},
        {"no press on 200: cancel", 400, 10, 0, 0, 256, -1},
        {"a short array has no button 200", 400, 10, 1, 0, 10, 0},
        {"outside the picture", -5, 10, 1, 0, 256, 0},
    };
    for (const Case& c : cases) {
        CoreInput.mouseX = c.x, CoreInput.mouseY = c.y;
        CoreInput.leftPressed = c.left, CoreInput.rightPressed = c.right;
        EXPECT_EQ(HotSpotTrack(&PicPort, buttons.data(), c.count, &delay), c.result) << c.name;
    }
    // HotSpotRun passes until an action answers.
    CoreInput.mouseX = 10, CoreInput.leftPressed = 0, CoreInput.rightPressed = 0;
    // The lambda captures nothing, so the counter has to be static. It is set to 0 separately
    // because a static keeps its value if the test runs again in the same process.
    static int frames = 0;
    frames = 0;
    EXPECT_EQ(HotSpotRun(&PicPort, buttons.data(), buttons.size(), &delay,
                         [] {
                             if (++frames == 3) CoreInput.leftPressed = 1;
                         }),
              70);
    // While no button is pressed, HotSpotNone answers 0 and the loop goes on. The third call sets
    // the press, and the action's 70 ends the run before a fourth.
    EXPECT_EQ(frames, 3);
}

TEST_F(HotSpotTest, ARepeatButtonFiresOnTheClockAndSpeedsUp) {
    g_calls.clear();
    Paint();
    std::vector<HotSpotButton> buttons(256);
    HotSpotButton& b = buttons[7];
    b.onLeft = Left, b.leftArgument = 1, b.repeat = 1, b.holdOff = 5, b.shortestDelay = 2, b.restartDelay = 6;
    int16_t delay = 6;
    CoreInput.mouseX = 10, CoreInput.mouseY = 10;
    CoreInput.leftDown = 1;
    CountdownClocks[kHotSpotClock] = 0;
    // Each firing shortens the delay by 2 until it reaches shortestDelay: 6, 4, 2, then 2 again.
    // With the clock at 3 nothing fires and the delay stays at 4. The clock is set by hand before
    // each pass, so no step depends on real time.
    struct Step {
        int32_t clock;      // the clock before the pass
        int16_t result, delayAfter;
    } steps[] = {{0, 1, 4}, {3, 0, 4}, {0, 1, 2}, {0, 1, 2}};
    for (const Step& s : steps) {
        CountdownClocks[kHotSpotClock] = s.clock;
        EXPECT_EQ(HotSpotTrack(&PicPort, buttons.data(), buttons.size(), &delay), s.result);
        EXPECT_EQ(delay, s.delayAfter);
    }
    // Released: the delay restarts and the clock holds off.
    CoreInput.leftDown = 0, CoreInput.leftReleased = 1;
    // On release the action is not called. The delay returns to restartDelay, 6, and the clock is
    // loaded with holdOff, 5.
    EXPECT_EQ(HotSpotTrack(&PicPort, buttons.data(), buttons.size(), &delay), 0);
    EXPECT_EQ(delay, 6);
    EXPECT_EQ(CountdownClocks[kHotSpotClock], 5);
}

TEST_F(HotSpotTest, TheCaptionIsDrawnAndShown) {
    Paint();
    std::vector<HotSpotButton> buttons(256);
    std::snprintf(buttons[7].caption, sizeof buttons[7].caption, "%s", "Go");
    const Rect16 r{10, 400, 200, 440};
    HotSpotSetCaption(&r, 0, 0, 99);
    // The two ports get different colours so that a pixel on the screen shows whether it was
    // restored: 5 if it came from the clean copy, 0 if untouched.
    PortClear(&PristinePort, 5);
    PortClear(&ScreenPort, 0);
    CoreInput.mouseX = 10, CoreInput.mouseY = 10;
    int16_t delay = 0;
    HotSpotTrack(&PicPort, buttons.data(), buttons.size(), &delay);
    // The right and bottom edges are exclusive, so 199,439 is the last pixel inside the rectangle.
    EXPECT_EQ(PortGetPixel(&ScreenPort, 199, 439), 5) << "the rectangle restored from the clean copy";
    EXPECT_EQ(PortGetPixel(&ScreenPort, 5, 5), 0) << "nothing outside it";
}

}  // namespace
