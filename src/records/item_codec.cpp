// The item instances' byte images.
#include "records/item_codec.h"

#include <cstring>

#include "records/bytes.h"
#include "records/packed_cell.h"
#include "records/soldier.h"


// Moves item instances between g_ItemTable and their byte images. One visitor per layout pairs the
// fields with byte offsets, and the same list serves writing and reading, so the two directions
// cannot drift apart. Table, map and block decoding share DecodeRecords, which reads into a
// staging buffer, checks each record with ItemRecordValid and copies to the table after the last
// one has passed.
template <RecordOf<ItemInstance> R, class F>
constexpr void VisitFields(R& it, const F& f) {
    f(0, it.locKind);
    f(2, recbytes::Gap<2>{});
    f(4, it.location);
    f(8, it.state);
    f(10, it.category);
    f(12, it.def);
    f(14, it.rounds);
    f(16, it.fireMode);
    f(18, it.startFireMode);
    f(20, recbytes::Gap<4>{});
    f(24, it.reserved);
}

// The map body's subset: no fire modes, no gaps.
template <RecordOf<ItemInstance> R, class F>
constexpr void VisitMapFields(R& it, const F& f) {
    f(0, it.locKind);
    f(2, it.location);
    f(6, it.state);
    f(8, it.category);
    f(10, it.def);
    f(12, it.rounds);
    f(14, it.reserved);
}

static_assert(recbytes::Tiles<ItemInstance>(kItemRecordBytes));
static_assert(recbytes::Tiles<ItemInstance>(kMapItemBytes, [](auto& it, const auto& f) { VisitMapFields(it, f); }));

void EncodeItemRecord(const ItemInstance& it, uint8_t* out) { recbytes::Encode(it, out, kItemRecordBytes); }

void DecodeItemRecord(const uint8_t* in, ItemInstance* it) {
    // The gaps have no field to decode into, so the padding would keep stale bytes without this.
    std::memset(it, 0, sizeof *it);
    recbytes::Decode(in, it);
}

void EncodeItemMapRecord(const ItemInstance& it, uint8_t* out) { VisitMapFields(it, recbytes::Put{out}); }
void DecodeItemMapRecord(const uint8_t* in, ItemInstance* it) { VisitMapFields(*it, recbytes::Get{in}); }

bool ItemRecordValid(const ItemInstance& it) {
    // A free record passes on its kind alone; ClearItem leaves -1 in category and def, which the
    // last test would refuse.
    if (it.locKind < 0) return true;
    if (it.locKind == kItemOnCell) {
        if (it.location < 0 || it.location >= kMapCellCount) return false;
    } else if (it.locKind == kItemCarried) {
        if (it.location < 0 || it.location >= kMissionSlots) return false;
    } else {
        return false;
    }
    // The definition limit is the fixed 100; g_ItemDefCounts is not consulted, so the answer does
    // not depend on the equipment loaded.
    return it.category >= 1 && it.category <= 5 && it.def >= 0 && it.def < 100;
}

void EncodeItemTable(uint8_t* out) {
    for (int i = 0; i < kItemInstances; ++i) EncodeItemRecord(g_ItemTable[i], out + size_t(i) * kItemRecordBytes);
}

namespace {

// Decodes count records of stride bytes with the given reader into a copy,
// checks them all, then stores them from start.
template <typename Read>
int16_t DecodeRecords(int32_t start, int32_t count, const uint8_t* in, size_t stride, Read read) {
    // Static, which keeps 47,600 bytes off the stack but means that calls must not overlap.
    static ItemInstance staged[kItemInstances];
    for (int32_t i = 0; i < count; ++i) {
        read(in + size_t(i) * stride, &staged[i], g_ItemTable[start + i]);
        // Leaving here, before the copy below, keeps the table whole: a bad staged[30] in a block
        // of 50 also discards the 30 good records before it.
        if (!ItemRecordValid(staged[i])) return 0;
    }
    std::memcpy(&g_ItemTable[start], staged, sizeof(ItemInstance) * size_t(count));
    return 1;
}

void ReadFull(const uint8_t* in, ItemInstance* out, const ItemInstance&) { DecodeItemRecord(in, out); }

}  // namespace

int16_t DecodeItemTable(const uint8_t* in, size_t size) {
    if (!in || size != kItemTableBytes) return 0;
    return DecodeRecords(0, kItemInstances, in, kItemRecordBytes, ReadFull);
}

void EncodeMapItems(uint8_t* out) {
    for (int i = 0; i < kMapItems; ++i) EncodeItemMapRecord(g_ItemTable[i], out + size_t(i) * kMapItemBytes);
}

int16_t DecodeMapItems(const uint8_t* in, size_t size) {
    if (!in || size != kMapItemsBytes) return 0;
    // The fire modes are not in the map body: they stay until the caller
    // sets them from the definitions.
    return DecodeRecords(0, kMapItems, in, kMapItemBytes, [](const uint8_t* o, ItemInstance* it, const ItemInstance& old) {
        *it = old;
        DecodeItemMapRecord(o, it);
    });
}

namespace {
bool BlockValid(int32_t start, int32_t count, size_t size) {
    // count is known to be 0..50 when it is subtracted, so the limit stays in 1650..1700 and,
    // unlike start + count, cannot overflow. With count 10, start 1690 passes and 1691 does not.
    return start >= 0 && count >= 0 && count <= kItemBlockMax && start <= kItemInstances - count &&
           size == kItemRecordBytes * size_t(count);
}
}  // namespace

int16_t EncodeItemBlock(int32_t start, int32_t count, uint8_t* out, size_t size) {
    if (!out || !BlockValid(start, count, size)) return 0;
    for (int32_t i = 0; i < count; ++i) EncodeItemRecord(g_ItemTable[start + i], out + size_t(i) * kItemRecordBytes);
    return 1;
}

int16_t DecodeItemBlock(int32_t start, int32_t count, const uint8_t* in, size_t size) {
    // An empty block may come with a null pointer here, while EncodeItemBlock wants a buffer even
    // for count 0.
    if (!BlockValid(start, count, size) || (count > 0 && !in)) return 0;
    return DecodeRecords(start, count, in, kItemRecordBytes, ReadFull);
}
