// The file dialogs over the platform's dialog layer, with the filter store.
#include "core/filedialog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/core.h"
#include "core/log.h"
#include "platform/dialog.h"
#include "platform/platform.h"

char g_FileDialogPath[kFileDialogPathSize] = {};
int16_t g_FileDialogShown = 1;

namespace {

const char kDefaultFilter[] = "All Files (*.*)|*.*|";
std::string g_filter = kDefaultFilter;

// The name each dialog showed last, offered again the next time.
std::string g_openName, g_saveName;
// The folder of the file chosen last in either dialog: where a dialog
// without a name of its own to go by starts, as a dialog that moved the
// current folder to its choice would. The program's own current folder is
// left alone: its files below it stay where they are.
std::string g_lastFolder;

// Where a dialog offering this name starts: the name's own folder (the
// layer finds it), else the last file's.
std::string StartFolderFor(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? g_lastFolder : "";
}

// The dialog form (items ended by terminators) as description and pattern pairs.
std::vector<plat::FileFilterItem> FilterItems() {
    std::vector<char> list(g_filter.size() + 2, 0);
    ConvertFileFilter(0, list.data(), int32_t(list.size()));
    std::vector<std::string> items;
    for (size_t i = 0; i < list.size() && list[i] != 0; i += items.back().size() + 1) items.emplace_back(&list[i]);
    std::vector<plat::FileFilterItem> out;
    for (size_t i = 0; i < items.size(); i += 2)
        out.push_back(plat::FileFilterItem{items[i], i + 1 < items.size() ? items[i + 1] : ""});
    return out;
}

bool KeepPath(const std::string& path) {
    if (path.size() >= sizeof(g_FileDialogPath)) {
        LogMsg("File dialog: the chosen path is too long", __FILE__, __LINE__);
        return false;
    }
    std::memcpy(g_FileDialogPath, path.c_str(), path.size() + 1);
    return true;
}

int32_t Show(bool save, const char* title, const std::string& folder, std::string* name,
             SavedFilesOf savedFiles = nullptr) {
    g_FileDialogShown = 0;
    plat::FileDialogDesc desc;
    desc.save = save;
    if (savedFiles) desc.savedFiles = savedFiles;
    desc.title = title;
    desc.filters = FilterItems();
    desc.folder = folder;
    desc.fileName = name ? *name : "";
    std::string chosen;
    bool ok = plat::FileDialog(desc, CorePumpMessage, &chosen) && KeepPath(chosen);
    if (ok && name) *name = chosen;
    g_FileDialogShown = 1;
    return ok ? 1 : 0;
}

int32_t ShowKeepingFolder(bool save, const char* title, std::string* name, SavedFilesOf savedFiles = nullptr) {
    if (!Show(save, title, StartFolderFor(*name), name, savedFiles)) return 0;
    const size_t slash = name->find_last_of('/');
    if (slash != std::string::npos) g_lastFolder = name->substr(0, slash == 0 ? 1 : slash);
    return 1;
}

int32_t ShowInDir(bool save, char* filter, char* folder, int32_t length) {
    if (filter) {
        SetFileFilter(filter, 1);
        // The dialog form is as long as the text with its terminator.
        ConvertFileFilter(0, filter, int32_t(std::strlen(filter) + 1));
    }
    std::string start = folder ? folder : "";
    std::string saved(g_FileDialogPath);
    if (!Show(save, save ? "Save As" : "Open", start, nullptr)) return 0;
    size_t n = std::strlen(g_FileDialogPath);
    if (!folder || length <= 0 || n >= size_t(length)) {
        LogMsg("File dialog: the chosen path does not fit the caller's buffer", __FILE__, __LINE__);
        std::memcpy(g_FileDialogPath, saved.c_str(), saved.size() + 1);
        return 0;
    }
    std::memcpy(folder, g_FileDialogPath, n + 1);
    return 1;
}

}  // namespace

void SetFileFilter(const char* text, int16_t mode) {
    if (mode == 0) g_filter = kDefaultFilter;
    else if (mode == 1) g_filter = text ? text : kDefaultFilter;
    // A filter from the text table keeps its line end, which would be
    // taken for the separator of its parts.
    while (mode == 1 && !g_filter.empty() && (g_filter.back() == '\n' || g_filter.back() == '\r')) g_filter.pop_back();
}

void SetFileFilter(char* text, int16_t mode, int32_t textSize) {
    if (mode != 3) {
        SetFileFilter(static_cast<const char*>(text), mode);
        return;
    }
    if (!text || textSize <= 0) return;
    size_t n = std::min(g_filter.size(), size_t(textSize - 1));
    std::memcpy(text, g_filter.data(), n);
    text[n] = 0;
}

int32_t ConvertFileFilter(int32_t, char* buffer, int32_t bufferSize) {
    size_t n = g_filter.size();
    if (!buffer || bufferSize <= 0 || size_t(bufferSize) < n + 1) return 0;
    std::memcpy(buffer, g_filter.c_str(), n + 1);
    if (n > 0) {
        char separator = buffer[n - 1];
        for (size_t i = 0; i < n; ++i)
            if (buffer[i] == separator) buffer[i] = 0;
    }
    return 1;
}

int32_t OpenFileDialog(plat::Wnd) { return ShowKeepingFolder(false, "Open", &g_openName); }
int32_t SaveFileDialog(plat::Wnd) { return ShowKeepingFolder(true, "SAVE AS", &g_saveName); }

int32_t SaveFileDialogFor(plat::Wnd, const std::string& path, SavedFilesOf savedFiles) {
    std::string name = path;
    return ShowKeepingFolder(true, "SAVE AS", &name, savedFiles);
}

int32_t OpenFileDialogInDir(plat::Wnd, char* filter, char* folder, int32_t length) {
    return ShowInDir(false, filter, folder, length);
}

int32_t SaveFileDialogInDir(plat::Wnd, char* filter, char* folder, int32_t length) {
    return ShowInDir(true, filter, folder, length);
}

int32_t CenterDialogAtInit(plat::Wnd, uint32_t message, uintptr_t, intptr_t) {
    return message == plat::WM_INITDIALOG ? 1 : 0;
}

void FileDialogResetForTests() {
    g_filter = kDefaultFilter;
    g_openName.clear();
    g_saveName.clear();
    g_lastFolder.clear();
    g_FileDialogPath[0] = 0;
    g_FileDialogShown = 1;
    HelpSetDataRoot("");
}
KEZ_REGISTER_TEST_RESET(g_fileDialogResetRegistered, Core, &FileDialogResetForTests);
