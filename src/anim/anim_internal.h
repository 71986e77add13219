// The classes behind the AnimEngine entry points: the index readers, the
// sequence (CAnim), the object (CAnimObj), parents and children and the
// engine. Exposed for the tests; the rest of the game uses anim.h.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "anim/anim.h"

// ---- The index in memory --------------------------------------------------------------
// The whole index file, read once when the engine is created; every reader
// copies from it with bounds checks, so a short or hostile file can never
// hand out a record it does not hold.
struct IdxImage {
    std::vector<uint8_t> bytes;
    // Per entry array (its offset and count): the first index of each key,
    // made the first time the array is searched. Groups that share an array
    // share its table.
    mutable std::unordered_map<uint64_t, std::unordered_map<uint32_t, int32_t>> firstOfKey;
};

// Readers: 1 on success, 0 on failure (null image, null output, a record
// beyond the file, a header or entry whose offsets and counts do not lie in
// the file).
int32_t IdxReadGroupHeader(const IdxImage* idx, IDXHEADER* out, int32_t group);
int32_t IdxReadEntry(const IdxImage* idx, IDXENTRY* out, int32_t index, int32_t entriesOffset);
int32_t FindIdxEntry(const IdxImage* idx, int32_t group, int32_t a, int32_t w, int32_t d, int32_t m, IDXENTRY* out,
                     int32_t* outIndex);
int32_t IdxReadSetEntry(const IdxImage* idx, int32_t offset, SETENTRY* out, int32_t deltaCount, MovDelta* deltas,
                        int32_t skip);
int32_t IdxReadEntries(const IdxImage* idx, IDXENTRY* out, int32_t entriesOffset, int32_t firstIndex, int32_t* count);
int32_t IdxReadSetEntries(const IdxImage* idx, SETENTRY* out, int32_t offset, int32_t unused, int32_t* count);
int32_t IdxRead8(const IdxImage* idx, char* out, int32_t offset);

int32_t SetupAnimInfo(int32_t objectId, IDXENTRY* key, int32_t group, const AnimTriple* startCell,
                      const AnimTriple* startPos, AnimInfo* out);
int32_t ReleaseAnimBuffers(AnimBuffer* frames, AnimBuffer* idle, AnimBuffer* save);
// Frees a block that is owned (pointer set, size not -1) and clears it.
void FreeAnimBuffer(AnimBuffer* b);

// ---- Module state read by the classes ---------------------------------------------
const IdxImage* AnimIdx();            // null while no index is loaded
// A look-up found the index without what it names (its box says what): the
// damage is the index file's, not the frame file's.
void NoteIndexFault();
int16_t AnimFrameSlot();              // -1 while no frame file is open
int32_t AnimDrawEnabled();
int32_t AnimChildrenFollow();
Port* AnimDrawPort();
// Debug builds stop when an entry point runs off the main thread or while
// an idle function runs inside a pass.
void AnimAssertEntry();

// The message texts are formatted into a bounded buffer; data never becomes
// a format.
// Reports go to LogErr with the module name "CAnimEng" and the line.
void AnimLogAt(int32_t line, const char* format, ...) __attribute__((format(printf, 2, 3)));
#define ANIM_ERR(...) AnimLogAt(__LINE__, __VA_ARGS__)

// ---- CAnim: one sequence ------------------------------------------------------------
class CAnim {
public:
    CAnim() = default;
    CAnim(int32_t animId, int32_t group, int32_t linked, const AnimBuffer& frames, const AnimBuffer& idle,
          const AnimBuffer& save, int32_t frameCount, const AnimTriple& pos, const AnimTriple& cell, uint8_t port);
    virtual ~CAnim();
    CAnim(const CAnim&) = delete;
    CAnim& operator=(const CAnim&) = delete;

    int32_t Init(int32_t animId, int32_t group, int32_t linked, const AnimBuffer& frames, const AnimBuffer& idle,
                 const AnimBuffer& save, int32_t frameCount, const AnimTriple& pos, const AnimTriple& cell,
                 uint8_t port);

