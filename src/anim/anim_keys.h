// Every key of the animation index that the game asks for, by the kind of
// group it is asked in. The sample data writer makes an entry for each, the
// tests check that each is found in every group it can be asked in, and the
// combat code names its keys from here. A key the game comes to need is
// added here first.
#pragma once
#include <cstdint>

namespace animkeys {

enum class GroupKind : uint8_t { Soldier, Vehicle, Effect };

// Groups: a soldier's sprite type + 1 (1 to 21), the vehicles, the effects.
constexpr int32_t kFirstSoldierGroup = 1;
constexpr int32_t kLastSoldierGroup = 21;
constexpr int32_t kVehicleGroup = 22;
constexpr int32_t kEffectGroup = 23;
// Headers the sample index holds (groups 0 to 63); groups above 23 are
// empty, so a request for any of them (a debug uniform asks for groups up to
// 40) fails cleanly instead of reading entries as a header.
constexpr int32_t kIndexGroups = 64;

// Action keys.
enum Action : uint8_t {
    kWalk = 1, kRun = 2, kCrawl = 3, kKneel = 4, kStand = 5, kCreate = 7, kProne = 8, kRise = 9,
    kFidget = 10, kHandToHand = 11, kUnholster = 12, kFire = 13, kAim = 14, kFidget1 = 15, kFidget2 = 16,
    kFidget3 = 17, kUnholsterAlt = 19, kFireAlt = 20, kGrenade = 21, kWire = 22, kHandToHandFirst = 23,
    kHandToHandLast = 28, kFirstAid = 29, kSurrender = 32, kCaptive = 33, kBlastFirst = 34, kBlastLast = 37,
    kFall = 38, kHitBehind = 39, kHitFront = 40, kBurning = 41, kCollapse = 43, kRifleGrenade = 44, kDoor = 45,
    kHit = 46, kCarry = 47, kPickUp = 48, kPutDown = 49, kAimAlt = 50,
    kVehicleTurn = 51,
    kEffectFirst = 52, kEffectFlame = 60, kEffectCreate = 61, kFlameStream = 63, kTurretFirst = 66,
    kTurretLast = 69, kEffectLast = 71,
};

// A block of keys: action a with every weapon key wFirst..wLast, direction
// dFirst..dLast and mode mFirst..mLast.
struct KeyRange {
    GroupKind kind;
    uint8_t a;
    uint8_t wFirst, wLast;
    uint8_t dFirst, dLast;
    uint8_t mFirst, mLast;
};

// Soldier keys: the weapon key is the weapon class 0 to 5 in hand, the
// direction ((facing - 4) AND 7) + 1, the mode 0 or the posture index
// (1 standing, 2 kneeling, 3 prone). The frequent keys come first: the
// look-up is a linear scan.
inline constexpr KeyRange kKeys[] = {
    {GroupKind::Soldier, kStand, 0, 5, 1, 8, 0, 0},
    {GroupKind::Soldier, kWalk, 0, 5, 1, 8, 0, 0},
    {GroupKind::Soldier, kKneel, 0, 5, 1, 8, 0, 0},
    {GroupKind::Soldier, kProne, 0, 5, 1, 8, 0, 0},
    {GroupKind::Soldier, kRun, 0, 5, 1, 8, 0, 0},
    {GroupKind::Soldier, kCrawl, 0, 5, 1, 8, 0, 0},
    {GroupKind::Soldier, kCreate, 0, 5, 1, 8, 0, 0},
    {GroupKind::Soldier, kRise, 0, 5, 1, 8, 0, 0},
    {GroupKind::Soldier, kCaptive, 0, 5, 1, 8, 0, 0},
    {GroupKind::Soldier, kCarry, 0, 5, 1, 8, 0, 0},
    {GroupKind::Soldier, kFidget, 0, 5, 1, 8, 0, 0},
    {GroupKind::Soldier, kFidget1, 0, 5, 1, 8, 0, 0},
    {GroupKind::Soldier, kFidget2, 0, 5, 1, 8, 0, 0},
    {GroupKind::Soldier, kFidget3, 0, 5, 1, 8, 0, 0},
    {GroupKind::Soldier, kUnholster, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, kFire, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, kAim, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, kUnholsterAlt, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, kFireAlt, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, kAimAlt, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, kPickUp, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, kPutDown, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, kDoor, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, kWire, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, kFirstAid, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, kSurrender, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, kGrenade, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, kRifleGrenade, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, kHandToHand, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, 23, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, 24, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, 25, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, 26, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, 27, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, 28, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, kHit, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, kFall, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, kHitBehind, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, kHitFront, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, kBurning, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, kCollapse, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, 34, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, 35, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, 36, 0, 5, 1, 8, 0, 3},
    {GroupKind::Soldier, 37, 0, 5, 1, 8, 0, 3},
    // Vehicle turns: weapon key by the vehicle's class (8, 6, 7, 9), mode
    // 18 forward and 19 in reverse.
    {GroupKind::Vehicle, kVehicleTurn, 6, 9, 1, 8, 18, 19},
    // Effects: every kind 52 to 71 facing nowhere (asked with direction 0 or
    // 1); the flame segments in mode 2; the flame stream and the turret
    // flashes in all 8 directions.
    {GroupKind::Effect, kEffectFirst, 0, 0, 0, 1, 0, 0},
    {GroupKind::Effect, 53, 0, 0, 0, 1, 0, 0},
    {GroupKind::Effect, 54, 0, 0, 0, 1, 0, 0},
    {GroupKind::Effect, 55, 0, 0, 0, 1, 0, 0},
    {GroupKind::Effect, 56, 0, 0, 0, 1, 0, 0},
    {GroupKind::Effect, 57, 0, 0, 0, 1, 0, 0},
    {GroupKind::Effect, 58, 0, 0, 0, 1, 0, 0},
    {GroupKind::Effect, 59, 0, 0, 0, 1, 0, 0},
    {GroupKind::Effect, kEffectFlame, 0, 0, 0, 1, 0, 0},
    {GroupKind::Effect, kEffectCreate, 0, 0, 0, 1, 0, 0},
    {GroupKind::Effect, kEffectCreate, 0, 0, 0, 1, 2, 2},
    {GroupKind::Effect, 62, 0, 0, 0, 1, 0, 0},
    {GroupKind::Effect, kFlameStream, 0, 0, 1, 8, 0, 0},
    {GroupKind::Effect, 64, 0, 0, 0, 1, 0, 0},
    {GroupKind::Effect, 65, 0, 0, 0, 1, 0, 0},
    {GroupKind::Effect, 66, 0, 0, 1, 8, 0, 0},
    {GroupKind::Effect, 67, 0, 0, 1, 8, 0, 0},
    {GroupKind::Effect, 68, 0, 0, 1, 8, 0, 0},
    {GroupKind::Effect, 69, 0, 0, 1, 8, 0, 0},
    {GroupKind::Effect, 70, 0, 0, 0, 1, 0, 0},
    {GroupKind::Effect, kEffectLast, 0, 0, 0, 1, 0, 0},
};

// The one-shot entries every object is created with: loop factor 1 and at
// least one moving frame, so that one pass from the second-to-last frame
// leaves them idle.
struct CreationKey {
    int32_t group;
    uint8_t a, w, d, m;
};
inline constexpr CreationKey kCreationKeys[] = {
    {kFirstSoldierGroup, kCreate, 0, 1, 0},
    {kEffectGroup, kEffectCreate, 0, 1, 0},
};

// Frames per cell of the step keys: the movement code paces the view and
// the vertical speed by these.
constexpr int32_t kWalkFramesPerCell = 16;
constexpr int32_t kRunFramesPerCell = 8;
constexpr int32_t kCrawlFramesPerCell = 32;

// The screen step of one cell, full size, for direction key d (1 to 8).
struct ScreenStep {
    int16_t x, y;
};
inline constexpr ScreenStep kCellStep[9] = {{0, 0},   {0, 64},  {-64, 32}, {-128, 0}, {-64, -32},
                                            {0, -64}, {64, -32}, {128, 0},  {64, 32}};

// Where a frame's object position lies on the canvas it was drawn on: the
// stored offsets are this plus the sprite's corner relative to the object.
constexpr int32_t kAnchorX = 210;
constexpr int32_t kAnchorY = 321;

}  // namespace animkeys
