// Stand-ins for the computer opponent until it is built.
#include "ai/ai.h"

void AIInitMission() {}
