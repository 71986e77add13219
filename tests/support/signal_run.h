// A whole program ended by a termination signal where a test has brought it.
// The child (a child-mode test that runs WinMain) is driven fast on the fake
// clock; where it should be met it calls SignalReady, which hands the time
// over to the real clock, so the program waits there as it would for a
// person, and prints "READY <its folder>". The parent then takes a picture of
// that folder, sends the signal and waits for the end.
#pragma once
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace testsupport {

struct TerminationSignalCase {
    const char* name;
    int sig;
};
inline const TerminationSignalCase kTerminationSignals[] = {{"TERM", SIGTERM}, {"INT", SIGINT}, {"HUP", SIGHUP}};
inline void PrintTo(const TerminationSignalCase& c, std::ostream* os) { *os << "SIG" << c.name; }
// The name of a case of rows (each with a name) by signals: "Row_TERM".
template <class Param>
std::string RowAndSignalName(const ::testing::TestParamInfo<Param>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

// ---- The child's side --------------------------------------------------------
// The row of a table (each with a name) that the parent named in
// KEZ_SIGNAL_ROW; nullptr when there is none of that name.
template <class Row, size_t N>
const Row* SignalRow(const Row (&rows)[N], const char* name) {
    for (const Row& r : rows)
        if (std::string(r.name) == name) return &r;
    return nullptr;
}
// The child set up as a program started on a desktop: in a window (SDL's
// dummy driver) or headless, its boxes and dialogs waiting for a person, and
// the exit routine's calls printed at the end.
void StartLikeOnADesktop(bool window);

// The program stands where the test wants it: the real clock from now on,
// no more scripted input, and the line the parent waits for. Once.
void SignalReady();
bool SignalReadySaid();

// Steps of a child run, each acted once its condition holds and the input of
// the step before has been taken: on every pump pass (each moving the fake
// clock on) and on every frame of a modal dialog or box, whose own loop does
// not run the pump's pass. Installed as both hooks.
class ChildSteps {
public:
    void Then(std::function<bool()> ready, std::function<void()> act);
    // After the pump passes given, counted from the step before.
    void After(int passes, std::function<void()> act);
    // A run that has not got where it was driven after very many passes
    // and frames says at which step it stands and ends (code 98).
    void Install(uint32_t msPerPass);
    bool Done() const { return next_ == steps_.size(); }

private:
    struct Step {
        std::function<bool()> ready;
        int passes = 0;
        std::function<void()> act;
    };
    void Advance(bool pumpPass);
    std::vector<Step> steps_;
    size_t next_ = 0;
    int passes_ = 0;
    long calls_ = 0;
    uint32_t msPerPass_ = 10;
};

// The window system's own box, which a program started on a desktop shows
// before its window exists (a second copy, a bad setting): from now on every
// such box is a process of its own that waits for a click that never comes,
// while the program waits for its answer; once one is up the child says
// READY. It gives no answer (-1) when its process is ended.
void BoxesWaitLikeTheWindowSystemsOwn();

// ---- The parent's side -------------------------------------------------------
struct SignalRun {
    bool ready = false;        // the child got where it was driven
    std::string folder;        // the child's own folder
    int status = -1;           // exit code; 128 + signal when a signal ended it
    double seconds = -1;       // from the signal to the end
    std::string output;        // what the child printed
    std::map<std::string, std::string> before, after;   // FolderPicture at the signal and at the end
};
// Starts this test program on the child-mode test `filter` with the words
// given, waits (up to readySeconds) for its READY, sends sig, and waits for
// the end with a generous bound.
SignalRun RunAndSignal(const std::string& filter, const std::vector<std::string>& env, int sig, int readySeconds);

// Every file below folder by its path there, as its size and a hash of its
// bytes; the builder's logs (Log*.txt, which the end adds to) left out.
std::map<std::string, std::string> FolderPicture(const std::string& folder);
// Whether another copy of the program named so would get its instance lock
// in folder (KEZ_LOCK_DIR), as a second copy started now does.
bool InstanceLockFree(const std::string& folder, const std::string& lockName);

}  // namespace testsupport
