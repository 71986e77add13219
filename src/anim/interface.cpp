// The flat AnimEngine entry points: the module state (the one engine, the
// index held in memory, the frame file's sprite-file slot and the
// engine-wide settings) and the way in for the rest of the game.
#include <cassert>
#include <new>
#include <string>
#include <utility>

#include "anim/anim_internal.h"
#include "core/core.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "core/types.h"
#include "display/ports.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "sprite/sprite.h"
#include "startup/startup.h"

int32_t AnimEngineInPass();

namespace {

constexpr int16_t kFolderAnim = 6;
constexpr int16_t kFolderIdx = 21;
// The index offsets are 32-bit; a larger file is no index.
constexpr uint32_t kMaxIdxBytes = 256u << 20;

// Creating and destroying the engine changes only the engine, the index and the fault mark. The
// sprite slot, port and settings live on from one engine to the next. A slot of -1 means that no
// frame file is open.
struct State {
    CAnimEngine* engine = nullptr;
    IdxImage* idx = nullptr;   // the index file, read whole while the engine exists
    int16_t frameSlot = -1;
    int32_t childrenFollow = 1;
    int32_t drawEnabled = 1;
    Port* port = nullptr;      // null: the screen port
    bool indexFault = false;   // the last failure found the index damaged
};
State g;

// Reads the whole index; false on any failure, leaving *out alone and
// saying why in *why.
bool ReadIndex(const std::string& path, IdxImage* out, std::string* why) {
    const int32_t h = WinFileOpen(path, kFileRead);
    if (h < 0) {
        *why = plat::FileErrorText();
        return false;
    }
    uint32_t size = 0, high = 0;
    // The bytes are gathered in a local image and moved out only when complete, so no caller ever
    // sees a partly read index.
    IdxImage image;
    // The tests form one chain so that the size is judged only once it is known. A non-zero high
    // word means a file of 4 GB or more. The limit of 256 << 20 is 268435456 bytes, well inside
    // what a signed 32-bit offset can reach.
    bool ok = WinFileSize(h, &size, &high) != 0;
    if (!ok) *why = plat::FileErrorText();
    else if (high != 0 || size > kMaxIdxBytes) *why = "too large for an animation index", ok = false;
    // Not even the first group's header: nothing could ever be played.
    else if (size < uint32_t(kIdxHeaderSize)) *why = size == 0 ? "empty" : "shorter than one group header", ok = false;
    if (ok) {
        image.bytes.resize(size);
        uint32_t done = 0;
        // n goes in as the bytes still wanted and comes back as the bytes got, so short reads are
        // simply continued. A read of nothing counts as a failure; without that test, a file that
        // ended early would keep the loop running for ever.
        while (ok && done < size) {
            uint32_t n = size - done;
            ok = WinFileRead(h, image.bytes.data() + done, &n) && n > 0;
            done += n;
        }
        if (!ok) *why = "cannot be read whole";
    }
    // Every path that opened the file comes through here, whether the read worked or not, so the
    // handle is always released.
    WinFileClose(h);
    if (ok) *out = std::move(image);
    return ok;
}

// The report's own words, then the file as the user finds it and why.
void ReportFile(const char* text, const DataFile& file, const std::string& why) {
    ANIM_ERR("%s\n%s: %s", text, file.shown().c_str(), why.c_str());
}

// Expands to two statements with a return inside, so it must stand on its own at the top of a
// function returning an integer, not under an if without braces. The entry check runs even when
// there is no engine.
#define NEED_ENGINE(name)                                   \
    AnimAssertEntry();                                      \
    if (!g.engine) {                                        \
        ANIM_ERR("%s - AnimEngine not initialized", name);  \
        return 0;                                           \
    }

}  // namespace

// ---- State read by the classes ------------------------------------------------------------
const IdxImage* AnimIdx() { return g.idx; }
// The mark stays set through later successes; only AnimEngineCreate or the test reset clears it.
// Reading it through AnimEngineIndexFault does not.
void NoteIndexFault() { g.indexFault = true; }
int32_t AnimEngineIndexFault() { return g.indexFault ? 1 : 0; }
int16_t AnimFrameSlot() { return g.frameSlot; }
int32_t AnimDrawEnabled() { return g.drawEnabled; }
int32_t AnimChildrenFollow() { return g.childrenFollow; }
// AnimEngineSetPort refuses null, so once a port has been set, only the test reset brings back
// this fallback.
Port* AnimDrawPort() { return g.port ? g.port : &ScreenPort; }
CAnimEngine* AnimEngine() { return g.engine; }

