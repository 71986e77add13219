// The menus and text files of the screens between missions: the weapons
// encyclopedia with its texts, the information dialog, the theater, death,
// discipline, graveyard and credits screens with the credits file.
//
// Each positioned item stands where its sheet sprite's stored x, y say, so
// every item gets its own sprite drawn at its place on the 640 x 480 screen.
#include <cstdio>

#include "mkdata/equipment.h"
#include "mkdata/mkdata.h"
#include "smkwrite/smkwrite.h"
#include "sprite/rle_encode.h"

namespace mkdata {
namespace {

constexpr uint8_t kClear = 0;

struct Area {
    int x, y, w, h;
};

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
    d.items.push_back(NewItem(21, 50, s.Button({482, 110, 28, 28}, Ramp::Olive), 0, "+"));
    d.items.push_back(NewItem(22, 50, s.Button({482, 286, 28, 28}, Ramp::Olive), 0, "-"));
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
    f.menus.push_back(Title(&s, 2, "The mission is lost", "Menu 2: fewer than 32 lost", 0, 200));
    f.menus.push_back(Title(&s, 3, "The platoon is no more", "Menu 3: 32 and more lost", 0, 240));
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

// ---- Text files ---------------------------------------------------------------------------
std::string NameOf(EquipSection section, int index, const char* fallback) {
    for (const EquipEntry& e : EquipmentCatalogue())
        if (e.section == section && e.index == index) return e.name;
    return std::string(fallback) + " " + std::to_string(index);
}

std::string Clean(std::string text) {
    for (char& c : text)
        if (c == '#' || c == ';') c = ' ';
    return text;
}

// A short movie of a few frames: colour bands in the movie's own colours
// with a block that crosses them, so each movie looks different.
Bytes ShortMovie(int n) {
    smkwrite::Movie m;
    m.width = 320;
    m.height = 240;
    m.rate = smkwrite::RateForFps(6);
    for (int i = 0; i < 6; ++i) {
        smkwrite::Frame f;
        f.pixels.assign(size_t(m.width) * m.height, 0);
        for (uint32_t y = 0; y < m.height; ++y)
            for (uint32_t x = 0; x < m.width; ++x) {
                uint8_t c = uint8_t(1 + (y / 30 + uint32_t(n)) % 6);
                const int bx = 20 + i * 50;
                if (int(x) >= bx && int(x) < bx + 40 && y >= 100 && y < 140) c = 7;
                f.pixels[size_t(y) * m.width + x] = c;
            }
        for (int k = 1; k <= 6; ++k) {
            f.palette[size_t(k) * 3] = uint8_t(40 + ((n * 37 + k * 29) % 180));
            f.palette[size_t(k) * 3 + 1] = uint8_t(40 + ((n * 53 + k * 17) % 160));
            f.palette[size_t(k) * 3 + 2] = uint8_t(40 + ((n * 11 + k * 41) % 140));
        }
        f.palette[21] = f.palette[22] = f.palette[23] = 250;
        f.newPalette = i == 0;
        m.frames.push_back(std::move(f));
    }
    Bytes out;
    if (!smkwrite::Write(m, &out)) out.clear();
    return out;
}

}  // namespace

std::string EncyclopediaText() {
    std::string out = "# The weapons encyclopedia: 60 entries of heading, description and a kept line.\n";
    auto entry = [&](const std::string& heading, const std::string& kind, int n) {
        out += Clean(heading) + "\n";
        out += Clean("The " + heading + " is " + kind + " of the sample data, entry " + std::to_string(n) +
                     ". It is described here in a sentence long enough to wrap over a few rows of the list.") +
               "\n";
        out += "-\n";
    };
    int n = 0;
    for (int i = 0; i < 37; ++i, ++n) entry(NameOf(EquipSection::Firearms, i, "Firearm"), "a firearm", n);
    for (int i = 0; i < 9; ++i, ++n) entry(NameOf(EquipSection::Explosives, i, "Explosive"), "an explosive", n);
    entry("Close combat weapons", "every melee weapon", n++);
    for (int i = 0; i < 13; ++i, ++n) entry(NameOf(EquipSection::Equipment, i, "Field kit"), "a piece of equipment", n);
    return out;
}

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
    return {Encyclopedia(), InfoDialog(), Theater(), Graveyard(), Death(), Discipline(), Credits()};
}

bool MakeScreenTexts(std::vector<NamedFile>* out) {
    const std::string enc = EncyclopediaText(), credits = CreditsText();
    out->push_back({"Data/onlineen.dat", Bytes(enc.begin(), enc.end())});
    out->push_back({"Data/CREDITS.dat", Bytes(credits.begin(), credits.end())});
    // The victory movies of the campaign stages and the award videos.
    for (int stage = 1; stage <= 16; ++stage) {
        Bytes movie = ShortMovie(stage);
        if (movie.empty()) return false;
        out->push_back({"Smk/Movie" + std::to_string(stage) + "w.smk", std::move(movie)});
    }
    const char* awards[7] = {"bronze", "silver", "sercross", "honor", "purheart", "wwiivic", "afreurp"};
    for (int a = 0; a < 7; ++a) {
        Bytes movie = ShortMovie(20 + a);
        if (movie.empty()) return false;
        out->push_back({std::string("Smk/") + awards[a] + ".smk", std::move(movie)});
    }
    return true;
}

}  // namespace mkdata
