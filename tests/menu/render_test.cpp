// The looks of every item type the menus draw themselves: enabled, pressed
// or chosen, disabled and hovered, as hashes of the composed screen.
#include <cstdio>

#include "interact_fixture.h"

namespace {

using namespace menutest;
using MenuRenderTest = InteractTest;

// Each test loads a background and one small menu, runs a frame and reads the result back from
// ScreenPort. The table test composes every row of kLooks afresh and compares ScreenHash with the
// row's golden; the two tests after it read single pixels, to pin down rules a hash cannot
// explain. ScreenHash is FNV-1a over the 640 x 480 pixels, row by row, and a change in exactly one
// pixel always gives another hash because each step is reversible. Attributes are set after the
// menu is loaded, and their effect is read only after the next Frame.
uint32_t ScreenHash() {
    uint32_t h = 2166136261u;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) h = (h ^ PortGetPixel(&ScreenPort, int16_t(x), int16_t(y))) * 16777619u;
    return h;
}

// kLooks fills these fields by position, so inserting or reordering one changes the meaning of
// every row. Rows share a golden where the pictures are equal: type 31 disabled has the hash of
// type 30 enabled, 0x2bd217b5, and the disabled framed icon has that of the disabled button with a
// second sprite, which is not drawn at all.
struct Look {
    const char* name;
    int type, sprite, sprite2, enabled, state;
    int label;         // label 0's sprite
    bool hover;        // the pointer rests on it
    uint32_t golden;
};

// Sprite numbers of the common sheet: 1 button frames (1..3), 11 box
// frames (11..13), 15 icon, 16 a wide plate.
const Look kLooks[] = {
    {"button up", 3, 1, 0, 1, 0, 15, false, 0x97e2d5c5u},
    {"button pressed", 3, 1, 0, 1, 1, 15, false, 0xf03713c5u},
    {"button disabled", 3, 1, 0, 0, 0, 15, false, 0x9f37cac5u},
    {"button disabled, second sprite", 3, 1, 5, 0, 0, 15, false, 0x74b80dc5u},
    {"icon button", 20, 1, 15, 1, 0, -1, false, 0x61c24d15u},
    {"icon button state 1", 20, 1, 15, 1, 1, -1, false, 0xf4e92c75u},
    {"framed icon", 30, 15, 11, 1, 0, -1, false, 0x2bd217b5u},
    {"framed icon disabled", 30, 15, 11, 0, 0, -1, false, 0x74b80dc5u},
    {"framed icon 31 disabled", 31, 15, 11, 0, 0, -1, false, 0x2bd217b5u},
    {"framed picture", 32, 15, 11, 1, 0, -1, false, 0x2bd217b5u},
    {"two-state frame", 33, 15, 11, 1, 0, -1, false, 0x2bd217b5u},
    {"two-state frame disabled", 33, 15, 11, 0, 0, -1, false, 0x044b7cf5u},
    {"two-state frame 34 disabled", 34, 15, 11, 0, 0, -1, false, 0x044b7cf5u},
    {"text button", 50, 1, 0, 1, 0, -1, false, 0xaf257305u},
    {"text button pressed", 50, 1, 0, 1, 1, -1, false, 0x3d7e6965u},
    {"text button disabled", 50, 1, 0, 0, 0, -1, false, 0x5911e185u},
    {"text button hovered", 50, 1, 0, 1, 0, -1, true, 0x3c6e71c5u},
    {"text panel", 60, 15, 11, 1, 0, -1, false, 0xe3546595u},
    {"text panel disabled", 60, 15, 11, 0, 0, -1, false, 0x002612e5u},
    {"text panel 61", 61, 15, 11, 1, 0, -1, false, 0xe3546595u},
    {"pull-down opener", 80, 1, 16, 1, 0, -1, false, 0xe0c1dba5u},
    {"pull-down opener disabled", 80, 1, 16, 0, 0, -1, false, 0xd156a5e5u},
    {"icon with text", 90, 15, 11, 1, 0, -1, false, 0xeddabbd5u},
    {"check box with text", 91, 15, 11, 1, 0, -1, false, 0xeddabbd5u},
    {"check box with text ticked", 91, 15, 11, 1, 1, -1, false, 0x7ec51dd5u},
    {"check box ticked", 92, 15, 11, 1, 1, -1, false, 0x20cf7cb5u},
    {"check box disabled", 92, 15, 11, 0, 0, -1, false, 0xd4948775u},
    {"radio with text", 110, 11, 14, 1, 0, -1, false, 0x039f57d5u},
    {"radio with text chosen", 110, 11, 14, 1, 1, -1, false, 0x52f615a5u},
    {"radio", 120, 11, 14, 1, 1, -1, false, 0xdd490945u},
    {"radio disabled", 120, 11, 14, 0, 0, -1, false, 0xe4230ca5u},
    {"drop-down button", 200, 1, 10, 1, 0, -1, false, 0xa2692e85u},
    {"drop-down button disabled", 200, 1, 10, 0, 0, -1, false, 0x59320a85u},
};

