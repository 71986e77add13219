// Who reacts to a mover, the worker's two cell checks, and a whole move run
// with the sight worker on its thread against the same move run directly.
#include <gtest/gtest.h>

#include <vector>

#include "action_fixture.h"
#include "combat/mines.h"
#include "combat/movement.h"
#include "combat/reactions.h"
#include "combat/sight.h"
#include "combat/combat.h"
#include "core/chance.h"
#include "core/worker.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/mine_settings.h"
#include "map/tokens.h"
#include "platform/platform.h"
#include "random_script.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/mission.h"
#include "rules/rules.h"

using namespace combattest;

namespace {

// Each test starts with no info tokens, side 0 on turn and soldier 0 as its chosen soldier.
// CheckReactionCell and CheckReactionArea take no arguments, so this shared state tells them whom
// to look at.
class ReactionTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        ClearInfoTokens();
        CurrentSide = 0;
        g_TeamTable[0].soldier = 0;
    }
};

// Each case pins both the answer and the number of random draws. The lowest-numbered soldier who
// passes reacts, but those after him still draw, so three candidates use three numbers whoever
// wins.
TEST_F(ReactionTest, TheLowestEligibleReactsWhileEveryCandidateDraws) {
    enum Tweak { kNone, kFirstTired, kFirstReacted, kFirstHurt, kInterrupt, kCaptured, kFriend, kFar };
    const struct {
        const char* name;
        Tweak tweak;
        std::vector<int32_t> script;
        // A reactor of -1 means that nobody reacts.
        int32_t reactor, draws;
    } cases[] = {
        {"first candidate", kNone, {0, 0, 0}, 20, 3},
        {"first out of points: the next, all three draw", kFirstTired, {0, 0, 0}, 21, 3},
        {"first reacted already", kFirstReacted, {0, 0, 0}, 21, 3},
        {"first badly hurt", kFirstHurt, {0, 0, 0}, 21, 3},
        {"a number too high for the distance", kNone, {88, 0, 0}, 21, 3},
        {"nobody rolls low enough", kNone, {99, 99, 99}, -1, 3},
        {"no second reaction in an interrupt turn", kInterrupt, {}, -1, 0},
        {"a captured mover", kCaptured, {}, -1, 0},
        {"allies draw nothing", kFriend, {0, 0}, 21, 2},
        {"beyond 25 cells nobody can react", kFar, {0, 0, 0}, -1, 3},
    };
    for (const auto& k : cases) {
        if (&k != &cases[0]) {
            // The first case uses the state the framework has just set up; later ones rebuild it
            // so that no tweak, reaction flag or body carries over.
            TearDown();
            SetUp();
        }
        Soldier(0, 100, 85, 3, 0);
        // Three Germans east of him, all facing him: 3, 4 and 5 cells away.
        Soldier(20, 103, 85, 7, 1, true);
        Soldier(21, 104, 85, 7, 1, true);
        Soldier(22, 105, 85, 7, 1, true);
        switch (k.tweak) {
            case kFirstTired: MsnCharAt(20)->ap = 0; break;
            case kFirstReacted: MsnCharAt(20)->reactedTo[0] = 1; break;
            case kFirstHurt: MsnCharAt(20)->damage = 80; break;
            case kInterrupt: g_TeamTable[0].reactionTurn = 1; break;
            case kCaptured: MsnCharAt(0)->captured = 1; break;
            case kFriend:
                // Mask 13 is 8 + 4 + 1 and so includes his own bit 1. As an ally he drops out
                // before drawing, which leaves two draws, for 21 and 22.
                MsnCharAt(20)->nationBit = 1, MsnCharAt(20)->alliedMask = 13, MsnCharAt(20)->spriteType = 0;
                break;
            case kFar:
                for (int16_t n = 20; n <= 22; ++n) {
                    // The body must be taken off its old cells before he is placed anew, or it
                    // would stay marked there.
                    SetSoldierBodyCells(n, 0);
                    // The three land at x 125, 126 and 127, which is 25, 26 and 27 cells from the
                    // mover. Even at exactly 25 a draw of 0 is not low enough, yet all three still
                    // draw.
                    PlaceSoldier(n, int16_t(125 + n - 20), 85, 0, 4, 7, 1);
                }
                break;
            case kNone: break;
        }
        // Sight is worked out again only now, after the placements and tweaks, so that detection
        // does not go by an outdated picture.
        RefreshSight();
        testsupport::SeedRandom(3);
        // Numbers go out in candidate order: with {88, 0, 0} soldier 20 draws 88 and fails at
        // three cells, then 21 draws 0 and reacts.
        testsupport::ScriptRandom(k.script);
        EXPECT_EQ(DetectReaction(0), k.reactor) << k.name;
        // Stopping at the first reactor would still name the right man but leave the random
        // sequence at another place for everything drawn later.
        EXPECT_EQ(testsupport::RandomDrawCount(), k.draws) << k.name;
    }
}

