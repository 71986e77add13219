// The data-driven menu system: the menu table filled from ".mnu" files, the
// sprite areas the items draw from, the draw stack that orders the loaded
// menus, the nine menu font areas, the shared list stack and the word wrap
// into lists and text boxes.
//
// Every screen loads one menu file, builds the draw stack and addresses its
// menus by the ids written in the file (never by slot), its items by their
// item ids (0 = the menu itself).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/types.h"

struct Port;
struct Sprite;
struct SpriteSet;
struct FontRecord;

// ---- Capacities ---------------------------------------------------------------
constexpr int kMenuMaxMenus = 27;        // menu-table slots (the game's build)
constexpr int kMenuMaxItems = 41;        // items in one menu
constexpr int kMenuLabels = 6;           // label sprites and texts of an item
constexpr int kMenuTextSize = 256;       // item text, help text, menu name: 255 characters
constexpr int kMenuLabelSize = 128;      // label and list column texts: 127 characters
constexpr int kMenuLineMax = 255;        // characters kept of a line of a menu file
constexpr int kMenuSpriteAreas = 10;     // caller areas 1..10
constexpr int kMenuFontAreas = 9;        // font areas 1..9
constexpr int kMenuComposedMax = 10;     // composed sprites
constexpr int kMenuListCapacity = 2000;  // list-stack entries (the game's build)
constexpr int kMenuListColumns = 6;

// The limits of a build: the game's, or the scenario builder's smaller table
// (18 menus of 12 items, one label, 500 list entries). The file format and
// the codes are the same.
struct MenuProfile {
    int16_t maxMenus;
    int16_t maxItems;
    int16_t labels;
    int16_t listCapacity;
};
constexpr MenuProfile kMenuGameProfile{27, 41, 6, 2000};
constexpr MenuProfile kMenuBuilderProfile{18, 12, 1, 500};
enum class MenuProfileKind { Program, Game, Builder };
// Program (the default) follows the running program; tests pick one.
void MenuUseProfile(MenuProfileKind kind);
const MenuProfile& MenuActiveProfile();

// ---- The menu table ---------------------------------------------------------------
using MenuCallback = void (*)();

struct SubMenu {
    int16_t id = 0;
    int16_t type = 0;
    int16_t font = 0;
    int16_t enabled = 0;
    int8_t hoverHelp = 1;
    int16_t sprite = 0;
    int16_t spriteArea = 0;
    int16_t spriteComposed = -1;
    int16_t hotKey = 0;
    int16_t state = 0;
    int16_t sprite2 = 0;
    int16_t sprite2Area = 0;
    int16_t sprite2Composed = -1;
    int16_t composedFlag = 0;
    int16_t drawn = 0;
    int16_t clickSound = 0;
    int16_t colour = -1;
    int16_t blinkOn = 0;
    int16_t blinkColour = -1;
    int16_t baseColour = -1;
    int16_t blinkPeriod = 0;
    int16_t blinkCount = 0;
    int16_t blinkSprite = -1;
    int16_t baseSprite = -1;
    int16_t textAlign = -1;
    int16_t hoverColour = -1;
    int16_t hoverSprite = -1;
    int16_t frame = 0;
    int16_t frameDelay = 2;
    int16_t frameCount = 0;
    int16_t sliderValue = 0;
    int16_t listEntry = 0;
    int16_t hover = 0;
    int16_t animRun = 1;
    int16_t linkMenu = -999;
    int16_t linkItem = -999;
    int16_t linkValue = 1;
    int16_t placeX = -999;
    int16_t placeY = -999;
    int16_t placePending = 1;
    Rect16 hitRect{-999, -999, -999, -999};
    MenuCallback callback = nullptr;
    int16_t labelSprite[kMenuLabels] = {-1, -1, -1, -1, -1, -1};
    int16_t labelArea[kMenuLabels] = {};
    char labelText[kMenuLabels][kMenuLabelSize] = {};
    int16_t entryLength = 0;   // kept across resets
    char text[kMenuTextSize] = {};
    char help[kMenuTextSize] = {};
};

