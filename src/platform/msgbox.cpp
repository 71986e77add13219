// Message boxes: SDL's box where a display is; otherwise the text goes to
// standard error and the answer comes from a script that tests set.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/box_hold.h"
#include "platform/box_text.h"
#include "platform/dialog.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/window_internal.h"
#include "platform/window_overlay.h"

namespace plat {
bool WindowSystemActive();

namespace {
std::mutex g_mutex;
std::deque<int> g_script;
std::vector<BoxRecord> g_log;
std::vector<unsigned> g_beeps;
bool g_holding = false;   // main thread only
std::vector<BoxRecord> g_held;
constexpr size_t kLogLimit = 256;
bool g_echo = true;   // under g_mutex

int DefaultAnswer(unsigned flags) {
    if ((flags & 0x0F) == MB_YESNO) return IDNO;
    if ((flags & 0x0F) == MB_OKCANCEL) return IDCANCEL;
    return IDOK;
}

// Characters on one line of a real box.
constexpr size_t kBoxLineWidth = 80;

int ShowSdlBox(const std::string& text, const std::string& caption, unsigned flags) {
    SDL_MessageBoxButtonData buttons[2];
    int n = 0;
    if ((flags & 0x0F) == MB_YESNO) {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
        n = 2;
    } else if ((flags & 0x0F) == MB_OKCANCEL) {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"};
        n = 2;
    } else {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"};
        n = 1;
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
    const int shown = SDL_ShowMessageBox(&data, &answer);
    // The window could not draw while the box was up: whatever the box or
    // its moves uncovered is drawn again at once.
    if (data.window) RepaintWindow();
    if (shown != 0) return -1;
    return answer < 0 ? DefaultAnswer(flags) : answer;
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
    if (g_holding && IsMainThread() && (flags & 0x0F) == MB_OK) {
        if (g_held.size() < kLogLimit) g_held.push_back(BoxRecord{text, caption, flags, IDOK});
        return IDOK;
    }
    FlushBeforeWait();   // the picture behind the box is the latest one
    int answer = -1;
    bool scripted = false;
    BoxSituation now;
    now.mainThread = IsMainThread();
    now.headless = IsHeadless();
    now.display = DisplayThere() || (WindowSystemActive() && !InvisibleVideoDriver(SDL_GetCurrentVideoDriver()));
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        now.scripted = !g_script.empty();
        if (ChooseBoxWay(now) == BoxWay::Script) {
            answer = g_script.front();
            g_script.pop_front();
            scripted = true;
        }
    }
    if (!scripted && ChooseBoxWay(now) == BoxWay::RealBox)
        answer = ShowSdlBox(Latin1ToUtf8(WrapBoxText(text, kBoxLineWidth)), Latin1ToUtf8(caption), flags);
    std::lock_guard<std::mutex> lock(g_mutex);
    if (answer == -1 || scripted) {
        if (g_echo) {
            std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
            std::fflush(stderr);
        }
        if (answer == -1) answer = DefaultAnswer(flags);
    }
    if (g_log.size() < kLogLimit) g_log.push_back(BoxRecord{text, caption, flags, answer});
    return answer;
}

void HoldOkBoxes() {
    if (!IsMainThread()) return;
    g_holding = true;
    g_held.clear();
}

std::vector<BoxRecord> TakeHeldOkBoxes() {
    if (!IsMainThread()) return {};
    g_holding = false;
    std::vector<BoxRecord> out;
    out.swap(g_held);
    return out;
}

void SetMessageBoxScript(const std::vector<int>& answers) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_script.assign(answers.begin(), answers.end());
}

const std::vector<BoxRecord>& MessageBoxLog() { return g_log; }

void SetMessageBoxEcho(bool on) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_echo = on;
}

void ClearMessageBoxLog() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log.clear();
}

void MessageBeep(unsigned kind) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_beeps.size() < kLogLimit) g_beeps.push_back(kind);
    // No sound of its own here: the terminal's bell when there is one.
    if (!IsHeadless() && isatty(2)) {
        std::fputc('\a', stderr);
        std::fflush(stderr);
    }
}

const std::vector<unsigned>& BeepLog() { return g_beeps; }

void ResetWindowForTests();
void ResetDisplayDeviceForTests();
void ResetFilesForTests();
void ResetAudioForTests();

namespace {
// A function's static, so a registration from any unit's static initialiser
// finds it constructed.
std::vector<void (*)()>& TestResets() {
    static std::vector<void (*)()> resets;
    return resets;
}
}  // namespace

void RegisterTestReset(void (*reset)()) {
    if (reset) TestResets().push_back(reset);
}

void ResetForTests() {
    ResetDialogsForTests();
    ResetWindowForTests();
    ResetFilesForTests();
    ResetAudioForTests();
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_script.clear();
        g_log.clear();
        g_beeps.clear();
        g_echo = true;
    }
    g_holding = false;
    g_held.clear();
    ResetDisplayDeviceForTests();
    UseFakeClock(false);
    SetExitHandler(nullptr);
    SetUrlOpener(nullptr);
    for (auto* reset : TestResets()) reset();
}

}  // namespace plat
