// The named half-size and scaled blitters: thin functions over the walker
// templates with the half and the reduced scales.
#include "sprite/rle_scaled.h"

#include "sprite/rle_blit.h"
#include "sprite/rle_port.h"

using rle::ClipL;
using rle::ClipLR;
using rle::ClipR;
using rle::Dispatcher;
using Half = rle::HalfScale;
using Reduced = rle::ReducedScale;

using rle::AtDivisor;
using rle::ByScale;

// ---- Half size: mode 1 ------------------------------------------------------------
void RleDrawHalf(Port* port, const Sprite* s, int32_t x, int32_t y) {
    // Half{} carries its scale in its type, so there is no run-time divisor to pass. The clip
    // variants below repeat this call and change only the last argument, where Dispatcher() gives
    // way to limits the caller has already worked out. By the header's rule a 5 x 4 sprite covers
    // 3 x 2 port pixels here, taken from sprite columns 0, 2, 4 and rows 0, 2.
    rle::ModeDraw(port, s, x, y, Half{}, Dispatcher());
}
// The limits are used as given: nothing here clamps them or checks that left and right are in
// order. Both are int32_t, so swapped arguments would still compile.
void RleDrawHalf_ClipLR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t right) {
    rle::ModeDraw(port, s, x, y, Half{}, ClipLR(left, right));
}
// Only a left limit reaches the walker, so the caller must already know that the right side needs
// no clipping. RleDrawHalf_ClipR is the mirror case.
void RleDrawHalf_ClipL(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left) {
    rle::ModeDraw(port, s, x, y, Half{}, ClipL(left));
}
void RleDrawHalf_ClipR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t right) {
    rle::ModeDraw(port, s, x, y, Half{}, ClipR(right));
}

// ---- Half size: mode 2 ------------------------------------------------------------
void RleDrawSaveHalf(Port* port, const Sprite* s, int32_t x, int32_t y) {
    // RleEraseHalf has to walk the sprite with this same Half scale, because the save buffer is
    // laid out for one size. Changing the scale type in one of the two modes and not in the other
    // would break the pairing.
    rle::ModeDrawSave(port, s, x, y, Half{}, Dispatcher());
}
void RleDrawSaveHalf_ClipLR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t right) {
    rle::ModeDrawSave(port, s, x, y, Half{}, ClipLR(left, right));
}
void RleDrawSaveHalf_ClipL(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left) {
    rle::ModeDrawSave(port, s, x, y, Half{}, ClipL(left));
}
void RleDrawSaveHalf_ClipR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t right) {
    rle::ModeDrawSave(port, s, x, y, Half{}, ClipR(right));
}

// ---- Half size: mode 3 ------------------------------------------------------------
void RleEraseHalf(Port* port, const Sprite* s, int32_t x, int32_t y) {
    // Takes the same port, sprite and position as RleDrawSaveHalf and nothing that describes the
    // saved pixels, so the caller must repeat the values used for the save.
    rle::ModeErase(port, s, x, y, Half{}, Dispatcher());
}
void RleEraseHalf_ClipLR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t right) {
    rle::ModeErase(port, s, x, y, Half{}, ClipLR(left, right));
}
void RleEraseHalf_ClipL(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left) {
    rle::ModeErase(port, s, x, y, Half{}, ClipL(left));
}
void RleEraseHalf_ClipR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t right) {
    rle::ModeErase(port, s, x, y, Half{}, ClipR(right));
}

