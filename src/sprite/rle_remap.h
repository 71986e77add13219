// The colour-remap family: the plain blitters' twins that write remap[v]
// (the installed 256-byte table, SetSpriteRemap) for each value v that the
// plain member writes: the sprite pixel, the silhouette colour or the source
// port's pixel. The erase writes its saved bytes unchanged, and the save
// buffer is the plain family's at each size, so a draw with save of any
// family is undone by the erase of any family. While no remap table is
// installed, each member draws exactly as its plain twin does.
// Arguments and results are the plain family's (rle_blit.h, rle_scaled.h);
// the silhouettes draw remap[colour & 0xFF], and their clip variants are
// handed the looked-up colour and write it as it is.
#pragma once
#include <cstdint>

#include "sprite/effect_tables.h"
#include "sprite/sprite.h"

// Each mode comes as a dispatcher, which places the sprite against ClipRect itself, and three
// variants that are given column limits in its stead. The modes repeat at full size, at half size
// and at a scale chosen per call. Besides their arguments the draws depend on shared state: the
// installed remap table, ClipRect and the sprite's save buffer, which links a draw with save to
// the erase that follows it. Argument order and the meaning of some numbers change between
// dispatcher and variant and between sizes, so a call can't be moved from one to another by name
// alone.
struct Port;

// ---- Full size -----------------------------------------------------------------
// Mode 1
void RleRemapDraw(Port* port, const Sprite* sprite, int32_t x, int32_t y);
// The limits replace the columns of ClipRect, while its rows still apply. The right limit is
// exclusive: left 40 and right 100 allow columns 40 to 99.
void RleRemapDraw_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
// The uncut right side is the port's edge, not ClipRect.right: left 40 on a port 320 wide allows
// columns 40 to 319.
void RleRemapDraw_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
// The uncut left side is column 0, even when ClipRect.left is greater.
void RleRemapDraw_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);
// Mode 2: keeps what it covers in the sprite's save buffer (none: nothing drawn)
void RleRemapDrawSave(Port* port, const Sprite* sprite, int32_t x, int32_t y);
// The save buffer belongs to the sprite, not to the call, so a sprite drawn in two places needs
// its first erase before the second save.
void RleRemapDrawSave_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
void RleRemapDrawSave_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleRemapDrawSave_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);
// Mode 3: puts back what mode 2 kept
void RleRemapErase(Port* port, const Sprite* sprite, int32_t x, int32_t y);
// Give the position and limits of the matching save. Narrower limits would leave some of the drawn
// pixels standing on the port.
void RleRemapErase_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
void RleRemapErase_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleRemapErase_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);
// Mode 4: the shape in one colour (its low byte)
void RleRemapSilhouette(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour);
// The colour must already be looked up. If remap[5] is 9, the dispatcher takes 5, but this variant
// must be handed 9; handed 5, it writes 5.
void RleRemapSilhouette_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                               int32_t colour);
void RleRemapSilhouette_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t colour);
void RleRemapSilhouette_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t colour);
// Mode 5: as mode 4; the number of pixels written
int32_t RleRemapSilhouetteCount(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour);
// The count covers only what was written inside the limits, so a sprite cut in half reports about
// half its opaque pixels. The colour is again the looked-up one.
int32_t RleRemapSilhouetteCount_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                       int32_t right, int32_t colour);
int32_t RleRemapSilhouetteCount_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                      int32_t colour);
int32_t RleRemapSilhouetteCount_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right,
                                      int32_t colour);
// Mode 6: only where the port holds the key's low byte
void RleRemapDrawOnKey(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key);
// The key is compared with what the port holds and isn't looked up in the remap table. A pixel
// whose remapped value equals the key therefore remains open to a later draw on that key.
void RleRemapDrawOnKey_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                              int32_t key);
void RleRemapDrawOnKey_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t key);
void RleRemapDrawOnKey_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t key);
// Mode 7: as mode 6, each write takes one from *budget; stops below 1
void RleRemapDrawOnKeyBudget(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key, int32_t* budget);
// The budget is counted down in the caller's variable, so several draws can share one: a budget of
// 100 after 30 writes leaves 70 for the next call. A null pointer draws nothing.
void RleRemapDrawOnKeyBudget_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                                    int32_t key, int32_t* budget);
void RleRemapDrawOnKeyBudget_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t key,
                                   int32_t* budget);
void RleRemapDrawOnKeyBudget_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t key,
                                   int32_t* budget);
