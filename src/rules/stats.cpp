// Soldier statistics: the three data files, the rolls and the ratings.
#include "rules/stats.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/arch.h"
#include "core/chance.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "core/log.h"
#include "core/texts.h"
#include "records/game_state.h"
#include "records/items.h"
#include "records/roster.h"
#include "records/soldier.h"
#include "rules/data_text.h"
#include "rules/rules.h"
#include "rules/upward.h"
#include "platform/platform.h"

// Three text files are parsed into these tables, and everything below reads from them. Rolls take
// a soldier's nation and rank to a range record and write the drawn statistics into his record.
// Ratings then use those statistics as indexes into the rating table, so both files must be loaded
// and the soldier rolled before a rating means anything. The loaders overwrite entries in place
// without clearing first, so whatever a broken file did not reach keeps its earlier value, zero at
// program start.
StatRangeRecord g_StatRangeTable[kStatNations][kStatRows];
RateStatSection g_RateStatTable[kRateSections];
int16_t g_SquadAvailability[kSquadStages];

namespace {

constexpr int16_t kDataFolderCode = 3;

// The format must take the path first and may then take the line number; a format with only a %s
// leaves the extra argument ignored. Text beyond 1199 characters is cut off.
std::string Printf(const char* format, const char* path, int32_t line = 0) {
    char text[1200];
    std::snprintf(text, sizeof text, format, path, line);
    return text;
}

void ErrorBox(const char* caption, const std::string& text) { ShowErrorBox(caption, text.c_str()); }

// One box for a file that cannot be used whole: the system's words, then the
// file as it lies on this machine and why, then what stays.
void Refused(const char* caption, const std::string& words, const std::string& shown, const std::string& why,
             const char* after) {
    ErrorBox(caption, words + "\n" + shown + ": " + why + ".\n" + after);
}
constexpr const char* kStatsKept = "Only the statistics read before the break are used.";
constexpr const char* kRatingsKept = "Only the ratings read before the break are used.";

struct LineReader {
    std::FILE* file;
    // Counts the lines handed out, and a failed read does not raise it, so a report of an early
    // end gives the number of the last line that was read.
    int32_t count = 0;
    // The next meaningful line into buf (room for len characters); false at
    // the end of the file.
    bool Next(char* buf, int32_t len) {
        if (!ReadConfigLine(buf, len, file)) return false;
        ++count;
        return true;
    }
};

// The order is part of the data layout: a name's position is its first index in g_StatRangeTable
// and the bit stored in nationBit. GERMAN is 1, so its bit is 1 << 1 = 2.
const char* const kNations[kStatNations] = {"AMERICAN", "GERMAN", "NEUTRAL", "FRENCH", "ITALIAN"};

// The comparison is exact, so the caller must upper-case the word first. -1 means the word is not
// a nation.
int NationOfKeyword(const char* word) {
    for (int n = 0; n < kStatNations; ++n)
        if (std::strcmp(word, kNations[n]) == 0) return n;
    return -1;
}

// Returns a pointer into r, so writing through it changes the record itself. MRMedic has no key of
// its own; it is filled from the second half of an MR pair.
StatRange* RangeOfKey(StatRangeRecord& r, const std::string& key) {
    if (key == "BS") return &r.BS;
    if (key == "INT") return &r.INT;
    if (key == "AG") return &r.AG;
    if (key == "ER") return &r.ER;
    if (key == "PT") return &r.PT;
    if (key == "ST") return &r.ST;
    if (key == "ENC") return &r.ENC;
    if (key == "MR") return &r.MR;
    return nullptr;
}

// One values line (it holds a "-"): KEY=low-high pairs. False at a key no
// record has, which stops the reading. A pair without its "-" is passed
// over and its bounds stay. record is null past the table's rows: the line
// is read and nothing stored.
bool ParseValuesLine(const char* line, StatRangeRecord* record) {
    // A line past the table is parsed into this throwaway record rather than skipped, so an
    // unknown key there still stops the reading.
    StatRangeRecord scratch{};
    StatRangeRecord& r = record ? *record : scratch;
    for (const std::string& pair : rulesdata::SplitWords(line, " ")) {
        const size_t eq = pair.find('=');
        const std::string key = rulesdata::UpperAscii(pair.substr(0, eq));
        StatRange* range = RangeOfKey(r, key);
        if (!range) {
            LogMsg(("ReadInStats: unknown key " + key + ", reading stops").c_str(), __FILE__, __LINE__);
            return false;
        }
        // The key was checked before this point, so a known key without "=" is passed over while
        // an unknown word stops the reading even without one.
        if (eq == std::string::npos) continue;
        const char* value = pair.c_str() + eq + 1;
        const char* dash = std::strchr(value, '-');
        if (!dash) continue;
        range->low = rulesdata::ParseDecimal16(value, false);
        const char* rest = dash + 1;
        const char* after = nullptr;
        range->high = rulesdata::ParseDecimal16(rest, false, &after);
        // For "MR=5-10,20-30" the first range becomes 5 to 10 and parsing halts at the comma, then
        // 20 and 30 go to MRMedic. Both medic numbers must hold digits and be joined by "-" before
        // anything is stored, so a damaged second half leaves MRMedic as it was.
        if (range == &r.MR && *after == ',') {
            // The medics' range follows: a-b,c-d.
            const char* medic = after + 1;
            const char* medicEnd = nullptr;
            const int16_t low = rulesdata::ParseDecimal16(medic, false, &medicEnd);
            if (medicEnd != medic && *medicEnd == '-') {
                const char* highText = medicEnd + 1;
                const char* highEnd = nullptr;
                const int16_t high = rulesdata::ParseDecimal16(highText, false, &highEnd);
                if (highEnd != highText) r.MRMedic = {low, high};
            }
        }
    }
    return true;
}

const StatRangeRecord kNoRecord{};

// A statistic from a range: the low bound without a draw when the bounds are
// equal (or the range is empty), else low + Random of the width (plus one
// when the high bound can be drawn).
int16_t Draw(const StatRange& r, bool reachHigh) {
    // Covers a reversed range as well as an equal one, so Random is never called with a width
    // below 1. Skipping the draw also means that such a statistic does not advance the random
    // sequence.
    if (r.low >= r.high) return r.low;
    // For a range of 40-50 this gives 40 + Random(11) when the high bound can be reached and 40 +
    // Random(10) when it cannot.
    const int32_t width = int32_t(r.high) - r.low + (reachHigh ? 1 : 0);
    return int16_t(r.low + Random(width));
}

// The order of the draws fixes which random number goes to which statistic, so reordering these
// lines changes every result for a given sequence. A nation or rank outside the table yields the
// all-zero record: the ranged statistics become 0 without a draw, while PT and ST are still
// rolled.
void RollRecord(MsnChar& c, bool reachHigh) {
    const StatRangeRecord& r = StatRecordFor(NationNumberOfBit(c.nationBit), c.rank);
    c.BS = Draw(r.BS, reachHigh);
    c.INT = Draw(r.INT, reachHigh);
    c.AG = Draw(r.AG, reachHigh);
    // This stored sum is what the ratings and the skill band read, so it has to follow both BS and
    // INT and be renewed whenever either changes.
    c.BSINT = int16_t(c.BS + c.INT);
    c.ER = Draw(r.ER, reachHigh);
    c.MR = Draw(c.medic == 0 ? r.MR : r.MRMedic, reachHigh);
    // PT and ST come from fixed formulas, the same for all nations and ranks, and not from the
    // record's ranges.
    c.PT = int16_t(5 + Random(6));
    c.ST = int16_t(1 + Random(6));
}

// Keeps an index within 0..32, so a statistic beyond the table uses the nearest end entry: 40
// reads entry 32 and -1 reads entry 0.
int ClampEntry(int32_t v) { return v < 0 ? 0 : (v >= kRateEntries ? kRateEntries - 1 : int(v)); }

// The sum is made in 32 bits and only its upper side is limited: 7 + 6 counts as 10.
int32_t PenaltySum(const MsnChar& c) {
    const int32_t p = int32_t(c.penalty) + c.woundPenalty;
    return p > 10 ? 10 : p;
}

// PT or ST for a firearm in hand of the soldier's primary or secondary class.
int32_t TrainingBonus(const MsnChar& c) {
    const ItemInstance* item = ItemAt(c.heldItem);
    if (!item || item->locKind == kItemFree || item->category != 1) return 0;
    const int16_t wc = GetFirearmWC(item->def);
    // A negative class is turned away here so that it cannot match an equal negative value in the
    // soldier's own class fields.
    if (wc < 0) return 0;
    // The primary class is tested first, so a soldier with the same class in both places gets PT,
    // not ST.
    if (wc == c.primaryClass) return c.PT;
    if (wc == c.secondaryClass) return c.ST;
    return 0;
}

// Adds one entry chosen by AG and one chosen by BSINT, then takes off the penalty. With AG 10,
// BSINT 20, shift 1 and penalty 3 the result is A[9] + B[19] - 3. The shift is applied before the
// clamp, so a statistic of 0 with shift 1 still reads entry 0. The section must be 0..2; it is not
// checked here.
int16_t Rating(const MsnChar& c, int section, int32_t shift, int32_t penalty) {
    const RateStatSection& s = g_RateStatTable[section];
    return int16_t(s.A[ClampEntry(int32_t(c.AG) - shift)] + s.B[ClampEntry(int32_t(c.BSINT) - shift)] - penalty);
}

}  // namespace

