// The mission choosers on the sample data root, driven by a scripted player
// who clicks the items the menu system reports: the custom chooser's sorted
// list, its descriptions, a map without its text, its scroll buttons and
// cancel; the single-scenario chooser's descriptions, random pick and
// result. Also: every map and briefing the front end looks up by stage is
// in the sample root.
#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "core/chance.h"
#include "core/dataroot.h"
#include "core/texts.h"
#include "display/ports.h"
#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/screens.h"
#include "rules/mapfiles.h"
#include "item_player.h"
#include "screens_fixture.h"
#include "support/test_support.h"

namespace {

using namespace screentest;
using namespace itemplayer;

// What the looks saw, for the test body to judge.
struct Seen {
    std::vector<std::vector<std::string>> lists;
    std::vector<int16_t> values;
    std::vector<std::string> texts;
};
Seen g_seen;

// The maps of the sample root's custom folder, in any letter case.
int16_t SampleCustomMapCount() {
    int16_t maps = 0;
    for (const auto& e : std::filesystem::directory_iterator(testsupport::SampleRoot() + "/Custom_G")) {
        std::string ext = e.path().extension().string();
        for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        maps += ext == ".map";
    }
    return maps;
}

class Choosers : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_EQ(LoadTextList(testsupport::SampleRoot() + "/Data/KEZ.TXT"), 1);
        StartActs({});
        g_seen = Seen{};
        player.fallbackAfter = 1 << 30;   // the chooser player does the clicking
        player.watch = ItemPass;
    }
    void TearDown() override {
        ScreenTest::TearDown();
    }
    // A custom-map folder of the test's own below a drive of its own.
    void MakeCustomFolder() {
        const std::string sample = testsupport::SampleRoot() + "/Custom_G/";
        const std::string mine = dir.path() + "/drive/Custom_G/";
        std::filesystem::create_directories(mine);
        const struct {
            const char* from;
            const char* to;
        } copies[] = {{"Sample.MAP", "Zulu.map"}, {"Sample.txt", "Zulu.txt"}, {"Ambush.MAP", "alpha.MAP"},
                      {"Ambush.txt", "alpha.txt"}, {"Depot.MAP", "Mid.map"}};
        for (const auto& c : copies) std::filesystem::copy_file(sample + c.from, mine + c.to);
        fixed_ = {dir.path() + "/drive", testsupport::ProgramFolder()};
        plat::SetFixedDrivesForTests(&fixed_);
    }
    // The sample root as the data root, but with one single scenario's map
    // without its companion text (every sample map has one): the root's
    // entries linked from a start folder of the test's own.
    void ScenarioWithoutText(const std::string& stem) {
        namespace fs = std::filesystem;
        const std::string root = dir.path() + "/start/tarrow";
        fs::create_directories(root + "/Single_G");
        for (const auto& e : fs::directory_iterator(testsupport::SampleRoot()))
            if (e.path().filename() != "Single_G") fs::create_symlink(e.path(), root + "/" + e.path().filename().string());
        for (const auto& e : fs::directory_iterator(testsupport::SampleRoot() + "/Single_G"))
            if (e.path().filename() != stem + ".txt")
                fs::create_symlink(e.path(), root + "/Single_G/" + e.path().filename().string());
        g_StartDirectory = dir.path() + "/start";
    }
};

