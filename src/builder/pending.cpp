// Stand-ins for the builder's setup and cell dialogs until they are built:
// each dialog is noted as opened (its number) and ends at once.
#include "builder/pending.h"

#include "builder/dialogs.h"

namespace {

void OpenedAndClosed(int32_t id) {
    BuilderDialog dlg;
    dlg.id = id;
    dlg.caption = "dialog " + std::to_string(id);
    dlg.proc = [](BuilderDialog* d, uint32_t msg, uintptr_t, intptr_t) -> intptr_t {
        if (msg == plat::WM_INITDIALOG) EndBuilderDialog(d, 0);
        return 1;
    };
    RunBuilderDialog(&dlg);
}

}  // namespace

void RunMissionSetupDialog() { OpenedAndClosed(119); }
void RunMissionCompletionDialog() { OpenedAndClosed(122); }
void RunMissionAccountingDialog() { OpenedAndClosed(143); }
void RunLandMineDialog() { OpenedAndClosed(126); }
void RunInfoTokenDialog() { OpenedAndClosed(118); }
void RunAmericanReinforceDialog() { OpenedAndClosed(114); }
void RunGermanReinforceDialog() { OpenedAndClosed(167); }
void RunNpcReinforceDialog() { OpenedAndClosed(168); }
void RunCanisterDialog() { OpenedAndClosed(153); }
void RunHowManyDialog() { OpenedAndClosed(158); }
void RunTankSettingsDialog() { OpenedAndClosed(112); }
void RunCharacterStatsDialog() { OpenedAndClosed(102); }
void RunWeaponsLockerDialog() { OpenedAndClosed(136); }
