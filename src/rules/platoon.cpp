// The platoon roster: "Platoon.dat", the roster reset and the roster meshes.
#include "rules/platoon.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/dataroot.h"
#include "core/files.h"
#include "core/log.h"
#include "core/texts.h"
#include "platform/files.h"
#include "records/soldier.h"
#include "rules/data_text.h"
#include "rules/equipment.h"
#include "rules/upward.h"
#include "sound/ambient.h"

namespace {

constexpr int16_t kLoadRefusedSound = 178;

// A keyword of the data file and its code. Codes are not negative, which leaves -1 free to mean an
// unknown word.
struct Word {
    const char* text;
    int16_t value;
};

const Word kSquads[] = {
    {"Rifle1", 1},  {"Rifle2", 2},  {"SubmachineGun1", 3},           {"SubmachineGun2", 4},
    {"MachineGun", 5}, {"AntiTank", 6}, {"Engineering", 7},          {"SS", 8},
    {"American_Reinforcements", 10}, {"German_Reinforcements", 11}, {"NP_Reinforcements", 12},
    {"Medics", kSquadMedics},
};
// Each nation is a separate bit. RanksOf compares whole values, so a combination such as 3 has no
// rank table.
const Word kNationalities[] = {{"American", 1}, {"French", 8}, {"Italian", 16}, {"German", 2}, {"Neutral", 4}};
const Word kClasses[] = {{"None", 0},       {"Pistol", 1},     {"SubmachineGun", 2}, {"BoltAction", 3},
                         {"Semi/Automatic", 4}, {"MachineGun", 5}, {"Explosive", 6}};
const Word kSprites[] = {
    {"American1", 0},      {"American2", 1},      {"American3", 2},        {"American4", 3},
    {"American5", 4},      {"American6", 5},      {"American7", 6},        {"American8", 7},
    {"GermanInfantry", 8}, {"GermanGrenadier", 9}, {"GermanOfficer", 10},  {"SSInfantry", 11},
    {"SSOfficer", 12},     {"ItalianArmy", 13},   {"FrenchResistance", 14}, {"CivilianMale", 15},
    {"CivilianFemale", 16}, {"AmericanMedic", 17}, {"GermanMedic", 18},     {"GermanGeneral", 19},
    {"AmericanPrisoner", 20},
};

// A rank's code is its position in its nation's table, so reordering or inserting a name changes
// the codes of those after it. The closing nullptr ends the searches and the count.
const char* const kAmericanRanks[] = {"Private", "Corporal", "Sergeant", "Staff_Sgt", "1st_Sgt", "Master_Sgt",
                                      "2nd_Lieutenant", "1st_Lieutenant", "Captain", nullptr};
const char* const kGermanRanks[] = {"Private",     "1st_Private", "Lance_Cpl",  "Sr._Lance_Cpl", "Corporal",
                                    "Sergeant",    "Senior_Sgt",  "Sgt_Major",  "Staff_Sgt",     "2nd_Lieutenant",
                                    "Lieutenant",  "Captain",     "Major",      "Lt_Colonel",    "Brigadier",
                                    "Maj_General", "Lt_General",  "General",    "Col_General",   nullptr};
const char* const kNeutralRanks[] = {"Civilian_1", "Civilian_2", "Civilian_3", nullptr};
const char* const kFrenchRanks[] = {"Resistance", "Marquis", "French_Army", nullptr};
const char* const kItalianRanks[] = {"Private",    "Cpl_Major",      "Sergeant", "2nd_Lieutenant",
                                     "Lieutenant", "1st_Lieutenant", "Captain",  nullptr};

const char* const* RanksOf(int16_t nationBit) {
    return nationBit == 1    ? kAmericanRanks
           : nationBit == 2  ? kGermanRanks
           : nationBit == 4  ? kNeutralRanks
           : nationBit == 8  ? kFrenchRanks
           : nationBit == 16 ? kItalianRanks
                             : nullptr;
}

// Exact, case-sensitive match; the first equal word wins and -1 means none.
template <size_t N>
int16_t Lookup(const Word (&table)[N], const char* word) {
    for (const Word& w : table)
        if (std::strcmp(w.text, word) == 0) return w.value;
    return -1;
}

MsnChar* Record(int16_t index) { return PlatoonAt(index); }

bool LocationOk(int16_t loc) { return loc >= 0 && loc < kMeshLocations; }

// Meshes are indexed location, x, y, and each location has its own width and height. The location
// is tested first because it indexes those two tables.
bool CellOk(int16_t loc, int16_t x, int16_t y) {
    return LocationOk(loc) && x >= 0 && y >= 0 && x < kMeshWidth[loc] && y < kMeshHeight[loc];
}

// The mesh footprint of a master-list entry; false for an entry that is
// not in the list or has no size.
bool ItemSize(int16_t item, int16_t* w, int16_t* h) {
    // The outputs may have been written even when the answer is false, so callers must test the
    // result before using them.
    int16_t category = -1, index = -1;
    if (item < 0 || GetMasterListEntry(item, &category, &index) != 1) return false;
    *w = GetItemMeshWidth(category, index);
    *h = GetItemMeshHeight(category, index);
    return *w >= 1 && *h >= 1;
}

// The master index a cell's code names, -1 for an empty cell.
int16_t ItemOfCode(int16_t v) {
    // A placed item marks its origin cell with index + 1 and its other cells with the negative of
    // that. Item 4 is 5 at the origin and -5 elsewhere, and both give 4 here. The added 1 keeps
    // item 0 apart from a plain zero.
    if (v > 0) return int16_t(v - 1);
    if (v < 0 && v != kRosterMeshEmpty) return int16_t(-(int32_t(v)) - 1);
    return -1;
}

// Visits the cells inside each location's size, by location, then x, then y. The callback gets the
// cell by reference, so it can change it while walking.
template <typename F>
void ForEachCell(MsnChar& c, F f) {
    for (int loc = 0; loc < kMeshLocations; ++loc)
        for (int x = 0; x < kMeshWidth[loc]; ++x)
            for (int y = 0; y < kMeshHeight[loc]; ++y) f(c.mesh[loc][x][y]);
}

// Platoon.dat ------------------------------------------------------------------

struct PlatoonReader {
    // Opened and closed by ReadPlatoonData; the reader itself does not close it.
    std::FILE* file = nullptr;
    std::string shown;   // the file, as its reports name it
    std::string why;     // why it cannot be used, when that is not where it stopped
    char line[128];
    std::vector<std::string> words;
    // Counts the lines ReadConfigLine hands over, so the position in an error box can differ from
    // the line number an editor shows.
    int32_t lines = 0;   // meaningful lines read

