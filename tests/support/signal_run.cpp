/*
 * Runs a program in a child process up to a chosen point and measures how it ends on a signal. In
 * the child, ChildSteps drives the program from the pump and dialog hooks until a step calls
 * SignalReady, or WaitingBox calls it once its box process is up. In the parent, RunAndSignal
 * waits for the READY line in the child's output file, pictures the folder it names, sends the
 * signal and pictures the folder again after the end.
 */
#include "core/shell.h"
#include "support/signal_run.h"

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/dialog.h"
#include "platform/platform.h"
#include "support/child_process.h"
#include "support/test_support.h"

namespace testsupport {

namespace {
bool g_ready = false;

std::string Hash(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// Makes a test filter usable as one file name: "Suite.Case/Row" becomes "Suite_Case_Row", so the
// slash opens no subfolder.
std::string Sanitized(const std::string& name) {
    std::string out;
    for (char c : name) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}
}  // namespace

void SignalReady() {
    if (g_ready) return;
    g_ready = true;
    g_TestPumpPass = nullptr;
    plat::ContinueOnRealClock();
    // Printed last, since the parent may signal as soon as it reads this; the flush gets it past
    // the buffering of a redirected stdout.
    std::printf("READY %s\n", std::filesystem::current_path().c_str());
    std::fflush(stdout);
}

bool SignalReadySaid() { return g_ready; }

namespace {
int WaitingBox(const std::string& text, const std::string& caption, unsigned) {
    std::printf("BOX [%s] %s\n", caption.c_str(), text.c_str());
    std::fflush(stdout);
    const pid_t shown = fork();
    // pause returns after a handled signal, so the loop keeps the process alive.
    if (shown == 0)
        for (;;) pause();   // the box, waiting for a click
    if (shown < 0) return -1;
    SignalReady();
    int status = 0;
    // A signal the program handles can interrupt the wait with EINTR; waiting on holds the program
    // here until the box process ends.
    while (waitpid(shown, &status, 0) < 0 && errno == EINTR) {
    }
    return -1;
}
}  // namespace

void BoxesWaitLikeTheWindowSystemsOwn() { plat::SetWindowSystemBoxForTests(WaitingBox); }

void StartLikeOnADesktop(bool window) {
    if (window) setenv("KEZ_HEADLESS", "0", 1);
    plat::SetUnscriptedDialogHandler(nullptr);
    PrintCallsAtExit();
}

void ChildSteps::Then(std::function<bool()> ready, std::function<void()> act) {
    steps_.push_back(Step{std::move(ready), 0, std::move(act)});
}

void ChildSteps::After(int passes, std::function<void()> act) {
    steps_.push_back(Step{nullptr, passes, std::move(act)});
}

void ChildSteps::Install(uint32_t msPerPass) {
    msPerPass_ = msPerPass;
    next_ = 0;
    passes_ = 0;
    calls_ = 0;
    plat::UseFakeClock(true, 1000);
    // The pump hook captures nothing and finds the object through self, so the object must outlive
    // the run.
    static ChildSteps* self = nullptr;
    self = this;
    g_TestPumpPass = [] { self->Advance(true); };
    plat::SetAfterEachDialogFrame([this](int) { Advance(false); });
}

void ChildSteps::Advance(bool pumpPass) {
    if (g_ready) return;
    if (pumpPass) {
        plat::AdvanceFakeTime(msPerPass_);
        ++passes_;
    }
    // Counts dialog frames as well as pump passes, so a modal dialog that never closes still
    // reaches the bound.
    if (++calls_ > 30000) {
        std::printf("STUCK at step %zu of %zu\n", next_ + 1, steps_.size());
        std::fflush(stdout);
        std::_Exit(98);
    }
    if (next_ >= steps_.size()) return;
    // The input of the step before is taken first.
    plat::Msg m;
    if (plat::PeekMessage(&m, 0, 1, UINT32_MAX, false) && m.message != plat::WM_TIMER) return;
    const Step& step = steps_[next_];
    if (passes_ < step.passes || (step.ready && !step.ready())) return;
    // Moved on before acting: an act that opens a modal dialog re-enters Advance from its frames
    // and must find the next step.
    passes_ = 0;
    ++next_;
    step.act();
}

SignalRun RunAndSignal(const std::string& filter, const std::vector<std::string>& env, int sig, int readySeconds) {
    using Clock = std::chrono::steady_clock;
    SignalRun run;
    const std::string out = std::filesystem::current_path().string() + "/" + Sanitized(filter) + "-" +
                            std::to_string(sig) + ".txt";
    std::vector<ChildProcess> child = {SpawnChild("", filter, out, env, {}, true)};
    if (child[0].pid <= 0) return run;
    const std::string said = WaitForOutput(child[0], "READY ", Clock::now() + std::chrono::seconds(readySeconds));
    if (said.empty()) {
        KillChildren(&child);
        run.output = ReadFile(out);
        return run;
    }
    run.ready = true;
    // In "READY /tmp/a" the newline is at 12, so 12 - 6 = 6 characters are taken after "READY ";
    // without a newline, all the rest.
    run.folder = said.substr(6, said.find('\n') == std::string::npos ? std::string::npos : said.find('\n') - 6);
    run.before = FolderPicture(run.folder);
    const auto sent = Clock::now();
    kill(child[0].pid, sig);
    // Far beyond the two seconds a program may take: a slow end is measured,
    // not cut off.
    WaitForChildren(&child, sent + std::chrono::seconds(60));
    run.seconds = std::chrono::duration<double>(Clock::now() - sent).count();
    run.status = child[0].status;
    run.after = FolderPicture(run.folder);
    run.output = ReadFile(out);
    return run;
}

std::map<std::string, std::string> FolderPicture(const std::string& folder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string leaf = p.filename().string();
        if (leaf.rfind("Log", 0) == 0 && p.extension() == ".txt") continue;
        // Asked before is_regular_file, which follows links and would record the target's bytes
        // instead of the link.
        if (it->is_symlink(ec)) {
            files[fs::relative(p, folder, ec).string()] = "link " + fs::read_symlink(p, ec).string();
        } else if (it->is_regular_file(ec)) {
            const std::string bytes = ReadFile(p.string());
            files[fs::relative(p, folder, ec).string()] = std::to_string(bytes.size()) + " " + Hash(bytes);
        }
    }
    return files;
}

bool InstanceLockFree(const std::string& folder, const std::string& lockName) {
    ScopedEnv env;
    env.Set("KEZ_LOCK_DIR", folder.c_str());
    if (!plat::AcquireInstanceLock(lockName)) return false;
    // A lock granted with a problem noted does not count as free.
    const bool held = plat::InstanceLockProblem().empty();
    plat::ReleaseInstanceLock();
    return held;
}

}  // namespace testsupport