struct MainMenu {
    int16_t tipBackColour = -1;   // the three file fields: slot 0 only
    int16_t defaultColour = 253;
    int16_t defaultFont = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t id = 0;
    int16_t kind = 0;
    int8_t movable = 0;
    int8_t shown = 0;
    int16_t itemCount = 0;
    int16_t sprite = 0;
    int16_t userValue = 0;
    int16_t value6 = 0;
    int16_t value7 = 0;
    int16_t attachedTo = 0;
    char name[kMenuTextSize] = {};
    SubMenu items[kMenuMaxItems];
};

extern MainMenu g_MenuTable[kMenuMaxMenus];

// 1 when the file was read (also when a capacity warning cut it short), 0
// when it is missing, empty, not text or without its end line "~", or its
// sheet does not load. A failed load says nothing itself: its caller says
// it once (MenuLoadFailed, MenuLoadSay).
int16_t MenuLoad(const char* name);
// Why the last MenuLoad returned 0: "<file as it lies>: <why>" (not found,
// empty, too large with its size, damaged; the menu file or its sprite
// sheet); empty after a load that succeeded.
const std::string& MenuLoadProblem();
// The last failed load's warnings, then its problem: the body of its box.
std::string MenuLoadReport();
// The one box of the MenuLoad that just failed, for a caller that goes on:
// its text, then MenuLoadReport.
void MenuLoadSay(const char* caption, const char* text);
// MenuLoad for a screen that cannot run without its menus: when the file
// does not load, a box with the text and the problem ("*ERROR* File Not
// Found" when the file is not there, "*ERROR* Damaged File" when it is) and
// the end of the program with the fatal code.
void MenuLoadOrEnd(const char* name, const char* text);
// That box and that end for the MenuLoad that just failed.
[[noreturn]] void MenuLoadFailed(const char* text);
void MenuUnload();
int16_t MenuResetTables();
int16_t MenuLoadSprites(const char* name);
int16_t MenuAllocSpriteBuffer(int64_t bytes);
int16_t MenuFreeSpriteBuffer();
int16_t MenuLastIndex();

// The first item of the menu with that id: index id - 1 when the item there
// has the id, else the first in file order; null when there is none.
SubMenu* MenuFindItem(int16_t menuId, int16_t itemId);
MainMenu* MenuFindMenu(int16_t menuId);

// Texts are cut at 255 characters.
int16_t MenuSetItemText(int16_t menuId, int16_t itemId, const char* text);
// Copies the text into out (outSize bytes, at least 1); 0 when there is no item.
int16_t MenuGetItemText(int16_t menuId, int16_t itemId, char* out, size_t outSize);
// Where an item of a type takes its rectangle from: 1 its first sprite,
// 2 its second sprite, 0 none.
int MenuItemGeometry(int16_t type);
// The thumb of the menu's list scroll bar (its first item of type 45).
int16_t MenuListUpdateScrollBar(int16_t menuId);

// ---- Sprite areas, menu sprites and the clip rectangle ------------------------------
// Area 0 takes a set only while empty (a screen lends it in place of a sheet);
// areas 1..10 only while that area is empty. Offsets are checked against the
// set's count in every area.
int16_t MenuSetSpriteArea(int16_t area, const SpriteSet* set);
int16_t MenuSpriteX(int16_t offset, int16_t area, int16_t composed);
int16_t MenuSpriteY(int16_t offset, int16_t area, int16_t composed);
int16_t MenuSpriteWidth(int16_t offset, int16_t area, int16_t composed);
int16_t MenuSpriteHeight(int16_t offset, int16_t area, int16_t composed);
// Draws at x, y (both >= 0) or at the sprite's stored place, within the
// menu clip rectangle, through the remap blitter.
int16_t MenuDrawSprite(Port* port, Port* second, int16_t offset, int16_t x, int16_t y, int32_t area,
                       int16_t composed);
