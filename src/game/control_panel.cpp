// The control panel: its commands, its fields refreshed from the current
// side's selected soldier, the spotted-enemy list, the message list with
// the chat and its sound macro, and the storm effect of the message pump.
#include "game/control_panel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "combat/ammo.h"
#include "core/chance_shown.h"
#include "core/core.h"
#include "core/texts.h"
#include "display/cycle.h"
#include "display/msgbox.h"
#include "display/palette.h"
#include "display/ports.h"
#include "game/encyclopedia.h"
#include "game/gameflow.h"
#include "game/mission_book.h"
#include "game/screens.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/map.h"
#include "map/minimap.h"
#include "map/vehicles.h"
#include "map/view.h"
#include "menu/game_dialog.h"
#include "menu/menu.h"
#include "net/net.h"
#include "net/qnnet.h"
#include "platform/platform.h"
#include "startup/startup.h"
#include "records/items.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/map_rules.h"
#include "rules/mission.h"
#include "rules/mission_slots.h"
#include "rules/predicates.h"
#include "rules/rules.h"
#include "rules/turns.h"
#include "sound/ambient.h"
#include "sound/engine.h"
#include "sound/sound.h"
#include "startup/options.h"

int16_t g_ChatEntryFlag = 0;

namespace {

constexpr int16_t kPanel = 2, kSpotted = 3, kSwitchMenu = 4, kChat = kMenuListChatKey;
constexpr int16_t kPopupMain = 2;   // the popup menu's main menu; its item 15 is "next soldier"
constexpr int16_t kSwitchItem = 53, kChatField = 9;
constexpr int16_t kSpottedRows = 10, kChatRows = 5;
constexpr int16_t kChatFieldLength = 100;
constexpr int16_t kEnterScan = 28;
constexpr int16_t kMaxBankSound = 714;
constexpr int16_t kLineSound = 78;
constexpr int16_t kTrimAt = 95, kTrimCount = 15;
constexpr int16_t kTextLeaveNetGame = 73;

int16_t g_rememberedTarget = -1;
int16_t g_lineCount = 0;

// The last left click the panel acted on: the button and the window's press
// and double-click counts at its release. A release on that same button
// whose press came as a double click, with no press since, ends the second
// click of a double click: the button did its work on the first one, and a
// toggle would flip back.
struct PanelClick {
    uint16_t presses = 0, doubles = 0;
    int16_t menu = 0, item = 0;
} g_lastPanelClick;

bool SecondClickOfADouble(int16_t menu, int16_t item) {
    const PanelClick now{CoreInput.leftPresses, CoreInput.leftDoubleClicks, menu, item};
    const PanelClick& last = g_lastPanelClick;
    const bool second = menu != 0 && now.menu == last.menu && now.item == last.item &&
                        now.presses == last.presses && now.doubles != last.doubles;
    g_lastPanelClick = now;
    return second;
}

// Lines that come while the panel's menus are not loaded: the turn's
// announcement on the host, whose panel slides in only as its side's turn
// begins, or a chat line while the mission book or the game menu is open.
// A line is cut into rows as wide as the list's row item, so it waits for
// the panel and is added, in the order the lines came, when it is loaded.
struct HeldLine {
    std::string text;
    int16_t menuId, rows, value, value2;
};
std::vector<HeldLine> g_heldLines;
StormState g_storm;
bool g_stormBusy = false;

bool Network() { return g_GameMode == kModeNetwork; }
bool OwnTurn() { return !Network() || CurrentSide == g_NetOwnSlot; }

TeamRecord* Side() { return TeamAt(CurrentSide); }
int16_t Selected() {
    const TeamRecord* t = Side();
    return t ? t->soldier : int16_t(-1);
}

// The soldier whose record the fields show: the selected one, or for a
// moment one who fell (-1: none set).
int16_t g_recordShown = -1;
int16_t RecordSoldier() { return g_recordShown >= 0 ? g_recordShown : Selected(); }

int16_t Attr(int16_t menu, int16_t item, int16_t code) {
    int16_t v = 0;
    MenuGetAttr(menu, item, code, &v);
    return v;
}
void SetSprite(int16_t item, int16_t sprite) { MenuSetAttr(kPanel, item, kAttrSprite, sprite); }
void Shown(int16_t menu, int16_t item, int16_t on) { MenuSetAttr(menu, item, kAttrEnabled, on); }

void BlitPanelView() { BlitView(); }

// The panel's clip rectangle between the ports, the panel redrawn and the view shown.
void RedrawAfterSwitch() {
    RedrawInterfacePanelOverMap();
    BlitPanelView();
}

// After a sub-screen: the view redrawn and the panel loaded again.
void BackFromSubScreen() {
    PresentFrame();
    FlipView();
    RedrawView();
    InterfaceMenuRefresh(0);
    CoreInput.rightPressed = 0;
    HoldEdgeScroll();
}

void CentreAndRefresh(int16_t x, int16_t y, int16_t level) {
    CentreViewOnCellPanel(x, y, level);
    TacticalRefreshView(1);
}

std::string UpperNoBlanks(const char* s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n && s[i]; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == ' ') continue;
        out.push_back(c >= 'a' && c <= 'z' ? char(c - 32) : char(c));
    }
    return out;
}

std::string Upper(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return out;
}

ChatPlayer PlayerOf(int32_t k) {
    const NetPlayerSlot& s = g_NetPlayerSlot[k];
    return ChatPlayer{s.name, s.state, s.dropped};
}

