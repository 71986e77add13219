// The translucency family: the plain blitters' twins that write
// blend[v * 256 + t] (the installed 256 x 256-byte table, SetBlendTable) for
// each value v that the plain member writes over the port pixel t: the
// sprite pixel, the silhouette colour or the source port's pixel. The erase
// writes its saved bytes unchanged. While no translucency table is
// installed, each dispatcher calls its plain twin with the same arguments.
// Arguments and results are the plain family's (rle_blit.h).
#pragma once
#include <cstdint>

#include "sprite/effect_tables.h"
#include "sprite/sprite.h"

struct Port;

// Mode 1
void RleBlendDraw(Port* port, const Sprite* sprite, int32_t x, int32_t y);
void RleBlendDraw_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
void RleBlendDraw_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleBlendDraw_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);
// Mode 2: keeps what it covers in the sprite's save buffer (none: nothing drawn)
void RleBlendDrawSave(Port* port, const Sprite* sprite, int32_t x, int32_t y);
void RleBlendDrawSave_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
void RleBlendDrawSave_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleBlendDrawSave_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);
// Mode 3: puts back what mode 2 kept
void RleBlendErase(Port* port, const Sprite* sprite, int32_t x, int32_t y);
void RleBlendErase_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
void RleBlendErase_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleBlendErase_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);
// Mode 4: blend[(colour & 0xFF) * 256 + t] over each port pixel t of the shape
void RleBlendSilhouette(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour);
void RleBlendSilhouette_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                               int32_t colour);
void RleBlendSilhouette_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t colour);
void RleBlendSilhouette_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t colour);
// Mode 5: as mode 4; the number of pixels written
int32_t RleBlendSilhouetteCount(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour);
int32_t RleBlendSilhouetteCount_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                       int32_t right, int32_t colour);
int32_t RleBlendSilhouetteCount_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                      int32_t colour);
int32_t RleBlendSilhouetteCount_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right,
                                      int32_t colour);
// Mode 6: only where the port holds the key's low byte
void RleBlendDrawOnKey(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key);
void RleBlendDrawOnKey_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                              int32_t key);
void RleBlendDrawOnKey_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t key);
void RleBlendDrawOnKey_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t key);
// Mode 7: as mode 6, each write takes one from *budget; stops below 1
void RleBlendDrawOnKeyBudget(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key, int32_t* budget);
void RleBlendDrawOnKeyBudget_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                                    int32_t key, int32_t* budget);
void RleBlendDrawOnKeyBudget_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t key,
                                   int32_t* budget);
void RleBlendDrawOnKeyBudget_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t key,
                                   int32_t* budget);
// Mode 8: the source port's pixels through the sprite's shape
void RleBlendCopyThrough(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y);
void RleBlendCopyThrough_ClipLR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                int32_t right);
void RleBlendCopyThrough_ClipL(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleBlendCopyThrough_ClipR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t right);
// Mode 9: every (step + 1)-th visible opaque pixel; step 0 or less draws as
// mode 1. The variants take the period step + 1.
void RleBlendStipple(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t step, int32_t restart);
void RleBlendStipple_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                            int32_t period, int32_t restart);
void RleBlendStipple_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t period,
                           int32_t restart);
void RleBlendStipple_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t period,
                           int32_t restart);

// Whole-sprite draws: mode 1 without `ClipRect`, at the sprite's stored
// position or at x, y; cut to the port.
void RleBlendDrawWhole(Port* port, const Sprite* sprite);
void RleBlendDrawAtNoClip(Port* port, const Sprite* sprite, int32_t x, int32_t y);
