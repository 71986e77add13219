// The object, misc and sprite areas.
#include "sprite/areas.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/arch.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "core/log.h"
#include "display/fatal.h"
#include "display/msgbox.h"
#include "display/ports.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "sprite/rle_walk.h"
#include "sprite/sprite_reduce.h"

// Packs loaded sprite files one after another into three work buffers, for objects, misc objects
// and sprites. In the start tables, the entry at the area count is where the next load goes, so a
// load reads there, raises the count and writes the following start. One loader serves the three
// kinds through a descriptor, and a raw variant places a file's bytes unparsed. A reset must come
// before the first load of a kind, because a null start leaves no room. Reduced copies of object
// and misc sprites are made on request and cached by sprite address.
Sprite** objareas[kObjAreaLimit + 1] = {};
Sprite** miscareas[kMiscAreaLimit + 1] = {};
Sprite** spriteareas[kSpriteAreaLimit + 1] = {};
int16_t g_ObjAreaCount = 0;
int16_t g_ObjAreaSpriteCount[kObjAreaLimit] = {};
int32_t g_ObjAreaBytesUsed = 0;
int16_t g_MiscAreaCount = 0;
int16_t g_MiscAreaSpriteCount[kMiscAreaLimit] = {};
int32_t g_MiscAreaBytesUsed = 0;
int16_t g_SpriteAreaCount = 0;

namespace {

// Shared by the three kinds and the raw loader, so it tells of the latest load only. Loaders set
// it to 1 on entry and clear it as their last step, which makes an early return count as a
// failure.
int16_t g_lastLoadFailed = 0;

// One kind of area and the texts of its reports.
struct AreaKind {
    // Has limit + 1 entries: after the last allowed load the end of that area is still written, at
    // index limit.
    Sprite*** starts;
    int limit;
    int16_t* count;
    int16_t* spriteCounts;   // null: not kept
    int32_t* bytesUsed;      // null: not kept
    int workBuffer;
    const char* overflow;
    const char* notLoaded;
    const char* indexProblem;
    const char* cantLoad;
    const char* cantClose;
};

const AreaKind kObj{objareas,
                    kObjAreaLimit,
                    &g_ObjAreaCount,
                    g_ObjAreaSpriteCount,
                    &g_ObjAreaBytesUsed,
                    kWorkObjAreas,
                    "Attempting to Load to many Objects. Overflowing objareas[]",
                    "Object not loaded Function: LoadObject",
                    "Index problem Function: LoadObject",
                    "Can't load sprites Function: LoadObject",
                    "cant close file Function: LoadObject"};
const AreaKind kMisc{miscareas,
                     kMiscAreaLimit,
                     &g_MiscAreaCount,
                     g_MiscAreaSpriteCount,
                     &g_MiscAreaBytesUsed,
                     kWorkMiscAreas,
                     "Attempting to Load to many Misc Objects. Overflowing miscareas[]",
                     "Object not loaded Function: MiscObject",
                     "Index problem Function: MiscObject",
                     "Can't load sprites Function: MiscObject",
                     "cant close file Function: MiscObject"};
const AreaKind kSprites{spriteareas,
                        kSpriteAreaLimit,
                        &g_SpriteAreaCount,
                        nullptr,
                        nullptr,
                        kWorkSpriteAreas,
                        "Attempting to Load to many Sprites. Overflowing spriteareas[]",
                        "Sprites not loaded Function: LoadSprites",
                        "Index problem Function: LoadSprite",
                        "Can't load sprites Function: LoadSprite",
                        "cant close file Function: LoadSprite"};

uint8_t* MemoryStart(const AreaKind& k) { return static_cast<uint8_t*>(g_WorkBuffers[k.workBuffer]); }
// A length in bytes, not an address; RoomFrom adds it to the base.
int64_t MemoryEnd(const AreaKind& k) { return WorkBufferSize(k.workBuffer); }

// The reduced images made of area sprites, by sprite and divisor. An area's
// sprites stay as loaded until their kind is emptied, which forgets them,
// or the work buffers that hold them are made again or freed: the images
// are then forgotten at the next look-up.
std::unordered_map<const Sprite*, std::vector<std::vector<uint64_t>>> g_reduced;
// The work buffer generation at the last clearing of g_reduced. A different current value means
// that sprite addresses used as keys may now belong to other data.
uint32_t g_reducedGeneration = 0;

// The range runs from the start of the kind's memory to the start of its next area, so it covers
// what is loaded and leaves out the free rest. It does not check that the pointer is at the
// beginning of a sprite.
bool InLoadedArea(const AreaKind& k, const Sprite* s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s);
    const uint8_t* base = MemoryStart(k);
    const auto* end = reinterpret_cast<const uint8_t*>(k.starts[*k.count]);
    return base && end && p >= base && p < end;
}

// Drops the cached images of the other kinds too; they are made again when asked for. Each start
// goes back to the beginning of the memory, while the per-area sprite counts keep their old values
// until a load or placeholder overwrites them.
void Reset(const AreaKind& k) {
    ForgetReducedAreaImages();
    *k.count = 0;
    if (k.bytesUsed) *k.bytesUsed = 0;
    auto* start = reinterpret_cast<Sprite**>(MemoryStart(k));
    std::fill(k.starts, k.starts + k.limit + 1, start);
}

