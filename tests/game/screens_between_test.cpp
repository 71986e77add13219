// The screens between missions: who the graveyard and the death screen
// count, the graveyard's rows and name split, the discipline sound bands,
// the credits file and the credits' timeline on the fake clock.
#include "game/screens_between.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/movie.h"
#include "game/credits_file.h"
#include "game/gameflow.h"
#include "game/screens.h"
#include "platform/audio.h"
#include "sound/sound.h"
#include "screens_fixture.h"
#include "startup/options.h"
#include "support/test_support.h"
#include "support/tone_level.h"
#include "startup/startup.h"

namespace {

using namespace screentest;

// Leaves every slot in a state that adds nothing to a loss count: no damage and removed set. The
// mission slots also get team 1 and no roster link, while the roster records need only removed,
// because they are counted whatever their team.
void ClearSlots() {
    for (MsnChar& c : g_MsnChar) {
        std::memset(&c, 0, sizeof c);
        c.team = 1;
        c.rosterLink = -1;
        c.removed = 1;
    }
    for (MsnChar& c : g_Platoon) {
        std::memset(&c, 0, sizeof c);
        c.removed = 1;
    }
}

// Writes only these five fields, so it relies on ClearSlots having zeroed the rest. Damage of 100
// or more makes the soldier dead and removed 0 makes him left behind; either one is a loss. The
// team is always set to 0, so a test that wants another team must write it after this call.
void Soldier(MsnChar* c, const char* name, int16_t damage, int16_t removed, int16_t link = 0) {
    std::snprintf(c->name, sizeof c->name, "%s", name);
    c->team = 0;
    c->damage = damage;
    c->removed = removed;
    c->rosterLink = link;
}

// The slots are globals, so they are cleared on both sides of a test: before it against leftovers,
// and after it so that no soldier reaches the next test.
class LossCounts : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        ClearSlots();
    }
    void TearDown() override {
        ClearSlots();
        FreshTest::TearDown();
    }
};

TEST_F(LossCounts, DeadAndNotEvacuatedCountOnceEachTwiceTogether) {
    struct Case {
        const char* name;
        int16_t damage, removed, team;
        int16_t count;
    } cases[] = {
        {"evacuated and alive: no loss", 20, 1, 0, 0},
        {"dead, evacuated", 100, 1, 0, 1},
        {"alive, left behind", 10, 0, 0, 1},
        {"dead and left behind counts twice", 120, 0, 0, 2},
        {"another team is not counted", 120, 0, 1, 0},
        {"damage 99 is alive", 99, 1, 0, 0},
    };
    for (const Case& c : cases) {
        ClearSlots();
        Soldier(&g_MsnChar[7], "A B", c.damage, c.removed);
        // Must follow Soldier, which has just set the team to 0.
        g_MsnChar[7].team = c.team;
        EXPECT_EQ(CountGraveyardLosses(), c.count) << c.name;
        // The roster records are counted whatever their team.
        Soldier(&g_Platoon[39], "A B", c.damage, c.removed);
        g_Platoon[39].team = c.team;
        // The expected value is worked out from the two conditions and not taken from the table,
        // since the team plays no part here. The other-team case with damage 120 and removed 0
        // therefore expects 2 here, where the graveyard count expects 0.
        EXPECT_EQ(CountRosterLosses(), (c.damage >= 100) + (c.removed == 0)) << c.name;
    }
    // The death screen reads the roster records 0 to 39 only.
    ClearSlots();
    // Record 40 is the first one past the range. Being dead and left behind it would add 2, so a
    // scan that runs one record too far shows up.
    Soldier(&g_Platoon[40], "A B", 100, 0);
    EXPECT_EQ(CountRosterLosses(), 0);
}

