/*
 * Carries out what a soldier can do with a vehicle: get in, get out, load its gun, turn it, or fix
 * a charge to it. Each order first tests the soldier's points and state, then changes the vehicle
 * record and the map, and takes its points near the end, so an early refusal costs nothing. The
 * paid turn and the turret's free turn both run through one routine, which updates the records
 * before it animates. Crew list, facing, loaded flag, ammunition and disabled flag live in the
 * vehicle records and are reached through the map's accessors. Killing a crewman is left to
 * KillSoldier.
 */
#include "combat/vehicles.h"

#include <cstdlib>

#include "anim/anim.h"
#include "combat/anim_slots.h"
#include "combat/combat.h"
#include "combat/blast.h"
#include "core/chance_shown.h"
#include "records/game_state.h"
#include "rules/event_sounds.h"
#include "combat/prim_common.h"
#include "combat/sight.h"
#include "core/log.h"
#include "display/ports.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/edit.h"
#include "map/switches.h"
#include "map/vehicles.h"
#include "map/view.h"
#include "platform/platform.h"
#include "records/action_code.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/event_sounds.h"
#include "rules/mesh.h"
#include "rules/predicates.h"
#include "rules/upward.h"
#include "rules/tactical_screen.h"

namespace {

constexpr int16_t kEnterCost = 24, kExitCost = 16, kLoadCost = 15, kTurnCost = 5, kSecureCost = 30;
constexpr int16_t kSpriteBase[8] = {41, 51, 61, 71, 1, 11, 21, 31};

// A soldier's placement as a vehicle crewman: the vehicle, or -1.
int16_t VehicleOf(int16_t s) {
    // For a crewman the cell field holds the vehicle's number and no map cell, so it may be read
    // this way only after the placement type has been tested.
    return GetCharacterPlacementType(s) == kPlacementInVehicle ? int16_t(GetCharacterCell(s)) : int16_t(-1);
}

// The vehicle bits of the 3 x 3 x 3 block around the centre that lie on the
// map: cleared while the vehicle turns and set again afterwards only where
// they were, so cells above, below and beside never gain a bit they lacked.
struct VehicleBlock {
    int16_t x, y, l;
    bool had[27] = {};
    void Clear() {
        for (int i = 0; i < 27; ++i) {
            // The index runs over x first, then y, then level: 0 is (x-1, y-1, l-1), 13 the centre
            // and 26 (x+1, y+1, l+1). Restore must decode it in the same way, or the saved bits
            // return to the wrong cells.
            const int16_t cx = int16_t(x - 1 + i % 3), cy = int16_t(y - 1 + (i / 3) % 3), cl = int16_t(l - 1 + i / 9);
            // Off the map the entry stays false, so Restore leaves it alone.
            if (!CellAt(cx, cy, cl)) continue;
            had[i] = (CellAt(cx, cy, cl)->flags & CELL_VEHICLE) != 0;
            SetCellVehicle(cx, cy, cl, 0);
        }
    }
    void Restore() const {
        for (int i = 0; i < 27; ++i) {
            const int16_t cx = int16_t(x - 1 + i % 3), cy = int16_t(y - 1 + (i / 3) % 3), cl = int16_t(l - 1 + i / 9);
            if (had[i] && CellAt(cx, cy, cl)) SetCellVehicle(cx, cy, cl, 1);
        }
    }
};

// Returns 0 for a bad vehicle or direction, -1 when nothing needs to turn and 1 after a turn. The
// first two leave before anything is written, so callers can charge points on 1 alone.
int16_t Turn(int16_t v, int16_t direction, bool sound) {
    const int16_t old = GetVehicleFacing(v);
    int16_t x, y, l;
    if (old < 0 || direction < 0 || direction > 7 || !GetVehicleCell(v, &x, &y, &l)) return 0;
    if (direction == old) return -1;
    SetVehicleFacing(v, direction);
    const int16_t crew = GetVehicleCrewCount(v);
    for (int16_t i = 0; i < crew; ++i)
        if (MsnChar* c = MsnCharAt(GetVehicleCrewMember(v, i))) {
            // The crew turn with their vehicle, so their own facing still agrees with it when the
            // vehicle is next used.
            c->facing = direction;
            c->vehicleHeading = direction;
        }
    PrimRefreshSight(1);
    // A negative quadrant falls back to class 0, so the sprite number never starts from a negative
    // class.
    const int16_t cls = GetVehicleQuadrant(v);
    SelectTurretTool(VehicleSpriteFor(cls < 0 ? 0 : cls, direction));
    PlaceVehicleAt(x, y, l);
    VehicleBlock block{x, y, l};
    // The bits are saved after the vehicle has been placed, so Restore brings back the placed
    // state. The view refresh and the animation below run with the bits off.
    block.Clear();
    PrimRefreshView(0);
    // Picks the shorter way round. From 6 to 1, k is (1 - 6) & 7 = 3, so it goes clockwise through
    // 7, 0, 1. From 1 to 6, k is 5 and it goes back through 0, 7, 6. A half turn, k = 4, goes
    // clockwise.
    const int16_t k = int16_t((direction - old) & 7);
    const bool clockwise = k >= 1 && k <= 4;
    if (sound) PlayPlayerSideSound(ACTION_TURN_TNK);
    for (int16_t f = old; f != direction;) {
        // Adding 7 and masking is one step back, which keeps the value in 0..7 without a negative
        // number in between.
        f = int16_t((f + (clockwise ? 1 : 7)) & 7);
        AnimateVehicle(v, f, clockwise ? 1 : 0);
    }
    block.Restore();
    return 1;
}

// These boxes flag faults in the data or the order; the log keeps them
// where nobody is there to read the box.
void VehicleErrorBox(const char* text, const char* caption) {
    LOG_ERR(text);
    plat::MessageBox(text, caption, 0);
}

}  // namespace