// The reference points into the live table, so a later load or reset changes what the holder sees.
const StatRangeRecord& StatRecordFor(int16_t nation, int16_t rank) {
    if (nation < 0 || nation >= kStatNations || rank < 0 || rank >= kStatRows) return kNoRecord;
    return g_StatRangeTable[nation][rank];
}

// The outer loop handles one nation set per turn and the inner loop one title line plus one values
// line per row. Only the line "END" gives 1; every other way out shows a box and gives 0, with the
// rows stored so far left in the table. A null path is treated as an empty name.
int16_t ReadInStats(const char* path) {
    const std::string name = path ? path : "";
    std::FILE* f = CoreOpenTextFile(name);
    // Reports name the file as it lies on this machine.
    const std::string shown = ArchShownPath(name);
    if (!f) {
        Refused("TovGame: ReadInStats()", Printf("Error Opening File %s", shown.c_str()), shown, CoreOpenFailure(),
                "No soldier statistics are known.");
        return 0;
    }
    LineReader in{f};
    char line[200];
    std::string pending;   // a nation keyword taken from a values line
    int16_t result = 0;
    const std::string cut = "the file ends without its line \"END\"";
    for (;;) {
        std::string keyword;
        // A keyword already taken from the previous set is used before another line is read;
        // otherwise the set it names would lose its heading.
        if (!pending.empty()) {
            keyword = pending;
            pending.clear();
        } else {
            if (!in.Next(line, 200)) {
                Refused("TovGame: ReadInStats()", Printf("Parsing File %s, Line: %d", shown.c_str(), in.count), shown,
                        cut, kStatsKept);
                break;
            }
            keyword = line;
        }
        keyword = rulesdata::UpperAscii(keyword);
        if (keyword == "END") {
            result = 1;
            break;
        }
        const int nation = NationOfKeyword(keyword.c_str());
        if (nation < 0) {
            // Not a set: reading stops here, and the rest is never read.
            Refused("TovGame: ReadInStats()", Printf("Parsing File %s, Line: %d", shown.c_str(), in.count), shown,
                    "line " + std::to_string(in.count) + " names no nation", kStatsKept);
            break;
        }
        bool stop = false;
        // The row number is the rank: the first title and values pair of a set serves rank 0, the
        // second rank 1, so the order of pairs in the file matters.
        for (int row = 0;; ++row) {
            if (!in.Next(line, 160)) {
                Refused("TovGame: ReadInStats()", Printf("Parsing %s  Line: %d", shown.c_str(), in.count), shown, cut,
                        kStatsKept);
                stop = true;
                break;
            }
            rulesdata::UpperAscii(line);
            if (std::strcmp(line, "ENDSET") == 0) break;
            // Rows past the table are read and dropped; titles are cut to fit.
            StatRangeRecord* record = row < kStatRows ? &g_StatRangeTable[nation][row] : nullptr;
            if (record) {
                // The title is stored before the values line is seen, so a row whose values are
                // missing has its new title but keeps its old ranges.
                std::snprintf(record->title, sizeof record->title, "%.*s", int(sizeof record->title - 1), line);
                record->nationBit = int16_t(1 << nation);
                record->row = int16_t(row);
            }
            if (!in.Next(line, 160)) {
                Refused("TovGame:ReadInStats()", Printf("Parsing %s  Line:%d", shown.c_str(), in.count), shown, cut,
                        kStatsKept);
                stop = true;
                break;
            }
            // The "-" is what marks a values line. "GERMAN=2" has none, so "GERMAN" is kept in
            // pending and the next outer turn opens that set without reading. "END" in this place
            // travels the same way and finishes the file normally.
            if (!std::strchr(line, '-')) {
                // No values: the set ends and this line names the next one.
                const char* eq = std::strchr(line, '=');
                pending = eq ? std::string(line, size_t(eq - line)) : std::string(line);
                // An empty pending means that no keyword is waiting, so a line beginning with "="
                // has to be refused here; the next turn would otherwise silently read on.
                if (pending.empty()) {
                    Refused("TovGame: ReadInStats()", Printf("Parsing File %s, Line: %d", shown.c_str(), in.count),
                            shown, "line " + std::to_string(in.count) + " names no nation", kStatsKept);
                    stop = true;
                }
                break;
            }
            // Ranges from the pairs ahead of the unknown key are already stored and stay.
            if (!ParseValuesLine(line, record)) {
                Refused("TovGame: ReadInStats()", Printf("Parsing %s  Line: %d", shown.c_str(), in.count), shown,
                        "line " + std::to_string(in.count) + " holds a value it does not know", kStatsKept);
                stop = true;
                break;
            }
        }
        // Leaves the outer loop by break, not by return, so that every path after a successful
        // open reaches the single fclose.
        if (stop) break;
    }
    std::fclose(f);
    return result;
}

