// The builder's control model, its four control routines and the runner
// that shows a dialog through the platform's dialog layer.
#include "builder/dialogs.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <deque>
#include <map>

#include "builder/frame.h"
#include "builder/menu_model.h"
#include "core/core.h"
#include "platform/dialog.h"
#include "platform/latin1.h"
#include "platform/platform.h"

namespace {

struct Scripts {
    std::map<int32_t, std::deque<std::vector<DlgAction>>> byId;
    std::vector<int32_t> opened;
    std::vector<BuilderDialog*> running;   // the modal dialogs up, the innermost last
};
Scripts& S() {
    static Scripts s;
    return s;
}

int AsciiCompareNoCase(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void SetUpDownPos(BuilderDialog* dlg, DlgControl* ud, int32_t pos) {
    const int32_t lo = std::min(ud->lo, ud->hi), hi = std::max(ud->lo, ud->hi);
    ud->pos = std::clamp(pos, lo, hi);
    if (DlgControl* b = DlgItem(dlg, ud->buddy)) b->text = std::to_string(ud->pos);
}

}  // namespace

// A control and the one named with it (0: none) switched together.
static void EnablePair(BuilderDialog* dlg, int32_t id, int32_t second, bool on);

// ---- Controls by id ---------------------------------------------------------------
DlgControl* DlgItem(BuilderDialog* dlg, int32_t id) {
    if (!dlg || id == 0) return nullptr;
    for (DlgControl& c : dlg->controls)
        if (c.id == id) return &c;
    return nullptr;
}

void SetDlgItemText(BuilderDialog* dlg, int32_t id, const std::string& text) {
    if (DlgControl* c = DlgItem(dlg, id)) {
        c->text = text;
        if (c->maxLen > 0 && int32_t(c->text.size()) > c->maxLen) c->text.resize(size_t(c->maxLen));
    }
}

std::string GetDlgItemText(BuilderDialog* dlg, int32_t id) {
    const DlgControl* c = DlgItem(dlg, id);
    return c ? c->text : std::string();
}

bool ParseDlgNumber(const std::string& text, int32_t* value) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    if (first < last && *first == '+') ++first;
    int32_t v = 0;
    const auto r = std::from_chars(first, last, v, 10);
    if (r.ec != std::errc() || r.ptr != last) {
        *value = 0;
        return false;
    }
    *value = v;
    return true;
}

int32_t GetDlgItemInt(BuilderDialog* dlg, int32_t id, bool* ok) {
    int32_t v = 0;
    const DlgControl* c = DlgItem(dlg, id);
    const bool good = c && ParseDlgNumber(c->text, &v);
    if (ok) *ok = good;
    return good ? v : 0;
}

void CheckDlgButton(BuilderDialog* dlg, int32_t id, bool on) {
    if (DlgControl* c = DlgItem(dlg, id)) c->checked = on;
}
bool IsDlgButtonChecked(BuilderDialog* dlg, int32_t id) {
    const DlgControl* c = DlgItem(dlg, id);
    return c && c->checked;
}

void CheckRadio(BuilderDialog* dlg, int32_t id) {
    DlgControl* r = DlgItem(dlg, id);
    if (!r) return;
    for (DlgControl& c : dlg->controls)
        if (c.kind == CtlKind::Radio && c.group == r->group) c.checked = false;
    r->checked = true;
}

void EnableDlgItem(BuilderDialog* dlg, int32_t id, bool on) {
    if (DlgControl* c = DlgItem(dlg, id)) c->enabled = on;
}

static void EnablePair(BuilderDialog* dlg, int32_t id, int32_t second, bool on) {
    EnableDlgItem(dlg, id, on);
    EnableDlgItem(dlg, second, on);
}

void EndBuilderDialog(BuilderDialog* dlg, int32_t result) {
    if (!dlg) return;
    dlg->ended = true;
    dlg->result = result;
}

int32_t AddDlgEntry(DlgControl* c, const std::string& text) {
    size_t at = c->items.size();
    if (c->sorted) {
        at = 0;
        while (at < c->items.size() && AsciiCompareNoCase(c->items[at], text) <= 0) ++at;
    }
    c->items.insert(c->items.begin() + std::ptrdiff_t(at), text);
    if (c->multiSelect) c->selMask.insert(c->selMask.begin() + std::ptrdiff_t(at), false);
    if (c->sel >= int32_t(at)) ++c->sel;
    return int32_t(at);
}

