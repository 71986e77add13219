// The connection screen ("QNNet.mnu"). One provider is offered (TCP/IP);
// its page takes the address to join ("host" or "host:port"), or the port
// to host on. Sessions at the typed address are asked for every 3 seconds.
#include "net/connect_screen.h"

#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "core/texts.h"
#include "display/palette.h"
#include "display/ports.h"
#include "menu/menu.h"
#include "net/choice_look.h"
#include "net/qnnet.h"
#include "platform/net.h"
#include "platform/platform.h"
#include "sprite/cursor.h"

namespace {

constexpr int16_t kToggles = 4, kNameMenu = 5, kSessionNameMenu = 6, kProviderMenu = 10, kAddressMenu = 13;
constexpr int16_t kSessionMenu = 20, kButtons = 24, kStatusBox = 56;
constexpr int16_t kProviderRows = 6, kSessionRows = 10, kStatusRows = 4;
// The same limits bound the typing in Click and the reading in FieldText; kAddressLength is also
// the longest text ParseNetAddress accepts.
constexpr int32_t kNameLength = 10, kSessionNameLength = 20, kAddressLength = 50;
constexpr uint32_t kEnumerateEveryMs = 3000, kRefreshAfterMs = 10000;
constexpr int16_t kChosenSessionColour = 203;
constexpr uint8_t kConnectEnterScan = 28;

// The order is shared by three places: the enum below indexes it, LoadNetworkTexts maps entry i to
// table text 277 + i, and g_texts keeps the same positions. Moving one entry means moving it in
// all of them.
const char* const kDefaultTexts[7] = {"UNKNOWN",
                                      "Please enter a session name.",
                                      "Need a session selected.",
                                      "Please enter an Internet Address.",
                                      "Please enter a phone number.",
                                      "Need a modem type.",
                                      "Please enter a player name."};
enum { kTextUnknown, kTextSessionName, kTextNoSession, kTextAddress, kTextPhone, kTextModem, kTextPlayerName };
char g_texts[7][80];

// State of one run of the screen, replaced as a whole when ConnectGetInfo starts. The setup
// pointer is borrowed from the caller, and the helpers below use it without a null check, so they
// need ConnectGetInfo to have set it.
struct ScreenState {
    bool running = false;
    ConnectionSetup* setup = nullptr;
    int32_t statusBox = 0;          // 0 hidden, 1 to be shown, 2 shown
    bool enumerating = false;
    int32_t provider = -1;          // the chosen provider's list value, -1 none
    int32_t highlighted = 0;        // session row, 0 none
    std::string highlightedName;
    uint32_t lastEnumeration = 0;
    uint32_t nextRefresh = 0;
    // Index into setup->sessions, one less than the highlighted row: row 3 is session 2, and no
    // row (0) gives -1.
    int32_t selectedSession = -1;
    // Set once a search has found something. The first find picks row 1 and switches to joining;
    // later finds leave the player's choice of toggle alone.
    bool sessionsSeen = false;
    bool ready = false;
    std::string sessionName, playerName;
    int16_t toggleBase[2] = {-1, -1};   // host and join plates
};
ScreenState g_screen;

void ShowConnectMenu(int16_t menu, int16_t on) { MenuSetAttr(menu, 0, kMenuAttrShown, on); }
void ActivateConnectItem(int16_t menu, int16_t item, int16_t on) {
    MenuSetAttr(menu, item, kAttrEnabled, on);
    MenuSetAttr(menu, item, kAttrHoverHelp, on);
}

void AddEntry(int16_t list, const char* text, int16_t value, int16_t colour = -1) {
    MenuListEntry e;
    MenuListEntryInit(&e);
    e.listKey = list;
    e.data = value;
    e.textColour = colour;
    std::snprintf(e.text, sizeof e.text, "%s", text);
    MenuListAdd(&e);
}

// Reads item 2 of the menu and cuts the text at limit characters, so a 14-character name read with
// limit 10 gives its first 10. The zeroed buffer makes an unwritten text come back empty.
std::string FieldText(int16_t menu, int32_t limit) {
    char text[kMenuTextSize] = {};
    MenuGetItemText(menu, 2, text, sizeof text);
    return std::string(text, strnlen(text, size_t(limit)));
}

void Message(int32_t index) { SetConnectStatus(g_texts[index], 0); }

// Sets one toggle and leaves the other as it is; callers that switch between host (1) and join (2)
// must set both.
void SetToggle(int16_t item, int16_t on) { MenuSetAttr(kToggles, item, kAttrState, on); }
bool Toggle(int16_t item) {
    int16_t v = 0;
    MenuGetAttr(kToggles, item, kAttrState, &v);
    return v == 1;
}

// The session rows, the chosen one (1 up, 0 none) in its own colour.
void FillSessionRows(int32_t chosen) {
    const ConnectionSetup& s = *g_screen.setup;
    MenuListRemove(kSessionMenu, -1);
    // The entry value counts from 1, as the screen's row numbers do, while the sessions vector
    // counts from 0.
    for (size_t k = 0; k < s.sessions.size(); ++k)
        AddEntry(kSessionMenu, s.sessions[k].name, int16_t(k + 1),
                 int32_t(k + 1) == chosen ? kChosenSessionColour : int16_t(-1));
    MenuListShowFrom(kSessionMenu, kSessionRows, 1);
}

// The session rows after a search.
void ShowSessions() {
    ConnectionSetup& s = *g_screen.setup;
    const int32_t n = int32_t(s.sessions.size());
    // Joining is offered only when there is something to join; an empty result forces the toggles
    // back to hosting.
    if (n > 0) {
        ActivateConnectItem(kToggles, 2, 1);
    } else {
        ActivateConnectItem(kToggles, 1, 1);
        SetToggle(1, 1);
        ActivateConnectItem(kToggles, 2, 0);
        SetToggle(2, 0);
    }
    int32_t row = 0;
    if (n > 0 && !g_screen.sessionsSeen) {
        row = 1;
        g_screen.sessionsSeen = true;
        SetToggle(2, 1);
        SetToggle(1, 0);
    } else if (n > 0) {
        // The list may come back in another order, so the highlighted session is found again by
        // name. With "B" highlighted in row 2 and a new list A, C, B, the highlight moves to row
        // 3. Of several sessions with the same name the last one wins.
        for (int32_t k = 0; k < n; ++k)
            if (g_screen.highlightedName == s.sessions[size_t(k)].name) row = k + 1;
        // The highlighted session is gone from the list: row stays 0, no session is selected and
        // the join toggle is disabled.
        if (row == 0) ActivateConnectItem(kToggles, 2, 0);
    }
    g_screen.highlighted = row;
    g_screen.selectedSession = row - 1;
    // The name is kept when no row matched, so a session that is missing from one search is
    // highlighted again when a later one finds it.
    if (row > 0) g_screen.highlightedName = s.sessions[size_t(row - 1)].name;
    FillSessionRows(row);
    MenuInvalidate(kSessionMenu, 0);
}

// One repeated search. A failure clears the rows and ends the timed searching, which starts again
// when ConnectServiceProvider next succeeds in a search.
void Enumerate() {
    if (SessionEnum(g_screen.setup) != 0) {
        g_screen.enumerating = false;
        g_screen.ready = false;
        MenuListRemove(kSessionMenu, -1);
        MenuListShowFrom(kSessionMenu, kSessionRows, 1);
        return;
    }
    ShowSessions();
}

// Checks the fields in the order player name, session name (hosting only), address, and reports
// the first that fails in the status box. The names are left in g_screen and the address in the
// setup, where ConnectSessionHost and ConnectSessionJoin read them. True means that the session is
// open and the player made.
bool ValidateAndOpen() {
    ConnectionSetup& s = *g_screen.setup;
    g_screen.playerName = FieldText(kNameMenu, kNameLength);
    if (g_screen.playerName.empty()) {
        Message(kTextPlayerName);
        return false;
    }
    const bool host = Toggle(1);
    if (host) {
        g_screen.sessionName = FieldText(kSessionNameMenu, kSessionNameLength);
        if (g_screen.sessionName.empty()) {
            Message(kTextSessionName);
            return false;
        }
    }
    s.address = FieldText(kAddressMenu, kAddressLength);
    std::string h;
    int32_t port = 0;
    // Port 0 parses but cannot be joined, so "host:0" is refused here, while a host may use it. An
    // empty address is likewise an error only for joining, because ParseHostPort turns it into the
    // default port.
    if (!host && (s.address.empty() || !ParseNetAddress(s.address, &h, &port) || port == 0)) {
        Message(kTextAddress);
        return false;
    }
    if (host && !ParseHostPort(s.address, &port)) {
        Message(kTextAddress);
        return false;
    }
    return (host ? ConnectSessionHost(&s) : ConnectSessionJoin(&s)) == 0;
}

// The click handler: 1 when the screen ends.
int32_t Click(int16_t pm, int16_t pi) {
    // A field takes typed keys; Enter ends its entry.
    for (int16_t m : {kNameMenu, kSessionNameMenu, kAddressMenu})
        if (MenuIsActiveTextField(m, 2)) {
            if (CoreInput.scanCode == kConnectEnterScan) {
                MenuEndTextEntry(m, 2);
                // The key is used up here; otherwise the same Enter could end another field's
                // entry in a later pass.
                CoreInput.scanCode = 0;
            } else {
                MenuTextFieldKey();
            }
        }
    if (!CoreInput.leftReleased || pm == 0) return 0;
    // The release is taken once, so the next frame does not act on the same click again.
    CoreInput.leftReleased = 0;
    if ((pm == kNameMenu || pm == kSessionNameMenu || pm == kAddressMenu) && pi == 2) {
        const int16_t length = pm == kNameMenu ? kNameLength : pm == kSessionNameMenu ? kSessionNameLength : kAddressLength;
        if (!MenuIsActiveTextField(pm, 2)) {
            // One field at a time takes keys: an entry still open in another field is ended before
            // this one begins.
            for (int16_t m : {kNameMenu, kSessionNameMenu, kAddressMenu})
                if (MenuIsActiveTextField(m, 2)) MenuEndTextEntry(m, 2);
            MenuBeginTextEntry(pm, 2, -1, length);
        } else {
            MenuTextFieldClick(pm, 2);
        }
    } else if (pm == kProviderMenu && pi >= 1 && pi <= kProviderRows) {
        // The row's state gives the list entry it shows, and that entry's data gives the service
        // number. The two differ when FillProviders skipped a service: with IPX, Modem and TCP
        // found, TCP is entry 2 but carries the value 3.
        int16_t entry = 0, value = 0;
        MenuGetAttr(kProviderMenu, pi, kAttrState, &entry);
        if (entry >= 1 && MenuListGetAttr(kProviderMenu, entry, kListAttrData, &value) && value >= 1) {
            g_screen.provider = value;
            // The connection of the provider chosen before is taken down first, because
            // ConnectServiceProvider creates a new one.
            DestroyDirectPlayInterface(g_screen.setup);
            g_screen.enumerating = false;
            ConnectServiceProvider();
            MenuInvalidate(-99, 0);
        }
    } else if (pm == kSessionMenu && pi >= 1 && pi <= kSessionRows) {
        int16_t entry = 0;
        MenuGetAttr(kSessionMenu, pi, kAttrState, &entry);
        const int32_t n = int32_t(g_screen.setup->sessions.size());
        // Session rows are listed without gaps, so the entry number itself gives the session; the
        // check guards the vector access.
        if (entry >= 1 && entry <= n) {
            g_screen.highlighted = entry;
            g_screen.highlightedName = g_screen.setup->sessions[size_t(entry - 1)].name;
            g_screen.selectedSession = entry - 1;
            FillSessionRows(entry);
            MenuInvalidate(kSessionMenu, 0);
        }
    } else if (pm == kToggles && (pi == 1 || pi == 2)) {
        SetToggle(pi, 1);
        SetToggle(pi == 1 ? 2 : 1, 0);
    } else if (pm == kButtons && pi == 1) {
        if (ValidateAndOpen()) return 1;
    } else if (pm == kButtons && pi == 2) {
        // Clearing the provider makes ConnectGetInfo return -31 for a cancelled screen, whatever
        // was chosen before.
        g_screen.provider = -1;
        return 1;
    } else if (pm == kButtons && pi == 3) {
        const uint32_t now = plat::GetTime();
        // The signed difference keeps the comparison right when the millisecond clock wraps. With
        // nextRefresh at 5 just past the wrap and now at 0xFFFFFFFB, the difference is -10 and the
        // refresh is not yet due.
        if (g_screen.provider >= 1 && int32_t(now - g_screen.nextRefresh) >= 0) {
            g_screen.nextRefresh = now + kRefreshAfterMs;
            ConnectServiceProvider();
        }
    } else if (pm == kButtons && pi == 4) {
        Message(kTextModem);
    } else if (pm == kStatusBox && (pi == 15 || pi == 16)) {
        ShowConnectMenu(kStatusBox, 0);
        g_screen.statusBox = 0;
        MenuInvalidate(-99, 0);
    }
    return 0;
}

// Lists the found services under readable names. Each entry's value is the service's position plus
// 1, counted over all services, so ConnectServiceProvider can index the vector with it even though
// some are left out.
void FillProviders() {
    ConnectionSetup& s = *g_screen.setup;
    s.services.clear();
    ConnectionEnum(&s);
    MenuListRemove(kProviderMenu, -1);
    for (size_t k = 0; k < s.services.size(); ++k) {
        std::string name = s.services[k].name;
        char text[64] = {};
        if (name.find("IPX") != std::string::npos) NetTableText(285, text, sizeof text), name = text;
        else if (name.find("TCP") != std::string::npos) NetTableText(286, text, sizeof text), name = text;
        else if (name.find("Modem") != std::string::npos) name = "Modem Connection";
        else if (name.find("Serial") != std::string::npos) name = "Serial Connection";
        // The test runs on the names as replaced above; the modem and serial replacements still
        // contain the words looked for, so these services are left out too.
        if (name.find("Mplayer") != std::string::npos || name.find("Serial") != std::string::npos ||
            name.find("Modem") != std::string::npos)
            continue;
        AddEntry(kProviderMenu, name.c_str(), int16_t(k + 1));
    }
    MenuListShowFrom(kProviderMenu, kProviderRows, 1);
}

}  // namespace

