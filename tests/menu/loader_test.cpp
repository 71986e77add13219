// The ".mnu" loader: the grammar's cases, the capacity stops, bad input and
// the sheet.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

#include "core/types.h"
#include "menu/game_dialog.h"
#include "menu_fixture.h"

namespace {

using namespace menutest;
using Loader = MenuTest;

std::string Crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

TEST_F(Loader, ReadsHeaderMenusAndItems) {
    const std::string text = "NULL\nTip:7\nColour:200\nFont:25\nNULL\nNULL\nNULL\nNULL\n" + MenuLines(5, 300, 3) +
                             "Id:4,6,7,8\nType:60\nFont:25,11,1,3,9\nEnabled:1,0\nSprites:2,3,4,5,6,7\nKey:30\n"
                             "State:9,250,251,2,0\nSecond:12\nSound:4\nText: two  words\n~\nignored\n";
    WriteMenu("a.mnu", text);
    ASSERT_EQ(MenuLoad("a.mnu"), 1);
    EXPECT_EQ(MenuLastIndex(), 0);
    const MainMenu& m = g_MenuTable[0];
    EXPECT_EQ(m.tipBackColour, 7);
    EXPECT_EQ(m.defaultColour, 200);
    EXPECT_EQ(m.defaultFont, 2);   // 25 / 10
    EXPECT_EQ(m.id, 5);
    EXPECT_EQ(m.kind, 300);
    EXPECT_EQ(m.sprite, 3);
    EXPECT_EQ(m.x, -1);
    EXPECT_STREQ(m.name, "Menu 5");
    ASSERT_EQ(m.itemCount, 1);
    const SubMenu& i = m.items[0];
    EXPECT_EQ(i.id, 4);
    EXPECT_EQ(i.linkMenu, 6);
    EXPECT_EQ(i.linkItem, 7);
    EXPECT_EQ(i.linkValue, 8);
    EXPECT_EQ(i.type, 60);
    EXPECT_EQ(i.font, 2);
    EXPECT_EQ(i.frameDelay, 25);
    EXPECT_EQ(i.blinkColour, 11);
    EXPECT_EQ(i.blinkOn, 1);
    EXPECT_EQ(i.blinkPeriod, 3);
    EXPECT_EQ(i.blinkSprite, 9);
    EXPECT_EQ(i.enabled, 1);
    EXPECT_EQ(i.animRun, 0);
    EXPECT_EQ(i.sprite, 2);
    EXPECT_EQ(i.baseSprite, 2);
    EXPECT_EQ(i.hoverSprite, 3);
    EXPECT_EQ(i.labelSprite[0], 4);
    EXPECT_EQ(i.labelSprite[3], 7);
    EXPECT_EQ(i.labelSprite[4], -1);
    EXPECT_EQ(i.hotKey, 30);
    EXPECT_EQ(i.state, 9);
    EXPECT_EQ(i.colour, 250);
    EXPECT_EQ(i.baseColour, 250);
    EXPECT_EQ(i.hoverColour, 251);
    EXPECT_EQ(i.textAlign, 2);
    EXPECT_EQ(i.hoverHelp, 0);
    EXPECT_EQ(i.sprite2, 12);
    EXPECT_EQ(i.clickSound, 4);
    // The clean reader keeps the blank after the colon and one of each run.
    EXPECT_STREQ(i.text, " two words");
    EXPECT_STREQ(i.help, " two words");
    // Fields the file does not name keep their reset values.
    EXPECT_EQ(i.spriteComposed, -1);
    EXPECT_EQ(i.placeX, -999);
    EXPECT_EQ(i.placePending, 1);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Loader, FontValueGivesAreaAndDelay) {
    struct Case {
        int written, font, delay;
    };
    for (const Case c : {Case{12, 1, 12}, Case{25, 2, 25}, Case{7, 7, 7}, Case{10, 1, 10}, Case{0, 0, 0}}) {
        WriteMenu("f.mnu", HeaderLines() + MenuLines(1) + ItemLines(1, 61, c.written) + "~\n");
        ASSERT_EQ(MenuLoad("f.mnu"), 1);
        EXPECT_EQ(g_MenuTable[0].items[0].font, c.font) << c.written;
        EXPECT_EQ(g_MenuTable[0].items[0].frameDelay, c.delay) << c.written;
    }
}

// The font block: at least four lines; from the fourth on, the first line
// whose font does not load ends it (and is consumed).
TEST_F(Loader, FontBlockRule) {
    WriteFixedFont("fa");
    WriteFixedFont("fb");
    WriteFixedFont("fc");
    WriteFixedFont("fd");
    WriteFixedFont("fe");
    struct Case {
        const char* block;
        int loadedAreas;    // areas 1..n hold fonts
        int firstMenuId;    // the menu the body starts with
    };
    const Case cases[] = {
        // Fourth line "NULL": exactly four lines, however many of the first three loaded.
        {"fa\nNULL\nNULL\nNULL\n", 1, 1},
        {"NULL\nNULL\nNULL\nNULL\n", 0, 1},
        {"fa\nfb\nfc\nNULL\n", 3, 1},
        // A failed line among the first three uses no area number.
        {"fa\nmissing\nfb\nNULL\n", 2, 1},
        // Fourth line loads: reading goes on to the first line that fails.
        {"fa\nfb\nfc\nfd\nfe\nNULL\n", 5, 1},
        {"fa\nfb\nfc\nfd\nNULL\n", 4, 1},
    };
    for (const Case& c : cases) {
        WriteMenu("b.mnu", std::string("NULL\n1:-1\n2:253\n3:1\n") + c.block + MenuLines(1) + ItemLines(1) + "~\n");
        ASSERT_EQ(MenuLoad("b.mnu"), 1) << c.block;
        for (int16_t a = 1; a <= kMenuFontAreas; ++a)
            EXPECT_EQ(MenuFontHeight(a) > 0, a <= c.loadedAreas) << c.block << " area " << a;
        EXPECT_EQ(MenuLastIndex(), 0) << c.block;
        EXPECT_EQ(g_MenuTable[0].id, c.firstMenuId) << c.block;
        EXPECT_EQ(g_MenuTable[0].itemCount, 1) << c.block;
    }
    // When the fourth line loads and so does the fifth, the sixth ("NULL")
    // ends the block: a menu line there would have been eaten instead.
    WriteMenu("c.mnu", std::string("NULL\n1:-1\n2:253\n3:1\nfa\nNULL\nNULL\nfb\nMenu id:9\n") +
                           "Kind:2\nMovable:0\nShown:1\nSprite:-1\nV6:0\nV7:0\nA:0\nX:-1\nY:-1\nName:n\n~\n~\n");
    ASSERT_EQ(MenuLoad("c.mnu"), 1);
    EXPECT_GT(MenuFontHeight(2), 0);
    // "Menu id:9" was taken as the failing font line; "Kind:2" opened the menu.
    ASSERT_EQ(MenuLastIndex(), 0);
    EXPECT_EQ(g_MenuTable[0].id, 2);
}

TEST_F(Loader, CommentsAndBlankLines) {
    // Between header lines (clean) comments and blank lines are skipped;
    // inside an item group (raw) a comment is read as a value line.
    const std::string menu = "*\n# a comment before the header\nMenu id:3\n\n# comment\nKind:2\n; more\nMovable:0\n"
                             "Shown:1\nSprite:-1\nV6:0\nV7:0\nAttached:0\nX:-1\nY:-1\nName:Three\n";
    const std::string item = "Id:1,-999,-999,1\n# Type:61\nFont:1,-1,0,0,-1\nEnabled:1,1\nSprites:-1,-1,-1,-1,-1,-1\n"
                             "Key:0\nState:0,253,-1,1,1\nSecond:0\nSound:0\nText:One\n";
    WriteMenu("c.mnu", HeaderLines() + menu + item + "~\n");
    ASSERT_EQ(MenuLoad("c.mnu"), 1);
    EXPECT_EQ(g_MenuTable[0].id, 3);
    EXPECT_EQ(g_MenuTable[0].kind, 2);
    EXPECT_STREQ(g_MenuTable[0].name, "Three");
    // "# Type:61" was read as the type line: its value follows the colon.
    EXPECT_EQ(g_MenuTable[0].items[0].type, 61);
    EXPECT_STREQ(g_MenuTable[0].items[0].text, "One");
}

TEST_F(Loader, BodyStartsAsIfAMenuWasAnnounced) {
    std::string menu = MenuLines(4);
    menu.erase(0, 2);   // no "*" line
    WriteMenu("s.mnu", HeaderLines() + "# first\n" + menu + ItemLines(1) + ItemLines(2) + MenuLines(5) + ItemLines(1) +
                           "~\n");
    ASSERT_EQ(MenuLoad("s.mnu"), 1);
    ASSERT_EQ(MenuLastIndex(), 1);
    EXPECT_EQ(g_MenuTable[0].id, 4);
    EXPECT_EQ(g_MenuTable[0].itemCount, 2);
    EXPECT_EQ(g_MenuTable[1].id, 5);
    EXPECT_EQ(g_MenuTable[1].itemCount, 1);
}

TEST_F(Loader, CrlfLoadsLikeLf) {
    WriteFixedFont("fa");
    const std::string text = "NULL\nTip:-1\nColour:253\nFont:1\nfa\nNULL\nNULL\nNULL\n" + MenuLines(2) +
                             ItemLines(1, 61, 1, 0, "Hello there") + ItemLines(2) + "~\n";
    WriteMenu("lf.mnu", text);
    WriteMenu("crlf.mnu", Crlf(text));
    ASSERT_EQ(MenuLoad("lf.mnu"), 1);
    const MainMenu lf = g_MenuTable[0];
    ASSERT_GT(MenuFontHeight(1), 0);
    ASSERT_EQ(MenuLoad("crlf.mnu"), 1);
    EXPECT_GT(MenuFontHeight(1), 0);   // the font name lost its "\r"
    EXPECT_EQ(std::memcmp(&lf, &g_MenuTable[0], sizeof(MainMenu)), 0);
}

TEST_F(Loader, CapacityStops) {
    std::string many = HeaderLines();
    for (int m = 1; m <= 28; ++m) many += MenuLines(m) + ItemLines(1);
    WriteMenu("menus.mnu", many + "~\n");
    ASSERT_EQ(MenuLoad("menus.mnu"), 1);
    EXPECT_EQ(MenuLastIndex(), 26);
    EXPECT_EQ(BoxCount("WARNING: Too many menus.\n" + Root() + "Menu/menus.mnu: more menus than the table holds; the rest "
                                                               "are not read."),
              1);

    // The 42nd item stops the parse: no later line, no later menu.
    plat::ClearMessageBoxLog();
    std::string items = HeaderLines() + MenuLines(1);
    for (int i = 1; i <= 42; ++i) items += ItemLines(i);
    WriteMenu("items.mnu", items + MenuLines(2) + ItemLines(1) + "~\n");
    ASSERT_EQ(MenuLoad("items.mnu"), 1);
    EXPECT_EQ(MenuLastIndex(), 0);
    EXPECT_EQ(g_MenuTable[0].itemCount, 41);
    EXPECT_EQ(BoxCount("WARNING: too many sub menus.\n" + Root() + "Menu/items.mnu: more items in a menu than the table "
                                                                   "holds; the rest are not read."),
              1);
}

TEST_F(Loader, BuilderProfileHolds18MenusOf12Items) {
    MenuUseProfile(MenuProfileKind::Builder);
    std::string many = HeaderLines();
    for (int m = 1; m <= 19; ++m) many += MenuLines(m) + ItemLines(1);
    WriteMenu("menus.mnu", many + "~\n");
    ASSERT_EQ(MenuLoad("menus.mnu"), 1);
    EXPECT_EQ(MenuLastIndex(), 17);
    std::string items = HeaderLines() + MenuLines(1);
    for (int i = 1; i <= 13; ++i) items += "Id:" + std::to_string(i) + ",-999,-999,1\nType:61\nFont:1,-1,0,0,-1\n"
                                           "Enabled:1,1\nSprites:1,2,3,4,5,6\nKey:0\nState:0,253,-1,1,1\nSecond:0\n"
                                           "Sound:0\nText:x\n";
    WriteMenu("items.mnu", items + "~\n");
    ASSERT_EQ(MenuLoad("items.mnu"), 1);
    EXPECT_EQ(g_MenuTable[0].itemCount, 12);
    // One label sprite: the first of the four the file gives.
    EXPECT_EQ(g_MenuTable[0].items[0].labelSprite[0], 3);
    EXPECT_EQ(g_MenuTable[0].items[0].labelSprite[1], -1);
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].rfind("WARNING: Too many menus.\n", 0), 0u) << Boxes()[0];
    EXPECT_EQ(Boxes()[1].rfind("WARNING: too many sub menus.\n", 0), 0u) << Boxes()[1];
}

