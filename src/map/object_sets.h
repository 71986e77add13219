// Object sets: a map names in its set file ("Sets/<map name>.set") the
// sprite files ("Obj/<name>.obj") and assignment files ("Assign/<name>.asn")
// its tiles come from. Loading them makes the tile-set numbers of the map's
// tile slots valid: the listed sets are tile sets 0 to N - 1 in file order,
// then the damage set "cgendam" (N), the canisters (N + 1), the tokens
// (N + 2), the people (N + 3) and the turrets (N + 4); "specials.obj" goes
// into misc area 0. Tile set k is always object area k: a sprite file that
// does not load leaves an empty area in its place, so no later set moves.
#pragma once
#include <cstdint>
#include <string>

// Five areas follow the listed sets, and there are 128 object areas.
constexpr int kFixedTileSets = 5;
constexpr int kMaxListedSets = 123;

// The artist's frame point from which the sprite files measure their
// offsets; once loaded, offsets are measured from the cell's anchor.
constexpr int16_t kSpriteOriginX = 209;
constexpr int16_t kSpriteOriginY = 320;

// Loads the sets of the map of this name (without extension). Replaces
// whatever the last call loaded; failures are reported in boxes and leave
// the numbering of the sets that did load intact.
void ReadInMissionFlcs(const std::string& mapName);

// The four group counts of the last set file read: surfaces, left walls,
// right walls, centre objects.
int16_t GetSurfaceSetCount();
int16_t GetLeftSetCount();
int16_t GetRightSetCount();
int16_t GetCenterSetCount();
// The fixed tile sets of the last load.
int16_t GetCanisterSetNumber();
int16_t GetTokenSetNumber();
int16_t GetPeopleSetNumber();
int16_t GetTurretSetNumber();

// The images a tile set holds: 0 for a set that did not load (an empty
// placeholder area) or a number no set has. Whoever draws tile n of a set
// tests n against this first: a map may name tiles its sets lack.
int16_t TileSetImageCount(int16_t set);

// Program-start state: no counts, no fixed sets.
void ResetObjectSetsForTests();