// In the name table the first part runs up to the last space, while the surname is only the second
// word, so three words give "Mary Ann" and "Ann". A name without a second word has an empty
// surname.
TEST_F(LossCounts, NameSplitAndDisciplineBands) {
    struct Name {
        const char* whole;
        const char* first;
        const char* surname;
    } names[] = {
        {"John Smith", "John", "Smith"},
        {"Mary Ann Lee", "Mary Ann", "Ann"},
        {"Single", "Single", ""},
        {"Trailing ", "Trailing", ""},
        {"", "", ""},
    };
    for (const Name& n : names) {
        std::string first, surname;
        SplitGraveName(n.whole, &first, &surname);
        EXPECT_EQ(first, n.first) << n.whole;
        EXPECT_EQ(surname, n.surname) << n.whole;
    }
    // Both sides of each band edge are tried. Everything below 80, negatives included, gives 134;
    // each further 40 points adds one, so 119 gives 135 and 120 gives 136; from 200 upward it
    // stays 138.
    const int16_t bands[][2] = {{-5, 134}, {0, 134}, {79, 134}, {80, 135}, {119, 135}, {120, 136},
                                {159, 136}, {160, 137}, {199, 137}, {200, 138}, {32000, 138}};
    for (const auto& b : bands) EXPECT_EQ(DisciplineSound(b[0]), b[1]) << b[0];
}

// ---- The credits file ------------------------------------------------------------------
class CreditsFile : public testsupport::FreshTest {
protected:
    // Writes the text to a scratch file and turns what the reader returns into strings that
    // compare easily: a picture page becomes "P3:Hello there" and a text line "T:Made here". The
    // times are handed back through page and step.
    std::vector<std::string> Read(const std::string& text, int16_t* page, int16_t* step) {
        const std::string path = dir.path() + "/CREDITS.dat";
        testsupport::WriteFile(path, text);
        // Binary mode keeps the CR of the CR LF case in the data, so the reader itself has to cope
        // with it.
        std::FILE* f = std::fopen(path.c_str(), "rb");
        std::vector<std::string> out;
        // The two times stand at the head of the file, so they have to be read before the first
        // entry from the same handle.
        ReadCreditsTimes(f, page, step);
        CreditsEntry e;
        // The cap ends the loop even if the reader never reports the end; the longest case has
        // three entries.
        for (int n = 0; n < 50; ++n) {
            const int16_t kind = ReadCreditsEntryFrom(f, &e);
            if (kind == kCreditsEnd) break;
            out.push_back(kind == kCreditsPicture ? "P" + std::to_string(e.picture) + ":" + e.text : "T:" + e.text);
        }
        std::fclose(f);
        return out;
    }
};

TEST_F(CreditsFile, EntriesTimesAndShortFiles) {
    // The cases fix the reader's rules. Times are held within 1 to 600, so -4 becomes 1 and 9999
    // becomes 600, and a missing time becomes 1. SPACE stands for a line of three blanks. END
    // stops the reading wherever it appears, even in place of a picture number or a text, and an
    // entry cut short by the end of the file is dropped.
    struct Case {
        const char* name;
        const char* text;
        int16_t page, step;
        std::vector<std::string> entries;
    } cases[] = {
        {"sample", "40\n3\nSPECIAL\n3\nHello there\nTEXT\nMade here\nTEXT\nSPACE\nEND\nTEXT\nafter\n", 40, 3,
         {"P3:Hello there", "T:Made here", "T:   "}},
        {"CR LF and comments", "12\r\n5 ; ticks\r\n# c\r\nSPECIAL\r\n7\r\nPage\r\n", 12, 5, {"P7:Page"}},
        {"times clamped", "-4\n9999\nTEXT\nx\n", 1, 600, {"T:x"}},
        {"missing times", "", 1, 1, {}},
        {"END as a picture number", "5\n5\nSPECIAL\nEND\nText\n", 5, 5, {}},
        {"END in the text position", "5\n5\nTEXT\nEND\nTEXT\nlater\n", 5, 5, {}},
        {"file ends after the picture number", "5\n5\nTEXT\nfirst\nSPECIAL\n4\n", 5, 5, {"T:first"}},
        {"file ends after a tag", "5\n5\nTEXT\n", 5, 5, {}},
        {"picture that is no number", "5\n5\nSPECIAL\nabc\nText\n", 5, 5, {"P-1:Text"}},
    };
    for (const Case& c : cases) {
        // Zero lies below the smallest allowed time, so a reader that leaves either value
        // unwritten fails the checks.
        int16_t page = 0, step = 0;
        EXPECT_EQ(Read(c.text, &page, &step), c.entries) << c.name;
        EXPECT_EQ(page, c.page) << c.name;
        EXPECT_EQ(step, c.step) << c.name;
    }
}

