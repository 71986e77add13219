// Administration between missions.
#include "rules/admin.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/chance.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "core/log.h"
#include "core/texts.h"
#include "map/characters.h"
#include "records/game_state.h"
#include "records/game_tables.h"
#include "records/roster.h"
#include "records/soldier.h"
#include "rules/mission_start.h"
#include "rules/rules.h"
#include "rules/stats.h"
#include "rules/upward.h"
#include "platform/platform.h"

// Reads four number tables from "Administ.dat" and applies them to soldiers during and after
// missions. Hits book bonus points or misconduct on the mission slot. At the end of a campaign
// mission the bonus turns into promotion points, ranks and medals, the slot is handed to
// TransferMsnCharToPlatoon, and the roster records then fold their misconduct into a running base
// that may bring a level. The tables have to be loaded first: only promotion checks a load flag,
// the other functions read them as they stand.
int16_t MissionPointsTable[8][3];
// Columns 0 and 1 hold the lowest and highest bonus points of a row, columns 2 to 5 the chance in
// percent of award codes 0 to 3. ADMIN_AwardMedals looks only at rows 0 to 3.
int16_t AwardsTable[5][6];
// The row is the damage band after the hit, the column the kind of victim: 0 to 4 by rank, 5 for
// the rest, 6 for a medic.
int16_t MisconductTable[3][7];
// Indexed by the current rank: the promotion points needed to leave it. Entries 0 to 7 are the
// ones consulted, since rank 8 is the top.
int16_t PromotionTable[16];
bool g_PromotionTableLoaded = false;

namespace {

constexpr int kAdminLine = 129;   // 128 characters and the terminator
constexpr int kRankTop = 8;
constexpr int16_t kAmerican = 1;

void Report(const char* text) {
    const std::string line = std::string("Admin: ") + text;
    LogErr(line.c_str(), __FILE__, __LINE__);
}

// A decimal token clamped into 16 bits; anything else counts as 0.
int16_t TokenValue(const char* token) {
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(token, &end, 10);
    if (end == token) return 0;
    if (v > INT16_MAX) v = INT16_MAX;
    if (v < INT16_MIN) v = INT16_MIN;
    return int16_t(v);
}

// Fills row from column 0 with the line's numbers; values past the row's
// end are dropped.
void FillRow(const char* line, int16_t* row, int columns) {
    // strtok writes terminators into its input, so it gets a copy. The hyphen is a separator:
    // "10-20" fills two columns with 10 and 20.
    std::string copy = line;
    int col = 0;
    for (char* tok = std::strtok(copy.data(), " ,-\n\t.:"); tok; tok = std::strtok(nullptr, " ,-\n\t.:")) {
        if (col < columns) row[col] = TokenValue(tok);
        ++col;
    }
}

// table points at the first cell of a row-major array, so rows and columns have to match its
// declared size; ReadSection has no other bound.
struct Section {
    const char* header;
    const char* expecting;
    const char* lineError;
    const char* tableError;
    int16_t* table;
    int rows, columns;
    bool refill;   // every line fills row 0 again
};

// 1 read to END; 0 with the section's messages and why in *said.
int16_t ReadSection(std::FILE* f, const Section& s, std::vector<std::string>* said, std::string* why) {
    char line[kAdminLine];
    if (!ReadConfigLine(line, kAdminLine, f)) {
        said->push_back(s.tableError);
        *why = std::string("the file ends before its section \"") + s.header + "\"";
        return 0;
    }
    if (std::strcmp(line, s.header) != 0) {
        said->push_back(s.expecting);
        said->push_back(s.tableError);
        *why = std::string("a line stands where its section \"") + s.header + "\" begins";
        return 0;
    }
    int row = 0;
    for (;;) {
        if (!ReadConfigLine(line, kAdminLine, f)) {
            said->push_back(s.lineError);
            said->push_back(s.tableError);
            *why = std::string("the file ends inside its section \"") + s.header + "\"";
            return 0;
        }
        if (std::strcmp(line, "END") == 0) return 1;
        // With refill each line starts again at column 0, so the last line wins for the columns it
        // covers. Without it a second line would lie past the single row and be dropped.
        if (s.refill) row = 0;
        // Surplus rows are read and ignored until END, which keeps the reader in step for the next
        // section.
        if (row < s.rows) FillRow(line, s.table + row * s.columns, s.columns);
        ++row;
    }
}

// One box for a file that cannot be used whole: the module's messages, the
// file and why, and what stays (nothing, when the file was not opened).
void ReportOnce(const std::vector<std::string>& said, const std::string& fileLine, bool opened = true) {
    std::string text;
    for (const std::string& s : said) text += (text.empty() ? "" : "\n") + s;
    text += "\n" + fileLine + (opened ? ".\nThe administration tables keep what was read before the break."
                                       : ".\nNo administration table is read.");
    Report(text.c_str());
}

MsnChar* Slot(int16_t slot) { return slot >= 0 && slot < kMissionSlots ? &g_MsnChar[slot] : nullptr; }
MsnChar* Roster(int16_t index) { return index >= 0 && index < kRosterRecords ? &g_Platoon[index] : nullptr; }

int16_t PointsToPromotion(const MsnChar* c) {
    if (!c || c->rank < 0 || c->rank >= kRankTop) return -1;
    return int16_t(PromotionTable[c->rank] - c->promotionPoints);
}

// The level a misconduct total reaches: 1..5, or 0 below 45.
int16_t LevelOf(int32_t total) {
    // Tested from the top down, so the first match is the highest level reached: 130 fails 200 and
    // 160 and gives 3.
    if (total >= 200) return 5;
    if (total >= 160) return 4;
    if (total >= 120) return 3;
    if (total >= 80) return 2;
    if (total >= 45) return 1;
    return 0;
}

}  // namespace