// ---- Half size: modes 4 and 5 ------------------------------------------------------
void RleSilhouetteHalf(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t colour) {
    // ModeSilhouette returns a value that is dropped here; RleSilhouetteCountHalf makes the
    // identical call and returns it. The two therefore draw the same pixels, and a change to one
    // call belongs in the other as well.
    rle::ModeSilhouette(port, s, x, y, colour, Half{}, Dispatcher());
}
// Here colour comes after the limits, while ModeSilhouette takes it straight after y. All of these
// are int32_t, so the compiler cannot catch a mix-up between a limit and the colour.
void RleSilhouetteHalf_ClipLR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t right,
                              int32_t colour) {
    rle::ModeSilhouette(port, s, x, y, colour, Half{}, ClipLR(left, right));
}
void RleSilhouetteHalf_ClipL(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t colour) {
    rle::ModeSilhouette(port, s, x, y, colour, Half{}, ClipL(left));
}
void RleSilhouetteHalf_ClipR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t right, int32_t colour) {
    rle::ModeSilhouette(port, s, x, y, colour, Half{}, ClipR(right));
}
// The count is whatever ModeSilhouette returns for this walk; nothing is added or adjusted here,
// and the drawing still takes place.
int32_t RleSilhouetteCountHalf(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t colour) {
    return rle::ModeSilhouette(port, s, x, y, colour, Half{}, Dispatcher());
}
int32_t RleSilhouetteCountHalf_ClipLR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t right,
                                      int32_t colour) {
    return rle::ModeSilhouette(port, s, x, y, colour, Half{}, ClipLR(left, right));
}
int32_t RleSilhouetteCountHalf_ClipL(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left,
                                     int32_t colour) {
    return rle::ModeSilhouette(port, s, x, y, colour, Half{}, ClipL(left));
}
int32_t RleSilhouetteCountHalf_ClipR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t right,
                                     int32_t colour) {
    return rle::ModeSilhouette(port, s, x, y, colour, Half{}, ClipR(right));
}

// ---- Half size: mode 6 ------------------------------------------------------------
void RleDrawOnKeyHalf(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t key) {
    // key takes the place that colour has in the silhouette calls, straight after the position and
    // before the scale. In the clip variants it comes last, after the limits.
    rle::ModeOnKey(port, s, x, y, key, Half{}, Dispatcher());
}
void RleDrawOnKeyHalf_ClipLR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t right,
                             int32_t key) {
    rle::ModeOnKey(port, s, x, y, key, Half{}, ClipLR(left, right));
}
void RleDrawOnKeyHalf_ClipL(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t key) {
    rle::ModeOnKey(port, s, x, y, key, Half{}, ClipL(left));
}
void RleDrawOnKeyHalf_ClipR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t right, int32_t key) {
    rle::ModeOnKey(port, s, x, y, key, Half{}, ClipR(right));
}

// ---- Half size: mode 7 ------------------------------------------------------------
void RleDrawOnKeyBudgetHalf(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t key, int32_t* budget) {
    // The pointer itself is handed on, not the number behind it, so any change the walker makes to
    // the budget is seen by the caller after the return.
    rle::ModeOnKeyBudget(port, s, x, y, key, budget, Half{}, Dispatcher());
}
// The parameter order differs from both neighbours: budget, limits, key here, but key, budget in
// RleDrawOnKeyBudgetHalf and limits, w, key, budget in the scaled variants. The body puts them
// back into the walker's order of key, then budget. A misplaced budget fails to compile because it
// is a pointer, but left, right and key can be swapped unnoticed.
void RleDrawOnKeyBudgetHalf_ClipLR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t* budget, int32_t left,
                                   int32_t right, int32_t key) {
    rle::ModeOnKeyBudget(port, s, x, y, key, budget, Half{}, ClipLR(left, right));
}
void RleDrawOnKeyBudgetHalf_ClipL(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t* budget, int32_t left,
                                  int32_t key) {
    rle::ModeOnKeyBudget(port, s, x, y, key, budget, Half{}, ClipL(left));
}
void RleDrawOnKeyBudgetHalf_ClipR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t* budget, int32_t right,
                                  int32_t key) {
    rle::ModeOnKeyBudget(port, s, x, y, key, budget, Half{}, ClipR(right));
}

