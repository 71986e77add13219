/*
 * Turns per-type lists of file-name prefixes into spoken lines, and keeps the mission theme going
 * from piece to piece. The lists are loaded from a text file first; assigning then copies one
 * random prefix into each character's record, and speaking joins that prefix to a category's
 * pattern to get the name looked up in the sound engine. Assigning before loading leaves the
 * characters silent. The theme is tracked by a single play handle: when the engine reports that
 * handle done, another random piece is drawn.
 */
#include "sound/voices.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "core/chance_shown.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "core/log.h"
#include "core/texts.h"
#include "records/game_state.h"
#include "records/options_block.h"
#include "records/soldier.h"
#include "records/team.h"
#include "sound/ambient.h"
#include "sound/sound.h"

namespace {

// Indexed by sprite type. The name table below covers types 0 to 20, so the file cannot reach the
// last four entries.
VoiceType g_voices[kVoiceTypes];
// The play handle of the current theme, 0 when none was started.
int32_t g_themeHandle = 0;

// The colon and the dash split words too, so a prefix in the file cannot contain either.
constexpr const char* kSeparators = " ,\t\n:-";
constexpr int16_t kDataFolder = 3;

// A name's position is its sprite type, so the order is part of the data: "GermanInfantry" is type
// 8.
constexpr const char* kTypeNames[] = {"American1",       "American2",        "American3",      "American4",
                                      "American5",       "American6",        "American7",      "American8",
                                      "GermanInfantry",  "GermanGrenadier",  "GermanOfficer",  "SSInfantry",
                                      "SSOfficer",       "ItalianInfantry",  "FrenchResistance", "CivilianMale",
                                      "CivilianFemale",  "AmericanMedic",    "GermanMedic",    "GermanGeneral",
                                      "AmericanPOW"};

// A speech category: its name pattern, how many variants it draws from
// (0: the prefix and a fixed ending, no draw) and whether only the own turn
// speaks it.
struct Category {
    const char* pattern;
    int32_t variants;
    bool ownTurnOnly;
};
// Indexed by category. Entry 0 has no pattern and must be refused before any formatting.
constexpr Category kCategories[14] = {
    {nullptr, 0, false},         {"%sCharg1.wav", 0, true}, {"%sDie.wav", 0, false},   {"%sEnemy%d.wav", 2, true},
    {"%sFlame1.wav", 0, false},  {"%sFrend%d.wav", 2, false}, {"%sGrena%d.wav", 2, false}, {"%sHit%d.wav", 2, false},
    {"%sInjur%d.wav", 4, false}, {"%sItem%d.wav", 2, true},  {"%sMishn%d.wav", 3, true}, {"%sMotiv%d.wav", 3, true},
    {"%sNeg%d.wav", 2, true},    {"%sTank%d.wav", 1, true},
};

void Trace(const char* format, int32_t line, const std::string& path) {
    char text[1024];
    std::snprintf(text, sizeof text, format, line, path.c_str());
    LOG_MSG(text);
}

// The voice file could not be read whole: said once; the soldiers of the
// types it did not reach stay silent.
void SayVoicesRefused(const DataFile& data) {
    const std::string text =
        "The soldiers' voices cannot be read\n" + data.Refusal() + ".\nSoldiers without a voice do not speak.";
    LogErr(text.c_str(), __FILE__, __LINE__);
}

}  // namespace

void ResetVoices() {
    ClearVoiceAssignments();
    g_themeHandle = 0;
}

void ClearVoiceAssignments() {
    for (VoiceType& t : g_voices) t = VoiceType{};
}

int32_t VoiceTypeByName(const char* name) {
    for (int32_t t = 0; t < int32_t(std::size(kTypeNames)); ++t)
        if (std::strcmp(kTypeNames[t], name) == 0) return t;
    return -1;
}

const VoiceType* GetVoiceType(int32_t spriteType) {
    return spriteType >= 0 && spriteType < kVoiceTypes ? &g_voices[spriteType] : nullptr;
}

