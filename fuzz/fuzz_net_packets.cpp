// Packet sequences from a peer into the receive dispatch: whatever arrives,
// the dispatch never reads past a packet, and the remote events it applies
// to the tables (the real appliers, under the sanitizers) stay inside them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_net_seat.h"
#include "fuzz_support.h"
#include "net/net.h"
#include "net/qnlm.h"
#include "platform/platform.h"

using fuzznet::Need;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QNLMQueueInit();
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
