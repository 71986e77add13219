// Soldier predicates and team sighting: the small questions every rule asks
// about a soldier (alive, present, able to act, selectable, an enemy), the
// sides' seen masks computed from the sight matrix, the occupant mask of a
// cell, and the end-of-turn and end-of-mission removals. Soldier arguments
// are mission slots; a slot outside 0..39 is answered "no" (0).
#pragma once
#include <cstdint>

// ---- Predicates -----------------------------------------------------------------
int16_t IsSoldierAlive(int16_t slot);
int16_t IsSoldierPresent(int16_t slot);
int16_t IsSoldierBusy(int16_t slot);
int16_t CanSoldierAct(int16_t slot);
int16_t CanSoldierReact(int16_t slot);
// showMessage: a captured soldier of the side shows text 112.
int16_t IsSoldierSelectable(int16_t slot, int16_t side, int16_t showMessage);
int16_t AreEnemies(int16_t a, int16_t b);
int16_t IsSeenAsEnemy(int16_t target, int16_t observer);
int16_t GetUniformMask(int16_t spriteType);
int16_t GetSpriteSideGroup(int16_t spriteType);
// The handling class (WA) of the firearm in his hand; 0 for none.
int16_t GetSoldierWeaponClass(int16_t slot);
int16_t GetSoldierPostureIndex(int16_t slot);
int16_t IsHoldingFirearm26to30(int16_t slot);
int16_t IsHoldingFirearm35or36(int16_t slot);
int16_t IsCellInTeamArea(int16_t x, int16_t y, int16_t level, int16_t slot);
int16_t LevelsEqual(int16_t a, int16_t b);

// ---- Proximity --------------------------------------------------------------------
int16_t IsSideNearCell(int16_t nationMask, int16_t x, int16_t y, int16_t level, int16_t range);
int16_t IsTeamNearCell(int16_t nationMask, int16_t x, int16_t y, int16_t level, int16_t range);
int16_t IsSideNearObject(int16_t nationMask, int16_t x, int16_t y, int16_t level, int16_t range);

// ---- Sighting -----------------------------------------------------------------------
// Masks handed from the compute step (the sight worker) to the store step
// (the main thread after the wait).
extern uint64_t g_ViewSeenMask;
extern uint64_t g_SideSeenMask;
extern uint64_t g_SelectedSeenMask;
extern int32_t g_EnemyInSight;

void UpdateTeamVisibility(int16_t redraw);
// Runs on the sight worker: it never plays a sound; the voice it asks for
// waits for PlayPendingSightVoice on the main thread.
void ComputeTeamSighting();
void RedrawTeamSighting(int16_t redraw);
void UpdateLocalTeamVisibility();
void ComputeLocalTeamSeenMask();
void StoreLocalTeamSeenMask();
// The soldier whose "enemy spotted" voice the last compute asked for (-1
// none), and the main thread's playing of it (once; then none).
int16_t PendingSightVoice();
void PlayPendingSightVoice();
int16_t RedrawSoldierVisibility(int16_t side, int16_t slot, int16_t redraw);
// The soldiers whom a present soldier of the side sees (sight matrix above
// 0), bit n for slot n; and RedrawSoldierVisibility of a soldier the caller
// found alive, with that answer given: for a pass over the living while the
// matrix, the sides and who lives stand still (-1 only for a slot outside
// 0..39).
uint64_t SideSightMask(int16_t side);
int16_t RedrawSoldierVisibilitySeen(int16_t slot, bool seen, int16_t redraw);
void MarkShotSeen(int16_t shooter, int16_t target);

// ---- Map and mission --------------------------------------------------------------
void SetSoldierBodyCells(int16_t slot, int16_t on);
// GetCellOccupantFlags is declared with the other rules the map engine reaches, in
// rules/rules.h.
// 1 with the token's cell, else 0 with all three -1 (a mode-0 location of
// -1 gives x -1, y 0, level 0).
int16_t GetMapObjectCell(int16_t token, int16_t* x, int16_t* y, int16_t* level);
int16_t CheckInfoTokens(int16_t slot);
// EvacuateSoldiers is declared with the missions in rules/rules.h.
void RemoveDeadSoldiers();

// The soldier's map cell by his placement (on the map, carried, in a
// vehicle); 0 with all three -1 when he has none.
int16_t SoldierMapCell(int16_t slot, int16_t* x, int16_t* y, int16_t* level);

// Program-start state of the masks and the pending voice.
void ResetSightingForTests();
