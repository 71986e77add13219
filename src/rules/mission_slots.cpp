// The mission slots' rules: class defaults, animation state, facing and the
// soldier's cell.
#include "rules/mission_slots.h"

#include "map/characters.h"
#include "map/vehicles.h"
#include "rules/upward.h"

namespace {

// Fills a soldier's record from a class code, keeps his animation in step with his facing, and
// finds the cell or vehicle he is in. A class code splits into a sprite type, which picks a row of
// defaults, and a facing code, which sets the animation state. Changes of facing restart the
// animation, since it is built from the record. The lookups go by the placement type, which
// decides whether the character's cell number means a carrier or a vehicle.
struct ClassDefaults {
    int16_t nationBit;
    int16_t rank;
    int16_t primaryClass;
    int16_t secondaryClass;
    int16_t aiType;
};

// By sprite type: the American types 0..7 share the first row.
constexpr ClassDefaults kClassDefaults[kSpriteTypes - 7] = {
    {1, 0, 4, 2, 7},     // 0..7 American1..American8
    {2, 0, 3, 4, 5},     // 8 GermanInfantry
    {2, 2, 6, 4, 5},     // 9 GermanGrenadier
    {2, 9, 1, 3, 5},     // 10 GermanOfficer
    {2, 5, 2, 4, 5},     // 11 SSInfantry
    {2, 11, 1, 2, 5},    // 12 SSOfficer
    {16, 0, 3, 2, 5},    // 13 ItalianArmy
    {8, 0, 3, 1, 5},     // 14 FrenchResistance
    {4, 0, 0, 0, 2},     // 15 CivilianMale
    {4, 1, 0, 0, 2},     // 16 CivilianFemale
    {1, 8, 0, 1, 4},     // 17 AmericanMedic
    {2, 11, 0, 1, 4},    // 18 GermanMedic
    {2, 18, 1, 0, 7},    // 19 GermanGeneral
    {1, 2, 0, 0, 6},     // 20 AmericanPrisoner
};
constexpr int16_t kLastAmerican = 7;
constexpr int16_t kGermanGeneral = 19;

void RestartAnimation(int16_t n) {
    RulesCombat().ModifyCharAnim(n);
}

void SetNone(int16_t* x, int16_t* y, int16_t* level) { *x = *y = *level = -1; }

}  // namespace

void InitSoldierByClass(int16_t n, int16_t classCode) {
    MsnChar* c = MsnCharAt(n);
    if (!c) return;
    g_PlayerRosterFlags[n] = 0;
    g_PresenceChance[n] = 100;
    c->medic = 0;
    c->ENC = 30;
    c->playerControlled = 0;
    // These values stand for a code that names no type; a valid code overwrites them from its row
    // below.
    c->nationBit = 2;
    c->aiType = 5;
    c->primaryClass = 0;
    c->secondaryClass = 0;
    // Runs before the range check, so a soldier with a bad code still gets a valid facing and a
    // restarted animation.
    InitSoldierAnimState(n, classCode);
    // Codes below 0 (a damaged placement) and from 168 on name no type.
    if (classCode < 0 || classCode >= kClassCodes) return;
    const int16_t type = int16_t(classCode / 8);
    // Types 0 to 7 use row 0 and type 8 starts at row 1, so type 19 reads row 12 and type 20 the
    // last, row 13.
    const ClassDefaults& d = kClassDefaults[type <= kLastAmerican ? 0 : type - kLastAmerican];
    c->nationBit = d.nationBit;
    c->rank = d.rank;
    c->primaryClass = d.primaryClass;
    c->secondaryClass = d.secondaryClass;
    c->aiType = d.aiType;
    if (type <= kLastAmerican) {
        c->playerControlled = 1;
        g_PlayerRosterFlags[n] = 1;
    }
    if (type == kGermanGeneral) c->medic = 1;
}

void InitSoldierAnimState(int16_t n, int16_t classCode) {
    MsnChar* c = MsnCharAt(n);
    if (!c) return;
    c->animAction = 1;
    c->animWeapon = 0;
    c->animMode = 0;
    c->spriteType = classCode / 8;
    // The remainder of a negative code is negative in C++, hence the added 8: code -3 gives 5, and
    // the facing becomes (5 + 4) mod 8 = 1.
    const int16_t code = int16_t(((classCode % 8) + 8) % 8);
    c->facing = int16_t((code + 4) % 8);
    RestartAnimation(n);
}

void SetSoldierFacing(int16_t n, int16_t facing) {
    MsnChar* c = MsnCharAt(n);
    if (!c) return;
    c->facing = facing;
    RestartAnimation(n);
}

void RefreshSoldierSprite(int16_t n) {
    if (MsnCharAt(n)) RestartAnimation(n);
}

int16_t GetCharXYZ(int16_t n, int16_t* x, int16_t* y, int16_t* level) {
    // Set first, so that each early return of 0 leaves all three at -1.
    SetNone(x, y, level);
    const MsnChar* c = MsnCharAt(n);
    if (!c) return 0;
    switch (GetCharacterPlacementType(n)) {
        case kPlacementOnMap:
            break;
        case kPlacementCarried:
            // For a carried soldier the number is the carrier's slot. The carrier's recorded cell
            // is taken as it is, without looking at his own placement.
            c = MsnCharAt(GetCharacterCell(n));
            if (!c) return 0;
            break;
        case kPlacementInVehicle: {
            const int32_t v = GetCharacterCell(n);
            if (v < 0 || v >= kVehicleSlots || !GetVehicleCell(int16_t(v), x, y, level)) {
                // Wipes whatever a failed vehicle lookup may have left in the outputs.
                SetNone(x, y, level);
                return 0;
            }
            return 1;
        }
        default:
            return 0;
    }
    *x = c->cell[0];
    *y = c->cell[1];
    *level = c->cell[2];
    return 1;
}

int16_t GetCharVehicle(int16_t n) {
    if (GetCharacterPlacementType(n) != kPlacementInVehicle) return -1;
    const int32_t v = GetCharacterCell(n);
    return v >= 0 && v < kVehicleSlots ? int16_t(v) : int16_t(-1);
}
