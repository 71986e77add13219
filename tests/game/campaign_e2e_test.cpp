// The first three campaign missions won the way a player wins them: the
// real program on the sample data root, headless, from the begin menu
// through squad choice, outfitting and the briefing into each mission, with
// mouse presses and releases through the platform's event queue on the
// menus, the popup of orders and the map. The computer's sides play their
// own turns; between missions the debriefing, the administration and the
// next briefing are passed as a player passes them. Each mission's end is
// the victory check's own result.
//
// The player acts on what the program shows, never on the time: each pass
// of the pump it looks at the screen (the menus loaded, the screen on top
// of the front end's stack, whether the mission waits for an order) and,
// once the screen has stayed the same for a few passes, gives its next
// input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/core.h"
#include "core/shell.h"
#include "display/ports.h"
#include "game/flow_steps.h"
#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "step_doubles.h"
#include "map/characters.h"
#include "map/minimap.h"
#include "map/tokens.h"
#include "map/view.h"
#include "menu/menu.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "records/packed_cell.h"
#include "rules/equipment.h"
#include "rules/predicates.h"
#include "combat/path_display.h"
#include "combat/prim_common.h"
#include "combat/sight.h"
#include "records/soldier.h"
#include "rules/mapfiles.h"
#include "records/team.h"
#include "startup/startup.h"
#include "program_child.h"
#include "support/child_process.h"
#include "support/fixture.h"
#include "support/menu_points.h"
#include "support/png_check.h"
#include "support/sample_root.h"
#include "support/script_driver.h"
#include "support/test_support.h"
#include "table_digest.h"

#ifndef KEZ_CAMPAIGN_GOLDEN
#error "the build names the golden file"
#endif

