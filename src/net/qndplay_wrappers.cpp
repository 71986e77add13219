// The layer's remaining wrappers: session and player queries, player data
// and names, groups, the message count and receive, and the address
// helpers of the connection screen. Player data and groups live on this
// machine only; the session carries neither.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "core/log.h"
#include "net/net.h"
#include "net/qndplay.h"
#include "net/qnlm.h"
#include "net/qnnet.h"
#include "platform/platform.h"

// Serves the session, player, group, message and address calls from the current plat::NetSession
// and from two stores of its own, player data by player id and a list of groups. The session,
// player, group and message calls answer -14 while there is no session object, and the player and
// group calls then look their record up by id. Addresses travel as packed element lists:
// CreateAddress builds one from the connection setup, ConnectionInitialize reads one back into
// that setup, and SessionOpen joins with the address kept there. QNDPlayForgetLocalData empties
// both stores.
const plat::NetGuid kAddrServiceProvider{{'K', 'E', 'Z', '-', 'a', 'd', 'd', 'r', '-', 'p', 'r', 'o', 'v', 0, 0, 1}};
const plat::NetGuid kAddrComPort{{'K', 'E', 'Z', '-', 'a', 'd', 'd', 'r', '-', 'c', 'o', 'm', 0, 0, 0, 2}};
const plat::NetGuid kAddrInet{{'K', 'E', 'Z', '-', 'a', 'd', 'd', 'r', '-', 'i', 'n', 'e', 't', 0, 0, 3}};
const plat::NetGuid kAddrModem{{'K', 'E', 'Z', '-', 'a', 'd', 'd', 'r', '-', 'm', 'o', 'd', 'e', 'm', 0, 4}};
const plat::NetGuid kAddrPhone{{'K', 'E', 'Z', '-', 'a', 'd', 'd', 'r', '-', 'p', 'h', 'o', 'n', 'e', 0, 5}};

