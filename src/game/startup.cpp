// The game's start-up after the core: everything that lives for the whole
// run is loaded behind the loading screen, then the outer loop takes over.
#include <cstdio>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "combat/combat.h"
#include "core/chance.h"
#include "core/core.h"
#include "core/dataroot.h"
#include "core/display.h"
#include "core/log.h"
#include "core/texts.h"
#include "core/types.h"
#include "core/worker.h"
#include "display/palette.h"
#include "display/pcx.h"
#include "display/ports.h"
#include "game/flow_steps.h"
#include "game/gameflow.h"
#include "map/minimap.h"
#include "platform/box_hold.h"
#include "platform/platform.h"
#include "records/items.h"
#include "sprite/cursor.h"
#include "startup/options.h"
#include "startup/startup.h"

namespace {

constexpr int16_t kObjFolder = 1;
constexpr int16_t kDataFolder = 3;
constexpr int16_t kMenuFolder = 10;
constexpr int16_t kAnimFolder = 6;
constexpr int16_t kIdxFolder = 21;
constexpr char kAnimFiles[] = "KezAnim";
constexpr int kLargestDesktopWidth = 1024;
constexpr int kLargestDesktopHeight = 768;
constexpr int16_t kFileFilterText = 274;
constexpr int32_t kLoadingSound = 621;

int16_t g_loadingShown = 0;
int16_t g_skipLoadingFade = 0;
int32_t g_loadingSound = 0;


// The animation slots, every one from the files just opened. The files can
// be readable and still damaged inside (an index entry or a frame that is
// not there): every slot would then say so, several times over. What they
// say is held, and one message tells the first of it with the two files.
bool CreateAnimationSlots() {
    plat::HoldOkBoxes();
    flow::CreateCharAnims();
    const std::vector<plat::BoxRecord> said = plat::TakeHeldOkBoxes();
    if (said.empty()) return true;
    // The index's look-ups say when the index lacks what it names; else the
    // frames it names are not in the frame file.
    const std::string base = kAnimFiles;
    const DataFile damaged = AnimEngineIndexFault() ? DataFile(base + ".IDX", kIdxFolder)
                                                    : DataFile(base + ".ANI", kAnimFolder);
    std::string why = said.front().text;
    while (!why.empty() && (why.back() == '\n' || why.back() == '.')) why.pop_back();
    const std::string text = "The animations cannot be played\n" + damaged.shown() + ": " + why +
                             ".\nThe game cannot go on without them.";
    LOG_ERR(text.c_str());
    return false;
}

// A global sprite set the game cannot run without.
bool LoadGlobalSet(int16_t (*load)(const char*), const char* name, int16_t folder) {
    if (load(DataFile(name, folder).where().c_str())) return true;
    CoreSetExitCode(kExitFatal);
    return false;
}

}  // namespace

int16_t RunStartupSequence() {
    SeedGameRandom(int32_t(flow::GetTime()));
    g_StormEffectFlag = 0;

    flow::LoadLocalisationTexts("Could not load kez.txt for localization file");
    flow::LoadNetworkTexts();
    flow::LoadCycleText("cycle.cyc");

    if (!flow::CS_InitSoundEngine("KezSnd.ds", 150000, 7, 7, 64, 10, g_MainWindow, 0)) flow::CS_CloseSoundEngine();
    g_NetGameOpen = 0;
    flow::LoadOptions("kez.OPT");

    int width = 0, height = 0;
    flow::GetDesktopSize(&width, &height);
    if (width > kLargestDesktopWidth || height > kLargestDesktopHeight) {
        std::fprintf(stderr, "The desktop of %d x %d is larger than the game's largest display of %d x %d.\n", width,
                     height, kLargestDesktopWidth, kLargestDesktopHeight);
        CoreSetExitCode(0);
        return 0;
    }

    flow::PlayStartupMovies();
    BeginLoadingScreen();

    // The game cannot be played without its animations: an index or a frame
    // file that cannot be read ends it, as a missing index does, after one
    // message that names the file.
    if (!flow::AnimEngineCreate(kAnimFiles) || !flow::AnimEngineOpenSprites(kAnimFiles)) {
        CoreSetExitCode(kExitFatal);
        return 0;
    }
    flow::AnimEngineSetDrawEnabled(0);
    flow::AnimEngineSetPause(0);
    if (!CreateAnimationSlots()) {
        CoreSetExitCode(kExitFatal);
        return 0;
    }
    flow::SetColorCycling(1);

    const std::string filter = TextLine(kFileFilterText);
    flow::SetFileFilter(filter.c_str(), 1);
    flow::LoadPalettePicture("Pallete", &PristinePort);
    flow::NameTableNoOp();
    flow::SetScrollSpeed(5);
    flow::SetMinimapScale(1);
    flow::SetMinimapOrigin(0, 0);
    // A soldier's step and what he comes to see are drawn into the minimap
    // the control panel shows.
    SetMinimapPort(&GeneralPort);

    flow::ReadInEquipDefs(DataFile("equip.def", kDataFolder).where().c_str());
    flow::LoadMinimapColours();
    flow::LoadMasterDefs();
    flow::LoadOcclusionList();
    flow::LoadVoiceAssignments();
    flow::SetDrawModeNormal();
    flow::ReadSquadAvailability();
    flow::LoadAdministration();
    flow::ReadInStats(DataFile("Stats.txt", kDataFolder).where().c_str());
    flow::Target_ReadInDmgAreas();
    flow::BuildFadeColourMask();
    flow::ReadRateStats();
    flow::StartLightCycle();
    flow::BuildDarkPalettes();
    flow::CreateVisibility();
    flow::StopBitsCreate();
    flow::CreateHitTable();
    flow::InitMeshLocationSizes();

    flow::ManFlag_InitAll();
    flow::ManFlag_Set(0, 3, 0, 1);
    flow::ManFlag_Create("ManFlag.obj", "fn11numb", &ScreenPort, nullptr, 0, 0, 1);

    if (!LoadGlobalSet(flow::LoadPortraitSprites, "Portrait.obj", kObjFolder) ||
        !LoadGlobalSet(flow::LoadWeaponSprites, "Weapons.obj", kObjFolder) ||
        !LoadGlobalSet(flow::LoadPopMenuSprites, "popmenu.obj", kMenuFolder) ||
        !LoadGlobalSet(flow::LoadInterfaceSprites, "intrface.obj", kMenuFolder))
        return 0;

    // Every item record starts free. A record left as zeros would be an item
    // of no kind on the map's first cell: the free search never hands it out
    // and a network peer that receives it refuses it and drops this machine.
    ClearAllItems();
    if (!ReloadRoster()) return 0;

    // Created suspended: the move step resumes it once per step.
    flow::WorkerSetCreateFlags(CREATE_SUSPENDED);
    flow::WorkerCreate(&g_SightWorker, SightWorker, 0, 1);
    flow::WorkerSetPriority(&g_SightWorker, THREAD_PRIORITY_NORMAL);

    EndLoadingScreen();
    flow::MenuSetHoverMode(1);
    return 1;
}

