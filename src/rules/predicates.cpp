// Soldier predicates, proximity and the occupant mask of a cell: what the
// game and the scenario builder both ask about soldiers.
#include "rules/predicates.h"

#include <cstdlib>

#include "core/texts.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/queries.h"
#include "map/tokens.h"
#include "map/vehicles.h"
#include "records/items.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/rules.h"
#include "rules/upward.h"

namespace {

// Answers questions about a soldier from his mission record, his placement and the item in his
// hand. The tests for living and being present feed those for reacting and acting, while
// SoldierMapCell turns a placement into the cell that the proximity scans and the token lookup
// compare. Answers leave through the return value and the out pointers, and no soldier's record is
// changed. The occupant mask at the end describes the same body sub-cells that SetSoldierBodyCells
// blocks, so the two have to change together.
constexpr uint32_t kBottomCentre = 1u << 4;
// The bits lie nine apart, one 3 x 3 layer of sub-cells each, with the centre fifth in its layer:
// 4, 4 + 9 = 13, 4 + 18 = 22.
constexpr uint32_t kMiddleCentre = 1u << 13;
constexpr uint32_t kTopCentre = 1u << 22;
// Both are five-bit nationality masks: 13 is 1 + 4 + 8 and 22 is 2 + 4 + 16, so the bit of value 4
// belongs to both.
constexpr int16_t kAllied = 13;
constexpr int16_t kAxis = 22;

const MsnChar* At(int16_t slot) { return MsnCharAt(slot); }

// -1 stands for an empty hand, a free item record or a category other than 1, and the callers'
// range tests fail on it without a check of their own.
int16_t HeldFirearmDef(int16_t slot) {
    const MsnChar* c = At(slot);
    if (!c) return -1;
    const ItemInstance* item = ItemAt(c->heldItem);
    if (!item || item->locKind == kItemFree || item->category != 1) return -1;
    return item->def;
}

// The range is a square on one level: range 2 covers 5 x 5 cells. Being present is enough, so a
// soldier carried or in a vehicle counts at the cell SoldierMapCell finds for him; prisoners do
// not count.
bool Counts(int16_t slot, int16_t nationMask, int16_t x, int16_t y, int16_t level, int16_t range) {
    const MsnChar* c = At(slot);
    if (!c || !IsSoldierPresent(slot) || c->captured || !(c->nationBit & nationMask)) return false;
    int16_t sx, sy, sl;
    if (!SoldierMapCell(slot, &sx, &sy, &sl) || sl != level) return false;
    return std::abs(int32_t(sx) - x) <= range && std::abs(int32_t(sy) - y) <= range;
}

bool HumanSide(int16_t slot) {
    const MsnChar* c = At(slot);
    const TeamRecord* t = c ? TeamAt(c->team) : nullptr;
    return t && t->control == kControlHuman;
}

}  // namespace

int16_t SoldierMapCell(int16_t slot, int16_t* x, int16_t* y, int16_t* level) {
    *x = *y = *level = -1;
    const CharacterPlacement* p = PlacementAt(slot);
    if (!p) return 0;
    switch (p->type) {
        case kPlacementOnMap: {
            const MsnChar& c = g_MsnChar[slot];
            *x = c.cell[0];
            *y = c.cell[1];
            *level = c.cell[2];
            return 1;
        }
        case kPlacementCarried: {
            // The carrier's own cell; a carrier that is carried himself is
            // not followed further.
            const int32_t carrier = p->cell;
            // The carrier has to stand on the map himself, which also ends the lookup after one
            // step.
            const CharacterPlacement* q = PlacementAt(carrier);
            if (!q || q->type != kPlacementOnMap) return 0;
            const MsnChar& c = g_MsnChar[carrier];
            *x = c.cell[0];
            *y = c.cell[1];
            *level = c.cell[2];
            return 1;
        }
        case kPlacementInVehicle: {
            // Local copies keep the caller's three values at -1 when the vehicle has no cell.
            int16_t vx = -1, vy = -1, vl = -1;
            if (p->cell < 0 || p->cell > 9 || !GetVehicleCell(int16_t(p->cell), &vx, &vy, &vl)) return 0;
            *x = vx;
            *y = vy;
            *level = vl;
            return 1;
        }
        default:
            return 0;
    }
}

// Needs a placement on the map itself, so a carried soldier or one in a vehicle is present but not
// alive in this sense. Damage of 100 or more means dead.
int16_t IsSoldierAlive(int16_t slot) {
    const MsnChar* c = At(slot);
    return c && GetCharacterPlacementType(slot) == kPlacementOnMap && c->damage < 100 && c->removed == 0;
}

int16_t IsSoldierPresent(int16_t slot) {
    const MsnChar* c = At(slot);
    return c && IsPlacementSlotUsed(slot) && c->damage < 100 && c->removed == 0;
}

