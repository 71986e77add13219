// The named members of the colour-remap and translucency families. The two
// families are the same function for function but for their table and
// pixel rule, so the lists below define the members of both: F is the
// family's name within the members' names (Remap, Blend), S the scale's
// (none at full size), and F##S##Fx the modes of that family and scale
// (rle_effect.h). The declarations are in rle_remap.h and rle_blend.h.
#include "sprite/rle_blend.h"
#include "sprite/rle_effect.h"
#include "sprite/rle_remap.h"

namespace {

using rle::Cut;
using RemapFx = rle::Effect<rle::RemapFamily>;
using BlendFx = rle::Effect<rle::BlendFamily>;
using RemapWholeFx = rle::EffectWhole<rle::RemapFamily>;
using BlendWholeFx = rle::EffectWhole<rle::BlendFamily>;

}  // namespace

// clang-format off

// A mode whose members take the port, the sprite and x, y (and the clip
// variants their limits).
#define RLE_EFFECT_AT(F, S, M) \
    void Rle##F##M##S(Port* p, const Sprite* s, int32_t x, int32_t y) { F##S##Fx::M(p, s, x, y); } \
    void Rle##F##M##S##_ClipLR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t r) { \
        F##S##Fx::M<Cut::Both>(p, s, x, y, l, r); \
    } \
    void Rle##F##M##S##_ClipL(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l) { \
        F##S##Fx::M<Cut::Left>(p, s, x, y, l, 0); \
    } \
    void Rle##F##M##S##_ClipR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t r) { \
        F##S##Fx::M<Cut::Right>(p, s, x, y, 0, r); \
    }

// A mode whose members take one value more, last (a colour or a key), and
// give a result of type R.
#define RLE_EFFECT_WITH(F, S, M, R) \
    R Rle##F##M##S(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t v) { \
        return F##S##Fx::M(p, s, x, y, 0, 0, v); \
    } \
    R Rle##F##M##S##_ClipLR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t r, int32_t v) { \
        return F##S##Fx::M<Cut::Both>(p, s, x, y, l, r, v); \
    } \
    R Rle##F##M##S##_ClipL(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t v) { \
        return F##S##Fx::M<Cut::Left>(p, s, x, y, l, 0, v); \
    } \
    R Rle##F##M##S##_ClipR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t r, int32_t v) { \
        return F##S##Fx::M<Cut::Right>(p, s, x, y, 0, r, v); \
    }

// The modes whose members take the same arguments at full and half size.
#define RLE_EFFECT_MODES(F, S) \
    RLE_EFFECT_AT(F, S, Draw) \
    RLE_EFFECT_AT(F, S, DrawSave) \
    RLE_EFFECT_AT(F, S, Erase) \
    RLE_EFFECT_WITH(F, S, Silhouette, void) \
    RLE_EFFECT_WITH(F, S, SilhouetteCount, int32_t) \
    RLE_EFFECT_WITH(F, S, DrawOnKey, void) \
    void Rle##F##DrawOnKeyBudget##S(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t k, int32_t* b) { \
        F##S##Fx::DrawOnKeyBudget(p, s, x, y, 0, 0, k, b); \
    } \
    void Rle##F##CopyThrough##S(Port* p, Port* src, const Sprite* s, int32_t x, int32_t y) { \
        F##S##Fx::CopyThrough(p, src, s, x, y); \
    } \
    void Rle##F##CopyThrough##S##_ClipLR(Port* p, Port* src, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t r) { \
        F##S##Fx::CopyThrough<Cut::Both>(p, src, s, x, y, l, r); \
    } \
    void Rle##F##CopyThrough##S##_ClipL(Port* p, Port* src, const Sprite* s, int32_t x, int32_t y, int32_t l) { \
        F##S##Fx::CopyThrough<Cut::Left>(p, src, s, x, y, l, 0); \
    } \
    void Rle##F##CopyThrough##S##_ClipR(Port* p, Port* src, const Sprite* s, int32_t x, int32_t y, int32_t r) { \
        F##S##Fx::CopyThrough<Cut::Right>(p, src, s, x, y, 0, r); \
    } \
    void Rle##F##Stipple##S(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t step, int32_t restart) { \
        F##S##Fx::Stipple(p, s, x, y, step, restart); \
    } \
    void Rle##F##Stipple##S##_ClipLR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t r, \
                                     int32_t period, int32_t restart) { \
        F##S##Fx::StippleClip<Cut::Both>(p, s, x, y, l, r, period, restart); \
    } \
    void Rle##F##Stipple##S##_ClipL(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t period, \
                                    int32_t restart) { \
        F##S##Fx::StippleClip<Cut::Left>(p, s, x, y, l, 0, period, restart); \
    } \
    void Rle##F##Stipple##S##_ClipR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t r, int32_t period, \
                                    int32_t restart) { \
        F##S##Fx::StippleClip<Cut::Right>(p, s, x, y, 0, r, period, restart); \
    }

// The budget draw's clip variants at full size: the key and the budget last.
#define RLE_EFFECT_BUDGET_VARIANTS(F) \
    void Rle##F##DrawOnKeyBudget_ClipLR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t r, \
                                        int32_t k, int32_t* b) { \
        F##Fx::DrawOnKeyBudget<Cut::Both>(p, s, x, y, l, r, k, b); \
    } \
    void Rle##F##DrawOnKeyBudget_ClipL(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t k, \
                                       int32_t* b) { \
        F##Fx::DrawOnKeyBudget<Cut::Left>(p, s, x, y, l, 0, k, b); \
    } \
    void Rle##F##DrawOnKeyBudget_ClipR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t r, int32_t k, \
                                       int32_t* b) { \
        F##Fx::DrawOnKeyBudget<Cut::Right>(p, s, x, y, 0, r, k, b); \
    }

#define RLE_EFFECT_WHOLE(F) \
    void Rle##F##DrawWhole(Port* p, const Sprite* s) { F##WholeFx::DrawWhole(p, s); } \
    void Rle##F##DrawAtNoClip(Port* p, const Sprite* s, int32_t x, int32_t y) { F##WholeFx::DrawAtNoClip(p, s, x, y); }

// clang-format on

RLE_EFFECT_MODES(Remap, )
RLE_EFFECT_BUDGET_VARIANTS(Remap)
RLE_EFFECT_WHOLE(Remap)

RLE_EFFECT_MODES(Blend, )
RLE_EFFECT_BUDGET_VARIANTS(Blend)
RLE_EFFECT_WHOLE(Blend)
