// The lobby: the screen where up to four players meet after connecting, the
// 68-byte lobby records they exchange, the player-slot table and the map
// the host picks from the custom maps.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "net/net.h"

enum LobbyMessageType : int32_t {
    LOBBY_PLAYER = 100, LOBBY_YOURSLOT = 101, LOBBY_BURSTEND = 102, LOBBY_MAPNAME = 103, LOBBY_SLOTSTATE = 104,
    LOBBY_KICKED = 105, LOBBY_MAPCHECK = 106, LOBBY_MAPANSWER = 107, LOBBY_CANCELLED = 108, LOBBY_START = 109,
    LOBBY_SIDEQUERY = 110, LOBBY_SIDEANSWER = 111, LOBBY_SIDESET = 112, LOBBY_SIDECHANGE = 113,
    LOBBY_SIDERELAY = 114,
};
using LobbyRecord = std::array<uint8_t, kLobbyRecordSize>;

// Records as sent: every unused byte zero.
LobbyRecord NetLobbyValueRecord(int32_t type, int32_t v1, int32_t v2, int32_t v3);
LobbyRecord NetLobbyPlayerRecord(const char* name, int32_t playerId, int32_t slot);
LobbyRecord NetLobbyMapRecord(const char* name);

// The lobby screen: 1 (left, or the set-up failed) or 3 (start).
int32_t RunNetLobby();
// Sends the start (109) to every player.
void NetLobbyStartGame();
// The host seats a joiner and sends the join burst; frees a leaver's slot.
void NetLobbyPlayerJoined(const char* name, int32_t playerId);
void NetLobbyPlayerLeft(const char* name, int32_t playerId);
// A chat line from that player into his slot's window: 1, or 0 when he
// holds no slot (or the lobby does not run).
int32_t NetLobbyShowChat(int32_t playerId, const char* text);
// A guest learns that the host's player is gone: the game is cancelled.
void NetLobbyHostLeft();
// Takes one waiting record: 1 leave, 3 start, 2 anything else.
int32_t NetLobbyPoll();
// Acts on one record from a player: 1, 3 or 2 as the poll.
int32_t NetLobbyDispatch(const uint8_t* record, int32_t size, int32_t from);
// The start test; with update the start button follows its result.
int32_t NetLobbyCanStart(int32_t update);
// The map-version check of every seated guest: 1 when all have the map.
int32_t NetLobbyCheckMap();
// The host asks every player for his side (110), waits until each seated
// guest has answered (111) or kLobbyRollCallWaitMs ran out, then tells each
// seated guest the side it holds for his slot (112). 1 when every guest
// answered, 0 otherwise (or on a guest). Nothing calls it: side changes keep
// the table current on their own.
int32_t NetLobbyRollCall();
// Opens (1) or closes (2) a guest slot 1-3.
void NetLobbySetSlotState(int32_t slot, int32_t state);
void NetLobbyAnnounceSide(int32_t slot, int32_t side);
// A line into a chat window (list 5, 13, 17 or 21).
void NetLobbyAddChatLine(int16_t list, const char* text);
// The maps the host offers (the count), and the choice of one by its entry
// of the list (host) or by a received name (guest).
int32_t NetLobbyListMaps();
void NetLobbySelectMapEntry(int32_t entry);
void NetLobbySelectMapName(const char* name);
// The folder of the custom maps, where the host lists them and a guest
// looks up the host's choice ("" when there is none).
std::string NetLobbyCustomMapFolder();
// The base names of the maps listed, in list order.
int32_t NetLobbyMapCount();
const char* NetLobbyMapFile(int32_t entry);
// Whether a map name from a peer may be looked up: no folder, no "..",
// 1 to 31 characters, terminated.
bool NetLobbyMapNameValid(const char* name, size_t field);
// Entries (wrapped rows) in a slot's chat window (tests).
int32_t NetLobbyChatCount(int32_t slot);
// Whether the lobby screen runs.
bool NetLobbyRunning();
// Whether a guest's lobby still waits for the host's join burst.
bool NetLobbyAwaitingBurst();
// The map check waits this long for a silent guest (milliseconds).
constexpr uint32_t kLobbyMapCheckWaitMs = 10000;
constexpr uint32_t kLobbyBurstWaitMs = 7000;
constexpr uint32_t kLobbyRollCallWaitMs = 10000;

void NetLobbyResetForTests();
// Puts the lobby in its running state without the screen, as host or as a
// guest whose host is that player (fuzzing the records alone).
void NetLobbyEnterForTests(bool host, int32_t hostId);
