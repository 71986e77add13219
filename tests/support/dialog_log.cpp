/*
 * Keeps the dialogs shown and the preset answer in file-level state, so both outlast a single test
 * unless ResetDialogLog runs between them.
 */
#include "dialog_log.h"

#include "test_support.h"

namespace testsupport {
namespace {
std::vector<ShownDialog> g_shown;
int16_t g_answer = 0;
}  // namespace

const std::vector<ShownDialog>& ShownDialogs() { return g_shown; }

std::vector<std::string> ShownDialogTexts() {
    std::vector<std::string> texts;
    for (const ShownDialog& d : g_shown) texts.push_back(d.text);
    return texts;
}

void AnswerDialogs(int16_t answer) { g_answer = answer; }

int16_t RecordDialog(const char* text, int16_t type, int16_t tactical) {
    // Null becomes an empty string, because a std::string must not be built from null; type 1,
    // tactical 0 then logs "ShowGameDialog::1:0".
    g_shown.push_back({text ? text : "", type, tactical});
    Record("ShowGameDialog:" + g_shown.back().text + ":" + std::to_string(type) + ":" + std::to_string(tactical));
    return g_answer;
}

void ClearShownDialogs() { g_shown.clear(); }

void ResetDialogLog() {
    ClearShownDialogs();
    g_answer = 0;
}

}  // namespace testsupport
