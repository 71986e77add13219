// Menu snapshots: a round trip gives the same state (callbacks none), and
// short, foreign or out-of-range files are refused whole.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/arch.h"
#include "core/log.h"
#include "platform/files.h"
#include "interact_fixture.h"

namespace {

using namespace menutest;

// Saves menu state with MenuSaveMenFile, reads or alters the file's uncompressed bytes, and loads
// it back to see what the menu globals hold. The fixture builds the state every test starts from.
// Raw and WriteRaw go through the Arch stream calls, so a test can compare snapshots byte for byte
// or plant one bad field in a good one. Offsets into those bytes rest on the layout summed in
// kSize, so a change of format must be carried into kSize, the offsets and the case table
// together.
void Callback() {}

class MenuSnapshotTest : public InteractTest {
protected:
    // Fills each part a snapshot carries: items with text, a help text, a callback and three list
    // additions. The callback is there to be lost, since a loaded item must come back with
    // nullptr.
    void SetUp() override {
        InteractTest::SetUp();
        MenuSpec m;
        ItemSpec a;
        a.text = "Alpha";
        ItemSpec b = a;
        b.id = 2, b.type = 41, b.sprite2 = 16, b.text = "Beta";
        m.items = {a, b};
        Load({Background(), m});
        MenuSetItemCallback(2, 1, Callback);
        MenuSetItemHelp(2, 1, "Help text");
        for (int i = 0; i < 3; ++i) MenuListAddWrapped(2, 2, 1, 200, 1, "entry", 0);
    }
    std::string MenPath(const std::string& name) { return Root() + "Menu/" + name; }
    // The uncompressed bytes of a snapshot.
    std::vector<uint8_t> Raw(const std::string& name) {
        // An empty vector stands for failure, whether the file would not open or held fewer than
        // kSize bytes. Callers therefore assert the size before they trust the contents.
        std::vector<uint8_t> out;
        ArchStream* in = ArchOpen(MenPath(name), "rb");
        if (!in) return out;
        // Snapshots have one size; a read past the end fails.
        out.resize(kSize);
        if (ArchRead(out.data(), int32_t(kSize), in) != 1) out.clear();
        ArchClose(in);
        return out;
    }
    // The ASSERTs leave only this helper, not the test that called it. An empty vector skips the
    // write, so opening and closing alone make the empty file.
    void WriteRaw(const std::string& name, const std::vector<uint8_t>& bytes) {
        ArchStream* out = ArchOpen(MenPath(name), "wb");
        ASSERT_NE(out, nullptr);
        if (!bytes.empty()) ArchWrite(bytes.data(), int32_t(bytes.size()), out);
        ASSERT_EQ(ArchClose(out), 1);
    }
    // In order: version, menu table, last menu index, draw stack, stack top, list entries, list
    // count. The sum is 3674018 bytes.
    static constexpr size_t kSize = 4 + 1557468 + 2 + 540 + 2 + 2116000 + 2;
};

// The restart calls InteractTest::SetUp by name because this class's own SetUp would build the
// same menus again, and the checks would then pass without a load.
TEST_F(MenuSnapshotTest, RoundTripGivesTheSameState) {
    ASSERT_EQ(MenuSaveMenFile("Snap.MEN"), 1);
    const std::vector<uint8_t> first = Raw("Snap.MEN");
    ASSERT_EQ(first.size(), kSize);
    const int16_t top = g_MenuDrawStackTop, count = MenuListCount();
    // A program started anew, with no menu of its own, loads the snapshot.
    InteractTest::SetUp();
    ASSERT_EQ(MenuLoadMenFile(MenPath("Snap.MEN").c_str()), 1);
    EXPECT_EQ(g_MenuDrawStackTop, top);
    EXPECT_EQ(MenuListCount(), count);
    char text[256];
    MenuGetItemText(2, 1, text, sizeof text);
    EXPECT_STREQ(text, "Alpha");
    MenuGetItemHelp(2, 1, text, sizeof text);
    EXPECT_STREQ(text, "Help text");
    EXPECT_EQ(MenuFindItem(2, 1)->callback, nullptr) << "callbacks never come back from a file";
    ASSERT_EQ(MenuSaveMenFile("Again.MEN"), 1);
    // The first save was made with a callback set and the second without one, so equal bytes also
    // show that the callback leaves no trace in the file.
    EXPECT_TRUE(Raw("Again.MEN") == first) << "the same bytes again";
}

TEST_F(MenuSnapshotTest, BadFilesAreRefusedWhole) {
    ASSERT_EQ(MenuSaveMenFile("Good.MEN"), 1);
    const std::vector<uint8_t> good = Raw("Good.MEN");
    ASSERT_EQ(good.size(), kSize);
    // The table holds 57684 bytes a menu, so kTable + 57684 + 16 is the second menu's item count.
    // Values are little-endian: {0xD0, 0x07} is 0x07D0, or 2000, and {0xFF, 0xFF} is -1 in 16
    // bits. The text cases overwrite all 256 bytes, leaving no terminator; a name at 28 ends at
    // 284, where the items begin.
    constexpr size_t kTable = 4, kStackTop = 4 + 1557468 + 2 + 540, kListCount = kSize - 2;
    // Patches a fresh copy, so each case differs from the good file in one place only. The patch
    // must fit inside the file, as memcpy does not grow the vector.
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data() + at, bytes.data(), bytes.size());
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"version 2", with(0, {2, 0, 0, 0})},
        {"short", std::vector<uint8_t>(good.begin(), good.begin() + 1000)},
        {"empty", {}},
        {"42 items in a menu", with(kTable + 57684 + 16, {42, 0})},
        {"a negative item count", with(kTable + 16, {0xFF, 0xFF})},
        {"draw-stack top 27", with(kStackTop, {27, 0})},
        {"a draw-stack slot 27", with(kTable + 1557468 + 2 + 16, {27, 0})},
        {"list count 2000", with(kListCount, {0xD0, 0x07})},
        {"last menu index 30", with(kTable + 1557468, {30, 0})},
        {"a name without its end", with(kTable + 28, std::vector<uint8_t>(256, 'A'))},
        {"an item text without its end", with(kTable + 284 + 886, std::vector<uint8_t>(256, 'B'))},
        {"a list text without its end", with(kTable + 1557468 + 2 + 540 + 2 + 32, std::vector<uint8_t>(256, 'C'))},
    };
    for (const Case& c : cases) {
        // The file holds "Alpha" for this item, so a load that copied anything before refusing
        // would replace "Current".
        MenuSetItemText(2, 1, "Current");
        const int16_t top = g_MenuDrawStackTop, count = MenuListCount();
        WriteRaw("Bad.MEN", c.bytes);
        EXPECT_EQ(MenuLoadMenFile(MenPath("Bad.MEN").c_str()), 0) << c.name;
        char text[256];
        MenuGetItemText(2, 1, text, sizeof text);
        EXPECT_STREQ(text, "Current") << c.name << ": nothing changed";
        EXPECT_EQ(g_MenuDrawStackTop, top) << c.name;
        EXPECT_EQ(MenuListCount(), count) << c.name;
    }
    EXPECT_EQ(MenuLoadMenFile(MenPath("Missing.MEN").c_str()), 0);
    EXPECT_EQ(MenuLoadMenFileQuiet(MenPath("Missing.MEN").c_str()), 0);
}

