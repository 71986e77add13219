// Administration between missions: the tables of "Administ.dat", points for
// disabling enemies, misconduct for hitting friends, promotion, medals and
// the misconduct sanctions of the roster.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

extern int16_t MissionPointsTable[8][3];
extern int16_t AwardsTable[5][6];
extern int16_t MisconductTable[3][7];
extern int16_t PromotionTable[16];
// Whether the Promotion section was read: without it nobody is promoted.
extern bool g_PromotionTableLoaded;

int16_t LoadAdministration();
// The loader on an open file (tests and the fuzzer): 1, or 0 after one box
// with the failure's messages and the file (shown, as it lies on disk) and
// why.
int16_t ReadAdministration(std::FILE* file, const std::string& shown = std::string());

int16_t ADMIN_CountTeamMembers(int16_t slot);
int16_t ADMIN_PointsForDisabling(int16_t shooter, int16_t victim, int16_t damage);
int16_t ADMIN_MisconductForHit(int16_t shooter, int16_t victim, int16_t damage);
// Adds 25 bonus points to a mission slot (the game flow's table takes it
// without a result); declared in rules/rules.h.
void ADMIN_AddAward(int16_t slot, int16_t code);
void ADMIN_AwardMedals(int16_t slot);
void ADMIN_PromoteSoldier(int16_t slot);
int16_t ADMIN_PointsToPromotion(int16_t slot);
int16_t ADMIN_RosterPointsToPromotion(int16_t index);
int16_t ADMIN_GetMisconductLevel(int16_t slot);
void ADMIN_GetRosterMisconductLevel(int16_t index);

// The end of a campaign mission, after the bonus points of its result:
// every American mission soldier from the roster books his points unless
// the mission brought him a misconduct level, is promoted and decorated;
// every roster soldier goes back to the roster; the American roster
// records' misconduct is brought up to date.
void ADMIN_EndCampaignMission();

void ResetAdministrationForTests();
