// Packet sequences from peers into the receive dispatch, in every phase of
// a network mission and from every seat: whatever arrives, nothing the game
// is handed lies outside its tables, the dispatch never reads past a
// packet, and no peer touches what is not his: this machine's own side's
// soldiers, their placements, roster flags and items stay as they were,
// and no event or order reaches one of them.
//
// Input (mkdata's NetPacketWorld and its seeds): a mode byte (phase, own
// slot, whose turn of the hand-round it is), then packets: u16 size, u8
// sender, the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_net_seat.h"
#include "fuzz_support.h"
#include "map/characters.h"
#include "mkdata/mkdata.h"
#include "net/net.h"
#include "net/qnlm.h"
#include "platform/platform.h"
#include "records/item_codec.h"
#include "records/items.h"
#include "records/soldier_codec.h"

namespace {

using fuzznet::Need;
bool Cell(int32_t x, int32_t y, int32_t l) { return x >= 0 && x < 130 && y >= 0 && y < 100 && l >= 0 && l < 7; }

int32_t g_own = 0;

bool OwnSoldier(int32_t s) { return s >= 8 * g_own && s < 8 * g_own + 8; }
bool OwnItem(int32_t item) {
    const ItemInstance* it = ItemAt(item);
    return it && it->locKind == kItemCarried && OwnSoldier(it->location);
}

// Everything of this machine's own side, as bytes.
std::vector<uint8_t> OwnSide() {
    std::vector<uint8_t> out;
    for (int32_t s = 8 * g_own; s < 8 * g_own + 8; ++s) {
        uint8_t rec[kMsnCharBytes];
        EncodeMsnChar(g_MsnChar[s], rec);
        out.insert(out.end(), rec, rec + sizeof rec);
        uint8_t p[kPlacementSize];
        NetEncodePlacement(s, p);
        out.insert(out.end(), p, p + sizeof p);
        out.push_back(uint8_t(g_PlayerRosterFlags[s]));
    }
    for (int32_t i = 0; i < kItemInstances; ++i)
        if (OwnItem(i)) {
            uint8_t rec[kItemRecordBytes];
            EncodeItemRecord(g_ItemTable[i], rec);
            out.insert(out.end(), rec, rec + sizeof rec);
        }
    return out;
}

// The remote events run the real appliers (under the sanitizers); the one
// that still goes through the game's exchange screen is checked here.
class CheckingExchange final : public HeadlessExchangeScreen {
public:
    void PlaceCanister(int32_t i, int32_t x, int32_t y, int32_t l) override {
        Need(i >= 0 && i < 1700 && !OwnItem(i) && Cell(x, y, l));
    }
};
CheckingExchange g_checkingExchange;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QNLMQueueInit();
    fuzzsupport::QuietOutput();
    g_ExchangeScreenSeat.Use(&g_checkingExchange);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    g_own = mkdata::NetPacketInputOwnSlot(mode);
    // Four players in slots 0 to 3 (ids 2 to 5), this machine in its own.
    fuzznet::Seat(true);
    for (int32_t s = 0; s < kNetSlots; ++s) {
        g_NetPlayerSlot[s] = NetPlayerSlot{};
        g_NetPlayerSlot[s].playerId = 2 + s;
        g_NetPlayerSlot[s].state = kSlotOccupied;
    }
    g_NetOwnSlot = g_own;
    NetSetMissionPhase(mkdata::NetPacketInputPhase(mode));
    NetSetHandTurn(mkdata::NetPacketInputHandTurn(mode));
    mkdata::NetPacketWorld();
    const std::vector<uint8_t> own = OwnSide();
    // Packets: u16 size, u8 sender (0 a stranger, 1 + slot that slot's
    // player; this machine never hears itself), then the bytes.
    size_t at = 1;
    int posted = 0;
    while (at + 3 <= size && posted < 60) {
        size_t n = size_t(data[at] | data[at + 1] << 8) % (kLinkPayloadSize + 1);
        const int32_t pick = data[at + 2] % 5;
        const int32_t from = pick == 0 || pick - 1 == g_own ? 77 : 2 + pick - 1;
        at += 3;
        if (n > size - at) n = size - at;
        std::vector<uint8_t> m(data + at, data + at + n);
        at += n;
        if (m.size() < 4) m.resize(4, 0);
        if (QNLMPostReceived(m.data(), int32_t(m.size()), from, 2 + g_own) == 0) ++posted;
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
    Need(OwnSide() == own);
    int32_t side;
    uint8_t record[kTeamRecordSize];
    while (NetTakePendingAction(&side, record)) Need(side >= 0 && side < kNetSlots && side != g_own);
    // What the turns would take, taken, so the next input starts empty:
    // each player's remote events applied where his orders stand.
    {
        fuzzsupport::QuietStderr quiet;
        for (int32_t s = 0; s < kNetSlots; ++s)
            if (s != g_own) NetApplyEventsOf(s);
    }
    Need(OwnSide() == own);
    {
        fuzzsupport::QuietStderr quiet;
        for (int32_t s = 0; s < kNetSlots; ++s) {
            int16_t step = 0;
            while (NetTakeStepResultOf(s, &step)) Need(step == 0 || step == 1);
            plat::SetMessageBoxScript({1, 1, 1, 1, 1, 1, 1, 1});
            while (NetCompareRandomCheck(s) != -1) {}
        }
    }
    plat::ClearMessageBoxLog();
    NetForgetMissionQueues();
    return 0;
}
