// Radio support: a call files a request in the support queue and pays for
// it; when the request falls due the salvos, blasts or strafing runs are
// carried out. Signed 16-bit throughout.
#pragma once
#include <cstdint>

#include "combat/firing.h"

// The side's selected soldier calls support of an order code (artillery 1
// and 2, mortar 1 and 2, air 1 and 2, medic) onto a cell: 1 filed, 0 the
// queue is full, -1 refused.
int16_t prim_CallSupport(int16_t code, int16_t side, int16_t x, int16_t y, int16_t z);
// Carries out the request whose queue index is the side's `number`: 1, or 0
// for an index outside the queue or an entry no longer active.
int16_t prim_InitiateSupport(int16_t side);
// One gun's line of an air strike from the sky down to (x, y, z); direction
// 5 climbs towards +y, any other towards +x. -1 off the playable area, 1.
int16_t StrafeRun(int16_t x, int16_t y, int16_t z, int16_t direction, int16_t slot);
// Where that line runs, in sub-cell points: from where the climbing diagonal
// leaves the map or reaches level 6 down to the target, and the fire
// direction. False off the playable area.
struct StrafeLineGeometry {
    Point3 from, to;
    int16_t fire;
};
bool StrafeLineEnds(int16_t x, int16_t y, int16_t z, int16_t direction, StrafeLineGeometry* out);
