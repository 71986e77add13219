// Characters, vehicles, information tokens, reinforcement and start points
// on the map.
#include "map_fixture.h"
#include "test_support.h"

using namespace maptest;

namespace {

// Checks how characters, vehicles, information tokens, reinforcement points and start lists are
// tied to map cells. Tests fill the global tables through setters or directly, then ask the
// searches and getters what they see. A character's cell field changes meaning with its placement
// type: a packed cell on the map, the carrier's slot number when carried, the vehicle's number
// when inside one. The occupied bits belong to the map and not to the slots, so the two must be
// kept in step. Many cases feed in numbers outside the tables, which must be refused without
// reading or writing there.
class Placement : public MapTest {
protected:
    // Character n standing in a cell, with the occupied bit.
    void Stand(int16_t n, int16_t x, int16_t y, int16_t l) {
        // Placing does not set the occupied bit, so without the second call the cell would hold a
        // character and still read as free.
        PlaceCharacterAtCell(n, x, y, l);
        SetCellOccupied(x, y, l, 1);
    }
};

TEST_F(Placement, SearchesFindOnlyCharactersOnTheMap) {
    Stand(3, 10, 10, 0);
    Stand(5, 11, 10, 0);
    // Slot 5 was placed in its cell like slot 3, so the search has to look at the placement type
    // and not only compare cells.
    SetCharacterPlacementType(5, kPlacementDead);
    EXPECT_EQ(FindCharacterAtCell(10, 10, 0), 3);
    EXPECT_EQ(FindCharacterAtCell(11, 10, 0), -1);
    EXPECT_EQ(IsPlacementSlotUsed(5), 1);   // the dead count as used
    int16_t x, y, l;
    EXPECT_EQ(GetRegCharCell(5, &x, &y, &l), 0);
    // Only slots 3 and 5 are used, so the lowest free one is 0.
    EXPECT_EQ(FindFreePlacementSlot(), 0);
    // Slot 3 does stand here; -1 means that its class code has not been set yet. The same value
    // also answers for a cell that is not valid, so it cannot tell the two apart.
    EXPECT_EQ(ClassCodeAtCell(PackCellIndex(10, 10, 0)), -1);
    SetCharacterClassCode(3, 70);
    EXPECT_EQ(ClassCodeAtCell(PackCellIndex(10, 10, 0)), 70);
    EXPECT_EQ(ClassCodeAtCell(-1), -1);
}

TEST_F(Placement, PlacingLeavesTheOccupiedBitToTheCaller) {
    PlaceCharacterAtCell(0, 2, 2, 1);
    EXPECT_EQ(IsCellOccupied(2, 2, 1), 0);
    EXPECT_EQ(GetCharacterPlacementType(0), kPlacementOnMap);
    EXPECT_EQ(GetCharacterCell(0), PackCellIndex(2, 2, 1));
}

// A cell outside the map never matches a slot whose field holds -1.
TEST_F(Placement, SearchesNeverMatchTheNoCellValue) {
    // Each call here has one coordinate outside the map: x at 200, -5 and 130, y at 100, or level
    // 9.
    EXPECT_EQ(FindCharacterBySecondCell(200, 0, 0), -1);
    EXPECT_EQ(FindCharacterAtCell(-5, 0, 0), -1);
    EXPECT_EQ(FindInfoTokenAtCell(0, 0, 9), -1);
    EXPECT_EQ(FindReinforcementPointAtCell(130, 0, 0), -1);
    EXPECT_EQ(FindVehicleAtCell(0, 100, 0), -1);
    ClearSecondCellAt(200, 0, 0);   // no write outside the array (ASan)
}

TEST_F(Placement, RemovingACarrierRemovesTheCarried) {
    // Both soldier records start from their reset values, so that the ENC of 30 set below stands
    // out as a change.
    for (int16_t n : {1, 2}) ResetMsnChar(n);
    Stand(1, 5, 5, 0);
    // The carrier takes up two cells here, and removal has to clear the occupied bit of both.
    SetCharacterSecondCell(1, PackCellIndex(6, 5, 0));
    SetCellOccupied(6, 5, 0, 1);
    // The pair is tied from both sides: the link of 1 names the carried slot 2, and the cell field
    // of 2 holds the carrier's slot number 1. Removal must undo both, or one slot would point at a
    // freed one.
    SetCharacterLink(1, 2);
    SetCharacterPlacementType(2, kPlacementCarried);
    SetCharacterCell(2, 1);
    SetCharacterClassCode(1, 9);
    g_MsnChar[1].ENC = 30;
    RemoveCharacterFromMap(1);
    EXPECT_EQ(IsCellOccupied(5, 5, 0), 0);
    EXPECT_EQ(IsCellOccupied(6, 5, 0), 0);
    for (int16_t n : {1, 2}) {
        EXPECT_EQ(GetCharacterPlacementType(n), kPlacementFree);
        EXPECT_EQ(GetCharacterCell(n), -1);
        EXPECT_EQ(GetCharacterSecondCellPacked(n), -1);
    }
    EXPECT_EQ(GetCharacterClassCode(1), 9);   // the class code stays
    EXPECT_EQ(GetCharacterLink(1), -1);       // nobody is carried any more
    EXPECT_EQ(g_MsnChar[1].ENC, 32);          // the soldier record was reset
}

TEST_F(Placement, RemovingTheCarriedClearsTheCarriersLink) {
    Stand(1, 5, 5, 0);
    SetCharacterLink(1, 2);
    SetCharacterPlacementType(2, kPlacementCarried);
    SetCharacterCell(2, 1);
    RemoveCharacterFromMap(2);
    // The carrier is found through the cell field of the carried slot. Only its link is cleared;
    // the carrier itself stays on the map with its cell still occupied.
    EXPECT_EQ(GetCharacterLink(1), -1);
    EXPECT_EQ(GetCharacterPlacementType(1), kPlacementOnMap);
    EXPECT_EQ(IsCellOccupied(5, 5, 0), 1);
}

// Links from a damaged file: a ring of carriers, a link outside the table,
// a cell that does not unpack.
TEST_F(Placement, RemovalEndsOnRingsAndBadLinks) {
    SetCharacterPlacementType(1, kPlacementCarried);
    SetCharacterPlacementType(2, kPlacementCarried);
    SetCharacterPlacementType(3, kPlacementOnMap);
    SetCharacterCell(3, -7);
    // The links run 1, 2, 3 and back to 1. Removing 1 must free all three and stop when it meets a
    // slot it has already handled, or it would never return.
    SetCharacterLink(1, 2);
    SetCharacterLink(2, 3);
    SetCharacterLink(3, 1);
    // 400 is far beyond the 40 slots, so the link must be checked before it is followed.
    SetCharacterLink(4, 400);
    SetCharacterPlacementType(4, kPlacementOnMap);
    SetCharacterCell(4, 5 * 91000);
    RemoveCharacterFromMap(1);
    RemoveCharacterFromMap(4);
    for (int16_t n : {1, 2, 3, 4}) EXPECT_EQ(GetCharacterPlacementType(n), kPlacementFree) << n;
    RemoveCharacterFromMap(40);
    RemoveCharacterFromMap(-1);
    // Nobody stands in this cell, so there is no slot number to give back.
    EXPECT_EQ(RemoveCharacterAtCell(0, 0, 0), -1);
}

TEST_F(Placement, SecondCellIsClearedForTheLowestSlotOnly) {
    const int32_t p = PackCellIndex(8, 8, 1);
    // Two slots claim the same second cell, which proper play should not produce but the tables
    // can hold.
    SetCharacterSecondCell(4, p);
    SetCharacterSecondCell(9, p);
    SetCellOccupied(8, 8, 1, 1);
    int16_t x, y, l;
    EXPECT_EQ(GetCharacterSecondCell(4, &x, &y, &l), 1);
    EXPECT_EQ(x, 8);
    ClearSecondCellAt(8, 8, 1);
    EXPECT_EQ(IsCellOccupied(8, 8, 1), 0);
    EXPECT_EQ(GetCharacterSecondCellPacked(4), -1);
    // Slot 9 keeps the cell although the occupied bit is now 0, so one call does not clean up
    // duplicates.
    EXPECT_EQ(GetCharacterSecondCellPacked(9), p);
    EXPECT_EQ(GetCharacterSecondCell(4, &x, &y, &l), 0);
}

TEST_F(Placement, SlotNumbersOutsideTheTableAreRefused) {
    // Valid slots run from 0 to 39. The getters for type and link answer -1, while setters and
    // yes-or-no questions answer 0.
    for (int16_t n : {-1, 40, 32767}) {
        EXPECT_EQ(GetCharacterPlacementType(n), -1);
        EXPECT_EQ(SetCharacterPlacementType(n, 0), 0);
        EXPECT_EQ(PlaceCharacterAtCell(n, 1, 1, 1), 0);
        EXPECT_EQ(IsPlacementSlotUsed(n), 0);
        EXPECT_EQ(GetCharacterLink(n), -1);
        int16_t x, y, l;
        EXPECT_EQ(GetRegCharCell(n, &x, &y, &l), 0);
    }
}

TEST_F(Placement, MarkerFlagFollowsTheSelectedCharacter) {
    MarkCharacterForRedraw(12);
    EXPECT_EQ(g_RedrawSpriteFlag, 1);
    EXPECT_EQ(g_RedrawSpriteChar, 12);
}

// ---- Vehicles ------------------------------------------------------------------

class Vehicles : public Placement {
protected:
    // Vehicle v centred on (x, y, l) with the brush base sprite.
    void Park(int16_t v, int16_t x, int16_t y, int16_t l, int16_t base, int16_t facing) {
        Vehicle& p = g_Vehicles[v];
        // Zero marks a record as in use and 1 marks it as free, the reverse of what the field's
        // name suggests.
        p.inUse = 0;
        p.facing = facing;
        int i = 0;
        // The nine cells are filled row by row, so entry 4 is the centre and carries sprite base +
        // 4. The centre must lie at least one cell inside the map edge.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx, ++i) {
                p.cells[i].cell = PackCellIndex(int16_t(x + dx), int16_t(y + dy), l);
                p.cells[i].sprite = int16_t(base + i);
                SetCellVehicle(int16_t(x + dx), int16_t(y + dy), l, 1);
            }
    }
    void Walkable(int16_t x, int16_t y, int16_t l) {
        // Without a tile prepared like this the cell is not walkable, and a character cannot be
        // let out of a vehicle onto it.
        Define(0, 1, 1);
        Attr(1).stopMove = kSubFloor;
        Put(x, y, l, 0, Tile(0, 1));
    }
};

