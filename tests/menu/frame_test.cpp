// The frame: presses, clicks, double clicks, hot keys, Tab, the right-button
// drag, option groups, check boxes and drop-down lists, driven by posted
// input through the pump.
#include "interact_fixture.h"
#include "support/pass_clock.h"

namespace {

using namespace menutest;
using MenuFrameTest = InteractTest;

// Builds a background and menu 2 with two items, so in the returned vector index 1 is the menu
// with the buttons. Item 2 starts as a copy of item 1 and keeps its type and sound, but has its
// own sprite and no hot key. The tests reach item 1 at 110,105 and item 2 at 310,105.
std::vector<MenuSpec> Buttons(int kind = 2) {
    MenuSpec m;
    m.id = 2, m.kind = kind;
    ItemSpec a;
    a.id = 1, a.type = 50, a.sprite = 1, a.sprite2 = 0, a.hotKey = 30, a.sound = 3;
    ItemSpec b = a;
    b.id = 2, b.sprite = 4, b.hotKey = 0;
    m.items = {a, b};
    return {Background(), m};
}

TEST_F(MenuFrameTest, PressAndReleaseOnOneItemClicks) {
    Load(Buttons());
    Frame();
    Press(110, 105);
    EXPECT_EQ(pm, 2);
    EXPECT_EQ(pi, 1);
    EXPECT_EQ(Attr(2, 1, kAttrState), 1);   // the pressed look
    EXPECT_EQ(PortGetPixel(&ScreenPort, 102, 102), 11);
    // The release is a few pixels from the press but still on item 1. What counts is that both
    // fall on the same item, not on the same point.
    Release(112, 106);
    EXPECT_EQ(pm, 2);
    EXPECT_EQ(pi, 1);
    // The click is left in CoreInput for the screen to act on, while the pressed look is already
    // gone.
    EXPECT_EQ(CoreInput.leftReleased, 1);
    EXPECT_EQ(Attr(2, 1, kAttrState), 0);
    EXPECT_EQ(PortGetPixel(&ScreenPort, 102, 102), 10);
}

TEST_F(MenuFrameTest, ReleaseAwayFromThePressedItemClicksNothing) {
    Load(Buttons());
    Press(110, 105);
    // The pointer is now over item 2, but the pair pm and pi still names the item that took the
    // press. It is only the release there that sets both to 0.
    Move(310, 105);
    EXPECT_EQ(Attr(2, 1, kAttrState), 1);   // still pressed while held
    EXPECT_EQ(pi, 1);
    Release(310, 105);
    EXPECT_EQ(pm, 0);
    EXPECT_EQ(pi, 0);
    EXPECT_EQ(Attr(2, 1, kAttrState), 0);
}

TEST_F(MenuFrameTest, DoubleClicksBySortOfMenu) {
    // The expected pair after the second release differs by kind: kind 3 answers nothing, so pm is
    // 0, while kind 2 clicks a second time and pm is 2.
    struct Row {
        int kind;
        int16_t clickedMenu;
    } rows[] = {{3, 0}, {2, 2}};
    for (const Row& r : rows) {
        Load(Buttons(r.kind));
        Press(110, 105);
        Release(110, 105);
        Consume();
        Press(110, 105, 1, 2);   // the second press of a double click
        EXPECT_EQ(pm, 2);
        EXPECT_EQ(Attr(2, 1, kAttrState), 0) << "no pressed look on a double click";
        // The frame after the second press also tells the kinds apart: it returns 1 for kind 3 and
        // 0 for kind 2.
        EXPECT_EQ(Frame(), r.kind == 3 ? 1 : 0);
        Release(110, 105, 1, 2);
        EXPECT_EQ(pm, r.clickedMenu) << "kind " << r.kind;
        Consume();
    }
}

TEST_F(MenuFrameTest, AnUnhandledRightClickBlocksTheNextLeftPress) {
    Load(Buttons());
    Press(110, 105, 3);
    Release(110, 105, 3);
    EXPECT_EQ(pi, 1);
    EXPECT_EQ(CoreInput.rightReleased, 1);
    // Only the release flag is cleared here; the pair 2, 1 from the right click is left as it was.
    // That leftover pair makes the press on item 2 go unheeded, so pi stays 1 instead of becoming
    // 2, and the following release brings it to 0.
    CoreInput.rightReleased = 0;
    Press(310, 105);
    EXPECT_EQ(pi, 1) << "the earlier pair stays";
    Release(310, 105);
    EXPECT_EQ(pi, 0);
}

TEST_F(MenuFrameTest, HotKeyShowsThePressThenClicksAfterTwoTicks) {
    Load(Buttons());
    // With the clock moved on by each pass, the wait between the shown press and the click runs
    // out without real time going by.
    testsupport::AdvanceClockEachPass(50);
    plat::InjectKey('A', 30, true);
    Pump();
    // The first frame only shows the button pressed. The second reports the click, lifts the
    // button and clears the scan code, so the same key press cannot be taken up again.
    Frame();
    EXPECT_EQ(Attr(2, 1, kAttrState), 1);
    EXPECT_EQ(pm, 0);
    Frame();
    EXPECT_EQ(pm, 2);
    EXPECT_EQ(pi, 1);
    EXPECT_EQ(CoreInput.leftReleased, 1);
    EXPECT_EQ(Attr(2, 1, kAttrState), 0);
    EXPECT_EQ(CoreInput.scanCode, 0);
}

// A hot key held down: its first press works the button; the presses its
// auto-repeat sends work nothing, neither on that screen nor on the one its
// click opened; let go and pressed anew it works again.
TEST_F(MenuFrameTest, AHeldHotKeyWorksItsButtonOncePerPress) {
    testsupport::AdvanceClockEachPass(50);
    // The rows run in order and share the state of the key. Nothing lets it go after the first
    // row, so the two auto-repeat rows meet a key that is still down, and only the last row
    // releases it before pressing again.
    const struct {
        const char* what;
        bool release;   // the key let go before this press
        bool repeat;
        bool newScreen;
        bool clicks;
    } rows[] = {
        {"first press", false, false, false, true},
        {"auto-repeat on the screen the click opened", false, true, true, false},
        {"auto-repeat on the same screen", false, true, false, false},
        {"pressed anew", true, false, false, true},
    };
    Load(Buttons());
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.newScreen) Load(Buttons());
        if (r.release) plat::InjectKey('A', 30, false);
        plat::InjectKey('A', 30, true, false, r.repeat);
        Pump();
        // A click needs two frames, one to show the press and one to report it, so three are
        // enough. Rows that must not click run all three, which gives a wrong click time to show
        // itself.
        for (int k = 0; k < 3 && pm == 0; ++k) Frame();
        EXPECT_EQ(pm, r.clicks ? 2 : 0);
        EXPECT_EQ(pi, r.clicks ? 1 : 0);
        EXPECT_EQ(Attr(2, 1, kAttrState), 0) << "the button is left pressed";
        Consume();
    }
}

