// Screens of the mission that other work builds; stand-ins in pending.cpp.
#pragma once
#include <cstdint>

// Built by "Mission book and overhead map".
int16_t RunMissionBook();
int16_t OverheadMapScreen(int16_t mode);
