// Stand-ins for soldier actions and combat until they are built.
#include "combat/combat.h"
#include "combat/sight.h"
#include "combat/stop_bits.h"
#include "map/cells.h"
#include "map/queries.h"
#include "records/team.h"
#include "map/characters.h"
#include "map/map.h"
#include "records/soldier.h"
#include "rules/rules.h"

int16_t Target_ReadInDmgAreas() { return 1; }
// Until the soldier rules exist a killed soldier only has death's damage.
void KillSoldier(int16_t soldier) {
    if (MsnChar* c = MsnCharAt(soldier)) c->damage = 100;
}
void ClearSoldierByteFlags() {}

// Reactions and mines: nobody reacts, nothing lies in the mover's way.
int32_t DetectReaction(int16_t) { return -1; }
int32_t CheckReactionCell() { return -1; }
int32_t CheckReactionArea() { return -1; }


// Soldier actions not built yet: each refuses and changes nothing, so an
// order runs as "nothing happened" and the turn goes on.
#include "combat/primitives.h"

int16_t prim_ChangeStance(int16_t, int16_t) { return 0; }
int16_t prim_TurnCharacter(int16_t, int16_t) { return 0; }
int16_t prim_Look(int16_t) { return 0; }
int16_t prim_MoveCharacter() { return 0; }
int16_t prim_Load(int16_t) { return 0; }
int16_t prim_Unload(int16_t) { return 0; }
int16_t prim_Unjam(int16_t) { return 0; }
int16_t prim_ToggleFireMode(int16_t) { return 0; }
int16_t prim_Collapse(int16_t) { return 0; }
int16_t prim_HandToHandCombat(int16_t, int16_t) { return 0; }
void WorsenWounds() {}
void CountDownFuses() {}
void DetonateExplosives() {}
int16_t prim_TurnVehicle(int16_t, int16_t) { return 0; }
int16_t prim_FirstAid(int16_t, int16_t) { return 0; }
int16_t prim_UseDoor(int16_t) { return 0; }
int16_t prim_CutWire(int16_t) { return 0; }
int16_t prim_UseItem(int16_t) { return 0; }
int16_t prim_ManToMan(int16_t, int16_t) { return 0; }
int16_t prim_Explode(int16_t, int16_t, int16_t) { return 0; }
int16_t prim_PickUp(int16_t, int16_t) { return 0; }
int16_t prim_DropOff(int16_t, int16_t, int16_t, int16_t) { return 0; }
int16_t prim_UseMachine(int16_t) { return 0; }
int16_t prim_Motivate(int16_t) { return 0; }
int16_t prim_Surrender(int16_t) { return 0; }
int16_t prim_SecureTank(int16_t, int16_t) { return 0; }
int16_t prim_EnterTank(int16_t, int16_t, int16_t, int16_t) { return 0; }
int16_t prim_ExitTank(int16_t, int16_t, int16_t, int16_t) { return 0; }
int16_t prim_LoadTank(int16_t) { return 0; }
int16_t prim_CallSupport(int16_t, int16_t, int16_t, int16_t, int16_t) { return 0; }
int16_t prim_InitiateSupport(int16_t) { return 0; }
int16_t prim_ChangeWeapon(int16_t) { return 0; }
int16_t prim_FireGun(int16_t, int16_t, int16_t, int16_t) { return 0; }
int16_t prim_FireTank(int16_t, int16_t, int16_t, int16_t) { return 0; }
int16_t prim_ResetStandAnim(int16_t) { return 0; }
int16_t prim_DebugAP() { return 0; }
int16_t prim_DebugAmmo() { return 0; }
int16_t prim_DebugUniform() { return 0; }
int16_t Target_ThrowGrenade(int16_t, int16_t, int16_t, int16_t, int16_t) { return 0; }
// A click on an enemy is an ordinary shot until the attack choice exists.
int16_t Target_ChooseAttackAction() { return 61; }
int16_t Target_IsInThrowRange(int16_t, int16_t, int16_t, int16_t, int16_t) { return 1; }
// Until the tests exist every soldier may change stance and move mode, and
// nothing else is offered.
int16_t prim_CanChangeStance(int16_t, int16_t) { return 1; }
int16_t prim_CanWalk(int16_t) { return 1; }
int16_t prim_CanRun(int16_t) { return 1; }
int16_t prim_CanCrawl(int16_t) { return 1; }
int16_t prim_CanFirstAid(int16_t) { return 0; }
int16_t prim_CanUseDoor(int16_t) { return 0; }
int16_t prim_CanCutWire(int16_t) { return 0; }
int16_t prim_CanLoad(int16_t) { return 0; }
int16_t prim_CanPickUp(int16_t) { return 0; }
int16_t prim_CanPickUpHere(int16_t) { return 0; }
int16_t prim_CanExplode(int16_t) { return 0; }
int16_t prim_CanRadio(int16_t) { return 0; }
int16_t prim_CanUseMachine(int16_t) { return 0; }
int16_t prim_CanMotivate(int16_t) { return 0; }
int16_t prim_CanSurrender(int16_t) { return 0; }
int16_t prim_CanUseItem(int16_t) { return 0; }
int16_t prim_CanManToMan(int16_t) { return 0; }
int16_t prim_CanEnterVehicle(int16_t) { return 0; }
int16_t prim_CanSecureVehicle(int16_t) { return 0; }
int16_t prim_CanExitVehicle(int16_t) { return 0; }
int16_t prim_CanLoadVehicle(int16_t) { return 0; }