int16_t VehicleSpriteFor(int16_t vehicleClass, int16_t facing) {
    // Facing 4 has the lowest base, and each further facing adds 10, wrapping from 7 to 0. Class 1
    // at facing 2 gives 16 + 61 = 77.
    return int16_t(vehicleClass * 16 + kSpriteBase[facing & 7]);
}

int16_t prim_EnterTank(int16_t s, int16_t, int16_t, int16_t) {
    MsnChar* c = MsnCharAt(s);
    if (!c) return -1;
    if (PrimExhausted(s, 1) || PrimPointSaveRefuses(s, kEnterCost, 1)) return -1;
    if (!CanSoldierAct(s)) return 0;
    const int16_t v = FindVehicleNear(c->cell[0], c->cell[1], c->cell[2], 1);
    if (v < 0) return 0;
    if (GetVehicleDisabled(v)) {
        PrimVoice(s, kVoiceRefuse);
        PrimShowText(kTextVehicleDestroyed);
        return -1;
    }
    int16_t vx, vy, vl;
    if (!GetVehicleCell(v, &vx, &vy, &vl)) return 0;
    const int16_t crew = GetVehicleCrewCount(v);
    if (crew > 0) {
        // The enmity test asks the first living crewman: a dead one guards
        // nothing.
        int16_t first = GetVehicleCrewMember(v, 0);
        if (first < 0) {
            VehicleErrorBox("crewunit doesn't exist", "***ERROR***");
        } else {
            // If nobody in the crew is present, the loop ends on the last man and the test below
            // fails, so a vehicle holding only dead men can still be entered.
            for (int16_t i = 0; i < crew && !IsSoldierPresent(first); ++i) first = GetVehicleCrewMember(v, i);
            if (IsSoldierPresent(first) && AreEnemies(s, first)) {
                // Trying to board a vehicle held by the enemy costs the soldier his life. This is
                // decided before the test for a full crew, so a full enemy vehicle kills him too.
                SetSoldierBodyCells(s, 0);
                c->damage = 100;
                KillSoldier(s);
                PrimRefreshSight(0);
                PrimRefreshView(1);
                PrimShowText(kTextVehicleEnemyCrew);
                return -1;
            }
        }
    }
    if (crew >= kVehicleMaxCrew) {
        PrimVoice(s, kVoiceRefuse);
        PrimShowText(kTextVehicleFull);
        return -1;
    }
    PlayPlayerSideSound(ACTION_ENTER_TNK);
    // His body cells are released before he joins the crew, so no cell stays blocked by a man who
    // is now inside.
    SetSoldierBodyCells(s, 0);
    AddCharacterToVehicle(s, v);
    PrimPayPoints(s, kEnterCost);
    PrimRefreshSight(0);
    PrimRefreshView(1);
    return 1;
}

