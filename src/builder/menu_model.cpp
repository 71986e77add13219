// Menu 101 as the builder's resource holds it, and its menu bar.
#include "builder/menu_model.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <vector>

#include "builder/dialogs.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/platform.h"

namespace {

// Depth, kind, id, text, marks in the resource.
const MenuRow kMenu101[] = {
    {0, MenuRow::Popup, 0, "&File", 0},
    {1, MenuRow::Item, 40141, "&New...\tCtrl+N", 0},
    {1, MenuRow::Item, 40142, "&Open...\tCtrl+O", 0},
    {1, MenuRow::Item, 40144, "&Save\tCtrl+S", 0},
    {1, MenuRow::Item, 40145, "Save &As...", 0},
    {1, MenuRow::Item, 40146, "E&xit\tAlt+F4", 0},
    {0, MenuRow::Popup, 0, "&Edit", 0},
    {1, MenuRow::Item, 40469, "&Goto...\tCtrl+J", 0},
    {1, MenuRow::Item, 40147, "&Undo\tCtrl+Z", 0},
    {1, MenuRow::Item, 40148, "&Redo\tCtrl+Y", 0},
    {1, MenuRow::Separator, 0, "", 0},
    {1, MenuRow::Item, 40150, "&Delete\tDel", 0},
    {0, MenuRow::Popup, 0, "&View", 0},
    {1, MenuRow::Item, 40101, "&Status Bar\tCtrl+Q", MF_CHECKED},
    {1, MenuRow::Item, 40028, "&Mini Map\tCtrl+M", 0},
    {1, MenuRow::Item, 40264, "&Grid\tCtrl+G", 0},
    {1, MenuRow::Separator, 0, "", 0},
    {1, MenuRow::Popup, 0, "&View", 0},
    {2, MenuRow::Item, 40160, "Ob&ject/Tank Body\tAlt+J", MF_CHECKED},
    {2, MenuRow::Item, 40265, "Ca&nister\tAlt+N", MF_CHECKED},
    {2, MenuRow::Item, 40127, "&Character/Other Start\tAlt+C", MF_CHECKED},
    {2, MenuRow::Item, 40128, "&Turret\tAlt+T", MF_CHECKED},
    {2, MenuRow::Item, 40333, "&Reinforcement Token\tAlt+R", MF_CHECKED},
    {2, MenuRow::Item, 40130, "Information To&ken\tAlt+K", MF_CHECKED},
    {2, MenuRow::Item, 40131, "Land &Mine\tAlt+M", MF_CHECKED},
    {2, MenuRow::Item, 40479, "&Locked Door Token\tAlt+L", MF_CHECKED},
    {2, MenuRow::Item, 40135, "Multi-&player Start Token\tAlt+P", MF_CHECKED},
    {2, MenuRow::Item, 40133, "Mission E&xit Token\tAlt+X", MF_CHECKED},
    {2, MenuRow::Item, 40482, "Fo&g Token\tAlt+G", MF_CHECKED},
    {2, MenuRow::Item, 40440, "&Building Blackout\tAlt+B", MF_CHECKED},
    {2, MenuRow::Separator, 0, "", 0},
    {2, MenuRow::Item, 40004, "View Upto Level &1\t1", MF_CHECKED},
    {2, MenuRow::Item, 40005, "View Upto Level &2\t2", MF_CHECKED},
    {2, MenuRow::Item, 40006, "View Upto Level &3\t3", MF_CHECKED},
    {2, MenuRow::Item, 40007, "View Upto Level &4\t4", MF_CHECKED},
    {2, MenuRow::Item, 40008, "View Upto Level &5\t5", MF_CHECKED},
    {2, MenuRow::Item, 40009, "View Upto Level &6\t6", MF_CHECKED},
    {2, MenuRow::Item, 40418, "View Upto Level &7\t7", MF_CHECKED},
    {0, MenuRow::Popup, 0, "&Options", 0},
    {1, MenuRow::Item, 40419, "&Display Cursor Items\tCtrl+C", 0},
    {1, MenuRow::Item, 40437, "&Terrain Hugging\tCtrl+F", 0},
    {1, MenuRow::Separator, 0, "", 0},
    {1, MenuRow::Item, 40470, "&Zoom...\tF3", 0},
    {1, MenuRow::Popup, 0, "&Video Modes", 0},
    {2, MenuRow::Item, 40165, "&640 x 480\tF10", MF_CHECKED | MF_GRAYED},
    {2, MenuRow::Item, 40166, "&800 x 600\tF11", MF_CHECKED | MF_GRAYED},
    {2, MenuRow::Item, 40167, "&1024 x 768\tF12", MF_CHECKED | MF_GRAYED},
    {1, MenuRow::Popup, 0, "&Scrolling Speed", 0},
    {2, MenuRow::Item, 40464, "Speed &1", 0},
    {2, MenuRow::Item, 40465, "Speed &2", 0},
    {2, MenuRow::Item, 40466, "Speed &3", MF_CHECKED},
    {2, MenuRow::Item, 40467, "Speed &4", 0},
    {2, MenuRow::Item, 40468, "Speed &5", 0},
    {0, MenuRow::Popup, 0, "Game &Items", 0},
    {1, MenuRow::Popup, 0, "&Ammunition", 0},
    {2, MenuRow::Item, 40317, "&45 ACP (7)", MF_CHECKED},
    {2, MenuRow::Item, 40229, "&9mm Glisenti (7)", MF_CHECKED},
    {2, MenuRow::Item, 40230, "&32 ACP (8)", MF_CHECKED},
    {2, MenuRow::Item, 40231, "&9mm Parabellum (8)", MF_CHECKED},
    {2, MenuRow::Item, 40281, "&30'06 Springfield (5)", MF_CHECKED},
    {2, MenuRow::Item, 40237, "&6.5mm Carcano (6)", MF_CHECKED},
    {2, MenuRow::Item, 40282, "&7.92mm Mauser (5)", MF_CHECKED},
    {2, MenuRow::Item, 40283, "&30 M1 Carbine (15)", MF_CHECKED},
    {2, MenuRow::Item, 40239, "&30 M1 Carbine (30)", MF_CHECKED},
    {2, MenuRow::Item, 40284, "&30'06 Springfield (8)", MF_CHECKED},
    {2, MenuRow::Item, 40236, "&30'06 Springfield (20)", MF_CHECKED},
    {2, MenuRow::Item, 40240, "&7.92mm Kurz (30)", MF_CHECKED},
    {2, MenuRow::Item, 40285, "&7.92mm Mauser (20)", MF_CHECKED},
    {2, MenuRow::Item, 40286, "&7.92mm Mauser (10)", MF_CHECKED},
    {2, MenuRow::Item, 40232, "&45 ACP (100)", MF_CHECKED},
    {2, MenuRow::Item, 40233, "&45 ACP (30)", MF_CHECKED},
    {2, MenuRow::Item, 40234, "&9mm Modello 38A (40)", MF_CHECKED},
    {2, MenuRow::Item, 40280, "&9mm Parabellum (40)", MF_CHECKED},
    {2, MenuRow::Item, 40278, "&9mm Parabellum (32)", MF_CHECKED},
    {2, MenuRow::Item, 40241, "&30'06 Springfield (250)", MF_CHECKED},
    {2, MenuRow::Item, 40242, "&8mm Modello 35 (250)", MF_CHECKED},
    {2, MenuRow::Item, 40238, "&7.92mm Mauser (250)", MF_CHECKED},
    {2, MenuRow::Item, 40243, "&60mm Rocket (1)", MF_CHECKED},
    {2, MenuRow::Item, 40244, "&26mm Anti-Tank (1)", MF_CHECKED},
    {2, MenuRow::Item, 40245, "&88mm Rocket (1)", MF_CHECKED},
    {1, MenuRow::Popup, 0, "&Pistols", 0},
    {2, MenuRow::Item, 40174, "&Colt M1911A1", MF_CHECKED},
    {2, MenuRow::Item, 40175, "&OSS M1942", MF_CHECKED},
    {2, MenuRow::Item, 40176, "&Glisenti M10", MF_CHECKED},
    {2, MenuRow::Item, 40177, "&Walther PP", MF_CHECKED},
    {2, MenuRow::Item, 40178, "&Mauser HSc", MF_CHECKED},
    {2, MenuRow::Item, 40179, "&P-08 Luger", MF_CHECKED},
    {2, MenuRow::Item, 40180, "&Walther P38", MF_CHECKED},
    {1, MenuRow::Popup, 0, "&Rifles", 0},
    {2, MenuRow::Item, 40188, "M1903 &A4", MF_CHECKED},
    {2, MenuRow::Item, 40189, "&Fucile Mod 91", MF_CHECKED},
    {2, MenuRow::Item, 40190, "&KAR 98K", MF_CHECKED},
    {2, MenuRow::Item, 40191, "&Gew 33/40", MF_CHECKED},
    {2, MenuRow::Item, 40192, "&M1 Carbine", MF_CHECKED},
    {2, MenuRow::Item, 40193, "&M2 Carbine", MF_CHECKED},
    {2, MenuRow::Item, 40194, "M&1 Garand", MF_CHECKED},
    {2, MenuRow::Item, 40195, "M&1E7", MF_CHECKED},
    {2, MenuRow::Item, 40196, "&BAR A2", MF_CHECKED},
    {2, MenuRow::Item, 40197, "M&P 43", MF_CHECKED},
    {2, MenuRow::Item, 40198, "&FG 42", MF_CHECKED},
    {2, MenuRow::Item, 40199, "&Gew 43", MF_CHECKED},
    {1, MenuRow::Popup, 0, "&Machine Guns", 0},
    {2, MenuRow::Item, 40181, "&Thompson M1928A1", MF_CHECKED},
    {2, MenuRow::Item, 40322, "&Thompson M1A1", MF_CHECKED},
    {2, MenuRow::Item, 40183, "&M3A1", MF_CHECKED},
    {2, MenuRow::Item, 40184, "M&AB 38A", MF_CHECKED},
    {2, MenuRow::Item, 40185, "M&AB 38/42", MF_CHECKED},
    {2, MenuRow::Item, 40186, "M&P35/I", MF_CHECKED},
    {2, MenuRow::Item, 40187, "M&P 40", MF_CHECKED},
    {2, MenuRow::Item, 40200, "M&1919 A4", MF_CHECKED},
    {2, MenuRow::Item, 40201, "M&1919 A6", MF_CHECKED},
    {2, MenuRow::Item, 40202, "M&odello 37", MF_CHECKED},
    {2, MenuRow::Item, 40203, "M&G 34", MF_CHECKED},
    {2, MenuRow::Item, 40204, "M&G 42", MF_CHECKED},
    {1, MenuRow::Popup, 0, "&Explosive Weapons", 0},
    {2, MenuRow::Item, 40205, "&M9A1 Bazooka", MF_CHECKED},
    {2, MenuRow::Item, 40206, "&Sturmpistole", MF_CHECKED},
    {2, MenuRow::Item, 40207, "&Panzerschreck", MF_CHECKED},
    {2, MenuRow::Item, 40208, "&Panzerfaust", MF_CHECKED},
    {2, MenuRow::Item, 40276, "&M1A1 Flame Thrower", MF_CHECKED},
    {2, MenuRow::Item, 40210, "&M2-2 Flame Thrower", MF_CHECKED},
    {1, MenuRow::Popup, 0, "E&xplosives ", 0},
    {2, MenuRow::Item, 40324, "&M2", MF_CHECKED},
    {2, MenuRow::Item, 40304, "&Mk A3", MF_CHECKED},
    {2, MenuRow::Item, 40305, "&Satchel Charge 2lbs", MF_CHECKED},
    {2, MenuRow::Item, 40306, "&Satchel Charge 10lbs", MF_CHECKED},
    {2, MenuRow::Item, 40307, "&AN-M8", MF_CHECKED},
    {2, MenuRow::Item, 40308, "&Gr 24", MF_CHECKED},
    {2, MenuRow::Item, 40309, "&Geballte Ladung", MF_CHECKED},
    {2, MenuRow::Item, 40343, "&M1939 Egg Grenade", MF_CHECKED},
    {2, MenuRow::Item, 40310, "&M9A1 Anti-Tank/Adapter", MF_CHECKED},
    {1, MenuRow::Popup, 0, "E&quipment", 0},
    {2, MenuRow::Item, 40219, "&Knife", MF_CHECKED},
    {2, MenuRow::Item, 40220, "&Radio", MF_CHECKED},
    {2, MenuRow::Item, 40221, "&Wire Cutters", MF_CHECKED},
    {2, MenuRow::Item, 40222, "Med &Kit", MF_CHECKED},
    {2, MenuRow::Item, 40341, "&Metal Detector", MF_CHECKED},
    {2, MenuRow::Item, 40311, "M&1 Grenade Launcher (M1903 A4)", MF_CHECKED},
    {2, MenuRow::Item, 40312, "M&8 Grenade Launcher (Carbine)", MF_CHECKED},
    {2, MenuRow::Item, 40313, "M&7 Grenade Launcher (Garande)", MF_CHECKED},
    {1, MenuRow::Popup, 0, "&Other", 0},
    {2, MenuRow::Item, 40246, "&Map", MF_CHECKED},
    {2, MenuRow::Item, 40247, "&Secret Documents", MF_CHECKED},
    {2, MenuRow::Item, 40248, "Blue&prints", MF_CHECKED},
    {2, MenuRow::Item, 40249, "&Key", MF_CHECKED},
    {2, MenuRow::Item, 40250, "&Dog Tags", MF_CHECKED},
    {2, MenuRow::Item, 40251, "&Book", MF_CHECKED},
    {0, MenuRow::Popup, 0, "&Utilities", 0},
    {1, MenuRow::Popup, 0, "&Character", 0},
    {2, MenuRow::Item, 40059, "American Infantry &1\tShift+1", MF_CHECKED},
    {2, MenuRow::Item, 40060, "American Infantry &2\tShift+2", MF_CHECKED},
    {2, MenuRow::Item, 40061, "American Infantry &3\tShift+3", MF_CHECKED},
    {2, MenuRow::Item, 40062, "American Infantry &4\tShift+4", MF_CHECKED},
    {2, MenuRow::Item, 40063, "American Infantry &5\tShift+5", MF_CHECKED},
    {2, MenuRow::Item, 40064, "American Infantry &6\tShift+6", MF_CHECKED},
    {2, MenuRow::Item, 40065, "American Infantry &7\tShift+7", MF_CHECKED},
    {2, MenuRow::Item, 40066, "American Infantry &8\tShift+8", MF_CHECKED},
    {2, MenuRow::Item, 40076, "American &Medic\tShift+9", MF_CHECKED},
    {2, MenuRow::Item, 40397, "American &Prisoner\tShift+0", MF_CHECKED},
    {2, MenuRow::Separator, 0, "", 0},
    {2, MenuRow::Item, 40067, "German &Infantry\tShift+Q", MF_CHECKED},
    {2, MenuRow::Item, 40068, "German &Grenadier\tShift+W", MF_CHECKED},
    {2, MenuRow::Item, 40069, "German &Officer\tShift+E", MF_CHECKED},
    {2, MenuRow::Item, 40070, "SS &Infantry\tShift+R", MF_CHECKED},
    {2, MenuRow::Item, 40071, "SS &Officer\tShift+T", MF_CHECKED},
    {2, MenuRow::Item, 40078, "German &General\tShift+Y", MF_CHECKED},
    {2, MenuRow::Item, 40077, "German &Medic\tShift+U", MF_CHECKED},
    {2, MenuRow::Separator, 0, "", 0},
    {2, MenuRow::Item, 40072, "&Italian Infantry NPC\tShift+A", MF_CHECKED},
    {2, MenuRow::Item, 40073, "&French Fighter NPC\tShift+S", MF_CHECKED},
    {2, MenuRow::Item, 40074, "Civilian &Male NPC\tShift+D", MF_CHECKED},
    {2, MenuRow::Item, 40075, "Civilian &Female NPC\tShift+F", MF_CHECKED},
    {1, MenuRow::Popup, 0, "Tan&k Body", 0},
    {2, MenuRow::Item, 40081, "M4 &Sherman\tShift+G", MF_CHECKED},
    {2, MenuRow::Item, 40082, "M18 &Hellcat\tShift+H", MF_CHECKED},
    {2, MenuRow::Separator, 0, "", 0},
    {2, MenuRow::Item, 40083, "&Mark IV G\tShift+J", MF_CHECKED},
    {2, MenuRow::Item, 40084, "Mark V &Tiger\tShift+K", MF_CHECKED},
    {1, MenuRow::Popup, 0, "&Turret", 0},
    {2, MenuRow::Item, 40455, "M4 &Sherman\tShift+Z", MF_CHECKED},
    {2, MenuRow::Item, 40456, "M18 &Hellcat\tShift+X", MF_CHECKED},
    {2, MenuRow::Separator, 0, "", 0},
    {2, MenuRow::Item, 40457, "&Mark IV G\tShift+C", MF_CHECKED},
    {2, MenuRow::Item, 40458, "Mark V &Tiger\tShift+V", MF_CHECKED},
    {1, MenuRow::Popup, 0, "&Reinforcement Token", 0},
    {2, MenuRow::Item, 40085, "American Token\tShift+B", MF_CHECKED},
    {2, MenuRow::Item, 40093, "German &Token\tShift+N", MF_CHECKED},
    {2, MenuRow::Item, 40098, "&NPC Token\tShift+M", MF_CHECKED},
    {1, MenuRow::Separator, 0, "", 0},
    {1, MenuRow::Item, 40016, "&Information Token\tCtrl+I", MF_CHECKED},
    {1, MenuRow::Item, 40315, "Land &Mine\tCtrl+L", MF_CHECKED},
    {1, MenuRow::Item, 40472, "&Locked Door Token\tCtrl+U", MF_CHECKED},
    {1, MenuRow::Item, 40027, "Mission E&xit Token\tCtrl+X", MF_CHECKED},
    {1, MenuRow::Item, 40481, "&Fog Token\tCtrl+W", MF_CHECKED},
    {1, MenuRow::Item, 40435, "&Building Blackout\tCtrl+V", MF_CHECKED},
    {1, MenuRow::Popup, 0, "Multi-&Player Start Tokens", 0},
    {2, MenuRow::Item, 40489, "Multi-Player &1 Start Token", MF_CHECKED},
    {2, MenuRow::Item, 40486, "Multi-Player &2 Start Token", MF_CHECKED},
    {2, MenuRow::Item, 40487, "Multi-Player &3 Start Token", MF_CHECKED},
    {2, MenuRow::Item, 40488, "Multi-Player &4 Start Token", MF_CHECKED},
    {0, MenuRow::Popup, 0, "&Setup", 0},
    {1, MenuRow::Item, 40106, "Mission &Setup...\tCtrl+B", 0},
    {1, MenuRow::Item, 40022, "Mission &Ending...\tCtrl+E", 0},
    {1, MenuRow::Item, 40396, "&Weapons Locker...\tCtrl+P", 0},
    {0, MenuRow::Popup, 0, "&Windows", 0},
    {1, MenuRow::Item, 40327, "&Tile\tF5", 0},
    {1, MenuRow::Item, 40328, "&Object\tF6", 0},
    {1, MenuRow::Item, 40453, "&Character\tF7", 0},
    {1, MenuRow::Item, 40451, "T&ank\tF8", 0},
    {1, MenuRow::Item, 40452, "T&urret\tF9", 0},
    {1, MenuRow::Separator, 0, "", 0},
    {1, MenuRow::Item, 40297, "&Hide\tShift+Esc", 0},
    {0, MenuRow::Separator, 0, "", 0},
    {0, MenuRow::Separator, 0, "", 0},
    // The map popup: unnamed, never on the menu bar.
    {0, MenuRow::Popup, 0, "", 0},
    {1, MenuRow::Popup, 0, "&Edit", 0},
    {2, MenuRow::Item, 40366, "C&anister", MF_GRAYED},
    {2, MenuRow::Item, 40368, "&Character/Other Start", MF_GRAYED},
    {2, MenuRow::Item, 40369, "&Turret", MF_GRAYED},
    {2, MenuRow::Item, 40370, "&Reinforcement Token", MF_GRAYED},
    {2, MenuRow::Item, 40367, "&Information Token", MF_GRAYED},
    {2, MenuRow::Item, 40371, "&Land Mine", MF_GRAYED},
    {1, MenuRow::Popup, 0, "&Delete", 0},
    {2, MenuRow::Item, 40349, "&Tile", MF_GRAYED},
    {2, MenuRow::Item, 40350, "&Center Object/Tank Body", MF_GRAYED},
    {2, MenuRow::Item, 40351, "&Left Object", MF_GRAYED},
    {2, MenuRow::Item, 40352, "&Right Object", MF_GRAYED},
    {2, MenuRow::Item, 40353, "C&anister", MF_GRAYED},
    {2, MenuRow::Item, 40355, "&Character/Other Start ", MF_GRAYED},
    {2, MenuRow::Item, 40356, "&Turret", MF_GRAYED},
    {2, MenuRow::Item, 40357, "&Reinforcement Token", MF_GRAYED},
    {2, MenuRow::Item, 40354, "&Information Token", MF_GRAYED},
    {2, MenuRow::Item, 40358, "&Land Mine", MF_GRAYED},
    {2, MenuRow::Item, 40474, "&Locked Door Token", MF_GRAYED},
    {2, MenuRow::Item, 40444, "Multi-&player Start Token", MF_GRAYED},
    {2, MenuRow::Item, 40360, "Mission E&xit Token", MF_GRAYED},
    {2, MenuRow::Item, 40483, "&Fog Token", MF_GRAYED},
    {2, MenuRow::Item, 40441, "&Building Blackout", MF_GRAYED},
    {1, MenuRow::Popup, 0, "&Select", 0},
    {2, MenuRow::Item, 40420, "&Tile", MF_GRAYED},
    {2, MenuRow::Item, 40421, "&Center Object/Tank Body", MF_GRAYED},
    {2, MenuRow::Item, 40422, "&Left Object", MF_GRAYED},
    {2, MenuRow::Item, 40423, "&Right Object", MF_GRAYED},
    {2, MenuRow::Item, 40424, "C&anister", MF_GRAYED},
    {2, MenuRow::Item, 40425, "&Character ", MF_GRAYED},
    {2, MenuRow::Item, 40426, "&Turret", MF_GRAYED},
    {2, MenuRow::Item, 40427, "&Reinforcement Token", MF_GRAYED},
    {2, MenuRow::Item, 40428, "&Information Token", MF_GRAYED},
    {2, MenuRow::Item, 40429, "&Land Mine", MF_GRAYED},
    {2, MenuRow::Item, 40475, "&Locked Door Token", MF_GRAYED},
    {2, MenuRow::Item, 40433, "Multi-&player Start Token", MF_GRAYED},
    {2, MenuRow::Item, 40432, "Mission E&xit Token", MF_GRAYED},
    {2, MenuRow::Item, 40484, "&Fog Token", MF_GRAYED},
    {2, MenuRow::Item, 40443, "&Building Blackout", MF_GRAYED},
    {1, MenuRow::Popup, 0, "&View", 0},
    {2, MenuRow::Item, 40400, "&Objects/Tank Body", MF_CHECKED},
    {2, MenuRow::Item, 40401, "C&anisters", MF_CHECKED},
    {2, MenuRow::Item, 40402, "&Characters/Other Start ", MF_CHECKED},
    {2, MenuRow::Item, 40403, "&Turrets", MF_CHECKED},
    {2, MenuRow::Item, 40404, "&Reinforcement Tokens", MF_CHECKED},
    {2, MenuRow::Item, 40405, "&Information Tokens", MF_CHECKED},
    {2, MenuRow::Item, 40406, "&Land Mines", MF_CHECKED},
    {2, MenuRow::Item, 40480, "&Locked Door Token", MF_CHECKED},
    {2, MenuRow::Item, 40408, "Multi-&player Start Tokens", MF_CHECKED},
    {2, MenuRow::Item, 40409, "Mission E&xit Tokens", MF_CHECKED},
    {2, MenuRow::Item, 40485, "&Fog Token", MF_CHECKED},
    {2, MenuRow::Item, 40442, "&Building Blackout", MF_CHECKED},
    {1, MenuRow::Separator, 0, "", 0},
    {1, MenuRow::Item, 40147, "&Undo", 0},
    {1, MenuRow::Item, 40148, "&Redo", 0},
    {1, MenuRow::Separator, 0, "", 0},
    {1, MenuRow::Item, 40156, "&Relocate Character", MF_GRAYED},
    {1, MenuRow::Item, 40158, "&Other Start Location", MF_GRAYED},
};
// The table is the menu tree written depth first: the rows of a popup follow it one depth deeper,
// and the next row at the popup's own depth or above ends it. There are no links or counts, so the
// order and depth of the rows are the whole structure. The count also sizes MenuState::flags,
// whose entries pair with the rows by index, so adding a row here extends both.
constexpr size_t kRows = sizeof(kMenu101) / sizeof(kMenu101[0]);

// The entry under the pointer in an open menu: a command by its id, a
// submenu by its position among its menu's rows (as the menu-select message
// names them).
struct MenuHover {
    // Holds a command id such as 40141 or, with popup set, a position counted from 0. The value -1
    // means that no entry is under the pointer.
    int32_t item = -1;
    bool popup = false;
    // Both fields count, since an id and a position share item and only popup tells which of the
    // two it is.
    bool operator!=(const MenuHover& o) const { return item != o.item || popup != o.popup; }
};

// The changeable side of the constant table. The bar and the map popup each remember their own
// last hovered entry: they are drawn by separate calls, and with one shared memory the empty hover
// of the one would make the other report its entry again and again.
struct MenuState {
    // flags[i] belongs to kMenu101[i]. It starts as a copy of the row's marks and is what drawing
    // and the queries read afterwards.
    uint32_t flags[kRows] = {};
    bool loaded = false;
    // Whether a menu of the bar was down at the previous draw. Comparing it with the present state
    // finds the moment of closing.
    bool wasOpen = false;
    MenuHover hovered;
    MenuHover popupHovered;
};
// A function-local static is built on first use, so the state is ready even for a caller that runs
// during static initialisation.
MenuState& M() {
    static MenuState m;
    return m;
}

// Lets a check or a query come before the first explicit load. If a mark were set in unloaded
// flags, the load at the next draw would overwrite it with the table's.
void EnsureLoaded() {
    if (!M().loaded) LoadBuilderMenu();
}

// Runs through the whole table instead of stopping at the first match, because a command can stand
// in two places: 40147 and 40148 are in the Edit menu and again in the map popup, and both rows
// have to change together. Popups and separators are passed over by kind, and an id that is not in
// the table changes nothing.
void SetFlag(uint16_t id, uint32_t bit, bool on) {
    EnsureLoaded();
    for (size_t i = 0; i < kRows; ++i)
        if (kMenu101[i].kind == MenuRow::Item && kMenu101[i].id == id) {
            if (on) M().flags[i] |= bit;
            else M().flags[i] &= ~bit;
        }
}

// The first row with the id answers for it, as SetFlag changes all rows of an id alike. An id that
// the table does not hold reads as not set.
bool HasFlag(uint16_t id, uint32_t bit) {
    EnsureLoaded();
    for (size_t i = 0; i < kRows; ++i)
        if (kMenu101[i].kind == MenuRow::Item && kMenu101[i].id == id) return (M().flags[i] & bit) != 0;
    return false;
}

// Draws rows [i, end of the popup at depth) and returns the row after. Each
// entry is named for the dialog layer: a closed popup "menu:" and its path of
// labels ("View/View"; the map popup's start with "popup/"), an item "cmd:"
// and its command. `opened` is set when one of the submenus at this depth is
// dropped down.
size_t DrawRows(size_t i, uint8_t depth, uint16_t* chosen, MenuHover* hovered, const std::string& path,
                bool* opened = nullptr) {
    // Counts this menu's own rows, separators included, but not those of its submenus. In the
    // top-level View menu the inner View popup follows three items and a separator, so its
    // position is 4.
    int32_t position = -1;
    while (i < kRows && kMenu101[i].depth >= depth) {
        const MenuRow& r = kMenu101[i];
        // Deeper rows turn up here only after a popup that was not opened, since an open one has
        // its rows consumed by the recursion. The skip comes before position is raised and before
        // PushID, so it needs no matching PopID.
        if (r.depth > depth) {   // rows of a closed popup
            ++i;
            continue;
        }
        ++position;
        // The row index keeps the ImGui ids apart even where two rows of a menu have the same
        // label. Each branch below runs on to the PopID at the end of the loop body, and a way out
        // between the two would leave the id stack unbalanced.
        ImGui::PushID(int(i));
        if (r.kind == MenuRow::Separator) {
            ImGui::Separator();
            ++i;
        } else if (r.kind == MenuRow::Popup && depth == 0 && r.text[0] == 0) {
            ++i;   // the map popup: its rows are skipped as a closed popup's
        } else if (r.kind == MenuRow::Popup) {
            // The table's texts are Latin-1 with mnemonic marks, whereas ImGui expects UTF-8, so
            // the marks are removed first and the result is converted.
            const std::string label = Latin1ToUtf8(MenuLabelText(r.text));
            // A submenu's own row under the pointer is reported too, so the
            // help of the entry left before it does not stay on show; in the
            // bar only while a menu is down.
            const ImGuiID header = ImGui::GetID(label.c_str());
            // The header id has to be taken before this call: once BeginMenu has opened the
            // submenu, ids are formed in that submenu's window and the same label would give
            // another value.
            const bool open = ImGui::BeginMenu(label.c_str());
            if (ImGui::GetCurrentContext()->HoveredId == header &&
                (depth > 0 || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)))
                *hovered = {position, true};
            if (open) {
                if (opened) *opened = true;
                // Draws the submenu and continues with the row after its last one. `opened` is not
                // passed down, because a deeper submenu can be open only while this one is.
                // EndMenu is called only in this branch, as ImGui requires it to follow a
                // BeginMenu that returned true.
                i = DrawRows(i + 1, uint8_t(depth + 1), chosen, hovered, path + label + "/");
                ImGui::EndMenu();
            } else {
                plat::DialogMarkItem("menu:" + path + label);
                ++i;
            }
        } else {
            std::string text = r.text;
            // The text before the tab is the label and the text after it the shortcut:
            // "&Save\tCtrl+S" gives "Save" and "Ctrl+S". Without a tab, find returns npos, key
            // stays empty and substr(0, npos) takes the whole text, as for "Save &As...".
            const size_t tab = text.find('\t');
            const std::string key = tab == std::string::npos ? "" : text.substr(tab + 1);
            const std::string label = Latin1ToUtf8(MenuLabelText(text.substr(0, tab).c_str()));
            const uint32_t f = M().flags[i];
            // ImGui only shows the shortcut text and does not act on the key, so the key itself
            // has to be served by the accelerator table. A greyed row is passed as disabled and
            // cannot be chosen. MenuItem returns true only in the frame of the click, which is why
            // chosen starts at 0 in each draw.
            if (ImGui::MenuItem(label.c_str(), key.empty() ? nullptr : key.c_str(), (f & MF_CHECKED) != 0,
                                (f & MF_GRAYED) == 0))
                *chosen = r.id;
            plat::DialogMarkItem("cmd:" + std::to_string(r.id));
            // Greyed entries are highlighted too, and tell what they would do.
            if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) *hovered = {r.id, false};
            ++i;
        }
        ImGui::PopID();
    }
    return i;
}

}  // namespace

