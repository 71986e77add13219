// The undo ring.
#include "map/undo.h"

#include "map/cells.h"
#include "map/edit.h"
#include "map/view.h"
#include "platform/platform.h"

// Keeps a ring of map edits, each entry holding the value a cell had before its change. Undo and
// Redo both go through SwapUndoEntry, which trades the stored value with the map's, so one entry
// serves both directions. Entries from oldest up to write can be undone, and redoCount steps from
// write onward can be redone. Recording reads the map itself, so it has to come before the edit. A
// nonzero stepLink joins an entry to the next one in the same step.
UndoRing g_UndoRing;

namespace {

int16_t Next(int16_t pos) { return int16_t(pos + 1 >= kUndoEntries ? 0 : pos + 1); }
int16_t Prev(int16_t pos) { return int16_t(pos <= 0 ? kUndoEntries - 1 : pos - 1); }

void UndoBeep() { plat::MessageBeep(plat::MB_ICONEXCLAMATION); }

void EmptyEntry(UndoEntry& e) {
    e.kind = kUndoEmpty;
    e.tool = 255;
    e.cell = -1;
    e.stepLink = 0;
    e.dropLink = 0;
}

// The flag bit a flag tool names, 0 for any other tool.
uint32_t FlagOfTool(int16_t tool) {
    switch (tool) {
    case 11: return CELL_MINE;
    case 12: return CELL_MSN_EXIT;
    case 17: return CELL_MEDICAL;
    case 23: return CELL_LOCKED_DOOR;
    default: return 0;
    }
}

uint16_t MakeSlot(int16_t set, int16_t index, int16_t present) {
    return uint16_t((present & 1 ? kSlotPresent : 0) | ((index & 0xFF) << kSlotIndexShift) | (set & kSlotSetMask));
}

}  // namespace

void ClearUndoRing() {
    for (UndoEntry& e : g_UndoRing.entries) {
        EmptyEntry(e);
        e.value = e.index = e.present = e.spare[0] = e.spare[1] = -1;
    }
    g_UndoRing.write = 0;
    g_UndoRing.oldest = 0;
    g_UndoRing.redoCount = 0;
    // Undo and Redo only beep until the first entry is recorded.
    g_UndoRing.locked = 1;
}

void RecordUndoEntry(int16_t kind, int32_t stepLink, int32_t dropLink) {
    RecordUndoEntryFor(kind, g_EditTool, stepLink, dropLink);
}

void RecordUndoEntryFor(int16_t kind, int16_t tool, int32_t stepLink, int32_t dropLink) {
    // The cell comes from the cursor's edit position, so the cursor must be on the cell about to
    // change.
    const CursorBlock& c = g_ViewState.cursor;
    const int32_t cell = PackCellIndex(c.editX, c.editY, c.editLevel);
    const MapCell* m = CellAt(c.editX, c.editY, c.editLevel);
    if (cell < 0 || !m) return;
    UndoRing& r = g_UndoRing;
    UndoEntry& e = r.entries[r.write];
    e.kind = uint8_t(kind);
    e.tool = uint8_t(tool);
    e.cell = cell;
    e.stepLink = stepLink;
    e.dropLink = dropLink;
    if (kind == kUndoTileSlot && tool >= 0 && tool < 4) {
        const uint16_t s = m->slot[tool];
        e.value = SlotSet(s);
        e.index = SlotIndex(s);
        e.present = SlotPresent(s) ? 1 : 0;
    } else if (kind == kUndoFlagBit) {
        if (const uint32_t bit = FlagOfTool(tool)) e.value = (m->flags & bit) ? 1 : 0;
    } else {
        // A tile entry needs a slot: anything else is not a change the ring
        // can give back.
        EmptyEntry(e);
        UndoBeep();
        return;
    }
    r.locked = 0;
    // Equal positions mean empty before the advance and full after it.
    const bool wasEmpty = r.oldest == r.write;
    r.write = Next(r.write);
    if (!wasEmpty && r.write == r.oldest) {
        // Full: the oldest whole drop group leaves. A group can never be
        // longer than the ring, so the walk ends within it.
        for (int n = 0; n < kUndoEntries - 1; ++n) {
            UndoEntry& old = r.entries[r.oldest];
            const bool groupEnds = (old.dropLink & 0xFFFF) == 0;
            EmptyEntry(old);
            r.oldest = Next(r.oldest);
            if (groupEnds) break;
        }
    }
    // The new entry has taken the place of the first one Redo would have used.
    r.redoCount = 0;
}

void EndUndoStep() { g_UndoRing.entries[Prev(g_UndoRing.write)].stepLink = 0; }

int16_t SwapUndoEntry() {
    UndoEntry& e = g_UndoRing.entries[g_UndoRing.write];
    int16_t x, y, l;
    if (!UnpackCellIndex(e.cell, &x, &y, &l)) return -1;
    MapCell* m = CellAt(x, y, l);
    if (!m) return -1;
    if (e.kind == kUndoTileSlot && e.tool < 4) {
        const uint16_t old = m->slot[e.tool];
        StoreCellSlot(m, e.tool, MakeSlot(e.value, e.index, e.present));
        e.value = SlotSet(old);
        e.index = SlotIndex(old);
        e.present = SlotPresent(old) ? 1 : 0;
        // Only a change in slot 0 has the cover levels worked out again, and only after the new
        // slot is stored.
        if (e.tool == 0) {
            ComputeCoverLevel(x, y, l);
            UpdateCoverLevelsBelow(x, y, l);
        }
        return 1;
    }
    if (e.kind == kUndoFlagBit) {
        if (const uint32_t bit = FlagOfTool(e.tool)) {
            const int16_t old = (m->flags & bit) ? 1 : 0;
            StoreCellFlags(m, bit, (e.value & 1) ? (m->flags | bit) : (m->flags & ~bit));
            e.value = old;
        }
        return 1;
    }
    UndoBeep();
    return -1;
}

void Undo() {
    UndoRing& r = g_UndoRing;
    if (r.locked || r.oldest == r.write) {
        UndoBeep();
        return;
    }
    for (int n = 0; n < kUndoEntries; ++n) {
        r.write = Prev(r.write);
        // Tested before the swap, so the oldest entry is still undone but the link of the entry
        // before it, outside the ring, is not read.
        const bool last = r.write == r.oldest;
        if (SwapUndoEntry() < 0) return;
        if (last) break;
        // A zero link on the entry before marks the end of an earlier step. With links 0, 1, 1, 0,
        // one undo swaps the last three entries and stops.
        if (r.entries[Prev(r.write)].stepLink == 0) break;
    }
    ++r.redoCount;
}

void Redo() {
    UndoRing& r = g_UndoRing;
    if (r.locked || r.redoCount <= 0) {
        UndoBeep();
        return;
    }
    --r.redoCount;
    for (int n = 0; n < kUndoEntries; ++n) {
        if (SwapUndoEntry() < 0) return;
        // The link is the swapped entry's own, so links 1, 1, 0 are replayed oldest first, up to
        // and including the 0.
        const int32_t link = r.entries[r.write].stepLink;
        r.write = Next(r.write);
        if (link == 0) break;
    }
}

int16_t UndoEntryCount() {
    // Adding kUndoEntries keeps the remainder from going negative once write has wrapped below
    // oldest. Undone entries are not counted, as Undo moves write back.
    return int16_t((g_UndoRing.write - g_UndoRing.oldest + kUndoEntries) % kUndoEntries);
}
