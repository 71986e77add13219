// Small types shared by every subsystem.
#pragma once
#include <cstdint>

struct Rect16 {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
};

// One palette entry as the system keeps it: red, green, blue and a flag byte.
struct PalEntry {
    uint8_t red = 0, green = 0, blue = 0, flags = 0;
};

// Process exit codes.
constexpr int kExitNormal = 0;
constexpr int kExitOtherInstance = 1;     // also: timer 1 could not be created
constexpr int kExitBadDisplaySetting = -1;
constexpr int kExitFatal = 3;             // every fatal report
