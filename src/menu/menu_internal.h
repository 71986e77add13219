// What the menu system's files share among themselves.
#pragma once
#include <cstdint>
#include <vector>

#include "menu/menu.h"

struct Port;

namespace menu_internal {

// Sprite areas and composed sprites: forget the caller areas, free the
// composed sprites.
void ReleaseCallerAreas();
void FreeComposed();
void ResetSprites();
// Area 0: lend a set (only while empty); the sprite at an offset, with
// *outOfBounds set for an offset at or above the count.
bool SheetLend(const SpriteSet* set);
const Sprite* SheetSprite(int16_t offset, bool* outOfBounds);

// Composed-sprite slots: reserve the first free one (-1 when all are in
// use), free one, or give one its picture.
int16_t ComposedReserve();
void ComposedFree(int16_t slot);
bool ComposedSet(int16_t slot, const Sprite& header, std::vector<uint8_t>&& rows);

// Draws a sprite with its top-left at x, y, also where that is left of or
// above the port (a moved menu), clipped like every menu sprite.
int16_t DrawSpriteExact(Port* port, int16_t offset, int16_t x, int16_t y, int32_t area, int16_t composed);

// A sprite reference resolved to its sprite, or null (reported as the
// getters report).
const Sprite* ResolveSprite(int16_t offset, int32_t area, int16_t composed, bool forDrawing);

// Item width (attribute 14).
int16_t ItemWidth(const SubMenu& item);
// The draw-stack entry index of a menu id, -1 when not on the stack.
int16_t EntryOf(int16_t menuId);

void ResetWrap();
// The wrap's left margin in blanks.
int16_t WrapLeftMargin();
// That margin in pixels of a font area's blanks (0 without a margin or for
// an area outside 1..kMenuFontAreas): where an icon row's text begins.
int16_t WrapLeftMarginWidth(int16_t fontArea);
void ResetFontMemory();
// Forgets which fonts could not be loaded (each is said once a run).
void ForgetRefusedFonts();
void ResetDrawStack();

// A menu's place: its draw-stack entry and table slot, and an item index.
struct ItemRef {
    int16_t entry = -1;
    int16_t slot = -1;
    int16_t index = -1;
};
// The last menu index as a snapshot gives it.
void SetLastIndex(int16_t index);
// The entry and slot of a menu on the stack (through the lookup cache);
// with an item id also the item's index. False when there is none.
bool Locate(int16_t menuId, int16_t itemId, ItemRef* out);
// The lookup cache goes whenever the stack changes its order.
void DropLookupCache();
// The item at a reference (valid from Locate).
inline SubMenu& ItemAt(const ItemRef& r) { return g_MenuTable[r.slot].items[r.index]; }
inline int16_t ItemCountOf(const MainMenu& m) {
    return m.itemCount < 0 ? int16_t(0) : m.itemCount > kMenuMaxItems ? int16_t(kMenuMaxItems) : m.itemCount;
}
// The draw-stack entry's own sprite x, y (the menu's background).
int16_t MenuShiftX(const MenuDrawStackEntry& e, int16_t x);
int16_t MenuShiftY(const MenuDrawStackEntry& e, int16_t y);

// An item's geometry attribute (12..17, 21..24) on its draw-stack entry.
int16_t ItemGeometry(const MenuDrawStackEntry& e, const SubMenu& it, int16_t code);

// A list entry to edit in place, or null.
MenuListEntry* ListEntry(int16_t key, int16_t n);

// The ports the frame remembered (the target port and the help port).
Port* TargetPort();
Port* HelpPort();
void SetFramePorts(Port* target, Port* help);
// The active text field's (menu, item); false when none.
bool ActivePair(int16_t* menuId, int16_t* itemId);
// The item animation switch (MenuEnableItemAnimation).
bool ItemAnimationOn();
// No field stays active (nothing drawn, nothing invalidated).
void DropActiveField();
// The rectangle the tooltip box stays inside.
Rect16 TooltipAnchor();
// Copies r from one port to the other, clamped to both ports (nothing when
// either is missing or nothing is left).
void CopyClamped(Port* from, Port* to, const Rect16& r);
// A menu's screen rectangle: its position and the size of its background.
Rect16 MenuScreenRect(int16_t menuId);
// True while a slider is being dragged.
bool SliderDragging();
// The frame's state back to its start (each menu-file load).
void ClearDirtyRect2();
void ResetAttributes();
void ResetHits();
void ResetOptions();
void ResetFrame();
void ResetTooltip();
void ResetTextEntry();
void ResetAnimation();


}  // namespace menu_internal