namespace {

using testsupport::ScriptMark;

StepDoubles g_realSteps;

// One input and the passes to wait before it.
struct Input {
    int passes;
    std::function<void()> act;
};

struct Player {
    std::deque<Input> queue;
    int wait = 0;
    std::string screen;       // what the screen was at the last pass
    int steady = 0;           // passes it has stayed so
    int inputDepth = 0;       // inside the mission's wait for an order
    int inputs = 0;           // the waits for an order so far
    int orderStep = 0;        // the orders given in this wait
    int missionsWon = 0;
    int missionsEnded = 0;    // won or lost, restarts not counted
    int x = 0, y = 0;         // the pointer
    int16_t target[2] = {-1, -1};
    // What the last order left, to see whether it did anything.
    int16_t lastAp = -1, lastCell[2] = {-1, -1}, lastDamage = -1, lastPosture = -1;
    bool knelt = false;          // the acting soldier was told to kneel
    bool loaded = false;         // the acting soldier was told to load his empty firearm
    int16_t lookedAt = -1;       // the enemy the view was last brought to (-2 the soldier)
    int looks = 0;               // the views moved for the acting soldier
    int unknownWaits = 0;
    std::vector<int16_t> done;   // the soldiers through with this turn
    int shotMission = 0;         // the last mission whose enemy was shot on screen
    bool campaignOver = false;   // the last mission won: on to the begin menu
    int shotsAfter = 0;          // screens shot since
    int restartAfter = -1;       // the wins after which the next mission is restarted
    bool restartAsked = false;   // the panel's game menu opened for it
    bool inGameMenu = false;     // the game menu is up: its Restart comes next
    int tries = 0;               // the mission's restarts after one of the squad fell
    std::set<std::string> specialsWon;   // the special missions won, whose replays count for nothing
    int waitTurns = 0;           // the turns the squad holds at each mission's start (KEZ_CAMPAIGN_WAIT)
    int waitedTurn = -1;         // the last of them ended
    int moveShotMission = 0;     // the last mission whose computer soldier was shot moving
    bool awardFilmShot = false;  // an award's film was shot playing
    int recordsShot = 0;         // the last mission whose administration table was shot
    int landedShotMission = 0;   // the last mission whose squad's hit was shot as it landed
    int16_t mover = -1, moverCell[2] = {-1, -1};   // the computer's acting soldier and his cell
    int follow = -1;             // the game settings: not visited (-1), "Follow computer" left off (0) or on (1)
    bool settingsDone = false;   // the game settings visited (or never to be)
    int music = -1, sound = -1;  // the audio settings: not visited (-1), that switch left off (0) or on (1)
    bool audioDone = false;      // the audio settings visited (or never to be)
    std::set<int> saveIn;        // the missions saved in, in their first turn (KEZ_CAMPAIGN_SAVE)
    std::set<int> savedIn;       // those saved in so far
    std::string scenarioRow;     // the text of the chooser's row the single scenario was picked by
};
Player g;
void (*g_scriptPass)() = nullptr;

void Mark(const std::string& text) { ScriptMark(text); }

void PressAt(int button, int x, int y) {
    g.x = x;
    g.y = y;
    plat::InjectMouseMove(x, y);
    plat::InjectMouseButton(button, true, x, y, 1);
}
void ReleaseLeft() { plat::InjectMouseButton(1, false, g.x, g.y, 1); }
void ReleaseRight() { plat::InjectMouseButton(3, false, g.x, g.y, 1); }

// A click on a menu item: the pointer moves to the item's centre as the
// menu system places it when the press is made, the button goes down, and
// a few passes later it comes up.
void ClickItem(int16_t menu, int16_t item, int after = 4) {
    g.queue.push_back({after, [menu, item] {
                           int x = 1, y = 1;
                           if (!testsupport::MenuItemCentre(menu, item, &x, &y))
                               testsupport::Record("no item " + std::to_string(menu) + "/" + std::to_string(item));
                           PressAt(1, x, y);
                       }});
    g.queue.push_back({4, ReleaseLeft});
}

// ---- The map --------------------------------------------------------------------------

// A screen point that picks the cell (level 0) beside the panel: the middle
// of the points that pick it.
bool CellPoint(int16_t x, int16_t y, int* px, int* py) {
    const auto& v = g_ViewState.view;
    const int panelLeft = g_PanelState == 2 ? g_PanelClipRect.left : 640;
    long sx = 0, sy = 0, n = 0;
    // Away from the edges, where the pointer scrolls the view.
    for (int vy = 40; vy < v.height - 40; vy += 2)
        for (int vx = 40; vx < v.width - 40 && vx + v.left < panelLeft - 40; vx += 2) {
            int16_t cx = -1, cy = -1;
            ViewToCell(vx + v.originX, vy + v.originY, &cx, &cy, 0);
            if (cx == x && cy == y) sx += vx, sy += vy, ++n;
        }
    if (n == 0) return false;
    *px = int(sx / n) + v.left;
    *py = int(sy / n) + v.top;
    return true;
}

int Distance(int16_t ax, int16_t ay, int16_t bx, int16_t by) {
    return std::max(std::abs(ax - bx), std::abs(ay - by));
}

const MsnChar* Acting() {
    const TeamRecord* t = TeamAt(CurrentSide);
    return t ? MsnCharAt(t->soldier) : nullptr;
}

// The mission's deciding objects: a soldier to put out of action and a cell
// to reach (either or both); and the soldier whose fall loses it.
int16_t g_targetSoldier = -1, g_leader = -1;
// The squad's soldiers already fallen as the mission began (a special
// mission brings the whole platoon, the dead too).
std::set<int16_t> g_fallenBefore;
// The cells each soldier was sent on from in this mission (soldier, x, y),
// and the last one of each.
std::set<std::tuple<int16_t, int16_t, int16_t>> g_sentFrom;
std::map<int16_t, std::tuple<int16_t, int16_t, int16_t>> g_lastSentFrom;
// Who of the computer's side fired at the squad in this mission (the view
// showed him): while he stands, the squad keeps out of what he sees from
// where he stands, as a player does who saw a man fall to him.
std::set<int16_t> g_shooters;
// The cell each soldier found no way on from and the turns in a row he did
// so there.
std::map<int16_t, std::pair<std::pair<int16_t, int16_t>, int>> g_stuck;
// The soldiers sent the long way round and the cell each goes to.
std::map<int16_t, std::pair<int16_t, int16_t>> g_longWay;
// The fire orders in a row each soldier gave at each enemy that left the
// enemy as he was (a wall in the way, an empty firearm): as a player who
// sees his shots strike the wall, or hears the click, he stops firing at
// that man and moves on.
std::map<std::pair<int16_t, int16_t>, int> g_futileFire;
constexpr int kFutileFireOrders = 3;
// The order just given was a fire order.
bool g_fireOrdered = false;
void FindObjective() {
    g_targetSoldier = -1;
    g_sentFrom.clear();
    g_lastSentFrom.clear();
    g_shooters.clear();
    g_stuck.clear();
    g_longWay.clear();
    g_futileFire.clear();
    g_fireOrdered = false;
    g.target[0] = g.target[1] = -1;
    g_leader = -1;
    g_fallenBefore.clear();
    for (int16_t n = 0; n < kMissionSlots; ++n)
        if (IsPlacementSlotUsed(n) && g_MsnChar[n].rosterLink >= 0 && g_MsnChar[n].damage >= 100) g_fallenBefore.insert(n);
    for (int16_t n = 0; n < 40; ++n)
        if (GetInfoTokenLocation(n) >= 0 && GetInfoTokenCause(n) == 2 && GetInfoTokenMode(n) == kTokenModeCharacter)
            g_leader = int16_t(GetInfoTokenLocation(n));
    for (int16_t n = 0; n < 40; ++n) {
        if (GetInfoTokenLocation(n) < 0 || GetInfoTokenCause(n) != 3) continue;
        if (GetInfoTokenMode(n) == kTokenModeCharacter) {
            if (g_targetSoldier < 0) g_targetSoldier = int16_t(GetInfoTokenLocation(n));
        } else if (g.target[0] < 0) {
            int16_t x = 0, y = 0, l = 0;
            UnpackCellIndex(GetInfoTokenLocation(n), &x, &y, &l);
            g.target[0] = x;
            g.target[1] = y;
        }
    }
}

// Where the squad heads: the soldier to put out of action while he stands,
// then the cell to reach. A fallen enemy's slot is emptied as his side's
// turn ends (its damage no longer 100): he is no less down for that.
void TargetCell(int16_t* x, int16_t* y) {
    const MsnChar* c = g_targetSoldier >= 0 ? MsnCharAt(g_targetSoldier) : nullptr;
    const bool stands = c && IsPlacementSlotUsed(g_targetSoldier) && c->damage < 80;
    if (c && (stands || g.target[0] < 0)) {
        *x = c->cell[0];
        *y = c->cell[1];
    } else {
        *x = g.target[0];
        *y = g.target[1];
    }
}

// Whether a shooter who still stands sees the cell, within his reach.
bool InDanger(int16_t x, int16_t y) {
    for (int16_t n : g_shooters) {
        const MsnChar& e = g_MsnChar[n];
        if (e.damage < 80 && Distance(x, y, e.cell[0], e.cell[1]) <= 25 && CanSeeCell(n, x, y, 0)) return true;
    }
    return false;
}

// Whether the way the last path search found passes such a cell.
bool PathInDanger() {
    const PathNode* pool = PathDisplayPool();
    for (int16_t n = pool[0].link, steps = 0; n > 0 && n < kPathPoolNodes && steps < kPathPoolNodes;
         n = pool[n].link, ++steps)
        if (InDanger(pool[n].x, pool[n].y)) return true;
    return false;
}

// The free cell in view nearest the goal, up to a few steps from the mover,
// that he has a way to (a tree, a wall or a crate is no place to send him).
// A soldier back on a cell he was sent on from before, with other cells
// between, takes only a short way: a cell beyond a wall whose path goes the
// long way round stops him halfway, sent back and forth between two cells
// turn after turn.
// The last cell on the mover's way to the cell that the screen shows,
// other than his own, a taken one and the one he was last sent on from
// (a way that leads back there goes round in a circle).
bool AlongTheWay(const MsnChar& c, int16_t mover, std::pair<int16_t, int16_t> to, int* px, int* py) {
    const auto last = g_lastSentFrom.find(mover);
    const std::pair<int16_t, int16_t> from =
        last == g_lastSentFrom.end() ? std::make_pair(int16_t(-1), int16_t(-1))
                                     : std::make_pair(std::get<1>(last->second), std::get<2>(last->second));
    if (FindPathForCharacter(mover, to.first, to.second, 0) < 0) return false;
    std::vector<std::pair<int16_t, int16_t>> way;
    const PathNode* pool = PathDisplayPool();
    for (int16_t n = pool[0].link, steps = 0; n > 0 && n < kPathPoolNodes && steps < kPathPoolNodes;
         n = pool[n].link, ++steps)
        way.emplace_back(pool[n].x, pool[n].y);
    for (auto it = way.rbegin(); it != way.rend(); ++it)
        if (!(it->first == c.cell[0] && it->second == c.cell[1]) && *it != from &&
            FindCharacterAtCell(it->first, it->second, 0) < 0 && CellPoint(it->first, it->second, px, py))
            return true;
    return false;
}

bool StepTowards(const MsnChar& c, int16_t gx, int16_t gy, int* px, int* py) {
    const int16_t mover = int16_t(&c - g_MsnChar);
    // On the long way round he keeps to it until he is there (or beside it:
    // rubble or a crate on the cell stops him next to it): the short steps
    // would take him back to where he was stuck.
    if (const auto on = g_longWay.find(mover); on != g_longWay.end()) {
        if (Distance(c.cell[0], c.cell[1], on->second.first, on->second.second) > 1 &&
            AlongTheWay(c, mover, on->second, px, py)) {
            Mark("the long way to " + std::to_string(on->second.first) + "," + std::to_string(on->second.second));
            return true;
        }
        g_longWay.erase(on);
    }
    const std::tuple<int16_t, int16_t, int16_t> here{mover, c.cell[0], c.cell[1]};
    const bool back = !g_sentFrom.insert(here).second && g_lastSentFrom[mover] != here;
    g_lastSentFrom[mover] = here;
    // A way out of the shooters' sight first; only when there is none, one
    // in it.
    for (const bool wary : {true, false}) {
        int best = Distance(c.cell[0], c.cell[1], gx, gy);
        bool found = false;
        for (int16_t dy = -4; dy <= 4; ++dy)
            for (int16_t dx = -4; dx <= 4; ++dx) {
                const int16_t x = int16_t(c.cell[0] + dx), y = int16_t(c.cell[1] + dy);
                if ((dx == 0 && dy == 0) || FindCharacterAtCell(x, y, 0) >= 0) continue;
                const int d = Distance(x, y, gx, gy);
                if (d >= best) continue;
                const int length = FindPathForCharacter(mover, x, y, 0);
                if (length < 0 || (back && length > Distance(c.cell[0], c.cell[1], x, y) + 3)) continue;
                if (wary && PathInDanger()) continue;
                int sx = 0, sy = 0;
                if (CellPoint(x, y, &sx, &sy)) {
                    best = d;
                    *px = sx;
                    *py = sy;
                    found = true;
                }
            }
        if (found) return true;
    }
    // Stuck on the same cell turn after turn (a river or a wall between him
    // and every nearer cell close by): the long way round, to the nearest
    // cell to the goal further off that he has a way to.
    const auto stuck = g_stuck.find(mover);
    if (stuck == g_stuck.end() || stuck->second.first != std::make_pair(c.cell[0], c.cell[1]) ||
        stuck->second.second < 2)
        return false;
    int best = Distance(c.cell[0], c.cell[1], gx, gy);
    std::pair<int16_t, int16_t> to{-1, -1};
    for (int16_t dy = -10; dy <= 10; ++dy)
        for (int16_t dx = -10; dx <= 10; ++dx) {
            const int16_t x = int16_t(c.cell[0] + dx), y = int16_t(c.cell[1] + dy);
            if ((dx == 0 && dy == 0) || FindCharacterAtCell(x, y, 0) >= 0) continue;
            const int d = Distance(x, y, gx, gy);
            if (d < best && FindPathForCharacter(mover, x, y, 0) >= 0) best = d, to = {x, y};
        }
    if (to.first < 0 || !AlongTheWay(c, mover, to, px, py)) return false;
    g_longWay[mover] = to;
    return true;
}

void RightClickActing() {
    const MsnChar* c = Acting();
    int x = 200, y = 200;
    if (c) CellPoint(c->cell[0], c->cell[1], &x, &y);
    PressAt(3, x, y);
}

void WriteShot(const std::string& name);

// The enemy of the fire order being given.
int16_t g_shotAt = -1;

void FireAtTarget() {
    const MsnChar* e = MsnCharAt(g_shotAt);
    int x = 1, y = 1;
    if (e) CellPoint(e->cell[0], e->cell[1], &x, &y);
    PressAt(1, x, y);
}

// How far the squad's rifles reach with a fair chance to hit: beyond it a
// soldier closes in rather than spend his points on a miss.
constexpr int kFiringRange = 22;

// Whether a squad mate of s stands where his fire at e may hurt him: a
// charge thrown short bursts near the thrower or the enemy, and a machine
// gun's burst sprays the cells beside the gunner. Such a soldier holds his
// fire while a mate is that close.
bool MateNearBlast(int16_t s, const MsnChar& c, const MsnChar& e) {
    const int16_t category = GetItemCategory(c.heldItem);
    const EquipDef* def = EquipDefAt(category, GetItemDefIndex(c.heldItem));
    int nearShooter = -1, nearTarget = -1;
    if (category == kCatExplosives) nearShooter = nearTarget = 4;
    else if (category == kCatFirearms && def && def->TOF == kTofA) nearShooter = 2;
    if (nearShooter < 0) return false;
    for (int16_t n = 0; n < kMissionSlots; ++n) {
        const MsnChar& m = g_MsnChar[n];
        if (n == s || !IsPlacementSlotUsed(n) || !m.playerControlled || m.damage >= 100) continue;
        if (Distance(m.cell[0], m.cell[1], c.cell[0], c.cell[1]) <= nearShooter ||
            Distance(m.cell[0], m.cell[1], e.cell[0], e.cell[1]) <= nearTarget)
            return true;
    }
    return false;
}

// Whom the acting soldier fires at: the officer to be put out of action
// once he is in sight within range, else the nearest enemy in sight within
// range (a sentry on the way, a patrol that fires back); -1 for no one.
int16_t EnemyToFireAt(int16_t s, const MsnChar& c) {
    if (const MsnChar* o = MsnCharAt(g_targetSoldier))
        if (IsPlacementSlotUsed(g_targetSoldier) && o->damage < 100 && IsSeenByViewingSide(g_targetSoldier) &&
            !MateNearBlast(s, c, *o) && Distance(c.cell[0], c.cell[1], o->cell[0], o->cell[1]) <= kFiringRange &&
            g_futileFire[{s, g_targetSoldier}] < kFutileFireOrders)
            return g_targetSoldier;
    int16_t best = -1;
    int nearest = kFiringRange + 1;
    for (int16_t n = 0; n < kMissionSlots; ++n) {
        const MsnChar* e = MsnCharAt(n);
        if (!e || n == s || !IsPlacementSlotUsed(n) || e->damage >= 100 || e->removed || !AreEnemies(s, n) ||
            !IsSeenByViewingSide(n) || MateNearBlast(s, c, *e) || g_futileFire[{s, n}] >= kFutileFireOrders)
            continue;
        const int d = Distance(c.cell[0], c.cell[1], e->cell[0], e->cell[1]);
        if (d < nearest) nearest = d, best = n;
    }
    return best;
}

// The pointer off the popup's last rows, which may lie in the zone along
// the screen's edge that scrolls the view while the pointer rests there.
void PointerToMiddle() {
    const auto& v = g_ViewState.view;
    const int right = g_PanelState == 2 ? std::min<int>(g_PanelClipRect.left, v.left + v.width) : v.left + v.width;
    g.x = (v.left + right) / 2;
    g.y = v.top + v.height / 2;
    plat::InjectMouseMove(g.x, g.y);
}

// A click on the panel's minimap centres the view on the cell.
void MinimapClickAt(int16_t x, int16_t y) {
    int16_t mx = 0, my = 0;
    MenuGetAttr(2, 1, kAttrX, &mx);
    MenuGetAttr(2, 1, kAttrY, &my);
    const int scale = GetMinimapScale();
    static int sx, sy;
    sx = mx + scale * x + scale / 2;
    sy = my + scale * y + scale / 2;
    g.queue.push_back({2, [] { PressAt(1, sx, sy); }});
    g.queue.push_back({4, ReleaseLeft});
    g.queue.push_back({20, PointerToMiddle});
}

// A stance order from the popup: 1 stand, 2 kneel, 4 prone.
void PopupOrder(int16_t item) {
    g.queue.push_back({2, RightClickActing});
    g.queue.push_back({4, ReleaseRight});
    ClickItem(2, item, 60);
    g.queue.push_back({1, PointerToMiddle});
}

// The points a soldier keeps after his moves, for a shot at what the move
// brings into sight.
constexpr int16_t kKeepForAShot = 24;

void EndTurn() {
    g.done.clear();
    g.queue.push_back({2, RightClickActing});
    g.queue.push_back({4, ReleaseRight});
    ClickItem(2, 11, 60);
}

bool Done(int16_t s) { return std::find(g.done.begin(), g.done.end(), s) != g.done.end(); }

// Another soldier of the squad, not the leader, who has not acted this turn:
// the one the popup's "Next soldier" reaches.
bool OtherToAct(int16_t acting) {
    for (int16_t n = 0; n < kMissionSlots; ++n)
        if (n != acting && n != g_leader && !Done(n) && IsSoldierSelectable(n, CurrentSide, 0) &&
            g_MsnChar[n].acted == 0)
            return true;
    return false;
}

// Whether the leader has anyone left to lead.
bool LeaderAlone() {
    for (int16_t n = 0; n < kMissionSlots; ++n)
        if (n != g_leader && IsSoldierSelectable(n, CurrentSide, 0)) return false;
    return true;
}

void NextSoldier() {
    Mark("next soldier");
    g.orderStep = 0;
    g.knelt = false;
    g.loaded = false;
    g.lookedAt = -1;
    g.looks = 0;
    g.lastAp = -1;
    g.queue.push_back({2, RightClickActing});
    g.queue.push_back({4, ReleaseRight});
    ClickItem(2, 15, 60);
    g.queue.push_back({1, PointerToMiddle});
}

// The acting soldier is through: the next one, or the end of the turn.
// What the script remembers of the acting soldier's orders, forgotten once
// he is through with them.
void ForgetOrders() {
    g.orderStep = 0;
    g.knelt = false;
    g.loaded = false;
    g.lookedAt = -1;
    g.looks = 0;
    g.lastAp = -1;
}

void Through(int16_t s) {
    if (!Done(s)) g.done.push_back(s);
    ForgetOrders();
    if (OtherToAct(s)) return NextSoldier();
    Mark("end turn");
    EndTurn();
}

// The restarts a mission gets when one of the squad falls; after them the
// squad plays on with its losses.
constexpr int kTriesAfterAFall = 8;

bool OneOfTheSquadFell() {
    for (int16_t n = 0; n < kMissionSlots; ++n) {
        const MsnChar& c = g_MsnChar[n];
        if (IsPlacementSlotUsed(n) && c.rosterLink >= 0 && c.damage >= 100 && !g_fallenBefore.count(n)) return true;
    }
    return false;
}

// One order of the player's turn: towards the goal, at the officer, or the
// next soldier once an order changed nothing. The squad leader, whose fall
// loses the mission, keeps back while the others go forward: he acts last,
// fires only from where he stands, and moves only when no one else is left.
void GiveOrder() {
    if (g.missionsWon == g.restartAfter && !g.restartAsked) {
        // The mission is played again from its start: the panel's game
        // menu, then its Restart, with the objectives found afresh (at a
        // special stage the special mission comes first, whose objectives
        // are its own).
        g.restartAsked = true;
        g.inGameMenu = true;
        Mark("restart from the game menu in " + g_MissionText.title);
        g_targetSoldier = -1;
        g.target[0] = -1;
        g.done.clear();
        ForgetOrders();
        ClickItem(2, 5);
        return;
    }
    // At a special stage's own mission (special state 2) a restart plays
    // the special mission again first, whose losses the squad would carry
    // back into the stage's mission: there the squad plays on.
    if (g.tries < kTriesAfterAFall && g_SpecialMissionState != 2 && OneOfTheSquadFell()) {
        // The panel hides its game menu button while the squad reacts to
        // an enemy's move, and a panel that stays out keeps it hidden into
        // the squad's next turn: the player, who cannot press it, ends the
        // turn, and restarts once the panel is back whole.
        int16_t menuButton = 1;
        MenuGetAttr(2, 5, kAttrEnabled, &menuButton);
        if (!menuButton) {
            Mark("no game menu button: end the turn before the restart");
            return EndTurn();
        }
        // As a player does who sees one of his squad fall: the mission
        // again from its start, through the game menu's Restart, with the
        // objectives and the turn's orders found afresh.
        ++g.tries;
        g.inGameMenu = true;
        Mark("restart after a fall in " + g_MissionText.title);
        g_targetSoldier = -1;
        g.target[0] = -1;
        g.done.clear();
        ForgetOrders();
        g.waitedTurn = -1;
        ClickItem(2, 5);
        return;
    }
    if (g.saveIn.count(g.missionsWon + 1) && !g.done.empty() && g.savedIn.insert(g.missionsWon + 1).second) {
        // The panel's save button, once the first soldier of the turn is
        // through; the save screen and its confirmation follow, then the
        // mission goes on.
        Mark("save in " + g_MissionText.title + " turn " + std::to_string(g_GameTurnCounter));
        ClickItem(2, 2);
        return;
    }
    if (g_GameTurnCounter < g.waitTurns && g.waitedTurn != g_GameTurnCounter) {
        // Screen shots of the computer's side at work: the squad holds
        // where it starts for the first turns.
        g.waitedTurn = g_GameTurnCounter;
        Mark("wait out turn " + std::to_string(g_GameTurnCounter));
        return EndTurn();
    }
    const MsnChar* c = Acting();
    if (!c) return EndTurn();
    const int16_t s = TeamAt(CurrentSide)->soldier;
    if (Done(s)) return Through(s);
    if (s == g_leader && OtherToAct(s)) return NextSoldier();
    const MsnChar* shot = MsnCharAt(g_shotAt);
    if (g_fireOrdered && shot) {
        int& futile = g_futileFire[{s, g_shotAt}];
        futile = shot->damage == g.lastDamage ? futile + 1 : 0;
    }
    g_fireOrdered = false;
    const bool nothing = c->ap == g.lastAp && c->cell[0] == g.lastCell[0] && c->cell[1] == g.lastCell[1] &&
                         c->posture == g.lastPosture && (!shot || shot->damage == g.lastDamage);
    g.lastAp = c->ap;
    g.lastPosture = c->posture;
    g.lastCell[0] = c->cell[0];
    g.lastCell[1] = c->cell[1];
    if (g.orderStep > 0 && nothing) {
        // Through with his points: he waits out the enemy's turn kneeling,
        // less of him in the open.
        if (c->posture == kPostureStanding && !g.knelt) {
            g.knelt = true;
            Mark("kneel to wait");
            return PopupOrder(2);
        }
        return Through(s);
    }
    ++g.orderStep;
    if (!g.loaded && s == g_leader && LeaderAlone() && GetItemCategory(c->heldItem) == kCatFirearms &&
        GetItemRounds(c->heldItem) == 0) {
        // The squad leader, left alone, finds his firearm empty: "Load" from
        // the popup's "Actions >".
        g.loaded = true;
        Mark("load the empty firearm of " + std::to_string(s));
        g.queue.push_back({2, RightClickActing});
        g.queue.push_back({4, ReleaseRight});
        ClickItem(2, 6, 60);
        ClickItem(4, 3, 20);
        g.queue.push_back({1, PointerToMiddle});
        return;
    }
    int16_t tx = 0, ty = 0;
    TargetCell(&tx, &ty);
    int px = 0, py = 0;
    g_shotAt = EnemyToFireAt(s, *c);
    const MsnChar* e = MsnCharAt(g_shotAt);
    g.lastDamage = e ? e->damage : int16_t(-1);
    if (e && !CellPoint(e->cell[0], e->cell[1], &px, &py) && g_PanelState == 2 && g.lookedAt != g_shotAt && g.looks < 4) {
        // The enemy is off the screen: a click on the panel's minimap
        // brings him into view.
        g.lookedAt = g_shotAt;
        ++g.looks;
        g.lastAp = -1;
        Mark("look at " + std::to_string(g_shotAt) + " through the minimap");
        return MinimapClickAt(e->cell[0], e->cell[1]);
    }
    if (e && CellPoint(e->cell[0], e->cell[1], &px, &py)) {
        Mark("fire at " + std::to_string(g_shotAt) + " at " + std::to_string(e->cell[0]) + "," +
             std::to_string(e->cell[1]) + " from " + std::to_string(Distance(c->cell[0], c->cell[1], e->cell[0], e->cell[1])));
        // Under a display: the screen as the squad first fires in a mission.
        if (g.shotMission != g.missionsWon + 1) {
            g.shotMission = g.missionsWon + 1;
            WriteShot("campaign_mission" + std::to_string(g.shotMission) + "_enemy_in_sight_640x480.png");
        }
        g.queue.push_back({2, RightClickActing});
        g.queue.push_back({4, ReleaseRight});
        ClickItem(2, 13, 60);
        g.queue.push_back({1, PointerToMiddle});
        g_fireOrdered = true;
        g.queue.push_back({60, FireAtTarget});
        g.queue.push_back({4, ReleaseLeft});
        return;
    }
    if (s == g_leader && !LeaderAlone()) return Through(s);
    int ax = 0, ay = 0;
    if (!CellPoint(c->cell[0], c->cell[1], &ax, &ay) && g_PanelState == 2 && g.lookedAt != -2 && g.looks < 4) {
        // The view was taken elsewhere: back to the soldier to move.
        g.lookedAt = -2;
        ++g.looks;
        g.lastAp = -1;
        Mark("look at the soldier through the minimap");
        return MinimapClickAt(c->cell[0], c->cell[1]);
    }
    // A soldier who cannot close in and still shoot stays where he is,
    // kneeling: the enemy's turn finds less of him in the open.
    if (c->ap < kKeepForAShot && g.orderStep > 1) {
        if (c->posture == kPostureStanding && !g.knelt) {
            g.knelt = true;
            Mark("kneel to wait");
            return PopupOrder(2);
        }
        return Through(s);
    }
    if (StepTowards(*c, tx, ty, &px, &py)) {
        const TeamRecord* t = TeamAt(CurrentSide);
        Mark("move towards " + std::to_string(tx) + "," + std::to_string(ty) + " soldier " + std::to_string(t->soldier) +
             " at " + std::to_string(c->cell[0]) + "," + std::to_string(c->cell[1]) + " ap " + std::to_string(c->ap) +
             " point " + std::to_string(px) + "," + std::to_string(py));
        static int sx, sy;
        sx = px;
        sy = py;
        // The first click shows the path, a second on the same cell walks it.
        g.queue.push_back({2, [] { PressAt(1, sx, sy); }});
        g.queue.push_back({4, ReleaseLeft});
        g.queue.push_back({60, [] { PressAt(1, sx, sy); }});
        g.queue.push_back({4, ReleaseLeft});
        return;
    }
    Mark("no way on for " + std::to_string(s) + " at " + std::to_string(c->cell[0]) + "," + std::to_string(c->cell[1]));
    auto& stuck = g_stuck[s];
    const std::pair<int16_t, int16_t> here{c->cell[0], c->cell[1]};
    stuck.second = stuck.first == here ? stuck.second + 1 : 1;
    stuck.first = here;
    Through(s);
}

// ---- What the screen shows ------------------------------------------------------------

// Once the panel has slid out, the place it left shows the map again: its
// row of command buttons (menu 2 items 2 to 5), as the screen showed it
// while the panel was in, must not stay on the screen (a stale picture in
// the port the panel is restored from leaves it there, or smeared into
// stripes by the slide). Every pass compares what is presented.
struct GhostWatch {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    std::vector<uint8_t> panel;   // the command row while the panel was in
    int framesOut = 0, ghosts = 0;
    std::string firstGhost;
} g_ghost;

int FrameWidth() { return int(PortDrawWidth(&ScreenPort)); }

std::vector<uint8_t> FramePixels(int16_t l, int16_t t, int16_t r, int16_t b) {
    std::vector<uint8_t> out;
    const std::vector<uint8_t>& f = plat::PresentedFrame();
    const int w = FrameWidth();
    if (w <= 0 || f.size() < size_t(w) * size_t(b)) return out;
    for (int y = t; y < b; ++y)
        for (int x = l; x < r && x < w; ++x) out.push_back(f[size_t(y) * size_t(w) + size_t(x)]);
    return out;
}

void WriteShot(const std::string& name) {
    const char* dir = std::getenv("KEZ_SHOT_DIR");
    if (!dir || !*dir || plat::IsHeadless()) return;
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    if (plat::ReadWindowRGB(&rgb, &w, &h)) (void)testsupport::WriteCheckedShot(std::string(dir) + "/" + name, rgb, w, h);
}

void WatchPanelPlace() {
    if (g_PanelState == 2 && std::strcmp(g_MenuTable[1].name, "Panel") == 0) {
        int16_t x = 0, y = 0, h = 0, x2 = 0, w2 = 0;
        if (MenuGetAttr(2, 2, kAttrX, &x) && MenuGetAttr(2, 2, kAttrY, &y) && MenuGetAttr(2, 2, kAttrHeight, &h) &&
            MenuGetAttr(2, 5, kAttrX, &x2) && MenuGetAttr(2, 5, kAttrWidth, &w2) && x2 + w2 > x && h > 0) {
            g_ghost.left = x, g_ghost.top = y, g_ghost.right = int16_t(x2 + w2), g_ghost.bottom = int16_t(y + h);
            g_ghost.panel = FramePixels(g_ghost.left, g_ghost.top, g_ghost.right, g_ghost.bottom);
        }
        return;
    }
    if (g_PanelState != 1 || g_ghost.panel.empty()) return;
    const std::vector<uint8_t> now = FramePixels(g_ghost.left, g_ghost.top, g_ghost.right, g_ghost.bottom);
    if (now.size() != g_ghost.panel.size()) return;
    ++g_ghost.framesOut;
    size_t same = 0;
    for (size_t k = 0; k < now.size(); ++k) same += now[k] == g_ghost.panel[k];
    // The map under the row shares a few colours with it; the panel's own
    // picture shares nearly all.
    if (same * 10 < now.size() * 9) return;
    if (++g_ghost.ghosts == 1) {
        g_ghost.firstGhost = std::string(g_MenuTable[1].name) + "|" + g_MenuTable[2].name;
        WriteShot("panel_ghost.png");
    }
}

std::string GhostReport() {
    return "panel place " + (g_ghost.ghosts == 0 ? std::string("clean") : "stale " + std::to_string(g_ghost.ghosts) +
                                                                              " of " + std::to_string(g_ghost.framesOut) +
                                                                              " first on " + g_ghost.firstGhost) +
           " out " + std::to_string(g_ghost.framesOut);
}

// ---- Screens --------------------------------------------------------------------------

// The text the information box shows: the rows of its list, one after the
// other.
std::string InformationText() {
    std::string out;
    int16_t slot = 0;
    for (int16_t n = 1; MenuListFind(2, &slot, n) == 1; ++n) {
        char row[256] = {};
        MenuListGetText(2, n, row, sizeof row);
        out += (out.empty() ? "" : " ") + std::string(row);
    }
    return out;
}

std::string ScreenNow() {
    std::string s = std::string(g_MenuTable[1].name) + "|" + g_MenuTable[2].name + "|" + g_MenuTable[3].name + "|" +
                    std::to_string(TopScreen()) + "|" + std::to_string(g.inputDepth) + "|" + std::to_string(g.inputs);
    return s;
}

// The soldiers the player takes into a mission.
constexpr int16_t kSquadSize = 5;

// The single scenario the child plays instead of the campaign
// (KEZ_CAMPAIGN_SINGLE=n, the chooser's n-th row), or 0.
int SingleScenario() {
    const char* n = std::getenv("KEZ_CAMPAIGN_SINGLE");
    const int k = n ? std::atoi(n) : 0;
    return k >= 1 && k <= 15 ? k : 0;
}

void Decide() {
    const std::string menu1 = g_MenuTable[1].name, menu2 = g_MenuTable[2].name;
    // Under a display: each screen the player passes once the campaign is won.
    if (g.campaignOver && menu1 != "Panel") WriteShot("campaign_won_" + std::to_string(++g.shotsAfter) + "_" + menu1 + ".png");
    if (menu1 == "Message") {
        g.unknownWaits = 0;
        Mark("dialog");
        ClickItem(2, 13);
        return;
    }
    if (menu1 == "Information") {
        // What lies on a cell, shown on the way, an objective a soldier got
        // to, or the box the mission opens with as it asks for its first
        // orders: read, then its OK.
        g.unknownWaits = 0;
        Mark("box " + InformationText());
        ClickItem(2, 9);
        return;
    }
    if (g.inputDepth > 0) {
        GiveOrder();
        return;
    }
    if (menu1 == "Panel") return;   // the orders carried out, the computer's turns
    if (g.inGameMenu) {
        // Restart chosen and accepted; its question is the dialog above.
        g.inGameMenu = false;
        ClickItem(3, 3);
        ClickItem(2, 2);
        return;
    }
    const int16_t top = TopScreen();
    g.unknownWaits = top == 0 ? g.unknownWaits : 0;
    if (top != 0) Mark("screen " + ScreenNow());
    if (menu2 == "Slots") {
        // The save screen: the new slot's row (the last, after any slot
        // saved before), a description typed into it and Enter.
        int16_t entries = 1;
        MenuListGetAttr(3, 1, kListAttrCount, &entries);
        const int16_t rows = int16_t(std::clamp<int>(entries, 1, 10));
        Mark("save screen, new slot in row " + std::to_string(rows));
        ClickItem(3, rows);
        g.queue.push_back({10, [] { plat::InjectText("Midway"); }});
        g.queue.push_back({10, [] {
                               plat::InjectKey(0x0D, 28, true);
                               plat::InjectKey(0x0D, 28, false);
                           }});
        return;
    }
    if ((menu1 == "Background" && menu2 == "Row1") || menu1 == "Row1") {
        // The fallen of the mission (the graveyard after a won mission, the
        // death screen after a lost one): a click anywhere goes on.
        g.queue.push_back({4, [] { PressAt(1, 320, 240); }});
        g.queue.push_back({4, ReleaseLeft});
        return;
    }
    if (menu1 == "Arrows") {
        // The administration table: its close button. Under a display, the
        // table after each mission (the menu's name outlives the table into
        // the next mission's start, which shows something else).
        if (TopScreen() == kScreenStartMission && g.recordsShot != g.missionsWon) {
            g.recordsShot = g.missionsWon;
            WriteShot("campaign_mission" + std::to_string(g.missionsWon) + "_platoon_records_640x480.png");
            // Under a display, the first time a row shows an award: its
            // film, with the medal come to rest (its first second brings
            // it in); the click on the close button afterwards ends it.
            const char* shots = std::getenv("KEZ_SHOT_DIR");
            for (int16_t row = 1; row <= 4 && shots && *shots && !plat::IsHeadless() && !g.awardFilmShot; ++row) {
                int16_t shown = 0;
                MenuGetAttr(3, int16_t(4 * row + 7), kAttrHoverHelp, &shown);
                if (shown != 1) continue;
                g.awardFilmShot = true;
                ClickItem(3, int16_t(4 * row + 7));
                g.queue.push_back(
                    {250, [] { WriteShot("campaign_mission" + std::to_string(g.missionsWon) + "_award_film_640x480.png"); }});
                return;
            }
        }
        ClickItem(2, 2);
        return;
    }
    if (menu1 == "Squad" && TopScreen() == kScreenNextMission) {
        // Five soldiers: the squad chosen before goes again, the fallen
        // replaced by the first free soldiers of the roster.
        int16_t picks = g_MissionSquad.count;
        for (int16_t r = 0; r < 32 && picks < kSquadSize; ++r)
            if (SquadChoiceState(g_CampaignStage, r) == 0) {
                ClickItem(1, int16_t(5 + r));
                ++picks;
            }
        ClickItem(1, 2);
        return;
    }
    switch (top) {
        case kScreenBegin:
            if (g.campaignOver) {
                // The campaign is over: what the player came back to.
                Mark("begin menu after the campaign, stage " + std::to_string(g_CampaignStage) + " mode " +
                     std::to_string(g_GameMode));
                WriteShot("campaign_over_begin_menu_640x480.png");
                Mark(GhostReport());
                testsupport::PrintCallsAtExit();
                CoreExitWithCode(0);
                return;
            }
            if (!g.settingsDone || !g.audioDone) {
                // First the game settings (KEZ_CAMPAIGN_FOLLOW): with "Follow
                // computer" on, the view follows the computer's soldiers as
                // they act, so his fire is seen where it comes from.
                ClickItem(3, 4);
                ClickItem(2, 2);
                return;
            }
            ClickItem(3, 1);
            ClickItem(2, 2);
            return;
        case kScreenOptions:
            if (!g.settingsDone) {
                ClickItem(2, 6);   // Game Settings
                ClickItem(2, 2);
            } else if (!g.audioDone) {
                ClickItem(2, 5);   // Audio
                ClickItem(2, 2);
            } else {
                ClickItem(2, 3);   // back to the begin menu
            }
            return;
        case kScreenAudio:
            // Music (3/1), then sound effects (3/3) and speech (3/5) as asked
            // (KEZ_CAMPAIGN_MUSIC, KEZ_CAMPAIGN_SOUND): each switch flipped
            // off, or off and on again, so that every run passes the screen
            // with the same clicks.
            for (const auto& [item, on] : {std::pair<int16_t, int>{1, g.music}, {3, g.sound}, {5, g.sound}}) {
                ClickItem(3, item);
                if (on != 0) ClickItem(3, item);
                else g.queue.push_back({8, [] {}});
            }
            ClickItem(2, 2);   // Accept
            g.audioDone = true;
            return;
        case kScreenSettings:
            // "Follow computer" switched on, or on and off again: the same
            // passes either way, so the front end draws the same effects and
            // a mission starts from the same generators whatever the view.
            ClickItem(2, 7);
            if (g.follow == 0) {
                ClickItem(2, 7);
            } else {
                g.queue.push_back({4, [] {}});
                g.queue.push_back({4, [] {}});
            }
            ClickItem(3, 2);   // Accept
            g.settingsDone = true;
            return;
        case kScreenNewGame:
            if (SingleScenario()) ClickItem(2, 4);   // "Single Scenario" instead of "Campaign"
            ClickItem(2, 6);
            return;
        case kScreenSingleChooser: {
            // The scenario's row, by the place it names, then Accept.
            char text[64] = {};
            const int16_t row = int16_t(SingleScenario());
            MenuGetItemText(3, row, text, sizeof text);
            g.scenarioRow = text;
            Mark("choose scenario " + std::to_string(row) + " " + g.scenarioRow);
            ClickItem(3, row);
            ClickItem(2, 2);
            return;
        }
        case kScreenOutfitting: ClickItem(4, 1); return;
        default: break;
    }
    // Anything else (the logo and the movies, the loading screen, a screen
    // that leaves by itself) is waited out; one that stays is reported.
    if (++g.unknownWaits < 100) return;
    Mark("stuck on " + ScreenNow());
    CoreExitWithCode(3);
}

// Each hit of the computer's fire on the squad is noted with the soldier
// whose turn it is, where he stands and how far from the one he hit, so a
// lost mission says who fired from where; the squad keeps out of his sight
// from then on. Under a display: the screen once the computer's fire has
// first hurt the squad in a mission, the view following the computer's
// soldier. At the hit itself the view is only setting off towards the one
// hit; once the hits are shown it comes back to the one who fired. The
// screen is written each time the view comes to rest somewhere new with
// him in it, as long as he acts: the last is the view that came back to him.
int g_squadDamage = 0, g_hitShotMission = 0;
int16_t g_soldierDamage[kMissionSlots];
struct ShooterShot {
    int16_t shooter = -1;        // the computer's soldier whose fire hurt the squad
    int32_t originX = 0, originY = 0;
    int still = 0;               // passes the view has rested with him in it
    int32_t shotX = -1, shotY = -1;   // where the view was when last written
    int shots = 0;
} g_shooterShot;

bool ShownInView(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || !IsSeenByViewingSide(s)) return false;
    int32_t vx = 0, vy = 0;
    CellToView(c->cell[0], c->cell[1], c->cell[2], &vx, &vy);
    const auto& v = g_ViewState.view;
    // His whole figure: a cell's width across and two cells high.
    if (vx < 0 || vx + 64 > v.width || vy < 64 || vy + 32 > v.height) return false;
    const Rect16& p = g_PanelClipRect;
    return g_PanelState != 2 || vx + 64 < p.left || vx >= p.right || vy + 32 < p.top || vy - 64 >= p.bottom;
}

