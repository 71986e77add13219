// What the builder's frame calls of its menu commands, map popup, cell
// dialogs and cell inspector (stand-ins in pending.cpp until they are built).
#pragma once
#include <cstdint>

void BuilderMenuCommand(uint16_t id);
void RefreshMenuState();
void UncheckToolMenus();
void MapPopupMenu();
void RunHowManyDialog();
void RefreshCellInspector();
