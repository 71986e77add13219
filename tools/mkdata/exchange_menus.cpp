// The two item screens' menu files: "exchange.mnu" (the kit of one soldier
// between missions, with the stock list) and "M2MExchg.mnu" (two soldiers,
// or a soldier and the ground, during a mission).
//
// Mesh grids are menus whose kind gives their columns and rows; each cell is
// an icon item whose first sprite is only its hit rectangle and whose second
// sprite the screen points at the weapon set. The grid itself is the menu's
// own opaque sprite, so a redrawn menu wipes a lifted item's picture.
// The screens address some sheet numbers directly: figures at 87 + sprite
// type (outfitting), 63 + 3 x type and 198 + 3 x type (exchange).
#include "mkdata/menu_sheet.h"

namespace mkdata {
namespace {

constexpr int kCell = 26;
constexpr int kSpriteTypes = 21;

struct Grid {
    int menu, columns, rows, x, y;
};

// A sheet whose numbering keeps reserved runs free: when the count reaches
// a reserved start, the run's own sprites are drawn there first.
class ReservedSheet {
public:
    struct Run {
        int first;
        int count;
        void (*draw)(ReservedSheet* s, int n);
    };
    std::vector<Run> runs;

    // -1 when the box does not fit the canvas (the model check then fails).
    int Add(const Box& b) {
        FillRuns();
        return sheet.Add(b) ? sheet.Count() - 1 : -1;
    }
    // Adds the drawn box at exactly this number (inside a run).
    void AddRaw(const Box& b) { sheet.Add(b); }
    void FillRuns() {
        for (const Run& r : runs)
            if (sheet.Count() == r.first)
                for (int n = 0; n < r.count; ++n) r.draw(this, n);
    }
    void PadPast(int last) {
        while (sheet.Count() <= last) {
            FillRuns();
            if (sheet.Count() > last) break;
            sheet.Fill({0, 0, 4, 4}, Shade(Ramp::Grey, 2));
            sheet.Add({0, 0, 4, 4});
        }
    }
    int Plate(const Box& b, Ramp ramp, int level) {
        FillRuns();
        sheet.Plate(b, Shade(ramp, level), Shade(ramp, level + 6 > 15 ? 15 : level + 6), Shade(ramp, level > 3 ? level - 3 : 0));
        return Add(b);
    }
    int Button(const Box& b) {
        const int first = Plate(b, Ramp::Olive, 5);
        Plate(b, Ramp::Olive, 3);
        Plate(b, Ramp::Grey, 9);
        return first;
    }
    // The hit rectangle of a cell: an outline never drawn by the icon item.
    int CellHit(const Box& b) {
        FillRuns();
        sheet.Frame(b, 1, Shade(Ramp::Stone, 9));
        return Add(b);
    }
    // An opaque grid of cells.
    int GridPlate(const Grid& g) {
        FillRuns();
        const Box all{g.x, g.y, g.columns * kCell, g.rows * kCell};
        sheet.Fill(all, Shade(Ramp::Stone, 1));
        for (int c = 0; c < g.columns; ++c)
            for (int r = 0; r < g.rows; ++r) {
                const Box cell{g.x + c * kCell, g.y + r * kCell, kCell, kCell};
                sheet.Fill({cell.x + 1, cell.y + 1, kCell - 2, kCell - 2}, Shade(Ramp::Stone, 3));
                sheet.Frame(cell, 1, Shade(Ramp::Stone, 6));
            }
        return Add(all);
    }
    // The load gauge S .. S + 4: the frame with its empty column, three
    // spare looks and the marker.
    int Gauge(int x, int y) {
        FillRuns();
        const Box all{x, y, 28, 208};
        sheet.Plate(all, Shade(Ramp::Stone, 4), Shade(Ramp::Stone, 9), Shade(Ramp::Stone, 1));
        sheet.Fill({x + 7, y + 12, 7, 182}, Shade(Ramp::Grey, 1));
        for (int u = 0; u <= 30; u += 5) sheet.Fill({x + 16, y + 193 - 6 * u - 1, 6, 1}, Shade(Ramp::Sand, 12));
        const int s = Add(all);
        for (int k = 0; k < 3; ++k) Plate({x, y, 4, 4}, Ramp::Grey, 2);
        FillRuns();
        for (int row = 0; row < 6; ++row) sheet.Fill({x + row / 2, y + row, 22 - row, 1}, Shade(Ramp::Yellow, 12 - row));
        Add({x, y, 22, 6});
        return s;
    }
    Sheet sheet;
};

// A soldier figure in a box: head, body and legs in the colours of the type.
void DrawFigure(Sheet* s, const Box& b, int type) {
    const Ramp uniform = UniformRamp(type);
    s->Fill(b, Shade(Ramp::Stone, 2));
    const int cx = b.x + b.w / 2;
    s->Fill({cx - 9, b.y + 10, 18, 20}, Shade(Ramp::Skin, 5));
    s->Fill({cx - 11, b.y + 6, 22, 8}, Shade(uniform, 4));
    s->Fill({cx - 22, b.y + 34, 44, 60}, Shade(uniform, 6));
    s->Fill({cx - 30, b.y + 36, 8, 50}, Shade(uniform, 5));
    s->Fill({cx + 22, b.y + 36, 8, 50}, Shade(uniform, 5));
    s->Fill({cx - 18, b.y + 94, 14, b.h - 104}, Shade(uniform, 3));
    s->Fill({cx + 4, b.y + 94, 14, b.h - 104}, Shade(uniform, 3));
    // The type as a row of marks, so every figure looks different.
    for (int k = 0; k <= type % 8; ++k) s->Fill({b.x + 4 + 6 * k, b.y + b.h - 8, 4, 4}, Shade(Ramp::Yellow, 12));
    for (int k = 0; k < type / 8; ++k) s->Fill({b.x + b.w - 8 - 6 * k, b.y + b.h - 8, 4, 4}, Shade(Ramp::Blood, 10));
    s->Frame(b, 1, Shade(Ramp::Stone, 8));
}

MenuItemModel ItemOf(int id, int type, int sprite, int sprite2, const std::string& text, int font = 2) {
    MenuItemModel i = Item(id, type, font, 1, sprite, 0, Shade(Ramp::Sand, 14), -1, -1, 0, sprite2, text);
    return i;
}

MenuItemModel Button(int id, int sprite, const std::string& text, int hotKey = 0) {
    MenuItemModel i = Item(id, 50, 2, 1, sprite, hotKey, Shade(Ramp::Sand, 14), Shade(Ramp::Yellow, 14), -1, 0, 0, text);
    i.clickSound = 1;
    return i;
}

// The menu kind of a grid: columns and rows coded as the list system reads them.
int GridKind(int columns, int rows) { return (columns - 1) * 10 + (rows - 1) + 5; }

MenuModel GridMenu(ReservedSheet* s, const Grid& g, const std::string& name) {
    MenuModel m = NewMenu(g.menu, GridKind(g.columns, g.rows), s->GridPlate(g), name,
                          "Menu " + std::to_string(g.menu) + ": " + std::to_string(g.columns) + " x " +
                              std::to_string(g.rows) + " cells, row by row");
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) {
            MenuItemModel cell = ItemOf(r * g.columns + c + 1, 20, s->CellHit({g.x + c * kCell, g.y + r * kCell, kCell, kCell}), -1, "");
            cell.hoverHelp = 1;
            m.items.push_back(cell);
        }
    return m;
}

int Background(ReservedSheet* s, Ramp ramp, std::initializer_list<Box> panels) {
    s->FillRuns();
    for (int y = 0; y < 480; ++y) s->sheet.Fill({0, y, 640, 1}, Shade(ramp, 2 + y * 3 / 480));
    for (const Box& p : panels) s->sheet.Plate(p, Shade(ramp, 5), Shade(ramp, 9), Shade(ramp, 1));
    s->sheet.Frame({0, 0, 640, 480}, 3, Shade(Ramp::Olive, 5));
    return s->Add({0, 0, 640, 480});
}

// The three tabs of a list filter: base plate, then the off and on ticks.
void Tabs(ReservedSheet* s, MenuModel* m, int x, int y, int chosen) {
    const char* names[3] = {"Weapons", "Explosives", "Equipment"};
    for (int k = 0; k < 3; ++k) {
        const Box base{x, y + 24 * k, 220, 22};
        const int plate = s->Plate(base, Ramp::Earth, 4);
        const int off = s->Plate({base.x + 4, base.y + 3, 16, 16}, Ramp::Grey, 4);
        s->Plate({base.x + 4, base.y + 3, 16, 16}, Ramp::Yellow, 9);
        m->items.push_back(ItemOf(1 + k, 110, off, plate, names[k]));
        m->items.back().state = k + 1 == chosen ? 1 : 0;
    }
}

// Rows 1-5 of a list, the slot button 6 and the arrows 7 and 8.
void ListMenu(ReservedSheet* s, MenuModel* m, int x, int y, const std::string& slot) {
    for (int k = 0; k < 5; ++k) {
        MenuItemModel row = ItemOf(1 + k, 41, -1, s->Plate({x, y + 28 * k, 200, 24}, Ramp::Stone, 2), "");
        row.hoverColour = Shade(Ramp::Yellow, 14);
        m->items.push_back(row);
    }
    m->items.push_back(Button(6, s->Button({x, y + 144, 226, 28}), slot));
    m->items.push_back(Button(7, s->Button({x + 204, y, 22, 22}), "-"));
    m->items.push_back(Button(8, s->Button({x + 204, y + 114, 22, 22}), "+"));
}

// The gauge's menu: its own sprite and item 1, the "%d of %d" text under it.
MenuModel GaugeMenu(ReservedSheet* s, int id, int x, int y) {
    const int gauge = s->Gauge(x, y);
    MenuModel m = NewMenu(id, 2, gauge, "Load", "Menu " + std::to_string(id) + ": the load gauge (sprite S, marker S + 4), item 1 its text");
    // Wide enough for the widest text, "30 of 30": a text running over the
    // plate would leave its last figure behind when a shorter one replaces
    // it. The plate reaches left under the gauge, where the screens have
    // room, and ends with the gauge's right side.
    MenuItemModel text = ItemOf(1, 61, -1, s->Plate({x - 38, y + 210, 68, 20}, Ramp::Stone, 2), "", 2);
    text.align = 1;
    m.items.push_back(text);
    return m;
}

// ---- The outfitting screen -----------------------------------------------------------------
MenuScreen Outfitting() {
    ReservedSheet s;
    s.runs.push_back({87, kSpriteTypes, [](ReservedSheet* r, int type) {
                          DrawFigure(&r->sheet, {24, 112, 100, 196}, type);
                          r->AddRaw({24, 112, 100, 196});
                      }});
    MenuScreen out;
    MenuFileModel& f = out.file;
    f = NewFile("exchange.mnu", "EXCHANGE.OBJ");
    f.maxMenus = 18;
    f.maxItems = 12;
    f.menus.push_back(NewMenu(1, 0, Background(&s, Ramp::Earth, {{14, 14, 126, 360}, {144, 80, 240, 300}, {392, 30, 236, 336}}),
                              "Background", "Menu 1: the backdrop"));

    MenuModel soldier = NewMenu(2, 2, -1, "Soldier", "Menu 2: 2 the portrait, 20 21 the soldier-change hints");
    soldier.items.push_back(ItemOf(2, 60, -1, s.Plate({44, 24, 64, 76}, Ramp::Stone, 3), ""));
    MenuItemModel next = ItemOf(20, 61, -1, s.Plate({16, 322, 124, 20}, Ramp::Earth, 3), "Click: next");
    MenuItemModel prev = ItemOf(21, 61, -1, s.Plate({16, 346, 124, 20}, Ramp::Earth, 3), "Right: previous");
    soldier.items.push_back(next);
    soldier.items.push_back(prev);
    f.menus.push_back(soldier);

    MenuModel squad = NewMenu(3, 2, -1, "Squad", "Menu 3: 1 choose the squad again, 2 remove this soldier");
    squad.items.push_back(Button(1, s.Button({400, 374, 110, 30}), "Squad"));
    squad.items.push_back(Button(2, s.Button({516, 374, 110, 30}), "Remove"));
    f.menus.push_back(squad);

    MenuModel leave = NewMenu(4, 2, -1, "Leave", "Menu 4: 1 start, 2 this soldier is done, 3 all again, 4 back");
    leave.items.push_back(Button(1, s.Button({486, 430, 140, 34}), "Start", 28));
    leave.items.push_back(Button(2, s.Button({330, 430, 140, 34}), "Done"));
    leave.items.push_back(Button(3, s.Button({174, 430, 140, 34}), "All again"));
    leave.items.push_back(Button(4, s.Button({18, 430, 140, 34}), "Back", 1));
    f.menus.push_back(leave);

    MenuModel stock = NewMenu(6, 2, -1, "Stock", "Menu 6: rows 1-5 of list 6, 6 the return slot, 7 8 the arrows");
    ListMenu(&s, &stock, 398, 112, "Return to stock");
    f.menus.push_back(stock);

    const Grid grids[8] = {{7, 2, 6, 150, 90},  {8, 4, 2, 150, 260},  {9, 1, 1, 276, 90},  {10, 1, 1, 276, 122},
                           {11, 1, 1, 276, 154}, {12, 1, 1, 276, 186}, {13, 4, 1, 150, 322}, {14, 2, 5, 208, 90}};
    for (const Grid& g : grids) f.menus.push_back(GridMenu(&s, g, "Location" + std::to_string(g.menu)));

    MenuModel figure = NewMenu(15, 2, -1, "Figure", "Menu 15: 1 the figure (87 + sprite type)");
    s.PadPast(87 + kSpriteTypes - 1);
    figure.items.push_back(ItemOf(1, 60, -1, 87, ""));
    f.menus.push_back(figure);

    f.menus.push_back(GaugeMenu(&s, 16, 330, 90));

    MenuModel tabs = NewMenu(20, 2, -1, "Tabs", "Menu 20: the stock tabs, a button group");
    Tabs(&s, &tabs, 398, 38, 0);
    f.menus.push_back(tabs);

    Address(&f, 2, {2, 20, 21});
    Address(&f, 3, {1, 2});
    Address(&f, 4, {1, 2, 3, 4});
    Address(&f, 6, {1, 2, 3, 4, 5, 6, 7, 8});
    Address(&f, 15, {1});
    Address(&f, 16, {1});
    Address(&f, 20, {1, 2, 3});
    out.sheet = s.sheet.Finish();
    return out;
}

// ---- The man-to-man exchange screen -----------------------------------------------------------
void FigureRun(ReservedSheet* r, int n, int x) {
    const Box b{x, 70, 80, 176};
    if (n % 3 == 0) DrawFigure(&r->sheet, b, n / 3);
    else r->sheet.Fill({0, 0, 4, 4}, Shade(Ramp::Grey, 2));
    r->AddRaw(n % 3 == 0 ? b : Box{0, 0, 4, 4});
}

void SoldierSide(ReservedSheet* s, MenuFileModel* f, int dx, int first, const std::string& who) {
    // first: the first mesh menu (5 or 17); the portrait menu is first - 2 (A) or first - 1 (B).
    const int order[8] = {0, 1, 3, 4, 5, 6, 2, 7};
    const Grid shape[8] = {{0, 2, 6, 100, 8}, {0, 4, 2, 100, 172}, {0, 2, 5, 158, 8}, {0, 1, 1, 216, 8},
                           {0, 1, 1, 216, 40}, {0, 1, 1, 216, 72}, {0, 1, 1, 216, 104}, {0, 4, 1, 100, 232}};
    for (int k = 0; k < 8; ++k) {
        Grid g = shape[order[k]];
        g.menu = first + k;
        g.x += dx;
        f->menus.push_back(GridMenu(s, g, who + "Location" + std::to_string(order[k])));
    }
}

// A figure's menu: the menu's own sprite shows the soldier; an item over
// it, never drawn, is what the pointer finds there, so that a right click
// on the figure reaches the screen.
MenuModel FigureMenu(ReservedSheet* s, int id, int sprite, int x, const std::string& name, const std::string& note) {
    MenuModel m = NewMenu(id, 2, sprite, name, note);
    m.items.push_back(ItemOf(1, 20, s->CellHit({x, 70, 80, 176}), -1, ""));
    return m;
}

MenuScreen ManToMan() {
    ReservedSheet s;
    s.runs.push_back({63, 3 * kSpriteTypes, [](ReservedSheet* r, int n) { FigureRun(r, n, 12); }});
    s.runs.push_back({198, 3 * kSpriteTypes, [](ReservedSheet* r, int n) { FigureRun(r, n, 334); }});
    // The figures' runs first: no button's looks can then be split by one.
    s.PadPast(198 + 3 * kSpriteTypes - 1);
    MenuScreen out;
    MenuFileModel& f = out.file;
    f = NewFile("M2MExchg.mnu", "M2MEXCHG.OBJ");
    f.menus.push_back(NewMenu(1, 0, Background(&s, Ramp::FieldGrey, {{4, 2, 312, 268}, {324, 2, 312, 268}}), "Background",
                              "Menu 1: the backdrop"));
    // Menu 2 takes its sprite from the screen (63 + 3 x sprite type).
    f.menus.push_back(FigureMenu(&s, 2, 63, 12, "FigureA", "Menu 2: soldier A's figure, the menu's own sprite; 1 its right click"));
    MenuModel portraitA = NewMenu(3, 2, -1, "PortraitA", "Menu 3: 1 soldier A's portrait");
    portraitA.items.push_back(ItemOf(1, 60, -1, s.Plate({12, 8, 56, 58}, Ramp::Stone, 3), ""));
    f.menus.push_back(portraitA);
    MenuModel done = NewMenu(4, 2, -1, "Done", "Menu 4: 1 done");
    done.items.push_back(Button(1, s.Button({460, 430, 160, 36}), "Done", 28));
    f.menus.push_back(done);
    SoldierSide(&s, &f, 0, 5, "A");
    f.menus.push_back(GaugeMenu(&s, 13, 268, 8));
    MenuModel mode = NewMenu(14, 2, -1, "Mode", "Menu 14: 1 trade with the soldier, 2 with the ground");
    mode.items.push_back(Button(1, s.Button({20, 384, 200, 30}), "Trade with soldier"));
    mode.items.push_back(Button(2, s.Button({20, 420, 200, 30}), "Trade with ground"));
    f.menus.push_back(mode);
    f.menus.push_back(FigureMenu(&s, 15, 198, 334, "FigureB", "Menu 15: soldier B's figure, the menu's own sprite; 1 its right click"));
    MenuModel portraitB = NewMenu(16, 2, -1, "PortraitB", "Menu 16: 1 soldier B's portrait");
    portraitB.items.push_back(ItemOf(1, 60, -1, s.Plate({334, 8, 56, 58}, Ramp::Stone, 3), ""));
    f.menus.push_back(portraitB);
    SoldierSide(&s, &f, 322, 17, "B");
    f.menus.push_back(GaugeMenu(&s, 25, 590, 8));
    MenuModel ground = NewMenu(26, 2, s.Plate({324, 2, 312, 268}, Ramp::Earth, 4), "Ground",
                               "Menu 26: rows 1-5 of list 26, 6 the drop slot, 7 8 the arrows", 0);
    ListMenu(&s, &ground, 340, 20, "Put on the ground");
    f.menus.push_back(ground);
    MenuModel tabs = NewMenu(101, 2, -1, "Filter", "Menu 101: the ground list's filter tabs", 0);
    // The weapons filter is chosen when the screen opens.
    Tabs(&s, &tabs, 340, 196, 1);
    f.menus.push_back(tabs);

    Address(&f, 2, {1});
    Address(&f, 3, {1});
    Address(&f, 4, {1});
    Address(&f, 14, {1, 2});
    Address(&f, 15, {1});
    Address(&f, 16, {1});
    Address(&f, 26, {1, 2, 3, 4, 5, 6, 7, 8});
    Address(&f, 101, {1, 2, 3});
    out.sheet = s.sheet.Finish();
    return out;
}

}  // namespace

std::vector<MenuScreen> ExchangeMenuScreens() { return {Outfitting(), ManToMan()}; }

}  // namespace mkdata
