/*
 * Answers the questions an order asks before it runs and settles its cost afterwards. An action
 * finds its row in the cost table or works out its own cost, has the soldier's points checked
 * against the row's rules, and pays in a separate step, so a refusal leaves the points untouched.
 * The reach helpers turn a soldier's facing into a wall slot and test whether a neighbour is one
 * step away. Soldier records and the blocking grid are shared state; the grid is altered during
 * the neighbour test and restored before it returns.
 */
#include "combat/prim_common.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "combat/anim_slots.h"
#include "combat/sight.h"
#include "combat/step_tests.h"
#include "combat/stop_bits.h"
#include "core/texts.h"
#include "map/cells.h"
#include "map/edit.h"
#include "map/queries.h"
#include "platform/platform.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/predicates.h"
#include "rules/upward.h"
#include "rules/tactical_screen.h"
#include "sound/voices.h"


namespace {

// The voice bit has an effect only together with the exhausted bit, because PrimCheckPoints reads
// it inside that branch.
constexpr uint16_t XV = kRuleExhausted | kRuleExhaustedVoice;
constexpr uint16_t X = kRuleExhausted;
constexpr uint16_t S = kRulePointSave;
constexpr uint16_t Z = kRuleBelowZero;

// Searched from the top, and the first range holding the code wins, so rows must not overlap.
// Ranges such as the artillery and medic calls depend on the numeric order of the action codes.
const ActionCostRow kCostRows[] = {
    {ACTION_STAND, ACTION_PRONE, -1, XV | S},   // 4 between prone and standing, else 2
    {ACTION_MOVE, ACTION_MOVE, -1, XV | S},     // per step: terrain, turns, stance, doors
    {ACTION_LOAD, ACTION_LOAD, -1, Z | S},      // the held firearm's RT
    {ACTION_UNLOAD, ACTION_UNLOAD, 0, Z},
    {ACTION_UNJAM, ACTION_UNJAM, 25, Z | S},
    {ACTION_FIRSTAID, ACTION_FIRSTAID, -1, S | kRuleSaveVoice},   // 7 for a medic, else 15
    {ACTION_LOOK, ACTION_LOOK, 5, XV | S},
    {ACTION_DOOR, ACTION_DOOR, 4, X | S},
    {ACTION_CUTWIRE, ACTION_CUTWIRE, 20, XV | S},
    {ACTION_ITEM, ACTION_ITEM, 0, 0},
    {ACTION_MAN_TO_MAN, ACTION_MAN_TO_MAN, 0, 0},
    {ACTION_MAN_TO_CAN, ACTION_MAN_TO_CAN, 0, 0},
    {ACTION_EXPLODE, ACTION_EXPLODE, 22, XV | S},
    {ACTION_PICKUP, ACTION_PICKUP, 20, XV | S},
    {ACTION_DROPOFF, ACTION_DROPOFF, 8, XV | S},
    {ACTION_MACHINE, ACTION_MACHINE, -1, 0},    // 16 to set up, 26 to take down, no checks
    {ACTION_MOTIVATE, ACTION_MOTIVATE, 25, XV | S},
    {ACTION_SURRENDER, ACTION_SURRENDER, 50, XV | S},
    {ACTION_SECURE_TNK, ACTION_SECURE_TNK, 30, X | S},
    {ACTION_ENTER_TNK, ACTION_ENTER_TNK, 24, XV | S},
    {ACTION_EXIT_TNK, ACTION_EXIT_TNK, 16, S},
    {ACTION_LOAD_TNK, ACTION_LOAD_TNK, 15, X | S},
    // A soldier on foot pays 1 a step with these rules; a vehicle's turn
    // costs its crew's soldier 5 with a silent point-save refusal.
    {ACTION_TURN, ACTION_TURN, -1, XV | S},
    {ACTION_CALL_ARTILLERY_1, ACTION_CALL_MEDIC, 40, XV | S},
    {ACTION_INITIATE_ARTILLERY_1, ACTION_INITIATE_MEDIC, 0, 0},
    {ACTION_CHANGE_WEAPON, ACTION_CHANGE_WEAPON, 0, 0},
    {ACTION_FIRE_GUN, ACTION_FIRE_GUN, -1, XV},   // 20 aimed, else 12
    {ACTION_FIRE_TANK, ACTION_FIRE_TANK, 26, X},
    {ACTION_HAND_TO_HAND, ACTION_HAND_TO_HAND, -1, XV},   // the winner of an exchange pays
    {ACTION_COLLAPSE, ACTION_STAND_IDLE, 0, 0},
    {ACTION_DEBUG_AP, ACTION_DEBUG_UNIFORM, 0, 0},
};

}  // namespace

void PrimShowText(int16_t text) {
    const std::string t = TextLine(text);
    RulesShowLocalMessage(t.c_str(), 0, 1);
}