namespace {

// Group ids count up from 65536, and an id is not handed out again until QNDPlayForgetLocalData
// restarts the sequence.
constexpr int32_t kFirstGroupId = 0x10000;
constexpr size_t kMaxGroups = 64;
constexpr size_t kMaxAddressTypes = 10;
constexpr size_t kMaxModems = 5;
constexpr size_t kModemNameSize = 100;

// Members are player ids in the order they were added, without duplicates. An id stays in the list
// after its player leaves the session, so code that walks the members must look each one up again.
struct Group {
    int32_t id = 0;
    std::string shortName;
    std::string longName;
    std::vector<uint8_t> data;
    std::vector<int32_t> members;
};

// Keyed by player id. Reading a player's data for the first time also makes an entry, an empty
// one, and entries stay until QNDPlayForgetLocalData even when the player has gone.
std::map<int32_t, std::vector<uint8_t>> g_playerData;
std::vector<Group> g_groups;
int32_t g_nextGroup = kFirstGroupId;

plat::NetSession* Session() { return QNDPlaySession(); }

// Searches the session's current player list, so an id is found only while its player is in the
// session. The record is copied to out, which may be null when only the player's presence matters.
bool FindPlayer(int32_t id, plat::NetPlayerInfo* out) {
    if (!Session()) return false;
    for (const auto& p : Session()->Players())
        if (p.id == id) {
            if (out) *out = p;
            return true;
        }
    return false;
}

// The pointer goes into g_groups and is good only until a group is created or destroyed, since
// either can move the elements.
Group* FindGroup(int32_t id) {
    for (auto& g : g_groups)
        if (g.id == id) return &g;
    return nullptr;
}

// The caller's buffer takes the data when it is large enough; the size is
// returned either way.
int32_t GetBlock(const std::vector<uint8_t>& data, uint8_t* buffer, int32_t* size) {
    if (!size) return -16;
    const int32_t need = int32_t(data.size());
    // A null buffer is a question for the size. With 12 bytes stored and *size at 8, the call sets
    // *size to 12 and answers -5 without copying; the caller can then come back with a buffer of
    // 12.
    if (!buffer || *size < need) {
        *size = need;
        return -5;
    }
    if (need > 0) std::memcpy(buffer, data.data(), data.size());
    *size = need;
    return 0;
}

// Replaces the whole block; a size of 0 empties it and allows null data. A refused size or pointer
// leaves the earlier block untouched, because the test comes before the assign.
int32_t SetBlock(std::vector<uint8_t>* to, const uint8_t* data, int32_t size) {
    if (size < 0 || size > kLinkPayloadSize || (size > 0 && !data)) return -16;
    to->assign(data, data + size);
    return 0;
}

// Copies names that fit their fields, with their lengths.
void PutNames(QNDPlayConnection* out, const std::string& shortName, const std::string& longName) {
    std::memset(out->shortName, 0, sizeof out->shortName);
    std::memset(out->longName, 0, sizeof out->longName);
    out->shortNameLength = out->longNameLength = 0;
    // The strict comparison keeps one byte for the ending zero, which the memset above has already
    // written. A name that is too long is not cut: its field stays empty with length 0.
    if (shortName.size() < sizeof out->shortName) {
        std::memcpy(out->shortName, shortName.data(), shortName.size());
        out->shortNameLength = int32_t(shortName.size());
    }
    if (longName.size() < sizeof out->longName) {
        std::memcpy(out->longName, longName.data(), longName.size());
        out->longNameLength = int32_t(longName.size());
    }
}

// One set of limits serves both the session and each player in it, so SessionGetCaps and
// PlayerGetCaps give the same figures.
NetCaps Caps() {
    NetCaps c;
    c.flags = kNetCapsGuaranteed;
    c.maxBufferSize = kLinkPayloadSize;
    plat::NetSessionInfo d;
    // 16 is the answer when there is no session or it cannot describe itself; otherwise the
    // session's own limit counts.
    c.maxPlayers = Session() && Session()->GetInfo(&d) == 0 ? d.maxPlayers : 16;
    c.latencyMs = 0;
    c.timeoutMs = int32_t(NetGetTimeouts().silenceMs);
    return c;
}

// The address types a provider's addresses are made of; false for a
// provider that is not offered.
bool ProviderAddressTypes(const plat::NetGuid& provider, std::vector<plat::NetGuid>* out) {
    // TCP is the one provider offered, and its addresses have a single kind of element after the
    // provider's own. On false the caller's list is left as it was.
    if (!(provider == QNDPlayTcpProvider())) return false;
    *out = {kAddrInet};
    return true;
}

// Text elements carry their ending zero, so "abc" becomes 4 bytes and an empty text becomes 1.
// DataText undoes this.
std::vector<uint8_t> TextData(const std::string& text) {
    std::vector<uint8_t> d(text.begin(), text.end());
    d.push_back(0);
    return d;
}

// The text of an element: up to its first zero.
std::string DataText(const std::vector<uint8_t>& d) {
    // Without a zero in the data, find gives the end and the whole element is taken as text.
    auto end = std::find(d.begin(), d.end(), uint8_t(0));
    return std::string(d.begin(), end);
}

// The provider's own address on this machine (what it answers for player 0).
bool ProviderOwnAddress(const plat::NetGuid& provider, std::vector<AddressElement>* out) {
    std::vector<plat::NetGuid> types;
    if (!ProviderAddressTypes(provider, &types)) return false;
    out->clear();
    // The provider element goes first because ConnectionInitialize accepts an address only in that
    // order.
    out->push_back({kAddrServiceProvider, std::vector<uint8_t>(provider.b, provider.b + 16)});
    const std::string local = plat::NetLocalAddress();
    // When the machine has no local address to report, the list holds the provider element alone
    // and the call still succeeds.
    if (!local.empty()) out->push_back({kAddrInet, TextData(local)});
    return true;
}

// Lowest byte first whatever the machine's own order, as UnpackAddress reads it: 0x0102 is written
// as 02 01 00 00.
void PutU32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

// Each element is a 16-byte type, a 4-byte length and the data, with nothing between elements. A
// provider element (16 bytes of data) and an inet element with 9 characters and their zero make 36
// + 30 = 66 bytes.
std::vector<uint8_t> PackAddress(const std::vector<AddressElement>& elements) {
    std::vector<uint8_t> out;
    for (const auto& e : elements) {
        out.insert(out.end(), e.type.b, e.type.b + 16);
        PutU32(&out, uint32_t(e.data.size()));
        out.insert(out.end(), e.data.begin(), e.data.end());
    }
    return out;
}

// Reads what PackAddress writes. An empty input is a valid empty list. On false, out still holds
// the elements read before the bad one, so callers must go by the result and not by the list.
bool UnpackAddress(const uint8_t* data, size_t size, std::vector<AddressElement>* out) {
    out->clear();
    size_t at = 0;
    while (at < size) {
        // 20 bytes are the type and the length. The test must come before both are read, and it
        // also keeps size - at from wrapping round after at moves past them.
        if (size - at < 20) return false;
        AddressElement e;
        std::memcpy(e.type.b, data + at, 16);
        const uint32_t n = uint32_t(data[at + 16]) | uint32_t(data[at + 17]) << 8 | uint32_t(data[at + 18]) << 16 |
                           uint32_t(data[at + 19]) << 24;
        at += 20;
        // The length comes from the data itself, so it is held against the bytes that remain
        // before anything is copied. Comparing n with size - at, and not at + n with size, avoids
        // an overflow in the sum.
        if (n > size - at || n > uint32_t(kLinkPayloadSize)) return false;
        e.data.assign(data + at, data + at + n);
        at += n;
        out->push_back(std::move(e));
    }
    return true;
}

// Player ids and group ids mean something only within one session, so both stores and the id
// counter go back to their starting state together.
void QNDPlayForgetLocalData() {
    g_playerData.clear();
    g_groups.clear();
    g_nextGroup = kFirstGroupId;
}

// ---- Session ---------------------------------------------------------------

int32_t ConnectionInitialize(const std::vector<uint8_t>& address) {
    if (!Session()) return -14;
    std::vector<AddressElement> elements;
    // The first element must be the provider with exactly 16 bytes of data, since those are copied
    // straight into a NetGuid below. An address that is malformed or starts with another type
    // gives -16, a provider that is not offered -28.
    if (!UnpackAddress(address.data(), address.size(), &elements) || elements.empty() ||
        !(elements[0].type == kAddrServiceProvider) || elements[0].data.size() != 16)
        return QNDPlayFail("QNDPlay - ConnectionInitialize()", -16);
    plat::NetGuid provider;
    std::memcpy(provider.b, elements[0].data.data(), 16);
    std::vector<plat::NetGuid> types;
    if (!ProviderAddressTypes(provider, &types)) return QNDPlayFail("QNDPlay - ConnectionInitialize()", -28);
    ConnectionSetup& setup = QNDPlayGetState()->setup;
    // Only the setup is filled in here; the connection is made later by SessionOpen. Fields whose
    // element is absent keep their earlier value, a repeated element overrides the one before it,
    // and unknown types are passed over.
    for (size_t i = 1; i < elements.size(); ++i) {
        const AddressElement& e = elements[i];
        if (e.type == kAddrInet) setup.address = DataText(e.data);
        else if (e.type == kAddrModem) setup.modem = DataText(e.data);
        else if (e.type == kAddrPhone) setup.phone = DataText(e.data);
        else if (e.type == kAddrComPort && e.data.size() == sizeof setup.serial)
            std::memcpy(setup.serial, e.data.data(), sizeof setup.serial);
    }
    return 0;
}

int32_t SessionGetCaps(NetCaps* caps, uint32_t) {
    if (!Session()) return -14;
    if (!caps) return -16;
    *caps = Caps();
    return 0;
}

// Only the flags and the player limit are taken from desc; the other fields are not applied. The
// limit is set only when the session has accepted the flags.
int32_t SessionSetDesc(const plat::NetSessionInfo& desc) {
    if (!Session()) return -14;
    int32_t rc = Session()->SetFlags(desc.flags);
    if (rc == 0) rc = Session()->SetMaxPlayers(desc.maxPlayers);
    if (rc != 0) return QNDPlayFail("QNDPlay - SessionSetDesc()", rc);
    // The kept description is read back from the session, so that it shows what the session now
    // holds and not what was asked for.
    Session()->GetInfo(&QNDPlayGetState()->desc);
    return 0;
}

// Hosting uses the name in desc, joining its instance and the address in the setup. For a join,
// ConnectionInitialize or the connection screen must therefore have filled the setup first. Both
// use the short player name kept in the connection.
int32_t SessionOpen(const plat::NetSessionInfo& desc, int32_t create) {
    if (!Session()) return -14;
    QNDPlayState* st = QNDPlayGetState();
    const char* name = st->connection.shortName;
    if (create) return SessionHost(desc.name.c_str(), name, 0);
    return SessionJoin(st->setup.address, &desc.instance, name);
}

// ---- Players ---------------------------------------------------------------

int32_t PlayerCreate(QNDPlayConnection* connection) {
    if (!Session()) return -14;
    // The session makes its local player when it hosts or joins.
    const int32_t id = Session()->LocalId();
    // A local id of 0 means that no player exists yet, so SessionOpen has to succeed before this
    // call.
    if (id == 0) return QNDPlayFail("QNDPlay - PlayerCreate()", -8);
    connection->playerId = id;
    return 0;
}

int32_t PlayerGetAddress(int32_t id, std::vector<uint8_t>* address) {
    if (!Session()) return -14;
    plat::NetPlayerInfo p;
    if (!FindPlayer(id, &p)) return QNDPlayFail("QNDPlay - PlayerGetAddress()", -17);
    std::vector<AddressElement> elements;
    // The local player is described by this machine's own address, a remote one by the address the
    // session holds for it. Both come out in the same packed form.
    if (p.local) {
        ProviderOwnAddress(QNDPlayTcpProvider(), &elements);
    } else {
        const plat::NetGuid& tcp = QNDPlayTcpProvider();
        elements.push_back({kAddrServiceProvider, std::vector<uint8_t>(tcp.b, tcp.b + 16)});
        elements.push_back({kAddrInet, TextData(p.address)});
    }
    *address = PackAddress(elements);
    return 0;
}

int32_t PlayerGetCaps(int32_t id, NetCaps* caps, uint32_t) {
    if (!Session()) return -14;
    if (!FindPlayer(id, nullptr)) return QNDPlayFail("QNDPlay - PlayerGetCaps()", -17);
    if (!caps) return -16;
    *caps = Caps();
    return 0;
}

// For a player without stored data the size is 0, which is a success when a buffer is given.
int32_t PlayerGetData(int32_t id, uint8_t* buffer, int32_t* size) {
    if (!Session()) return -14;
    if (!FindPlayer(id, nullptr)) return QNDPlayFail("QNDPlay - PlayerGetData()", -17);
    return GetBlock(g_playerData[id], buffer, size);
}

int32_t PlayerSetData(int32_t id, const uint8_t* data, int32_t size) {
    if (!Session()) return -14;
    if (!FindPlayer(id, nullptr)) return QNDPlayFail("QNDPlay - PlayerSetData()", -17);
    int32_t rc = SetBlock(&g_playerData[id], data, size);
    return rc == 0 ? 0 : QNDPlayFail("QNDPlay - PlayerSetData()", rc);
}

// The local player's names come from the kept connection, where PlayerSetName writes them. A
// remote player has only the one name the session knows, so its long name is returned empty.
int32_t PlayerGetName(int32_t id, QNDPlayConnection* out) {
    if (!Session()) return -14;
    plat::NetPlayerInfo p;
    if (!FindPlayer(id, &p) || !out) return QNDPlayFail("QNDPlay - PlayerGetName()", -17);
    const QNDPlayConnection& c = QNDPlayGetState()->connection;
    if (p.local) PutNames(out, c.shortName, c.longName);
    else PutNames(out, p.name, "");
    return 0;
}

int32_t PlayerSetName(int32_t id, const char* shortName, const char* longName) {
    if (!Session()) return -14;
    plat::NetPlayerInfo p;
    if (!FindPlayer(id, &p)) return QNDPlayFail("QNDPlay - PlayerSetName()", -17);
    // Only this machine's own player can be renamed, and only here.
    if (!p.local) return QNDPlayFail("QNDPlay - PlayerSetName()", -3);
    QNDPlayConnection& c = QNDPlayGetState()->connection;
    // Unlike PutNames, this cuts a name that is too long, and a null name becomes an empty one.
    // The lengths are measured afterwards so that they match the text that was kept.
    std::snprintf(c.shortName, sizeof c.shortName, "%s", shortName ? shortName : "");
    std::snprintf(c.longName, sizeof c.longName, "%s", longName ? longName : "");
    c.shortNameLength = int32_t(std::strlen(c.shortName));
    c.longNameLength = int32_t(std::strlen(c.longName));
    return 0;
}

// ---- Groups ----------------------------------------------------------------

int32_t GroupCreate(QNDPlayConnection* group) {
    if (!Session()) return -14;
    // At 64 groups creation is refused with -7, the same code as for a null argument.
    if (!group || g_groups.size() >= kMaxGroups) return QNDPlayFail("QNDPlay - GroupCreate()", -7);
    Group g;
    g.id = g_nextGroup++;
    // strnlen stops at the end of the field, so a name that fills it without an ending zero is
    // still read within bounds.
    g.shortName.assign(group->shortName, strnlen(group->shortName, sizeof group->shortName));
    g.longName.assign(group->longName, strnlen(group->longName, sizeof group->longName));
    g_groups.push_back(std::move(g));
    // The new group's id goes back to the caller in the playerId field.
    group->playerId = g_groups.back().id;
    return 0;
}

int32_t GroupDestroy(int32_t group) {
    if (!Session()) return -14;
    for (auto i = g_groups.begin(); i != g_groups.end(); ++i)
        if (i->id == group) {
            // Erasing ends the walk at once, because the iterator is no longer valid afterwards.
            g_groups.erase(i);
            return 0;
        }
    return QNDPlayFail("QNDPlay - GroupDestroy()", -17);
}

// Adding a member a second time succeeds and changes nothing, so one removal is enough to take a
// player out.
int32_t GroupAddPlayer(int32_t group, int32_t player) {
    if (!Session()) return -14;
    Group* g = FindGroup(group);
    if (!g || !FindPlayer(player, nullptr)) return QNDPlayFail("QNDPlay - GroupAddPlayer()", -17);
    if (std::find(g->members.begin(), g->members.end(), player) == g->members.end()) g->members.push_back(player);
    return 0;
}

// The player is not looked up in the session, so a member that has already left can still be
// removed.
int32_t GroupDeletePlayer(int32_t group, int32_t player) {
    if (!Session()) return -14;
    Group* g = FindGroup(group);
    // The empty iterator only fills the case of no group. The test below checks g first and so
    // does not compare it with anything.
    auto at = g ? std::find(g->members.begin(), g->members.end(), player) : std::vector<int32_t>::iterator{};
    if (!g || at == g->members.end()) return QNDPlayFail("QNDPlay - GroupDeletePlayer()", -17);
    g->members.erase(at);
    return 0;
}

int32_t GroupEnum(GroupEnumCallback callback, void* context) {
    if (!Session()) return -14;
    if (!callback) return 0;
    const std::vector<Group> groups = g_groups;   // the callback may change the list
    for (const auto& g : groups)
        if (!callback(g.id, g.shortName.c_str(), context)) break;
    return 0;
}

int32_t GroupEnumPlayers(int32_t group, PlayerEnumCallback callback, void* context) {
    if (!Session()) return -14;
    Group* g = FindGroup(group);
    if (!g) return QNDPlayFail("QNDPlay - GroupEnumPlayers()", -17);
    if (!callback) return 0;
    // The callback may add or remove members, or destroy the group, so the walk goes over a copy
    // and g is not touched after this.
    const std::vector<int32_t> members = g->members;
    for (int32_t id : members) {
        plat::NetPlayerInfo p;
        if (!FindPlayer(id, &p)) continue;   // left the session since
        if (!callback(p.id, 0, p.name.c_str(), p.flags, context)) break;
    }
    return 0;
}

int32_t GroupGetData(int32_t group, uint8_t* buffer, int32_t* size) {
    if (!Session()) return -14;
    Group* g = FindGroup(group);
    if (!g) return QNDPlayFail("QNDPlay - GroupGetData()", -17);
    return GetBlock(g->data, buffer, size);
}

// The limit is the same 4096 bytes as for player data, through the shared SetBlock, and a refused
// call keeps the old data.
int32_t GroupSetData(int32_t group, const uint8_t* data, int32_t size) {
    if (!Session()) return -14;
    Group* g = FindGroup(group);
    if (!g) return QNDPlayFail("QNDPlay - GroupSetData()", -17);
    int32_t rc = SetBlock(&g->data, data, size);
    return rc == 0 ? 0 : QNDPlayFail("QNDPlay - GroupSetData()", rc);
}

int32_t GroupGetName(int32_t group, QNDPlayConnection* out) {
    if (!Session()) return -14;
    Group* g = FindGroup(group);
    if (!g || !out) return QNDPlayFail("QNDPlay - GroupGetName()", -17);
    PutNames(out, g->shortName, g->longName);
    return 0;
}

// Names are kept here at full length. One too long for the connection's field is accepted now, but
// GroupGetName then returns it empty.
int32_t GroupSetName(int32_t group, const char* shortName, const char* longName) {
    if (!Session()) return -14;
    Group* g = FindGroup(group);
    if (!g) return QNDPlayFail("QNDPlay - GroupSetName()", -17);
    g->shortName = shortName ? shortName : "";
    g->longName = longName ? longName : "";
    return 0;
}

// ---- Messages --------------------------------------------------------------

int32_t MessageGetCount(int32_t player, int32_t* count) {
    if (!Session()) return -14;
    if (!count) return -16;
    // An empty queue makes QNLMInCountFor answer -22. For the caller that is simply a count of 0,
    // so it is turned into a success.
    if (QNLMInCountFor(count, player) != 0) *count = 0;
    return 0;
}

// Takes the oldest waiting message whoever it is addressed to; the from and to values are results
// and do not select anything. They are written only on success.
int32_t MessageReceive(int32_t* from, int32_t* to, uint32_t, uint8_t* buffer, int32_t* size) {
    if (!Session()) return -14;
    int32_t fromId = 0, toId = 0;
    // With -5 the message stays in the queue and *size holds the length it needs, so the caller
    // can repeat the call with a larger buffer.
    int32_t rc = QNLMMQGetNext(buffer, size, &fromId, &toId, nullptr);
    // Nothing waiting and a short buffer are answers, not failures.
    if (rc == -22 || rc == -5 || rc == -1) return rc;
    if (rc != 0) return QNDPlayFail("QNDPlay - MessageReceive()", rc);
    if (from) *from = fromId;
    if (to) *to = toId;
    return 0;
}

// ---- Address helpers -------------------------------------------------------

int32_t DeterminAddressInfo(const plat::NetGuid& provider) {
    // A lobby that already exists is used again; one is created only when there is none.
    if (!QNDPlayLobbyExists() && CreateLobby() != 0) {
        LOG_ERR("Determine Address Info - failed to get lobby!");
        return -12;
    }
    std::vector<plat::NetGuid> types;
    if (!ProviderAddressTypes(provider, &types)) return QNDPlayFail("Determine Address Info - EnumAddressTypes", -16);
    if (types.size() > kMaxAddressTypes) types.resize(kMaxAddressTypes);
    ConnectionSetup& setup = QNDPlayGetState()->setup;
    setup.addressTypes = types;
    // Each type overwrites the address kind, so the last match decides. For TCP the list holds
    // only the inet type, which gives kind 3 and flags 1.
    for (const auto& t : types) {
        if (t == kAddrComPort) {
            setup.addressKind = 1;
            setup.addressFlags = 0;
        } else if (t == kAddrInet) {
            setup.addressKind = 3;
            setup.addressFlags = 1;
        } else if (t == kAddrModem) {
            setup.addressKind = 2;
            setup.addressFlags |= 0x10;
            if (GetModemList(provider) != 0) LOG_ERR("Determine Address Info - Failed to fill modem list!");
        }
    }
    return 0;
}

// Builds the packed address from the current setup, with the provider first as
// ConnectionInitialize expects. The setup must be filled before the call; an empty text still
// gives an element, holding just its zero.
int32_t CreateAddress(const plat::NetGuid& provider, std::vector<uint8_t>* address, int32_t* size) {
    std::vector<plat::NetGuid> types;
    if (!ProviderAddressTypes(provider, &types)) return QNDPlayFail("QNDPlay - CreateAddress() - EnumAddressTypes", -16);
    const ConnectionSetup& setup = QNDPlayGetState()->setup;
    std::vector<AddressElement> elements;
    elements.push_back({kAddrServiceProvider, std::vector<uint8_t>(provider.b, provider.b + 16)});
    for (const auto& t : types) {
        if (t == kAddrComPort) {
            elements.push_back({t, std::vector<uint8_t>(setup.serial, setup.serial + sizeof setup.serial)});
        } else if (t == kAddrInet) {
            elements.push_back({t, TextData(setup.address)});
        } else if (t == kAddrModem) {
            // The break leaves the whole loop, so a phone element listed after the modem is left
            // out as well.
            if (setup.modem.empty()) break;   // no modem chosen: the address ends here
            elements.push_back({t, TextData(setup.modem)});
        } else if (t == kAddrPhone) {
            elements.push_back({t, TextData(setup.phone)});
        }
    }
    *address = PackAddress(elements);
    if (size) *size = int32_t(address->size());
    return 0;
}

int32_t GetModemList(const plat::NetGuid& provider) {
    std::vector<AddressElement> own;
    if (!ProviderOwnAddress(provider, &own)) return -16;
    ConnectionSetup& setup = QNDPlayGetState()->setup;
    setup.modems.clear();
    for (const auto& e : own) {
        if (!(e.type == kAddrModem)) continue;
        size_t at = 0;
        // The element's data is a run of names, each ended by a zero. From "A", 0, "BC", 0 the
        // walk takes "A" at 0 and "BC" at 2, and stops at 5. Empty names are skipped, a name is
        // cut at 99 characters, and the list ends at 5.
        while (at < e.data.size() && setup.modems.size() < kMaxModems) {
            size_t end = at;
            while (end < e.data.size() && e.data[end]) ++end;
            if (end > at) setup.modems.emplace_back(reinterpret_cast<const char*>(e.data.data() + at),
                                                    std::min(end - at, kModemNameSize - 1));
            at = end + 1;
        }
    }
    return 0;
}

// Shows the machine's own address in a message box. With no local address there is no box, and the
// result is still 0.
int32_t GetINetAddress(const plat::NetGuid& provider) {
    std::vector<AddressElement> own;
    if (!ProviderOwnAddress(provider, &own)) return -16;
    for (const auto& e : own)
        if (e.type == kAddrInet) plat::MessageBox(DataText(e.data), "INET ADDRESS???", 0);
    return 0;
}
