// The personnel record and the administration table: what they show of a
// soldier's record, worked out apart from the screens.
#pragma once
#include <cstdint>

constexpr int kAwardCodes = 7;
constexpr int kAwardSlots = 20;

// Which soldiers the record opens on: roster records 0..40 (mode 0), sides
// 0..39 (mode 1: the 40 side records).
bool PersonnelSoldierAccepted(int16_t soldier, int16_t mode);
// Rank insignia: the weapon-set image and the help text number; false for a
// nation without insignia.
bool RankInsignia(int16_t nation, int16_t rank, int16_t* image, int16_t* text);
// How many of the 20 award slots hold each code 0..6; codes outside that
// range are skipped. The number of codes held.
int16_t CountAwards(const int16_t awards[kAwardSlots], int16_t counts[kAwardCodes]);
// The table's portrait image: portrait x 3, or soldier x 3 without one;
// + 2 for a dead soldier.
int16_t AdminPortraitImage(int16_t portrait, int16_t soldier, int16_t damage);
// The wound figure: the figure's image and, for items 7..11, whether each
// is shown and whether it shows its hit (attr 7 = attr 8 - 1) or treated
// (attr 7 = attr 8) look.
struct WoundFigure {
    int16_t figure = 0;
    bool shown[5] = {};     // items 7..11
    bool treated[5] = {};
};
WoundFigure WoundFigureOf(int16_t spriteType, int16_t hitAreas, int16_t secondMask);

// ---- The screens ---------------------------------------------------------------------
// The personnel record of roster record `soldier` (mode 0), of the selected
// soldier of side `soldier` (mode 1) or of mission slot `soldier` (mode 2,
// the exchange screen's): 0 without showing anything when there is no such
// record, 1 after the player closed it. It changes no record.
constexpr int16_t kPersonnelMissionSlot = 2;
int16_t ShowPersonnelRecord(int16_t soldier, int16_t mode);
// The platoon table: roster records 0..31 (roster mode 1) or the mission
// slots taken from the roster (0); with keep set the remembered row stays.
void ShowAdminScreen(int16_t rosterMode, int16_t keep, int16_t unused);
// The award videos of the soldier on the clicked row (items 11, 15, 19, 23).
void PlayAwardVideos(int16_t menu, int16_t item);
// The row the table opens on (1 or 2), kept between openings.
int16_t AdminRememberedRow();
void ResetPersonnelScreensForTests();
