// Packet sequences from a peer into the receive dispatch: whatever arrives,
// nothing the game is handed lies outside its tables, and the dispatch
// never reads past a packet.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_net_seat.h"
#include "fuzz_support.h"
#include "net/net.h"
#include "net/qnlm.h"
#include "platform/platform.h"

namespace {

using fuzznet::Need;
bool Cell(int32_t x, int32_t y, int32_t l) { return x >= 0 && x < 130 && y >= 0 && y < 100 && l >= 0 && l < 7; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QNLMQueueInit();
    fuzzsupport::QuietOutput();
    NetHooks.MainDrawCount = [] { return int32_t(0); };
    NetHooks.ClearMeshItemAt = [](int32_t s, int32_t l, int32_t i) { Need(s >= 0 && s < 40 && l >= 0 && l < 8 && i >= 0 && i < 1700); };
    NetHooks.SetCharHeldItem = [](int32_t s, int32_t i) { Need(s >= 0 && s < 40 && i >= -1 && i < 1700); };
    NetHooks.SetCellCanister = [](int32_t x, int32_t y, int32_t l, int32_t v) { Need(Cell(x, y, l) && (v == 0 || v == 1)); };
    NetHooks.SetCellCodeGroup = [](int32_t x, int32_t y, int32_t l, int32_t g, int32_t v) {
        Need(Cell(x, y, l) && g >= 0 && g < 4 && v >= 0 && v < 16);
    };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Records: u16 size, u8 sender (0 to 3: nobody, the host, the guest, a stranger), then the bytes.
    fuzznet::Seat(true);
    static const int32_t senders[4] = {9, 2, 3, 77};
    size_t at = 0;
    int posted = 0;
    while (at + 3 <= size && posted < 60) {
        size_t n = size_t(data[at] | data[at + 1] << 8) % (kLinkPayloadSize + 1);
        const int32_t from = senders[data[at + 2] % 4];
        at += 3;
        if (n > size - at) n = size - at;
        std::vector<uint8_t> m(data + at, data + at + n);
        at += n;
        if (m.size() < 4) m.resize(4, 0);
        if (QNLMPostReceived(m.data(), int32_t(m.size()), from, 2) == 0) ++posted;
    }
    {
        // Every refused packet drops its sender with a line on standard error.
        fuzzsupport::QuietStderr quiet;
        for (int i = 0; i < 200; ++i) {
            plat::SetMessageBoxScript({1});
            if (NetReceivePacket() == -22) break;
        }
    }
    plat::ClearMessageBoxLog();
    int32_t left = 0;
    QNLMInCount(&left);
    Need(left == 0);
    int32_t side;
    uint8_t record[kTeamRecordSize];
    while (NetTakePendingAction(&side, record)) Need(side >= 0 && side < kNetSlots);
    return 0;
}
