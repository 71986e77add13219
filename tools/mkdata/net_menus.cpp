// The network screens' menu files: the connection screen ("QNNet.mnu") and
// the lobby ("Config.mnu"), each with its sheet. The ids are the ones the
// screens address; every item stands where its sheet sprite was cut.
#include "mkdata/menu_sheet.h"

namespace mkdata {
namespace {

// Builds one menu file together with its sheet: helpers paint a box, cut it as a sprite, and put
// that sprite's number into the item. The numbers in f_ are only right for the sprites in s_, so
// both grow together and leave together through Finish.
class NetScreen {
public:
    NetScreen(const std::string& name, const std::string& sheet) { f_ = NewFile(name, sheet); }
    static int Text() { return Shade(Ramp::Sand, 14); }
    static int Hover() { return Shade(Ramp::Yellow, 14); }

    int Background() {
        // One-pixel rows give a three-step gradient: integer division makes rows 0-159 level 2,
        // 160-319 level 3 and 320-479 level 4.
        for (int y = 0; y < 480; ++y) s_.Fill({0, y, 640, 1}, Shade(Ramp::FieldGrey, 2 + y * 3 / 480));
        s_.Frame({0, 0, 640, 480}, 4, Shade(Ramp::Olive, 4));
        return Add({0, 0, 640, 480});
    }
    // Paints first and cuts afterwards. Looks that share a box depend on this order, because each
    // one is painted over the last.
    int Plate(const Box& b, Ramp ramp, int level) {
        // The two edge shades come from the level and are held within 0 to 15: level 5 gives 10
        // and 3, while level 1 gives 6 and 0 instead of a negative shade.
        s_.Plate(b, Shade(ramp, level), Shade(ramp, level + 5 > 15 ? 15 : level + 5), Shade(ramp, level > 2 ? level - 2 : 0));
        return Add(b);
    }
    // Up, pressed and disabled looks: the first one's number.
    int Button(const Box& b) {
        // The item receives just this first number, so the three looks must be cut one after
        // another in this order; another sprite cut between them would shift the pressed or
        // disabled look.
        const int first = Plate(b, Ramp::Olive, 5);
        Plate(b, Ramp::Olive, 3);
        Plate(b, Ramp::Grey, 8);
        return first;
    }
    // A toggle's base, chosen and disabled looks: the base's number.
    int Choice(const Box& b) {
        const int base = Plate(b, Ramp::Earth, 4);
        // The chosen look takes its edges from another ramp, which Plate cannot do, so it is
        // painted directly on the sheet and needs its own Add to take the number base + 1.
        s_.Plate(b, Shade(Ramp::Earth, 6), Shade(Ramp::Yellow, 13), Shade(Ramp::Yellow, 8));
        Add(b);
        Plate(b, Ramp::Grey, 9);
        return base;
    }
    // Sprites are numbered from 0 in the order they are cut. Both screens call Background first,
    // so it gets number 0.
    int Add(const Box& b) {
        s_.Add(b);
        return s_.Count() - 1;
    }
    // The reference points into f_.menus, and a later Menu call may move the entries. Add all of a
    // menu's items before opening the next one. A menu without a picture of its own passes -1 as
    // sprite.
    MenuModel& Menu(int id, int kind, int shown, int sprite, const std::string& name, const std::string& comment) {
        f_.menus.push_back(NewMenu(id, kind, sprite, name, comment, shown));
        return f_.menus.back();
    }
    void LabelItem(MenuModel& m, int id, const Box& b, const std::string& text, int font = 2) {
        // A plain plate goes in the argument just before the text and the button sprite stays -1;
        // ButtonItem does the reverse and passes its sprite number in the fifth argument.
        m.items.push_back(Item(id, 61, font, 1, -1, 0, Text(), -1, 1, 0, Plate(b, Ramp::Stone, 3), text));
    }
    void ButtonItem(MenuModel& m, int id, const Box& b, const std::string& text, int hotKey = 0) {
        m.items.push_back(Item(id, 50, 2, 1, Button(b), hotKey, Text(), Hover(), -1, 0, 0, text));
        // Set on the stored item, since Item's result has already gone into the list.
        m.items.back().clickSound = 1;
    }
    void RowItem(MenuModel& m, int id, const Box& b) {
        MenuItemModel i = Item(id, 41, 2, 1, -1, 0, Text(), Hover(), 0, 0, Plate(b, Ramp::Stone, 2), "");
        m.items.push_back(i);
    }
    void FieldItem(MenuModel& m, int id, const Box& b) {
        m.items.push_back(Item(id, 100, 2, 1, -1, 0, Text(), -1, 0, 0, Plate(b, Ramp::Stone, 1), ""));
    }
    void ChoiceItem(MenuModel& m, int id, const Box& b, const std::string& text) {
        m.items.push_back(Item(id, 60, 2, 1, -1, 0, Text(), -1, 1, 0, Choice(b), text));
    }
    // An item kept only for the numbering: off, on a small mark.
    void Filler(MenuModel& m, int id) {
        // Each call cuts a 4 x 4 sprite of its own, so fillers use up sprite numbers as well as
        // item ids.
        MenuItemModel i = Item(id, 70, 2, 0, -1, 0, Text(), -1, 0, 0, Plate({0, 0, 4, 4}, Ramp::Grey, 2), "");
        m.items.push_back(i);
    }
    // The mkdata:: prefix is required: inside the class the plain name finds this member, which
    // hides the namespace's function.
    void Address(int menu, std::initializer_list<int> items) { mkdata::Address(&f_, menu, items); }
    // Hands out a copy of the menu file, so call it last; menus or addresses added afterwards
    // would not be in the result.
    MenuScreen Finish() { return {f_, s_.Finish()}; }

private:
    Sheet s_;
    MenuFileModel f_;
};

MenuScreen ConnectionScreen() {
    NetScreen b("QNNet.mnu", "QNNet.OBJ");
    const int back = b.Background();
    b.Menu(1, 0, 1, back, "Background", "Menu 1: the background");
    MenuModel& title = b.Menu(2, 2, 1, -1, "Title", "Menu 2: the title and the connection heading");
    b.LabelItem(title, 1, {120, 16, 400, 36}, "Network Game", 1);
    b.LabelItem(title, 2, {40, 56, 250, 22}, "Connection");
    MenuModel& providers = b.Menu(10, 2, 1, -1, "Providers", "Menu 10: rows 1-6 of list 10, the connections");
    // Rows are 22 high at a step of 24, leaving 2 pixels between them. The sixth runs from 202 to
    // 224 and ends above the session rows, which start at 236.
    for (int r = 0; r < 6; ++r) b.RowItem(providers, 1 + r, {40, 82 + 24 * r, 250, 22});
    MenuModel& name = b.Menu(5, 2, 1, -1, "PlayerName", "Menu 5: item 2 the player's name");
    b.LabelItem(name, 1, {320, 82, 130, 24}, "Your name");
    b.FieldItem(name, 2, {460, 82, 150, 24});
    MenuModel& session = b.Menu(6, 2, 1, -1, "SessionName", "Menu 6: item 2 the name of a hosted session");
    b.LabelItem(session, 1, {320, 114, 130, 24}, "Session");
    b.FieldItem(session, 2, {460, 114, 150, 24});
    MenuModel& inet = b.Menu(13, 2, 1, -1, "Internet",
                             "Menu 13: item 2 the address to join (host or host:port), item 4 this machine's");
    b.LabelItem(inet, 1, {320, 146, 130, 24}, "Address");
    b.FieldItem(inet, 2, {460, 146, 150, 24});
    b.LabelItem(inet, 3, {320, 178, 130, 24}, "This machine");
    b.LabelItem(inet, 4, {460, 178, 150, 24}, "");
    MenuModel& toggles = b.Menu(4, 2, 1, -1, "HostJoin", "Menu 4: item 1 host, item 2 join");
    b.ChoiceItem(toggles, 1, {320, 214, 140, 28}, "Host");
    b.ChoiceItem(toggles, 2, {470, 214, 140, 28}, "Join");
    MenuModel& sessions = b.Menu(20, 2, 1, -1, "Sessions", "Menu 20: rows 1-10 of list 20, the sessions found");
    // The tenth row starts at 236 + 171 = 407 and ends at 425, just clear of the Cancel button at
    // 436.
    for (int r = 0; r < 10; ++r) b.RowItem(sessions, 1 + r, {40, 236 + 19 * r, 250, 18});
    MenuModel& buttons = b.Menu(24, 2, 1, -1, "Buttons", "Menu 24: 1 connect, 2 cancel, 3 refresh, 4 modem refresh");
    b.ButtonItem(buttons, 1, {480, 436, 120, 30}, "Connect", 28);
    b.ButtonItem(buttons, 2, {40, 436, 120, 30}, "Cancel", 1);
    b.ButtonItem(buttons, 3, {320, 254, 130, 28}, "Refresh");
    b.ButtonItem(buttons, 4, {460, 254, 150, 28}, "Modems");
    // The box's plate is painted and cut while the arguments are evaluated, before its rows and
    // buttons are painted over the same area, so its sprite stays plain. The 0 for shown makes
    // this menu start hidden, unlike the others here.
    MenuModel& status = b.Menu(56, 300, 0, b.Plate({160, 170, 320, 150}, Ramp::Olive, 3), "Status",
                               "Menu 56: the status box, rows 1-4 of list 56, buttons 15 and 16");
    for (int r = 0; r < 4; ++r) b.RowItem(status, 1 + r, {172, 182 + 22 * r, 296, 20});
    // Ids 5 to 14 fill the gap between the rows and the buttons, so each item's place in the list
    // still matches its id. Without them OK, id 15, would be the fifth item.
    for (int id = 5; id <= 14; ++id) b.Filler(status, id);
    b.ButtonItem(status, 15, {240, 282, 70, 28}, "OK");
    b.ButtonItem(status, 16, {330, 282, 90, 28}, "Cancel");
    b.Address(2, {1, 2});
    b.Address(4, {1, 2});
    b.Address(5, {2});
    b.Address(6, {2});
    b.Address(10, {1, 2, 3, 4, 5, 6});
    b.Address(13, {2, 4});
    b.Address(20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    b.Address(24, {1, 2, 3, 4});
    b.Address(56, {1, 15, 16});
    return b.Finish();
}

MenuScreen LobbyScreen() {
    NetScreen b("Config.mnu", "Config.OBJ");
    const int back = b.Background();
    b.Menu(1, 0, 1, back, "Background", "Menu 1: the background");
    // The slots' bands on the left, the map and side choice with the two
    // buttons in the right column, and the chosen map's description across
    // the foot: its rows are as wide as the screen, so a map's start groups
    // and a sentence or two about it fit the four rows.
    MenuModel& buttons = b.Menu(2, 2, 1, -1, "Buttons", "Menu 2: 1 title, 2 start (host), 3 leave");
    b.LabelItem(buttons, 1, {120, 6, 400, 32}, "Multiplayer Lobby", 1);
    b.ButtonItem(buttons, 2, {506, 356, 124, 30}, "Start", 28);
    b.ButtonItem(buttons, 3, {506, 318, 124, 30}, "Leave", 1);
    // One band per slot: name or status, open and close, sides, chat.
    const int chatField[4] = {4, 12, 16, 20}, chatWindow[4] = {5, 13, 17, 21}, sideMenu[4] = {27, 24, 25, 26};
    const char* const sides[4] = {"Blue", "Red", "Grn", "Yel"};
    for (int s = 0; s < 4; ++s) {
        // Bands start at 44, 132, 220 and 308. The lowest items in a band end at y + 84, leaving 4
        // pixels before the next; the last band ends at 392, above the description at 398.
        const int y = 44 + 88 * s;
        // The host's slot has a name only; the other slots get a status row and the open and close
        // buttons.
        if (s == 0) {
            MenuModel& host = b.Menu(3, 2, 1, -1, "HostName", "Menu 3: item 1 the host's name");
            b.LabelItem(host, 1, {20, y, 196, 24}, "");
        } else {
            // Each of slots 1 to 3 owns four menus in a row: status, open/close, chat line, chat
            // window. Slot 1 has 10 to 13 and slot 2 has 14 to 17.
            const int statusMenu = 6 + 4 * s;   // 10, 14, 18
            MenuModel& st = b.Menu(statusMenu, 2, 1, -1, "Status" + std::to_string(s),
                                   "Menu " + std::to_string(statusMenu) + ": item 1 slot " + std::to_string(s) +
                                       "'s status row, item 2 its mark");
            b.LabelItem(st, 1, {20, y, 160, 24}, "");
            b.LabelItem(st, 2, {184, y, 32, 24}, std::to_string(s));
            MenuModel& oc = b.Menu(statusMenu + 1, 2, 1, -1, "OpenClose" + std::to_string(s),
                                   "Menu " + std::to_string(statusMenu + 1) + ": 1 opens, 2 closes slot " +
                                       std::to_string(s));
            b.ButtonItem(oc, 1, {20, y + 28, 96, 24}, "Open");
            b.ButtonItem(oc, 2, {120, y + 28, 96, 24}, "Close");
        }
        MenuModel& side = b.Menu(sideMenu[s], 2, 1, -1, "Sides" + std::to_string(s),
                                 "Menu " + std::to_string(sideMenu[s]) + ": slot " + std::to_string(s) +
                                     "'s side, buttons 1-4 = sides 0-3");
        // The buttons start at x 20, 70, 120 and 170, and the last ends at 216, level with the
        // right end of the name and status rows above. Item id 1 + k stands for side k.
        for (int k = 0; k < 4; ++k) b.ChoiceItem(side, 1 + k, {20 + 50 * k, y + 58, 46, 26}, sides[k]);
        MenuModel& window = b.Menu(chatWindow[s], 2, 1, -1, "Chat" + std::to_string(s),
                                   "Menu " + std::to_string(chatWindow[s]) + ": rows 1-3 of slot " + std::to_string(s) +
                                       "'s chat, 4 up, 5 down");
        // The third row ends at y + 59, 3 pixels above the chat line at y + 62.
        for (int r = 0; r < 3; ++r) b.RowItem(window, 1 + r, {228, y + 20 * r, 240, 19});
        b.ButtonItem(window, 4, {472, y, 24, 24}, "-");
        b.ButtonItem(window, 5, {472, y + 34, 24, 24}, "+");
        MenuModel& field = b.Menu(chatField[s], 2, 1, -1, "Say" + std::to_string(s),
                                  "Menu " + std::to_string(chatField[s]) + ": item 1 slot " + std::to_string(s) +
                                      "'s chat line");
        b.FieldItem(field, 1, {228, y + 62, 268, 22});
    }
    MenuModel& map = b.Menu(6, 2, 1, -1, "Map", "Menu 6: item 1 the chosen map, item 2 its heading (host)");
    b.LabelItem(map, 1, {506, 68, 124, 24}, "");
    b.LabelItem(map, 2, {506, 44, 124, 22}, "Map");
    MenuModel& maps = b.Menu(7, 2, 1, -1, "Maps", "Menu 7: rows 1-3 of list 7, the host's maps, 4 up, 5 down");
    for (int r = 0; r < 3; ++r) b.RowItem(maps, 1 + r, {506, 98 + 22 * r, 96, 20});
    b.ButtonItem(maps, 4, {606, 98, 24, 24}, "-");
    b.ButtonItem(maps, 5, {606, 140, 24, 24}, "+");
    MenuModel& sideList = b.Menu(22, 2, 1, -1, "SideList", "Menu 22: item 1 the side shown from list 23");
    b.LabelItem(sideList, 1, {506, 178, 124, 24}, "");
    MenuModel& sideArrows = b.Menu(23, 2, 1, -1, "SideArrows", "Menu 23: 1 previous side, 2 next side");
    b.ButtonItem(sideArrows, 1, {506, 206, 60, 24}, "<");
    b.ButtonItem(sideArrows, 2, {570, 206, 60, 24}, ">");
    MenuModel& desc = b.Menu(9, 2, 1, -1, "Description",
                             "Menu 9: rows 1-4 of list 9, the map's description, 5 up, 6 down");
    // The last row ends at 398 + 57 + 18 = 473, inside the 480-pixel screen; rows stop at x 600 to
    // leave room for the arrows at 606.
    for (int r = 0; r < 4; ++r) b.RowItem(desc, 1 + r, {20, 398 + 19 * r, 580, 18});
    b.ButtonItem(desc, 5, {606, 398, 24, 24}, "-");
    b.ButtonItem(desc, 6, {606, 450, 24, 24}, "+");
    b.Address(2, {2, 3});
    b.Address(3, {1});
    for (int m : {4, 12, 16, 20}) b.Address(m, {1});
    // Menu 7 joins the chat windows because it has the same make-up, three rows and two arrows.
    for (int m : {5, 13, 17, 21, 7}) b.Address(m, {1, 2, 3, 4, 5});
    b.Address(6, {1, 2});
    b.Address(9, {1, 2, 3, 4, 5, 6});
    for (int m : {10, 14, 18, 11, 15, 19, 23}) b.Address(m, {1, 2});
    b.Address(22, {1});
    for (int m : {24, 25, 26, 27}) b.Address(m, {1, 2, 3, 4});
    return b.Finish();
}

}  // namespace

// Each screen is built by its own NetScreen, so sprite numbers start again at 0 and hold only
// within that screen's sheet.
std::vector<MenuScreen> NetMenuScreens() { return {ConnectionScreen(), LobbyScreen()}; }

}  // namespace mkdata
