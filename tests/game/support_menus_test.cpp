// The support request, grenade and charge menus driven by scripted clicks
// on the sample menus, the grenade rules (launcher, action points), the
// list modes and the timer kept between openings, and the hidden-movement
// screen.
#include "game/support_menus.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/gameflow.h"
#include "item_player.h"
#include "map/characters.h"
#include "records/items.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/mesh.h"
#include "rules/mission.h"
#include "screens_fixture.h"

namespace {

using namespace screentest;
using namespace itemplayer;

// A right click at an item's centre: press and release go into the queue
// together and the screen takes them on the next passes.
template <int16_t M, int16_t I>
void RightClickOn() {
    int x = 0, y = 0;
    if (!Centre(M, I, &x, &y)) {
        ADD_FAILURE() << "no item " << M << "/" << I;
        return;
    }
    plat::InjectMouseMove(x, y);
    plat::InjectMouseButton(3, true, x, y, 1);
    plat::InjectMouseButton(3, false, x, y, 1);
}

struct Seen {
    std::vector<int16_t> values;
    std::vector<std::vector<std::string>> lists;
};
Seen g_seen;

class SupportMenus : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_EQ(ReadInEquipDefs((testsupport::SampleRoot() + "/Data/equip.def").c_str()), 1);
        ResetMsnChar(0);
        PlaceCharacterAtCell(0, 20, 20, 0);
        MsnChar& c = g_MsnChar[0];
        c.team = 0;
        c.nationBit = 1;   // American: nation 0
        c.ap = 40;
        c.damage = 0;
        c.posture = kPostureStanding;
        g_TeamTable[0].inPlay = 1;
        g_TeamTable[0].control = kControlHuman;
        g_TeamTable[0].soldier = 0;
        CurrentSide = ViewingSide = 0;
        for (int16_t kind = 0; kind < 3; ++kind) SetSideSupport(0, kind, 0, 0);
        StartActs({});
        g_seen = Seen{};
        player.fallbackAfter = 1 << 30;
        player.watch = ItemPass;
        plat::ClearMessageBoxLog();
    }
    void TearDown() override {
        ScreenTest::TearDown();
    }
    static void Give(int16_t category, int16_t def, int16_t count = 1) {
        for (int16_t n = 0; n < count; ++n) {
            bool placed = false;
            for (int16_t loc = 0; loc < 8 && !placed; ++loc) placed = GiveItemToChar(0, category, def, loc) == 1;
            ASSERT_TRUE(placed) << "category " << category << " definition " << def;
        }
    }
    static std::vector<int16_t> ShownItems(int16_t menu, std::initializer_list<int16_t> items) {
        std::vector<int16_t> out;
        for (int16_t i : items)
            if (Attr(menu, i, kAttrEnabled) == 1) out.push_back(i);
        return out;
    }
    // What the display shows now (8-bit, 640 x 480).
    static std::vector<uint8_t> Frame() {
        plat::FlushPresent();
        return plat::PresentedFrame();
    }
    static uint8_t Shown(int x, int y) {
        const std::vector<uint8_t> f = Frame();
        return f.size() == size_t(640) * 480 ? f[size_t(y) * 640 + size_t(x)] : uint8_t(0);
    }
};

void LookSupport() {
    g_seen.values.push_back(Attr(2, 9, kAttrSprite));    // the type indicator
    g_seen.values.push_back(Attr(2, 10, kAttrSprite));   // the attacks indicator
}

// ---- Support ----------------------------------------------------------------------------

