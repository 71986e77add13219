#pragma once
#include <cstdint>
#include <string>

#include "records/pools.h"
#include "rules/equipment.h"
#include "rules/mesh.h"

struct SpriteSet;

void PlayAmbientByTime();

// ---- The global sprite sets -------------------------------------------------
// Each loads one sprite file whole (pointer table, then the sprites) into its
// set: 1, or 0 after a report naming the file; the set is then empty.
int16_t LoadPortraitSprites(const char* path);
int16_t LoadWeaponSprites(const char* path);
int16_t LoadPopMenuSprites(const char* path);
int16_t LoadInterfaceSprites(const char* path);
void FreeGlobalSprites();
// The sets as drawing and the menus take them (an empty set when not loaded).
const SpriteSet* PortraitSprites();
const SpriteSet* WeaponSprites();
const SpriteSet* PopMenuSprites();
const SpriteSet* InterfaceSprites();

// ---- Start-up loaders of the game data (1, or 0 after their own report) ----
int16_t ReadSquadAvailability();
int16_t LoadAdministration();
int16_t ReadInStats(const char* path);
int16_t ReadRateStats();
void PLATOON_ResetRoster();
int16_t ReadPlatoonData();

// ---- Missions -----------------------------------------------------------------
int16_t PLATOON_FindNthSelected(int16_t n);   // the roster record, -1 when none
// Roster transfers (rules/transfers.h) and mission start (rules/mission_start.h).
// The roster soldier into the first mission slot reserved for the roster:
// in a campaign or scenario any of the 40 the map places (the placing's
// answer); in a network game (TransferPlatoonToMsnCharMulti) the first of
// this machine's player's eight (own slot 0..3), in the uniform he chose
// (1). -1 after the box when there is none, -1 for any other own slot.
int16_t TransferPlatoonToMsnChar(int16_t index);
int16_t TransferMsnCharToPlatoon(int16_t slot);
// Campaign and single scenario, and a restart: the roster's soldiers off
// the map, the mission set up, the bonus points cleared unless game flow
// keeps them; 1.
int16_t RestartMission();
// Keeps the mission soldiers' bonus points on a restart. Nothing in the
// game's flow sets it: a restarted mission starts them from 0.
extern int16_t g_KeepBonusOnRestart;
// A custom mission: the map of that name in the custom missions folder, or
// the file the custom-mission chooser found for it (below).
int16_t StartMission(const char* map);
// The map the custom-mission chooser found, on whichever drive its search
// found it: a mission started by that map's file name plays this file. The
// path comes from the chooser's own listing, never from a file the game
// reads (a saved game carries only the name). Empty: none.
void SetChosenCustomMap(const std::string& path);
int16_t StartMultiplayerMission();
void EvacuateSoldiers();
// 25 bonus points to a mission slot: 25, or 0 for a slot outside 0..39.
int16_t ADMIN_AddBonusPoints(int16_t soldier);
void RefreshMissionView();

// ---- Mission state the soldier rules read --------------------------------------
// Set once the player's nation has a player-controlled soldier on the map.
// It is the saved game's turn-state word, so it is saved and loaded with
// the game.
extern int32_t& g_PlayerNationPresent;
// The mission is won and play goes on.
extern int32_t g_PlayOnAfterVictory;
// The five reinforcement trigger flags of the turn (kind 0..4); the saved
// turn state's words.
extern int16_t (&g_ReinforcementEvents)[5];
// The text of information token t from the mission text file ("" none).
const char* GetMissionTokenText(int16_t t);

// ---- Maps and mission texts ---------------------------------------------------------
int16_t LoadMAP(const char* path);   // negative on failure
int16_t SaveMAP(const char* path);
// -1 when the file cannot be opened, else the mission text values are set.
int16_t ReadMissionText(const char* path);
const char* GetMissionDescriptionLine();
int16_t GetMissionPlayableWidth();
int16_t GetMissionPlayableHeight();
// The size of start-point list 0..3 (0 outside).
int16_t GetMissionStartListSize(int16_t list);

#include <cstdint>
// The soldier rules the map engine reaches through the rules' answers to it
// (RulesOnMap, rules/install.h).
void InitSoldierByClass(int16_t n, int16_t classCode);
void SetSoldierFacing(int16_t n, int16_t facing);
uint32_t GetCellOccupantFlags(int16_t x, int16_t y, int16_t level, int16_t* soldier);
// Makes the carried firearm rated highest (PRI) the soldier's item in hand,
// -1 when he carries none rated above 0; the first of equal ratings wins.
void SelectBestWeapon(int16_t slot);
void SelectBestWeaponAll();
// The side group of a sprite type: 0 American kinds, 1 German kinds, 2 other.
int16_t GetSpriteSideGroup(int16_t spriteType);


#include "rules/predicates.h"   // soldier predicates and sighting