// Mode 8: the source port's pixels through the sprite's shape
void RleRemapCopyThrough(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y);
// Both ports are locked for the draw, the destination first, and released in the reverse order.
// The area is held to the smaller of the two: 320 x 200 and 256 x 240 leave 256 x 200.
void RleRemapCopyThrough_ClipLR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                int32_t right);
// The open right side is the edge of that common area, so a source narrower than the destination
// also cuts the draw.
void RleRemapCopyThrough_ClipL(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleRemapCopyThrough_ClipR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t right);
// Mode 9: every (step + 1)-th visible opaque pixel; step 0 or less draws as
// mode 1. The variants take the period step + 1.
void RleRemapStipple(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t step, int32_t restart);
// A step of 3 in the dispatcher is a period of 4 here. The plain-draw fallback for a step of 0 is
// the dispatcher's alone: a period of 1 writes each visible opaque pixel, and a period below 1
// writes none.
void RleRemapStipple_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                            int32_t period, int32_t restart);
void RleRemapStipple_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t period,
                           int32_t restart);
void RleRemapStipple_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t period,
                           int32_t restart);

// Whole-sprite draws: mode 1 without `ClipRect`, at the sprite's stored
// position or at x, y; cut to the port.
void RleRemapDrawWhole(Port* port, const Sprite* sprite);
// Use this where ClipRect may be set for something else; a sprite partly off the port still loses
// only the columns and rows outside it.
void RleRemapDrawAtNoClip(Port* port, const Sprite* sprite, int32_t x, int32_t y);

// ---- Half size -----------------------------------------------------------------
void RleRemapDrawHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y);
// Limits are columns of the port, not of the sprite, so they aren't halved along with it.
void RleRemapDrawHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
void RleRemapDrawHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleRemapDrawHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);

// Pair this with a half-size erase. The full-size erase walks a different set of pixels and
// wouldn't match what was kept here.
void RleRemapDrawSaveHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y);
void RleRemapDrawSaveHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
void RleRemapDrawSaveHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleRemapDrawSaveHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);

// Does nothing for a sprite without a save buffer, just as the save drew nothing, so the pair can
// be called without testing for one.
void RleRemapEraseHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y);
void RleRemapEraseHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
void RleRemapEraseHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleRemapEraseHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);

void RleRemapSilhouetteHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour);
// As at full size, the variants expect the looked-up colour, and only its low byte counts: 0x109
// writes 9.
void RleRemapSilhouetteHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                                   int32_t colour);
void RleRemapSilhouetteHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t colour);
void RleRemapSilhouetteHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right,
                                  int32_t colour);

// Counts pixels written on the port at half size, not the sprite's own opaque pixels.
int32_t RleRemapSilhouetteCountHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour);
int32_t RleRemapSilhouetteCountHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                           int32_t right, int32_t colour);
int32_t RleRemapSilhouetteCountHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                          int32_t colour);
int32_t RleRemapSilhouetteCountHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right,
                                          int32_t colour);

void RleRemapDrawOnKeyHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key);
// The key follows the limits here, while the budget variants below put their extra argument before
// them.
void RleRemapDrawOnKeyHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                                  int32_t key);
void RleRemapDrawOnKeyHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t key);
void RleRemapDrawOnKeyHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t key);

// The half-size budget variants take the budget before the limits.
void RleRemapDrawOnKeyBudgetHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key, int32_t* budget);
// Limits and key are all int32_t, so only the place of the pointer lets the compiler notice a call
// written in the full-size order. Swapped limits or keys compile silently.
void RleRemapDrawOnKeyBudgetHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t* budget,
                                        int32_t left, int32_t right, int32_t key);
void RleRemapDrawOnKeyBudgetHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t* budget,
                                       int32_t left, int32_t key);
void RleRemapDrawOnKeyBudgetHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t* budget,
                                       int32_t right, int32_t key);

void RleRemapCopyThroughHalf(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y);
// The limits come after both ports and the position, and apply within the area that the two ports
// have in common.
void RleRemapCopyThroughHalf_ClipLR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                    int32_t right);
void RleRemapCopyThroughHalf_ClipL(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleRemapCopyThroughHalf_ClipR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t right);

// Step 0 or less draws as RleRemapDrawHalf; the variants take the period step + 1.
void RleRemapStippleHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t step, int32_t restart);
// Takes the period, so a dispatcher step of 1 is passed as 2 to write every second visible opaque
// pixel.
void RleRemapStippleHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                                int32_t period, int32_t restart);
void RleRemapStippleHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t period,
                               int32_t restart);
void RleRemapStippleHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t period,
                               int32_t restart);

