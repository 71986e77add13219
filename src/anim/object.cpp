// CAnimObj: the thing the game names by an AnimID. Its sequences play one
// index entry together; it owns the move deltas, the loop count, the queue
// of entries to play next and the idle state. Linked and shared objects are
// built on it.
#include <algorithm>
#include <cstring>
#include <new>

#include "anim/anim_internal.h"
#include "core/log.h"
#include "sprite/sprite.h"

namespace {

// Loop counts never wrap: a product of 255 or more plays for ever, one of
// 0 or less plays once.
uint8_t LoopProduct(int32_t loops, int32_t factor) {
    // The product is formed in 32 bits and clamped before the narrowing cast. 100 loops times a
    // factor of 3 is 300, which becomes 255; cast straight to uint8_t it would have become 44.
    const int32_t p = loops * factor;
    return uint8_t(std::clamp(p, 0, 255));
}

// An empty table. FrameOf and IdleOf refuse a null pointer before they look at the size, so a
// sequence holding this draws nothing from its own tables.
const AnimBuffer kNone{nullptr, -1};

// Sets the object's own copy of a state and hands the same value to every
// sequence it holds, so the object and its sequences never disagree.
template <typename T>
int32_t SetOnEveryAnim(T* own, T v, CAnim* const (&anims)[kMaxAnimsPerObj], int32_t (CAnim::*set)(T)) {
    *own = v;
    // Walks the whole table rather than the first animCount_ slots; a slot can be null when an
    // allocation failed or no sequence was added there.
    for (CAnim* a : anims)
        if (a) (a->*set)(v);
    return 1;
}
}  // namespace

CAnimObj::CAnimObj() = default;

// Builds the sequences from the given infos, reads the entry's set entry and deltas, then appends
// overlay sequences. An unreadable set entry leaves the object inactive instead of stopping
// construction.
CAnimObj::CAnimObj(int32_t id, int32_t user2, int32_t count, AnimInfo* infos, int32_t user3, const IDXENTRY& entry,
                   int32_t user1, uint8_t port, int32_t shared) {
    // Without infos the upper bound is 0, so no element of a null array is read. A count above the
    // table size is cut down to it.
    count = std::clamp(count, 0, infos ? kMaxAnimsPerObj : 0);
    // A shared object keeps one frame table and one idle table, taken from the first info. Its
    // sequences are created with kNone for both, so their destructors have no claim on these
    // blocks; the object frees them itself.
    if (shared && count > 0) {
        sharedFrames_ = infos[0].frames;
        sharedIdle_ = infos[0].idle;
        group_ = infos[0].group;
    }
    id_ = id;
    shared_ = shared;
    port_ = port;
    user1_ = user1;
    user2_ = user2;
    user3_ = user3;
    // Uses the clamped count. One sequence gives kind_ 1, more give 2; AddLink raises kind_ to 2
    // later when it appends a sequence.
    kind_ = count > 1 ? 2 : 1;
    linked_ = count > 1 ? 1 : 0;
    active_ = 1;
    loops_ = 1;
    for (int32_t i = 0; i < count; ++i) {
        const AnimInfo& info = infos[i];
        CAnim* a = new (std::nothrow) CAnim(info.animId, info.group, kind_ == 2, shared ? kNone : info.frames,
                                            shared ? kNone : info.idle, info.save, entry.deltaCount, info.startPos,
                                            info.startCell, port);
        // A failed allocation leaves a null slot, which animCount_ still counts. Slot numbers
        // therefore keep matching the infos, and loops over the table have to test for null.
        if (!a) {
            ANIM_ERR("Failed to create Anim #%d for AnimObj %d", i, id);
            continue;
        }
        // Lets Step wrap this sequence back to frame 0 by itself when it runs past its last frame.
        if (shared) a->SetLooping(1);
        anims_[i] = a;
    }
    animCount_ = count;
    // entry_ must be set before FetchSetEntry, which takes the delta count and the set offset from
    // it.
    entry_ = entry;
    ClearIdxQueue(1);
    if (!FetchSetEntry(0, 0)) {
        ANIM_ERR("Failed to fetch SetEntry & MovDeltas for AnimObj %d", id);
        active_ = 0;
    }
    deltaCount_ = entry.deltaCount;
    // -1 means no frame has been played. The first Update steps to index 0, and the frame getters
    // use this value to tell that they must run that first Update themselves.
    currIndex_ = -1;

    // Overlays: each sequence's set entry may name up to three more groups
    // playing the same keys; they join the end of the table and are visited
    // by the same pass.
    const IdxImage* idx = AnimIdx();
    // animCount_ is read again on each turn because AddLink appends to the table inside the loop,
    // so overlays that name further overlays are followed until the table is full or a step fails.
    for (int32_t i = 0; i < animCount_; ++i) {
        if (!anims_[i]) continue;
        const int32_t group = anims_[i]->GetGroup();
        IDXHEADER h;
        if (!IdxReadGroupHeader(idx, &h, group)) {
            ANIM_ERR("Failed to get IDXHEADER for Group %d - Attempting overlay check!", group);
            break;
        }
        IDXENTRY found;
        int32_t index = -1;
        // The same four key values are looked up in the sequence's own group, because an overlay
        // group has an entry and a set entry of its own.
        if (!FindIdxEntry(idx, group, entry_.a, entry_.w, entry_.d, entry_.m, &found, &index)) {
            ANIM_ERR("Failed to get IDXENTRY for Group %d  A/W/D/M %d/%d/%d/%d- Attempting overlay check!", group,
                     entry_.a, entry_.w, entry_.d, entry_.m);
            break;
        }
        SETENTRY set;
        if (!ReadSetEntry(found, &set, nullptr, 0)) {
            ANIM_ERR("Failed to get SETENTRY for Group %d  A/W/D/M %d/%d/%d/%d- Attempting overlay check!", group,
                     entry_.a, entry_.w, entry_.d, entry_.m);
            break;
        }
        // Each visited sequence multiplies the object's loop count. Starting from 1, a base factor
        // of 2 and an overlay factor of 3 give 6.
        loops_ = LoopProduct(loops_, set.loopFactor);
        AnimTriple pos, cell;
        anims_[i]->GetPos(&pos);
        anims_[i]->GetCell(&cell);
        // Shared objects count the loop factor above but take no overlays, since their sequences
        // draw from one common set of tables.
        if (shared_) continue;
        bool ok = true;
        for (int k = 0; k < 3 && ok; ++k) {
            if (set.overlay[k] <= 0) continue;
            // AddLink hands this entry by pointer to SetupAnimInfo, so each overlay gets a fresh
            // copy and found stays as it was read.
            IDXENTRY e = found;
            // The overlay starts at the position and cell of the sequence that names it. The final
            // 1 ends up in user2_, replacing the value the constructor was given.
            if (!AddLink(set.overlay[k], &e, 0, pos, cell, 1)) {
                ANIM_ERR("Failed to get AddLink for AnimObj %d Group %d  - Attempting overlay check!", id_, group);
                ok = false;
            }
        }
        // A failed overlay ends the whole pass; sequences added up to then stay in the object.
        if (!ok) break;
    }
}