TEST_F(SupportMenus, SupportChoicesByClicksGiveTheTypeAndTheAttacks) {
    struct Case {
        const char* name;
        int16_t attacks[3];   // artillery, mortar, air left (chance 50 each)
        std::vector<Act> acts;
        int16_t result;
    } cases[] = {
        {"artillery with one attack left offers only one", {1, 0, 0}, {ClickOn(2, 5), ClickOn(2, 11)}, 1},
        {"mortar, two attacks", {0, 2, 0}, {ClickOn(2, 6), ClickOn(2, 11)}, 4},
        {"air, the first shown type, one attack by default", {0, 0, 2}, {ClickOn(2, 11)}, 5},
        {"choose air then two attacks", {3, 0, 2}, {ClickOn(2, 3), ClickOn(2, 6), ClickOn(2, 11)}, 6},
        // Two attacks asked for artillery, then mortar with one left: the
        // count follows what the new type has.
        {"switching to a type with one left takes one", {2, 1, 0}, {ClickOn(2, 6), ClickOn(2, 2), ClickOn(2, 11)}, 3},
        {"cancel", {2, 2, 2}, {ClickOn(2, 12)}, -1},
    };
    for (Case& c : cases) {
        for (int16_t kind = 0; kind < 3; ++kind) SetSideSupport(0, kind, 50, c.attacks[kind]);
        StartActs(c.acts);
        player.passes = 0;
        EXPECT_EQ(RunSupportMenu(), c.result) << c.name;
        EXPECT_EQ(g_next, c.acts.size()) << c.name << ": the menu ended before the script";
    }
}

// The Mission Setup dialog stores support per side (1 Allied, 2 Axis): each
// column reaches the soldiers of its own side's nations and no others.
TEST_F(SupportMenus, EachSidesSupportReachesItsOwnNationsOnly) {
    struct Case {
        const char* name;
        int16_t nationBit;
        int16_t side;     // the column the map maker filled
        int16_t result;   // 1: artillery offered and called; 0: nothing offered
    } cases[] = {
        {"American, Allied column", 1, 1, 1},   {"American, Axis column", 1, 2, 0},
        {"German, Axis column", 2, 2, 1},       {"German, Allied column", 2, 1, 0},
        {"French, Allied column", 8, 1, 1},     {"Italian, Axis column", 16, 2, 1},
        {"Italian, Allied column", 16, 1, 0},   {"Neutral, Axis column", 4, 2, 0},
        {"Neutral, Allied column", 4, 1, 0},
    };
    for (const Case& c : cases) {
        for (int16_t side = 1; side <= 2; ++side)
            for (int16_t kind = 0; kind < 3; ++kind) SetSideSupport(side, kind, 0, 0);
        SetSideSupport(c.side, 0, 60, 2);
        g_MsnChar[0].nationBit = c.nationBit;
        StartActs({ClickOn(2, 11)});   // unused when nothing is offered
        player.passes = 0;
        EXPECT_EQ(RunSupportMenu(), c.result) << c.name;
    }
}

TEST_F(SupportMenus, StepsRunOverTheShownTypesOnlyAndWrap) {
    // Artillery and air (mortar not): forwards 1 -> 3 -> 1, backwards 1 -> 3.
    SetSideSupport(0, 0, 40, 2);
    SetSideSupport(0, 2, 40, 1);
    StartActs({Look(LookSupport), Look(RightClickOn<2, 9>), Pause(4), Look(LookSupport), Look(RightClickOn<2, 9>),
               Pause(4), Look(LookSupport), ClickOn(2, 9), Look(LookSupport), ClickOn(2, 12)});
    EXPECT_EQ(RunSupportMenu(), -1);
    // Type indicator 18 + type; air has one attack, so the count is one.
    EXPECT_EQ(g_seen.values, (std::vector<int16_t>{19, 29, 21, 29, 19, 29, 21, 29}));
}

TEST_F(SupportMenus, TheCountStepsBetweenShownAttackButtons) {
    SetSideSupport(0, 1, 40, 2);
    StartActs({Look(RightClickOn<2, 10>), Pause(4), Look(LookSupport), Look(RightClickOn<2, 10>), Pause(4),
               Look(LookSupport), ClickOn(2, 10), Look(LookSupport), ClickOn(2, 11)});
    // Mortar (type 2) with two attacks.
    EXPECT_EQ(RunSupportMenu(), 4);
    EXPECT_EQ(g_seen.values, (std::vector<int16_t>{20, 30, 20, 29, 20, 30}));
}