void SendChatLine(const char* typed) {
    if (!Network()) {
        HandleChatMacro(kChat, kChatRows, typed, -1, 0);
        return;
    }
    ChatPlayer players[kNetSlots];
    for (int32_t k = 0; k < kNetSlots; ++k) players[k] = PlayerOf(k);
    const int16_t own = int16_t(g_NetOwnSlot);
    const ChatRoute route = RouteChatLine(typed, players, own, &g_rememberedTarget);
    std::string line = "<" + NetSlotName(own) + "> " + route.message;
    if (line.size() > kChatLineMax) line.resize(kChatLineMax);
    const int32_t ownId = own >= 0 && own < kNetSlots ? g_NetPlayerSlot[own].playerId : 0;
    if (route.target >= 0 && route.target < kNetSlots) {
        line = "[" + NetSlotName(route.target) + "] " + line;
        if (line.size() > kChatLineMax) line.resize(kChatLineMax);
        QNNetSendChat(ownId, g_NetPlayerSlot[route.target].playerId, line.c_str(), int32_t(line.size()), 1);
    } else {
        QNNetSendChat(ownId, 0, line.c_str(), int32_t(line.size()), 1);
    }
    HandleChatMacro(kChat, kChatRows, line.c_str(), -1, 0);
}

void ChatEntry() {
    if (!MenuIsActiveTextField(kChat, kChatField)) {
        MenuBeginTextEntry(kChat, kChatField, -1, kChatFieldLength);
        g_ChatEntryFlag = 1;
        MenuSetAllItemsFlag(0);
        return;
    }
    if (CoreInput.scanCode != kEnterScan) {
        g_ChatEntryFlag = 0;
        return;
    }
    char text[kMenuTextSize] = {};
    MenuGetItemText(kChat, kChatField, text, sizeof text);
    text[kChatFieldLength] = 0;
    MenuSetItemText(kChat, kChatField, "");
    CoreInput.scanCode = 0;
    g_ChatEntryFlag = 0;
    MenuSetAllItemsFlag(1);
    MenuEndTextEntry(kChat, kChatField);
    CoreInput.lastChar = 0;
    if (text[0]) SendChatLine(text);
    RedrawAfterSwitch();
}

void GetPlayableArea(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) {
    *left = int16_t(std::clamp<int32_t>(g_MapBounds.x_min, 0, kMapWidth - 1));
    *top = int16_t(std::clamp<int32_t>(g_MapBounds.y_min, 0, kMapHeight - 1));
    *right = int16_t(std::clamp<int32_t>(g_MapBounds.x_max, *left + 1, kMapWidth));
    *bottom = int16_t(std::clamp<int32_t>(g_MapBounds.y_max, *top + 1, kMapHeight));
}

void ZoomClick(int16_t item) {
    for (int16_t i = 17; i <= 19; ++i) SetSprite(i, -1);
    SetSprite(item, int16_t(Attr(kPanel, item, kAttrSprite2) + 1));
    MenuSetAttr(kPanel, 20, kAttrSprite, int16_t(item + 6));
    int16_t x = 0, y = 0;
    GetViewCentreCell(&x, &y);
    SetZoomScale(item == 17 ? 4 : item == 18 ? 2 : 1);
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    GetPlayableArea(&left, &top, &right, &bottom);
    if (x < left || x >= right) x = 65;
    if (y < 0 || y >= bottom) y = 50;
    CentreAndRefresh(x, y, 0);
}

// The cell the minimap shows under the pointer. The minimap draws every
// column at its own distance from its corner, which the panel puts at the
// item's corner: a map whose playable area does not start at the first
// column shows that area inside the item, not at its corner.
void MinimapClick(int16_t mx, int16_t my) {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    GetPlayableArea(&left, &top, &right, &bottom);
    const int16_t scale = GetMinimapScale();
    int16_t x = int16_t((mx - Attr(kPanel, 1, kAttrX)) / scale);
    int16_t y = int16_t((my - Attr(kPanel, 1, kAttrY)) / scale);
    // A minimap item larger than the minimap: the click stays on the map.
    x = std::clamp<int16_t>(x, left, int16_t(std::max<int16_t>(left, int16_t(right - 1))));
    y = std::clamp<int16_t>(y, top, int16_t(std::max<int16_t>(top, int16_t(bottom - 1))));
    CentreAndRefresh(x, y, 0);
}

void MissionBookClick() {
    const bool shown = g_PanelState == 2;
    if (shown) {
        PortCopyRect(&ScreenPort, &PicPort, &ScreenRect, &ScreenRect);
        MenuUnload();
        g_PanelState = 1;
    } else {
        PortCopyBlock(&ScreenPort, &PicPort, int16_t(PortDrawWidth(&ScreenPort)), int16_t(PortDrawHeight(&ScreenPort)),
                      0, 0, 0, 0);
    }
    // Closing the book gives no order: its result would read as "stand".
    RunMissionBook();
    if (shown) BackFromSubScreen();
}

void OverheadMapClick() {
    const bool whole = Network() || g_GameMode == kModeCustom ||
                       (g_GameMode == kModeCampaign &&
                        (g_CampaignStage == 4 || g_CampaignStage == 10 || g_CampaignStage == 13));
    if (whole) {
        ShowOverviewMap();
    } else {
        OverheadMapScreen(0);
        FlipView();
        InterfaceMenuRefresh(0);
        CoreInput.rightPressed = 0;
        CentreAndRefresh(65, 50, 0);
    }
    HoldEdgeScroll();
}

