// The outer game-state loop: the front end chooses a mission, the mission
// runs, and its result decides what comes next.
#include <string>

#include "core/texts.h"
#include "display/ports.h"
#include "game/flow_steps.h"
#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/screens.h"
#include "records/roster.h"
#include "rules/admin.h"
#include "rules/map_rules.h"
#include "rules/rules.h"
#include "records/soldier.h"

int16_t g_SavedGameMode = kModeNone;
int16_t g_ShellState = 0;
int32_t g_SpecialMissionState = 0;
int16_t g_MissionWon = 0;
char g_CustomMapName[256] = {};
int16_t g_StormEffectFlag = 0;

namespace {

constexpr int16_t kShellFrontEnd = 0;
constexpr int16_t kShellNextCampaignMission = 1;
constexpr int16_t kShellRunMission = 2;
constexpr int16_t kShellRestart = 3;
constexpr int16_t kMenuBackToMission = 15;   // a load chosen, then not taken
constexpr int16_t kMenuLoaded = 58;
constexpr int16_t kMenuRestart = 60;
constexpr int16_t kSquadSize = 8;

constexpr int16_t kTextCampaignSuccess = 110;
constexpr int16_t kTextCampaignFailure = 234;
constexpr int16_t kTextFirstNation = 227;
constexpr int16_t kTextCustomWon = 232;
constexpr int16_t kTextCustomLost = 233;

constexpr int16_t kLostFlag = 256;

void ClearScreenToDisplay() {
    PortClear(&ScreenPort, 0);
    PortCopyBlock(&ScreenPort, &DisplayPort, int16_t(PortDrawWidth(&ScreenPort)), int16_t(PortDrawHeight(&ScreenPort)),
                  0, 0, 0, 0);
}


void AddBonusPointsToAll() {
    for (int16_t n = 0; n < kMissionSlots; ++n) flow::ADMIN_AddBonusPoints(n);
}

void ShowText(const std::string& text) { flow::ShowGameDialog(text.c_str(), 0, 1); }

// The nation bit of a custom-mission result (1, 2, 4, 8, 16, each possibly
// with the lost flag) as its index 0..4; -1 for any other code.
int NationIndex(int16_t result) {
    const int bits = result & ~kLostFlag;
    if ((result & ~(kLostFlag | 0x1F)) != 0) return -1;
    for (int i = 0; i < 5; ++i)
        if (bits == (1 << i)) return i;
    return -1;
}

bool IsCampaignSuccess(int16_t r) { return r == 1 || r == 4 || r == 258 || r == 272; }
bool IsCampaignFailure(int16_t r) {
    return r == 2 || r == 8 || r == 16 || r == 257 || r == 260 || r == 264;
}
bool LeavesByEvacuation(int16_t r) { return r == 1 || r == 4 || r == 8 || r == 258 || r == 272; }

void RunCampaignScreens() {
    flow::RunTheaterScreen();
    flow::RunGraveyardScreen();
}

int16_t EndCampaignSuccess() {
    AddBonusPointsToAll();
    g_MissionWon = 1;
    ShowText(TextLine(kTextCampaignSuccess));
    const int16_t stage = g_CampaignStage;
    if (stage == 3 || stage == 9 || stage == 12) {
        for (int16_t n = 0; n < kMissionSlots; ++n) flow::TransferMsnCharToPlatoon(n);
        ++g_CampaignStage;
    } else if ((stage == 4 || stage == 10 || stage == 13) && g_SpecialMissionState == 1) {
        // The special mission comes between two stages: its screens show the
        // time of the stage before, and the stage stays where it was.
        g_CampaignStage = int16_t(stage - 1);
        RunCampaignScreens();
        g_CampaignStage = stage;
        flow::DebriefCampaignSquad();
        g_CampaignStage = int16_t(stage - 1);
        flow::ShowAdminScreen(0, 0, 0);
        flow::ClearRosterWounds();
        g_CampaignStage = stage;
    } else if (stage == 4 || stage == 10 || stage == 13) {
        RunCampaignScreens();
        flow::DebriefCampaignSquad();
        flow::ShowAdminScreen(0, 0, 0);
        ++g_CampaignStage;
        flow::SetSpecialMissionState(0);
    } else {
        flow::SetSpecialMissionState(0);
        RunCampaignScreens();
        flow::DebriefCampaignSquad();
        flow::ShowAdminScreen(0, 0, 0);
        flow::ClearRosterWounds();
        ++g_CampaignStage;
    }
    return g_CampaignStage >= kCampaignStages ? ACTION_GAMEOVER : ACTION_NEXTMSN;
}

}  // namespace