TEST_F(Loader, BadInputKeepsWhatWasRead) {
    struct Case {
        const char* name;
        std::string text;
        int16_t menus;     // last index after the load
        int16_t items;     // items of the last menu
        int16_t value;     // the last menu's kind
    };
    const std::string header = HeaderLines();
    const Case cases[] = {
        // No "~": the end of the file ends the parse, and the file read only
        // in part is refused (what was read stays in the table).
        {"no end", header + MenuLines(1) + ItemLines(1), 0, 1, 2},
        // The file ends inside an item group and inside a menu header.
        {"cut item", header + MenuLines(1) + ItemLines(1) + "Id:2,-999,-999,1\nType:50\n", 0, 2, 2},
        {"cut header", header + MenuLines(1) + "*\nMenu id:2\nKind:300\n", 1, 0, 300},
        // Out-of-range numbers keep their low 16 bits; a value line without a
        // colon or with too few values keeps the reset values.
        {"numbers", header + "*\nMenu id:70000\nKind:-65536\nMovable:0\nShown:1\nSprite:99999999999999999999\n"
                             "V6\nV7:0\nAttached:0\nX:-1\nY:-1\nName:n\n~\n",
         0, 0, 0},
    };
    for (const Case& c : cases) {
        WriteMenu("bad.mnu", c.text);
        const bool whole = c.text.find("~") != std::string::npos;
        ASSERT_EQ(MenuLoad("bad.mnu"), whole ? 1 : 0) << c.name;
        if (!whole) {
            EXPECT_EQ(MenuLoadProblem(), Root() + "Menu/bad.mnu: the file ends without its line \"~\"") << c.name;
        }
        EXPECT_EQ(MenuLastIndex(), c.menus) << c.name;
        EXPECT_EQ(g_MenuTable[c.menus].itemCount, c.items) << c.name;
        EXPECT_EQ(g_MenuTable[c.menus].kind, c.value) << c.name;
    }
    EXPECT_EQ(g_MenuTable[0].id, int16_t(70000 & 0xFFFF));

    // A blank before the comma stops the scan; blanks after it are skipped.
    WriteMenu("scan.mnu", header + MenuLines(1) + "Id: 3 ,4,5,6\nType:61\nFont:1, -1, 2,3,-1\nEnabled:1,1\n"
                                  "Sprites:-1,-1,-1,-1,-1,-1\nKey:0\nState:0,253,-1,1,1\nSecond:0\nSound:0\nText:x\n~\n");
    ASSERT_EQ(MenuLoad("scan.mnu"), 1);
    EXPECT_EQ(g_MenuTable[0].items[0].id, 3);
    EXPECT_EQ(g_MenuTable[0].items[0].linkMenu, -999);
    EXPECT_EQ(g_MenuTable[0].items[0].blinkOn, 2);
    EXPECT_EQ(g_MenuTable[0].items[0].blinkPeriod, 3);

    // Over-long lines are cut at 255 characters and their tail never becomes a line.
    const std::string longText(600, 'x');
    WriteMenu("long.mnu", header + MenuLines(1) + ItemLines(1, 61, 1, 0, longText) + ItemLines(2) + "~\n");
    ASSERT_EQ(MenuLoad("long.mnu"), 1);
    EXPECT_EQ(g_MenuTable[0].itemCount, 2);
    EXPECT_EQ(std::strlen(g_MenuTable[0].items[0].text), size_t(255 - 5));   // "Text:" and 250 characters
}