    // Replaces words, so a pointer obtained from Word must not be kept across this call.
    bool Next() {
        if (!ReadConfigLine(line, sizeof line, file)) return false;
        ++lines;
        words = rulesdata::SplitWords(line, " \t\r\n:,");
        return true;
    }
    // A missing word reads as an empty string, so a short line fails the keyword and table checks
    // instead of reading past the list.
    const char* Word(size_t i) const { return i < words.size() ? words[i].c_str() : ""; }
    bool First(const char* keyword) const { return !words.empty() && words[0] == keyword; }
};

constexpr const char* kPlatoonCaption = "*ERROR* Platoon File";

// The report's own words, then the file it is about and where it stopped
// (or why it could not be read); without the roster the game cannot go on.
int16_t Fail(const PlatoonReader& in, const char* caption, const char* text) {
    // An explicit reason wins over the line count. Returning 0 lets the caller show the box and
    // give up in one statement.
    const std::string where = !in.why.empty() ? in.why
                              : in.lines == 0 ? std::string("it holds no soldier")
                                              : "at its line " + std::to_string(in.lines) + " of data";
    ShowErrorBox(caption, (std::string(text) + "\n" + in.shown + ": " + where + ".").c_str());
    return 0;
}

// One soldier after his NAME line: 1, or 0 after the box.
int16_t ReadSoldier(PlatoonReader& in, int16_t index, int16_t squad) {
    // Fields go straight into the roster record, so a soldier refused halfway leaves the earlier
    // fields changed. The caller makes sure index is inside the roster.
    MsnChar& c = g_Platoon[index];
    // The name is at most two words; further words on the line are dropped, and a long name is cut
    // to the field's size.
    std::string name = in.Word(1);
    if (in.words.size() > 2) name += std::string(" ") + in.Word(2);
    std::snprintf(c.name, sizeof c.name, "%s", name.c_str());

    if (!in.Next()) return Fail(in, kPlatoonCaption, "Error parsing platoon data");
    std::string note;
    // The line after NAME is taken as the note whatever its first word is. That word is skipped
    // and the others are joined by single spaces.
    for (size_t i = 1; i < in.words.size(); ++i) note += (i > 1 ? " " : "") + in.words[i];
    std::snprintf(c.note, sizeof c.note, "%s", note.c_str());

    if (!in.Next()) return Fail(in, kPlatoonCaption, "Error parsing platoon data");
    if (!in.First("NATIONALITY")) return Fail(in, kPlatoonCaption, "Error expecting NATIONALITY");
    const int16_t nation = Lookup(kNationalities, in.Word(1));
    if (nation < 0) return Fail(in, kPlatoonCaption, "Invalid nationality");
    c.nationBit = nation;

    if (!in.Next()) return Fail(in, kPlatoonCaption, "Error parsing character mesh data");
    if (!in.First("RANK")) return Fail(in, kPlatoonCaption, "Error expecting RANK");
    // Rank names are looked up within the nation, so NATIONALITY must come before RANK. Sergeant
    // is 2 for an American and 5 for a German.
    const int16_t rank = PlatoonRankIndex(nation, in.Word(1));
    if (rank < 0) {
        const char* text = nation == 1   ? "Error unknown rank for American nationality"
                           : nation == 2 ? "Error unknown rank for German nationality"
                           : nation == 4 ? "Error unknown rank for Neutral nationality"
                           : nation == 8 ? "Error unknown rank for French nationality"
                                         : "Error unknown rank for Italian nationality";
        return Fail(in, kPlatoonCaption, text);
    }
    c.rank = rank;

    if (!in.Next()) return Fail(in, kPlatoonCaption, "Error parsing platoon data");
    if (!in.First("ENC")) return Fail(in, kPlatoonCaption, "Error expecting ENC");
    // Must be set before the MESH lines, because placing equipment checks the load against it.
    c.ENC = rulesdata::ParseDecimal16(in.Word(1), true);

    if (!in.Next()) return Fail(in, kPlatoonCaption, "Error parsing character data");
    if (!in.First("PRIMARY")) return Fail(in, kPlatoonCaption, "Error expecting PRIMARY");
    // Both weapon classes share one line: PRIMARY, a class, SECONDARY, a class. The record is
    // changed only after both are known.
    const int16_t primary = Lookup(kClasses, in.Word(1));
    if (primary < 0) return Fail(in, kPlatoonCaption, "Unknown primary weapon type");
    if (std::strcmp(in.Word(2), "SECONDARY") != 0) return Fail(in, kPlatoonCaption, "Error expecting SECONDARY");
    const int16_t secondary = Lookup(kClasses, in.Word(3));
    if (secondary < 0) return Fail(in, kPlatoonCaption, "Unknown secondary weapon type");
    c.primaryClass = primary;
    c.secondaryClass = secondary;

    if (!in.Next()) return Fail(in, kPlatoonCaption, "Error parsing character data");
    if (!in.First("MEDIC")) return Fail(in, kPlatoonCaption, "Error expecting MEDIC");
    c.medic = int32_t(rulesdata::ParseDecimal16(in.Word(1), true));

    if (!in.Next()) return Fail(in, kPlatoonCaption, "Error parsing character data");
    if (!in.First("SPRITE")) return Fail(in, kPlatoonCaption, "Error expecting SPRITE");
    const int16_t sprite = Lookup(kSprites, in.Word(1));
    if (sprite < 0) return Fail(in, kPlatoonCaption, "Invalid sprite type");
    c.spriteType = sprite;

    if (!in.Next()) return Fail(in, kPlatoonCaption, "Error parsing character data");
    if (!in.First("PORTRAIT")) return Fail(in, kPlatoonCaption, "Error expecting PORTRAIT");
    c.portrait = rulesdata::ParseDecimal16(in.Word(1), true);

    // Reads lines of the form MESH location X x Y y EQUIPMENT item until END. The end of the file
    // before END is an error, so a cut-off last soldier is refused.
    for (;;) {
        if (!in.Next()) return Fail(in, kPlatoonCaption, "Error parsing character mesh data");
        if (in.First("END")) break;
        if (!in.First("MESH")) return Fail(in, kPlatoonCaption, "Error expecting MESH");
        if (std::strcmp(in.Word(2), "X") != 0) return Fail(in, kPlatoonCaption, "Error expecting matrix X");
        if (std::strcmp(in.Word(4), "Y") != 0) return Fail(in, kPlatoonCaption, "Error expecting matrix Y");
        if (std::strcmp(in.Word(6), "EQUIPMENT") != 0) return Fail(in, kPlatoonCaption, "Error expecting mesh EQUIPMENT");
        const int16_t loc = rulesdata::ParseDecimal16(in.Word(1), true);
        const int16_t x = rulesdata::ParseDecimal16(in.Word(3), true);
        const int16_t y = rulesdata::ParseDecimal16(in.Word(5), true);
        const int16_t item = rulesdata::ParseDecimal16(in.Word(7), true);
        // An index beyond the master list is refused like an item with no room.
        int16_t w = 0, h = 0;
        // Placing needs empty cells and spare load, so the meshes must be cleared before the file
        // is read. Whatever an earlier roster left would block cells and count against ENC.
        if (!ItemSize(item, &w, &h) || PLATOON_PlaceEquipInMeshLocation(index, loc, item, x, y) != 1) {
            // Without the equipment definitions no item has a size: their
            // file's box has said why, and the roster is not blamed for it.
            if (EquipDefsDamaged()) {
                LogMsg(("Platoon data not read: the equipment definitions are damaged (" + in.shown + ")").c_str(),
                       __FILE__, __LINE__);
                return 0;
            }
            return Fail(in, "*ERROR* Platoon File ", "Error - Could not place equipment into mesh");
        }
    }
    // Tested only after END, so a soldier listed before the first SQUAD line is read in full and
    // then refused.
    if (squad < 0) return Fail(in, kPlatoonCaption, "No initial squad set");
    c.squad = squad;
    // A loaded soldier holds -1 in each award slot, whereas PLATOON_ResetRoster writes 0 there.
    for (int16_t& a : c.awards) a = -1;
    return 1;
}

}  // namespace

