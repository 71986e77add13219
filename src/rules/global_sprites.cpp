// The four sprite sets the game keeps for its whole run: portraits, weapon
// icons, the popup menu's and the control panel's images. Each is one block:
// the pointer table, then the sprites it points into.
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/arch.h"
#include "core/log.h"
#include "display/ports.h"
#include "rules/rules.h"
#include "sprite/sprite.h"
#include "sprite/sprite_sets.h"

namespace {

struct GlobalSet {
    void* block = nullptr;
    SpriteSet set;
};
GlobalSet g_portraits, g_weapons, g_popMenu, g_interface;

// The system's words with the file as it lies on this machine, then why;
// neither program goes on without these sets.
void Report(const char* format, const char* path, const std::string& why) {
    const std::string shown = ArchShownPath(path);
    char text[512];
    std::snprintf(text, sizeof(text), format, shown.c_str());
    const std::string said = std::string(text) + "\n" + shown + ": " + why + ".\nThe program cannot go on without it.";
    LogErr(said.c_str(), "globals", __LINE__);
}

void Free(GlobalSet* g) {
    if (g->block) CORE_FREE_PTR(g->block);
    *g = GlobalSet{};
}

int16_t LoadSet(GlobalSet* g, const char* path) {
    Free(g);
    if (!path) path = "";
    int16_t slot = -1;
    int32_t count = 0;
    if (!SpriteFileOpen(path, &slot, &count) || count <= 0) {
        const std::string why = slot >= 0 ? std::string("it holds no sprite") : SpriteFileRefusal();
        if (slot >= 0) SpriteFileClose(slot);
        Report("Could Not load file %s", path, why);
        return 0;
    }
    const SpriteFileHeader* header = nullptr;
    int64_t records = 0;
    if (!SpriteFileGetHeader(slot, &header) || !header || !SpriteFileRangeSize(slot, 0, count - 1, &records)) {
        SpriteFileClose(slot);
        Report("Could not load Sprite Header %s", path, SpriteFileRefusal());
        return 0;
    }
    // The pointer table first, rounded so that the sprites behind it stay
    // aligned; the records' memory size comes from the index, so nothing is
    // read beyond the block.
    const int64_t tableBytes = (int64_t(count) * int64_t(sizeof(Sprite*)) + 15) / 16 * 16;
    const int64_t size = tableBytes + records;
    void* block = size <= INT32_MAX ? CORE_ALLOC_PTR(GMEM_FIXED, int32_t(size)) : nullptr;
    if (!block) {
        SpriteFileClose(slot);
        Report("Could not allocate memory for sprite file: %s", path, "no memory for its " + std::to_string(size) + " bytes");
        return 0;
    }
    PortLock(&ScreenPort);
    const int16_t indexed = SpriteFileReadIndex(slot, nullptr, 0, nullptr);
    PortUnlock(&ScreenPort);
    if (!indexed) {
        SpriteFileClose(slot);
        CORE_FREE_PTR(block);
        Report("Problem Loading Index from File %s", path, SpriteFileRefusal());
        return 0;
    }
    auto* bytes = static_cast<uint8_t*>(block);
    auto** table = reinterpret_cast<Sprite**>(bytes);
    if (!SpriteFileReadRange(slot, 0, count - 1, bytes + tableBytes, size - tableBytes, table, nullptr)) {
        SpriteFileClose(slot);
        CORE_FREE_PTR(block);
        Report("Could not load sprites %s", path, SpriteFileRefusal());
        return 0;
    }
    g->block = block;
    g->set.images = table;
    g->set.count = count;
    if (!SpriteFileClose(slot)) {
        Report("Problem closing File %s", path, "it cannot be closed");
        return 0;
    }
    return 1;
}

}  // namespace

int16_t LoadPortraitSprites(const char* path) { return LoadSet(&g_portraits, path); }
int16_t LoadWeaponSprites(const char* path) { return LoadSet(&g_weapons, path); }
int16_t LoadPopMenuSprites(const char* path) { return LoadSet(&g_popMenu, path); }
int16_t LoadInterfaceSprites(const char* path) { return LoadSet(&g_interface, path); }

void FreeGlobalSprites() {
    Free(&g_portraits);
    Free(&g_weapons);
    Free(&g_popMenu);
    Free(&g_interface);
}

const SpriteSet* PortraitSprites() { return &g_portraits.set; }
const SpriteSet* WeaponSprites() { return &g_weapons.set; }
const SpriteSet* PopMenuSprites() { return &g_popMenu.set; }
const SpriteSet* InterfaceSprites() { return &g_interface.set; }
