// The front end driven the way a player drives it: the real program on the
// sample data root, headless, with clicks on the items the menu system
// reports. Each run is a child process; its markers carry the hash of the
// frame shown at that moment. Under a display server (KEZ_SHOT_DIR set,
// KEZ_HEADLESS unset) the screens are also written as PNGs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "rules/tactical_screen.h"
#include "game/wiring.h"
#include "net/connect_screen.h"
#include "net/net.h"
#include "core/arch.h"
#include "core/core.h"
#include "game/flow_steps.h"
#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "game/outfit.h"
#include "step_doubles.h"
#include "game/preview.h"
#include "game/screens.h"
#include "map/characters.h"
#include "map/engine_reset.h"
#include "map/tokens.h"
#include "menu/game_dialog.h"
#include "menu/menu.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "records/items.h"
#include "records/roster.h"
#include "records/soldier.h"
#include "records/team.h"
#include "display/palette.h"
#include "display/ports.h"
#include "map/upward.h"
#include "map/view.h"
#include "rules/admin.h"
#include "rules/map_rules.h"
#include "rules/mapfiles.h"
#include "rules/rules.h"
#include "startup/options.h"
#include "startup/startup.h"
#include "support/fixture.h"
#include "support/menu_points.h"
#include "support/png_check.h"
#include "support/sample_root.h"
#include "support/script_driver.h"
#include "support/test_support.h"
#include "slot_fixture.h"
#include "encyclopedia_expect.h"

namespace {

using testsupport::ScriptMark;
using testsupport::ScriptStep;

FlowDoubles g_real;
// Set by a script that goes on into the mission instead of ending where
// the front end hands over.
bool g_playOn = false;

int g_x = 0, g_y = 0;

// A click is two steps: the pointer moves and the button goes down; a few
// passes later it comes up, so the menus see the press and the release.
template <int16_t M, int16_t I>
void Press() {
    if (!testsupport::MenuItemCentre(M, I, &g_x, &g_y)) {
        int16_t a = -5, b2 = -5;
        MenuGetAttr(M, I, kAttrWidth, &a);
        MenuGetAttr(M, I, kAttrHeight, &b2);
        testsupport::Record("no item " + std::to_string(M) + "/" + std::to_string(I) + " in " + g_MenuTable[1].name +
                            " last " + std::to_string(MenuLastIndex()) + " w " + std::to_string(a) + " h " + std::to_string(b2));
        g_x = g_y = 1;
    }
    plat::InjectMouseMove(g_x, g_y);
    plat::InjectMouseButton(1, true, g_x, g_y, 1);
}
void Key(int vk, uint8_t scan) {
    plat::InjectKey(vk, scan, true);
    plat::InjectKey(vk, scan, false);
}
void Release() { plat::InjectMouseButton(1, false, g_x, g_y, 1); }

template <int16_t M, int16_t I>
void AddClick(std::vector<ScriptStep>* steps, const char* waitFor, int passes) {
    steps->push_back({waitFor, passes, Press<M, I>});
    steps->push_back({nullptr, 4, Release});
}

// Writes the window as a PNG when a display is there to read.
void Shoot(const char* name) {
    const char* dir = std::getenv("KEZ_SHOT_DIR");
    if (!dir || !*dir || plat::IsHeadless()) return;
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    if (!plat::ReadWindowRGB(&rgb, &w, &h)) return;
    const std::string path = std::string(dir) + "/" + name;
    if (testsupport::WriteCheckedShot(path, rgb, w, h)) testsupport::Record(std::string("shot ") + name);
}

template <const char* Name, const char* Marker>
void MarkAndShoot() {
    ScriptMark(Marker);
    Shoot(Name);
}

constexpr char kBeginShot[] = "frontend_begin_menu_640x480.png";
constexpr char kBeginMark[] = "begin";
constexpr char kSettingsShot[] = "frontend_settings_640x480.png";
constexpr char kSettingsMark[] = "settings";
constexpr char kSquadShot[] = "frontend_custom_squad_640x480.png";
constexpr char kSquadMark[] = "squad";
constexpr char kAudioShot[] = "frontend_audio_640x480.png";
constexpr char kAudioMark[] = "audio";
constexpr char kNewGameShot[] = "frontend_new_game_640x480.png";
constexpr char kNewGameMark[] = "newgame";
constexpr char kOutfitShot[] = "frontend_outfitting_640x480.png";
constexpr char kOutfitMark[] = "outfit";
constexpr char kOptionsShot[] = "frontend_options_640x480.png";
constexpr char kOptionsMark[] = "options";
constexpr char kDifficultyShot[] = "frontend_difficulty_640x480.png";
constexpr char kDifficultyMark[] = "difficulty";
constexpr char kCustomShot[] = "frontend_custom_mission_640x480.png";
constexpr char kCustomMark[] = "chooser";
constexpr char kScenarioShot[] = "frontend_single_scenario_640x480.png";
constexpr char kScenarioMark[] = "scenarios";

void InstallMarkers() {
    g_real = g_FlowDoubles;
    g_FlowDoubles.RunFrontEnd = [] {
        ScriptMark("frontend");
        g_real.RunFrontEnd();
    };
    // The mission's set-up is where the front end hands over.
    g_FlowDoubles.StartMission = [](const char* map) -> int16_t {
        // A custom mission hands over its map by name.
        const std::string path = map ? map : "";
        ScriptMark("custom mission mode " + std::to_string(g_GameMode) + " map " + path.substr(path.find_last_of("\\/") + 1));
        CoreExitWithCode(0);
    };
    g_FlowDoubles.RestartMission = []() -> int16_t {
        ScriptMark("loaded " + g_MissionText.title + " stage " + std::to_string(g_CampaignStage));
        if (g_playOn) return g_real.RestartMission();
        std::string squad;
        for (int16_t k = 0; k < g_MissionSquad.count; ++k) squad += std::to_string(g_MissionSquad.members[k]) + " ";
        ScriptMark("mission mode " + std::to_string(g_GameMode) + " squad " + squad);
        CoreExitWithCode(0);
    };
    if (plat::IsHeadless()) return;
    if (const char* dir = std::getenv("KEZ_SHOT_DIR"); dir && *dir) plat::ShowWindow(g_MainWindow, true);
}

class FrontEndScript : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        env.Set("KEZ_CDROM", testsupport::ProgramFolder().c_str());
        env.Set("XDG_CONFIG_HOME", (dir.path() + "/cfg").c_str());
        plat::SetFixedDrivesForTests(&noFixedDrives);
    }
    void TearDown() override {
        g_playOn = false;
        plat::SetFixedDrivesForTests(nullptr);
        FreshTest::TearDown();
    }
    // The second run: the begin menu's load of slot 1, compared with the
    // hashes the first run left.
    static void RunLoadAndCompare();
    // A settings switch changed in one run, read back by the next.
    static void ChangeSettingsAndRestart();
    // A custom mission chosen by its map's name and played (see below).
    static void PlayCustomMap(const std::string& folder, const std::string& name,
                              const std::string& unarmed = "[0-9]+", const std::string& theirs = "[1-9][0-9]*",
                              const std::string& ours = "[1-9][0-9]*");
    static void Run(std::vector<ScriptStep> steps) {
        InstallMarkers();
        testsupport::PrintCallsAtExit();
        testsupport::StartScript(std::move(steps), 10, 60000);
        WinMain(nullptr, nullptr, "", 1);
    }
    testsupport::ScopedEnv env;
    std::vector<std::string> noFixedDrives;
};

// The exit question answered "no" brings the begin menu back; "yes" ends
// the program with code 0. The player answers with the dialog's buttons
// (13 yes, 15 no) or with its keys (Esc no, Enter yes).
void MarkQuestion() {
    // The dialog's own menu is loaded while it asks.
    ScriptMark(std::string("question ") + g_MenuTable[1].name);
}

TEST_F(FrontEndScript, BeginMenuExitAskedThenTaken) {
    struct Case {
        const char* name;
        void (*no)();
        void (*yes)();
    } cases[] = {
        {"clicks", Press<2, 15>, Press<2, 13>},
        {"keys", [] { Key(0x1B, 1); }, [] { Key(0x0D, 28); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ScriptStep> steps;
        steps.push_back({"frontend", 400, MarkAndShoot<kBeginShot, kBeginMark>});
        AddClick<3, 6>(&steps, nullptr, 5);
        AddClick<2, 2>(&steps, nullptr, 5);
        steps.push_back({nullptr, 200, MarkQuestion});
        steps.push_back({nullptr, 5, c.no});
        steps.push_back({nullptr, 4, Release});
        steps.push_back({nullptr, 200, [] { ScriptMark(std::string("again ") + g_MenuTable[1].name); }});
        AddClick<3, 6>(&steps, nullptr, 5);
        AddClick<2, 2>(&steps, nullptr, 5);
        steps.push_back({nullptr, 200, MarkQuestion});
        steps.push_back({nullptr, 5, c.yes});
        steps.push_back({nullptr, 4, Release});
        EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                    "frontend:[0-9a-f]+/[0-9]+,begin:[0-9a-f]+/[0-9]+(,shot [^,]+)?,question Message:[0-9a-f]+/[0-9]+,"
                    "again Buttons:[0-9a-f]+/[0-9]+,question Message:[0-9a-f]+/[0-9]+\nEXIT: 0");
    }
}

// New campaign: three soldiers chosen, outfitting done, the mission starts
// with them.
TEST_F(FrontEndScript, NewCampaignWithThreeSoldiersReachesTheMission) {
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] { ScriptMark("begin"); }});
    AddClick<3, 1>(&steps, nullptr, 5);
    AddClick<2, 2>(&steps, nullptr, 5);
    steps.push_back({nullptr, 300, MarkAndShoot<kNewGameShot, kNewGameMark>});
    AddClick<2, 6>(&steps, nullptr, 5);   // campaign is the first highlight
    steps.push_back({nullptr, 400, MarkAndShoot<kSquadShot, kSquadMark>});
    AddClick<1, 5>(&steps, nullptr, 5);
    AddClick<1, 6>(&steps, nullptr, 5);
    AddClick<1, 7>(&steps, nullptr, 5);
    AddClick<1, 2>(&steps, nullptr, 5);
    // The outfitting screen of the first soldier: start the mission.
    steps.push_back({nullptr, 300, MarkAndShoot<kOutfitShot, kOutfitMark>});
    AddClick<4, 1>(&steps, nullptr, 5);
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "begin:[0-9a-f]+/[0-9]+,newgame:[0-9a-f]+/[0-9]+(,shot [^,]+)?,squad:[0-9a-f]+/[0-9]+.*outfit:.*mission mode 1 squad 0 1 2 :"
                "[0-9a-f]+/[0-9]+.*\nEXIT: 0");
}

// The platoon's table (the squad screen's records button) with a soldier
// high in rank and short of points, as a long campaign leaves him: the
// points he still needs for the next rank run to three digits. Every number
// stays inside its own box: the strip of background between two boxes of a
// row shows one colour only, no stroke of a figure that ran over.
void RaiseFirstSoldier() {
    g_Platoon[0].rank = 7;
    g_Platoon[0].promotionPoints = 0;
}

void MarkAdminColumns() {
    const std::vector<uint8_t>& frame = plat::PresentedFrame();
    const int w = PortDrawWidth(&ScreenPort);
    int crossed = 0, strips = 0;
    for (int16_t menu = 4; menu < 15; ++menu)
        for (int16_t row = 1; row <= 4; ++row) {
            int16_t x = 0, y = 0, width = 0, h = 0, next = 0;
            if (!MenuGetAttr(menu, row, kAttrX, &x) || !MenuGetAttr(menu, row, kAttrY, &y) ||
                !MenuGetAttr(menu, row, kAttrWidth, &width) || !MenuGetAttr(menu, row, kAttrHeight, &h) ||
                !MenuGetAttr(int16_t(menu + 1), row, kAttrX, &next) || next <= x + width)
                continue;
            ++strips;
            const auto at = [&](int px, int py) { return frame[size_t(py) * size_t(w) + size_t(px)]; };
            if (w <= 0 || frame.size() < size_t(w) * size_t(y + h)) continue;
            bool one = true;
            for (int py = y; py < y + h; ++py)
                for (int px = x + width; px < next; ++px) one = one && at(px, py) == at(x + width, y);
            crossed += one ? 0 : 1;
        }
    ScriptMark("admin " + std::string(g_MenuTable[1].name) + " next rank " + std::to_string(ADMIN_RosterPointsToPromotion(0)) +
               " strips " + std::to_string(strips) + " crossed " + std::to_string(crossed));
    CoreExitWithCode(0);
}

