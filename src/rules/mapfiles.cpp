// Map files, saved games and their companion mission texts.
//
// A load reads the whole body into memory and has it checked before the
// engine is reset, so a short, damaged or hostile file changes nothing. A
// save writes the companion, then the binary file, whole under staged names
// and only then moves them into place, the binary file last; a save
// interrupted at any moment is finished or undone before the next load or
// save, so a map and its text always come from the same save.
#include "rules/mapfiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/arch.h"
#include "core/chance_shown.h"
#include "core/core.h"
#include "core/dataroot.h"
#include "core/display.h"
#include "core/files.h"
#include "core/log.h"
#include "core/reports.h"
#include "core/texts.h"
#include "display/ports.h"
#include "map/cells.h"
#include "map/engine_reset.h"
#include "map/map_body.h"
#include "map/upward.h"
#include "map/tokens.h"
#include "map/view.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "rules/rules.h"
#include "rules/upward.h"
#include "startup/options.h"

MissionTextFile g_MissionText;

namespace {

constexpr char kMapTag[8] = {'T', 'O', 'V', '_', 'M', 'A', 'P', 0};
constexpr char kSaveTag[8] = {'T', 'O', 'V', '_', 'S', 'A', 'V', 0};
constexpr int16_t kFolderSets = 13;

std::string Text(int16_t n) { return TextLine(n); }

std::string Formatted(int16_t n, std::initializer_list<TextArg> args) {
    std::string out;
    FormatText(&out, Text(n).c_str(), args);
    return out;
}

void PutHeader(std::vector<uint8_t>* out, int16_t version, const char* tag) {
    out->push_back(uint8_t(version & 0xFF));
    out->push_back(uint8_t((uint16_t(version) >> 8) & 0xFF));
    out->insert(out->end(), tag, tag + 8);
}

// The tag as a report can show it: printable characters up to the first
// zero, anything else escaped.
std::string ShownTag(const uint8_t* tag) {
    std::string s;
    for (int i = 0; i < 8 && tag[i]; ++i) {
        if (tag[i] >= 32 && tag[i] < 127) {
            s += char(tag[i]);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", tag[i]);
            s += buf;
        }
    }
    return s;
}

// Texts go on one line each: a line break inside one would shift every
// later line when it is read back.
std::string OneLine(const std::string& text, size_t limit) {
    std::string s = text.substr(0, limit);
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

// A number line: the whole text a decimal number within 16 bits, else 0.
int16_t ParseShort(const char* text) {
    if (!text) return 0;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || v < INT16_MIN || v > INT16_MAX) return 0;
    return int16_t(v);
}

// Writes text through a temporary file; the fd stays open (the caller
// closes or abandons it). -1 when the file cannot be created or written.
int OpenCompanion(const std::string& path, const std::string& text) {
    const int fd = plat::FileOpen(path, plat::FileAccess::Replace);
    if (fd < 0) return -1;
    if (plat::FileWrite(fd, text.data(), int64_t(text.size())) != int64_t(text.size())) {
        plat::FileAbandon(fd);
        return -1;
    }
    return fd;
}

// The binary file and its companion, written whole under their staged
// names, the companion first. 1, or -1 with the old files left and nothing
// staged. A failure is told once: a companion that cannot be written as the
// file toldAs (the one the user chose and knows), the binary file as itself.
int16_t WriteStagedPair(const std::string& path, const std::vector<uint8_t>& plain, const char* openCaption,
                        const std::string& openText, const std::string& toldAs) {
    const std::string companion = CompanionTextPath(path);
    if (companion.empty()) return -1;
    RecoverFileSet({companion, path});
    // What a failure leaves: the files there before, or none.
    const bool existed = plat::FileExists(path) || plat::FileExists(companion);
    const std::string stagedText = StagedFilePath(companion), stagedFile = StagedFilePath(path);
    int16_t result = -1;
    const int fd = OpenCompanion(stagedText, FormatMissionText(RandomRangeShown(30000)));
    bool textClosed = false;
    std::string textError, fileError;
    if (fd < 0) {
        textError = plat::FileErrorText();
    } else {
        // The text's close waits on the disk (its flush, then its move to the
        // staged name): it runs beside the binary file's compression, nearly
        // all of a save, and is over before that file is staged, as the
        // binary file staged says the set is whole. The binary file's own
        // flush waits on the disk beside the text's too; only its move to the
        // staged name waits for the text. The closer touches nothing but the
        // text's handle and its own results.
        std::thread closer([fd, &textClosed, &textError] {
            textClosed = plat::FileClose(fd);
            if (!textClosed) textError = plat::FileErrorText();
        });
        ArchStream* s = ArchOpen(stagedFile, "wb");
        // Reported by the name the user knows, not the staged one.
        ArchSetShownName(s, path);
        bool ok = s && ArchWrite(plain.data(), int32_t(plain.size()), s) != 0;
        if (ok) ArchFinish(s);   // a failure is the close's to tell
        closer.join();
        if (!textClosed || (s && !ok)) {
            // The text's failure is told below, a write's by the write.
            ArchAbandon(s);
        } else if (s) {
            if (ArchCloseQuietly(s, &fileError)) result = 1;
        } else {
            ShowErrorBox(openCaption, openText.c_str());
        }
    }
    // Nothing was saved: the files there before (if any) stand as they were.
    if (!textClosed) LogErr(ArchSaveFailure(toldAs, textError, existed, true).c_str(), __FILE__, __LINE__);
    else if (!fileError.empty()) LogErr(ArchSaveFailure(path, fileError, existed, true).c_str(), __FILE__, __LINE__);
    if (result != 1) RecoverFileSet({companion, path});   // the text staged alone goes
    return result;
}

// The binary file and its companion. 1, or -1 with the old files left.
// Every failure is told as the binary file: the companion goes with it
// unseen (a map's mission text).
int16_t WriteFilePair(const std::string& path, const std::vector<uint8_t>& plain, const char* openCaption,
                      const std::string& openText) {
    if (WriteStagedPair(path, plain, openCaption, openText, path) != 1) return -1;
    if (!CommitFileSet({CompanionTextPath(path), path})) {
        LogErr(("Could not move " + ArchShownPath(path) + " into place: " + plat::FileErrorText()).c_str(), __FILE__,
               __LINE__);
        return -1;
    }
    return 1;
}

// Reads the header and the whole body, at once, into one buffer kept from
// load to load (loads run on the main thread only): a fresh megabyte,
// zeroed and then overwritten, cost more than the read itself.
std::vector<uint8_t>& FileBuffer() {
    static std::vector<uint8_t> buffer;
    return buffer;
}

struct ReadResult {
    int16_t version = 0;
    uint8_t tag[8] = {};
    const uint8_t* body = nullptr;   // in the kept buffer, after the header
    size_t bodySize = 0;
};

// NoFile: it did not open (plat::FileErrorText says why); BadHeader: a
// header the caller refuses, as read; BadBody: refused and said, once.
enum class ReadStatus { NoFile, BadHeader, BadBody, Ok };

void SayRefused(const std::string& path, bool saved, const std::string& why) {
    LogErr(((saved ? "Saved game refused: " : "Map refused: ") + ArchShownPath(path) + ": " + why).c_str(), __FILE__,
           __LINE__);
}

ReadStatus ReadWhole(const std::string& path, bool saved, ReadResult* r) {
    const size_t size = saved ? kEngineBlockSize : kMapBodySize;
    std::vector<uint8_t>& file = FileBuffer();
    file.resize(kFileHeaderBytes + size);   // every byte is read over, or the file is refused
    const ArchWhole read = ArchReadWhole(path, file.data(), file.size());
    if (!read.opened) return ReadStatus::NoFile;
    if (read.fault != plat::GzipFault::None) {
        SayRefused(path, saved,
                   read.fault == plat::GzipFault::NotGzip
                       ? std::string(saved ? "not a compressed saved game file" : "not a compressed map file")
                       : plat::GzipFaultText(read.fault));
        return ReadStatus::BadBody;
    }
    if (read.size < kFileHeaderBytes) {
        SayRefused(path, saved, "it holds " + std::to_string(read.size) + " bytes, not even a header");
        return ReadStatus::BadBody;
    }
    const uint8_t* const header = file.data();
    r->version = int16_t(header[0] | header[1] << 8);
    std::memcpy(r->tag, header + 2, 8);
    const bool versionOk =
        saved ? r->version == kSaveFileVersion : (r->version == kMapFileVersion || r->version == kMapFileOldVersion);
    if (!versionOk || std::memcmp(r->tag, saved ? kSaveTag : kMapTag, 8) != 0) return ReadStatus::BadHeader;
    // The body has its exact size: more data after it refuses the file as a
    // damaged body does.
    std::string why;
    if (read.size != file.size())
        why = read.size > file.size() ? "the file does not end where its data does" : "it ends before its data does";
    else if (saved ? CheckEngineBlock(header + kFileHeaderBytes, size, &why)
                   : CheckMapBody(header + kFileHeaderBytes, size, &why)) {
        r->body = header + kFileHeaderBytes;
        r->bodySize = size;
        return ReadStatus::Ok;
    }
    SayRefused(path, saved, why);
    return ReadStatus::BadBody;
}

// A map or saved game is drawn with the object sets its map's set file
// names: one whose set file cannot be found (its name damaged, or the set
// gone) is refused, naming the file and the set, before anything changes.
bool SetFileFound(const std::string& path, bool saved, const uint8_t* body) {
    const char* name = reinterpret_cast<const char*>(body);
    const DataFile set(std::string(name, strnlen(name, kMapNameSize)) + ".set", kFolderSets);
    if (set.found()) return true;
    SayRefused(path, saved, "the object set it is drawn with cannot be found.\n" + set.Refusal() + ".");
    return false;
}

void FitViewAfterLoad() {
    GameFlow().FitViewAfterLoad();
    RulesCombat().SetStopGridBounds(int16_t(g_MapBounds.x_min), int16_t(g_MapBounds.x_max - 1),
                                     int16_t(g_MapBounds.y_min), int16_t(g_MapBounds.y_max - 1));
}

}  // namespace

