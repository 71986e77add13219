// CAnimEngine: the table of objects named by AnimID and the pass that
// erases, advances and redraws them all.
#include <algorithm>
#include <cstring>
#include <new>

#include "anim/anim_internal.h"

namespace {
// An idle function must never reach the engine while a pass walks the slots.
int32_t g_inPass = 0;
}  // namespace

// Non-zero just while Update's second loop advances the objects; the erase loop before it and the
// kill-on-idle sweep after it run with 0. The flag belongs to the whole process, not to one engine
// object.
int32_t AnimEngineInPass() { return g_inPass; }

// -1 marks a free ID. Slot 0 is a real slot, so a table left at zero would make every ID look
// registered to the first object.
CAnimEngine::CAnimEngine() {
    std::fill(std::begin(idTable_), std::end(idTable_), -1);
}

CAnimEngine::~CAnimEngine() {
    // Every parent goes with its children; a child slot met first is only
    // emptied, since its parent deletes it.
    for (int32_t id = 0; id < kMaxAnimIds; ++id) {
        const int32_t s = idTable_[id];
        // Slots are not compacted here and idTable_ keeps its numbers, so a child emptied through
        // its parent is still found by its own ID later in the loop. The null pointer is what
        // makes that second visit harmless.
        if (s < 0 || !slots_[s].ptr) continue;
        if (slots_[s].kind == 1) {
            auto* p = static_cast<CParentAnim*>(slots_[s].ptr);
            int32_t n = 0, ids[kMaxChildren + 1];
            // The child IDs have to be copied out before the delete, because the parent's list
            // goes with it. Nothing is erased from the screen here, unlike in KillAllAnims.
            p->GetChildIDs(&n, ids);
            delete p;
            slots_[s] = {};
            for (int32_t k = 0; k < n; ++k) {
                const int32_t cs = SlotOfId(ids[k]);
                if (cs >= 0) slots_[cs] = {};
            }
        } else {
            slots_[s] = {};
        }
    }
    count_ = 0;
}

// ---- Creators ------------------------------------------------------------------------------
CAnimObj* CAnimEngine::CreateOne(int32_t id, IDXENTRY* key, int32_t group, const AnimTriple* cell,
                                 const AnimTriple* pos, bool save) {
    // Builds an object with a single sequence but does not register it: the ID stays free until
    // AddParent or AddChild gets the object. A save area preset to {nullptr, -1} tells
    // SetupAnimInfo that this sequence has none, so the preset must come before the call.
    AnimInfo info;
    if (!save) info.save = {nullptr, -1};
    if (!key || !SetupAnimInfo(id, key, group, cell, pos, &info)) {
        ANIM_ERR("CreateAnimObj - Failed to SetupAnimInfo - GroupID %d", group);
        return nullptr;
    }
    CAnimObj* obj = new (std::nothrow) CAnimObj(id, 0, 1, &info, 0, *key, 1, 5, 0);
    // The buffers in info pass to the object when it is built. If the allocation fails nobody else
    // holds them, so they are released here.
    if (!obj) ReleaseAnimBuffers(&info.frames, &info.idle, &info.save);
    return obj;
}

CAnimObj* CAnimEngine::CreateAnimObj(int32_t id, IDXENTRY* key, int32_t group, const AnimTriple* cell,
                                     const AnimTriple* pos) {
    return CreateOne(id, key, group, cell, pos, true);
}

CAnimObj* CAnimEngine::CreateAnimObjNoSave(int32_t id, IDXENTRY* key, int32_t group, const AnimTriple* cell,
                                           const AnimTriple* pos) {
    return CreateOne(id, key, group, cell, pos, false);
}

CAnimObj* CAnimEngine::CreateLink(int32_t id, IDXENTRY* keys, const int32_t* groups, const AnimTriple* cells,
                                  const AnimTriple* positions, int32_t n, bool save) {
    // infos is a fixed array of kMaxAnimsPerObj, so n is bounded before anything is written. The
    // report reads groups[0] only after checking that groups exists and n is positive, and
    // otherwise prints -1.
    if (!keys || !groups || !cells || !positions || n < 1 || n > kMaxAnimsPerObj) {
        ANIM_ERR("CreateLinkObj - Failed to SetupAnimInfo - GroupID %d", groups && n > 0 ? groups[0] : -1);
        return nullptr;
    }
    AnimInfo infos[kMaxAnimsPerObj];
    for (int32_t i = 0; i < n; ++i) {
        if (!save) infos[i].save = {nullptr, -1};
        if (!SetupAnimInfo(id, &keys[i], groups[i], &cells[i], &positions[i], &infos[i])) {
            ANIM_ERR("CreateLinkObj - Failed to SetupAnimInfo - GroupID %d", groups[i]);
            // Releases the sequences set up before this one. Entry i is left out, which relies on
            // SetupAnimInfo keeping nothing allocated when it fails: a failure at i = 2 releases 0
            // and 1.
            for (int32_t k = 0; k < i; ++k) ReleaseAnimBuffers(&infos[k].frames, &infos[k].idle, &infos[k].save);
            return nullptr;
        }
        // Every sequence is set up with the same object ID, so the index is added to tell them
        // apart. If SetupAnimInfo gives 40 to each of three sequences, they end as 40, 41 and 42.
        infos[i].animId += i;
    }
    CAnimObj* obj = new (std::nothrow) CAnimObj(id, 0, n, infos, 0, keys[0], 1, 5, 0);
    if (!obj)
        for (int32_t k = 0; k < n; ++k) ReleaseAnimBuffers(&infos[k].frames, &infos[k].idle, &infos[k].save);
    return obj;
}

