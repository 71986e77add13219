// The in-game message dialog as the tests answer it: nobody clicks, each
// text shown is kept and noted in the call log as
// "ShowGameDialog:<text>:<type>:<tactical>", and the dialog gives the
// answer set last (0 after a reset).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "rules/upward.h"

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

// The game's flow as it was installed, its message dialog the recorder's.
class DialogRecordingFlow final : public IGameFlow {
public:
    IGameFlow* inner = nullptr;
    int16_t ShowGameDialog(const char* text, int16_t type, int16_t tactical) override {
        return RecordDialog(text, type, tactical);
    }
    int16_t RunDialog1(int16_t a, int16_t b, int16_t c, const char* text) override {
        return inner->RunDialog1(a, b, c, text);
    }
    void FitViewAfterLoad() override { inner->FitViewAfterLoad(); }
    int16_t MissionTextRequired() override { return inner->MissionTextRequired(); }
    void LoadVehicleGuns() override { inner->LoadVehicleGuns(); }
    void ClearTurnLoopResume() override { inner->ClearTurnLoopResume(); }
    void ShowSelectedSoldier(int16_t slot) override { inner->ShowSelectedSoldier(slot); }
};

// The rules' messages go to the recorder, which answers with `answer`;
// the rest of the game's flow stays as installed.
inline void RecordRulesDialogs(int16_t answer = 0) {
    static DialogRecordingFlow flow;
    if (&GameFlow() != &flow) {
        flow.inner = &GameFlow();
        g_GameFlowSeat.Use(&flow);
    }
    AnswerDialogs(answer);
}

}  // namespace testsupport
