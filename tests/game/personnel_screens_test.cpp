// The personnel record and the administration table on the sample data
// root, driven by a scripted player: what each shows of given records, the
// page tabs, the list arrows and the table's rows, icons and remembered row.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/texts.h"
#include "game/gameflow.h"
#include "game/personnel.h"
#include "records/roster.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/platoon.h"
#include "sprite/sprite_sets.h"
#include "screens_fixture.h"
#include "support/test_support.h"

namespace {

using namespace screentest;

struct Seen {
    std::vector<std::string> texts;
    std::vector<int16_t> values;
    int16_t rank = -2, figure = -2;
    int16_t listCount[3] = {-1, -1, -1};
    std::string help[8];
};
Seen g_seen;

std::string ItemText(int16_t menu, int16_t item) {
    char t[256] = {};
    MenuGetItemText(menu, item, t, sizeof t);
    return t;
}
int16_t Attr(int16_t menu, int16_t item, int16_t code) {
    int16_t v = -99;
    MenuGetAttr(menu, item, code, &v);
    return v;
}
int16_t ListSize(int16_t key) {
    int16_t n = 0;
    return MenuListGetAttr(key, 1, kListAttrCount, &n) ? n : 0;
}

void Recruit(MsnChar* c, const char* name, int16_t nationBit, int16_t rank) {
    std::memset(c, 0, sizeof *c);
    std::snprintf(c->name, sizeof c->name, "%s", name);
    c->nationBit = nationBit;
    c->rank = rank;
    c->portrait = -1;
    c->rosterLink = -1;
    for (int16_t& a : c->awards) a = -1;
    // An empty mesh: no item instance in a mission slot, no entry in a
    // roster record (a zero would name item 0, whatever it is now).
    const bool slot = c >= g_MsnChar && c < g_MsnChar + kMissionSlots;
    for (auto& loc : c->mesh)
        for (auto& col : loc)
            for (int16_t& v : col) v = slot ? int16_t(-1) : kRosterMeshEmpty;
    c->heldItem = -1;
}

class RecordScreens : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        g_seen = Seen{};
        for (MsnChar& c : g_Platoon) Recruit(&c, "", 1, 0);
        for (MsnChar& c : g_MsnChar) Recruit(&c, "", 1, 0);
        ASSERT_EQ(ReadInEquipDefs((testsupport::SampleRoot() + "/Data/equip.def").c_str()), 1);
        ASSERT_EQ(LoadTextList(testsupport::SampleRoot() + "/Data/kez.txt"), 1);
    }
    void TearDown() override {
        ScreenTest::TearDown();
    }
};

constexpr Click kRecordClose{565, 455};
constexpr Click kTabArms{190, 29};   // tab 85 on the statistics page
constexpr Click kTabKit{312, 29};    // tab 87 on the weapons page

TEST_F(RecordScreens, TheStatisticsPageShowsTheRosterRecord) {
    MsnChar& c = g_Platoon[5];
    Recruit(&c, "Sam Ward", 1, 3);
    c.ENC = 31, c.AG = 7, c.ER = 9, c.BSINT = 15, c.MR = 11, c.penalty = 8, c.woundPenalty = 6;
    c.promotionPoints = 44;
    c.awards[0] = 2, c.awards[4] = 2, c.awards[9] = 5, c.awards[10] = 9;   // 9 has no award
    c.spriteType = 1, c.hitAreas = 1 | 8, c.treatedAreas = 8;
    player.fallback = kRecordClose;
    player.fallbackAfter = 8;
    player.watch = [](int pass) {
        if (pass != 2) return;
        for (int16_t item : {2, 16, 17, 18, 22, 24, 25, 26}) g_seen.texts.push_back(ItemText(2, item));
        g_seen.rank = Attr(2, 30, kAttrSprite);
        g_seen.figure = Attr(5, 6, kAttrSprite);
        for (int16_t item : {40, 41, 42, 43, 44, 45}) g_seen.values.push_back(Attr(2, item, kAttrEnabled));
        char help[256] = {};
        MenuGetItemHelp(2, 42, help, sizeof help);
        g_seen.help[0] = help;
        // Wound marks: item 7 (area 8) treated, the others hidden.
        g_seen.values.push_back(Attr(5, 7, kAttrEnabled));
        g_seen.values.push_back(Attr(5, 7, kAttrSprite2) - Attr(5, 7, kAttrState));
        g_seen.values.push_back(Attr(5, 8, kAttrEnabled));
    };
    EXPECT_EQ(ShowPersonnelRecord(5, 0), 1);
    const std::vector<std::string> texts = {"Sam Ward", "31", "7", "9", "15", "11", "10", "44"};
    EXPECT_EQ(g_seen.texts, texts);
    EXPECT_EQ(g_seen.rank, 32 + 3) << "an American sergeant's insignia";
    EXPECT_EQ(g_seen.figure, 1 * 3 + 139) << "hit in area 1 and not treated there";
    const std::vector<int16_t> values = {0, 0, 1, 0, 0, 1, 1, 0, 0};
    EXPECT_EQ(g_seen.values, values);
    EXPECT_EQ(g_seen.help[0].rfind("2 ", 0), 0u) << g_seen.help[0];
}

