// The layers as the build links them: each folder of src is one library,
// the libraries link one another without a cycle, and a source file includes
// only its own folder's headers and those of the libraries its library
// links, directly or through another. An include that runs upward (a
// display file reaching for a sprite header) fails here, before the cycle
// it starts can grow.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The libraries of the top CMakeLists.txt: the folders each is built from
// and the libraries it links.
struct LinkGraph {
    std::map<std::string, std::vector<std::string>> folders;  // library -> folders
    std::map<std::string, std::set<std::string>> links;       // library -> libraries it links
};

LinkGraph ReadLinkGraph(const std::string& cmake) {
    LinkGraph g;
    // kez_library(kez_x folder...) and kez_program(Name folder libraries...).
    static const std::regex library(R"(\bkez_library\(([^)]*)\))");
    static const std::regex program(R"(\bkez_program\(([^)]*)\))");
    static const std::regex link(R"(\btarget_link_libraries\(\s*(kez_\w+)([^)]*)\))");
    for (std::sregex_iterator it(cmake.begin(), cmake.end(), library), end; it != end; ++it) {
        const auto w = Words((*it)[1]);
        if (w.size() >= 2 && w[0] != "name") g.folders[w[0]].assign(w.begin() + 1, w.end());
    }
    for (std::sregex_iterator it(cmake.begin(), cmake.end(), program), end; it != end; ++it) {
        const auto w = Words((*it)[1]);
        if (w.size() < 2 || w[0] == "name") continue;
        const std::string lib = "kez_" + w[1];
        g.folders[lib] = {w[1]};
        for (size_t i = 2; i < w.size(); ++i) g.links[lib].insert(w[i]);
    }
    for (std::sregex_iterator it(cmake.begin(), cmake.end(), link), end; it != end; ++it) {
        for (const std::string& w : Words((*it)[2]))
            if (w.rfind("kez_", 0) == 0) g.links[(*it)[1]].insert(w);
    }
    return g;
}

// Every library `lib` reaches through its links, itself only through a cycle.
std::set<std::string> Reached(const LinkGraph& g, const std::string& lib) {
    std::set<std::string> seen;
    std::function<void(const std::string&)> walk = [&](const std::string& from) {
        const auto found = g.links.find(from);
        if (found == g.links.end()) return;
        for (const std::string& to : found->second)
            if (seen.insert(to).second) walk(to);
    };
    walk(lib);
    return seen;
}

class Layers : public ::testing::Test {
protected:
    void SetUp() override {
        graph_ = ReadLinkGraph(ReadAll(std::filesystem::path(KEZ_SOURCE_ROOT) / ".." / "CMakeLists.txt"));
        for (const auto& [lib, folders] : graph_.folders)
            for (const std::string& f : folders) libraryOf_[f] = lib;
    }
    LinkGraph graph_;
    std::map<std::string, std::string> libraryOf_;  // folder -> library
};

TEST_F(Layers, EachLibraryIsOneFolderAndNoneReachesItself) {
    ASSERT_GE(graph_.folders.size(), 10u) << "the libraries were not found in CMakeLists.txt";
    for (const auto& [lib, folders] : graph_.folders) {
        EXPECT_EQ(folders.size(), 1u) << lib << " is built from several folders";
        EXPECT_EQ(Reached(graph_, lib).count(lib), 0u) << lib << " links itself through a cycle";
    }
    // The two graphics libraries: ports below, blitters above.
    EXPECT_EQ(Reached(graph_, "kez_sprite").count("kez_display"), 1u);
    EXPECT_EQ(Reached(graph_, "kez_display").count("kez_sprite"), 0u);
}

TEST_F(Layers, NoSourceIncludesAFolderItsLibraryDoesNotLink) {
    static const std::regex include(R"(^\s*#\s*include\s*"(\w+)/[^"]*")");
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(KEZ_SOURCE_ROOT)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const std::string folder =
            std::filesystem::relative(entry.path(), KEZ_SOURCE_ROOT).begin()->string();
        // The neutral hook routines only name what the libraries above declare.
        const auto own = libraryOf_.find(folder);
        if (own == libraryOf_.end()) continue;
        ++files;
        const std::set<std::string> below = Reached(graph_, own->second);
        std::istringstream lines(ReadAll(entry.path()));
        int n = 0;
        for (std::string line; std::getline(lines, line);) {
            ++n;
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const auto target = libraryOf_.find(m[1]);
            if (target == libraryOf_.end() || target->second == own->second) continue;
            EXPECT_EQ(below.count(target->second), 1u)
                << entry.path().string() << ":" << n << " includes " << m[1] << "/ but " << own->second
                << " does not link " << target->second;
        }
    }
    EXPECT_GT(files, 100);
}

}  // namespace