int16_t ReloadRoster() {
    flow::PLATOON_ResetRoster();
    flow::PoolClearAll();
    if (flow::ReadPlatoonData()) return 1;
    CoreSetExitCode(kExitFatal);
    return 0;
}

void ReloadRosterOrEnd() {
    if (!ReloadRoster()) CoreExitGame();
}

void GameStartup() {
    if (!RunStartupSequence()) CoreExitGame();
    GameShellLoop();
}

// ---- The loading screen ------------------------------------------------------------

namespace {

// The 640 x 480 picture, at the top left of the button port, goes to the
// middle of the screen. On a larger screen the one before would stay around
// it, so there the picture is moved to the middle of a black field of the
// screen's size in the button port, and the whole field is shown.
void ShowLoadingPicture() {
    const int16_t w = g_DisplayWidth, h = g_DisplayHeight;
    const int16_t x = int16_t(w / 2 - 320), y = int16_t(h / 2 - 240);
    if (x <= 0 && y <= 0) {
        PortCopyBlock(&ButtonPort, &DisplayPort, 640, 480, 0, 0, x, y);
        return;
    }
    PortCopyBlockBottomUp(&ButtonPort, &ButtonPort, 640, 480, 0, 0, x, y);
    const int16_t right = int16_t(x + 640), bottom = int16_t(y + 480);
    const Rect16 around[4] = {{0, 0, w, y}, {0, bottom, w, h}, {0, y, x, bottom}, {right, y, w, bottom}};
    for (const Rect16& r : around) PortFillRect(&ButtonPort, &r, 0);
    PortCopyBlock(&ButtonPort, &DisplayPort, w, h, 0, 0, 0, 0);
}

}  // namespace

int16_t BeginLoadingScreen() {
    if (g_loadingShown) return 0;
    if (GameOptions.soundEffects) {
        flow::StopMissionTheme();
        flow::StopScreenMusic();
        if (g_loadingSound == 0) {
            const int32_t handle = flow::PlaySoundAtVolume(kLoadingSound, 2, -1, GameOptions.effectsVolume);
            if (handle > 0) g_loadingSound = handle;
        }
    }
    g_loadingShown = 1;
    ShowBusyCursor();
    if (!g_skipLoadingFade) PaletteFadeOut(0);

    LoadPcxToPort("loadpica", &ButtonPort);
    const bool eightBit = g_DisplayDepth == 8;
    if (eightBit) ShowLoadingPicture();
    if (!g_skipLoadingFade) PaletteFadeIn(0);
    if (!eightBit) ShowLoadingPicture();

    g_skipLoadingFade = 0;
    return 1;
}

int16_t EndLoadingScreen() {
    if (!g_loadingShown) return 1;
    g_loadingShown = 0;
    flow::SetColorCycling(1);
    ShowArrowCursor();
    PaletteFadeOut(0);
    if (g_loadingSound > 0) flow::CS_KillPlayingSound(g_loadingSound);
    g_loadingSound = 0;
    return 1;
}

void SkipLoadingFade() { g_skipLoadingFade = 1; }
int16_t IsLoadingScreenShown() { return g_loadingShown; }

void LoadingScreenResetForTests() {
    g_loadingShown = 0;
    g_skipLoadingFade = 0;
    g_loadingSound = 0;
}
KEZ_REGISTER_TEST_RESET(g_loadingScreenResetRegistered, Game, &LoadingScreenResetForTests);
