// A network game played by several copies of the real program on
// 127.0.0.1. The parent starts this test program again once per player; each
// child runs the child-mode test (skipped when run on its own) on its own
// copy of the sample data root and goes the player's way: the begin menu's
// multiplayer entry, the connection screen (host, or join the host's port),
// the lobby (the host closes the slots the case leaves empty, picks the map
// and starts), the squad and the outfitting screens, then the mission with
// the game's own start, turn loop, orders and chance draws. The mission is
// the sample map with stations laid out around each side's four soldiers as
// they stand (a door and wire by the sapper, with cutters and a charge; a
// vehicle by the fighter and, in pairs of sides, an enemy beside him; the
// next side's fourth soldier where the rifleman cannot see him, ahead of his
// first walk, on his first shot's line or where his first grenade falls).
// Each machine's player is a script (order_script.h): every turn its
// rifleman's orders of one kind (moves, shots, throws, first aid, support)
// and what the sapper and the fighter have left to do (doors, wire, a
// charge set and blown, hand-to-hand, a vehicle entered and fired), then
// the end of the turn; every kind is carried out at least once in a game,
// and so are a move stopped by an enemy coming into sight, a shot or throw
// that hurts one its soldier did not see, and a reaction turn.
// After every game turn each child prints a digest of all tables (the map's
// cells and vehicles, and the sight matrix among them), the generator and
// its draw count; every line must agree, and a machine that parts is shown
// at the tables and the first record that differ.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/core.h"
#include "core/shell.h"
#include "display/palette.h"
#include "game/control_panel.h"
#include "game/flow_steps.h"
#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "net/install.h"
#include "step_doubles.h"
#include "map/characters.h"
#include "map/view.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/rules.h"
#include "rules/upward.h"
#include "mkdata/mkdata.h"
#include "net/connect_screen.h"
#include "net/lobby.h"
#include "net/net.h"
#include "net/qndplay.h"
#include "platform/files.h"
#include "platform/net.h"
#include "platform/platform.h"
#include "records/action_code.h"
#include "records/item_codec.h"
#include "records/items.h"
#include "records/packed_cell.h"
#include "records/soldier_codec.h"
#include "records/team.h"
#include "startup/startup.h"
#include "order_script.h"
#include "program_child.h"
#include "support/child_process.h"
#include "support/fixture.h"
#include "support/installs.h"
#include "support/png_check.h"
#include "support/raw_peer.h"
#include "support/sample_root.h"
#include "support/test_support.h"
#include "table_digest.h"
#include "tactical_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// ---- The child: one machine -------------------------------------------------------------

struct ChildConfig {
    bool host = false;
    std::string name;
    std::string goFile;       // a guest: holds the address to join once it may; the exact host: lets it start
    std::vector<int> close;   // the host: guest slots it closes before anyone joins
    int guests = 0;           // the host: how many guests it waits for
    int turns = 20;
    int dieAt = -1;           // the game turn in which this machine dies
    bool dump = false;
    bool chat = false;        // the host talks in its first turn instead of the order script
    bool again = false;       // turns end at once; the first game ends after its first turn and a second follows
    bool judge = false;       // the game's own victory check ends the game; the machine ends after it
    // The host is ended by the parent before the mission: the host stops on
    // the squad screen, a guest where this names ("squad", "outfit", or
    // "start": past the outfitting screen's start) and says so.
    std::string hostGone;
    // The act this machine's player commits in his first own turn instead
    // of an order (HostileAct below); then it waits to be left alone.
    std::string hostile;
    // The host: starts only with exactly `guests` seated, and once its go
    // file has something in it.
    bool exact = false;
    bool statusExit = false;   // a guest whose join fails says what the screen says, and ends
    bool report = false;       // says where it stands, which slots dropped and its boxes at the end
    bool groundItem = false;   // the mission has an item lying far from slot 2's soldiers
    int watch = -1;            // the slot whose drop it says once it sees it
    std::string thaw;          // a file whose coming lets a hung main loop go on
    // Where its player takes his time ("squad", "outfit", or "turn": the
    // first order of his second game turn) and for how long, in real ms.
    std::string think;
    int thinkMs = 0;
    // Waiting for this slot's order in its second game turn, this machine's
    // player will not wait: he closes the window (-1: he waits).
    int leaveWaiting = -1;
};
int g_gamesEnded = 0;
ChildConfig g_cfg;
int g_droppedBeforeEnd = 0;   // the slots dropped while the network game still ran

// Whether the network game still runs: not ended, its network not closed
// (a game that ends in a wait closes its network before the next pass).
bool NetGameRuns() { return !NetGameEnded() && NetLocalPlayerId() != 0; }
bool g_missionStarting = false;   // the mission start has run

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Clicks and typed keys go in through the platform's input, one step a pass.
struct PendingClick {
    int x, y, step;
};
std::deque<PendingClick> g_clicks;
std::deque<char> g_keys;
int g_settle = 0;
int g_passes = 0;

// The parent asks a machine that seems stuck where it stands (SIGUSR1); the
// next pass answers, so a machine that no longer pumps says nothing.
volatile sig_atomic_t g_asked = 0;
const char* g_waitingIn = "play";
std::string g_lastOrder = "none";

bool Click(int16_t menu, int16_t item) {
    int16_t x = 0, y = 0, w = 0, h = 0;
    if (!MenuGetAttr(menu, item, 12, &x) || !MenuGetAttr(menu, item, 13, &y) || !MenuGetAttr(menu, item, 14, &w) ||
        !MenuGetAttr(menu, item, 15, &h) || w <= 0 || h <= 0)
        return false;
    g_clicks.push_back({x + w / 2, y + h / 2, 0});
    return true;
}
void Type(int16_t menu, int16_t item, const std::string& text) {
    Click(menu, item);
    for (char c : text) g_keys.push_back(c);
    g_keys.push_back('\n');
}
bool Idle() { return g_clicks.empty() && g_keys.empty() && g_settle == 0; }

void StepInput() {
    if (g_settle > 0 && g_keys.empty() && g_clicks.empty()) --g_settle;
    if (g_clicks.empty() && !g_keys.empty()) {
        g_settle = 3;
        const char k = g_keys.front();
        g_keys.pop_front();
        if (k == '\n') {
            plat::InjectKey(plat::VK_RETURN, 28, true);
            plat::InjectKey(plat::VK_RETURN, 28, false);
        } else {
            plat::InjectText(std::string(1, k));
        }
    }
    if (!g_clicks.empty()) {
        PendingClick& c = g_clicks.front();
        if (c.step == 0) {
            plat::InjectMouseMove(c.x, c.y);
            plat::InjectMouseButton(1, true, c.x, c.y, 1);
        }
        if (c.step == 3) plat::InjectMouseButton(1, false, c.x, c.y, 1);
        if (++c.step == 6) {
            g_clicks.pop_front();
            g_settle = 3;
        }
    }
}

// Where the player is on his way to the mission.
enum class Stage { Start, Begin, Connect, Lobby, Squad, Outfit, Mission };
Stage g_stage = Stage::Start;
int g_stagePasses = 0;   // passes since the stage began
int g_step = 0;          // the script's step within the stage
bool g_frontEnd = false;
bool g_dialogOpen = false;
bool g_saidPort = false;
bool g_saidLobby = false;

void Enter(Stage s) {
    g_stage = s;
    g_stagePasses = 0;
    g_step = 0;
}

std::string MenuName(int16_t index) { return g_MenuTable[index].name; }
// Whether the loaded menu file has a menu of that name.
bool MenuNamed(const char* name) {
    for (int16_t i = 0; i < kMenuMaxMenus; ++i)
        if (MenuName(i) == name) return true;
    return false;
}

int OccupiedGuests() {
    int n = 0;
    for (int s = 1; s < kNetSlots; ++s) n += g_NetPlayerSlot[s].state == kSlotOccupied ? 1 : 0;
    return n;
}

void ScriptBegin() {
    if (g_stagePasses < 300) return;
    if (g_step == 0 && Click(3, 3)) g_step = 1;
    else if (g_step == 1 && Click(2, 2)) g_step = 2;
}

void ScriptConnect() {
    if (g_stagePasses < 30) return;
    if (g_cfg.host) {
        switch (g_step) {
            case 0: Click(10, 1); break;   // TCP/IP
            case 1: Type(5, 2, g_cfg.name); break;
            case 2: Type(6, 2, "Game"); break;
            case 3: Type(13, 2, "127.0.0.1:0"); break;
            case 4: Click(4, 1); break;    // host
            case 5: Click(24, 1); break;   // go
            default: return;
        }
        ++g_step;
        return;
    }
    switch (g_step) {
        case 0: Click(10, 1); break;   // TCP/IP
        case 1: Type(5, 2, g_cfg.name); break;
        case 2: {
            // The parent says when this guest may join, so that the guests
            // take their seats in a known order.
            const std::string address = testsupport::ReadFile(g_cfg.goFile);
            if (address.empty()) return;
            Type(13, 2, address);
            break;
        }
        case 3: Click(10, 1); break;   // the sessions at the typed address are asked for
        case 5: {
            // The join failed: the status box says why.
            if (!g_cfg.statusExit) return;
            std::string said;
            char row[kMenuTextSize] = {};
            for (int16_t e = 1; MenuListGetText(56, e, row, sizeof row) == 1; ++e)
                for (const char* w = std::strtok(row, " "); w; w = std::strtok(nullptr, " ")) said += (said.empty() ? "" : " ") + std::string(w);
            if (said.empty()) return;
            Say("STATUS " + said);
            CoreExitWithCode(0);
            return;
        }
        case 4: {
            char row[kMenuTextSize] = {};
            MenuListGetText(20, 1, row, sizeof row);
            if (!row[0]) {
                // A failed search says so in the status box: its button
                // hides it, and the search is asked for again.
                if (g_stagePasses % 400 == 399) {
                    char status[kMenuTextSize] = {};
                    MenuListGetText(56, 1, status, sizeof status);
                    if (status[0]) Say(std::string("STATUS ") + status);
                    Click(56, 15);
                    Click(10, 1);
                }
                return;
            }
            Click(24, 1);
            break;
        }
        default: return;
    }
    ++g_step;
}

bool IsMelee(const char* file) {
    std::string f = file;
    for (char& c : f) c = char(std::tolower(static_cast<unsigned char>(c)));
    return f == "melee.map";
}

void ScriptLobby() {
    if (g_cfg.host && g_stagePasses < 30) return;
    if (!g_cfg.host) {
        if (!g_saidLobby) {
            g_saidLobby = true;
            Say("LOBBY slot " + std::to_string(g_NetOwnSlot));
        }
        return;
    }
    if (g_step < int(g_cfg.close.size())) {
        if (Click(int16_t(g_cfg.close[size_t(g_step)] == 1 ? 11 : g_cfg.close[size_t(g_step)] == 2 ? 15 : 19), 2))
            ++g_step;
        return;
    }
    if (!g_saidPort) {
        g_saidPort = true;
        Say("PORT " + std::to_string(QNDPlaySession()->ListenPort()));
        return;
    }
    if (OccupiedGuests() < g_cfg.guests) return;
    if (g_cfg.exact && (OccupiedGuests() != g_cfg.guests || testsupport::ReadFile(g_cfg.goFile).empty())) return;
    if (g_step == int(g_cfg.close.size())) {
        // The map: its row in the list of three.
        for (int32_t e = 1; e <= NetLobbyMapCount() && e <= 3; ++e)
            if (IsMelee(NetLobbyMapFile(e)) && Click(7, int16_t(e))) {
                ++g_step;
                return;
            }
        ADD_FAILURE() << "no Melee among the first maps";
        Say("NO MAP");
        plat::ExitProcess(4);
    }
    // Start once the button is on; clicked again while the lobby stays.
    int16_t on = 0;
    MenuGetAttr(2, 2, 0, &on);
    if (on && (g_step == int(g_cfg.close.size()) + 1 || g_stagePasses % 500 == 0)) {
        Click(2, 2);
        g_step = int(g_cfg.close.size()) + 2;
    }
}

// ---- A player who takes his time -------------------------------------------------------------

// The player thinks where he was told to, moving the pointer over the
// middle of the screen now and then, for the time he was given; then he
// goes on as any other player.
struct ThinkCheck {
    bool active = false;
    bool done = false;
    bool inLoop = false;   // the game's own input loop runs his turn
    bool clicked = false;
    Clock::time_point until;
    int moves = 0;
};
ThinkCheck g_think;

// True while the player thinks at `where`.
bool Thinking(const char* where) {
    if (g_cfg.think != where || g_think.done) return false;
    if (!g_think.active) {
        g_think.active = true;
        g_think.until = Clock::now() + std::chrono::milliseconds(g_cfg.thinkMs);
        Say(std::string("THINKING ") + where);
    }
    if (Clock::now() < g_think.until) {
        if (g_passes % 10 == 0) {
            int w = 0, h = 0;
            plat::GetDesktopSize(&w, &h);
            const int x = w / 4 + (g_think.moves * 37) % std::max(1, w / 2);
            const int y = h / 4 + (g_think.moves * 53) % std::max(1, h / 2);
            plat::InjectMouseMove(x, y);
            ++g_think.moves;
        }
        return true;
    }
    g_think.active = false;
    g_think.done = true;
    Say(std::string("THOUGHT ") + where + (g_think.moves > 10 ? " MOVING" : " STILL"));
    return false;
}

// The view's part of the screen left of the shown panel.
Rect16 MapRect() {
    const ViewBlock& v = g_ViewState.view;
    const Rect16& p = g_PanelClipRect;
    return Rect16{v.left, v.top, std::min<int16_t>(p.left, int16_t(v.left + v.width)), int16_t(v.top + v.height)};
}

// A click on the map beside the side's selected soldier, which orders a
// walk there; false when no cell beside him shows well inside the map.
bool ClickBesideSoldier(const Rect16& map) {
    const TeamRecord* t = TeamAt(CurrentSide);
    const MsnChar* s = t ? MsnCharAt(t->soldier) : nullptr;
    static const int kAround[][2] = {{2, 0}, {-2, 0}, {0, 2}, {0, -2}, {3, 3}, {-3, -3}, {3, -3}, {-3, 3}};
    for (const auto& o : kAround) {
        int px = -1, py = -1;
        if (!s || !tacticaltest::CellPoint(int16_t(s->cell[0] + o[0]), int16_t(s->cell[1] + o[1]), &px, &py))
            continue;
        if (px < map.left + 20 || px >= map.right - 20 || py < map.top + 20 || py >= map.bottom - 20) continue;
        g_clicks.push_back({px, py, 0});
        return true;
    }
    return false;
}

// His turn in the game's own input loop: he thinks, then orders a walk.
void ThinkTurnPass() {
    if (Thinking("turn") || g_think.clicked || g_PanelState != 2) return;
    g_think.clicked = ClickBesideSoldier(MapRect());
    if (!g_think.clicked) {
        ADD_FAILURE() << "no cell beside the soldier to walk to";
        Say("NO WALK");
        plat::ExitProcess(4);
    }
}

// Whom this machine showed that it waited for, and who left: the lines of
// the panel's message list (a line shown before the panel came is held for
// it; a long one is wrapped over the rows that follow it), each said once.
// Whether it has shown the line `whom` (any line that says it waits, when empty).
bool SayWhomItAwaited(const std::string& whom = "") {
    static std::vector<std::string> said;
    const auto row = [](int16_t e) {
        char text[kMenuTextSize] = {};
        return MenuListGetText(600, e, text, sizeof text) == 1 ? std::string(text) : std::string();
    };
    const auto opens = [](const std::string& text) {
        return text.rfind("Waiting for ", 0) == 0 || (text.rfind("Player ", 0) == 0 && text.find(" has left") != std::string::npos);
    };
    for (int16_t e = 1; e <= ChatLineCount(); ++e) {
        if (!opens(row(e))) continue;
        std::string line;
        for (int16_t k = e; k <= ChatLineCount() && k < e + 3 && line.find('.') == std::string::npos; ++k) {
            std::string part = row(k);
            if (k > e && opens(part)) break;
            line += " " + part;
        }
        // The rows' margins and the blanks they were wrapped at.
        std::string words;
        std::istringstream in(line);
        for (std::string w; in >> w;) words += (words.empty() ? "" : " ") + w;
        line = words;
        if (std::find(said.begin(), said.end(), line) != said.end()) continue;
        said.push_back(line);
        Say("SHOWN " + line);
    }
    return std::any_of(said.begin(), said.end(), [&](const std::string& line) {
        return whom.empty() ? line.rfind("Waiting for ", 0) == 0 : line == whom;
    });
}

