// The display layer's typed reports and the flush of stale input.
#pragma once
#include <cstdint>

// Report types
constexpr int16_t kBoxError = 0;          // shown, the program goes on
constexpr int16_t kBoxFatal = 1;          // shown, the program ends
constexpr int16_t kBoxInformation = 2;
constexpr int16_t kBoxErrorNoFade = 3;
constexpr int16_t kBoxQuestion = 5;       // Yes or No

// Shows text immediately followed by suffix as the type says. Returns 1;
// the question returns IDYES or IDNO; the fatal type does not return.
int MessageBoxTyped(const char* text, const char* suffix, int16_t type);
// Drops queued mouse and key messages of the main window without
// dispatching them.
void FlushInputMessages();
// Drops queued mouse messages of the main window, at most `limit` of them;
// false when more were waiting. The pointer stays where the last dropped
// one put it: no button changes state.
bool DropMouseMessages(int limit);
