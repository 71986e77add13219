// The session layer of the network as the game sees it: the one session
// object, the local player, the chat send, the receive side that queues
// records for the main thread, and the wrappers the layers above call.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "platform/net.h"

// The local player.
struct QNDPlayConnection {
    int32_t playerId = 0;
    int32_t unused1 = 0;
    int32_t unused2 = 0;
    int32_t dedicatedServer = 0;
    char shortName[32] = {};
    int32_t shortNameLength = 0;
    char longName[64] = {};
    int32_t longNameLength = 0;
};

struct ServiceEntry {
    char name[64];
    plat::NetGuid guid;
};
struct SessionEntry {
    char name[32];
    plat::NetGuid instance;
};

// What the connection screen chooses and the enumerations fill.
struct ConnectionSetup {
    std::vector<ServiceEntry> services;   // at most 9
    std::vector<SessionEntry> sessions;   // at most 9
    int32_t addressKind = 0;              // 3: internet address
    int32_t addressFlags = 0;
    std::string address;                  // "host[:port]" typed by the player
    int32_t noResend = 0;                 // packets are never sent twice
    int32_t hostToggle = 0;
    int32_t joinToggle = 0;
};

// DirectPlay-style system messages: s32 type, s32 player id, char[32] name.
constexpr int32_t kNetSysCreatePlayer = 0x0003;
constexpr int32_t kNetSysDestroyPlayer = 0x0005;
constexpr int32_t kNetSysSessionLost = 0x0031;
constexpr int32_t kNetSysHost = 0x0101;
constexpr size_t kNetSysMessageSize = 40;

using NetMessageHandler = int32_t (*)(const uint8_t* message, int32_t size, int32_t from, int32_t to);

// The callback table. The handlers run on the main thread (QNDPlayPumpTick,
// and whoever takes a system record from the in-queue).
struct QNDPlayCallbacks {
    NetMessageHandler systemHandler = nullptr;
    NetMessageHandler chatHandler = nullptr;
    // Non-zero while the pump may hand system records at the head of the
    // in-queue to the system handler (the lobby runs, or a network mission).
    int32_t (*pumpSystemGate)() = nullptr;
};
extern QNDPlayCallbacks QNDPlayCallbackTable;

// The connection screen and its status list belong to a later layer; until
// it is installed the start finds no connection (tests install scripted ones).
struct NetScreenHooks {
    // Runs the connection screen; 1 when a session was hosted or joined.
    int32_t (*ConnectGetInfo)(ConnectionSetup* setup) = nullptr;
    // Adds a line to the connection screen's status list.
    void (*SetConnectStatus)(const char* line) = nullptr;
};
extern NetScreenHooks NetScreens;

struct QNDPlayState {
    plat::Wnd owner = 0;
    int32_t userValue = 0;
    plat::NetSession* session = nullptr;
    plat::NetSessionInfo desc;
    QNDPlayConnection connection;
    int32_t host = 0;
    ConnectionSetup setup;
    uint8_t chatBuffer[516] = {};
};

constexpr int32_t kChatTextSize = 512;
constexpr int32_t kChatMessageSize = 516;
constexpr uint32_t kDPSendGuaranteed = 0x1;
constexpr uint32_t kDPEnumLocal = 0x8;
constexpr uint32_t kDPEnumRemote = 0x10;

// The application id that every session of this game carries.
const plat::NetGuid& QNDPlayApplicationGuid();

int32_t QNDPlayStart(plat::Wnd owner, int32_t userValue);
int32_t QNDPlayStop();
int32_t QNDPlayStartReceiveThread(QNDPlayConnection* connection, int32_t clear);
int32_t QNDPlayStopReceiveThread();
int32_t QNDPlayRelease();
int32_t QNDPlayIsHost();
QNDPlayState* QNDPlayGetState();
// The receive side's session, or none.
plat::NetSession* QNDPlaySession();
// Session options the next start uses (tests shorten the time-outs).
void QNDPlaySetOptions(const plat::NetOptions& options);

// The offered providers (TCP/IP alone, named by text 286).
int32_t ConnectionEnum(ConnectionSetup* setup);
int32_t ServiceEnumCB(ConnectionSetup* setup, const plat::NetGuid& guid, const char* name);
int32_t SessionEnumCB(ConnectionSetup* setup, const plat::NetSessionInfo& info);
// Asks the typed address for its session.
int32_t SessionEnum(ConnectionSetup* setup);
int32_t SessionGetDesc(plat::NetSessionInfo* out);
int32_t SessionHost(const char* sessionName, const char* playerName, uint16_t port);
int32_t SessionJoin(const std::string& address, const plat::NetGuid* instance, const char* playerName);
int32_t SetJoin(int32_t allow);
int32_t SetMaxPlayers(int32_t count);
using PlayerEnumCallback = int32_t (*)(int32_t id, int32_t type, const char* name, uint32_t flags, void* context);
int32_t PlayerEnum(PlayerEnumCallback callback, uint32_t flags, void* context);
int32_t PlayerDestroy(int32_t id);
int32_t MessageSend(int32_t from, int32_t to, uint32_t flags, const void* data, int32_t size);
int32_t QNDPlaySendText(int32_t from, int32_t to, const char* text, int32_t length, int32_t typeFlag);

// The main thread's share of the receive side, called once per pump pass:
// hands queued chat lines to the chat handler and, while the gate allows,
// system records at the head of the in-queue to the system handler.
void QNDPlayPumpTick();
// The in-queue has room again: the receive side reads on.
void QNDPlayQueueSpace();
// Chat lines waiting for the main thread.
int32_t QNDPlayChatCount();

void QNDPlayResetForTests();