void ClearClick(int16_t x, int16_t y, int16_t* menu, int16_t* item) {
    *menu = *item = 0;
    if (MenuPointInClipRect(x, y)) {
        FlushInputMessages();
        ResetTacticalInput();
        g_TacticalInput = TacticalInputBlock{};
    }
    CoreInput.leftPressed = CoreInput.leftReleased = 0;
}

bool Firearm(int16_t item, int16_t* category, int16_t* def) {
    *category = *def = -1;
    if (item < 0 || !GetItemTypeAndDef(item, category, def)) return false;
    return *category == kCatFirearms;
}

}  // namespace

// ---- Pure tables ---------------------------------------------------------------------
void PanelApSprites(int16_t ap, int16_t* units, int16_t* tens) {
    const int32_t a = std::min<int32_t>(std::abs(int32_t(ap)), 99);
    const int16_t base = ap < 0 ? 72 : 62;
    *units = int16_t(base + a % 10);
    *tens = int16_t(base + a / 10 % 10);
}

void PanelDigitSprites(int32_t value, int16_t base, int16_t out[3]) {
    const int32_t v = std::clamp<int32_t>(value, 0, 999);
    out[0] = int16_t(base + v / 100 % 10);
    out[1] = int16_t(base + v / 10 % 10);
    out[2] = int16_t(base + v % 10);
}

void PanelTurnLimitSprites(int16_t limit, int16_t out[3]) {
    if (limit == 0) {
        out[0] = out[1] = out[2] = 111;
        return;
    }
    PanelDigitSprites(limit, 98, out);
}

int16_t PanelHealthSprite(int16_t damage) {
    // trunc(damage / 6.25) in integers: the damage scale in 16 steps.
    const int32_t bar = std::clamp<int32_t>(int32_t(damage) * 4 / 25, 0, 16);
    return int16_t(139 - bar);
}

int16_t PanelPenaltyState(int16_t penalty, int16_t woundPenalty) {
    const int32_t p = std::clamp<int32_t>(int32_t(penalty) + woundPenalty, 0, 10);
    return int16_t(p * 100 / 9);
}

void PanelFireModeSprites(int16_t tof, int16_t mode, int16_t out[3]) {
    if (tof < 0) {
        out[0] = 55, out[1] = 58, out[2] = 52;
    } else if (tof == kTofSA || tof == kTofA) {
        if (mode == 0 || mode == 2)
            out[0] = 54, out[1] = 57, out[2] = 50;
        else
            out[0] = 53, out[1] = 56, out[2] = 51;
    } else {
        out[0] = 55, out[1] = 58, out[2] = 51;
    }
}

int16_t PanelWeaponSprite(int16_t category, int16_t definition) {
    if (category < 0) return 188;
    if (category == kCatMelee) return 189;
    // Definitions beyond the weapon pictures show as an empty hand rather
    // than another field's image.
    return definition >= 0 && definition < 37 ? int16_t(151 + definition) : int16_t(188);
}

int16_t PanelNationIcon(bool network, int16_t spriteType, int16_t nationBit, bool* illegal) {
    if (illegal) *illegal = false;
    if (network) {
        if (spriteType == 13) return 235;
        if (spriteType == 14) return 234;
        if (spriteType == 15 || spriteType == 16) return 233;
        if ((spriteType >= 8 && spriteType <= 12) || spriteType == 18 || spriteType == 19) return 232;
        if ((spriteType >= 0 && spriteType <= 7) || spriteType == 17 || spriteType == 20) return 231;
        if (illegal) *illegal = true;
        return 231;
    }
    switch (nationBit) {
        case 2: return 232;
        case 4: return 233;
        case 8: return 234;
        case 16: return 235;
        default: return 231;
    }
}

ChatRoute RouteChatLine(const char* text, const ChatPlayer players[4], int16_t ownSlot, int16_t* remembered) {
    ChatRoute r;
    if (!text) text = "";
    r.target = remembered ? *remembered : int16_t(-1);
    r.message = text;
    if (text[0] == ':') {
        r.target = -1;
        if (remembered) *remembered = -1;
        r.message = text + 1;
        return r;
    }
    const char* colon = std::strchr(text, ':');
    if (!colon) return r;
    r.target = -1;
    const std::string name = UpperNoBlanks(text, size_t(colon - text));
    for (int16_t k = 0; k < 4; ++k) {
        const ChatPlayer& p = players[k];
        if (p.state == 1 || p.state == 2 || p.dropped != 0 || !p.name) continue;
        if (Upper(std::string(p.name, strnlen(p.name, 32))) == name) r.target = k;
    }
    if (r.target == ownSlot) r.target = -1;
    if (remembered) *remembered = r.target;
    r.message = colon + 1;
    return r;
}

int16_t ChatMacroSound(const char* text, int32_t soundCount) {
    if (!text) return 0;
    const char* gt = std::strchr(text, '>');
    const char* eq = std::strchr(text, '=');
    if (!gt || !eq) return 0;
    const char* p = gt + 1;
    while (*p == ' ') ++p;
    std::string word;
    while (*p && *p != ' ') word.push_back(*p++);
    word = Upper(word);
    if (word != "SOUND" && word != "S") return 0;
    const long n = std::strtol(eq + 1, nullptr, 10);
    const long top = std::min<long>(kMaxBankSound, soundCount);
    return n >= 1 && n <= top ? int16_t(n) : int16_t(0);
}