TEST_F(RecordScreens, GuardRefusesWithoutShowingAnything) {
    EXPECT_EQ(ShowPersonnelRecord(41, 0), 0);
    EXPECT_EQ(ShowPersonnelRecord(-1, 0), 0);
    g_TeamTable[3].soldier = -1;
    EXPECT_EQ(ShowPersonnelRecord(3, 1), 0) << "the side has no selected soldier";
    EXPECT_EQ(ShowPersonnelRecord(40, 1), 0);
    EXPECT_EQ(player.passes, 0);
}

// The exchange screen opens the record of a mission slot, not the roster
// record with that number.
TEST_F(RecordScreens, MissionSlotModeReadsTheSlot) {
    Recruit(&g_Platoon[4], "Roster Four", 1, 0);
    Recruit(&g_MsnChar[4], "Slot Four", 2, 1);
    player.fallback = kRecordClose;
    player.fallbackAfter = 6;
    player.watch = [](int pass) {
        if (pass == 2) g_seen.texts = {ItemText(2, 2)};
    };
    EXPECT_EQ(ShowPersonnelRecord(4, kPersonnelMissionSlot), 1);
    EXPECT_EQ(g_seen.texts, (std::vector<std::string>{"Slot Four"}));
}

TEST_F(RecordScreens, TabsShowTheWeaponsPageAndItsItemLists) {
    // A mission soldier, the selected one of side 2, with two of one
    // firearm and one explosive.
    Recruit(&g_MsnChar[7], "Karl Bauer", 2, 2);
    g_TeamTable[2].soldier = 7;
    int16_t rifle = -1, grenade = -1;
    for (int16_t m = 0; m < GetMasterCount(); ++m) {
        int16_t cat = -1, def = -1;
        GetMasterListEntry(m, &cat, &def);
        if (cat == kCatFirearms && rifle < 0 && GetItemArea(cat, def) > 0) rifle = m;
        if (cat == kCatExplosives && grenade < 0 && GetItemArea(cat, def) > 0) grenade = m;
    }
    ASSERT_GE(rifle, 0);
    ASSERT_GE(grenade, 0);
    player.clicks = {kTabArms};
    player.fallback = kRecordClose;
    player.fallbackAfter = 12;
    player.watch = [](int pass) {
        if (pass != 8) return;
        g_seen.values = {Attr(2, 0, kMenuAttrShown), Attr(3, 0, kMenuAttrShown), Attr(4, 0, kMenuAttrShown), int16_t(Attr(20, 81, kAttrSprite) - Attr(20, 81, kAttrSprite2)),
                         int16_t(Attr(20, 86, kAttrSprite) - Attr(20, 86, kAttrSprite2)), Attr(20, 80, kAttrSprite), Attr(20, 85, kAttrEnabled)};
        g_seen.listCount[0] = ListSize(3);
        g_seen.listCount[1] = ListSize(4);
        g_seen.listCount[2] = ListSize(5);
    };
    EXPECT_EQ(ShowPersonnelRecord(2, 1), 1);
    const std::vector<int16_t> values = {0, 1, 1, 1, 1, -1, 0};
    EXPECT_EQ(g_seen.values, values) << "weapons page shown, its tabs selected, the others plain or hidden";
    // No items carried: the lists are empty but the page works.
    EXPECT_EQ(g_seen.listCount[0], 0);
}

