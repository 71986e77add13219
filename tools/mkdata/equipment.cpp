// "Data/equip.def" from the sample equipment catalogue.
#include "mkdata/equipment.h"

#include <cstdio>

#include "mkdata/mkdata.h"

namespace mkdata {

namespace {

// Sounds by their names in the sample bank ("Snd%03d.wav").
std::string Snd(int id) {
    char name[32];
    std::snprintf(name, sizeof name, "Snd%03d.wav", id);
    return name;
}

std::string Num(int v) { return std::to_string(v); }

// The rows of each kind of firearm. Pistols are class 1, submachine guns 2,
// bolt rifles 3, self-loaders and automatic rifles 4, machine guns 5, the
// rocket launchers 6; handling keys 0 (pistol) to 5 (a machine gun that must
// be set up).
struct Kind {
    const char* noun;
    const char* tof;
    int wc, wa, w, h, rt, rofLow, rofHigh, acc, pent, dc, pri;
};
// The accuracy (ACC) counts three times into a single shot's hit chance
// (a fifth of it for a burst): the bolt-action rifle the best, the pistol
// the worst. A hit does PENT x DC points times the factor of the body part
// it strikes (the head five times, the chest three, a limb once or one and
// a half), and the computer's side does 0.4 of that at the usual difficulty
// level: so a chest hit from any of the squad's firearms puts a man out of
// action, while one from the computer's side wounds, and only a head shot
// of a rifle or a machine gun kills outright. The bolt-action rifle hits
// hardest, the pistol least; a pistol fires single shots, the automatic
// weapons short bursts, so that one soldier's turn of fire does not empty
// a squad.
constexpr Kind kPistol = {"pistol", "SS", 1, 0, 1, 2, 6, 1, 1, 1, 18, 2, 10};
constexpr Kind kMachinePistol = {"submachine gun", "A", 2, 2, 1, 3, 8, 2, 5, 2, 22, 2, 35};
constexpr Kind kBoltRifle = {"bolt-action rifle", "SS", 3, 1, 1, 4, 10, 1, 1, 5, 30, 2, 30};
constexpr Kind kSelfLoader = {"self-loading rifle", "SA", 4, 1, 1, 4, 8, 1, 3, 4, 28, 2, 40};
constexpr Kind kAutomaticRifle = {"automatic rifle", "A", 4, 3, 1, 4, 10, 2, 4, 3, 26, 2, 45};
constexpr Kind kMachineGun = {"machine gun", "A", 5, 5, 1, 5, 14, 3, 6, 3, 28, 2, 50};
constexpr Kind kRocketLauncher = {"anti-tank launcher", "SS", 6, 4, 1, 5, 16, 1, 1, 3, 120, 6, 55};
constexpr Kind kFlameThrower = {"flame thrower", "SS", 2, 4, 2, 3, 20, 1, 1, 3, 40, 5, 20};

// Nationality numbers as the soldiers' lists count them.
enum Nation { kAmerican = 0, kGerman = 1, kItalian = 4 };

// Each firearm as the builder's Game Items menu names it, with its kind,
// its nation and the ammunition it loads (AT, an index of the clips below).
struct Firearm {
    const char* name;
    const Kind* kind;
    int nation, ammo;
};
const Firearm kFirearms[kSampleFirearms] = {
    {"Colt M1911A1", &kPistol, kAmerican, 0},          {"OSS M1942", &kPistol, kAmerican, 0},
    {"Glisenti M10", &kPistol, kItalian, 2},           {"Walther PP", &kPistol, kGerman, 3},
    {"Mauser HSc", &kPistol, kGerman, 3},              {"P-08 Luger", &kPistol, kGerman, 4},
    {"Walther P38", &kPistol, kGerman, 4},             {"Thompson M1928A1", &kMachinePistol, kAmerican, 5},
    {"Thompson M1A1", &kMachinePistol, kAmerican, 6},  {"M3A1", &kMachinePistol, kAmerican, 6},
    {"MAB 38A", &kMachinePistol, kItalian, 7},         {"MAB 38/42", &kMachinePistol, kItalian, 7},
    {"MP35/I", &kMachinePistol, kGerman, 8},           {"MP 40", &kMachinePistol, kGerman, 9},
    {"M1903 A4", &kBoltRifle, kAmerican, 10},          {"Fucile Mod 91", &kBoltRifle, kItalian, 11},
    {"KAR 98K", &kBoltRifle, kGerman, 12},             {"Gew 33/40", &kBoltRifle, kGerman, 12},
    {"M1 Carbine", &kSelfLoader, kAmerican, 13},       {"M2 Carbine", &kAutomaticRifle, kAmerican, 14},
    {"M1 Garand", &kSelfLoader, kAmerican, 15},        {"M1E7", &kSelfLoader, kAmerican, 15},
    {"BAR A2", &kAutomaticRifle, kAmerican, 16},       {"MP 43", &kAutomaticRifle, kGerman, 17},
    {"FG 42", &kAutomaticRifle, kGerman, 18},          {"Gew 43", &kSelfLoader, kGerman, 19},
    {"M1919 A4", &kMachineGun, kAmerican, 20},         {"M1919 A6", &kMachineGun, kAmerican, 20},
    {"Modello 37", &kMachineGun, kItalian, 21},        {"MG 34", &kMachineGun, kGerman, 22},
    {"MG 42", &kMachineGun, kGerman, 22},              {"M9A1 Bazooka", &kRocketLauncher, kAmerican, 23},
    {"Sturmpistole", &kRocketLauncher, kGerman, 24},   {"Panzerschreck", &kRocketLauncher, kGerman, 25},
    {"Panzerfaust", &kRocketLauncher, kGerman, 25},    {"M1A1 Flame Thrower", &kFlameThrower, kAmerican, 1},
    {"M2-2 Flame Thrower", &kFlameThrower, kAmerican, 1},
};

std::vector<EquipEntry> Build() {
    std::vector<EquipEntry> all;
    for (int i = 0; i < kSampleFirearms; ++i) {
        const Firearm& g = kFirearms[i];
        const Kind& f = *g.kind;
        const std::string attrs = "NAT=" + Num(g.nation) + " REL=" + Num(90 + i % 10) + " W=" + Num(f.w) +
                                  " H=" + Num(f.h) + " TOF=" + f.tof + " DC=" + Num(f.dc) + " DR=" + Num(1 + i % 3) +
                                  " PENT=" + Num(f.pent) + " AT=" + Num(g.ammo) + " RT=" + Num(f.rt) +
                                  " ROF=" + Num(f.rofLow) + "-" + Num(f.rofHigh) + " ACC=" + Num(f.acc) +
                                  " SPR=" + Num(i) + " WC=" + Num(f.wc) + " WA=" + Num(f.wa) + " PRI=" + Num(f.pri) +
                                  " SNS=" + Snd(20 + f.wc) + " SNA=" + Snd(30 + f.wc) + " SNP=" + Snd(40);
        all.push_back({EquipSection::Firearms, i, g.name, attrs, f.noun});
    }
    // Grenades (kind 1), smoke (2), the two satchel charges that reach every
    // level (3), a bundled charge that kills tank crews (4) and the rifle
    // grenade.
    struct Explosive {
        const char* name;
        int type, inner, outer, w, h;
    };
    const Explosive explosives[kSampleExplosives] = {
        {"M2", 1, 80, 120, 1, 1},
        {"Mk A3", 1, 90, 130, 1, 1},
        {"Satchel Charge 2lbs", 3, 120, 200, 1, 2},
        {"Satchel Charge 10lbs", 3, 160, 260, 2, 2},
        {"AN-M8", 2, 0, 0, 1, 1},
        {"Gr 24", 1, 60, 100, 1, 1},
        {"Geballte Ladung", 4, 140, 240, 2, 2},
        {"M9A1 Anti-Tank/Adapter", 1, 80, 120, 1, 1},
        {"M1939 Egg Grenade", 1, 60, 100, 1, 1},
    };
    for (int i = 0; i < kSampleExplosives; ++i) {
        const Explosive& e = explosives[i];
        const std::string attrs = "NAT=" + Num(i % 2) + " REL=90 W=" + Num(e.w) + " H=" + Num(e.h) + " DC=3 DR=4" +
                                  " PENT=50 TYPE=" + Num(e.type) + " RADIUS=" + Num(e.inner) + "," + Num(e.outer) +
                                  " DEFAULT=3 SPR=" + Num(40 + i) + " PRI=" + Num(10 + i) + " SNEX=" + Snd(50 + i % 3) +
                                  " SNP=" + Snd(41);
        all.push_back({EquipSection::Explosives, i, e.name, attrs, ""});
    }
    all.push_back({EquipSection::Melee, 0, "Knife",
                   "NAT=0 W=1 H=1 DC=2 DR=0 PENT=20 SPR=50 PRI=1 SNS=" + Snd(55) + " SNP=" + Snd(42), ""});
    struct Clip {
        const char* name;
        int capacity, inner, outer;
    };
    // The ammunition as the builder's Game Items menu names it, the capacity
    // in brackets; 1 is the flame throwers' fuel, which the menu does not
    // place.
    const Clip clips[kSampleAmmo] = {
        {"45 ACP (7)", 7, 0, 0},
        {"Fuel Tank (5)", 5, 0, 0},
        {"9mm Glisenti (7)", 7, 0, 0},
        {"32 ACP (8)", 8, 0, 0},
        {"9mm Parabellum (8)", 8, 0, 0},
        {"45 ACP (100)", 100, 0, 0},
        {"45 ACP (30)", 30, 0, 0},
        {"9mm Modello 38A (40)", 40, 0, 0},
        {"9mm Parabellum (40)", 40, 0, 0},
        {"9mm Parabellum (32)", 32, 0, 0},
        {"30'06 Springfield (5)", 5, 0, 0},
        {"6.5mm Carcano (6)", 6, 0, 0},
        {"7.92mm Mauser (5)", 5, 0, 0},
        {"30 M1 Carbine (15)", 15, 0, 0},
        {"30 M1 Carbine (30)", 30, 0, 0},
        {"30'06 Springfield (8)", 8, 0, 0},
        {"30'06 Springfield (20)", 20, 0, 0},
        {"7.92mm Kurz (30)", 30, 0, 0},
        {"7.92mm Mauser (20)", 20, 0, 0},
        {"7.92mm Mauser (10)", 10, 0, 0},
        {"30'06 Springfield (250)", 250, 0, 0},
        {"8mm Modello 35 (250)", 250, 0, 0},
        {"7.92mm Mauser (250)", 250, 0, 0},
        {"60mm Rocket (1)", 1, 60, 120},
        {"26mm Anti-Tank (1)", 1, 40, 80},
        {"88mm Rocket (1)", 1, 70, 140},
    };
    // Sprite numbers: 60.. for the first eight, 90.. for the later loads, so
    // they never meet the equipment's 70..
    for (int i = 0; i < kSampleAmmo; ++i) {
        const Clip& c = clips[i];
        all.push_back({EquipSection::Ammo, i, c.name,
                       "W=1 H=1 CAPACITY=" + Num(c.capacity) + " RADIUS=" + Num(c.inner) + "," + Num(c.outer) +
                           " SPR=" + Num(i < 8 ? 60 + i : 90 + i - 8) + " SNP=" + Snd(43), ""});
    }
    struct Kit {
        const char* name;
        int w, h;
    };
    const Kit kit[kSampleEquipment] = {
        {"Radio", 2, 2},
        {"Wire Cutters", 1, 1},
        {"Med Kit", 1, 1},
        {"Metal Detector", 1, 4},
        {"M1 Grenade Launcher (M1903 A4)", 1, 2},
        {"M8 Grenade Launcher (Carbine)", 1, 2},
        {"M7 Grenade Launcher (Garande)", 1, 2},
        {"Map", 1, 1},
        {"Secret Documents", 1, 1},
        {"Blueprints", 1, 1},
        {"Key", 1, 1},
        {"Dog Tags", 1, 1},
        {"Book", 1, 1},
    };
    for (int i = 0; i < kSampleEquipment; ++i)
        all.push_back({EquipSection::Equipment, i, kit[i].name,
                       "NAT=0 W=" + Num(kit[i].w) + " H=" + Num(kit[i].h) + " SPR=" + Num(70 + i) + " PRI=0 SNP=" +
                           Snd(44), ""});
    return all;
}

const char* SectionWord(EquipSection s) {
    switch (s) {
        case EquipSection::Firearms: return "FIREARMS";
        case EquipSection::Explosives: return "EXPLOSIVES";
        case EquipSection::Melee: return "MELEE";
        case EquipSection::Ammo: return "AMMO";
        case EquipSection::Equipment: return "EQUIPMENT";
    }
    return "";
}

}  // namespace

const std::vector<EquipEntry>& EquipmentCatalogue() {
    static const std::vector<EquipEntry> kAll = Build();
    return kAll;
}

int MasterIndexOf(EquipSection section, int index) {
    const std::vector<EquipEntry>& all = EquipmentCatalogue();
    for (size_t m = 0; m < all.size(); ++m)
        if (all[m].section == section && all[m].index == index) return int(m);
    return -1;
}

std::string EquipDefText() {
    std::string text = "# Equipment definitions, written by mkdata\n";
    const EquipEntry* previous = nullptr;
    for (const EquipEntry& e : EquipmentCatalogue()) {
        if (!previous || previous->section != e.section) text += std::string(SectionWord(e.section)) + "\n";
        text += "NAME=" + e.name + "\n" + e.attributes + "\n";
        previous = &e;
    }
    return text + "END\n";
}

bool MakeEquipment(std::vector<NamedFile>* out) {
    const std::string text = EquipDefText();
    out->push_back({"Data/equip.def", Bytes(text.begin(), text.end())});
    return true;
}

}  // namespace mkdata
