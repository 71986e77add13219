// The builder's tools and dialog steps driven by code (designer.h).
#include "mkdata/designer.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "builder/builder.h"
#include "builder/wiring.h"
#include "core/chance.h"
#include "core/chance_shown.h"
#include "core/core.h"
#include "core/dataroot.h"
#include "display/ports.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/edit.h"
#include "map/map.h"
#include "map/upward.h"
#include "map/object_sets.h"
#include "map/queries.h"
#include "map/switches.h"
#include "map/tiles.h"
#include "map/tokens.h"
#include "map/vehicles.h"
#include "map/view.h"
#include "records/soldier.h"
#include "sprite/sprite.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mapfiles.h"
#include "rules/mesh.h"

namespace mkdata {

namespace fs = std::filesystem;

// ---- The workshop ---------------------------------------------------------------------------
namespace {

struct Kept {
    std::string startDirectory, dataDirectory;
    IMapRules* mapRules = nullptr;
    IMapProgram* mapProgram = nullptr;
    IMapEditor* mapEditor = nullptr;
    IMapCombat* mapCombat = nullptr;
    IShell* shell = nullptr;
    IGameFlow* gameFlow = nullptr;
    std::string root;   // the temporary folder, empty when none
};
Kept g_kept;
int g_workshops = 0;

// The builder around the map engine without its windows: a new or loaded
// map starts from the builder's empty game data; nothing drawn in a cell
// (the maps' pictures show the ground and what is built on it).
class WorkshopMapProgram final : public IMapProgram {
public:
    void ResetGameData() override { ResetBuilderGameData(); }
    void DrawCharacterAtCell(int16_t, int16_t, int16_t, int32_t, int32_t) override {}
    void DrawNetPlayerMarker(int32_t, int32_t, int16_t, int16_t, int16_t, int16_t, int16_t) override {}
    void DrawCursorShape() override {}
};
WorkshopMapProgram g_workshopMapProgram;

// The builder's editing without its windows: no progress dialog, no status
// bar, no menus, no brushes, no pictures of its own; the sets of a map are
// loaded when the engine is reset with its name.
class WorkshopMapEditor final : public BuilderMapEditor {
public:
    void ProgressOpen(const char*, int32_t) override {}
    void ProgressAdvance(int32_t) override {}
    void ProgressClose() override {}
    void StatusBarUpdate() override {}
    void RefreshMenuState() override {}
    void LoadMiscSprites() override {}
    int16_t BrushVariantCount() override { return 0; }
    void BrushVariant(int16_t, int16_t*, int16_t*, int16_t*) override {}
};
WorkshopMapEditor g_workshopMapEditor;

// The files below root/tarrow, each folder made (the folder is the
// workshop's own and goes away with it).
bool WriteAll(const std::string& root, const std::vector<NamedFile>& files) {
    for (const NamedFile& f : files) {
        const fs::path path = fs::path(root) / "tarrow" / f.name;
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()));
        out.close();
        if (ec || !out) return false;
    }
    return true;
}

}  // namespace

Workshop::Workshop() {
    if (g_workshops++ > 0) return;   // one engine: the outer workshop serves
    g_kept.startDirectory = g_StartDirectory;
    g_kept.dataDirectory = g_DataDirectory;
    g_kept.mapRules = &MapRules();
    g_kept.mapProgram = &MapProgram();
    g_kept.mapEditor = &MapEditor();
    g_kept.mapCombat = &MapCombat();
    g_kept.shell = &Shell();
    g_kept.gameFlow = &GameFlow();
    // What the builder's start-up reads from the data root.
    std::vector<NamedFile> files;
    if (!MakeObjectSets(&files) || !MakeMapData(&files) || !MakeEquipment(&files)) return;
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "kez-mkdata-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) return;
    g_kept.root = pattern;
    if (!WriteAll(g_kept.root, files)) return;
    g_StartDirectory = g_kept.root;
    g_DataDirectory = "\\tarrow\\";
    // The sets load into the object areas of the screen buffers, which a
    // program without a window has not made yet.
    if (!g_WorkBuffers[0]) CoreAllocScreenBuffers();
    // The reduced-size blitters' tables, as the builder's start-up fills
    // them: the renderer draws the maps' pictures at its smallest zoom.
    InitSpriteTables();
    InstallBuilderInterfaces();
    g_MapProgramSeat.Use(&g_workshopMapProgram);
    g_MapEditorSeat.Use(&g_workshopMapEditor);
    std::string equip = "equip.def";
    if (!MakeDataPath(&equip, 3) || ReadInEquipDefs(equip.c_str()) != 1) return;
    LoadMasterDefs();
    ready_ = true;
}

