// What the builder's dialogs share: the cursor cell, range checks of typed
// numbers and the texts the mission text file can hold.
#include "builder/dlg_template.h"

#include <algorithm>

#include "map/cells.h"
#include "map/view.h"

bool DialogCell(int16_t* x, int16_t* y, int16_t* level) {
    GetCursorCell(x, y, level);
    SetCurrentCell(*x, *y, *level);
    return CellAt(*x, *y, *level) != nullptr;
}

void ValidateSpinBothEnds(BuilderDialog* dlg, int32_t upDown, int32_t edit) {
    DlgControl* ud = DlgItem(dlg, upDown);
    if (!ud) return;
    bool ok = false;
    const int32_t v = GetDlgItemInt(dlg, edit, &ok);
    if (!ok || v < std::min(ud->lo, ud->hi) || v > std::max(ud->lo, ud->hi)) {
        // Put back only when it differs, so the rewrite does not echo.
        const std::string shown = std::to_string(ud->pos);
        if (GetDlgItemText(dlg, edit) != shown) SetDlgItemText(dlg, edit, shown);
        return;
    }
    ud->pos = v;
}

std::string MissionTextOfEdit(const std::string& text, size_t limit) {
    std::string out;
    out.reserve(std::min(text.size(), limit));
    for (size_t i = 0; i < text.size() && out.size() < limit; ++i) {
        const char ch = text[i];
        if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(ch == '\r' || ch == '\n' ? ' ' : ch);
    }
    return out;
}