int16_t IsSoldierBusy(int16_t slot) {
    const MsnChar* c = At(slot);
    return c && c->busy != 0;
}

// IsSoldierAlive goes first because it rejects a bad slot before the record is indexed. A link of
// 0 or more ties him to another soldier and rules him out.
int16_t CanSoldierReact(int16_t slot) {
    return IsSoldierAlive(slot) && !g_MsnChar[slot].captured && GetCharacterLink(slot) < 0;
}

int16_t CanSoldierAct(int16_t slot) { return CanSoldierReact(slot) && !IsSoldierBusy(slot); }

int16_t IsSoldierSelectable(int16_t slot, int16_t side, int16_t showMessage) {
    const MsnChar* c = At(slot);
    if (!c || !IsPlacementSlotUsed(slot) || c->damage >= 100 || c->removed) return 0;
    if (c->team == side && c->mayAct == 1 && !c->captured) return 1;
    // From here on he is a prisoner: one of the asking side gets at most the message, one of
    // another side goes on to the sight test.
    if (!c->captured) return 0;
    if (c->team == side) {
        if (showMessage) {
            char text[kTextSlotSize] = "";
            GetTextString(112, text, sizeof text);
            RulesShowGameDialog(text, 0, 1);
        }
        return 0;
    }
    // A prisoner of another side: selectable when a soldier of this side
    // sees him and he takes that soldier for an enemy.
    for (int16_t j = 0; j < kMissionSlots; ++j)
        if (j != slot && g_MsnChar[j].team == side && SightMatrix[j][slot] > 0 && AreEnemies(slot, j))
            return 1;
    return 0;
}

// Not symmetric: a's allied mask is tested against b's nation. With mask 13, a nation bit of 2
// gives 0 and so an enemy, while 8 remains set and gives a friend.
int16_t AreEnemies(int16_t a, int16_t b) {
    const MsnChar* ca = At(a);
    const MsnChar* cb = At(b);
    if (!ca || !cb) return 0;
    return (cb->nationBit & ca->alliedMask & 0x1F) == 0;
}

int16_t IsSeenAsEnemy(int16_t target, int16_t observer) {
    const MsnChar* t = At(target);
    const MsnChar* o = At(observer);
    if (!t || !o) return 0;
    const TeamRecord* side = TeamAt(o->team);
    // Teammates and soldiers already identified by the observer's team are judged by their real
    // nation; only the others are judged by uniform.
    if (t->team == o->team || (side && side->identified[target])) return AreEnemies(target, observer);
    // A mask of 31 equals neither side's mask, so a soldier in such a uniform is not taken for an
    // enemy until he is identified.
    const int16_t u = int16_t(GetUniformMask(int16_t(t->spriteType)) & 0x1F);
    if (o->alliedMask == kAllied) return u == kAxis;
    if (o->alliedMask == kAxis) return u == kAllied;
    return 0;
}

int16_t GetUniformMask(int16_t spriteType) {
    if ((spriteType >= 0 && spriteType <= 7) || spriteType == 14 || spriteType == 17) return kAllied;
    if ((spriteType >= 8 && spriteType <= 13) || spriteType == 18 || spriteType == 19) return kAxis;
    if (spriteType == 15 || spriteType == 16 || spriteType == 20) return 31;
    return int16_t(spriteType);
}

int16_t GetSpriteSideGroup(int16_t spriteType) {
    if ((spriteType >= 0 && spriteType <= 7) || spriteType == 17 || spriteType == 20) return 0;
    if ((spriteType >= 8 && spriteType <= 13) || spriteType == 18 || spriteType == 19) return 1;
    return 2;
}

int16_t GetSoldierWeaponClass(int16_t slot) {
    const int16_t def = HeldFirearmDef(slot);
    if (def < 0) return 0;
    const int16_t wa = GetFirearmWA(def);
    return wa < 0 ? int16_t(0) : wa;
}

int16_t GetSoldierPostureIndex(int16_t slot) {
    const MsnChar* c = At(slot);
    if (!c) return 0;
    switch (c->posture) {
        case kPostureProne: return 3;
        case kPostureKneeling: return 2;
        case kPostureStanding: return 1;
        default: return 0;
    }
}

int16_t IsHoldingFirearm26to30(int16_t slot) {
    const int16_t def = HeldFirearmDef(slot);
    return def >= 26 && def <= 30;
}

int16_t IsHoldingFirearm35or36(int16_t slot) {
    const int16_t def = HeldFirearmDef(slot);
    return def == 35 || def == 36;
}