void ScriptSquad() {
    if (g_stagePasses < 100 || Thinking("squad")) return;
    // Four soldiers, then accept.
    static const int16_t kItems[] = {5, 6, 7, 8, 2};
    if (g_step < 5 && Click(1, kItems[g_step])) ++g_step;
}

// The host's generator takes its seed from the clock as the mission starts.
// The fake clock then shows how many passes the meeting took, which the
// peers' answers in real time decide, up to the last pass before the
// mission (the press of the start is taken a pass later on a busy machine):
// the mission, with every draw in it, would be another from run to run. As
// the mission starts every machine's clock is set on to the next stride, the
// same for each game in every run, and never set back.
constexpr uint32_t kMissionClockStride = 1u << 20;

void Freeze();

void ScriptOutfit() {
    if (g_stagePasses < 100 || g_step > 0 || Thinking("outfit")) return;
    // A machine that stands still on its outfitting screen, while the
    // others wait for it at the mission's first barrier.
    static bool frozen = false;
    if (g_cfg.hostile == "stop-outfit" && !frozen) {
        frozen = true;
        Freeze();
    }
    if (Click(4, 1)) g_step = 1;
}

int g_turnsDone = 0;

std::string Where() {
    static const char* const kStages[] = {"start", "begin menu", "connection screen", "lobby", "squad screen",
                                          "outfit screen", "mission"};
    std::string w = std::string("in the ") + kStages[int(g_stage)] + ", slot " + std::to_string(g_NetOwnSlot);
    if (g_stage != Stage::Mission) return w;
    w += ", game turn " + std::to_string(g_turnsDone + 1) + " (" + std::to_string(g_turnsDone) + " done), side " +
         std::to_string(CurrentSide) + "'s turn" + (CurrentSide == g_NetOwnSlot ? " (its own)" : "") + ", in " +
         g_waitingIn + "; " + std::to_string(NetPendingActionCount()) + " orders and " +
         std::to_string(NetPendingStepResultCount()) + " step results taken and not yet used; its last order: " +
         g_lastOrder;
    return w;
}

// ---- The chat of the mission: the host's first turn played by hand --------------------------------

// The host's player in its first turn, with the game's own input loop: he
// looks at the chat window the turn's start opened, scrolls the view at its
// edge, types a line into the entry field, clicks on the window, closes and
// opens it with the chat switch, then clicks on the map, which orders a
// walk and ends the loop. Each machine says what
// it saw; the parent judges.
constexpr char kChatText[] = "hello there";
constexpr char kChatLine[] = "<P0> hello there";
// The guest's answer, typed while he waits for the host's turn.
constexpr char kGuestChatText[] = "over here";
constexpr char kGuestChatLine[] = "<P1> over here";

struct ChatCheck {
    int step = 0;
    int wait = 0;
    bool inLoop = false;   // the game's own input loop runs the host's turn
    bool done = false;
    bool heard = false;
    bool guestTyped = false;
    Rect16 window{}, map{};
    std::vector<uint8_t> window0, map0;
    int32_t originX = 0, originY = 0;
    bool unheard = false;            // the loop ran without the guest's line in the list
    bool awaitingGuest = false;      // the host's turn waits for that line
    std::vector<uint8_t> arrived;    // the window on the pass that line came
};
ChatCheck g_chat;

int ScreenWidth() {
    int w = 0, h = 0;
    plat::GetDesktopSize(&w, &h);
    return w;
}

// The pixels of r as the window shows them.
std::vector<uint8_t> Shown(const Rect16& r) {
    plat::FlushPresent();
    const std::vector<uint8_t>& f = plat::PresentedFrame();
    const int w = ScreenWidth();
    std::vector<uint8_t> out;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const size_t at = size_t(y) * size_t(w) + size_t(x);
            out.push_back(at < f.size() ? f[at] : 0);
        }
    return out;
}

int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

bool ChatListHolds(const char* line) {
    for (int16_t e = 1; e <= ChatLineCount(); ++e) {
        char text[kMenuTextSize] = {};
        if (MenuListGetText(600, e, text, sizeof text) == 1 && std::string(text) == line) return true;
    }
    return false;
}

int16_t ChatWindowOpen() {
    int16_t on = 0;
    MenuGetAttr(600, 0, kMenuAttrShown, &on);
    return on;
}

// Under a display with KEZ_SHOT_DIR set, the window as a PNG.
void Shoot(const std::string& name) {
    const char* dir = std::getenv("KEZ_SHOT_DIR");
    if (!dir || !*dir || plat::IsHeadless()) return;
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    if (!plat::ReadWindowRGB(&rgb, &w, &h)) return;
    if (testsupport::WriteCheckedShot(std::string(dir) + "/" + name, rgb, w, h)) Say("SHOT " + name);
}

void ChatHostPass() {
    ChatCheck& c = g_chat;
    if (!c.inLoop || g_PanelState != 2) return;
    switch (c.step) {
        case 0: {
            // The pictures before and after the scroll must show the same
            // list: the guest's line, typed while he waits for this turn,
            // is the last to come before the host types, so the window is
            // looked at once it has come and has been drawn. Chat comes in
            // the pump's network tick, before this pass and after the
            // frame's drawing: on the pass it first shows in the list the
            // window does not show it yet, and a change of the window is
            // its drawing. Come before the loop, it was drawn with the
            // panel's frame.
            c.window = menu_internal::MenuScreenRect(600);
            const bool heard = ChatListHolds(kGuestChatLine);
            ++c.wait;
            c.awaitingGuest = !heard;
            if (!heard) {
                c.unheard = true;
                return;
            }
            if (c.unheard) {
                if (c.arrived.empty()) c.arrived = Shown(c.window);
                if (Differing(c.arrived, Shown(c.window)) == 0) return;
            } else if (c.wait < 20) {
                return;
            }
            Say("CHAT OPEN " + std::to_string(ChatWindowOpen()));
            const Rect16& p = g_PanelClipRect;
            const bool inside = c.window.left >= p.left && c.window.right <= p.right && c.window.top >= p.top &&
                                c.window.bottom <= p.bottom && c.window.right > c.window.left;
            Say("CHAT INSIDE PANEL " + std::to_string(inside ? 1 : 0));
            const ViewBlock& v = g_ViewState.view;
            c.map = MapRect();
            c.window0 = Shown(c.window);
            c.map0 = Shown(c.map);
            // The window's own plate in its corner, where no item stands.
            const int width = c.window.right - c.window.left;
            const bool plate = c.window0.size() > size_t(width) + 1 &&
                               c.window0[size_t(width) + 1] == mkdata::Shade(mkdata::Ramp::Grey, 3);
            Say("CHAT PLATE " + std::to_string(plate ? 1 : 0));
            // The turn's announcement went to the list before the host's
            // panel slid in for his side's turn.
            const std::string own = "Turn " + std::to_string(g_GameTurnCounter) + ": " + g_cfg.name + " moves.";
            Say("OWN TURN LINE " + std::to_string(ChatListHolds(own.c_str()) ? 1 : 0));
            // The pointer at an edge of the view the map can move away from.
            c.originX = v.originX;
            c.originY = v.originY;
            const int mx = v.left + std::min<int>(v.width, p.left - v.left) / 2, my = v.top + v.height / 2;
            if (ViewOriginCanMove(-1, 0)) plat::InjectMouseMove(v.left + 1, my);
            else if (ViewOriginCanMove(0, -1)) plat::InjectMouseMove(mx, v.top + 1);
            else plat::InjectMouseMove(mx, v.top + v.height - 2);
            c.step = 1;
            c.wait = 0;
            return;
        }
        case 1: {
            const bool moved = g_ViewState.view.originX != c.originX || g_ViewState.view.originY != c.originY;
            if (!moved && ++c.wait < 5000) return;
            Say("SCROLLED " + std::to_string(moved ? 1 : 0));
            // As the scroll left it: the pointer's next move over the map
            // draws the whole panel again.
            Say("CHAT AFTER SCROLL DIFFERS " + std::to_string(Differing(c.window0, Shown(c.window))));
            plat::InjectMouseMove(c.map.left + 60, c.map.top + 60);
            c.step = 2;
            c.wait = 0;
            return;
        }
        case 2:
            if (++c.wait < 20) return;
            Say("CHAT BACK ON THE MAP DIFFERS " + std::to_string(Differing(c.window0, Shown(c.window))));
            Say("MAP AFTER SCROLL DIFFERS " + std::to_string(Differing(c.map0, Shown(c.map))));
            Shoot("net_chat_scrolled.png");
            Type(600, 9, kChatText);
            c.step = 3;
            c.wait = 0;
            return;
        case 3: {
            if (++c.wait < 20) return;
            Say("OWN LIST " + std::to_string(ChatListHolds(kChatLine) ? 1 : 0));
            Say("CHAT WINDOW CHANGED " + std::to_string(Differing(c.window0, Shown(c.window))));
            // A message row and the window's plate under the rows.
            Click(600, 1);
            const int x = c.window.left + 80, y = c.window.bottom - 19;
            g_clicks.push_back({x, y, 0});
            c.step = 4;
            c.wait = 0;
            return;
        }
        case 4: {
            if (++c.wait < 20) return;
            const TeamRecord* t = TeamAt(CurrentSide);
            Say("CHAT CLICKS ORDER " + std::to_string(t ? t->action : -1) + " LOOP " + std::to_string(c.inLoop ? 1 : 0));
            Shoot("net_chat_line.png");
            c.window0 = Shown(c.window);
            Click(4, 53);
            c.step = 5;
            c.wait = 0;
            return;
        }
        case 5:
        case 6: {
            // The chat switch closes the window, showing the zoom buttons it
            // covered, and opens it again.
            if (++c.wait < 20) return;
            // The turn goes on until the waiting guest's line has come.
            if (c.step == 6 && !ChatListHolds(kGuestChatLine)) return;
            int16_t zoom = 0;
            MenuGetAttr(2, 19, kAttrEnabled, &zoom);
            Say(std::string(c.step == 5 ? "SWITCHED OFF" : "SWITCHED ON") + " OPEN " + std::to_string(ChatWindowOpen()) +
                " ZOOM " + std::to_string(zoom) + " SAME " + std::to_string(Differing(c.window0, Shown(c.window)) == 0 ? 1 : 0));
            if (c.step == 6) Say("HEARD GUEST");
            if (c.step == 5) {
                Shoot("net_chat_closed.png");
                Click(4, 53);
                c.step = 6;
                c.wait = 0;
                return;
            }
            // The same click on the map beside the soldier orders a walk.
            ClickBesideSoldier(c.map);
            c.step = 7;
            return;
        }
        default: return;
    }
}

// The host's game ended before the mission: the host goes no further than
// the squad screen; a guest goes on to the point it was given, says it
// waits there, and acts no more. Back on the begin menu it says so with the
// boxes it was shown and ends. True: the pass is this mode's.
// The view of a machine while another player's soldier reacts to one of
// its own: the player keeps the picture he had, whichever man reacts (he
// may not even see him). Said once for each such reaction turn, at its
// first pass.
struct ReactionWatch {
    bool remote = false;
    int32_t originX = 0, originY = 0;
    int16_t level = 0;
};
ReactionWatch g_reactionWatch;

void WatchRemoteReaction() {
    ReactionWatch& w = g_reactionWatch;
    const int32_t own = g_NetOwnSlot;
    const TeamRecord* t = TeamAt(CurrentSide);
    const bool remote = g_NetGameState.netMission && t && CurrentSide != own && t->reactionTurn;
    const ViewBlock& v = g_ViewState.view;
    if (remote && !w.remote) {
        const bool kept = v.originX == w.originX && v.originY == w.originY && GetViewLevel() == w.level;
        Say(std::string("REMOTE REACTION OF SIDE ") + std::to_string(CurrentSide) + " VIEW " + (kept ? "KEPT" : "MOVED"));
    }
    w.remote = remote;
    if (!remote) {
        w.originX = v.originX;
        w.originY = v.originY;
        w.level = GetViewLevel();
    }
}

bool HostGonePass() {
    static bool waiting = false;
    if (g_stage >= Stage::Squad && MenuNamed("Choices") && MenuNamed("Panel")) {
        Say("BEGIN MENU AGAIN");
        for (const plat::BoxRecord& b : plat::MessageBoxLog()) Say("BOX " + b.caption + ": " + b.text);
        CoreExitWithCode(0);
    }
    if (g_cfg.host) return g_stage >= Stage::Squad;
    const bool here = (g_cfg.hostGone == "squad" && g_stage == Stage::Squad) ||
                      (g_cfg.hostGone == "outfit" && g_stage == Stage::Outfit) ||
                      (g_cfg.hostGone == "start" && g_stage == Stage::Outfit && g_NetReply.barrierCounter > 0);
    if (!here) return false;
    if (!waiting && g_stagePasses > 100) {
        waiting = true;
        Say("WAITING " + g_cfg.hostGone);
    }
    return true;
}

void FreezeInAWait();
std::string DroppedSlots();

