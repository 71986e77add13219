// Sprite areas, the sprite getters and drawer, the clip rectangle, and the
// draw stack.
#include "menu_fixture.h"

namespace {

using namespace menutest;

// Checks where menu sprites come from and in which order menus are stacked. Sprites reach the
// getters and the drawer from three sources: the sheet a menu file names, a caller's set
// registered under an area number, and composed sprites stored one at a time. The fixture builds
// the first two through real files, and loading a menu forgets the registered areas, so a test
// needing both calls LoadSheet before MenuSetSpriteArea. The DrawStack tests load menus or push
// entries by hand, then check sorting, capacity, searching and removal. Refusals are checked by
// return value and, where one is expected, by the logged message box.
class MenuSprites : public MenuTest {
protected:
    // A loaded file whose sheet holds n sprites.
    void LoadSheet(int n) {
        // The tests read sprite i of this sheet as a 10 x 10 box at (10 i, 20), so sprite 39
        // starts at x = 390; sprites 0 to 2 have colours 10 to 12. The menu text names the sheet,
        // so both files are written before MenuLoad.
        WriteSheet("S.OBJ", SheetOfCount(n));
        WriteMenu("s.mnu", "S.OBJ\n1:-1\n2:253\n3:1\nNULL\nNULL\nNULL\nNULL\n" + MenuLines(1, 0, 0) + "~\n");
        ASSERT_EQ(MenuLoad("s.mnu"), 1);
        ASSERT_EQ(MenuBuildDrawStack(), 1);
    }
    // Sprites for a caller's set: 10 x 10 boxes at (5 i, 7).
    void MakeSet(int n) {
        SpriteFileImage image;
        for (int i = 0; i < n; ++i) {
            // The canvas grows with i so that the box always fits: for i = 2 it is 30 wide and the
            // box fills columns 10 to 19 and rows 7 to 16.
            std::vector<uint8_t> px(size_t(20 + 5 * i) * 20, 0);
            PixelView v{px.data(), 20 + 5 * i, 20 + 5 * i, 20};
            for (int y = 7; y < 17; ++y)
                for (int x = 5 * i; x < 5 * i + 10; ++x) px[size_t(y) * size_t(20 + 5 * i) + size_t(x)] = 77;
            image.AddBox(v, Rect16{int16_t(5 * i), 7, int16_t(5 * i + 10), 17}, 0, 0, 0);
        }
        Write("Obj/set.obj", image.Finish());
        int16_t slot = -1;
        int32_t count = 0;
        ASSERT_EQ(SpriteFileOpen((Root() + "Obj/set.obj").c_str(), &slot, &count), 1);
        int64_t size = 0;
        ASSERT_EQ(SpriteFileRangeSize(slot, 0, count - 1, &size), 1);
        // Whole 8-byte words keep the sprite data aligned, and the extra word covers the
        // remainder: 20 bytes give 20 / 8 + 1 = 3 words, or 24 bytes.
        block.assign(size_t(size / 8 + 1), 0);
        table.assign(size_t(count), nullptr);
        ASSERT_EQ(SpriteFileReadRange(slot, 0, count - 1, block.data(), int64_t(block.size() * 8), table.data(),
                                      nullptr),
                  1);
        SpriteFileClose(slot);
        // The set borrows table's storage and does not own it, so table must not be resized while
        // the set is in use.
        set.images = table.data();
        set.count = count;
    }
    // These are members because the registered set is used long after MakeSet returns; as locals
    // they would leave set.images dangling.
    std::vector<uint64_t> block;
    std::vector<Sprite*> table;
    SpriteSet set;
};

TEST_F(MenuSprites, AreaRegistry) {
    MakeSet(3);
    struct Case {
        int16_t area;
        int16_t result;
    };
    // The order matters: the last case is refused only because the first one has already taken
    // area 10. Areas 11 and -1 lie outside 1 to 10.
    for (const Case c : {Case{10, 1}, Case{1, 1}, Case{11, 0}, Case{-1, 0}, Case{10, 0}}) {
        EXPECT_EQ(MenuSetSpriteArea(c.area, &set), c.result) << c.area;
    }
    // Area 0 is lent only while no sheet is loaded.
    EXPECT_EQ(MenuSetSpriteArea(0, &set), 1);
    EXPECT_EQ(MenuSetSpriteArea(0, &set), 0);
    // With no sheet loaded, the count is that of the lent set.
    EXPECT_EQ(MenuSheetCount(), 3);
    LoadSheet(4);   // the load forgets the lent set and the areas
    EXPECT_EQ(MenuSetSpriteArea(0, &set), 0);
    // Area 10 was taken before the load, so success here shows that the load released it.
    EXPECT_EQ(MenuSetSpriteArea(10, &set), 1);
    EXPECT_EQ(MenuSetSpriteArea(0, nullptr), 0);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MenuSprites, GettersAndBounds) {
    LoadSheet(40);
    MakeSet(3);
    ASSERT_EQ(MenuSetSpriteArea(2, &set), 1);
    struct Case {
        int16_t offset, area, composed;
        int16_t x, y, w, h;
        const char* box;   // the LogErr text, if any
    };
    // An offset at or past the count is logged, while offset -1, an empty area and an area out of
    // range give zeros silently. The count is the first bad offset: 40 for the sheet, 3 for the
    // set in area 2.
    const Case cases[] = {
        {0, 0, -1, 0, 20, 10, 10, nullptr},
        {39, 0, -1, 390, 20, 10, 10, nullptr},
        {40, 0, -1, 0, 0, 0, 0, "Sprite offset 40 is out of bounds"},
        {-1, 0, -1, 0, 0, 0, 0, nullptr},
        {2, 2, -1, 10, 7, 10, 10, nullptr},
        // Caller areas know their counts too.
        {3, 2, -1, 0, 0, 0, 0, "Sprite offset 3 is out of bounds"},
        {0, 3, -1, 0, 0, 0, 0, nullptr},    // empty area
        {0, 11, -1, 0, 0, 0, 0, nullptr},   // outside 1..10
        {0, 0, 4, 0, 20, 10, 10, nullptr},  // no such composed sprite: the area sprite
        {-1, 0, 4, 0, 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        plat::ClearMessageBoxLog();
        EXPECT_EQ(MenuSpriteX(c.offset, c.area, c.composed), c.x) << c.offset << "/" << c.area;
        EXPECT_EQ(MenuSpriteY(c.offset, c.area, c.composed), c.y) << c.offset << "/" << c.area;
        EXPECT_EQ(MenuSpriteWidth(c.offset, c.area, c.composed), c.w) << c.offset << "/" << c.area;
        EXPECT_EQ(MenuSpriteHeight(c.offset, c.area, c.composed), c.h) << c.offset << "/" << c.area;
        if (c.box) {
            // Each of the four getters logs its own box, hence four for one bad offset.
            ASSERT_EQ(Boxes().size(), 4u);
            EXPECT_EQ(Boxes()[0], c.box);
        } else {
            EXPECT_TRUE(Boxes().empty()) << c.offset << "/" << c.area;
        }
    }
}

TEST_F(MenuSprites, ComposedSpriteStandsInEvenWithoutOffset) {
    LoadSheet(2);
    MakeSet(2);
    int16_t index = -1;
    // Indexes are handed out in order from 0 until kMenuComposedMax is reached. Every slot gets
    // image 1 of the set, whose box lies at (5, 7) and is 10 wide.
    for (int i = 0; i < kMenuComposedMax; ++i) {
        const int16_t got = MenuComposedStore(set.images[1]);
        ASSERT_EQ(got, i);
        if (i == 0) index = got;
    }
    EXPECT_EQ(MenuComposedStore(set.images[0]), -1);   // the 11th is refused
    EXPECT_EQ(MenuSpriteX(-1, 0, index), 5);
    EXPECT_EQ(MenuSpriteWidth(-1, 0, index), 10);
    EXPECT_EQ(MenuSpriteX(0, 0, index), 5);   // it replaces the sheet sprite
    // Neither offset nor area names a sprite here, so the composed index alone has to supply both
    // the picture and its place.
    EXPECT_EQ(MenuDrawSprite(&ScreenPort, nullptr, -1, -1, -1, -1, index), 1);
    EXPECT_EQ(PortGetPixel(&ScreenPort, 5, 7), 77);
    MenuUnload();   // composed sprites go with the file
    EXPECT_EQ(MenuSpriteWidth(-1, 0, index), 0);
}

TEST_F(MenuSprites, DrawsAtItsPlaceOrAtAPointWithinTheClip) {
    LoadSheet(3);
    PortClear(&ScreenPort, 0);
    // Empty the dirty rectangle first, so that it reports only what is drawn below.
    MenuClearDirtyRect();
    // x = -1: at the sprite's stored place (10, 20).
    ASSERT_EQ(MenuDrawSprite(&ScreenPort, nullptr, 1, -1, 5, 0, -1), 1);
    EXPECT_EQ(PortGetPixel(&ScreenPort, 10, 20), 11);
    EXPECT_EQ(PortGetPixel(&ScreenPort, 9, 20), 0);
    // Sprite 1 covers rows 20 to 29, so the exclusive bottom edge is 30.
    Rect16 dirty = MenuDirtyRect();
    EXPECT_EQ(dirty.left, 10);
    EXPECT_EQ(dirty.bottom, 30);
    // x = 0 is the left edge.
    ASSERT_EQ(MenuDrawSprite(&ScreenPort, nullptr, 2, 0, 100, 0, -1), 1);
    EXPECT_EQ(PortGetPixel(&ScreenPort, 0, 100), 12);
    // Nothing outside the clip rectangle; the caller's ClipRect comes back.
    const Rect16 before = ClipRect;
    Rect16 clip{0, 0, 105, 480};
    MenuSetClipRect(&clip);
    EXPECT_EQ(MenuDirtyRect().right, 105);   // the first frame copies the whole clip
    ASSERT_EQ(MenuDrawSprite(&ScreenPort, nullptr, 0, 100, 200, 0, -1), 1);
    // Drawn at x = 100, the box would reach column 109; the clip ends it after column 104, because
    // its right edge is exclusive.
    EXPECT_EQ(PortGetPixel(&ScreenPort, 104, 205), 10);
    EXPECT_EQ(PortGetPixel(&ScreenPort, 105, 205), 0);
    // The drawer must put the global ClipRect back, or the narrow clip would leak into drawing
    // done outside the menus.
    EXPECT_EQ(ClipRect.right, before.right);
    EXPECT_EQ(MenuPointInClipRect(104, 0), 1);
    EXPECT_EQ(MenuPointInClipRect(105, 0), 0);
    // A sheet of three has offsets 0 to 2, so 3 draws nothing and returns 0.
    EXPECT_EQ(MenuDrawSprite(&ScreenPort, nullptr, 3, 0, 0, 0, -1), 0);
}

// ---- The draw stack ------------------------------------------------------------
using DrawStack = MenuTest;

TEST_F(DrawStack, OrderByKindKeepsFileOrder) {
    std::string text = HeaderLines();
    // Kind 999 must come second, ahead of the 2s, so the order follows MenuBaseLevel and not the
    // raw number. Menus of equal kind, such as 1 and 4 or 2 and 7, stay in file order.
    const int kinds[] = {2, 300, 0, 2, 999, 3, 300};
    for (int i = 0; i < 7; ++i) text += MenuLines(i + 1, kinds[i]);
    WriteMenu("k.mnu", text + "~\n");
    ASSERT_EQ(MenuLoad("k.mnu"), 1);
    ASSERT_EQ(MenuBuildDrawStack(), 1);
    ASSERT_EQ(g_MenuDrawStackTop, 6);
    const int16_t order[] = {3, 5, 1, 4, 6, 2, 7};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(MenuDrawStack[i].id, order[i]) << i;
        // Ids run from 1 in file order, so the table slot is the id less one even after sorting
        // moves the entry.
        EXPECT_EQ(MenuDrawStack[i].slot, order[i] - 1) << i;
        EXPECT_EQ(MenuDrawStack[i].sortKey, MenuBaseLevel(kinds[order[i] - 1]));
        EXPECT_EQ(MenuDrawStack[i].drawn, 0);
    }
    Rect16 clip;
    MenuGetClipRect(&clip);
    EXPECT_EQ(clip.right, 642);
    EXPECT_EQ(clip.bottom, 482);
}

TEST_F(DrawStack, FullStackOf27) {
    std::string text = HeaderLines();
    for (int i = 1; i <= 27; ++i) text += MenuLines(i, i % 2 ? 2 : 0);
    WriteMenu("f.mnu", text + "~\n");
    ASSERT_EQ(MenuLoad("f.mnu"), 1);
    ASSERT_EQ(MenuBuildDrawStack(), 1);
    EXPECT_EQ(g_MenuDrawStackTop, 26);
    for (int i = 0; i < 26; ++i) EXPECT_LE(MenuDrawStack[i].sortKey, MenuDrawStack[i + 1].sortKey);
    MenuDrawStackEntry extra;
    // With the top at 26 all 27 places are taken: one more push is refused with a single warning.
    EXPECT_EQ(MenuDrawStackPush(&extra), 0);
    EXPECT_EQ(BoxCount("WARNING: Draw stack is FULL."), 1);
}

TEST_F(DrawStack, FindPopAndMessages) {
    MenuDrawStackInit();
    EXPECT_EQ(MenuDrawStackFind(6, 1, 1), -1);
    EXPECT_EQ(MenuDrawStackSort(), 0);
    EXPECT_EQ(MenuDrawStackPop(0), 0);
    // Two boxes for three calls: searching an empty stack is silent, while sorting or popping one
    // warns.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"WARNING: Trying to sort a NULL stack.", "WARNING: Draw stack is EMPTY."}));
    const int16_t ids[] = {4, 9, 4};
    for (int16_t i = 0; i < 3; ++i) {
        MenuDrawStackEntry e;
        e.id = ids[i];
        e.sortKey = 2;
        e.slot = i;
        ASSERT_EQ(MenuDrawStackPush(&e), 1);
    }
    struct Find {
        int16_t kind, value, n, index;
    };
    // Kind 6 searches by id, and n counts matches from 1: the second 4 is at index 2 and a third
    // does not exist, so -1. The value for kind 3 fits the slot, that for kind 2 the shared sort
    // key.
    for (const Find f : {Find{6, 4, 1, 0}, Find{6, 4, 2, 2}, Find{6, 4, 3, -1}, Find{3, 1, 1, 1}, Find{2, 2, 3, 2},
                         Find{17, 2, 1, 0}}) {
        EXPECT_EQ(MenuDrawStackFind(f.kind, f.value, f.n), f.index) << f.kind << "," << f.value << "," << f.n;
    }
    plat::ClearMessageBoxLog();
    EXPECT_EQ(MenuDrawStackFind(6, 4, 0), -1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"WARNING: whichloc, 3rd param, invalid."});
    EXPECT_EQ(MenuDrawStackPop(3), 0);
    // Popping from the middle closes the gap: slot 2 moves down to index 1, and the vacated index
    // 2 goes back to id 0 and sort key 999.
    ASSERT_EQ(MenuDrawStackPop(1), 1);
    EXPECT_EQ(g_MenuDrawStackTop, 1);
    EXPECT_EQ(MenuDrawStack[0].slot, 0);
    EXPECT_EQ(MenuDrawStack[1].slot, 2);
    EXPECT_EQ(MenuDrawStack[2].id, 0);
    EXPECT_EQ(MenuDrawStack[2].sortKey, 999);
}

TEST_F(DrawStack, StackedMenuHeader) {
    MenuHeader h;
    EXPECT_EQ(MenuGetStackedMenu(0, &h), 0);
    EXPECT_EQ(BoxCount("WARNING: Menu stack is empty."), 1);
    WriteMenu("h.mnu", HeaderLines() + MenuLines(3, 2, 7) + "~\n");
    ASSERT_EQ(MenuLoad("h.mnu"), 1);
    // MenuBuildDrawStack is not called here, so the header has to be available straight after
    // MenuLoad.
    ASSERT_EQ(MenuGetStackedMenu(0, &h), 1);
    EXPECT_EQ(h.id, 3);
    EXPECT_EQ(h.sprite, 7);
    EXPECT_STREQ(h.name, "Menu 3");
    EXPECT_EQ(MenuGetStackedMenu(1, &h), 0);
}

}  // namespace