int16_t PlatoonSquadType(const char* word) { return Lookup(kSquads, word); }
int16_t PlatoonNationalityBit(const char* word) { return Lookup(kNationalities, word); }
int16_t PlatoonClassCode(const char* word) { return Lookup(kClasses, word); }
int16_t PlatoonSpriteType(const char* word) { return Lookup(kSprites, word); }

int16_t PlatoonRankIndex(int16_t nationBit, const char* word) {
    const char* const* ranks = RanksOf(nationBit);
    // An unknown nation gives -1, the same as an unknown rank, so callers cannot tell the two
    // apart.
    if (!ranks) return -1;
    for (int16_t r = 0; ranks[r]; ++r)
        if (std::strcmp(ranks[r], word) == 0) return r;
    return -1;
}

int16_t PlatoonRankCount(int16_t nationBit) {
    const char* const* ranks = RanksOf(nationBit);
    // Stays 0 for a nation without a table. Valid rank codes run from 0 to the count less 1.
    int16_t n = 0;
    while (ranks && ranks[n]) ++n;
    return n;
}

// Returns 1 when the whole file was read and 0 after a failure. Soldiers stored before the failure
// stay in the roster, so on 0 its contents must not be used. PLATOON_ResetRoster belongs before
// this call: run afterwards, it would wipe the meshes and weapon classes just loaded.
int16_t ReadPlatoonData() {
    const DataFile data("Platoon.dat", 3);
    PlatoonReader in;
    in.shown = data.shown();
    in.file = data.found() ? CoreOpenTextFile(data.path()) : nullptr;
    // Both failures, a file not found and a file that would not open, end here. Nothing was
    // opened, so there is nothing to close.
    if (!in.file) {
        in.why = data.found() ? CoreOpenFailure() : data.why();
        return Fail(in, "*ERROR* File", "Error Opening Platoon Data");
    }
    // The squad carries over from one soldier to the next until another SQUAD line changes it.
    int16_t squad = -1;
    int16_t next = 0;
    int16_t result = 1;
    while (in.Next()) {
        // From here on errors leave by break and not by return, so that the one fclose below is
        // reached on each path.
        if (in.First("SQUAD")) {
            squad = PlatoonSquadType(in.Word(1));
            if (squad < 0) {
                result = Fail(in, "*ERROR* Character File", "Invalid squad type");
                break;
            }
        } else if (in.First("NAME") && next < kRosterRecords) {
            if (!ReadSoldier(in, next, squad)) {
                result = 0;
                break;
            }
            // Advanced only after a complete soldier, so records fill without gaps in file order.
            ++next;
        } else {
            // Any other line, and a soldier beyond the roster's 89 records.
            result = Fail(in, "*ERROR* File", "Corrupt platoon data file.");
            break;
        }
    }
    if (result == 1 && next == 0) {
        // An empty file (or one of comments) describes no soldier: the
        // roster would be all blank records.
        in.why = "no soldier in the file";
        result = Fail(in, "*ERROR* File", "Corrupt platoon data file.");
    }
    std::fclose(in.file);
    return result;
}

