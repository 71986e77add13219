// The vehicle table: at most 10 tanks and turrets, each on a 3 x 3
// footprint of cells, with a crew of up to three characters.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kVehicleSlots = 10;
constexpr int kVehicleCrewEntries = 20;   // only the first three are used
constexpr int kVehicleMaxCrew = 3;
constexpr int kVehicleCells = 20;         // records 0..8 are the footprint
constexpr int kVehicleCentre = 4;

// 12 bytes.
struct VehicleCell {
    int32_t cell;       // packed
    int16_t sprite;     // image of the vehicle set drawn in the cell
    uint8_t unused[6];
};
static_assert(sizeof(VehicleCell) == 12);

// 340 bytes, the saved game's image.
struct Vehicle {
    int16_t inUse;        // 0 holds a vehicle, 1 free
    int16_t spare1;
    int16_t ammo;
    int16_t crewCount;
    int16_t crew[kVehicleCrewEntries];
    int16_t resetWord;
    int16_t crewPercent;
    VehicleCell cells[kVehicleCells];
    int16_t facing;
    int16_t loaded;
    int16_t spare2;
    int16_t disabled;
    uint8_t rest[40];
};
static_assert(sizeof(Vehicle) == 340);
static_assert(offsetof(Vehicle, crew) == 8 && offsetof(Vehicle, resetWord) == 48);
static_assert(offsetof(Vehicle, cells) == 52 && offsetof(Vehicle, facing) == 292);
static_assert(offsetof(Vehicle, disabled) == 298 && offsetof(Vehicle, rest) == 300);

extern Vehicle g_Vehicles[kVehicleSlots];

inline Vehicle* VehicleAt(int32_t v) { return v >= 0 && v < kVehicleSlots ? &g_Vehicles[v] : nullptr; }
inline Vehicle* VehicleInUse(int32_t v) {
    Vehicle* p = VehicleAt(v);
    return p && p->inUse == 0 ? p : nullptr;
}
// The crew count as far as it can be trusted: 0..3.
inline int16_t VehicleCrewCount(const Vehicle& v) {
    return v.crewCount < 0 ? 0 : v.crewCount > kVehicleMaxCrew ? int16_t(kVehicleMaxCrew) : v.crewCount;
}

int16_t FindVehicleAtCell(int16_t x, int16_t y, int16_t level);
int16_t FindVehicleNear(int16_t x, int16_t y, int16_t level, int16_t d);
int16_t FindFreeVehicleSlot();
// The centre cell of any record; the unpack result (0 for v outside 0..9).
int16_t GetVehicleCell(int16_t v, int16_t* x, int16_t* y, int16_t* level);
// The vehicle kind 0..3 from the centre sprite; -1 when not in use.
int16_t GetVehicleQuadrant(int16_t v);
// v outside 0..9: getters -1, setters change nothing.
int16_t GetVehicleFacing(int16_t v);
int16_t SetVehicleFacing(int16_t v, int16_t facing);
int16_t GetVehicleAmmo(int16_t v);
int16_t SetVehicleAmmo(int16_t v, int16_t n);
int16_t GetVehicleLoaded(int16_t v);
int16_t SetVehicleLoaded(int16_t v, int16_t n);
int16_t GetVehicleCrewPercent(int16_t v);
int16_t SetVehicleCrewPercent(int16_t v, int16_t n);
int16_t GetVehicleDisabled(int16_t v);
int16_t SetVehicleDisabled(int16_t v, int16_t flag);
int16_t GetVehicleCrewCount(int16_t v);
int16_t GetVehicleCrewMember(int16_t v, int16_t i);
void ClearVehicleCrew(int16_t v);
// Replaces the crew with n (0..3) new characters: the number made, or -1.
int16_t CreateVehicleCrew(int16_t v, int16_t n);
int16_t AddCharacterToVehicle(int16_t n, int16_t v);
int16_t RemoveCharacterFromVehicle(int16_t n, int16_t x, int16_t y, int16_t level);

// Every record free, crew count 0, reset word 0.
void ClearVehicles();