TEST_F(FrontEndScript, PlatoonTableKeepsThreeDigitsInTheirBoxes) {
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] { ScriptMark("begin"); }});
    AddClick<3, 1>(&steps, nullptr, 5);
    AddClick<2, 2>(&steps, nullptr, 5);
    AddClick<2, 6>(&steps, nullptr, 300);
    steps.push_back({nullptr, 400, RaiseFirstSoldier});
    AddClick<1, 4>(&steps, nullptr, 5);
    steps.push_back({nullptr, 300, MarkAdminColumns});
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "admin Arrows next rank 250 strips 44 crossed 0:[0-9a-f]+/[0-9]+.*\nEXIT: 0");
}

// The same campaign start played on: the mission is set up on the first
// campaign map and its tactical screen comes up with the squad on the map.
constexpr char kTacticalShot[] = "mission_first_turn_640x480.png";
void MarkTactical() {
    int16_t placed = 0;
    for (int16_t s = 0; s < kMissionSlots; ++s)
        placed = int16_t(placed + (g_MsnChar[s].rosterLink >= 0 && IsPlacementSlotUsed(s) ? 1 : 0));
    // In play shots bring the action into view, a network game's waits
    // keep the control panel going and the exchange screen opens over the
    // view: the game's own tactical view and exchange screen are installed.
    const bool hooked = dynamic_cast<GameTacticalView*>(&TacticalView()) != nullptr &&
                        dynamic_cast<GameExchangeScreen*>(&ExchangeScreen()) != nullptr;
    // The soldier whose fall loses the mission is the one the panel shows as
    // the mission begins, and the mission's text tells the player so.
    const TeamRecord* side = TeamAt(CurrentSide);
    std::string leader = " leader unknown";
    for (int16_t t = 0; t < kInfoTokens; ++t)
        if (GetInfoTokenRange(t) != -1 && GetInfoTokenMode(t) == kTokenModeCharacter && GetInfoTokenCause(t) == 2)
            leader = side && side->soldier == GetInfoTokenLocation(t) &&
                             std::string(GetMissionTokenText(t)).find("the panel shows when the mission begins") !=
                                 std::string::npos
                         ? " leader shown"
                         : " leader not shown";
    ScriptMark("tactical " + std::string(g_MenuTable[1].name) + " squad on the map " + std::to_string(placed) +
               (hooked ? " voiced" : " silent") + leader);
    Shoot(kTacticalShot);
    CoreExitWithCode(0);
}

// A mission whose squad leader carries its objective tells it in a box as
// it begins: read and closed, when there is one, before the first orders.
bool g_ordersAsked = false, g_boxClosed = false;
void WatchFirstOrders() {
    static StepDoubles before;
    before = g_StepDoubles;
    g_ordersAsked = g_boxClosed = false;
    g_StepDoubles.TacticalInputLoop = []() -> int16_t {
        g_ordersAsked = true;
        return before.TacticalInputLoop();
    };
}
bool OpeningBoxShown() { return std::string(g_MenuTable[1].name) == "Information" && !PaletteBlack; }
void CloseOpeningBox() {
    g_boxClosed = OpeningBoxShown();
    if (g_boxClosed) Press<2, 9>();
}
void AddOpeningBoxClosed(std::vector<ScriptStep>* steps) {
    steps->push_back({nullptr, 5, CloseOpeningBox, [] { return g_ordersAsked || OpeningBoxShown(); }});
    steps->push_back({nullptr, 4, [] {
                          if (g_boxClosed) Release();
                      }});
}

// From the begin menu: a new campaign with three soldiers, outfitting done.
void AddCampaignClicks(std::vector<ScriptStep>* steps) {
    AddClick<3, 1>(steps, nullptr, 5);
    AddClick<2, 2>(steps, nullptr, 5);
    AddClick<2, 6>(steps, nullptr, 300);
    AddClick<1, 5>(steps, nullptr, 400);
    AddClick<1, 6>(steps, nullptr, 5);
    AddClick<1, 7>(steps, nullptr, 5);
    AddClick<1, 2>(steps, nullptr, 5);
    AddClick<4, 1>(steps, nullptr, 300);
    // The mission begins with the box telling the squad leader's objective.
    steps->push_back({nullptr, 5, Press<2, 9>, OpeningBoxShown});
    steps->push_back({nullptr, 4, Release});
}
void AddCampaignStart(std::vector<ScriptStep>* steps, void (*atBegin)()) {
    steps->push_back({"frontend", 400, atBegin});
    AddCampaignClicks(steps);
}

TEST_F(FrontEndScript, NewCampaignPlaysOnIntoTheTacticalScreen) {
    g_playOn = true;
    std::vector<ScriptStep> steps;
    AddCampaignStart(&steps, [] { ScriptMark("begin"); });
    steps.push_back({nullptr, 1500, MarkTactical});
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "loaded Mission 1: The Officer stage 0:[0-9a-f]+/[0-9]+,tactical Panel squad on the map [1-8] voiced leader shown:"
                "[0-9a-f]+/[0-9]+.*\nEXIT: 0");
}

// The whole-map picture ("m") is left with an ordinary click: a press and
// its release that come in one go. The tactical screen then answers again:
// a right click on the map opens the popup of orders.
std::string g_beforePicture;
// The selected soldier's cell and the side's pending order: the click that
// leaves the picture must not become an order on the map under it.
std::string OrderState() {
    const TeamRecord* t = TeamAt(CurrentSide);
    const MsnChar* c = t ? MsnCharAt(t->soldier) : nullptr;
    if (!c) return "nobody";
    return std::to_string(c->cell[0]) + "," + std::to_string(c->cell[1]) + " order " + std::to_string(t->action);
}
std::string g_orderBefore;
void QuickClick() {
    // The picture covers the view and the panel.
    ScriptMark(testsupport::PresentedFrameHash() != g_beforePicture ? "picture shown" : "picture not shown");
    plat::InjectMouseMove(200, 200);
    plat::InjectMouseButton(1, true, 200, 200, 1);
    plat::InjectMouseButton(1, false, 200, 200, 1);
}
void RightPressMap() {
    plat::InjectMouseMove(200, 200);
    plat::InjectMouseButton(3, true, 200, 200, 1);
}
void RightReleaseMap() { plat::InjectMouseButton(3, false, 200, 200, 1); }

TEST_F(FrontEndScript, TheWholeMapPictureIsLeftWithAClick) {
    g_playOn = true;
    std::vector<ScriptStep> steps;
    AddCampaignStart(&steps, [] { ScriptMark("begin"); });
    steps.push_back({nullptr, 1500, [] {
                         ScriptMark(std::string("tactical ") + g_MenuTable[1].name);
                         g_beforePicture = testsupport::PresentedFrameHash();
                         g_orderBefore = OrderState();
                         plat::InjectText("m");
                     }});
    steps.push_back({nullptr, 50, QuickClick});
    steps.push_back({nullptr, 100, [] {
                         ScriptMark(OrderState() == g_orderBefore ? "no order" : "ordered " + OrderState());
                         RightPressMap();
                     }});
    steps.push_back({nullptr, 4, RightReleaseMap});
    steps.push_back({nullptr, 100, [] {
                         ScriptMark(std::string("then ") + g_MenuTable[1].name);
                         CoreExitWithCode(0);
                     }});
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "loaded .*tactical Panel:[0-9a-f]+/[0-9]+,picture shown:[0-9a-f]+/[0-9]+,no order:[0-9a-f]+/[0-9]+,then Orders:[0-9a-f]+/[0-9]+\nEXIT: 0");
}

// At 1024 x 768 the whole-map picture fills the screen from its own top
// left corner, where the work port holds the panel's minimap: what the
// "m" key shows is the map as the engine draws it, every pixel of it.
void MarkPictureAgainstTheMap() {
    const std::vector<uint8_t> shown = plat::PresentedFrame();
    const auto& v = g_ViewState.view;
    const int screenWidth = ScreenRect.right - ScreenRect.left;
    const int fromX = (kOverviewWidth - v.width) / 2, fromY = std::max(0, (kOverviewHeight - v.height) / 2);
    MapMission().RenderZoomedOutMap();   // the map drawn afresh into the work port
    long differ = 0;
    for (int y = 0; y < v.height; ++y)
        for (int x = 0; x < v.width; ++x) {
            const size_t at = size_t(v.top + y) * size_t(screenWidth) + size_t(v.left + x);
            differ += at >= shown.size() || shown[at] != PortGetPixel(&GeneralPort, fromX + x, fromY + y);
        }
    ScriptMark("screen " + std::to_string(screenWidth) + " view " + std::to_string(v.width) + "x" +
               std::to_string(v.height) + (differ == 0 ? " map shown whole" : " pixels off the map " + std::to_string(differ)));
}

TEST_F(FrontEndScript, TheWholeMapPictureAt1024x768ShowsTheMapInEveryCorner) {
    g_playOn = true;
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] { ScriptMark("begin"); }});
    AddClick<3, 4>(&steps, nullptr, 5);     // options
    AddClick<2, 2>(&steps, nullptr, 5);
    AddClick<2, 5>(&steps, nullptr, 300);   // sound and display
    AddClick<2, 2>(&steps, nullptr, 5);
    AddClick<5, 3>(&steps, nullptr, 300);   // 1024 x 768
    AddClick<2, 2>(&steps, nullptr, 100);   // accept
    AddClick<2, 3>(&steps, nullptr, 300);   // back to the begin menu
    steps.push_back({nullptr, 300, [] { ScriptMark("mode " + std::to_string(GameOptions.screenMode)); }});
    AddCampaignClicks(&steps);
    steps.push_back({nullptr, 1500, [] {
                         ScriptMark(std::string("tactical ") + g_MenuTable[1].name);
                         plat::InjectMouseMove(500, 400);
                         plat::InjectText("m");
                     }});
    steps.push_back({nullptr, 100, MarkPictureAgainstTheMap});
    steps.push_back({nullptr, 5, [] {
                         plat::InjectMouseButton(1, true, 500, 400, 1);
                         plat::InjectMouseButton(1, false, 500, 400, 1);
                     }});
    steps.push_back({nullptr, 100, [] {
                         ScriptMark(std::string("then ") + g_MenuTable[1].name);
                         CoreExitWithCode(0);
                     }});
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "mode 3:[0-9a-f]+/[0-9]+,.*tactical Panel:[0-9a-f]+/[0-9]+,screen 1024 view 1024x768 map shown whole:"
                "[0-9a-f]+/[0-9]+,then Panel:[0-9a-f]+/[0-9]+\nEXIT: 0");
}

// Save mid-mission into a new slot with a description, quit, start the
// program again and load the slot from the begin menu: the mission resumes
// with the saved-game state byte for byte and shows the same frame. The
// first run leaves its hashes in a file for the second to compare.
constexpr char kSaveShot[] = "save_screen_640x480.png";
constexpr char kSaveMark[] = "save screen";
constexpr char kLoadShot[] = "load_screen_640x480.png";
constexpr char kLoadMark[] = "load screen";
constexpr const char* kHashFile = "e2e_saved_state.txt";
bool g_recordResume = false;
// The state the mission last resumed with (before its first turn ran).
std::string g_resumedHash;

// The saved-game bytes of the running game, set aside: the pending orders
// (the save in the first run, the load in the second) and where the view is
// scrolled to, which follows the pointer that each run left where its last
// click was.
std::string StateHash() {
    int16_t actions[40];
    for (int32_t s = 0; s < 40; ++s) {
        actions[s] = g_TeamTable[s].action;
        g_TeamTable[s].action = 0;
    }
    const ViewBlock view = g_ViewState.view;
    g_ViewState.view.originX = 0;
    g_ViewState.view.originY = 0;
    std::vector<uint8_t> plain;
    EncodeSaveFile(&plain);
    g_ViewState.view = view;
    for (int32_t s = 0; s < 40; ++s) g_TeamTable[s].action = actions[s];
    return testsupport::FrameHash(plain);
}

