// Display settings and display-mode switching. The system draws 8-bit frames
// in one of three modes; the platform presents them at that logical size, so
// the real desktop mode is never changed.
#pragma once
#include <cstdint>

// Display state: the mode the window is created with, at 8 bits.
extern int16_t g_DisplayWidth;
extern int16_t g_DisplayHeight;
extern int16_t g_DisplayDepth;
extern int32_t g_UseDirDraw;          // "UseDirDraw"
extern int32_t g_DirDrawFullScreen;   // "DirDrawFullScreen"

// Mode 1 = 640 x 480, 2 = 800 x 600, 3 = 1024 x 768; false for any other.
bool DisplayModeSize(int32_t mode, int16_t* width, int16_t* height);

// Reads the display settings from the settings store; a malformed value or a
// wrong depth shows its box and ends the process with exit code -1.
void ReadDisplaySettings();
// "%d x %d": 1 when two numbers were read, else width = height = -1 and 0.
int16_t ParseResolution(const char* text, int16_t* width, int16_t* height);
int32_t CoreSetDisplayMode(int16_t mode);
int32_t CoreIsDisplayModeAvailable(int16_t mode);
// The display-change codes, 0 on success.
constexpr int32_t DISP_CHANGE_SUCCESSFUL = 0;
constexpr int32_t DISP_CHANGE_RESTART = 1;
constexpr int32_t DISP_CHANGE_FAILED = -1;
constexpr int32_t DISP_CHANGE_BADMODE = -2;
constexpr int32_t DISP_CHANGE_NOTUPDATED = -3;
constexpr int32_t DISP_CHANGE_BADFLAGS = -4;
int32_t SetDisplayMode(int32_t width, int32_t height, int32_t bits);
int32_t RestoreDisplayMode();
// The number of display modes offered (no caller).
int32_t CountDisplayModes();
// The commands of the accelerator keys F10 to F12 (40001 to 40003). They
// switch nothing: the display mode follows the options file alone, applied
// at start-up and by the options screen.
void DisplayModeCommand(uint32_t command);
// Reports a display-change code other than 0 through the fatal typed box
// when it is one of the listed codes.
void ReportDisplayChange(int32_t code);

void ResetDisplayForTests();
