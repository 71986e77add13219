// The list files and the table of lists.
#include "builder/dlg_lists.h"

#include <cstdio>
#include <cstring>

#include "builder/dialogs.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "core/log.h"
#include "platform/platform.h"

// Turns the builder's list text files into combo box entries and keeps a copy of them, so that a
// stored index can later be shown as text. A Fill function reads its file, parses it into lists
// and hands each list to one slot of this shared table, marked with the id of its combo box.
// DlgListText then looks the slot up by that id. Dialogs reuse ids such as 1014 for different
// lists, so the table serves one dialog at a time, and the fillers that clear it must run before
// any that add to it.
DlgListSlot DlgListTable[kDlgListSlots];

namespace {

constexpr int16_t kListsFolderData = 3;
constexpr size_t kLineKept = 78;            // what one line of the file holds
constexpr size_t kListFileLimit = 1u << 20;  // no list file is near this size

// Leaves *text untouched on failure, and the caller then skips the fill. Reading stops once the
// text has reached kListFileLimit; whatever follows is dropped without a message.
bool ReadListFile(const char* name, std::string* text) {
    DataFile data(name, kListsFolderData);
    std::FILE* f = data.found() ? CoreOpenTextFile(data.path()) : nullptr;
    if (!f) {
        // A list file that is not there leaves its boxes empty without a
        // word; one that is there but cannot be read is said.
        if (data.found()) data.Refuse(CoreOpenFailure());
        if (data.missing()) LogMsg(("* Not Found: " + data.name()).c_str(), __FILE__, __LINE__);
        else LogErr(("Could not read the list file\n" + data.Refusal() + ".\nIts lists stay empty.").c_str(), __FILE__, __LINE__);
        return false;
    }
    text->clear();
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text->size() < kListFileLimit) text->append(buf, n);
    std::fclose(f);
    return true;
}

void FillFromFile(BuilderDialog* dlg, const char* name, int first, const int32_t* ids, size_t count) {
    std::string text;
    if (ReadListFile(name, &text)) FillDlgListsFromText(dlg, text, first, ids, count);
}

}  // namespace

void FillDlgListsFromText(BuilderDialog* dlg, const std::string& text, int first, const int32_t* ids, size_t count) {
    if (first < 0) return;
    const auto lists = ParseDlgListText(text, count);
    // Lists that would fall past the last slot are dropped, from the box as well as from the
    // table.
    for (size_t l = 0; l < count && first + int(l) < kDlgListSlots; ++l) {
        DlgListSlot& slot = DlgListTable[first + int(l)];
        slot.id = int16_t(ids[l]);
        slot.count = 0;
        // The slot is already claimed with a count of 0, so a file with too few lists yields "#n"
        // texts rather than entries left from an earlier dialog.
        if (l >= lists.size()) continue;
        DlgControl* box = DlgItem(dlg, ids[l]);
        for (const std::string& e : lists[l]) {
            if (box) AddDlgEntry(box, e);
            // The box takes every entry, the table the first 200, each cut to 37 characters; a
            // later index gets its number as text.
            if (slot.count < kDlgListEntries) {
                DlgListEntry& d = slot.entries[slot.count++];
                std::snprintf(d.text, sizeof d.text, "%s", e.c_str());
                d.category = 0;
                d.definition = 0;
            }
        }
    }
}

int32_t FindDlgList(int32_t comboId) {
    for (int i = 0; i < kDlgListSlots; ++i)
        if (DlgListTable[i].id != 0 && DlgListTable[i].id == comboId) return i;
    return -1;
}

void ClearDlgLists() {
    // Freeing the id is enough: lookups skip id 0, and a refill resets the count before it writes
    // entries.
    for (DlgListSlot& s : DlgListTable) s.id = 0;
}

std::vector<std::vector<std::string>> ParseDlgListText(const std::string& text, size_t maxLists) {
    std::vector<std::vector<std::string>> lists;
    size_t at = 0;
    bool end = text.empty();
    // Steps over the line end, so a final newline adds no empty line. The CR goes before the cut,
    // or a long line would be measured with it.
    auto nextLine = [&](std::string* line) {
        if (at >= text.size()) return false;
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) nl = text.size();
        line->assign(text, at, nl - at);
        at = nl + 1;
        if (!line->empty() && line->back() == '\r') line->pop_back();
        if (line->size() > kLineKept) line->resize(kLineKept);
        return true;
    };
    std::string line;
    // For example "H, A, x, [END LIST], B, [EMPTY]", one per line, skips H, A and B and gives two
    // lists: "x" and " ".
    if (!nextLine(&line)) return lists;   // the header
    while (!end && lists.size() < maxLists) {
        if (!nextLine(&line)) break;   // the list's title
        lists.emplace_back();
        for (;;) {
            if (!nextLine(&line)) {
                end = true;
                break;
            }
            if (line == "[END LIST]") break;
            lists.back().push_back(line == "[EMPTY]" ? std::string(" ") : line);
        }
    }
    return lists;
}

void FillEndingList(BuilderDialog* dlg) {
    static const int32_t ids[] = {1014};
    FillFromFile(dlg, "Ending.txt", 0, ids, 1);
}

void FillInfoList(BuilderDialog* dlg) {
    static const int32_t ids[] = {1009, 1010};
    ClearDlgLists();
    // Starts at slot 1 because slot 0 belongs to FillEndingList, which Mission Completion calls
    // next.
    FillFromFile(dlg, "INFO.txt", 1, ids, 2);
}

void FillSoldierList(BuilderDialog* dlg) {
    static const int32_t ids[] = {1014, 1045, 1047, 1015, 1017, 1018};
    ClearDlgLists();
    FillFromFile(dlg, "Soldier.txt", 0, ids, 6);
}

void FillReinforceList(BuilderDialog* dlg, const char* fileName) {
    static const int32_t ids[] = {1014, 1017, 1018, 1019};
    ClearDlgLists();
    // Without a file name the table stays cleared, so lookups give numbers.
    if (fileName) FillFromFile(dlg, fileName, 0, ids, 4);
}

std::string DlgListText(int32_t comboId, int32_t index) {
    const int32_t s = FindDlgList(comboId);
    if (s < 0 || index < 0 || index >= DlgListTable[s].count) return "#" + std::to_string(index);
    return DlgListTable[s].entries[index].text;
}

void ResetDlgListsForTests() {
    for (DlgListSlot& s : DlgListTable) s = DlgListSlot{};
}
KEZ_REGISTER_TEST_RESET(g_dlgListsResetRegistered, Builder, &ResetDlgListsForTests);