CAnimObj* CAnimEngine::CreateLinkObj(int32_t id, IDXENTRY* keys, const int32_t* groups, const AnimTriple* cells,
                                     const AnimTriple* positions, int32_t n) {
    return CreateLink(id, keys, groups, cells, positions, n, true);
}

CAnimObj* CAnimEngine::CreateLinkObjNoSave(int32_t id, IDXENTRY* keys, const int32_t* groups,
                                           const AnimTriple* cells, const AnimTriple* positions, int32_t n) {
    return CreateLink(id, keys, groups, cells, positions, n, false);
}

CAnimObj* CAnimEngine::CreateLinkObjShared(int32_t id, IDXENTRY* key, int32_t group, const AnimTriple* cells,
                                           const AnimTriple* positions, int32_t n, int32_t noSave,
                                           int32_t* outAnimIds) {
    if (!key || !cells || !positions || n < 1 || n > kMaxAnimsPerObj) {
        ANIM_ERR("CreateLinkObj - Failed to SetupAnimInfo - GroupID %d", group);
        return nullptr;
    }
    // The base set-up loads the frame and idle tables once for all n sequences, with no save area
    // of its own. It uses cell and position 0 merely to have valid input; each sequence gets its
    // own place in the loop below.
    AnimInfo base;
    base.save = {nullptr, -1};
    if (!SetupAnimInfo(id, key, group, &cells[0], &positions[0], &base)) {
        ANIM_ERR("CreateLinkObj - Failed to SetupAnimInfo - GroupID %d", group);
        return nullptr;
    }
    AnimInfo infos[kMaxAnimsPerObj];
    // Undoes a partial build: the save areas of the first upTo sequences, then the one pair of
    // shared tables. The tables must not be released per sequence, or the same memory would be
    // freed n times.
    auto release = [&](int32_t upTo) {
        for (int32_t k = 0; k < upTo; ++k) FreeAnimBuffer(&infos[k].save);
        ReleaseAnimBuffers(&base.frames, &base.idle, nullptr);
    };
    for (int32_t i = 0; i < n; ++i) {
        // Each sequence gets only its save-under area, sized from every
        // sprite of the tables it borrows.
        infos[i].frames = {base.frames.ptr, -1};
        infos[i].idle = {base.idle.ptr, -1};
        if (noSave) infos[i].save = {nullptr, -1};
        if (!SetupAnimInfo(id, key, group, &cells[i], &positions[i], &infos[i])) {
            ANIM_ERR("CreateLinkObj - Failed to SetupAnimInfo - GroupID %d", group);
            release(i);
            return nullptr;
        }
        // The borrowed pointers were needed just for sizing the save area. They are cleared so
        // that no sequence takes the shared tables for its own; the object receives them once,
        // through SetSharedBuffers.
        infos[i].frames = {nullptr, -1};
        infos[i].idle = {nullptr, -1};
        infos[i].animId += i;
        // Filled as the loop goes, so after a null return the caller's array may hold IDs of
        // sequences that were released again.
        if (outAnimIds) outAnimIds[i] = infos[i].animId;
    }
    // The closing 1 sets this object apart from the other creators, which pass 0: its sequences
    // share tables. SetSharedBuffers must follow, because the infos handed over carry no tables.
    CAnimObj* obj = new (std::nothrow) CAnimObj(id, 0, n, infos, 0, *key, 1, 5, 1);
    if (!obj) {
        release(n);
        return nullptr;
    }
    obj->SetSharedBuffers(base);
    return obj;
}