// ---- Commands --------------------------------------------------------------------------
int16_t InterfacePanelCommand(int16_t x, int16_t y, int16_t* menu, int16_t* item) {
    if (!menu || !item) return 0;
    if (MenuIsActiveTextField(kChat, kChatField)) {
        g_ChatEntryFlag = 1;
        CoreInput.lastChar = 0;
    } else {
        g_ChatEntryFlag = 0;
    }
    if (!CoreInput.leftReleased) return 0;
    const bool own = OwnTurn();
    TeamRecord* t = Side();
    const int16_t m = *menu, i = *item;
    if (SecondClickOfADouble(m, i)) {
        ClearClick(x, y, menu, item);
        return 1;
    }
    if (m == kPanel) {
        if (i == 1) {
            MinimapClick(x, y);
        } else if (i == 2) {
            if (t) t->action = ACTION_SAVEGAME;
            CoreInput.rightPressed = 0;
        } else if (i == 3) {
            OverheadMapClick();
        } else if (i == 4) {
            MissionBookClick();
        } else if (i == 5) {
            if (Network()) {
                if (ShowGameDialog(GameText(kTextLeaveNetGame).c_str(), 1, 1) != -1) CoreExitGame();
                BackFromSubScreen();
            } else {
                if (t) t->action = ACTION_GAMEMENU;
                CoreInput.rightPressed = 0;
            }
        } else if (i >= 10 && i <= 16) {
            SetViewLevel(int16_t(i - 10));
            PresentFrame();
            FlipView();
            RedrawView();
            RedrawInterfacePanel();
            BlitPanelView();
        } else if (i >= 17 && i <= 19) {
            ZoomClick(i);
        } else if ((i == 21 || i == 22) && own) {
            if (t) t->action = ACTION_CHANGE_WEAPON;
        } else if (i == 26 && own) {
            step::SelectNextSoldier(1);
        } else if (i == 47 && own) {
            if (t) t->action = ACTION_TOGGLE_TOF;
        } else if (i == 50) {
            MenuUnload();
            g_PanelState = 1;
            ShowPersonnelRecord(CurrentSide, 1);
            BackFromSubScreen();
        } else if (i == 52) {
            OpenDirectionMenu();
        }
    } else if (m == kSpotted && own) {
        if (i >= 1 && i <= kSpottedRows) {
            const int16_t entry = Attr(kSpotted, i, kAttrState);
            int16_t soldier = -1;
            if (entry != 0 && MenuListGetAttr(kSpotted, entry, kListAttrData, &soldier) == 1) {
                if (const MsnChar* c = MsnCharAt(soldier)) {
                    SetViewLevelToCharacter(soldier);
                    CentreAndRefresh(c->cell[0], c->cell[1], c->cell[2]);
                }
            }
        } else if (i == 20 || i == 21) {
            MenuListScroll(i == 20 ? 1 : 0, kSpotted, kSpottedRows);
        }
    } else if (m == kChat) {
        if (i == 6 || i == 7) MenuListScroll(i == 6 ? 1 : 0, kChat, kChatRows);
        else if (i == kChatField) ChatEntry();
    }
    if (m == kSwitchMenu) {
        // The switch is a push button in the sample files: the menus give it
        // the pressed look and let go of it on the release, so the window's
        // own shown flag, which always follows the switch, says what to flip.
        if (i == kSwitchItem) MenuSetAttr(kSwitchMenu, kSwitchItem, kAttrState, Attr(kChat, 0, kMenuAttrShown) ? 0 : 1);
        SetPanelInputEnabled(Attr(kSwitchMenu, kSwitchItem, kAttrState));
        RedrawAfterSwitch();
    }
    ClearClick(x, y, menu, item);
    return 1;
}

int16_t InterfacePanelRightClick(int16_t x, int16_t y, int16_t* menu, int16_t* item) {
    if (!menu || !item) return 0;
    if (!CoreInput.rightReleased) return 1;
    const int16_t m = *menu, i = *item;
    if (m == kPanel && (i == 21 || i == 22)) {
        const MsnChar* c = MsnCharAt(Selected());
        int16_t category = -1, def = -1;
        if (c && c->heldItem >= 0 && GetItemTypeAndDef(c->heldItem, &category, &def) && category != kCatAmmo &&
            category >= 0) {
            PortClear(&ScreenPort, 94);
            PortCopyRect(&ScreenPort, &PicPort, &ScreenRect, &ScreenRect);
            PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
            MenuUnload();
            g_PanelState = 1;
            RunWeaponsEncyclopedia(def, category, 0);
            BackFromSubScreen();
        }
    } else if (m == kPanel && i == 26 && OwnTurn()) {
        step::SelectNextSoldier(2);
    }
    ClearClick(x, y, menu, item);
    CoreInput.rightReleased = 0;
    return 1;
}

// ---- Fields ------------------------------------------------------------------------------
namespace {
// In a network game the soldier's fields follow only the local player's turn.
bool FieldsForThisMachine() {
    if (!Network()) return true;
    ShowPanelForTurnOwner();
    return CurrentSide == g_NetOwnSlot;
}
}  // namespace