// Covers the full arrays, including cells beyond a location's own width and height that
// ForEachCell does not visit.
void PLATOON_ClearAllMeshes() {
    for (MsnChar& c : g_Platoon)
        for (auto& loc : c.mesh)
            for (auto& col : loc)
                for (int16_t& cell : col) cell = kRosterMeshEmpty;
}

// Clears meshes, wounds, weapon classes and conduct, but leaves name, note, nation, rank, ENC,
// squad, sprite and portrait as they are. Those come from ReadPlatoonData.
void PLATOON_ResetRoster() {
    PLATOON_ClearAllMeshes();
    for (MsnChar& c : g_Platoon) {
        c.damage = c.captured = c.aimShot = c.pointSave = c.busy = 0;
        c.primaryClass = c.PT = c.secondaryClass = c.ST = 0;
        // Here and in the last two misconduct states the cleared value is -1 and not 0.
        c.heldItem = -1;
        c.removed = c.selected = c.MR = 0;
        c.bandaged = c.treated = c.hitAreas = c.treatedAreas = 0;
        c.penalty = c.woundPenalty = c.BSINT = c.rosterWord = 0;
        c.misconductState[0] = 0;
        c.misconductState[1] = c.misconductState[2] = -1;
        c.promotionPoints = c.bonusPoints = 0;
        for (int16_t& a : c.awards) a = 0;
        c.misconduct = c.misconductBase = 0;
    }
}