// The list is sorted in any letter case; each row's value is the file's
// position in the found-file table. A map with start groups is described
// with text 247, one without with text 248, each followed by its mission's
// description; a map without its text shows nothing and is never chosen:
// accept, and a double click on it, give the map chosen before.
TEST_F(Choosers, CustomListSortedDescribedAndAMapWithoutItsTextNeverChosen) {
    MakeCustomFolder();
    ASSERT_EQ(ReadMissionText((testsupport::SampleRoot() + "/Custom_G/Sample.txt").c_str()), 1);
    const std::string size = std::to_string(g_MissionText.width) + " x " + std::to_string(g_MissionText.height) + " cells";
    const std::string zuluLine = g_MissionText.briefing;
    ASSERT_EQ(CountMapStartGroups(), 2);
    auto lookList = [] {
        g_seen.lists.push_back(ListTexts(3));
        int16_t slot = 0;
        for (int16_t n = 1; MenuListFind(3, &slot, n); ++n) {
            int16_t position = 0;
            MenuListGetAttr(3, n, kListAttrData, &position);
            g_seen.values.push_back(position);
        }
    };
    auto lookDescription = [] {
        g_seen.lists.push_back(ListTexts(4));
        char name[64] = {};
        MenuGetItemText(4, 12, name, sizeof name);
        g_seen.texts.push_back(name);
        int16_t highlight = 0;
        for (int16_t n = 1; n <= 3; ++n) {
            MenuListGetAttr(3, n, kListAttrIcon, &highlight);
            g_seen.values.push_back(highlight);
        }
    };
    g_acts = {Look(lookList),        ClickOn(3, 1), Look(lookDescription), ClickOn(3, 3),   Look(lookDescription),
              Pause(10),             Look([] { Shoot("frontend_custom_mission_described_640x480.png"); }),
              ClickOn(3, 2),         Look(lookDescription), DoubleOn(3, 2)};
    std::string path = "untouched";
    const int16_t result = CustomMissionScreen(&path);
    // The double click ends the screen on its second press.
    ASSERT_EQ(g_next, g_acts.size() - 1) << "the screen ended before the script";
    ASSERT_GE(g_phase, 3);
    ASSERT_EQ(g_seen.lists.size(), 4u);
    EXPECT_EQ(g_seen.lists[0], (std::vector<std::string>{"alpha", "Mid", "Zulu"}));
    EXPECT_EQ(std::vector<int16_t>(g_seen.values.begin(), g_seen.values.begin() + 3), (std::vector<int16_t>{1, 2, 3}));
    // alpha: no start groups.
    ASSERT_FALSE(g_seen.lists[1].empty());
    EXPECT_EQ(g_seen.lists[1][0], size);
    EXPECT_EQ(g_seen.texts[0], "alpha");
    // Zulu: two start groups, then its description's first words.
    ASSERT_GE(g_seen.lists[2].size(), 2u);
    EXPECT_EQ(g_seen.lists[2][0], "Start groups: 2, " + size);
    EXPECT_EQ(zuluLine.rfind(g_seen.lists[2][1], 0), 0u) << g_seen.lists[2][1];
    EXPECT_EQ(g_seen.texts[1], "Zulu");
    // Only the chosen entry is highlighted (colour 11), the others -1.
    EXPECT_EQ(std::vector<int16_t>(g_seen.values.begin() + 3, g_seen.values.begin() + 6), (std::vector<int16_t>{11, -1, -1}));
    EXPECT_EQ(std::vector<int16_t>(g_seen.values.begin() + 6, g_seen.values.begin() + 9), (std::vector<int16_t>{-1, -1, 11}));
    // Mid, without its text: no description, Zulu stays chosen.
    EXPECT_TRUE(g_seen.lists[3].empty());
    EXPECT_EQ(std::vector<int16_t>(g_seen.values.begin() + 9, g_seen.values.begin() + 12), (std::vector<int16_t>{-1, -1, 11}));
    EXPECT_EQ(result, 3);
    // The full path as the drive search found it, which the files open.
    EXPECT_EQ(path.substr(path.find_last_of('\\') + 1), "Zulu.map") << path;
    EXPECT_TRUE(plat::FileExists(path)) << path;
}

// A map whose mission text cannot be read (a folder stands in its place, or
// there is none) is not chosen, and the player is told which file and why,
// once a map however often he clicks it; a good map is chosen after them.
TEST_F(Choosers, CustomMapWhoseTextCannotBeReadIsNamedOnce) {
    namespace fs = std::filesystem;
    const std::string sample = testsupport::SampleRoot() + "/Custom_G/";
    const std::string mine = dir.path() + "/drive/Custom_G/";
    fs::create_directories(mine + "Bad.txt");
    for (const char* map : {"Alpha.map", "Bad.map", "Gone.map"}) fs::copy_file(sample + "Sample.MAP", mine + map);
    fs::copy_file(sample + "Sample.txt", mine + "Alpha.txt");
    fixed_ = {dir.path() + "/drive", testsupport::ProgramFolder()};
    plat::SetFixedDrivesForTests(&fixed_);
    // The boxes shown so far, after each of the player's steps.
    auto boxes = [] { g_seen.values.push_back(int16_t(plat::MessageBoxLog().size())); };
    plat::ClearMessageBoxLog();
    g_acts = {ClickOn(3, 2), Look(boxes), ClickOn(2, 2), DoubleOn(3, 2), ClickOn(3, 2), Look(boxes),
              ClickOn(3, 3), Look(boxes), ClickOn(3, 1), Look(boxes), ClickOn(2, 2)};
    std::string path;
    EXPECT_EQ(CustomMissionScreen(&path), 1) << "Alpha, chosen last";
    EXPECT_EQ(g_next, g_acts.size()) << "accept on a map without its text left the screen";
    EXPECT_EQ(g_seen.values, (std::vector<int16_t>{1, 1, 2, 2}));
    ASSERT_EQ(plat::MessageBoxLog().size(), 2u);
    const std::string bad = plat::MessageBoxLog()[0].text, gone = plat::MessageBoxLog()[1].text;
    EXPECT_NE(bad.find("Bad"), std::string::npos) << bad;
    EXPECT_NE(bad.find(mine + "Bad.txt: Is a directory."), std::string::npos) << bad;
    EXPECT_NE(gone.find(mine + "Gone.txt: No such file or directory."), std::string::npos) << gone;
    EXPECT_EQ(path.substr(path.find_last_of('\\') + 1), "Alpha.map") << path;
}

