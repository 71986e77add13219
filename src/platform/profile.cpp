// Profile files ("INI" files) in the user's configuration folder: sections in
// brackets, key=value lines, ";" comment lines, names in any letter case.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "platform/files.h"
#include "platform/platform.h"

namespace plat {
namespace {

// Carriage returns count as blanks: a line that ends in more than one (an
// editor's doubled line end) would otherwise keep one in its value, and the
// next write, which ends every line with one line feed, would take it away
// and change a setting no one wrote.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::string ProfilePath(const std::string& fileName) { return ConfigFolder() + "/" + fileName; }

// A settings file larger than this is refused rather than read in part.
constexpr size_t kMaxProfileBytes = size_t(64) << 20;

enum class ReadResult { Missing, Read, Failed };

// The last file read, kept while it stays as it was: start-up asks for one
// key at a time, and each would read the whole file again.
struct ReadCache {
    std::mutex mutex;
    std::string native;
    struct stat st {};
    ReadResult result = ReadResult::Missing;
    std::vector<std::string> lines;
    std::string tail;
    std::string why;   // why a file that is there was not read
};
ReadCache& Cache() {
    static ReadCache* c = new ReadCache();
    return *c;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Whether the bytes are text a person wrote in UTF-8: no control byte but
// tab and the line ends, and every byte above 127 in a whole UTF-8
// sequence. Else why not.
bool IsUtf8Text(const std::string& text, std::string* why) {
    for (size_t i = 0; i < text.size();) {
        const uint8_t c = uint8_t(text[i]);
        if (c < 0x80) {
            if (c < 0x20 ? !(c == '\t' || c == '\n' || c == '\r') : c == 0x7F) {
                *why = "not a text file (byte " + std::to_string(c) + " at " + std::to_string(i) + ")";
                return false;
            }
            ++i;
            continue;
        }
        const size_t extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
        bool whole = extra > 0 && c >= 0xC2 && i + extra < text.size();
        for (size_t k = 1; whole && k <= extra; ++k) whole = (uint8_t(text[i + k]) & 0xC0) == 0x80;
        if (!whole) {
            *why = "not UTF-8 text (byte " + std::to_string(c) + " at " + std::to_string(i) + ")";
            return false;
        }
        i += 1 + extra;
    }
    return true;
}

// The lines of the file up to a ^Z byte, without their line ends; the rest
// from the ^Z on (kept as it is when the file is written again) in tail.
// Failed (and why) when it is there but cannot be read whole, or is no
// UTF-8 text.
ReadResult ReadText(const std::string& path, std::vector<std::string>* lines, std::string* tail, std::string* why) {
    int fd = FileOpen(path, FileAccess::Read);
    if (fd < 0) {
        *why = FileErrorText();
        return ReadResult::Failed;
    }
    std::string text;
    char buf[4096];
    bool whole = false;
    for (;;) {
        int64_t n = FileRead(fd, buf, sizeof(buf));
        if (n < 0) {
            *why = FileErrorText();
            break;
        }
        if (n == 0) {
            whole = true;
            break;
        }
        text.append(buf, size_t(n));
        if (text.size() > kMaxProfileBytes) {
            *why = "larger than 64 MB";
            break;
        }
    }
    FileClose(fd);
    if (!whole) return ReadResult::Failed;
    size_t eof = text.find('\x1A');
    if (eof != std::string::npos) {
        tail->assign(text, eof, std::string::npos);
        text.resize(eof);
    }
    if (!IsUtf8Text(text, why)) return ReadResult::Failed;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(pos, nl - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines->push_back(line);
        pos = nl + 1;
    }
    return ReadResult::Read;
}

ReadResult ReadLines(const std::string& path, std::vector<std::string>* lines, std::string* tail = nullptr,
                     std::string* why = nullptr) {
    lines->clear();
    if (tail) tail->clear();
    std::string ignored;
    if (!why) why = &ignored;
    std::string native;
    if (!ResolvePath(path, Resolve::Existing, &native)) return ReadResult::Missing;
    ReadCache& c = Cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    struct stat st {};
    const bool known = stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (known && size_t(st.st_size) > kMaxProfileBytes) {
        // Not read at all: the settings keep their defaults.
        *why = "larger than 64 MB";
        return ReadResult::Failed;
    }
    if (known && c.native == native && SameFile(c.st, st)) {
        if (c.result == ReadResult::Read) {
            *lines = c.lines;
            if (tail) *tail = c.tail;
        }
        *why = c.why;
        return c.result;
    }
    std::vector<std::string> read;
    std::string readTail;
    const ReadResult result = ReadText(path, &read, &readTail, why);
    // Kept only when it was last changed a while ago: a file rewritten in
    // place with the same size within the file system's clock tick would
    // look unchanged.
    c.native.clear();
    if (known && time(nullptr) - st.st_mtim.tv_sec >= 2) {
        c.native = native;
        c.st = st;
        c.result = result;
        c.lines = read;
        c.tail = readTail;
        c.why = *why;
    }
    if (result == ReadResult::Read) {
        *lines = std::move(read);
        if (tail) *tail = std::move(readTail);
    }
    return result;
}

void ForgetRead() {
    ReadCache& c = Cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.native.clear();
}

void ResetProfileForTests() {
    ReadCache& c = Cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.native.clear();
    c.lines.clear();
    c.tail.clear();
    c.why.clear();
}

bool IsSection(const std::string& line, std::string* name) {
    std::string t = Trim(line);
    if (t.size() < 2 || t[0] != '[') return false;
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    *name = Trim(t.substr(1, close - 1));
    return true;
}

bool IsKey(const std::string& line, std::string* key, std::string* value) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    *key = Trim(t.substr(0, eq));
    std::string v = Trim(t.substr(eq + 1));
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
    *value = v;
    return true;
}

bool MakeFolders(const std::string& folder) {
    struct stat st;
    if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace
KEZ_REGISTER_TEST_RESET(g_profileResetRegistered, Platform, &ResetProfileForTests);

std::string ConfigFolder() {
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && x[0] == '/') return x;
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config";
    if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return std::string(pw->pw_dir) + "/.config";
    return "/tmp";
}

bool ReadProfileString(const std::string& fileName, const std::string& section, const std::string& key,
                       std::string* value) {
    std::vector<std::string> lines;
    if (ReadLines(ProfilePath(fileName), &lines) != ReadResult::Read) return false;
    bool inSection = false;
    for (const std::string& line : lines) {
        std::string name, k, v;
        if (IsSection(line, &name)) {
            inSection = NamesEqualIgnoreCase(name, section);
        } else if (inSection && IsKey(line, &k, &v) && NamesEqualIgnoreCase(k, key)) {
            *value = v;
            return true;
        }
    }
    return false;
}

bool ProfileFileUnreadable(const std::string& fileName, std::string* path, std::string* why) {
    std::vector<std::string> lines;
    const std::string systemPath = ProfilePath(fileName);
    if (ReadLines(systemPath, &lines, nullptr, why) != ReadResult::Failed) return false;
    std::string native;
    *path = ResolvePath(systemPath, Resolve::Existing, &native) ? native : systemPath;
    return true;
}

int RemoveProfileTemporaries(const std::string& fileName) {
    return RemoveLeftoverTemporaries(ProfilePath(fileName));
}

bool ProfileSectionExists(const std::string& fileName, const std::string& section) {
    std::vector<std::string> lines;
    if (ReadLines(ProfilePath(fileName), &lines) != ReadResult::Read) return false;
    for (const std::string& line : lines) {
        std::string name;
        if (IsSection(line, &name) && NamesEqualIgnoreCase(name, section)) return true;
    }
    return false;
}

bool WriteProfileString(const std::string& fileName, const std::string& section, const std::string& key,
                        const std::string& value) {
    // A line end or a bracket would change the file's structure; a ^Z would
    // end what the readers take of the file there.
    for (const std::string* s : {&section, &key, &value})
        if (s->find_first_of("\r\n\x1a") != std::string::npos) return false;
    if (key.empty() || key.find('=') != std::string::npos || Trim(key) != key || key[0] == '[' || key[0] == ';')
        return false;
    if (section.find(']') != std::string::npos) return false;
    // A name or value that is no UTF-8 text would leave a file that no
    // reader takes, every other setting in it lost with it.
    std::string notText;
    for (const std::string* s : {&section, &key, &value})
        if (!IsUtf8Text(*s, &notText)) return false;

    // The file is rewritten whole, so it must have been read whole: a file
    // that cannot be is left alone and the write fails.
    std::vector<std::string> lines;
    std::string tail;
    if (ReadLines(ProfilePath(fileName), &lines, &tail) == ReadResult::Failed) return false;
    std::string entry = key + "=" + value;
    int sectionLine = -1, keyLine = -1, lastInSection = -1;
    std::string keyAsWritten = key;
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name, k, v;
        if (IsSection(lines[i], &name)) {
            inSection = NamesEqualIgnoreCase(name, section);
            if (inSection && sectionLine < 0) {
                sectionLine = int(i);
                lastInSection = int(i);
            }
            continue;
        }
        if (inSection && int(i) > sectionLine && sectionLine >= 0) {
            if (!Trim(lines[i]).empty()) lastInSection = int(i);
            if (keyLine < 0 && IsKey(lines[i], &k, &v) && NamesEqualIgnoreCase(k, key)) {
                keyLine = int(i);
                keyAsWritten = k;
            }
        }
    }
    if (keyLine >= 0) {
        lines[size_t(keyLine)] = keyAsWritten + "=" + value;   // the key keeps its spelling
    } else if (sectionLine >= 0) {
        lines.insert(lines.begin() + lastInSection + 1, entry);
    } else {
        if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back("");
        lines.push_back("[" + section + "]");
        lines.push_back(entry);
    }

    if (!MakeFolders(ConfigFolder())) return false;
    ForgetRead();
    int fd = FileOpen(ProfilePath(fileName), FileAccess::Replace);
    if (fd < 0) return false;
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    text += tail;
    if (FileWrite(fd, text.data(), int64_t(text.size())) != int64_t(text.size())) {
        FileAbandon(fd);
        return false;
    }
    return FileClose(fd);
}

}  // namespace plat
