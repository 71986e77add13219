// The path search as first written, kept to check the game's search
// against: the open list a linked list sorted by rank with insertion by a
// walk from its head, every direction put to the whole step test, every
// body refreshed cell by cell. Slow and plain on purpose.
#pragma once
#include <cstdint>

#include "combat/path.h"

namespace pathoracle {

struct Form {
    bool full;   // sight pre- and post-pass, stance change
    bool ex;     // influence map, target soldier lifted
};

// As FindPath and its siblings; `made` receives the nodes created.
int16_t Find(Form form, PathNode* pool, int16_t poolSize, int16_t sx, int16_t sy, int16_t sl, int16_t startDir,
             int16_t tx, int16_t ty, int16_t tl, int16_t moveType, int16_t soldier, int16_t* made);

}  // namespace pathoracle