TEST_F(SupportMenus, NothingToCallNoSoldierOrASpentCountGivesZeroAndTheScreenBack) {
    PortClear(&ScreenPort, 37);
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    const std::vector<uint8_t> before = Frame();
    ASSERT_EQ(before.size(), size_t(640) * 480);
    ASSERT_EQ(before[1000], 37);
    // A count driven below 0 is not "attacks left"; a chance of 0 offers nothing.
    SetSideSupport(0, 0, 50, -1);
    SetSideSupport(0, 1, 0, 3);
    EXPECT_EQ(RunSupportMenu(), 0);
    EXPECT_TRUE(Frame() == before);
    SetSideSupport(0, 2, 30, 1);
    g_TeamTable[0].soldier = -1;
    EXPECT_EQ(RunSupportMenu(), 0);
    EXPECT_TRUE(Frame() == before);
    EXPECT_EQ(MenuSheetCount(), 0);   // the menus are unloaded
}

// ---- Grenades ---------------------------------------------------------------------------

TEST_F(SupportMenus, UsableGrenadeNeedsPointsAnActingSoldierAndTheRifleGrenadesLauncher) {
    struct Case {
        const char* name;
        std::vector<std::pair<int16_t, int16_t>> kit;   // category, definition
        int16_t ap;
        int16_t usable;
        int16_t rifleGrenade;   // CanThrowGrenadeKind(.., 7)
    } cases[] = {
        {"a hand grenade", {{kCatExplosives, 0}}, 40, 1, 0},
        {"no action points", {{kCatExplosives, 0}}, 0, 0, 0},
        {"a charge is no grenade", {{kCatExplosives, 2}, {kCatExplosives, 3}}, 40, 0, 0},
        {"rifle grenade alone", {{kCatExplosives, 7}}, 40, 0, 0},
        {"rifle grenade with firearm 14 and equipment 4", {{kCatExplosives, 7}, {kCatFirearms, 14}, {kCatEquipment, 4}}, 40, 1, 1},
        {"firearm 14 decides: equipment 6 does not fit it",
         {{kCatExplosives, 7}, {kCatFirearms, 14}, {kCatFirearms, 20}, {kCatEquipment, 6}}, 40, 0, 0},
        {"firearm 20 with equipment 6", {{kCatExplosives, 7}, {kCatFirearms, 20}, {kCatEquipment, 6}}, 40, 1, 1},
        {"firearm 19 with equipment 5", {{kCatExplosives, 7}, {kCatFirearms, 19}, {kCatEquipment, 5}}, 40, 1, 1},
        {"firearm 18 without equipment 5", {{kCatExplosives, 7}, {kCatFirearms, 18}, {kCatEquipment, 4}}, 40, 0, 0},
    };
    for (const Case& c : cases) {
        StartAgain();
        g_MsnChar[0].ap = c.ap;
        for (const auto& [category, def] : c.kit) Give(category, def);
        EXPECT_EQ(HasUsableGrenade(0), c.usable) << c.name;
        EXPECT_EQ(CanThrowGrenadeKind(0, 7), c.rifleGrenade) << c.name;
    }
    EXPECT_EQ(HasUsableGrenade(-1), 0);
    EXPECT_EQ(HasUsableGrenade(40), 0);
}

