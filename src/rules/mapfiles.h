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

// Writes the map to the file MapFileNameFor(path) names, with its mission
// text beside it.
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
// The file a map saved under a name goes to: the name with the map's
// extension. A ".map" ending in any letter case is that extension and takes
// its spelling ".MAP"; any other ending after a dot is part of the name, so
// "Plan v1.1" gives "Plan v1.1.MAP", never "Plan v1.MAP". Empty for a name
// the save refuses (one that begins with "#").
std::string MapFileNameFor(const std::string& name);
// The files a map saved under a name writes: the map, then its mission text.
std::vector<std::string> MapSaveFiles(const std::string& name);
// Reads a companion text from an open stream into the buffers: 1.
int16_t ParseMissionText(std::FILE* file);

// Files that change together: a map and its text; a saved game, its text
// and its slot's preview. The key file comes last. Each new file is first
// written whole under its staged name, the key's last of all, so the key's
// staged copy says the whole set is written; then each takes its place, the
// key last. A set found with the key's staged copy is finished, one without
// it is undone, so after a kill at any moment the set is all old or all new.
std::string StagedFilePath(const std::string& path);
// Moves the staged files into place, the key last; false (the rest left
// staged) at the first move that fails.
bool CommitFileSet(const std::vector<std::string>& files);
// Finishes or undoes an interrupted change of the set, and removes the
// temporary files an interrupted writer of any of them left.
void RecoverFileSet(const std::vector<std::string>& files);
// The saved game and its text under their staged names (text first), not
// yet in place: 1, or -1 with nothing staged left.
int16_t SaveGAMEStaged(const char* path);

// Empty texts, briefing " ", counts 0, width and height of the current
// playable bounds, stamp 0.
void ClearMissionText();
// The view fitted to the window's client area after a load (without a
// window yet, to the options' display mode).
void FitViewToClientArea();
void ResetMapFilesForTests();
