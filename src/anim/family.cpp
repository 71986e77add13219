// Parents and children: the wrappers through which the engine holds its
// objects. A parent shifts its children by its own move and, while the
// children-follow flag is set, erases and updates them itself.
#include <new>

#include "anim/anim_internal.h"

// ---- CChildAnim ------------------------------------------------------------------------
CChildAnim::CChildAnim(int32_t id, int32_t parentId, CParentAnim* parent, const AnimObjRef& ref)
    : parentId_(parentId), parent_(parent), id_(id), ref_{2, ref.kind, ref.obj} {
    // The port is read from the object once, at construction, and the test keeps a wrapper built
    // around a null reference from calling through it.
    if (ref_.obj) port_ = ref_.obj->GetPort();
}

// The wrapper owns its object, so deleting a child destroys the animation it holds. Pointers
// copied out earlier through GetObjRef are dead from here on.
CChildAnim::~CChildAnim() {
    delete ref_.obj;
    ref_.obj = nullptr;
    hasObject_ = 0;
}

// Hands out a copy of the reference record, but the pointer inside still belongs to the wrapper
// and must not be deleted by the caller. On 0 the output is left as it was.
int32_t CChildAnim::GetObjRef(AnimObjRef* out) const {
    if (!out || !ref_.obj) return 0;
    *out = ref_;
    return 1;
}

// The value is kept in the wrapper even when there is no object to pass it to, and the call
// reports 1 either way.
int32_t CChildAnim::SetKillOnIdle(int32_t v) {
    killOnIdle_ = v;
    if (ref_.obj) ref_.obj->SetKillOnIdle(v);
    return 1;
}

// The value comes from the parent's object, not from this child's. A 0 may also mean that there is
// no parent or that the parent holds no object; the log tells these cases apart.
int32_t CChildAnim::GetParentTrans() const {
    if (!parent_) {
        ANIM_ERR("CChildAnim - Bad Parent - ID %d", id_);
        return 0;
    }
    return parent_->GetCurrTrans();
}

// Returns 0 from the enclosing method, so it fits only integer members that can reach ref_ and
// id_. The name must be a string literal, because it is joined to the format text when compiled.
#define CHILD_NEEDS_OBJECT(name)                                                \
    if (!ref_.obj) {                                                            \
        ANIM_ERR("CChildAnim %d - " name " - Illegal AnimOjb (NULL)", id_);      \
        return 0;                                                               \
    }

int32_t CChildAnim::Update() {
    CHILD_NEEDS_OBJECT("Update");
    return ref_.obj->Update();
}
int32_t CChildAnim::Erase() {
    CHILD_NEEDS_OBJECT("Erase");
    return ref_.obj->Erase();
}
int32_t CChildAnim::SetIdleFcn(AnimIdleFcn f) {
    CHILD_NEEDS_OBJECT("SetIdleFcn");
    return ref_.obj->SetIdleFcn(f);
}
int32_t CChildAnim::GetNumLoops() {
    CHILD_NEEDS_OBJECT("GetNumLoops");
    return ref_.obj->GetNumLoops();
}
int32_t CChildAnim::SetNumLoops(int32_t n) {
    CHILD_NEEDS_OBJECT("SetNumLoops");
    return ref_.obj->SetNumLoops(n);
}
int32_t CChildAnim::GetAnim(int32_t* count, Sprite** sprites, const MovDelta* deltas, AnimTriple* positions) {
    CHILD_NEEDS_OBJECT("GetAnim");
    return ref_.obj->GetAnim(count, sprites, deltas, positions);
}
int32_t CChildAnim::GetAnimEx(int32_t animId, int32_t* outCount, Sprite** sprite, const MovDelta* delta,
                              AnimTriple* position) {
    CHILD_NEEDS_OBJECT("GetAnim");
    return ref_.obj->GetAnimEx(animId, outCount, sprite, delta, position);
}
int32_t CChildAnim::GetCurrMovDeltas(MovDelta* deltas, int32_t* count) {
    CHILD_NEEDS_OBJECT("GetCurrMovDeltas");
    return ref_.obj->GetCurrMovDeltas(deltas, count);
}
int32_t CChildAnim::GetCurrFrameMovDeltas(MovDelta* out) {
    CHILD_NEEDS_OBJECT("GetCurrFrameMovDeltas");
    return ref_.obj->GetCurrFrameMovDeltas(out);
}