// Adds one more sequence to an object that is already registered, whether parent or child. The
// target is resolved completely before SetupAnimInfo allocates, so the early returns have nothing
// to release.
int32_t CAnimEngine::AddLinToAnimObj(int32_t id, IDXENTRY* key, int32_t group, const AnimTriple* cell,
                                     const AnimTriple* pos, int32_t user2) {
    const int32_t s = SlotOfId(id);
    if (s < 0) {
        ANIM_ERR("AddLinToAnimObj - INVALID OBJECT - ID %d - Group %d", id, group);
        return 0;
    }
    AnimObjRef ref;
    const AnimSlotEntry& e = slots_[s];
    if (e.kind == 1 && !e.ptr) {
        ANIM_ERR("AddLinToAnimObj - INVALID PARENT - ID %d - Group %d", id, group);
        return 0;
    }
    if (e.kind == 2 && !e.ptr) {
        ANIM_ERR("AddLinToAnimObj - INVALID Child - ID %d - Group %d", id, group);
        return 0;
    }
    if (e.kind != 1 && e.kind != 2) {
        ANIM_ERR("AddLinToAnimObj - INVALID OBJECT! - ID %d - Group %d", id, group);
        return 0;
    }
    const int32_t got = e.kind == 1 ? static_cast<CParentAnim*>(e.ptr)->GetObjRef(&ref)
                                    : static_cast<CChildAnim*>(e.ptr)->GetObjRef(&ref);
    if (!got || !ref.obj) {
        ANIM_ERR("AddLinToAnimObj - INVALID OBJECT - NULL! - ID %d - Group %d", id, group);
        return 0;
    }
    AnimInfo info;
    if (!key || !SetupAnimInfo(id, key, group, cell, pos, &info)) {
        ANIM_ERR("CreateAnimObj - Failed to SetupAnimInfo - GroupID %d", group);
        return 0;
    }
    // The new sequence draws to the port of the object it joins, so it lands on the same surface
    // as its siblings.
    CAnim* a = new (std::nothrow) CAnim(info.animId, info.group, 1, info.frames, info.idle, info.save,
                                        key->deltaCount, info.startPos, info.startCell, ref.obj->GetPort());
    if (!a) {
        ANIM_ERR("AddLinToAnimObj - ID %d - Group %d - Anim ID %d", id, group, info.animId);
        ReleaseAnimBuffers(&info.frames, &info.idle, &info.save);
        return 0;
    }
    if (!ref.obj->AddAnimToObj(a, user2)) {
        ANIM_ERR("AddLinToAnimObj - FAILURE! - ID %d - Group %d - Anim ID %d", id, group, info.animId);
        // The buffers went into the CAnim when it was built, so deleting it takes the place of the
        // ReleaseAnimBuffers call used when the allocation failed.
        delete a;
        return 0;
    }
    return 1;
}

// ---- Registration -----------------------------------------------------------------------
int32_t CAnimEngine::GetValidID(int32_t* out) {
    // Refuses while one place is still left: with room for N IDs, at most N - 1 objects are
    // registered. AddParent and AddChild apply the same limit, so an ID handed out here is not
    // turned down for space unless others register in between.
    if (count_ + 1 >= kMaxAnimIds) {
        ANIM_ERR("CAnimEng - Too many objects!");
        return 0;
    }
    // Returns the lowest free ID without reserving it. Two calls with no registration between them
    // give the same ID.
    for (int32_t id = 0; id < kMaxAnimIds; ++id) {
        if (idTable_[id] == -1) {
            if (out) *out = id;
            return 1;
        }
    }
    ANIM_ERR("CAnimEng - Failed to find valid ID");
    return 0;
}

// Takes over ref.obj whatever the outcome: on failure the object is deleted here, so the caller
// must not touch or delete it after a 0. The ID must be in range and free; a duplicate counts as a
// failure and leaves the existing object alone.
int32_t CAnimEngine::AddParent(int32_t id, const AnimObjRef& ref) {
    if (count_ + 1 >= kMaxAnimIds) {
        ANIM_ERR("CAnimEngine - Cant add Parent %d - TOO MANY OBJECTS!", id);
        delete ref.obj;
        return 0;
    }
    CParentAnim* p = (id >= 0 && id < kMaxAnimIds && idTable_[id] == -1) ? new (std::nothrow) CParentAnim(id, ref)
                                                                         : nullptr;
    if (!p) {
        ANIM_ERR("CAnimEngine - Failed to create Parent %d", id);
        delete ref.obj;
        return 0;
    }
    // Objects are appended, so slot order is registration order, and Update draws in that order.
    // The ID table holds the slot number, which lets slots move while IDs stay fixed.
    slots_[count_] = {1, p};
    idTable_[id] = count_;
    ++count_;
    return 1;
}

int32_t CAnimEngine::AddChild(int32_t parentId, int32_t childId, const AnimObjRef& ref) {
    const int32_t s = SlotOfId(parentId);
    const char* problem = nullptr;
    // The order of the tests matters: the slot number is checked before slots_ is indexed, and the
    // kind and pointer before the cast to a parent. The child's ID and the free space are tested
    // before the parent is changed, so a refusal leaves its list as it was.
    if (s < 0) problem = "CAnimEngine - AddChild - Parent %d - Child %d - INVALID INDEX!";
    else if (slots_[s].kind != 1) problem = "CAnimEngine - AddChild - Parent %d - Child %d - NOT A PARENT!";
    else if (!slots_[s].ptr) problem = "CAnimEngine - AddChild - Parent %d - Child %d - INVALID PARENT!";
    else if (childId < 0 || childId >= kMaxAnimIds || idTable_[childId] != -1 || count_ + 1 >= kMaxAnimIds)
        problem = "CAnimEngine - AddChild - Parent %d - Child %d - FAILURE!";
    CParentAnim* p = problem ? nullptr : static_cast<CParentAnim*>(slots_[s].ptr);
    if (p && !p->AddChild(childId, ref)) problem = "CAnimEngine - AddChild - Parent %d - Child %d - FAILURE!";
    if (problem) {
        AnimLogAt(__LINE__, problem, parentId, childId);
        // As in AddParent, a refused object is deleted here, so the caller gives it up on every
        // call.
        delete ref.obj;
        return 0;
    }
    CChildAnim* c = p->GetChild(childId);
    if (!c) {
        ANIM_ERR("CAnimEngine - AddChild - Parent %d - Child %d - FAILED CREATION!", parentId, childId);
        // Here ref.obj is not deleted, because the parent has already accepted it and a delete
        // would pull it out from under the parent.
        return 0;
    }
    // The slot merely borrows the child; the parent owns it. That is why the code that empties a
    // slot of kind 2 does not delete its pointer.
    slots_[count_] = {2, c};
    idTable_[childId] = count_;
    ++count_;
    return 1;
}

