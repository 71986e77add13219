// The translucency family: the plain blitters' twins that write
// blend[v * 256 + t] (the installed 256 x 256-byte table, SetBlendTable) for
// each value v that the plain member writes over the port pixel t: the
// sprite pixel, the silhouette colour or the source port's pixel. The erase
// writes its saved bytes unchanged, and the save buffer is the plain
// family's at each size. While no translucency table is installed, each
// member draws exactly as its plain twin does. Arguments and
// results are the plain family's (rle_blit.h, rle_scaled.h).
#pragma once
#include <cstdint>

#include "sprite/effect_tables.h"
#include "sprite/sprite.h"

// Declares the translucent twins of the plain sprite blitters in three groups: full size, half
// size and any scale. In each mode the member without a suffix works out the clipping for x, y,
// while the _ClipLR, _ClipL and _ClipR variants take their side limits from the caller. The
// members share the table installed through SetBlendTable, which must be in place before a draw
// that is to mix, and the sprite's save buffer, which a save-draw fills and the matching erase
// reads afterwards. Because each mix starts from the pixel already in the port, the order of
// overlapping draws can change the picture.
struct Port;

// ---- Full size -----------------------------------------------------------------
// Mode 1
void RleBlendDraw(Port* port, const Sprite* sprite, int32_t x, int32_t y);
// The limits replace the classification against ClipRect that RleBlendDraw makes, so a caller that
// comes here directly must already know which sides cut the sprite.
void RleBlendDraw_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
// The clip decides which pixels are written, not how they mix: a sprite pixel 3 over a port pixel
// 10 writes blend[3 * 256 + 10], entry 778. A second draw at the same place mixes with that result
// instead of 10, so repeating it can change the picture again, where RleDraw would write 3 both
// times.
void RleBlendDraw_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleBlendDraw_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);
// Mode 2: keeps what it covers in the sprite's save buffer (none: nothing drawn)
void RleBlendDrawSave(Port* port, const Sprite* sprite, int32_t x, int32_t y);
// The byte kept is the port pixel before the mix, because the mixed value cannot in general be
// turned back into it. A second save-draw at the same place before the erase would keep pixels
// that are already blended, and the background would be lost.
void RleBlendDrawSave_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
void RleBlendDrawSave_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleBlendDrawSave_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);
// Mode 3: puts back what mode 2 kept
void RleBlendErase(Port* port, const Sprite* sprite, int32_t x, int32_t y);
// The saved bytes are finished port pixels, so another pass through the table would not restore
// the background. Give the same x, y and limits as the save-draw had, since the bytes belong to
// the pixels that call covered.
void RleBlendErase_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
// Sprites that overlap must be erased in the reverse of their drawing order: the later one saved
// pixels that already held the earlier one, and putting those back last would leave a trace of it.
void RleBlendErase_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleBlendErase_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);
// Mode 4: the shape in one colour (its low byte)
void RleBlendSilhouette(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour);
// The colour takes the place of v, so one call reads a single row of the table: colour 5 uses
// entries 1280 to 1535, picked by the port pixel. A colour of 261 gives the same result, as its
// low byte is 5.
void RleBlendSilhouette_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                               int32_t colour);
// The colour follows the limit here but follows y directly in RleBlendSilhouette. Both are
// int32_t, so swapped arguments compile without complaint.
void RleBlendSilhouette_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t colour);
void RleBlendSilhouette_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t colour);
// Mode 5: as mode 4; the number of pixels written
int32_t RleBlendSilhouetteCount(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour);
// The count is taken within the limits, so a sprite cut at a side can return less than its full
// shape would.
int32_t RleBlendSilhouetteCount_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                       int32_t right, int32_t colour);
int32_t RleBlendSilhouetteCount_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                      int32_t colour);
int32_t RleBlendSilhouetteCount_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right,
                                      int32_t colour);
// Mode 6: only where the port holds the key's low byte
void RleBlendDrawOnKey(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key);
// The test looks at the port pixel before the mix. Where it passes, t equals the key, so key 7 and
// sprite pixel 3 read entry 775. The pixel then holds the mixed value, and unless that is again
// the key, a second draw passes over it.
void RleBlendDrawOnKey_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                              int32_t key);
void RleBlendDrawOnKey_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t key);
void RleBlendDrawOnKey_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t key);
// Mode 7: as mode 6, each write takes one from *budget; stops below 1
void RleBlendDrawOnKeyBudget(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key, int32_t* budget);
// The count runs down in the caller's variable, so one budget can be shared by several draws in
// turn. Pixels that fail the key test cost nothing: with 5 left and 8 matching pixels, five are
// written and *budget ends at 0.
void RleBlendDrawOnKeyBudget_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                                    int32_t key, int32_t* budget);
void RleBlendDrawOnKeyBudget_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t key,
                                   int32_t* budget);
