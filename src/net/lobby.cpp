// The lobby screen and its records. Everything here runs on the main
// thread: joins, leaves and chat reach it from the pump or the poll, so the
// slots never change under a running frame.
#include "net/lobby.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/dataroot.h"
#include "core/log.h"
#include "core/texts.h"
#include "display/ports.h"
#include "menu/menu.h"
#include "net/choice_look.h"
#include "net/qndplay.h"
#include "net/qnlm.h"
#include "net/qnnet.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "rules/mapfiles.h"
#include "rules/rules.h"

NetGameState g_NetGameState;

namespace {

constexpr int16_t kCustomFolder = 16;
constexpr int16_t kMapList = 7, kMapRows = 3;
constexpr int16_t kLobbyButtons = 2;     // start (item 2) and leave (item 3)
constexpr int16_t kHostName = 3;    // its item 1 shows the host's name
constexpr int16_t kChosenMap = 6;   // its item 1 shows the map chosen from list 7
constexpr int16_t kShownSide = 22;  // its item 1 shows the entry of list 23 picked by its arrows
constexpr int16_t kDescList = 9, kDescRows = 4;
constexpr int16_t kChatRows = 3;
constexpr int16_t kChatLimit = 100;
constexpr int16_t kSideList = 23;
constexpr int32_t kChatFieldLength = 128;
constexpr uint8_t kEnterScan = 28;
// Per slot 0-3: chat field menu, chat window, side menu; per slot 1-3 (index
// by slot): status menu and its list.
constexpr int16_t kChatField[kNetSlots] = {4, 12, 16, 20};
constexpr int16_t kChatWindow[kNetSlots] = {5, 13, 17, 21};
constexpr int16_t kSideMenu[kNetSlots] = {27, 24, 25, 26};
constexpr int16_t kStatusMenu[kNetSlots] = {0, 10, 14, 18};
constexpr int16_t kStatusList[kNetSlots] = {0, 11, 15, 19};
constexpr const char* kMapNotFound = "MAP_NOT_FOUND";

// The slot whose menu in a per-slot table is this one, or -1.
int32_t SlotOf(const int16_t (&menus)[kNetSlots], int16_t menu) {
    for (int32_t s = 0; s < kNetSlots; ++s)
        if (menus[s] == menu) return s;
    return -1;
}

struct LobbyState {
    bool running = false;
    int32_t slotsChanged = 1;
    int32_t waitingForBurst = 0;
    int32_t firstMapName = 1;
    int32_t chatCount[kNetSlots] = {};
    int32_t pendingEnd = 0;            // a record type (108) to end with: the host left or cancelled
    int32_t hostId = 0;                // a guest's host, as the session names it at the start
    int32_t shownSide = 1;             // entry of list 23 that menu 22 shows
    bool host = false;                 // taken at the start: a migration does not make a guest the host
    std::vector<std::string> maps;     // host: the listed maps' file names, list order
    std::vector<std::string> mapPaths; // and their full paths
    int16_t sideBase[kNetSlots][4] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}};
    // A guest: the host's player record of a joiner this machine has no
    // link to yet, per slot; seated once the link is there.
    struct Deferred {
        bool waiting = false;
        LobbyRecord record{};
    };
    Deferred deferred[kNetSlots];
};
LobbyState g_lobby;

void PutS32(uint8_t* out, int32_t v) { NetPutS32(out, v); }

void Text(int16_t n, std::string* out) {
    out->clear();
    GetTextString(n, out);
    while (!out->empty() && (out->back() == '\n' || out->back() == '\r')) out->pop_back();
}

void ShowMenu(int16_t menu, int16_t on) { MenuSetAttr(menu, 0, kMenuAttrShown, on); }
void ActivateItem(int16_t menu, int16_t item, int16_t on) {
    MenuSetAttr(menu, item, kAttrEnabled, on);
    MenuSetAttr(menu, item, kAttrHoverHelp, on);
}

int32_t LocalId() { return NetLocalPlayerId(); }
bool IsHost() { return g_lobby.host; }

void SendRecord(const LobbyRecord& r, int32_t to) {
    // No caller acts on a failed send: the peer's drop arrives as a leave.
    QNNetSend(LocalId(), to, r.data(), int32_t(r.size()), 5, 1);
}
void Send(int32_t type, int32_t to, int32_t v1 = 0, int32_t v2 = 0, int32_t v3 = 0) {
    SendRecord(NetLobbyValueRecord(type, v1, v2, v3), to);
}

bool SlotOccupied(int32_t slot) { return slot >= 0 && slot < kNetSlots && g_NetPlayerSlot[slot].state == kSlotOccupied; }

// Replaces control bytes of a peer's text before it is drawn.
std::string Printable(const char* text, size_t limit) {
    std::string out;
    for (size_t i = 0; i < limit && text[i]; ++i) out.push_back(uint8_t(text[i]) < 0x20 ? '?' : text[i]);
    return out;
}

void SetStatusEntry(int32_t slot, int16_t entry, const char* text) {
    const int16_t list = kStatusList[slot];
    int16_t value = 0;
    if (MenuListGetAttr(list, entry, kListAttrData, &value)) {
        MenuListSetAttr(list, entry, kListAttrText, 0, text);
        return;
    }
    MenuListEntry e;
    MenuListEntryInit(&e);
    e.listKey = list;
    std::snprintf(e.text, sizeof e.text, "%s", text);
    MenuListAdd(&e);
}

// The status row of a guest slot shows its state's entry: open, closed or
// the occupant's name.
void ShowStatus(int32_t slot, int32_t state) {
    if (slot < 1 || slot >= kNetSlots) return;
    char text[kMenuTextSize] = {};
    if (MenuListGetText(kStatusList[slot], int16_t(state), text, sizeof text) == 0) text[0] = 0;
    MenuSetItemText(kStatusMenu[slot], 1, text);
}

