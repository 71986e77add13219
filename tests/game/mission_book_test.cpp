// The mission book's pages driven by clicks on the sample "LFNBook.mnu":
// the cover, the tabs, the lists of the mission and objectives pages, the
// weather page and what the weather switch and a mission without
// objectives leave out; the overhead map's two ways out; and screen shots
// of the book and the support menu under a display.
#include "game/mission_book.h"

#include <cstring>
#include <string>
#include <vector>

#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/support_menus.h"
#include "item_player.h"
#include "mkdata/menu_sheet.h"
#include "mkdata/mkdata.h"
#include "mkdata/designer.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/tokens.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/mapfiles.h"
#include "rules/mission.h"
#include "screens_fixture.h"
#include "support/sample_root.h"
#include "startup/options.h"

namespace {

using namespace screentest;
using namespace itemplayer;

struct Seen {
    std::vector<int16_t> values;
    std::vector<std::vector<std::string>> lists;
    std::vector<std::string> texts;
};
Seen g_seen;

const char* const kBriefing =
    "Hold the crossroads south of the village until the relief column arrives. The bridge must stay standing: "
    "the column brings its guns across it. Expect armour from the east after the second hour, and infantry in "
    "the orchards before that. Keep the radio man alive; he is the only way to call the guns on the ridge. "
    "Once the column is across, pull back to the church and hold there until nightfall. The engineers will "
    "blow the bridge behind the last vehicle; do not be on it when they do. Stragglers from the north road are "
    "ours until they prove otherwise: challenge them, but hold your fire. Ammunition is short, so make every "
    "round count, and bring back the wounded.";

class MissionBook : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        g_MissionText = MissionTextFile{};
        for (int16_t t = 0; t < kInfoTokens; ++t) SetInfoTokenRange(t, -1);
        g_MissionText.briefing = kBriefing;
        saved_ = GameOptions.toggle8;
        GameOptions.toggle8 = 1;
        for (int16_t k = 0; k < 4; ++k) SetWeatherChance(k, int16_t(10 * k + 25));
        g_MissionRecord.weather = kWeatherRain;
        StartActs({});
        g_seen = Seen{};
        player.fallbackAfter = 1 << 30;
        player.watch = ItemPass;
    }
    void TearDown() override {
        GameOptions.toggle8 = saved_;
        g_MissionText = MissionTextFile{};
        for (int16_t t = 0; t < kInfoTokens; ++t) SetInfoTokenRange(t, -1);
        ScreenTest::TearDown();
    }
    static void Objective(int16_t t, const std::string& text, int16_t range = 3) {
        g_MissionText.tokenText[t] = text;
        SetInfoTokenRange(t, range);
    }
    int16_t saved_ = 0;
};

int16_t ShownPageNow() {
    for (int16_t m : {2, 4, 5, 6})
        if (Attr(m, 0, kMenuAttrShown) == 1) return m;
    return 0;
}
void LookPage() { g_seen.values.push_back(ShownPageNow()); }

