// The turn loop's outside calls as the programs link them: each goes
// straight to its routine. This unit is a library of its own, so the
// game's test program can put recording versions in its place.
#include "ai/ai.h"
#include "combat/ammo.h"
#include "combat/grenade.h"
#include "combat/items_doors.h"
#include "combat/movement.h"
#include "combat/stance.h"
#include "combat/support.h"
#include "combat/vehicles.h"
#include "combat/weapons.h"
#include "combat/wounds.h"
#include "game/mission.h"
#include "menu/game_dialog.h"
#include "rules/turns.h"
#include "rules/victory.h"

int16_t step::ChangeStance(int16_t s, int16_t stance) { return prim_ChangeStance(s, stance); }
int16_t step::MoveCharacter() { return prim_MoveCharacter(); }
int16_t step::ThrowGrenade(int16_t soldier, int16_t item, int16_t x, int16_t y, int16_t level) {
    return Target_ThrowGrenade(soldier, item, x, y, level);
}
int16_t step::Load(int16_t s) { return prim_Load(s); }
int16_t step::Unload(int16_t s) { return prim_Unload(s); }
int16_t step::Unjam(int16_t s) { return prim_Unjam(s); }
int16_t step::FirstAid(int16_t s, int16_t t) { return prim_FirstAid(s, t); }
int16_t step::Look(int16_t s) { return prim_Look(s); }
int16_t step::UseDoor(int16_t s) { return prim_UseDoor(s); }
int16_t step::CutWire(int16_t s) { return prim_CutWire(s); }
int16_t step::UseItem(int16_t s) { return prim_UseItem(s); }
int16_t step::ManToMan(int16_t s, int16_t t) { return prim_ManToMan(s, t); }
int16_t step::Explode(int16_t s, int16_t def, int16_t fuse) { return prim_Explode(s, def, fuse); }
int16_t step::PickUp(int16_t s, int16_t t) { return prim_PickUp(s, t); }
int16_t step::DropOff(int16_t s, int16_t x, int16_t y, int16_t z) { return prim_DropOff(s, x, y, z); }
int16_t step::UseMachine(int16_t s) { return prim_UseMachine(s); }
int16_t step::Motivate(int16_t s) { return prim_Motivate(s); }
void step::Surrender(int16_t s) { prim_Surrender(s); }
int16_t step::SecureTank(int16_t s, int16_t def) { return prim_SecureTank(s, def); }
int16_t step::EnterTank(int16_t s, int16_t x, int16_t y, int16_t z) { return prim_EnterTank(s, x, y, z); }
int16_t step::ExitTank(int16_t s, int16_t x, int16_t y, int16_t z) { return prim_ExitTank(s, x, y, z); }
int16_t step::LoadTank(int16_t s) { return prim_LoadTank(s); }
int16_t step::TurnVehicle(int16_t v, int16_t direction) { return prim_TurnVehicle(v, direction); }
int16_t step::TurnCharacter(int16_t s, int16_t direction) { return prim_TurnCharacter(s, direction); }
int16_t step::CallSupport(int16_t code, int16_t side, int16_t x, int16_t y, int16_t z) {
    return prim_CallSupport(code, side, x, y, z);
}
int16_t step::InitiateSupport(int16_t side) { return prim_InitiateSupport(side); }
void step::ChangeWeapon(int16_t side) { prim_ChangeWeapon(side); }
int16_t step::FireGun(int16_t s, int16_t x, int16_t y, int16_t z) { return prim_FireGun(s, x, y, z); }
int16_t step::FireTank(int16_t s, int16_t x, int16_t y, int16_t z) { return prim_FireTank(s, x, y, z); }
int16_t step::HandToHandCombat(int16_t s, int16_t t) { return prim_HandToHandCombat(s, t); }
int16_t step::Collapse(int16_t s) { return prim_Collapse(s); }
int16_t step::ResetStandAnim(int16_t s) { return prim_ResetStandAnim(s); }
int16_t step::ToggleFireMode(int16_t s) { return prim_ToggleFireMode(s); }
void step::DebugAP() { prim_DebugAP(); }
void step::DebugAmmo() { prim_DebugAmmo(); }
void step::DebugUniform() { prim_DebugUniform(); }
int16_t step::ShowGameDialog(const char* text, int16_t type, int16_t tactical) {
    return ::ShowGameDialog(text, type, tactical);
}
void step::RunAITurn(int32_t side) { ::RunAITurn(side); }
int16_t step::TacticalInputLoop() { return ::TacticalInputLoop(); }
int16_t step::CheckMissionEnd() { return ::CheckMissionEnd(); }
int16_t step::HandleChatMacro(int16_t menu, int16_t rows, const char* text, int16_t value, int16_t value2) {
    return ::HandleChatMacro(menu, rows, text, value, value2);
}
void step::SelectNextSoldier(int16_t direction) { ::SelectNextSoldier(direction); }
