// The readers of "defs.mas" and the ".asn" files. Every number is parsed in
// full and checked against the field it goes into; a line that names a
// record, range or value outside the tables is passed over, so nothing is
// ever written outside them.
#include "map/tiles.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/arch.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "core/no_coverage.h"
#include "core/texts.h"
#include "map/cells.h"
#include "map/data_files.h"
#include "records/packed_cell.h"
#include "platform/platform.h"

TileAttribute g_TileAttributes[kTileAttributes];
TileDefinition g_TileDefinitions[kTileSets][kTilesPerSet];

namespace {

constexpr int32_t kLineLength = 80;
constexpr const char* kIoCaption = "IO ERROR In EngineIO.C";

// The file is named as it lies on this machine, with why it could not be
// read whole and what the engine goes on with.
void ReportFile(const char* what, const std::string& path, const std::string& why, const char* after) {
    const std::string text = std::string(what) + ArchShownPath(path) + ": " + why + ".\n" + after;
    ShowErrorBox(kIoCaption, text.c_str());
}
constexpr const char* kNothingRead = "Nothing of it is used.";
constexpr const char* kReadToTheBreak = "What it holds before the break is used; the rest is missing.";

// A data file that was not found, named where it was looked for.
void ReportMissing(const char* what, const DataFile& file) {
    const std::string text = std::string(what) + file.Refusal() + ".\n" + kNothingRead;
    ShowErrorBox(kIoCaption, text.c_str());
}

void UpperCase(char* s) {
    for (; *s; ++s) *s = char(std::toupper(static_cast<unsigned char>(*s)));
}

// Splits at blanks only: a tab stays inside its word.
std::vector<const char*> SplitAtBlanks(char* s) {
    std::vector<const char*> words;
    char* p = s;
    while (*p) {
        while (*p == ' ') ++p;
        if (!*p) break;
        words.push_back(p);
        while (*p && *p != ' ') ++p;
        if (*p) *p++ = '\0';
    }
    return words;
}

// A whole word as a signed decimal within [lo, hi].
bool ParseNumber(const char* word, long lo, long hi, long* out) {
    if (!word || !*word) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(word, &end, 10);
    if (end == word || *end != '\0' || errno == ERANGE || v < lo || v > hi) return false;
    *out = v;
    return true;
}

struct SubCellWord {
    const char* name;
    int32_t value;
};
// The compass words: a sub-cell's place within its layer, and a slope
// direction. One table serves both kinds of word.
constexpr SubCellWord kCompass[] = {{"N", 0},  {"NE", 1}, {"E", 2},  {"NW", 3}, {"M", 4},
                                    {"SE", 5}, {"W", 6},  {"SW", 7}, {"S", 8}};
constexpr SubCellWord kDirections[] = {{"FLAT", 0}, {"N", 1},  {"NE", 2}, {"E", 3}, {"SE", 4},
                                       {"S", 5},    {"SW", 6}, {"W", 7},  {"NW", 8}};

}  // namespace

int32_t ReadMasterDefKeyword(const char* word) {
    if (!word) return -1;
    static const char kLayers[3] = {'B', 'M', 'T'};
    for (int layer = 0; layer < 3; ++layer) {
        if (word[0] != kLayers[layer] || word[1] != '_') continue;
        for (const SubCellWord& c : kCompass)
            if (std::strcmp(word + 2, c.name) == 0) return int32_t(1) << (9 * layer + c.value);
    }
    for (const SubCellWord& d : kDirections)
        if (std::strcmp(word, d.name) == 0) return d.value;
    return -1;
}

