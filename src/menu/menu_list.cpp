// The list stack: every list of every screen in one table of entries,
// ordered by list key with the entries of one key in the order they were
// added. The n-th entry of a list is the n-th of its key's run, and a
// "stack slot" is an entry's place in the whole ordered table.
//
// The records stay where they were stored; each key keeps the order of its
// records, so adding an entry never moves another one (adding is constant
// time whatever the key order) while slots and counts read exactly as in
// one sorted table.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "core/log.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"

namespace {

// Stores list entries in a pool of records and keeps, for each key, a vector of record numbers
// that holds the order. Positions within a list count from 1, stack slots count from 0 across all
// keys. Nth turns a key and position into a record for the getters and setters. The row functions
// use a menu's id as its list key and write the number of the shown entry into each row item's
// state; scrolling and paging read those states back to find where the list stands.
std::vector<MenuListEntry> g_records;            // grows up to the capacity
std::vector<int16_t> g_freeRecords;              // records to use again
// The map walks its keys in ascending order, and slot numbers rest on that: with two entries under
// key 3 and one under key 7, slots 0 and 1 belong to key 3 and slot 2 to key 7.
std::map<int16_t, std::vector<int16_t>> g_lists; // key -> records in list order
// Equals the sum of all list lengths. MenuListAdd and FreeRecord keep it so, and Locate takes it
// as the upper bound for slots.
int32_t g_total = 0;

// The caller's texts need not be terminated; ending each field in its last byte keeps later string
// reads inside the record.
void Terminate(MenuListEntry* e) {
    e->text[kMenuTextSize - 1] = '\0';
    for (auto& column : e->columnText) column[kMenuLabelSize - 1] = '\0';
}

// An empty vector counts as no list, so a non-null result holds at least one record and its back()
// may be read.
std::vector<int16_t>* ListOf(int16_t key) {
    auto it = g_lists.find(key);
    return it == g_lists.end() || it->second.empty() ? nullptr : &it->second;
}

MenuListEntry* Nth(int16_t key, int16_t n) {
    std::vector<int16_t>* list = ListOf(key);
    if (!list || n < 1 || size_t(n) > list->size()) return nullptr;
    return &g_records[size_t((*list)[size_t(n - 1)])];
}

// Blanks the record and offers it for reuse, but does not touch g_lists. The caller must take the
// number out of its list, or a later entry would appear under two keys.
void FreeRecord(int16_t record) {
    g_records[size_t(record)] = MenuListEntry{};
    g_freeRecords.push_back(record);
    --g_total;
}

void DropKey(int16_t key) {
    auto it = g_lists.find(key);
    if (it == g_lists.end()) return;
    for (int16_t r : it->second) FreeRecord(r);
    g_lists.erase(it);
}

// The key and list position of stack slot s; false outside 0..count.
bool Locate(int16_t slot, int16_t* key, size_t* index) {
    if (slot < 0 || slot >= g_total) return false;
    // Holds the number of entries under the keys already passed, so whole lists are skipped at
    // once and the cost grows with the keys, not the entries.
    int32_t before = 0;
    for (auto& [k, list] : g_lists) {
        if (slot < before + int32_t(list.size())) {
            *key = k;
            *index = size_t(slot - before);
            return true;
        }
        before += int32_t(list.size());
    }
    return false;
}

// Does not compare n with the list's length; both callers have found the entry through Nth before
// they ask for its slot.
int16_t SlotOf(int16_t key, int16_t n) {
    int32_t before = 0;
    for (auto& [k, list] : g_lists) {
        if (k == key) return int16_t(before + n - 1);
        before += int32_t(list.size());
    }
    return -1;
}

// Every shown menu that shows the list is drawn again.
void QueueRedraw(int16_t key) {
    for (int16_t i = 0; i <= g_MenuDrawStackTop; ++i) {
        MenuDrawStackEntry& e = MenuDrawStack[i];
        // A list belongs to the menu whose id equals its key, so other menus on the draw stack are
        // passed over. The slot is checked because it indexes g_MenuTable below.
        if (e.id != key || !e.shown || e.slot < 0 || e.slot > MenuLastIndex()) continue;
        e.drawn = 0;
        MainMenu& m = g_MenuTable[e.slot];
        for (int16_t it = 0; it < m.itemCount && it < kMenuMaxItems; ++it) m.items[it].drawn = 0;
    }
}

// Cuts the text to size - 1 characters and always terminates it; a null text is written as an
// empty one.
void CopyCut(char* dest, size_t size, const char* text) { std::snprintf(dest, size, "%s", text ? text : ""); }

// ---- Row binding -----------------------------------------------------------------
int16_t EntryCount(int16_t menu, bool* readable) {
    // The count is asked for through entry 1, so an empty list comes back as not readable and not
    // as a count of 0.
    int16_t count = 0;
    *readable = MenuListGetAttr(menu, 1, kListAttrCount, &count) != 0;
    return count;
}

// A row item's state is the number of the entry it shows. 0 stands for a row without an entry, and
// also for a missing item.
int16_t RowState(int16_t menu, int16_t row) {
    const SubMenu* item = MenuFindItem(menu, row);
    return item ? item->state : 0;
}

// State 0 is what the scroll functions take as an unbound row. Row items are found by ids 1 to
// rows, and an id without an item is skipped.
void ClearRows(int16_t menu, int16_t rows) {
    for (int16_t r = 1; r <= rows; ++r) {
        if (SubMenu* item = MenuFindItem(menu, r)) {
            item->state = 0;
            item->sprite = -1;
            item->drawn = 0;
        }
    }
}

// Row r shows entry e of the menu's list.
void Bind(int16_t menu, int16_t row, int16_t e) {
    SubMenu* item = MenuFindItem(menu, row);
    if (!item) return;
    item->state = e;
    item->drawn = 0;
    // An entry number past the list's end is allowed: the row keeps that number as its state but
    // gets an empty text and, for type 40, sprite -1.
    const MenuListEntry* entry = Nth(menu, e);
    MenuSetItemText(menu, row, entry ? entry->text : "");
    if (item->type == 40) item->sprite = entry ? entry->icon : -1;
}

}  // namespace

