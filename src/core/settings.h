// The settings store: named text values of the program, kept in the profile
// file "<base name>.INI" in the user's configuration folder, section
// "Initialize". Registry keys of the original store become sections of the
// same file, named by the key path.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int kSettingTextSize = 260;   // a value holds at most 259 characters
constexpr int32_t REG_SZ = 1;

struct SettingsEntry {
    int32_t type = REG_SZ;
    std::string name;
    std::string text;
};

struct SettingsRequest {
    std::string section;     // the INI section
    std::string storeName;   // the key path, or the INI file name
    bool keyOpen = false;    // a registry request has opened its key
    std::vector<SettingsEntry> entries;
};

// Builds the names; then removes what a cut-short write of the settings file
// left beside it, and says once when the file is there but is not read.
void InitSettingsNames();
const std::string& SettingsBaseName();   // "KEZRel"
const std::string& SettingsKeyPath();    // "Software\Quennel\KEZRel\1.0"
const std::string& SettingsIniName();    // "KEZRel.INI"
// The settings file as it lies on this machine, for reports.
std::string SettingsFilePath();
extern const char* const kSettingsSection;   // "Initialize"

int16_t ReadSetting(const char* name, std::string* out);
int32_t WriteSetting(const char* name, const char* text);
int32_t ReadSettings(SettingsRequest* request);
int32_t WriteSettings(SettingsRequest* request);
// 1 key created, 2 existing key opened, -1 failed.
int32_t OpenSettingsKey(SettingsRequest* request);
int32_t RegReadSettings(SettingsRequest* request);
int32_t RegReadValues(SettingsRequest* request);
int32_t RegWriteSettings(SettingsRequest* request);
int32_t RegWriteValues(SettingsRequest* request);
int32_t IniReadSettings(SettingsRequest* request);
int32_t IniWriteSettings(SettingsRequest* request);

// The installation record (no caller): the application path and a number.
int32_t ReadAppPath();
const std::string& AppPath();
int32_t AppIniValue();

// A small registry key object (no live caller).
struct RegEdit {
    std::string fullPath;   // base path + sub-key
    std::string basePath;
    std::string text;       // the last text read
    int32_t dataSize = 0;
    int32_t valueType = 0;
    int32_t failed = 0;
};
// Returns the object (null when it cannot be made) and in *result the failed
// flag when it is set, else 1.
RegEdit* CreateRegEdit(const char* subKey, const char* basePath, int32_t* result);
int32_t RegEditRead(RegEdit* reg, const char* name, std::string* out);
int32_t RegEditWrite(RegEdit* reg, const char* name, const char* text);
void RegEditClose(RegEdit* reg);

void ResetSettingsForTests();
