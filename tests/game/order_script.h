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
// turn. Then the end of the turn. A reaction turn is passed at once.
//
// LayOutStations puts what those orders need around each side's sapper and
// fighter (a door and wire, his kit, a vehicle, an enemy beside him): a
// test's mission, laid out alike on every machine before the first turn.
#pragma once
#include <cstdint>
#include <string>

struct TeamRecord;

namespace orderscript {

// Writes the next order of the side's turn `turn` into its record (the
// end of the turn once the turn's orders are given). Lines for the log go
// to `said`: "EFFECT done|refused <kind>" for the order given before (done
// when it cost its soldier, or in a fight either fighter, action points),
// "EFFECT done blow" once a charge the side set has gone off, "ORDER ..."
// for this one.
void NextOrder(int32_t side, int32_t turn, TeamRecord* t, std::string* said);
void Reset();

// For every side in play with three soldiers: a closed door in the wall the
// sapper faces when turned to direction 1 and wire in the wall on his
// direction-7 side, wire cutters and a charge in his kit; two more loads
// for the rifleman's weapon; in pairs of sides in play, the fighter of the
// second side moved beside the sapper of the first (his foe); a vehicle
// (one shell loaded) beside every fighter. Draws nothing; the same tables
// give the same stations.
void LayOutStations();

}  // namespace orderscript