TEST_F(MenuFrameTest, TabMovesBetweenTextItemsOrIsDropped) {
    std::vector<MenuSpec> menus = Buttons();
    Load(menus);
    // Neither button is a text item, so Tab has nowhere to go: the frame swallows the key and
    // reports no click.
    CoreInput.scanCode = 15;
    Frame();
    EXPECT_EQ(CoreInput.scanCode, 0);
    EXPECT_EQ(pm, 0);

    ItemSpec field;
    field.type = 100, field.sprite2 = 16, field.colour = 200;
    field.id = 3;
    ItemSpec second = field;
    second.id = 4;
    menus[1].items.push_back(field);
    menus[1].items.push_back(second);
    Load(menus);
    // Entry starts in the last field, so that the Tab which follows has to wrap round to field 3
    // instead of simply stepping on.
    ASSERT_NE(MenuBeginTextEntry(2, 4, -1, 20), nullptr);
    CoreInput.scanCode = 15;
    EXPECT_EQ(Frame(), 1);
    // Moving by Tab is reported like a left click on the new field, and the old field stops being
    // the active one.
    EXPECT_EQ(pm, 2);
    EXPECT_EQ(pi, 3) << "from the second field back to the first";
    EXPECT_EQ(CoreInput.leftReleased, 1);
    EXPECT_EQ(MenuIsActiveTextField(2, 4), 0);
}

