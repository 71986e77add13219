// The sample equipment: one in-code catalogue from which "Data/equip.def"
// is written and from which every other sample file takes the master-list
// numbers of its items (weapon sprites, rosters, map items).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mkdata {

// Section order of the file, which is also the master-list order.
enum class EquipSection : int { Firearms = 1, Explosives = 2, Melee = 3, Ammo = 4, Equipment = 5 };

struct EquipEntry {
    EquipSection section;
    int index;                // within the section, 0 upward in file order
    std::string name;
    std::string attributes;   // the attribute line, KEY=VALUE words
    std::string kind;         // firearms: what sort of weapon it is ("pistol"); else empty
};

// Every definition in file order: firearms 0..36, explosives 0..8, the
// knife, ammunition 0..25 and equipment 0..12: every (section, index) the
// builder's Game Items menu names.
const std::vector<EquipEntry>& EquipmentCatalogue();
constexpr int kSampleFirearms = 37;
constexpr int kSampleExplosives = 9;
constexpr int kSampleMelee = 1;
constexpr int kSampleAmmo = 26;
constexpr int kSampleEquipment = 13;
constexpr int kSampleMasterCount = kSampleFirearms + kSampleExplosives + kSampleMelee + kSampleAmmo + kSampleEquipment;
static_assert(kSampleMasterCount <= 88);

// The master index of a definition, -1 when the catalogue has none.
int MasterIndexOf(EquipSection section, int index);

// The text of "Data/equip.def".
std::string EquipDefText();

}  // namespace mkdata