Workshop::~Workshop() {
    if (--g_workshops > 0) return;
    g_StartDirectory = g_kept.startDirectory;
    g_DataDirectory = g_kept.dataDirectory;
    g_MapRulesSeat.Use(g_kept.mapRules);
    g_MapProgramSeat.Use(g_kept.mapProgram);
    g_MapEditorSeat.Use(g_kept.mapEditor);
    g_MapCombatSeat.Use(g_kept.mapCombat);
    g_ShellSeat.Use(g_kept.shell);
    g_GameFlowSeat.Use(g_kept.gameFlow);
    if (!g_kept.root.empty()) {
        std::error_code ec;
        fs::remove_all(g_kept.root, ec);
        g_kept.root.clear();
    }
}

// ---- The design ---------------------------------------------------------------------------------
Design::Design(int16_t width, int16_t length, uint32_t seed) : width_(width), length_(length) {
    // The ground a new map is laid with is the library generator's; the
    // stamp its mission text is saved with, the stream of what is shown.
    CrtSrand(seed);
    SeedShownRandom(seed);
    if (!SetNewMapSize(width, length)) {
        Fail("map size");
        return;
    }
    ApplyNewMapChoice("Msn01");
    StartNewMapTables();
    // The builder's window at its first size, 640 x 480, centred where the
    // reset centres it: the view the map is saved with.
    ViewBlock& v = g_ViewState.view;
    v.left = v.top = 0;
    v.right = v.width = 640;
    v.bottom = v.height = 480;
    CentreViewOnCell(65, 50, 0);
    if (GetTokenSetNumber() < 0) Fail("the sets of Msn01 did not load");
}

int16_t Design::X(int16_t x) const { return int16_t(g_MapBounds.x_min + x); }
int16_t Design::Y(int16_t y) const { return int16_t(g_MapBounds.y_min + y); }

void Design::Fail(const std::string& why) {
    if (ok_) fault_ = why;
    ok_ = false;
}

void Design::Select(Area a, int16_t level) {
    CursorBlock& c = g_ViewState.cursor;
    c.anchorX = X(a.x0);
    c.anchorY = Y(a.y0);
    c.anchorSet = 1;
    c.x = X(a.x1);
    c.y = Y(a.y1);
    c.level = level;
}

void Design::Apply(Area a, int16_t level) {
    Select(a, level);
    ApplyToolToSelection();
}

void Design::Tiles(int16_t tool, int16_t set, int16_t image, Area a, int16_t level) {
    SetEditMode(tool);
    SetBrushTileSet(set);
    if (SetBrushTileIndex(image) != 1) return Fail("tile " + std::to_string(set) + ":" + std::to_string(image));
    Apply(a, level);
    // Every cell of the area holds the tile now (a ring's start cells at least).
    for (int16_t y = a.y0; y <= a.y1; ++y)
        for (int16_t x = a.x0; x <= a.x1; ++x) {
            const uint16_t s = CellSlotAt(X(x), Y(y), level, tool);
            if (!SlotPresent(s) || SlotSet(s) != set || SlotIndex(s) != image)
                return Fail("tile " + std::to_string(set) + ":" + std::to_string(image) + " refused at " +
                            std::to_string(x) + "," + std::to_string(y));
        }
}

void Design::Erase(int16_t tool, Area a, int16_t level) {
    SetEditMode(tool);
    Select(a, level);
    DeleteInSelection();
}

