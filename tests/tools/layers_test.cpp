// The layers as the build links them: each folder of src is one library,
// the libraries link one another without a cycle, a source file includes
// only its own folder's headers and those of the libraries its library
// links, directly or through another, and a routine or variable a folder's
// header declares is defined in that folder or below it. An include that
// runs upward (a display file reaching for a sprite header) fails here,
// before the cycle it starts can grow; so does a routine declared low and
// left for a program to define.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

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

// ---- Declarations and definitions ------------------------------------------
// A reading of C++ good enough for this tree's own style: comments,
// literals and preprocessor lines dropped, then the statements at namespace
// scope (outside classes, routines' bodies and initialisers) taken as a
// routine's or a variable's declaration or definition. Names carry the
// named namespaces around them; what an unnamed namespace or `static`
// holds is the file's own and is left out.

bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The text with comments and preprocessor lines blanked and every literal
// made empty ("" and ''), line ends kept.
std::string CodeOnly(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool lineStart = true;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (lineStart && c == '#') {
            for (; i < text.size() && text[i] != '\n'; ++i)
                if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            continue;
        }
        if (c == '/' && next == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && next == '*') {
            const size_t end = text.find("*/", i + 2);
            for (size_t k = i; k < (end == std::string::npos ? text.size() : end + 2); ++k)
                if (text[k] == '\n') out += '\n';
            i = end == std::string::npos ? text.size() : end + 2;
            out += ' ';
            continue;
        }
        if (c == '"' && i > 0 && text[i - 1] == 'R') {   // a raw string: R"delim( ... )delim"
            const size_t open = text.find('(', i);
            const std::string close = ")" + text.substr(i + 1, open - i - 1) + "\"";
            const size_t end = open == std::string::npos ? std::string::npos : text.find(close, open);
            i = end == std::string::npos ? text.size() : end + close.size();
            out += "\"\"";
            continue;
        }
        if (c == '\'' && i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1])) &&
            std::isxdigit(static_cast<unsigned char>(next))) {   // a digit separator
            ++i;
            continue;
        }
        if (c == '"' || c == '\'') {
            size_t k = i + 1;
            while (k < text.size() && text[k] != c && text[k] != '\n') k += text[k] == '\\' ? 2 : 1;
            i = k + 1;
            out += c;
            out += c;
            continue;
        }
        if (c == '\n') lineStart = true;
        else if (!std::isspace(static_cast<unsigned char>(c))) lineStart = false;
        out += c;
        ++i;
    }
    return out;
}

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

bool StartsWithWord(const std::string& s, const std::string& word) {
    return s.compare(0, word.size(), word) == 0 && (s.size() == word.size() || !IdentChar(s[word.size()]));
}

// The statement without its attributes, `template <...>` heads and the
// specifiers that do not change what it names.
std::string Bare(std::string s) {
    for (bool again = true; again;) {
        again = false;
        s = Trim(s);
        if (s.rfind("[[", 0) == 0) {
            const size_t end = s.find("]]");
            s = end == std::string::npos ? "" : s.substr(end + 2);
            again = true;
        } else if (StartsWithWord(s, "template")) {
            int depth = 0;
            size_t k = s.find('<');
            for (; k != std::string::npos && k < s.size(); ++k) {
                if (s[k] == '<') ++depth;
                if (s[k] == '>' && --depth == 0) break;
            }
            s = k == std::string::npos || k >= s.size() ? "" : s.substr(k + 1);
            again = true;
        } else {
            for (const char* word : {"inline", "constexpr", "constinit", "consteval", "thread_local", "explicit"})
                if (StartsWithWord(s, word)) {
                    s = s.substr(std::string(word).size());
                    again = true;
                }
        }
    }
    return s;
}

