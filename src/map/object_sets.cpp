// The set loader. Every failure keeps the numbering: a set whose sprite file
// does not load gets an empty placeholder area, so tile set k and object
// area k always belong together, and nothing is drawn from a set without
// images.
#include "map/object_sets.h"

#include <cstdio>
#include <set>
#include <string>

#include "core/dataroot.h"
#include "core/files.h"
#include "core/texts.h"
#include "display/cycle.h"
#include "map/data_files.h"
#include "map/upward.h"
#include "map/sprite_access.h"
#include "map/tiles.h"
#include "platform/box_hold.h"
#include "platform/platform.h"
#include "sprite/areas.h"
#include "sprite/save_list.h"
#include "sprite/sprite_sets.h"

namespace {

constexpr int32_t kLineLength = 80;
constexpr int16_t kFolderObj = 1;
constexpr int16_t kFolderSets = 13;

// Surfaces, left walls, right walls, centre objects.
int16_t g_groupCounts[4] = {0, 0, 0, 0};
int16_t g_canisterSet = -1;
int16_t g_tokenSet = -1;
int16_t g_peopleSet = -1;
int16_t g_turretSet = -1;
// What the loads have said this run (caption and text): the sets are read
// again at every map and saved game opened, and one damaged set shared by
// them would be said each time.
std::set<std::string> g_said;

void ProgressOpen() {
    MapEditor().ProgressOpen("", 1000);
}
void ProgressAdvance(int32_t delta) {
    MapEditor().ProgressAdvance(delta);
}
void ProgressClose() {
    MapEditor().ProgressClose();
}

// A set's sprite file that the data-root search does not find (it finds
// only regular files: a pipe would never end): one box with the file and why.
void ProblemInLoadObject(const DataFile& file) {
    plat::MessageBox("PROBLEM IN LOADOBJECT\n" + file.Refusal() + ".\nIts images are not drawn.", "PROBLEM.",
                     plat::MB_OK);
}

// Loads "<name>.obj" from Obj into the next object area. A file that is not
// found or does not load leaves an empty area in its place, after one box
// (the sprite loader's own when it found the file); false then.
bool LoadObjectSet(const std::string& name) {
    const DataFile file(name + ".obj", kFolderObj);
    const int16_t before = g_ObjAreaCount;
    if (file.found()) LoadObject(file.path().c_str());
    else ProblemInLoadObject(file);
    if (g_ObjAreaCount != before) return true;
    ObjectPlaceholder();
    return false;
}

// Four counts of 0 or more, their sum within what the object areas hold
// beside the fixed sets.
bool ParseCounts(const char* line, int16_t counts[4]) {
    if (!ReadFourCounts(line, counts)) return false;
    int32_t sum = 0;
    for (int i = 0; i < 4; ++i) {
        if (counts[i] < 0) return false;
        sum += counts[i];
    }
    return sum <= kMaxListedSets;
}

void ShiftOrigins(const SpriteSet& set) {
    for (int32_t n = 0; n < set.count; ++n) {
        const int16_t i = int16_t(n);
        SetSpriteOffsetX(&set, i, int16_t(GetSpriteOffsetX(&set, i) - kSpriteOriginX));
        SetSpriteOffsetY(&set, i, int16_t(GetSpriteOffsetY(&set, i) - kSpriteOriginY));
    }
}

SpriteSet LoadedMiscAreaSet(int16_t a) {
    if (a < 0 || a >= g_MiscAreaCount) return SpriteSet{};
    return SpriteSet{miscareas[a], g_MiscAreaSpriteCount[a]};
}

void LoadMissionSets(const std::string& mapName) {
    ProgressOpen();
    ResetObjectAreas();
    DrawSaveListReset();
    ResetMiscAreas();
    ScaledSaveListReset();
    // The display is always an 8-bit one here.
    CyclePaletteTick();
    ProgressAdvance(10);

    // The engine's own sprites: misc area 0, empty when they do not load
    // (one box: the sprite loader's own when it found the file).
    const DataFile specials("specials.obj", kFolderObj);
    if (specials.found()) MiscObject(specials.path().c_str());
    else ProblemInLoadObject(specials);
    if (g_MiscAreaCount == 0) MiscPlaceholder();
    MapEditor().LoadMiscSprites();

    DataFile set(mapName + ".set", kFolderSets);
    std::FILE* f = set.found() ? OpenDataText(set.path()) : nullptr;
    if (!f) {
        if (set.found()) set.Refuse(CoreOpenFailure());
        ShowErrorBox("EngineIO.c:ReadInMissionFlcs()",
                     ("Error Opening " + set.shown() + "\n" + set.Refusal() + ".\nThe map's tiles are not drawn.").c_str());
        ProgressClose();
        return;
    }
    // The file ends (or its counts are not counts) before the names it counts.
    auto parseError = [&](const std::string& why) {
        std::fclose(f);
        set.Refuse(why);
        ShowErrorBox("EngineIO.c:ReadInMissionFlcs",
                     ("Error Parsing " + set.shown() + "\n" + set.Refusal() + ".\nThe map's tiles after the break are "
                                                                              "not drawn.")
                         .c_str());
        ProgressClose();
    };
    char line[kLineLength];
    // The description and the line after it are skipped; the third holds
    // the counts.
    int16_t counts[4] = {0, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (!ReadConfigLine(line, kLineLength, f)) return parseError("the file ends before its counts");
    }
    if (!ParseCounts(line, counts)) return parseError("its third line holds no four counts");
    for (int i = 0; i < 4; ++i) g_groupCounts[i] = counts[i];
    const int16_t listed = int16_t(counts[0] + counts[1] + counts[2] + counts[3]);

    ClearTileDefinitions();
    for (int16_t i = 0; i < listed; ++i) {
        if (!ReadConfigLine(line, kLineLength, f))
            return parseError("the file ends after " + std::to_string(i) + " of the " + std::to_string(listed) +
                              " set names it counts");
        const std::string name = line;
        LoadDefAssignments(name + ".asn", g_TileDefinitions[i]);
        LoadObjectSet(name);
        ProgressAdvance(1000 / listed);
    }
    std::fclose(f);

    LoadDefAssignments("cgendam.asn", g_TileDefinitions[listed]);
    LoadObjectSet("cgendam");
    // The fixed sets have no definitions; a missing one still keeps its
    // number, and says so.
    static const char* const kFixed[4] = {"can", "token", "people", "turret"};
    for (int k = 0; k < 4; ++k) {
        LoadObjectSet(kFixed[k]);
        if (k != 1) ProgressAdvance(100);
    }
    g_canisterSet = int16_t(listed + 1);
    g_tokenSet = int16_t(listed + 2);
    g_peopleSet = int16_t(listed + 3);
    g_turretSet = int16_t(listed + 4);

    for (int16_t a = 0; a <= listed + 4; ++a) ShiftOrigins(ObjAreaSet(a));
    ShiftOrigins(LoadedMiscAreaSet(0));
    ProgressClose();
}

}  // namespace

