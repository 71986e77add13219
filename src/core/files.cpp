// File wrappers over the platform's descriptors.
#include "core/files.h"

#include <bit>
#include <climits>

#include "core/arch.h"
#include "core/dataroot.h"
#include "core/log.h"
#include "core/reports.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace {

// Holds the payload of the last sized file, without its 8-byte head. LoadSizedFile fills it,
// LoadedFileData lends it out and FilesResetForTests empties it. No lock guards it.
std::vector<uint8_t> g_loadArea;

// Turns the callers' origins into the platform's seek origins (0 start, 1 current position, 2
// end). The numbers do not run in step: 2 stays 2, but 3 becomes 1. Anything else gives -1, which
// both seek functions refuse before they touch the file.
int CoreOrigin(int32_t origin) {
    switch (origin) {
        case 1: return 0;
        case 2: return 2;
        case 3: return 1;
        default: return -1;
    }
}

// Builds the value byte by byte, so it works at any alignment and in any machine byte order: 10 27
// 00 00 gives 0x2710, or 10000. Each byte is widened to unsigned first, because a top byte of 128
// or more shifted by 24 would not fit a signed int.
uint32_t ReadLE32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// On a little-endian build the only calls to the two swaps stand in discarded "if constexpr"
// branches, so the attribute keeps the compiler from warning that they are unused.
[[maybe_unused]] uint16_t Swap16(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }
// 0x11223344 becomes 0x44332211: the outer bytes need only a shift, the inner two also a mask.
[[maybe_unused]] uint32_t Swap32(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Moves up to *count bytes with move; *count receives the bytes moved. 0
// only when the system reports a failure (or the count is negative).
template <typename Move>
int16_t Transfer(int32_t* count, Move move) {
    // A negative count never reaches the platform call; it takes the same way out as a failed
    // transfer.
    int64_t n = *count < 0 ? -1 : move(*count);
    *count = n < 0 ? 0 : int32_t(n);
    // A short transfer is a success: asking for 100 bytes with 40 left gives 1 and a count of 40.
    // Callers that need every byte must compare the count themselves, as ReadFileBytesAt and
    // LoadSizedFile do.
    return n < 0 ? 0 : 1;
}

}  // namespace

int16_t CoreFileOpen(const std::string& path, int32_t* handle, int32_t mode) {
    // Recorded before the open is tried, so a failed open leaves its name on record too.
    CoreRecordFileName(path.c_str());
    *handle = kCoreFileNone;
    plat::FileAccess access;
    // Compared as a whole value: the two low bits of 8 are 0, so the switch below would refuse it.
    // Success in this mode also hands out a descriptor that has to be closed.
    if (mode == kFileExists) {
        access = plat::FileAccess::Query;
    } else {
        switch (mode & 3) {
            case 1: access = plat::FileAccess::Read; break;
            case 2:
            // Mode 6 (2 + 4) replaces the file, while 2 or 3 alone writes into the one that
            // exists. Mode 3 gives no read access here, unlike in WinFileOpen.
            case 3: access = (mode & kFileCreate) ? plat::FileAccess::Replace : plat::FileAccess::Write; break;
            default: return 0;
        }
    }
    int fd = plat::FileOpen(path, access);
    if (fd < 0) return 0;
    *handle = fd;
    return 1;
}

int16_t CoreFileSeek(int32_t handle, int32_t offset, int32_t origin) {
    int o = CoreOrigin(origin);
    if (o < 0) return 0;
    return plat::FileSeek(handle, offset, o) < 0 ? 0 : 1;
}

// The result is 0 at the very start of the file as well as on failure, and the position is 0 in
// both cases, so this call cannot tell them apart.
int16_t CoreFileTell(int32_t handle, int32_t* position) {
    int64_t p = plat::FileSeek(handle, 0, 1);
    // Positions past 2147483647 do not fit the 32-bit result and count as a failure.
    if (p < 0 || p > INT32_MAX) {
        *position = 0;
        return 0;
    }
    *position = int32_t(p);
    return p != 0 ? 1 : 0;
}

// Measures by seeking to the end and then rewinds, so the caller's position is lost; call it
// before reading, not in between. An empty file, a failed seek and a file too large all give size
// 0 and result 0.
int16_t CoreFileSize(int32_t handle, int32_t* size) {
    int64_t end = plat::FileSeek(handle, 0, 2);
    plat::FileSeek(handle, 0, 0);
    // A file beyond 2 GB has no size these formats could describe.
    *size = (end < 0 || end > INT32_MAX) ? 0 : int32_t(end);
    return *size != 0 ? 1 : 0;
}