TEST_F(Vehicles, KindComesFromTheCentreSprite) {
    // The centre sprite is base + 4, so base 76 gives 80, still quadrant 0, and base 77 gives 81,
    // already quadrant 1. Base 320 gives 324, which belongs to no quadrant. Quadrants 2 and 3 get
    // crew class 64, and the other cases get 0.
    struct Case {
        int16_t base, quadrant, crewClass;
    } cases[] = {{1, 0, 0}, {76, 0, 0}, {77, 1, 0}, {158, 2, 64}, {241, 3, 64}, {320, -1, 0}};
    for (const Case& c : cases) {
        // A fresh start for each case keeps the crew of the last one from taking up slots.
        StartAgain();
        Park(2, 20, 20, 0, c.base, 4);
        EXPECT_EQ(GetVehicleQuadrant(2), c.quadrant) << c.base;
        testsupport::Calls().clear();
        ASSERT_EQ(CreateVehicleCrew(2, 1), 1);
        EXPECT_EQ(GetCharacterClassCode(GetVehicleCrewMember(2, 0)), c.crewClass);
    }
    // Once the record is free its sprites no longer count, and the answer is -1.
    g_Vehicles[2].inUse = 1;
    EXPECT_EQ(GetVehicleQuadrant(2), -1);
}