// Sections are told apart by counting "END" lines, not by their headings, so the file must hold
// weapons, throwing and fighting in that order. Within a section a line's position is the
// statistic value it serves: the first entry is for 0, the next for 1.
int16_t ReadRateStats() {
    DataFile data("RateStat.dat", kDataFolderCode);
    std::FILE* f = data.found() ? CoreOpenTextFile(data.path()) : nullptr;
    if (!f) {
        // A file that was found but would not open has its reason handed to data first, because
        // the box below takes its explanation from data.why().
        if (data.found()) data.Refuse(CoreOpenFailure());
        Refused("*ERROR* Opening File", Printf("Could not open: %s", data.shown().c_str()), data.shown(), data.why(),
                "No soldier ratings are known.");
        return 0;
    }
    LineReader in{f};
    char line[128];
    int section = 0;
    int entry = 0;
    int16_t result = 0;
    for (;;) {
        if (!in.Next(line, 128)) {
            Refused("*ERROR* RateStat.dat", "Error parsing RateStat.dat", data.shown(),
                    "the file ends before its third line \"END\"", kRatingsKept);
            break;
        }
        // Headings are skipped wherever they stand and do not change the section.
        if (!std::strcmp(line, "WEAPONS RATING") || !std::strcmp(line, "THROWING RATING") ||
            !std::strcmp(line, "FIGHTING RATING"))
            continue;
        if (!std::strcmp(line, "END")) {
            // Each section fills its columns from entry 0 again; without this the next one would
            // start where the last ended.
            entry = 0;
            if (++section == kRateSections) {
                result = 1;
                break;
            }
            continue;
        }
        // "A <word> B"; a line of fewer words, or beyond the 33 entries of a
        // section, is passed over.
        const std::vector<std::string> words = rulesdata::SplitWords(line, " \t\r\n");
        if (words.size() < 3 || entry >= kRateEntries) continue;
        // The first word goes to the AG column and the third to the BSINT column; the middle word
        // is ignored. "4 x 7" stores A = 4 and B = 7.
        g_RateStatTable[section].A[entry] = rulesdata::ParseDecimal16(words[0].c_str(), true);
        g_RateStatTable[section].B[entry] = rulesdata::ParseDecimal16(words[2].c_str(), true);
        ++entry;
    }
    std::fclose(f);
    return result;
}

