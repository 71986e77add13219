// Per-soldier AI state queues: up to 19 events inside the soldier's record,
// the highest priority taken first, the last entry moved into every hole.
#include "ai/ai.h"

namespace {

// The queue's valid entries; null for a soldier outside 0..39 (as unsigned).
MsnChar* QueueOwner(int32_t soldier) { return uint32_t(soldier) < uint32_t(kMissionSlots) ? &g_MsnChar[soldier] : nullptr; }

// A count from a record that slipped past the checks is kept within the
// array, so a take never reads past the record.
int32_t ValidCount(const MsnChar& c) {
    if (c.aiEventCount < 0) return 0;
    return c.aiEventCount > kAIEvents ? kAIEvents : c.aiEventCount;
}

// Emptied entries keep their parameters and the side word's high half, so a
// re-saved record gives back the bytes it was loaded from.
void EmptyEntry(AIEvent* e) {
    e->priority = 0;
    e->state = 0;
    e->side = -1;
    e->soldier = -1;
}

int32_t TopIndex(const MsnChar& c, int32_t count) {
    int32_t best = 0;
    for (int32_t i = 1; i < count; ++i)
        if (c.aiEvents[i].priority > c.aiEvents[best].priority) best = i;
    return best;
}

// Removes entry i: the last valid entry takes its place.
void RemoveAt(MsnChar* c, int32_t i) {
    int32_t count = ValidCount(*c) - 1;
    c->aiEvents[i] = c->aiEvents[count];
    EmptyEntry(&c->aiEvents[count]);
    c->aiEventCount = count;
}

}  // namespace

AIEvent MakeAIEvent(uint32_t priority, int32_t state, int32_t side, int32_t soldier) {
    AIEvent e{};
    e.priority = priority;
    e.state = state;
    e.side = int16_t(side);
    e.soldier = soldier;
    return e;
}

int32_t PostCharacterEvent(AIEvent event) {
    MsnChar* c = QueueOwner(event.soldier);
    if (!c) return 4;
    int32_t count = ValidCount(*c);
    if (uint32_t(count) + 1 < uint32_t(kAIEvents)) {
        c->aiEvents[count] = event;
        c->aiEventCount = count + 1;
        return 0;
    }
    // Full: entry 1 is the first candidate, then the lowest-numbered entry of
    // strictly lower priority.
    int32_t victim = 1;
    for (int32_t i = 0; i < count; ++i)
        if (c->aiEvents[i].priority < c->aiEvents[victim].priority) victim = i;
    if (c->aiEvents[victim].priority < event.priority) c->aiEvents[victim] = event;
    return 2;
}

int32_t TakeCharacterEvent(AIEvent* out, int32_t soldier, int32_t mode) {
    MsnChar* c = QueueOwner(soldier);
    if (!c) return 4;
    int32_t count = ValidCount(*c);
    if (count == 0) return 1;
    if (mode != 0 && mode != 1) return 6;
    int32_t best = TopIndex(*c, count);
    *out = c->aiEvents[best];
    if (mode == 1) RemoveAt(c, best);
    return 0;
}

void AIClearEvents(int32_t soldier) {
    MsnChar* c = QueueOwner(soldier);
    if (!c) return;
    for (AIEvent& e : c->aiEvents) EmptyEntry(&e);
    c->aiEventCount = 0;
}

int32_t AIRemoveEventsOfKind(int32_t state, int32_t soldier) {
    MsnChar* c = QueueOwner(soldier);
    if (!c) return 3;
    int32_t removed = 0;
    for (int32_t i = 0; i < ValidCount(*c);) {
        if (c->aiEvents[i].state == state) {
            RemoveAt(c, i);
            ++removed;
        } else {
            ++i;
        }
    }
    return removed ? 0 : 3;
}

int32_t AIHasEventOfKind(int32_t state, int32_t soldier) {
    const MsnChar* c = QueueOwner(soldier);
    if (!c) return 0;
    for (int32_t i = 0; i < ValidCount(*c); ++i)
        if (c->aiEvents[i].state == state) return 1;
    return 0;
}

void AIPostWakeEvent(int32_t soldier) {
    MsnChar* c = QueueOwner(soldier);
    if (!c) return;
    AIEvent e{};
    if (TakeCharacterEvent(&e, soldier, 0) == 0) {
        e.priority += 1;
    } else {
        e = MakeAIEvent(kAIPriorityPlan, kAIPlanTurn, 0, soldier);
    }
    e.state = kAIResume;
    e.side = c->team;
    e.soldier = soldier;
    PostCharacterEvent(e);
}