// What the screen shows where the panel was once it has slid out for the
// save screen (whose preview is taken from it): the map, not the panel's
// edge drawn again and again into stripes. A stripe repeats the strip
// beside it, so some shift of a few pixels maps nearly every pixel of the
// place onto an equal one; the ground's pattern repeats only in part.
std::string PanelPlaceOnScreen() {
    plat::FlushPresent();   // what the slide handed to the window so far
    const std::vector<uint8_t>& f = plat::PresentedFrame();
    const Rect16 p = g_PanelClipRect;
    if (f.size() < 640u * 480u || p.left < 0 || p.left >= 600 || p.top < 0 || p.bottom > 480) return "panel place unknown";
    int best = 0, bestShift = 0;
    for (int d = 6; d <= 40; ++d) {
        int same = 0, all = 0;
        for (int y = p.top; y < p.bottom; ++y)
            for (int x = p.left; x + d < 640; ++x, ++all) same += f[size_t(y) * 640 + size_t(x)] == f[size_t(y) * 640 + size_t(x + d)];
        const int share = all ? same * 100 / all : 0;
        if (share > best) best = share, bestShift = d;
    }
    return best >= 85 ? "panel place striped every " + std::to_string(bestShift) + " pixels"
                      : std::string("panel place shows the map");
}

void InstallSaveMarkers() {
    g_FlowDoubles.SaveLoadScreen = [](int16_t a, int16_t b, int16_t c) -> int16_t {
        if (c == 1) ScriptMark(PanelPlaceOnScreen());
        const int16_t slot = g_real.SaveLoadScreen(a, b, c);
        ScriptMark("saved into slot " + std::to_string(slot));
        return slot;
    };
    // The state the mission resumes with, before its first turn runs.
    g_FlowDoubles.MissionTurnLoop = []() -> int16_t {
        if (g_recordResume) {
            g_resumedHash = StateHash();
            ScriptMark("resumed state " + g_resumedHash + " mode " + std::to_string(g_GameMode));
        }
        return g_real.MissionTurnLoop();
    };
}

void AskForSave() {
    ScriptMark("tactical");
    if (TeamRecord* t = TeamAt(CurrentSide)) t->action = ACTION_SAVEGAME;   // the panel's save button
    g_recordResume = true;
}
void TypeDescription() { plat::InjectText("Bridge"); }
void EnterKey() { Key(0x0D, 28); }

// The states are compared where the mission resumes: after that the turns
// run on, and the map cursor follows the pointer, which each run left where
// its last click was. The frames once the turns have run are only reported:
// what the computer's turns draw by then depends on what ran before in the
// same test program.
void WriteResumeHashes() {
    const std::string line = g_resumedHash + " " + testsupport::PresentedFrameHash();
    if (std::FILE* f = std::fopen(kHashFile, "w")) {
        std::fputs(line.c_str(), f);
        std::fclose(f);
    }
    ScriptMark("first run resumed");
    Shoot("frontend_mission_after_save_640x480.png");
    CoreExitWithCode(0);
}

void CompareResumeHashes() {
    char saved[64] = {}, frame[64] = {};
    std::FILE* f = std::fopen(kHashFile, "r");
    const bool read = f && std::fscanf(f, "%63s %63s", saved, frame) == 2;
    if (f) std::fclose(f);
    const bool sameState = read && !g_resumedHash.empty() && g_resumedHash == saved;
    const bool sameFrame = read && testsupport::PresentedFrameHash() == frame;
    ScriptMark(std::string("second run resumed state ") + (sameState ? "equal" : "differs") + " frame " +
               (sameFrame ? "equal" : "differs"));
    Shoot("frontend_mission_after_load_640x480.png");
    CoreExitWithCode(sameState ? 0 : 7);
}

// The first run alone: the mission's save screen writes slot 1 with the
// description typed, and the slot is listed by the next run's screens.
void AddSaveRun(std::vector<ScriptStep>* steps);

TEST_F(FrontEndScript, SavedMidMissionIntoANewSlot) {
    g_playOn = true;
    std::vector<ScriptStep> steps;
    AddSaveRun(&steps);
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "tactical:[0-9a-f]+/[0-9]+,panel place shows the map:[0-9a-f]+/[0-9]+,save screen:[0-9a-f]+/[0-9]+(,shot [^,]+)?,saved into slot 1:[0-9a-f]+/[0-9]+,"
                "resumed state [0-9a-f]+ mode 2:[0-9a-f]+/[0-9]+,first run resumed:.*\nEXIT: 0");
    const std::vector<SlotInfo> listed = ListSavedSlots();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].slot, 1);
    EXPECT_EQ(listed[0].description, "Bridge");
    EXPECT_TRUE(plat::FileExists("save_g/A0000001.SAV"));
    EXPECT_TRUE(plat::FileExists("save_g/A0000001.txt"));
}

TEST_F(FrontEndScript, SavedMidMissionLoadsFromTheBeginMenuAfterARestart) {
    g_playOn = true;
    std::vector<ScriptStep> steps;
    AddSaveRun(&steps);
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "tactical:[0-9a-f]+/[0-9]+,panel place shows the map:[0-9a-f]+/[0-9]+,save screen:[0-9a-f]+/[0-9]+(,shot [^,]+)?,saved into slot 1:[0-9a-f]+/[0-9]+,"
                "resumed state [0-9a-f]+ mode 2:[0-9a-f]+/[0-9]+,first run resumed:.*\nEXIT: 0");
    ASSERT_TRUE(plat::FileExists("save_g/KEZS1.SAP"));
    ASSERT_TRUE(plat::FileExists("save_g/A0000001.SAV"));
    RunLoadAndCompare();
}

void AddSaveRun(std::vector<ScriptStep>* out) {
    std::vector<ScriptStep>& steps = *out;
    // A custom mission: its map's own soldiers, no squad choice.
    steps.push_back({"frontend", 400, [] {
                         InstallSaveMarkers();
                         WatchFirstOrders();
                         g_FlowDoubles.StartMission = g_real.StartMission;
                         ScriptMark("begin");
                     }});
    AddClick<3, 1>(&steps, nullptr, 5);
    AddClick<2, 2>(&steps, nullptr, 5);
    AddClick<2, 5>(&steps, nullptr, 300);
    AddClick<2, 6>(&steps, nullptr, 5);
    AddClick<3, 1>(&steps, nullptr, 300);
    AddClick<2, 2>(&steps, nullptr, 5);
    AddOpeningBoxClosed(&steps);
    steps.push_back({nullptr, 1500, AskForSave});
    steps.push_back({nullptr, 300, MarkAndShoot<kSaveShot, kSaveMark>});
    AddClick<3, 1>(&steps, nullptr, 5);   // the new slot
    steps.push_back({nullptr, 10, TypeDescription});
    steps.push_back({nullptr, 10, EnterKey});
    AddClick<2, 13>(&steps, nullptr, 400);   // the confirmation
    steps.push_back({nullptr, 1500, WriteResumeHashes});
}

void FrontEndScript::RunLoadAndCompare() {
    g_playOn = true;
    std::vector<ScriptStep> second;
    second.push_back({"frontend", 400, [] {
                          InstallSaveMarkers();
                          g_recordResume = true;
                          ScriptMark("begin again");
                      }});
    AddClick<3, 2>(&second, nullptr, 5);   // load game, offered now
    AddClick<2, 2>(&second, nullptr, 5);
    second.push_back({nullptr, 300, MarkAndShoot<kLoadShot, kLoadMark>});
    AddClick<3, 1>(&second, nullptr, 5);
    AddClick<2, 2>(&second, nullptr, 5);
    second.push_back({nullptr, 1500, CompareResumeHashes});
    EXPECT_EXIT(Run(std::move(second)), ::testing::ExitedWithCode(0),
                "load screen:[0-9a-f]+/[0-9]+(,shot [^,]+)?,resumed state [0-9a-f]+ mode 2:[0-9a-f]+/[0-9]+,"
                "second run resumed state equal frame (equal|differs):.*\nEXIT: 0");
}

// The darkness whose colours the window shows: the dark palette the live
// palette matches in the most entries (a colour cycle moves a few).
int ShownDarkness() {
    plat::RGB live[256];
    plat::GetPalette(live);
    int best = -1, bestSame = -1;
    for (int k = 0; k <= kDarkPalettes; ++k) {
        int same = 0;
        for (int i = 0; i < 256; ++i)
            same += live[i].r == DarkPalette[k][i].red && live[i].g == DarkPalette[k][i].green &&
                    live[i].b == DarkPalette[k][i].blue;
        if (same > bestSame) best = k, bestSame = same;
    }
    return best;
}

// The mission's own loop of the player's orders, and whether the player's
// turn has come again after the computer's.
int16_t (*g_playerLoop)() = nullptr;
bool g_playerAgain = false;

// The mission's darkness and whether the window shows its colours.
void MarkDarkness(const std::string& when) {
    const int shown = ShownDarkness();
    ScriptMark(when + (DarknessLevel > 0 ? " dark" : " daylight") + " shown " +
               (shown == DarknessLevel ? std::string("as its hour") : "as darkness " + std::to_string(shown)) + " " +
               g_MenuTable[1].name);
}

// A slot the load screen lists: its preview, a two-pixel picture and the
// description; no saved game beside it.
bool WriteListedSlot(int slot, const char* description) {
    const std::vector<uint8_t> rows = {0x82, 5, 6, 0x00, 0x02, 7, 0x00};
    std::vector<uint8_t> picture(24 + rows.size(), 0);
    picture[4] = 2;
    picture[6] = 2;
    std::copy(rows.begin(), rows.end(), picture.begin() + 24);
    SlotPreviewHeader header;
    header.pictureSize = uint32_t(picture.size());
    header.marker = 3;
    std::snprintf(header.description, sizeof header.description, "%s", description);
    return (plat::FileExists("save_g") || plat::MakeDirectory("save_g")) &&
           slotfixture::WritePreviewFile("save_g/KEZS" + std::to_string(slot) + ".SAP", header, picture);
}

// A load from the in-game menu that does not take place (the slot's saved
// game is gone) goes back to the mission at the hour it was: its colours
// stay those of the mission's darkness, not the day's, and play goes on.
TEST_F(FrontEndScript, AbandonedLoadFromTheGameMenuKeepsTheMissionsColours) {
    g_playOn = true;
    g_playerAgain = false;
    // A slot whose preview lists it but whose saved game is missing.
    ASSERT_TRUE(WriteListedSlot(1, "Gone"));

    std::vector<ScriptStep> steps;
    // The first campaign mission at its start hour, the ambient by hour on
    // (the default).
    AddCampaignStart(&steps, [] {
        g_playerLoop = g_StepDoubles.TacticalInputLoop;
        g_StepDoubles.TacticalInputLoop = []() -> int16_t {
            const TeamRecord* t = TeamAt(CurrentSide);
            if (g_GameTurnCounter >= 1 && t && t->control != kControlComputer && !g_playerAgain) {
                g_playerAgain = true;
                ScriptMark("player again");
            }
            return g_playerLoop();
        };
    });
    steps.push_back({nullptr, 1500, [] { MarkDarkness("mission"); }});
    AddClick<2, 5>(&steps, nullptr, 5);     // the panel's game menu
    AddClick<3, 2>(&steps, nullptr, 400);   // load game, chosen
    AddClick<2, 2>(&steps, nullptr, 5);
    AddClick<3, 1>(&steps, nullptr, 300);   // the slot, then load
    AddClick<2, 2>(&steps, nullptr, 5);
    steps.push_back({nullptr, 1500, [] { MarkDarkness("back"); }});
    // Play goes on: the turn ended from the popup of orders, the computer's
    // side plays its own, and the next turn is the player's.
    steps.push_back({nullptr, 5, [] {
                         ScriptMark("turn " + std::to_string(g_GameTurnCounter));
                         RightPressMap();
                     }});
    steps.push_back({nullptr, 4, RightReleaseMap});
    AddClick<2, 11>(&steps, nullptr, 100);
    steps.push_back({"player again", 100, [] {
                         MarkDarkness("turn " + std::to_string(g_GameTurnCounter));
                         CoreExitWithCode(0);
                     }});
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "mission dark shown as its hour Panel:[0-9a-f]+/[0-9]+,.*"
                "back dark shown as its hour Panel:[0-9a-f]+/[0-9]+,turn 0:[0-9a-f]+/[0-9]+,player again:[0-9a-f]+/[0-9]+,"
                "turn 1 dark shown as its hour Panel:[0-9a-f]+/[0-9]+\nEXIT: 0");
}

