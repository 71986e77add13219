// The named members of the three blitter families. The families are the
// same function for function but for their pixel rule, so the lists below
// define the members of all three: Fx is the family (rle_effect.h), F its
// name within the members' names (none for the plain family, Remap, Blend),
// S the scale's (none at full size, Half) and Sc its walk. The declarations
// are in rle_blit.h and rle_scaled.h (plain), rle_remap.h and rle_blend.h.
//
// The members of each scale are compiled in a unit of their own
// (rle_effect_full.cpp, rle_effect_half.cpp, rle_effect_scaled.cpp): each
// member instantiates the whole walk of its mode, and one unit holding all of
// them kept a core busy for minutes. Each walk is instantiated once, in the
// unit of its scale (RLE_EFFECT_WALKS); the scaled members, whose scale entry
// falls back to full and half size, take those.
#pragma once
#include "sprite/rle_blend.h"
#include "sprite/rle_blit.h"
#include "sprite/rle_effect.h"
#include "sprite/rle_remap.h"
#include "sprite/rle_scaled.h"

namespace {

using rle::ClipL;
using rle::ClipLR;
using rle::ClipR;
using PlainFx = rle::Effect<rle::PlainFamily>;
using RemapFx = rle::Effect<rle::RemapFamily>;
using BlendFx = rle::Effect<rle::BlendFamily>;
using Full = rle::FullScale;
using Half = rle::HalfScale;
using Shape = rle::SilhouetteMode<false>;
using ShapeCount = rle::SilhouetteMode<true>;

}  // namespace

// clang-format off

// ---- Full and half size -------------------------------------------------------------

// A mode whose members take the port, the sprite and x, y (and the clip
// variants their limits).
#define RLE_EFFECT_AT(Fx, F, S, Sc, Name, M) \
    void Rle##F##Name##S(Port* p, const Sprite* s, int32_t x, int32_t y) { Fx::Entry<M, Sc>(p, s, x, y); } \
    void Rle##F##Name##S##_ClipLR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t r) { \
        Fx::Variant<M>(p, s, x, y, Sc{}, ClipLR(l, r)); \
    } \
    void Rle##F##Name##S##_ClipL(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l) { \
        Fx::Variant<M>(p, s, x, y, Sc{}, ClipL(l)); \
    } \
    void Rle##F##Name##S##_ClipR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t r) { \
        Fx::Variant<M>(p, s, x, y, Sc{}, ClipR(r)); \
    }

// A mode whose members take one value more, last (a colour or a key), and
// give a result of type R (void: the mode's count is dropped).
#define RLE_EFFECT_WITH(Fx, F, S, Sc, Name, M, R) \
    R Rle##F##Name##S(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t v) { \
        return static_cast<R>(Fx::Entry<M, Sc>(p, s, x, y, v)); \
    } \
    R Rle##F##Name##S##_ClipLR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t r, int32_t v) { \
        return static_cast<R>(Fx::Variant<M>(p, s, x, y, Sc{}, ClipLR(l, r), v)); \
    } \
    R Rle##F##Name##S##_ClipL(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t v) { \
        return static_cast<R>(Fx::Variant<M>(p, s, x, y, Sc{}, ClipL(l), v)); \
    } \
    R Rle##F##Name##S##_ClipR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t r, int32_t v) { \
        return static_cast<R>(Fx::Variant<M>(p, s, x, y, Sc{}, ClipR(r), v)); \
    }

