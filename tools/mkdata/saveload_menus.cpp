// The save and load screens ("savegame.mnu", "loadgame.mnu"): a title, the
// confirm and back buttons, ten slot rows with their arrows, and the frame
// of the slot's picture (one third of a 1024 x 768 screen fits in it).
// Font area 1 draws the rows and the picture's date stamp.
#include "mkdata/menu_sheet.h"

namespace mkdata {
namespace {

int TextColour() { return Shade(Ramp::Sand, 14); }
int HoverColour() { return Shade(Ramp::Yellow, 14); }

class SlotSheet {
public:
    int Add(const Box& b) {
        s_.Add(b);
        return s_.Count() - 1;
    }
    int Plate(const Box& b, Ramp ramp, int level) {
        s_.Plate(b, Shade(ramp, level), Shade(ramp, level + 6 > 15 ? 15 : level + 6), Shade(ramp, level > 3 ? level - 3 : 0));
        return Add(b);
    }
    // Up, pressed and switched-off looks of a button, the first's index.
    int Button(const Box& b) {
        const int first = Plate(b, Ramp::Olive, 5);
        s_.Plate(b, Shade(Ramp::Olive, 3), Shade(Ramp::Olive, 0), Shade(Ramp::Olive, 8));
        Add(b);
        s_.Plate(b, Shade(Ramp::Grey, 10), Shade(Ramp::Grey, 14), Shade(Ramp::Grey, 6));
        Add(b);
        return first;
    }
    int Background() {
        for (int y = 0; y < 480; ++y) s_.Fill({0, y, 640, 1}, Shade(Ramp::FieldGrey, 2 + y * 4 / 480));
        s_.Frame({0, 0, 640, 480}, 4, Shade(Ramp::Olive, 4));
        s_.Frame({4, 4, 632, 472}, 1, Shade(Ramp::Olive, 9));
        return Add({0, 0, 640, 480});
    }
    // The mark of the chosen row: a bright frame around it, clear inside so
    // the row's text shows through.
    int Highlight(const Box& row) {
        s_.Frame(row, 2, Shade(Ramp::Yellow, 13));
        return Add(row);
    }
    int Count() const { return s_.Count(); }
    Bytes Finish() const { return s_.Finish(); }

private:
    Sheet s_;
};

const Box kRow0{16, 84, 232, 28};
constexpr int kRowStep = 31;

MenuScreen SlotScreen(const char* file, const char* sheetName, const char* title, const char* confirm) {
    SlotSheet s;
    const int background = s.Background();                         // 0
    const int titlePlate = s.Plate({120, 20, 400, 40}, Ramp::Olive, 3);   // 1
    const int accept = s.Button({480, 420, 120, 32});               // 2-4
    const int back = s.Button({40, 420, 120, 32});                  // 5-7
    const int up = s.Button({252, 84, 22, 22});                     // 8-10
    const int highlight = s.Highlight(kRow0);                       // 11: the chosen row
    const int down = s.Button({252, kRow0.y + 9 * kRowStep + 6, 22, 22});   // 12-14
    const int frame = s.Plate({280, 84, 346, 260}, Ramp::Stone, 1);   // 15: the picture
    int rows[10];
    for (int k = 0; k < 10; ++k) rows[k] = s.Plate({kRow0.x, kRow0.y + kRowStep * k, kRow0.w, kRow0.h}, Ramp::Stone, 3);
    const int hint = s.Plate({280, 352, 346, 28}, Ramp::Stone, 2);
    (void)highlight;

    MenuFileModel f = NewFile(file, sheetName);
    // Area 1 (rows, date stamp) is the small font, area 2 the title's.
    f.fonts = {"fnmenu14", "fnhead20"};
    f.defaultFont = 1;
    MenuModel m1 = NewMenu(1, 0, background, "Background", "Menu 1: the background");
    f.menus.push_back(m1);
    MenuModel m2 = NewMenu(2, 2, -1, "Buttons", "Menu 2: the title, confirm (2) and back (3)");
    m2.items.push_back(Item(1, 61, 2, 1, -1, 0, TextColour(), -1, 1, 0, titlePlate, title));
    MenuItemModel ok = Item(2, 50, 1, 1, accept, 28, TextColour(), HoverColour(), -1, 0, 0, confirm);
    ok.clickSound = 1;
    m2.items.push_back(ok);
    MenuItemModel cancel = Item(3, 50, 1, 1, back, 1, TextColour(), HoverColour(), -1, 0, 0, "Back");
    cancel.clickSound = 1;
    m2.items.push_back(cancel);
    f.menus.push_back(m2);
    MenuModel m3 = NewMenu(3, 2, -1, "Slots", "Menu 3: the slot rows (list 3), 11 up, 12 down");
    for (int k = 0; k < 10; ++k) m3.items.push_back(Item(k + 1, 41, 1, 1, -1, 0, TextColour(), HoverColour(), 0, 0, rows[k], ""));
    MenuItemModel upItem = Item(11, 50, 1, 1, up, 0, TextColour(), -1, -1, 0, 0, "");
    MenuItemModel downItem = Item(12, 50, 1, 1, down, 0, TextColour(), -1, -1, 0, 0, "");
    m3.items.push_back(upItem);
    m3.items.push_back(downItem);
    f.menus.push_back(m3);
    MenuModel m4 = NewMenu(4, 2, -1, "Picture", "Menu 4: the slot's picture (item 1) and a hint");
    m4.items.push_back(Item(1, 61, 1, 1, -1, 0, TextColour(), -1, 1, 0, frame, ""));
    m4.items.push_back(Item(2, 61, 1, 1, -1, 0, TextColour(), -1, 1, 0, hint,
                            std::string(f.name == "savegame.mnu" ? "Click a row, type, press Enter" : "Click a slot to see it")));
    f.menus.push_back(m4);
    Address(&f, 2, {2, 3});
    Address(&f, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    Address(&f, 4, {1});
    return {f, s.Count() == 27 ? s.Finish() : Bytes{}};
}

}  // namespace

std::vector<MenuScreen> SaveLoadMenuScreens() {
    return {SlotScreen("savegame.mnu", "SAVEGAME.OBJ", "Save Game", "Save"),
            SlotScreen("loadgame.mnu", "LOADGAME.OBJ", "Load Game", "Load")};
}

}  // namespace mkdata
