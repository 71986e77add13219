// The equipment definitions read from "equip.def": five categories of up to
// 100 definitions each, and the master list that names every definition by
// one number in the order of the file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int16_t kCatFirearms = 1;
constexpr int16_t kCatExplosives = 2;
constexpr int16_t kCatMelee = 3;
constexpr int16_t kCatAmmo = 4;
constexpr int16_t kCatEquipment = 5;
constexpr int kEquipCategories = 5;
constexpr int kDefsPerCategory = 100;
constexpr int kMasterListSize = 500;
constexpr int kEquipNameSize = 256;
constexpr int kEquipLineSize = 160;

// The definitions the rules name by index.
constexpr int16_t kFirearmTenRounds = 1;
constexpr int16_t kFirearmMachineGunFirst = 26;
constexpr int16_t kFirearmMachineGunLast = 30;
constexpr int16_t kFirearmOneRound = 34;
constexpr int16_t kFirearmFlameFirst = 35;
constexpr int16_t kFirearmFlameLast = 36;
constexpr int16_t kExplosiveChargeSmall = 2;
constexpr int16_t kExplosiveCharge = 3;
constexpr int16_t kEquipmentRadio = 0;
constexpr int16_t kEquipmentWireCutters = 1;
constexpr int16_t kEquipmentFirstAid = 2;
constexpr int16_t kEquipmentMineDetector = 3;
constexpr int16_t kEquipmentKey = 10;

// Fire types (TOF): the words SA, SS, A, BA, BR.
constexpr int16_t kTofSA = 0, kTofSS = 1, kTofA = 2, kTofBA = 3, kTofBR = 4;

// One definition. Every category uses the fields its keys set; the others
// stay zero. Not a file record: nothing stores it as bytes.
struct EquipDef {
    char name[kEquipNameSize];
    int16_t NAT, REL, W, H, TOF, DC, DR, PENT, AT, RT, ROFLow, ROFHigh, ACC, SPR;
    int16_t reserved;                   // firearms: no key sets it
    int16_t WC, WA, PRI;
    int16_t SNS, SNA, SNP, SNEX;        // bank sound numbers
    int16_t TYPE, radiusInner, radiusOuter, DEFAULT;
    int16_t CAPACITY, radiusCopy;       // ammunition
};

struct MasterEntry {
    int16_t category;
    int16_t index;
};

// Reads the definitions (every table cleared first). Errors show their box
// and keep what was read before. 1 when the file was read to its END, else 0.
int16_t ReadInEquipDefs(const char* path);
// Whether the last read of the definitions file could not read it whole;
// its box said so, and what the missing items break is not said again.
bool EquipDefsDamaged();
// The same on an open file; path only names it in the boxes.
int16_t ReadEquipDefsFrom(std::FILE* file, const char* path);
// Program-start state: every definition zero, the master list empty.
void ResetEquipDefs();
// How many definitions of a category count as loaded, for tests that fill
// the table by hand.
void SetEquipDefCountForTests(int16_t category, int16_t count);

// The definition, null for a category outside 1..5 or an index outside 0..99.
const EquipDef* EquipDefAt(int16_t category, int16_t index);
// How many definitions the file gave the category (0 for a bad category).
int16_t EquipDefCount(int16_t category);

// Getters by category and index: -1 for a category outside 1..5 or an index
// outside 0..99.
int16_t GetItemName(int16_t category, int16_t index, char* buffer, size_t size);
int16_t GetItemArea(int16_t category, int16_t index);
int16_t GetItemMeshWidth(int16_t category, int16_t index);
int16_t GetItemMeshHeight(int16_t category, int16_t index);
int16_t GetItemPriority(int16_t category, int16_t index);
// 1 when the definition has a footprint of at least 1 x 1; items without
// one are never placed in a mesh.
bool HasItemFootprint(int16_t category, int16_t index);

// Getters of one category: -1 for an index outside 0..99.
int16_t GetFirearmACC(int16_t index);
int16_t GetFirearmPENT(int16_t index);
int16_t GetFirearmRange(int16_t index);   // 130 for every index: the map's width
int16_t GetFirearmTOF(int16_t index);
int16_t GetFirearmDC(int16_t index);
int16_t GetFirearmDR(int16_t index);
int16_t GetFirearmAmmoType(int16_t index);
int16_t GetFirearmAmmoDef(int16_t index);
int16_t GetFirearmRT(int16_t index);
int16_t GetFirearmROFLow(int16_t index);
int16_t GetFirearmROFHigh(int16_t index);
int16_t GetFirearmREL(int16_t index);
int16_t GetFirearmReserved(int16_t index);
int16_t GetFirearmWC(int16_t index);
int16_t GetFirearmWA(int16_t index);
int16_t GetFirearmSoundFire(int16_t index);
int16_t GetFirearmSoundSecond(int16_t index);
int16_t GetExplosiveREL(int16_t index);
int16_t GetExplosiveDC(int16_t index);
int16_t GetExplosiveDR(int16_t index);
int16_t GetExplosivePENT(int16_t index);
int16_t GetExplosiveType(int16_t index);
int16_t GetExplosiveBlastType(int16_t index);
int16_t GetExplosiveRadius(int16_t index, int16_t which);   // 0 inner, 1 outer, else -1
int16_t GetExplosiveDefault(int16_t index);
int16_t GetExplosiveSound(int16_t index);
int16_t GetAmmoCapacity(int16_t index);
int16_t GetAmmoRadiusCopy(int16_t index);
int16_t GetAmmoRadiusInner(int16_t index);
int16_t GetAmmoRadiusOuter(int16_t index);
// The handling sound of any definition, -1 as above.
int16_t GetItemHandleSound(int16_t category, int16_t index);

// The master list: 1 with the entry, -1 for an index outside 0..count-1.
int16_t GetMasterListEntry(int16_t master, int16_t* category, int16_t* index);
int16_t GetMasterCount();
// The master index of an instance's category and definition, -1 when none.
int16_t GetItemMasterIndex(int16_t item);
