// The screen stack, the front-end dispatcher, the next-mission and
// mission-start steps, the squad kit copy and the screens' music.
#include "game/frontend.h"

#include <cstdio>
#include <cstring>

#include "core/chance_shown.h"
#include "core/core.h"
#include "core/dataroot.h"
#include "core/log.h"
#include "core/texts.h"
#include "display/cycle.h"
#include "display/movie.h"
#include "display/palette.h"
#include "display/ports.h"
#include "game/gameflow.h"
#include "game/screens.h"
#include "menu/menu.h"
#include "net/net.h"
#include "platform/platform.h"
#include "records/game_tables.h"
#include "records/pools.h"
#include "records/soldier.h"
#include "records/roster.h"
#include "rules/platoon.h"
#include "rules/rules.h"
#include "rules/stats.h"
#include "sound/sound.h"
#include "sound/voices.h"
#include "startup/options.h"

ScreenStack g_ScreenStack;
MissionSquadRecord g_MissionSquad;
int16_t g_SkipMapReload = 0;
int16_t g_MissionMapLoaded = 1;
int16_t g_CampaignChoice = 1;

namespace {

constexpr int16_t kShellRestart = 3;
constexpr int16_t kFolderMsn = 15;
constexpr int16_t kFolderCustom = 16;
constexpr int16_t kFolderSingle = 28;

const char* const kCampaignMaps[19] = {
    "Kasserin.Map", "Maltese.Map",  "Messina.Map",   "Cassino.Map",  "Anzio.Map",    "Normandy.Map", "Compound.Map",
    "AlliedHQ.Map", "Cherbourg.Map", "Paris.Map",    "Vineyard.Map", "Airfield.Map", "Rhine.Map",    "Dresden.Map",
    "Mansion.Map",  "",             "Special1.Map", "Special2.Map", "Special3.Map",
};

// The kit copy: each member's mesh and the outfitting stock.
struct SquadKit {
    int16_t mesh[kSquadMax][kMeshLocations][kMeshColumns][kMeshRows] = {};
};
SquadKit g_kit;

// The last front-end frame ended on a release (see FrontEndFrame).
bool g_frameReleased = false;

bool IsSpecialStage(int16_t stage) { return stage == 4 || stage == 10 || stage == 13; }

int16_t SpecialMapIndex(int16_t stage) { return stage == 4 ? 16 : stage == 10 ? 17 : 18; }

// Why the last map looked up was not found: "<where it was looked for, as it
// lies>: <why>".
std::string g_mapRefusal;

// The map is looked up in a data folder; a name that does not resolve is
// "not found" (the path is then where it was looked for).
bool ResolveMap(std::string* path, const char* name, int16_t folder) {
    const DataFile map(name ? name : "", folder);
    *path = map.found() ? map.path() : map.shown();
    g_mapRefusal = map.Refusal();
    return map.found();
}

// The mission's map; one that is not there or does not load (each said by
// name, and why) leaves the mission without a map, and it is not started.
void LoadMissionMap(bool found, const std::string& path) {
    if (g_SkipMapReload == 1) return;
    if (!found) {
        // The texts without their line ends: a caption is one line.
        const std::string caption = TextLine(204), format = TextLine(205);
        std::string text;
        FormatText(&text, format.c_str(), {path});
        ShowErrorBox(caption.c_str(), (text + "\n" + g_mapRefusal + ".").c_str());
        g_MissionMapLoaded = 0;
        return;
    }
    BeginLoadingScreen();
    g_MissionMapLoaded = LoadMAP(path.c_str()) == 1 ? 1 : 0;
}

// A lobby map name comes from a peer: only a bare file name is taken.
bool SafeNetMapName(const char* name, size_t field) {
    const size_t n = strnlen(name, field);
    if (n == 0 || n >= field) return false;
    if (std::strstr(name, "..")) return false;
    return std::strpbrk(name, "/\\:") == nullptr;
}

void PlayStageBriefing() {
    SetColorCycling(0);
    SetMovieFrameMode(1);
    const std::string movie = StageBriefingMovie(g_CampaignStage);
    if (!movie.empty()) PlayMovieAndWait(movie.c_str());
    BeginLoadingScreen();
    SetColorCycling(1);
}

void RunCustomChooserCode() {
    PaletteFadeOut(0);
    std::string path;
    const int16_t result = CustomMissionScreen(&path);
    if (result == -1 || result < 1) {
        PopScreen();
        return;
    }
    // The mission is named by its file name, which a saved game keeps; it
    // is started and restarted from the file the search found, whichever
    // drive that is on.
    const std::string found = path;
    const size_t slash = path.find_last_of("/\\:");
    if (slash != std::string::npos) path.erase(0, slash + 1);
    if (path.size() >= sizeof g_CustomMapName) {
        // A path that does not fit counts as not found.
        LogMsg("front end: custom map path too long", __FILE__, __LINE__);
        PopScreen();
        return;
    }
    std::memcpy(g_CustomMapName, path.c_str(), path.size() + 1);
    SetChosenCustomMap(found);
    PushScreen(kScreenStartMission);
}

}  // namespace