void ShootTheShooterWhenShown() {
    ShooterShot& w = g_shooterShot;
    if (w.shooter < 0) return;
    const MsnChar* acting = Acting();
    if (g.inputDepth > 0 || acting != MsnCharAt(w.shooter)) {
        Mark("the soldier who fired, " + std::to_string(w.shooter) + ", shown " + std::to_string(w.shots));
        w = ShooterShot{};
        return;
    }
    const auto& v = g_ViewState.view;
    const bool rests = v.originX == w.originX && v.originY == w.originY;
    w.originX = v.originX;
    w.originY = v.originY;
    w.still = rests && ShownInView(w.shooter) ? w.still + 1 : 0;
    if (w.still < 2 || (v.originX == w.shotX && v.originY == w.shotY)) return;
    w.shotX = v.originX;
    w.shotY = v.originY;
    ++w.shots;
    WriteShot("campaign_mission" + std::to_string(g_hitShotMission) + "_computer_fires_640x480.png");
}

void WatchComputerFire() {
    if (g.inputDepth > 0 || std::strcmp(g_MenuTable[1].name, "Panel") != 0) return;
    int damage = 0;
    const MsnChar* by = Acting();
    for (int16_t n = 0; n < kMissionSlots; ++n) {
        if (!IsPlacementSlotUsed(n) || !g_MsnChar[n].playerControlled) continue;
        const MsnChar& c = g_MsnChar[n];
        damage += c.damage;
        if (c.damage > g_soldierDamage[n] && by && !by->playerControlled) {
            g_shooters.insert(int16_t(by - g_MsnChar));
            Mark("soldier " + std::to_string(n) + " at " + std::to_string(c.cell[0]) + "," + std::to_string(c.cell[1]) +
                 " hit to " + std::to_string(c.damage) + " in " + std::to_string(CurrentSide) + "'s turn by " +
                 std::to_string(by - g_MsnChar) + " at " + std::to_string(by->cell[0]) + "," +
                 std::to_string(by->cell[1]) + " from " +
                 std::to_string(Distance(c.cell[0], c.cell[1], by->cell[0], by->cell[1])));
        }
        g_soldierDamage[n] = c.damage;
    }
    const int before = g_squadDamage;
    g_squadDamage = damage;
    if (damage <= before || g_hitShotMission == g.missionsWon + 1 || !by || by->playerControlled) return;
    g_hitShotMission = g.missionsWon + 1;
    g_shooterShot = ShooterShot{};
    g_shooterShot.shooter = int16_t(by - g_MsnChar);
}

