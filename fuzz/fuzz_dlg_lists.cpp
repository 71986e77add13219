// The builder's list-file reader on any text: the table keeps its bounds and
// its texts stay terminated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "builder/dialogs.h"
#include "builder/dlg_lists.h"

// Builds a dialog of six combo controls, fills their lists from the input taken as text, then
// checks both places the entries end up: the shared list table and the controls' own items. Two of
// the controls are sorted, so both kinds of list are filled.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    static const int32_t ids[] = {1014, 1045, 1047, 1015, 1017, 1018};
    const std::string text(reinterpret_cast<const char*>(data), size);
    BuilderDialog dlg;
    for (int32_t id : ids) {
        DlgControl c;
        c.id = id;
        c.kind = CtlKind::Combo;
        c.sorted = id == 1014 || id == 1015;
        dlg.controls.push_back(c);
    }
    // The table is global, so it is cleared first to keep one input's lists out of the next.
    ResetDlgListsForTests();
    FillDlgListsFromText(&dlg, text, 6, ids, 6);   // more lists than slots left
    for (const DlgListSlot& slot : DlgListTable) {
        // The count is checked before it bounds the loop over the entries.
        if (slot.count < 0 || slot.count > kDlgListEntries) std::abort();
        for (int i = 0; i < slot.count; ++i)
            if (std::memchr(slot.entries[i].text, 0, kDlgListTextSize) == nullptr) std::abort();
    }
    for (const DlgControl& c : dlg.controls)
        for (const std::string& e : c.items)
            if (e.size() > 78 || e.find('\n') != std::string::npos) std::abort();
    // Entry 3 is asked for whatever the list's length, so short and empty lists are queried too.
    for (int32_t id : ids) (void)DlgListText(id, 3);
    return 0;
}