// Splits at the first colon, so "gamehost:123" gives "gamehost" and 123, and a text without a
// colon gets the default port. A second colon lands among the digits and is refused. Either output
// pointer may be null.
bool ParseNetAddress(const std::string& text, std::string* host, int32_t* port) {
    if (text.empty() || text.size() > size_t(kAddressLength)) return false;
    const size_t colon = text.find(':');
    const std::string h = text.substr(0, colon);
    if (h.empty()) return false;
    for (char c : h)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            return false;
    int32_t p = plat::kNetDefaultPort;
    if (colon != std::string::npos) {
        const std::string digits = text.substr(colon + 1);
        // Five digits at most keep the sum below 100000, so it cannot overflow before the range
        // check; "70000" passes here and is refused below.
        if (digits.empty() || digits.size() > 5) return false;
        p = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            p = p * 10 + (c - '0');
        }
        if (p > 65535) return false;
    }
    // Results are written only after every check has passed, so a refused text leaves the caller's
    // values untouched.
    if (host) *host = h;
    if (port) *port = p;
    return true;
}

bool ParseHostPort(const std::string& text, int32_t* port) {
    if (text.empty()) {
        if (port) *port = plat::kNetDefaultPort;
        return true;
    }
    // The host listens on every address of this machine: a host name before
    // the port changes nothing, and "47601" or ":47601" is the port alone.
    const std::string digits = text[0] == ':' ? text.substr(1) : text;
    // A lone ":" leaves no digits and falls through to ParseNetAddress, which refuses it for its
    // empty host.
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) {
        // The length check must come before std::stoi, which throws on a number too large for an
        // int.
        if (digits.size() > 5) return false;
        const int32_t p = std::stoi(digits);
        if (p > 65535) return false;
        if (port) *port = p;
        return true;
    }
    // For "host" or "host:port" the name is checked for its form and then dropped; only the port
    // reaches the caller.
    std::string h;
    return ParseNetAddress(text, &h, port);
}

