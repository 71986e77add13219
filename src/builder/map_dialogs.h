// A new map's size and sets, the Goto and Zoom windows, and the progress
// window the set loader drives.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Kept from one Map Size "&Done" to the next; the whole map until the first
// one, so that a set chooser's "&OK" never applies an empty playable area.
struct NewMapBounds {
    int16_t left = 0, top = 0, right = 130, bottom = 100;
};
extern NewMapBounds g_NewMapBounds;

// Map Size (194): 1 when "&Done" computed new bounds, 0 when it closed
// without.
int32_t RunMapSizeDialog();
// The set files of the data root's Sets folder, by name without folder and
// extension, sorted in any letter case.
void EnumSetFiles();
const std::vector<std::string>& FoundSetFiles();
// The chooser's description of a set: its first meaningful line, or why not.
std::string SetFileDescription(const std::string& name);
// Set chooser (175): 1 for "&OK" (bounds and name applied), 0 otherwise.
int32_t RunSetChooserDialog();
// Goto (190).
void RunGotoDialog();
// Zoom (191), created anew by each call.
void ShowZoomWindow();
bool ZoomWindowOpen();
// An open Zoom window checks the radio of the zoom set elsewhere (the "g" key).
void ZoomWindowFollowScale();
struct BuilderDialog;
BuilderDialog* ZoomDialogForTests();

// The progress window (161): one at a time.
void ProgressOpen(int32_t low, int32_t high, const char* text);
void ProgressAdvance(int32_t delta);
void ProgressSetText(const char* text);
void ProgressClose();
bool ProgressWindowOpen();
// Tests: every position the bar showed since the window opened, in order.
const std::vector<int32_t>& ProgressPositions();

void ResetMapDialogsForTests();
