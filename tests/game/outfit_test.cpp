// The outfitting screen on the sample data root, driven by clicks on the
// items the menu system places: the stock list per tab, taking and
// returning, dropping and lifting with every refusal, the gauge's pixels,
// the codes a frame reports, leaving with an item held, and records whose
// numbers are out of range.
#include "game/outfit.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/encyclopedia.h"
#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/screens.h"
#include "map/upward.h"
#include "records/pools.h"
#include "records/roster.h"
#include "rules/equipment.h"
#include "rules/outfit_shared.h"
#include "rules/platoon.h"
#include "rules/upward.h"
#include "platform/window_overlay.h"
#include "screens_fixture.h"
#include "sprite/sprite_sets.h"
#include "support/kit_mesh.h"
#include "support/sdl_events.h"
#include "support/sound_watch.h"

namespace {

using namespace screentest;

constexpr int16_t kSoldier = 3;
std::vector<int16_t> g_sounds;
// The sounds the engine started since the last clear.
const std::vector<int16_t>& Sounds() {
    for (const testsupport::StartedSound& s : testsupport::TakeStartedSounds()) g_sounds.push_back(int16_t(s.id));
    return g_sounds;
}
void ClearSounds() {
    testsupport::TakeStartedSounds();
    g_sounds.clear();
}

int16_t Master(int16_t category, int16_t def) {
    for (int16_t m = 0; m < GetMasterCount(); ++m) {
        int16_t c = -1, d = -1;
        if (GetMasterListEntry(m, &c, &d) == 1 && c == category && d == def) return m;
    }
    return -1;
}

bool Centre(int16_t menu, int16_t item, int* x, int* y) {
    int16_t l = 0, t = 0, w = 0, h = 0;
    if (!MenuGetAttr(menu, item, kAttrX, &l) || !MenuGetAttr(menu, item, kAttrY, &t) || !MenuGetAttr(menu, item, kAttrWidth, &w) ||
        !MenuGetAttr(menu, item, kAttrHeight, &h) || w <= 0 || h <= 0)
        return false;
    *x = l + w / 2;
    *y = t + h / 2;
    return true;
}

class OutfitScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        player.fallbackAfter = INT_MAX;
        ASSERT_EQ(ReadInEquipDefs((testsupport::SampleRoot() + "/Data/equip.def").c_str()), 1);
        PLATOON_ClearAllMeshes();
        PoolClearAll();
        MsnChar& c = g_Platoon[kSoldier];
        c.ENC = 20;
        c.portrait = 5;
        c.spriteType = 2;
        g_MissionSquad = MissionSquadRecord{};
        g_MissionSquad.count = 2;
        g_GameMode = kModeCampaign;
        ASSERT_TRUE(testsupport::StartWatchedSoundEngine());
        ClearSounds();
    }
    void TearDown() override {
        CloseOutfitScreen();
        g_GameMode = kModeNone;
        g_MissionSquad = MissionSquadRecord{};
        ScreenTest::TearDown();
    }
    void Stock(int16_t category, int16_t def, int count) {
        for (int k = 0; k < count; ++k) ASSERT_GT(PoolAdd(1, category, def), 0);
    }
    void Open() { ASSERT_EQ(OpenOutfitScreen(kSoldier), 1); }
    // Frames until the queued input is taken; the codes they report.
    std::vector<int16_t> Frames(int n) {
        std::vector<int16_t> codes;
        for (int k = 0; k < n; ++k)
            if (const int16_t c = OutfitScreenFrame()) codes.push_back(c);
        return codes;
    }
    std::vector<int16_t> Click(int16_t menu, int16_t item, int button = 1) {
        int x = 0, y = 0;
        EXPECT_TRUE(Centre(menu, item, &x, &y)) << menu << "/" << item;
        plat::InjectMouseMove(x, y);
        plat::InjectMouseButton(button, true, x, y, 1);
        std::vector<int16_t> codes = Frames(3);
        plat::InjectMouseButton(button, false, x, y, 1);
        for (int16_t c : Frames(4)) codes.push_back(c);
        return codes;
    }
    // The stock list's master indexes in list order.
    static std::vector<int16_t> Listed() {
        std::vector<int16_t> out;
        int16_t count = 0;
        if (!MenuListGetAttr(6, 1, kListAttrCount, &count)) return out;
        for (int16_t n = 1; n <= count; ++n) {
            int16_t v = -1;
            MenuListGetAttr(6, n, kListAttrData, &v);
            out.push_back(v);
        }
        return out;
    }
    // Row r showing master m (the list bound from its first entry).
    static int16_t RowOf(int16_t master) {
        for (int16_t r = 1; r <= 5; ++r) {
            int16_t e = 0, v = -1;
            if (MenuGetAttr(6, r, kAttrState, &e) && e > 0 && MenuListGetAttr(6, e, kListAttrData, &v) && v == master)
                return r;
        }
        return 0;
    }
    // Pool, soldier's kit and pointer together: what may never change.
    static int Total(int16_t category, int16_t def) {
        const int16_t m = Master(category, def);
        return PoolGetCount(1, category, def) + PLATOON_CountItemOf(kSoldier, m) + (OutfitCurrent().held == m ? 1 : 0);
    }
};

