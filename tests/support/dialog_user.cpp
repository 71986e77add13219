/*
 * Plays the user by injecting mouse and key input from a callback that runs after each dialog
 * frame. Then queues the steps, Install starts them, and Click and Press give them their input.
 * Separately, a file-level flag decides whether an unanswered dialog fails the test or is only
 * counted.
 */
#include "support/dialog_user.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/dialog.h"
#include "platform/platform.h"

namespace testsupport {

void DialogUser::Then(std::function<bool()> ready, std::function<void()> act) {
    steps_.push_back(Step{std::move(ready), std::move(act)});
}

void DialogUser::Install() {
    plat::SetAfterEachDialogFrame([this](int frame) {
        if (frame == 0) ++dialogs_;
        plat::Msg m;
        if (plat::PeekMessage(&m, 0, 1, UINT32_MAX, false)) return;   // the last step's input still waits
        // The index moves on before act runs, so frames of a dialog opened inside act look at the
        // following step.
        if (next_ < steps_.size() && steps_[next_].ready()) steps_[next_++].act();
        // A question waits for its answer through a close: its letter N.
        if (frame > 2000) plat::InjectCloseRequest();
        // Frames 2001 to 2100 inject close requests alone; from 2101 on, N goes with each.
        if (frame > 2100) Press('N');
    });
}

namespace {
bool g_expectUnscripted = false;
int g_unscripted = 0;

void Unscripted(const std::string& title) {
    ++g_unscripted;
    if (!g_expectUnscripted) ADD_FAILURE() << "a dialog nobody answers (no script, no stand-in user): \"" << title << "\"";
}
}  // namespace

void FailUnscriptedDialogs() {
    g_expectUnscripted = false;
    plat::SetUnscriptedDialogHandler(Unscripted);
}

UnscriptedDialogs::UnscriptedDialogs() {
    // Flag and count are shared, so these objects must not nest: an inner one would zero the count
    // and, when destroyed, turn failures back on.
    g_expectUnscripted = true;
    g_unscripted = 0;
}

UnscriptedDialogs::~UnscriptedDialogs() { g_expectUnscripted = false; }

int UnscriptedDialogs::count() const { return g_unscripted; }

bool Visible(const std::string& item) {
    int x, y;
    return plat::DialogItemCentre(item, &x, &y);
}

bool Click(const std::string& item, bool twice) {
    int x = 0, y = 0;
    if (!plat::DialogItemCentre(item, &x, &y)) return false;
    plat::InjectMouseMove(x, y);
    plat::InjectMouseButton(1, true, x, y, 1);
    plat::InjectMouseButton(1, false, x, y, 1);
    if (twice) {
        plat::InjectMouseButton(1, true, x, y, 2);
        plat::InjectMouseButton(1, false, x, y, 2);
    }
    return true;
}

void Press(int vk) {
    plat::InjectKey(vk, 0, true);
    plat::InjectKey(vk, 0, false);
}

}  // namespace testsupport
