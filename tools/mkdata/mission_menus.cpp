// The menus of the mission's small screens: the mission book with its pages,
// the fifteen overhead maps, the support request, grenade and charge menus
// and the hidden-movement screen. Sprite numbers the game addresses are
// kept in place by padding; every other picture is cut where it stands on
// the 640 x 480 screen.
#include <algorithm>
#include <string>
#include <vector>

#include "map/cells.h"
#include "mkdata/menu_sheet.h"
#include "mkdata/mkdata.h"
#include "mkdata/sites.h"

namespace mkdata {
namespace {

// A sheet with the numbering helpers the screens here share.
class Cutter {
public:
    int Add(const Box& b) {
        const int n = s_.Count();
        ok_ = s_.Add(b) && ok_;
        return n;
    }
    int Plate(const Box& b, Ramp ramp, int level) {
        s_.Plate(b, Shade(ramp, level), Shade(ramp, level + 5), Shade(ramp, level - 3));
        return Add(b);
    }
    // Up, pressed and switched-off looks in place; the first one's number.
    int Button(const Box& b, Ramp ramp) {
        const int first = Plate(b, ramp, 5);
        Plate(b, ramp, 2);
        Plate(b, Ramp::Grey, 8);
        return first;
    }
    // A plate and its chosen look (a yellow frame inside).
    int Choice(const Box& b, Ramp ramp, int level) {
        const int first = Plate(b, ramp, level);
        s_.Plate(b, Shade(ramp, level + 2), Shade(Ramp::Yellow, 13), Shade(Ramp::Yellow, 8));
        s_.Frame({b.x + 3, b.y + 3, b.w - 6, b.h - 6}, 1, Shade(Ramp::Yellow, 12));
        Add(b);
        return first;
    }
    void PadTo(int n) {
        while (s_.Count() < n) {
            s_.Fill({0, 0, 2, 2}, Shade(Ramp::Grey, 1));
            Add({0, 0, 2, 2});
        }
    }
    Sheet& canvas() { return s_; }
    int Count() const { return s_.Count(); }
    Bytes Finish(int expected) const { return ok_ && s_.Count() == expected ? s_.Finish() : Bytes{}; }

private:
    Sheet s_;
    bool ok_ = true;
};

int Dark() { return Shade(Ramp::Earth, 0); }
int Light() { return Shade(Ramp::Sand, 15); }
int Hover() { return Shade(Ramp::Yellow, 14); }

MenuItemModel Label(int id, int font, int sprite2, int colour, const std::string& text, int enabled = 1) {
    return Item(id, 61, font, enabled, -1, 0, colour, -1, 1, 0, sprite2, text);
}
// A button that vanishes when switched off (its second sprite names it).
MenuItemModel Button(int id, int sprite, const std::string& text, int hotKey = 0, int enabled = 1) {
    MenuItemModel i = Item(id, 50, 2, enabled, sprite, hotKey, Light(), Hover(), -1, 0, sprite, text);
    i.clickSound = 1;
    return i;
}
// A plate whose look the code changes: sprite -1 is its normal look, the
// second sprite + 1 its chosen look.
MenuItemModel Choice(int id, int base, int colour, const std::string& text, int enabled = 1) {
    return Item(id, 60, 2, enabled, -1, 0, colour, -1, 1, 0, base, text);
}
MenuModel Overlay() {
    // Nothing of its own: the screen underneath shows around the menu.
    return NewMenu(1, 0, -1, "Under", "Menu 1: the saved screen shows through");
}

// ---- The mission book -------------------------------------------------------------------
// The open book: two pages with the fold at the middle; the rows of text
// stand on the left page only, so no line runs across the fold.
const Box kPage{20, 36, 600, 404};
Box RowBox(int k) { return Box{44, 96 + 30 * k, 256, 28}; }

MenuScreen MissionBook() {
    Cutter c;
    Sheet& s = c.canvas();
    // 0: the desk.
    for (int y = 0; y < 480; ++y) s.Fill({0, y, 640, 1}, Shade(Ramp::Earth, 2 + (y / 24) % 2));
    c.Add({0, 0, 640, 480});
    // 1-3: the closed book, its title and the hint.
    const Box cover{140, 40, 360, 400};
    s.Plate(cover, Shade(Ramp::Blood, 3), Shade(Ramp::Blood, 7), Shade(Ramp::Blood, 0));
    s.Frame({cover.x + 14, cover.y + 14, cover.w - 28, cover.h - 28}, 2, Shade(Ramp::Fire, 10));
    c.Add(cover);
    const int coverTitle = c.Plate({190, 130, 260, 48}, Ramp::Sand, 12);
    const int coverHint = c.Plate({210, 370, 220, 30}, Ramp::Sand, 10);
    // 4: the open page, 5 its title plate, 6-13 the rows.
    s.Plate(kPage, Shade(Ramp::Sand, 13), Shade(Ramp::Sand, 15), Shade(Ramp::Sand, 7));
    s.Fill({kPage.x + kPage.w / 2 - 1, kPage.y + 4, 2, kPage.h - 8}, Shade(Ramp::Sand, 9));
    const int page = c.Add(kPage);
    const int title = c.Plate({50, 50, 260, 32}, Ramp::Sand, 10);
    int rows[8];
    for (int k = 0; k < 8; ++k) {
        const Box b = RowBox(k);
        s.Fill(b, Shade(Ramp::Sand, 14));
        s.Fill({b.x, b.y + b.h - 1, b.w, 1}, Shade(Ramp::Sand, 9));
        rows[k] = c.Add(b);
    }
    // 14-16 close, 17-25 the tabs at the top of the page.
    const int close = c.Button({500, 398, 100, 30}, Ramp::Olive);
    // Wide enough for "Objectives" in the page's font.
    const int tabs[3] = {c.Button({330, 48, 92, 32}, Ramp::Sky), c.Button({426, 48, 92, 32}, Ramp::Olive),
                         c.Button({522, 48, 92, 32}, Ramp::Grass)};
    // 26-28: the ribbons below the book (weather, mission, objectives).
    const int ribbons[3] = {c.Plate({200, 440, 14, 34}, Ramp::Sky, 6), c.Plate({224, 440, 14, 34}, Ramp::Olive, 6),
                            c.Plate({248, 440, 14, 34}, Ramp::Grass, 6)};
    // 29: the weather picture's plate; 31-34 the weather pictures.
    const Box sky{330, 110, 120, 120};
    const int icon = c.Plate(sky, Ramp::Sand, 11);
    c.PadTo(31);
    const Box art{340, 120, 100, 100};
    s.Fill(art, Shade(Ramp::Sky, 13));   // clear: a sun
    s.Fill({365, 145, 50, 50}, Shade(Ramp::Fire, 14));
    c.Add(art);
    s.Fill(art, Shade(Ramp::Grey, 8));   // storm: a dark cloud and a bolt
    s.Fill({350, 135, 80, 36}, Shade(Ramp::Grey, 3));
    for (int k = 0; k < 30; ++k) s.Fill({395 - k / 3, 171 + k, 6, 1}, Shade(Ramp::Yellow, 15));
    c.Add(art);
    s.Fill(art, Shade(Ramp::Sky, 7));    // rain: a cloud and falling drops
    s.Fill({350, 135, 80, 36}, Shade(Ramp::Grey, 12));
    for (int k = 0; k < 6; ++k) s.Fill({356 + 12 * k, 180 + (k % 2) * 10, 2, 18}, Shade(Ramp::Water, 12));
    c.Add(art);
    s.Fill(art, Shade(Ramp::Sky, 10));   // snow: a cloud and flakes
    s.Fill({350, 135, 80, 36}, Shade(Ramp::Grey, 20));
    for (int k = 0; k < 8; ++k) s.Fill({352 + 10 * k, 182 + (k % 3) * 10, 4, 4}, Shade(Ramp::Grey, 31));
    c.Add(art);
    // 35-40: the scroll buttons, 41-48 the weather rows' plates.
    const int up = c.Button({540, 96, 60, 28}, Ramp::Olive);
    const int down = c.Button({540, 306, 60, 28}, Ramp::Olive);
    int kinds[4], chances[4];
    for (int k = 0; k < 4; ++k) kinds[k] = c.Plate({50, 110 + 40 * k, 130, 32}, Ramp::Sand, 11);
    for (int k = 0; k < 4; ++k) chances[k] = c.Plate({190, 110 + 40 * k, 90, 32}, Ramp::Sand, 12);

    MenuScreen out;
    MenuFileModel& f = out.file;
    f = NewFile("LFNBook.mnu", "LFNBOOK.OBJ");
    f.defaultColour = Dark();
    f.menus.push_back(NewMenu(1, 0, 0, "Desk", "Menu 1: the desk"));
    MenuModel closed = NewMenu(2, 2, 1, "Cover", "Menu 2: the closed book; any click opens it");
    closed.items.push_back(Label(1, 1, coverTitle, Dark(), "Mission Book"));
    closed.items.push_back(Label(2, 2, coverHint, Dark(), "Click to open"));
    closed.items.push_back(Item(3, 70, 2, 1, -1, 0, Dark(), -1, -1, 0, 1, ""));
    f.menus.push_back(closed);
    MenuModel ribbon = NewMenu(3, 2, -1, "Ribbons", "Menu 3: the pages' ribbons: 10 weather, 12 objectives");
    ribbon.items.push_back(Label(10, 2, ribbons[0], Dark(), ""));
    ribbon.items.push_back(Label(11, 2, ribbons[1], Dark(), ""));
    ribbon.items.push_back(Label(12, 2, ribbons[2], Dark(), "", 0));
    f.menus.push_back(ribbon);
    auto tabButtons = [&](MenuModel& m, bool objectivesShown) {
        m.items.push_back(Button(9, close, "Close", 1));
        m.items.push_back(Button(10, tabs[0], "Weather"));
        m.items.push_back(Button(11, tabs[1], "Mission"));
        m.items.push_back(Button(12, tabs[2], "Objectives", 0, objectivesShown ? 1 : 0));
    };
    MenuModel weather = NewMenu(4, 2, page, "Weather", "Menu 4: the weather page", 0);
    const char* kindNames[4] = {"Clear", "Storm", "Rain", "Snow"};
    for (int k = 0; k < 4; ++k) weather.items.push_back(Label(1 + k, 2, kinds[k], Dark(), kindNames[k]));
    weather.items.push_back(Choice(5, icon, Dark(), ""));
    tabButtons(weather, false);
    weather.items.push_back(Label(13, 1, title, Dark(), "Weather"));
    for (int k = 0; k < 4; ++k) weather.items.push_back(Label(15 + k, 2, chances[k], Dark(), "% 0"));
    f.menus.push_back(weather);
    for (int id : {5, 6}) {
        MenuModel m = NewMenu(id, 2, page, id == 5 ? "Mission" : "Objectives",
                              id == 5 ? "Menu 5: the mission page, list 5" : "Menu 6: the objectives page, list 6", 0);
        for (int k = 0; k < 8; ++k) m.items.push_back(Item(1 + k, 41, 2, 1, -1, 0, Dark(), -1, 0, 0, rows[k], ""));
        tabButtons(m, id == 6);
        m.items.push_back(Label(13, 1, title, Dark(), id == 5 ? "The Mission" : "Objectives"));
        m.items.push_back(Button(21, down, "More"));
        m.items.push_back(Button(22, up, "Back"));
        f.menus.push_back(m);
    }
    Address(&f, 2, {1});
    Address(&f, 3, {10, 12});
    Address(&f, 4, {5, 9, 10, 11, 12, 15, 16, 17, 18});
    Address(&f, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 21, 22});
    Address(&f, 6, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 21, 22});
    out.sheet = c.Finish(49);
    return out;
}