// Leaving a night mission for the front end: accepting the sound or the
// game settings there takes up the day/night switch, which must not bring
// the mission's darkness back over the front end's screens, neither on the
// options screen nor on the begin menu faded in after it. The front end's
// own colours are the begin menu's before the mission.
plat::RGB g_frontEndColours[256];
std::string ColoursShown() {
    plat::RGB live[256];
    plat::GetPalette(live);
    int moved = 0;
    for (int i = 0; i < 256; ++i)
        moved += live[i].r != g_frontEndColours[i].r || live[i].g != g_frontEndColours[i].g ||
                 live[i].b != g_frontEndColours[i].b;
    // A colour cycle moves a few entries; a dark palette moves nearly all.
    return moved < 32 ? "front end colours" : "darkness " + std::to_string(ShownDarkness());
}
template <const char* When>
void MarkColours() {
    ScriptMark(std::string(When) + " " + g_MenuTable[1].name + " in " + ColoursShown());
}
constexpr char kBeginAgain[] = "begin again";
constexpr char kSoundAccepted[] = "sound accepted";
constexpr char kSettingsAccepted[] = "settings accepted";
constexpr char kBeginAfterOptions[] = "begin after the options";

// The campaign's first mission, at night; the front end's colours are
// taken as it starts, and the front end the mission hands back to says so.
void AddNightMission(std::vector<ScriptStep>* steps) {
    AddCampaignStart(steps, [] {
        plat::GetPalette(g_frontEndColours);
        g_FlowDoubles.RunFrontEnd = [] {
            ScriptMark("front end again");
            g_real.RunFrontEnd();
        };
    });
    steps->push_back({nullptr, 1500, [] { MarkDarkness("mission"); }});
}

// Back on the begin menu: options, the sound accepted, the game settings
// accepted, back to the begin menu; the colours marked on each.
void AddOptionsAccepted(std::vector<ScriptStep>* steps) {
    steps->push_back({"front end again", 400, MarkColours<kBeginAgain>});
    AddClick<3, 4>(steps, nullptr, 5);     // options
    AddClick<2, 2>(steps, nullptr, 5);
    AddClick<2, 5>(steps, nullptr, 300);   // sound
    AddClick<2, 2>(steps, nullptr, 5);
    AddClick<2, 2>(steps, nullptr, 300);   // accepted
    steps->push_back({nullptr, 300, MarkColours<kSoundAccepted>});
    AddClick<2, 6>(steps, nullptr, 5);     // game settings
    AddClick<2, 2>(steps, nullptr, 5);
    AddClick<3, 2>(steps, nullptr, 300);   // accepted
    steps->push_back({nullptr, 300, MarkColours<kSettingsAccepted>});
    AddClick<2, 3>(steps, nullptr, 5);     // back to the begin menu
    steps->push_back({nullptr, 400, [] {
                          MarkColours<kBeginAfterOptions>();
                          CoreExitWithCode(0);
                      }});
}
constexpr char kFrontEndKeptItsColours[] =
    "front end again:[0-9a-f]+/[0-9]+,begin again Buttons in front end colours:[0-9a-f]+/[0-9]+,"
    "sound accepted Choices in front end colours:[0-9a-f]+/[0-9]+,"
    "settings accepted Choices in front end colours:[0-9a-f]+/[0-9]+,"
    "begin after the options Buttons in front end colours:[0-9a-f]+/[0-9]+\nEXIT: 0";

TEST_F(FrontEndScript, FrontEndAfterAQuitMissionKeepsItsColoursWhenOptionsAreAccepted) {
    g_playOn = true;
    std::vector<ScriptStep> steps;
    AddNightMission(&steps);
    AddClick<2, 5>(&steps, nullptr, 5);     // the panel's game menu
    AddClick<3, 1>(&steps, nullptr, 400);   // quit the mission
    AddClick<2, 2>(&steps, nullptr, 5);
    steps.push_back({nullptr, 200, Press<2, 13>});   // the question: yes
    steps.push_back({nullptr, 4, Release});
    AddOptionsAccepted(&steps);
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                std::string("mission dark shown as its hour Panel:[0-9a-f]+/[0-9]+,.*") + kFrontEndKeptItsColours);
}

// The same night mission lost: every turn ended from the popup of orders,
// the computer's side playing its own, until the turn limit ends it. The
// two reports of the loss and the campaign's failure screen are passed as
// a player passes them.
std::vector<std::string> g_turnMarks;
int16_t g_lastPlayerTurn = -1;
TEST_F(FrontEndScript, FrontEndAfterALostMissionKeepsItsColoursWhenOptionsAreAccepted) {
    g_playOn = true;
    constexpr int kTurns = 30;
    g_turnMarks.clear();
    for (int n = 0; n < kTurns; ++n) g_turnMarks.push_back("player turn " + std::to_string(n));
    g_lastPlayerTurn = -1;
    std::vector<ScriptStep> steps;
    AddNightMission(&steps);
    steps.back().act = [] {
        MarkDarkness("mission");
        g_playerLoop = g_StepDoubles.TacticalInputLoop;
        g_StepDoubles.TacticalInputLoop = []() -> int16_t {
            const TeamRecord* t = TeamAt(CurrentSide);
            if (t && t->control != kControlComputer && g_GameTurnCounter != g_lastPlayerTurn &&
                g_GameTurnCounter < int16_t(g_turnMarks.size())) {
                g_lastPlayerTurn = g_GameTurnCounter;
                ScriptMark(g_turnMarks[size_t(g_GameTurnCounter)]);
            }
            return g_playerLoop();
        };
        // The first turn's wait for an order is under way.
        g_lastPlayerTurn = g_GameTurnCounter;
        ScriptMark(g_turnMarks[0]);
    };
    for (int n = 0; n < kTurns; ++n) {
        steps.push_back({g_turnMarks[size_t(n)].c_str(), 5, RightPressMap});
        steps.push_back({nullptr, 4, RightReleaseMap});
        AddClick<2, 11>(&steps, nullptr, 100);   // end turn
    }
    steps.push_back({nullptr, 300, [] { Key(0x0D, 28); }});   // the turn limit reached
    steps.push_back({nullptr, 300, [] { Key(0x0D, 28); }});   // the mission has failed
    steps.push_back({nullptr, 300, [] {
                         plat::InjectMouseMove(320, 240);
                         plat::InjectMouseButton(1, true, 320, 240, 1);
                     }});
    steps.push_back({nullptr, 4, [] { plat::InjectMouseButton(1, false, 320, 240, 1); }});
    AddOptionsAccepted(&steps);
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                std::string("mission dark shown as its hour Panel:[0-9a-f]+/[0-9]+,.*player turn 29:[0-9a-f]+/[0-9]+,.*") +
                    kFrontEndKeptItsColours);
}

// The slot list's rows and scroll buttons as the window shows them now.
std::vector<uint8_t> ShownSlotRows() {
    const std::vector<uint8_t>& f = plat::PresentedFrame();
    std::vector<uint8_t> out;
    for (int16_t item = 1; item <= 12; ++item) {
        int16_t left = 0, top = 0, w = 0, h = 0;
        if (!MenuGetAttr(3, item, kAttrX, &left) || !MenuGetAttr(3, item, kAttrY, &top) ||
            !MenuGetAttr(3, item, kAttrWidth, &w) || !MenuGetAttr(3, item, kAttrHeight, &h))
            continue;
        for (int y = std::max<int>(top, 0); y < std::min<int>(top + h, 480); ++y)
            for (int x = std::max<int>(left, 0); x < std::min<int>(left + w, 640); ++x)
                out.push_back(size_t(y) * 640 + size_t(x) < f.size() ? f[size_t(y) * 640 + size_t(x)] : 0);
    }
    return out;
}
std::vector<uint8_t> g_firstRows;

// The load screen fades in showing its list: the frame on the window when
// the screen first waits for the player already has the descriptions and
// the scroll button it keeps showing, not empty rows filled a frame later.
TEST_F(FrontEndScript, LoadScreenFadesInWithItsListFilled) {
    // More slots than rows, so the list also offers to scroll.
    for (int slot = 1; slot <= 12; ++slot)
        ASSERT_TRUE(WriteListedSlot(slot, ("Slot " + std::to_string(slot)).c_str()));
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] { ScriptMark("begin"); }});
    AddClick<3, 2>(&steps, nullptr, 5);   // load game
    AddClick<2, 2>(&steps, nullptr, 5);
    steps.push_back({nullptr, 0,
                     [] {
                         g_firstRows = ShownSlotRows();
                         ScriptMark("load screen shown");
                     },
                     [] { return PaletteShown == 1 && std::string(g_MenuTable[2].name) == "Slots"; }});
    steps.push_back({nullptr, 100, [] {
                         ScriptMark(ShownSlotRows() == g_firstRows ? "rows as first shown" : "rows filled after");
                         CoreExitWithCode(0);
                     }});
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "load screen shown:[0-9a-f]+/[0-9]+,rows as first shown:[0-9a-f]+/[0-9]+\nEXIT: 0");
}

// From the begin menu to the new game's choice (4 single scenario, 5
// custom mission), accepted.
template <int16_t Choice>
void AddNewGame(std::vector<ScriptStep>* steps) {
    AddClick<3, 1>(steps, nullptr, 5);
    AddClick<2, 2>(steps, nullptr, 5);
    AddClick<2, Choice>(steps, nullptr, 300);
    AddClick<2, 6>(steps, nullptr, 5);
}

// On the squad screen: two soldiers taken and accepted; the outfitting of
// the first then starts the mission.
void AddTwoSoldiersAndStart(std::vector<ScriptStep>* steps) {
    AddClick<1, 9>(steps, nullptr, 5);
    AddClick<1, 10>(steps, nullptr, 5);
    AddClick<1, 2>(steps, nullptr, 5);
    steps->push_back({nullptr, 300, [] { ScriptMark("outfit"); }});
    AddClick<4, 1>(steps, nullptr, 5);
}

// A custom mission: the chooser's first map (the sample folder sorted) goes
// by name to the mission set-up, with no squad choice and no outfitting.
TEST_F(FrontEndScript, CustomMissionReachesTheMissionWithItsMap) {
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] { ScriptMark("begin"); }});
    AddNewGame<5>(&steps);   // custom mission
    steps.push_back({nullptr, 300, MarkAndShoot<kCustomShot, kCustomMark>});
    AddClick<3, 1>(&steps, nullptr, 5);
    AddClick<2, 2>(&steps, nullptr, 20);
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "chooser:[0-9a-f]+/[0-9]+(,shot [^,]+)?,custom mission mode 2 map Ambush.MAP:[0-9a-f]+/[0-9]+\nEXIT: 0");
}

// A single scenario: the sixth entry sets stage 5, its briefing plays, its
// map comes from the scenario folder, then the squad is chosen and
// outfitted and the mission starts with it.
TEST_F(FrontEndScript, SingleScenarioReachesTheMissionOnItsMap) {
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] { ScriptMark("begin"); }});
    AddNewGame<4>(&steps);   // single scenario
    steps.push_back({nullptr, 300, MarkAndShoot<kScenarioShot, kScenarioMark>});
    AddClick<3, 6>(&steps, nullptr, 5);
    AddClick<2, 2>(&steps, nullptr, 5);
    // The briefing and the map's loading, then the squad screen.
    steps.push_back({nullptr, 1500, [] { ScriptMark(std::string("squad ") + g_MenuTable[1].name); }});
    AddTwoSoldiersAndStart(&steps);
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "scenarios:[0-9a-f]+/[0-9]+(,shot [^,]+)?,squad Squad:[0-9a-f]+/[0-9]+,outfit:[0-9a-f]+/[0-9]+,"
                "loaded Scenario: Normandy stage 5:[0-9a-f]+/[0-9]+,mission mode 3 squad 4 5 :[0-9a-f]+/[0-9]+\nEXIT: 0");
}

// The text of an item of menu 2, where the front end's screens keep their
// titles (the chooser's first item, the squad screen's second).
std::string ItemText(int16_t item) {
    char text[64] = {};
    MenuGetItemText(2, item, text, sizeof text);
    return text;
}
// The screen of that title is up and lit: it takes clicks.
template <int16_t Item, const char* Title>
bool TitleShown() {
    return ItemText(Item) == Title && !PaletteBlack;
}
template <int16_t Item>
void MarkTitle() {
    ScriptMark(ItemText(Item));
}
constexpr char kScenarioTitle[] = "Single Scenario";
constexpr char kSquadTitle[] = "Choose Your Squad";