TEST_F(Loader, LowSixteenBitsOfLargeNumbers) {
    WriteMenu("n.mnu", HeaderLines() + "*\nMenu id:70000\nKind:-65535\nMovable:256\nShown:511\n"
                                       "Sprite:12345678901234567890\nV6:0\nV7:0\nA:0\nX:-1\nY:-1\nName:n\n~\n");
    ASSERT_EQ(MenuLoad("n.mnu"), 1);
    EXPECT_EQ(g_MenuTable[0].id, int16_t(70000 - 65536));
    EXPECT_EQ(g_MenuTable[0].kind, 1);
    EXPECT_EQ(g_MenuTable[0].movable, 0);
    EXPECT_EQ(g_MenuTable[0].shown, -1);
    // 12345678901234567890 mod 65536.
    EXPECT_EQ(uint16_t(g_MenuTable[0].sprite), uint16_t(12345678901234567890ull % 65536));
}

TEST_F(Loader, MissingEmptyAndUnsafeFiles) {
    struct Case {
        const char* name;
        const char* write;   // null: not written
        int16_t result;
        const char* box;
        const char* problem;   // what MenuLoadProblem says
    };
    // The problems name the file as it lies (the data root's place for one
    // that is not there; a sprite sheet's own file when that does not load).
    const std::string menu = Root() + "Menu/";
    const Case cases[] = {
        {"missing.mnu", nullptr, 0, "WARNING: .mnu file size = 0.", "missing.mnu: No such file or directory"},
        {"empty.mnu", "", 0, "WARNING: .mnu file size = 0.", "empty.mnu: empty"},
        {"../outside.mnu", nullptr, 0, "WARNING: .mnu file size = 0.", "../outside.mnu: not a name inside the data folder"},
        {"blank.mnu", "   \n\n", 0, "WARNING: Could not load menus sprites", "blank.mnu: it names no sprite sheet"},
        {"nosheet.mnu", "GONE.OBJ\n1:-1\n2:253\n3:1\nNULL\nNULL\nNULL\nNULL\n~\n", 0, "WARNING: Could not load sprites.\nWARNING: Could not load menus sprites",
         "GONE.OBJ: No such file or directory"},
    };
    // A file beside the start directory must not be found by a bare name.
    testsupport::WriteFile(dir.path() + "/missing.mnu", HeaderLines() + MenuLines(1) + "~\n");
    for (const Case& c : cases) {
        plat::ClearMessageBoxLog();
        if (c.write) WriteMenu(c.name, c.write);
        EXPECT_EQ(MenuLoad(c.name), c.result) << c.name;
        // The load says nothing itself: its caller's one box says the
        // warnings and the problem.
        EXPECT_TRUE(Boxes().empty()) << c.name;
        const std::string problem = c.name[0] == '.' ? std::string(c.problem) : menu + c.problem;
        EXPECT_EQ(MenuLoadProblem(), problem);
        EXPECT_EQ(MenuLoadReport(), std::string(c.box) + "\n" + problem + ".");
    }
    WriteMenu("good.mnu", HeaderLines() + MenuLines(1) + "~\n");
    ASSERT_EQ(MenuLoad("good.mnu"), 1);
    EXPECT_EQ(MenuLoadProblem(), "");
}

