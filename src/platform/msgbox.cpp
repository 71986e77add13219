// Message boxes: drawn in the program's window while it is shown, SDL's box
// where a display is otherwise; else the text goes to standard error and the
// answer comes from a script that tests set.
#include <SDL.h>
#include <imgui.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/box_hold.h"
#include "platform/box_text.h"
#include "platform/dialog.h"
#include "platform/fork_guard.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/window_internal.h"
#include "platform/window_overlay.h"

namespace plat {
bool WindowSystemActive();

namespace {
std::mutex g_boxMutex;
WindowSystemBox g_windowSystemBox = nullptr;
std::deque<int> g_script;
std::vector<BoxRecord> g_log;
std::vector<unsigned> g_beeps;
// The holds under way, innermost last, each with what it holds (main
// thread only).
std::vector<std::vector<BoxRecord>> g_holds;
constexpr size_t kLogLimit = 256;
bool g_echo = true;   // under g_boxMutex
void (*g_boxTick)() = nullptr;   // main thread only

int DefaultAnswer(unsigned flags) {
    if ((flags & 0x0F) == MB_YESNO) return IDNO;
    if ((flags & 0x0F) == MB_OKCANCEL) return IDCANCEL;
    return IDOK;
}

// Characters on one line of a real box.
constexpr size_t kBoxLineWidth = 80;

// A box's buttons: the first answers Enter, the last Escape; a Yes/No
// question has no answer on Escape, as the window system's own has none: a
// No can end the program and lose the work.
bool YesNoQuestion(unsigned flags) { return (flags & 0x0F) == MB_YESNO; }
bool EscapeAnswers(unsigned flags) { return !YesNoQuestion(flags); }
struct BoxButton {
    const char* label;
    int id;
};
std::vector<BoxButton> BoxButtons(unsigned flags) {
    if ((flags & 0x0F) == MB_YESNO) return {{"Yes", IDYES}, {"No", IDNO}};
    if ((flags & 0x0F) == MB_OKCANCEL) return {{"OK", IDOK}, {"Cancel", IDCANCEL}};
    return {{"OK", IDOK}};
}

int ShowSdlBox(const std::string& text, const std::string& caption, unsigned flags) {
    SDL_MessageBoxButtonData buttons[2];
    const std::vector<BoxButton> kinds = BoxButtons(flags);
    const int n = int(kinds.size());
    for (int i = 0; i < n; ++i) {
        Uint32 keys = 0;
        if (i == 0) keys |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (i == n - 1 && EscapeAnswers(flags)) keys |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons[i] = {keys, kinds[size_t(i)].id, kinds[size_t(i)].label};
    }
    Uint32 icon = 0;
    switch (flags & 0xF0) {
        case MB_ICONERROR: icon = SDL_MESSAGEBOX_ERROR; break;
        case MB_ICONEXCLAMATION: icon = SDL_MESSAGEBOX_WARNING; break;
        default: icon = SDL_MESSAGEBOX_INFORMATION; break;
    }
    SDL_MessageBoxData data{};
    data.flags = icon;
    // Owned by the main window: a box cannot fall behind it and look frozen.
    data.window = BoxOwnerWindow();
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = n;
    data.buttons = buttons;
    int answer = -1;
    int shown = -1;
    {
        // SDL shows it from a process of its own (on X11, and through a
        // helper program elsewhere), which must end with this one.
        forkguard::BoxChild box;
        if (g_windowSystemBox) {
            answer = g_windowSystemBox(text, caption, flags);
            shown = answer < 0 ? -1 : 0;
        } else {
            shown = SDL_ShowMessageBox(&data, &answer);
        }
    }
    // The window could not draw while the box was up: whatever the box or
    // its moves uncovered is drawn again at once.
    if (data.window) RepaintWindow();
    if (shown != 0) return -1;
    return answer < 0 ? DefaultAnswer(flags) : answer;
}

// ---- The box drawn in the program's window ----------------------------------
// While it is up, its input and the window's close button go to it and the
// window is drawn again on every pass of its loop (with the latest picture
// behind it), so nothing behind the box goes black or stale. Every other
// message waits, in order, until the box is answered: no code of the program
// runs under a box the program opened (a timer that fell due meanwhile comes
// once). A question is not answered by the close button (either answer may
// lose work): the close waits for the person's answer and then reaches the
// program as its own.
std::vector<Msg> g_boxHeld;
bool g_boxQuit = false;
bool g_boxQuestion = false;
bool g_boxCloseHeld = false;
constexpr uint32_t kBoxWaitMs = 50;

bool ForTheBox(uint32_t m) {
    return m == WM_NULL || m == WM_CLOSE || (m >= WM_KEYDOWN && m <= WM_SYSCHAR) ||
           (m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK) || m == WM_MOUSEWHEEL;
}

void BoxPump() {
    WaitMessage(kBoxWaitMs);
    if (g_boxTick) g_boxTick();
    Msg m;
    if (!PeekMessage(&m, 0, 0, 0, true)) return;
    if (m.message == WM_CLOSE && g_boxQuestion) {
        g_boxCloseHeld = true;
        return;
    }
    if (ForTheBox(m.message)) {
        DispatchMessage(m);
        return;
    }
    if (m.message == WM_PAINT) return;   // the box's loop draws the window on every pass
    if (m.message == WM_QUIT) g_boxQuit = true;
    if (m.message == WM_TIMER)
        for (const Msg& h : g_boxHeld)
            if (h.message == WM_TIMER && h.window == m.window && h.wparam == m.wparam && h.lparam == m.lparam) return;
    g_boxHeld.push_back(m);
}

int ShowBoxInWindow(const std::string& text, const std::string& caption, unsigned flags) {
    const std::vector<BoxButton> buttons = BoxButtons(flags);
    const std::string title = (caption.empty() ? std::string(" ") : caption) + "##message box";
    g_boxHeld.clear();
    g_boxQuit = false;
    g_boxQuestion = YesNoQuestion(flags);
    g_boxCloseHeld = false;
    const int answer = RunModalDialog(
        [&] {
            ImGuiIO& io = ImGui::GetIO();
            ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x / 2, io.DisplaySize.y / 2), ImGuiCond_Always,
                                    ImVec2(0.5f, 0.5f));
            ImGui::SetNextWindowSizeConstraints(ImVec2(160, 0), ImVec2(io.DisplaySize.x - 16, io.DisplaySize.y - 16));
            ImGui::Begin(title.c_str(), nullptr,
                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
            ImGui::TextUnformatted(text.c_str());
            ImGui::Spacing();
            int chosen = kDialogOpen;
            for (size_t i = 0; i < buttons.size(); ++i) {
                if (i) ImGui::SameLine();
                if (ImGui::Button(buttons[i].label, ImVec2(72, 0))) chosen = buttons[i].id;
                DialogMarkItem(std::string("box:") + buttons[i].label);
            }
            if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false)) chosen = buttons.front().id;
            if (EscapeAnswers(flags) && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
                chosen = buttons.back().id;
            // The keyboard's way to either answer of a question: its letters.
            if (YesNoQuestion(flags) && ImGui::IsKeyPressed('Y', false)) chosen = IDYES;
            if (YesNoQuestion(flags) && ImGui::IsKeyPressed('N', false)) chosen = IDNO;
            ImGui::End();
            // A quit request ends the box as its close button does.
            if (g_boxQuit && chosen == kDialogOpen) chosen = DefaultAnswer(flags);
            return chosen;
        },
        BoxPump, DefaultAnswer(flags));
    std::vector<Msg> held;
    held.swap(g_boxHeld);
    for (const Msg& m : held) PostMessage(m.window, m.message, m.wparam, m.lparam);
    if (g_boxCloseHeld) CloseAfterDialogs();
    g_boxCloseHeld = g_boxQuestion = false;
    return answer;
}

