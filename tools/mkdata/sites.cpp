// The sample sites. Every one is laid on a new map of its size with the
// builder's tools: ground, walls, doors and windows, trees, crates, hedges,
// wire, tank traps and wrecks. Each keeps the squad's start out of sight of
// the posts (trees, walls and buildings between them), so a squad is found
// by moving, not standing.
#include "mkdata/sites.h"

namespace mkdata {
namespace {

using namespace tiles;

void Road(Design& d, Area a) { d.Ground(kRoad, a); }
void Water(Design& d, Area a) { d.Ground(kWater, a); }
void Planks(Design& d, Area a, int16_t level = 0) { d.Ground(kPlanks, a, level); }
// Slopes rising towards a compass direction 0..7 (N, NE, E, SE, S, SW, W, NW).
void Slope(Design& d, Area a, int16_t towards) { d.Ground(int16_t(kSlopeFirst + towards), a); }

void Trees(Design& d, std::initializer_list<Spot> at) {
    for (const Spot& s : at) d.Object(kTree, s.x, s.y);
}
void Crates(Design& d, std::initializer_list<Spot> at) {
    for (const Spot& s : at) d.Object(kCrate, s.x, s.y);
}
void Traps(Design& d, std::initializer_list<Spot> at) {
    for (const Spot& s : at) d.Object(kTankTrap, s.x, s.y);
}
void Rubble(Design& d, std::initializer_list<Spot> at) {
    for (const Spot& s : at) d.Object(kToppledTrap, s.x, s.y);
}
// A row of trees along x (or y) from a to b, skipping the gaps.
void TreeRow(Design& d, int16_t y, int16_t x0, int16_t x1, std::initializer_list<int16_t> gaps = {}) {
    for (int16_t x = x0; x <= x1; ++x) {
        bool gap = false;
        for (int16_t g : gaps) gap = gap || g == x;
        if (!gap) d.Object(kTree, x, y);
    }
}
void TreeColumn(Design& d, int16_t x, int16_t y0, int16_t y1, std::initializer_list<int16_t> gaps = {}) {
    for (int16_t y = y0; y <= y1; ++y) {
        bool gap = false;
        for (int16_t g : gaps) gap = gap || g == y;
        if (!gap) d.Object(kTree, x, y);
    }
}
// Hedges of three cells along x, starting at each x given.
void Hedges(Design& d, int16_t y, std::initializer_list<int16_t> starts) {
    for (int16_t x : starts) d.Object(kHedge, x, y);
}
// A wall around the cells of the area (an enclosure), with openings: each
// opening a cell on the north (0), east (1), south (2) or west (3) side,
// the wall there replaced by the given image.
struct Opening {
    int16_t side, at, image;
};
void Enclosure(Design& d, Area a, int16_t image, std::initializer_list<Opening> openings = {}) {
    d.NorthEdge(a.x0, a.x1, a.y0, image);
    d.NorthEdge(a.x0, a.x1, int16_t(a.y1 + 1), image);
    d.WestEdge(a.x0, a.y0, a.y1, image);
    d.WestEdge(int16_t(a.x1 + 1), a.y0, a.y1, image);
    for (const Opening& o : openings) {
        switch (o.side) {
        case 0: d.NorthEdge(o.at, o.at, a.y0, o.image); break;
        case 1: d.WestEdge(int16_t(a.x1 + 1), o.at, o.at, o.image); break;
        case 2: d.NorthEdge(o.at, o.at, int16_t(a.y1 + 1), o.image); break;
        default: d.WestEdge(a.x0, o.at, o.at, o.image); break;
        }
    }
}

// ---- The sites ------------------------------------------------------------------------------

// A pass between rising ground, a track along it, rocks, a stone hut and an
// abandoned tank with an empty gun.
void LayPass(Design& d) {
    Slope(d, {0, 0, 39, 1}, 0);
    Slope(d, {0, 28, 39, 29}, 4);
    Road(d, {0, 14, 39, 15});
    Crates(d, {{8, 6}, {9, 6}, {9, 7}, {20, 21}, {21, 21}, {31, 8}, {32, 9}, {14, 19}});
    d.Tank(18, 10, 0, 3);
    d.Building({26, 18, 29, 21}, 3);
    Trees(d, {{5, 20}, {6, 22}, {25, 5}, {34, 21}, {36, 19}, {12, 24}, {22, 24}, {24, 23}, {30, 24}, {14, 4}, {3, 9}});
}

// A coast road running north between the sea and the hillside, two houses
// above it and rocks along the shore.
void LayCoast(Design& d) {
    Water(d, {35, 0, 39, 29});
    Road(d, {29, 0, 30, 29});
    Slope(d, {0, 0, 3, 29}, 6);
    d.Building({10, 6, 14, 10}, 1);
    d.Building({12, 18, 16, 22}, 1);
    Crates(d, {{33, 5}, {33, 6}, {34, 12}, {33, 19}, {34, 20}, {26, 8}, {22, 14}});
    TreeRow(d, 21, 8, 15, {12});
    Trees(d, {{7, 3}, {8, 14}, {6, 25}, {20, 3}, {24, 16}, {18, 12}, {31, 26}, {17, 27}});
}

// A village street east to west, a lane crossing it, five houses and a well.
// No house is blacked out: the squad passes them and looks in through their
// windows, and the floor shows as in the houses of the missions before.
void LayVillage(Design& d) {
    Road(d, {0, 14, 39, 15});
    Road(d, {20, 0, 21, 29});
    d.Building({4, 5, 9, 9}, 2);
    d.Building({13, 5, 16, 8}, 2);
    d.Building({25, 4, 31, 10}, 2);
    d.Building({5, 19, 10, 24}, 0);
    d.Building({26, 19, 32, 24}, 0);
    Crates(d, {{17, 17}, {18, 17}, {17, 18}, {35, 12}, {36, 11}});
    Trees(d, {{12, 13}, {24, 13}, {33, 13}, {14, 17}, {24, 17}, {36, 17}, {2, 12}, {16, 25}, {35, 25}, {1, 3}, {36, 4}});
}

// A hill crowned by a ruined monastery: terraces below it, a wood at its foot.
void LayMonastery(Design& d) {
    d.Building({14, 3, 25, 10}, 2);
    // The ruin: broken wall where the shells came through.
    d.NorthEdge(16, 17, 3, kBrokenWall);
    d.WestEdge(26, 5, 6, kBrokenWall);
    d.NorthEdge(22, 23, 11, kBrokenWall);
    Rubble(d, {{17, 4}, {23, 9}, {15, 8}});
    Slope(d, {0, 12, 39, 12}, 0);
    Slope(d, {0, 18, 39, 18}, 0);
    Crates(d, {{6, 14}, {7, 14}, {12, 15}, {27, 15}, {28, 15}, {33, 14}, {9, 20}, {30, 21}});
    // A tank the Germans left on the hillside, and a burnt-out hull.
    d.Tank(34, 18, 2, 5);
    d.Hull(4, 20, 3);
    TreeRow(d, 24, 2, 37, {9, 10, 19, 20, 29, 30});
    Trees(d, {{4, 5}, {34, 6}, {36, 9}, {2, 16}, {37, 16}});
}

// A beach under dunes: the sea in the west, wire and tank traps above the
// tide line, a bunker behind the dunes.
void LayBeach(Design& d) {
    Water(d, {0, 0, 5, 29});
    // The dune's foot, broken where the squad's yard stands: a soldier
    // placed on a slope inside the yard's walls could step off it nowhere
    // (its landward side rides half a level up, the walls close the rest).
    Slope(d, {9, 0, 9, 18}, 2);
    Slope(d, {9, 23, 9, 29}, 2);
    for (int16_t y = 0; y < 30; ++y)
        if (y % 6 != 3) d.WestEdge(11, y, y, kWire);
    Traps(d, {{13, 4}, {13, 9}, {13, 16}, {13, 22}, {14, 12}, {14, 26}});
    d.Building({26, 12, 30, 16}, 1);
    // A crate before the yard's opening, with the tank trap south of it
    // the cover a soldier stepping through the wire kneels behind.
    Crates(d, {{22, 10}, {22, 18}, {34, 8}, {35, 21}, {13, 20}});
    TreeRow(d, 6, 17, 24, {20});
    TreeRow(d, 23, 17, 24, {21});
    Trees(d, {{33, 3}, {37, 12}, {36, 26}, {7, 27}, {8, 2}});
}

// Fields of the bocage: high tree rows with gaps, a lane, a farm.
void LayBocage(Design& d) {
    Road(d, {20, 0, 21, 29});
    TreeRow(d, 10, 0, 39, {8, 9, 20, 21, 30});
    TreeRow(d, 20, 0, 39, {5, 20, 21, 32, 33});
    TreeColumn(d, 12, 0, 9, {4});
    TreeColumn(d, 28, 11, 19, {15});
    d.Building({31, 2, 36, 6}, 3);
    d.Building({31, 13, 35, 16}, 3, 2, true);
    Crates(d, {{24, 4}, {16, 14}, {6, 25}});
}

// A walled compound: a gate in its south wall, wire around it, a watch
// tower, barracks and the headquarters.
void LayCompound(Design& d) {
    Enclosure(d, {10, 5, 33, 21}, kWall, {{2, 21, kOpenDoor}, {2, 22, kOpenDoor}});
    for (int16_t x = 8; x <= 35; ++x)
        if (x != 21 && x != 22) d.NorthEdge(x, x, 25, kWire);
    d.Building({12, 7, 13, 8}, 2, 2);
    d.Building({24, 7, 31, 11}, 2);
    d.Building({14, 14, 19, 18}, 1, 2, true);
    Crates(d, {{27, 15}, {28, 15}, {27, 16}, {30, 18}, {12, 19}});
    Traps(d, {{15, 27}, {27, 27}, {24, 23}});
    Trees(d, {{3, 4}, {4, 17}, {37, 9}, {38, 20}, {6, 27}, {35, 27}});
}

// A farm the Germans took from the Allies: the farmhouse, a barn, sheds
// and a yard of supplies behind a hedge.
void LayFarm(Design& d) {
    Road(d, {0, 24, 39, 25});
    Road(d, {18, 18, 19, 23});
    d.Building({14, 8, 23, 15}, 2, 2, true);
    d.Building({27, 6, 33, 11}, 3);
    d.Building({4, 9, 8, 13}, 1);
    Crates(d, {{26, 14}, {27, 14}, {28, 14}, {26, 15}, {10, 5}, {11, 5}});
    Hedges(d, 19, {2, 6, 10, 24, 28, 32});
    Trees(d, {{2, 3}, {36, 3}, {37, 15}, {1, 15}, {12, 27}, {30, 27}});
}

// A harbour: the basin in the north with a pier, the quay, warehouses.
void LayHarbour(Design& d) {
    Water(d, {0, 0, 39, 6});
    Planks(d, {18, 1, 20, 6});
    Road(d, {0, 7, 39, 8});
    Road(d, {0, 20, 39, 21});
    d.Building({3, 11, 10, 16}, 0, 2, true);
    d.Building({14, 11, 23, 16}, 0);
    d.Building({27, 11, 34, 16}, 0, 2, true);
    Crates(d, {{2, 9}, {3, 9}, {12, 9}, {25, 9}, {26, 9}, {36, 9}, {37, 9}});
    Trees(d, {{5, 24}, {11, 26}, {25, 25}, {32, 24}, {37, 27}});
    TreeRow(d, 18, 12, 25, {18, 19});
}

// A quarter of the city: streets in a grid, houses on every block, a
// square with trees in the middle.
void LayCity(Design& d) {
    Road(d, {0, 9, 39, 10});
    Road(d, {0, 19, 39, 20});
    Road(d, {12, 0, 13, 29});
    Road(d, {26, 0, 27, 29});
    d.Building({2, 2, 9, 7}, 2, 2, true);
    d.Building({16, 2, 23, 7}, 2);
    d.Building({30, 2, 37, 7}, 2, 2, true);
    d.Building({2, 12, 9, 17}, 1);
    d.Building({30, 12, 37, 17}, 1);
    d.Building({2, 22, 9, 27}, 0);
    d.Building({16, 23, 23, 27}, 0, 2, true);
    d.Building({30, 22, 37, 27}, 0);
    Trees(d, {{16, 13}, {23, 13}, {16, 16}, {23, 16}});
    Crates(d, {{19, 14}, {20, 15}});
}

// A vineyard: rows of vines, a manor above them, a wood below.
void LayVineyard(Design& d) {
    d.Building({27, 2, 34, 7}, 2, 2, true);
    d.Building({8, 3, 11, 6}, 1);
    for (int16_t y = 10; y <= 21; y += 3) Hedges(d, y, {3, 7, 11, 15, 22, 26, 30, 34});
    Road(d, {19, 0, 20, 29});
    TreeRow(d, 24, 0, 39, {4, 19, 20, 33});
    Trees(d, {{2, 2}, {37, 10}, {37, 18}, {14, 1}});
}

// An airfield: the runway across it, two hangars, the tower, fuel stacks,
// burnt-out hulls by the runway and wire on its south side.
void LayAirfield(Design& d) {
    Road(d, {2, 13, 37, 16});
    d.Building({4, 3, 13, 9}, 2, 2, true);
    d.Building({26, 3, 35, 9}, 2, 2, true);
    d.Building({18, 20, 21, 23}, 1, 2);
    Crates(d, {{16, 4}, {17, 4}, {16, 5}, {17, 5}, {22, 4}, {23, 4}, {22, 5}});
    d.Hull(8, 19, 1);
    d.Hull(31, 19, 3);
    for (int16_t x = 0; x <= 39; ++x)
        if (x < 18 || x > 21) d.NorthEdge(x, x, 26, kWire);
    Trees(d, {{1, 1}, {38, 1}, {1, 28}, {38, 28}, {25, 28}, {14, 28}});
}

// A river across the middle, one bridge, a village on the far bank and a
// bunker at the bridge's east end.
void LayRiver(Design& d) {
    Water(d, {18, 0, 21, 29});
    Planks(d, {18, 14, 21, 15});
    Road(d, {0, 14, 17, 15});
    Road(d, {22, 14, 39, 15});
    d.Building({24, 10, 27, 12}, 2);
    d.Building({30, 4, 35, 8}, 2, 2, true);
    d.Building({30, 20, 35, 24}, 0);
    TreeColumn(d, 15, 0, 29, {5, 14, 15, 22});
    Trees(d, {{5, 4}, {8, 23}, {3, 12}, {37, 13}});
    Crates(d, {{23, 17}, {24, 17}, {10, 18}});
}

// A town in ruins: broken walls, rubble in the streets.
void LayRuins(Design& d) {
    Road(d, {0, 14, 39, 15});
    Road(d, {19, 0, 20, 29});
    d.Building({3, 3, 10, 9}, 2);
    d.NorthEdge(4, 6, 3, kBrokenWall);
    d.WestEdge(11, 5, 7, kBrokenWall);
    d.Building({24, 3, 33, 10}, 2, 2, true);
    d.NorthEdge(26, 27, 11, kBrokenWall);
    d.Building({4, 19, 11, 25}, 0);
    d.WestEdge(4, 20, 22, kBrokenWall);
    d.Building({25, 19, 34, 26}, 0);
    d.NorthEdge(28, 30, 19, kBrokenWall);
    Rubble(d, {{14, 13}, {15, 16}, {22, 12}, {23, 17}, {17, 6}, {21, 22}, {36, 14}, {8, 16}});
    Crates(d, {{14, 5}, {15, 5}, {36, 22}});
    Trees(d, {{16, 26}, {37, 2}});
}

// A mansion in its park: two storeys of rooms, a walled garden with
// hedges, a gate in the south wall, a gatehouse.
void LayMansion(Design& d) {
    Enclosure(d, {4, 3, 35, 24}, kWall, {{2, 19, kOpenDoor}, {2, 20, kOpenDoor}});
    d.Building({12, 5, 27, 11}, 2, 2);
    // The rooms: inner walls with doors.
    d.WestEdge(17, 5, 11, kWall);
    d.WestEdge(17, 8, 8, kOpenDoor);
    d.WestEdge(23, 5, 11, kWall);
    d.WestEdge(23, 8, 8, kOpenDoor);
    Hedges(d, 15, {7, 11, 26, 30});
    Hedges(d, 19, {7, 11, 26, 30});
    Trees(d, {{6, 6}, {32, 6}, {6, 22}, {33, 22}, {15, 21}, {24, 21}});
    d.Building({30, 26, 34, 28}, 0);
    Trees(d, {{2, 27}, {37, 27}, {1, 1}, {38, 1}});
}

// A radio station on its hill: the hut and its mast, wire all round with
// a way in on the south side, woods below. The hut, which the squad must
// reach, is not blacked out: its floor shows to the soldier who gets there.
void LayRadio(Design& d) {
    Slope(d, {12, 18, 27, 18}, 0);
    d.Building({17, 8, 22, 12}, 2);
    Crates(d, {{20, 5}, {20, 6}});   // the mast's footing
    Enclosure(d, {13, 4, 26, 15}, kWire, {{2, 19, kCutWire}, {2, 20, kCutWire}});
    TreeRow(d, 22, 0, 39, {7, 19, 20, 31});
    Trees(d, {{4, 5}, {35, 5}, {6, 14}, {33, 12}, {2, 18}, {37, 19}});
}

// A fuel dump: stacks of drums in rows inside wire, guard huts by the gate.
void LayDump(Design& d) {
    Enclosure(d, {7, 4, 32, 19}, kWire, {{2, 19, kCutWire}, {2, 20, kCutWire}});
    for (int16_t y = 6; y <= 16; y += 5) {
        Crates(d, {{10, y}, {11, y}, {12, y}, {15, y}, {16, y}, {17, y}});
        Crates(d, {{23, y}, {24, y}, {25, y}, {28, y}, {29, y}, {30, y}});
    }
    d.Building({14, 22, 17, 24}, 1);
    d.Building({23, 22, 26, 24}, 3);
    Road(d, {19, 20, 20, 29});
    Trees(d, {{3, 3}, {36, 3}, {2, 16}, {37, 14}, {5, 26}, {34, 26}});
}

// A rail yard: four tracks of wagons, the engine shed, a signal box.
void LayRailyard(Design& d) {
    for (int16_t y : {int16_t(9), int16_t(13), int16_t(17), int16_t(21)}) Road(d, {0, y, 39, y});
    for (int16_t y : {int16_t(9), int16_t(17)}) Crates(d, {{4, y}, {5, y}, {6, y}, {14, y}, {15, y}, {25, y}, {26, y}, {27, y}});
    for (int16_t y : {int16_t(13), int16_t(21)}) Crates(d, {{9, y}, {10, y}, {19, y}, {20, y}, {21, y}, {32, y}, {33, y}});
    d.Building({27, 2, 36, 6}, 2, 2, true);
    d.Building({8, 2, 10, 4}, 2, 2);
    d.Building({16, 25, 21, 27}, 0);
    Trees(d, {{2, 25}, {37, 26}, {24, 27}, {1, 2}});
}

// The computer's test range: a road and a pond, a house with an upper
// floor, a shed, crates and trees, slopes, a wire fence and a tank: an
// open field for every computer role.
void LayRange(Design& d) {
    Road(d, {0, 15, 39, 15});
    Water(d, {3, 21, 7, 25});
    // A house of two storeys: an upper floor over its inside, a roof above.
    d.Building({13, 7, 17, 11}, 2, 2);
    Planks(d, {13, 7, 17, 11}, 1);
    d.Building({25, 18, 27, 20}, 0, 1, true);   // a low shed
    Crates(d, {{7, 9}, {8, 9}, {11, 18}});
    Trees(d, {{21, 5}, {23, 6}, {3, 3}, {31, 23}});
    // A row of slopes of every direction, a wire fence, an empty tank.
    for (int16_t i = 0; i < 8; ++i) Slope(d, {int16_t(9 + i), 26, int16_t(9 + i), 26}, i);
    d.NorthEdge(35, 36, 12, kWire);
    d.Tank(31, 9, 0, 0);
    // A box of crates on all eight sides of (5, 18): whoever stands in it
    // can neither move nor wander.
    Crates(d, {{4, 17}, {5, 17}, {6, 17}, {4, 18}, {6, 18}, {4, 19}, {5, 19}, {6, 19}});
}

// The network groups' start lines, a cell in from the playable area's
// edges (west, east, north, south): for n points, every other cell from the
// edge's middle less n - 1 on, then back from there, a free cell between
// two soldiers of a group (the designer takes the first free ones).
std::vector<std::vector<Spot>> Edges(int16_t w, int16_t l, int16_t n) {
    std::vector<std::vector<Spot>> out(4);
    auto line = [n](int16_t size) {
        std::vector<int16_t> at;
        const int16_t start = int16_t(size / 2 - (n - 1));
        for (int16_t k = start; k <= size - 2; k = int16_t(k + 2)) at.push_back(k);
        for (int16_t k = int16_t(start - 2); k >= 1; k = int16_t(k - 2)) at.push_back(k);
        return at;
    };
    for (int16_t y : line(l)) {
        out[0].push_back({1, y});
        out[1].push_back({int16_t(w - 2), y});
    }
    for (int16_t x : line(w)) {
        out[2].push_back({x, 1});
        out[3].push_back({x, int16_t(l - 2)});
    }
    return out;
}

std::vector<Site> MakeSites() {
    std::vector<Site> s;
    // name, size, layer, squad, facing, goal, officer, facing, posts
    s.push_back({"pass", 40, 30, LayPass, {36, 23}, 7, {2, 14}, {10, 9}, 5,
                 {{{6, 12}, 5}, {{16, 6}, 3}, {{4, 17}, 1}, {{22, 17}, 7}, {{9, 4}, 5}, {{2, 8}, 3}, {{28, 11}, 3}}, {}});
    s.push_back({"coast", 40, 30, LayCoast, {24, 28}, 1, {30, 1}, {19, 13}, 1,
                 {{{25, 6}, 5}, {{16, 13}, 3}, {{32, 9}, 7}, {{8, 17}, 3}, {{23, 3}, 5}, {{31, 15}, 1}, {{28, 12}, 3}}, {}});
    s.push_back({"village", 40, 30, LayVillage, {0, 20}, 3, {38, 14}, {36, 13}, 3,
                 {{{22, 11}, 5}, {{30, 16}, 7}, {{18, 3}, 5}, {{33, 8}, 7}, {{23, 22}, 1}, {{11, 12}, 5}, {{16, 12}, 5}}, {}});
    s.push_back({"monastery", 40, 30, LayMonastery, {17, 28}, 1, {20, 6}, {21, 7}, 5,
                 {{{19, 13}, 5}, {{12, 13}, 5}, {{28, 13}, 5}, {{20, 16}, 7}, {{32, 4}, 6}, {{8, 9}, 4}, {{31, 1}, 1}, {{12, 8}, 3}}, {}});
    s.push_back({"beach", 40, 30, LayBeach, {6, 20}, 3, {28, 14}, {33, 14}, 7,
                 {{{24, 14}, 7}, {{23, 8}, 7}, {{23, 20}, 7}, {{31, 11}, 6}, {{31, 18}, 7}, {{36, 14}, 7}, {{19, 28}, 7}}, {}});
    s.push_back({"bocage", 40, 30, LayBocage, {17, 28}, 1, {33, 8}, {33, 8}, 5,
                 {{{9, 11}, 5}, {{20, 11}, 5}, {{30, 11}, 5}, {{24, 6}, 6}, {{5, 5}, 4}, {{36, 12}, 5}}, {}});
    s.push_back({"compound", 40, 30, LayCompound, {19, 28}, 1, {21, 16}, {17, 16}, 3,
                 {{{21, 19}, 5}, {{12, 10}, 5}, {{27, 13}, 5}, {{31, 18}, 6}, {{25, 6}, 4}, {{15, 12}, 3}, {{21, 14}, 3}}, {}});
    s.push_back({"farm", 40, 30, LayFarm, {17, 28}, 1, {18, 12}, {20, 11}, 5,
                 {{{18, 17}, 5}, {{25, 17}, 5}, {{11, 16}, 5}, {{30, 13}, 6}, {{6, 15}, 5}, {{34, 9}, 4}, {{25, 13}, 3}}, {}});
    s.push_back({"harbour", 40, 30, LayHarbour, {18, 28}, 1, {19, 3}, {19, 2}, 5,
                 {{{19, 9}, 5}, {{11, 18}, 5}, {{26, 18}, 5}, {{6, 8}, 3}, {{33, 8}, 7}, {{24, 10}, 6}, {{30, 8}, 5}}, {}});
    s.push_back({"city", 40, 30, LayCity, {11, 28}, 1, {19, 14}, {34, 9}, 6,
                 {{{13, 14}, 3}, {{19, 11}, 5}, {{26, 15}, 7}, {{20, 3}, 5}, {{33, 18}, 6}, {{8, 10}, 5}}, {}});
    s.push_back({"vineyard", 40, 30, LayVineyard, {18, 28}, 1, {30, 8}, {30, 8}, 5,
                 {{{19, 12}, 5}, {{11, 14}, 5}, {{28, 17}, 5}, {{9, 7}, 4}, {{36, 5}, 6}, {{24, 9}, 5}, {{22, 1}, 5}}, {}});
    s.push_back({"airfield", 40, 30, LayAirfield, {18, 28}, 1, {9, 10}, {29, 10}, 5,
                 {{{19, 17}, 5}, {{9, 12}, 5}, {{30, 12}, 5}, {{16, 7}, 4}, {{24, 6}, 4}, {{36, 11}, 6}}, {}});
    s.push_back({"river", 40, 30, LayRiver, {0, 17}, 3, {28, 14}, {33, 14}, 7,
                 {{{23, 13}, 7}, {{25, 17}, 7}, {{29, 9}, 7}, {{36, 18}, 7}, {{27, 2}, 6}, {{23, 25}, 0}, {{31, 17}, 1}}, {}});
    s.push_back({"ruins", 40, 30, LayRuins, {0, 15}, 3, {36, 15}, {37, 13}, 7,
                 {{{21, 12}, 7}, {{28, 16}, 7}, {{21, 24}, 7}, {{13, 9}, 4}, {{30, 12}, 6}, {{35, 4}, 5}, {{35, 9}, 4}}, {}});
    s.push_back({"mansion", 40, 30, LayMansion, {18, 28}, 1, {20, 8}, {20, 8}, 5,
                 {{{14, 13}, 5}, {{25, 13}, 5}, {{20, 17}, 5}, {{9, 9}, 4}, {{31, 9}, 4}, {{14, 8}, 3}, {{20, 12}, 3}}, {}});
    s.push_back({"radio", 40, 30, LayRadio, {18, 28}, 1, {19, 10}, {21, 10}, 5,
                 {{{19, 17}, 5}, {{15, 14}, 5}, {{24, 14}, 5}, {{14, 6}, 6}, {{25, 6}, 4}, {{20, 2}, 5}, {{18, 9}, 5}, {{24, 12}, 3}}, {}});
    s.push_back({"dump", 40, 30, LayDump, {18, 28}, 1, {20, 11}, {21, 8}, 5,
                 {{{19, 18}, 5}, {{13, 8}, 5}, {{27, 13}, 5}, {{9, 17}, 4}, {{31, 5}, 6}, {{20, 5}, 5}, {{19, 13}, 3}}, {}});
    s.push_back({"railyard", 40, 30, LayRailyard, {2, 28}, 1, {31, 8}, {33, 8}, 7,
                 {{{12, 15}, 5}, {{23, 11}, 6}, {{29, 19}, 6}, {{17, 7}, 4}, {{36, 14}, 7}, {{9, 6}, 3}}, {}});
    // The range's posts: a follower beside an assault soldier, a patroller,
    // a hider, a machine gunner, a medic beside a guard, a hunter and the
    // boxed-in soldier.
    s.push_back({"range", 40, 30, LayRange, {19, 22}, 1, {37, 15}, {12, 12}, 5,
                 {{{8, 5}, 5}, {{10, 6}, 5}, {{29, 3}, 1}, {{11, 3}, 5}, {{33, 13}, 7}, {{20, 8}, 5}, {{21, 8}, 5},
                  {{37, 25}, 7}, {{5, 18}, 3}}, {}});
    s.back().yard = false;   // the range's sides meet in the open
    // The beach yard's front wall has a door where the wire has its gap.
    // The city yard's front wall has a door onto the street running north
    // between the houses on either side of it.
    for (Site& site : s) {
        if (std::string(site.name) == "beach") site.frontOpening = 21;
        if (std::string(site.name) == "city") site.frontOpening = 12;
    }
    for (Site& site : s) site.groups = Edges(site.width, site.length, 8);
    return s;
}

}  // namespace

void LaySite(Design& d, const Site& site) {
    site.lay(d);
    if (!site.yard) return;
    // The squad's two rows of four, a cell of yard around them at the front
    // and the sides, the walls there; the rear column (or row) stays open
    // at both sides, the way out.
    const int16_t x = site.squad.x, y = site.squad.y;
    // Two storeys high: a standing soldier's eyes are above a wall of one.
    for (int16_t l = 0; l < 2; ++l) {
        switch (site.squadFacing) {
        case 1:   // north: the squad's back to the south edge
            d.NorthEdge(int16_t(x - 1), int16_t(x + 4), int16_t(y - 1), kWall, l);
            if (l == 0 && site.frontOpening >= 0)
                d.NorthEdge(site.frontOpening, site.frontOpening, int16_t(y - 1), kClosedDoor, l);
            d.WestEdge(int16_t(x - 1), int16_t(y - 1), y, kWall, l);
            d.WestEdge(int16_t(x + 5), int16_t(y - 1), y, kWall, l);
            break;
        case 3:   // east: its back to the west
            // The front opening is a door: shut, it hides the yard as the
            // wall does; a soldier walking out opens it.
            d.WestEdge(int16_t(x + 5), int16_t(y - 1), int16_t(y + 2), kWall, l);
            if (l == 0 && site.frontOpening >= 0)
                d.WestEdge(int16_t(x + 5), site.frontOpening, site.frontOpening, kClosedDoor, l);
            d.NorthEdge(int16_t(x + 1), int16_t(x + 4), int16_t(y - 1), kWall, l);
            d.NorthEdge(int16_t(x + 1), int16_t(x + 4), int16_t(y + 3), kWall, l);
            break;
        default:   // west: its back to the east
            d.WestEdge(int16_t(x - 1), int16_t(y - 1), int16_t(y + 2), kWall, l);
            d.NorthEdge(int16_t(x - 1), int16_t(x + 2), int16_t(y - 1), kWall, l);
            d.NorthEdge(int16_t(x - 1), int16_t(x + 2), int16_t(y + 3), kWall, l);
            break;
        }
    }
}

const std::vector<Site>& Sites() {
    static const std::vector<Site> kSites = MakeSites();
    return kSites;
}

const Site& SiteNamed(const std::string& name) {
    for (const Site& s : Sites())
        if (name == s.name) return s;
    return Sites().back();
}

}  // namespace mkdata