// On every page the tabs read Service, Arms and Kit once each, whichever
// pieces of the arms and kit tabs the page shows.
TEST_F(RecordScreens, EveryPageNamesEachTabOnce) {
    Recruit(&g_MsnChar[7], "Karl Bauer", 2, 2);
    g_TeamTable[2].soldier = 7;
    player.clicks = {kTabArms, kTabKit};
    player.fallback = kRecordClose;
    player.fallbackAfter = 12;
    player.watch = [](int pass) {
        if (pass != 0 && pass != 4 && pass != 8) return;
        if (pass == 8) {
            // The kit page's down arrow (item 5) lies clear of its body figure (item 6).
            const int16_t ax = Attr(5, 5, kAttrX), ay = Attr(5, 5, kAttrY), aw = Attr(5, 5, kAttrWidth), ah = Attr(5, 5, kAttrHeight);
            const int16_t fx = Attr(5, 6, kAttrX), fy = Attr(5, 6, kAttrY), fw = Attr(5, 6, kAttrWidth), fh = Attr(5, 6, kAttrHeight);
            const bool covered = ax < fx + fw && fx < ax + aw && ay < fy + fh && fy < ay + ah;
            g_seen.texts.push_back(covered ? "arrow covered" : "arrow clear");
        }
        std::string names = std::to_string(Attr(2, 0, kMenuAttrShown)) + std::to_string(Attr(3, 0, kMenuAttrShown)) + std::to_string(Attr(5, 0, kMenuAttrShown));
        for (int16_t t = 80; t <= 88; ++t)
            if (Attr(20, t, kAttrEnabled) == 1 && !ItemText(20, t).empty()) names += " " + ItemText(20, t);
        g_seen.texts.push_back(names);
    };
    EXPECT_EQ(ShowPersonnelRecord(2, 1), 1);
    const std::vector<std::string> pages = {"100 Service Arms Kit", "010 Service Arms Kit", "arrow clear",
                                            "001 Service Arms Kit"};
    EXPECT_EQ(g_seen.texts, pages) << "statistics, weapons and kit pages, each with its tabs";
}

// The kit page shows every kind of soldier as a figure as large as its
// box (an American of the later kinds, or any German, once got a speck),
// and each wound mark on the part of the figure it stands for: the arms
// either side of the body, the legs below it, no two marks on one place.
struct Box {
    int16_t x, y, w, h;
    bool Inside(const Box& o) const { return x >= o.x && y >= o.y && x + w <= o.x + o.w && y + h <= o.y + o.h; }
    bool Overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    int16_t CentreX() const { return int16_t(x + w / 2); }
    int16_t CentreY() const { return int16_t(y + h / 2); }
};
Box FirstSpriteBox(int16_t menu, int16_t item) {
    return {Attr(menu, item, kAttrFirstX), Attr(menu, item, kAttrFirstY), Attr(menu, item, kAttrFirstWidth),
            Attr(menu, item, kAttrFirstHeight)};
}
Box ItemBox(int16_t menu, int16_t item) {
    return {Attr(menu, item, kAttrX), Attr(menu, item, kAttrY), Attr(menu, item, kAttrWidth), Attr(menu, item, kAttrHeight)};
}
std::vector<Box> g_marks;
Box g_figure{};
int16_t g_figureSprite = -1;
std::string g_shownMarks;