const char* CampaignMapName(int16_t index) {
    return index >= 0 && index < 19 ? kCampaignMaps[index] : "";
}

std::string StageBriefingMovie(int16_t stage) {
    if (stage < 0 || stage >= kCampaignStages) return "";
    return "CAP" + std::to_string(stage + 1) + ".SMK";
}

// ---- The stack -----------------------------------------------------------------------
void ClearScreenStack() { g_ScreenStack = ScreenStack{}; }

void PushScreen(int16_t code) {
    std::memmove(&g_ScreenStack.entries[1], &g_ScreenStack.entries[0], sizeof(int16_t) * (kScreenStackSize - 1));
    g_ScreenStack.entries[0] = code;
    if (g_ScreenStack.count < INT16_MAX) ++g_ScreenStack.count;
}

int16_t PopScreen() {
    const int16_t top = g_ScreenStack.entries[0];
    std::memmove(&g_ScreenStack.entries[0], &g_ScreenStack.entries[1], sizeof(int16_t) * (kScreenStackSize - 1));
    g_ScreenStack.entries[kScreenStackSize - 1] = 0;
    if (g_ScreenStack.count > 0) --g_ScreenStack.count;
    return top;
}

int16_t TopScreen() { return g_ScreenStack.entries[0]; }

void ResetFrontEnd() {
    ClearScreenStack();
    PushScreen(kScreenBegin);
}

void RunFrontEnd() {
    ResetOutfitPending();
    while (TopScreen() != kScreenStartMission && g_ScreenStack.count != 0) {
        const int16_t code = TopScreen();
        switch (code) {
            case kScreenBegin: PlayScreenMusic(1); RunBeginMenu(); break;
            case kScreenPopSelf: PopScreen(); break;
            case kScreenOptions: PlayScreenMusic(4); RunOptionsMenu(); break;
            case kScreenAudio: PlayScreenMusic(5); RunAudioMenu(); PopScreen(); break;
            case kScreenSettings: PlayScreenMusic(6); RunSettingsScreen(); PopScreen(); break;
            case kScreenNewGame: PlayScreenMusic(8); RunNewGameMenu(); break;
            case kScreenCustomChooser: RunCustomChooserCode(); break;
            case kScreenCampaign: RunCampaignMenu(); break;
            case kScreenSingleChooser: RunSingleScenarioMenu(); break;
            case kScreenNextMission: ChooseNextMission(); break;
            case kScreenPresetSquad: RunChooseSquadMenu(); break;
            case kScreenDifficulty: RunDifficultyMenu(); break;
            case kScreenOutfitting:
                StopScreenMusic();
                PlayScreenMusic(17);
                RunOutfitting();
                BackupSquadKit();
                break;
            case kScreenMissionStartStep: StopScreenMusic(); StartMissionScreen(); break;
            default:
                // No screen for the code: without the pop the loop would spin
                // without pumping.
                LogMsg(("front end: screen code " + std::to_string(code) + " has no screen; popped").c_str(), __FILE__, __LINE__);
                PopScreen();
                break;
        }
    }
    StopScreenMusic();
}

// ---- Special missions ------------------------------------------------------------------
void SetSpecialMissionState(int32_t value) {
    if (IsSpecialStage(g_CampaignStage) && value == 0 && g_SpecialMissionState > 0) g_SpecialMissionState = 2;
    else g_SpecialMissionState = value;
}

