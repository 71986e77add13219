// The network session layer over TCP (see net.h).
#include "platform/net.h"

#include "platform/fork_guard.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <thread>

namespace plat {

namespace {

std::atomic<bool> g_loopbackOnly{false};

constexpr uint8_t kMagic[4] = {'K', 'E', 'Z', 'N'};
constexpr uint16_t kVersion = 1;
constexpr size_t kNameSize = 32;
constexpr uint32_t kHelloTimeoutMs = 5000;
constexpr int32_t kMaxListed = 15;
// A WELCOME entry: id, flags, address, port, 2 spare bytes, the link token
// that player expects from the joiner, the name.
constexpr size_t kWelcomeEntrySize = 56;
constexpr uint32_t kTickMs = 50;
// How long the I/O thread stands aside after a thread that waits for
// records last read the links itself: one that comes back within it keeps
// them without a hand-over.
constexpr uint32_t kLeaseMs = 50;

uint64_t NowMs() {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

uint64_t NowUs() {
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

// While records flow (a relay of many acknowledged packets), the next one
// comes within microseconds of the last; a reader that slept in the kernel
// for it pays a wake-up that can cost more than the exchange itself. So a
// reader that heard something this lately looks again without sleeping,
// giving its processor away between looks, before it sleeps. A reader that
// heard nothing lately sleeps at once: an idle wait costs nothing.
constexpr uint64_t kFlowUs = 200;

// A feed under test or fuzzing says nothing: it refuses on purpose.
thread_local bool t_quiet = false;
void Diag(const char* text) {
    if (!t_quiet) std::fprintf(stderr, "net: %s\n", text);
}

// ---- little-endian fields ----
void PutU16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
void PutU32(uint8_t* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i)); }
void PutU64(uint8_t* p, uint64_t v) { for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i)); }
uint16_t GetU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t GetU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
int32_t GetS32(const uint8_t* p) { return int32_t(GetU32(p)); }
uint64_t GetU64(const uint8_t* p) { return uint64_t(GetU32(p)) | uint64_t(GetU32(p + 4)) << 32; }

void PutName(uint8_t* p, const std::string& name) {
    std::memset(p, 0, kNameSize);
    std::memcpy(p, name.data(), std::min(name.size(), kNameSize - 1));
}
// A name from a peer: cut at its terminator (or 31 characters), control
// bytes shown as '?', an empty one called "Unknown".
std::string GetName(const uint8_t* p) {
    std::string s;
    for (size_t i = 0; i < kNameSize - 1 && p[i]; ++i) s.push_back(p[i] < 0x20 ? '?' : char(p[i]));
    return s.empty() ? "Unknown" : s;
}
std::string CleanName(const std::string& n) {
    uint8_t b[kNameSize];
    PutName(b, n);
    return GetName(b);
}

// ---- sockets ----
void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }
void SetNoDelay(int fd) {
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// "host[:port]" to an IPv4 address; 0 or an error.
int32_t ResolveAddress(const std::string& text, sockaddr_in* out) {
    std::string host = text, port = std::to_string(kNetDefaultPort);
    size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
            return kNetInvalidParams;
        if (std::stoul(port) == 0 || std::stoul(port) > 65535) return kNetInvalidParams;
    }
    if (host.empty()) return kNetInvalidParams;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &res) != 0 || !res) return kNetNoNameServer;
    std::memcpy(out, res->ai_addr, sizeof *out);
    freeaddrinfo(res);
    if (g_loopbackOnly.load() && out->sin_addr.s_addr != htonl(INADDR_LOOPBACK)) {
        Diag("address refused: only 127.0.0.1 is allowed under test");
        return kNetInvalidParams;
    }
    return kNetOk;
}

// Connects within the time; the socket is left non-blocking.
int32_t ConnectTo(const sockaddr_in& a, uint32_t timeoutMs, int* fdOut) {
    int fd = forkguard::Guard(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd < 0) return kNetGeneric;
    SetNonBlocking(fd);
    SetNoDelay(fd);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        if (errno != EINPROGRESS) {
            forkguard::Close(fd);
            return kNetNoConnection;
        }
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, int(timeoutMs)) <= 0) {
            forkguard::Close(fd);
            return kNetTimeout;
        }
        int err = 0;
        socklen_t len = sizeof err;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err != 0) {
            forkguard::Close(fd);
            return kNetNoConnection;
        }
    }
    *fdOut = fd;
    return kNetOk;
}

int Listen(uint16_t port, uint16_t* bound) {
    int fd = forkguard::Guard(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd < 0) return -1;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = g_loopbackOnly.load() ? htonl(INADDR_LOOPBACK) : htonl(INADDR_ANY);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 16) != 0) {
        forkguard::Close(fd);
        return -1;
    }
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    *bound = ntohs(a.sin_port);
    SetNonBlocking(fd);
    return fd;
}

// Writes everything, waiting for room at most until the deadline.
bool SendAll(int fd, const std::vector<uint8_t>& data, uint64_t deadline) {
    size_t pos = 0;
    while (pos < data.size()) {
        ssize_t n = send(fd, data.data() + pos, data.size() - pos, MSG_NOSIGNAL);
        if (n > 0) {
            pos += size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
        uint64_t now = NowMs();
        if (now >= deadline) return false;
        pollfd p{fd, POLLOUT, 0};
        poll(&p, 1, int(deadline - now));
    }
    return true;
}

// Reads until the parser yields a frame; kBad on a bad frame, EOF, error or
// time-out (then *timedOut tells which).
NetFrameParser::Status ReadFrame(int fd, NetFrameParser* in, uint64_t deadline, uint8_t* kind, const uint8_t** body,
                                 size_t* size, bool* eof) {
    *eof = false;
    for (;;) {
        NetFrameParser::Status st = in->Next(kind, body, size);
        if (st != NetFrameParser::kNeedMore) return st;
        uint64_t now = NowMs();
        if (now >= deadline) return NetFrameParser::kNeedMore;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(deadline - now)) <= 0) continue;
        uint8_t buf[4096];
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            *eof = true;
            return NetFrameParser::kBad;
        }
        if (n > 0) in->Feed(buf, size_t(n));
    }
}

// Tokens no peer may guess: the system's entropy, never the game's seeded, shared chance.
uint64_t RandomToken() {
    static thread_local std::mt19937_64 gen{std::random_device{}()};
    uint64_t t = 0;
    while (t == 0) t = gen();
    return t;
}

}  // namespace

// ---- Frames ------------------------------------------------------------------

bool NetFrameSizeValid(uint8_t kind, size_t n) {
    switch (kind) {
        case kFrameHello: return n == 88;
        case kFrameSession: return n == 60;
        case kFrameRefuse: return n == 4 || n == 8;
        case kFrameWelcome:
            return n >= 76 && (n - 76) % kWelcomeEntrySize == 0 && (n - 76) / kWelcomeEntrySize <= size_t(kMaxListed);
        case kFramePeerJoining: return n == 48;
        case kFramePlayerAdded: return n == 40;
        case kFramePlayerRemoved:
        case kFramePeerLinked:
        case kFrameDropped: return n == 4;
        case kFrameUser: return n >= 12 && n <= 8 + size_t(kNetMaxPayload);
        case kFrameLinked:
        case kFramePing:
        case kFrameBye:
        case kFrameLinkOk:
        case kFrameSeated: return n == 0;
        default: return false;
    }
}

void NetAppendFrame(std::vector<uint8_t>* out, uint8_t kind, const uint8_t* body, size_t size) {
    size_t at = out->size();
    out->resize(at + 5 + size);
    PutU32(out->data() + at, uint32_t(size + 1));
    (*out)[at + 4] = kind;
    if (size) std::memcpy(out->data() + at + 5, body, size);
}

void NetFrameParser::Feed(const uint8_t* data, size_t size) {
    if (pos_ > 0 && pos_ == buf_.size()) {
        buf_.clear();
        pos_ = 0;
    } else if (pos_ > 65536) {
        buf_.erase(buf_.begin(), buf_.begin() + std::ptrdiff_t(pos_));
        pos_ = 0;
    }
    buf_.insert(buf_.end(), data, data + size);
}