void ReadInMissionFlcs(const std::string& mapName) {
    // What the loaders say is held; a file refused is said once a run, as
    // each load refuses it again.
    plat::HoldOkBoxes();
    LoadMissionSets(mapName);
    for (const plat::BoxRecord& b : plat::TakeHeldOkBoxes())
        if (g_said.insert(b.caption + "\n" + b.text).second) plat::MessageBox(b.text, b.caption, b.flags);
}

int16_t GetSurfaceSetCount() { return g_groupCounts[0]; }
int16_t GetLeftSetCount() { return g_groupCounts[1]; }
int16_t GetRightSetCount() { return g_groupCounts[2]; }
int16_t GetCenterSetCount() { return g_groupCounts[3]; }
int16_t GetCanisterSetNumber() { return g_canisterSet; }
int16_t GetTokenSetNumber() { return g_tokenSet; }
int16_t GetPeopleSetNumber() { return g_peopleSet; }
int16_t GetTurretSetNumber() { return g_turretSet; }

int16_t TileSetImageCount(int16_t set) { return int16_t(ObjAreaSet(set).count); }

void ResetObjectSetsForTests() {
    for (int16_t& c : g_groupCounts) c = 0;
    g_canisterSet = g_tokenSet = g_peopleSet = g_turretSet = -1;
    g_said.clear();
}
KEZ_REGISTER_TEST_RESET(g_objectSetsResetRegistered, Map, &ResetObjectSetsForTests);