// Under a display: the screen once a mission as a soldier of the computer's
// side has stepped in its turn and stands in the view ("Follow computer").
void ShootAComputerMove() {
    const MsnChar* by = Acting();
    if (!by || by->playerControlled || std::strcmp(g_MenuTable[1].name, "Panel") != 0) {
        g.mover = -1;
        return;
    }
    const int16_t n = int16_t(by - g_MsnChar);
    const bool stepped = n == g.mover && (by->cell[0] != g.moverCell[0] || by->cell[1] != g.moverCell[1]);
    g.mover = n;
    g.moverCell[0] = by->cell[0];
    g.moverCell[1] = by->cell[1];
    int px = 0, py = 0;
    if (!stepped || g.moveShotMission == g.missionsWon + 1 || !CellPoint(by->cell[0], by->cell[1], &px, &py)) return;
    g.moveShotMission = g.missionsWon + 1;
    WriteShot("campaign_mission" + std::to_string(g.moveShotMission) + "_computer_moves_640x480.png");
}

// What each side did to the other in the mission, read from the game's own
// records at every pass while the mission's panel is up: a soldier of the
// computer's side whose firearm (the same one in his hand) holds fewer
// rounds than at the pass before has fired, in his side's turn or at the
// squad's moves in its own; the squad's damage going up is what it took.
// What happens under a message or a dialog over the map is seen at the
// first pass the panel is back. Once the front end's screens are up again
// (the next mission, or this one restarted), the mission's first pass takes
// the records as they are.
struct MissionFire {
    bool fresh = true;
    int16_t item[kMissionSlots];
    int16_t rounds[kMissionSlots];
    int16_t damage[kMissionSlots];
    int fired = 0;             // rounds the computer's side fired
    std::set<int16_t> firers;  // who fired them
    int squadTook = 0;         // the damage the squad took
} g_fire;