// Returns 1 when placed, else -1. The tests all come before the first write, so a refusal leaves
// the mesh unchanged. The refusals differ for the player: too much load plays a sound, a bad start
// cell shows a box, and a lack of room or an unknown item is silent.
int16_t PLATOON_PlaceEquipInMeshLocation(int16_t index, int16_t location, int16_t item, int16_t x, int16_t y) {
    MsnChar* c = Record(index);
    int16_t w = 0, h = 0;
    if (!c || !ItemSize(item, &w, &h)) return -1;
    // Load is measured in cells. A 2 x 3 item adds 6, so with 15 cells filled and an ENC of 20 it
    // is refused, while reaching exactly 20 is allowed.
    const int32_t area = int32_t(w) * h;
    if (area + PLATOON_GetMeshLoad(index) > c->ENC) {
        PlayEffectSound(kLoadRefusedSound);
        return -1;
    }
    if (!CellOk(location, x, y)) {
        ShowErrorBox("PLATOON_PlaceEquipInMeshLocation FAILED!", "Failed because parameters wrong");
        return -1;
    }
    // Cells outside the mesh are not counted as free, so one comparison catches both overhang and
    // overlap. A 2 x 3 item at x = 1 in a location 2 wide finds at most 3 of its 6 cells.
    int32_t free = 0;
    for (int i = x; i < x + w; ++i)
        for (int j = y; j < y + h; ++j)
            if (i < kMeshWidth[location] && j < kMeshHeight[location] && c->mesh[location][i][j] == kRosterMeshEmpty)
                ++free;
    if (free != area) return -1;
    // The whole footprint gets the negative code first and the origin is then overwritten with the
    // positive one. Swapping the two steps would lose the origin, and the item could no longer be
    // found or counted.
    for (int i = x; i < x + w; ++i)
        for (int j = y; j < y + h; ++j) c->mesh[location][i][j] = int16_t(-(item + 1));
    c->mesh[location][x][y] = int16_t(item + 1);
    return 1;
}