void RleBlendDrawOnKeyBudget_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t key,
                                   int32_t* budget);
// Mode 8: the source port's pixels through the sprite's shape
void RleBlendCopyThrough(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y);
// The source port supplies v and the destination t; the sprite gives only the shape. Source 2 over
// destination 9 reads entry 521. The destination comes first here, the reverse of
// ImageBankCopyThrough.
void RleBlendCopyThrough_ClipLR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                int32_t right);
void RleBlendCopyThrough_ClipL(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleBlendCopyThrough_ClipR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t right);
// Mode 9: every (step + 1)-th visible opaque pixel; step 0 or less draws as
// mode 1. The variants take the period step + 1.
void RleBlendStipple(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t step, int32_t restart);
// A direct caller who wants the effect of step 2 passes period 3, which writes one visible opaque
// pixel in three.
void RleBlendStipple_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                            int32_t period, int32_t restart);
// Only visible pixels are counted, so a cut at the left can shift which pixels of the sprite are
// picked compared with an uncut draw.
void RleBlendStipple_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t period,
                           int32_t restart);
void RleBlendStipple_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t period,
                           int32_t restart);

// Whole-sprite draws: mode 1 without `ClipRect`, at the sprite's stored
// position or at x, y; cut to the port.
void RleBlendDrawWhole(Port* port, const Sprite* sprite);
// ClipRect is ignored, so a caller that relies on it to protect part of the port must use
// RleBlendDraw instead.
void RleBlendDrawAtNoClip(Port* port, const Sprite* sprite, int32_t x, int32_t y);

// ---- Half size -----------------------------------------------------------------
void RleBlendDrawHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y);
// The half-size members keep the mode order and the argument order of the full-size ones, except
// for the budget variants.
void RleBlendDrawHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
void RleBlendDrawHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleBlendDrawHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);

// Pair this with the half-size erase: the full-size one covers a different set of pixels and would
// put the saved bytes in the wrong places.
void RleBlendDrawSaveHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y);
void RleBlendDrawSaveHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
void RleBlendDrawSaveHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleBlendDrawSaveHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);

// The table plays no part here, so it may be changed or cleared between the save-draw and the
// erase.
void RleBlendEraseHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y);
void RleBlendEraseHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
void RleBlendEraseHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleBlendEraseHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);

// The result depends on the colour and the port pixel alone; the sprite's own pixel values matter
// only as opaque or transparent.
void RleBlendSilhouetteHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour);
void RleBlendSilhouetteHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                                   int32_t colour);
void RleBlendSilhouetteHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t colour);
void RleBlendSilhouetteHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right,
                                  int32_t colour);

// The result counts port pixels written at this size, so a threshold chosen for
// RleBlendSilhouetteCount does not carry over.
int32_t RleBlendSilhouetteCountHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour);
int32_t RleBlendSilhouetteCountHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                           int32_t right, int32_t colour);
int32_t RleBlendSilhouetteCountHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                          int32_t colour);
int32_t RleBlendSilhouetteCountHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right,
                                          int32_t colour);

// If the mix happens to yield the key itself, the pixel stays open to a later draw on the same
// key.
void RleBlendDrawOnKeyHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key);
void RleBlendDrawOnKeyHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                                  int32_t key);
void RleBlendDrawOnKeyHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t key);
void RleBlendDrawOnKeyHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t key);

// The half-size budget variants take the budget before the limits.
void RleBlendDrawOnKeyBudgetHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key, int32_t* budget);
// The order is budget, left, right, key, against left, right, key, budget at full size. The
// pointer type normally stops a call copied from there, but the three integers after it can still
// be swapped unnoticed.
void RleBlendDrawOnKeyBudgetHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t* budget,
                                        int32_t left, int32_t right, int32_t key);
void RleBlendDrawOnKeyBudgetHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t* budget,
                                       int32_t left, int32_t key);
void RleBlendDrawOnKeyBudgetHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t* budget,
                                       int32_t right, int32_t key);

// With no table installed the source pixels are written as they are, so the copy is opaque.
void RleBlendCopyThroughHalf(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y);
void RleBlendCopyThroughHalf_ClipLR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                    int32_t right);
void RleBlendCopyThroughHalf_ClipL(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleBlendCopyThroughHalf_ClipR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t right);

