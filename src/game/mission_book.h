// The mission book (the mission's description, its objectives and the
// weather) and the overhead map of a campaign mission: two read-only
// screens the control panel opens during a mission.
#pragma once
#include <cstdint>
#include <string>

// Runs the book until it is closed; 1.
int16_t RunMissionBook();
// Left clicks: 1 when the book is to close, else 0. The reported menu and
// item and the click flag are cleared.
int16_t MissionBookClick(int16_t mouseX, int16_t mouseY, int16_t* menu, int16_t* item);
// Menu 4 items 15..18: "% n" of the chances of weather kinds 0..3.
void SetWeatherChanceTexts();
// The scroll buttons 21 and 22 of the mission and objectives pages.
void UpdateBookScrollButtons();
// Menu 4 item 5: the picture of the rolled weather.
void ShowWeatherIcon(int16_t page);

// The overhead map of the current campaign stage until a click (1) or the
// key "m" (0); `mode` has no effect.
int16_t OverheadMapScreen(int16_t mode);
// 1 on any click, which clears the reported menu and item; else 0.
int16_t OverheadMapClick(int16_t mouseX, int16_t mouseY, int16_t* menu, int16_t* item);
// "Overmap<stage + 1>.mnu".
std::string OverheadMapFile(int16_t stage);
