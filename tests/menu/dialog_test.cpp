// The game's message box: answers per type from scripted clicks, the arrows
// over a long text, the item lists of type 4, the encyclopedia from a row,
// packets while open and the tactical screen restored.
#include <cstdio>
#include <utility>
#include <vector>

#include "core/shell.h"
#include "interact_fixture.h"
#include "menu/game_dialog.h"
#include "records/game_state.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/install.h"
#include "rules/item_rules.h"
#include "rules/mesh.h"
#include "support/recorders.h"
#include "support/installs.h"

namespace {

using namespace menutest;

struct Point {
    int x, y;
};
const Point kButton13{140, 110}, kButton14{340, 110}, kButton15{330, 220};
const Point kBack{420, 315}, kForward{480, 370}, kRow{150, 270}, kNowhere{20, 450};

// Clicks the player makes, one every four passes of the dialog's loop; the
// dialog's pass of a network game (game mode 7) plays them. Past the script the player keeps
// pressing button 13, so no test can hang.
struct Player {
    std::vector<Point> clicks;
    int passes = 0;
};
// The side on turn in these tests: not side 0, so the side is read, not assumed.
constexpr int16_t kSide = 1;
Player* g_player = nullptr;

void PlayPass() {
    Player& p = *g_player;
    const int step = p.passes++;
    const size_t k = size_t(step / 4);
    const Point at = k < p.clicks.size() ? p.clicks[k] : (step > 400 ? kButton13 : kNowhere);
    if (step % 4 == 0) plat::InjectMouseButton(1, true, at.x, at.y, 1);
    if (step % 4 == 2) plat::InjectMouseButton(1, false, at.x, at.y, 1);
}

// The items the dialog lists, as the rules keep them: definitions with a
// name and a mesh footprint (an item without one is not listed), four lying
// on the soldier's cell and one he carries.
struct Item {
    int16_t category, definition, width, height;
    const char* name;
};
const Item kGround[] = {{kCatFirearms, 10, 1, 1, "Rifle"},
                        {kCatAmmo, 11, 1, 1, "Clip"},
                        {kCatEquipment, 12, 0, 1, "Flat"},
                        {kCatEquipment, 13, 2, 1, "Kit"}};
const Item kCarried[] = {{kCatMelee, 20, 1, 1, "Knife"}};
constexpr int16_t kSoldier = 3, kCellX = 5, kCellY = 6;

void Define(const Item& i) {
    if (EquipDefCount(i.category) <= i.definition) SetEquipDefCountForTests(i.category, int16_t(i.definition + 1));
    EquipDef& d = *const_cast<EquipDef*>(EquipDefAt(i.category, i.definition));
    std::snprintf(d.name, sizeof d.name, "%s", i.name);
    d.W = i.width;
    d.H = i.height;
}

void LayOutItems() {
    MsnChar& c = g_MsnChar[kSoldier];
    c.cell[0] = kCellX, c.cell[1] = kCellY, c.cell[2] = 0;
    for (auto& location : c.mesh)
        for (auto& column : location)
            for (int16_t& cell : column) cell = -1;
    for (const Item& i : kGround) {
        Define(i);
        ASSERT_GE(DropItemIntoCanister(i.category, i.definition, kCellX, kCellY, 0), 0) << i.name;
    }
    for (const Item& i : kCarried) {
        Define(i);
        ASSERT_EQ(GiveItemToChar(kSoldier, i.category, i.definition, 0), 1) << i.name;
    }
}

// A network game's dialog takes packets on each pass: there the scripted
// player acts.
class PlayingDialogHost final : public HeadlessDialogHost {
public:
    void NetReceivePacket() override { PlayPass(); }
};

class MenuDialogTest : public InteractTest {
protected:
    void SetUp() override {
        InteractTest::SetUp();
        g_player = &player;
        WriteSheet("TEST.OBJ", SheetOf(CommonSheet()));
        MenuSpec m;
        m.id = 2;
        for (int i = 1; i <= 7; ++i) {
            ItemSpec row;
            row.id = i, row.type = 41, row.sprite2 = 16;
            m.items.push_back(row);
        }
        auto button = [](int id, int sprite) {
            ItemSpec b;
            b.id = id, b.type = 50, b.sprite = sprite, b.text = "B";
            return b;
        };
        ItemSpec bar;
        bar.id = 12, bar.type = 45, bar.sprite = 15, bar.sprite2 = 17;
        m.items.push_back(button(10, 10));
        m.items.push_back(button(11, 9));
        m.items.push_back(bar);
        m.items.push_back(button(13, 1));
        m.items.push_back(button(14, 4));
        m.items.push_back(button(15, 19));
        WriteMenu("gendial.mnu", MenuText({Background(), m}, "TEST.OBJ"));
        g_GameMode = kModeNetwork;
        g_DialogHostSeat.Use(&playingHost_);
        // The side whose selected soldier the dialog lists.
        CurrentSide = kSide;
        // What lies on the soldier's cell and what he carries, through the
        // rules' own answers.
        testsupport::InstallOwn<RulesSoldierItems>(g_SoldierItemsSeat);
        LayOutItems();
        // The game's encyclopedia and tactical view are not linked here.
        testsupport::RecordDialogHostCalls({"RunWeaponsEncyclopedia", "SettleTacticalView", "RestoreTacticalView"});
    }
    void TearDown() override {
        g_player = nullptr;
        InteractTest::TearDown();
    }
    PlayingDialogHost playingHost_;
    int16_t Entries() {
        int16_t n = 0;
        MenuListGetAttr(2, 1, kListAttrCount, &n);
        return n;
    }
    Player player;
};

TEST_F(MenuDialogTest, AnswersPerTypeFromClicks) {
    struct Case {
        const char* name;
        int16_t type;
        std::vector<Point> clicks;
        int16_t answer;
    } cases[] = {
        {"type 0: button 13", 0, {kButton13}, 1},
        {"type 0: disabled 14 and 15 do nothing", 0, {kButton14, kButton15, kButton13}, 1},
        {"type 1: button 13", 1, {kButton13}, 1},
        {"type 1: button 15", 1, {kButton14, kButton15}, -1},
        {"type 2: button 14", 2, {kButton15, kButton14}, 2},
        {"type 2: button 13", 2, {kButton13}, 1},
        {"type 3: a click anywhere", 3, {kNowhere}, -1},
        {"type 4: button 13", 4, {kButton13}, 1},
        {"arrows and a text row give no answer", 0, {kForward, kBack, kRow, kButton13}, 1},
    };
    for (const Case& c : cases) {
        player = Player{};
        player.clicks = c.clicks;
        EXPECT_EQ(ShowGameDialog("Hello", c.type, 0), c.answer) << c.name;
        EXPECT_GT(player.passes, 0) << c.name << ": packets are taken while the dialog is open";
        EXPECT_LT(player.passes, 400) << c.name << ": answered by the script";
        EXPECT_EQ(CoreInput.leftReleased, 0);
    }
}

TEST_F(MenuDialogTest, LongTextArrowsFollowTheList) {
    GameDialogBuild("one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten", 0, 0);
    int16_t pm = 2, pi = 11;
    EXPECT_EQ(Attr(2, 11, kAttrEnabled), 1) << "forward";
    EXPECT_EQ(Attr(2, 10, kAttrEnabled), 0) << "back";
    for (int i = 0; i < 5; ++i) {
        pm = 2, pi = 11;
        CoreInput.leftReleased = 1;
        EXPECT_EQ(GameDialogOnClick(&pm, &pi), 0);
        EXPECT_EQ(pm, 0);
        EXPECT_EQ(CoreInput.leftReleased, 0);
    }
    EXPECT_EQ(Attr(2, 11, kAttrEnabled), 0) << "at the end";
    EXPECT_EQ(Attr(2, 10, kAttrEnabled), 1);
    // Held on the scroll bar: the arrows follow the list's first row.
    MenuListShowFrom(2, 7, 1);
    CoreInput.leftDown = 1;
    GameDialogOnHeld(2, 12);
    EXPECT_EQ(Attr(2, 11, kAttrEnabled), 1);
    EXPECT_EQ(Attr(2, 10, kAttrEnabled), 0);
    CoreInput.leftDown = 0;
    // A short text needs no arrow.
    GameDialogBuild("short", 0, 0);
    EXPECT_EQ(Attr(2, 11, kAttrEnabled), 0);
    EXPECT_EQ(Attr(2, 10, kAttrEnabled), 0);
}

TEST_F(MenuDialogTest, TypeFourListsTheSelectedSoldiersItems) {
    struct Case {
        int16_t soldier;
        int16_t entries;   // list rows: text, ground items, carried (no text 252 here)
    } cases[] = {{3, 1 + 3 + 1}, {-1, 1}};
    for (const Case& c : cases) {
        g_TeamTable[kSide].soldier = c.soldier;
        GameDialogBuild("Items", 4, 0);
        EXPECT_EQ(Entries(), c.entries) << c.soldier;
    }
    // Another side's choice, or no side at all, lists nothing.
    g_TeamTable[kSide].soldier = -1;
    g_TeamTable[0].soldier = 3;
    GameDialogBuild("Items", 4, 0);
    EXPECT_EQ(Entries(), 1);
    g_TeamTable[kSide].soldier = 3;
    CurrentSide = -1;
    GameDialogBuild("Items", 4, 0);
    EXPECT_EQ(Entries(), 1);
    CurrentSide = kSide;
    // Order: equipment, explosives, firearms, ammunition, melee.
    g_TeamTable[kSide].soldier = 3;
    GameDialogBuild("Items", 4, 0);
    const int16_t expected[] = {-1, 13, 10, 11, 20};
    for (int16_t n = 1; n <= 5; ++n) {
        int16_t tag = 0;
        MenuListGetAttr(2, n, kListAttrTag, &tag);
        EXPECT_EQ(tag, expected[n - 1]) << n;
    }
}

TEST_F(MenuDialogTest, ARowOpensTheEncyclopediaExceptForAmmunition) {
    struct Case {
        int16_t entry;   // the row's bound entry
        std::vector<std::string> opened;
    } cases[] = {{2, {"RunWeaponsEncyclopedia:13,5"}}, {4, {}}, {1, {}}, {0, {}}};
    for (const Case& c : cases) {
        player = Player{};
        testsupport::Calls().clear();
        g_TeamTable[kSide].soldier = 3;
        GameDialogBuild("Items", 4, 0);
        MenuSetAttr(2, 1, kAttrState, c.entry);
        int16_t pm = 2, pi = 1;
        CoreInput.leftReleased = 1;
        EXPECT_EQ(GameDialogOnClick(&pm, &pi), 0);
        EXPECT_EQ(testsupport::HookCalls("RunWeaponsEncyclopedia"), c.opened) << c.entry;
        EXPECT_NE(MenuFindMenu(2), nullptr) << "the dialog is built again";
    }
}

TEST_F(MenuDialogTest, TacticalDialogRestoresTheScreen) {
    struct Case {
        int16_t tactical;
        int settled, restored;
        bool screenBack;
    } cases[] = {{1, 1, 1, true}, {0, 0, 0, false}};
    for (const Case& c : cases) {
        player = Player{};
        player.clicks = {kButton13};
        testsupport::Calls().clear();
        PortClear(&ScreenPort, 77);
        EXPECT_EQ(ShowGameDialog("Over the map", 0, c.tactical), 1);
        EXPECT_EQ(testsupport::CountHookCalls("SettleTacticalView"), c.settled);
        EXPECT_EQ(testsupport::CountHookCalls("RestoreTacticalView"), c.restored);
        EXPECT_EQ(PortGetPixel(&ScreenPort, 5, 5) == 77, c.screenBack) << c.tactical;
    }
}

TEST_F(MenuDialogTest, OutsideANetworkGameNoPacketsAreTaken) {
    g_GameMode = 0;
    player.clicks = {kButton13};
    // The player clicks from the pump's per-pass hook instead.
    testsupport::RecordDialogHostCalls({"NetReceivePacket"});
    g_TestPumpPass = PlayPass;
    EXPECT_EQ(ShowGameDialog("Local", 0, 0), 1);
    g_TestPumpPass = nullptr;
    EXPECT_EQ(testsupport::CountHookCalls("NetReceivePacket"), 0);
}

}  // namespace