TEST_F(ReactionTest, StartingAReactionHandsTheTurnToTheReactor) {
    Soldier(0, 100, 85, 3, 0);
    Soldier(20, 103, 85, 7, 1, true);
    Soldier(21, 104, 85, 7, 1, true);
    g_TeamTable[1].control = kControlComputer;
    prim_StartReaction(0, 20);
    EXPECT_EQ(CurrentSide, 1);
    EXPECT_EQ(g_TeamTable[1].reactionTurn, 1);
    EXPECT_EQ(g_TeamTable[1].soldier, 20);
    // The flag is kept on the reactor and indexed by the mover. It is the same one that rules out
    // soldier 20 in the "first reacted already" case.
    EXPECT_EQ(MsnCharAt(20)->reactedTo[0], 1);
    // Soldier 21 stands on the reacting side too, but only the reactor himself may act during the
    // interrupt.
    for (int16_t n = 0; n < kMissionSlots; ++n) EXPECT_EQ(MsnCharAt(n)->mayAct, n == 20 ? 1 : 0) << n;
    ASSERT_EQ(combattest::PostedEvents().size(), 1u);
    EXPECT_EQ(combattest::PostedEvents()[0].priority, 150u);
    EXPECT_EQ(combattest::PostedEvents()[0].state, 6);
    EXPECT_EQ(combattest::PostedEvents()[0].side, 1);
    EXPECT_EQ(combattest::PostedEvents()[0].soldier, 20);
    // The event's first parameter carries the number of the mover who is being reacted to.
    EXPECT_EQ(combattest::PostedEvents()[0].params[0], 0);
    // The computer's reaction is not announced to the player at this machine.
    EXPECT_FALSE(Said(143));
    // During the interrupt the mover's side cannot be interrupted again.
    CurrentSide = 1;
    EXPECT_EQ(DetectReaction(20), -1);
}

// A reacting side played and viewed at this machine is told of its reaction.
TEST_F(ReactionTest, AReactorPlayedHereIsToldOfHisReaction) {
    Soldier(0, 100, 85, 3, 0);
    Soldier(20, 103, 85, 7, 1, true);
    ViewingSide = 1;
    prim_StartReaction(0, 20);
    EXPECT_EQ(CurrentSide, 1);
    EXPECT_TRUE(combattest::PostedEvents().empty());
    EXPECT_TRUE(Said(143));
}

// The answer is 1 only while the chosen soldier stands on a mine that has not been found; a clear
// cell, a found mine or no chosen soldier gives -1.
TEST_F(ReactionTest, MineCellCheck) {
    Soldier(0, 100, 85, 3, 0);
    EXPECT_EQ(CheckReactionCell(), -1);
    SetCellMine(100, 85, 0, 1);
    EXPECT_EQ(CheckReactionCell(), 1);
    SetCellMineFound(100, 85, 0, 1);
    EXPECT_EQ(CheckReactionCell(), -1);
    g_TeamTable[0].soldier = -1;
    EXPECT_EQ(CheckReactionCell(), -1);
}

// The token lies at (105, 85) with range 2. A soldier at (107, 87), two cells off both ways, still
// counts, while (102, 85), three off, does not. A range of -1 fails even on the token's own cell.
TEST_F(ReactionTest, TokenAreaCheck) {
    SetPlayerNation(0);
    const struct {
        const char* name;
        int16_t x, y, range, reached;
        bool german;
        int32_t expected;
    } cases[] = {
        {"inside", 103, 84, 2, 0, false, 1},
        {"on the edge", 107, 87, 2, 0, false, 1},
        {"outside", 102, 85, 2, 0, false, -1},
        {"reached already", 104, 85, 2, 1, false, -1},
        {"no range", 105, 85, -1, 0, false, -1},
        {"not the player's nation", 104, 85, 2, 0, true, -1},
    };
    for (const auto& k : cases) {
        ClearInfoTokens();
        SetInfoTokenLocation(7, 0, PackCellIndex(105, 85, 0));
        SetInfoTokenRange(7, k.range);
        SetInfoTokenReached(7, k.reached);
        Soldier(0, k.x, k.y, 3, 0, k.german);
        EXPECT_EQ(CheckReactionArea(), k.expected) << k.name;
        // The same soldier is placed again in the next case, so his body is cleared from this cell
        // first.
        SetSoldierBodyCells(0, 0);
    }
}

// The root is cut down, not rounded: 129 and 99 give 16641 + 9801 = 26442, whose root is about
// 162.6, and the answer is 162.
TEST_F(ReactionTest, DistanceIsTheWholeCellRoot) {
    const struct {
        int16_t ax, ay, bx, by;
        int32_t d;
    } cases[] = {{0, 0, 0, 0, 0}, {0, 0, 3, 4, 5}, {0, 0, 1, 1, 1}, {10, 10, 0, 0, 14}, {0, 0, 129, 99, 162}};
    for (const auto& k : cases) EXPECT_EQ(ReactionDistance(k.ax, k.ay, k.bx, k.by), k.d);
}

