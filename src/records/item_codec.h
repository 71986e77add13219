// Byte images of the item instances: one 28-byte record, the whole table of
// the saved game (47,600 bytes), the map body's first 500 instances (18
// bytes each) and the item block of the network (up to 50 records from a
// start index). Decoders check every record and refuse the whole image (0,
// the table unchanged) when one fails.
#pragma once
#include <cstddef>
#include <cstdint>

#include "records/items.h"

constexpr size_t kItemRecordBytes = 28;
constexpr size_t kItemTableBytes = kItemRecordBytes * kItemInstances;   // 47,600
constexpr int kMapItems = 500;
constexpr size_t kMapItemBytes = 18;
constexpr size_t kMapItemsBytes = kMapItemBytes * kMapItems;             // 9,000
constexpr int kItemBlockMax = 50;
static_assert(kItemTableBytes == 47600 && kMapItemsBytes == 9000);

void EncodeItemRecord(const ItemInstance& item, uint8_t* out);
void DecodeItemRecord(const uint8_t* in, ItemInstance* item);
// A record is valid when it is free, or lies on a map cell (an absolute
// packed cell), or is carried by a mission slot (0..39), with a category of
// 1..5 and a definition of 0..99.
// One record of the map body (18 bytes): the record without its fire modes.
// Decoding writes only the fields the subset holds.
void EncodeItemMapRecord(const ItemInstance& item, uint8_t* out);
void DecodeItemMapRecord(const uint8_t* in, ItemInstance* item);
bool ItemRecordValid(const ItemInstance& item);

void EncodeItemTable(uint8_t* out);
int16_t DecodeItemTable(const uint8_t* in, size_t size);

// The map body: instances 0..499 without their fire modes; the caller sets
// the fire modes from the definitions after a load.
void EncodeMapItems(uint8_t* out);
int16_t DecodeMapItems(const uint8_t* in, size_t size);

// The network's item block: count records from start. Refused unless
// 0 <= start, 0 <= count <= 50, start + count <= 1700 and size = 28 x count.
int16_t EncodeItemBlock(int32_t start, int32_t count, uint8_t* out, size_t size);
int16_t DecodeItemBlock(int32_t start, int32_t count, const uint8_t* in, size_t size);
