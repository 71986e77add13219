// Map files (".MAP", written by the builder, read by both programs), saved
// games (".SAV") and the companion mission text file of each. The bodies are
// the map engine's; this module owns the headers, the order of writing and
// reading, and the mission texts.
#pragma once
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kMissionTokenTexts = 40;
constexpr size_t kMissionTextChars = 1535;   // a token text or the briefing
constexpr size_t kMissionTitleChars = 79;
constexpr int kMissionStartLists = 4;

constexpr int16_t kMapFileVersion = 21;
constexpr int16_t kMapFileOldVersion = 20;
constexpr int16_t kSaveFileVersion = 3;
constexpr size_t kFileHeaderBytes = 10;   // s16 version, 8-byte tag

// The texts and numbers of the companion file of the mission last read (or
// the builder's edits).
struct MissionTextFile {
    std::string tokenText[kMissionTokenTexts];
    std::string briefing = " ";
    std::string title;
    int16_t startCounts[kMissionStartLists] = {0, 0, 0, 0};
    int16_t width = 0, height = 0;
    int16_t stamp = 0;
};
extern MissionTextFile g_MissionText;

int16_t SaveMAP(const char* path);
int16_t LoadMAP(const char* path);
int16_t SaveGAME(const char* path);
int16_t LoadGAME(const char* path);
int16_t WriteMissionText(const char* path);
int16_t ReadMissionText(const char* path);
// How many of the four start counts of the loaded mission text are not 0.
int16_t CountMapStartGroups();

// The pieces the writers use, for tools that build files in memory: the
// plain (not yet compressed) map file, the companion text of the current
// engine and buffers with the given stamp, and the companion name ("" when
// the path is shorter than its three replaced characters).
void EncodeMapFile(std::vector<uint8_t>* out);
void EncodeSaveFile(std::vector<uint8_t>* out);
std::string FormatMissionText(int16_t stamp);
std::string CompanionTextPath(const std::string& path);
// Reads a companion text from an open stream into the buffers: 1.
int16_t ParseMissionText(std::FILE* file);

// Empty texts, briefing " ", counts 0, width and height of the current
// playable bounds, stamp 0.
void ClearMissionText();
void ResetMapFilesForTests();