// ---- The screens ------------------------------------------------------------------------
struct Seen {
    std::vector<std::string> rows;
    std::vector<int16_t> shown;
};
// The watch callbacks capture nothing, so what they see during a screen comes back to the test
// through this global. Each test decides what the two lists hold, and SetUp empties them.
Seen g_seen;

class BetweenScreens : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ClearSlots();
        g_seen = Seen{};
        // Reset here and in TearDown because one test turns the movies off.
        GameOptions = GameOptionsBlock{};
    }
    void TearDown() override {
        ClearSlots();
        GameOptions = GameOptionsBlock{};
        ScreenTest::TearDown();
    }
};

TEST_F(BetweenScreens, GraveyardFillsOneRowPerLinkedLossAndStopsAtTheLastRow) {
    struct Case {
        const char* name;
        int lost;
        int rows;
    } cases[] = {{"three lost", 3, 3}, {"more lost than the file has rows", 12, 8}};
    for (const Case& c : cases) {
        ClearSlots();
        g_seen = Seen{};
        player = Player{};
        player.fallback = {320, 240};
        player.fallbackAfter = 4;
        player.watch = [](int pass) {
            // One look is enough, and it keeps the list at exactly three entries, which the size
            // check below relies on.
            if (pass != 1) return;
            // Menus 2 to 4 are the first three graveyard rows, with the first name in item 1 and
            // the surname in item 2.
            for (int16_t m = 2; m <= 4; ++m) {
                char a[64] = {}, b[64] = {};
                MenuGetItemText(m, 1, a, sizeof a);
                MenuGetItemText(m, 2, b, sizeof b);
                g_seen.rows.push_back(std::string(a) + "|" + b);
            }
        };
        // A soldier not from the roster counts but takes no row.
        Soldier(&g_MsnChar[0], "Not Listed", 100, 1, -1);
        for (int k = 0; k < c.lost; ++k) {
            const std::string name = "Pvt" + std::to_string(k) + " Name" + std::to_string(k);
            // Even soldiers are alive but left behind and count once; odd ones are dead as well
            // and count twice. Three soldiers thus make 1 + 2 + 1 losses but only three rows,
            // which shows that rows go by soldier. The slot index runs two ahead of the roster
            // link, so the two cannot be mixed up unnoticed.
            Soldier(&g_MsnChar[2 + k], name.c_str(), k % 2 ? 100 : 10, 0, int16_t(k));
        }
        RunGraveyardScreen();
        EXPECT_EQ(LastGraveyardRows(), c.rows) << c.name;
        ASSERT_EQ(g_seen.rows.size(), 3u) << c.name;
        EXPECT_EQ(g_seen.rows[0], "Pvt0|Name0") << c.name;
        EXPECT_EQ(g_seen.rows[2], c.rows >= 3 ? "Pvt2|Name2" : "|") << c.name;
    }
    // Without a loss nothing is shown and no click is waited for.
    ClearSlots();
    // A fresh player starts with a pass count of zero, which must still be zero after the call.
    player = Player{};
    RunGraveyardScreen();
    EXPECT_EQ(player.passes, 0);
}

