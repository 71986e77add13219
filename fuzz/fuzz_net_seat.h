// What the network fuzz targets share: the seats of a network game as the
// peers' packets find them (this machine, id 2, in slot 0; a guest, id 3,
// in slot 1; the other two open), in a mission or in the lobby, the check
// that stops a run, and the game as the chat reaches it.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/control_panel.h"
#include "game/mission.h"
#include "menu/menu.h"
#include "net/lobby.h"
#include "net/net.h"
#include "net/qnlm.h"
#include "net/qndplay.h"
#include "net/qnnet.h"
#include "rules/tactical_screen.h"

namespace fuzznet {

// The chat lines reach the control panel's message list, as in the game.
class ChattingView final : public HeadlessTacticalView {
public:
    void ChatLine(const char* line, int16_t colour) override { ::HandleChatMacro(600, 5, line, colour, 0); }
};
inline void InstallChattingGame() {
    static ChattingView view;
    g_TacticalViewSeat.Use(&view);
}

inline void Need(bool ok) {
    if (!ok) std::abort();
}

inline void Seat(bool mission) {
    QNDPlayForgetSigns();
    for (auto& s : g_NetPlayerSlot) s = NetPlayerSlot{};
    g_NetPlayerSlot[0].playerId = 2;
    g_NetPlayerSlot[0].state = kSlotOccupied;
    g_NetPlayerSlot[1].playerId = 3;
    g_NetPlayerSlot[1].state = kSlotOccupied;
    g_NetPlayerSlot[2].state = kSlotOpen;
    g_NetPlayerSlot[3].state = kSlotOpen;
    g_NetOwnSlot = 0;
    g_NetGameState.netGame = 1;
    g_NetGameState.netMission = mission ? 1 : 0;
}

inline void InMission() {
    NetLobbyResetForTests();
    Seat(true);
}

inline void InLobby() {
    NetLobbyEnterForTests(true, 0);
    Seat(false);
}

// Takes what is left in the receive queue, as the game takes it, unread.
inline void DrainInQueue() {
    int32_t left = 0;
    QNLMInCount(&left);
    while (left > 0) {
        uint8_t drop[kLinkPayloadSize];
        int32_t length = sizeof drop, from = 0, to = 0, stamp = 0;
        if (QNNetReceive(drop, &length, &from, &to, &stamp) != 0) break;
        QNLMInCount(&left);
    }
}

// The chat list, the menu lists and the players' names within bounds.
inline void NeedListsInBounds() {
    Need(ChatLineCount() >= 0 && MenuListCount() < kMenuListCapacity);
    for (const NetPlayerSlot& s : g_NetPlayerSlot) Need(strnlen(s.name, sizeof s.name) < sizeof s.name);
}

}  // namespace fuzznet
