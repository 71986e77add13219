// Every comment, test, message and document of the tree speaks as the
// system's own: none points to a numbered section of another document, or
// to that document, in the words the expressions below stand for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool IsText(const fs::path& p) {
    static const std::set<std::string> kinds = {".cpp", ".h", ".c", ".sh", ".md", ".txt", ".cmake", ".json", ".py",
                                                ".supp", ".dict", ".in"};
    const std::string name = p.filename().string();
    return kinds.count(p.extension().string()) != 0 || name == "run" || name == "setup" || name == "test";
}

TEST(Wording, NoFileCitesTheDocumentsItWasBuiltFrom) {
    const fs::path root = fs::path(KEZ_SOURCE_ROOT).parent_path();
    static const std::regex cited(R"(\bPart [0-9]+\.[0-9]+\b|\b[Tt]he Part\b|\b[Tt]he [Ss]pec(ification)?\b)");
    std::vector<fs::path> files = {root / "README.md", root / "CMakeLists.txt", root / "CMakePresets.json"};
    for (const char* folder : {"src", "tests", "tools", "fuzz", "bench", "scripts", ".ci"}) {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(root / folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_directory() && it->path().filename() == "seeds") it.disable_recursion_pending();
            else if (it->is_regular_file() && IsText(it->path())) files.push_back(it->path());
        }
    }
    ASSERT_GT(files.size(), 100u) << "the tree was not found at " << root;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            // Only the few lines with one of the words go to the slow search.
            if (line.find("Part") == std::string::npos && line.find("pec") == std::string::npos) continue;
            std::smatch m;
            if (std::regex_search(line, m, cited))
                ADD_FAILURE() << fs::relative(file, root).string() << ":" << number << ": \"" << m.str() << "\" in: "
                              << line;
        }
    }
}

}  // namespace
