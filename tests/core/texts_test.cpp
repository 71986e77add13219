// The configuration-line reader, the localisation text table and the text
// formatter.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/core.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "core/texts.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "support/fixture.h"

using testsupport::WriteFile;

namespace {

// Checks three layers of text handling: reading cleaned-up configuration lines, loading a numbered
// text table from a file, and filling format strings with typed arguments. Most tests write their
// own small file, load it and compare results byte for byte. The table is shared state that a
// successful load replaces, so the order of loads inside a test matters. The last test joins the
// parts, taking texts from the sample table and passing them to the formatter with arguments of
// the expected kinds.
class Texts : public testsupport::FreshTest {};

// Returns the lines the reader yields for a file holding these bytes. The file is written in lower
// case and opened in upper case, so each call also relies on the open ignoring case.
std::vector<std::string> ConfigLines(const std::string& bytes, int32_t len) {
    WriteFile("cfg.txt", bytes);
    std::FILE* f = CoreOpenTextFile("CFG.TXT");
    // ASSERT_NE needs a function returning void, so a failed open is recorded here and the null
    // check below returns early.
    EXPECT_NE(f, nullptr);
    std::vector<std::string> out;
    if (!f) return out;
    // The buffer is 8 bytes longer than the reader is told and filled with 0x7F, so the byte at
    // index len shows any write past the limit.
    std::vector<char> buf(size_t(len) + 8, '\x7F');
    while (ReadConfigLine(buf.data(), len, f)) {
        EXPECT_EQ(buf[size_t(len)], '\x7F') << "wrote past the buffer";
        out.push_back(buf.data());
    }
    EXPECT_EQ(ReadConfigLine(buf.data(), len, f), nullptr);   // stays at the end
    std::fclose(f);
    return out;
}

TEST_F(Texts, ConfigLineReader) {
    using L = std::vector<std::string>;
    struct Case {
        const char* what;
        std::string bytes;
        // The limit counts the terminating zero: 8 leaves seven characters, "0123456", and the cap
        // of 1536 leaves 1535.
        int32_t len;
        L lines;
    } cases[] = {
        {"blanks and a comment", "  word \t second   # comment\n", 80, L{"word second"}},
        {"tab kept as the first of its run", "a\t \tb\n", 80, L{"a\tb"}},
        {"semicolon anywhere", "key=val;ue\n;whole line\n", 80, L{"key=val"}},
        {"empty and comment lines skipped", "\n   \n# only\n\t\nx\n", 80, L{"x"}},
        {"CRLF line ends", "one\r\ntwo \r\n", 80, L{"one", "two"}},
        {"last line without a line end keeps its last character", "END\nEndOfFile", 80,
         L{"END", "EndOfFile"}},
        {"a lone carriage return is a character", "a\rb\n", 80, L{"a\rb"}},
        {"byte 26 ends the file", "first\n\x1A" "second\n", 80, L{"first"}},
        {"overlong line cut, never split", "0123456789abc\nnext\n", 8, L{"0123456", "next"}},
        {"8-bit bytes kept", "caf\xE9 \xFC\n", 80, L{"caf\xE9 \xFC"}},
        {"limit above 1536 is held to it", std::string(2000, 'x') + "\n", 4000, L{std::string(1535, 'x')}},
    };
    for (const Case& c : cases) EXPECT_EQ(ConfigLines(c.bytes, c.len), c.lines) << c.what;
}

TEST_F(Texts, TextTableLoadsLinesWithTheirLineFeeds) {
    WriteFile("Data/KEZ.TXT",
              "* comment\r\nFirst text\r\n  * indented is a text\r\nformat %d\r\n~\r\nnever read\r\n");
    // The file is found although the case and the separator differ from the name it was written
    // under.
    ASSERT_EQ(LoadTextList("data\\kez.txt"), 1);
    // Only the first line is dropped as a comment, and "~" ends the table before "never read",
    // which leaves three texts, numbered from 0.
    EXPECT_EQ(TextCount(), 3);
    std::string t;
    ASSERT_EQ(GetTextString(0, &t), 1);
    EXPECT_EQ(t, "First text\n");
    GetTextString(1, &t);
    EXPECT_EQ(t, "  * indented is a text\n");
    // Six bytes hold five characters and the terminator, so "format %d" becomes "forma".
    char small[6];
    ASSERT_EQ(GetTextString(2, small, sizeof(small)), 1);
    EXPECT_STREQ(small, "forma");   // cut to the caller's buffer

    plat::ClearMessageBoxLog();
    char untouched[8] = "keep";
    // An index outside the table returns 0, leaves the caller's buffer alone and shows one message
    // box per call.
    EXPECT_EQ(GetTextString(3, untouched, sizeof(untouched)), 0);
    EXPECT_EQ(GetTextString(-1, untouched, sizeof(untouched)), 0);
    EXPECT_STREQ(untouched, "keep");
    ASSERT_EQ(plat::MessageBoxLog().size(), 2u);
    EXPECT_EQ(plat::MessageBoxLog()[0].text, "Index out of range index = 3");
    EXPECT_EQ(plat::MessageBoxLog()[1].text, "Index out of range index = -1");
}

TEST_F(Texts, TextTableLimits) {
    // The end of the file ends the table as "~" does; the last line keeps
    // every character.
    WriteFile("a.txt", "one\ntwo");
    ASSERT_EQ(LoadTextList("a.txt"), 1);
    std::string t;
    GetTextString(1, &t);
    EXPECT_EQ(t, "two");

    // "~" right after the comments: an empty table.
    WriteFile("b.txt", "*c\n~\nx\n");
    ASSERT_EQ(LoadTextList("b.txt"), 1);
    EXPECT_EQ(TextCount(), 0);

    // More than 500 texts: the first 500.
    std::string many;
    for (int i = 0; i < 520; ++i) many += "text " + std::to_string(i) + "\n";
    WriteFile("c.txt", many);
    ASSERT_EQ(LoadTextList("c.txt"), 1);
    EXPECT_EQ(TextCount(), kTextSlots);
    // Of "text 0" to "text 519", number 499 is the last one kept.
    GetTextString(499, &t);
    EXPECT_EQ(t, "text 499\n");

    // A line longer than a slot is cut; the texts after it keep their numbers.
    WriteFile("d.txt", std::string(300, 'L') + "\nsecond\n");
    ASSERT_EQ(LoadTextList("d.txt"), 1);
    EXPECT_EQ(TextCount(), 2);
    GetTextString(0, &t);
    // The cut keeps the line feed: 254 letters plus "\n" make 255 characters.
    EXPECT_EQ(t, std::string(254, 'L') + "\n");

    // A file that does not open: reported, and the table keeps what it held.
    plat::ClearMessageBoxLog();
    EXPECT_EQ(LoadTextList("missing.txt"), 0);
    // The two texts are those of d.txt, loaded just above.
    EXPECT_EQ(TextCount(), 2);
    ASSERT_FALSE(plat::MessageBoxLog().empty());
    EXPECT_EQ(plat::MessageBoxLog()[0].text, "Could not open file");
}

TEST_F(Texts, FormatterSubstitutesOnlyWhatTheCallerExpects) {
    struct Case {
        const char* format;
        // An initializer_list does not own its elements. The arrays behind these live as long as
        // the cases array, so a Case copied out of it must not outlive it.
        std::initializer_list<TextArg> args;
        int16_t ok;
        const char* out;
    };
    const Case cases[] = {
        {"No more than %d items.", {500}, 1, "No more than 500 items."},
        {"%s is version %d type %s", {"a.MAP", 20, "TOV_MAP"}, 1, "a.MAP is version 20 type TOV_MAP"},
        {"%5d|%-4s|%03x|%c|100%%", {42, "ab", 10, 'Z'}, 1, "   42|ab  |00a|Z|100%"},
        {"%ld and %hd", {7, 8}, 1, "7 and 8"},
        {"plain", {}, 1, "plain"},
        {"%s", {1}, 0, "%s"},                        // a number where a text goes
        {"%d", {"x"}, 0, "%d"},                      // a text where a number goes
        {"%d %d", {1}, 0, "%d %d"},                  // more conversions than arguments
        {"%d", {1, 2}, 0, "%d"},                     // an argument the text does not use
        {"%n", {1}, 0, "%n"},                        // never written through
        {"%*d", {1, 2}, 0, "%*d"},
        {"%f", {1}, 0, "%f"},
        {"%99999d", {1}, 0, "%99999d"},
        {"trailing %", {}, 0, "trailing %"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(FormatText(&out, c.format, c.args), c.ok) << c.format;
        // A refused format comes back unchanged, with nothing substituted, even where an earlier
        // conversion had a fitting argument, as in "%d %d" with one number.
        EXPECT_EQ(out, c.out) << c.format;
    }
    std::string longText(5000, 'y'), out;
    ASSERT_EQ(FormatText(&out, "[%s]", {longText}), 1);
    // 5000 letters and two brackets: the output is not cut to a fixed size.
    EXPECT_EQ(out.size(), 5002u);
}

TEST_F(Texts, SampleTextsLoadThroughTheDataPath) {
    plat::ProcessInit(0, nullptr);
    g_StartDirectory = plat::ProgramFolder();
    std::string name = "kez.txt";
    // The name is rewritten in place, so the load below gets the full path.
    ASSERT_EQ(MakeDataPath(&name, 3), 1);   // the file is "KEZ.TXT" on disk
    ASSERT_EQ(LoadTextList(name), 1);
    EXPECT_GE(TextCount(), 290);
    // Every text with conversions takes what its callers pass.
    struct Use {
        int16_t n;
        std::initializer_list<TextArg> args;
    };
    // The values are samples, but their number, order and kind matter, since the formatter refuses
    // any mismatch. Text 256, for example, must take a number and then a text.
    const Use uses[] = {
        {98, {"DarkPal.Col"}},      {100, {64}},          {102, {40}},      {103, {40}}, {104, {40}},
        {119, {500}},               {146, {35}},          {201, {"m.MAP", 20, 21}},
        {206, {21, 20, "m.MAP", 19, "TOV_MAP"}},         {247, {2, 120, 90}}, {248, {120, 90}},
        {254, {3}},                 {256, {4, "Anna"}},   {265, {12}},      {275, {"slot"}},
    };
    for (const Use& u : uses) {
        std::string text, out;
        // A failed fetch has to stop the test here, because back() on an empty string is
        // undefined.
        ASSERT_EQ(GetTextString(u.n, &text), 1) << u.n;
        EXPECT_EQ(text.back(), '\n');
        EXPECT_EQ(FormatText(&out, text.c_str(), u.args), 1) << u.n << ": " << text;
    }
}

}  // namespace