void LoadNetworkTexts() {
    for (int i = 0; i < 7; ++i) {
        char text[80] = {};
        NetTableText(int32_t(277 + i), text, sizeof text);
        // A text that the table leaves empty falls back to its built-in default, so a message box
        // is not blank.
        std::snprintf(g_texts[i], sizeof g_texts[i], "%s", text[0] ? text : kDefaultTexts[i]);
    }
}

const char* ConnectMessageText(int32_t index) { return index >= 0 && index < 7 ? g_texts[index] : ""; }

bool ConnectScreenRunning() { return g_screen.running; }

// Turns the screen's 0 for success into the 1 that this interface returns. The leading :: calls
// the free function; without it the method would call itself.
int32_t MenuConnectionScreen::ConnectGetInfo(ConnectionSetup* setup) { return ::ConnectGetInfo(setup) == 0 ? 1 : 0; }
void MenuConnectionScreen::SetConnectStatus(const char* line) { ::SetConnectStatus(line, 0); }

// Replaces the box's text and marks it to be shown; the box itself appears when the loop in
// ConnectGetInfo next comes round. Outside a running screen the call does nothing. A null text
// counts as empty.
void SetConnectStatus(const char* text, int32_t secondButton) {
    if (!g_screen.running) return;
    MenuListRemove(kStatusBox, -1);
    MenuListAddWrapped(kStatusBox, 1, kStatusRows, -1, 0, text ? text : "", 1);
    MenuListShowFrom(kStatusBox, kStatusRows, 1);
    ActivateConnectItem(kStatusBox, 15, 1);
    ActivateConnectItem(kStatusBox, 16, secondButton ? 1 : 0);
    g_screen.statusBox = 1;
}

