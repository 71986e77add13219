// What the builder's dialogs share: running a dialog from its controls, the
// cursor cell, the up-downs with their edits, range checks of typed numbers
// and the texts the mission text file can hold.
#include "builder/dlg_template.h"

#include <algorithm>
#include <utility>

#include "map/cells.h"
#include "map/view.h"

// Runs a dialog from a list of controls and gives the dialog procedures their shared message
// handling. A scroll or a typed number comes in as a message; SpinDialogMessage passes it to the
// up-down concerned, found by its id or through its buddy edit, so that the up-down's pos and the
// text in the edit agree. The remaining helpers fetch the cell under the cursor and bring edit
// text into the one-line form of the mission text file.
int32_t dlgt::RunDialog(int32_t id, const char* caption, BuilderDlgProc proc, std::vector<DlgControl> controls) {
    BuilderDialog d;
    d.id = id;
    d.caption = caption;
    d.proc = proc;
    d.controls = std::move(controls);
    return RunBuilderDialog(&d);
}

void DisableAllBut(BuilderDialog* dlg, int32_t wayOut) {
    for (DlgControl& c : dlg->controls)
        if (c.id != wayOut) c.enabled = false;
}

void SetSpin(BuilderDialog* dlg, int32_t upDown, int32_t edit, int32_t lo, int32_t hi, int32_t value) {
    DlgSpin(dlg, 5, upDown, edit, 0, lo, hi);
    // std::clamp needs lo <= hi, so a reversed range must not be passed here.
    DlgSpin(dlg, 2, upDown, edit, 0, std::clamp(value, lo, hi), 0);
}

int32_t UpDownOfBuddy(BuilderDialog* dlg, int32_t edit) {
    for (const DlgControl& c : dlg->controls)
        if (c.kind == CtlKind::UpDown && c.buddy == edit) return c.id;
    return 0;
}

int32_t ShowScrolledSpin(BuilderDialog* dlg, intptr_t lparam) {
    const DlgControl* ud = DlgItem(dlg, int32_t(lparam));
    if (!ud || ud->kind != CtlKind::UpDown) return 0;
    DlgSpin(dlg, 6, ud->id, ud->buddy, 0, 0, 0);
    return ud->id;
}

int32_t CheckTypedSpin(BuilderDialog* dlg, uintptr_t wparam) {
    const int32_t edit = dlgt::CommandId(wparam);
    const int32_t ud = UpDownOfBuddy(dlg, edit);
    // Other notifications from the edit are not checked, yet they still return the id and so count
    // as handled.
    if (ud && dlgt::CommandCode(wparam) == EN_CHANGE) ValidateSpinBothEnds(dlg, ud, edit);
    return ud;
}

intptr_t SpinDialogMessage(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    switch (msg) {
    case plat::WM_CLOSE:
        EndBuilderDialog(dlg, 0);
        return 1;
    case plat::WM_VSCROLL:
        ShowScrolledSpin(dlg, lparam);
        return 1;
    case plat::WM_COMMAND:
        return CheckTypedSpin(dlg, wparam) ? 1 : 0;
    default:
        return 0;
    }
}

intptr_t EndIfCancel(BuilderDialog* dlg, int32_t id) {
    if (id != plat::IDCANCEL) return 0;
    EndBuilderDialog(dlg, 0);
    return 1;
}

bool DialogCell(int16_t* x, int16_t* y, int16_t* level) {
    GetCursorCell(x, y, level);
    // This runs before the test below, so a false return does not mean that the former current
    // cell was left alone.
    SetCurrentCell(*x, *y, *level);
    return CellAt(*x, *y, *level) != nullptr;
}

void ValidateSpinBothEnds(BuilderDialog* dlg, int32_t upDown, int32_t edit) {
    DlgControl* ud = DlgItem(dlg, upDown);
    if (!ud) return;
    bool ok = false;
    const int32_t v = GetDlgItemInt(dlg, edit, &ok);
    // An up-down may have its ends reversed: lo 100 and hi 0 still accept 0 to 100.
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
        // The LF that follows writes the blank, so "a\r\nb" becomes "a b". The limit counts
        // characters written, not characters read.
        if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(ch == '\r' || ch == '\n' ? ' ' : ch);
    }
    return out;
}

