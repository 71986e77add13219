// Fire on the map: a flame attack sets the ground burning and the view shows
// it, and the lit fire field is the fire the next shot gives.
#include "tactical_wiring_fixture.h"

namespace tacticalfire {

using namespace wiredtest;
using Fire = WiredScreen;

// A flame gun fired from the tactical screen: a click on the enemy orders
// the attack, the game's own order runs the flame, the grass where the
// stream ends burns and the view draws the fire's marker on it. The gunner
// is shown in his idle pose again, not in the last frame of his firing.
TEST_F(Fire, AFlameAttackSetsTheGroundBurningAndTheViewShowsIt) {
    // The equipment, the soldiers' and the flame's animations ...
    OpenEquipmentAndAnimations();
    // ... and the sight, blocking and hit tables.
    ASSERT_EQ(CreateVisibility(), 1);
    ASSERT_EQ(StopBitsCreate(), 1);
    ASSERT_EQ(CreateHitTable(), 1);
    constexpr int16_t kEnemyX = 56, kY = 43;
    // The sample grass, made flammable for this test.
    const uint16_t grassSlot = CellAt(kEnemyX, kY, 0)->slot[0];
    TileDefinition& grass = g_TileDefinitions[grassSlot & 0x7F][(grassSlot >> 7) & 0xFF];
    grass.flags = uint8_t(grass.flags | TD_FLAMMABLE);
    MsnChar& c = g_MsnChar[3];
    c.cell[0] = 52, c.cell[1] = kY, c.cell[2] = 0;
    c.ap = 40;
    c.mayAct = 1;
    c.nationBit = 1;
    c.facing = 3;   // towards the enemy
    for (auto& loc : c.mesh)   // an empty kit
        for (auto& col : loc)
            for (int16_t& cell : col) cell = -1;
    ASSERT_EQ(GiveItemToChar(3, kCatFirearms, 35, 0), 1);   // the sample Flame Gun
    c.heldItem = GetNthCarriedItem(3, 1);
    ASSERT_GE(c.heldItem, 0);
    g_ItemTable[c.heldItem].rounds = 5;
    g_ItemTable[c.heldItem].fireMode = GetFirearmTOF(35);
    g_TeamTable[1].inPlay = 1;
    g_TeamTable[1].control = kControlComputer;
    PlaceCharacterAtCell(10, kEnemyX, kY, 0);
    MsnChar& e = g_MsnChar[10];
    e.team = 1;
    e.nationBit = 2;
    e.posture = kPostureStanding;
    e.cell[0] = kEnemyX, e.cell[1] = kY, e.cell[2] = 0;
    SetSoldierBodyCells(10, 1);
    SetCellOccupied(kEnemyX, kY, 0, 1);   // in the open, in plain sight
    SB_RebuildGrid();
    VisRebuildGrid();
    RefreshSightMatrix();
    UpdateTeamVisibility(0);
    for (int16_t x = 50; x < 70; ++x) ASSERT_EQ(GetCellSmoke(x, kY, 0), 0);

    int at[2] = {};
    ASSERT_TRUE(tacticaltest::CellPoint(kEnemyX, kY, &at[0], &at[1]));
    ClickForOrder(player, at[0], at[1]);
    ASSERT_EQ(g_TeamTable[0].action, ACTION_FIRE_GUN);
    ExecuteAction();
    int burning = 0;
    for (int16_t x = 53; x < 70; ++x) {
        const int16_t state = GetCellSmoke(x, kY, 0);
        burning += state >= 1 && state <= 4;
    }
    EXPECT_GT(burning, 0);
    EXPECT_GE(g_MsnChar[10].damage, 100) << "the enemy the stream reached";
    // The flame gunner, shown in the idle pose of his posture again.
    int feet[2] = {};
    ASSERT_TRUE(tacticaltest::CellPoint(52, kY, &feet[0], &feet[1]));
    const Rect16 gunner{int16_t(feet[0] - 48), int16_t(feet[1] - 96), int16_t(feet[0] + 48), int16_t(feet[1] + 24)};
    EXPECT_EQ(ViewPixelsOffTheRestingPicture({3}, &gunner), 0);
    SetDirtyRect(0, 0, 640, 480);
    TacticalRefreshView(1);
    Shoot("burning_ground.png");
}

// The panel's fire fields tell the player what the weapon in hand fires. A
// bolt rifle fires single shots only: its automatic field shows unavailable
// and its single-shot field lit. A self-loader starts in bursts, which
// lights the other field; its Mode button, clicked on the panel, switches it
// to single shots and the single-shot field is lit again. Each field's help
// names the fire it stands for.
TEST_F(Fire, TheLitFireFieldIsTheFireTheNextShotGives) {
    OpenEquipmentAndAnimations();
    constexpr int16_t kBoltRifle = 16, kSelfLoader = 20;   // KAR 98K, M1 Garand
    ASSERT_EQ(GetFirearmTOF(kBoltRifle), kTofSS);
    ASSERT_EQ(GetFirearmTOF(kSelfLoader), kTofSA);
    MsnChar& c = g_MsnChar[3];
    c.cell[0] = 52, c.cell[1] = 43, c.cell[2] = 0;
    c.ap = 40;
    c.damage = 0;
    c.mayAct = 1;
    const auto hold = [&](int16_t def) {
        for (auto& loc : c.mesh)
            for (auto& col : loc)
                for (int16_t& cell : col) cell = -1;
        c.heldItem = -1;
        if (def < 0) return;
        ASSERT_EQ(GiveItemToChar(3, kCatFirearms, def, 0), 1);
        c.heldItem = GetNthCarriedItem(3, 1);
        ASSERT_GE(c.heldItem, 0);
        g_ItemTable[c.heldItem].rounds = 8;
        g_ItemTable[c.heldItem].fireMode = GetFirearmTOF(def);
    };
    const auto face = [](int16_t item) {
        int16_t v = -1;
        MenuGetAttr(2, item, kAttrSprite, &v);
        return v;
    };
    const auto help = [](int16_t item) {
        char text[80] = {};
        MenuGetItemHelp(2, item, text, sizeof text);
        return std::string(text);
    };
    const auto burst = [] {
        int16_t low = 0, high = 0;
        GetNumBulletsRange(3, &low, &high);
        return high > 1;
    };
    constexpr int16_t kAuto = 46, kSingle = 48;
    ShowPanel();

    hold(-1);
    RefreshPanelWeaponModes();
    const int16_t autoUnavailable = face(kAuto), singleUnavailable = face(kSingle);

    hold(kBoltRifle);
    RefreshPanelWeaponModes();
    EXPECT_FALSE(burst());
    EXPECT_EQ(face(kAuto), autoUnavailable);
    const int16_t singleLit = face(kSingle);
    EXPECT_NE(singleLit, singleUnavailable);
    EXPECT_EQ(help(kAuto), "Automatic fire");
    EXPECT_EQ(help(kSingle), "Single shots");

    hold(kSelfLoader);
    RefreshPanelWeaponModes();
    EXPECT_TRUE(burst());
    const int16_t autoLit = face(kAuto);
    EXPECT_NE(autoLit, autoUnavailable);
    EXPECT_NE(face(kSingle), singleLit);
    EXPECT_NE(face(kSingle), singleUnavailable);

    // The Mode button clicked as a player clicks it; the order it gives is
    // run as the turn loop runs it.
    int mode[2] = {};
    ASSERT_TRUE(testsupport::MenuItemCentre(2, 47, &mode[0], &mode[1]));
    g_TeamTable[0].action = 0;
    ClickForOrder(player, mode[0], mode[1]);
    ASSERT_EQ(g_TeamTable[0].action, ACTION_TOGGLE_TOF);
    ExecuteAction();
    EXPECT_FALSE(burst());
    EXPECT_EQ(face(kSingle), singleLit);
    EXPECT_NE(face(kAuto), autoLit);
    EXPECT_NE(face(kAuto), autoUnavailable);
}

}  // namespace tacticalfire