// ---- The overhead maps ------------------------------------------------------------------
// Each overhead map shows its stage's map from above, turned as the
// tactical view turns it: ground, roads, water and bridges, the buildings'
// walls and roofs, the blacked-out insides, crates, trees, hedges and wire.
// A cell is 16 x 8 pixels; outside the area the picture is the dark border
// the view shows there.
constexpr int kOverheadLeft = 280, kOverheadTop = 100;

uint8_t OverheadColour(const StageGround& g, int x, int y, int fx, int fy) {
    using namespace tiles;
    const MapCell& c = g.At(x, y, 0);
    const bool even = ((x + y) & 1) == 0;
    const uint16_t left = c.slot[1], right = c.slot[2], object = c.slot[3];
    auto wire = [](uint16_t slot) { return SlotIndex(slot) == kWire || SlotIndex(slot) == kCutWire; };
    // Walls run along the cell's x-min (left walls) and y-min (right walls) edges.
    if (SlotPresent(left) && fx < 2) return wire(left) ? Shade(Ramp::Grey, 10) : Shade(Ramp::Earth, 3);
    if (SlotPresent(right) && fy < 2) return wire(right) ? Shade(Ramp::Grey, 10) : Shade(Ramp::Earth, 3);
    if (SlotPresent(object)) {
        const bool tree = SlotSet(object) == kObjectSet && SlotIndex(object) == kTree;
        const int inset = tree ? 2 : 4;
        if (fx >= inset && fx < 16 - inset && fy >= inset && fy < 16 - inset)
            return tree ? Shade(Ramp::Grass, 2) : Shade(Ramp::Earth, 9);
    }
    if (c.layer == 0) return Shade(Ramp::Grey, 3);   // a blacked-out inside
    if (SlotPresent(g.At(x, y, 1).slot[0]) || SlotPresent(g.At(x, y, 2).slot[0]))
        return Shade(Ramp::Stone, 5);   // under a floor or a roof
    const int16_t ground = SlotPresent(c.slot[0]) ? SlotIndex(c.slot[0]) : -1;
    if (ground == kRoad) return Shade(Ramp::Stone, 9);
    if (ground == kWater) return Shade(Ramp::Water, even ? 7 : 8);
    if (ground == kPlanks) return Shade(Ramp::Earth, 10);
    if (ground >= kSlopeFirst && ground < kSlopeFirst + 8) return Shade(Ramp::Earth, 6 + (ground - kSlopeFirst) / 2);
    return Shade(Ramp::Grass, even ? 5 : 6);
}

