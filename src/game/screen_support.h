// What the modal screens of the game share: loading a screen's menu file
// (a missing one ends the program after its box), the one-click handler of
// the one-shot screens, clearing the input block after a screen and reading
// the game's text data files.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// MenuLoad; when the file is missing, the "File Not Found" box with the
// given text and the end of the program.
void LoadScreenMenu(const char* file, const char* message);
// The pictures' screen: the screen port cleared to a colour and copied to
// the display.
void ClearScreenTo(uint8_t colour);
// One-shot screens end on a left-button release: the pressed ids and the
// flag are cleared and true returned.
bool OneShotClicked(int16_t* pressedMenu, int16_t* pressedItem);
// Clears the pressed, released and held flags of both buttons and the last
// typed character.
void ClearScreenInput();
// Opens a text file of the Data folder; null when it is not there.
// refusal (when given) receives "<the file as it lies>: <why>" when it does
// not open; shown (when given) the file as it lies, opened or not.
std::FILE* OpenDataText(const char* name, std::string* refusal = nullptr, std::string* shown = nullptr);
// Shows or hides an item: its on flag and whether it answers the mouse.
void ShowItem(int16_t menu, int16_t item, bool on);
