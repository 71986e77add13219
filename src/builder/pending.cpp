// Stand-ins for the builder's menu commands, map popup, cell dialogs and
// cell inspector until they are built: the commands that make and look at a
// new map work, Exit ends the program, the rest do nothing.
#include "builder/pending.h"

#include "builder/builder.h"
#include "builder/frame.h"
#include "builder/map_dialogs.h"
#include "core/core.h"
#include "map/view.h"

void BuilderMenuCommand(uint16_t id) {
    switch (id) {
    case 40141:
        BuilderNewMap();
        break;
    case 40146:
        plat::PostQuitMessage(0);
        break;
    case 40469:
        RunGotoDialog();
        break;
    case 40470:
        ShowZoomWindow();
        break;
    default:
        if (id >= 40004 && id <= 40009) SetViewLevel(int16_t(id - 40004));
        if (id == 40418) SetViewLevel(6);
        if ((id >= 40004 && id <= 40009) || id == 40418) RefreshView();
        break;
    }
}

void RefreshMenuState() {}
void UncheckToolMenus() {}
void MapPopupMenu() {}