void Design::WestEdge(int16_t x, int16_t y0, int16_t y1, int16_t image, int16_t level) {
    Tiles(1, tiles::kLeftWallSet, image, {x, y0, x, y1}, level);
}

void Design::NorthEdge(int16_t x0, int16_t x1, int16_t y, int16_t image, int16_t level) {
    Tiles(2, tiles::kRightWallSet, image, {x0, y, x1, y}, level);
}

void Design::Building(Area a, int16_t doorSide, int16_t storeys, bool blackout) {
    using namespace tiles;
    const int16_t midX = int16_t((a.x0 + a.x1) / 2), midY = int16_t((a.y0 + a.y1) / 2);
    for (int16_t l = 0; l < storeys; ++l) {
        // Walls first, then the door and the windows over them.
        WestEdge(a.x0, a.y0, a.y1, kWall, l);
        WestEdge(int16_t(a.x1 + 1), a.y0, a.y1, kWall, l);
        NorthEdge(a.x0, a.x1, a.y0, kWall, l);
        NorthEdge(a.x0, a.x1, int16_t(a.y1 + 1), kWall, l);
        const bool door = l == 0;
        auto opening = [&](int16_t side, int16_t image) {
            switch (side) {
            case 0: NorthEdge(midX, midX, a.y0, image, l); break;
            case 1: WestEdge(int16_t(a.x1 + 1), midY, midY, image, l); break;
            case 2: NorthEdge(midX, midX, int16_t(a.y1 + 1), image, l); break;
            default: WestEdge(a.x0, midY, midY, image, l); break;
            }
        };
        for (int16_t side = 0; side < 4; ++side) opening(side, door && side == doorSide ? kClosedDoor : kWindow);
    }
    if (storeys > 1) Ground(kPlanks, a, storeys);
    if (blackout) {
        SelectPlacementTool(21);
        Apply(a, 0);
    }
}

void Design::Tank(int16_t x, int16_t y, int16_t kind, int16_t facing) {
    // The turret's sprite base of that facing: facing f is base ((f + 4) mod 8) x 10 + 1.
    SelectTurretTool(int16_t(80 * kind + ((facing + 4) % 8) * 10 + 1));
    Apply({x, y, x, y}, 0);
    const int16_t v = FindVehicleAtCell(X(x), Y(y), 0);
    if (v < 0) return Fail("turret refused at " + std::to_string(x) + "," + std::to_string(y));
    StoreTankSettings(v, 100, 0, 0);
}

void Design::Hull(int16_t x, int16_t y, int16_t kind) {
    // The last four centre sets are the tanks; image 1 is the body's centre.
    Tiles(3, int16_t(tiles::kFirstTankSet + kind), 1, {x, y, x, y});
}

int16_t Design::Soldier(int16_t x, int16_t y, int16_t classCode) {
    SetEditMode(5);
    SetBrushTileSet(GetPeopleSetNumber());
    if (SetBrushTileIndex(classCode) != 1) {
        Fail("class " + std::to_string(classCode));
        return -1;
    }
    Apply({x, y, x, y}, 0);
    const int16_t n = FindCharacterAtCell(X(x), Y(y), 0);
    if (n < 0 || GetCharacterClassCode(n) != classCode)
        Fail("soldier refused at " + std::to_string(x) + "," + std::to_string(y));
    return n;
}

void Design::SecondCell(int16_t slot, int16_t x, int16_t y) {
    if (SelectSecondCellTool(slot) != 1) return Fail("second cell of no soldier");
    Apply({x, y, x, y}, 0);
    int16_t sx = 0, sy = 0, sl = 0;
    if (GetCharacterSecondCell(slot, &sx, &sy, &sl) != 1 || sx != X(x) || sy != Y(y))
        Fail("second cell refused at " + std::to_string(x) + "," + std::to_string(y));
}