// Back on the squad screen of a single scenario leads back to the
// scenario chooser, and the scenario then chosen is the one played, on its
// own map.
TEST_F(FrontEndScript, SingleScenarioSquadBackReturnsToTheChooser) {
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] { ScriptMark("begin"); }});
    AddNewGame<4>(&steps);   // single scenario
    steps.push_back({nullptr, 5, MarkTitle<1>, TitleShown<1, kScenarioTitle>});
    AddClick<3, 6>(&steps, nullptr, 5);
    AddClick<2, 2>(&steps, nullptr, 5);
    steps.push_back({nullptr, 5, MarkTitle<2>, TitleShown<2, kSquadTitle>});
    AddClick<1, 3>(&steps, nullptr, 5);     // back
    steps.push_back({nullptr, 5, MarkTitle<1>, TitleShown<1, kScenarioTitle>});
    AddClick<3, 1>(&steps, nullptr, 5);
    AddClick<2, 2>(&steps, nullptr, 5);
    steps.push_back({nullptr, 5, MarkTitle<2>, TitleShown<2, kSquadTitle>});
    AddTwoSoldiersAndStart(&steps);
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "Single Scenario:[0-9a-f]+/[0-9]+,Choose Your Squad:[0-9a-f]+/[0-9]+,Single Scenario:[0-9a-f]+/[0-9]+,"
                "Choose Your Squad:[0-9a-f]+/[0-9]+,outfit:[0-9a-f]+/[0-9]+,"
                "loaded Scenario: Kasserine Pass stage 0:[0-9a-f]+/[0-9]+,mission mode 3 squad 4 5 :[0-9a-f]+/[0-9]+\nEXIT: 0");
}

// "Back" on the outfitting screen, in the first campaign mission and in a
// single scenario: the squad screen comes back with the map as it was (its
// title, changed while the outfitting showed, stays: no briefing and no
// loading ran between); the squad then accepted again goes to its kit and
// the mission on that map.
bool OutfittingShown() { return OutfitCurrent().open && !PaletteBlack; }
void MarkOutfitAndTouchTheMap() {
    ScriptMark("outfit");
    g_MissionText.title = "Kept";
}
template <int16_t Choice, int16_t Scenario>
void AddOutfittingBackAndAgain(std::vector<ScriptStep>* steps) {
    steps->push_back({"frontend", 400, [] { ScriptMark("begin"); }});
    AddNewGame<Choice>(steps);
    if (Scenario > 0) {
        steps->push_back({nullptr, 5, [] {}, TitleShown<1, kScenarioTitle>});
        AddClick<3, Scenario>(steps, nullptr, 5);
        AddClick<2, 2>(steps, nullptr, 5);
    }
    steps->push_back({nullptr, 5, [] {}, TitleShown<2, kSquadTitle>});
    AddClick<1, 9>(steps, nullptr, 5);
    AddClick<1, 10>(steps, nullptr, 5);
    AddClick<1, 2>(steps, nullptr, 5);
    steps->push_back({nullptr, 5, MarkOutfitAndTouchTheMap, OutfittingShown});
    AddClick<4, 4>(steps, nullptr, 5);   // back
    steps->push_back({nullptr, 5, [] { ScriptMark(ItemText(2) + " map " + g_MissionText.title); },
                      TitleShown<2, kSquadTitle>});
    AddClick<1, 2>(steps, nullptr, 5);
    steps->push_back({nullptr, 5, [] { ScriptMark("outfit again"); }, OutfittingShown});
    AddClick<4, 1>(steps, nullptr, 5);
}

TEST_F(FrontEndScript, OutfittingBackReturnsToTheSquadWithTheMapKept) {
    struct Case {
        const char* name;
        void (*add)(std::vector<ScriptStep>*);
        const char* mode;
    } cases[] = {
        {"campaign", AddOutfittingBackAndAgain<3, 0>, "1"},
        {"single scenario", AddOutfittingBackAndAgain<4, 1>, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ScriptStep> steps;
        c.add(&steps);
        EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                    std::string("outfit:[0-9a-f]+/[0-9]+,Choose Your Squad map Kept:[0-9a-f]+/[0-9]+,"
                                "outfit again:[0-9a-f]+/[0-9]+,loaded Kept stage 0:[0-9a-f]+/[0-9]+,mission mode ") +
                        c.mode + " squad 4 5 :[0-9a-f]+/[0-9]+\nEXIT: 0");
    }
}

// The begin menu's multiplayer entry: the colours faded out as the begin
// menu ends come back on the connection screen.
constexpr char kConnectShot[] = "frontend_connection_640x480.png";
TEST_F(FrontEndScript, MultiplayerOpensTheConnectionScreenInColour) {
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] { ScriptMark("begin"); }});
    AddClick<3, 3>(&steps, nullptr, 5);
    AddClick<2, 2>(&steps, nullptr, 5);
    steps.push_back({nullptr, 300, [] {
                         plat::RGB shown[256];
                         plat::GetPalette(shown);
                         int lit = 0;
                         for (const plat::RGB& c : shown) lit += c.r + c.g + c.b > 0;
                         ScriptMark(std::string(ConnectScreenRunning() ? "connection screen" : "elsewhere") +
                                    (lit > 128 ? " in colour" : " black"));
                         Shoot(kConnectShot);
                         CoreExitWithCode(0);
                     }});
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "begin:[0-9a-f]+/[0-9]+,connection screen in colour:[0-9a-f]+/[0-9]+.*\nEXIT: 0");
}

// Options, then difficulty: the level clicked and accepted is written, and
// the options screen shows again.
TEST_F(FrontEndScript, DifficultyChosenFromTheOptions) {
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] { ScriptMark("begin"); }});
    AddClick<3, 4>(&steps, nullptr, 5);
    AddClick<2, 2>(&steps, nullptr, 5);
    steps.push_back({nullptr, 300, MarkAndShoot<kOptionsShot, kOptionsMark>});
    AddClick<2, 2>(&steps, nullptr, 5);     // difficulty is the first highlight
    steps.push_back({nullptr, 300, MarkAndShoot<kDifficultyShot, kDifficultyMark>});
    AddClick<2, 7>(&steps, nullptr, 5);     // the hardest
    AddClick<2, 2>(&steps, nullptr, 5);
    steps.push_back({nullptr, 300, [] {
                         ScriptMark("level " + std::to_string(g_DifficultyLevel) + " file " +
                                    std::to_string(plat::FileExists("DATA/kez.OPT")) + " " + g_MenuTable[1].name);
                         CoreExitWithCode(0);
                     }});
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "options:[0-9a-f]+/[0-9]+(,shot [^,]+)?,difficulty:[0-9a-f]+/[0-9]+(,shot [^,]+)?,level 4 file 1 Choices:"
                "[0-9a-f]+/[0-9]+\nEXIT: 0");
}

// A settings switch flipped and accepted is in the options file; the next
// run of the program starts with it.
void FrontEndScript::ChangeSettingsAndRestart() {
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] { ScriptMark("begin"); }});
    AddClick<3, 4>(&steps, nullptr, 5);
    AddClick<2, 2>(&steps, nullptr, 5);
    AddClick<2, 6>(&steps, nullptr, 300);   // options: game settings
    AddClick<2, 2>(&steps, nullptr, 5);
    steps.push_back({nullptr, 300, MarkAndShoot<kSettingsShot, kSettingsMark>});
    AddClick<2, 1>(&steps, nullptr, 5);     // ambient by hour: off
    AddClick<2, 5>(&steps, nullptr, 5);     // move confirmation: on
    steps.push_back({nullptr, 20, [] { ScriptMark("flipped"); }});
    AddClick<3, 2>(&steps, nullptr, 5);     // accept
    steps.push_back({nullptr, 100, [] {
                         ScriptMark("saved " + std::to_string(GameOptions.toggle1) + " " +
                                    std::to_string(plat::FileExists("DATA/kez.OPT")));
                     }});
    AddClick<2, 5>(&steps, nullptr, 300);   // options again: audio
    AddClick<2, 2>(&steps, nullptr, 5);
    steps.push_back({nullptr, 300, MarkAndShoot<kAudioShot, kAudioMark>});
    AddClick<2, 3>(&steps, nullptr, 5);     // audio: cancel (after a change it shows)
    steps.push_back({nullptr, 300, [] { CoreExitWithCode(0); }});
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "settings:[0-9a-f]+/[0-9]+(,shot [^,]+)?,flipped:[0-9a-f]+/[0-9]+,saved 0 1:[0-9a-f]+/[0-9]+,audio:[0-9a-f]+/[0-9]+(,shot [^,]+)?\nEXIT: 0");

    // The next run reads the file at start-up.
    std::vector<ScriptStep> second;
    second.push_back({"frontend", 50, [] {
                          ScriptMark("ambient " + std::to_string(GameOptions.toggle1) + " confirm " +
                                     std::to_string(GameOptions.toggle3));
                          CoreExitWithCode(0);
                      }});
    EXPECT_EXIT(Run(std::move(second)), ::testing::ExitedWithCode(0), "ambient 0 confirm 1:");
}

TEST_F(FrontEndScript, SettingsChangedSurviveARestart) { ChangeSettingsAndRestart(); }

// The same when each run is a program started anew, as the screen-shot runs
// under a display start them (--gtest_death_test_style=threadsafe): the
// second run finds the file the first one wrote.
TEST_F(FrontEndScript, SettingsChangedSurviveARestartOfAProgramStartedAnew) {
    struct StyleBack {
        std::string style = GTEST_FLAG_GET(death_test_style);
        ~StyleBack() { GTEST_FLAG_SET(death_test_style, style); }
    } back;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ChangeSettingsAndRestart();
}

// The audio screen's Cancel puts back what was there when the screen
// opened, also what the options file does not hold: here no file exists
// and the difficulty came from the difficulty screen's back button.
TEST_F(FrontEndScript, AudioCancelKeepsTheDifficultyTheFileLacks) {
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] { ScriptMark("begin"); }});
    AddClick<3, 4>(&steps, nullptr, 5);
    AddClick<2, 2>(&steps, nullptr, 5);
    AddClick<2, 2>(&steps, nullptr, 300);   // options: difficulty
    AddClick<2, 7>(&steps, nullptr, 300);   // the hardest, highlighted
    AddClick<2, 3>(&steps, nullptr, 5);     // back: kept, not written
    AddClick<2, 5>(&steps, nullptr, 300);   // options: audio
    AddClick<2, 2>(&steps, nullptr, 5);
    steps.push_back({nullptr, 300, [] {
                         ScriptMark("audio level " + std::to_string(g_DifficultyLevel) + " " + g_MenuTable[1].name);
                     }});
    AddClick<3, 5>(&steps, nullptr, 5);     // speech off and on again: Cancel shows
    AddClick<3, 5>(&steps, nullptr, 5);
    AddClick<2, 3>(&steps, nullptr, 5);     // cancel
    steps.push_back({nullptr, 300, [] {
                         ScriptMark("cancelled level " + std::to_string(g_DifficultyLevel) + " speech " +
                                    std::to_string(GameOptions.speech) + " file " +
                                    std::to_string(plat::FileExists("DATA/kez.OPT")) + " " + g_MenuTable[1].name);
                     }});
    AddClick<2, 2>(&steps, nullptr, 5);     // options: difficulty again
    steps.push_back({nullptr, 300, [] {
                         ScriptMark("shown " + std::string(g_MenuTable[1].name) + " level " +
                                    std::to_string(g_DifficultyLevel));
                         CoreExitWithCode(0);
                     }});
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "audio level 4 [^:]*:[0-9a-f]+/[0-9]+,cancelled level 4 speech 1 file 0 [^:]*:[0-9a-f]+/[0-9]+,"
                "shown [^:]* level 4:");
}

// An options file with numbers no screen can set (a damaged disk, an
// editor) starts the game with values in the screens' ranges: an animation
// speed of days a step, a difficulty of 300.
TEST_F(FrontEndScript, OptionsOutOfRangeStartInRange) {
    GameOptionsBlock bad;
    bad.animPacing = 0x20000000;
    bad.difficulty = 300;
    bad.toggle1 = 0;   // a good value beside them is kept
    std::vector<uint8_t> bytes(2 + kOptionsBlockSize);
    bytes[0] = uint8_t(kOptionsVersion);
    bytes[1] = 0;
    EncodeOptionsBlock(bad, bytes.data() + 2);
    std::filesystem::create_directory("DATA");
    ArchStream* f = ArchOpen("DATA/kez.OPT", "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(ArchWrite(bytes.data(), int32_t(bytes.size()), f), 1);
    ASSERT_EQ(ArchClose(f), 1);

    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] {
                         ScriptMark("pacing " + std::to_string(g_AnimPacing) + " level " +
                                    std::to_string(g_DifficultyLevel) + " ambient " +
                                    std::to_string(GameOptions.toggle1));
                     }});
    AddClick<3, 4>(&steps, nullptr, 5);
    AddClick<2, 2>(&steps, nullptr, 5);
    AddClick<2, 2>(&steps, nullptr, 300);   // options: difficulty
    steps.push_back({nullptr, 300, [] {
                         ScriptMark("difficulty " + std::string(g_MenuTable[1].name) + " level " +
                                    std::to_string(g_DifficultyLevel));
                         CoreExitWithCode(0);
                     }});
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "pacing 400 level 1 ambient 0:[0-9a-f]+/[0-9]+,difficulty [^:]* level 1:");
}

