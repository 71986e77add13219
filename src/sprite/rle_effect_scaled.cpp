// The members of the three families at any scale (rle_effect_members.h). At
// a scale of 0 or 1 they draw with the full- and half-size walks, which
// their own units instantiate.
#include "sprite/rle_effect_members.h"

RLE_EFFECT_WALKS(extern template, rle::FullScale)
RLE_EFFECT_WALKS(extern template, rle::HalfScale)

RLE_EFFECT_SCALED(PlainFx, )
RLE_EFFECT_SCALED(RemapFx, Remap)
RLE_EFFECT_SCALED(BlendFx, Blend)
