// Object-set list files and the definition-set table. Every name is kept
// within its 80 bytes with its NUL, and every count is checked against the
// 40 places of a list before a name is touched.
#include "map/objset_files.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/arch.h"
#include "core/files.h"
#include "core/texts.h"
#include "map/data_files.h"
#include "platform/files.h"
#include "platform/platform.h"

DefinitionSetEntry g_DefinitionSets[kDefinitionSets];
int16_t g_DefinitionSetCount = 0;

namespace {

constexpr int32_t kLineLength = 80;

// The names the counts cover: negative counts cover none, and never more
// than the list's places.
int CountedNames(const ObjectSetList& list) {
    // Counts of 30, -5, 20 and 0 sum to 50 here and are cut to 40, so a loop up to this result
    // stays inside names even when the caller filled the counts by hand.
    int n = 0;
    for (int16_t c : list.counts) n += c > 0 ? c : 0;
    return n < kObjSetNames ? n : kObjSetNames;
}

bool CountsValid(const int16_t counts[4]) {
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        if (counts[i] < 0) return false;
        n += counts[i];
    }
    return n <= kObjSetNames;
}

void CopyName(char* dest, const char* src) {
    const size_t n = strnlen(src, kObjSetNameSize - 1);
    std::memcpy(dest, src, n);
    dest[n] = '\0';
}

}  // namespace

int16_t SaveObjSet(const std::string& path, const ObjectSetList& list) {
    if (!CountsValid(list.counts)) {
        ShowErrorBox("IO ERROR In EngineIO.C", ("SaveObjSet: Counts " + ArchShownPath(path)).c_str());
        return 0;
    }
    std::string text = "# " + path + " Set\n\nDefs# Set Of Definitions\n\n";
    char counts[80];
    std::snprintf(counts, sizeof(counts), "%hd %hd %hd %hd # Surfaces/Left/Right/Center\n", list.counts[0],
                  list.counts[1], list.counts[2], list.counts[3]);
    text += counts;
    for (int i = 0; i < CountedNames(list); ++i)
        text += std::string(list.names[i], strnlen(list.names[i], kObjSetNameSize)) + "\n";
    int32_t handle = kCoreFileNone;
    if (!CoreFileOpen(path, &handle, kFileWrite | kFileCreate)) {
        ShowErrorBox("IO ERROR In EngineIO.C", ("SaveObjSet: Opening " + ArchShownPath(path)).c_str());
        return 0;
    }
    int32_t count = int32_t(text.size());
    // A failed or short write is only remembered here, because the handle still has to be closed
    // before the result is reported.
    const bool written = CoreFileWrite(handle, text.data(), &count) && count == int32_t(text.size());
    // The old file is replaced only by a whole new one.
    if (!CoreFileClose(handle) || !written) {
        ShowErrorBox("IO ERROR In EngineIO.C", ("SaveObjSet: Writing " + ArchShownPath(path)).c_str());
        return 0;
    }
    return 1;
}

int16_t LoadObjSet(const std::string& path, ObjectSetList* list) {
    std::FILE* f = list ? OpenDataText(path) : nullptr;
    if (!f) {
        ShowErrorBox("EngineIO.c:LoadObjSet()", ("Error Opening " + ArchShownPath(path)).c_str());
        return 0;
    }
    // Reading goes into a zeroed local list, so a file that breaks off halfway leaves the caller's
    // list as it was, and places without a name stay empty.
    ObjectSetList read{};
    char line[kLineLength];
    // The first meaningful line ("Defs") is skipped, the second holds the
    // counts.
    bool ok = ReadConfigLine(line, kLineLength, f) && ReadConfigLine(line, kLineLength, f) &&
              ReadFourCounts(line, read.counts) && CountsValid(read.counts);
    for (int i = 0; ok && i < CountedNames(read); ++i) {
        ok = ReadConfigLine(line, kLineLength, f) != nullptr;
        if (ok) CopyName(read.names[i], line);
    }
    std::fclose(f);
    if (!ok) {
        ShowErrorBox("EngineIO.c:LoadObjSet()", ("Error Parsing " + ArchShownPath(path)).c_str());
        return 0;
    }
    *list = read;
    return 1;
}

