// Tooltips, centring, text fields and the items that change by themselves.
#include <cstring>

#include "interact_fixture.h"
#include "menu/menu_internal.h"
#include "sprite/cursor.h"

namespace {

using namespace menutest;
using MenuHelpTest = InteractTest;
using MenuTextFieldTest = InteractTest;
using MenuAnimationTest = InteractTest;

std::vector<MenuSpec> HelpScreen() {
    MenuSpec m;
    m.id = 2;
    ItemSpec a;
    a.type = 3, a.sprite = 1, a.sprite2 = 0, a.text = "Help of A";
    ItemSpec area;
    area.id = 2, area.type = 70, area.sprite2 = 21, area.text = "On the right";
    m.items = {a, area};
    return {Background(), m};
}

int CountColour(Port* port, const Rect16& r, uint8_t colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += PortGetPixel(port, int16_t(x), int16_t(y)) == colour;
    return n;
}

TEST_F(MenuHelpTest, TooltipAfterTheHoverDelayHiddenWhileAButtonIsHeld) {
    Load(HelpScreen());
    Frame();
    Frame();
    Move(120, 105);
    Rect16 box;
    EXPECT_EQ(MenuTooltipShown(&box), 0) << "not before the delay";
    Frame();
    EXPECT_EQ(MenuTooltipShown(&box), 0);
    // Entering the menu starts the delay; the item's tip comes after it.
    Ticks(3);
    Ticks(2);
    PortClear(&GeneralPort, 0);
    EXPECT_EQ(Frame(), 1);
    ASSERT_EQ(MenuTooltipShown(&box), 0) << "the draw port is clean again after presenting";
    box = Rect16{120, 100, 240, 140};
    EXPECT_GT(CountColour(&GeneralPort, box, 15), 50) << "the box reached the present port";
    EXPECT_EQ(CountColour(&ScreenPort, box, 15), 0);
    // Holding a button hides it; after the release it comes back after the delay.
    Press(120, 105);
    PortClear(&GeneralPort, 0);
    Frame();
    EXPECT_EQ(CountColour(&GeneralPort, box, 15), 0);
    Release(120, 105);
    Consume();
    Ticks(3);
    PortClear(&GeneralPort, 0);
    Frame();
    EXPECT_GT(CountColour(&GeneralPort, box, 15), 50);
}

// Leaving a screen while its tooltip box shows puts back what lay under it.
TEST_F(MenuHelpTest, UnloadingPutsBackTheScreenUnderAShowingTooltip) {
    Load(HelpScreen());
    Frame();
    Port* target = menu_internal::TargetPort();
    Port* help = menu_internal::HelpPort();
    ASSERT_NE(target, nullptr);
    ASSERT_NE(help, nullptr);
    const Rect16 box{100, 100, 260, 140};
    std::vector<uint8_t> before;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) before.push_back(PortGetPixel(target, int16_t(x), int16_t(y)));
    Rect16 shown;
    ASSERT_EQ(MenuTooltipDraw(help, nullptr, target, &shown, "Help of A", 0, 15, 3, 110, 105), 1);
    ASSERT_EQ(MenuTooltipShown(nullptr), 1);
    ASSERT_GT(CountColour(target, shown, 15) + CountColour(target, shown, 3), 50);
    MenuUnload();
    EXPECT_EQ(MenuTooltipShown(nullptr), 0);
    std::vector<uint8_t> after;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) after.push_back(PortGetPixel(target, int16_t(x), int16_t(y)));
    EXPECT_EQ(after, before);
}

TEST_F(MenuHelpTest, ABoxNearTheRightEdgeEndsInsideTheScreen) {
    Load(HelpScreen());
    MenuSetHoverMode(0);   // the shortest delay
    Move(600, 410);
    Ticks(6);
    Rect16 shown;
    EXPECT_EQ(MenuTooltipShown(&shown), 0);
    // Find the box in the present port: its right edge.
    int right = -1;
    for (int x = 639; x >= 400 && right < 0; --x)
        for (int y = 0; y < 480; ++y)
            if (PortGetPixel(&GeneralPort, int16_t(x), int16_t(y)) == 15) {
                right = x;
                break;
            }
    ASSERT_GT(right, 0);
    // "On the right" is 12 characters of 10 pixels: the box could not stand
    // right of the pointer, so it ends one pixel inside the screen less half
    // a cursor width.
    EXPECT_EQ(right, 640 - 1 - GetCursorWidth() / 2 - 1);
}

