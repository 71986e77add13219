// The weapons encyclopedia: which entry an item opens on, stepping with
// wrap-round per section, reading entries from the file (short, CR LF,
// comments), the screen driven by clicks, and the information dialog.
#include "game/encyclopedia.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/texts.h"
#include "rules/equipment.h"
#include "encyclopedia_expect.h"
#include "item_player.h"
#include "screens_fixture.h"
#include "support/damaged_root.h"
#include "support/sample_root.h"
#include "support/test_support.h"

namespace {

using namespace screentest;

int16_t Shown() {
    const EncyclopediaState& s = EncyclopediaCurrent();
    return EncyclopediaEntryOf(s.section, s.index[s.section - 1]);
}

class EncyclopediaSelection : public testsupport::FreshTest {};

TEST_F(EncyclopediaSelection, OpensOnTheItemAndWrapsWithinItsSection) {
    struct Case {
        const char* name;
        int16_t definition, category;
        int16_t first;      // the entry opened on
        int16_t direction;  // one step this way
        int16_t stepped;    // the entry after it
    } cases[] = {
        {"firearm 0", 0, kCatFirearms, 0, 0, 36},
        {"firearm 36 forward wraps to 0", 36, kCatFirearms, 36, 1, 0},
        {"explosive 8 forward wraps to the first explosive", 8, kCatExplosives, 45, 1, 37},
        {"explosive 0 back wraps to the last", 0, kCatExplosives, 37, 0, 45},
        {"any melee weapon, back wraps to the last equipment", 3, kCatMelee, 46, 0, 59},
        {"equipment 0 is after the melee entry", 0, kCatEquipment, 47, 1, 48},
        {"equipment 12 forward wraps to the melee entry", 12, kCatEquipment, 59, 1, 46},
        {"negative definition: the first entry", -1, kCatFirearms, 0, 1, 1},
        {"negative category: the first entry", 5, -1, 0, 1, 1},
        {"ammunition has no entry: the first", 2, kCatAmmo, 0, 1, 1},
        {"firearm 40 wraps inside the firearms", 40, kCatFirearms, 3, 1, 4},
        {"explosive 30 wraps inside the explosives", 30, kCatExplosives, 37 + 30 % 9, 1, 37 + 31 % 9},
        {"equipment 99 wraps inside section 3", 99, kCatEquipment, 46 + 100 % 14, 1, 46 + 101 % 14},
    };
    for (const Case& c : cases) {
        StartAgain();
        EncyclopediaSelectFirst(c.definition, c.category);
        EXPECT_EQ(Shown(), c.first) << c.name;
        EncyclopediaStep(EncyclopediaCurrent().section, c.direction);
        EXPECT_EQ(Shown(), c.stepped) << c.name;
        EXPECT_TRUE(Shown() >= 0 && Shown() < kEncyclopediaEntries) << c.name;
    }
}

TEST_F(EncyclopediaSelection, EachSectionKeepsItsOwnIndex) {
    EncyclopediaSelectFirst(5, kCatFirearms);
    EncyclopediaStep(2, 1);
    EncyclopediaStep(2, 1);
    EncyclopediaStep(3, 0);
    const EncyclopediaState& s = EncyclopediaCurrent();
    EXPECT_EQ(s.index[0], 5);
    EXPECT_EQ(s.index[1], 2);
    EXPECT_EQ(s.index[2], 13);
    // Opening on another item starts every section again.
    EncyclopediaSelectFirst(0, kCatExplosives);
    EXPECT_EQ(EncyclopediaCurrent().index[0], 0);
}

class EncyclopediaFile : public testsupport::FreshTest {
protected:
    std::FILE* Open(const std::string& text) {
        const std::string path = dir.path() + "/onlineen.dat";
        testsupport::WriteFile(path, text);
        return std::fopen(path.c_str(), "rb");
    }
};

TEST_F(EncyclopediaFile, ReadsTheEntryOrKeepsTheLastOneRead) {
    const std::string text =
        "# header comment\r\n"
        "Rifle\r\nA bolt-action rifle; cut here\r\n-\r\n"
        "\r\n"
        "  Pistol   Model\r\nA   sidearm # also cut\r\n-\r\n";
    struct Case {
        int16_t entry;
        const char* heading;
        const char* description;
    } cases[] = {
        {0, "Rifle", "A bolt-action rifle"},
        {1, "Pistol Model", "A sidearm"},
        {5, "Pistol Model", "A sidearm"},   // a short file: the last entry read
    };
    for (const Case& c : cases) {
        std::FILE* f = Open(text);
        ASSERT_NE(f, nullptr);
        std::string heading, description;
        EXPECT_TRUE(ReadEncyclopediaEntry(f, c.entry, &heading, &description));
        std::fclose(f);
        EXPECT_EQ(heading, c.heading) << c.entry;
        EXPECT_EQ(description, c.description) << c.entry;
    }
    std::FILE* empty = Open("# nothing\n");
    std::string heading = "kept", description;
    EXPECT_FALSE(ReadEncyclopediaEntry(empty, 3, &heading, &description));
    EXPECT_EQ(heading, "kept");
    std::fclose(empty);
}

// The sample data's encyclopedia, read as the screen reads it, against the
// equipment definitions the game plays by: every entry names its item and
// tells what it is, what a firearm loads and how it fires, how an explosive
// bursts, what a piece of equipment is for.
TEST_F(EncyclopediaFile, EverySampleEntryDescribesItsItem) {
    ASSERT_EQ(ReadInEquipDefs((testsupport::SampleRoot() + "/Data/equip.def").c_str()), 1);
    const std::string path = testsupport::SampleRoot() + "/Data/onlineen.dat";
    for (int16_t e = 0; e < kEncyclopediaEntries; ++e) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr) << path;
        std::string heading, description;
        EXPECT_TRUE(ReadEncyclopediaEntry(f, e, &heading, &description)) << e;
        std::fclose(f);
        EXPECT_EQ(encyclopediatest::EntryFault(e, heading + " " + description), "")
            << "entry " << e << ": " << heading << " | " << description;
    }
}

