// The network session layer: TCP links with length-prefixed frames in a full
// mesh between the players. The host admits joiners and hands out player
// ids; sessions are found by asking a typed address (never by broadcast).
// A session object holds all its state, so several live in one process.
//
// Threads: one I/O thread per session reads and writes every socket. It only
// hands records to the sink; whoever owns the sink acts on them elsewhere.
// A thread that waits for records may read the sockets itself (ReadHere)
// while the I/O thread stands aside; a send goes straight to the socket
// when nothing waits before it.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// Results, numbered as the network layers above number their errors.
enum NetResult : int32_t {
    kNetOk = 0,
    kNetAccessDenied = -3,      // bad link token
    kNetBufferTooSmall = -5,
    kNetCantAddPlayer = -6,     // session full or joining switched off
    kNetInvalidParams = -16,
    kNetInvalidPlayer = -17,    // no link to that id, unknown instance
    kNetNoConnection = -19,     // refused or unreachable
    kNetNoNameServer = -23,     // name lookup failed
    kNetNoSessions = -25,       // nothing at the address
    kNetSendTooBig = -26,
    kNetTimeout = -27,
    kNetPlayerLost = -34,
    kNetSessionLost = -35,
    kNetInvalidInterface = -39, // another program, protocol or version
    kNetNotLobbied = -42,       // the program was not started by a lobby
    kNetGeneric = -50,
};

// Session flags.
constexpr uint32_t kNetFlagMigrateHost = 0x04;
constexpr uint32_t kNetFlagJoinDisabled = 0x20;
constexpr uint32_t kNetFlagKeepAlive = 0x40;
constexpr int32_t kNetMaxPayload = 4096;
constexpr int32_t kNetServerPlayerId = 1;
constexpr uint16_t kNetDefaultPort = 47624;

struct NetGuid {
    uint8_t b[16] = {};
    bool operator==(const NetGuid&) const = default;
};

// ---- Frames ----------------------------------------------------------------
enum NetFrameKind : uint8_t {
    kFrameHello = 1, kFrameSession = 2, kFrameRefuse = 3, kFrameWelcome = 4, kFrameLinked = 5,
    kFramePeerJoining = 6, kFramePlayerAdded = 7, kFramePlayerRemoved = 8, kFrameUser = 9,
    kFramePing = 10, kFrameBye = 11, kFrameLinkOk = 12,
    // A seated player tells the host it took a joiner's link (the joiner's
    // id); the host seats a joiner only once every seated player has.
    kFramePeerLinked = 13,
    // The host tells a joiner it is seated.
    kFrameSeated = 14,
    // A player tells another why it closes their link (u32 NetDropReason):
    // the one dropped learns that it was the one left out.
    kFrameDropped = 15,
};

// Why a player closed its link to another on its own evidence.
enum NetDropReason : uint32_t {
    kNetDropSilent = 1,       // its link fell silent past the time-out
    kNetDropUnanswered = 2,   // its game did not answer within its time-out
    kNetDropRefused = 3,      // it sent what the rules refuse
};

// Splits a byte stream into frames (u32 length, then u8 kind and the body).
// A frame whose length or body size does not suit its kind, or an unknown
// kind, is an error: the stream cannot be trusted past it.
class NetFrameParser {
public:
    enum Status { kNeedMore, kFrame, kBad };
    // Appends received bytes.
    void Feed(const uint8_t* data, size_t size);
    // The next whole frame: its kind and body stay valid until the next call.
    Status Next(uint8_t* kind, const uint8_t** body, size_t* bodySize);
    size_t Buffered() const { return buf_.size() - pos_; }
    // Bytes not yet taken, for handing a link over.
    std::vector<uint8_t> TakeRest();

private:
    std::vector<uint8_t> buf_;
    size_t pos_ = 0;
};
// Whether a body of this size suits the kind.
bool NetFrameSizeValid(uint8_t kind, size_t bodySize);
// Appends one frame to out.
void NetAppendFrame(std::vector<uint8_t>* out, uint8_t kind, const uint8_t* body, size_t size);

// ---- Records handed to the sink ---------------------------------------------
// DroppedBy: the player named closes its link to this one (its reason in
// value); his leave follows.
enum class NetRecordKind : uint8_t { User, PlayerCreated, PlayerDestroyed, HostMigrated, SessionLost, DroppedBy };
struct NetRecord {
    NetRecordKind kind = NetRecordKind::User;
    int32_t from = 0;          // User: the sender; 0 for the others
    int32_t to = 0;            // User: 0 (everyone) or the receiver's id
    int32_t player = 0;        // created / destroyed / dropped by: that player
    int32_t value = 0;         // dropped by: the NetDropReason
    std::string name;          // created / destroyed: the player's short name
    std::vector<uint8_t> data; // User: the payload
};
// Takes a record; false when there is no room now. The record is then
// offered again, in order, after NetSession::Wake, and no socket is read in
// between.
using NetSink = bool (*)(void* context, const NetRecord& record);

