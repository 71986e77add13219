// The options file: defaults, the 66-byte image, what a bad file does, where
// the file goes, and what applying the options reaches.
#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <filesystem>

#include "core/arch.h"
#include "core/core.h"
#include "core/display.h"
#include "map/map.h"
#include "map/view.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "records/game_state.h"
#include "startup/options.h"
#include "support/fixture.h"
#include "support/recorders.h"

namespace fs = std::filesystem;

namespace {

// The copies applying the options' flags leaves for game flow and the
// animations.
struct AppliedCopies {
    int32_t toggle4;
    int16_t toggle8;
    int32_t pacing;
};
AppliedCopies Applied() {
    return {g_SettingsToggle4, g_SettingsToggle8, g_AnimPacing};
}

class Options : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        testsupport::RecordDaylightCalls({"ApplyDaylight"});
    }
    // Writes DATA/<name> as a gzip stream holding exactly these bytes.
    void WriteOptionsFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        fs::create_directories("DATA");
        ArchStream* s = ArchOpen("DATA/" + name, "wb");
        ASSERT_NE(s, nullptr);
        ArchWrite(bytes.data(), int32_t(bytes.size()), s);
        ASSERT_EQ(ArchClose(s), 1);
    }
    // The uncompressed content of a stream, read with zlib itself.
    std::vector<uint8_t> ReadOptionsImage(const std::string& path) {
        gzFile g = gzopen(path.c_str(), "rb");
        EXPECT_NE(g, nullptr);
        if (!g) return {};
        std::vector<uint8_t> out(200);
        int n = gzread(g, out.data(), unsigned(out.size()));
        gzclose(g);
        out.resize(size_t(n < 0 ? 0 : n));
        return out;
    }
};

// The image of the defaults with difficulty 2, field by field.
std::vector<uint8_t> DefaultImage(int16_t difficulty) {
    std::vector<uint8_t> v;
    auto put32 = [&](int32_t x) {
        for (int i = 0; i < 4; ++i) v.push_back(uint8_t(uint32_t(x) >> (8 * i)));
    };
    auto put16 = [&](int16_t x) {
        v.push_back(uint8_t(uint16_t(x)));
        v.push_back(uint8_t(uint16_t(x) >> 8));
    };
    put16(4);
    for (int32_t x : {1, 1, 1, 0, 1, 80, 80, 80, 1, 1, 1}) put32(x);
    for (int16_t x : {1, 1, 0, 0, 1, 1, 0, 0, 0}) put16(x);
    put16(difficulty);
    return v;
}

TEST_F(Options, SaveWritesTheExactImageAndCreatesData) {
    SetDefaultOptions();
    EXPECT_EQ(g_DifficultyLevel, 1);
    g_DifficultyLevel = 2;
    ASSERT_FALSE(fs::exists("DATA"));
    ASSERT_EQ(SaveOptions("kez.OPT"), 1);
    ASSERT_TRUE(fs::is_directory("DATA"));
    std::vector<uint8_t> image = ReadOptionsImage("DATA/kez.OPT");
    EXPECT_EQ(image.size(), 66u);
    EXPECT_EQ(image, DefaultImage(2));
    EXPECT_EQ(Applied().pacing, 4);   // the flags are applied after a save
}

TEST_F(Options, OneFileWhateverTheCase) {
    ASSERT_EQ(SaveOptions("kez.OPT"), 1);
    GameOptions.musicVolume = 33;
    ASSERT_EQ(SaveOptions("KEZ.OPT"), 1);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator("DATA")) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"kez.OPT"});
    GameOptions.musicVolume = 80;
    ASSERT_EQ(LoadOptions("Kez.Opt"), 1);
    EXPECT_EQ(GameOptions.musicVolume, 33);
}

