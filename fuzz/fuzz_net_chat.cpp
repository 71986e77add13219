// Chat lines and system notices from peers, through the handlers the
// session's pump calls: chat in a mission goes to the control panel's chat
// list (the game's own HandleChatMacro, installed as the game installs it), chat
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

#include "fuzz_net_seat.h"
#include "fuzz_support.h"
#include "game/control_panel.h"
#include "menu/menu.h"
#include "net/lobby.h"
#include "net/net.h"
#include "net/qndplay.h"
#include "net/qnlm.h"
#include "net/qnnet.h"
#include "platform/platform.h"

using fuzznet::InLobby;
using fuzznet::InMission;
using fuzznet::Need;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QNLMQueueInit();
    fuzznet::InstallChattingGame();
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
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
                fuzznet::DrainInQueue();
            }
        }
        plat::ClearMessageBoxLog();
        fuzznet::NeedListsInBounds();
    }
    return 0;
}