TEST_F(Vehicles, CrewIsCreatedInFreeSlotsWithTheVehiclesFacingAndCell) {
    Park(0, 30, 40, 1, 241, 6);
    // With slot 0 taken, the crew has to go into slots 1, 2 and 3.
    SetCharacterPlacementType(0, kPlacementOnMap);
    ASSERT_EQ(CreateVehicleCrew(0, 3), 3);
    EXPECT_EQ(GetVehicleCrewCount(0), 3);
    for (int16_t i = 0; i < 3; ++i) {
        const int16_t n = GetVehicleCrewMember(0, i);
        EXPECT_EQ(n, i + 1);
        EXPECT_EQ(GetCharacterPlacementType(n), kPlacementInVehicle);
        // This 0 is the vehicle's number and not a packed cell. GetRegCharCell below follows it to
        // the vehicle's centre at 30, 40.
        EXPECT_EQ(GetCharacterCell(n), 0);
        EXPECT_EQ(g_MsnChar[n].cell[0], 30);
        EXPECT_EQ(g_MsnChar[n].cell[1], 40);
        EXPECT_EQ(g_MsnChar[n].cell[2], 1);
        int16_t x, y, l;
        EXPECT_EQ(GetRegCharCell(n, &x, &y, &l), 1);
        EXPECT_EQ(x, 30);
        EXPECT_EQ(y, 40);
    }
    // Each set up by the crew's class (64: sprite type 8, facing 4), then
    // facing as the vehicle.
    for (int16_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(g_MsnChar[n].spriteType, 8) << n;
        EXPECT_EQ(g_MsnChar[n].facing, 6) << n;
    }
    // Replacing the crew removes the old one first.
    ASSERT_EQ(CreateVehicleCrew(0, 1), 1);
    // The new member gets slot 1 again, which is possible only because the old crew was released
    // before the search for a free slot.
    EXPECT_EQ(GetVehicleCrewMember(0, 0), 1);
    EXPECT_EQ(GetCharacterPlacementType(2), kPlacementFree);
    EXPECT_EQ(GetCharacterPlacementType(3), kPlacementFree);
}

