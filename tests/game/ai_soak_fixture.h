// A mission played by the computer on every side: the sample data's first
// campaign map loaded and set up by the game's own routines, every side
// in play computer-controlled, and the real turn loop with the real
// primitives, animations run on a fake clock with nothing drawn.
#pragma once
#include <cstdint>
#include <string>

#include "mission_fixture.h"

namespace aisoak {

class AIWorld : public missiontest::MissionTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Loads the map below the data root, sets the mission up with the
    // draws of the seed and hands every side in play to the computer (with
    // keepPlayer, every side but the player's own).
    bool StartAIMission(const std::string& map, uint32_t seed, bool keepPlayer = false);
};

}  // namespace aisoak