// A screen whose first menu (the tooltip's anchor) is a strip along the
// top: the box near the pointer reaches below it and moves up past the
// strip's top, off the top edge. It is not shown, in no frame: drawn, the
// next frame could not draw it again at that place and would leave its
// lower edge on the screen; refused, no later frame may draw it at the
// empty rectangle's place (the screen's top left corner).
TEST_F(MenuHelpTest, ABoxMovedUpPastItsAnchorLeavesNothingAtTheTopEdge) {
    std::vector<SheetBox> sheet = CommonSheet();
    sheet[0] = {0, 0, 640, 50, 1};
    Load(HelpScreen(), sheet);
    MenuSetHoverMode(0);
    PortClear(&GeneralPort, 0);
    Frame();
    Move(120, 105);
    for (int k = 0; k < 8; ++k) {
        Ticks(1);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 640; ++x)
                ASSERT_EQ(PortGetPixel(&GeneralPort, int16_t(x), int16_t(y)), PortGetPixel(&ScreenPort, int16_t(x), int16_t(y)))
                    << "frame " << k << " at " << x << "," << y;
    }
    Rect16 shown;
    EXPECT_EQ(MenuTooltipShown(&shown), 0);
}

TEST_F(MenuHelpTest, CentringAtEachDisplayMode) {
    struct Row {
        int16_t width, height, dx, dy;
    } rows[] = {{640, 480, 0, 0}, {800, 600, 80, 60}, {1024, 768, 192, 144}};
    for (const Row& r : rows) {
        displayWidth_ = r.width;
        displayHeight_ = r.height;
        StartAgain();
        std::vector<MenuSpec> menus = HelpScreen();
        MenuSpec placed;
        placed.id = 3, placed.sprite = 9, placed.x = 10, placed.y = 20;
        menus.push_back(placed);
        Load(menus);
        ASSERT_EQ(MenuCenterAll(), 1);
        EXPECT_EQ(Attr(1, 0, kMenuAttrX), r.dx) << r.width;
        EXPECT_EQ(Attr(2, 1, kAttrX), 100 + r.dx) << r.width;
        EXPECT_EQ(Attr(2, 1, kAttrY), 100 + r.dy) << r.width;
        // A menu with a place of its own moves by the offsets once.
        EXPECT_EQ(Attr(3, 0, kMenuAttrX), 10 + r.dx) << r.width;
        EXPECT_EQ(Attr(3, 0, kMenuAttrY), 20 + r.dy) << r.width;
    }
}

// ---- Text fields ---------------------------------------------------------------------
struct FieldFixture {
    char buffer[kMenuTextSize] = {};
    TextField field;
    void Init(const char* text, int width, int32_t maxLength, int32_t align) {
        std::snprintf(buffer, sizeof(buffer), "%s", text);
        const Rect16 r{100, 100, int16_t(100 + width), 120};
        TextFieldInit(&field, buffer, sizeof(buffer), &r, maxLength, align, TextFilterDefault, MenuFontRecord(1),
                      nullptr, 0, 0, 0, 1, 200);
        TextFieldActivate(&field);
    }
    static void Type(int c) {
        CoreInput.lastChar = uint8_t(c);
        TextFieldKey();
        CoreInput.lastChar = 0;
    }
};

