// The front end's screens on the sample data root with a scripted player:
// the outfitting commands with their questions, the options file the
// settings and difficulty screens write (byte for byte), the audio screen's
// cancel and its switch to 800 x 600, the in-game menu's screen loop and
// the splash picture.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "core/display.h"
#include "core/texts.h"
#include "display/ports.h"
#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/screens.h"
#include "item_player.h"
#include "map/engine_reset.h"
#include "map/map.h"
#include "menu/menu_internal.h"
#include <SDL.h>
#include "platform/window_internal.h"
#include "platform/window_overlay.h"
#include "records/game_tables.h"
#include "records/roster.h"
#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/platoon.h"
#include "rules/stats.h"
#include "screens_fixture.h"
#include "slot_fixture.h"
#include "startup/options.h"
#include "startup/startup.h"
#include "support/menu_points.h"
#include "support/test_support.h"

namespace {

using namespace screentest;
using namespace itemplayer;

struct Seen {
    std::vector<std::string> texts;
    std::vector<int32_t> values;
};
Seen g_seen;

// A text of the table as the dialog shows it, without its line end.
std::string TableText(int16_t n) {
    std::string t;
    GetTextString(n, &t);
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' ')) t.pop_back();
    return t;
}

// The message dialog's text (list 2 of its menu) while it asks.
void LookAtQuestion() { g_seen.texts.push_back(testsupport::JoinedRows(ListTexts(2))); }

class FrontEndScreens : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_EQ(LoadTextList(testsupport::SampleRoot() + "/Data/KEZ.TXT"), 1);
        for (int16_t r = 0; r < kRosterRecords; ++r) *PlatoonAt(r) = MsnChar{};
        g_GameMode = kModeCampaign;
        g_ShellState = 0;
        g_seen = Seen{};
        StartActs({});
        UsePlayer();
    }
    void TearDown() override {
        for (int16_t r = 0; r < kRosterRecords; ++r) *PlatoonAt(r) = MsnChar{};
        g_GameMode = kModeNone;
        ScreenTest::TearDown();
    }
    void UsePlayer() {
        player = Player{};
        player.fallbackAfter = 1 << 30;
        player.watch = ItemPass;
    }
    static std::vector<uint8_t> OptionsFileBytes() {
        std::vector<uint8_t> out(256);
        gzFile g = gzopen("DATA/kez.OPT", "rb");
        if (!g) return {};
        const int n = gzread(g, out.data(), unsigned(out.size()));
        gzclose(g);
        out.resize(n > 0 ? size_t(n) : 0);
        return out;
    }
};

