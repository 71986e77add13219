// The turn loop's outside calls as the game's test program links them, in
// place of game/steps.cpp: each runs its entry of g_StepDoubles, which
// starts as the real routine (RealSteps) at every reset; a test records
// or scripts a call by setting the entry.
#pragma once
#include <cstdint>

struct StepDoubles {
    int16_t (*ChangeStance)(int16_t s, int16_t stance);
    int16_t (*MoveCharacter)();
    int16_t (*ThrowGrenade)(int16_t soldier, int16_t item, int16_t x, int16_t y, int16_t level);
    int16_t (*Load)(int16_t s);
    int16_t (*Unload)(int16_t s);
    int16_t (*Unjam)(int16_t s);
    int16_t (*FirstAid)(int16_t s, int16_t t);
    int16_t (*Look)(int16_t s);
    int16_t (*UseDoor)(int16_t s);
    int16_t (*CutWire)(int16_t s);
    int16_t (*UseItem)(int16_t s);
    int16_t (*ManToMan)(int16_t s, int16_t t);
    int16_t (*Explode)(int16_t s, int16_t def, int16_t fuse);
    int16_t (*PickUp)(int16_t s, int16_t t);
    int16_t (*DropOff)(int16_t s, int16_t x, int16_t y, int16_t z);
    int16_t (*UseMachine)(int16_t s);
    int16_t (*Motivate)(int16_t s);
    void (*Surrender)(int16_t s);
    int16_t (*SecureTank)(int16_t s, int16_t def);
    int16_t (*EnterTank)(int16_t s, int16_t x, int16_t y, int16_t z);
    int16_t (*ExitTank)(int16_t s, int16_t x, int16_t y, int16_t z);
    int16_t (*LoadTank)(int16_t s);
    int16_t (*TurnVehicle)(int16_t v, int16_t direction);
    int16_t (*TurnCharacter)(int16_t s, int16_t direction);
    int16_t (*CallSupport)(int16_t code, int16_t side, int16_t x, int16_t y, int16_t z);
    int16_t (*InitiateSupport)(int16_t side);
    void (*ChangeWeapon)(int16_t side);
    int16_t (*FireGun)(int16_t s, int16_t x, int16_t y, int16_t z);
    int16_t (*FireTank)(int16_t s, int16_t x, int16_t y, int16_t z);
    int16_t (*HandToHandCombat)(int16_t s, int16_t t);
    int16_t (*Collapse)(int16_t s);
    int16_t (*ResetStandAnim)(int16_t s);
    int16_t (*ToggleFireMode)(int16_t s);
    void (*DebugAP)();
    void (*DebugAmmo)();
    void (*DebugUniform)();
    int16_t (*ShowGameDialog)(const char* text, int16_t type, int16_t tactical);
    void (*RunAITurn)(int32_t side);
    int16_t (*TacticalInputLoop)();
    int16_t (*CheckMissionEnd)();
    int16_t (*HandleChatMacro)(int16_t menu, int16_t rows, const char* text, int16_t value, int16_t value2);
    void (*SelectNextSoldier)(int16_t direction);
};
extern StepDoubles g_StepDoubles;
// The real routines, as the programs call them.
StepDoubles RealSteps();
void ResetStepDoubles();
