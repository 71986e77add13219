#pragma once
#include <cstdint>

void NetClose();
extern int32_t g_NetGameOpen;   // a network game is open
// The connection screen's texts, read once at start-up.
void LoadNetworkTexts();