// ---- Next mission and mission start ---------------------------------------------------------
int16_t ChooseNextMission() {
    std::string name;
    if (g_GameMode == kModeCampaign) {
        const int16_t stage = g_CampaignStage;
        if (stage < 0 || stage >= kCampaignStages) {
            LogMsg("front end: campaign stage out of range", __FILE__, __LINE__);
            ResetFrontEnd();
            return 0;
        }
        // A restart at a special stage plays its special mission first,
        // also once it is over (state 2). The squad starts it again with the
        // kit last backed up: once the stage's own mission has been
        // outfitted (state 2), the kit that outfitting closed with (each
        // outfitting backs the kit up as it closes); before (state 1), the
        // kit it had when the special mission was chosen.
        if (IsSpecialStage(stage) && ((g_ShellState == kShellRestart && g_SpecialMissionState != 0) ||
                                      (g_SpecialMissionState == 0 && g_MissionWon == 1))) {
            SetSpecialMissionState(1);
            name = CampaignMapName(SpecialMapIndex(stage));
            PushScreen(kScreenStartMission);
            if (g_ShellState == kShellRestart) RestoreSquadKit();
            else BackupSquadKit();
        } else if (IsSpecialStage(stage)) {
            if (RunCustomSquadMenu() == 0) return 0;
            SetSpecialMissionState(0);
            name = CampaignMapName(stage);
            PushScreen(kScreenOutfitting);
        } else {
            SetSpecialMissionState(0);
            if (RunCustomSquadMenu() == 0) {
                // The first mission's map is loaded by the mission-start step
                // that follows the squad: left set, the next game chosen
                // would be played on this one.
                if (stage == 0) g_SkipMapReload = 0;
                return 0;
            }
            if (stage == 0) {
                // Back from the outfitting the briefing has been seen and the
                // map is loaded: the squad goes straight to its kit.
                PushScreen(g_SkipMapReload == 1 ? kScreenOutfitting : kScreenMissionStartStep);
                return 1;
            }
            name = CampaignMapName(stage);
            PushScreen(kScreenOutfitting);
        }
        std::string path;
        const bool found = ResolveMap(&path, name.c_str(), kFolderMsn);
        LoadMissionMap(found, path);
        return 1;
    }
    if (g_NetGameState.netGame) {
        g_GameMode = kModeNetwork;
        g_NetGameState.netMission = 1;
        const char* chosen = g_NetGameState.mapName;
        std::string path;
        const bool safe = SafeNetMapName(chosen, sizeof g_NetGameState.mapName);
        if (!safe || !ResolveMap(&path, chosen, kFolderCustom)) {
            std::string format, text;
            GetTextString(264, &format);
            const std::string shown = safe ? std::string(chosen) : std::string("?");
            FormatText(&text, format.c_str(), {shown.c_str()});
            plat::MessageBox(text, "***", plat::MB_OK);
            ClearScreenStack();
            PushScreen(kScreenBegin);
            return 0;
        }
        if (RunCustomSquadMenu() == 0) return 0;
        PushScreen(kScreenOutfitting);
        LoadMissionMap(true, path);
        return 1;
    }
    if (RunCustomSquadMenu() != 0) {
        PushScreen(kScreenOutfitting);
        BeginLoadingScreen();
        return 1;
    }
    // Back from the squad goes back to the scenario chooser when the
    // player came from it: left on the stack, the mission start would play
    // the briefing and open this same squad screen again, with no way out.
    // The scenario chosen next is a new map, so it is loaded.
    if (TopScreen() == kScreenMissionStartStep && g_ScreenStack.entries[1] == kScreenSingleChooser) {
        PopScreen();
        g_SkipMapReload = 0;
        return 0;
    }
    g_SkipMapReload = 1;
    return 0;
}

int16_t StartMissionScreen() {
    std::string path;
    bool load = true;
    if (g_GameMode == kModeCampaign) {
        const int16_t stage = g_CampaignStage;
        if (IsSpecialStage(stage) && g_SpecialMissionState == 0 && g_MissionWon == 1) {
            PushScreen(kScreenNextMission);
            return 1;
        }
        if (stage != 0) {
            PlayStageBriefing();
            PushScreen(kScreenNextMission);
            return 1;
        }
        // Backing out of the first mission's outfitting lands here, over the
        // squad screen that led to it: that screen runs again, without the
        // briefing and the map's loading. Without it below (a restart), it is
        // put on the stack.
        if (g_SkipMapReload == 1) {
            if (g_ScreenStack.entries[1] == kScreenNextMission) PopScreen();
            else PushScreen(kScreenNextMission);
            return 1;
        }
        PlayStageBriefing();
        PushScreen(kScreenOutfitting);
        if (!ResolveMap(&path, CampaignMapName(0), kFolderMsn)) load = false;
    } else {
        if (g_NetGameState.netGame) {
            g_GameMode = kModeNetwork;
            g_NetGameState.netMission = 1;
            const char* chosen = g_NetGameState.mapName;
            if (!SafeNetMapName(chosen, sizeof g_NetGameState.mapName) || !ResolveMap(&path, chosen, kFolderCustom))
                load = false;
        } else {
            PlayStageBriefing();
            if (!ResolveMap(&path, CampaignMapName(g_CampaignStage), kFolderSingle)) load = false;
        }
        PushScreen(kScreenNextMission);
    }
    LoadMissionMap(load, path);
    return 1;
}

