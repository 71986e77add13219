// What the menu system's files share among themselves.
#pragma once
#include <cstdint>

#include "menu/menu.h"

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

// A sprite reference resolved to its sprite, or null (reported as the
// getters report).
const Sprite* ResolveSprite(int16_t offset, int32_t area, int16_t composed, bool forDrawing);

// Item width (attribute 14).
int16_t ItemWidth(const SubMenu& item);
// The draw-stack entry index of a menu id, -1 when not on the stack.
int16_t EntryOf(int16_t menuId);

// The run of lists: the "full" warning comes once per load.
void ListNewLoad();
void ResetWrap();
void ResetFontMemory();
void ResetDrawStack();

}  // namespace menu_internal
