// The network game's four player slots: who sits in each, whether he is
// still there, which side and uniform he chose and whether he left during
// play. The lobby and the network fill them; the rules, the animations and
// the game read them here directly. They are never saved or sent whole.
#pragma once
#include <cstdint>
#include <string>

constexpr int32_t kNetSlots = 4;
constexpr int32_t kSlotOpen = 1;
constexpr int32_t kSlotClosed = 2;   // also a player who dropped out
constexpr int32_t kSlotOccupied = 3;
struct NetPlayerSlot {
    int32_t dropped = 0;
    int32_t awaitingAnswer = 0;
    int32_t hasMap = 0;
    int32_t mapMatches = 0;
    char name[32] = {};
    int32_t state = kSlotOpen;
    int32_t playerId = 0;
    int32_t side = 0;
    // Set by the turn loop where a wait for this player's order found him
    // gone: unlike the dropped flag, which each machine raises when it
    // hears of the leave, this lies at the same point of the game on every
    // machine, so what the game decides on it stays alike everywhere.
    int32_t leftInPlay = 0;
};
extern NetPlayerSlot g_NetPlayerSlot[kNetSlots];   // this machine's own is g_NetOwnSlot

// Every slot open and empty again.
void ClearNetPlayerSlots();
// The name of the player in slot 0..3 (a network side is its player's
// slot); "" for an empty slot or any other number.
std::string NetSlotName(int32_t slot);