    int32_t GetAnimID() const { return animId_; }
    int32_t SetAnimID(int32_t v) { animId_ = v; return 1; }
    int32_t GetGroup() const { return group_; }
    int32_t SetGroup(int32_t v) { group_ = v; return 1; }
    int32_t GetActive() const { return active_; }
    int32_t SetActive(int32_t v) { active_ = v; return 1; }
    int32_t GetIdle() const { return idle_; }
    int32_t SetIdle(int32_t v) { idle_ = v; return 1; }
    int32_t GetLinked() const { return linked_; }
    int32_t SetLinked(int32_t v) { linked_ = v; return 1; }
    int32_t GetAdvanced() const { return advanced_; }
    int32_t SetAdvanced(int32_t v) { advanced_ = v; return 1; }
    int32_t GetPassFlag() const { return passFlag_; }
    int32_t SetPassFlag(int32_t v) { passFlag_ = v; return 1; }
    int32_t GetDrawn() const { return drawn_; }
    int32_t SetDrawn(int32_t v) { drawn_ = v; return 1; }
    uint8_t GetPort() const { return port_; }
    int32_t SetPort(uint8_t v) { port_ = v; return 1; }
    int32_t GetFrameBuffer(AnimBuffer* b) const { *b = frames_; return 1; }
    int32_t SetFrameBuffer(const AnimBuffer& b) { frames_ = b; return 1; }
    int32_t GetIdleBuffer(AnimBuffer* b) const { *b = idleBuf_; return 1; }
    int32_t SetIdleBuffer(const AnimBuffer& b) { idleBuf_ = b; return 1; }
    int32_t GetSaveBuffer(AnimBuffer* b) const { *b = save_; return 1; }
    int32_t SetSaveBuffer(const AnimBuffer& b) { save_ = b; return 1; }
    int32_t GetSpareWords(int16_t out[4]) const;
    int32_t SetSpareWords(const int16_t in[4]);
    int32_t GetTotalFrames() const { return frameCount_; }
    int32_t SetTotalFrames(int32_t v) { frameCount_ = v; return 1; }
    int32_t GetCurrFrame() const { return currFrame_; }
    int32_t SetCurrFrame(int32_t v) { currFrame_ = v; return 1; }
    int32_t GetPos(AnimTriple* p) const { *p = pos_; return 1; }
    int32_t SetPos(const AnimTriple& p) { pos_ = p; return 1; }
    int32_t GetPrevPos(AnimTriple* p) const { *p = prevPos_; return 1; }
    int32_t SetPrevPos(const AnimTriple& p) { prevPos_ = p; return 1; }
    int32_t GetCell(AnimTriple* p) const { *p = cell_; return 1; }
    int32_t SetCell(const AnimTriple& p) { cell_ = p; return 1; }
    int32_t GetSpareTriple(AnimTriple* p) const { *p = spareTriple_; return 1; }
    int32_t SetSpareTriple(const AnimTriple& p) { spareTriple_ = p; return 1; }
    uint8_t GetSpareByte() const { return spareByte_; }
    int32_t SetSpareByte(uint8_t v) { spareByte_ = v; return 1; }
    int32_t GetLooping() const { return looping_; }
    int32_t SetLooping(int32_t v) { looping_ = v; return 1; }

    int32_t GetAnimInfo(AnimInfo* info) const;
    int32_t SetAnimInfo(const AnimInfo& info);
    int32_t Offset(const MovDelta& d);
    int32_t Update(const MovDelta* delta, int32_t unused);
    int32_t UpdateLooping(const MovDelta* delta, int32_t unused, const AnimBuffer& frameTable,
                          const AnimBuffer& idleTable, int32_t unused2);
    int32_t Erase();
    int32_t EraseEngine(const AnimBuffer& frameTable, const AnimBuffer& idleTable, int32_t unused);
    int32_t GetFrameSprite(Sprite** out, const MovDelta* delta, AnimTriple* pos);
    int32_t GetFrameSpriteShared(Sprite** out, const MovDelta* delta, AnimTriple* pos, const AnimBuffer& frameTable,
                                 const AnimBuffer& idleTable, const AnimBuffer& save);

