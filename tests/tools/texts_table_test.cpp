// The sample text table against the code that reads it: every number the
// game and the builder look up has a real text (not the "(text N)" label),
// and every text the code formats takes its caller's arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/texts.h"
#include "mkdata/mkdata.h"
#include "support/fixture.h"

using testsupport::WriteFile;

namespace {

class SampleTexts : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        WriteFile("kez.txt", mkdata::TextTableFile());
        ASSERT_EQ(LoadTextList("KEZ.TXT"), 1);
    }
    static std::string At(int n) {
        std::string s;
        GetTextString(int16_t(n), &s);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        return s;
    }
};

// Text numbers named by the source: the lookups and message helpers called
// with a number or with a constant of the same file, and the rows of the
// tables that pair a code with its message. Numbers computed at run time
// (ranks, classes, awards, object reports) are listed by the table test
// below instead.
std::map<int, std::string> NumbersInSource() {
    static const std::regex call(
        R"(\b(GetTextString|GameText|TextOf|TextLine|Text|Formatted|ReportText|ReportDialog|Ask|Question|TextBox|NetTableText|)"
        R"(LimitBox|PrimShowText|PrimShowBox|PrimShowFormattedText|PrimFormatText|ShowAnimTextBox)\(\s*(\w+)(\s*,\s*(\d+))?)");
    static const std::regex constant(R"(\b(k\w+)\s*=\s*(\d+))");
    static const std::regex supportRow(R"(\{(4[1-7]), (1\d\d), -?\d, [45]\d\})");
    struct Source {
        std::string name, text;
        std::map<std::string, int> constants;
    };
    std::vector<Source> sources;
    std::map<std::string, int> shared;   // constants of headers, used by several files
    for (const auto& entry : std::filesystem::recursive_directory_iterator(KEZ_SOURCE_ROOT)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        std::stringstream all;
        all << in.rdbuf();
        Source s{entry.path().filename().string(), all.str(), {}};
        for (std::sregex_iterator it(s.text.begin(), s.text.end(), constant), end; it != end; ++it) {
            s.constants[(*it)[1]] = std::stoi((*it)[2]);
            if (ext == ".h") shared[(*it)[1]] = std::stoi((*it)[2]);
        }
        sources.push_back(std::move(s));
    }
    std::map<int, std::string> found;
    for (Source& s : sources) {
        for (std::sregex_iterator it(s.text.begin(), s.text.end(), call), end; it != end; ++it) {
            const std::string arg = (*it)[2];
            int n = -1;
            if (std::isdigit(static_cast<unsigned char>(arg[0])))
                n = std::stoi(arg);
            else if (s.constants.count(arg))
                n = s.constants[arg];
            else if (shared.count(arg))
                n = shared[arg];
            if (n >= 0) found.emplace(n, s.name);
            // The caption of a report or message box.
            const std::string fn = (*it)[1];
            if ((*it)[4].matched && (fn == "ReportText" || fn == "TextBox" || fn == "ShowAnimTextBox"))
                found.emplace(std::stoi((*it)[4]), s.name);
        }
        for (std::sregex_iterator it(s.text.begin(), s.text.end(), supportRow), end; it != end; ++it)
            found.emplace(std::stoi((*it)[2]), s.name);
    }
    return found;
}

TEST_F(SampleTexts, EveryNumberTheCodeLooksUpHasAText) {
    const std::map<int, std::string> used = NumbersInSource();
    // The scan must find the lookups it is written for, or it proves nothing.
    ASSERT_GT(used.size(), 80u);
    for (int n : {172, 178, 207, 212, 215, 258, 272, 116, 237}) EXPECT_EQ(used.count(n), 1u) << "scan missed " << n;
    for (const auto& [n, where] : used) {
        ASSERT_LT(n, TextCount()) << "text " << n << " of " << where;
        EXPECT_NE(At(n).rfind("(text ", 0), 0u) << "text " << n << " of " << where << " has no entry";
    }
}

TEST_F(SampleTexts, ComputedNumbersHaveTexts) {
    const struct {
        const char* what;
        int first, last;
    } ranges[] = {
        {"ranks", 0, 27},           {"training classes", 28, 34}, {"squad types", 38, 50},
        {"awards", 65, 71},         {"object reports", 123, 134}, {"nations", 227, 231},
    };
    for (const auto& r : ranges)
        for (int n = r.first; n <= r.last; ++n)
            EXPECT_NE(At(n).rfind("(text ", 0), 0u) << r.what << ": text " << n;
}

TEST_F(SampleTexts, FormattedTextsTakeTheirCallersArguments) {
    const struct {
        int n;
        std::initializer_list<TextArg> args;
    } cases[] = {
        {98, {"dark.pal"}},       {100, {4}},          {102, {40}},         {103, {40}},
        {104, {40}},              {111, {"Baker"}},    {115, {10, 10}},     {117, {10, 4}},
        {119, {500}},             {146, {12}},         {200, {"a.map"}},    {201, {"a.map", 3, 4}},
        {205, {"a.map"}},         {206, {3, 4, "a.map", 2, "TOV_MAP"}},    {219, {"a.map"}},
        {232, {"Blue Side"}},     {233, {"Blue Side"}}, {237, {"Grey Side"}}, {247, {4, 100, 80}},
        {248, {100, 80}},         {254, {2}},          {256, {7, "Baker"}}, {260, {"a.map"}},
        {265, {12}},              {266, {2}},          {275, {"slot 1"}},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(FormatText(&out, At(c.n).c_str(), c.args), 1) << "text " << c.n << ": " << At(c.n);
    }
    // The messages shown as they stand carry no conversion a caller would
    // have to fill.
    for (int n : {116, 172, 173, 174, 175, 176, 177, 178, 207, 208, 210, 211, 212, 215, 236, 258, 272})
        EXPECT_EQ(At(n).find('%'), std::string::npos) << "text " << n;
}

}  // namespace