CAnimObj::~CAnimObj() {
    // Deleting a sequence also frees the buffers it holds. Shared tables are not among them, so
    // they are released separately below.
    for (CAnim*& a : anims_) {
        delete a;
        a = nullptr;
    }
    for (AnimBuffer* b : {&sharedFrames_, &sharedIdle_, &sharedSave_}) {
        if (b->ptr) CORE_FREE_PTR(b->ptr);
        b->ptr = nullptr;
    }
}

// ---- Accessors that reach every sequence ---------------------------------------------
int32_t CAnimObj::SetActive(int32_t v) { return SetOnEveryAnim(&active_, v, anims_, &CAnim::SetActive); }

int32_t CAnimObj::SetIdleState(int32_t v) { return SetOnEveryAnim(&idle_, v, anims_, &CAnim::SetIdle); }

int32_t CAnimObj::SetPort(uint8_t v) { return SetOnEveryAnim(&port_, v, anims_, &CAnim::SetPort); }

int32_t CAnimObj::SetCurrFrame(int32_t v) { return SetOnEveryAnim(&currIndex_, v, anims_, &CAnim::SetCurrFrame); }

int32_t CAnimObj::SetLinked(int32_t v) {
    // An object with two or more sequences is linked by nature, so clearing the flag is refused
    // and nothing changes.
    if (!v && animCount_ >= 2) {
        ANIM_ERR("Trying to set linked state to false for AnimObj %d (has %d Anims)", id_, animCount_);
        return 0;
    }
    SetOnEveryAnim(&linked_, v, anims_, &CAnim::SetLinked);
    // Setting the link raises kind_ to 2; clearing it on a single sequence leaves kind_ as it is.
    if (v == 1) kind_ = 2;
    return 1;
}

int32_t CAnimObj::SetNeedsErase(int32_t v) {
    // With two or more sequences the flag can be set but not cleared through this call.
    if (!v && animCount_ >= 2) {
        ANIM_ERR("Trying to set NeedsErase state to false for AnimObj %d (has %d Anims)", id_, animCount_);
        return 0;
    }
    return SetOnEveryAnim(&needsErase_, v, anims_, &CAnim::SetDrawn);
}

int32_t CAnimObj::GetSpareWords(int16_t out[4]) const {
    std::memcpy(out, spareWords_, sizeof spareWords_);
    return 1;
}

int32_t CAnimObj::SetSpareWords(const int16_t in[4]) {
    std::memcpy(spareWords_, in, sizeof spareWords_);
    return 1;
}

