// "Data/onlineen.dat", the weapons encyclopedia: for every firearm,
// explosive, the close combat weapons and every piece of field equipment a
// heading and a description a player can use, made from the same records
// "Data/equip.def" is written from, so the two never disagree.
#include <cstdlib>
#include <string>
#include <vector>

#include "mkdata/equipment.h"
#include "mkdata/mkdata.h"

namespace mkdata {

namespace {

// Builds the text of the encyclopedia in memory and returns it as one string; nothing is written
// to disk here. EncyclopediaText walks each catalogue section by index, has the text function of
// that section turn a record into sentences, and passes heading and description through Clean into
// a three-line entry. Those functions look records up with Find and read the attribute line
// through Value, Number and Pair, which turn absent data into an empty string or 0 instead of
// failing. Find itself gives null for an unknown index, which its callers must rule out or test.
const EquipEntry* Find(EquipSection section, int index) {
    for (const EquipEntry& e : EquipmentCatalogue())
        if (e.section == section && e.index == index) return &e;
    return nullptr;
}

// Gives an empty name when the catalogue has no such record, so sentences can be put together
// without a null test.
std::string NameOf(EquipSection section, int index) {
    const EquipEntry* e = Find(section, index);
    return e ? e->name : std::string();
}

// The value of KEY in an attribute line ("" when it has none).
std::string Value(const EquipEntry& e, const std::string& key) {
    const std::string& line = e.attributes;
    // Words are split at single spaces, so a value cannot hold one. After the last word, at
    // becomes line.size() + 1 and ends the loop; a doubled space only yields an empty word that
    // matches nothing.
    for (size_t at = 0; at < line.size();) {
        size_t end = line.find(' ', at);
        if (end == std::string::npos) end = line.size();
        const std::string word = line.substr(at, end - at);
        // The key must start the word and be followed at once by "=": asking for "AT" passes over
        // "NAT=1" and takes "AT=3", giving "3". The first match wins.
        if (word.compare(0, key.size() + 1, key + "=") == 0) return word.substr(key.size() + 1);
        at = end + 1;
    }
    return {};
}

// A missing key reads as 0, because atoi of an empty string is 0, so callers cannot tell it from a
// written 0.
int Number(const EquipEntry& e, const std::string& key) { return std::atoi(Value(e, key).c_str()); }

// "a,b" or "a-b": the two numbers.
void Pair(const std::string& value, int* first, int* second) {
    *first = std::atoi(value.c_str());
    // The search starts at the second character, so a leading minus stays part of the first
    // number: "-5,3" gives -5 and 3, "3-5" gives 3 and 5. A lone "7" gives 7 twice, and an empty
    // value 0 twice.
    const size_t sep = value.find_first_of(",-", 1);
    *second = sep == std::string::npos ? *first : std::atoi(value.c_str() + sep + 1);
}

std::string N(int v) { return std::to_string(v); }

// The nation numbers of the soldiers' lists.
std::string NationWord(int nation) {
    switch (nation) {
        case 0: return "American";
        case 1: return "German";
        case 4: return "Italian";
        default: return "";
    }
}

std::string WithArticle(const std::string& words) {
    const char c = words.empty() ? 'x' : words[0];
    const bool vowel = c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U' || c == 'a' || c == 'e' ||
                       c == 'i' || c == 'o' || c == 'u';
    return (vowel ? "An " : "A ") + words;
}

// The firearms the game lets fire a rifle grenade, and with which launcher.
struct Launcher {
    // Index in the Equipment section; the numbers in firearms are indexes in the Firearms section.
    int equipment;
    std::vector<int> firearms;
};
// Equipment 5, for example, serves firearms 18 and 19. These are catalogue indexes, so renumbering
// either section means changing them here too.
const Launcher kLaunchers[] = {{4, {14}}, {5, {18, 19}}, {6, {20}}};
constexpr int kRifleGrenade = 7;
constexpr int kIssuedWithTen = 1;   // issued loaded with 10 rounds, whatever its magazine holds
// Action points quoted in the descriptions. They are not read from the records, so a changed cost
// must be entered here by hand.
constexpr int kGrenadeCost = 22, kRifleGrenadeCost = 37, kChargeCost = 22;

std::string FirearmText(const EquipEntry& e) {
    std::string t = WithArticle(NationWord(Number(e, "NAT")) + " " + e.kind) + ".";
    // AT is the index of the weapon's load in the Ammo section. When no such record exists, the
    // sentence on ammunition is left out.
    const EquipEntry* ammo = Find(EquipSection::Ammo, Number(e, "AT"));
    const int capacity = ammo ? Number(*ammo, "CAPACITY") : 0;
    const bool flame = e.kind == "flame thrower";
    const bool missile = Number(e, "WC") == 6;
    if (ammo && flame) {
        t += " Fuel: " + ammo->name + ", " + N(capacity) + " shots to a tank.";
    } else if (ammo) {
        t += " Ammunition: " + ammo->name + ", " + (capacity == 1 ? "one round" : N(capacity) + " rounds") +
             " to a load.";
    }
    if (e.index == kIssuedWithTen) t += " It is issued loaded with 10 rounds.";
    int low = 0, high = 0;
    Pair(Value(e, "ROF"), &low, &high);
    const std::string tof = Value(e, "TOF");
    const bool bursts = tof == "SA" || tof == "A";
    // Tested first, so a flame thrower gets this sentence whatever its ROF, TOF or WC say.
    if (flame) {
        t += " Its stream of burning fuel kills every soldier it reaches.";
    } else if (missile && ammo) {
        int inner = 0, outer = 0;
        Pair(Value(*ammo, "RADIUS"), &inner, &outer);
        t += " Its rocket bursts with fragments of strength " + N(outer) + " and a blast wave of " + N(inner) + ".";
    } else if (bursts) {
        t += " It fires bursts of " + N(low) + " to " + N(high) + " rounds, or single shots when switched.";
    } else {
        t += " It fires single shots.";
    }
    // Only the values 4 and 5 add a sentence; other handling values pass without remark.
    const int handling = Number(e, "WA");
    if (handling == 5)
        t += " Heavy: a soldier holding it cannot run or crawl, and must set it up, kneeling, before it fires.";
    else if (handling == 4)
        t += " Heavy: a soldier holding it cannot run, crawl or lie down.";
    // A flame thrower gets no accuracy, penetration or damage figures, since its text already says
    // the stream kills whoever it reaches. The reload cost below is given for it as well.
    if (!flame)
        t += " Accuracy " + N(Number(e, "ACC")) + (bursts ? " for single shots, a fifth of that in bursts" : "") +
             ". Penetration " + N(Number(e, "PENT")) + ", damage factor " + N(Number(e, "DC")) + ".";
    t += " A reload costs " + N(Number(e, "RT")) + " action points.";
    return t;
}

std::string ExplosiveText(const EquipEntry& e) {
    const int type = Number(e, "TYPE");
    int inner = 0, outer = 0;
    Pair(Value(e, "RADIUS"), &inner, &outer);
    // The shared pieces carry their own joints: fragments and crew open with a space to follow a
    // full stop, while thrown opens with a comma and ends the sentence, as in "A hand grenade,
    // thrown for 22 action points."
    const std::string fragments = " Its fragments wound with a strength of " + N(inner) +
                                  ", 20 less for every cell away, and its blast wave strikes with " + N(outer) +
                                  ", halved for every cell.";
    const std::string crew = " Dropped into a vehicle beside the soldier, it kills the crew.";
    const std::string thrown = ", thrown for " + N(kGrenadeCost) + " action points.";
    switch (type) {
        // Hand and rifle grenades share this type, so only the index tells them apart. The rifle
        // grenade has its own cost and leaves out the sentence about vehicle crews.
        case 1:
            if (e.index == kRifleGrenade)
                return "A rifle grenade, fired for " + N(kRifleGrenadeCost) +
                       " action points by a soldier who carries a rifle and its grenade launcher (see Equipment)." +
                       fragments;
            return "A hand grenade" + thrown + fragments + crew;
        // Smoke ignores the RADIUS numbers; the 3 cells are fixed in the text.
        case 2:
            return "A smoke grenade" + thrown +
                   " It wounds no one: it fills the cells up to 3 away from where it lands with smoke that blocks "
                   "the view through it.";
        case 3:
            return "A demolition charge. A soldier sets it where he stands for " + N(kChargeCost) +
                   " action points, with a timer of 1 to 5 turns." + fragments;
        case 4:
            return "A bundle of grenades" + thrown + " It has no fragments: two blast waves of " + N(inner) + " and " +
                   N(outer) + " strike, each halved for every cell." + crew;
        // Also reached when the record has no TYPE, which reads as 0.
        default:
            return "An explosive.";
    }
}

// The melee weapons share one entry: their names are joined in catalogue order, and the costs and
// wounds that follow are fixed text, not taken from the records.
std::string MeleeText() {
    std::string names;
    for (const EquipEntry& e : EquipmentCatalogue())
        if (e.section == EquipSection::Melee) names += (names.empty() ? "" : ", ") + e.name;
    return names + ". With one in hand, a blow in hand-to-hand combat costs 8 action points and wounds for 10 to 34 "
           "points, against 10 action points and 10 to 14 points bare-handed. A soldier who is attacked draws the "
           "knife he carries.";
}

std::string EquipmentText(const EquipEntry& e) {
    // Launchers are dealt with before the switch, so indexes 4, 5 and 6 never reach its default
    // text. For index 5 the names of firearms 18 and 19 are joined with " or ".
    for (const Launcher& l : kLaunchers) {
        if (l.equipment != e.index) continue;
        std::string rifles;
        for (size_t k = 0; k < l.firearms.size(); ++k)
            rifles += (k == 0 ? "" : " or ") + NameOf(EquipSection::Firearms, l.firearms[k]);
        return "Carried with the " + rifles + ", it lets the soldier fire the " +
               NameOf(EquipSection::Explosives, kRifleGrenade) + " rifle grenade.";
    }
    switch (e.index) {
        case 0:
            return "A field radio. The soldier who carries it can call in the artillery, mortar or air support the "
                   "mission gives his side. It cannot call support in a network game.";
        case 1: return "Cuts through the wire the soldier faces, for 20 action points.";
        case 2:
            return "First aid for the soldier or a wounded man next to him: it binds his wounds and takes 10 off "
                   "his damage (13 from a medic). It costs 15 action points (7 for a medic) and is used up.";
        case 3: return "The soldier who carries it finds a hidden mine he steps on instead of setting it off.";
        case 10:
            return "Opens locked doors: the soldier who carries it unlocks the door he faces. The squad does "
                   "not keep it for the next mission.";
        // Any index without a case of its own lands here, so a new piece of equipment that does
        // something needs a case, or the player is told it has no use in a fight.
        default:
            return "It has no use in a fight. A mission may ask you to capture it: it counts once one of your "
                   "soldiers carries it.";
    }
}

// The file's reader treats "#" and ";" as the start of a comment.
std::string Clean(std::string text) {
    // Each mark becomes a space instead of being removed, so the words on either side of it stay
    // apart.
    for (char& c : text)
        if (c == '#' || c == ';') c = ' ';
    return text;
}

}  // namespace

std::string EncyclopediaText() {
    // This line keeps its "#" because it is meant to be a comment and does not go through Clean.
    // The 60 is plain text, not worked out from the section counts used below.
    std::string out = "# The weapons encyclopedia: 60 entries of heading, description and a kept line.\n";
    // One entry is exactly three lines, the last a bare "-" for the kept line. Clean leaves line
    // breaks alone, so neither heading nor description may contain one, or the entries after it
    // would shift.
    auto entry = [&](const std::string& heading, const std::string& description) {
        out += Clean(heading) + "\n" + Clean(description) + "\n-\n";
    };
    // Every index below the section's count must be in the catalogue, since the result of Find is
    // dereferenced untested; the same holds for the explosives and equipment loops.
    for (int i = 0; i < kSampleFirearms; ++i) entry(NameOf(EquipSection::Firearms, i), FirearmText(*Find(EquipSection::Firearms, i)));
    for (int i = 0; i < kSampleExplosives; ++i)
        entry(NameOf(EquipSection::Explosives, i), ExplosiveText(*Find(EquipSection::Explosives, i)));
    // The single melee entry stands between explosives and equipment, so each equipment entry sits
    // at kSampleFirearms + kSampleExplosives + 1 + i, counted from 0.
    entry("Close combat weapons", MeleeText());
    for (int i = 0; i < kSampleEquipment; ++i)
        entry(NameOf(EquipSection::Equipment, i), EquipmentText(*Find(EquipSection::Equipment, i)));
    return out;
}

}  // namespace mkdata