// A right click where no item is (the screen's top left corner) is a
// click no front-end screen acts on: every screen must go on answering
// the left button afterwards, its back item included, and on the squad
// screen a left click on a soldier adds him (it opens no record).
void RightClick() {
    plat::InjectMouseMove(3, 3);
    plat::InjectMouseButton(3, true, 3, 3, 1);
    plat::InjectMouseButton(3, false, 3, 3, 1);
}
void AddRightClick(std::vector<ScriptStep>* steps, int passes) { steps->push_back({nullptr, passes, RightClick}); }
template <const char* Mark>
void MarkScreen() {
    ScriptMark(std::string(Mark) + " " + g_MenuTable[1].name + " depth " + std::to_string(g_ScreenStack.count));
}
constexpr char kOnNewGame[] = "new game";
constexpr char kOnBegin[] = "begin";
constexpr char kOnOptions[] = "options";
constexpr char kRightClickShot[] = "frontend_begin_menu_after_right_click_640x480.png";

TEST_F(FrontEndScript, RightClickLeavesEveryScreenAnswering) {
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, MarkScreen<kOnBegin>});
    AddRightClick(&steps, 5);
    steps.push_back({nullptr, 10, [] { Shoot(kRightClickShot); }});
    AddClick<3, 1>(&steps, nullptr, 5);   // new game, chosen
    AddClick<2, 2>(&steps, nullptr, 5);
    steps.push_back({nullptr, 300, MarkScreen<kOnNewGame>});
    AddRightClick(&steps, 5);
    AddClick<2, 2>(&steps, nullptr, 5);   // its back item
    steps.push_back({nullptr, 300, MarkScreen<kOnBegin>});
    AddRightClick(&steps, 5);
    AddClick<3, 4>(&steps, nullptr, 5);   // options
    AddClick<2, 2>(&steps, nullptr, 5);
    steps.push_back({nullptr, 300, MarkScreen<kOnOptions>});
    AddRightClick(&steps, 5);
    AddClick<2, 3>(&steps, nullptr, 5);   // its back item
    steps.push_back({nullptr, 300, MarkScreen<kOnBegin>});
    AddRightClick(&steps, 5);
    AddClick<3, 1>(&steps, nullptr, 5);
    AddClick<2, 2>(&steps, nullptr, 5);
    AddRightClick(&steps, 300);
    AddClick<2, 6>(&steps, nullptr, 5);   // campaign
    steps.push_back({nullptr, 400, [] { ScriptMark(std::string("squad ") + g_MenuTable[1].name); }});
    AddRightClick(&steps, 5);
    AddClick<1, 5>(&steps, nullptr, 5);   // the first soldier
    steps.push_back({nullptr, 20, [] {
                         ScriptMark("chosen " + std::to_string(g_MissionSquad.count) + " on " + g_MenuTable[1].name);
                         CoreExitWithCode(0);
                     }});
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "frontend:[0-9a-f]+/[0-9]+,begin Buttons depth 1:[0-9a-f]+/[0-9]+(,shot [^,]+)?,new game Choices depth 2:[0-9a-f]+/[0-9]+,"
                "begin Buttons depth 1:[0-9a-f]+/[0-9]+,options Choices depth 2:[0-9a-f]+/[0-9]+,"
                "begin Buttons depth 1:[0-9a-f]+/[0-9]+,squad Squad:[0-9a-f]+/[0-9]+,chosen 1 on Squad:[0-9a-f]+/[0-9]+\nEXIT: 0");
}

// The begin menu shows which entry a release chose: the left end of each
// entry (where its mark sits, before its text) looks the same on every
// live entry but the chosen one (a switched-off entry shows greyed and is
// left out). Read from the screen after each choice.
std::string ChosenOnScreen() {
    const std::vector<uint8_t>& f = plat::PresentedFrame();
    std::vector<std::vector<uint8_t>> ends;
    for (int16_t i = 1; i <= 6; ++i) {
        int16_t x = 0, y = 0, h = 0;
        int16_t on = 1;
        std::vector<uint8_t> end;
        MenuGetAttr(3, i, kAttrEnabled, &on);
        if (!on) {
            ends.push_back({});
            continue;
        }
        if (MenuGetAttr(3, i, kAttrX, &x) && MenuGetAttr(3, i, kAttrY, &y) && MenuGetAttr(3, i, kAttrHeight, &h))
            for (int yy = y; yy < y + h && yy < 480; ++yy)
                for (int xx = x; xx < x + 24 && xx < 640; ++xx)
                    if (size_t(yy) * 640 + size_t(xx) < f.size()) end.push_back(f[size_t(yy) * 640 + size_t(xx)]);
        ends.push_back(end);
    }
    std::string out;
    for (size_t k = 0; k < ends.size(); ++k) {
        int alike = 0;
        for (size_t j = 0; j < ends.size(); ++j) alike += j != k && ends[j] == ends[k];
        if (alike == 0 && !ends[k].empty()) out += (out.empty() ? "" : " ") + std::to_string(k + 1);
    }
    return "chosen on screen " + (out.empty() ? std::string("none") : out);
}
constexpr char kChosenShot[] = "frontend_begin_menu_chosen_640x480.png";

TEST_F(FrontEndScript, BeginMenuShowsTheChosenEntry) {
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] { ScriptMark(ChosenOnScreen()); }});
    AddClick<3, 4>(&steps, nullptr, 5);
    steps.push_back({nullptr, 20, [] {
                         ScriptMark(ChosenOnScreen());
                         Shoot(kChosenShot);
                     }});
    AddClick<3, 1>(&steps, nullptr, 5);
    steps.push_back({nullptr, 20, [] {
                         ScriptMark(ChosenOnScreen());
                         CoreExitWithCode(0);
                     }});
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "frontend:[0-9a-f]+/[0-9]+,chosen on screen none:[0-9a-f]+/[0-9]+,chosen on screen 4:[0-9a-f]+/[0-9]+"
                "(,shot [^,]+)?,chosen on screen 1:[0-9a-f]+/[0-9]+\nEXIT: 0");
}

// The weapons encyclopedia opened from the options and paged through with
// its own buttons: every entry the player sees names its item and tells
// what it is and how it is used, within the rows the screen shows.
std::vector<std::pair<int16_t, std::vector<std::string>>> g_shownEntries;

void RecordShownEntry() {
    int16_t picture = -1;
    MenuGetAttr(3, 21, kAttrSprite, &picture);
    std::vector<std::string> rows;
    char row[256] = {};
    for (int16_t n = 1; n <= 40 && MenuListGetText(3, n, row, sizeof row); ++n) rows.push_back(row);
    g_shownEntries.push_back({int16_t(picture - 176), rows});
}

void JudgeShownEntries() {
    std::string faults;
    for (size_t k = 0; k < g_shownEntries.size(); ++k) {
        const auto& [entry, rows] = g_shownEntries[k];
        std::string fault;
        if (entry != int16_t(k)) fault += " shows entry " + std::to_string(entry) + ";";
        if (rows.size() > 12) fault += " " + std::to_string(rows.size()) + " rows;";
        fault += encyclopediatest::EntryFault(entry, testsupport::JoinedRows(rows));
        if (!fault.empty()) faults += " [" + std::to_string(k) + ":" + fault + "]";
    }
    ScriptMark("entries " + std::to_string(g_shownEntries.size()) + " faults" + (faults.empty() ? " none" : faults));
}

TEST_F(FrontEndScript, WeaponsEncyclopediaPagedThroughDescribesEveryItem) {
    g_shownEntries.clear();
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] { ScriptMark("begin"); }});
    AddClick<3, 4>(&steps, nullptr, 5);     // options
    AddClick<2, 2>(&steps, nullptr, 5);
    AddClick<2, 7>(&steps, nullptr, 300);   // the weapons encyclopedia
    AddClick<2, 2>(&steps, nullptr, 5);
    steps.push_back({nullptr, 300, RecordShownEntry});
    const struct {
        void (*tab)();
        int nexts;
    } sections[] = {{nullptr, 36}, {Press<4, 2>, 8}, {Press<4, 3>, 13}};
    for (const auto& section : sections) {
        if (section.tab) {
            steps.push_back({nullptr, 5, section.tab});
            steps.push_back({nullptr, 4, Release});
            steps.push_back({nullptr, 10, RecordShownEntry});
        }
        for (int k = 0; k < section.nexts; ++k) {
            AddClick<3, 19>(&steps, nullptr, 5);
            steps.push_back({nullptr, 10, RecordShownEntry});
        }
    }
    steps.push_back({nullptr, 5, JudgeShownEntries});
    AddClick<2, 1>(&steps, nullptr, 5);     // close
    steps.push_back({nullptr, 300, [] {
                         ScriptMark(std::string("closed to ") + g_MenuTable[1].name);
                         CoreExitWithCode(0);
                     }});
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "entries 60 faults none:[0-9a-f]+/[0-9]+,closed to Choices:[0-9a-f]+/[0-9]+\nEXIT: 0");
}

// The personnel record of a soldier, opened from the squad choice with a
// right click: its item rows show the item's picture, and resting the
// pointer on a row names the item in a help box; the rank insignia names
// the rank the same way. The record then closes back to the squad choice.
template <int16_t M, int16_t I>
void RightPress() {
    if (!testsupport::MenuItemCentre(M, I, &g_x, &g_y)) g_x = g_y = 1;
    plat::InjectMouseMove(g_x, g_y);
    plat::InjectMouseButton(3, true, g_x, g_y, 1);
}
void RightRelease() { plat::InjectMouseButton(3, false, g_x, g_y, 1); }
template <int16_t M, int16_t I>
void RestOn() {
    if (!testsupport::MenuItemCentre(M, I, &g_x, &g_y)) g_x = g_y = 1;
    plat::InjectMouseMove(g_x, g_y);
}
template <int16_t M, int16_t I>
void MarkHelp() {
    Rect16 box{};
    MenuTooltipShown(&box);
    const bool shown = box.right > box.left && box.bottom > box.top;
    ScriptMark(std::string(g_MenuTable[1].name) + " " + std::to_string(M) + "/" + std::to_string(I) +
               (shown ? " help shown" : " no help"));
}

// From the begin menu to the squad choice of a new campaign.
void AddSquadChoice(std::vector<ScriptStep>* steps) {
    steps->push_back({"frontend", 400, [] { ScriptMark("begin"); }});
    AddClick<3, 1>(steps, nullptr, 5);
    AddClick<2, 2>(steps, nullptr, 5);
    AddClick<2, 6>(steps, nullptr, 300);
}

TEST_F(FrontEndScript, PersonnelRecordNamesItsItemsAndRankOnHover) {
    std::vector<ScriptStep> steps;
    AddSquadChoice(&steps);
    steps.push_back({nullptr, 400, RightPress<1, 5>});
    steps.push_back({nullptr, 4, RightRelease});
    steps.push_back({nullptr, 300, RestOn<2, 30>});
    steps.push_back({nullptr, 300, MarkHelp<2, 30>});
    AddClick<20, 81>(&steps, nullptr, 5);   // the arms page
    steps.push_back({nullptr, 50, RestOn<3, 1>});
    steps.push_back({nullptr, 300, MarkHelp<3, 1>});
    steps.push_back({nullptr, 5, RestOn<4, 1>});
    steps.push_back({nullptr, 300, MarkHelp<4, 1>});
    AddClick<20, 87>(&steps, nullptr, 5);   // the kit page
    steps.push_back({nullptr, 50, RestOn<5, 1>});
    steps.push_back({nullptr, 300, MarkHelp<5, 1>});
    AddClick<20, 89>(&steps, nullptr, 5);
    steps.push_back({nullptr, 300, [] {
                         ScriptMark(std::string("closed to ") + g_MenuTable[1].name);
                         CoreExitWithCode(0);
                     }});
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "Statistics 2/30 help shown:[0-9a-f]+/[0-9]+,Statistics 3/1 help shown:[0-9a-f]+/[0-9]+,"
                "Statistics 4/1 help shown:[0-9a-f]+/[0-9]+,Statistics 5/1 help shown:[0-9a-f]+/[0-9]+,"
                "closed to Squad:[0-9a-f]+/[0-9]+\nEXIT: 0");
}

