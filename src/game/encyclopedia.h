// The weapons encyclopedia ("WEAPENCY.mnu" over "onlineen.dat") and the
// information text dialog ("Dialog1.mnu").
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// Opens on the entry of an item (a negative definition or category: entry
// 0); 1 when closed, 0 when the weapon pictures cannot be lent to the menus.
// keepPalette 0 fades out before and after.
int16_t RunWeaponsEncyclopedia(int16_t definition, int16_t category, int16_t keepPalette);
// Shows a long text word-wrapped over the tactical screen; 1 when closed.
int16_t RunDialog1(int16_t rowAttribute, int16_t wrapFlag, int16_t further, const char* text);

// ---- The pieces the screen is made of -------------------------------------------
constexpr int16_t kEncyclopediaEntries = 60;
// Sections 1 (firearms), 2 (explosives), 3 (melee and equipment).
struct EncyclopediaState {
    int16_t index[3] = {0, 0, 0};
    int16_t section = 1;
};
const EncyclopediaState& EncyclopediaCurrent();
// The section shown first for a definition and category (its index set).
int16_t EncyclopediaSelectFirst(int16_t definition, int16_t category);
// Moves a section's index one forward (direction 1) or back, wrapping.
void EncyclopediaStep(int16_t section, int16_t direction);
// The file entry of a section's index: 0..59, -1 for a bad section.
int16_t EncyclopediaEntryOf(int16_t section, int16_t index);
// Reads entries three lines each up to entry e; at the end of the file the
// lines last read stay. False when nothing at all was read.
bool ReadEncyclopediaEntry(std::FILE* file, int16_t entry, std::string* heading, std::string* description);
void EncyclopediaResetForTests();