    // The sprite of frame i of a table, or null when i lies outside the
    // table's frames or the slot is empty.
    Sprite* FrameOf(const AnimBuffer& table, int32_t i) const;
    static Sprite* IdleOf(const AnimBuffer& table);

private:
    bool HasPos() const { return !(pos_.x == -1 && pos_.y == -1); }
    int32_t Step(const MovDelta* delta, bool looping);
    int32_t DrawSprite(Sprite* s, const AnimBuffer& save, bool lock, bool detach);
    // The current frame (or the idle image) into the save area; the step
    // has already been taken. 1 when drawing is off.
    int32_t DrawCurrent(const AnimBuffer& frameTable, const AnimBuffer& idleTable, bool detach);
    int32_t EraseWith(const AnimBuffer& frameTable, const AnimBuffer& idleTable, bool detach);

    int32_t animId_ = -1;
    int32_t group_ = -1;
    int32_t active_ = 0;
    int32_t idle_ = 0;
    int32_t linked_ = 0;
    int32_t advanced_ = 0;
    int32_t passFlag_ = 0;
    int32_t drawn_ = 0;
    uint8_t port_ = 5;
    AnimBuffer frames_{nullptr, -1};
    AnimBuffer idleBuf_{nullptr, -1};
    AnimBuffer save_{nullptr, -1};
    int16_t spareWords_[4] = {0, 0, 0, 0};
    int32_t frameCount_ = -1;
    int32_t currFrame_ = -1;
    AnimTriple pos_{-1, -1, -1};
    AnimTriple prevPos_{-1, -1, -1};
    AnimTriple cell_{-1, -1, -1};
    AnimTriple spareTriple_{-1, -1, -1};
    uint8_t spareByte_ = 0;
    int32_t looping_ = 0;
    // The drawn position, so that an erase puts the pixels back where they
    // were taken even when the sprite's own offsets were used.
    int32_t drawnX_ = 0, drawnY_ = 0;
};

// ---- CAnimObj: one object of 1 to 25 sequences --------------------------------------
struct AnimGroupPair {
    int32_t group = 0;
    int32_t firstSprite = 0;
};
using AnimGroupBlock = AnimGroupPair[kMaxAnimsPerObj];

class CAnimObj {
public:
    CAnimObj();
    CAnimObj(int32_t id, int32_t user2, int32_t count, AnimInfo* infos, int32_t user3, const IDXENTRY& entry,
             int32_t user1, uint8_t port, int32_t shared);
    CAnimObj(int32_t id, int32_t user2, int32_t count, AnimInfo* infos, int32_t user3, const IDXENTRY& entry,
             int32_t user1, uint8_t port)
        : CAnimObj(id, user2, count, infos, user3, entry, user1, port, 0) {}
    virtual ~CAnimObj();
    CAnimObj(const CAnimObj&) = delete;
    CAnimObj& operator=(const CAnimObj&) = delete;

