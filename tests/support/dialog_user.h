// A stand-in user for dialogs: steps run in order from the dialog layer's
// frame hook, each once its condition holds and the input of the step before
// has been taken. A dialog that never finishes is closed after many frames,
// so a failing test still ends.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

class DialogUser {
public:
    void Then(std::function<bool()> ready, std::function<void()> act);
    void Install();   // becomes the frame hook
    bool Done() const { return next_ == steps_.size(); }

private:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    std::vector<Step> steps_;
    size_t next_ = 0;
};

// Controls by the names dialogs give them, in the last frame.
bool Visible(const std::string& item);
// False when the control is not on the screen.
bool Click(const std::string& item, bool twice = false);
void Press(int vk);

}  // namespace testsupport