TEST_F(SupportMenus, GrenadeListModesAndTheFirstRowChosen) {
    Give(kCatExplosives, 1, 3);   // three stick grenades
    Give(kCatExplosives, 5);      // an egg grenade
    Give(kCatExplosives, 7);      // a rifle grenade, no launcher: not listed
    ASSERT_EQ(MenuLoad("GrndMenu.mnu"), 1);
    MenuBuildDrawStack();
    g_TeamTable[0].explosive = 8;   // another soldier's old choice
    ASSERT_EQ(FillGrenadeList(2, 27), 1);
    EXPECT_EQ(ListTexts(2), (std::vector<std::string>{"Mk A3", "Mk A3", "Mk A3", "Gr 24"}));
    int16_t quantity = 0, icon = 0, chosen = 0, second = 0;
    MenuListGetAttr(2, 4, kListAttrQuantity, &quantity);
    MenuListGetAttr(2, 4, kListAttrIcon, &icon);
    EXPECT_EQ(quantity, 1);
    EXPECT_EQ(icon, 27 + 4);   // kind 4 is definition 5
    MenuListGetAttr(2, 1, kListAttrIconRemap, &chosen);
    EXPECT_EQ(chosen, 1);
    MenuListGetAttr(2, 2, kListAttrIconRemap, &second);
    EXPECT_EQ(second, 0) << "only the first row is chosen";
    EXPECT_EQ(g_TeamTable[0].explosive, 1);

    // Mode 0: one row per kind with the count as second text.
    StartActs({ClickOn(2, 5), Look([] { g_seen.lists.push_back(ListTexts(2)); }),
               Look([] {
                   char count[16] = {};
                   int16_t n = 0;
                   MenuListGetColumn(2, 1, kListAttrColumnText, nullptr, 0, count, sizeof count);
                   MenuListGetAttr(2, 1, kListAttrQuantity, &n);
                   g_seen.lists.push_back({count, std::to_string(n)});
               }),
               ClickOn(2, 2), ClickOn(2, 6)});
    MenuUnload();
    EXPECT_EQ(RunGrenadeMenu(), 1);
    ASSERT_EQ(g_seen.lists.size(), 2u);
    EXPECT_EQ(g_seen.lists[0], (std::vector<std::string>{"Mk A3", "Gr 24"}));
    EXPECT_EQ(g_seen.lists[1], (std::vector<std::string>{"3", "3"}));
    EXPECT_EQ(g_TeamTable[0].explosive, 5);   // the second row: the egg grenade
    // The mode is kept for the next opening.
    EXPECT_EQ(GrenadeListMode(), 0);
    StartActs({Look([] { g_seen.lists.push_back(ListTexts(2)); }), ClickOn(2, 7)});
    EXPECT_EQ(RunGrenadeMenu(), ACTION_EXIT_POPUP);
    ASSERT_EQ(g_seen.lists.size(), 3u);
    EXPECT_EQ(g_seen.lists[2].size(), 2u);
}

// Each row draws its grenade's picture at its left end; the name must stand
// beside the picture, not under it, in both list modes. Counted on the
// picture the display shows: pixels of the row's text colour over the
// picture, and in the rest of the row (the name is drawn at all).
struct RowInk {
    int overPicture = -1, beside = -1;
};
std::vector<RowInk> g_rowInk;
// The rows' text colours: one by one, and by kind.
bool IsRowInk(uint8_t v) { return v == 253 || v == 246; }
void CountRowInk() {
    plat::FlushPresent();
    const std::vector<uint8_t>& f = plat::PresentedFrame();
    const int w = DisplayPort.width;
    for (int16_t row = 1; row <= 2; ++row) {
        RowInk ink;
        int16_t entry = Attr(2, row, kAttrState), icon = -1;
        const int16_t x = Attr(2, row, kAttrX), y = Attr(2, row, kAttrY), rw = Attr(2, row, kAttrWidth), rh = Attr(2, row, kAttrHeight);
        if (entry >= 1 && MenuListGetAttr(2, entry, kListAttrIcon, &icon) && rw > 0 &&
            f.size() >= size_t(w) * size_t(y + rh)) {
            const int pictureRight = x + MenuSpriteWidth(icon, Attr(2, row, kAttrSpriteArea), 0);
            ink = RowInk{0, 0};
            for (int yy = y; yy < y + rh; ++yy)
                for (int xx = x; xx < x + rw; ++xx)
                    if (IsRowInk(f[size_t(yy) * size_t(w) + size_t(xx)])) ++(xx < pictureRight ? ink.overPicture : ink.beside);
        }
        g_rowInk.push_back(ink);
    }
}

