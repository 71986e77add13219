// The menus and text files of the screens between missions: the weapons
// encyclopedia with its texts, the information dialog, the theater, death,
// discipline, graveyard and credits screens with the credits file.
//
// Each positioned item stands where its sheet sprite's stored x, y say, so
// every item gets its own sprite drawn at its place on the 640 x 480 screen.
#include <cstdio>

#include "mkdata/mkdata.h"
#include "smkwrite/smkwrite.h"
#include "sprite/rle_encode.h"

namespace mkdata {

const GlyphSet* SheetGlyphs(int size) {
    static GlyphSet sets[2];
    static const bool ok[2] = {RenderGlyphs("DejaVuSans-Bold.ttf", 11, &sets[0]),
                               RenderGlyphs("DejaVuSans-Bold.ttf", 8, &sets[1])};
    const int k = size >= 11 ? 0 : 1;
    return ok[k] ? &sets[k] : nullptr;
}

const Ribbon& AwardRibbon(int code) {
    static const Ribbon kRibbons[7] = {{Ramp::Blood, Ramp::Sky, Ramp::Earth},   {Ramp::Sky, Ramp::Blood, Ramp::Stone},
                                       {Ramp::Sky, Ramp::Blood, Ramp::Yellow},  {Ramp::Sky, Ramp::Grey, Ramp::Yellow},
                                       {Ramp::Violet, Ramp::Grey, Ramp::Violet}, {Ramp::Blood, Ramp::Yellow, Ramp::Earth},
                                       {Ramp::Earth, Ramp::Grass, Ramp::Earth}};
    return kRibbons[code >= 0 && code < 7 ? code : 0];
}

namespace {

constexpr uint8_t kClear = 0;
const uint8_t kShadow = Shade(Ramp::Grey, 0);

struct Area {
    int x, y, w, h;
};

// Short names of the ranks, as the insignia show them: the American ranks
// 0..8 and the German 0..18 (the texts of the ranks in full, shown when the
// pointer rests on an insignia of the record, say the same).
const char* const kAmericanRanks[9] = {"PVT", "CPL", "SGT", "SSG", "1SG", "MSG", "2LT", "1LT", "CPT"};
const char* const kGermanRanks[19] = {"PVT", "PFC", "LCP", "SLC", "CPL", "SGT", "SSG", "SGM", "STS", "2LT",
                                      "LT",  "CPT", "MAJ", "LTC", "BRG", "MG",  "LTG", "GEN", "CG"};

// The sheet of one screen: each Add cuts the drawn box as the next sprite.
class ScreenSheet {
public:
    ScreenSheet() : px_(640 * 480, kClear) {}
    void Fill(const Area& a, uint8_t c) {
        for (int y = a.y; y < a.y + a.h; ++y)
            for (int x = a.x; x < a.x + a.w; ++x)
                if (x >= 0 && y >= 0 && x < 640 && y < 480) px_[size_t(y) * 640 + size_t(x)] = c;
    }
    void Bevel(const Area& a, uint8_t fill, uint8_t light, uint8_t dark) {
        Fill(a, fill);
        Fill({a.x, a.y, a.w, 2}, light);
        Fill({a.x, a.y, 2, a.h}, light);
        Fill({a.x, a.y + a.h - 2, a.w, 2}, dark);
        Fill({a.x + a.w - 2, a.y, 2, a.h}, dark);
    }
    int Add(const Area& a) {
        PixelView view{px_.data(), 640, 640, 480};
        const int n = image_.Count();
        ok_ = ok_ && image_.AddBox(view, Rect16{int16_t(a.x), int16_t(a.y), int16_t(a.x + a.w), int16_t(a.y + a.h)},
                                   kClear, 0, 0) != 0;
        std::fill(px_.begin(), px_.end(), kClear);
        return n;
    }
    int Plate(const Area& a, Ramp ramp, int level) {
        Bevel(a, Shade(ramp, level), Shade(ramp, level + 5), Shade(ramp, level - 2));
        return Add(a);
    }
    // Up, pressed and disabled looks of a button; the first one's number.
    int Button(const Area& a, Ramp ramp) {
        const int first = Plate(a, ramp, 5);
        Plate(a, ramp, 3);
        Plate(a, Ramp::Grey, 8);
        return first;
    }
    int Background(Ramp ramp, const Area& panel) {
        for (int y = 0; y < 480; ++y) Fill({0, y, 640, 1}, Shade(ramp, 1 + y * 3 / 480));
        Bevel(panel, Shade(ramp, 4), Shade(ramp, 8), Shade(ramp, 1));
        Fill({0, 0, 640, 3}, Shade(Ramp::Olive, 6));
        Fill({0, 477, 640, 3}, Shade(Ramp::Olive, 6));
        return Add({0, 0, 640, 480});
    }
    // Fills the sheet with small marks up to sprite n, so the next sprite
    // gets the number the code addresses it by.
    void PadTo(int n) {
        while (image_.Count() < n) {
            Fill({0, 0, 2, 2}, Shade(Ramp::Grey, 1));
            Add({0, 0, 2, 2});
        }
    }
    int PlateAt(int n, const Area& a, Ramp ramp, int level) {
        PadTo(n);
        return Plate(a, ramp, level);
    }
    // A text centred in the area, one pixel of shadow below and right.
    void Text(const Area& a, const std::string& text, int size, uint8_t colour) {
        const GlyphSet* g = SheetGlyphs(size);
        if (!g) return;
        const int x = a.x + (a.w - GlyphTextWidth(*g, text)) / 2, y = a.y + (a.h - g->cellHeight) / 2;
        for (int pass = 0; pass < 2; ++pass)
            PlotGlyphText(*g, text, x + 1 - pass, y + 1 - pass, [&](int u, int v) {
                if (u >= a.x && v >= a.y && u < a.x + a.w && v < a.y + a.h) Fill({u, v, 1, 1}, pass ? colour : kShadow);
            });
    }
    // A medal on its ribbon: the ribbon's stripes above, the disc below.
    int Medal(const Area& a, Ramp ribbon, Ramp stripe, Ramp disc) {
        const int rh = a.h * 2 / 5, w3 = a.w / 3;
        Fill({a.x, a.y, a.w, rh}, Shade(ribbon, 6));
        Fill({a.x + w3, a.y, a.w - 2 * w3, rh}, Shade(stripe, 8));
        const int r = std::min(a.w, a.h - rh) / 2 - 1, cx = a.x + a.w / 2, cy = a.y + rh + r + 1;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                if (d <= r * r) Fill({x, y, 1, 1}, Shade(disc, d <= (r - 2) * (r - 2) ? 9 : 5));
            }
        return Add(a);
    }
    // A rank insignia: the rank's short name on the uniform's colour.
    int Insignia(const Area& a, Ramp ramp, const std::string& rank) {
        Bevel(a, Shade(ramp, 3), Shade(ramp, 6), Shade(ramp, 1));
        Text(a, rank, a.h >= 26 ? 11 : 8, Shade(Ramp::Yellow, 9));
        return Add(a);
    }
    // Every American rank's insignia from sprite american on, every
    // German's from german on.
    void Insignias(int american, int german, const Area& a) {
        for (int r = 0; r < 9; ++r) {
            PadTo(american + r);
            Insignia(a, Ramp::Olive, kAmericanRanks[r]);
        }
        for (int r = 0; r < 19; ++r) {
            PadTo(german + r);
            Insignia(a, Ramp::FieldGrey, kGermanRanks[r]);
        }
    }
    int Count() const { return image_.Count(); }
    bool Ok() const { return ok_; }
    Bytes Finish() const { return ok_ ? image_.Finish() : Bytes{}; }

private:
    Bytes px_;
    SpriteFileImage image_;
    bool ok_ = true;
};

MenuItemModel NewItem(int id, int type, int sprite, int sprite2, const std::string& text, int font = 2) {
    MenuItemModel i;
    i.id = id;
    i.type = type;
    i.sprite = sprite;
    i.sprite2 = sprite2;
    i.text = text;
    i.font = font;
    i.hoverHelp = 0;
    return i;
}
// An item the code never addresses, only to keep the numbering: a hit area
// that is off, on a small mark in the corner.
MenuItemModel Filler(ScreenSheet* s, int id) {
    MenuItemModel i = NewItem(id, 70, -1, s->Plate({0, 0, 4, 4}, Ramp::Grey, 2), "");
    i.enabled = 0;
    return i;
}

// ---- The weapons encyclopedia ------------------------------------------------------
MenuScreen Encyclopedia() {
    ScreenSheet s;
    MenuScreen out;
    MenuFileModel& f = out.file;
    f = NewFile("WEAPENCY.mnu", "WEAPENCY.OBJ");
    const int back = s.Background(Ramp::FieldGrey, {20, 20, 600, 440});
    f.menus.push_back(NewMenu(1, 0, back, "Background", "Menu 1: the background"));

    MenuModel close = NewMenu(2, 2, -1, "Close", "Menu 2: item 1 closes");
    close.items.push_back(NewItem(1, 50, s.Button({500, 438, 100, 28}, Ramp::Olive), 0, "Close"));
    close.items[0].hotKey = 1;
    f.menus.push_back(close);

    MenuModel text = NewMenu(3, 2, -1, "Entry",
                             "Menu 3: rows 1-12 of list 3, arrows 16 17, 18 re-arms them, 19 next, 20 previous, 21 picture");
    for (int k = 0; k < 12; ++k) {
        MenuItemModel row = NewItem(1 + k, 41, -1, s.Plate({240, 60 + 26 * k, 340, 24}, Ramp::Stone, 3), "");
        row.align = 0;
        text.items.push_back(row);
    }
    for (int id = 13; id <= 15; ++id) text.items.push_back(Filler(&s, id));
    text.items.push_back(NewItem(16, 50, s.Button({586, 60, 28, 28}, Ramp::Olive), 0, "-"));
    text.items.push_back(NewItem(17, 50, s.Button({586, 344, 28, 28}, Ramp::Olive), 0, "+"));
    text.items.push_back(Filler(&s, 18));
    text.items.push_back(NewItem(19, 50, s.Button({140, 300, 80, 30}, Ramp::Earth), 0, "Next"));
    text.items.push_back(NewItem(20, 50, s.Button({40, 300, 80, 30}, Ramp::Earth), 0, "Prev"));
    text.items.push_back(NewItem(21, 33, -1, s.Plate({40, 60, 180, 120}, Ramp::Stone, 2), ""));
    f.menus.push_back(text);

    MenuModel tabs = NewMenu(4, 2, -1, "Sections", "Menu 4: the section tabs, a button group");
    const char* names[3] = {"Weapons", "Explosives", "Equipment"};
    for (int k = 0; k < 3; ++k) {
        const Area base{40 + 190 * k, 400, 180, 30};
        const int plate = s.Plate(base, Ramp::Earth, 4);
        const int off = s.Plate({base.x + 4, base.y + 7, 16, 16}, Ramp::Grey, 4);
        s.Plate({base.x + 4, base.y + 7, 16, 16}, Ramp::Yellow, 9);
        MenuItemModel tab = NewItem(1 + k, 110, off, plate, names[k]);
        tabs.items.push_back(tab);
    }
    f.menus.push_back(tabs);
    Address(&f, 2, {1});
    Address(&f, 3, {1, 12, 16, 17, 19, 20, 21});
    Address(&f, 4, {1, 2, 3});
    out.sheet = s.Finish();
    return out;
}

// ---- The information dialog ------------------------------------------------------------
MenuScreen InfoDialog() {
    ScreenSheet s;
    MenuScreen out;
    MenuFileModel& f = out.file;
    f = NewFile("Dialog1.mnu", "DIALOG1.OBJ");
    f.menus.push_back(NewMenu(1, 999, -1, "Under", "Menu 1: the tactical screen under the dialog"));
    const int panel = s.Plate({110, 90, 420, 300}, Ramp::Stone, 4);
    MenuModel d = NewMenu(2, 2, panel, "Information", "Menu 2: rows 1-8 of list 2, 9 closes, 21 22 move the selection");
    for (int k = 0; k < 8; ++k) d.items.push_back(NewItem(1 + k, 41, -1, s.Plate({130, 110 + 26 * k, 340, 24}, Ramp::Stone, 2), ""));
    d.items.push_back(NewItem(9, 50, s.Button({270, 335, 100, 32}, Ramp::Olive), 0, "OK"));
    d.items.back().hotKey = 28;
    for (int id = 10; id <= 20; ++id) d.items.push_back(Filler(&s, id));
    // Item 21 goes on down the text, item 22 back up: "+" below, "-" above,
    // as on every other list's arrows.
    d.items.push_back(NewItem(21, 50, s.Button({482, 286, 28, 28}, Ramp::Olive), 0, "+"));
    d.items.push_back(NewItem(22, 50, s.Button({482, 110, 28, 28}, Ramp::Olive), 0, "-"));
    f.menus.push_back(d);
    Address(&f, 2, {1, 8, 9, 21, 22});
    out.sheet = s.Finish();
    return out;
}

// ---- The outcome screens ---------------------------------------------------------------
MenuModel Title(ScreenSheet* s, int id, const std::string& text, const std::string& comment, int shown, int y = 40) {
    MenuModel m = NewMenu(id, 2, -1, "Title" + std::to_string(id), comment, shown);
    MenuItemModel t = NewItem(1, 61, -1, s->Plate({80, y, 480, 40}, Ramp::Olive, 3), text, 1);
    t.align = 1;
    m.items.push_back(t);
    return m;
}

// A menu of its own holding a screen's heading.
MenuModel Heading(ScreenSheet* s, int id, const std::string& text, const Area& a) {
    MenuModel m = NewMenu(id, 2, -1, "Heading", "Menu " + std::to_string(id) + ": the heading and its notes");
    MenuItemModel t = NewItem(1, 61, -1, s->Plate(a, Ramp::Olive, 3), text, 1);
    t.align = 1;
    m.items.push_back(t);
    return m;
}

MenuScreen Theater() {
    ScreenSheet s;
    MenuScreen out;
    MenuFileModel& f = out.file;
    f = NewFile("Theater.mnu", "THEATER.OBJ");
    f.menus.push_back(NewMenu(1, 0, s.Background(Ramp::Earth, {150, 110, 340, 260}), "Background", "Menu 1: the frame"));
    MenuModel movie = NewMenu(2, 2, -1, "Movie", "Menu 2: item 1 is where the victory movie plays");
    movie.items.push_back(NewItem(1, 61, -1, s.Plate({160, 120, 320, 240}, Ramp::Grey, 2), ""));
    f.menus.push_back(movie);
    f.menus.push_back(Title(&s, 3, "Victory", "Menu 3: the heading", 1));
    Address(&f, 2, {1});
    out.sheet = s.Finish();
    return out;
}

MenuScreen Graveyard() {
    ScreenSheet s;
    MenuScreen out;
    MenuFileModel& f = out.file;
    f = NewFile("graveyrd.mnu", "GRAVEYRD.OBJ");
    f.menus.push_back(NewMenu(1, 0, s.Background(Ramp::Stone, {60, 30, 520, 420}), "Background", "Menu 1: the field"));
    // Rows 2 to 9: one lost soldier each, first names and surname.
    for (int r = 0; r < 8; ++r) {
        MenuModel row = NewMenu(2 + r, 2, -1, "Row" + std::to_string(r + 1), "A row: 1 first names, 2 surname");
        row.items.push_back(NewItem(1, 61, -1, s.Plate({100, 110 + 38 * r, 200, 32}, Ramp::Stone, 5), ""));
        row.items.push_back(NewItem(2, 61, -1, s.Plate({320, 110 + 38 * r, 220, 32}, Ramp::Stone, 5), ""));
        f.menus.push_back(row);
        Address(&f, 2 + r, {1, 2});
    }
    f.menus.push_back(Title(&s, 20, "In memory of the fallen", "Menu 20: the heading", 1, 50));
    out.sheet = s.Finish();
    return out;
}

MenuScreen Death() {
    ScreenSheet s;
    MenuScreen out;
    MenuFileModel& f = out.file;
    f = NewFile("death.mnu", "DEATH.OBJ");
    f.menus.push_back(NewMenu(1, 0, s.Background(Ramp::Blood, {80, 140, 480, 200}), "Background", "Menu 1: the field"));
    // The count that picks the picture takes every roster soldier not
    // brought out through the evacuation, so early in a campaign the second
    // one follows any lost mission: both say only that the mission is lost.
    f.menus.push_back(Title(&s, 2, "The mission is lost", "Menu 2: fewer than 32 lost", 0, 200));
    f.menus.push_back(Title(&s, 3, "The mission is lost", "Menu 3: 32 and more lost", 0, 240));
    Address(&f, 2, {1});
    Address(&f, 3, {1});
    out.sheet = s.Finish();
    return out;
}

MenuScreen Discipline() {
    ScreenSheet s;
    MenuScreen out;
    MenuFileModel& f = out.file;
    f = NewFile("disc.mnu", "DISC.OBJ");
    f.menus.push_back(NewMenu(1, 0, s.Background(Ramp::FieldGrey, {80, 140, 480, 200}), "Background", "Menu 1: the field"));
    f.menus.push_back(Title(&s, 2, "Disciplinary report", "Menu 2: the verdict", 0, 220));
    Address(&f, 2, {1});
    out.sheet = s.Finish();
    return out;
}

MenuScreen Credits() {
    ScreenSheet s;
    MenuScreen out;
    MenuFileModel& f = out.file;
    f = NewFile("Credits.mnu", "CREDITS.OBJ");
    f.menus.push_back(NewMenu(1, 999, -1, "Under", "Menu 1: the black screen"));
    MenuModel page = NewMenu(2, 2, -1, "Page", "Menu 2: rows 1-13 of list 2, the picture page's text", 0);
    for (int k = 0; k < 13; ++k) {
        s.Fill({120, 170 + 22 * k, 400, 20}, Shade(Ramp::Grey, 1));
        MenuItemModel row = NewItem(1 + k, 41, -1, s.Add({120, 170 + 22 * k, 400, 20}), "");
        row.align = 1;
        page.items.push_back(row);
    }
    f.menus.push_back(page);
    MenuModel scroll = NewMenu(3, 2, -1, "Scroll", "Menu 3: rows 1-20 of list 3, the scrolling text", 0);
    for (int k = 0; k < 20; ++k) {
        s.Fill({120, 20 + 22 * k, 400, 20}, Shade(Ramp::Grey, 1));
        MenuItemModel row = NewItem(1 + k, 41, -1, s.Add({120, 20 + 22 * k, 400, 20}), "");
        row.align = 1;
        scroll.items.push_back(row);
    }
    f.menus.push_back(scroll);
    MenuModel picture = NewMenu(4, 2, -1, "Picture", "Menu 4: item 1 the picture, from sprite area 1", 0);
    picture.items.push_back(NewItem(1, 33, -1, s.Plate({270, 60, 100, 100}, Ramp::Grey, 2), ""));
    f.menus.push_back(picture);
    Address(&f, 2, {1, 13});
    Address(&f, 3, {1, 20});
    Address(&f, 4, {1});
    out.sheet = s.Finish();
    return out;
}

// ---- The personnel record ------------------------------------------------------------------
// Sprites the code addresses by number: rank insignia 32.. (American) and
// 41.. (German), the count columns of the item rows, the body figures from
// 138 (three for each sprite type: whole, the head hit, whole again), the
// wound marks and the tabs.
// Items the code hides are framed text items (61): hidden, they draw nothing.
constexpr int kRecordFigures = 21;
constexpr int kFirstWoundMark = 204, kFirstTab = 216;

// The body figure of the kit page and where its wounds show. The figure
// faces the reader, so his right side stands on the left. Items 7 to 11
// mark the body areas of the hit mask: 7 his left arm (bit 8), 8 his right
// arm, the weapon's (bit 4), 9 his left leg (bit 32), 10 his right leg
// (bit 16), 11 the body (bit 2); a hit on the head (bit 1) shows the
// figure's second look.
constexpr Area kFigureBox{480, 242, 110, 190};
constexpr int kFigureX = kFigureBox.x + kFigureBox.w / 2;
const Area kWoundMarks[5] = {{kFigureX + 20, 284, 12, 24}, {kFigureX - 32, 284, 12, 24}, {kFigureX + 4, 364, 14, 22},
                             {kFigureX - 18, 364, 14, 22}, {kFigureX - 12, 290, 24, 24}};

void DrawBodyFigure(ScreenSheet* s, int type, bool headHit) {
    const Ramp uniform = UniformRamp(type);
    const int cx = kFigureX, top = kFigureBox.y;
    s->Fill(kFigureBox, Shade(Ramp::Stone, 2));
    s->Fill({cx - 9, top + 10, 18, 20}, Shade(Ramp::Skin, 5));
    if (headHit) s->Fill({cx - 6, top + 15, 12, 10}, Shade(Ramp::Blood, 6));
    s->Fill({cx - 11, top + 5, 22, 8}, Shade(uniform, 4));
    s->Fill({cx - 20, top + 32, 40, 62}, Shade(uniform, 6));
    s->Fill({cx - 31, top + 34, 10, 56}, Shade(uniform, 5));
    s->Fill({cx + 21, top + 34, 10, 56}, Shade(uniform, 5));
    s->Fill({cx - 31, top + 90, 10, 8}, Shade(Ramp::Skin, 5));
    s->Fill({cx + 21, top + 90, 10, 8}, Shade(Ramp::Skin, 5));
    s->Fill({cx - 18, top + 96, 15, 84}, Shade(uniform, 3));
    s->Fill({cx + 3, top + 96, 15, 84}, Shade(uniform, 3));
    s->Fill({cx - 19, top + 176, 17, 6}, Shade(Ramp::Earth, 2));
    s->Fill({cx + 2, top + 176, 17, 6}, Shade(Ramp::Earth, 2));
}

MenuScreen PersonnelRecord() {
    ScreenSheet s;
    MenuScreen out;
    MenuFileModel& f = out.file;
    f = NewFile("cprmenu.mnu", "CPRMENU.OBJ");
    // The folder reaches down past the Close button (440 to 470), so its
    // frame runs round the button rather than through it.
    const int back = s.Background(Ramp::Olive, {20, 50, 600, 426});
    f.menus.push_back(NewMenu(1, 0, back, "Background", "Menu 1: the folder"));
    // Numbered sprites first, each at its place.
    s.Insignias(32, 41, {548, 70, 48, 30});
    for (int r = 0; r < 4; ++r) s.PlateAt(80 + 2 * r, {420, 118 + 50 * r, 50, 40}, Ramp::Sand, 4);
    for (int r = 0; r < 3; ++r) s.PlateAt(94 + 2 * r, {420, 348 + 36 * r, 50, 30}, Ramp::Sand, 4);
    for (int r = 0; r < 3; ++r) s.PlateAt(106 + 2 * r, {420, 118 + 50 * r, 50, 40}, Ramp::Sand, 4);
    for (int t = 0; t < kRecordFigures; ++t) {
        s.PadTo(138 + 3 * t);
        for (int look = 0; look < 3; ++look) {
            DrawBodyFigure(&s, t, look == 1);
            s.Add(kFigureBox);
        }
    }
    // Wound marks of items 7..11: the wound, then its bandage once treated.
    for (int k = 0; k < 5; ++k) {
        s.PlateAt(kFirstWoundMark + 2 * k, kWoundMarks[k], Ramp::Blood, 6);
        s.Plate(kWoundMarks[k], Ramp::Grey, 12);
    }
    // Tabs 80..88: the plain look, then the selected one. Three tabs show:
    // 80 the service record; the arms and kit tabs are each drawn from a
    // labelled piece and its edge, and the pages switch between two such
    // pairs (81/85 and 82/86 for arms, 83/87 and 84/88 for kit), so both
    // pieces of a pair lie in one place and only one carries the name.
    const char* tabText[9] = {"Service", "Arms", "", "Kit", "", "Arms", "", "Kit", ""};
    const Area tabPlace[9] = {{30, 14, 100, 30},  {140, 14, 100, 30}, {240, 14, 12, 30},
                              {262, 14, 100, 30}, {362, 14, 12, 30},  {140, 14, 100, 30},
                              {240, 14, 12, 30},  {262, 14, 100, 30}, {362, 14, 12, 30}};
    int tabBase[9];
    for (int k = 0; k < 9; ++k) {
        tabBase[k] = s.PlateAt(kFirstTab + 2 * k, tabPlace[k], Ramp::Earth, 4);
        s.Plate(tabPlace[k], Ramp::Yellow, 6);
    }

    // Menu 2: the statistics page.
    MenuModel stats = NewMenu(2, 2, -1, "Statistics", "Menu 2: portrait 1, name 2, captions 3-14, figures 15-26, rank 30, service 32 35 38, awards 40-46");
    stats.items.push_back(NewItem(1, 61, -1, s.Plate({40, 70, 60, 70}, Ramp::Stone, 2), ""));
    MenuItemModel name = NewItem(2, 61, -1, s.Plate({110, 70, 300, 30}, Ramp::Stone, 4), "", 1);
    name.align = 0;
    stats.items.push_back(name);
    const char* captions[12] = {"Next rank", "Encumbrance", "Agility", "Evasion", "Weapons", "Throwing",
                                "Fighting", "Marksmanship", "Sergeant", "Morale", "Penalty", "Points"};
    for (int k = 0; k < 12; ++k) {
        const int col = k / 6, row = k % 6;
        MenuItemModel c = NewItem(k < 11 ? 3 + k : 14, 61, -1,
                                  s.Plate({40 + 250 * col, 160 + 34 * row, 160, 28}, Ramp::Stone, 3), captions[k]);
        c.align = 0;
        // The points caption explains a roster soldier's points in its help.
        c.hoverHelp = k == 11 ? 1 : 0;
        stats.items.push_back(c);
    }
    // The captions were added in the order 3..13, 14; the figures follow.
    for (int k = 0; k < 12; ++k) {
        const int col = k / 6, row = k % 6;
        MenuItemModel v = NewItem(15 + k, 61, -1, s.Plate({204 + 250 * col, 160 + 34 * row, 60, 28}, Ramp::Sand, 3), "");
        v.align = 1;
        stats.items.push_back(v);
    }
    // The rank insignia names the rank in its help.
    stats.items.push_back(NewItem(30, 61, -1, s.Plate({540, 62, 64, 46}, Ramp::Olive, 1), ""));
    stats.items.back().hoverHelp = 1;
    const char* service[3] = {"Squad", "Primary", "Secondary"};
    for (int k = 0; k < 3; ++k) {
        MenuItemModel c = NewItem(31 + 3 * k, 61, -1, s.Plate({40, 372 + 26 * k, 120, 24}, Ramp::Stone, 3), service[k]);
        c.align = 0;
        stats.items.push_back(c);
        MenuItemModel t = NewItem(32 + 3 * k, 61, -1, s.Plate({164, 372 + 26 * k, 250, 24}, Ramp::Sand, 3), "");
        t.align = 0;
        stats.items.push_back(t);
    }
    // One medal a kind of award; the pointer resting on it says how many
    // of it he holds and its name.
    for (int c = 0; c < 7; ++c) {
        const Ribbon& rb = AwardRibbon(c);
        MenuItemModel a =
            NewItem(40 + c, 61, -1, s.Medal({440 + 26 * (c % 6), 380 + 34 * (c / 6), 22, 30}, rb.edge, rb.stripe, rb.disc), "");
        a.enabled = 0;
        a.hoverHelp = 1;
        stats.items.push_back(a);
    }
    f.menus.push_back(stats);

    // Menus 3, 4, 5: the item lists (rows show the item's picture and count;
    // the pointer resting on a row names the item in a help box).
    // downY: where the down arrow sits, by default level with the last row's foot.
    auto rows = [&](int id, const char* nm, int count, int y0, int step, int h, int up, int down, int downY = -1) {
        MenuModel m = NewMenu(id, 2, -1, nm, std::string("Menu ") + std::to_string(id) + ": item rows, arrows", 0);
        for (int r = 0; r < count; ++r) {
            m.items.push_back(NewItem(1 + r, 40, -1, s.Plate({40, y0 + step * r, 440, h}, Ramp::Stone, 3), ""));
            m.items.back().hoverHelp = 1;
        }
        m.items.push_back(NewItem(up, 50, s.Button({486, y0, 28, 28}, Ramp::Olive), 0, "-"));
        const int y = downY >= 0 ? downY : y0 + step * (count - 1) + h - 28;
        m.items.push_back(NewItem(down, 50, s.Button({486, y, 28, 28}, Ramp::Olive), 0, "+"));
        return m;
    };
    // Over the rows of a page: what they list, and over the counts' column
    // its heading (items the code never addresses).
    auto pageCaption = [&](MenuModel* m, int firstId, int y, const char* what) {
        MenuItemModel c = NewItem(firstId, 61, -1, s.Plate({40, y, 370, 26}, Ramp::Olive, 3), what);
        c.align = 0;
        m->items.push_back(c);
        m->items.push_back(NewItem(firstId + 1, 61, -1, s.Plate({420, y, 50, 26}, Ramp::Olive, 3), "Count"));
    };
    MenuModel arms = rows(3, "Firearms", 4, 118, 50, 40, 5, 6);
    pageCaption(&arms, 7, 86, "Weapons and ammunition");
    f.menus.push_back(arms);
    MenuModel explosives = rows(4, "Explosives", 3, 348, 36, 30, 4, 5);
    pageCaption(&explosives, 6, 316, "Explosives");
    f.menus.push_back(explosives);
    // The body figure's plate (240 to 434) lies between the down arrow above
    // it (206 to 234) and the Close button below (440).
    MenuModel kit = rows(5, "Equipment", 3, 118, 50, 40, 4, 5, 206);
    MenuItemModel figure = NewItem(6, 61, -1, s.Plate({476, 240, 118, 194}, Ramp::Stone, 1), "");
    kit.items.push_back(figure);
    for (int k = 0; k < 5; ++k) {
        MenuItemModel m = NewItem(7 + k, 61, -1, kFirstWoundMark + 2 * k, "");
        m.state = kFirstWoundMark + 2 * k + 1;
        m.enabled = 0;
        kit.items.push_back(m);
    }
    pageCaption(&kit, 12, 86, "Equipment");
    f.menus.push_back(kit);

    // Menu 20: the page tabs and the close button.
    MenuModel tabs = NewMenu(20, 2, -1, "Tabs", "Menu 20: page tabs 80-88, 89 closes");
    for (int k = 0; k < 9; ++k) {
        MenuItemModel t = NewItem(80 + k, 61, -1, tabBase[k], tabText[k]);
        tabs.items.push_back(t);
    }
    tabs.items.push_back(NewItem(89, 50, s.Button({520, 440, 90, 30}, Ramp::Olive), 0, "Close"));
    tabs.items.back().hotKey = 1;
    f.menus.push_back(tabs);
    f.menus.push_back(Heading(&s, 21, "Personnel Record", {390, 14, 220, 30}));

    Address(&f, 2, {1, 2, 14, 15, 26, 30, 32, 35, 38, 40, 46});
    Address(&f, 3, {1, 4, 5, 6});
    Address(&f, 4, {1, 3, 4, 5});
    Address(&f, 5, {1, 3, 4, 5, 6, 7, 11});
    Address(&f, 20, {80, 88, 89});
    out.sheet = s.Finish();
    return out;
}

// ---- The administration table ------------------------------------------------------------
// Sprites by number: the award icon 13, the misconduct icon 15, rank
// insignia 17.. (American) and 26.. (German), and the four columns of each
// of the four soldier rows at 46 + 5 (row - 1).
constexpr int kAdminRowY = 96, kAdminRowStep = 60;

// The twelve number columns. The first, the points still needed for the
// next rank, runs to three digits once a soldier has risen a few ranks
// (the top steps of the promotion table are 200 and 250), so it is wider
// than the ratings beside it, which stay below a hundred. The last column
// (Bn) ends at 616, clear of the frame of the table's picture (to 630).
int AdminNumberX(int k) { return k == 0 ? 294 : 331 + 26 * (k - 1); }
int AdminNumberW(int k) { return k == 0 ? 35 : 25; }

MenuScreen Administration() {
    ScreenSheet s;
    MenuScreen out;
    MenuFileModel& f = out.file;
    f = NewFile("admin.mnu", "ADMIN.OBJ");
    const int back = s.Background(Ramp::FieldGrey, {10, 40, 620, 320});
    f.menus.push_back(NewMenu(1, 0, back, "Background", "Menu 1: the table"));
    // The award icon a medal, the misconduct icon a red mark, the insignia
    // the rank's short name.
    s.PadTo(13);
    s.Medal({0, 0, 22, 26}, Ramp::Sky, Ramp::Blood, Ramp::Yellow);
    s.PadTo(15);
    s.Bevel({0, 0, 22, 26}, Shade(Ramp::Blood, 6), Shade(Ramp::Blood, 10), Shade(Ramp::Blood, 3));
    s.Text({0, 0, 22, 26}, "!", 11, Shade(Ramp::Yellow, 9));
    s.Add({0, 0, 22, 26});
    s.Insignias(17, 26, {0, 0, 26, 20});
    // Columns of row r: 0 the name, 1 award, 2 misconduct, 3 rank.
    const int colX[4] = {82, 204, 232, 260}, colW[4] = {118, 26, 26, 30};
    // The award's and the misconduct's places sink into the table, so a row
    // without them shows no empty box.
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            s.PlateAt(46 + 5 * r + k, {colX[k], kAdminRowY + kAdminRowStep * r + 14, colW[k], 28},
                      k == 1 || k == 2 ? Ramp::FieldGrey : Ramp::Stone, 4);

    MenuModel arrows = NewMenu(2, 2, -1, "Arrows", "Menu 2: 1 up, 2 closes, 3 down");
    arrows.items.push_back(NewItem(1, 50, s.Button({20, 370, 40, 30}, Ramp::Olive), 0, "-"));
    arrows.items.push_back(NewItem(2, 50, s.Button({280, 420, 80, 30}, Ramp::Olive), 0, "Done"));
    arrows.items.back().hotKey = 1;
    arrows.items.push_back(NewItem(3, 50, s.Button({70, 370, 40, 30}, Ramp::Olive), 0, "+"));
    f.menus.push_back(arrows);

    MenuModel soldiers = NewMenu(3, 2, -1, "Soldiers", "Menu 3: rows 1-4 (portrait, name, icons), icon hit items 10-25");
    for (int r = 0; r < 4; ++r)
        soldiers.items.push_back(NewItem(1 + r, 40, -1, s.Plate({16, kAdminRowY + kAdminRowStep * r, 62, 56}, Ramp::Stone, 2), ""));
    // The icons' hit areas name what a click on them shows (the code makes
    // each one answer only while its row shows that icon).
    const char* iconHelp[4] = {"", "Medals: click to see them", "Misconduct: click for the report", "Rank"};
    for (int r = 1; r <= 4; ++r)
        for (int k = 0; k < 4; ++k) {
            MenuItemModel hit = NewItem(4 * r + 6 + k, 70, -1,
                                        s.Plate({colX[k], kAdminRowY + kAdminRowStep * (r - 1) + 14, colW[k], 28}, Ramp::Grey, 2),
                                        iconHelp[k]);
            hit.hoverHelp = 0;
            soldiers.items.push_back(hit);
        }
    f.menus.push_back(soldiers);

    // Menus 4..15: one number column each, four rows, with its heading.
    const char* heads[12] = {"Nx", "EN", "AG", "ER", "Wp", "Th", "Fg", "BI", "Sg", "MR", "Sk", "Bn"};
    // What each heading stands for, shown while the pointer rests on it.
    const char* meaning[12] = {"Nx: points still needed for the next rank",
                               "EN: encumbrance, what he can carry",
                               "AG: agility",
                               "ER: evasion",
                               "Wp: weapons rating, his aim with firearms",
                               "Th: throwing rating, his aim with grenades",
                               "Fg: fighting rating, hand to hand",
                               "BI: marksmanship, his eye and sense",
                               "Sg: 1 for a sergeant or above",
                               "MR: morale",
                               "Sk: skill, his action points each turn",
                               "Bn: bonus points of the last mission"};
    for (int k = 0; k < 12; ++k) {
        MenuModel col = NewMenu(4 + k, 2, -1, std::string("Column") + std::to_string(4 + k), "A number column: rows 1-4, heading 5");
        for (int r = 0; r < 4; ++r) {
            MenuItemModel row = NewItem(1 + r, 41, -1, s.Plate({AdminNumberX(k), kAdminRowY + kAdminRowStep * r + 14, AdminNumberW(k), 28}, Ramp::Sand, 3), "");
            row.align = 1;
            col.items.push_back(row);
        }
        MenuItemModel head = NewItem(5, 61, -1, s.Plate({AdminNumberX(k), 60, AdminNumberW(k), 28}, Ramp::Olive, 3), heads[k], 2);
        head.align = 1;
        col.items.push_back(head);
        // The heading's explanation: a hit area over it that only the help
        // box shows.
        MenuItemModel help = NewItem(6, 70, -1, s.Plate({AdminNumberX(k), 60, AdminNumberW(k), 28}, Ramp::Grey, 2), meaning[k]);
        help.hoverHelp = 1;
        col.items.push_back(help);
        f.menus.push_back(col);
        Address(&f, 4 + k, {1, 4});
    }
    MenuModel title = Heading(&s, 16, "Platoon Records", {150, 4, 340, 32});
    MenuItemModel hint = NewItem(2, 61, -1, s.Plate({120, 372, 500, 26}, Ramp::FieldGrey, 3),
                                 "Rest the pointer on a heading or an icon to see what it means", 2);
    title.items.push_back(hint);
    // Headings over the award, misconduct and rank icons of the rows, with
    // what each says, as the number columns have them: a row without a
    // medal or a misconduct mark leaves its box empty, and the headings say
    // what would stand there.
    const char* iconHeads[3] = {"Aw", "Mc", "Rk"};
    const char* iconMeaning[3] = {"Aw: a medal when he holds awards, click it to see them",
                                  "Mc: a red mark for misconduct, click it for the report",
                                  "Rk: his rank, after this mission's promotions"};
    for (int k = 1; k < 4; ++k) {
        const Area at{colX[k], 60, colW[k], 28};
        MenuItemModel head = NewItem(1 + 2 * k, 61, -1, s.Plate(at, Ramp::Olive, 3), iconHeads[k - 1], 2);
        head.align = 1;
        title.items.push_back(head);
        MenuItemModel help = NewItem(2 + 2 * k, 70, -1, s.Plate(at, Ramp::Grey, 2), iconMeaning[k - 1]);
        help.hoverHelp = 1;
        title.items.push_back(help);
    }
    f.menus.push_back(title);
    Address(&f, 2, {1, 2, 3});
    Address(&f, 3, {1, 4, 10, 25});
    out.sheet = s.Finish();
    return out;
}

}  // namespace