int16_t RefreshInterfacePanel() {
    MenuSetItemCallback(kPanel, 1, RedrawPanelMinimap);
    RefreshPanelTurnDigits();
    switch (GetZoomScale()) {
        case 1: SetSprite(19, 31), MenuSetAttr(kPanel, 20, kAttrSprite, 25); break;
        case 2: SetSprite(18, 29), MenuSetAttr(kPanel, 20, kAttrSprite, 24); break;
        case 4: SetSprite(17, 27), MenuSetAttr(kPanel, 20, kAttrSprite, 23); break;
        default: break;
    }
    SetZoomButtonsEnabled(Attr(kSwitchMenu, kSwitchItem, kAttrState) == 0 ? 1 : 0);
    // Each level button is set once: a button set to -1 and back would be
    // drawn again by the next menu pass, over the chat window that covers it.
    const int16_t level = std::clamp<int16_t>(g_ViewState.view.topLevel, 0, 6);
    for (int16_t i = 10; i <= 16; ++i) SetSprite(i, i == 10 + level ? int16_t(level + 33) : int16_t(-1));
    if (!FieldsForThisMachine()) return 0;
    RefreshPanelWeapon();
    RefreshPanelWeaponModes();
    RefreshPanelActionPoints();
    RefreshPanelPenaltyGauge();
    MenuSetItemText(kPanel, 51, " ");
    if (!Network()) Shown(kSwitchMenu, kSwitchItem, 0);
    const int16_t n = RecordSoldier();
    const MsnChar* c = MsnCharAt(n);
    if (!c) {
        // Nobody selected (the side's last soldier gave himself up): the
        // soldier's fields are as the panel first shows them.
        MenuSetItemText(kPanel, 26, "");
        SetSprite(26, -1);
        SetSprite(27, PanelHealthSprite(0));
        return 1;
    }
    MenuSetItemText(kPanel, 26, c->damage >= 80 ? "XXX" : "");
    MenuSetSpriteArea(1, PortraitSprites());
    MenuSetAttr(kPanel, 26, kAttrSpriteArea, 1);
    SetSprite(26, c->portrait >= 0 ? int16_t(c->portrait * 3) : int16_t(n * 3 + 3));
    SetSprite(27, PanelHealthSprite(c->damage));
    char name[sizeof c->name + 1] = {};
    std::memcpy(name, c->name, sizeof c->name);
    MenuSetItemText(kPanel, 51, name);
    return 1;
}

void RefreshPanelWeapon() {
    if (!FieldsForThisMachine()) return;
    const int16_t n = RecordSoldier();
    const MsnChar* c = MsnCharAt(n);
    int16_t category = -1, def = -1;
    if (c && c->heldItem >= 0 && IsSoldierAlive(n) && GetCharacterPlacementType(n) == kPlacementOnMap)
        GetItemTypeAndDef(c->heldItem, &category, &def);
    SetSprite(22, PanelWeaponSprite(category, def));
    RefreshPanelAmmo();
}

void RefreshPanelAmmo() {
    if (g_PanelState != 2 || !FieldsForThisMachine()) return;
    for (int16_t i = 23; i <= 25; ++i) SetSprite(i, -1);
    const int16_t n = RecordSoldier();
    int32_t rounds = 0;
    if (n >= 0 && IsSoldierAlive(n) && GetCharacterPlacementType(n) == kPlacementOnMap) {
        rounds = GetWeaponAmmo(n);
    } else if (n >= 0 && GetCharacterPlacementType(n) == 8) {
        rounds = GetVehicleLoaded(GetCharVehicle(n));
    }
    int16_t d[3];
    PanelDigitSprites(std::max<int32_t>(rounds, 0), 85, d);
    SetSprite(23, d[0]);
    SetSprite(24, d[1]);
    SetSprite(25, d[2]);
}

void RefreshPanelActionPoints() {
    if (g_PanelState != 2 || !FieldsForThisMachine()) return;
    SetSprite(28, -1);
    SetSprite(29, -1);
    const MsnChar* c = MsnCharAt(RecordSoldier());
    if (!c) return;
    int16_t units = 0, tens = 0;
    PanelApSprites(c->ap, &units, &tens);
    SetSprite(28, units);
    SetSprite(29, tens);
}

void RefreshPanelTurnDigits() {
    int16_t d[3];
    PanelTurnLimitSprites(GetTurnLimit(), d);
    for (int16_t k = 0; k < 3; ++k) SetSprite(int16_t(30 + k), d[k]);
    PanelDigitSprites(g_GameTurnCounter, 112, d);
    for (int16_t k = 0; k < 3; ++k) SetSprite(int16_t(33 + k), d[k]);
}

void RefreshPanelPenaltyGauge() {
    if (g_PanelState != 2 || !FieldsForThisMachine()) return;
    MenuSetAttr(kPanel, 45, kAttrState, 0);
    const MsnChar* c = MsnCharAt(RecordSoldier());
    if (c) MenuSetAttr(kPanel, 45, kAttrState, PanelPenaltyState(c->penalty, c->woundPenalty));
}

void RefreshPanelWeaponModes() {
    if (g_PanelState != 2 || !FieldsForThisMachine()) return;
    const MsnChar* c = MsnCharAt(RecordSoldier());
    int16_t category = -1, def = -1, tof = -1, mode = 0;
    if (c && Firearm(c->heldItem, &category, &def)) {
        tof = GetFirearmTOF(def);
        mode = GetItemFireMode(c->heldItem);
    }
    int16_t s[3];
    PanelFireModeSprites(tof, mode, s);
    for (int16_t k = 0; k < 3; ++k) SetSprite(int16_t(46 + k), s[k]);
}