void ReadInMasterDefs(const std::string& path, TileAttribute* table) {
    // What a step into a cell asks comes from these records.
    StepCellsChanged();
    std::FILE* f = OpenDataText(path);
    if (!f) {
        ReportFile("ReadInMasterDefs:Opening ", path, CoreOpenFailure(), kNothingRead);
        return;
    }
    // Keywords after an EDIT that names no record land here and go nowhere.
    TileAttribute scratch{};
    TileAttribute* current = &table[0];
    char line[kLineLength];
    bool ended = false;
    while (ReadConfigLine(line, kLineLength, f)) {
        UpperCase(line);
        const std::vector<const char*> w = SplitAtBlanks(line);
        if (w.empty()) continue;
        const char* key = w[0];
        long n = 0;
        auto number = [&](long* out) { return w.size() >= 2 && ParseNumber(w[1], LONG_MIN, LONG_MAX, out); };
        auto setValue = [&](int shift) {
            if (number(&n)) current->values = uint16_t((current->values & ~(15u << shift)) | ((uint32_t(n) & 15u) << shift));
        };
        if (std::strcmp(key, "END") == 0) {
            ended = true;
            break;
        } else if (std::strcmp(key, "EDIT") == 0) {
            if (w.size() >= 2 && ParseNumber(w[1], 0, kTileAttributes - 1, &n)) {
                current = &table[n];
                current->values |= uint16_t(15u << TA_VISIBILITY_SHIFT);
            } else {
                scratch = TileAttribute{};
                current = &scratch;
            }
        } else if (std::strcmp(key, "ICON") == 0) {
            current->flags |= TA_ICON;
        } else if (std::strcmp(key, "TRANSPARENT") == 0) {
            current->flags |= TA_TRANSPARENT;
        } else if (std::strcmp(key, "NOTENTERABLE") == 0) {
            current->flags |= TA_NOTENTERABLE;
        } else if (std::strcmp(key, "WINDOW") == 0) {
            current->flags |= TA_WINDOW;
        } else if (std::strcmp(key, "GOAWAY") == 0) {
            current->flags |= TA_GOAWAY;
        } else if (std::strcmp(key, "INVERTED") == 0) {
            current->flags |= TA_INVERTED;
        } else if (std::strcmp(key, "MOVECOST") == 0) {
            setValue(TA_MOVECOST_SHIFT);
        } else if (std::strcmp(key, "PROTECTION") == 0) {
            setValue(TA_PROTECTION_SHIFT);
        } else if (std::strcmp(key, "DR") == 0) {
            setValue(TA_DR_SHIFT);
        } else if (std::strcmp(key, "VISIBILITY") == 0) {
            setValue(TA_VISIBILITY_SHIFT);
        } else if (std::strcmp(key, "STOPMOVE") == 0 || std::strcmp(key, "STOPSIGHT") == 0) {
            uint32_t& mask = key[4] == 'M' ? current->stopMove : current->stopSight;
            for (size_t i = 1; i < w.size(); ++i) {
                const int32_t v = ReadMasterDefKeyword(w[i]);
                if (v >= 0) mask |= uint32_t(v);
            }
        } else if (std::strcmp(key, "GRADIENT") == 0) {
            for (size_t i = 1; i < w.size(); ++i) {
                const int32_t v = ReadMasterDefKeyword(w[i]);
                if (v >= 0) current->flags = uint16_t((current->flags & ~TA_GRADIENT) | ((uint32_t(v) & 15u) << TA_GRADIENT_SHIFT));
            }
        }
        // Any other keyword is passed over.
    }
    std::fclose(f);
    // The file opened: what failed is its reading.
    if (!ended) ReportFile("ReadInMasterDefs:Parsing ", path, "the file ends without its line \"END\"", kReadToTheBreak);
}

namespace {

// "first[-last]:" at the start of the line; both within the set's 256
// tiles. rest points after the colon and the one blank that may follow it.
bool ParseRange(char* line, long* first, long* last, char** rest) {
    char* colon = std::strchr(line, ':');
    if (!colon) return false;
    *colon = '\0';
    if (line[0] == '\0') return false;
    char* dash = std::strchr(line + 1, '-');   // a leading sign is no separator
    if (dash) *dash = '\0';
    if (!ParseNumber(line, 0, kTilesPerSet - 1, first)) return false;
    if (dash) {
        if (!ParseNumber(dash + 1, 0, kTilesPerSet - 1, last)) return false;
    } else {
        *last = *first;
    }
    *rest = colon + 1;
    if (**rest == ' ') ++*rest;
    return true;
}

// Applies one keyword with its value words to a copy of a cleared-or-current
// definition; false when the keyword is unknown or a value is missing or out
// of range (the line is then passed over as a whole).
bool ApplyAssignment(const char* key, const std::vector<const char*>& v, TileDefinition* d) {
    long n = 0;
    auto one = [&](long lo, long hi) { return v.size() == 1 && ParseNumber(v[0], lo, hi, &n); };
    if (std::strcmp(key, "DEF") == 0) {
        if (!one(0, kTileAttributes - 1)) return false;
        d->attribute = int16_t(n);
    } else if (std::strcmp(key, "MACROLNK") == 0) {
        long next, dx, dy, dz;
        if (v.size() != 4 || !ParseNumber(v[0], -1, kTilesPerSet - 1, &next) ||
            !ParseNumber(v[1], -(kMapWidth - 1), kMapWidth - 1, &dx) ||
            !ParseNumber(v[2], -(kMapHeight - 1), kMapHeight - 1, &dy) ||
            !ParseNumber(v[3], -(kMapLevels - 1), kMapLevels - 1, &dz))
            return false;
        d->macroNext = int16_t(next);
        d->macroOffset = PackCellIndex(int16_t(dx), int16_t(dy), int16_t(dz));
    } else if (std::strcmp(key, "DMG1LNK") == 0) {
        if (!one(-1, kTilesPerSet - 1)) return false;
        d->damageLink1 = int16_t(n);
    } else if (std::strcmp(key, "DMG2LNK") == 0) {
        if (!one(-1, kTilesPerSet - 1)) return false;
        d->damageLink2 = int16_t(n);
    } else if (std::strcmp(key, "SPECIALLNK") == 0) {
        if (!one(-1, kTilesPerSet - 1)) return false;
        d->specialLink = int16_t(n);
    } else if (std::strcmp(key, "TREATASNONMACRO") == 0) {
        d->flags |= TD_TREATASNONMACRO;
    } else if (std::strcmp(key, "TYPE") == 0) {
        if (!one(0, 255)) return false;
        d->type = uint8_t(n);
    } else if (std::strcmp(key, "SNDTYPE") == 0) {
        if (!one(0, 255)) return false;
        d->soundType = uint8_t(n);
    } else if (std::strcmp(key, "FLAMMABLE") == 0) {
        d->flags |= TD_FLAMMABLE;
    } else {
        return false;
    }
    return true;
}

}  // namespace