void DrawOverheadArea(Sheet& s, const StageGround& g) {
    const MapBounds b = g.bounds;
    auto floorDiv = [](int a, int d) { return a >= 0 ? a / d : -((-a + d - 1) / d); };
    for (int py = 0; py < 480; ++py)
        for (int px = 0; px < 640; ++px) {
            // a = 16 (x - x_min), b = 16 (y - y_min), each with the fraction.
            const int u = px - kOverheadLeft, v = 2 * (py - kOverheadTop);
            const int a = u + v, bb = v - u;
            const int x = b.x_min + floorDiv(a, 16), y = b.y_min + floorDiv(bb, 16);
            const bool inside = x >= b.x_min && x < b.x_max && y >= b.y_min && y < b.y_max;
            s.Put(px, py, inside ? OverheadColour(g, x, y, a - 16 * floorDiv(a, 16), bb - 16 * floorDiv(bb, 16))
                                 : Shade(Ramp::Earth, 2));
        }
}

}  // namespace

void OverheadCellCentre(int x, int y, int* px, int* py) {
    const int rx = x - g_MapBounds.x_min, ry = y - g_MapBounds.y_min;
    *px = kOverheadLeft + 8 * (rx - ry);
    *py = kOverheadTop + 4 * (rx + ry) + 4;
}