TEST_F(MissionBook, PagesByTheirTabsListsScrollingAndClose) {
    Objective(3, "Hold the bridge");
    Objective(5, "Not in use", -1);   // a token not in use lists nothing
    Objective(7, "Keep the radio man alive");
    Objective(9, "");                 // nor does an empty text
    StartActs({Look(LookPage), ClickOn(2, 3), Look(LookPage), Look([] {
                   g_seen.lists.push_back(ListTexts(5));
                   g_seen.values.push_back(Attr(5, 12, kAttrEnabled));
                   g_seen.values.push_back(Attr(5, 21, kAttrEnabled));
                   g_seen.values.push_back(Attr(5, 8, kAttrState));   // the entry on the last row
               }),
               ClickOn(5, 21), Look([] { g_seen.values.push_back(Attr(5, 1, kAttrState)); }), ClickOn(5, 12), Look(LookPage),
               Look([] { g_seen.lists.push_back(ListTexts(6)); }), ClickOn(6, 10), Look(LookPage), Look([] {
                   char text[32] = {};
                   for (int16_t i = 15; i <= 18; ++i) {
                       MenuGetItemText(4, i, text, sizeof text);
                       g_seen.texts.push_back(text);
                   }
                   g_seen.values.push_back(Attr(4, 5, kAttrSprite));
               }),
               ClickOn(4, 11), Look(LookPage), ClickOn(5, 9)});
    EXPECT_EQ(RunMissionBook(), 1);
    ASSERT_EQ(g_seen.values.size(), 10u);
    EXPECT_EQ(g_seen.values[0], 2);   // the book opens on its cover
    EXPECT_EQ(g_seen.values[1], 5);   // a click opens the mission page
    EXPECT_EQ(g_seen.values[2], 1);   // the objectives tab is offered
    EXPECT_EQ(g_seen.values[3], 1);   // the description is longer than the page
    EXPECT_EQ(g_seen.values[4], 8);
    EXPECT_EQ(g_seen.values[5], 9);   // "more" moves to the next rows
    EXPECT_EQ(g_seen.values[6], 6);
    EXPECT_EQ(g_seen.values[7], 4);
    EXPECT_EQ(g_seen.values[8], 31 + kWeatherRain);
    EXPECT_EQ(g_seen.values[9], 5);
    ASSERT_EQ(g_seen.lists.size(), 2u);
    EXPECT_GT(g_seen.lists[0].size(), 8u);
    std::string joined;
    for (const std::string& line : g_seen.lists[0]) joined += line;
    EXPECT_NE(joined.find("crossroads"), std::string::npos);
    ASSERT_EQ(g_seen.lists[1].size(), 2u);
    EXPECT_EQ(g_seen.lists[1][0].rfind("* Hold the bridge", 0), 0u) << g_seen.lists[1][0];
    EXPECT_EQ(g_seen.lists[1][1].rfind("* Keep the radio", 0), 0u) << g_seen.lists[1][1];
    // A chance of 25 is a percent sign, a blank and 25.
    EXPECT_EQ(g_seen.texts, (std::vector<std::string>{"% 25", "% 35", "% 45", "% 55"}));
    EXPECT_EQ(MenuSheetCount(), 0);
}

