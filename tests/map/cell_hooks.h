#pragma once
namespace maptest {
// Installs the map tests' per-cell routines; record: each call is recorded.
void InstallCellHooks(bool record);
}