// A scripted afternoon: two soldiers walk past watching Germans and over a
// mine; everything the worker and the moves leave behind.
struct Snapshot {
    std::vector<int16_t> matrix;
    std::vector<int16_t> cells;
    std::vector<int16_t> points;
    int16_t currentSide;
    int32_t results[3];
    int32_t draws, handOverDraws;
    // Equal generator states at the end show that both runs left the random sequence at the same
    // point, which equal draw counts alone would not.
    uint32_t state;
    // The defaulted comparison covers every member, so a field added here is compared without
    // further work.
    bool operator==(const Snapshot&) const = default;
};

class ReactionWorkerTest : public ReactionTest {
protected:
    void SetUp() override {
        ReactionTest::SetUp();
    }
    void TearDown() override {
        // The worker has to stop before the base fixture resets the state it works on. The call
        // also runs after the direct pass, when no worker has been created yet.
        WorkerKill(&g_SightWorker);
        ReactionTest::TearDown();
    }
    // Plays the same scene from the same seed each time, so a difference between two snapshots can
    // only come from how the sight pass was run.
    Snapshot Run() {
        Soldier(0, 100, 80, 3, 0);
        Soldier(1, 100, 90, 3, 0);
        Soldier(20, 112, 78, 5, 1, true);
        Soldier(21, 114, 92, 7, 1, true);
        // Without points he cannot react, though he can still be a candidate and use up a draw.
        MsnCharAt(21)->ap = 0;
        // The mine lies on row 90 between soldier 1's start at x 100 and his target at x 112.
        SetCellMine(106, 90, 0, 1);
        SetMineDetonationChance(60);
        testsupport::SeedRandom(11);
        // Each order is soldier, target x, target y. Soldier 0 goes twice, the second time from
        // wherever his first move ended.
        const int16_t orders[][3] = {{0, 110, 80}, {1, 112, 90}, {0, 104, 84}};
        for (const auto& o : orders) {
            // A reaction during the previous move hands the turn to the other side and takes
            // mayAct from everyone but the reactor, so both are restored before each order.
            CurrentSide = 0;
            g_TeamTable[0].reactionTurn = 0;
            g_TeamTable[0].soldier = o[0];
            g_TeamTable[0].targetX = o[1], g_TeamTable[0].targetY = o[2], g_TeamTable[0].targetZ = 0;
            for (MsnChar& c : g_MsnChar) c.mayAct = 1;
            prim_MoveCharacter();
        }
        Snapshot s;
        // The 1600 entries are the whole 40 by 40 matrix, copied as one flat run.
        s.matrix.assign(&SightMatrix[0][0], &SightMatrix[0][0] + 1600);
        for (int16_t n : {0, 1, 20, 21}) {
            const MsnChar* c = MsnCharAt(n);
            s.cells.insert(s.cells.end(), {c->cell[0], c->cell[1], c->facing, c->damage});
            s.points.push_back(c->ap);
        }
        s.currentSide = CurrentSide;
        s.results[0] = ReactingSoldier, s.results[1] = MineCellResult, s.results[2] = TokenAreaResult;
        s.draws = testsupport::RandomDrawCount();
        s.handOverDraws = testsupport::RandomHandOverDrawCount();
        s.state = testsupport::RandomState();
        return s;
    }
};

TEST_F(ReactionWorkerTest, ThreadedAndDirectMovesEndAlike) {
    SightSetSynchronous(true);
    const Snapshot direct = Run();
    // The second run needs the same fresh start. Nothing below switches synchronous mode off, so
    // that too is left to this reset.
    TearDown();
    SetUp();
    // The flag must be set before WorkerCreate. The thread then starts suspended and does nothing
    // until a hand-off resumes it.
    WorkerSetCreateFlags(CREATE_SUSPENDED);
    ASSERT_EQ(WorkerCreate(&g_SightWorker, SightWorker, 0, 1), 1);
    const Snapshot threaded = Run();
    EXPECT_TRUE(threaded == direct);
    // The moves did something worth comparing: steps were handed over and
    // chances drawn in them.
    EXPECT_GT(direct.handOverDraws, 0);
    // The first entry is soldier 0's x, which began at 100.
    EXPECT_NE(direct.cells[0], 100);
}

}  // namespace

namespace {

TEST_F(ReactionTest, ASelfHostileMoverIsReportedOnTheMainThreadOnce) {
    // Bad data: his allies do not include his own nation, so he counts as
    // his own enemy. The pass only notes it; the box waits for the main
    // thread.
    Soldier(0, 100, 85, 3, 0);
    MsnCharAt(0)->nationBit = 2;
    RefreshSight();
    testsupport::ScriptRandom({0});
    DetectReaction(0);
    EXPECT_TRUE(plat::MessageBoxLog().empty());
    ReportPendingReactionError();
    // The second call must find nothing left to report, since the first one uses up the note;
    // hence a single box in the log.
    ReportPendingReactionError();
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].caption, "DETECTION ERROR");
}

}  // namespace