// Searches the packed cells of the team's list up to the first -1. The end test comes before the
// comparison, so a cell that packed to -1 could not match the end mark.
int16_t IsCellInTeamArea(int16_t x, int16_t y, int16_t level, int16_t slot) {
    const MsnChar* c = At(slot);
    const TeamRecord* t = c ? TeamAt(c->team) : nullptr;
    if (!t) return 0;
    const int32_t packed = PackCellIndex(x, y, level);
    for (int32_t door : t->lockedDoors) {
        if (door == -1) break;
        if (door == packed) return 1;
    }
    return 0;
}

int16_t LevelsEqual(int16_t a, int16_t b) { return a == b; }

int16_t IsSideNearCell(int16_t nationMask, int16_t x, int16_t y, int16_t level, int16_t range) {
    for (int16_t i = 0; i < kMissionSlots; ++i)
        if (Counts(i, nationMask, x, y, level, range)) return 1;
    return 0;
}

int16_t IsTeamNearCell(int16_t nationMask, int16_t x, int16_t y, int16_t level, int16_t range) {
    for (int16_t i = 0; i < kMissionSlots; ++i)
        if (Counts(i, nationMask, x, y, level, range) && HumanSide(i)) return 1;
    return 0;
}

// Like IsSideNearCell, but passes over a soldier whom a character token of condition 1 names, so
// that the object does not count as being near itself.
int16_t IsSideNearObject(int16_t nationMask, int16_t x, int16_t y, int16_t level, int16_t range) {
    for (int16_t i = 0; i < kMissionSlots; ++i) {
        if (!Counts(i, nationMask, x, y, level, range)) continue;
        bool objectSoldier = false;
        for (int16_t t = 0; t < kInfoTokens && !objectSoldier; ++t)
            objectSoldier = GetInfoTokenMode(t) == kTokenModeCharacter && GetInfoTokenLocation(t) == i &&
                            GetInfoTokenCondition(t) == 1;
        if (!objectSoldier) return 1;
    }
    return 0;
}

uint32_t GetCellOccupantFlags(int16_t x, int16_t y, int16_t level, int16_t* slot) {
    int16_t none = -1;
    // Binds to a local when the caller passes null, so the code below can set the soldier without
    // testing the pointer again.
    int16_t& who = slot ? *slot : none;
    who = -1;
    if (x < 0 || x >= kMapWidth || y < 0 || y >= kMapHeight || level < 0 || level >= kMapLevels) return 0;
    if (IsCellOccupied(x, y, level)) {
        who = FindCharacterAtCell(x, y, level);
        // The bit without a soldier on the cell (a drawing mark left over)
        // takes no sub-cells.
        if (who < 0) return 0;
        // A non-zero base class lifts the body by one sub-cell. A standing man on a cell of class
        // 0 fills middle and top here, then bottom and middle of the cell above; lifted, he fills
        // top here and all three above.
        if (GetCellBaseClass(x, y, level) != 0) return kTopCentre;
        return g_MsnChar[who].posture > kPostureProne ? kMiddleCentre | kTopCentre : kMiddleCentre;
    }
    // Reached only when the cell itself has no occupant bit. The soldier below is reported even if
    // he does not reach up here, so a mask of 0 can come with a valid slot.
    if (level > 0 && IsCellOccupied(x, y, int16_t(level - 1))) {
        who = FindCharacterAtCell(x, y, int16_t(level - 1));
        if (who < 0) return 0;
        const int16_t posture = g_MsnChar[who].posture;
        if (GetCellBaseClass(x, y, int16_t(level - 1)) != 0) {
            if (posture == kPostureStanding) return kBottomCentre | kMiddleCentre | kTopCentre;
            return posture == kPostureKneeling ? kBottomCentre : 0;
        }
        return posture == kPostureStanding ? kBottomCentre | kMiddleCentre : 0;
    }
    return 0;
}

int16_t GetMapObjectCell(int16_t token, int16_t* x, int16_t* y, int16_t* level) {
    *x = *y = *level = -1;
    const InfoToken* t = InfoTokenAt(token);
    if (!t) return 0;
    switch (t->mode) {
        case kTokenModeCell:
            if (t->location == -1) {
                *x = -1;
                *y = 0;
                *level = 0;
                return 1;
            }
            return UnpackCellIndex(t->location, x, y, level);
        case kTokenModeCharacter:
            // The range is tested before the cast to 16 bits, which could otherwise fold a large
            // number onto a valid slot.
            if (t->location < 0 || t->location >= kMissionSlots) return 0;
            return SoldierMapCell(int16_t(t->location), x, y, level);
        case kTokenModeItem: {
            const ItemInstance* item = ItemAt(t->location);
            if (!item) return 0;
            if (item->locKind == kItemOnCell) return UnpackCellIndex(item->location, x, y, level);
            if (item->locKind == kItemCarried && item->location >= 0 && item->location < kMissionSlots)
                return SoldierMapCell(int16_t(item->location), x, y, level);
            return 0;
        }
        default:
            return 0;
    }
}