void WatchMissionFire() {
    MissionFire& f = g_fire;
    if (std::strcmp(g_MenuTable[1].name, "Panel") != 0) {
        if (TopScreen() != kScreenStartMission) f.fresh = true;
        return;
    }
    for (int16_t n = 0; n < kMissionSlots; ++n) {
        const MsnChar& c = g_MsnChar[n];
        const bool used = IsPlacementSlotUsed(n) != 0;
        const int16_t item = used && GetItemCategory(c.heldItem) == kCatFirearms ? c.heldItem : int16_t(-1);
        const int16_t rounds = item >= 0 ? GetItemRounds(item) : int16_t(0);
        const int16_t damage = used ? c.damage : int16_t(0);
        if (!f.fresh && used && !c.playerControlled && item >= 0 && item == f.item[n] && rounds < f.rounds[n]) {
            f.fired += f.rounds[n] - rounds;
            f.firers.insert(n);
            Mark("computer soldier " + std::to_string(n) + " at " + std::to_string(c.cell[0]) + "," +
                 std::to_string(c.cell[1]) + " fired " + std::to_string(f.rounds[n] - rounds) + " in " +
                 std::to_string(CurrentSide) + "'s turn");
        }
        if (!f.fresh && used && c.playerControlled && damage > f.damage[n]) f.squadTook += damage - f.damage[n];
        f.item[n] = item;
        f.rounds[n] = rounds;
        f.damage[n] = damage;
    }
    f.fresh = false;
}