void ShowSideButtons(int32_t slot, int32_t side) {
    const int16_t menu = kSideMenu[slot];
    ShowMenu(menu, 1);
    // Another player's buttons show his side lit and the others off; only
    // the own slot's take clicks.
    for (int16_t b = 1; b <= 4; ++b) {
        MenuSetAttr(menu, b, kAttrState, b == side + 1 ? 1 : 0);
        ActivateItem(menu, b, slot == g_NetOwnSlot || b == side + 1 ? 1 : 0);
    }
}

void ShowSideLooks() {
    for (int32_t s = 0; s < kNetSlots; ++s)
        for (int16_t b = 1; b <= 4; ++b) NetShowChoiceLook(kSideMenu[s], b, g_lobby.sideBase[s][b - 1]);
}

void ApplySide(int32_t slot, int32_t side) {
    g_NetPlayerSlot[slot].side = side;
    ShowSideButtons(slot, side);
}

void Seat(int32_t slot, const char* name, int32_t id) {
    NetPlayerSlot& s = g_NetPlayerSlot[slot];
    std::snprintf(s.name, sizeof s.name, "%s", name);
    s.state = kSlotOccupied;
    s.playerId = id;
    if (slot == 0) {
        MenuSetItemText(kHostName, 1, s.name);
        ShowSideButtons(0, s.side);
    } else {
        SetStatusEntry(slot, 3, s.name);
        ShowStatus(slot, kSlotOccupied);
        ShowSideButtons(slot, s.side);
    }
    MenuInvalidate(-99, 0);
}

void SwitchJoining() {
    if (!IsHost()) return;
    bool open = false;
    for (int32_t s = 1; s < kNetSlots; ++s) open = open || g_NetPlayerSlot[s].state == kSlotOpen;
    QNNetSetJoin(open ? 1 : 0);
    // The session takes no more players than there are seats: a joiner on
    // his way holds one, so one who comes meanwhile is refused at the door
    // rather than let in without a seat.
    int32_t seats = 1;
    for (int32_t s = 1; s < kNetSlots; ++s)
        seats += g_NetPlayerSlot[s].state == kSlotOpen || g_NetPlayerSlot[s].playerId != 0 ? 1 : 0;
    if (QNDPlaySession()) QNDPlaySession()->SetMaxPlayers(seats);
}

int32_t EndWith(const char* text) {
    NetClose();
    plat::MessageBox(text, "Network Message!", plat::MB_OK);
    return 1;
}

void ShowMapInfo(const std::string& textPath) {
    ShowMenu(kDescList, 0);
    ShowMenu(kDescList, 1);
    MenuListRemove(kDescList, -1);
    if (ReadMissionText(textPath.c_str()) < 0) return;
    std::string format, info;
    const int16_t groups = CountMapStartGroups();
    if (groups > 1) {
        Text(247, &format);
        FormatText(&info, format.c_str(), {int(groups), int(GetMissionPlayableWidth()), int(GetMissionPlayableHeight())});
    } else {
        Text(248, &format);
        FormatText(&info, format.c_str(), {int(GetMissionPlayableWidth()), int(GetMissionPlayableHeight())});
    }
    MenuWrapSetLeftMargin(1);
    MenuWrapSetRightMargin(1);
    MenuListAddWrapped(kDescList, 1, kDescRows, -1, 0, info.c_str(), 1);
    MenuListAddWrapped(kDescList, 1, kDescRows, -1, 0, GetMissionDescriptionLine(), 1);
    MenuListShowFrom(kDescList, kDescRows, 1);
}

std::string TextPathOf(const std::string& mapPath) { return CompanionTextPath(mapPath); }

// The guest's own copy of a map the host named: its full path, or "". Only
// the custom-map folder is looked in, the one the host lists.
std::string FindCustomMap(const char* name) {
    if (!NetLobbyMapNameValid(name, 32)) return "";
    const std::string folder = NetLobbyCustomMapFolder();
    if (folder.empty()) return "";
    const std::string path = folder + name;
    const int fd = plat::FileOpen(path, plat::FileAccess::Read);
    if (fd < 0) return "";
    plat::FileClose(fd);
    return path;
}

int32_t SlotOfSender(int32_t from) {
    for (int32_t s = 1; s < kNetSlots; ++s)
        if (SlotOccupied(s) && g_NetPlayerSlot[s].playerId == from) return s;
    return -1;
}

bool FromHost(int32_t from) {
    if (SlotOccupied(0)) return g_NetPlayerSlot[0].playerId == from;
    return g_lobby.hostId != 0 && g_lobby.hostId == from;
}

// Where records for the host go.
int32_t HostPlayer() { return SlotOccupied(0) ? g_NetPlayerSlot[0].playerId : g_lobby.hostId; }

void DropPeer(int32_t from, const char* why) {
    char line[128];
    std::snprintf(line, sizeof line, "lobby: record from player %d refused (%s)", from, why);
    LOG_MSG(line);
    std::fprintf(stderr, "%s\n", line);
    if (QNDPlaySession()) QNDPlaySession()->DropPlayer(from);
}

bool KnownPlayer(int32_t id) {
    if (id == 0 || !QNDPlaySession()) return false;
    for (const auto& p : QNDPlaySession()->Players())
        if (p.id == id) return true;
    return false;
}

int32_t AnswerMapCheck(int32_t stamp) {
    const std::string path = std::strcmp(g_NetGameState.mapName, kMapNotFound) == 0 ? "" : FindCustomMap(g_NetGameState.mapName);
    int32_t has = 0, matches = 0;
    if (!path.empty()) {
        has = 1;
        if (ReadMissionText(TextPathOf(path).c_str()) >= 0) matches = g_MissionText.stamp == stamp ? 1 : 0;
    }
    Send(LOBBY_MAPANSWER, HostPlayer(), g_NetOwnSlot, has, matches);
    return 2;
}

