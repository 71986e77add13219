// The equipment definitions: the reader of "equip.def" and the getters.
#include "rules/equipment.h"

#include <cstring>
#include <string>

#include "core/arch.h"
#include "core/files.h"
#include "core/texts.h"
#include "map/data_files.h"
#include "platform/platform.h"
#include "records/items.h"
#include "sound/sound.h"

namespace {

// Loads the item definitions from a text file into one table per category and serves their fields
// by category and index. Reader walks the file section by section; each definition is a name line
// followed by an attribute line, whose KEY=VALUE tokens ApplyKey stores into the fields the
// category allows. Each definition also gets an entry in a master list that keeps the order of the
// file across categories. Categories count from 1, while the tables start at 0. Loading resets
// everything first, and after a break in the file the definitions read so far stay usable.
EquipDef g_Defs[kEquipCategories][kDefsPerCategory];
// The counts live beside the item table, whose checks read them.
static_assert(kEquipCategories == kItemCategories && kDefsPerCategory == kItemDefsPerCategory);
// A reference, not a copy: counting a definition here changes the count that the item table's
// checks see.
int16_t (&g_DefCount)[kEquipCategories] = g_ItemDefCounts;
// Filled in file order, whatever the category, so a master index depends on the order of
// definitions in the file.
MasterEntry g_MasterList[kMasterListSize];
int16_t g_MasterCount = 0;

constexpr const char* kCaptionLower = "TovGame.c: ReadInEquipDefs()";
constexpr const char* kCaptionUpper = "TovGame.C: ReadInEquipDefs()";
constexpr const char* kCaptionTight = "TovGame.c:ReadInEquipDefs()";

// Per category: its section word, the text of its two end-of-file boxes and
// the caption of the box for a missing attribute line. An attribute line
// without any "=" ends the sections that say so.
struct Section {
    const char* word;
    const char* text;
    const char* attrCaption;
    bool attrLineMayEnd;
};
// The position gives the category: entry 0 is category 1. Reordering the entries would change what
// each section's definitions are stored as.
const Section kSections[kEquipCategories] = {
    {"FIREARMS", "Parsing %s  Line:%d  FIREARMS", kCaptionLower, false},
    {"EXPLOSIVES", "Parsing %s  Line:%d  EXPLOSIVES", kCaptionTight, true},
    {"MELEE", "Parsing %s Lines:%d  MELEE", kCaptionTight, true},
    {"AMMO", "Parsing %s  Line: %d  AMMO_SECTION", kCaptionUpper, false},
    {"EQUIPMENT", "Parsing %s  Line:%d  EQUIPMENT", kCaptionTight, true},
};

// ASCII only: bytes of 0x80 and above (names in other scripts) stay.
void UpperAscii(std::string* s) {
    for (char& c : *s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
}

// The category whose section word this is, 0 for none.
int16_t SectionOf(const std::string& word) {
    for (int i = 0; i < kEquipCategories; ++i)
        if (word == kSections[i].word) return int16_t(i + 1);
    return 0;
}

// A decimal number with an optional sign at the start of text, kept to 16
// bits (wrapping, as a 16-bit store does); *end after its last digit. False
// when no digit follows.
bool ParseS16(const char* text, int16_t* out, const char** end) {
    // Text after the digits is left to the caller, so "12x" reads as 12.
    const char* p = text;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return false;
    // Unsigned and masked at each digit, so a long number wraps without overflowing: 70000 gives
    // 4464, and 40000 gives -25536 once stored as signed.
    uint32_t v = 0;
    while (*p >= '0' && *p <= '9') v = (v * 10u + uint32_t(*p++ - '0')) & 0xFFFFu;
    if (negative) v = (0x10000u - v) & 0xFFFFu;
    *out = int16_t(uint16_t(v));
    if (end) *end = p;
    return true;
}

// A value without a number leaves the field as it was, which is zero in a fresh definition.
void SetNumber(const char* value, int16_t* field) {
    int16_t v;
    if (ParseS16(value, &v, nullptr)) *field = v;
}

// "low<sep>high": each number is stored when it is there, as a scanner would.
void SetPair(const char* value, char separator, int16_t* first, int16_t* second, int16_t* copy) {
    // For "3-5" the first parse stops at the hyphen and the second starts behind it, giving 3 and
    // 5. A lone "3" leaves the second field alone. copy receives the first number, not the second.
    const char* p = nullptr;
    int16_t v;
    if (!ParseS16(value, &v, &p)) return;
    *first = v;
    if (copy) *copy = v;
    if (*p == separator && ParseS16(p + 1, &v, nullptr)) *second = v;
}

void SetSound(const char* value, int16_t* field) {
    // An id that is negative or does not fit 16 bits is stored as 0.
    const int32_t id = CS_FindSoundByName(value);
    *field = id >= 0 && id <= INT16_MAX ? int16_t(id) : 0;
}

// One KEY=VALUE of a definition; keys the category does not have are skipped.
void ApplyKey(int16_t category, EquipDef& d, const std::string& key, const char* value) {
    struct Key {
        const char* name;
        uint8_t categories;   // bit c - 1 for category c
        int16_t EquipDef::*field;
    };
    // The bits follow the order of kSections: F for firearms, X for explosives, M for melee, A for
    // ammunition, E for equipment. A key of another category falls through all the tests and is
    // ignored.
    constexpr uint8_t F = 1, X = 2, M = 4, A = 8, E = 16;
    static const Key kNumbers[] = {
        {"NAT", F | X | M | E, &EquipDef::NAT},  {"REL", F | X, &EquipDef::REL},
        {"W", F | X | M | A | E, &EquipDef::W},   {"H", F | X | M | A | E, &EquipDef::H},
        {"DC", F | X | M, &EquipDef::DC},         {"DR", F | X | M, &EquipDef::DR},
        {"PENT", F | X | M, &EquipDef::PENT},     {"AT", F, &EquipDef::AT},
        {"RT", F, &EquipDef::RT},                 {"ACC", F, &EquipDef::ACC},
        {"SPR", F | X | M | A | E, &EquipDef::SPR}, {"WC", F, &EquipDef::WC},
        {"WA", F, &EquipDef::WA},                 {"PRI", F | X | M | E, &EquipDef::PRI},
        {"TYPE", X, &EquipDef::TYPE},             {"DEFAULT", X, &EquipDef::DEFAULT},
        {"CAPACITY", A, &EquipDef::CAPACITY},
    };
    static const Key kSounds[] = {
        {"SNS", F | M, &EquipDef::SNS},
        {"SNA", F, &EquipDef::SNA},
        {"SNP", F | X | M | A | E, &EquipDef::SNP},
        {"SNEX", X, &EquipDef::SNEX},
    };
    // Category 4 gives 1 << 3 = 8, the bit of A.
    const uint8_t bit = uint8_t(1u << (category - 1));
    for (const Key& k : kNumbers)
        if ((k.categories & bit) && key == k.name) return SetNumber(value, &(d.*k.field));
    for (const Key& k : kSounds)
        if ((k.categories & bit) && key == k.name) return SetSound(value, &(d.*k.field));
    // ROF and RADIUS stand outside the key tables because one value fills two fields, with a
    // separator that differs by key.
    if (key == "ROF" && category == kCatFirearms) return SetPair(value, '-', &d.ROFLow, &d.ROFHigh, nullptr);
    if (key == "RADIUS" && category == kCatExplosives)
        return SetPair(value, ',', &d.radiusInner, &d.radiusOuter, nullptr);
    if (key == "RADIUS" && category == kCatAmmo)
        return SetPair(value, ',', &d.radiusInner, &d.radiusOuter, &d.radiusCopy);
    // The stored value is the word's position, so "BA" gives 3, and the order of the list is part
    // of the data's meaning. Only keys are upper-cased, so the words have to match in case; an
    // unknown one leaves the field unchanged.
    if (key == "TOF" && category == kCatFirearms) {
        static const char* const kWords[] = {"SA", "SS", "A", "BA", "BR"};
        for (int16_t i = 0; i < 5; ++i)
            if (std::strcmp(value, kWords[i]) == 0) d.TOF = i;
    }
}

// The line's tokens are separated by single blanks (the line reader has
// collapsed every run).
void ApplyAttributes(int16_t category, EquipDef& d, const char* line) {
    std::string text = line;
    size_t at = 0;
    // The last token ends at text.size(), which puts at one past it and ends the loop.
    while (at <= text.size()) {
        size_t blank = text.find(' ', at);
        if (blank == std::string::npos) blank = text.size();
        const std::string token = text.substr(at, blank - at);
        at = blank + 1;
        const size_t eq = token.find('=');
        if (eq == std::string::npos) continue;
        // Split at the first "=", so a value may contain more of them. The value keeps its case,
        // which the sound names and TOF words are looked up with.
        std::string key = token.substr(0, eq);
        UpperAscii(&key);
        ApplyKey(category, d, key, token.c_str() + eq + 1);
    }
}

// The first word of a line that ends a section: up to a blank or "=".
std::string FirstToken(const char* line) {
    const char* end = line + std::strcspn(line, " =");
    return std::string(line, end);
}

// Set once the definitions file could not be read whole (and that was said).
bool g_defsDamaged = false;

// The file is named as it lies on this machine, in the system's words and
// then with why it cannot be used whole; the definitions before the break
// stay.
void Box(const char* caption, const char* format, const char* path, int32_t line, const std::string& why) {
    // format takes the path and then the line number, in that order. A longer text is cut to the
    // buffer, but the reason is added outside it and stays whole.
    char text[512];
    const std::string shown = ArchShownPath(path);
    std::snprintf(text, sizeof text, format, shown.c_str(), int(line));
    const std::string said = std::string(text) + "\n" + shown + ": " + why + ".\n" +
                             (line > 0 ? "Only the items defined before the break are known." : "No item is known.");
    g_defsDamaged = true;
    ShowErrorBox(caption, said.c_str());
}

// Holds the position in the file for one pass. It borrows both the open file and the path: the
// caller closes the file, and the path has to outlive the reader.
class Reader {
public:
    Reader(std::FILE* f, const char* path) : f_(f), path_(path ? path : "") {}

    int16_t Run() {
        // A section ends only when a line that belongs to what follows has been read. That line's
        // first word is carried over here, since reading on would lose the next section header or
        // END.
        std::string pending;
        bool havePending = false;
        for (;;) {
            std::string word;
            if (havePending) {
                word = pending;
                havePending = false;
            } else {
                if (!Next()) {
                    Box(kCaptionLower, "Parsing File %s  Line: %d", path_, lines_,
                        lines_ == 0 ? std::string("it holds no definitions") : "the file ends without its line \"END\"");
                    return 0;
                }
                word = line_;
            }
            UpperAscii(&word);
            // END is the only successful way out; reaching the end of the file without it is
            // reported and returns 0.
            if (word == "END") return 1;
            const int16_t category = SectionOf(word);
            // A word that names no section is skipped, and so are the lines after it until a
            // section word or END turns up.
            if (category == 0) continue;
            int r = ReadSection(category, &pending);
            if (r < 0) return 0;
            havePending = true;
        }
    }

private:
    bool Next() {
        if (!ReadConfigLine(line_, kEquipLineSize, f_)) return false;
        ++lines_;
        return true;
    }

    // Reads definitions until a line ends the section (its first word goes
    // to *pending; result 0) or the file ends (its box; result -1).
    int ReadSection(int16_t category, std::string* pending) {
        const Section& s = kSections[category - 1];
        for (;;) {
            if (!Next()) {
                Box(kCaptionUpper, s.text, path_, lines_, std::string("the file ends inside its ") + s.word + " section");
                return -1;
            }
            const char* eq = std::strchr(line_, '=');
            // A name line needs text after its "=". Any other line, such as "MELEE" or "END",
            // closes the section.
            if (!eq || eq[1] == '\0') {
                *pending = FirstToken(line_);
                return 0;
            }
            // Null once the tables are full. The two lines of the definition are still read, so
            // the reader stays in step and later errors carry the right line number.
            EquipDef* d = Add(category);
            if (d) {
                // The name is everything after the first "=", blanks included, cut to leave room
                // for the terminator that strncpy does not add when the name is too long.
                std::strncpy(d->name, eq + 1, kEquipNameSize - 1);
                d->name[kEquipNameSize - 1] = '\0';
            }
            // Kept because the next read advances lines_, and the footprint message is to point at
            // the name.
            const int32_t nameLine = lines_;
            if (!Next()) {
                Box(s.attrCaption, s.text, path_, lines_,
                    std::string("the file ends after the name of a definition in its ") + s.word + " section");
                return -1;
            }
            const bool hasValue = std::strchr(line_, '=') != nullptr;
            if (d && hasValue) ApplyAttributes(category, *d, line_);
            if (d) CheckFootprint(category, *d, nameLine);
            // The definition just added stays, without attributes, and the line is taken as the
            // start of what follows. In the other sections such a line is used up and the next
            // name is read.
            if (!hasValue && s.attrLineMayEnd) {
                *pending = FirstToken(line_);
                return 0;
            }
        }
    }

    // The next definition of the category with its master entry; null (and
    // one box for the whole file) when the tables are full.
    EquipDef* Add(int16_t category) {
        int16_t& count = g_DefCount[category - 1];
        // Two limits apply: a category can be full while the master list has room, and the other
        // way round.
        if (count >= kDefsPerCategory || g_MasterCount >= kMasterListSize) {
            if (!fullReported_) {
                fullReported_ = true;
                char text[512];
                std::snprintf(text, sizeof text,
                              "Parsing %s  Line: %d  more than %d definitions in %s or %d in all; the rest are skipped",
                              path_, int(lines_), kDefsPerCategory, kSections[category - 1].word, kMasterListSize);
                ShowErrorBox(kCaptionLower, text);
            }
            return nullptr;
        }
        // The count serves as the index before it is raised: with two firearms known, the third
        // gets master entry {1, 2}, slot 2 of the table, and the count becomes 3.
        g_MasterList[g_MasterCount++] = {category, count};
        return &g_Defs[category - 1][count++];
    }

    // A definition without a footprint can never be placed in a mesh: say so
    // once per file.
    void CheckFootprint(int16_t category, const EquipDef& d, int32_t line) {
        // One message covers the whole file, so further definitions without a size pass silently.
        // They stay in the tables, and HasItemFootprint tells them apart.
        if ((d.W >= 1 && d.H >= 1) || footprintReported_) return;
        footprintReported_ = true;
        char text[512];
        std::snprintf(text, sizeof text, "Parsing %s  Line: %d  %s %s has no width or height", path_, int(line),
                      kSections[category - 1].word, d.name);
        ShowErrorBox(kCaptionLower, text);
    }

    std::FILE* f_;
    const char* path_;
    char line_[kEquipLineSize] = {};
    int32_t lines_ = 0;
    bool fullReported_ = false;
    bool footprintReported_ = false;
};

const EquipDef* Def(int16_t category, int16_t index) { return EquipDefAt(category, index); }

// Shared by the getters below: the member pointer picks the field, and -1 means the category or
// index lies outside the tables. A field may itself hold -1 if the file says so.
int16_t Field(int16_t category, int16_t index, int16_t EquipDef::*field) {
    const EquipDef* d = Def(category, index);
    return d ? d->*field : -1;
}

}  // namespace

void ResetEquipDefs() {
    g_defsDamaged = false;
    std::memset(g_Defs, 0, sizeof g_Defs);
    std::memset(g_DefCount, 0, sizeof g_DefCount);
    std::memset(g_MasterList, 0, sizeof g_MasterList);
    g_MasterCount = 0;
}

int16_t ReadEquipDefsFrom(std::FILE* file, const char* path) {
    // Reset even when file is null, so a failed load leaves empty tables rather than those of an
    // earlier one.
    ResetEquipDefs();
    if (!file) return 0;
    return Reader(file, path).Run();
}

int16_t ReadInEquipDefs(const char* path) {
    // Needed for the path that never reaches ReadEquipDefsFrom. It comes before Box, which sets
    // the damage flag that a reset clears.
    ResetEquipDefs();
    std::FILE* f = path ? OpenDataText(path) : nullptr;
    if (!f) {
        Box(kCaptionLower, "Error Opening File %s", path ? path : "", 0, CoreOpenFailure());
        return 0;
    }
    const int16_t r = ReadEquipDefsFrom(f, path);
    std::fclose(f);
    return r;
}

bool EquipDefsDamaged() { return g_defsDamaged; }

const EquipDef* EquipDefAt(int16_t category, int16_t index) {
    // The bound is the table size, not the count, so an index past the last definition yields a
    // zeroed entry instead of null.
    if (category < 1 || category > kEquipCategories || index < 0 || index >= kDefsPerCategory) return nullptr;
    return &g_Defs[category - 1][index];
}

// Changes the count alone; the definitions and the master list stay as they are.
void SetEquipDefCountForTests(int16_t category, int16_t count) {
    if (category >= 1 && category <= kEquipCategories) g_DefCount[category - 1] = count;
}

int16_t EquipDefCount(int16_t category) {
    return category >= 1 && category <= kEquipCategories ? g_DefCount[category - 1] : 0;
}

int16_t GetItemName(int16_t category, int16_t index, char* buffer, size_t size) {
    const EquipDef* d = Def(category, index);
    if (!d) return -1;
    if (buffer && size > 0) {
        // Cut to fit with its terminator: a buffer of 5 receives "Rifl" from "Rifle". A null
        // buffer or size 0 only asks whether the entry exists.
        const size_t n = strnlen(d->name, sizeof d->name);
        const size_t k = n < size - 1 ? n : size - 1;
        std::memcpy(buffer, d->name, k);
        buffer[k] = '\0';
    }
    return 1;
}

int16_t GetItemArea(int16_t category, int16_t index) {
    const EquipDef* d = Def(category, index);
    return d ? int16_t(d->W * d->H) : -1;
}
int16_t GetItemMeshWidth(int16_t category, int16_t index) { return Field(category, index, &EquipDef::W); }
int16_t GetItemMeshHeight(int16_t category, int16_t index) { return Field(category, index, &EquipDef::H); }
int16_t GetItemPriority(int16_t category, int16_t index) {
    const EquipDef* d = Def(category, index);
    if (!d) return -1;
    // PRI is not a key of the ammunition section, so that category answers 0. SelectBestWeapon
    // takes only ratings above 0.
    return category == kCatAmmo ? 0 : d->PRI;
}
bool HasItemFootprint(int16_t category, int16_t index) {
    const EquipDef* d = Def(category, index);
    return d && d->W >= 1 && d->H >= 1;
}
int16_t GetItemHandleSound(int16_t category, int16_t index) { return Field(category, index, &EquipDef::SNP); }

// The index in these getters is the position within the one category named, not a master index;
// GetMasterListEntry translates between the two.
int16_t GetFirearmACC(int16_t i) { return Field(kCatFirearms, i, &EquipDef::ACC); }
int16_t GetFirearmPENT(int16_t i) { return Field(kCatFirearms, i, &EquipDef::PENT); }
// The same for every index, even one outside the table, where the other getters return -1.
int16_t GetFirearmRange(int16_t) { return 130; }
int16_t GetFirearmTOF(int16_t i) { return Field(kCatFirearms, i, &EquipDef::TOF); }
int16_t GetFirearmDC(int16_t i) { return Field(kCatFirearms, i, &EquipDef::DC); }
int16_t GetFirearmDR(int16_t i) { return Field(kCatFirearms, i, &EquipDef::DR); }
int16_t GetFirearmAmmoType(int16_t i) { return Field(kCatFirearms, i, &EquipDef::AT); }
int16_t GetFirearmAmmoDef(int16_t i) { return Field(kCatFirearms, i, &EquipDef::AT); }
int16_t GetFirearmRT(int16_t i) { return Field(kCatFirearms, i, &EquipDef::RT); }
int16_t GetFirearmROFLow(int16_t i) { return Field(kCatFirearms, i, &EquipDef::ROFLow); }
int16_t GetFirearmROFHigh(int16_t i) { return Field(kCatFirearms, i, &EquipDef::ROFHigh); }
int16_t GetFirearmREL(int16_t i) { return Field(kCatFirearms, i, &EquipDef::REL); }
int16_t GetFirearmReserved(int16_t i) { return Field(kCatFirearms, i, &EquipDef::reserved); }
int16_t GetFirearmWC(int16_t i) { return Field(kCatFirearms, i, &EquipDef::WC); }
int16_t GetFirearmWA(int16_t i) { return Field(kCatFirearms, i, &EquipDef::WA); }
int16_t GetFirearmSoundFire(int16_t i) { return Field(kCatFirearms, i, &EquipDef::SNS); }
int16_t GetFirearmSoundSecond(int16_t i) { return Field(kCatFirearms, i, &EquipDef::SNA); }
int16_t GetExplosiveREL(int16_t i) { return Field(kCatExplosives, i, &EquipDef::REL); }
int16_t GetExplosiveDC(int16_t i) { return Field(kCatExplosives, i, &EquipDef::DC); }
int16_t GetExplosiveDR(int16_t i) { return Field(kCatExplosives, i, &EquipDef::DR); }
int16_t GetExplosivePENT(int16_t i) { return Field(kCatExplosives, i, &EquipDef::PENT); }
int16_t GetExplosiveType(int16_t i) { return Field(kCatExplosives, i, &EquipDef::TYPE); }
int16_t GetExplosiveBlastType(int16_t i) { return GetExplosiveType(i); }
// which selects the number of the RADIUS pair, 0 the first and 1 the second; another value gives
// -1, like an unknown index.
int16_t GetExplosiveRadius(int16_t i, int16_t which) {
    if (which == 0) return Field(kCatExplosives, i, &EquipDef::radiusInner);
    if (which == 1) return Field(kCatExplosives, i, &EquipDef::radiusOuter);
    return -1;
}
int16_t GetExplosiveDefault(int16_t i) { return Field(kCatExplosives, i, &EquipDef::DEFAULT); }
int16_t GetExplosiveSound(int16_t i) { return Field(kCatExplosives, i, &EquipDef::SNEX); }
int16_t GetAmmoCapacity(int16_t i) { return Field(kCatAmmo, i, &EquipDef::CAPACITY); }
// Equal to the inner radius after loading, since SetPair writes the first number of RADIUS to
// both.
int16_t GetAmmoRadiusCopy(int16_t i) { return Field(kCatAmmo, i, &EquipDef::radiusCopy); }
int16_t GetAmmoRadiusInner(int16_t i) { return Field(kCatAmmo, i, &EquipDef::radiusInner); }
int16_t GetAmmoRadiusOuter(int16_t i) { return Field(kCatAmmo, i, &EquipDef::radiusOuter); }

int16_t GetMasterListEntry(int16_t master, int16_t* category, int16_t* index) {
    // Checked against the entries in use, not the list's size. On -1 the outputs are left
    // untouched, and either pointer may be null.
    if (master < 0 || master >= g_MasterCount) return -1;
    if (category) *category = g_MasterList[master].category;
    if (index) *index = g_MasterList[master].index;
    return 1;
}

int16_t GetMasterCount() { return g_MasterCount; }

int16_t GetItemMasterIndex(int16_t item) {
    const ItemInstance* it = ItemAt(item);
    if (!it) return -1;
    // A linear search for the item's category and definition index. Add gives each pair to one
    // entry only, so the first match is the only one.
    for (int16_t m = 0; m < g_MasterCount; ++m)
        if (g_MasterList[m].category == it->category && g_MasterList[m].index == it->def) return m;
    return -1;
}

KEZ_REGISTER_TEST_RESET(g_equipDefsResetRegistered, Rules, &ResetEquipDefs);
