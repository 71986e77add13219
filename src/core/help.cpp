// The help launcher: the help page below the data root, handed to the
// desktop as a file URL.
#include <cctype>
#include <filesystem>
#include <vector>

#include "core/filedialog.h"
#include "core/log.h"
#include "platform/dialog.h"
#include "platform/shell.h"

namespace {

std::string g_dataRoot;

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The entry of the folder spelled like name in any case; name itself when none is.
std::string Component(const std::string& folder, const std::string& name) {
    std::vector<plat::FolderEntry> entries;
    if (plat::ListFolder(folder, &entries)) {
        for (const plat::FolderEntry& e : entries)
            if (e.name == name) return name;
        for (const plat::FolderEntry& e : entries)
            if (SameNoCase(e.name, name)) return e.name;
    }
    return name;
}

}  // namespace

void HelpSetDataRoot(const std::string& root) { g_dataRoot = root; }
const std::string& HelpDataRoot() { return g_dataRoot; }

std::string HelpPagePath() {
    if (g_dataRoot.empty()) return "";
    std::error_code ec;
    std::string root = std::filesystem::absolute(g_dataRoot, ec).string();
    if (ec) root = g_dataRoot;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    std::string help = root + "/" + Component(root, "Help");
    return help + "/" + Component(help, "PZINDEX.htm");
}

int32_t GetBrowserPath() { return 0; }

void ShowHelp(int16_t mode) {
    if (mode != 1) {
        ShowWinHelp();
        return;
    }
    std::string page = HelpPagePath();
    if (page.empty() || !plat::OpenURL(plat::FileUrl(page))) {
        LogWinMsg(__FILE__, __LINE__);
        LogErr("Failed To Start Internet Explorer!", __FILE__, __LINE__);
    }
}

void ShowWinHelp() { LogMsg("No viewer for help files of the old kind: nothing opened", __FILE__, __LINE__); }
