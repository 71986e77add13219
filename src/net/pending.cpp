// Stand-ins for the parts of the multiplayer network not built yet: the
// lobby's slot table and texts.
#include "net/net.h"

NetPlayerSlot g_NetPlayerSlot[kNetSlots];
NetGameState g_NetGameState;

void LoadNetworkTexts() {}
