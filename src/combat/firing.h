// The shooting engine of a hand-held firearm and the helpers the combat
// routines share: distances, angles, facing tests, the hit chance and the
// deflection of a missed bullet, and the view's following of a hit.
#pragma once
#include <cstdint>

struct Point3 {
    int16_t x, y, z;
};

// Euclidean distance rounded to the nearest integer, an exact half down.
int16_t Distance3D(Point3 a, Point3 b);
// The angle in radians between two vectors (the dot product wraps as a
// 16-bit integer); -1.0 when either has length 0.
double AngleBetween(Point3 a, Point3 b);
// 1 when the cell difference lies within 22.5 degrees of the facing, or is
// zero.
int16_t Target_IsFacing(int16_t facing, Point3 from, Point3 to);
int16_t Target_WeaponSightFactor(int16_t s, int16_t sight);
int16_t Target_WeaponAccuracy(int16_t s, int16_t mode);
// The hit chance at a sub-cell point: 0 or more, not capped at 100.
int16_t Target_GetHitChance(int16_t s, Point3 point);
// The same for a facing given explicitly (the estimates never turn him).
int16_t HitChanceFacing(int16_t s, Point3 point, int16_t facing);
// Moves the aim point t of a missed bullet sideways (five draws).
void Target_AdjustBitsForMissedShot(int16_t s, Point3 fire, Point3* t);
// The soldier's muzzle and a cell's aim point in sub-cells.
Point3 SoldierFirePoint(int16_t s);
Point3 CellAimPoint(int16_t x, int16_t y, int16_t level);
// The view follows a soldier hit or firing, when the viewing side sees him.
void Target_NotifyHitView(int16_t s);
void Target_RedrawCell(int16_t x, int16_t y, int16_t level);
// One fire order at a cell: 1 fired, 0 refused.
int16_t Target_ShootWeapon(int16_t s, int16_t x, int16_t y, int16_t z);
// Flame and class-6 fire after the checks and the turn: 1 once started.
int16_t Target_FireFlame(int16_t s, int16_t x, int16_t y, int16_t z);
int16_t Target_FireClass6(int16_t s, int16_t x, int16_t y, int16_t z);
// The next-shot time back to its start.
void ResetFiringForTests();
// An air strike's machine guns: damage per unit of the remaining budget,
// no points, no minimum; area 6 only jams the held weapon.
int16_t Target_ApplySupportHit(int16_t v, int16_t area, int16_t strength, int16_t perUnit);
void Target_StrafeLine(Point3 from, Point3 to, int16_t passes, int16_t budget, int16_t direction, int16_t perUnit,
                       int16_t slot);
