// Hits and falls, played through the queue one step at a time.
#include <algorithm>

#include "anim/anim.h"
#include "combat/anim_slots.h"
#include "combat/prim_common.h"
#include "combat/stance.h"
#include "map/cells.h"
#include "map/characters.h"
#include "records/soldier.h"
#include "rules/rules.h"
#include "map/view.h"
#include "platform/platform.h"
#include "sound/voices.h"

namespace {

void ClearOccupied(int16_t slot) {
    int16_t x = 0, y = 0, l = 0;
    if (GetRegCharCell(slot, &x, &y, &l)) SetCellOccupied(x, y, l, 0);
}

void LetGo(MsnChar* c, int16_t slot) {
    // Only the soldier's own record lets go of the item; its entry in the item table is not
    // touched here.
    c->heldItem = -1;
    c->busy = 0;
    prim_DropProne(slot);
}

}  // namespace

void AnimateHitReaction(int16_t slot, int16_t direction, int16_t loops) {
    MsnChar* c = MsnCharAt(slot);
    // Slots from kFirstEffectSlot up are turned away; Detonate in ammo.cpp plays its explosion in
    // that one.
    if (!c || slot >= kFirstEffectSlot) return;
    // Read before LetGo puts him prone, so the animations start from the posture he was hit in.
    const int16_t postureIndex = GetSoldierPostureIndex(slot);
    const bool prone = postureIndex == 3;
    if (loops > 3) loops = 3;
    if (prone) loops = 1;
    ClearOccupied(slot);
    AnimQueueAddSoldier(slot, 0);
    RedrawCharAnimArea(slot, 0);
    const bool wasBusy = c->busy != 0;
    // The same limit of 80 puts a standing man down in ModifyCharAnim.
    const bool badly = c->damage >= 80;
    if (wasBusy || badly || prone) {
        c->busy = 0;
        if (!prone) SetCharAnim(slot, 46, GetSoldierWeaponClass(slot), c->facing, postureIndex, loops);
        // Eighths of a turn between the hit's direction and his facing, wrapped to 0 to 7.
        // Direction 0 and facing 7 give 1, within one step of his facing, so action 40; direction
        // 4 and facing 1 give 3, so 39.
        const int16_t diff = int16_t((direction - c->facing + 8) & 7);
        const int16_t action = (diff == 0 || diff == 1 || diff == 7) ? 40 : 39;
        SetCharAnim(slot, action, 0, c->facing, postureIndex, 1);
        LetGo(c, slot);
    } else {
        SetCharAnim(slot, 46, GetSoldierWeaponClass(slot), c->facing, postureIndex, loops);
    }
    // Needs the copy in wasBusy, as the fall has cleared busy by now. A man who was merely prone
    // gets voice 8.
    PlayVoice(slot, (wasBusy || badly) ? 2 : 8);
    RunAnimQueue(1);
}

void AnimateFall(int16_t slot) {
    MsnChar* c = MsnCharAt(slot);
    if (!c || slot >= kFirstEffectSlot) return;
    ClearOccupied(slot);
    AnimQueueAddSoldier(slot, 0);
    RedrawCharAnimArea(slot, 0);
    SetCharAnim(slot, 38, 0, c->facing, GetSoldierPostureIndex(slot), 1);
    // Follows SetCharAnim, which needs the posture he falls from.
    LetGo(c, slot);
    RunAnimQueue(1);
}

void ShowFallenPose(int16_t slot) {
    MsnChar* c = MsnCharAt(slot);
    if (!c || slot >= kFirstEffectSlot) return;
    AnimQueueAddSoldier(slot, 0);
    SetCharAnim(slot, 38, 0, c->facing, GetSoldierPostureIndex(slot), 1);
    // Jumps near the end of the fall instead of playing it: 12 frames give frame 10. The count has
    // to be asked after SetCharAnim, so that it is the fall's own.
    AnimEngineSetCurrFrame(slot, AnimEngineGetTotalFrames(slot) - 2);
    AnimEngineSetIdleState(slot, 1, 0);
}