TEST_F(SupportMenus, GrenadeNamesStandBesideTheirPicturesInBothModes) {
    Give(kCatExplosives, 0, 2);   // "M2": a short name
    Give(kCatExplosives, 8, 2);   // "M1939 Egg Grenade": a long one
    g_rowInk.clear();
    // One by one (the mode the menu opens in), then by kind.
    StartActs({Pause(2), Look(CountRowInk), ClickOn(2, 5), Pause(2), Look(CountRowInk), ClickOn(2, 7)});
    EXPECT_EQ(RunGrenadeMenu(), ACTION_EXIT_POPUP);
    ASSERT_EQ(g_rowInk.size(), 4u);
    for (size_t n = 0; n < g_rowInk.size(); ++n) {
        SCOPED_TRACE(n < 2 ? "one by one, row " + std::to_string(n + 1) : "by kind, row " + std::to_string(n - 1));
        EXPECT_GT(g_rowInk[n].beside, 20) << "the name is drawn in the row";
        EXPECT_EQ(g_rowInk[n].overPicture, 0) << "no letter lies under the grenade's picture";
    }
}

// The names must be easy to read in both modes: the row's text colour
// against the colour the row shows around it, as the palette gives them, at
// least the contrast text needs to be read at a glance (4.5 to 1 in relative
// luminance).
double Luminance(uint8_t index) {
    const PalEntry& p = GamePalette[index];
    const auto linear = [](uint8_t v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p.red) + 0.7152 * linear(p.green) + 0.0722 * linear(p.blue);
}
std::vector<double> g_rowContrast;
void MeasureFirstRowContrast() {
    plat::FlushPresent();
    const std::vector<uint8_t>& f = plat::PresentedFrame();
    const int w = DisplayPort.width;
    const int16_t x = Attr(2, 1, kAttrX), y = Attr(2, 1, kAttrY), rw = Attr(2, 1, kAttrWidth), rh = Attr(2, 1, kAttrHeight);
    int16_t entry = Attr(2, 1, kAttrState), icon = -1;
    double contrast = -1;
    if (entry >= 1 && MenuListGetAttr(2, entry, kListAttrIcon, &icon) && rw > 0 &&
        f.size() >= size_t(w) * size_t(y + rh)) {
        const int pictureRight = x + MenuSpriteWidth(icon, Attr(2, 1, kAttrSpriteArea), 0);
        int counts[256] = {}, ink = -1;
        for (int yy = y; yy < y + rh; ++yy)
            for (int xx = pictureRight; xx < x + rw; ++xx) {
                const uint8_t v = f[size_t(yy) * size_t(w) + size_t(xx)];
                if (IsRowInk(v)) ink = v;
                else ++counts[v];
            }
        const int ground = int(std::max_element(counts, counts + 256) - counts);
        if (ink >= 0) {
            const double a = Luminance(uint8_t(ink)), b = Luminance(uint8_t(ground));
            contrast = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
        }
    }
    g_rowContrast.push_back(contrast);
}

TEST_F(SupportMenus, GrenadeNamesReadClearlyOnTheirRowsInBothModes) {
    Give(kCatExplosives, 0, 2);
    g_rowContrast.clear();
    StartActs({Pause(2), Look(MeasureFirstRowContrast), ClickOn(2, 5), Pause(2), Look(MeasureFirstRowContrast),
               ClickOn(2, 7)});
    EXPECT_EQ(RunGrenadeMenu(), ACTION_EXIT_POPUP);
    ASSERT_EQ(g_rowContrast.size(), 2u);
    for (size_t n = 0; n < 2; ++n) {
        SCOPED_TRACE(n == 0 ? "one by one" : "by kind");
        ASSERT_GT(g_rowContrast[n], 0) << "the name is drawn in the row";
        EXPECT_GE(g_rowContrast[n], 4.5);
    }
}

