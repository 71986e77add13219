// The sample screens' texts keep clear of what stands beside them, drawn by
// the menu frame as the screens run it, on the two smaller screens: the
// difficulty screen's headings and descriptions keep a margin inside their
// plates, the settings screen's switch names stay clear of their ticks.
#include <utility>

#include "core/core.h"
#include "display/palette.h"
#include "sample_fixture.h"
#include "support/sample_palette.h"

namespace {

using menutest::SampleMenuTest;

class SampleLayout : public SampleMenuTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    SampleLayout() {
        displayWidth_ = GetParam().first;
        displayHeight_ = GetParam().second;
    }
    void Open(const char* file) {
        plat::UseFakeClock(true, 10000);
        CoreResetClocks();
        testsupport::LoadSamplePalette();
        ASSERT_EQ(MenuLoad(file), 1);
        ASSERT_EQ(MenuBuildDrawStack(), 1);
        ASSERT_EQ(MenuCenterAll(), 1);
    }
    void TearDown() override {
        plat::UseFakeClock(false);
        SampleMenuTest::TearDown();
    }
    // Two frames of the screen into the screen port, from a clear port.
    static void Draw() {
        int16_t pm = 0, pi = 0;
        PortClear(&ScreenPort, 0);
        MenuInvalidate(-99, -99);
        for (int i = 0; i < 2; ++i) MenuUpdate(&ScreenPort, &GeneralPort, &PristinePort, &PicPort, &pm, &pi);
    }
    static Rect16 Placed(int16_t menu, int16_t item) {
        int16_t x = 0, y = 0, w = 0, h = 0;
        MenuGetAttr(menu, item, kAttrX, &x);
        MenuGetAttr(menu, item, kAttrY, &y);
        MenuGetAttr(menu, item, kAttrWidth, &w);
        MenuGetAttr(menu, item, kAttrHeight, &h);
        return Rect16{x, y, int16_t(x + w), int16_t(y + h)};
    }
    // Pixels of the item's text colour in the rectangle.
    static int Ink(int16_t menu, int16_t item, const Rect16& r) {
        const uint8_t colour = uint8_t(MenuFindItem(menu, item)->colour);
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += PortGetPixel(&ScreenPort, int16_t(x), int16_t(y)) == colour;
        return n;
    }
};

// Each difficulty's heading and description, shown as the screen shows the
// chosen one's: written inside its plate with four clear columns at either
// end.
TEST_P(SampleLayout, DifficultyTextsKeepAMarginInsideTheirPlates) {
    ASSERT_NO_FATAL_FAILURE(Open("DiffLevel.mnu"));
    for (int16_t n = 0; n < 4; ++n) {
        for (int16_t item = 8; item <= 15; ++item) MenuSetAttr(2, item, kAttrEnabled, item / 2 == 4 + n ? 1 : 0);
        Draw();
        for (int16_t item : {int16_t(8 + 2 * n), int16_t(9 + 2 * n)}) {
            SCOPED_TRACE("item " + std::to_string(item));
            const Rect16 r = Placed(2, item);
            EXPECT_GT(Ink(2, item, r), 20) << "the text was drawn";
            EXPECT_EQ(Ink(2, item, {r.left, r.top, int16_t(r.left + 4), r.bottom}), 0) << "at the left edge";
            EXPECT_EQ(Ink(2, item, {int16_t(r.right - 4), r.top, r.right, r.bottom}), 0) << "at the right edge";
        }
    }
}

// Each switch's name and the tick at its left end: no letter on the tick
// or in the six columns after it, so the two never read as touching.
TEST_P(SampleLayout, SettingsNamesStayClearOfTheirTicks) {
    ASSERT_NO_FATAL_FAILURE(Open("settings.mnu"));
    Draw();
    for (int16_t name = 1; name <= 15; name = int16_t(name + 2)) {
        SCOPED_TRACE("switch item " + std::to_string(name));
        const Rect16 tick = Placed(2, int16_t(name + 1));
        ASSERT_GT(tick.right, tick.left);
        EXPECT_GT(Ink(2, name, Placed(2, name)), 20) << "the name was drawn";
        EXPECT_EQ(Ink(2, name, {tick.left, tick.top, int16_t(tick.right + 6), tick.bottom}), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SampleLayout, ::testing::Values(std::pair{640, 480}, std::pair{800, 600}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
