// The scripted player of the whole-game tests (the network game, the
// replay): each of his turns plays a handful of orders for the selected
// soldier, the kind of the turn changing with the turn and the side, so
// that over a game every kind of order is given: walking, running and
// crawling moves; shots single, aimed and in the other fire mode; a
// grenade; doors and wire; a charge; hand-to-hand; first aid; a vehicle
// entered and fired; a support call. Then the end of the turn. A reaction
// turn is passed at once.
#pragma once
#include <cstdint>
#include <string>

struct TeamRecord;

namespace orderscript {

constexpr int kOrderKinds = 12;

// Writes the next order of the side's turn `turn` into its record (the
// end of the turn once the turn's orders are given). Lines for the log go
// to `said`: "EFFECT done|refused <kind>" for the order given before (done
// when it cost its soldier action points), "ORDER ..." for this one.
void NextOrder(int32_t side, int32_t turn, TeamRecord* t, std::string* said);
void Reset();

}  // namespace orderscript