// Puts the table's marks back, which discards each check and grey state set since the last load.
// It writes through M() directly, as EnsureLoaded itself calls this function.
void LoadBuilderMenu() {
    for (size_t i = 0; i < kRows; ++i) M().flags[i] = kMenu101[i].flags;
    M().loaded = true;
}

// Reads only the constant table, so it works without a load. The test of the kind keeps out popups
// and separators, which carry the id 0.
bool MenuHasItem(uint16_t id) {
    for (const MenuRow& r : kMenu101)
        if (r.kind == MenuRow::Item && r.id == id) return true;
    return false;
}

// Gives the ids in table order and with repeats: 40147 and 40148 come twice, once from the Edit
// menu and once from the map popup. A caller that needs each command once has to remove the
// doubles.
std::vector<uint16_t> MenuCommandIds() {
    std::vector<uint16_t> ids;
    for (const MenuRow& r : kMenu101)
        if (r.kind == MenuRow::Item) ids.push_back(r.id);
    return ids;
}

void CheckMenuItem(uint16_t id, bool on) { SetFlag(id, MF_CHECKED, on); }
// The flag is stored the other way round from the argument: enabling clears MF_GRAYED and
// disabling sets it.
void EnableMenuItem(uint16_t id, bool on) { SetFlag(id, MF_GRAYED, !on); }
bool IsMenuItemChecked(uint16_t id) { return HasFlag(id, MF_CHECKED); }
bool IsMenuItemGrayed(uint16_t id) { return HasFlag(id, MF_GRAYED); }