int16_t MenuSetClipRect(const Rect16* rect);
int16_t MenuGetClipRect(Rect16* rect);
int16_t MenuPointInClipRect(int16_t x, int16_t y);
// The union of what was drawn since the last frame copy.
void MenuAddDirtyRect(const Rect16* rect);
Rect16 MenuDirtyRect();
void MenuClearDirtyRect();
// Sprites in area 0 (0 when none, the set's count when lent).
int32_t MenuSheetCount();
// Stores a copy of a sprite as the next composed sprite; its index, or -1
// when all ten are in use or the sprite is not sound.
int16_t MenuComposedStore(const Sprite* sprite);

// ---- The draw stack ----------------------------------------------------------------
struct MenuDrawStackEntry {
    int16_t id = 0;
    int16_t kind = 0;
    int8_t shown = 0;
    int16_t sprite = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t sortKey = 999;
    int16_t frontCounter = 0;
    int16_t slot = -1;
    int8_t movable = 0;
    int8_t drawn = 0;
};
extern MenuDrawStackEntry MenuDrawStack[kMenuMaxMenus];
extern int16_t g_MenuDrawStackTop;

// The base level of a kind: 0 and 999 give 0, 300 gives 10, any other 2.
int16_t MenuBaseLevel(int16_t kind);
int16_t MenuBuildDrawStack();
int16_t MenuDrawStackInit();
int16_t MenuDrawStackPush(const MenuDrawStackEntry* entry);
int16_t MenuDrawStackSort();
// Key kinds: 0 shown, 1 sprite, 2 sortKey (and any other), 3 slot, 4 movable,
// 5 drawn, 6 id. n counts from 1.
int16_t MenuDrawStackFind(int16_t keyKind, int16_t value, int16_t n);
int16_t MenuDrawStackPop(int16_t index);
// The header of slot n (everything from x to name; no items).
struct MenuHeader {
    int16_t x = 0, y = 0, id = 0, kind = 0;
    int8_t movable = 0, shown = 0;
    int16_t itemCount = 0, sprite = 0, userValue = 0, value6 = 0, value7 = 0, attachedTo = 0;
    char name[kMenuTextSize] = {};
};
int16_t MenuGetStackedMenu(int16_t n, MenuHeader* out);

// ---- Menu fonts and text ----------------------------------------------------------------
int16_t MenuLoadFont(const char* name, int16_t area);
int16_t MenuFreeFonts(int16_t area);
int16_t MenuSetFontColor(int16_t area, int16_t colour, int16_t mode);
int16_t MenuSetFontPort(Port* port, int16_t area);
int16_t MenuFontHeight(int16_t area);
int16_t MenuTextWidth(int16_t area, const char* text);
int16_t MenuDrawText(Port* port, int16_t area, const char* text, int16_t x, int16_t y);
// Centres the line vertically in rect (moving the caller's rect's top).
int16_t MenuDrawTextInRect(Port* port, int16_t area, Rect16* rect, const char* text, int16_t wrap, int16_t align);
// One line, as MenuDrawTextInRect without wrapping, with nothing drawn
// outside rect: a row's text wider than its row (a file name a player gave)
// stops at the row's edge instead of running over its neighbours.
int16_t MenuDrawLineCutToRect(Port* port, int16_t area, Rect16* rect, const char* text, int16_t align);
// Copies text without its inline codes into out (outSize bytes, cut to fit);
// the number of characters written.
int16_t StripTextCodes(const char* text, char* out, size_t outSize);
// The record of a loaded font area, or null.
FontRecord* MenuFontRecord(int16_t area);
// Bytes allocated for fonts since the loader last started.
int64_t MenuFontMemory();