CAnim* CAnimObj::GetAnimByID(int32_t animId) const {
    // FindAnim returns a slot number, or -1 for an unknown id, which must be turned into null
    // before it is used as an index.
    const int32_t i = FindAnim(animId);
    return i < 0 ? nullptr : anims_[i];
}

int32_t CAnimObj::FindAnim(int32_t animId) const {
    // Null slots are skipped. Should two sequences carry the same id, the lower slot is returned.
    for (int32_t i = 0; i < animCount_; ++i)
        if (anims_[i] && anims_[i]->GetAnimID() == animId) return i;
    return -1;
}

int32_t CAnimObj::SetSharedBuffers(const AnimInfo& info) {
    // The object takes the blocks over: its destructor frees all three, so the caller must not
    // free them as well.
    sharedFrames_ = info.frames;
    sharedIdle_ = info.idle;
    sharedSave_ = info.save;
    return 1;
}

void CAnimObj::GetSharedTables(AnimBuffer* frames, AnimBuffer* idle, AnimBuffer* save) const {
    // Any of the three outputs may be null. The copies point at the object's own blocks, so they
    // go stale once FetchAndSet replaces the tables or the object is destroyed.
    if (frames) *frames = sharedFrames_;
    if (idle) *idle = sharedIdle_;
    if (save) *save = sharedSave_;
}

// ---- The queue ------------------------------------------------------------------------
void CAnimObj::CurrentGroups(AnimGroupPair* block) const {
    // The full block is cleared first, so slots without a sequence hold default pairs and not
    // leftovers from an earlier queue entry.
    for (int32_t i = 0; i < kMaxAnimsPerObj; ++i) block[i] = {};
    for (int32_t i = 0; i < animCount_; ++i) {
        if (!anims_[i]) continue;
        block[i].group = anims_[i]->GetGroup();
        IDXHEADER h;
        // If the header can't be read, the group is still recorded and firstSprite keeps its
        // default.
        if (IdxReadGroupHeader(AnimIdx(), &h, block[i].group)) block[i].firstSprite = h.firstSprite;
    }
}

// Looks up the entry for the given keys and appends it with its loop count and one group per
// sequence. All checks run before the queue is touched, so a refusal leaves it unchanged.
int32_t CAnimObj::AddIdxEntry(int32_t groupCount, const int32_t* groups, uint8_t a, uint8_t w, uint8_t d, uint8_t m,
                              uint8_t loops) {
    // One slot always stays free: with N slots, at most N - 1 entries can wait.
    if (queueLength_ + 1 >= kAnimQueueSlots) return 0;
    const int32_t first = (groups && groupCount > 0) ? groups[0] : 0;
    const IdxImage* idx = AnimIdx();
    if (!idx) {
        ANIM_ERR("AddIdxEntry - IDX FILE NOT OPEN! - GroupID %d A/W/D/M %d/%d/%d/%d", first, a, w, d, m);
        return 0;
    }
    // One group is needed for each slot of the table, overlays included, because FetchAndSet later
    // pairs groups with sequences by slot. This also keeps groupCount within the size of block.
    if (!groups || groupCount != animCount_) {
        NoteIndexFault();
        ANIM_ERR("AddIdxEntry - GroupCnt != NumAnims - GroupID %d A/W/D/M %d/%d/%d/%d", first, a, w, d, m);
        return 0;
    }
    AnimGroupPair block[kMaxAnimsPerObj] = {};
    for (int32_t i = 0; i < groupCount; ++i) {
        IDXHEADER h;
        if (!IdxReadGroupHeader(idx, &h, groups[i])) {
            NoteIndexFault();
            ANIM_ERR("AddIdxEntry - Failed to Get IDXHDR - GroupID %d", groups[i]);
            return 0;
        }
        block[i] = {groups[i], h.firstSprite};
    }
    IDXENTRY found;
    int32_t index = -1;
    // The entry comes from the first group alone. The other groups are checked for a header here
    // and reach their sequences through the block.
    if (!FindIdxEntry(idx, first, a, w, d, m, &found, &index)) {
        NoteIndexFault();
        ANIM_ERR("AddIdxEntry - Failed to Find IDXENTRY - GroupID %d A/W/D/M %d/%d/%d/%d", first, a, w, d, m);
        return 0;
    }
    // The three arrays are written at the same index and the length grows last; this is the
    // pairing that the pop and push methods rely on.
    std::memcpy(queuedGroups_[queueLength_], block, sizeof block);
    queuedLoops_[queueLength_] = loops;
    queue_[queueLength_] = found;
    ++queueLength_;
    return 1;
}

