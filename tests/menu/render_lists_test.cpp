// The looks of the list rows, the scroll bar and sliders, the text-entry
// field and the animated, travelling and spot items, drawn by a frame.
#include <cstdio>
#include <cstring>

#include "interact_fixture.h"

namespace {

using namespace menutest;
using MenuListLookTest = InteractTest;

// Draws menus by whole frames and judges them by the colours left on the screen. A test describes
// a menu, loads it behind a background, clears the screen port, runs a frame, then reads pixels
// through At or Inked and the item's drawn flag. Each test sprite has its own colour, so one pixel
// tells which sprite or frame was painted there. The menu under test is addressed as menu 2, and
// list entries carry the same number as their key. Clearing must come after loading and before the
// frame, or an earlier case's pixels could satisfy a check.
uint8_t At(int x, int y) { return PortGetPixel(&ScreenPort, int16_t(x), int16_t(y)); }

// Whether a colour appears inside a rectangle of the screen.
bool Inked(int left, int top, int right, int bottom, uint8_t colour) {
    // Right and bottom are exclusive, so 0, 0, 640, 480 covers the whole screen. An empty
    // rectangle gives false, which means a check that a colour is absent needs a rectangle known
    // to have some area.
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (At(x, y) == colour) return true;
    return false;
}

TEST_F(MenuListLookTest, SliderThumbByValue) {
    // Track 17 is vertical (10 x 200 at 500, 100), track 16 horizontal
    // (200 x 20 at 100, 260); thumb 15 is 12 x 12, thumb 18 as long as
    // track 17.
    struct Case {
        const char* name;
        // The value is a percentage of the travel, which is track length less thumb length. For
        // the vertical track that is 200 - 12 = 188: value 50 puts the thumb at 100 + 94 = 194,
        // covering row 195, and value 100 puts it at 288, covering row 298. A thumb as long as its
        // track has no travel, so even value 100 leaves it at the top.
        int track, thumb, value;
        int x, y;   // a pixel the thumb covers
    } cases[] = {
        {"vertical at 0", 17, 15, 0, 505, 101},
        {"vertical at 100", 17, 15, 100, 505, 298},
        {"vertical at 50", 17, 15, 50, 505, 195},
        {"horizontal at 0", 16, 15, 0, 101, 265},
        {"horizontal at 100", 16, 15, 100, 298, 270},
        {"thumb as long as its track", 17, 18, 100, 505, 101},
    };
    for (const Case& c : cases) {
        MenuSpec m;
        ItemSpec s;
        s.type = 230, s.sprite = c.thumb, s.sprite2 = c.track, s.state = c.value;
        m.items = {s};
        Load({Background(), m});
        PortClear(&ScreenPort, 0);
        Frame();
        const uint8_t thumbColour = c.thumb == 15 ? 54 : 57;
        EXPECT_EQ(At(c.x, c.y), thumbColour) << c.name;
        EXPECT_EQ(MenuFindItem(2, 1)->drawn, 1) << c.name;
    }
    // At 100 the vertical thumb's first row is at the end of the travel.
    EXPECT_NE(At(505, 100 + 188 - 1), 54);
}

// The pixel at 501, 250 lies on the track, well below a thumb at value 0. Types 230 and 231 draw
// no track when disabled; type 232 draws one in 57, not the 56 of the track's usual frame.
TEST_F(MenuListLookTest, DisabledSlidersHideOrShowTheirSecondTrackFrame) {
    struct Case {
        int type;
        uint8_t at;   // the track's pixel
    } cases[] = {{230, 0}, {231, 0}, {232, 57}};
    for (const Case& c : cases) {
        MenuSpec m;
        ItemSpec s;
        s.type = int16_t(c.type), s.sprite = 15, s.sprite2 = 17, s.enabled = 0;
        m.items = {s};
        Load({Background(), m});
        PortClear(&ScreenPort, 0);
        Frame();
        // A 0 in the table means no track. The expected colour is then 1 and not the cleared 0,
        // because the frame paints the background first.
        EXPECT_EQ(At(501, 250), c.at == 0 ? 1 : c.at) << c.type;
    }
}

// The bar keeps id 4 with or without rows, so checks can always look up item 4. All three rows use
// plate 16 and so land on the same spot; a test that looks for one row's ink has to disable the
// other two.
struct ListScreen {
    // Rows 1..3 (type 41) on plates at 100, 100 + 20 n; the bar item 4.
    static MenuSpec Menu(bool withRows) {
        MenuSpec m;
        std::vector<ItemSpec> items;
        if (withRows)
            for (int i = 1; i <= 3; ++i) {
                ItemSpec row;
                row.id = i, row.type = 41, row.sprite2 = 16, row.colour = 200, row.hoverColour = 210;
                items.push_back(row);
            }
        ItemSpec bar;
        bar.id = 4, bar.type = 45, bar.sprite = 15, bar.sprite2 = 17;
        items.push_back(bar);
        m.items = items;
        return m;
    }
};

// Tags count from 0 and texts from 1, so tag 0 reads "Row 1". The key 2 ties the entries to menu
// 2. A failed ASSERT ends this helper but not the calling test.
void AddEntries(int n, int16_t colour = 230) {
    for (int i = 0; i < n; ++i) {
        MenuListEntry e;
        MenuListEntryInit(&e);
        e.listKey = 2;
        e.tag = int16_t(i);
        e.textColour = colour;
        std::snprintf(e.text, sizeof e.text, "Row %d", i + 1);
        ASSERT_EQ(MenuListAdd(&e), 1);
    }
}

// Three rows show three entries, so 10 entries need a thumb and 2 do not. Without rows the track
// is still painted, yet the bar's drawn flag stays 0.
TEST_F(MenuListLookTest, ScrollBarShowsAThumbOnlyWhenTheListOverflows) {
    struct Case {
        const char* name;
        bool rows;
        int entries;
        bool thumb;
        int16_t drawn;
    } cases[] = {
        {"list longer than its rows", true, 10, true, 1},
        {"list that fits", true, 2, false, 1},
        {"no rows", false, 10, false, 0},
    };
    for (const Case& c : cases) {
        MenuListResetAll();
        Load({Background(), ListScreen::Menu(c.rows)});
        AddEntries(c.entries);
        // At 0 the thumb sits at the top of the track, where 505, 101 tests for it, while 501, 150
        // stays clear of it and shows the bare track.
        MenuFindItem(2, 4)->sliderValue = 0;
        PortClear(&ScreenPort, 0);
        Frame();
        EXPECT_EQ(At(501, 150), 56) << c.name << ": the track";
        EXPECT_EQ(At(505, 101) == 54, c.thumb) << c.name;
        EXPECT_EQ(MenuFindItem(2, 4)->drawn, c.drawn) << c.name;
    }
}

// The ink is chosen in this order: emphasis takes the item's own colour, 200; highlight takes its
// hover colour, 210; otherwise the entry's colour is used, and 0 there falls back to 253. The four
// values differ, so the ink found names the rule that applied.
TEST_F(MenuListLookTest, RowColoursAndEntryZero) {
    struct Case {
        const char* name;
        int8_t highlighted, emphasis;
        int16_t textColour;
        uint8_t ink;
    } cases[] = {
        {"plain", 0, 0, 230, 230},
        {"highlighted: the item's highlight colour", 1, 0, 230, 210},
        {"emphasis wins over highlight", 1, 1, 230, 200},
        {"colour 0 is the file's default", 0, 0, 0, 253},
    };
    for (const Case& c : cases) {
        MenuListResetAll();
        Load({Background(), ListScreen::Menu(true)});
        AddEntries(1, c.textColour);
        MenuSetAttr(2, 2, kAttrEnabled, 0);   // the other rows share the plate
        MenuSetAttr(2, 3, kAttrEnabled, 0);
        MenuListEntry* e = nullptr;
        int16_t slot = -1;
        ASSERT_EQ(MenuListFind(2, &slot, 1), 1);
        // The flags are written straight into the stored entry, past the const view, so the frame
        // below sees them.
        e = const_cast<MenuListEntry*>(MenuListSlot(slot));
        e->highlighted = c.highlighted;
        e->emphasis = c.emphasis;
        // A row's state is the number of the list entry it shows, counted from 1; 0 binds it to
        // none.
        MenuSetAttr(2, 1, kAttrState, 1);
        MenuSetAttr(2, 2, kAttrState, 0);
        PortClear(&ScreenPort, 0);
        Frame();
        EXPECT_TRUE(Inked(100, 260, 300, 280, c.ink)) << c.name;
    }
    // A row bound to entry 0 draws only its base.
    MenuSetAttr(2, 1, kAttrState, 0);
    PortClear(&ScreenPort, 0);
    Frame();
    // The entry from the last case is still in the list and would be inked in 253, so finding
    // neither that nor the item's 200 shows that no text was drawn on the plate.
    EXPECT_EQ(At(150, 261), 55);
    EXPECT_FALSE(Inked(100, 260, 300, 280, 253));
    EXPECT_FALSE(Inked(100, 260, 300, 280, 200));
}

// A row's text wider than its row (a long file name in a chooser) stops at
// the row's edge: nothing of it lands on the scroll bar or the screen beside
// the list. A text that fits is drawn whole.
TEST_F(MenuListLookTest, RowTextStopsAtTheRowsEdge) {
    Load({Background(), ListScreen::Menu(true)});
    MenuListEntry e;
    MenuListEntryInit(&e);
    e.listKey = 2;
    e.textColour = 230;
    std::memset(e.text, 'W', sizeof e.text - 1);
    e.text[sizeof e.text - 1] = 0;
    ASSERT_EQ(MenuListAdd(&e), 1);
    MenuSetAttr(2, 1, kAttrState, 1);
    MenuSetAttr(2, 2, kAttrEnabled, 0);
    MenuSetAttr(2, 3, kAttrEnabled, 0);
    // The row's plate.
    const auto* it = MenuFindItem(2, 1);
    const int16_t x = MenuSpriteX(it->sprite2, it->sprite2Area, it->spriteComposed);
    const int16_t y = MenuSpriteY(it->sprite2, it->sprite2Area, it->spriteComposed);
    const Rect16 row{x, y, int16_t(x + MenuSpriteWidth(it->sprite2, it->sprite2Area, it->spriteComposed)),
                     int16_t(y + MenuSpriteHeight(it->sprite2, it->sprite2Area, it->spriteComposed))};
    // Both guards keep the later checks from passing for nothing. With no room on the right the
    // scan there would cover no pixels, and a text that fitted could not spill. At over twice the
    // row's width, even a centred text would stick out on both sides.
    ASSERT_LT(row.right, 600) << "the row leaves room beside it";
    ASSERT_GT(MenuTextWidth(1, e.text), 2 * (row.right - row.left)) << "the text is wider than the row";
    PortClear(&ScreenPort, 0);
    Frame();
    EXPECT_TRUE(Inked(row.left, row.top, row.right, row.bottom, 230)) << "the row's part of the text";
    EXPECT_FALSE(Inked(row.right, 0, 640, 480, 230)) << "text beside the row";
    EXPECT_FALSE(Inked(0, 0, row.left, 480, 230)) << "text before the row";
}

// The fields sit on different bases, 16 and 14, so both can be seen. Only the first is opened for
// entry, and drawing the second must not take over the active state.
TEST_F(MenuListLookTest, DrawingAnInactiveFieldLeavesTheActiveOne) {
    MenuSpec m;
    ItemSpec a;
    a.type = 100, a.sprite2 = 16, a.text = "first";
    ItemSpec b = a;
    b.id = 2, b.sprite2 = 14, b.text = "second";
    m.items = {a, b};
    Load({Background(), m});
    ASSERT_NE(MenuBeginTextEntry(2, 1, -1, 20), nullptr);
    Frame();
    EXPECT_EQ(MenuFindItem(2, 1)->drawn, 1);
    EXPECT_EQ(MenuFindItem(2, 2)->drawn, 1);
    EXPECT_EQ(MenuIsActiveTextField(2, 1), 1);
    EXPECT_EQ(MenuIsActiveTextField(2, 2), 0);
    EXPECT_EQ(At(101, 231), 53) << "the second field's base";
    // Without an active field none stays active after drawing.
    MenuEndTextEntry(2, 1);
    // Both fields are already marked drawn, so they are invalidated to have the next frame draw
    // them again with no entry open.
    MenuInvalidate(-99, -99);
    Frame();
    EXPECT_EQ(MenuIsActiveTextField(2, 1), 0);
    EXPECT_EQ(MenuIsActiveTextField(2, 2), 0);
}

TEST_F(MenuListLookTest, AnimatedItemsHoverAndDisabledTypes) {
    // Face 11 (three frames 11, 12, 13) on base 14; label 0 is sprite 1
    // (hover frame 2).
    MenuSpec m;
    ItemSpec anim;
    anim.type = 220, anim.sprite = 11, anim.sprite2 = 16, anim.state = 3, anim.labels[0] = 1;
    m.items = {anim};
    Load({Background(), m});
    // Frame 1 is the second picture, sprite 12, in colour 51; the first picture, sprite 11, is
    // drawn in 50. The point 190, 262 is near the middle of the base, which spans 100 to 300.
    MenuFindItem(2, 1)->frame = 1;
    PortClear(&ScreenPort, 0);
    Frame();
    EXPECT_EQ(At(190, 262), 51) << "frame 1 of the face, centred on the base";
    EXPECT_EQ(At(165, 262), 10) << "label 0 in its plain frame";
    MenuSetAttr(2, 1, kAttrHover, 1);
    PortClear(&ScreenPort, 0);
    Frame();
    EXPECT_EQ(At(165, 262), 11) << "hover: label 0 in its hover frame";
    EXPECT_NE(At(190, 262), 51) << "hover: no animation frame";

    struct Case {
        int type;
        // Tested at 101, 261, the corner of the base, which neither the centred face nor the label
        // covers. Disabled types 222 and 227 vanish altogether, while 220 and 223 keep their base
        // and count as drawn.
        bool base;     // the base is drawn
        int16_t drawn;
    } cases[] = {{222, false, 0}, {227, false, 0}, {220, true, 1}, {223, true, 1}};
    for (const Case& c : cases) {
        MenuSpec d;
        ItemSpec it = anim;
        it.type = c.type, it.enabled = 0;
        d.items = {it};
        Load({Background(), d});
        PortClear(&ScreenPort, 0);
        Frame();
        EXPECT_EQ(At(101, 261) == 55, c.base) << c.type;
        EXPECT_EQ(MenuFindItem(2, 1)->drawn, c.drawn) << c.type;
    }
}

TEST_F(MenuListLookTest, TravellingAndSpotItems) {
    MenuSpec m;
    ItemSpec target;
    target.type = 30, target.sprite = 15, target.sprite2 = 14;   // at 100, 230
    ItemSpec mover;
    mover.id = 2, mover.type = 240, mover.sprite = 15, mover.sprite2 = 11;
    // The first two links name the target by menu and item, here menu 2, item 1, and the third is
    // the step in pixels. The mover starts at y 200 and the target is at 230, so it needs six
    // steps.
    mover.link[0] = 2, mover.link[1] = 1, mover.link[2] = 5;
    ItemSpec lonely = mover;
    lonely.id = 3, lonely.link[0] = -999, lonely.link[1] = -999;
    m.items = {target, mover, lonely};
    Load({Background(), m});
    PortClear(&ScreenPort, 0);
    Frame();
    EXPECT_EQ(MenuFindItem(2, 2)->placeY, 205) << "one step of 5 toward the target";
    EXPECT_EQ(MenuFindItem(2, 2)->drawn, 1);
    EXPECT_EQ(At(101, 206), 50) << "the base at its new place";
    EXPECT_EQ(MenuFindItem(2, 3)->drawn, 0) << "no target: nothing drawn";
    // Ten frames are more than the five steps left. Clearing the drawn flag each time lets the
    // frame handle the mover again, and also means that a 0 after the loop comes from a frame that
    // did not draw it.
    for (int i = 0; i < 10; ++i) {
        MenuSetItemDrawn(2, 2, 0);
        Frame();
    }
    EXPECT_EQ(Attr(2, 2, kAttrEnabled), 0) << "arrived";
    EXPECT_EQ(MenuFindItem(2, 2)->drawn, 0);

    // A spot item finds its colour in its picture or stays undrawn.
    struct Case {
        // Goes into the item's state as the colour to search for. The picture contains 58 but not
        // 99, so the second case draws nothing and its pixel is not tested.
        int16_t colour;
        int16_t drawn;
    } spots[] = {{58, 1}, {99, 0}};
    for (const Case& c : spots) {
        MenuSpec s;
        ItemSpec spot;
        spot.type = 300, spot.sprite = 20, spot.sprite2 = 19, spot.state = c.colour;
        s.items = {spot};
        Load({Background(), s});
        PortClear(&ScreenPort, 0);
        Frame();
        EXPECT_EQ(MenuFindItem(2, 1)->drawn, c.drawn) << c.colour;
        if (c.drawn) {
            EXPECT_EQ(At(301, 201), 59);
        }
    }
}

}  // namespace