std::string CreditsText() {
    std::string out = "# Credits: picture-page time, scroll-step time, then the entries.\n40\n3\n";
    out += "SPECIAL\n3\nThe sample data root presents its credits\n";
    const char* lines[] = {"Programming: made for the sample data", "SPACE", "Pictures: drawn by mkdata",
                           "SPACE", "Sounds: synthesised tones", "SPACE", "Thanks for playing"};
    for (const char* l : lines) out += std::string("TEXT\n") + l + "\n";
    out += "SPECIAL\n12\nThe squad at rest\nEND\n";
    return out;
}

std::vector<MenuScreen> BetweenScreenMenus() {
    return {Encyclopedia(), InfoDialog(), Theater(), Graveyard(), Death(), Discipline(), Credits(),
            PersonnelRecord(), Administration()};
}

bool MakeScreenTexts(std::vector<NamedFile>* out) {
    const std::string enc = EncyclopediaText(), credits = CreditsText();
    out->push_back({"Data/onlineen.dat", Bytes(enc.begin(), enc.end())});
    out->push_back({"Data/CREDITS.dat", Bytes(credits.begin(), credits.end())});
    // The victory films of the campaign stages, the award films and the
    // stages' briefing films "CAP1.SMK" .. "CAP15.SMK".
    for (int stage = 1; stage <= 16; ++stage) {
        Bytes movie = VictoryFilm(stage);
        if (movie.empty()) return false;
        out->push_back({"Smk/Movie" + std::to_string(stage) + "w.smk", std::move(movie)});
    }
    const char* awards[7] = {"bronze", "silver", "sercross", "honor", "purheart", "wwiivic", "afreurp"};
    for (int a = 0; a < 7; ++a) {
        Bytes movie = AwardFilm(a);
        if (movie.empty()) return false;
        out->push_back({std::string("Smk/") + awards[a] + ".smk", std::move(movie)});
    }
    for (int stage = 1; stage <= 15; ++stage) {
        Bytes movie = StageFilm(stage);
        if (movie.empty()) return false;
        out->push_back({"Smk/CAP" + std::to_string(stage) + ".SMK", std::move(movie)});
    }
    return true;
}

}  // namespace mkdata
