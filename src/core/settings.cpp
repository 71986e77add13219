// The settings store. Values live in the profile file "<base name>.INI" of
// the user's configuration folder: the program's settings in the section
// "Initialize", and each registry key the system names in a section of its
// own, named by the key path. Reading never creates anything.
#include "core/settings.h"

#include <cstdlib>
#include <new>

#include "core/log.h"
#include "platform/files.h"
#include "platform/platform.h"

const char* const kSettingsSection = "Initialize";

namespace {

std::string g_baseName = "KEZRel";
std::string g_keyPath = "Software\\Quennel\\KEZRel\\1.0";
std::string g_iniName = "KEZRel.INI";
std::string g_appPath;
int32_t g_appIniValue = 0;

std::string Limit(const std::string& text) {
    return text.size() < size_t(kSettingTextSize) ? text : text.substr(0, kSettingTextSize - 1);
}

bool ReadValue(const std::string& section, const std::string& name, std::string* text) {
    std::string value;
    if (!plat::ReadProfileString(g_iniName, section, name, &value) || value.empty()) return false;
    *text = Limit(value);
    return true;
}

SettingsRequest OneEntry(const std::string& section, const std::string& store, const char* name, const char* text) {
    SettingsRequest request;
    request.section = section;
    request.storeName = store;
    SettingsEntry entry;
    entry.name = name ? name : "";
    entry.text = text ? Limit(text) : std::string();
    request.entries.push_back(entry);
    return request;
}

// Reads every entry of the request from the section; 1 when all were found.
int32_t ReadEntries(const std::string& section, SettingsRequest* request) {
    int32_t result = 1;
    for (SettingsEntry& e : request->entries) {
        std::string text;
        if (ReadValue(section, e.name, &text)) {
            e.text = text;
            e.type = REG_SZ;
        } else {
            result = 0;
        }
    }
    return result;
}

// Writes the text of every entry (the text alone, never the rest of a fixed
// buffer); 1 when all were written.
int32_t WriteEntries(const std::string& section, const SettingsRequest* request) {
    int32_t result = 1;
    for (const SettingsEntry& e : request->entries)
        if (!plat::WriteProfileString(g_iniName, section, e.name, Limit(e.text))) result = 0;
    return result;
}

}  // namespace

void InitSettingsNames() {
    // The program file's name up to its first dot.
    std::string base = plat::ProgramBaseName();
    size_t slash = base.find_last_of("\\/");
    if (slash != std::string::npos) base = base.substr(slash + 1);
    size_t dot = base.find('.');
    if (dot != std::string::npos) base = base.substr(0, dot);
    g_baseName = base;
    g_keyPath = "Software\\Quennel\\" + base + "\\1.0";
    g_iniName = base + ".INI";
    // A write of the file cut short (the program killed at its rename) left
    // its temporary file: the program runs once, so nothing else takes it.
    plat::RemoveProfileTemporaries(g_iniName);
    // A file that is there but is not read is said once, with its path and
    // why: its settings take their defaults and no write replaces it.
    std::string path, why;
    if (plat::ProfileFileUnreadable(g_iniName, &path, &why)) {
        const std::string text = "The settings file cannot be read\n" + path + ": " + why +
                                 ".\nThe settings take their defaults.";
        LogErr(text.c_str(), __FILE__, __LINE__);
    }
}

std::string SettingsFilePath() {
    const std::string path = plat::ConfigFolder() + "/" + g_iniName;
    std::string native;
    return plat::ResolvePath(path, plat::Resolve::Create, &native) ? native : path;
}

const std::string& SettingsBaseName() { return g_baseName; }
const std::string& SettingsKeyPath() { return g_keyPath; }
const std::string& SettingsIniName() { return g_iniName; }

int16_t ReadSetting(const char* name, std::string* out) {
    // On this system the store is the profile file whatever the platform.
    SettingsRequest request = OneEntry(kSettingsSection, g_iniName, name, nullptr);
    if (ReadSettings(&request) != 1) return 0;
    *out = request.entries[0].text;
    return 1;
}

int32_t WriteSetting(const char* name, const char* text) {
    SettingsRequest request = OneEntry(kSettingsSection, g_iniName, name, text);
    return WriteSettings(&request) == 1 ? 1 : 0;
}

