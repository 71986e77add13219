// The man-to-man exchange on the sample data root, driven by clicks: the
// remote events each operation sends in a network game, the action points
// charged at Done, the canister flag, where a dropped item goes, and
// records whose numbers are out of range.
#include "core/shell.h"
#include "game/man2man.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "combat/item_exchange.h"
#include "core/texts.h"
#include "game/gameflow.h"
#include "game/tactical_redraw.h"
#include "game/wiring.h"
#include "map/cells.h"
#include "net/net.h"
#include "net/qnlm.h"
#include "records/item_codec.h"
#include "records/items.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "records/soldier_codec.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mesh.h"
#include "screens_fixture.h"
#include "support/installs.h"
#include "support/menu_click.h"
#include "support/menu_points.h"

namespace {

using namespace screentest;

constexpr int16_t kA = 2, kB = 5;
constexpr int16_t kX = 10, kY = 12, kLevel = 0;
using Events = std::vector<std::vector<int32_t>>;
Events g_events;

int32_t Record(int32_t code, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
    g_events.push_back({code, a1, a2, a3, a4, a5});
    return -1;
}

class ExchangeScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        player.fallbackAfter = INT_MAX;
        ASSERT_EQ(ReadInEquipDefs((testsupport::SampleRoot() + "/Data/equip.def").c_str()), 1);
        for (int16_t s : {kA, kB}) {
            ResetMsnChar(s);
            MsnChar& c = g_MsnChar[s];
            c.ENC = 20;
            c.ap = 40;
            c.spriteType = s == kA ? 1 : 9;
            c.portrait = s;
            c.team = 0;   // both of the side that exchanges
            c.cell[0] = s == kA ? kX : int16_t(kX + 1);
            c.cell[1] = kY;
            c.cell[2] = kLevel;
        }
        CurrentSide = 0;
        g_TeamTable[0].soldier = kA;
        g_TeamTable[0].targetSoldier = kB;
        g_GameMode = kModeNetwork;
        g_events.clear();
        Man2ManSetEventSender(Record);
    }
    void TearDown() override {
        MenuUnload();
        g_GameMode = kModeNone;
        ScreenTest::TearDown();
    }
    int16_t Give(int16_t soldier, int16_t category, int16_t def, int16_t loc, int16_t col, int16_t row) {
        const int16_t item = CreateCarriedItem(soldier, category, def);
        EXPECT_GE(item, 0);
        EXPECT_EQ(PlaceItemInMeshChecked(soldier, loc, col, row, item), 1);
        return item;
    }
    // Steps until the input is taken; false once the screen closed.
    bool Steps(int n) {
        bool open = true;
        for (int k = 0; k < n && open; ++k) open = Man2Man_Step() != 0;
        return open;
    }
    bool Click(int16_t menu, int16_t item, int button = 1) {
        int16_t l = 0, t = 0, w = 0, h = 0;
        EXPECT_TRUE(MenuGetAttr(menu, item, kAttrX, &l) && MenuGetAttr(menu, item, kAttrY, &t) && MenuGetAttr(menu, item, kAttrWidth, &w) &&
                    MenuGetAttr(menu, item, kAttrHeight, &h) && w > 0)
            << menu << "/" << item;
        const int x = l + w / 2, y = t + h / 2;
        plat::InjectMouseMove(x, y);
        plat::InjectMouseButton(button, true, x, y, 1);
        if (!Steps(3)) return false;
        plat::InjectMouseButton(button, false, x, y, 1);
        return Steps(4);
    }
    Events Take() {
        Events e = g_events;
        g_events.clear();
        return e;
    }
};

