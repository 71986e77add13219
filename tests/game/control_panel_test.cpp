// The control panel's field pictures, the chat's routing and sound macro,
// the message list's trimming and the storm effect under a fake clock.
#include <string>
#include <vector>

#include "game/control_panel.h"
#include "game/gameflow.h"
#include "menu/menu.h"
#include "support/fixture.h"

namespace {

// Feeds fixed inputs to the panel's picture lookups, the chat parser and the storm timer, and
// compares the results with sprite numbers, routes and recorded effects. The lookup tests call
// functions that fill output parameters or return a number, so a row in a table is a whole case.
// Chat and Storm build on this fixture: Chat adds a player list, while Storm replaces the effect
// hooks so that each tick logs text instead of drawing or playing. In the storm tests the caller
// passes the time, so the order of ticks matters.
class PanelTables : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
    }
};

TEST_F(PanelTables, ActionPointsShowTheirMagnitudeClampedToTwoDigits) {
    struct Row {
        int16_t ap, units, tens;
    };
    // Each digit adds to a picture base: 62 for zero and positive values, 72 for negative ones. So
    // 45 gives units 62+5=67 and tens 62+4=66, and -42 gives 74 and 76. Beyond 99 both digits stay
    // at 9. -32768 is here because its magnitude does not fit in an int16_t.
    const Row rows[] = {{0, 62, 62}, {7, 69, 62}, {45, 67, 66}, {99, 71, 71}, {9999, 71, 71},
                        {-5, 77, 72}, {-42, 74, 76}, {-200, 81, 81}, {-32768, 81, 81}};
    for (const Row& r : rows) {
        int16_t units = 0, tens = 0;
        PanelApSprites(r.ap, &units, &tens);
        EXPECT_EQ(units, r.units) << r.ap;
        EXPECT_EQ(tens, r.tens) << r.ap;
    }
}

TEST_F(PanelTables, DigitFieldsStayInsideTheirPictures) {
    struct Row {
        int32_t value;
        int16_t base, a, b, c;
    };
    // Rounds from 85, turn counter from 112: clamped to 0..999.
    const Row rows[] = {{0, 85, 85, 85, 85},    {30, 85, 85, 88, 85},     {9999, 85, 94, 94, 94},
                        {-7, 85, 85, 85, 85},   {1000, 112, 121, 121, 121}, {123, 112, 113, 114, 115}};
    for (const Row& r : rows) {
        int16_t d[3];
        PanelDigitSprites(r.value, r.base, d);
        EXPECT_EQ(d[0], r.a) << r.value;
        EXPECT_EQ(d[1], r.b) << r.value;
        EXPECT_EQ(d[2], r.c) << r.value;
    }
    int16_t d[3];
    // Zero gets picture 111 in all three places rather than three zero digits. Other limits count
    // from 98, so 7 gives 98, 98, 105, and 32000 is held at 999, giving 107 three times.
    PanelTurnLimitSprites(0, d);
    EXPECT_EQ(std::vector<int16_t>(d, d + 3), (std::vector<int16_t>{111, 111, 111}));
    PanelTurnLimitSprites(7, d);
    EXPECT_EQ(std::vector<int16_t>(d, d + 3), (std::vector<int16_t>{98, 98, 105}));
    PanelTurnLimitSprites(32000, d);
    EXPECT_EQ(std::vector<int16_t>(d, d + 3), (std::vector<int16_t>{107, 107, 107}));
}