// ---- Outfitting commands ----------------------------------------------------------
// A squad of three (records 10, 11, 12) on the outfitting screen; each row
// a command, the answer to its question (0: none asked), what was asked and
// what the squad, the stack and the current member are afterwards.
TEST_F(FrontEndScreens, OutfittingCommandsActOnTheSquadAfterTheirQuestions) {
    struct Case {
        const char* name;
        int16_t command;
        int16_t squad;          // members 10, 11, ... of this count
        int32_t pending[3];     // flags before
        int16_t current;        // before
        int16_t answer;         // 13 yes, 15 no, 0 no question
        int16_t text;           // the question's text number
        int16_t ended;          // OutfitCommand's result
        int16_t top;            // the stack's top after (the 13 below)
        std::vector<int16_t> members;
        std::vector<int32_t> pendingAfter;
        int16_t currentAfter;
    } cases[] = {
        {"done", 1, 3, {1, 1, 1}, 0, 0, 0, 1, kScreenStartMission, {10, 11, 12}, {1, 1, 1}, 0},
        {"ready: the next waiting member", 2, 3, {1, 1, 1}, 0, 13, 108, 0, kScreenNextMission, {10, 11, 12}, {0, 1, 1}, 1},
        {"ready: wraps round", 2, 3, {1, 0, 1}, 2, 13, 108, 0, kScreenNextMission, {10, 11, 12}, {1, 0, 0}, 0},
        {"ready, the last: the mission", 2, 3, {0, 1, 0}, 1, 13, 108, 1, kScreenStartMission, {10, 11, 12}, {0, 0, 0}, 1},
        {"ready refused", 2, 3, {1, 1, 1}, 0, 15, 108, 0, kScreenNextMission, {10, 11, 12}, {1, 1, 1}, 0},
        {"everyone again", 3, 3, {0, 0, 1}, 2, 13, 109, 0, kScreenNextMission, {10, 11, 12}, {1, 1, 1}, 2},
        {"everyone again refused", 3, 3, {0, 0, 1}, 2, 15, 109, 0, kScreenNextMission, {10, 11, 12}, {0, 0, 1}, 2},
        {"back", 4, 3, {1, 1, 1}, 1, 0, 0, 1, kScreenBegin, {10, 11, 12}, {1, 1, 1}, 1},
        {"previous waiting member", 20, 3, {1, 0, 1}, 0, 0, 0, 0, kScreenNextMission, {10, 11, 12}, {1, 0, 1}, 2},
        {"next waiting member", 21, 3, {1, 0, 1}, 0, 0, 0, 0, kScreenNextMission, {10, 11, 12}, {1, 0, 1}, 2},
        {"next: none other waits", 21, 3, {1, 0, 0}, 0, 0, 0, 0, kScreenNextMission, {10, 11, 12}, {1, 0, 0}, 0},
        {"dismiss: the last takes his place", 32, 3, {1, 0, 1}, 0, 13, 105, 0, kScreenNextMission, {12, 11}, {1, 0, 1}, 0},
        {"dismiss refused", 32, 3, {1, 1, 1}, 0, 15, 105, 0, kScreenNextMission, {10, 11, 12}, {1, 1, 1}, 0},
        {"dismiss the only member", 32, 1, {1, 1, 1}, 0, 13, 105, 0, kScreenNextMission, {10}, {1, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_MissionSquad = MissionSquadRecord{};
        for (int16_t r = 0; r < kRosterRecords; ++r) PlatoonAt(r)->selected = 0;
        for (int16_t k = 0; k < c.squad; ++k) ASSERT_EQ(SquadAppend(int16_t(10 + k)), 1);
        for (int k = 0; k < 3; ++k) g_MissionSquad.outfitPending[k] = c.pending[k];
        ClearScreenStack();
        PushScreen(kScreenBegin);
        PushScreen(kScreenNextMission);
        PushScreen(kScreenOutfitting);
        g_SkipMapReload = 0;
        g_seen = Seen{};
        plat::ClearMessageBoxLog();
        plat::SetMessageBoxScript({1});
        if (c.answer) StartActs({Look(LookAtQuestion), ClickOn(2, c.answer)});
        else StartActs({});
        UsePlayer();
        int16_t current = c.current;
        EXPECT_EQ(OutfitCommand(c.command, &current), c.ended);
        if (c.text) {
            EXPECT_EQ(g_seen.texts, (std::vector<std::string>{TableText(c.text)}));
        } else {
            EXPECT_TRUE(g_seen.texts.empty());
        }
        // Done and the last ready member start the mission over the
        // outfitting code; back pops it and keeps the loaded map.
        if (c.top == kScreenStartMission) {
            EXPECT_EQ(g_ScreenStack.entries[1], kScreenOutfitting);
        }
        if (c.command == 4) {
            EXPECT_EQ(TopScreen(), kScreenNextMission);
            EXPECT_EQ(g_SkipMapReload, 1);
        } else {
            EXPECT_EQ(TopScreen(), c.top == kScreenNextMission ? kScreenOutfitting : c.top);
        }
        EXPECT_EQ(std::vector<int16_t>(g_MissionSquad.members, g_MissionSquad.members + g_MissionSquad.count), c.members);
        EXPECT_EQ(std::vector<int32_t>(g_MissionSquad.outfitPending, g_MissionSquad.outfitPending + 3), c.pendingAfter);
        EXPECT_EQ(current, c.currentAfter);
        // A dismissed soldier leaves the squad's flags; the only member
        // stays, with a box saying so.
        if (c.command == 32 && c.answer == 13 && c.squad > 1) {
            EXPECT_EQ(PlatoonAt(10)->selected, 0);
        }
        if (c.squad == 1 && c.command == 32) {
            ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
            std::string text, caption;
            GetTextString(107, &text);
            GetTextString(106, &caption);
            EXPECT_EQ(plat::MessageBoxLog()[0].text, text);
            EXPECT_EQ(plat::MessageBoxLog()[0].caption, caption);
            EXPECT_EQ(PlatoonAt(10)->selected, 1);
        }
    }
}

// ---- The options file ------------------------------------------------------------------
// The 66 bytes of an options file as the table of fields gives them: the
// version, then each field at its offset in the block.
struct OptionsImage {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(66, 0);
    void Put(int offset, int width, int32_t value) {
        for (int k = 0; k < width; ++k) bytes[size_t(2 + offset + k)] = uint8_t(uint32_t(value) >> (8 * k));
    }
    OptionsImage() {
        bytes[0] = 4;
        const struct {
            int offset, width;
            int32_t value;
        } defaults[] = {{0, 4, 1},  {4, 4, 1},  {8, 4, 1},  {12, 4, 0}, {16, 4, 1}, {20, 4, 80}, {24, 4, 80},
                        {28, 4, 80}, {32, 4, 1}, {36, 4, 1}, {40, 4, 1}, {44, 2, 1}, {46, 2, 1},  {48, 2, 0},
                        {50, 2, 0}, {52, 2, 1}, {54, 2, 1}, {58, 2, 0}, {62, 2, 1}};
        for (const auto& d : defaults) Put(d.offset, d.width, d.value);
    }
};

// ---- The custom squad screen ------------------------------------------------------------
// A stage that greys the first blocks (records 0-7, 16-23): a click on a
// greyed soldier neither adds him nor changes his look, a greyed soldier
// already in the squad is taken out, an open soldier is added.
TEST_F(FrontEndScreens, GreyedSoldiersCannotBeChosenButCanBeTakenOut) {
    g_SquadAvailability[3] = 0x50;
    g_CampaignStage = 3;
    PlatoonAt(1)->selected = 1;   // chosen before the stage greyed his block
    for (int16_t r : {0, 1, 8, 16}) PlatoonAt(r)->portrait = 2;
    int16_t greyedLook = -1, chosenLook = -1;
    static int16_t* s_greyed = nullptr;
    static int16_t* s_chosen = nullptr;
    s_greyed = &greyedLook;
    s_chosen = &chosenLook;
    StartActs({Look([] { *s_chosen = Attr(1, 6, kAttrSprite); }), ClickOn(1, 5), ClickOn(1, 21), ClickOn(1, 6), ClickOn(1, 13),
               Look([] { *s_greyed = Attr(1, 5, kAttrSprite); }), ClickOn(1, 2)});
    UsePlayer();
    EXPECT_EQ(RunCustomSquadMenu(), 1);
    EXPECT_EQ(chosenLook, 2 * 3 + 1) << "the chosen soldier shows as chosen";
    EXPECT_EQ(greyedLook, 2 * 3 + 2) << "the greyed soldier still looks greyed";
    ASSERT_EQ(g_MissionSquad.count, 1);
    EXPECT_EQ(g_MissionSquad.members[0], 8);
    for (int16_t r : {0, 1, 16}) EXPECT_EQ(PlatoonAt(r)->selected, 0) << r;
    EXPECT_EQ(PlatoonAt(8)->selected, 1);
    EXPECT_GE(g_next, 6u) << "the script ran";
}

// A double click on the personnel record's Close: the first click closes
// the record, the second half comes once the squad screen is back, where
// Accept lies under the pointer. It belongs to the record, so the squad
// screen stays until the player takes it himself.
Rect16 ItemRect(int16_t menu, int16_t item) {
    const int16_t x = Attr(menu, item, kAttrX), y = Attr(menu, item, kAttrY);
    return {x, y, int16_t(x + Attr(menu, item, kAttrWidth)), int16_t(y + Attr(menu, item, kAttrHeight))};
}
Rect16 g_acceptRect{};
int g_closeX = -1, g_closeY = -1;

TEST_F(FrontEndScreens, TheSecondHalfOfADoubleClickThatClosedTheRecordAcceptsNoSquad) {
    g_acceptRect = Rect16{};
    g_closeX = g_closeY = -1;
    g_SquadAvailability[3] = 0x50;   // records 8-15 open
    g_CampaignStage = 3;
    StartActs({ClickOn(1, 13), Look([] { g_acceptRect = ItemRect(1, 2); }), Look([] {
                   int x = 0, y = 0;
                   Centre(1, 6, &x, &y);
                   plat::InjectMouseMove(x, y);
                   plat::InjectMouseButton(3, true, x, y, 1);
                   plat::InjectMouseButton(3, false, x, y, 1);
               }),
               Pause(10), Look([] {
                   // A point of Close that lies over Accept too.
                   const Rect16 c = ItemRect(20, 89), a = g_acceptRect;
                   const int l = std::max(c.left, a.left), t = std::max(c.top, a.top);
                   const int r = std::min(c.right, a.right), b = std::min(c.bottom, a.bottom);
                   if (l >= r || t >= b) return;
                   g_closeX = (l + r) / 2;
                   g_closeY = (t + b) / 2;
                   plat::InjectMouseMove(g_closeX, g_closeY);
                   plat::InjectMouseButton(1, true, g_closeX, g_closeY, 1);
                   plat::InjectMouseButton(1, false, g_closeX, g_closeY, 1);
               }),
               Pause(3), Look([] {
                   plat::InjectMouseButton(1, true, g_closeX, g_closeY, 2);
                   plat::InjectMouseButton(1, false, g_closeX, g_closeY, 2);
               }),
               Pause(10), Look([] { g_seen.texts.push_back("squad screen still up"); }), ClickOn(1, 3)});
    UsePlayer();
    EXPECT_EQ(RunCustomSquadMenu(), 0);
    ASSERT_GE(g_closeX, 0) << "Close lies over Accept";
    EXPECT_EQ(g_seen.texts, (std::vector<std::string>{"squad screen still up"}));
    EXPECT_EQ(g_next, g_acts.size()) << "the script ran to its end";
}

// Resting the pointer on a soldier shows his name in a help box below the
// pointer, as the other screens' help does.
int CountTipColour() {
    int x = 0, y = 0, n = 0;
    if (!Centre(1, 11, &x, &y)) return -1;
    const std::vector<uint8_t>& shown = plat::PresentedFrame();
    const int w = DisplayPort.width, h = DisplayPort.height;
    if (shown.size() < size_t(w) * size_t(h)) return -1;
    for (int row = y; row < y + 40 && row < h; ++row)
        for (int col = std::max(0, x - 100); col < x + 120 && col < w; ++col)
            n += shown[size_t(row) * size_t(w) + size_t(col)] == g_MenuTable[0].tipBackColour;
    return n;
}
int g_tipBefore = -1, g_tipAfter = -1;

TEST_F(FrontEndScreens, ASoldiersNameShowsWhileThePointerRestsOnHim) {
    std::strcpy(PlatoonAt(6)->name, "Ben Hale");
    g_tipBefore = g_tipAfter = -1;
    StartActs({Pause(2), Look([] { g_tipBefore = CountTipColour(); }), HoverOn(1, 11), Pause(20),
               Look([] { g_tipAfter = CountTipColour(); }), ClickOn(1, 3)});
    UsePlayer();
    EXPECT_EQ(RunCustomSquadMenu(), 0);
    ASSERT_GE(g_tipBefore, 0) << "the script reached the screen";
    EXPECT_GT(g_tipAfter - g_tipBefore, 100) << "a help box was drawn below the pointer";
}

// A soldier's name opens below the pointer; resting on any soldier, the
// last row's too, the box never covers the screen's hint: the hint's
// rectangle on the screen shows no pixel of the help box's colour, while
// the box shows below the pointer.
int TipColourIn(const Rect16& r) {
    const std::vector<uint8_t>& shown = plat::PresentedFrame();
    const int w = DisplayPort.width, h = DisplayPort.height;
    if (shown.size() < size_t(w) * size_t(h)) return -1;
    int n = 0;
    for (int row = std::max<int>(0, r.top); row < std::min<int>(h, r.bottom); ++row)
        for (int col = std::max<int>(0, r.left); col < std::min<int>(w, r.right); ++col)
            n += shown[size_t(row) * size_t(w) + size_t(col)] == g_MenuTable[0].tipBackColour;
    return n;
}
std::vector<std::string> g_tipLooks;
int16_t g_restingOn = 0;

// The hint: the item of menu 2 that says what a click on a soldier does.
Rect16 HintRect() {
    for (int16_t item = 1; item <= 2; ++item) {
        char text[256] = {};
        MenuGetItemText(2, item, text, sizeof text);
        if (std::strncmp(text, "Click soldiers", 14) == 0) return ItemRect(2, item);
    }
    ADD_FAILURE() << "no hint on the squad screen";
    return Rect16{};
}

void LookAtTheTipAndTheHint() {
    const Rect16 item = ItemRect(1, g_restingOn);
    const Rect16 below{int16_t(item.left - 100), item.bottom, int16_t(item.right + 150), int16_t(item.bottom + 60)};
    const std::string name = "soldier item " + std::to_string(g_restingOn);
    if (TipColourIn(below) < 100) g_tipLooks.push_back(name + ": no name shown");
    if (TipColourIn(HintRect()) != 0) g_tipLooks.push_back(name + ": the name covers the hint");
}

// The first soldier of each row and the whole last row, each rested on
// near his lower edge, where the box below the pointer reaches lowest.
constexpr int16_t kRestedOn[] = {5, 13, 21, 29, 30, 31, 32, 33, 34, 35, 36};
size_t g_nextRest = 0;

void RestOnTheNextSoldiersLowerEdge() {
    g_restingOn = kRestedOn[g_nextRest++ % std::size(kRestedOn)];
    const Rect16 r = ItemRect(1, g_restingOn);
    plat::InjectMouseMove((r.left + r.right) / 2, r.bottom - 3);
}

TEST_F(FrontEndScreens, NoSoldiersNameCoversTheHint) {
    g_tipLooks.clear();
    g_nextRest = 0;
    std::vector<Act> acts{Pause(2), Look([] {
                              if (TipColourIn(HintRect()) != 0) g_tipLooks.push_back("the hint has the box's colour");
                          })};
    for (int16_t item : kRestedOn) {
        std::strcpy(PlatoonAt(int16_t(item - 5))->name, "Bartholomew Hale");
        acts.push_back(Look(RestOnTheNextSoldiersLowerEdge));
        acts.push_back(Pause(20));
        acts.push_back(Look(LookAtTheTipAndTheHint));
    }
    acts.push_back(ClickOn(1, 3));
    StartActs(acts);
    UsePlayer();
    EXPECT_EQ(RunCustomSquadMenu(), 0);
    EXPECT_EQ(g_next, g_acts.size()) << "the script ran to its end";
    EXPECT_EQ(g_tipLooks, std::vector<std::string>{});
}

// On a screen larger than the squad screen's menus: the soldiers' table
// opened from the screen's button and closed again leaves the screen as it
// first opened, nothing of the table's field colour around the menus.
std::vector<std::vector<uint8_t>> g_surrounds;

void LookAtTheSurround() {
    plat::FlushPresent();
    const std::vector<uint8_t> shown = plat::PresentedFrame();
    int16_t x = 0, y = 0, w = 0, h = 0;
    const int W = DisplayPort.width, H = DisplayPort.height;
    if (!MenuGetAttr(1, 0, kMenuAttrX, &x) || !MenuGetAttr(1, 0, kMenuAttrY, &y) || !MenuGetAttr(1, 0, kMenuAttrWidth, &w) ||
        !MenuGetAttr(1, 0, kMenuAttrHeight, &h) || shown.size() < size_t(W) * size_t(H)) {
        ADD_FAILURE() << "no squad screen to look at";
        return;
    }
    std::vector<uint8_t> around;
    for (int row = 0; row < H; ++row)
        for (int col = 0; col < W; ++col)
            if (col < x || col >= x + w || row < y || row >= y + h) around.push_back(shown[size_t(row) * size_t(W) + size_t(col)]);
    g_surrounds.push_back(std::move(around));
}

class SquadScreenSizes : public FrontEndScreens, public testing::WithParamInterface<std::pair<int, int>> {
protected:
    SquadScreenSizes() {
        displayWidth_ = GetParam().first;
        displayHeight_ = GetParam().second;
    }
};

TEST_P(SquadScreenSizes, TheSoldiersTableLeavesNothingAroundTheMenus) {
    g_surrounds.clear();
    StartActs({Pause(2), Look(LookAtTheSurround), ClickOn(1, 4), Pause(5), ClickOn(2, 2), Pause(5),
               Look(LookAtTheSurround), ClickOn(1, 3)});
    UsePlayer();
    EXPECT_EQ(RunCustomSquadMenu(), 0);
    ASSERT_EQ(g_surrounds.size(), 2u) << "the script looked before and after the table";
    ASSERT_FALSE(g_surrounds[0].empty()) << "the screen is larger than the menus";
    EXPECT_EQ(std::count(g_surrounds[0].begin(), g_surrounds[0].end(), 0), std::ptrdiff_t(g_surrounds[0].size()))
        << "the screen opens black around its menus";
    const std::ptrdiff_t changed = std::mismatch(g_surrounds[0].begin(), g_surrounds[0].end(), g_surrounds[1].begin()).first -
                                   g_surrounds[0].begin();
    EXPECT_EQ(g_surrounds[1], g_surrounds[0]) << "first pixel changed at " << changed;
}

INSTANTIATE_TEST_SUITE_P(Sizes, SquadScreenSizes,
                         testing::Values(std::pair<int, int>{800, 600}, std::pair<int, int>{1024, 768}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// Accepting the settings writes "kez.OPT" with exactly the flipped switches
// changed; every switch pair of the screen reaches its own field.
TEST_F(FrontEndScreens, SettingsAcceptWritesTheOptionsFileByteForByte) {
    const struct {
        int16_t item;
        int offset;
        int32_t after;   // the default flipped
    } switches[] = {{1, 44, 0}, {3, 46, 0}, {5, 48, 1}, {7, 50, 1}, {9, 52, 0}, {11, 54, 0}, {13, 12, 1}, {15, 58, 1}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.item);
        StartAgain();
        g_DifficultyLevel = 1;
        StartActs({ClickOn(2, s.item), ClickOn(3, 2)});
        UsePlayer();
        EXPECT_EQ(RunSettingsScreen(), 1);
        OptionsImage expected;
        expected.Put(s.offset, s.offset == 12 ? 4 : 2, s.after);
        EXPECT_EQ(OptionsFileBytes(), expected.bytes);
    }
    // Cancel stores nothing and writes nothing.
    std::remove("DATA/kez.OPT");
    StartAgain();
    StartActs({ClickOn(2, 1), Look([] { g_seen.values.push_back(Attr(3, 3, kAttrEnabled)); }), ClickOn(3, 3)});
    UsePlayer();
    EXPECT_EQ(RunSettingsScreen(), -1);
    EXPECT_EQ(g_seen.values, (std::vector<int32_t>{1})) << "cancel shows after the first change";
    EXPECT_EQ(GameOptions.toggle1, 1);
    EXPECT_TRUE(OptionsFileBytes().empty());
}

// A switch turned off shows no tick: the display shows the switch's off
// plate where the tick was, on both screens that have switches.
struct TickLook {
    int16_t menu = 0, item = 0;
    std::vector<int> seen;   // per look: the tick's centre, then the plate's right end
};
TickLook g_tick;
int ShownPixel(int x, int y) {
    plat::FlushPresent();
    const std::vector<uint8_t>& f = plat::PresentedFrame();
    const size_t at = size_t(y) * size_t(DisplayPort.width) + size_t(x);
    return at < f.size() ? f[at] : -1;
}
void LookAtTick() {
    int x = 0, y = 0;
    ASSERT_TRUE(Centre(g_tick.menu, int16_t(g_tick.item + 1), &x, &y));
    g_tick.seen.push_back(ShownPixel(x, y));
    // The plate's own fill, right of any text, on the tick's row.
    g_tick.seen.push_back(ShownPixel(Attr(g_tick.menu, g_tick.item, kAttrX) + Attr(g_tick.menu, g_tick.item, kAttrWidth) - 6, y));
}

TEST_F(FrontEndScreens, ASwitchTurnedOffShowsNoTick) {
    struct Case {
        const char* name;
        int16_t (*run)();
        int16_t menu, item;            // a switch that starts on
        int16_t cancelMenu, cancelItem;
    } cases[] = {
        {"line of fire", RunSettingsScreen, 2, 9, 3, 3},
        {"speech", RunAudioMenu, 3, 5, 2, 3},
        {"animation", RunAudioMenu, 4, 7, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAgain();
        g_tick = TickLook{c.menu, c.item, {}};
        StartActs({Pause(5), Look(LookAtTick), ClickOn(c.menu, c.item), Pause(5), Look(LookAtTick), ClickOn(c.cancelMenu, c.cancelItem)});
        UsePlayer();
        EXPECT_EQ(c.run(), -1);
        ASSERT_EQ(g_tick.seen.size(), 4u);
        EXPECT_NE(g_tick.seen[0], g_tick.seen[1]) << "the tick shows while on";
        EXPECT_EQ(g_tick.seen[2], g_tick.seen[3]) << "off: the plate where the tick was";
    }
}

// Before the first change there is nothing to cancel and Cancel is off:
// the screen shows no button there (the background runs on through its
// place) rather than a dead one; the first change brings it, and it leaves
// the screen with nothing stored.
struct CancelLook {
    int16_t menu = 0, item = 0;
    std::vector<int> seen;   // per look: inside the button's plate, then just left of it
};
CancelLook g_cancel;
void LookAtCancel() {
    const int x = Attr(g_cancel.menu, g_cancel.item, kAttrX);
    const int y = Attr(g_cancel.menu, g_cancel.item, kAttrY) + Attr(g_cancel.menu, g_cancel.item, kAttrHeight) / 2;
    g_cancel.seen.push_back(ShownPixel(x + 6, y));
    g_cancel.seen.push_back(ShownPixel(x - 3, y));
}

TEST_F(FrontEndScreens, CancelAppearsWithTheFirstChangeAndLeavesWithNothingStored) {
    struct Case {
        const char* name;
        int16_t (*run)();
        int16_t menu, item;              // a switch to flip
        int16_t cancelMenu, cancelItem;
    } cases[] = {
        {"game settings", RunSettingsScreen, 2, 5, 3, 3},
        {"sound", RunAudioMenu, 3, 5, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove("DATA/kez.OPT");
        StartAgain();
        const GameOptionsBlock before = GameOptions;
        g_cancel = CancelLook{c.cancelMenu, c.cancelItem, {}};
        StartActs({Pause(5), Look(LookAtCancel), ClickOn(c.menu, c.item), Pause(5), Look(LookAtCancel),
                   ClickOn(c.cancelMenu, c.cancelItem)});
        UsePlayer();
        EXPECT_EQ(c.run(), -1);
        ASSERT_EQ(g_cancel.seen.size(), 4u);
        EXPECT_EQ(g_cancel.seen[0], g_cancel.seen[1]) << "no cancel button shows before a change";
        EXPECT_NE(g_cancel.seen[2], g_cancel.seen[3]) << "the change shows the cancel button";
        EXPECT_EQ(std::memcmp(&GameOptions, &before, sizeof before), 0) << "cancel keeps the options as they were";
        EXPECT_TRUE(OptionsFileBytes().empty()) << "cancel writes nothing";
    }
}

// With no saved game there is nothing to load: the begin menu shows Load
// Game greyed (its plate unlike New Game's), not hidden and not as a live
// choice; a saved game makes it look like the others again.
// Per choice 1 and 2: the plate's own fill right of the text; then the
// background just left of Load Game.
std::vector<int> g_plates;
void LookAtNewAndLoad() {
    for (int16_t item = 1; item <= 2; ++item) {
        const int y = Attr(3, item, kAttrY) + Attr(3, item, kAttrHeight) / 2;
        g_plates.push_back(ShownPixel(Attr(3, item, kAttrX) + Attr(3, item, kAttrWidth) - 6, y));
    }
    g_plates.push_back(ShownPixel(Attr(3, 2, kAttrX) - 3, Attr(3, 2, kAttrY) + Attr(3, 2, kAttrHeight) / 2));
}

TEST_F(FrontEndScreens, LoadGameShowsGreyedWhileNothingIsSaved) {
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "a saved game" : "no saved game");
        StartAgain();
        std::filesystem::remove_all("save_g");
        if (saved) {
            g_GameFlowBlock.gameMode = 2;   // a custom mission's: a game the loader takes
            ResetEngine();
            ASSERT_EQ(slotfixture::MakeSlot(1, "Saved"), 1);
        }
        g_ScreenStack = ScreenStack{};
        g_plates.clear();
        StartActs({Pause(5), Look(LookAtNewAndLoad), ClickOn(3, 1), ClickOn(2, 2)});
        UsePlayer();
        RunBeginMenu();
        EXPECT_EQ(PopScreen(), kScreenNewGame);
        MenuUnload();
        ASSERT_EQ(g_plates.size(), 3u);
        if (saved) EXPECT_EQ(g_plates[1], g_plates[0]) << "a live Load Game looks like New Game";
        else EXPECT_NE(g_plates[1], g_plates[0]) << "a switched-off Load Game is greyed";
        EXPECT_NE(g_plates[1], g_plates[2]) << "Load Game shows, never hidden";
    }
    std::filesystem::remove_all("save_g");
}

// The difficulty screen writes the highlighted level into the file on
// accept; back keeps a level already clicked but writes nothing.
TEST_F(FrontEndScreens, DifficultyAcceptWritesTheLevelBackKeepsItUnwritten) {
    // The options file takes the level through the game's own wiring.
    InstallGameInterfaces();
    g_DifficultyLevel = 1;
    ClearScreenStack();
    PushScreen(kScreenOptions);
    PushScreen(kScreenDifficulty);
    StartActs({ClickOn(2, 6), ClickOn(2, 2)});
    UsePlayer();
    RunDifficultyMenu();
    EXPECT_EQ(g_DifficultyLevel, 3);
    EXPECT_EQ(TopScreen(), kScreenOptions);
    OptionsImage expected;
    expected.Put(62, 2, 3);
    EXPECT_EQ(OptionsFileBytes(), expected.bytes);

    std::remove("DATA/kez.OPT");
    PushScreen(kScreenDifficulty);
    StartActs({ClickOn(2, 7), ClickOn(2, 3)});
    UsePlayer();
    RunDifficultyMenu();
    EXPECT_EQ(g_DifficultyLevel, 4);
    EXPECT_EQ(TopScreen(), kScreenOptions);
    EXPECT_TRUE(OptionsFileBytes().empty());
}

// The options file read at start-up sets the game's own state through the
// game's wiring: the difficulty, settings toggles 4 and 8, the animation
// pacing (four times the file's), and the map cursor's terrain hugging,
// which a network game keeps off.
TEST_F(FrontEndScreens, TheOptionsFileSetsTheGamesOwnState) {
    InstallGameInterfaces();
    const struct {
        const char* name;
        int16_t difficulty, toggle2, toggle4, toggle8;
        int32_t pacing;
        int16_t mode;
        int32_t hugging;
    } cases[] = {{"switches on", 3, 1, 1, 1, 5, kModeCustom, 1},
                 {"switches off", 1, 0, 0, 0, 2, kModeCustom, 0},
                 {"network game", 4, 1, 1, 0, 7, kModeNetwork, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_GameMode = c.mode;
        g_DifficultyLevel = c.difficulty;
        GameOptions.toggle2 = c.toggle2;
        GameOptions.toggle4 = c.toggle4;
        GameOptions.toggle8 = c.toggle8;
        GameOptions.animPacing = c.pacing;
        ASSERT_EQ(SaveOptions("kez.OPT"), 1);
        g_DifficultyLevel = 0;
        g_SettingsToggle4 = g_SettingsToggle8 = -1;
        g_AnimPacing = -1;
        SetTerrainHugging(c.hugging ? 0 : 1);
        ASSERT_EQ(LoadOptions("kez.OPT"), 1);
        EXPECT_EQ(g_DifficultyLevel, c.difficulty);
        EXPECT_EQ(g_SettingsToggle4, c.toggle4);
        EXPECT_EQ(g_SettingsToggle8, c.toggle8);
        EXPECT_EQ(g_AnimPacing, c.pacing * 4);
        EXPECT_EQ(GetTerrainHuggingOption(), c.hugging);
    }
}

// A volume dragged on the audio screen takes effect at once; cancel reads
// the file again, so the drag is undone.
TEST_F(FrontEndScreens, AudioCancelUndoesADraggedVolume) {
    ASSERT_EQ(SaveOptions("kez.OPT"), 1);
    const std::vector<uint8_t> before = OptionsFileBytes();
    static bool animating;
    animating = false;
    auto look = [] {
        g_seen.values.push_back(GameOptions.speechVolume);
        g_seen.values.push_back(Attr(3, 13, kAttrState));
        g_seen.values.push_back(Attr(2, 3, kAttrEnabled));
        animating = menu_internal::ItemAnimationOn();
    };
    StartActs({Look(look), DragOn(3, 13, -120), Look(look), ClickOn(2, 3)});
    UsePlayer();
    EXPECT_EQ(RunAudioMenu(), -1);
    EXPECT_TRUE(animating) << "the screen's items animate";
    ASSERT_EQ(g_seen.values.size(), 6u);
    EXPECT_EQ(g_seen.values[0], 80);
    EXPECT_EQ(g_seen.values[1], 80);
    EXPECT_EQ(g_seen.values[2], 0) << "no cancel before a change";
    EXPECT_LT(g_seen.values[3], 80) << "the drag set the speech volume at once";
    EXPECT_EQ(g_seen.values[4], g_seen.values[3]);
    EXPECT_EQ(g_seen.values[5], 1);
    EXPECT_EQ(GameOptions.speechVolume, 80);
    EXPECT_EQ(OptionsFileBytes(), before);
}

// The speed slider's digit box paces a preview: dragging the slider sets
// its frame delay to the speed's digit (a tenth of the speed, 1 for 1 to 10,
// 0 at 0), and the preview steps one frame every that many ticks.
TEST_F(FrontEndScreens, AudioSpeedSliderPacesItsPreview) {
    // Each pass: the digit the preview holds and the frame it shows.
    static std::vector<std::pair<int16_t, int16_t>> passes;
    passes.clear();
    player.watch = [](int pass) {
        passes.emplace_back(Attr(4, 5, kAttrFrameDelay), Attr(4, 5, kAttrFrame));
        ItemPass(pass);
    };
    auto look = [] {
        g_seen.values.push_back(Attr(4, 4, kAttrState));
        g_seen.values.push_back(Attr(4, 5, kAttrFrameDelay));
    };
    StartActs({Pause(20), Look(look), DragOn(4, 4, 200), Pause(60), Look(look), DragOn(4, 4, -40), Pause(40), Look(look),
               DragOn(4, 4, -200), Pause(20), Look(look), ClickOn(2, 2)});
    EXPECT_EQ(RunAudioMenu(), 1);
    ASSERT_EQ(g_seen.values.size(), 8u);
    EXPECT_EQ(g_seen.values[0], 1);
    EXPECT_EQ(g_seen.values[1], 1);
    EXPECT_EQ(g_seen.values[2], 100);
    EXPECT_EQ(g_seen.values[3], 10);
    EXPECT_GT(g_seen.values[4], 10);
    EXPECT_LT(g_seen.values[4], 100);
    EXPECT_EQ(g_seen.values[5], g_seen.values[4] / 10);
    EXPECT_EQ(g_seen.values[6], 0);
    EXPECT_EQ(g_seen.values[7], 0);
    EXPECT_EQ(GameOptions.animPacing, 0);

    // Passes between two frame steps, by the digit in force over the whole
    // gap. A step taken in the pass the digit changed still counted down
    // the old digit, so gaps start only at a step under the new one.
    std::map<int16_t, std::set<int>> gaps;
    int last = -1;
    for (size_t n = 1; n < passes.size(); ++n) {
        const bool sameDigit = passes[n].first == passes[n - 1].first;
        if (!sameDigit) last = -1;
        if (passes[n].second == passes[n - 1].second) continue;
        if (last >= 0) gaps[passes[n].first].insert(int(n) - last);
        last = sameDigit ? int(n) : -1;
    }
    for (int16_t digit : {int16_t(0), int16_t(1), int16_t(10)}) ASSERT_EQ(gaps[digit].size(), 1u) << "digit " << digit;
    const int tick = *gaps[1].begin();
    EXPECT_EQ(*gaps[0].begin(), tick) << "a speed of 0 steps every tick";
    EXPECT_EQ(*gaps[10].begin(), 10 * tick);
}

// A slider's thumb dragged away leaves nothing of itself at its old place:
// above and below the track the screen shows the background there, as it
// does beside the track on the same rows.
std::vector<int> g_oldThumb;   // the thumb's centre x, its top and bottom
std::vector<std::pair<int, int>> g_ghost;   // per row: at the old place, beside the track
TEST_F(FrontEndScreens, ADraggedSliderLeavesNoThumbBehind) {
    g_oldThumb.clear();
    g_ghost.clear();
    auto before = [] {
        const int16_t x = Attr(3, 11, kAttrX), w = Attr(3, 11, kAttrWidth), tw = Attr(3, 11, kAttrFirstWidth);
        const int16_t y = Attr(3, 11, kAttrY), h = Attr(3, 11, kAttrHeight), th = Attr(3, 11, kAttrFirstHeight);
        const int top = y + h / 2 - th / 2;
        g_oldThumb = {x + Attr(3, 11, kAttrState) * (w - tw) / 100 + tw / 2, top, top + th};
    };
    auto after = [] {
        const int16_t x = Attr(3, 11, kAttrX), y = Attr(3, 11, kAttrY), h = Attr(3, 11, kAttrHeight);
        for (int row = g_oldThumb[1] - 3; row < g_oldThumb[2] + 3; ++row)
            if (row < y || row >= y + h) g_ghost.emplace_back(ShownPixel(g_oldThumb[0], row), ShownPixel(x - 3, row));
    };
    StartActs({Pause(5), Look(before), DragOn(3, 11, -200), Pause(5), Look(after), ClickOn(2, 3)});
    EXPECT_EQ(RunAudioMenu(), -1);
    ASSERT_EQ(g_oldThumb.size(), 3u);
    ASSERT_FALSE(g_ghost.empty());
    for (size_t n = 0; n < g_ghost.size(); ++n) EXPECT_EQ(g_ghost[n].first, g_ghost[n].second) << "row " << n;
}

// The animation switch turned off greys the speed slider (it no longer
// answers) and turned on shows it as before.
std::vector<int> g_trackLook;
void LookAtSpeedTrack() {
    const int16_t x = Attr(4, 4, kAttrX), w = Attr(4, 4, kAttrWidth), y = Attr(4, 4, kAttrY), h = Attr(4, 4, kAttrHeight);
    g_trackLook.push_back(ShownPixel(x + w - 6, y + h / 2));
    g_trackLook.push_back(Attr(4, 4, kAttrEnabled));
}
TEST_F(FrontEndScreens, TheAnimationSwitchGreysTheSpeedSlider) {
    g_trackLook.clear();
    StartActs({Pause(5), Look(LookAtSpeedTrack), ClickOn(4, 7), Pause(5), Look(LookAtSpeedTrack), ClickOn(4, 7), Pause(5),
               Look(LookAtSpeedTrack), ClickOn(2, 3)});
    EXPECT_EQ(RunAudioMenu(), -1);
    ASSERT_EQ(g_trackLook.size(), 6u);
    EXPECT_EQ(g_trackLook[1], 1);
    EXPECT_EQ(g_trackLook[3], 0);
    EXPECT_EQ(g_trackLook[5], 1);
    EXPECT_NE(g_trackLook[2], g_trackLook[0]) << "off: the slider shows its off look";
    EXPECT_EQ(g_trackLook[4], g_trackLook[0]) << "on again: as before";
}

// The second resolution button switches the display to 800 x 600 without
// leaving the screen: the block, the radio buttons and the strip follow,
// the menus are centred on the larger screen, and accept writes mode 2.
TEST_F(FrontEndScreens, AudioSwitchesTo800x600AndRebuildsTheScreen) {
    // Start-up's own core entries: a switch resizes the screen ports.
    InstallCoreInterfaces();
    auto look = [] {
        g_seen.values.push_back(g_DisplayWidth);
        g_seen.values.push_back(ScreenRect.right - ScreenRect.left);
        g_seen.values.push_back(GameOptions.screenMode);
        for (int16_t m = 1; m <= 3; ++m) g_seen.values.push_back(Attr(5, m, kAttrState));
        g_seen.values.push_back(Attr(5, 4, kAttrSprite) - Attr(5, 4, kAttrSprite2));
        int x = 0, y = 0;
        Centre(2, 2, &x, &y);
        g_seen.values.push_back(x);
    };
    StartActs({Look(look), ClickOn(5, 2), Look(look), Pause(10), Look([] { Shoot("frontend_audio_800x600.png"); }),
               ClickOn(2, 2)});
    UsePlayer();
    EXPECT_EQ(RunAudioMenu(), 1);
    ASSERT_EQ(g_seen.values.size(), 16u);
    using V = std::vector<int32_t>;
    EXPECT_EQ(V(g_seen.values.begin(), g_seen.values.begin() + 7), (V{640, 640, 1, 1, 0, 0, 0}));
    EXPECT_EQ(V(g_seen.values.begin() + 8, g_seen.values.begin() + 15), (V{800, 800, 2, 0, 1, 0, 1}));
    EXPECT_EQ(g_seen.values[15], g_seen.values[7] + 80) << "centred on the wider screen";
    EXPECT_EQ(plat::PresentedFrame().size(), 800u * 600u);
    OptionsImage expected;
    expected.Put(40, 4, 2);
    EXPECT_EQ(OptionsFileBytes(), expected.bytes);
}

// A click on "1024 x 768" and the pointer moved off at once: the switch
// drops the input that waited behind the click, yet the screen goes on
// from where the pointer went (no help box for what lay under the old
// place), and nothing else counts as clicked.
TEST_F(FrontEndScreens, AModeSwitchKeepsThePointerWhereItWent) {
    InstallCoreInterfaces();   // start-up's own: a switch resizes the screen ports
    static constexpr int kAwayX = 100, kAwayY = 100;   // left of and above the centred menus
    auto clickAndLeave = [] {
        int x = 0, y = 0;
        ASSERT_TRUE(Centre(5, 3, &x, &y));
        plat::InjectMouseMove(x, y);
        plat::InjectMouseButton(1, true, x, y, 1);
        plat::InjectMouseButton(1, false, x, y, 1);
        plat::InjectMouseMove(kAwayX, kAwayY);
    };
    auto look = [] {
        g_seen.values.push_back(g_DisplayWidth);
        g_seen.values.push_back(CoreInput.mouseX);
        g_seen.values.push_back(CoreInput.mouseY);
        g_seen.values.push_back(CoreInput.leftDown);
        int16_t m = 0, i = 0;
        g_seen.values.push_back(MenuHitTest(CoreInput.mouseX, CoreInput.mouseY, &m, &i));
    };
    StartActs({Pause(2), Look(clickAndLeave), Look(look), Pause(10), Look(look), ClickOn(2, 2)});
    UsePlayer();
    EXPECT_EQ(RunAudioMenu(), 1);
    using V = std::vector<int32_t>;
    EXPECT_EQ(g_seen.values, (V{1024, kAwayX, kAwayY, 0, 0, 1024, kAwayX, kAwayY, 0, 0}));
    EXPECT_EQ(GameOptions.screenMode, 3);
}

// The same screen on a window of the desktop (SDL's dummy desktop in a
// plain test run), as the game starts it: centred.
class FrontEndOnADesktop : public FrontEndScreens {
protected:
    FrontEndOnADesktop() { onDesktop_ = true; }
    static std::pair<int, int> WindowPlace() {
        std::pair<int, int> at{-1, -1};
        if (SDL_Window* w = plat::BoxOwnerWindow()) SDL_GetWindowPosition(w, &at.first, &at.second);
        return at;
    }
};
std::vector<std::pair<int, int>> g_places;

// The resolution buttons clicked one after another: the window follows each
// mode centred on the desktop, so 640 x 480 after 1024 x 768 stands where
// the game first put it and not in the corner the larger mode needed.
TEST_F(FrontEndOnADesktop, TheWindowStaysCentredThroughTheResolutionButtons) {
    if (!plat::WindowSystemActive() || testsupport::ShotRun()) GTEST_SKIP() << "no window under this video driver";
    InstallCoreInterfaces();   // start-up's own: a switch resizes the screen ports
    plat::ShowWindow(g_MainWindow, true);
    SDL_Window* window = plat::BoxOwnerWindow();
    ASSERT_NE(window, nullptr);
    SDL_Rect desk{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    ASSERT_EQ(SDL_GetDisplayUsableBounds(display, &desk), 0);
    if (desk.w < 1024 || desk.h < 768) GTEST_SKIP() << "the desktop is smaller than the largest mode";
    const auto centre = [&](int w, int h) { return std::pair(desk.x + (desk.w - w) / 2, desk.y + (desk.h - h) / 2); };
    SDL_SetWindowPosition(window, centre(640, 480).first, centre(640, 480).second);
    g_places.clear();
    auto where = [] { g_places.push_back(WindowPlace()); };
    StartActs({Look(where), ClickOn(5, 3), Look(where), ClickOn(5, 1), Look(where), ClickOn(5, 2), Look(where),
               ClickOn(5, 1), Look(where), ClickOn(2, 2)});
    UsePlayer();
    EXPECT_EQ(RunAudioMenu(), 1);
    EXPECT_EQ(g_places, (std::vector<std::pair<int, int>>{centre(640, 480), centre(1024, 768), centre(640, 480),
                                                          centre(800, 600), centre(640, 480)}));
    EXPECT_EQ(GameOptions.screenMode, 1);
}

// ---- The in-game menu's screen loop -----------------------------------------------------

TEST_F(FrontEndScreens, ScreenLoopResultsForEachChoice) {
    struct Case {
        const char* name;
        std::vector<Act> acts;
        bool slot;   // a saved slot to load is there
        int16_t result;
        int16_t mode;   // GameMode after (kModeCampaign: unchanged)
        std::vector<std::string> asked;
    } cases[] = {
        {"resume", {ClickOn(2, 3)}, false, 2, kModeResume, {}},
        {"quit", {ClickOn(3, 1), ClickOn(2, 2), Look(LookAtQuestion), ClickOn(2, 13)}, false, 0, kModeCampaign, {"238"}},
        {"quit refused, then resume",
         {ClickOn(3, 1), ClickOn(2, 2), Look(LookAtQuestion), ClickOn(2, 15), ClickOn(2, 3)},
         false,
         2,
         kModeResume,
         {"238"}},
        {"load taken", {ClickOn(3, 2), ClickOn(2, 2), Pause(10), ClickOn(3, 1), ClickOn(2, 2)}, true, 58, kModeCampaign, {}},
        {"load cancelled", {ClickOn(3, 2), ClickOn(2, 2), Pause(10), ClickOn(2, 3)}, false, 15, kModeCampaign, {}},
        {"restart", {DoubleOn(3, 3), Look(LookAtQuestion), ClickOn(2, 13)}, false, 60, kModeCampaign, {"239"}},
        {"options, back, resume", {ClickOn(3, 4), ClickOn(2, 2), ClickOn(2, 3), ClickOn(2, 3)}, false, 2, kModeResume, {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAgain();
        // Quitting reads the roster afresh, which names the sample equipment.
        ASSERT_EQ(ReadInEquipDefs((testsupport::SampleRoot() + "/Data/equip.def").c_str()), 1);
        for (std::string& t : c.asked) t = TableText(int16_t(std::stoi(t)));
        g_GameMode = kModeCampaign;
        std::filesystem::remove_all("save_g");
        if (c.slot) {
            g_GameFlowBlock.gameMode = 2;   // a custom mission's: a game the loader takes
            ResetEngine();
            ASSERT_EQ(slotfixture::MakeSlot(1, "Saved"), 1);
        }
        g_seen = Seen{};
        StartActs(c.acts);
        UsePlayer();
        EXPECT_EQ(RunScreenLoop(), c.result);
        EXPECT_EQ(g_GameMode, c.mode);
        EXPECT_EQ(g_seen.texts, c.asked);
        EXPECT_GE(g_next, c.acts.size() - 1) << "the script ran";
    }
}

// ---- Stray double clicks ------------------------------------------------------------
// A double click on the screen's background chooses nothing and is spent:
// a later press on a choice that ends off it presses nothing, and a later
// single click only marks its choice. The player then marks another choice
// and takes it, which is the screen that must follow.
void DoubleClickOnTheBackground() {
    for (int y = 470; y > 0; y -= 10)
        for (int x = 630; x > 0; x -= 10) {
            int16_t m = 0, i = 0;
            if (MenuItemHitTest(int16_t(x), int16_t(y), &m, &i)) continue;
            plat::InjectMouseMove(x, y);
            plat::InjectMouseButton(1, true, x, y, 1);
            plat::InjectMouseButton(1, false, x, y, 1);
            plat::InjectMouseButton(1, true, x, y, 2);
            plat::InjectMouseButton(1, false, x, y, 2);
            return;
        }
    ADD_FAILURE() << "no point of the screen is free of items";
}

TEST_F(FrontEndScreens, ADoubleClickOnTheBackgroundChoosesNothingLater) {
    struct Case {
        const char* name;
        void (*run)();
        std::vector<Act> acts;
        int16_t screen;   // the screen pushed
    } cases[] = {
        {"begin menu, a press dragged off Options",
         RunBeginMenu,
         {Pause(5), Look(DoubleClickOnTheBackground), Pause(5), DragOn(3, 4, 240), Pause(5), ClickOn(3, 1), ClickOn(2, 2)},
         kScreenNewGame},
        {"begin menu, a click on Options",
         RunBeginMenu,
         {Pause(5), Look(DoubleClickOnTheBackground), Pause(5), ClickOn(3, 4), Pause(5), ClickOn(3, 1), ClickOn(2, 2)},
         kScreenNewGame},
        {"options, a click on Sound",
         RunOptionsMenu,
         {Pause(5), Look(DoubleClickOnTheBackground), Pause(5), ClickOn(2, 5), Pause(5), ClickOn(2, 6), ClickOn(2, 2)},
         kScreenSettings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ScreenStack = ScreenStack{};
        StartActs(c.acts);
        UsePlayer();
        c.run();
        EXPECT_EQ(g_next, c.acts.size()) << "the script ran to its end";
        EXPECT_EQ(PopScreen(), c.screen);
        MenuUnload();
    }
}

// Cancel on the question that quit, restart or exit asks brings the menu
// back as the player left it: the entry he chose still marked and described
// (Select still takes it, and asks again).
std::vector<uint8_t> g_chosenLook;
int16_t g_askedChoice = 0;
// The chosen entry and its description panel, as the display shows them.
std::vector<uint8_t> ChoiceLook() {
    plat::FlushPresent();
    const std::vector<uint8_t>& f = plat::PresentedFrame();
    std::vector<uint8_t> out;
    const int w = DisplayPort.width;
    const int16_t panel = int16_t(g_askedChoice + 3);
    const Rect16 parts[2] = {
        {Attr(3, g_askedChoice, kAttrX), Attr(3, g_askedChoice, kAttrY),
         int16_t(Attr(3, g_askedChoice, kAttrX) + Attr(3, g_askedChoice, kAttrWidth)),
         int16_t(Attr(3, g_askedChoice, kAttrY) + Attr(3, g_askedChoice, kAttrHeight))},
        {Attr(panel, 0, kMenuAttrX), Attr(panel, 0, kMenuAttrY), int16_t(Attr(panel, 0, kMenuAttrX) + Attr(panel, 0, kMenuAttrWidth)),
         int16_t(Attr(panel, 0, kMenuAttrY) + Attr(panel, 0, kMenuAttrHeight))}};
    for (const Rect16& r : parts)
        for (int y = std::max<int>(0, r.top); y < r.bottom && y < DisplayPort.height; ++y)
            for (int x = std::max<int>(0, r.left); x < r.right && x < w; ++x) out.push_back(f[size_t(y) * size_t(w) + size_t(x)]);
    return out;
}

TEST_F(FrontEndScreens, CancelOnTheGameMenusQuestionKeepsTheChosenEntryMarked) {
    for (int16_t choice : {int16_t(1), int16_t(3), int16_t(5)}) {
        SCOPED_TRACE(choice);
        g_askedChoice = choice;
        g_chosenLook.clear();
        g_seen = Seen{};
        StartActs({ClickOn(3, choice), Pause(10), Look([] { g_chosenLook = ChoiceLook(); }), ClickOn(2, 2), Look(LookAtQuestion),
                   ClickOn(2, 15), Pause(10), Look([] {
                       g_seen.values.push_back(MenuGetSelectedItem(3));
                       g_seen.values.push_back(Attr(int16_t(g_askedChoice + 3), 0, kMenuAttrShown));
                       g_seen.values.push_back(ChoiceLook() == g_chosenLook);
                   }),
                   ClickOn(2, 2), Look(LookAtQuestion), ClickOn(2, 15), ClickOn(2, 3)});
        UsePlayer();
        EXPECT_EQ(RunScreenLoop(), 2);
        ASSERT_FALSE(g_chosenLook.empty());
        EXPECT_EQ(g_seen.values, (std::vector<int32_t>{choice, 1, 1})) << "selected entry, its panel shown, the look as before";
        ASSERT_EQ(g_seen.texts.size(), 2u) << "Select asked again";
        EXPECT_EQ(g_seen.texts[0], g_seen.texts[1]) << "for the same entry";
    }
}

// The in-game menu as the screen loop shows it, and its exit question.
TEST_F(FrontEndScreens, GameMenuScreenShots) {
    StartActs({Pause(10), Look([] { Shoot("frontend_gamemenu_640x480.png"); }), ClickOn(3, 5), Pause(10),
               Look([] { Shoot("frontend_gamemenu_panel_640x480.png"); }), ClickOn(2, 2), Pause(10),
               Look([] { Shoot("frontend_gamemenu_exit_question_640x480.png"); }), ClickOn(2, 15), ClickOn(2, 3)});
    UsePlayer();
    EXPECT_EQ(RunScreenLoop(), 2);
    if (!Shooting()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display to write the pictures";
}

// ---- The splash picture ------------------------------------------------------------------
// The picture shows centred until a key or a click; what the player sent
// besides is dropped.
TEST_F(FrontEndScreens, SplashPictureShowsUntilAKeyOrAClick) {
    const struct {
        const char* name;
        bool key;
    } cases[] = {{"click", false}, {"key", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_seen = Seen{};
        if (c.key)
            StartActs({Look([] {
                           g_seen.values.push_back(1);
                           plat::InjectKey(0x20, 57, true);
                           plat::InjectKey(0x20, 57, false);
                           plat::InjectKey(0x41, 30, true);
                       })});
        else
            StartActs({Look([] { g_seen.values.push_back(1); }), ClickOn(0, 0)});
        UsePlayer();
        if (!c.key) {
            // Anywhere on the picture: the player clicks the screen's middle.
            g_acts[1] = Look([] {
                g_seen.values.push_back(2);
                plat::InjectMouseButton(1, true, 320, 240, 1);
                plat::InjectMouseButton(1, false, 320, 240, 1);
                plat::InjectKey(0x41, 30, true);
            });
        }
        ShowSplashPicture();
        EXPECT_FALSE(g_seen.values.empty()) << "it waited for the player";
        // The picture is on the screen, whole, where the display's middle is.
        int diff = 0;
        for (int y = 0; y < 480; y += 7)
            for (int x = 0; x < 640; x += 5)
                diff += PortGetPixel(&ScreenPort, int16_t(x), int16_t(y)) != PortGetPixel(&PicPort, int16_t(x), int16_t(y));
        EXPECT_EQ(diff, 0);
        EXPECT_EQ(CoreInput.leftDown + CoreInput.leftReleased + CoreInput.keyCode, 0);
        plat::Msg m;
        EXPECT_FALSE(plat::PeekMessage(&m, g_MainWindow, plat::WM_KEYDOWN, plat::WM_KEYDOWN, false)) << "the key left over";
    }
}

}  // namespace
