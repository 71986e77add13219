// The members of the three families at full size, and the whole-sprite
// draws (rle_effect_members.h).
#include "sprite/rle_effect_members.h"

RLE_EFFECT_WALKS(template, rle::FullScale)

RLE_EFFECT_MODES(PlainFx, , , Full)
RLE_EFFECT_MODES(RemapFx, Remap, , Full)
RLE_EFFECT_MODES(BlendFx, Blend, , Full)
RLE_EFFECT_BUDGET_VARIANTS(PlainFx, )
RLE_EFFECT_BUDGET_VARIANTS(RemapFx, Remap)
RLE_EFFECT_BUDGET_VARIANTS(BlendFx, Blend)
RLE_EFFECT_WHOLE(PlainFx, )
RLE_EFFECT_WHOLE(RemapFx, Remap)
RLE_EFFECT_WHOLE(BlendFx, Blend)