TEST_F(OutfitScreen, StockListOrderPerTab) {
    // Bolt rifles take rifle clips (ammunition 0), pistols pistol magazines
    // (ammunition 2), which are out of stock.
    Stock(kCatFirearms, 0, 2);
    Stock(kCatFirearms, 2, 1);
    Stock(kCatAmmo, 0, 5);
    Stock(kCatMelee, 0, 1);
    Stock(kCatExplosives, 4, 2);
    Stock(kCatExplosives, 0, 3);
    Stock(kCatEquipment, 1, 1);
    Open();
    struct Case {
        int16_t tab;
        std::vector<int16_t> order;
    } cases[] = {
        {1, {Master(kCatFirearms, 0), Master(kCatAmmo, 0), Master(kCatFirearms, 2), Master(kCatMelee, 0)}},
        {2, {Master(kCatExplosives, 0), Master(kCatExplosives, 4)}},
        {3, {Master(kCatEquipment, 1)}},
        {1, {Master(kCatFirearms, 0), Master(kCatAmmo, 0), Master(kCatFirearms, 2), Master(kCatMelee, 0)}},
    };
    EXPECT_EQ(Listed(), cases[0].order) << "the weapons tab when the screen opens";
    for (const Case& c : cases) {
        Click(20, c.tab);
        EXPECT_EQ(Listed(), c.order) << "tab " << c.tab;
    }
    // A row's texts: the count in colour, then the name.
    char text[kMenuTextSize], column[kMenuLabelSize];
    ASSERT_EQ(MenuListGetText(6, 2, text, sizeof text), 1);
    EXPECT_STREQ(text, "^C128 5^C 45 ACP (7)");
    ASSERT_EQ(MenuListGetColumn(6, 2, kListAttrColumnText, nullptr, 0, column, sizeof column), 1);
    EXPECT_STREQ(column, "5");
}