// Accept does nothing while no map is chosen; cancel leaves the caller's
// buffer as it was.
TEST_F(Choosers, CustomCancelLeavesThePathAndAcceptWaitsForAChoice) {
    MakeCustomFolder();
    g_acts = {ClickOn(2, 2), ClickOn(3, 2), ClickOn(2, 2), Look([] { g_seen.texts.push_back("still open"); }),
              ClickOn(2, 3)};
    std::string path = "untouched";
    EXPECT_EQ(CustomMissionScreen(&path), -1);
    EXPECT_EQ(g_next, g_acts.size());
    EXPECT_EQ(g_seen.texts, (std::vector<std::string>{"still open"}));
    EXPECT_EQ(path, "untouched");
}

// The sample root's custom folder holds more maps than the ten rows: the
// list opens on its first rows; each click on the forward button (16) moves
// them one entry until the last entry shows, the back button (15) moves them
// back; each button is off at its end.
TEST_F(Choosers, CustomScrollButtonsSwitchOffAtTheEnds) {
    const int16_t maps = SampleCustomMapCount();
    ASSERT_GT(maps, 10);
    const int16_t steps = int16_t(maps - 10);
    auto look = [] {
        g_seen.values.push_back(Attr(3, 15, kAttrEnabled));
        g_seen.values.push_back(Attr(3, 16, kAttrEnabled));
        g_seen.values.push_back(Attr(3, 1, kAttrState));
    };
    g_acts = {Look(look)};
    for (int16_t k = 0; k <= steps; ++k) g_acts.insert(g_acts.end(), {ClickOn(3, 16), Look(look)});
    for (int16_t k = 0; k <= steps; ++k) g_acts.insert(g_acts.end(), {ClickOn(3, 15), Look(look)});
    std::string path;
    EXPECT_EQ(CustomMissionScreen(&path), -1);
    ASSERT_EQ(g_seen.values.size(), size_t(3 * (2 * steps + 3)));
    auto at = [](size_t look) {
        return std::vector<int16_t>(g_seen.values.begin() + long(look * 3), g_seen.values.begin() + long(look * 3 + 3));
    };
    using V = std::vector<int16_t>;
    EXPECT_EQ(at(0), (V{0, 1, 1}));
    for (int16_t k = 1; k < steps; ++k) EXPECT_EQ(at(size_t(k)), (V{1, 1, int16_t(1 + k)})) << k;
    // At the end forward is off, and another click changes nothing.
    EXPECT_EQ(at(size_t(steps)), (V{1, 0, int16_t(1 + steps)}));
    EXPECT_EQ(at(size_t(steps + 1)), (V{1, 0, int16_t(1 + steps)}));
    EXPECT_EQ(at(size_t(2 * steps + 1)), (V{0, 1, 1}));
    EXPECT_EQ(at(size_t(2 * steps + 2)), (V{0, 1, 1}));
}

// Quick clicks on the forward button come as double clicks there, also once
// it has switched off at the list's end; a single click on a row afterwards
// only describes that map, it does not start it.
TEST_F(Choosers, DoubleClicksOnTheScrollButtonDoNotChooseTheNextRowClicked) {
    const int16_t maps = SampleCustomMapCount();
    ASSERT_GT(maps, 10);
    for (int16_t k = 0; k <= maps - 10; ++k) g_acts.push_back(DoubleOn(3, 16));
    g_acts.insert(g_acts.end(), {Pause(10), ClickOn(3, 2), Look([] { g_seen.texts.push_back("still open"); }),
                                 ClickOn(2, 3)});
    std::string path = "untouched";
    EXPECT_EQ(CustomMissionScreen(&path), -1);
    EXPECT_EQ(g_next, g_acts.size());
    EXPECT_EQ(g_seen.texts, (std::vector<std::string>{"still open"}));
    EXPECT_EQ(path, "untouched");
}

