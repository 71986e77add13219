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
    // A campaign stage or single scenario as the front end hands it to the
    // mission (mode kModeCampaign or kModeScenario): the map loaded, the
    // sample roster read, the first `picks` soldiers of the first squad
    // chosen, and the game's own preparation, which brings them in, sets
    // the mission up and starts the computer's sides. With rolled, the
    // roster's statistics are rolled first, as a new platoon's are.
    bool StartSquadMission(const std::string& map, int16_t mode, uint32_t seed, int16_t picks, bool rolled = false);
};

}  // namespace aisoak