// ---- The four control routines --------------------------------------------------------
int32_t DlgCombo(BuilderDialog* dlg, int32_t op, int32_t id, int32_t second, int32_t index, const char* text) {
    DlgControl* c = DlgItem(dlg, id);
    switch (op) {
    case 1:
        if (c) c->sel = (index >= 0 && index < int32_t(c->items.size())) ? index : -1;
        break;
    case 2:
    case 3:
        EnablePair(dlg, id, second, op == 3);
        break;
    case 4:
        if (c) AddDlgEntry(c, text ? text : "");
        break;
    case 5:
        if (c && index >= 0 && index < int32_t(c->items.size())) {
            c->items.erase(c->items.begin() + index);
            if (c->sel == index) c->sel = -1;
            else if (c->sel > index) --c->sel;
        }
        break;
    case 6:
        if (c) {
            c->items.clear();
            c->sel = -1;
        }
        break;
    case 7:
        if (c && index >= 0) {
            const size_t at = std::min(size_t(index), c->items.size());
            c->items.insert(c->items.begin() + std::ptrdiff_t(at), text ? text : "");
            if (c->sel >= int32_t(at)) ++c->sel;
        }
        break;
    case 8:
        return c ? c->sel : -1;
    default:
        break;
    }
    return 1;
}

int32_t DlgSpin(BuilderDialog* dlg, int32_t op, int32_t id, int32_t buddy, int32_t third, int32_t a, int32_t b) {
    DlgControl* ud = DlgItem(dlg, id);
    DlgControl* ed = DlgItem(dlg, buddy);
    switch (op) {
    case 1:
        if (ud) ud->pos = a;
        break;
    case 2:
        if (ud) ud->pos = a;
        if (ed) ed->text = std::to_string(a);
        break;
    case 3:
    case 4:
        EnableDlgItem(dlg, id, op == 4);
        EnableDlgItem(dlg, buddy, op == 4);
        if (third) EnableDlgItem(dlg, third, op == 4);
        break;
    case 5:
        if (ud) {
            ud->lo = a;
            ud->hi = b;
        }
        break;
    case 6:
        if (!ed) return 0;
        if (ud) ed->text = std::to_string(ud->pos);
        return GetDlgItemInt(dlg, buddy, nullptr);
    case 7:
        if (ud) {
            ud->lo = a;
            ud->hi = b;
        }
        if (ed) ed->text = std::to_string(a);
        return 0;
    case 8: {
        bool ok = false;
        const int32_t v = GetDlgItemInt(dlg, buddy, &ok);
        const int32_t low = ud ? std::min(ud->lo, ud->hi) : 0;
        if (!ok || v < low) {
            if (ed && ud) ed->text = std::to_string(ud->pos);
        }
        // A text that is no number leaves the position alone: the edit shows
        // it again, so what is stored later is what the user sees.
        if (!ok) return ud ? ud->pos : 0;
        if (ud) ud->pos = std::clamp(v, std::min(ud->lo, ud->hi), std::max(ud->lo, ud->hi));
        return v;
    }
    default:
        break;
    }
    return 1;
}

int32_t DlgEditInt(BuilderDialog* dlg, int32_t op, int32_t id, int32_t second, int32_t value) {
    switch (op) {
    case 1:
    case 2:
        EnablePair(dlg, id, second, op == 1);
        break;
    case 3:
        SetDlgItemText(dlg, id, std::to_string(uint32_t(value)));
        break;
    default:
        break;
    }
    return 1;
}

int32_t DlgList(BuilderDialog* dlg, int32_t op, int32_t id, int32_t second, int32_t index, const char* text) {
    DlgControl* c = DlgItem(dlg, id);
    switch (op) {
    case 1:
    case 2:
        EnablePair(dlg, id, second, op == 1);
        break;
    case 3:
        return c ? c->sel : -1;
    case 4:
        if (c) AddDlgEntry(c, text ? text : "");
        break;
    case 5:
        if (c) {
            c->items.clear();
            c->selMask.clear();
            c->sel = -1;
        }
        break;
    case 6:
        if (c) c->sel = (index >= 0 && index < int32_t(c->items.size())) ? index : -1;
        break;
    default:
        break;
    }
    return 1;
}

// ---- Text encoding -------------------------------------------------------------------------
std::string Latin1ToUtf8(const std::string& s) { return plat::Utf8FromLatin1(s); }

std::string Utf8ToLatin1(const std::string& s) { return plat::Latin1FromUtf8(s, plat::Latin1Policy::Edited); }

// ---- Running them --------------------------------------------------------------------
void SetBuilderDialogScript(int32_t id, const std::vector<DlgAction>& actions) { S().byId[id].push_back(actions); }

bool BuilderDialogScriptsEmpty() {
    for (const auto& [id, q] : S().byId)
        if (!q.empty()) return false;
    return true;
}