NetFrameParser::Status NetFrameParser::Next(uint8_t* kind, const uint8_t** body, size_t* bodySize) {
    size_t have = buf_.size() - pos_;
    if (have < 5) {
        // A length that is already bad needs no more bytes to be refused.
        if (have >= 4 && GetU32(buf_.data() + pos_) == 0) return kBad;
        return kNeedMore;
    }
    const uint8_t* p = buf_.data() + pos_;
    uint32_t length = GetU32(p);
    uint8_t k = p[4];
    uint32_t limit = k == kFrameUser ? 1 + 8 + uint32_t(kNetMaxPayload) : 1024;
    if (length < 1 || length > limit) return kBad;
    if (have < 4 + size_t(length)) return kNeedMore;
    if (!NetFrameSizeValid(k, length - 1)) return kBad;
    *kind = k;
    *body = p + 5;
    *bodySize = length - 1;
    pos_ += 4 + length;
    return kFrame;
}

std::vector<uint8_t> NetFrameParser::TakeRest() {
    std::vector<uint8_t> rest(buf_.begin() + std::ptrdiff_t(pos_), buf_.end());
    buf_.clear();
    pos_ = 0;
    return rest;
}

bool NetReadSessionFrame(const uint8_t* b, size_t n, NetSessionInfo* out) {
    if (n != 60) return false;
    NetSessionInfo info;
    std::memcpy(info.instance.b, b, 16);
    info.flags = GetU32(b + 16);
    info.maxPlayers = GetS32(b + 20);
    info.currentPlayers = GetS32(b + 24);
    info.name = GetName(b + 28);
    if (info.maxPlayers < 1 || info.maxPlayers > 16 || info.currentPlayers < 0 ||
        info.currentPlayers > info.maxPlayers)
        return false;
    *out = std::move(info);
    return true;
}

bool NetReadWelcome(const uint8_t* b, size_t n, NetWelcome* out) {
    if (n < 76) return false;
    NetWelcome w;
    w.myId = GetS32(b);
    w.hostId = GetS32(b + 4);
    std::memcpy(w.desc.instance.b, b + 8, 16);
    w.desc.flags = GetU32(b + 32);
    w.desc.maxPlayers = GetS32(b + 36);
    w.desc.name = GetName(b + 40);
    const uint32_t count = GetU32(b + 72);
    if (count > uint32_t(kMaxListed) || n != 76 + kWelcomeEntrySize * size_t(count) || w.myId <= kNetServerPlayerId ||
        w.hostId == 0 || w.desc.maxPlayers < 1 || w.desc.maxPlayers > 16)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = b + 76 + kWelcomeEntrySize * i;
        NetWelcomeEntry en{GetS32(e), GetU32(e + 4), 0, GetU16(e + 12), GetU64(e + 16), GetName(e + 24)};
        std::memcpy(&en.addr, e + 8, 4);
        const bool dup = en.id == w.myId || std::any_of(w.entries.begin(), w.entries.end(),
                                                        [&](const NetWelcomeEntry& x) { return x.id == en.id; });
        if (en.id == 0 || dup || (en.id == kNetServerPlayerId && !(en.flags & 1))) return false;
        if (en.id != w.hostId && en.port == 0) return false;
        w.entries.push_back(std::move(en));
    }
    *out = std::move(w);
    return true;
}

// ---- Session -----------------------------------------------------------------

namespace {

enum class Role { AwaitHello, PendingJoiner, Player };

struct Link {
    int fd = -1;
    Role role = Role::AwaitHello;
    int32_t id = 0;
    uint32_t flags = 0;
    std::string name;
    uint32_t addr = 0;           // network order
    uint16_t listenPort = 0;
    bool announced = false;      // "player created" was posted for it
    bool dead = false;
    bool bye = false;
    bool closedByPeer = false;   // the other end closed or reset the connection: its program is gone
    bool droppedHere = false;    // this machine closed it (rules broken, data refused): no time-out
    // This machine closes it on its own evidence and has told the player
    // why: nothing more of his is handed on, nothing more goes to him.
    bool leaving = false;
    bool toldDropped = false;    // the player said it closes the link to this machine
    bool writeFailed = false;    // its other end is gone: it is read to its end, nothing more is sent
    // A joiner at the host: LINKED came, and the seated players whose
    // confirmation of their link to it is still awaited.
    bool linkedSent = false;
    bool refused = false;
    std::vector<int32_t> awaiting;
    // A joiner's link that came before the host's word of him: its HELLO,
    // taken up when the word comes (or dropped with the HELLO's time-out).
    std::vector<uint8_t> heldHello;
    bool closeAfterFlush = false;
    NetFrameParser in;
    std::vector<uint8_t> out;
    size_t outPos = 0;
    uint64_t lastRecv = 0, lastSend = 0, deadline = 0, holdUntil = 0;
    uint64_t lastUserRecv = 0;   // the last payload
    NetFault fault = NetFault::None;
    int32_t faultLeft = 0;
    uint32_t faultDelay = 0;
};

struct Pending {
    int32_t id;
    uint64_t token;
    uint32_t flags;
    std::string name;
    uint64_t deadline;
};

}  // namespace

struct NetSession::State {
    NetOptions opt;
    mutable std::mutex mu;
    NetSink sink = nullptr;
    void* sinkContext = nullptr;
    int wakeFd = -1;
    int listenFd = -1;
    uint16_t listenPort = 0;
    std::thread thread;
    std::atomic<bool> stop{false};
    bool open = false;
    int32_t localId = 0;
    uint32_t localFlags = 0;
    std::string localName;
    bool host = false;
    int32_t hostId = 0;
    NetSessionInfo desc;
    int32_t maxIdSeen = 0;
    bool hadOthers = false;
    std::vector<std::unique_ptr<Link>> links;
    std::vector<Pending> pending;
    std::deque<NetRecord> outbox;      // records for the sink, written under mu
    std::deque<NetRecord> undelivered; // I/O thread only
    // The sink refused a record and the thread waits for Wake: only then
    // does a wake-up have anything to do.
    std::atomic<bool> waitingForRoom{false};
    std::atomic<int32_t> badFrames{0};
    std::atomic<int32_t> pingsHeard{0};
    // Held by whichever thread reads the links and hands records to the sink
    // (the I/O thread, or a guest in ReadHere), so records keep their order.
    std::mutex readMu;
    std::atomic<uint64_t> guestUntil{0};   // the I/O thread stands aside until then
    uint64_t heardUs = 0;                  // when a guest's pass last had a record, under readMu
    std::vector<pollfd> fds;               // a pass's poll set, under readMu
    std::vector<Link*> order;

    void WakeThread() const {
        uint64_t one = 1;
        if (wakeFd >= 0) (void)!write(wakeFd, &one, sizeof one);
    }
    void Queue(Link& l, uint8_t kind, const uint8_t* body, size_t size) {
        if (l.dead || l.writeFailed) return;
        NetAppendFrame(&l.out, kind, body, size);
        if (l.out.size() - l.outPos > opt.outLimit) {
            Diag("a peer does not take its data: link dropped");
            l.dead = true;
            l.droppedHere = true;
        }
    }
    void Post(NetRecordKind kind, int32_t player, const std::string& name) {
        NetRecord r;
        r.kind = kind;
        r.player = player;
        r.name = name;
        outbox.push_back(std::move(r));
    }
    Link* FindPlayer(int32_t id) {
        for (auto& l : links)
            if (!l->dead && !l->leaving && l->role == Role::Player && l->id == id) return l.get();
        return nullptr;
    }
    int32_t PlayerCount() const {
        int32_t n = 1;
        for (auto& l : links)
            if (!l->dead && !l->leaving && l->role == Role::Player && l->announced) ++n;
        return n;
    }
    // Tells the player why this machine closes their link, and closes it
    // once that is sent (or soon after, when it is not taken).
    void Leave(Link& l, NetDropReason reason, uint64_t now) {
        uint8_t r[4];
        PutU32(r, reason);
        Queue(l, kFrameDropped, r, sizeof r);
        l.leaving = true;
        l.droppedHere = true;
        l.closeAfterFlush = true;
        l.deadline = now + kHelloTimeoutMs;
    }
    void Bad(Link& l, const char* why) {
        badFrames.fetch_add(1);
        Diag(why);
        l.dead = true;
        l.droppedHere = true;
    }
    // Seats a joiner once it has linked to every seated player and each of
    // them has confirmed it.
    void TrySeat(Link& j);
    std::string unreached;   // the player the last Join could not link to
    void OnFrame(Link& l, uint8_t kind, const uint8_t* b, size_t n);
    void OnHello(Link& l, const uint8_t* b);
    void LoseLink(Link& l);
    void Run();
    bool ReadHere(uint32_t waitMs, int alsoFd);
    // True when the pass had records for the sink or the guest's own
    // descriptor became ready.
    bool Pass(int timeoutMs, bool guest, int alsoFd);
    void Deliver();
    void Flush(Link& l, uint64_t now);
};

