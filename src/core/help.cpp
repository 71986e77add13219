// The help launcher: the help page below the data root, handed to the
// desktop as a file URL.
#include <filesystem>

#include "core/filedialog.h"
#include "core/log.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/shell.h"

namespace {
std::string g_dataRoot;
}  // namespace

void HelpSetDataRoot(const std::string& root) { g_dataRoot = root; }
const std::string& HelpDataRoot() { return g_dataRoot; }

std::string HelpPagePath() {
    if (g_dataRoot.empty()) return "";
    // The root as the system names it ("D:\tarrow\"), through the drive table.
    std::string root;
    if (!plat::ResolvePath(g_dataRoot, plat::Resolve::Existing, &root)) root = g_dataRoot;
    std::error_code ec;
    const std::string absolute = std::filesystem::absolute(root, ec).string();
    if (!ec) root = absolute;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    // The page in whatever case it has on disk; as named when it is missing.
    const std::string page = root + "/Help/PZINDEX.htm";
    std::string onDisk;
    return plat::ResolvePath(page, plat::Resolve::Existing, &onDisk) ? onDisk : page;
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