// Unlike CoreFileSize, it keeps an empty file (0) apart from a failure (negative).
int64_t CoreFileSize64(int32_t handle) {
    const int64_t end = plat::FileSeek(handle, 0, 2);
    plat::FileSeek(handle, 0, 0);
    return end;
}

int16_t CoreFileRead(int32_t handle, void* buffer, int32_t* count) {
    return Transfer(count, [&](int32_t n) { return plat::FileRead(handle, buffer, n); });
}

int16_t CoreFileWrite(int32_t handle, const void* buffer, int32_t* count) {
    return Transfer(count, [&](int32_t n) { return plat::FileWrite(handle, buffer, n); });
}

int16_t CoreFileClose(int32_t handle) { return plat::FileClose(handle) ? 1 : 0; }

int16_t CoreFileDelete(const std::string& path) { return plat::FileDelete(path) ? 1 : 0; }

// "C:\data\map.old.dat" splits into "C:", "\data\", "map.old" and ".dat"; joined again in that
// order, the four parts give the path back, which ForceExtension relies on.
int16_t SplitFilePath(const std::string& path, std::string* drive, std::string* folder, std::string* name,
                      std::string* ext) {
    size_t start = 0;
    std::string d;
    if (path.size() >= 2 && path[1] == ':') {
        d = path.substr(0, 2);
        start = 2;
    }
    size_t sep = path.find_last_of("\\/");
    std::string f, leaf;
    // Without a separator after the drive there is no folder: "C:map.dat" gives the drive "C:" and
    // the leaf "map.dat".
    if (sep == std::string::npos || sep < start) {
        leaf = path.substr(start);
    } else {
        f = path.substr(start, sep + 1 - start);
        leaf = path.substr(sep + 1);
    }
    // Only the leaf is searched, so a dot in a folder name is never taken for an extension. A leaf
    // such as ".cfg" has an empty name and is all extension.
    size_t dot = leaf.rfind('.');
    std::string n = dot == std::string::npos ? leaf : leaf.substr(0, dot);
    std::string e = dot == std::string::npos ? std::string() : leaf.substr(dot);
    // Each output may be null when the caller has no use for it. All parts are worked out before
    // the first is stored, so an output may even be the path's own string.
    if (drive) *drive = d;
    if (folder) *folder = f;
    if (name) *name = n;
    if (ext) *ext = e;
    return 1;
}

// ext brings its own dot: "map.dat" with ".bak" becomes "map.bak", but with "bak" it becomes
// "mapbak". A null or empty ext strips the extension.
int16_t ForceExtension(std::string* path, const char* ext) {
    if (!path->empty() && (*path)[0] == '#') return 0;
    std::string drive, folder, name, current;
    SplitFilePath(*path, &drive, &folder, &name, &current);
    std::string wanted = ext ? ext : "";
    if (current != wanted) *path = drive + folder + name + wanted;
    return 1;
}

// 0 stands for a file that does not open, an empty one and one beyond 2 GB alike.
int32_t GetFileSizeByName(const std::string& path) {
    int fd = plat::FileOpen(path, plat::FileAccess::Read);
    if (fd < 0) return 0;
    int64_t end = plat::FileSeek(fd, 0, 2);
    plat::FileClose(fd);
    return (end < 0 || end > INT32_MAX) ? 0 : int32_t(end);
}

// Swapping twice restores the value, so the same call serves after reading a field and before
// writing it.
void FixByteOrder16(uint16_t* value) {
    if constexpr (std::endian::native == std::endian::big) *value = Swap16(*value);
}
void FixByteOrder16(int16_t* value) {
    if constexpr (std::endian::native == std::endian::big) *value = int16_t(Swap16(uint16_t(*value)));
}
void FixByteOrder32(uint32_t* value) {
    if constexpr (std::endian::native == std::endian::big) *value = Swap32(*value);
}
void FixByteOrder32(int32_t* value) {
    if constexpr (std::endian::native == std::endian::big) *value = int32_t(Swap32(uint32_t(*value)));
}