TEST_F(BetweenScreens, DeathScreenShowsItsSecondPictureFrom32Losses) {
    struct Case {
        int dead;
        int16_t menu2, menu3;
    } cases[] = {{15, 1, 0}, {16, 0, 1}};   // dead and left behind: two each
    // The two cases sit on either side of the limit: 15 soldiers make 30 losses and show menu 2,
    // 16 make 32 and show menu 3.
    for (const Case& c : cases) {
        ClearSlots();
        g_seen = Seen{};
        player = Player{};
        player.fallbackAfter = 2;
        player.watch = [](int pass) {
            if (pass != 1) return;
            // Starting at -1 tells an attribute that was never written from a menu that is hidden.
            int16_t a = -1, b = -1;
            MenuGetAttr(2, 0, kMenuAttrShown, &a);
            MenuGetAttr(3, 0, kMenuAttrShown, &b);
            g_seen.shown = {a, b};
        };
        for (int k = 0; k < c.dead; ++k) Soldier(&g_Platoon[k], "A B", 100, 0);
        RunDeathScreen();
        ASSERT_EQ(g_seen.shown.size(), 2u) << c.dead;
        EXPECT_EQ(g_seen.shown[0], c.menu2) << c.dead;
        EXPECT_EQ(g_seen.shown[1], c.menu3) << c.dead;
    }
}

TEST_F(BetweenScreens, CreditsHoldThePagesScrollPerStepRepeatAndEndOnAClick) {
    player.fallback = {320, 240};
    // Late enough for the page, the whole scroll and the start of the second round to be seen
    // before the click.
    player.fallbackAfter = 260;
    player.watch = [](int) {
        int16_t shown = 0, picture = -1, first = 0;
        MenuGetAttr(4, 0, kMenuAttrShown, &shown);
        MenuGetAttr(4, 1, kAttrSprite, &picture);
        MenuGetAttr(3, 1, kAttrState, &first);
        // A hidden page is recorded as -1, so a picture number left in the menu after the page
        // goes is not taken for the page still showing.
        g_seen.shown.push_back(int16_t(shown ? picture : -1));
        g_seen.rows.push_back(std::to_string(first));
    };
    EXPECT_EQ(RunCredits(), 1);
    const std::vector<int16_t>& p = g_seen.shown;
    // The first picture page holds for its 40 ticks.
    size_t start = 0;
    while (start < p.size() && p[start] != 3) ++start;
    size_t end = start;
    while (end < p.size() && p[end] == 3) ++end;
    ASSERT_LT(start, p.size());
    // Compares passes with ticks one to one; the margin of 2 allows for the passes at either end
    // of the page.
    EXPECT_NEAR(double(end - start), 40.0, 2.0);
    // Then the text scrolls one line each three ticks.
    int moves = 0;
    size_t lastMove = 0;
    std::vector<size_t> gaps;
    // Starts one past the end of the page so that the entry before it already belongs to the
    // scroll. About 60 passes at three per line give near 20 moves, well over the 10 asked for.
    for (size_t k = end + 1; k < g_seen.rows.size() && k < end + 60; ++k)
        if (g_seen.rows[k] != g_seen.rows[k - 1]) {
            // The test uses the count before the increment: the first move has no earlier one to
            // measure from and only sets lastMove.
            if (moves++) gaps.push_back(k - lastMove);
            lastMove = k;
        }
    EXPECT_GT(moves, 10);
    for (size_t g : gaps) EXPECT_EQ(g, 3u);
    // After the whole scroll the credits start again with the first page.
    size_t again = end;
    while (again < p.size() && p[again] != 3) ++again;
    EXPECT_LT(again, p.size()) << "the first page again after the scroll";
    EXPECT_LT(player.passes, 280) << "a click ended them";
}

TEST_F(BetweenScreens, DisciplineAndTheaterEndOnAClick) {
    player.fallbackAfter = 2;
    EXPECT_EQ(RunDisciplineScreen(150), 1);
    EXPECT_GT(player.passes, 0);
    // With movies off the theater shows nothing.
    player = Player{};
    GameOptions.movies = 0;
    RunTheaterScreen();
    EXPECT_EQ(player.passes, 0);
}