// Under a display: the screen once a mission as the squad's fire strikes
// the enemy it was aimed at, with him in the view.
void ShootTheSquadsShotLanding() {
    const MsnChar* e = MsnCharAt(g_shotAt);
    if (!e || g.landedShotMission == g.missionsWon + 1 || g.lastDamage < 0 || e->damage <= g.lastDamage ||
        !ShownInView(g_shotAt))
        return;
    g.landedShotMission = g.missionsWon + 1;
    WriteShot("campaign_mission" + std::to_string(g.landedShotMission) + "_squad_hit_lands_640x480.png");
}

void PlayerPass() {
    g_scriptPass();
    ShootTheSquadsShotLanding();
    WatchPanelPlace();
    WatchComputerFire();
    WatchMissionFire();
    ShootAComputerMove();
    ShootTheShooterWhenShown();
    if (!g.queue.empty()) {
        if (++g.wait < g.queue.front().passes) return;
        g.wait = 0;
        const Input in = g.queue.front();
        g.queue.pop_front();
        in.act();
        g.steady = 0;
        return;
    }
    const std::string now = ScreenNow();
    if (now != g.screen) {
        g.screen = now;
        g.steady = 0;
        return;
    }
    if (++g.steady < 30) return;
    g.steady = 0;
    Decide();
}

// The missions the child plays: the first three, or (KEZ_CAMPAIGN_ALL) the
// whole campaign, its fifteen stages and the three special missions between
// them, after which it waits for the begin menu; or (KEZ_CAMPAIGN_RESTART=n)
// n missions, then the next one restarted once and won (or, restarted
// at a special stage, the special mission it plays again first); or
// (KEZ_CAMPAIGN_SINGLE=n) the single scenario of the chooser's n-th row.
constexpr int kWholeCampaign = 18;
int RestartAfter() {
    const char* n = std::getenv("KEZ_CAMPAIGN_RESTART");
    return n ? std::atoi(n) : -1;
}
int MissionsToPlay() {
    if (SingleScenario()) return 1;
    if (RestartAfter() >= 0) return RestartAfter() + 1;
    if (const char* n = std::getenv("KEZ_CAMPAIGN_MISSIONS"); n && std::atoi(n) > 0) return std::atoi(n);
    const char* all = std::getenv("KEZ_CAMPAIGN_ALL");
    return all && std::string(all) == "1" ? kWholeCampaign : 3;
}

void InstallPlayer() {
    g_realSteps = g_StepDoubles;
    g_StepDoubles.TacticalInputLoop = []() -> int16_t {
        if (g.inputDepth == 0 && g_targetSoldier < 0 && g.target[0] < 0) {
            FindObjective();
            const MsnChar* o = g_targetSoldier >= 0 ? MsnCharAt(g_targetSoldier) : nullptr;
            Mark("objective soldier " + std::to_string(g_targetSoldier) + " cell " + std::to_string(g.target[0]) + "," +
                 std::to_string(g.target[1]) + (o ? " damage " + std::to_string(o->damage) + " at " +
                                                        std::to_string(o->cell[0]) + "," + std::to_string(o->cell[1]) +
                                                        " used " + std::to_string(IsPlacementSlotUsed(g_targetSoldier))
                                                  : ""));
            // The enemies on the map and how many hold a firearm.
            int enemies = 0, armed = 0;
            for (int16_t n = 0; n < kMissionSlots; ++n) {
                if (!IsPlacementSlotUsed(n) || g_MsnChar[n].damage >= 100 || !AreEnemies(g_leader, n)) continue;
                ++enemies;
                armed += GetItemCategory(g_MsnChar[n].heldItem) == kCatFirearms;
            }
            Mark("enemies armed " + std::to_string(armed) + " of " + std::to_string(enemies));
        }
        ++g.inputDepth;
        ++g.inputs;
        const int16_t r = g_realSteps.TacticalInputLoop();
        --g.inputDepth;
        return r;
    };
    g_StepDoubles.CheckMissionEnd = []() -> int16_t {
        const int16_t r = g_realSteps.CheckMissionEnd();
        if (r != 0) {
            // A special mission won again (a restart of its stage's own
            // mission plays it first) is no mission of the run: no tables
            // recorded, no win counted, and the stage's mission keeps the
            // count of its restarts.
            const bool replay =
                r > 0 && g_SpecialMissionState == 1 && !g.specialsWon.insert(g_MissionText.title).second;
            // The tables as the mission ends, for the golden file.
            if (!replay)
            if (!replay && std::getenv("KEZ_CAMPAIGN_DUMP")) tabledigest::DumpTables(g.missionsEnded + 1);
                std::printf("DIGEST %d %s\n", ++g.missionsEnded, tabledigest::Line(tabledigest::DigestTables()).c_str());
            std::fflush(stdout);
            const MsnChar* o = g_targetSoldier >= 0 ? MsnCharAt(g_targetSoldier) : nullptr;
            // What the squad took: each soldier's slot and damage.
            std::string squad;
            for (int16_t n = 0; n < kMissionSlots; ++n)
                if (g_MsnChar[n].rosterLink >= 0 && IsPlacementSlotUsed(n))
                    squad += " " + std::to_string(n) + "/" + std::to_string(g_MsnChar[n].damage);
            Mark("mission " + g_MissionText.title + " " + (r > 0 ? "won" : "lost") + " in turn " +
                 std::to_string(g_GameTurnCounter) + (o ? " target damage " + std::to_string(o->damage) : "") +
                 " squad" + squad + " computer fired " + std::to_string(g_fire.fired) + " rounds by " +
                 std::to_string(g_fire.firers.size()) + " squad took " + std::to_string(g_fire.squadTook));
            g_fire = MissionFire{};
            g.waitedTurn = -1;
            if (SingleScenario() && (g.scenarioRow.empty() || g_MissionText.title.find(g.scenarioRow) == std::string::npos)) {
                Mark("played " + g_MissionText.title + ", not the chosen " + g.scenarioRow);
                CoreExitWithCode(5);
            }
            g_targetSoldier = -1;
            g.target[0] = -1;
            if (replay && g.restartAsked) {
                // The replay a restart from the game menu asked for: the run's end.
                testsupport::PrintCallsAtExit();
                CoreExitWithCode(0);
            }
            if (replay) return r;
            g.tries = 0;
            if (r > 0) ++g.missionsWon;
            if (r > 0 && g.missionsWon == kWholeCampaign) g.campaignOver = true;
            if (r < 0 || (g.missionsWon == MissionsToPlay() && !g.campaignOver)) {
                Mark(GhostReport());
                testsupport::PrintCallsAtExit();
                CoreExitWithCode(r > 0 ? 0 : 4);
            }
        }
        return r;
    };
}

class CampaignScript : public testsupport::ProgramChild {
protected:
    void SetUp() override {
        ProgramChild::SetUp();
        env.Set("KEZ_CDROM", testsupport::ProgramFolder().c_str());
    }
};

TEST_F(CampaignScript, ChildPlaysTheCampaign) {
    const char* seed = std::getenv("KEZ_CAMPAIGN_CHILD");
    if (!seed) GTEST_SKIP() << "started by FirstThreeMissionsWon";
    g = Player{};
    if (const char* f = std::getenv("KEZ_CAMPAIGN_FOLLOW"); f && *f) g.follow = std::atoi(f) != 0;
    if (const char* w = std::getenv("KEZ_CAMPAIGN_WAIT")) g.waitTurns = std::atoi(w);
    g.settingsDone = g.follow < 0;
    if (const char* m = std::getenv("KEZ_CAMPAIGN_MUSIC"); m && *m) g.music = std::atoi(m) != 0;
    if (const char* s = std::getenv("KEZ_CAMPAIGN_SOUND"); s && *s) g.sound = std::atoi(s) != 0;
    g.audioDone = g.music < 0 && g.sound < 0;
    if (const char* n = std::getenv("KEZ_CAMPAIGN_SAVE"))
        for (const char* p = n; *p;) {
            char* end = nullptr;
            const long m = std::strtol(p, &end, 10);
            if (end == p) break;
            if (m > 0) g.saveIn.insert(int(m));
            p = *end == ',' ? end + 1 : end;
        }
    g_squadDamage = g_hitShotMission = 0;
    g_fire = MissionFire{};
    g_shooterShot = ShooterShot{};
    std::fill(std::begin(g_soldierDamage), std::end(g_soldierDamage), int16_t(0));
    g.restartAfter = RestartAfter();
    g_ghost = GhostWatch{};
    InstallPlayer();
    testsupport::PrintCallsAtExit();
    // A single mission gets the watchdog's passes of three: its restarts
    // after a fall and its held turns can take as long.
    testsupport::StartScript({}, 10, 100000 * std::max(MissionsToPlay(), 3) / 3);
    plat::UseFakeClock(true, uint32_t(std::strtoul(seed, nullptr, 10)));
    g_scriptPass = g_TestPumpPass;
    g_TestPumpPass = PlayerPass;
    WinMain(nullptr, nullptr, "", 1);
}

