// Close fights, wounds that worsen, collapse, death and the blast's
// knock-down and knock-back of a soldier, and the three debug actions.
#pragma once
#include <cstdint>

// Adds points to the soldier's damage, saturating at the 16-bit limits (a
// wrapped sum would bring a corpse back); a soldier he carries is moved to
// his cell and killed. Also declared with the game flow's services.
void AddCharacterDamage(int16_t soldier, int16_t points);

// ACTION_HAND_TO_HAND: 1 when a soldier died, -1 refused.
int16_t prim_HandToHandCombat(int16_t s, int16_t t);
// Once per full turn.
void WorsenWounds();
// The added damage of the wound table for a damage and the two care words.
int16_t WoundWorsening(int16_t damage, int16_t bandaged, int16_t treated);
int16_t prim_Collapse(int16_t s);
int16_t prim_ResetStandAnim(int16_t s);
// KillSoldier is declared in combat/combat.h.
int16_t KillSoldierByBlast(int16_t s);
// d: the direction from the soldier to the blast.
void BlastKnockDown(int16_t s, int16_t d);
int16_t BlastKnockBack(int16_t s, int16_t d);
void prim_DebugAP();
void prim_DebugAmmo();
void prim_DebugUniform();

// Built by "Firing weapons": brings the view to a soldier the viewing side
// sees before his animation plays.
void Target_NotifyHitView(int16_t s);
// Built by "Flame and class-6 fire, hit estimates and attack choice": 0 the
// attack is not possible, 1 possible, 2 possible but the defender is a medic
// or not seen as an enemy.
int16_t Target_HandToHand(int16_t s, int16_t t);