TEST_F(MenuTextFieldTest, LimitsScrollingCaretAndFilter) {
    Load(HelpScreen());
    FieldFixture f;
    // The eleventh character of a 10-character field is refused.
    f.Init("", 300, 10, 0);
    for (int i = 0; i < 11; ++i) f.Type('a' + i);
    EXPECT_STREQ(f.buffer, "abcdefghij");
    EXPECT_EQ(f.field.caret, 10);
    // A 300-pixel text in 100 pixels shows what fits before the caret; the
    // window moves back one character per step.
    f.Init("abcdefghijklmnopqrstuvwxyz0123", 100, 100, 0);
    EXPECT_EQ(f.field.caret, 30);
    EXPECT_EQ(f.field.firstShown, 21);
    EXPECT_EQ(f.field.shownCount, 9);
    TextFieldSetCaret(&f.field, 21);
    EXPECT_EQ(f.field.firstShown, 20);
    TextFieldSetCaret(&f.field, 20);
    EXPECT_EQ(f.field.firstShown, 19);
    TextFieldSetCaret(&f.field, 0);
    EXPECT_EQ(f.field.firstShown, 0);
    // Deleting at 0 does nothing.
    f.Type(8);
    EXPECT_EQ(std::strlen(f.buffer), 30u);
    // A click left of centred text puts the caret at its end.
    f.Init("abc", 200, 50, 1);
    EXPECT_EQ(f.field.alignOffset, 85);
    TextFieldSetCaret(&f.field, 0);
    EXPECT_EQ(TextFieldCaretFromPoint(&f.field, 110, 105), 1);
    EXPECT_EQ(f.field.caret, 3);
    EXPECT_EQ(TextFieldCaretFromPoint(&f.field, 190, 105), 1);
    EXPECT_EQ(f.field.caret, 0);
    EXPECT_EQ(TextFieldCaretFromPoint(&f.field, 90, 105), 0);
    // Right alignment only while the text fits.
    f.Init("abc", 100, 50, 2);
    EXPECT_EQ(f.field.alignOffset, 70);
    f.Init("abcdefghijklmnop", 100, 50, 2);
    EXPECT_EQ(f.field.alignOffset, 0);
    // The default filter takes 32..168.
    struct Row {
        int c;
        bool taken;
    } filter[] = {{'a', true}, {31, false}, {168, true}, {200, false}, {' ', true}};
    for (const Row& r : filter) {
        f.Init("", 300, 50, 0);
        f.Type(r.c);
        EXPECT_EQ(f.field.length, r.taken ? 1 : 0) << r.c;
    }
    // A buffer smaller than the limit bounds the text.
    char tiny[4] = "";
    const Rect16 r{0, 0, 100, 20};
    TextFieldInit(&f.field, tiny, sizeof(tiny), &r, 100, 0, nullptr, MenuFontRecord(1), nullptr, 0, 0, 0, 1, 200);
    TextFieldActivate(&f.field);
    for (int i = 0; i < 10; ++i) FieldFixture::Type('x');
    EXPECT_STREQ(tiny, "xxx");
}

TEST_F(MenuTextFieldTest, TypingThroughTheFrameAndEnter) {
    MenuSpec m;
    m.id = 2;
    ItemSpec field;
    field.type = 100, field.sprite2 = 16, field.colour = 200, field.text = "";
    m.items = {field};
    Load({Background(), m});
    ASSERT_NE(MenuBeginTextEntry(2, 1, -1, 8), nullptr);
    EXPECT_EQ(Attr(2, 1, kAttrEntryLength), 8);
    plat::InjectText("Hi");
    PumpOne();
    Frame();
    PumpOne();
    Frame();
    EXPECT_STREQ(MenuFindItem(2, 1)->text, "Hi");
    plat::InjectKey(plat::VK_RETURN, 28, true);
    Pump();
    Frame();
    EXPECT_EQ(pm, 2);
    EXPECT_EQ(pi, 1);
    EXPECT_EQ(CoreInput.scanCode, 28) << "Enter stays for the screen";
    EXPECT_STREQ(MenuFindItem(2, 1)->text, "Hi");
    EXPECT_EQ(MenuEndTextEntry(0, 0), 1);
    EXPECT_EQ(MenuEndTextEntry(0, 0), 0);
    // Failures leave no field active.
    EXPECT_EQ(MenuBeginTextEntry(2, 9, -1, 8), nullptr);
    MenuSetAttr(2, 1, kAttrFontToo, 5);   // an empty font area
    EXPECT_EQ(MenuBeginTextEntry(2, 1, -1, 8), nullptr);
    EXPECT_EQ(TextFieldGetActive(), nullptr);
}

