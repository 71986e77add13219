// The tactical screen: one pass of the input loop's frame with nothing
// changed (the target cursor, the edge-scroll question and the map cursor;
// the input sample's pump is left out: with an empty queue it sleeps until
// the next tick on purpose), and one cheap order (the aimed-shot switch) with its
// sight refresh and view redraw, each against memcpy of one 640 x 480
// frame. Counter "ratio": the subject's time over the baseline's.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_support.h"
#include "display/ports.h"
#include "game/mission.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/map.h"
#include "map/view.h"
#include "records/soldier.h"
#include "records/team.h"

namespace {

constexpr size_t kFrameBytes = 640 * 480;

void SetUpSide() {
    bench::OpenDisplay(640, 480);
    ResetMapModelForTests();
    ResetSoldierRecordsForTests();
    ResetTeamRecordsForTests();
    ClearCharacterPlacements();
    ResetMissionForTests();
    ResetTacticalForTests();
    TeamRecord& t = g_TeamTable[0];
    t.inPlay = 1;
    t.control = 1;
    PlaceCharacterAtCell(3, 40, 40, 0);
    g_MsnChar[3].team = 0;
    g_MsnChar[3].posture = 4;
    t.soldier = 3;
    CurrentSide = ViewingSide = 0;
    CentreViewOnCell(40, 40, 0);
    DisableEdgeScroll();
    CoreInput.mouseX = 320;
    CoreInput.mouseY = 240;
}

void TacticalFramePass(benchmark::State& state) {
    SetUpSide();
    std::vector<uint8_t> from(kFrameBytes, 7), to(kFrameBytes);
    bench::RunWithBaseline(
        state, kFrameBytes,
        [] {
            UpdateTargetCursor();
            int16_t dx = 0, dy = 0;
            if (CallScrollHandler(&dx, &dy) < 0) UpdateMapCursor();
            // The end of each pass: the cursor is drawn again at the next.
            g_ViewState.cursor.x = g_ViewState.cursor.y = -1;
        },
        [&] { std::memcpy(to.data(), from.data(), kFrameBytes); });
}
BENCHMARK(TacticalFramePass);

void CheapOrder(benchmark::State& state) {
    SetUpSide();
    std::vector<uint8_t> from(kFrameBytes, 7), to(kFrameBytes);
    bench::RunWithBaseline(
        state, kFrameBytes,
        [] {
            g_TeamTable[0].action = ACTION_AIMSHOT;
            ExecuteAction();
        },
        [&] { std::memcpy(to.data(), from.data(), kFrameBytes); });
}
BENCHMARK(CheapOrder);

}  // namespace