int32_t ReadSettings(SettingsRequest* request) {
    return request->section.empty() ? RegReadSettings(request) : IniReadSettings(request);
}

int32_t WriteSettings(SettingsRequest* request) {
    return request->section.empty() ? RegWriteSettings(request) : IniWriteSettings(request);
}

int32_t IniReadSettings(SettingsRequest* request) { return ReadEntries(request->section, request); }

int32_t IniWriteSettings(SettingsRequest* request) { return WriteEntries(request->section, request); }

int32_t OpenSettingsKey(SettingsRequest* request) {
    // A key's section comes into being with its first value.
    request->keyOpen = true;
    return plat::ProfileSectionExists(g_iniName, request->storeName) ? 2 : 1;
}

int32_t RegReadSettings(SettingsRequest* request) {
    // A missing key reads as not found and is not created.
    if (!plat::ProfileSectionExists(g_iniName, request->storeName)) return 0;
    request->keyOpen = true;
    int32_t result = RegReadValues(request);
    request->keyOpen = false;
    return result;
}

int32_t RegReadValues(SettingsRequest* request) { return ReadEntries(request->storeName, request); }

int32_t RegWriteSettings(SettingsRequest* request) {
    if (OpenSettingsKey(request) < 0) return 0;
    int32_t result = RegWriteValues(request);
    request->keyOpen = false;
    return result;
}

int32_t RegWriteValues(SettingsRequest* request) { return WriteEntries(request->storeName, request); }

int32_t ReadAppPath() {
    const std::string key = "SOFTWARE\\Quennel\\Tov\\1.0";
    std::string path, value;
    if (ReadValue(key, "AppPath", &path) && ReadValue(key, "INIValue", &value)) {
        g_appPath = path;
        g_appIniValue = std::atoi(value.c_str());
        return 1;
    }
    g_appPath = plat::ProgramFolder() + "/" + plat::ProgramBaseName();
    return 0;
}

const std::string& AppPath() { return g_appPath; }
int32_t AppIniValue() { return g_appIniValue; }

RegEdit* CreateRegEdit(const char* subKey, const char* basePath, int32_t* result) {
    RegEdit* reg = new (std::nothrow) RegEdit();
    if (!reg) {
        LogErr("Failed to Create RegEdit!", __FILE__, __LINE__);
        if (result) *result = 0;
        return nullptr;
    }
    reg->basePath = basePath ? basePath : "";
    reg->fullPath = reg->basePath + (subKey ? subKey : "");
    if (!plat::ProfileSectionExists(g_iniName, reg->fullPath)) {
        LogErr("Failed To Open Registry Entry (Constructor)", __FILE__, __LINE__);
        reg->failed = 1;
        // The key's section is written with its first value.
        LogMsg("Succesfully Created New Registry Key", __FILE__, __LINE__);
    }
    if (result) *result = reg->failed ? reg->failed : 1;
    return reg;
}

int32_t RegEditRead(RegEdit* reg, const char* name, std::string* out) {
    if (!reg || reg->failed) return 0;
    std::string text;
    if (!ReadValue(reg->fullPath, name ? name : "", &text)) return 0;
    reg->text = text;
    reg->valueType = REG_SZ;
    reg->dataSize = int32_t(text.size() + 1);
    *out = text;
    return 1;
}

int32_t RegEditWrite(RegEdit* reg, const char* name, const char* text) {
    if (!reg) return 0;
    std::string value;
    for (const char* p = text ? text : ""; *p; ++p) {
        value += *p;
        if (p[0] == '\\' && p[1] == '\\') ++p;   // a doubled backslash is stored once
    }
    if (!plat::WriteProfileString(g_iniName, reg->fullPath, name ? name : "", Limit(value))) {
        LogWinMsg(__FILE__, __LINE__);
        return 0;
    }
    return 1;
}

void RegEditClose(RegEdit* reg) { delete reg; }

void ResetSettingsForTests() {
    g_baseName = "KEZRel";
    g_keyPath = "Software\\Quennel\\KEZRel\\1.0";
    g_iniName = "KEZRel.INI";
    g_appPath.clear();
    g_appIniValue = 0;
}
KEZ_REGISTER_TEST_RESET(g_settingsResetRegistered, Core, &ResetSettingsForTests);