TEST_F(MenuRenderTest, EveryLookOfTheButtonsFramesAndBoxes) {
    // With the variable set, each hash is printed in the notation of the golden column; the
    // comparisons still run.
    const bool print = std::getenv("KEZ_PRINT_GOLDEN") != nullptr;
    for (const Look& look : kLooks) {
        MenuSpec m;
        m.id = 2;
        ItemSpec it;
        it.type = look.type, it.sprite = look.sprite, it.sprite2 = look.sprite2, it.enabled = look.enabled;
        it.state = look.state, it.colour = 200, it.hoverColour = 210, it.hoverSprite = look.hover ? 15 : -1;
        it.labels[0] = look.label;
        it.text = "Ab";
        m.items = {it};
        Load({Background(), m});
        g_MenuRemapState1[10] = 77;   // an icon in state 1 is drawn through the table
        // Start from a blank port, so that no pixel of the row before can enter this hash.
        PortClear(&ScreenPort, 0);
        if (look.hover) {
            // The injected move must be pumped before Frame, or the item would be drawn as not
            // hovered.
            plat::InjectMouseMove(130, 110);
            Pump();
        }
        Frame();
        const uint32_t hash = ScreenHash();
        if (print) std::printf("    %s: 0x%08xu\n", look.name, hash);
        // A golden of 0 means no hash is recorded yet: the row can be printed but is not compared.
        if (look.golden) {
            EXPECT_EQ(hash, look.golden) << look.name;
        }
    }
}

TEST_F(MenuRenderTest, ButtonFamilyRules) {
    MenuSpec m;
    m.id = 2;
    ItemSpec button;
    button.type = 3, button.sprite = 1, button.sprite2 = 0, button.labels[0] = 15;
    // The copy brings the button's label along, so labels[0] has to go back to -1 for a plain text
    // button.
    ItemSpec text = button;
    text.id = 2, text.type = 50, text.sprite = 4, text.colour = 200, text.labels[0] = -1, text.text = "I";
    m.items = {button, text};
    Load({Background(), m});
    Frame();
    EXPECT_EQ(PortGetPixel(&ScreenPort, 101, 101), 10);
    EXPECT_EQ(PortGetPixel(&ScreenPort, 140, 110), 54) << "labels over the face while up";
    MenuSetAttr(2, 1, kAttrState, 1);
    MenuSetAttr(2, 2, kAttrState, 1);
    Frame();
    EXPECT_EQ(PortGetPixel(&ScreenPort, 101, 101), 11);
    EXPECT_EQ(PortGetPixel(&ScreenPort, 140, 110), 11) << "no labels while pressed";
    // The text moves one pixel right and down while pressed: its first ink
    // column is one further right.
    auto firstInk = [] {
        // Columns are the outer loop, so the first hit is the leftmost column holding text colour
        // 200, whatever its row.
        for (int x = 300; x < 380; ++x)
            for (int y = 100; y < 120; ++y)
                if (PortGetPixel(&ScreenPort, int16_t(x), int16_t(y)) == 200) return x;
        // Without ink both calls would give -1, and the comparison below would still fail, as -1 +
        // 1 is not -1.
        return -1;
    };
    const int pressed = firstInk();
    MenuSetAttr(2, 2, kAttrState, 0);
    Frame();
    EXPECT_EQ(firstInk() + 1, pressed);
    // A disabled button with a second sprite above 0 is never drawn.
    MenuSetAttr(2, 1, kAttrSprite2, 5);
    // The second sprite alone does not hide the button; it takes both sprite2 above 0 and enabled
    // 0.
    MenuSetAttr(2, 1, kAttrEnabled, 0);
    Frame();
    // The earlier frames did put this button on the screen, so the flag must read 0 after a frame
    // that leaves it out.
    EXPECT_EQ(MenuFindItem(2, 1)->drawn, 0);
}

TEST_F(MenuRenderTest, IconButtonDrawsOnePixelInThroughTheStateTables) {
    MenuSpec m;
    m.id = 2;
    ItemSpec icon;
    icon.type = 20, icon.sprite = 11, icon.sprite2 = 15;
    m.items = {icon};
    Load({Background(), m});
    // The tables are indexed by the icon's own colour: sprite 15 is 54, so state 1 must show 77
    // and state 2 must show 88, while state 0 keeps 54.
    g_MenuRemapState1[54] = 77;
    g_MenuRemapState2[54] = 88;
    struct Row {
        int16_t state;
        uint8_t colour;
    } rows[] = {{0, 54}, {1, 77}, {2, 88}};
    // The port is not cleared between states, so setting the state has to be enough to get the
    // icon redrawn.
    for (const Row& r : rows) {
        MenuSetAttr(2, 1, kAttrState, r.state);
        Frame();
        EXPECT_EQ(PortGetPixel(&ScreenPort, 101, 201), r.colour) << r.state;
        EXPECT_EQ(PortGetPixel(&ScreenPort, 100, 200), 1) << "P itself stays the background";
    }
}

}  // namespace