// The modes of one family at full or half size but the budget draw's clip
// variants, whose arguments differ between the two.
#define RLE_EFFECT_MODES(Fx, F, S, Sc) \
    RLE_EFFECT_AT(Fx, F, S, Sc, Draw, rle::DrawMode) \
    RLE_EFFECT_AT(Fx, F, S, Sc, DrawSave, rle::DrawSaveMode) \
    RLE_EFFECT_AT(Fx, F, S, Sc, Erase, rle::EraseMode) \
    RLE_EFFECT_WITH(Fx, F, S, Sc, Silhouette, Shape, void) \
    RLE_EFFECT_WITH(Fx, F, S, Sc, SilhouetteCount, ShapeCount, int32_t) \
    RLE_EFFECT_WITH(Fx, F, S, Sc, DrawOnKey, rle::OnKeyMode, void) \
    void Rle##F##DrawOnKeyBudget##S(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t k, int32_t* b) { \
        Fx::Entry<rle::BudgetMode, Sc>(p, s, x, y, k, b); \
    } \
    void Rle##F##CopyThrough##S(Port* p, Port* src, const Sprite* s, int32_t x, int32_t y) { \
        Fx::Entry<rle::CopyThroughMode, Sc>(p, s, x, y, src); \
    } \
    void Rle##F##CopyThrough##S##_ClipLR(Port* p, Port* src, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t r) { \
        Fx::Variant<rle::CopyThroughMode>(p, s, x, y, Sc{}, ClipLR(l, r), src); \
    } \
    void Rle##F##CopyThrough##S##_ClipL(Port* p, Port* src, const Sprite* s, int32_t x, int32_t y, int32_t l) { \
        Fx::Variant<rle::CopyThroughMode>(p, s, x, y, Sc{}, ClipL(l), src); \
    } \
    void Rle##F##CopyThrough##S##_ClipR(Port* p, Port* src, const Sprite* s, int32_t x, int32_t y, int32_t r) { \
        Fx::Variant<rle::CopyThroughMode>(p, s, x, y, Sc{}, ClipR(r), src); \
    } \
    void Rle##F##Stipple##S(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t step, int32_t restart) { \
        Fx::Entry<rle::StippleMode, Sc>(p, s, x, y, step, restart); \
    } \
    void Rle##F##Stipple##S##_ClipLR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t r, \
                                     int32_t period, int32_t restart) { \
        Fx::Variant<rle::StipplePeriodMode>(p, s, x, y, Sc{}, ClipLR(l, r), period, restart); \
    } \
    void Rle##F##Stipple##S##_ClipL(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t period, \
                                    int32_t restart) { \
        Fx::Variant<rle::StipplePeriodMode>(p, s, x, y, Sc{}, ClipL(l), period, restart); \
    } \
    void Rle##F##Stipple##S##_ClipR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t r, int32_t period, \
                                    int32_t restart) { \
        Fx::Variant<rle::StipplePeriodMode>(p, s, x, y, Sc{}, ClipR(r), period, restart); \
    }

// The budget draw's clip variants: at full size the key and the budget
// come last, at half size the budget comes first.
#define RLE_EFFECT_BUDGET_VARIANTS(Fx, F) \
    void Rle##F##DrawOnKeyBudget_ClipLR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t r, \
                                        int32_t k, int32_t* b) { \
        Fx::Variant<rle::BudgetMode>(p, s, x, y, Full{}, ClipLR(l, r), k, b); \
    } \
    void Rle##F##DrawOnKeyBudget_ClipL(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t k, \
                                       int32_t* b) { \
        Fx::Variant<rle::BudgetMode>(p, s, x, y, Full{}, ClipL(l), k, b); \
    } \
    void Rle##F##DrawOnKeyBudget_ClipR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t r, int32_t k, \
                                       int32_t* b) { \
        Fx::Variant<rle::BudgetMode>(p, s, x, y, Full{}, ClipR(r), k, b); \
    }

#define RLE_EFFECT_BUDGET_VARIANTS_HALF(Fx, F) \
    void Rle##F##DrawOnKeyBudgetHalf_ClipLR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t* b, int32_t l, \
                                            int32_t r, int32_t k) { \
        Fx::Variant<rle::BudgetMode>(p, s, x, y, Half{}, ClipLR(l, r), k, b); \
    } \
    void Rle##F##DrawOnKeyBudgetHalf_ClipL(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t* b, int32_t l, \
                                           int32_t k) { \
        Fx::Variant<rle::BudgetMode>(p, s, x, y, Half{}, ClipL(l), k, b); \
    } \
    void Rle##F##DrawOnKeyBudgetHalf_ClipR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t* b, int32_t r, \
                                           int32_t k) { \
        Fx::Variant<rle::BudgetMode>(p, s, x, y, Half{}, ClipR(r), k, b); \
    }

// ---- Any scale: the scale n last; the clip variants take the drawn width w
// (worked out again from the sprite) and the divisor d = n + 1 ------------------------