// Removes the mark in front of a mnemonic letter and turns a doubled one into a single character:
// "Save &As..." becomes "Save As...", and "A&&B" would become "A&B".
std::string MenuLabelText(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '&') {
            // A mark at the very end has the terminator as p[1], so it is dropped and nothing past
            // the string is read.
            if (p[1] == '&') out += *++p;
            continue;
        }
        out += *p;
    }
    return out;
}

// Returns the label of the first row with the id, without shortcut and mnemonic mark: 40141 gives
// "New...". Unlike the labels in DrawRows, the text is not converted to UTF-8. An unknown id gives
// an empty string.
std::string MenuItemLabel(uint16_t id) {
    for (const MenuRow& r : kMenu101)
        if (r.kind == MenuRow::Item && r.id == id) {
            std::string t = r.text;
            const size_t tab = t.find('\t');
            return MenuLabelText(t.substr(0, tab).c_str());
        }
    return "";
}

namespace {

// The main window hears of the entry under the pointer as it changes.
void ReportHover(const MenuHover& now, MenuHover* last) {
    // Posts only on a change, so a pointer at rest does not fill the queue with one message per
    // frame. The low word carries the id or position and the high word MF_POPUP for a submenu. An
    // empty hover is not posted but is still remembered, so going back to the same entry reports
    // it again.
    if (now.item >= 0 && now != *last)
        plat::PostMessage(plat::kMainWindow, plat::WM_MENUSELECT,
                          uintptr_t(uint16_t(now.item)) | (uintptr_t(now.popup ? MF_POPUP : 0) << 16), 1);
    *last = now;
}

// A high word of 0xFFFF together with an lparam of 0 is the Win32 form of WM_MENUSELECT for a menu
// that has closed. ReportHover passes 1 as its lparam, which keeps the two apart.
void PostMenuClosed() { plat::PostMessage(plat::kMainWindow, plat::WM_MENUSELECT, uintptr_t(0xFFFF) << 16, 0); }

}  // namespace

