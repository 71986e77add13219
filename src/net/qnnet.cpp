// The network facade, the error tables, the failure report and the local
// address.
#include "net/qnnet.h"

#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "core/texts.h"
#include "net/connect_screen.h"
#include "net/qndplay.h"
#include "net/qnlm.h"
#include "platform/net.h"
#include "platform/platform.h"

namespace {

// Each row pairs one facade code with one session layer result. NetErrorFromDP and NetErrorToDP
// search the same rows from opposite sides and take the first match, so a value repeated in either
// column would hide the later row from one of them.
struct ErrorPair {
    int32_t code;
    int32_t dp;
};
// NET_NOMATCH, NET_MAXBELOWCURRENT, NET_NORESOURCES, NET_UNKNOWN and NET_QUEUEFULL have no row.
// NetErrorToDP turns them into DP_E_FAIL, which NetErrorFromDP then reads back as NET_GENERIC
// (-12), not as the code they started from.
constexpr ErrorPair kErrors[] = {
    {NET_OK, DP_OK},
    {NET_ALREADYINITIALIZED, DPERR_ALREADYINITIALIZED},
    {NET_ACCESSDENIED, DPERR_ACCESSDENIED},
    {NET_ACTIVEPLAYERS, DPERR_ACTIVEPLAYERS},
    {NET_BUFFERTOOSMALL, DPERR_BUFFERTOOSMALL},
    {NET_CANTADDPLAYER, DPERR_CANTADDPLAYER},
    {NET_CANTCREATEGROUP, DPERR_CANTCREATEGROUP},
    {NET_CANTCREATEPLAYER, DPERR_CANTCREATEPLAYER},
    {NET_CANTCREATESESSION, DPERR_CANTCREATESESSION},
    {NET_CAPSNOTAVAILABLE, DPERR_CAPSNOTAVAILABLE},
    {NET_EXCEPTION, DPERR_EXCEPTION},
    {NET_GENERIC, DP_E_FAIL},
    {NET_INVALIDFLAGS, DPERR_INVALIDFLAGS},
    {NET_INVALIDOBJECT, DPERR_INVALIDOBJECT},
    {NET_INVALIDPARAMS, DP_E_INVALIDARG},
    {NET_INVALIDPLAYER, DPERR_INVALIDPLAYER},
    {NET_NOCAPS, DPERR_NOCAPS},
    {NET_NOCONNECTION, DPERR_NOCONNECTION},
    {NET_OUTOFMEMORY, DP_E_OUTOFMEMORY},
    {NET_NOMESSAGES, DPERR_NOMESSAGES},
    {NET_NONAMESERVERFOUND, DPERR_NONAMESERVERFOUND},
    {NET_NOPLAYERS, DPERR_NOPLAYERS},
    {NET_NOSESSIONS, DPERR_NOSESSIONS},
    {NET_SENDTOOBIG, DPERR_SENDTOOBIG},
    {NET_TIMEOUT, DPERR_TIMEOUT},
    {NET_UNAVAILABLE, DPERR_UNAVAILABLE},
    {NET_UNSUPPORTED, DP_E_NOTIMPL},
    {NET_BUSY, DPERR_BUSY},
    {NET_USERCANCEL, DPERR_USERCANCEL},
    {NET_NOINTERFACE, DP_E_NOINTERFACE},
    {NET_PLAYERLOST, DPERR_PLAYERLOST},
    {NET_SESSIONLOST, DPERR_SESSIONLOST},
    {NET_BUFFERTOOLARGE, DPERR_BUFFERTOOLARGE},
    {NET_CANTCREATEPROCESS, DPERR_CANTCREATEPROCESS},
    {NET_APPNOTSTARTED, DPERR_APPNOTSTARTED},
    {NET_INVALIDINTERFACE, DPERR_INVALIDINTERFACE},
    {NET_UNKNOWNAPPLICATION, DPERR_UNKNOWNAPPLICATION},
    {NET_NOTLOBBIED, DPERR_NOTLOBBIED},
};

// EnumCB fills this list and each start or new enumeration empties it. NetPlayerList hands out a
// reference to it, so a caller that needs the entries past the next enumeration has to copy them.
std::vector<NetPlayerEntry> g_players;
std::string g_lastErrorLog;
QNDPlayState* g_layerState = nullptr;
bool g_started = false;

// Called once for each player that PlayerEnum finds. The context points to the caller's local
// flag, which must be an int32_t that lives through the whole enumeration. A skipped player gets
// the same answer, 1, as an added one.
int32_t EnumCB(int32_t id, int32_t, const char* name, uint32_t, void* context) {
    // The dedicated server player is nobody's opponent.
    if (id == plat::kNetServerPlayerId) return 1;
    NetPlayerEntry e;
    e.local = *static_cast<int32_t*>(context);
    e.id = id;
    // Keeps at most 31 characters and the terminator; a null name becomes an empty one.
    std::snprintf(e.shortName, sizeof e.shortName, "%s", name ? name : "");
    g_players.push_back(e);
    return 1;
}

}  // namespace

