// One reset for every module of the core, for tests and benchmarks.
#include "core/arch.h"
#include "core/bindings.h"
#include "core/core.h"
#include "core/crt_rand.h"
#include "core/dataroot.h"
#include "core/display.h"
#include "core/filedialog.h"
#include "core/files.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/worker.h"

// Runs the modules' own resets in turn, then reseeds the random generator; the settings step
// restores only the names and values held in memory, so entries already written to the profile
// file remain.
void CoreResetForTests() {
    StartupStateResetForTests();
    PumpResetForTests();
    WindowProcResetForTests();
    ResetDisplayForTests();
    ResetSettingsForTests();
    ResetDataRootForTests();
    ResetTextsForTests();
    FileDialogResetForTests();
    WorkerResetForTests();
    LogResetForTests();
    ArchResetForTests();
    FilesResetForTests();
    BindingClear();
    // With a fixed seed, RandomIntRange and RandomRealRange repeat the same draws after each
    // reset.
    CrtSrand(1);
}