// The qualified identifier that ends just before position `end` of s.
std::string NameBefore(const std::string& s, size_t end) {
    size_t b = end;
    while (b > 0 && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    size_t a = b;
    while (a > 0 && (IdentChar(s[a - 1]) || s[a - 1] == ':')) --a;
    std::string name = s.substr(a, b - a);
    while (name.rfind("::", 0) == 0) name = name.substr(2);
    return name;
}

// The position of the first `c` outside (), <> and {} in s; npos when none.
size_t FirstOutside(const std::string& s, char c) {
    int depth = 0;
    for (size_t k = 0; k < s.size(); ++k) {
        const char x = s[k];
        if (x == c && depth == 0) return k;
        if (x == '(' || x == '{' || (x == '<' && k > 0 && IdentChar(s[k - 1]))) ++depth;
        else if ((x == ')' || x == '}' || x == '>') && depth > 0) --depth;
    }
    return std::string::npos;
}

struct Named {
    std::string name;
    bool definition;
    int line;
};

// The routines and variables a file's namespace scope names.
class NameReader {
public:
    explicit NameReader(const std::string& text) : code_(CodeOnly(text)) {}

    std::vector<Named> Read() {
        for (pos_ = 0; pos_ < code_.size(); ++pos_) {
            const char c = code_[pos_];
            if (c == '\n') ++line_;
            if (c == '(') ++paren_;
            if (c == ')') --paren_;
            if (paren_ > 0 || (c != ';' && c != '{' && c != '}')) {
                if (Trim(stmt_).empty() && !std::isspace(static_cast<unsigned char>(c))) stmtLine_ = line_;
                stmt_ += c;
                continue;
            }
            if (c == ';') Statement();
            else if (c == '{') Open();
            else Close();
        }
        return out_;
    }

private:
    void Statement() {
        const std::string s = Bare(stmt_);
        stmt_.clear();
        if (skipToSemicolon_) {
            skipToSemicolon_ = false;
            return;
        }
        if (s.empty() || Local(s)) return;
        for (const char* word : {"using", "typedef", "static_assert", "friend", "class", "struct", "union", "enum",
                                 "namespace", "return"})
            if (StartsWithWord(s, word)) return;
        if (s.find("operator") != std::string::npos) return;
        const bool isExtern = StartsWithWord(s, "extern");
        static const std::regex pointer(R"(\(\s*\*\s*(\w+)\s*\)\s*\()");
        std::smatch m;
        if (std::regex_search(s, m, pointer)) {
            Add(m[1], !isExtern);
            return;
        }
        const size_t eq = FirstOutside(s, '='), paren = s.find('(');
        if (eq != std::string::npos && (paren == std::string::npos || eq < paren)) {
            Add(VariableName(s.substr(0, eq)), !isExtern);
        } else if (paren != std::string::npos) {
            // A prototype declares; only a header's counts.
            Add(NameBefore(s, paren), false);
        } else {
            Add(VariableName(s), !isExtern);
        }
    }

    void Open() {
        const std::string s = Bare(stmt_);
        if (StartsWithWord(s, "namespace")) {
            scopes_.push_back(Trim(s.substr(9)));
            stmt_.clear();
            return;
        }
        if (StartsWithWord(s, "extern") && Trim(s.substr(6)) == "\"\"") {
            scopes_.push_back("extern");
            stmt_.clear();
            return;
        }
        for (const char* word : {"class", "struct", "union", "enum"})
            if (StartsWithWord(s, word)) {
                Skip();
                stmt_.clear();
                skipToSemicolon_ = true;
                return;
            }
        const size_t paren = s.find('(');
        const size_t eq = FirstOutside(s, '=');
        const bool routine = paren != std::string::npos && (eq == std::string::npos || paren < eq);
        if (routine) {
            // A constructor's member initialiser in braces: the body follows.
            const size_t close = s.rfind(')');
            const std::string after = close == std::string::npos ? "" : s.substr(close + 1);
            if (after.find(':') != std::string::npos && after.find("::") == std::string::npos && !s.empty() &&
                IdentChar(s.back())) {
                Skip();
                stmt_ += "{}";
                return;
            }
            if (!Local(s)) Add(NameBefore(s, paren), true);
            Skip();
            stmt_.clear();
            return;
        }
        // A variable with a braced initialiser.
        if (!s.empty() && !Local(s) && s.find("[]") == std::string::npos)
            Add(VariableName(eq == std::string::npos ? s : s.substr(0, eq)), !StartsWithWord(s, "extern"));
        Skip();
        stmt_.clear();
        skipToSemicolon_ = true;
    }

    void Close() {
        if (!scopes_.empty()) scopes_.pop_back();
        stmt_.clear();
    }

    // Moves past the block that opens at pos_.
    void Skip() {
        int depth = 0;
        for (; pos_ < code_.size(); ++pos_) {
            if (code_[pos_] == '\n') ++line_;
            if (code_[pos_] == '{') ++depth;
            if (code_[pos_] == '}' && --depth == 0) return;
        }
    }

    // File-local: `static`, or inside an unnamed namespace.
    bool Local(const std::string& s) const {
        if (StartsWithWord(s, "static")) return true;
        for (const std::string& scope : scopes_)
            if (scope.empty()) return true;
        return false;
    }

    static std::string VariableName(std::string s) {
        s = Trim(s);
        while (!s.empty() && s.back() == ']') s = Trim(s.substr(0, s.rfind('[')));
        return NameBefore(s, s.size());
    }

    void Add(const std::string& name, bool definition) {
        if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return;
        std::string qualified;
        for (const std::string& scope : scopes_)
            if (scope != "extern") qualified += scope + "::";
        out_.push_back(Named{qualified + name, definition, stmtLine_});
    }

    std::string code_;
    size_t pos_ = 0;
    int paren_ = 0;
    int line_ = 1, stmtLine_ = 1;
    std::string stmt_;
    bool skipToSemicolon_ = false;
    std::vector<std::string> scopes_;   // "" for an unnamed namespace
    std::vector<Named> out_;
};

// A routine or variable a folder's header declares that only folders above
// it (or beside it, or outside every library) define.
struct Upward {
    std::string name;
    std::string header;            // relative to the source root, with its line
    std::set<std::string> where;   // the folders that define it
};

std::vector<Upward> UpwardDefinitions(const std::filesystem::path& srcRoot, const LinkGraph& graph) {
    std::map<std::string, std::string> libraryOf;   // folder -> library
    for (const auto& [lib, folders] : graph.folders)
        for (const std::string& f : folders) libraryOf[f] = lib;
    std::map<std::string, std::string> declared;                // name -> header:line
    std::map<std::string, std::string> declaredIn;              // name -> folder
    std::map<std::string, std::set<std::string>> definedIn;     // name -> folders
    for (const auto& entry : std::filesystem::recursive_directory_iterator(srcRoot)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const std::filesystem::path rel = std::filesystem::relative(entry.path(), srcRoot);
        const std::string folder = rel.begin()->string();
        for (const Named& n : NameReader(ReadAll(entry.path())).Read()) {
            if (n.definition) {
                definedIn[n.name].insert(folder);
            } else if (ext == ".h" && libraryOf.count(folder) && !declared.count(n.name)) {
                declared[n.name] = rel.generic_string() + ":" + std::to_string(n.line);
                declaredIn[n.name] = folder;
            }
        }
    }
    std::vector<Upward> found;
    for (const auto& [name, header] : declared) {
        const auto defs = definedIn.find(name);
        if (defs == definedIn.end()) continue;   // defined nowhere in src (a test's, or never)
        const std::string& folder = declaredIn[name];
        const std::set<std::string> below = Reached(graph, libraryOf[folder]);
        bool here = false;
        for (const std::string& d : defs->second) {
            const auto lib = libraryOf.find(d);
            here = here || d == folder || (lib != libraryOf.end() && below.count(lib->second));
        }
        if (!here) found.push_back(Upward{name, header, defs->second});
    }
    return found;
}

std::string Folders(const std::set<std::string>& where) {
    std::string text;
    for (const std::string& f : where) text += (text.empty() ? "" : ", ") + f;
    return text;
}

// The upward definitions the list does not name, and the listed names that
// are no longer upward (a list that outlives its reasons hides the next).
std::vector<std::string> AgainstTheList(const std::vector<Upward>& found,
                                        const std::map<std::string, std::string>& list) {
    std::vector<std::string> wrong;
    std::set<std::string> seen;
    for (const Upward& u : found) {
        seen.insert(u.name);
        if (!list.count(u.name))
            wrong.push_back(u.name + " is declared in " + u.header + " but defined only in " + Folders(u.where));
    }
    for (const auto& [name, why] : list)
        if (!seen.count(name)) wrong.push_back(name + " is listed but is no longer declared low and defined above");
    return wrong;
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

// A routine or variable declared in a folder's header is defined in that
// folder or below it: what a lower library asks of a higher one goes
// through an interface it owns, never a routine bound by name.
TEST_F(Layers, NoRoutineDeclaredBelowIsDefinedOnlyAbove) {
    for (const std::string& wrong : AgainstTheList(UpwardDefinitions(KEZ_SOURCE_ROOT, graph_), {}))
        ADD_FAILURE() << wrong;
}

// The check itself, on a small tree of its own: a routine, a variable and a
// namespace's routine declared in core and defined only in the program's
// folder are found; one defined in core, or below it, is not; and a listed
// name passes.
TEST(LayerCheck, FindsARoutineDeclaredInCoreAndDefinedOnlyInTheGame) {
    testsupport::TempDir dir;
    const std::filesystem::path root = dir.path();
    const auto write = [&root](const std::string& name, const std::string& text) {
        std::filesystem::create_directories((root / name).parent_path());
        std::ofstream(root / name) << text;
    };
    write("CMakeLists.txt",
          "kez_library(kez_platform platform)\n"
          "kez_library(kez_core core)\n"
          "target_link_libraries(kez_core PUBLIC kez_platform)\n"
          "kez_program(Prog game kez_core)\n");
    write("src/core/planted.h",
          "#pragma once\n#include <cstdint>\n"
          "// int32_t Commented();\n"
          "int32_t PlantedRoutine();\n"
          "int32_t KeptRoutine(int32_t n);\n"
          "int32_t LowRoutine();\n"
          "extern int32_t g_PlantedCount;\n"
          "namespace step {\nvoid PlantedStep();\n}  // namespace step\n"
          "class Holder {\npublic:\n    int32_t Member();\n};\n");
    write("src/core/kept.cpp",
          "#include \"core/planted.h\"\n"
          "namespace {\nint32_t Helper() { return 1; }\n}  // namespace\n"
          "int32_t KeptRoutine(int32_t n) {\n    return n > 0 ? Helper() : 0;\n}\n");
    write("src/platform/low.cpp", "#include <cstdint>\nint32_t LowRoutine() { return 3; }\n");
    write("src/game/planted.cpp",
          "#include \"core/planted.h\"\n"
          "int32_t PlantedRoutine() { return 2; }\n"
          "int32_t KeptRoutine(int32_t n) { return n; }\n"
          "int32_t g_PlantedCount = 0;\n"
          "int32_t Holder::Member() { return 4; }\n"
          "void step::PlantedStep() {}\n");
    const LinkGraph graph = ReadLinkGraph(ReadAll(root / "CMakeLists.txt"));
    const std::vector<Upward> found = UpwardDefinitions(root / "src", graph);
    std::map<std::string, std::string> where;
    for (const Upward& u : found) where[u.name] = u.header + " " + Folders(u.where);
    EXPECT_EQ(where, (std::map<std::string, std::string>{{"PlantedRoutine", "core/planted.h:4 game"},
                                                          {"g_PlantedCount", "core/planted.h:7 game"},
                                                          {"step::PlantedStep", "core/planted.h:9 game"}}));
    // The check fails on them unless the list names them all.
    EXPECT_EQ(AgainstTheList(found, {}).size(), 3u);
    EXPECT_EQ(AgainstTheList(found, {{"PlantedRoutine", "why"}}).size(), 2u);
    EXPECT_TRUE(AgainstTheList(found, {{"PlantedRoutine", "why"}, {"g_PlantedCount", "why"},
                                       {"step::PlantedStep", "why"}})
                    .empty());
    // A listed name that is no longer upward fails too.
    EXPECT_EQ(AgainstTheList({}, {{"PlantedRoutine", "why"}}).size(), 1u);
}

}  // namespace
