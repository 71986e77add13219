#include "map_fixture.h"

#include "test_support.h"

namespace maptest {

std::map<std::tuple<int, int, int>, uint32_t>& OccupantMasks() {
    static std::map<std::tuple<int, int, int>, uint32_t> masks;
    return masks;
}

namespace {

void RecordInit(int16_t n, int16_t code) {
    testsupport::Record("InitSoldierByClass:" + std::to_string(n) + ":" + std::to_string(code));
}
void RecordFacing(int16_t n, int16_t facing) {
    testsupport::Record("SetSoldierFacing:" + std::to_string(n) + ":" + std::to_string(facing));
}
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

}  // namespace

void InstallRecorders() {
    MapHooks.InitSoldierByClass = RecordInit;
    MapHooks.SetSoldierFacing = RecordFacing;
    MapHooks.GetCellOccupantFlags = Occupant;
}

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
