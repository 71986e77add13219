// Hit-area tables and the resolution of one hit.
#include "combat/hit_areas.h"

#include <cstring>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "combat/sight.h"
#include "combat/wounds.h"
#include "core/arch.h"
#include "core/chance.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "core/texts.h"
#include "display/msgbox.h"
#include "map/cells.h"
#include "map/upward.h"
#include "records/game_state.h"
#include "records/items.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/admin.h"
#include "rules/data_text.h"
#include "rules/equipment.h"
#include "rules/turns.h"
#include "platform/platform.h"

// The reader fills this in the order the file's sections come, whatever stance word each one
// carries, while GroupOfPosture reads it as standing, kneeling, prone. The file must therefore
// list its stances in that order, or rolls would use another posture's ranges.
DmgAreaStance DmgAreaTables[kDmgAreaGroups];
int16_t KilledInAttack[40];
int16_t HitReactionDone[40];

namespace {

constexpr const char* kReadHeading = "*ERROR* Function Target_ReadInDmgAreas\n";
constexpr size_t kFirstLineLimit = 127;
constexpr size_t kLineLimit = 255;

// The system's words with the file as it lies on this machine, then why it
// cannot be used whole and what the hits go on with: with no table at all
// no roll finds an area, so a hit does its plain damage.
void ReportRead(const char* format, const char* path, const std::string& why, bool nothingRead = false) {
    const std::string shown = ArchShownPath(path ? path : "");
    std::string text = format;
    // The path goes in by replacement and not through a printf call, so a percent sign in it stays
    // plain text. Just the first %s is replaced.
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, shown);
    text += "\n" + shown + ": " + why + ".\n" +
            (nothingRead ? "No hit area is known: hits do their plain damage.\n"
                         : "Hits are resolved with the tables read before the break.\n");
    MessageBoxTyped(kReadHeading, text.c_str(), kBoxError);
}

enum class LineResult { Line, End, TooLong };

// The next meaningful line as tokens: the configuration-line cleaning, then
// a split at blanks, tabs, dashes and colons. A line longer than the limit
// is not cut into pieces that would read as numbers: it is refused.
LineResult NextTokens(std::FILE* f, size_t limit, std::vector<std::string>* tokens) {
    std::string raw;
    bool cut = false, lineEnd = false;
    char clean[kLineLimit + 2];
    while (ReadTextLine(f, &raw, limit, &cut, &lineEnd)) {
        if (cut) return LineResult::TooLong;
        if (CleanConfigLine(raw.c_str(), raw.size(), clean, int32_t(sizeof clean)) == 0) continue;
        *tokens = rulesdata::SplitWords(clean, " \t\n\r-:");
        // A line can survive the cleaning and still hold nothing but separators. Callers read
        // tokens[0] unchecked, so Line is returned only with at least one token. Since a dash
        // separates, 1-25:3 becomes 1, 25 and 3, and no minus sign reaches the number parser.
        if (tokens->empty()) continue;
        return LineResult::Line;
    }
    return LineResult::End;
}

int16_t TableCountOf(const std::string& word, int16_t current) {
    if (word == "Stand") return 4;
    if (word == "Kneeling") return 2;
    if (word == "Prone") return 1;
    return current;   // another word sets nothing
}

int16_t GroupOfPosture(int16_t posture) {
    switch (posture) {
        case kPostureStanding: return 0;
        case kPostureKneeling: return 1;
        case kPostureProne: return 2;
        default: return -1;
    }
}

// trunc() into 16 bits: values beyond the range saturate (a soldier's
// damage saturates there anyway).
int16_t Trunc16(double v) {
    // The negated comparison also catches NaN, whose conversion to an integer would be undefined.
    if (!(v > -32768.0)) return INT16_MIN;
    if (v >= 32767.0) return INT16_MAX;
    return int16_t(v);
}

}  // namespace

