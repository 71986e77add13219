// The link manager's queues. The receive side adds, the main thread takes:
// one mutex keeps an add and a take or purge apart, and the count only ever
// covers slots that are completely written.
#include "net/qnlm.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/log.h"
#include "net/qndplay.h"
#include "platform/platform.h"

namespace {

// The header's payload pointer must point at the payload array of the same slot. Code that copies
// or clears a header has to restore it, or two slots would share one buffer.
struct Slot {
    LinkMessage header;
    uint8_t payload[kLinkPayloadSize];
};

// Messages fill the slots from 0 up to count, oldest first, without gaps. Slots from count on hold
// nothing that may be read as a message.
struct Queue {
    Slot* slots = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
    int32_t initialised = 0;
};

Slot g_inSlots[kLinkInSlots];
Slot g_outSlots[kLinkOutSlots];
Queue g_in{g_inSlots, kLinkInSlots, 0, 0};
Queue g_out{g_outSlots, kLinkOutSlots, 0, 0};
std::mutex g_mutex;
// Set by the first start and left set by QNLMClose, so a callback can still be registered after a
// close. Only QNLMResetForTests clears it.
bool g_haveQueue = false;
bool g_layerStarted = false;
LinkSysCallback g_sysCallback = nullptr;
LinkTextCallback g_textCallbacks[2] = {nullptr, nullptr};
uint8_t g_area[64] = {};

struct SessionBlock {
    uint8_t* data = nullptr;
    int32_t size = 0;
};
SessionBlock g_blocks[4];

// Queue reports come only as boxes on the main thread; elsewhere they go to
// the log and standard error.
void Report(const char* text) {
    if (plat::IsMainThread()) {
        LOG_ERR(text);
    } else {
        std::fprintf(stderr, "%s\n", text);
        LOG_MSG(text);
    }
}

void ClearQueue(Queue& q) {
    for (int32_t i = 0; i < q.capacity; ++i) {
        q.slots[i].header = LinkMessage{};
        std::memset(q.slots[i].payload, 0, kLinkPayloadSize);
        // Assigning a fresh header sets the pointer to null, so it is put back for each slot.
        q.slots[i].header.payload = q.slots[i].payload;
    }
    q.count = 0;
    q.initialised = 1;
}

// Copies a slot's header into another, keeping the slot's own payload area.
void MoveSlot(Slot& to, const Slot& from) {
    uint8_t* keep = to.header.payload;
    to.header = from.header;
    to.header.payload = keep;
    // Only the message's own bytes are moved. What lies behind them in the target is left over
    // from earlier, and the size in the header keeps readers away from it.
    std::memcpy(to.payload, from.payload, size_t(from.header.size));
}

void PurgeLocked() {
    // Going from the back means that the slots pulled down by a removal have already been checked.
    // With 5 messages and 1 and 3 handled, slot 4 moves to 3, then 2 and 3 move to 1 and 2, and 3
    // messages remain in their order.
    for (int32_t i = g_in.count - 1; i >= 0; --i) {
        if (!g_in.slots[i].header.handled) continue;
        for (int32_t j = i; j + 1 < g_in.count; ++j) MoveSlot(g_in.slots[j], g_in.slots[j + 1]);
        Slot& last = g_in.slots[g_in.count - 1];
        last.header = LinkMessage{};
        last.header.payload = last.payload;
        std::memset(last.payload, 0, kLinkPayloadSize);
        --g_in.count;
    }
}

// The caller must hold g_mutex. The message is copied in full, so its payload need only last for
// the call. The count goes up last, once the slot is written.
int32_t AddLocked(const LinkMessage* m, int32_t queue) {
    if (queue != 0 && queue != 1) return -16;
    Queue& q = queue == 0 ? g_in : g_out;
    // One slot stays free at all times: the 70 in-slots take 69 messages and the 5 out-slots take
    // 4.
    if (q.count >= q.capacity - 1) {
        Report(queue == 0 ? "QNLMMQAddMsg - inQueue Full!!!" : "QNLMMQAddMsg - OutQueue Full!!!");
        return -51;
    }
    if (m->size > kLinkPayloadSize || m->size < 0) {
        Report("QNLMMQAddMsg - Msg too large!");
        return -5;
    }
    Slot& s = q.slots[q.count];
    s.header.handled = 0;
    s.header.from = m->from;
    s.header.to = m->to;
    s.header.type = m->type;
    s.header.priority = m->priority;
    s.header.needsAck = m->needsAck;
    // Only the out-queue keeps the sender's time stamp; a message in the in-queue gets 0.
    s.header.timeStamp = queue == 1 ? m->timeStamp : 0;
    s.header.size = m->size;
    s.header.payload = s.payload;
    if (m->size > 0) std::memcpy(s.payload, m->payload, size_t(m->size));
    ++q.count;
    return 0;
}

// Delivers the slot's message; -5 (and the size) when the buffer is short.
int32_t Deliver(Slot& s, uint8_t* buffer, int32_t* length, int32_t* from, int32_t* to, int32_t* timeStamp) {
    // A short buffer leaves the message unhandled, so the next call finds it again. Handled is set
    // only after the copy; the slot itself is freed later by PurgeLocked.
    if (s.header.size > *length) {
        *length = s.header.size;
        return -5;
    }
    std::memcpy(buffer, s.payload, size_t(s.header.size));
    *length = s.header.size;
    if (from) *from = s.header.from;
    if (to) *to = s.header.to;
    if (timeStamp) *timeStamp = s.header.timeStamp;
    s.header.handled = 1;
    return 0;
}

}  // namespace

