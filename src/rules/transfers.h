// Roster soldiers into and out of mission slots: the roster record is copied
// over the slot it fills and its master-list equipment becomes item
// instances; on the way back the carried items become master-list indexes
// again under the roster's weight rule.
#pragma once
#include <cstdint>

#include "rules/rules.h"

// TransferPlatoonToMsnChar and TransferMsnCharToPlatoon: rules/rules.h.
// The same in a network game, as rules/rules.h says: 1 or -1.
int16_t TransferPlatoonToMsnCharMulti(int16_t index);
// Into the first free placement slot, as a reinforcement with full
// magazines and loaded firearms: the slot, or -1.
int16_t TransferPlatoonCharToFreeSlot(int16_t index);
// Choice 0 (or any choice outside 1..3) keeps the sprite type; 1 French
// resistance, 2 one of the German kinds 8..12, 3 Italian.
int16_t PLATOON_MapSpriteForUniform(int16_t spriteType, int16_t choice);
