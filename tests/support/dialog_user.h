// A stand-in user for dialogs: steps run in order from the dialog layer's
// routine after each frame, each once its condition holds and the input of
// the step before has been taken. A dialog that never finishes is closed after many frames,
// so a failing test still ends.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

class DialogUser {
public:
    void Then(std::function<bool()> ready, std::function<void()> act);
    void Install();   // becomes the routine after each frame
    bool Done() const { return next_ == steps_.size(); }
    // The modal dialogs (message boxes among them) that have come up since
    // Install, the one up now counted: a step can wait for the n-th.
    int DialogsMet() const { return dialogs_; }

private:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    std::vector<Step> steps_;
    size_t next_ = 0;
    int dialogs_ = 0;
};

// In a test a dialog that nobody answers (no script answer, no stand-in
// user) is a test failure: ResetAll installs this check.
void FailUnscriptedDialogs();
// While one lives, such dialogs are expected: counted, not failures.
class UnscriptedDialogs {
public:
    UnscriptedDialogs();
    ~UnscriptedDialogs();
    int count() const;
};

// Controls by the names dialogs give them, in the last frame.
bool Visible(const std::string& item);
// False when the control is not on the screen.
bool Click(const std::string& item, bool twice = false);
void Press(int vk);

}  // namespace testsupport