// ---- Any scale -----------------------------------------------------------------
void RleRemapDrawScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t n);
// The last argument isn't the dispatcher's n but the divisor itself, from 1 to 18: n = 4
// corresponds to d = 5. A divisor outside that range draws nothing.
void RleRemapDrawScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                               int32_t w, int32_t d);
void RleRemapDrawScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t w,
                              int32_t d);
void RleRemapDrawScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t w,
                              int32_t d);

// An n of 0 or less draws at full size, 1 at half size, 2 to 17 with the divisor n + 1, and
// anything above draws nothing and so saves nothing.
void RleRemapDrawSaveScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t n);
void RleRemapDrawSaveScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                                   int32_t w, int32_t d);
void RleRemapDrawSaveScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t w,
                                  int32_t d);
void RleRemapDrawSaveScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t w,
                                  int32_t d);

// Must be given the n of the save. With another n, the erase walks the sprite at a different size
// and can't restore the same pixels.
void RleRemapEraseScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t n);
void RleRemapEraseScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                                int32_t w, int32_t d);
void RleRemapEraseScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t w,
                               int32_t d);
void RleRemapEraseScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t w,
                               int32_t d);

// The scale comes last, after the colour. Both are plain integers, so exchanging them compiles and
// draws another colour at another size.
void RleRemapSilhouetteScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour, int32_t n);
// Takes the looked-up colour and the divisor, whereas the dispatcher takes the raw colour and n;
// both need converting when a dispatcher call is turned into this one.
void RleRemapSilhouetteScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                     int32_t right, int32_t w, int32_t colour, int32_t d);
void RleRemapSilhouetteScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t w,
                                    int32_t colour, int32_t d);
void RleRemapSilhouetteScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t w,
                                    int32_t colour, int32_t d);

// An n above 17 returns 0, which a caller can't tell from a sprite that lies wholly outside the
// clip.
int32_t RleRemapSilhouetteCountScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour,
                                      int32_t n);
// Returns 0 for a divisor outside 1 to 18 as well.
int32_t RleRemapSilhouetteCountScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                             int32_t right, int32_t w, int32_t colour, int32_t d);
int32_t RleRemapSilhouetteCountScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                            int32_t w, int32_t colour, int32_t d);
int32_t RleRemapSilhouetteCountScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right,
                                            int32_t w, int32_t colour, int32_t d);

// Each value written is looked up, but the key is the port's own byte, as at the other sizes.
void RleRemapDrawOnKeyScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key, int32_t n);
void RleRemapDrawOnKeyScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                                    int32_t w, int32_t key, int32_t d);
void RleRemapDrawOnKeyScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t w,
                                   int32_t key, int32_t d);
void RleRemapDrawOnKeyScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t w,
                                   int32_t key, int32_t d);

// A budget of 0 or less draws nothing at any scale.
void RleRemapDrawOnKeyBudgetScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key, int32_t* budget,
                                   int32_t n);
// The budget stands after the key here, unlike in the half-size variants, where it comes before
// the limits.
void RleRemapDrawOnKeyBudgetScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                          int32_t right, int32_t w, int32_t key, int32_t* budget, int32_t d);
void RleRemapDrawOnKeyBudgetScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                         int32_t w, int32_t key, int32_t* budget, int32_t d);
void RleRemapDrawOnKeyBudgetScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right,
                                         int32_t w, int32_t key, int32_t* budget, int32_t d);

// The scale reduces the sprite's shape; the ports keep their own sizes, and the draw stays within
// the smaller of them.
void RleRemapCopyThroughScaled(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t n);
void RleRemapCopyThroughScaled_ClipLR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y,
                                      int32_t left, int32_t right, int32_t w, int32_t d);
void RleRemapCopyThroughScaled_ClipL(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                     int32_t w, int32_t d);
void RleRemapCopyThroughScaled_ClipR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y,
                                     int32_t right, int32_t w, int32_t d);

// At a reduced scale a step of 0 or less draws as RleRemapDrawScaled.
void RleRemapStippleScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t step, int32_t restart,
                           int32_t n);
// Period and divisor are separate numbers: a step of 2 at n = 4 becomes period 3 and d = 5. A
// period below 1 draws nothing instead of falling back to the plain draw.
void RleRemapStippleScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                                  int32_t w, int32_t period, int32_t restart, int32_t d);
void RleRemapStippleScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t w,
                                 int32_t period, int32_t restart, int32_t d);
void RleRemapStippleScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t w,
                                 int32_t period, int32_t restart, int32_t d);