// Also drops the registered callbacks, so they have to be set after a start and not before it.
int32_t QNLMQueueInit() {
    std::lock_guard<std::mutex> lock(g_mutex);
    ClearQueue(g_in);
    ClearQueue(g_out);
    g_sysCallback = nullptr;
    g_textCallbacks[0] = g_textCallbacks[1] = nullptr;
    return 1;
}

void QNLMQueueReset() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Setting the counts to 0 is enough to drop the messages, because AddLocked fills in each
    // header again before the slot counts. The callbacks stay registered.
    g_in.count = 0;
    g_out.count = 0;
}

namespace {

// Starts the queues, then the layer through the given start.
int32_t InitWith(int32_t (*start)(plat::Wnd, int32_t), plat::Wnd owner, int32_t userValue) {
    if (QNLMQueueInit() != 1) {
        LOG_ERR("Link Manager - Failed to initialize MsgQueue!");
        return 0;
    }
    // Set before the layer starts and kept even if that start fails, so callbacks can be
    // registered over the queues alone.
    g_haveQueue = true;
    std::memset(g_area, 0, sizeof g_area);
    // Session data belongs to one run of the layer, so each start frees the blocks of the run
    // before.
    for (auto& b : g_blocks) {
        delete[] b.data;
        b = SessionBlock{};
    }
    int32_t id = start(owner, userValue);
    if (id == 0) {
        QNLMQueueReset();
        return 0;
    }
    g_layerStarted = true;
    return id;
}

// Any result but 0 counts as started, so after QNLMInitDefault a close calls QNDPlayStop as it
// does after a real start.
int32_t StartNothing(plat::Wnd, int32_t) { return 1; }

}  // namespace

int32_t QNLMInitConnect(plat::Wnd owner, int32_t userValue) { return InitWith(QNDPlayStart, owner, userValue); }

int32_t QNLMInitLobby(plat::Wnd owner, int32_t userValue, int32_t, int32_t) {
    return InitWith(QNDPlayStartFromLobby, owner, userValue);
}

int32_t QNLMInitDefault() { return InitWith(StartNothing, 0, 0); }

int32_t QNLMClose() {
    if (g_haveQueue) QNLMQueueReset();
    if (g_layerStarted) {
        // Cleared before the stop, so a second close, even one made from within the stop, does not
        // stop the layer again.
        g_layerStarted = false;
        QNDPlayStop();
    }
    return 1;
}

int32_t QNLMMQAddMsg(const LinkMessage* message, int32_t queue) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return AddLocked(message, queue);
}

int32_t QNLMPostReceived(const uint8_t* message, int32_t size, int32_t from, int32_t to) {
    // Checked before the lock is taken, because Report writes to the log and needs nothing from
    // the queue.
    if (size < 0 || size > kLinkPayloadSize) {
        Report("QNLMMQAddMsg - Msg too large!");
        return -5;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    // A full queue is the receive side's signal to stop reading, not a fault.
    if (g_in.count >= g_in.capacity - 1) return -51;
    LinkMessage staging;
    staging.from = from;
    staging.to = to;
    int32_t type = 0;
    // The type is the first 4 bytes of the message in the machine's own byte order. A shorter
    // message is still queued, with type 0.
    if (size >= 4) std::memcpy(&type, message, 4);
    staging.type = type;
    staging.priority = 5;
    staging.size = size;
    // The const is dropped only to fit the field; AddLocked just reads from the pointer.
    staging.payload = const_cast<uint8_t*>(message);
    return AddLocked(&staging, 0);
}

// Takes the oldest message not yet handled and frees its slot. -22 means the queue is empty, -1
// that it holds only handled messages, and -5 that the buffer is short, with the needed size in
// *length.
int32_t QNLMMQGetNext(uint8_t* buffer, int32_t* length, int32_t* from, int32_t* to, int32_t* timeStamp) {
    int32_t rc;
    bool more = false;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_in.count == 0) return -22;
        int32_t i = 0;
        while (i < g_in.count && g_in.slots[i].header.handled) ++i;
        if (i == g_in.count) return -1;
        rc = Deliver(g_in.slots[i], buffer, length, from, to, timeStamp);
        if (rc == 0) PurgeLocked();
        more = g_in.count > 0;   // the purge leaves only records not yet taken
    }
    // Called after the lock is released: the mutex is not recursive, so code reached from here
    // that uses the queue would otherwise block on it for good.
    if (rc == 0) QNDPlayQueueSpace(more);
    return rc;
}

