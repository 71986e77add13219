/*
 * Checks palette colour cycling: rotating ranges of GamePalette, pacing by clock, delay and
 * chance, and loading the table from a text file or its saved cache. Tests fill g_CycleTable
 * directly or through LoadCycleText, run CyclePaletteTick or PingPongStep, then compare
 * GamePalette, the countdowns and the palettes the platform layer recorded. The table, the palette
 * and the clocks are globals shared by the tests, so cases that must not see earlier state start
 * over or reset first. A step happens only once CountdownClocks[kCycleClock] has run down, and
 * loading never has to switch cycling on: from a text file it stays off until SetColorCycling.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/arch.h"
#include "core/chance_shown.h"
#include "picture_fixture.h"

namespace {

// Gives the tests an 8-bit display, because CyclePaletteTick does nothing at 16 bits, and a known
// palette whose flags are 7, so that a change to the flags would show.
class CycleTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        g_DisplayDepth = 8;
        SetGameRGB(TestRGB(), 7);
        // Recording starts after the palette is set, so the recorded count covers what the test
        // itself applies.
        plat::RecordPalettes(true);
    }
    void TearDown() override {
        plat::RecordPalettes(false);
        PictureTest::TearDown();
    }
    // Writes the table without the checks of the setters, so a test can also store ranges that
    // must be refused, such as -1 to 5. The countdown starts at the delay, as it does after a
    // load.
    static void SetRange(int i, int start, int end, int active, int delay, int chance) {
        g_CycleTable.start[i] = int16_t(start);
        g_CycleTable.end[i] = int16_t(end);
        g_CycleTable.active[i] = int16_t(active);
        g_CycleTable.delay[i] = int16_t(delay);
        g_CycleTable.countdown[i] = int16_t(delay);
        g_CycleTable.chance[i] = int16_t(chance);
    }
    // Runs steps cycling steps with the clock run down before each; the
    // steps (1-based) after which the palette changed.
    static std::vector<int> Rotations(int steps) {
        std::vector<int> out;
        for (int s = 1; s <= steps; ++s) {
            size_t before = plat::RecordedPalettes().size();
            // A step leaves this clock at 2, so without the reset the next call would be refused
            // and the step numbers would no longer match the calls.
            CountdownClocks[kCycleClock] = 0;
            CyclePaletteTick();
            // A step in which no range rotates applies no palette, so a grown record means at
            // least one range moved. It does not tell which one, or how many.
            if (plat::RecordedPalettes().size() != before) out.push_back(s);
        }
        return out;
    }
    static void WriteCycleText(const std::string& text) { testsupport::WriteFile("tarrow/Data/cycle.cyc", text); }
};

TEST_F(CycleTest, ARangeRotatesOnePlaceUp) {
    PalEntry before[256];
    std::copy(GamePalette, GamePalette + 256, before);
    // With delay 0 and chance 100 the range is due at the very first step.
    SetRange(0, 16, 20, 1, 0, 100);
    SetColorCycling(1);
    CyclePaletteTick();

    auto same = [](const PalEntry& a, const PalEntry& b) {
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    };
    // The last colour wraps round to the start: 20 goes to 16, while 16 to 19 move to 17 to 20.
    // The neighbours 15 and 21 show that both ends are inclusive and nothing beyond them moves.
    EXPECT_TRUE(same(GamePalette[16], before[20]));
    for (int i = 17; i <= 20; ++i) EXPECT_TRUE(same(GamePalette[i], before[i - 1])) << i;
    for (int i : {15, 21, 0, 255}) EXPECT_TRUE(same(GamePalette[i], before[i])) << i;
    for (int i = 0; i < 256; ++i) ASSERT_EQ(GamePalette[i].flags, 7) << i;   // flags stay

    // Applied once, as rotated; the clock waits two ticks for the next step.
    ASSERT_EQ(plat::RecordedPalettes().size(), 1u);
    const plat::RGB& live = plat::RecordedPalettes()[0][16];
    EXPECT_EQ(live.r, before[20].red);
    EXPECT_EQ(live.b, before[20].blue);
    EXPECT_EQ(CountdownClocks[kCycleClock], 2);
}

// A countdown that reaches 0 rotates the range and is reloaded: delay 3 runs 2, 1, 0, giving steps
// 3, 6 and 9 and ending at 3. With cycling off there is no reload, so 4 less 9 steps is -5.
// Inactive or invalid ranges are skipped before their countdown is touched, hence the unchanged 3.
TEST_F(CycleTest, PacingByDelayChanceAndSwitches) {
    struct Case {
        const char* name;
        int start, end, active, delay, chance, enable;
        std::vector<int> rotations;   // over 9 steps
        int countdownAfter;
    } cases[] = {
        {"chance 100, delay 3: every third step", 16, 20, 1, 3, 100, 1, {3, 6, 9}, 3},
        {"chance 0: the countdown never moves, every step", 16, 20, 1, 3, 0, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 3},
        {"delay 0: every step", 16, 20, 1, 0, 100, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
        {"cycling off: countdowns run, nothing rotates", 16, 20, 1, 4, 100, 0, {}, -5},
        {"inactive range", 16, 20, 0, 3, 100, 1, {}, 3},
        {"end not above start", 20, 20, 1, 3, 100, 1, {}, 3},
        {"end beyond the palette", 250, 256, 1, 3, 100, 1, {}, 3},
        {"start below the palette", -1, 5, 1, 3, 100, 1, {}, 3},
    };
    for (const Case& c : cases) {
        StartAgain();
        SetRange(2, c.start, c.end, c.active, c.delay, c.chance);
        SetColorCycling(int16_t(c.enable));
        EXPECT_EQ(Rotations(9), c.rotations) << c.name;
        EXPECT_EQ(g_CycleTable.countdown[2], c.countdownAfter) << c.name;
    }
}

// A range counts down when r is at most its chance, and rotates when its countdown is then at 0 or
// still at its full delay. Range 0 goes 1, 1, 0 (reloaded to 2), 1, 1. Range 1 goes 1, 0 (reloaded
// to 2), 1, 0 (reloaded to 2), then stays at 2 because 90 is above 68. The chance of 68 against r
// = 68 at step 2 pins the comparison as inclusive. A separate draw for each range would shift the
// stream and break these numbers.
TEST_F(CycleTest, OneDrawAStepDecidesEveryRange) {
    // The cycling draws from the stream of what is shown, whose first draws
    // of seed 2469 are 41, 67, 16, 39, 89: r = 42, 68, 17, 40, 90.
    SeedShownRandom(2469);
    SetRange(0, 10, 12, 1, 2, 50);   // counts down at steps 1, 3 and 4: due at 3
    SetRange(1, 30, 32, 1, 2, 68);   // counts down at steps 1 to 4: due at 2 and 4,
                                     // and at 5, where it stays at its delay
    SetColorCycling(1);
    std::vector<int> rotations = Rotations(5);
    // Step 3 comes from range 0, steps 2, 4 and 5 from range 1.
    EXPECT_EQ(rotations, (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(g_CycleTable.countdown[0], 1);
    EXPECT_EQ(g_CycleTable.countdown[1], 2);
}

TEST_F(CycleTest, StepsOnlyWhenDueOnAnEightBitDisplayAndNotPaused) {
    SetRange(0, 16, 20, 1, 0, 100);
    SetColorCycling(1);
    struct Case {
        const char* name;
        int16_t depth, pause;
        int32_t clock;
    } cases[] = {
        {"16-bit display", 16, 0, 0},
        {"paused", 8, 1, 0},
        {"clock not run down", 8, 0, 1},
    };
    for (const Case& c : cases) {
        g_DisplayDepth = c.depth;
        g_CorePauseFlag = c.pause;
        CountdownClocks[kCycleClock] = c.clock;
        CyclePaletteTick();
        EXPECT_TRUE(plat::RecordedPalettes().empty()) << c.name;
        // A refused call must leave the clock alone; rearming it to 2 would delay the next real
        // step.
        EXPECT_EQ(CountdownClocks[kCycleClock], c.clock) << c.name;
    }
    g_CorePauseFlag = 0;

    // On the clock's ticks: a step every second tick of 100 ms.
    g_DisplayDepth = 8;
    plat::UseFakeClock(true, 1000);
    CoreResetClocks();
    CountdownClocks[kCycleClock] = 0;
    int steps = 0;
    // The step at tick 0 sets the clock to 2, tick 1 finds it at 1 and is refused, and tick 2
    // finds it at 0. Steps therefore fall on ticks 0, 2, 4, 6 and 8.
    for (int tick = 0; tick < 10; ++tick) {
        size_t before = plat::RecordedPalettes().size();
        CyclePaletteTick();
        steps += plat::RecordedPalettes().size() != before;
        plat::AdvanceFakeTime(100);
        CoreTickClocks();
    }
    EXPECT_EQ(steps, 5);
}

// The values go by their order, not by their labels: "First" and "On" serve as well as "Start" and
// "Active". Comment and blank lines do not count towards the five. The "Active: 1" after the "~"
// must not reach range 2 or open range 3.
TEST_F(CycleTest, TheTextFileLoadsFiveLinesARange) {
    WriteCycleText(
        "# colour cycling\r\n"
        "Start: 16\r\nEnd: 20\r\nActive: 1\r\nDelay: 3\r\nChance: 60 ; fire\r\n"
        "\r\n"
        "First:100\r\nLast:   107\r\nOn:0\r\nDelay no colon 9\r\nChance:70000\r\n"
        "Start: 200\r\nEnd: 210\r\n~\r\nActive: 1\r\n");
    EXPECT_EQ(LoadCycleText("cycle.cyc"), 1);
    struct Want {
        int start, end, active, delay, countdown, chance;
    } want[] = {
        {16, 20, 1, 3, 3, 60},
        {100, 107, 0, 0, 0, 4464},   // no colon gives 0; "%hd" keeps the low 16 bits
        {200, 210, 0, 0, 0, 100},    // "~" inside a range keeps what was read
        {-1, -1, 0, 0, 0, 100},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(GetCycleStart(int16_t(i)), want[i].start) << i;
        EXPECT_EQ(GetCycleEnd(int16_t(i)), want[i].end) << i;
        EXPECT_EQ(GetCycleActive(int16_t(i)), want[i].active) << i;
        EXPECT_EQ(GetCycleDelay(int16_t(i)), want[i].delay) << i;
        EXPECT_EQ(g_CycleTable.countdown[i], want[i].countdown) << i;
        EXPECT_EQ(g_CycleTable.chance[i], want[i].chance) << i;
    }
    EXPECT_EQ(GetColorCycling(), 0);   // callers switch cycling on
    EXPECT_TRUE(plat::MessageBoxLog().empty());
}

// The number is read straight after the first colon, so "a:b:7" gives 0, and trailing text is
// ignored. Only the low 16 bits are kept: 70000 - 65536 = 4464, and a number too large for any
// integer type saturates to a value whose low 16 bits are all ones, which is -1.
TEST_F(CycleTest, LineValues) {
    struct Case {
        const char* line;
        int value;
    } cases[] = {
        {"Start: 16", 16}, {"Start:-3", -3},  {"Start 16", 0},     {"Start:", 0},
        {"a:b:7", 0},      {"x: 12abc", 12},  {"x:70000", 4464},   {"x:99999999999999999999", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(CycleLineValue(c.line), c.value) << c.line;
    EXPECT_EQ(CycleLineValue(nullptr), 0);
}

TEST_F(CycleTest, MoreThanTenRangesAndAMissingFileAreReported) {
    std::vector<mkdata::CycleRange> ranges;
    // The delay equals the range number, so the checks on range 9 show that the tenth range landed
    // in the last slot.
    for (int i = 0; i < 12; ++i) ranges.push_back({i * 20, i * 20 + 5, 1, i, 100});
    WriteCycleText(mkdata::CycleTableText(ranges));
    EXPECT_EQ(LoadCycleText("cycle.cyc"), 1);
    EXPECT_EQ(GetCycleStart(9), 180);
    EXPECT_EQ(GetCycleDelay(9), 9);
    // Two ranges are left over, but the warning comes once, and the load still counts as
    // successful with the first ten kept.
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], "LogErr: WARNING: No more room to store cycle colorsFunction: LoadCycleText");

    plat::ClearMessageBoxLog();
    EXPECT_EQ(LoadCycleText("other.cyc"), 0);
    // The ten ranges of the earlier load must be gone, not left cycling under a file that was not
    // found.
    EXPECT_EQ(GetCycleStart(0), -1);   // reset, no cycling
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], "LogErr: WARNING: Could not load .cyc data file.\n" + dir.path() +
                                 "/tarrow/Data/other.CYC: No such file or directory.\nNo colours cycle.\n"
                                 "Function: LoadCycleText");
}

// A file cut inside a range, or one without a range, is no table: nothing
// of it cycles, and one box names the file and why.
TEST_F(CycleTest, ATableReadOnlyInPartIsRefused) {
    // The first case cuts before the second range's "Delay", leaving its start, end and active
    // lines. The first range is complete there and must be dropped all the same.
    const std::string whole = mkdata::CycleTableText({{16, 20, 1, 3, 100}, {40, 47, 1, 5, 30}});
    const struct {
        std::string text, why;
    } cases[] = {
        {whole.substr(0, whole.find("Delay", whole.find("40"))), "range 2 ends after 3 of its five lines"},
        {"# nothing but a comment\n", "it holds no range"},
        {"", "it holds no range"},
    };
    for (const auto& c : cases) {
        StartAgain();
        WriteCycleText(c.text);
        EXPECT_EQ(LoadCycleText("cycle.cyc"), 0) << c.why;
        EXPECT_EQ(GetCycleStart(0), -1) << c.why;
        ASSERT_EQ(BoxTexts().size(), 1u) << c.why;
        EXPECT_NE(BoxTexts()[0].find("/tarrow/Data/cycle.cyc: " + c.why + "."), std::string::npos) << BoxTexts()[0];
    }
}

TEST_F(CycleTest, TheCacheWinsOverTheTextFileAndABadCacheDoesNot) {
    WriteCycleText(mkdata::CycleTableText({{16, 20, 1, 3, 100}}));
    SetRange(0, 40, 47, 1, 5, 30);
    SetRange(9, 250, 255, 0, 1, 0);
    // A countdown of 2 against a delay of 5 can only come back from the cache, since the text
    // loader sets the countdown to the delay.
    g_CycleTable.countdown[0] = 2;
    SetColorCycling(1);
    const CycleTable saved = g_CycleTable;
    ASSERT_EQ(SaveCycleData("cycle.cyc"), 1);
    ASSERT_EQ(testsupport::ReadFile("cycle.CCP").substr(0, 2), "\x1f\x8b");   // a gzip stream

    StartAgain();
    EXPECT_EQ(LoadCycleText("cycle.cyc"), 1);
    // Compares the whole table in one go, so a field that is not saved or is restored into the
    // wrong place fails here.
    EXPECT_EQ(std::memcmp(&g_CycleTable, &saved, sizeof(saved)), 0);   // the cache as saved, enable too

    // A cache with values no table could hold, or a short one, gives way to
    // the text file.
    struct Bad {
        const char* name;
        int array, index, value;   // array 6 is the enable value
        int32_t bytes;
    } bad[] = {
        {"chance above 100", 5, 3, 101, kCycleCacheBytes},
        {"negative chance", 5, 0, -1, kCycleCacheBytes},
        {"start beyond the palette", 0, 1, 256, kCycleCacheBytes},
        {"end below -1", 1, 9, -2, kCycleCacheBytes},
        {"short", 0, 0, 16, kCycleCacheBytes - 2},
    };
    for (const Bad& b : bad) {
        uint8_t bytes[kCycleCacheBytes];
        // The cache is a run of 16-bit values, low byte first, one array of kCycleRanges after
        // another. Array 5 holds the chances, so chance 3 is value 5 * 10 + 3 = 53, at bytes 106
        // and 107. Apart from the one bad value the content is acceptable, so that value, or the
        // missing two bytes, must cause the refusal.
        for (int i = 0; i < kCycleCacheBytes / 2; ++i) {
            int16_t v = (i / kCycleRanges == 5) ? 100 : 0;
            if (i == b.array * kCycleRanges + b.index) v = int16_t(b.value);
            bytes[2 * i] = uint8_t(uint16_t(v) & 0xFF);
            bytes[2 * i + 1] = uint8_t(uint16_t(v) >> 8);
        }
        ArchStream* s = ArchOpen("cycle.CCP", "wb");
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(ArchWrite(bytes, b.bytes, s), 1);
        // The stream has to be closed before the load, so that the compressed data is completely
        // written.
        ASSERT_EQ(ArchClose(s), 1);
        EXPECT_EQ(LoadCycleText("cycle.cyc"), 1) << b.name;
        EXPECT_EQ(GetCycleStart(0), 16) << b.name;
        // The start alone would not tell the sources apart in the short case, where the cache also
        // holds 16. The delay does: it is 0 in the cache and 3 in the text.
        EXPECT_EQ(GetCycleDelay(0), 3) << b.name;
        EXPECT_EQ(GetCycleStart(1), -1) << b.name;
        EXPECT_EQ(GetColorCycling(), 0) << b.name;
    }
}

TEST_F(CycleTest, ACacheThatCannotBeReadLeavesTheResetTable) {
    g_StartDirectory = dir.path();   // a data root without a text file
    ResetCycleTable();
    // Taken right after the reset, as the exact state a failed load has to leave behind.
    const CycleTable reset = g_CycleTable;
    SetRange(0, 40, 47, 1, 5, 30);
    SetColorCycling(1);
    ASSERT_EQ(SaveCycleData("cycle.cyc"), 1);
    const std::string good = testsupport::ReadFile("cycle.CCP");
    struct Bad {
        const char* name;
        std::function<void()> make;
    } bad[] = {
        {"empty", [] { testsupport::WriteFile("cycle.CCP", ""); }},
        {"one plain byte", [] { testsupport::WriteFile("cycle.CCP", "\xE5"); }},
        {"gzip cut short", [&] { testsupport::WriteFile("cycle.CCP", good.substr(0, good.size() / 2)); }},
        {"a folder", [] { std::filesystem::create_directory("cycle.CCP"); }},
        {"a link to an endless device", [] { std::filesystem::create_symlink("/dev/zero", "cycle.CCP"); }},
    };
    for (const Bad& b : bad) {
        testsupport::WriteFile("cycle.CCP", good);
        // Loading the good cache first fills the table with other values, so the comparison below
        // proves that the failed load cleared it.
        ASSERT_EQ(LoadCycleText("cycle.cyc"), 1) << b.name;
        ASSERT_EQ(GetCycleStart(0), 40) << b.name;
        // The good file has to go first, because a folder or a link cannot be created under a name
        // already in use.
        std::filesystem::remove("cycle.CCP");
        b.make();
        // The load must also come to an end with the endless device, so the cache reader may not
        // read until end of file.
        EXPECT_EQ(LoadCycleText("cycle.cyc"), 0) << b.name;   // no text file either
        EXPECT_EQ(std::memcmp(&g_CycleTable, &reset, sizeof(reset)), 0) << b.name;
        // remove_all also takes the folder, and for the link it removes the link itself and not
        // its target.
        std::filesystem::remove_all("cycle.CCP");
    }
}

TEST_F(CycleTest, GettersAndSettersCheckTheRangeNumber) {
    SetRange(3, 10, 20, 1, 4, 100);
    EXPECT_EQ(SetCycleDelay(3, 7), 1);
    EXPECT_EQ(GetCycleDelay(3), 7);
    // A new delay restarts the countdown; otherwise the range would first finish its old one.
    EXPECT_EQ(g_CycleTable.countdown[3], 7);
    EXPECT_EQ(ToggleCycleActive(3), 0);
    EXPECT_EQ(ToggleCycleActive(3), 1);
    g_CycleTable.active[3] = 5;
    // Any nonzero value counts as active, so 5 toggles to 0 and not to some other nonzero value.
    EXPECT_EQ(ToggleCycleActive(3), 0);

    // Numbers just outside 0 to 9 and the extremes of int16_t must neither change the table nor
    // return more than the values of an empty range.
    const CycleTable before = g_CycleTable;
    for (int16_t n : {int16_t(-1), int16_t(10), int16_t(-32768), int16_t(32767)}) {
        EXPECT_EQ(GetCycleStart(n), -1) << n;
        EXPECT_EQ(GetCycleEnd(n), -1) << n;
        EXPECT_EQ(GetCycleActive(n), 0) << n;
        EXPECT_EQ(GetCycleDelay(n), 0) << n;
        EXPECT_EQ(SetCycleDelay(n, 9), 0) << n;
        EXPECT_EQ(ToggleCycleActive(n), 0) << n;
    }
    EXPECT_EQ(std::memcmp(&g_CycleTable, &before, sizeof(before)), 0);

    // The enable value is stored as given, not reduced to 1, while the toggle goes from any
    // nonzero value to 0 and from 0 to 1.
    EXPECT_EQ(SetColorCycling(3), 3);
    EXPECT_EQ(GetColorCycling(), 3);
    EXPECT_EQ(ToggleColorCycling(), 0);
    EXPECT_EQ(ToggleColorCycling(), 1);
    EXPECT_EQ(ResetCycleTable(), 1);
    EXPECT_EQ(GetColorCycling(), 0);
    EXPECT_EQ(g_CycleTable.chance[9], 100);
}

TEST_F(CycleTest, PalettesFromEntriesAndPingPong) {
    // Red carries the palette's number times ten, so the palette on show can be read back from one
    // entry. The flags of 99 differ from the 7 in GamePalette and must not be copied.
    PalEntry palettes[3][256];
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < 256; ++i) palettes[p][i] = PalEntry{uint8_t(p * 10), uint8_t(i), uint8_t(p), 99};
    SetPaletteFromEntries(palettes[2]);
    EXPECT_EQ(GamePalette[5].red, 20);
    EXPECT_EQ(GamePalette[5].flags, 7);   // flags untouched
    ASSERT_EQ(plat::RecordedPalettes().size(), 1u);
    EXPECT_EQ(plat::RecordedPalettes()[0][5].g, 5);

    std::vector<int> shown;
    for (int i = 0; i < 7; ++i) {
        // The three palettes lie one after another in memory and are passed as one pointer with
        // their count. The step keeps its place and direction between calls.
        PingPongStep(&palettes[0][0], 3);
        shown.push_back(GamePalette[0].red / 10);
    }
    // The step moves before it shows, so the run starts at 1. At either end it shows the same
    // palette once more while turning, which gives the pairs 2, 2 and 0, 0.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 2, 1, 0, 0, 1}));
    PingPongStep(nullptr, 3);
    PingPongStep(&palettes[0][0], 0);
    // One palette from SetPaletteFromEntries and seven from the steps make 8; the calls with a
    // null pointer or a count of 0 apply nothing.
    EXPECT_EQ(plat::RecordedPalettes().size(), 8u);
}

TEST_F(CycleTest, TheSampleTableLoads) {
    g_StartDirectory = SampleBin();
    ASSERT_EQ(LoadCycleText("cycle.cyc"), 1);
    int active = 0;
    for (int16_t i = 0; i < kCycleRanges; ++i) {
        // A start of -1 marks an unused slot, which has no order or bounds to check.
        if (GetCycleStart(i) < 0) continue;
        EXPECT_LT(GetCycleStart(i), GetCycleEnd(i)) << i;
        EXPECT_LE(GetCycleEnd(i), 255) << i;
        active += GetCycleActive(i) != 0;
    }
    EXPECT_EQ(active, 3);
    EXPECT_TRUE(plat::MessageBoxLog().empty());
}

}  // namespace