void FitViewToClientArea() {
    // The view fills the window's client area, whatever display mode it
    // was reached by (the options' screen mode or the settings store's
    // full-screen resolution); without a window yet, the options' mode.
    int16_t w = int16_t(ScreenRect.right - ScreenRect.left), h = int16_t(ScreenRect.bottom - ScreenRect.top);
    if (w <= 0 || h <= 0) {
        w = 640, h = 480;
        DisplayModeSize(GameOptions.screenMode, &w, &h);
    }
    SetViewRect(0, 0, w, h);
}

// ---- Companion text ---------------------------------------------------------
std::string CompanionTextPath(const std::string& path) {
    if (path.size() < 3) return std::string();
    return path.substr(0, path.size() - 3) + "txt";
}

// ---- Sets of files that change together ------------------------------------------
namespace {

void SplitLeaf(const std::string& path, std::string* folder, std::string* leaf) {
    const size_t slash = path.find_last_of("/\\");
    *folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    *leaf = slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folders of one set of files, each listed once: a folder of saved
// games is read once for a load or a save, not once for every name and
// staged name the set checks.
class FolderListings {
public:
    // The entries of a folder ("" the current one); none when it cannot be
    // listed.
    const std::vector<plat::DirEntry>& Of(const std::string& folder) {
        for (const Listing& l : listings_)
            if (l.folder == folder) return l.entries;
        listings_.push_back(Listing{folder, {}});
        if (!plat::ListDirectory(folder.empty() ? "." : folder, &listings_.back().entries))
            listings_.back().entries.clear();
        return listings_.back().entries;
    }
    // Whether an entry of that name, in any case, was there when listed.
    bool Holds(const std::string& path) {
        std::string folder, leaf;
        SplitLeaf(path, &folder, &leaf);
        for (const plat::DirEntry& e : Of(folder))
            if (plat::NamesEqualIgnoreCase(e.name, leaf)) return true;
        return false;
    }

private:
    struct Listing {
        std::string folder;
        std::vector<plat::DirEntry> entries;
    };
    std::vector<Listing> listings_;
};

// The temporary files a writer of path makes (".<name>.XXXXXX" beside it)
// are only ever left by one that was interrupted: the program runs once.
void RemoveTemporaries(const std::string& path, FolderListings* listings) {
    std::string folder, leaf;
    SplitLeaf(path, &folder, &leaf);
    if (leaf.empty()) return;
    for (const plat::DirEntry& e : listings->Of(folder))
        if (!e.directory && plat::IsReplaceTemporaryOf(e.name, leaf)) plat::FileDelete(folder + e.name);
}

}  // namespace

std::string StagedFilePath(const std::string& path) {
    std::string folder, leaf;
    SplitLeaf(path, &folder, &leaf);
    return folder + "." + leaf + ".new";
}

bool CommitFileSet(const std::vector<std::string>& files) {
    for (const std::string& f : files) {
        const std::string staged = StagedFilePath(f);
        if (!plat::FileExists(staged)) continue;   // moved before an interruption
        if (!plat::FileRename(staged, f)) return false;
    }
    return true;
}

void RecoverFileSet(const std::vector<std::string>& files) {
    if (files.empty()) return;
    // A temporary's random ending holds no dot and a staged name ends in
    // ".new": removing the temporaries leaves what the listings say of the
    // staged names true.
    FolderListings listings;
    for (const std::string& f : files) {
        RemoveTemporaries(f, &listings);
        RemoveTemporaries(StagedFilePath(f), &listings);
    }
    if (listings.Holds(StagedFilePath(files.back()))) {
        CommitFileSet(files);
        return;
    }
    for (const std::string& f : files) {
        const std::string staged = StagedFilePath(f);
        if (listings.Holds(staged)) plat::FileDelete(staged);
    }
}

void ClearMissionText() {
    for (std::string& t : g_MissionText.tokenText) t.clear();
    g_MissionText.briefing = " ";
    g_MissionText.title.clear();
    for (int16_t& c : g_MissionText.startCounts) c = 0;
    g_MissionText.width = int16_t(g_MapBounds.x_max - g_MapBounds.x_min);
    g_MissionText.height = int16_t(g_MapBounds.y_max - g_MapBounds.y_min);
    g_MissionText.stamp = 0;
}

std::string FormatMissionText(int16_t stamp) {
    std::string out;
    for (const std::string& t : g_MissionText.tokenText) out += OneLine(t, kMissionTextChars) + "\n";
    out += OneLine(g_MissionText.briefing, kMissionTextChars) + "\n";
    out += OneLine(g_MissionText.title, kMissionTitleChars) + "\n";
    for (int16_t p = 0; p < kMissionStartLists; ++p)
        out += std::to_string(p + 1) + " : " + std::to_string(CountStartPoints(p)) + "\n";
    out += std::to_string(g_MapBounds.x_max - g_MapBounds.x_min) + "\n";
    out += std::to_string(g_MapBounds.y_max - g_MapBounds.y_min) + "\n";
    out += std::to_string(stamp) + "\n";
    return out;
}

int16_t WriteMissionText(const char* path) {
    if (!path) return -1;
    const int fd = OpenCompanion(path, FormatMissionText(RandomRangeShown(30000)));
    if (fd < 0) return -1;
    return plat::FileClose(fd) ? 1 : -1;
}

namespace {

// Reads a companion text over *text, line by line: a missing line keeps
// what the buffer held. The number of lines read (49 for a whole file).
int ParseMissionTextInto(std::FILE* f, MissionTextFile* text) {
    std::string line;
    bool cut = false, lineEnd = false;
    int lines = 0;
    for (int i = 0; i <= kMissionTokenTexts + 1; ++i) {
        const size_t limit = i == kMissionTokenTexts + 1 ? kMissionTitleChars : kMissionTextChars;
        if (!ReadTextLine(f, &line, limit, &cut, &lineEnd)) return lines;   // a missing line keeps its buffer
        ++lines;
        if (i < kMissionTokenTexts) text->tokenText[i] = line;
        else if (i == kMissionTokenTexts) text->briefing = line;
        else text->title = line;
    }
    char buf[256];
    for (int16_t& count : text->startCounts) {
        if (!ReadConfigLine(buf, sizeof buf, f)) return lines;
        ++lines;
        const char* colon = std::strchr(buf, ':');
        const int16_t v = colon ? ParseShort(colon + 1) : 0;
        count = v < 0 ? 0 : v > 8 ? 8 : v;
    }
    for (int16_t* v : {&text->width, &text->height, &text->stamp}) {
        if (!ReadConfigLine(buf, sizeof buf, f)) return lines;
        ++lines;
        *v = ParseShort(buf);
    }
    return lines;
}

constexpr int kMissionTextLines = kMissionTokenTexts + 2 + kMissionStartLists + 3;

// The companion of a map or saved game, whole, into *text: false, saying
// why, when it cannot be opened or ends before its last line (a mission
// would be played without its title, briefing or objectives).
bool ReadWholeCompanion(const std::string& path, MissionTextFile* text, std::string* why) {
    if (path.empty()) {
        *why = "no name for it";
        return false;
    }
    std::FILE* f = CoreOpenTextFile(path);
    if (!f) {
        // Not only the system's refusal: a file too large or holding no
        // text is refused by the open itself, which says so.
        *why = CoreOpenFailure();
        return false;
    }
    const int lines = ParseMissionTextInto(f, text);
    std::fclose(f);
    if (lines == kMissionTextLines) return true;
    *why = "it ends after " + std::to_string(lines) + " of its " + std::to_string(kMissionTextLines) + " lines";
    return false;
}

// The companion of a map or saved game, read before anything of the load
// takes effect. A missing or cut one is said, with the file: the game then
// refuses the mission; the builder opens the map without its texts, which
// the designer can write again.
enum class Companion { Read, Missing, Refused };
Companion ReadCompanionForLoad(const std::string& path, int16_t captionText, MissionTextFile* text) {
    const std::string companion = CompanionTextPath(path);
    std::string why;
    if (ReadWholeCompanion(companion, text, &why)) return Companion::Read;
    std::string message = "Could not read the mission text " + ArchShownPath(companion.empty() ? path : companion) +
                          ": " + why + ".";
    const bool required = GameFlow().MissionTextRequired() != 0;
    if (!required) message += "\nThe map is opened without its texts.";
    ShowErrorBox(Text(captionText).c_str(), message.c_str());
    return required ? Companion::Refused : Companion::Missing;
}

// After the body: the texts read, or none.
void TakeCompanion(Companion read, const MissionTextFile& text) {
    if (read == Companion::Read) g_MissionText = text;
    else ClearMissionText();
}

}  // namespace

int16_t ParseMissionText(std::FILE* f) {
    ParseMissionTextInto(f, &g_MissionText);
    return 1;
}

int16_t ReadMissionText(const char* path) {
    g_MissionText.briefing = " ";
    if (!path) return -1;
    std::FILE* f = CoreOpenTextFile(path);
    if (!f) return -1;
    ParseMissionText(f);
    std::fclose(f);
    return 1;
}

int16_t CountMapStartGroups() {
    int16_t n = 0;
    for (int16_t c : g_MissionText.startCounts)
        if (c > 0) ++n;
    return n;
}

// ---- Binary files -------------------------------------------------------------
namespace {
void EncodeFile(std::vector<uint8_t>* out, bool saved) {
    out->clear();
    out->reserve(kFileHeaderBytes + (saved ? kEngineBlockSize : kMapBodySize));
    PutHeader(out, saved ? kSaveFileVersion : kMapFileVersion, saved ? kSaveTag : kMapTag);
    if (saved) AppendEngineBlock(out);
    else AppendMapBody(out);
}

// The file a save encodes, in one buffer kept from save to save: a fresh
// megabyte for each save is zeroed page by page as it is first touched,
// which cost more than the encoding.
std::vector<uint8_t>& SaveBuffer() {
    thread_local std::vector<uint8_t> buffer;
    return buffer;
}
}  // namespace

void EncodeMapFile(std::vector<uint8_t>* out) { EncodeFile(out, false); }
void EncodeSaveFile(std::vector<uint8_t>* out) { EncodeFile(out, true); }

std::string MapFileNameFor(const std::string& name) {
    if (!name.empty() && name[0] == '#') return std::string();
    const size_t leaf = name.find_last_of("/\\");
    const size_t dot = name.rfind('.');
    std::string stem = name;
    if (dot != std::string::npos && (leaf == std::string::npos || dot > leaf)) {
        const std::string ending = name.substr(dot);
        // A lone dot at the end ends the name, as it would on the system
        // the names come from.
        if (ending == "." || plat::NamesEqualIgnoreCase(ending, ".map")) stem = name.substr(0, dot);
    }
    return stem + ".MAP";
}

std::vector<std::string> MapSaveFiles(const std::string& name) {
    const std::string map = MapFileNameFor(name);
    if (map.empty()) return {};
    return {map, CompanionTextPath(map)};
}

int16_t SaveMAP(const char* path) {
    if (!path) return -1;
    const std::string p = MapFileNameFor(path);
    if (p.empty()) {
        CoreMessageBoxTyped("Filename extension not added", "Function: SaveMAP", kBoxInfo);
        return -1;
    }
    std::vector<uint8_t>& plain = SaveBuffer();
    EncodeMapFile(&plain);
    return WriteFilePair(p, plain, Text(199).c_str(), Formatted(200, {ArchShownPath(p)}));
}

namespace {

// The saved game's file name with its extension, its folder made.
bool SavedGameName(const char* path, std::string* p) {
    if (!path) return false;
    *p = path;
    if (!ForceExtension(p, ".SAV")) {
        CoreMessageBoxTyped("Filename extension not added", "Function: SaveGAME", kBoxInfo);
        return false;
    }
    // Saved games lie in their own folder, made on the first save.
    std::string drive, folder, name, ext;
    SplitFilePath(*p, &drive, &folder, &name, &ext);
    if (!folder.empty() && !plat::FileExists(drive + folder)) plat::MakeDirectory(drive + folder);
    return true;
}

}  // namespace

int16_t SaveGAMEStaged(const char* path) {
    std::string p;
    if (!SavedGameName(path, &p)) return -1;
    MapMission().ClearPathMarks();
    std::vector<uint8_t>& plain = SaveBuffer();
    EncodeSaveFile(&plain);
    // Each file of a saved game's slot is told by its own name.
    const int16_t result =
        WriteStagedPair(p, plain, "Error Saving", "Cannot write to File " + ArchShownPath(p), CompanionTextPath(p));
    PlayAmbientByTime();
    return result;
}

int16_t SaveGAME(const char* path) {
    std::string p;
    if (SaveGAMEStaged(path) != 1 || !SavedGameName(path, &p)) return -1;
    if (!CommitFileSet({CompanionTextPath(p), p})) {
        LogErr(("Could not move " + ArchShownPath(p) + " into place: " + plat::FileErrorText()).c_str(), __FILE__,
               __LINE__);
        return -1;
    }
    return 1;
}

int16_t LoadMAP(const char* path) {
    if (!path) return -1;
    // A save of this map that was interrupted is finished or undone first,
    // so the map and its text read are one save's.
    RecoverFileSet({CompanionTextPath(path), path});
    ReadResult r;
    switch (ReadWhole(path, false, &r)) {
        case ReadStatus::NoFile: {
            // Which map, and why it did not open (gone, a folder, a FIFO, a
            // device): a file that is there but not a map says so otherwise.
            const std::string shown = ArchShownPath(path);
            const std::string text = Formatted(205, {shown}) + "\n" + shown + ": " + plat::FileErrorText() + ".";
            ShowErrorBox(Text(204).c_str(), text.c_str());
            return -1;
        }
        case ReadStatus::BadHeader: {
            // Not a map of ours: said with what the file holds.
            const std::string shown = ArchShownPath(path);
            const std::string text = Formatted(206, {int(kMapFileVersion), int(kMapFileOldVersion), shown,
                                                     int(r.version), ShownTag(r.tag)}) +
                                     "\n" + shown + ": not a map of this version.";
            ShowErrorBox(Text(204).c_str(), text.c_str());
            return -1;
        }
        case ReadStatus::BadBody: return -1;
        case ReadStatus::Ok: break;
    }
    if (!SetFileFound(path, false, r.body)) return -1;
    MissionTextFile text;
    const Companion companion = ReadCompanionForLoad(path, 204, &text);
    if (companion == Companion::Refused) return -1;
    if (r.version == kMapFileOldVersion) {
        const std::string notice = Formatted(201, {ArchShownPath(path), int(r.version), int(kMapFileVersion)});
        plat::MessageBox(notice.c_str(), Text(268).c_str(), plat::MB_OK);
        ResetEngineWithName(true);
    } else {
        SetViewSurface(&ScreenPort);
        ResetEngineBeforeLoad();
    }
    if (!LoadMapBodyFromMemory(r.body, r.bodySize)) return -1;
    TakeCompanion(companion, text);
    FitViewAfterLoad();
    return 1;
}

int16_t LoadGAME(const char* path) {
    if (!path) return -1;
    ReadResult r;
    switch (ReadWhole(path, true, &r)) {
        case ReadStatus::NoFile: {
            // Which save, and why it did not open (a folder, a FIFO, gone).
            const std::string text = Text(99) + "\n" + ArchShownPath(path) + ": " + plat::FileErrorText();
            ShowErrorBox(Text(96).c_str(), text.c_str());
            return -1;
        }
        case ReadStatus::BadHeader: {
            // One box: the refusal, what the file holds, and which file.
            const std::string shown = ArchShownPath(path);
            std::string text;
            FormatText(&text, "Need type TOV_SAV version %d\n%s is Version %d type %s",
                       {int(kSaveFileVersion), shown, int(r.version), ShownTag(r.tag)});
            plat::MessageBox(Text(218) + "\n" + text + "\n" + shown + ": not a saved game of this version.",
                             Text(96).c_str(), plat::MB_OK);
            return -1;
        }
        case ReadStatus::BadBody: return -1;
        case ReadStatus::Ok: break;
    }
    if (!SetFileFound(path, true, r.body)) return -1;
    MissionTextFile text;
    const Companion companion = ReadCompanionForLoad(path, 96, &text);
    if (companion == Companion::Refused) return -1;
    ResetEngineWithName(true);
    if (!LoadEngineBlockFromMemory(r.body, r.bodySize)) return -1;
    TakeCompanion(companion, text);
    FitViewAfterLoad();
    return 1;
}

void ResetMapFilesForTests() { g_MissionText = MissionTextFile(); }
KEZ_REGISTER_TEST_RESET(g_mapFilesResetRegistered, Rules, &ResetMapFilesForTests);

// ---- What the front end's choosers and the information tokens read of the
// mission text last read.
const char* GetMissionTokenText(int16_t t) {
    return t >= 0 && t < kMissionTokenTexts ? g_MissionText.tokenText[t].c_str() : "";
}
const char* GetMissionDescriptionLine() { return g_MissionText.briefing.c_str(); }
int16_t GetMissionPlayableWidth() { return g_MissionText.width; }
int16_t GetMissionPlayableHeight() { return g_MissionText.height; }
int16_t GetMissionStartListSize(int16_t list) {
    return list >= 0 && list < kMissionStartLists ? g_MissionText.startCounts[list] : 0;
}