int32_t NetErrorFromDP(int32_t dpResult) {
    for (const auto& e : kErrors)
        if (e.dp == dpResult) return e.code;
    // A result that is not in the table becomes NET_UNKNOWN (-50), so it stays distinct from
    // DP_E_FAIL, which is listed and gives NET_GENERIC.
    return NET_UNKNOWN;
}

int32_t NetErrorToDP(int32_t code) {
    for (const auto& e : kErrors)
        if (e.code == code) return e.dp;
    return DP_E_FAIL;
}

void NetTableText(int32_t number, char* buffer, size_t size) {
    // On a missing text nothing is trimmed, so a caller that prints the buffer anyway has to empty
    // it first, as ShowNetErrorUnreached does.
    if (!GetTextString(number, buffer, size)) return;
    // The table keeps each text's line end; a line of a list or box has none.
    size_t n = std::strlen(buffer);
    while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r')) buffer[--n] = '\0';
}

void NetErrorText(int32_t, char* buffer, size_t size) { NetTableText(284, buffer, size); }

void ShowNetError(const char* label, int32_t dpResult) { ShowNetErrorUnreached(label, dpResult, ""); }

// Builds one text for two readers: the player sees it on the connection screen, while the log line
// adds the label and the facade code. ShowNetError comes here with an empty player name.
void ShowNetErrorUnreached(const char* label, int32_t dpResult, const std::string& player) {
    char text[256] = {};
    NetErrorText(dpResult, text, sizeof text);
    // A join that failed at one player says which: he is the one to ask
    // about it (or to be kicked by the host), not the host.
    if (!player.empty()) {
        const size_t n = std::strlen(text);
        // Appends behind the table's text with only the room that is left, so a long name is cut
        // short. The space goes in only when there is a text before it.
        std::snprintf(text + n, sizeof text - n, "%sCould not reach player %s.", n ? " " : "", player.c_str());
    }
    ConnectionScreen().SetConnectStatus(text);
    // The status line says only that it failed; the log keeps what and why.
    char line[512];
    // The number logged is the translated code, not the raw result: DPERR_TIMEOUT shows as -27.
    std::snprintf(line, sizeof line, "%s: %s (%d)", label ? label : "", text, int(NetErrorFromDP(dpResult)));
    g_lastErrorLog = line;
    std::fprintf(stderr, "%s\n", line);
    LOG_MSG(line);
}

const std::string& NetLastErrorLog() { return g_lastErrorLog; }
const std::vector<NetPlayerEntry>& NetPlayerList() { return g_players; }

// The word must match whole and in capitals; "-server" does not count.
int32_t QNNetIsServerCommandLine() {
    for (const std::string& w : plat::CommandWords())
        if (w == "-SERVER") return 1;
    return 0;
}

namespace {

// The common path of the four starts, which differ only in the init routine and in whether the
// server role is forced. It returns the id that init gave, or 0 on failure; then g_layerState
// stays null and g_started keeps its former value.
int32_t StartWith(int32_t (*init)(plat::Wnd, int32_t, int32_t, int32_t), bool forceServer, plat::Wnd owner,
                  int32_t userValue, int32_t a, int32_t b) {
    g_players.clear();
    g_layerState = nullptr;
    // Set before init runs, so that the role is already in the connection state while the session
    // is being set up. A forced server does not look at the command line.
    QNDPlayGetState()->connection.dedicatedServer = forceServer ? 1 : QNNetIsServerCommandLine();
    int32_t id = init(owner, userValue, a, b);
    if (id == 0) return 0;
    g_layerState = QNDPlayGetState();
    g_started = true;
    return id;
}

// Gives QNLMInitConnect the four-argument shape that StartWith calls; the two lobby values have no
// use here and are dropped.
int32_t InitConnect(plat::Wnd owner, int32_t userValue, int32_t, int32_t) {
    return QNLMInitConnect(owner, userValue);
}

}  // namespace