// Draws the bar for one frame and then posts what happened in it, first the hover, then a chosen
// command, then the closing. Nothing is carried out while ImGui is still building the menu; the
// main window acts when it takes the messages from its queue. The result tells the caller whether
// one of the bar's menus is down.
bool DrawBuilderMenuBar() {
    EnsureLoaded();
    uint16_t chosen = 0;
    MenuHover hovered;
    bool open = false;
    if (ImGui::BeginMainMenuBar()) {
        // Only the bar's own menus: the map popup, open under its own loop,
        // says itself when it closes, and a second "closed" after its
        // command was posted would take the selection from that command.
        DrawRows(0, 0, &chosen, &hovered, "", &open);
        ImGui::EndMainMenuBar();
    }
    MenuState& m = M();
    ReportHover(hovered, &m.hovered);
    // Posted ahead of the closing message below, so that if both fall in one frame the main window
    // gets the command first. An id of 0 means that nothing was chosen.
    if (chosen) plat::PostMessage(plat::kMainWindow, plat::WM_COMMAND, chosen, 0);
    // Fires once, in the first frame without an open menu after one with it. Moving from one menu
    // of the bar straight to its neighbour keeps open true as long as one of them is down in each
    // frame, and then reports no closing.
    if (m.wasOpen && !open) PostMenuClosed();
    m.wasOpen = open;
    return open;
}