int32_t WinFileOpen(const std::string& path, int32_t mode) {
    CoreRecordFileName(path.c_str());
    plat::FileAccess access;
    // Bit 4 matters only for mode 2; mode 3 keeps the content of an existing file even when the
    // bit is set.
    switch (mode & 3) {
        case 1: access = plat::FileAccess::Read; break;
        case 2: access = (mode & kFileCreate) ? plat::FileAccess::Replace : plat::FileAccess::WriteCreate; break;
        case 3: access = plat::FileAccess::ReadWriteCreate; break;
        default: return kInvalidHandle;
    }
    int fd = plat::FileOpen(path, access);
    return fd < 0 ? kInvalidHandle : fd;
}

int16_t WinFileSeek(int32_t handle, int32_t distance, int32_t* high, int32_t origin) {
    int o = CoreOrigin(origin);
    if (o < 0) return 0;
    // The low half goes through uint32_t so that its top bit is not spread over the high half:
    // high 1 with distance 0 is 4294967296, and high -1 with distance -1 is -1. Without high,
    // distance is a plain signed offset.
    int64_t offset = high ? int64_t((uint64_t(uint32_t(*high)) << 32) | uint32_t(distance)) : int64_t(distance);
    int64_t p = plat::FileSeek(handle, offset, o);
    if (p < 0) return 0;
    if (high) *high = int32_t(uint64_t(p) >> 32);
    return 1;
}

// Without high, a position beyond 4294967295 is refused rather than cut short. On failure position
// is left as it was, while high has already been set to 0.
int16_t WinFileTell(int32_t handle, uint32_t* position, int32_t* high) {
    if (high) *high = 0;
    int64_t p = plat::FileSeek(handle, 0, 1);
    if (p < 0 || (!high && p > int64_t(UINT32_MAX))) return 0;
    *position = uint32_t(uint64_t(p));
    if (high) *high = int32_t(uint64_t(p) >> 32);
    return 1;
}

int16_t WinFileSize(int32_t handle, uint32_t* size, uint32_t* high) {
    int64_t here = plat::FileSeek(handle, 0, 1);
    int64_t end = plat::FileSeek(handle, 0, 2);
    // Puts the position back where it was, so a caller may ask for the size in the middle of
    // reading; CoreFileSize rewinds instead.
    if (here >= 0) plat::FileSeek(handle, here, 0);
    if (here < 0 || end < 0 || (!high && end > int64_t(UINT32_MAX))) return 0;
    *size = uint32_t(uint64_t(end));
    if (high) *high = uint32_t(uint64_t(end) >> 32);
    return 1;
}

// At the end of the file this still succeeds, with a count of 0; only a failed read returns 0.
int16_t WinFileRead(int32_t handle, void* buffer, uint32_t* count) {
    int64_t n = plat::FileRead(handle, buffer, *count);
    if (n < 0) {
        *count = 0;
        return 0;
    }
    *count = uint32_t(n);
    return 1;
}

int16_t WinFileWrite(int32_t handle, const void* buffer, uint32_t* count) {
    int64_t n = plat::FileWrite(handle, buffer, *count);
    if (n < 0) {
        *count = 0;
        return 0;
    }
    *count = uint32_t(n);
    return 1;
}

int16_t WinFileClose(int32_t handle) { return plat::FileClose(handle) ? 1 : 0; }

int16_t ReadFileBytesAt(const std::string& path, void* buffer, int32_t offset, int32_t count) {
    if (offset < 0 || count < 0) return 0;
    int32_t h;
    if (!CoreFileOpen(path, &h, kFileRead)) return 0;
    int32_t size = 0;
    // The result is ignored on purpose of the test below: an empty file gives 0 here, yet reading
    // 0 bytes at offset 0 of it is a valid request.
    CoreFileSize(h, &size);
    int32_t got = count;
    // The size is checked first because a seek past the end need not fail. A range that starts
    // inside the file but runs over its end is caught by the count: offset 90, count 20 in a
    // 100-byte file moves only 10.
    bool ok = size >= offset && CoreFileSeek(h, offset, 1) && CoreFileRead(h, buffer, &got) && got == count;
    CoreFileClose(h);
    return ok ? 1 : 0;
}

int16_t WriteBufferToFile(const std::string& path, const void* buffer, int32_t count) {
    int32_t h;
    if (!CoreFileOpen(path, &h, kFileWrite | kFileCreate)) return 0;
    int32_t written = count;
    bool ok = CoreFileWrite(h, buffer, &written) && written == count;
    if (!ok) {
        // Closing would let the incomplete file take the old one's place, so a failed write
        // abandons the handle. After a full write the close still decides the result.
        plat::FileAbandon(h);
        return 0;
    }
    return CoreFileClose(h);
}

