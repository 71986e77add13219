// Sprite areas: whole sprite files loaded one after the other into three
// memories that live for the run. Each loaded file is one area: a table of
// pointers to its sprites followed by the sprites. Readers take start entry
// n as the pointer table of set n; a kind of area is emptied only as a whole.
#pragma once
#include <cstdint>

#include "sprite/sprite.h"

constexpr int kObjAreaLimit = 128;
constexpr int kMiscAreaLimit = 110;
constexpr int kSpriteAreaLimit = 40;

// Start tables: entry n is the start (the pointer table) of area n; the entry
// after the last loaded area is where the next one begins. Null until reset.
extern Sprite** objareas[kObjAreaLimit + 1];
extern Sprite** miscareas[kMiscAreaLimit + 1];
extern Sprite** spriteareas[kSpriteAreaLimit + 1];

extern int16_t g_ObjAreaCount;
extern int16_t g_ObjAreaSpriteCount[kObjAreaLimit];
extern int32_t g_ObjAreaBytesUsed;
extern int16_t g_MiscAreaCount;
extern int16_t g_MiscAreaSpriteCount[kMiscAreaLimit];
extern int32_t g_MiscAreaBytesUsed;
extern int16_t g_SpriteAreaCount;

void ResetObjectAreas();
void ResetMiscAreas();
void ResetSpriteAreas();

// Load a sprite file into the next area of their kind. LoadObject and
// MiscObject return the index of the file's last sprite, LoadSprites 1;
// every one returns 0 on failure, and SpriteAreaLoadFailed tells a failure
// from a file of one sprite. A failed load leaves the kind as it was and
// its file closed.
int16_t LoadObject(const char* name);
int16_t MiscObject(const char* name);
int16_t LoadSprites(const char* name);
int16_t SpriteAreaLoadFailed();
// Take the next object or misc area with no sprites in it, so a set that
// failed to load keeps its number and the areas after it keep theirs.
// 1; 0 (with the overflow report) when every area of the kind is in use.
int16_t ObjectPlaceholder();
int16_t MiscPlaceholder();

// Reads file `index` of the raw-file table ("grass.obj", "hill.obj", " ")
// from the Spr folder unparsed into the next sprite area: with flag 0 from
// the data drive, else as the data-root search finds it. A file that does
// not open ends the program. 1; 0 when it does not fit.
int16_t LoadRawSpriteArea(int16_t index, int16_t flag);

// The image a reduced draw at `divisor` (2 to 18) shows of a sprite of a
// loaded object or misc area, made at its first use and kept until its kind
// of area is emptied; null for any other sprite, which is drawn reduced as
// it is.
const Sprite* ReducedAreaImage(const Sprite* sprite, int32_t divisor);
// Forgets every reduced image (the areas are emptied, or their memory is
// given back).
void ForgetReducedAreaImages();

void SpriteAreasResetForTests();
