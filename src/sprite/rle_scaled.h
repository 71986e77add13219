// The plain run-length blitters at half size and at the reduced scales.
//
// Half size shows every second sprite column and row, the first ones
// always included: a sprite of w x h covers (w + 1) / 2 x (h + 1) / 2 port
// pixels. A scaled member takes a scale n: 0 or less draws at full size,
// 1 at half size, 2 to 17 shows every (n + 1)th column and row, above 17
// nothing. x, y name the port pixel of the sprite's top-left corner at
// every size; nothing is filtered, each port pixel shows one sprite pixel.
// Each size has its own save-buffer layout: a buffer filled at one size is
// put back only by the erase of the same size (and the same sprite, port,
// position and ClipRect).
//
// The clip variants take the clamped limits; the scaled ones also the
// drawn width w and the divisor d = n + 1 (1 to 18; any other draws
// nothing). The width is worked out again from the sprite and d, so a
// wrong w cannot shift a row.
#pragma once
#include <cstdint>

#include "sprite/sprite.h"

struct Port;

// ---- Half size -----------------------------------------------------------------
void RleDrawHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y);
void RleDrawHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
void RleDrawHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleDrawHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);

void RleDrawSaveHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y);
void RleDrawSaveHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
void RleDrawSaveHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleDrawSaveHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);

void RleEraseHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y);
void RleEraseHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right);
void RleEraseHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleEraseHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right);

void RleSilhouetteHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour);
void RleSilhouetteHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                              int32_t colour);
void RleSilhouetteHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t colour);
void RleSilhouetteHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t colour);

int32_t RleSilhouetteCountHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour);
int32_t RleSilhouetteCountHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                      int32_t right, int32_t colour);
int32_t RleSilhouetteCountHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                     int32_t colour);
int32_t RleSilhouetteCountHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right,
                                     int32_t colour);

void RleDrawOnKeyHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key);
void RleDrawOnKeyHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                             int32_t key);
void RleDrawOnKeyHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t key);
void RleDrawOnKeyHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t key);

// The half-size budget variants take the budget before the limits.
void RleDrawOnKeyBudgetHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key, int32_t* budget);
void RleDrawOnKeyBudgetHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t* budget,
                                   int32_t left, int32_t right, int32_t key);
void RleDrawOnKeyBudgetHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t* budget,
                                  int32_t left, int32_t key);
void RleDrawOnKeyBudgetHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t* budget,
                                  int32_t right, int32_t key);

void RleCopyThroughHalf(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y);
void RleCopyThroughHalf_ClipLR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                               int32_t right);
void RleCopyThroughHalf_ClipL(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left);
void RleCopyThroughHalf_ClipR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t right);

// Step 0 or less draws as RleDrawHalf; the variants take the period step + 1.
void RleStippleHalf(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t step, int32_t restart);
void RleStippleHalf_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                           int32_t period, int32_t restart);
void RleStippleHalf_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t period,
                          int32_t restart);
void RleStippleHalf_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t period,
                          int32_t restart);

// ---- Any scale -----------------------------------------------------------------
// The largest scale argument that draws.
constexpr int32_t kLargestScale = 17;

void RleDrawScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t n);
void RleDrawScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                          int32_t w, int32_t d);
void RleDrawScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t w, int32_t d);
void RleDrawScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t w, int32_t d);

void RleDrawSaveScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t n);
void RleDrawSaveScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                              int32_t w, int32_t d);
void RleDrawSaveScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t w,
                             int32_t d);
void RleDrawSaveScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t w,
                             int32_t d);

void RleEraseScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t n);
void RleEraseScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                           int32_t w, int32_t d);
void RleEraseScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t w, int32_t d);
void RleEraseScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t w, int32_t d);

void RleSilhouetteScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour, int32_t n);
void RleSilhouetteScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                                int32_t w, int32_t colour, int32_t d);
void RleSilhouetteScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t w,
                               int32_t colour, int32_t d);
void RleSilhouetteScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t w,
                               int32_t colour, int32_t d);

int32_t RleSilhouetteCountScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour, int32_t n);
int32_t RleSilhouetteCountScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                        int32_t right, int32_t w, int32_t colour, int32_t d);
int32_t RleSilhouetteCountScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                       int32_t w, int32_t colour, int32_t d);
int32_t RleSilhouetteCountScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right,
                                       int32_t w, int32_t colour, int32_t d);

void RleDrawOnKeyScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key, int32_t n);
void RleDrawOnKeyScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                               int32_t w, int32_t key, int32_t d);
void RleDrawOnKeyScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t w,
                              int32_t key, int32_t d);
void RleDrawOnKeyScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t w,
                              int32_t key, int32_t d);

// A budget of 0 or less draws nothing at any scale.
void RleDrawOnKeyBudgetScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key, int32_t* budget,
                              int32_t n);
void RleDrawOnKeyBudgetScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                     int32_t right, int32_t w, int32_t key, int32_t* budget, int32_t d);
void RleDrawOnKeyBudgetScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t w,
                                    int32_t key, int32_t* budget, int32_t d);
void RleDrawOnKeyBudgetScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t w,
                                    int32_t key, int32_t* budget, int32_t d);

void RleCopyThroughScaled(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t n);
void RleCopyThroughScaled_ClipLR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                 int32_t right, int32_t w, int32_t d);
void RleCopyThroughScaled_ClipL(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                int32_t w, int32_t d);
void RleCopyThroughScaled_ClipR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t right,
                                int32_t w, int32_t d);

// At a reduced scale a step of 0 or less draws as RleDrawScaled.
void RleStippleScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t step, int32_t restart,
                      int32_t n);
void RleStippleScaled_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                             int32_t w, int32_t period, int32_t restart, int32_t d);
void RleStippleScaled_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t w,
                            int32_t period, int32_t restart, int32_t d);
void RleStippleScaled_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t w,
                            int32_t period, int32_t restart, int32_t d);