TEST_F(MenuFrameTest, RightDragMovesAMovableMenuAndItsFollower) {
    MenuSpec movable;
    movable.id = 3, movable.sprite = 9, movable.movable = 1;
    ItemSpec icon;
    icon.id = 1, icon.type = 20, icon.sprite = 10;
    movable.items = {icon};
    MenuSpec follower;
    follower.id = 4, follower.sprite = 7, follower.attached = 3;
    Load({Background(), movable, follower});
    Press(480, 370, 3);
    EXPECT_EQ(pm, 3);
    // The follower was listed after the dragged menu, so finding menu 3 on top shows that the
    // press raised it.
    EXPECT_EQ(MenuDrawStack[g_MenuDrawStackTop].id, 3) << "the dragged menu comes to the front";
    Move(200, 150);
    EXPECT_EQ(Attr(3, 0, kMenuAttrX), 200);
    EXPECT_EQ(Attr(3, 0, kMenuAttrY), 150);
    // Items and followers keep their distance from the menu. With the menu at 200 the icon is at
    // 210, 10 to the right, and the follower at 300, 100 to the right.
    EXPECT_EQ(Attr(3, 1, kAttrX), 210);
    EXPECT_EQ(Attr(4, 0, kMenuAttrX), 300);
    EXPECT_EQ(Attr(4, 0, kMenuAttrY), 150);
    Release(220, 160, 3);
    EXPECT_EQ(Attr(3, 0, kMenuAttrX), 220);
    EXPECT_EQ(pm, 0);
    // Pressing on an item of the menu does not drag it.
    CoreInput.rightReleased = 0;
    // The menu was dropped at x 220, so its icon now begins at 230 and the point 240,175 lies on
    // it.
    Press(240, 175, 3);
    EXPECT_EQ(Attr(3, 0, kMenuAttrX), 220);
}

TEST_F(MenuFrameTest, OptionGroupsAndCheckBoxes) {
    MenuSpec m;
    m.id = 2;
    for (int n = 1; n <= 3; ++n) {
        ItemSpec o;
        // Each option gets a different sprite2, which sets where it stands. The presses further
        // down rely on this: 105,235 falls on option 2 and 105,265 on option 3.
        o.id = n, o.type = 120, o.sprite = 11, o.sprite2 = n == 1 ? 11 : n == 2 ? 14 : 16;
        o.state = n == 1 ? 1 : 0;
        m.items.push_back(o);
    }
    ItemSpec check;
    // The odd starting state 5 shows that toggling asks only whether the state is zero. Flipping
    // the lowest bit would turn 5 into 4, not 0.
    check.id = 4, check.type = 92, check.sprite = 15, check.sprite2 = 17, check.state = 5;
    m.items.push_back(check);
    Load({Background(), m});
    // Choosing option 3 clears option 1; a disabled option keeps its state.
    EXPECT_EQ(MenuSelectOption(2, 3), 1);
    EXPECT_EQ(Attr(2, 1, kAttrState), 0);
    EXPECT_EQ(Attr(2, 3, kAttrState), 1);
    EXPECT_EQ(MenuGetSelectedItem(2), 3);
    MenuSetAttr(2, 2, kAttrEnabled, 0);
    // Option 2 is marked as chosen while disabled. Choosing option 1 then has to clear option 3
    // but pass over option 2, so two options hold state 1 at once.
    MenuSetAttr(2, 2, kAttrState, 1);
    EXPECT_EQ(MenuSelectOption(2, 1), 1);
    EXPECT_EQ(Attr(2, 2, kAttrState), 1);
    EXPECT_EQ(Attr(2, 3, kAttrState), 0);
    // Item 4 is a check box, so it cannot be chosen as an option. The reverse is tested at the
    // end, where toggling option 1 also answers 0.
    EXPECT_EQ(MenuSelectOption(2, 4), 0);
    // A click on an option chooses it.
    Press(105, 235);
    EXPECT_EQ(pi, 0) << "the disabled option is passed by";
    Release(105, 235);
    Consume();
    Press(105, 265);
    Release(105, 265);
    EXPECT_EQ(pi, 3);
    EXPECT_EQ(Attr(2, 3, kAttrState), 1);
    Consume();
    // Check boxes: 5 becomes 0, 0 becomes 1.
    EXPECT_EQ(MenuToggleCheckItem(2, 4), 1);
    EXPECT_EQ(Attr(2, 4, kAttrState), 0);
    EXPECT_EQ(MenuToggleCheckItem(2, 4), 1);
    EXPECT_EQ(Attr(2, 4, kAttrState), 1);
    EXPECT_EQ(MenuToggleCheckItem(2, 1), 0);
}