int16_t ReadAdministration(std::FILE* f, const std::string& shown) {
    const Section sections[] = {
        {"Mission Points:", "File: Administ.dat - expecting Mission Points",
         "File: Administ.dat - Mission Points - Error reading in line",
         "File: Administ.dat - Error reading Mission Points Table", &MissionPointsTable[0][0], 8, 3, false},
        {"Awards:", "File: Administ.dat - expecting Awards", "File: Administ.dat - Mission Medals - Error reading in line",
         "File: Administ.dat - Error reading Mission Medal Table", &AwardsTable[0][0], 5, 6, false},
        {"Misconduct:", "File: Administ.dat - expecting Misconduct",
         "File: Administ.dat - Misconduct - Error reading in line", "File: Administ.dat - Error reading Misconduct Table",
         &MisconductTable[0][0], 3, 7, false},
        {"Promotion:", "File: Administ.dat - expecting Promotion", "File: Administ.dat - Promotion - Error reading in line",
         "File: Administ.dat - Error reading Promotion Table", PromotionTable, 1, 16, true},
    };
    std::vector<std::string> said;
    std::string why;
    // The first broken section stops the load: later sections are not tried and the promotion flag
    // is not set.
    for (const Section& s : sections)
        if (!ReadSection(f, s, &said, &why)) {
            ReportOnce(said, (shown.empty() ? std::string("Administ.dat") : shown) + ": " + why);
            return 0;
        }
    g_PromotionTableLoaded = true;
    return 1;
}

int16_t LoadAdministration() {
    DataFile data("Administ.dat", 3);
    std::FILE* f = data.found() ? CoreOpenTextFile(data.path()) : nullptr;
    if (!f) {
        if (data.found()) data.Refuse(CoreOpenFailure());
        ReportOnce({"File: Administ.dat - Error opening file"}, data.Refusal(), false);
        return 0;
    }
    const int16_t ok = ReadAdministration(f, data.shown());
    std::fclose(f);
    return ok;
}

int16_t ADMIN_CountTeamMembers(int16_t slot) {
    const MsnChar* c = Slot(slot);
    if (!c) return -1;
    int16_t n = 0;
    for (int16_t i = 0; i < kMissionSlots; ++i)
        if (g_MsnChar[i].team == c->team && (i == slot || IsSoldierPresent(i))) ++n;
    return n;
}