void MenuListResetAll() {
    g_records.clear();
    g_freeRecords.clear();
    g_lists.clear();
    g_total = 0;
}

// Gives the last slot in use, not the number of entries: -1 for an empty stack, 0 for one entry.
// Loops over the slots must therefore include this value.
int16_t MenuListCount() { return int16_t(g_total - 1); }

const MenuListEntry* MenuListSlot(int16_t slot) {
    int16_t key = 0;
    size_t index = 0;
    if (!Locate(slot, &key, &index)) return nullptr;
    return &g_records[size_t(g_lists[key][index])];
}

int16_t MenuListEntryInit(MenuListEntry* entry) {
    if (!entry) return 0;
    *entry = MenuListEntry{};
    return 1;
}

// Copies the entry into a freed record or a new one and appends the record's number to its key's
// list, so the new entry becomes the last of that key. No other list changes, though slots under
// higher keys move up by one.
int16_t MenuListAdd(const MenuListEntry* entry) {
    if (!entry) return 0;
    if (g_total >= MenuActiveProfile().listCapacity) {
        // A full stack is never refused: every list goes, the chat's last,
        // and the new entry starts the stack again.
        LogErr("WARNING: List stack is FULL.", __FILE__, __LINE__);
        MenuListRemove(-1, -1);
        // The call with key -1 passes over the chat list, so that list has to be named in a call
        // of its own.
        MenuListRemove(kMenuListChatKey, -1);
    }
    int16_t record;
    if (!g_freeRecords.empty()) {
        record = g_freeRecords.back();
        g_freeRecords.pop_back();
        g_records[size_t(record)] = *entry;
    } else {
        // Reserving the full size at once keeps the records at their addresses while the pool
        // grows up to kMenuListCapacity, so pointers handed out by Nth are not moved by an add.
        if (g_records.capacity() < size_t(kMenuListCapacity)) g_records.reserve(size_t(kMenuListCapacity));
        record = int16_t(g_records.size());
        g_records.push_back(*entry);
    }
    Terminate(&g_records[size_t(record)]);
    g_lists[entry->listKey].push_back(record);
    ++g_total;
    MenuListUpdateScrollBar(entry->listKey);
    return 1;
}

// Works in three ways: key -1 clears each list except the chat's, slot -1 clears the one list of
// the key, and any other slot frees the single entry at that place in the whole stack, whatever
// key is given.
int16_t MenuListRemove(int16_t key, int16_t slot) {
    if (key == -1) {
        for (auto it = g_lists.begin(); it != g_lists.end();) {
            if (it->first == kMenuListChatKey) {
                ++it;
                continue;
            }
            for (int16_t r : it->second) FreeRecord(r);
            // Erasing makes the iterator invalid, so the loop goes on from the one that erase
            // returns.
            it = g_lists.erase(it);
        }
        return 1;
    }
    if (slot == -1) {
        DropKey(key);
        return 1;
    }
    int16_t at = 0;
    size_t index = 0;
    if (!Locate(slot, &at, &index)) return 1;   // a slot outside the stack frees nothing
    std::vector<int16_t>& list = g_lists[at];
    FreeRecord(list[index]);
    list.erase(list.begin() + std::ptrdiff_t(index));
    if (list.empty()) g_lists.erase(at);
    return 1;
}