// A's locations are menus 5-12 (locations 0, 1, 3, 4, 5, 6, 2, 7), B's 17-24.
TEST_F(ExchangeScreen, EachOperationSendsItsRemoteEvents) {
    const int16_t rifle = Give(kA, kCatFirearms, 0, 0, 0, 0);   // 1 x 4
    g_MsnChar[kA].heldItem = rifle;
    const int32_t cell = PackCellIndex(kX, kY, kLevel);
    ASSERT_EQ(Man2Man_Open(kA, kB), 1);
    Steps(2);
    g_events.clear();

    Click(5, 3);   // a covered cell of the rifle: the whole item
    EXPECT_EQ(Take(), (Events{{1, 0, kA, 0, rifle, 0}, {2, 0, kA, -1, 0, 0}})) << "lift A's item in hand";
    EXPECT_EQ(g_MsnChar[kA].heldItem, -1);
    Click(17, 2);   // B's location 0, column 1
    EXPECT_EQ(Take(), (Events{{9, kB, 0, 1, 0, rifle}, {5, 0, rifle, kItemCarried, 0, 0}, {6, 0, rifle, kB, 0, 0}}))
        << "drop into B's mesh";
    Click(17, 2);
    EXPECT_EQ(Take(), (Events{{1, 0, kB, 0, rifle, 0}})) << "lift, not in hand";
    Click(19, 1);   // B's 1 x 1 location: refused, the peers refuse it too
    EXPECT_EQ(Take(), (Events{{9, kB, 3, 0, 0, rifle}}));
    EXPECT_EQ(Man2ManCurrent().heldItem, rifle);

    Click(19, 1, 3);   // a right click puts it on the ground under A: a new canister
    EXPECT_EQ(Take(), (Events{{4, kX, kY, kLevel, 1, 0}, {10, kX, kY, kLevel, 3, 0}, {7, rifle, kX, kY, kLevel, 0}}));
    EXPECT_EQ(GetItemLocKind(rifle), kItemOnCell);
    EXPECT_EQ(GetItemLocation(rifle), cell);
    EXPECT_EQ(IsCellCanister(kX, kY, kLevel), 1);

    Click(14, 2);   // ground mode
    g_events.clear();
    Click(26, 1);
    EXPECT_EQ(Take(), (Events{{6, 0, rifle, -1, 0, 0}, {3, kX, kY, kLevel, 0, 0}})) << "the last item taken";
    EXPECT_EQ(IsCellCanister(kX, kY, kLevel), 0) << "a canister this screen made goes with its last item";

    // With a second item lying there the flag stays and nothing is sent for it.
    const int16_t knife = DropItemIntoCanister(kCatMelee, 0, kX, kY, kLevel);
    ASSERT_GE(knife, 0);
    Click(26, 6);
    EXPECT_EQ(Take(), (Events{{7, rifle, kX, kY, kLevel, 0}})) << "onto a cell that already is a canister";
    Click(26, 1);
    EXPECT_EQ(Take().size(), 1u) << "one of two taken: no flag event";
    EXPECT_EQ(IsCellCanister(kX, kY, kLevel), 1);
}

// What the exchange may change: every soldier and item record, and the
// flag and code of the cell under soldier A.
std::vector<uint8_t> Tables() {
    std::vector<uint8_t> out(size_t(kMissionSlots) * kMsnCharBytes);
    EncodeMsnChars(g_MsnChar, kMissionSlots, out.data());
    constexpr int32_t kBlock = 50;
    uint8_t block[kBlock * 28];
    for (int32_t first = 0; first < kItemInstances; first += kBlock) {
        EXPECT_EQ(EncodeItemBlock(first, kBlock, block, sizeof block), 1);
        out.insert(out.end(), block, block + sizeof block);
    }
    out.push_back(uint8_t(IsCellCanister(kX, kY, kLevel)));
    out.push_back(uint8_t(GetCellCode(kX, kY, kLevel)));
    return out;
}

// The network layer as the receiving machine has it.
struct ReceivingMachine {
    ReceivingMachine() {
        EXPECT_EQ(QNLMQueueInit(), 1);
        for (int32_t slot = 0; slot < 2; ++slot) {
            g_NetPlayerSlot[slot].state = kSlotOccupied;
            g_NetPlayerSlot[slot].playerId = kPeer + slot;
        }
        g_NetOwnSlot = 1;
        g_NetGameState.netGame = g_NetGameState.netMission = 1;
        NetSetMissionPhase(kNetPhasePlay);
        testsupport::InstallOwn<GameExchangeScreen>(g_ExchangeScreenSeat);   // the game's own: a peer's exchange reaches it
    }
    static constexpr int32_t kPeer = 2;   // slot 0's player, who exchanged
};

