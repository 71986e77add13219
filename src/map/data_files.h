// Opening the map engine's data files: only regular files are read, so a
// folder, a pipe (which would never end) or a device is refused.
#pragma once
#include <cstdio>
#include <string>

bool IsRegularDataFile(const std::string& path);
// The text file for reading; null when it is missing or not a regular file.
std::FILE* OpenDataText(const std::string& path);
