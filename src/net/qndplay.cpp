// The session layer as the game sees it. The session's I/O thread only
// queues: user messages and system notices go to the link manager's
// in-queue, chat lines to a chat queue; the main thread acts on them.
#include "net/qndplay.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "core/log.h"
#include "core/texts.h"
#include "net/connect_screen.h"
#include "net/net.h"
#include "net/qnlm.h"
#include "net/qnnet.h"
#include "platform/platform.h"
#include "platform/wait_source.h"

QNDPlayCallbacks g_QNDPlayCallbackTable;
namespace {
MenuConnectionScreen g_menuConnectionScreen;
}  // namespace
ImplSeat<IConnectionScreen> g_ConnectionScreenSeat{g_menuConnectionScreen};

namespace {

// A chat line as the main thread receives it: its sender and its text.
struct ChatLine {
    int32_t from;
    int32_t to;
    std::string text;
};
constexpr size_t kChatQueueLimit = 100;

constexpr plat::NetGuid kApplication{{0x4b, 0x45, 0x5a, 0x52, 0x65, 0x6c, 0x2d, 0x6e, 0x65, 0x74, 0x2d, 0x67, 0x61,
                                      0x6d, 0x65, 0x31}};
constexpr plat::NetGuid kTcpProvider{{0x54, 0x43, 0x50, 0x2f, 0x49, 0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}};

QNDPlayState g_state;
std::unique_ptr<plat::NetSession> g_session;
plat::NetOptions g_options;
bool g_optionsSet = false;
bool g_inLobby = false;
std::mutex g_chatMutex;
std::deque<ChatLine> g_chat;
// Wakes the main thread for what the receive side queued. One wake message
// waits at a time; it is posted again whenever none waits, so a record that
// arrives while the main thread takes the previous one's message is never
// left without one (the pump would sleep until its next tick).
void WakeMainThread() {
    plat::Msg m;
    if (!plat::PeekMessage(&m, 0, plat::WM_NETRECEIVED, plat::WM_NETRECEIVED, false))
        plat::PostMessage(plat::kMainWindow, plat::WM_NETRECEIVED, 0, 0);
}

// A chat line's text: up to its terminator, at most 512 characters, control
// bytes shown as '?'.
std::string ChatText(const uint8_t* data, size_t size) {
    std::string t;
    for (size_t i = 4; i < size && i < 4 + size_t(kChatTextSize) && data[i]; ++i)
        t.push_back(data[i] < 0x20 ? '?' : char(data[i]));
    return t;
}

void CopyName(char* out, size_t size, const char* in, int32_t* length) {
    std::snprintf(out, size, "%s", in ? in : "");
    if (length) *length = int32_t(std::strlen(out));
}

int32_t Fail(const char* label, int32_t code) { return QNDPlayFail(label, code); }

}  // namespace

namespace {
// The signs of life each player sent within the current span of the silence
// limit. The sink runs on one thread at a time, but not always the same one.
struct SignCount {
    int32_t player = 0;
    uint64_t since = 0;
    uint32_t count = 0;
    bool waits = false;   // his last sign said his answers wait for a player
};
std::mutex g_signMutex;
std::vector<SignCount> g_signs;

// Takes note of a sign of life from the player; whether it is within its
// budget.
bool SignWithinBudget(int32_t player, bool waits) {
    std::lock_guard<std::mutex> lock(g_signMutex);
    const uint64_t now = plat::NetNowMs();
    auto it = std::find_if(g_signs.begin(), g_signs.end(), [player](const SignCount& c) { return c.player == player; });
    if (it == g_signs.end()) {
        if (g_signs.size() >= 64) g_signs.erase(g_signs.begin());
        g_signs.push_back({player, now, 0, false});
        it = g_signs.end() - 1;
    }
    if (now - it->since >= NetGetTimeouts().silenceMs) {
        it->since = now;
        it->count = 0;
    }
    if (++it->count > kNetSignsOfLifeBudget) return false;
    it->waits = waits;
    return true;
}

}  // namespace

void QNDPlayForgetSigns() {
    std::lock_guard<std::mutex> lock(g_signMutex);
    g_signs.clear();
}