// Failure is -1 here, not the 0 of the other two loaders, so a caller cannot test all three alike.
int16_t ReadSquadAvailability() {
    DataFile data("Squadavi.dat", kDataFolderCode);
    std::FILE* f = data.found() ? CoreOpenTextFile(data.path()) : nullptr;
    if (!f) {
        if (data.found()) data.Refuse(CoreOpenFailure());
        Refused("*ERROR* Opening File", Printf("Could not open: %s", data.shown().c_str()), data.shown(), data.why(),
                "No squad is offered in the campaign.");
        return -1;
    }
    LineReader in{f};
    char line[80];
    int16_t result = 1;
    // The file has no end mark: exactly one line is read per stage, its position gives the stage,
    // and further lines are not looked at.
    for (int stage = 0; stage < kSquadStages; ++stage) {
        if (!in.Next(line, 80)) {
            Refused("*ERROR* Reading File", Printf("Could not parse file: %s", data.shown().c_str()), data.shown(),
                    "the file ends after " + std::to_string(stage) + " of its " + std::to_string(kSquadStages) +
                        " lines",
                    "The campaign's stages after the break offer no squad.");
            result = -1;
            break;
        }
        g_SquadAvailability[stage] = rulesdata::ParseDecimal16(line, true);
    }
    std::fclose(f);
    return result;
}