namespace {

MenuScreen OverheadMap(int stage, const StageGround& ground) {
    Cutter c;
    Sheet& s = c.canvas();
    // 0: the mission area from above.
    DrawOverheadArea(s, ground);
    c.Add({0, 0, 640, 480});
    // 1: the title plate, 2 the hint plate.
    const int title = c.Plate({110, 10, 420, 34}, Ramp::Sand, 12);
    const int hint = c.Plate({150, 440, 340, 30}, Ramp::Sand, 12);
    MenuScreen out;
    MenuFileModel& f = out.file;
    const std::string n = std::to_string(stage + 1);
    f = NewFile("Overmap" + n + ".mnu", "OVERMAP" + n + ".OBJ");
    f.menus.push_back(NewMenu(1, 0, 0, "Area", "Menu 1: the mission area"));
    MenuModel labels = NewMenu(2, 2, -1, "Labels", "Menu 2: the map's labels; any click closes");
    labels.items.push_back(Label(1, 1, title, Dark(), "Mission " + n + " - overhead map"));
    labels.items.push_back(Label(2, 2, hint, Dark(), "Click or press M to return"));
    f.menus.push_back(labels);
    out.sheet = c.Finish(3);
    return out;
}

// ---- The support request ---------------------------------------------------------------
MenuScreen SupportMenu() {
    Cutter c;
    Sheet& s = c.canvas();
    const int panel = c.Plate({170, 80, 300, 320}, Ramp::FieldGrey, 3);   // 0
    const int title = c.Plate({190, 90, 260, 30}, Ramp::Sand, 12);      // 1
    // 2: the attacks label's plate; its text is drawn in the game's display
    // colour, so the plate is light.
    const int attacksPlate = c.Plate({190, 244, 260, 26}, Ramp::Sand, 13);
    const int spare = c.Plate({440, 84, 4, 4}, Ramp::FieldGrey, 3);   // 3: item 8, never shown
    c.PadTo(7);
    // 7-15: artillery, mortar, air: base, chosen, switched off.
    int types[3];
    for (int t = 0; t < 3; ++t) {
        const Box b{190, 130 + 36 * t, 130, 30};
        types[t] = c.Choice(b, Ramp::Olive, 4);
        c.Plate(b, Ramp::Grey, 8);
    }
    c.PadTo(18);
    // 18: the type indicator's plate, 19-21 its pictures.
    const Box show{332, 130, 118, 102};
    const int indicator = c.Plate(show, Ramp::Stone, 3);
    const Box pic{346, 140, 90, 82};
    s.Fill(pic, Shade(Ramp::Sky, 11));   // artillery: a gun barrel
    s.Fill({356, 196, 70, 14}, Shade(Ramp::FieldGrey, 4));
    for (int k = 0; k < 40; ++k) s.Fill({372 + k, 192 - k, 8, 6}, Shade(Ramp::FieldGrey, 2));
    c.Add(pic);
    s.Fill(pic, Shade(Ramp::Sky, 11));   // mortar: a short tube on a plate
    s.Fill({360, 206, 62, 8}, Shade(Ramp::FieldGrey, 4));
    for (int k = 0; k < 24; ++k) s.Fill({380 + k / 2, 204 - 2 * k, 12, 2}, Shade(Ramp::FieldGrey, 2));
    c.Add(pic);
    s.Fill(pic, Shade(Ramp::Sky, 11));   // air: a plane
    s.Fill({356, 176, 70, 10}, Shade(Ramp::Grey, 6));
    s.Fill({384, 156, 14, 50}, Shade(Ramp::Grey, 8));
    c.Add(pic);
    // 22-27: one and two attacks.
    const int one = c.Choice({190, 278, 125, 30}, Ramp::Earth, 5);
    c.Plate({190, 278, 125, 30}, Ramp::Grey, 8);
    const int two = c.Choice({325, 278, 125, 30}, Ramp::Earth, 5);
    c.Plate({325, 278, 125, 30}, Ramp::Grey, 8);
    // 28: the count indicator's plate, 29 and 30 one and two marks.
    const int countPlate = c.Plate({290, 314, 60, 24}, Ramp::Stone, 3);
    s.Fill({312, 318, 16, 16}, Shade(Ramp::Yellow, 13));
    c.Add({312, 318, 16, 16});
    s.Fill({300, 318, 16, 16}, Shade(Ramp::Yellow, 13));
    s.Fill({324, 318, 16, 16}, Shade(Ramp::Yellow, 13));
    c.Add({300, 318, 40, 16});
    // 31-36: confirm and cancel.
    const int ok = c.Button({190, 350, 120, 30}, Ramp::Olive);
    const int cancel = c.Button({330, 350, 120, 30}, Ramp::Olive);

    MenuScreen out;
    MenuFileModel& f = out.file;
    f = NewFile("Support.mnu", "SUPPORT.OBJ");
    f.defaultColour = Light();
    f.menus.push_back(Overlay());
    MenuModel m = NewMenu(2, 2, panel, "Support", "Menu 2: types 1-3, attacks 5 and 6, indicators 9 and 10, 11 OK, 12 cancel");
    const char* names[3] = {"Artillery", "Mortar", "Air strike"};
    for (int t = 0; t < 3; ++t) m.items.push_back(Choice(1 + t, types[t], Light(), names[t]));
    m.items.push_back(Label(4, 1, title, Dark(), "Call for Support"));
    m.items.push_back(Choice(5, one, Light(), "1 attack"));
    m.items.push_back(Choice(6, two, Light(), "2 attacks"));
    m.items.push_back(Label(7, 2, attacksPlate, Dark(), "How many attacks?"));
    m.items.push_back(Item(8, 70, 2, 0, -1, 0, Dark(), -1, -1, 0, spare, ""));
    MenuItemModel typeShown = Choice(9, indicator, Light(), "");
    typeShown.sprite = 19;
    m.items.push_back(typeShown);
    MenuItemModel countShown = Choice(10, countPlate, Light(), "");
    countShown.sprite = 29;
    m.items.push_back(countShown);
    m.items.push_back(Button(11, ok, "Call", 28));
    m.items.push_back(Button(12, cancel, "Cancel", 1));
    f.menus.push_back(m);
    Address(&f, 2, {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12});
    out.sheet = c.Finish(37);
    return out;
}

// ---- The grenade menu -------------------------------------------------------------------
MenuScreen GrenadeMenu() {
    Cutter c;
    Sheet& s = c.canvas();
    const int panel = c.Plate({150, 60, 340, 296}, Ramp::FieldGrey, 3);   // 0
    int rows[4];
    for (int k = 0; k < 4; ++k) {
        // Dark grey: the list's two text colours (a bright green one by one,
        // a light amber by kind) both read clearly on it; on a mid grey the
        // green was hard to make out.
        s.Plate({170, 136 + 36 * k, 256, 32}, Shade(Ramp::Grey, 5), Shade(Ramp::Grey, 10), Shade(Ramp::Grey, 2));
        rows[k] = c.Add({170, 136 + 36 * k, 256, 32});   // 1-4
    }
    const int byKind = c.Choice({170, 100, 150, 28}, Ramp::Earth, 5);        // 5, 6
    const int title = c.Plate({170, 66, 300, 28}, Ramp::Sand, 12);           // 7
    const int single = c.Choice({330, 100, 140, 28}, Ramp::Earth, 5);       // 8, 9
    const int throwIt = c.Button({170, 314, 140, 30}, Ramp::Olive);          // 10-12
    const int cancel = c.Button({330, 314, 140, 30}, Ramp::Olive);           // 13-15
    const int up = c.Button({432, 136, 48, 30}, Ramp::Olive);                // 16-18
    // 20, 22, 24, 26: the rows' text boxes.
    for (int k = 0; k < 4; ++k) {
        c.PadTo(20 + 2 * k);
        s.Fill({210, 140 + 36 * k, 212, 24}, Shade(Ramp::Grey, 5));
        c.Add({210, 140 + 36 * k, 212, 24});
    }
    c.PadTo(27);
    // 27-33: the seven kinds' pictures, drawn at a row's left end.
    const int colours[7] = {Shade(Ramp::Olive, 6), Shade(Ramp::FieldGrey, 9), Shade(Ramp::Grey, 26), Shade(Ramp::Earth, 9),
                            Shade(Ramp::Olive, 10), Shade(Ramp::Blood, 9), Shade(Ramp::Stone, 7)};
    for (int k = 0; k < 7; ++k) {
        s.Fill({174, 140, 24, 24}, Shade(Ramp::Grey, 4));
        s.Fill({178, 146, 16, 16}, uint8_t(colours[k]));
        s.Fill({183, 141, 6, 5}, Shade(Ramp::Grey, 12));
        c.Add({174, 140, 24, 24});
    }
    const int down = c.Button({432, 244, 48, 30}, Ramp::Olive);   // 34-36

    MenuScreen out;
    MenuFileModel& f = out.file;
    f = NewFile("GrndMenu.mnu", "GRNDMENU.OBJ");
    f.defaultColour = Light();
    f.menus.push_back(Overlay());
    MenuModel m = NewMenu(2, 2, panel, "Grenades", "Menu 2: rows 1-4 (list 2), modes 5 and 8, 6 throw, 7 cancel, 9 and 10 scroll");
    for (int k = 0; k < 4; ++k) m.items.push_back(Item(1 + k, 41, 2, 1, -1, 0, Light(), -1, 1, 0, rows[k], ""));
    m.items.push_back(Choice(5, byKind, Light(), "By kind"));
    m.items.push_back(Button(6, throwIt, "Throw", 28));
    m.items.push_back(Button(7, cancel, "Cancel", 1));
    m.items.push_back(Choice(8, single, Light(), "One by one"));
    m.items.push_back(Button(9, up, "Up"));
    m.items.push_back(Button(10, down, "Down"));
    m.items.push_back(Label(11, 1, title, Dark(), "Grenades"));
    f.menus.push_back(m);
    Address(&f, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    out.sheet = c.Finish(37);
    return out;
}

// ---- The charge menu --------------------------------------------------------------------
MenuScreen ChargeMenu() {
    Cutter c;
    Sheet& s = c.canvas();
    const int panel = c.Plate({180, 100, 280, 268}, Ramp::FieldGrey, 3);   // 0
    const int light = c.Plate({200, 146, 240, 30}, Ramp::Olive, 4);         // 1
    const int heavy = c.Plate({200, 182, 240, 30}, Ramp::Olive, 4);         // 2
    s.Fill({0, 0, 16, 16}, Shade(Ramp::Grey, 3));                           // 3: not chosen
    s.Fill({3, 3, 10, 10}, Shade(Ramp::Grey, 10));
    c.Add({0, 0, 16, 16});
    s.Fill({0, 0, 16, 16}, Shade(Ramp::Grey, 3));                           // 4: chosen
    s.Fill({3, 3, 10, 10}, Shade(Ramp::Yellow, 14));
    c.Add({0, 0, 16, 16});
    const int title = c.Plate({200, 108, 240, 30}, Ramp::Sand, 12);          // 5
    const int set = c.Button({200, 322, 110, 30}, Ramp::Olive);              // 6-8
    const int cancel = c.Button({330, 322, 110, 30}, Ramp::Olive);           // 9-11
    const int timerPlate = c.Plate({200, 254, 240, 56}, Ramp::Stone, 3);     // 12
    const int timerLabel = c.Plate({200, 222, 240, 28}, Ramp::Sand, 12);     // 13
    // 14-18: the timer at 1 to 5 turns: that many of five marks lit.
    for (int n = 1; n <= 5; ++n) {
        for (int k = 0; k < 5; ++k)
            s.Fill({230 + 38 * k, 266, 28, 32}, k < n ? Shade(Ramp::Fire, 13) : Shade(Ramp::Grey, 6));
        c.Add({230, 266, 180, 32});
    }
    MenuScreen out;
    MenuFileModel& f = out.file;
    f = NewFile("StchMenu.mnu", "STCHMENU.OBJ");
    f.defaultColour = Light();
    f.menus.push_back(Overlay());
    MenuModel m = NewMenu(2, 2, panel, "Charges", "Menu 2: charges 1 and 2, 3 timer (sprites 14-18), 4 set, 5 cancel");
    m.items.push_back(Item(1, 110, 2, 1, 3, 0, Light(), -1, 0, 0, light, "Satchel Charge 2lbs"));
    m.items.push_back(Item(2, 110, 2, 1, 3, 0, Light(), -1, 0, 0, heavy, "Satchel Charge 10lbs"));
    MenuItemModel timer = Choice(3, timerPlate, Light(), "");
    timer.sprite = 14;
    m.items.push_back(timer);
    m.items.push_back(Button(4, set, "Set", 28));
    m.items.push_back(Button(5, cancel, "Cancel", 1));
    m.items.push_back(Label(6, 2, timerLabel, Dark(), "Turns: left click -, right click +"));
    m.items.push_back(Label(7, 1, title, Dark(), "Demolition Charge"));
    f.menus.push_back(m);
    Address(&f, 2, {1, 2, 3, 4, 5});
    out.sheet = c.Finish(19);
    return out;
}

// ---- The hidden-movement screen --------------------------------------------------------------
MenuScreen HiddenMenu() {
    Cutter c;
    const int plate = c.Plate({160, 180, 320, 120}, Ramp::FieldGrey, 3);   // 0
    const int head = c.Plate({180, 196, 280, 40}, Ramp::Sand, 12);         // 1
    const int line = c.Plate({180, 246, 280, 36}, Ramp::Sand, 10);         // 2
    MenuScreen out;
    MenuFileModel& f = out.file;
    f = NewFile("Hidden.mnu", "HIDDEN.OBJ");
    f.menus.push_back(Overlay());
    MenuModel m = NewMenu(2, 2, plate, "Hidden", "Menu 2: the notice while the enemy moves");
    m.items.push_back(Label(1, 1, head, Dark(), "Enemy Movement"));
    m.items.push_back(Label(2, 2, line, Dark(), "Please wait..."));
    f.menus.push_back(m);
    out.sheet = c.Finish(3);
    return out;
}

}  // namespace

std::vector<MenuScreen> MissionScreenMenus() {
    std::vector<MenuScreen> screens;
    screens.push_back(MissionBook());
    // Each stage's overhead map shows its own site; without them the screens are left out.
    std::vector<StageGround> grounds;
    if (CampaignStageGrounds(&grounds))
        for (int stage = 0; stage < 15; ++stage) screens.push_back(OverheadMap(stage, grounds[size_t(stage)]));
    screens.push_back(SupportMenu());
    screens.push_back(GrenadeMenu());
    screens.push_back(ChargeMenu());
    screens.push_back(HiddenMenu());
    return screens;
}

}  // namespace mkdata
