#include "map_fixture.h"

#include "rules/install.h"
#include "support/installs.h"
#include "test_support.h"

namespace maptest {

std::map<std::tuple<int, int, int>, uint32_t>& OccupantMasks() {
    static std::map<std::tuple<int, int, int>, uint32_t> masks;
    return masks;
}

namespace {

uint32_t Occupant(int16_t x, int16_t y, int16_t l, int16_t* soldier) {
    auto it = OccupantMasks().find({x, y, l});
    *soldier = it == OccupantMasks().end() ? -1 : 0;
    return it == OccupantMasks().end() ? 0 : it->second;
}

// Every mission slot empty (meshes of -1) and no occupant recorded.
void EmptySlots() {
    ResetAllMsnChars();
    OccupantMasks().clear();
}

// Soldiers are set up by their class as the programs do; who stands on a
// cell is the test's to say.
class TestOccupants final : public RulesOnMap {
public:
    uint32_t GetCellOccupantFlags(int16_t x, int16_t y, int16_t level, int16_t* soldier) override {
        return Occupant(x, y, level, soldier);
    }
};

}  // namespace

void InstallRecorders() { testsupport::InstallOwn<TestOccupants>(g_MapRulesSeat); }

void MapTest::SetUp() {
    FreshTest::SetUp();
    EmptySlots();
    InstallRecorders();
    testsupport::SeedRandom(1);
}

void MapTest::TearDown() {
    OccupantMasks().clear();
    FreshTest::TearDown();
}

}  // namespace maptest