const std::vector<int32_t>& OpenedBuilderDialogs() { return S().opened; }
BuilderDialog* ShownBuilderDialog() { return S().running.empty() ? nullptr : S().running.back(); }

void RunNestedModal(BuilderDialog* dlg, std::function<void()> step) {
    if (!step) return;
    if (!dlg || !dlg->running) {
        step();
        return;
    }
    dlg->nested = std::move(step);
}

intptr_t SendDlgMessage(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    if (!dlg || !dlg->proc) return 0;
    return dlg->proc(dlg, msg, wparam, lparam);
}

namespace {

void CloseBox(BuilderDialog* dlg) {
    if (!SendDlgMessage(dlg, plat::WM_CLOSE, 0, 0) && !dlg->ended) EndBuilderDialog(dlg, 0);
}

void Notify(BuilderDialog* dlg, const DlgControl& c, uint16_t code) {
    SendDlgMessage(dlg, plat::WM_COMMAND, MakeCommand(c.id, code), 0);
}

void ShootWindow(const std::string& path) {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    if (plat::CaptureWindow(&rgb, &w, &h)) plat::WritePng(path, rgb, w, h);
}

}  // namespace

void ApplyDlgAction(BuilderDialog* dlg, const DlgAction& a) {
    switch (a.kind) {
    case DlgAction::Close:
        CloseBox(dlg);
        return;
    case DlgAction::Esc:
        SendDlgMessage(dlg, plat::WM_COMMAND, MakeCommand(plat::IDCANCEL, BN_CLICKED), 0);
        return;
    case DlgAction::Enter:
        SendDlgMessage(dlg, plat::WM_COMMAND, MakeCommand(plat::IDOK, BN_CLICKED), 0);
        return;
    case DlgAction::Shot:
        ShootWindow(a.text);
        return;
    default:
        break;
    }
    DlgControl* c = DlgItem(dlg, a.id);
    // What the user cannot reach does nothing.
    if (!c || !c->enabled || !c->visible) return;
    switch (a.kind) {
    case DlgAction::SetText:
        if (c->readOnly) return;
        SetDlgItemText(dlg, c->id, a.text);
        c->typed = a.text;
        Notify(dlg, *c, EN_CHANGE);
        break;
    case DlgAction::SelectText:
    case DlgAction::Select: {
        int32_t index = a.value;
        if (a.kind == DlgAction::SelectText) {
            index = -1;
            for (size_t i = 0; i < c->items.size(); ++i)
                if (AsciiCompareNoCase(c->items[i], a.text) == 0) index = int32_t(i);
        }
        if (index < 0 || index >= int32_t(c->items.size())) return;
        c->sel = index;
        if (c->multiSelect && size_t(index) < c->selMask.size()) c->selMask[size_t(index)] = !c->selMask[size_t(index)];
        Notify(dlg, *c, c->kind == CtlKind::List ? LBN_SELCHANGE : CBN_SELCHANGE);
        break;
    }
    case DlgAction::Check:
        c->checked = a.value != 0;
        Notify(dlg, *c, BN_CLICKED);
        break;
    case DlgAction::Click:
        if (c->kind == CtlKind::Radio) CheckRadio(dlg, c->id);
        else if (c->kind == CtlKind::Check) c->checked = !c->checked;
        Notify(dlg, *c, BN_CLICKED);
        break;
    case DlgAction::UpDown:
        if (c->kind != CtlKind::UpDown) return;
        SetUpDownPos(dlg, c, c->pos + a.value);
        SendDlgMessage(dlg, plat::WM_VSCROLL, 0, c->id);
        break;
    case DlgAction::Leave: {
        if (c->kind != CtlKind::Edit || !c->typed) return;
        const std::string typed = *c->typed;
        c->typed.reset();
        const DlgControl* ud = nullptr;
        for (const DlgControl& u : dlg->controls)
            if (u.kind == CtlKind::UpDown && u.buddy == c->id) ud = &u;
        if (!ud) return;
        // While typing, a number passes through values outside the range
        // ("1" on the way to "1943") and the dialog refuses those; the
        // finished number is brought to the nearest end instead of being
        // left at the last value the dialog took on the way. A text that is
        // no number gives way to the up-down's value. The edit then shows
        // what will be stored.
        int32_t v = 0;
        const std::string shown =
            std::to_string(ParseDlgNumber(typed, &v) ? std::clamp(v, std::min(ud->lo, ud->hi), std::max(ud->lo, ud->hi))
                                                     : ud->pos);
        if (c->text == shown) return;
        SetDlgItemText(dlg, c->id, shown);
        Notify(dlg, *c, EN_CHANGE);
        break;
    }
    default:
        break;
    }
}

