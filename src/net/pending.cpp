// Stand-ins for the multiplayer network until it is built.
#include "net/net.h"

int32_t g_NetGameOpen = 0;

void NetClose() {}
void LoadNetworkTexts() {}
