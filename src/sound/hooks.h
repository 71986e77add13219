// What the sound code reads from the layers above it (the map view): a
// table that the game fills when it runs. The options and the mission's
// weather and hour it reads directly from their records. The builder and
// most tests leave the table as it starts, with its "nothing there" answers.
#pragma once
#include <cstdint>

// A rectangle of port pixels as the minimap gives its view box.
struct SoundRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The pixels of a locked 8-bit port; pixels null when the lock was refused
// (the DirectDraw drawing path is active).
struct SoundPortPixels {
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
};

struct SoundHookTable {
    // The map view: the view's box on the minimap (1 when there is one), the
    // zoom divisor, and the port the minimap is drawn in (locked and
    // unlocked around one colour count).
    // (neutral: no box, no zoom, no port, so no colours are counted)
    int32_t (*ComputeMinimapViewBox)(SoundRect* box) = [](SoundRect*) { return int32_t(0); };
    int32_t (*GetZoomScale)() = [] { return int32_t(0); };
    SoundPortPixels (*LockMinimapPort)() = [] { return SoundPortPixels{}; };
    void (*UnlockMinimapPort)() = [] {};
};
extern SoundHookTable SoundHooks;
