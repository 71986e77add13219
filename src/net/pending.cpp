// Stand-ins for the parts of the multiplayer network not built yet: the
// lobby's slot table and texts, and the slot bookkeeping of the
// acknowledgement protocols.
#include "net/net.h"

NetPlayerSlot g_NetPlayerSlot[kNetSlots];
NetGameState g_NetGameState;

void LoadNetworkTexts() {}

int32_t NetFindSlotById(int32_t playerId) {
    int32_t found = -1;
    for (int32_t i = 0; i < kNetSlots; ++i)
        if (g_NetPlayerSlot[i].playerId == playerId) found = i;
    return found;
}

int32_t NetMarkSlotDropped(int32_t slot) {
    if (slot < 0 || slot >= kNetSlots) return 0;
    NetPlayerSlot& s = g_NetPlayerSlot[slot];
    s.dropped = 1;
    s.awaitingAnswer = 0;
    s.state = kSlotClosed;
    s.playerId = 0;
    g_NetReply.arrived[slot] = g_NetReply.startBarrier[slot] = g_NetReply.barrier[slot] = 1;
    return 1;
}

int32_t NetSendReply(int32_t slot, int32_t subCode) {
    // An empty slot has no player: addressee 0 would mean everyone.
    if (slot < 0 || slot >= kNetSlots || g_NetPlayerSlot[slot].playerId == 0) return 1;
    const std::vector<uint8_t> p = NetMakeGeneric(subCode, g_NetGameState.ownSlot, NetNextSequence());
    NetSendPacket(NetLocalPlayerId(), g_NetPlayerSlot[slot].playerId, p.data(), int32_t(p.size()));
    return 1;
}