// Two owners, each with a shown item 1 and a drop-down button (item 2)
// naming its drop-down menu; each drop-down has one row and a last item
// whose state names the owner.
std::vector<MenuSpec> DropDowns() {
    // The ids tie the pairs together: owner 2 goes with drop-down 10 and owner 3 with 11. The
    // button's sprite2 holds the drop-down's id, and the state of the drop-down's last item holds
    // the owner's id. Changing one of these numbers means changing the other side too.
    std::vector<MenuSpec> menus{Background()};
    for (int k = 0; k < 2; ++k) {
        MenuSpec owner;
        owner.id = 2 + k;
        ItemSpec shown;
        shown.id = 1, shown.type = 41, shown.sprite2 = k ? 14 : 11;
        ItemSpec button;
        button.id = 2, button.type = 200, button.sprite = k ? 4 : 1, button.sprite2 = 10 + k;
        owner.items = {shown, button};
        MenuSpec drop;
        drop.id = 10 + k, drop.shown = 0;
        ItemSpec row;
        row.id = 1, row.type = 205, row.sprite2 = k ? 10 : 8, row.state = 1;
        ItemSpec last;
        last.id = 2, last.type = 70, last.state = 2 + k;
        drop.items = {row, last};
        menus.push_back(owner);
        menus.push_back(drop);
    }
    return menus;
}

TEST_F(MenuFrameTest, DropDownsOpenChooseAndClose) {
    Load(DropDowns());
    // The lists are keyed by the drop-down menus' ids, so each drop-down has one entry, and its
    // text tells which list a choice came from.
    for (int16_t key : {10, 11}) {
        MenuListEntry e;
        MenuListEntryInit(&e);
        e.listKey = key;
        std::snprintf(e.text, sizeof(e.text), "choice of %d", key);
        ASSERT_EQ(MenuListAdd(&e), 1);
    }
    // Open, then choose the row: the owner's list holds the choice.
    Press(110, 105);
    Release(110, 105);
    EXPECT_EQ(Attr(10, 0, kMenuAttrShown), 1);
    EXPECT_EQ(MenuOpenDropDown(), 10);
    Consume();
    Press(270, 265);
    Release(270, 265);
    EXPECT_EQ(pm, 10);
    EXPECT_EQ(Attr(10, 0, kMenuAttrShown), 0);
    EXPECT_EQ(MenuOpenDropDown(), -1);
    char text[64] = {};
    // The choice is read from list 2, the owner's, although the entry was added to list 10.
    // Choosing a row carries its text over.
    ASSERT_EQ(MenuListGetText(2, 1, text, sizeof(text)), 1);
    EXPECT_STREQ(text, "choice of 10");
    Consume();
    // Opened again, a click elsewhere closes it without a choice.
    Press(110, 105);
    Release(110, 105);
    Consume();
    EXPECT_EQ(MenuOpenDropDown(), 10);
    // The press alone closes the drop-down; the checks come before the button is released.
    Press(5, 400);
    EXPECT_EQ(MenuOpenDropDown(), -1);
    EXPECT_EQ(Attr(10, 0, kMenuAttrShown), 0);
    Release(5, 400);
    Consume();
    // A second drop-down closes the first by choosing its row 1.
    MenuListRemove(2, -1);
    Press(110, 105);
    Release(110, 105);
    Consume();
    ASSERT_EQ(MenuOpenDropDown(), 10);
    EXPECT_EQ(MenuDropDownToggle(3, 2), 1);
    EXPECT_EQ(MenuOpenDropDown(), 11);
    EXPECT_EQ(Attr(10, 0, kMenuAttrShown), 0);
    // List 2 was emptied before this drop-down was opened, so an entry in it now comes from the
    // choice made on closing. The return value is what counts, as text still holds the string read
    // earlier.
    EXPECT_EQ(MenuListGetText(2, 1, text, sizeof(text)), 1);
}

