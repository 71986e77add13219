// The scripted player of the whole-game tests (the network game, the
// replay). Each side has three roles among its soldiers, in slot order: the
// rifleman (the soldier selected as the turn begins), the sapper and the
// fighter. Every turn the rifleman plays a handful of orders of one kind,
// the kind changing with the turn and the side: walking, running and
// crawling moves; shots single, aimed and in the other fire mode; a
// grenade; first aid and unjamming; a support call. Before him the other
// two play what their places allow: in the first turn the sapper opens and
// closes the door he faces, cuts the wire beside him and sets a charge
// with a long fuse where he stands; a fighter laid out beside an enemy
// takes him on hand to hand, and every fighter enters the vehicle beside
// him and fires its gun. A kind the game refused is given again in a later
// turn. Then the end of the turn. A reaction turn is passed at once. A
// soldier to load or fire with empty hands (his grenade thrown, knocked
// down) first takes the gun he carries with the weapon button.
// A fourth soldier is given no order of his own.
//
// LayOutStations puts what those orders need around each side's sapper and
// fighter (a door and wire, his kit, a vehicle, an enemy beside him), and
// the next side's fourth soldier where the rifleman does not see him: ahead
// of a walk he turns from, on the line of a shot or where a grenade falls.
// That side's first turn then begins with that walk (and a walk on in the
// enemy's sight), shot or throw. A test's mission, laid out alike on every
// machine before the first turn.
#pragma once
#include <cstdint>
#include <string>

struct TeamRecord;

namespace orderscript {

// Writes the next order of the side's turn `turn` into its record (the
// end of the turn once the turn's orders are given). Lines for the log go
// to `said`: "EFFECT done|refused <kind>" for the order given before (done
// when it cost its soldier, or in a fight either fighter, action points),
// "EFFECT done sighted stop" when that order was a move that ended short as
// the side noticed someone new, "EFFECT done unseen hit" when it was a shot
// or a throw that hurt an enemy its soldier did not see, "EFFECT done
// reaction" for a reaction turn, "EFFECT done blow" once a charge the side
// set has gone off, "ORDER ..." for this one.
void NextOrder(int32_t side, int32_t turn, TeamRecord* t, std::string* said);
void Reset();

// For every side in play with three soldiers or more: a closed door in the wall the
// sapper faces when turned to direction 1 and wire in the wall on his
// direction-7 side, wire cutters and a charge in his kit; two more loads
// for the rifleman's weapon; in pairs of sides in play, the fighter of the
// second side moved beside the sapper of the first (his foe); a vehicle
// (one shell loaded) beside every fighter; with two sides or more, each
// side's rifleman given the next side's fourth soldier, unseen, for his
// first turn's walk, throw or shot (the sides take them in turn; a side with
// no cell for it says "LAYOUT ..." on standard output and plays its turns as
// usual). Draws nothing; the same tables give the same stations.
void LayOutStations();

}  // namespace orderscript
