// The occlusion list: offsets, relative to a cell carrying a cursor piece, of
// the neighbour cells whose walls and objects stand in front of the piece and
// are redrawn over it. Read once at start-up from "Misc/occlusio.lis".
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

constexpr int kOcclusionCapacity = 75;

struct OcclusionEntry {
    int16_t dx = 0, dy = 0, dz = 0;
};
struct OcclusionList {
    OcclusionEntry entries[kOcclusionCapacity];
    int16_t count = 0;
};
extern OcclusionList g_OcclusionList;

// Parses an open list into *list. 1 when read (or the count is -1: list
// unchanged), 0 when the first line is missing or not a number, or the
// count is negative (list unchanged). A count above the capacity keeps the
// first 75 entries; a missing or malformed entry line ends the list at the
// entries before it and sets *cut. Each is described in *problem (empty
// when the file was whole).
int16_t ReadOcclusionList(std::FILE* file, OcclusionList* list, std::string* problem, bool* cut = nullptr);
// Loads the list from the data root. A missing file writes text 99 to the
// error stream and ends the program with a failure code.
int16_t LoadOcclusionList();
void ResetOcclusionListForTests();