bool QNDPlayPlayerWaits(int32_t player) {
    std::lock_guard<std::mutex> lock(g_signMutex);
    for (const SignCount& c : g_signs)
        if (c.player == player) return c.waits;
    return false;
}

// The session's sink, on its I/O thread. False: no room now; the record is
// offered again once the main thread made room.
bool QNDPlayReceiveRecord(void*, const plat::NetRecord& r) {
    if (r.kind == plat::NetRecordKind::User) {
        int32_t type = 0;
        std::memcpy(&type, r.data.data(), 4);
        // A sign of life carries nothing: the session heard it (its sender is
        // not silent), and it waits in no queue. Past its budget it is
        // queued as any packet, and the dispatch refuses it.
        const int32_t sub = r.data.size() == kNetHeaderSize ? NetGetS32(r.data.data() + 4) : 0;
        if (type == PKT_GENERIC && (sub == NET_GEN_ALIVE || sub == NET_GEN_WAITING) &&
            SignWithinBudget(r.from, sub == NET_GEN_WAITING))
            return true;
        if (type == 2 || type == 3) {
            if (r.data.size() < 5 || r.data.size() > size_t(kChatMessageSize)) {
                std::fprintf(stderr, "net: chat line of %zu bytes from player %d refused\n", r.data.size(), r.from);
                if (g_session) g_session->DropPlayer(r.from);
                return true;
            }
            std::lock_guard<std::mutex> lock(g_chatMutex);
            if (g_chat.size() >= kChatQueueLimit) return false;
            g_chat.push_back({r.from, r.to, ChatText(r.data.data(), r.data.size())});
        } else if (QNLMPostReceived(r.data.data(), int32_t(r.data.size()), r.from, r.to) == -51) {
            return false;
        }
        WakeMainThread();
        return true;
    }
    uint8_t m[kNetSysMessageSize] = {};
    int32_t type = r.kind == plat::NetRecordKind::PlayerCreated     ? kNetSysCreatePlayer
                   : r.kind == plat::NetRecordKind::PlayerDestroyed ? kNetSysDestroyPlayer
                   : r.kind == plat::NetRecordKind::HostMigrated    ? kNetSysHost
                   : r.kind == plat::NetRecordKind::DroppedBy       ? kNetSysDroppedBy
                                                                    : kNetSysSessionLost;
    std::memcpy(m, &type, 4);
    std::memcpy(m + 4, &r.player, 4);
    if (r.kind == plat::NetRecordKind::DroppedBy)
        std::memcpy(m + 8, &r.value, 4);
    else
        std::memcpy(m + 8, r.name.data(), std::min<size_t>(r.name.size(), 31));
    if (QNLMPostReceived(m, int32_t(sizeof m), 0, 0) == -51) return false;
    WakeMainThread();
    return true;
}

int32_t QNDPlayFail(const char* label, int32_t code) {
    ShowNetError(label, NetErrorToDP(code));
    return code;
}

const plat::NetGuid& QNDPlayApplicationGuid() { return kApplication; }
const plat::NetGuid& QNDPlayTcpProvider() { return kTcpProvider; }
int32_t QNDPlayGetUserValue() { return g_state.userValue; }
QNDPlayConnection* QNDPlayGetConnection() { return &g_state.connection; }
const plat::NetSessionInfo* QNDPlayGetSessionDesc(int32_t refresh) {
    if (refresh && g_session && g_session->IsOpen()) g_session->GetInfo(&g_state.desc);
    return &g_state.desc;
}
QNDPlayState* QNDPlayGetState() { return &g_state; }
plat::NetSession* QNDPlaySession() { return g_session.get(); }
void QNDPlaySetOptions(const plat::NetOptions& options) {
    g_options = options;
    g_optionsSet = true;
}

int32_t QNDPlayCreate() {
    if (g_session) return 0;
    plat::NetOptions o = g_optionsSet ? g_options : plat::NetOptions{};
    o.application = kApplication;
    // The links' time-out is the game's one silence limit's.
    o.linkTimeoutMs = plat::NetLinkTimeoutMs(NetGetTimeouts().silenceMs);
    o.pingIdleMs = plat::NetPingIdleMs(NetGetTimeouts().silenceMs);
    QNDPlayForgetSigns();
    g_session = std::make_unique<plat::NetSession>(o);
    g_session->SetSink(QNDPlayReceiveRecord, nullptr);
    g_state.session = g_session.get();
    return 0;
}

