// The animation engine: animation objects named by an AnimID, played from
// the animation index ("KezAnim.IDX") and the frame file ("KezAnim.ANI").
// Every entry point runs on the main thread only.
#pragma once
#include <cstdint>

struct Port;
struct Sprite;
class CAnimObj;

// ---- Records of the index (little-endian on disk, read field by field) ------
struct IDXHEADER {
    int32_t entriesOffset = 0;   // absolute offset of the group's first entry
    int32_t count = 0;           // entries in the group
    int32_t firstSprite = 0;     // frame-file number of the group's sprite 0
};

// The key record: the caller fills a, w, d, m; a look-up fills the rest.
struct IDXENTRY {
    uint8_t a = 0, w = 0, d = 0, m = 0;
    int32_t setOffset = 0;    // absolute offset of the SETENTRY
    int32_t deltaCount = 0;   // move deltas after it (= the sequence's frame count)
};
static_assert(sizeof(IDXENTRY) == 12, "an index entry is 12 bytes, without padding");
inline bool SameEntry(const IDXENTRY& x, const IDXENTRY& y) {
    return x.a == y.a && x.w == y.w && x.d == y.d && x.m == y.m && x.setOffset == y.setOffset &&
           x.deltaCount == y.deltaCount;
}

struct SETENTRY {
    int16_t firstFrame = 0;   // from the group's first sprite
    int16_t idleFrame = 0;    // moving frames: first to idle - 1
    int16_t spare = 0;
    int16_t loopFactor = 0;
    int32_t overlay[3] = {0, 0, 0};   // <= 0: none
};

struct MovDelta {
    int16_t x = 0, y = 0, z = 0;
};

struct AnimTriple {
    int32_t x = 0, y = 0, z = 0;
};

constexpr int32_t kIdxHeaderSize = 12;
constexpr int32_t kIdxEntrySize = 12;
constexpr int32_t kSetEntrySize = 20;
constexpr int32_t kMovDeltaSize = 6;
constexpr int32_t kMaxMovDeltas = 256;

// A block and its byte size; size -1: not wanted (never allocated, loaded
// or freed, its pointer left alone).
struct AnimBuffer {
    void* ptr = nullptr;
    int32_t size = 0;
};

struct AnimInfo {
    int32_t animId = 0;
    int32_t group = 0;
    AnimBuffer frames;   // (idle - first + 1) sprite pointers, then the sprites
    AnimBuffer idle;     // one sprite pointer, then the idle sprite
    AnimBuffer save;     // one byte per pixel of the largest sprite
    AnimTriple startPos;
    AnimTriple startCell;
};

using AnimIdleFcn = int32_t (*)(CAnimObj*, int32_t, int32_t);

constexpr int32_t kMaxAnimIds = 1250;
constexpr int32_t kMaxAnimsPerObj = 25;
constexpr int32_t kMaxChildren = 4;
constexpr int32_t kAnimQueueSlots = 10;

// ---- Life of the engine ---------------------------------------------------------
int32_t AnimEngineCreate(const char* baseName);
// 1 when a look-up of the index found it without what it names (a group's
// header, an entry, a set entry): the damage lies in the index, not in the
// frames.
int32_t AnimEngineIndexFault();
int32_t AnimEngineDestroy();
int32_t AnimEngineOpenSprites(const char* baseName);
int32_t AnimEngineCloseSprites();
int32_t AnimEngineUpdate();
int32_t AnimEngineSetPause(int32_t flag);
int32_t AnimEngineSetDrawEnabled(int32_t flag);
int32_t AnimEngineSetFlag(int32_t flag);
int32_t AnimEngineSetPort(Port* port);
int32_t AnimEngineNop();

// ---- Creating and killing objects -------------------------------------------------
int32_t AnimEngineAddAnim(int32_t parent, int32_t group, IDXENTRY* key, const AnimTriple* startPos,
                          const AnimTriple* startCell, int32_t* outId);
int32_t AnimEngineAddAnimNoSave(int32_t parent, int32_t group, IDXENTRY* key, const AnimTriple* startPos,
                                const AnimTriple* startCell, int32_t* outId);
int32_t AnimEngineAddAnimShared(int32_t parent, int32_t group, IDXENTRY* key, const AnimTriple* startPos,
                                const AnimTriple* startCell, int32_t n, int32_t noSave, int32_t* outId,
                                int32_t* outAnimIds);
int32_t AnimEngineAddLink(int32_t parent, const int32_t* groups, IDXENTRY* keys, int32_t n,
                          const AnimTriple* startPos, const AnimTriple* startCell, int32_t* outId);
int32_t AnimEngineAddLinkNoSave(int32_t parent, const int32_t* groups, IDXENTRY* keys, int32_t n,
                                const AnimTriple* startPos, const AnimTriple* startCell, int32_t* outId);
int32_t AnimEngineKillAnim(int32_t parent, int32_t id);
int32_t AnimEngineKillAllAnims();

// ---- Per-object requests ------------------------------------------------------------
int32_t AnimEngineAddIdxEntry(int32_t id, int32_t groupCount, const int32_t* groups, int32_t a, int32_t w, int32_t d,
                              int32_t m, int32_t loops);
int32_t AnimEngineSetIdleState(int32_t id, int32_t idle, int32_t loadNext);
int32_t AnimEngineGetIdleState(int32_t id);
int32_t AnimEngineGetCurrFrame(int32_t id);
int32_t AnimEngineSetCurrFrame(int32_t id, int32_t frame);
int32_t AnimEngineGetTotalFrames(int32_t id);
int32_t AnimEngineSetNumLoops(int32_t id, int32_t count);
int32_t AnimEngineGetNumLoops(int32_t id);
// count: in the capacity of the tables, out the object's sequence count.
// Callers set the sprite outputs to null first and treat a null sprite as a
// missing frame (a free ID answers 1 with the outputs untouched).
int32_t AnimEngineGetAnim(int32_t id, int32_t* count, Sprite** sprites, const MovDelta* deltas,
                          AnimTriple* positions);
int32_t AnimEngineGetAnimEx(int32_t id, int32_t animId, int32_t* outCount, Sprite** sprite, const MovDelta* delta,
                            AnimTriple* position);
int32_t AnimEngineAnimObjSetPos(int32_t id, int32_t count, const AnimTriple* positions);
int32_t AnimEngineAnimObjOffsetPos(int32_t id, const AnimTriple* delta);
int32_t AnimEngineAnimObjIsPaused(int32_t id);
int32_t AnimEngineAnimObjSetPaused(int32_t count, const int32_t* ids, int32_t flag);
int32_t AnimEngineGetKillOnIdle(int32_t id);
int32_t AnimEngineSetKillOnIdle(int32_t id, int32_t value);
int32_t AnimEngineSetIdleFcn(int32_t id, AnimIdleFcn fcn);
int32_t AnimEngineGetCurrMovDeltas(int32_t id, MovDelta* deltas, int32_t* count);
int32_t AnimEngineGetCurrFrameMovDeltas(int32_t id, MovDelta* delta);
int32_t AnimEngineAddSharedAnim(int32_t id, int32_t n, const AnimTriple* positions, const AnimTriple* cells,
                                int32_t* outAnimIds);
int32_t AnimEngineKillSharedAnim(int32_t id, int32_t n, const int32_t* animIds);

// ---- Tests and tools ------------------------------------------------------------------
// Destroys the engine, closes the frame file and restores every setting.
void AnimEngineResetForTests();
// Objects alive (0 without an engine).
int32_t AnimEngineObjectCount();