int16_t FindObjSetName(const char* name, const ObjectSetList& list) {
    if (!name) return -1;
    // Places past the counted names are not searched, so a name there is not found until a count
    // is raised. Of duplicates the lowest index is returned.
    for (int i = 0; i < CountedNames(list); ++i)
        if (strncmp(list.names[i], name, kObjSetNameSize) == 0) return int16_t(i);
    return -1;
}

int16_t RemoveObjSetName(int16_t index, ObjectSetList* list) {
    if (!list || index < 0 || index >= CountedNames(*list)) return 0;
    // first is the index at which the current group begins. With counts 3, 2, 4, 0 and index 4,
    // the first group ends before 3 and the second covers 3 and 4, so its count drops to 1.
    // Negative counts are passed over, as in CountedNames.
    int first = 0;
    for (int16_t& c : list->counts) {
        if (c > 0 && index < first + c) {
            --c;
            break;
        }
        first += c > 0 ? c : 0;
    }
    // The whole array moves, not just the counted part, so names waiting past the counts still
    // follow directly after them.
    for (int i = index; i < kObjSetNames - 1; ++i) std::memcpy(list->names[i], list->names[i + 1], kObjSetNameSize);
    CopyName(list->names[kObjSetNames - 1], " ");
    return 1;
}

int16_t CountObjSetNames(const ObjectSetList& list) {
    // This is the plain sum: counts 5, -2, 0, 0 give 3 here while CountedNames gives 5, so it is
    // no bound for an index into names.
    return int16_t(list.counts[0] + list.counts[1] + list.counts[2] + list.counts[3]);
}

int16_t InsertObjSetName(int16_t entry, ObjectSetList* list) {
    if (!list || entry < 0 || entry >= g_DefinitionSetCount || entry >= kDefinitionSets) return 0;
    const int place = CountedNames(*list);
    if (place >= kObjSetNames) return 0;
    // Copying runs from the end backwards so that no name is overwritten before it has moved;
    // whatever stood in place 39 is lost. A second call without raising a count uses the same
    // place and pushes the first name down.
    for (int i = kObjSetNames - 1; i > place; --i) std::memcpy(list->names[i], list->names[i - 1], kObjSetNameSize);
    CopyName(list->names[place], g_DefinitionSets[entry].lookup);
    return 1;
}

int16_t CopyDefinitionSetEntry(int16_t i, DefinitionSetEntry* out) {
    // The count is a plain global that other code can write, so the index is tested against the
    // table's 100 places as well.
    if (!out || i < 0 || i >= g_DefinitionSetCount || i >= kDefinitionSets) return 0;
    CopyName(out->name, g_DefinitionSets[i].name);
    CopyName(out->lookup, g_DefinitionSets[i].lookup);
    return 1;
}

int16_t FindDefinitionSet(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < g_DefinitionSetCount && i < kDefinitionSets; ++i)
        if (strncmp(g_DefinitionSets[i].lookup, name, kObjSetNameSize) == 0) return int16_t(i);
    return -1;
}

int16_t DefinitionSetCount() { return g_DefinitionSetCount; }

void ResetDefinitionSetsForTests() {
    std::memset(g_DefinitionSets, 0, sizeof(g_DefinitionSets));
    g_DefinitionSetCount = 0;
}
KEZ_REGISTER_TEST_RESET(g_definitionSetsResetRegistered, Map, &ResetDefinitionSetsForTests);

int32_t GetFileLength(const std::string& path) {
    std::string native;
    std::error_code ec;
    if (!IsRegularDataFile(path) || !plat::ResolvePath(path, plat::Resolve::Existing, &native)) return -1;
    // With ec passed, file_size reports a failure through it instead of throwing. A size above
    // 2147483647 also gives -1, since it would not fit the result.
    const uintmax_t size = std::filesystem::file_size(native, ec);
    return ec || size > uintmax_t(INT32_MAX) ? -1 : int32_t(size);
}
