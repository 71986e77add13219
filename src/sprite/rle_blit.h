// The plain run-length blitters at full size: nine draw modes, each a
// dispatcher (clip classification against `ClipRect` and the port) and
// three clip variants, the whole-sprite draws, the outlined draw and the
// image-bank copy-through. x, y name the port pixel of the sprite's
// top-left corner and may lie anywhere; nothing is ever written outside
// the port.
#pragma once
#include <cstdint>

#include "sprite/sprite.h"

struct Port;

// Mode 1
void RleDraw(Port* port, const Sprite* sprite, int32_t x, int32_t y);
void RleDraw_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
void RleDraw_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleDraw_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);
// Mode 2: keeps what it covers in the sprite's save buffer (none: nothing drawn)
void RleDrawSave(Port* port, const Sprite* sprite, int32_t x, int32_t y);
void RleDrawSave_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
void RleDrawSave_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleDrawSave_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);
// Mode 3: puts back what mode 2 kept
void RleErase(Port* port, const Sprite* sprite, int32_t x, int32_t y);
void RleErase_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
void RleErase_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleErase_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);
// Mode 4: the shape in one colour (its low byte)
void RleSilhouette(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour);
void RleSilhouette_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                          int32_t colour);
void RleSilhouette_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t colour);
void RleSilhouette_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t colour);
// Mode 5: as mode 4; the number of pixels written
int32_t RleSilhouetteCount(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour);
int32_t RleSilhouetteCount_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                                  int32_t colour);
int32_t RleSilhouetteCount_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                 int32_t colour);
int32_t RleSilhouetteCount_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right,
                                 int32_t colour);
// Mode 6: only where the port holds the key's low byte
void RleDrawOnKey(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key);
void RleDrawOnKey_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                         int32_t key);
void RleDrawOnKey_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t key);
void RleDrawOnKey_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t key);
// Mode 7: as mode 6, each write takes one from *budget; stops below 1
void RleDrawOnKeyBudget(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key, int32_t* budget);
void RleDrawOnKeyBudget_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                               int32_t key, int32_t* budget);
void RleDrawOnKeyBudget_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t key,
                              int32_t* budget);
void RleDrawOnKeyBudget_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t key,
                              int32_t* budget);
// Mode 8: the source port's pixels through the sprite's shape
void RleCopyThrough(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y);
void RleCopyThrough_ClipLR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                           int32_t right);
void RleCopyThrough_ClipL(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleCopyThrough_ClipR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t right);
// Mode 9: every (step + 1)-th visible opaque pixel; step 0 or less draws as
// mode 1. The variants take the period step + 1.
void RleStipple(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t step, int32_t restart);
void RleStipple_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                       int32_t period, int32_t restart);
void RleStipple_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t period,
                      int32_t restart);
void RleStipple_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t period,
                      int32_t restart);

// The save without the draw: keeps in the sprite's save buffer exactly what
// RleDrawSave would keep (so RleErase puts it back) and writes nothing. It
// takes the port's pixels without a lock.
void RleSaveUnder(Port* port, const Sprite* sprite, int32_t x, int32_t y);
void RleSaveUnder_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
void RleSaveUnder_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleSaveUnder_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);

// Whole-sprite draws: mode 1 without `ClipRect`, at the sprite's stored
// position or at x, y; cut to the port.
void RleDrawWhole(Port* port, const Sprite* sprite);
void RleDrawAtNoClip(Port* port, const Sprite* sprite, int32_t x, int32_t y);

// Mode 1 with outline pixels of one colour in the transparent gaps, into a
// port whose pixels are valid without a lock; a sprite cut at a side is
// drawn by the mode-1 variants, without outline.
void RleDrawOutlinedLocked(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour);
void RleDrawOutlinedLocked_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                  int32_t right);
void RleDrawOutlinedLocked_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleDrawOutlinedLocked_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);

// Copies the source port's pixels into the destination through the shape of
// image n of an image bank (bankSize bytes): a table of 32-bit offsets, then
// records of x, y, width, height, two spare bytes and rows. A negative x or
// y takes the record's stored position. Cut to `ClipRect` and both ports;
// every read stays inside the bank.
void ImageBankCopyThrough(Port* source, Port* dest, const uint8_t* bank, int64_t bankSize, uint16_t n, int16_t x,
                          int16_t y);
// The size of the last image-bank record read.
extern int16_t g_ImageBankLastWidth;
extern int16_t g_ImageBankLastHeight;