void AnimAssertEntry() {
    // Entry points belong to the main thread, and an idle function may not
    // change the table a pass is walking.
    assert(plat::IsMainThread());
    // Both checks are asserts and vanish when NDEBUG is defined, so nothing the engine needs done
    // may be put inside them.
    assert(!AnimEngineInPass());
}

// ---- Life of the engine -------------------------------------------------------------------
int32_t AnimEngineCreate(const char* baseName) {
    AnimAssertEntry();
    // A null name becomes an empty string, since constructing a std::string from null is not
    // allowed.
    std::string name = baseName ? baseName : "";
    ForceExtension(&name, ".IDX");
    // Cleared before any step that can fail, so a fault noted for an earlier index is not blamed
    // on this one.
    g.indexFault = false;
    const DataFile file(name, kFolderIdx);
    // A file that cannot be found ends the game here, whereas one that is found but cannot be
    // read, or is too short or too large, is reported and returns 0 to the caller.
    if (!file.found()) {
        // The game cannot run without its animations.
        ReportFile("Failed to open IDX file!", file, file.why());
        CoreSetExitCode(kExitFatal);
        CoreExitGame();
    }
    // The running engine and its index are left untouched by a second create.
    if (g.engine) {
        ANIM_ERR("Animation engine already exists!");
        return 0;
    }
    IdxImage* image = new (std::nothrow) IdxImage;
    // This reason stands only when the allocation above fails; ReadIndex replaces it with its own
    // on each of its failures.
    std::string why = "out of memory";
    if (!image || !ReadIndex(file.path(), image, &why)) {
        delete image;
        ReportFile("Failed to open IDX file!", file, why);
        return 0;
    }
    // The index and the engine are both held in locals until both exist, so a failure at either
    // step leaves the module state as it was and only the new image has to be freed.
    CAnimEngine* engine = new (std::nothrow) CAnimEngine;
    if (!engine) {
        delete image;
        ANIM_ERR("Failed to create animation engine!");
        return 0;
    }
    delete g.idx;
    g.idx = image;
    g.engine = engine;
    return 1;
}

int32_t AnimEngineDestroy() {
    AnimAssertEntry();
    if (!g.engine) return 0;
    // The engine goes before the index, so anything its destructor might look up is still there.
    // The open sprite file is not touched; AnimEngineCloseSprites must be called for that.
    delete g.engine;
    g.engine = nullptr;
    // Nothing of the old index stays to be read by a later engine.
    delete g.idx;
    g.idx = nullptr;
    return 1;
}

int32_t AnimEngineOpenSprites(const char* baseName) {
    AnimAssertEntry();
    // A second open replaces the first: the loaded blocks do not need the
    // slot, and a forgotten slot would stay open for the whole run.
    if (g.frameSlot >= 0) AnimEngineCloseSprites();
    std::string name = baseName ? baseName : "";
    ForceExtension(&name, ".ANI");
    const DataFile data(name, kFolderAnim);
    int16_t slot = -1;
    int32_t count = 0;
    std::string why;
    // Each refusal leaves a reason and a negative slot, which the single report below relies on.
    // The index is read only after a successful open with at least one sprite.
    if (!data.found()) {
        why = data.why();
    } else if (!SpriteFileOpen(data.path().c_str(), &slot, &count)) {
        why = SpriteFileRefusal();
    } else if (count < 1 || !SpriteFileReadIndex(slot, nullptr, 0, nullptr)) {
        // The index is read once, so each sequence load costs no index
        // reads; one that points outside the file is a damaged file, and a
        // file of no sprites has no frame to play.
        why = count < 1 ? "holds no sprites" : SpriteFileRefusal();
        // The file was opened before it was refused, so it has to be closed here; setting the slot
        // to -1 then sends it to the report.
        SpriteFileClose(slot);
        slot = -1;
    }
    if (slot < 0) {
        // The fallback text covers a refusal that gave no words of its own.
        ReportFile("WARNING: Could not load Anim sprite file.", data, why.empty() ? "not a sprite file" : why);
        return 0;
    }
    // The slot becomes visible to BlockLoad only now, after the file has passed every test. After
    // a failed open AnimFrameSlot stays negative, and loading a sequence returns 0.
    g.frameSlot = slot;
    return 1;
}