// By kind, a row stands for all the grenades of its kind: the player reads
// how many he carries from the count drawn beside the name. The same kind
// listed once with one grenade and once with three must not look the same.
TEST_F(SupportMenus, ByKindRowsShowHowManyGrenadesOfTheKindAreCarried) {
    g_rowInk.clear();
    Give(kCatExplosives, 0);   // one "M2"
    StartActs({ClickOn(2, 5), Pause(2), Look(CountRowInk), ClickOn(2, 7)});
    EXPECT_EQ(RunGrenadeMenu(), ACTION_EXIT_POPUP);
    Give(kCatExplosives, 0, 2);   // three now
    StartActs({Pause(2), Look(CountRowInk), ClickOn(2, 7)});
    EXPECT_EQ(RunGrenadeMenu(), ACTION_EXIT_POPUP);
    ASSERT_EQ(g_rowInk.size(), 4u);
    const RowInk one = g_rowInk[0], three = g_rowInk[2];
    ASSERT_GT(one.beside, 20) << "the name is drawn";
    EXPECT_GT(three.beside, one.beside) << "the count 3 is drawn beside the name";
    EXPECT_EQ(three.overPicture, 0) << "the count stays clear of the picture";
}

TEST_F(SupportMenus, GrenadeListScrollsAndHidesTheButtonAtTheEnd) {
    Give(kCatExplosives, 0, 6);
    StartActs({ClickOn(2, 10), ClickOn(2, 10), Look([] { g_seen.values.push_back(Attr(2, 10, kAttrEnabled)); }),
               ClickOn(2, 10), Look([] {
                   g_seen.values.push_back(Attr(2, 10, kAttrEnabled));
                   g_seen.values.push_back(Attr(2, 1, kAttrState));   // row 1's entry
               }),
               ClickOn(2, 1), ClickOn(2, 6)});
    EXPECT_EQ(RunGrenadeMenu(), 1);
    EXPECT_EQ(g_seen.values, (std::vector<int16_t>{1, 0, 3}));
    EXPECT_EQ(g_TeamTable[0].explosive, 0);
}

TEST_F(SupportMenus, NoGrenadeShowsTheBoxAndCancels) {
    Give(kCatExplosives, 7);   // only a rifle grenade without its launcher
    EXPECT_EQ(RunGrenadeMenu(), ACTION_EXIT_POPUP);
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].text, "Sorry - This unit has no grenades");
    EXPECT_EQ(plat::MessageBoxLog()[0].caption, "No grenades found on character");
    EXPECT_EQ(MenuSheetCount(), 0);
}

// ---- Charges ----------------------------------------------------------------------------

void LookTimer() {
    g_seen.values.push_back(Attr(2, 3, kAttrSprite));
    g_seen.values.push_back(ChargeTimer());
}

TEST_F(SupportMenus, ChargeTimerStepsWithItsPictureWrapsAndIsKept) {
    Give(kCatExplosives, 3);
    StartActs({Look(LookTimer), ClickOn(2, 3), Look(LookTimer), Look(RightClickOn<2, 3>), Pause(4), Look(LookTimer),
               Look(RightClickOn<2, 3>), Pause(4), Look(RightClickOn<2, 3>), Pause(4), Look(LookTimer), ClickOn(2, 4)});
    EXPECT_EQ(RunChargeMenu(), ACTION_EXPLODE);
    // 1 at sprite 14; left wraps to 5 (18); right wraps to 1 (14); then 3 (16).
    EXPECT_EQ(g_seen.values, (std::vector<int16_t>{14, 1, 18, 5, 14, 1, 16, 3}));
    EXPECT_EQ(g_TeamTable[0].explosive, 3);   // only the heavy charge is carried
    EXPECT_EQ(g_TeamTable[0].fuse, 3);
    // Opened again: the picture shows the kept timer, not the file's 14.
    g_seen = Seen{};
    StartActs({Look(LookTimer), ClickOn(2, 5)});
    EXPECT_EQ(RunChargeMenu(), ACTION_EXIT_POPUP);
    EXPECT_EQ(g_seen.values, (std::vector<int16_t>{16, 3}));
    EXPECT_EQ(g_TeamTable[0].explosive, 0);
}