int32_t QNNetStart(plat::Wnd owner, int32_t userValue) {
    return StartWith(InitConnect, false, owner, userValue, 0, 0);
}

int32_t QNNetStartLobby(plat::Wnd owner, int32_t userValue, int32_t a, int32_t b) {
    return StartWith(QNLMInitLobby, false, owner, userValue, a, b);
}

int32_t QNNetStartServer(plat::Wnd owner, int32_t userValue) {
    return StartWith(InitConnect, true, owner, userValue, 0, 0);
}

int32_t QNNetStartLobbyServer(plat::Wnd owner, int32_t userValue, int32_t a, int32_t b) {
    return StartWith(QNLMInitLobby, true, owner, userValue, a, b);
}

int32_t QNNetReservedEntry(int32_t) { return 0; }

// Closes the layer below first and only then forgets its state. The player list is kept until the
// next start or enumeration.
int32_t QNNetClose() {
    QNLMClose();
    g_started = false;
    g_layerState = nullptr;
    return 1;
}

int32_t QNNetStopReceive() {
    QNDPlayStopReceiveThread();
    return 1;
}

int32_t QNNetSend(int32_t from, int32_t to, const void* data, int32_t size, int32_t priority, int32_t guaranteed) {
    return QNLMSend(from, to, data, size, priority, guaranteed);
}

int32_t QNNetReceive(uint8_t* buffer, int32_t* length, int32_t* from, int32_t* to, int32_t* timeStamp) {
    return QNLMMQGetNext(buffer, length, from, to, timeStamp);
}

int32_t QNNetSendChat(int32_t from, int32_t to, const char* text, int32_t length, int32_t typeFlag) {
    return QNDPlaySendText(from, to, text, length, typeFlag);
}

int32_t QNNetSetJoin(int32_t allow) { return SetJoin(allow); }
int32_t QNNetSetMaxPlayers(int32_t count) { return SetMaxPlayers(count); }
int32_t QNNetInCount(int32_t* count) { return QNLMInCount(count); }
int32_t QNNetInCountFor(int32_t* count, int32_t playerId) { return QNLMInCountFor(count, playerId); }
int32_t QNNetPlayerDestroy(int32_t id) { return PlayerDestroy(id); }
int32_t QNNetGetByPrio(int32_t minPriority, uint8_t* buffer, int32_t* length, int32_t* from, int32_t* to,
                       int32_t* timeStamp) {
    return QNLMMQGetByPrio(minPriority, buffer, length, from, to, timeStamp);
}
int32_t QNNetGetByTo(int32_t minTo, uint8_t* buffer, int32_t* length, int32_t* from, int32_t* timeStamp) {
    return QNLMMQGetByTo(minTo, buffer, length, from, timeStamp);
}
int32_t QNNetSetSysCallback(void (*callback)()) { return MsgQSetSysCallback(callback); }
int32_t QNNetGetSessionData(int32_t index, uint8_t* buffer, int32_t* length) {
    return QNLMGetSessionData(index, buffer, length);
}
int32_t QNNetSetSessionData(int32_t index, const uint8_t* data, int32_t size) {
    return QNLMSetSessionData(index, data, size);
}

// Rebuilds the list in two passes, local players first and remote ones after them, so local
// entries come first. The flag handed to EnumCB is what marks each entry, so it has to change
// between the passes. The result is that of the remote pass; a failed local pass is only logged.
int32_t QNNPlayerEnumList() {
    g_players.clear();
    int32_t local = 1;
    if (PlayerEnum(EnumCB, kDPEnumLocal, &local) != 0) LOG_ERR("QNNPlayerEnumList - FAILED local player enumeration!");
    local = 0;
    int32_t rc = PlayerEnum(EnumCB, kDPEnumRemote, &local);
    if (rc != 0) LOG_ERR("QNNPlayerEnumList - FAILED local player enumeration!");
    return rc;
}

int32_t GetLocalAddress(char* buffer, int32_t* length) {
    // From the interfaces: the host name maps to a loopback address here.
    std::string a = plat::NetLocalAddress();
    if (a.empty()) return 1;
    std::snprintf(buffer, 16, "%s", a.c_str());
    *length = int32_t(a.size());
    return 1;
}

void QNNetResetForTests() {
    QNLMResetForTests();
    QNDPlayResetForTests();
    ConnectScreenResetForTests();
    g_players.clear();
    g_lastErrorLog.clear();
    g_layerState = nullptr;
    g_started = false;
}
KEZ_REGISTER_TEST_RESET(g_qNNetResetRegistered, Net, &QNNetResetForTests);