void NetSession::State::OnHello(Link& l, const uint8_t* b) {
    auto refuse = [&](int32_t code) {
        uint8_t r[4];
        PutU32(r, uint32_t(code));
        Queue(l, kFrameRefuse, r, 4);
        l.closeAfterFlush = true;
    };
    NetGuid app, inst;
    std::memcpy(app.b, b + 8, 16);
    std::memcpy(inst.b, b + 24, 16);
    if (std::memcmp(b, kMagic, 4) != 0 || GetU16(b + 4) != kVersion || !(app == opt.application)) {
        refuse(kNetInvalidInterface);
        return;
    }
    uint8_t purpose = b[6];
    if (purpose == 1) {
        uint8_t s[60];
        std::memcpy(s, desc.instance.b, 16);
        PutU32(s + 16, desc.flags);
        PutU32(s + 20, uint32_t(desc.maxPlayers));
        PutU32(s + 24, uint32_t(PlayerCount()));
        PutName(s + 28, desc.name);
        Queue(l, kFrameSession, s, sizeof s);
        l.closeAfterFlush = true;
        return;
    }
    static const NetGuid zero{};
    if (purpose == 2) {
        if (!host || !(inst == zero || inst == desc.instance)) return refuse(kNetInvalidPlayer);
        // A joiner still on its way holds a place as much as one seated.
        int32_t joining = 0;
        for (auto& o : links) joining += !o->dead && o->role == Role::PendingJoiner ? 1 : 0;
        if ((desc.flags & kNetFlagJoinDisabled) || PlayerCount() + joining >= desc.maxPlayers)
            return refuse(kNetCantAddPlayer);
        int32_t id = std::max(maxIdSeen, 1) + 1;
        maxIdSeen = id;
        l.role = Role::PendingJoiner;
        l.id = id;
        l.flags = 0;
        l.name = GetName(b + 56);
        l.listenPort = GetU16(b + 52);
        l.deadline = NowMs() + opt.joinTimeoutMs;
        std::vector<uint8_t> w(76);
        PutU32(w.data(), uint32_t(id));
        PutU32(w.data() + 4, uint32_t(localId));
        std::memcpy(w.data() + 8, desc.instance.b, 16);
        PutU32(w.data() + 32, desc.flags);
        PutU32(w.data() + 36, uint32_t(desc.maxPlayers));
        PutName(w.data() + 40, desc.name);
        uint32_t count = 0;
        auto entry = [&](int32_t pid, uint32_t flags, uint32_t addr, uint16_t port, uint64_t token,
                         const std::string& name) {
            size_t at = w.size();
            w.resize(at + kWelcomeEntrySize);
            PutU32(&w[at], uint32_t(pid));
            PutU32(&w[at + 4], flags);
            std::memcpy(&w[at + 8], &addr, 4);
            PutU16(&w[at + 12], port);
            PutU16(&w[at + 14], 0);
            PutU64(&w[at + 16], token);
            PutName(&w[at + 24], name);
            ++count;
        };
        entry(localId, localFlags, 0, 0, 0, localName);
        // Each seated player gets a token of its own for this joiner: the
        // one it learns lets nobody in anywhere else.
        for (auto& o : links) {
            if (o->dead || o->role != Role::Player || !o->announced || count >= uint32_t(kMaxListed)) continue;
            const uint64_t token = RandomToken();
            uint8_t pj[48];
            PutU32(pj, uint32_t(id));
            PutU32(pj + 4, 0);
            PutU64(pj + 8, token);
            PutName(pj + 16, l.name);
            Queue(*o, kFramePeerJoining, pj, sizeof pj);
            entry(o->id, o->flags, o->addr, o->listenPort, token, o->name);
            l.awaiting.push_back(o->id);
        }
        PutU32(w.data() + 72, count);
        Queue(l, kFrameWelcome, w.data(), w.size());
        return;
    }
    if (purpose == 3) {
        int32_t id = GetS32(b + 40);
        auto it = std::find_if(pending.begin(), pending.end(), [&](const Pending& p) { return p.id == id; });
        if (it == pending.end()) {
            // The joiner may be quicker than the host's word of him.
            if (!host && id > maxIdSeen && FindPlayer(hostId)) {
                l.heldHello.assign(b, b + 88);
                return;
            }
            return refuse(kNetInvalidPlayer);
        }
        if (it->token != GetU64(b + 44)) return refuse(kNetAccessDenied);
        l.role = Role::Player;
        l.lastUserRecv = NowMs();
        l.id = id;
        l.flags = it->flags;
        l.name = it->name;
        l.listenPort = GetU16(b + 52);
        pending.erase(it);
        maxIdSeen = std::max(maxIdSeen, id);
        Queue(l, kFrameLinkOk, nullptr, 0);
        // The host seats the joiner only once every seated player said so.
        if (Link* h = FindPlayer(hostId)) {
            uint8_t r[4];
            PutU32(r, uint32_t(id));
            Queue(*h, kFramePeerLinked, r, 4);
        }
        return;
    }
    Bad(l, "a link began with an unknown purpose");
}

void NetSession::State::OnFrame(Link& l, uint8_t kind, const uint8_t* b, size_t n) {
    if (kind == kFramePing) {
        pingsHeard.fetch_add(1);
        return;
    }
    if (kind == kFrameBye) {
        l.bye = true;
        l.dead = true;
        return;
    }
    // A player this machine drops is read until his link closes, unheard.
    if (l.leaving) return;
    if (l.role == Role::AwaitHello) {
        if (kind != kFrameHello) return Bad(l, "a link did not begin with HELLO");
        return OnHello(l, b);
    }
    if (l.role == Role::PendingJoiner) {
        if (kind != kFrameLinked || l.linkedSent) return Bad(l, "a joiner sent something but LINKED");
        l.linkedSent = true;
        l.lastUserRecv = NowMs();
        TrySeat(l);
        return;
    }
    bool fromHost = l.id == hostId;
    switch (kind) {
        case kFrameUser: {
            int32_t from = GetS32(b), to = GetS32(b + 4);
            if (from != l.id) return Bad(l, "USER frame with a false sender");
            if (to != 0 && to != localId) return Bad(l, "USER frame for another player");
            if (n - 8 < 4) return Bad(l, "USER frame too short");
            NetRecord r;
            r.from = from;
            r.to = to;
            r.data.assign(b + 8, b + n);
            outbox.push_back(std::move(r));
            l.lastUserRecv = NowMs();
            return;
        }
        case kFrameDropped: {
            const uint32_t reason = GetU32(b);
            if (reason < kNetDropSilent || reason > kNetDropRefused) return Bad(l, "DROPPED with an unknown reason");
            if (!l.announced || l.toldDropped) return;
            l.toldDropped = true;
            NetRecord r;
            r.kind = NetRecordKind::DroppedBy;
            r.player = l.id;
            r.value = int32_t(reason);
            r.name = l.name;
            outbox.push_back(std::move(r));
            return;
        }
        case kFramePeerJoining: {
            if (!fromHost) return Bad(l, "PEER_JOINING from a player who is not the host");
            int32_t id = GetS32(b);
            uint32_t flags = GetU32(b + 4);
            if (id == 0 || id == localId || FindPlayer(id) || (id == kNetServerPlayerId && !(flags & 1)))
                return Bad(l, "PEER_JOINING with a bad player id");
            pending.push_back({id, GetU64(b + 8), flags, GetName(b + 16), NowMs() + opt.joinTimeoutMs});
            for (auto& held : links)
                if (!held->dead && held->role == Role::AwaitHello && held->heldHello.size() == 88 &&
                    GetS32(held->heldHello.data() + 40) == id) {
                    const std::vector<uint8_t> hello = std::move(held->heldHello);
                    held->heldHello.clear();
                    OnHello(*held, hello.data());
                }
            return;
        }
        case kFramePlayerAdded: {
            if (!fromHost) return Bad(l, "PLAYER_ADDED from a player who is not the host");
            Link* p = FindPlayer(GetS32(b));
            if (p && !p->announced) {
                p->announced = true;
                hadOthers = true;
                Post(NetRecordKind::PlayerCreated, p->id, p->name);
            }
            return;
        }
        case kFramePeerLinked: {
            if (!host) return Bad(l, "PEER_LINKED to a player who is not the host");
            // One for a joiner that has gone meanwhile is late, not false.
            const int32_t id = GetS32(b);
            for (auto& j : links) {
                if (j->dead || j->role != Role::PendingJoiner || j->id != id) continue;
                std::erase(j->awaiting, l.id);
                TrySeat(*j);
            }
            return;
        }
        case kFramePlayerRemoved: {
            if (!fromHost) return Bad(l, "PLAYER_REMOVED from a player who is not the host");
            // A joiner the host turned back is forgotten. A seated player's
            // link is this machine's own to judge: the host's word about him
            // closes nothing (what he sent before he left is still read).
            int32_t id = GetS32(b);
            std::erase_if(pending, [&](const Pending& p) { return p.id == id; });
            if (Link* p = FindPlayer(id); p && !p->announced) p->dead = true;
            return;
        }
        default: return Bad(l, "a frame that does not belong on an open link");
    }
}

