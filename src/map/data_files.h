// Opening the map engine's data files: only regular files are read, so a
// folder, a pipe (which would never end) or a device is refused.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

bool IsRegularDataFile(const std::string& path);
// The text file for reading; null when it is missing or not a regular file.
std::FILE* OpenDataText(const std::string& path);

// The four group counts at the start of a line: whole decimal numbers of 16
// bits separated by blanks or tabs; words after the fourth are not read.
bool ReadFourCounts(const char* line, int16_t counts[4]);
