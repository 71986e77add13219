// The administration tables ("Data/Administ.dat") and the sample missions:
// the sample map with its mission texts as every campaign map and special
// mission (Msn_G), as the single scenarios (Single_G, the last without its
// companion text), as the two- and four-group network maps
// ("Custom_G/Sample.MAP", "Custom_G/Corners.MAP", "Custom_G/Melee.MAP" with
// eight start points in each of its four groups, and "Custom_G/Lone.MAP"
// with one group, which the lobby does not offer) and as eleven more custom
// maps (Custom_G), each with its companion text and a squad that carries
// its own rifles. The files are made by the game's own encoders, so they hold
// exactly what the builder's save writes (the stamp fixed, so every run makes
// the same bytes).
#include <zlib.h>

#include "map/cells.h"
#include "map/engine_reset.h"
#include "map/map.h"
#include "map/tokens.h"
#include "map/view.h"
#include "mkdata/mkdata.h"
#include "mkdata/sample_map.h"
#include "records/game_tables.h"
#include "records/items.h"
#include "records/mission.h"
#include "records/pools.h"
#include "records/soldier.h"
#include "mkdata/equipment.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mapfiles.h"
#include "rules/mesh.h"
#include "rules/rules.h"

namespace mkdata {

Bytes Gzip(const Bytes& plain) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    Bytes out(deflateBound(&z, uLong(plain.size())) + 64);
    z.next_in = const_cast<Bytef*>(plain.data());
    z.avail_in = uInt(plain.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : Bytes{};
}

namespace {

// What one mission file of the sample root says: its title and briefing,
// the start groups of a network game (0 for a campaign or custom mission,
// else 1, 2 or 4) with the points of each group, and whether its companion text is written (a map without it
// is listed but shows no description).
struct Variant {
    std::string path;   // below the data root, without ".MAP"
    int groups = 0;
    std::string title, briefing;
    bool withText = true;
    bool aiRange = false;   // the computer's test range: every enemy present, one boxed in
    int points = 4;         // start points a group
    int opening = 0;        // 1 to 3: one of the campaign's first missions (OpeningContent)
    bool armedSquad = false;   // the squad's places carry their own weapons (CustomSquadKit)
};

// The turn the missions with objectives are lost in when still undecided.
constexpr int16_t kTurnLimit = 30;

// Free ground for a start point: a ground tile, nothing standing on it, no
// wall or object in the cell.
bool FreeGround(int16_t x, int16_t y) {
    const MapCell* c = CellAt(x, y, 0);
    return c && SlotPresent(c->slot[0]) && !SlotPresent(c->slot[1]) && !SlotPresent(c->slot[2]) &&
           !SlotPresent(c->slot[3]) && !(c->flags & (CELL_OCCUPIED | CELL_VEHICLE | CELL_MINE));
}

// The start points of a list on free ground, walking from (x, y) by
// (dx, dy); false when the line runs out of the playable area first.
bool StartLine(int16_t list, int16_t points, int16_t x, int16_t y, int16_t dx, int16_t dy) {
    int16_t placed = 0;
    for (; placed < points && x >= g_MapBounds.x_min && x < g_MapBounds.x_max && y >= g_MapBounds.y_min &&
           y < g_MapBounds.y_max;
         x = int16_t(x + dx), y = int16_t(y + dy))
        if (FreeGround(x, y)) g_StartLists[list][placed++] = {PackCellIndex(x, y, 0), 1, {}};
    return placed == points;
}

void PlaceClass(int16_t slot, int16_t x, int16_t y, int16_t classCode) {
    InitSoldierByClass(slot, classCode);
    PlaceCharacterAtCell(slot, x, y, 0);
    SetCharacterClassCode(slot, classCode);
    g_MapCells[0][y][x].flags |= CELL_OCCUPIED;
}

// The sample catalogue's sizes, so carried items find their room in a mesh.
bool LoadSampleEquipment() {
    std::FILE* f = std::tmpfile();
    if (!f) return false;
    const std::string text = EquipDefText();
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    std::rewind(f);
    const bool read = written && ReadEquipDefsFrom(f, "equip.def") == 1;
    std::fclose(f);
    return read;
}

// Items carried by a soldier: (category, definition) pairs of the sample
// catalogue, each in the first location with room.
bool Carry(int16_t slot, std::initializer_list<std::pair<int16_t, int16_t>> items) {
    for (const auto& [category, def] : items) {
        const int16_t item = CreateCarriedItem(slot, category, def);
        if (item < 0) return false;
        bool placed = false;
        for (int16_t loc = 0; loc < kMeshLocations && !placed; ++loc) placed = PlaceItemInMesh(slot, item, loc) == 1;
        if (!placed) return false;
    }
    return true;
}

// German soldiers of every computer role, in the last slots (the squad's
// hand-off takes the first free ones), with the kit their plans use: a
// follower near an assault soldier, a patroller, a hider, a machine gunner
// with a gun that must be set up and its belts, a medic with first-aid
// kits beside an assault soldier (slot 10, always present: the comrade he
// treats once he is hit; the mission's start heals every soldier of the
// map, so no wound can be stored), a guard, a hunter; that assault soldier
// throws grenades. Categories: 1 firearm, 2 explosive, 3 melee,
// 4 ammunition, 5 equipment.
// The Germans of the computer's range before AIRangeContent arms them all:
// the one always present carries a rifle.
bool ArmGermans() {
    if (!LoadSampleEquipment()) return false;
    return Carry(10, {{1, 25}, {4, 19}});   // a Gew 43
}

// One enemy of every computer role, armed for his plan.
bool RoleContent() {
    struct Enemy {
        int16_t slot, x, y, role, facing;
    };
    const Enemy enemies[] = {
        {32, 53, 40, 0, 3}, {33, 74, 38, 1, 1}, {34, 56, 38, 2, 5}, {35, 78, 49, 3, 7},
        {36, 51, 43, 4, 5}, {37, 82, 60, 6, 7}, {38, 46, 62, 7, 3},
    };
    for (const Enemy& e : enemies) {
        PlaceClass(e.slot, e.x, e.y, int16_t(e.role == 4 ? 8 * 18 + 2 : 8 * 8 + 2));
        SetCharAIType(e.slot, e.role);
        g_MsnChar[e.slot].facing = e.facing;
        g_PresenceChance[e.slot] = 100;
    }
    const std::pair<int16_t, int16_t> rifle[] = {{1, 16}, {4, 12}, {4, 12}, {3, 0}};   // a KAR 98K
    for (const Enemy& e : enemies) {
        if (e.role == 3 || e.role == 4) continue;
        for (const auto& it : rifle)
            if (!Carry(e.slot, {it})) return false;
    }
    // The machine gun of class 5 must be set up before it fires.
    if (!Carry(35, {{1, 30}, {4, 22}, {4, 22}, {3, 0}})) return false;   // an MG 42
    return Carry(36, {{1, 6}, {4, 4}, {5, 2}, {5, 2}});                  // a Walther P38
}

// The computer's test range on top of the campaign content: one enemy of
// every role, every German present, and one more boxed in by crates on all eight sides, who can
// neither move nor wander.
bool AIRangeContent() {
    if (!RoleContent()) return false;
    for (int16_t slot = 10; slot <= 13; ++slot) g_PresenceChance[slot] = 100;
    // Every assault soldier carries a rifle and throws grenades here.
    for (int16_t slot : {1, 10, 11, 12, 13})
        if (!Carry(slot, {{1, 25}, {4, 19}, {2, 0}, {2, 1}})) return false;
    const int16_t bx = 47, by = 46;
    PlaceClass(39, bx, by, 8 * 8 + 2);
    SetCharAIType(39, 5);
    for (int16_t dy = -1; dy <= 1; ++dy)
        for (int16_t dx = -1; dx <= 1; ++dx)
            if (dx || dy) samplemap::Put(bx + dx, by + dy, 0, 3, samplemap::Tile(samplemap::kObjects, samplemap::kCrate));
    return Carry(39, {{1, 16}, {4, 12}, {2, 0}});
}

// The squad's eight places: slot 0 of the sample map and seven beside it.
void SquadPlaces() {
    InitSoldierByClass(0, GetCharacterClassCode(0));
    for (int16_t i = 0; i < 7; ++i) PlaceClass(int16_t(2 + i), int16_t(62 + i), 54, int16_t(8 * i + 3));
}

// A custom mission has no squad choice and no outfitting: the map's own
// soldiers play it with what they carry, so the squad's eight places each
// carry a rifle and two clips, without which the officer could not be put
// out of action.
bool CustomSquadKit() {
    for (int16_t slot : {0, 2, 3, 4, 5, 6, 7, 8})
        if (!Carry(slot, {{1, 20}, {4, 15}, {4, 15}})) return false;   // an M1 Garand
    return true;
}

// The campaign mission: eight reserved places for the squad (slot 0 of the
// sample map and seven more beside it), German soldiers present by chance
// (one with a second start cell), reinforcement points of every nation with
// entries triggered by the turn count and by the road's east end, and two
// required objectives: reach the road's east end, put the officer (slot 1)
// out of action; the mission is lost when the squad's first soldier (slot 0)
// falls. The computer's range (`range`) is built on it with its Germans armed.
bool CampaignContent(bool range) {
    SquadPlaces();
    InitSoldierByClass(1, GetCharacterClassCode(1));
    const int16_t germans[][4] = {{10, 50, 42, 100}, {11, 52, 47, 60}, {12, 72, 48, 30}, {13, 78, 52, 0}};
    for (int16_t i = 0; i < 4; ++i) {
        PlaceClass(germans[i][0], germans[i][1], germans[i][2], int16_t(8 * (8 + i) + 2));
        g_PresenceChance[germans[i][0]] = germans[i][3];
    }
    SetCharacterSecondCell(12, PackCellIndex(73, 50, 0));
    g_MapCells[0][50][73].flags |= CELL_OCCUPIED;
    const int16_t points[][3] = {{47, 51, 7}, {83, 51, 9}};
    for (int16_t i = 0; i < 2; ++i) {
        g_MapCells[0][points[i][1]][points[i][0]].flags |= CELL_REINFORCE;
        g_ReinforcementPoints[1 + i].cell = PackCellIndex(points[i][0], points[i][1], 0);
        g_ReinforcementPoints[1 + i].side = points[i][2];
    }
    // Point 0 (German): two soldiers from the third full turn; point 1
    // (American): one when the road's east end is reached; point 2
    // (neutral): one from the sixth.
    SetReinforcement(0, 2, 0, 100, 0, 0, 5, 3, 2);
    SetReinforcement(1, 1, 0, 100, 1, 0, 6, 0, 1);
    SetReinforcement(2, 4, 0, 100, 0, 0, 5, 6, 1);
    SetInfoTokenLocation(0, kTokenModeCell, PackCellIndex(80, 50, 0));
    SetInfoTokenRange(0, 2);
    SetInfoTokenCondition(0, 4);
    SetInfoTokenCause(0, 3);
    SetInfoTokenLocation(1, kTokenModeCharacter, 1);
    g_InfoTokens[1].tokenCell = PackCellIndex(57, 48, 0);
    SetInfoTokenRange(1, 0);
    SetInfoTokenCondition(1, 2);
    SetInfoTokenCause(1, 3);
    // The mission is lost when the squad's first soldier falls.
    SetInfoTokenLocation(2, kTokenModeCharacter, 0);
    g_InfoTokens[2].tokenCell = PackCellIndex(64, 52, 0);
    SetInfoTokenRange(2, 0);
    SetInfoTokenCondition(2, 2);
    SetInfoTokenCause(2, 2);
    g_MissionRecord.playerNation = 0;
    g_MissionRecord.turnLimit = kTurnLimit;
    g_MissionRecord.timeCode = 7;
    // Only the range arms its Germans. A German who sees the squad hits
    // nearly every shot at any range on this map and turns to it once it
    // fires nearby, so one rifleman alone ended the campaign's missions in
    // the Germans' first turn, whatever orders the squad was given; and one
    // who walks up to the squad leader, who stays back, fells him with his
    // fists in a turn. Off the range every German keeps his post: the
    // officer by the house walked to the squad leader and felled him in the
    // computer's first turn, and the one always present, further off, did
    // the same in its second, so a squad that waited lost the mission before
    // it had moved a step.
    if (range) return ArmGermans();
    SetCharAIType(1, 6);
    for (int16_t i = 0; i < 4; ++i) SetCharAIType(germans[i][0], 6);
    return LoadSampleEquipment();
}

// The weapons locker the outfitting stock is filled from: a few of each
// kind in all three of the outfitting screen's tabs (firearms with their
// ammunition and the knife; explosives; equipment).
void StockLocker() {
    ResetPoolsForTests();
    PoolClearAll();
    const int16_t stock[][3] = {
        {1, 14, 4}, {4, 10, 12}, {1, 20, 2}, {4, 15, 6}, {1, 0, 3}, {4, 0, 6}, {1, 8, 2}, {4, 6, 6}, {3, 0, 4},
        {2, 0, 8}, {2, 1, 4}, {2, 2, 2},
        {5, 0, 3}, {5, 1, 2}, {5, 2, 4}, {5, 3, 2},
    };
    for (const auto& e : stock)
        for (int16_t k = 0; k < e[2]; ++k) PoolAdd(0, e[0], e[1]);
}

// An object that decides the mission: soldier slot `who` put out of action
// (kind 2), or the cell reached within `range` (kind 4, who < 0).
void Objective(int16_t token, int16_t who, int16_t x, int16_t y, int16_t range, int16_t outcome) {
    if (who >= 0) {
        SetInfoTokenLocation(token, kTokenModeCharacter, who);
        g_InfoTokens[token].tokenCell = PackCellIndex(x, y, 0);
        SetInfoTokenCondition(token, 2);
    } else {
        SetInfoTokenLocation(token, kTokenModeCell, PackCellIndex(x, y, 0));
        SetInfoTokenCondition(token, 4);
    }
    SetInfoTokenRange(token, range);
    SetInfoTokenCause(token, outcome);
}

// The campaign's first three missions, one after another, short enough to
// learn the game on: the squad against one armed German. 1: put the officer
// out of action; 2: reach the road's east end past a sentry; 3: the officer again,
// now at the far end of the road. Each is won once its one required object
// is fulfilled (the play-on question then ends it) and lost when the squad's
// first soldier falls. A German who sees the squad hits nearly every shot
// at any range on this map, so each stands with his back to the squad's way
// in: he is found by moving forward and can be put out of action before he
// turns, while a squad that lets itself be seen loses men.
bool OpeningContent(int mission) {
    // The soldiers' classes read the catalogue, as in every other mission.
    if (!LoadSampleEquipment()) return false;
    ClearInfoTokens();
    SquadPlaces();
    const int16_t officer = mission == 2 ? 10 : 1;
    // Where each German stands and the way he faces (0 north-west, 1 north,
    // 3 east): away from where the squad comes from, the south-east in the
    // first mission, the west in the others.
    const int16_t at[3][3] = {{52, 42, 0}, {79, 44, 1}, {77, 52, 3}};
    const int16_t x = at[mission - 1][0], y = at[mission - 1][1];
    if (officer == 1) {
        InitSoldierByClass(1, GetCharacterClassCode(1));
        g_MapCells[0][48][57].flags &= ~CELL_OCCUPIED;
        PlaceCharacterAtCell(1, x, y, 0);
        g_MapCells[0][y][x].flags |= CELL_OCCUPIED;
    } else {
        // The officer stays home; a sentry by the road's east end watches the north.
        g_PresenceChance[1] = 0;
        PlaceClass(officer, x, y, 8 * 8 + 2);
    }
    SetCharAIType(officer, 6);
    g_MsnChar[officer].facing = at[mission - 1][2];
    g_PresenceChance[officer] = 100;
    ClearReinforcementPoints();
    // The officer carries a pistol, the sentry a rifle: each with one load.
    const bool armed = mission == 2 ? Carry(officer, {{1, 16}, {4, 12}}) : Carry(officer, {{1, 6}, {4, 4}});
    if (!armed) return false;
    if (mission == 2) Objective(0, -1, 80, 50, 2, 3);
    else Objective(0, officer, x, y, 0, 3);
    Objective(1, 0, 64, 52, 0, 2);
    g_MissionRecord.playerNation = 0;
    g_MissionRecord.turnLimit = kTurnLimit;
    g_MissionRecord.timeCode = 7;
    return true;
}

// The opening missions are lost when the squad's first soldier falls; the
// player is told which soldier that is, the one the panel shows as the
// mission begins, or he learns it only by losing him.
const char* const kKeepLeader =
    "Keep the squad leader alive: the soldier the panel shows when the mission begins. If he falls, the mission is lost.";

// What wins the missions on the campaign's content: the road's last
// stretch in the east reached and the officer by the house put out of
// action, both before the turn limit runs out. Nothing on the screen shows
// which way east is, so that end of the road is also the one past the tank.
const char* const kReachTheRoadsEnd = "Reach the road's east end, past the tank.";
const char* const kOfficerByTheHouse = "Put the German officer by the house out of action.";
std::string CampaignBriefing(const std::string& place) {
    return place + ": in " + std::to_string(kTurnLimit) +
           " turns, reach the road's east end past the tank and put the officer by the house out of action. " + kKeepLeader;
}

// The engine holding the sample map and nothing else.
bool SampleMission(int groups, int points, int opening, bool range) {
    ResetMapModelForTests();
    ResetAllMsnChars();
    ResetItemRecordsForTests();
    ResetGameTablesForTests();
    ResetMapFilesForTests();
    ResetViewState();
    ViewBlock& v = g_ViewState.view;
    v = ViewBlock{};
    v.originY = -64;
    v.right = v.width = 640;
    v.bottom = v.height = 480;
    g_ViewState.cursor = CursorBlock{};
    g_ViewState.cursor.x = 65;
    g_ViewState.cursor.y = 50;
    g_CurrentCell = {65, 50, 0};
    SetMapName("Msn01");
    BuildSampleMap();
    StockLocker();
    MissionTextFile& t = g_MissionText;
    if (groups > 0) {
        // The map's two soldiers get the records their classes give, as the
        // builder's placement gives them: a map played as a custom mission
        // uses its own soldiers, and a blank record has no sprite type (no
        // animation) and no side.
        for (int16_t n = 0; n < 2; ++n) InitSoldierByClass(n, GetCharacterClassCode(n));
    }
    if (groups == 1) {
        // One group alone: a map for one side, no network game.
        for (int16_t i = 0; i < 4; ++i) g_StartLists[0][i] = {PackCellIndex(47, int16_t(40 + 2 * i), 0), 1, {}};
        t.briefing = "One group of four on the west edge and no other side: a network game needs a second group.";
        t.title = "Sample: Lone Guard";
    } else if (groups == 2) {
        // Two groups of four on the playable area's west and east edges.
        for (int16_t i = 0; i < 4; ++i) {
            g_StartLists[0][i] = {PackCellIndex(47, int16_t(40 + 2 * i), 0), 1, {}};
            g_StartLists[1][i] = {PackCellIndex(82, int16_t(40 + 2 * i), 0), 1, {}};
        }
        t.briefing =
            "Two groups of four start on the west and east edges. In a network game the last side standing wins.";
        t.title = "Sample: Skirmish";
    } else if (groups == 4) {
        // Four groups, one from each edge of the playable area.
        const MapBounds b = g_MapBounds;
        const int16_t n = int16_t(points), back = int16_t(points - 1);
        const int16_t cx = int16_t((b.x_min + b.x_max) / 2), cy = int16_t((b.y_min + b.y_max) / 2);
        if (!StartLine(0, n, int16_t(b.x_min + 1), int16_t(cy - back), 0, 1) ||
            !StartLine(1, n, int16_t(b.x_max - 2), int16_t(cy - back), 0, 1) ||
            !StartLine(2, n, int16_t(cx - back), int16_t(b.y_min + 1), 1, 0) ||
            !StartLine(3, n, int16_t(cx - back), int16_t(b.y_max - 2), 1, 0))
            return false;
        t.briefing = "Four groups of four start on the north, south, east and west edges. In a network game the last "
                     "side standing wins.";
        t.title = "Sample: Four Corners";
    } else if (opening == 1) {
        if (!OpeningContent(1)) return false;
        t.tokenText[0] = "Put the German officer out of action within " + std::to_string(kTurnLimit) + " turns.";
        t.tokenText[1] = kKeepLeader;
        t.briefing = "A German officer waits alone, with a pistol, in the field west of the village. Put him out of "
                     "action before he sees you. " +
                     std::string(kKeepLeader);
        t.title = "Mission 1: The Officer";
    } else if (opening == 2) {
        if (!OpeningContent(2)) return false;
        t.tokenText[0] = "Reach the last stretch of the road before it leaves the map in the east, within " +
                         std::to_string(kTurnLimit) + " turns.";
        t.tokenText[1] = kKeepLeader;
        t.briefing = "Follow the road east past the sentry to its last stretch, where it leaves the map. " +
                     std::string(kKeepLeader);
        t.title = "Mission 2: The Road";
    } else if (opening == 3) {
        if (!OpeningContent(3)) return false;
        t.tokenText[0] = "Put the German officer out of action within " + std::to_string(kTurnLimit) + " turns.";
        t.tokenText[1] = kKeepLeader;
        t.briefing = "The officer has fallen back beside the road, near its east end. Go after him and put him out of action. " +
                     std::string(kKeepLeader);
        t.title = "Mission 3: The Road's End";
    } else {
        if (!CampaignContent(range)) return false;
        t.tokenText[0] = kReachTheRoadsEnd;
        t.tokenText[1] = kOfficerByTheHouse;
        t.tokenText[2] = kKeepLeader;
        t.briefing = CampaignBriefing("Sample");
        t.title = "Mission: Sample";
    }
    return true;
}

bool AddMission(std::vector<NamedFile>* out, const Variant& v) {
    const std::string& path = v.path;
    if (!SampleMission(v.groups, v.points, v.opening, v.aiRange)) return false;
    if (v.aiRange && !AIRangeContent()) return false;
    if (v.armedSquad && !CustomSquadKit()) return false;
    if (!v.title.empty()) g_MissionText.title = v.title;
    if (!v.briefing.empty()) g_MissionText.briefing = v.briefing;
    std::vector<uint8_t> plain;
    EncodeMapFile(&plain);
    const std::string text = FormatMissionText(12345);
    // The companion's counts and size are the body's: the lobby and the
    // choosers read them from the text, the game plays the body.
    for (int16_t p = 0; p < kMissionStartLists; ++p)
        if (CountStartPoints(p) != (p < v.groups ? v.points : 0)) return false;
    Bytes map = Gzip(plain);
    if (map.empty() || plain.size() != kFileHeaderBytes + 1214549) return false;
    out->push_back({path + ".MAP", std::move(map)});
    if (v.withText) out->push_back({CompanionTextPath(path + ".MAP"), Bytes(text.begin(), text.end())});
    return true;
}

// The campaign's places in stage order, then the three special missions;
// the file names are the ones the game looks up by stage.
struct Place {
    const char* file;   // without ".Map"
    const char* name;
};
const Place kCampaign[18] = {
    {"Kasserin", "Kasserine Pass"}, {"Maltese", "Malta"},         {"Messina", "Messina"},    {"Cassino", "Monte Cassino"},
    {"Anzio", "Anzio"},             {"Normandy", "Normandy"},     {"Compound", "The Compound"}, {"AlliedHQ", "Allied HQ"},
    {"Cherbourg", "Cherbourg"},     {"Paris", "Paris"},           {"Vineyard", "The Vineyard"}, {"Airfield", "The Airfield"},
    {"Rhine", "The Rhine"},         {"Dresden", "Dresden"},       {"Mansion", "The Mansion"},   {"Special1", "Radio Mast"},
    {"Special2", "Fuel Dump"}, {"Special3", "Rail Yard"},
};

// The custom maps: enough for the chooser's ten rows to scroll.
const char* const kCustom[11] = {"Ambush", "Bridgehead", "Crossroads", "Depot",   "Farmhouse", "Hilltop",
                                 "Orchard", "Outpost",   "Quarry",     "Ridge",   "Village"};

std::vector<Variant> ChooserMissions() {
    std::vector<Variant> out;
    // The first three stages are the opening missions with their own texts.
    for (int k = 0; k < 3; ++k) {
        Variant v{std::string("Msn_G/") + kCampaign[k].file, 0, "", "", true};
        v.opening = k + 1;
        out.push_back(v);
    }
    for (int k = 3; k < 18; ++k) {
        const std::string name = kCampaign[k].name;
        out.push_back({std::string("Msn_G/") + kCampaign[k].file, 0,
                       (k < 15 ? "Mission " + std::to_string(k + 1) + ": " : std::string("Special: ")) + name,
                       CampaignBriefing(name), true});
    }
    // The single scenarios: the campaign's fifteen places; the last has no
    // companion text.
    for (int k = 0; k < 15; ++k) {
        const std::string name = kCampaign[k].name;
        out.push_back({std::string("Single_G/") + kCampaign[k].file, 0, "Scenario: " + name, CampaignBriefing(name),
                       k != 14});
    }
    // The network maps: two and four start groups, four with eight points
    // each, and one group (never offered for a network game).
    out.push_back({"Custom_G/Sample", 2, "", "", true});
    out.push_back({"Custom_G/Corners", 4, "", "", true});
    out.push_back({"Custom_G/AIRange", 0, "Custom: AIRange",
                   CampaignBriefing("Range"), true, true});
    out.push_back({"Custom_G/Melee", 4, "Sample: Melee",
                   "Four groups of eight start on the north, south, east and west edges. In a network game the last "
                   "side standing wins.",
                   true, false, 8});
    out.push_back({"Custom_G/Lone", 1, "", "", true});
    // The chooser shows a custom map's name over its description: the
    // description tells what the map decides, the same on all of them.
    for (const char* name : kCustom) {
        out.push_back({std::string("Custom_G/") + name, 0, std::string("Custom: ") + name,
                       CampaignBriefing("Custom mission"), true});
        out.back().armedSquad = true;
    }
    return out;
}

}  // namespace

bool MakeAdministration(std::vector<NamedFile>* out) {
    const std::string text =
        "# Administ.dat  (tools/mkdata)\n"
        "Mission Points:\n10, 0, 0\n12, 0, 0\n14, 0, 0\n16, 0, 0\n18, 0, 0\n20, 0, 0\n25, 0, 0\n30, 0, 0\nEND\n"
        "Awards:\n0-49: 40, 20, 5, 0\n50-99: 60, 30, 10, 2\n100-199: 80, 50, 20, 5\n200-9999: 90, 70, 40, 10\nEND\n"
        "Misconduct:\n5, 10, 15, 20, 25, 5, 10\n20, 25, 30, 35, 40, 15, 25\n50, 60, 70, 80, 90, 30, 60\nEND\n"
        "Promotion:\n40 60 80 100 120 150 200 250\nEND\n";
    out->push_back({"Data/Administ.dat", Bytes(text.begin(), text.end())});
    return true;
}

bool MakeMissions(std::vector<NamedFile>* out) {
    // The maps are made one after another from what the one before left;
    // the first starts as in a fresh program, whatever ran before in it.
    ResetSoldierRecordsForTests();
    ResetMissionRecordsForTests();
    for (const Variant& v : ChooserMissions())
        if (!AddMission(out, v)) return false;
    return true;
}

}  // namespace mkdata