// Closes the gap so that slots 0 to count_ - 1 stay in use and in order. With count_ 5 and s 1,
// slots 2 to 4 move to 1 to 3, an ID that pointed to 3 now points to 2, slot 4 is emptied and
// count_ becomes 4. The caller must first set the removed ID to -1: an entry equal to s is not
// changed and would then name the next object. Slot numbers kept from before the call are stale.
void CAnimEngine::RemoveSlot(int32_t s) {
    if (s < 0 || s >= count_) return;
    const int32_t n = count_ - s - 1;
    if (n > 0) {
        std::memmove(&slots_[s], &slots_[s + 1], sizeof(AnimSlotEntry) * size_t(n));
        for (int32_t& e : idTable_)
            if (e > s) --e;
    }
    slots_[count_ - 1] = {};
    --count_;
}

int32_t CAnimEngine::KillParent(int32_t id) {
    const int32_t s = SlotOfId(id);
    if (s < 0) {
        ANIM_ERR("CAnimEngine - Kill Parent %d - INVALID PARENT!", id);
        return 0;
    }
    if (slots_[s].kind != 1) {
        ANIM_ERR("CAnimEngine - Kill Parent %d - NOT A PARENT!", id);
        return 0;
    }
    auto* p = static_cast<CParentAnim*>(slots_[s].ptr);
    if (!p) {
        ANIM_ERR("CAnimEngine - Kill Parent %d - ANIM PTR NULL!", id);
        return 0;
    }
    // The object is erased while it still exists, since its saved background goes with it, and the
    // child IDs are read before the delete for the same reason.
    p->Erase();
    int32_t n = 0, ids[kMaxChildren + 1];
    p->GetChildIDs(&n, ids);
    delete p;
    idTable_[id] = -1;
    RemoveSlot(s);
    for (int32_t k = 0; k < n; ++k) {
        // Each RemoveSlot can shift the remaining children, so the slot is looked up afresh for
        // every child and not collected beforehand. The child objects themselves went with the
        // parent.
        const int32_t cs = SlotOfId(ids[k]);
        if (cs < 0) continue;
        idTable_[ids[k]] = -1;
        RemoveSlot(cs);
    }
    return 1;
}

// The parent drops the child first; only when that succeeds are the ID and the slot given back. If
// it fails, the tables still describe a child that exists.
int32_t CAnimEngine::KillChild(int32_t parentId, int32_t childId) {
    const int32_t s = SlotOfId(parentId);
    const char* problem = nullptr;
    if (s < 0) problem = "CAnimEngine - KillChild - Parent %d - Child %d - INVALID INDEX!";
    else if (slots_[s].kind != 1) problem = "CAnimEngine - KillChild - Parent %d - Child %d - NOT A PARENT!";
    else if (!slots_[s].ptr) problem = "CAnimEngine - KillChild - Parent %d - Child %d - INVALID PARENT!";
    else if (!static_cast<CParentAnim*>(slots_[s].ptr)->RemoveChild(childId))
        problem = "CAnimEngine - KillChild - Parent %d - Child %d - FAILURE!";
    if (problem) {
        AnimLogAt(__LINE__, problem, parentId, childId);
        return 0;
    }
    const int32_t cs = SlotOfId(childId);
    if (cs >= 0) {
        idTable_[childId] = -1;
        RemoveSlot(cs);
    }
    return 1;
}

