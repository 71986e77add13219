// The soldier data of the sample root: the statistics ranges by nation and
// rank ("Data/Stats.txt"), the rating tables ("Data/RateStat.dat"), the squad
// availability per campaign stage ("Data/Squadavi.dat") and the platoon
// roster of 89 soldiers ("Data/Platoon.dat"). The ranges are chosen so that
// every soldier of the player's nations reaches a skill band of 63 (first aid
// and the radio) to 72: BS + INT + AG at least 32, and neither AG nor
// BS + INT above 32, the last entry of the rating tables.
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "mkdata/equipment.h"
#include "mkdata/mkdata.h"

namespace mkdata {
namespace {

// Each nation's ranks, rank 0 upward: the roster's rank word and the title
// the statistics give the rank. A soldier the map places goes by his title,
// which the control panel and the record screens show as his name: words a
// player reads, short enough for the panel's name field.
struct Rank {
    const char* word;
    const char* title;
};
struct NationRanks {
    const char* keyword;       // the statistics' set
    const char* nationality;   // the roster's word
    std::vector<Rank> ranks;
};

const NationRanks kNations[] = {
    {"AMERICAN", "American",
     {{"Private", "Private"}, {"Corporal", "Corporal"}, {"Sergeant", "Sergeant"}, {"Staff_Sgt", "Staff Sergeant"},
      {"1st_Sgt", "1st Sergeant"}, {"Master_Sgt", "Master Sergeant"}, {"2nd_Lieutenant", "2nd Lieutenant"},
      {"1st_Lieutenant", "1st Lieutenant"}, {"Captain", "Captain"}}},
    {"GERMAN", "German",
     {{"Private", "Private"}, {"1st_Private", "Private 1st Cl."}, {"Lance_Cpl", "Lance Corporal"},
      {"Sr._Lance_Cpl", "Sr. Lance Cpl."}, {"Corporal", "Corporal"}, {"Sergeant", "Sergeant"},
      {"Senior_Sgt", "Senior Sergeant"}, {"Sgt_Major", "Sergeant Major"}, {"Staff_Sgt", "Staff Sergeant"},
      {"2nd_Lieutenant", "2nd Lieutenant"}, {"Lieutenant", "Lieutenant"}, {"Captain", "Captain"}, {"Major", "Major"},
      {"Lt_Colonel", "Lt. Colonel"}, {"Brigadier", "Brigadier"}, {"Maj_General", "Major General"},
      {"Lt_General", "Lt. General"}, {"General", "General"}, {"Col_General", "Colonel General"}}},
    {"NEUTRAL", "Neutral", {{"Civilian_1", "Civilian"}, {"Civilian_2", "Civilian"}, {"Civilian_3", "Civilian"}}},
    {"FRENCH", "French", {{"Resistance", "Resistance"}, {"Marquis", "Maquisard"}, {"French_Army", "Soldier"}}},
    {"ITALIAN", "Italian",
     {{"Private", "Private"}, {"Cpl_Major", "Corporal Major"}, {"Sergeant", "Sergeant"},
      {"2nd_Lieutenant", "2nd Lieutenant"}, {"Lieutenant", "Lieutenant"}, {"1st_Lieutenant", "1st Lieutenant"},
      {"Captain", "Captain"}}},
};

// The title of a roster soldier's rank word in his nation's list.
std::string RankTitle(const std::string& nationality, const std::string& word) {
    for (const NationRanks& n : kNations)
        if (nationality == n.nationality)
            for (const Rank& r : n.ranks)
                if (word == r.word) return r.title;
    return word;
}

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

std::string StatsFile() {
    std::string out = "# Stats.txt -- statistic ranges by nation and rank\n";
    for (int n = 0; n < 5; ++n) {
        const NationRanks& nation = kNations[n];
        out += std::string(nation.keyword) + "\n";
        for (size_t r = 0; r < nation.ranks.size(); ++r) {
            // One step up every third rank for BS and INT, every second for
            // AG, capped at the eighth rank; civilians a little lower.
            const int step = int(r < 8 ? r : 8);
            const int base = n == 2 ? -2 : 0;
            const int bs = 8 + base + step / 3, ag = 16 + base + step / 2;
            char line[200];
            std::snprintf(line, sizeof line,
                          "BS=%d-%d INT=%d-%d AG=%d-%d ER=5-9 PT=0-0 ST=0-0 MR=5-9,8-12 ENC=30-32\n", bs, bs + 2,
                          bs, bs + 2, ag, ag + 2);
            out += Upper(nation.ranks[r].title) + "\n" + line;
        }
        out += "ENDSET\n";
    }
    out += "END\n";
    return out;
}

// The weapons rating counts twice into every shot's hit chance (65, less
// 1.5 a cell of range, plus twice the rating and three times the weapon's
// accuracy): each column gives at most 4, so with the training bonus of his
// own weapon class (5 to 10) a rifleman standing in the open hits about nine
// shots in ten at 10 cells, three in four at 20 and three in five at 30,
// and kneeling or lying down helps him more than his rating does. The
// throwing and fighting ratings run with the statistics, one for one.
std::string RateStatFile() {
    std::string out;
    for (const char* header : {"WEAPONS RATING", "THROWING RATING", "FIGHTING RATING"}) {
        const bool weapons = header[0] == 'W';
        out += std::string(header) + "\n";
        for (int n = 0; n <= 32; ++n) {
            const int v = weapons ? n / 8 : n;
            out += std::to_string(v) + " | " + std::to_string(v) + "\n";
        }
        out += "END\n";
    }
    return out;
}

std::string SquadAvailabilityFile() {
    std::string out;
    for (int stage = 0; stage < 15; ++stage) out += "255\n";
    return out;
}

struct Squad {
    const char* word;
    const char* primary;
    const char* secondary;
};

const char* const kFirstNames[] = {"Adam", "Ben",  "Carl", "Dan",  "Earl", "Frank", "Gus",  "Hank", "Ike",
                                   "Jack", "Ken",  "Lou",  "Mike", "Ned",  "Otto",  "Pete", "Ray"};
const char* const kLastNames[] = {"Able", "Baker", "Cole", "Dodge", "Ellis", "Fox", "Gray", "Hale", "Irwin",
                                  "Jones", "Kent", "Lane", "Mann", "Nash", "Owen", "Price", "Reed", "Stone", "Tate"};

struct Soldier {
    const char* squad;
    std::string name;
    std::string note;
    const char* nationality;
    const char* rank;
    const char* primary;
    const char* secondary;
    int medic;
    std::string sprite;
    int portrait;
    bool leader = false;
};

// One item line: a master index from the sample catalogue at (x, y) of a
// mesh location.
std::string Item(int loc, int x, int y, EquipSection section, int index) {
    return "MESH " + std::to_string(loc) + " X " + std::to_string(x) + " Y " + std::to_string(y) + " EQUIPMENT " +
           std::to_string(MasterIndexOf(section, index)) + "\n";
}

// The kit of a soldier by his weapon classes: the weapon with two loads in
// the large pouch (the firearm and ammunition numbers of the sample
// catalogue), a pistol, a grenade, a knife and a first-aid kit; a leader
// also carries the radio. Civilians carry nothing.
std::string Kit(const Soldier& s) {
    using S = EquipSection;
    const std::string primary = s.primary;
    if (std::string(s.nationality) == "Neutral") return "";
    std::string out;
    const bool german = std::string(s.nationality) == "German";
    int firearm = -1, ammo = -1;
    if (primary == "Semi/Automatic") firearm = 20, ammo = 15;                     // M1 Garand
    else if (primary == "SubmachineGun") firearm = 8, ammo = 6;                   // Thompson M1A1
    else if (primary == "MachineGun") firearm = 26, ammo = 20;                    // M1919 A4
    else if (primary == "BoltAction") firearm = german ? 16 : 14, ammo = german ? 12 : 10;   // KAR 98K, M1903 A4
    if (firearm >= 0) {
        out += Item(0, 0, 0, S::Firearms, firearm);
        out += Item(0, 1, 0, S::Ammo, ammo);
        out += Item(0, 1, 1, S::Ammo, ammo);
    } else if (primary == "Explosive") {
        out += Item(0, 0, 0, S::Explosives, 2);   // a 2 lbs satchel charge, 1 x 2
    }
    if (std::string(s.secondary) == "Pistol" || primary == "Pistol")
        out += Item(2, 0, 0, S::Firearms, german ? 6 : 0);   // Walther P38, Colt M1911A1
    out += Item(3, 0, 0, S::Explosives, 0);
    out += Item(4, 0, 0, S::Equipment, 2);
    out += Item(5, 0, 0, S::Melee, 0);
    if (s.medic) out += Item(6, 0, 0, S::Equipment, 2);
    if (s.leader) out += Item(1, 0, 0, S::Equipment, 0);
    return out;
}

void Write(std::string& out, const Soldier& s, const char* lastSquad) {
    if (!lastSquad || std::string(lastSquad) != s.squad) out += std::string("SQUAD ") + s.squad + "\n";
    out += "NAME " + s.name + "\n";
    out += "NOTE: " + s.note + "\n";
    out += std::string("NATIONALITY ") + s.nationality + "\n";
    out += std::string("RANK ") + s.rank + "\n";
    out += "ENC 32\n";
    out += std::string("PRIMARY ") + s.primary + " SECONDARY " + s.secondary + "\n";
    out += "MEDIC " + std::to_string(s.medic) + "\n";
    out += "SPRITE " + s.sprite + "\n";
    out += "PORTRAIT " + std::to_string(s.portrait) + "\n";
    out += Kit(s);
    out += "END\n";
}

std::vector<Soldier> Roster() {
    // The player's platoon: eight squads of eight, in the record blocks the
    // squad choice screens expect.
    const Squad kPlatoon[8] = {
        {"Rifle1", "Semi/Automatic", "Pistol"},       {"SubmachineGun1", "SubmachineGun", "Pistol"},
        {"Rifle2", "Semi/Automatic", "Pistol"},       {"SubmachineGun2", "SubmachineGun", "Pistol"},
        {"MachineGun", "MachineGun", "Pistol"},       {"SS", "Semi/Automatic", "SubmachineGun"},
        {"Engineering", "BoltAction", "Explosive"},   {"AntiTank", "Explosive", "BoltAction"},
    };
    const char* const kSquadRanks[8] = {"Sergeant", "Corporal", "Corporal", "Private",
                                        "Private",  "Private",  "Private",  "Private"};
    std::vector<Soldier> roster;
    int k = 0;
    auto name = [&k]() {
        const std::string n = std::string(kFirstNames[k % 17]) + " " + kLastNames[(k * 7) % 19];
        ++k;
        return n;
    };
    for (int b = 0; b < 8; ++b)
        for (int i = 0; i < 8; ++i)
            roster.push_back({kPlatoon[b].word, name(), std::string("Squad ") + std::to_string(b + 1) + " soldier " +
                                                            std::to_string(i + 1),
                              "American", kSquadRanks[i], kPlatoon[b].primary, kPlatoon[b].secondary, 0,
                              "American" + std::to_string(i + 1), 0, i == 0});
    for (int i = 0; i < 8; ++i)
        roster.push_back({"American_Reinforcements", name(), "Reinforcement", "American", i == 0 ? "Sergeant" : "Private",
                          "Semi/Automatic", "Pistol", 0, "American" + std::to_string(i + 1), 0});
    for (int i = 0; i < 5; ++i)
        roster.push_back({"German_Reinforcements", name(), "Ally from the other side", "German",
                          i == 0 ? "Sergeant" : "Private", "BoltAction", "Pistol", 0, "GermanInfantry", 0});
    // The non-player squad is the last twelve records (the reinforcement
    // table names them from record 77 on): civilian helpers, then field
    // medics who come to the squad's aid.
    for (int i = 0; i < 8; ++i)
        roster.push_back({"NP_Reinforcements", name(), "Civilian helper", "Neutral", i % 3 == 0 ? "Civilian_2" : "Civilian_1",
                          "Pistol", "None", 0, i % 2 ? "CivilianFemale" : "CivilianMale", 0});
    for (int i = 0; i < 4; ++i)
        roster.push_back({"NP_Reinforcements", name(), "Field medic", "American", "Corporal", "Pistol", "None", 1,
                          "AmericanMedic", 0});
    // Each record its own portrait, after the map places' ones.
    for (size_t r = 0; r < roster.size(); ++r) roster[r].portrait = kRosterPortraits + int(r);
    return roster;
}

std::string PlatoonFile() {
    std::string out = "# Platoon.dat -- the platoon roster\n";
    const char* last = nullptr;
    for (const Soldier& s : Roster()) {
        Write(out, s, last);
        last = s.squad;
    }
    return out;
}

bool AddText(std::vector<NamedFile>* out, const char* name, const std::string& text) {
    out->push_back({name, Bytes(text.begin(), text.end())});
    return !text.empty();
}

}  // namespace

std::vector<std::string> NationRankTitles(int nation) {
    std::vector<std::string> out;
    if (nation < 0 || nation >= int(std::size(kNations))) return out;
    for (const Rank& r : kNations[nation].ranks) out.push_back(r.title);
    return out;
}

std::vector<std::string> ReinforcementSquad(const std::string& squad) {
    std::vector<std::string> out;
    for (const Soldier& s : Roster())
        if (squad == s.squad) out.push_back(RankTitle(s.nationality, s.rank) + " " + s.name);
    return out;
}

bool MakeSoldierData(std::vector<NamedFile>* out) {
    return AddText(out, "Data/Stats.txt", StatsFile()) && AddText(out, "Data/RateStat.dat", RateStatFile()) &&
           AddText(out, "Data/Squadavi.dat", SquadAvailabilityFile()) &&
           AddText(out, "Data/Platoon.dat", PlatoonFile());
}

}  // namespace mkdata