void NetSession::State::TrySeat(Link& j) {
    if (j.role != Role::PendingJoiner || !j.linkedSent || !j.awaiting.empty() || j.refused) return;
    j.role = Role::Player;
    j.announced = true;
    hadOthers = true;
    Queue(j, kFrameSeated, nullptr, 0);
    Post(NetRecordKind::PlayerCreated, j.id, j.name);
    uint8_t pa[40];
    PutU32(pa, uint32_t(j.id));
    PutU32(pa + 4, j.flags);
    PutName(pa + 8, j.name);
    for (auto& o : links)
        if (o.get() != &j && !o->dead && o->role == Role::Player) Queue(*o, kFramePlayerAdded, pa, sizeof pa);
}

void NetSession::State::LoseLink(Link& l) {
    if (l.fd >= 0) forkguard::Close(l.fd);
    l.fd = -1;
    if (l.role == Role::PendingJoiner && host) {
        uint8_t r[4];
        PutU32(r, uint32_t(l.id));
        for (auto& o : links)
            if (!o->dead && o->role == Role::Player) Queue(*o, kFramePlayerRemoved, r, 4);
        return;
    }
    if (l.role != Role::Player || !l.announced) return;
    Post(NetRecordKind::PlayerDestroyed, l.id, l.name);
    if (host) {
        uint8_t r[4];
        PutU32(r, uint32_t(l.id));
        for (auto& o : links)
            if (!o->dead && o->role == Role::Player) Queue(*o, kFramePlayerRemoved, r, 4);
        // A joiner no longer needs the word of a player who has gone.
        for (auto& j : links)
            if (!j->dead && j->role == Role::PendingJoiner && std::erase(j->awaiting, l.id) > 0) TrySeat(*j);
    }
    if (l.id == hostId && (desc.flags & kNetFlagMigrateHost)) {
        int32_t lowest = localId;
        for (auto& o : links)
            if (!o->dead && o->role == Role::Player && o->announced) lowest = std::min(lowest, o->id);
        hostId = lowest;
        if (lowest == localId && !host) {
            host = true;
            Post(NetRecordKind::HostMigrated, localId, localName);
        }
    }
    bool anyLeft = false;
    for (auto& o : links)
        if (!o->dead && o->role == Role::Player) anyLeft = true;
    // The session is lost only when this machine lost touch with the last
    // player (a silent link, or one it dropped itself). A player whose end
    // closed the connection has left, goodbye or not (his program ended):
    // that was told as his leave, and whoever stays still holds the session.
    // Nor is it lost when this machine closed the last link itself: the
    // others did not fall silent.
    if (!anyLeft && !l.bye && !l.closedByPeer && !l.droppedHere && hadOthers) Post(NetRecordKind::SessionLost, 0, "");
}

void NetSession::State::Flush(Link& l, uint64_t now) {
    while (!l.dead && !l.writeFailed && l.outPos < l.out.size() && now >= l.holdUntil) {
        ssize_t k = send(l.fd, l.out.data() + l.outPos, l.out.size() - l.outPos, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (k > 0) {
            l.outPos += size_t(k);
            l.lastSend = now;
        } else if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            break;
        } else {
            // The other end is gone. What it sent before it went is still
            // read (a player who dropped this machine said why first): the
            // link ends when its reading does, or soon after.
            l.closedByPeer = errno == EPIPE || errno == ECONNRESET;
            l.writeFailed = true;
            l.out.clear();
            l.outPos = 0;
            l.deadline = now + kHelloTimeoutMs;
            if (l.closeAfterFlush) l.dead = true;
            return;
        }
    }
    if (l.outPos == l.out.size()) {
        l.out.clear();
        l.outPos = 0;
        if (l.closeAfterFlush) l.dead = true;
    }
}

void NetSession::State::Run() {
    while (!stop.load()) {
        const uint64_t now = NowMs(), lease = guestUntil.load();
        if (now < lease) {
            // A waiting thread reads the links itself: only a wake-up (output
            // left over, room made, the end) is this thread's to serve, and
            // that after the guest's pass.
            pollfd w{wakeFd, POLLIN, 0};
            poll(&w, 1, int(std::min<uint64_t>(lease - now, kTickMs)));
            if (w.revents & POLLIN) {
                std::lock_guard<std::mutex> reading(readMu);
                Pass(0, false, -1);
            }
            continue;
        }
        std::lock_guard<std::mutex> reading(readMu);
        // A guest that came while this thread waited for the lock goes first.
        if (guestUntil.load() > NowMs()) continue;
        Pass(int(kTickMs), false, -1);
    }
}

bool NetSession::State::ReadHere(uint32_t waitMs, int alsoFd) {
    guestUntil = NowMs() + waitMs + kLeaseMs;
    std::unique_lock<std::mutex> reading(readMu, std::try_to_lock);
    if (!reading.owns_lock()) {
        // The I/O thread is in its own wait: it lets go once woken, and
        // stands aside while the lease lasts.
        WakeThread();
        reading.lock();
    }
    {
        std::lock_guard<std::mutex> lock(mu);
        if (!open || stop.load()) {
            guestUntil = 0;
            return false;
        }
    }
    if (!undelivered.empty()) {
        // Records the sink had no room for go first; nothing is read while
        // they wait, and the caller is the one who makes room.
        Deliver();
        if (!undelivered.empty()) {
            waitingForRoom = true;
            guestUntil = NowMs() + kLeaseMs;
            return true;
        }
    }
    bool heard = false;
    while (!heard && waitMs > 0 && NowUs() - heardUs < kFlowUs) {
        heard = Pass(0, true, alsoFd);
        if (!heard) std::this_thread::yield();
    }
    // No longer than the I/O thread's own round: the keep-alive, the silence
    // checks and output another thread left waiting are served as often as
    // when it reads.
    if (!heard) heard = Pass(int(std::min(waitMs, kTickMs)), true, alsoFd);
    if (heard) heardUs = NowUs();
    // The lease runs from the end of the pass, however long it was offered.
    guestUntil = NowMs() + kLeaseMs;
    return true;
}