int32_t CAnimEngine::KillAllAnims() {
    // Walks by ID without RemoveSlot, so slot numbers stay valid through the loop. A child with a
    // lower ID than its parent is met first: it is erased and its slot emptied, and the parent
    // deletes it later. The parent still lists that child, but its ID is then -1 and the inner
    // loop skips it.
    for (int32_t id = 0; id < kMaxAnimIds; ++id) {
        const int32_t s = idTable_[id];
        if (s < 0 || !slots_[s].ptr) continue;
        if (slots_[s].kind == 1) {
            auto* p = static_cast<CParentAnim*>(slots_[s].ptr);
            int32_t n = 0, ids[kMaxChildren + 1];
            if (!p->GetChildIDs(&n, ids)) ANIM_ERR("~CAnimEngine - GetChildIDs FAILED!");
            p->Erase();
            delete p;
            slots_[s] = {};
            idTable_[id] = -1;
            for (int32_t k = 0; k < n; ++k) {
                const int32_t cs = SlotOfId(ids[k]);
                if (cs < 0) continue;
                slots_[cs] = {};
                idTable_[ids[k]] = -1;
            }
        } else if (slots_[s].kind == 2) {
            static_cast<CChildAnim*>(slots_[s].ptr)->Erase();
            slots_[s] = {};
            idTable_[id] = -1;
        }
    }
    // Clears what the loop passed over, such as slots whose pointer was already null, so the
    // engine ends in the state it was constructed in.
    for (AnimSlotEntry& e : slots_) e = {};
    std::fill(std::begin(idTable_), std::end(idTable_), -1);
    count_ = 0;
    return 1;
}

// ---- The pass ------------------------------------------------------------------------------
int32_t CAnimEngine::Update() {
    // A paused engine leaves the picture as it stands: nothing is erased, advanced or drawn, and 1
    // is returned even when the table is empty.
    if (pause_) return 1;
    // When set, both loops below pass over the child slots. It is read once so that the loops
    // agree; otherwise a child could be erased and not redrawn in the same pass.
    const int32_t follow = AnimChildrenFollow();
    // Erasing runs in the reverse of the drawing order. If slot 1 was drawn over slot 0, its saved
    // background contains pixels of slot 0; restoring 1 first and 0 second brings back the clean
    // scene, while the other order would leave a piece of slot 0 behind.
    for (int32_t s = count_ - 1; s >= 0; --s) {
        const AnimSlotEntry& e = slots_[s];
        if (e.kind == 1) {
            if (!e.ptr) ANIM_ERR("Erase - INVALID PARENT - index %d", s);
            else static_cast<CParentAnim*>(e.ptr)->Erase();
        } else if (e.kind == 2) {
            if (follow) continue;
            if (!e.ptr) ANIM_ERR("Erase - INVALID Child - index %d", s);
            else static_cast<CChildAnim*>(e.ptr)->Erase();
        } else {
            ANIM_ERR("Erase - INVALID OBJECT! - index %d", s);
        }
    }
    // Each object overwrites result, so the value returned is that of the last slot processed. A 2
    // means that an object went idle; wentIdle remembers it when later slots return something
    // else.
    int32_t result = 0;
    bool wentIdle = false;
    g_inPass = 1;
    for (int32_t s = 0; s < count_; ++s) {
        const AnimSlotEntry& e = slots_[s];
        if (e.kind == 1) {
            if (!e.ptr) {
                ANIM_ERR("Update - INVALID PARENT - index %d", s);
                result = 0;
                continue;
            }
            result = static_cast<CParentAnim*>(e.ptr)->Update();
        } else if (e.kind == 2) {
            if (follow) continue;
            if (!e.ptr) {
                ANIM_ERR("Update - INVALID Child - index %d", s);
                result = 0;
                continue;
            }
            result = static_cast<CChildAnim*>(e.ptr)->Update();
        } else {
            ANIM_ERR("Update - INVALID OBJECT! - index %d", s);
            result = 0;
            continue;
        }
        if (result == 2) wentIdle = true;
    }
    // Cleared before the sweep below, which removes slots and must not run while the loop above is
    // walking them.
    g_inPass = 0;
    if (wentIdle) {
        // Parents due to go are killed after the walk, because KillParent moves slots and lowers
        // count_. Removal moves the others down only, so going backwards may visit a parent twice
        // but does not miss one. With 6 slots, a parent in 5 and its children in 2 and 3, the kill
        // leaves count_ at 3; s is cut to 3 and the loop goes on with slot 2.
        for (int32_t s = count_ - 1; s >= 0; --s) {
            const AnimSlotEntry& e = slots_[s];
            if (e.kind != 1 || !e.ptr) continue;
            auto* p = static_cast<CParentAnim*>(e.ptr);
            AnimObjRef ref;
            // Both conditions are needed: the parent asked to be killed on idle and its object is
            // idle now. The sweep looks at every parent, not just the one that returned 2.
            if (!p->GetKillOnIdle() || !p->GetObjRef(&ref) || !ref.obj->GetIdleState()) continue;
            p->Erase();
            KillParent(p->GetID());
            // Children may have stood below: never look past the table's end.
            s = std::min(s, count_);
        }
    }
    return count_ == 0 ? 0 : result;
}

// ---- Per-ID operations ------------------------------------------------------------------
int32_t CAnimEngine::Forward(int32_t id, const char* name, int32_t* slot) {
    // Turns an ID into a slot and returns its kind, 1 or 2, or 0 when there is nothing to call. An
    // unknown ID gives 0 without a report. *slot is written just for a non-zero return.
    const int32_t s = SlotOfId(id);
    if (count_ == 0 || s < 0) return 0;
    const AnimSlotEntry& e = slots_[s];
    if ((e.kind == 1 || e.kind == 2) && !e.ptr) {
        AnimLogAt(__LINE__, e.kind == 1 ? "AnimEngine - %s - INVALID PARENT - ID %d" : "AnimEngine - %s - INVALID Child - ID %d",
                  name, id);
        return 0;
    }
    if (e.kind != 1 && e.kind != 2) {
        ANIM_ERR("AnimEngine - %s - INVALID OBJECT! - ID %d", name, id);
        return 0;
    }
    *slot = s;
    return e.kind;
}

