// Menu files of the sample data root: a small typed model of a ".mnu" file,
// its one writer, the checks every file passes before it is written, and
// the screens themselves with their sprite sheets.
//
// An item has no position of its own: it stands where its sprite's stored
// x, y say. So every positioned item gets sheet sprites drawn at its place
// on the 640 x 480 screen.
#include <algorithm>
#include <cstdio>
#include <set>

#include "menu/menu.h"
#include "mkdata/menu_sheet.h"
#include "mkdata/mkdata.h"
#include "sprite/rle_encode.h"

namespace mkdata {

// ---- The writer -----------------------------------------------------------------
namespace {

std::string Num(int v) { return std::to_string(v); }

std::string Values(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += (out.empty() ? "" : ",") + Num(v);
    return out;
}

bool TextUsable(const std::string& text) {
    return text.size() <= 200 && text.find_first_of("#;\r\n") == std::string::npos &&
           (text.empty() || text[0] != ' ');
}

}  // namespace

std::string MenuFileText(const MenuFileModel& file) {
    std::string out = file.sheet + "\n";
    out += "Tooltip box colour:" + Num(file.tipColour) + "\n";
    out += "Default text colour:" + Num(file.defaultColour) + "\n";
    out += "Default font area:" + Num(file.defaultFont) + "\n";
    // The font block: the fonts, then "NULL" lines up to four lines, or one
    // "NULL" line after four or more fonts.
    for (const std::string& f : file.fonts) out += f + "\n";
    for (size_t n = file.fonts.size(); n < 4; ++n) out += "NULL\n";
    if (file.fonts.size() >= 4) out += "NULL\n";
    for (const MenuModel& m : file.menus) {
        if (!m.comment.empty()) out += "# " + m.comment + "\n";
        out += "*\n";
        out += "Menu id:" + Num(m.id) + "\n";
        out += "Kind:" + Num(m.kind) + "\n";
        out += "Movable:" + Num(m.movable) + "\n";
        out += "Shown:" + Num(m.shown) + "\n";
        out += "Background sprite:" + Num(m.sprite) + "\n";
        out += "Value 6:" + Num(m.value6) + "\n";
        out += "Value 7:" + Num(m.value7) + "\n";
        out += "Attached to:" + Num(m.attachedTo) + "\n";
        out += "X:" + Num(m.x) + "\n";
        out += "Y:" + Num(m.y) + "\n";
        out += "Name:" + m.name + "\n";
        for (const MenuItemModel& i : m.items) {
            out += "Item id,link menu,link item,link value:" + Values({i.id, i.linkMenu, i.linkItem, i.linkValue}) + "\n";
            out += "Type:" + Num(i.type) + "\n";
            out += "Font,blink colour,blink on,blink period,blink sprite:" +
                   Values({i.font, i.blinkColour, i.blinkOn, i.blinkPeriod, i.blinkSprite}) + "\n";
            out += "Enabled,anim run:" + Values({i.enabled, i.animRun}) + "\n";
            out += "Sprite,hover sprite,label 1,label 2,label 3,label 4:" +
                   Values({i.sprite, i.hoverSprite, i.labels[0], i.labels[1], i.labels[2], i.labels[3]}) + "\n";
            out += "Hot key:" + Num(i.hotKey) + "\n";
            out += "State,colour,hover colour,align,hover help:" +
                   Values({i.state, i.colour, i.hoverColour, i.align, i.hoverHelp}) + "\n";
            out += "Second sprite:" + Num(i.sprite2) + "\n";
            out += "Click sound:" + Num(i.clickSound) + "\n";
            out += "Text:" + i.text + "\n";
        }
    }
    out += "~\n";
    return out;
}

bool CheckMenuFile(const MenuFileModel& file, int sheetCount, std::string* problem) {
    auto fail = [&](const std::string& why) {
        if (problem) *problem = file.name + ": " + why;
        return false;
    };
    if (file.sheet.empty() || file.sheet.find_first_of(" \t#;") != std::string::npos) return fail("sheet name");
    if (file.sheet == "NULL" && sheetCount <= 0) return fail("a NULL sheet needs the lent set's count");
    if (file.fonts.empty() || file.fonts.size() > 9) return fail("font count");
    const int fonts = int(file.fonts.size());
    if (file.defaultFont < 1 || file.defaultFont > fonts) return fail("default font");
    if (file.menus.empty() || int(file.menus.size()) > file.maxMenus) return fail("menu count");
    if (file.menus.front().kind != 0 && file.menus.front().kind != 999)
        return fail("the first menu (never hit-tested) must be a background of kind 0");
    std::set<int> ids;
    auto spriteOk = [&](int s) { return s >= -1 && s < sheetCount; };
    for (const MenuModel& m : file.menus) {
        const std::string where = "menu " + std::to_string(m.id);
        if (m.id <= 0 || !ids.insert(m.id).second) return fail(where + ": id not unique or not positive");
        if (int(m.items.size()) > file.maxItems) return fail(where + ": too many items");
        if (!spriteOk(m.sprite)) return fail(where + ": background sprite beyond the sheet");
        if (!TextUsable(m.name) || m.name.find(':') != std::string::npos) return fail(where + ": name");
        int previous = 0;
        for (size_t n = 0; n < m.items.size(); ++n) {
            const MenuItemModel& i = m.items[n];
            const std::string at = where + " item " + std::to_string(i.id);
            // Ids rise in file order; a screen may leave numbers out where it
            // addresses items by numbers of their own (tabs 80..89): the
            // menus find an item by its id.
            if (i.id <= previous) return fail(at + ": item ids rise in file order");
            previous = i.id;
            const int font = i.font >= 10 ? i.font / 10 : i.font;
            if (!i.text.empty() && (font < 1 || font > fonts)) return fail(at + ": font");
            if (!TextUsable(i.text)) return fail(at + ": text");
            if (!spriteOk(i.sprite) || !spriteOk(i.hoverSprite) || !spriteOk(i.blinkSprite)) return fail(at + ": sprite");
            for (int l : i.labels)
                if (!spriteOk(l)) return fail(at + ": label sprite");
            const int kind = MenuItemGeometry(int16_t(i.type));
            if (kind == 2 && (i.sprite2 < 0 || i.sprite2 >= sheetCount)) return fail(at + ": second sprite");
            if (kind == 1 && i.sprite < 0) return fail(at + ": first sprite");
            if (i.hotKey < 0 || i.hotKey > 264) return fail(at + ": hot key");
        }
    }
    return true;
}

// ---- The difficulty screen --------------------------------------------------------
namespace {

const Box kTitle{120, 30, 400, 40};
const Box kAccept{480, 420, 120, 32};
const Box kBack{40, 420, 120, 32};
const Box kChoice[4] = {{60, 120, 220, 36}, {60, 170, 220, 36}, {60, 220, 220, 36}, {60, 270, 220, 36}};
// The heading and the description stand as far inside the band's frame as
// the choices do.
const Box kHeading{300, 120, 300, 30};
const Box kDescription{300, 160, 300, 36};

Bytes DiffLevelSheet() {
    Sheet s;
    bool ok = true;
    // 0: the background, opaque: a dark field-grey wash with a lighter band
    // behind the choices and a frame.
    for (int y = 0; y < 480; ++y) s.Fill({0, y, 640, 1}, Shade(Ramp::FieldGrey, 2 + y * 4 / 480));
    s.Fill({40, 100, 580, 220}, Shade(Ramp::FieldGrey, 6));
    s.Frame({40, 100, 580, 220}, 1, Shade(Ramp::FieldGrey, 10));
    s.Frame({0, 0, 640, 480}, 4, Shade(Ramp::Olive, 4));
    s.Frame({4, 4, 632, 472}, 1, Shade(Ramp::Olive, 9));
    ok = ok && s.Add({0, 0, 640, 480});
    // 1: the title plate.
    s.Plate(kTitle, Shade(Ramp::Olive, 3), Shade(Ramp::Olive, 9), Shade(Ramp::Olive, 0));
    ok = ok && s.Add(kTitle);
    // 2-4 accept, 5-7 back: up, pressed, disabled.
    for (const Box& b : {kAccept, kBack}) {
        s.Plate(b, Shade(Ramp::Olive, 5), Shade(Ramp::Olive, 11), Shade(Ramp::Olive, 1));
        ok = ok && s.Add(b);
        s.Plate(b, Shade(Ramp::Olive, 3), Shade(Ramp::Olive, 0), Shade(Ramp::Olive, 8));
        ok = ok && s.Add(b);
        s.Plate(b, Shade(Ramp::Grey, 10), Shade(Ramp::Grey, 14), Shade(Ramp::Grey, 6));
        ok = ok && s.Add(b);
    }
    // 8-19: each choice's base, highlight and disabled look, in place.
    for (const Box& b : kChoice) {
        s.Plate(b, Shade(Ramp::Earth, 4), Shade(Ramp::Earth, 9), Shade(Ramp::Earth, 1));
        ok = ok && s.Add(b);
        s.Plate(b, Shade(Ramp::Earth, 5), Shade(Ramp::Yellow, 13), Shade(Ramp::Yellow, 8));
        s.Frame({b.x + 2, b.y + 2, b.w - 4, b.h - 4}, 1, Shade(Ramp::Yellow, 11));
        ok = ok && s.Add(b);
        s.Plate(b, Shade(Ramp::Grey, 9), Shade(Ramp::Grey, 13), Shade(Ramp::Grey, 5));
        ok = ok && s.Add(b);
    }
    // 20, 21: the opaque plates every description pair shares.
    s.Plate(kHeading, Shade(Ramp::Stone, 3), Shade(Ramp::Stone, 8), Shade(Ramp::Stone, 0));
    ok = ok && s.Add(kHeading);
    s.Plate(kDescription, Shade(Ramp::Stone, 2), Shade(Ramp::Stone, 6), Shade(Ramp::Stone, 0));
    ok = ok && s.Add(kDescription);
    return ok && s.Count() == 22 ? s.Finish() : Bytes{};
}

MenuFileModel DiffLevelMenu() {
    const int text = Shade(Ramp::Sand, 14), hover = Shade(Ramp::Yellow, 14);
    MenuFileModel f;
    f.name = "DiffLevel.mnu";
    f.sheet = "DIFFLEVL.OBJ";
    f.tipColour = Shade(Ramp::Grey, 0);
    f.defaultColour = text;
    f.defaultFont = 1;
    f.fonts = {"fnhead20", "fnmenu14"};

    MenuModel background;
    background.comment = "Menu 1: the background picture, the lowest draw-stack entry";
    background.id = 1;
    background.kind = 0;
    background.sprite = 0;
    background.name = "Background";
    f.menus.push_back(background);

    MenuModel choices;
    choices.comment = "Menu 2: the difficulty choices";
    choices.id = 2;
    choices.kind = 2;
    choices.sprite = -1;
    choices.name = "Difficulty";
    auto& items = choices.items;
    items.push_back(Item(1, 61, 1, 1, -1, 0, text, -1, 1, 0, 1, "Choose the difficulty"));
    items.push_back(Item(2, 50, 1, 1, 2, 28, text, hover, -1, 1, 0, "Accept"));
    items.push_back(Item(3, 50, 1, 1, 5, 1, text, hover, -1, 1, 0, "Back"));
    const char* levels[4] = {"Level 1 - Easy", "Level 2 - Normal", "Level 3 - Hard", "Level 4 - Expert"};
    for (int n = 0; n < 4; ++n) items.push_back(Item(4 + n, 60, 2, 1, -1, 2 + n, text, -1, 1, 0, 8 + 3 * n, levels[n]));
    const char* headings[4] = {"Easy", "Normal", "Hard", "Expert"};
    // What each level changes: how hard the enemy's hits are, how many of
    // the mission's enemies turn up and how many of its mines are live.
    const char* descriptions[4] = {"Weakest enemy fire, fewest foes", "Stronger fire, more foes, mines",
                                   "Harder fire, more foes and mines", "Full fire, all foes, most mines"};
    for (int n = 0; n < 4; ++n) {
        items.push_back(Item(8 + 2 * n, 61, 1, 0, -1, 0, text, -1, 1, 0, 20, headings[n]));
        items.push_back(Item(9 + 2 * n, 61, 2, 0, -1, 0, text, -1, 1, 0, 21, descriptions[n]));
    }
    // The buttons click with the bank's first sound. Text buttons never show
    // a tooltip themselves: a hit area over each (never drawn, and later in
    // file order than the button, so clicks still go to the button) carries
    // its help text.
    items[1].clickSound = items[2].clickSound = 1;
    items.push_back(Item(16, 70, 1, 1, -1, 0, text, -1, -1, 1, 2, "Start with this difficulty"));
    items.push_back(Item(17, 70, 1, 1, -1, 0, text, -1, -1, 1, 5, "Back to the previous screen"));
    f.menus.push_back(choices);
    // What the difficulty screen addresses: menu 2, back 3, accept 2,
    // choices 4-7, descriptions 8-15.
    for (int item = 2; item <= 15; ++item) f.addressed.push_back({2, int16_t(item)});
    return f;
}


// ---- The message dialog ("gendial.mnu") -----------------------------------------------
const Box kDialog{120, 100, 400, 280};
const Box kArrowBack{486, 118, 20, 20};
const Box kArrowForward{486, 276, 20, 20};
const Box kTrack{488, 140, 16, 134};
const Box kThumb{488, 140, 16, 18};
const Box kAnswer[3] = {{140, 330, 100, 30}, {270, 330, 100, 30}, {400, 330, 100, 30}};
Box RowBox(int k) { return Box{140, 118 + 25 * k, 340, 24}; }

Bytes GenDialSheet() {
    Sheet s;
    bool ok = true;
    // 0: the panel.
    s.Plate(kDialog, Shade(Ramp::Stone, 3), Shade(Ramp::Stone, 9), Shade(Ramp::Stone, 0));
    s.Frame({kDialog.x + 12, kDialog.y + 12, kDialog.w - 24, 184}, 1, Shade(Ramp::Stone, 7));
    ok = ok && s.Add(kDialog);
    // 1-7: the rows' plates (the panel shows through between them).
    for (int k = 0; k < 7; ++k) {
        s.Fill(RowBox(k), Shade(Ramp::Stone, 2));
        ok = ok && s.Add(RowBox(k));
    }
    // 8-10 back arrow, 11-13 forward arrow: up, pressed, disabled.
    for (const Box& b : {kArrowBack, kArrowForward}) {
        s.Plate(b, Shade(Ramp::Olive, 5), Shade(Ramp::Olive, 11), Shade(Ramp::Olive, 1));
        ok = ok && s.Add(b);
        s.Plate(b, Shade(Ramp::Olive, 3), Shade(Ramp::Olive, 0), Shade(Ramp::Olive, 8));
        ok = ok && s.Add(b);
        s.Plate(b, Shade(Ramp::Grey, 10), Shade(Ramp::Grey, 14), Shade(Ramp::Grey, 6));
        ok = ok && s.Add(b);
    }
    // 14 the scroll track, 15 its thumb.
    s.Fill(kTrack, Shade(Ramp::Stone, 1));
    s.Frame(kTrack, 1, Shade(Ramp::Stone, 6));
    ok = ok && s.Add(kTrack);
    s.Plate(kThumb, Shade(Ramp::Sand, 8), Shade(Ramp::Sand, 13), Shade(Ramp::Sand, 3));
    ok = ok && s.Add(kThumb);
    // 16-24: the three answer buttons, each up, pressed, disabled.
    for (const Box& b : kAnswer) {
        s.Plate(b, Shade(Ramp::Olive, 5), Shade(Ramp::Olive, 11), Shade(Ramp::Olive, 1));
        ok = ok && s.Add(b);
        s.Plate(b, Shade(Ramp::Olive, 3), Shade(Ramp::Olive, 0), Shade(Ramp::Olive, 8));
        ok = ok && s.Add(b);
        s.Plate(b, Shade(Ramp::Grey, 10), Shade(Ramp::Grey, 14), Shade(Ramp::Grey, 6));
        ok = ok && s.Add(b);
    }
    return ok && s.Count() == 25 ? s.Finish() : Bytes{};
}

MenuFileModel GenDialMenu() {
    const int text = Shade(Ramp::Sand, 14), hover = Shade(Ramp::Yellow, 14);
    MenuFileModel f;
    f.name = "gendial.mnu";
    f.sheet = "GENDIAL.OBJ";
    f.tipColour = Shade(Ramp::Grey, 0);
    f.defaultColour = text;
    f.defaultFont = 1;
    f.fonts = {"fnmenu14"};

    MenuModel background;
    background.comment = "Menu 1: the picture under the dialog, copied from the background port";
    background.id = 1;
    background.kind = 999;
    background.sprite = -1;
    background.name = "Under";
    f.menus.push_back(background);

    MenuModel dialog;
    dialog.comment = "Menu 2: rows 1-7 of list 2, arrows 10 and 11, scroll bar 12, buttons 13 (1), 14 (2), 15 (-1)";
    dialog.id = 2;
    dialog.kind = 2;
    dialog.sprite = 0;
    dialog.name = "Message";
    auto& items = dialog.items;
    for (int k = 0; k < 7; ++k) items.push_back(Item(1 + k, 41, 1, 1, -1, 0, text, hover, 1, 0, 1 + k, ""));
    // 8 and 9: spare hit areas without an action, switched off. Their area
    // is the panel: switched on they would take every click on the dialog,
    // since the first item in the file that holds the point wins.
    items.push_back(Item(8, 70, 1, 0, -1, 0, text, -1, -1, 0, 0, ""));
    items.push_back(Item(9, 70, 1, 0, -1, 0, text, -1, -1, 0, 0, ""));
    items.push_back(Item(10, 50, 1, 1, 8, 0, text, hover, 1, 0, 0, "-"));
    items.push_back(Item(11, 50, 1, 1, 11, 0, text, hover, 1, 0, 0, "+"));
    items.push_back(Item(12, 45, 1, 1, 15, 0, text, -1, -1, 0, 14, ""));
    const char* answers[3] = {"OK", "No", "Cancel"};
    const int keys[3] = {28, 0, 1};
    // A second sprite makes a switched-off answer draw nothing: a message
    // shows only the buttons it can be answered with.
    for (int n = 0; n < 3; ++n)
        items.push_back(Item(13 + n, 50, 1, 1, 16 + 3 * n, keys[n], text, hover, -1, 0, 16 + 3 * n, answers[n]));
    f.menus.push_back(dialog);
    for (int item : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15}) f.addressed.push_back({2, int16_t(item)});
    return f;
}

}  // namespace