void Pass() {
    ++g_passes;
    ++g_stagePasses;
    const bool talking = ConnectScreenRunning() || NetLobbyRunning() || g_chat.awaitingGuest;
    // The lobby's time-outs count the fake clock: while the players meet
    // it moves slowly enough that a peer answers in real time. So it does
    // while the host's turn waits for the guest's line, or the soldier left
    // alone would take the turn's order before the line came.
    if (talking) {
        plat::AdvanceFakeTime(2);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
        plat::AdvanceFakeTime(10);
        // A machine that waits on another gives its time to the others, as
        // the real clock's idle wait does: the fake one never sleeps.
        if (NetAwaiting()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        else std::this_thread::yield();
    }
    StepInput();
    if (g_asked) {
        g_asked = 0;
        Say("WHERE " + Where());
    }
    if (!g_cfg.hostile.empty()) FreezeInAWait();
    if (NetGameRuns()) {
        g_droppedBeforeEnd = 0;
        for (int32_t slot = 0; slot < kNetSlots; ++slot) g_droppedBeforeEnd |= g_NetPlayerSlot[slot].dropped ? 1 << slot : 0;
    }
    static bool sawDrop = false;
    if (g_cfg.watch >= 0 && !sawDrop && g_NetPlayerSlot[g_cfg.watch].dropped) {
        sawDrop = true;
        Say("SLOT " + std::to_string(g_cfg.watch) + " DROPPED");
    }
    if (g_passes % 20000 == 0)
        Say("PASS " + std::to_string(g_passes) + " stage " + std::to_string(int(g_stage)) + " step " +
            std::to_string(g_step) + " menu1 " + MenuName(1) + " menu4 " + MenuName(4));
    // Only a hang reaches it: the parent's own cap is the same.
    static const Clock::time_point watchdog = Clock::now() + std::chrono::seconds(600);
    if (g_passes % 1000 == 0 && Clock::now() > watchdog) {
        Say("WATCHDOG");
        plat::ExitProcess(99);
    }
    // Where the game is now.
    Stage now = g_stage;
    if (ConnectScreenRunning()) now = Stage::Connect;
    else if (NetLobbyRunning()) now = Stage::Lobby;
    else if (g_stage == Stage::Start && g_frontEnd) now = Stage::Begin;
    else if (g_stage == Stage::Lobby && MenuNamed("Squad") && MenuNamed("Background") && !MenuNamed("Leave")) now = Stage::Squad;
    else if (g_stage == Stage::Squad && MenuNamed("Leave")) now = Stage::Outfit;
    if (now != g_stage) {
        Enter(now);
        // The control panel belongs to the mission: on the screens before
        // it nothing of it may be shown or drawn; nor may the mission's
        // darkened colours stay on them ("ROOM": the lobby, which the
        // parent's seating waits for by its own word).
        if ((now == Stage::Outfit || now == Stage::Lobby) && g_cfg.again) {
            long colours = 0;
            for (const PalEntry& e : GamePalette) colours += e.red + e.green + e.blue;
            Say(std::string(now == Stage::Outfit ? "OUTFIT" : "ROOM") + " GAME " + std::to_string(g_gamesEnded + 1) +
                " PANEL " + std::to_string(g_PanelState) + " COLOURS " + std::to_string(colours));
        }
    }
    WatchRemoteReaction();
    if (!Idle()) return;
    if (g_dialogOpen || (g_stage >= Stage::Outfit && MenuNamed("Message"))) {
        // A message box over the mission (the turn's announcement): its button.
        if (g_stagePasses > 20 && Click(2, 13)) {
            g_stagePasses = 0;
            // What the box said, its rows joined.
            if (g_cfg.judge) {
                std::string said;
                char row[kMenuTextSize] = {};
                for (int16_t e = 1; MenuListGetText(2, e, row, sizeof row) == 1; ++e) said += (e > 1 ? " " : "") + std::string(row);
                Say("DIALOG " + said);
            }
        }
        return;
    }
    if (!g_cfg.hostGone.empty() && HostGonePass()) return;
    // Left out before the mission (it stood still on its outfitting screen):
    // told so, it is back on the begin menu.
    if (g_cfg.report && g_stage >= Stage::Squad && MenuNamed("Choices") && MenuNamed("Panel")) {
        for (const plat::BoxRecord& b : plat::MessageBoxLog()) Say("BOX " + b.caption + ": " + b.text);
        Say(DroppedSlots());
        Say("OVERRUN " + std::to_string(NetLongestOverrunMs()));
        Say("ENDED AFTER 0 TURNS");
        CoreExitWithCode(0);
    }
    if (g_think.inLoop) {
        ThinkTurnPass();
        return;
    }
    // Shown whom it waits for, he closes the window (the program's own way
    // out: the game ends here and its links close).
    if (g_cfg.leaveWaiting >= 0 && g_turnsDone == 1 && CurrentSide == g_cfg.leaveWaiting && NetAwaiting() &&
        std::strcmp(NetAwaiting(), "his order") == 0) {
        static bool closing = false;
        // Only once this wait's own line is up: a line of an earlier wait
        // (the host's order) says nothing about this one.
        const std::string awaited = "Waiting for P" + std::to_string(CurrentSide) + " (player " +
                                    std::to_string(CurrentSide) + "): his order.";
        if (!closing && SayWhomItAwaited(awaited)) {
            closing = true;
            Say("CLOSING THE WINDOW");
            plat::InjectCloseRequest();
        }
    }
    if (g_cfg.chat && g_cfg.host) ChatHostPass();
    // The guest talks while he waits for the host's turn: the wait's
    // control panel takes the click on the entry field and the typed line.
    const int32_t own = g_NetOwnSlot;
    if (g_cfg.chat && !g_cfg.host && !g_chat.guestTyped && g_PanelState == 2 && CurrentSide != own && own > 0 &&
        own < kNetSlots && g_NetPlayerSlot[own].awaitingAnswer) {
        // A few passes for the panel to come in and be drawn.
        if (++g_chat.wait < 50) return;
        g_chat.guestTyped = true;
        Say("GUEST TYPES WHILE WAITING");
        Type(600, 9, kGuestChatText);
        return;
    }
    if (g_cfg.chat && !g_cfg.host && g_PanelState == 2 && !g_chat.heard && ChatListHolds(kChatLine)) {
        g_chat.heard = true;
        Say("HEARD \"" + std::string(kChatLine) + "\" CHAT OPEN " + std::to_string(ChatWindowOpen()));
    }
    switch (g_stage) {
        case Stage::Begin: ScriptBegin(); break;
        case Stage::Connect: ScriptConnect(); break;
        case Stage::Lobby: ScriptLobby(); break;
        case Stage::Squad: ScriptSquad(); break;
        case Stage::Outfit: ScriptOutfit(); break;
        default: break;
    }
}

// ---- The mission: the scripted player and the digests --------------------------------------------

StepDoubles g_realSteps;
FlowDoubles g_realFlow;

// ---- A cheating player ----------------------------------------------------------------------------

// The first soldier of a side, and the first item he carries.
int16_t FirstSoldierOf(int32_t side) {
    for (int16_t s = 0; s < kMissionSlots; ++s)
        if (g_MsnChar[s].team == side && IsPlacementSlotUsed(s)) return s;
    return -1;
}
int16_t ItemCarriedBy(int16_t soldier) {
    for (int16_t i = 0; i < kItemInstances; ++i)
        if (g_ItemTable[i].locKind == kItemCarried && g_ItemTable[i].location == soldier) return i;
    return -1;
}

// The acts after which the cheat plays on honestly, as if nothing had been.
bool PlaysOnAfter(const std::string& act) {
    return act == "order-7-guest-only" || act == "split-orders" || act == "step-flood" || act == "take-far-item" ||
           act == "char-damage-host-only" || act == "event-hand-host-only" ||
           act == "far-item-mark" || act.rfind("refusal-", 0) == 0 || act == "digest-to-host" ||
           act == "random-checks" || act == "stop-play" || act == "hang-play";
}

// The acts of the hand-round: the cheat's own records are not what a
// soldier can hold, or the machine dies half-way through its turn, or it
// gives a word that a player's records did not reach it. A machine that
// stops or hangs there does so where it waits for the host's soldiers.
bool HandRoundAct(const std::string& act) {
    return act == "impossible-soldier" || act == "die-mid-handround" || act.rfind("word-", 0) == 0 ||
           act == "stop-handround" || act == "hang-handround";
}

// A machine that stands still: stopped whole (its links fall silent), or its
// main loop hung while its links stay up, until the parent lets it go on.
bool g_frozen = false;
void Freeze() {
    g_frozen = true;
    if (g_cfg.hostile.rfind("stop-", 0) == 0) {
        Say("STOPPING");
        raise(SIGSTOP);
    } else {
        Say("HANGING");
        while (testsupport::ReadFile(g_cfg.thaw).empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Say("RESUMED");
}

// The points a machine stands still at in its waits: the first game turn's
// table check, and the hand-round's wait for the host's soldiers.
void FreezeInAWait() {
    const char* awaiting = NetAwaiting();
    if (g_frozen || !awaiting) return;
    const std::string& act = g_cfg.hostile;
    const bool check = (act == "stop-check" || act == "hang-check") && NetMissionPhase() == kNetPhasePlay &&
                       std::strcmp(awaiting, "his table check") == 0;
    const bool hand = (act == "stop-handround" || act == "hang-handround") && std::strcmp(awaiting, "his soldiers") == 0;
    if (check || hand) Freeze();
}

// The slots this machine plays with, itself among them.
int32_t LiveMask() {
    int32_t mask = 1 << g_NetOwnSlot;
    for (int32_t i = 0; i < kNetSlots; ++i)
        if (NetSlotLive(i)) mask |= 1 << i;
    return mask;
}

// An item lying on the ground farthest from the soldiers of the side.
int16_t FarGroundItem(int32_t side) {
    int16_t best = -1;
    int32_t bestDistance = -1;
    for (int16_t i = 0; i < kItemInstances; ++i) {
        const ItemInstance& it = g_ItemTable[i];
        int16_t x = 0, y = 0, l = 0;
        if (it.locKind != kItemOnCell || !UnpackCellIndex(it.location, &x, &y, &l)) continue;
        int32_t nearest = INT32_MAX;
        for (int16_t s = 0; s < kMissionSlots; ++s)
            if (g_MsnChar[s].team == side && IsPlacementSlotUsed(s))
                nearest = std::min(nearest, std::max(std::abs(g_MsnChar[s].cell[0] - x), std::abs(g_MsnChar[s].cell[1] - y)));
        if (nearest > bestDistance) best = i, bestDistance = nearest;
    }
    return best;
}

// The machine's player cheats in his first own turn: instead of an order
// he sends packets an honest machine never sends, made with the game's own
// packet makers from the tables as they stand, to every other player or to
// the host or the guest alone. Then he waits until the others have closed
// every link to him, and ends; or, after some acts, plays on honestly.
void HostileAct() {
    static bool done = false;
    // A machine that stands still at its table check does so in the wait.
    if (done || HandRoundAct(g_cfg.hostile) || g_cfg.hostile == "stop-check" || g_cfg.hostile == "hang-check" ||
        g_cfg.hostile == "stop-outfit")
        return;
    done = true;
    const int32_t own = g_NetOwnSlot;
    const std::string& act = g_cfg.hostile;
    int32_t to = 0;
    std::vector<std::vector<uint8_t>> packets;
    const int16_t hisMan = FirstSoldierOf(0), myMan = FirstSoldierOf(own);
    const int16_t hisItem = ItemCarriedBy(hisMan), myItem = ItemCarriedBy(myMan);
    auto soldier = [&](int16_t index, const std::function<void(MsnChar&)>& change) {
        MsnChar c = g_MsnChar[index];
        change(c);
        uint8_t rec[kMsnCharBytes];
        EncodeMsnChar(c, rec);
        packets.push_back(NetMakeCharacter(own, NetNextSequence(), index, rec));
    };
    auto order = [&](int32_t side, int16_t code, int16_t who) {
        TeamRecord t = g_TeamTable[side];
        t.action = code;
        t.soldier = who;
        uint8_t rec[kTeamRecordSize];
        EncodeTeamRecord(t, rec);
        packets.push_back(NetMakeAction(own, NetNextSequence(), side, rec));
    };
    auto event = [&](int32_t code, std::initializer_list<int32_t> args) {
        int32_t a[5] = {};
        int i = 0;
        for (int32_t v : args) a[i++] = v;
        packets.push_back(NetMakeEvent(code, own, NetNextSequence(), a));
    };
    if (act == "char-team") soldier(hisMan, [&](MsnChar& c) { c.team = int16_t(own); });
    else if (act == "char-noteam") soldier(hisMan, [](MsnChar& c) { c.team = -1; });
    else if (act == "char-damage-host-only") soldier(hisMan, [](MsnChar& c) { c.damage = 200; }), to = g_NetPlayerSlot[0].playerId;
    else if (act == "char-own") soldier(myMan, [](MsnChar& c) { c.cell[0] = int16_t(c.cell[0] + 1); });
    else if (act == "placement") {
        uint8_t p[kPlacementSize];
        NetEncodePlacement(hisMan, p);
        p[8] = uint8_t(p[8] ^ 1);
        packets.push_back(NetMakePlacement(own, NetNextSequence(), hisMan, p));
    } else if (act == "items") {
        const int32_t first = hisItem / kItemBlockMax * kItemBlockMax;
        uint8_t items[kItemBlockMax * kItemRecordBytes];
        EncodeItemBlock(first, kItemBlockMax, items, sizeof items);
        ItemInstance it = g_ItemTable[hisItem];
        it.location = myMan;
        EncodeItemRecord(it, items + size_t(hisItem - first) * kItemRecordBytes);
        packets.push_back(NetMakeItemBlock(own, NetNextSequence(), first, kItemBlockMax, items));
    } else if (act == "flags") {
        int16_t flags[kRosterFlagCount];
        std::copy(std::begin(g_PlayerRosterFlags), std::end(g_PlayerRosterFlags), flags);
        flags[hisMan] = int16_t(flags[hisMan] ? 0 : 1);
        packets.push_back(NetMakeRosterFlags(own, NetNextSequence(), flags));
    } else if (act == "event-hand") event(NET_EV_SETHELDITEM, {0, hisMan, -1});
    else if (act == "event-hand-host-only") event(NET_EV_SETHELDITEM, {0, hisMan, -1}), to = g_NetPlayerSlot[0].playerId;
    else if (act == "event-mesh") event(NET_EV_CLEARMESHITEM, {0, hisMan, 0, hisItem});
    else if (act == "event-into-mesh") event(NET_EV_PLACEINMESH, {hisMan, 0, 0, 0, myItem});
    else if (act == "event-take-item") event(NET_EV_ITEMLOCATION, {0, hisItem, myMan});
    else if (act == "order-7-guest-only") order(own, 7, myMan), to = g_NetPlayerSlot[1].playerId;
    else if (act == "split-orders") {
        // The host is told of a load, the guest of a turn on the spot.
        order(own, ACTION_LOAD, myMan);
        NetSendPacket(NetLocalPlayerId(), g_NetPlayerSlot[0].playerId, packets.back().data(), int32_t(packets.back().size()));
        packets.clear();
        TeamRecord t = g_TeamTable[own];
        t.action = ACTION_TURN;
        t.soldier = myMan;
        t.direction = int16_t((g_MsnChar[myMan].facing + 2) % 8);
        uint8_t rec[kTeamRecordSize];
        EncodeTeamRecord(t, rec);
        packets.push_back(NetMakeAction(own, NetNextSequence(), own, rec));
        to = g_NetPlayerSlot[1].playerId;
    } else if (act == "step-flood") {
        for (int i = 0; i < 4096; ++i) event(NET_EV_STEPRESULT, {i & 1});
    } else if (act == "take-far-item") {
        const int16_t item = FarGroundItem(own);
        event(NET_EV_ITEMLOCATION, {0, item, myMan});
        event(NET_EV_ITEMLOCKIND, {0, item, kItemCarried});
    } else if (act == "far-item-mark") {
        int16_t x = 0, y = 0, l = 0;
        UnpackCellIndex(g_ItemTable[FarGroundItem(own)].location, &x, &y, &l);
        event(NET_EV_CELLCANISTER, {x, y, l, 1});
    }
    else if (act == "refusal-guest" || act == "refusal-guest-to-host") {
        // A refusal of guest 1 that nobody made but this cheat.
        packets.push_back(NetMakeRefusal(own, NetNextSequence(), 1, PKT_ACTION, "a forged refusal"));
        if (act == "refusal-guest-to-host") to = g_NetPlayerSlot[0].playerId;
    } else if (act == "refusal-host" || act == "refusal-host-to-guest") {
        packets.push_back(NetMakeRefusal(own, NetNextSequence(), 0, PKT_ACTION, "a forged refusal"));
        if (act == "refusal-host-to-guest") to = g_NetPlayerSlot[1].playerId;
    } else if (act == "digest-to-host") {
        // The host alone is told digests of this turn's end that are not
        // the cheat's tables, before the true ones.
        NetTableDigest lie{};
        lie.items = 1;
        packets.push_back(
            NetMakeTableCheck(own, NetNextSequence(), NET_CHECK_TURN, g_TurnState.turn + 1, lie, LiveMask(), 0));
        to = g_NetPlayerSlot[0].playerId;
    } else if (act == "random-checks") {
        for (int i = 0; i < 3; ++i) packets.push_back(NetMakeRandomCheck(123456 + i, NetNextSequence()));
    } else if (act == "stop-play" || act == "hang-play") {
        Freeze();
    } else if (act == "flood-ack-only") {
        // Events that only ask for an acknowledgement.
        for (int i = 0; i < 20000; ++i) event(NET_EV_ACKONLY, {});
    } else if (act == "flood-blank") {
        // The self-test's blank packets, every kind in turn.
        static const int32_t kBlank[] = {PKT_AI, PKT_ANIMATION, PKT_CELL, PKT_CHARACTER_CRITICAL, PKT_GLOBAL, PKT_OBJECT};
        for (int i = 0; i < 20000; ++i) packets.push_back(NetMakeBlank(kBlank[i % 6], NetNextSequence()));
    }
    else if (act == "order-his-soldier") order(own, ACTION_MOVE, hisMan);
    else if (act == "order-other-side") order(1, ACTION_MOVE, FirstSoldierOf(1));
    else if (act.rfind("order-", 0) == 0) order(own, int16_t(std::atoi(act.c_str() + 6)), myMan);
    else if (act == "seed") packets.push_back(NetMakeRandNum(12345, NetNextSequence()));
    else if (act == "relay-signal") packets.push_back(NetMakeGeneric(NET_GEN_STATEPASSED, own, NetNextSequence()));
    else ADD_FAILURE() << "no such act: " << act;
    for (const std::vector<uint8_t>& p : packets) NetSendPacket(NetLocalPlayerId(), to, p.data(), int32_t(p.size()));
    Say("HOSTILE SENT " + act);
    if (PlaysOnAfter(act)) return;
    g_waitingIn = "the wait to be left alone";
    while (QNDPlaySession() && QNDPlaySession()->Players().size() > 1) CorePumpMessage();
    Say("ALONE");
    CoreExitWithCode(0);
}

int16_t ScriptedPlayer() {
    TeamRecord* t = TeamAt(CurrentSide);
    if (!t) return 0;
    // The player who takes his time over his second turn does so in the
    // game's own input loop.
    if (g_cfg.think == "turn" && !g_think.done && CurrentSide == g_NetOwnSlot && g_turnsDone == 1) {
        g_think.inLoop = true;
        const int16_t r = g_realSteps.TacticalInputLoop();
        g_think.inLoop = false;
        Say("LOOP LEFT ORDER " + std::to_string(t->action));
        return r;
    }
    if (!g_cfg.hostile.empty() && CurrentSide == g_NetOwnSlot) {
        static bool called = false;
        if (g_cfg.hostile == "random-checks" && !called) {
            HostileAct();
            // Then a mortar, honestly: it comes due two game turns on, and
            // every machine compares the cheat's oldest check there.
            called = true;
            const int16_t man = FirstSoldierOf(g_NetOwnSlot);
            t->soldier = man;
            t->action = ACTION_CALL_MORTAR_1;
            t->targetX = int16_t(g_MsnChar[man].cell[0] > 8 ? g_MsnChar[man].cell[0] - 6 : g_MsnChar[man].cell[0] + 6);
            t->targetY = g_MsnChar[man].cell[1];
            t->targetZ = g_MsnChar[man].cell[2];
            Say("ORDER support call");
            return 0;
        }
        HostileAct();
    }
    std::string said;
    orderscript::NextOrder(CurrentSide, g_turnsDone, t, &said);
    if (!said.empty()) Say(said);
    const size_t order = said.rfind("ORDER ");
    g_lastOrder = order == std::string::npos ? "the end of the turn" : said.substr(order);
    return 0;
}

// The teams of a side's eight mission slots.
std::string SideTeams(int32_t side) {
    std::string teams;
    for (int32_t k = 8 * side; k < 8 * side + 8; ++k) teams += " " + std::to_string(g_MsnChar[k].team);
    return teams;
}

// Where the program stands: its game mode, its screen and its mission's map.
std::string Standing() {
    return "STANDING mode " + std::to_string(g_GameMode) + " screen " + std::to_string(TopScreen()) + " map " +
           g_NetGameState.mapName;
}

// The slots this machine dropped, or saw leave; once the network game has
// ended, those it had before the end (the others leave as it ends).
std::string DroppedSlots() {
    std::string dropped = "DROPPED";
    for (int32_t slot = 0; slot < kNetSlots; ++slot)
        if (NetGameRuns() ? g_NetPlayerSlot[slot].dropped : (g_droppedBeforeEnd >> slot & 1))
            dropped += " " + std::to_string(slot);
    return dropped;
}

int16_t TurnEnded() {
    if (g_stage != Stage::Mission) {
        Enter(Stage::Mission);
        Say("MISSION slot " + std::to_string(g_NetOwnSlot));
        if (g_cfg.report) Say(Standing() + " side 0 teams" + SideTeams(0));
        // The first game runs on into the night, as a long one does: its
        // colours darken with the mission's hour.
        if (g_cfg.again && g_gamesEnded == 0) {
            g_MissionRecord.hourNow = 1;
            PlayAmbientByTime();
        }
    }
    ++g_turnsDone;
    SayWhomItAwaited();
    const tabledigest::Digests d = tabledigest::DigestTables();
    const uint64_t sight = tabledigest::SightDigest();
    if (g_cfg.dump) {
        tabledigest::DumpTables(g_turnsDone);
        tabledigest::DumpSight(g_turnsDone);
    }
    const uint64_t all = d.All();
    char line[96];
    std::snprintf(line, sizeof line, "DIGEST %d %016llx ", g_turnsDone,
                  (unsigned long long)tabledigest::Fnv(reinterpret_cast<const uint8_t*>(&sight), sizeof sight, all));
    char tail[48];
    std::snprintf(tail, sizeof tail, " sight %016llx", (unsigned long long)sight);
    Say(line + tabledigest::Line(d) + tail);
    if (g_cfg.judge) {
        const int16_t end = g_realSteps.CheckMissionEnd();
        Say("CHECKED " + std::to_string(g_turnsDone) + " " + std::to_string(end));
        if (end != 0) return end;
    }
    if (g_cfg.again && g_gamesEnded == 0) {
        // The game is over on every machine alike after its first turn:
        // the real end of a network game, then the begin menu.
        ++g_gamesEnded;
        g_turnsDone = 0;
        Say("GAME OVER");
        return 1;
    }
    // A machine that dies goes as soon as it has taken the last order of the
    // turn before: the others may hear of it before that order reaches them,
    // and must still all start the turn alike.
    if (g_cfg.dieAt > 0 && g_turnsDone + 1 >= g_cfg.dieAt) {
        Say("DYING");
        kill(getpid(), SIGKILL);
    }
    if (g_turnsDone >= g_cfg.turns) {
        if (g_cfg.again || g_cfg.report)
            for (const plat::BoxRecord& b : plat::MessageBoxLog()) Say("BOX " + b.caption + ": " + b.text);
        if (g_cfg.report) {
            Say(DroppedSlots());
            Say(Standing() + " side 0 teams" + SideTeams(0));
            Say("OVERRUN " + std::to_string(NetLongestOverrunMs()));
        }
        Say("DONE");
        // Every machine has what the others sent before the links close.
        g_waitingIn = "the last barrier";
        NetBarrier();
        CoreExitWithCode(0);
    }
    return 0;
}

// The chat game: the host's first turn is played with the game's own input
// loop; every other turn ends at once, as does every turn of the games
// played one after the other.
int16_t ChatPlayer() {
    TeamRecord* t = TeamAt(CurrentSide);
    if (!t) return 0;
    if (g_cfg.chat && g_cfg.host && !g_chat.done && CurrentSide == g_NetOwnSlot) {
        g_chat.inLoop = true;
        const int16_t r = g_realSteps.TacticalInputLoop();
        g_chat.inLoop = false;
        g_chat.done = true;
        Say("LOOP LEFT ORDER " + std::to_string(t->action));
        return r;
    }
    t->action = ACTION_ENDTURN;
    return 0;
}

void InstallPlayer() {
    g_realSteps = g_StepDoubles;
    g_StepDoubles.TacticalInputLoop = g_cfg.chat || g_cfg.again ? ChatPlayer : ScriptedPlayer;
    g_StepDoubles.CheckMissionEnd = TurnEnded;
    g_StepDoubles.ShowGameDialog = [](const char* text, int16_t type, int16_t tactical) -> int16_t {
        g_dialogOpen = true;
        const int16_t r = g_realSteps.ShowGameDialog(text, type, tactical);
        g_dialogOpen = false;
        return r;
    };
    // A computer side would draw on one machine only.
    g_StepDoubles.RunAITurn = [](int32_t side) {
        Say("COMPUTER SIDE " + std::to_string(side));
        if (TeamRecord* t = TeamAt(side)) t->action = ACTION_ENDTURN;
    };
    g_realFlow = g_FlowDoubles;
    g_FlowDoubles.RunFrontEnd = [] {
        // Back from a game that ended: the player's way starts again, or
        // the judged game's machine has seen what it came for.
        if (g_missionStarting && g_cfg.report) {
            // The game ended before its turns were played: the boxes say why.
            for (const plat::BoxRecord& b : plat::MessageBoxLog()) Say("BOX " + b.caption + ": " + b.text);
            Say(DroppedSlots());
            Say("OVERRUN " + std::to_string(NetLongestOverrunMs()));
            Say("ENDED AFTER " + std::to_string(g_turnsDone) + " TURNS");
            CoreExitWithCode(0);
        }
        if (g_stage == Stage::Mission && g_cfg.judge) {
            for (const plat::BoxRecord& b : plat::MessageBoxLog()) Say("BOX " + b.caption + ": " + b.text);
            Say("GAME OVER");
            CoreExitWithCode(0);
        }
        if (g_stage == Stage::Mission) {
            Enter(Stage::Start);
            g_saidPort = g_saidLobby = false;
        }
        g_frontEnd = true;
        g_realFlow.RunFrontEnd();
    };
    g_FlowDoubles.StartMultiplayerMission = []() -> int16_t {
        plat::SetFakeTime((plat::GetTime() / kMissionClockStride + 1) * kMissionClockStride);
        g_missionStarting = true;
        // The network link as the game has it, its hand-round played
        // hostile first.
        struct HostileHandRound final : SessionNetLink {
            // The word comes before any of this machine's own: the first
            // word of a player on a player's records is the one that counts.
            void NetWaitStatePassed(int16_t slot) override {
                const std::string& act = g_cfg.hostile;
                if (act.rfind("word-", 0) == 0) {
                    const int32_t owner = act.rfind("word-host", 0) == 0 ? 0 : 1;
                    const int32_t to = act == "word-host-to-guest" ? g_NetPlayerSlot[1].playerId
                                       : act == "word-guest-to-host" ? g_NetPlayerSlot[0].playerId
                                                                     : 0;
                    const std::vector<uint8_t> p = NetMakeHandRound(g_NetOwnSlot, NetNextSequence(), owner, 0);
                    NetSendPacket(NetLocalPlayerId(), to, p.data(), int32_t(p.size()));
                    Say("HOSTILE SENT " + act);
                }
                SessionNetLink::NetWaitStatePassed(slot);
            }
            int16_t NetPassMissionState() override {
                const int32_t own = g_NetOwnSlot;
                if (g_cfg.hostile == "die-mid-handround") {
                    // The host gets the items and two soldiers; nobody else
                    // gets anything: then the program is killed.
                    NetSendAllItems(0);
                    NetSendCharacter(0, 8 * own);
                    NetSendCharacter(0, 8 * own + 1);
                    Say("DYING IN THE HAND-ROUND");
                    kill(getpid(), SIGKILL);
                }
                if (g_cfg.hostile != "impossible-soldier") return SessionNetLink::NetPassMissionState();
                MsnChar& c = g_MsnChar[8 * own];
                c.BS = c.AG = c.baseAP = 255;
                c.ENC = 999;
                c.damage = -500;
                Say("HOSTILE SENT " + g_cfg.hostile);
                return SessionNetLink::NetPassMissionState();
            }
        };
        if (HandRoundAct(g_cfg.hostile)) testsupport::InstallOwn<HostileHandRound>(g_NetLinkSeat);
        return g_realFlow.StartMultiplayerMission();
    };
    // The test's mission: the sample map with what the orders need laid
    // out around the soldiers as they stand, alike on every machine.
    g_FlowDoubles.MissionTurnLoop = []() -> int16_t {
        orderscript::LayOutStations();
        if (g_cfg.groundItem) {
            // Eleven cells from slot 2's first soldier, on his level.
            const int16_t s = FirstSoldierOf(2);
            const MsnChar& c = g_MsnChar[s];
            const int16_t x = int16_t(c.cell[0] + 11 < kMapWidth ? c.cell[0] + 11 : c.cell[0] - 11);
            DropItemIntoCanister(kCatEquipment, kEquipmentWireCutters, x, c.cell[1], c.cell[2]);
        }
        tabledigest::RememberCells();
        return g_realFlow.MissionTurnLoop();
    };
}

std::vector<int> Digits(const char* text) {
    std::vector<int> out;
    for (const char* p = text ? text : ""; *p; ++p)
        if (*p >= '0' && *p <= '9') out.push_back(*p - '0');
    return out;
}

class NetGameChild : public testsupport::ProgramChild {};

TEST_F(NetGameChild, PlaysOneMachine) {
    const char* role = std::getenv("KEZ_NETGAME_CHILD");
    if (!role) GTEST_SKIP() << "started by the network game test only";
    g_cfg = ChildConfig{};
    g_cfg.host = std::string(role) == "host";
    g_cfg.name = std::getenv("KEZ_NETGAME_NAME") ? std::getenv("KEZ_NETGAME_NAME") : "P";
    g_cfg.goFile = std::getenv("KEZ_NETGAME_GO") ? std::getenv("KEZ_NETGAME_GO") : "";
    g_cfg.close = Digits(std::getenv("KEZ_NETGAME_CLOSE"));
    g_cfg.guests = std::getenv("KEZ_NETGAME_GUESTS") ? std::atoi(std::getenv("KEZ_NETGAME_GUESTS")) : 1;
    g_cfg.turns = std::getenv("KEZ_NETGAME_TURNS") ? std::atoi(std::getenv("KEZ_NETGAME_TURNS")) : 20;
    g_cfg.dieAt = std::getenv("KEZ_NETGAME_DIE_AT") ? std::atoi(std::getenv("KEZ_NETGAME_DIE_AT")) : -1;
    g_cfg.dump = std::getenv("KEZ_NETGAME_DUMP") != nullptr;
    g_cfg.chat = std::getenv("KEZ_NETGAME_CHAT") != nullptr;
    g_cfg.again = std::getenv("KEZ_NETGAME_AGAIN") != nullptr;
    g_cfg.judge = std::getenv("KEZ_NETGAME_JUDGE") != nullptr;
    g_cfg.hostGone = std::getenv("KEZ_NETGAME_HOST_GONE") ? std::getenv("KEZ_NETGAME_HOST_GONE") : "";
    g_cfg.hostile = std::getenv("KEZ_NETGAME_HOSTILE") ? std::getenv("KEZ_NETGAME_HOSTILE") : "";
    g_cfg.exact = std::getenv("KEZ_NETGAME_EXACT") != nullptr;
    g_cfg.statusExit = std::getenv("KEZ_NETGAME_STATUS_EXIT") != nullptr;
    g_cfg.report = std::getenv("KEZ_NETGAME_REPORT") != nullptr;
    g_cfg.groundItem = std::getenv("KEZ_NETGAME_GROUND_ITEM") != nullptr;
    g_cfg.watch = std::getenv("KEZ_NETGAME_WATCH") ? std::atoi(std::getenv("KEZ_NETGAME_WATCH")) : -1;
    g_cfg.thaw = std::getenv("KEZ_NETGAME_THAW") ? std::getenv("KEZ_NETGAME_THAW") : "";
    g_cfg.leaveWaiting =
        std::getenv("KEZ_NETGAME_LEAVE_WAITING") ? std::atoi(std::getenv("KEZ_NETGAME_LEAVE_WAITING")) : -1;
    if (const char* t = std::getenv("KEZ_NETGAME_THINK")) {
        const std::string think = t;
        g_cfg.think = think.substr(0, think.find(','));
        g_cfg.thinkMs = std::atoi(think.c_str() + std::min(think.size(), think.find(',') + 1));
    }
    // A shorter silence limit (the links' follows it, and every other
    // limit keeps its proportion to it).
    if (const char* t = std::getenv("KEZ_NETGAME_SILENCE")) NetSetTimeouts({uint32_t(std::atoi(t))});
    g_gamesEnded = 0;
    g_missionStarting = false;
    g_chat = ChatCheck{};
    g_think = ThinkCheck{};
    g_reactionWatch = ReactionWatch{};
    plat::NetSetLoopbackOnly(true);
    signal(SIGUSR1, [](int) { g_asked = 1; });
    orderscript::Reset();
    InstallPlayer();
    plat::UseFakeClock(true, 1000);
    g_TestPumpPass = Pass;
    WinMain(nullptr, nullptr, "", 1);
    Say("ENDED");
    plat::ExitProcess(5);
}

// ---- The parent ---------------------------------------------------------------------------------

// The first record of a turn's dump (sides, then soldiers, then the items,
// the generator and the changed map cells) in which a machine differs from
// the first one: its table, index and fields on both machines; before it,
// the tables whose digests differ.
std::string WhereApart(const std::vector<testsupport::ChildProcess>& kids, int turn) {
    const std::string prefix = "REC " + std::to_string(turn) + " ";
    const std::string digest = "DIGEST " + std::to_string(turn) + " ";
    auto lines = [&](size_t i, const std::string& start) {
        std::vector<std::string> out;
        std::istringstream in(testsupport::ReadFile(kids[i].out));
        for (std::string line; std::getline(in, line);)
            if (line.rfind(start, 0) == 0) out.push_back(line);
        return out;
    };
    // The first machine that played the turn (a dead one has no records).
    size_t base = 0;
    while (base < kids.size() && lines(base, prefix).empty()) ++base;
    if (base == kids.size()) return "no machine dumped the turn";
    const std::vector<std::string> first = lines(base, prefix);
    const std::vector<std::string> firstDigest = lines(base, digest);
    for (size_t i = base + 1; i < kids.size(); ++i) {
        const std::vector<std::string> other = lines(i, prefix);
        if (other.empty()) continue;
        std::string tables;
        const std::vector<std::string> otherDigest = lines(i, digest);
        if (!firstDigest.empty() && !otherDigest.empty()) {
            // "DIGEST <turn> <all> <table> <hex> ...": the tables apart.
            std::istringstream a(firstDigest[0]), b(otherDigest[0]);
            std::string skip, name, x, y;
            a >> skip >> skip >> skip;
            b >> skip >> skip >> skip;
            while (a >> name >> x && b >> name >> y)
                if (x != y) tables += (tables.empty() ? "" : ", ") + name;
        }
        const std::string head = "tables " + (tables.empty() ? std::string("none") : tables) + "; ";
        const std::string who = "player " + std::to_string(base) + " has \"";
        const std::string whom = "player " + std::to_string(i) + " has \"";
        for (size_t k = 0; k < first.size() && k < other.size(); ++k)
            if (first[k] != other[k]) return head + who + first[k] + "\", " + whom + other[k] + "\"";
        // One machine changed a cell more than the other.
        if (first.size() > other.size()) return head + who + first[other.size()] + "\", player " + std::to_string(i) + " not";
        if (other.size() > first.size()) return head + whom + other[first.size()] + "\", player " + std::to_string(base) + " not";
        if (!tables.empty()) return head + "no record line differs";
    }
    return "no record line differs (the generator or the turn counter)";
}

// What a machine has done: its lines but the pass counts, which a machine
// stuck in a wait keeps printing.
size_t Progress(const testsupport::ChildProcess& kid) {
    std::istringstream in(testsupport::ReadFile(kid.out));
    size_t n = 0;
    for (std::string line; std::getline(in, line);) n += line.rfind("PASS ", 0) != 0;
    return n;
}

int StatusOf(int st) { return WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 128 + WTERMSIG(st) : -1; }

// Waits until every machine has ended. When none has got on for a long
// while (far beyond any pass of a game, even on busy cores) or the cap
// is reached, each machine still running is asked where it stands, then
// ended; the answer is "" when all ended by themselves, else where they
// stood.
std::string WaitForGame(std::vector<testsupport::ChildProcess>* kids, Clock::time_point cap) {
    constexpr auto kStill = std::chrono::seconds(60);
    std::vector<size_t> done(kids->size(), 0);
    auto moved = Clock::now();
    for (;;) {
        bool running = false;
        for (size_t i = 0; i < kids->size(); ++i) {
            testsupport::ChildProcess& k = (*kids)[i];
            int st = 0;
            if (k.status < 0 && waitpid(k.pid, &st, WNOHANG) == k.pid) k.status = StatusOf(st);
            running = running || k.status < 0;
            const size_t now = Progress(k);
            if (now != done[i]) done[i] = now, moved = Clock::now();
        }
        if (!running) return "";
        if (Clock::now() - moved > kStill || Clock::now() > cap) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::vector<size_t> asked;
    for (size_t i = 0; i < kids->size(); ++i)
        if ((*kids)[i].status < 0) {
            kill((*kids)[i].pid, SIGUSR1);
            asked.push_back(i);
        }
    auto answered = [&](size_t i) { return testsupport::ReadFile((*kids)[i].out).find("WHERE ") != std::string::npos; };
    for (auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end;) {
        if (std::all_of(asked.begin(), asked.end(), answered)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    testsupport::KillChildren(kids);
    std::string text = Clock::now() > cap ? "the game did not end in time:" : "the game stopped:";
    for (size_t i = 0; i < kids->size(); ++i) {
        const testsupport::ChildProcess& k = (*kids)[i];
        text += "\n  player " + std::to_string(i) + ": ";
        if (std::find(asked.begin(), asked.end(), i) == asked.end()) {
            text += "ended with status " + std::to_string(k.status);
            continue;
        }
        const std::string out = testsupport::ReadFile(k.out);
        const size_t at = out.rfind("WHERE ");
        text += at == std::string::npos ? std::string("no answer (it no longer runs the message pump)")
                                        : out.substr(at + 6, out.find('\n', at) - at - 6);
    }
    return text;
}

struct Case {
    const char* what;
    int players;
    const char* closed;   // guest slots the host closes first
    int dies;             // the player (0 the host) that dies in turn 10; -1 none
    // A player who takes three times the silence limit over his squad, his
    // kit or an order ("squad", "outfit", "turn"), and who he is.
    const char* think = nullptr;
    int thinker = -1;
    // A player who, waiting for the thinker's order, will not wait and
    // closes his window.
    int leaves = -1;
};

// The silence limit of the games that are timed, in ms (real players get 20
// seconds); every other limit keeps its proportion to it.
constexpr int kSilenceMs = 3000;

class NetGame : public ::testing::TestWithParam<Case> {};

// The lines of a machine's output that start with the word.
std::vector<std::string> LinesOf(const std::string& text, const std::string& word) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(word, 0) == 0) out.push_back(line);
    return out;
}

// Every machine's output, for a failure's message.
std::string AllOutput(const std::vector<testsupport::ChildProcess>& kids) {
    std::string text;
    for (size_t i = 0; i < kids.size(); ++i) text += "player " + std::to_string(i) + ":\n" + testsupport::ReadFile(kids[i].out);
    return text;
}

// Starts a machine per player, each on its own copy of the sample data root
// with the words given (env(i) for player i, 0 the host), seats the guests
// one after the other, each once the one before sits, and waits until every
// machine has ended: "" when all ended by themselves, else what went wrong.
// With more than one game the same machines meet again in the host's next
// lobby, at the port it opens then. `seated` runs once everyone sits.
std::string PlayGame(const std::string& folder, int players, const std::function<std::vector<std::string>(int)>& env,
                     std::vector<testsupport::ChildProcess>* kids, Clock::time_point deadline, int games = 1,
                     const std::function<void()>& seated = {}, bool withErrors = false) {
    for (int i = 0; i < players; ++i) {
        const std::string me = folder + "/p" + std::to_string(i);
        if (!testsupport::CopySampleRoot(me + "/cd")) return "no copy of the sample data root for player " + std::to_string(i);
        std::vector<std::string> words = {"KEZ_NETGAME_CHILD=" + std::string(i == 0 ? "host" : "join"),
                                          "KEZ_NETGAME_NAME=P" + std::to_string(i),
                                          "KEZ_NETGAME_GO=" + me + "/go",
                                          "KEZ_NETGAME_GUESTS=" + std::to_string(players - 1),
                                          "KEZ_LOCK_DIR=" + me + "/lock",
                                          "KEZ_CDROM=" + me + "/cd"};
        for (const std::string& w : env(i)) words.push_back(w);
        kids->push_back(
            testsupport::SpawnChild("", "NetGameChild.PlaysOneMachine", me + "/out.txt", words, {"KEZ_NETGAME_"}, withErrors));
        if (kids->back().pid <= 0) {
            testsupport::KillChildren(kids);
            return "player " + std::to_string(i) + " did not start";
        }
    }
    // The n-th time a machine said the word: what follows it, or "".
    const auto nth = [&](size_t kid, const char* word, int n) {
        for (; Clock::now() < deadline; std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
            const std::string text = testsupport::ReadFile((*kids)[kid].out);
            size_t at = text.find(word);
            for (int k = 1; k < n && at != std::string::npos; ++k) at = text.find(word, at + 1);
            if (at != std::string::npos) return text.substr(at);
        }
        return std::string();
    };
    for (int game = 1; game <= games; ++game) {
        const std::string port = nth(0, "PORT ", game);
        if (port.empty()) {
            testsupport::KillChildren(kids);
            return "the host never opened its lobby for game " + std::to_string(game);
        }
        const std::string address = "127.0.0.1:" + std::to_string(std::atoi(port.c_str() + 5));
        for (int i = 1; i < players; ++i) {
            const std::string go = folder + "/p" + std::to_string(i) + "/go";
            testsupport::WriteFile(go, address);
            if (nth(size_t(i), "LOBBY", game).empty()) {
                testsupport::KillChildren(kids);
                return "player " + std::to_string(i) + " never reached the lobby of game " + std::to_string(game);
            }
            // Seated: the next game's address is not known yet.
            std::remove(go.c_str());
        }
    }
    if (seated) seated();
    return WaitForGame(kids, deadline);
}

TEST_P(NetGame, EveryMachineComputesTheSameTables) {
    if (std::getenv("KEZ_NETGAME_CHILD")) GTEST_SKIP();
    const Case& c = GetParam();
    if (c.players == 4 && testsupport::kSanitizedBuild)
        GTEST_SKIP() << "four players in the default build: three take the same paths under the sanitizers";
    // A game with a player who takes his time is shorter: what it shows is
    // that nobody is dropped for his pace, not every kind of order.
    const int kTurns = c.think ? 6 : 20;
    constexpr int kDieAt = 10;
    testsupport::TempDir dir;
    // Only a hang reaches it, and it ends the test before a test runner's
    // own limit (300 s) would, with where each machine stood.
    const auto deadline = Clock::now() + std::chrono::seconds(270);
    std::vector<testsupport::ChildProcess> kids;
    const std::string stuck = PlayGame(dir.path(), c.players, [&](int i) {
        std::vector<std::string> env = {"KEZ_NETGAME_CLOSE=" + std::string(c.closed),
                                        "KEZ_NETGAME_TURNS=" + std::to_string(kTurns), "KEZ_NETGAME_DUMP=1"};
        if (i == c.dies) env.push_back("KEZ_NETGAME_DIE_AT=" + std::to_string(kDieAt));
        if (c.think) {
            env.push_back("KEZ_NETGAME_SILENCE=" + std::to_string(kSilenceMs));
            env.push_back("KEZ_NETGAME_REPORT=1");
            if (i == c.thinker)
                env.push_back("KEZ_NETGAME_THINK=" + std::string(c.think) + "," + std::to_string(3 * kSilenceMs));
            if (i == c.leaves) env.push_back("KEZ_NETGAME_LEAVE_WAITING=" + std::to_string(c.thinker));
        }
        return env;
    }, &kids, deadline);
    auto all = [&] { return AllOutput(kids); };
    if (!stuck.empty()) FAIL() << stuck << "\n" << all();
    // The whole run on request, when looking into a case that passes.
    if (std::getenv("KEZ_NETGAME_SHOW")) std::printf("%s", all().c_str());

    std::map<int, std::vector<std::string>> perTurn;
    std::vector<int> slots;
    for (int i = 0; i < c.players; ++i) {
        const std::string text = testsupport::ReadFile(kids[size_t(i)].out);
        std::istringstream in(text);
        std::string word;
        int slot = -1;
        while (in >> word) {
            if (word == "MISSION") in >> word >> slot;
            if (word == "DIGEST") {
                int turn = 0;
                std::string hex;
                in >> turn >> hex;
                perTurn[turn].push_back(hex);
            }
        }
        slots.push_back(slot);
        if (i == c.leaves) {
            // Closed in his second game turn, his program ended as it ends
            // for anyone who closes its window.
            EXPECT_EQ(kids[size_t(i)].status, 0) << text;
            EXPECT_NE(text.find("CLOSING THE WINDOW"), std::string::npos) << text;
            EXPECT_EQ(text.find("DONE"), std::string::npos) << text;
            continue;
        }
        if (i == c.dies) {
            EXPECT_EQ(kids[size_t(i)].status, 128 + SIGKILL) << text;
            EXPECT_NE(text.find("DYING"), std::string::npos) << text;
            continue;
        }
        EXPECT_EQ(kids[size_t(i)].status, 0) << "player " << i << ":\n" << text;
        EXPECT_NE(text.find("DONE"), std::string::npos) << text;
        EXPECT_EQ(text.find("COMPUTER SIDE"), std::string::npos) << text;
    }
    // Seated as the lobby seats them: the host in 0, the guests in the open slots in turn.
    std::vector<int> expected = {0};
    for (int s = 1; s < 4 && int(expected.size()) < c.players; ++s)
        if (std::string(c.closed).find(char('0' + s)) == std::string::npos) expected.push_back(s);
    EXPECT_EQ(slots, expected);
    EXPECT_EQ(perTurn.size(), size_t(kTurns));
    int firstApart = 0;
    std::string previous;
    for (auto& [turn, list] : perTurn) {
        const size_t machines =
            size_t(c.players) - (c.dies >= 0 && turn >= kDieAt ? 1 : 0) - (c.leaves >= 0 && turn >= 2 ? 1 : 0);
        EXPECT_EQ(list.size(), machines) << "turn " << turn;
        for (const std::string& d : list)
            if (d != list.front() && firstApart == 0) firstApart = turn;
        // Every turn changes the game (orders, draws): a run in which the
        // machines agree only because nothing happens proves nothing.
        EXPECT_NE(list.front(), previous) << "turn " << turn << " left the tables as they were";
        previous = list.front();
    }
    EXPECT_EQ(firstApart, 0) << "the machines' tables differ from turn " << firstApart << " on: "
                             << WhereApart(kids, firstApart) << "\n" << all();
    if (c.think) {
        // He took his time while his machine ran, his pointer moving, and
        // went on; nobody was dropped, no box was shown, and every other
        // machine showed whom it waited for. A player who would not wait
        // left, and the others were told so and played on.
        const std::string awaited = std::string(c.think) == "turn" ? "his order" : "his squad and his kit";
        const std::string shown = "SHOWN Waiting for P" + std::to_string(c.thinker) + " (player " +
                                  std::to_string(c.thinker) + "): " + awaited;
        for (int i = 0; i < c.players; ++i) {
            const std::string text = testsupport::ReadFile(kids[size_t(i)].out);
            SCOPED_TRACE("player " + std::to_string(i) + ":\n" + text);
            EXPECT_TRUE(LinesOf(text, "BOX ").empty());
            const std::vector<std::string> lines = LinesOf(text, "SHOWN ");
            if (i != c.leaves) {
                EXPECT_EQ(LinesOf(text, "DROPPED"),
                          std::vector<std::string>{c.leaves < 0 ? "DROPPED" : "DROPPED " + std::to_string(c.leaves)});
                const std::string left = "SHOWN Player " + std::to_string(c.leaves) + " has left the game.";
                EXPECT_EQ(std::find(lines.begin(), lines.end(), left) != lines.end(), c.leaves >= 0) << left;
            }
            if (i == c.thinker) {
                EXPECT_NE(text.find(std::string("THOUGHT ") + c.think + " MOVING"), std::string::npos);
                if (std::string(c.think) == "turn") {
                    EXPECT_NE(text.find("LOOP LEFT ORDER " + std::to_string(ACTION_MOVE)), std::string::npos);
                }
            } else {
                EXPECT_NE(std::find(lines.begin(), lines.end(), shown + "."), lines.end()) << shown;
            }
        }
        return;
    }
    // What the orders did, over every machine: an order refused on every
    // machine alike proves nothing about its effect.
    std::map<std::string, std::pair<int, int>> effects;   // kind -> (done, refused)
    for (const auto& kid : kids) {
        std::istringstream in(testsupport::ReadFile(kid.out));
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("EFFECT ", 0) != 0) continue;
            const bool done = line.compare(7, 5, "done ") == 0;
            const std::string kind = line.substr(done ? 12 : 15);
            (done ? effects[kind].first : effects[kind].second) += 1;
        }
    }
    std::string table;
    for (const auto& [kind, n] : effects)
        table += "  " + kind + ": done " + std::to_string(n.first) + ", refused " + std::to_string(n.second) + "\n";
    if (std::getenv("KEZ_NETGAME_SHOW")) std::printf("effects:\n%s", table.c_str());
    // Every kind of order was carried out at least once: the stations put
    // what each needs in reach, and a kind the draws refuse is given again
    // in a later turn.
    for (const char* kind : {"walk", "run", "crawl", "fire", "fire aimed", "fire other mode", "throw", "open door",
                             "close door", "wire", "charge", "blow", "hand-to-hand", "first aid", "enter vehicle",
                             "fire vehicle", "support", "sighted stop", "unseen hit", "reaction"})
        EXPECT_GT(effects[kind].first, 0) << kind << " was never carried out:\n" << table;
}

// Two machines; the host's player talks in his first turn (see ChatHostPass).
// The host's list holds the announcement of his own turn, made before his
// panel was loaded. The chat window lies in the control panel: drawn whole while the view
// scrolls, its entry field takes a typed line to the other machine's list,
// a click on it reaches no soldier, while one on the map orders a walk, and
// the chat switch closes it over the zoom buttons and opens it again. The
// guest, waiting for the host's turn, clicks his entry field and types a line
// that reaches the host before the host's turn ends.
TEST(NetChat, TheWindowStaysInThePanelAndALineTypedThereReachesTheOtherPlayer) {
    if (std::getenv("KEZ_NETGAME_CHILD")) GTEST_SKIP();
    testsupport::TempDir dir;
    const auto deadline = Clock::now() + std::chrono::seconds(270);
    std::vector<testsupport::ChildProcess> kids;
    const std::string stuck = PlayGame(dir.path(), 2, [](int) {
        return std::vector<std::string>{"KEZ_NETGAME_CHAT=1", "KEZ_NETGAME_TURNS=1"};
    }, &kids, deadline);
    ASSERT_TRUE(stuck.empty()) << stuck << "\n" << AllOutput(kids);
    if (std::getenv("KEZ_NETGAME_SHOW")) std::printf("%s", AllOutput(kids).c_str());
    const std::string host = testsupport::ReadFile(kids[0].out), guest = testsupport::ReadFile(kids[1].out);
    EXPECT_EQ(kids[0].status, 0) << host;
    EXPECT_EQ(kids[1].status, 0) << guest;
    // What the host saw, in the order he did it.
    const std::string kSeen[] = {"CHAT OPEN 1",
                                 "CHAT INSIDE PANEL 1",
                                 "CHAT PLATE 1",
                                 "OWN TURN LINE 1",
                                 "SCROLLED 1",
                                 "CHAT AFTER SCROLL DIFFERS 0",
                                 "CHAT BACK ON THE MAP DIFFERS 0",
                                 "OWN LIST 1",
                                 "CHAT CLICKS ORDER 0 LOOP 1",
                                 "SWITCHED OFF OPEN 0 ZOOM 1 SAME 0",
                                 "SWITCHED ON OPEN 1 ZOOM 0 SAME 1",
                                 "HEARD GUEST",
                                 "LOOP LEFT ORDER " + std::to_string(ACTION_MOVE)};
    size_t at = 0;
    for (const std::string& line : kSeen) {
        const size_t found = host.find(line + "\n", at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << host;
        if (found != std::string::npos) at = found;
    }
    // The scroll redrew the map, and the typed line shows in the window.
    const auto number = [&](const char* word) {
        const size_t p = host.find(word);
        return p == std::string::npos ? -1 : std::atoi(host.c_str() + p + std::strlen(word));
    };
    EXPECT_GT(number("MAP AFTER SCROLL DIFFERS "), 1000) << host;
    EXPECT_GT(number("CHAT WINDOW CHANGED "), 0) << host;
    EXPECT_NE(guest.find(std::string("HEARD \"") + kChatLine + "\" CHAT OPEN 1"), std::string::npos) << guest;
    EXPECT_NE(guest.find("GUEST TYPES WHILE WAITING"), std::string::npos) << guest;
}

// Two machines play a game to its end and then, in the same programs,
// another from the begin menu's multiplayer entry on. The second game
// starts as the first did: its screens before the mission show nothing of
// the first mission's control panel, and no screen of it reports an error.
TEST(NetGameAgain, ASecondGameInTheSamePrograms) {
    if (std::getenv("KEZ_NETGAME_CHILD")) GTEST_SKIP();
    testsupport::TempDir dir;
    const auto deadline = Clock::now() + std::chrono::seconds(270);
    std::vector<testsupport::ChildProcess> kids;
    const std::string stuck = PlayGame(dir.path(), 2, [](int) {
        return std::vector<std::string>{"KEZ_NETGAME_AGAIN=1", "KEZ_NETGAME_TURNS=1"};
    }, &kids, deadline, 2);
    ASSERT_TRUE(stuck.empty()) << stuck << "\n" << AllOutput(kids);
    for (size_t i = 0; i < kids.size(); ++i) {
        const std::string out = testsupport::ReadFile(kids[i].out);
        SCOPED_TRACE("player " + std::to_string(i) + ":\n" + out);
        EXPECT_EQ(kids[i].status, 0);
        EXPECT_NE(out.find("GAME OVER"), std::string::npos);
        EXPECT_NE(out.find("OUTFIT GAME 1 PANEL 0 "), std::string::npos);
        EXPECT_NE(out.find("OUTFIT GAME 2 PANEL 0 "), std::string::npos);
        // The second game's screens have the colours the first game's had.
        const auto colours = [&out](const std::string& screen) {
            const size_t at = out.find(screen);
            const size_t c = at == std::string::npos ? at : out.find(" COLOURS ", at);
            return c == std::string::npos ? std::string("none") : out.substr(c + 9, out.find('\n', c) - c - 9);
        };
        for (const char* screen : {"ROOM", "OUTFIT"})
            EXPECT_EQ(colours(screen + std::string(" GAME 2 ")), colours(screen + std::string(" GAME 1 "))) << screen;
        EXPECT_EQ(out.find("BOX "), std::string::npos);
        EXPECT_NE(out.find("DONE"), std::string::npos);
    }
}

// A soldier of one player reacts to the other player's walk: every machine
// starts the reaction turn, but only the reactor's player is shown it. The
// one who waits keeps his view: moved to the reactor without being drawn
// again, his picture would mix the old map with his own soldiers drawn at
// the reactor's place, and it would show him where a man he may not see
// stands.
TEST(NetReaction, TheWaitingPlayerKeepsHisView) {
    if (std::getenv("KEZ_NETGAME_CHILD")) GTEST_SKIP();
    testsupport::TempDir dir;
    const auto deadline = Clock::now() + std::chrono::seconds(270);
    std::vector<testsupport::ChildProcess> kids;
    const std::string stuck = PlayGame(dir.path(), 2, [](int) { return std::vector<std::string>{"KEZ_NETGAME_TURNS=4"}; },
                                       &kids, deadline);
    ASSERT_TRUE(stuck.empty()) << stuck << "\n" << AllOutput(kids);
    if (std::getenv("KEZ_NETGAME_SHOW")) std::printf("%s", AllOutput(kids).c_str());
    std::vector<std::string> seen;
    for (const auto& kid : kids) {
        std::istringstream in(testsupport::ReadFile(kid.out));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("REMOTE REACTION ", 0) == 0) seen.push_back(line);
        EXPECT_EQ(kid.status, 0);
    }
    // The script's walks draw reactions in the first turns of the mission
    // every run plays (its seed does not follow the meeting's timing): a
    // run without one would prove nothing.
    ASSERT_FALSE(seen.empty()) << AllOutput(kids);
    for (const std::string& line : seen) EXPECT_NE(line.find(" VIEW KEPT"), std::string::npos) << line;
}

// A player leaves a network game after the first game turn: the soldiers he
// left on the map are no longer a player's, so the one who stays is the
// last player standing and wins at the end of the second game turn, the
// first in which the leaver's turn found him gone (on every machine alike,
// however soon each heard of the leave); the one who left is never named,
// and his leave is no time-out: the one who stays gets no box before the
// win. Two who stay play on. Each case: the players, and who leaves.
struct Leaver {
    int players;
    int leaves;
};
class NetGameLeft : public ::testing::TestWithParam<Leaver> {};

TEST_P(NetGameLeft, OnlyAPlayerStillInTheGameWins) {
    if (std::getenv("KEZ_NETGAME_CHILD")) GTEST_SKIP();
    const Leaver& c = GetParam();
    constexpr int kTurns = 6;
    testsupport::TempDir dir;
    const auto deadline = Clock::now() + std::chrono::seconds(270);
    std::vector<testsupport::ChildProcess> kids;
    const std::string stuck = PlayGame(dir.path(), c.players, [&](int i) {
        std::vector<std::string> env = {"KEZ_NETGAME_JUDGE=1", "KEZ_NETGAME_TURNS=" + std::to_string(kTurns)};
        if (i == c.leaves) env.push_back("KEZ_NETGAME_DIE_AT=2");
        return env;
    }, &kids, deadline);
    ASSERT_TRUE(stuck.empty()) << stuck << "\n" << AllOutput(kids);
    if (std::getenv("KEZ_NETGAME_SHOW")) std::printf("%s", AllOutput(kids).c_str());
    EXPECT_EQ(kids[size_t(c.leaves)].status, 128 + SIGKILL);
    if (c.players > 2) {
        for (int i = 0; i < c.players; ++i) {
            if (i == c.leaves) continue;
            const std::string out = testsupport::ReadFile(kids[size_t(i)].out);
            EXPECT_EQ(kids[size_t(i)].status, 0) << out;
            EXPECT_NE(out.find("CHECKED " + std::to_string(kTurns) + " 0\n"), std::string::npos) << out;
            EXPECT_EQ(out.find(" has won"), std::string::npos) << out;
            EXPECT_NE(out.find("DONE"), std::string::npos) << out;
        }
        return;
    }
    const int stays = c.leaves == 0 ? 1 : 0;
    const std::string out = testsupport::ReadFile(kids[size_t(stays)].out);
    EXPECT_EQ(kids[size_t(stays)].status, 0) << out;
    EXPECT_NE(out.find("CHECKED 1 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("CHECKED 2 1\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("CHECKED 3 "), std::string::npos) << out;
    EXPECT_NE(out.find("GAME OVER"), std::string::npos) << out;
    EXPECT_EQ(out.find("BOX "), std::string::npos) << out;
    EXPECT_NE(out.find("DIALOG Player " + std::to_string(stays) + " has won the game."), std::string::npos) << out;
    EXPECT_EQ(out.find("DIALOG Player " + std::to_string(c.leaves) + " has won"), std::string::npos) << out;
    EXPECT_EQ(out.find("DONE"), std::string::npos) << out;
}

// The host's program ends before the mission (killed: no goodbye) while
// his guests wait on the squad screen, on the outfitting screen, or past it
// for the mission to start. Each guest is told that the host left, and
// nothing else (no time-out, no seed error), and is back on the begin menu
// without a mission. Each case: the players, and where the guests wait.
struct HostGone {
    int players;
    const char* where;
};
class NetHostGone : public ::testing::TestWithParam<HostGone> {};

TEST_P(NetHostGone, TheGuestsAreToldAndGoBackToTheBeginMenu) {
    if (std::getenv("KEZ_NETGAME_CHILD")) GTEST_SKIP();
    const HostGone& c = GetParam();
    testsupport::TempDir dir;
    const auto deadline = Clock::now() + std::chrono::seconds(270);
    std::vector<testsupport::ChildProcess> kids;
    // Once every guest waits where it was sent, the host's program ends.
    const auto endHost = [&] {
        const auto waits = [&](size_t i) {
            return testsupport::ReadFile(kids[i].out).find(std::string("WAITING ") + c.where) != std::string::npos;
        };
        for (size_t i = 1; i < kids.size(); ++i)
            while (!waits(i) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        kill(kids[0].pid, SIGKILL);
    };
    const std::string stuck = PlayGame(dir.path(), c.players, [&](int) {
        return std::vector<std::string>{"KEZ_NETGAME_HOST_GONE=" + std::string(c.where)};
    }, &kids, deadline, 1, endHost);
    ASSERT_TRUE(stuck.empty()) << stuck << "\n" << AllOutput(kids);
    EXPECT_EQ(kids[0].status, 128 + SIGKILL);
    for (size_t i = 1; i < kids.size(); ++i) {
        const std::string out = testsupport::ReadFile(kids[i].out);
        SCOPED_TRACE("player " + std::to_string(i) + ":\n" + out);
        EXPECT_EQ(kids[i].status, 0);
        const size_t back = out.find("BEGIN MENU AGAIN");
        ASSERT_NE(back, std::string::npos);
        std::vector<std::string> boxes;
        std::istringstream in(out.substr(back));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("BOX ", 0) == 0) boxes.push_back(line.substr(4));
        EXPECT_EQ(boxes, std::vector<std::string>{"Network Message!: The host has left the game!"});
        EXPECT_EQ(out.find("MISSION"), std::string::npos);
    }
}

// ---- Hostile peers --------------------------------------------------------------------------------

// Three machines: the host (slot 0), an honest guest (slot 1) and a cheat
// (slot 2), who in his first own turn sends what an honest machine never
// sends (HostileAct), or cheats in the hand-round. Each row is one act.
// After some acts the cheat waits to be left alone: the honest machines
// refuse the act and drop the cheat (who refused it tells the other), their
// tables stay alike turn by turn, and the host's screen, mission and
// soldiers are as they were, with no box to click away. After the others he
// plays on as if nothing had been, and the honest machines either play on
// with equal tables at every game turn's end, or all show the same box in
// the same game turn and end the game; a machine that plays on alone fails
// the row. Where the act is refused alike everywhere they must play on
// alike without him. The rows of a machine killed half-way through the
// hand-round (no cheat at all) are judged as these, in 3- and 4-player games.
enum class Outcome {
    Dropped,                // the cheat waits to be left alone
    PlaysOnAlike,           // the cheat plays on; the others drop him and play on alike
    OneGameOrOneMessage,    // either of the two outcomes
    // The rows of words and digests told, and of machines that stand still,
    // are played with the victory check and shorter time-outs; no machine
    // is shown a victory, nor waits past a time-out.
    EndsAlike,              // every honest machine ends the network game with `ends`, in the same turn
    LeftOutAlike,           // the honest machines drop the cheat and play on alike; he is told he was left out
    TheOneWhoStayedWins,    // two players: the one who stayed wins; the other is told he was left out
    NobodyDropped,          // every machine, the one that stood still included, plays on alike with all
};
struct HostileRow {
    const char* act;
    int32_t type;   // the packet refused
    bool hostOnly;  // sent to the host alone
    Outcome outcome = Outcome::Dropped;
    int players = 3;
    bool groundItem = false;   // an item lies on the ground far from the cheat's soldiers
    const char* name = nullptr;
    const char* ends = nullptr;   // EndsAlike: the box every honest machine shows
    int turns = 4;                // the turns played when the cheat plays on
    int cheat = 2;                // the cheat's slot
    // A machine that stands still ("stop-..."): for this many times the
    // silence limit; 0: until every other machine has dropped it.
    double stopFor = 0;
};
class NetHostile : public ::testing::TestWithParam<HostileRow> {};


// Every DIGEST line's turn and digest, in order.
std::vector<std::string> Digests(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& line : LinesOf(text, "DIGEST ")) {
        std::istringstream in(line);
        std::string word, turn, hex;
        in >> word >> turn >> hex;
        out.push_back(turn + " " + hex);
    }
    return out;
}

// What an honest machine of the hostile rows must show: the game played to
// its end with its screen and mission as they began (the same mode, screen,
// map and side 0's soldiers' teams) and no box.
void ExpectPlayedOnUnchanged(const testsupport::ChildProcess& kid, const std::string& out) {
    EXPECT_EQ(kid.status, 0);
    EXPECT_NE(out.find("DONE"), std::string::npos);
    EXPECT_TRUE(LinesOf(out, "BOX ").empty());
    const std::vector<std::string> standing = LinesOf(out, "STANDING ");
    ASSERT_EQ(standing.size(), 2u);
    EXPECT_EQ(standing[0], standing[1]) << "the screen or the mission changed";
}

// The honest machines' outputs: "played on" when each played every turn to
// its end with no box and the digests of every turn equal; "stopped" when
// each ended with the same network box, after the same turns, their
// digests equal up to there; else what is wrong.
std::string OneGameOrOneMessage(const std::vector<std::string>& outs, int turns) {
    std::vector<std::string> boxes, digests, ends;
    for (const std::string& out : outs) {
        std::string box;
        for (const std::string& line : LinesOf(out, "BOX Network Message!")) box += line + "\n";
        boxes.push_back(box);
        std::string d;
        for (const std::string& line : Digests(out)) d += line + "\n";
        digests.push_back(d);
        ends.push_back(out.find("DONE") != std::string::npos ? "done" : LinesOf(out, "ENDED AFTER").empty() ? "neither" : "ended");
    }
    for (size_t i = 1; i < outs.size(); ++i)
        if (boxes[i] != boxes[0] || digests[i] != digests[0] || ends[i] != ends[0])
            return "machine " + std::to_string(i) + " played another game than machine 0: " + ends[i] + " after\n" +
                   digests[i] + boxes[i] + "against " + ends[0] + " after\n" + digests[0] + boxes[0];
    if (ends[0] == "done" && boxes[0].empty() && Digests(outs[0]).size() == size_t(turns)) return "played on";
    if (ends[0] == "ended" && !boxes[0].empty()) return "stopped";
    return "neither outcome: " + ends[0] + "\n" + digests[0] + boxes[0];
}


// How far a wait may run past its time-out: its last pass.
constexpr int kPassMs = 250;

// The last line of a machine's output that starts with the word, without it.
std::string LastOf(const std::string& text, const std::string& word) {
    const std::vector<std::string> lines = LinesOf(text, word);
    return lines.empty() ? std::string("(none)") : lines.back().substr(word.size());
}

// The rows of a machine that stands still: once every other machine has
// dropped it, it is let go on (a stopped one continued, a hung one's file
// written).
void ThawWhenDropped(std::vector<testsupport::ChildProcess>& kids, const HostileRow& row, const std::string& thaw,
                     Clock::time_point deadline) {
    const std::string act = row.act;
    if (act.rfind("stop-", 0) != 0 && act.rfind("hang-", 0) != 0) return;
    const bool stop = act.rfind("stop-", 0) == 0;
    if (testsupport::WaitForOutput(kids[size_t(row.cheat)], stop ? "STOPPING" : "HANGING", deadline).empty()) return;
    if (stop && row.stopFor > 0) {
        // Stopped for a set time, as a busy machine or a closed laptop lid.
        std::this_thread::sleep_for(std::chrono::milliseconds(int(row.stopFor * kSilenceMs)));
        kill(kids[size_t(row.cheat)].pid, SIGCONT);
        return;
    }
    for (size_t i = 0; i < kids.size(); ++i)
        if (int(i) != row.cheat &&
            testsupport::WaitForOutput(kids[i], "SLOT " + std::to_string(row.cheat) + " DROPPED", deadline).empty())
            return;
    if (stop) kill(kids[size_t(row.cheat)].pid, SIGCONT);
    else testsupport::WriteFile(thaw, "go");
}

TEST_P(NetHostile, TheCheatIsDroppedAndTheHonestMachinesPlayOnAlike) {
    if (std::getenv("KEZ_NETGAME_CHILD") || std::getenv("KEZ_RAWPEER")) GTEST_SKIP();
    const HostileRow& row = GetParam();
    const bool judged = row.outcome >= Outcome::EndsAlike;
    if (judged && row.players == 4 && testsupport::kSanitizedBuild)
        GTEST_SKIP() << "four players in the default build: three take the same paths under the sanitizers";
    // Each row is a whole game of three or four programs: under the
    // sanitizers half of them, another half with another seed.
    const std::string rowName = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    if (!testsupport::SanitizerSample(rowName, 2))
        GTEST_SKIP() << "the other half of the rows under the sanitizers in this run (seed "
                     << ::testing::UnitTest::GetInstance()->random_seed() << "); all in the default build";
    const int turns = row.outcome == Outcome::Dropped ? 3 : row.turns;
    testsupport::TempDir dir;
    const std::string thaw = dir.path() + "/thaw";
    const auto deadline = Clock::now() + std::chrono::seconds(270);
    std::vector<testsupport::ChildProcess> kids;
    const std::string stuck = PlayGame(dir.path(), row.players, [&](int i) {
        std::vector<std::string> env = {"KEZ_NETGAME_TURNS=" + std::to_string(turns), "KEZ_NETGAME_REPORT=1",
                                        "KEZ_NETGAME_SILENCE=" + std::to_string(kSilenceMs)};
        if (i == row.cheat) env.push_back("KEZ_NETGAME_HOSTILE=" + std::string(row.act));
        if (row.groundItem) env.push_back("KEZ_NETGAME_GROUND_ITEM=1");
        if (judged) {
            env.push_back("KEZ_NETGAME_JUDGE=1");
            env.push_back("KEZ_NETGAME_WATCH=" + std::to_string(row.cheat));
            env.push_back("KEZ_NETGAME_THAW=" + thaw);
        }
        return env;
    }, &kids, deadline, 1, [&] { ThawWhenDropped(kids, row, thaw, deadline); }, true);
    ASSERT_TRUE(stuck.empty()) << stuck << "\n" << AllOutput(kids);
    if (std::getenv("KEZ_NETGAME_SHOW")) std::printf("%s", AllOutput(kids).c_str());
    const std::string cheat = testsupport::ReadFile(kids[size_t(row.cheat)].out);
    std::vector<size_t> honest;
    for (size_t i = 0; i < kids.size(); ++i)
        if (int(i) != row.cheat) honest.push_back(i);
    if (judged) {
        std::vector<std::string> outs;
        for (size_t i : honest) outs.push_back(testsupport::ReadFile(kids[i].out));
        for (size_t k = 0; k < honest.size(); ++k) {
            const std::string& out = outs[k];
            SCOPED_TRACE("machine " + std::to_string(honest[k]) + ":\n" + out);
            EXPECT_EQ(kids[honest[k]].status, 0);
            // No wait went on past its time-out.
            EXPECT_LE(std::atoi(LastOf(out, "OVERRUN ").c_str()), kPassMs);
            // Nobody played on alone: every machine still plays with every
            // honest one, and a victory is shown only where the others left.
            if (row.outcome != Outcome::TheOneWhoStayedWins) {
                EXPECT_EQ(out.find(" has won"), std::string::npos);
            }
        }
        EXPECT_EQ(cheat.find(" has won"), std::string::npos) << cheat;
        const std::string outcome = OneGameOrOneMessage(outs, turns);
        switch (row.outcome) {
        case Outcome::NobodyDropped: {
            // Stood still for less than the silence limit: nobody noticed.
            std::vector<std::string> all = outs;
            all.push_back(cheat);
            EXPECT_EQ(OneGameOrOneMessage(all, turns), "played on") << AllOutput(kids);
            EXPECT_NE(cheat.find("RESUMED"), std::string::npos) << cheat;
            for (const std::string& out : all) EXPECT_EQ(LinesOf(out, "DROPPED"), std::vector<std::string>{"DROPPED"}) << out;
            break;
        }
        case Outcome::EndsAlike: {
            EXPECT_EQ(outcome, "stopped") << AllOutput(kids);
            // Nobody was thrown out on the cheat's word before the end.
            for (const std::string& out : outs) {
                EXPECT_EQ(LinesOf(out, "BOX "), std::vector<std::string>{"BOX Network Message!: " + std::string(row.ends)})
                    << out;
                EXPECT_EQ(LinesOf(out, "DROPPED"), std::vector<std::string>{"DROPPED"}) << out;
            }
            break;
        }
        case Outcome::LeftOutAlike:
        case Outcome::TheOneWhoStayedWins: {
            if (row.outcome == Outcome::LeftOutAlike) {
                EXPECT_EQ(outcome, "played on") << AllOutput(kids);
                for (const std::string& out : outs)
                    EXPECT_EQ(LinesOf(out, "DROPPED"), std::vector<std::string>{"DROPPED " + std::to_string(row.cheat)});
            } else {
                const std::string& out = outs[0];
                EXPECT_NE(out.find("DIALOG Player 0 has won the game."), std::string::npos) << out;
                EXPECT_TRUE(LinesOf(out, "BOX ").empty()) << out;
                EXPECT_NE(out.find("SLOT 1 DROPPED"), std::string::npos) << out;
            }
            // The cheat learns that he was the one left out, in one box.
            const std::vector<std::string> boxes = LinesOf(cheat, "BOX ");
            ASSERT_EQ(boxes.size(), 1u) << cheat;
            EXPECT_NE(boxes[0].find(std::string(row.act) == "random-checks"
                                        ? "The other players refused what this machine sent"
                                        : "This machine did not answer the other players in time"),
                      std::string::npos)
                << cheat;
            EXPECT_NE(boxes[0].find("no other player is left"), std::string::npos) << cheat;
            EXPECT_NE(cheat.find("ENDED AFTER"), std::string::npos) << cheat;
            break;
        }
        default: break;
        }
        return;
    }
    if (std::string(row.act) == "die-mid-handround") {
        EXPECT_NE(cheat.find("DYING IN THE HAND-ROUND"), std::string::npos) << cheat;
        EXPECT_EQ(kids[2].status, 128 + SIGKILL);
    } else {
        EXPECT_NE(cheat.find("HOSTILE SENT"), std::string::npos) << cheat;
    }
    if (row.outcome != Outcome::Dropped) {
        std::vector<std::string> outs;
        for (size_t i : honest) {
            outs.push_back(testsupport::ReadFile(kids[i].out));
            EXPECT_EQ(kids[i].status, 0) << outs.back();
        }
        const std::string outcome = OneGameOrOneMessage(outs, turns);
        EXPECT_TRUE(outcome == "played on" || outcome == "stopped") << outcome << "\n" << AllOutput(kids);
        if (row.outcome == Outcome::PlaysOnAlike) {
            EXPECT_EQ(outcome, "played on") << AllOutput(kids);
            for (const std::string& out : outs) EXPECT_EQ(LinesOf(out, "DROPPED"), std::vector<std::string>{"DROPPED 2"});
        }
        return;
    }
    EXPECT_NE(cheat.find("ALONE"), std::string::npos) << cheat;
    const std::string refusal = "packet " + std::to_string(row.type) + " from player ";
    const std::string told = "refused what slot 2 sent (packet " + std::to_string(row.type);
    std::vector<std::string> digests[2];
    for (int i : {0, 1}) {
        const std::string out = testsupport::ReadFile(kids[size_t(i)].out);
        SCOPED_TRACE("player " + std::to_string(i) + ":\n" + out);
        ExpectPlayedOnUnchanged(kids[size_t(i)], out);
        EXPECT_EQ(LinesOf(out, "DROPPED"), std::vector<std::string>{"DROPPED 2"});
        // The host refused the packet, or heard that the guest had. The
        // guest refused it too when it came to him, unless the host's word
        // that the cheat is gone came first; sent to the host alone, it
        // never reached him.
        const bool refused = out.find(refusal) != std::string::npos;
        if (i == 0) { EXPECT_TRUE(refused || out.find(told) != std::string::npos) << refusal; }
        if (i == 1 && row.hostOnly) { EXPECT_FALSE(refused) << refusal; }
        digests[i] = Digests(out);
    }
    EXPECT_EQ(digests[0].size(), size_t(turns));
    EXPECT_EQ(digests[0], digests[1]);
}

// The texts the honest machines end with.
constexpr const char* kDiffer1 = "The players' games differ after game turn 1. The network game ends.";
constexpr const char* kHostsSoldiers = "The players' records of player 0's soldiers differ. The network game ends.";
constexpr const char* kGuestsSoldiers = "The players' records of player 1's soldiers differ. The network game ends.";

// A row of the judged acts: the game ends with that box everywhere, or (none)
// the cheat is left out and the others play on.
HostileRow Judged(const char* act, const char* ends, int players, int turns = 4) {
    static std::deque<std::string> names;
    names.push_back(std::string(act) + "_of_" + std::to_string(players));
    HostileRow r{act, 0, false, ends ? Outcome::EndsAlike : Outcome::LeftOutAlike, players};
    r.name = names.back().c_str();
    r.ends = ends;
    r.turns = turns;
    return r;
}

// A machine stopped whole for a part of the silence limit: 0.7 of it, and
// nobody is dropped; 1.5, and it alone is dropped, on every machine.
HostileRow Stopped(const char* act, double factor, int players) {
    static std::deque<std::string> names;
    names.push_back(std::string(act) + (factor < 1 ? "_0_7" : "_1_5") + "_of_" + std::to_string(players));
    HostileRow r = Judged(act, nullptr, players);
    r.name = names.back().c_str();
    r.stopFor = factor;
    if (factor < 1) r.outcome = Outcome::NobodyDropped;
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Acts, NetHostile,
    ::testing::Values(HostileRow{"char-team", PKT_CHARACTER, false}, HostileRow{"char-noteam", PKT_CHARACTER, false},
                      HostileRow{"char-damage-host-only", PKT_CHARACTER, true, Outcome::OneGameOrOneMessage},
                      HostileRow{"char-own", PKT_CHARACTER, false},
                      HostileRow{"placement", PKT_PLACEMENT, false}, HostileRow{"items", PKT_ITEMS, false},
                      HostileRow{"flags", PKT_ROSTERFLAGS, false}, HostileRow{"event-hand", PKT_EVENT, false},
                      HostileRow{"event-hand-host-only", PKT_EVENT, true, Outcome::OneGameOrOneMessage},
                      HostileRow{"event-mesh", PKT_EVENT, false},
                      // Floods of kinds that wait in no queue: refused at
                      // their budget, or out of their phase at once.
                      HostileRow{"flood-ack-only", PKT_EVENT, false}, HostileRow{"flood-blank", PKT_AI, false},
                      HostileRow{"event-into-mesh", PKT_EVENT, false}, HostileRow{"event-take-item", PKT_EVENT, false},
                      HostileRow{"order-his-soldier", PKT_ACTION, false}, HostileRow{"order-other-side", PKT_ACTION, false},
                      HostileRow{"order-7", PKT_ACTION, false}, HostileRow{"order-56", PKT_ACTION, false},
                      HostileRow{"order-58", PKT_ACTION, false}, HostileRow{"order-60", PKT_ACTION, false},
                      HostileRow{"order-97", PKT_ACTION, false}, HostileRow{"order-98", PKT_ACTION, false},
                      HostileRow{"order-99", PKT_ACTION, false}, HostileRow{"order-100", PKT_ACTION, false},
                      HostileRow{"seed", PKT_RANDNUM, false}, HostileRow{"relay-signal", PKT_GENERIC, false},
                      HostileRow{"order-7-guest-only", PKT_ACTION, false, Outcome::OneGameOrOneMessage},
                      HostileRow{"split-orders", PKT_ACTION, false, Outcome::OneGameOrOneMessage},
                      HostileRow{"step-flood", PKT_EVENT, false, Outcome::PlaysOnAlike},
                      HostileRow{"take-far-item", PKT_EVENT, false, Outcome::PlaysOnAlike, 3, true},
                      HostileRow{"far-item-mark", PKT_EVENT, false, Outcome::PlaysOnAlike, 3, true},
                      HostileRow{"impossible-soldier", PKT_CHARACTER, false, Outcome::PlaysOnAlike},
                      HostileRow{"die-mid-handround", 0, false, Outcome::PlaysOnAlike, 3, false, "die_mid_handround_of_3"},
                      HostileRow{"die-mid-handround", 0, false, Outcome::PlaysOnAlike, 4, false, "die_mid_handround_of_4"},
                      // A refusal nobody made, a word that a player's records
                      // are missing, digests that are not the cheat's: the
                      // game ends alike everywhere.
                      Judged("refusal-guest", kDiffer1, 3), Judged("refusal-guest", kDiffer1, 4),
                      Judged("refusal-guest-to-host", kDiffer1, 3), Judged("refusal-guest-to-host", kDiffer1, 4),
                      Judged("refusal-host", kDiffer1, 3), Judged("refusal-host", kDiffer1, 4),
                      Judged("refusal-host-to-guest", kDiffer1, 3), Judged("refusal-host-to-guest", kDiffer1, 4),
                      Judged("word-host", kHostsSoldiers, 3), Judged("word-host", kHostsSoldiers, 4),
                      Judged("word-host-to-guest", kHostsSoldiers, 3), Judged("word-host-to-guest", kHostsSoldiers, 4),
                      Judged("word-guest", kGuestsSoldiers, 3), Judged("word-guest", kGuestsSoldiers, 4),
                      Judged("word-guest-to-host", kGuestsSoldiers, 3), Judged("word-guest-to-host", kGuestsSoldiers, 4),
                      Judged("digest-to-host", kDiffer1, 3), Judged("digest-to-host", kDiffer1, 4),
                      // A machine stopped whole past the link's time-out, or
                      // whose main loop hangs while its links stay up: the
                      // others drop it on their own evidence and play on; let
                      // go, it learns it was left out.
                      Stopped("stop-play", 1.5, 3), Stopped("stop-play", 1.5, 4),
                      Stopped("stop-check", 1.5, 3), Stopped("stop-check", 1.5, 4),
                      Stopped("stop-handround", 1.5, 3), Stopped("stop-handround", 1.5, 4),
                      Stopped("stop-outfit", 1.5, 3), Stopped("stop-outfit", 1.5, 4),
                      Stopped("stop-play", 0.7, 3), Stopped("stop-play", 0.7, 4),
                      Stopped("stop-check", 0.7, 3), Stopped("stop-check", 0.7, 4),
                      Stopped("stop-handround", 0.7, 3), Stopped("stop-handround", 0.7, 4),
                      Stopped("stop-outfit", 0.7, 3), Stopped("stop-outfit", 0.7, 4),
                      Judged("hang-play", nullptr, 3), Judged("hang-play", nullptr, 4),
                      Judged("hang-check", nullptr, 3), Judged("hang-check", nullptr, 4),
                      Judged("hang-handround", nullptr, 3), Judged("hang-handround", nullptr, 4),
                      // Three random checks that are not his draw counts: his
                      // refusal on every machine at his due mortar, said in
                      // the log.
                      Judged("random-checks", nullptr, 3, 5), Judged("random-checks", nullptr, 4, 5),
                      HostileRow{"stop-play", 0, false, Outcome::TheOneWhoStayedWins, 2, false, "stop_play_of_2", nullptr,
                                 2, 1}),
    [](const ::testing::TestParamInfo<HostileRow>& i) {
        std::string n = i.param.name ? i.param.name : i.param.act;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// ---- Hostile peers in the lobby ------------------------------------------------------------------

// A peer that speaks the session's wire format by hand (KEZ_RAWPEER: what it
// does; KEZ_RAWPEER_PORT: the host's port; KEZ_RAWPEER_GO: a file whose
// coming tells it to leave):
// - "liar": asks to join, says it has linked to everyone without linking to
//   anybody, and says what the host answers;
// - "impostor": joins honestly, then takes the next joiner's id and the
//   token the host gave it for him to the seated guest, and says what that
//   guest answers; it takes the joiner's own link to it honestly;
// - "unreachable": joins honestly but names a port nobody listens on.
// The last two answer the host's map checks and stay until told to leave.
struct RawSeat {
    rawpeer::RawJoiner joiner;
    rawpeer::RawLink host;
    std::vector<rawpeer::RawLink> others;
    int32_t slot = 0;
};

// One pass of a seated raw peer: what the host sends (the lobby's records,
// a joiner's coming), a joiner's link, keep-alive. Returns the joiner the
// host announced, or 0.
int32_t RawSeatPass(RawSeat& r, uint64_t* tokenOut) {
    int32_t joining = 0;
    std::vector<uint8_t> body;
    for (uint8_t kind; (kind = r.host.Poll(&body, 20)) != 0;) {
        if (kind == plat::kFramePeerJoining) {
            joining = int32_t(rawpeer::Get32(body, 0));
            *tokenOut = uint64_t(rawpeer::Get32(body, 8)) | uint64_t(rawpeer::Get32(body, 12)) << 32;
        }
        if (kind != plat::kFrameUser || body.size() != 8 + kLobbyRecordSize) continue;
        const int32_t type = int32_t(rawpeer::Get32(body, 8));
        if (type == LOBBY_YOURSLOT) r.slot = int32_t(rawpeer::Get32(body, 12));
        if (type == LOBBY_MAPCHECK) {
            const LobbyRecord answer = NetLobbyValueRecord(LOBBY_MAPANSWER, r.slot, 1, 1);
            rawpeer::SendUser(r.host.fd, r.joiner.welcome.myId, int32_t(rawpeer::Get32(body, 0)),
                              std::vector<uint8_t>(answer.begin(), answer.end()));
        }
    }
    for (rawpeer::RawLink& o : r.others) o.Poll(&body, 0);
    // A joiner links to this peer: taken as any player takes it.
    const int fd = plat::NetRawAccept(r.joiner.listener, 0);
    if (fd >= 0) {
        rawpeer::RawLink link(fd);
        if (link.Poll(&body, 5000) == plat::kFrameHello) {
            rawpeer::SendFrame(fd, plat::kFrameLinkOk);
            std::vector<uint8_t> id(4);
            rawpeer::Put32(id, 0, rawpeer::Get32(body, 40));
            rawpeer::SendFrame(r.host.fd, plat::kFramePeerLinked, id);
        }
        r.others.push_back(std::move(link));
    }
    rawpeer::SendFrame(r.host.fd, plat::kFramePing);
    for (rawpeer::RawLink& o : r.others) rawpeer::SendFrame(o.fd, plat::kFramePing);
    return joining;
}

TEST(NetHostileChild, RawPeer) {
    const char* act = std::getenv("KEZ_RAWPEER");
    if (!act) GTEST_SKIP() << "started by the hostile lobby test only";
    plat::NetSetLoopbackOnly(true);
    const uint16_t port = uint16_t(std::atoi(std::getenv("KEZ_RAWPEER_PORT")));
    const std::string go = std::getenv("KEZ_RAWPEER_GO");
    const std::string what = act;
    RawSeat r;
    std::vector<uint8_t> body;
    uint16_t dead = 0;
    if (what == "unreachable") plat::NetRawClose(plat::NetRawListen(&dead));
    ASSERT_TRUE(r.joiner.Ask(QNDPlayApplicationGuid(), port, what == "liar" ? "Liar" : "Rawley", dead));
    if (what == "liar") {
        ASSERT_TRUE(rawpeer::SendFrame(r.joiner.host, plat::kFrameLinked));
        Say("LINKED");
        // The host's answer comes when its wait for the guests' word runs out.
        rawpeer::RawLink host(r.joiner.host);
        uint8_t kind = 0;
        while (kind == 0 && !host.closed) kind = host.Poll(&body, 1000);
        const int32_t code = body.size() >= 4 ? int32_t(rawpeer::Get32(body, 0)) : 0;
        const int32_t who = body.size() >= 8 ? int32_t(rawpeer::Get32(body, 4)) : 0;
        Say("ANSWER " + std::to_string(kind) + " " + std::to_string(code) + " " + std::to_string(who));
        plat::ExitProcess(0);
    }
    ASSERT_TRUE(r.joiner.LinkToEveryone());
    ASSERT_EQ(r.joiner.Linked(&body), plat::kFrameSeated);
    r.host.fd = r.joiner.host;
    for (int fd : r.joiner.links) r.others.push_back(rawpeer::RawLink(fd));
    Say("SEATED " + std::to_string(r.joiner.welcome.myId));
    while (testsupport::ReadFile(go).empty()) {
        uint64_t token = 0;
        const int32_t joining = RawSeatPass(r, &token);
        if (joining != 0 && what == "impostor") {
            // The guest seated first, in the joiner's name and with this
            // peer's token for him.
            const plat::NetWelcomeEntry& guest = r.joiner.welcome.entries[1];
            const int fd = plat::NetRawConnect(guest.port);
            const std::vector<uint8_t> hello = rawpeer::Hello(QNDPlayApplicationGuid(), 3, joining, token, r.joiner.port, "Joy");
            plat::NetRawSend(fd, hello.data(), hello.size());
            const uint8_t kind = rawpeer::NextFrame(fd, &body);
            Say("IMPOSTOR " + std::to_string(kind) + " " + std::to_string(body.size() >= 4 ? int32_t(rawpeer::Get32(body, 0)) : 0));
            plat::NetRawClose(fd);
        }
        if (r.host.closed) {
            Say("EJECTED");
            plat::ExitProcess(0);
        }
    }
    Say("LEAVING SEATED");
    plat::ExitProcess(0);
}

enum class LobbyAct { Liar, Impostor, Unreachable };
struct LobbyRow {
    const char* name;
    LobbyAct act;
};
class NetHostileLobby : public ::testing::TestWithParam<LobbyRow> {};

// The host and a first guest meet; then the raw peer does its act; then a
// second guest joins. The seated guests stay seated, the second guest is
// seated or told whom he could not reach, and the honest machines play the
// game to its end alike, the host's screen and mission unchanged.
TEST_P(NetHostileLobby, SeatedGuestsStayAndTheJoinerIsSeatedOrToldWhoFailed) {
    if (std::getenv("KEZ_NETGAME_CHILD") || std::getenv("KEZ_RAWPEER")) GTEST_SKIP();
    const LobbyRow& row = GetParam();
    constexpr int kTurns = 2;
    testsupport::TempDir dir;
    const std::string folder = dir.path();
    const auto deadline = Clock::now() + std::chrono::seconds(270);
    std::vector<testsupport::ChildProcess> kids;
    // The second guest is seated unless the peer it cannot reach sits there.
    const bool secondSeated = row.act != LobbyAct::Unreachable;
    auto machine = [&](int i, std::vector<std::string> env) {
        const std::string me = folder + "/p" + std::to_string(i);
        if (!testsupport::CopySampleRoot(me + "/cd")) return false;
        std::vector<std::string> words = {"KEZ_NETGAME_CHILD=" + std::string(i == 0 ? "host" : "join"),
                                          "KEZ_NETGAME_NAME=P" + std::to_string(i), "KEZ_NETGAME_GO=" + me + "/go",
                                          "KEZ_LOCK_DIR=" + me + "/lock", "KEZ_CDROM=" + me + "/cd",
                                          "KEZ_NETGAME_TURNS=" + std::to_string(kTurns), "KEZ_NETGAME_REPORT=1"};
        for (const std::string& w : env) words.push_back(w);
        kids.push_back(testsupport::SpawnChild("", "NetGameChild.PlaysOneMachine", me + "/out.txt", words, {"KEZ_NETGAME_"}, true));
        return kids.back().pid > 0;
    };
    auto fail = [&](const std::string& why) {
        testsupport::KillChildren(&kids);
        return why + "\n" + AllOutput(kids);
    };
    auto wait = [&](size_t kid, const char* word) { return !testsupport::WaitForOutput(kids[kid], word, deadline).empty(); };
    const std::string stuck = [&]() -> std::string {
        if (!machine(0, {"KEZ_NETGAME_GUESTS=" + std::string(secondSeated ? "2" : "1"), "KEZ_NETGAME_EXACT=1"}))
            return fail("the host did not start");
        const std::string port = testsupport::WaitForOutput(kids[0], "PORT ", deadline);
        if (port.empty()) return fail("the host never opened its lobby");
        const std::string address = "127.0.0.1:" + std::to_string(std::atoi(port.c_str() + 5));
        if (!machine(1, {})) return fail("the first guest did not start");
        testsupport::WriteFile(folder + "/p1/go", address);
        if (!wait(1, "LOBBY")) return fail("the first guest was not seated");
        static const char* const kActs[] = {"liar", "impostor", "unreachable"};
        kids.push_back(testsupport::SpawnChild("", "NetHostileChild.RawPeer", folder + "/raw.txt",
                                               {"KEZ_RAWPEER=" + std::string(kActs[int(row.act)]),
                                                "KEZ_RAWPEER_PORT=" + std::to_string(std::atoi(port.c_str() + 5)),
                                                "KEZ_RAWPEER_GO=" + folder + "/raw_go"},
                                               {"KEZ_RAWPEER"}, true));
        if (!wait(2, row.act == LobbyAct::Liar ? "LINKED" : "SEATED")) return fail("the raw peer did not do its act");
        // The host's word on the liar comes when its wait for the first
        // guest's confirmation runs out; the second guest comes after it.
        if (row.act == LobbyAct::Liar && !wait(2, "ANSWER")) return fail("the liar was given no answer");
        std::vector<std::string> second;
        if (!secondSeated) second.push_back("KEZ_NETGAME_STATUS_EXIT=1");
        if (!machine(3, second)) return fail("the second guest did not start");
        testsupport::WriteFile(folder + "/p3/go", address);
        if (!wait(3, secondSeated ? "LOBBY" : "STATUS")) return fail("the second guest was neither seated nor told");
        if (row.act == LobbyAct::Impostor && !wait(2, "IMPOSTOR")) return fail("the impostor did not try");
        // The raw peer leaves; the host starts with its honest guests.
        testsupport::WriteFile(folder + "/raw_go", "go");
        if (!wait(2, row.act == LobbyAct::Liar ? "ANSWER" : "LEAVING")) return fail("the raw peer did not leave");
        testsupport::WriteFile(folder + "/p0/go", "go");
        return WaitForGame(&kids, deadline);
    }();
    ASSERT_TRUE(stuck.empty()) << stuck << "\n" << AllOutput(kids);
    if (std::getenv("KEZ_NETGAME_SHOW")) std::printf("%s", AllOutput(kids).c_str());
    const std::string raw = testsupport::ReadFile(kids[2].out);
    SCOPED_TRACE("raw peer:\n" + raw);
    switch (row.act) {
    case LobbyAct::Liar:
        // Never seated: the host's wait for the first guest's word ran out.
        EXPECT_NE(raw.find("ANSWER " + std::to_string(plat::kFrameRefuse) + " " + std::to_string(plat::kNetNoConnection)),
                  std::string::npos);
        break;
    case LobbyAct::Impostor:
        // The guest took nothing in the joiner's name: the token is not
        // his, or (when the joiner was quicker) the id is taken.
        EXPECT_TRUE(raw.find("IMPOSTOR " + std::to_string(plat::kFrameRefuse) + " " + std::to_string(plat::kNetAccessDenied)) !=
                        std::string::npos ||
                    raw.find("IMPOSTOR " + std::to_string(plat::kFrameRefuse) + " " + std::to_string(plat::kNetInvalidPlayer)) !=
                        std::string::npos);
        EXPECT_NE(raw.find("LEAVING SEATED"), std::string::npos);
        break;
    case LobbyAct::Unreachable: {
        EXPECT_NE(raw.find("LEAVING SEATED"), std::string::npos) << "nobody was made to leave";
        const std::string second = testsupport::ReadFile(kids[3].out);
        EXPECT_NE(second.find("STATUS The connection failed. Could not reach player Rawley."), std::string::npos) << second;
        EXPECT_EQ(second.find("LOBBY"), std::string::npos) << second;
        break;
    }
    }
    std::vector<size_t> honest = {0, 1};
    if (secondSeated) honest.push_back(3);
    std::vector<std::string> digests;
    for (size_t i : honest) {
        const std::string out = testsupport::ReadFile(kids[i].out);
        SCOPED_TRACE("machine " + std::to_string(i) + ":\n" + out);
        ExpectPlayedOnUnchanged(kids[i], out);
        EXPECT_EQ(LinesOf(out, "DROPPED"), std::vector<std::string>{"DROPPED"});
        const std::vector<std::string> d = Digests(out);
        EXPECT_EQ(d.size(), size_t(kTurns));
        if (digests.empty()) digests = d;
        EXPECT_EQ(d, digests);
    }
    // The first guest kept his seat.
    EXPECT_NE(testsupport::ReadFile(kids[1].out).find("MISSION slot 1"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Acts, NetHostileLobby,
                         ::testing::Values(LobbyRow{"AJoinerThatLinksToNoGuest", LobbyAct::Liar},
                                           LobbyRow{"AGuestThatLinksInAJoinersName", LobbyAct::Impostor},
                                           LobbyRow{"AGuestThatCannotBeReached", LobbyAct::Unreachable}),
                         [](const ::testing::TestParamInfo<LobbyRow>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(Where, NetHostGone,
                         ::testing::Values(HostGone{2, "squad"}, HostGone{2, "outfit"}, HostGone{2, "start"},
                                           HostGone{3, "squad"}),
                         [](const ::testing::TestParamInfo<HostGone>& i) {
                             std::string n = std::string("On") + i.param.where + "Of" + std::to_string(i.param.players);
                             n[2] = char(std::toupper(static_cast<unsigned char>(n[2])));
                             return n;
                         });

INSTANTIATE_TEST_SUITE_P(Players, NetGameLeft, ::testing::Values(Leaver{2, 1}, Leaver{2, 0}, Leaver{3, 1}),
                         [](const ::testing::TestParamInfo<Leaver>& i) {
                             return std::string(i.param.leaves == 0 ? "TheHostLeaves" : "AGuestLeaves") + "Of" +
                                    std::to_string(i.param.players);
                         });

INSTANTIATE_TEST_SUITE_P(Players, NetGame,
                         ::testing::Values(Case{"two", 2, "", -1}, Case{"three in slots 0 2 3", 3, "1", -1},
                                           Case{"four", 4, "", -1}, Case{"four, a guest dies", 4, "", 2},
                                           Case{"four, the host dies", 4, "", 0},
                                           Case{"three, a guest thinks over his order", 3, "", -1, "turn", 1},
                                           Case{"three, a guest thinks over his squad", 3, "", -1, "squad", 2},
                                           Case{"three, a guest thinks over his kit", 3, "", -1, "outfit", 2},
                                           Case{"three, one who waits for a guest's order leaves", 3, "", -1, "turn",
                                                1, 2}),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             std::string n = i.param.what;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace
