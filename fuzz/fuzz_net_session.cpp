// The session layer on what peers send: the frames of one session's links
// handled as its I/O thread handles them (HELLO of each purpose, LINKED,
// PEER_JOINING, PLAYER_ADDED and PLAYER_REMOVED, USER, PING, DROPPED, BYE), as the
// host or as a guest; the SESSION reply Enumerate reads and the WELCOME list
// Join reads. What the session hands on (the players created and destroyed
// with the names peers gave, their payloads) goes through the game's sink
// and pump to the system notice and chat handlers, in the lobby or in a
// mission. Whatever arrives: every frame the session queues in reply is one
// its peers take (a WELCOME it sends is one Join reads), names stay short
// and printable, and every list stays within its bounds.
//
// The first byte picks the form: 0 the host's links, 1 a guest's, 2 a
// SESSION body, 3 a WELCOME body (then the rest is the body). For the links
// the rest is chunks: u8 link (0 a link that has just connected, 1 the
// guest or the host, 2 the other player), u16 length, the bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_net_seat.h"
#include "fuzz_support.h"
#include "game/control_panel.h"
#include "menu/menu.h"
#include "net/lobby.h"
#include "net/net.h"
#include "net/qndplay.h"
#include "net/qnlm.h"
#include "platform/net.h"
#include "platform/platform.h"

namespace {

using fuzznet::Need;

plat::NetOptions Options() {
    plat::NetOptions o;
    std::memset(o.application.b, 'K', sizeof o.application.b);
    return o;
}

bool NameFits(const std::string& name) {
    if (name.empty() || name.size() > 31) return false;
    for (unsigned char c : name)
        if (c < 0x20) return false;
    return true;
}

// Every frame the session queued parses as a frame its peers take; its
// WELCOME and SESSION replies are ones Join and Enumerate accept.
void CheckQueued(const std::vector<uint8_t>& queued) {
    plat::NetFrameParser in;
    in.Feed(queued.data(), queued.size());
    uint8_t kind;
    const uint8_t* body;
    size_t size;
    for (;;) {
        const plat::NetFrameParser::Status st = in.Next(&kind, &body, &size);
        if (st == plat::NetFrameParser::kNeedMore) break;
        Need(st == plat::NetFrameParser::kFrame);
        if (kind == plat::kFrameWelcome) {
            plat::NetWelcome w;
            Need(plat::NetReadWelcome(body, size, &w));
        } else if (kind == plat::kFrameSession) {
            plat::NetSessionInfo info;
            Need(plat::NetReadSessionFrame(body, size, &info));
        }
    }
    Need(in.Buffered() == 0);
}

// The records through the game's sink and pump: notices reach the system
// handler, payloads the in-queue, chat the chat handler.
void Deliver(const std::vector<plat::NetRecord>& records, bool mission) {
    if (mission) fuzznet::InMission();
    else fuzznet::InLobby();
    for (const plat::NetRecord& r : records) {
        if (r.kind != plat::NetRecordKind::User) Need(r.player != 0 || r.kind == plat::NetRecordKind::SessionLost);
        if (r.kind == plat::NetRecordKind::PlayerCreated || r.kind == plat::NetRecordKind::PlayerDestroyed)
            Need(NameFits(r.name));
        if (!QNDPlayReceiveRecord(nullptr, r)) break;   // no room: the session would wait
    }
    // The pump hands the notices at the queue's head to the system handler
    // and chat to the chat handler; the receive step takes the next record.
    plat::SetMessageBoxScript({1});
    QNDPlayPumpTick();
    NetReceivePacket();
    fuzznet::DrainInQueue();
    plat::ClearMessageBoxLog();
    fuzznet::NeedListsInBounds();
}

std::vector<uint8_t> Frame(uint8_t kind, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> f;
    plat::NetAppendFrame(&f, kind, body.data(), body.size());
    return f;
}

std::vector<uint8_t> Hello(uint8_t purpose, const char* name) {
    std::vector<uint8_t> h(88, 0);
    std::memcpy(h.data(), "KEZN", 4);
    h[4] = 1;
    h[6] = purpose;
    std::memset(h.data() + 8, 'K', 16);
    h[52] = 0x40;   // a listening port
    std::strncpy(reinterpret_cast<char*>(h.data() + 56), name, 31);
    return Frame(plat::kFrameHello, h);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QNLMQueueInit();
    fuzznet::InstallChattingGame();
    g_QNDPlayCallbackTable.systemHandler = NetSystemMessageHandler;
    g_QNDPlayCallbackTable.chatHandler = NetChatHandler;
    g_QNDPlayCallbackTable.pumpSystemGate = [] { return int32_t(1); };
    // The base: a joiner's HELLO is welcomed with a WELCOME a joiner reads;
    // its LINKED and the seated guest's word that it took the joiner's link
    // (the joiner is id 4) make it a player, named as it asked.
    const std::vector<plat::NetFeedChunk> join = {{plat::kFeedNewLink, Hello(2, "Bert")},
                                                  {plat::kFeedNewLink, Frame(plat::kFrameLinked, {})},
                                                  {plat::kFeedFirstPeer, Frame(plat::kFramePeerLinked, {4, 0, 0, 0})}};
    const plat::NetFeedOutcome out = plat::NetSessionFeedForTests(Options(), true, join);
    if (out.frames != 3 || out.records.size() != 1 || out.records[0].name != "Bert" || out.players != 3) {
        std::fprintf(stderr, "net session: the base join is refused\n");
        std::abort();
    }
    CheckQueued(out.queued);
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    uint8_t mode = 0;
    if (!fuzzsupport::TakeMode(&data, &size, &mode)) return 0;
    MenuResetForTests();
    ResetControlPanelForTests();
    switch (mode % 4) {
        case 2: {
            const std::vector<uint8_t> body(data, data + size);
            plat::NetSessionInfo info;
            if (plat::NetReadSessionFrame(body.data(), body.size(), &info))
                Need(info.maxPlayers >= 1 && info.maxPlayers <= 16 && info.currentPlayers <= info.maxPlayers &&
                     NameFits(info.name));
            return 0;
        }
        case 3: {
            const std::vector<uint8_t> body(data, data + size);
            plat::NetWelcome w;
            if (plat::NetReadWelcome(body.data(), body.size(), &w)) {
                Need(w.entries.size() <= 15 && NameFits(w.desc.name));
                for (const plat::NetWelcomeEntry& e : w.entries) Need(e.id != 0 && e.id != w.myId && NameFits(e.name));
            }
            return 0;
        }
        default: break;
    }
    std::vector<plat::NetFeedChunk> chunks;
    size_t at = 0;
    while (at + 3 <= size && chunks.size() < 32) {
        plat::NetFeedChunk c;
        c.link = plat::NetFeedLink(data[at] % 3);
        size_t n = size_t(data[at + 1] | data[at + 2] << 8);
        at += 3;
        if (n > size - at) n = size - at;
        c.bytes.assign(data + at, data + at + n);
        at += n;
        chunks.push_back(std::move(c));
    }
    const plat::NetFeedOutcome out = plat::NetSessionFeedForTests(Options(), mode % 4 == 0, chunks);
    Need(out.players >= 1 && out.players <= 16 && out.pending >= 0);
    CheckQueued(out.queued);
    Deliver(out.records, (mode & 4) != 0);
    return 0;
}