// The platoon's table, opened with the squad choice's records button, as a
// player first meets it: its heading names it, a line under it says how to
// read it, and resting the pointer on a column's heading or on a row's rank
// insignia shows what it means (the headings alone are two letters each).
template <int16_t M, int16_t I>
void MarkHelpText() {
    Rect16 box{};
    MenuTooltipShown(&box);
    char help[256] = {};
    MenuGetItemHelp(M, I, help, sizeof help);
    ScriptMark(std::string(g_MenuTable[1].name) + " " + std::to_string(M) + "/" + std::to_string(I) +
               (box.right > box.left && box.bottom > box.top ? " help shown: " : " no help: ") + help);
}
void MarkTableHeading() {
    char title[256] = {}, hint[256] = {};
    MenuGetItemText(16, 1, title, sizeof title);
    MenuGetItemText(16, 2, hint, sizeof hint);
    ScriptMark(std::string(g_MenuTable[1].name) + " heading " + title + " / " + hint);
}

TEST_F(FrontEndScript, PlatoonTableNamesItselfAndExplainsItsColumnsOnHover) {
    std::vector<ScriptStep> steps;
    AddSquadChoice(&steps);
    AddClick<1, 4>(&steps, nullptr, 400);     // records
    steps.push_back({nullptr, 300, MarkTableHeading});
    steps.push_back({nullptr, 5, RestOn<4, 6>});
    steps.push_back({nullptr, 300, MarkHelpText<4, 6>});
    steps.push_back({nullptr, 5, RestOn<8, 6>});
    steps.push_back({nullptr, 300, MarkHelpText<8, 6>});
    steps.push_back({nullptr, 5, RestOn<14, 6>});
    steps.push_back({nullptr, 300, MarkHelpText<14, 6>});
    // The headings over the rows' award, misconduct and rank boxes, which
    // stay empty for a soldier without a medal or a misconduct mark.
    steps.push_back({nullptr, 5, RestOn<16, 4>});
    steps.push_back({nullptr, 300, MarkHelpText<16, 4>});
    steps.push_back({nullptr, 5, RestOn<16, 6>});
    steps.push_back({nullptr, 300, MarkHelpText<16, 6>});
    steps.push_back({nullptr, 5, RestOn<16, 8>});
    steps.push_back({nullptr, 300, MarkHelpText<16, 8>});
    steps.push_back({nullptr, 5, RestOn<3, 13>});   // the first row's rank insignia
    steps.push_back({nullptr, 300, [] {
                         MarkHelpText<3, 13>();
                         CoreExitWithCode(0);
                     }});
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "Arrows heading Platoon Records / Rest the pointer on a heading or an icon to see what it means:[^,]*,"
                "Arrows 4/6 help shown: Nx: points still needed for the next rank:[^,]*,"
                "Arrows 8/6 help shown: Wp: weapons rating, his aim with firearms:[^,]*,"
                "Arrows 14/6 help shown: Sk: skill, his action points each turn:[^,]*,"
                "Arrows 16/4 help shown: Aw: a medal when he holds awards, click it to see them:[^,]*,"
                "Arrows 16/6 help shown: Mc: a red mark for misconduct, click it for the report:[^,]*,"
                "Arrows 16/8 help shown: Rk: his rank, after this mission's promotions:[^,]*,"
                "Arrows 3/13 help shown: Rank:[0-9a-f]+/[0-9]+\nEXIT: 0");
}

// The record's arms and kit pages name what they list and the count's
// column, and each row shows the item's name on a plate as wide as a name
// needs (not a small numbered tag).
template <int16_t M, int16_t Caption, int16_t Count>
void MarkItemPage() {
    char caption[256] = {}, count[256] = {};
    MenuGetItemText(M, Caption, caption, sizeof caption);
    MenuGetItemText(M, Count, count, sizeof count);
    int16_t width = 0;
    MenuGetAttr(M, 1, kAttrFirstWidth, &width);
    ScriptMark(std::string(caption) + " / " + count + " plate " + (width >= 150 ? "wide" : std::to_string(width)));
}

TEST_F(FrontEndScript, RecordPagesNameTheirListsAndShowItemNamePlates) {
    std::vector<ScriptStep> steps;
    AddSquadChoice(&steps);
    steps.push_back({nullptr, 400, RightPress<1, 5>});
    steps.push_back({nullptr, 4, RightRelease});
    AddClick<20, 81>(&steps, nullptr, 300);   // the arms page
    steps.push_back({nullptr, 50, MarkItemPage<3, 7, 8>});
    AddClick<20, 87>(&steps, nullptr, 5);     // the kit page
    steps.push_back({nullptr, 50, [] {
                         MarkItemPage<5, 12, 13>();
                         CoreExitWithCode(0);
                     }});
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "Weapons and ammunition / Count plate wide:[0-9a-f]+/[0-9]+,"
                "Equipment / Count plate wide:[0-9a-f]+/[0-9]+\nEXIT: 0");
}

// The outfitting screen's figure opens the soldier's record. An item just
// taken from the stock and put into his pack gives the arms page one entry
// more than it has rows: the down arrow brings the last one in.
void MarkArmsRows() {
    std::string rows;
    for (int16_t r = 1; r <= 4; ++r) {
        int16_t entry = -1;
        MenuGetAttr(3, r, kAttrState, &entry);
        rows += " " + std::to_string(entry);
    }
    int16_t count = 0, entry = -1, master = -1, category = -1, def = -1;
    MenuListGetAttr(3, 1, kListAttrCount, &count);
    MenuGetAttr(3, 4, kAttrState, &entry);
    MenuListGetAttr(3, entry, kListAttrData, &master);
    char name[64] = "none";
    if (GetMasterListEntry(master, &category, &def) == 1) GetItemName(category, def, name, sizeof name);
    ScriptMark(std::string(g_MenuTable[1].name) + " arms rows" + rows + " of " + std::to_string(count) + ", last " + name);
}

TEST_F(FrontEndScript, RecordFromTheOutfittingScrollsToTheItemJustTaken) {
    std::vector<ScriptStep> steps;
    AddSquadChoice(&steps);
    AddClick<1, 5>(&steps, nullptr, 400);
    AddClick<1, 2>(&steps, nullptr, 5);
    // The outfitting screen: the stock's second row (the pistol's
    // ammunition) into an empty cell of the first soldier's pack.
    AddClick<6, 2>(&steps, nullptr, 300);
    AddClick<7, 9>(&steps, nullptr, 5);
    steps.push_back({nullptr, 5, RightPress<15, 1>});
    steps.push_back({nullptr, 4, RightRelease});
    AddClick<20, 81>(&steps, nullptr, 300);   // the arms page
    steps.push_back({nullptr, 50, MarkArmsRows});
    AddClick<3, 6>(&steps, nullptr, 5);       // down
    steps.push_back({nullptr, 50, [] {
                         MarkArmsRows();
                         CoreExitWithCode(0);
                     }});
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "Statistics arms rows 1 2 3 4 of 5, last 45 ACP \\(7\\):[0-9a-f]+/[0-9]+,"
                "Statistics arms rows 2 3 4 5 of 5, last 30'06 Springfield \\(8\\):[0-9a-f]+/[0-9]+\nEXIT: 0");
}

// The load gauge's "load of capacity" stays on its plate: no stroke of a
// figure lies beside it, neither with two digits nor after the load has
// dropped to one (a wider text of before would leave its last figure).
void MarkGaugeText() {
    constexpr int16_t kGauge = 16;
    int16_t x = 0, y = 0, w = 0, h = 0, colour = -1;
    MenuGetAttr(kGauge, 1, kAttrX, &x);
    MenuGetAttr(kGauge, 1, kAttrY, &y);
    MenuGetAttr(kGauge, 1, kAttrWidth, &w);
    MenuGetAttr(kGauge, 1, kAttrHeight, &h);
    MenuGetAttr(kGauge, 1, kAttrColour, &colour);
    const std::vector<uint8_t>& frame = plat::PresentedFrame();
    const int fw = PortDrawWidth(&ScreenPort);
    int inside = 0, beside = 0;
    for (int py = y; py < y + h; ++py)
        for (int px = x - 16; px < x + w + 16; ++px) {
            if (px < 0 || px >= fw || size_t(py) * size_t(fw) + size_t(px) >= frame.size()) continue;
            if (frame[size_t(py) * size_t(fw) + size_t(px)] != colour) continue;
            (px >= x && px < x + w ? inside : beside) += 1;
        }
    char text[32] = {};
    MenuGetItemText(kGauge, 1, text, sizeof text);
    ScriptMark(std::string(text) + (inside > 0 ? " drawn" : " not drawn") + (beside > 0 ? ", strokes beside the plate" : ", on its plate"));
}

TEST_F(FrontEndScript, LoadGaugeTextStaysOnItsPlate) {
    std::vector<ScriptStep> steps;
    AddSquadChoice(&steps);
    AddClick<1, 5>(&steps, nullptr, 400);
    AddClick<1, 2>(&steps, nullptr, 5);
    steps.push_back({nullptr, 300, MarkGaugeText});
    // The rifle and the radio lifted and each put back into the stock with
    // the right button: the load falls from 15 to 7.
    AddClick<7, 1>(&steps, nullptr, 5);
    steps.push_back({nullptr, 5, RightPress<7, 5>});
    steps.push_back({nullptr, 4, RightRelease});
    AddClick<8, 1>(&steps, nullptr, 5);
    steps.push_back({nullptr, 5, RightPress<7, 5>});
    steps.push_back({nullptr, 4, RightRelease});
    steps.push_back({nullptr, 50, [] {
                         MarkGaugeText();
                         CoreExitWithCode(0);
                     }});
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "15 of 32 drawn, on its plate:[0-9a-f]+/[0-9]+,7 of 32 drawn, on its plate:[0-9a-f]+/[0-9]+\nEXIT: 0");
}

// The administration table opened from the squad choice, on a platoon
// whose first soldier misbehaved: a click on his misconduct icon shows the
// disciplinary verdict, and a click there brings the table back, lit, still
// answering its buttons.
std::string PaletteState() { return PaletteBlack ? "dark" : "lit"; }

TEST_F(FrontEndScript, DisciplinaryVerdictReturnsToTheLitTable) {
    std::vector<ScriptStep> steps;
    AddSquadChoice(&steps);
    steps.push_back({nullptr, 400, [] {
                         // The first soldier's record as a mission's friendly fire leaves it.
                         MsnChar* c = PlatoonAt(0);
                         c->misconduct = 40;
                         c->misconductState[0] = 0;
                         Press<1, 4>();
                     }});
    steps.push_back({nullptr, 4, Release});
    steps.push_back({nullptr, 300, [] { ScriptMark(std::string("table ") + g_MenuTable[1].name + " " + PaletteState()); }});
    AddClick<3, 12>(&steps, nullptr, 5);   // the first row's misconduct icon
    steps.push_back({nullptr, 300, [] {
                         ScriptMark(std::string("verdict ") + g_MenuTable[1].name + " " + PaletteState());
                         g_x = 320, g_y = 240;
                         plat::InjectMouseMove(g_x, g_y);
                         plat::InjectMouseButton(1, true, g_x, g_y, 1);
                     }});
    steps.push_back({nullptr, 4, Release});
    steps.push_back({nullptr, 300, [] { ScriptMark(std::string("back to ") + g_MenuTable[1].name + " " + PaletteState()); }});
    AddClick<2, 2>(&steps, nullptr, 5);   // done
    steps.push_back({nullptr, 300, [] {
                         ScriptMark(std::string("closed to ") + g_MenuTable[1].name + " " + PaletteState());
                         CoreExitWithCode(0);
                     }});
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "table Arrows lit:[0-9a-f]+/[0-9]+,verdict Title2 lit:[0-9a-f]+/[0-9]+,"
                "back to Arrows lit:[0-9a-f]+/[0-9]+,closed to Squad lit:[0-9a-f]+/[0-9]+\nEXIT: 0");
}