// Here n is a position within the key's list, not a stack slot. The entries after it move up by
// one position, while the rows keep the entry numbers they were bound to until they are bound
// again.
int16_t MenuListRemoveEntry(int16_t key, int16_t n) {
    std::vector<int16_t>* list = ListOf(key);
    if (!list || n < 1 || size_t(n) > list->size()) return 0;
    FreeRecord((*list)[size_t(n - 1)]);
    list->erase(list->begin() + (n - 1));
    if (list->empty()) g_lists.erase(key);
    MenuListUpdateScrollBar(key);
    return 1;
}

MenuListEntry* menu_internal::ListEntry(int16_t key, int16_t n) { return Nth(key, n); }

int16_t MenuListFind(int16_t key, int16_t* slot, int16_t n) {
    if (!Nth(key, n)) return 0;
    if (slot) *slot = SlotOf(key, n);
    return 1;
}

int16_t MenuListSetAttr(int16_t key, int16_t n, int16_t code, int16_t value, const char* text) {
    MenuListEntry* e = Nth(key, n);
    if (!e) return 0;
    switch (code) {
        case kListAttrKey: {
            if (value != key) {
                std::vector<int16_t>& from = g_lists[key];
                // The record number is read before the erase, which shifts the list and may be
                // followed by the list itself going. Only the number moves between lists, so e
                // still points at the same record afterwards.
                const int16_t record = from[size_t(n - 1)];
                from.erase(from.begin() + (n - 1));
                if (from.empty()) g_lists.erase(key);
                // The stable order puts a record that moves to a higher key
                // before that key's entries, one that moves lower after them.
                std::vector<int16_t>& to = g_lists[value];
                if (key < value) to.insert(to.begin(), record);
                else to.push_back(record);
                e->listKey = value;
            }
            break;
        }
        case kListAttrTag: e->tag = value; break;
        case kListAttrQuantity: e->quantity = value; break;
        case kListAttrData: e->data = value; break;
        case kListAttrIconRemap: e->iconRemap = value; break;
        case kListAttrLinkId: e->linkId = value; break;
        case kListAttrIcon: e->icon = value; break;
        // Keeps the low byte as a signed value: 257 is stored as 1 and 255 as -1.
        case kListAttrEmphasis: e->emphasis = int8_t(value & 0xFF); break;
        case kListAttrHighlighted: e->highlighted = int8_t(value & 0xFF); break;
        case kListAttrText:
            // A null text leaves the old one in place, yet the call still succeeds and marks the
            // menu for drawing.
            if (text) CopyCut(e->text, sizeof(e->text), text);
            break;
        default: return 0;
    }
    QueueRedraw(key);
    return 1;
}

// Codes below kListFindData read a value of entry n. The find codes use n as the value to look for
// and give back the position of a matching entry, counted from 1.
int16_t MenuListGetAttr(int16_t key, int16_t n, int16_t code, int16_t* out) {
    if (!out) return 0;
    if (code < kListFindData) {
        const MenuListEntry* e = Nth(key, n);
        if (!e) return 0;
        switch (code) {
            case kListAttrKey: *out = e->listKey; return 1;
            case kListAttrTag: *out = e->tag; return 1;
            case kListAttrQuantity: *out = e->quantity; return 1;
            case kListAttrData: *out = e->data; return 1;
            case kListAttrIconRemap: *out = e->iconRemap; return 1;
            case kListAttrLinkId: *out = e->linkId; return 1;
            case kListAttrIcon: *out = e->icon; return 1;
            case kListAttrEmphasis: *out = e->emphasis; return 1;
            case kListAttrHighlighted: *out = e->highlighted; return 1;
            // ListOf cannot be null here or in the next case, as Nth has just found an entry under
            // this key.
            case kListAttrCount: *out = int16_t(ListOf(key)->size()); return 1;
            case kListAttrLastTag: *out = g_records[size_t(ListOf(key)->back())].tag; return 1;
            case kListAttrSlot: *out = SlotOf(key, n); return 1;
            default: return 0;
        }
    }
    const std::vector<int16_t>* list = ListOf(key);
    if (code == kListFindLinkId) {
        // "Nothing matched" must be visible to the caller.
        *out = 0;
        if (!list) return 0;
        for (size_t i = 0; i < list->size(); ++i)
            if (g_records[size_t((*list)[i])].linkId == n) {
                *out = int16_t(i + 1);
                return 1;
            }
        return 0;
    }
    if (code != kListFindData && code != kListFindIcon) return 0;
    if (!list) return 0;
    // Runs from the end, so the last of several equal values wins: data values 5, 8, 5 searched
    // for 5 give position 3. The link id search above gives the first match. Without a match *out
    // keeps its old value.
    for (size_t i = list->size(); i-- > 0;) {
        const MenuListEntry& e = g_records[size_t((*list)[i])];
        if ((code == kListFindData ? e.data : e.icon) == n) {
            *out = int16_t(i + 1);
            return 1;
        }
    }
    return 0;
}