// Removes the front entry; either output may be null. The group block is not returned here, so
// PopIdxQueue copies it out first.
int32_t CAnimObj::PopIdxEntryTo(IDXENTRY* e, uint8_t* loops) {
    if (queueLength_ <= 0) return 0;
    if (e) *e = queue_[0];
    if (loops) *loops = queuedLoops_[0];
    // Entries, loops and group blocks always move together.
    const int32_t rest = queueLength_ - 1;
    // With three entries queued, rest is 2: slots 1 and 2 move to 0 and 1, then slot 2 is cleared.
    // With one entry nothing moves and slot 0 is cleared.
    std::memmove(queue_, queue_ + 1, sizeof(IDXENTRY) * size_t(rest));
    std::memmove(queuedLoops_, queuedLoops_ + 1, size_t(rest));
    std::memmove(queuedGroups_[0], queuedGroups_[1], sizeof(queuedGroups_[0]) * size_t(rest));
    queue_[rest] = IDXENTRY{};
    queuedLoops_[rest] = 0;
    for (AnimGroupPair& p : queuedGroups_[rest]) p = {};
    --queueLength_;
    return 1;
}

// Makes the front entry the object's current one by overwriting entry_ and loops_. The set entry
// and deltas still belong to the old entry until FetchAndSet runs.
int32_t CAnimObj::PopIdxQueue(int32_t, AnimGroupPair* block) {
    if (queueLength_ <= 0) return 0;
    // The block has to be copied before the pop, which shifts the next entry's groups into slot 0.
    if (block) std::memcpy(block, queuedGroups_[0], sizeof(queuedGroups_[0]));
    return PopIdxEntryTo(&entry_, &loops_);
}

int32_t CAnimObj::PopIdxEntry() { return PopIdxQueue(0, nullptr); }

int32_t CAnimObj::PushIdxEntry(const IDXENTRY& e, uint8_t loops) {
    if (queueLength_ + 1 >= kAnimQueueSlots) return 0;
    queue_[queueLength_] = e;
    queuedLoops_[queueLength_] = loops;
    // The entry is queued for the groups that the sequences play at this moment, not those they
    // may have when it is popped.
    CurrentGroups(queuedGroups_[queueLength_]);
    ++queueLength_;
    return 1;
}

int32_t CAnimObj::PushIdxEntryFront(const IDXENTRY& e, uint8_t loops) {
    if (queueLength_ + 1 >= kAnimQueueSlots) return 0;
    // The existing entries shift up by one. The free slot guaranteed by the check above gives the
    // last one room to move into.
    const int32_t n = queueLength_;
    std::memmove(queue_ + 1, queue_, sizeof(IDXENTRY) * size_t(n));
    std::memmove(queuedLoops_ + 1, queuedLoops_, size_t(n));
    std::memmove(queuedGroups_[1], queuedGroups_[0], sizeof(queuedGroups_[0]) * size_t(n));
    queue_[0] = e;
    queuedLoops_[0] = loops;
    CurrentGroups(queuedGroups_[0]);
    ++queueLength_;
    return 1;
}

int32_t CAnimObj::ClearIdxQueue(int32_t zero) {
    // Resetting the length is enough to empty the queue, since readers check it first. Zeroing
    // also wipes the old contents.
    if (zero) {
        for (IDXENTRY& e : queue_) e = IDXENTRY{};
        std::memset(queuedLoops_, 0, sizeof queuedLoops_);
        for (auto& block : queuedGroups_)
            for (AnimGroupPair& p : block) p = {};
    }
    queueLength_ = 0;
    return 1;
}

// ---- Set entries and deltas -------------------------------------------------------------
int32_t CAnimObj::ReadSetEntry(const IDXENTRY& e, SETENTRY* out, MovDelta* deltas, int32_t) {
    // The last parameter is ignored and the entry's own delta count is used. The constructor
    // passes null for deltas because it needs just the set entry.
    return IdxReadSetEntry(AnimIdx(), e.setOffset, out, e.deltaCount, deltas, 0);
}

int32_t CAnimObj::ReadMovDeltas(const IDXENTRY& e, int32_t* count, MovDelta* deltas) {
    // The count is written before the read, so the caller receives it even when reading fails.
    if (count) *count = e.deltaCount;
    SETENTRY set;
    return IdxReadSetEntry(AnimIdx(), e.setOffset, &set, e.deltaCount, deltas, 0);
}

int32_t CAnimObj::FetchSetEntry(int32_t, int32_t) {
    // Reads into locals and copies to the members after success, so a failed read leaves the
    // previous set entry and deltas in place.
    SETENTRY set;
    MovDelta buffer[kMaxMovDeltas];
    const int32_t n = entry_.deltaCount;
    // The object holds 256 deltas: a count outside 1 to 256 is refused.
    if (n < 1 || n > kMaxMovDeltas || !IdxReadSetEntry(AnimIdx(), entry_.setOffset, &set, n, buffer, 0)) {
        ANIM_ERR("Failed to fetch SetEntry for AnimObj %d", id_);
        return 0;
    }
    setEntry_ = set;
    return SetMovDeltas(n, buffer);
}

