// The lists the builder's combo boxes are filled from: six text files of
// the Data folder, and a table that turns a stored index back into its text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct BuilderDialog;

constexpr int kDlgListSlots = 10;
constexpr int kDlgListEntries = 200;
constexpr size_t kDlgListTextSize = 38;   // 37 characters and the terminating zero

struct DlgListEntry {
    char text[kDlgListTextSize] = {};
    int16_t category = 0;     // item lists only
    int16_t definition = 0;
};
struct DlgListSlot {
    DlgListEntry entries[kDlgListEntries];
    int16_t count = 0;
    int16_t id = 0;   // the combo box the list was read for; 0 free
};
extern DlgListSlot DlgListTable[kDlgListSlots];

int32_t FindDlgList(int32_t comboId);   // the slot, -1 when none
void ClearDlgLists();

// The lists of one list file: each a title (ignored) then its entries up to
// "[END LIST]" or the end of the text; "[EMPTY]" is the entry " ". Line ends
// LF or CR LF; entries are cut at 78 characters. At most maxLists lists.
std::vector<std::vector<std::string>> ParseDlgListText(const std::string& text, size_t maxLists);

// Stores the lists of a file's text from slot first on, one slot per combo
// id (ids[0..count-1]), and appends them to the dialog's boxes of those ids.
void FillDlgListsFromText(BuilderDialog* dlg, const std::string& text, int first, const int32_t* ids, size_t count);

// The readers: fill the dialog's combo boxes (when a dialog is given) and
// the table from their file. A file that cannot be read leaves the boxes
// empty and is logged once.
void FillEndingList(BuilderDialog* dlg);
void FillInfoList(BuilderDialog* dlg);
void FillSoldierList(BuilderDialog* dlg);
void FillReinforceList(BuilderDialog* dlg, const char* fileName);

// The entry's text, or its number ("#3") when the list or entry is absent.
std::string DlgListText(int32_t comboId, int32_t index);

void ResetDlgListsForTests();
