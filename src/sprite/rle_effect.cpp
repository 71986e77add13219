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

// The modes whose members take the same arguments at full and half size.
#define RLE_EFFECT_MODES(F, S) \
    void Rle##F##Draw##S(Port* p, const Sprite* s, int32_t x, int32_t y) { F##S##Fx::Draw(p, s, x, y); } \
    void Rle##F##Draw##S##_ClipLR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t r) { \
        F##S##Fx::Draw<Cut::Both>(p, s, x, y, l, r); \
    } \
    void Rle##F##Draw##S##_ClipL(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l) { \
        F##S##Fx::Draw<Cut::Left>(p, s, x, y, l, 0); \
    } \
    void Rle##F##Draw##S##_ClipR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t r) { \
        F##S##Fx::Draw<Cut::Right>(p, s, x, y, 0, r); \
    } \
    void Rle##F##DrawSave##S(Port* p, const Sprite* s, int32_t x, int32_t y) { F##S##Fx::DrawSave(p, s, x, y); } \
    void Rle##F##DrawSave##S##_ClipLR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t r) { \
        F##S##Fx::DrawSave<Cut::Both>(p, s, x, y, l, r); \
    } \
    void Rle##F##DrawSave##S##_ClipL(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l) { \
        F##S##Fx::DrawSave<Cut::Left>(p, s, x, y, l, 0); \
    } \
    void Rle##F##DrawSave##S##_ClipR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t r) { \
        F##S##Fx::DrawSave<Cut::Right>(p, s, x, y, 0, r); \
    } \
    void Rle##F##Erase##S(Port* p, const Sprite* s, int32_t x, int32_t y) { F##S##Fx::Erase(p, s, x, y); } \
    void Rle##F##Erase##S##_ClipLR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t r) { \
        F##S##Fx::Erase<Cut::Both>(p, s, x, y, l, r); \
    } \
    void Rle##F##Erase##S##_ClipL(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l) { \
        F##S##Fx::Erase<Cut::Left>(p, s, x, y, l, 0); \
    } \
    void Rle##F##Erase##S##_ClipR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t r) { \
        F##S##Fx::Erase<Cut::Right>(p, s, x, y, 0, r); \
    } \
    void Rle##F##Silhouette##S(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t c) { \
        F##S##Fx::Silhouette(p, s, x, y, 0, 0, c); \
    } \
    void Rle##F##Silhouette##S##_ClipLR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t r, int32_t c) { \
        F##S##Fx::Silhouette<Cut::Both>(p, s, x, y, l, r, c); \
    } \
    void Rle##F##Silhouette##S##_ClipL(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t c) { \
        F##S##Fx::Silhouette<Cut::Left>(p, s, x, y, l, 0, c); \
    } \
    void Rle##F##Silhouette##S##_ClipR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t r, int32_t c) { \
        F##S##Fx::Silhouette<Cut::Right>(p, s, x, y, 0, r, c); \
    } \
    int32_t Rle##F##SilhouetteCount##S(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t c) { \
        return F##S##Fx::Silhouette<Cut::None, true>(p, s, x, y, 0, 0, c); \
    } \
    int32_t Rle##F##SilhouetteCount##S##_ClipLR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t r, \
                                                int32_t c) { \
        return F##S##Fx::Silhouette<Cut::Both, true>(p, s, x, y, l, r, c); \
    } \
    int32_t Rle##F##SilhouetteCount##S##_ClipL(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t c) { \
        return F##S##Fx::Silhouette<Cut::Left, true>(p, s, x, y, l, 0, c); \
    } \
    int32_t Rle##F##SilhouetteCount##S##_ClipR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t r, int32_t c) { \
        return F##S##Fx::Silhouette<Cut::Right, true>(p, s, x, y, 0, r, c); \
    } \
    void Rle##F##DrawOnKey##S(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t k) { \
        F##S##Fx::DrawOnKey(p, s, x, y, 0, 0, k); \
    } \
    void Rle##F##DrawOnKey##S##_ClipLR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t r, int32_t k) { \
        F##S##Fx::DrawOnKey<Cut::Both>(p, s, x, y, l, r, k); \
    } \
    void Rle##F##DrawOnKey##S##_ClipL(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t l, int32_t k) { \
        F##S##Fx::DrawOnKey<Cut::Left>(p, s, x, y, l, 0, k); \
    } \
    void Rle##F##DrawOnKey##S##_ClipR(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t r, int32_t k) { \
        F##S##Fx::DrawOnKey<Cut::Right>(p, s, x, y, 0, r, k); \
    } \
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
