// The undo ring: the last 512 recorded changes of map cells. Each entry
// holds the old contents of one tile slot (or one flag bit) of one cell;
// undoing and redoing exchange an entry with the cell, so one entry serves
// both directions. Entries group into undo steps (one builder action) and
// drop groups (the cells of one object, which leave a full ring together).
#pragma once
#include <cstdint>

constexpr int kUndoEntries = 512;
constexpr uint8_t kUndoTileSlot = 0;
constexpr uint8_t kUndoFlagBit = 1;
constexpr uint8_t kUndoEmpty = 255;

struct UndoEntry {
    uint8_t kind;      // kUndoTileSlot, kUndoFlagBit, kUndoEmpty
    uint8_t tool;      // the slot 0..3 (tile) or the flag tool 11, 12, 17, 23
    int32_t cell;      // packed, -1 empty
    int16_t value;     // tile set, or the flag bit
    int16_t index;     // tile index
    int16_t present;   // present bit
    int16_t spare[2];
    int32_t stepLink;  // 1: the next entry belongs to the same undo step
    int32_t dropLink;  // low 16 bits non-zero: the next entry belongs to the same drop group
};

struct UndoRing {
    UndoEntry entries[kUndoEntries];
    int16_t write;      // where the next entry goes
    int16_t oldest;     // the first entry still held
    int16_t redoCount;  // steps Redo may re-apply
    int16_t locked;     // 1 from the clear until the first entry
};
extern UndoRing g_UndoRing;

void ClearUndoRing();
// Records the edit cell's slot (kind 0, slot = the edit tool) or flag bit
// (kind 1, the edit tool names the flag).
void RecordUndoEntry(int16_t kind, int32_t stepLink, int32_t dropLink);
// The same with the slot or flag tool given: the all-slots delete records
// each slot under its own number, never under the tool's.
void RecordUndoEntryFor(int16_t kind, int16_t tool, int32_t stepLink, int32_t dropLink);
void EndUndoStep();
void Undo();
void Redo();
// Exchanges the entry at the write position with its cell: 1, or -1 (with
// the warning beep for a corrupt kind).
int16_t SwapUndoEntry();
// The number of entries held (0..511).
int16_t UndoEntryCount();