// Closing when nothing is open returns 0 without a log entry. If the close itself fails, the slot
// is kept, so the call can be made again.
int32_t AnimEngineCloseSprites() {
    AnimAssertEntry();
    if (g.frameSlot < 0) return 0;
    if (!SpriteFileClose(g.frameSlot)) {
        ANIM_ERR("WARNING: Could not Close Anim Sprite file.");
        return 0;
    }
    g.frameSlot = -1;
    return 1;
}

// With no engine this returns 0 and logs nothing, unlike the requests that use NEED_ENGINE.
int32_t AnimEngineUpdate() {
    AnimAssertEntry();
    return g.engine ? g.engine->Update() : 0;
}

int32_t AnimEngineSetPause(int32_t flag) {
    NEED_ENGINE("AnimEngineSetPause");
    return g.engine->SetPause(flag);
}

// Needs no engine: the value is stored as given and holds for the current engine and any created
// later.
int32_t AnimEngineSetDrawEnabled(int32_t flag) {
    g.drawEnabled = flag;
    return 1;
}

// With 0, a parent still shifts its children by its own move but neither updates nor erases them;
// see CParentAnim::Update and Erase.
int32_t AnimEngineSetFlag(int32_t flag) {
    g.childrenFollow = flag;
    return 1;
}

// A refused null leaves the earlier port in use. The caller keeps ownership, and the port must
// outlive its use here, as only the pointer is stored.
int32_t AnimEngineSetPort(Port* port) {
    if (!port) {
        ANIM_ERR("AnimEngineSetPort - Illegal Port");
        return 0;
    }
    g.port = port;
    return 1;
}

int32_t AnimEngineNop() { return 1; }

// ---- Creating and killing objects ----------------------------------------------------------
namespace {

// The common road of every creator: a new ID, the object, its registration.
// The output gets -1 on every failure.
template <class Make>
int32_t AddObject(const char* name, int32_t parent, uint8_t form, int32_t* outId, Make make) {
    // The make callback runs only after the engine has been found, which is why the creators below
    // can use g.engine inside their lambdas without testing it.
    AnimAssertEntry();
    if (outId) *outId = -1;
    if (!g.engine) {
        ANIM_ERR("%s - AnimEngine not initialized", name);
        return 0;
    }
    int32_t id = -1;
    if (!g.engine->GetValidID(&id)) {
        ANIM_ERR("%s - Failed to get valid ID", name);
        return 0;
    }
    // The object is made with its ID already chosen, and the same ID is then used to register it,
    // so the object and its wrapper agree.
    CAnimObj* obj = make(id);
    if (!obj) {
        ANIM_ERR("%s - Failed to create AnimObj", name);
        return 0;
    }
    const AnimObjRef ref{1, form, obj};
    int32_t r;
    // A parent of -1 asks for an object that stands on its own and can take children; any other
    // value is the ID of the parent to hang it under.
    if (parent == -1) {
        r = g.engine->AddParent(id, ref);
        if (!r) ANIM_ERR("%s - Failed to create Parent", name);
    } else {
        r = g.engine->AddChild(parent, id, ref);
        if (!r) ANIM_ERR("%s - Failed to create Child", name);
    }
    // The ID is given out only after registration has worked, so a caller never holds an ID that
    // the engine does not know.
    if (outId) *outId = r ? id : -1;
    return r;
}

}  // namespace

// Callers pass position before cell, but the engine's creators take cell before position. Both
// have the same type, so the compiler would not notice a swap. The other creators below turn the
// order round in the same way.
int32_t AnimEngineAddAnim(int32_t parent, int32_t group, IDXENTRY* key, const AnimTriple* startPos,
                          const AnimTriple* startCell, int32_t* outId) {
    return AddObject("AnimEngineAddAnim", parent, 1, outId,
                     [&](int32_t id) { return g.engine->CreateAnimObj(id, key, group, startCell, startPos); });
}

int32_t AnimEngineAddAnimNoSave(int32_t parent, int32_t group, IDXENTRY* key, const AnimTriple* startPos,
                                const AnimTriple* startCell, int32_t* outId) {
    return AddObject("AnimEngineAddAnimNoSave", parent, 1, outId,
                     [&](int32_t id) { return g.engine->CreateAnimObjNoSave(id, key, group, startCell, startPos); });
}

// Registered with form 1, like the single animations, although the object comes from a link
// creator. outAnimIds goes straight to that creator, so the -1 promised on failure concerns only
// outId.
int32_t AnimEngineAddAnimShared(int32_t parent, int32_t group, IDXENTRY* key, const AnimTriple* startPos,
                                const AnimTriple* startCell, int32_t n, int32_t noSave, int32_t* outId,
                                int32_t* outAnimIds) {
    return AddObject("AnimEngineAddAnimShared", parent, 1, outId, [&](int32_t id) {
        return g.engine->CreateLinkObjShared(id, key, group, startCell, startPos, n, noSave, outAnimIds);
    });
}