// A menu file that is no file to read, or far too large, is said to be so:
// a 2 GB file with its real size, not as one of size 0.
TEST_F(Loader, FoldersFifosAndHugeFilesAreNamedWithWhy) {
    std::filesystem::create_directories(Root() + "Menu");
    ASSERT_EQ(mkdir((Root() + "Menu/folder.mnu").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo((Root() + "Menu/pipe.mnu").c_str(), 0600), 0);
    ASSERT_EQ(symlink("loop.mnu", (Root() + "Menu/loop.mnu").c_str()), 0);
    WriteMenu("huge.mnu", HeaderLines() + MenuLines(1) + "~\n");
    ASSERT_EQ(truncate((Root() + "Menu/huge.mnu").c_str(), int64_t(2) << 30), 0);   // sparse: no disk used
    const std::pair<const char*, const char*> cases[] = {
        {"folder.mnu", "folder.mnu: Is a directory"},
        {"pipe.mnu", "pipe.mnu: not a regular file"},
        {"loop.mnu", "loop.mnu: Too many levels of symbolic links"},
        {"huge.mnu", "huge.mnu: 2147483648 bytes, more than a menu file can hold (8388608)"},
    };
    for (const auto& [name, problem] : cases) {
        plat::ClearMessageBoxLog();
        EXPECT_EQ(MenuLoad(name), 0) << name;
        EXPECT_EQ(MenuLoadProblem(), Root() + "Menu/" + problem);
    }
    EXPECT_EQ(MenuLoadReport().rfind("WARNING: .mnu file size = 2147483648.\n", 0), 0u) << MenuLoadReport();
}

TEST_F(Loader, TheLogHoldsBothReportsOfAMissingFileAndEachLoadsStatistics) {
    LogSetFileWriting(true);
    CreateLog();
    EXPECT_EQ(MenuLoad("missing.mnu"), 0);
    WriteMenu("two.mnu", HeaderLines() + MenuLines(1) + ItemLines(1) + ItemLines(2) + MenuLines(2) + "~\n");
    EXPECT_EQ(MenuLoad("two.mnu"), 1);
    DestroyLog();
    LogSetFileWriting(false);
    const std::string log = testsupport::ReadFile(dir.path() + "/Log1.txt");
    EXPECT_NE(log.find("* Not Found: missing.mnu"), std::string::npos) << log;
    EXPECT_NE(log.find("WARNING: .mnu file size = 0."), std::string::npos) << log;
    EXPECT_NE(log.find("MENUSYS VER 1 File two.mnu"), std::string::npos) << log;
    EXPECT_NE(log.find("There are 2 Main Menus and 2 Used Sub Menus and 1 Fonts."), std::string::npos) << log;
}

TEST_F(Loader, SheetFailures) {
    const std::string body = "1:-1\n2:253\n3:1\nNULL\nNULL\nNULL\nNULL\n" + MenuLines(1, 0, 0) + "~\n";
    WriteSheet("GOOD.OBJ", SheetOfCount(3));
    Bytes corrupt = SheetOfCount(3);
    corrupt[32 + 8 + 4] = 0xFF;   // the second record's size runs past the file
    WriteSheet("CORRUPT.OBJ", corrupt);
    Bytes badRows = SheetOfCount(2);
    badRows.back() = 0x85;   // a literal run that leaves the record
    WriteSheet("BADROWS.OBJ", badRows);
    struct Case {
        const char* sheet;
        int16_t result;
        std::vector<std::string> boxes;
    };
    const std::string longWord(300, 'W');
    const Case cases[] = {
        {"GOOD.OBJ", 1, {}},
        {"MISSING.OBJ", 0, {"WARNING: Could not load sprites.", "WARNING: Could not load menus sprites"}},
        {"CORRUPT.OBJ", 0,
         {"Error Reading sprite header to get size of sprite body.", "WARNING: Could not load menus sprites"}},
        {"BADROWS.OBJ", 0, {"WARNING: Can't load sprites", "WARNING: Could not load menus sprites"}},
        {longWord.c_str(), 0, {"WARNING: Could not load menus sprites"}},
    };
    // The load's warnings, then the file that failed (the sheet, or the menu
    // file that names none) and why: the body of its caller's one box.
    const auto report = [&](const std::vector<std::string>& warnings, const std::string& file) {
        std::string text;
        for (const std::string& w : warnings) text += w + "\n";
        return text + Root() + "Menu/" + file + ": ";
    };
    for (const Case& c : cases) {
        plat::ClearMessageBoxLog();
        WriteMenu("s.mnu", std::string(c.sheet) + "\n" + body);
        EXPECT_EQ(MenuLoad("s.mnu"), c.result) << c.sheet;
        EXPECT_TRUE(Boxes().empty()) << c.sheet;
        if (!c.result) {
            const std::string file = c.sheet == longWord ? std::string("s.mnu") : std::string(c.sheet);
            EXPECT_EQ(MenuLoadReport().rfind(report(c.boxes, file), 0), 0u) << MenuLoadReport();
        }
        EXPECT_EQ(MenuSheetCount(), c.result ? 3 : 0) << c.sheet;
    }
    // A sheet whose allocation fails.
    plat::ClearMessageBoxLog();
    WriteMenu("s.mnu", "GOOD.OBJ\n" + body);
    CoreAllocFailAfter(0);
    EXPECT_EQ(MenuLoad("s.mnu"), 0);
    CoreAllocFailAfter(-1);
    EXPECT_EQ(MenuLoadReport().rfind(report({"WARNING: Could not allocate memory for the menu.",
                                             "WARNING: Could not load menus sprites"},
                                            "GOOD.OBJ") + "no memory for its ",
                                     0),
              0u)
        << MenuLoadReport();
}

TEST_F(Loader, SecondLoadReplacesTheFirst) {
    WriteFixedFont("fa");
    WriteSheet("ONE.OBJ", SheetOfCount(5));
    WriteMenu("one.mnu", "ONE.OBJ\n1:-1\n2:253\n3:1\nfa\nNULL\nNULL\nNULL\n" + MenuLines(1) + MenuLines(2) +
                             ItemLines(1) + "~\n");
    WriteMenu("two.mnu", HeaderLines() + MenuLines(7) + "~\n");
    ASSERT_EQ(MenuLoad("one.mnu"), 1);
    ASSERT_EQ(MenuBuildDrawStack(), 1);
    SpriteSet portraits{nullptr, 0};
    Sprite* one[1] = {nullptr};
    portraits.images = one;
    portraits.count = 1;
    ASSERT_EQ(MenuSetSpriteArea(1, &portraits), 1);
    EXPECT_EQ(MenuSheetCount(), 5);
    EXPECT_GT(MenuFontHeight(1), 0);
    ASSERT_EQ(MenuLoad("two.mnu"), 1);
    EXPECT_EQ(MenuLastIndex(), 0);
    EXPECT_EQ(g_MenuTable[0].id, 7);
    EXPECT_EQ(g_MenuTable[1].id, 0);
    EXPECT_EQ(g_MenuTable[1].itemCount, 0);
    EXPECT_EQ(MenuSheetCount(), 0);
    EXPECT_EQ(MenuFontHeight(1), 0);
    // The caller area was forgotten: it can be registered again.
    EXPECT_EQ(MenuSetSpriteArea(1, &portraits), 1);
}

}  // namespace

namespace {
using LoaderDeathTest = menutest::MenuTest;

// A screen that cannot run without its menu file ends the program with the
// fatal code; the box says which file and why, and calls a file that is
// there but does not load damaged, not missing.
TEST_F(LoaderDeathTest, AScreenWithoutItsMenuFileEndsSayingWhichAndWhy) {
    WriteMenu("gendial.mnu", "   \n\n");
    EXPECT_EXIT(GameDialogBuild("text", 1, 0), ::testing::ExitedWithCode(kExitFatal),
                "\\[\\*ERROR\\* Damaged File\\] Unable to open MainMenu\nWARNING: Could not load menus sprites\n.*"
                "/Menu/gendial.mnu: it names no sprite sheet\\.");
    EXPECT_EXIT(MenuLoadOrEnd("gone.mnu", "Unable to open MainMenu"), ::testing::ExitedWithCode(kExitFatal),
                "\\[\\*ERROR\\* File Not Found\\] Unable to open MainMenu\nWARNING: \\.mnu file size = 0\\.\n.*"
                "/Menu/gone.mnu: No such file or directory\\.");
}
}  // namespace