int32_t CAnimObj::SetMovDeltas(int32_t count, const MovDelta* deltas) {
    if (!deltas || count < 0) return 0;
    // Copies no more than the array holds. deltaCount_ is not changed here; the constructor and
    // FetchAndSet set it themselves.
    count = std::min(count, kMaxMovDeltas);
    std::memcpy(deltas_, deltas, sizeof(MovDelta) * size_t(count));
    return 1;
}

// Loads what the current entry_ needs, normally just after PopIdxQueue has replaced it. A null
// block means the sequences keep their present groups.
int32_t CAnimObj::FetchAndSet(const AnimGroupPair* block) {
    if (!FetchSetEntry(0, 0)) {
        ANIM_ERR("CAnimObj - Failed to FetchAndSet for AnimObj %d", id_);
        return 0;
    }
    deltaCount_ = entry_.deltaCount;
    // loops_ holds the count that came with the queue entry. A queued 2 with a set factor of 3
    // gives 6 plays.
    loops_ = LoopProduct(loops_, setEntry_.loopFactor);
    AnimGroupPair current[kMaxAnimsPerObj];
    if (!block) {
        CurrentGroups(current);
        block = current;
    }
    int32_t result = 1;
    // A shared object first loads the tables its sequences draw from.
    AnimInfo base;
    if (shared_) {
        // The base info exists for its frame and idle tables; save areas belong to the individual
        // sequences.
        base.save = kNone;
        IDXENTRY key = entry_;
        AnimTriple none{-1, -1, -1};
        // A failure here returns before the old shared tables are released, so they stay valid for
        // the sequences.
        if (!SetupAnimInfo(id_, &key, block[0].group, &none, &none, &base)) {
            ANIM_ERR("CAnimObj - Failed to SetupAnimInfo for AnimObj %d - Index %d", id_, 0);
            return 0;
        }
    }
    for (int32_t i = 0; i < animCount_; ++i) {
        CAnim* a = anims_[i];
        AnimInfo info;
        if (!a || !a->GetAnimInfo(&info)) continue;
        // SetAnimInfo refuses an info whose id differs from the sequence's own, so the id is put
        // back after SetupAnimInfo has filled the info.
        const int32_t keep = info.animId;
        if (shared_) {
            // Lends the freshly loaded tables to the setup. FrameOf and IdleOf read a size of -1
            // as length not known and skip their size check.
            info.frames = {base.frames.ptr, -1};
            info.idle = {base.idle.ptr, -1};
        }
        // GetAnimInfo reports the current place, so the new entry is set up from where the
        // sequence stands now.
        AnimTriple cell = info.startCell, pos = info.startPos;
        if (!SetupAnimInfo(id_, &entry_, block[i].group, &cell, &pos, &info)) {
            ANIM_ERR("CAnimObj - Failed to SetupAnimInfo for AnimObj %d - Index %d", id_, i);
            // The sequence keeps its old info, and the loop goes on so that the others still get
            // theirs.
            result = 0;
            continue;
        }
        // The lent tables are dropped again before the info is stored. If a sequence kept them,
        // its destructor would free blocks that the object and its other sequences use.
        if (shared_) info.frames = info.idle = kNone;
        info.animId = keep;
        a->SetAnimInfo(info);
        a->SetTotalFrames(deltaCount_);
    }
    // The old tables are freed after the new ones have loaded, and the object then takes over the
    // new ones.
    if (shared_) {
        for (AnimBuffer* b : {&sharedFrames_, &sharedIdle_})
            if (b->ptr) CORE_FREE_PTR(b->ptr);
        sharedFrames_ = base.frames;
        sharedIdle_ = base.idle;
        group_ = block[0].group;
    }
    return result;
}

// ---- The pass -----------------------------------------------------------------------------
int32_t CAnimObj::StepAnims(int32_t index) {
    // Outside the loaded deltas a null pointer is passed, and the sequences then advance a frame
    // without moving.
    const MovDelta* d = (index >= 0 && index < deltaCount_ && index < kMaxMovDeltas) ? &deltas_[index] : nullptr;
    int32_t ok = 1;
    for (int32_t i = 0; i < animCount_; ++i) {
        CAnim* a = anims_[i];
        if (!a) continue;
        // Sequences of a shared object hold no tables, so the object's own are passed in with the
        // call.
        const int32_t r = shared_ ? a->UpdateLooping(d, 0, sharedFrames_, sharedIdle_, 0) : a->Update(d, 0);
        if (!r) {
            ANIM_ERR("CAnimObj - Failed to update Anim %d for AnimObj %d", i, id_);
            // One failure doesn't stop the pass; the remaining sequences still step and stay in
            // time with the object.
            ok = 0;
        }
    }
    return ok;
}

