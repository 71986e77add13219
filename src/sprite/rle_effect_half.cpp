// The members of the three families at half size (rle_effect_members.h).
#include "sprite/rle_effect_members.h"

RLE_EFFECT_WALKS(template, rle::HalfScale)

RLE_EFFECT_MODES(PlainFx, , Half, Half)
RLE_EFFECT_MODES(RemapFx, Remap, Half, Half)
RLE_EFFECT_MODES(BlendFx, Blend, Half, Half)
RLE_EFFECT_BUDGET_VARIANTS_HALF(PlainFx, )
RLE_EFFECT_BUDGET_VARIANTS_HALF(RemapFx, Remap)
RLE_EFFECT_BUDGET_VARIANTS_HALF(BlendFx, Blend)