int32_t QNDPlayQueryInterface() {
    if (g_session) return 0;
    LOG_ERR("QNDPlay - QueryInterface()");
    return -14;
}

int32_t CreateLobby() {
    g_inLobby = true;
    return 0;
}

int32_t QNDPlayLobbyExists() { return g_inLobby ? 1 : 0; }

int32_t DestroyDirectPlayInterface(ConnectionSetup* dialog) {
    if (dialog) {
        dialog->sessions.clear();
        dialog->joinToggle = 0;
    }
    if (g_session) g_session->Close();
    g_state.connection.playerId = 0;
    return 0;
}

int32_t QNDPlayStartReceiveThread(QNDPlayConnection* connection, int32_t clear) {
    if (clear && !connection->dedicatedServer) *connection = QNDPlayConnection{};
    // A fresh session object each start: nothing of a previous one lingers.
    g_session.reset();
    g_state.session = nullptr;
    return QNDPlayCreate() == 0 ? 0 : -20;
}

int32_t QNDPlayRelease() {
    g_inLobby = false;
    QNDPlayForgetLocalData();
    if (!g_session) return 0;
    g_session->Close();
    g_state.connection.playerId = 0;
    return 0;
}

int32_t QNDPlayStopReceiveThread() {
    if (!g_session) return 0;
    QNDPlayRelease();
    g_session.reset();
    g_state.session = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_chatMutex);
        g_chat.clear();
    }
    return 0;
}

namespace {
// What both starts do first: fresh state (a dedicated server's connection
// block survives) and a new session object.
bool PrepareStart(plat::Wnd owner, int32_t userValue) {
    g_state.owner = owner;
    g_state.userValue = userValue;
    g_state.desc = plat::NetSessionInfo{};
    if (!g_state.connection.dedicatedServer) g_state.connection = QNDPlayConnection{};
    g_state.host = 0;
    g_state.setup = ConnectionSetup{};
    if (QNDPlayStartReceiveThread(&g_state.connection, 1) != 0) return false;
    return true;
}
}  // namespace

int32_t QNDPlayStart(plat::Wnd owner, int32_t userValue) {
    if (!PrepareStart(owner, userValue)) return 0;
    ConnectionEnum(&g_state.setup);
    const bool connected = ConnectionScreen().ConnectGetInfo(&g_state.setup) == 1;
    if (!connected || g_state.connection.playerId == 0) {
        QNDPlayStopReceiveThread();
        return 0;
    }
    return g_state.connection.playerId;
}

int32_t QNDPlayStartFromLobby(plat::Wnd owner, int32_t userValue) {
    // A second launch while connected is refused and leaves the running
    // session alone.
    if (g_session && g_session->IsOpen() && g_inLobby) {
        ConnectViaLobby();
        return 0;
    }
    if (!PrepareStart(owner, userValue)) return 0;
    if (ConnectViaLobby() != 0) {
        QNDPlayStopReceiveThread();
        return 0;
    }
    return g_state.connection.playerId;
}