// ---- The list stack ------------------------------------------------------------------
struct MenuListEntry {
    int16_t listKey = 9999;
    int16_t tag = -1;
    int16_t icon = -1;
    int16_t columnImage[kMenuListColumns] = {-1, -1, -1, -1, -1, -1};
    int16_t columnImageArea = 0;
    int16_t quantity = 0;
    int16_t data = -1;
    int16_t iconRemap = -1;
    int16_t linkId = -1;
    int16_t textColour = -1;
    int16_t textAlign = 0;
    char text[kMenuTextSize] = {};
    char columnText[kMenuListColumns][kMenuLabelSize] = {};
    int8_t highlighted = 0;
    int8_t emphasis = 0;
};
constexpr int16_t kMenuListFreeKey = 9999;
constexpr int16_t kMenuListChatKey = 600;   // survives the general clear

int16_t MenuListEntryInit(MenuListEntry* entry);
// 1. A full stack is never refused: "WARNING: List stack is FULL." is
// reported, every list is emptied (the chat's list 600 too) and the entry is
// stored alone.
int16_t MenuListAdd(const MenuListEntry* entry);
int16_t MenuListRemove(int16_t key, int16_t slot);
int16_t MenuListRemoveEntry(int16_t key, int16_t n);
int16_t MenuListFind(int16_t key, int16_t* slot, int16_t n);
// Attribute codes of a list entry, named after the entry field each reads
// and writes; the count, the last tag and the slot are read only, the text
// write only.
enum MenuListAttr : int16_t {
    kListAttrKey = 0,   // writing it moves the entry to another list
    kListAttrTag = 1,
    kListAttrQuantity = 2,
    kListAttrCount = 3,     // of entry 1: how many entries the list has
    kListAttrLastTag = 6,   // the tag of the list's last entry
    kListAttrData = 8,
    kListAttrText = 9,
    kListAttrIconRemap = 10,
    kListAttrLinkId = 11,
    kListAttrSlot = 12,   // the entry's slot in the stack
    kListAttrIcon = 13,
    kListAttrEmphasis = 25,
    kListAttrHighlighted = 26,
    kListAttrColumnImage = 27,   // MenuListSetColumn and MenuListGetColumn
    kListAttrColumnText = 28,
    // Searches of MenuListGetAttr: n is the value looked for, *out the
    // number of the entry that holds it.
    kListFindData = 50,     // the last entry whose data is n
    kListFindLinkId = 51,   // the first entry whose linkId is n
    kListFindIcon = 52,     // the last entry whose icon is n
};
int16_t MenuListSetAttr(int16_t key, int16_t n, int16_t code, int16_t value, const char* text);
// A search that finds nothing returns 0; kListFindLinkId then leaves *out 0.
int16_t MenuListGetAttr(int16_t key, int16_t n, int16_t code, int16_t* out);
int16_t MenuListSetColumn(int16_t key, int16_t n, int16_t code, int16_t value, int16_t column, const char* text);
int16_t MenuListGetColumn(int16_t key, int16_t n, int16_t code, int16_t* out, int16_t column, char* text,
                          size_t textSize);
int16_t MenuListGetText(int16_t key, int16_t n, char* out, size_t outSize);
int16_t MenuListSort();
int16_t MenuListCompareKeys(const MenuListEntry* a, const MenuListEntry* b);
// The count: the index of the last entry in use (-1 empty).
int16_t MenuListCount();
// The entry in stack slot s (0..count), or null.
const MenuListEntry* MenuListSlot(int16_t slot);
int16_t MenuListFillRows(int16_t menu, int16_t rows);
int16_t MenuListScroll(int16_t direction, int16_t menu, int16_t rows);
int16_t MenuListCanScroll(int16_t direction, int16_t menu, int16_t rows);
int16_t MenuListShowFrom(int16_t menu, int16_t rows, int16_t first);
int16_t MenuListShowAt(int16_t menu, int16_t rows, int16_t first);
int16_t MenuListShowLast(int16_t menu, int16_t rows);
int16_t MenuSelectRow(int16_t direction, int16_t menu, int16_t rows);
int16_t MenuGridShape(int16_t code, int16_t* columns, int16_t* rows);
int16_t MenuGridCellOfEntry(int16_t menu, int16_t n, int16_t* column, int16_t* row);
int16_t MenuGridEntryOfCell(int16_t menu, int16_t n, int16_t column, int16_t row, int16_t* m);
// Empties the whole stack (start of a run; tests).
void MenuListResetAll();