// ---- Half size: mode 8 ------------------------------------------------------------
void RleCopyThroughHalf(Port* port, Port* source, const Sprite* s, int32_t x, int32_t y) {
    // port comes first and source second, here and in the walker. Both are plain Port pointers, so
    // exchanging them compiles and reverses their roles.
    rle::ModeCopyThrough(port, source, s, x, y, Half{}, Dispatcher());
}
void RleCopyThroughHalf_ClipLR(Port* port, Port* source, const Sprite* s, int32_t x, int32_t y, int32_t left,
                               int32_t right) {
    rle::ModeCopyThrough(port, source, s, x, y, Half{}, ClipLR(left, right));
}
void RleCopyThroughHalf_ClipL(Port* port, Port* source, const Sprite* s, int32_t x, int32_t y, int32_t left) {
    rle::ModeCopyThrough(port, source, s, x, y, Half{}, ClipL(left));
}
void RleCopyThroughHalf_ClipR(Port* port, Port* source, const Sprite* s, int32_t x, int32_t y, int32_t right) {
    rle::ModeCopyThrough(port, source, s, x, y, Half{}, ClipR(right));
}

// ---- Half size: mode 9 ------------------------------------------------------------
void RleStippleHalf(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t step, int32_t restart) {
    // A step of 0 or less never reaches the stipple walker. Without this test step -1 would give a
    // period of 0. On this path restart has no effect.
    if (step <= 0) {
        RleDrawHalf(port, s, x, y);
        return;
    }
    // The period is one more than the step, so step 1 gives period 2 and step 3 gives period 4.
    // The cast comes before the addition: step 2147483647 becomes 2147483648 in 64 bits, where an
    // int32_t sum would overflow.
    rle::ModeStipple(port, s, x, y, int64_t(step) + 1, restart, Half{}, Dispatcher());
}
// period is already step + 1 and is passed on unchanged, so the caller does the addition that
// RleStippleHalf does for itself. To match step 3 there, pass 4 here. There is no fallback to a
// plain draw in the clip variants; that choice is made only in the unclipped call.
void RleStippleHalf_ClipLR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t right,
                           int32_t period, int32_t restart) {
    rle::ModeStipple(port, s, x, y, period, restart, Half{}, ClipLR(left, right));
}
void RleStippleHalf_ClipL(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t period,
                          int32_t restart) {
    rle::ModeStipple(port, s, x, y, period, restart, Half{}, ClipL(left));
}
void RleStippleHalf_ClipR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t right, int32_t period,
                          int32_t restart) {
    rle::ModeStipple(port, s, x, y, period, restart, Half{}, ClipR(right));
}

// ---- Any scale: mode 1 -----------------------------------------------------------
void RleDrawScaled(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t n) {
    // ByScale takes the callables in the order full size, half size, reduced, and at most one of
    // them runs for a given n. Only the last receives a scale object: for n = 2 it stands for
    // divisor 3. The lambdas capture the parameters by reference, so they must be run before this
    // function returns and must not be stored.
    ByScale(
        n, [&] { RleDraw(port, s, x, y); }, [&] { RleDrawHalf(port, s, x, y); },
        [&](Reduced scale) { rle::ModeDraw(port, s, x, y, scale, Dispatcher()); });
}
// The unnamed int32_t is the w of the header. It stays in the signature for the callers, but
// having no name it cannot influence the drawing.
void RleDrawScaled_ClipLR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t right, int32_t,
                          int32_t d) {
    // d is the divisor, not the scale n: a caller at n = 2 passes 3. Passing n itself would
    // compile and draw at divisor 2, every second column and row. There is no separate Half branch
    // here, so d = 2 also runs through the Reduced walker.
    AtDivisor(d, [&](Reduced scale) { rle::ModeDraw(port, s, x, y, scale, ClipLR(left, right)); });
}
void RleDrawScaled_ClipL(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t, int32_t d) {
    AtDivisor(d, [&](Reduced scale) { rle::ModeDraw(port, s, x, y, scale, ClipL(left)); });
}
void RleDrawScaled_ClipR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t right, int32_t, int32_t d) {
    AtDivisor(d, [&](Reduced scale) { rle::ModeDraw(port, s, x, y, scale, ClipR(right)); });
}