int16_t MenuListSetColumn(int16_t key, int16_t n, int16_t code, int16_t value, int16_t column, const char* text) {
    MenuListEntry* e = Nth(key, n);
    if (!e || column < 0 || column >= kMenuListColumns) return 0;
    if (code == kListAttrColumnImage) e->columnImage[column] = value;
    else if (code == kListAttrColumnText) CopyCut(e->columnText[column], kMenuLabelSize, text);
    return 1;
}

int16_t MenuListGetColumn(int16_t key, int16_t n, int16_t code, int16_t* out, int16_t column, char* text,
                          size_t textSize) {
    const MenuListEntry* e = Nth(key, n);
    if (!e || column < 0 || column >= kMenuListColumns) return 0;
    if (code == kListAttrColumnImage && out) *out = e->columnImage[column];
    else if (code == kListAttrColumnText && text && textSize > 0) CopyCut(text, textSize, e->columnText[column]);
    return 1;
}

int16_t MenuListGetText(int16_t key, int16_t n, char* out, size_t outSize) {
    const MenuListEntry* e = Nth(key, n);
    if (!e || !out || outSize == 0) return 0;
    CopyCut(out, outSize, e->text);
    return 1;
}

// There is nothing to move, as g_lists is in order after every change; the result only tells
// whether the stack holds entries.
int16_t MenuListSort() { return g_total > 0 ? 1 : 0; }

// Gives 1 only when a belongs after b. Equal keys give 0, as does a null entry, so a sort with
// this test has no reason to swap entries of one key.
int16_t MenuListCompareKeys(const MenuListEntry* a, const MenuListEntry* b) {
    return a && b && b->listKey < a->listKey ? 1 : 0;
}

// ---- Rows ------------------------------------------------------------------------
int16_t MenuListFillRows(int16_t menu, int16_t rows) {
    // Clearing comes first so that rows the list cannot fill do not keep an old entry number. With
    // 3 entries and 5 rows, rows 1 to 3 are bound, 4 and 5 stay cleared and the result is 0.
    ClearRows(menu, rows);
    bool readable = false;
    const int16_t count = EntryCount(menu, &readable);
    if (!readable) return 0;
    for (int16_t r = 1; r <= rows; ++r) {
        if (r > count) return 0;
        Bind(menu, r, r);
        MenuListUpdateScrollBar(menu);
    }
    return 1;
}

int16_t MenuListScroll(int16_t direction, int16_t menu, int16_t rows) {
    bool readable = false;
    const int16_t count = EntryCount(menu, &readable);
    // -1 means there is nothing to scroll, as the whole list fits into the rows or is empty.
    // Further down, 0 stands for an unbound last row, -2 for the end of the list and -3 for its
    // start.
    if (!readable || count <= rows) return -1;
    const int16_t first = RowState(menu, 1), last = RowState(menu, rows);
    if (direction == 0) {
        if (last == 0) return 0;
        if (last + 1 > count) return -2;
    } else if (first - 1 < 1) {
        return -3;
    }
    const int16_t step = direction == 0 ? 1 : -1;
    for (int16_t r = 1; r <= rows; ++r) {
        // Each row steps from its own old state, so the order of the loop does not matter: rows
        // showing 3, 4, 5 show 4, 5, 6 after a step in direction 0.
        Bind(menu, r, int16_t(RowState(menu, r) + step));
        MenuListUpdateScrollBar(menu);
    }
    return 1;
}

int16_t MenuListCanScroll(int16_t direction, int16_t menu, int16_t rows) {
    bool readable = false;
    const int16_t count = EntryCount(menu, &readable);
    if (!readable || count <= rows) return -1;
    const int16_t first = RowState(menu, 1), last = RowState(menu, rows);
    if (direction == 0) {
        // Standing on the last entry gives 0 here, where MenuListScroll answers -2, so the two
        // results cannot be compared code by code.
        if (last == 0 || last == count) return 0;
        if (last + 1 > count || first + rows >= count) return -2;
        return 1;
    }
    return first - 1 < 1 ? -3 : 1;
}