    int32_t GetID() const { return id_; }
    uint8_t GetKind() const { return kind_; }
    int32_t SetKind(uint8_t v) { kind_ = v; return 1; }
    int32_t GetActive() const { return active_; }
    int32_t SetActive(int32_t v);
    int32_t GetIdleState() const { return idle_; }
    int32_t SetIdleState(int32_t v);
    int32_t GetLinked() const { return linked_; }
    int32_t SetLinked(int32_t v);
    int32_t GetStatusFlag() const { return statusFlag_; }
    int32_t SetStatusFlag(int32_t v) { statusFlag_ = v; return 1; }
    int32_t GetNeedsErase() const { return needsErase_; }
    int32_t SetNeedsErase(int32_t v);
    uint8_t GetPort() const { return port_; }
    int32_t SetPort(uint8_t v);
    int32_t GetUser1() const { return user1_; }
    int32_t GetUser2() const { return user2_; }
    int32_t GetUser3() const { return user3_; }
    int32_t SetUser1(int32_t v) { user1_ = v; return 1; }
    int32_t SetUser2(int32_t v) { user2_ = v; return 1; }
    int32_t SetUser3(int32_t v) { user3_ = v; return 1; }
    uint8_t GetNumLoops() const { return loops_; }
    int32_t SetNumLoops(int32_t v) { loops_ = uint8_t(v); return 1; }
    int32_t GetNumAnims() const { return animCount_; }
    CAnim* GetAnimByIndex(int32_t i) const { return (i >= 0 && i < kMaxAnimsPerObj) ? anims_[i] : nullptr; }
    CAnim* GetAnimByID(int32_t animId) const;
    int32_t FindAnim(int32_t animId) const;
    int32_t GetCurrEntry(IDXENTRY* e) const { *e = entry_; return 1; }
    int32_t SetCurrEntry(const IDXENTRY& e, uint8_t loops) { entry_ = e; loops_ = loops; return 1; }
    int32_t GetQueueLength() const { return queueLength_; }
    int32_t GetSetEntry(SETENTRY* s) const { *s = setEntry_; return 1; }
    int32_t SetSetEntry(const SETENTRY& s) { setEntry_ = s; return 1; }
    int32_t GetSpareWords(int16_t out[4]) const;
    int32_t SetSpareWords(const int16_t in[4]);
    int32_t GetTotalFrames() const { return deltaCount_; }
    int32_t SetTotalFrames(int32_t v) { deltaCount_ = v; return 1; }
    int32_t GetCurrFrame() const { return currIndex_; }
    int32_t SetCurrFrame(int32_t v);
    int32_t GetKillOnIdle() const { return killOnIdle_; }
    int32_t SetKillOnIdle(int32_t v) { killOnIdle_ = v; return 1; }
    int32_t SetIdleFcn(AnimIdleFcn f) { idleFcn_ = f; return 1; }
    int32_t IsPaused() const { return paused_; }
    int32_t SetPaused(int32_t v) { paused_ = v; return 1; }
    int32_t SetSharedBuffers(const AnimInfo& info);
    int32_t GetShared() const { return shared_; }
    int32_t GetGroup() const { return group_; }
    void GetSharedTables(AnimBuffer* frames, AnimBuffer* idle, AnimBuffer* save) const;

    int32_t AddIdxEntry(int32_t groupCount, const int32_t* groups, uint8_t a, uint8_t w, uint8_t d, uint8_t m,
                        uint8_t loops);
    int32_t PopIdxQueue(int32_t unused, AnimGroupPair* block);
    int32_t PushIdxEntry(const IDXENTRY& e, uint8_t loops);
    int32_t PushIdxEntryFront(const IDXENTRY& e, uint8_t loops);
    int32_t PopIdxEntry();
    int32_t PopIdxEntryTo(IDXENTRY* e, uint8_t* loops);
    int32_t ClearIdxQueue(int32_t zero);
    int32_t ReadSetEntry(const IDXENTRY& e, SETENTRY* out, MovDelta* deltas, int32_t unused);
    int32_t ReadMovDeltas(const IDXENTRY& e, int32_t* count, MovDelta* deltas);
    int32_t FetchSetEntry(int32_t unused1, int32_t unused2);
    int32_t SetMovDeltas(int32_t count, const MovDelta* deltas);
    int32_t FetchAndSet(const AnimGroupPair* block);
    int32_t Update();
    int32_t Erase();
    int32_t GetAnim(int32_t* count, Sprite** sprites, const MovDelta* deltas, AnimTriple* positions);
    int32_t GetAnimEx(int32_t animId, int32_t* outCount, Sprite** sprite, const MovDelta* delta,
                      AnimTriple* position);
    int32_t GetCurrMovDeltas(MovDelta* deltas, int32_t* count) const;
    int32_t GetCurrFrameMovDeltas(MovDelta* out);
    int32_t GetCurrFrameDelta(MovDelta* out) const;
    int32_t OffsetAnims(const MovDelta& d);
    int32_t OffsetPos(const AnimTriple& d);
    int32_t SetPos(int32_t count, const AnimTriple* positions);
    int32_t GetCurrTrans(int32_t unused) const;

