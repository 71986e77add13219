// The map engine's definition files: the tile attributes "Data/defs.mas"
// and the assignments of the sample tile sets in Assign (ground, left and
// right walls, objects, and "cgendam", the damage set).
//
// Sub-cells: bit = 9 x layer + 3 x row + column, B_/M_/T_ the layer, then
// N NE E / NW M SE / W SW S by row. A left wall stands on the cell's x-min
// edge (column 0: N, NW, W), a right wall on its y-min edge (row 0: N, NE,
// E). A floor (B_M) directly above a cell makes that cell too low to stand
// in, so sample buildings put an upper floor two levels up.
#include <string>
#include <vector>

#include "mkdata/mkdata.h"

namespace mkdata {
namespace {

const char* const kFloor = "B_N B_NE B_E B_NW B_M B_SE B_W B_SW B_S";
const char* const kLeftEdge = "B_N B_NW B_W M_N M_NW M_W T_N T_NW T_W";
const char* const kRightEdge = "B_N B_NE B_E M_N M_NE M_E T_N T_NE T_E";

struct Record {
    int number;
    const char* comment;
    std::vector<std::string> lines;
};

std::string MasterDefs() {
    const std::string floor = kFloor, left = kLeftEdge, right = kRightEdge;
    std::vector<Record> records = {
        {0, "0 nothing", {"VISIBILITY 0"}},
        {1, "1 grass, flat", {"STOPMOVE " + floor, "STOPSIGHT " + floor, "MOVECOST 1", "DR 15"}},
        {2, "2 road", {"STOPMOVE " + floor, "STOPSIGHT " + floor, "MOVECOST 1", "DR 15"}},
        {3, "3 water: cannot be entered", {"NOTENTERABLE", "STOPMOVE " + floor, "DR 15"}},
    };
    static const char* const kSlopes[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    for (int i = 0; i < 8; ++i)
        records.push_back({4 + i,
                           nullptr,
                           {std::string("GRADIENT ") + kSlopes[i], "STOPMOVE " + floor + " M_M", "STOPSIGHT " + floor,
                            "MOVECOST 2", "DR 15"}});
    records[4].comment = "4..11 slopes rising to N, NE, E, SE, S, SW, W, NW";
    const std::vector<Record> rest = {
        {12, "12 left wall (x-min edge)", {"STOPMOVE " + left, "STOPSIGHT " + left, "PROTECTION 12", "DR 8"}},
        {13, "13 right wall (y-min edge)", {"STOPMOVE " + right, "STOPSIGHT " + right, "PROTECTION 12", "DR 8"}},
        {14, "14 closed door, left", {"STOPMOVE " + left, "STOPSIGHT " + left, "DR 4"}},
        {15, "15 open door, left: the lintel only", {"STOPSIGHT T_N T_NW T_W", "DR 4"}},
        {16, "16 window, left: breaks at any power", {"WINDOW", "STOPMOVE " + left, "STOPSIGHT B_N B_NW B_W", "PROTECTION 2", "DR 2"}},
        {17, "17 crate (centre object)", {"STOPMOVE B_M M_M", "STOPSIGHT B_M", "PROTECTION 8", "DR 5"}},
        {18, "18 tree", {"NOTENTERABLE", "STOPMOVE B_M M_M T_M", "STOPSIGHT M_M T_M", "PROTECTION 6", "DR 10"}},
        {19, "19 tank trap: stops a soldier, not his sight", {"STOPMOVE B_M M_M", "PROTECTION 4", "DR 4"}},
        {20, "20 cut wire, rubble, broken walls, a toppled tank trap", {"MOVECOST 3"}},
        {21, "21 palette icon", {"ICON"}},
        {22, "22 upper floor", {"STOPMOVE " + floor, "STOPSIGHT " + floor, "DR 15"}},
        {23, "23 closed door, right", {"STOPMOVE " + right, "STOPSIGHT " + right, "DR 4"}},
        {24, "24 open door, right: the lintel only", {"STOPSIGHT T_N T_NE T_E", "DR 4"}},
        {25, "25 window, right", {"WINDOW", "STOPMOVE " + right, "STOPSIGHT B_N B_NE B_E", "PROTECTION 2", "DR 2"}},
        {26, "26 ground under an upper floor: no centre, so a soldier can stand beneath it",
         {"STOPMOVE B_N B_NE B_E B_NW B_SE B_W B_SW B_S", "STOPSIGHT B_N B_NE B_E B_NW B_SE B_W B_SW B_S",
          "MOVECOST 1", "PROTECTION 15", "DR 15"}},
        {27, "27 smoke screen: sight through its centre dims by 5", {"STOPSIGHT M_M T_M", "VISIBILITY 5"}},
        {28, "28..31 inverted slopes N, E, S, W", {"INVERTED", "GRADIENT N", "STOPMOVE " + floor, "STOPSIGHT " + floor, "MOVECOST 2"}},
        {29, nullptr, {"INVERTED", "GRADIENT E", "STOPMOVE " + floor, "STOPSIGHT " + floor, "MOVECOST 2"}},
        {30, nullptr, {"INVERTED", "GRADIENT S", "STOPMOVE " + floor, "STOPSIGHT " + floor, "MOVECOST 2"}},
        {31, nullptr, {"INVERTED", "GRADIENT W", "STOPMOVE " + floor, "STOPSIGHT " + floor, "MOVECOST 2"}},
        {32, "32 barbed wire, left: a fence on the x-min edge", {"STOPMOVE B_N B_NW B_W M_N M_NW M_W", "DR 1"}},
        {33, "33 barbed wire, right: a fence on the y-min edge", {"STOPMOVE B_N B_NE B_E M_N M_NE M_E", "DR 1"}},
    };
    records.insert(records.end(), rest.begin(), rest.end());

    std::string text = "# defs.mas: tile attributes of the sample data root\n";
    for (const Record& r : records) {
        if (r.comment) text += std::string("# ") + r.comment + "\n";
        text += "EDIT " + std::to_string(r.number) + "\n";
        for (const std::string& l : r.lines) text += l + "\n";
    }
    return text + "END\n";
}

// The loaders read lines of up to 79 characters: every line here, comments
// too, stays within that.
std::string Assignments(const char* title, const std::vector<std::string>& lines) {
    std::string text = std::string("# ") + title + "\n";
    for (const std::string& l : lines) text += l + "\n";
    return text + "END OF FILE\n";
}

std::string GroundSet() {
    std::vector<std::string> lines = {"# 11 road, 12 water, 13..20 slopes, 21 upper floor,",
                                      "# 22 ground under a floor, 23..26 inverted slopes",
                                      "# 0 the outside tile, 1..10 the ground the engine reset fills",
                                      "0-10: DEF 1", "0-21: SNDTYPE 0", "11: DEF 2", "12: DEF 3"};
    for (int i = 0; i < 8; ++i) lines.push_back(std::to_string(13 + i) + ": DEF " + std::to_string(4 + i));
    lines.push_back("21: DEF 22");
    lines.push_back("22: DEF 26");
    for (int i = 0; i < 4; ++i) lines.push_back(std::to_string(23 + i) + ": DEF " + std::to_string(28 + i));
    lines.push_back("22-26: SNDTYPE 0");
    return Assignments("ground.asn: the ground set", lines);
}

// Walls: 0 wall, 1 closed door, 2 open door (each the other's special
// replacement; the closed door is the blank class the movement loop opens,
// the open one an ordinary wall class, so a soldier walking through it
// leaves it open and the door order shuts it again), 3 window, 4 broken wall, 5 broken window frame; 6 barbed
// wire, whose special replacement is 7, the cut wire. Wire stands in a wall
// slot, where a soldier facing the edge finds it; cut wire is no longer
// wire, so it cannot be cut twice.
std::string WallSet(const char* title, int wall, int closedDoor, int openDoor, int window, int wire) {
    const std::string w = std::to_string(wall), c = std::to_string(closedDoor), o = std::to_string(openDoor),
                      n = std::to_string(window), b = std::to_string(wire);
    return Assignments(title, {"0: DEF " + w, "0: TYPE 33", "0: DMG1LNK 4", "1: DEF " + c, "1: TYPE 32",
                               "1: SPECIALLNK 2", "2: DEF " + o, "2: TYPE 33", "2: SPECIALLNK 1", "3: DEF " + n,
                               "3: TYPE 33", "3: DMG1LNK 5", "4-5: DEF 20", "4-5: SNDTYPE 1", "6: DEF " + b,
                               "6: TYPE 35", "6: SPECIALLNK 7", "7: DEF 20"});
}

// Centre objects. No wire here: a soldier cuts only the wire in the wall
// slot he faces, so wire in a cell's centre could never be cut. The tank
// trap (2) stops him instead, and a blast topples it (3).
std::string ObjectSet() {
    return Assignments("objects.asn: crate, tree, tank trap, toppled tank trap, icon,",
                       {"# a hedge of three cells, vehicle part, smoke screen", "0: DEF 17", "0: FLAMMABLE", "1: DEF 18", "1: FLAMMABLE", "2: DEF 19", "2: DMG1LNK 3",
                        "3: DEF 20", "4: DEF 21", "5: MACROLNK 6 1 0 0",
                        "6: MACROLNK 7 1 0 0", "7: MACROLNK 5 -2 0 0", "5-7: DEF 17", "5-7: FLAMMABLE", "8: DEF 17",
                        "8: TYPE 37", "9: DEF 27"});
}

// A tank set: 0 the palette icon, 1..9 the body's cells in one ring, the
// centre first (the cell the brush is dropped on), then the footprint in
// row order.
std::string TankSet(const char* name) {
    static const int kCells[9][2] = {{1, 1}, {0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    std::vector<std::string> lines = {"0: DEF 21", "1-9: DEF 17", "1-9: TYPE 37"};
    for (int i = 0; i < 9; ++i) {
        const int j = (i + 1) % 9;
        lines.push_back(std::to_string(i + 1) + ": MACROLNK " + std::to_string(j + 1) + " " +
                        std::to_string(kCells[j][0] - kCells[i][0]) + " " + std::to_string(kCells[j][1] - kCells[i][1]) +
                        " 0");
    }
    return Assignments((std::string(name) + ".asn: the palette icon, then the tank body's nine cells").c_str(), lines);
}

bool AddText(std::vector<NamedFile>* out, const char* name, const std::string& text) {
    out->push_back({name, Bytes(text.begin(), text.end())});
    return true;
}

}  // namespace

bool MakeMapData(std::vector<NamedFile>* out) {
    return AddText(out, "Data/defs.mas", MasterDefs()) && AddText(out, "Assign/ground.asn", GroundSet()) &&
           AddText(out, "Assign/lwall.asn", WallSet("lwall.asn: walls on the x-min edge", 12, 14, 15, 16, 32)) &&
           AddText(out, "Assign/rwall.asn", WallSet("rwall.asn: walls on the y-min edge", 13, 23, 24, 25, 33)) &&
           AddText(out, "Assign/objects.asn", ObjectSet()) &&
           AddText(out, "Assign/cgendam.asn", Assignments("cgendam.asn: the damage set, 1 rubble", {"1: DEF 20"})) &&
           AddText(out, "Assign/sherman.asn", TankSet("sherman")) && AddText(out, "Assign/hellcat.asn", TankSet("hellcat")) &&
           AddText(out, "Assign/mk4.asn", TankSet("mk4")) && AddText(out, "Assign/tiger.asn", TankSet("tiger"));
}

}  // namespace mkdata