TEST_F(BetweenScreens, TheaterPlaysTheStagesMovieWhereItsMenuSays) {
    InstallCoreInterfaces();   // start-up's own: the pump plays the open movie
    const MovieParams params = GameMovieParams(g_MainWindow, nullptr);
    CreateMoviePlayer(&params);
    player.watch = [](int pass) {
        if (pass == 8) Shoot("game_theater_640x480.png");
    };
    g_CampaignStage = 4;
    RunTheaterScreen();
    // With 160 to the left and a width of 320, another 160 remains on the right of a 640 wide
    // screen, so the movie is centred.
    EXPECT_EQ(g_MovieRect.left, 160);
    EXPECT_EQ(g_MovieRect.top, 120);
    EXPECT_EQ(g_MovieRect.right - g_MovieRect.left, 320);
    EXPECT_GT(player.passes, 3) << "the movie ran through the pump";
    EXPECT_EQ(CoreInput.leftReleased, 0);
    // The fixture does not reset the stage, so each test that changes it puts it back.
    g_CampaignStage = 0;
}

// The stage's movie is heard: with the game's sound engine made as
// start-up makes it and the movie player given its sound as the start-up
// movies give it, the movie's track (a tone of its own pitch in the sample
// data) comes out of the mixer while the theater shows it.
std::vector<int16_t> g_rendered;

double ToneLevel(const std::vector<int16_t>& samples, double hz) {
    return testsupport::ToneLevel(samples.begin(), samples.end(), hz);
}

TEST_F(BetweenScreens, TheaterMovieIsHeard) {
    // Done before the engine is made, so that the samples come from the Render calls below, in
    // step with the fake clock.
    plat::SetAudioManualForTests(true);
    ASSERT_EQ(CS_InitSoundEngine("KezSnd.ds", 150000, 7, 7, 64, 10, g_MainWindow, 0), 1);
    InstallCoreInterfaces();   // start-up's own: the pump plays the open movie
    // The engine has to exist by now, because the movie player is given its DirectSound object;
    // the silent theater tests pass null instead.
    const MovieParams params = GameMovieParams(g_MainWindow, CS_GetDirectSound());
    CreateMoviePlayer(&params);
    g_rendered.clear();
    // A pass is 100 ms of the fake clock: the mixer renders as much.
    player.watch = [](int) {
        if (plat::AudioMixer* m = CS_GetMixer()) {
            int16_t out[plat::kAudioOutputRate / 10];
            m->Render(out, int(std::size(out)));
            g_rendered.insert(g_rendered.end(), std::begin(out), std::end(out));
        }
    };
    g_CampaignStage = 4;   // "Movie5w.smk"
    RunTheaterScreen();
    g_CampaignStage = 0;
    // Each movie's tone is 300 Hz plus 25 for each step of its number: movie 5 sounds at 425 Hz,
    // and movie 6, which must stay quiet, at 450 Hz.
    EXPECT_GT(ToneLevel(g_rendered, 300 + 25 * 5), 500);
    EXPECT_LT(ToneLevel(g_rendered, 300 + 25 * 6), 100) << "another stage's movie";
}

// While a movie plays, its colours are the live palette, and the heading
// above it is drawn in the game's colours: over every stage's movie the
// heading keeps them and its letters stand well apart from its plate.
struct HeadingSeen {
    int contrast = -1;       // lightness of the letters against the plate
    int foreignColours = 0;  // heading pixels whose live colour is not the game's
};
// Reset before each stage. If the callback never reaches its pass, contrast stays -1 and the check
// for 128 fails, so a theater that shows nothing cannot pass.
HeadingSeen g_heading;

