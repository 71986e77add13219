// Stand-ins for the builder's setup and cell dialogs and its palette
// windows until they are built: each dialog is noted as opened (its number)
// and ends at once; the palette windows only keep whether they are open.
#include "builder/pending.h"

#include <set>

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

std::set<int32_t>& OpenWindows() {
    static std::set<int32_t> s;
    return s;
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

bool CreatePaletteWindow(int16_t window) { return OpenWindows().insert(window).second; }
void DestroyPaletteWindow(int16_t window) { OpenWindows().erase(window); }
void DestroyPaletteWindows(bool miniMapToo) {
    for (int16_t w = 0; w < 5; ++w) OpenWindows().erase(w);
    if (miniMapToo) OpenWindows().erase(5);
}
bool PaletteWindowExists(int16_t window) { return OpenWindows().count(window) != 0; }
void SetPaletteScrollPos(int16_t, int16_t, int16_t) {}
void RedrawCharacterPalette(int16_t, int16_t) {}
void FitToolWindowToScreen(int16_t) {}
void ResetPendingForTests() { OpenWindows().clear(); }
