// Marker flags: small sprites drawn over the map with a short label on them
// (the action points over the selected soldier, the hit chance at the map
// cursor). Up to 50 flags share one sprite set and one label font; a flag
// may keep what it covers and put it back before it is drawn elsewhere.
#pragma once
#include <cstdint>

#include "core/types.h"

struct Port;
struct Sprite;

constexpr int16_t kManFlags = 50;

// Property codes of ManFlag_Get and ManFlag_Set.
enum ManFlagCode : int16_t {
    kFlagSprite = 0,
    kFlagVisible = 1,
    kFlagShareSprite = 2,
    kFlagNoSave = 3,
    kFlagLabelScale = 4,
    kFlagWidth = 5,          // 6: of the share sprite
    kFlagHeight = 7,         // 8
    kFlagOffsetX = 9,        // 10
    kFlagOffsetY = 11,       // 12
    kFlagLabelColour = 13,
};

struct ManFlagSlot {
    uint8_t* saveUnder = nullptr;
    int16_t inUse = 0;
    int16_t visible = 0;
    int16_t sprite = -1;
    int16_t shareSprite = -1;
    int16_t drawn = 0;
    int16_t lastX = -1, lastY = -1;
    int16_t noSave = 0;
    int16_t labelColour = -1;
};

// Every slot free and empty (buffers are not released: see ManFlag_Free).
void ManFlag_InitAll();
// 1 when the flag was created; 0 for an index out of range or a slot in use.
int16_t ManFlag_Create(const char* spriteFile, const char* fontName, Port* drawPort, Port* copyPort, int16_t flag,
                       int16_t sprite, int16_t shareSprite);
int16_t ManFlag_LoadSprites(const char* spriteFile, int16_t flag);
int16_t ManFlag_LoadFont(const char* fontName);
// -1 for a free slot (except code 3), a sub above 1 or an index out of range.
int16_t ManFlag_Get(int16_t flag, int16_t code, int16_t sub, int16_t* out);
int16_t ManFlag_Set(int16_t flag, int16_t code, int16_t sub, int16_t value);
int16_t ManFlag_GetSize(int16_t flag, int16_t* width, int16_t* height);
// -1 when the flag is not visible, not in use or has no sprite.
int16_t ManFlag_Draw(int16_t x, int16_t y, int16_t flag, const char* text, int16_t textAlign);
int16_t ManFlag_DrawCaption(Port* port, const Rect16* rect, const char* text, int16_t colour, int16_t sprite);
int16_t ManFlag_EraseAll(int16_t flag);
// 0 when the text has no width or no font is loaded. The text is never
// changed: a label too wide is cut in a copy.
int16_t ManFlag_DrawLabel(const Rect16* rect, const char* text, int16_t option, int16_t textAlign, int16_t maxWidth);
int16_t ManFlag_SetPorts(Port* drawPort, Port* copyPort);
void ManFlag_SetRemap(const uint8_t* table);
// -1: the sprite set, the font and every slot (drawn marks included, so no
// later erase writes from a freed buffer); a flag number: that slot only.
int16_t ManFlag_Free(int16_t flag);
int16_t ManFlag_AllocSaveUnder(int64_t size, int16_t flag);
void ManFlag_FreeSaveUnder(int16_t flag);
void ManFlag_FreeSpriteSet();
void ManFlag_FreeFont();

// The slot as it stands (null outside 0..49), the set's sprite count, the
// largest sprite area, and whether a label font is loaded (tests, checks).
const ManFlagSlot* ManFlag_Slot(int16_t flag);
int32_t ManFlag_SpriteCount();
int64_t ManFlag_LargestArea();
int16_t ManFlag_FontLoaded();
// Sprite n of the shared flag set (null when the set has none).
Sprite* ManFlag_Sprite(int16_t n);

// The game's marker flag over the soldier being moved (drawn when the map
// engine asks its program, MapMission().DrawMarkerFlag), and the repaint of
// the map under it.
void DrawGameMarkerFlag();
void DrawSelectionMarker(int16_t blit);