std::string PrimFormatText(int16_t text, int32_t number, const char* name) {
    const std::string format = TextLine(text);
    std::string out;
    // Only this text takes a name as its second argument; any other text is formatted with the
    // number alone.
    const bool withName = text == kTextNetReaction;
    const int16_t ok = withName ? FormatText(&out, format.c_str(), {number, name ? name : ""})
                                : FormatText(&out, format.c_str(), {number});
    // A format without a percent sign counts as failed even if formatting succeeded, since the
    // number would be missing from the result.
    if (ok && format.find('%') != std::string::npos) return out;
    // The data's wording failed (or holds no conversion): ours.
    const char* fallback = withName ? "Turn %d: a reaction against %s." : "First aid done, damage now %d.";
    if (withName) FormatText(&out, fallback, {number, name ? name : ""});
    else FormatText(&out, fallback, {number});
    return out;
}

void PrimShowFormattedText(int16_t text, int32_t number, const char* name) {
    const std::string t = PrimFormatText(text, number, name);
    RulesShowLocalMessage(t.c_str(), 0, 1);
}

void PrimShowBox(int16_t text) { plat::MessageBox(TextLine(text), TextLine(kTextPrimCaption), 0); }

void PrimVoice(int16_t soldier, int16_t category) {
    if (MsnCharAt(soldier)) PlayVoice(soldier, category);
}

int16_t IsSeenByViewingSide(int16_t soldier) {
    const TeamRecord* view = TeamAt(ViewingSide);
    // The slot is checked before the shift, because a negative or too large shift count is
    // undefined.
    if (!view || soldier < 0 || soldier >= kMissionSlots) return 0;
    return (view->seenMask >> soldier) & 1u ? 1 : 0;
}

// A slot without a soldier counts as exhausted, but no voice is asked for.
int16_t PrimExhausted(int16_t s, int16_t voice) {
    const MsnChar* c = MsnCharAt(s);
    if (!c) return 1;
    if (c->ap >= 1) return 0;
    if (voice) PrimVoice(s, kVoiceRefuse);
    return 1;
}

int16_t PrimPointSaveRefuses(int16_t s, int16_t cost, int16_t showText) {
    const MsnChar* c = MsnCharAt(s);
    // One point must remain after paying: with 20 points a cost of 20 is refused (20 - 20 = 0),
    // while 21 points pass. With the flag off, the cost is not looked at.
    if (!c) return 1;
    // Wide arithmetic: a large cost never wraps into a pass.
    if (!c->pointSave || int32_t(c->ap) - int32_t(cost) >= 1) return 0;
    if (showText) PrimShowText(kTextNoPoints);
    return 1;
}

// The below-zero rule replaces the exhausted rule when both bits are set. Without point saving the
// cost itself refuses nothing: a soldier with 1 point may start an action costing 25.
int16_t PrimCheckPoints(int16_t s, int16_t cost, uint16_t rules) {
    const MsnChar* c = MsnCharAt(s);
    if (!c) return 0;
    if (rules & kRuleBelowZero) {
        if (c->ap < 0) return 0;
    } else if (rules & kRuleExhausted) {
        if (PrimExhausted(s, (rules & kRuleExhaustedVoice) ? 1 : 0)) return 0;
    }
    if (rules & kRulePointSave) {
        // Both save bits suppress the text, but only the voice bit makes him speak.
        const bool quiet = (rules & (kRuleSaveVoice | kRuleSaveSilent)) != 0;
        if (PrimPointSaveRefuses(s, cost, quiet ? 0 : 1)) {
            if (rules & kRuleSaveVoice) PrimVoice(s, kVoiceRefuse);
            return 0;
        }
    }
    return 1;
}

void PrimPayPoints(int16_t s, int16_t cost) {
    MsnChar* c = MsnCharAt(s);
    if (!c) return;
    // Subtracted in 32 bits and then clamped, so the result cannot wrap. 1 point less a cost of 25
    // is stored as -24, which later fails both the exhausted and the below-zero rule.
    const int32_t left = int32_t(c->ap) - cost;
    c->ap = int16_t(std::clamp<int32_t>(left, INT16_MIN, INT16_MAX));
}

// The opposite answer to PrimPointSaveRefuses, without a text. A missing soldier gives 0 here and
// 1 there, which means no in both cases.
int16_t PrimPointsAbove(int16_t s, int16_t n) {
    const MsnChar* c = MsnCharAt(s);
    if (!c) return 0;
    return !c->pointSave || int32_t(c->ap) - int32_t(n) >= 1 ? 1 : 0;
}