// The system spells file names in UTF-8, the menu font holds Latin-1: a
// copied map's name shows as its letters, not as the bytes that spell them
// (a letter beyond Latin-1 as '?', a name in 8-bit bytes as it is), in the
// list and over the description, and the row still opens its own file.
TEST_F(Choosers, CustomMapNamesOutsideAsciiShowAsTheirLetters) {
    namespace fs = std::filesystem;
    const std::string sample = testsupport::SampleRoot() + "/Custom_G/";
    const std::string mine = dir.path() + "/drive/Custom_G/";
    fs::create_directories(mine);
    const struct {
        std::string onDisk, shown;
    } names[] = {
        {"Ky\xD1\x97v", "Ky?v"},                        // U+0457, beyond Latin-1
        {"Nor\xC3\xB0", "Nor\xF0"},                     // two bytes, one letter
        {"\xC3\x89t\xC3\xA9 Ouest", "\xC9t\xE9 Ouest"},  // a capital, a space
        {"\xE9t\xE9", "\xE9t\xE9"},                     // not UTF-8: kept as it is
    };
    std::vector<std::string> shown;
    for (const auto& n : names) {
        fs::copy_file(sample + "Sample.MAP", mine + n.onDisk + ".map");
        fs::copy_file(sample + "Sample.txt", mine + n.onDisk + ".txt");
        shown.push_back(n.shown);
    }
    fixed_ = {dir.path() + "/drive", testsupport::ProgramFolder()};
    plat::SetFixedDrivesForTests(&fixed_);
    auto title = [] {
        char name[64] = {};
        MenuGetItemText(4, 12, name, sizeof name);
        g_seen.texts.push_back(name);
    };
    g_acts = {Look([] { g_seen.lists.push_back(ListTexts(3)); }), ClickOn(3, 2), Look(title), ClickOn(3, 3),
              Look(title), DoubleOn(3, 3)};
    std::string path;
    EXPECT_EQ(CustomMissionScreen(&path), 3);
    ASSERT_EQ(g_seen.lists.size(), 1u);
    EXPECT_EQ(g_seen.lists[0], shown);
    EXPECT_EQ(g_seen.texts, (std::vector<std::string>{shown[1], shown[2]}));
    EXPECT_EQ(path.substr(path.find_last_of('\\') + 1), names[2].onDisk + ".map") << path;
    EXPECT_TRUE(plat::FileExists(path)) << path;
}

// A map's file name longer than the description's title plate: the title
// holds what fits and leaves the screen beside the plate as a short name
// leaves it (the text ran on to the window's frame).
TEST_F(Choosers, LongMapNameStaysInTheDescriptionTitle) {
    namespace fs = std::filesystem;
    const std::string sample = testsupport::SampleRoot() + "/Custom_G/";
    const std::string mine = dir.path() + "/drive/Custom_G/";
    fs::create_directories(mine);
    const std::string longName(200, 'W');
    for (const std::string& name : {std::string("Alpha"), longName}) {
        fs::copy_file(sample + "Sample.MAP", mine + name + ".map");
        fs::copy_file(sample + "Sample.txt", mine + name + ".txt");
    }
    fixed_ = {dir.path() + "/drive", testsupport::ProgramFolder()};
    plat::SetFixedDrivesForTests(&fixed_);
    static std::vector<std::vector<uint8_t>> beside;
    beside.clear();
    // The screen from the title plate's right edge to the window's.
    auto look = [] {
        const SubMenu* it = MenuFindItem(4, 12);
        ASSERT_NE(it, nullptr);
        const int16_t x = MenuSpriteX(it->sprite2, it->sprite2Area, it->spriteComposed);
        const int16_t y = MenuSpriteY(it->sprite2, it->sprite2Area, it->spriteComposed);
        const int16_t w = MenuSpriteWidth(it->sprite2, it->sprite2Area, it->spriteComposed);
        const int16_t h = MenuSpriteHeight(it->sprite2, it->sprite2Area, it->spriteComposed);
        std::vector<uint8_t> band;
        for (int16_t row = y; row < y + h; ++row)
            for (int16_t col = int16_t(x + w); col < 640; ++col) band.push_back(PortGetPixel(&ScreenPort, col, row));
        beside.push_back(band);
        char title[kMenuTextSize] = {};
        MenuGetItemText(4, 12, title, sizeof title);
        g_seen.texts.push_back(title);
    };
    g_acts = {ClickOn(3, 1), Pause(2), Look(look), ClickOn(3, 2), Pause(2), Look(look), ClickOn(2, 2)};
    std::string path;
    EXPECT_GT(CustomMissionScreen(&path), 0);
    ASSERT_EQ(beside.size(), 2u);
    ASSERT_FALSE(beside[0].empty());
    EXPECT_EQ(beside[1], beside[0]) << "the long title ran past its plate";
    ASSERT_EQ(g_seen.texts.size(), 2u);
    EXPECT_EQ(g_seen.texts[0], "Alpha");
    EXPECT_FALSE(g_seen.texts[1].empty());
    EXPECT_EQ(longName.rfind(g_seen.texts[1], 0), 0u) << "the title is the name's start";
}

