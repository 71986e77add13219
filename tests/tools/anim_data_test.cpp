// mkdata's animation index and frames: the same bytes on every run, and
// the sample data root holds exactly what the writer makes.
#include <fstream>
#include <iterator>

#include "mkdata/mkdata.h"
#include "support/fixture.h"

namespace {

std::vector<uint8_t> SampleFile(const std::string& name) {
    std::ifstream f(std::string(KEZ_SAMPLE_ROOT) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

using AnimData = testsupport::FreshTest;

TEST_F(AnimData, TheSameBytesOnEveryRun) {
    std::vector<mkdata::NamedFile> first, second;
    ASSERT_TRUE(mkdata::MakeAnimations(&first));
    ASSERT_TRUE(mkdata::MakeAnimations(&second));
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].name, second[i].name);
        EXPECT_TRUE(first[i].bytes == second[i].bytes) << first[i].name;
        EXPECT_TRUE(first[i].bytes == SampleFile(first[i].name)) << first[i].name;
    }
    EXPECT_EQ(first[0].name, "Idx/KezAnim.IDX");
    EXPECT_EQ(first[1].name, "Anim/KezAnim.ANI");
}

}  // namespace