// Rolls only the mission soldiers whose rosterLink is -1; the others keep the statistics they
// have. The high bounds can be drawn here.
void InitSoldierRatings() {
    RandomSetTag("InitSoldierRatings");
    for (MsnChar& c : g_MsnChar)
        if (c.rosterLink == -1) RollRecord(c, true);
}

// Unlike the two bulk rolls, this one leaves the high bound out unless low and high are equal. A
// slot without a soldier is ignored and draws nothing.
void RollSoldierStats(int16_t slot) {
    if (MsnChar* c = MsnCharAt(slot)) RollRecord(*c, false);
}

// Rolls every roster record, overwriting earlier statistics, and clears the selection along with
// them. The result is the fixed roster size, not a count of soldiers found.
int16_t PLATOON_RollAllStats() {
    for (MsnChar& c : g_Platoon) {
        RollRecord(c, true);
        c.selected = 0;
        c.misconductState[2] = -1;
    }
    return kRosterRecords;
}

// The shift of 1 applies to weapons only: AG 10 reads entry 9 here but entry 10 for throwing and
// fighting. The training bonus is added after the penalty, so wounds do not reduce it.
int16_t GetSoldierWeaponRating(int16_t slot) {
    const MsnChar* c = MsnCharAt(slot);
    if (!c) return -1;
    return int16_t(Rating(*c, 0, 1, PenaltySum(*c)) + TrainingBonus(*c));
}

int16_t GetSoldierThrowingRating(int16_t slot) {
    const MsnChar* c = MsnCharAt(slot);
    return c ? Rating(*c, 1, 0, PenaltySum(*c)) : int16_t(-1);
}