// One round of reading: waits at most timeoutMs for the links, then reads,
// writes what is left, keeps the timers and hands the records to the sink.
// A guest leaves the wake-ups to the I/O thread and watches its own
// descriptor (alsoFd, when there is one) instead.
bool NetSession::State::Pass(int timeoutMs, bool guest, int alsoFd) {
    bool stalled = !undelivered.empty();
    fds.clear();
    order.clear();
    uint64_t now = NowMs();
    constexpr size_t first = 3;
    {
        std::lock_guard<std::mutex> lock(mu);
        fds.push_back({guest ? -1 : wakeFd, POLLIN, 0});
        fds.push_back({listenFd, short(stalled ? 0 : POLLIN), 0});
        fds.push_back({guest ? alsoFd : -1, POLLIN, 0});
        for (auto& l : links) {
            short ev = stalled ? 0 : POLLIN;
            if (l->outPos < l->out.size() && now >= l->holdUntil) ev |= POLLOUT;
            fds.push_back({l->fd, ev, 0});
            order.push_back(l.get());
        }
    }
    poll(fds.data(), fds.size(), timeoutMs);
    now = NowMs();
    std::deque<NetRecord> fresh;
    {
        std::lock_guard<std::mutex> lock(mu);
        if (fds[0].revents & POLLIN) {
            uint64_t v;
            (void)!read(wakeFd, &v, sizeof v);
        }
        if (fds[1].revents & POLLIN) {
            for (;;) {
                sockaddr_in a{};
                socklen_t len = sizeof a;
                int fd = forkguard::Guard(accept4(listenFd, reinterpret_cast<sockaddr*>(&a), &len, SOCK_NONBLOCK | SOCK_CLOEXEC));
                if (fd < 0) break;
                SetNoDelay(fd);
                auto l = std::make_unique<Link>();
                l->fd = fd;
                l->addr = a.sin_addr.s_addr;
                l->lastRecv = l->lastSend = l->lastUserRecv = now;
                l->deadline = now + kHelloTimeoutMs;
                links.push_back(std::move(l));
            }
        }
        for (size_t i = 0; i < order.size(); ++i) {
            Link& l = *order[i];
            short re = fds[i + first].revents;
            // A link handed over by a join may hold frames read with the
            // handshake's last one: they are taken without waiting for more.
            if (!l.dead && ((re & (POLLIN | POLLHUP | POLLERR)) || (!stalled && l.in.Buffered() > 0))) {
                uint8_t buf[16384];
                for (int rounds = 0; rounds < 4 && !l.dead && (re & (POLLIN | POLLHUP | POLLERR)); ++rounds) {
                    ssize_t k = recv(l.fd, buf, sizeof buf, MSG_DONTWAIT);
                    if (k > 0) {
                        l.in.Feed(buf, size_t(k));
                        l.lastRecv = now;
                        // A short read took all there was: no second call
                        // only to hear that nothing is left.
                        if (size_t(k) < sizeof buf) break;
                    } else if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                        break;
                    } else {
                        l.closedByPeer = k == 0 || errno == ECONNRESET;
                        l.dead = true;
                    }
                }
                uint8_t kind;
                const uint8_t* body;
                size_t size;
                for (;;) {
                    NetFrameParser::Status st = l.in.Next(&kind, &body, &size);
                    if (st == NetFrameParser::kNeedMore) break;
                    if (st == NetFrameParser::kBad) {
                        Bad(l, "malformed frame: link closed");
                        break;
                    }
                    OnFrame(l, kind, body, size);
                    if (l.dead) break;
                }
            }
            if (!l.dead && (re & POLLOUT)) Flush(l, now);
        }
        // Timers: keep-alive, silence, unfinished handshakes.
        for (auto& l : links) {
            if (l->dead) continue;
            if (stalled) l->lastRecv = l->lastUserRecv = now;   // nothing is read meanwhile: silence means nothing
            if (l->role == Role::Player && !l->leaving && now - l->lastSend >= opt.pingIdleMs && l->out.empty())
                Queue(*l, kFramePing, nullptr, 0);
            // A joiner says nothing while it links to the others: its
            // deadline, not its silence, decides when it is turned back. A
            // player who fell silent is dropped by this machine, which tells
            // him so: one that was only stopped learns it when it wakes.
            if (l->role != Role::PendingJoiner && !l->leaving && now - l->lastRecv >= opt.linkTimeoutMs) {
                Diag("a link fell silent: closed");
                if (l->role == Role::Player) {
                    Leave(*l, kNetDropSilent, now);
                    Flush(*l, now);
                }
                l->droppedHere = true;
                l->dead = true;
            }
            if ((l->leaving || l->writeFailed) && now >= l->deadline) l->dead = true;
            if (l->role == Role::PendingJoiner && l->linkedSent && !l->awaiting.empty() && !l->refused &&
                now >= l->deadline) {
                // A seated player never confirmed its link: the joiner is
                // told whom it could not reach, and nobody else is touched.
                uint8_t r[8];
                PutU32(r, uint32_t(kNetNoConnection));
                PutU32(r + 4, uint32_t(l->awaiting.front()));
                Queue(*l, kFrameRefuse, r, sizeof r);
                l->refused = true;
                l->closeAfterFlush = true;
                l->deadline = now + kHelloTimeoutMs;
            } else if (l->role != Role::Player && now >= l->deadline) {
                l->dead = true;
            }
            if (!l->dead && l->outPos < l->out.size()) Flush(*l, now);
        }
        std::erase_if(pending, [&](const Pending& p) { return now >= p.deadline; });
        for (size_t i = 0; i < links.size(); ++i)
            if (links[i]->dead) LoseLink(*links[i]);
        std::erase_if(links, [](const std::unique_ptr<Link>& l) { return l->dead; });
        fresh.swap(outbox);
    }
    const bool heard = !fresh.empty() || (guest && (fds[2].revents & POLLIN));
    for (auto& r : fresh) undelivered.push_back(std::move(r));
    Deliver();
    if (!undelivered.empty()) {
        // Stalled. Room made before the flag was up had no one to tell:
        // one more offer sees it.
        waitingForRoom = true;
        Deliver();
        if (undelivered.empty()) waitingForRoom = false;
    }
    return heard;
}

void NetSession::State::Deliver() {
    while (!undelivered.empty() && sink && sink(sinkContext, undelivered.front())) undelivered.pop_front();
    if (!sink) undelivered.clear();
}