// ---- CParentAnim -------------------------------------------------------------------------
CParentAnim::CParentAnim(int32_t id, const AnimObjRef& ref) : id_(id), ref_{2, 0, ref.obj} {
    // A parent takes its kind from the object and ignores ref.kind, whereas a child trusts the
    // kind it is given. With a null object the kind stays 0.
    if (ref_.obj) {
        ref_.kind = ref_.obj->GetKind();
        port_ = ref_.obj->GetPort();
    }
}

// One delete frees the whole family: each child's destructor deletes the object it holds, and the
// parent's own object goes last.
CParentAnim::~CParentAnim() {
    for (int32_t i = 0; i < childCount_; ++i) {
        // Children always go with their parent, owned or not: a child left
        // behind would keep a pointer to a parent that no longer exists.
        delete children_[i];
        children_[i] = nullptr;
        childIds_[i] = -1;
    }
    childCount_ = 0;
    delete ref_.obj;
    ref_.obj = nullptr;
    hasObject_ = 0;
}

int32_t CParentAnim::GetObjRef(AnimObjRef* out) const {
    if (!out || !ref_.obj) return 0;
    *out = ref_;
    return 1;
}

// Reaches the parent's own object only; the children keep their own setting.
int32_t CParentAnim::SetKillOnIdle(int32_t v) {
    killOnIdle_ = v;
    if (ref_.obj) ref_.obj->SetKillOnIdle(v);
    return 1;
}

// The test comes down to childCount_ >= kMaxChildren, so a full table refuses the child. On
// success the new wrapper owns ref.obj; on 0 no wrapper has taken it. IDs are not checked for
// duplicates, and the lookups below would find only the earliest of two equal ones.
int32_t CParentAnim::AddChild(int32_t childId, const AnimObjRef& ref) {
    if (childCount_ + 1 >= kMaxChildren + 1) return 0;
    CChildAnim* c = new (std::nothrow) CChildAnim(childId, id_, this, ref);
    if (!c) return 0;
    children_[childCount_] = c;
    childIds_[childCount_] = childId;
    ++childCount_;
    return 1;
}

int32_t CParentAnim::RemoveChild(int32_t childId) {
    int32_t i = 0;
    while (i < childCount_ && childIds_[i] != childId) ++i;
    if (i == childCount_) {
        ANIM_ERR("CParentAnim - RemoveChild - %d - Child %d - INVALID INDEX", id_, childId);
        return 0;
    }
    if (!children_[i]) {
        ANIM_ERR("CParentAnim - RemoveChild - %d - Child %d - INVALID CHILD (NULL)", id_, childId);
        return 0;
    }
    // Takes the child's object along with the wrapper. The later children then move down one slot
    // in both arrays, which must stay parallel: removing 7 from 5, 7, 9 leaves 5, 9 and clears
    // slot 2. Order is kept because Update and Erase depend on it.
    delete children_[i];
    for (int32_t j = i; j + 1 < childCount_; ++j) {
        children_[j] = children_[j + 1];
        childIds_[j] = childIds_[j + 1];
    }
    --childCount_;
    children_[childCount_] = nullptr;
    childIds_[childCount_] = -1;
    return 1;
}

// The child stays owned by the parent, so the pointer is good only until RemoveChild or the
// parent's end. A miss is logged as an error.
CChildAnim* CParentAnim::GetChild(int32_t childId) {
    for (int32_t i = 0; i < childCount_; ++i)
        if (childIds_[i] == childId) return children_[i];
    ANIM_ERR("CParentAnim - GetChild - %d Child %d - INVALID INDEX!", id_, childId);
    return nullptr;
}

int32_t CParentAnim::GetChildIDs(int32_t* count, int32_t* ids) {
    if (!count) return 0;
    if (childCount_ == 0) {
        *count = 0;
        return 1;
    }
    // With children present, a null ids fails and leaves *count untouched, so the call cannot be
    // used to ask for the size first. The caller's array must have room for childCount_ entries.
    if (!ids) return 0;
    int32_t result = 1;
    for (int32_t i = 0; i < childCount_; ++i) {
        if (children_[i]) {
            ids[i] = children_[i]->GetID();
        } else {
            // An empty slot still takes its place as -1, so positions in ids match the child slots
            // and *count stays the full number even though the result is 0.
            ANIM_ERR("CParentAnim - GetChildIDs - %d - ILLEGAL CHILD #%d", id_, i);
            ids[i] = -1;
            result = 0;
        }
    }
    *count = childCount_;
    return result;
}

