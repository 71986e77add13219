#include "order_script.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

#include "combat/sight.h"
#include "combat/stance.h"
#include "combat/stop_bits.h"
#include "combat/step_tests.h"
#include "combat/traces.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/queries.h"
#include "map/vehicles.h"
#include "records/action_code.h"
#include "records/items.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mesh.h"
#include "rules/predicates.h"
#include "rules/upward.h"

namespace orderscript {
namespace {

// Who carries out an order: the soldier selected as the turn began, the
// sapper or the fighter. A fourth soldier, when the side has one, is given
// no order: laid out unseen by another side's rifleman, he is what that
// rifleman's first orders meet.
enum Role : int { kRifleman, kSapper, kFighter, kLurker, kRoles };

enum class Aim {
    Cell,      // the soldier's cell moved by (dx, dy)
    Foe,       // the enemy laid out beside the fighter
    Vehicle,   // the nearest vehicle's centre
    Hidden,    // the enemy laid out unseen for the rifleman's first turn
};

struct Order {
    int16_t code;
    int16_t dx = 0, dy = 0;      // a move's cells from the soldier
    const char* kind = nullptr;  // the kind of order whose effect is looked for
    Role who = kRifleman;
    Aim aim = Aim::Cell;
    int16_t direction = -1;      // a turn's direction; -1: the turn's way
    int16_t explosive = -1;      // the definition set as a charge; -1: the first carried
};
std::deque<Order> g_orders;
int32_t g_orderedSide = -1, g_orderedTurn = -1;
// Presses of the weapon button made for the order at the front.
int16_t g_weaponPresses = 0;

// The order given last and what its soldier (and, in a fight, the other
// one) had then; for a move, where it was to end and whom the side had
// noticed; for a shot or a throw, the enemies the soldier did not see and
// every soldier's damage.
struct Given {
    const char* kind = nullptr;
    int16_t soldier = -1, ap = 0;
    int16_t other = -1, otherAp = 0, otherDamage = 0;
    bool move = false, shot = false;
    int16_t to[3] = {-1, -1, -1};
    uint64_t noticed = 0, unseen = 0;
    std::array<int16_t, kMissionSlots> damage{};
} g_given;

constexpr int kRiflemanKinds = 9;
// The rifleman's kinds an unseen enemy is laid out for: a walk stopped when
// he comes into sight, a shot and a throw that meet him.
constexpr int kWalkKind = 0, kFireKind = 3, kThrowKind = 6;
// A cell's step in each of the eight ways.
constexpr int16_t kStep[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
// The game's direction (facing, step test) of a way: the game counts from
// the step to -x -y, one behind kStep.
int16_t GameDirection(int way) { return int16_t((way + 1) % 8); }
// The charge's fuse in game turns: set in the first, it goes off as the
// tenth begins.
constexpr int16_t kChargeFuse = 10;

// What each side has carried out of its stations' orders, and the charge
// it set and waits to hear go off (-1 none).
struct Stations {
    bool roles = false;
    int16_t soldier[kRoles] = {-1, -1, -1, -1};
    int job = -1;   // the kind the rifleman's first turn plays, with an enemy laid out for it; -1 none
    int jobWay = 0;   // and its way
    int16_t hidden = -1;   // the enemy laid out for it
    bool hiddenHit = false;   // a shot or throw of the side has hurt an enemy it did not see
    bool opened = false, closed = false, wire = false, fought = false, entered = false, fired = false, charged = false;
    int16_t charge = -1, chargeCell = -1;
    bool riflemanDone[kRiflemanKinds] = {};
    int16_t foe = -1;   // the enemy laid out beside his fighter, whom he attacks
};
std::array<Stations, kSides> g_stations;

// Tiles of the sample sets: walls (left set 1, right set 2) with the closed
// door at 1 and wire at 6. Wire is cut where it stands in a wall's slot.
constexpr uint16_t kClosedDoorRight = kSlotPresent | (1u << kSlotIndexShift) | 2u;
constexpr uint16_t kWireInWall = kSlotPresent | (6u << kSlotIndexShift) | 1u;
constexpr int16_t kSapperCharge = 2;   // a charge of the sample catalogue
constexpr int16_t kDoorFacing = 1, kWireFacing = 7;

bool Standing(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    return c && IsPlacementSlotUsed(s) && GetCharacterPlacementType(s) != kPlacementInVehicle && c->damage < 80;
}

// The side's soldiers on the map in slot order: rifleman, sapper, fighter.
Stations& RolesOf(int32_t side) {
    Stations& st = g_stations[size_t(side)];
    if (st.roles) return st;
    st.roles = true;
    int n = 0;
    for (int16_t s = 0; s < kMissionSlots && n < kRoles; ++s)
        if (g_MsnChar[s].team == side && Standing(s)) st.soldier[n++] = s;
    return st;
}

// The definition of the first explosive (category 2) the soldier carries; -1 none.
int16_t CarriedExplosive(int16_t soldier) {
    const MsnChar* c = MsnCharAt(soldier);
    if (!c) return -1;
    for (const auto& location : c->mesh)
        for (const auto& column : location)
            for (int16_t item : column) {
                int16_t category = 0, def = -1;
                if (item >= 0 && GetItemTypeAndDef(item, &category, &def) == 1 && category == 2) return def;
            }
    return -1;
}

bool CarriesExplosive(int16_t soldier, int16_t def) {
    const MsnChar* c = MsnCharAt(soldier);
    if (!c) return false;
    for (const auto& location : c->mesh)
        for (const auto& column : location)
            for (int16_t item : column) {
                int16_t category = 0, d = -1;
                if (item >= 0 && GetItemTypeAndDef(item, &category, &d) == 1 && category == 2 && d == def) return true;
            }
    return false;
}

// Whether the soldier carries a firearm (in his hand or his kit).
bool CarriesFirearm(int16_t soldier) {
    const int16_t n = CountCarriedItems(soldier);
    for (int16_t i = 1; i <= n; ++i)
        if (GetItemCategory(GetNthCarriedItem(soldier, i)) == kCatFirearms) return true;
    return false;
}

// A load or a shot wants a gun in the hand. A soldier who let his go (his
// grenade thrown, knocked down by a blast) has empty hands, which the panel
// shows: the player presses the weapon button, once for every weapon it
// passes over on the way to a gun, before he loads and fires.
bool WantsGunTaken(int16_t code, int16_t soldier) {
    const MsnChar* c = MsnCharAt(soldier);
    return (code == ACTION_LOAD || code == ACTION_FIRE_GUN) && c && GetItemCategory(c->heldItem) != kCatFirearms &&
           CarriesFirearm(soldier) && g_weaponPresses < CountCarriedItems(soldier);
}

// The armed charge lying on the packed cell; -1 none.
int16_t ArmedChargeAt(int32_t cell) {
    for (int16_t i = 0; i < kItemInstances; ++i) {
        const ItemInstance& it = g_ItemTable[i];
        if (it.category == 2 && it.state == 1 && it.locKind == kItemOnCell && it.location == cell) return i;
    }
    return -1;
}

// The rifleman's orders of one kind.
void PlanRifleman(int kind, int way) {
    const int16_t dx = kStep[way][0], dy = kStep[way][1];
    auto move = [&](int cells, const char* what) {
        return Order{ACTION_MOVE, int16_t(dx * cells), int16_t(dy * cells), what};
    };
    auto here = [](int16_t code, const char* what) { return Order{code, 0, 0, what}; };
    // Shots and throws go the other way, four cells off: they are fired,
    // drawn, traced and burst, but a game of twenty turns keeps its soldiers.
    auto away = [&](int16_t code, const char* what) { return Order{code, int16_t(-4 * dx), int16_t(-4 * dy), what}; };
    switch (kind) {
    case 0: g_orders.insert(g_orders.end(), {{ACTION_MT_WALK}, move(2, "walk"), {ACTION_TURN}}); break;
    case 1: g_orders.insert(g_orders.end(), {{ACTION_MT_RUN}, move(3, "run"), {ACTION_MT_WALK}}); break;
    case 2:
        g_orders.insert(g_orders.end(),
                        {{ACTION_PRONE}, {ACTION_MT_CRAWL}, move(1, "crawl"), {ACTION_STAND}, {ACTION_MT_WALK}});
        break;
    // Each kind of shot begins with a load: an empty weapon fires nothing.
    case 3:
        g_orders.insert(g_orders.end(), {{ACTION_LOAD}, away(ACTION_FIRE_GUN, "fire"), {ACTION_KNEEL},
                                         away(ACTION_FIRE_GUN, "fire"), {ACTION_STAND}});
        break;
    case 4:
        g_orders.insert(g_orders.end(),
                        {{ACTION_LOAD}, {ACTION_AIMSHOT}, away(ACTION_FIRE_GUN, "fire aimed"), {ACTION_AIMSHOT}});
        break;
    case 5:
        g_orders.insert(g_orders.end(), {{ACTION_LOAD}, {ACTION_TOGGLE_TOF}, away(ACTION_FIRE_GUN, "fire other mode"),
                                         {ACTION_TOGGLE_TOF}});
        break;
    case 6: g_orders.insert(g_orders.end(), {away(ACTION_GRENADE, "throw"), {ACTION_LOOK}}); break;
    case 7: g_orders.insert(g_orders.end(), {here(ACTION_FIRSTAID, "first aid"), here(ACTION_UNJAM, "unjam")}); break;
    default: g_orders.insert(g_orders.end(), {away(ACTION_CALL_ARTILLERY_1, "support")}); break;
    }
}
// The kind each of the rifleman's plans is given for.
constexpr const char* kRiflemanKind[kRiflemanKinds] = {"walk",  "run",   "crawl",     "fire",   "fire aimed",
                                                       "fire other mode", "throw", "first aid", "support"};

// Whether the soldier `foe` stands alive a step from s.
bool Beside(int16_t s, int16_t foe) {
    const MsnChar* c = MsnCharAt(s);
    const MsnChar* e = MsnCharAt(foe);
    return c && e && IsPlacementSlotUsed(foe) && e->damage < 80 && e->cell[2] == c->cell[2] &&
           std::abs(e->cell[0] - c->cell[0]) <= 1 && std::abs(e->cell[1] - c->cell[1]) <= 1;
}

// What the sapper and the fighter do this turn, from what they have done.
void PlanStations(const Stations& st, int way) {
    if (!st.opened || !st.closed || !st.wire) {
        g_orders.insert(g_orders.end(), {{ACTION_TURN, 0, 0, nullptr, kSapper, Aim::Cell, kDoorFacing},
                                         {ACTION_DOOR, 0, 0, "open door", kSapper},
                                         {ACTION_DOOR, 0, 0, "close door", kSapper},
                                         {ACTION_TURN, 0, 0, nullptr, kSapper, Aim::Cell, kWireFacing},
                                         {ACTION_CUTWIRE, 0, 0, "wire", kSapper}});
    }
    // Then (the same turn, or later when the game refused it) he sets the
    // charge where he stands, with a long fuse: he is the foe a fighter
    // was laid out beside, and stays; by the time it goes off the rifleman
    // has had a turn for every kind of his.
    if (!st.charged) {
        Order charge{ACTION_EXPLODE, 0, 0, "charge", kSapper};
        charge.explosive = kSapperCharge;
        g_orders.push_back(charge);
    }
    // A fighter laid out beside an enemy attacks him while he stands there;
    // every fighter then (or at once) enters the vehicle beside him, and
    // fires its gun once in.
    bool boarding = false;
    if (!st.fought && Beside(st.soldier[kFighter], st.foe)) {
        g_orders.push_back({ACTION_HAND_TO_HAND, 0, 0, "hand-to-hand", kFighter, Aim::Foe});
    } else if (!st.entered) {
        g_orders.push_back({ACTION_ENTER_TNK, 0, 0, "enter vehicle", kFighter, Aim::Vehicle});
        boarding = true;
    }
    if (!st.fired && (st.entered || boarding))
        g_orders.push_back({ACTION_FIRE_TANK, int16_t(6 - 12 * (way & 1)), int16_t(6 - 12 * ((way >> 1) & 1)),
                            "fire vehicle", kFighter});
}

// Marks what the order reported done carried out for the side's stations.
void NoteDone(Stations& st, const std::string& kind, int16_t soldier) {
    if (kind == "open door") st.opened = true;
    else if (kind == "close door") st.closed = true;
    else if (kind == "wire") st.wire = true;
    else if (kind == "hand-to-hand") st.fought = true;
    else if (kind == "enter vehicle") st.entered = true;
    else if (kind == "fire vehicle") st.fired = true;
    for (int k = 0; k < kRiflemanKinds; ++k)
        if (kind == kRiflemanKind[k]) st.riflemanDone[k] = true;
    if (kind == "charge") {
        st.charged = true;
        if (const MsnChar* c = MsnCharAt(soldier)) {
            st.chargeCell = PackCellIndex(c->cell[0], c->cell[1], c->cell[2]);
            st.charge = ArmedChargeAt(st.chargeCell);
        }
    }
}

// A free cell one step from the soldier (as he may step), with nobody and
// no vehicle in it; the direction tried first is `first`. False when none.
bool FreeNeighbour(int16_t s, int16_t first, int16_t* x, int16_t* y, int16_t* l) {
    const MsnChar* c = MsnCharAt(s);
    if (!c) return false;
    for (int16_t k = 0; k < 8; ++k) {
        const int16_t dir = int16_t((first + k) % 8);
        int16_t nx = -1, ny = -1, nl = -1;
        if (!SB_CanStep(c->cell[0], c->cell[1], c->cell[2], dir, 1, &nx, &ny, &nl, s) || nl != c->cell[2]) continue;
        if (!IsCellWalkable(nx, ny, nl) || FindCharacterAtCell(nx, ny, nl) >= 0 ||
            (CellFlagsAt(nx, ny, nl) & CELL_VEHICLE) || FindVehicleNear(nx, ny, nl, 0) >= 0)
            continue;
        *x = nx, *y = ny, *l = nl;
        return true;
    }
    return false;
}

void RefreshBlocking(int16_t x, int16_t y, int16_t l) {
    Target_MarkCharsToRedraw();
    SB_RefreshCell(x, y, l);
    Target_RedrawMarkedChars();
}

bool Carry(int16_t s, int16_t category, int16_t def) {
    const int16_t item = CreateCarriedItem(s, category, def);
    if (item < 0) return false;
    for (int16_t loc = 0; loc < kMeshLocations; ++loc)
        if (PlaceItemInMesh(s, item, loc) == 1) return true;
    return false;
}

// Moves a soldier standing on the map to another free cell of his level.
void MoveSoldier(int16_t s, int16_t x, int16_t y, int16_t l) {
    MsnChar& c = g_MsnChar[s];
    SetSoldierBodyCells(s, 0);
    SetCellOccupied(c.cell[0], c.cell[1], c.cell[2], 0);
    c.cell[0] = c.prevCell[0] = x;
    c.cell[1] = c.prevCell[1] = y;
    c.cell[2] = c.prevCell[2] = l;
    PlaceCharacterAtCell(s, x, y, l);
    SetCellOccupied(x, y, l, 1);
    SetSoldierBodyCells(s, 1);
}

// A vehicle with its centre on the cell, empty, one shell loaded.
bool PutVehicle(int16_t x, int16_t y, int16_t l) {
    const int16_t v = FindFreeVehicleSlot();
    // One slot stays free: a shot of a vehicle's gun needs it.
    if (v < 0 || v == kVehicleSlots - 1) return false;
    Vehicle& p = g_Vehicles[v];
    p = Vehicle{};
    p.inUse = 0;
    p.ammo = 1;
    p.loaded = 1;
    p.crewCount = 0;
    for (int16_t& m : p.crew) m = -1;
    for (VehicleCell& cell : p.cells) cell.cell = -1;
    p.cells[kVehicleCentre].cell = PackCellIndex(x, y, l);
    return true;
}

// Whether any present soldier of the side sees the soldier.
bool SideSees(int32_t side, int16_t target) {
    for (int16_t a = 0; a < kMissionSlots; ++a)
        if (g_MsnChar[a].team == side && IsSoldierPresent(a) && SightMatrix[a][target] > 0) return true;
    return false;
}

// The living enemies the soldier does not see.
uint64_t UnseenEnemies(int16_t s) {
    uint64_t m = 0;
    const int16_t side = g_MsnChar[s].team;
    for (int16_t e = 0; e < kMissionSlots; ++e)
        if (g_MsnChar[e].team != side && g_MsnChar[e].team >= 0 && IsSoldierPresent(e) && g_MsnChar[e].damage < 80 &&
            SightMatrix[s][e] <= 0)
            m |= 1ULL << e;
    return m;
}

void Face(int16_t s, int16_t dir) {
    g_MsnChar[s].facing = dir;
    SyncPlacementFacing(s, dir);
}

int16_t Toward(int16_t from, int16_t to) {
    const MsnChar& a = g_MsnChar[from];
    const MsnChar& b = g_MsnChar[to];
    return DirectionTo(a.cell[0], a.cell[1], a.cell[2], b.cell[0], b.cell[1], b.cell[2]);
}

// A cell a soldier may be put on: in the playable area, walkable, nobody and no
// vehicle in it.
bool FreeCell(int16_t x, int16_t y, int16_t l) {
    // Off the playable area nobody walks, though its cells may be open
    // ground: a start line one cell in from the edge has it beside it.
    return InPlayableArea(x, y) && IsCellWalkable(x, y, l) &&
           FindCharacterAtCell(x, y, l) < 0 && !(CellFlagsAt(x, y, l) & CELL_VEHICLE) && FindVehicleNear(x, y, l, 0) < 0;
}

// A free cell two cells or more inside the playable area: the first turn's
// walk and its hidden enemy stay clear of the edge, where a walk the path
// search bends round anything in the way would leave the area.
bool InnerFreeCell(int16_t x, int16_t y, int16_t l, bool inner = true) {
    return (!inner || (InPlayableArea(x - 2, y - 2) && InPlayableArea(x + 2, y + 2))) && FreeCell(x, y, l);
}

// Whether a soldier at (x, y, l) can walk `cells` steps in direction dir,
// staying well inside the playable area unless `inner` is false.
bool ClearWay(int16_t s, int16_t x, int16_t y, int16_t l, int16_t dir, int cells, bool inner) {
    for (int k = 0; k < cells; ++k) {
        int16_t nx = -1, ny = -1, nl = -1;
        if (!SB_CanStep(x, y, l, dir, 1, &nx, &ny, &nl, s) || nl != l || !InnerFreeCell(nx, ny, nl, inner)) return false;
        x = nx, y = ny;
    }
    return true;
}

// Puts `lurker` where the side's rifleman's first orders of the kind `job`
// meet him unseen: for the walk, ahead of the way with the rifleman turned
// from it, so that the turn his move begins with shows him; for the shot
// and the throw, behind the rifleman on the line to the target (four cells
// back along the way), or where the grenade falls or beside it. He watches the
// rifleman; any other soldier of the side who would see him is turned
// away. True when a cell was found where nobody of the side sees him and,
// for the walk, the turned rifleman does. The way is the rifleman's: his
// walk goes along it, his shot and throw the other way.
bool HideFor(int32_t side, int16_t rifleman, int16_t lurker, int job, int way, bool inner) {
    const int16_t dx = kStep[way][0], dy = kStep[way][1];
    const MsnChar& r = g_MsnChar[rifleman];
    const int16_t px = r.cell[0], py = r.cell[1], pl = r.cell[2];
    const int16_t riflemanFacing = GameDirection(job == kWalkKind ? way + 4 : way);
    struct Spot {
        int along, across;
    };
    std::vector<Spot> spots;
    if (job == kWalkKind) {
        for (int along = 3; along <= 12; ++along)
            for (int across : {0, 1, -1, 2, -2}) spots.push_back({along, across});
        if (!ClearWay(rifleman, px, py, pl, GameDirection(way), 2, inner)) return false;
    } else if (job == kFireKind) {
        spots = {{-2, 0}, {-3, 0}, {-1, 0}};
    } else {
        spots = {{-4, 0}, {-3, 0}, {-4, 1}, {-4, -1}, {-5, 0}, {-3, 1}, {-3, -1}};
    }
    const MsnChar& was = g_MsnChar[lurker];
    const int16_t ox = was.cell[0], oy = was.cell[1], ol = was.cell[2];
    const int16_t oFacing = was.facing, rFacing = r.facing;
    for (const Spot& spot : spots) {
        // Across the way: its direction turned a quarter.
        const int16_t x = int16_t(px + spot.along * dx - spot.across * dy);
        const int16_t y = int16_t(py + spot.along * dy + spot.across * dx);
        if (!InnerFreeCell(x, y, pl, inner)) continue;
        MoveSoldier(lurker, x, y, pl);
        RefreshBlocking(ox, oy, ol);
        RefreshBlocking(x, y, pl);
        Face(rifleman, riflemanFacing);
        Face(lurker, Toward(lurker, rifleman));
        RefreshSightMatrix();
        for (int16_t a = 0; a < kMissionSlots; ++a)
            if (a != rifleman && g_MsnChar[a].team == side && IsSoldierPresent(a) && SightMatrix[a][lurker] > 0)
                Face(a, int16_t((Toward(a, lurker) + 4) % 8));
        RefreshSightMatrix();
        bool ok = !SideSees(side, lurker);
        if (ok && job == kWalkKind) {
            Face(rifleman, GameDirection(way));
            ok = CanSeeSoldier(rifleman, lurker) > 0;
            Face(rifleman, riflemanFacing);
        }
        if (ok) return true;
        MoveSoldier(lurker, ox, oy, ol);
        RefreshBlocking(x, y, pl);
        RefreshBlocking(ox, oy, ol);
        Face(lurker, oFacing);
    }
    Face(rifleman, rFacing);
    RefreshSightMatrix();
    return false;
}

// The log's line for the order written into the record.
void SayOrder(int32_t turn, int32_t side, const TeamRecord* t, std::string* said) {
    char line[96];
    std::snprintf(line, sizeof line, "ORDER %d side %d soldier %d code %d", int(turn), int(side), int(t->soldier),
                  int(t->action));
    *said += (said->empty() ? "" : "\n") + std::string(line);
}

}  // namespace

void Reset() {
    g_orders.clear();
    g_orderedSide = g_orderedTurn = -1;
    g_weaponPresses = 0;
    g_given = Given{};
    g_stations.fill(Stations{});
}

void LayOutStations() {
    std::vector<int32_t> sides;
    for (int32_t side = 0; side < kSides; ++side) {
        if (!g_TeamTable[side].inPlay) continue;
        const Stations& st = RolesOf(side);
        if (st.soldier[kFighter] >= 0) sides.push_back(side);
    }
    for (int32_t side : sides) {
        const Stations& st = g_stations[size_t(side)];
        // The sapper: a door in the wall he faces turned to 1 (the wall of
        // his cell on its y-min edge), wire in the wall on his 7 side (the
        // x-min edge), cutters and a charge.
        const int16_t sapper = st.soldier[kSapper];
        const MsnChar& c = g_MsnChar[sapper];
        if (MapCell* cell = CellAt(c.cell[0], c.cell[1], c.cell[2])) {
            cell->slot[2] = kClosedDoorRight;
            cell->slot[1] = kWireInWall;
            RefreshBlocking(c.cell[0], c.cell[1], c.cell[2]);
        }
        Carry(sapper, kCatEquipment, kEquipmentWireCutters);
        Carry(sapper, kCatExplosives, kSapperCharge);
        // The rifleman: two more loads for the weapon in his hand, so that
        // every kind of shot still has rounds late in the game.
        const int16_t rifleman = st.soldier[kRifleman];
        const int16_t held = g_MsnChar[rifleman].heldItem;
        if (GetItemCategory(held) == kCatFirearms)
            for (int k = 0; k < 2; ++k) Carry(rifleman, kCatAmmo, GetFirearmAmmoType(GetItemDefIndex(held)));
    }
    // In pairs of sides, the second's fighter beside the first's sapper (a
    // step away, no wall between), to attack him in the first game turn.
    for (size_t i = 0; i + 1 < sides.size(); i += 2) {
        Stations& first = g_stations[size_t(sides[i])];
        Stations& second = g_stations[size_t(sides[i + 1])];
        const int16_t fighter = second.soldier[kFighter];
        int16_t x, y, l;
        if (!FreeNeighbour(first.soldier[kSapper], 2, &x, &y, &l)) continue;
        const MsnChar& was = g_MsnChar[fighter];
        const int16_t ox = was.cell[0], oy = was.cell[1], ol = was.cell[2];
        MoveSoldier(fighter, x, y, l);
        RefreshBlocking(ox, oy, ol);
        RefreshBlocking(x, y, l);
        second.foe = first.soldier[kSapper];
    }
    // A vehicle beside every fighter.
    for (int32_t side : sides) {
        int16_t x, y, l;
        if (FreeNeighbour(g_stations[size_t(side)].soldier[kFighter], 6, &x, &y, &l)) PutVehicle(x, y, l);
    }
    // Each side's rifleman meets the next side's fourth soldier, unseen, in
    // his first turn: the sides take the walk, the throw and the shot in turn.
    static const int kJobs[3] = {kWalkKind, kThrowKind, kFireKind};
    for (size_t i = 0; sides.size() > 1 && i < sides.size(); ++i) {
        Stations& a = g_stations[size_t(sides[i])];
        const int16_t lurker = g_stations[size_t(sides[(i + 1) % sides.size()])].soldier[kLurker];
        if (lurker < 0) continue;
        const int job = kJobs[i % 3];
        // The turn's own way first, then the others; well inside the
        // playable area first, then anywhere in it.
        for (bool inner : {true, false})
            for (int k = 0; k < 8 && a.job < 0; ++k) {
                const int way = (sides[i] + k) % 8;
                if (HideFor(sides[i], a.soldier[kRifleman], lurker, job, way, inner))
                    a.job = job, a.jobWay = way, a.hidden = lurker;
            }
        // A throw may miss: the thrower has grenades to try again.
        if (a.job == kThrowKind)
            if (const int16_t grenade = CarriedExplosive(a.soldier[kRifleman]); grenade >= 0)
                for (int k = 0; k < 2; ++k) Carry(a.soldier[kRifleman], kCatExplosives, grenade);
        if (a.job < 0) std::printf("LAYOUT side %d: no cell for an unseen enemy of kind %d\n", int(sides[i]), job);
    }
    // A side's own enemy, laid out later beside another rifleman, may see
    // the one laid out for it: he is turned away, and a job whose enemy the
    // side still sees is dropped.
    for (int round = 0; round < 3; ++round) {
        RefreshSightMatrix();
        for (int32_t side : sides) {
            Stations& a = g_stations[size_t(side)];
            if (a.job < 0) continue;
            for (int16_t m = 0; m < kMissionSlots; ++m)
                if (m != a.soldier[kRifleman] && g_MsnChar[m].team == side && IsSoldierPresent(m) &&
                    SightMatrix[m][a.hidden] > 0)
                    Face(m, int16_t((Toward(m, a.hidden) + 4) % 8));
        }
    }
    RefreshSightMatrix();
    for (int32_t side : sides) {
        Stations& a = g_stations[size_t(side)];
        if (a.job < 0 || !SideSees(side, a.hidden)) continue;
        std::printf("LAYOUT side %d: its unseen enemy of kind %d is seen\n", int(side), a.job);
        a.job = -1;
    }
    RulesCombat().RefreshSightMatrix();
    UpdateTeamVisibility(0);
    UpdateLocalTeamVisibility();
}

void NextOrder(int32_t side, int32_t turn, TeamRecord* t, std::string* said) {
    said->clear();
    Stations& st = RolesOf(side);
    // The order before has run on every machine by now: it was carried out
    // when it cost its soldier action points (a fight: either fighter).
    if (g_given.kind) {
        const MsnChar* was = MsnCharAt(g_given.soldier);
        const MsnChar* other = MsnCharAt(g_given.other);
        const bool done = (was && was->ap < g_given.ap) ||
                          (other && (other->ap < g_given.otherAp || other->damage != g_given.otherDamage));
        *said = std::string("EFFECT ") + (done ? "done " : "refused ") + g_given.kind;
        if (done) NoteDone(st, g_given.kind, g_given.soldier);
        // A move that ended short as the side noticed someone new.
        const TeamRecord* own = TeamAt(side);
        if (g_given.move && was && own && (own->noticedMask & ~g_given.noticed) &&
            (was->cell[0] != g_given.to[0] || was->cell[1] != g_given.to[1] || was->cell[2] != g_given.to[2]))
            *said += "\nEFFECT done sighted stop";
        // A shot or a throw that hurt an enemy its soldier did not see.
        for (int16_t e = 0; g_given.shot && e < kMissionSlots; ++e)
            if (((g_given.unseen >> e) & 1u) && g_MsnChar[e].damage > g_given.damage[size_t(e)]) {
                *said += "\nEFFECT done unseen hit";
                st.hiddenHit = true;
                break;
            }
    }
    g_given = Given{};
    // A charge set before that is no longer armed where it lay has gone off.
    if (st.charge >= 0) {
        const ItemInstance& it = g_ItemTable[st.charge];
        if (!(it.category == 2 && it.state == 1 && it.locKind == kItemOnCell && it.location == st.chargeCell)) {
            st.charge = -1;
            *said += std::string(said->empty() ? "" : "\n") + "EFFECT done blow";
        }
    }
    if (t->reactionTurn) {
        *said += std::string(said->empty() ? "" : "\n") + "EFFECT done reaction";
        t->action = ACTION_ENDTURN;
        return;
    }
    const int way = (turn + side) % 8;
    if (g_orderedSide != side || g_orderedTurn != turn) {
        g_orderedSide = side;
        g_orderedTurn = turn;
        // The rifleman is the soldier selected, or the first on foot when
        // he sits in a vehicle.
        st.soldier[kRifleman] = t->soldier;
        for (int16_t s = 0; s < kMissionSlots && !Standing(st.soldier[kRifleman]); ++s)
            if (g_MsnChar[s].team == side && Standing(s)) st.soldier[kRifleman] = s;
        g_orders.clear();
        g_weaponPresses = 0;
        // A first turn with an enemy laid out for it begins with that kind
        // alone, before anybody of the side has turned to see him;
        // otherwise the kind of the turn, and before it the first kind the
        // game has not yet carried out for this side (refused by the draws,
        // the ground or the points left), given again, after the stations.
        if (turn == 0 && st.job >= 0) {
            PlanRifleman(st.job, st.jobWay);
            // A walk stopped by the enemy coming into sight goes on in his
            // sight: each step may draw his reaction.
            if (st.job == kWalkKind)
                g_orders.push_back({ACTION_MOVE, int16_t(2 * kStep[st.jobWay][0]), int16_t(2 * kStep[st.jobWay][1]),
                                    "walk on"});
            PlanStations(st, way);
        } else {
            // A throw or shot that missed the enemy laid out for it is made
            // again at him while he stays unseen, as a player would try
            // again where he heard him.
            const MsnChar* hidden = MsnCharAt(st.hidden);
            if ((st.job == kThrowKind || st.job == kFireKind) && !st.hiddenHit && hidden &&
                IsSoldierPresent(st.hidden) && hidden->damage < 80 && !SideSees(side, st.hidden)) {
                if (st.job == kThrowKind)
                    g_orders.push_back({ACTION_GRENADE, 0, 0, "throw", kRifleman, Aim::Hidden});
                else
                    g_orders.insert(g_orders.end(),
                                    {{ACTION_LOAD}, {ACTION_FIRE_GUN, 0, 0, "fire", kRifleman, Aim::Hidden}});
            }
            PlanStations(st, way);
            const int kind = (turn + side) % kRiflemanKinds;
            for (int k = 0; k < kRiflemanKinds; ++k) {
                const int missing = (side + k) % kRiflemanKinds;
                if (st.riflemanDone[missing]) continue;
                if (missing != kind) PlanRifleman(missing, way);
                break;
            }
            PlanRifleman(kind, way);
        }
    }
    // An order whose soldier is gone (fallen, or in a vehicle while the
    // order wants him on foot) is left out.
    while (!g_orders.empty()) {
        const Order& o = g_orders.front();
        const int16_t s = st.soldier[o.who];
        const bool inVehicle = GetCharacterPlacementType(s) == kPlacementInVehicle;
        if (MsnCharAt(s) && IsPlacementSlotUsed(s) && g_MsnChar[s].damage < 80 &&
            (o.code == ACTION_FIRE_TANK || !inVehicle))
            break;
        g_orders.pop_front();
    }
    if (g_orders.empty()) {
        t->soldier = st.soldier[kRifleman];
        t->action = ACTION_ENDTURN;
        return;
    }
    const Order o = g_orders.front();
    t->soldier = st.soldier[o.who];
    const MsnChar* c = MsnCharAt(t->soldier);
    if (WantsGunTaken(o.code, t->soldier)) {
        ++g_weaponPresses;
        t->action = ACTION_CHANGE_WEAPON;
        t->targetX = c->cell[0], t->targetY = c->cell[1], t->targetZ = c->cell[2];
        t->targetSoldier = t->soldier;
        t->explosive = -1;
        SayOrder(turn, side, t, said);
        return;
    }
    g_orders.pop_front();
    g_weaponPresses = 0;
    t->action = o.code;
    t->direction = o.direction >= 0 ? o.direction : int16_t(way);
    t->targetX = int16_t(c->cell[0] + o.dx);
    t->targetY = int16_t(c->cell[1] + o.dy);
    t->targetZ = c->cell[2];
    t->targetSoldier = t->soldier;   // first aid on himself unless an enemy is the target
    t->explosive = -1;
    t->fuse = kChargeFuse;
    if (o.code == ACTION_GRENADE || o.code == ACTION_EXPLODE)
        t->explosive = o.explosive >= 0 ? (CarriesExplosive(t->soldier, o.explosive) ? o.explosive : int16_t(-1))
                                        : CarriedExplosive(t->soldier);
    if (o.aim == Aim::Foe) {
        const int16_t enemy = st.foe;
        if (const MsnChar* e = MsnCharAt(enemy)) {
            t->targetX = e->cell[0];
            t->targetY = e->cell[1];
            t->targetZ = e->cell[2];
            t->targetSoldier = enemy;
        }
    } else if (o.aim == Aim::Hidden) {
        if (const MsnChar* e = MsnCharAt(st.hidden)) {
            t->targetX = e->cell[0];
            t->targetY = e->cell[1];
            t->targetZ = e->cell[2];
        }
    } else if (o.aim == Aim::Vehicle) {
        int16_t vx, vy, vl;
        const int16_t v = FindVehicleNear(c->cell[0], c->cell[1], c->cell[2], 1);
        if (v >= 0 && GetVehicleCell(v, &vx, &vy, &vl)) t->targetX = vx, t->targetY = vy, t->targetZ = vl;
    }
    // A target off the map would make the others refuse the record.
    t->targetX = std::clamp<int16_t>(t->targetX, 0, kMapWidth - 1);
    t->targetY = std::clamp<int16_t>(t->targetY, 0, kMapHeight - 1);
    // An order the game cannot take as given (no explosive) is a look.
    if ((o.code == ACTION_GRENADE || o.code == ACTION_EXPLODE) && t->explosive < 0) t->action = ACTION_LOOK;
    if (t->action == o.code && o.kind) {
        g_given = Given{o.kind, t->soldier, c->ap};
        g_given.move = o.code == ACTION_MOVE;
        g_given.shot = o.code == ACTION_FIRE_GUN || o.code == ACTION_GRENADE;
        g_given.to[0] = t->targetX, g_given.to[1] = t->targetY, g_given.to[2] = t->targetZ;
        if (const TeamRecord* own = TeamAt(side)) g_given.noticed = own->noticedMask;
        if (g_given.shot) {
            g_given.unseen = UnseenEnemies(t->soldier);
            for (int16_t e = 0; e < kMissionSlots; ++e) g_given.damage[size_t(e)] = g_MsnChar[e].damage;
        }
        if (o.code == ACTION_HAND_TO_HAND && t->targetSoldier != t->soldier) {
            g_given.other = t->targetSoldier;
            g_given.otherAp = g_MsnChar[t->targetSoldier].ap;
            g_given.otherDamage = g_MsnChar[t->targetSoldier].damage;
        }
    }
    SayOrder(turn, side, t, said);
}

}  // namespace orderscript