// Looks once, on pass 6, at the heading's rectangle in the screen buffer and judges it by the
// palette live at that moment. The pixels are palette indexes, so the same index can change colour
// when a movie brings its own palette.
void LookAtHeading(int pass) {
    if (pass != 6) return;
    int16_t x = 0, y = 0, w = 0, h = 0;
    MenuGetAttr(3, 1, kAttrX, &x);
    MenuGetAttr(3, 1, kAttrY, &y);
    MenuGetAttr(3, 1, kAttrWidth, &w);
    MenuGetAttr(3, 1, kAttrHeight, &h);
    plat::RGB live[256];
    plat::GetPalette(live);
    // Weighted lightness from 0 to 255: the weights add up to 100, so white gives 255 and black 0.
    // The 128 the test asks for is about half of that range.
    auto light = [&](int i) { return (live[i].r * 30 + live[i].g * 59 + live[i].b * 11) / 100; };
    int counts[256] = {};
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) ++counts[ScreenPort.pixels[row * ScreenPort.pitch + col]];
    // The index that fills the most pixels is taken as the plate, since the letters cover less of
    // the rectangle than their background.
    const int plate = int(std::max_element(counts, counts + 256) - counts);
    g_heading.contrast = 0;
    for (int i = 0; i < 256; ++i) {
        if (!counts[i]) continue;
        // Keeps the largest distance from the plate, so in-between shades at the letters' edges do
        // not lower the result.
        g_heading.contrast = std::max(g_heading.contrast, std::abs(light(i) - light(plate)));
        const PalEntry& want = GamePalette[i];
        // Counts once per index in use, however many pixels carry it; the test needs only to know
        // that there are none.
        if (live[i].r != want.red || live[i].g != want.green || live[i].b != want.blue) ++g_heading.foreignColours;
    }
}

TEST_F(BetweenScreens, TheaterHeadingReadsOverEveryStagesMovie) {
    InstallCoreInterfaces();   // start-up's own: the pump plays the open movie
    const MovieParams params = GameMovieParams(g_MainWindow, nullptr);
    CreateMoviePlayer(&params);
    for (int16_t stage = 0; stage < 15; ++stage) {
        SCOPED_TRACE("campaign stage " + std::to_string(stage));
        // A new player for each stage starts the pass count again, so the look on pass 6 happens
        // for every movie.
        player = Player{};
        player.watch = LookAtHeading;
        g_heading = HeadingSeen{};
        g_CampaignStage = stage;
        RunTheaterScreen();
        EXPECT_GE(g_heading.contrast, 128);
        EXPECT_EQ(g_heading.foreignColours, 0);
    }
    g_CampaignStage = 0;
}

TEST_F(BetweenScreens, ScreenShots) {
    player.fallbackAfter = 10;
    player.watch = [](int pass) {
        if (pass == 6) Shoot("game_graveyard_640x480.png");
    };
    for (int k = 0; k < 5; ++k) {
        const std::string name = "Soldier" + std::to_string(k) + " Surname" + std::to_string(k);
        Soldier(&g_MsnChar[k], name.c_str(), 100, 0, int16_t(k));
    }
    RunGraveyardScreen();
    player = Player{};
    player.fallbackAfter = 120;
    player.watch = [](int pass) {
        // Pass 20 falls within the first page's 40 ticks and pass 100 after it, in the scroll; the
        // click at 120 comes later than both.
        if (pass == 20) Shoot("game_credits_page_640x480.png");
        if (pass == 100) Shoot("game_credits_scroll_640x480.png");
    };
    EXPECT_EQ(RunCredits(), 1);
    player = Player{};
    player.fallbackAfter = 10;
    player.watch = [](int pass) {
        if (pass == 6) Shoot("game_discipline_640x480.png");
    };
    RunDisciplineScreen(90);
    // Skips only at the end, so the screens are still run and the credits' result checked when no
    // pictures are written.
    if (!Shooting()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display to write the pictures";
}

}  // namespace