// Ranges are written straight into DmgAreaTables, so a refusal halfway leaves those stored so far,
// and later entries keep what they held before the call. At the top of the group loop tokens
// already holds the line that opens the next section or ends the file; only the line EndOfFile
// leads to a result of 1.
int16_t Target_ReadDmgAreasFrom(std::FILE* f, const char* path) {
    constexpr const char* kParsing = "Error: Parsing file %s";
    constexpr const char* kExpecting = "Error: In file %s, expecting STANCE";
    std::vector<std::string> tokens;
    LineResult r = NextTokens(f, kFirstLineLimit, &tokens);
    if (r != LineResult::Line) {
        ReportRead(kParsing, path, r == LineResult::End ? "it holds no line" : "its first line is too long", true);
        return 0;
    }
    for (int group = 0;; ++group) {
        // Tested before the group limit, so that after three full sections, with group at 3, the
        // closing line still succeeds.
        if (tokens[0] == "EndOfFile") return 1;
        if (tokens[0] != "STANCE") {
            ReportRead(kExpecting, path, "a section begins with \"" + tokens[0] + "\"");
            return 0;
        }
        // A bare keyword, or a section beyond the three groups, cannot be
        // stored.
        if (tokens.size() < 2 || group >= kDmgAreaGroups) {
            ReportRead(kParsing, path, tokens.size() < 2 ? "a STANCE line names no stance" : "more than three stances");
            return 0;
        }
        DmgAreaStance& stance = DmgAreaTables[group];
        stance.count = TableCountOf(tokens[1], stance.count);
        // Settled before the loops because NextTokens overwrites tokens[1]. An unknown stance word
        // reads no tables but still uses up its group, and the line after it must then be STANCE
        // or EndOfFile.
        const int tables = tokens[1] == "Stand" || tokens[1] == "Kneeling" || tokens[1] == "Prone" ? stance.count : 0;
        for (int zone = 0; zone < tables; ++zone) {
            for (int range = 0;; ++range) {
                r = NextTokens(f, kLineLimit, &tokens);
                if (r != LineResult::Line) {
                    // A file must close every zone table.
                    ReportRead(kParsing, path,
                               r == LineResult::End ? "the file ends inside a zone table" : "a line is too long");
                    return 0;
                }
                // Tested before the range limit, so eight ranges followed by END are accepted,
                // while a ninth range line is refused.
                if (tokens[0] == "END") break;
                if (tokens.size() < 3 || range >= kDmgAreaRanges) {
                    ReportRead(kParsing, path,
                               tokens.size() < 3 ? "a range line without its three numbers" : "a zone table of more than 8 ranges");
                    return 0;
                }
                // The file gives lower, upper, area, but the struct holds upper first, hence the
                // assignment by name.
                DmgAreaRange& e = stance.zones[zone][range];
                e.lower = rulesdata::ParseDecimal16(tokens[0].c_str(), false);
                e.upper = rulesdata::ParseDecimal16(tokens[1].c_str(), false);
                e.area = rulesdata::ParseDecimal16(tokens[2].c_str(), false);
            }
        }
        // Reads ahead for the next round of the group loop, which expects its opening line in
        // tokens.
        r = NextTokens(f, kLineLimit, &tokens);
        if (r == LineResult::TooLong) {
            ReportRead(kParsing, path, "a line is too long");
            return 0;
        }
        if (r == LineResult::End) {
            ReportRead(kExpecting, path, "the file ends without its line \"EndOfFile\"");
            return 0;
        }
    }
}

int16_t Target_ReadInDmgAreas() {
    DataFile data("Target.txt", 3);
    std::FILE* f = data.found() ? CoreOpenTextFile(data.path()) : nullptr;
    if (!f) {
        // A file that was found but does not open hands its open error to data first, since the
        // report takes its reason from data.why().
        if (data.found()) data.Refuse(CoreOpenFailure());
        ReportRead("Error: Unable to open %s", data.where().c_str(), data.why(), true);
        return 0;
    }
    const int16_t result = Target_ReadDmgAreasFrom(f, data.path().c_str());
    std::fclose(f);
    return result;
}

int16_t Target_GetTargetBit(int16_t shooter, int16_t target, int16_t eyePosture) {
    RandomSetTag("Target_GetTargetBit");
    const MsnChar* t = MsnCharAt(target);
    const MsnChar* s = MsnCharAt(shooter);
    if (!t || !s) return 0;
    if (s->aimShot) {
        int16_t n = 0;
        return GetVisibleBodyTop(shooter, target, &n, eyePosture) ? n : int16_t(0);
    }
    // The posture value doubles as the number of zones that can be struck: a posture of 2 draws
    // zone 1 or 2.
    return int16_t(Random(t->posture) + 1);
}

// Unlike Target_GetTargetBit, this draws no random number for an unaimed shot, so an estimate
// leaves the random sequence where it was. When the result is 0, zones is left unwritten.
int16_t Target_ListTargetBits(int16_t shooter, int16_t target, int16_t zones[4]) {
    const MsnChar* t = MsnCharAt(target);
    const MsnChar* s = MsnCharAt(shooter);
    if (!t || !s) return 0;
    if (s->aimShot) {
        const int16_t z = Target_GetTargetBit(shooter, target);
        if (z == 0) return 0;
        zones[0] = z;
        return 1;
    }
    // Bounded on both sides: a negative posture lists nothing, and one above standing is held to
    // the standing value so that the loop stays within the caller's four entries.
    const int16_t count = t->posture < 0 ? int16_t(0) : t->posture > kPostureStanding ? int16_t(kPostureStanding) : t->posture;
    for (int16_t i = 0; i < count; ++i) zones[i] = i;
    return count;
}

int16_t Target_GetTargetArea(int16_t posture, int16_t zoneIndex) {
    RandomSetTag("Target_GetTargetArea");
    // Drawn before the arguments are checked, so a posture without a group or a zone index out of
    // range moves the random sequence on just as a good call does.
    const int32_t roll = Random(100) + 1;
    const int16_t group = GroupOfPosture(posture);
    if (group < 0 || zoneIndex < 0 || zoneIndex >= kDmgAreaZones) return -1;
    // Both bounds are inclusive and the first match in table order wins. With ranges 1..25 and
    // 26..100, a roll of 25 takes the first and 26 the second; a roll in a gap between ranges
    // falls through to -1.
    for (const DmgAreaRange& e : DmgAreaTables[group].zones[zoneIndex])
        if (e.lower <= roll && roll <= e.upper) return e.area;
    return -1;
}