NetSession::NetSession(const NetOptions& options) : s_(std::make_unique<State>()) {
    s_->opt = options;
    s_->wakeFd = forkguard::Guard(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
}

NetSession::~NetSession() {
    Close();
    if (s_->wakeFd >= 0) forkguard::Close(s_->wakeFd);
}

void NetSession::SetSink(NetSink sink, void* context) {
    std::lock_guard<std::mutex> lock(s_->mu);
    if (s_->open) return;
    s_->sink = sink;
    s_->sinkContext = context;
}

int32_t NetSession::Host(const std::string& sessionName, const std::string& playerName, bool serverPlayer,
                         uint16_t port, int32_t maxPlayers) {
    if (IsOpen()) return kNetGeneric;
    if (maxPlayers < 1 || maxPlayers > 16) return kNetInvalidParams;
    State& s = *s_;
    s.listenFd = Listen(port, &s.listenPort);
    if (s.listenFd < 0) return kNetGeneric;
    s.localId = serverPlayer ? kNetServerPlayerId : 2;
    s.localFlags = serverPlayer ? 1 : 0;
    s.localName = CleanName(playerName);
    s.host = true;
    s.hostId = s.localId;
    s.maxIdSeen = s.localId;
    s.hadOthers = false;
    uint64_t a = RandomToken(), b = RandomToken();
    std::memcpy(s.desc.instance.b, &a, 8);
    std::memcpy(s.desc.instance.b + 8, &b, 8);
    s.desc.flags = serverPlayer ? kNetFlagKeepAlive : (kNetFlagKeepAlive | kNetFlagMigrateHost);
    s.desc.maxPlayers = maxPlayers;
    s.desc.name = CleanName(sessionName);
    s.stop = false;
    s.open = true;
    s.thread = std::thread([this] { s_->Run(); });
    return kNetOk;
}

namespace {
void PutHello(uint8_t* h, const NetGuid& app, uint8_t purpose, const NetGuid* inst, int32_t id, uint64_t token,
              uint16_t port, const std::string& name) {
    std::memset(h, 0, 88);
    std::memcpy(h, kMagic, 4);
    PutU16(h + 4, kVersion);
    h[6] = purpose;
    std::memcpy(h + 8, app.b, 16);
    if (inst) std::memcpy(h + 24, inst->b, 16);
    PutU32(h + 40, uint32_t(id));
    PutU64(h + 44, token);
    PutU16(h + 52, port);
    if (purpose != 1) PutName(h + 56, name);
}
}  // namespace

int32_t NetSession::Enumerate(const std::string& address, uint32_t timeoutMs, std::vector<NetSessionInfo>* out) {
    sockaddr_in a{};
    int32_t rc = ResolveAddress(address, &a);
    if (rc != kNetOk) return rc;
    int fd = -1;
    uint64_t deadline = NowMs() + timeoutMs;
    rc = ConnectTo(a, timeoutMs, &fd);
    if (rc != kNetOk) return rc;
    std::vector<uint8_t> frame;
    uint8_t h[88];
    PutHello(h, s_->opt.application, 1, nullptr, 0, 0, 0, "");
    NetAppendFrame(&frame, kFrameHello, h, sizeof h);
    NetFrameParser in;
    uint8_t kind;
    const uint8_t* b;
    size_t n;
    bool eof;
    rc = kNetNoSessions;
    if (SendAll(fd, frame, deadline)) {
        NetFrameParser::Status st = ReadFrame(fd, &in, deadline, &kind, &b, &n, &eof);
        if (st == NetFrameParser::kNeedMore) {
            rc = kNetTimeout;
        } else if (st == NetFrameParser::kFrame && kind == kFrameSession) {
            NetSessionInfo info;
            if (NetReadSessionFrame(b, n, &info)) {
                out->push_back(info);
                rc = kNetOk;
            }
        } else if (st == NetFrameParser::kFrame && kind == kFrameRefuse) {
            rc = GetS32(b);
        }
    }
    forkguard::Close(fd);
    return rc;
}

int32_t NetSession::Join(const std::string& address, const NetGuid* instance, const std::string& playerName,
                         uint32_t timeoutMs) {
    if (IsOpen()) return kNetGeneric;
    State& s = *s_;
    {
        std::lock_guard<std::mutex> lock(s.mu);
        s.unreached.clear();
    }
    // Names the player the join could not link to.
    auto blame = [&](const std::string& who) {
        std::lock_guard<std::mutex> lock(s.mu);
        s.unreached = who;
    };
    sockaddr_in a{};
    int32_t rc = ResolveAddress(address, &a);
    if (rc != kNetOk) return rc;
    uint64_t deadline = NowMs() + timeoutMs;
    int hostFd = -1;
    rc = ConnectTo(a, timeoutMs, &hostFd);
    if (rc != kNetOk) return rc;
    std::vector<std::unique_ptr<Link>> made;
    auto hostLink = std::make_unique<Link>();
    int listenFd = -1;
    uint16_t listenPort = 0;
    auto fail = [&](int32_t code) {
        for (auto& l : made)
            if (l->fd >= 0) forkguard::Close(l->fd);
        if (hostLink && hostLink->fd >= 0) forkguard::Close(hostLink->fd);
        if (hostFd >= 0) forkguard::Close(hostFd);
        if (listenFd >= 0) forkguard::Close(listenFd);
        return code;
    };
    listenFd = Listen(0, &listenPort);
    if (listenFd < 0) return fail(kNetGeneric);
    std::string name = CleanName(playerName);
    std::vector<uint8_t> frame;
    uint8_t h[88];
    PutHello(h, s.opt.application, 2, instance, 0, 0, listenPort, name);
    NetAppendFrame(&frame, kFrameHello, h, sizeof h);
    if (!SendAll(hostFd, frame, deadline)) return fail(kNetNoSessions);
    uint8_t kind;
    const uint8_t* b;
    size_t n;
    bool eof;
    NetFrameParser::Status st = ReadFrame(hostFd, &hostLink->in, deadline, &kind, &b, &n, &eof);
    if (st == NetFrameParser::kNeedMore) return fail(kNetTimeout);
    if (st == NetFrameParser::kBad) return fail(eof ? kNetNoSessions : kNetGeneric);
    if (kind == kFrameRefuse) {
        int32_t code = GetS32(b);
        return fail(code < 0 ? code : kNetGeneric);
    }
    if (kind != kFrameWelcome) return fail(kNetGeneric);
    NetWelcome welcome;
    if (!NetReadWelcome(b, n, &welcome)) return fail(kNetGeneric);
    const int32_t myId = welcome.myId, hostId = welcome.hostId;
    const NetSessionInfo& desc = welcome.desc;
    const std::vector<NetWelcomeEntry>& entries = welcome.entries;
    hostLink->fd = hostFd;
    hostFd = -1;
    hostLink->role = Role::Player;
    hostLink->id = hostId;
    hostLink->announced = true;
    hostLink->addr = a.sin_addr.s_addr;
    for (auto& en : entries) {
        if (en.id == hostId) {
            hostLink->flags = en.flags;
            hostLink->name = en.name;
            continue;
        }
        sockaddr_in pa{};
        pa.sin_family = AF_INET;
        pa.sin_port = htons(en.port);
        pa.sin_addr.s_addr = en.addr;
        if (g_loopbackOnly.load() && en.addr != htonl(INADDR_LOOPBACK)) return fail(kNetInvalidParams);
        int fd = -1;
        uint64_t now = NowMs();
        if (now >= deadline) return fail(kNetTimeout);
        int32_t c = ConnectTo(pa, uint32_t(deadline - now), &fd);
        if (c != kNetOk) {
            blame(en.name);
            return fail(c);
        }
        auto l = std::make_unique<Link>();
        l->fd = fd;
        l->role = Role::Player;
        l->id = en.id;
        l->flags = en.flags;
        l->name = en.name;
        l->addr = en.addr;
        l->listenPort = en.port;
        l->announced = true;
        made.push_back(std::move(l));
        std::vector<uint8_t> hello;
        PutHello(h, s.opt.application, 3, &desc.instance, myId, en.token, listenPort, name);
        NetAppendFrame(&hello, kFrameHello, h, sizeof h);
        // Whatever keeps this player from taking the link, it is the one
        // the joiner could not reach.
        blame(en.name);
        if (!SendAll(fd, hello, deadline)) return fail(kNetNoConnection);
        st = ReadFrame(fd, &made.back()->in, deadline, &kind, &b, &n, &eof);
        if (st == NetFrameParser::kNeedMore) return fail(kNetTimeout);
        if (st != NetFrameParser::kFrame) return fail(kNetNoConnection);
        if (kind == kFrameRefuse) return fail(GetS32(b) < 0 ? GetS32(b) : kNetGeneric);
        if (kind != kFrameLinkOk) return fail(kNetGeneric);
        blame("");
    }
    std::vector<uint8_t> linked;
    NetAppendFrame(&linked, kFrameLinked, nullptr, 0);
    if (!SendAll(hostLink->fd, linked, deadline)) return fail(kNetNoConnection);
    // Seated once every player confirmed the link to it; refused with the
    // player who did not.
    for (;;) {
        st = ReadFrame(hostLink->fd, &hostLink->in, deadline, &kind, &b, &n, &eof);
        if (st == NetFrameParser::kNeedMore) return fail(kNetTimeout);
        if (st != NetFrameParser::kFrame) return fail(kNetNoConnection);
        if (kind == kFramePing) continue;
        if (kind == kFrameSeated) break;
        if (kind != kFrameRefuse) return fail(kNetGeneric);
        if (n == 8)
            for (const NetWelcomeEntry& en : entries)
                if (en.id == GetS32(b + 4)) blame(en.name);
        return fail(GetS32(b) < 0 ? GetS32(b) : kNetGeneric);
    }
    uint64_t now = NowMs();
    made.push_back(std::move(hostLink));
    {
        std::lock_guard<std::mutex> lock(s.mu);
        for (auto& l : made) {
            l->lastRecv = l->lastSend = l->lastUserRecv = now;
            s.links.push_back(std::move(l));
        }
        s.listenFd = listenFd;
        s.listenPort = listenPort;
        s.localId = myId;
        s.localFlags = 0;
        s.localName = name;
        s.host = false;
        s.hostId = hostId;
        s.desc = desc;
        s.maxIdSeen = myId;
        s.hadOthers = true;
        s.stop = false;
        s.open = true;
    }
    s.thread = std::thread([this] { s_->Run(); });
    return kNetOk;
}

int32_t NetSession::Send(int32_t to, const void* data, size_t size) {
    if (size > size_t(kNetMaxPayload)) return kNetSendTooBig;
    if (size < 4 || !data) return kNetInvalidParams;
    State& s = *s_;
    std::lock_guard<std::mutex> lock(s.mu);
    if (!s.open) return kNetSessionLost;
    std::vector<uint8_t> body(8 + size);
    PutU32(body.data(), uint32_t(s.localId));
    PutU32(body.data() + 4, uint32_t(to));
    std::memcpy(body.data() + 8, data, size);
    if (to == s.localId) {
        NetRecord r;
        r.from = s.localId;
        r.to = to;
        r.data.assign(body.begin() + 8, body.end());
        s.outbox.push_back(std::move(r));
        s.WakeThread();
        return kNetOk;
    }
    bool any = false;
    bool left = false;   // something the I/O thread must still send or close
    uint64_t now = NowMs();
    for (auto& l : s.links) {
        if (l->dead || l->leaving || l->role != Role::Player || !l->announced || (to != 0 && l->id != to)) continue;
        any = true;
        int copies = 1;
        if (l->fault != NetFault::None && --l->faultLeft == 0) {
            NetFault f = l->fault;
            l->fault = NetFault::None;
            if (f == NetFault::Drop) copies = 0;
            if (f == NetFault::Duplicate) copies = 2;
            if (f == NetFault::Delay) l->holdUntil = now + l->faultDelay;
            if (f == NetFault::Disconnect) {
                l->dead = true;
                left = true;
                continue;
            }
        }
        for (int c = 0; c < copies; ++c) s.Queue(*l, kFrameUser, body.data(), body.size());
        // Out at once when the link has room: no hop through the I/O thread,
        // which is woken only for what is left.
        if (!l->dead && now >= l->holdUntil) s.Flush(*l, now);
        if (l->dead || l->outPos < l->out.size()) left = true;
    }
    if (left) s.WakeThread();
    if (to != 0 && !any) return kNetInvalidPlayer;
    return kNetOk;
}

int32_t NetSession::GetInfo(NetSessionInfo* out) const {
    std::lock_guard<std::mutex> lock(s_->mu);
    if (!s_->open) return kNetSessionLost;
    *out = s_->desc;
    out->currentPlayers = s_->PlayerCount();
    return kNetOk;
}

int32_t NetSession::SetFlags(uint32_t flags) {
    std::lock_guard<std::mutex> lock(s_->mu);
    if (!s_->open) return kNetSessionLost;
    if (!s_->host) return kNetAccessDenied;
    s_->desc.flags = flags;
    // Joining switched off: a joiner still on his way is turned back, not
    // let in once the game has gone on without a seat for him.
    if (flags & kNetFlagJoinDisabled) {
        bool refused = false;
        for (auto& l : s_->links) {
            if (l->dead || l->role != Role::PendingJoiner || l->refused) continue;
            uint8_t r[4];
            PutU32(r, uint32_t(kNetCantAddPlayer));
            s_->Queue(*l, kFrameRefuse, r, sizeof r);
            l->refused = true;
            l->closeAfterFlush = true;
            refused = true;
        }
        if (refused) s_->WakeThread();
    }
    return kNetOk;
}

int32_t NetSession::SetMaxPlayers(int32_t count) {
    std::lock_guard<std::mutex> lock(s_->mu);
    if (!s_->open) return kNetSessionLost;
    if (!s_->host) return kNetAccessDenied;
    if (count < 1 || count > 16) return kNetInvalidParams;
    s_->desc.maxPlayers = count;
    return kNetOk;
}

std::vector<NetPlayerInfo> NetSession::Players() const {
    std::lock_guard<std::mutex> lock(s_->mu);
    std::vector<NetPlayerInfo> out;
    if (!s_->open) return out;
    out.push_back({s_->localId, s_->localFlags, s_->localName, true, ""});
    for (auto& l : s_->links) {
        if (l->dead || l->leaving || l->role != Role::Player || !l->announced) continue;
        uint32_t v = ntohl(l->addr);
        char address[32];
        std::snprintf(address, sizeof address, "%u.%u.%u.%u:%u", v >> 24, (v >> 16) & 255, (v >> 8) & 255, v & 255,
                      unsigned(l->listenPort));
        out.push_back({l->id, l->flags, l->name, false, address});
    }
    return out;
}

int32_t NetSession::LocalId() const {
    std::lock_guard<std::mutex> lock(s_->mu);
    return s_->open ? s_->localId : 0;
}
bool NetSession::IsHost() const {
    std::lock_guard<std::mutex> lock(s_->mu);
    return s_->open && s_->host;
}
int32_t NetSession::HostId() const {
    std::lock_guard<std::mutex> lock(s_->mu);
    return s_->open ? s_->hostId : 0;
}
uint16_t NetSession::ListenPort() const {
    std::lock_guard<std::mutex> lock(s_->mu);
    return s_->listenPort;
}
bool NetSession::IsOpen() const {
    std::lock_guard<std::mutex> lock(s_->mu);
    return s_->open;
}
bool NetSession::ReadHere(uint32_t waitMs, int alsoFd) { return s_->ReadHere(waitMs, alsoFd); }

std::string NetSession::JoinUnreached() const {
    std::lock_guard<std::mutex> lock(s_->mu);
    return s_->unreached;
}

void NetSession::Wake() {
    if (s_->waitingForRoom.exchange(false)) s_->WakeThread();
}

bool NetSession::DropPlayer(int32_t id, NetDropReason reason) {
    std::lock_guard<std::mutex> lock(s_->mu);
    Link* l = s_->FindPlayer(id);
    if (!l) return false;
    Diag(reason == kNetDropRefused ? "a player broke the rules: link closed" : "a player did not answer: link closed");
    const uint64_t now = NowMs();
    s_->Leave(*l, reason, now);
    if (l->fd >= 0 && now >= l->holdUntil) s_->Flush(*l, now);
    s_->WakeThread();
    return true;
}

void NetSession::SetSilenceLimit(uint32_t silenceMs) {
    std::lock_guard<std::mutex> lock(s_->mu);
    s_->opt.linkTimeoutMs = NetLinkTimeoutMs(silenceMs);
    s_->opt.pingIdleMs = NetPingIdleMs(silenceMs);
}

uint64_t NetSession::PayloadSilenceMs(int32_t id) const {
    std::lock_guard<std::mutex> lock(s_->mu);
    for (auto& l : s_->links)
        if (!l->dead && !l->leaving && l->role == Role::Player && l->id == id) {
            const uint64_t now = NowMs();
            return now > l->lastUserRecv ? now - l->lastUserRecv : 0;
        }
    return UINT64_MAX;
}
int32_t NetSession::BadFrames() const { return s_->badFrames.load(); }
int32_t NetSession::PingsHeard() const { return s_->pingsHeard.load(); }

void NetSession::InjectFault(int32_t peer, NetFault fault, int32_t k, uint32_t delayMs) {
    std::lock_guard<std::mutex> lock(s_->mu);
    for (auto& l : s_->links)
        if (l->id == peer && l->role == Role::Player) {
            l->fault = fault;
            l->faultLeft = k;
            l->faultDelay = delayMs;
        }
}

void NetSession::Close() {
    State& s = *s_;
    if (s.thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(s.mu);
            for (auto& l : s.links) {
                l->holdUntil = 0;
                if (l->role != Role::AwaitHello) s.Queue(*l, kFrameBye, nullptr, 0);
            }
        }
        s.stop = true;
        s.WakeThread();
        s.thread.join();
    }
    std::lock_guard<std::mutex> reading(s.readMu);
    std::lock_guard<std::mutex> lock(s.mu);
    s.guestUntil = 0;
    // What is still queued goes out within a short bound; then every socket closes.
    uint64_t deadline = NowMs() + 200;
    for (auto& l : s.links) {
        if (l->fd < 0) continue;
        if (!l->dead && l->outPos < l->out.size()) {
            std::vector<uint8_t> rest(l->out.begin() + std::ptrdiff_t(l->outPos), l->out.end());
            SendAll(l->fd, rest, deadline);
        }
        forkguard::Close(l->fd);
    }
    s.links.clear();
    s.pending.clear();
    s.outbox.clear();
    s.undelivered.clear();
    s.waitingForRoom = false;
    if (s.listenFd >= 0) forkguard::Close(s.listenFd);
    s.listenFd = -1;
    s.listenPort = 0;
    s.open = false;
    s.host = false;
    s.localId = 0;
    s.hostId = 0;
    s.desc = NetSessionInfo{};
}

