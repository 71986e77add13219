// The in-game message dialog as the tests answer it: nobody clicks, each
// text shown is kept and noted in the call log as
// "ShowGameDialog:<text>:<type>:<tactical>", and the dialog gives the
// answer set last (0 after a reset).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "rules/rules_hooks.h"

namespace testsupport {

struct ShownDialog {
    std::string text;
    int16_t type = 0;
    int16_t tactical = 0;
};
// The dialogs shown since the last reset, in order.
const std::vector<ShownDialog>& ShownDialogs();
// Their texts alone.
std::vector<std::string> ShownDialogTexts();
void AnswerDialogs(int16_t answer);
// The dialog itself, for a table whose entry has its signature.
int16_t RecordDialog(const char* text, int16_t type, int16_t tactical);
// Forgets the dialogs shown; the answer stays.
void ClearShownDialogs();
// Forgets them and answers 0 again.
void ResetDialogLog();

// The rules' messages go to the recorder, which answers with `answer`.
inline void RecordRulesDialogs(int16_t answer = 0) {
    RulesHooks.ShowGameDialog = RecordDialog;
    AnswerDialogs(answer);
}

}  // namespace testsupport