TEST_F(PanelTables, HealthPenaltyFireModesWeaponsAndNations) {
    // The expected values fit 139 - health*16/100, rounded down and with health held to 0..100: 7
    // gives 1 step (138), 80 gives 12 (127), 100 gives 16 (123).
    EXPECT_EQ(PanelHealthSprite(0), 139);
    EXPECT_EQ(PanelHealthSprite(6), 139);
    EXPECT_EQ(PanelHealthSprite(7), 138);
    EXPECT_EQ(PanelHealthSprite(80), 127);
    EXPECT_EQ(PanelHealthSprite(100), 123);
    EXPECT_EQ(PanelHealthSprite(500), 123);
    EXPECT_EQ(PanelHealthSprite(-20), 139);

    // The expected values fit the sum of both arguments, held to 0..10, times 100/9: 4+6 gives
    // 111, 1+0 gives 11. The sum is what gets clamped, since -5 and 2 give 0 and not 22.
    EXPECT_EQ(PanelPenaltyState(9, 0), 100);
    EXPECT_EQ(PanelPenaltyState(4, 6), 111);
    EXPECT_EQ(PanelPenaltyState(30, 30), 111);
    EXPECT_EQ(PanelPenaltyState(-5, 2), 0);
    EXPECT_EQ(PanelPenaltyState(1, 0), 11);

    struct Mode {
        int16_t tof, mode, a, b, c;
    };
    // For tof 0 and 2, modes 0 and 2 share one set of pictures and modes 1 and 3 another. The rows
    // for tof 1 and 4 differ from the -1 row only in the third picture, 51 instead of 52.
    const Mode modes[] = {{-1, 0, 55, 58, 52}, {0, 0, 54, 57, 50}, {2, 2, 54, 57, 50}, {0, 1, 53, 56, 51},
                          {2, 3, 53, 56, 51},  {1, 0, 55, 58, 51}, {4, 2, 55, 58, 51}};
    for (const Mode& m : modes) {
        int16_t s[3];
        PanelFireModeSprites(m.tof, m.mode, s);
        EXPECT_EQ(std::vector<int16_t>(s, s + 3), (std::vector<int16_t>{m.a, m.b, m.c})) << m.tof << "/" << m.mode;
    }

    EXPECT_EQ(PanelWeaponSprite(-1, -1), 188);
    EXPECT_EQ(PanelWeaponSprite(3, 5), 189);
    // The picture is 151 plus the second argument, up to 36. Index 37 would reach 188 by the same
    // sum, which is also the picture for no weapon (-1, -1).
    EXPECT_EQ(PanelWeaponSprite(1, 0), 151);
    EXPECT_EQ(PanelWeaponSprite(1, 36), 187);
    EXPECT_EQ(PanelWeaponSprite(1, 37), 188);   // never another field's picture

    bool illegal = false;
    EXPECT_EQ(PanelNationIcon(false, 0, 2, &illegal), 232);
    EXPECT_EQ(PanelNationIcon(false, 0, 16, &illegal), 235);
    EXPECT_EQ(PanelNationIcon(false, 0, 3, &illegal), 231);
    EXPECT_EQ(PanelNationIcon(true, 17, 0, &illegal), 231);
    EXPECT_EQ(PanelNationIcon(true, 19, 0, &illegal), 232);
    EXPECT_EQ(PanelNationIcon(true, 13, 0, &illegal), 235);
    EXPECT_EQ(PanelNationIcon(true, 16, 0, &illegal), 233);
    // One flag is passed to all seven calls above, so this shows that none of them raised it. Only
    // the value 21 below does, and it still returns a usable icon, 231.
    EXPECT_FALSE(illegal);
    EXPECT_EQ(PanelNationIcon(true, 21, 0, &illegal), 231);
    EXPECT_TRUE(illegal);
}

class Chat : public PanelTables {
protected:
    // Seen from slot 0, only Bob can be addressed: Anna is the sender, Carl's second field is 1
    // instead of 3, and Dora's last field is 1.
    ChatPlayer players[4] = {{"Anna", 3, 0}, {"Bob", 3, 0}, {"Carl", 1, 0}, {"Dora", 3, 1}};
};

TEST_F(PanelTables, RecordsSortBySecondWord) {
    // Two records share the key 3. Only the second words are checked below, because qsort does not
    // promise an order for equal keys.
    int16_t records[4][2] = {{9, 3}, {8, -1}, {7, 3}, {6, 0}};
    std::qsort(records, 4, sizeof records[0], CompareSecondWord);
    EXPECT_EQ(records[0][1], -1);
    EXPECT_EQ(records[1][1], 0);
    EXPECT_EQ(records[2][1], 3);
    EXPECT_EQ(records[3][1], 3);
}

TEST_F(Chat, LinesGoToTheNamedPlayerOrToEverybody) {
    struct Row {
        const char* text;
        int16_t target;
        const char* message;
        int16_t rememberedAfter;
    };
    // Own slot 0; the remembered target carries from row to row.
    const Row rows[] = {
        {"hello", -1, "hello", -1},
        {"bob: hi there", 1, " hi there", 1},
        {"and again", 1, "and again", 1},
        {" B o B :x", 1, "x", 1},
        {":to all", -1, "to all", -1},
        {"anna: me", -1, " me", -1},          // oneself
        {"carl: open slot", -1, " open slot", -1},
        {"dora: dropped", -1, " dropped", -1},
        {"nobody: lost", -1, " lost", -1},
        {"still all", -1, "still all", -1},
    };
    int16_t remembered = -1;
    for (const Row& r : rows) {
        // Text before a colon is matched as a name, ignoring case and spaces, and the message is
        // what follows, leading space kept. Without a colon the remembered target is used. A name
        // that cannot be reached also resets the memory to -1, so "still all" goes to everybody.
        const ChatRoute route = RouteChatLine(r.text, players, 0, &remembered);
        EXPECT_EQ(route.target, r.target) << r.text;
        EXPECT_EQ(route.message, r.message) << r.text;
        EXPECT_EQ(remembered, r.rememberedAfter) << r.text;
    }
}

TEST_F(Chat, TheSoundMacroTakesOnlySoundsOfTheBank) {
    struct Row {
        const char* text;
        int32_t bank;
        int16_t sound;
    };
    // A sound needs a <name> before it, a space before the equals sign, and a number from 1 that
    // passes two limits: 715 fails even with a bank of 800, and 9 fails with a bank of 8.
    const Row rows[] = {
        {"<Anna> S = 5", 800, 5},          {"<Anna> sound =5", 800, 5},   {"<Anna> Sound = 714", 800, 714},
        {"<Anna> S= 5", 800, 0},           {"<Anna> S = 715", 800, 0},    {"<Anna> S = 0", 800, 0},
        {"<Anna> S = -3", 800, 0},         {"<Anna> S = 9", 8, 0},        {"S = 5", 800, 0},
        {"<Anna> hello = 5", 800, 0},      {"<Anna> S", 800, 0},          {"[Bob] <Anna> S = 7", 800, 7},
    };
    for (const Row& r : rows) EXPECT_EQ(ChatMacroSound(r.text, r.bank), r.sound) << r.text;
}

