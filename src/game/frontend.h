// The front end: the screen stack and its dispatcher, the next-mission and
// mission-start steps, the squad chosen for a mission with the copy of its
// kit, the screens' background music, the front-end menus, the option
// screens, the in-game menu and the mission choosers.
#pragma once
#include <cstdint>
#include <string>

#include "records/game_state.h"

struct MsnChar;

// ---- Screen codes -------------------------------------------------------------
constexpr int16_t kScreenBegin = 1;
constexpr int16_t kScreenPopSelf = 3;
constexpr int16_t kScreenOptions = 4;
constexpr int16_t kScreenAudio = 5;
constexpr int16_t kScreenSettings = 6;
constexpr int16_t kScreenNewGame = 8;
constexpr int16_t kScreenCustomChooser = 9;
constexpr int16_t kScreenCampaign = 11;
constexpr int16_t kScreenSingleChooser = 12;
constexpr int16_t kScreenNextMission = 13;
constexpr int16_t kScreenPresetSquad = 14;
constexpr int16_t kScreenStartMission = 15;
constexpr int16_t kScreenDifficulty = 16;
constexpr int16_t kScreenOutfitting = 17;
constexpr int16_t kScreenMissionStartStep = 18;
constexpr int16_t kScreenGameMenu = 19;

constexpr int kScreenStackSize = 10;
struct ScreenStack {
    int16_t entries[kScreenStackSize] = {};
    int16_t count = 0;
};
extern ScreenStack g_ScreenStack;

int16_t PopScreen();
int16_t TopScreen();

// ---- The squad of the next mission --------------------------------------------
constexpr int kSquadMax = 8;
struct MissionSquadRecord {
    int16_t members[kSquadMax] = {};
    int16_t count = 0;
    int32_t outfitPending[kSquadMax] = {};
};
extern MissionSquadRecord g_MissionSquad;
extern int16_t g_SkipMapReload;
// 0 when the map of the mission about to start was not there or did not
// load: the mission is then not started.
extern int16_t g_MissionMapLoaded;
extern int16_t g_CampaignChoice;

// The campaign maps by stage (0..14), entry 15 empty, 16..18 the specials;
// an empty text for an index outside the table.
const char* CampaignMapName(int16_t index);
// The stage briefing movie of a stage (0..14), empty outside.
std::string StageBriefingMovie(int16_t stage);

void ResetOutfitPending();
void BackupSquadKit();
void RestoreSquadKit();
// The squad and its kit copy into the saved game's squad block, and back
// from a block that passed the saved-game checks.
struct SquadSelectionBlock;
void PutSquadIntoBlock(SquadSelectionBlock* block);
void TakeSquadFromBlock(const SquadSelectionBlock& block);
int16_t ChooseNextMission();
int16_t StartMissionScreen();
void PlayScreenMusic(int16_t code);
int16_t SetItemSpriteOnClick(int16_t menu, int16_t item, int16_t sprite);
// One frame of a front-end screen: a pump pass and the menus' update.
void FrontEndFrame(int16_t* pm, int16_t* pi);

// Squad rules. A record is unavailable when dead or of status 3, 4 or 5;
// the look of its button is portrait x 3 + state (+2 when greyed).
int16_t SquadButtonState(int16_t record);
// Appends a roster record (at most kSquadMax); 1 when added.
int16_t SquadAppend(int16_t record);
// Removes the member at a position; the last member takes its place; the
// outfit-pending flags stay with the positions.
void SquadRemoveAt(int16_t position);
int16_t SquadFind(int16_t record);
// The squad limit: 8, or in a network game the own start list's size
// clamped to 0..8.
int16_t SquadLimit();
// Rebuilds the members from the in-squad flags of records 0..31 (at most 8).
void SquadCollectFromFlags();
// Whether the stage's availability greys the block of a record (0..31).
bool SquadBlockGreyed(int16_t stage, int16_t record);
// The state the custom squad screen shows and a click acts on: the button
// state, except that a greyed soldier not in the squad is out of reach (2);
// a greyed soldier already chosen can still be taken out.
int16_t SquadChoiceState(int16_t stage, int16_t record);
void SelectPresetSquad(int16_t preset);

// Loads a screen's menu file and builds its draw stack; a file that cannot
// be loaded ends the program after its box.
void LoadScreenMenuFile(const char* name);

// An on/off pair of the option screens: switch item n and its tick n + 1.
// On: the switch's own sprite (-1) and the tick shown; off: the switch's
// base sprite + offLook (-1 settings, +1 audio), the tick hidden.
void ShowSwitch(int16_t menu, int16_t item, int32_t on, int16_t offLook);
int16_t SwitchValue(int16_t menu, int16_t item);
void FlipSwitch(int16_t menu, int16_t item, int16_t offLook);

// ---- Screens ----------------------------------------------------------------------
void RunBeginMenu();
void RunNewGameMenu();
void RunOptionsMenu();
void RunDifficultyMenu();
void RunCampaignMenu();
void RunChooseSquadMenu();
int16_t RunCustomSquadMenu();
void RunOutfitting();
int16_t RunSettingsScreen();
int16_t RunAudioMenu();
int16_t RunGameMenu();
int16_t GameMenuAction(int16_t choice);
int16_t CustomMissionScreen(std::string* path);
void RunSingleScenarioMenu();
int16_t ShowScenarioDescription(int16_t index);
// The custom chooser's description of a found map: 1 when its text was read.
int16_t ShowCustomMapDescription(int16_t row);

// The splash picture "VRL.pcx" centred until a key or the left button goes
// down; the input left over is dropped.
void ShowSplashPicture();

// Outfitting commands, one pass of the hand-off: 1 the pass ended (push 15
// or return), 0 go on.
int16_t OutfitCommand(int16_t command, int16_t* current);

// The single-scenario chooser's last random pick (0..14).
int16_t ScenarioPick();
void ChoosersResetForTests();

// Every front-end state back to the program start (tests).
void FrontEndResetForTests();
