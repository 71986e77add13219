#include "net/install.h"

#include "menu/game_dialog.h"
#include "net/net.h"

void InstallNetInto(GameDialogHookTable& dialog) {
    dialog.NetReceivePacket = [] { NetReceivePacket(); };
}