// Appends to what the type already has, so two lines for one type add up. The text in rest is cut
// up in place.
int32_t AddVoicePrefixes(int32_t spriteType, char* rest) {
    if (spriteType < 0 || spriteType >= kVoiceTypes) return 1;
    VoiceType& t = g_voices[spriteType];
    char* save = nullptr;
    for (char* token = strtok_r(rest, kSeparators, &save); token; token = strtok_r(nullptr, kSeparators, &save)) {
        // NONE empties the whole list, prefixes from earlier lines included, and the remaining
        // words of the line are not read.
        if (std::strcmp(token, "NONE") == 0) {
            t.count = 0;
            break;
        }
        if (t.count >= kVoicePrefixes) {
            LOG_MSG("WARNING: more than 10 voices for one sprite type; the rest are ignored");
            break;
        }
        // Cut to 20 characters, which with the terminator fills the 21 bytes of an entry.
        std::snprintf(t.prefix[t.count], sizeof t.prefix[t.count], "%.20s", token);
        ++t.count;
    }
    return 1;
}

int32_t LoadVoiceAssignments() {
    ClearVoiceAssignments();
    DataFile data("VoiceAsn.Dat", kDataFolder);
    const std::string& path = data.path();
    std::FILE* f = data.found() ? CoreOpenTextFile(path) : nullptr;
    if (!f) {
        if (data.found()) data.Refuse(CoreOpenFailure());
        char text[1024];
        std::snprintf(text, sizeof text, "Unable to open voice file: %s", data.shown().c_str());
        LOG_MSG(text);
        SayVoicesRefused(data);
        return 0;
    }
    char line[kMaxConfigLine];
    int32_t lineNo = 0;
    int32_t result = 0;
    // What the trace says of the line that stopped the reading.
    std::string stop;
    // Records why the reading stopped; result stays 0, and the prefixes read up to that line are
    // kept.
    auto stopAt = [&](const char* format, const char* why) {
        Trace(format, lineNo, path);
        stop = std::string(why) + " (line " + std::to_string(lineNo) + ")";
    };
    for (;;) {
        if (!ReadConfigLine(line, kMaxConfigLine, f)) {
            stopAt("Unable to parse line %d of file: %s", "the file ends without its line \"EOF\"");
            break;
        }
        ++lineNo;
        // A line end left by a CRLF file is a separator like any other.
        if (char* cr = std::strchr(line, '\r')) *cr = '\0';
        char* save = nullptr;
        // A blank line yields no word and therefore ends the reading like a wrong keyword does.
        char* first = strtok_r(line, kSeparators, &save);
        if (first && std::strcmp(first, "EOF") == 0) {
            result = 1;
            break;
        }
        if (!first || std::strcmp(first, "SPRITE") != 0) {
            stopAt("Error expecting SPRITE line %d of file: %s", "a line that is not a SPRITE line");
            break;
        }
        const char* name = strtok_r(nullptr, kSeparators, &save);
        if (!name) {
            stopAt("Error expecting sprite assignment and was NULL line %d of file: %s", "a SPRITE line without a type");
            break;
        }
        const int32_t type = VoiceTypeByName(name);
        if (type < 0) {
            stopAt("Error unrecognized sprite assignment line %d of file: %s", "a sprite type it does not know");
            break;
        }
        // After the type name, save points at the rest of the line; the fallback is an empty
        // string, which adds nothing.
        AddVoicePrefixes(type, save ? save : line + std::strlen(line));
    }
    std::fclose(f);
    if (!result) {
        data.Refuse(stop);
        SayVoicesRefused(data);
    }
    return result;
}

