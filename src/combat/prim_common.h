// What every soldier action shares: the action-point rules, the texts and
// voices the actions use, the wall slot a soldier faces, the neighbour one
// step away, and the table of order codes with their costs and rules.
#pragma once
#include <cstdint>
#include <string>

#include "records/action_code.h"

// ---- Texts and voices --------------------------------------------------------------
enum PrimText : int16_t {
    kTextNoPoints = 139,          // point saving leaves too few points
    kTextGunSetUpMove = 140,      // a set-up machine gun cannot move (box)
    kTextPrimCaption = 141,       // caption of the actions' boxes
    kTextLockedDoor = 142,
    kTextReactionTurn = 143,
    kTextCannotStand = 144,       // surrender
    kTextFirstAidDone = 146,      // one number: the patient's damage
    kTextMotivateNobody = 148,
    kTextMotivateSomebody = 149,
    kTextCarrierMustStand = 151,
    kTextNotWoundedEnough = 152,
    kTextOutOfReach = 180,
    kTextCarriesNobody = 181,
    kTextNoMachineGun = 183,
    kTextCannotKneel = 184,
    kTextVehicleDestroyed = 185,
    kTextVehicleEnemyCrew = 186,
    kTextCaptiveMoveMode = 194,   // boxes
    kTextCaptiveNotStanding = 195,
    kTextCarrierMoveMode = 196,
    kTextCarrierNotStanding = 197,
    kTextVehicleFull = 226,
    kTextNetReaction = 256,       // a number (the turn) and a text (the player)
};

enum PrimVoice : int16_t {
    kVoiceCharge = 1,
    kVoiceDeath = 2,
    kVoiceCollapse = 8,
    kVoiceMineFound = 10,
    kVoiceMotivate = 11,
    kVoiceRefuse = 12,
};

// Text n of the text table as a local message (text, 0, 1).
void PrimShowText(int16_t text);
// Text n with its conversions filled (146: the patient's damage; 256: the
// turn number and the current side's player name). A text from the data
// file whose conversions do not take exactly these arguments is replaced by
// the built-in wording, so a bad file never reaches the formatter raw.
std::string PrimFormatText(int16_t text, int32_t number, const char* name);
void PrimShowFormattedText(int16_t text, int32_t number, const char* name);
// Text n in a box captioned with text 141.
void PrimShowBox(int16_t text);
void PrimVoice(int16_t soldier, int16_t category);
// 1 when the viewing side's seen mask holds the soldier: sounds and voices
// said to play "when he is seen" ask this.
int16_t IsSeenByViewingSide(int16_t soldier);

// ---- Action points ----------------------------------------------------------------
// The rules an action applies before it pays (combine them).
enum PrimRule : uint16_t {
    kRuleExhausted = 1,        // refused below 1 point
    kRuleExhaustedVoice = 2,   // ... and voice 12 is heard
    kRuleBelowZero = 4,        // refused only below 0 (load, unload, unjam)
    kRulePointSave = 8,        // with point saving, points - cost below 1 refuses (text 139)
    kRuleSaveVoice = 16,       // the point-save refusal says voice 12 instead of the text
    kRuleSaveSilent = 32,      // the point-save refusal says nothing
};

// 1 when the soldier's points are below 1 (the exhausted rule); with voice
// set he says voice 12.
int16_t PrimExhausted(int16_t s, int16_t voice);
// 1 when point saving refuses an action of this cost (points - cost below
// 1 while his flag is set); with showText text 139 is shown.
int16_t PrimPointSaveRefuses(int16_t s, int16_t cost, int16_t showText);
// Applies the rules in their order (exhausted or below-0, then point
// saving): 1 when the action may go on, 0 when refused (its voice or text
// given). Nothing is deducted.
int16_t PrimCheckPoints(int16_t s, int16_t cost, uint16_t rules);
// Deducts the cost; the points may go negative (they stop at the limits of
// their 16 bits). Call it only once every check of the action has passed.
// Every change of a soldier's points in play goes through here (a negative
// cost gives points); only the set-up of a turn's points (mission start,
// turn start, a load, the turn's scaling by wounds and load) sets them.
void PrimPayPoints(int16_t s, int16_t cost);
// The popup tests' "points > n": point saving off, or points - n at least 1.
int16_t PrimPointsAbove(int16_t s, int16_t n);

// ---- Where an action reaches -------------------------------------------------------
// The wall slot the soldier faces (facing 1: slot 2 of his cell; 3: slot 1
// of x + 1; 5: slot 2 of y + 1; 7: slot 1 of his cell). 1 with the cell and
// slot; 0 for an even facing, a cell outside the map or (raise set: doors)
// a level raised to 7 by the sloped ground of his cell.
int16_t GetFacingSlot(int16_t s, int16_t raise, int16_t* x, int16_t* y, int16_t* level, int16_t* slot);
// The wire he can cut: the facing slot (no raise) holding wire that has a
// cut form. Wire without one would take the cut's points and leave the
// fence standing, so it is no wire to cut. 1 with the cell and slot, else 0.
int16_t GetFacingCuttableWire(int16_t s, int16_t* x, int16_t* y, int16_t* level, int16_t* slot);
// The door he can use: the facing slot (with the raise) holding a wall tile
// that has another form to switch to. A plain wall counts as a wall too, and
// using it would take the door's points and change nothing. IsSlotWall's
// answer with the cell and slot, else 0.
int16_t GetFacingDoor(int16_t s, int16_t* x, int16_t* y, int16_t* level, int16_t* slot);
// 1 when soldier t stands one step from s and the step reaches his cell;
// t's body is lifted from the blocking grid for the test and put back.
int16_t IsReachableNeighbour(int16_t s, int16_t t);

// ---- The order codes ---------------------------------------------------------------
// A code's action cost and the rules its primitive applies. The cost is -1
// where it depends on the order (stance, move, load, first aid, machine gun,
// turn, fire, hand to hand): the primitive works it out.
struct ActionCostRow {
    int16_t first, last;   // the codes the row covers
    int16_t cost;
    uint16_t rules;        // PrimRule bits
};
// The row of a code, null when no action primitive runs it.
const ActionCostRow* FindActionCostRow(int16_t code);
// The rules of a code's row with its fixed cost: 1 go on, 0 refused. A
// code without a row, or with a varying cost, passes nothing (0).
int16_t PrimCheckAction(int16_t s, int16_t code);

// ---- Refreshes after an action ----------------------------------------------------
// The tactical view redrawn (headless: nothing), blitted when asked.
void PrimRefreshView(int16_t blit);
// The sight matrix and both visibility passes after bodies moved.
void PrimRefreshSight(int16_t redraw);