void GameShellReset() {
    g_ShellState = kShellFrontEnd;
    flow::SetSpecialMissionState(0);
}

void GameShellPass() {
    switch (g_ShellState) {
        case kShellFrontEnd:
            flow::SetSpecialMissionState(0);
            g_MissionWon = 0;
            flow::StopMissionTheme();
            flow::ResetFrontEnd();
            flow::RunFrontEnd();
            g_ShellState = kShellRunMission;
            break;
        case kShellNextCampaignMission:
            flow::ClearScreenStack();
            ClearScreenToDisplay();
            flow::PushScreen(kScreenMissionStart);
            flow::RunFrontEnd();
            g_GameMode = kModeCampaign;
            g_SavedGameMode = kModeCampaign;
            break;
        case kShellRestart:
            flow::ClearScreenStack();
            ClearScreenToDisplay();
            // A mission of a stage with a special mission, the special one
            // or the stage's own after it, starts again with the special
            // mission (the next-mission choice); any other with its briefing.
            if (g_SavedGameMode == kModeCustom) flow::PushScreen(kScreenCustomStart);
            else if (g_SpecialMissionState == 0) flow::PushScreen(kScreenMissionStart);
            else flow::PushScreen(kScreenNextMissionChoice);
            g_GameMode = g_SavedGameMode;
            flow::RunFrontEnd();
            break;
        default:
            break;
    }

    int16_t result;
    switch (g_GameMode) {
        case kModeCampaign:
        case kModeCustom:
        case kModeScenario:
        case kModeNetwork:
            result = PlayNewMission();
            break;
        case kModeResume:
            g_GameMode = g_SavedGameMode;
            result = PlayLoadedMission();
            g_SavedGameMode = g_GameMode;
            break;
        default:
            // No mission was chosen (the front end always chooses one, but a
            // mode outside the table must not run one): the front end again.
            g_ShellState = kShellFrontEnd;
            return;
    }

    if (result == ACTION_GAMEOVER) {
        g_ShellState = kShellFrontEnd;
        ReloadRosterOrEnd();
        g_SavedGameMode = kModeNone;
        g_GameMode = kModeNone;
        return;
    }
    if (result == ACTION_NEXTMSN) g_ShellState = kShellNextCampaignMission;
    if (result == ACTION_SAVEGAME || result == ACTION_GAMEMENU || result == ACTION_LOADGAME) {
        g_ShellState = kShellRunMission;
        if (result == ACTION_SAVEGAME) flow::SaveLoadScreen(0, 1, 1);
        g_SavedGameMode = g_GameMode;
        g_GameMode = kModeResume;
        if (result == ACTION_GAMEMENU) {
            g_ShellState = flow::RunScreenLoop();
            // Leaving the mission for the front end (quit, restart, a new
            // game) shows its screens in daylight colours, as a mission's
            // end does; going back to the mission keeps its hour's. A load
            // that did not take place showed the loading picture, which
            // brought its own colours: the hour's come back.
            if (g_ShellState == kMenuBackToMission)
                flow::SelectDarkPalette(DarknessLevel);
            else if (g_ShellState != kShellRunMission && g_ShellState != kMenuLoaded) {
                flow::SelectDarkPalette(0);
                LeaveMissionColours();
            }
            if (g_ShellState == kMenuLoaded) {
                g_SavedGameMode = g_GameMode;
                g_GameMode = kModeResume;
                flow::RefreshMissionView();
            } else if (g_ShellState == kMenuRestart) {
                g_ShellState = kShellRestart;
            }
        }
        return;
    }
    if (g_GameMode == kModeCampaign) {
        g_ShellState = kShellNextCampaignMission;
    } else {
        g_ShellState = kShellFrontEnd;
        ReloadRosterOrEnd();
    }
}

