// The tactical screen's menus: the popup of orders, the direction menu and
// the control panel. Their files name no sheet: the game lends them its
// global sets ("popmenu.obj", "intrface.obj"), written here with every
// sprite cut at its place.
//
// Popup main menu item i: sprite 3i-2 normal, 3i-1 on (current stance,
// switch on, sub-menu open), 3i not available. Sub-menu items and the
// direction items: base sprite and base + 1 (marked).
#include <cstdio>
#include <string>

#include "mkdata/menu_sheet.h"
#include "mkdata/mkdata.h"

namespace mkdata {
namespace {

constexpr int kRow = 20;
// The largest display mode the game runs in.
constexpr int kLargestScreenWidth = 1024, kLargestScreenHeight = 768;
constexpr int kItemW = 112, kItemH = 18;
constexpr int kMainItems = 15;
const char* const kMainLabels[kMainItems] = {"Stand",         "Kneel",      "Move type >",  "Prone",
                                             "Aimed shot",    "Actions >",  "Save points",  "Centre view",
                                             "Others >", "End mission", "End turn",    "Vehicle >",
                                             "Attack",        "Inspect",    "Next soldier"};
const char* const kMoveLabels[] = {"Walk", "Run", "Crawl"};
const char* const kActionLabels[] = {"Grenade", "Unload", "Load", "Unjam", "First aid", "Look", "Door", "Cut wire"};
const char* const kMoreLabels[] = {"Use item", "Man to man", "Explosive", "Pick up",
                                   "Radio",    "Machine gun", "Motivate", "Surrender"};
const char* const kVehicleLabels[] = {"Secure", "Enter / exit", "", "Load shell"};
const char* const kDirections[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
// What each popup entry does, shown while the pointer rests on it.
const char* const kMainHelp[kMainItems] = {"Stand up",
                                           "Kneel down",
                                           "Choose how the soldier moves",
                                           "Lie down",
                                           "Aimed shots: slower and surer",
                                           "Grenades, weapons, first aid, doors and wire",
                                           "Keep points back for reaction fire",
                                           "Centre the view on the soldier",
                                           "Items, charges, the radio and more",
                                           "End the mission now",
                                           "End your side's turn",
                                           "Tanks: secure, board, leave or load",
                                           "Attack a target",
                                           "Inspect the soldier's kit",
                                           "Select the next soldier who has not acted"};
const char* const kMoveHelp[] = {"Walk", "Run: quicker, but tiring", "Crawl: slow and low"};
const char* const kActionHelp[] = {"Throw a grenade",       "Unload the weapon",  "Load the weapon",
                                   "Clear a jammed weapon", "Treat a wounded man", "Look around",
                                   "Open or close the door faced", "Cut the wire faced"};
const char* const kMoreHelp[] = {"Use an item",          "Fight or trade with a comrade beside him", "Set a charge",
                                 "Carry a fallen man",   "Call for support",  "Fire the machine gun",
                                 "Rally the men nearby", "Give himself up"};
const char* const kVehicleHelp[] = {"Fix a charge to the tank beside him", "Climb into the tank or out of it", "",
                                    "Load a shell into the gun"};

const GlyphSet* PanelGlyphs() {
    static GlyphSet set;
    static const bool ok = RenderGlyphs("DejaVuSans-Bold.ttf", 11, &set);
    return ok ? &set : nullptr;
}

// Text centred in a box, with a one-pixel shadow.
void Label(Sheet& s, const Box& b, const std::string& text, uint8_t colour) {
    const GlyphSet* g = PanelGlyphs();
    if (!g || text.empty()) return;
    const int x = b.x + (b.w - GlyphTextWidth(*g, text)) / 2, y = b.y + (b.h - g->cellHeight) / 2;
    for (int pass = 0; pass < 2; ++pass)
        PlotGlyphText(*g, text, x + (pass ? 0 : 1), y + (pass ? 0 : 1),
                      [&](int px, int py) { s.Put(px, py, pass ? colour : Shade(Ramp::Grey, 0)); });
}

MenuItemModel Entry(int id, int sprite, const std::string& text, int colour, int hover) {
    // The second sprite holds the base look the code shifts and marks from.
    MenuItemModel i = Item(id, 50, 1, text.empty() ? 0 : 1, sprite, 0, colour, hover, -1, 0, sprite, text);
    return i;
}

// A popup entry: a picture button whose looks carry its label, so its text
// is only the help shown while the pointer rests on it (a text button never
// shows help). The frame marks it while the pointer is over it.
MenuItemModel PictureEntry(int id, int sprite, const std::string& help, int hoverFrame) {
    MenuItemModel i = Item(id, 3, 1, help.empty() ? 0 : 1, sprite, 0, -1, -1, -1, 1, sprite, help);
    i.hoverSprite = hoverFrame;
    return i;
}

MenuFileModel TacticalFile(const std::string& name, int sheetCount) {
    (void)sheetCount;
    MenuFileModel f;
    f.name = name;
    f.sheet = "NULL";
    f.tipColour = Shade(Ramp::Grey, 0);
    f.defaultColour = Shade(Ramp::Sand, 14);
    f.defaultFont = 1;
    f.fonts = {"fnmenu14"};
    return f;
}

MenuModel NoBackground() {
    MenuModel m;
    m.comment = "Menu 1: no picture of its own; a click here is a click beside the menus";
    m.id = 1;
    m.kind = 0;
    m.sprite = -1;
    m.name = "Map";
    return m;
}

// Menu 1 over the tactical view: a clear picture the size of the largest
// screen, which draws nothing over the map and is never hit-tested, but
// gives the help boxes the rectangle they are kept inside; the menu system
// keeps them on the screen too, so on a smaller one the screen bounds them.
MenuModel ClearScreenBackground(int sprite) {
    MenuModel m = NoBackground();
    m.comment = "Menu 1: a clear picture of the whole screen, where help boxes stay; a click here is a click beside the menus";
    m.sprite = sprite;
    return m;
}

// ---- The popup's set and files ----------------------------------------------------------------
struct PopupSheet {
    Bytes set;
    int mainBackground = 0, subBackground = 0, subFirst[4] = {}, dirBackground = 0, dirFirst = 0, screen = 0,
        hoverFrame = 0;
};

// The three looks of a popup entry's picture, its label drawn on each.
enum class EntryLook { Normal, On, Unavailable };
void EntryPicture(Sheet& s, const Box& b, const char* label, EntryLook look) {
    switch (look) {
        case EntryLook::Normal: s.Plate(b, Shade(Ramp::Earth, 5), Shade(Ramp::Earth, 9), Shade(Ramp::Earth, 2)); break;
        case EntryLook::On: s.Plate(b, Shade(Ramp::Yellow, 6), Shade(Ramp::Yellow, 11), Shade(Ramp::Yellow, 2)); break;
        case EntryLook::Unavailable: s.Plate(b, Shade(Ramp::Grey, 6), Shade(Ramp::Grey, 9), Shade(Ramp::Grey, 3)); break;
    }
    Label(s, b, label, look == EntryLook::Unavailable ? Shade(Ramp::Grey, 12) : Shade(Ramp::Sand, 14));
}

PopupSheet MakePopupSheet() {
    PopupSheet out;
    Sheet s(kLargestScreenWidth, kLargestScreenHeight);
    bool ok = true;
    const int mainH = kMainItems * kRow + 8;
    // 0: the main menu's plate.
    s.Plate({0, 0, 120, mainH}, Shade(Ramp::Olive, 3), Shade(Ramp::Olive, 8), Shade(Ramp::Olive, 1));
    ok = ok && s.Add({0, 0, 120, mainH});
    for (int i = 0; i < kMainItems; ++i) {
        const Box b{4, 4 + kRow * i, kItemW, kItemH};
        for (EntryLook look : {EntryLook::Normal, EntryLook::On, EntryLook::Unavailable}) {
            EntryPicture(s, b, kMainLabels[i], look);
            ok = ok && s.Add(b);
        }
    }
    // The sub-menus' plate, beside the main menu.
    out.subBackground = s.Count();
    s.Plate({120, 0, 120, 8 * kRow + 8}, Shade(Ramp::FieldGrey, 3), Shade(Ramp::FieldGrey, 8),
            Shade(Ramp::FieldGrey, 1));
    ok = ok && s.Add({120, 0, 120, 8 * kRow + 8});
    const int counts[4] = {3, 8, 8, 4};
    const char* const* labels[4] = {kMoveLabels, kActionLabels, kMoreLabels, kVehicleLabels};
    for (int m = 0; m < 4; ++m) {
        out.subFirst[m] = s.Count();
        for (int i = 0; i < counts[m]; ++i) {
            const Box b{124, 4 + kRow * i, kItemW, kItemH};
            for (EntryLook look : {EntryLook::Normal, EntryLook::On}) {
                EntryPicture(s, b, labels[m][i], look);
                ok = ok && s.Add(b);
            }
        }
    }
    // The direction menu: a square plate and eight arrows' plates around its centre.
    out.dirBackground = s.Count();
    s.Plate({0, 0, 132, 132}, Shade(Ramp::Olive, 3), Shade(Ramp::Olive, 8), Shade(Ramp::Olive, 1));
    ok = ok && s.Add({0, 0, 132, 132});
    out.dirFirst = s.Count();
    const int dx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    for (int d = 0; d < 8; ++d) {
        const Box b{50 + dx[d] * 44, 50 + dy[d] * 44, 32, 32};
        s.Plate(b, Shade(Ramp::Earth, 5), Shade(Ramp::Earth, 9), Shade(Ramp::Earth, 2));
        ok = ok && s.Add(b);
        s.Plate(b, Shade(Ramp::Yellow, 6), Shade(Ramp::Yellow, 11), Shade(Ramp::Yellow, 2));
        ok = ok && s.Add(b);
    }
    // After every numbered picture the code addresses: menu 1's clear
    // picture of the whole screen and the frame over the entry under the pointer.
    out.screen = s.Count();
    ok = ok && s.Add({0, 0, kLargestScreenWidth, kLargestScreenHeight});
    out.hoverFrame = s.Count();
    s.Frame({4, 4, kItemW, kItemH}, 1, Shade(Ramp::Yellow, 14));
    ok = ok && s.Add({4, 4, kItemW, kItemH});
    if (ok) out.set = s.Finish();
    return out;
}

MenuFileModel PopMenuFile(const PopupSheet& p, int count) {
    MenuFileModel f = TacticalFile("PopMenu.mnu", count);
    f.menus.push_back(ClearScreenBackground(p.screen));
    MenuModel main;
    main.comment = "Menu 2: the orders";
    main.id = 2;
    main.kind = 2;
    main.sprite = p.mainBackground;
    main.name = "Orders";
    for (int i = 1; i <= kMainItems; ++i) {
        MenuItemModel it = PictureEntry(i, 3 * i - 2, kMainHelp[i - 1], p.hoverFrame);
        if (i == 10) it.enabled = 0;   // only while the mission may be ended
        main.items.push_back(it);
    }
    f.menus.push_back(main);
    const char* const* help[4] = {kMoveHelp, kActionHelp, kMoreHelp, kVehicleHelp};
    const int counts[4] = {3, 8, 8, 4};
    const char* names[4] = {"Move type", "Actions", "More actions", "Vehicle"};
    for (int m = 0; m < 4; ++m) {
        MenuModel sub;
        sub.comment = std::string("Menu ") + std::to_string(m + 3) + ": " + names[m];
        sub.id = m + 3;
        sub.kind = 2;
        sub.shown = 0;
        sub.sprite = p.subBackground;
        sub.name = names[m];
        for (int i = 0; i < counts[m]; ++i)
            sub.items.push_back(PictureEntry(i + 1, p.subFirst[m] + 2 * i, help[m][i], p.hoverFrame));
        f.menus.push_back(sub);
    }
    return f;
}

MenuFileModel DirMenuFile(const PopupSheet& p, int count) {
    const int text = Shade(Ramp::Sand, 14), hover = Shade(Ramp::Yellow, 14);
    MenuFileModel f = TacticalFile("DirMenu.mnu", count);
    f.menus.push_back(NoBackground());
    MenuModel dir;
    dir.comment = "Menu 2: the eight facings, 0 up the screen, clockwise";
    dir.id = 2;
    dir.kind = 2;
    dir.sprite = p.dirBackground;
    dir.name = "Facing";
    // At the middle of the 640 x 480 screen; larger screens move it by their margin.
    dir.x = (640 - 132) / 2;
    dir.y = (480 - 132) / 2;
    for (int d = 0; d < 8; ++d) dir.items.push_back(Entry(d + 1, p.dirFirst + 2 * d, kDirections[d], text, hover));
    f.menus.push_back(dir);
    return f;
}

// ---- The control panel's set and file -----------------------------------------------------------
// The panel's code addresses its pictures by number: minimap frames 1-10,
// zoom indicator 23-25, zoom buttons 26-31 (base, chosen), level marks
// 33-39, fire modes 50-58, action points 62-71 and 72-81 (negative),
// rounds 85-94, turn limit 98-107 and 111 (none), turn counter 112-121,
// health 123-139, weapons 151 + definition, 188 (empty hand), 189 (melee),
// spotted-enemy rows 198 + 2n, nation icons 231-235. The plates the items
// stand on take the numbers no field uses.
constexpr int kPanelSprites = 240;
constexpr int X0 = 440, Y0 = 4;
// The panel's plate (menu 2's picture) runs the whole height of the 640 x 480
// screen it is laid out for: its clip rectangle is that picture, so a shorter
// plate left strips of the map above and below the panel. The fields keep a
// margin of Y0 inside it.
constexpr Box kPanel{X0, 0, 200, 480};
// The chat window lies in a band across the panel that holds, while it is
// closed, only what it may cover: the level, zoom and turn rows (the levels
// have their keys too). The soldier's fields, the commands, the minimap and
// the spotted list stay in sight while the players talk.
constexpr Box kChatBox{X0 + 4, Y0 + 103, 192, 95};
constexpr Box kSpottedBox{X0 + 6, Y0 + 319, 188, 153};
constexpr int kSpottedWidth = 181;   // menu 3's picture: the rows and the scroll buttons
constexpr Box kMinimap{X0 + 8, Y0 + 4, 124, 96};
constexpr int kBandRow[3] = {Y0 + 117, Y0 + 143, Y0 + 169};   // levels, zoom, turn
constexpr int kSoldierTop = Y0 + 201;
enum Look { kPlate, kLit, kGrey, kField, kBar, kFrame, kIcon };
struct PanelPicture {
    Box box{X0 + 4, Y0 + 4, 4, 4};
    Look look = kField;
    std::string text;
    uint8_t ink = 0;
};

void EarthPlate(Sheet& s, const Box& b) { s.Plate(b, Shade(Ramp::Earth, 5), Shade(Ramp::Earth, 9), Shade(Ramp::Earth, 2)); }

void Paint(Sheet& s, const PanelPicture& p, int n) {
    const Box& b = p.box;
    switch (p.look) {
        case kPlate: EarthPlate(s, b); break;
        case kLit: s.Plate(b, Shade(Ramp::Olive, 8), Shade(Ramp::Yellow, 11), Shade(Ramp::Olive, 2)); break;
        case kGrey: s.Plate(b, Shade(Ramp::Grey, 8), Shade(Ramp::Grey, 12), Shade(Ramp::Grey, 4)); break;
        case kField: s.Fill(b, Shade(Ramp::Grey, 3)); break;
        case kBar: {
            // p.ink segments of 16 lit: green, then amber and red as they run out.
            s.Fill(b, Shade(Ramp::Grey, 2));
            const int lit = p.ink;
            const Ramp r = lit > 10 ? Ramp::Grass : lit > 5 ? Ramp::Fire : Ramp::Blood;
            for (int k = 0; k < lit; ++k) s.Fill({b.x + 1 + k * (b.w - 2) / 16, b.y + 1, (b.w - 2) / 16 - 1, b.h - 2},
                                                 Shade(r, 10));
            return;
        }
        case kFrame: s.Frame(b, 2, Shade(p.ink % 2 ? Ramp::Olive : Ramp::Yellow, 6 + p.ink / 2)); return;
        case kIcon: s.Plate(b, Shade(Ramp::Stone, 6), Shade(Ramp::Stone, 11), Shade(Ramp::Stone, 2)); break;
    }
    (void)n;
    Label(s, b, p.text, p.ink);
}

// The commands stand in a column beside the minimap.
Box CommandBox(int k) { return {X0 + 136, Y0 + 4 + 24 * k, 56, 20}; }
constexpr Box kLevelLabel{X0 + 8, kBandRow[0], 36, 16};
Box LevelBox(int k) { return {X0 + 46 + 21 * k, kBandRow[0], 20, 16}; }
Box ZoomBox(int k) { return {X0 + 8 + 32 * k, kBandRow[1], 30, 16}; }
constexpr Box kZoomIndicator{X0 + 106, kBandRow[1], 86, 16};
constexpr Box kTurnLabel{X0 + 8, kBandRow[2], 46, 16};
Box TurnBox(int k) { return {X0 + 56 + 13 * k, kBandRow[2], 12, 16}; }
constexpr Box kLimitLabel{X0 + 98, kBandRow[2], 40, 16};
Box LimitBox(int k) { return {X0 + 140 + 13 * k, kBandRow[2], 12, 16}; }
constexpr Box kPortrait{X0 + 8, kSoldierTop, 44, 52};
constexpr Box kName{X0 + 56, kSoldierTop, 136, 16};
constexpr Box kHealth{X0 + 56, kSoldierTop + 20, 136, 10};
constexpr Box kApLabel{X0 + 56, kSoldierTop + 34, 22, 16};
Box ApBox(int k) { return {X0 + 80 + 13 * k, kSoldierTop + 34, 12, 16}; }       // tens, units
constexpr Box kRoundsLabel{X0 + 110, kSoldierTop + 34, 40, 16};
Box RoundsBox(int k) { return {X0 + 152 + 13 * k, kSoldierTop + 34, 12, 16}; }  // hundreds, tens, units
constexpr Box kPenaltyTrack{X0 + 80, kSoldierTop + 55, 96, 8};
constexpr Box kWeapon{X0 + 8, kSoldierTop + 55, 64, 25};
constexpr Box kSwap{X0 + 80, kSoldierTop + 63, 60, 17};
Box ModeBox(int k) { return {X0 + 8 + 62 * k, kSoldierTop + 82, 58, 16}; }       // single, mode, auto
// The fire fields: the game lights item 46 while the weapon in hand fires
// bursts and item 48 while it fires single shots; item 47 switches between
// them. Each has three faces from its first: dim, lit, unavailable.
struct FireField {
    int item, firstFace, box;
    const char* label;
    const char* help;
};
constexpr FireField kFireFields[3] = {{46, 53, 2, "Auto", "Automatic fire"},
                                      {47, 56, 1, "Mode", "Switch the fire mode"},
                                      {48, 50, 0, "Single", "Single shots"}};
Box LowerBox(int k) { return {X0 + 8 + 62 * k, kSoldierTop + 100, 58, 16}; }     // record, facing, chat
// A list row holds one line of the list font (its cells are 15 pixels high).
constexpr int kListRow = 15;
Box RowBox(int r) { return {kSpottedBox.x + 16, kSpottedBox.y + 2 + kListRow * r, 148, kListRow}; }
Box ScrollBox(int k) { return {kSpottedBox.x + kSpottedWidth - 16, kSpottedBox.y + 2 + (10 * kListRow - 16) * k, 16, 16}; }
Box ChatRow(int r) { return {kChatBox.x + 3, kChatBox.y + 2 + kListRow * r, 168, kListRow}; }
Box ChatScroll(int k) { return {kChatBox.x + 173, kChatBox.y + 2 + (5 * kListRow - 16) * k, 16, 16}; }
constexpr Box kChatEntry{kChatBox.x + 3, kChatBox.y + 2 + 5 * kListRow + 2, kChatBox.w - 6, 15};

struct PanelNumbers {
    int levelBase[7], zoomIndicator, command[4], portrait, name, health, ap[2], rounds[3],
        penaltyTrack, penaltyThumb, weapon, swap, turn[3], limit[3], lower[3], scroll[2],
        chatRow[5], chatScroll[2], chatEntry, modeBase[3], screen;
};

std::vector<PanelPicture> PanelPictures(PanelNumbers* nums) {
    std::vector<PanelPicture> pic(kPanelSprites);
    const uint8_t ink = Shade(Ramp::Sand, 15), lit = Shade(Ramp::Yellow, 15), grey = Shade(Ramp::Grey, 18);
    const uint8_t red = Shade(Ramp::Blood, 15);
    pic[0] = {kPanel, kPlate, "", 0};
    pic[0].look = kPlate;
    for (int n = 1; n <= 10; ++n) pic[size_t(n)] = {kMinimap, kFrame, "", uint8_t(n)};
    // Menu 3's own picture is the list's well with its left edge: a menu
    // takes clicks only inside its picture, so it spans the rows and the
    // scroll buttons. Its width also sets where the slide starts: the travel
    // (200 - 181 - 7 = 12 pixels) divides into the 12 steps with nothing
    // left over, so the panel comes to rest at its own place.
    pic[11] = {{kSpottedBox.x, kSpottedBox.y, kSpottedWidth, kSpottedBox.h}, kField, "", 0};
    pic[12] = {kChatBox, kField, "", 0};
    static const char* kZoom[3] = {"1/4", "1/2", "1/1"};
    for (int k = 0; k < 3; ++k) {
        pic[size_t(23 + k)] = {kZoomIndicator, kField, std::string("Zoom ") + kZoom[k], ink};
        pic[size_t(26 + 2 * k)] = {ZoomBox(k), kPlate, kZoom[k], ink};
        pic[size_t(27 + 2 * k)] = {ZoomBox(k), kLit, kZoom[k], lit};
    }
    for (int k = 0; k < 7; ++k) pic[size_t(33 + k)] = {LevelBox(k), kLit, std::to_string(k), lit};
    for (const FireField& f : kFireFields) {
        const Box b = ModeBox(f.box);
        pic[size_t(f.firstFace)] = {b, kPlate, f.label, ink};
        pic[size_t(f.firstFace + 1)] = {b, kLit, f.label, lit};
        pic[size_t(f.firstFace + 2)] = {b, kGrey, f.label, grey};
    }
    for (int d = 0; d < 10; ++d) {
        const std::string t = std::to_string(d);
        pic[size_t(62 + d)] = {ApBox(0), kField, t, ink};
        pic[size_t(72 + d)] = {ApBox(0), kField, t, red};
        pic[size_t(85 + d)] = {RoundsBox(0), kField, t, ink};
        pic[size_t(98 + d)] = {LimitBox(0), kField, t, ink};
        pic[size_t(112 + d)] = {TurnBox(0), kField, t, ink};
    }
    pic[111] = {LimitBox(0), kField, "-", ink};
    for (int b = 0; b <= 16; ++b) pic[size_t(123 + b)] = {kHealth, kBar, "", uint8_t(b)};
    for (int d = 0; d < 37; ++d) pic[size_t(151 + d)] = {kWeapon, kIcon, "Gun " + std::to_string(d), ink};
    pic[188] = {kWeapon, kField, "Empty", grey};
    pic[189] = {kWeapon, kIcon, "Melee", ink};
    for (int r = 0; r < 10; ++r) {
        pic[size_t(198 + 2 * r)] = {RowBox(r), kField, "", 0};
        pic[size_t(199 + 2 * r)] = {RowBox(r), kLit, "", 0};
    }
    // In the order of the nationality bits 1, 2, 4, 8 and 16.
    static const char* kNations[5] = {"US", "DE", "NEU", "FR", "IT"};
    for (int k = 0; k < 5; ++k) pic[size_t(231 + k)] = {{kSpottedBox.x + 18, kSpottedBox.y + 3, 28, 13}, kIcon, kNations[k], lit};
    // The plates the items stand on, in the numbers no field uses.
    static const int kFree[] = {13,  14,  15,  16,  17,  18,  19,  20,  21,  22,  32,  40,  41,  42,  43,  44,  45,
                                46,  47,  48,  49,  59,  60,  61,  82,  83,  84,  95,  96,  97,  108, 109, 110, 122,
                                140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 190, 191, 192, 193, 194, 195,
                                196, 197, 218, 219, 220, 221, 222, 223, 224, 225, 226, 227, 228, 229, 230, 236, 237};
    size_t used = 0;
    auto plate = [&](const Box& b, Look look, const std::string& text, uint8_t colour) {
        const int n = kFree[used++];
        pic[size_t(n)] = {b, look, text, colour};
        return n;
    };
    for (int k = 0; k < 7; ++k) nums->levelBase[k] = plate(LevelBox(k), kPlate, std::to_string(k), ink);
    nums->zoomIndicator = plate(kZoomIndicator, kField, "", 0);
    static const char* kCommands[4] = {"Save", "Map", "Book", "Menu"};
    for (int k = 0; k < 4; ++k) {
        // A button's looks follow each other: up, pressed, unavailable.
        nums->command[k] = plate(CommandBox(k), kPlate, kCommands[k], ink);
        plate(CommandBox(k), kLit, kCommands[k], lit);
        plate(CommandBox(k), kGrey, kCommands[k], grey);
    }
    nums->portrait = plate(kPortrait, kField, "", 0);
    nums->name = plate(kName, kField, "", 0);
    nums->health = plate(kHealth, kField, "", 0);
    for (int k = 0; k < 2; ++k) nums->ap[k] = plate(ApBox(k), kField, "", 0);
    for (int k = 0; k < 3; ++k) nums->rounds[k] = plate(RoundsBox(k), kField, "", 0);
    nums->penaltyTrack = plate(kPenaltyTrack, kField, "", 0);
    nums->penaltyThumb = plate({kPenaltyTrack.x, kPenaltyTrack.y, 8, 8}, kLit, "", 0);
    nums->weapon = plate(kWeapon, kField, "", 0);
    nums->swap = plate(kSwap, kPlate, "Swap", ink);
    plate(kSwap, kLit, "Swap", lit);
    for (int k = 0; k < 3; ++k) nums->turn[k] = plate(TurnBox(k), kField, "", 0);
    for (int k = 0; k < 3; ++k) nums->limit[k] = plate(LimitBox(k), kField, "", 0);
    static const char* kLower[3] = {"Record", "Facing", "Chat"};
    for (int k = 0; k < 3; ++k) {
        nums->lower[k] = plate(LowerBox(k), kPlate, kLower[k], ink);
        plate(LowerBox(k), kLit, kLower[k], lit);
    }
    for (int k = 0; k < 3; ++k) nums->modeBase[k] = plate(ModeBox(k), kField, "", 0);
    // Scroll buttons, chat rows and the entry field share what is left.
    nums->scroll[0] = plate(ScrollBox(0), kPlate, "^", ink);
    nums->scroll[1] = plate(ScrollBox(1), kPlate, "v", ink);
    for (int r = 0; r < 5; ++r) nums->chatRow[r] = plate(ChatRow(r), kField, "", 0);
    nums->chatScroll[0] = plate(ChatScroll(0), kPlate, "^", ink);
    nums->chatScroll[1] = plate(ChatScroll(1), kPlate, "v", ink);
    nums->chatEntry = plate(kChatEntry, kField, "", 0);
    return pic;
}

Bytes PanelSheet(PanelNumbers* nums) {
    Sheet s(kLargestScreenWidth, kLargestScreenHeight);
    bool ok = true;
    const std::vector<PanelPicture> pic = PanelPictures(nums);
    const uint8_t ink = Shade(Ramp::Sand, 15);
    for (int n = 0; n < kPanelSprites; ++n) {
        Paint(s, pic[size_t(n)], n);
        if (n == 0) {
            // The fields' names and the list's well are part of the panel's plate.
            s.Fill({kSpottedBox.x + 13, kSpottedBox.y, kSpottedBox.w - 13, kSpottedBox.h}, Shade(Ramp::Grey, 3));
            Label(s, kApLabel, "AP", ink);
            Label(s, kRoundsLabel, "Rnds", ink);
            Label(s, kTurnLabel, "Turn", ink);
            Label(s, kLimitLabel, "Limit", ink);
            Label(s, kLevelLabel, "Level", ink);
        }
        // The list's left edge on menu 3's well.
        if (n == 11) EarthPlate(s, {kSpottedBox.x, kSpottedBox.y, 13, kSpottedBox.h});
        ok = ok && s.Add(pic[size_t(n)].box);
    }
    // Menu 1's clear picture of the whole screen follows the numbered ones.
    nums->screen = s.Count();
    ok = ok && s.Add({0, 0, kLargestScreenWidth, kLargestScreenHeight});
    return ok ? s.Finish() : Bytes{};
}

// A field: its own plate (where it stands, and what answers the mouse),
// the picture the code sets centred on it.
MenuItemModel Field(int id, int base, int face) {
    MenuItemModel i = Item(id, 220, 2, 1, face, 0, -1, -1, -1, 0, base, "");
    i.animRun = 0;
    return i;
}

// A button whose looks carry its label; its text is the help shown while
// the pointer rests on it.
MenuItemModel Button(int id, int face, const std::string& help) {
    return Item(id, 3, 2, 1, face, 0, -1, -1, -1, help.empty() ? 0 : 1, face, help);
}

MenuItemModel Helped(MenuItemModel i, const std::string& help) {
    i.text = help;
    i.hoverHelp = 1;
    return i;
}

MenuFileModel IntrFaceFile(const PanelNumbers& n, int count) {
    const int text = Shade(Ramp::Sand, 15);
    MenuFileModel f = TacticalFile("IntrFace.mnu", count);
    f.fonts = {"fnmenu14", "fn11numb"};
    f.menus.push_back(ClearScreenBackground(n.screen));
    MenuModel panel = NewMenu(2, 2, 0, "Panel", "Menu 2: the control panel");
    // The minimap. A help box that reaches the screen's edge is pulled back
    // left and kept on the panel, clear of the map view whose repainted
    // frames would cut it off; a text wider than the panel cannot fit, so
    // the panel's help texts are kept short.
    panel.items.push_back(Helped(Item(1, 70, 1, 1, -1, 0, text, -1, -1, 0, 1, ""), "Click to look there"));
    static const char* kCommandHelp[4] = {"Save the game", "The overview map", "The mission book", "The game menu"};
    for (int k = 0; k < 4; ++k) panel.items.push_back(Button(2 + k, n.command[k], kCommandHelp[k]));
    for (int k = 0; k < 7; ++k)
        panel.items.push_back(Helped(Field(10 + k, n.levelBase[k], -1), "Show level " + std::to_string(k)));
    static const char* kZoomHelp[3] = {"Zoom out to a quarter", "Zoom to half size", "Full size"};
    for (int k = 0; k < 3; ++k) panel.items.push_back(Helped(Field(17 + k, 26 + 2 * k, -1), kZoomHelp[k]));
    panel.items.push_back(Field(20, n.zoomIndicator, 25));
    panel.items.push_back(Button(21, n.swap, "Swap the weapon held"));
    panel.items.push_back(Helped(Field(22, n.weapon, 188), "The weapon in hand"));
    for (int k = 0; k < 3; ++k) panel.items.push_back(Helped(Field(23 + k, n.rounds[k], -1), "Rounds left"));
    MenuItemModel portrait = Field(26, n.portrait, -1);
    portrait.colour = Shade(Ramp::Blood, 15);
    panel.items.push_back(portrait);
    panel.items.push_back(Helped(Field(27, n.health, 139), "Health"));
    panel.items.push_back(Helped(Field(28, n.ap[1], 62), "Action points left"));
    panel.items.push_back(Helped(Field(29, n.ap[0], 62), "Action points left"));
    for (int k = 0; k < 3; ++k) panel.items.push_back(Helped(Field(30 + k, n.limit[k], 111), "The last turn"));
    for (int k = 0; k < 3; ++k) panel.items.push_back(Helped(Field(33 + k, n.turn[k], 112), "The turn"));
    MenuItemModel gauge = Item(45, 230, 2, 1, n.penaltyThumb, 0, -1, -1, -1, 0, n.penaltyTrack, "");
    panel.items.push_back(gauge);
    for (const FireField& f : kFireFields)
        panel.items.push_back(Helped(Field(f.item, n.modeBase[f.box], f.firstFace + 2), f.help));
    panel.items.push_back(Button(50, n.lower[0], "The soldier's record"));
    MenuItemModel name = Item(51, 50, 2, 1, n.name, 0, Shade(Ramp::Yellow, 15), -1, 1, 0, n.name, "");
    panel.items.push_back(name);
    panel.items.push_back(Button(52, n.lower[1], "Turn the soldier"));
    f.menus.push_back(panel);

    MenuModel spotted = NewMenu(3, 2, 11, "Spotted", "Menu 3: the enemies the selected soldier sees (list 3)");
    for (int r = 0; r < 10; ++r) {
        MenuItemModel row = Item(r + 1, 41, 2, 1, -1, 0, 246, -1, 1, 0, 198 + 2 * r, "");
        spotted.items.push_back(row);
    }
    spotted.items.push_back(Button(20, n.scroll[0], "Scroll up"));
    spotted.items.push_back(Button(21, n.scroll[1], "Scroll down"));
    f.menus.push_back(spotted);

    MenuModel sw = NewMenu(4, 2, -1, "Chat switch", "Menu 4: 53 opens the chat window (network games)");
    sw.items.push_back(Button(53, n.lower[2], "Talk to the other players"));
    f.menus.push_back(sw);

    MenuModel chat = NewMenu(600, 2, 12, "Chat", "Menu 600: the message list (list 600) and the chat entry", 0);
    for (int r = 0; r < 5; ++r) chat.items.push_back(Item(r + 1, 41, 2, 1, -1, 0, 249, -1, 0, 0, n.chatRow[r], ""));
    chat.items.push_back(Button(6, n.chatScroll[0], "Scroll up"));
    chat.items.push_back(Button(7, n.chatScroll[1], "Scroll down"));
    chat.items.push_back(Item(9, 100, 2, 1, -1, 0, 246, -1, 0, 0, n.chatEntry, ""));
    f.menus.push_back(chat);
    return f;
}

bool AddChecked(std::vector<NamedFile>* out, const MenuFileModel& f, int count) {
    std::string problem;
    if (!CheckMenuFile(f, count, &problem)) {
        std::fprintf(stderr, "mkdata: %s\n", problem.c_str());
        return false;
    }
    const std::string text = MenuFileText(f);
    out->push_back({"Menu/" + f.name, Bytes(text.begin(), text.end())});
    return true;
}

}  // namespace

Bytes PopMenuSet() { return MakePopupSheet().set; }

Bytes InterfaceSet() {
    PanelNumbers numbers{};
    return PanelSheet(&numbers);
}

bool MakeTacticalMenus(std::vector<NamedFile>* out) {
    const PopupSheet popup = MakePopupSheet();
    PanelNumbers numbers{};
    const Bytes panel = PanelSheet(&numbers);
    if (popup.set.empty() || panel.empty()) return false;
    const int popupCount = SheetSpriteCount(popup.set), panelCount = SheetSpriteCount(panel);
    return AddChecked(out, PopMenuFile(popup, popupCount), popupCount) &&
           AddChecked(out, DirMenuFile(popup, popupCount), popupCount) &&
           AddChecked(out, IntrFaceFile(numbers, panelCount), panelCount);
}

}  // namespace mkdata