int16_t prim_ExitTank(int16_t s, int16_t x, int16_t y, int16_t z) {
    MsnChar* c = MsnCharAt(s);
    if (!c) return -1;
    if (PrimPointSaveRefuses(s, kExitCost, 1)) return -1;
    if (c->captured || GetCharacterLink(s) >= 0) return 0;
    const int16_t v = VehicleOf(s);
    int16_t vx, vy, vl;
    if (v < 0 || !GetVehicleCell(v, &vx, &vy, &vl)) return 0;
    // Each axis may differ by one at most. From a vehicle at (10, 10, 1), the cell (11, 9, 2) is
    // near enough and (12, 10, 1) is not.
    if (std::abs(x - vx) > 1 || std::abs(y - vy) > 1 || std::abs(z - vl) > 1) {
        PrimVoice(s, kVoiceRefuse);
        RulesShowLocalMessage("Tile too far away!", 0, 1);
        return 0;
    }
    // The removal can still fail, so posture, cell and points are touched only after it.
    if (RemoveCharacterFromVehicle(s, x, y, z) < 0) return 0;
    c->posture = c->restorePosture = kPostureStanding;
    // Cell and previous cell are set alike, so no move from his old position is left over.
    c->cell[0] = c->prevCell[0] = x;
    c->cell[1] = c->prevCell[1] = y;
    c->cell[2] = c->prevCell[2] = z;
    PlaceCharacterAtCell(s, x, y, z);
    SetSoldierBodyCells(s, 1);
    PlayPlayerSideSound(ACTION_EXIT_TNK);
    PrimPayPoints(s, kExitCost);
    AnimQueueAddSoldier(s, 0);
    ModifyCharAnim(s);
    PrimRefreshSight(1);
    MarkCharacterForRedraw(s);
    PrimRefreshView(1);
    if (g_PanelState == 2) {
        TacticalView().CopyPanelMenuToScreen();
        TacticalView().RedrawPanelMinimap();
    }
    BlitView();
    return 1;
}

int16_t prim_LoadTank(int16_t s) {
    MsnChar* c = MsnCharAt(s);
    if (!c || PrimExhausted(s, 0)) return 0;
    if (PrimPointSaveRefuses(s, kLoadCost, 1)) return -1;
    const int16_t v = VehicleOf(s);
    // One round at a time: a loaded gun is refused, and the round moves from the ammunition count
    // to the loaded flag, which prim_FireTank uses up.
    if (v < 0 || !VehicleInUse(v) || GetVehicleLoaded(v)) return 0;
    if (GetVehicleAmmo(v) < 1) {
        const TeamRecord* side = TeamAt(CurrentSide);
        if (side && side->control == kControlComputer) RulesPostAIEvent(kAIPriorityOutOfAmmo, kAIOutOfAmmo, CurrentSide, side->soldier);
        return 0;
    }
    SetVehicleLoaded(v, 1);
    PlayPlayerSideSound(ACTION_LOAD_TNK);
    SetVehicleAmmo(v, int16_t(GetVehicleAmmo(v) - 1));
    PrimPayPoints(s, kLoadCost);
    return 1;
}