namespace {
// Delivers the first message not yet handled whose key is at least the
// minimum. -22 with the queue empty, -1 when none qualifies.
int32_t GetFirstAtLeast(int32_t (*key)(const LinkMessage&), int32_t minimum, uint8_t* buffer, int32_t* length,
                        int32_t* from, int32_t* to, int32_t* timeStamp) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_in.count == 0) return -22;
    // The first match in order of arrival wins, not the one with the highest key. The message is
    // marked but not removed, so its slot stays in use until QNLMMQPurge or the next successful
    // QNLMMQGetNext.
    for (int32_t i = 0; i < g_in.count; ++i) {
        Slot& s = g_in.slots[i];
        if (!s.header.handled && key(s.header) >= minimum) return Deliver(s, buffer, length, from, to, timeStamp);
    }
    return -1;
}
}  // namespace

// Received messages are queued with priority 5, so a minimum of 6 passes over them.
int32_t QNLMMQGetByPrio(int32_t minPriority, uint8_t* buffer, int32_t* length, int32_t* from, int32_t* to,
                        int32_t* timeStamp) {
    return GetFirstAtLeast([](const LinkMessage& h) { return int32_t(h.priority); }, minPriority, buffer, length, from,
                           to, timeStamp);
}

// The value is a lower bound and not an exact match: with minTo 3, a message to player 7 qualifies
// too.
int32_t QNLMMQGetByTo(int32_t minTo, uint8_t* buffer, int32_t* length, int32_t* from, int32_t* timeStamp) {
    return GetFirstAtLeast([](const LinkMessage& h) { return h.to; }, minTo, buffer, length, from, nullptr,
                           timeStamp);
}

// Skips handled messages that are not yet purged, so it shows the one QNLMMQGetNext would take
// next. Here -22 covers both an empty queue and one with only handled messages.
int32_t QNLMMQPeekHead(int32_t* from, int32_t* type, int32_t* size) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (int32_t i = 0; i < g_in.count; ++i) {
        if (g_in.slots[i].header.handled) continue;
        *from = g_in.slots[i].header.from;
        *type = g_in.slots[i].header.type;
        if (size) *size = g_in.slots[i].header.size;
        return 0;
    }
    return -22;
}

// Counts used slots, including handled messages that still wait for a purge; QNLMInCountFor leaves
// those out.
int32_t QNLMInCount(int32_t* count) {
    std::lock_guard<std::mutex> lock(g_mutex);
    *count = g_in.count;
    return 0;
}

int32_t QNLMInCountFor(int32_t* count, int32_t playerId) {
    std::lock_guard<std::mutex> lock(g_mutex);
    *count = 0;
    if (g_in.count == 0) return -22;
    for (int32_t i = 0; i < g_in.count; ++i)
        if (!g_in.slots[i].header.handled && g_in.slots[i].header.to == playerId) ++*count;
    return 0;
}

int32_t QNLMOutCount(int32_t* count) {
    std::lock_guard<std::mutex> lock(g_mutex);
    *count = g_out.count;
    return 0;
}

void QNLMMQPurge() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        PurgeLocked();
    }
    // Outside the lock for the same reason as in QNLMMQGetNext.
    QNDPlayQueueSpace();
}