// The bytes left in the kind's memory from its next area's start.
int64_t RoomFrom(const AreaKind& k, const uint8_t* start) {
    const uint8_t* base = MemoryStart(k);
    if (!base || !start || start < base || start > base + MemoryEnd(k)) return 0;
    return MemoryEnd(k) - (start - base);
}

// Returns c - 1 (c the file's sprite count) or -1 on failure.
int32_t LoadInto(const AreaKind& k, const char* name) {
    g_lastLoadFailed = 1;
    if (*k.count >= k.limit) {
        LogErr(k.overflow, __FILE__, __LINE__);
        return -1;
    }
    const std::string path = name ? name : "";
    // The boxes name the file as it lies on this machine, and why.
    const std::string shown = ArchShownPath(path);
    // Returns -1 so that a failure can be reported and returned in one statement.
    const auto say = [&](const char* text, const std::string& why) {
        MessageBoxTyped(text, ("\n" + shown + ": " + why + ".\nIts images are not drawn.").c_str(), kBoxError);
        return -1;
    };
    auto* start = reinterpret_cast<uint8_t*>(k.starts[*k.count]);
    int16_t slot = -1;
    int32_t count = 0;
    if (!SpriteFileOpen(path.c_str(), &slot, &count)) return say(k.notLoaded, SpriteFileRefusal());
    // For failures while the sprite file is open; once SpriteFileClose itself has been tried, say
    // is used directly.
    auto fail = [&](const char* text, const std::string& why) {
        SpriteFileClose(slot);
        return say(text, why);
    };
    // The index goes to PIC's pixels as scratch.
    uint8_t* scratch = PortLock(&PicPort);
    // If the port cannot be locked the scratch size is 0, so the reader is told it has no space.
    int64_t scratchSize = scratch ? int64_t(PicPort.pitch) * PicPort.rows : 0;
    int16_t indexRead = SpriteFileReadIndex(slot, scratch, scratchSize, nullptr);
    PortUnlock(&PicPort);
    if (!indexRead) return fail(k.indexProblem, SpriteFileRefusal());

    // The pointer table and the sprites must fit what is left of the memory.
    const int64_t tableBytes = int64_t(count) * int64_t(sizeof(Sprite*));
    // Comes out as 0 for a null start or one outside the current buffer. As a table needs at least
    // one pointer, the check below then refuses the file before anything is written.
    const int64_t room = RoomFrom(k, start);
    int64_t used = 0;
    if (count < 1) return fail(k.cantLoad, "it holds no sprite");
    if (tableBytes > room) return fail(k.cantLoad, "its sprites do not fit the memory left for them");
    if (!SpriteFileReadRange(slot, 0, count - 1, start + tableBytes, room - tableBytes,
                             reinterpret_cast<Sprite**>(start), &used))
        return fail(k.cantLoad, SpriteFileRefusal());
    if (!SpriteFileClose(slot)) return say(k.cantClose, plat::FileErrorText());
    // Capped to fit the 16-bit field: 40000 sprites would be kept as 32767.
    if (k.spriteCounts) k.spriteCounts[*k.count] = int16_t(std::min<int32_t>(count, INT16_MAX));
    ++*k.count;
    k.starts[*k.count] = reinterpret_cast<Sprite**>(start + tableBytes + used);
    if (k.bytesUsed) *k.bytesUsed += int32_t(tableBytes + used);
    g_lastLoadFailed = 0;
    return count - 1;
}

}  // namespace

void ResetObjectAreas() { Reset(kObj); }
void ResetMiscAreas() { Reset(kMisc); }
void ResetSpriteAreas() { Reset(kSprites); }

// Gives the index of the last sprite, so 0 means either a failure or a file of one sprite;
// SpriteAreaLoadFailed tells them apart.
int16_t LoadObject(const char* name) {
    int32_t last = LoadInto(kObj, name);
    return last < 0 ? 0 : int16_t(last);
}

int16_t MiscObject(const char* name) {
    int32_t last = LoadInto(kMisc, name);
    return last < 0 ? 0 : int16_t(last);
}

int16_t LoadSprites(const char* name) { return LoadInto(kSprites, name) < 0 ? 0 : 1; }

int16_t SpriteAreaLoadFailed() { return g_lastLoadFailed; }

namespace {
// Uses up an area index without memory, so later areas keep their numbers. The next load begins at
// the same address, and the placeholder's start then points at that area's table; its sprite count
// of 0 is what marks it empty. The load-failed flag is not touched.
int16_t Placeholder(const AreaKind& k) {
    if (*k.count >= k.limit) {
        LogErr(k.overflow, __FILE__, __LINE__);
        return 0;
    }
    if (k.spriteCounts) k.spriteCounts[*k.count] = 0;
    ++*k.count;
    k.starts[*k.count] = k.starts[*k.count - 1];
    return 1;
}
}  // namespace

