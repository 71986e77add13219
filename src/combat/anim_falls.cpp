// Hits and falls, played through the queue one step at a time.
#include "anim/anim.h"
#include "combat/anim_slots.h"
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
    c->heldItem = -1;
    c->busy = 0;
    prim_DropProne(slot);
}

}  // namespace

void AnimateHitReaction(int16_t slot, int16_t direction, int16_t loops) {
    MsnChar* c = MsnCharAt(slot);
    if (!c || slot >= kFirstEffectSlot) return;
    const int16_t postureIndex = GetSoldierPostureIndex(slot);
    const bool prone = postureIndex == 3;
    if (loops > 3) loops = 3;
    if (prone) loops = 1;
    ClearOccupied(slot);
    AnimQueueAddSoldier(slot, 0);
    RedrawCharAnimArea(slot, 0);
    const bool wasBusy = c->busy != 0;
    const bool badly = c->damage >= 80;
    if (wasBusy || badly || prone) {
        c->busy = 0;
        if (!prone) SetCharAnim(slot, 46, GetSoldierWeaponClass(slot), c->facing, postureIndex, loops);
        const int16_t diff = int16_t((direction - c->facing + 8) & 7);
        const int16_t action = (diff == 0 || diff == 1 || diff == 7) ? 40 : 39;
        SetCharAnim(slot, action, 0, c->facing, postureIndex, 1);
        LetGo(c, slot);
    } else {
        SetCharAnim(slot, 46, GetSoldierWeaponClass(slot), c->facing, postureIndex, loops);
    }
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
    LetGo(c, slot);
    RunAnimQueue(1);
}

void ShowFallenPose(int16_t slot) {
    MsnChar* c = MsnCharAt(slot);
    if (!c || slot >= kFirstEffectSlot) return;
    AnimQueueAddSoldier(slot, 0);
    SetCharAnim(slot, 38, 0, c->facing, GetSoldierPostureIndex(slot), 1);
    AnimEngineSetCurrFrame(slot, AnimEngineGetTotalFrames(slot) - 2);
    AnimEngineSetIdleState(slot, 1, 0);
}

void ModifyCharAnim(int16_t slot) {
    MsnChar* c = MsnCharAt(slot);
    if (!c || slot >= kFirstEffectSlot) return;
    int16_t weapon = GetSoldierWeaponClass(slot);
    if (c->posture == kPostureStanding && c->damage >= 80) {
        prim_DropProne(slot);
        c->heldItem = -1;
        c->busy = 0;
        weapon = GetSoldierWeaponClass(slot);
    }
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
}