int32_t CParentAnim::Update() {
    if (!ref_.obj) {
        ANIM_ERR("CParentAnim %d - Update - Illegal AnimOjb (NULL)", id_);
        return 0;
    }
    int32_t result = ref_.obj->Update();
    // The children are shifted whatever the children-follow flag says, but only when the parent's
    // update succeeded and left it not idle. The shift comes before their own Update, which
    // therefore starts from the moved positions.
    if (result && !ref_.obj->GetIdleState()) {
        GetPosOffset(&currDelta_);
        for (int32_t i = 0; i < childCount_; ++i) {
            AnimObjRef ref;
            if (!children_[i] || !children_[i]->GetObjRef(&ref)) {
                ANIM_ERR("ParentAnim - Shift - Failed to get child %d - Parent %d", i, id_);
                result = 0;
                continue;
            }
            ref.obj->OffsetAnims(currDelta_);
        }
    }
    if (AnimChildrenFollow()) {
        for (int32_t i = 0; i < childCount_; ++i) {
            if (!children_[i]) {
                ANIM_ERR("ParentAnim - Update - Failed to get child %d - Parent %d", i, id_);
                result = 0;
                continue;
            }
            // The child's own result is dropped here; only a missing child or a failed shift turns
            // the parent's result into 0.
            children_[i]->Update();
        }
    }
    return result;
}

int32_t CParentAnim::Erase() {
    bool childFailed = false;
    if (AnimChildrenFollow()) {
        // Runs opposite to Update: with two children, Update goes parent, child 0, child 1, and
        // Erase goes child 1, child 0, parent. An empty slot does not stop the rest from being
        // erased.
        for (int32_t i = childCount_ - 1; i >= 0; --i) {
            if (!children_[i]) {
                ANIM_ERR("ParentAnim - Update - Failed to get child %d - Parent %d", i, id_);
                childFailed = true;
                continue;
            }
            children_[i]->Erase();
        }
    }
    if (!ref_.obj) {
        ANIM_ERR("CChildAnim %d - Erase - Illegal AnimOjb (NULL)", id_);
        return 0;
    }
    const int32_t r = ref_.obj->Erase();
    return childFailed ? 0 : r;
}

#define PARENT_NEEDS_OBJECT(name)                                                \
    if (!ref_.obj) {                                                             \
        ANIM_ERR("CParentAnim %d - " name " - Illegal AnimOjb (NULL)", id_);      \
        return 0;                                                                \
    }

// Supplies Update with the parent's move for the current frame, which it then applies to the
// children.
int32_t CParentAnim::GetPosOffset(MovDelta* out) {
    PARENT_NEEDS_OBJECT("GetPosOffset");
    return ref_.obj->GetCurrFrameDelta(out);
}

int32_t CParentAnim::GetCurrTrans() {
    if (!ref_.obj) {
        ANIM_ERR("CParentAnim - GetCurrTrans - Illegal AnimObj - ID %d", id_);
        return 0;
    }
    return ref_.obj->GetCurrTrans(0);
}

int32_t CParentAnim::SetIdleFcn(AnimIdleFcn f) {
    PARENT_NEEDS_OBJECT("SetIdleFcn");
    return ref_.obj->SetIdleFcn(f);
}
int32_t CParentAnim::GetNumLoops() {
    PARENT_NEEDS_OBJECT("GetNumLoops");
    return ref_.obj->GetNumLoops();
}
int32_t CParentAnim::SetNumLoops(int32_t n) {
    PARENT_NEEDS_OBJECT("SetNumLoops");
    return ref_.obj->SetNumLoops(n);
}
int32_t CParentAnim::GetAnim(int32_t* count, Sprite** sprites, const MovDelta* deltas, AnimTriple* positions) {
    PARENT_NEEDS_OBJECT("GetAnim");
    return ref_.obj->GetAnim(count, sprites, deltas, positions);
}
int32_t CParentAnim::GetAnimEx(int32_t animId, int32_t* outCount, Sprite** sprite, const MovDelta* delta,
                               AnimTriple* position) {
    PARENT_NEEDS_OBJECT("GetAnim");
    return ref_.obj->GetAnimEx(animId, outCount, sprite, delta, position);
}
int32_t CParentAnim::GetCurrMovDeltas(MovDelta* deltas, int32_t* count) {
    PARENT_NEEDS_OBJECT("GetCurrMovDeltas");
    return ref_.obj->GetCurrMovDeltas(deltas, count);
}
int32_t CParentAnim::GetCurrFrameMovDeltas(MovDelta* out) {
    PARENT_NEEDS_OBJECT("GetCurrFrameMovDeltas");
    return ref_.obj->GetCurrFrameMovDeltas(out);
}