int16_t ObjectPlaceholder() { return Placeholder(kObj); }
int16_t MiscPlaceholder() { return Placeholder(kMisc); }

// Puts the file's bytes at the area's start with no pointer table before them, unlike LoadInto. A
// bad index, a full table or a size that does not fit returns 0, while a file that cannot be
// found, opened or read goes to the fatal reports.
int16_t LoadRawSpriteArea(int16_t index, int16_t flag) {
    static const char* const kRawFiles[] = {"grass.obj", "hill.obj", " "};
    g_lastLoadFailed = 1;
    if (index < 0 || index >= int16_t(std::size(kRawFiles)) || g_SpriteAreaCount >= kSpriteAreaLimit) return 0;
    // The data drive's copy, or with any other flag the one the data root
    // search finds (the current drive has no meaning here).
    std::string path;
    bool found = true;
    if (flag == 0) {
        path = g_DataDrivePrefix[0] + "\\tarrow\\" + "spr\\" + kRawFiles[index];
    } else {
        path = kRawFiles[index];
        found = MakeDataPath(&path, 4) != 0;
    }
    SetErrorFileName(path.c_str());
    int32_t handle = kCoreFileNone;
    // A name the data root does not hold is not opened anywhere else.
    if (!found) GraphicsFatal(2, 0, 7);
    if (!CoreFileOpen(path, &handle, kFileRead)) GraphicsFatalFile(2, 7, path, plat::FileErrorText());
    const int64_t size = CoreFileSize64(handle);
    auto* start = reinterpret_cast<uint8_t*>(spriteareas[g_SpriteAreaCount]);
    // The next area starts on a pointer boundary.
    const int64_t advance = (size + 7) & ~int64_t(7);
    if (size <= 0 || advance > RoomFrom(kSprites, start)) {
        CoreFileClose(handle);
        const std::string text = "Raw sprite file does not fit the sprite areas\n" + ArchShownPath(path) + ": " +
                                 (size <= 0 ? std::string("empty") : "it holds " + std::to_string(size) + " bytes") + ".";
        LogErr(text.c_str(), __FILE__, __LINE__);
        return 0;
    }
    int32_t got = int32_t(size);
    // A short read counts as a failure even when the call itself succeeds.
    bool read = CoreFileRead(handle, start, &got) && got == size;
    CoreFileClose(handle);
    if (!read) GraphicsFatalFile(2, 7, path, "it cannot be read whole");
    ++g_SpriteAreaCount;
    spriteareas[g_SpriteAreaCount] = reinterpret_cast<Sprite**>(start + advance);
    g_lastLoadFailed = 0;
    return 1;
}

void ForgetReducedAreaImages() {
    g_reduced.clear();
    g_reducedGeneration = WorkBuffersGeneration();
}

// Returns null for a divisor outside 2 to kScaleDivisors and for sprites in neither object nor
// misc memory, which includes those of spriteareas. The result points into the cache and lasts
// until the images are forgotten; adding other sprites or divisors does not move it.
const Sprite* ReducedAreaImage(const Sprite* sprite, int32_t divisor) {
    if (!sprite || divisor < 2 || divisor > rle::kScaleDivisors) return nullptr;
    // Must come before the look-up, or an image of a sprite from the earlier buffers could be
    // returned for a new one at the same address.
    if (g_reducedGeneration != WorkBuffersGeneration()) ForgetReducedAreaImages();
    const auto found = g_reduced.find(sprite);
    if (found != g_reduced.end() && !found->second[size_t(divisor)].empty())
        return reinterpret_cast<const Sprite*>(found->second[size_t(divisor)].data());
    if (!InLoadedArea(kObj, sprite) && !InLoadedArea(kMisc, sprite)) return nullptr;
    auto& images = g_reduced[sprite];
    // Indexed by the divisor itself, so entries 0 and 1 stay empty. An empty entry means no image
    // yet, and the look-up above relies on this full size.
    images.resize(size_t(rle::kScaleDivisors) + 1);
    return ReduceSprite(*sprite, divisor, &images[size_t(divisor)]);
}

// Leaves the starts null rather than at the buffers, so a kind needs its reset again before it can
// load.
void SpriteAreasResetForTests() {
    ForgetReducedAreaImages();
    std::fill(std::begin(objareas), std::end(objareas), nullptr);
    std::fill(std::begin(miscareas), std::end(miscareas), nullptr);
    std::fill(std::begin(spriteareas), std::end(spriteareas), nullptr);
    g_ObjAreaCount = g_MiscAreaCount = g_SpriteAreaCount = 0;
    std::fill(std::begin(g_ObjAreaSpriteCount), std::end(g_ObjAreaSpriteCount), 0);
    std::fill(std::begin(g_MiscAreaSpriteCount), std::end(g_MiscAreaSpriteCount), 0);
    g_ObjAreaBytesUsed = g_MiscAreaBytesUsed = 0;
    g_lastLoadFailed = 0;
}
KEZ_REGISTER_TEST_RESET(g_spriteAreasResetRegistered, Graphics, &SpriteAreasResetForTests);