// Link objects are registered with form 2, here and in the variant below; the creators above use
// 1.
int32_t AnimEngineAddLink(int32_t parent, const int32_t* groups, IDXENTRY* keys, int32_t n,
                          const AnimTriple* startPos, const AnimTriple* startCell, int32_t* outId) {
    return AddObject("AnimEngineAddLink", parent, 2, outId, [&](int32_t id) {
        return g.engine->CreateLinkObj(id, keys, groups, startCell, startPos, n);
    });
}

int32_t AnimEngineAddLinkNoSave(int32_t parent, const int32_t* groups, IDXENTRY* keys, int32_t n,
                                const AnimTriple* startPos, const AnimTriple* startCell, int32_t* outId) {
    return AddObject("AnimEngineAddLinkNoSave", parent, 2, outId, [&](int32_t id) {
        return g.engine->CreateLinkObjNoSave(id, keys, groups, startCell, startPos, n);
    });
}

// With -1 as the parent, id names a parent, whose children are deleted with it. Otherwise id is
// looked up under the given parent. Only the first case adds a log entry of its own on failure.
int32_t AnimEngineKillAnim(int32_t parent, int32_t id) {
    NEED_ENGINE("AnimEngineKillAnim");
    if (parent == -1) {
        const int32_t r = g.engine->KillParent(id);
        if (!r) ANIM_ERR("AnimEngineKillAnim - Failed to kill Parent");
        return r;
    }
    return g.engine->KillChild(parent, id);
}

int32_t AnimEngineKillAllAnims() {
    NEED_ENGINE("AnimEngineKillAllAnims");
    return g.engine->KillAllAnims();
}

// ---- Per-object requests -------------------------------------------------------------------
int32_t AnimEngineAddIdxEntry(int32_t id, int32_t groupCount, const int32_t* groups, int32_t a, int32_t w, int32_t d,
                              int32_t m, int32_t loops) {
    // The key parts and the loop count are cut to their low eight bits on the way in, so 256 loops
    // would arrive as 0.
    NEED_ENGINE("AnimEngineAddIdxEntry");
    return g.engine->AddIdxEntry(id, groupCount, groups, uint8_t(a), uint8_t(w), uint8_t(d), uint8_t(m),
                                 uint8_t(loops));
}

int32_t AnimEngineSetIdleState(int32_t id, int32_t idle, int32_t loadNext) {
    NEED_ENGINE("AnimEngineSetIdleState");
    return g.engine->SetIdleState(id, idle, loadNext);
}

int32_t AnimEngineGetIdleState(int32_t id) {
    NEED_ENGINE("AnimEngineGetIdleState");
    return g.engine->GetIdleState(id);
}

int32_t AnimEngineGetCurrFrame(int32_t id) {
    NEED_ENGINE("AnimEngineGetCurrFrame");
    return g.engine->GetCurrFrame(id);
}

int32_t AnimEngineSetCurrFrame(int32_t id, int32_t frame) {
    NEED_ENGINE("AnimEngineSetCurrFrame");
    return g.engine->SetCurrFrame(id, frame);
}

int32_t AnimEngineGetTotalFrames(int32_t id) {
    NEED_ENGINE("AnimEngineGetTotalFrames");
    return g.engine->GetTotalFrames(id);
}

int32_t AnimEngineSetNumLoops(int32_t id, int32_t count) {
    NEED_ENGINE("AnimEngineSetNumLoops");
    return g.engine->SetNumLoops(id, count);
}

int32_t AnimEngineGetNumLoops(int32_t id) {
    NEED_ENGINE("AnimEngineGetNumLoops");
    return g.engine->GetNumLoops(id);
}

int32_t AnimEngineGetAnim(int32_t id, int32_t* count, Sprite** sprites, const MovDelta* deltas,
                          AnimTriple* positions) {
    // A missing engine gives 0 with no log entry, here and in AnimEngineGetAnimEx, and the outputs
    // are then left unwritten.
    AnimAssertEntry();
    return g.engine ? g.engine->GetAnim(id, count, sprites, deltas, positions) : 0;
}

int32_t AnimEngineGetAnimEx(int32_t id, int32_t animId, int32_t* outCount, Sprite** sprite, const MovDelta* delta,
                            AnimTriple* position) {
    AnimAssertEntry();
    return g.engine ? g.engine->GetAnimEx(id, animId, outCount, sprite, delta, position) : 0;
}

