// The map engine's answers to the sound code's table: the zoom and the
// view's box on the minimap, which set the ambient mix. The game installs
// them so, and so do the tests that run the ambient sound with a map.
#pragma once

struct SoundHookTable;

void InstallMapInto(SoundHookTable& sound);
