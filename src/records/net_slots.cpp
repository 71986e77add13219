/*
 * Holds the network player slots, puts them back to their defaults and reads out names.
 */
#include "records/net_slots.h"

#include <cstring>

#include "platform/platform.h"

NetPlayerSlot g_NetPlayerSlot[kNetSlots];

void ClearNetPlayerSlots() {
    for (auto& s : g_NetPlayerSlot) s = NetPlayerSlot{};
}

std::string NetSlotName(int32_t slot) {
    if (slot < 0 || slot >= kNetSlots) return "";
    const NetPlayerSlot& s = g_NetPlayerSlot[slot];
    // The length is bounded because a 32-character name leaves no terminator.
    return std::string(s.name, strnlen(s.name, sizeof s.name));
}

KEZ_REGISTER_TEST_RESET(g_netSlotsResetRegistered, Records, &ClearNetPlayerSlots);