// Forms the whole body of a forwarding method: it uses that method's parameter id and declares s
// and kind itself. The call is pasted behind both casts, so parent and child classes must each
// offer the method with matching arguments. A 0 can mean a failed look-up as well as a plain 0
// from the object.
#define FORWARD(name, call)                                                   \
    int32_t s = -1;                                                           \
    const int32_t kind = Forward(id, name, &s);                               \
    if (kind == 1) return static_cast<CParentAnim*>(slots_[s].ptr)->call;     \
    if (kind == 2) return static_cast<CChildAnim*>(slots_[s].ptr)->call;      \
    return 0;

int32_t CAnimEngine::GetKillOnIdle(int32_t id) { FORWARD("GetKillOnIdle", GetKillOnIdle()) }
int32_t CAnimEngine::SetKillOnIdle(int32_t id, int32_t v) { FORWARD("SetKillOnIdle", SetKillOnIdle(v)) }
int32_t CAnimEngine::SetIdleFcn(int32_t id, AnimIdleFcn f) { FORWARD("SetIdleFcn", SetIdleFcn(f)) }
int32_t CAnimEngine::GetNumLoops(int32_t id) { FORWARD("GetNumLoops", GetNumLoops()) }
int32_t CAnimEngine::SetNumLoops(int32_t id, int32_t n) { FORWARD("SetNumLoops", SetNumLoops(n)) }
int32_t CAnimEngine::GetCurrMovDeltas(int32_t id, MovDelta* deltas, int32_t* count) {
    FORWARD("GetCurrMovDeltas", GetCurrMovDeltas(deltas, count))
}
int32_t CAnimEngine::GetCurrFrameMovDeltas(int32_t id, MovDelta* out) {
    FORWARD("GetCurrFrameMovDeltas", GetCurrFrameMovDeltas(out))
}

int32_t CAnimEngine::GetAnim(int32_t id, int32_t* count, Sprite** sprites, const MovDelta* deltas,
                             AnimTriple* positions) {
    // An unknown ID counts as success with nothing to draw while other objects exist, and the
    // outputs are left untouched, so the caller must set *count beforehand. With an empty engine
    // the call goes on to Forward and returns 0.
    if (count_ > 0 && SlotOfId(id) < 0) return 1;
    FORWARD("GetAnim", GetAnim(count, sprites, deltas, positions))
}

int32_t CAnimEngine::GetAnimEx(int32_t id, int32_t animId, int32_t* outCount, Sprite** sprite, const MovDelta* delta,
                               AnimTriple* position) {
    if (count_ > 0 && SlotOfId(id) < 0) return 1;
    FORWARD("GetAnim", GetAnimEx(animId, outCount, sprite, delta, position))
}

// Reaches past the parent or child wrapper to the object itself, for operations the wrappers are
// not asked for. Unlike Forward it reports an unknown ID, except when the engine is empty, which
// returns null quietly. The prefix appears in the illegal ID report alone.
CAnimObj* CAnimEngine::Direct(int32_t id, const char* name, const char* prefix) {
    if (count_ == 0) return nullptr;
    const int32_t s = SlotOfId(id);
    if (s < 0) {
        ANIM_ERR("%s - %s() - Illegal AnimID %d", prefix, name, id);
        return nullptr;
    }
    const AnimSlotEntry& e = slots_[s];
    if (e.kind == 1 && !e.ptr) {
        ANIM_ERR("AnimEngine - %s - INVALID PARENT - ID %d", name, id);
        return nullptr;
    }
    if (e.kind == 2 && !e.ptr) {
        ANIM_ERR("AnimEngine - %s - INVALID Child - ID %d", name, id);
        return nullptr;
    }
    if (e.kind != 1 && e.kind != 2) {
        ANIM_ERR("AnimEngine - %s - INVALID OBJECT! - ID %d", name, id);
        return nullptr;
    }
    AnimObjRef ref;
    const int32_t got = e.kind == 1 ? static_cast<CParentAnim*>(e.ptr)->GetObjRef(&ref)
                                    : static_cast<CChildAnim*>(e.ptr)->GetObjRef(&ref);
    if (!got || !ref.obj) {
        ANIM_ERR("AnimEngine - %s - Invalid AnimObj - ID %d", name, id);
        return nullptr;
    }
    return ref.obj;
}

