// The colour-remap family: the plain blitters' twins that write remap[v]
// (the installed 256-byte table, SetSpriteRemap) for each value v that the
// plain member writes: the sprite pixel, the silhouette colour or the source
// port's pixel. The erase writes its saved bytes unchanged. While no remap
// table is installed, each dispatcher calls its plain twin with the same
// arguments. Arguments and results are the plain family's (rle_blit.h).
#pragma once
#include <cstdint>

#include "sprite/effect_tables.h"
#include "sprite/sprite.h"

struct Port;

// Mode 1
void RleRemapDraw(Port* port, const Sprite* sprite, int32_t x, int32_t y);
void RleRemapDraw_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
void RleRemapDraw_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleRemapDraw_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);
// Mode 2: keeps what it covers in the sprite's save buffer (none: nothing drawn)
void RleRemapDrawSave(Port* port, const Sprite* sprite, int32_t x, int32_t y);
void RleRemapDrawSave_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
void RleRemapDrawSave_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleRemapDrawSave_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);
// Mode 3: puts back what mode 2 kept
void RleRemapErase(Port* port, const Sprite* sprite, int32_t x, int32_t y);
void RleRemapErase_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
void RleRemapErase_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleRemapErase_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);
// Mode 4: the shape in remap[colour & 0xFF]; the clip variants are handed
// the looked-up colour and write it as it is
void RleRemapSilhouette(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour);
void RleRemapSilhouette_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                               int32_t colour);
void RleRemapSilhouette_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t colour);
void RleRemapSilhouette_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t colour);
// Mode 5: as mode 4; the number of pixels written
int32_t RleRemapSilhouetteCount(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour);
int32_t RleRemapSilhouetteCount_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                       int32_t right, int32_t colour);
int32_t RleRemapSilhouetteCount_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                      int32_t colour);
int32_t RleRemapSilhouetteCount_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right,
                                      int32_t colour);
// Mode 6: only where the port holds the key's low byte
void RleRemapDrawOnKey(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key);
void RleRemapDrawOnKey_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                              int32_t key);
void RleRemapDrawOnKey_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t key);
void RleRemapDrawOnKey_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t key);
// Mode 7: as mode 6, each write takes one from *budget; stops below 1
void RleRemapDrawOnKeyBudget(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key, int32_t* budget);
void RleRemapDrawOnKeyBudget_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                                    int32_t key, int32_t* budget);
void RleRemapDrawOnKeyBudget_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t key,
                                   int32_t* budget);
void RleRemapDrawOnKeyBudget_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t key,
                                   int32_t* budget);
// Mode 8: the source port's pixels through the sprite's shape
void RleRemapCopyThrough(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y);
void RleRemapCopyThrough_ClipLR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                int32_t right);
void RleRemapCopyThrough_ClipL(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleRemapCopyThrough_ClipR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t right);
// Mode 9: every (step + 1)-th visible opaque pixel; step 0 or less draws as
// mode 1. The variants take the period step + 1.
void RleRemapStipple(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t step, int32_t restart);
void RleRemapStipple_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                            int32_t period, int32_t restart);
void RleRemapStipple_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t period,
                           int32_t restart);
void RleRemapStipple_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t period,
                           int32_t restart);

// Whole-sprite draws: mode 1 without `ClipRect`, at the sprite's stored
// position or at x, y; cut to the port.
void RleRemapDrawWhole(Port* port, const Sprite* sprite);
void RleRemapDrawAtNoClip(Port* port, const Sprite* sprite, int32_t x, int32_t y);
