// The per-turn map rules and the next-soldier choice on state as a loaded
// map, saved game or peer could leave it: any token, placement, soldier
// field, side control and sight value. Nothing may read outside a table;
// the selected soldier stays in 0..39 or unchanged, events name a slot and
// its side, and the darkness stays 0..11.
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "map/characters.h"
#include "map/tokens.h"
#include "records/game_state.h"
#include "records/game_tables.h"
#include "records/mission.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/event_sounds.h"
#include "rules/map_rules.h"
#include "rules/rules.h"
#include "rules/upward.h"
#include "rules/turns.h"

namespace {

// Every message answered with the first button.
class AnsweringFlow final : public HeadlessGameFlow {
public:
    int16_t ShowGameDialog(const char*, int16_t, int16_t) override { return 1; }
};
AnsweringFlow g_answeringFlow;

// The computer opponent checks what the rules tell it of its soldiers.
class CheckingOpponent final : public HeadlessComputerOpponent {
public:
    int32_t PostCharacterEvent(AIEvent e) override {
        if (e.priority != 300 || e.state != 17 || e.soldier < 0 || e.soldier >= kMissionSlots) std::abort();
        if (e.side != g_MsnChar[e.soldier].team) std::abort();
        return 1;
    }
    void AIRemoveSideMember(int32_t, int32_t soldier) override {
        if (soldier < 0 || soldier >= kMissionSlots) std::abort();
    }
};
CheckingOpponent g_checkingOpponent;

struct Input {
    const uint8_t* p;
    size_t n;
    void Take(void* out, size_t size) {
        std::memset(out, 0, size);
        const size_t k = size < n ? size : n;
        std::memcpy(out, p, k);
        p += k;
        n -= k;
    }
    int16_t S16() {
        int16_t v;
        Take(&v, sizeof v);
        return v;
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_GameFlowSeat.Use(&g_answeringFlow);
    g_ComputerOpponentSeat.Use(&g_checkingOpponent);
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    Input in{data, size};
    // The words that steer the rules first, the large tables last, so short
    // inputs already reach every branch.
    CurrentSide = in.S16();
    ViewingSide = in.S16();
    g_MissionRecord.playerNation = in.S16();
    g_MissionRecord.hourNow = in.S16();
    g_PlayerNationPresent = in.S16();
    g_GameMode = in.S16() & 1 ? 7 : 1;
    const int16_t direction = in.S16();
    const int16_t args[6] = {in.S16(), in.S16(), in.S16(), in.S16(), in.S16(), in.S16()};
    for (MsnChar& c : g_MsnChar) {
        c.team = in.S16();
        c.nationBit = in.S16();
        c.alliedMask = in.S16();
        c.captured = in.S16();
        c.damage = in.S16();
        c.removed = in.S16();
        c.busy = in.S16();
        c.mayAct = in.S16();
        c.spriteType = in.S16();
        for (int16_t& v : c.cell) v = in.S16();
    }
    for (TeamRecord& t : g_TeamTable) {
        t.inPlay = in.S16();
        t.control = in.S16();
        t.soldier = in.S16();
    }
    in.Take(g_CharacterPlacements, sizeof g_CharacterPlacements);
    in.Take(g_InfoTokens, sizeof g_InfoTokens);
    in.Take(SightMatrix, sizeof SightMatrix);

    ReleaseUnguardedCaptives();
    CheckAIWatchZones();
    CheckObjectTriggersOnMove();
    PlayerHasActiveSoldier();
    JoinPlayerSide(args[0], args[1], args[2]);
    const TeamRecord* side = TeamAt(CurrentSide);
    const int16_t before = side ? side->soldier : 0;
    SelectNextSoldier(direction);
    if (side && side->soldier != before && (side->soldier < 0 || side->soldier >= kMissionSlots)) std::abort();
    SetDaylightByTime();
    if (DarknessLevel < 0 || DarknessLevel > 11) std::abort();
    PlayCharacterEventSound(args[3], args[4], args[5]);
    PlayItemSound(args[3], args[4], args[5]);
    PlayPlayerSideSound(args[3]);
    int16_t x = args[0], y = args[1];
    StepInDirection(args[2], &x, &y);
    return 0;
}
