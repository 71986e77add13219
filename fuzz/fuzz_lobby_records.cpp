// Lobby records from any sender into the lobby's dispatch, on a host and on
// a guest with a small table of seated players and a session that knows
// them (no socket: what the lobby sends stays queued), so that a record
// naming a known player seats him: whatever arrives, slots and sides stay
// inside their tables, a seated player is one the session knows, and the
// map name stays terminated.
//
// Input (mkdata's lobby seeds): a mode byte (even: the host), then records:
// u8 size (60 + the byte modulo 16: 68 is a lobby record's), u8 sender
// (modulo 5: nobody, the host 2, the guest 3, the other guest 4, a
// stranger), the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "net/lobby.h"
#include "net/net.h"
#include "net/qndplay.h"
#include "net/qnlm.h"
#include "platform/net.h"
#include "platform/platform.h"

namespace {

void Need(bool ok) {
    if (!ok) std::abort();
}

bool Known(int32_t id) {
    for (const plat::NetPlayerInfo& p : QNDPlaySession()->Players())
        if (p.id == id) return true;
    return false;
}

// Players 2 (the host), 3 and 4 seated; slot 3 open. The session is the
// host's (knowing guest 3) or guest 3's (knowing the host and guest 4).
void Seat(bool host) {
    if (!QNDPlaySession()) QNDPlayCreate();
    QNDPlaySession()->OpenSocketlessForTests(host);
    NetLobbyResetForTests();
    NetLobbyEnterForTests(host, 2);
    const int32_t ids[3] = {2, 3, 4};
    for (int32_t s = 0; s < 3; ++s) {
        g_NetPlayerSlot[s].playerId = ids[s];
        g_NetPlayerSlot[s].state = kSlotOccupied;
        std::memcpy(g_NetPlayerSlot[s].name, "P", 2);
    }
    g_NetPlayerSlot[3].state = kSlotOpen;
    g_NetOwnSlot = host ? 0 : 1;
    g_NetGameState.netGame = 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QNLMQueueInit();
    fuzzsupport::QuietOutput();
    QNDPlayCreate();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    // First byte: host (even) or guest. Then records: u8 size (around the
    // lobby record's 68 bytes), u8 sender (nobody, the host, a guest, the
    // other guest, a stranger), then the bytes.
    if (size < 1) return 0;
    Seat((data[0] & 1) == 0);
    static const int32_t senders[5] = {0, 2, 3, 4, 77};
    size_t at = 1;
    for (int records = 0; at + 2 <= size && records < 64; ++records) {
        size_t n = size_t(60 + data[at] % 16);
        const int32_t from = senders[data[at + 1] % 5];
        at += 2;
        std::vector<uint8_t> r(n, 0);
        const size_t have = n < size - at ? n : size - at;
        std::memcpy(r.data(), data + at, have);
        at += have;
        plat::SetMessageBoxScript({1});
        int32_t seated[kNetSlots];
        for (int32_t slot = 0; slot < kNetSlots; ++slot) seated[slot] = g_NetPlayerSlot[slot].playerId;
        const int32_t rc = NetLobbyDispatch(r.data(), int32_t(r.size()), from);
        Need(rc == 1 || rc == 2 || rc == 3);
        Need(g_NetOwnSlot >= 0 && g_NetOwnSlot < kNetSlots);
        Need(strnlen(g_NetGameState.mapName, sizeof g_NetGameState.mapName) < sizeof g_NetGameState.mapName);
        for (const NetPlayerSlot& s : g_NetPlayerSlot) {
            Need(s.side >= 0 && s.side <= 3);
            Need(s.state >= kSlotOpen && s.state <= kSlotOccupied);
            Need(strnlen(s.name, sizeof s.name) < sizeof s.name);
        }
        // A record seats only a player the session knows.
        const bool open = QNDPlaySession() && QNDPlaySession()->IsOpen();
        for (int32_t slot = 0; slot < kNetSlots; ++slot)
            if (open && g_NetPlayerSlot[slot].state == kSlotOccupied && g_NetPlayerSlot[slot].playerId != seated[slot])
                Need(Known(g_NetPlayerSlot[slot].playerId));
    }
    NetLobbyResetForTests();
    return 0;
}