int16_t PLATOON_GetENC(int16_t index) {
    const MsnChar* c = Record(index);
    return c ? c->ENC : int16_t(-1);
}

// Counts filled cells, not items, in the same unit as ENC. Use PLATOON_CountItems for the number
// of items.
int16_t PLATOON_GetMeshLoad(int16_t index) {
    MsnChar* c = Record(index);
    if (!c) return -1;
    int16_t load = 0;
    ForEachCell(*c, [&](int16_t& v) { load = int16_t(load + (v != kRosterMeshEmpty)); });
    return load;
}

// The share of one location in the load; -1 for an unknown record or location.
int16_t PLATOON_CountLocationCells(int16_t index, int16_t location) {
    const MsnChar* c = Record(index);
    if (!c || !LocationOk(location)) return -1;
    int16_t n = 0;
    for (int x = 0; x < kMeshWidth[location]; ++x)
        for (int y = 0; y < kMeshHeight[location]; ++y) n = int16_t(n + (c->mesh[location][x][y] != kRosterMeshEmpty));
    return n;
}

int16_t PLATOON_GetMeshCellItem(int16_t index, int16_t location, int16_t x, int16_t y) {
    const MsnChar* c = Record(index);
    if (!c || !CellOk(location, x, y)) return -1;
    // Gives the item from any cell it covers, not just its origin.
    return ItemOfCode(c->mesh[location][x][y]);
}

// Removes one whole item when given any of its cells. An empty cell, a bad position or a missing
// origin gives -1 and changes nothing.
int16_t PLATOON_RemoveItemAtCell(int16_t index, int16_t location, int16_t x, int16_t y) {
    const int16_t item = PLATOON_GetMeshCellItem(index, location, x, y);
    int16_t w = 0, h = 0;
    if (item < 0 || !ItemSize(item, &w, &h)) return -1;
    MsnChar& c = *Record(index);
    // An item covering x can start no further back than x - w + 1: for width 2 and x = 3, columns
    // 2 and 3 are searched. An origin found in this window covers the given cell, so a
    // neighbouring item of the same kind is not taken by mistake.
    for (int i = x - w + 1 < 0 ? 0 : x - w + 1; i <= x; ++i)
        for (int j = y - h + 1 < 0 ? 0 : y - h + 1; j <= y; ++j) {
            if (c.mesh[location][i][j] != item + 1) continue;
            for (int a = i; a < i + w && a < kMeshWidth[location]; ++a)
                for (int b = j; b < j + h && b < kMeshHeight[location]; ++b) c.mesh[location][a][b] = kRosterMeshEmpty;
            return 1;
        }
    return -1;
}