// Takes the provider picked in Click through its address kind, the connection and a first session
// search. Returns -16 without a valid choice, or the failing step's code. A failed search still
// returns 0, since hosting remains possible.
int32_t ConnectServiceProvider() {
    ConnectionSetup& s = *g_screen.setup;
    // Cleared before any step can fail, so an early return leaves the timed searching off.
    g_screen.enumerating = false;
    g_screen.ready = false;
    const int32_t index = g_screen.provider - 1;
    if (index < 0 || index >= int32_t(s.services.size())) return -16;
    const plat::NetGuid guid = s.services[size_t(index)].guid;
    int32_t rc = DeterminAddressInfo(guid);
    if (rc != 0) return rc;
    if (s.addressKind == 3) ShowConnectMenu(kAddressMenu, 1);
    rc = QNDPlayCreate();
    if (rc != 0) return QNDPlayFail("Connect - Service Provider Failure", rc);
    s.address = FieldText(kAddressMenu, kAddressLength);
    g_screen.ready = !s.address.empty();
    std::vector<uint8_t> address;
    rc = CreateAddress(guid, &address, nullptr);
    if (rc == 0) rc = ConnectionInitialize(address);
    if (rc != 0) return rc;
    s.noResend = s.addressKind == 3 ? 1 : 0;
    if (s.addressKind == 3) {
        char local[32] = {};
        int32_t length = 0;
        GetLocalAddress(local, &length);
        MenuSetItemText(kAddressMenu, 4, local[0] ? local : "Unknown");
    }
    ShowConnectMenu(kToggles, 1);
    ActivateConnectItem(kToggles, 1, 1);
    // Without an address there is nowhere to search, so only hosting is offered and no timed
    // search starts.
    if (!g_screen.ready) {
        SetToggle(1, 1);
        SetToggle(2, 0);
        ActivateConnectItem(kToggles, 2, 0);
        return 0;
    }
    MenuListRemove(kSessionMenu, -1);
    if (SessionEnum(&s) == 0) {
        ShowSessions();
        // From here the loop in ConnectGetInfo repeats the search, the first time 3000 ms after
        // this one.
        g_screen.enumerating = true;
        g_screen.lastEnumeration = plat::GetTime();
    } else {
        g_screen.ready = false;
    }
    return 0;
}

