// Chat lines and system notices from peers, through the handlers the
// session's pump calls: chat in a mission goes to the control panel's chat
// list (the game's own HandleChatMacro, hooked as the game hooks it), chat
// in the lobby to the lobby's chat windows, and system notices (a player
// created or destroyed, with the peer's name; the session lost; a new host)
// both from the pump and through the receive queue with sender 0, in a
// mission and in the lobby. Whatever arrives, nothing reads past a message
// and every list stays within its bounds.
//
// Records: u8 kind, u8 sender (0-3: the host, a guest, a stranger, nobody),
// u16 length, then the message (a chat line's type word first; a notice's
// type, player id and name as the session writes them).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/control_panel.h"
#include "menu/menu.h"
#include "net/lobby.h"
#include "net/net.h"
#include "net/qndplay.h"
#include "net/qnlm.h"
#include "net/qnnet.h"
#include "platform/platform.h"

namespace {

void Need(bool ok) {
    if (!ok) std::abort();
}

void Seat() {
    for (auto& s : g_NetPlayerSlot) s = NetPlayerSlot{};
    g_NetPlayerSlot[0].playerId = 2;
    g_NetPlayerSlot[0].state = kSlotOccupied;
    g_NetPlayerSlot[1].playerId = 3;
    g_NetPlayerSlot[1].state = kSlotOccupied;
    g_NetPlayerSlot[2].state = kSlotOpen;
    g_NetPlayerSlot[3].state = kSlotOpen;
    g_NetGameState.ownSlot = 0;
    g_NetGameState.netGame = 1;
}

void InMission() {
    NetLobbyResetForTests();
    Seat();
    g_NetGameState.netMission = 1;
}

void InLobby() {
    NetLobbyEnterForTests(true, 0);
    Seat();
    g_NetGameState.netMission = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QNLMQueueInit();
    NetHooks.HandleChatMacro = [](const char* line) { HandleChatMacro(600, 5, line, -1, 0); };
    NetHooks.NetLobbyPlayerJoined = NetLobbyPlayerJoined;
    NetHooks.NetLobbyPlayerLeft = NetLobbyPlayerLeft;
    NetHooks.NetLobbyShowChat = [](int32_t id, const char* text) { NetLobbyShowChat(id, text); };
    NetHooks.MainDrawCount = [] { return int32_t(0); };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int32_t senders[4] = {2, 3, 77, 0};
    MenuResetForTests();
    ResetControlPanelForTests();
    size_t at = 0;
    int records = 0;
    while (at + 4 <= size && records++ < 40) {
        const uint8_t kind = data[at] % 6;
        const int32_t from = senders[data[at + 1] % 4];
        size_t n = size_t(data[at + 2] | data[at + 3] << 8) % (kChatMessageSize + 8);
        at += 4;
        if (n > size - at) n = size - at;
        // The message in a buffer of its own size, so a read past it is seen.
        std::vector<uint8_t> m(data + at, data + at + n);
        at += n;
        switch (kind) {
            case 0: InMission(); NetChatHandler(m.data(), int32_t(m.size()), from, 0); break;
            case 1: InLobby(); NetChatHandler(m.data(), int32_t(m.size()), from, 0); break;
            case 2: InMission(); NetSystemMessageHandler(m.data(), int32_t(m.size()), 0, 0); break;
            case 3: InLobby(); NetSystemMessageHandler(m.data(), int32_t(m.size()), 0, 0); break;
            default: {
                // A notice that waits in the receive queue behind nothing.
                (kind == 4 ? InMission : InLobby)();
                if (m.size() < 4) m.resize(4, 0);
                if (QNLMPostReceived(m.data(), int32_t(m.size()), 0, 2) != 0) break;
                plat::SetMessageBoxScript({1});
                NetReceivePacket();
                int32_t left = 0;
                QNLMInCount(&left);
                while (left > 0) {
                    uint8_t drop[kLinkPayloadSize];
                    int32_t length = sizeof drop, f = 0, to = 0, stamp = 0;
                    if (QNNetReceive(drop, &length, &f, &to, &stamp) != 0) break;
                    QNLMInCount(&left);
                }
            }
        }
        plat::ClearMessageBoxLog();
        Need(ChatLineCount() >= 0 && MenuListCount() < kMenuListCapacity);
        for (const NetPlayerSlot& s : g_NetPlayerSlot) Need(strnlen(s.name, sizeof s.name) < sizeof s.name);
    }
    return 0;
}