float HitAreaFactor(int16_t area) {
    static const float kFactor[7] = {5.0f, 3.0f, 1.0f, 1.0f, 1.5f, 1.5f, 1.0f};
    return area >= 0 && area <= 6 ? kFactor[area] : 1.0f;
}

int16_t HitAreaMaskBit(int16_t area) {
    // Area 6 shares bit 4 with area 2, so hitAreas cannot tell these two apart afterwards.
    static const int16_t kBit[7] = {1, 2, 4, 8, 16, 32, 4};
    return area >= 0 && area <= 6 ? kBit[area] : int16_t(0);
}

// The damage is strength times weapon value times area factor: strength 3, a weapon value of 10
// and area 1 (factor 3) give 90. A missing shooter is allowed; the hit then counts as bare hands,
// and the bookings and the difficulty reduction are skipped. An area of -1 keeps factor 1 and sets
// no mask bit.
int32_t Target_ApplyHit(int16_t shooter, int16_t target, int16_t area, int16_t strength, int16_t friendly) {
    MsnChar* t = MsnCharAt(target);
    if (!t) return 0;
    const MsnChar* s = MsnCharAt(shooter);
    // An empty hand (or anything that is not a firearm) hits as bare hands.
    float weapon = 2.0f;
    // A firearm without a definition keeps the bare-hand value too.
    if (s && GetItemCategory(s->heldItem) == kCatFirearms) {
        if (const EquipDef* d = EquipDefAt(kCatFirearms, GetItemDefIndex(s->heldItem))) weapon = float(d->DC);
    }
    const float n = strength <= 0 ? 1.0f : float(strength);
    float value = n * weapon;
    const int16_t oldLevel = GetDamageLevel(target);
    if (area == 6 && ItemAt(t->heldItem)) SetItemState(t->heldItem, 2);
    value *= HitAreaFactor(area);
    t->hitAreas = int16_t(t->hitAreas | HitAreaMaskBit(area));

    if (s) {
        const bool allied = (t->alliedMask & s->nationBit) != 0;
        const bool medic = t->medic != 0;
        // The friendly flag alone does not make misconduct: the target must also be a medic or
        // allied to the shooter's nation. A flagged hit on anyone else still earns points, and an
        // unflagged hit on a medic or ally books neither.
        if (friendly && (medic || allied))
            ADMIN_MisconductForHit(shooter, target, Trunc16(value));
        else if (!medic && !allied)
            ADMIN_PointsForDisabling(shooter, target, Trunc16(value));
        const TeamRecord* side = TeamAt(s->team);
        // Comes after the bookings, which therefore use the full value: at difficulty 1 a computer
        // soldier's hit of 90 is credited as 90 but costs the target 36. Levels other than 1 to 3
        // reduce nothing.
        if (side && side->control == kControlComputer) {
            const int16_t level = g_DifficultyLevel;
            if (level == 1) value = float(Trunc16(double(value) * 0.4));
            else if (level == 2) value = float(Trunc16(double(value) * 0.6));
            else if (level == 3) value = float(Trunc16(double(value) * 0.8));
        }
    }
    // Truncation above can reach zero: a bare-hand hit of 2 at difficulty 1 gives 0.8, cut to 0,
    // and is raised to 1 here.
    if (!(value > 0.0f)) value = 1.0f;
    const int16_t points = Trunc16(value);
    AddCharacterDamage(target, points);
    const int16_t newLevel = GetDamageLevel(target);
    // The level is compared with the one taken before the damage was added, so a further hit
    // within the same level adds no penalty.
    if (newLevel != oldLevel) AddWoundPenalty(target, newLevel);
    // Runs last, once damage and wound penalty have their new values.
    RecomputeActionPoints(target);
    return points;
}

void Target_ClearHitFlags() {
    std::memset(KilledInAttack, 0, sizeof KilledInAttack);
    std::memset(HitReactionDone, 0, sizeof HitReactionDone);
}

// Must run before the next Target_ClearHitFlags, which would forget the dead, and while their cell
// fields still name the place where they fell.
void Target_RedrawHitFlags() {
    for (int16_t i = 0; i < 40; ++i) {
        if (!KilledInAttack[i]) continue;
        const MsnChar& c = g_MsnChar[i];
        SetCellCanister(c.cell[0], c.cell[1], c.cell[2], 1);
    }
}

void ResetHitAreasForTests() {
    std::memset(DmgAreaTables, 0, sizeof DmgAreaTables);
    Target_ClearHitFlags();
}
KEZ_REGISTER_TEST_RESET(g_hitAreasResetRegistered, Combat, &ResetHitAreasForTests);