void ModifyCharAnim(int16_t slot) {
    MsnChar* c = MsnCharAt(slot);
    if (!c || slot >= kFirstEffectSlot) return;
    int16_t weapon = GetSoldierWeaponClass(slot);
    // A badly hurt standing man is put down first. His hand is then empty, so the weapon class is
    // read again, and the tests below look at his posture afresh.
    if (c->posture == kPostureStanding && c->damage >= 80) {
        prim_DropProne(slot);
        c->heldItem = -1;
        c->busy = 0;
        weapon = GetSoldierWeaponClass(slot);
    }
    // Prone gives 8; kneeling gives 4, or 12 with mode 2 when busy. The link is looked at only for
    // the remaining postures, where it turns 5 into 48 without a weapon class.
    int16_t action = 5, mode = 0;
    if (c->posture == kPostureProne) {
        action = 8;
    } else if (c->posture == kPostureKneeling) {
        action = c->busy ? 12 : 4;
        mode = c->busy ? 2 : 0;
    } else if (GetCharacterLink(slot) >= 0) {
        action = 48;
        weapon = 0;
    }
    // Without a used placement the engine is left alone, but the record below still takes the
    // chosen action.
    if (IsPlacementSlotUsed(slot)) {
        int16_t x = 0, y = 0, l = 0;
        GetRegCharCell(slot, &x, &y, &l);
        int32_t sx = 0, sy = 0;
        GetCharacterScreenPos(slot, &sx, &sy);
        const AnimTriple pos{sx, sy, 0};
        AnimEngineAnimObjSetPos(slot, 1, &pos);
        const int32_t group = c->spriteType + 1;
        if (!AnimEngineAddIdxEntry(slot, 1, &group, action, weapon, AnimDirectionKey(c->facing), mode, 1))
            plat::MessageBox("Warning: AnimEngineAddIdxEntry Failed", "ModifyCharAnim Error", 0);
        AnimEngineSetIdleState(slot, 0, 0);
        AnimEngineUpdate();
        AnimEngineSetIdleState(slot, 1, 0);
        AnimEngineSetCurrFrame(slot, AnimEngineGetTotalFrames(slot) - 2);
    }
    c->animAction = action;
    c->animWeapon = weapon;
    c->animMode = mode;
    if (AnimSlot* a = AnimSlotAt(slot)) a->restPose = 0;
}

namespace {
// The slot's box widened to take in the frame the engine holds for it.
void TakeInCurrentFrame(int16_t slot, AnimSlot& a) {
    // The old edges are saved first because UpdateAnimSlotRect overwrites the box. An old span of
    // 10 to 30 and a new one of 5 to 20 give x 5 and width 25. The corner is stored last, since
    // the size is worked out from the new frame's corner.
    const int32_t left = a.rectX, top = a.rectY, right = left + a.rectW, bottom = top + a.rectH;
    UpdateAnimSlotRect(slot);
    const int32_t l = std::min(left, a.rectX), t = std::min(top, a.rectY);
    a.rectW = int16_t(std::max(right, a.rectX + a.rectW) - l);
    a.rectH = int16_t(std::max(bottom, a.rectY + a.rectH) - t);
    a.rectX = l;
    a.rectY = t;
}
}  // namespace

void ReturnToRestPose(int16_t slot) {
    if (!MsnCharAt(slot) || slot >= kFirstEffectSlot) return;
    AnimSlot* a = AnimSlotAt(slot);
    // Settled once, before the pose changes; it also covers a missing slot, so the uses of a below
    // need no test.
    const bool seen = a && IsSeenByViewingSide(slot) && GetSoldierSlotFrame(slot);
    // The view is drawn again under the last frame on the screen, the one
    // the player drew (its box kept in the slot, with the pixel of margin
    // the player draws again around it) or the one the engine holds (shown
    // at the end of some actions), and under the idle pose, which stands
    // where he stands now (a man put down).
    if (seen) {
        a->rectX -= 1, a->rectY -= 1;
        a->rectW = int16_t(a->rectW + 2), a->rectH = int16_t(a->rectH + 2);
        TakeInCurrentFrame(slot, *a);
    }
    ModifyCharAnim(slot);
    if (!seen) return;
    TakeInCurrentFrame(slot, *a);
    RedrawAnimSlotArea(slot, 1);
    // Shrinks the box to the idle frame only after the redraw, which needs the widened one.
    UpdateAnimSlotRect(slot);
}

void ShowRestPose(int16_t slot) {
    MsnChar* c = MsnCharAt(slot);
    if (!c || slot >= kFirstEffectSlot) return;
    // ModifyCharAnim would put this man down and empty his hand, so he is left as he is.
    if (c->posture == kPostureStanding && c->damage >= 80) return;
    // ReturnToRestPose writes the idle action over these three. Putting them back keeps the record
    // on the action he was in while the screen shows him at rest.
    const int16_t action = c->animAction, weapon = c->animWeapon, mode = c->animMode;
    ReturnToRestPose(slot);
    c->animAction = action;
    c->animWeapon = weapon;
    c->animMode = mode;
    // Has to come last, as ModifyCharAnim clears the flag on the way.
    if (AnimSlot* a = AnimSlotAt(slot)) a->restPose = 1;
}