// Advances one step. Within an entry it plays the next index; at the end it replays the entry,
// takes the next one from the queue, or goes idle. It returns 0 on failure, 1 while playing, 2
// when idle and 3 when paused.
int32_t CAnimObj::Update() {
    if (paused_) return 3;
    for (CAnim* a : anims_)
        if (a) a->SetAdvanced(0), a->SetPassFlag(0);
    bool failed = false;
    // An entry with n deltas plays indexes 0 to n - 2. With a count of 5, index 3 is the last: the
    // next call tests 4 < 4 and falls through to the end handling.
    if (currIndex_ + 1 < deltaCount_ - 1 && !idle_) {
        ++currIndex_;
        failed = !StepAnims(currIndex_);
        return failed ? 0 : (idle_ ? 2 : 1);
    }
    // 255 is left alone because it means for ever, and 0 because decrementing it would wrap to
    // 255. A count of 1 drops to 0 here, so the entry has played once.
    if (loops_ != 0 && loops_ != 255) --loops_;
    auto restart = [&](bool newEntry) {
        currIndex_ = 0;
        for (CAnim* a : anims_) {
            if (!a) continue;
            // Step increments before it draws, so -1 makes the next frame 0. On a plain replay,
            // shared sequences are left alone: they wrap by themselves, and one added midway may
            // be at a different frame from the rest.
            if (newEntry || !shared_) a->SetCurrFrame(-1);
            if (newEntry) a->SetTotalFrames(entry_.deltaCount);
            a->SetIdle(0);
        }
        return StepAnims(0);
    };
    if (loops_ != 0) {
        failed = !restart(false);
    } else if (queueLength_ > 0 && !idle_) {
        // Must be compared before the pop, which overwrites entry_ with the queued entry.
        const bool equal = SameEntry(entry_, queue_[0]);
        AnimGroupPair block[kMaxAnimsPerObj];
        if (!PopIdxQueue(animCount_, block)) {
            ANIM_ERR("CAnimObj - Failed to PopIdxQueue for AnimObj %d", id_);
            failed = true;
        } else if (equal) {
            // The tables and deltas of the same entry are already loaded, so all that remains is
            // to scale the queued loop count that the pop put into loops_.
            loops_ = LoopProduct(loops_, setEntry_.loopFactor);
        } else if (!FetchAndSet(block)) {
            ANIM_ERR("CAnimObj - Failed to DumpAndLoad for AnimObj %d", id_);
            failed = true;
        }
        if (!failed) failed = !restart(true);
    } else {
        // The queue branch above needs idle_ to be 0, so an entry queued from now on waits until
        // the idle state is cleared.
        SetIdleState(1);
        for (int32_t i = 0; i < animCount_; ++i) {
            CAnim* a = anims_[i];
            if (!a) continue;
            const int32_t r =
                shared_ ? a->UpdateLooping(nullptr, 0, sharedFrames_, sharedIdle_, 0) : a->Update(nullptr, 0);
            if (!r) {
                ANIM_ERR("CAnimObj - Failed to draw idle Anim %d for AnimObj %d", i, id_);
                failed = true;
            }
        }
    }
    // Called whenever the end of the entry was reached, on replay and entry change as well as on
    // going idle, but not for steps within an entry. Its result replaces failed, with 0 meaning
    // success.
    if (idleFcn_) failed = idleFcn_(this, 0, 0) != 0;
    return failed ? 0 : (idle_ ? 2 : 1);
}

int32_t CAnimObj::Erase() {
    if (paused_) return 1;
    int32_t result = 1;
    // Goes backwards through the table, the reverse of drawing. Where sequences overlap, a later
    // one saved pixels of an earlier one, so the later one must be put back first.
    for (int32_t i = animCount_ - 1; i >= 0; --i) {
        CAnim* a = anims_[i];
        if (!a) continue;
        result = shared_ ? a->EraseEngine(sharedFrames_, sharedIdle_, 0) : a->Erase();
    }
    return result;
}

// ---- Frames for the game's own drawing ----------------------------------------------
namespace {
int32_t Status(int32_t statusFlag, int32_t idle, int32_t currIndex, int32_t deltaCount, int32_t paused) {
    // Later tests override earlier ones: paused wins over last frame, and last frame over idle.
    // With a delta count of 5, index 3 reports 5 even when idle is set.
    int32_t st = statusFlag ? 4 : 3;
    if (idle) st = 6;
    if (currIndex == deltaCount - 2) st = 5;
    if (paused) st = 7;
    return st;
}
}  // namespace

