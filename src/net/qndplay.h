// The session layer of the network as the game sees it: the one session
// object, the local player, the chat send, the receive side that queues
// records for the main thread, and the wrappers the layers above call.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/seat.h"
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
    // The provider's address types as last enumerated (at most 10).
    std::vector<plat::NetGuid> addressTypes;
    // Modem names the provider offers (at most 5) and the chosen one, the
    // phone number, the serial settings: for providers that have them.
    std::vector<std::string> modems;
    std::string modem;
    std::string phone;
    uint8_t serial[20] = {};
};

// DirectPlay-style system messages: s32 type, s32 player id, char[32] name.
constexpr int32_t kNetSysCreatePlayer = 0x0003;
constexpr int32_t kNetSysDestroyPlayer = 0x0005;
constexpr int32_t kNetSysSessionLost = 0x0031;
// The player closes his link to this one: s32 type, s32 player id, s32 the
// plat::NetDropReason, then zeros.
constexpr int32_t kNetSysDroppedBy = 0x0032;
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
    // True for a record at the head that nothing will ever take (type and
    // size): the pump drops it, so that the system records behind it are
    // not held up on a screen that takes no packets.
    bool (*pumpDiscards)(int32_t type, int32_t size) = nullptr;
};
extern QNDPlayCallbacks g_QNDPlayCallbackTable;

// The connection screen and its status box, as the session start and its
// failures reach them. The default is the real screen (MenuConnectionScreen);
// tests put scripted ones in its place.
class IConnectionScreen {
public:
    // Runs the connection screen; 1 when a session was hosted or joined.
    virtual int32_t ConnectGetInfo(ConnectionSetup* setup) = 0;
    // Adds a line to the connection screen's status list.
    virtual void SetConnectStatus(const char* line) = 0;

protected:
    ~IConnectionScreen() = default;
};

class MenuConnectionScreen : public IConnectionScreen {
public:
    int32_t ConnectGetInfo(ConnectionSetup* setup) override;
    void SetConnectStatus(const char* line) override;
};

extern ImplSeat<IConnectionScreen> g_ConnectionScreenSeat;
inline IConnectionScreen& ConnectionScreen() { return g_ConnectionScreenSeat.Get(); }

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
// The one provider: TCP/IP.
const plat::NetGuid& QNDPlayTcpProvider();

// Address element types of a compound address.
extern const plat::NetGuid kAddrServiceProvider;   // data: the provider's id
extern const plat::NetGuid kAddrComPort;           // data: 20 bytes of serial settings
extern const plat::NetGuid kAddrInet;              // data: the address text
extern const plat::NetGuid kAddrModem;             // data: modem names, each ended by a zero
extern const plat::NetGuid kAddrPhone;             // data: the number
struct AddressElement {
    plat::NetGuid type;
    std::vector<uint8_t> data;
};
// A compound address: per element its 16-byte type, u32 size, the data.
std::vector<uint8_t> PackAddress(const std::vector<AddressElement>& elements);
// False when the bytes are not a whole compound address.
bool UnpackAddress(const uint8_t* data, size_t size, std::vector<AddressElement>* out);

int32_t QNDPlayStart(plat::Wnd owner, int32_t userValue);
// The start through a lobby launch; the local player id or 0.
int32_t QNDPlayStartFromLobby(plat::Wnd owner, int32_t userValue);
// Connects as the launching lobby's settings say; 0 or a layer code (-5
// when the program was not started by a lobby, -2 when already connected).
int32_t ConnectViaLobby();
int32_t QNDPlayStop();
// The session object, not connected; -14 when it cannot be made.
int32_t QNDPlayCreate();
int32_t QNDPlayQueryInterface();
int32_t CreateLobby();
int32_t QNDPlayLobbyExists();
// Closes the session object; given a connection screen's setup, empties
// its session list and switches its join toggle off.
int32_t DestroyDirectPlayInterface(ConnectionSetup* dialog);
int32_t QNDPlayStartReceiveThread(QNDPlayConnection* connection, int32_t clear);
int32_t QNDPlayStopReceiveThread();
int32_t QNDPlayRelease();
int32_t QNDPlayIsHost();
QNDPlayState* QNDPlayGetState();
int32_t QNDPlayGetUserValue();
QNDPlayConnection* QNDPlayGetConnection();
// The session description; refreshed from the session when asked.
const plat::NetSessionInfo* QNDPlayGetSessionDesc(int32_t refresh);
// The receive side's session, or none.
plat::NetSession* QNDPlaySession();
// Session options the next start uses (tests shorten the time-outs).
void QNDPlaySetOptions(const plat::NetOptions& options);