void GameShellLoop() {
    GameShellReset();
    for (;;) GameShellPass();
}

int16_t PlayNewMission() {
    // A mission that could not be set up is not played: the front end again.
    if (!PrepareMission()) return ACTION_GAMEOVER;
    return EndMission(flow::MissionTurnLoop());
}

int16_t PlayLoadedMission() {
    const int16_t result = flow::MissionTurnLoop();
    g_MissionWon = result;
    return EndMission(result);
}

int16_t PrepareMission() {
    BeginLoadingScreen();
    bool started = true;
    switch (g_GameMode) {
        case kModeCampaign:
        case kModeScenario:
            // Not on an empty map or the last mission's: the front end has
            // said which map did not load.
            if (!g_MissionMapLoaded) {
                started = false;
                break;
            }
            for (int16_t n = 1; n <= kSquadSize; ++n) {
                const int16_t record = flow::PLATOON_FindNthSelected(n);
                if (record >= 0) flow::TransferPlatoonToMsnChar(record);
            }
            flow::RestartMission();
            break;
        case kModeCustom:
            g_CustomMapName[sizeof(g_CustomMapName) - 1] = 0;
            started = flow::StartMission(g_CustomMapName) == 1;
            break;
        case kModeNetwork:
            // Too few start groups, or the seed missing after the first
            // barrier (the network was closed then): no turn loop waits
            // for peers that cannot answer.
            started = flow::StartMultiplayerMission() == 1;
            break;
        default:
            break;
    }
    if (!started) {
        EndLoadingScreen();
        return 0;
    }
    flow::MenuSetHoverMode(0);
    flow::AssignAllVoices();
    flow::PlayMissionTheme();
    flow::AIInitMission();
    flow::ClearSoldierByteFlags();
    EndLoadingScreen();
    return 1;
}

int16_t EndMission(int16_t result) {
    flow::StopMissionTheme();
    if (result == ACTION_SAVEGAME || result == ACTION_GAMEMENU) return result;
    // The screens after a mission, a network game's lobby among them, are
    // drawn in daylight colours whatever the mission's hour was.
    flow::SelectDarkPalette(0);
    LeaveMissionColours();
    if (g_GameMode == kModeNetwork) return ACTION_GAMEOVER;
    if (LeavesByEvacuation(result)) flow::EvacuateSoldiers();

    if (g_GameMode == kModeCustom) {
        AddBonusPointsToAll();
        flow::DebriefCampaignSquad();
        // A result without a nation (an invalid player nation) shows nothing.
        const int nation = NationIndex(result);
        if (nation >= 0) {
            std::string text;
            FormatText(&text, TextLine((result & kLostFlag) ? kTextCustomLost : kTextCustomWon).c_str(),
                       {TextLine(int16_t(kTextFirstNation + nation))});
            ShowText(text);
        }
        return ACTION_GAMEOVER;
    }

    if (result == 0) {
        AddBonusPointsToAll();
        flow::DebriefCampaignSquad();
        return 0;
    }
    if (IsCampaignSuccess(result)) return EndCampaignSuccess();
    if (IsCampaignFailure(result)) {
        AddBonusPointsToAll();
        ShowText(TextLine(kTextCampaignFailure));
        flow::RunDeathScreen();
        flow::DebriefCampaignSquad();
        return ACTION_GAMEOVER;
    }
    return ACTION_GAMEOVER;
}

// Between campaign missions the roster's soldiers come back healed: no
// dressing, no treatment, no hit or treated areas.
void ClearRosterWounds() {
    for (MsnChar& c : g_Platoon) c.bandaged = c.treated = c.hitAreas = c.treatedAreas = 0;
}

// After a campaign mission: the squad's American soldiers earn their points
// unless they misbehaved, are promoted and decorated, and everyone who came
// from the roster goes back to it.
void DebriefCampaignSquad() {
    if (g_GameMode != kModeCampaign) return;
    ADMIN_EndCampaignMission();
}
