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

// Ammunition: what each firearm loads.
enum Ammo { kRifleClip, kSemiClip, kPistolMag, kSmgMag, kAutoMag, kBelt, kRocket, kFuel };

struct Firearm {
    const char* kind;
    const char* tof;
    int wc, wa, w, h, ammo, rt, rofLow, rofHigh, acc, pent, dc, pri;
};
// Pistols are class 1, submachine guns 2, bolt rifles 3, self-loaders 4,
// machine guns 5, the rocket launcher 6; handling keys 0 (pistol) to 5 (a
// machine gun that must be set up).
Firearm FirearmOf(int i) {
    if (i == 0 || (i >= 11 && i <= 15) || (i >= 31 && i <= 33))
        return {"Bolt Rifle", "SS", 3, 1, 1, 4, kRifleClip, 10, 1, 1, 12, 60, 4, 30};
    if (i == 1 || (i >= 16 && i <= 20)) return {"Self Loader", "SA", 4, 1, 1, 4, kSemiClip, 8, 1, 3, 10, 58, 4, 40};
    if (i >= 2 && i <= 5) return {"Pistol", "SA", 1, 0, 1, 2, kPistolMag, 6, 1, 2, 6, 30, 3, 10};
    if (i >= 6 && i <= 10) return {"Machine Pistol", "A", 2, 2, 1, 3, kSmgMag, 8, 3, 8, 6, 35, 3, 35};
    if (i >= 21 && i <= 25) return {"Automatic Rifle", "A", 4, 3, 1, 4, kAutoMag, 10, 2, 6, 9, 58, 4, 45};
    if (i >= 26 && i <= 30) return {"Machine Gun", "A", 5, 5, 1, 5, kBelt, 14, 5, 10, 8, 62, 4, 50};
    if (i == 34) return {"Rocket Tube", "SS", 6, 4, 1, 5, kRocket, 16, 1, 1, 8, 120, 6, 55};
    return {"Flame Gun", "SS", 2, 4, 2, 3, kFuel, 20, 1, 1, 10, 40, 5, 20};   // 35, 36
}