TEST_F(MissionBook, WeatherOffAndNoObjectivesLeaveTheirTabsOut) {
    GameOptions.toggle8 = 0;
    g_MissionText.briefing = "A short one.";
    StartActs({Look([] {
                   for (int16_t m : {3, 4, 5, 6}) g_seen.values.push_back(Attr(m, 10, kAttrEnabled));
                   for (int16_t m : {3, 4, 5}) g_seen.values.push_back(Attr(m, 12, kAttrEnabled));
                   g_seen.values.push_back(Attr(4, 0, kMenuAttrShown));
               }),
               ClickOn(2, 1), Look([] {
                   g_seen.values.push_back(Attr(5, 21, kAttrEnabled));
                   g_seen.values.push_back(Attr(5, 22, kAttrEnabled));
               }),
               ClickOn(5, 9)});
    EXPECT_EQ(RunMissionBook(), 1);
    EXPECT_EQ(g_seen.values, (std::vector<int16_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The open book is two pages with a fold between them: the mission's rows
// stand on one page each, so the fold shows unbroken beside every row on
// the screen and no line of text runs across it.
TEST_F(MissionBook, TheMissionRowsKeepToOnePageAndTheFoldShows) {
    static bool looked;
    looked = false;
    StartActs({ClickOn(2, 3), Pause(4), Look([] {
                   looked = true;
                   const int16_t px = Attr(5, 0, kMenuAttrX), py = Attr(5, 0, kMenuAttrY), pw = Attr(5, 0, kMenuAttrWidth);
                   ASSERT_GT(pw, 0);
                   const int16_t fold = int16_t(px + pw / 2 - 1);
                   // The fold's colour where no row is: just under the page's top edge.
                   const uint8_t foldInk = PortGetPixel(&ScreenPort, fold, int16_t(py + 8));
                   ASSERT_NE(foldInk, PortGetPixel(&ScreenPort, int16_t(fold - 6), int16_t(py + 8)));
                   for (int16_t row = 1; row <= 8; ++row) {
                       const int16_t x = Attr(5, row, kAttrX), y = Attr(5, row, kAttrY), w = Attr(5, row, kAttrWidth),
                                     h = Attr(5, row, kAttrHeight);
                       EXPECT_TRUE(x + w <= fold || x > fold + 1) << "row " << row << " crosses the fold";
                       for (int16_t dy = 0; dy < h; ++dy)
                           for (int16_t k = 0; k < 2; ++k)
                               ASSERT_EQ(PortGetPixel(&ScreenPort, int16_t(fold + k), int16_t(y + dy)), foldInk)
                                   << "row " << row << " line " << dy;
                   }
                   Shoot("mission_book_fold.png");
               }),
               ClickOn(5, 9)});
    EXPECT_EQ(RunMissionBook(), 1);
    EXPECT_TRUE(looked);
}

TEST_F(MissionBook, OverheadMapEndsOnAClickOrTheKeyM) {
    struct Case {
        int16_t stage;
        bool key;
        int16_t result;
    } cases[] = {{0, false, 1}, {14, true, 0}, {6, false, 1}};
    for (const Case& c : cases) {
        g_CampaignStage = c.stage;
        if (c.key) StartActs({Pause(3), Look([] { plat::InjectText("m"); })});
        else StartActs({Pause(3), ClickOn(2, 1)});
        player.passes = 0;
        EXPECT_EQ(OverheadMapScreen(0), c.result) << "stage " << c.stage;
        EXPECT_EQ(MenuSheetCount(), 0);
    }
    EXPECT_EQ(OverheadMapFile(0), "Overmap1.mnu");
    EXPECT_EQ(OverheadMapFile(14), "Overmap15.mnu");
    g_CampaignStage = 0;
}

// The map opens on the first click of a double click on the panel's Map
// button, or on a press the player still holds; what ends that click (the
// second half of the double click, the release) comes once the map is up.
// It was made on the screen before, so the map stays until a click of its
// own.
void StillUp() { g_seen.texts.push_back("still up"); }

TEST_F(MissionBook, TheOverheadMapIgnoresTheEndOfAClickMadeBeforeIt) {
    struct Case {
        const char* name;
        bool pressBefore;   // a left press taken before the map opened
        void (*end)();      // the rest of the click, sent once the map is up
    } cases[] = {
        {"the second half of a double click", false,
         [] {
             plat::InjectMouseButton(1, true, 600, 40, 2);
             plat::InjectMouseButton(1, false, 600, 40, 2);
         }},
        {"the release of a held press", true, [] { plat::InjectMouseButton(1, false, 600, 40, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_CampaignStage = 0;
        g_seen = Seen{};
        if (c.pressBefore) {
            plat::InjectMouseMove(600, 40);
            plat::InjectMouseButton(1, true, 600, 40, 1);
            CorePumpMessage();
            CorePumpMessage();
        }
        StartActs({Pause(3), Look(c.end), Pause(4), Look(StillUp), ClickOn(2, 1)});
        player.passes = 0;
        EXPECT_EQ(OverheadMapScreen(0), 1);
        EXPECT_EQ(g_seen.texts, (std::vector<std::string>{"still up"}));
        EXPECT_EQ(g_next, g_acts.size()) << "the script ran to its end";
    }
}

// Every campaign mission is played on the sample map, so its overhead map
// must show that map: opened as the panel opens it, the picture on the
// display has the pond's water and the road exactly on their cells and no
// water anywhere else (a made-up river across the fields sends a player
// looking for a bridge that is not there).
std::vector<uint8_t> g_frame;
void KeepFrame() { g_frame = plat::PresentedFrame(); }

// Each stage's overhead map shows that stage's own map: every open cell of
// water in the water's colours and every road cell in the road's.
TEST_F(MissionBook, OverheadMapShowsTheStagesOwnMap) {
    for (int16_t stage : {0, 1, 7, 12}) {
        SCOPED_TRACE(stage);
        StartAgain();
        g_CampaignStage = stage;
        g_frame.clear();
        StartActs({Pause(4), Look(KeepFrame), ClickOn(2, 1)});
        player.passes = 0;
        ASSERT_EQ(OverheadMapScreen(0), 1);
        ASSERT_EQ(g_frame.size(), size_t(640 * 480));
        const std::string map = testsupport::SampleRoot() + "/Msn_G/" + CampaignMapName(stage);
        ASSERT_EQ(LoadMAP(map.c_str()), 1);
        int water = 0, road = 0;
        for (int y = g_MapBounds.y_min; y < g_MapBounds.y_max; ++y)
            for (int x = g_MapBounds.x_min; x < g_MapBounds.x_max; ++x) {
                const MapCell& c = g_MapCells[0][y][x];
                // What covers the ground: objects, roofs, walls, blacked-out insides.
                if (SlotPresent(c.slot[1]) || SlotPresent(c.slot[2]) || SlotPresent(c.slot[3]) || c.layer == 0 ||
                    SlotPresent(g_MapCells[1][y][x].slot[0]) || SlotPresent(g_MapCells[2][y][x].slot[0]))
                    continue;
                int px = 0, py = 0;
                mkdata::OverheadCellCentre(x, y, &px, &py);
                const uint8_t shown = g_frame[size_t(py) * 640 + size_t(px)];
                const bool isWater = SlotIndex(c.slot[0]) == mkdata::tiles::kWater;
                const bool isRoad = SlotIndex(c.slot[0]) == mkdata::tiles::kRoad;
                const int waterFirst = mkdata::RampFirst(mkdata::Ramp::Water);
                EXPECT_EQ(shown >= waterFirst && shown < waterFirst + mkdata::RampSize(mkdata::Ramp::Water), isWater)
                    << "cell " << x << "," << y;
                if (isRoad) {
                    EXPECT_EQ(shown, mkdata::Shade(mkdata::Ramp::Stone, 9)) << "cell " << x << "," << y;
                }
                water += isWater;
                road += isRoad;
            }
        EXPECT_GT(road, 0);
        if (stage == 1 || stage == 12) {
            EXPECT_GT(water, 0) << "the coast's sea, the Rhine";
        }
    }
    g_CampaignStage = 0;
}

// Every campaign mission, special missions too, and every single scenario
// of the sample root, loaded as the game loads it: the book's objectives
// page lists, from the mission's start, each objective as an order (the
// game shows the same text again when a soldier gets there, so it says what
// fulfils the order, not what has been done), the box the mission opens with
// among them.
std::string g_objectives;
void KeepObjectives() {
    g_objectives.clear();
    for (const std::string& row : ListTexts(6)) g_objectives += "\n" + row;
}

TEST_F(MissionBook, EveryMissionsObjectivesAreOrders) {
    std::vector<std::string> maps;
    for (int16_t k = 0; k < 19; ++k)
        if (*CampaignMapName(k)) maps.push_back(std::string("Msn_G/") + CampaignMapName(k));
    for (int16_t k = 0; k < 15; ++k) maps.push_back(std::string("Single_G/") + CampaignMapName(k));
    int missions = 0;
    for (const std::string& map : maps) {
        SCOPED_TRACE(map);
        StartAgain();
        ASSERT_EQ(LoadMAP((testsupport::SampleRoot() + "/" + map).c_str()), 1);
        StartActs({ClickOn(2, 3), ClickOn(5, 12), Look(KeepObjectives), ClickOn(6, 9)});
        player.passes = 0;
        ASSERT_EQ(RunMissionBook(), 1);
        EXPECT_NE(g_objectives.find("\n* To win the mission: "), std::string::npos) << g_objectives;
        int orders = 0;
        for (size_t at = g_objectives.find("\n* "); at != std::string::npos; at = g_objectives.find("\n* ", at + 1)) {
            bool order = false;
            for (const char* verb : {"To win the mission: ", "Put ", "Reach ", "Hold ", "Carry off "})
                order = order || g_objectives.compare(at + 3, std::strlen(verb), verb) == 0;
            EXPECT_TRUE(order) << g_objectives.substr(at + 1, 60);
            ++orders;
        }
        EXPECT_GE(orders, 2) << g_objectives;
        ++missions;
        EXPECT_EQ(g_objectives.find("You have"), std::string::npos) << g_objectives;
    }
    EXPECT_EQ(missions, 33) << "the campaign's fifteen stages, its three special missions and the fifteen scenarios";
}

// ---- Screen shots -----------------------------------------------------------------------

TEST_F(MissionBook, ScreenShotsOfTheBookAndTheSupportMenu) {
    if (!Shooting()) GTEST_SKIP() << "no display or no KEZ_SHOT_DIR";
    Objective(2, "Hold the bridge until the column arrives");
    StartActs({Pause(4), Look([] { Shoot("mission_book_cover.png"); }), ClickOn(2, 3), Pause(4),
               Look([] { Shoot("mission_book_mission.png"); }), ClickOn(5, 12), Pause(4),
               Look([] { Shoot("mission_book_objectives.png"); }), ClickOn(6, 10), Pause(4),
               Look([] { Shoot("mission_book_weather.png"); }), ClickOn(4, 9)});
    EXPECT_EQ(RunMissionBook(), 1);

    StartAgain();
    ClearCharacterPlacements();
    ResetMsnChar(0);
    PlaceCharacterAtCell(0, 20, 20, 0);
    g_MsnChar[0].team = 0;
    g_MsnChar[0].nationBit = 1;
    g_TeamTable[0].soldier = 0;
    CurrentSide = ViewingSide = 0;
    SetSideSupport(0, 0, 50, 2);
    SetSideSupport(0, 2, 50, 1);
    PortClear(&ScreenPort, 60);
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    StartActs({Pause(4), ClickOn(2, 6), Pause(4), Look([] { Shoot("support_menu.png"); }), ClickOn(2, 12)});
    EXPECT_EQ(RunSupportMenu(), -1);
    ClearCharacterPlacements();
}

}  // namespace