    int32_t AddAnimToObj(CAnim* anim, int32_t user2);
    int32_t AddLink(int32_t group, IDXENTRY* entry, int32_t unused, const AnimTriple& pos, const AnimTriple& cell,
                    int32_t user2);
    int32_t AddSharedAnim(int32_t n, const AnimTriple* positions, const AnimTriple* cells, int32_t* outIds);
    int32_t KillSharedAnim(int32_t n, const int32_t* ids);

private:
    // The group block of the entry now playing: each anim's group and first sprite.
    void CurrentGroups(AnimGroupPair* block) const;
    int32_t StepAnims(int32_t index);

    int32_t id_ = -1;
    int32_t group_ = -1;
    int32_t shared_ = 0;
    uint8_t kind_ = 0;
    int32_t active_ = 0;
    int32_t idle_ = 0;
    int32_t linked_ = 0;
    int32_t statusFlag_ = 0;
    int32_t needsErase_ = 0;
    uint8_t port_ = 5;
    int32_t user1_ = 0, user2_ = 0, user3_ = 0;
    int32_t animCount_ = 0;
    CAnim* anims_[kMaxAnimsPerObj] = {};
    uint8_t loops_ = 0;
    IDXENTRY entry_;
    int32_t queueLength_ = 0;
    uint8_t queuedLoops_[kAnimQueueSlots] = {};
    AnimGroupPair queuedGroups_[kAnimQueueSlots][kMaxAnimsPerObj] = {};
    IDXENTRY queue_[kAnimQueueSlots];
    SETENTRY setEntry_;
    MovDelta deltas_[kMaxMovDeltas];
    int16_t spareWords_[4] = {0, 0, 0, 0};
    int32_t deltaCount_ = 0;
    int32_t currIndex_ = -1;
    int32_t killOnIdle_ = 0;
    AnimIdleFcn idleFcn_ = nullptr;
    int32_t paused_ = 0;
    AnimBuffer sharedFrames_{nullptr, -1};
    AnimBuffer sharedIdle_{nullptr, -1};
    AnimBuffer sharedSave_{nullptr, -1};
};

// ---- Parents and children ------------------------------------------------------------
struct AnimObjRef {
    uint8_t tag = 2;
    uint8_t kind = 0;
    CAnimObj* obj = nullptr;
};

class CParentAnim;

class CChildAnim {
public:
    CChildAnim(int32_t id, int32_t parentId, CParentAnim* parent, const AnimObjRef& ref);
    ~CChildAnim();
    CChildAnim(const CChildAnim&) = delete;
    CChildAnim& operator=(const CChildAnim&) = delete;

    int32_t GetID() const { return id_; }
    int32_t GetObjRef(AnimObjRef* out) const;
    int32_t GetSpare() const { return spare_; }
    int32_t SetSpare(int32_t v) { spare_ = v; return 1; }
    int32_t GetKillOnIdle() const { return killOnIdle_; }
    int32_t SetKillOnIdle(int32_t v);
    int32_t GetParentTrans() const;
    int32_t Update();
    int32_t Erase();
    int32_t SetIdleFcn(AnimIdleFcn f);
    int32_t GetNumLoops();
    int32_t SetNumLoops(int32_t n);
    int32_t GetAnim(int32_t* count, Sprite** sprites, const MovDelta* deltas, AnimTriple* positions);
    int32_t GetAnimEx(int32_t animId, int32_t* outCount, Sprite** sprite, const MovDelta* delta,
                      AnimTriple* position);
    int32_t GetCurrMovDeltas(MovDelta* deltas, int32_t* count);
    int32_t GetCurrFrameMovDeltas(MovDelta* out);

private:
    [[maybe_unused]] int32_t parentId_;   // kept with the record; nothing reads it yet
    CParentAnim* parent_;
    int32_t id_;
    AnimObjRef ref_;
    int32_t hasObject_ = 1;
    uint8_t port_ = 5;
    int32_t spare_ = 0;
    int32_t killOnIdle_ = 0;
};

class CParentAnim {
public:
    CParentAnim(int32_t id, const AnimObjRef& ref);
    virtual ~CParentAnim();
    CParentAnim(const CParentAnim&) = delete;
    CParentAnim& operator=(const CParentAnim&) = delete;