// The marks of a child's run that begin with the words, without the hash of
// the screen each was made on (a colon, 16 hexadecimal digits and a slash
// end a mark's text, which may hold colons of its own).
std::vector<std::string> MarksStarting(const std::string& text, const std::string& words) {
    std::vector<std::string> out;
    for (size_t at = text.find("," + words); at != std::string::npos; at = text.find("," + words, at + 1)) {
        size_t end = at + 1;
        for (; end + 17 < text.size(); ++end) {
            if (text[end] != ':' || text[end + 17] != '/') continue;
            bool hex = true;
            for (size_t k = end + 1; k <= end + 16 && hex; ++k) hex = std::isxdigit(static_cast<unsigned char>(text[k])) != 0;
            if (hex) break;
        }
        out.push_back(text.substr(at + 1, end - at - 1));
    }
    return out;
}

std::string RunChild(const std::string& folder, const std::string& seed, int* code, bool whole = false,
                     int restartAfter = -1, int missions = 0, const std::string& run = "",
                     const std::string& follow = "", int single = 0, const std::string& music = "",
                     const std::string& sound = "", const std::string& saveIn = "") {
    const std::string out = folder + "/child" + seed + run + ".txt";
    // Each setting is given, so what the parent's own environment holds (a
    // whole campaign asked for by hand) does not change what this child plays.
    std::vector<std::string> env = {"KEZ_CAMPAIGN_CHILD=" + seed, "KEZ_LOCK_DIR=" + folder + "/lock" + seed + run,
                                    std::string("KEZ_CAMPAIGN_ALL=") + (whole ? "1" : "0"),
                                    "KEZ_CAMPAIGN_RESTART=" + std::to_string(restartAfter),
                                    "KEZ_CAMPAIGN_MISSIONS=" + std::to_string(missions),
                                    "KEZ_CAMPAIGN_FOLLOW=" + follow, "KEZ_CAMPAIGN_WAIT=0",
                                    "KEZ_CAMPAIGN_SINGLE=" + std::to_string(single), "KEZ_CAMPAIGN_MUSIC=" + music,
                                    "KEZ_CAMPAIGN_SOUND=" + sound, "KEZ_CAMPAIGN_SAVE=" + saveIn};
    std::vector<testsupport::ChildProcess> child = {
        testsupport::SpawnChild("", "CampaignScript.ChildPlaysTheCampaign", out, env, {}, true)};
    if (child[0].pid <= 0) return "";
    // Only a hang reaches this cap; the child's own watchdog ends it first.
    testsupport::WaitForChildren(&child, std::chrono::steady_clock::now() + std::chrono::seconds(900));
    *code = child[0].status;
    return testsupport::ReadFile(out);
}

// The script on the program's own start: each of the first three missions
// is won by the victory check, one after the other.
TEST_F(CampaignScript, FirstThreeMissionsWon) {
    if (std::getenv("KEZ_CAMPAIGN_CHILD")) GTEST_SKIP() << "the child runs ChildPlaysTheCampaign";
    int code = -1;
    const std::string text = RunChild(dir.path(), "1000", &code);
    EXPECT_EQ(code, 0) << text;
    // In order, each found after the one before: a regular expression over
    // the whole of a long run's text would recurse past the stack.
    size_t at = 0;
    for (const char* mark : {"enemies armed ", "mission Mission 1: The Officer won in turn ", "enemies armed ",
                             "mission Mission 2: The Road won in turn ", "enemies armed ",
                             "mission Mission 3: The Road's End won in turn "}) {
        at = text.find(mark, at);
        ASSERT_NE(at, std::string::npos) << mark << "\n" << text;
    }
    EXPECT_TRUE(std::regex_search(text.substr(at), std::regex("^[^:]*:[^\n]*panel place clean out [1-9][0-9]*:[^\n]*\nEXIT: 0")))
        << text.substr(at);
}

// The fake clock alone decides when things happen: a sound ends at the
// same pass of every run, so one seed plays the first three missions the same way
// twice, every screen, draw, turn and loss alike. Under the sanitizers the
// first mission of the same run, twice: FirstThreeMissionsWon plays all three
// there, and what the second run could differ in is checked here in the
// default build.
TEST_F(CampaignScript, OneSeedPlaysTheSameRunTwice) {
    if (std::getenv("KEZ_CAMPAIGN_CHILD")) GTEST_SKIP() << "the child runs ChildPlaysTheCampaign";
    const int missions = testsupport::kSanitizedBuild ? 1 : 3;
    int code[2] = {-1, -1};
    std::string text[2];
    for (int i = 0; i < 2; ++i)
        text[i] = RunChild(dir.path(), "1000", &code[i], false, -1, missions, "run" + std::to_string(i));
    EXPECT_EQ(code[0], 0) << text[0];
    EXPECT_EQ(code[1], code[0]);
    ASSERT_NE(text[0].find("mission Mission 1: The Officer won in turn "), std::string::npos) << text[0];
    // Where the runs part: the line each has there.
    size_t at = 0;
    while (at < text[0].size() && at < text[1].size() && text[0][at] == text[1][at]) ++at;
    const size_t line = at == 0 ? 0 : text[0].rfind('\n', at - 1) + 1;
    EXPECT_EQ(text[1].substr(line, 400), text[0].substr(line, 400));
}

// Two runs of the same seed and orders, told apart by a setting (the run
// played is `play(0)` or `play(1)`, each ending cleanly): the game's tables
// at the end of each of their `missions` missions alike.
struct TwoRuns {
    std::string text[2];
};
TwoRuns PlayAlike(int missions, const std::function<std::string(int, int*)>& play) {
    TwoRuns runs;
    std::map<int, std::string> digests[2];
    for (int run = 0; run < 2; ++run) {
        int code = -1;
        runs.text[run] = play(run, &code);
        EXPECT_EQ(code, 0) << runs.text[run];
        digests[run] = tabledigest::NumberedLines(runs.text[run], "DIGEST ");
    }
    EXPECT_EQ(digests[0].size(), size_t(missions)) << runs.text[0];
    for (const auto& [mission, line] : digests[0]) EXPECT_EQ(digests[1][mission], line) << "mission " << mission;
    return runs;
}

// What the view shows changes nothing that happens: the same seed and the
// same orders, with "Follow computer" on (the view goes with the computer's
// soldiers through their turns) and off (it stays with the squad), give the
// same tables at the end of each mission, Monte Cassino's computer side
// moving and firing among them, and each soldier's award rolled after each
// mission: the view's effects (its shake, the colour cycling) draw at the
// pace of what is shown, from a stream of their own, never from the one the
// awards and the next mission's turn-ups are drawn from. Both runs pass the
// game settings alike, so the front end's own effects leave the generators
// as they were. The view's side also decides which soldiers' cells carry
// the occupied mark while the computer's soldiers move in sight of the
// squad (README), which may send a mission otherwise: the draws of this
// seed, whose watchers fire in the first, the third and the fourth
// mission, are not touched by it.
// Under the sanitizers the first mission alone, its watcher firing: the
// view's every path runs there too.
TEST_F(CampaignScript, FollowingTheComputerChangesNothingThatHappens) {
    if (std::getenv("KEZ_CAMPAIGN_CHILD")) GTEST_SKIP() << "the child runs ChildPlaysTheCampaign";
    const int missions = testsupport::kSanitizedBuild ? 1 : 4;
    const TwoRuns runs = PlayAlike(missions, [&](int follow, int* code) {
        return RunChild(dir.path(), "1007", code, true, -1, missions, "follow" + std::to_string(follow),
                        std::to_string(follow));
    });
    if (missions < 4) return;
    EXPECT_NE(runs.text[1].find("mission Mission 4: Monte Cassino won in turn "), std::string::npos) << runs.text[1];
}

// What is heard, and saving, change nothing that happens: the same seed and
// the same orders with music, sound effects and speech off, and with all
// three on and the game saved from the panel in the middle of the first and
// of the third mission's first turn, give the same tables at the end of
// each mission, each soldier's award rolled after the first two among them.
// The outfitting's track, the mission's theme, the voices' variants and the
// saves' stamps draw from the stream of what is shown and heard, never from
// the rules'; the voice each soldier was given is what this run plays, not
// what the game is; and the turn a save suspends resumes as it stood, its
// selected soldier and the enemies it had noticed kept.
// Under the sanitizers the first mission alone, saved in: every path (the
// audio settings, the save screen, the resumed turn) runs there too.
TEST_F(CampaignScript, MusicSoundAndSavesChangeNothingThatHappens) {
    if (std::getenv("KEZ_CAMPAIGN_CHILD")) GTEST_SKIP() << "the child runs ChildPlaysTheCampaign";
    const int missions = testsupport::kSanitizedBuild ? 1 : 3;
    const TwoRuns runs = PlayAlike(missions, [&](int on, int* code) {
        return RunChild(dir.path(), "1000", code, true, -1, missions, "audio" + std::to_string(on), "", 0,
                        std::to_string(on), std::to_string(on), on ? "1,3" : "");
    });
    EXPECT_NE(runs.text[1].find("save in Mission 1: The Officer turn 0:"), std::string::npos) << runs.text[1];
    EXPECT_NE(runs.text[1].find("save screen, new slot in row 1:"), std::string::npos) << runs.text[1];
    if (missions < 3) return;
    EXPECT_NE(runs.text[1].find("save in Mission 3: The Road's End turn 0:"), std::string::npos) << runs.text[1];
    EXPECT_NE(runs.text[1].find("save screen, new slot in row 2:"), std::string::npos) << runs.text[1];
}

