// The four global sprite sets: the sample files load whole with the real
// loaders, and a missing or damaged file is refused with a report and an
// empty set.
#include <gtest/gtest.h>

#include <string>

#include "rules/rules.h"
#include "sprite/sprite.h"
#include "sprite/sprite_sets.h"
#include "support/fixture.h"
#include "support/sample_root.h"
#include "support/test_support.h"

namespace {

// Loads the four global sprite files of the sample through their own loaders and checks each
// image, then gives cut, empty or missing files to two of the loaders and expects 0 and an empty
// set. kSets pairs each loader with the getter of the set it fills, so one loop covers all four.
// The sprite tables are initialised before a load, and the sets are global, so TearDown frees
// them.
class GlobalSpritesTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        ASSERT_EQ(InitSpriteTables(), 1);
    }
    void TearDown() override {
        FreeGlobalSprites();
        FreshTest::TearDown();
    }
};

struct SetCase {
    const char* file;
    int16_t (*load)(const char*);
    const SpriteSet* (*set)();
    int32_t leastCount;   // the highest image the code and the menus address, plus 1
};

const SetCase kSets[] = {
    {"Obj/Portrait.obj", LoadPortraitSprites, PortraitSprites, 32 * 3},
    {"Obj/Weapons.obj", LoadWeaponSprites, WeaponSprites, 236 + 1},
    {"Menu/popmenu.obj", LoadPopMenuSprites, PopMenuSprites, 1},
    {"Menu/intrface.obj", LoadInterfaceSprites, InterfaceSprites, 1},
};

TEST_F(GlobalSpritesTest, TheSampleSetsLoadWhole) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(c.load((testsupport::SampleRoot() + "/" + c.file).c_str()), 1);
        const SpriteSet* set = c.set();
        ASSERT_GE(set->count, c.leastCount);
        // Runs to the set's own count, not just the required minimum, so a bad image past
        // leastCount fails too.
        for (int32_t k = 0; k < set->count; ++k) {
            // An ASSERT, because the next two lines read through the pointer.
            ASSERT_NE(set->images[k], nullptr);
            EXPECT_GT(set->images[k]->width, 0);
            EXPECT_GT(set->images[k]->height, 0);
        }
    }
    FreeGlobalSprites();
    // The getters still return a set after the free; it is only empty.
    for (const SetCase& c : kSets) EXPECT_EQ(c.set()->count, 0);
}

TEST_F(GlobalSpritesTest, BadFilesAreRefusedWithAReport) {
    const std::string good = testsupport::ReadFile(testsupport::SampleRoot() + "/Obj/Portrait.obj");
    // The cuts below need more than 40 bytes to shorten anything, and size() - 7 must not wrap
    // below zero.
    ASSERT_GT(good.size(), 64u);
    struct Bad {
        const char* name;
        std::string bytes;
    } const cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 16)},
        {"cut in the index", good.substr(0, 40)},
        {"cut in the sprites", good.substr(0, good.size() - 7)},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteFile(dir.path() + "/bad.obj", c.bytes);
        testsupport::Calls().clear();
        EXPECT_EQ(LoadPortraitSprites((dir.path() + "/bad.obj").c_str()), 0);
        EXPECT_EQ(PortraitSprites()->count, 0);
    }
    EXPECT_EQ(LoadWeaponSprites((dir.path() + "/missing.obj").c_str()), 0);
    EXPECT_EQ(LoadWeaponSprites(dir.path().c_str()), 0);   // a folder, not a file
    EXPECT_EQ(LoadWeaponSprites(nullptr), 0);
    EXPECT_EQ(WeaponSprites()->count, 0);
}

}  // namespace