    int32_t GetID() const { return id_; }
    int32_t GetObjRef(AnimObjRef* out) const;
    int32_t GetOwnsChildren() const { return ownsChildren_; }
    int32_t SetOwnsChildren(int32_t v) { ownsChildren_ = v; return 1; }
    int32_t GetSpare() const { return spare_; }
    int32_t SetSpare(int32_t v) { spare_ = v; return 1; }
    int32_t GetKillOnIdle() const { return killOnIdle_; }
    int32_t SetKillOnIdle(int32_t v);
    int32_t AddChild(int32_t childId, const AnimObjRef& ref);
    int32_t RemoveChild(int32_t childId);
    CChildAnim* GetChild(int32_t childId);
    int32_t GetChildIDs(int32_t* count, int32_t* ids);
    int32_t GetChildCount() const { return childCount_; }
    int32_t Update();
    int32_t Erase();
    int32_t GetPosOffset(MovDelta* out);
    int32_t GetCurrTrans();
    int32_t SetIdleFcn(AnimIdleFcn f);
    int32_t GetNumLoops();
    int32_t SetNumLoops(int32_t n);
    int32_t GetAnim(int32_t* count, Sprite** sprites, const MovDelta* deltas, AnimTriple* positions);
    int32_t GetAnimEx(int32_t animId, int32_t* outCount, Sprite** sprite, const MovDelta* delta,
                      AnimTriple* position);
    int32_t GetCurrMovDeltas(MovDelta* deltas, int32_t* count);
    int32_t GetCurrFrameMovDeltas(MovDelta* out);

private:
    int32_t id_;
    AnimObjRef ref_;
    int32_t childIds_[kMaxChildren + 1] = {-1, -1, -1, -1, -1};
    int32_t childCount_ = 0;
    CChildAnim* children_[kMaxChildren + 1] = {};
    int32_t hasObject_ = 1;
    uint8_t port_ = 5;
    int32_t ownsChildren_ = 1;
    int32_t spare_ = 0;
    MovDelta currDelta_;
    int32_t killOnIdle_ = 0;
};

// ---- The engine -------------------------------------------------------------------------
struct AnimSlotEntry {
    uint8_t kind = 0;   // 0 empty, 1 parent, 2 child
    void* ptr = nullptr;
};

class CAnimEngine {
public:
    CAnimEngine();
    ~CAnimEngine();
    CAnimEngine(const CAnimEngine&) = delete;
    CAnimEngine& operator=(const CAnimEngine&) = delete;

    CAnimObj* CreateAnimObj(int32_t id, IDXENTRY* key, int32_t group, const AnimTriple* cell, const AnimTriple* pos);
    CAnimObj* CreateAnimObjNoSave(int32_t id, IDXENTRY* key, int32_t group, const AnimTriple* cell,
                                  const AnimTriple* pos);
    CAnimObj* CreateLinkObj(int32_t id, IDXENTRY* keys, const int32_t* groups, const AnimTriple* cells,
                            const AnimTriple* positions, int32_t n);
    CAnimObj* CreateLinkObjNoSave(int32_t id, IDXENTRY* keys, const int32_t* groups, const AnimTriple* cells,
                                  const AnimTriple* positions, int32_t n);
    CAnimObj* CreateLinkObjShared(int32_t id, IDXENTRY* key, int32_t group, const AnimTriple* cells,
                                  const AnimTriple* positions, int32_t n, int32_t noSave, int32_t* outAnimIds);
    int32_t AddLinToAnimObj(int32_t id, IDXENTRY* key, int32_t group, const AnimTriple* cell, const AnimTriple* pos,
                            int32_t user2);

    int32_t GetValidID(int32_t* out);
    int32_t AddParent(int32_t id, const AnimObjRef& ref);
    int32_t AddChild(int32_t parentId, int32_t childId, const AnimObjRef& ref);
    int32_t KillParent(int32_t id);
    int32_t KillChild(int32_t parentId, int32_t childId);
    int32_t KillAllAnims();
    int32_t Update();
    int32_t SetPause(int32_t flag) { pause_ = flag; return 1; }
    int32_t GetPause() const { return pause_; }
    int32_t GetSpareWord() const { return spare3_; }
    int32_t SetSpareWord(int32_t v) { spare3_ = v; return 1; }