std::vector<MenuScreen> MenuScreens() {
    std::vector<MenuScreen> screens;
    screens.push_back({DiffLevelMenu(), DiffLevelSheet()});
    screens.push_back({GenDialMenu(), GenDialSheet()});
    for (MenuScreen& s : BetweenScreenMenus()) screens.push_back(std::move(s));
    for (MenuScreen& s : FrontEndMenuScreens()) screens.push_back(std::move(s));
    for (MenuScreen& s : ExchangeMenuScreens()) screens.push_back(std::move(s));
    for (MenuScreen& s : NetMenuScreens()) screens.push_back(std::move(s));
    for (MenuScreen& s : SaveLoadMenuScreens()) screens.push_back(std::move(s));
    for (MenuScreen& s : MissionScreenMenus()) screens.push_back(std::move(s));
    return screens;
}

int SheetSpriteCount(const Bytes& sheet) {
    if (sheet.size() < 4) return 0;
    return int(uint32_t(sheet[0]) | uint32_t(sheet[1]) << 8 | uint32_t(sheet[2]) << 16 | uint32_t(sheet[3]) << 24);
}

bool MakeMenus(std::vector<NamedFile>* out) {
    for (const MenuScreen& screen : MenuScreens()) {
        if (screen.sheet.empty()) return false;
        std::string problem;
        if (!CheckMenuFile(screen.file, SheetSpriteCount(screen.sheet), &problem)) {
            std::fprintf(stderr, "mkdata: %s\n", problem.c_str());
            return false;
        }
        const std::string text = MenuFileText(screen.file);
        out->push_back({"Menu/" + screen.file.name, Bytes(text.begin(), text.end())});
        out->push_back({"Menu/" + screen.file.sheet, screen.sheet});
    }
    return true;
}

}  // namespace mkdata