int16_t PLATOON_FindItemOrigin(int16_t index, int16_t location, int16_t item, int16_t* x, int16_t* y) {
    const MsnChar* c = Record(index);
    int16_t w = 0, h = 0;
    // x and y are both input and output. The given cell is saved first because both are set to -1
    // before the checks, which is what the caller gets back on failure.
    const int16_t cx = *x, cy = *y;
    *x = *y = -1;
    if (!c || !CellOk(location, cx, cy) || !ItemSize(item, &w, &h)) return -1;
    for (int i = cx; i > cx - w && i >= 0; --i)
        for (int j = cy; j > cy - h && j >= 0; --j)
            if (c->mesh[location][i][j] == item + 1) {
                *x = int16_t(i);
                *y = int16_t(j);
                return 1;
            }
    return -1;
}

// n counts from 1 in roster order; 0 or a number beyond the selected soldiers gives -1.
int16_t PLATOON_FindNthSelected(int16_t n) {
    int16_t seen = 0;
    for (int16_t i = 0; i < kRosterRecords; ++i)
        if (g_Platoon[i].selected != 0 && ++seen == n) return i;
    return -1;
}

int16_t PLATOON_GetNthItem(int16_t index, int16_t n) {
    MsnChar* c = Record(index);
    if (!c || n < 1) return -1;
    int16_t seen = 0, found = -1;
    ForEachCell(*c, [&](int16_t& v) {
        // Only origin cells are positive, so an item counts once however many cells it covers. The
        // test of found comes first, so counting stops at the match even though the walk goes on.
        if (found < 0 && v > 0 && ++seen == n) found = int16_t(v - 1);
    });
    return found;
}

int16_t PLATOON_CountItems(int16_t index) {
    MsnChar* c = Record(index);
    if (!c) return -1;
    int16_t n = 0;
    ForEachCell(*c, [&](int16_t& v) { n = int16_t(n + (v > 0)); });
    return n;
}

int16_t PLATOON_CountItemOf(int16_t index, int16_t item) {
    MsnChar* c = Record(index);
    // An unknown record gives -1, a negative item 0. Without this test a negative item could match
    // the negative codes of covered cells: -3 would compare as -2, the code of item 1.
    if (!c || item < 0) return c ? 0 : -1;
    int16_t n = 0;
    ForEachCell(*c, [&](int16_t& v) { n = int16_t(n + (v == item + 1)); });
    return n;
}

// Returns the number of items removed, not cells. It matches the two codes directly and so needs
// neither a footprint nor an origin search; 0 also covers a bad record or a negative item.
int16_t PLATOON_RemoveAllOfItem(int16_t index, int16_t item) {
    MsnChar* c = Record(index);
    if (!c || item < 0) return 0;
    int16_t n = 0;
    ForEachCell(*c, [&](int16_t& v) {
        if (v == item + 1) {
            v = kRosterMeshEmpty;
            ++n;
        } else if (v == -(item + 1)) {
            v = kRosterMeshEmpty;
        }
    });
    return n;
}

void PLATOON_RemoveEquipment10() {
    int16_t master = -1;
    int16_t category = -1, def = -1;
    // Stops at the first index the master list refuses, or at 500. Should several entries match,
    // the last one is used.
    for (int16_t n = 0; n < 500 && GetMasterListEntry(n, &category, &def) == 1; ++n)
        if (category == 5 && def == 10) master = n;
    if (master < 0) ShowErrorBox("WARNING", "PROBLEM FINDING A MASTER INDEX");
    // Only records 0 to 63 are stripped. When no entry was found master is still -1, and each call
    // then returns without touching a mesh.
    for (int16_t r = 0; r < 64; ++r) PLATOON_RemoveAllOfItem(r, master);
}
