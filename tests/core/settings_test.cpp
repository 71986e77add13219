// The settings store over the profile file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/settings.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "support/fixture.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

class Settings : public testsupport::FreshTest {
protected:
    // The settings folder is named but not made, so a test can tell whether a call created it. The
    // base goes first, as the path is built from its dir.
    void SetUp() override {
        FreshTest::SetUp();
        config = dir.path() + "/cfg";
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    // The variable belongs to the whole process and would otherwise carry over into tests that run
    // later.
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        FreshTest::TearDown();
    }
    std::string config;
};

// The base name drops the folders and the last extension, .v2 here, and the key path and the INI
// name are both built from it. A bare name such as KEZRel is taken whole.
TEST_F(Settings, NamesComeFromTheProgramFile) {
    char a0[] = "/opt/kez/KEZ_Plazen.v2";
    char* argv[] = {a0};
    plat::ProcessInit(1, argv);
    InitSettingsNames();
    EXPECT_EQ(SettingsBaseName(), "KEZ_Plazen");
    EXPECT_EQ(SettingsKeyPath(), "Software\\Quennel\\KEZ_Plazen\\1.0");
    EXPECT_EQ(SettingsIniName(), "KEZ_Plazen.INI");
    char b0[] = "KEZRel";
    argv[0] = b0;
    plat::ProcessInit(1, argv);
    InitSettingsNames();
    EXPECT_EQ(SettingsIniName(), "KEZRel.INI");
}

// The names made, the settings file's leftovers of a write cut short are
// removed, and a file that is there but is not read is said once with its
// path and why; its settings then take their defaults.
TEST_F(Settings, StartUpRemovesLeftoversAndSaysAFileItCannotRead) {
    char a0[] = "KEZRel";
    char* argv[] = {a0};
    plat::ProcessInit(1, argv);
    // A leftover is a dot, the INI name in either case, and a dot with a random ending. The third
    // file fits the pattern but carries another program's name, so it must stay.
    testsupport::WriteFile(config + "/.KEZRel.INI.Ab12Cd", "half a file");
    testsupport::WriteFile(config + "/.kezrel.ini.XyZ789", "another");
    testsupport::WriteFile(config + "/.Other.INI.Ab12Cd", "not ours");
    InitSettingsNames();
    EXPECT_FALSE(fs::exists(config + "/.KEZRel.INI.Ab12Cd"));
    EXPECT_FALSE(fs::exists(config + "/.kezrel.ini.XyZ789"));
    EXPECT_TRUE(fs::exists(config + "/.Other.INI.Ab12Cd"));
    EXPECT_TRUE(plat::MessageBoxLog().empty());   // no file: nothing to say

    // A folder under the file's name is there but cannot be read, unlike the missing file above,
    // which is no cause for a box.
    fs::create_directories(config + "/KEZRel.INI");
    InitSettingsNames();
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].text, "The settings file cannot be read\n" + config +
                                                 "/KEZRel.INI: Is a directory.\nThe settings take their defaults.");
    std::string v;
    EXPECT_EQ(ReadSetting("UseDirDraw", &v), 0);
}

TEST_F(Settings, ReadingFindsValuesAndNeverCreatesTheStore) {
    std::string v = "unchanged";
    EXPECT_EQ(ReadSetting("UseDirDraw", &v), 0);
    EXPECT_EQ(v, "unchanged");
    EXPECT_FALSE(fs::exists(config));

    // The file's name and the key are both matched without regard to case: kezrel.ini serves
    // KEZRel.INI, and usedirdraw finds UseDirDraw.
    testsupport::WriteFile(config + "/kezrel.ini",
                           "[Initialize]\nUseDirDraw=TRUE\nEmpty=\nLong=" + std::string(400, 'v') + "\n");
    EXPECT_EQ(ReadSetting("usedirdraw", &v), 1);
    EXPECT_EQ(v, "TRUE");
    EXPECT_EQ(ReadSetting("Empty", &v), 0);   // present but empty reads as not found
    EXPECT_EQ(ReadSetting("Long", &v), 1);
    // A long value is cut and still counts as found: 259 of the 400 characters come back.
    EXPECT_EQ(v.size(), 259u);

    // Another program's name reads another file.
    char a0[] = "KEZ_Plazen";
    char* argv[] = {a0};
    plat::ProcessInit(1, argv);
    InitSettingsNames();
    EXPECT_EQ(ReadSetting("UseDirDraw", &v), 0);
}

TEST_F(Settings, WritingStoresTheTextOnly) {
    ASSERT_EQ(WriteSetting("Display Resolution", "800 x 600"), 1);
    EXPECT_EQ(testsupport::ReadFile(config + "/KEZRel.INI"), "[Initialize]\nDisplay Resolution=800 x 600\n");
    std::string v;
    EXPECT_EQ(ReadSetting("Display Resolution", &v), 1);
    EXPECT_EQ(v, "800 x 600");
}

TEST_F(Settings, RegistryKeysAreSectionsOfTheSameFile) {
    SettingsRequest r;
    r.storeName = "SOFTWARE\\Quennel\\KEZ_GAME\\1.0";
    r.entries.push_back(SettingsEntry{REG_SZ, "PALFILE", ""});
    EXPECT_EQ(ReadSettings(&r), 0);   // a missing key is not created by reading
    EXPECT_FALSE(fs::exists(config));

    int32_t result = 0;
    // The prefix and the key together make the section name the request above asks for. As the
    // section does not exist yet, failed is 1, yet the handle takes writes; once something is
    // written, the second open reports 0.
    RegEdit* reg = CreateRegEdit("KEZ_GAME\\1.0", "SOFTWARE\\Quennel\\", &result);
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->failed, 1);
    // Past the C escapes the text has two backslashes at each step of the path. It reads back with
    // one, both through the handle and through ReadSettings.
    EXPECT_EQ(RegEditWrite(reg, "PALFILE", "E:\\\\tarrow\\\\Tarrow.pal"), 1);
    RegEditClose(reg);

    reg = CreateRegEdit("KEZ_GAME\\1.0", "SOFTWARE\\Quennel\\", &result);
    EXPECT_EQ(reg->failed, 0);
    EXPECT_EQ(result, 1);
    std::string v;
    ASSERT_EQ(RegEditRead(reg, "PALFILE", &v), 1);
    EXPECT_EQ(v, "E:\\tarrow\\Tarrow.pal");
    RegEditClose(reg);

    ASSERT_EQ(ReadSettings(&r), 1);
    EXPECT_EQ(r.entries[0].text, "E:\\tarrow\\Tarrow.pal");
    EXPECT_EQ(ReadAppPath(), 0);
}

}  // namespace