TEST_F(RecordScreens, TheKitPageShowsEveryKindOfSoldierWithHisWoundsWhereHeWasHit) {
    for (int16_t type = 0; type < 21; ++type) {
        SCOPED_TRACE("sprite type " + std::to_string(type));
        MsnChar& c = g_Platoon[5];
        Recruit(&c, "Sam Ward", 1, 3);
        // Hit everywhere but the head; the body's wound treated.
        c.spriteType = type, c.hitAreas = 2 | 4 | 8 | 16 | 32, c.treatedAreas = 2;
        player = Player{};
        player.clicks = {kTabArms, kTabKit};
        player.fallback = kRecordClose;
        player.fallbackAfter = 12;
        g_marks.clear();
        g_shownMarks.clear();
        player.watch = [](int pass) {
            if (pass != 10) return;
            g_figureSprite = Attr(5, 6, kAttrSprite);
            g_figure = FirstSpriteBox(5, 6);
            for (int16_t item = 7; item <= 11; ++item) {
                g_shownMarks += std::to_string(Attr(5, item, kAttrEnabled));
                g_marks.push_back(ItemBox(5, item));
            }
        };
        ASSERT_EQ(ShowPersonnelRecord(5, 0), 1);
        EXPECT_EQ(g_figureSprite, type * 3 + 138);
        EXPECT_GE(g_figure.w, 100);
        EXPECT_GE(g_figure.h, 180);
        ASSERT_EQ(g_shownMarks, "11111");
        ASSERT_EQ(g_marks.size(), 5u);
        for (size_t a = 0; a < g_marks.size(); ++a) {
            EXPECT_TRUE(g_marks[a].Inside(g_figure)) << "mark of item " << a + 7;
            for (size_t b = a + 1; b < g_marks.size(); ++b)
                EXPECT_FALSE(g_marks[a].Overlaps(g_marks[b])) << "items " << a + 7 << " and " << b + 7;
        }
        // 7 his left arm, 8 his right (the figure faces the reader), 9 and
        // 10 the legs, 11 the body.
        const Box &leftArm = g_marks[0], &rightArm = g_marks[1], &leftLeg = g_marks[2], &rightLeg = g_marks[3],
                  &body = g_marks[4];
        EXPECT_LT(rightArm.CentreX(), body.CentreX());
        EXPECT_GT(leftArm.CentreX(), body.CentreX());
        EXPECT_LT(rightLeg.CentreX(), leftLeg.CentreX());
        for (const Box* leg : {&leftLeg, &rightLeg}) EXPECT_GT(leg->y, body.y + body.h);
        EXPECT_GT(body.CentreY(), g_figure.y + g_figure.h / 8) << "below the head";
    }
}

// Each definition is listed once with how many the soldier carries, its
// picture from the weapon set and the count in its first column.
TEST_F(RecordScreens, ItemListsListEachDefinitionOnceWithItsCount) {
    Recruit(&g_Platoon[9], "Joe Hale", 1, 1);
    PLATOON_ClearAllMeshes();
    g_Platoon[9].ENC = 200;
    // The smallest of each kind, so two fit.
    int16_t firearm = -1, explosive = -1, firearmArea = 999, explosiveArea = 999;
    for (int16_t m = 0; m < GetMasterCount(); ++m) {
        int16_t cat = -1, def = -1;
        GetMasterListEntry(m, &cat, &def);
        const int16_t area = GetItemArea(cat, def);
        if (area < 1) continue;
        if (cat == kCatFirearms && area < firearmArea) firearm = m, firearmArea = area;
        if (cat == kCatExplosives && area < explosiveArea) explosive = m, explosiveArea = area;
    }
    // Wherever they fit: two of the firearm and one explosive.
    auto place = [](int16_t item) {
        for (int16_t loc = 0; loc < kMeshLocations; ++loc)
            for (int16_t x = 0; x < kMeshWidth[loc]; ++x)
                for (int16_t y = 0; y < kMeshHeight[loc]; ++y)
                    if (PLATOON_PlaceEquipInMeshLocation(9, loc, item, x, y) == 1) return true;
        return false;
    };
    ASSERT_TRUE(place(firearm));
    ASSERT_TRUE(place(firearm));
    ASSERT_TRUE(place(explosive));
    player.fallback = kRecordClose;
    player.fallbackAfter = 8;
    player.watch = [](int pass) {
        if (pass != 2) return;
        g_seen.listCount[0] = ListSize(3);
        g_seen.listCount[1] = ListSize(4);
        g_seen.listCount[2] = ListSize(5);
        int16_t icon = -1, count = -1, master = -1;
        MenuListGetAttr(3, 1, kListAttrIcon, &icon);
        MenuListGetAttr(3, 1, kListAttrQuantity, &count);
        MenuListGetAttr(3, 1, kListAttrData, &master);
        char text[128] = {};
        int16_t unused = 0;
        MenuListGetColumn(3, 1, kListAttrColumnText, &unused, 0, text, sizeof text);
        g_seen.values = {icon, count, master, Attr(3, 1, kAttrState), Attr(3, 1, kAttrSpriteArea)};
        g_seen.texts = {text};
    };
    EXPECT_EQ(ShowPersonnelRecord(9, 0), 1);
    EXPECT_EQ(g_seen.listCount[0], 1);
    EXPECT_EQ(g_seen.listCount[1], 1);
    EXPECT_EQ(g_seen.listCount[2], 0);
    const int16_t carried = PLATOON_CountItemOf(9, firearm);
    const std::vector<int16_t> values = {int16_t(236 + firearm), carried, firearm, 1, 2};
    EXPECT_EQ(g_seen.values, values);
    EXPECT_LE(236 + GetMasterCount(), WeaponSprites()->count) << "every master entry has its picture";
    ASSERT_EQ(g_seen.texts.size(), 1u);
    EXPECT_EQ(g_seen.texts[0], std::to_string(carried));
}

