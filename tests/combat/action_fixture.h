// Soldier orders on a small map made by code, over the real animation engine
// and the sample animation files, with the fake clock: the map lies far off
// the view, so frames run unpaced and nothing needs a display.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "combat_fixture.h"
#include "support/dialog_log.h"
#include "records/soldier.h"

namespace combattest {

// What the orders asked of the layers above them is recorded in the calls
// (the computer opponent, the game's view, chat line and network are not
// linked here); what the local player is told goes to the dialog recorder,
// support/dialog_log.h.
// The events posted to the computer opponent so far, in order.
std::vector<AIEvent> PostedEvents();
// Forgets the events posted so far and the texts shown.
void ClearActionLog();

class ActionTest : public CombatTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The map the orders play on, made before the animation engine opens
    // its sprites: the flat test ground unless a fixture needs another.
    virtual void BuildMap();
    // A soldier on the test ground ready to act: side = team, American
    // (sprite type 0) or German (8), standing, walking, 50 points.
    void Soldier(int16_t n, int16_t x, int16_t y, int16_t facing, int16_t team, bool german = false,
                 int16_t posture = kPostureStanding);
    // The text of number n as the text file has it.
    static std::string Text(int16_t n);
    bool Said(int16_t n) const;
    // Sight as after the last step: matrix and both sides' masks.
    void RefreshSight();
};

// A new item of the definition carried by soldier n in his first location
// with room; -1 (and a test failure) when none has.
int16_t CarryNewItem(int16_t n, int16_t category, int16_t def);

// The ground of every test: flat, x 90..129, y 70..99, level 0.
constexpr int16_t kX0 = 90, kY0 = 70, kX1 = 129, kY1 = 99;

}  // namespace combattest