TEST_F(SupportMenus, ChargeChoicesShowWhatIsCarried) {
    Give(kCatExplosives, 2);
    Give(kCatExplosives, 3);
    StartActs({Look([] {
                   g_seen.values.push_back(Attr(2, 1, kAttrEnabled));
                   g_seen.values.push_back(Attr(2, 2, kAttrEnabled));
                   g_seen.values.push_back(Attr(2, 1, kAttrState));
                   g_seen.values.push_back(g_TeamTable[0].explosive);
               }),
               ClickOn(2, 2), Look([] { g_seen.values.push_back(g_TeamTable[0].explosive); }), ClickOn(2, 4)});
    EXPECT_EQ(RunChargeMenu(), ACTION_EXPLODE);
    EXPECT_EQ(g_seen.values, (std::vector<int16_t>{1, 1, 1, 2, 3}));

    // No charge at all: cancelled at once.
    StartAgain();
    EXPECT_EQ(RunChargeMenu(), ACTION_EXIT_POPUP);
    EXPECT_EQ(MenuSheetCount(), 0);
}

// Where the two charge rows stand, as a menu with both charges shows them.
struct RowRect {
    int16_t x = 0, y = 0, w = 0, h = 0;
};
RowRect g_chargeRows[2];
std::vector<size_t> g_rowColours;

void KeepChargeRows() {
    for (int16_t item = 1; item <= 2; ++item) {
        RowRect& r = g_chargeRows[item - 1];
        MenuGetAttr(2, item, kAttrX, &r.x);
        MenuGetAttr(2, item, kAttrY, &r.y);
        MenuGetAttr(2, item, kAttrWidth, &r.w);
        MenuGetAttr(2, item, kAttrHeight, &r.h);
    }
}

// How many colours the display shows in each charge row: one is the bare
// panel, more are a row drawn with its name.
void CountRowColours() {
    plat::FlushPresent();
    const std::vector<uint8_t> f = plat::PresentedFrame();
    for (const RowRect& r : g_chargeRows) {
        std::vector<bool> seen(256, false);
        size_t colours = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const uint8_t v = f.size() == size_t(640) * 480 ? f[size_t(y) * 640 + size_t(x)] : uint8_t(0);
                if (!seen[v]) seen[v] = true, ++colours;
            }
        g_rowColours.push_back(colours);
    }
}

// A left click where a charge row stood in the menu with both charges.
template <int R>
void ClickKeptRow() {
    const RowRect& r = g_chargeRows[R - 1];
    const int x = r.x + r.w / 2, y = r.y + r.h / 2;
    plat::InjectMouseMove(x, y);
    plat::InjectMouseButton(1, true, x, y, 1);
    plat::InjectMouseButton(1, false, x, y, 1);
}