// ---- The storm ----------------------------------------------------------------------------------
std::vector<std::string> g_storm;
int16_t g_kind = 2;
// The hooks capture nothing, so script and log live at file scope and SetUp must reset them for
// each test.
std::vector<int16_t> g_draws;

class Storm : public PanelTables {
protected:
    void SetUp() override {
        PanelTables::SetUp();
        g_storm.clear();
        g_draws.clear();
        g_kind = 2;
        g_StormEffectFlag = 1;
        g_StormSteps.SelectDarkPalette = [](int16_t n) { g_storm.push_back("dark " + std::to_string(n)); };
        g_StormSteps.PlayStormSound = [] { g_storm.push_back("storm"); };
        g_StormSteps.PlayLightningSound = [] { g_storm.push_back("lightning"); };
        g_StormSteps.Flash = [](int16_t i) { g_storm.push_back("flash " + std::to_string(i)); };
        // Scripted draws: each call takes the next value, reduced below n.
        g_StormSteps.RandomRange = [](int16_t n) -> int16_t {
            // An exhausted script draws 0, which counts as below 10 and so sounds the thunder.
            if (g_draws.empty()) return 0;
            const int16_t v = g_draws.front();
            g_draws.erase(g_draws.begin());
            return int16_t(v % n);
        };
        g_StormSteps.WeatherKind = [] { return g_kind; };
        g_StormSteps.BaseDarkness = [] { return int16_t(3); };
    }
    void TearDown() override {
        g_StormEffectFlag = 0;
        PanelTables::TearDown();
    }
};

TEST_F(Storm, DarknessSwingsAroundTheHourAndBurstsComeInFives) {
    // Darkness step (thunder draw 50: none), burst draw 10 (< 75) and delay 400.
    g_draws = {50, 10, 400};
    // One tick runs both timers, and the darkness step takes its draw before the burst does;
    // swapping them would shift the script.
    StormEffectsTickAt(0);
    EXPECT_EQ(g_storm, (std::vector<std::string>{"dark 6", "flash 25", "lightning"}));
    EXPECT_EQ(GetStormState().nextStep, 5000u);
    EXPECT_EQ(GetStormState().nextBurst, 400u);
    g_storm.clear();
    StormEffectsTickAt(399);   // nothing due
    EXPECT_TRUE(g_storm.empty());
    g_draws = {90};            // r >= 75: the next stroke after 23 s
    StormEffectsTickAt(400);
    EXPECT_EQ(g_storm, (std::vector<std::string>{"flash 20", "lightning"}));
    EXPECT_EQ(GetStormState().nextBurst, 400u + 23000u);
    // Up to base + 5 = 8, then down again; thunder at a draw below 10.
    g_storm.clear();
    // No burst is due before 23400, so these three ticks draw for thunder only: 5 sounds it, 99
    // and 50 do not.
    g_draws = {5, 99, 50, 99, 50, 99};
    StormEffectsTickAt(5000);
    StormEffectsTickAt(10000);
    StormEffectsTickAt(15000);
    // 8 is the top: the step after it turns the swing round.
    EXPECT_EQ(g_storm, (std::vector<std::string>{"dark 7", "storm", "dark 8", "dark 8"}));
    EXPECT_EQ(GetStormState().falling, 1);
}

TEST_F(Storm, TheTimersCarryOnAcrossTheClockWrap) {
    g_kind = 3;
    // This is 4096 ms before the 32-bit clock wraps, so the next step, 5000 ms on, falls at 904. A
    // plain "now >= due" test would fire too early at nearEnd + 100.
    const uint32_t nearEnd = 0xFFFFF000u;
    StormEffectsTickAt(nearEnd);
    EXPECT_EQ(g_storm, (std::vector<std::string>{"dark 6", "storm"}));
    // Both timers now lie past the wrap: a reading before them does nothing,
    // one after them steps at once.
    g_storm.clear();
    StormEffectsTickAt(nearEnd + 100);
    EXPECT_TRUE(g_storm.empty());
    StormEffectsTickAt(nearEnd + 23000);
    // The tick comes 18 seconds late yet makes a single step; missed steps are not caught up. Kind
    // 3 gives no flash or lightning here, unlike kind 2.
    EXPECT_EQ(g_storm, (std::vector<std::string>{"dark 7", "storm"}));
    // Clear weather and a cleared switch do nothing.
    g_storm.clear();
    g_kind = 0;
    // By this time a step is overdue, so the silence comes from the weather kind, and in the
    // second call from the switch, not from the timer.
    StormEffectsTickAt(nearEnd + 60000);
    g_kind = 3;
    g_StormEffectFlag = 0;
    StormEffectsTickAt(nearEnd + 60000);
    EXPECT_TRUE(g_storm.empty());
}

}  // namespace