void QNLMMQDump() {
    std::lock_guard<std::mutex> lock(g_mutex);
    char line[96];
    // Walks all the slots and not just the used ones, so freed slots appear too, and holds the
    // lock throughout so that the listing is of one moment.
    for (int32_t i = 0; i < kLinkInSlots; ++i) {
        const LinkMessage& h = g_in.slots[i].header;
        std::snprintf(line, sizeof line, "MsgQ Number %d", i);
        LOG_MSG(line);
        std::snprintf(line, sizeof line, "\t\tHandled\t\t\t\t%s", h.handled ? "TRUE" : "FALSE");
        LOG_MSG(line);
        std::snprintf(line, sizeof line, "\t\tFrom\t\t\t\t\t%d", h.from);
        LOG_MSG(line);
        std::snprintf(line, sizeof line, "\t\tTo\t\t\t\t\t\t%d", h.to);
        LOG_MSG(line);
        std::snprintf(line, sizeof line, "\t\tType\t\t\t\t\t%d", h.type);
        LOG_MSG(line);
        std::snprintf(line, sizeof line, "\t\tPrio\t\t\t\t\t%d", int(h.priority));
        LOG_MSG(line);
        std::snprintf(line, sizeof line, "\t\tNeeds Ack\t\t\t%s", h.needsAck ? "TRUE" : "FALSE");
        LOG_MSG(line);
        std::snprintf(line, sizeof line, "\t\tTime Stamp\t\t%d", h.timeStamp);
        LOG_MSG(line);
        std::snprintf(line, sizeof line, "\t\tSize\t\t\t\t\t%d", h.size);
        LOG_MSG(line);
        // The slot number stands in for the payload address, which means nothing in a log.
        std::snprintf(line, sizeof line, "\t\tPtr\t\t\t\t\t\t%d", i);
        LOG_MSG(line);
        LOG_MSG("");
    }
}

int32_t QNLMSend(int32_t from, int32_t to, const void* data, int32_t size, int32_t, int32_t guaranteed) {
    return MessageSend(from, to, guaranteed ? kDPSendGuaranteed : 0, data, size);
}

int32_t MsgQSetSysCallback(LinkSysCallback callback) {
    if (!g_haveQueue) {
        LOG_ERR("Link Manager - MsgQSetSysCallback - NO QUEUE!");
        return -1;
    }
    g_sysCallback = callback;
    return 0;
}

int32_t QNLMSetTextCallback(LinkTextCallback callback, int32_t chatType) {
    if (chatType != 2 && chatType != 3) return -16;
    // Chat types 2 and 3 map to entries 0 and 1. Null is accepted and removes the callback.
    g_textCallbacks[chatType - 2] = callback;
    return 0;
}

int32_t QNLMGetSessionData(int32_t index, uint8_t* buffer, int32_t* length) {
    if (index < 0 || index > 3) return -16;
    SessionBlock& b = g_blocks[index];
    // The caller's room is saved first, because *length is then overwritten with the block's size,
    // also when the answer is -5.
    int32_t have = *length;
    *length = b.size;
    if (have < b.size) return -5;
    if (b.size > 0) std::memcpy(buffer, b.data, size_t(b.size));
    return 0;
}

int32_t QNLMSetSessionData(int32_t index, const uint8_t* data, int32_t size) {
    if (index < 0 || index > 3) return -16;
    if (size < 0) return -16;
    SessionBlock& b = g_blocks[index];
    // The first write sets the block's size, and later data must fit the size it has at that time
    // or gets -36. At least 1 byte is allocated, so an empty block still counts as present.
    if (!b.data) {
        b.data = new (std::nothrow) uint8_t[size_t(size > 0 ? size : 1)];
        if (!b.data) return -20;
        b.size = size;
    } else if (b.size < size) {
        return -36;
    }
    if (size > 0) std::memcpy(b.data, data, size_t(size));
    b.size = size;
    return 0;
}

// The text starts behind the 4-byte type. The message must have the full kChatTextSize bytes
// there, as that many are copied whatever the text's length; the extra zero in the buffer ends a
// text that fills them.
void QNLMDefaultChatHandler(const uint8_t* message) {
    char text[kChatTextSize + 1] = {};
    std::memcpy(text, message + 4, kChatTextSize);
    std::printf("Chats Rcvd Via DEFAULT HANDLER!\n%s\n", text);
}

void QNLMResetForTests() {
    // The close comes first because it depends on the flags that are cleared further down. It also
    // takes the mutex itself, so it has to run before the lock below.
    QNLMClose();
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        ClearQueue(g_in);
        ClearQueue(g_out);
        g_in.initialised = g_out.initialised = 0;
    }
    g_haveQueue = false;
    g_layerStarted = false;
    g_sysCallback = nullptr;
    g_textCallbacks[0] = g_textCallbacks[1] = nullptr;
    for (auto& b : g_blocks) {
        delete[] b.data;
        b = SessionBlock{};
    }
}
KEZ_REGISTER_TEST_RESET(g_qNLMResetRegistered, Net, &QNLMResetForTests);