// The data root beside the program and a disc (or second mount) that
// reaches the same maps by another path: each map is listed once, and the
// rows still open the files they name. Two files that only look alike (a
// copy on the disc) stay two maps.
TEST_F(Choosers, CustomMapsReachedThroughTwoDrivesAreListedOnce) {
    namespace fs = std::filesystem;
    const std::string sample = testsupport::SampleRoot() + "/Custom_G/";
    struct Case {
        const char* name;
        void (*disc)(const std::string& program, const std::string& disc);
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"the disc's tarrow links to the program's",
         [](const std::string& program, const std::string& disc) { fs::create_directory_symlink(program + "/tarrow", disc + "/tarrow"); },
         {"Alpha", "Bravo"}},
        {"the disc's map folder links to the program's",
         [](const std::string& program, const std::string& disc) {
             fs::create_directories(disc + "/tarrow");
             fs::create_directory_symlink(program + "/tarrow/Custom_G", disc + "/tarrow/Custom_G");
         },
         {"Alpha", "Bravo"}},
        {"the disc holds links to the same files",
         [](const std::string& program, const std::string& disc) {
             fs::create_directories(disc + "/tarrow/Custom_G");
             for (const char* f : {"Alpha.map", "Alpha.txt", "Bravo.map", "Bravo.txt"})
                 fs::create_hard_link(program + "/tarrow/Custom_G/" + f, disc + "/tarrow/Custom_G/" + f);
         },
         {"Alpha", "Bravo"}},
        {"the disc holds a copy of one map",
         [](const std::string& program, const std::string& disc) {
             fs::create_directories(disc + "/tarrow/Custom_G");
             for (const char* f : {"Alpha.map", "Alpha.txt"})
                 fs::copy_file(program + "/tarrow/Custom_G/" + f, disc + "/tarrow/Custom_G/" + f);
         },
         {"Alpha", "Bravo", "Alpha"}},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string program = dir.path() + "/program" + std::to_string(k);
        const std::string disc = dir.path() + "/disc" + std::to_string(k++);
        fs::create_directories(program + "/tarrow/Custom_G");
        fs::create_directories(disc);
        for (const auto& [from, to] : {std::pair{"Sample.MAP", "Alpha.map"}, {"Sample.txt", "Alpha.txt"},
                                        {"Ambush.MAP", "Bravo.map"}, {"Ambush.txt", "Bravo.txt"}})
            fs::copy_file(sample + from, program + "/tarrow/Custom_G/" + to);
        c.disc(program, disc);
        fixed_ = {program};
        plat::SetFixedDrivesForTests(&fixed_);
        setenv("KEZ_CDROM", disc.c_str(), 1);
        g_seen = Seen{};
        if (k > 1) g_seen.values.push_back(0);   // the first case's list alone is shot
        // The second row, double-clicked, is the map the player sees there.
        StartActs({Look([] { g_seen.lists.push_back(ListTexts(3)); }), Pause(10),
                   Look([] {
                       if (g_seen.values.empty()) Shoot("frontend_custom_chooser_two_drives_640x480.png");
                   }),
                   DoubleOn(3, 2)});
        std::string path;
        const int16_t result = CustomMissionScreen(&path);
        ASSERT_EQ(g_seen.lists.size(), 1u);
        EXPECT_EQ(g_seen.lists[0], c.listed);
        EXPECT_GT(result, 0);
        EXPECT_EQ(path.substr(path.find_last_of('\\') + 1), "Bravo.map") << path;
        EXPECT_TRUE(plat::FileExists(path)) << path;
    }
}

