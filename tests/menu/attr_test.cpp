// The attribute interface, item text and the hit tests on menus written by
// the test.
#include "interact_fixture.h"

namespace {

using namespace menutest;
using MenuAttrTest = InteractTest;

// The menus come back in drawing order with the lowest, menu 1, first. The tests below reach menu
// 2 as menus[1] and its items by position, so items[0] is item 1 and items[3] is item 4. Whatever
// a test pushes afterwards becomes items[4]; reordering this list would redirect those tests
// without a compile error.
std::vector<MenuSpec> AttrScreen() {
    MenuSpec buttons;
    buttons.id = 2;
    ItemSpec a;
    a.id = 1, a.type = 50, a.sprite = 1, a.sprite2 = 0;
    ItemSpec b = a;
    b.id = 2, b.sprite = 4;
    ItemSpec pull;
    pull.id = 3, pull.type = 80, pull.sprite = 1, pull.sprite2 = 14;
    ItemSpec framed;
    framed.id = 4, framed.type = 30, framed.sprite = 15, framed.sprite2 = 11;
    buttons.items = {a, b, pull, framed};
    MenuSpec movable;
    movable.id = 3, movable.sprite = 9, movable.movable = 1;
    ItemSpec icon;
    icon.id = 1, icon.type = 20, icon.sprite = 10, icon.sprite2 = -1;
    movable.items = {icon};
    return {Background(), buttons, movable};
}

// One row per question to MenuGetAttr; item 0 addresses the menu itself. The same item can answer
// with two rectangles: item 4 gives 100 with width 20 for its base, and 104 with width 12 for its
// face.
TEST_F(MenuAttrTest, CodesAtMenuAndItemLevel) {
    Load(AttrScreen());
    struct Row {
        int16_t menu, item, code, arg, result, value;
    } rows[] = {
        {2, 1, 12, 0, 1, 100}, {2, 1, 13, 0, 1, 100}, {2, 1, 14, 0, 1, 80}, {2, 1, 15, 0, 1, 20},
        {2, 4, 12, 0, 1, 100}, {2, 4, 14, 0, 1, 20},    // a second-sprite type: its base
        {2, 4, 21, 0, 1, 104}, {2, 4, 23, 0, 1, 12},    // its face
        {2, 3, 12, 0, 1, 0},   {2, 3, 14, 0, 1, 0},     // type 80 has no rectangle
        {3, 0, 12, 0, 1, 400}, {3, 0, 13, 0, 1, 300}, {3, 0, 14, 0, 1, 100}, {3, 0, 4, 0, 1, 1},
        {3, 1, 12, 0, 1, 410}, {3, 1, 16, 0, 1, 410},
        {2, 0, 9, 0, 1, 4},    {2, 1, 10, 0, 1, 50},    {2, 1, 41, 0, 1, 1},
        {2, 1, 2, 0, 1, 0},    {2, 0, 3, 0, 1, 0},      // codes without a meaning
        {2, 1, 35, 6, 1, 0},   {2, 1, 35, 0, 1, -1},
        {2, 0, 30, 40, 1, 0},  {2, 1, 30, 45, 1, 0},
        {9, 0, 0, 0, 0, 0},    {2, 99, 0, 0, 0, 0},     // unknown menu and item
        {0, 0, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        // The same variable carries the argument in and the answer out. With code 35 it is a label
        // index: 0 reads the first label, which is -1, while 6 lies beyond the labels and reads 0
        // though the call still succeeds.
        int16_t v = r.arg;
        EXPECT_EQ(MenuGetAttr(r.menu, r.item, r.code, &v), r.result) << r.menu << "/" << r.item << " code " << r.code;
        EXPECT_EQ(v, r.value) << r.menu << "/" << r.item << " code " << r.code;
    }
    // The unknown numbers in the table (menus 0 and 9, item 99) are refused without a message box;
    // negative numbers do raise one, as the next test shows.
    EXPECT_TRUE(Boxes().empty());

    // A moved menu moves its items by the same offset.
    EXPECT_EQ(MenuSetAttr(3, 0, kMenuAttrX, 50), 1);
    EXPECT_EQ(MenuSetAttr(3, 0, kMenuAttrY, 60), 1);
    EXPECT_EQ(Attr(3, 0, kMenuAttrX), 50);
    // The menu went from 400 to 50, a shift of -350, so the icon authored at 410 now answers 60.
    EXPECT_EQ(Attr(3, 1, kAttrX), 60);
    EXPECT_EQ(Attr(3, 1, kAttrY), 70);
    EXPECT_EQ(Attr(3, 1, kAttrSpriteX), 410);   // the authored place stays
    // An explicit place wins over the sprite; the hit rectangle follows.
    EXPECT_EQ(MenuSetAttr(2, 1, kAttrPlaceX, 10), 1);
    EXPECT_EQ(MenuSetAttr(2, 1, kAttrPlaceY, 20), 1);
    EXPECT_EQ(Attr(2, 1, kAttrX), 10);
    EXPECT_EQ(Attr(2, 1, kAttrY), 20);
    // The item keeps its sprite's size of 80 by 20 at the new place, so the right edge is 10 + 80
    // = 90 and the bottom edge is 20 + 20 = 40.
    const Rect16 hit = MenuFindItem(2, 1)->hitRect;
    EXPECT_EQ(hit.left, 10);
    EXPECT_EQ(hit.right, 90);
    EXPECT_EQ(hit.bottom, 40);
}

TEST_F(MenuAttrTest, RefusalsAndLowBytes) {
    Load(AttrScreen());
    // A value no attribute would give here by chance, so a refused read can be seen to leave the
    // caller's variable untouched.
    int16_t v = 77;
    EXPECT_EQ(MenuGetAttr(-1, 0, kMenuAttrShown, &v), 0);
    EXPECT_EQ(v, 77);
    EXPECT_EQ(MenuSetAttr(2, -3, kAttrEnabled, 0), 0);
    // Reading and writing report a negative number with the same text, spacing included, and each
    // refused call adds exactly one box.
    EXPECT_EQ(BoxCount("MenuItem out of range. MainMenuID =-1 SubMenuID=0"), 1);
    EXPECT_EQ(BoxCount("MenuItem out of range. MainMenuID =2 SubMenuID=-3"), 1);
    EXPECT_EQ(MenuSetAttr(9, 1, kAttrColour, 3), 0);
    EXPECT_EQ(MenuSetAttr(2, 1, 3, 5), 1);   // accepted, nothing changes
    // The enabled flag keeps only the low byte and reads it back signed: 256 is 0x100 and leaves
    // 0, 0x1FF leaves 0xFF, which reads as -1. A nonzero value can therefore switch an item off.
    struct Row {
        int16_t written, stored;
    } bytes[] = {{256, 0}, {255, -1}, {1, 1}, {0x1FF, -1}};
    for (const Row& r : bytes) {
        ASSERT_EQ(MenuSetAttr(2, 1, kAttrEnabled, r.written), 1);
        EXPECT_EQ(Attr(2, 1, kAttrEnabled), r.stored) << r.written;
    }
    MenuSetAttr(2, 1, kAttrHoverHelp, 256);
    EXPECT_EQ(Attr(2, 1, kAttrHoverHelp), 0);
    // -99 is accepted only when both arguments carry it; paired with another negative number it is
    // refused.
    EXPECT_EQ(MenuInvalidate(-99, -98), 0);
    EXPECT_EQ(MenuInvalidate(-99, -99), 1);
    // Nothing answers without a loaded sheet.
    StartAgain();
    EXPECT_EQ(MenuGetAttr(2, 1, kAttrEnabled, &v), 0);
}

TEST_F(MenuAttrTest, TextsAreCutAndParametersBounded) {
    Load(AttrScreen());
    // 400 characters exceed both limits: the item keeps 255 of them, and the 8 byte buffer
    // receives 7 and the terminator. Both calls still return 1, so the result does not tell a
    // caller that text was cut.
    const std::string longText(400, 'x');
    EXPECT_EQ(MenuSetItemHelp(2, 1, longText.c_str()), 1);
    char small[8];
    EXPECT_EQ(MenuGetItemHelp(2, 1, small, sizeof(small)), 1);
    EXPECT_EQ(std::string(small), "xxxxxxx");
    EXPECT_EQ(std::strlen(MenuFindItem(2, 1)->help), 255u);
    EXPECT_EQ(MenuSetItemParam(2, 1, 35, 7, 6), 1);   // index beyond the labels: nothing stored
    // Index 5 is the last one that is stored. Index 6 above also returned 1, so only reading the
    // label back proves a write.
    EXPECT_EQ(MenuSetItemParam(2, 1, 35, 7, 5), 1);
    EXPECT_EQ(Attr(2, 1, kAttrLabelSprite, 5), 7);
    EXPECT_EQ(MenuSetItemTextQuiet(2, 9, "a"), 0);
}

TEST_F(MenuAttrTest, HitTests) {
    std::vector<MenuSpec> menus = AttrScreen();
    // Two overlapping items: the earlier wins.
    ItemSpec over;
    // Item 5 uses the same sprite as item 1 and so covers the same place; it can answer only once
    // item 1 is disabled.
    over.id = 5, over.type = 50, over.sprite = 1;
    menus[1].items.push_back(over);
    // A popup over the buttons.
    MenuSpec popup;
    popup.id = 4, popup.kind = 300, popup.sprite = 7, popup.shown = 0;
    ItemSpec pitem;
    pitem.id = 1, pitem.type = 50, pitem.sprite = 8;
    popup.items = {pitem};
    menus.push_back(popup);
    Load(menus);
    struct Row {
        int16_t x, y, menu, item;
    } rows[] = {{110, 105, 2, 1}, {310, 105, 2, 2}, {420, 315, 3, 1}, {5, 5, 0, 0}, {390, 120, 0, 0}};
    for (const Row& r : rows) {
        // Both start at -1 so that a miss is seen to write 0 into them, not merely to leave them
        // alone.
        int16_t m = -1, i = -1;
        EXPECT_EQ(MenuItemHitTest(r.x, r.y, &m, &i), r.menu ? 1 : 0) << r.x << "," << r.y;
        EXPECT_EQ(m, r.menu);
        EXPECT_EQ(i, r.item);
    }
    // Disabled items are passed by; hover help 0 hides the tooltip only.
    MenuSetAttr(2, 1, kAttrEnabled, 0);
    int16_t m = 0, i = 0;
    EXPECT_EQ(MenuItemHitTest(110, 105, &m, &i), 1);
    EXPECT_EQ(i, 5);
    MenuSetAttr(2, 1, kAttrEnabled, 1);
    MenuSetAttr(3, 1, kAttrHoverHelp, 0);
    // The two hit tests differ here: MenuHitTest respects the hover help flag, MenuItemHitTest
    // ignores it, so an item without a tooltip can still be clicked.
    EXPECT_EQ(MenuHitTest(420, 315, &m, &i), 0);
    EXPECT_EQ(MenuItemHitTest(420, 315, &m, &i), 1);
    // The open popup alone answers; a point on its background hits nothing.
    ASSERT_EQ(MenuSetAttr(4, 0, kMenuAttrShown, 1), 1);
    EXPECT_EQ(MenuOpenPopup(), 4);
    EXPECT_EQ(MenuItemHitTest(110, 105, &m, &i), 0);
    EXPECT_EQ(MenuItemHitTest(300, 300, &m, &i), 0);
    EXPECT_EQ(MenuItemHitTest(265, 265, &m, &i), 1);
    EXPECT_EQ(m, 4);
    // The background of a movable menu answers the drag test, its items do not.
    MenuSetAttr(4, 0, kMenuAttrShown, 0);
    // This point lies on menu 3 beside its icon; the popup had to be hidden first, since an open
    // one keeps the menus below from answering.
    EXPECT_EQ(MenuBackgroundHitTest(480, 370, &m), 1);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(MenuBackgroundHitTest(420, 315, &m), 0);
    // The lowest entry (menu 1) is drawn but never hit.
    EXPECT_EQ(MenuBackgroundHitTest(5, 5, &m), 0);
}

// One scan code serves three items through its modifier: 30 alone finds hot key 30, with Shift 30
// + 88 = 118, with Ctrl 30 + 176 = 206. Scan code 0 must match nothing.
TEST_F(MenuAttrTest, HotKeysBySetAndModifier) {
    std::vector<MenuSpec> menus = AttrScreen();
    menus[1].items[0].hotKey = 30;
    menus[1].items[1].hotKey = 118;
    menus[1].items[3].hotKey = 206;
    Load(menus);
    struct Row {
        uint8_t scan, keyCode;
        int16_t item;
    } rows[] = {{30, 0, 1}, {30, KC_SHIFT, 2}, {30, KC_CTRL, 4}, {31, 0, 0}, {0, 0, 0}};
    for (const Row& r : rows) {
        CoreInput.scanCode = r.scan;
        CoreInput.keyCode = r.keyCode;
        int16_t m = 0, i = 0;
        EXPECT_EQ(MenuHotKeyLookup(&m, &i), r.item ? 1 : 0) << int(r.scan) << "/" << int(r.keyCode);
        EXPECT_EQ(i, r.item);
    }
}

TEST_F(MenuAttrTest, PopupPausesAnimatedItemsAndAReloadForgetsThePause) {
    std::vector<MenuSpec> menus = AttrScreen();
    ItemSpec anim;
    anim.id = 5, anim.type = 220, anim.sprite = 15, anim.sprite2 = 11, anim.state = 4;
    menus[1].items.push_back(anim);
    MenuSpec popup;
    popup.id = 4, popup.kind = 300, popup.sprite = 7, popup.shown = 0;
    MenuSpec second = popup;
    second.id = 5;
    menus.push_back(popup);
    menus.push_back(second);
    Load(menus);
    ASSERT_EQ(MenuSetAttr(4, 0, kMenuAttrShown, 1), 1);
    // The pause is visible as a cleared enabled flag, the same flag the menu file sets.
    EXPECT_EQ(Attr(2, 5, kAttrEnabled), 0);
    // A second popup hides the first.
    ASSERT_EQ(MenuSetAttr(5, 0, kMenuAttrShown, 1), 1);
    EXPECT_EQ(Attr(4, 0, kMenuAttrShown), 0);
    EXPECT_EQ(MenuOpenPopup(), 5);
    ASSERT_EQ(MenuSetAttr(5, 0, kMenuAttrShown, 0), 1);
    // The item's own state has to survive the change from popup 4 to popup 5. Had the second popup
    // recorded the already paused 0, the item would stay off here.
    EXPECT_EQ(Attr(2, 5, kAttrEnabled), 1);
    EXPECT_EQ(MenuOpenPopup(), -1);

    // Paused, then the file loads again with the item disabled: hiding a
    // popup must not switch on what the old pause recorded.
    ASSERT_EQ(MenuSetAttr(4, 0, kMenuAttrShown, 1), 1);
    // items[4] is the animated item pushed above. Popup 4 is still open when the file loads again,
    // so a pause is on record at that moment.
    menus[1].items[4].enabled = 0;
    Load(menus);
    ASSERT_EQ(MenuSetAttr(4, 0, kMenuAttrShown, 0), 1);
    EXPECT_EQ(Attr(2, 5, kAttrEnabled), 0);
}

TEST_F(MenuAttrTest, ScrollBarThumbFollowsTheFirstRow) {
    MenuSpec m;
    m.id = 2;
    for (int n = 1; n <= 5; ++n) {
        ItemSpec row;
        // Each row's state holds the number of the list entry it shows, so the five rows begin at
        // entries 1 to 5.
        row.id = n, row.type = 41, row.sprite2 = 11, row.state = n;
        m.items.push_back(row);
    }
    ItemSpec bar;
    bar.id = 6, bar.type = 45, bar.sprite = 18, bar.sprite2 = 17;
    m.items.push_back(bar);
    Load({Background(), m});
    for (int n = 0; n < 20; ++n) {
        MenuListEntry e;
        MenuListEntryInit(&e);
        e.listKey = 2;
        ASSERT_EQ(MenuListAdd(&e), 1);
    }
    // Only the first row is moved, since the thumb is worked out from it. With 20 entries and 5
    // rows there are 20 - 5 + 1 = 16 first positions, and 900 / 16 = 56.25 is cut to 56.
    MenuSetAttr(2, 1, kAttrState, 9);
    ASSERT_EQ(MenuListUpdateScrollBar(2), 1);
    EXPECT_EQ(Attr(2, 6, kAttrSliderValue), 56);   // 9 x 100 / 16
    // The argument is the bar's own type, 45; the answer is the number of type 41 rows.
    EXPECT_EQ(Attr(2, 6, kAttrRowCount, 45), 5);
}

}  // namespace