    // Forwarding form.
    int32_t GetKillOnIdle(int32_t id);
    int32_t SetKillOnIdle(int32_t id, int32_t v);
    int32_t SetIdleFcn(int32_t id, AnimIdleFcn f);
    int32_t GetNumLoops(int32_t id);
    int32_t SetNumLoops(int32_t id, int32_t n);
    int32_t GetAnim(int32_t id, int32_t* count, Sprite** sprites, const MovDelta* deltas, AnimTriple* positions);
    int32_t GetAnimEx(int32_t id, int32_t animId, int32_t* outCount, Sprite** sprite, const MovDelta* delta,
                      AnimTriple* position);
    int32_t GetCurrMovDeltas(int32_t id, MovDelta* deltas, int32_t* count);
    int32_t GetCurrFrameMovDeltas(int32_t id, MovDelta* out);
    // Direct form.
    int32_t SetIdleState(int32_t id, int32_t idle, int32_t loadNext);
    int32_t GetIdleState(int32_t id);
    int32_t GetCurrFrame(int32_t id);
    int32_t SetCurrFrame(int32_t id, int32_t frame);
    int32_t GetTotalFrames(int32_t id);
    int32_t AnimObjIsPaused(int32_t id);
    int32_t AnimObjSetPaused(int32_t id, int32_t flag);
    int32_t AnimObjOffsetPos(int32_t id, const AnimTriple& d);
    int32_t AnimObjSetPos(int32_t id, int32_t count, const AnimTriple* positions);
    int32_t AnimObjAddSharedAnim(int32_t id, int32_t n, const AnimTriple* positions, const AnimTriple* cells,
                                 int32_t* outIds);
    int32_t AnimObjKillSharedAnim(int32_t id, int32_t n, const int32_t* ids);
    int32_t AddIdxEntry(int32_t id, int32_t groupCount, const int32_t* groups, uint8_t a, uint8_t w, uint8_t d,
                        uint8_t m, uint8_t loops);

    // Sizes, allocates and fills the three buffers of one sequence from the
    // frame file. New blocks replace the old ones only when all of them
    // loaded; on failure the buffers keep what they held.
    static int32_t BlockLoad(int32_t group, int32_t firstSprite, const SETENTRY& set, AnimBuffer* frames,
                             AnimBuffer* idle, AnimBuffer* save);

    int32_t ObjectCount() const { return count_; }
    int32_t SlotOfId(int32_t id) const { return (id >= 0 && id < kMaxAnimIds) ? idTable_[id] : -1; }
    const AnimSlotEntry& Slot(int32_t s) const { return slots_[s]; }
    // The object of an ID (tests), or null.
    CAnimObj* ObjectOf(int32_t id) const;
    // Tests: breaks the slot of an ID (kind and pointer) to reach the
    // reports of a damaged table; the object is kept and given back.
    void* SwapSlotForTests(int32_t id, uint8_t kind, void* ptr);

private:
    CAnimObj* CreateOne(int32_t id, IDXENTRY* key, int32_t group, const AnimTriple* cell, const AnimTriple* pos,
                        bool save);
    CAnimObj* CreateLink(int32_t id, IDXENTRY* keys, const int32_t* groups, const AnimTriple* cells,
                         const AnimTriple* positions, int32_t n, bool save);
    void RemoveSlot(int32_t s);
    enum class Found { None, Free, BadParent, BadChild, BadKind, Ok };
    // The object of an ID for the direct form; reports with `name` and the
    // prefix of the Illegal AnimID text.
    CAnimObj* Direct(int32_t id, const char* name, const char* prefix);
    // The slot of an ID for the forwarding form: its kind when usable.
    int32_t Forward(int32_t id, const char* name, int32_t* slot);

    uint8_t marker_ = 5;
    int32_t idTable_[kMaxAnimIds];
    int32_t count_ = 0;
    AnimSlotEntry slots_[kMaxAnimIds];
    int32_t pause_ = 1;
    int32_t spare1_ = 0, spare2_ = 0, spare3_ = 0;
};

// The one engine (null while there is none).
CAnimEngine* AnimEngine();