// An exchange on one machine and the remote events it sent, received by a
// second machine that starts from the same tables: both end up the same.
TEST_F(ExchangeScreen, AnExchangeRepeatsOnTheOtherMachines) {
    for (int16_t s : {kA, kB}) g_MsnChar[s].moveMode = 1;
    const int16_t rifle = Give(kA, kCatFirearms, 0, 0, 0, 0);
    g_MsnChar[kA].heldItem = rifle;
    Give(kB, kCatEquipment, 2, 3, 0, 0);
    MsnChar soldiersBefore[kMissionSlots];
    std::memcpy(soldiersBefore, g_MsnChar, sizeof soldiersBefore);
    std::vector<ItemInstance> itemsBefore(g_ItemTable, g_ItemTable + kItemInstances);
    const std::vector<uint8_t> before = Tables();

    ASSERT_EQ(Man2Man_Open(kA, kB), 1);
    Steps(2);
    Click(5, 3);       // the rifle out of A's hand and mesh
    Click(17, 2);      // into B's location 0
    Click(19, 1);      // B's equipment lifted
    Click(19, 1, 3);   // and put on the ground: a new canister
    Click(14, 2);
    Click(101, 3);     // the equipment tab
    Click(26, 1);      // taken from the ground again
    Click(7, 1);       // into A's location 3
    EXPECT_FALSE(Click(4, 1)) << "Done closes the screen";
    const std::vector<uint8_t> after = Tables();
    ASSERT_NE(after, before);
    const Events sent = Take();
    std::string codes;
    for (const std::vector<int32_t>& e : sent) codes += std::to_string(e[0]) + " ";
    ASSERT_GE(sent.size(), 10u) << codes;

    // The second machine: a fresh start with the same tables as the first
    // had at the start.
    StartAgain();
    std::memcpy(g_MsnChar, soldiersBefore, sizeof soldiersBefore);
    std::copy(itemsBefore.begin(), itemsBefore.end(), g_ItemTable);
    ASSERT_EQ(Tables(), before);
    ReceivingMachine machine;
    // What the received events run must not send again (the real sender
    // refuses while an event is applied).
    Man2ManSetEventSender(NetSendEventAll);
    int32_t sequence = 0;
    for (const std::vector<int32_t>& e : sent) {
        const int32_t args[5] = {e[1], e[2], e[3], e[4], e[5]};
        const std::vector<uint8_t> packet = NetMakeEvent(e[0], 0, ++sequence, args);
        ASSERT_EQ(QNLMPostReceived(packet.data(), int32_t(packet.size()), ReceivingMachine::kPeer,
                                   ReceivingMachine::kPeer + 1), 0);
        EXPECT_EQ(NetReceivePacket(), PKT_EVENT) << "event " << e[0];
    }
    // They are applied where the exchanging player stood: before his next
    // order, each judged on the tables as the ones before it left them.
    EXPECT_EQ(NetApplyEventsOf(0), int32_t(sent.size()));
    EXPECT_EQ(NetDroppedPeerCount(), 0);
    EXPECT_TRUE(Tables() == after) << "the second machine's tables differ from the first's";
}