TEST_F(SupportMenus, AChargeNotCarriedIsNotOfferedAndItsRowCannotBeChosen) {
    Give(kCatExplosives, 2);
    Give(kCatExplosives, 3);
    StartActs({Look(KeepChargeRows), ClickOn(2, 5)});
    ASSERT_EQ(RunChargeMenu(), ACTION_EXIT_POPUP);
    for (const RowRect& r : g_chargeRows) ASSERT_GT(r.w, 0);

    struct Case {
        int16_t carried, missingRow;
        void (*clickMissing)();
    };
    for (const Case& c : {Case{2, 2, ClickKeptRow<2>}, Case{3, 1, ClickKeptRow<1>}}) {
        SCOPED_TRACE(c.carried);
        StartAgain();
        g_MsnChar[0].ap = 40;
        Give(kCatExplosives, c.carried);
        g_rowColours.clear();
        // The player clicks where the missing charge's row stands, then sets.
        StartActs({Pause(2), Look(CountRowColours), Look(c.clickMissing), Pause(4), ClickOn(2, 4)});
        EXPECT_EQ(RunChargeMenu(), ACTION_EXPLODE);
        ASSERT_EQ(g_rowColours.size(), 2u);
        EXPECT_EQ(g_rowColours[c.missingRow - 1], 1u) << "the row of the charge he does not carry is drawn";
        EXPECT_GT(g_rowColours[2 - c.missingRow], 1u) << "the carried charge's row is not drawn";
        EXPECT_EQ(g_TeamTable[0].explosive, c.carried);
    }
}

// ---- Hidden movement and the ambient sound --------------------------------------------------

TEST_F(SupportMenus, HiddenMovementCoversTheMapAndTheStormStops) {
    g_StormEffectFlag = 1;
    EXPECT_EQ(ShowHiddenMovement(1), 1);
    EXPECT_EQ(g_StormEffectFlag, 0);
    // The notice is drawn once and its menus stay loaded.
    EXPECT_GT(MenuSheetCount(), 0);
    int16_t x = 0, y = 0, w = 0, h = 0;
    MenuGetAttr(2, 0, kMenuAttrX, &x);
    MenuGetAttr(2, 0, kMenuAttrY, &y);
    MenuGetAttr(2, 0, kMenuAttrWidth, &w);
    MenuGetAttr(2, 0, kMenuAttrHeight, &h);
    ASSERT_GT(w, 0);
    EXPECT_EQ(Shown(2, 2), 94);
    EXPECT_NE(Shown(x + w / 2, y + 3), 94);
    MenuUnload();
    // Off: the BUTTON port goes to the display again.
    PortClear(&ButtonPort, 12);
    EXPECT_EQ(ShowHiddenMovement(0), 1);
    EXPECT_EQ(Shown(300, 300), 12);
}

}  // namespace

namespace {

// The squad grids: a row a soldier of the squad, able or down; a custom
// mission's squad is side 0, another mission's the roster's men; eight rows
// at most. (No screen loads the grid's lists yet, so the rows are counted.)
TEST_F(SupportMenus, SquadGridsCountTheAbleAndTheDownApart) {
    MenuListResetAll();
    const int16_t mode = g_GameMode;
    auto soldier = [](int16_t n, const char* name, int16_t team, int16_t roster, int16_t damage) {
        ResetMsnChar(n);
        PlaceCharacterAtCell(n, int16_t(20 + n), 20, 0);
        MsnChar& c = g_MsnChar[n];
        std::snprintf(c.name, sizeof c.name, "%s", name);
        c.team = team;
        c.rosterLink = roster;
        c.damage = damage;
    };
    soldier(0, "Able", 0, -1, 10);
    soldier(1, "Down", 0, 5, 85);
    soldier(2, "Other", 1, 6, 0);
    soldier(3, "Roster", 1, 7, 79);
    struct Case {
        int16_t mode;
        bool down;
        int16_t rows;
    } const cases[] = {
        {kModeCustom, false, 1},
        {kModeCustom, true, 1},
        {kModeCampaign, false, 2},
        {kModeCampaign, true, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.mode) + (k.down ? " down" : " able"));
        g_GameMode = k.mode;
        EXPECT_EQ(k.down ? FillSquadGridDown() : FillSquadGridAble(), k.rows);
    }
    for (int16_t n = 4; n < 14; ++n) soldier(n, "More", 0, -1, 0);
    g_GameMode = kModeCustom;
    EXPECT_EQ(FillSquadGridAble(), kGridRows);
    g_GameMode = mode;
    MenuListResetAll();
}

}  // namespace