// ---- The screen ----------------------------------------------------------------------
const Click kClose{550, 452}, kNext{180, 315}, kPrev{80, 315}, kTab3{510, 415}, kTab2{320, 415};
const Click kTextDown{600, 358};

std::vector<int16_t> g_pictures;
void WatchPicture(int pass) {
    // Just before each scripted press: the picture the player sees.
    if (pass % 4 != 0) return;
    int16_t v = -1;
    if (!MenuGetAttr(3, 21, kAttrSprite, &v)) v = -99;
    g_pictures.push_back(v);
}

class EncyclopediaScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        g_pictures.clear();
    }
};

TEST_F(EncyclopediaScreen, ClicksStepTheSectionsAndClose) {
    player.clicks = {kNext, kTab3, kPrev, kTab2, kPrev, kTextDown, kClose};
    player.fallback = kClose;
    player.watch = WatchPicture;
    ASSERT_EQ(RunWeaponsEncyclopedia(36, kCatFirearms, 0), 1);
    ASSERT_GE(g_pictures.size(), 7u);
    // Firearm 36, then the next wraps to firearm 0; section 3 opens on its
    // index 0 (melee); back wraps to equipment 12; section 2 on explosive 0,
    // back wraps to explosive 8.
    const int16_t expected[] = {176 + 36, 176 + 0, 176 + 46, 176 + 59, 176 + 37, 176 + 45, 176 + 45};
    for (size_t k = 0; k < std::size(expected); ++k) EXPECT_EQ(g_pictures[k], expected[k]) << "before click " << k;
    EXPECT_LT(player.passes, 100) << "closed by its button";
}