void RedrawInterfacePanel() {
    if (g_PanelState != 2) return;
    RefreshInterfacePanel();
    // The map under the panel becomes the menus' background, then every
    // panel item is drawn over it once. It is drawn afresh: the view's own
    // drawing leaves the panel's place alone, so after the view moved (a
    // soldier centred, the next side's turn) the screen there still holds
    // the panel or an older picture, which a hide would put on the map.
    DrawMapUnderPanel();
    PortCopyRect(&ScreenPort, &PicPort, &g_PanelClipRect, &g_PanelClipRect);
    RepaintInterfacePanel();
}

void RedrawInterfacePanelOverMap() {
    PortCopyRect(&PicPort, &ScreenPort, &g_PanelClipRect, &g_PanelClipRect);
    RedrawInterfacePanel();
}

void RepaintInterfacePanel() {
    if (g_PanelState != 2) return;
    MenuInvalidate(-99, -99);
    const CoreInputBlock keep = CoreInput;
    CoreInput.leftPressed = CoreInput.leftReleased = CoreInput.rightPressed = CoreInput.rightReleased = 0;
    CoreInput.doubleClick = 0;
    CoreInput.scanCode = CoreInput.keyCode = CoreInput.lastChar = 0;
    int16_t menu = 0, item = 0;
    MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
    CoreInput = keep;
    RedrawPanelMinimap();
}

void FillSpottedEnemyList() {
    if (Network() && CurrentSide != g_NetOwnSlot) return;
    const int16_t remembered = Attr(kSpotted, 1, kAttrState);
    int16_t slot = 0;
    while (MenuListFind(kSpotted, &slot, 1) == 1) MenuListRemove(kSpotted, slot);
    for (int16_t r = 1; r <= kSpottedRows; ++r) MenuSetItemParam(kSpotted, r, 35, -1, 0);
    MenuListFillRows(kSpotted, kSpottedRows);
    const TeamRecord* t = Side();
    const MsnChar* me = t ? MsnCharAt(RecordSoldier()) : nullptr;
    if (!me) return;
    struct Seen {
        int16_t soldier, sighting;
    };
    std::vector<Seen> seen;
    for (int16_t k = 0; k < kMissionSlots; ++k) {
        if (!((me->seenMask >> k) & 1u)) continue;
        const int16_t order = k < kSides ? t->sightingOrder[k] : int16_t(-1);
        if (order < 0 || g_MsnChar[k].team == CurrentSide) continue;
        seen.push_back({k, order});
    }
    if (seen.empty()) return;
    std::stable_sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.sighting < b.sighting; });
    for (int16_t r = 1; r <= kSpottedRows; ++r) MenuSetItemParam(kSpotted, r, 35, -1, 0);
    for (size_t n = 0; n < seen.size() && n < size_t(kSpottedRows); ++n)
        MenuSetItemParam(kSpotted, int16_t(n + 1), 35, int16_t(198 + 2 * n), 0);
    int16_t added = 0;
    for (const Seen& s : seen) {
        const MsnChar& c = g_MsnChar[s.soldier];
        bool illegal = false;
        const int16_t icon = PanelNationIcon(Network(), int16_t(c.spriteType), c.nationBit, &illegal);
        if (illegal) ShowErrorBox("WARNING", "ILLEGAL NATION - FOR MULTI");
        MenuListEntry e;
        MenuListEntryInit(&e);
        e.listKey = kSpotted;
        e.icon = icon;
        e.data = s.soldier;
        e.textColour = 246;
        e.textAlign = 1;   // clear of the icon at the row's left
        std::snprintf(e.text, sizeof e.text, "%d", int(s.sighting));
        if (Network()) std::snprintf(e.columnText[0], sizeof e.columnText[0], "%s", NetSlotName(c.team).c_str());
        if (!MenuListAdd(&e)) break;
        ++added;
    }
    if (remembered >= 1 && remembered <= added)
        MenuListShowFrom(kSpotted, kSpottedRows, remembered);
    else
        MenuListFillRows(kSpotted, kSpottedRows);
}

int16_t NextUnactedSoldier() {
    const int16_t sel = Selected();
    if (sel < 0) return -1;
    for (int16_t k = 1; k <= kMissionSlots; ++k) {
        const int16_t n = int16_t((sel + k) % kMissionSlots);
        if (IsSoldierSelectable(n, CurrentSide, 0) && g_MsnChar[n].acted == 0) return n;
    }
    return -1;
}

void UpdateNextUnactedEntry() {
    int16_t count = 0;
    for (int16_t n = 0; n < kMissionSlots; ++n)
        if (IsSoldierSelectable(n, CurrentSide, 0) && g_MsnChar[n].acted == 0) ++count;
    if (count == 0) MenuSetAttr(kPopupMain, 15, kAttrEnabled, 0);
}

void HideInterruptCommands() {
    if (g_PanelState != 2) return;
    Shown(kPanel, 2, 0);
    Shown(kPanel, 5, 0);
}

// The panel's order commands out of sight (items 2, 3, 4 and 50).
void HidePanelCommands() {
    for (int16_t i : {int16_t(2), int16_t(3), int16_t(4), int16_t(50)}) Shown(kPanel, i, 0);
}

