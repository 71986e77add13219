// Maps made as a designer makes them in the scenario builder: File New
// with a size and the sample set "Msn01", then the builder's own edit tools
// (tiles, characters, tokens, reinforcement and start points, the mission
// exit, vehicles, items, blackout) and the store steps of its dialogs
// (Information Token, Popup Message, Reinforcements, Character Stats with
// its outfitting, Weapons Locker, Tank Settings, Mission Setup, Mission
// Completion). Nothing here writes a cell, a table or a soldier record
// itself.
//
// Coordinates are the map's own, counted from the playable area's
// north-west corner (0, 0); level 0 unless given.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "builder/dlg_store.h"
#include "mkdata/equipment.h"
#include "mkdata/mkdata.h"

namespace mkdata {

// The tile sets of "Sets/Msn01.set" as the set loader numbers them, and
// their images (objsets.cpp draws them, mapdata.cpp assigns them).
namespace tiles {
constexpr int16_t kGroundSet = 0, kLeftWallSet = 1, kRightWallSet = 2, kObjectSet = 3, kFirstTankSet = 4;
// Ground: 1..10 grass, 11 road, 12 water, 13..20 slopes rising to N, NE,
// E, SE, S, SW, W, NW, 21 planks (an upper floor).
constexpr int16_t kGrass = 1, kRoad = 11, kWater = 12, kSlopeFirst = 13, kPlanks = 21;
// Walls of either side: the edge a wall stands on is its tool's.
constexpr int16_t kWall = 0, kClosedDoor = 1, kOpenDoor = 2, kWindow = 3, kBrokenWall = 4, kBrokenWindow = 5,
                  kWire = 6, kCutWire = 7;
// Centre objects: the hedge is a ring of three cells along x.
constexpr int16_t kCrate = 0, kTree = 1, kTankTrap = 2, kToppledTrap = 3, kHedge = 5;
}  // namespace tiles

struct Area {
    int16_t x0, y0, x1, y1;   // both corners inside
};

// The builder's engine over a data root of its own: the object sets, the
// tile definitions and the equipment catalogue written to a temporary
// folder and loaded from there, the builder's map and rules hooks
// installed. Everything it changes outside the engine's tables is put back
// when it ends.
class Workshop {
public:
    Workshop();
    ~Workshop();
    Workshop(const Workshop&) = delete;
    Workshop& operator=(const Workshop&) = delete;
    bool Ready() const { return ready_; }

private:
    bool ready_ = false;
};

// One map in the making. Every step reports whether the builder did what
// was asked (a tool that refused a cell is a fault of the design).
class Design {
public:
    // File New: Map Size width x length, the set chooser's "Msn01". The
    // ground the new map is laid with is drawn from the seed.
    Design(int16_t width, int16_t length, uint32_t seed);
    bool Ok() const { return ok_; }
    const std::string& Fault() const { return fault_; }
    int16_t Width() const { return width_; }
    int16_t Length() const { return length_; }
    // Map coordinates of a design cell.
    int16_t X(int16_t x) const;
    int16_t Y(int16_t y) const;