// Walks the table with a switch that each row at depth 0 sets anew, on for the unnamed popup and
// off for the rest. 40147 is found because it stands in the popup as well as in the Edit menu;
// 40141, which is only in the File menu, is not.
bool IsMapPopupItem(uint16_t id) {
    bool inPopup = false;
    for (const MenuRow& r : kMenu101) {
        // The kind is tested along with the empty text, as the two separators at depth 0 in front
        // of the popup have no text either.
        if (r.depth == 0) inPopup = r.kind == MenuRow::Popup && r.text[0] == 0;
        else if (inPopup && r.kind == MenuRow::Item && r.id == id) return true;
    }
    return false;
}

// Reads the flags of the popup's own row, where HasFlag would answer from the first row in the
// whole table.
bool IsMapPopupItemGrayed(uint16_t id) {
    EnsureLoaded();
    bool inPopup = false;
    for (size_t i = 0; i < kRows; ++i) {
        const MenuRow& r = kMenu101[i];
        if (r.depth == 0) inPopup = r.kind == MenuRow::Popup && r.text[0] == 0;
        else if (inPopup && r.kind == MenuRow::Item && r.id == id) return (M().flags[i] & MF_GRAYED) != 0;
    }
    // An id that is not in the popup counts as greyed, so a caller asking about it is told that it
    // cannot be chosen.
    return true;
}