// ---- Switches and helpers ------------------------------------------------------

uint64_t NetNowMs() { return NowMs(); }

void NetSetLoopbackOnly(bool on) { g_loopbackOnly = on; }
bool NetLoopbackOnly() { return g_loopbackOnly.load(); }

namespace {
std::unique_ptr<NetLobbySettings> g_lobbySettings;
}

namespace {

// The session of the socketless tests: the host of "Fuzz" (local id 2, at
// most 4 players) with a guest (id 3) linked, or that guest linked to the
// host (id 2) and to one more player (id 4). The links have no socket; what
// is sent to them stays queued. The linked players, in that order.
std::vector<Link*> OpenSocketless(NetSession::State& s, bool host) {
    s.host = host;
    s.localId = host ? 2 : 3;
    s.localName = host ? "Host" : "Guest";
    s.hostId = 2;
    s.maxIdSeen = host ? 3 : 4;
    s.hadOthers = true;
    s.open = true;
    for (int i = 0; i < 16; ++i) s.desc.instance.b[i] = uint8_t(0xA0 + i);
    s.desc.flags = kNetFlagKeepAlive | kNetFlagMigrateHost;
    s.desc.maxPlayers = 4;
    s.desc.name = "Fuzz";
    auto player = [&](int32_t id, const char* name) {
        auto l = std::make_unique<Link>();
        l->role = Role::Player;
        l->id = id;
        l->name = name;
        l->addr = htonl(INADDR_LOOPBACK);
        l->listenPort = uint16_t(40000 + id);
        l->announced = true;
        l->holdUntil = UINT64_MAX;
        l->lastUserRecv = NowMs();
        s.links.push_back(std::move(l));
        return s.links.back().get();
    };
    if (host) return {player(3, "Guest")};
    return {player(2, "Host"), player(4, "Other")};
}

}  // namespace