TEST_F(Vehicles, CrewRefusalsLeaveTheVehicleAsItWas) {
    Park(0, 30, 40, 1, 1, 0);
    // A vehicle holds at most three, so 4 is refused outright and not cut down to 3.
    EXPECT_EQ(CreateVehicleCrew(0, 4), -1);
    EXPECT_EQ(CreateVehicleCrew(0, -1), -1);
    EXPECT_EQ(CreateVehicleCrew(1, 1), -1);    // not in use
    EXPECT_EQ(CreateVehicleCrew(10, 1), -1);   // no such record
    // Slots 0 to 38 are taken and only 39 is left. Asking for two must fail before the first is
    // created; the last call, for one, shows that the slot was not used up.
    for (int16_t n = 0; n < 39; ++n) SetCharacterPlacementType(n, kPlacementOnMap);
    EXPECT_EQ(CreateVehicleCrew(0, 2), -1);    // one free slot only
    EXPECT_EQ(GetVehicleCrewCount(0), 0);
    EXPECT_EQ(CreateVehicleCrew(0, 1), 1);
}

TEST_F(Vehicles, AddingAFourthIsRefused) {
    Park(0, 30, 40, 1, 1, 6);
    for (int16_t n : {5, 6, 7}) EXPECT_EQ(AddCharacterToVehicle(n, 0), 1);
    EXPECT_EQ(AddCharacterToVehicle(8, 0), -1);
    EXPECT_EQ(GetVehicleCrewCount(0), 3);
    // The refused character is left out of the vehicle with its placement type unchanged.
    EXPECT_EQ(GetCharacterPlacementType(8), -1);
    EXPECT_EQ(AddCharacterToVehicle(40, 0), -1);
    EXPECT_EQ(AddCharacterToVehicle(8, 3), -1);
}

TEST_F(Vehicles, LeavingCompactsTheCrewInOrder) {
    Park(0, 30, 40, 1, 1, 6);
    for (int16_t n : {5, 6, 7}) AddCharacterToVehicle(n, 0);
    // The target cell is checked before the crew is touched: character 6 is still aboard and can
    // leave once the cell is walkable.
    EXPECT_EQ(RemoveCharacterFromVehicle(6, 32, 40, 1), -1);   // not walkable
    Walkable(32, 40, 1);
    EXPECT_EQ(RemoveCharacterFromVehicle(9, 32, 40, 1), -1);   // not in a vehicle
    EXPECT_EQ(RemoveCharacterFromVehicle(6, 32, 40, 1), 1);
    EXPECT_EQ(GetVehicleCrewCount(0), 2);
    // The crew 5, 6, 7 becomes 5, 7: the later member moves down, so used entries stay together at
    // the front, and the freed place reads -1.
    EXPECT_EQ(GetVehicleCrewMember(0, 0), 5);
    EXPECT_EQ(GetVehicleCrewMember(0, 1), 7);
    EXPECT_EQ(GetVehicleCrewMember(0, 2), -1);
}