TEST_F(ExchangeScreen, DoneChargesActionPoints) {
    struct Case {
        const char* what;
        int16_t b;
        int16_t mode;
        int16_t moves;   // 0 nothing, 1 lift and put back, 2 from the ground into the mesh
        int16_t ap;
    } cases[] = {
        {"with B, nothing moved", kB, kModeCampaign, 0, 40},
        {"with B, lifted and put back in the same cell", kB, kModeCampaign, 1, 25},
        {"ground only, taken into the mesh", -1, kModeCampaign, 2, 20},
        {"network game", kB, kModeNetwork, 1, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartAgain();
        g_GameMode = c.mode;
        for (int16_t s : {kA, kB}) {
            for (auto& loc : g_MsnChar[s].mesh)
                for (auto& col : loc)
                    for (int16_t& v : col) v = -1;
            g_MsnChar[s].ap = 40;
        }
        Give(kA, kCatEquipment, 1, 3, 0, 0);
        ASSERT_GE(DropItemIntoCanister(kCatMelee, 0, kX, kY, kLevel), 0);
        ASSERT_EQ(Man2Man_Open(kA, c.b), 1);
        Steps(2);
        if (c.moves == 1) {
            Click(7, 1);
            EXPECT_GE(Man2ManCurrent().heldItem, 0);
            EXPECT_TRUE(Click(4, 1)) << "Done is off while an item is held";
            Click(7, 1);
        } else if (c.moves == 2) {
            Click(26, 1);
            Click(5, 1);
        }
        ASSERT_EQ(Man2ManCurrent().heldItem, -1);
        EXPECT_FALSE(Click(4, 1)) << "closed";
        EXPECT_EQ(Man2Man_Step(), 0);
        EXPECT_EQ(g_MsnChar[kA].ap, c.ap);
        EXPECT_EQ(Man2ManCurrent().moved, 0);
    }
}

TEST_F(ExchangeScreen, AGroundListEmptiedKeepsTheFlagOfAPileTheMapMade) {
    struct Case {
        int16_t group;
        int16_t flagAfter;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("code group " + std::to_string(c.group));
        StartAgain();
        g_GameMode = kModeCampaign;
        ASSERT_GE(DropItemIntoCanister(kCatMelee, 0, kX, kY, kLevel), 0);
        SetCellCodeGroup(kX, kY, kLevel, c.group, 0);
        ASSERT_EQ(Man2Man_Open(kA, -1), 1);
        Steps(2);
        Click(26, 1);
        EXPECT_GE(Man2ManCurrent().heldItem, 0);
        EXPECT_EQ(IsCellCanister(kX, kY, kLevel), c.flagAfter);
        Click(5, 1);
        Click(4, 1);
    }
}

TEST_F(ExchangeScreen, TheDroppedItemLiesOnAsCellWhereTheGroundListLooks) {
    // The side's selected soldier stands elsewhere.
    g_TeamTable[0].soldier = kB;
    const int16_t cutters = Give(kA, kCatEquipment, 1, 3, 0, 0);
    ASSERT_EQ(Man2Man_Open(kA, -1), 1);
    Steps(2);
    Click(7, 1);
    Click(26, 6);
    EXPECT_EQ(GetItemLocation(cutters), PackCellIndex(kX, kY, kLevel));
    int16_t count = 0;
    EXPECT_EQ(MenuListGetAttr(26, 1, kListAttrCount, &count), 0) << "not under the weapons tab";
    Click(101, 3);
    ASSERT_EQ(MenuListGetAttr(26, 1, kListAttrCount, &count), 1);
    EXPECT_EQ(count, 1) << "the ground list shows it";
}

TEST_F(ExchangeScreen, OutOfRangeNumbersAreRefused) {
    struct Case {
        int16_t a, b;
    } refused[] = {{-1, kB}, {40, kB}, {kA, 40}, {kA, kA}, {kA, -2}};
    for (const Case& c : refused) EXPECT_EQ(Man2Man_Open(c.a, c.b), 0) << c.a << " " << c.b;
    // A mesh cell naming an instance past the table, a portrait and a
    // sprite type past their sets.
    g_MsnChar[kA].mesh[3][0][0] = 5000;
    g_MsnChar[kA].portrait = 20000;
    g_MsnChar[kB].spriteType = 400;
    ASSERT_EQ(Man2Man_Open(kA, kB), 1);
    int16_t v = 0;
    MenuGetAttr(7, 1, kAttrSprite2, &v);
    EXPECT_EQ(v, -1);
    MenuGetAttr(3, 1, kAttrSprite, &v);
    EXPECT_EQ(v, -1);
    MenuGetAttr(15, 0, kMenuAttrSprite, &v);
    EXPECT_EQ(v, -1);
    Click(7, 1);
    EXPECT_EQ(Man2ManCurrent().heldItem, -1) << "nothing to lift";
    plat::ClearMessageBoxLog();
    int16_t columns = 7, rows = 9;
    EXPECT_EQ(Man2Man_GetMeshMenu(13, &columns, &rows), 0);
    EXPECT_EQ(columns, 7);
    EXPECT_EQ(rows, 9);
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].caption, "ERROR");
}

TEST_F(ExchangeScreen, CentringLayoutMovesMenusTwoToTwentySixByMenuOne) {
    ASSERT_EQ(DisplayOpenForTests(800, 600), 1);
    ASSERT_EQ(Man2Man_Open(kA, kB), 1);
    ExpectCentredOnMenuOne(Man2Man_CenterLayout, 26);
}