int32_t CAnimObj::GetAnim(int32_t* count, Sprite** sprites, const MovDelta* deltas, AnimTriple* positions) {
    if (!count) return 0;
    // The caller's arrays are too small: nothing is played or written to them, and the count
    // needed is returned with the code 2.
    if (animCount_ > *count) {
        *count = animCount_;
        return 2;
    }
    if (currIndex_ == -1) Update();
    bool failed = false;
    for (int32_t i = 0; i < animCount_; ++i) {
        CAnim* a = anims_[i];
        // Arrays are indexed by slot, so the outputs of an empty slot are left as the caller had
        // them.
        if (!a) continue;
        Sprite** out = sprites ? &sprites[i] : nullptr;
        // The caller's delta is added to the sequence's position for good, so repeated calls with
        // deltas keep moving it unless it is idle.
        const MovDelta* d = deltas ? &deltas[i] : nullptr;
        AnimTriple* p = positions ? &positions[i] : nullptr;
        const int32_t r = shared_ ? a->GetFrameSpriteShared(out, d, p, sharedFrames_, sharedIdle_, sharedSave_)
                                  : a->GetFrameSprite(out, d, p);
        if (!r) failed = true;
    }
    if (failed) return 0;
    *count = animCount_;
    return Status(statusFlag_, idle_, currIndex_, deltaCount_, paused_);
}

int32_t CAnimObj::GetAnimEx(int32_t animId, int32_t* outCount, Sprite** sprite, const MovDelta* delta,
                            AnimTriple* position) {
    if (currIndex_ == -1) Update();
    // An id that isn't found doesn't count as a failure: the sprite is set to null and the
    // object's status is returned.
    int32_t r = 1;
    CAnim* a = GetAnimByID(animId);
    if (a) {
        r = shared_ ? a->GetFrameSpriteShared(sprite, delta, position, sharedFrames_, sharedIdle_, sharedSave_)
                    : a->GetFrameSprite(sprite, delta, position);
    } else if (sprite) {
        *sprite = nullptr;   // nothing found: no stale pointer for the caller
    }
    if (outCount) *outCount = 1;
    if (!r) return 0;
    return Status(statusFlag_, idle_, currIndex_, deltaCount_, paused_);
}

int32_t CAnimObj::GetCurrMovDeltas(MovDelta* deltas, int32_t* count) const {
    if (!count) return 0;
    // On entry *count is the room in the caller's array. If that is too small, it is set to -1 and
    // no delta is copied.
    if (deltaCount_ > *count || deltaCount_ < 0 || !deltas) {
        *count = -1;
        return 0;
    }
    std::memcpy(deltas, deltas_, sizeof(MovDelta) * size_t(std::min(deltaCount_, kMaxMovDeltas)));
    *count = deltaCount_;
    return 1;
}

int32_t CAnimObj::GetCurrFrameDelta(MovDelta* out) const {
    if (!out) return 0;
    *out = (currIndex_ >= 0 && currIndex_ < kMaxMovDeltas) ? deltas_[currIndex_] : MovDelta{};
    return 1;
}

int32_t CAnimObj::GetCurrFrameMovDeltas(MovDelta* out) {
    // Before the first frame there is no current delta, so the object is started first.
    if (currIndex_ == -1) Update();
    return GetCurrFrameDelta(out);
}

int32_t CAnimObj::OffsetAnims(const MovDelta& d) {
    for (CAnim* a : anims_)
        if (a) a->Offset(d);
    return 1;
}

int32_t CAnimObj::OffsetPos(const AnimTriple& d) {
    for (CAnim* a : anims_) {
        if (!a) continue;
        AnimTriple p;
        a->GetPos(&p);
        a->SetPos({p.x + d.x, p.y + d.y, p.z + d.z});
    }
    return 1;
}

int32_t CAnimObj::SetPos(int32_t count, const AnimTriple* positions) {
    // The count must equal animCount_, empty slots and overlays included, because positions are
    // matched by slot.
    if (count != animCount_ || !positions) {
        ANIM_ERR("AnimObj - SetPos - ID %d - Incorrect # of Anims - Given %d -> Actual %d", id_, count, animCount_);
        return 0;
    }
    for (int32_t i = 0; i < animCount_; ++i)
        if (anims_[i]) anims_[i]->SetPos(positions[i]);
    return 1;
}

int32_t CAnimObj::GetCurrTrans(int32_t) const {
    if (active_ && !idle_) return 1;
    ANIM_ERR("CAnimObj - GetCurrTrans - object is IDLE or INACTIVE! - ID %d", id_);
    return 0;
}

// ---- Linked and shared objects ---------------------------------------------------------
int32_t CAnimObj::AddAnimToObj(CAnim* anim, int32_t user2) {
    if (!anim) {
        ANIM_ERR("CAnimObj %d - AddAnimToObj - BAD ANIM!!!", id_);
        return 0;
    }
    // On a 0 return the caller still owns the sequence and must delete it; on success the object's
    // destructor does so.
    if (animCount_ + 1 > kMaxAnimsPerObj) {
        ANIM_ERR("CAnimObj %d - AddAnimToObj - TOO MAY ALREADY!!!", id_);
        return 0;
    }
    anims_[animCount_++] = anim;
    if (!linked_) linked_ = 1;
    // Overwrites the object's value even when other sequences were added before.
    user2_ = user2;
    return 1;
}