TEST_F(MenuTextFieldTest, AFieldOnAListRowFollowsItsEntry) {
    MenuSpec m;
    m.id = 2;
    ItemSpec row;
    row.type = 41, row.sprite2 = 16, row.state = 2, row.colour = 200;
    m.items = {row};
    Load({Background(), m});
    for (const char* text : {"first", "second"}) {
        MenuListEntry e;
        MenuListEntryInit(&e);
        e.listKey = 2;
        std::snprintf(e.text, sizeof(e.text), "%s", text);
        ASSERT_EQ(MenuListAdd(&e), 1);
    }
    ASSERT_NE(MenuBeginTextEntry(2, 1, 0, 20), nullptr);
    FieldFixture::Type('!');
    char text[64];
    MenuListGetText(2, 2, text, sizeof(text));
    EXPECT_STREQ(text, "second!");
    // The entry goes: typing changes no other entry.
    ASSERT_EQ(MenuListRemoveEntry(2, 2), 1);
    FieldFixture::Type('?');
    MenuListGetText(2, 1, text, sizeof(text));
    EXPECT_STREQ(text, "first");
}

// ---- Animation ----------------------------------------------------------------------
TEST_F(MenuAnimationTest, FramesAndBlinkingByTick) {
    MenuSpec m;
    m.id = 2;
    ItemSpec once;
    once.type = 221, once.sprite = 15, once.sprite2 = 11, once.state = 4, once.font = 1;
    ItemSpec slow = once;
    slow.id = 2, slow.type = 220, slow.font = 3;   // frame delay 3
    ItemSpec blink;
    blink.id = 3, blink.type = 61, blink.sprite = 1, blink.sprite2 = 11, blink.colour = 100;
    blink.blink[0] = 120, blink.blink[1] = 1, blink.blink[2] = 2, blink.blink[3] = 4;
    m.items = {once, slow, blink};
    Load({Background(), m});
    MenuAnimateItems();
    EXPECT_EQ(Attr(2, 1, kAttrFrame), 0) << "the switch is off after a load";
    MenuEnableItemAnimation(1);
    std::vector<int16_t> onceFrames, slowFrames;
    for (int tick = 0; tick < 9; ++tick) {
        MenuAnimateItems();
        onceFrames.push_back(Attr(2, 1, kAttrFrame));
        slowFrames.push_back(Attr(2, 2, kAttrFrame));
    }
    EXPECT_EQ(onceFrames, (std::vector<int16_t>{1, 2, 3, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Attr(2, 1, kAttrAnimRun), 0);
    EXPECT_EQ(slowFrames, (std::vector<int16_t>{1, 1, 1, 2, 2, 2, 3, 3, 3}));
    // A sprite that is neither the blink sprite nor the base stays; the
    // colour still alternates every second tick.
    std::vector<int16_t> colours;
    MenuSetAttr(2, 3, kAttrSprite, 2);
    for (int tick = 0; tick < 4; ++tick) {
        MenuBlinkItems();
        colours.push_back(Attr(2, 3, kAttrColour));
        EXPECT_EQ(Attr(2, 3, kAttrSprite), 2);
    }
    EXPECT_EQ(colours, (std::vector<int16_t>{120, 120, 100, 100}));
    // The frame runs the tick once per clock tick.
    MenuSetAttr(2, 2, kAttrFrame, 0);
    MenuSetAttr(2, 2, kAttrFrameCount, 0);
    Frame();
    Frame();
    EXPECT_EQ(Attr(2, 2, kAttrFrame), 1) << "one step, then the clock holds the next";
}

TEST_F(MenuAnimationTest, TravellingItemsStepAndArrive) {
    MenuSpec m;
    m.id = 2;
    ItemSpec target;
    target.type = 30, target.sprite = 15, target.sprite2 = 14;   // at 100, 230
    ItemSpec mover;
    mover.id = 2, mover.type = 240, mover.sprite = 15, mover.sprite2 = 11;
    mover.link[0] = 2, mover.link[1] = 1, mover.link[2] = 5;
    m.items = {target, mover};
    Load({Background(), m});
    // From 100, 218: the target lies 12 pixels below.
    struct Row {
        int16_t x, y, result, placeY;
    } steps[] = {{100, 218, 1, 223}, {100, 223, 1, 228}, {100, 228, 0, -999}};
    for (const Row& r : steps) {
        EXPECT_EQ(MenuMoveItemStep(0, 2, 2, r.x, r.y), r.result) << r.y;
        EXPECT_EQ(MenuFindItem(2, 2)->placeY, r.placeY) << r.y;
    }
    EXPECT_EQ(Attr(2, 2, kAttrEnabled), 0) << "arrived: disabled";
    EXPECT_EQ(MenuComposedInUse(), 0) << "its slot is free again";
    int16_t x = 0, y = 0;
    EXPECT_EQ(LineStep(0, 0, 12, 0, &x, &y, 5), 1);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(LineStep(0, 0, 12, 0, &x, &y, 12), 0);
    EXPECT_EQ(LineStep(0, 0, 3, 6, &x, &y, 2), 1);
    EXPECT_EQ(y, 2);
}

TEST_F(MenuAnimationTest, SpotsAndComposedSprites) {
    MenuSpec m;
    m.id = 2;
    ItemSpec spot;
    spot.type = 300, spot.sprite = 20, spot.sprite2 = 19, spot.state = 58;
    ItemSpec missing = spot;
    missing.id = 2, missing.state = 99;
    m.items = {spot, missing};
    for (int n = 3; n <= 13; ++n) {
        ItemSpec c;
        c.id = n, c.type = 30, c.sprite = 15, c.sprite2 = 11;
        m.items.push_back(c);
    }
    Load({Background(), m});
    MenuUpdate(&ScreenPort, nullptr, &PristinePort, nullptr, &pm, &pi);
    EXPECT_EQ(MenuPlaceSpotItem(2, 1), 1);
    EXPECT_EQ(MenuFindItem(2, 1)->placeX, 300);
    EXPECT_EQ(MenuFindItem(2, 1)->placeY, 200);
    EXPECT_EQ(MenuFindItem(2, 1)->hitRect.right, 304);
    EXPECT_EQ(MenuPlaceSpotItem(2, 2), 0);
    EXPECT_EQ(Attr(2, 2, kAttrEnabled), 0);
    EXPECT_EQ(Attr(2, 2, kAttrState), -1);

    // Capture, overwrite, restore: the pixels come back.
    PortClear(&ScreenPort, 0);
    Rect16 box{100, 200, 120, 220};
    PortFillRect(&ScreenPort, &box, 66);
    ASSERT_EQ(MenuComposeItemSprite(&ScreenPort, 2, 3, 0), 1);
    EXPECT_EQ(Attr(2, 3, kAttrSprite2Composed), 0);
    PortFillRect(&ScreenPort, &box, 5);
    ASSERT_EQ(MenuRestoreUnderItem(&ScreenPort, 2, 3, 100, 200), 1);
    EXPECT_EQ(PortGetPixel(&ScreenPort, 110, 210), 66);
    EXPECT_EQ(Attr(2, 3, kAttrSprite2Composed), -1);
    // Ten slots; the eleventh capture is refused with the report.
    for (int16_t n = 3; n <= 12; ++n) ASSERT_EQ(MenuComposeItemSprite(&ScreenPort, 2, n, 0), 1) << n;
    EXPECT_EQ(MenuComposeItemSprite(&ScreenPort, 2, 13, 0), 0);
    EXPECT_EQ(BoxCount("Too Many created sprites need to increase MENU_MAXSPRITEAREAS"), 1);
    // Capturing again reuses the item's own slot.
    EXPECT_EQ(MenuComposeItemSprite(&ScreenPort, 2, 3, 0), 1);
    EXPECT_EQ(MenuComposedInUse(), 10);
}

}  // namespace
