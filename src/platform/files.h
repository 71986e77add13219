// Files, drives and the settings file of the platform layer.
//
// The system names files the way its data and code always have: folders
// separated by "\" (or "/"), optionally behind a drive prefix "X:" that names
// an entry of the drive table. Every such name goes through one resolver that
// finds each component on disk whatever its letter case, so "KEZ.OPT",
// "kez.OPT" and "Kez.opt" are one file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace plat {

// ---- Resolver -------------------------------------------------------------
enum class Resolve {
    Existing,   // every component must exist
    Create,     // every folder must exist; the last component may be new
};
// Maps a system path to the path on disk. A drive prefix is replaced by the
// drive's folder; each component matches case-insensitively and keeps the
// spelling on disk. A new last component (Create) keeps the spelling asked
// for, unless an entry of that name in another case exists, which is used.
// False when a component is missing or the drive is unknown.
bool ResolvePath(const std::string& systemPath, Resolve how, std::string* native);

// A name that comes from a data file or from a user (a map, set or save name):
// refused when absolute, with a drive prefix, or with a ".." component.
bool IsSafeRelativeName(const std::string& name);

// Case-insensitive comparison of two names (ASCII letters fold, other bytes
// compare as they are).
bool NamesEqualIgnoreCase(const std::string& a, const std::string& b);

// ---- Files ----------------------------------------------------------------
enum class FileAccess {
    Read,              // an existing regular file, read only; never creates
    Write,             // an existing file, written in place
    ReadWrite,         // an existing file, read and written in place
    ReadWriteCreate,   // read and written in place; created empty when missing
    WriteCreate,       // written in place; created empty when missing
    Replace,           // new content: written to a temporary file in the same
                       // folder, renamed over the old file by a successful close
    Query,             // only tests that the file exists
};
// Opens a file; the descriptor (0 or more), or -1.
int FileOpen(const std::string& systemPath, FileAccess access);
// Closes. For a Replace file the new content takes the old file's place only
// when every write and the close succeeded; otherwise the temporary file goes
// and the old file stays. False on any failure.
bool FileClose(int fd);
// Closes a Replace file without keeping what was written.
void FileAbandon(int fd);
// A Replace write of a file named leaf writes ".<leaf>.XXXXXX" beside it
// (six letters and digits of its own; the leaf in any case): only a write
// that was cut short (the process killed, the machine off) leaves one.
bool IsReplaceTemporaryOf(const std::string& entry, const std::string& leaf);
// Removes what cut-short Replace writes of the file left beside it; the
// program runs once, so none of them is still being written. The number
// removed.
int RemoveLeftoverTemporaries(const std::string& systemPath);
// The process ends: the Replace writes still open are given up, their
// temporary files removed (ExitProcess does this).
void RemoveUnfinishedWrites();
// Puts what was written on the disk. A Replace file's close then moves it
// into place without syncing it again, unless more was written since.
// False on failure (a Replace file's close then keeps the old file).
bool FileSync(int fd);
// Origin 0 from the start, 1 from the current position, 2 from the end. The
// new position, or -1.
int64_t FileSeek(int fd, int64_t offset, int origin);
// Bytes moved (a short count at the end of a file), or -1 on failure.
int64_t FileRead(int fd, void* buffer, int64_t count);
int64_t FileWrite(int fd, const void* buffer, int64_t count);
bool FileDelete(const std::string& systemPath);
// Moves a file over another name in the same file system, replacing a file
// there in one step. False when either name does not resolve or the move fails.
bool FileRename(const std::string& fromPath, const std::string& toPath);
bool MakeDirectory(const std::string& systemPath);
bool FileExists(const std::string& systemPath);   // a file or a folder
// A file whose bytes can be read as a whole: a regular file, or a link that
// leads to one. A folder, a FIFO, a device or a dangling link is not. Looks
// without opening, so a FIFO never holds the caller.
bool IsPlainFile(const std::string& systemPath);

// The whole of a regular file of 1 to maxBytes bytes; false (and out
// empty) for any other file or a failed read.
bool ReadPlainFile(const std::string& systemPath, int64_t maxBytes, std::vector<uint8_t>* out);

