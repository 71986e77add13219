// The display state and the core's settings and data-root services that
// start-up runs.
#pragma once
#include <cstdint>
#include <string>

// Display state: the mode the window is created with, at 8 bits.
extern int16_t g_DisplayWidth;
extern int16_t g_DisplayHeight;
extern int16_t g_DisplayDepth;
extern int32_t g_UseDirDraw;          // "UseDirDraw"
extern int32_t g_DirDrawFullScreen;   // "DirDrawFullScreen"

void InitSettingsNames();
void ReadDisplaySettings();
int32_t RestoreDisplayMode();

// Data root
void EnumDrives();
int16_t FindDataRoot(std::string* path, int unused, const char* extension, const char* name);
void PatchDataDriveLetter(uint16_t prefixes);
// Turns a data-file name into the full path of the file in the data folder
// of the code; leaves the name alone and returns 0 when there is none.
int16_t MakeDataPath(std::string* name, int16_t code);
