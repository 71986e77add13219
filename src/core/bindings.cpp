// The key-binding table.
#include "core/bindings.h"
#include "platform/platform.h"

// Keeps the bindings as packed words in the first g_BindingCount places of a fixed array and
// searches them from the front. Lookups by arguments build a key word through FindEntry, and
// BindingFind compares it under kKeyMask. An index holds only until the next BindingRemove or
// BindingClear.
uint32_t g_BindingTable[kMaxBindings];
int32_t g_BindingCount = 0;

namespace {
// The three masks split the word without overlap: 25 key bits, one flag bit and six value bits.
constexpr uint32_t kKeyMask = 0xFFFFFF80u;
constexpr uint32_t kFlagBit = 0x40u;
constexpr uint32_t kValueMask = 0x3Fu;

int32_t FindEntry(int16_t group, int16_t code, int16_t modifier, int16_t selector) {
    // Flag and value can be 0 here because the comparison masks them out.
    return BindingFind(BindingMakeWord(group, code, modifier, selector, 0, 0));
}
}  // namespace

uint32_t BindingMakeWord(int16_t group, int16_t code, int16_t modifier, int16_t selector, int16_t flag, int16_t value) {
    // The casts keep a negative argument's sign bits out of its neighbours. Group 1, code 2,
    // modifier 0, selector 1, flag 1, value 5 gives 0x010200C5; a value of 64 wraps to 0.
    return (uint32_t(uint16_t(group)) & 0xFF) << 24 | (uint32_t(uint16_t(code)) & 0xFF) << 16 |
           (uint32_t(uint16_t(modifier)) & 0xFF) << 8 | (uint32_t(uint16_t(selector)) & 1) << 7 |
           (uint32_t(uint16_t(flag)) & 1) << 6 | (uint32_t(uint16_t(value)) & kValueMask);
}

// Old words stay in the array but lie beyond the count, out of reach of the search.
void BindingClear() { g_BindingCount = 0; }
KEZ_REGISTER_TEST_RESET(g_bindingClearResetRegistered, Core, &BindingClear);

int32_t BindingAdd(int16_t group, int16_t code, int16_t modifier, int16_t selector, int16_t flag, int16_t value) {
    if (g_BindingCount >= kMaxBindings) return 0;
    g_BindingTable[g_BindingCount++] = BindingMakeWord(group, code, modifier, selector, flag, value);
    return 1;
}

int32_t BindingFind(uint32_t key) {
    for (int32_t i = 0; i < g_BindingCount; ++i)
        if ((g_BindingTable[i] & kKeyMask) == (key & kKeyMask)) return i;
    return -1;
}

int32_t BindingRemove(int16_t group, int16_t code, int16_t modifier, int16_t selector) {
    int32_t i = FindEntry(group, code, modifier, selector);
    if (i < 0) return 0;
    // Shifting down keeps insertion order, so if the key was added twice, the later entry is now
    // the one found.
    for (int32_t j = i; j + 1 < g_BindingCount; ++j) g_BindingTable[j] = g_BindingTable[j + 1];
    --g_BindingCount;
    return 1;
}

int32_t BindingGetFlag(int16_t group, int16_t code, int16_t modifier, int16_t selector) {
    int32_t i = FindEntry(group, code, modifier, selector);
    return i < 0 ? -1 : int32_t((g_BindingTable[i] & kFlagBit) >> 6);
}

int32_t BindingGetValue(int16_t group, int16_t code, int16_t modifier, int16_t selector) {
    int32_t i = FindEntry(group, code, modifier, selector);
    return i < 0 ? -1 : int32_t(g_BindingTable[i] & kValueMask);
}

int32_t BindingSetFlag(int16_t group, int16_t code, int16_t modifier, int16_t selector, int16_t on) {
    int32_t i = FindEntry(group, code, modifier, selector);
    if (i < 0) return 0;
    if (on) g_BindingTable[i] |= kFlagBit;
    else g_BindingTable[i] &= ~kFlagBit;
    return 1;
}

int32_t BindingSetValue(int16_t group, int16_t code, int16_t modifier, int16_t selector, int16_t value) {
    int32_t i = FindEntry(group, code, modifier, selector);
    if (i < 0) return 0;
    // All six value bits go, the flag stays.
    g_BindingTable[i] = (g_BindingTable[i] & ~kValueMask) | (uint32_t(uint16_t(value)) & kValueMask);
    return 1;
}
