// A custom mission of a test's own, made with the scenario builder's tools
// on a copy of the sample data root, and played by the whole program in a
// child: the first sample custom map emptied with the builder's delete
// tools and peopled anew with its character tool, the soldiers outfitted as
// the outfitting window does, saved; then the program's front end is clicked
// through to the custom chooser and the map.
#pragma once
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/texts.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/edit.h"
#include "map/map.h"
#include "map/tiles.h"
#include "map/upward.h"
#include "map/view.h"
#include "platform/platform.h"
#include "records/mission.h"
#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mapfiles.h"
#include "rules/mesh.h"
#include "rules/mission_slots.h"
#include "rules/install.h"
#include "display/display.h"
#include "program_child.h"
#include "support/child_process.h"
#include "support/installs.h"
#include "support/menu_points.h"
#include "support/script_driver.h"
#include "support/test_support.h"

namespace custommap {

// Class codes of the character tool: an American rifleman, and German
// infantry facing direction f (the low three bits of a code give the facing
// (code + 4) mod 8).
constexpr int16_t kAmericanRifleman = 1;   // sprite type 0, facing 5 (+y)
inline int16_t GermanFacing(int16_t f) { return int16_t(8 * 8 + (f + 4) % 8); }

// Nothing stands, grows or lies on the cell: ground only.
inline bool FreeGround(int16_t x, int16_t y) {
    const MapCell* c = CellAt(x, y, 0);
    return c && x >= g_MapBounds.x_min + 1 && x < g_MapBounds.x_max - 1 && y >= g_MapBounds.y_min + 1 &&
           y < g_MapBounds.y_max - 1 && SlotPresent(c->slot[0]) && !SlotPresent(c->slot[1]) &&
           !SlotPresent(c->slot[2]) && !SlotPresent(c->slot[3]) &&
           !(c->flags & (CELL_OCCUPIED | CELL_VEHICLE | CELL_MINE | CELL_CANISTER));
}

// The cells north of (x, y) (toward -y) for `length` cells, and `side`
// cells each way beside them, are free ground.
inline bool ClearNorth(int16_t x, int16_t y, int16_t length, int16_t side) {
    for (int16_t k = 0; k <= length; ++k)
        for (int16_t dx = int16_t(-side); dx <= side; ++dx)
            if (!FreeGround(int16_t(x + dx), int16_t(y - k))) return false;
    return true;
}

// Scanning the map from its bottom row up: the first cell with a clear
// strip north of it (ClearNorth) that `accept` takes.
template <class Accept>
bool FindClearStrip(int16_t length, int16_t side, Accept accept) {
    for (int16_t y = int16_t(g_MapBounds.y_max - 2); y > g_MapBounds.y_min + length; --y)
        for (int16_t x = int16_t(g_MapBounds.x_min + 1 + side); x < g_MapBounds.x_max - 1 - side; ++x)
            if (ClearNorth(x, y, length, side) && accept(x, y)) return true;
    return false;
}

// The builder's selection over the whole map on a level.
inline void SelectAll(int16_t level) {
    CursorBlock& c = g_ViewState.cursor;
    c.anchorSet = 1;
    c.anchorX = 0;
    c.anchorY = 0;
    c.x = kMapWidth - 1;
    c.y = kMapHeight - 1;
    c.level = level;
}

// The builder's tool on one cell of level 0.
inline void ApplyToolAt(int16_t tool, int16_t x, int16_t y) {
    SetEditMode(tool);
    CursorBlock& c = g_ViewState.cursor;
    c.anchorSet = 0;
    c.x = x;
    c.y = y;
    c.level = 0;
    ApplyToolToSelection();
}

// The character tool with the class as its brush on one cell; the slot it
// filled, or -1.
inline int16_t PlaceWithTool(int16_t classCode, int16_t x, int16_t y) {
    g_ViewState.cursor.brushIndex = classCode;
    ApplyToolAt(5, x, y);
    return FindCharacterAtCell(x, y, 0);
}

// Items the outfitting puts into his mesh: each in the first location with
// room.
inline bool Outfit(int16_t slot, std::initializer_list<std::pair<int16_t, int16_t>> items) {
    for (const auto& [category, def] : items) {
        const int16_t item = CreateCarriedItem(slot, category, def);
        bool placed = false;
        for (int16_t loc = 0; item >= 0 && loc < kMeshLocations && !placed; ++loc)
            placed = PlaceItemInMesh(slot, item, loc) == 1;
        if (!placed) return false;
    }
    return true;
}

// The first sample custom map below the data root that loads, emptied of
// soldiers, objects and reinforcement points with the builder's delete
// tools; "" or what failed.
inline std::string LoadEmptiedCustomMap(const std::string& root) {
    namespace fs = std::filesystem;
    if (LoadTextList(root + "/Data/KEZ.TXT") != 1) return "no texts";
    if (ReadInEquipDefs((root + "/Data/equip.def").c_str()) != 1) return "no equipment";
    LoadMasterDefs();
    testsupport::InstallOwn<RulesOnMap>(g_MapRulesSeat);
    std::vector<std::string> maps;
    for (const auto& e : fs::directory_iterator(root + "/Custom_G")) {
        std::string ext = e.path().extension().string();
        for (char& ch : ext) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        if (ext == ".MAP") maps.push_back(e.path().string());
    }
    std::sort(maps.begin(), maps.end());
    bool loaded = false;
    for (const std::string& m : maps) {
        ResetAllMsnChars();
        if ((loaded = LoadMAP(m.c_str()) == 1)) break;
    }
    if (!loaded) return "no custom map loads";
    for (int16_t level = 0; level < kMapLevels; ++level)
        for (int16_t tool : {5, 10, 14, 15, 16}) {
            SelectAll(level);
            SetEditMode(tool);
            DeleteInSelection();
        }
    return "";
}

// The map saved into the custom missions' folder as "<name>.MAP", with no
// turn limit, titled "Custom: <name>"; "" or what failed.
inline std::string SaveCustomMap(const std::string& root, const std::string& name, const char* briefing) {
    g_MissionRecord.turnLimit = 0;
    g_MissionText.title = "Custom: " + name;
    g_MissionText.briefing = briefing;
    return SaveMAP((root + "/Custom_G/" + name + ".MAP").c_str()) == 1 ? "" : "not saved";
}

// The map's entry (from 1) in the custom chooser's list: the folder's maps
// by name, letter case aside; 0 when it is not there.
inline int ChooserEntry(const std::string& folder, const std::string& name) {
    auto upper = [](std::string t) {
        for (char& ch : t) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        return t;
    };
    std::vector<std::string> maps;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (upper(e.path().extension().string()) == ".MAP") maps.push_back(upper(e.path().stem().string()));
    std::sort(maps.begin(), maps.end());
    const auto at = std::find(maps.begin(), maps.end(), upper(name));
    return at == maps.end() ? 0 : int(at - maps.begin()) + 1;
}

// The child's hand: a press where the pointer is moved to, its release a
// step later at the same place.
inline int g_handX = 0, g_handY = 0;
inline void Press(int button, int x, int y) {
    g_handX = x;
    g_handY = y;
    plat::InjectMouseMove(x, y);
    plat::InjectMouseButton(button, true, x, y, 1);
}
inline void Release() { plat::InjectMouseButton(1, false, g_handX, g_handY, 1); }

template <int16_t M, int16_t I>
void ClickItem() {
    int x = 1, y = 1;
    if (!testsupport::MenuItemCentre(M, I, &x, &y))
        testsupport::Record("no item " + std::to_string(M) + "/" + std::to_string(I));
    Press(1, x, y);
}
template <int16_t M, int16_t I>
void AddClick(std::vector<testsupport::ScriptStep>* steps, int passes) {
    steps->push_back({nullptr, passes, ClickItem<M, I>});
    steps->push_back({nullptr, 4, Release});
}

// From the begin menu: a new game, the custom mission, the map's row of
// the chooser (scrolled to), accepted.
inline int16_t g_chooserRow = 1;
inline void AddCustomMissionClicks(std::vector<testsupport::ScriptStep>* steps, int entry) {
    AddClick<3, 1>(steps, 300);
    AddClick<2, 2>(steps, 5);
    AddClick<2, 5>(steps, 300);
    AddClick<2, 6>(steps, 5);
    for (int k = 10; k < entry; ++k) AddClick<3, 16>(steps, k == 10 ? 300 : 5);
    g_chooserRow = int16_t(std::min(entry, 10));
    steps->push_back({nullptr, entry > 10 ? 5 : 300, [] {
                          int x = 1, y = 1;
                          testsupport::MenuItemCentre(3, g_chooserRow, &x, &y);
                          Press(1, x, y);
                      }});
    steps->push_back({nullptr, 4, Release});
    AddClick<2, 2>(steps, 20);
}

// The fixture: a copy of the sample data root that the builder's code
// takes as its data root while the test makes its map, then found by the
// program as a CD-ROM drive.
class CustomMapChild : public testsupport::ProgramChild {
protected:
    // The copy in the test's folder under `name`, with a display for the
    // map's pictures; its path, "" when it could not be made.
    std::string RootForTheBuilder(const std::string& name) {
        const std::string cd = dir.path() + "/" + name;
        if (!testsupport::CopySampleRoot(cd)) return "";
        drives_ = {cd};
        plat::SetFixedDrivesForTests(&drives_);
        env.Set("KEZ_CDROM", "");
        g_StartDirectory = cd;
        return DisplayOpenForTests(640, 480) == 1 ? cd : "";
    }
    // The map made: the program's state reset, the copy its CD-ROM drive.
    void RootForTheProgram(const std::string& cd) {
        testsupport::ResetAll();
        plat::SetFixedDrivesForTests(&noFixedDrives);
        env.Set("KEZ_CDROM", cd.c_str());
    }
    std::vector<std::string> drives_;
};

}  // namespace custommap
