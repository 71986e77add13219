// A peer that speaks the session layer's wire format by hand (127.0.0.1
// only): the frames a joiner sends and reads, for tests that play a peer
// which breaks the rules. Nothing here is the session layer's own code.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/net.h"

namespace rawpeer {

inline std::vector<uint8_t> Frame(uint8_t kind, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> f;
    plat::NetAppendFrame(&f, kind, body.data(), body.size());
    return f;
}

inline void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + size_t(i)] = uint8_t(x >> (8 * i));
}
inline uint32_t Get32(const std::vector<uint8_t>& v, size_t at) {
    return uint32_t(v[at]) | uint32_t(v[at + 1]) << 8 | uint32_t(v[at + 2]) << 16 | uint32_t(v[at + 3]) << 24;
}

// HELLO: 2 asks to join, 3 links a joiner (its id and token) to a player.
inline std::vector<uint8_t> Hello(const plat::NetGuid& app, uint8_t purpose, int32_t id, uint64_t token, uint16_t port,
                                  const char* name) {
    std::vector<uint8_t> h(88, 0);
    std::memcpy(h.data(), "KEZN", 4);
    h[4] = 1;
    h[6] = purpose;
    std::memcpy(&h[8], app.b, 16);
    Put32(h, 40, uint32_t(id));
    Put32(h, 44, uint32_t(token));
    Put32(h, 48, uint32_t(token >> 32));
    h[52] = uint8_t(port);
    h[53] = uint8_t(port >> 8);
    std::strncpy(reinterpret_cast<char*>(&h[56]), name, 31);
    return Frame(plat::kFrameHello, h);
}

inline bool SendFrame(int fd, uint8_t kind, const std::vector<uint8_t>& body = {}) {
    const std::vector<uint8_t> f = Frame(kind, body);
    return plat::NetRawSend(fd, f.data(), f.size());
}

// A USER frame: the payload from one player to another (0: everyone).
inline bool SendUser(int fd, int32_t from, int32_t to, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> body(8);
    Put32(body, 0, uint32_t(from));
    Put32(body, 4, uint32_t(to));
    body.insert(body.end(), payload.begin(), payload.end());
    return SendFrame(fd, plat::kFrameUser, body);
}

// The next frame that is not a PING: its kind (0 when none came) and body.
inline uint8_t NextFrame(int fd, std::vector<uint8_t>* body, uint32_t ms = 5000) {
    for (;;) {
        uint8_t head[5];
        if (!plat::NetRawRecv(fd, head, 5, ms)) return 0;
        const uint32_t length = uint32_t(head[0]) | uint32_t(head[1]) << 8 | uint32_t(head[2]) << 16 | uint32_t(head[3]) << 24;
        if (length == 0 || length > 8192) return 0;
        body->assign(length - 1, 0);
        if (length > 1 && !plat::NetRawRecv(fd, body->data(), body->size(), ms)) return 0;
        if (head[4] != plat::kFramePing) return head[4];
    }
}

// A joiner by hand: HELLO to the host, the WELCOME read; it links to no one
// until told to.
struct RawJoiner {
    plat::NetGuid app;
    int host = -1;
    int listener = -1;
    uint16_t port = 0;
    plat::NetWelcome welcome;
    std::vector<int> links;
    RawJoiner() = default;
    RawJoiner(const RawJoiner&) = delete;
    RawJoiner& operator=(const RawJoiner&) = delete;
    ~RawJoiner() {
        for (int fd : links) plat::NetRawClose(fd);
        plat::NetRawClose(host);
        plat::NetRawClose(listener);
    }
    // advertised: the port it says it listens on (0: its own listener's).
    bool Ask(const plat::NetGuid& application, uint16_t hostPort, const char* name, uint16_t advertised = 0) {
        app = application;
        listener = plat::NetRawListen(&port);
        host = plat::NetRawConnect(hostPort);
        if (listener < 0 || host < 0) return false;
        const std::vector<uint8_t> f = Hello(app, 2, 0, 0, advertised ? advertised : port, name);
        if (!plat::NetRawSend(host, f.data(), f.size())) return false;
        std::vector<uint8_t> body;
        return NextFrame(host, &body) == plat::kFrameWelcome && plat::NetReadWelcome(body.data(), body.size(), &welcome);
    }
    // Links to one listed player with the token given: the answer's kind.
    uint8_t LinkTo(const plat::NetWelcomeEntry& e, uint64_t token) {
        const int fd = plat::NetRawConnect(e.port);
        if (fd < 0) return 0;
        links.push_back(fd);
        const std::vector<uint8_t> f = Hello(app, 3, welcome.myId, token, port, "Raw");
        if (!plat::NetRawSend(fd, f.data(), f.size())) return 0;
        std::vector<uint8_t> body;
        return NextFrame(fd, &body);
    }
    bool LinkToEveryone() {
        for (const plat::NetWelcomeEntry& e : welcome.entries)
            if (e.id != welcome.hostId && LinkTo(e, e.token) != plat::kFrameLinkOk) return false;
        return true;
    }
    // LINKED, then what the host answers.
    uint8_t Linked(std::vector<uint8_t>* body) {
        if (!SendFrame(host, plat::kFrameLinked)) return 0;
        return NextFrame(host, body);
    }
};

// A link read a little at a time: frames as they come, PINGs left out.
struct RawLink {
    int fd = -1;
    plat::NetFrameParser in;
    bool closed = false;
    explicit RawLink(int handle = -1) : fd(handle) {}
    // Waits at most ms for more bytes; the next frame's kind (0 none yet).
    uint8_t Poll(std::vector<uint8_t>* body, uint32_t ms) {
        for (;;) {
            uint8_t kind = 0;
            const uint8_t* b = nullptr;
            size_t n = 0;
            const plat::NetFrameParser::Status st = in.Next(&kind, &b, &n);
            if (st == plat::NetFrameParser::kBad) {
                closed = true;
                return 0;
            }
            if (st == plat::NetFrameParser::kFrame) {
                if (kind == plat::kFramePing) continue;
                body->assign(b, b + n);
                return kind;
            }
            if (closed) return 0;
            uint8_t buf[4096];
            const int got = plat::NetRawRecvSome(fd, buf, sizeof buf, ms);
            if (got < 0) closed = true;
            if (got <= 0) return 0;
            in.Feed(buf, size_t(got));
            ms = 0;
        }
    }
};

}  // namespace rawpeer