// ---- Music ------------------------------------------------------------------------------
void PlayScreenMusic(int16_t code) {
    if (GameOptions.music == 0) return;
    StopMissionTheme();
    int32_t sound = -1;
    switch (code) {
        case 1: sound = 624; break;
        case 17: {
            char name[32];
            std::snprintf(name, sizeof name, "Outfit%dst.wav", RandomRangeShown(3) + 1);
            sound = CS_FindSoundByName(name);
            break;
        }
        case 20: sound = 617; break;
        case 21: sound = 622; break;
        case 22: sound = 620; break;
        default: return;
    }
    StopScreenMusic();
    if (sound < 0) return;
    g_ScreenTrack = int16_t(CS_PlaySound(sound, 100, -1));
    CS_SetSoundVolume(g_ScreenTrack, GameOptions.musicVolume);
}

void StopScreenMusic() {
    if (g_ScreenTrack == 0) return;
    CS_KillPlayingSound(g_ScreenTrack);
    g_ScreenTrack = 0;
}

// ---- Squad record and kit ---------------------------------------------------------------
void ResetOutfitPending() {
    for (int32_t& f : g_MissionSquad.outfitPending) f = 1;
}

void BackupSquadKit() {
    for (int m = 0; m < kSquadMax; ++m) {
        const MsnChar* c = PlatoonAt(g_MissionSquad.members[m]);
        if (!c) continue;
        for (int loc = 0; loc < kMeshLocations; ++loc)
            for (int col = 0; col < kMeshWidth[loc]; ++col)
                for (int row = 0; row < kMeshHeight[loc]; ++row) g_kit.mesh[m][loc][col][row] = c->mesh[loc][col][row];
    }
    for (int e = 0; e < kPoolEntries; ++e) g_EquipPools[2][e] = g_EquipPools[1][e];
}

void RestoreSquadKit() {
    for (int m = 0; m < kSquadMax; ++m) {
        MsnChar* c = PlatoonAt(g_MissionSquad.members[m]);
        if (!c) continue;
        for (int loc = 0; loc < kMeshLocations; ++loc)
            for (int col = 0; col < kMeshWidth[loc]; ++col)
                for (int row = 0; row < kMeshHeight[loc]; ++row) c->mesh[loc][col][row] = g_kit.mesh[m][loc][col][row];
    }
    for (int e = 0; e < kPoolEntries; ++e) g_EquipPools[1][e] = g_EquipPools[2][e];
}

void PutSquadIntoBlock(SquadSelectionBlock* block) {
    static_assert(sizeof(block->kit) == sizeof(g_kit.mesh));
    *block = SquadSelectionBlock{};
    for (int m = 0; m < kSquadMax; ++m) {
        block->members[m] = g_MissionSquad.members[m];
        block->outfitPending[m] = g_MissionSquad.outfitPending[m];
    }
    block->count = g_MissionSquad.count;
    std::memcpy(block->kit, g_kit.mesh, sizeof(block->kit));
}

void TakeSquadFromBlock(const SquadSelectionBlock& block) {
    for (int m = 0; m < kSquadMax; ++m) {
        g_MissionSquad.members[m] = block.members[m];
        g_MissionSquad.outfitPending[m] = block.outfitPending[m];
    }
    g_MissionSquad.count = block.count;
    std::memcpy(g_kit.mesh, block.kit, sizeof(g_kit.mesh));
}

// The pressed item stays the menus' answer until the screen has seen its
// release; then it is cleared so the next press can register. A right
// release is only ever cleared by the one who acts on it: the screens
// that have no use for it had their pass, so it goes with the item, or
// it would wipe every later press.
void FrontEndFrame(int16_t* pm, int16_t* pi) {
    if (g_frameReleased) {
        *pm = *pi = 0;
        CoreInput.rightReleased = 0;
    }
    CorePumpMessage();
    MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, pm, pi);
    // A double click names the item under the pointer in the frame it
    // arrives; one that found none (the background, a switched-off item) is
    // spent. Left waiting, it would hold back every later release and make
    // the next press on a choice choose it, wherever that press ends.
    if (CoreInput.doubleClick && *pm == 0) CoreInput.doubleClick = 0;
    g_frameReleased = CoreInput.leftReleased || CoreInput.rightReleased;
}

int16_t SetItemSpriteOnClick(int16_t menu, int16_t item, int16_t sprite) {
    if (CoreInput.leftReleased) MenuSetAttr(menu, item, kAttrSprite, sprite);
    return 1;
}

void FrontEndResetForTests() {
    g_ScreenStack = ScreenStack{};
    g_MissionSquad = MissionSquadRecord{};
    g_SkipMapReload = 0;
    g_MissionMapLoaded = 1;
    g_CampaignChoice = 1;
    g_ScreenTrack = 0;
    g_kit = SquadKit{};
    g_frameReleased = false;
}
KEZ_REGISTER_TEST_RESET(g_frontEndResetRegistered, Game, &FrontEndResetForTests);