#define RLE_EFFECT_SCALED_AT(Fx, F, Name, M) \
    void Rle##F##Name##Scaled(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t n) { \
        Fx::Scaled<M>(p, s, x, y, n); \
    } \
    void Rle##F##Name##Scaled_ClipLR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t r, int32_t, \
                                     int32_t d) { \
        Fx::ScaledVariant<M>(p, s, x, y, d, ClipLR(l, r)); \
    } \
    void Rle##F##Name##Scaled_ClipL(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t, int32_t d) { \
        Fx::ScaledVariant<M>(p, s, x, y, d, ClipL(l)); \
    } \
    void Rle##F##Name##Scaled_ClipR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t r, int32_t, int32_t d) { \
        Fx::ScaledVariant<M>(p, s, x, y, d, ClipR(r)); \
    }

#define RLE_EFFECT_SCALED_WITH(Fx, F, Name, M, R) \
    R Rle##F##Name##Scaled(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t v, int32_t n) { \
        return static_cast<R>(Fx::Scaled<M>(p, s, x, y, n, v)); \
    } \
    R Rle##F##Name##Scaled_ClipLR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t r, int32_t, \
                                  int32_t v, int32_t d) { \
        return static_cast<R>(Fx::ScaledVariant<M>(p, s, x, y, d, ClipLR(l, r), v)); \
    } \
    R Rle##F##Name##Scaled_ClipL(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t, int32_t v, \
                                 int32_t d) { \
        return static_cast<R>(Fx::ScaledVariant<M>(p, s, x, y, d, ClipL(l), v)); \
    } \
    R Rle##F##Name##Scaled_ClipR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t r, int32_t, int32_t v, \
                                 int32_t d) { \
        return static_cast<R>(Fx::ScaledVariant<M>(p, s, x, y, d, ClipR(r), v)); \
    }

#define RLE_EFFECT_SCALED(Fx, F) \
    RLE_EFFECT_SCALED_AT(Fx, F, Draw, rle::DrawMode) \
    RLE_EFFECT_SCALED_AT(Fx, F, DrawSave, rle::DrawSaveMode) \
    RLE_EFFECT_SCALED_AT(Fx, F, Erase, rle::EraseMode) \
    RLE_EFFECT_SCALED_WITH(Fx, F, Silhouette, Shape, void) \
    RLE_EFFECT_SCALED_WITH(Fx, F, SilhouetteCount, ShapeCount, int32_t) \
    RLE_EFFECT_SCALED_WITH(Fx, F, DrawOnKey, rle::OnKeyMode, void) \
    void Rle##F##DrawOnKeyBudgetScaled(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t k, int32_t* b, \
                                       int32_t n) { \
        Fx::Scaled<rle::BudgetMode>(p, s, x, y, n, k, b); \
    } \
    void Rle##F##DrawOnKeyBudgetScaled_ClipLR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t r, \
                                              int32_t, int32_t k, int32_t* b, int32_t d) { \
        Fx::ScaledVariant<rle::BudgetMode>(p, s, x, y, d, ClipLR(l, r), k, b); \
    } \
    void Rle##F##DrawOnKeyBudgetScaled_ClipL(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t, \
                                             int32_t k, int32_t* b, int32_t d) { \
        Fx::ScaledVariant<rle::BudgetMode>(p, s, x, y, d, ClipL(l), k, b); \
    } \
    void Rle##F##DrawOnKeyBudgetScaled_ClipR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t r, int32_t, \
                                             int32_t k, int32_t* b, int32_t d) { \
        Fx::ScaledVariant<rle::BudgetMode>(p, s, x, y, d, ClipR(r), k, b); \
    } \
    void Rle##F##CopyThroughScaled(Port* p, Port* src, const Sprite* s, int32_t x, int32_t y, int32_t n) { \
        Fx::Scaled<rle::CopyThroughMode>(p, s, x, y, n, src); \
    } \
    void Rle##F##CopyThroughScaled_ClipLR(Port* p, Port* src, const Sprite* s, int32_t x, int32_t y, int32_t l, \
                                          int32_t r, int32_t, int32_t d) { \
        Fx::ScaledVariant<rle::CopyThroughMode>(p, s, x, y, d, ClipLR(l, r), src); \
    } \
    void Rle##F##CopyThroughScaled_ClipL(Port* p, Port* src, const Sprite* s, int32_t x, int32_t y, int32_t l, \
                                         int32_t, int32_t d) { \
        Fx::ScaledVariant<rle::CopyThroughMode>(p, s, x, y, d, ClipL(l), src); \
    } \
    void Rle##F##CopyThroughScaled_ClipR(Port* p, Port* src, const Sprite* s, int32_t x, int32_t y, int32_t r, \
                                         int32_t, int32_t d) { \
        Fx::ScaledVariant<rle::CopyThroughMode>(p, s, x, y, d, ClipR(r), src); \
    } \
    void Rle##F##StippleScaled(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t step, int32_t restart, \
                               int32_t n) { \
        Fx::Scaled<rle::StippleMode>(p, s, x, y, n, step, restart); \
    } \
    void Rle##F##StippleScaled_ClipLR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t r, int32_t, \
                                      int32_t period, int32_t restart, int32_t d) { \
        Fx::ScaledVariant<rle::StipplePeriodMode>(p, s, x, y, d, ClipLR(l, r), period, restart); \
    } \
    void Rle##F##StippleScaled_ClipL(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t, \
                                     int32_t period, int32_t restart, int32_t d) { \
        Fx::ScaledVariant<rle::StipplePeriodMode>(p, s, x, y, d, ClipL(l), period, restart); \
    } \
    void Rle##F##StippleScaled_ClipR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t r, int32_t, \
                                     int32_t period, int32_t restart, int32_t d) { \
        Fx::ScaledVariant<rle::StipplePeriodMode>(p, s, x, y, d, ClipR(r), period, restart); \
    }

