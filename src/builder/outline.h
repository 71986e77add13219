// The outline of the rectangle a map maker drags out with the mouse: drawn
// over the view from the anchor cell to the cursor cell, with the pixels it
// covers kept so that it comes off again exactly.
#pragma once
#include <cstdint>

constexpr uint8_t kSelectionOutlineColour = 253;
constexpr int16_t kSelectionOutlinePoints = 5000;

// The frame round the cells between the anchor and the cursor cell, lifted
// to the cursor's level, drawn into the map port and cut to the view. An
// outline still shown is taken off first.
void DrawSelectionOutline();
// Puts back the pixels under the outline. When the view has been redrawn
// since the outline was drawn, the kept pixels are older than the picture
// and are only forgotten.
void EraseSelectionOutline();
// Forgets the outline without touching the picture (it was drawn over).
void ForgetSelectionOutline();
// The number of pixels kept under the outline shown (0: none shown).
int32_t SelectionOutlinePixels();

void ResetSelectionOutlineForTests();