// ---- Drawing ------------------------------------------------------------------------------
namespace {

// A control's text as shown: without its mnemonic mark.
std::string Shown(const std::string& text) { return Latin1ToUtf8(MenuLabelText(text.c_str())); }

// A line whose tabs move on to the next stop, drawn from at.
void DrawTabbedText(const std::string& line, ImVec2 at, float step) {
    float x = 0.0f;
    size_t from = 0;
    const ImU32 colour = ImGui::GetColorU32(ImGuiCol_Text);
    for (;;) {
        const size_t tab = line.find('\t', from);
        const std::string part = Latin1ToUtf8(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        ImGui::GetWindowDrawList()->AddText(ImVec2(at.x + x, at.y), colour, part.c_str());
        x += ImGui::CalcTextSize(part.c_str()).x;
        if (tab == std::string::npos) break;
        x = (float(int(x / step)) + 1.0f) * step;
        from = tab + 1;
    }
}

// A multi-line edit breaks its lines at spaces to fit its box, so every word
// typed stays in sight. The breaks are shown only: the text keeps a space
// there (a mission text holds each of its texts on one line).
void WrapAtSpaces(char* text, float width) {
    for (char* p = text; *p; ++p)
        if (*p == '\n') *p = ' ';
    const char* line = text;
    char* lastSpace = nullptr;
    for (char* p = text;; ++p) {
        if (*p != ' ' && *p != 0) continue;
        if (lastSpace && ImGui::CalcTextSize(line, p).x > width) {
            *lastSpace = '\n';
            line = lastSpace + 1;
        }
        if (*p == 0) break;
        lastSpace = p;
    }
}

// What an edit's callback needs: the most characters it keeps (0: no
// limit) and, for a multi-line one, the width its lines wrap at.
struct EditShape {
    int32_t maxLen = 0;
    float lineWidth = 0;
};

// An edit keeps at most its limit: what was just typed or pasted beyond it
// (the characters before the cursor) is refused, so the text already there
// stays whole instead of losing its end when the text is cut.
void RefuseBeyondLimit(ImGuiInputTextCallbackData* data, int32_t maxLen) {
    if (maxLen <= 0) return;
    auto isLead = [](char b) { return (static_cast<unsigned char>(b) & 0xC0) != 0x80; };
    int32_t chars = 0;
    for (int i = 0; i < data->BufTextLen; ++i) chars += isLead(data->Buf[i]);
    int32_t over = chars - maxLen;
    int start = data->CursorPos;
    while (over > 0 && start > 0) {
        --start;
        while (start > 0 && !isLead(data->Buf[start])) --start;
        --over;
    }
    if (start < data->CursorPos) data->DeleteChars(start, data->CursorPos - start);
}

int EditWhileTyping(ImGuiInputTextCallbackData* data) {
    const EditShape& shape = *static_cast<const EditShape*>(data->UserData);
    RefuseBeyondLimit(data, shape.maxLen);
    if (shape.lineWidth > 0) {
        WrapAtSpaces(data->Buf, shape.lineWidth);
        data->BufDirty = true;   // same length, same cursor: only spaces and breaks swapped
    }
    return 0;
}

void DrawUpDownFor(BuilderDialog* dlg, const DlgControl& edit, std::vector<DlgAction>* acts) {
    for (DlgControl& ud : dlg->controls) {
        if (ud.kind != CtlKind::UpDown || ud.buddy != edit.id || !ud.visible) continue;
        ImGui::PushID(ud.id);
        ImGui::BeginDisabled(!ud.enabled);
        ImGui::SameLine();
        if (ImGui::ArrowButton("up", ImGuiDir_Up)) acts->push_back({DlgAction::UpDown, ud.id, +1, {}});
        if (ImGui::IsItemActivated()) dlg->keyFocus = 0;
        plat::DialogMarkItem("up" + std::to_string(ud.id));
        ImGui::SameLine();
        if (ImGui::ArrowButton("down", ImGuiDir_Down)) acts->push_back({DlgAction::UpDown, ud.id, -1, {}});
        if (ImGui::IsItemActivated()) dlg->keyFocus = 0;
        plat::DialogMarkItem("down" + std::to_string(ud.id));
        ImGui::EndDisabled();
        ImGui::PopID();
    }
}

// Where an arrow, page or end key moves a list's caret from `at` among n
// entries, as the system's list and drop-down boxes move it; `at` when none
// of those keys was pressed.
int32_t ListKeyStep(int32_t at, int32_t n, int32_t page) {
    auto pressed = [](ImGuiKey_ k) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(k)); };
    if (n <= 0) return at;
    const int32_t from = at < 0 ? -1 : at;
    int32_t to = at;
    if (pressed(ImGuiKey_DownArrow)) to = from + 1;
    else if (pressed(ImGuiKey_UpArrow)) to = from < 0 ? 0 : from - 1;
    else if (pressed(ImGuiKey_PageDown)) to = from < 0 ? 0 : from + page;
    else if (pressed(ImGuiKey_PageUp)) to = from - page;
    else if (pressed(ImGuiKey_Home)) to = 0;
    else if (pressed(ImGuiKey_End)) to = n - 1;
    else return at;
    return std::clamp(to, 0, n - 1);
}

