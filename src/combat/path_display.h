// The path search as a soldier's move makes it, for the path display of the
// tactical screen and the computer opponent's plans.
#pragma once
#include <cstdint>

#include "combat/path.h"

constexpr int16_t kPathPoolNodes = 4000;

// The pool the last search used: node 0 is the start, the links lead to the
// target (link -1).
PathNode* PathDisplayPool();
// Searches from the soldier's cell to the cell in the shared pool, in the
// form his move would use: the simple forms for a captured or linked soldier
// or one holding a weapon of class 4 or 5, else the full forms; the "Ex"
// forms (influence costs) for a computer side's soldier. Move type 1 when he
// crawls, else 4. The path length (above 0), or -1 when there is none.
int16_t FindPathForCharacter(int16_t soldier, int16_t x, int16_t y, int16_t level);