int16_t prim_TurnVehicle(int16_t v, int16_t direction) {
    const TeamRecord* side = TeamAt(CurrentSide);
    const int16_t a = side ? side->soldier : int16_t(-1);
    if (!MsnCharAt(a) || PrimExhausted(a, 0) || PrimPointSaveRefuses(a, kTurnCost, 0)) return 0;
    const int16_t r = Turn(v, direction, true);
    if (r != 1) return r;
    PrimPayPoints(a, kTurnCost);
    PrimRefreshView(1);
    return 1;
}

int16_t TurnVehicleForFire(int16_t v, int16_t direction) {
    const int16_t r = Turn(v, direction, false);
    if (r == 1) PrimRefreshView(1);
    return r;
}

int16_t prim_SecureTank(int16_t s, int16_t def) {
    MsnChar* c = MsnCharAt(s);
    if (!c || PrimExhausted(s, 0)) return -1;
    if (PrimPointSaveRefuses(s, kSecureCost, 1)) return -1;
    if (!IsSoldierAlive(s) || c->captured || GetCharacterLink(s) >= 0 || c->busy) return 0;
    const int16_t v = FindVehicleNear(c->cell[0], c->cell[1], c->cell[2], 1);
    if (v < 0) return 0;
    // A number that names no explosive (a damaged record, a peer's order)
    // changes nothing; a charge he does not carry is still fixed and only
    // reported missing below.
    if (def < 0 || def >= EquipDefCount(kCatExplosives)) return 0;
    const int16_t kind = GetExplosiveType(def);
    SetCellOccupied(c->cell[0], c->cell[1], c->cell[2], 0);
    const AnimSlot* slot = AnimSlotAt(s);
    AnimEngineSetIdleState(slot ? slot->animId : -1, 0, 0);
    SetCharAnim(s, 21, 0, c->facing, 0, 1);
    c->animDrift = 0;
    AnimateCharacter(s, 0);
    ReturnToRestPose(s);
    PlayUiSound(RandomRangeShown(2) < 1 ? 93 : 92);
    WaitTicks(8);
    PlayItemSound(3, 2, 4);
    PlayPlayerSideSound(ACTION_SECURE_TNK);
    if (kind != 2) {
        // The count is taken once and the list is emptied only after the loop, so the crew indexes
        // hold while the men are killed.
        const int16_t crew = GetVehicleCrewCount(v);
        for (int16_t i = 0; i < crew; ++i) {
            const int16_t m = GetVehicleCrewMember(v, i);
            if (!MsnCharAt(m)) continue;
            KillSoldier(m);
            PrimVoice(m, kVoiceDeath);
        }
        ClearVehicleCrew(v);
        for (int i = 0; i < 13; ++i) {
            ShakeView(16, 32);
            BlitView();
        }
    }
    // Kind 2 spares crew and vehicle, kind 4 kills the crew but leaves the vehicle usable, and the
    // others do both. KillObjectCrew keeps the same rule, so change them together.
    if (kind != 2 && kind != 4) SetVehicleDisabled(v, 1);
    const int16_t item = FindCarriedItemOfCategory(s, kCatExplosives, def);
    if (item < 0)
        VehicleErrorBox("no grenade found", "ERROR!");
    else
        RemoveCarriedItem(s, item);
    PrimPayPoints(s, kSecureCost);
    return 1;
}

int16_t KillObjectCrew(int16_t kind, int16_t v) {
    // A number with no vehicle also gives 1, so the result does not tell whether anything was hit.
    if (!VehicleAt(v)) return 1;
    if (kind != 2) {
        const int16_t crew = GetVehicleCrewCount(v);
        // Unlike prim_SecureTank, this does not call ClearVehicleCrew, which is one way
        // prim_EnterTank can meet dead men in a crew.
        for (int16_t i = 0; i < crew; ++i)
            if (MsnCharAt(GetVehicleCrewMember(v, i))) KillSoldier(GetVehicleCrewMember(v, i));
    }
    if (kind != 2 && kind != 4) SetVehicleDisabled(v, 1);
    return 1;
}