// ---- Any scale: mode 2 -----------------------------------------------------------
void RleDrawSaveScaled(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t n) {
    // Every branch must be matched by the same branch in RleEraseScaled. A save at n = 1 goes
    // through RleDrawSaveHalf, so RleEraseHalf can put it back too; n = 0 and n = -3 both take the
    // full-size branch and share a layout.
    ByScale(
        n, [&] { RleDrawSave(port, s, x, y); }, [&] { RleDrawSaveHalf(port, s, x, y); },
        [&](Reduced scale) { rle::ModeDrawSave(port, s, x, y, scale, Dispatcher()); });
}
void RleDrawSaveScaled_ClipLR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t right,
                              int32_t, int32_t d) {
    AtDivisor(d, [&](Reduced scale) { rle::ModeDrawSave(port, s, x, y, scale, ClipLR(left, right)); });
}
void RleDrawSaveScaled_ClipL(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t, int32_t d) {
    AtDivisor(d, [&](Reduced scale) { rle::ModeDrawSave(port, s, x, y, scale, ClipL(left)); });
}
void RleDrawSaveScaled_ClipR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t right, int32_t, int32_t d) {
    AtDivisor(d, [&](Reduced scale) { rle::ModeDrawSave(port, s, x, y, scale, ClipR(right)); });
}

// ---- Any scale: mode 3 -----------------------------------------------------------
void RleEraseScaled(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t n) {
    // The branches mirror those of RleDrawSaveScaled one for one, so an erase with the n of the
    // save reaches the matching walk. With n = 2 for the save and n = 3 for the erase the divisors
    // would be 3 and 4, and the buffer would be read with the wrong layout.
    ByScale(
        n, [&] { RleErase(port, s, x, y); }, [&] { RleEraseHalf(port, s, x, y); },
        [&](Reduced scale) { rle::ModeErase(port, s, x, y, scale, Dispatcher()); });
}
void RleEraseScaled_ClipLR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t right, int32_t,
                           int32_t d) {
    AtDivisor(d, [&](Reduced scale) { rle::ModeErase(port, s, x, y, scale, ClipLR(left, right)); });
}
void RleEraseScaled_ClipL(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t, int32_t d) {
    AtDivisor(d, [&](Reduced scale) { rle::ModeErase(port, s, x, y, scale, ClipL(left)); });
}
void RleEraseScaled_ClipR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t right, int32_t, int32_t d) {
    AtDivisor(d, [&](Reduced scale) { rle::ModeErase(port, s, x, y, scale, ClipR(right)); });
}

// ---- Any scale: modes 4 and 5 -----------------------------------------------------
void RleSilhouetteScaled(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t colour, int32_t n) {
    // The void forms call the counting forms and drop the result, so the choice of scale is
    // written once, in RleSilhouetteCountScaled and its clip variants.
    RleSilhouetteCountScaled(port, s, x, y, colour, n);
}
void RleSilhouetteScaled_ClipLR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t right,
                                int32_t w, int32_t colour, int32_t d) {
    // w is passed along only to fill the parameter list; the counting variant leaves it unnamed.
    RleSilhouetteCountScaled_ClipLR(port, s, x, y, left, right, w, colour, d);
}
void RleSilhouetteScaled_ClipL(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t w,
                               int32_t colour, int32_t d) {
    RleSilhouetteCountScaled_ClipL(port, s, x, y, left, w, colour, d);
}
void RleSilhouetteScaled_ClipR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t right, int32_t w,
                               int32_t colour, int32_t d) {
    RleSilhouetteCountScaled_ClipR(port, s, x, y, right, w, colour, d);
}
int32_t RleSilhouetteCountScaled(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t colour, int32_t n) {
    // Each of the three lambdas returns an int32_t, so the result has one type whichever size is
    // chosen. A lambda without its return would lose the count for that size only.
    return ByScale(
        n, [&] { return RleSilhouetteCount(port, s, x, y, colour); },
        [&] { return RleSilhouetteCountHalf(port, s, x, y, colour); },
        [&](Reduced scale) { return rle::ModeSilhouette(port, s, x, y, colour, scale, Dispatcher()); });
}
// The order is limits, w, colour, d: colour stands between two other integers, unlike in
// RleSilhouetteCountHalf_ClipLR, where it comes last. Check the positions when turning a half-size
// call into a scaled one.
int32_t RleSilhouetteCountScaled_ClipLR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t right,
                                        int32_t, int32_t colour, int32_t d) {
    // Two returns are needed: the inner one hands the count to AtDivisor, the outer one hands
    // AtDivisor's result to the caller.
    return AtDivisor(d, [&](Reduced scale) { return rle::ModeSilhouette(port, s, x, y, colour, scale, ClipLR(left, right)); });
}
int32_t RleSilhouetteCountScaled_ClipL(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t,
                                       int32_t colour, int32_t d) {
    return AtDivisor(d, [&](Reduced scale) { return rle::ModeSilhouette(port, s, x, y, colour, scale, ClipL(left)); });
}
int32_t RleSilhouetteCountScaled_ClipR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t right, int32_t,
                                       int32_t colour, int32_t d) {
    return AtDivisor(d, [&](Reduced scale) { return rle::ModeSilhouette(port, s, x, y, colour, scale, ClipR(right)); });
}

