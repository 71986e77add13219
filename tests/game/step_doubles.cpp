#include "step_doubles.h"

#include "game/mission.h"
#include "platform/platform.h"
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
#include "menu/game_dialog.h"
#include "rules/turns.h"
#include "rules/victory.h"

StepDoubles RealSteps() {
    StepDoubles s{};
    s.ChangeStance = prim_ChangeStance;
    s.MoveCharacter = prim_MoveCharacter;
    s.ThrowGrenade = Target_ThrowGrenade;
    s.Load = prim_Load;
    s.Unload = prim_Unload;
    s.Unjam = prim_Unjam;
    s.FirstAid = prim_FirstAid;
    s.Look = prim_Look;
    s.UseDoor = prim_UseDoor;
    s.CutWire = prim_CutWire;
    s.UseItem = prim_UseItem;
    s.ManToMan = prim_ManToMan;
    s.Explode = prim_Explode;
    s.PickUp = prim_PickUp;
    s.DropOff = prim_DropOff;
    s.UseMachine = prim_UseMachine;
    s.Motivate = prim_Motivate;
    s.Surrender = prim_Surrender;
    s.SecureTank = prim_SecureTank;
    s.EnterTank = prim_EnterTank;
    s.ExitTank = prim_ExitTank;
    s.LoadTank = prim_LoadTank;
    s.TurnVehicle = prim_TurnVehicle;
    s.TurnCharacter = prim_TurnCharacter;
    s.CallSupport = prim_CallSupport;
    s.InitiateSupport = prim_InitiateSupport;
    s.ChangeWeapon = prim_ChangeWeapon;
    s.FireGun = prim_FireGun;
    s.FireTank = prim_FireTank;
    s.HandToHandCombat = prim_HandToHandCombat;
    s.Collapse = prim_Collapse;
    s.ResetStandAnim = prim_ResetStandAnim;
    s.ToggleFireMode = prim_ToggleFireMode;
    s.DebugAP = prim_DebugAP;
    s.DebugAmmo = prim_DebugAmmo;
    s.DebugUniform = prim_DebugUniform;
    s.ShowGameDialog = ShowGameDialog;
    s.RunAITurn = RunAITurn;
    s.TacticalInputLoop = TacticalInputLoop;
    s.CheckMissionEnd = CheckMissionEnd;
    s.HandleChatMacro = HandleChatMacro;
    s.SelectNextSoldier = SelectNextSoldier;
    return s;
}

StepDoubles g_StepDoubles = RealSteps();

void ResetStepDoubles() { g_StepDoubles = RealSteps(); }
KEZ_REGISTER_TEST_RESET(g_stepDoublesResetRegistered, Game, &ResetStepDoubles);

int16_t step::ChangeStance(int16_t s, int16_t stance) { return g_StepDoubles.ChangeStance(s, stance); }
int16_t step::MoveCharacter() { return g_StepDoubles.MoveCharacter(); }
int16_t step::ThrowGrenade(int16_t soldier, int16_t item, int16_t x, int16_t y, int16_t level) {
    return g_StepDoubles.ThrowGrenade(soldier, item, x, y, level);
}
int16_t step::Load(int16_t s) { return g_StepDoubles.Load(s); }
int16_t step::Unload(int16_t s) { return g_StepDoubles.Unload(s); }
int16_t step::Unjam(int16_t s) { return g_StepDoubles.Unjam(s); }
int16_t step::FirstAid(int16_t s, int16_t t) { return g_StepDoubles.FirstAid(s, t); }
int16_t step::Look(int16_t s) { return g_StepDoubles.Look(s); }
int16_t step::UseDoor(int16_t s) { return g_StepDoubles.UseDoor(s); }
int16_t step::CutWire(int16_t s) { return g_StepDoubles.CutWire(s); }
int16_t step::UseItem(int16_t s) { return g_StepDoubles.UseItem(s); }
int16_t step::ManToMan(int16_t s, int16_t t) { return g_StepDoubles.ManToMan(s, t); }
int16_t step::Explode(int16_t s, int16_t def, int16_t fuse) { return g_StepDoubles.Explode(s, def, fuse); }
int16_t step::PickUp(int16_t s, int16_t t) { return g_StepDoubles.PickUp(s, t); }
int16_t step::DropOff(int16_t s, int16_t x, int16_t y, int16_t z) { return g_StepDoubles.DropOff(s, x, y, z); }
int16_t step::UseMachine(int16_t s) { return g_StepDoubles.UseMachine(s); }
int16_t step::Motivate(int16_t s) { return g_StepDoubles.Motivate(s); }
void step::Surrender(int16_t s) { g_StepDoubles.Surrender(s); }
int16_t step::SecureTank(int16_t s, int16_t def) { return g_StepDoubles.SecureTank(s, def); }
int16_t step::EnterTank(int16_t s, int16_t x, int16_t y, int16_t z) { return g_StepDoubles.EnterTank(s, x, y, z); }
int16_t step::ExitTank(int16_t s, int16_t x, int16_t y, int16_t z) { return g_StepDoubles.ExitTank(s, x, y, z); }
int16_t step::LoadTank(int16_t s) { return g_StepDoubles.LoadTank(s); }
int16_t step::TurnVehicle(int16_t v, int16_t direction) { return g_StepDoubles.TurnVehicle(v, direction); }
int16_t step::TurnCharacter(int16_t s, int16_t direction) { return g_StepDoubles.TurnCharacter(s, direction); }
int16_t step::CallSupport(int16_t code, int16_t side, int16_t x, int16_t y, int16_t z) {
    return g_StepDoubles.CallSupport(code, side, x, y, z);
}
int16_t step::InitiateSupport(int16_t side) { return g_StepDoubles.InitiateSupport(side); }
void step::ChangeWeapon(int16_t side) { g_StepDoubles.ChangeWeapon(side); }
int16_t step::FireGun(int16_t s, int16_t x, int16_t y, int16_t z) { return g_StepDoubles.FireGun(s, x, y, z); }
int16_t step::FireTank(int16_t s, int16_t x, int16_t y, int16_t z) { return g_StepDoubles.FireTank(s, x, y, z); }
int16_t step::HandToHandCombat(int16_t s, int16_t t) { return g_StepDoubles.HandToHandCombat(s, t); }
int16_t step::Collapse(int16_t s) { return g_StepDoubles.Collapse(s); }
int16_t step::ResetStandAnim(int16_t s) { return g_StepDoubles.ResetStandAnim(s); }
int16_t step::ToggleFireMode(int16_t s) { return g_StepDoubles.ToggleFireMode(s); }
void step::DebugAP() { g_StepDoubles.DebugAP(); }
void step::DebugAmmo() { g_StepDoubles.DebugAmmo(); }
void step::DebugUniform() { g_StepDoubles.DebugUniform(); }
int16_t step::ShowGameDialog(const char* text, int16_t type, int16_t tactical) {
    return g_StepDoubles.ShowGameDialog(text, type, tactical);
}
void step::RunAITurn(int32_t side) { g_StepDoubles.RunAITurn(side); }
int16_t step::TacticalInputLoop() { return g_StepDoubles.TacticalInputLoop(); }
int16_t step::CheckMissionEnd() { return g_StepDoubles.CheckMissionEnd(); }
int16_t step::HandleChatMacro(int16_t menu, int16_t rows, const char* text, int16_t value, int16_t value2) {
    return g_StepDoubles.HandleChatMacro(menu, rows, text, value, value2);
}
void step::SelectNextSoldier(int16_t direction) { g_StepDoubles.SelectNextSoldier(direction); }