TEST_F(EncyclopediaScreen, ShowsTheHeadingAndDescriptionInItsList) {
    player.clicks = {kClose};
    player.watch = [](int pass) {
        if (pass != 0) return;
        char row[256] = {};
        MenuListGetText(3, 1, row, sizeof row);
        g_pictures.push_back(std::string(row).find("entry") == std::string::npos ? 1 : 0);
        int16_t count = 0;
        MenuListGetAttr(3, 1, kListAttrCount, &count);
        g_pictures.push_back(count);
    };
    ASSERT_EQ(RunWeaponsEncyclopedia(-1, -1, 1), 1);
    ASSERT_EQ(g_pictures.size(), 2u);
    EXPECT_EQ(g_pictures[0], 1) << "the first row is the heading";
    EXPECT_GT(g_pictures[1], 2) << "heading and a wrapped description";
}

TEST_F(EncyclopediaScreen, ScreenShot) {
    player.clicks = {kNext, kNext};
    player.fallback = kClose;
    player.fallbackAfter = 12;
    player.watch = [](int pass) {
        if (pass == 10) Shoot("game_encyclopedia_640x480.png");
    };
    ASSERT_EQ(RunWeaponsEncyclopedia(2, kCatFirearms, 0), 1);
    if (!Shooting()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display to write the picture";
}

// A damaged encyclopedia file, paged through as a player pages it: one box
// each time the screen opens, however many entries are shown, naming the
// file and why; a file cut short says how many of the 60 entries it holds,
// and an entry past them shows the last one read.
struct Damaged {
    testsupport::Damage damage;
    const char* why;   // what the box gives as the reason; null: the loader's own
};

class EncyclopediaDamaged : public EncyclopediaScreen {
protected:
    // A data root of the sample's files below a start folder of the test's
    // own, its encyclopedia damaged.
    std::string DamageTheFile(testsupport::Damage d) {
        const std::string start = dir.path() + "/start" + std::to_string(++roots_);
        EXPECT_TRUE(testsupport::MakeLinkedRoot(start));
        EXPECT_TRUE(testsupport::DamageFile(start + "/tarrow", "Data/onlineen.dat", d));
        g_StartDirectory = start;
        return start + "/tarrow/Data/onlineen.dat";
    }
    int roots_ = 0;
};

std::string g_firstRow;
void WatchFirstRow(int pass) {
    if (pass != 0) return;
    char row[256] = {};
    MenuListGetText(3, 1, row, sizeof row);
    g_firstRow = row;
}

TEST_F(EncyclopediaDamaged, OneBoxAScreenNamingTheFileAndWhy) {
    using testsupport::Damage;
    const Damaged rows[] = {{Damage::Half, "it holds "},
                            {Damage::Empty, "it holds 0 of the 60 entries"},
                            {Damage::Zeroed, nullptr},
                            {Damage::Folder, "Is a directory"}};
    for (const Damaged& r : rows) {
        SCOPED_TRACE(testsupport::DamageName(r.damage));
        const std::string file = DamageTheFile(r.damage);
        plat::ClearMessageBoxLog();
        for (int screen = 1; screen <= 2; ++screen) {
            player.passes = 0;
            player.clicks = {kNext, kNext, kTab3, kNext, kPrev, kTab2, kNext, kClose};
            player.fallback = kClose;
            ASSERT_EQ(RunWeaponsEncyclopedia(36, kCatFirearms, 1), 1);
            ASSERT_EQ(plat::MessageBoxLog().size(), size_t(screen)) << "one box a screen";
        }
        const std::string said = plat::MessageBoxLog()[0].text;
        EXPECT_NE(said.find(file + ": " + (r.why ? r.why : "")), std::string::npos) << said;
        EXPECT_NE(said.rfind('\n'), std::string::npos) << "what the screen shows instead: " << said;
        // A file that does not open is said not to.
        if (r.damage == Damage::Folder) {
            EXPECT_EQ(said.rfind("WARNING: Could not open Weapons Encyclopedia.\n", 0), 0u) << said;
        }
    }
    // Cut in half: the entries it holds are fewer than 60, and entry 59,
    // beyond them, shows the last entry read, not an empty page.
    DamageTheFile(testsupport::Damage::Half);
    plat::ClearMessageBoxLog();
    player.passes = 0;
    player.clicks = {kClose};
    player.watch = WatchFirstRow;
    ASSERT_EQ(RunWeaponsEncyclopedia(12, kCatEquipment, 1), 1);
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    const std::string said = plat::MessageBoxLog()[0].text;
    const size_t at = said.find("it holds ");
    ASSERT_NE(at, std::string::npos) << said;
    EXPECT_LT(std::stoi(said.substr(at + 9)), 60) << said;
    EXPECT_NE(said.find(" of the 60 entries."), std::string::npos) << said;
    EXPECT_FALSE(g_firstRow.empty()) << "entry 59 shows the last entry read";
}

// ---- The information dialog -----------------------------------------------------------
TEST_F(EncyclopediaScreen, InformationDialogWrapsTheTextAndClosesOnItsButton) {
    const Click kOk{320, 350};
    player.clicks = {{496, 300}, {496, 124}, kOk};
    player.fallback = kOk;
    player.watch = [](int pass) {
        if (pass != 0) return;
        int16_t count = 0, attr = 0;
        MenuListGetAttr(2, 1, kListAttrCount, &count);
        MenuGetAttr(2, 5, kAttrFontToo, &attr);
        g_pictures.push_back(count);
        g_pictures.push_back(attr);
    };
    std::string text;
    for (int k = 0; k < 12; ++k) text += "The bridge must be held until the relief column arrives. ";
    ASSERT_EQ(RunDialog1(2, 1, -1, text.c_str()), 1);
    ASSERT_EQ(g_pictures.size(), 2u);
    EXPECT_GT(g_pictures[0], 8) << "more rows than the dialog shows";
    EXPECT_EQ(g_pictures[1], 2) << "the row attribute";
    EXPECT_EQ(CoreInput.leftReleased, 0);
}

// The dialog's two arrows sit as every other list's arrows do: the lower
// one, marked "+", goes on down the text, the upper one, marked "-", comes
// back up. The player clicks them where they are.
std::vector<int16_t> g_rowsShown;
std::string g_lowerMark;
int16_t RowOneEntry() {
    int16_t entry = -1;
    MenuGetAttr(2, 1, kAttrState, &entry);
    return entry;
}

TEST_F(EncyclopediaScreen, InformationDialogLowerArrowGoesDownTheTextUpperBackUp) {
    g_rowsShown.clear();
    g_lowerMark.clear();
    player.fallback = {320, 350};
    player.fallbackAfter = 40;
    player.watch = [](int pass) {
        if (pass == 0) {
            Click at[2]{};
            for (int k = 0; k < 2; ++k) {
                int x = 0, y = 0;
                ASSERT_TRUE(itemplayer::Centre(2, int16_t(21 + k), &x, &y));
                at[k] = {x, y};
            }
            const int lower = at[0].y > at[1].y ? 0 : 1;
            char mark[8] = {};
            MenuGetItemText(2, int16_t(21 + lower), mark, sizeof mark);
            g_lowerMark = mark;
            g_player->clicks = {at[lower], at[lower], at[1 - lower]};
        }
        if (pass % 4 == 3 && pass < 16) g_rowsShown.push_back(RowOneEntry());
    };
    std::string text;
    for (int k = 0; k < 20; ++k) text += "The bridge must be held until the relief column arrives. ";
    ASSERT_EQ(RunDialog1(2, 1, -1, text.c_str()), 1);
    EXPECT_EQ(g_lowerMark, "+");
    ASSERT_EQ(g_rowsShown.size(), 4u);
    EXPECT_GT(g_rowsShown[1], g_rowsShown[0]) << "the lower arrow goes down";
    EXPECT_GT(g_rowsShown[2], g_rowsShown[1]) << "and further down";
    EXPECT_LT(g_rowsShown[3], g_rowsShown[2]) << "the upper arrow comes back up";
}

}  // namespace