// Opens the session with the names that ValidateAndOpen stored, then makes the local player in it.
// Both steps must succeed: a failure in either takes the connection down and returns its code, so
// no session is left without its player.
int32_t ConnectSessionHost(ConnectionSetup* setup) {
    int32_t port = plat::kNetDefaultPort;
    // The parser writes nothing when it refuses the text, so the default set above then stands.
    // Its range of 0 to 65535 makes the cast to uint16_t below lossless.
    ParseHostPort(setup->address, &port);
    QNDPlayConnection* c = QNDPlayGetConnection();
    int32_t rc = SessionHost(g_screen.sessionName.c_str(), g_screen.playerName.c_str(), uint16_t(port));
    if (rc != 0) {
        DestroyDirectPlayInterface(nullptr);
        return rc;
    }
    // A dedicated server's session goes without the flag for handing the host role on; other
    // hosts' sessions get both flags.
    const uint32_t flags = c->dedicatedServer ? plat::kNetFlagKeepAlive : plat::kNetFlagKeepAlive | plat::kNetFlagMigrateHost;
    if (QNDPlaySession()) QNDPlaySession()->SetFlags(flags);
    rc = PlayerCreate(c);
    if (rc != 0) {
        QNDPlayFail("ConnectSessionHost() - CreatePlayer", rc);
        DestroyDirectPlayInterface(nullptr);
        return rc;
    }
    return 0;
}

