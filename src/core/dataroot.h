// The data root and its data folders, and the file search over the drive
// table that finds the root and fills the game's file lists.
#pragma once
#include <cstdint>
#include <string>

// ---- Data root ------------------------------------------------------------------
extern char g_DataDriveLetter;             // 0 until FindDataRoot succeeds
extern std::string g_DataDrivePrefix[5];   // "X:" once patched, empty before
extern std::string g_DataDirectory;        // "\tarrow\": leading and trailing backslash

// Paths longer than this are refused rather than cut.
constexpr size_t kMaxPathLength = 4095;

// The folder of a DataFolder code, null when the code adds none.
const char* DataFolderName(int16_t code);

// Searches every CD-ROM drive, then every fixed drive, for name + extension;
// the first hit becomes the data root. path receives the found file.
int16_t FindDataRoot(std::string* path, int unused, const char* extension, const char* name);
// Turns a data-file name into the full path of the first copy found (below
// the start directory, on the data drive, below the current directory);
// leaves the name alone and returns 0 when there is none or the name is not
// a safe relative name.
[[nodiscard]] int16_t MakeDataPath(std::string* name, int16_t code);
// Why the last MakeDataPath that returned 0 did so, in words: what stands
// at the data root's place ("No such file or directory", "Is a directory",
// "not a regular file", "Too many levels of symbolic links"), or why the
// name was refused.
const std::string& DataPathProblem();

// A data file looked up as MakeDataPath does. Its path is the full path of
// the copy found, or empty when the name was refused or nothing was found:
// an empty path opens nothing, so a file missing from the data root is never
// read from wherever the bare name happens to lead (the current folder).
// name() is the name asked for, for messages.
class DataFile {
public:
    DataFile(std::string name, int16_t code);
    // A file at a path the program holds already (one found before, or one
    // a person chose): its refusals name it as the others do.
    static DataFile At(const std::string& path);
    bool found() const { return !path_.empty(); }
    // Not found, and nothing at all stands where it was looked for.
    bool missing() const { return missing_; }
    const std::string& path() const { return path_; }
    const std::string& name() const { return name_; }
    // Why it cannot be used: what stands where it was looked for ("No such
    // file or directory", "Is a directory", "not a regular file", "Too many
    // levels of symbolic links"), or what its reader found wrong (Refuse).
    const std::string& why() const { return why_; }
    // "<name>: <why>" when it cannot be used; empty else.
    const std::string& problem() const { return problem_; }
    // The file as a user finds it on this machine: the copy found, else the
    // place where the search found something that cannot be read, else the
    // data root's place for it. For messages: the system's own paths
    // ("C:\tarrow\Data\...") exist nowhere here.
    std::string shown() const;
    // What a loader opens: the copy found, else the place where it was
    // looked for, whose opening then fails for the reason the search found.
    const std::string& where() const { return found() ? path_ : place_; }
    // "<shown>: <why>": the line that every refusal of the file holds.
    std::string Refusal() const;
    // Its reader found it unusable, for this reason.
    void Refuse(const std::string& why);

private:
    DataFile() = default;
    std::string name_;
    std::string path_;
    std::string why_;
    std::string problem_;
    std::string place_;   // where it was looked for, as the system names it
    bool missing_ = false;
};
int16_t LocateDataFile(std::string* path);
int16_t MakeFolderPath(std::string* out, int16_t code, int16_t onDataDrive);
void PatchDataDriveLetter(uint16_t prefixes);

// ---- Drive table and search -----------------------------------------------------------
constexpr int kDriveTableSize = 26;
struct DriveEntry {
    std::string root;    // "X:\", empty when unused
    int32_t type = -1;
};
const DriveEntry* DriveTable();   // kDriveTableSize entries
void EnumDrives();
void ResetDriveTable();

constexpr int32_t kMaxFoundFiles = 1000;
void ResetSearchResults();
// Any of name, extension and folder may be null (not given); type -1 is any
// drive type; allDrives 0 stops after the first drive searched.
void SearchDrives(const char* name, const char* extension, const char* folder, int16_t type, int16_t allDrives);
void SearchTree(const char* root, int16_t recurse, int16_t useExtension, const char* extension, int16_t useFolder,
                const char* folder, int16_t useName, const char* name);
int16_t SearchDirectory(const char* folder, const char* extension, const char* name, const char* root);
// The n-th (1-based) recorded path.
int32_t GetFoundFile(std::string* out, int32_t n);
// Sorts the recorded paths in any letter case; each keeps its spelling.
void SortSearchResults();
int32_t FoundFileCount();
int16_t FoundFlag();

// The walk below a drive root goes at most this many folders deep and looks
// at no more than this many entries; it never follows a link.
constexpr int kMaxSearchDepth = 6;
constexpr int kMaxSearchEntries = 50000;

void ResetDataRootForTests();
