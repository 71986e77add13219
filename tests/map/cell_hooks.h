#pragma once
namespace maptest {
// Installs the map tests' map program (its per-cell drawing) until the next
// reset; record: each call is recorded.
void InstallCellHooks(bool record);
}