int32_t AnimEngineAnimObjSetPos(int32_t id, int32_t count, const AnimTriple* positions) {
    NEED_ENGINE("AnimEngineAnimObjSetPos");
    return g.engine->AnimObjSetPos(id, count, positions);
}

int32_t AnimEngineAnimObjOffsetPos(int32_t id, const AnimTriple* delta) {
    NEED_ENGINE("AnimEngineAnimObjOffsetPos");
    // The engine takes the offset by reference, so a null pointer has to be stopped here; it
    // returns 0 without a log entry.
    return delta ? g.engine->AnimObjOffsetPos(id, *delta) : 0;
}

int32_t AnimEngineAnimObjIsPaused(int32_t id) {
    NEED_ENGINE("AnimEngineAnimObjIsPaused");
    return g.engine->AnimObjIsPaused(id);
}

int32_t AnimEngineAnimObjSetPaused(int32_t count, const int32_t* ids, int32_t flag) {
    NEED_ENGINE("AnimEngineAnimObjSetPaused");
    int32_t all = 1;
    // A failure does not stop the loop: the remaining objects are still set, and the result is 0
    // if any one of them failed. An empty or null list returns 1, as nothing went wrong.
    for (int32_t i = 0; i < count && ids; ++i)
        if (!g.engine->AnimObjSetPaused(ids[i], flag)) all = 0;
    return all;
}

int32_t AnimEngineGetKillOnIdle(int32_t id) {
    NEED_ENGINE("AnimEngineGetKillOnIdle");
    return g.engine->GetKillOnIdle(id);
}

int32_t AnimEngineSetKillOnIdle(int32_t id, int32_t value) {
    NEED_ENGINE("AnimEngineSetKillOnIdle");
    const int32_t r = g.engine->SetKillOnIdle(id, value);
    if (!r) ANIM_ERR("AnimEngineSetKillOnIdle - Failed to set bKillOnIdle");
    return r;
}

int32_t AnimEngineSetIdleFcn(int32_t id, AnimIdleFcn fcn) {
    NEED_ENGINE("AnimEngineSetIdleFcn");
    return g.engine->SetIdleFcn(id, fcn);
}

int32_t AnimEngineGetCurrMovDeltas(int32_t id, MovDelta* deltas, int32_t* count) {
    NEED_ENGINE("AnimEngineGetCurrMovDeltas");
    return g.engine->GetCurrMovDeltas(id, deltas, count);
}

int32_t AnimEngineGetCurrFrameMovDeltas(int32_t id, MovDelta* delta) {
    AnimAssertEntry();
    if (!g.engine) {
        ANIM_ERR("AnimEngineGetCurrFrameMovDeltas - AnimEngine not Initialized");
        return 0;
    }
    return g.engine->GetCurrFrameMovDeltas(id, delta);
}

// Positions come before cells here and are passed on in that same order, unlike in the creators
// above, which swap them.
int32_t AnimEngineAddSharedAnim(int32_t id, int32_t n, const AnimTriple* positions, const AnimTriple* cells,
                                int32_t* outAnimIds) {
    NEED_ENGINE("AnimEngineAddSharedAnim");
    return g.engine->AnimObjAddSharedAnim(id, n, positions, cells, outAnimIds);
}

int32_t AnimEngineKillSharedAnim(int32_t id, int32_t n, const int32_t* animIds) {
    NEED_ENGINE("AnimEngineKillSharedAnim");
    return g.engine->AnimObjKillSharedAnim(id, n, animIds);
}

// ---- Tests and tools ---------------------------------------------------------------------------
void AnimEngineResetForTests() {
    // Follows the same order as AnimEngineDestroy, engine before index, but without the entry
    // checks, so it can run in any state.
    delete g.engine;
    g.engine = nullptr;
    delete g.idx;
    g.idx = nullptr;
    // Has to come before the state is overwritten, because the slot number is the only hold on the
    // open file and would be lost.
    if (g.frameSlot >= 0) SpriteFileClose(g.frameSlot);
    // Brings back every default at once: children follow, drawing on, the screen port and no index
    // fault.
    g = State{};
}

// Without an engine the count is 0, and no entry check is made.
int32_t AnimEngineObjectCount() { return g.engine ? g.engine->ObjectCount() : 0; }

KEZ_REGISTER_TEST_RESET(g_animEngineResetRegistered, Anim, &AnimEngineResetForTests);
