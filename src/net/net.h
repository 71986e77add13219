#pragma once
#include <cstdint>

void NetClose();
extern int32_t g_NetGameOpen;   // a network game is open