// A file name as the programs' 8-bit texts show it: the system spells names
// in UTF-8, the fonts and lists hold Latin-1. A letter beyond Latin-1 shows
// as '?'; a name that is not UTF-8 (written under an 8-bit locale) is shown
// byte for byte. For showing only: files are opened by their own name.
std::string ShownFileName(const std::string& name);

// What a file is on disk (its device and inode): the same for every name
// that reaches it, through a link, another drive or a second mount of its
// folder. False when the name does not resolve.
struct FileId {
    uint64_t device = 0, inode = 0;
    bool operator==(const FileId&) const = default;
};
bool GetFileId(const std::string& systemPath, FileId* out);

struct DirEntry {
    std::string name;          // as spelt on disk
    bool directory = false;    // a real folder (a link to one is not)
    bool link = false;
};
// The entries of a folder except "." and "..", sorted by name. False when the
// folder cannot be listed.
bool ListDirectory(const std::string& systemPath, std::vector<DirEntry>* out);

// Tests: every write fails once this many more bytes were written (-1: never).
void FailWritesAfter(int64_t bytes);
// Tests: after this many more renames (a file moved, or a replaced file put
// in place) the files stand still as when the process is killed: no rename,
// deletion, new folder or new file any more, and temporary files stay
// (-1: never).
void StopFileChangesAfterRenames(int64_t renames);

// Why the last file operation of this thread that failed did so, in words
// ("No space left on device", "not a regular file").
std::string FileErrorText();

// A read-only stdio stream on an existing regular file (opened as
// FileAccess::Read opens), or null.
std::FILE* FileOpenStream(const std::string& systemPath);
// A stdio stream that writes a regular file (emptied, or added to with
// append), made when missing. A link, a FIFO, a folder or a device is
// refused without being followed, waited on or changed: null, and
// FileErrorText says why.
std::FILE* FileOpenWriteStream(const std::string& systemPath, bool append);

// ---- Drives ---------------------------------------------------------------
constexpr int32_t DRIVE_FIXED = 3;
constexpr int32_t DRIVE_CDROM = 5;
struct Drive {
    char letter = 0;       // 'C' onwards
    std::string folder;    // the folder that stands for the drive's root
    int32_t type = 0;      // DRIVE_FIXED or DRIVE_CDROM
};
// Rebuilds the drive table: as fixed drives the program's folder and the
// current directory, then as CD-ROM drives the folders of KEZ_CDROM
// (colon-separated; set but empty: none), or else the mount points below
// /media, /run/media and /mnt. Letters are given in that order from C.
const std::vector<Drive>& EnumerateDrives();
const std::vector<Drive>& Drives();
// Tests: use these folders as the fixed drives (nullptr: the default ones).
void SetFixedDrivesForTests(const std::vector<std::string>* folders);

// ---- Settings file ----------------------------------------------------------
// A profile file in the user's configuration folder ($XDG_CONFIG_HOME, else
// ~/.config), found by name whatever its case.
std::string ConfigFolder();
// Reads key from [section]; sections and keys match in any case. False when
// the file, the section or the key is missing. Never creates anything.
bool ReadProfileString(const std::string& fileName, const std::string& section, const std::string& key,
                       std::string* value);
// Writes key = value into [section], keeping the rest of the file; the file
// is replaced as a whole.
bool WriteProfileString(const std::string& fileName, const std::string& section, const std::string& key,
                        const std::string& value);
bool ProfileSectionExists(const std::string& fileName, const std::string& section);
// Whether the profile file is there but is not read (a folder, a FIFO, a
// link loop, larger than 64 MB, not UTF-8 text): its path as it lies and why.
// Its settings then read as not found and no write replaces it.
bool ProfileFileUnreadable(const std::string& fileName, std::string* path, std::string* why);
// Removes what writes of the profile file cut short left beside it (as
// RemoveLeftoverTemporaries); the number removed.
int RemoveProfileTemporaries(const std::string& fileName);

// Resets the file, drive and settings state (tests).
void ResetFilesForTests();

}  // namespace plat
