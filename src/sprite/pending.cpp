// Stand-in for the sprite files until they are built.
#include "sprite/sprite.h"

int16_t InitSpriteTables() { return 1; }