int16_t ADMIN_PointsForDisabling(int16_t shooter, int16_t victim, int16_t damage) {
    MsnChar* s = Slot(shooter);
    const MsnChar* v = Slot(victim);
    if (!s || !v) return -1;   // a shooter or victim of no slot books nothing
    int16_t n = ADMIN_CountTeamMembers(shooter);
    if (n < 1) n = 1;
    if (n > 8) n = 8;
    // The victim's damage is the value before this hit, so the call has to come before the hit is
    // added. Only the hit that crosses 80 pays: 60 plus 25 scores, 60 plus 10 returns 0, and a
    // victim already at 80 returns -1.
    if (v->damage >= 80 || !AreEnemies(shooter, victim)) return -1;
    if (int32_t(v->damage) + damage < 80) return 0;
    // Smaller teams use later rows: a team of 8 reads row 0, a lone shooter row 7.
    const int16_t points = MissionPointsTable[8 - n][0];
    s->bonusPoints = int16_t(s->bonusPoints + points);
    return points;
}

int16_t ADMIN_MisconductForHit(int16_t shooter, int16_t victim, int16_t damage) {
    MsnChar* s = Slot(shooter);
    const MsnChar* v = Slot(victim);
    if (!s || !v) return -1;
    const int32_t after = int32_t(v->damage) + damage;
    const int band = after < 80 ? 0 : after < 100 ? 1 : 2;
    if (AreEnemies(shooter, victim)) return -1;
    // Column 5 takes the victims that neither test below sorts. When both nation bits are 1, ranks
    // 0 to 7 share columns in twos, so rank 5 lands in column 2, and rank 8 has column 4 to
    // itself.
    int column = 5;
    if (int16_t(v->medic) != 0) {
        column = 6;
    } else if (s->nationBit == 1 && v->nationBit == 1) {
        // Ranks below 0 count with the other victims.
        column = v->rank < 0 || v->rank > 8 ? 5 : v->rank == 8 ? 4 : v->rank / 2;
    }
    const int16_t points = MisconductTable[band][column];
    s->misconduct = int16_t(s->misconduct + points);
    return points;
}

int16_t ADMIN_AddBonusPoints(int16_t slot) {
    MsnChar* c = Slot(slot);
    if (!c) return 0;
    c->bonusPoints = int16_t(c->bonusPoints + 25);
    return 25;
}

void ADMIN_AddAward(int16_t slot, int16_t code) {
    MsnChar* c = Slot(slot);
    if (!c) return;
    // The first negative entry is the free one; with none left the award is dropped without a
    // message.
    for (int16_t& a : c->awards)
        if (a < 0) {
            a = code;
            return;
        }
}

void ADMIN_AwardMedals(int16_t slot) {
    MsnChar* c = Slot(slot);
    if (!c) return;
    if (c->damage >= 26) ADMIN_AddAward(slot, 4);
    if (g_CampaignStage == 14) ADMIN_AddAward(slot, 5);
    int16_t best = 0;
    // best is the highest of codes 0 to 3 already held. Codes 4 and 5 are left out because they
    // would index past kTries.
    for (int16_t a : c->awards)
        if (a >= 0 && a <= 3 && a > best) best = a;
    const int16_t points = c->bonusPoints;
    int row = -1;
    for (int i = 0; i < 4 && row < 0; ++i)
        if (AwardsTable[i][0] <= points && points <= AwardsTable[i][1]) row = i;
    // Points above the last range still count as row 3; points that fit no range and lie below its
    // start earn no medal.
    if (row < 0 && AwardsTable[3][0] <= points) row = 3;
    if (row < 0) return;
    // Indexed by best: the codes tried in turn, each with its own draw, until one succeeds. With
    // best 1 the order is 1, 2, 3 and 2 again, so a repeated code is a second chance.
    static const int16_t kTries[4][4] = {{0, 1, 2, 3}, {1, 2, 3, 2}, {2, 3, 3, 3}, {3, 3, 3, 3}};
    for (int16_t code : kTries[best]) {
        if (RandomRange(100) < AwardsTable[row][2 + code]) {
            ADMIN_AddAward(slot, code);
            return;
        }
    }
}

void ADMIN_PromoteSoldier(int16_t slot) {
    MsnChar* c = Slot(slot);
    // Without the table every soldier would rise to the top rank at once.
    if (!c || !g_PromotionTableLoaded) return;
    // Halving the points still allows several ranks in one call: 100 points against a need of 60
    // leave 50, which against 40 give a second rank and leave 25.
    for (int step = 0; step < 10; ++step) {
        if (c->rank < 0 || c->rank >= kRankTop) return;
        if (PromotionTable[c->rank] > c->promotionPoints) return;
        ++c->rank;
        c->promotionPoints = int16_t(c->promotionPoints / 2);
        if (c->ENC < 30) ++c->ENC;
        RollSoldierStats(slot);
    }
}

