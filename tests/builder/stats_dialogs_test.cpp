// Character Stats with the equipment screen in its outfitting window, and
// the Weapons Locker.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "builder/dlg_stats.h"
#include "builder/equipmnu.h"
#include "builder/outfit_window.h"
#include "builder_fixture.h"
#include "dlg_script.h"
#include "display/ports.h"
#include "map/characters.h"
#include "menu/menu.h"
#include "platform/child_window.h"
#include "records/pools.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mesh.h"
#include "support/kit_mesh.h"
#include "support/menu_points.h"

namespace {

using buildertest::BuilderTest;
using namespace dlgs;

class StatsDialogs : public BuilderTest {
protected:
    void SetUp() override {
        BuilderTest::SetUp();
        Start();
        PoolClearAll();
        g_ViewState.cursor.x = 20;
        g_ViewState.cursor.y = 20;
        g_ViewState.cursor.level = 0;
    }
    int16_t SoldierHere(int16_t n) {
        ResetMsnChar(n);
        EXPECT_EQ(PlaceCharacterAtCell(n, 20, 20, 0), 1);
        SetCharacterClassCode(n, 16);
        SetCharNation(n, 0);
        SetCharRank(n, 2);
        SetCharPlayerControlled(n, 1);
        SetCharAIType(n, 3);
        SetCharPrimaryClass(n, 2);
        SetCharSecondaryClass(n, 1);
        SetCharPresenceChance(n, 80);
        SetCharMedic(n, 0);
        SetCharPlayerSlot(n, 0);
        SetCharENC(n, 20);
        return n;
    }
};

int16_t MasterOf(const char* name) {
    for (int16_t m = 0; m < GetMasterCount(); ++m) {
        int16_t c = -1, d = -1;
        char buf[kEquipNameSize];
        GetMasterListEntry(m, &c, &d);
        GetItemName(c, d, buf, sizeof buf);
        if (std::strcmp(buf, name) == 0) return m;
    }
    ADD_FAILURE() << name << " is not in the master list";
    return -1;
}

TEST_F(StatsDialogs, CharacterStatsStoresOnDoneOnly) {
    const int16_t n = SoldierHere(5);
    // The close box and Esc do nothing: the dialog stays open for "&Done".
    SetBuilderDialogScript(102, {Sel(1014, 0), Sel(1015, 6), Sel(1017, 4), Sel(1018, 5), Text(1211, "45"),
                                 Click(1012), Click(1011), Close(), Esc(), Click(1114)});
    EXPECT_EQ(RunCharacterStatsDialog(), 1);
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
    EXPECT_EQ(GetCharPlayerControlled(n), 0);
    EXPECT_EQ(GetCharAIType(n), 6);
    EXPECT_EQ(GetCharPrimaryClass(n), 4);
    EXPECT_EQ(GetCharSecondaryClass(n), 5);
    EXPECT_EQ(GetCharPresenceChance(n), 45);
    EXPECT_EQ(GetCharMedic(n), 1);
    EXPECT_EQ(GetCharPlayerSlot(n), 0) << "the replacement mark is hidden";
    EXPECT_EQ(GetCharRank(n), 2);
    EXPECT_EQ(GetCharNation(n), 0);

    // Out of range or no number: the old presence chance.
    SetBuilderDialogScript(102, {Text(1211, "101"), Click(1114)});
    RunCharacterStatsDialog();
    EXPECT_EQ(GetCharPresenceChance(n), 45);
    SetBuilderDialogScript(102, {Text(1211, "lots"), Click(1114)});
    RunCharacterStatsDialog();
    EXPECT_EQ(GetCharPresenceChance(n), 45);
}

TEST_F(StatsDialogs, ChangingTheNationalityRefillsTheRanks) {
    const int16_t n = SoldierHere(7);
    SetBuilderDialogScript(102, {Sel(1045, 1), Click(1114)});
    RunCharacterStatsDialog();
    EXPECT_EQ(GetCharNation(n), 1);
    EXPECT_EQ(GetCharRank(n), 0) << "the German group's first rank";
    SetBuilderDialogScript(102, {Sel(1045, 3), SelText(1047, "Soldier"), Click(1114)});
    RunCharacterStatsDialog();
    EXPECT_EQ(GetCharNation(n), 3);
    EXPECT_EQ(GetCharRank(n), 2);
    // Ranks of another nation's group are not offered.
    SetBuilderDialogScript(102, {SelText(1047, "Captain"), Click(1114)});
    RunCharacterStatsDialog();
    EXPECT_EQ(GetCharRank(n), 2);

    BuilderDialog dlg;
    DlgControl ranks;
    ranks.id = 1047;
    ranks.kind = CtlKind::Combo;
    dlg.controls = {ranks};
    FillSoldierList(&dlg);
    FillCharacterControl(&dlg, 1045, 1);
    EXPECT_EQ(dlg.controls[0].items,
              (std::vector<std::string>{"Private", "Private 1st Cl.", "Lance Corporal", "Sr. Lance Cpl.", "Corporal",
                                        "Sergeant", "Senior Sergeant", "Sergeant Major", "Staff Sergeant",
                                        "2nd Lieutenant", "Lieutenant", "Captain", "Major", "Lt. Colonel",
                                        "Brigadier", "Major General", "Lt. General", "General", "Colonel General"}));
    FillCharacterControl(&dlg, 1045, 9);
    EXPECT_TRUE(dlg.controls[0].items.empty()) << "a nation without a group";
}

TEST_F(StatsDialogs, EncumbranceIsWrittenOnEachScrollAndNeverBelowTheLoad) {
    const int16_t n = SoldierHere(2);
    ASSERT_EQ(GiveItemToChar(n, kCatFirearms, 0, 0), 1);
    const int16_t load = GetCharLoad(n);
    ASSERT_GT(load, 0);
    SetBuilderDialogScript(102, {Up(1214, -30), Click(1114)});
    RunCharacterStatsDialog();
    EXPECT_EQ(GetCharENC(n), load);
    SetBuilderDialogScript(102, {Up(1214, 40), Click(1114)});
    RunCharacterStatsDialog();
    EXPECT_EQ(GetCharENC(n), 30);
    SetBuilderDialogScript(102, {Text(1213, std::to_string(load - 1)), Click(1114)});
    RunCharacterStatsDialog();
    EXPECT_EQ(GetCharENC(n), 30) << "below the load is refused";
    SetBuilderDialogScript(102, {Text(1213, "25"), Click(1114)});
    RunCharacterStatsDialog();
    EXPECT_EQ(GetCharENC(n), 25);
}

TEST_F(StatsDialogs, CharacterStatsWithoutASoldier) {
    g_ViewState.cursor.x = 40;
    SetBuilderDialogScript(102, {Sel(1045, 1), Click(1115), Up(1214, 1), Click(1114)});
    EXPECT_EQ(RunCharacterStatsDialog(), 1);
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
}

TEST_F(StatsDialogs, OutfittingChangesTheSoldiersKit) {
    const int16_t n = SoldierHere(4);
    SetCharENC(n, 30);
    SetCharPortrait(n, -1);
    const int16_t knife = MasterOf("Knife");
    SetBuilderDialogScript(102, {Click(1115), Click(1114)});
    // Weapons tab: the knife is the last row group; take it from the
    // equipment tab instead, where the first row is known.
    SetEquipMenuScript({{EquipMenuAction::Left, 2, 2, {}},     // portrait: image 3 -> 6
                        {EquipMenuAction::Right, 2, 2, {}},    // back to 3
                        {EquipMenuAction::Right, 2, 2, {}},    // wraps to 264
                        {EquipMenuAction::Left, 20, 3, {}},    // equipment tab
                        {EquipMenuAction::Left, 6, 1, {}},     // take its first row
                        {EquipMenuAction::Left, 7, 1, {}},     // into location 0 (2 x 6)
                        {EquipMenuAction::Left, 20, 1, {}}});
    RunCharacterStatsDialog();
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
    EXPECT_EQ(GetCharPortrait(n), 88);
    EXPECT_EQ(CountCarriedItems(n), 1);
    const int16_t item = GetCharMeshCell(n, 0, 0, 0);
    ASSERT_GE(item, 0);
    int16_t c = -1, d = -1;
    GetMasterListEntry(GetItemMasterIndex(item), &c, &d);
    EXPECT_EQ(c, kCatEquipment);
    (void)knife;
}

TEST_F(StatsDialogs, EquipmentScreenTakesLiftsAndReturns) {
    const int16_t n = SoldierHere(8);
    SetCharENC(n, 30);
    ASSERT_EQ(OpenEquipmentScreen(n), 1);
    EquipMenuLeftClick(20, 3);
    const int16_t first = EquipMenuRowMaster(1);
    ASSERT_GE(first, 0);
    EXPECT_EQ(EquipMenuCurrent().stock[first], 550);
    EquipMenuLeftClick(6, 1);
    EXPECT_EQ(EquipMenuCurrent().held, first);
    EXPECT_EQ(EquipMenuCurrent().stock[first], 549);
    // A click on an occupied cell while holding changes nothing.
    EquipMenuLeftClick(7, 1);
    EXPECT_EQ(EquipMenuCurrent().held, -1);
    EquipMenuLeftClick(6, 1);
    EquipMenuLeftClick(7, 1);
    EXPECT_EQ(EquipMenuCurrent().held, first) << "never swapped";
    // A right click anywhere returns what is held.
    EquipMenuRightClick(15, 1);
    EXPECT_EQ(EquipMenuCurrent().held, -1);
    EXPECT_EQ(EquipMenuCurrent().stock[first], 549);
    // Lifting from the mesh frees the instance; the return slot takes it back.
    EquipMenuLeftClick(7, 1);
    EXPECT_EQ(EquipMenuCurrent().held, first);
    EXPECT_EQ(CountCarriedItems(n), 0);
    EquipMenuLeftClick(6, 6);
    EXPECT_EQ(EquipMenuCurrent().stock[first], 550);
    // The screen leaves with nothing on the pointer.
    EquipMenuLeftClick(6, 1);
    CloseEquipmentScreen();
    EXPECT_EQ(EquipMenuCurrent().stock[first], 550);
    EXPECT_FALSE(EquipMenuCurrent().open);
    EXPECT_EQ(OpenEquipmentScreen(-1), 0);
    EXPECT_EQ(OpenEquipmentScreen(40), 0);
}

// The kit's pictures at their origin cells, the names as help over every
// cell an item covers, and the pixels the screen draws at the mesh cells.
TEST_F(StatsDialogs, EquipmentMeshPicturesAndPixels) {
    const int16_t n = SoldierHere(6);
    SetCharENC(n, 30);
    int16_t rifle = -1, radio = -1, kit = -1;
    for (int16_t m = 0; m < GetMasterCount(); ++m) {
        int16_t c = -1, d = -1;
        GetMasterListEntry(m, &c, &d);
        if (c == kCatFirearms && d == testsupport::kSampleRifle) rifle = m;
        if (c == kCatEquipment && d == 0) radio = m;
        if (c == kCatEquipment && d == 2) kit = m;
    }
    ASSERT_EQ(PlaceNewEquipInMeshLocation(n, 0, rifle, 0, 0), 1);
    ASSERT_EQ(PlaceNewEquipInMeshLocation(n, 1, radio, 1, 0), 1);
    ASSERT_EQ(PlaceNewEquipInMeshLocation(n, 3, kit, 0, 0), 1);
    ASSERT_EQ(OpenEquipmentScreen(n), 1);
    for (int k = 0; k < 6; ++k) EquipmentScreenFrame();
    testsupport::ExpectKitItemAtLocation1(radio);
    const uint64_t digest = testsupport::KitMeshDigest(&ScreenPort);
    CloseEquipmentScreen();
    EXPECT_EQ(digest, testsupport::kSampleKitMeshDigest);
}

TEST_F(StatsDialogs, LockerLinesAndTabs) {
    // Names of 7 and 17 characters, for a firearm and another item, and the
    // names as the sample catalogue has them on either side of those.
    struct Case {
        const char* item;
        int16_t q, rounds;
        const char* rename;
        int tabsBeforeQty;
    } cases[] = {{"Thompson M1928A1", 3, 12, nullptr, 1},   {"Gr 24", 2, 0, nullptr, 3},
                 {"Colt M1911A1", 1, 0, "Pistol7", 3},       {"Geballte Ladung", 4, 0, "Heavy Charge 1234", 2},
                 {"Satchel Charge 10lbs", 1, 0, nullptr, 1}, {"M1 Garand", 0, 5, nullptr, 2},
                 {"M2", 0, 0, nullptr, -1}};
    for (const Case& c : cases) {
        const int16_t m = MasterOf(c.item);
        int16_t cat = -1, def = -1;
        GetMasterListEntry(m, &cat, &def);
        EquipDef* d = const_cast<EquipDef*>(EquipDefAt(cat, def));
        if (c.rename) std::snprintf(d->name, sizeof d->name, "%s", c.rename);
        PoolClearAll();
        for (int i = 0; i < c.q; ++i) PoolAdd(0, cat, def);
        const int16_t ammo = cat == kCatFirearms ? GetFirearmAmmoDef(def) : int16_t(-1);
        for (int i = 0; i < c.rounds; ++i) PoolAdd(0, kCatAmmo, ammo);
        const std::string line = LockerLine(m);
        if (c.tabsBeforeQty < 0) {
            EXPECT_EQ(line, "") << c.item;
            continue;
        }
        char qty[16];
        std::snprintf(qty, sizeof qty, "[Qty %2d]", c.q);
        std::string want = std::string(d->name) + std::string(size_t(c.tabsBeforeQty), '\t') + qty;
        if (cat == kCatFirearms) {
            char ammoName[kEquipNameSize];
            GetItemName(kCatAmmo, ammo, ammoName, sizeof ammoName);
            char rounds[300];
            std::snprintf(rounds, sizeof rounds, "\t[%s X %3d]", ammoName, c.rounds);
            want += rounds;
        }
        EXPECT_EQ(line, want) << c.item;
    }
}

TEST_F(StatsDialogs, WeaponsLockerSetsThePool) {
    const int16_t pistol = MasterOf("Colt M1911A1");
    const int16_t knife = MasterOf("Knife");
    int16_t pc = -1, pd = -1, kc = -1, kd = -1;
    GetMasterListEntry(pistol, &pc, &pd);
    GetMasterListEntry(knife, &kc, &kd);
    const int16_t ammo = GetFirearmAmmoDef(pd);
    // The item box lists every definition but ammunition, in master order.
    auto boxIndex = [](int16_t master) {
        int32_t k = 0;
        for (int16_t m = 0; m < master; ++m) {
            int16_t c = -1, d = -1;
            GetMasterListEntry(m, &c, &d);
            if (c != kCatAmmo) ++k;
        }
        return k;
    };
    SetBuilderDialogScript(136, {Sel(1049, boxIndex(pistol)), Text(1191, "3"), Text(1193, "9"), Click(1117),
                                 Sel(1049, boxIndex(knife)), Text(1191, "2"), Text(1193, "7"), Click(1117), Close()});
    EXPECT_EQ(RunWeaponsLockerDialog(), 0);
    EXPECT_EQ(PoolGetCount(0, pc, pd), 3);
    EXPECT_EQ(PoolGetCount(0, kCatAmmo, ammo), 9) << "a knife has no rounds: Ammo stays disabled";
    EXPECT_EQ(PoolGetCount(0, kc, kd), 2);

    // Quantity 0: the pistol's line stays while its rounds remain; a click
    // on a line chooses its item.
    SetBuilderDialogScript(136, {Sel(1184, 0), Text(1191, "0"), Click(1117), Click(1114)});
    RunWeaponsLockerDialog();
    EXPECT_EQ(PoolGetCount(0, pc, pd), 0);
    EXPECT_NE(LockerLine(pistol), "");
    SetBuilderDialogScript(136, {Sel(1049, boxIndex(pistol)), Text(1193, "0"), Click(1117), Click(1114)});
    RunWeaponsLockerDialog();
    EXPECT_EQ(LockerLine(pistol), "");

    // A full pool refuses a new item without looping.
    PoolClearAll();
    for (int16_t i = 0; i < kPoolEntries; ++i) g_EquipPools[0][i] = {kCatExplosives, i, 1};
    SetBuilderDialogScript(136, {Sel(1049, boxIndex(knife)), Text(1191, "5"), Click(1117), Click(1114)});
    RunWeaponsLockerDialog();
    EXPECT_EQ(PoolGetCount(0, kc, kd), 0);
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
}

// ---- The outfitting window: a window of its own inside the builder's window,
// with its caption, its own input procedure (positions relative to itself),
// the pointer clip in the 640 x 480 mode, and the way back to Character Stats.
class OutfitWindow : public StatsDialogs {
protected:
    static plat::ChildPlacement Placement() {
        plat::ChildPlacement p;
        EXPECT_TRUE(plat::GetChildPlacement(OutfittingWindow(), &p));
        return p;
    }
    // A message of the builder's window at a point of its client, through
    // the layer's dispatch (where a child window takes its input).
    static void Mouse(uint32_t msg, int x, int y, uintptr_t keys = 0) {
        plat::DispatchMessage(plat::Msg{plat::kMainWindow, msg, keys, plat::MakeLParam(x, y), 0});
    }
};

TEST_F(OutfitWindow, OpensAsAWindowOfItsOwnAndClosesBackToCharacterStats) {
    const int16_t n = SoldierHere(4);
    const Port displayBefore = DisplayPort;
    const Port screenBefore = ScreenPort;
    const std::string caption = TextLine(kOutfitCaptionText);
    ASSERT_FALSE(caption.empty());

    plat::Wnd seen = 0;
    SetEquipMenuScript({{EquipMenuAction::Probe, 0, 0, {}, 1, 0, 0, [&] {
                             seen = OutfittingWindow();
                             ASSERT_NE(seen, 0);
                             EXPECT_TRUE(plat::IsChildWindow(seen));
                             EXPECT_TRUE(plat::IsWindowShown(seen));
                             EXPECT_EQ(plat::WindowCaption(seen), caption);
                             EXPECT_EQ(plat::GetFocus(), seen);
                             // At the view's top left, below the menu bar.
                             const plat::ChildPlacement p = Placement();
                             EXPECT_EQ(p.frameX, 0);
                             EXPECT_EQ(p.frameY, kMenuBarHeight);
                             EXPECT_EQ(p.clientX, 0);
                             EXPECT_EQ(p.clientY, kMenuBarHeight + plat::kChildCaptionHeight);
                             EXPECT_EQ(p.clientWidth, 640);
                             EXPECT_EQ(p.clientHeight, 480);
                             // The equipment screen shows itself in the window.
                             EXPECT_EQ(DisplayPort.window, seen);
                             EXPECT_EQ(DisplayPort.width, 640);
                             EXPECT_EQ(DisplayPort.height, 480);
                         }}});
    // After the window the dialog goes on: "Field Medic", then "&Done".
    SetBuilderDialogScript(102, {Click(1115), Click(1012), Click(1114)});
    EXPECT_EQ(RunCharacterStatsDialog(), 1);
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
    ASSERT_NE(seen, 0);
    EXPECT_EQ(GetCharMedic(n), 1);
    EXPECT_FALSE(plat::WindowExists(seen));
    EXPECT_EQ(OutfittingWindow(), 0);
    EXPECT_EQ(plat::GetFocus(), plat::kMainWindow);
    EXPECT_EQ(DisplayPort.window, displayBefore.window);
    EXPECT_EQ(DisplayPort.width, displayBefore.width);
    EXPECT_EQ(DisplayPort.height, displayBefore.height);
    EXPECT_EQ(ScreenPort.width, screenBefore.width);
    EXPECT_EQ(ScreenPort.height, screenBefore.height);
}

// Where the screen shows only its backdrop, the composed frame holds the
// backdrop's colour: nothing hidden leaves a picture behind, above all not
// at the top left, where a button without a picture would land.
TEST_F(OutfitWindow, HiddenButtonsLeaveTheBackdropBare) {
    const int16_t n = SoldierHere(5);
    auto pixel = [](int x, int y) { return ScreenPort.pixels[size_t(y) * size_t(ScreenPort.pitch) + size_t(x)]; };
    struct Area {
        const char* what;
        int left, top, right, bottom;   // inside the 3-pixel border
        int refX, refY;                 // a backdrop pixel of the same shade
    };
    // The backdrop's shade steps at rows 160 and 320; the soldier's panel
    // starts at 14, 14, the stock panel at 392, 30.
    const Area areas[] = {
        {"top left, above the soldier's panel", 4, 4, 390, 13, 600, 8},
        {"top left, beside the soldier's panel", 4, 4, 13, 159, 4, 150},
        {"where Back, All again and Done would be", 10, 420, 480, 470, 4, 400},
        {"between the panels", 141, 14, 143, 159, 141, 150},
    };
    bool looked = false;
    EquipMenuAction look;
    look.kind = EquipMenuAction::Probe;
    look.probe = [&] {
        looked = true;
        ASSERT_EQ(ScreenPort.width, 640);
        ASSERT_NE(ScreenPort.pixels, nullptr);
        for (const Area& a : areas) {
            SCOPED_TRACE(a.what);
            const uint8_t want = pixel(a.refX, a.refY);
            int wrong = 0, firstX = -1, firstY = -1;
            for (int y = a.top; y <= a.bottom; ++y)
                for (int x = a.left; x <= a.right; ++x)
                    if (pixel(x, y) != want && wrong++ == 0) firstX = x, firstY = y;
            EXPECT_EQ(wrong, 0) << "first at " << firstX << ", " << firstY;
        }
        // The buttons the builder does not offer are off.
        for (int16_t item = 2; item <= 4; ++item) {
            int16_t on = -1;
            ASSERT_TRUE(MenuGetAttr(4, item, kAttrEnabled, &on));
            EXPECT_EQ(on, 0) << "item " << item;
        }
    };
    // With an item on the pointer too (the return slot shows).
    SetEquipMenuScript({{EquipMenuAction::Left, 20, 1, {}}, {EquipMenuAction::Left, 6, 2, {}}, look});
    ASSERT_EQ(RunOutfittingWindow(n), 1);
    EXPECT_TRUE(looked);
}

TEST_F(OutfitWindow, ClicksLandAtWindowRelativePositions) {
    const int16_t n = SoldierHere(6);
    int tx = 0, ty = 0;
    bool afterQuit = false;
    std::vector<EquipMenuAction> script;
    auto probe = [&script](std::function<void()> f) {
        EquipMenuAction a;
        a.kind = EquipMenuAction::Probe;
        a.probe = std::move(f);
        script.push_back(a);
    };
    // A click on the equipment tab, at the tab's place in the window
    // moved by the window's place in the builder's window.
    probe([&] {
        ASSERT_TRUE(testsupport::MenuItemCentre(20, 3, &tx, &ty));
        int16_t menu = 0, item = 0;
        ASSERT_TRUE(MenuItemHitTest(int16_t(tx), int16_t(ty), &menu, &item));
        ASSERT_EQ(menu, 20);
        ASSERT_EQ(item, 3);
        EXPECT_EQ(EquipMenuCurrent().tab, 1);
        const plat::ChildPlacement p = Placement();
        plat::InjectMouseMove(p.clientX + tx, p.clientY + ty);
        plat::InjectMouseButton(1, true, p.clientX + tx, p.clientY + ty, 1);
        plat::InjectMouseButton(1, false, p.clientX + tx, p.clientY + ty, 1);
    });
    probe([&] {
        EXPECT_EQ(EquipMenuCurrent().tab, 3);
        EXPECT_EQ(CoreInput.mouseX, tx);
        EXPECT_EQ(CoreInput.mouseY, ty);
        // Beyond the window's client the builder's window is out of reach.
        CoreInput.leftReleased = 0;
        plat::InjectMouseMove(900, 700);
        plat::InjectMouseButton(1, true, 900, 700, 1);
        plat::InjectMouseButton(1, false, 900, 700, 1);
    });
    probe([&] {
        EXPECT_EQ(CoreInput.mouseX, tx);
        EXPECT_EQ(CoreInput.mouseY, ty);
        EXPECT_EQ(EquipMenuCurrent().tab, 3);
    });
    // "q" typed into the window leaves the screen before the last probe.
    EquipMenuAction q;
    q.kind = EquipMenuAction::Type;
    q.path = "q";
    script.push_back(q);
    probe([&] { afterQuit = true; });
    SetEquipMenuScript(script);
    ASSERT_EQ(RunOutfittingWindow(n), 1);
    EXPECT_FALSE(afterQuit) << "the typed q reached the window";
    EXPECT_EQ(OutfittingWindow(), 0);
}

// The window's procedure and the shared input block: what each mouse message
// sets and clears, with the position relative to the window.
TEST_F(OutfitWindow, InputProcedureWritesTheSharedBlock) {
    ASSERT_TRUE(OpenOutfittingWindow());
    const plat::ChildPlacement p = Placement();
    // 1 set, 0 cleared, -1 left as it was.
    struct Case {
        uint32_t msg;
        int16_t leftPressed, leftDown, leftReleased, rightPressed, rightDown, rightReleased, anyDown;
    };
    const Case cases[] = {
        {plat::WM_LBUTTONDOWN, 1, 1, 0, -1, 0, 0, 1},
        {plat::WM_LBUTTONUP, 0, 0, 1, -1, -1, 0, 0},
        {plat::WM_RBUTTONDOWN, 0, 0, 0, 1, 1, 0, 1},
        {plat::WM_RBUTTONUP, 0, -1, 0, 0, 0, 1, 0},
        // A quick second press, which the window system marks as a double
        // click, is a press like the first.
        {plat::WM_LBUTTONDBLCLK, 1, 1, 0, -1, 0, 0, 1},
        {plat::WM_RBUTTONDBLCLK, 0, 0, 0, 1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        for (int16_t preset : {int16_t(0), int16_t(1)}) {
            SCOPED_TRACE(testing::Message() << "message " << c.msg << ", flags were " << preset);
            CoreInput = CoreInputBlock{};
            // A button that comes up was pressed over the window first.
            if (c.msg == plat::WM_LBUTTONUP) Mouse(plat::WM_LBUTTONDOWN, p.clientX + 1, p.clientY + 1);
            if (c.msg == plat::WM_RBUTTONUP) Mouse(plat::WM_RBUTTONDOWN, p.clientX + 1, p.clientY + 1);
            CoreInput.leftPressed = CoreInput.leftDown = CoreInput.leftReleased = preset;
            CoreInput.rightPressed = CoreInput.rightDown = CoreInput.rightReleased = preset;
            CoreInput.anyDown = preset;
            Mouse(c.msg, p.clientX + 37, p.clientY + 52);
            auto want = [preset](int16_t v) { return v < 0 ? preset : v; };
            EXPECT_EQ(CoreInput.mouseX, 37);
            EXPECT_EQ(CoreInput.mouseY, 52);
            EXPECT_EQ(CoreInput.leftPressed, want(c.leftPressed));
            EXPECT_EQ(CoreInput.leftDown, want(c.leftDown));
            EXPECT_EQ(CoreInput.leftReleased, want(c.leftReleased));
            EXPECT_EQ(CoreInput.rightPressed, want(c.rightPressed));
            EXPECT_EQ(CoreInput.rightDown, want(c.rightDown));
            EXPECT_EQ(CoreInput.rightReleased, want(c.rightReleased));
            EXPECT_EQ(CoreInput.anyDown, want(c.anyDown));
        }
    }

    // A move marks the mouse moved; a typed character is the last one.
    CoreInput = CoreInputBlock{};
    Mouse(plat::WM_MOUSEMOVE, p.clientX + 600, p.clientY + 470);
    EXPECT_EQ(CoreInput.mouseMoved, 1);
    EXPECT_EQ(CoreInput.mouseX, 600);
    EXPECT_EQ(CoreInput.mouseY, 470);
    plat::DispatchMessage(plat::Msg{plat::kMainWindow, plat::WM_CHAR, 'x', 0, 0});
    EXPECT_EQ(CoreInput.lastChar, 'x');

    // Over the builder's window outside the client nothing arrives, but a
    // button that went down in the window comes up there wherever it is.
    CoreInput = CoreInputBlock{};
    Mouse(plat::WM_LBUTTONDOWN, p.clientX + 700, p.clientY + 10);
    EXPECT_EQ(CoreInput.leftDown, 0);
    Mouse(plat::WM_LBUTTONDOWN, p.clientX + 10, p.clientY + 10);
    Mouse(plat::WM_LBUTTONUP, p.clientX + 700, p.clientY + 10);
    EXPECT_EQ(CoreInput.leftReleased, 1);
    EXPECT_EQ(CoreInput.mouseX, 700);
    CloseOutfittingWindow();
}

// Only the right release runs a hot-zone handler, on the window's own
// coordinates, and not while the core's input is switched off.
TEST_F(OutfitWindow, RightReleaseRunsTheHotZoneHandlerOnWindowPositions) {
    ASSERT_TRUE(OpenOutfittingWindow());
    plat::ChildPlacement p = Placement();
    ASSERT_GE(p.clientY, 25) << "the window lies below the builder's window's top";
    // Each case starts as a test does, with the window open again.
    auto zone = [&] {
        StartAgain();
        ASSERT_TRUE(OpenOutfittingWindow());
        p = Placement();
        g_HotZones[0].screen = Rect16{5, 5, 50, 50};
        g_HotZoneCount = 1;
    };
    struct Case {
        const char* what;
        int x, y;          // of the release, in the window
        int16_t pause;
        int16_t clicked, released;
    };
    // (10, 30) of the window lies in the zone, where the builder's window
    // has no zone at all (the window lies lower).
    const Case cases[] = {
        {"inside the zone", 10, 30, 0, 1, 1},
        {"beside the zone", 60, 30, 0, 0, 1},
        {"input switched off", 10, 30, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zone();
        Mouse(plat::WM_RBUTTONDOWN, p.clientX + 10, p.clientY + 10);
        EXPECT_EQ(g_HotZoneRightPressed, 0) << "the press runs no handler";
        g_HotZoneRightPressed = 1;
        g_CorePauseFlag = c.pause;
        Mouse(plat::WM_RBUTTONUP, p.clientX + c.x, p.clientY + c.y);
        g_CorePauseFlag = 0;
        EXPECT_EQ(CoreInput.mouseX, c.x);
        EXPECT_EQ(CoreInput.mouseY, c.y);
        EXPECT_EQ(g_HotZoneRightClicked, c.clicked);
        EXPECT_EQ(CoreInput.rightReleased, c.released);
    }
    // A release where the zone would be in the builder's window's own
    // coordinates lies above the zone in the window's: it misses.
    zone();
    Mouse(plat::WM_RBUTTONDOWN, p.clientX + 10, p.clientY + 10);
    g_HotZoneRightPressed = 1;
    Mouse(plat::WM_RBUTTONUP, 10, p.clientY + 1);
    EXPECT_EQ(CoreInput.mouseY, 1);
    EXPECT_EQ(g_HotZoneRightClicked, 0);
    // The left button runs no hot-zone handler at all.
    zone();
    Mouse(plat::WM_LBUTTONDOWN, p.clientX + 10, p.clientY + 10);
    Mouse(plat::WM_LBUTTONUP, p.clientX + 10, p.clientY + 10);
    EXPECT_EQ(g_HotZoneLeftPressed, 0);
    EXPECT_EQ(g_HotZoneLeftClicked, 0);
    CloseOutfittingWindow();
}

// In the 640 x 480 mode the window covers the screen and keeps the pointer
// on it while it has the focus; in the larger modes the clip is left alone.
TEST_F(OutfitWindow, PointerClipIn640Mode) {
    struct Case {
        int width, height;
        bool clipped;
    };
    const Case cases[] = {{1024, 768, false}, {800, 600, false}, {640, 480, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        plat::SetLogicalSize(c.width, c.height);
        plat::SetPointerClip(true, 1, 2, 30, 40);   // what the focus finds
        ASSERT_TRUE(OpenOutfittingWindow());
        const plat::ChildPlacement p = Placement();
        // The client always lies wholly on the display.
        EXPECT_LE(p.clientY + p.clientHeight, c.height);
        int x = 0, y = 0, w = 0, h = 0;
        EXPECT_TRUE(plat::GetPointerClip(&x, &y, &w, &h));
        if (c.clipped) {
            EXPECT_EQ(p.clientX, 0);
            EXPECT_EQ(p.clientY, 0);
            EXPECT_EQ(x, 0);
            EXPECT_EQ(y, 0);
            EXPECT_EQ(w, 640);
            EXPECT_EQ(h, 480);
        } else {
            EXPECT_EQ(w, 30);
            EXPECT_EQ(h, 40);
        }
        // The program loses the focus: the clip it found comes back; and
        // goes again when the focus returns.
        plat::DispatchMessage(plat::Msg{plat::kMainWindow, plat::WM_ACTIVATE, plat::WA_INACTIVE, 0, 0});
        EXPECT_NE(plat::GetFocus(), OutfittingWindow());
        EXPECT_TRUE(plat::GetPointerClip(&x, &y, &w, &h));
        EXPECT_EQ(x, 1);
        EXPECT_EQ(w, 30);
        plat::DispatchMessage(plat::Msg{plat::kMainWindow, plat::WM_ACTIVATE, plat::WA_ACTIVE, 0, 0});
        EXPECT_EQ(plat::GetFocus(), OutfittingWindow());
        plat::GetPointerClip(&x, &y, &w, &h);
        EXPECT_EQ(w, c.clipped ? 640 : 30);
        CloseOutfittingWindow();
        EXPECT_TRUE(plat::GetPointerClip(&x, &y, &w, &h));
        EXPECT_EQ(x, 1);
        EXPECT_EQ(y, 2);
        EXPECT_EQ(w, 30);
        EXPECT_EQ(h, 40);
        plat::SetPointerClip(false);
    }
}

// What is presented into a child window lands in its client and nowhere
// else; the builder's keys are no commands meanwhile.
TEST_F(OutfitWindow, PresentsStayInTheClientAndKeysAreNoCommands) {
    ASSERT_TRUE(OpenOutfittingWindow());
    const plat::ChildPlacement p = Placement();
    const std::vector<uint8_t> before = plat::PresentedFrame();
    int dw = 0, dh = 0;
    plat::GetClientSize(plat::kMainWindow, &dw, &dh);
    std::vector<uint8_t> block(size_t(800) * 600, 201);
    plat::PresentRectIn(OutfittingWindow(), plat::IndexedImage{block.data(), 800, 600, 800}, 0, 0, -20, -20, 800,
                        600);
    const std::vector<uint8_t>& after = plat::PresentedFrame();
    auto at = [&](const std::vector<uint8_t>& f, int x, int y) { return f[size_t(y) * size_t(dw) + size_t(x)]; };
    EXPECT_EQ(at(after, p.clientX, p.clientY), 201);
    EXPECT_EQ(at(after, p.clientX + 639, p.clientY + 479), 201);
    EXPECT_EQ(at(after, p.clientX + 640, p.clientY + 10), at(before, p.clientX + 640, p.clientY + 10));
    EXPECT_EQ(at(after, p.clientX + 10, p.clientY - 1), at(before, p.clientX + 10, p.clientY - 1));
    EXPECT_EQ(at(after, p.clientX + 10, p.clientY + 480), at(before, p.clientX + 10, p.clientY + 480));

    // An accelerator key of the builder goes to the window, not to the
    // command table.
    plat::AccelTable table;
    table.entries.push_back(plat::Accel{'N', 40001, plat::FVIRTKEY | plat::FCONTROL});
    const plat::Msg key{plat::kMainWindow, plat::WM_KEYDOWN, 'N', 0, 0, plat::kModCtrl};
    EXPECT_FALSE(plat::TranslateAccelerator(plat::kMainWindow, &table, key));
    CloseOutfittingWindow();
    EXPECT_EQ(plat::AcceleratorCommand(&table, 'N', plat::kModCtrl), 40001);
}

}  // namespace