// ---- The administration table ------------------------------------------------------
constexpr Click kAdminUp{40, 385}, kAdminDone{320, 435}, kAdminDown{90, 385};

TEST_F(RecordScreens, RosterTableListsTheFirst32WithTheirIcons) {
    for (int n = 0; n < 40; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Soldier %d", n);
        Recruit(&g_Platoon[n], name, n % 2 ? 2 : 1, int16_t(n % 5));
    }
    g_Platoon[0].awards[3] = 1;                   // award icon
    g_Platoon[1].misconduct = 4;                  // misconduct icon
    g_Platoon[2].misconduct = 4, g_Platoon[2].damage = 100;   // dead: no misconduct icon
    g_Platoon[2].portrait = 6;
    player.fallback = kAdminDone;
    player.fallbackAfter = 8;
    player.watch = [](int pass) {
        if (pass != 2) return;
        g_seen.listCount[0] = ListSize(3);
        g_seen.listCount[1] = ListSize(4);
        g_seen.listCount[2] = ListSize(15);
        // Icons of rows 1..3: award (4r+7), misconduct (4r+8), rank (4r+9).
        for (int16_t r = 1; r <= 3; ++r)
            for (int16_t k = 1; k <= 3; ++k) g_seen.values.push_back(Attr(3, int16_t(4 * r + 6 + k), kAttrHoverHelp));
        int16_t icon = -1;
        MenuListGetAttr(3, 3, kListAttrIcon, &icon);
        g_seen.rank = icon;
    };
    ShowAdminScreen(1, 0, 0);
    EXPECT_EQ(g_seen.listCount[0], 32);
    EXPECT_EQ(g_seen.listCount[1], 32);
    EXPECT_EQ(g_seen.listCount[2], 32);
    const std::vector<int16_t> icons = {1, 0, 1, 0, 1, 1, 0, 0, 1};
    EXPECT_EQ(g_seen.values, icons);
    EXPECT_EQ(g_seen.rank, 6 * 3 + 2) << "the dead soldier's portrait";
}

