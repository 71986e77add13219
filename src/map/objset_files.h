// Object-set lists as text files, and a table of definition sets. Neither
// program uses them; they are offered beside the set loader. A list file
// reads: a comment line, "Defs", the four group counts, then the counted
// names, one a line.
#pragma once
#include <cstdint>
#include <string>

constexpr int kObjSetNames = 40;
constexpr int kObjSetNameSize = 80;

struct ObjectSetList {
    char names[kObjSetNames][kObjSetNameSize];   // surfaces, left walls, right walls, centre objects
    int16_t counts[4];
};

// Writes the list (replacing the file only when every line and the close
// succeeded). 1; 0 after a box when it cannot be written or its counts are
// not those of at most 40 names.
int16_t SaveObjSet(const std::string& path, const ObjectSetList& list);
// Reads a list file; the list changes only when the whole file was read.
// 1; 0 after a box when the file does not open, its counts are not those of
// at most 40 names, or it ends early.
int16_t LoadObjSet(const std::string& path, ObjectSetList* list);
// The index of the name among the counted names, or -1.
int16_t FindObjSetName(const char* name, const ObjectSetList& list);
// Takes name `index` out of its group: the names after it move up and the
// last place becomes " ". 0 for an index that names no counted name.
int16_t RemoveObjSetName(int16_t index, ObjectSetList* list);
// The sum of the four counts.
int16_t CountObjSetNames(const ObjectSetList& list);
// Copies the lookup name of definition-set entry `entry` into the place
// after the counted names, moving the names from there on down by one; the
// counts do not change. 0 for an entry the table does not hold or a full
// list.
int16_t InsertObjSetName(int16_t entry, ObjectSetList* list);

constexpr int kDefinitionSets = 100;
struct DefinitionSetEntry {
    char name[kObjSetNameSize];
    char lookup[kObjSetNameSize];   // the name lookups compare
};
extern DefinitionSetEntry g_DefinitionSets[kDefinitionSets];
extern int16_t g_DefinitionSetCount;

// Copies both names of entry i; 0 when the table does not hold it.
int16_t CopyDefinitionSetEntry(int16_t i, DefinitionSetEntry* out);
// The entry whose lookup name equals the name, or -1.
int16_t FindDefinitionSet(const char* name);
int16_t DefinitionSetCount();
void ResetDefinitionSetsForTests();

// The length of a file in bytes; -1 when it is missing or not a regular file.
int32_t GetFileLength(const std::string& path);
