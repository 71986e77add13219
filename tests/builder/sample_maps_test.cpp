// The sample data root's maps in the builder: each one read with the
// builder's map loader (its wiring installed by its start-up) and written
// again with its save comes out as the same map, byte for byte (the
// companion text's stamp aside, which every save draws anew). The File Open
// command also centres the view on the middle of the map, which moves the
// stored view origin and the cursor's place in the window: where the window
// was, not what the map holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "builder_fixture.h"
#include "support/gunzip.h"
#include "support/test_support.h"

namespace {

using buildertest::BuilderTest;
namespace fs = std::filesystem;

// Every map of the mission folders, as a path below the data root.
std::vector<std::string> SampleMaps() {
    std::vector<std::string> out;
    for (const char* folder : {"Msn_G", "Single_G", "Custom_G", "Maps"})
        for (const auto& e : fs::directory_iterator(testsupport::SampleRoot() + "/" + folder)) {
            const std::string name = e.path().filename().string();
            if (name.size() > 4 && name.substr(name.size() - 4) == ".MAP") out.push_back(std::string(folder) + "/" + name);
        }
    std::sort(out.begin(), out.end());
    return out;
}

// The companion text without its last line, the stamp.
std::string WithoutStamp(const std::string& text) {
    std::string t = text;
    if (!t.empty() && t.back() == '\n') t.pop_back();
    const size_t last = t.rfind('\n');
    return last == std::string::npos ? std::string() : t.substr(0, last + 1);
}

TEST_F(BuilderTest, EverySampleMapSavesAsItWasLoaded) {
    Start();
    const std::vector<std::string> maps = SampleMaps();
    ASSERT_GT(maps.size(), 40u);
    testsupport::TempDir dir;
    for (const std::string& map : maps) {
        SCOPED_TRACE(map);
        const std::string from = testsupport::SampleRoot() + "/" + map;
        ASSERT_EQ(LoadMAP(from.c_str()), 1);
        ASSERT_FALSE(g_MissionText.title.empty());
        const std::string to = dir.path() + "/" + fs::path(map).filename().string();
        ASSERT_EQ(SaveMAP(to.c_str()), 1);
        const std::string before = testsupport::Gunzip(testsupport::ReadFile(from));
        const std::string after = testsupport::Gunzip(testsupport::ReadFile(to));
        ASSERT_EQ(before.size(), after.size());
        size_t firstDiff = 0;
        while (firstDiff < before.size() && before[firstDiff] == after[firstDiff]) ++firstDiff;
        EXPECT_EQ(firstDiff, before.size()) << "the body differs from byte " << firstDiff;

        EXPECT_EQ(WithoutStamp(testsupport::ReadFile(CompanionTextPath(to))),
                  WithoutStamp(testsupport::ReadFile(CompanionTextPath(from))));
    }
}

}  // namespace
