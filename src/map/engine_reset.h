// The engine reset (every table empty, ground by chance, the view centred)
// and the colour tables built once at start-up: the remap target mask, the
// tint remap table and the 20 dark palettes.
#pragma once
#include <cstdint>

#include "display/remap.h"
#include "core/types.h"

struct Port;

constexpr int kDarkPalettes = 20;
// Palettes 0..19 and, after them, the target colours read from the file.
extern PalEntry DarkPalette[kDarkPalettes + 1][256];
extern uint8_t g_RemapTargetMask[256];
extern RemapTable TintRemapTable;
extern int32_t g_CellsPerLevel;
// The port the map is drawn into; null until set: the screen port.
extern Port* g_MapPort;

// beforeLoad: as ResetEngineBeforeLoad.
void ResetEngineWithName(bool beforeLoad = false);
void ResetEngine();
// The reset before a map or saved-game load, which writes every cell: the
// default levels are not laid, their random numbers are drawn all the same.
void ResetEngineBeforeLoad();
void SetViewSurface(Port* port);
// A bounded copy: at most 127 characters and the terminator.
void CopyMapName(const char* name);

void ResetViewState();
void FillDefaultLevels();

void BuildRemapTargetMask();
void BuildBlueTintRemap();
void BuildBrightTintRemap();

// Program-start state (tests): not ready, no map port set, tables zero.
void ResetEngineForTests();