// The letter or digit a caption marks with "&" (upper case), 0 when none:
// "&&" is an ampersand shown, "& " no mark.
char MnemonicOf(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        const unsigned char next = static_cast<unsigned char>(text[i + 1]);
        if (next == '&') {
            ++i;
            continue;
        }
        if (std::isalnum(next) && next < 0x80) return char(std::toupper(next));
    }
    return 0;
}

// The control whose marked letter or digit is pressed with Alt (0: none).
// A button's caption marks it; an edit, drop-down or list box is marked by
// the label before it.
int32_t MnemonicTarget(const BuilderDialog* dlg) {
    const ImGuiIO& io = ImGui::GetIO();
    if (!io.KeyAlt || io.KeyCtrl) return 0;
    char pressed = 0;
    for (int k = '0'; k <= 'Z' && !pressed; ++k)
        if ((k <= '9' || k >= 'A') && ImGui::IsKeyPressed(k, false)) pressed = char(k);
    if (!pressed) return 0;
    for (const DlgControl& c : dlg->controls) {
        if (!c.visible || !c.enabled || c.kind == CtlKind::UpDown) continue;
        const bool captioned = c.kind == CtlKind::Button || c.kind == CtlKind::Check || c.kind == CtlKind::Radio;
        if (MnemonicOf(captioned ? c.text : c.label) == pressed) return c.id;
    }
    return 0;
}

}  // namespace

