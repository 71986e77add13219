// The game dialog and the weapons encyclopedia over the tactical view:
// "Inspecting..." lists what lies under the selected soldier and what he
// carries, and the encyclopedia opened from the panel leaves nothing around
// its menus at every display mode.
#include "tactical_wiring_fixture.h"

namespace tacticalencyclopedia {

using namespace wiredtest;
using Inspecting = WiredScreen;

// The weapons encyclopedia opened from the panel by a right click on the
// weapon in hand, at each display mode: around its menus the screen shows
// nothing of the field colour the panel clears the screen to before it,
// not even along the last column and row, and its Close button brings the
// tactical screen back.
class EncyclopediaSized : public WiredScreen, public testing::WithParamInterface<std::pair<int, int>> {
protected:
    EncyclopediaSized() {
        displayWidth_ = GetParam().first;
        displayHeight_ = GetParam().second;
    }
};

struct EncyclopediaVisit {
    ScreenPoint weapon;
    std::string panel;
    int seenAt = -1;        // the pass the encyclopedia came up
    int around = -1;        // pixels around its menus that are not black
    bool closed = false;
};

EncyclopediaVisit g_visit;

bool ItemCentre(int16_t menu, int16_t item, int* x, int* y) {
    int16_t l = 0, t = 0, w = 0, h = 0;
    if (!MenuGetAttr(menu, item, kAttrX, &l) || !MenuGetAttr(menu, item, kAttrY, &t) || !MenuGetAttr(menu, item, kAttrWidth, &w) ||
        !MenuGetAttr(menu, item, kAttrHeight, &h))
        return false;
    *x = l + w / 2;
    *y = t + h / 2;
    return true;
}

// The presented pixels outside every menu of the screen that are not black.
int PixelsAroundTheMenus() {
    plat::FlushPresent();
    const std::vector<uint8_t> shown = plat::PresentedFrame();
    const int W = DisplayPort.width, H = DisplayPort.height;
    if (shown.size() < size_t(W) * size_t(H)) return -1;
    std::vector<bool> inside(size_t(W) * size_t(H), false);
    bool any = false;
    for (int16_t m = 1; m <= 60; ++m) {
        int16_t x = 0, y = 0, w = 0, h = 0;
        if (!MenuGetAttr(m, 0, kMenuAttrX, &x) || !MenuGetAttr(m, 0, kMenuAttrY, &y) || !MenuGetAttr(m, 0, kMenuAttrWidth, &w) ||
            !MenuGetAttr(m, 0, kMenuAttrHeight, &h))
            continue;
        any = true;
        for (int row = std::max(0, int(y)); row < std::min(H, y + h); ++row)
            for (int col = std::max(0, int(x)); col < std::min(W, x + w); ++col) inside[size_t(row) * size_t(W) + size_t(col)] = true;
    }
    if (!any) return -1;
    int n = 0;
    for (size_t i = 0; i < inside.size(); ++i) n += !inside[i] && shown[i] != 0;
    return n;
}

void RightClickTheWeaponThenClose(int pass) {
    const ScreenPoint& p = g_visit.weapon;
    if (pass == 2) plat::InjectMouseMove(p.x, p.y);
    if (pass == 4) plat::InjectMouseButton(3, true, p.x, p.y, 1);
    if (pass == 6) plat::InjectMouseButton(3, false, p.x, p.y, 1);
    const bool up = g_visit.panel != g_MenuTable[1].name;
    if (up && g_visit.seenAt < 0) g_visit.seenAt = pass;
    if (!up || g_visit.closed || pass != g_visit.seenAt + 6) {
        if (!up && g_visit.closed && pass > g_visit.seenAt + 20) plat::InjectText("q");
        return;
    }
    g_visit.around = PixelsAroundTheMenus();
    int x = 0, y = 0;
    if (ItemCentre(2, 1, &x, &y)) {
        plat::InjectMouseButton(1, true, x, y, 1);
        plat::InjectMouseButton(1, false, x, y, 1);
    }
    g_visit.closed = true;
}

TEST_P(EncyclopediaSized, TheEncyclopediaFromThePanelLeavesNothingAroundItsMenus) {
    ASSERT_EQ(ReadInEquipDefs((testsupport::SampleRoot() + "/Data/equip.def").c_str()), 1);
    MsnChar& c = g_MsnChar[3];
    c.team = 0;
    c.mayAct = 1;
    for (auto& loc : c.mesh)   // an empty kit
        for (auto& col : loc)
            for (int16_t& cell : col) cell = -1;
    ASSERT_EQ(GiveItemToChar(3, kCatFirearms, 2, 0), 1);
    c.heldItem = GetNthCarriedItem(3, 1);
    ASSERT_GE(c.heldItem, 0);
    ShowPanel();
    g_visit = EncyclopediaVisit{};
    g_visit.panel = g_MenuTable[1].name;
    ASSERT_TRUE(ItemCentre(2, 21, &g_visit.weapon.x, &g_visit.weapon.y));
    player.fallbackAfter = INT_MAX;
    player.passes = 0;
    player.watch = RightClickTheWeaponThenClose;
    while (player.passes < 400 && !(g_visit.closed && g_MenuTable[1].name == g_visit.panel)) TacticalFrame();
    player.watch = nullptr;
    g_TacticalInput.typed = 0;
    g_TacticalKeyCode = 0;
    ASSERT_GE(g_visit.seenAt, 0) << "the encyclopedia came up";
    EXPECT_EQ(g_visit.around, 0) << "pixels around the encyclopedia's menus";
    EXPECT_TRUE(g_visit.closed);
    EXPECT_EQ(g_visit.panel, g_MenuTable[1].name) << "the panel is back";
}

INSTANTIATE_TEST_SUITE_P(Sizes, EncyclopediaSized,
                         testing::Values(std::pair<int, int>{640, 480}, std::pair<int, int>{800, 600},
                                         std::pair<int, int>{1024, 768}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// The i key on the tactical screen opens "Inspecting...": what lies on the
// selected soldier's cell, then what he carries, each by its name in the
// dialog's category order; items on the next cell are not his. The OK
// button closes it, and a pad key ends the player's input.
TEST_F(Inspecting, InspectingListsWhatLiesUnderAndWhatTheSelectedSoldierCarries) {
    ASSERT_EQ(ReadInEquipDefs((testsupport::SampleRoot() + "/Data/equip.def").c_str()), 1);
    MsnChar& c = g_MsnChar[3];
    c.cell[0] = 52, c.cell[1] = 43, c.cell[2] = 0;
    for (auto& loc : c.mesh)   // an empty kit
        for (auto& col : loc)
            for (int16_t& cell : col) cell = -1;
    const struct {
        int16_t category, def, loc;
    } carried[] = {{kCatFirearms, 0, 0}, {kCatAmmo, 0, 1}, {kCatExplosives, 0, 1},
                   {kCatEquipment, 1, 3}, {kCatEquipment, 2, 4}, {kCatMelee, 0, 2}};
    for (const auto& k : carried) ASSERT_EQ(GiveItemToChar(3, k.category, k.def, k.loc), 1) << k.category << "/" << k.def;
    ASSERT_GE(DropItemIntoCanister(kCatEquipment, 7, 52, 43, 0), 0);   // a Map
    ASSERT_GE(DropItemIntoCanister(kCatFirearms, 2, 52, 43, 0), 0);    // a Glisenti M10
    ASSERT_GE(DropItemIntoCanister(kCatEquipment, 0, 53, 43, 0), 0);   // a Radio on the next cell
    g_TeamTable[0].action = 0;

    struct Seen {
        std::vector<std::string> rows;
        DialogWatch dialog;
    };
    static Seen seen;
    seen = Seen{};
    player.fallbackAfter = INT_MAX;
    player.watch = [](int pass) {
        if (pass == 2) PressKey(0x49, 23, "i");
        const bool open = seen.dialog.Track(pass, [] {
            int16_t n = 0;
            MenuListGetAttr(2, 1, kListAttrCount, &n);
            for (int16_t k = 1; k <= n; ++k) {
                char row[160] = {};
                MenuListGetText(2, k, row, sizeof row);
                seen.rows.push_back(row);
            }
        });
        // Drawn and presented: the picture; four clicks on the forward
        // arrow show the rest of the list, then OK. A click: move, press,
        // release, a pass apart.
        if (!open) return;
        const int k = pass - seen.dialog.openedAt - 4;
        if (k == 0) Shoot("inspecting.png");
        if (k == 12) Shoot("inspecting_scrolled.png");
        const int16_t button = k >= 0 && k < 12 ? 11 : k >= 12 && k < 15 ? 13 : 0;
        int x = 0, y = 0;
        if (button == 0 || !testsupport::MenuItemCentre(2, button, &x, &y)) return;
        if (k % 3 == 0) plat::InjectMouseMove(x, y);
        if (k % 3 == 1) plat::InjectMouseButton(1, true, x, y, 1);
        if (k % 3 == 2) plat::InjectMouseButton(1, false, x, y, 1);
    };
    TacticalInputLoop();
    player.watch = nullptr;

    EXPECT_TRUE(seen.dialog.closed);
    EXPECT_EQ(g_TeamTable[0].action, ACTION_TURN);
    const std::vector<std::string> want = {"Inspecting...", "Map",     "Glisenti M10", "Carried:",
                                           "Wire Cutters",  "Med Kit", "M2",           "Colt M1911A1",
                                           "45 ACP (7)",    "Knife"};
    EXPECT_EQ(seen.rows, want);
}

}  // namespace tacticalencyclopedia