// ---- Any scale: mode 6 -----------------------------------------------------------
void RleDrawOnKeyScaled(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t key, int32_t n) {
    // key is passed to all three sizes unchanged; the scale affects which sprite pixels are
    // visited, not the key.
    ByScale(
        n, [&] { RleDrawOnKey(port, s, x, y, key); }, [&] { RleDrawOnKeyHalf(port, s, x, y, key); },
        [&](Reduced scale) { rle::ModeOnKey(port, s, x, y, key, scale, Dispatcher()); });
}
// key precedes d, and both are int32_t. Exchanging them would use the key as a divisor, and any
// value outside 1 to 18 then draws nothing.
void RleDrawOnKeyScaled_ClipLR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t right,
                               int32_t, int32_t key, int32_t d) {
    AtDivisor(d, [&](Reduced scale) { rle::ModeOnKey(port, s, x, y, key, scale, ClipLR(left, right)); });
}
void RleDrawOnKeyScaled_ClipL(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t, int32_t key,
                              int32_t d) {
    AtDivisor(d, [&](Reduced scale) { rle::ModeOnKey(port, s, x, y, key, scale, ClipL(left)); });
}
void RleDrawOnKeyScaled_ClipR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t right, int32_t, int32_t key,
                              int32_t d) {
    AtDivisor(d, [&](Reduced scale) { rle::ModeOnKey(port, s, x, y, key, scale, ClipR(right)); });
}

// ---- Any scale: mode 7 -----------------------------------------------------------
void RleDrawOnKeyBudgetScaled(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t key, int32_t* budget,
                              int32_t n) {
    // The null test must come first, since the second half reads through the pointer. Standing
    // ahead of ByScale, the check covers full, half and reduced size alike, and a spent budget
    // such as 0 or -5 is left as it was.
    if (!budget || *budget <= 0) return;
    ByScale(
        n, [&] { RleDrawOnKeyBudget(port, s, x, y, key, budget); },
        [&] { RleDrawOnKeyBudgetHalf(port, s, x, y, key, budget); },
        [&](Reduced scale) { rle::ModeOnKeyBudget(port, s, x, y, key, budget, scale, Dispatcher()); });
}
// Here budget follows key, the reverse of the half-size clip variants, where it precedes the
// limits. The test on the budget made in RleDrawOnKeyBudgetScaled is not part of this path, so the
// pointer reaches the walker as the caller gave it.
void RleDrawOnKeyBudgetScaled_ClipLR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t right,
                                     int32_t, int32_t key, int32_t* budget, int32_t d) {
    AtDivisor(d, [&](Reduced scale) { rle::ModeOnKeyBudget(port, s, x, y, key, budget, scale, ClipLR(left, right)); });
}
void RleDrawOnKeyBudgetScaled_ClipL(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t,
                                    int32_t key, int32_t* budget, int32_t d) {
    AtDivisor(d, [&](Reduced scale) { rle::ModeOnKeyBudget(port, s, x, y, key, budget, scale, ClipL(left)); });
}
void RleDrawOnKeyBudgetScaled_ClipR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t right, int32_t,
                                    int32_t key, int32_t* budget, int32_t d) {
    AtDivisor(d, [&](Reduced scale) { rle::ModeOnKeyBudget(port, s, x, y, key, budget, scale, ClipR(right)); });
}