// Only what opens as a map is listed, as the network lobby lists it: a link
// to a map is one, and the row opens it; a folder, a FIFO, a link loop and a
// dangling link named like a map are left out, and named in one box, each
// with why, as the save list names the slots it cannot read.
TEST_F(Choosers, OnlyFilesThatOpenAsMapsAreListedAndTheOthersNamedOnce) {
    namespace fs = std::filesystem;
    MakeCustomFolder();
    const std::string mine = dir.path() + "/drive/Custom_G/";
    fs::create_directory(mine + "Folder.map");
    fs::create_symlink(mine + "Nowhere.map", mine + "Gone.map");
    fs::copy_file(mine + "Zulu.txt", mine + "Gone.txt");
    fs::create_symlink(mine + "Loop.map", mine + "Loop.map");
    ASSERT_EQ(mkfifo((mine + "Pipe.map").c_str(), 0600), 0);
    fs::copy_file(mine + "Zulu.txt", mine + "Pipe.txt");
    fs::create_symlink(testsupport::SampleRoot() + "/Custom_G/Sample.MAP", mine + "Linked.map");
    fs::copy_file(mine + "Zulu.txt", mine + "Linked.txt");
    g_acts = {Look([] { g_seen.lists.push_back(ListTexts(3)); }), DoubleOn(3, 2)};
    plat::ClearMessageBoxLog();
    std::string path;
    const int16_t result = CustomMissionScreen(&path);
    ASSERT_EQ(g_seen.lists.size(), 1u);
    EXPECT_EQ(g_seen.lists[0], (std::vector<std::string>{"alpha", "Linked", "Mid", "Zulu"}));
    EXPECT_GT(result, 0);
    EXPECT_EQ(path.substr(path.find_last_of('\\') + 1), "Linked.map") << path;
    EXPECT_TRUE(plat::IsPlainFile(path)) << path;
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].text, "Custom maps not listed: their files cannot be read.\n" + mine +
                                                 "Folder.map: Is a directory.\n" + mine +
                                                 "Gone.map: No such file or directory.\n" + mine +
                                                 "Loop.map: Too many levels of symbolic links.\n" + mine +
                                                 "Pipe.map: not a regular file.");
}

// Each scenario's description comes from its text in Single_G; one without
// a text (the last here) shows an empty description, and indexes outside
// the fifteen read nothing.
TEST_F(Choosers, ScenarioDescriptionsFromTheirTexts) {
    ScenarioWithoutText("Mansion");
    ASSERT_EQ(MenuLoad("snglscno.mnu"), 1);
    ASSERT_EQ(MenuBuildDrawStack(), 1);
    struct Case {
        int16_t index;
        int16_t read;
        const char* words;   // the description's start; null: empty
    } cases[] = {{0, 1, "A German officer with a pistol watches the track from the crates"},
                 {9, 1, "Take the square with the trees"},
                 {14, 0, nullptr},
                 {15, 0, nullptr},
                 {-1, 0, nullptr}};
    for (const Case& c : cases) {
        EXPECT_EQ(ShowScenarioDescription(c.index), c.read) << c.index;
        const std::vector<std::string> rows = ListTexts(5);
        if (!c.words) {
            EXPECT_TRUE(rows.empty()) << c.index;
            continue;
        }
        // The rows joined again, runs of spaces as one.
        std::string joined;
        for (const std::string& r : rows)
            for (char ch : " " + r)
                if (ch != ' ' || (!joined.empty() && joined.back() != ' ')) joined += ch;
        EXPECT_EQ(joined.rfind(c.words, 0), 0u) << joined;
    }
    MenuUnload();
}

// A seed whose first two draws give the same scenario: the second click on
// the random item must still show another one, and accepting it sets the
// stage to the shown scenario and goes on to the mission start.
TEST_F(Choosers, RandomPickNeverRepeatsAndIsTheStageChosen) {
    uint32_t seed = 1;
    for (; seed < 100000; ++seed) {
        CrtSrand(seed);
        const int a = CrtRand() % 15, b = CrtRand() % 15;
        if (a == b && a != 0) break;
    }
    ASSERT_LT(seed, 100000u);
    CrtSrand(seed);
    ClearScreenStack();
    PushScreen(kScreenSingleChooser);
    auto look = [] { g_seen.values.push_back(Attr(4, 1, kAttrSprite)); };
    g_acts = {ClickOn(3, 16), Look(look), ClickOn(3, 16), Look(look), ClickOn(3, 16), Look(look),
              Pause(10),      Look([] { Shoot("frontend_single_scenario_random_640x480.png"); }), ClickOn(2, 2)};
    RunSingleScenarioMenu();
    ASSERT_EQ(g_seen.values.size(), 3u);
    for (size_t k = 1; k < g_seen.values.size(); ++k) EXPECT_NE(g_seen.values[k], g_seen.values[k - 1]) << k;
    for (int16_t sprite : g_seen.values) {
        EXPECT_GE(sprite, 58);
        EXPECT_LE(sprite, 72);
    }
    EXPECT_EQ(g_CampaignStage, g_seen.values.back() - 58);
    EXPECT_EQ(ScenarioPick(), g_CampaignStage);
    EXPECT_EQ(TopScreen(), kScreenMissionStartStep);
    EXPECT_EQ(g_ScreenStack.count, 2);
}