// The panel on its own, outside the tactical loop: slid in from the right
// edge, answering its commands while clicks come, slid out again on a frame
// without a click or when a space was typed.
int16_t RunInterfacePanel() {
    if (!MenuLoad("IntrFace.mnu")) {
        MenuLoadSay("*ERROR* File Not Found", "Unable to open IntrFace");
        return 0;
    }
    MenuBuildDrawStack();
    MenuSetSpriteArea(0, InterfaceSprites());
    const int16_t width = Attr(kPanel, 0, kMenuAttrWidth);
    constexpr int16_t kSlideSteps = 12;
    const int16_t step = int16_t(width / kSlideSteps);
    auto frame = [](int16_t* menu, int16_t* item) {
        *menu = 0;
        *item = 0;
        MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, menu, item);
    };
    int16_t menu = 0, item = 0;
    MenuSetAttr(kPanel, 0, kMenuAttrX, int16_t(PortDrawWidth(&ScreenPort)));
    for (int16_t k = 0; k < kSlideSteps; ++k) {
        MenuSetAttr(kPanel, 0, kMenuAttrX, int16_t(Attr(kPanel, 0, kMenuAttrX) - step));
        frame(&menu, &item);
    }
    RefreshPanelWeapon();
    CoreInput.lastChar = 0;
    for (;;) {
        CorePumpMessage();
        frame(&menu, &item);
        const bool clicked = CoreInput.leftReleased != 0;
        if (clicked) InterfacePanelCommand(CoreInput.mouseX, CoreInput.mouseY, &menu, &item);
        if (CoreInput.lastChar == ' ' || !clicked) break;
    }
    for (int16_t k = 0; k < kSlideSteps; ++k) {
        MenuSetAttr(kPanel, 0, kMenuAttrX, int16_t(Attr(kPanel, 0, kMenuAttrX) + step));
        frame(&menu, &item);
    }
    SetColorCycling(1);
    MenuUnload();
    return 1;
}

// Orders two records by their second 16-bit field, ascending.
int CompareSecondWord(const void* a, const void* b) {
    const int16_t x = static_cast<const int16_t*>(a)[1], y = static_cast<const int16_t*>(b)[1];
    return x < y ? -1 : x > y ? 1 : 0;
}

void ShowPanelForTurnOwner() {
    static const int16_t kItems[6] = {2, 3, 4, 50, 52, 5};
    for (int16_t i : kItems) Shown(kPanel, i, 1);
    if (CurrentSide != g_NetOwnSlot) {
        for (int16_t i : kItems) Shown(kPanel, i, 0);
    } else {
        Shown(kPanel, 2, 0);
        Shown(kPanel, 4, 0);
    }
}

void SetPanelInputEnabled(int16_t on) {
    MenuSetAttr(kSwitchMenu, kSwitchItem, kAttrState, on);
    MenuSetAttr(kChat, 0, kMenuAttrShown, on);
    const int16_t answer = on ? 0 : 1;
    for (int16_t i = 17; i <= 19; ++i) MenuSetAttr(kPanel, i, kAttrHoverHelp, answer);
    for (int16_t i = 30; i <= 35; ++i) MenuSetAttr(kPanel, i, kAttrHoverHelp, answer);
}

void SetZoomButtonsEnabled(int16_t on) {
    for (int16_t i = 17; i <= 19; ++i) {
        MenuSetAttr(kPanel, i, kAttrEnabled, on);
        MenuSetAttr(kPanel, i, kAttrHoverHelp, on);
    }
}

// ---- The message list -----------------------------------------------------------------------
int16_t ClearChatList() {
    g_heldLines.clear();
    g_lineCount = 0;
    int16_t removed = 0, slot = 0;
    while (MenuListFind(kChat, &slot, 1) == 1 && MenuListRemove(kChat, slot) == 1) ++removed;
    return removed > 0 ? 1 : 0;
}

namespace {
// Whether the panel's menus are loaded: a slid-out panel's menus keep their
// table but not their pictures, so its rows have no width to cut a line to.
bool ChatRowsLoaded(int16_t menuId) { return g_PanelState == 2 && MenuFindItem(menuId, 1) != nullptr; }

// Adds the line's rows to the list: how many, -1 when the list's menu is
// not loaded.
int16_t AddChatRows(const HeldLine& l) {
    if (!ChatRowsLoaded(l.menuId)) return -1;
    if (g_lineCount == 0) ClearChatList();
    // Bounded in entries: a long line wraps into several, so one trim may not
    // be enough after it.
    while (g_lineCount >= kTrimAt) {
        for (int16_t k = 0; k < kTrimCount && g_lineCount > 0; ++k) {
            int16_t slot = 0;
            if (MenuListFind(l.menuId, &slot, 1) != 1 || MenuListRemove(l.menuId, slot) != 1) {
                g_lineCount = 0;
                break;
            }
            --g_lineCount;
        }
    }
    MenuListEntry e;
    MenuListEntryInit(&e);
    e.listKey = l.menuId;
    e.tag = g_lineCount;
    e.textColour = l.value;
    e.data = l.value2;
    const int16_t added = MenuListAddWrappedAt(l.menuId, 1, l.rows, &e, l.text.c_str());
    if (added > 0) {
        g_lineCount = int16_t(g_lineCount + added);
        MenuListShowLast(l.menuId, l.rows);
    }
    return added;
}
}  // namespace

void AddHeldChatLines() {
    if (g_heldLines.empty() || !ChatRowsLoaded(kChat)) return;
    // Moved out first: the first line into an empty list clears the list.
    std::vector<HeldLine> held;
    held.swap(g_heldLines);
    for (const HeldLine& l : held) AddChatRows(l);
}

