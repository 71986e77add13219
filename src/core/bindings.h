// The key-binding table: up to 255 packed 32-bit words in insertion order.
//
// BindingWord, most significant bit first: group (8 bits), code (8),
// modifier (8), selector (1), flag (1), value (6). Bits 31 to 7 are an
// entry's key; the flag and the value are its data.
#pragma once
#include <cstdint>

constexpr int kMaxBindings = 255;

extern uint32_t g_BindingTable[kMaxBindings];
extern int32_t g_BindingCount;

// The word of the arguments; each is masked to its field.
uint32_t BindingMakeWord(int16_t group, int16_t code, int16_t modifier, int16_t selector, int16_t flag, int16_t value);

void BindingClear();
// 1, or 0 when 255 entries are held; never looks for an existing key.
int32_t BindingAdd(int16_t group, int16_t code, int16_t modifier, int16_t selector, int16_t flag, int16_t value);
// Index of the first entry whose bits 31 to 7 equal those of the key word, or -1.
int32_t BindingFind(uint32_t key);
int32_t BindingRemove(int16_t group, int16_t code, int16_t modifier, int16_t selector);
int32_t BindingGetFlag(int16_t group, int16_t code, int16_t modifier, int16_t selector);    // 0 or 1, -1 not found
int32_t BindingGetValue(int16_t group, int16_t code, int16_t modifier, int16_t selector);   // 0 to 63, -1 not found
int32_t BindingSetFlag(int16_t group, int16_t code, int16_t modifier, int16_t selector, int16_t on);
int32_t BindingSetValue(int16_t group, int16_t code, int16_t modifier, int16_t selector, int16_t value);