// The silent counterpart of Direct: it reports nothing and gives null for each kind of failure, so
// callers such as OwnLookup can log in their own words.
CAnimObj* CAnimEngine::ObjectOf(int32_t id) const {
    const int32_t s = SlotOfId(id);
    if (s < 0 || !slots_[s].ptr) return nullptr;
    AnimObjRef ref;
    const int32_t got = slots_[s].kind == 1 ? static_cast<CParentAnim*>(slots_[s].ptr)->GetObjRef(&ref)
                        : slots_[s].kind == 2 ? static_cast<CChildAnim*>(slots_[s].ptr)->GetObjRef(&ref)
                                              : 0;
    return got ? ref.obj : nullptr;
}

// Puts any kind and pointer into a registered slot without deleting the old one. The caller holds
// the returned pointer and must remember the old kind itself to restore the slot.
void* CAnimEngine::SwapSlotForTests(int32_t id, uint8_t kind, void* ptr) {
    const int32_t s = SlotOfId(id);
    if (s < 0) return nullptr;
    void* old = slots_[s].ptr;
    slots_[s] = {kind, ptr};
    return old;
}

int32_t CAnimEngine::SetIdleState(int32_t id, int32_t idle, int32_t loadNext) {
    CAnimObj* obj = Direct(id, "SetIdleState", "CAnimEgnine");
    if (!obj) return 0;
    // A parent is taken off the screen before its state changes, while its saved background still
    // matches what was drawn. Direct has already proved the ID, so the slot number needs no check.
    if (slots_[SlotOfId(id)].kind == 1) obj->Erase();
    if (!obj->SetIdleState(idle)) return 0;
    // Taking an object out of idle with nothing queued loads nothing.
    if (idle != 0 || !loadNext || obj->GetQueueLength() == 0) return 1;
    // One queued block holds an entry for each sequence of the object, at most kMaxAnimsPerObj. A
    // failure from here on returns 0 with the object already out of idle, since the state was
    // changed above.
    AnimGroupPair block[kMaxAnimsPerObj];
    if (!obj->PopIdxQueue(obj->GetNumAnims(), block)) {
        ANIM_ERR("CAnimEng - SetIdleState - Failed to PopIdxQueue for AnimObj %d", id);
        return 0;
    }
    if (!obj->FetchAndSet(block)) {
        ANIM_ERR("CAnimEng - SetIdleState - Failed to DumpAndLoad for AnimObj %d", id);
        return 0;
    }
    return 1;
}

int32_t CAnimEngine::GetIdleState(int32_t id) {
    CAnimObj* obj = Direct(id, "GetIdleState", "CAnimEgnine");
    return obj ? obj->GetIdleState() : 0;
}

// Frame 0 and a failed look-up both return 0, so a caller that must tell them apart has to know
// beforehand that the ID is registered.
int32_t CAnimEngine::GetCurrFrame(int32_t id) {
    CAnimObj* obj = Direct(id, "GetCurrFrame", "CAnimEngine");
    return obj ? obj->GetCurrFrame() : 0;
}

int32_t CAnimEngine::SetCurrFrame(int32_t id, int32_t frame) {
    CAnimObj* obj = Direct(id, "SetCurrFrame", "CAnimEngine");
    return obj ? obj->SetCurrFrame(frame) : 0;
}

int32_t CAnimEngine::GetTotalFrames(int32_t id) {
    CAnimObj* obj = Direct(id, "GetTotalFrames", "CAnimEngine");
    return obj ? obj->GetTotalFrames() : 0;
}

int32_t CAnimEngine::AnimObjIsPaused(int32_t id) {
    CAnimObj* obj = Direct(id, "AnimObjIsPaused", "CAnimEgnine");
    return obj ? obj->IsPaused() : 0;
}

int32_t CAnimEngine::AnimObjSetPaused(int32_t id, int32_t flag) {
    CAnimObj* obj = Direct(id, "AnimObjSetPaused", "CAnimEgnine");
    return obj ? obj->SetPaused(flag) : 0;
}

// Places this object alone; children of a parent stay where they are. AnimObjOffsetPos is the call
// that carries them along.
int32_t CAnimEngine::AnimObjSetPos(int32_t id, int32_t count, const AnimTriple* positions) {
    CAnimObj* obj = Direct(id, "AnimObjSetPos", "CAnimEgnine");
    return obj ? obj->SetPos(count, positions) : 0;
}

int32_t CAnimEngine::AnimObjOffsetPos(int32_t id, const AnimTriple& d) {
    CAnimObj* obj = Direct(id, "AnimObjOffsetPos", "CAnimEgnine");
    if (!obj) return 0;
    // The parent moves first, then each child by the same amount, which keeps their relative
    // places. A child that cannot be resolved is reported and skipped so that the rest still move,
    // and the value returned comes from the last child handled.
    int32_t result = obj->OffsetPos(d);
    const int32_t s = SlotOfId(id);
    if (slots_[s].kind != 1) return result;
    int32_t n = 0, ids[kMaxChildren + 1];
    static_cast<CParentAnim*>(slots_[s].ptr)->GetChildIDs(&n, ids);
    for (int32_t k = 0; k < n; ++k) {
        const int32_t cs = SlotOfId(ids[k]);
        if (cs < 0 || !slots_[cs].ptr || slots_[cs].kind != 2) {
            ANIM_ERR("AnimEngine - AnimObjOffsetPos - INVALID Child - ID %d", ids[k]);
            result = 0;
            continue;
        }
        AnimObjRef ref;
        if (!static_cast<CChildAnim*>(slots_[cs].ptr)->GetObjRef(&ref)) {
            ANIM_ERR("AnimEngine - AnimObjOffsetPos - Invalid Child - ID %d", ids[k]);
            result = 0;
            continue;
        }
        result = ref.obj->OffsetPos(d);
    }
    return result;
}