// Step 0 or less draws as RleBlendDrawHalf; the variants take the period step + 1.
void RleBlendStippleHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t step, int32_t restart);
// Step 1 corresponds to period 2, every second visible opaque pixel. Passing the step itself would
// mean period 1 and write all of them.
void RleBlendStippleHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                                int32_t period, int32_t restart);
void RleBlendStippleHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t period,
                               int32_t restart);
void RleBlendStippleHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t period,
                               int32_t restart);

// ---- Any scale -----------------------------------------------------------------
void RleBlendDrawScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t n);
// The variants take w and d in place of n. Throughout this group w comes straight after the side
// limits and d comes last, with any arguments special to the mode between them.
void RleBlendDrawScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                               int32_t w, int32_t d);
void RleBlendDrawScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t w,
                              int32_t d);
void RleBlendDrawScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t w,
                              int32_t d);

// When n changes between frames, erase with the old n before saving with the new one, because the
// two scales cover different pixels.
void RleBlendDrawSaveScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t n);
void RleBlendDrawSaveScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                                   int32_t w, int32_t d);
void RleBlendDrawSaveScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t w,
                                  int32_t d);
void RleBlendDrawSaveScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t w,
                                  int32_t d);

// The variants need the w and d of the matching save-draw as well as its limits; a difference
// would put bytes on pixels they did not come from.
void RleBlendEraseScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t n);
void RleBlendEraseScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                                int32_t w, int32_t d);
void RleBlendEraseScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t w,
                               int32_t d);
void RleBlendEraseScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t w,
                               int32_t d);

// The colour stands before n here but between w and d in the variants, all of them int32_t, so
// check the order when moving a call from one to the other.
void RleBlendSilhouetteScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour, int32_t n);
void RleBlendSilhouetteScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                     int32_t right, int32_t w, int32_t colour, int32_t d);
void RleBlendSilhouetteScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t w,
                                    int32_t colour, int32_t d);
void RleBlendSilhouetteScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t w,
                                    int32_t colour, int32_t d);

// The number varies with n as well as with the clipping, so compare counts only between draws at
// the same scale.
int32_t RleBlendSilhouetteCountScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour,
                                      int32_t n);
int32_t RleBlendSilhouetteCountScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                             int32_t right, int32_t w, int32_t colour, int32_t d);
int32_t RleBlendSilhouetteCountScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                            int32_t w, int32_t colour, int32_t d);
int32_t RleBlendSilhouetteCountScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right,
                                            int32_t w, int32_t colour, int32_t d);

// Only the low byte of the key is compared, so a key of 263 acts as 7.
void RleBlendDrawOnKeyScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key, int32_t n);
void RleBlendDrawOnKeyScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                                    int32_t w, int32_t key, int32_t d);
void RleBlendDrawOnKeyScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t w,
                                   int32_t key, int32_t d);
void RleBlendDrawOnKeyScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t w,
                                   int32_t key, int32_t d);

// A budget of 0 or less draws nothing at any scale.
void RleBlendDrawOnKeyBudgetScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key, int32_t* budget,
                                   int32_t n);
// The budget stands after the key again, unlike in the half-size variants. It is charged by port
// pixels written, so at a reduced scale the same budget reaches across more of the sprite.
void RleBlendDrawOnKeyBudgetScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                          int32_t right, int32_t w, int32_t key, int32_t* budget, int32_t d);
void RleBlendDrawOnKeyBudgetScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                         int32_t w, int32_t key, int32_t* budget, int32_t d);
void RleBlendDrawOnKeyBudgetScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right,
                                         int32_t w, int32_t key, int32_t* budget, int32_t d);

// Only port is drawn into; exchanging the two ports compiles, but swaps the roles of v and t and
// writes into the wrong one.
void RleBlendCopyThroughScaled(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t n);
void RleBlendCopyThroughScaled_ClipLR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y,
                                      int32_t left, int32_t right, int32_t w, int32_t d);
void RleBlendCopyThroughScaled_ClipL(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                     int32_t w, int32_t d);
void RleBlendCopyThroughScaled_ClipR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y,
                                     int32_t right, int32_t w, int32_t d);

// At a reduced scale a step of 0 or less draws as RleBlendDrawScaled.
void RleBlendStippleScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t step, int32_t restart,
                           int32_t n);
// The period and restart stand between w and d. Step 3 in RleBlendStippleScaled corresponds to
// period 4 here, one visible opaque pixel in four.
void RleBlendStippleScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                                  int32_t w, int32_t period, int32_t restart, int32_t d);
void RleBlendStippleScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t w,
                                 int32_t period, int32_t restart, int32_t d);
void RleBlendStippleScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t w,
                                 int32_t period, int32_t restart, int32_t d);
