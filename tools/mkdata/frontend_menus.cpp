// The front end's menu files: the begin menu, the choice screens, the
// settings and audio screens, the custom squad screen, the in-game menu and
// the two mission choosers, each with its sheet. Ids are the ones the game
// addresses; every addressed item is listed so the validator can hold the
// files to it.
#include "mkdata/menu_sheet.h"

namespace mkdata {
namespace {

// A screen under construction: its sheet and its menu file.
class Builder {
public:
    Builder(const std::string& name, const std::string& sheet) {
        f_.name = name;
        f_.sheet = sheet;
        f_.tipColour = Shade(Ramp::Grey, 0);
        f_.defaultColour = Text();
        f_.defaultFont = 2;
        f_.fonts = {"fnhead20", "fnmenu14"};
    }
    static int Text() { return Shade(Ramp::Sand, 14); }
    static int Hover() { return Shade(Ramp::Yellow, 14); }

    // The full-screen background with a framed field behind the content.
    int Background(Ramp ramp) {
        for (int y = 0; y < 480; ++y) s_.Fill({0, y, 640, 1}, Shade(ramp, 2 + y * 4 / 480));
        s_.Frame({0, 0, 640, 480}, 4, Shade(Ramp::Olive, 4));
        s_.Frame({4, 4, 632, 472}, 1, Shade(Ramp::Olive, 9));
        return Add({0, 0, 640, 480});
    }
    // A picture with no pixels of its own: it gives a menu its rectangle.
    int Clear(const Box& b) { return Add(b); }
    int Plate(const Box& b, Ramp ramp, int level) {
        s_.Plate(b, Shade(ramp, level), Shade(ramp, level + 6 > 15 ? 15 : level + 6), Shade(ramp, level > 3 ? level - 3 : 0));
        return Add(b);
    }
    // Up, pressed and disabled looks of a button: the first's index.
    int Button(const Box& b) {
        const int first = Plate(b, Ramp::Olive, 5);
        s_.Plate(b, Shade(Ramp::Olive, 3), Shade(Ramp::Olive, 0), Shade(Ramp::Olive, 8));
        Add(b);
        s_.Plate(b, Shade(Ramp::Grey, 10), Shade(Ramp::Grey, 14), Shade(Ramp::Grey, 6));
        Add(b);
        return first;
    }
    // A choice's base, highlight and disabled looks: the base's index.
    int Choice(const Box& b) {
        const int base = Plate(b, Ramp::Earth, 4);
        s_.Plate(b, Shade(Ramp::Earth, 5), Shade(Ramp::Yellow, 13), Shade(Ramp::Yellow, 8));
        s_.Frame({b.x + 2, b.y + 2, b.w - 4, b.h - 4}, 1, Shade(Ramp::Yellow, 11));
        Add(b);
        Plate(b, Ramp::Grey, 9);
        return base;
    }
    // A switch: its "off" and "on" looks; the base (the "on" look) is
    // returned. offAfter: the off look follows the base, else precedes it.
    int Switch(const Box& b, bool offAfter) {
        auto on = [&] {
            s_.Plate(b, Shade(Ramp::Olive, 6), Shade(Ramp::Yellow, 12), Shade(Ramp::Olive, 1));
            return Add(b);
        };
        auto off = [&] { return Plate(b, Ramp::Grey, 5); };
        if (offAfter) {
            const int base = on();
            off();
            return base;
        }
        off();
        return on();
    }
    // A plate with a bright mark on part of it.
    int Marked(const Box& b, Ramp ramp, int level, const Box& mark) {
        s_.Plate(b, Shade(ramp, level), Shade(ramp, level + 6 > 15 ? 15 : level + 6), Shade(ramp, level > 3 ? level - 3 : 0));
        s_.Fill(mark, Shade(Ramp::Yellow, 13));
        return Add(b);
    }
    // A picture of the box's size, placed at the box.
    int Picture(const Box& b, const MapPicture& p) {
        for (int y = 0; y < b.h && y < p.height; ++y)
            for (int x = 0; x < b.w && x < p.width; ++x) s_.Put(b.x + x, b.y + y, p.pixels[size_t(y) * size_t(p.width) + size_t(x)]);
        return Add(b);
    }
    // A slider's track: as high as its thumb, so that drawing the track
    // wipes out the thumb's old place; a groove runs along its middle.
    int Track(const Box& b, Ramp ramp) {
        s_.Plate(b, Shade(ramp, 2), Shade(ramp, 6), Shade(ramp, 0));
        s_.Fill({b.x + 4, b.y + b.h / 2 - 3, b.w - 8, 6}, Shade(ramp, 0));
        return Add(b);
    }
    // The mark of a chosen list row: a bright frame, clear inside so the
    // row's text shows through.
    int Highlight(const Box& b) {
        s_.Frame(b, 2, Shade(Ramp::Yellow, 13));
        return Add(b);
    }
    int Tick(const Box& b) {
        s_.Fill(b, Shade(Ramp::Grey, 1));
        s_.Fill({b.x + 4, b.y + 4, b.w - 8, b.h - 8}, Shade(Ramp::Yellow, 13));
        return Add(b);
    }
    int Add(const Box& b) {
        s_.Add(b);
        return s_.Count() - 1;
    }
    // Pads the sheet with copies of a small plate up to index n (exclusive).
    void PadTo(int n) {
        while (s_.Count() < n) Plate({0, 0, 4, 4}, Ramp::Grey, 2);
    }
    MenuModel& Menu(int id, int kind, int shown, int sprite, const std::string& name) {
        MenuModel m;
        m.id = id;
        m.kind = kind;
        m.shown = shown;
        m.sprite = sprite;
        m.name = name;
        f_.menus.push_back(m);
        return f_.menus.back();
    }
    MenuItemModel& Label(MenuModel& m, int font, int sprite2, const std::string& text, int enabled = 1) {
        m.items.push_back(Item(int(m.items.size()) + 1, 61, font, enabled, -1, 0, Text(), -1, 1, 0, sprite2, text));
        return m.items.back();
    }
    // No hover look: the screens change these items' sprites themselves, and
    // the end of a hover would put the old sprite back.
    MenuItemModel& ChoiceItem(MenuModel& m, int sprite2, int hotKey, const std::string& text) {
        m.items.push_back(Item(int(m.items.size()) + 1, 60, 2, 1, -1, hotKey, Text(), -1, 1, 0, sprite2, text));
        return m.items.back();
    }
    // A choice of a group the menu system keeps: a release selects it and
    // its mark (off, then on, at sprite) shows which one is chosen.
    MenuItemModel& OptionItem(MenuModel& m, int sprite, int sprite2, const std::string& text) {
        m.items.push_back(Item(int(m.items.size()) + 1, 110, 2, 1, sprite, 0, Text(), -1, 1, 0, sprite2, text));
        return m.items.back();
    }
    // The off and on marks of an option item: the off mark's index.
    int OptionMarks(const Box& b) {
        const int off = Plate(b, Ramp::Grey, 4);
        Tick(b);
        return off;
    }
    MenuItemModel& ButtonItem(MenuModel& m, int sprite, int hotKey, const std::string& text) {
        m.items.push_back(Item(int(m.items.size()) + 1, 50, 2, 1, sprite, hotKey, Text(), Hover(), -1, 0, 0, text));
        m.items.back().clickSound = 1;
        return m.items.back();
    }
    MenuItemModel& Row(MenuModel& m, int sprite2) {
        m.items.push_back(Item(int(m.items.size()) + 1, 41, 2, 1, -1, 0, Text(), Hover(), 1, 0, sprite2, ""));
        return m.items.back();
    }
    void Address(int menu, int first, int last) {
        for (int i = first; i <= last; ++i) f_.addressed.push_back({int16_t(menu), int16_t(i)});
    }
    MenuScreen Finish(int expectCount = -1) {
        Bytes sheet = expectCount < 0 || s_.Count() == expectCount ? s_.Finish() : Bytes{};
        return {f_, sheet};
    }

private:
    Sheet s_;
    MenuFileModel f_;
};

const Box kAccept{480, 420, 120, 32};
const Box kBack{40, 420, 120, 32};
const Box kTitle{120, 24, 400, 40};

// The shared shape of the choice screens: menu 1 the background, menu 2 the
// title, the buttons, the choices and each choice's heading and text.
struct ChoiceSpec {
    const char* file;
    const char* sheet;
    int back, accept, first;
    int descOffset;   // descriptions 2n + offset, 2n + offset + 1; -1 none
    std::vector<const char*> choices;
    std::vector<const char*> texts;
    const char* title;
};

MenuScreen ChoiceScreen(const ChoiceSpec& c) {
    Builder b(c.file, c.sheet);
    const int background = b.Background(Ramp::FieldGrey);
    const int title = b.Plate(kTitle, Ramp::Olive, 3);
    const int accept = b.Button(kAccept), back = b.Button(kBack);
    const int n = int(c.choices.size());
    const int step = n > 5 ? 44 : 54;
    std::vector<int> bases;
    for (int k = 0; k < n; ++k) bases.push_back(b.Choice({60, 100 + step * k, 220, 36}));
    const int heading = b.Plate({300, 110, 300, 30}, Ramp::Stone, 3);
    const int text = b.Plate({300, 150, 300, 40}, Ramp::Stone, 2);
    b.Menu(1, 0, 1, background, "Background");
    MenuModel& m = b.Menu(2, 2, 1, -1, "Choices");
    // Ids in order: the title, then whatever the numbers say.
    const int last = c.descOffset >= 0 ? 2 * (c.first + n - 1) + c.descOffset + 1 : c.first + n - 1;
    for (int id = 1; id <= last; ++id) {
        if (id == 1) b.Label(m, 1, title, c.title);
        else if (id == c.accept) b.ButtonItem(m, accept, 28, "Accept");
        else if (id == c.back) b.ButtonItem(m, back, 1, "Back");
        else if (id >= c.first && id < c.first + n) b.ChoiceItem(m, bases[size_t(id - c.first)], 0, c.choices[size_t(id - c.first)]);
        else if (c.descOffset >= 0 && id >= 2 * c.first + c.descOffset) {
            const int k = (id - c.descOffset) / 2 - c.first;
            const bool head = (id - c.descOffset) % 2 == 0;
            if (head) b.Label(m, 1, heading, c.choices[size_t(k)], 0);
            else b.Label(m, 2, text, c.texts[size_t(k)], 0);
        } else b.Label(m, 2, title, "", 0);
    }
    b.Address(2, 2, last);
    return b.Finish();
}

// ---- The begin menu and the in-game menu -------------------------------------------------
MenuScreen PanelMenu(const char* file, const char* sheet, const char* title, const std::vector<const char*>& choices,
                     const std::vector<const char*>& texts, bool resume) {
    Builder b(file, sheet);
    const int background = b.Background(Ramp::Olive);
    const int titlePlate = b.Plate(kTitle, Ramp::Olive, 3);
    const int accept = b.Button(kAccept), back = b.Button(kBack);
    std::vector<int> bases, marks;
    for (size_t k = 0; k < choices.size(); ++k) {
        bases.push_back(b.Choice({60, 100 + 50 * int(k), 220, 38}));
        marks.push_back(b.OptionMarks({68, 111 + 50 * int(k), 16, 16}));
    }
    const int panel = b.Plate({310, 100, 290, 200}, Ramp::Stone, 3);
    const int heading = b.Plate({320, 112, 270, 30}, Ramp::Stone, 5);
    const int text = b.Plate({320, 150, 270, 40}, Ramp::Stone, 2);
    b.Menu(1, 0, 1, background, "Background");
    MenuModel& m2 = b.Menu(2, 2, 1, -1, "Buttons");
    b.Label(m2, 1, titlePlate, title);
    b.ButtonItem(m2, accept, 28, "Select");
    if (resume) b.ButtonItem(m2, back, 1, "Resume");
    MenuModel& m3 = b.Menu(3, 2, 1, -1, "Choices");
    for (size_t k = 0; k < choices.size(); ++k) b.OptionItem(m3, marks[k], bases[k], choices[k]);
    for (size_t k = 0; k < choices.size(); ++k) {
        MenuModel& p = b.Menu(int(k) + 4, 2, 0, panel, "Panel");
        b.Label(p, 1, heading, choices[k]);
        b.Label(p, 2, text, texts[k]);
    }
    b.Address(2, 2, resume ? 3 : 2);
    b.Address(3, 1, int(choices.size()));
    for (size_t k = 0; k < choices.size(); ++k) b.Address(int(k) + 4, 1, 2);
    return b.Finish();
}

MenuScreen BeginMenu() {
    return PanelMenu("BeginMenu.mnu", "BEGINMNU.OBJ", "Squad Command",
                     {"New Game", "Load Game", "Multiplayer", "Options", "Credits", "Exit"},
                     {"Start a campaign or a mission", "Go on with a saved game", "Play over the network",
                      "Difficulty, sound and display", "Who made the game", "Back to the desktop"},
                     false);
}

MenuScreen GameMenu() {
    return PanelMenu("gamemenu.mnu", "GAMEMENU.OBJ", "Mission Paused", {"Quit Mission", "Load Game", "Restart", "Options", "Exit"},
                     {"Back to the main menu", "Load a saved game", "Play the mission again", "Difficulty, sound and display",
                      "Back to the desktop"},
                     true);
}

// ---- Settings and audio --------------------------------------------------------------------
// A switch's tick sits on the switch's own plate: switching off redraws the
// plate in its off look, which is what takes the tick away (a tick that is
// switched off draws nothing).
// The screen switches its Cancel off until the first change, when there is
// nothing to undo yet: a button with a second sprite is not drawn while it is
// off, so no dead button stands there to be clicked; it appears with the change.
void HiddenWhileOff(MenuItemModel& button) { button.sprite2 = button.sprite; }

Box TickOn(const Box& plate) { return {plate.x + 8, plate.y + (plate.h - 20) / 2, 20, 20}; }

MenuScreen SettingsMenu() {
    Builder b("settings.mnu", "SETTINGS.OBJ");
    const int background = b.Background(Ramp::FieldGrey);
    const int title = b.Plate(kTitle, Ramp::Olive, 3);
    const int accept = b.Button(kAccept), cancel = b.Button(kBack);
    const char* names[8] = {"Ambient by hour", "Cursor hugs ground", "Confirm moves", "Follow computer",
                            "Line of fire", "Follow my soldier", "Tile overlay", "Weather sounds"};
    int bases[8], ticks[8];
    // The name is centred on the plate; the plate is wide enough that the
    // longest name stays clear of the tick at its left end.
    for (int n = 0; n < 8; ++n) {
        const int x = n < 4 ? 60 : 330, y = 110 + 60 * (n % 4);
        const Box plate{x, y, 250, 32};
        ticks[n] = b.Tick(TickOn(plate));
        bases[n] = b.Switch(plate, false);
    }
    b.Menu(1, 0, 1, background, "Background");
    MenuModel& m2 = b.Menu(2, 2, 1, -1, "Switches");
    for (int n = 0; n < 8; ++n) {
        b.ChoiceItem(m2, bases[n], 0, names[n]);
        b.Label(m2, 2, ticks[n], "");
    }
    MenuModel& m3 = b.Menu(3, 2, 1, -1, "Buttons");
    b.Label(m3, 1, title, "Game Settings");
    b.ButtonItem(m3, accept, 28, "Accept");
    HiddenWhileOff(b.ButtonItem(m3, cancel, 1, "Cancel"));
    b.Address(2, 1, 16);
    b.Address(3, 2, 3);
    return b.Finish();
}

MenuScreen AudioMenu() {
    Builder b("audio.mnu", "AUDIO.OBJ");
    const int background = b.Background(Ramp::FieldGrey);
    const int title = b.Plate(kTitle, Ramp::Olive, 3);
    const int accept = b.Button(kAccept), cancel = b.Button(kBack);
    // Menu 3: switches music, effects, speech, movies; the volume sliders.
    const Box sw[5] = {{80, 90, 180, 30}, {80, 130, 180, 30}, {80, 170, 180, 30}, {80, 210, 180, 30}, {80, 250, 180, 30}};
    int bases[5], ticks[5];
    for (int n = 0; n < 5; ++n) {
        ticks[n] = b.Tick(TickOn(sw[n]));
        bases[n] = b.Switch(sw[n], true);
    }
    int tracks[3], thumbs[3], sliderLabels[3];
    for (int n = 0; n < 3; ++n) {
        const Box label{300, 90 + 40 * n, 120, 30};
        sliderLabels[n] = b.Plate(label, Ramp::Stone, 3);
        tracks[n] = b.Track({430, 92 + 40 * n, 170, 26}, Ramp::Stone);
        thumbs[n] = b.Plate({430, 92 + 40 * n, 14, 26}, Ramp::Sand, 8);
    }
    // Menu 4: the animation speed group and its switch.
    const int animLabel = b.Plate({300, 220, 120, 30}, Ramp::Stone, 3);
    const int animTrack = b.Track({430, 222, 130, 26}, Ramp::Stone);
    b.Track({430, 222, 130, 26}, Ramp::Grey);   // its look while the group is off
    const int animThumb = b.Plate({430, 222, 14, 26}, Ramp::Sand, 8);
    const Box digitBox{566, 220, 34, 30};
    const int digit = b.Plate(digitBox, Ramp::Stone, 4);
    // The pace preview: a mark that crosses the box, one frame every so
    // many menu ticks, the number of ticks being what the screen sets from
    // the speed; a slower speed walks it slower.
    constexpr int kPaceFrames = 5;
    int pace = -1;
    for (int k = 0; k < kPaceFrames; ++k) {
        const Box face{digitBox.x + 3, digitBox.y + 3, digitBox.w - 6, digitBox.h - 6};
        const int f = b.Marked(face, Ramp::Stone, 2, {face.x + 2 + 5 * k, face.y + 4, 4, face.h - 8});
        if (k == 0) pace = f;
    }
    const Box animPlate{300, 260, 180, 30};
    const int animTick = b.Tick(TickOn(animPlate));
    const int animSwitch = b.Switch(animPlate, true);
    // Menu 5: the three screen sizes and the strip that marks the chosen one.
    int modes[3];
    for (int n = 0; n < 3; ++n) modes[n] = b.Plate({80 + 170 * n, 320, 150, 32}, Ramp::Earth, 4);
    int strip = -1;
    for (int n = 0; n < 3; ++n) {
        const int s = b.Marked({80, 358, 490, 20}, Ramp::Grey, 2, {84 + 170 * n, 364, 142, 8});
        if (n == 0) strip = s;
    }
    b.Menu(1, 0, 1, background, "Background");
    MenuModel& m2 = b.Menu(2, 2, 1, -1, "Buttons");
    b.Label(m2, 1, title, "Sound and Display");
    b.ButtonItem(m2, accept, 28, "Accept");
    HiddenWhileOff(b.ButtonItem(m2, cancel, 1, "Cancel"));
    MenuModel& m3 = b.Menu(3, 2, 1, -1, "Sound");
    const char* names[5] = {"Music", "Effects", "Speech", "", "Movies"};
    for (int n = 0; n < 5; ++n) {
        // The fourth pair is a spare the screen never shows.
        if (n == 3) {
            b.Label(m3, 2, bases[n], "", 0);
            b.Label(m3, 2, ticks[n], "", 0);
            continue;
        }
        b.ChoiceItem(m3, bases[n], 0, names[n]);
        b.Label(m3, 2, ticks[n], "");
    }
    for (int n = 0; n < 3; ++n) {
        m3.items.push_back(Item(11 + n, 230, 2, 1, thumbs[n], 0, Builder::Text(), -1, -1, 0, tracks[n], ""));
    }
    const char* sliderNames[3] = {"Effects", "Music", "Speech"};
    for (int n = 0; n < 3; ++n) b.Label(m3, 2, sliderLabels[n], sliderNames[n]);
    MenuModel& m4 = b.Menu(4, 2, 1, -1, "Animation");
    // Items 1 to 3 and 6 share the plate: the last drawn (6) carries the text.
    b.Label(m4, 2, animLabel, "");
    b.Label(m4, 2, animLabel, "");
    b.Label(m4, 2, animLabel, "");
    m4.items.push_back(Item(4, 232, 2, 1, animThumb, 0, Builder::Text(), -1, -1, 0, animTrack, ""));
    MenuItemModel& preview = m4.items.emplace_back(Item(5, 220, 2, 1, pace, 0, Builder::Text(), -1, -1, 0, digit, ""));
    preview.state = kPaceFrames;
    // The slider sets the pause between animation frames: further right is
    // slower, so it is named for what it sets.
    b.Label(m4, 2, animLabel, "Delay");
    b.ChoiceItem(m4, animSwitch, 0, "Animation");
    b.Label(m4, 2, animTick, "");
    MenuModel& m5 = b.Menu(5, 2, 1, -1, "Screen");
    const char* sizes[3] = {"640 x 480", "800 x 600", "1024 x 768"};
    for (int n = 0; n < 3; ++n) b.ChoiceItem(m5, modes[n], 0, sizes[n]);
    b.Label(m5, 2, strip, "");
    b.Address(2, 2, 3);
    b.Address(3, 1, 13);
    b.Address(4, 1, 8);
    b.Address(5, 1, 4);
    return b.Finish();
}

// ---- The custom squad screen -------------------------------------------------------------------
MenuScreen CustomSquadMenu() {
    Builder b("CustomSqd.mnu", "CUSTMSQD.OBJ");
    const int background = b.Background(Ramp::Olive);
    // The hint stands between the title and the soldiers: a soldier's name
    // help opens below the pointer, where below the last row it would cover
    // a hint standing under the soldiers.
    const int title = b.Plate({120, 10, 400, 36}, Ramp::Olive, 3);
    const int accept = b.Button(kAccept), back = b.Button(kBack), admin = b.Button({260, 420, 120, 32});
    int plates[32];
    for (int r = 0; r < 32; ++r) plates[r] = b.Plate({40 + 72 * (r % 8), 80 + 78 * (r / 8), 52, 60}, Ramp::Stone, 2);
    const int help = b.Plate({120, 50, 400, 22}, Ramp::Stone, 3);
    // Menu 1's clear picture spans the screen: the soldiers' name help is
    // kept inside menu 1, which would otherwise have no size at all.
    const int whole = b.Clear({0, 0, 640, 480});
    // Menu 10 is the background (never hit-tested); menu 1 holds the buttons.
    b.Menu(10, 0, 1, background, "Background");
    MenuModel& m1 = b.Menu(1, 2, 1, whole, "Squad");
    // Item 1 is switched off by the screen; the title lives in menu 2.
    b.Label(m1, 1, title, "");
    b.ButtonItem(m1, accept, 28, "Accept");
    b.ButtonItem(m1, back, 1, "Back");
    b.ButtonItem(m1, admin, 0, "Records");
    for (int r = 0; r < 32; ++r) {
        MenuItemModel& i = b.ChoiceItem(m1, plates[r], 0, "");
        i.hoverHelp = 1;
    }
    MenuModel& m2 = b.Menu(2, 2, 1, -1, "Help");
    b.Label(m2, 2, help, "Click soldiers to add or remove them");
    b.Label(m2, 1, title, "Choose Your Squad");
    MenuModel& m3 = b.Menu(3, 2, 0, -1, "Busy");
    b.Label(m3, 2, help, "Please wait");
    b.Address(1, 1, 36);
    return b.Finish();
}

// ---- The mission choosers --------------------------------------------------------------------
MenuScreen CustomChooser() {
    Builder b("custom.mnu", "CUSTOM.OBJ");
    const int background = b.Background(Ramp::FieldGrey);   // 0
    const int title = b.Plate(kTitle, Ramp::Olive, 3);        // 1
    const int accept = b.Button(kAccept), cancel = b.Button(kBack);   // 2-7
    // 11: the mark of the chosen map's row, drawn on whichever row shows it
    // (the screen names it by number); 8-10 and 12-17 only keep the count.
    const Box row0{40, 90, 220, 26};
    b.PadTo(11);
    b.Highlight(row0);
    b.PadTo(18);
    // The arrows are buttons: up, pressed and switched-off looks in place.
    const int up = b.Button({266, 90, 22, 22});                       // 18-20
    const int down = b.Button({266, 344, 22, 22});                    // 21-23
    const int track = b.Plate({268, 114, 18, 228}, Ramp::Stone, 1);   // 24
    const int thumb = b.Plate({268, 114, 18, 24}, Ramp::Sand, 8);     // 25
    const int nameplate = b.Plate({320, 90, 250, 30}, Ramp::Stone, 4);   // 26
    const int dUp = b.Button({576, 130, 22, 22});                     // 27-29
    const int dDownOff = b.Plate({576, 298, 22, 22}, Ramp::Grey, 6);  // 30
    b.PadTo(32);
    // 32: the description's forward arrow when it can move (the screen
    // names it by number).
    b.Plate({576, 298, 22, 22}, Ramp::Olive, 5);
    int desc[7];
    for (int k = 0; k < 7; ++k) desc[k] = b.Plate({320, 130 + 28 * k, 250, 26}, Ramp::Stone, 2);   // 33-39
    int rows[10];
    for (int k = 0; k < 10; ++k) rows[k] = b.Plate({row0.x, row0.y + 28 * k, row0.w, row0.h}, Ramp::Stone, 2);   // 40-49
    b.Menu(1, 0, 1, background, "Background");
    MenuModel& m2 = b.Menu(2, 2, 1, -1, "Buttons");
    b.Label(m2, 1, title, "Custom Mission");
    b.ButtonItem(m2, accept, 28, "Accept");
    b.ButtonItem(m2, cancel, 1, "Cancel");
    MenuModel& m3 = b.Menu(3, 2, 1, -1, "Maps");
    for (int k = 0; k < 10; ++k) b.Row(m3, rows[k]);
    for (int k = 0; k < 4; ++k) b.Label(m3, 2, track, "", 0);
    b.ButtonItem(m3, up, 0, "");
    b.ButtonItem(m3, down, 0, "");
    m3.items.push_back(Item(17, 45, 2, 1, thumb, 0, Builder::Text(), -1, -1, 0, track, ""));
    MenuModel& m4 = b.Menu(4, 2, 1, -1, "Description");
    for (int k = 0; k < 7; ++k) b.Row(m4, desc[k]);
    b.Label(m4, 2, track, "", 0);
    b.Label(m4, 2, track, "", 0);
    b.ButtonItem(m4, dUp, 0, "");
    b.ChoiceItem(m4, dDownOff, 0, "");
    b.Label(m4, 1, nameplate, "");
    b.Address(2, 2, 3);
    b.Address(3, 1, 17);
    b.Address(4, 1, 12);
    return b.Finish(50);
}

MenuScreen ScenarioChooser() {
    Builder b("snglscno.mnu", "SNGLSCNO.OBJ");
    const int background = b.Background(Ramp::FieldGrey);
    const int title = b.Plate({120, 16, 400, 36}, Ramp::Olive, 3);
    const int accept = b.Button(kAccept), cancel = b.Button(kBack);
    const int frame = b.Plate({300, 60, 300, 200}, Ramp::Stone, 1);
    int rows[4];
    for (int k = 0; k < 4; ++k) rows[k] = b.Plate({300, 280 + 28 * k, 270, 26}, Ramp::Stone, 2);
    const int up = b.Button({576, 280, 22, 22});
    const int down = b.Button({576, 364, 22, 22});
    // 58 to 72: the preview pictures of the fifteen scenarios, each the
    // scenario's own map as the renderer draws it. Without them the screen
    // is not made.
    const std::vector<MapPicture>& maps = CampaignMapPictures();
    if (maps.size() != 15) return {};
    b.PadTo(58);
    for (const MapPicture& map : maps) b.Picture({310, 70, 280, 180}, map);
    int bases[16], marks[16];
    for (int k = 0; k < 16; ++k) bases[k] = b.Choice({30, 60 + 22 * k, 200, 21});
    // The scenarios are one group: the mark at a row's left end shows the
    // one picked, which accept then takes.
    for (int k = 0; k < 16; ++k) marks[k] = b.OptionMarks({35, 63 + 22 * k, 15, 15});
    b.Menu(1, 0, 1, background, "Background");
    MenuModel& m2 = b.Menu(2, 2, 1, -1, "Buttons");
    b.Label(m2, 1, title, "Single Scenario");
    b.ButtonItem(m2, accept, 28, "Accept");
    b.ButtonItem(m2, cancel, 1, "Cancel");
    MenuModel& m3 = b.Menu(3, 2, 1, -1, "Scenarios");
    const char* names[16] = {"Kasserine", "Malta",   "Messina",  "Cassino", "Anzio",  "Normandy", "Compound", "Allied HQ",
                             "Cherbourg", "Paris",   "Vineyard", "Airfield", "Rhine", "Dresden",  "Mansion",  "Random"};
    for (int k = 0; k < 16; ++k) b.OptionItem(m3, marks[k], bases[k], names[k]);
    MenuModel& m4 = b.Menu(4, 2, 1, -1, "Preview");
    MenuItemModel& preview = b.Label(m4, 2, frame, "");
    preview.type = 60;
    MenuModel& m5 = b.Menu(5, 2, 1, -1, "Description");
    for (int k = 0; k < 4; ++k) b.Row(m5, rows[k]);
    b.ButtonItem(m5, up, 0, "");
    b.ButtonItem(m5, down, 0, "");
    b.Address(2, 2, 3);
    b.Address(3, 1, 16);
    b.Address(4, 1, 1);
    b.Address(5, 1, 6);
    return b.Finish(153);
}

}  // namespace

std::vector<MenuScreen> FrontEndMenuScreens() {
    std::vector<MenuScreen> out;
    out.push_back(BeginMenu());
    out.push_back(ChoiceScreen({"NewGame.mnu", "NEWGAME.OBJ", 2, 6, 3, 1, {"Campaign", "Single Scenario", "Custom Mission"},
                                {"Fifteen missions, one squad", "One mission of the campaign", "A map of your own"},
                                "New Game"}));
    out.push_back(ChoiceScreen({"Options.mnu", "OPTIONS.OBJ", 3, 2, 4, 0, {"Difficulty", "Sound", "Game Settings", "Weapons"},
                                {"How hard the enemy fights", "Volumes, movies and screen", "How the map behaves",
                                 "The weapons encyclopedia"},
                                "Options"}));
    out.push_back(ChoiceScreen({"Campaign.mnu", "CAMPAIGN.OBJ", 3, 2, 4, -1,
                                {"North Africa", "Sicily", "Italy", "France", "Germany", "Any Campaign"}, {}, "Campaign"}));
    out.push_back(ChoiceScreen({"ChsSquad.mnu", "CHSSQUAD.OBJ", 3, 2, 4, 2,
                                {"Pick Your Own", "Rangers", "Paratroops", "Riflemen", "Engineers", "Scouts"},
                                {"Choose every soldier", "A ranger squad", "An airborne squad", "A rifle squad",
                                 "An engineer squad", "A scout squad"},
                                "Squad"}));
    out.push_back(SettingsMenu());
    out.push_back(AudioMenu());
    out.push_back(CustomSquadMenu());
    out.push_back(GameMenu());
    out.push_back(CustomChooser());
    out.push_back(ScenarioChooser());
    return out;
}

}  // namespace mkdata
