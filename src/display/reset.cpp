// One reset for every module of the display layer, for tests.
#include "display/display.h"

void DisplayResetForTests() {
    PortsResetForTests();
    PaletteResetForTests();
    FatalReportResetForTests();
    RandomResetForTests();
}