// ---- Word wrap and text boxes ----------------------------------------------------------
void MenuWrapSetHangingIndent(int16_t n);
void MenuWrapSetLeftMargin(int16_t n);
void MenuWrapSetRightMargin(int16_t n);
int16_t MenuListAddWrapped(int16_t key, int16_t item, int16_t rows, int16_t colour, int16_t align, const char* text,
                           int16_t fill);
int16_t MenuListAddWrappedAt(int16_t key, int16_t item, int16_t rows, const MenuListEntry* templ, const char* text);

// A rectangle of columns and font-height lines filled with the newline-
// separated segments of a text. The box keeps a view of the text: the
// caller keeps the text alive while the box is used.
struct TextBox {
    int32_t columns = 1;
    int32_t lines = 0;
    int32_t wrap = 0;
    int32_t align = 0;
    int32_t spriteX = 0, spriteY = 0;
    int32_t columnWidth = 0;
    int32_t lineHeight = 0;
    int32_t firstRow = 0;
    int32_t segments = 0;
    int32_t rows = 0;
    int32_t maxFirstRow = 0;
    Rect16 rect;
    FontRecord* font = nullptr;
    const Sprite* sprite = nullptr;
    const char* text = nullptr;
    const char* current = nullptr;
};
int16_t TextBoxInit(TextBox* box, const char* text, const Rect16* rect, int32_t columns, int32_t wrap, int32_t align,
                    FontRecord* font, const Sprite* sprite, int32_t spriteX, int32_t spriteY);
int16_t TextBoxSetText(TextBox* box, const char* text);
int16_t TextBoxDraw(TextBox* box, int32_t copy, Port* port);
int16_t TextBoxScrollUp(TextBox* box, int32_t n);
int16_t TextBoxScrollDown(TextBox* box, int32_t n);

// ---- Clocks ------------------------------------------------------------------------------
// The countdown clocks the menus run on: the tick of animation, blinking and
// the caret, and the hover delay of the tooltip.
constexpr int kMenuTickClock = 1;
constexpr int kMenuHoverClock = 2;

// ---- The attribute interface --------------------------------------------------------------
// Attribute codes at item level (itemId not 0), named after the item field
// each reads and writes. Codes 4 and 28, 9 and 11, 10 and 38 reach the same
// field (38 also redraws the whole menu).
enum MenuItemAttr : int16_t {
    kAttrEnabled = 0,
    kAttrSprite = 1,
    kAttrFont = 4,
    kAttrSprite2 = 7,
    kAttrState = 8,
    kAttrItemCount = 9,
    kAttrType = 10,
    kAttrItemCountToo = 11,
    kAttrX = 12,   // screen position and size, by the geometry rules
    kAttrY = 13,
    kAttrWidth = 14,
    kAttrHeight = 15,
    kAttrSpriteX = 16,   // the sprite's position as authored
    kAttrSpriteY = 17,
    kAttrClickSound = 18,
    kAttrSpriteArea = 19,
    kAttrSprite2Area = 20,
    kAttrFirstX = 21,   // the first sprite's screen position and size
    kAttrFirstY = 22,
    kAttrFirstWidth = 23,
    kAttrFirstHeight = 24,
    kAttrColour = 25,
    kAttrTextAlign = 26,
    kAttrHoverColour = 27,
    kAttrFontToo = 28,
    kAttrHoverSprite = 29,
    kAttrRowCount = 30,   // argument: the row type
    kAttrFrame = 31,
    kAttrFrameDelay = 32,
    kAttrFrameCount = 33,
    kAttrEntryLength = 34,
    kAttrLabelSprite = 35,   // argument: the label 0..5
    kAttrLabelArea = 36,
    kAttrDrawn = 37,
    kAttrTypeRedraw = 38,
    kAttrSliderValue = 39,
    kAttrListEntry = 40,
    kAttrHoverHelp = 41,
    kAttrPlaceX = 42,
    kAttrPlaceY = 43,
    kAttrHover = 44,
    kAttrAnimRun = 45,
    kAttrBlinkColour = 46,
    kAttrBlinkOn = 47,
    kAttrBaseColour = 48,
    kAttrBlinkPeriod = 49,
    kAttrBlinkCount = 50,
    kAttrBlinkSprite = 51,
    kAttrComposedFlag = 52,
    kAttrSpriteComposed = 53,
    kAttrSprite2Composed = 54,
    kAttrLinkMenu = 55,
    kAttrLinkItem = 56,
};
// Attribute codes at menu level (itemId 0).
enum MenuLevelAttr : int16_t {
    kMenuAttrShown = 0,
    kMenuAttrSprite = 1,
    kMenuAttrSortKey = 2,
    kMenuAttrMovable = 4,
    kMenuAttrAttachedTo = 7,
    kMenuAttrValue7 = 8,
    kMenuAttrItemCountRead = 9,   // read only
    kMenuAttrKind = 10,
    kMenuAttrItemCount = 11,
    kMenuAttrX = 12,
    kMenuAttrY = 13,
    kMenuAttrWidth = 14,
    kMenuAttrHeight = 15,
    kMenuAttrUserValue = 19,
    kMenuAttrRowCount = 30,
    kMenuAttrDrawn = 37,
};