int16_t HandleChatMacro(int16_t menuId, int16_t rows, const char* text, int16_t value, int16_t value2) {
    HeldLine l{text ? text : "", menuId, rows, value, value2};
    if (l.text.size() > kChatLineMax) l.text.resize(kChatLineMax);
    CSoundEngine* engine = CS_GetEngine();
    const int16_t sound = ChatMacroSound(l.text.c_str(), engine ? engine->SoundCount() : 0);
    if (sound > 0) PlayEffectSound(sound);
    if (l.text.empty()) return 1;
    // Held lines go first, so that the list keeps the order the lines came in.
    if (menuId == kChat) AddHeldChatLines();
    const int16_t added = AddChatRows(l);
    if (added < 0 && menuId == kChat) {
        // No more wait than the list keeps: a peer who talks on while the
        // panel stays away does not grow them without end.
        if (g_heldLines.size() >= size_t(kTrimAt)) g_heldLines.erase(g_heldLines.begin());
        g_heldLines.push_back(l);
    }
    if (added > 0 || (added < 0 && menuId == kChat)) PlayEffectSound(kLineSound);
    return 1;
}

int16_t ChatLineCount() { return g_lineCount; }
int16_t ChatRememberedTarget() { return g_rememberedTarget; }
int16_t ControlPanelShown() { return g_PanelState; }

// ---- The storm ---------------------------------------------------------------------------------
StormEffectSteps g_StormSteps;

namespace {
void RealFlash(int16_t intensity) {
    // Channel 0 of the flash selects no colour here: the lightning whitens
    // every channel, briefer for the weaker strokes of a burst.
    PaletteChannelRise(0, uint8_t(std::max<int16_t>(1, int16_t(intensity / 5))), kChannelWhite);
    PaletteChannelFlash(0, 4, kChannelWhite);
}
bool Due(uint32_t now, uint32_t due) { return int32_t(now - due) >= 0; }

void DarknessStep(uint32_t now, bool thunder) {
    if (g_storm.stepSet && !Due(now, g_storm.nextStep)) return;
    const int16_t base = g_StormSteps.BaseDarkness();
    g_storm.level = int16_t(g_storm.level + (g_storm.falling ? -1 : 1));
    if (g_storm.level > base + 5) {
        g_storm.level = int16_t(base + 5);
        g_storm.falling = 1;
    } else if (g_storm.level < base) {
        g_storm.level = base;
        g_storm.falling = 0;
    }
    g_StormSteps.SelectDarkPalette(g_storm.level);
    if (thunder && g_StormSteps.RandomRange(100) < 10) g_StormSteps.PlayStormSound();
    g_storm.nextStep = now + 5000;
    g_storm.stepSet = true;
}
}  // namespace

void ResetStormSteps() {
    g_StormSteps.SelectDarkPalette = SelectDarkPalette;
    g_StormSteps.PlayStormSound = PlayStormSound;
    g_StormSteps.PlayLightningSound = PlayLightningSound;
    g_StormSteps.Flash = RealFlash;
    g_StormSteps.RandomRange = RandomRangeShown;
    g_StormSteps.WeatherKind = GetMissionWeather;
    g_StormSteps.BaseDarkness = [] { return DarknessLevel; };
}

const StormState& GetStormState() { return g_storm; }

void StormEffectsTickAt(uint32_t now) {
    if (!g_StormEffectFlag || g_stormBusy) return;
    if (!g_StormSteps.WeatherKind) ResetStormSteps();
    // The flash waits on the clocks, which pump: the tick must not run
    // again inside itself.
    g_stormBusy = true;
    const int16_t kind = g_StormSteps.WeatherKind();
    if (kind == 2) {
        DarknessStep(now, true);
        if (!g_storm.burstSet || Due(now, g_storm.nextBurst)) {
            const int16_t r = g_StormSteps.RandomRange(100);
            static const int16_t kIntensity[5] = {25, 20, 15, 10, 5};
            static const int16_t kSpread[5] = {1000, 500, 250, 200, 100};
            const int16_t step = g_storm.burstStep++;
            int16_t intensity = 25;
            uint32_t delay = 23000;
            if (step >= 0 && step < 5) {
                intensity = kIntensity[step];
                if (r < 75) delay = uint32_t(g_StormSteps.RandomRange(kSpread[step]));
            } else {
                g_storm.burstStep = 0;
            }
            g_StormSteps.Flash(intensity);
            g_StormSteps.PlayLightningSound();
            g_storm.nextBurst = now + delay;
            g_storm.burstSet = true;
        }
    } else if (kind == 3) {
        DarknessStep(now, false);
        if (!g_storm.burstSet || Due(now, g_storm.nextBurst)) {
            g_StormSteps.PlayStormSound();
            g_storm.nextBurst = now + 23000;
            g_storm.burstSet = true;
        }
    }
    g_stormBusy = false;
}

void StormEffectsTick() { StormEffectsTickAt(plat::GetTime()); }

void ShowPanelRecordOf(int16_t soldier) { g_recordShown = soldier >= 0 && soldier < kMissionSlots ? soldier : int16_t(-1); }

void ResetControlPanelForTests() {
    g_recordShown = -1;
    g_ChatEntryFlag = 0;
    g_rememberedTarget = -1;
    g_lineCount = 0;
    g_lastPanelClick = PanelClick{};
    g_heldLines.clear();
    g_storm = StormState{};
    g_stormBusy = false;
    ResetStormSteps();
}
KEZ_REGISTER_TEST_RESET(g_controlPanelResetRegistered, Game, &ResetControlPanelForTests);