namespace {

// Binds rows to first, first + 1, ...; false at the first row without an entry.
bool BindFrom(int16_t menu, int16_t rows, int16_t first, int16_t count) {
    for (int16_t r = 1; r <= rows; ++r) {
        // The sum is made in 32 bits, so a high first entry cannot wrap around and pass the test
        // against count.
        const int32_t e = int32_t(first) + r - 1;
        if (e > count) return false;
        Bind(menu, r, int16_t(e));
    }
    return true;
}

}  // namespace

int16_t MenuListShowFrom(int16_t menu, int16_t rows, int16_t first) {
    ClearRows(menu, rows);
    bool readable = false;
    const int16_t count = EntryCount(menu, &readable);
    if (!readable || count < first) return 0;
    // Pulls the start back so that the last page is full: with 10 entries and 4 rows, a first of 9
    // becomes 7. For a list shorter than the rows this falls below 1, which the next line
    // corrects.
    if (int32_t(first) + rows > count) first = int16_t(count - rows + 1);
    if (first < 1) first = 1;
    return BindFrom(menu, rows, first, count) ? 1 : 0;
}

int16_t MenuListShowAt(int16_t menu, int16_t rows, int16_t first) {
    ClearRows(menu, rows);
    bool readable = false;
    const int16_t count = EntryCount(menu, &readable);
    if (!readable || count < first) return 0;
    // Unlike MenuListShowFrom, the start is not pulled back. With 10 entries and 4 rows, a first
    // of 9 binds two rows, leaves two cleared and returns 0 without refreshing the scroll bar.
    if (first < 1) first = 1;
    if (!BindFrom(menu, rows, first, count)) return 0;
    MenuListUpdateScrollBar(menu);
    return 1;
}

int16_t MenuListShowLast(int16_t menu, int16_t rows) {
    bool readable = false;
    const int16_t count = EntryCount(menu, &readable);
    if (!readable) return 0;
    int16_t row = 1;
    // Starts so that the last entry lands in the last row, or at entry 1 when the list is shorter:
    // 10 entries and 4 rows show 7 to 10.
    for (int32_t e = std::max(1, count - rows + 1); e <= count; ++e, ++row) {
        Bind(menu, row, int16_t(e));
        MenuListUpdateScrollBar(menu);
    }
    return 1;
}

int16_t MenuSelectRow(int16_t direction, int16_t menu, int16_t rows) {
    const int16_t first = RowState(menu, 1), last = RowState(menu, rows);
    if (direction == 0) return MenuListShowAt(menu, rows, int16_t(last + 1)) ? 1 : -2;
    // Paging back stops at entry 1: with 4 rows and entry 3 on top, 3 - 4 is below 1 and the page
    // starts at 1. As MenuListShowAt succeeds only when it fills every row, a result of 1 means a
    // full page.
    return MenuListShowAt(menu, rows, int16_t(std::max(1, first - rows))) ? 1 : -3;
}

int16_t MenuGridShape(int16_t code, int16_t* columns, int16_t* rows) {
    if (code < 5 || code > 44) return 0;
    // Codes 5 to 44 number the shapes from 1 by 1 up to 4 columns by 10 rows, ten row counts to
    // each column count. Code 17 gives 12 / 10 + 1 = 2 columns and 12 % 10 + 1 = 3 rows.
    if (columns) *columns = int16_t((code - 5) / 10 + 1);
    if (rows) *rows = int16_t((code - 5) % 10 + 1);
    return 1;
}

int16_t MenuGridCellOfEntry(int16_t menu, int16_t n, int16_t* column, int16_t* row) {
    const MainMenu* m = MenuFindMenu(menu);
    int16_t columns = 0, rows = 0;
    if (!m || !MenuGridShape(m->kind, &columns, &rows)) return 0;
    // Entries count from 1 and cells from 0, filled row by row: in 3 columns, entry 5 lies in
    // column 1 of row 1.
    if (column) *column = int16_t((n - 1) % columns);
    if (row) *row = int16_t((n - 1) / columns);
    return 1;
}

int16_t MenuGridEntryOfCell(int16_t menu, int16_t, int16_t column, int16_t row, int16_t* m) {
    const MainMenu* menuRecord = MenuFindMenu(menu);
    int16_t columns = 0, rows = 0;
    if (!menuRecord || !MenuGridShape(menuRecord->kind, &columns, &rows)) return 0;
    // The reverse of MenuGridCellOfEntry: with 3 columns, column 1 of row 1 gives 3 + 1 + 1 =
    // entry 5.
    if (m) *m = int16_t(columns * row + column + 1);
    return 1;
}