int32_t ConnectViaLobby() {
    if (g_session && g_session->IsOpen() && g_inLobby) {
        LOG_ERR("QNDPlay - Already Initialized?");
        return -2;
    }
    CreateLobby();
    int32_t rc = plat::NetLobbyGetSettings(nullptr);
    if (rc != plat::kNetBufferTooSmall) {
        // Not started by a lobby is the usual case, and no failure to report.
        if (rc != plat::kNetNotLobbied) ShowNetError("ConnectViaLobby() - GetConnectionSettings size", NetErrorToDP(rc));
        QNDPlayStopReceiveThread();
        return -5;
    }
    plat::NetLobbySettings settings;
    rc = plat::NetLobbyGetSettings(&settings);
    if (rc != 0) {
        QNDPlayStopReceiveThread();
        return Fail("ConnectViaLobby() - GetConnectionSettings", rc);
    }
    settings.flags = plat::kNetFlagKeepAlive | plat::kNetFlagMigrateHost;
    settings.maxPlayers = 16;
    rc = plat::NetLobbySetSettings(settings);
    if (rc != 0) {
        QNDPlayStopReceiveThread();
        return Fail("ConnectViaLobby() - SetConnectionSettings", rc);
    }
    if (QNDPlayCreate() != 0) return -14;
    QNDPlayConnection& c = g_state.connection;
    const bool server = c.dedicatedServer != 0;
    CopyName(c.shortName, sizeof c.shortName, server ? "SERVER" : settings.playerName.c_str(), &c.shortNameLength);
    CopyName(c.longName, sizeof c.longName, "", &c.longNameLength);
    rc = settings.host ? g_session->Host(settings.sessionName, c.shortName, server, settings.port, settings.maxPlayers)
                       : g_session->Join(settings.address, nullptr, c.shortName, 10000);
    if (rc == 0 && settings.host) rc = g_session->SetFlags(settings.flags);
    if (rc != 0) {
        QNDPlayStopReceiveThread();
        return Fail("ConnectViaLobby() - Connect", rc);
    }
    if (PlayerCreate(&c) != 0) {
        QNDPlayStopReceiveThread();
        return Fail("QNDPlay - ConnectViaLobby() - CreatePlayer", -8);
    }
    g_state.host = settings.host ? 1 : 0;
    g_session->GetInfo(&g_state.desc);
    return 0;
}

int32_t QNDPlayStop() {
    QNDPlayStopReceiveThread();
    g_state.host = 0;
    return 1;
}

int32_t QNDPlayIsHost() {
    // Host migration is known to the session the moment it happens.
    if (g_session && g_session->IsOpen()) return g_session->IsHost() ? 1 : 0;
    return g_state.host;
}

int32_t ServiceEnumCB(ConnectionSetup* setup, const plat::NetGuid& guid, const char* name) {
    if (setup->services.size() >= 9) {
        LOG_ERR("ServiceEnumCB - Too many services!");
        return 0;
    }
    ServiceEntry e{};
    std::snprintf(e.name, sizeof e.name, "%s", name);
    e.guid = guid;
    setup->services.push_back(e);
    return 1;
}

int32_t ConnectionEnum(ConnectionSetup* setup) {
    // One provider: links are made to typed addresses, so nothing that
    // finds sessions by broadcast is offered.
    char name[64] = {};
    NetTableText(286, name, sizeof name);
    ServiceEnumCB(setup, kTcpProvider, name);
    setup->addressKind = 3;
    setup->addressFlags = 1;
    setup->noResend = 1;
    return 0;
}

// Whether a session found would take a player now: joining on, not full.
static bool SessionTakesPlayers(const plat::NetSessionInfo& info) {
    return (info.flags & plat::kNetFlagJoinDisabled) == 0 && info.currentPlayers < info.maxPlayers;
}

int32_t SessionEnumCB(ConnectionSetup* setup, const plat::NetSessionInfo& info) {
    if (setup->sessions.size() >= 9) {
        LOG_ERR("SessionEnumCB - Too many sessions!");
        return 0;
    }
    SessionEntry e{};
    std::snprintf(e.name, sizeof e.name, "%s", info.name.c_str());
    e.instance = info.instance;
    setup->sessions.push_back(e);
    return 1;
}

int32_t SessionEnum(ConnectionSetup* setup) {
    if (!g_session) return -14;
    std::vector<plat::NetSessionInfo> found;
    int32_t rc = g_session->Enumerate(setup->address, 2000, &found);
    // Nobody listening at the address is a search that found nothing, not a
    // failure: the host may not have opened its game yet, and the screen
    // goes on searching until it does.
    if (rc == plat::kNetNoConnection || rc == plat::kNetNoSessions) rc = 0;
    if (rc != 0) return Fail("QNDPlay - SessionEnum()", rc);
    // At most one session per address: the list is replaced. Only a
    // session that takes players is offered: a host that has switched
    // joining off (no open guest slot, or the game has started) or that is
    // full would refuse the join, and its name would stay in the list.
    setup->sessions.clear();
    for (const auto& s : found)
        if (SessionTakesPlayers(s)) SessionEnumCB(setup, s);
    setup->hostToggle = 0;
    setup->joinToggle = setup->sessions.empty() ? 0 : 1;
    return 0;
}

