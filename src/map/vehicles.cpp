// The vehicle table and its crews.
#include "map/vehicles.h"

#include <cstdlib>
#include <cstring>

#include "map/cells.h"
#include "map/characters.h"
#include "map/field_access.h"
#include "map/upward.h"
#include "map/queries.h"
#include "records/soldier.h"
#include "platform/platform.h"

// Keeps the ten vehicle records and ties each to the characters riding in it. The link has two
// sides: the vehicle's crew array holds character numbers from entry 0 on, and a rider's placement
// has type kPlacementInVehicle with the vehicle number in its cell field. Boarding writes both
// sides and gives the soldier the vehicle's facing and centre cell. A zeroed record counts as
// occupied, so ClearVehicles must run before the table is searched.
Vehicle g_Vehicles[kVehicleSlots];

namespace {

int32_t CentreCell(const Vehicle& v) { return v.cells[kVehicleCentre].cell; }

// Puts the vehicle's centre cell into the soldier record's cell; the unpack
// result.
int16_t CopyCentreToSoldier(const Vehicle& v, int16_t n) {
    MsnChar* c = MsnCharAt(n);
    int16_t x, y, l;
    // Unpacking into locals leaves the soldier's old cell intact when the centre cell does not
    // unpack.
    if (!c || !UnpackCellIndex(CentreCell(v), &x, &y, &l)) return 0;
    c->cell[0] = x;
    c->cell[1] = y;
    c->cell[2] = l;
    return 1;
}

void GiveFacing(int16_t n, int16_t facing) {
    MapRules().SetSoldierFacing(n, facing);
}

}  // namespace

// Matches only the centre, so the eight outer cells of a footprint give -1.
int16_t FindVehicleAtCell(int16_t x, int16_t y, int16_t level) {
    if (!CellAt(x, y, level)) return -1;
    const int32_t p = PackCellIndex(x, y, level);
    for (int16_t v = 0; v < kVehicleSlots; ++v)
        if (g_Vehicles[v].inUse == 0 && CentreCell(g_Vehicles[v]) == p) return v;
    return -1;
}

// Takes the first match in slot order, not the nearest. Each axis is tested alone: with d = 1 a
// centre at (10, 10, 0) answers for (11, 9, 1).
int16_t FindVehicleNear(int16_t x, int16_t y, int16_t level, int16_t d) {
    for (int16_t v = 0; v < kVehicleSlots; ++v) {
        if (g_Vehicles[v].inUse != 0) continue;
        int16_t cx, cy, cl;
        if (!UnpackCellIndex(CentreCell(g_Vehicles[v]), &cx, &cy, &cl)) continue;
        if (std::abs(cx - x) <= d && std::abs(cy - y) <= d && std::abs(cl - level) <= d) return v;
    }
    return -1;
}

int16_t FindFreeVehicleSlot() {
    for (int16_t v = 0; v < kVehicleSlots; ++v)
        if (g_Vehicles[v].inUse != 0) return v;
    return -1;
}

int16_t GetVehicleCell(int16_t v, int16_t* x, int16_t* y, int16_t* level) {
    const Vehicle* p = VehicleAt(v);
    return p ? UnpackCellIndex(CentreCell(*p), x, y, level) : 0;
}

int16_t GetVehicleQuadrant(int16_t v) {
    const Vehicle* p = VehicleInUse(v);
    if (!p) return -1;
    // Each kind spans 81 images, so centre sprite 170 falls in 162..242 and gives 2.
    const int16_t s = p->cells[kVehicleCentre].sprite;
    if (s < 81) return 0;
    if (s < 162) return 1;
    if (s < 243) return 2;
    if (s < 324) return 3;
    return -1;
}

// The in-use test applies where the field means nothing in a free record.
int16_t GetVehicleFacing(int16_t v) { return FieldOr(VehicleAt(v), &Vehicle::facing, int16_t(-1)); }
int16_t SetVehicleFacing(int16_t v, int16_t facing) { return SetFieldOf(VehicleAt(v), &Vehicle::facing, facing); }
int16_t GetVehicleAmmo(int16_t v) { return FieldOr(VehicleInUse(v), &Vehicle::ammo, int16_t(-1)); }
int16_t SetVehicleAmmo(int16_t v, int16_t n) { return SetFieldOf(VehicleInUse(v), &Vehicle::ammo, n, -1); }
int16_t GetVehicleLoaded(int16_t v) { return FieldOr(VehicleInUse(v), &Vehicle::loaded, int16_t(-1)); }
int16_t SetVehicleLoaded(int16_t v, int16_t n) { return SetFieldOf(VehicleAt(v), &Vehicle::loaded, n); }
int16_t GetVehicleCrewPercent(int16_t v) { return FieldOr(VehicleInUse(v), &Vehicle::crewPercent, int16_t(-1)); }
int16_t SetVehicleCrewPercent(int16_t v, int16_t n) { return SetFieldOf(VehicleInUse(v), &Vehicle::crewPercent, n, -1); }
int16_t GetVehicleDisabled(int16_t v) { return FieldOr(VehicleAt(v), &Vehicle::disabled, int16_t(-1)); }
int16_t SetVehicleDisabled(int16_t v, int16_t flag) { return SetFieldOf(VehicleAt(v), &Vehicle::disabled, flag); }

