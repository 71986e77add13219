// What the two item screens share with the scenario builder's equipment
// screen: the grid shapes of the kit screen's mesh menus, the load gauge
// and the handling sound of an item.
#pragma once
#include <cstddef>
#include <cstdint>

struct Port;

// The columns and rows of a mesh menu of the kit screen (menus 7 to 14) and
// the mesh location it shows. Any other menu: the "ERROR in GETMESHMENU"
// box, 0 returned and both outputs left as they are (callers stop).
int16_t Outfit_GetMeshMenu(int16_t menu, int16_t* columns, int16_t* rows);
// The mesh location of a kit-screen menu 7..14, -1 for any other.
int16_t OutfitLocationOfMenu(int16_t menu);
// The kit-screen menu of a mesh location 0..7, -1 for any other.
int16_t OutfitMenuOfLocation(int16_t location);

// The load gauge drawn from its menu (position, sprite S and marker S + 4,
// item 1 the "%d of %d" text) for a capacity and a load, into draw; its
// rectangle then copied to present (when given). Every fill stays inside the
// gauge's rectangle whatever the values. 0 when the menu's sprite cannot be
// read.
int16_t DrawLoadGaugeValues(int16_t menu, int16_t enc, int16_t load, Port* draw, Port* present);


// The item lists of the two screens (list key = menu id, rows 1..rows):
// the entry row 1 shows (0 none), the entries of the list, and the rows
// bound again from an entry (from the first when that shows nothing).
int16_t ItemListFirstShown(int16_t menu);
int16_t ItemListCount(int16_t menu);
void ItemListBindFrom(int16_t menu, int16_t rows, int16_t first);
// The cells of a grid menu (columns x rows, items row by row from 1) that a
// w x h footprint at column, row covers get text as their help.
// Menu 1 centred on the display and its new position added to the
// positions of menus 2 to last (menus not loaded are passed over); 0 when
// menu 1 is not loaded, nothing moved then.
int16_t CenterLayoutOnFirstMenu(int16_t last);
void SetFootprintHelp(int16_t menu, int16_t columns, int16_t rows, int16_t column, int16_t row, int16_t w, int16_t h,
                      const char* text);

// The master entry's category and definition; false outside the master list.
bool OutfitMasterEntry(int16_t master, int16_t* category, int16_t* def);
// The item's name; "" outside the master list.
void OutfitMasterName(int16_t master, char* name, size_t size);
// The cells an item covers in a mesh; false when it has no footprint.
bool OutfitItemFootprint(int16_t master, int16_t* w, int16_t* h);

// Where a mesh menu's pictures come from: the master-list index of the item
// at a cell and the cell its picture is drawn at (the item's origin); false
// for an empty cell.
using OutfitMeshItemAt = bool (*)(int16_t soldier, int16_t location, int16_t column, int16_t row, int16_t* master,
                                  int16_t* originColumn, int16_t* originRow);
// Draws the mesh menu of a location: every cell's picture and help cleared,
// then each item's picture at its origin cell and its name as the help of
// every cell it covers. 0 (the error box shown) for a menu that is no mesh
// menu.
int16_t OutfitDrawMesh(int16_t menu, int16_t soldier, int16_t location, OutfitMeshItemAt itemAt);

// The mesh picture of a master-list index on the kit screens: image 88 +
// index of the weapon set; -1 outside the master list or past the item
// pictures.
int16_t OutfitItemPicture(int16_t master);
// A firearm's ammunition as the weapons tab groups it: its AT when that
// names an ammunition definition, else -1.
int16_t OutfitGroupingAmmo(int16_t firearm);
// The weapon set as sprite area 2 of the stock rows 1..rows of the stock
// menu and of every mesh cell; false (logged) when the area is refused.
bool OutfitSetItemSprites(int16_t stockMenu, int16_t rows);
// The item pictures of the mesh cells draw through the state remap tables;
// on the kit screens they keep their colours.
void OutfitIdentityRemaps();