TEST_F(OutfitScreen, PlainFillersListTheirRows) {
    Stock(kCatFirearms, 0, 2);
    Stock(kCatFirearms, 2, 1);
    Stock(kCatAmmo, 0, 5);
    Stock(kCatMelee, 0, 1);
    Stock(kCatExplosives, 0, 3);
    Stock(kCatEquipment, 1, 1);
    // Stocked, but without a footprint.
    const_cast<EquipDef*>(EquipDefAt(kCatEquipment, 2))->W = 0;
    Stock(kCatEquipment, 2, 4);
    Open();
    const int16_t rifle = Master(kCatFirearms, 0), pistol = Master(kCatFirearms, 2), clip = Master(kCatAmmo, 0);
    const int16_t knife = Master(kCatMelee, 0), bang = Master(kCatExplosives, 0);
    const int16_t cutters = Master(kCatEquipment, 1), bare = Master(kCatEquipment, 2);
    const auto sorted = [](std::vector<int16_t> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    std::vector<int16_t> weapons = {rifle, clip, pistol};
    for (int16_t m : sorted({knife, bang, cutters})) weapons.push_back(m);
    std::vector<int16_t> withFootprint;
    for (int16_t m = 0; m < GetMasterCount(); ++m) {
        int16_t c = -1, d = -1;
        if (GetMasterListEntry(m, &c, &d) == 1 && GetItemArea(c, d) > 0) withFootprint.push_back(m);
    }
    ASSERT_EQ(std::count(withFootprint.begin(), withFootprint.end(), bare), 0);
    struct Case {
        const char* name;
        int16_t (*fill)(int16_t, int16_t, int16_t);
        int16_t word;
        std::vector<int16_t> order;
        int16_t count;   // every row's count; -1: the stock's
    } cases[] = {
        {"weapons plain", OutfitListWeaponsPlain, 550, weapons, -1},
        {"all pooled", OutfitListAllPooled, 550, sorted({rifle, pistol, clip, knife, bang, cutters, bare}), -1},
        {"all fixed", OutfitListAllFixed, 7, withFootprint, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.fill(6, c.word, 0), 1);
        ASSERT_EQ(Listed(), c.order);
        for (int16_t n = 1; n <= int16_t(c.order.size()); ++n) {
            int16_t category = -1, def = -1, count = -1;
            ASSERT_EQ(GetMasterListEntry(c.order[n - 1], &category, &def), 1);
            const int expected = c.count >= 0 ? c.count : PoolGetCount(1, category, def);
            char name[kEquipNameSize], text[kMenuTextSize], column[kMenuLabelSize];
            GetItemName(category, def, name, sizeof name);
            MenuListGetAttr(6, n, kListAttrQuantity, &count);
            EXPECT_EQ(count, expected) << name;
            ASSERT_EQ(MenuListGetText(6, n, text, sizeof text), 1);
            EXPECT_STREQ(text, name);
            ASSERT_EQ(MenuListGetColumn(6, n, kListAttrColumnText, nullptr, 0, column, sizeof column), 1);
            EXPECT_EQ(std::string(column), std::to_string(expected)) << name;
        }
    }
}

TEST_F(OutfitScreen, CentringLayoutMovesMenusTwoToSeventeenByMenuOne) {
    // On a screen larger than the menus were drawn for menu 1 starts off
    // centre.
    ASSERT_EQ(DisplayOpenForTests(800, 600), 1);
    Open();
    ExpectCentredOnMenuOne(OutfitCenterLayout, 17);
    CloseOutfitScreen();
    EXPECT_EQ(OutfitCenterLayout(), 0) << "no menu loaded";
}

TEST_F(OutfitScreen, TakingTheLastUnitRemovesItsRowAndReturningAppendsIt) {
    Stock(kCatFirearms, 0, 2);
    Stock(kCatAmmo, 0, 1);
    Stock(kCatMelee, 0, 1);
    Open();
    const int16_t clip = Master(kCatAmmo, 0), rifle = Master(kCatFirearms, 0), knife = Master(kCatMelee, 0);
    ASSERT_EQ(Listed(), (std::vector<int16_t>{rifle, clip, knife}));
    Click(6, RowOf(clip));
    EXPECT_EQ(OutfitCurrent().held, clip);
    EXPECT_EQ(Listed(), (std::vector<int16_t>{rifle, knife}));
    EXPECT_EQ(PoolGetCount(1, kCatAmmo, 0), 0);
    Click(6, 6);
    EXPECT_EQ(OutfitCurrent().held, -1);
    EXPECT_EQ(Listed(), (std::vector<int16_t>{rifle, knife, clip})) << "a new row at the end";
    EXPECT_EQ(PoolGetCount(1, kCatAmmo, 0), 1);
    // Taking one of two keeps the row with the count lowered.
    Click(6, RowOf(rifle));
    EXPECT_EQ(PoolGetCount(1, kCatFirearms, 0), 1);
    int16_t count = 0;
    MenuListGetAttr(6, 1, kListAttrQuantity, &count);
    EXPECT_EQ(count, 1);
    // A right click anywhere puts it back.
    Click(7, 1, 3);
    EXPECT_EQ(OutfitCurrent().held, -1);
    EXPECT_EQ(PoolGetCount(1, kCatFirearms, 0), 2);
}

TEST_F(OutfitScreen, DropsThatDoNotFitLeaveTheItemHeld) {
    // Sample sizes: the M1 Garand 1 x 4, radio 2 x 2, wire cutters 1 x 1.
    struct Case {
        const char* what;
        int16_t category, def;
        int16_t menu, cell;          // where the drop is tried
        int16_t enc;
        bool blocker;                // wire cutters already at location 0 cell (0, 2)
        bool placed;
        bool overloadSound;
    } cases[] = {
        {"rifle in the 2 x 6 location", kCatFirearms, testsupport::kSampleRifle, 7, 1, 20, false, true, false},
        {"rifle leaving the location at the bottom", kCatFirearms, testsupport::kSampleRifle, 7, 7, 20, false, false, false},
        {"rifle over another item: never a swap", kCatFirearms, testsupport::kSampleRifle, 7, 1, 20, true, false, false},
        {"rifle beyond the carrying capacity", kCatFirearms, testsupport::kSampleRifle, 7, 1, 3, false, false, true},
        {"radio into a 1 x 1 location", kCatEquipment, 0, 9, 1, 20, false, false, false},
        {"cutters into a 1 x 1 location", kCatEquipment, 1, 9, 1, 20, false, true, false},
        {"radio into the 4 x 1 location", kCatEquipment, 0, 13, 1, 20, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PLATOON_ClearAllMeshes();
        PoolClearAll();
        ClearSounds();
        g_Platoon[kSoldier].ENC = c.enc;
        Stock(c.category, c.def, 1);
        if (c.blocker) {
            ASSERT_EQ(PLATOON_PlaceEquipInMeshLocation(kSoldier, 0, Master(kCatEquipment, 1), 0, 2), 1);
        }
        Open();
        const int before = Total(c.category, c.def);
        Click(20, c.category == kCatEquipment ? 3 : 1);
        Click(6, RowOf(Master(c.category, c.def)));
        ASSERT_EQ(OutfitCurrent().held, Master(c.category, c.def));
        Click(c.menu, c.cell);
        EXPECT_EQ(OutfitCurrent().held == -1, c.placed);
        EXPECT_EQ(Total(c.category, c.def), before) << "no item lost or made";
        int16_t picture = -1;
        MenuGetAttr(c.menu, c.cell, kAttrSprite2, &picture);
        EXPECT_EQ(picture, c.placed ? 88 + Master(c.category, c.def) : -1);
        bool overload = false;
        for (int16_t s : Sounds()) overload = overload || s == 178;
        EXPECT_EQ(overload, c.overloadSound);
        if (c.blocker) {
            EXPECT_EQ(PLATOON_GetMeshCellItem(kSoldier, 0, 0, 2), Master(kCatEquipment, 1));
        }
        CloseOutfitScreen();
    }
}

TEST_F(OutfitScreen, LiftedItemsMoveBetweenLocationsAndTheGaugeFollows) {
    const int16_t radio = Master(kCatEquipment, 0);
    ASSERT_EQ(PLATOON_PlaceEquipInMeshLocation(kSoldier, 1, radio, 2, 0), 1);
    Open();
    int16_t picture = -1;
    MenuGetAttr(8, 3, kAttrSprite2, &picture);
    EXPECT_EQ(picture, 88 + radio) << "shown at its origin cell";
    char text[64];
    MenuGetItemText(16, 1, text, sizeof text);
    EXPECT_STREQ(text, "4 of 20");
    // A click on a covered cell lifts the whole item.
    Click(8, 8);
    EXPECT_EQ(OutfitCurrent().held, radio);
    EXPECT_EQ(PLATOON_GetMeshLoad(kSoldier), 0);
    MenuGetItemText(16, 1, text, sizeof text);
    EXPECT_STREQ(text, "0 of 20");
    // Every leaving button is off while it is held.
    int16_t on = 1;
    for (int16_t item : {1, 2, 3, 4}) {
        MenuGetAttr(4, item, kAttrEnabled, &on);
        EXPECT_EQ(on, 0) << item;
    }
    EXPECT_TRUE(Click(4, 1).empty());
    EXPECT_TRUE(Click(2, 2).empty()) << "the portrait does nothing while an item is held";
    Click(7, 3);   // location 0, column 0, row 1
    EXPECT_EQ(OutfitCurrent().held, -1);
    EXPECT_EQ(PLATOON_GetMeshCellItem(kSoldier, 0, 1, 2), radio);
    MenuGetItemText(16, 1, text, sizeof text);
    EXPECT_STREQ(text, "4 of 20");
    MenuGetAttr(4, 1, kAttrEnabled, &on);
    EXPECT_EQ(on, 1);
}

TEST_F(OutfitScreen, FrameCodesAndButtonGating) {
    Stock(kCatMelee, 0, 1);
    struct Case {
        int16_t menu, item;
        int button;
        int16_t code;
    } cases[] = {
        {2, 2, 1, 21}, {2, 2, 3, 20}, {3, 1, 1, 31}, {3, 2, 1, 32},
        {4, 1, 1, 1},  {4, 2, 1, 2},  {4, 3, 1, 3},  {4, 4, 1, 4},
    };
    for (const Case& c : cases) {
        Open();
        const std::vector<int16_t> codes = Click(c.menu, c.item, c.button);
        EXPECT_EQ(codes, std::vector<int16_t>{c.code}) << c.menu << "/" << c.item << " button " << c.button;
        CloseOutfitScreen();
    }
    // One soldier chosen: "remove" stays off, also after an item is put down.
    g_MissionSquad.count = 1;
    Open();
    int16_t on = 1;
    MenuGetAttr(3, 2, kAttrEnabled, &on);
    EXPECT_EQ(on, 0);
    Click(6, 1);
    Click(9, 1);
    ASSERT_EQ(OutfitCurrent().held, -1);
    MenuGetAttr(3, 2, kAttrEnabled, &on);
    EXPECT_EQ(on, 0);
    EXPECT_TRUE(Click(3, 2).empty());
}

// The screen in a window of the desktop, its input coming from the window
// system's events.
class OutfitScreenOnADesktop : public OutfitScreen {
protected:
    OutfitScreenOnADesktop() { onDesktop_ = true; }
};

// The button goes down on the portrait and the window is minimised before
// it comes up (it comes up elsewhere, unseen): that press clicks nothing,
// and back in the window the first click on "Squad" is taken as it is, not
// as the end of the old press.
TEST_F(OutfitScreenOnADesktop, APressCutShortByMinimisingLeavesTheNextClickWhole) {
    if (!plat::WindowSystemActive()) GTEST_SKIP() << "no window under this video driver";
    // SDL's own mouse state still holds the button that came up unseen: of
    // the next click it reports the release alone. Either way the click is
    // whole.
    struct Case {
        const char* name;
        bool pressReported;
    } cases[] = {{"its release alone, as SDL reports it", false}, {"its press and release", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        int px = 0, py = 0, sx = 0, sy = 0;
        ASSERT_TRUE(Centre(2, 2, &px, &py));
        ASSERT_TRUE(Centre(3, 1, &sx, &sy));
        testsupport::SdlPointerTo(px, py);
        testsupport::SdlLeftButton(px, py, true);
        std::vector<int16_t> codes = Frames(4);
        testsupport::SdlWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
        testsupport::SdlWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        for (int16_t code : Frames(4)) codes.push_back(code);
        EXPECT_TRUE(codes.empty()) << "the cut press clicked the portrait";

        testsupport::SdlWindowEvent(SDL_WINDOWEVENT_RESTORED);
        testsupport::SdlWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        testsupport::SdlPointerTo(sx, sy);
        if (c.pressReported) testsupport::SdlLeftButton(sx, sy, true);
        codes = Frames(3);
        testsupport::SdlLeftButton(sx, sy, false);
        for (int16_t code : Frames(4)) codes.push_back(code);
        EXPECT_EQ(codes, std::vector<int16_t>{31}) << "the click on Squad";
        CloseOutfitScreen();
    }
}

TEST_F(OutfitScreen, NetworkGameLeavesWithTheHeldItemInTheStock) {
    g_GameMode = kModeNetwork;
    Stock(kCatMelee, 0, 1);
    Open();
    int16_t on = 1;
    MenuGetAttr(4, 4, kAttrEnabled, &on);
    EXPECT_EQ(on, 0) << "back is off from the start";
    Click(6, 1);
    ASSERT_EQ(OutfitCurrent().held, Master(kCatMelee, 0));
    MenuGetAttr(4, 1, kAttrEnabled, &on);
    EXPECT_EQ(on, 1) << "holding does not gate the buttons";
    EXPECT_EQ(Click(4, 1), std::vector<int16_t>{1});
    EXPECT_EQ(OutfitCurrent().held, -1);
    EXPECT_EQ(PoolGetCount(1, kCatMelee, 0), 1);
}

TEST_F(OutfitScreen, AFullStockKeepsTheItemHeldAndTheCloseReturnsItWhereItWas) {
    const int16_t radio = Master(kCatEquipment, 0);
    ASSERT_EQ(PLATOON_PlaceEquipInMeshLocation(kSoldier, 0, radio, 0, 1), 1);
    // A hundred other kinds fill every pool entry.
    for (int16_t k = 0; k < kPoolEntries; ++k) {
        g_EquipPools[1][k] = EquipPoolEntry{kCatFirearms, int16_t(50 + k % 50), 1};
        if (k >= 50) g_EquipPools[1][k].category = kCatExplosives;
    }
    Open();
    Click(7, 3);
    ASSERT_EQ(OutfitCurrent().held, radio);
    ClearSounds();
    Click(6, 6);
    EXPECT_EQ(OutfitCurrent().held, radio) << "the stock refused it";
    // The refusal's sound once, beside the click's own.
    EXPECT_EQ(std::count(Sounds().begin(), Sounds().end(), int16_t(178)), 1);
    CloseOutfitScreen();
    EXPECT_EQ(OutfitCurrent().held, -1);
    EXPECT_EQ(PLATOON_GetMeshCellItem(kSoldier, 0, 0, 1), radio);
    EXPECT_EQ(PLATOON_CountItemOf(kSoldier, radio), 1);
}

TEST_F(OutfitScreen, ClosingWithAnItemFromTheStockGivesItBack) {
    Stock(kCatExplosives, 0, 1);
    Open();
    Click(20, 2);
    Click(6, 1);
    ASSERT_GE(OutfitCurrent().held, 0);
    EXPECT_EQ(PoolGetCount(1, kCatExplosives, 0), 0);
    // The front end re-opens the screen for the next soldier.
    ASSERT_EQ(OpenOutfitScreen(kSoldier), 1);
    EXPECT_EQ(OutfitCurrent().held, -1);
    EXPECT_EQ(PoolGetCount(1, kCatExplosives, 0), 1);
}

TEST_F(OutfitScreen, NumbersOutOfRangeInTheRecordShowNothing) {
    MsnChar& c = g_Platoon[kSoldier];
    c.portrait = 20000;
    c.spriteType = 99;
    // A mesh cell naming a master index past the list.
    c.mesh[3][0][0] = 4001;
    Open();
    int16_t v = 0;
    MenuGetAttr(2, 2, kAttrSprite, &v);
    EXPECT_EQ(v, -1) << "portrait";
    MenuGetAttr(15, 1, kAttrSprite2, &v);
    EXPECT_EQ(v, -1) << "figure";
    MenuGetAttr(9, 1, kAttrSprite2, &v);
    EXPECT_EQ(v, -1) << "item picture";
    for (int k = 0; k < 4; ++k) OutfitScreenFrame();
    EXPECT_EQ(OpenOutfitScreen(kRosterRecords), 0) << "no such roster record";
    EXPECT_EQ(OpenOutfitScreen(-1), 0);
    // An unknown menu keeps its box and leaves the outputs alone.
    plat::ClearMessageBoxLog();
    int16_t columns = 77, rows = 88;
    EXPECT_EQ(Outfit_GetMeshMenu(6, &columns, &rows), 0);
    EXPECT_EQ(columns, 77);
    EXPECT_EQ(rows, 88);
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].text, "ERROR in GETMESHMENU");
    EXPECT_EQ(OutfitDrawMeshLocation(6, kSoldier, 0), 0);
}

// The gauge as pixels: the gauge sprite, the column, the unusable part, the
// two bands below the capacity line and the marker, byte for byte.
TEST_F(OutfitScreen, GaugePixels) {
    Open();
    int16_t x = 0, y = 0, s = 0;
    ASSERT_EQ(MenuGetAttr(16, 0, kMenuAttrX, &x), 1);
    ASSERT_EQ(MenuGetAttr(16, 0, kMenuAttrY, &y), 1);
    ASSERT_EQ(MenuGetAttr(16, 0, kMenuAttrSprite, &s), 1);
    const int W = 640, H = 480;
    auto snapshot = [&] {
        std::vector<uint8_t> px(size_t(W) * H);
        uint8_t* p = PortLock(&ScreenPort);
        for (int r = 0; r < H; ++r) std::memcpy(&px[size_t(r) * W], p + size_t(r) * ScreenPort.pitch, size_t(W));
        PortUnlock(&ScreenPort);
        return px;
    };
    PortClear(&ScreenPort, 0);
    MenuDrawSprite(&ScreenPort, nullptr, s, x, y, 0, -1);
    const std::vector<uint8_t> base = snapshot();
    struct Case {
        int16_t enc, load;
    } cases[] = {{30, 0}, {30, 10}, {30, 30}, {20, 0}, {20, 10}, {20, 30}, {45, 40}, {-6, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("ENC " + std::to_string(c.enc) + " load " + std::to_string(c.load));
        PortClear(&ScreenPort, 0);
        MenuDrawSprite(&ScreenPort, nullptr, int16_t(s + 4), int16_t(x + 3), int16_t(y + 182 - 6 * c.load), 0, -1);
        const std::vector<uint8_t> marker = snapshot();
        std::vector<uint8_t> expected = base;
        const int line = y + 193 - 6 * c.enc;
        const int band1 = line + 6 * (c.enc - c.enc * 88 / 100), band2 = line + 6 * (c.enc - c.enc * 95 / 100);
        for (int r = y; r < y + 208; ++r)
            for (int col = x + 8; col < x + 13; ++col) {
                if (r < y + 13 || r >= y + 193) continue;
                uint8_t v = 251;
                if (r < line) v = 113;
                if (r >= line && r < band1) v = 252;
                if (r >= line && r < band2) v = 249;
                expected[size_t(r) * W + size_t(col)] = v;
            }
        for (size_t k = 0; k < expected.size(); ++k) {
            const int r = int(k) / W, col = int(k) % W;
            if (marker[k] && r >= y && r < y + 208 && col >= x && col < x + 28) expected[k] = marker[k];
            if (marker[k] && (r < y || r >= y + 208)) expected[k] = marker[k];
        }
        PortClear(&ScreenPort, 0);
        ASSERT_EQ(DrawLoadGaugeValues(16, c.enc, c.load, &ScreenPort, nullptr), 1);
        const std::vector<uint8_t> got = snapshot();
        int wrong = 0;
        for (size_t k = 0; k < got.size(); ++k) wrong += got[k] != expected[k];
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(OutfitScreen, RightClickOnARowOpensTheEncyclopediaExceptForAmmunition) {
    Stock(kCatFirearms, 0, 1);
    Stock(kCatAmmo, 0, 1);
    Stock(kCatExplosives, 2, 1);
    Open();
    Click(20, 2);   // the explosives tab, then back from the encyclopedia on the weapons tab
    // While the encyclopedia is up, the player clicks its close button.
    player.fallback = {550, 452};
    player.watch = [](int) { g_player->fallbackAfter = MenuFindItem(3, 21) ? 0 : INT_MAX; };
    const std::vector<int16_t> weapons = {Master(kCatFirearms, 0), Master(kCatAmmo, 0)};
    Click(6, 1, 3);
    EXPECT_EQ(EncyclopediaCurrent().section, 1 + 1) << "opened on the explosive";
    EXPECT_TRUE(OutfitCurrent().open);
    EXPECT_EQ(OutfitCurrent().soldier, kSoldier);
    EXPECT_EQ(Listed(), weapons);
    // An ammunition entry would open on the firearms' first: the explosive
    // shown last stays.
    const EncyclopediaState shown = EncyclopediaCurrent();
    ASSERT_EQ(shown.section, 2);
    Click(6, RowOf(Master(kCatAmmo, 0)), 3);
    EXPECT_EQ(EncyclopediaCurrent().section, shown.section) << "an ammunition row opens nothing";
    for (int s = 0; s < 3; ++s) EXPECT_EQ(EncyclopediaCurrent().index[s], shown.index[s]) << s;
    EXPECT_EQ(Listed(), weapons);
    EXPECT_EQ(OutfitCurrent().held, -1);
}

// The sample sets hold every picture the item screens and the records
// address: a portrait for each roster record, the item pictures as large as
// the cells they cover, the record's tags after the encyclopedia's.
TEST_F(OutfitScreen, SampleSetsHoldTheAddressedPictures) {
    EXPECT_GE(PortraitSprites()->count, kRosterRecords * 3);
    EXPECT_GE(WeaponSprites()->count, 236 + GetMasterCount());
    ASSERT_LE(GetMasterCount(), 88);
    for (int16_t m = 0; m < GetMasterCount(); ++m) {
        int16_t c = -1, d = -1;
        ASSERT_EQ(GetMasterListEntry(m, &c, &d), 1);
        const Sprite* p = WeaponSprites()->images[88 + m];
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->width, 26 * GetItemMeshWidth(c, d) - 2) << m;
        EXPECT_EQ(p->height, 26 * GetItemMeshHeight(c, d) - 2) << m;
    }
}

// The kit's pictures at their origin cells, the names as help over every
// cell an item covers, and the pixels the screen draws at the mesh cells.
TEST_F(OutfitScreen, MeshPicturesAndPixels) {
    const int16_t rifle = Master(kCatFirearms, testsupport::kSampleRifle), radio = Master(kCatEquipment, 0), kit = Master(kCatEquipment, 2);
    ASSERT_EQ(PLATOON_PlaceEquipInMeshLocation(kSoldier, 0, rifle, 0, 0), 1);
    ASSERT_EQ(PLATOON_PlaceEquipInMeshLocation(kSoldier, 1, radio, 1, 0), 1);
    ASSERT_EQ(PLATOON_PlaceEquipInMeshLocation(kSoldier, 3, kit, 0, 0), 1);
    Open();
    Frames(6);
    testsupport::ExpectKitItemAtLocation1(radio);
    const uint64_t digest = testsupport::KitMeshDigest(&ScreenPort);
    EXPECT_EQ(digest, testsupport::kSampleKitMeshDigest);
}

TEST_F(OutfitScreen, ScreenShot) {
    if (!Shooting()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display to write the picture";
    Stock(kCatFirearms, 0, 3);
    Stock(kCatAmmo, 0, 6);
    Stock(kCatFirearms, 2, 1);
    Stock(kCatMelee, 0, 2);
    ASSERT_EQ(PLATOON_PlaceEquipInMeshLocation(kSoldier, 0, Master(kCatFirearms, 0), 0, 0), 1);
    ASSERT_EQ(PLATOON_PlaceEquipInMeshLocation(kSoldier, 1, Master(kCatEquipment, 0), 0, 0), 1);
    ASSERT_EQ(PLATOON_PlaceEquipInMeshLocation(kSoldier, 3, Master(kCatEquipment, 2), 0, 0), 1);
    Open();
    Frames(6);
    Shoot("game_outfit_640x480.png");
}

}  // namespace
