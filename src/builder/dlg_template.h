// Building a dialog's controls in a few words, and what the cell, mission
// and stats dialogs share: the cell under the map cursor, the up-downs with
// their edits and range checks of typed numbers, and the texts the mission
// text file can hold.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "builder/dialogs.h"

namespace dlgt {

inline DlgControl Ctl(int32_t id, CtlKind kind, const char* text, int32_t group = 0) {
    DlgControl c;
    c.id = id;
    c.kind = kind;
    c.text = text;
    c.group = group;
    return c;
}
inline DlgControl Label(const char* text, bool sameLine = false) {
    DlgControl c = Ctl(-1, CtlKind::Static, text);
    c.sameLine = sameLine;
    return c;
}
inline DlgControl Edit(int32_t id, const char* label, float width = 60.0f, bool sameLine = false) {
    DlgControl c = Ctl(id, CtlKind::Edit, "");
    c.label = label;
    c.labelLeft = true;
    c.width = width;
    c.sameLine = sameLine;
    return c;
}
inline DlgControl UpDown(int32_t id, int32_t buddy, int32_t lo, int32_t hi) {
    DlgControl c = Ctl(id, CtlKind::UpDown, "");
    c.buddy = buddy;
    c.lo = lo;
    c.hi = hi;
    return c;
}
inline DlgControl Combo(int32_t id, const char* label, bool sorted = false) {
    DlgControl c = Ctl(id, CtlKind::Combo, "");
    c.label = label;
    c.labelLeft = true;
    c.sorted = sorted;
    return c;
}
inline DlgControl Button(int32_t id, const char* text, bool sameLine = false) {
    DlgControl c = Ctl(id, CtlKind::Button, text);
    c.sameLine = sameLine;
    return c;
}
inline DlgControl Check(int32_t id, const char* text, bool sameLine = false) {
    DlgControl c = Ctl(id, CtlKind::Check, text);
    c.sameLine = sameLine;
    return c;
}
inline DlgControl Radio(int32_t id, const char* text, int32_t group, bool sameLine = false) {
    DlgControl c = Ctl(id, CtlKind::Radio, text, group);
    c.sameLine = sameLine;
    return c;
}

// An edit the user reads but does not type in.
inline DlgControl ReadOnly(DlgControl c) {
    c.readOnly = true;
    return c;
}
inline DlgControl List(int32_t id, const char* label, float width) {
    DlgControl c = Ctl(id, CtlKind::List, "");
    c.label = label;
    c.width = width;
    return c;
}

inline int32_t CommandId(uintptr_t wparam) { return int32_t(wparam & 0xFFFF); }
inline uint16_t CommandCode(uintptr_t wparam) { return uint16_t(wparam >> 16); }

// A dialog made of these controls, run until its procedure ends it; the
// result it ended with.
int32_t RunDialog(int32_t id, const char* caption, BuilderDlgProc proc, std::vector<DlgControl> controls);

}  // namespace dlgt

// Every control but the way out disabled: the dialog has nothing to edit.
void DisableAllBut(BuilderDialog* dlg, int32_t wayOut);

// An up-down's range, then its position (the value held to the range),
// shown in its edit.
void SetSpin(BuilderDialog* dlg, int32_t upDown, int32_t edit, int32_t lo, int32_t hi, int32_t value);

// The up-down whose edit is edit; 0 when there is none.
int32_t UpDownOfBuddy(BuilderDialog* dlg, int32_t edit);

// WM_VSCROLL: the up-down lparam names shows its new position in its edit.
// The up-down's id; 0 when lparam names no up-down.
int32_t ShowScrolledSpin(BuilderDialog* dlg, intptr_t lparam);

// WM_COMMAND from the edit of an up-down: a changed text is checked as
// ValidateSpinBothEnds does. The up-down's id; 0 when the command comes from
// no such edit.
int32_t CheckTypedSpin(BuilderDialog* dlg, uintptr_t wparam);

// What a dialog of up-downs answers alike: the close box ends it with 0
// (WM_CLOSE), a scrolled up-down shows its position (WM_VSCROLL) and a text
// typed into an up-down's edit is checked (WM_COMMAND). 1 when msg was one of
// these; the procedure handles the rest.
intptr_t SpinDialogMessage(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);

// WM_COMMAND: Esc ends the dialog with 0, storing nothing. 1 when it did.
intptr_t EndIfCancel(BuilderDialog* dlg, int32_t id);

// The cell under the map cursor made the current cell; false when the
// cursor is off the map.
bool DialogCell(int16_t* x, int16_t* y, int16_t* level);

// A typed number checked against the up-down's range at both ends: a text
// that is no number or lies outside shows the up-down's position again;
// otherwise the up-down moves to it.
void ValidateSpinBothEnds(BuilderDialog* dlg, int32_t upDown, int32_t edit);

// An edit's text as the mission text file keeps it: line breaks become
// blanks (a CR LF pair one blank), at most limit characters.
std::string MissionTextOfEdit(const std::string& text, size_t limit);
constexpr size_t kDialogTextLimit = 1534;
constexpr size_t kDialogTitleLimit = 63;
