// Tile attributes (what a cell holding a tile does: entering, slope, cost,
// cover, damage resistance, the sub-cells that stop movement and sight) and
// tile definitions (what each tile of each set is: its attribute, damage and
// special links, macro ring, class, footstep sound). Read from "defs.mas" and
// the sets' ".asn" files.
#pragma once
#include <cstdint>
#include <string>

constexpr int kTileAttributes = 1024;
constexpr int kTileSets = 128;
constexpr int kTilesPerSet = 256;

// TileAttribute.flags
constexpr uint16_t TA_NOTENTERABLE = 1u << 0;
constexpr uint16_t TA_ICON = 1u << 1;
constexpr uint16_t TA_TRANSPARENT = 1u << 2;
constexpr uint16_t TA_INVERTED = 1u << 3;
constexpr int TA_GRADIENT_SHIFT = 4;
constexpr uint16_t TA_GRADIENT = 15u << TA_GRADIENT_SHIFT;
constexpr uint16_t TA_WINDOW = 1u << 9;
constexpr uint16_t TA_GOAWAY = 1u << 10;
// TileAttribute.values: MOVECOST 0-3, PROTECTION 4-7, DR 8-11, VISIBILITY 12-15.
constexpr int TA_MOVECOST_SHIFT = 0;
constexpr int TA_PROTECTION_SHIFT = 4;
constexpr int TA_DR_SHIFT = 8;
constexpr int TA_VISIBILITY_SHIFT = 12;

struct TileAttribute {
    uint16_t flags;
    uint16_t values;
    uint32_t stopMove;    // SubCellMask: bit = 9 x layer + 3 x row + column
    uint32_t stopSight;
};
static_assert(sizeof(TileAttribute) == 12);

inline int16_t AttributeGradient(const TileAttribute& a) { return int16_t((a.flags & TA_GRADIENT) >> TA_GRADIENT_SHIFT); }
inline int16_t AttributeValue(const TileAttribute& a, int shift) { return int16_t((a.values >> shift) & 15); }

// TileDefinition.flags
constexpr uint8_t TD_TREATASNONMACRO = 1u << 0;
constexpr uint8_t TD_FLAMMABLE = 1u << 1;

struct TileDefinition {
    int16_t attribute;     // DEF: 0..1023
    int16_t damageLink1;   // DMG1LNK: tile index in the same set, -1 none
    int16_t damageLink2;   // DMG2LNK
    int16_t specialLink;   // SPECIALLNK
    int16_t macroNext;     // MACROLNK: next tile of the ring, negative: no macro
    int16_t unused0;
    int32_t macroOffset;   // packed relative cell to the next tile's cell
    uint8_t type;          // TYPE: class character
    uint8_t soundType;     // SNDTYPE: 255 none
    uint8_t flags;
    uint8_t unused1;
};
static_assert(sizeof(TileDefinition) == 20);

// Tile classes (TYPE)
constexpr uint8_t kClassDoor = 32;
constexpr uint8_t kClassWall = 33;
constexpr uint8_t kClassWire = 35;
constexpr uint8_t kClassVehicle = 37;

extern TileAttribute g_TileAttributes[kTileAttributes];
extern TileDefinition g_TileDefinitions[kTileSets][kTilesPerSet];

// The definition a tile slot names (present or not) and its attribute. Every
// stored attribute index was checked when it was read; the lookup checks it
// again, so a table filled some other way cannot lead outside.
inline const TileDefinition& SlotDefinition(uint16_t slot) {
    return g_TileDefinitions[slot & 0x7F][(slot >> 7) & 0xFF];
}
inline const TileAttribute& DefinitionAttribute(const TileDefinition& d) {
    static const TileAttribute kNone = {0, 0, 0, 0};
    return uint16_t(d.attribute) < kTileAttributes ? g_TileAttributes[d.attribute] : kNone;
}
inline const TileAttribute& SlotAttribute(uint16_t slot) { return DefinitionAttribute(SlotDefinition(slot)); }

// ---- Loading ------------------------------------------------------------------
// The attribute table from "defs.mas" in the data folder Data.
void LoadMasterDefs();
// Reads a master definition file into the 1,024 records. A file that does
// not open, or ends before its "END" line, shows the "Opening" box once; the
// records read stay.
void ReadInMasterDefs(const std::string& path, TileAttribute* table);
// The value of one value word: a sub-cell word's mask bit, a direction
// word's number (FLAT 0 .. NW 8), -1 for any other word.
int32_t ReadMasterDefKeyword(const char* word);
// Reads an assignment file into one set's 256 definitions. A file that does
// not open shows the "Opening" box; one that ends before "END OF FILE" the
// "Parsing" box; the definitions read stay.
void ReadInDefAssignments(const std::string& path, TileDefinition* defs);

// The assignment file of this name (with its extension) from the data
// folder Assign into one set's definitions; a name the data-root search does
// not find gets the "Opening" box.
void LoadDefAssignments(const std::string& name, TileDefinition* defs);

// Every walk along a macro ring stops after this many steps: a ring from a
// damaged file may never come back to its start.
constexpr int kMacroRingLimit = 256;
// The number of tiles in the macro ring that starts at tile (set, index): 1
// for a single tile, -1 when the ring is broken (a next index of -1 or
// outside the set before the walk is back at its start cell, or no return
// within kMacroRingLimit steps).
int16_t MacroRingLength(int16_t set, int16_t index);

// Every definition of all 128 sets to its cleared values: attribute 0, links
// -1, offset 0, class 0, sound type 255, no flags.
void ClearTileDefinitions();
// Before "defs.mas" is read: every flag, value and mask cleared except
// WINDOW, GOAWAY, DR and VISIBILITY.
void ClearTileAttributes();

// Program-start state: attributes zero, definitions cleared.
void ResetTilesForTests();