// ---- Any scale: mode 8 -----------------------------------------------------------
void RleCopyThroughScaled(Port* port, Port* source, const Sprite* s, int32_t x, int32_t y, int32_t n) {
    // All three branches keep port before source. Position x, y and the scale are given once, with
    // no separate position or scale for source.
    ByScale(
        n, [&] { RleCopyThrough(port, source, s, x, y); }, [&] { RleCopyThroughHalf(port, source, s, x, y); },
        [&](Reduced scale) { rle::ModeCopyThrough(port, source, s, x, y, scale, Dispatcher()); });
}
void RleCopyThroughScaled_ClipLR(Port* port, Port* source, const Sprite* s, int32_t x, int32_t y, int32_t left,
                                 int32_t right, int32_t, int32_t d) {
    AtDivisor(d, [&](Reduced scale) { rle::ModeCopyThrough(port, source, s, x, y, scale, ClipLR(left, right)); });
}
void RleCopyThroughScaled_ClipL(Port* port, Port* source, const Sprite* s, int32_t x, int32_t y, int32_t left,
                                int32_t, int32_t d) {
    AtDivisor(d, [&](Reduced scale) { rle::ModeCopyThrough(port, source, s, x, y, scale, ClipL(left)); });
}
void RleCopyThroughScaled_ClipR(Port* port, Port* source, const Sprite* s, int32_t x, int32_t y, int32_t right,
                                int32_t, int32_t d) {
    AtDivisor(d, [&](Reduced scale) { rle::ModeCopyThrough(port, source, s, x, y, scale, ClipR(right)); });
}

// ---- Any scale: mode 9 -----------------------------------------------------------
void RleStippleScaled(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t step, int32_t restart, int32_t n) {
    // The raw step goes to the full and half-size functions, which take a step and not a period.
    // Adding 1 before this call would make RleStippleHalf add it a second time.
    ByScale(
        n, [&] { RleStipple(port, s, x, y, step, restart); }, [&] { RleStippleHalf(port, s, x, y, step, restart); },
        [&](Reduced scale) {
            // Only the reduced branch needs this test, as RleStippleHalf makes its own.
            // RleDrawScaled is given the same n, so its ByScale picks the reduced branch again and
            // the plain draw has the same size as the stipple would have had. It does not call
            // back into this function.
            if (step <= 0)
                RleDrawScaled(port, s, x, y, n);
            else
                rle::ModeStipple(port, s, x, y, int64_t(step) + 1, restart, scale, Dispatcher());
        });
}
// Three integers follow w, in the order period, restart, d. period is step + 1 as in the half-size
// variants, while d is n + 1: step 3 at scale 2 is passed as period 4 and divisor 3.
void RleStippleScaled_ClipLR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t right, int32_t,
                             int32_t period, int32_t restart, int32_t d) {
    AtDivisor(d, [&](Reduced scale) { rle::ModeStipple(port, s, x, y, period, restart, scale, ClipLR(left, right)); });
}
void RleStippleScaled_ClipL(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t, int32_t period,
                            int32_t restart, int32_t d) {
    AtDivisor(d, [&](Reduced scale) { rle::ModeStipple(port, s, x, y, period, restart, scale, ClipL(left)); });
}
// With one limit instead of two, every later argument sits one place earlier than in
// RleStippleScaled_ClipLR. The limit in this slot is the right one; RleStippleScaled_ClipL has the
// same parameter types, so calling the wrong variant compiles and clips the other side.
void RleStippleScaled_ClipR(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t right, int32_t, int32_t period,
                            int32_t restart, int32_t d) {
    AtDivisor(d, [&](Reduced scale) { rle::ModeStipple(port, s, x, y, period, restart, scale, ClipR(right)); });
}