void ReadInDefAssignments(const std::string& path, TileDefinition* defs) {
    StepCellsChanged();
    std::FILE* f = OpenDataText(path);
    if (!f) {
        ReportFile("ReadInDefAssignments: Opening ", path, CoreOpenFailure(), kNothingRead);
        return;
    }
    char line[kLineLength];
    bool ended = false;
    while (ReadConfigLine(line, kLineLength, f)) {
        UpperCase(line);
        if (std::strcmp(line, "END OF FILE") == 0) {
            ended = true;
            break;
        }
        long first = 0, last = 0;
        char* rest = nullptr;
        if (!ParseRange(line, &first, &last, &rest)) continue;
        std::vector<const char*> words = SplitAtBlanks(rest);
        if (words.empty()) continue;
        const char* key = words.front();
        words.erase(words.begin());
        for (long i = first; i <= last; ++i) {
            // The keyword goes to a copy first, so a line it refuses changes
            // nothing; every definition of the range gets the same fields.
            TileDefinition d = defs[i];
            if (!ApplyAssignment(key, words, &d)) break;
            defs[i] = d;
        }
    }
    std::fclose(f);
    if (!ended)
        ReportFile("ReadInDefAssignments: Parsing ", path, "the file ends without its line \"END OF FILE\"",
                   kReadToTheBreak);
}

int16_t MacroRingLength(int16_t set, int16_t index) {
    if (set < 0 || set >= kTileSets || index < 0 || index >= kTilesPerSet) return -1;
    const TileDefinition* defs = g_TileDefinitions[set];
    if (defs[index].macroNext < 0) return 1;
    int32_t x = 0, y = 0, l = 0;
    int16_t i = index;
    for (int16_t steps = 1; steps <= kMacroRingLimit; ++steps) {
        const TileDefinition& d = defs[i];
        int16_t dx, dy, dl;
        if (d.macroNext < 0 || d.macroNext >= kTilesPerSet || !UnpackCellIndex(d.macroOffset, &dx, &dy, &dl)) return -1;
        x += dx, y += dy, l += dl;
        i = d.macroNext;
        if (x == 0 && y == 0 && l == 0) return steps;
    }
    return -1;
}

// Every load resets the 32,768 definitions: one set is cleared field by
// field and copied over the others whole.
KEZ_NO_COVERAGE void ClearTileDefinitions() {
    StepCellsChanged();
    for (TileDefinition& d : g_TileDefinitions[0]) {
        d.attribute = 0;
        d.damageLink1 = d.damageLink2 = d.specialLink = d.macroNext = -1;
        d.unused0 = 0;
        d.macroOffset = 0;
        d.type = 0;
        d.soundType = 255;
        d.flags = 0;
        d.unused1 = 0;
    }
    for (int set = 1; set < kTileSets; ++set)
        std::memcpy(g_TileDefinitions[set], g_TileDefinitions[0], sizeof(g_TileDefinitions[0]));
}

void LoadDefAssignments(const std::string& name, TileDefinition* defs) {
    // Only what the data-root search finds is read: a name it refuses or
    // cannot find is reported as a file that does not open.
    const DataFile data(name, 12);
    if (!data.found()) {
        ReportMissing("ReadInDefAssignments: Opening ", data);
        return;
    }
    ReadInDefAssignments(data.path(), defs);
}

void LoadMasterDefs() {
    ClearTileAttributes();
    const DataFile data("defs.mas", 3);
    if (!data.found()) {
        ReportMissing("ReadInMasterDefs:Opening ", data);
        return;
    }
    ReadInMasterDefs(data.path(), g_TileAttributes);
}

void ResetTilesForTests() {
    std::memset(g_TileAttributes, 0, sizeof(g_TileAttributes));
    StepCellsChanged();
    ClearTileDefinitions();
}
KEZ_REGISTER_TEST_RESET(g_tilesResetRegistered, Map, &ResetTilesForTests);