int32_t ConnectSessionJoin(ConnectionSetup* setup) {
    // Joining "the first" of no sessions would join nothing: say so.
    if (setup->sessions.empty()) {
        Message(kTextNoSession);
        return -25;
    }
    // With nothing highlighted (-1), or an index beyond the current list, the first session is
    // joined.
    const int32_t pick = g_screen.selectedSession >= 0 && g_screen.selectedSession < int32_t(setup->sessions.size())
                             ? g_screen.selectedSession
                             : 0;
    const plat::NetGuid instance = setup->sessions[size_t(pick)].instance;
    int32_t rc = SessionJoin(setup->address, &instance, g_screen.playerName.c_str());
    if (rc != 0) {
        DestroyDirectPlayInterface(nullptr);
        return rc;
    }
    rc = PlayerCreate(QNDPlayGetConnection());
    if (rc != 0) {
        QNDPlayFail("ConnectSessionHost() - CreatePlayer", rc);
        DestroyDirectPlayInterface(nullptr);
        return rc;
    }
    return 0;
}

// Runs the screen from loading its menu to unloading it. Set-up clears the old state and fills the
// providers; then each pass shows a waiting status box, updates the menu, hands the click to Click
// and repeats the search when due. The result depends on the provider and the player's id at the
// end, not on which button closed the screen.
int32_t ConnectGetInfo(ConnectionSetup* setup) {
    g_screen = ScreenState{};
    g_screen.setup = setup;
    // An empty first text means that LoadNetworkTexts has not filled the table yet; texts already
    // loaded are kept.
    if (!g_texts[0][0])
        for (int i = 0; i < 7; ++i) std::snprintf(g_texts[i], sizeof g_texts[i], "%s", kDefaultTexts[i]);
    if (QNDPlayCreate() != 0) return -31;
    if (!MenuLoad("QNNet.mnu")) {
        MenuLoadSay("ConnectGetInfo", "Couldn't Initialized Menu");
        return -31;
    }
    // Set before the providers are listed, because SetConnectStatus drops its text while the
    // screen is not running.
    g_screen.running = true;
    ShowConnectMenu(kStatusBox, 0);
    MenuBuildDrawStack();
    MenuListRemove(-1, -1);
    MenuCenterAll();
    MenuSetClipRect(&ScreenRect);
    ShowConnectMenu(kAddressMenu, 0);
    ShowConnectMenu(kToggles, 0);
    // Must be read before the loop's first NetShowChoiceLook, which overwrites sprite2: a base
    // read from a chosen plate would be one too high.
    for (int16_t i = 1; i <= 2; ++i) g_screen.toggleBase[i - 1] = NetChoiceBase(kToggles, i);
    FillProviders();
    ActivateConnectItem(kButtons, 4, 0);
    ActivateConnectItem(kButtons, 3, 1);
    int16_t pm = 0, pi = 0;
    MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &pm, &pi);
    // The begin menu faded the colours out before handing over.
    PaletteFadeIn(0);
    // The refresh button thus does nothing for the first 10 seconds, and after that at most once
    // every 10 seconds.
    g_screen.nextRefresh = plat::GetTime() + kRefreshAfterMs;
    g_screen.provider = -1;
    MenuSetHoverMode(0);
    int32_t ended = 0;
    bool released = false;
    pm = pi = 0;
    while (!ended) {
        CorePumpMessage();
        // Done ahead of MenuUpdate so that the box appears in this same pass; 2 keeps it from
        // being shown again in every pass.
        if (g_screen.statusBox == 1) {
            ShowConnectMenu(kStatusBox, 1);
            g_screen.statusBox = 2;
        }
        // The ids of a press must last until its release has been handled, so they are cleared one
        // pass later.
        if (released) pm = pi = 0;
        for (int16_t i = 1; i <= 2; ++i) NetShowChoiceLook(kToggles, i, g_screen.toggleBase[i - 1]);
        MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &pm, &pi);
        // Noted before Click, which clears leftReleased; read afterwards, a handled left release
        // would be missed and the ids would stay.
        released = CoreInput.leftReleased || CoreInput.rightReleased;
        ended = Click(pm, pi);
        // Nothing here acts on a right release; left standing it would
        // wipe every later press.
        CoreInput.rightReleased = 0;
        // Unsigned subtraction gives the right elapsed time across a wrap of the clock. Once the
        // screen has ended no further search is made.
        if (!ended && g_screen.enumerating && plat::GetTime() - g_screen.lastEnumeration >= kEnumerateEveryMs) {
            g_screen.lastEnumeration = plat::GetTime();
            Enumerate();
        }
    }
    // Open entries are ended while their menus are still loaded.
    for (int16_t m : {kNameMenu, kSessionNameMenu, kAddressMenu})
        if (MenuIsActiveTextField(m, 2)) MenuEndTextEntry(m, 2);
    g_screen.running = false;
    MenuUnload();
    // The pointer's sprites are loaded afresh for the screens that follow.
    FreeCursorBuffers();
    PresetCursors("cursors.cur");
    // Success needs both a chosen provider and a local player with an id other than 0.
    return g_screen.provider >= 1 && QNDPlayGetConnection()->playerId != 0 ? 0 : -31;
}

void ConnectScreenResetForTests() {
    // Drops the setup pointer too, so a test must enter through ConnectGetInfo or set the state up
    // again before using the helpers.
    g_screen = ScreenState{};
    for (int i = 0; i < 7; ++i) std::snprintf(g_texts[i], sizeof g_texts[i], "%s", kDefaultTexts[i]);
}
KEZ_REGISTER_TEST_RESET(g_connectScreenResetRegistered, Net, &ConnectScreenResetForTests);
