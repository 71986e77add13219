// The network facade that the game calls, the network error codes with their
// translation tables, the failure report and the local address.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/messages.h"

enum NetErrorCode : int32_t {
    NET_OK = 0, NET_NOMATCH = -1, NET_ALREADYINITIALIZED = -2, NET_ACCESSDENIED = -3, NET_ACTIVEPLAYERS = -4,
    NET_BUFFERTOOSMALL = -5, NET_CANTADDPLAYER = -6, NET_CANTCREATEGROUP = -7, NET_CANTCREATEPLAYER = -8,
    NET_CANTCREATESESSION = -9, NET_CAPSNOTAVAILABLE = -10, NET_EXCEPTION = -11, NET_GENERIC = -12,
    NET_INVALIDFLAGS = -13, NET_INVALIDOBJECT = -14, NET_MAXBELOWCURRENT = -15, NET_INVALIDPARAMS = -16,
    NET_INVALIDPLAYER = -17, NET_NOCAPS = -18, NET_NOCONNECTION = -19, NET_NORESOURCES = -20,
    NET_OUTOFMEMORY = -21, NET_NOMESSAGES = -22, NET_NONAMESERVERFOUND = -23, NET_NOPLAYERS = -24,
    NET_NOSESSIONS = -25, NET_SENDTOOBIG = -26, NET_TIMEOUT = -27, NET_UNAVAILABLE = -28, NET_UNSUPPORTED = -29,
    NET_BUSY = -30, NET_USERCANCEL = -31, NET_NOINTERFACE = -32, NET_PLAYERLOST = -34, NET_SESSIONLOST = -35,
    NET_BUFFERTOOLARGE = -36, NET_CANTCREATEPROCESS = -37, NET_APPNOTSTARTED = -38, NET_INVALIDINTERFACE = -39,
    NET_UNKNOWNAPPLICATION = -41, NET_NOTLOBBIED = -42, NET_UNKNOWN = -50, NET_QUEUEFULL = -51,
};

// The session layer's results, kept in the numbering of the interface the
// game was written against: each listed error has its own value.
enum DPResult : int32_t {
    DP_OK = 0, DPERR_ALREADYINITIALIZED = 0x7001, DPERR_ACCESSDENIED, DPERR_ACTIVEPLAYERS, DPERR_BUFFERTOOSMALL,
    DPERR_CANTADDPLAYER, DPERR_CANTCREATEGROUP, DPERR_CANTCREATEPLAYER, DPERR_CANTCREATESESSION,
    DPERR_CAPSNOTAVAILABLE, DPERR_EXCEPTION, DP_E_FAIL, DPERR_INVALIDFLAGS, DPERR_INVALIDOBJECT, DP_E_INVALIDARG,
    DPERR_INVALIDPLAYER, DPERR_NOCAPS, DPERR_NOCONNECTION, DP_E_OUTOFMEMORY, DPERR_NOMESSAGES,
    DPERR_NONAMESERVERFOUND, DPERR_NOPLAYERS, DPERR_NOSESSIONS, DPERR_SENDTOOBIG, DPERR_TIMEOUT, DPERR_UNAVAILABLE,
    DP_E_NOTIMPL, DPERR_BUSY, DPERR_USERCANCEL, DP_E_NOINTERFACE, DPERR_PLAYERLOST, DPERR_SESSIONLOST,
    DPERR_BUFFERTOOLARGE, DPERR_CANTCREATEPROCESS, DPERR_APPNOTSTARTED, DPERR_INVALIDINTERFACE,
    DPERR_UNKNOWNAPPLICATION, DPERR_NOTLOBBIED,
};

int32_t NetErrorFromDP(int32_t dpResult);
int32_t NetErrorToDP(int32_t code);
// A text of the table without its line end.
void NetTableText(int32_t number, char* buffer, size_t size);
// Text 284 for every result.
void NetErrorText(int32_t dpResult, char* buffer, size_t size);
// Text 284 as a line of the connection screen's status list; the label and
// the code go to the diagnostic log and standard error.
void ShowNetError(const char* label, int32_t dpResult);
// The same, naming the player a join could not link to.
void ShowNetErrorUnreached(const char* label, int32_t dpResult, const std::string& player);
// The last line ShowNetError logged (tests).
const std::string& NetLastErrorLog();

struct NetPlayerEntry {
    int32_t local = 0;
    int32_t id = 0;
    char shortName[32] = {};
};
const std::vector<NetPlayerEntry>& NetPlayerList();

int32_t QNNetStart(plat::Wnd owner, int32_t userValue);
// The start through a lobby launch; 0 when the program was not launched by
// one (the last two values are not used).
int32_t QNNetStartLobby(plat::Wnd owner, int32_t userValue, int32_t, int32_t);
// The starts as a dedicated server, whatever the command line says.
int32_t QNNetStartServer(plat::Wnd owner, int32_t userValue);
int32_t QNNetStartLobbyServer(plat::Wnd owner, int32_t userValue, int32_t, int32_t);
// The facade's reserved entry points, numbered 0 to 37: each does nothing
// and answers 0.
constexpr int32_t kQNNetReservedEntries = 38;
int32_t QNNetReservedEntry(int32_t entry);
int32_t QNNetClose();
int32_t QNNetStopReceive();
int32_t QNNetIsServerCommandLine();
int32_t QNNetSend(int32_t from, int32_t to, const void* data, int32_t size, int32_t priority, int32_t guaranteed);
int32_t QNNetReceive(uint8_t* buffer, int32_t* length, int32_t* from, int32_t* to, int32_t* timeStamp);
int32_t QNNetSendChat(int32_t from, int32_t to, const char* text, int32_t length, int32_t typeFlag);
int32_t QNNetSetJoin(int32_t allow);
int32_t QNNetSetMaxPlayers(int32_t count);
int32_t QNNetInCount(int32_t* count);
int32_t QNNetInCountFor(int32_t* count, int32_t playerId);
int32_t QNNetPlayerDestroy(int32_t id);
int32_t QNNetGetByPrio(int32_t minPriority, uint8_t* buffer, int32_t* length, int32_t* from, int32_t* to,
                       int32_t* timeStamp);
int32_t QNNetGetByTo(int32_t minTo, uint8_t* buffer, int32_t* length, int32_t* from, int32_t* timeStamp);
int32_t QNNetSetSysCallback(void (*callback)());
int32_t QNNetGetSessionData(int32_t index, uint8_t* buffer, int32_t* length);
int32_t QNNetSetSessionData(int32_t index, const uint8_t* data, int32_t size);
int32_t QNNPlayerEnumList();

// The machine's IPv4 address for display; 1 on success.
int32_t GetLocalAddress(char* buffer, int32_t* length);

void QNNetResetForTests();