void DrawDialogControls(BuilderDialog* dlg) {
    // Changes are collected and applied after the controls are drawn, so the
    // procedure never runs in the middle of a widget.
    std::vector<DlgAction> acts;
    // Alt with a marked letter presses that button or moves to that field;
    // the edit being typed in is left first, as a click elsewhere leaves it.
    const int32_t mnemonic = MnemonicTarget(dlg);
    if (mnemonic && dlg->typingIn) {
        acts.push_back({DlgAction::Leave, dlg->typingIn, 0, {}});
        ImGui::ClearActiveID();
        dlg->typingIn = 0;
    }
    // The arrow keys move the list or drop-down box clicked last, in a
    // modal dialog (a modeless window leaves its keys to the map) and not
    // while a text field is being typed in.
    const bool keysFree = dlg->running && !ImGui::GetIO().WantTextInput;
    dlg->typingLines = false;
    for (DlgControl& c : dlg->controls) {
        if (!c.visible || c.kind == CtlKind::UpDown) continue;
        ImGui::PushID(c.id);
        if (c.sameLine) ImGui::SameLine();
        ImGui::BeginDisabled(!c.enabled);
        const std::string mark = std::to_string(c.id);
        if (!c.label.empty() && c.kind != CtlKind::Check && c.kind != CtlKind::Radio && c.kind != CtlKind::Button) {
            if (c.labelLeft) ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(Shown(c.label).c_str());
            if (c.labelLeft) ImGui::SameLine();
        }
        switch (c.kind) {
        case CtlKind::Static:
            ImGui::TextUnformatted(Latin1ToUtf8(c.text).c_str());
            break;
        case CtlKind::Edit: {
            // Room for the longest text in two-byte characters.
            char buf[4096];
            std::snprintf(buf, sizeof buf, "%s", Latin1ToUtf8(c.text).c_str());
            ImGuiInputTextFlags f = c.readOnly ? ImGuiInputTextFlags_ReadOnly : 0;
            const float w = c.width > 0 ? c.width : (c.multiLine ? 360.0f : 120.0f);
            ImGui::SetNextItemWidth(w);
            bool changed = false;
            if (mnemonic == c.id) ImGui::SetKeyboardFocusHere();
            // Esc belongs to the dialog (its Cancel), not to the field: the
            // text field's own Esc would put back the text it had when it
            // was entered, so a dialog whose Esc stores would store the old
            // value. What was typed stays in the field.
            const bool escaping = ImGui::GetActiveID() == ImGui::GetID("##e") &&
                                  ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
            EditShape shape;
            shape.maxLen = c.maxLen;
            if (c.multiLine) {
                const ImGuiStyle& st = ImGui::GetStyle();
                shape.lineWidth = w - 2 * st.FramePadding.x - st.ScrollbarSize;
                WrapAtSpaces(buf, shape.lineWidth);
                changed = ImGui::InputTextMultiline("##e", buf, sizeof buf, ImVec2(w, 120),
                                                    f | ImGuiInputTextFlags_CallbackEdit, EditWhileTyping, &shape);
                std::replace(buf, buf + std::strlen(buf), '\n', ' ');
                dlg->typingLines = dlg->typingLines || ImGui::IsItemActive();
            } else {
                changed = ImGui::InputText("##e", buf, sizeof buf, f | ImGuiInputTextFlags_CallbackEdit,
                                           EditWhileTyping, &shape);
            }
            if (ImGui::IsItemActivated()) dlg->keyFocus = 0;
            plat::DialogMarkItem(mark);
            if (changed && !escaping) acts.push_back({DlgAction::SetText, c.id, 0, Utf8ToLatin1(buf)});
            if (ImGui::IsItemActive()) dlg->typingIn = c.id;
            else if (dlg->typingIn == c.id) dlg->typingIn = 0;
            if (ImGui::IsItemDeactivated()) acts.push_back({DlgAction::Leave, c.id, 0, {}});
            DrawUpDownFor(dlg, c, &acts);
            break;
        }
        case CtlKind::Check: {
            bool on = c.checked;
            if (ImGui::Checkbox(Shown(c.text).c_str(), &on)) acts.push_back({DlgAction::Click, c.id, 0, {}});
            if (ImGui::IsItemActivated()) dlg->keyFocus = 0;
            plat::DialogMarkItem(mark);
            break;
        }
        case CtlKind::Radio:
            if (ImGui::RadioButton(Shown(c.text).c_str(), c.checked))
                acts.push_back({DlgAction::Click, c.id, 0, {}});
            if (ImGui::IsItemActivated()) dlg->keyFocus = 0;
            plat::DialogMarkItem(mark);
            break;
        case CtlKind::Combo: {
            ImGui::SetNextItemWidth(c.width > 0 ? c.width : 220.0f);
            const std::string shown = c.sel >= 0 && c.sel < int32_t(c.items.size()) ? c.items[size_t(c.sel)] : "";
            // Named while closed: an open list's window is the last item then.
            const int32_t n = int32_t(c.items.size());
            if (!ImGui::BeginCombo("##c", Latin1ToUtf8(shown).c_str())) {
                plat::DialogMarkItem(mark);
                c.hot = -1;
                // Closed, the box with the keyboard steps through its entries.
                if (keysFree && dlg->keyFocus == c.id) {
                    const int32_t to = ListKeyStep(c.sel, n, 8);
                    if (to != c.sel) acts.push_back({DlgAction::Select, c.id, to, {}});
                }
            } else {
                // Dropped down, the arrow keys move the highlight and Enter
                // takes the highlighted entry.
                dlg->keyFocus = c.id;
                if (ImGui::IsWindowAppearing() || c.hot < 0 || c.hot >= n) c.hot = c.sel;
                const int32_t before = c.hot;
                if (keysFree) c.hot = ListKeyStep(c.hot, n, 8);
                const bool enter = keysFree && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false);
                for (int32_t i = 0; i < n; ++i) {
                    ImGui::PushID(int(i));
                    if (ImGui::Selectable(Latin1ToUtf8(c.items[size_t(i)]).c_str(), i == c.hot))
                        acts.push_back({DlgAction::Select, c.id, i, {}});
                    if (i == c.hot && c.hot != before) ImGui::SetScrollHereY();
                    plat::DialogMarkItem(mark + ":" + std::to_string(i));
                    ImGui::PopID();
                }
                if (enter && c.hot >= 0) {
                    acts.push_back({DlgAction::Select, c.id, c.hot, {}});
                    ImGui::CloseCurrentPopup();
                }
                ImGui::EndCombo();
            }
            break;
        }
        case CtlKind::List: {
            // The list clicked last moves its selection with the arrow keys
            // and tells the dialog as a click does.
            int32_t caret = -1;
            if (keysFree && dlg->keyFocus == c.id && !c.multiSelect) {
                const int32_t to = ListKeyStep(c.sel, int32_t(c.items.size()), 5);
                if (to != c.sel) {
                    caret = to;
                    acts.push_back({DlgAction::Select, c.id, to, {}});
                }
            }
            if (ImGui::BeginListBox("##l", ImVec2(c.width > 0 ? c.width : 260.0f, 120))) {
                for (size_t i = 0; i < c.items.size(); ++i) {
                    ImGui::PushID(int(i));
                    const bool on = c.multiSelect ? (i < c.selMask.size() && c.selMask[i]) : int32_t(i) == c.sel;
                    bool clicked = false;
                    if (c.tabStep > 0) {
                        const ImVec2 at = ImGui::GetCursorScreenPos();
                        clicked = ImGui::Selectable("##row", on);
                        DrawTabbedText(c.items[i], at, float(c.tabStep) * ImGui::CalcTextSize("0").x);
                    } else {
                        clicked = ImGui::Selectable(Latin1ToUtf8(c.items[i]).c_str(), on);
                    }
                    if (clicked) {
                        acts.push_back({DlgAction::Select, c.id, int32_t(i), {}});
                        dlg->keyFocus = c.id;
                    }
                    if (int32_t(i) == caret) ImGui::SetScrollHereY();
                    plat::DialogMarkItem(mark + ":" + std::to_string(i));
                    ImGui::PopID();
                }
                ImGui::EndListBox();
            }
            break;
        }
        case CtlKind::Button:
            if (ImGui::Button(Shown(c.text).c_str())) acts.push_back({DlgAction::Click, c.id, 0, {}});
            if (ImGui::IsItemActivated()) dlg->keyFocus = 0;
            plat::DialogMarkItem(mark);
            break;
        case CtlKind::Progress: {
            const int32_t span = c.hi - c.lo;
            const float f = span > 0 ? float(std::clamp(c.pos - c.lo, 0, span)) / float(span) : 0.0f;
            ImGui::ProgressBar(f, ImVec2(260, 0));
            break;
        }
        case CtlKind::UpDown:
            break;
        }
        if (mnemonic == c.id) {
            if (c.kind == CtlKind::Button || c.kind == CtlKind::Check || c.kind == CtlKind::Radio)
                acts.push_back({DlgAction::Click, c.id, 0, {}});
            else if (c.kind == CtlKind::Combo || c.kind == CtlKind::List)
                dlg->keyFocus = c.id;
        }
        ImGui::EndDisabled();
        ImGui::PopID();
    }
    for (const DlgAction& a : acts) ApplyDlgAction(dlg, a);
}