int32_t SessionGetDesc(plat::NetSessionInfo* out) {
    if (!g_session) return -14;
    int32_t rc = g_session->GetInfo(out);
    if (rc != 0) return Fail("QNDPlay - SessionGetDesc()", rc);
    g_state.desc = *out;
    return 0;
}

int32_t SessionHost(const char* sessionName, const char* playerName, uint16_t port) {
    if (!g_session) return -14;
    QNDPlayConnection& c = g_state.connection;
    bool server = c.dedicatedServer != 0;
    CopyName(c.shortName, sizeof c.shortName, server ? "SERVER" : playerName, &c.shortNameLength);
    CopyName(c.longName, sizeof c.longName, "", &c.longNameLength);
    int32_t rc = g_session->Host(sessionName ? sessionName : "", c.shortName, server, port, 16);
    if (rc != 0) return Fail("QNDPlay - SessionHost()", rc);
    c.playerId = g_session->LocalId();
    g_state.host = 1;
    g_session->GetInfo(&g_state.desc);
    return 0;
}

int32_t SessionJoin(const std::string& address, const plat::NetGuid* instance, const char* playerName) {
    if (!g_session) return -14;
    QNDPlayConnection& c = g_state.connection;
    CopyName(c.shortName, sizeof c.shortName, playerName, &c.shortNameLength);
    CopyName(c.longName, sizeof c.longName, "", &c.longNameLength);
    int32_t rc = g_session->Join(address, instance, c.shortName, 10000);
    if (rc != 0) {
        ShowNetErrorUnreached("QNDPlay - SessionJoin()", NetErrorToDP(rc), g_session->JoinUnreached());
        return rc;
    }
    c.playerId = g_session->LocalId();
    g_state.host = 0;
    g_session->GetInfo(&g_state.desc);
    return 0;
}

int32_t SetJoin(int32_t allow) {
    if (!g_session) return -14;
    plat::NetSessionInfo d;
    if (g_session->GetInfo(&d) != 0) return Fail("QNDPlay - SetJoin - SessionGetDesc()", -1);
    int32_t rc = g_session->SetFlags(allow ? 0x44 : 0x64);
    if (rc != 0) return Fail("QNDPlay - SetJoin - SessionSetDesc()", rc);
    return 0;
}

int32_t SetMaxPlayers(int32_t count) {
    if (!g_session) return -14;
    plat::NetSessionInfo d;
    if (g_session->GetInfo(&d) != 0) return Fail("QNDPlay - SetMaxPlayers - SessionGetDesc()", -1);
    if (count < d.maxPlayers) {
        char text[96];
        std::snprintf(text, sizeof text, "SetMaxPlayers - IN SESSION %d - Attempted %d", d.maxPlayers, count);
        LOG_ERR(text);
        return -15;
    }
    int32_t rc = g_session->SetMaxPlayers(count);
    if (rc != 0) return Fail("QNDPlay - SetMaxPlayers - SessionSetDesc()", rc);
    return 0;
}

int32_t PlayerEnum(PlayerEnumCallback callback, uint32_t flags, void* context) {
    if (!g_session) return -14;
    if (!callback) return 0;
    for (const auto& p : g_session->Players()) {
        if ((flags & kDPEnumLocal) && !p.local) continue;
        if ((flags & kDPEnumRemote) && p.local) continue;
        if (!callback(p.id, 0, p.name.c_str(), p.flags, context)) break;
    }
    return 0;
}

int32_t PlayerDestroy(int32_t id) {
    if (!g_session) return -14;
    if (id == g_session->LocalId()) {
        g_session->Close();
        g_state.connection.playerId = 0;
        return 0;
    }
    return g_session->DropPlayer(id) ? 0 : Fail("QNDPlay - PlayerDestroy()", -17);
}