// A scenario item chosen sets its stage; cancel pops the chooser's code and
// changes nothing.
TEST_F(Choosers, ScenarioChosenOrCancelled) {
    struct Case {
        int16_t item;
        bool accept;
        int16_t stage, top, count;
    } cases[] = {{5, true, 4, kScreenMissionStartStep, 3}, {15, true, 14, kScreenMissionStartStep, 3},
                 {5, false, 7, kScreenNewGame, 1}};
    for (const Case& c : cases) {
        g_acts = {ClickOn(3, c.item), ClickOn(2, c.accept ? 2 : 3)};
        StartActs(g_acts);
        player = Player{};
        player.fallbackAfter = 1 << 30;
        player.watch = ItemPass;
        g_CampaignStage = 7;
        ClearScreenStack();
        PushScreen(kScreenNewGame);
        PushScreen(kScreenSingleChooser);
        RunSingleScenarioMenu();
        EXPECT_EQ(g_CampaignStage, c.stage) << c.item;
        EXPECT_EQ(TopScreen(), c.top) << c.item;
        EXPECT_EQ(g_ScreenStack.count, c.count) << c.item;
    }
}

// The left ends (24 pixels) of the first rows of a menu as the display
// shows them: one picture per row.
std::vector<std::vector<uint8_t>> RowEnds(int16_t menu, int16_t rows) {
    plat::FlushPresent();
    const std::vector<uint8_t>& f = plat::PresentedFrame();
    const int w = DisplayPort.width, h = DisplayPort.height;
    std::vector<std::vector<uint8_t>> out;
    for (int16_t row = 1; row <= rows; ++row) {
        std::vector<uint8_t> end;
        const int left = Attr(menu, row, kAttrX), top = Attr(menu, row, kAttrY);
        for (int y = std::max(0, top); y < top + Attr(menu, row, kAttrHeight) && y < h; ++y)
            for (int x = std::max(0, left); x < left + 24 && x < w; ++x) end.push_back(f[size_t(y) * size_t(w) + size_t(x)]);
        out.push_back(end);
    }
    return out;
}
std::vector<std::vector<std::vector<uint8_t>>> g_rowEnds;
std::vector<int16_t> g_selected;

// The custom chooser's map names are drawn where they were first drawn
// after a map has been described: scrolled away and back, every row but the
// described one looks as it did when the chooser opened, and the described
// one is marked.
TEST_F(Choosers, CustomMapNamesStayPutWhenAMapIsDescribed) {
    ASSERT_GT(SampleCustomMapCount(), 10);
    g_rowEnds.clear();
    auto look = [] { g_rowEnds.push_back(RowEnds(3, 3)); };
    g_acts = {Pause(10),      Look(look), ClickOn(3, 2), ClickOn(3, 16), ClickOn(3, 15),
              Pause(3),       Look(look), ClickOn(2, 3)};
    StartActs(g_acts);
    std::string path;
    EXPECT_EQ(CustomMissionScreen(&path), -1);
    ASSERT_EQ(g_rowEnds.size(), 2u);
    EXPECT_TRUE(g_rowEnds[1][0] == g_rowEnds[0][0]) << "the first name moved";
    EXPECT_TRUE(g_rowEnds[1][2] == g_rowEnds[0][2]) << "the third name moved";
    EXPECT_TRUE(g_rowEnds[1][1] != g_rowEnds[0][1]) << "the described map is not marked";
}