// Message texts are 8-bit (a Windows code page); boxes want UTF-8.
std::string Latin1ToUtf8(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x80) out += char(c);
        else { out += char(0xC0 | (c >> 6)); out += char(0x80 | (c & 0x3F)); }
    }
    return out;
}
}  // namespace

BoxWay ChooseBoxWay(const BoxSituation& now) {
    if (now.scripted && now.mainThread) return BoxWay::Script;
    // SDL's box needs no window of ours, nor its video subsystem: a box shown
    // before the window exists (a second copy, no data root, a bad setting)
    // is a real box too, so a user who started from a desktop sees why the
    // program ends.
    if (now.mainThread && !now.headless && now.display) return BoxWay::RealBox;
    return BoxWay::StandardError;
}

std::string WrapBoxText(const std::string& text, size_t width) {
    if (width == 0) return text;
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (line.size() > width) {
            size_t cut = line.rfind(' ', width);
            const bool atBlank = cut != std::string::npos && cut > 0;
            if (!atBlank) cut = width;
            out += line.substr(0, cut);
            out += '\n';
            line.erase(0, atBlank ? cut + 1 : cut);
        }
        out += line;
        if (end == text.size()) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    if (!g_holds.empty() && IsMainThread() && (flags & 0x0F) == MB_OK) {
        if (g_holds.back().size() < kLogLimit) g_holds.back().push_back(BoxRecord{text, caption, flags, IDOK});
        return IDOK;
    }
    FlushBeforeWait();   // the picture behind the box is the latest one
    int answer = -1;
    bool scripted = false;
    BoxSituation now;
    now.mainThread = IsMainThread();
    // Once a termination signal came no one is waited for: the text goes to
    // standard error and the box takes its default answer.
    now.headless = IsHeadless() || TerminationSignal() != 0;
    now.display = g_windowSystemBox || DisplayThere() ||
                  (WindowSystemActive() && !InvisibleVideoDriver(SDL_GetCurrentVideoDriver()));
    // While the window is shown and no other dialog is being built or run,
    // the box is drawn in the window instead of a real box of its own.
    const bool inWindow = now.mainThread && !now.headless && BoxOwnerWindow() && DialogsInteractive() &&
                          DialogCanRunModal();
    {
        std::lock_guard<std::mutex> lock(g_boxMutex);
        now.scripted = !g_script.empty();
        if (ChooseBoxWay(now) == BoxWay::Script) {
            answer = g_script.front();
            g_script.pop_front();
            scripted = true;
        }
    }
    if (!scripted && inWindow)
        answer = ShowBoxInWindow(Latin1ToUtf8(WrapBoxText(text, kBoxLineWidth)), Latin1ToUtf8(caption), flags);
    else if (!scripted && ChooseBoxWay(now) == BoxWay::RealBox)
        answer = ShowSdlBox(Latin1ToUtf8(WrapBoxText(text, kBoxLineWidth)), Latin1ToUtf8(caption), flags);
    {
        std::lock_guard<std::mutex> lock(g_boxMutex);
        if (answer == -1 || scripted) {
            if (g_echo) {
                std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
                std::fflush(stderr);
            }
            if (answer == -1) answer = DefaultAnswer(flags);
        }
        if (g_log.size() < kLogLimit) g_log.push_back(BoxRecord{text, caption, flags, answer});
    }
    // A termination signal that came while the box was up (it ended the
    // window system's box) ends the program here, before the answer leads
    // anywhere: a box before the window would otherwise go on to its own
    // exit, with its own code.
    if (now.mainThread) TerminateIfAsked();
    return answer;
}

