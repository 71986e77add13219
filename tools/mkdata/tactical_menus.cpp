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

MenuItemModel Entry(int id, int sprite, const std::string& text, int colour, int hover) {
    // The second sprite holds the base look the code shifts and marks from.
    MenuItemModel i = Item(id, 50, 1, text.empty() ? 0 : 1, sprite, 0, colour, hover, -1, 0, sprite, text);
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

// ---- The popup's set and files ----------------------------------------------------------------
struct PopupSheet {
    Bytes set;
    int mainBackground = 0, subBackground = 0, subFirst[4] = {}, dirBackground = 0, dirFirst = 0;
};

PopupSheet MakePopupSheet() {
    PopupSheet out;
    Sheet s;
    bool ok = true;
    const int mainH = kMainItems * kRow + 8;
    // 0: the main menu's plate.
    s.Plate({0, 0, 120, mainH}, Shade(Ramp::Olive, 3), Shade(Ramp::Olive, 8), Shade(Ramp::Olive, 1));
    ok = ok && s.Add({0, 0, 120, mainH});
    for (int i = 0; i < kMainItems; ++i) {
        const Box b{4, 4 + kRow * i, kItemW, kItemH};
        s.Plate(b, Shade(Ramp::Earth, 5), Shade(Ramp::Earth, 9), Shade(Ramp::Earth, 2));
        ok = ok && s.Add(b);
        s.Plate(b, Shade(Ramp::Yellow, 6), Shade(Ramp::Yellow, 11), Shade(Ramp::Yellow, 2));
        ok = ok && s.Add(b);
        s.Plate(b, Shade(Ramp::Grey, 6), Shade(Ramp::Grey, 9), Shade(Ramp::Grey, 3));
        ok = ok && s.Add(b);
    }
    // The sub-menus' plate, beside the main menu.
    out.subBackground = s.Count();
    s.Plate({120, 0, 120, 8 * kRow + 8}, Shade(Ramp::FieldGrey, 3), Shade(Ramp::FieldGrey, 8),
            Shade(Ramp::FieldGrey, 1));
    ok = ok && s.Add({120, 0, 120, 8 * kRow + 8});
    const int counts[4] = {3, 8, 8, 4};
    for (int m = 0; m < 4; ++m) {
        out.subFirst[m] = s.Count();
        for (int i = 0; i < counts[m]; ++i) {
            const Box b{124, 4 + kRow * i, kItemW, kItemH};
            s.Plate(b, Shade(Ramp::Earth, 5), Shade(Ramp::Earth, 9), Shade(Ramp::Earth, 2));
            ok = ok && s.Add(b);
            s.Plate(b, Shade(Ramp::Yellow, 6), Shade(Ramp::Yellow, 11), Shade(Ramp::Yellow, 2));
            ok = ok && s.Add(b);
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
    if (ok) out.set = s.Finish();
    return out;
}

MenuFileModel PopMenuFile(const PopupSheet& p, int count) {
    const int text = Shade(Ramp::Sand, 14), hover = Shade(Ramp::Yellow, 14);
    MenuFileModel f = TacticalFile("PopMenu.mnu", count);
    f.menus.push_back(NoBackground());
    MenuModel main;
    main.comment = "Menu 2: the orders";
    main.id = 2;
    main.kind = 2;
    main.sprite = p.mainBackground;
    main.name = "Orders";
    for (int i = 1; i <= kMainItems; ++i) {
        MenuItemModel it = Entry(i, 3 * i - 2, kMainLabels[i - 1], text, hover);
        if (i == 10) it.enabled = 0;   // only while the mission may be ended
        main.items.push_back(it);
    }
    f.menus.push_back(main);
    const char* const* labels[4] = {kMoveLabels, kActionLabels, kMoreLabels, kVehicleLabels};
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
            sub.items.push_back(Entry(i + 1, p.subFirst[m] + 2 * i, labels[m][i], text, hover));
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
    for (int d = 0; d < 8; ++d) dir.items.push_back(Entry(d + 1, p.dirFirst + 2 * d, kDirections[d], text, hover));
    f.menus.push_back(dir);
    return f;
}

// ---- The control panel's set and file -----------------------------------------------------------
constexpr int kPanelSprites = 240;
// 133 wide: the slide of (133 - 18 - 7) / 12 steps brings it to rest flush with the right edge.
constexpr Box kPanel{507, 16, 133, 448};
constexpr Box kStrip{618, 16, 18, 448};

Bytes PanelSheet(int* menuButton) {
    Sheet s;
    bool ok = true;
    // 0: the panel's plate.
    s.Plate(kPanel, Shade(Ramp::FieldGrey, 3), Shade(Ramp::FieldGrey, 8), Shade(Ramp::FieldGrey, 1));
    s.Frame({kPanel.x + 8, kPanel.y + 8, 117, 96}, 1, Shade(Ramp::FieldGrey, 10));
    ok = ok && s.Add(kPanel);
    // 1-10: the minimap frame looks (by the minimap's size), all framing the minimap field.
    for (int n = 1; n <= 10; ++n) {
        s.Frame({kPanel.x + 8, kPanel.y + 8, 117, 96}, 2, Shade(n % 2 ? Ramp::Olive : Ramp::Yellow, 6 + n / 2));
        ok = ok && s.Add({kPanel.x + 8, kPanel.y + 8, 117, 96});
    }
    // 11: the handle strip that stays in view when the panel is out.
    s.Plate(kStrip, Shade(Ramp::Olive, 4), Shade(Ramp::Olive, 9), Shade(Ramp::Olive, 1));
    ok = ok && s.Add(kStrip);
    // 12-14: the game-menu button, up, pressed, disabled.
    const Box button{kPanel.x + 10, kPanel.y + 400, 100, 28};
    *menuButton = s.Count();
    s.Plate(button, Shade(Ramp::Earth, 5), Shade(Ramp::Earth, 9), Shade(Ramp::Earth, 2));
    ok = ok && s.Add(button);
    s.Plate(button, Shade(Ramp::Earth, 3), Shade(Ramp::Earth, 0), Shade(Ramp::Earth, 7));
    ok = ok && s.Add(button);
    s.Plate(button, Shade(Ramp::Grey, 6), Shade(Ramp::Grey, 9), Shade(Ramp::Grey, 3));
    ok = ok && s.Add(button);
    // The fields' pictures (digits, gauges, weapons) the panel's fields draw
    // from: small numbered plates inside the panel, one a sprite.
    while (s.Count() < kPanelSprites) {
        const int n = s.Count();
        const Box b{kPanel.x + 10 + (n % 10) * 12, kPanel.y + 120 + (n / 10 % 20) * 12, 10, 10};
        s.Plate(b, Shade(Ramp::Stone, 3 + n % 5), Shade(Ramp::Stone, 9), Shade(Ramp::Stone, 1));
        ok = ok && s.Add(b);
    }
    return ok ? s.Finish() : Bytes{};
}

MenuFileModel IntrFaceFile(int menuButton, int count) {
    const int text = Shade(Ramp::Sand, 14), hover = Shade(Ramp::Yellow, 14);
    MenuFileModel f = TacticalFile("IntrFace.mnu", count);
    f.menus.push_back(NoBackground());
    MenuModel panel;
    panel.comment = "Menu 2: the control panel";
    panel.id = 2;
    panel.kind = 2;
    panel.sprite = 0;
    panel.name = "Panel";
    MenuItemModel minimap = Item(1, 70, 1, 1, -1, 0, text, hover, -1, 0, 1, "");
    panel.items.push_back(minimap);
    for (int i = 2; i <= 4; ++i) {
        MenuItemModel filler = Item(i, 70, 1, 0, -1, 0, text, hover, -1, 0, 1, "");
        panel.items.push_back(filler);
    }
    panel.items.push_back(Entry(5, menuButton, "Game menu", text, hover));
    f.menus.push_back(panel);
    MenuModel strip;
    strip.comment = "Menu 3: the handle strip";
    strip.id = 3;
    strip.kind = 2;
    strip.sprite = 11;
    strip.name = "Strip";
    f.menus.push_back(strip);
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
    int button = 0;
    return PanelSheet(&button);
}

bool MakeTacticalMenus(std::vector<NamedFile>* out) {
    const PopupSheet popup = MakePopupSheet();
    int button = 0;
    const Bytes panel = PanelSheet(&button);
    if (popup.set.empty() || panel.empty()) return false;
    const int popupCount = SheetSpriteCount(popup.set), panelCount = SheetSpriteCount(panel);
    return AddChecked(out, PopMenuFile(popup, popupCount), popupCount) &&
           AddChecked(out, DirMenuFile(popup, popupCount), popupCount) &&
           AddChecked(out, IntrFaceFile(button, panelCount), panelCount);
}

}  // namespace mkdata