// Another seed: other draws for every shot and every computer's move. The
// run still ends cleanly, three missions won or one lost, never a hang
// (the watchdog's code 99) or a crash. Other draws take the paths the
// sanitizers see in the first seed's runs: it runs in the default build.
TEST_F(CampaignScript, AnotherSeedEndsCleanly) {
    if (std::getenv("KEZ_CAMPAIGN_CHILD")) GTEST_SKIP() << "the child runs ChildPlaysTheCampaign";
    if (testsupport::kSanitizedBuild) GTEST_SKIP() << "other draws, the same paths: runs in the default build";
    int code = -1;
    const std::string text = RunChild(dir.path(), "987654", &code);
    EXPECT_TRUE(code == 0 || code == 4) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex(code == 0 ? "Mission 3: The Road's End won" : "lost in turn"))) << text;
}

// "Single Scenario" on the New Game screen, the chooser's first row
// (Kasserine) and Accept: the squad's choice, the outfitting and the
// briefing passed as in the campaign, and the scenario the row names is
// played, won and left with the child's end, no campaign mission on the way.
TEST_F(CampaignScript, SingleScenarioPlayedFromTheChooser) {
    if (std::getenv("KEZ_CAMPAIGN_CHILD")) GTEST_SKIP() << "the child runs ChildPlaysTheCampaign";
    int code = -1;
    const std::string text = RunChild(dir.path(), "1000", &code, false, -1, 0, "single", "", 1);
    EXPECT_EQ(code, 0) << text;
    const size_t chosen = text.find("choose scenario 1 Kasserine:");
    ASSERT_NE(chosen, std::string::npos) << text;
    const size_t won = text.find("mission Scenario: Kasserine Pass won in turn ", chosen);
    ASSERT_NE(won, std::string::npos) << text;
    // The scenario opens with its box, which names its officer.
    const std::vector<std::string> boxes = MarksStarting(text.substr(chosen), "box To win the mission: ");
    ASSERT_FALSE(boxes.empty()) << text;
    EXPECT_NE(boxes[0].find("officer"), std::string::npos) << boxes[0];
    EXPECT_TRUE(std::regex_search(text.substr(won), std::regex("^[^\n]* computer fired [0-9]+ rounds by [0-9]+ squad took "
                                                                "[0-9]+:[^\n]*panel place clean[^\n]*\nEXIT: 0")))
        << text.substr(won);
    EXPECT_EQ(text.find("mission Mission "), std::string::npos) << text;
}

// The draws of the whole campaign's run. The script plays plainly (each
// soldier straight for the goal), so many draws lose a mission even after
// its restarts; this one wins them all, with losses on the way.
const char* const kWholeCampaignSeed = "1080";

// The whole campaign, as a player plays it from the begin menu: every
// stage won in order, with a special mission after Monte Cassino, after
// Paris and after The Rhine; after the last the debriefing
// and the administration as after every stage, then the begin menu again
// with the campaign over (no mission chosen, the stage past the last).
// The sanitizers see a stage's paths (its missions, its special mission,
// the stage's end and the next one's start) in the first three missions and
// in the restart through Radio Mast into Anzio: the whole run (three and a
// half minutes there on a free core) is the default build's.
TEST_F(CampaignScript, WholeCampaignWonBackToTheBeginMenu) {
    if (std::getenv("KEZ_CAMPAIGN_CHILD")) GTEST_SKIP() << "the child runs ChildPlaysTheCampaign";
    if (testsupport::kSanitizedBuild) GTEST_SKIP() << "the stages' paths run in shorter runs: runs in the default build";
    int code = -1;
    const std::string text = RunChild(dir.path(), kWholeCampaignSeed, &code, true);
    EXPECT_EQ(code, 0) << text;
    const char* const order[] = {
        "Mission 1: The Officer",  "Mission 2: The Road",    "Mission 3: The Road's End",   "Mission 4: Monte Cassino",
        "Special: Radio Mast",     "Mission 5: Anzio",       "Mission 6: Normandy",     "Mission 7: The Compound",
        "Mission 8: Allied HQ",    "Mission 9: Cherbourg",   "Mission 10: Paris",       "Special: Fuel Dump",
        "Mission 11: The Vineyard", "Mission 12: The Airfield", "Mission 13: The Rhine", "Special: Rail Yard",
        "Mission 14: Dresden",     "Mission 15: The Mansion",
    };
    // Each won after the one before (the text is too long for a regular
    // expression over all of it), with what the computer's side fired and
    // what the squad took in it; each, the special missions too, opened
    // with the box that says what wins it before the squad's first order.
    size_t at = 0;
    int fired = 0, hurt = 0;
    std::string tally;
    for (const char* m : order) {
        const std::string won = std::string("mission ") + m + " won in turn ";
        const size_t begun = text.find("enemies armed ", at);
        const size_t box = text.find(",box To win the mission: ", at);
        at = text.find(won, at);
        ASSERT_NE(at, std::string::npos) << m << "\n" << text;
        ASSERT_NE(begun, std::string::npos) << m;
        size_t firstOrder = at;
        for (const char* order : {",move towards ", ",fire at ", ",next soldier:", ",end turn:"})
            firstOrder = std::min(firstOrder, text.find(order, begun));
        EXPECT_TRUE(box > begun && box < firstOrder) << m << ": no opening box before the first order";
        std::smatch end;
        const std::string mark = text.substr(at + won.size(), 300);
        ASSERT_TRUE(std::regex_search(mark, end,
                                      std::regex("^[0-9]+[^:]* computer fired ([0-9]+) rounds by [0-9]+ squad took ([0-9]+):")))
            << m << ": " << mark;
        fired += std::stoi(end[1]) > 0;
        hurt += std::stoi(end[2]) > 0;
        tally += std::string("\n") + m + ": fired " + end[1].str() + ", took " + end[2].str();
    }
    // A side that fights: in every mission a German watches the squad's
    // way, so the computer's soldiers fire in a third of the missions at
    // least and hurt the squad in a quarter, though the squad, not held at
    // its start, often comes on before the watchers are at their places.
    EXPECT_GE(fired, kWholeCampaign / 3) << tally;
    EXPECT_GE(hurt, kWholeCampaign / 4) << tally;
    // After the last: the dialog of the success, the administration table,
    // then the begin menu with the campaign over.
    const std::string after = text.substr(at);
    EXPECT_TRUE(std::regex_search(after, std::regex("^[^\n]*dialog[^\n]*screen Arrows[^\n]*begin menu after the campaign, "
                                                    "stage 15 mode -1:[^\n]*\nEXIT: 0")))
        << after;
    EXPECT_EQ(text.find(" lost in turn"), std::string::npos) << text;
    // Every box shown on the way (an objective a soldier got to, the box a
    // mission opens with) reads as an order, never as what has been done.
    for (const std::string& shown : MarksStarting(text, "box ")) EXPECT_EQ(shown.find("You have"), std::string::npos) << shown;

    // The game's tables at each mission's end, against the golden file: the
    // same in both builds, and changed only on purpose, written again by
    //   KEZ_CAMPAIGN_WRITE=1 test_game --gtest_filter='CampaignScript.WholeCampaignWonBackToTheBeginMenu'
    const std::map<int, std::string> got = tabledigest::NumberedLines(text, "DIGEST ");
    ASSERT_EQ(got.size(), size_t(kWholeCampaign)) << text;
    const std::string golden = KEZ_CAMPAIGN_GOLDEN;
    if (std::getenv("KEZ_CAMPAIGN_WRITE")) {
        ASSERT_TRUE(tabledigest::WriteGolden(golden,
                                             "# The table digests at each mission's end of the whole campaign (seed " +
                                                 std::string(kWholeCampaignSeed) + "): "
                                             "written by KEZ_CAMPAIGN_WRITE=1 test_game "
                                             "--gtest_filter='CampaignScript.WholeCampaignWonBackToTheBeginMenu'",
                                             "mission ", got))
            << golden;
        std::printf("wrote %s\n", golden.c_str());
        return;
    }
    const std::map<int, std::string> want = tabledigest::NumberedLines(testsupport::ReadFile(golden), "mission ");
    ASSERT_EQ(want.size(), size_t(kWholeCampaign)) << "no golden digests in " << golden;
    // The first mission that differs: the tables named there.
    for (const auto& [mission, line] : want) {
        ASSERT_TRUE(mission >= 1 && mission <= kWholeCampaign && got.count(mission)) << "mission " << mission;
        ASSERT_EQ(got.at(mission), line) << "mission " << mission << " (" << order[mission - 1] << ")";
    }
}

// Anzio comes after Monte Cassino and the special mission that follows
// it. Restarted from the game menu, Anzio starts with its special mission
// again, straight away: no screen of the front end (briefing, squad,
// outfitting) comes before the special mission is won again.
TEST_F(CampaignScript, RestartOfTheStagesOwnMissionPlaysItsSpecialMissionAgainFirst) {
    if (std::getenv("KEZ_CAMPAIGN_CHILD")) GTEST_SKIP() << "the child runs ChildPlaysTheCampaign";
    int code = -1;
    const std::string text = RunChild(dir.path(), "1000", &code, false, 5);
    EXPECT_EQ(code, 0) << text;
    const size_t first = text.find("mission Special: Radio Mast won in turn ");
    const size_t restart = text.find("restart from the game menu in Mission 5: Anzio:");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(restart, std::string::npos) << text;
    EXPECT_LT(first, restart);
    // The mission ended after the restart is the special one.
    const std::string after = text.substr(restart);
    const size_t won = after.find(" won in turn ");
    ASSERT_NE(won, std::string::npos) << after;
    const size_t from = after.rfind("mission ", won);
    EXPECT_EQ(after.substr(from, won - from), "mission Special: Radio Mast") << after;
    EXPECT_EQ(after.substr(0, won).find("screen "), std::string::npos) << after.substr(0, won);
}

}  // namespace