struct NetSessionInfo {
    NetGuid instance;
    uint32_t flags = 0;
    int32_t maxPlayers = 0;
    int32_t currentPlayers = 0;
    std::string name;
};
struct NetPlayerInfo {
    int32_t id = 0;
    uint32_t flags = 0;        // bit 0: the server player
    std::string name;
    bool local = false;
    std::string address;       // remote: "a.b.c.d:port" of its listener
};

// The one silence limit of a game's links: a player whose program has sent
// nothing for this long (its own sign of life included) is dropped by the
// game above, which knows whom it waits for; the session closes a link that
// carried nothing at all (not even its keep-alive) for a quarter longer, so
// the game judges first whenever it waits, and the link's own end never
// comes before the limit. Both follow the one setting.
constexpr uint32_t kNetSilenceMs = 20000;
constexpr uint32_t NetLinkTimeoutMs(uint32_t silenceMs) { return silenceMs + silenceMs / 4; }
// A link's keep-alive: often enough that a link that is only idle never
// comes near its time-out.
constexpr uint32_t NetPingIdleMs(uint32_t silenceMs) { return std::clamp<uint32_t>(silenceMs / 8, 1, 1000); }

struct NetOptions {
    NetGuid application;
    uint32_t pingIdleMs = NetPingIdleMs(kNetSilenceMs);         // a link silent this long gets a PING
    uint32_t linkTimeoutMs = NetLinkTimeoutMs(kNetSilenceMs);   // a link silent this long is lost
    uint32_t joinTimeoutMs = 10000; // a joiner must finish linking in this time
    size_t outLimit = 1u << 20;     // queued bytes beyond which a peer is dropped
};

// Faults the tests inject on the frames this session sends to one peer:
// the k-th USER frame (1-based) from now on.
enum class NetFault : uint8_t { None, Drop, Duplicate, Delay, Disconnect };

class NetSession {
public:
    explicit NetSession(const NetOptions& options);
    ~NetSession();
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    // Before Host or Join.
    void SetSink(NetSink sink, void* context);
    // Opens a session here: the listener on the port (0: any free one) and
    // the local player (id 1 as the server player, else 2).
    int32_t Host(const std::string& sessionName, const std::string& playerName, bool serverPlayer, uint16_t port,
                 int32_t maxPlayers = 16);
    // Asks "host[:port]" for its session (waits at most timeoutMs).
    int32_t Enumerate(const std::string& address, uint32_t timeoutMs, std::vector<NetSessionInfo>* out);
    // Joins the session at "host[:port]" (instance null: whichever is there)
    // and links to every player; at most timeoutMs. The host seats the
    // joiner once every player has confirmed the link to it.
    int32_t Join(const std::string& address, const NetGuid* instance, const std::string& playerName,
                 uint32_t timeoutMs);
    // The player the last Join could not link to ("" when none was to blame).
    std::string JoinUnreached() const;
    // Sends a payload to one player, or to every other player (to 0).
    // A send to the own id is delivered locally. Never blocks.
    int32_t Send(int32_t to, const void* data, size_t size);
    // The session description (host only for the setters).
    int32_t GetInfo(NetSessionInfo* out) const;
    int32_t SetFlags(uint32_t flags);
    int32_t SetMaxPlayers(int32_t count);
    std::vector<NetPlayerInfo> Players() const;
    int32_t LocalId() const;
    bool IsHost() const;
    // The player id of the session's host as this session knows it (0 when
    // closed); after a migration, the new host's.
    int32_t HostId() const;
    uint16_t ListenPort() const;
    bool IsOpen() const;
    // Closes the link to a player on this machine's own evidence, telling
    // him why first; false when there is none. From then on nothing of his
    // is handed on and nothing is sent to him.
    bool DropPlayer(int32_t id, NetDropReason reason = kNetDropRefused);
    // How long ago the player's last payload (USER frame) came, in real
    // milliseconds; UINT64_MAX when there is no link to him.
    uint64_t PayloadSilenceMs(int32_t id) const;
    // The silence limit the links follow from now on (their time-out and
    // keep-alive, as NetLinkTimeoutMs and NetPingIdleMs give them).
    void SetSilenceLimit(uint32_t silenceMs);
    // The sink has room again.
    void Wake();
    // A thread that waits for records reads the links itself, instead of
    // sleeping until the I/O thread hands them over: at most waitMs, until
    // something arrives or alsoFd (-1: none) becomes readable. The records
    // reach the sink on this thread, in order with every other. The I/O
    // thread stands aside meanwhile and for a short lease after, so a caller
    // that comes back soon keeps the links without a hand-over. False (and
    // no wait) when the session is not open.
    bool ReadHere(uint32_t waitMs, int alsoFd = -1);
    // BYE to every peer, then the thread ends and every socket closes.
    // Safe to call twice; the object may then host or join again.
    void Close();