TEST_F(MenuFrameTest, FirstTwoPresentedFramesCopyEverythingThenOnlyWhatChanged) {
    Load(Buttons());
    // Colour 99 is a marker: a pixel that still has it after a frame was not copied.
    PortClear(&GeneralPort, 99);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(PortGetPixel(&GeneralPort, 5, 5), 1) << "the whole clip rectangle";
    PortClear(&GeneralPort, 99);
    // A result of 0 does not mean that nothing was copied. This second frame answers 0 and still
    // fills the whole port.
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(PortGetPixel(&GeneralPort, 5, 5), 1) << "the second frame copies everything too";
    PortClear(&GeneralPort, 99);
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(PortGetPixel(&GeneralPort, 5, 5), 99) << "an idle frame copies nothing";
    MenuSetAttr(2, 2, kAttrState, 1);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(PortGetPixel(&GeneralPort, 310, 105), 21);
    // The port was not cleared again after the idle frame, so the marker left in the corner shows
    // that only the changed item's area was copied.
    EXPECT_EQ(PortGetPixel(&GeneralPort, 5, 5), 99);
}

TEST_F(MenuFrameTest, SliderWhoseThumbFillsTheTrackKeepsItsValue) {
    MenuSpec m;
    m.id = 2;
    ItemSpec slider;
    slider.id = 1, slider.type = 230, slider.sprite = 18, slider.sprite2 = 17, slider.state = 40;
    m.items = {slider};
    Load({Background(), m});
    // The thumb is as long as the track and has no travel, so no pointer position can be turned
    // into a value and 40 must stand.
    Press(505, 150);
    Move(505, 250);
    EXPECT_EQ(Attr(2, 1, kAttrState), 40);
    Release(505, 250);
    EXPECT_EQ(pi, 1) << "a slider's release reports a click wherever the pointer is";
    // A proper thumb: the value follows the pointer along the travel.
    Consume();
    MenuSetAttr(2, 1, kAttrSprite, 13);   // a 16-pixel-high thumb
    Press(505, 100);
    Move(505, 192);
    EXPECT_EQ(Attr(2, 1, kAttrState), 50);
    // This point lies beyond the end of the track, and the value stops at 100.
    Move(505, 400);
    EXPECT_EQ(Attr(2, 1, kAttrState), 100);
    Release(505, 400);
}

TEST_F(MenuFrameTest, ItemSoundsFollowTheSwitch) {
    Load(Buttons());
    EXPECT_EQ(MenuPlayItemSound(2, 1), 1);
    EXPECT_EQ(MenuPlayItemSound(2, 0), 0);
    MenuSetAttr(2, 2, kAttrClickSound, 0);
    EXPECT_EQ(MenuPlayItemSound(2, 2), 0);
    EXPECT_EQ(MenuPlayItemSound(9, 1), 0);
    MenuEnableSounds(0);
    // Item 2 has no click sound by now, and with sounds on it answered 0. With them off it answers
    // 1, so the switch is looked at before the item, and a result of 1 does not prove that a sound
    // was played.
    EXPECT_EQ(MenuPlayItemSound(2, 2), 1);
}

}  // namespace

namespace {

TEST_F(MenuFrameTest, AnIdleFrameAllocatesNothingAndCopiesNothing) {
    // The two frames that copy everything have to be used up first, and the pointer taken off the
    // buttons, before a frame can count as idle. The marker and the allocation count are set only
    // after that.
    Load(Buttons());
    Frame();
    Frame();
    Move(5, 5);
    PortClear(&GeneralPort, 99);
    const long before = menutest::AllocationCount();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(menutest::AllocationCount(), before);
    EXPECT_EQ(PortGetPixel(&GeneralPort, 5, 5), 99);
}

TEST_F(MenuFrameTest, HoverMovesFromOneItemToTheNextInOneFrame) {
    std::vector<MenuSpec> menus = Buttons();
    for (ItemSpec& i : menus[1].items) i.hoverColour = 210, i.colour = 200;
    Load(menus);
    Move(110, 105);
    EXPECT_EQ(Attr(2, 1, kAttrColour), 210);
    // The pointer goes straight from one button to the other, with no stop on the background, so
    // one frame has to give the first its colour 200 back and give the second 210.
    Move(310, 105);
    EXPECT_EQ(Attr(2, 1, kAttrColour), 200) << "the first is released";
    EXPECT_EQ(Attr(2, 2, kAttrColour), 210) << "the second is hovered in the same frame";
    Move(5, 5);
    EXPECT_EQ(Attr(2, 2, kAttrColour), 200);
}

}  // namespace
