// The item instances' byte images.
#include "records/item_codec.h"

#include <cstring>

#include "records/le_bytes.h"
#include "records/packed_cell.h"
#include "records/soldier.h"

using namespace recbytes;

void EncodeItemRecord(const ItemInstance& it, uint8_t* out) {
    std::memset(out, 0, kItemRecordBytes);
    PutS16(out, 0, it.locKind);
    PutS32(out, 4, it.location);
    PutS16(out, 8, it.state);
    PutS16(out, 10, it.category);
    PutS16(out, 12, it.def);
    PutS16(out, 14, it.rounds);
    PutS16(out, 16, it.fireMode);
    PutS16(out, 18, it.startFireMode);
    PutS32(out, 24, it.reserved);
}

void DecodeItemRecord(const uint8_t* in, ItemInstance* it) {
    std::memset(it, 0, sizeof *it);
    it->locKind = GetS16(in, 0);
    it->location = GetS32(in, 4);
    it->state = GetS16(in, 8);
    it->category = GetS16(in, 10);
    it->def = GetS16(in, 12);
    it->rounds = GetS16(in, 14);
    it->fireMode = GetS16(in, 16);
    it->startFireMode = GetS16(in, 18);
    it->reserved = GetS32(in, 24);
}

bool ItemRecordValid(const ItemInstance& it) {
    if (it.locKind < 0) return true;
    if (it.locKind == kItemOnCell) {
        if (it.location < 0 || it.location >= kMapCellCount) return false;
    } else if (it.locKind == kItemCarried) {
        if (it.location < 0 || it.location >= kMissionSlots) return false;
    } else {
        return false;
    }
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
    static ItemInstance staged[kItemInstances];
    for (int32_t i = 0; i < count; ++i) {
        read(in + size_t(i) * stride, &staged[i], g_ItemTable[start + i]);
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
    for (int i = 0; i < kMapItems; ++i) {
        const ItemInstance& it = g_ItemTable[i];
        uint8_t* o = out + size_t(i) * kMapItemBytes;
        PutS16(o, 0, it.locKind);
        PutS32(o, 2, it.location);
        PutS16(o, 6, it.state);
        PutS16(o, 8, it.category);
        PutS16(o, 10, it.def);
        PutS16(o, 12, it.rounds);
        PutS32(o, 14, it.reserved);
    }
}

int16_t DecodeMapItems(const uint8_t* in, size_t size) {
    if (!in || size != kMapItemsBytes) return 0;
    // The fire modes are not in the map body: they stay until the caller
    // sets them from the definitions.
    return DecodeRecords(0, kMapItems, in, kMapItemBytes, [](const uint8_t* o, ItemInstance* it, const ItemInstance& old) {
        *it = old;
        it->locKind = GetS16(o, 0);
        it->location = GetS32(o, 2);
        it->state = GetS16(o, 6);
        it->category = GetS16(o, 8);
        it->def = GetS16(o, 10);
        it->rounds = GetS16(o, 12);
        it->reserved = GetS32(o, 14);
    });
}

namespace {
bool BlockValid(int32_t start, int32_t count, size_t size) {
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
    if (!BlockValid(start, count, size) || (count > 0 && !in)) return 0;
    return DecodeRecords(start, count, in, kItemRecordBytes, ReadFull);
}