void Design::Outfit(int16_t slot, std::initializer_list<std::pair<EquipSection, int>> items) {
    for (const auto& [section, index] : items) {
        const int master = MasterIndexOf(section, index);
        bool placed = false;
        for (int16_t loc = 0; loc < kMeshLocations && !placed; ++loc)
            for (int16_t col = 0; col < kMeshColumns && !placed; ++col)
                for (int16_t row = 0; row < kMeshRows && !placed; ++row)
                    placed = PlaceNewEquipInMeshLocation(slot, loc, int16_t(master), col, row) == 1;
        if (!placed) return Fail("no room for item " + std::to_string(master) + " on soldier " + std::to_string(slot));
    }
}

int16_t Design::Token(int16_t x, int16_t y, const InfoTokenChoice& choice, const std::string& text) {
    SelectPlacementTool(10);
    Apply({x, y, x, y}, 0);
    const int16_t n = FindInfoTokenAtCell(X(x), Y(y), 0);
    if (n < 0) {
        Fail("token refused at " + std::to_string(x) + "," + std::to_string(y));
        return -1;
    }
    StoreInfoToken(n, X(x), Y(y), 0, choice);
    StorePopupMessage(n, text);
    return n;
}

int16_t Design::Reinforcement(int16_t side, int16_t x, int16_t y, const ReinforcementChoice& c) {
    const int16_t tool = int16_t(side + 7);
    SelectPlacementTool(tool);
    Apply({x, y, x, y}, 0);
    const int16_t p = FindReinforcementPointAtCell(X(x), Y(y), 0);
    if (p < 0) {
        Fail("reinforcement point refused at " + std::to_string(x) + "," + std::to_string(y));
        return -1;
    }
    static const int32_t kDialogOfSide[3] = {114, 167, 168};
    StoreReinforcement(p, kDialogOfSide[side - 7], c);
    return p;
}

void Design::StartPoint(int16_t group, int16_t x, int16_t y) {
    SelectPlacementTool(int16_t(24 + group));
    Apply({x, y, x, y}, 0);
    if (CellFieldAt(X(x), Y(y), 0, CELL_START_PLAYER, CELL_START_PLAYER_SHIFT) != uint32_t(group))
        Fail("start point refused at " + std::to_string(x) + "," + std::to_string(y));
}

bool Design::FreeToStand(int16_t x, int16_t y) const {
    const int16_t mx = X(x), my = Y(y);
    return IsCellWalkable(mx, my, 0) == 1 && !(CellFlagsAt(mx, my, 0) & (CELL_OCCUPIED | CELL_START_PLAYER));
}

void Design::MissionExit(Area a) {
    SelectPlacementTool(12);
    Apply(a, 0);
}

void Design::Items(int16_t x, int16_t y, EquipSection section, int index, int16_t count) {
    SetEditMode(9);
    SetBrushTileSet(int16_t(section));
    if (SetBrushTileIndex(int16_t(index)) != 1) return Fail("item brush");
    // The first by the tool, the others as "How many?" adds them.
    for (int16_t k = 0; k < count; ++k) Apply({x, y, x, y}, 0);
    SetCurrentCell(X(x), Y(y), 0);
    if (CountCanisterItems() < count) Fail("items refused at " + std::to_string(x) + "," + std::to_string(y));
    // Drawn as a plain canister (the Canister dialog's radio), not with the
    // look the drop drew by chance.
    StoreCanisterLook(X(x), Y(y), 0, 3);
}

void Design::Locker(EquipSection section, int index, int16_t quantity, int16_t ammo) {
    SetLockerCounts(int16_t(section), int16_t(index), quantity, ammo);
}

bool Design::Save(const std::string& path, std::vector<NamedFile>* out) {
    if (!ok_) return false;
    // The builder's display refresh recomputes every cover level before a save.
    RecomputeOcclusion();
    std::vector<uint8_t> plain;
    EncodeMapFile(&plain);
    Bytes map = Gzip(plain);
    if (map.empty()) return false;
    const std::string text = FormatMissionText(12345);
    out->push_back({path + ".MAP", std::move(map)});
    out->push_back({CompanionTextPath(path + ".MAP"), Bytes(text.begin(), text.end())});
    return true;
}

}  // namespace mkdata
