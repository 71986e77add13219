// The tables of the two effect families. Each family has at most one table
// installed, held by one pointer that every member of the family reads: the
// colour-remap family writes remap[v] for each value v it writes (a 256-byte
// table), the translucency family blend[v * 256 + t] over the port pixel t
// (a 256 x 256-byte table). The tables stay their owners': only the pointer
// is kept, never a copy, and the owner keeps the table alive and unchanged
// while it is installed. While a family has no table, every member of it
// does what its plain twin does.
#pragma once
#include <cstdint>

extern const uint8_t* ActiveSpriteRemap;   // null: none installed
extern const uint8_t* ActiveBlendTable;    // null: none installed

// An install replaces whatever is installed (installs do not stack); a null
// table clears. The clears are also the reset for tests.
void SetSpriteRemap(const uint8_t* table);
void ClearSpriteRemap();
void SetBlendTable(const uint8_t* table);
void ClearBlendTable();
