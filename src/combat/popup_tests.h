// The tests of the tactical popup menu's entries: each answers non-zero when
// the soldier may be offered the order now, and changes nothing (a test that
// lifts another soldier's body out of the blocking grid puts it back
// exactly as it was). s is a mission slot; a slot outside 0..39 is offered
// nothing.
#pragma once
#include <cstdint>

int16_t prim_CanChangeStance(int16_t s, int16_t stance);
int16_t prim_CanWalk(int16_t s);
int16_t prim_CanRun(int16_t s);
int16_t prim_CanCrawl(int16_t s);
int16_t prim_CanLoad(int16_t s);
int16_t prim_CanFirstAid(int16_t s);
// The wall-slot test's answer when he faces a door or wall slot.
int16_t prim_CanUseDoor(int16_t s);
int16_t prim_CanCutWire(int16_t s);
int16_t prim_CanUseItem(int16_t s);
int16_t prim_CanManToMan(int16_t s);
int16_t prim_CanExplode(int16_t s);
int16_t prim_CanPickUp(int16_t s);
int16_t prim_CanPickUpHere(int16_t s);
int16_t prim_CanRadio(int16_t s);
int16_t prim_CanUseMachine(int16_t s);
int16_t prim_CanMotivate(int16_t s);
int16_t prim_CanSurrender(int16_t s);
int16_t prim_CanSecureVehicle(int16_t s);
int16_t prim_CanEnterVehicle(int16_t s);
int16_t prim_CanExitVehicle(int16_t s);
int16_t prim_CanLoadVehicle(int16_t s);

// The test of popup entry menu.item (2.1 stance ... 6.4 load the vehicle)
// for soldier s: its value, where the pick-up entry adds its two tests and
// the vehicle entry offers entering or leaving. -1 for an entry without a
// test.
int16_t PopupEntryTest(int16_t menu, int16_t item, int16_t s);