// The offered providers (TCP/IP alone, named by text 286).
int32_t ConnectionEnum(ConnectionSetup* setup);
int32_t ServiceEnumCB(ConnectionSetup* setup, const plat::NetGuid& guid, const char* name);
int32_t SessionEnumCB(ConnectionSetup* setup, const plat::NetSessionInfo& info);
// Asks the typed address for its session; lists it only when it takes players.
int32_t SessionEnum(ConnectionSetup* setup);
int32_t SessionGetDesc(plat::NetSessionInfo* out);
// Sets up the connection from a compound address (its provider first).
int32_t ConnectionInitialize(const std::vector<uint8_t>& address);
struct NetCaps {
    uint32_t flags = 0;            // bit 0: guaranteed delivery
    int32_t maxBufferSize = 0;
    int32_t maxPlayers = 0;
    int32_t latencyMs = 0;
    int32_t timeoutMs = 0;
};
constexpr uint32_t kNetCapsGuaranteed = 0x1;
int32_t SessionGetCaps(NetCaps* caps, uint32_t flags);
int32_t SessionSetDesc(const plat::NetSessionInfo& desc);
// Opens a session: create hosts one under the description's name, else
// joins the description's instance at the setup's address.
int32_t SessionOpen(const plat::NetSessionInfo& desc, int32_t create);
int32_t SessionHost(const char* sessionName, const char* playerName, uint16_t port);
int32_t SessionJoin(const std::string& address, const plat::NetGuid* instance, const char* playerName);
int32_t SetJoin(int32_t allow);
int32_t SetMaxPlayers(int32_t count);
using PlayerEnumCallback = int32_t (*)(int32_t id, int32_t type, const char* name, uint32_t flags, void* context);
int32_t PlayerEnum(PlayerEnumCallback callback, uint32_t flags, void* context);
int32_t PlayerDestroy(int32_t id);
// Records the session's local player in the connection block.
int32_t PlayerCreate(QNDPlayConnection* connection);
int32_t PlayerGetAddress(int32_t id, std::vector<uint8_t>* address);
int32_t PlayerGetCaps(int32_t id, NetCaps* caps, uint32_t flags);
// Player and group data are kept on this machine only.
int32_t PlayerGetData(int32_t id, uint8_t* buffer, int32_t* size);
int32_t PlayerSetData(int32_t id, const uint8_t* data, int32_t size);
int32_t PlayerGetName(int32_t id, QNDPlayConnection* out);
int32_t PlayerSetName(int32_t id, const char* shortName, const char* longName);

// Groups of players, kept by this machine (nothing in the game uses them).
using GroupEnumCallback = int32_t (*)(int32_t id, const char* name, void* context);
int32_t GroupCreate(QNDPlayConnection* group);   // the new id goes into group->playerId
int32_t GroupDestroy(int32_t group);
int32_t GroupAddPlayer(int32_t group, int32_t player);
int32_t GroupDeletePlayer(int32_t group, int32_t player);
int32_t GroupEnum(GroupEnumCallback callback, void* context);
int32_t GroupEnumPlayers(int32_t group, PlayerEnumCallback callback, void* context);
int32_t GroupGetData(int32_t group, uint8_t* buffer, int32_t* size);
int32_t GroupSetData(int32_t group, const uint8_t* data, int32_t size);
int32_t GroupGetName(int32_t group, QNDPlayConnection* out);
int32_t GroupSetName(int32_t group, const char* shortName, const char* longName);

// Messages waiting in the in-queue for that player.
int32_t MessageGetCount(int32_t player, int32_t* count);
int32_t MessageReceive(int32_t* from, int32_t* to, uint32_t flags, uint8_t* buffer, int32_t* size);
int32_t MessageSend(int32_t from, int32_t to, uint32_t flags, const void* data, int32_t size);
int32_t QNDPlaySendText(int32_t from, int32_t to, const char* text, int32_t length, int32_t typeFlag);

// The main thread's share of the receive side, called once per pump pass:
// hands queued chat lines to the chat handler and, while the gate allows,
// system records at the head of the in-queue to the system handler.
void QNDPlayPumpTick();
// Whether the player's last sign of life said that his machine's answers
// wait for a player meanwhile (the session's sink takes note of it).
bool QNDPlayPlayerWaits(int32_t player);
// Forgets every player's signs of life (a session starts without any).
void QNDPlayForgetSigns();
// The session's sink, on its I/O thread: a chat line to the chat queue, any
// other payload and every notice (a player created or destroyed with the
// peer's name, a new host, the session lost) to the in-queue. False when
// there is no room now: the record is offered again once the main thread
// made room.
bool QNDPlayReceiveRecord(void* context, const plat::NetRecord& record);

// Address helpers of the connection screen.
// Sets the setup's address kind and flags from the provider's address types.
int32_t DeterminAddressInfo(const plat::NetGuid& provider);
// A compound address for the provider from the setup's typed values.
int32_t CreateAddress(const plat::NetGuid& provider, std::vector<uint8_t>* address, int32_t* size);
// Fills the setup's modem list from the provider's own address (at most 5).
int32_t GetModemList(const plat::NetGuid& provider);
// Shows each internet address of the provider's own address in a box.
int32_t GetINetAddress(const plat::NetGuid& provider);
// The main thread took from the in-queue: the receive side reads on, and
// with records still waiting (moreWaiting) the main thread is woken again
// for them.
void QNDPlayQueueSpace(bool moreWaiting = false);
// Chat lines waiting for the main thread.
int32_t QNDPlayChatCount();
// While on, the main thread's waits read the session's links themselves:
// what arrives wakes it at once, with no hand-over from the receiving
// thread. Returns whether it was on before.
bool QNDPlayReadWhileWaiting(bool on);

// A layer failure as one line of the connection screen; returns the code.
int32_t QNDPlayFail(const char* label, int32_t code);
// Forgets the player data and groups this machine keeps.
void QNDPlayForgetLocalData();

void QNDPlayResetForTests();