// One lobby frame: the screen, its click, the chat field's keys.
int32_t LobbyClick(int16_t pm, int16_t pi);

}  // namespace

// ---- Records --------------------------------------------------------------------------

LobbyRecord NetLobbyValueRecord(int32_t type, int32_t v1, int32_t v2, int32_t v3) {
    LobbyRecord r{};
    PutS32(&r[0], type);
    PutS32(&r[4], v1);
    PutS32(&r[8], v2);
    PutS32(&r[12], v3);
    return r;
}

LobbyRecord NetLobbyPlayerRecord(const char* name, int32_t playerId, int32_t slot) {
    LobbyRecord r{};
    PutS32(&r[0], LOBBY_PLAYER);
    std::snprintf(reinterpret_cast<char*>(&r[4]), 32, "%s", name ? name : "");
    PutS32(&r[36], playerId);
    PutS32(&r[40], slot);
    return r;
}

LobbyRecord NetLobbyMapRecord(const char* name) {
    LobbyRecord r{};
    PutS32(&r[0], LOBBY_MAPNAME);
    std::snprintf(reinterpret_cast<char*>(&r[4]), 36, "%s", name ? name : "");
    return r;
}

bool NetLobbyMapNameValid(const char* name, size_t field) {
    const size_t n = strnlen(name, field);
    if (n == 0 || n == field || n > 31) return false;
    const std::string s(name, n);
    if (s.find_first_of("/\\:") != std::string::npos || s.find("..") != std::string::npos) return false;
    for (char c : s)
        if (uint8_t(c) < 0x20) return false;
    return true;
}

// ---- Map list ---------------------------------------------------------------------------

std::string NetLobbyCustomMapFolder() {
    // Looked for where data files are: below the start directory, on the
    // data drive, below the current directory; the first that exists.
    const std::string rel = g_DataDirectory + DataFolderName(kCustomFolder) + "\\";
    std::vector<std::string> candidates;
    if (!g_StartDirectory.empty()) candidates.push_back(g_StartDirectory + rel);
    if (g_DataDriveLetter) candidates.push_back(g_DataDrivePrefix[0] + rel);
    candidates.push_back(plat::CurrentDirectory() + rel);
    for (const std::string& c : candidates) {
        std::vector<plat::DirEntry> entries;
        if (c.size() <= kMaxPathLength && plat::ListDirectory(c, &entries)) return c;
    }
    return "";
}