int32_t MessageSend(int32_t from, int32_t to, uint32_t, const void* data, int32_t size) {
    if (!g_session) return -14;
    if (size > kLinkPayloadSize) return Fail("QNDPlay - MessageSend()", -26);
    if (from != g_session->LocalId()) return Fail("QNDPlay - MessageSend()", -17);
    int32_t rc = g_session->Send(to, data, size_t(size < 0 ? 0 : size));
    if (rc != 0) return Fail("QNDPlay - MessageSend()", rc);
    return 0;
}

int32_t QNDPlaySendText(int32_t from, int32_t to, const char* text, int32_t length, int32_t typeFlag) {
    // The text keeps its terminator inside the 512-byte field.
    if (length > kChatTextSize - 1 || length < 0) return -36;
    std::memset(g_state.chatBuffer, 0, sizeof g_state.chatBuffer);
    int32_t type = typeFlag ? 2 : 3;
    std::memcpy(g_state.chatBuffer, &type, 4);
    if (length > 0) std::memcpy(g_state.chatBuffer + 4, text, size_t(length));
    return MessageSend(from, to, 0, g_state.chatBuffer, kChatMessageSize);
}

void QNDPlayPumpTick() {
    bool madeRoom = false;
    for (;;) {
        ChatLine line;
        {
            std::lock_guard<std::mutex> lock(g_chatMutex);
            if (g_chat.empty()) break;
            line = g_chat.front();
        }
        uint8_t m[kChatMessageSize] = {};
        int32_t type = 3;
        std::memcpy(m, &type, 4);
        std::memcpy(m + 4, line.text.data(), line.text.size());
        if (g_QNDPlayCallbackTable.chatHandler) {
            g_QNDPlayCallbackTable.chatHandler(m, kChatMessageSize, line.from, line.to);
        } else if (QNLMPostReceived(m, kChatMessageSize, line.from, line.to) == -51) {
            break;   // no handler and no room: it waits
        }
        std::lock_guard<std::mutex> lock(g_chatMutex);
        g_chat.pop_front();
        madeRoom = true;
    }
    if (madeRoom && g_session) g_session->Wake();
    if (!g_QNDPlayCallbackTable.systemHandler || !g_QNDPlayCallbackTable.pumpSystemGate ||
        !g_QNDPlayCallbackTable.pumpSystemGate())
        return;
    int32_t from, type, size;
    while (QNLMMQPeekHead(&from, &type, &size) == 0) {
        const bool system = from == 0;
        if (!system && !(g_QNDPlayCallbackTable.pumpDiscards && g_QNDPlayCallbackTable.pumpDiscards(type, size))) break;
        uint8_t m[kLinkPayloadSize];
        int32_t length = sizeof m, to = 0, stamp = 0;
        if (QNLMMQGetNext(m, &length, &from, &to, &stamp) != 0) break;
        if (system) g_QNDPlayCallbackTable.systemHandler(m, length, 0, to);
    }
}

void QNDPlayQueueSpace(bool moreWaiting) {
    if (g_session) g_session->Wake();
    if (moreWaiting) WakeMainThread();
}

namespace {
bool ReadLinksWhileWaiting(uint32_t maxMs, int messageFd) { return g_session && g_session->ReadHere(maxMs, messageFd); }
}  // namespace

bool QNDPlayReadWhileWaiting(bool on) {
    const bool was = plat::CurrentWaitSource() == ReadLinksWhileWaiting;
    if (on != was) plat::SetWaitSource(on ? ReadLinksWhileWaiting : nullptr);
    return was;
}

int32_t QNDPlayChatCount() {
    std::lock_guard<std::mutex> lock(g_chatMutex);
    return int32_t(g_chat.size());
}

void QNDPlayResetForTests() {
    QNDPlayForgetSigns();
    QNDPlayReadWhileWaiting(false);
    QNDPlayStopReceiveThread();
    g_state = QNDPlayState{};
    g_QNDPlayCallbackTable = QNDPlayCallbacks{};
    g_ConnectionScreenSeat.Reset();
    g_options = plat::NetOptions{};
    g_optionsSet = false;
    g_inLobby = false;
    QNDPlayForgetLocalData();
    plat::NetLobbyPlaceSettings(nullptr);
}
KEZ_REGISTER_TEST_RESET(g_qNDPlayResetRegistered, Net, &QNDPlayResetForTests);
