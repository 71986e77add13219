// What the screen shows after the soldiers' orders: the idle poses after an
// order, a shot, a miss, a walk, a door and hand-to-hand; a whole redraw's
// picture after support fire; a look that uncovers cells; the path the cost
// keys show and its marks taken away; a walk through an opened door; a
// click on an enemy beside him.
#include "core/chance.h"
#include "tactical_wiring_fixture.h"

namespace tacticalorders {

using namespace wiredtest;
using OrdersOnScreen = WiredScreen;

// A look that marks newly seen cells in the view raises the full redraw of
// the view after the order; one that marks nothing new does not.
TEST_F(OrdersOnScreen, ALookThatUncoversCellsRaisesTheFullRedraw) {
    SB_RebuildGrid();
    VisRebuildGrid();
    MsnChar& c = g_MsnChar[3];
    c.cell[0] = 52, c.cell[1] = 43, c.cell[2] = 0;
    for (int i = 0; i < 3; ++i) c.prevCell[i] = c.cell[i];
    c.facing = 2;
    // Nobody has seen anything of the map yet.
    for (int16_t l = 0; l < kMapLevels; ++l)
        for (int16_t y = 0; y < kMapHeight; ++y)
            for (int16_t x = 0; x < kMapWidth; ++x)
                if (MapCell* cell = CellAt(x, y, l)) cell->layer = 0;
    SetLayerFilter(0);
    ResetBlockIndex();
    struct Case {
        const char* label;
        int16_t filter;
        int16_t raised;
    };
    // The second look of the same side finds its cells already marked.
    const Case cases[] = {{"first look", 0, 1}, {"the same cells again", 0, 0}, {"another side's marks", 1, 1}};
    for (const Case& k : cases) {
        SetLayerFilter(k.filter);
        c.ap = 40;
        g_FullRedrawRequest = 0;
        g_ViewRefreshRequest = 0;
        EXPECT_EQ(prim_Look(3), 1) << k.label;
        EXPECT_EQ(g_FullRedrawRequest, k.raised) << k.label;
    }
}

// A path shown for the selected soldier goes when the next soldier is
// selected.
TEST_F(OrdersOnScreen, SelectingTheNextSoldierTakesTheShownPathAway) {
    g_MsnChar[3].ap = 40;
    SB_RebuildGrid();
    VisRebuildGrid();
    g_MsnChar[3].moveMode = 1;
    g_MsnChar[3].cell[0] = 52;
    g_MsnChar[3].cell[1] = 43;
    g_MsnChar[3].cell[2] = 0;
    ASSERT_EQ(tacticaltest::ShowAPathNearby(), 1);
    ASSERT_GT(PathMarkCount(), 2);
    SelectNextSoldier(1);
    EXPECT_EQ(PathMarkCount(), 0);
}

// The o key and the Ctrl key show what the walk to the cell the pointer is
// on would cost: the cell becomes the side's target and a message gives
// the path's cost; its OK closes it.
TEST_F(OrdersOnScreen, TheCostKeysShowThePathToTheCellPointedAt) {
    SB_RebuildGrid();
    MsnChar& c = g_MsnChar[3];
    c.cell[0] = 52, c.cell[1] = 43, c.cell[2] = 0;
    c.ap = 40;
    c.damage = 0;
    c.mayAct = 1;
    constexpr int16_t kX = 55, kY = 44;
    struct Key {
        const char* name;
        int vk;
        uint8_t scan;
        const char* typed;
    };
    static const Key kKeys[] = {{"o", 0x4F, 24, "o"}, {"Ctrl", plat::VK_CONTROL, 29, nullptr}};
    for (const Key& key : kKeys) {
        SCOPED_TRACE(key.name);
        struct Seen {
            const Key* key = nullptr;
            int at[2] = {};
            std::string row;
            DialogWatch dialog;
        };
        static Seen seen;
        seen = Seen{};
        seen.key = &key;
        ASSERT_TRUE(tacticaltest::CellPoint(kX, kY, &seen.at[0], &seen.at[1]));
        g_TeamTable[0].targetX = g_TeamTable[0].targetY = -1;
        player.passes = 0;
        player.fallbackAfter = INT_MAX;
        player.watch = [](int pass) {
            if (pass == 2) plat::InjectMouseMove(seen.at[0], seen.at[1]);
            if (pass == 6) PressKey(seen.key->vk, seen.key->scan, seen.key->typed);
            const bool open = seen.dialog.Track(pass, [] {
                char row[160] = {};
                MenuListGetText(2, 1, row, sizeof row);
                seen.row = row;
            });
            int x = 0, y = 0;
            const int k = pass - seen.dialog.openedAt;
            if (!open || !testsupport::MenuItemCentre(2, 13, &x, &y)) return;
            if (k == 4) plat::InjectMouseMove(x, y);
            if (k == 5) plat::InjectMouseButton(1, true, x, y, 1);
            if (k == 6) plat::InjectMouseButton(1, false, x, y, 1);
        };
        TacticalInputLoop();
        player.watch = nullptr;
        EXPECT_TRUE(seen.dialog.closed);
        EXPECT_EQ(g_TeamTable[0].targetX, kX);
        EXPECT_EQ(g_TeamTable[0].targetY, kY);
        int cost = 0;
        EXPECT_EQ(std::sscanf(seen.row.c_str(), "Path cost: %d", &cost), 1) << seen.row;
        EXPECT_GT(cost, 0);
    }
}

// A soldier who uses a door raises his arm to it; once the order is over he
// stands as before: the screen shows the picture a whole redraw of the view
// gives with him in his standing pose, with the panel shown or hidden.
TEST_F(OrdersOnScreen, AfterADoorOrderTheSoldierIsShownStandingAgain) {
    OpenEquipmentAndAnimations();
    // The game draws the frames itself, never the engine.
    AnimEngineSetDrawEnabled(0);
    SB_RebuildGrid();
    VisRebuildGrid();
    for (const bool panel : {false, true}) {
        SCOPED_TRACE(panel ? "panel shown" : "panel hidden");
        // Inside the sample house, facing its west door in the wall of (58, 43).
        MsnChar& c = StandSoldierAt(58, 43, 7);
        CentreViewOnCell(58, 43, 0);
        // The house's upper floor off, as the level buttons show the ground floor.
        g_ViewState.view.topLevel = 0;
        FlipView();
        if (panel) {
            ShowPanel();
        } else {
            if (g_PanelState == 2) HideInterfacePanel(0);
            SetDirtyRect(0, 0, 640, 480);
            TacticalRefreshView(1);
        }
        const std::vector<uint8_t> before = plat::PresentedFrame();

        ASSERT_EQ(tacticaltest::ChooseFromPopup(player, 6, 7), ACTION_DOOR);
        g_TeamTable[0].soldier = 3;
        ExecuteAction();
        ASSERT_EQ(c.ap, 36);

        EXPECT_EQ(ViewPixelsOffTheRestingPicture({3}), 0);
        EXPECT_GT(ViewPixelsThatDiffer(before, plat::PresentedFrame()), 0) << "the door did not change the picture";
        // The door shut again for the next round.
        namespace sm = mkdata::samplemap;
        g_MapCells[0][43][58].slot[1] = sm::Tile(sm::kLeftWall, sm::kClosedDoor);
    }
}

// The player's hand on the map: the pointer onto a point, then a left click
// there.
screentest::Click g_clickAt;

void ClickTheCellPointedAt(int pass) {
    if (pass == 0) plat::InjectMouseMove(g_clickAt.x, g_clickAt.y);
    if (pass == 2) plat::InjectMouseButton(1, true, g_clickAt.x, g_clickAt.y, 1);
    if (pass == 4) plat::InjectMouseButton(1, false, g_clickAt.x, g_clickAt.y, 1);
}

// The order a left click on the cell (x, y) gives, taken by one frame of the
// tactical screen with an order pending (one chosen in the popup that waits
// for its target, or none); 0 when the cell is not in the view.
int16_t OrderOfAClickOnCell(screentest::Player& player, int16_t x, int16_t y, int16_t pending = 0) {
    int px = 0, py = 0;
    if (!tacticaltest::CellPoint(x, y, &px, &py)) {
        ADD_FAILURE() << "cell (" << x << ", " << y << ") is not in the view";
        return 0;
    }
    g_clickAt = {px, py};
    player.clicks.clear();
    player.fallbackAfter = INT_MAX;
    player.passes = 0;
    player.watch = ClickTheCellPointedAt;
    g_TeamTable[0].action = pending;
    TacticalFrame();
    player.watch = nullptr;
    return g_TeamTable[0].action;
}

// A soldier outside the shed opens its west door with the popup's door
// order, then is sent by a click to the cell beyond it: he walks through
// the open doorway and leaves the door open behind him, for the next man.
TEST_F(OrdersOnScreen, ASoldierWalkingThroughAnOpenedDoorLeavesItOpen) {
    namespace sm = mkdata::samplemap;
    OpenEquipmentAndAnimations();
    AnimEngineSetDrawEnabled(0);
    // The door stands in the left-wall slot of (70, 54); he faces it from
    // the west.
    constexpr int16_t kDoorX = 70, kDoorY = 54, kToX = 71;
    const uint16_t closed = sm::Tile(sm::kLeftWall, sm::kClosedDoor), open = sm::Tile(sm::kLeftWall, sm::kOpenDoor);
    ASSERT_EQ(g_MapCells[0][kDoorY][kDoorX].slot[1], closed);
    MsnChar& c = StandSoldierAt(int16_t(kDoorX - 1), kDoorY, 3);
    c.nationBit = c.alliedMask = 1;
    SB_RebuildGrid();
    VisRebuildGrid();
    // His side has seen him since its turn began: no new sighting stops him.
    RefreshSightMatrix();
    UpdateTeamVisibility(0);
    g_TeamTable[0].noticedMask = g_TeamTable[0].seenMask;
    CentreViewOnCell(kDoorX, kDoorY, 0);
    FlipView();
    ShowPanel();

    ASSERT_EQ(tacticaltest::ChooseFromPopup(player, 6, 7), ACTION_DOOR);
    g_TeamTable[0].soldier = 3;
    ExecuteAction();
    ASSERT_EQ(c.ap, 36);
    ASSERT_EQ(g_MapCells[0][kDoorY][kDoorX].slot[1], open) << "the door order did not open the door";

    // The click on the cell past the door, as the player gives it.
    ASSERT_EQ(OrderOfAClickOnCell(player, kToX, kDoorY), ACTION_MOVE);
    ExecuteAction();
    EXPECT_EQ(c.cell[0], kToX);
    EXPECT_EQ(c.cell[1], kDoorY);
    EXPECT_EQ(g_MapCells[0][kDoorY][kDoorX].slot[1], open) << "walking through shut the door";
}

// The player's soldier 3 on (52, 43) facing the German 10 beside him on
// (53, 43), one blow from going down; in 3's hand an item of the category
// and definition (category -1: nothing). The German is in sight.
void FaceTheGermanBeside(int16_t category, int16_t def) {
    ClearAllItems();
    g_TeamTable[1].inPlay = 1;
    g_TeamTable[1].control = kControlComputer;
    struct Fighter {
        int16_t slot, side, x, facing, nation;
    };
    const Fighter fighters[] = {{3, 0, 52, 3, 1}, {10, 1, 53, 7, 2}};
    SetCellOccupied(52, 43, 0, 0);
    for (const Fighter& f : fighters) {
        ResetMsnChar(f.slot);
        MsnChar& c = g_MsnChar[f.slot];
        PlaceCharacterAtCell(f.slot, f.x, 43, 0);
        c.team = f.side;
        c.cell[0] = c.prevCell[0] = f.x;
        c.cell[1] = c.prevCell[1] = 43;
        c.cell[2] = c.prevCell[2] = 0;
        c.facing = f.facing;
        c.posture = kPostureStanding;
        c.spriteType = f.slot == 3 ? 1 : 2;
        c.nationBit = f.nation;
        c.alliedMask = f.nation;
        c.ENC = 20;
        c.ap = 40;
        c.heldItem = -1;
    }
    g_MsnChar[10].damage = 75;
    g_MsnChar[3].damage = 0;
    if (category > 0) {
        const int16_t held = CreateCarriedItem(3, category, def);
        ASSERT_GE(held, 0);
        bool placed = false;
        for (int16_t loc = 0; loc < kMeshLocations && !placed; ++loc) placed = PlaceItemInMesh(3, held, loc) == 1;
        ASSERT_TRUE(placed);
        g_MsnChar[3].heldItem = held;
    }
    ModifyCharAnim(3);
    ModifyCharAnim(10);
    SB_RebuildGrid();
    VisRebuildGrid();
    RefreshSightMatrix();
    UpdateTeamVisibility(0);
    ASSERT_TRUE((g_TeamTable[0].seenMask >> 10) & 1u);
}

// A soldier with a knife in hand clicks the German beside him: the fight is
// played, the German falls and dies. What the screen shows afterwards is
// what a whole redraw of the view shows: his body on the map, no frame of
// the fight left behind on his cell.
TEST_F(OrdersOnScreen, AfterHandToHandTheScreenShowsWhatTheMapHolds) {
    OpenEquipmentAndAnimations();
    AnimEngineSetDrawEnabled(0);
    ASSERT_NO_FATAL_FAILURE(FaceTheGermanBeside(kCatMelee, 0));
    ShowPanel();

    // The click on the German's cell, as the player gives it.
    ASSERT_EQ(OrderOfAClickOnCell(player, 53, 43), ACTION_HAND_TO_HAND);
    ExecuteAction();
    ASSERT_EQ(GetCharacterPlacementType(10), kPlacementDead);
    // The winner no longer in his last blow either.
    EXPECT_EQ(ViewPixelsOffTheRestingPicture({3, 10}), 0);
}

// A click on the German beside him orders a fight hand to hand only with a
// knife or nothing in the hand. With a grenade or a kit in the hand the
// click is a shot, and the order that follows fires nothing and touches
// nobody.
TEST_F(OrdersOnScreen, AClickOnTheEnemyBesideHimFightsOnlyWithAKnifeOrBareHands) {
    OpenEquipmentAndAnimations();
    AnimEngineSetDrawEnabled(0);
    const struct {
        const char* name;
        int16_t category;
        bool fights;
    } cases[] = {
        {"a knife", kCatMelee, true},
        {"bare hands", -1, true},
        {"a grenade", kCatExplosives, false},
        {"a kit", kCatEquipment, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(FaceTheGermanBeside(c.category, 0));
        ShowPanel();
        const int16_t order = OrderOfAClickOnCell(player, 53, 43);
        EXPECT_EQ(order == ACTION_HAND_TO_HAND, c.fights) << order;
        if (c.fights) continue;
        const int16_t held = g_MsnChar[3].heldItem;
        ExecuteAction();
        EXPECT_EQ(g_MsnChar[10].damage, 75);
        EXPECT_EQ(GetCharacterPlacementType(10), kPlacementOnMap);
        EXPECT_EQ(g_MsnChar[3].heldItem, held);
        EXPECT_EQ(g_MsnChar[3].ap, 40);
    }
}

// The player's hand on a message box the order raises: a click on its OK
// once the box's menus are up in place of the screen's own.
std::string g_screenMenus;

void ClickTheBoxesOk(int pass) {
    int x = 0, y = 0;
    if (g_MenuTable[1].name == g_screenMenus || !testsupport::MenuItemCentre(2, 13, &x, &y)) return;
    if (pass % 4 == 0) plat::InjectMouseButton(1, true, x, y, 1);
    if (pass % 4 == 2) plat::InjectMouseButton(1, false, x, y, 1);
}

// Orders whose animation ends in a frame that is not the soldier's idle
// pose (an arm raised to the wire, a kneeling medic's reach, the lift of a
// wounded man), or that move a man off his cell and onto another: once the
// order is over the screen shows each soldier as a whole redraw of the view
// shows him, in the idle pose of his posture where the map holds him, with
// the panel shown.
TEST_F(OrdersOnScreen, AfterAnOrderTheSoldiersAreShownInTheirIdlePoses) {
    namespace sm = mkdata::samplemap;
    struct Order {
        int opener, entry;   // the popup's entries
        int16_t clickX, clickY;   // the target cell clicked after, or -1
        int16_t expected;
    };
    // His comrade 4, lying wounded on the cell east of (52, 43).
    auto comrade = [](int16_t damage, int16_t posture) {
        ResetMsnChar(4);
        MsnChar& w = StandSoldierAt(53, 43, 7, 4);
        w.team = 0;
        w.posture = posture;
        w.damage = damage;
        w.hitAreas = 3;
    };
    auto carries = [](int16_t category, int16_t def) {
        const int16_t item = CreateCarriedItem(3, category, def);
        for (int16_t loc = 0; item >= 0 && loc < kMeshLocations; ++loc)
            if (PlaceItemInMesh(3, item, loc) == 1) return true;
        return false;
    };
    const Order pickUp{9, 4, 53, 43, ACTION_PICKUP};
    const struct {
        const char* name;
        int16_t x, y, facing, posture;
        std::function<bool()> setUp;
        std::vector<Order> orders;   // the last one is looked at
        int16_t (*done)();
    } cases[] = {
        {"cutting the wire", 80, 46, 5, kPostureStanding,
         [&] { return carries(kCatEquipment, kEquipmentWireCutters); },
         {{6, 8, -1, -1, ACTION_CUTWIRE}},
         [] { return int16_t(g_MapCells[0][47][80].slot[2] == sm::Tile(sm::kRightWall, sm::kEdgeWireCut)); }},
        {"first aid from a kneeling medic", 52, 43, 3, kPostureKneeling,
         [&] {
             comrade(30, kPostureProne);
             return carries(kCatEquipment, kEquipmentFirstAid);
         },
         {{6, 5, 53, 43, ACTION_FIRSTAID}},
         [] { return int16_t(g_MsnChar[4].bandaged == 1); }},
        {"picking a wounded man up", 52, 43, 3, kPostureStanding, [&] { return comrade(85, kPostureProne), true; },
         {pickUp},
         [] { return int16_t(GetCharacterLink(3) == 4); }},
        {"putting him down", 52, 43, 3, kPostureStanding, [&] { return comrade(85, kPostureProne), true; },
         {pickUp, {9, 4, 51, 43, ACTION_DROPOFF}},
         [] { return int16_t(GetCharacterLink(3) < 0 && g_MsnChar[4].cell[0] == 51); }},
    };
    bool first = true;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case from the fixture's fresh screen.
        if (!first) TearDown(), SetUp();
        first = false;
        OpenEquipmentAndAnimations();
        AnimEngineSetDrawEnabled(0);
        ResetMsnChar(3);
        ResetMsnChar(4);
        MsnChar& c = StandSoldierAt(k.x, k.y, k.facing);
        c.team = 0;
        c.posture = k.posture;
        ASSERT_TRUE(k.setUp());
        ModifyCharAnim(3);
        ModifyCharAnim(4);
        SB_RebuildGrid();
        VisRebuildGrid();
        CentreViewOnCell(k.x, k.y, 0);
        RefreshSightMatrix();
        UpdateTeamVisibility(0);
        ShowPanel();
        for (const Order& o : k.orders) {
            int16_t order = tacticaltest::ChooseFromPopup(player, o.opener, o.entry);
            if (o.clickX >= 0) order = OrderOfAClickOnCell(player, o.clickX, o.clickY, order);
            ASSERT_EQ(order, o.expected);
            g_TeamTable[0].soldier = 3;
            g_screenMenus = g_MenuTable[1].name;
            player.passes = 0;
            player.watch = ClickTheBoxesOk;
            ExecuteAction();
            player.watch = nullptr;
        }
        ASSERT_EQ(k.done(), 1) << "the order was not carried out";
        EXPECT_EQ(ViewPixelsOffTheRestingPicture({3, 4}), 0);
    }
}

// The shooter plays his firing animation, and a shot that wounds a man
// without killing him plays the man's hit reaction; once the order is over
// each is shown in the idle pose of his posture, as a whole redraw of the
// view shows him. Each shot from the fixture's fresh screen; the pistol
// shots that hit are looked at, and the launcher's gunner (the blast around
// the target is drawn by its own rules).
TEST_F(OrdersOnScreen, AfterAShotTheShooterAndTheWoundedManAreShownInTheirIdlePoses) {
    constexpr int16_t kEnemy = 10, kEnemyX = 56, kY = 43;
    constexpr int16_t kColt = 0, kBazooka = 31;
    // A pistol's hit wounds a sound man; the same shots at a man wounded
    // already (damage 70) kill him when they hit.
    struct Shot {
        int16_t def;
        int32_t seed;
        int16_t wound = 0;
    };
    std::vector<Shot> shots;
    for (int16_t wound : {0, 70})
        for (int32_t seed = 1; seed <= 12; ++seed) shots.push_back({kColt, seed, wound});
    shots.push_back({kBazooka, 1});
    int wounded = 0, killedHim = 0;
    bool first = true;
    for (const Shot& k : shots) {
        SCOPED_TRACE("weapon " + std::to_string(k.def) + " seed " + std::to_string(k.seed) + " wound " +
                     std::to_string(k.wound));
        if (!first) TearDown(), SetUp();
        first = false;
        ArmSoldierBeforeAnEnemy(kEnemyX, k.def);
        if (HasFatalFailure()) return;
        MsnChar& e = g_MsnChar[kEnemy];
        e.damage = k.wound;
        RandomSeed(k.seed);
        player.passes = 0;
        int at[2] = {};
        ASSERT_TRUE(tacticaltest::CellPoint(kEnemyX, kY, &at[0], &at[1]));
        ClickForOrder(player, at[0], at[1]);
        ASSERT_EQ(g_TeamTable[0].action, ACTION_FIRE_GUN);
        ExecuteAction();
        if (k.def == kBazooka) {
            int feet[2] = {};
            ASSERT_TRUE(tacticaltest::CellPoint(52, kY, &feet[0], &feet[1]));
            const Rect16 gunner{int16_t(feet[0] - 48), int16_t(feet[1] - 96), int16_t(feet[0] + 48),
                                int16_t(feet[1] + 24)};
            EXPECT_EQ(ViewPixelsOffTheRestingPicture({3}, &gunner), 0);
            continue;
        }
        if (e.damage == k.wound) continue;
        const bool killed = !IsSoldierAlive(kEnemy);
        ++(killed ? killedHim : wounded);
        EXPECT_EQ(ViewPixelsOffTheRestingPicture(killed ? std::vector<int16_t>{3} : std::vector<int16_t>{3, kEnemy}),
                  0);
    }
    EXPECT_GT(wounded, 0) << "no shot wounded him";
    EXPECT_GT(killedHim, 0) << "no shot killed him";
}

// A missed shot on the tactical screen, the view drawn whole before the
// click as the game keeps it: the bullet goes on past the enemy, the view
// follows it when it lands out of sight and comes back, and the impact
// plays where it struck. Afterwards the screen is what a whole redraw
// shows: no band of ground across the enemy the view's top edge cut while
// it moved, no strip of wall left over the roof above the impact.
TEST_F(OrdersOnScreen, AfterAMissTheScreenIsWhatAWholeRedrawShows) {
    constexpr int16_t kEnemy = 10, kY = 43;
    struct Miss {
        int16_t enemyX;
        int32_t seed;
        bool pans;
        const char* what;
    };
    const Miss misses[] = {
        {54, 11, true, "the view pans off and back, the enemy at its top edge"},
        {55, 3, false, "the bullet strikes the house's wall under its roof"},
        {56, 8, false, "the bullet strikes the house's wall under its roof"},
    };
    bool first = true;
    for (const Miss& m : misses) {
        SCOPED_TRACE(std::string(m.what) + ": enemy at x " + std::to_string(m.enemyX) + ", seed " +
                     std::to_string(m.seed));
        if (!first) TearDown(), SetUp();
        first = false;
        ArmSoldierBeforeAnEnemy(m.enemyX, 0);   // a Colt
        if (HasFatalFailure()) return;
        MsnChar& e = g_MsnChar[kEnemy];
        SetDirtyRect(0, 0, 640, 480);
        TacticalRefreshView(1);
        RandomSeed(m.seed);
        player.passes = 0;
        int at[2] = {};
        ASSERT_TRUE(tacticaltest::CellPoint(m.enemyX, kY, &at[0], &at[1]));
        const int16_t ox = g_ViewState.view.originX, oy = g_ViewState.view.originY;
        ClickForOrder(player, at[0], at[1]);
        ASSERT_EQ(g_TeamTable[0].action, ACTION_FIRE_GUN);
        ExecuteAction();
        ASSERT_EQ(e.damage, 0) << "the shot hit";
        EXPECT_EQ(ox != g_ViewState.view.originX || oy != g_ViewState.view.originY, m.pans);
        EXPECT_EQ(ViewPixelsOffTheRestingPicture({3, kEnemy}), 0);
    }
}

// The pictures the walker is drawn in while he takes a step, in order, one
// for each frame drawn: the game puts the panel back over every frame it
// draws, so its own hook for that, chained to, sees each frame once.
// Pictures are told apart by their bytes, as a frame loaded again need not
// land at the same address.
std::vector<uint64_t> g_walkerPictures;

uint64_t PictureKey(const Sprite& f) {
    uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (int32_t v : {int32_t(f.x), int32_t(f.y), int32_t(f.width), int32_t(f.height), f.rowBytes}) mix(uint32_t(v));
    for (int32_t i = 0; f.rows && i < f.rowBytes; ++i) mix(f.rows[i]);
    return h;
}

// The game's tactical view, keeping each frame of the walker in step that
// is handed to the panel's repair.
class WalkerWatchingView final : public GameTacticalView {
public:
    void CopyPanelOver(int16_t x, int16_t y, int16_t w, int16_t h) override {
        GameTacticalView::CopyPanelOver(x, y, w, h);
        const AnimSlot* a = AnimSlotAt(3);
        const Sprite* f = GetSoldierSlotFrame(3);
        if (a && a->inStep && f) g_walkerPictures.push_back(PictureKey(*f));
    }
};

// Records the walker's pictures while it lives; the game's view goes back
// however the test ends.
struct WalkerRecorder {
    WalkerRecorder() { g_walkerPictures.clear(); }
    std::vector<uint64_t> Take() { return std::exchange(g_walkerPictures, {}); }
    WalkerWatchingView view;
    ScopedUse<ITacticalView> use{g_TacticalViewSeat, view};
};

// A soldier sent by clicks along the house's west wall in two legs the same
// way, and one up to the wall itself, crawling, walking and running: each
// step's last frame is a stride (or a crawl's reach). Once he is done the
// screen shows him as a whole redraw of the view does, in the idle pose of
// his posture where the move ended, his head over the wall included. The
// second leg, in the gait and facing the first ended in, strides as the
// first one's steps did rather than slide him along in the idle pose.
TEST_F(OrdersOnScreen, AfterAWalkTheWalkerIsShownInHisIdlePose) {
    struct Walk {
        int16_t fromX, fromY, facing;
        std::vector<std::pair<int16_t, int16_t>> legs;
    };
    const Walk walks[] = {{57, 41, 5, {{57, 44}, {57, 47}}}, {55, 45, 3, {{57, 45}}}};
    const struct {
        const char* name;
        int16_t mode;
    } modes[] = {{"crawling", 0}, {"walking", 1}, {"running", 2}};
    bool first = true;
    for (const auto& m : modes)
        for (const Walk& w : walks) {
            if (!first) TearDown(), SetUp();
            first = false;
            OpenEquipmentAndAnimations();
            AnimEngineSetDrawEnabled(0);
            MsnChar& c = StandSoldierAt(w.fromX, w.fromY, w.facing);
            c.team = 0;
            c.nationBit = c.alliedMask = 1;
            c.ap = 60;
            c.moveMode = m.mode;
            SB_RebuildGrid();
            VisRebuildGrid();
            // His side has seen him since its turn began: no new sighting stops him.
            RefreshSightMatrix();
            UpdateTeamVisibility(0);
            g_TeamTable[0].noticedMask = g_TeamTable[0].seenMask;
            CentreViewOnCell(60, 45, 0);
            FlipView();
            ShowPanel();
            std::vector<std::vector<uint64_t>> drawn;
            for (size_t leg = 0; leg < w.legs.size(); ++leg) {
                const auto [toX, toY] = w.legs[leg];
                SCOPED_TRACE(std::string(m.name) + " from (" + std::to_string(c.cell[0]) + ", " +
                             std::to_string(c.cell[1]) + ") to (" + std::to_string(toX) + ", " + std::to_string(toY) +
                             ")");
                ASSERT_EQ(OrderOfAClickOnCell(player, toX, toY), ACTION_MOVE);
                {
                    WalkerRecorder recorder;
                    ExecuteAction();
                    drawn.push_back(recorder.Take());
                }
                ASSERT_EQ(c.cell[0], toX);
                ASSERT_EQ(c.cell[1], toY);
            }
            // Each leg is as many steps the same way: the later ones draw the
            // first one's strides, frame for frame, from their first step on.
            ASSERT_FALSE(drawn[0].empty()) << m.name << ": the move was drawn";
            for (size_t leg = 1; leg < drawn.size(); ++leg)
                EXPECT_EQ(drawn[leg], drawn[0]) << m.name << " leg " << leg + 1 << ": not the first leg's strides";
            // The whole redraw puts him in his idle pose anew: looked at once he is done.
            EXPECT_EQ(ViewPixelsOffTheRestingPicture({3}), 0);
        }
}

// The player's hand while support arrives: Enter closes each message, and
// clicks on the target's point pick an air strike's target.
int g_supportTarget[2];

int g_supportMessages;

void PlaySupportArrival(int pass) {
    if (MenuSheetCount() > 0 && MenuFindMenu(2) != nullptr && pass % 4 == 0) {
        ++g_supportMessages;
        PressKey(plat::VK_RETURN, 28, nullptr);
    }
    const int x = g_supportTarget[0], y = g_supportTarget[1];
    if (pass % 20 == 5) plat::InjectMouseMove(x, y);
    if (pass % 20 == 10) plat::InjectMouseButton(1, true, x, y, 1);
    if (pass % 20 == 14) plat::InjectMouseButton(1, false, x, y, 1);
}

// Support fire as the player has it: a mortar or artillery call ordered
// with a click on the target cell (an air strike needs none), the turns
// passing until it is due, then, at the start of the side's turn, its
// message closed and, for an air strike, its target picked; the shells or
// the strafing runs fall around the enemy. Once it is over the screen is
// what a whole redraw shows: the dead lie as the map holds them, not in the
// last frame of their fall.
TEST_F(OrdersOnScreen, AfterSupportFireTheScreenIsWhatAWholeRedrawShows) {
    constexpr int16_t kEnemy = 10, kY = 43;
    struct Call {
        int16_t code, enemyX, targetX;
        int32_t seed;
        bool killed;
    };
    const Call calls[] = {
        {ACTION_CALL_MORTAR_1, 55, 55, 1, true},
        {ACTION_CALL_MORTAR_1, 57, 57, 1, false},   // wounded
        {ACTION_CALL_MORTAR_1, 58, 55, 2, false},   // thrown back
        {ACTION_CALL_ARTILLERY_1, 55, 55, 1, true},
        {ACTION_CALL_AIR_1, 55, 55, 1, true},
        {ACTION_CALL_AIR_2, 57, 55, 1, true},
    };
    bool first = true;
    for (const Call& k : calls) {
        SCOPED_TRACE("order " + std::to_string(k.code) + ", enemy at x " + std::to_string(k.enemyX) + ", target x " +
                     std::to_string(k.targetX) + ", seed " + std::to_string(k.seed));
        if (!first) TearDown(), SetUp();
        first = false;
        ArmSoldierBeforeAnEnemy(k.enemyX, 0);
        if (HasFatalFailure()) return;
        SetDirtyRect(0, 0, 640, 480);
        TacticalRefreshView(1);
        ClearSupportQueue();
        CurrentSide = 0;
        RandomSeed(k.seed);
        const bool air = k.code == ACTION_CALL_AIR_1 || k.code == ACTION_CALL_AIR_2;
        if (air)
            g_TeamTable[0].action = k.code;   // as the popup gives it
        else
            ASSERT_EQ(OrderOfAClickOnCell(player, k.targetX, kY, k.code), k.code);
        ExecuteAction();
        ASSERT_EQ(FindDueSupport(0), -1) << "the call was not filed or came at once";
        for (int turns = 0; turns < 8 && FindDueSupport(0) < 0; ++turns) SupportTickTurn();
        ASSERT_GE(FindDueSupport(0), 0);
        ASSERT_TRUE(tacticaltest::CellPoint(k.targetX, kY, &g_supportTarget[0], &g_supportTarget[1]));
        g_supportMessages = 0;
        player.fallbackAfter = INT_MAX;
        player.passes = 0;
        player.watch = PlaySupportArrival;
        RunDueSupportActions();
        player.watch = nullptr;
        EXPECT_GT(g_supportMessages, 0) << "no message of its arrival";
        EXPECT_GT(g_MsnChar[kEnemy].damage, 0) << "the fire missed him";
        EXPECT_EQ(!IsSoldierAlive(kEnemy), k.killed);
        std::vector<int16_t> alive;
        for (const int16_t s : {int16_t(3), kEnemy})
            if (IsSoldierAlive(s)) alive.push_back(s);
        EXPECT_EQ(ViewPixelsOffTheRestingPicture(alive), 0);
    }
}

}  // namespace tacticalorders