int16_t ADMIN_PointsToPromotion(int16_t slot) { return PointsToPromotion(Slot(slot)); }
int16_t ADMIN_RosterPointsToPromotion(int16_t index) { return PointsToPromotion(Roster(index)); }

int16_t ADMIN_GetMisconductLevel(int16_t slot) {
    MsnChar* c = Slot(slot);
    if (!c) return -1;
    const int32_t total = int32_t(c->misconduct) + c->misconductBase;
    // Entry 2 is a pending level and blocks a new one. Entry 1 is the last level recorded, and
    // only a higher one is returned: a base of 70 and 15 from this mission make 85, level 2, which
    // counts if entry 1 is below 2.
    if (c->misconductState[2] != -1) return -1;
    c->misconductState[0] = 0;
    if (c->misconduct == 0) return -1;
    const int16_t level = LevelOf(total);
    return level > 0 && c->misconductState[1] < level ? level : -1;
}

void ADMIN_GetRosterMisconductLevel(int16_t index) {
    MsnChar* c = Roster(index);
    if (!c) return;
    c->misconductBase = int16_t(c->misconductBase + c->misconduct);
    int16_t* st = c->misconductState;
    if (st[2] != -1) {
        // Entry 0 counts the calls since the level became pending. Level 3 is closed on the first
        // call and level 4 on the second; level 5 has no end here and stays pending.
        ++st[0];
        if (st[2] == 3 || (st[2] == 4 && st[0] >= 2)) {
            st[1] = st[2];
            st[2] = -1;
            st[0] = 0;
        }
    } else {
        st[0] = 0;
        if (c->misconduct == 0) return;
        const int16_t level = LevelOf(c->misconductBase);
        if (level > 0 && st[1] < level) {
            if (level <= 2) {
                st[1] = level;
            } else {
                // Levels 3 to 5 wait in entry 2 and deselect the soldier, while 1 and 2 are
                // recorded at once.
                st[2] = level;
                c->selected = 0;
            }
            c->bonusPoints = 0;
        }
    }
    c->misconduct = 0;
}

void ADMIN_EndCampaignMission() {
    for (int16_t slot = 0; slot < kMissionSlots; ++slot) {
        MsnChar& c = g_MsnChar[slot];
        if (c.rosterLink < 0) continue;
        if (c.nationBit == kAmerican) {
            // Judged before promotion and medals, because a new level costs the bonus points that
            // both of them build on.
            if (ADMIN_GetMisconductLevel(slot) == -1)
                c.promotionPoints = int16_t(c.promotionPoints + c.bonusPoints);
            else
                c.bonusPoints = 0;
            ADMIN_PromoteSoldier(slot);
            ADMIN_AwardMedals(slot);
        }
        TransferMsnCharToPlatoon(slot);
    }
    // Runs after the slots are transferred and covers the American records without a mission slot
    // too, so a pending level also advances in missions its soldier sat out.
    for (int16_t index = 0; index < kRosterRecords; ++index)
        if (g_Platoon[index].nationBit == kAmerican) ADMIN_GetRosterMisconductLevel(index);
}

int16_t g_KeepBonusOnRestart = 0;

int16_t RestartMission() {
    for (int16_t n = 0; n < kMissionSlots; ++n)
        if (g_PlayerRosterFlags[n]) RemoveCharacterFromMap(n);
    SetupMission();
    if (!g_KeepBonusOnRestart)
        for (MsnChar& c : g_MsnChar) c.bonusPoints = 0;
    return 1;
}

void ResetAdministrationForTests() {
    std::memset(MissionPointsTable, 0, sizeof MissionPointsTable);
    std::memset(AwardsTable, 0, sizeof AwardsTable);
    std::memset(MisconductTable, 0, sizeof MisconductTable);
    std::memset(PromotionTable, 0, sizeof PromotionTable);
    g_PromotionTableLoaded = false;
    g_KeepBonusOnRestart = 0;
}
KEZ_REGISTER_TEST_RESET(g_administrationResetRegistered, Rules, &ResetAdministrationForTests);