#define RLE_EFFECT_WHOLE(Fx, F) \
    void Rle##F##DrawWhole(Port* p, const Sprite* s) { Fx::DrawWhole(p, s); } \
    void Rle##F##DrawAtNoClip(Port* p, const Sprite* s, int32_t x, int32_t y) { Fx::DrawAtNoClip(p, s, x, y); }

// clang-format on

// Every walk of one scale, for each mode and pixel rule: T is `template` in
// the unit of that scale's members (the explicit instantiations) and `extern
// template` in the scaled members' unit.
#define RLE_EFFECT_WALKS_OF_RULE(T, S, R) \
    T void rle::ModeDraw<S, R>(Port*, const Sprite*, int32_t, int32_t, S, const rle::Where&, R); \
    T void rle::ModeDrawSave<S, R>(Port*, const Sprite*, int32_t, int32_t, S, const rle::Where&, R); \
    T void rle::ModeOnKey<S, R>(Port*, const Sprite*, int32_t, int32_t, int32_t, S, const rle::Where&, R); \
    T void rle::ModeOnKeyBudget<S, R>(Port*, const Sprite*, int32_t, int32_t, int32_t, int32_t*, S, \
                                      const rle::Where&, R); \
    T void rle::ModeCopyThrough<S, R>(Port*, Port*, const Sprite*, int32_t, int32_t, S, const rle::Where&, R); \
    T void rle::ModeStipple<S, R>(Port*, const Sprite*, int32_t, int32_t, int64_t, int32_t, S, const rle::Where&, R);

#define RLE_EFFECT_WALKS(T, S) \
    RLE_EFFECT_WALKS_OF_RULE(T, S, rle::PlainRule) \
    RLE_EFFECT_WALKS_OF_RULE(T, S, rle::RemapRule) \
    RLE_EFFECT_WALKS_OF_RULE(T, S, rle::BlendRule) \
    T void rle::ModeErase<S>(Port*, const Sprite*, int32_t, int32_t, S, const rle::Where&); \
    T int32_t rle::ModeSilhouette<S, rle::PlainRule>(Port*, const Sprite*, int32_t, int32_t, int32_t, S, \
                                                     const rle::Where&, rle::PlainRule); \
    T int32_t rle::ModeSilhouette<S, rle::BlendRule>(Port*, const Sprite*, int32_t, int32_t, int32_t, S, \
                                                     const rle::Where&, rle::BlendRule);