// A crew count from a damaged file never reaches past the three used entries.
TEST_F(Vehicles, CrewCountAbove3IsReadAs3) {
    Park(0, 30, 40, 1, 1, 6);
    g_Vehicles[0].crewCount = 20000;
    // 1000 is no valid slot either, so clearing the crew must not use these numbers to reach the
    // character table unchecked.
    for (int16_t& c : g_Vehicles[0].crew) c = 1000;
    EXPECT_EQ(GetVehicleCrewCount(0), 3);
    EXPECT_EQ(GetVehicleCrewMember(0, 5), -1);
    // A count read as 3 also means a full vehicle, so nobody can be added.
    EXPECT_EQ(AddCharacterToVehicle(1, 0), -1);
    ClearVehicleCrew(0);
    EXPECT_EQ(g_Vehicles[0].crewCount, 0);
    // Clearing covers only the three used entries; the fourth place in the array keeps its value.
    EXPECT_EQ(g_Vehicles[0].crew[3], 1000);
    g_Vehicles[0].crewCount = -4;
    // A negative count reads as 0, and the vehicle can then be crewed as usual.
    EXPECT_EQ(GetVehicleCrewCount(0), 0);
    EXPECT_EQ(CreateVehicleCrew(0, 2), 2);
}

TEST_F(Vehicles, FreeRecordsAnswerByField) {
    Park(0, 30, 40, 1, 1, 6);
    // The record is now free. Ammunition, loaded state and crew answer -1, but facing and cell
    // still return what is stored, so a valid cell does not prove that a vehicle exists.
    g_Vehicles[0].inUse = 1;
    g_Vehicles[0].ammo = 12;
    EXPECT_EQ(GetVehicleAmmo(0), -1);
    EXPECT_EQ(SetVehicleAmmo(0, 5), -1);
    EXPECT_EQ(GetVehicleFacing(0), 6);
    EXPECT_EQ(GetVehicleLoaded(0), -1);
    EXPECT_EQ(GetVehicleCrewPercent(0), -1);
    EXPECT_EQ(GetVehicleCrewCount(0), -1);
    int16_t x, y, l;
    EXPECT_EQ(GetVehicleCell(0, &x, &y, &l), 1);   // any record
    EXPECT_EQ(GetVehicleCell(-1, &x, &y, &l), 0);
    EXPECT_EQ(FindFreeVehicleSlot(), 0);
    g_Vehicles[0].inUse = 0;
    EXPECT_EQ(SetVehicleAmmo(0, 5), 1);
    EXPECT_EQ(GetVehicleAmmo(0), 5);
    EXPECT_EQ(FindFreeVehicleSlot(), 1);
}

TEST_F(Vehicles, NearSearchCountsEveryAxis) {
    Park(3, 30, 40, 1, 1, 6);
    // The exact search matches the centre alone, although the vehicle also covers 31, 40.
    EXPECT_EQ(FindVehicleAtCell(30, 40, 1), 3);
    EXPECT_EQ(FindVehicleAtCell(31, 40, 1), -1);
    // The range applies to each axis by itself: one step off in both x and y is still within 1.
    // Levels count alike, so level 2 is near and level 3 is not.
    EXPECT_EQ(FindVehicleNear(31, 41, 1, 1), 3);
    EXPECT_EQ(FindVehicleNear(32, 40, 1, 1), -1);
    EXPECT_EQ(FindVehicleNear(30, 40, 3, 1), -1);
    EXPECT_EQ(FindVehicleNear(30, 40, 2, 1), 3);
}

// ---- Tokens and points ------------------------------------------------------

class Tokens : public MapTest {};