void AssignCharacterVoice(int32_t slot) {
    MsnChar* c = MsnCharAt(slot);
    if (!c) return;
    const VoiceType* t = GetVoiceType(c->spriteType);
    if (!t) return;
    // Cleared before the draw, so a type without prefixes leaves an empty voice, which PlayVoice
    // takes as silence.
    std::memset(c->voice, 0, sizeof c->voice);
    // The voice is what this machine plays, not what the game is: drawn from
    // the stream of what is heard, and left out of every comparison of the
    // tables (the network's turn check, the digests of a run).
    if (t->count > 0) std::snprintf(c->voice, sizeof c->voice, "%s", t->prefix[RandomRangeShown(t->count)]);
}

void AssignAllVoices() {
    for (int32_t slot = 0; slot < kMissionSlots; ++slot) AssignCharacterVoice(slot);
}

// Returns 0 whenever nothing is spoken. A prefix "Abc" in category 3 with a draw of 2 asks for
// "AbcEnemy2.wav".
int32_t PlayVoice(int32_t slot, int32_t category) {
    if (!GameOptions.speech) return 0;
    // Outside a network game every turn counts as the own one.
    bool ownTurn = true;
    if (g_GameMode == kModeNetwork) {
        const int16_t own = int16_t(g_NetOwnSlot);
        if (CurrentSide != own) ownTurn = false;
    }
    const MsnChar* c = MsnCharAt(slot);
    if (!c) return 0;
    char prefix[sizeof c->voice + 1];
    // The length limit keeps the copy inside the voice field even if its bytes hold no terminator.
    std::snprintf(prefix, sizeof prefix, "%.*s", int(sizeof c->voice), c->voice);
    if (!prefix[0]) return 0;
    // A side a person commands speaks every line; the computer's only some.
    const TeamRecord* team = TeamAt(c->team);
    // A character whose team has no record is treated like the computer's.
    const bool human = team && team->control != kControlComputer;
    // What remains for the computer's side are the dying (2) and injured (8) lines.
    if (!human && category != 2 && category != 8) return 0;
    if (category < 1 || category > 13) return 0;
    const Category& k = kCategories[category];
    if (k.ownTurnOnly && !ownTurn) return 0;
    char name[160];
    if (k.variants == 0) {
        std::snprintf(name, sizeof name, k.pattern, prefix);
    } else {
        // The draw starts at 0 and the file names at 1, hence the added 1.
        const int32_t draw = RandomRangeShown(int16_t(k.variants)) + 1;
        std::snprintf(name, sizeof name, k.pattern, prefix, category == 13 ? 1 : draw);
    }
    const int32_t id = CS_FindSoundByName(name);
    const int32_t handle = CS_PlaySound(id, 50, 1);
    if (!handle) return 0;
    return CS_SetSoundVolume(handle, GameOptions.speechVolume);
}

void PlayMissionTheme() {
    if (!GameOptions.music) return;
    char name[32];
    std::snprintf(name, sizeof name, "Tarrow%hdst.wav", int16_t(RandomRangeShown(6) + 1));
    const int32_t id = CS_FindSoundByName(name);
    // The old piece is stopped before the new one starts, so two themes do not overlap.
    if (g_themeHandle) CS_KillPlayingSound(g_themeHandle);
    const int32_t repeats = RandomRangeShown(4) + 1;
    // If the piece does not start, the handle becomes 0 and no done message can match it, so the
    // chain of pieces ends here.
    g_themeHandle = CS_PlaySound(id, 200, repeats);
    if (g_themeHandle) CS_SetSoundVolume(g_themeHandle, GameOptions.musicVolume);
}

int32_t GetMissionThemeHandle() { return g_themeHandle; }

void StopMissionTheme() {
    InitAmbientSound();
    if (g_themeHandle) CS_KillPlayingSound(g_themeHandle);
    // Cleared so that a done message still under way for the old handle does not start a new
    // piece.
    g_themeHandle = 0;
}

void OnThemeSoundDone(int32_t handle, int32_t) {
    // Done messages arrive for ordinary sounds too; those with another handle are ignored.
    if (!g_themeHandle || g_themeHandle != handle) return;
    CS_KillPlayingSound(g_themeHandle);
    PlayMissionTheme();
}
