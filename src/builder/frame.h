// The builder's frame: start-up, the key loop and mouse step, the main
// window's message pre-filter, the status bar and the accelerator table.
#pragma once
#include <cstdint>
#include <string>

#include "platform/platform.h"

struct BuilderState {
    int16_t menuHidden = 0;
    int16_t terrainHugging = 0;
    int16_t sizing = 0, restore = 0;
    int16_t savedAnchor = 0;
    int16_t hScroll = 0, vScroll = 0;
    int16_t popupOpen = 0;
    int16_t screenWidth = 0, screenHeight = 0;   // the screen size WM_SIZE stored
    int16_t started = 0;
};
extern BuilderState g_Builder;

// After every blit of the view: the View menu's level entry and the status
// bar follow it.
void ViewBlitted();

constexpr int kStatusParts = 7;
constexpr int kStatusBarHeight = 20;
constexpr int kMenuBarHeight = 19;
struct StatusBarState {
    bool created = false;
    std::string parts[kStatusParts];
    int32_t rightEdges[kStatusParts] = {};
    bool simple = false;        // one part across the width (menu help)
    bool hidden = false;        // the View menu's Status Bar entry unchecked
    std::string simpleText;
};
const StatusBarState& GetStatusBar();
void StatusBarCreate();
void StatusBarUpdate();
void StatusBarClear();
void StatusBarShow(bool on);
bool StatusBarVisible();
// The help text of a command id as the status bar shows it ("" when none).
std::string CommandHelpText(int32_t id);

void TerrainHuggingOn();
void TerrainHuggingOff();
int16_t GetTerrainHugging();

// Table 151, the builder's accelerator table, which start-up hands to the
// pump; the command of one of its keys (vk: the virtual key), 0 for none.
const plat::AccelTable& BuilderAccelerators();
uint16_t BuilderAccelerator(int vk, bool shift, bool ctrl, bool alt);

// Start-up (once), one pass of the key loop, and the mouse step: it
// returns 1 when a key waits (0 when it ran a pass without one).
int16_t BuilderStartup();
void BuilderKeyLoopStep();
int16_t BuilderMouseStepOnce();
// One pass of the pump, after which a view that was redrawn without a blit
// is blitted: the pump of the key loop and of the builder's modal dialogs.
void BuilderPumpPass();
void BuilderMouseStep();
// The selection rectangle and its outline forgotten, the view redrawn.
void DropSelectionRectangle();
// Lays the screen out for a client size as WM_SIZE does.
void BuilderLayoutScreen(int width, int height);
// File New: Map Size, the set chooser, the engine reset with the sets;
// false when either dialog was cancelled (nothing changed).
bool BuilderNewMap();

// The "r" key's benchmark: the number of redraws it ran.
int32_t BuilderRedrawBenchmark();

// The highlight of the selected character: a 256-byte remap table read from
// "Highlite.rmp" in the Data folder at start-up. A missing or malformed file
// is logged and the selected character is drawn plain (null table).
int16_t LoadHighlightRemap(const std::string& path);
const uint8_t* HighlightRemap();
// The character the current character tool (place or relocate) holds, or -1.
int16_t BuilderSelectedCharacter();
void ResetBuilderFrameForTests();

// The cell inspector filled again from the cursor cell, when it is open.
void RefreshCellInspector();
