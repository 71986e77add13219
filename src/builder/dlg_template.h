// Building a dialog's controls in a few words, and what the cell dialogs
// share: the cell under the map cursor, range checks of typed numbers, and
// the texts the mission text file can hold.
#pragma once
#include <cstdint>
#include <string>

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

inline int32_t CommandId(uintptr_t wparam) { return int32_t(wparam & 0xFFFF); }
inline uint16_t CommandCode(uintptr_t wparam) { return uint16_t(wparam >> 16); }

}  // namespace dlgt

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