TEST_F(Options, LoadAppliesEveryField) {
    std::vector<uint8_t> image = DefaultImage(3);
    image[2 + 12] = 0x2A;   // toggle 7: its low byte becomes the map view's tile overlay
    image[2 + 13] = 0x01;
    image[2 + 36] = 5;      // animation pacing
    image[2 + 40] = 2;      // screen mode 2
    image[2 + 46] = 0;      // toggle 2 off: no terrain hugging
    image[2 + 50] = 7;      // toggle 4
    image[2 + 58] = 9;      // toggle 8
    image[2 + 60] = 0x34;   // the field the program never sets
    WriteOptionsFile("KEZ.OPT", image);
    ASSERT_EQ(LoadOptions("KEZ.OPT"), 1);
    EXPECT_EQ(GameOptions.toggle7, 0x12A);
    EXPECT_EQ(g_ViewState.view.tileOverlay, 0x2A);
    EXPECT_EQ(GetTerrainHuggingOption(), 0);
    EXPECT_EQ(Applied().pacing, 20);
    EXPECT_EQ(Applied().toggle4, 7);
    EXPECT_EQ(Applied().toggle8, 9);
    EXPECT_EQ(g_DifficultyLevel, 3);
    EXPECT_EQ(GameOptions.indicators, 0x34);
    EXPECT_EQ(testsupport::CountHookCalls("ApplyDaylight"), 1);
    EXPECT_EQ(g_DisplayWidth, 800);   // the screen mode switched the display
    int w, h;
    plat::GetClientSize(plat::kMainWindow, &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
}

// The cursor hugs the terrain as toggle 2 says, never in a network game.
TEST_F(Options, TerrainHuggingFollowsToggleTwoOutsideNetworkGames) {
    const struct {
        int16_t toggle, mode;
        int32_t hugging;
    } cases[] = {{1, 0, 1}, {0, 0, 0}, {1, 7, 0}, {5, 2, 1}};
    for (const auto& c : cases) {
        GameOptions.toggle2 = c.toggle;
        g_GameMode = c.mode;
        ApplyGameOptionFlags();
        EXPECT_EQ(GetTerrainHuggingOption(), c.hugging) << c.toggle << " " << c.mode;
    }
}

TEST_F(Options, BadFilesLeaveTheDefaults) {
    std::vector<uint8_t> good = DefaultImage(1);
    good[2 + 20] = 10;   // effects volume 10
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> v3 = good, v5 = good, shortFile(good.begin(), good.begin() + 40);
    v3[0] = 3;
    v5[0] = 5;
    const Case cases[] = {{"version 3", v3}, {"version 5", v5}, {"short", shortFile}, {"empty", {}}};
    for (const Case& c : cases) {
        GameOptions.effectsVolume = 55;
        WriteOptionsFile("kez.OPT", c.bytes);
        EXPECT_EQ(LoadOptions("kez.OPT"), 0) << c.what;
        EXPECT_EQ(GameOptions.effectsVolume, 80) << c.what;
        EXPECT_EQ(Applied().pacing, 0) << c.what;   // nothing applied
    }
    EXPECT_EQ(LoadOptions("missing.OPT"), 0);
    EXPECT_FALSE(fs::exists("DATA/missing.OPT"));

    // A damaged stream: the CRC of the trailer no longer fits.
    WriteOptionsFile("kez.OPT", good);
    std::string bytes = testsupport::ReadFile("DATA/kez.OPT");
    bytes[bytes.size() - 8] ^= 0x01;
    testsupport::WriteFile("DATA/kez.OPT", bytes);
    EXPECT_EQ(LoadOptions("kez.OPT"), 0);
    EXPECT_EQ(GameOptions.effectsVolume, 80);
}

TEST_F(Options, ValuesAreClampedOnLoad) {
    std::vector<uint8_t> image = DefaultImage(1);
    image[2 + 20] = 0xFF;   // effects volume 255
    for (int i = 24; i < 28; ++i) image[2 + i] = 0xFF;   // speech volume -1
    image[2 + 40] = 9;      // screen mode 9
    WriteOptionsFile("kez.OPT", image);
    ASSERT_EQ(LoadOptions("kez.OPT"), 1);
    EXPECT_EQ(GameOptions.effectsVolume, 100);
    EXPECT_EQ(GameOptions.speechVolume, 0);
    EXPECT_EQ(GameOptions.screenMode, 3);
}

TEST_F(Options, SaveFailuresKeepThePreviousFileAndSayWhichAndWhy) {
    ASSERT_EQ(SaveOptions("kez.OPT"), 1);
    const std::string before = testsupport::ReadFile("DATA/kez.OPT");
    const std::string file = fs::absolute("DATA/kez.OPT").string();
    GameOptions.musicVolume = 1;
    plat::ClearMessageBoxLog();
    plat::FailWritesAfter(0);   // a full disk
    EXPECT_EQ(SaveOptions("kez.OPT"), 0);
    plat::FailWritesAfter(-1);
    EXPECT_EQ(testsupport::ReadFile("DATA/kez.OPT"), before);
    ASSERT_FALSE(plat::MessageBoxLog().empty());
    EXPECT_EQ(plat::MessageBoxLog().back().text,
              "Could not save " + file + ": No space left on device. The previous file is kept.");

    // A read-only folder (only where the test's user is held to it).
    fs::permissions("DATA", fs::perms::owner_read | fs::perms::owner_exec);
    if (access("DATA", W_OK) != 0) {
        plat::ClearMessageBoxLog();
        EXPECT_EQ(SaveOptions("kez.OPT"), 0);
        EXPECT_EQ(testsupport::ReadFile("DATA/kez.OPT"), before);
        ASSERT_FALSE(plat::MessageBoxLog().empty());
        EXPECT_EQ(plat::MessageBoxLog().back().text, "Could not save " + file + ": Permission denied.");
    }
    fs::permissions("DATA", fs::perms::owner_all);

    // No folder can be made where a file of that name lies.
    fs::remove_all("DATA");
    testsupport::WriteFile("data", "not a folder");
    plat::ClearMessageBoxLog();
    EXPECT_EQ(SaveOptions("kez.OPT"), 0);
    ASSERT_FALSE(plat::MessageBoxLog().empty());
    EXPECT_EQ(plat::MessageBoxLog().back().text,
              "Could not save " + fs::absolute("data").string() + "/kez.OPT: Not a directory.");
    EXPECT_EQ(SaveOptions("..\\kez.OPT"), 0);
}

TEST_F(Options, DefaultsKeepTheNetworkFlagAndTheUnsetFields) {
    g_NetGameOpen = 1;
    GameOptions.indicators = 12;
    GameOptions.difficulty = 3;
    GameOptions.screenMode = 3;
    SetDefaultOptions();
    // Only start-up clears it: a reload during a network game keeps it.
    EXPECT_EQ(g_NetGameOpen, 1);
    EXPECT_EQ(g_DifficultyLevel, 1);
    EXPECT_EQ(GameOptions.indicators, 12);
    EXPECT_EQ(GameOptions.difficulty, 3);
    EXPECT_EQ(GameOptions.screenMode, 1);
    EXPECT_EQ(ApplyGameOptionFlags(), 4);
}

}  // namespace