int16_t GetSoldierFightingRating(int16_t slot) {
    const MsnChar* c = MsnCharAt(slot);
    return c ? Rating(*c, 2, 0, PenaltySum(*c)) : int16_t(-1);
}

// The soldier is looked up before the game mode is tested, so a bad slot gives -1 in a network
// game too, where every existing soldier counts as a sergeant.
int16_t IsSergeantOrAbove(int16_t slot) {
    const MsnChar* c = MsnCharAt(slot);
    if (!c) return -1;
    if (g_GameMode == kModeNetwork) return 1;
    return c->rank >= 2 ? 1 : 0;
}

int16_t GetSoldierSkillBand(int16_t slot) {
    const MsnChar* c = MsnCharAt(slot);
    return c ? SkillBandOf(int32_t(c->BSINT) + c->AG, PenaltySum(*c)) : int16_t(-1);
}

// Roster ratings use neither the shift nor the penalties, so the same soldier can be rated
// differently here than in a mission.
int16_t PLATOON_GetWeaponRating(int16_t index) {
    const MsnChar* c = PlatoonAt(index);
    if (!c) return -1;
    return int16_t(Rating(*c, 0, 0, 0) + TrainingBonus(*c));
}

int16_t PLATOON_GetThrowingRating(int16_t index) {
    const MsnChar* c = PlatoonAt(index);
    return c ? Rating(*c, 1, 0, 0) : int16_t(-1);
}

int16_t PLATOON_GetFightingRating(int16_t index) {
    const MsnChar* c = PlatoonAt(index);
    return c ? Rating(*c, 2, 0, 0) : int16_t(-1);
}

int16_t PLATOON_IsSergeantOrAbove(int16_t index) {
    const MsnChar* c = PlatoonAt(index);
    if (!c) return -1;
    if (g_GameMode == kModeNetwork) return 1;
    return c->rank >= 2 ? 1 : 0;
}

int16_t PLATOON_GetSkillBand(int16_t index) {
    const MsnChar* c = PlatoonAt(index);
    return c ? SkillBandOf(int32_t(c->BSINT) + c->AG, 0) : int16_t(-1);
}

// The penalty is doubled and taken off before the one division, so truncation happens only once.
// For a sum of 1 and a penalty of 5 this gives (1 - 10) / 2 = -4 and band 27; halving first would
// give 0 - 5 = -5 and band 18. A sum of 45 with penalty 3 gives 19, band 63.
int16_t SkillBandOf(int32_t bsintPlusAg, int32_t penalty) {
    // (BSINT + AG) / 2 - p truncated toward zero, in integers.
    const int32_t v = (bsintPlusAg - 2 * penalty) / 2;
    // This test excludes its limit while the following ones include theirs: -10 gives 9, but -9
    // already gives 18.
    if (v < -9) return 9;
    if (v <= -5) return 18;
    if (v <= 0) return 27;
    if (v <= 5) return 36;
    if (v <= 10) return 45;
    if (v <= 15) return 54;
    if (v <= 20) return 63;
    if (v <= 25) return 72;
    if (v <= 30) return 81;
    return 90;
}

void ResetStatsForTests() {
    std::memset(g_StatRangeTable, 0, sizeof g_StatRangeTable);
    std::memset(g_RateStatTable, 0, sizeof g_RateStatTable);
    std::memset(g_SquadAvailability, 0, sizeof g_SquadAvailability);
}
KEZ_REGISTER_TEST_RESET(g_statsResetRegistered, Rules, &ResetStatsForTests);

// The squad choice reads the presets a campaign stage offers from the low
// byte of its entry.
int16_t GetSquadAvailability(int16_t stage) {
    // Only the low byte is returned: an entry of 259 (0x103) gives 3. The stage is checked before
    // the table is touched, and one outside it offers nothing.
    return stage >= 0 && stage < kSquadStages ? int16_t(g_SquadAvailability[stage] & 0xFF) : 0;
}