int16_t GetVehicleCrewCount(int16_t v) {
    const Vehicle* p = VehicleInUse(v);
    return p ? VehicleCrewCount(*p) : -1;
}

int16_t GetVehicleCrewMember(int16_t v, int16_t i) {
    const Vehicle* p = VehicleAt(v);
    if (!p || i < 0 || i >= VehicleCrewCount(*p)) return -1;
    return p->crew[i];
}

// Empties only the vehicle's side; the characters' placements keep their type and cell.
void ClearVehicleCrew(int16_t v) {
    Vehicle* p = VehicleInUse(v);
    if (!p || p->crewCount < 1) return;
    for (int i = 0; i < VehicleCrewCount(*p); ++i) p->crew[i] = -1;
    p->crewCount = 0;
}

int16_t CreateVehicleCrew(int16_t v, int16_t n) {
    Vehicle* p = VehicleInUse(v);
    if (!p || n < 0 || n > kVehicleMaxCrew) return -1;
    // The present crew's slots come free below, so they count towards the need: replacing 1 member
    // with 3 takes only 2 free slots.
    const int16_t present = VehicleCrewCount(*p);
    int freeSlots = 0;
    for (const CharacterPlacement& c : g_CharacterPlacements)
        if (c.type == kPlacementFree) ++freeSlots;
    // Checked before anything changes, so a refusal leaves the vehicle as it was.
    if (freeSlots < n - present) return -1;
    for (int i = 0; i < present; ++i) {
        if (p->crew[i] >= 0) RemoveCharacterFromMap(p->crew[i]);
        p->crew[i] = -1;
    }
    p->crewCount = n;
    // Kinds 0 and 1 get class code 0, kinds 2 and 3 get 64, which is sprite type 8 with facing
    // code 0.
    const int16_t classCode = GetVehicleQuadrant(v) < 2 ? 0 : 64;
    for (int16_t j = 0; j < n; ++j) {
        const int16_t slot = FindFreePlacementSlot();
        // Only a crew member outside the table (a damaged file) frees fewer
        // slots than counted.
        if (slot < 0) {
            p->crewCount = j;
            return j;
        }
        p->crew[j] = slot;
        MapRules().InitSoldierByClass(slot, classCode);
        CharacterPlacement& c = g_CharacterPlacements[slot];
        c.classCode = classCode;
        c.cell = v;
        c.type = kPlacementInVehicle;
        GiveFacing(slot, p->facing);
        CopyCentreToSoldier(*p, slot);
    }
    return n;
}

// A refusal returns -1 before anything changes. Otherwise the result is that of copying the
// centre, so 0 means the character is aboard but the centre did not unpack.
int16_t AddCharacterToVehicle(int16_t n, int16_t v) {
    Vehicle* p = VehicleInUse(v);
    CharacterPlacement* c = PlacementAt(n);
    if (!p || !c || p->crewCount >= kVehicleMaxCrew) return -1;
    const int16_t count = VehicleCrewCount(*p);
    p->crew[count] = n;
    p->crewCount = int16_t(count + 1);
    c->cell = v;
    c->type = kPlacementInVehicle;
    GiveFacing(n, p->facing);
    return CopyCentreToSoldier(*p, n);
}

// The target cell is only tested for being walkable; the placement record stays unchanged, so
// moving the character is left to the caller.
int16_t RemoveCharacterFromVehicle(int16_t n, int16_t x, int16_t y, int16_t level) {
    const CharacterPlacement* c = PlacementAt(n);
    if (!c || c->type != kPlacementInVehicle) return -1;
    Vehicle* p = VehicleInUse(c->cell);
    if (!p || !IsCellWalkable(x, y, level) || p->crewCount <= 0) return -1;
    const int16_t count = VehicleCrewCount(*p);
    // Keep the others in their order.
    int16_t kept = 0;
    // Compacts in place: kept never passes i, so no unread entry is overwritten. Removing 7 from
    // {5, 7, 9} leaves {5, 9}, and the next loop sets the third entry to -1.
    for (int16_t i = 0; i < count; ++i)
        if (p->crew[i] != n) p->crew[kept++] = p->crew[i];
    if (kept == count) return -1;   // he is not in this crew
    for (int16_t i = kept; i < count; ++i) p->crew[i] = -1;
    p->crewCount = kept;
    return 1;
}

// Cell, crew and facing values stay behind; inUse hides the record from the cell searches and a
// crewCount of 0 hides the crew entries.
void ClearVehicles() {
    for (Vehicle& v : g_Vehicles) {
        v.inUse = 1;
        v.crewCount = 0;
        v.resetWord = 0;
    }
}

// The order matters: memset alone leaves inUse at 0, which means occupied.
KEZ_REGISTER_TEST_RESET(g_vehiclesResetRegistered, Map, [] { std::memset(g_Vehicles, 0, sizeof(g_Vehicles)); ClearVehicles(); });