// Begins no ImGui window of its own, so the caller must have the popup open around this call. The
// chosen command is returned and not posted as the bar does it, with 0 for none, which leaves the
// caller to close the popup and send the command in the order it needs.
uint16_t DrawMapPopupRows() {
    EnsureLoaded();
    uint16_t chosen = 0;
    MenuHover hovered;
    for (size_t i = 0; i < kRows; ++i)
        if (kMenu101[i].depth == 0 && kMenu101[i].kind == MenuRow::Popup && kMenu101[i].text[0] == 0) {
            // Starts one row past the unnamed popup and at depth 1, so its Edit, Delete, Select
            // and View rows are drawn as submenus of the open window. Drawing ends with the table,
            // as this popup is the last one in it. `opened` stays null because MapPopupClosed
            // reports the closing.
            DrawRows(i + 1, 1, &chosen, &hovered, "popup/");
            break;
        }
    ReportHover(hovered, &M().popupHovered);
    return chosen;
}

void MapPopupClosed() {
    // Without this, a popup opened again with the pointer on the same entry would find it
    // unchanged and ReportHover would post nothing for it.
    M().popupHovered = {};
    // Said at once, as the popup goes: the selection is put aside before the
    // next mouse step could take it for a finished drag.
    plat::SendMessage(plat::kMainWindow, plat::WM_MENUSELECT, uintptr_t(0xFFFF) << 16, 0);
}