namespace {
bool LessIgnoringCase(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = std::toupper(uint8_t(a[i])), y = std::toupper(uint8_t(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}
}  // namespace

int32_t NetLobbyListMaps() {
    g_lobby.maps.clear();
    g_lobby.mapPaths.clear();
    MenuListRemove(kMapList, -1);
    // The one custom-map folder: a guest resolves the host's choice there too.
    const std::string folder = NetLobbyCustomMapFolder();
    std::vector<plat::DirEntry> entries;
    if (folder.empty() || !plat::ListDirectory(folder, &entries)) {
        LOG_MSG("lobby: no custom-map folder");
        return 0;
    }
    std::vector<std::string> files;
    // A map is a file that opens as one, a link to a map included; a folder,
    // a FIFO or a dangling link named like one is not.
    for (const plat::DirEntry& e : entries)
        if (e.name.size() > 4 && plat::NamesEqualIgnoreCase(e.name.substr(e.name.size() - 4), ".map") &&
            plat::IsPlainFile(folder + e.name))
            files.push_back(e.name);
    std::sort(files.begin(), files.end(), LessIgnoringCase);
    if (files.size() > size_t(kMaxFoundFiles)) files.resize(size_t(kMaxFoundFiles));
    MenuWrapSetLeftMargin(1);
    MenuWrapSetRightMargin(1);
    for (const std::string& file : files) {
        const std::string path = folder + file;
        const std::string base = file.substr(0, file.size() - 4);
        // The name travels in 32 bytes as base + ".map".
        if (base.size() > 27) {
            LOG_MSG(("lobby: map name too long, not listed: " + file).c_str());
            continue;
        }
        // One map without its text must not close the lobby: skip it.
        if (ReadMissionText(TextPathOf(path).c_str()) < 0) {
            const std::string line = "lobby: no mission text for " + path + ", not listed";
            LOG_MSG(line.c_str());
            std::fprintf(stderr, "%s\n", line.c_str());
            continue;
        }
        const int16_t groups = CountMapStartGroups();
        if (groups <= 1) continue;
        char text[64];
        std::snprintf(text, sizeof text, "%s (%d)", plat::ShownFileName(base).c_str(), int(groups));
        MenuListEntry e;
        MenuListEntryInit(&e);
        e.listKey = kMapList;
        e.data = int16_t(g_lobby.maps.size() + 1);
        std::snprintf(e.text, sizeof e.text, "%s", text);
        MenuListAdd(&e);
        g_lobby.maps.push_back(file);
        g_lobby.mapPaths.push_back(path);
    }
    MenuListShowFrom(kMapList, kMapRows, 1);
    return int32_t(g_lobby.maps.size());
}

int32_t NetLobbyMapCount() { return int32_t(g_lobby.maps.size()); }
const char* NetLobbyMapFile(int32_t entry) {
    if (entry < 1 || entry > NetLobbyMapCount()) return "";
    return g_lobby.maps[size_t(entry - 1)].c_str();
}

void NetLobbySelectMapEntry(int32_t entry) {
    if (entry < 1 || entry > NetLobbyMapCount()) return;
    const std::string& file = g_lobby.maps[size_t(entry - 1)];
    const std::string base = file.substr(0, file.size() - 4);
    char text[kMenuTextSize] = {};
    MenuListGetText(kMapList, int16_t(entry), text, sizeof text);
    MenuSetItemText(kChosenMap, 1, text);
    MenuSetAttr(kChosenMap, 1, kAttrState, int16_t(entry));
    ShowMapInfo(TextPathOf(g_lobby.mapPaths[size_t(entry - 1)]));
    std::snprintf(g_NetGameState.mapName, sizeof g_NetGameState.mapName, "%s.map", base.c_str());
}

void NetLobbySelectMapName(const char* received) {
    const std::string name = Printable(received, 35);
    if (!g_lobby.firstMapName) {
        int16_t count = 0;
        MenuListGetAttr(kMapList, 1, kListAttrCount, &count);
        if (count > 0) MenuListRemoveEntry(kMapList, count);
    }
    g_lobby.firstMapName = 0;
    MenuListEntry e;
    MenuListEntryInit(&e);
    e.listKey = kMapList;
    std::snprintf(e.text, sizeof e.text, "%s", name.c_str());
    MenuListAdd(&e);
    MenuSetItemText(kChosenMap, 1, name.c_str());
    const std::string path = FindCustomMap(received);
    if (path.empty()) {
        std::snprintf(g_NetGameState.mapName, sizeof g_NetGameState.mapName, "%s", kMapNotFound);
        ShowMenu(kDescList, 1);
        MenuListRemove(kDescList, -1);
        std::string t;
        Text(246, &t);
        MenuListAddWrapped(kDescList, 1, kDescRows, -1, 0, t.c_str(), 1);
        MenuListShowFrom(kDescList, kDescRows, 1);
        return;
    }
    std::snprintf(g_NetGameState.mapName, sizeof g_NetGameState.mapName, "%s", name.c_str());
    ShowMapInfo(TextPathOf(path));
}

// ---- Slots, sides, chat ----------------------------------------------------------------------

void NetLobbySetSlotState(int32_t slot, int32_t state) {
    if (slot < 1 || slot >= kNetSlots || state < kSlotOpen || state > kSlotOccupied) return;
    NetPlayerSlot& s = g_NetPlayerSlot[slot];
    if (IsHost()) {
        if (state == kSlotClosed && s.state == kSlotOccupied) {
            Send(LOBBY_KICKED, s.playerId);
            ActivateItem(kStatusMenu[slot], 2, 0);
            s.dropped = 1;
        }
        for (int32_t o = 1; o < kNetSlots; ++o)
            if (o != slot && SlotOccupied(o)) Send(LOBBY_SLOTSTATE, g_NetPlayerSlot[o].playerId, slot, state);
    }
    ShowStatus(slot, state);
    s.state = state;
    SwitchJoining();
}

void NetLobbyAnnounceSide(int32_t slot, int32_t side) {
    if (slot == 0) Send(LOBBY_SIDERELAY, 0, 0, side);
    else Send(LOBBY_SIDECHANGE, HostPlayer(), slot, side);
}

void NetLobbyAddChatLine(int16_t list, const char* text) {
    int32_t slot = -1;
    for (int32_t s = 0; s < kNetSlots; ++s)
        if (kChatWindow[s] == list) slot = s;
    if (slot < 0) return;
    // The window is bounded in entries, not lines: a long line wraps into
    // several, and a peer's flood of them must not fill the shared list store.
    while (g_lobby.chatCount[slot] >= kChatLimit) {
        for (int k = 0; k < 5; ++k) MenuListRemoveEntry(list, 1);
        g_lobby.chatCount[slot] -= 5;
    }
    const int16_t added = MenuListAddWrapped(list, 1, kChatRows, -1, 0, text, 1);
    if (added > 0) g_lobby.chatCount[slot] += added;
    MenuListShowLast(list, kChatRows);
}

int32_t NetLobbyChatCount(int32_t slot) { return slot >= 0 && slot < kNetSlots ? g_lobby.chatCount[slot] : 0; }

int32_t NetLobbyShowChat(int32_t playerId, const char* text) {
    if (!g_lobby.running) return 0;   // chat after the lobby is not drawn on another screen
    const int32_t slot = NetFindSlotById(playerId);
    if (slot < 0 || !SlotOccupied(slot)) return 0;
    NetLobbyAddChatLine(kChatWindow[slot], Printable(text, kChatTextSize).c_str());
    return 1;
}

// ---- Joins and leaves (host) --------------------------------------------------------------

void NetLobbyPlayerJoined(const char* name, int32_t playerId) {
    if (!g_lobby.running || !IsHost()) return;
    int32_t slot = -1;
    for (int32_t s = 1; s < kNetSlots && slot < 0; ++s)
        if (g_NetPlayerSlot[s].state == kSlotOpen) slot = s;
    if (slot < 0) {
        // No seat: nothing is sent and the joiner's own wait runs out.
        LOG_MSG("lobby: a player joined with every slot taken");
    } else {
        const std::string shown = Printable(name && *name ? name : "Unknown", 31);
        Seat(slot, shown.c_str(), playerId);
        Send(LOBBY_YOURSLOT, playerId, slot);
        SendRecord(NetLobbyPlayerRecord(shown.c_str(), playerId, slot), 0);
        int16_t chosen = 0;
        MenuGetAttr(kChosenMap, 1, kAttrState, &chosen);
        if (chosen >= 1 && chosen <= NetLobbyMapCount()) {
            SendRecord(NetLobbyMapRecord(NetLobbyMapFile(chosen)), playerId);
            for (int32_t s = 0; s < kNetSlots; ++s)
                if (SlotOccupied(s)) Send(LOBBY_SIDERELAY, playerId, s, g_NetPlayerSlot[s].side);
            for (int32_t s = 0; s < kNetSlots; ++s)
                if (s != slot && SlotOccupied(s))
                    SendRecord(NetLobbyPlayerRecord(g_NetPlayerSlot[s].name, g_NetPlayerSlot[s].playerId, s), playerId);
            for (int32_t s = 1; s < kNetSlots; ++s) Send(LOBBY_SLOTSTATE, playerId, s, g_NetPlayerSlot[s].state);
            Send(LOBBY_BURSTEND, playerId);
            ShowSideButtons(slot, 0);
            SwitchJoining();
        }
    }
    MenuInvalidate(-99, 0);
    g_lobby.slotsChanged = 1;
}

void NetLobbyPlayerLeft(const char*, int32_t playerId) {
    if (!g_lobby.running) return;
    if (!IsHost()) {
        // A guest's host is gone: nobody will start the game.
        if (playerId != 0 && (playerId == g_lobby.hostId || playerId == g_NetPlayerSlot[0].playerId))
            g_lobby.pendingEnd = LOBBY_CANCELLED;
        return;
    }
    int32_t slot = -1;
    for (int32_t s = 1; s < kNetSlots; ++s)
        if (g_NetPlayerSlot[s].playerId == playerId && g_NetPlayerSlot[s].state != kSlotOpen) slot = s;
    if (slot >= 0) {
        NetPlayerSlot& s = g_NetPlayerSlot[slot];
        s.side = 0;
        MenuListRemoveEntry(kStatusList[slot], 3);
        ShowMenu(kSideMenu[slot], 0);
        const bool wasOccupied = s.state == kSlotOccupied;
        // The host hears who left in its own chat window; no box stops its
        // lobby for the others.
        if (wasOccupied && !s.dropped) {
            const std::string line = std::string(s.name[0] ? s.name : "Unknown") + " has left the game.";
            NetLobbyAddChatLine(kChatWindow[0], line.c_str());
        }
        s.playerId = 0;
        s.name[0] = 0;
        s.awaitingAnswer = 0;
        if (wasOccupied) NetLobbySetSlotState(slot, kSlotOpen);
        if (s.dropped) {
            ActivateItem(kStatusMenu[slot], 2, 1);
            s.dropped = 0;
            s.awaitingAnswer = 0;
        }
        SwitchJoining();
    }
    MenuInvalidate(-99, 0);
    g_lobby.slotsChanged = 1;
}

void NetLobbyHostLeft() {
    if (g_lobby.running) g_lobby.pendingEnd = LOBBY_CANCELLED;
}

// ---- Dispatch ---------------------------------------------------------------------------------

int32_t NetLobbyDispatch(const uint8_t* r, int32_t size, int32_t from) {
    if (size != int32_t(kLobbyRecordSize)) {
        DropPeer(from, "size");
        return 2;
    }
    const int32_t type = NetGetS32(r);
    if (type < LOBBY_PLAYER || type > LOBBY_SIDERELAY) return 2;
    const int32_t v1 = NetGetS32(r + 4), v2 = NetGetS32(r + 8), v3 = NetGetS32(r + 12);
    const bool host = IsHost();
    const bool hostType = (type >= LOBBY_PLAYER && type <= LOBBY_MAPCHECK) || type == LOBBY_CANCELLED ||
                          type == LOBBY_SIDEQUERY || type == LOBBY_SIDESET || type == LOBBY_SIDERELAY ||
                          type == LOBBY_START;
    if (hostType && !FromHost(from)) return 2;
    const int32_t sender = SlotOfSender(from);
    if (!hostType && (!host || sender < 1)) return 2;
    (void)v3;
    switch (type) {
    case LOBBY_PLAYER: {
        const char* name = reinterpret_cast<const char*>(r + 4);
        const int32_t id = NetGetS32(r + 36), slot = NetGetS32(r + 40);
        if (strnlen(name, 32) == 32 || slot < 0 || slot >= kNetSlots || id == 0) {
            DropPeer(from, "player record");
            return 2;
        }
        if (!KnownPlayer(id)) {
            // The link to a joiner may still be on its way: he is seated
            // once it is there (or forgotten when the host frees the slot).
            g_lobby.deferred[slot].waiting = true;
            std::memcpy(g_lobby.deferred[slot].record.data(), r, kLobbyRecordSize);
            return 2;
        }
        g_lobby.deferred[slot].waiting = false;
        Seat(slot, Printable(name, 31).c_str(), id);
        return 2;
    }
    case LOBBY_YOURSLOT:
        if (v1 < 1 || v1 >= kNetSlots) {
            DropPeer(from, "slot");
            return 2;
        }
        g_NetOwnSlot = v1;
        return 2;
    case LOBBY_BURSTEND: g_lobby.waitingForBurst = 0; return 2;
    case LOBBY_MAPNAME: {
        char name[37] = {};
        std::memcpy(name, r + 4, 36);
        if (!NetLobbyMapNameValid(reinterpret_cast<const char*>(r + 4), 36)) {
            NetLobbySelectMapName(kMapNotFound);
            std::snprintf(g_NetGameState.mapName, sizeof g_NetGameState.mapName, "%s", kMapNotFound);
            return 2;
        }
        NetLobbySelectMapName(name);
        return 2;
    }
    case LOBBY_SLOTSTATE:
        if (v1 < 1 || v1 >= kNetSlots || v2 < kSlotOpen || v2 > kSlotOccupied) {
            DropPeer(from, "slot state");
            return 2;
        }
        if (!host) {
            // A guest only shows the state; the occupant arrives with his record.
            if (v2 != kSlotOccupied) {
                g_lobby.deferred[v1].waiting = false;
                g_NetPlayerSlot[v1].state = v2;
                if (v1 != g_NetOwnSlot) {
                    g_NetPlayerSlot[v1].playerId = 0;
                    ShowMenu(kSideMenu[v1], 0);
                }
            }
            ShowStatus(v1, v2);
        }
        return 2;
    case LOBBY_KICKED: return EndWith("You have been kicked out by the host!");
    case LOBBY_CANCELLED: return EndWith("The host has canceled the game!");
    case LOBBY_START: return 3;
    case LOBBY_MAPCHECK: return AnswerMapCheck(v1);
    case LOBBY_MAPANSWER:
        if (v1 != sender) return 2;
        g_NetPlayerSlot[sender].hasMap = v2 ? 1 : 0;
        g_NetPlayerSlot[sender].mapMatches = v3 ? 1 : 0;
        g_NetPlayerSlot[sender].awaitingAnswer = 0;
        return 2;
    case LOBBY_SIDEQUERY:
        Send(LOBBY_SIDEANSWER, from, g_NetOwnSlot, g_NetPlayerSlot[g_NetOwnSlot].side);
        return 2;
    case LOBBY_SIDEANSWER:
    case LOBBY_SIDECHANGE:
        if (v1 != sender || v2 < 0 || v2 > 3) return 2;
        if (type == LOBBY_SIDEANSWER) {
            g_NetPlayerSlot[sender].side = v2;
            g_NetPlayerSlot[sender].awaitingAnswer = 0;
            return 2;
        }
        ApplySide(sender, v2);
        for (int32_t s = 1; s < kNetSlots; ++s)
            if (s != sender && SlotOccupied(s)) Send(LOBBY_SIDERELAY, g_NetPlayerSlot[s].playerId, sender, v2);
        return 2;
    case LOBBY_SIDESET:
    case LOBBY_SIDERELAY:
        if (v1 < 0 || v1 >= kNetSlots || v2 < 0 || v2 > 3) {
            DropPeer(from, "side");
            return 2;
        }
        if (type == LOBBY_SIDESET) g_NetPlayerSlot[v1].side = v2;
        else ApplySide(v1, v2);
        return 2;
    default: return 2;
    }
}

int32_t NetLobbyPoll() {
    for (auto& d : g_lobby.deferred)
        if (d.waiting && KnownPlayer(NetGetS32(d.record.data() + 36))) {
            d.waiting = false;
            NetLobbyDispatch(d.record.data(), int32_t(d.record.size()), HostPlayer());
        }
    if (g_lobby.pendingEnd) {
        g_lobby.pendingEnd = 0;
        return EndWith("The host has canceled the game!");
    }
    uint8_t buffer[kLinkPayloadSize] = {};
    int32_t length = sizeof buffer, from = 0, to = 0, stamp = 0;
    if (QNNetReceive(buffer, &length, &from, &to, &stamp) != 0) return 2;
    if (from == 0) {
        NetSystemMessageHandler(buffer, length, 0, to);
        if (g_lobby.pendingEnd) {
            g_lobby.pendingEnd = 0;
            return EndWith("The host has canceled the game!");
        }
        return 2;
    }
    return NetLobbyDispatch(buffer, length, from);
}

// ---- Start test and map check ----------------------------------------------------------------

namespace {
// Polls, with no screen frame, until no seated guest awaits an answer: 1
// when all answered (a guest who left answers nothing and is not waited
// for), 0 when the wait ran out, -1 when the lobby ended meanwhile. The
// pump sleeps between passes until a message, a record or the clock's tick
// comes, and keeps handling the window (the pointer, a repaint) meanwhile.
// Each guest who stayed silent is named in the host's own chat window,
// where the host already reads who left.
int32_t AwaitGuestAnswers(uint32_t limitMs, const char* what) {
    const uint32_t start = plat::GetTime();
    for (;;) {
        bool waiting = false;
        for (int32_t s = 1; s < kNetSlots; ++s) waiting = waiting || (SlotOccupied(s) && g_NetPlayerSlot[s].awaitingAnswer);
        if (!waiting) return 1;
        if (plat::GetTime() - start > limitMs) {
            for (int32_t s = 1; s < kNetSlots; ++s) {
                if (!SlotOccupied(s) || !g_NetPlayerSlot[s].awaitingAnswer) continue;
                const std::string line = std::string(g_NetPlayerSlot[s].name[0] ? g_NetPlayerSlot[s].name : "Unknown") +
                                         " did not answer the " + what + ".";
                LOG_MSG(("lobby: " + line).c_str());
                NetLobbyAddChatLine(kChatWindow[0], line.c_str());
            }
            return 0;
        }
        CorePumpMessage();
        if (NetLobbyPoll() == 1) return -1;
    }
}
}  // namespace

int32_t NetLobbyCheckMap() {
    for (int32_t s = 1; s < kNetSlots; ++s)
        if (SlotOccupied(s)) {
            g_NetPlayerSlot[s].awaitingAnswer = 1;
            Send(LOBBY_MAPCHECK, g_NetPlayerSlot[s].playerId, g_MissionText.stamp);
        }
    // The stamp compared is the chosen map's own.
    if (AwaitGuestAnswers(kLobbyMapCheckWaitMs, "map check") < 0) return 0;
    int32_t ok = 1;
    for (int32_t s = 1; s < kNetSlots; ++s) {
        NetPlayerSlot& p = g_NetPlayerSlot[s];
        if (!SlotOccupied(s)) continue;
        if (!p.hasMap || p.awaitingAnswer) {
            ok = 0;
        } else if (!p.mapMatches) {
            ok = 0;
            char text[128];
            std::snprintf(text, sizeof text, "%s: Does have not have correct map version!", p.name);
            plat::MessageBox(text, "Map!", plat::MB_OK);
        }
    }
    for (int32_t s = 1; s < kNetSlots; ++s) g_NetPlayerSlot[s].hasMap = g_NetPlayerSlot[s].awaitingAnswer = 0;
    return ok;
}

int32_t NetLobbyCanStart(int32_t update) {
    int32_t players = 1, guests = 0;
    bool dropped = false;
    for (int32_t s = 1; s < kNetSlots; ++s) {
        if (SlotOccupied(s)) ++players, ++guests;
        dropped = dropped || g_NetPlayerSlot[s].dropped;
    }
    int32_t ok = guests > 0 && !dropped ? 1 : 0;
    if (ok) {
        // The chosen map's text gives its groups and its stamp.
        int16_t chosen = 0;
        MenuGetAttr(kChosenMap, 1, kAttrState, &chosen);
        if (chosen >= 1 && chosen <= NetLobbyMapCount())
            ReadMissionText(TextPathOf(g_lobby.mapPaths[size_t(chosen - 1)]).c_str());
        if (CountMapStartGroups() < players) ok = 0;
    }
    if (ok) ok = NetLobbyCheckMap();
    // A guest may have left while the check waited: the table must still
    // hold one.
    if (ok) {
        guests = 0;
        for (int32_t s = 1; s < kNetSlots; ++s) guests += SlotOccupied(s) ? 1 : 0;
        if (guests == 0) ok = 0;
    }
    if (update) ActivateItem(2, 2, int16_t(ok));
    return ok;
}

int32_t NetLobbyRollCall() {
    if (!IsHost()) return 0;
    for (int32_t s = 1; s < kNetSlots; ++s) g_NetPlayerSlot[s].awaitingAnswer = SlotOccupied(s) ? 1 : 0;
    Send(LOBBY_SIDEQUERY, 0);
    // A silent guest keeps the side the host last heard of.
    const int32_t all = AwaitGuestAnswers(kLobbyRollCallWaitMs, "side query");
    if (all < 0) return 0;
    // Every seated guest hears the side the host now holds for his slot; an
    // empty slot has no player to send to (its id 0 would reach everyone).
    for (int32_t s = 1; s < kNetSlots; ++s) {
        if (SlotOccupied(s)) Send(LOBBY_SIDESET, g_NetPlayerSlot[s].playerId, s, g_NetPlayerSlot[s].side);
        g_NetPlayerSlot[s].awaitingAnswer = 0;
    }
    return all;
}

// ---- The screen ---------------------------------------------------------------------------------

namespace {

int32_t OwnSlot() { return g_NetOwnSlot; }

void SendChat(int32_t slot) {
    const int16_t menu = kChatField[slot];
    char text[kMenuTextSize] = {};
    MenuGetItemText(menu, 1, text, sizeof text);
    const size_t n = strnlen(text, kChatFieldLength);
    if (n > 0) {
        NetLobbyAddChatLine(kChatWindow[slot], text);
        QNNetSendChat(LocalId(), 0, text, int32_t(n), 0);
    }
    MenuSetItemText(menu, 1, "");
    MenuEndTextEntry(menu, 1);
    CoreInput.scanCode = 0;
    CoreInput.keyCode = 0;
}

int32_t LobbyClick(int16_t pm, int16_t pi) {
    const int32_t own = OwnSlot();
    // The chat field takes typed keys; Enter sends the line.
    if (MenuIsActiveTextField(kChatField[own], 1)) {
        if (CoreInput.scanCode == kEnterScan) SendChat(own);
        else MenuTextFieldKey();
    }
    if (!CoreInput.leftReleased || pm == 0) return 0;
    CoreInput.leftReleased = 0;
    int32_t result = 0;
    if (pm == kLobbyButtons && pi == 2) {
        if (IsHost() && NetLobbyCanStart(0)) {
            QNNetSetJoin(0);
            result = 3;
        }
    } else if (pm == kLobbyButtons && pi == 3) {
        if (IsHost())
            for (int32_t s = 1; s < kNetSlots; ++s)
                if (SlotOccupied(s)) Send(LOBBY_CANCELLED, g_NetPlayerSlot[s].playerId);
        result = 1;
    } else if (pm == kChatField[own] && pi == 1) {
        if (!MenuIsActiveTextField(pm, 1)) MenuBeginTextEntry(pm, 1, -1, kChatFieldLength);
        else MenuTextFieldClick(pm, 1);
    } else if (SlotOf(kChatWindow, pm) >= 0 && (pi == 4 || pi == 5)) {
        MenuListScroll(pi == 4 ? 1 : 0, pm, 2);
    } else if (pm == kMapList && pi >= 1 && pi <= kMapRows && IsHost()) {
        int16_t entry = 0;
        MenuGetAttr(kMapList, pi, kAttrState, &entry);
        if (entry >= 1 && entry <= NetLobbyMapCount()) {
            NetLobbySelectMapEntry(entry);
            SendRecord(NetLobbyMapRecord(NetLobbyMapFile(entry)), 0);
            g_lobby.slotsChanged = 1;
        }
    } else if (pm == kMapList && (pi == 4 || pi == 5)) {
        MenuListScroll(pi == 4 ? 1 : 0, kMapList, kMapRows);
    } else if (pm == kDescList && (pi == 5 || pi == 6)) {
        MenuListScroll(pi == 5 ? 1 : 0, kDescList, kDescRows);
    } else if (SlotOf(kStatusList, pm) >= 1 && (pi == 1 || pi == 2) && IsHost()) {
        const int32_t slot = SlotOf(kStatusList, pm);
        NetLobbySetSlotState(slot, pi);
        Send(LOBBY_SLOTSTATE, 0, slot, pi);
        g_lobby.slotsChanged = 1;
    } else if (pm == kSideList && (pi == 1 || pi == 2)) {
        g_lobby.shownSide = (g_lobby.shownSide + (pi == 1 ? 2 : 0)) % 4 + 1;
        char text[kMenuTextSize] = {};
        MenuListGetText(kSideList, int16_t(g_lobby.shownSide), text, sizeof text);
        MenuSetItemText(kShownSide, 1, text);
        g_NetPlayerSlot[own].side = g_lobby.shownSide - 1;
    } else if (pm == kSideMenu[own] && pi >= 1 && pi <= 4) {
        ApplySide(own, pi - 1);
        NetLobbyAnnounceSide(own, pi - 1);
    }
    return result;
}

void AddEntry(int16_t list, const char* text) {
    MenuListEntry e;
    MenuListEntryInit(&e);
    e.listKey = list;
    std::snprintf(e.text, sizeof e.text, "%s", text);
    MenuListAdd(&e);
}

bool LobbyInit() {
    for (int32_t s = 0; s < kNetSlots; ++s)
        for (int16_t b = 1; b <= 4; ++b) g_lobby.sideBase[s][b - 1] = NetChoiceBase(kSideMenu[s], b);
    std::string t;
    for (int32_t s = 1; s < kNetSlots; ++s) {
        Text(287, &t);
        AddEntry(kStatusList[s], t.c_str());
        Text(288, &t);
        AddEntry(kStatusList[s], t.c_str());
        ShowStatus(s, kSlotOpen);
        ActivateItem(kChatField[s], 1, 0);
    }
    for (int16_t n : {227, 230, 228, 231}) {
        Text(n, &t);
        AddEntry(kSideList, t.c_str());
    }
    g_lobby.shownSide = 1;
    Text(227, &t);
    MenuSetItemText(kShownSide, 1, t.c_str());
    g_lobby.firstMapName = 1;
    ClearNetPlayerSlots();
    if (IsHost()) {
        g_NetOwnSlot = 0;
        for (int16_t m : {24, 25, 26}) ShowMenu(m, 0);
        ActivateItem(kChatField[0], 1, 1);
        char name[32] = {};
        NetGetPlayerName(LocalId(), name, sizeof name);
        Seat(0, Printable(name, 31).c_str(), LocalId());
        if (NetLobbyListMaps() == 0) return false;
        NetLobbySelectMapEntry(1);
    } else {
        for (int16_t m : {27, 24, 25, 26}) ShowMenu(m, 0);
        ActivateItem(kChatField[0], 1, 0);
        for (int16_t m : {6, 10, 14, 18}) ActivateItem(m, 2, 0);
        ActivateItem(2, 2, 0);
        for (int16_t m : {11, 15, 19}) ShowMenu(m, 0);
        g_lobby.waitingForBurst = 1;
        const uint32_t start = plat::GetTime();
        while (g_lobby.waitingForBurst) {
            CorePumpMessage();
            const int32_t rc = NetLobbyPoll();
            if (rc == 1) return false;   // kicked or cancelled: already closed and told
            if (!g_lobby.waitingForBurst) break;
            const uint32_t now = plat::GetTime();
            if (now - start > kLobbyBurstWaitMs) {
                char text[96];
                std::snprintf(text, sizeof text, "The connection has timed out (%u %u)\n", now / 1000, start / 1000);
                plat::MessageBox(text, "Network Error!", plat::MB_OK);
                NetClose();
                return false;
            }
        }
        ActivateItem(kChatField[OwnSlot()], 1, 1);
    }
    g_lobby.slotsChanged = 1;
    return true;
}

int32_t LobbyLoop() {
    if (IsHost()) SwitchJoining();
    int16_t pm = 0, pi = 0;
    bool released = false;
    for (;;) {
        CorePumpMessage();
        if (g_lobby.slotsChanged) {
            g_lobby.slotsChanged = 0;
            if (IsHost()) NetLobbyCanStart(1);
        }
        // The pressed ids stay from the press through the release.
        if (released) pm = pi = 0;
        ShowSideLooks();
        MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &pm, &pi);
        released = CoreInput.leftReleased || CoreInput.rightReleased;
        int32_t result = LobbyClick(pm, pi);
        // Nothing here acts on a right release; left standing it would
        // wipe every later press.
        CoreInput.rightReleased = 0;
        if (result == 1 || result == 3) return result;
        result = NetLobbyPoll();
        if (result == 1 || result == 3) return result;
    }
}

}  // namespace

bool NetLobbyRunning() { return g_lobby.running; }
bool NetLobbyAwaitingBurst() { return g_lobby.waitingForBurst != 0; }

int32_t RunNetLobby() {
    // Only the host's session takes joiners; a guest asking fails and logs.
    if (QNDPlayIsHost() != 0) QNNetSetJoin(0);
    if (!MenuLoad("Config.mnu")) {
        MenuLoadSay("ConnectGetInfo", "Couldn't Initialized Menu");
        return 1;
    }
    MenuBuildDrawStack();
    MenuListRemove(-1, -1);
    MenuCenterAll();
    MenuSetClipRect(&ScreenRect);
    g_lobby = LobbyState{};
    g_lobby.running = true;
    g_lobby.host = QNDPlayIsHost() != 0;
    // A guest's host is the one the session names, never whoever speaks first.
    if (!g_lobby.host && QNDPlaySession()) g_lobby.hostId = QNDPlaySession()->HostId();
    g_NetGameState.netMission = 0;
    g_NetGameState.netGame = 1;
    int32_t result = LobbyInit() ? LobbyLoop() : 1;
    g_lobby.running = false;
    MenuEndTextEntry(kChatField[OwnSlot()], 1);
    MenuUnload();
    if (result != 3) {
        g_NetGameState.netGame = 0;
        NetClose();
    }
    return result;
}

void NetLobbyStartGame() { Send(LOBBY_START, 0); }

void NetLobbyResetForTests() {
    g_lobby = LobbyState{};
    ClearNetPlayerSlots();
    g_NetGameState = NetGameState{};
    g_NetOwnSlot = 0;
}
KEZ_REGISTER_TEST_RESET(g_netLobbyResetRegistered, Net, &NetLobbyResetForTests);

void NetLobbyEnterForTests(bool host, int32_t hostId) {
    g_lobby = LobbyState{};
    g_lobby.running = true;
    g_lobby.host = host;
    g_lobby.hostId = host ? 0 : hostId;
}