int16_t LoadSizedFile(const std::string& path) {
    int32_t h;
    if (!CoreFileOpen(path, &h, kFileRead)) {
        CoreMessageBoxTyped(("Could Not Load File " + ArchShownPath(path)).c_str(), "", kBoxFatal);
        return 0;
    }
    const std::string readError = "Could not Read File " + ArchShownPath(path);
    int32_t fileSize = 0;
    // Must come before the head is read, since it rewinds the file.
    CoreFileSize(h, &fileSize);
    uint8_t head[8];
    int32_t n = 8;
    if (!CoreFileRead(h, head, &n) || n != 8) {
        CoreFileClose(h);
        CoreMessageBoxTyped(readError.c_str(), "", kBoxFatal);
        return 0;
    }
    // The length word is checked against the file and the load area before
    // anything is read with it.
    uint32_t length = ReadLE32(head + 4);
    // The 8 bytes taken off are the head already read: a 108-byte file may claim at most 100. The
    // sum is done in 64 bits so that a size of 0, as given for a file beyond 2 GB, makes the limit
    // -8 and refuses every length.
    if (length > kLoadAreaSize || int64_t(length) > int64_t(fileSize) - 8) {
        CoreFileClose(h);
        CoreMessageBoxTyped(readError.c_str(), "", kBoxFatal);
        return 0;
    }
    // From here the previous file's bytes are gone. The failures above leave the load area as it
    // was, and a failure below empties it.
    g_loadArea.assign(length, 0);
    n = int32_t(length);
    if (!CoreFileRead(h, g_loadArea.data(), &n) || n != int32_t(length)) {
        CoreFileClose(h);
        g_loadArea.clear();
        CoreMessageBoxTyped(readError.c_str(), "", kBoxFatal);
        return 0;
    }
    CoreFileClose(h);
    return 1;
}

// No separator is added between the parts, so the data directory has to end with its own.
int16_t LoadVlaFile(const char* name) {
    std::string path = g_DataDrivePrefix[1] + g_DataDirectory + "wav\\" + (name ? name : "") + ".vla";
    return LoadSizedFile(path);
}

// Returns the load area itself, not a copy: the next load or reset changes what the caller sees
// and can invalidate pointers into it.
const std::vector<uint8_t>& LoadedFileData() { return g_loadArea; }

int16_t LocateFileOnAnyDrive(std::string* path) {
    auto opens = [](const std::string& candidate) {
        int fd = plat::FileOpen(candidate, plat::FileAccess::Read);
        if (fd < 0) return false;
        plat::FileClose(fd);
        return true;
    };
    // The path as given wins, then the current data drive, then C: to Z: in order. The path is
    // changed only when a candidate opens; if none does, it stays as passed.
    if (opens(*path)) return 1;
    if (g_DataDriveLetter && opens(g_DataDrivePrefix[0] + *path)) {
        *path = g_DataDrivePrefix[0] + *path;
        return 1;
    }
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        std::string candidate = std::string(1, letter) + ":" + *path;
        if (opens(candidate)) {
            // The drive that holds it becomes the data drive.
            g_DataDriveLetter = letter;
            *path = candidate;
            return 1;
        }
    }
    return 0;
}

int16_t WinFileReadLine(int32_t handle, char* buffer, int32_t* length) {
    int32_t limit = *length;
    int32_t n = 0;
    bool any = false;
    for (;;) {
        // A full buffer also ends the read; the rest of the line stays in the file for the next
        // call.
        if (n >= limit) break;
        char c;
        int64_t got = plat::FileRead(handle, &c, 1);
        if (got < 0) {
            buffer[0] = '\0';
            *length = 0;
            return 0;
        }
        if (got == 0) break;
        // Tells a blank line from the end of the file: both store nothing, but the blank line had
        // a byte to read and returns 1.
        any = true;
        if (c == '\r') {
            char next;
            // The byte after a carriage return has to be read to be known. If it is not a line
            // feed it belongs to the next line, so the position steps back by one; at the end of
            // the file there is nothing to give back.
            if (plat::FileRead(handle, &next, 1) == 1 && next != '\n') plat::FileSeek(handle, -1, 1);
            break;
        }
        if (c == '\n' || c == 26) break;
        buffer[n++] = c;
    }
    buffer[n] = '\0';
    *length = n;
    return any ? 1 : 0;
}