// The item order reaches the game's exchange screen through the wiring the
// game installs at start-up; the player ends it with a click on Done.
TEST_F(ExchangeScreen, TheItemOrderRunsTheGamesScreenToItsEnd) {
    // Without the game's screen the exchange closes at once.
    EXPECT_EQ(RunItemExchange(kA, kB), 0);
    InstallGameInterfaces();
    static bool clicked;
    clicked = false;
    player.watch = [](int) {
        if (clicked || !Man2ManCurrent().open) return;
        clicked = true;
        testsupport::ClickExchangeDone();
    };
    EXPECT_EQ(RunItemExchange(kA, kB), 1);
    player.watch = nullptr;
    EXPECT_TRUE(clicked) << "the screen was open while the pump ran";
    EXPECT_FALSE(Man2ManCurrent().open);
}

// A right click on either soldier's figure shows that soldier's record;
// its Close brings the exchange back with the same two soldiers.
struct RecordSeen {
    std::string name;
    int closeAt = -1;
};
RecordSeen g_record;

void CloseTheRecordWhenShown(int pass) {
    static int x = 0, y = 0;
    if (g_record.closeAt < 0 && std::string(g_MenuTable[1].name) == "Statistics") {
        char text[128] = {};
        MenuGetItemText(2, 2, text, sizeof text);
        g_record.name = text;
        g_record.closeAt = pass + 2;
        testsupport::MenuItemCentre(20, 89, &x, &y);
    }
    if (pass == g_record.closeAt) {
        plat::InjectMouseMove(x, y);
        plat::InjectMouseButton(1, true, x, y, 1);
    }
    if (pass == g_record.closeAt + 3) plat::InjectMouseButton(1, false, x, y, 1);
}

TEST_F(ExchangeScreen, ARightClickOnAFigureShowsThatSoldiersRecord) {
    ASSERT_EQ(LoadTextList(testsupport::SampleRoot() + "/Data/kez.txt"), 1);
    std::snprintf(g_MsnChar[kA].name, sizeof g_MsnChar[kA].name, "Adam Able");
    std::snprintf(g_MsnChar[kB].name, sizeof g_MsnChar[kB].name, "Ben Baker");
    struct Case {
        int16_t figure;
        const char* name;
    };
    for (const Case& c : {Case{2, "Adam Able"}, Case{15, "Ben Baker"}}) {
        SCOPED_TRACE(c.name);
        g_record = RecordSeen{};
        ASSERT_EQ(Man2Man_Open(kA, kB), 1);
        Steps(2);
        int16_t l = 0, t = 0, w = 0, h = 0;
        ASSERT_TRUE(MenuGetAttr(c.figure, 0, kMenuAttrX, &l) && MenuGetAttr(c.figure, 0, kMenuAttrY, &t) &&
                    MenuGetAttr(c.figure, 0, kMenuAttrWidth, &w) && MenuGetAttr(c.figure, 0, kMenuAttrHeight, &h));
        const int x = l + w / 2, y = t + h / 2;
        player.watch = CloseTheRecordWhenShown;
        plat::InjectMouseMove(x, y);
        plat::InjectMouseButton(3, true, x, y, 1);
        Steps(3);
        plat::InjectMouseButton(3, false, x, y, 1);
        Steps(4);
        player.watch = nullptr;
        EXPECT_EQ(g_record.name, c.name);
        EXPECT_TRUE(Man2ManCurrent().open);
        EXPECT_EQ(Man2ManCurrent().a, kA);
        EXPECT_EQ(Man2ManCurrent().b, kB);
        EXPECT_EQ(std::string(g_MenuTable[1].name), "FigureA") << "the exchange's own menus are back";
        MenuUnload();
    }
}

TEST_F(ExchangeScreen, ScreenShot) {
    if (!Shooting()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display to write the picture";
    Give(kA, kCatFirearms, 0, 0, 0, 0);
    Give(kA, kCatEquipment, 0, 1, 0, 0);
    Give(kA, kCatEquipment, 2, 3, 0, 0);
    Give(kB, kCatFirearms, 21, 0, 1, 0);
    Give(kB, kCatExplosives, 0, 3, 0, 0);
    Give(kB, kCatEquipment, 8, 2, 0, 0);
    ASSERT_GE(DropItemIntoCanister(kCatMelee, 0, kX, kY, kLevel), 0);
    ASSERT_EQ(Man2Man_Open(kA, kB), 1);
    Steps(6);
    Shoot("game_man2man_640x480.png");
    Click(14, 2);
    Steps(6);
    Shoot("game_man2man_ground_640x480.png");
}

}  // namespace