// Slots 1 and 2 belong to one cell but are shared with its neighbour: facing 3 from (10, 5) and
// facing 7 from (11, 5) both give slot 1 of (11, 5). The outputs are written only on success.
int16_t GetFacingSlot(int16_t s, int16_t raise, int16_t* x, int16_t* y, int16_t* level, int16_t* slot) {
    const MsnChar* c = MsnCharAt(s);
    if (!c) return 0;
    int16_t cx = c->cell[0], cy = c->cell[1], cl = c->cell[2], sl = 0;
    switch (c->facing) {
        case 1: sl = 2; break;
        case 3: sl = 1, ++cx; break;
        case 5: sl = 2, ++cy; break;
        case 7: sl = 1; break;
        default: return 0;
    }
    if (cx < 0 || cx >= kMapWidth || cy < 0 || cy >= kMapHeight || cl < 0 || cl >= kMapLevels) return 0;
    if (raise) {
        // The raise depends on the ground the soldier stands on, not on the cell owning the slot,
        // which may be the next one.
        const int16_t k = GetCellBaseClass(c->cell[0], c->cell[1], c->cell[2]);
        if (k == 2 || k == 4 || k == 6 || k == 8) ++cl;
        if (cl >= kMapLevels) return 0;
    }
    *x = cx, *y = cy, *level = cl, *slot = sl;
    return 1;
}

int16_t GetFacingCuttableWire(int16_t s, int16_t* x, int16_t* y, int16_t* level, int16_t* slot) {
    // Found in locals first, so the caller's variables stay unchanged when the answer is 0.
    int16_t cx, cy, cl, sl;
    if (!GetFacingSlot(s, 0, &cx, &cy, &cl, &sl) || !IsSlotWire(cx, cy, cl, sl)) return 0;
    if (GetSpecialTileIndex(cx, cy, cl, sl) < 0) return 0;
    *x = cx, *y = cy, *level = cl, *slot = sl;
    return 1;
}

int16_t GetFacingDoor(int16_t s, int16_t* x, int16_t* y, int16_t* level, int16_t* slot) {
    int16_t cx, cy, cl, sl;
    if (!GetFacingSlot(s, 1, &cx, &cy, &cl, &sl)) return 0;
    // The wall test's own value is kept and returned, so callers may get a non-zero answer other
    // than 1.
    const int16_t r = IsSlotWall(cx, cy, cl, sl);
    if (!r || GetSpecialTileIndex(cx, cy, cl, sl) < 0) return 0;
    *x = cx, *y = cy, *level = cl, *slot = sl;
    return r;
}

int16_t IsReachableNeighbour(int16_t s, int16_t t) {
    const MsnChar* a = MsnCharAt(s);
    const MsnChar* b = MsnCharAt(t);
    if (!a || !b || s == t) return 0;
    // The column his body stands in, as it was: putting the body back must
    // not add bits a body out of the grid never had.
    const int16_t bx = int16_t(3 * b->cell[0] + 1), by = int16_t(3 * b->cell[1] + 1);
    const uint32_t column = BlockingGrid ? BlockingGrid->Column(bx, by) : 0;
    // From here to the restoring loop the grid lacks his body, so no return may be placed in
    // between.
    SetSoldierBodyCells(t, 0);
    const int16_t d = DirectionTo(a->cell[0], a->cell[1], a->cell[2], b->cell[0], b->cell[1], b->cell[2]);
    int16_t nx = -1, ny = -1, nl = -1;
    // Two soldiers in the same x and y are excluded first: DirectionTo answers 0 for them, which
    // is also a real diagonal direction.
    const bool stepped = (a->cell[0] != b->cell[0] || a->cell[1] != b->cell[1]) &&
                         SB_CanStep(a->cell[0], a->cell[1], a->cell[2], d, 1, &nx, &ny, &nl, s) != 0;
    SetSoldierBodyCells(t, 1);
    // Must follow the call that sets the body again, so that the saved column has the last word on
    // every sub-level.
    if (BlockingGrid) {
        for (int16_t z = 0; z < kSubZ; ++z) {
            if ((column >> z) & 1u) BlockingGrid->SetStopBit(bx, by, z);
            else BlockingGrid->ClearStopBit(bx, by, z);
        }
    }
    // The level must match too, since a step may end on another level than the one the target
    // stands on.
    return stepped && nx == b->cell[0] && ny == b->cell[1] && nl == b->cell[2] ? 1 : 0;
}

const ActionCostRow* FindActionCostRow(int16_t code) {
    for (const ActionCostRow& r : kCostRows)
        if (code >= r.first && code <= r.last) return &r;
    return nullptr;
}

int16_t PrimCheckAction(int16_t s, int16_t code) {
    const ActionCostRow* r = FindActionCostRow(code);
    // A varying cost is stopped here; passed on, -1 would be tested as though it were a real cost.
    if (!r || r->cost < 0) return 0;
    return PrimCheckPoints(s, r->cost, r->rules);
}


void PrimRefreshView(int16_t blit) {
    TacticalView().RefreshView(blit);
}

// The redraw flag reaches only the team pass; the matrix is rebuilt before either visibility pass
// runs.
void PrimRefreshSight(int16_t redraw) {
    RefreshSightMatrix();
    UpdateTeamVisibility(redraw);
    UpdateLocalTeamVisibility();
}