void NetSession::OpenSocketlessForTests(bool host) {
    Close();
    std::lock_guard<std::mutex> lock(s_->mu);
    OpenSocketless(*s_, host);
}

NetFeedOutcome NetSessionFeedForTests(const NetOptions& options, bool host, const std::vector<NetFeedChunk>& chunks) {
    t_quiet = true;
    NetSession::State s;
    s.opt = options;
    const std::vector<Link*> linked = OpenSocketless(s, host);
    // The frames are handled here as the I/O thread handles what it reads.
    for (Link* l : linked) l->holdUntil = 0;
    Link* peers[3] = {nullptr, linked[0], linked.size() > 1 ? linked[1] : nullptr};
    NetFeedOutcome out;
    for (const NetFeedChunk& c : chunks) {
        if (c.link == kFeedNewLink && !peers[0]) {
            s.links.push_back(std::make_unique<Link>());
            peers[0] = s.links.back().get();
        }
        Link* l = c.link <= kFeedSecondPeer ? peers[c.link] : nullptr;
        if (!l || l->dead) continue;
        l->in.Feed(c.bytes.data(), c.bytes.size());
        uint8_t kind;
        const uint8_t* body;
        size_t size;
        for (;;) {
            const NetFrameParser::Status st = l->in.Next(&kind, &body, &size);
            if (st == NetFrameParser::kNeedMore) break;
            if (st == NetFrameParser::kBad) {
                s.Bad(*l, "malformed frame: link closed");
                break;
            }
            ++out.frames;
            s.OnFrame(*l, kind, body, size);
            if (l->dead) break;
        }
        if (l->closeAfterFlush) l->dead = true;
        for (auto& link : s.links) {
            out.queued.insert(out.queued.end(), link->out.begin(), link->out.end());
            link->out.clear();
            link->outPos = 0;
        }
        for (auto& link : s.links)
            if (link->dead) {
                s.LoseLink(*link);
                ++out.linksLost;
            }
        for (Link*& p : peers)
            if (p && p->dead) p = nullptr;
        std::erase_if(s.links, [](const std::unique_ptr<Link>& link) { return link->dead; });
    }
    out.records.assign(s.outbox.begin(), s.outbox.end());
    out.pending = int32_t(s.pending.size());
    out.players = s.PlayerCount();
    t_quiet = false;
    return out;
}

int32_t NetLobbyGetSettings(NetLobbySettings* out) {
    if (!g_lobbySettings) return kNetNotLobbied;
    if (!out) return kNetBufferTooSmall;
    *out = *g_lobbySettings;
    return kNetOk;
}

int32_t NetLobbySetSettings(const NetLobbySettings& settings) {
    if (!g_lobbySettings) return kNetNotLobbied;
    *g_lobbySettings = settings;
    return kNetOk;
}

void NetLobbyPlaceSettings(const NetLobbySettings* settings) {
    if (settings) g_lobbySettings = std::make_unique<NetLobbySettings>(*settings);
    else g_lobbySettings.reset();
}

std::string NetLocalAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return "";
    std::string found;
    for (ifaddrs* i = list; i && found.empty(); i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
        const auto* a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        uint32_t v = ntohl(a->sin_addr.s_addr);
        if ((v >> 24) == 127) continue;
        char text[16];
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", v >> 24, (v >> 16) & 255, (v >> 8) & 255, v & 255);
        found = text;
    }
    freeifaddrs(list);
    return found;
}

int NetRawListen(uint16_t* port) {
    bool was = g_loopbackOnly.exchange(true);
    int fd = Listen(0, port);
    g_loopbackOnly = was;
    return fd;
}

int NetRawAccept(int listener, uint32_t timeoutMs) {
    pollfd p{listener, POLLIN, 0};
    if (poll(&p, 1, int(timeoutMs)) <= 0) return -1;
    int fd = forkguard::Guard(accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
    if (fd >= 0) SetNoDelay(fd);
    return fd;
}

int NetRawConnect(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int fd = -1;
    if (ConnectTo(a, 2000, &fd) != kNetOk) return -1;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool NetRawSend(int handle, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    return SendAll(handle, std::vector<uint8_t>(p, p + size), NowMs() + 2000);
}

bool NetRawRecv(int handle, void* data, size_t size, uint32_t timeoutMs) {
    auto* p = static_cast<uint8_t*>(data);
    uint64_t deadline = NowMs() + timeoutMs;
    size_t got = 0;
    while (got < size) {
        uint64_t now = NowMs();
        if (now >= deadline) return false;
        pollfd pf{handle, POLLIN, 0};
        if (poll(&pf, 1, int(deadline - now)) <= 0) continue;
        ssize_t n = recv(handle, p + got, size - got, MSG_DONTWAIT);
        if (n == 0) return false;
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return false;
        }
        got += size_t(n);
    }
    return true;
}

int NetRawRecvSome(int handle, void* data, size_t size, uint32_t timeoutMs) {
    pollfd pf{handle, POLLIN, 0};
    if (poll(&pf, 1, int(timeoutMs)) <= 0) return 0;
    const ssize_t n = recv(handle, data, size, MSG_DONTWAIT);
    if (n == 0) return -1;
    if (n < 0) return errno == EAGAIN || errno == EINTR ? 0 : -1;
    return int(n);
}

bool NetRawWaitClosed(int handle, uint32_t timeoutMs) {
    uint64_t deadline = NowMs() + timeoutMs;
    for (;;) {
        uint64_t now = NowMs();
        if (now >= deadline) return false;
        pollfd pf{handle, POLLIN, 0};
        if (poll(&pf, 1, int(deadline - now)) <= 0) continue;
        uint8_t buf[4096];
        ssize_t n = recv(handle, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return true;
    }
}

void NetRawClose(int handle) {
    if (handle >= 0) forkguard::Close(handle);
}

}  // namespace plat