// The credits from a fresh start: black behind the text, whatever the
// ports held before. A frame of the credits has only black, the rows' dark
// plates and the text colours in it outside the page's own picture (a
// portrait, with colours of its own); a stale picture behind them brings
// in dozens of colours.
constexpr char kCreditsShot[] = "credits_640x480.png";
int g_creditsLooks = 0;
// Looked at again and again until the scrolling text has come up (the
// lead-in lines are blank), at the latest on the last look.
void MarkCredits() {
    const std::vector<uint8_t>& f = plat::PresentedFrame();
    int16_t left = 0, top = 0, w = 0, h = 0;   // the picture's box, when the page shows one
    if (!MenuGetAttr(4, 1, kAttrX, &left) || !MenuGetAttr(4, 1, kAttrY, &top) ||
        !MenuGetAttr(4, 1, kAttrWidth, &w) || !MenuGetAttr(4, 1, kAttrHeight, &h))
        w = h = 0;
    bool seen[256] = {};
    int colours = 0;
    for (size_t at = 0; at < f.size(); ++at) {
        const int x = int(at % 640), y = int(at / 640);
        if (x >= left && x < left + w && y >= top && y < top + h) continue;
        if (!seen[f[at]]) seen[f[at]] = true, ++colours;
    }
    if (!seen[94] && ++g_creditsLooks < 60) return;
    ScriptMark(std::string("credits ") + g_MenuTable[1].name + (colours <= 12 ? " clean" : " " + std::to_string(colours) + " colours"));
    Shoot(kCreditsShot);
    CoreExitWithCode(0);
}

TEST_F(FrontEndScript, CreditsShowOnBlack) {
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] { ScriptMark("begin"); }});
    AddClick<3, 5>(&steps, nullptr, 5);
    AddClick<2, 2>(&steps, nullptr, 5);
    for (int k = 0; k < 60; ++k) steps.push_back({nullptr, 100, MarkCredits});
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "begin:[0-9a-f]+/[0-9]+,credits Page clean:[0-9a-f]+/[0-9]+(,shot [^,]+)?\nEXIT: 0");
}

// A seeded random player: every few passes a left click, a right click, a
// double click, Enter or Esc somewhere, for thousands of passes. Now and
// then, on a screen that has a back item, it clicks that item and checks
// a few passes later that the screen was left: no mix of buttons leaves a
// screen deaf. The front end must neither hang (the watchdog) nor let its
// stack grow without bound; the run ends with code 0, by the exit question
// or at the end of the script.
uint32_t g_seed = 12345;
int g_monkeyPasses = 0;
int16_t g_deepest = 0;
int g_leaveChecks = 0;
struct BackItem {
    int16_t code;       // the screen's code on top of the stack
    const char* menu;   // the name of its first menu
    int16_t m, i;
};
constexpr BackItem kBackItems[] = {
    {8, "Choices", 2, 2}, {4, "Choices", 2, 3}, {16, "Choices", 2, 3}, {13, "Squad", 1, 3},
};
const BackItem* g_probe = nullptr;
int16_t g_probeCount = 0;

std::string Where() { return std::string(g_MenuTable[1].name) + " code " + std::to_string(g_ScreenStack.entries[0]); }

void MonkeyPass() {
    g_seed = g_seed * 1103515245u + 12345u;
    const uint32_t r = g_seed >> 8;
    const int pass = g_monkeyPasses++;
    const int step = pass % 6;
    if (g_ScreenStack.count > g_deepest) g_deepest = g_ScreenStack.count;
    if (g_probe) {
        // The back item was clicked 36 passes ago: the screen must be gone.
        if (step != 0 || pass % 36 != 0) return;
        const bool left = g_ScreenStack.entries[0] != g_probe->code || g_ScreenStack.count != g_probeCount ||
                          std::string(g_MenuTable[1].name) != g_probe->menu;
        if (!left) {
            ScriptMark("stuck on " + Where());
            CoreExitWithCode(6);
        }
        ++g_leaveChecks;
        g_probe = nullptr;
        return;
    }
    if (step == 0 && pass % 120 == 0) {
        for (const BackItem& b : kBackItems)
            if (g_ScreenStack.entries[0] == b.code && std::string(g_MenuTable[1].name) == b.menu &&
                testsupport::MenuItemCentre(b.m, b.i, &g_x, &g_y)) {
                g_probe = &b;
                g_probeCount = g_ScreenStack.count;
                plat::InjectMouseMove(g_x, g_y);
                plat::InjectMouseButton(1, true, g_x, g_y, 1);
                plat::InjectMouseButton(1, false, g_x, g_y, 1);
                return;
            }
    }
    if (step == 0) {
        g_x = int(r % 640);
        g_y = int((r / 640) % 480);
        plat::InjectMouseMove(g_x, g_y);
        // The begin menu's Exit entry would end the run before the script
        // does, with its checks unmade: the player leaves it alone.
        int16_t hm = 0, hi = 0;
        if (g_ScreenStack.entries[0] == kScreenBegin && MenuItemHitTest(int16_t(g_x), int16_t(g_y), &hm, &hi) && hm == 3 &&
            hi == 6)
            return;
        switch (r % 11) {
            case 0: Key(0x1B, 1); break;   // Esc
            case 1: Key(0x0D, 28); break;  // Enter
            case 2:
            case 3: plat::InjectMouseButton(3, true, g_x, g_y, 1); break;
            case 4:
                // A double click: a click, then the second press.
                plat::InjectMouseButton(1, true, g_x, g_y, 1);
                plat::InjectMouseButton(1, false, g_x, g_y, 1);
                plat::InjectMouseButton(1, true, g_x, g_y, 2);
                break;
            default: plat::InjectMouseButton(1, true, g_x, g_y, 1); break;
        }
    } else if (step == 3) {
        if (CoreInput.rightDown) plat::InjectMouseButton(3, false, g_x, g_y, 1);
        Release();
    }
}

TEST_F(FrontEndScript, RandomClicksNeverHang) {
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 300, [] { ScriptMark("monkey"); }});
    for (int k = 0; k < 6000; ++k) steps.push_back({nullptr, 1, MonkeyPass});
    steps.push_back({nullptr, 1, [] {
                         ScriptMark((g_deepest <= 12 ? "bounded" : "deep " + std::to_string(g_deepest)) + " left " +
                                    std::to_string(g_leaveChecks));
                         CoreExitWithCode(g_deepest <= 12 ? 0 : 5);
                     }});
    EXPECT_EXIT(Run(std::move(steps)),
        ::testing::ExitedWithCode(0), "monkey:.*,bounded left [1-9][0-9]*:[^,]*\nEXIT: 0");
}

}  // namespace

// The custom chooser's maps that carry start tokens for network play, each
// played as a custom mission: chosen with the chooser's scroll button and a
// click on its row, it starts with the map's own soldiers, animated, the
// player's side among them, and no box comes up. Such a map whose soldiers
// had no class records showed "AddIdxEntry" boxes and was lost at once.
int16_t g_pickRow = 0;
void PressPickedRow() {
    if (!testsupport::MenuItemCentre(3, g_pickRow, &g_x, &g_y)) g_x = g_y = 1;
    plat::InjectMouseMove(g_x, g_y);
    plat::InjectMouseButton(1, true, g_x, g_y, 1);
}
void MarkCustomPlay() {
    std::string boxes;
    for (const plat::BoxRecord& b : plat::MessageBoxLog()) boxes += " [" + b.caption + ": " + b.text + "]";
    int16_t ours = 0, theirs = 0, unarmed = 0;
    for (int16_t s = 0; s < kMissionSlots; ++s) {
        if (!IsPlacementSlotUsed(s)) continue;
        (g_MsnChar[s].playerControlled ? ours : theirs)++;
        // A soldier of ours with no firearm in hand has nothing to fire.
        const int16_t held = g_MsnChar[s].heldItem;
        if (g_MsnChar[s].playerControlled && (held < 0 || GetItemCategory(held) != 1)) ++unarmed;
    }
    ScriptMark("playing " + std::string(g_MenuTable[1].name) + " ours " + std::to_string(ours) + " theirs " +
               std::to_string(theirs) + " unarmed " + std::to_string(unarmed) + " boxes" +
               (boxes.empty() ? std::string(" none") : boxes));
    CoreExitWithCode(0);
}

// The custom chooser listing the maps of the folder (the running program's
// own data root's Custom_G when empty) scrolled with its forward button until
// the map is in view, its row clicked and accepted; the mission played into
// its tactical screen.
void FrontEndScript::PlayCustomMap(const std::string& folder, const std::string& name, const std::string& unarmed,
                                   const std::string& theirs, const std::string& ours) {
    namespace fs = std::filesystem;
    const std::string listed = folder.empty() ? testsupport::SampleRoot() + "/Custom_G" : folder;
    auto upper = [](std::string t) {
        for (char& ch : t) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        return t;
    };
    std::vector<std::string> maps;
    for (const auto& e : fs::directory_iterator(listed))
        if (upper(e.path().extension().string()) == ".MAP") maps.push_back(e.path().stem().string());
    std::sort(maps.begin(), maps.end(), [&](const std::string& a, const std::string& b) { return upper(a) < upper(b); });
    const auto at = std::find(maps.begin(), maps.end(), name);
    ASSERT_NE(at, maps.end());
    const int entry = int(at - maps.begin()) + 1;
    g_playOn = true;
    g_pickRow = int16_t(std::min(entry, 10));
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] {
                         g_FlowDoubles.StartMission = [](const char* map) -> int16_t {
                             const std::string path = map ? map : "";
                             ScriptMark("starting " + path.substr(path.find_last_of("\\/") + 1));
                             return g_real.StartMission(map);
                         };
                         WatchFirstOrders();
                         ScriptMark("begin");
                     }});
    AddNewGame<5>(&steps);   // custom mission
    for (int k = 10; k < entry; ++k) AddClick<3, 16>(&steps, nullptr, k == 10 ? 300 : 5);
    steps.push_back({nullptr, entry > 10 ? 5 : 300, PressPickedRow});
    steps.push_back({nullptr, 4, Release});
    AddClick<2, 2>(&steps, nullptr, 5);
    AddOpeningBoxClosed(&steps);
    steps.push_back({nullptr, 1500, MarkCustomPlay});
    EXPECT_EXIT(Run(std::move(steps)), ::testing::ExitedWithCode(0),
                "starting " + name + "\\.MAP:[0-9a-f]+/[0-9]+,playing Panel ours " + ours + " theirs " + theirs + " unarmed " +
                    unarmed + " boxes none:");
}

// The start-token maps: "Lone" is a mission against the Germans; the
// network maps played alone bring the squad in on their start points and
// nobody else (their descriptions say they are for network games). Each
// plays with a squad, every man of it armed, not one unarmed private.
TEST_F(FrontEndScript, CustomMissionsOnTheStartTokenMapsPlayWithTheirOwnSoldiers) {
    struct Case {
        const char* name;
        const char* theirs;
    } cases[] = {{"Sample", "0"}, {"Lone", "[1-9][0-9]*"}, {"Corners", "0"}, {"Melee", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayCustomMap("", c.name, "0", c.theirs, "([2-9]|[1-9][0-9])");
    }
}

// A custom mission has no outfitting: the squad plays with what the map
// gives it, so on the sample custom missions (one in the list's first rows,
// one and the last reached by scrolling) every soldier of ours has a firearm
// in hand against the armed Germans.
TEST_F(FrontEndScript, CustomMissionsArmTheirOwnSquad) {
    for (const char* name : {"Ambush", "Quarry", "Village"}) {
        SCOPED_TRACE(name);
        PlayCustomMap("", name, "0");
    }
}

// A custom map that the chooser finds on another drive (a fixed drive's
// tarrow/Custom_G, beside no data root) is played from where it was found,
// not looked for again in the data root, which does not have it.
TEST_F(FrontEndScript, CustomMissionFoundOnAnotherDriveIsPlayedFromThere) {
    const std::string drive = dir.path() + "/elsewhere";
    // A custom mission with Germans to fight (the network maps hold only
    // their start groups).
    const std::string from = testsupport::SampleRoot() + "/Custom_G/Ambush.";
    for (const char* ext : {"MAP", "txt"})
        testsupport::WriteFile(drive + "/Custom_G/Away." + ext, testsupport::ReadFile(from + ext));
    ASSERT_FALSE(std::filesystem::exists(testsupport::SampleRoot() + "/Custom_G/Away.MAP"));
    const std::vector<std::string> fixed = {drive};
    plat::SetFixedDrivesForTests(&fixed);
    PlayCustomMap(drive + "/Custom_G", "Away");
}

// The game's side of the builder's designer test, which runs it in a child
// process: the map it saved (KEZ_DESIGNED_MAP, a name in the custom folder
// of the data root in KEZ_DESIGNED_ROOT/tarrow) chosen in the custom chooser
// and played. Skipped when run on its own.
TEST_F(FrontEndScript, DesignedMapChosenAndPlayed) {
    const char* name = std::getenv("KEZ_DESIGNED_MAP");
    const char* folder = std::getenv("KEZ_DESIGNED_ROOT");
    if (!name || !folder) GTEST_SKIP() << "started by the builder's designer test";
    env.Set("KEZ_CDROM", folder);
    PlayCustomMap(std::string(folder) + "/tarrow/Custom_G", name);
}
