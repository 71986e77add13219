#pragma once

// Sets up the computer sides for a new mission.
void AIInitMission();