int32_t RunBuilderDialog(BuilderDialog* dlg) {
    if (!dlg) return 0;
    dlg->ended = false;
    dlg->hidden = false;
    dlg->result = 0;
    dlg->keyFocus = 0;
    S().opened.push_back(dlg->id);
    std::vector<DlgAction> script;
    bool scripted = false;
    auto it = S().byId.find(dlg->id);
    if (it != S().byId.end() && !it->second.empty()) {
        script = std::move(it->second.front());
        it->second.pop_front();
        scripted = true;
    }
    SendDlgMessage(dlg, plat::WM_INITDIALOG, 0, 0);
    if (dlg->ended) return dlg->result;
    if (!scripted && !plat::DialogCanAsk(dlg->caption)) {
        // Nobody can answer: the close box's way out.
        CloseBox(dlg);
        return dlg->result;
    }
    size_t next = 0;
    constexpr int kClosedByWindow = -2;
    constexpr int kRunNested = -3;
    // A screen shot is taken once the frame it asks for has been drawn.
    std::string shotPath;
    bool wantsShots = false;
    for (const DlgAction& a : script) wantsShots = wantsShots || a.kind == DlgAction::Shot;
    if (wantsShots)
        plat::SetAfterEachDialogFrame([&shotPath](int) {
            if (shotPath.empty()) return;
            ShootWindow(shotPath);
            shotPath.clear();
        });
    const std::string title = Latin1ToUtf8(dlg->caption) + "###dlg" + std::to_string(dlg->id);
    dlg->running = true;
    S().running.push_back(dlg);
    int r = kRunNested;
    while (r == kRunNested) {
    r = plat::RunModalDialog(
        [&]() -> int {
            bool open = true;
            // Read before the controls are drawn: the Enter that takes an
            // entry of a dropped-down list closes the list in this frame.
            const bool listDown = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
            if (!dlg->hidden) {
                ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing,
                                        ImVec2(0.5f, 0.5f));
                if (ImGui::Begin(title.c_str(), &open,
                                 ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                                     ImGuiWindowFlags_NoSavedSettings)) {
                    // Kept above the modeless windows; but not while one of
                    // its own drop-down lists is open: focusing the dialog
                    // closes every popup over it.
                    if (!ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel))
                        ImGui::SetWindowFocus();
                    DrawDialogControls(dlg);
                }
                ImGui::End();
            }
            if (!open && !dlg->ended) CloseBox(dlg);
            if (!dlg->ended && !scripted && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
                // Esc on a dropped-down list takes the list away, not the dialog.
                if (ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel))
                    ImGui::ClosePopupsOverWindow(nullptr, false);
                else
                    ApplyDlgAction(dlg, {DlgAction::Esc, 0, 0, {}});
            }
            // Enter is the dialog's OK, as Esc is its Cancel; not while a list
            // is down or a multi-line edit takes it as a line break.
            const bool enter = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
                               ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
            if (!dlg->ended && !scripted && !dlg->hidden && enter && !listDown && !dlg->typingLines)
                ApplyDlgAction(dlg, {DlgAction::Enter, 0, 0, {}});
            if (scripted && !dlg->ended) {
                if (next < script.size() && script[next].kind == DlgAction::Shot) {
                    shotPath = script[next++].text;
                } else if (next < script.size()) {
                    ApplyDlgAction(dlg, script[next++]);
                } else {
                    plat::NoteUnscriptedDialog(dlg->caption + ": its script ended with the dialog open");
                    CloseBox(dlg);
                }
            }
            if (dlg->nested) return kRunNested;
            return dlg->ended ? 0 : plat::kDialogOpen;
        },
        BuilderPumpPass, kClosedByWindow);
        if (r != kRunNested) break;
        // The nested loop runs without this dialog's routine after each
        // frame; the dialog goes on where it was (no second WM_INITDIALOG).
        std::function<void()> step = std::move(dlg->nested);
        dlg->nested = nullptr;
        if (wantsShots) plat::SetAfterEachDialogFrame(nullptr);
        step();
        if (wantsShots)
            plat::SetAfterEachDialogFrame([&shotPath](int) {
                if (shotPath.empty()) return;
                ShootWindow(shotPath);
                shotPath.clear();
            });
        if (dlg->ended) break;
    }
    dlg->running = false;
    if (!S().running.empty() && S().running.back() == dlg) S().running.pop_back();
    if (wantsShots) plat::SetAfterEachDialogFrame(nullptr);
    if (r == kClosedByWindow && !dlg->ended) CloseBox(dlg);
    if (scripted && next < script.size())
        plat::NoteUnscriptedDialog(dlg->caption + ": the dialog ended before its script did");
    return dlg->result;
}