// The parsed copy is kept from load to load: what a refused file put in it
// never reaches the next load.
TEST_F(MenuSnapshotTest, ARefusedSnapshotLeavesNothingForTheNext) {
    ASSERT_EQ(MenuSaveMenFile("Good.MEN"), 1);
    const std::vector<uint8_t> good = Raw("Good.MEN");
    ASSERT_EQ(good.size(), kSize);
    std::vector<uint8_t> bad(kSize, 'Z');   // every field set, no text ended
    // With the true version and the full length, the file can only be refused for its fields,
    // after parsing has begun.
    std::memcpy(bad.data(), good.data(), 4);
    WriteRaw("Bad.MEN", bad);
    EXPECT_EQ(MenuLoadMenFile(MenPath("Bad.MEN").c_str()), 0);
    ASSERT_EQ(MenuLoadMenFile(MenPath("Good.MEN").c_str()), 1);
    ASSERT_EQ(MenuSaveMenFile("Again.MEN"), 1);
    EXPECT_TRUE(Raw("Again.MEN") == good);
}

TEST_F(MenuSnapshotTest, TheVersionTextNamesTheFile) {
    ASSERT_EQ(MenuSaveMenFile("Old.MEN"), 1);
    std::vector<uint8_t> b = Raw("Old.MEN");
    b[0] = 2;
    WriteRaw("Old.MEN", b);
    LogSetFileWriting(true);
    CreateLog();
    const std::string path = MenPath("Old.MEN");
    EXPECT_EQ(MenuLoadMenFile(path.c_str()), 0);
    // The log is closed before it is read, and file writing is switched off again because the
    // setting outlives the call.
    DestroyLog();
    LogSetFileWriting(false);
    const std::string log = testsupport::ReadFile(dir.path() + "/Log1.txt");
    EXPECT_NE(log.find("Older Menu Version. File " + path + " Ver 2"), std::string::npos) << log;
}

TEST_F(MenuSnapshotTest, WriteFailuresAndDelete) {
    ASSERT_EQ(MenuSaveMenFile("Keep.MEN"), 1);
    const std::vector<uint8_t> before = Raw("Keep.MEN");
    EXPECT_EQ(MenuSaveMenFile("../Out.MEN"), 0) << "a name outside the menu folder";
    EXPECT_EQ(MenuSaveMenFile(""), 0);
    // A folder in the way: the write fails and reports it.
    std::filesystem::create_directories(MenPath("Busy.MEN"));
    EXPECT_EQ(MenuSaveMenFile("Busy.MEN"), 0);
    EXPECT_TRUE(Raw("Keep.MEN") == before);
    // A full disk part-way: 0, and the old file stays as it was.
    MenuSetItemText(2, 1, "Changed");
    // The text was changed first, so a save that touched the old file would show in the
    // comparison. -1 lifts the limit again before the file is read back.
    plat::FailWritesAfter(1000);
    EXPECT_EQ(MenuSaveMenFile("Keep.MEN"), 0);
    plat::FailWritesAfter(-1);
    EXPECT_TRUE(Raw("Keep.MEN") == before);
    EXPECT_EQ(MenuDeleteMenFile("Nothing.MEN"), 0);
    EXPECT_NE(MenuDeleteMenFile("Keep.MEN"), 0);
    EXPECT_EQ(MenuDeleteMenFile("Keep.MEN"), 0) << "gone";
}

}  // namespace