    // Tests.
    void InjectFault(int32_t peer, NetFault fault, int32_t k, uint32_t delayMs = 0);
    // Opens the session with no socket and no thread, its players linked as
    // NetSessionFeedForTests describes; what is sent to them stays queued.
    void OpenSocketlessForTests(bool host);
    // Frames refused as malformed so far.
    int32_t BadFrames() const;
    // PINGs that reached this session from its linked players so far.
    int32_t PingsHeard() const;

    struct State;
private:
    std::unique_ptr<State> s_;
};

// ---- Replies read by Enumerate and Join ----------------------------------------
// A SESSION frame's body: false when it is not one a session could send.
bool NetReadSessionFrame(const uint8_t* body, size_t size, NetSessionInfo* out);
// A WELCOME frame's body: the joiner's id, the host's, the session and
// every player already there with the link token it expects (none twice,
// none with the joiner's id, a listening port for all but the host). False
// when any of it is not what a host sends.
// Each player the joiner links to expects a token of its own: a player
// learns only the one it checks, which opens no other player's door.
struct NetWelcomeEntry {
    int32_t id = 0;
    uint32_t flags = 0;
    uint32_t addr = 0;   // network order
    uint16_t port = 0;
    uint64_t token = 0;  // what that player expects from the joiner
    std::string name;
};
struct NetWelcome {
    int32_t myId = 0, hostId = 0;
    NetSessionInfo desc;
    std::vector<NetWelcomeEntry> entries;
};
bool NetReadWelcome(const uint8_t* body, size_t size, NetWelcome* out);

// ---- One session's frames without sockets (tests and fuzzing) ---------------------
// The session as the host of "Fuzz" (local id 2, at most 4 players) with a
// guest (id 3, "Guest") linked, or as that guest linked to the host (id 2)
// and to one more player (id 4), with no socket and no thread. Each chunk
// arrives on one link (kFeedNewLink: a link that has just connected, the
// same one for the whole feed; kFeedFirstPeer: the guest, or the host;
// kFeedSecondPeer: the other player) and is handled as the I/O thread
// handles what it reads; links that die are let go as it lets them go.
enum NetFeedLink : uint8_t { kFeedNewLink, kFeedFirstPeer, kFeedSecondPeer };
struct NetFeedChunk {
    NetFeedLink link = kFeedNewLink;
    std::vector<uint8_t> bytes;
};
struct NetFeedOutcome {
    int32_t frames = 0;               // handled
    int32_t linksLost = 0;
    std::vector<NetRecord> records;   // what the sink is handed, in order
    std::vector<uint8_t> queued;      // every frame queued on every link
    int32_t pending = 0;              // joiners announced and not yet linked
    int32_t players = 0;              // linked players, this one included
};
NetFeedOutcome NetSessionFeedForTests(const NetOptions& options, bool host, const std::vector<NetFeedChunk>& chunks);

// ---- Lobby launch ------------------------------------------------------------
// What a lobby program hands to a game it starts: the session to host or
// join and the name to play under. No lobby program starts this one, so
// there are never any settings unless a test places them.
struct NetLobbySettings {
    bool host = false;          // host the session, else join it
    std::string address;        // join: "host[:port]"
    uint16_t port = 0;          // host: the listening port (0: any free one)
    std::string sessionName;
    std::string playerName;
    uint32_t flags = 0;         // session flags
    int32_t maxPlayers = 0;
};
// out null asks whether there are settings: kNetBufferTooSmall when there
// are. kNetNotLobbied when the program was not started by a lobby.
int32_t NetLobbyGetSettings(NetLobbySettings* out);
// Replaces the settings of the launch (kNetNotLobbied without a launch).
int32_t NetLobbySetSettings(const NetLobbySettings& settings);
// Tests: the settings a launch would have handed over; null: no launch.
void NetLobbyPlaceSettings(const NetLobbySettings* settings);

// The session's own clock: real milliseconds that only grow (never the
// fake clock of the tests: peers answer in real time).
uint64_t NetNowMs();

// Under test: every address but 127.0.0.1 is refused, and listeners bind to
// it alone.
void NetSetLoopbackOnly(bool on);
bool NetLoopbackOnly();

// The machine's own IPv4 address from its interfaces, the first one that is
// up and not a loopback ("" when there is none).
std::string NetLocalAddress();

// Plain TCP for tests and benchmarks (127.0.0.1 only): handles are small
// numbers, -1 on failure.
int NetRawListen(uint16_t* port);
int NetRawAccept(int listener, uint32_t timeoutMs);
int NetRawConnect(uint16_t port);
bool NetRawSend(int handle, const void* data, size_t size);
// Reads exactly size bytes; false on EOF, error or time-out.
bool NetRawRecv(int handle, void* data, size_t size, uint32_t timeoutMs);
// Reads what has come, at most size bytes, waiting at most timeoutMs for
// the first: the count, 0 when nothing came, -1 on EOF or error.
int NetRawRecvSome(int handle, void* data, size_t size, uint32_t timeoutMs);
// True when the other end closed the link within the time.
bool NetRawWaitClosed(int handle, uint32_t timeoutMs);
void NetRawClose(int handle);

}  // namespace plat