// Item level when itemId is not 0. *value carries an argument in for some
// codes and the result out. 1 accepted (also for a code without a meaning,
// which reads 0 and changes nothing), 0 refused.
int16_t MenuGetAttr(int16_t menuId, int16_t itemId, int16_t code, int16_t* value);
int16_t MenuSetAttr(int16_t menuId, int16_t itemId, int16_t code, int16_t value);
// -2 in any argument keeps that property.
int16_t MenuSetPlacement(int16_t menuId, int16_t itemId, int16_t enabled, int16_t sprite2, int16_t sprite,
                         int16_t sortKey, int16_t state, int16_t x, int16_t y);
void MenuClearPauseTable();
void MenuPauseAnimations();
void MenuResumeAnimations();
// The shown modal popup's id, -1 when none.
int16_t MenuOpenPopup();

// ---- Item text, redraw flags and hit tests ---------------------------------------------
int16_t MenuSetItemTextQuiet(int16_t menuId, int16_t itemId, const char* text);
int16_t MenuSetItemHelp(int16_t menuId, int16_t itemId, const char* text);
int16_t MenuGetItemHelp(int16_t menuId, int16_t itemId, char* out, size_t outSize);
int16_t MenuSetItemParam(int16_t menuId, int16_t itemId, int16_t kind, int16_t value, int16_t index);
int16_t MenuSetItemCallback(int16_t menuId, int16_t itemId, MenuCallback callback);
void MenuSetHoverMode(int16_t ticks);
void MenuSetTooltipTime(int16_t ticks);
int16_t MenuSetItemDrawn(int16_t menuId, int16_t itemId, int16_t value);
// Menu -99 (all) only with mode -99.
int16_t MenuInvalidate(int16_t menuId, int16_t mode);
int16_t MenuValidate(int16_t menuId, int16_t mode);
int16_t MenuItemHitTest(int16_t x, int16_t y, int16_t* menuId, int16_t* itemId);
int16_t MenuHoverUpdate(int16_t x, int16_t y);
int16_t MenuHitTest(int16_t x, int16_t y, int16_t* menuId, int16_t* itemId);
int16_t MenuBackgroundHitTest(int16_t x, int16_t y, int16_t* menuId);
int16_t MenuHotKeyLookup(int16_t* menuId, int16_t* itemId);