TEST_F(RecordScreens, MissionTableTakesOnlySlotsFromTheRosterAndRemembersTheRow) {
    for (int n = 0; n < 12; ++n) {
        Recruit(&g_MsnChar[n], "In Mission", 1, 1);
        g_MsnChar[n].rosterLink = n % 3 == 0 ? int16_t(-1) : int16_t(n);
    }
    player.clicks = {kAdminDown, kAdminDown};
    player.fallback = kAdminDone;
    player.fallbackAfter = 12;
    player.watch = [](int pass) {
        if (pass == 2) g_seen.listCount[0] = ListSize(3);
    };
    ShowAdminScreen(0, 0, 0);
    EXPECT_EQ(g_seen.listCount[0], 8);
    EXPECT_EQ(AdminRememberedRow(), 2) << "down moves the remembered row from 1 to 2 and no further";
    // With the keep flag the row stays where it was.
    player = Player{};
    player.clicks = {kAdminUp};
    player.fallback = kAdminDone;
    player.fallbackAfter = 8;
    ShowAdminScreen(0, 1, 0);
    EXPECT_EQ(AdminRememberedRow(), 2);
    player = Player{};
    player.clicks = {kAdminUp};
    player.fallback = kAdminDone;
    player.fallbackAfter = 8;
    ShowAdminScreen(0, 0, 0);
    EXPECT_EQ(AdminRememberedRow(), 1);
}

// A click on a row's misconduct icon opens the disciplinary screen with the
// mission's and the carried-over misconduct; a soldier with nothing to
// answer for, or one under no sanction (sanction word -1) without
// misconduct this mission, opens nothing. The sanction word is the third of
// the misconduct words; the first counts the missions served under it.
TEST_F(RecordScreens, MisconductIconOpensTheDisciplinaryScreen) {
    struct Case {
        int16_t misconduct, carried, served, sanction;
        bool opens;
    } cases[] = {
        {4, 0, 0, -1, true},    // misconduct this mission
        {4, 0, -1, 3, true},
        {0, 3, 0, 3, true},     // carried over, under a sanction
        {0, 0, 0, 3, false},    // nothing to answer for
        {0, 5, 0, -1, false},   // carried over, no sanction, nothing this mission
        {0, 5, -1, -1, false},
        {-2, 5, 0, -1, false},
        {-2, 5, 0, 4, true},
    };
    for (const Case& c : cases) {
        for (int n = 0; n < 4; ++n) Recruit(&g_Platoon[n], "Row", 1, 1);
        g_Platoon[1].misconduct = c.misconduct;
        g_Platoon[1].misconductBase = c.carried;
        g_Platoon[1].misconductState[0] = c.served;
        g_Platoon[1].misconductState[2] = c.sanction;
        g_seen = Seen{};
        player = Player{};
        // The icon answers only when the row shows it; click where it is.
        player.clicks = {{255, 184}};
        player.fallback = kAdminDone;
        player.fallbackAfter = 12;
        player.watch = [](int) {
            const MainMenu* m = MenuFindMenu(2);
            if (m && std::string(m->name) == "Title2") g_seen.values = {1};
        };
        ShowAdminScreen(1, 0, 0);
        EXPECT_EQ(!g_seen.values.empty(), c.opens)
            << c.misconduct << "/" << c.carried << "/" << c.served << "/" << c.sanction;
    }
}

TEST_F(RecordScreens, ScreenShots) {
    if (!Shooting()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display";
    for (int n = 0; n < 32; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Soldier %d", n);
        Recruit(&g_Platoon[n], name, 1, int16_t(n % 6));
        g_Platoon[n].ENC = int16_t(20 + n), g_Platoon[n].AG = 5, g_Platoon[n].MR = 7;
    }
    g_Platoon[0].awards[0] = 1, g_Platoon[1].misconduct = 3;
    player.fallback = kRecordClose;
    g_Platoon[0].hitAreas = 1 | 2 | 4 | 32, g_Platoon[0].treatedAreas = 4;
    // The statistics page, then the arms and the kit page with his wounds.
    player.clicks = {{5, 5}, {5, 5}, kTabArms, kTabKit};
    player.watch = [](int pass) {
        if (pass == 6) Shoot("game_personnel_record.png");
        if (pass == 14) Shoot("game_personnel_record_arms.png");
        if (pass == 18) Shoot("game_personnel_record_kit.png");
    };
    player.fallbackAfter = 24;
    ShowPersonnelRecord(0, 0);
    player = Player{};
    player.fallback = kAdminDone;
    player.fallbackAfter = 10;
    player.watch = [](int pass) {
        if (pass == 6) Shoot("game_admin_table.png");
    };
    ShowAdminScreen(1, 0, 0);
}

}  // namespace
