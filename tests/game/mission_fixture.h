// The mission's tests: a headless display, fresh side and soldier records,
// and every outside call of the turn loop recorded as a line of text.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/display.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "step_doubles.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/map.h"
#include "records/items.h"
#include "records/mission.h"
#include "records/soldier.h"
#include "records/team.h"
#include "support/fixture.h"

namespace missiontest {

// Every recorded call, in order.
inline std::vector<std::string> g_calls;

inline void Note(const std::string& s) { g_calls.push_back(s); }

template <typename... A>
std::string Call(const char* name, A... args) {
    std::string s = name;
    s += "(";
    bool first = true;
    ((s += (first ? "" : ",") + std::to_string(int(args)), first = false), ...);
    return s + ")";
}

// Installs a recorder in every primitive entry of the table.
void RecordPrimitives();

class MissionTest : public testsupport::FreshTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A soldier of a side standing on a cell, able to act.
    static void PlaceSoldier(int16_t n, int16_t side, int16_t x, int16_t y, int16_t level = 0);
    static void Side(int16_t side, int16_t control);
    int16_t savedMode_ = 0;
    // The mission's primitives record their calls instead of acting; a
    // fixture that plays them for real clears this before SetUp.
    bool recordPrimitives_ = true;
    // The display mode SetUp opens.
    int displayWidth_ = 640, displayHeight_ = 480;
    // The window on SDL's (dummy) desktop, whose own events reach it.
    bool onDesktop_ = false;
};

}  // namespace missiontest
