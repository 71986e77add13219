// The credits file "CREDITS.dat": two times, then picture pages and text
// entries until an end tag or the end of the file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

constexpr int16_t kCreditsEnd = 0, kCreditsPicture = 1, kCreditsText = 2;
constexpr int16_t kCreditsTimeMin = 1, kCreditsTimeMax = 600;

struct CreditsEntry {
    int16_t kind = kCreditsEnd;
    int16_t picture = -1;   // picture pages: the portrait image
    std::string text;
};

// Reads the first two lines: the picture-page and scroll-step times in
// clock ticks, each clamped to 1..600 (a clamp is logged). Missing lines
// read as 0 and are clamped too.
void ReadCreditsTimes(std::FILE* file, int16_t* pageTime, int16_t* stepTime);
// The next entry; kCreditsEnd at an end tag or the end of the file.
int16_t ReadCreditsEntryFrom(std::FILE* file, CreditsEntry* entry);