// ---- Modeless ------------------------------------------------------------------------------
namespace {

void ModelessFrameOf(void* user) {
    auto* dlg = static_cast<BuilderDialog*>(user);
    const std::string title = Latin1ToUtf8(dlg->caption) + "###mdl" + std::to_string(dlg->id);
    bool open = true;
    if (dlg->placed) {
        const ImVec2 origin = ImGui::GetMainViewport()->Pos;
        ImGui::SetNextWindowPos(ImVec2(origin.x + dlg->placeX, origin.y + dlg->placeY), ImGuiCond_Appearing,
                                ImVec2(dlg->pivotX, dlg->pivotY));
    }
    if (ImGui::Begin(title.c_str(), &open,
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                         ImGuiWindowFlags_NoSavedSettings))
        DrawDialogControls(dlg);
    ImGui::End();
    if (!open) CloseBox(dlg);
    if (dlg->ended) plat::CloseModelessWindow(dlg->id);
}

}  // namespace

bool ShowModelessDialog(BuilderDialog* dlg) {
    if (!dlg) return false;
    dlg->ended = false;
    S().opened.push_back(dlg->id);
    SendDlgMessage(dlg, plat::WM_INITDIALOG, 0, 0);
    return plat::OpenModelessWindow(dlg->id, ModelessFrameOf, dlg);
}

void CloseModelessDialog(BuilderDialog* dlg) {
    if (dlg) plat::CloseModelessWindow(dlg->id);
}

void ResetBuilderDialogsForTests() { S() = Scripts{}; }
KEZ_REGISTER_TEST_RESET(g_builderDialogsResetRegistered, Builder, &ResetBuilderDialogsForTests);

DlgControl MakeDlgControl(int32_t id, CtlKind kind, const char* text, int32_t group) {
    DlgControl c;
    c.id = id;
    c.kind = kind;
    c.text = text;
    c.group = group;
    return c;
}

DlgControl MakeDlgEdit(int32_t id, const char* label) {
    DlgControl c = MakeDlgControl(id, CtlKind::Edit, "");
    c.label = label;
    return c;
}

DlgControl MakeDlgUpDown(int32_t id, int32_t buddy, int32_t lo, int32_t hi) {
    DlgControl c = MakeDlgControl(id, CtlKind::UpDown, "");
    c.buddy = buddy;
    c.lo = lo;
    c.hi = hi;
    return c;
}