TEST_F(Tokens, LocationByMode) {
    const int32_t cell = PackCellIndex(4, 4, 0);
    // In this mode the location is the packed cell itself; in the other two it is a character's or
    // an item's number.
    SetInfoTokenLocation(2, kTokenModeCell, cell);
    EXPECT_EQ(FindInfoTokenAtCell(4, 4, 0), 2);
    // A character token keeps the cell where it was placed.
    SetInfoTokenLocation(2, kTokenModeCharacter, 17);
    EXPECT_EQ(FindInfoTokenAtCell(4, 4, 0), 2);
    EXPECT_EQ(GetInfoTokenLocation(2), 17);
    // An item token stands where the item lies.
    SetItemOnCell(30, PackCellIndex(9, 9, 1));
    SetInfoTokenLocation(2, kTokenModeItem, 30);
    EXPECT_EQ(FindInfoTokenAtCell(9, 9, 1), 2);
    // Another mode changes nothing.
    SetInfoTokenLocation(2, 3, 99);
    EXPECT_EQ(GetInfoTokenMode(2), kTokenModeItem);
    EXPECT_EQ(FindFreeInfoToken(), 0);
}

TEST_F(Tokens, TargetGivesTheItemsOrdinalOnTheCurrentCell) {
    const int32_t cell = PackCellIndex(9, 9, 1);
    // Items 3, 10 and 30 share the cell, so item 30 is the third there and its ordinal, counted
    // from zero, is 2. The ordinal refers to the current cell, which therefore has to be set
    // before the call.
    for (int16_t item : {3, 10, 30}) SetItemOnCell(item, cell);
    SetInfoTokenLocation(5, kTokenModeItem, 30);
    SetCurrentCell(9, 9, 1);
    int16_t mode = 0;
    int32_t value = 0;
    EXPECT_EQ(GetInfoTokenTarget(5, &mode, &value), 30);
    EXPECT_EQ(mode, kTokenModeItem);
    EXPECT_EQ(value, 2);
    // A packed cell above 32,767 comes back whole through the 32-bit output.
    const int32_t high = PackCellIndex(100, 90, 5);
    SetInfoTokenLocation(6, kTokenModeCell, high);
    // The return value has 16 bits and loses the upper part of such a cell, so a caller that needs
    // the cell must take it from value.
    EXPECT_EQ(GetInfoTokenTarget(6, &mode, &value), int16_t(high));
    EXPECT_EQ(value, high);
    EXPECT_EQ(GetInfoTokenRaw(6, &mode, &value), 1);
    EXPECT_EQ(value, high);
    EXPECT_EQ(GetInfoTokenTarget(-1, &mode, &value), -1);
    EXPECT_EQ(GetInfoTokenTarget(40, &mode, &value), -1);
}

TEST_F(Tokens, ResetValuesAndRefusedNumbers) {
    EXPECT_EQ(GetInfoTokenLocation(0), -1);
    EXPECT_EQ(GetInfoTokenMode(0), -1);
    // The reached mark resets to -1, unlike met and done, which reset to 0; testing it for
    // non-zero would take an untouched token as reached.
    EXPECT_EQ(IsInfoTokenReached(0), -1);
    EXPECT_EQ(IsInfoTokenMet(0), 0);
    EXPECT_EQ(IsInfoTokenDone(0), 0);
    for (int16_t n : {-1, 40}) {
        EXPECT_EQ(GetInfoTokenRange(n), -1);
        EXPECT_EQ(SetInfoTokenRange(n, 3), 0);
        EXPECT_EQ(SetInfoTokenMet(n, 1), 0);
        // With a refused number this setter hands back the location it was given, 7 here, where
        // the other setters answer 0.
        EXPECT_EQ(SetInfoTokenLocation(n, 0, 7), 7);
    }
    SetInfoTokenRange(1, 3);
    SetInfoTokenCondition(1, 2);
    SetInfoTokenCause(1, 1);
    SetInfoTokenReached(1, 1);
    SetInfoTokenMet(1, 1);
    SetInfoTokenDone(1, 1);
    EXPECT_EQ(GetInfoTokenRange(1), 3);
    EXPECT_EQ(GetInfoTokenCondition(1), 2);
    EXPECT_EQ(GetInfoTokenCause(1), 1);
    ClearInfoToken(1);
    EXPECT_EQ(GetInfoTokenRange(1), -1);
    EXPECT_EQ(IsInfoTokenMet(1), 0);
}

