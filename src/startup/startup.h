// Program entry, the start-up sequence and the one exit routine, shared by
// both programs.
#pragma once
#include <cstdint>
#include <string>

#include "core/dataroot.h"
#include "core/display.h"
#include "core/settings.h"
#include "platform/platform.h"

// What differs between the game and the builder beyond their programs
// (core/shell.h: IProgram). `builder` is read once, by SetProgramInfo, which makes it
// the program's identity (core/identity.h); everything else asks that.
struct ProgramInfo {
    const char* mutexName = "Morvane!";
    const char* windowTitle = "Morvane!";
    bool builder = false;
    int16_t iconId = 128;
    int16_t accelId = 108;
    const plat::AccelTable* accelerators = nullptr;
};
void SetProgramInfo(const ProgramInfo& info);
// Installs what the core reaches above it: the exit routine, the graphics'
// window screen, the sound engine's device and the program's own shell
// (the installed program's ProgramShell).
void InstallCoreInterfaces();
const ProgramInfo& GetProgramInfo();

// Outside steps of the start-up and exit sequences, called through this table
// so that tests can watch their order and make one fail.
struct StartupSteps {
    void (*CreateLog)();
    void (*EnumDrives)();
    int16_t (*FindDataRoot)(std::string* path, int unused, const char* extension, const char* name);
    void (*PatchDataDriveLetter)(uint16_t prefixes);
    void (*InitSettingsNames)();
    void (*ReadDisplaySettings)();
    void (*CreateGamePalette)();
    int32_t (*CoreAllocScreenBuffers)();
    int16_t (*LoadFonts)();
    uint16_t (*CdOpen)();
    int16_t (*InitSpriteTables)();
    int16_t (*PresetCursors)(const char* name);
    int16_t (*Load_Asc2Map)(const char* name);
};
extern StartupSteps g_StartupSteps;
void ResetStartupSteps();

using Instance = void*;

int WinMain(Instance instance, Instance prevInstance, const char* cmdLine, int show);
void CoreStartup(Instance instance, Instance prevInstance);
void CoreRegisterWindowClass(Instance instance, Instance prevInstance);
int16_t CoreInitInstance(Instance instance, Instance prevInstance, int16_t show);
void CoreCreateMainWindow();
plat::Wnd CreateGameWindow(Instance instance, int32_t width, int32_t height);
void CoreCenterWindow();
int32_t GetPlatformId();
int32_t IsPlatformId(int32_t id);
int32_t GetWindowsPlatform();
const plat::AccelTable* LoadGameAccelerators(Instance instance);
[[noreturn]] void CoreExitGame();
void CoreFreeScreenBuffers();
void SaveSystemColours();
void RestoreSystemColours();

// The registered window class, as far as this system fills one.
struct WindowClass {
    uint32_t style = 0;
    plat::WndProc proc = nullptr;
    int32_t classExtra = 0, windowExtra = 0;
    Instance instance = nullptr;
    int16_t icon = 0;           // the program's icon id
    int16_t accelerators = 0;   // the program's accelerator table id
    int16_t menu = 0;
    const char* className = nullptr;
};
int32_t FillWindowClass(WindowClass* wc, plat::WndProc proc, Instance instance);

// The accelerator tables of the game (F10 to F12 as commands 40001 to 40003).
constexpr int16_t kGameAcceleratorsId = 108;
extern const plat::AccelTable g_GameAccelerators;

// The start-up's own state.
extern uint16_t g_CdDeviceId;
extern std::string g_DataRootPath;
extern Instance g_Instance;