// With ask 0 the file is deleted without a question. A refusal and a failed deletion both return
// 0.
int32_t WinFileDeleteConfirm(const std::string& path, int16_t ask) {
    if (ask) {
        int answer = plat::MessageBox("Do you really want to delete\n" + path, "Confirm File Delete",
                                      plat::MB_YESNO | plat::MB_ICONERROR);
        if (answer == plat::IDNO) return 0;
    }
    return plat::FileDelete(path) ? 1 : 0;
}

namespace {
// Why the last open of this thread failed, in the words a message gives.
thread_local std::string t_openWhy;
}  // namespace

// The stream comes back at its start and belongs to the caller, who closes it; each refusal after
// the open closes it here. The stored reason is not cleared on success, so it means something only
// after a null result.
std::FILE* CoreOpenTextFile(const std::string& path) {
    // Refuses a folder, a FIFO or a device: only a regular file is read.
    std::FILE* f = plat::FileOpenStream(path);
    if (!f) {
        t_openWhy = plat::FileErrorText();
        return nullptr;
    }
    // A text data file far larger than any real one (a damaged disk, a file
    // padded with zeros) would be read line by line for minutes: refused.
    long size = -1;
    // The size stays -1 when either the seek or the tell fails, which the next test refuses.
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    if (size < 0 || size > kMaxTextFileBytes || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        t_openWhy = size < 0 ? std::string("its size cannot be told")
                             : "it holds " + std::to_string(size) + " bytes, more than the " +
                                   std::to_string(kMaxTextFileBytes) + " a text data file may hold";
        return nullptr;
    }
    if (!TextFileIsText(f, &t_openWhy)) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

namespace {
// Control characters other than tab, line ends, form feed and the old
// end-of-file mark are in no text; nor is a run of 16 bytes above 127, which
// no text of this system holds (its 8-bit texts have a letter with an accent
// here and there, and words end in blanks): a file of zeros, of random
// bytes, or whose first bytes were inverted, is refused rather than read as
// lines of nonsense. Fed one byte at a time.
class TextCheck {
public:
    // Takes byte values from 0 to 255. Once a problem is found it is never cleared, so every later
    // call returns false too.
    bool Take(int c) {
        if (c < 0x20 ? !(c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0x1A) : c == 0x7F)
            problem_ = "byte " + std::to_string(c) + " in line " + std::to_string(line_);
        // Any byte below 0x80 breaks the run: 15 high bytes and a blank pass, a 16th in a row does
        // not.
        highRun_ = c >= 0x80 ? highRun_ + 1 : 0;
        if (highRun_ == kLongestHighRun) problem_ = "line " + std::to_string(line_);
        // Counted after the checks, so a problem is reported in the line that holds the byte.
        if (c == '\n') ++line_;
        return problem_.empty();
    }
    std::string Why() const { return "not text (" + problem_ + ")"; }

private:
    static constexpr int kLongestHighRun = 16;
    int line_ = 1, highRun_ = 0;
    std::string problem_;
};
}  // namespace

bool TextFileIsText(std::FILE* f, std::string* why) {
    TextCheck check;
    bool text = true;
    for (int c; text && (c = std::getc(f)) != EOF;) text = check.Take(c);
    // getc returns EOF for a read error as well as for the end, so the error flag decides. The
    // rewind is done for refused files too, and an empty file counts as text.
    if (std::ferror(f) || std::fseek(f, 0, SEEK_SET) != 0) {
        *why = "it cannot be read";
        return false;
    }
    if (!text) *why = check.Why();
    return text;
}

bool TextBytesAreText(const char* bytes, size_t size, std::string* why) {
    TextCheck check;
    // Each char is converted to uint8_t for Take: where char is signed, 0xE9 would arrive as -23
    // and be refused as a control character.
    for (size_t i = 0; i < size; ++i)
        if (!check.Take(uint8_t(bytes[i]))) {
            *why = check.Why();
            return false;
        }
    return true;
}

const std::string& CoreOpenFailure() { return t_openWhy; }

void FilesResetForTests() { g_loadArea.clear(); }
KEZ_REGISTER_TEST_RESET(g_filesResetRegistered, Core, &FilesResetForTests);