// ---- Option groups, drop-downs, check boxes, Tab order -------------------------------------
int16_t MenuSelectOption(int16_t menuId, int16_t itemId);
int16_t MenuClearOptions(int16_t menuId, int16_t itemId);
int16_t MenuGetSelectedItem(int16_t menuId);
int16_t MenuDropDownToggle(int16_t menuId, int16_t itemId);
int16_t MenuDropDownChoose(int16_t menuId, int16_t itemId);
int16_t MenuDropDownCloseOutside();
// The open drop-down menu's id, -1 when none.
int16_t MenuOpenDropDown();
int16_t MenuToggleCheckItem(int16_t menuId, int16_t itemId);
int16_t MenuNextTextField(int16_t* menuId, int16_t* itemId);
int16_t MenuInvalidateAbove(int16_t menuId);
// The changed-area rectangle of the hover help.
void MenuAddDirtyRect2(const Rect16* rect);
Rect16 MenuDirtyRect2();
void MenuSetAllItemsFlag(int16_t value);

// ---- The frame ----------------------------------------------------------------------------
// One frame of every menu: input, drag, clicks, keys, the tick, drawing, the
// hover help and the copy of what changed to the present port.
int16_t MenuUpdate(Port* draw, Port* present, Port* help, Port* background, int16_t* pressedMenu,
                   int16_t* pressedItem);
int16_t MenuDragSlider();
// The remap tables of items and rows in state (or remap selector) 1 and 2;
// screens fill them.
extern uint8_t g_MenuRemapState1[256];
extern uint8_t g_MenuRemapState2[256];

// ---- Item renderers -----------------------------------------------------------------------
// (draw, present, help, draw-stack entry, menu-table slot, item index, two
// scratch positions, unused, the frame's result flag): 1 drawn, 0 stopped.
using MenuRenderer = int16_t (*)(Port* draw, Port* present, Port* help, int16_t entry, int16_t slot, int16_t index,
                                 int16_t* x, int16_t* y, void* unused, int16_t* result);
// The renderer of a type, null for a type without one.
MenuRenderer MenuRendererOf(int16_t type);
int16_t MenuDrawItemLabels(Port* port, int16_t entry, int16_t slot, int16_t index, int16_t labelSprite,
                           int16_t labelArea, int16_t base, int16_t baseArea, int16_t colour, int16_t align,
                           const char* text);
int16_t MenuDrawRowLabel(Port* port, int16_t entry, int16_t slot, int16_t index, int16_t labelSprite,
                         int16_t labelArea, int16_t colour, int16_t align, const char* text);

// ---- Tooltips, centring, menu blits and item sounds -------------------------------------------
void MenuTooltipReset(int16_t force);
int16_t MenuTooltipClose();
int16_t MenuTooltipUpdate(Port* target, Port* anchor, Port* save);
int16_t MenuTooltipDraw(Port* save, Port* anchor, Port* target, Rect16* outRect, const char* text, int16_t fontArea,
                        int16_t colour, int16_t background, int16_t x, int16_t y);
int16_t MenuTooltipRestore(Port* from, Port* to);
// Whether a box is on screen, and where.
int16_t MenuTooltipShown(Rect16* rect);
int16_t MenuDrawFrame(Port* port, int16_t x, int16_t y, int16_t width, int16_t height, int16_t colour);
int16_t MenuCenterAll();
int16_t MenuPlaceAll(int16_t dx, int16_t dy);
int16_t MenuCenterItem(int16_t menuId, int16_t itemId);
int16_t MenuClipToMenu(int16_t menuId, int16_t second);
int16_t MenuBlitScreen(int16_t tag, Port* a, Port* b, Port* c);
int16_t MenuBlitClampedRect(int16_t tag, Port* a, Port* b, Port* c, const Rect16* rect);
int16_t MenuBlitClipRect(int16_t tag, Port* destination, Port* source);
int16_t MenuBlitFullScreen(int16_t tag, Port* source, Port* destination, Port* menuSource);
int16_t MenuPlayItemSound(int16_t menuId, int16_t itemId);
void MenuEnableSounds(int32_t on);
void MenuSetSoundVolume(int16_t volume);