void SetWindowSystemBoxForTests(WindowSystemBox box) { g_windowSystemBox = box; }

void HoldOkBoxes() {
    if (!IsMainThread()) return;
    g_holds.emplace_back();
}

std::vector<BoxRecord> TakeHeldOkBoxes() {
    if (!IsMainThread() || g_holds.empty()) return {};
    std::vector<BoxRecord> out;
    out.swap(g_holds.back());
    g_holds.pop_back();
    return out;
}

void SetMessageBoxScript(const std::vector<int>& answers) {
    std::lock_guard<std::mutex> lock(g_boxMutex);
    g_script.assign(answers.begin(), answers.end());
}

const std::vector<BoxRecord>& MessageBoxLog() { return g_log; }

void SetMessageBoxEcho(bool on) {
    std::lock_guard<std::mutex> lock(g_boxMutex);
    g_echo = on;
}

void ClearMessageBoxLog() {
    std::lock_guard<std::mutex> lock(g_boxMutex);
    g_log.clear();
}

void MessageBeep(unsigned kind) {
    std::lock_guard<std::mutex> lock(g_boxMutex);
    if (g_beeps.size() < kLogLimit) g_beeps.push_back(kind);
    // No sound of its own here: the terminal's bell when there is one.
    if (!IsHeadless() && isatty(2)) {
        std::fputc('\a', stderr);
        std::fflush(stderr);
    }
}

const std::vector<unsigned>& BeepLog() { return g_beeps; }

void SetBoxTick(void (*tick)()) { g_boxTick = tick; }

void ResetWindowForTests();
void ResetDisplayDeviceForTests();
void ResetFilesForTests();
void ResetAudioForTests();

void ResetForTests() {
    ResetDialogsForTests();
    ResetWindowForTests();
    ResetFilesForTests();
    ResetAudioForTests();
    {
        std::lock_guard<std::mutex> lock(g_boxMutex);
        g_script.clear();
        g_log.clear();
        g_beeps.clear();
        g_echo = true;
    }
    g_windowSystemBox = nullptr;
    g_holds.clear();
    g_boxTick = nullptr;
    ResetDisplayDeviceForTests();
    UseFakeClock(false);
    SetExitHandler(nullptr);
    SetUrlOpener(nullptr);
    RunRegisteredResets();
}

}  // namespace plat