TEST_F(Tokens, ReinforcementPointsBySide) {
    // Records store sides 7, 8 and 9, while counting takes the tool numbers 14, 15 and 16. Tool 15
    // means side 8, which three records have, but record 1 has no cell, so the count is 2.
    g_ReinforcementPoints[0] = {PackCellIndex(1, 1, 0), 8, {}};
    g_ReinforcementPoints[1] = {-1, 8, {}};   // free
    g_ReinforcementPoints[2] = {PackCellIndex(2, 1, 0), 7, {}};
    g_ReinforcementPoints[3] = {PackCellIndex(3, 1, 0), 8, {}};
    EXPECT_EQ(CountReinforcementPoints(15), 2);
    EXPECT_EQ(CountReinforcementPoints(14), 1);
    EXPECT_EQ(CountReinforcementPoints(16), 0);
    EXPECT_EQ(CountReinforcementPoints(7), 0);
    // Sides other than 7, 8 and 9 come back unchanged. The conversion also works on record 1,
    // which is free, so it does not look at the cell.
    const int16_t tools[][2] = {{7, 14}, {8, 15}, {9, 16}, {3, 3}, {-1, -1}};
    for (const auto& t : tools) {
        g_ReinforcementPoints[1].side = t[0];
        EXPECT_EQ(GetReinforcementPointTool(1), t[1]);
    }
    EXPECT_EQ(FindFreeReinforcementPoint(), 1);
    EXPECT_EQ(FindReinforcementPointAtCell(3, 1, 0), 3);
    int16_t x, y, l;
    EXPECT_EQ(GetReinforcementPointCell(1, &x, &y, &l), -1);
    EXPECT_EQ(GetReinforcementPointCell(2, &x, &y, &l), 1);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(GetReinforcementPointCell(40, &x, &y, &l), -1);
}

TEST_F(Tokens, StartPointsCountUsedEntries) {
    g_StartLists[1][2] = {PackCellIndex(7, 7, 0), 1, {}};
    g_StartLists[1][5] = {PackCellIndex(8, 7, 0), 1, {}};
    // This entry is marked used but has no cell. It still counts, which makes three, although
    // GetStartPoint refuses it.
    g_StartLists[1][6] = {-1, 1, {}};
    EXPECT_EQ(CountStartPoints(1), 3);
    // The ordinal counts from one over used entries, so the first is place 2 and the second place
    // 5.
    EXPECT_EQ(FindNthStartPoint(1, 1), 2);
    EXPECT_EQ(FindNthStartPoint(1, 2), 5);
    EXPECT_EQ(FindNthStartPoint(1, 4), -1);
    int16_t x = 0, y = 0, l = 0;
    EXPECT_EQ(GetStartPoint(1, 5, &x, &y, &l), 1);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(GetStartPoint(1, 6, &x, &y, &l), -1);   // used, but no cell
    EXPECT_EQ(GetStartPoint(1, 0, &x, &y, &l), -1);
    // Lists are numbered 0 to 3, so 4 is the first number past them.
    for (int16_t p : {-1, 4, 100}) {
        EXPECT_EQ(CountStartPoints(p), 0);
        EXPECT_EQ(FindNthStartPoint(p, 1), -1);
        EXPECT_EQ(GetStartPoint(p, 0, &x, &y, &l), -1);
    }
    EXPECT_EQ(GetStartPoint(1, 8, &x, &y, &l), -1);
    EXPECT_EQ(FindPointInList(g_StartLists[1], 8, 8, 7, 0), 5);
    // The length passed in limits the search: with 5 only places 0 to 4 are looked at, and the
    // match at 5 is missed.
    EXPECT_EQ(FindPointInList(g_StartLists[1], 5, 8, 7, 0), -1);
    // Place 0 is free, so the search ends there, long before the stated length of 100.
    EXPECT_EQ(FindFreePointInList(g_StartLists[1], 100), 0);
    g_MedicalList[3] = {PackCellIndex(1, 2, 3), 1, {}};
    EXPECT_EQ(CountMedicalEntries(), 1);
    // As with start points, the ordinal counts from one and the answer is the place in the list.
    EXPECT_EQ(FindNthMedicalEntry(1), 3);
    EXPECT_EQ(GetMedicalEntry(3, &x, &y, &l), 1);
    EXPECT_EQ(l, 3);
}

}  // namespace
