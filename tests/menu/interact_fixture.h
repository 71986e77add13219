// Menus written by the test (a sheet of solid boxes and a .mnu file) and
// driven the way a player drives them: input posted to the platform layer,
// one pump pass, one MenuUpdate, on the fake clock.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "menu_fixture.h"
#include "support/pass_clock.h"

namespace menutest {

// Allocations through operator new since the program started.
long AllocationCount();

struct ItemSpec {
    int id = 1, type = 50;
    int sprite = -1, sprite2 = -1;
    int enabled = 1;
    int hotKey = 0;
    int state = 0, colour = -1, hoverColour = -1, align = -1, hoverHelp = 1;
    int hoverSprite = -1;
    int labels[4] = {-1, -1, -1, -1};
    int font = 1;
    int sound = 0;
    int link[3] = {-999, -999, 1};
    int blink[4] = {-1, 0, 0, -1};   // colour, on, period, sprite
    int animRun = 1;
    std::string text = "Item";
};

struct MenuSpec {
    int id = 2, kind = 2, sprite = -1, movable = 0, shown = 1, attached = 0, x = -1, y = -1;
    std::vector<ItemSpec> items;
};

inline std::string MenuText(const std::vector<MenuSpec>& menus, const std::string& sheet, int tipColour = 15) {
    auto n = [](int v) { return std::to_string(v); };
    std::string s = sheet + "\nTip:" + n(tipColour) + "\nColour:253\nFont:1\nfixed10\nNULL\nNULL\nNULL\n";
    for (const MenuSpec& m : menus) {
        s += "*\nMenu id:" + n(m.id) + "\nKind:" + n(m.kind) + "\nMovable:" + n(m.movable) + "\nShown:" + n(m.shown) +
             "\nSprite:" + n(m.sprite) + "\nV6:0\nV7:0\nAttached:" + n(m.attached) + "\nX:" + n(m.x) + "\nY:" + n(m.y) +
             "\nName:Menu\n";
        for (const ItemSpec& i : m.items) {
            s += "Id:" + n(i.id) + "," + n(i.link[0]) + "," + n(i.link[1]) + "," + n(i.link[2]) + "\nType:" + n(i.type) +
                 "\nFont:" + n(i.font) + "," + n(i.blink[0]) + "," + n(i.blink[1]) + "," + n(i.blink[2]) + "," +
                 n(i.blink[3]) + "\nEnabled:" + n(i.enabled) + "," + n(i.animRun) + "\nSprites:" + n(i.sprite) + "," +
                 n(i.hoverSprite) + "," + n(i.labels[0]) + "," + n(i.labels[1]) + "," +
                 n(i.labels[2]) + "," + n(i.labels[3]) + "\nKey:" + n(i.hotKey) + "\nState:" + n(i.state) + "," + n(i.colour) +
                 "," + n(i.hoverColour) + "," + n(i.align) + "," + n(i.hoverHelp) + "\nSecond:" + n(i.sprite2) +
                 "\nSound:" + n(i.sound) + "\nText:" + i.text + "\n";
        }
    }
    return s + "~\n";
}

// Sprites of the common sheet: each a solid box at its place.
inline std::vector<SheetBox> CommonSheet() {
    return {
        {0, 0, 640, 480, 1},       // 0 the background of menu 1
        {100, 100, 80, 20, 10},    // 1 button A up
        {100, 100, 80, 20, 11},    // 2 pressed
        {100, 100, 80, 20, 12},    // 3 disabled
        {300, 100, 80, 20, 20},    // 4 button B up
        {300, 100, 80, 20, 21},    // 5
        {300, 100, 80, 20, 22},    // 6
        {250, 250, 150, 100, 30},  // 7 a popup's background
        {260, 260, 50, 20, 31},    // 8 an item on it
        {400, 300, 100, 80, 40},   // 9 a movable menu's background
        {410, 310, 30, 20, 41},    // 10 an item on it
        {100, 200, 20, 20, 50},    // 11 box frame 0
        {100, 200, 20, 20, 51},    // 12 box frame 1
        {102, 202, 16, 16, 52},    // 13 tick (frame 2)
        {100, 230, 20, 20, 53},    // 14 a second box
        {104, 204, 12, 12, 54},    // 15 an icon
        {100, 260, 200, 20, 55},   // 16 a text field's base
        {500, 100, 10, 200, 56},   // 17 a vertical slider track
        {500, 100, 10, 200, 57},   // 18 a thumb as long as the track
        {300, 200, 60, 40, 58},    // 19 a spot picture
        {0, 0, 4, 4, 59},          // 20 a small spot face
        {560, 400, 80, 40, 60},    // 21 an area at the right edge
    };
}

// The background menu every screen has at the bottom of the stack.
inline MenuSpec Background() {
    MenuSpec m;
    m.id = 1;
    m.kind = 0;
    m.sprite = 0;
    return m;
}

class InteractTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        plat::UseFakeClock(true, 10000);
        CoreResetClocks();
        WriteFixedFont();
    }
    void TearDown() override {
        testsupport::StopClockEachPass();
        plat::UseFakeClock(false);
        MenuTest::TearDown();
    }
    void Load(const std::vector<MenuSpec>& menus, const std::vector<SheetBox>& sheet = CommonSheet(),
              int tipColour = 15) {
        WriteSheet("TEST.OBJ", SheetOf(sheet));
        WriteMenu("test.mnu", MenuText(menus, "TEST.OBJ", tipColour));
        ASSERT_EQ(MenuLoad("test.mnu"), 1);
        ASSERT_EQ(MenuBuildDrawStack(), 1);
        pm = pi = 0;
    }
    void Pump() {
        for (int i = 0; i < 4; ++i) CorePumpMessage();
    }
    int16_t Frame(Port* present = &GeneralPort) {
        return MenuUpdate(&ScreenPort, present, &PristinePort, &PicPort, &pm, &pi);
    }
    // One pump pass: one message.
    void PumpOne() { CorePumpMessage(); }
    // n clock ticks of 100 ms, one frame after each.
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            plat::AdvanceFakeTime(100);
            CorePumpMessage();
            Frame();
        }
    }
    void Press(int x, int y, int button = 1, int clicks = 1) {
        plat::InjectMouseButton(button, true, x, y, clicks);
        Pump();
        Frame();
    }
    void Release(int x, int y, int button = 1, int clicks = 1) {
        plat::InjectMouseButton(button, false, x, y, clicks);
        Pump();
        Frame();
    }
    void Move(int x, int y) {
        plat::InjectMouseMove(x, y);
        Pump();
        Frame();
    }
    // The screen's click handler: act, then forget the click.
    void Consume() {
        pm = pi = 0;
        CoreInput.leftReleased = CoreInput.rightReleased = 0;
    }
    // Every pump pass moves the fake clock on, so tick waits end.
    int16_t Attr(int16_t m, int16_t i, int16_t code, int16_t arg = 0) {
        int16_t v = arg;
        MenuGetAttr(m, i, code, &v);
        return v;
    }

    int16_t pm = 0, pi = 0;
};

}  // namespace menutest
