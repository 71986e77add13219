// What a player must learn from each entry of the weapons encyclopedia,
// taken from the equipment definitions the game has loaded: the item's name,
// what sort of thing it is, a firearm's ammunition and fire, an explosive's
// blast, what a piece of equipment is for.
#pragma once
#include <string>
#include <vector>

#include "game/encyclopedia.h"
#include "rules/equipment.h"

namespace encyclopediatest {

inline std::string ItemName(int16_t category, int16_t index) {
    char name[kEquipNameSize] = {};
    GetItemName(category, index, name, sizeof name);
    return name;
}

// "" when the text shown for entry e (its heading, then its description)
// tells the player what the entry is about, else what it lacks.
inline std::string EntryFault(int16_t e, const std::string& shown) {
    std::string fault;
    const auto want = [&](const std::string& words, const char* what) {
        if (shown.find(words) == std::string::npos) fault += std::string(" no ") + what + " \"" + words + "\";";
    };
    const auto heading = [&](const std::string& name) {
        if (shown.compare(0, name.size(), name) != 0) fault += " heading is not \"" + name + "\";";
    };
    for (const char* filler : {"sample data", "entry ", "described here"})
        if (shown.find(filler) != std::string::npos) fault += std::string(" filler \"") + filler + "\";";
    if (e < 37) {
        const int16_t i = e;
        heading(ItemName(kCatFirearms, i));
        const int16_t ammo = GetFirearmAmmoType(i);
        want(ItemName(kCatAmmo, ammo), "ammunition");
        const int16_t capacity = GetAmmoCapacity(ammo);
        want(capacity == 1 ? std::string("one round") : std::to_string(capacity) + " ", "capacity");
        const bool flame = i >= kFirearmFlameFirst && i <= kFirearmFlameLast;
        const char* kinds[7] = {"", "pistol", "submachine gun", "rifle", "rifle", "machine gun", "anti-tank"};
        const int16_t wc = GetFirearmWC(i);
        want(flame ? "flame thrower" : wc >= 1 && wc <= 6 ? kinds[wc] : "?", "kind");
        const int16_t tof = GetFirearmTOF(i);
        if (tof == kTofSA || tof == kTofA)
            want("bursts of " + std::to_string(GetFirearmROFLow(i)) + " to " + std::to_string(GetFirearmROFHigh(i)),
                 "burst size");
        else if (!flame && wc != 6)
            want("single shots", "fire mode");
        if (!flame) want("Penetration " + std::to_string(GetFirearmPENT(i)), "penetration");
    } else if (e < 46) {
        const int16_t i = int16_t(e - 37);
        heading(ItemName(kCatExplosives, i));
        const int16_t type = GetExplosiveType(i);
        const char* kinds[5] = {"", "grenade", "smoke", "charge", "bundle"};
        want(type >= 1 && type <= 4 ? kinds[type] : "?", "kind");
        for (int16_t which : {int16_t(0), int16_t(1)})
            if (GetExplosiveRadius(i, which) > 0) want(std::to_string(GetExplosiveRadius(i, which)), "blast strength");
        if (i == 7) want("launcher", "what fires it");
    } else if (e == 46) {
        for (int16_t i = 0; i < EquipDefCount(kCatMelee); ++i) want(ItemName(kCatMelee, i), "melee weapon");
        want("hand-to-hand", "use");
    } else {
        const int16_t i = int16_t(e - 47);
        heading(ItemName(kCatEquipment, i));
        // The rifles each grenade launcher serves.
        const std::vector<int16_t> rifles = i == 4 ? std::vector<int16_t>{14}
                                            : i == 5 ? std::vector<int16_t>{18, 19}
                                            : i == 6 ? std::vector<int16_t>{20}
                                                     : std::vector<int16_t>{};
        for (int16_t r : rifles) want(ItemName(kCatFirearms, r), "rifle");
        if (!rifles.empty()) want(ItemName(kCatExplosives, 7), "rifle grenade");
        const char* use = i == kEquipmentRadio          ? "support"
                          : i == kEquipmentWireCutters  ? "wire"
                          : i == kEquipmentFirstAid     ? "First aid"
                          : i == kEquipmentMineDetector ? "mine"
                          : i == kEquipmentKey          ? "locked doors"
                          : rifles.empty()              ? "capture"
                                                        : "fire";
        want(use, "use");
    }
    return fault;
}

}  // namespace encyclopediatest