int32_t CAnimObj::AddLink(int32_t group, IDXENTRY* entry, int32_t, const AnimTriple& pos, const AnimTriple& cell,
                          int32_t user2) {
    AnimInfo info;
    // SetupAnimInfo takes the cell before the position, the opposite of this method's own
    // parameter order.
    if (!entry || !SetupAnimInfo(id_, entry, group, &cell, &pos, &info)) {
        ANIM_ERR("AddLink - Failed to SetupAnimInfo - GroupID %d", group);
        return 0;
    }
    CAnim* a = new (std::nothrow) CAnim(info.animId, info.group, 1, info.frames, info.idle, info.save,
                                        entry->deltaCount, info.startPos, info.startCell, port_);
    if (!a) {
        ANIM_ERR("CAnimObj - AddLink - ID %d - Group %d - Anim ID %d", id_, group, info.animId);
        // No sequence exists yet to own the loaded blocks, so they are released by hand. Once it
        // exists, its destructor does this.
        ReleaseAnimBuffers(&info.frames, &info.idle, &info.save);
        return 0;
    }
    if (!AddAnimToObj(a, user2)) {
        ANIM_ERR("CAnimObj - AddLink - FAILURE! - ID %d - Group %d - Anim ID %d", id_, group, info.animId);
        delete a;   // not kept: its blocks go with it
        return 0;
    }
    kind_ = 2;
    return 1;
}

int32_t CAnimObj::AddSharedAnim(int32_t n, const AnimTriple* positions, const AnimTriple* cells, int32_t* outIds) {
    if (!shared_) {
        ANIM_ERR("AddSharedAnim - NOT SHARED ANIMOBJ! - ID #%d", id_);
        return 0;
    }
    // A count of 0 or less passes with null arrays and ends up returning 1 without adding
    // anything.
    if (n > 0 && (!positions || !cells || !outIds)) return 0;
    IDXENTRY copy = entry_;
    // New ids continue after the highest one in use: with 4 as the highest, two new sequences get
    // 5 and 6. An id can come back after the highest sequence is killed.
    int32_t base = 0;
    for (int32_t i = 0; i < animCount_; ++i)
        if (anims_[i]) base = std::max(base, anims_[i]->GetAnimID());
    int32_t result = 1;
    for (int32_t i = 0; i < n; ++i) {
        AnimInfo info;
        // The object's tables are lent to the setup and not passed on: the new sequence gets kNone
        // for both and owns just its save area.
        info.frames = {sharedFrames_.ptr, -1};
        info.idle = {sharedIdle_.ptr, -1};
        info.save = {nullptr, 0};
        if (!SetupAnimInfo(id_, &copy, group_, &cells[i], &positions[i], &info)) {
            ANIM_ERR("AddSharedAnim - Failed to SetupAnimInfo - GroupID %d", group_);
            return 0;
        }
        const int32_t animId = base + i + 1;
        outIds[i] = animId;
        CAnim* a = new (std::nothrow)
            CAnim(animId, group_, 1, kNone, kNone, info.save, copy.deltaCount, info.startPos, info.startCell, port_);
        if (!a) {
            ANIM_ERR("CAnimObj - AddSharedAnim - ID %d - Group %d - Anim ID %d", id_, group_, animId);
            // Frees the save area alone, since the frame and idle tables belong to the object.
            FreeAnimBuffer(&info.save);
            result = 0;
            break;
        }
        if (!AddAnimToObj(a, 0)) {
            ANIM_ERR("CAnimObj - AddSharedAnim - FAILURE! - ID %d - Group %d - Anim ID %d", id_, group_, animId);
            delete a;
            result = 0;
            break;
        }
        a->SetLooping(1);
    }
    return result;
}

int32_t CAnimObj::KillSharedAnim(int32_t n, const int32_t* ids) {
    if (!shared_) {
        ANIM_ERR("KillSharedAnim - NOT SHARED ANIMOBJ! - ID #%d", id_);
        return 0;
    }
    for (int32_t k = 0; k < n && ids; ++k) {
        const int32_t i = FindAnim(ids[k]);
        // Unknown ids are skipped and don't change the result.
        if (i < 0) continue;
        // The erase has to come first, while the sequence still holds the save area with the
        // background pixels; deleting it frees that area.
        anims_[i]->EraseEngine(sharedFrames_, sharedIdle_, 0);
        delete anims_[i];
        // Closes the gap and keeps the drawing order. Removing slot 1 of 4 moves slots 2 and 3
        // down, clears slot 3 and leaves a count of 3.
        for (int32_t j = i; j + 1 < animCount_; ++j) anims_[j] = anims_[j + 1];
        anims_[--animCount_] = nullptr;
    }
    return 1;
}