    // ---- Tiles: tool 0 ground, 1 left wall (x-min edge), 2 right wall
    // (y-min edge), 3 centre object; the image of its set.
    void Tiles(int16_t tool, int16_t set, int16_t image, Area a, int16_t level = 0);
    void Ground(int16_t image, Area a, int16_t level = 0) { Tiles(0, tiles::kGroundSet, image, a, level); }
    void Object(int16_t image, int16_t x, int16_t y) { Tiles(3, tiles::kObjectSet, image, {x, y, x, y}); }
    // Deletes with a tool over an area.
    void Erase(int16_t tool, Area a, int16_t level = 0);
    // A wall line along the west (x-min) edges of the cells x, y0..y1, or
    // the north (y-min) edges of x0..x1, y.
    void WestEdge(int16_t x, int16_t y0, int16_t y1, int16_t image, int16_t level = 0);
    void NorthEdge(int16_t x0, int16_t x1, int16_t y, int16_t image, int16_t level = 0);
    // A building over the cells of the area: walls on its four edges on
    // each level below `storeys`, a door in the middle of the given side
    // (0 north, 1 east, 2 south, 3 west), windows on the others, a roof of
    // planks over the top storey when there are two; the inside blacked out
    // when asked, so it stays hidden until a soldier sees into it. A
    // standing soldier's eyes are at the height of a second storey: walls of
    // one storey are low walls he sees over, two hide what is behind them.
    void Building(Area a, int16_t doorSide, int16_t storeys = 2, bool blackout = false);
    // A tank of kind 0..3 facing 0..7 in the vehicle table (the turret
    // tool), with no crew and no shell (Tank Settings): a soldier may board
    // it, but its gun is empty.
    void Tank(int16_t x, int16_t y, int16_t kind, int16_t facing);
    // A burnt-out hull: the tank set's nine-cell body in the centre slots,
    // cover that nobody walks through.
    void Hull(int16_t x, int16_t y, int16_t kind);

    // ---- Characters: the people set's class code (sprite type x 8 +
    // facing code); the mission slot the builder gave him (-1 refused).
    int16_t Soldier(int16_t x, int16_t y, int16_t classCode);
    // Character Stats "&Done" with what change() makes of the values shown.
    template <typename F>
    void Stats(int16_t slot, F change) {
        if (slot < 0) return Fail("stats of no soldier");
        CharacterStatsChoice s = CurrentCharacterStats(slot);
        change(s);
        StoreCharacterStats(slot, s);
    }
    // His other start cell (the second-cell tool).
    void SecondCell(int16_t slot, int16_t x, int16_t y);
    // Outfitting: each item of the catalogue dropped into the first mesh
    // place it fits.
    void Outfit(int16_t slot, std::initializer_list<std::pair<EquipSection, int>> items);

    // ---- Tokens and points.
    // An information token on the cell with what its dialog stores and its
    // popup text; the token's number.
    int16_t Token(int16_t x, int16_t y, const InfoTokenChoice& choice, const std::string& text);
    // A reinforcement point of side 7 American, 8 German, 9 neutral with
    // the entry its dialog stores; the point's number.
    int16_t Reinforcement(int16_t side, int16_t x, int16_t y, const ReinforcementChoice& c);
    // A start point of network group 1..4.
    void StartPoint(int16_t group, int16_t x, int16_t y);
    // A cell the point tools take: a soldier can stand there, nobody holds
    // it and no start point lies there yet.
    bool FreeToStand(int16_t x, int16_t y) const;
    void MissionExit(Area a);
    // Items lying on a cell ("How many?" after the first).
    void Items(int16_t x, int16_t y, EquipSection section, int index, int16_t count = 1);

    // ---- The mission.
    void Locker(EquipSection section, int index, int16_t quantity, int16_t ammo = 0);
    template <typename F>
    void Setup(F change) {
        MissionSetupChoice c = CurrentMissionSetup();
        change(c);
        StoreMissionSetup(c);
    }
    void Completion(int16_t nation, int16_t turnLimit, bool secureArea, bool leaveMap) {
        StoreMissionCompletion(nation, turnLimit > 0, turnLimit, secureArea ? 1 : 0, leaveMap ? 1 : 0);
    }

    // The files the builder's save writes: the map and its companion text,
    // with a fixed stamp so every run writes the same bytes. False when a
    // step failed.
    bool Save(const std::string& path, std::vector<NamedFile>* out);

    void Fail(const std::string& why);

private:
    // The rectangle from the anchor (a corner the mouse marked) to the
    // cursor on a level; then the tool over it.
    void Select(Area a, int16_t level);
    void Apply(Area a, int16_t level);
    bool ok_ = true;
    std::string fault_;
    int16_t width_, length_;
};

}  // namespace mkdata