// A click on a scenario marks it on the screen, and only it: a later click
// on another moves the mark, the random item included; accept takes the
// marked one.
TEST_F(Choosers, ThePickedScenarioIsMarkedOnTheScreen) {
    g_rowEnds.clear();
    g_selected.clear();
    ClearScreenStack();
    PushScreen(kScreenNewGame);
    PushScreen(kScreenSingleChooser);
    auto look = [] {
        g_rowEnds.push_back(RowEnds(3, 16));
        g_selected.push_back(MenuGetSelectedItem(3));
    };
    g_acts = {Pause(10), Look(look), ClickOn(3, 3),  Pause(3), Look(look), ClickOn(3, 16), Pause(3), Look(look),
              Look([] { Shoot("frontend_single_scenario_marked_640x480.png"); }), ClickOn(3, 9), Pause(3), Look(look),
              ClickOn(2, 2)};
    StartActs(g_acts);
    RunSingleScenarioMenu();
    ASSERT_EQ(g_rowEnds.size(), 4u);
    // Which rows look other than when the chooser opened.
    auto changed = [](const std::vector<std::vector<uint8_t>>& now) {
        std::vector<int16_t> rows;
        for (size_t r = 0; r < now.size(); ++r)
            if (now[r] != g_rowEnds[0][r]) rows.push_back(int16_t(r + 1));
        return rows;
    };
    EXPECT_EQ(changed(g_rowEnds[1]), std::vector<int16_t>{3});
    EXPECT_EQ(changed(g_rowEnds[2]), std::vector<int16_t>{16});
    EXPECT_EQ(changed(g_rowEnds[3]), std::vector<int16_t>{9});
    EXPECT_EQ(g_selected, (std::vector<int16_t>{0, 3, 16, 9}));
    EXPECT_EQ(g_CampaignStage, 8);
    EXPECT_EQ(TopScreen(), kScreenMissionStartStep);
}

// The description rows as the display shows them: menu 5's four rows.
std::vector<uint8_t> ScenarioRowsLook() {
    plat::FlushPresent();
    const std::vector<uint8_t>& f = plat::PresentedFrame();
    std::vector<uint8_t> out;
    const int w = DisplayPort.width, h = DisplayPort.height;
    for (int16_t row = 1; row <= 4; ++row) {
        const int left = Attr(5, row, kAttrX), top = Attr(5, row, kAttrY);
        const int right = left + Attr(5, row, kAttrWidth), bottom = top + Attr(5, row, kAttrHeight);
        for (int y = std::max(0, top); y < bottom && y < h; ++y)
            for (int x = std::max(0, left); x < right && x < w; ++x) out.push_back(f[size_t(y) * size_t(w) + size_t(x)]);
    }
    return out;
}
std::vector<std::vector<uint8_t>> g_rowLooks;

// Picking the scenario without a text after one with a description leaves
// the description rows on the screen as empty as they were when the
// chooser opened, not the description shown before.
TEST_F(Choosers, ScenarioWithoutTextClearsTheDescriptionOnTheScreen) {
    ScenarioWithoutText("Mansion");
    g_rowLooks.clear();
    ClearScreenStack();
    PushScreen(kScreenNewGame);
    PushScreen(kScreenSingleChooser);
    auto look = [] { g_rowLooks.push_back(ScenarioRowsLook()); };
    g_acts = {Pause(10), Look(look), ClickOn(3, 1),  Pause(3), Look(look),
              ClickOn(3, 15), Pause(3), Look(look), ClickOn(2, 3)};
    StartActs(g_acts);
    RunSingleScenarioMenu();
    ASSERT_EQ(g_rowLooks.size(), 3u);
    ASSERT_FALSE(g_rowLooks[0].empty());
    EXPECT_TRUE(g_rowLooks[1] != g_rowLooks[0]) << "the first scenario's description is not shown";
    EXPECT_TRUE(g_rowLooks[2] == g_rowLooks[0]) << "the rows still show the description before";
    EXPECT_EQ(TopScreen(), kScreenNewGame);
}

// Every map and briefing the front end asks for by stage is in the sample
// root: the campaign maps and specials in Msn_G, the scenarios in Single_G,
// the briefing movies in Smk.
TEST(FrontEndContent, EveryStageHasItsMapsAndBriefing) {
    const std::string root = testsupport::SampleRoot();
    auto exists = [&](const std::string& folder, const std::string& name) {
        for (const auto& e : std::filesystem::directory_iterator(root + "/" + folder)) {
            std::string a = e.path().filename().string(), b = name;
            for (char& ch : a) ch = char(std::tolower(static_cast<unsigned char>(ch)));
            for (char& ch : b) ch = char(std::tolower(static_cast<unsigned char>(ch)));
            if (a == b) return true;
        }
        return false;
    };
    for (int16_t stage = 0; stage < kCampaignStages; ++stage) {
        const std::string map = CampaignMapName(stage);
        EXPECT_TRUE(exists("Msn_G", map)) << map;
        EXPECT_TRUE(exists("Single_G", map)) << map;
        EXPECT_TRUE(exists("Smk", StageBriefingMovie(stage))) << stage;
    }
    for (int16_t special = 16; special <= 18; ++special) EXPECT_TRUE(exists("Msn_G", CampaignMapName(special)));
}

}  // namespace
