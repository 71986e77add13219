// Diagnostic log and tracked allocation.
#pragma once
#include <cstdint>

void CreateLog();
void DestroyLog();
void LogMsg(const char* text, const char* file, int32_t line);
void LogErr(const char* text, const char* file, int32_t line);
void LogWinMsg(const char* file, int32_t line);

// Line writers with an indent step: +1 raises the indent before the line,
// -1 lowers it after (never below 0). Nothing calls them yet.
void LogMsgIndent(const char* text, const char* file, int32_t line, int32_t step);
// Stamps with the date ("%2d/%2d/%2d  %2d:%2d:%2d.%3d ") in place of the time alone.
void LogUseDateStamp(bool on);

// The scenario builder writes log files; the game's build does not.
void LogSetFileWriting(bool on);
bool LogFileWriting();
bool LogExists();

// Tracked allocation of large blocks.
constexpr uint32_t GMEM_FIXED = 0x0000;
constexpr uint32_t GMEM_MOVEABLE = 0x0002;
constexpr uint32_t GMEM_ZEROINIT = 0x0040;
void* CORE_ALLOC_PTR(uint32_t flags, int32_t bytes);
void* CORE_FREE_PTR(void* address);
void* CORE_REALLOC_PTR(void* address, int32_t bytes, uint32_t flags, int32_t change);
int32_t CoreAllocRunningTotal();
// Tests: the allocation after n more successful ones fails (-1: never).
void CoreAllocFailAfter(int32_t n);

void LogResetForTests();   // no log, no file writing, no failing allocation

// Log-line helpers for the callers' convenience.
#define LOG_MSG(text) LogMsg((text), __FILE__, __LINE__)
#define LOG_ERR(text) LogErr((text), __FILE__, __LINE__)

// Builds one log line as it is written (stamp, name, line, indent, text);
// the result is cut to fit the line buffer. Exposed for tests.
int FormatLogLine(char* out, int outSize, int hour, int minute, int second, int ms, const char* file, int32_t line,
                  int indent, const char* text);
// The same with the date stamp.
int FormatLogLineDated(char* out, int outSize, int month, int day, int year, int hour, int minute, int second, int ms,
                       const char* file, int32_t line, int indent, const char* text);