namespace {
// The object of an ID for the entry points with texts of their own:
// `texts` holds the five reports (free ID, null parent, null child, bad
// kind, no object), each with the ID and then `extra`.
struct OwnTexts {
    const char* freeId;
    const char* nullParent;
    const char* nullChild;
    const char* badKind;
    const char* noObject;
};
}  // namespace

// Checks the slot step by step so that each failure gets its own text, and leaves ObjectOf to
// last: a null from there can then only mean that the wrapper has no object. A text with a single
// %d ignores extra.
static CAnimObj* OwnLookup(const CAnimEngine& e, int32_t id, const OwnTexts& t, int32_t extra) {
    const int32_t s = e.SlotOfId(id);
    if (s < 0) {
        AnimLogAt(__LINE__, t.freeId, id, extra);
        return nullptr;
    }
    const AnimSlotEntry& slot = e.Slot(s);
    if (slot.kind == 1 && !slot.ptr) {
        AnimLogAt(__LINE__, t.nullParent, id, extra);
        return nullptr;
    }
    if (slot.kind == 2 && !slot.ptr) {
        AnimLogAt(__LINE__, t.nullChild, id, extra);
        return nullptr;
    }
    if (slot.kind != 1 && slot.kind != 2) {
        AnimLogAt(__LINE__, t.badKind, id, extra);
        return nullptr;
    }
    CAnimObj* obj = e.ObjectOf(id);
    if (!obj) AnimLogAt(__LINE__, t.noObject, id, extra);
    return obj;
}

int32_t CAnimEngine::AnimObjAddSharedAnim(int32_t id, int32_t n, const AnimTriple* positions,
                                          const AnimTriple* cells, int32_t* outIds) {
    static const OwnTexts t{"AnimObjAddSharedAnim - INVALID OBJECT - ID %d", "AnimObjAddSharedAnim - INVALID PARENT - ID %d",
                            "AnimObjAddSharedAnim - INVALID Child - ID %d", "AnimObjAddSharedAnim - INVALID OBJECT! - ID %d",
                            "AnimObjAddSharedAnim - INVALID OBJECT - NULL! - ID %d"};
    CAnimObj* obj = OwnLookup(*this, id, t, 0);
    if (!obj) return 0;
    if (!obj->AddSharedAnim(n, positions, cells, outIds)) {
        ANIM_ERR("AnimObjAddSharedAnim - FAILURE! - ID %d - Anim ID %d", id, n);
        return 0;
    }
    return 1;
}

int32_t CAnimEngine::AnimObjKillSharedAnim(int32_t id, int32_t n, const int32_t* ids) {
    static const OwnTexts t{"AnimObjKillSharedAnim - INVALID OBJECT - ID %d", "AnimObjKillSharedAnim - INVALID PARENT - ID %d",
                            "AnimObjKillSharedAnim - INVALID Child - ID %d", "AnimObjKillSharedAnim - INVALID OBJECT! - ID %d",
                            "AnimObjKillSharedAnim - INVALID OBJECT - NULL! - ID %d"};
    CAnimObj* obj = OwnLookup(*this, id, t, 0);
    if (!obj) return 0;
    if (!obj->KillSharedAnim(n, ids)) {
        // The first ID is read for the report only if the list exists and is not empty; otherwise
        // -1 is printed.
        ANIM_ERR("AnimObjKillSharedAnim - FAILURE! - ID %d - Anim ID %d", id, (ids && n > 0) ? ids[0] : -1);
        return 0;
    }
    return 1;
}

int32_t CAnimEngine::AddIdxEntry(int32_t id, int32_t groupCount, const int32_t* groups, uint8_t a, uint8_t w,
                                 uint8_t d, uint8_t m, uint8_t loops) {
    static const OwnTexts t{"AddIdxEntry - INVALID OBJECT - ID %d - Group %d", "AddIdxEntry  - INVALID PARENT - ID %d - Group %d",
                            "AddIdxEntry  - INVALID Child - ID %d - Group %d", "AddIdxEntry  - INVALID OBJECT! - ID %d - Group %d",
                            "AddIdxEntry  - INVALID OBJECT - NULL! - ID %d - Group %d"};
    // The first group is passed along just for the reports, with -1 for a missing or empty list. A
    // refusal by the object itself is returned as it is, without a report here.
    CAnimObj* obj = OwnLookup(*this, id, t, (groups && groupCount > 0) ? groups[0] : -1);
    return obj ? obj->AddIdxEntry(groupCount, groups, a, w, d, m, loops) : 0;
}