std::vector<EquipEntry> Build() {
    std::vector<EquipEntry> all;
    char name[64];
    for (int i = 0; i < kSampleFirearms; ++i) {
        const Firearm f = FirearmOf(i);
        std::snprintf(name, sizeof name, "%s %02d", f.kind, i);
        const std::string attrs = "NAT=" + Num(i % 3) + " REL=" + Num(90 + i % 10) + " W=" + Num(f.w) +
                                  " H=" + Num(f.h) + " TOF=" + f.tof + " DC=" + Num(f.dc) + " DR=" + Num(1 + i % 3) +
                                  " PENT=" + Num(f.pent) + " AT=" + Num(f.ammo) + " RT=" + Num(f.rt) +
                                  " ROF=" + Num(f.rofLow) + "-" + Num(f.rofHigh) + " ACC=" + Num(f.acc) +
                                  " SPR=" + Num(i) + " WC=" + Num(f.wc) + " WA=" + Num(f.wa) + " PRI=" + Num(f.pri) +
                                  " SNS=" + Snd(20 + f.wc) + " SNA=" + Snd(30 + f.wc) + " SNP=" + Snd(40);
        all.push_back({EquipSection::Firearms, i, name, attrs});
    }
    // Grenades (kind 1), smoke (2), the three charges that reach every level (3),
    // an anti-tank mine that kills crews (4) and the rifle grenade.
    struct Explosive {
        const char* name;
        int type, inner, outer, w, h;
    };
    const Explosive explosives[kSampleExplosives] = {
        {"Hand Grenade", 1, 80, 120, 1, 1},  {"Stick Grenade", 1, 90, 130, 1, 1}, {"Light Charge", 3, 120, 200, 1, 2},
        {"Heavy Charge", 3, 160, 260, 2, 2}, {"Smoke Grenade", 2, 0, 0, 1, 1},    {"Egg Grenade", 1, 60, 100, 1, 1},
        {"Tank Mine", 4, 140, 240, 2, 2},    {"Rifle Grenade", 1, 80, 120, 1, 1}, {"Satchel", 3, 150, 250, 2, 2},
    };
    for (int i = 0; i < kSampleExplosives; ++i) {
        const Explosive& e = explosives[i];
        const std::string attrs = "NAT=" + Num(i % 2) + " REL=90 W=" + Num(e.w) + " H=" + Num(e.h) + " DC=3 DR=4" +
                                  " PENT=50 TYPE=" + Num(e.type) + " RADIUS=" + Num(e.inner) + "," + Num(e.outer) +
                                  " DEFAULT=3 SPR=" + Num(40 + i) + " PRI=" + Num(10 + i) + " SNEX=" + Snd(50 + i % 3) +
                                  " SNP=" + Snd(41);
        all.push_back({EquipSection::Explosives, i, e.name, attrs});
    }
    all.push_back({EquipSection::Melee, 0, "Field Knife",
                   "NAT=0 W=1 H=1 DC=2 DR=0 PENT=20 SPR=50 PRI=1 SNS=" + Snd(55) + " SNP=" + Snd(42)});
    struct Clip {
        const char* name;
        int capacity, inner, outer;
    };
    // The first eight are what the sample firearms load (AT=0..7); the rest
    // are loads no sample firearm takes, there for the map maker to place.
    const Clip clips[kSampleAmmo] = {
        {"Rifle Clip", 5, 0, 0},        {"Loader Clip", 8, 0, 0},         {"Pistol Magazine", 7, 0, 0},
        {"Long Magazine", 30, 0, 0},    {"Box Magazine", 20, 0, 0},       {"Belt", 50, 0, 0},
        {"Rocket", 1, 60, 120},         {"Fuel Tank", 5, 0, 0},           {"Stick Magazine", 40, 0, 0},
        {"Drum Magazine", 32, 0, 0},    {"Stripper Clip", 5, 0, 0},       {"Short Clip", 6, 0, 0},
        {"Charger Clip", 5, 0, 0},      {"Short Box Magazine", 15, 0, 0}, {"Double Box Magazine", 30, 0, 0},
        {"Long Clip", 8, 0, 0},         {"Rifle Box Magazine", 20, 0, 0}, {"Curved Magazine", 30, 0, 0},
        {"Side Magazine", 20, 0, 0},    {"Top Magazine", 10, 0, 0},       {"Cloth Belt", 250, 0, 0},
        {"Strip Feed", 250, 0, 0},      {"Link Belt", 250, 0, 0},         {"Light Rocket", 1, 50, 100},
        {"Anti-Tank Round", 1, 40, 80}, {"Heavy Rocket", 1, 70, 140},
    };
    // Sprite numbers: 60.. for the first eight, 90.. for the later loads, so
    // they never meet the equipment's 70..
    for (int i = 0; i < kSampleAmmo; ++i) {
        const Clip& c = clips[i];
        all.push_back({EquipSection::Ammo, i, c.name,
                       "W=1 H=1 CAPACITY=" + Num(c.capacity) + " RADIUS=" + Num(c.inner) + "," + Num(c.outer) +
                           " SPR=" + Num(i < 8 ? 60 + i : 90 + i - 8) + " SNP=" + Snd(43)});
    }
    struct Kit {
        const char* name;
        int w, h;
    };
    const Kit kit[kSampleEquipment] = {
        {"Radio", 2, 2},      {"Wire Cutters", 1, 1}, {"First Aid Kit", 1, 1}, {"Mine Detector", 1, 4},
        {"Binoculars", 1, 1}, {"Map Case", 1, 1},     {"Canteen", 1, 1},       {"Rations", 1, 1},
        {"Shovel", 1, 3},     {"Flare", 1, 1},        {"Door Key", 1, 1},      {"Dog Tags", 1, 1},
        {"Book", 1, 1},
    };
    for (int i = 0; i < kSampleEquipment; ++i)
        all.push_back({EquipSection::Equipment, i, kit[i].name,
                       "NAT=0 W=" + Num(kit[i].w) + " H=" + Num(kit[i].h) + " SPR=" + Num(70 + i) + " PRI=0 SNP=" +
                           Snd(44)});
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