// ---- Text fields ------------------------------------------------------------------------------
using TextFilter = int (*)(int c);
struct TextField {
    int32_t left = 0, top = 0, width = 0, height = 0;
    int32_t lineHeight = 0, textWidth = 0, shownWidth = 0, alignOffset = 0, vertOffset = 0;
    int32_t maxLength = 0, length = 0, shownCount = 0, firstShown = 0, caret = 0;
    int32_t caretX = 0, caretY = 0, align = 0, spriteX = 0, spriteY = 0;
    FontRecord* font = nullptr;
    const Sprite* background = nullptr;
    char* buffer = nullptr;      // holds at least maxLength + 1 bytes
    uint8_t colour = 0, colourOn = 0, fill = 0;
    TextFilter filter = nullptr;
};
constexpr int32_t kTextFieldMax = 128;
int TextFilterDefault(int c);
int TextFilterLetters(int c);
int TextFilterDigits(int c);
int TextFilterLettersDigits(int c);
int TextFilterName(int c);
// bufferSize: the bytes the buffer holds; maxLength is cut to fit it.
void TextFieldInit(TextField* field, char* buffer, size_t bufferSize, const Rect16* rect, int32_t maxLength,
                   int32_t align, TextFilter filter, FontRecord* font, const Sprite* background, int32_t spriteX,
                   int32_t spriteY, uint8_t fill, uint8_t colourOn, uint8_t colour);
void TextFieldLayout(TextField* field, int32_t caretToEnd);
void TextFieldActivate(TextField* field);
void TextFieldKey();
void TextFieldRedraw(int32_t copy, Port* port);
void TextFieldBlink(Port* port);
void TextFieldDraw(TextField* field, int32_t caretOn, int32_t copy, Port* port);
int16_t TextFieldCaretFromPoint(TextField* field, int16_t x, int16_t y);
void TextFieldSetCaret(TextField* field, int32_t position);
void TextFieldSetRect(TextField* field, const Rect16* rect);
int32_t TextFieldGetCaret(const TextField* field);
void TextFieldSetFont(TextField* field, FontRecord* font);
TextField* TextFieldGetActive();
void TextFieldClearActive();
TextField* MenuBeginTextEntry(int16_t menuId, int16_t itemId, int16_t background, int16_t maxLength);
int16_t MenuEndTextEntry(int16_t menuId, int16_t itemId);
int16_t MenuTextFieldClick(int16_t menuId, int16_t itemId);
int16_t MenuIsActiveTextField(int16_t menuId, int16_t itemId);
int16_t MenuTextFieldKey();

// ---- Item animation, blinking, moving items and composed sprites --------------------------------
void MenuEnableItemAnimation(int16_t on);
void MenuAnimateItems();
void MenuBlinkItems();
int16_t MenuPlaceSpotItem(int16_t menuId, int16_t itemId);
int16_t MenuMoveItemStep(int16_t slot, int16_t menuId, int16_t itemId, int16_t x, int16_t y);
int16_t MenuRestoreUnderItem(Port* port, int16_t menuId, int16_t itemId, int16_t x, int16_t y);
int16_t MenuComposeItemSprite(Port* port, int16_t menuId, int16_t itemId, int16_t which);
int16_t LineStep(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t* x, int16_t* y, int16_t n);
void MenuClearRedrawBytes();
int16_t MenuGetRedrawByte(int16_t menuId);
// Composed sprites in use (tests).
int16_t MenuComposedInUse();

// ---- Snapshots (".MEN") ----------------------------------------------------------------------
// Writes the table, the draw stack and the list stack into the menu folder;
// 0 (and the old file kept) when any write or the close failed.
int16_t MenuSaveMenFile(const char* name);
// Reads a snapshot from the path as given; refused whole (0, nothing
// changed) when short, of another version or out of range. Callbacks come
// back as none.
int16_t MenuLoadMenFile(const char* path);
int16_t MenuLoadMenFileQuiet(const char* path);
// 0 when the file is not in the menu folder.
int16_t MenuDeleteMenFile(const char* name);

// Every piece of menu state back to the start of a run (tests).
void MenuResetForTests();

// The in-game message dialog.
#include "menu/game_dialog.h"
