#include "game/personnel.h"

#include "records/soldier.h"

namespace {
constexpr int16_t kDead = 100;
// Body-area bits 2, 4, 8, 16, 32 and the items that mark them.
constexpr int16_t kAreaBit[5] = {8, 4, 32, 16, 2};   // items 7, 8, 9, 10, 11
}  // namespace

bool PersonnelSoldierAccepted(int16_t soldier, int16_t mode) {
    // Mode 1 indexes the 40 side records; 40 would be one past them.
    return soldier >= 0 && soldier <= (mode == 1 ? 39 : 40);
}

int16_t NationOfBit(int16_t bit) {
    for (int16_t nation = 0; nation <= 4; ++nation)
        if (NationToBit(nation) == bit) return nation;
    return -1;
}

bool RankInsignia(int16_t nation, int16_t rank, int16_t* image, int16_t* text) {
    if (nation == 1) {
        *image = int16_t(41 + rank);
        *text = rank;
        return true;
    }
    if (nation == 0) {
        *image = int16_t(32 + rank);
        *text = int16_t(19 + rank);
        return true;
    }
    return false;
}

int16_t CountAwards(const int16_t awards[kAwardSlots], int16_t counts[kAwardCodes]) {
    for (int c = 0; c < kAwardCodes; ++c) counts[c] = 0;
    int16_t kinds = 0;
    for (int s = 0; s < kAwardSlots; ++s) {
        const int16_t c = awards[s];
        if (c < 0 || c >= kAwardCodes) continue;
        if (counts[c]++ == 0) ++kinds;
    }
    return kinds;
}

int16_t AdminPortraitImage(int16_t portrait, int16_t soldier, int16_t damage) {
    const int16_t base = int16_t((portrait >= 0 ? portrait : soldier) * 3);
    return int16_t(base + (damage >= kDead ? 2 : 0));
}

WoundFigure WoundFigureOf(int16_t spriteType, int16_t hitAreas, int16_t secondMask) {
    WoundFigure w;
    w.figure = int16_t(spriteType * 3 + 138);
    if (hitAreas == 0 && secondMask == 0) return w;
    if ((hitAreas & 1) && !(secondMask & 1)) w.figure = int16_t(spriteType * 3 + 139);
    for (int k = 0; k < 5; ++k) {
        const bool a = hitAreas & kAreaBit[k], b = secondMask & kAreaBit[k];
        w.shown[k] = (a && !b) || b;
        w.treated[k] = b;
    }
    return w;
}
