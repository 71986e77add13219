// How the core's loaders report: through the display layer's typed message
// box once start-up has installed it, else through the log.
#pragma once
#include <cstdint>

constexpr int16_t kBoxError = 0;      // reported; the program goes on
constexpr int16_t kBoxFatal = 1;      // reported; the program ends
constexpr int16_t kBoxInfo = 2;
constexpr int16_t kBoxQuestion = 5;   // yes/no: the answer

int32_t CoreMessageBoxTyped(const char* text, const char* suffix, int16_t type);
// The plain report without the display layer: text and suffix through
// LogErr (type 1 then ends the program), type 5 a yes/no box.
int32_t CoreLogReport(const char* text, const char* suffix, int16_t type);
// Records the file that a later fatal graphics report names.
void CoreRecordFileName(const char* name);
